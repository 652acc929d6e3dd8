/*
 * Answers what a pane shows of its current model and how large that is, from its stellations and
 * sizes to its rotation matrix and whether it can be made as a kit. The pane's side picks one of
 * the model's two stellations, which is then looked at as it is or built as far as the caller
 * asks. Sizes build on one another: the sphere radius gives the drawn radius, that gives the
 * margin, and the view radius adds the margin on request. In stellation views the text and sphere
 * sizes read a mesh without making one, so they are 0 until it exists, while the kit check makes
 * the mesh first.
 */
#include "document/ModelRecord.h"
#include "kernel/Polygon3D.h"
#include "kernel/RenderSettings.h"
#include "kernel/RingVert.h"
#include "kernel/Tolerance.h"
#include "kernel/UnitSettings.h"
#include "kernel/ViewTypes.h"
#include "mesh/Model3D.h"
#include "mesh/StellationMesh.h"
#include "mesh/Vert3D.h"
#include "model/ElementDisplayOptions.h"
#include "model/FaceVert.h"
#include "model/Poly.h"
#include "stellation/PolyStellation.h"
#include "stellation/Stellation.h"
#include "view/PaneHelpers.h"
#include "view/PolyView.h"

#include <algorithm>
#include <cmath>

namespace
{
Stellation* SideStellation(Poly* poly, bool dual)
{
    return dual ? GetVertStellation(*poly) : GetFaceStellation(*poly);
}

// The largest distance of a point of the stellation from the centre, measured on its mesh; a
// stellation without one is the side's own polyhedron, the model itself (radius 1) or its dual.
double StellationRadius(Poly* poly, Stellation* stellation)
{
    if (!stellation)
        return 0.0;
    if (const double r = GetStellationRadius(*stellation); r > 0.0)
        return r;
    return stellation->IsDual() ? poly->GetRadius() : 1.0;
}

// The largest distance of a point of the user's facets from the centre; 0 without any.
double FacetRadius(const Poly& poly)
{
    double largest = 0.0;
    for (const Polygon3D* p = poly.mFirstDrawnPolygon; p; p = p->mNext)
    {
        const RingVert* first = p->mRing;
        if (!first)
            continue;
        const RingVert* v = first;
        // The ring closes on its first vertex, so the test comes after the step; a null link ends
        // an open ring as well.
        do
        {
            largest = std::max(largest, Vec3Length(v->pos));
            v = v->next;
        } while (v && v != first);
    }
    return largest;
}
// The notes the kit check writes on a pane.
constexpr const char* kKitUnavailableNote = "Geomag-style not available in this view.";
// A reason is appended to this note and to the next, so ClearKitNote knows them by how they begin.
// Changing a text here changes what it recognises.
constexpr const char* kKitUnbuildableNote = "Model can't be made with Geomag.\n";
constexpr const char* kKitLeftOutNote = "Some Geomag panels have been left out.\n";
}  // namespace

Stellation* CPolyView::GetStellation(bool otherSide) const
{
    Poly* poly = GetCurrentPoly();
    bool dual = false;
    if (!poly || !GetShownSide(dual))
        return nullptr;
    // Asking for the other side flips the choice: a pane showing the dual with otherSide set gets
    // the face stellation.
    return SideStellation(poly, dual != otherSide);
}

Stellation* CPolyView::GetStellationUpTo(int n, bool otherSide) const
{
    Stellation* stellation = GetStellation(otherSide);
    if (!stellation)
        return nullptr;
    // Builds no further than stage n, and nothing when n is kStellationNotBuilt.
    if (n > kStellationNotBuilt && stellation->mPoly)
        CreateStellation(*stellation->mPoly, stellation, n);
    // A stellation under construction counts as not built: its cells are not all there yet.
    const int state = stellation->IsUnderConstruction() ? kStellationNotBuilt : stellation->mState;
    // A stellation that has not reached the stage gives null, so callers need just one test before
    // they use its data.
    return state >= n ? stellation : nullptr;
}

Model3D* CPolyView::PeekStellationModel3D() const
{
    const Stellation* stellation = GetStellation();
    return stellation ? stellation->PeekModel3D() : nullptr;
}

FaceType* CPolyView::GetSelectedFaceType() const
{
    const Stellation* stellation = GetStellation();
    const FaceVert* face = stellation ? stellation->GetSelectedFace() : nullptr;
    return face ? face->mFaceType : nullptr;
}

