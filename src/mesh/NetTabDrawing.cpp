// Drawing glue tabs: filled and outlined, flat in the Unfolded Net pane or folded in the Folding
// Net pane.

#include "mesh/NetTab.h"

#include "kernel/Messages.h"
#include "kernel/NetTabSettings.h"
#include "kernel/SceneDrawer.h"
#include "kernel/UnitSettings.h"
#include "mesh/Edge3D.h"
#include "mesh/Face3D.h"
#include "mesh/Face3DType.h"
#include "mesh/Model3D.h"

#include <vector>

namespace
{
// Picking names a tab by this item type and its edge's running number.
constexpr int kPickTab = 16;

Vec3D TabCorner(const TabPoint& p, int mode, double scale)
{
    if (mode == kFaceDrawNet)
        return {p.mPos.x, p.mPos.y, 0.0};
    return {p.mFoldedPos.x * scale, p.mFoldedPos.y * scale, p.mFoldedPos.z * scale};
}
}  // namespace

void Edge3D::DrawTabTriangles(int mode, double scale, bool selected) const
{
    if (!mTab || mTab->mNumTriIndices < 3)
        return;
    SceneDrawer& drawer = CurrentSceneDrawer();
    // Grey while another edge is picked out, or while edge labels would be hard to read on white.
    const Model3D* model = GetModel();
    const Edge3D* picked = model ? model->mSelectedEdge : nullptr;
    const bool grey = (picked && !selected) || (!picked && (GetUnitSettings().mNetEdgeData & 0x7F));
    const float c = grey ? 0.7f : 1.0f;
    drawer.SetMaterialColor3f(c, c, c);
    drawer.SetColor4f(c, c, c, 1.0f);
    if (mode != kFaceDrawNet)
        drawer.SetNormal(mTab->mNormal);
    std::vector<Vec3D> corners;
    const int count = int(mTab->mPointArray.size());
    for (int i = 0; i + 2 < mTab->mNumTriIndices; ++i)
    {
        const int32_t index = mTab->mTriIndices[size_t(i)];
        if (index < 0 || index >= count)
        {
            DebugTrace("Bad triangulation\n");
            return;
        }
    }
    for (int i = 0; i < mTab->mNumTriIndices; ++i)
        corners.push_back(TabCorner(*mTab->mPointArray[size_t(mTab->mTriIndices[size_t(i)])], mode, scale));
    drawer.DrawTriangles(corners.data(), int(corners.size() / 3));
}

void Edge3D::DrawTabOutline(int mode, double scale) const
{
    if (!mTab || !mTab->mFirstPoint)
        return;
    SceneDrawer& drawer = CurrentSceneDrawer();
    const bool lighting = drawer.SetLighting(false);
    drawer.SetColor3f(0.0f, 0.0f, 0.0f);
    std::vector<Vec3D> points;
    for (const TabPoint* p = mTab->mFirstPoint; p; p = p->next)
        points.push_back(TabCorner(*p, mode, scale));
    drawer.DrawLineStrip(points.data(), int(points.size()));
    drawer.SetLighting(lighting);
}

void Face3D::DrawTabs(int mode, double scale, const Face3D* representative) const
{
    const Face3D* source = representative ? representative : this;
    SceneDrawer& drawer = CurrentSceneDrawer();
    const bool picking = drawer.IsPicking();
    const Model3D* model = mType ? mType->mModel : nullptr;
    for (int k = 0; k < mType->mNumSides; ++k)
    {
        const Edge3D& e = mEdges[size_t(k)];
        if (!e.mTab || !e.mTab->mFirstPoint)
            continue;
        if (mode != kFaceDrawNet && !e.ShowsFoldedTab())
            continue;
        const Edge3D& named = source->mEdges[size_t(k)];
        if (picking)
            drawer.SetGLSelectionItem(kPickTab, Edge3D::GetRunningIndex(&named));
        const bool selected = model && model->mSelectedEdge == &named;
        e.DrawTabTriangles(mode, scale, selected);
        if (picking)
            drawer.ClearGLSelectionItem();
        else
            e.DrawTabOutline(mode, scale);
    }
}
