#include "kernel/Polygon3D.h"
#include "kernel/RenderSettings.h"
#include "kernel/SceneDrawer.h"
#include "kernel/Transform3D.h"
#include "kernel/Tolerance.h"
#include "model/SimplePoly.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
constexpr int kPickFacet = 14;
constexpr int kPickSimpleVert = 34;
// Depth units between faces of one plane: enough to settle their order at any slope.
constexpr float kCoplanarOffsetUnits = 8.0f;

// The same push outwards along the face's normal as the edge check gives its lines.
Vec3D ExplodeOffset(const SimpleFace& f, double explode)
{
    Vec3D offset;
    if (explode != 1.0 && f.mNum > 0 && f.GetVert(0))
        Vec3Scale(offset, f.mNormal, (explode - 1.0) * Vec3Dot(f.mNormal, f.GetVert(0)->mPos));
    return offset;
}

Transform3D Shifted(const Vec3D& offset)
{
    Transform3D map;
    map.m.SetIdentity();
    map.t = offset;
    return map;
}
}  // namespace

// For each face, how many earlier faces lie in its plane (0 for the first of a plane). Faces of one
// plane, such as the triangles of two tetrahedra of a compound, are drawn each a little further in
// front than the one before, so that one covers the other cleanly instead of both showing in stripes.
std::vector<int> SimplePoly::CountEarlierCoplanar() const
{
    std::vector<int> rank(size_t(std::max(mNumFaces, 0)), 0);
    for (int fi = 0; fi < mNumFaces; ++fi)
    {
        const SimpleFace& f = mFaces[fi];
        if ((f.mFlags & SimpleElem::kTemp) || f.mNum < 3 || f.mNormal.x == -2.0)
            continue;
        const double d = Vec3Dot(f.mNormal, f.GetVert(0)->mPos);
        for (int gi = 0; gi < fi; ++gi)
        {
            const SimpleFace& g = mFaces[gi];
            if ((g.mFlags & SimpleElem::kTemp) || g.mNum < 3 || g.mNormal.x == -2.0)
                continue;
            const double e = Vec3Dot(f.mNormal, g.GetVert(0)->mPos);
            if ((Vec3Equal(f.mNormal, g.mNormal, kTol) || Vec3EqualNeg(f.mNormal, g.mNormal, kTol)) &&
                std::fabs(d - e) < kTol)
                ++rank[size_t(fi)];
        }
    }
    return rank;
}

void SimplePoly::Draw(const Polygon3D* const* polys, const DrawOwner& owner, double explode, double scale)
{
    SceneDrawer& drawer = CurrentSceneDrawer();
    const bool stencil = drawer.UsesCoplanarStencil() && owner.pick == DrawOwner::kPickNothing;
    const std::vector<int> coplanar =
        owner.pick == DrawOwner::kPickNothing ? CountEarlierCoplanar() : std::vector<int>();
    const bool offsetWas = drawer.SetPolygonOffsetFill(false);
    const float unitsWere = drawer.GetPolygonOffsetUnits();
    drawer.SetPolygonOffsetFill(offsetWas);
    for (int fi = 0; fi < mNumFaces; ++fi)
    {
        if (!coplanar.empty())
        {
            const int rank = coplanar[size_t(fi)];
            drawer.SetPolygonOffsetFill(rank > 0 || offsetWas);
            drawer.SetPolygonOffsetUnits(rank > 0 ? -kCoplanarOffsetUnits * float(rank) : unitsWere);
        }
        const SimpleFace& f = mFaces[fi];
        if (f.mFlags & SimpleElem::kTemp)
            continue;
        const Vec3D offset = ExplodeOffset(f, explode);
        const bool selected = fi == owner.selectedFace;
        bool wasLit = false;
        if (selected)
        {
            wasLit = drawer.UseDefaultLights(false);
            drawer.SetMaterialColor3f(1.0f, 1.0f, 1.0f);
        }
        else if (GetRenderFlags() == 0)
            drawer.SetMaterialColorRGB(f.mColor);
        if (owner.pick == DrawOwner::kPickVerts)
        {
            for (int k = 0; k < f.mNum; ++k)
            {
                const SimpleVert* v = f.GetVert(k);
                if (!v)
                    continue;
                drawer.SetGLSelectionItem(kPickSimpleVert, v->GetIndex());
                Vec3D point;
                Vec3Add(point, v->mPos, offset);
                Vec3Scale(point, point, scale);
                drawer.DrawPoints(&point, 1);
            }
        }
        else
        {
            if (owner.pick == DrawOwner::kPickFaces)
                drawer.SetGLSelectionItem(kPickFacet, fi);
            if (polys && polys[fi])
            {
                std::vector<Vec3D> ends;
                std::vector<float> colors;
                if (stencil)
                    CollectEdgeCheck(fi, explode, scale, ends, colors);
                if (ends.empty())
                    polys[fi]->DrawFilled(Shifted(offset), scale, nullptr);
                else
                {
                    // The face's problem edges lie in its plane: it is drawn round them, so that
                    // they neither fight with it nor need it pushed back.
                    const bool wasLitOutlines = drawer.SetLighting(false);
                    drawer.PrepareCoplanarStencil(1);
                    DrawCheckLines(ends, colors);
                    drawer.SetLighting(wasLitOutlines);
                    drawer.PrepareCoplanarStencil(2);
                    polys[fi]->DrawFilled(Shifted(offset), scale, nullptr);
                    drawer.PrepareCoplanarStencil(3);
                    DrawCheckLines(ends, colors);
                    drawer.PrepareCoplanarStencil(4);
                }
            }
        }
        if (selected && wasLit)
            drawer.UseRainbowLights(false);
    }
    if (!coplanar.empty())
    {
        drawer.SetPolygonOffsetUnits(unitsWere);
        drawer.SetPolygonOffsetFill(offsetWas);
    }
    if (owner.pick != DrawOwner::kPickNothing)
        drawer.ClearGLSelectionItem();

    const int sel = owner.selectedFace;
    if (sel >= 0 && sel < mNumFaces && !(mFaces[sel].mFlags & SimpleElem::kTemp) && polys && polys[sel])
    {
        // Once more on top, so that the selection shows through whatever lies in front of it.
        const bool wasLit = drawer.UseDefaultLights(false);
        drawer.SetMaterialColor4f(1.0f, 1.0f, 1.0f, owner.highlightAlpha);
        const int blend = drawer.SetBlendMode(owner.transparencyType);
        drawer.SetDepthMode(false);
        polys[sel]->DrawFilled(Shifted(ExplodeOffset(mFaces[sel], explode)), scale, nullptr);
        drawer.SetDepthMode(true);
        drawer.SetBlendMode(blend);
        if (wasLit)
            drawer.UseRainbowLights(false);
    }

    // Through the stencil the faces drew their edges already.
    if (!stencil)
        DrawEdgeCheck(explode, scale);
    drawer.SetBlendMode(2);
    drawer.SetDepthMode(false);
    DrawEdgeCheck(explode, scale);
    drawer.SetDepthMode(true);
    drawer.SetBlendMode(0);
}