double CPolyView::GetTextSize() const
{
    Poly* poly = GetCurrentPoly();
    if (!poly || IsModel4D(poly))
        return 1.0;
    if (ViewTypeHasAll(mViewType, kViewFamilyStellation))
    {
        bool dual = false;
        // The result is ignored: should no side be shown, dual stays false and the model's own
        // side is measured.
        GetShownSide(dual);
        Model3D* mesh = PeekStellationModel3D();
        return mesh ? poly->GetTextSize(dual ? 1 : 0, mesh->GetMeanEdgeLength()) : 0.0;
    }
    switch (mViewType)
    {
    case kViewTypePoly:
        return poly->GetTextSize(0, GetFaceStellation(*poly)->GetMeanEdgeLength());
    case kViewTypeDual:
        return poly->GetTextSize(1, GetVertStellation(*poly)->GetMeanEdgeLength());
    case kViewTypePolyAndDual:
        // Both solids share the pane, so the larger text size serves for both.
        return std::max(poly->GetTextSize(0, GetFaceStellation(*poly)->GetMeanEdgeLength()),
                        poly->GetTextSize(1, GetVertStellation(*poly)->GetMeanEdgeLength()));
    default:
        return 1.0;
    }
}

double CPolyView::GetVertexSphereRadius(bool force) const
{
    Poly* poly = GetCurrentPoly();
    if (!poly)
        return 0.0;
    const ElementDisplayOptions& o = GetElementDisplayOptions();
    const bool drawn = Is3D() && o.mSpheresAndCylinders &&
                       (o.mShowVerts || o.mShowEdges || o.mShowStelVerts || o.mShowStelEdges);
    // With force the display options are passed over, and callers get the size the spheres would
    // have.
    if (!force && !drawn)
        return 0.0;
    // The spheres of a 4D model are sized from the pane's polytope, which the 4D display keeps.
    if (IsModel4D(poly))
        return 0.0;
    const auto side = [poly](bool dual) {
        return poly->GetVertexSphereRadius(dual ? 1 : 0, SideStellation(poly, dual)->GetMeanEdgeLength());
    };
    // Tested before the switch because the size here follows the mesh's mean edge length, not that
    // of the side's stellation.
    if (ViewTypeHasAll(mViewType, kViewFamilyStellation))
    {
        bool dual = false;
        GetShownSide(dual);
        Model3D* mesh = PeekStellationModel3D();
        return mesh ? poly->GetVertexSphereRadius(dual ? 1 : 0, mesh->GetMeanEdgeLength()) : 0.0;
    }
    switch (mViewType)
    {
    case kViewTypePoly:
        return side(false);
    case kViewTypeDual:
        return side(true);
    case kViewTypeFacetPreview:
    case kViewTypePolyAndDual:
        return std::max(side(false), side(true));
    default:
        return 0.0;
    }
}

double CPolyView::GetDrawnSphereRadius() const
{
    const ElementDisplayOptions& o = GetElementDisplayOptions();
    // Stellation vertices don't count for a 4D model. GetVertexSphereRadius(false) then applies
    // the 3D and sphere options itself, so this can still be 0.
    if (o.mShowVerts || (o.mShowStelVerts && !IsModel4D(GetCurrentPoly())))
        return GetVertexSphereRadius(false);
    return 0.0;
}

double CPolyView::GetMarkerMargin() const
{
    const ElementDisplayOptions& o = GetElementDisplayOptions();
    double r = GetDrawnSphereRadius();
    // Rods thicker than the balls reach further out.
    if ((o.mShowEdges || o.mShowStelEdges) && o.mCylinderRad > 1.0)
        r *= o.mCylinderRad;
    return r;
}

double CPolyView::GetViewRadius(int withMargin) const
{
    Poly* poly = GetCurrentPoly();
    double radius = 1.0;
    if (poly)
    {
        const bool model4D = IsModel4D(poly);
        switch (mViewType)
        {
        case kViewTypePoly:
            radius = 1.0;
            break;
        case kViewTypeDual:
            radius = poly->GetRadius();
            break;
        case kViewTypePolyAndDual:
            radius = std::max(1.0, poly->GetRadius());
            break;
        case kViewTypeFacetPreview:
            radius = FacetRadius(*poly);
            // Without facets, or with all of them at the centre, the solid itself sets the size.
            if (radius < kTol)
                radius = poly->mShowDual ? poly->GetRadius() : 1.0;
            break;
        case kViewTypeUniStellation:
        case kViewTypeDualStellation:
        case kViewTypeCompound:
        {
            Stellation* stellation = GetStellation();
            radius = stellation ? StellationRadius(poly, stellation) : 1.0;
            break;
        }
        case kViewTypeNet3D:
        {
            Stellation* stellation = GetStellation();
            radius = stellation ? 2.0 * StellationRadius(poly, stellation) : 2.0;
            break;
        }
        case kViewTypeFace:
        case kViewTypeVertexFigure:
        case kViewTypeSlice:
        case kViewTypeNet2D:
            // The element panes of a 4D model have a radius of their own; for other models these
            // cases fall through to the flat diagrams, where a scroll area of 8 by 6 gives 4.
            if (model4D)
            {
                radius = GetElementPaneRadius4D();
                break;
            }
            [[fallthrough]];
        default:
            if (ViewTypeHasAll(mViewType, kViewFamilyMorph))
                radius = std::max(1.0, poly->GetRadius());
            else
                // The flat diagrams: half the larger side of their extent.
                radius = 0.5 * std::max(std::fabs(GetScrollAreaWidth()), std::fabs(GetScrollAreaHeight()));
            break;
        }
    }
    // A radius near zero would leave nothing to scale the view by, so 1 is returned, without the
    // margin even when it was asked for.
    if (radius < kTol)
        return 1.0;
    if (withMargin)
        radius += GetMarkerMargin();
    return radius;
}

