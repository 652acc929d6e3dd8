/*
 * Connects the stellations to the model's face drawing and to the panes. The small functions in
 * the unnamed namespace are handed over as one record of callbacks, which Stellation's constructor
 * installs, so they are in place once a model has its Stellations. They work on the diagram beside
 * a face type or on both sides of a model. The two public functions below them read a built
 * stellation's used regions, and turn a picked face into a facet of the shown side's faceting.
 */
#include "stellation/PolyStellation.h"

#include "kernel/Polygon3D.h"
#include "kernel/RenderSettings.h"
#include "kernel/Shell.h"
#include "kernel/StatusText.h"
#include "kernel/ViewTypes.h"
#include "model/ElementDisplayOptions.h"
#include "model/FaceType.h"
#include "model/Poly.h"
#include "model/StellationFaceDrawing.h"
#include "stellation/Faceting.h"
#include "stellation/FacetingFace.h"
#include "stellation/SegVert.h"
#include "stellation/Stellation.h"
#include "stellation/StellationDiagram.h"
#include "stellation/StellationEdge.h"
#include "stellation/StellationFacet.h"
#include "stellation/StellationRegion.h"

#include <string>

namespace
{
// Height of the line numbers on a diagram drawn on a face, in model units at scale 1.
constexpr double kFaceLineLabelSize = 0.3;

bool FaceTypeHasDiagramRegions(const FaceType* type)
{
    // A type can have an empty diagram before any build, so the region list is tested as well as
    // the diagram.
    return type && GetStellationDiagram(type) && GetStellationDiagram(type)->mFirstRegion;
}

void PrepareFaceTypeDiagram(Poly& poly, FaceType* type)
{
    // IsBuilt is also false while a build is running; CreateStellation turns that case away
    // itself, as it does a declined build, so repeated calls do not start it again.
    if (type && GetStellationOf(type) && !GetStellationOf(type)->IsBuilt())
        CreateStellation(poly, GetStellationOf(type), kStellationBuilt);
}

void DrawFaceTypeDiagram(FaceType* type, const FaceVert* face, const Vec3D& offset, double scale, int diagnosticFlags)
{
    StellationDiagram* diagram = type ? GetStellationDiagram(type) : nullptr;
    if (!diagram)
        return;
    diagram->DrawDiagramOnFace(face, offset, scale, 0);
    // Only the label bits are passed on; the line numbers have a bit and a call of their own
    // below.
    if (diagnosticFlags & kDiagnosticDiagramLabelBits)
        diagram->DrawDiagramLabelsOnFace(face, offset, scale, diagnosticFlags & kDiagnosticDiagramLabelBits);
    if (diagnosticFlags & kDiagnosticLineNumbers)
        diagram->DrawLineLabels(offset, scale, GetRenderSettings().faceTextSettings, kFaceLineLabelSize);
}

void DrawFaceTypeCellLines(FaceType* type, const FaceVert* face, const Vec3D& offset, double scale)
{
    if (type && GetStellationDiagram(type))
        GetStellationDiagram(type)->DrawCellLines(face, offset, scale);
}

FaceletMesh* StellationSideMesh(Poly& poly, bool dual)
{
    // Peeking builds nothing: the answer is null until a mesh has been handed to HoldModel3D.
    return (dual ? GetVertStellation(poly) : GetFaceStellation(poly))->PeekFaceletMesh();
}

void ClearPolyFacetings(Poly& poly)
{
    for (Stellation* s : {GetFaceStellation(poly), GetVertStellation(poly)})
        s->mFaceting.Clear();
}

void ForgetPolyFacetingPicks(Poly& poly)
{
    for (Stellation* s : {GetFaceStellation(poly), GetVertStellation(poly)})
    {
        // Only the picks go; the facets of the faceting stay, unlike in ClearPolyFacetings.
        s->mFaceting.mCurrentFace = nullptr;
        s->mFaceting.mCurrentEdge = nullptr;
    }
}
}  // namespace

void InstallStellationFaceDrawing()
{
    StellationFaceDrawing drawing;
    drawing.hasDiagramRegions = FaceTypeHasDiagramRegions;
    drawing.prepareDiagram = PrepareFaceTypeDiagram;
    drawing.drawDiagram = DrawFaceTypeDiagram;
    drawing.drawCellLines = DrawFaceTypeCellLines;
    drawing.sideMesh = StellationSideMesh;
    drawing.clearFacetings = ClearPolyFacetings;
    drawing.forgetFacetingPicks = ForgetPolyFacetingPicks;
    SetStellationFaceDrawing(drawing);
}

std::vector<Vec2D> StellatedFaceReach(const FaceVert& face)
{
    std::vector<Vec2D> corners;
    const FaceType* type = face.mFaceType;
    const Stellation* stellation = type ? GetStellationOf(type) : nullptr;
    if (!stellation || !stellation->IsBuilt() || stellation->IsOriginal())
        return corners;
    const StellationDiagram* diagram = GetStellationDiagram(type);
    for (const StellationRegion* r = diagram ? diagram->mFirstRegion : nullptr; r; r = r->next)
    {
        if (!r->mFacet || !r->mFacet->IsUsed())
            continue;
        for (int i = 0, n = r->GetNumEdges(); i < n; ++i)
        {
            const StellationEdge* e = r->GetEdge(i);
            // Each edge gives only its start. A corner shared by two used regions is added for
            // both, so the result is a set of points with possible repeats, not an outline in
            // order.
            if (e && e->mStart)
                corners.push_back(e->mStart->mPos);
        }
    }
    return corners;
}

void SetCurrentFacetPlane(Poly& poly, int facetedFace)
{
    if (facetedFace != poly.mCurrentFacet)
    {
        // Stored before the range check below, so an index such as -1 still replaces the old
        // choice and redraws the panes, while the status text stays as it was.
        poly.mCurrentFacet = facetedFace;
        Shell& shell = GetShell();
        shell.InvalidateViewsOfType(kViewTypeFacetPreview, 0);
        shell.InvalidateViewsOfType(kViewTypeFacetDiagram, 0);
    }
    const Faceting& faceting = GetShownStellation(poly)->mFaceting;
    if (!faceting.mFirstFacet || facetedFace < 0 || size_t(facetedFace) >= poly.mFacetTable.size())
        return;
    // The face came from a drawn polygon; the facet at that polygon's place in the faceting is the
    // one it shows.
    const Polygon3D* source = poly.mFacetTable[size_t(facetedFace)].mPolygon;
    // The two lists must run in the same order. If the source is the third drawn polygon, position
    // ends at 2, and two steps from the first facet reach the third.
    int position = 0;
    const Polygon3D* p = poly.mFirstDrawnPolygon;
    while (p && p != source)
    {
        p = p->mNext;
        ++position;
    }
    // Also taken when the table entry has no polygon, because the walk then runs to the end of the
    // list.
    if (!p)
        return;
    const FacetingFace* facet = faceting.mFirstFacet;
    for (int k = 0; facet && k < position; ++k)
        facet = facet->mNextFacet;
    if (facet)
    {
        const std::string text = facet->Describe();
        // The text goes in as an argument, so a percent sign in it is not read as a format.
        SetStatusText("%s", text.c_str());
    }
}
