#include "kernel/Polygon3D.h"
#include "kernel/RingVert.h"
#include "kernel/SceneDrawer.h"
#include "kernel/Shell.h"
#include "kernel/StatusText.h"
#include "kernel/ViewTypes.h"
#include "model/FacetedPolyhedron.h"
#include "model/Poly.h"
#include "model/SimplePoly.h"
#include "stellation/Faceting.h"
#include "stellation/FacetingFace.h"
#include "stellation/Stellation.h"

#include <string>
#include <vector>

void Poly::UpdateFacetedPoly()
{
    const bool facets = mFirstDrawnPolygon && mFirstDrawnPolygon != mCurrentDrawnPolygon;
    if (!mFacetingDirty && (mFacetedModel || !facets))
        return;
    mFacetingDirty = false;
    mFacetedModel.reset();
    mFacetTable.clear();
    FreePolygon3DList(mFirstFacetedFace);
    mLastFacetedFace = nullptr;
    std::vector<FacetRecord> records;
    if (facets)
        mFacetedModel = CreateSimpleFacetedPolyhedron(*this, kFacetedQuiet, &records);
    if (!mFacetedModel)
    {
        mCurrentFacet = -1;
        return;
    }
    // One polygon per face to draw it by, in space.
    for (int f = 0; f < mFacetedModel->mNumFaces; ++f)
    {
        const SimpleFace& face = mFacetedModel->mFaces[f];
        auto* polygon = new Polygon3D(mFirstFacetedFace, mLastFacetedFace);
        for (int k = 0; k < face.mNum; ++k)
        {
            if (const SimpleVert* v = face.GetVert(k))
                AddRingVert(0.0, 0.0, nullptr, &v->mPos, polygon->mRing);
        }
        polygon->Prepare();
        mFacetTable.push_back(FacetTableEntry{size_t(f) < records.size() ? records[size_t(f)].mPolygon : nullptr});
    }
    if (mCurrentFacet >= mFacetedModel->mNumFaces)
        mCurrentFacet = mFacetedModel->mNumFaces - 1;
}

void Poly::DrawFacetingPreview(double explodeScale)
{
    UpdateFacetedPoly();
    if (!mFacetedModel)
        return;
    std::vector<const Polygon3D*> polys;
    polys.reserve(size_t(mFacetedModel->mNumFaces));
    for (const Polygon3D* p = mFirstFacetedFace; p; p = p->mNext)
        polys.push_back(p);
    if (int(polys.size()) != mFacetedModel->mNumFaces)
        return;
    SimplePoly::DrawOwner owner;
    owner.selectedFace = mCurrentFacet;
    SceneDrawer& drawer = CurrentSceneDrawer();
    if (drawer.IsPicking())
    {
        if (drawer.FacetsPicked())
            owner.pick = SimplePoly::DrawOwner::kPickFaces;
        else if (drawer.FacetPointsPicked())
            owner.pick = SimplePoly::DrawOwner::kPickVerts;
    }
    mFacetedModel->Draw(polys.data(), owner, explodeScale, mDisplayScale);
}

void Poly::SetCurrentFacetPlane(int facetedFace)
{
    if (facetedFace != mCurrentFacet)
    {
        mCurrentFacet = facetedFace;
        Shell& shell = GetShell();
        shell.InvalidateViewsOfType(kViewTypeFacetPreview, 0);
        shell.InvalidateViewsOfType(kViewTypeFacetDiagram, 0);
    }
    const Faceting& faceting = GetShownStellation()->mFaceting;
    if (!faceting.mFirstFacet || facetedFace < 0 || size_t(facetedFace) >= mFacetTable.size())
        return;
    // The face came from a drawn polygon; the facet at that polygon's place in the faceting is the
    // one it shows.
    const Polygon3D* source = mFacetTable[size_t(facetedFace)].mPolygon;
    int position = 0;
    const Polygon3D* p = mFirstDrawnPolygon;
    while (p && p != source)
    {
        p = p->mNext;
        ++position;
    }
    if (!p)
        return;
    const FacetingFace* facet = faceting.mFirstFacet;
    for (int k = 0; facet && k < position; ++k)
        facet = facet->mNextFacet;
    if (facet)
    {
        const std::string text = facet->Describe();
        SetStatusText("%s", text.c_str());
    }
}
