// What the arrow keys and the element buttons step in each kind of pane, and the edits of the facet
// being drawn that keys and buttons share.

#include "view/PolyView.h"

#include "document/ModelRecord.h"
#include "document/PolyDoc.h"
#include "kernel/Polygon3D.h"
#include "kernel/RingVert.h"
#include "kernel/Shell.h"
#include "kernel/ViewTypes.h"
#include "mesh/Face3D.h"
#include "mesh/Face3DType.h"
#include "mesh/Model3D.h"
#include "mesh/Net.h"
#include "model/DrawnPolygon.h"
#include "model/Poly.h"
#include "operations/Augmenter.h"
#include "render/NewView.h"
#include "stellation/PolyStellation.h"
#include "stellation/Stellation.h"
#include "view/PaneHelpers.h"
#include "view/SectionDisplay.h"

namespace
{
// The Faceting Diagram walks the facets of the faceted polyhedron, wrapping round.
bool StepCurrentFacet(Poly& poly, bool forward)
{
    const int count = int(poly.mFacetTable.size());
    if (count == 0 || !GetShownStellation(poly))
        return true;
    const int current = poly.mCurrentFacet;
    const int next = current < 0 ? (forward ? 0 : count - 1) : (current + (forward ? 1 : count - 1)) % count;
    SetCurrentFacetPlane(poly, next);
    return true;
}
}  // namespace

bool CPolyView::IsFacetingPane() const
{
    return mViewType == kViewTypeFacetPreview || mViewType == kViewTypeFacetDiagram;
}

bool CPolyView::StepElement(bool forward)
{
    Poly* poly = GetCurrentPoly();
    if (!poly)
        return false;
    if (IsAugmentPreview())
    {
        if (forward)
            GetAugmenter(*poly).NextOrientation();
        else
            GetAugmenter(*poly).PrevOrientation();
        return true;
    }
    // A 4D model's vertex figure steps through the polytope's vertex types, and its section
    // through the depths of the polytope's corners, by the same calls.
    const int step = forward ? 1 : -1;
    switch (mViewType)
    {
    case kViewTypeFacetDiagram:
        return StepCurrentFacet(*poly, forward);
    case kViewTypeFace:
    case kViewTypeStelFace:
    case kViewTypeStelDiagram:
        if (CPolyDoc* doc = GetPolyDoc())
            doc->SelectNextFaceType(step, false, false);
        return true;
    case kViewTypeVertexFigure:
        if (CPolyDoc* doc = GetPolyDoc())
            doc->SelectNextFaceType(step, false, true);
        return true;
    case kViewTypeSlice:
        SnapSectionDepth(step);
        return true;
    case kViewTypeNet3D:
        // While all nets fold together the pane shows the polyhedron pair instead.
        if (GetNetsShownInFoldingView() == 0)
            return false;
        StepNet(forward);
        return true;
    case kViewTypeNet2D:
        StepNet(forward);
        return true;
    default:
        return false;
    }
}

bool CPolyView::DeleteUserFacetNet()
{
    Poly* poly = GetCurrentPoly();
    Model3D* mesh = mViewType == kViewTypeNet2D ? PeekStellationModel3D() : nullptr;
    const Net* net = mesh ? mesh->mCurrentNet : nullptr;
    const Face3DType* type = net && net->mFirstFace ? net->mFirstFace->mType : nullptr;
    if (!poly || !type || !(type->mFlags & kFace3DTypeUserFacet))
        return false;
    // The user's facets are the mesh's extra face types, in the order of the drawn polygons.
    const int index = Face3DType::GetIndex(type);
    if (index < 0)
        return false;
    poly->RemoveDrawnPolygons(nullptr, index);
    GetShell().InvalidateAllViews(true, 0);
    return true;
}

void CPolyView::RemoveLastFacetPoint()
{
    Poly* poly = GetCurrentPoly();
    Polygon3D* polygon = poly ? poly->mCurrentDrawnPolygon : nullptr;
    if (polygon && polygon->mRing)
    {
        polygon->RemoveLastVert();
        polygon->Prepare();
    }
    NewView::InvalidateAll(false, true);
}

void CPolyView::CompleteDrawnFacet()
{
    Poly* poly = GetCurrentPoly();
    if (!poly || !poly->mCurrentDrawnPolygon)
        return;
    if (const char* message = AutoCompletePolygon(*poly->mCurrentDrawnPolygon, *poly))
        NewView::SetMessage(this, "%s", message);
    GetShell().InvalidateAllViews(false, 0);
}

void CPolyView::CloseDrawnFacet()
{
    if (Poly* poly = GetCurrentPoly())
    {
        poly->CloseDrawnPolygon(true, true);
        GetShell().InvalidateAllViews(false, 0);
    }
}