void CPolyView::GetViewRotationMatrix(double matrix[9], double* copy, bool scaled) const
{
    // Rebuilds three perpendicular unit axes: backward keeps its direction, right loses its part
    // along backward, and up is their cross product. Backward (0, 0, 1) with right (1, 0, 0.5)
    // gives right (1, 0, 0) and up (0, 1, 0).
    Vec3D b = GetBackward();
    Vec3Normalize(b);
    Vec3D r;
    Vec3AddScaled(r, GetRight(), -Vec3Dot(GetRight(), b), b);
    Vec3Normalize(r);
    Vec3D u;
    Vec3Cross(u, b, r);
    const double s = scaled ? GetUnitSettings().GetScale() : 1.0;
    const Vec3D* columns[3] = {&r, &u, &b};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
        {
            // The axes are the columns of a matrix stored row by row, so matrix[1] is the x of up.
            // With scaled set, each column has the length of the unit scale, and the copy gets the
            // same values.
            const Vec3D& c = *columns[col];
            const double value = row == 0 ? c.x : row == 1 ? c.y : c.z;
            matrix[3 * row + col] = value * s;
        }
    if (copy)
        std::copy(matrix, matrix + 9, copy);
}

namespace
{
// The verdict is read off the side's mesh, which undo and redo leave unmade until the next draw:
// make it now (the pane draws it anyway), or the pane would keep no verdict on the new model.
bool StellationKitVerdict(Poly& poly, bool dual, const char*& reason)
{
    Stellation& side = *SideStellation(&poly, dual);
    GetStellationMesh(side, false);
    const bool buildable = IsStellationKitBuildable(poly, dual);
    // Read after the check has run, and handed on as a pointer without copying the text.
    reason = side.mKitReason;
    return buildable;
}
}  // namespace

bool CPolyView::CheckGeomagBuildable()
{
    if (!IsKitStyle())
        return false;
    Poly* poly = GetCurrentPoly();
    if (!poly)
        return false;
    // The note stands for this type and model only: one left from before goes, whatever comes now.
    ClearKitNote(*this);
    // No kit check is made for a 4D model: it passes, with no note on the pane.
    if (IsModel4D(poly))
        return true;
    bool buildable = false;
    const char* reason = nullptr;
    if (ViewTypeHasAll(mViewType, kViewFamilyNet))
    {
        bool dual = false;
        GetShownSide(dual);
        buildable = StellationKitVerdict(*poly, dual, reason);
    }
    else
        switch (mViewType)
        {
        case kViewTypePoly:
        case kViewTypeDual:
        {
            const bool dual = mViewType == kViewTypeDual;
            buildable = poly->IsKitBuildable(dual, nullptr);
            reason = dual ? poly->mDualKitReason : poly->mKitReason;
            break;
        }
        case kViewTypeUniStellation:
        case kViewTypeDualStellation:
        {
            buildable = StellationKitVerdict(*poly, mViewType == kViewTypeDualStellation, reason);
            break;
        }
        default:
            NewView::SetMessage(this, "%s", kKitUnavailableNote);
            return false;
        }
    // A reason with a failed verdict explains the failure; with a good verdict it tells what was
    // left out. Without a reason the pane gets no note, whatever the verdict.
    if (reason && !buildable)
        NewView::SetMessage(this, "%s%s", kKitUnbuildableNote, reason);
    else if (reason)
        NewView::SetMessage(this, "%s%s", kKitLeftOutNote, reason);
    return buildable;
}

void ClearKitNote(CPolyView& view)
{
    const std::string& note = view.GetMessage();
    // rfind from position 0 matches at the very start or not at all. Messages that are not kit
    // notes stay on the pane.
    if (note == kKitUnavailableNote || note.rfind(kKitUnbuildableNote, 0) == 0 || note.rfind(kKitLeftOutNote, 0) == 0)
        NewView::ClearMessage(&view);
}
