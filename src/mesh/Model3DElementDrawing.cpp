// The facelets that lie on one element of the Poly, drawn as part of the Poly's faces.

#include "mesh/Model3D.h"

#include "kernel/SceneDrawer.h"
#include "mesh/Edge3D.h"
#include "mesh/Face3D.h"
#include "mesh/Face3DType.h"
#include "mesh/Vert3D.h"
#include "model/FaceVert.h"

#include <vector>

namespace
{
// The picking item of a facelet drawn on its element, named by its running index.
constexpr int kElementFaceletItem = 7;

// The outside of a facelet takes its element's colour on the side it faces; the inside the other.
void ElementFaceletColor(const Face3D& facelet, bool outside, float rgba[4])
{
    const FaceVert* e = facelet.mElement;
    ColorRGB c = facelet.GetColor();
    if (e && !outside)
        c = (facelet.mFlags & kFace3DReversed) ? e->mColor : e->mBackColor;
    if (c.r < 0.0f && e)
        c = e->mColor;
    rgba[0] = c.r;
    rgba[1] = c.g;
    rgba[2] = c.b;
    rgba[3] = facelet.GetOpacity() < 1.0f ? facelet.GetOpacity() : 1.0f;
}
}  // namespace

// Each facelet by its type's triangles, a fan when the type has none.
void Model3D::DrawElementFacelets(const FaceVert& element, const Vec3D& offset, double scale,
                                  const float color[4]) const
{
    Face3D* start = element.mFace3D;
    if (!start)
        return;
    SceneDrawer& drawer = CurrentSceneDrawer();
    const bool picking = drawer.IsPicking();
    Face3D* facelet = start;
    do
    {
        const Face3DType* type = facelet->mType;
        if (type && type->mNumSides >= 3 && facelet->mEdges)
        {
            const Vec3D normal = facelet->GetNormal();
            const auto corner = [&](int edge) {
                Vec3D p;
                const Vert3D* v = facelet->mEdges[size_t(edge)].mVert;
                Vec3Add(p, v ? v->mPos : Vec3D{0, 0, 0}, offset);
                return p;
            };
            float rgba[4] = {color[0], color[1], color[2], color[3]};
            if (rgba[0] < 0.0f)
            {
                Vec3D foot = corner(0);
                Vec3Scale(foot, foot, scale);
                ElementFaceletColor(*facelet, drawer.IsFacingViewer(foot, normal), rgba);
            }
            if (picking)
                drawer.SetGLSelectionItem(kElementFaceletItem, Face3D::GetIndex(facelet));
            const std::vector<int32_t>& tris = type->mTriIndices;
            if (tris.size() >= 3)
                for (size_t i = 0; i + 2 < tris.size(); i += 3)
                {
                    const Vec3D t[3] = {corner(tris[i]), corner(tris[i + 1]), corner(tris[i + 2])};
                    drawer.AddTriangle(t, normal, rgba, 0, scale, nullptr, nullptr, nullptr);
                }
            else
            {
                const int outer = type->mLoopSizes.empty() ? type->mNumSides : type->mLoopSizes[0];
                for (int i = 1; i + 1 < outer; ++i)
                {
                    const Vec3D t[3] = {corner(0), corner(i), corner(i + 1)};
                    drawer.AddTriangle(t, normal, rgba, 0, scale, nullptr, nullptr, nullptr);
                }
            }
            if (picking)
                drawer.ClearGLSelectionItem();
        }
        facelet = facelet->mNextOnElement;
    } while (facelet && facelet != start);
}

void Model3D::DrawElementVertices(const FaceVert& element, const Vec3D& offset, double scale) const
{
    Face3D::DrawElementVertices(element.mFace3D, offset, scale);
}

void Model3D::DrawElementEdges(const FaceVert& element, const Vec3D& offset, double scale, bool dashed,
                               bool cutColours) const
{
    Face3D::DrawElementEdges(element.mFace3D, offset, scale, dashed, cutColours);
}

int Model3D::GetFaceletIndex(const FaceVert& element) const
{
    return Face3D::GetIndex(element.mFace3D);
}
