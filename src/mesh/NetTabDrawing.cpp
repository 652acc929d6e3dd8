// Drawing glue tabs: filled and outlined, flat in the Unfolded Net pane or folded in the Folding
// Net pane.

#include "mesh/NetTab.h"

#include "kernel/Messages.h"
#include "kernel/NetTabSettings.h"
#include "kernel/RenderSettings.h"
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
    if (mode == kFaceDrawModel || IsKitStyle())
        return;
    const Face3D* source = representative ? representative : this;
    SceneDrawer& drawer = CurrentSceneDrawer();
    const bool picking = drawer.IsPicking();
    // Folded, a tab lies in the plane of the facelet it is glued to: the stencil keeps its outline
    // clear of that facelet's fill.
    const bool stencil = mode == kFaceDrawFolded && !picking && drawer.UsesCoplanarStencil();
    const Model3D* model = mType ? mType->mModel : nullptr;
    const float oldWidth = drawer.SetLineWidth(GetRenderSettings().edgeWidth * drawer.LineScale());
    for (int k = 0; k < mType->mNumSides; ++k)
    {
        // A copy drawn on this layout shows its own tabs: copies differ in which sides carry one.
        const Edge3D& named = source->CopyEdge(k);
        const Edge3D& e = representative ? named : mEdges[size_t(k)];
        if (!e.mTab || !e.mTab->mFirstPoint)
            continue;
        if (mode != kFaceDrawNet && !e.ShowsFoldedTab())
            continue;
        if (picking)
            drawer.SetGLSelectionItem(kPickTab, Edge3D::GetRunningIndex(&named));
        const bool selected = model && model->mSelectedEdge == &named;
        if (stencil)
        {
            drawer.PrepareCoplanarStencil(1);
            e.DrawTabTriangles(mode, scale, selected);
            drawer.PrepareCoplanarStencil(2);
            e.DrawTabOutline(mode, scale);
            drawer.PrepareCoplanarStencil(3);
            e.DrawTabTriangles(mode, scale, selected);
            drawer.PrepareCoplanarStencil(4);
            continue;
        }
        e.DrawTabTriangles(mode, scale, selected);
        if (picking)
            drawer.ClearGLSelectionItem();
        else
            e.DrawTabOutline(mode, scale);
    }
    drawer.SetLineWidth(oldWidth);
}

namespace
{
// The tab the folding view shows glued under the facelet at edge e: the partner's, or at an edge
// of more than two facelets, the first shown one round the ring from the edge the tabs were folded
// against.
const Edge3D* TabGluedAt(const Edge3D& e)
{
    const Edge3D* partner = e.GetNeighInNet(false);
    if (!e.mTab && partner && partner->ShowsFoldedTab())
        return partner;
    if (!(e.mFlags & kEdge3DTabWedge))
        return nullptr;
    const Edge3D* q = e.mNeigh;
    for (int guard = 0; q && q != &e && guard < 100000; ++guard)
    {
        if (q->ShowsFoldedTab())
            return q;
        q = q->mCoincEdge;
        if (!q || q == &e)
            break;
        if (q->ShowsFoldedTab())
            return q;
        q = q->mNeigh;
    }
    return nullptr;
}
}  // namespace

void DrawTabsGluedUnder(const Face3D& f, double scale)
{
    if (!GetNetTabSettings().show3DTabs || !f.mType)
        return;
    SceneDrawer& drawer = CurrentSceneDrawer();
    if (drawer.IsPicking())
        return;
    const Model3D* model = f.mType->mModel;
    bool started = false;
    float oldWidth = 0.0f, oldUnits = 0.0f;
    for (int k = 0; k < f.mType->mNumSides; ++k)
    {
        const Edge3D* tabbed = TabGluedAt(f.mEdges[size_t(k)]);
        if (!tabbed)
            continue;
        if (!started)
        {
            const Vec3D& p = tabbed->mFoldedPos;
            if (!drawer.IsFacingViewer(Vec3D{p.x * scale, p.y * scale, p.z * scale}, f.mFoldedNormal))
                return;
            started = true;
            oldWidth = drawer.SetLineWidth(GetRenderSettings().edgeWidth * drawer.LineScale());
            // Half the facelet's push back: the tab shows on it.
            oldUnits = drawer.GetPolygonOffsetUnits();
            drawer.SetPolygonOffsetUnits(oldUnits / 2.0f);
        }
        tabbed->DrawTabTriangles(kFaceDrawFolded, scale, model && model->mSelectedEdge == tabbed);
        tabbed->DrawTabOutline(kFaceDrawFolded, scale);
    }
    if (started)
    {
        drawer.SetPolygonOffsetUnits(oldUnits);
        drawer.SetLineWidth(oldWidth);
    }
}
