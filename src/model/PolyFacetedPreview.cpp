/*
 * Keeps a solid built from the polygons drawn so far and draws it as a preview. Drawing first
 * brings the solid up to date, which rebuilds its face polygons and facet table together, so index
 * f means the same face in all three.
 */
#include "kernel/Polygon3D.h"
#include "kernel/RingVert.h"
#include "kernel/SceneDrawer.h"
#include "model/FacetedPolyhedron.h"
#include "model/Poly.h"
#include "model/SimplePoly.h"

#include <vector>

void Poly::UpdateFacetedPoly()
{
    const bool facets = mFirstDrawnPolygon && mFirstDrawnPolygon != mCurrentDrawnPolygon;
    // A clean state still retries while polygons exist but no solid came of them.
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
        // An entry is added even without a record, with a null polygon, to keep the table in step
        // with the faces.
        mFacetTable.push_back(FacetTableEntry{size_t(f) < records.size() ? records[size_t(f)].mPolygon : nullptr});
    }
    // A selection past the end moves to the last face: 7 becomes 4 when 5 faces remain.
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
    // Draw gets a bare array without its length, so the count must match the faces first.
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
