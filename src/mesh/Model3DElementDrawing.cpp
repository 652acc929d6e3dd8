// The facelets that lie on one element of the Poly, drawn as part of the Poly's faces.

#include "mesh/Model3D.h"

#include "kernel/FaceImage.h"
#include "kernel/SceneDrawer.h"
#include "mesh/Edge3D.h"
#include "mesh/Face3D.h"
#include "mesh/Face3DType.h"
#include "mesh/Vert3D.h"
#include "model/FaceImagePlacement.h"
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
void Model3D::DrawElementFacelets(const FaceVert& element, const Vec3D& offset, double scale, const float color[4],
                                  bool pictures) const
{
    Face3D* start = element.mFace3D;
    if (!start)
        return;
    SceneDrawer& drawer = CurrentSceneDrawer();
    const bool picking = drawer.IsPicking();
    // A picture lies on the stellated face as on the element's own face: the same frame, so that
    // what a fit sizes for the stellation is what the facelets show.
    const FaceVert* mapped = nullptr;
    FaceImage* image = nullptr;
    FaceTexMapping mapping;
    Face3D* facelet = start;
    do
    {
        const Face3DType* type = facelet->mType;
        if (type && type->mNumSides >= 3 && facelet->mEdges)
        {
            FaceImage* picture = pictures && !picking && color[0] < 0.0f ? facelet->GetImage() : nullptr;
            if (picture && (picture != image || facelet->mElement != mapped))
            {
                image = picture;
                mapped = facelet->mElement;
                image->PrepareTexCoords(mapping, ImageFaceFrame(*image, *mapped));
            }
            const Vec3D normal = facelet->GetNormal();
            const auto at = [&](int edge) {
                const Vert3D* v = facelet->mEdges[size_t(edge)].mVert;
                return v ? v->mPos : Vec3D{0, 0, 0};
            };
            const auto corner = [&](int edge) {
                Vec3D p;
                Vec3Add(p, at(edge), offset);
                return p;
            };
            float rgba[4] = {color[0], color[1], color[2], color[3]};
            if (rgba[0] < 0.0f)
            {
                Vec3D foot = corner(0);
                Vec3Scale(foot, foot, scale);
                ElementFaceletColor(*facelet, drawer.IsFacingViewer(foot, normal), rgba);
                if (picture && !(picture->mFlags & FaceImage::kUseFaceColor))
                    rgba[0] = rgba[1] = rgba[2] = 1.0f;
            }
            if (picking)
                drawer.SetGLSelectionItem(kElementFaceletItem, Face3D::GetIndex(facelet));
            const auto triangle = [&](int a, int b, int c) {
                const Vec3D t[3] = {corner(a), corner(b), corner(c)};
                // The picture stays with the model's points when the faces are pulled apart.
                const Vec3D truth[3] = {at(a), at(b), at(c)};
                drawer.AddTriangle(t, normal, rgba, 0, scale, picture, picture ? &mapping : nullptr,
                                   picture ? truth : nullptr);
            };
            const std::vector<int32_t>& tris = type->mTriIndices;
            if (tris.size() >= 3)
                for (size_t i = 0; i + 2 < tris.size(); i += 3)
                    triangle(tris[i], tris[i + 1], tris[i + 2]);
            else
            {
                const int outer = type->mLoopSizes.empty() ? type->mNumSides : type->mLoopSizes[0];
                for (int i = 1; i + 1 < outer; ++i)
                    triangle(0, i, i + 1);
            }
            if (picking)
                drawer.ClearGLSelectionItem();
        }
        facelet = facelet->mNextOnElement;
    } while (facelet && facelet != start);
}

namespace
{
std::vector<const Face3D*> FirstFacelets(const std::vector<const FaceVert*>& elements)
{
    std::vector<const Face3D*> starts;
    starts.reserve(elements.size());
    for (const FaceVert* element : elements)
        if (element && element->mFace3D)
            starts.push_back(element->mFace3D);
    return starts;
}
}  // namespace

void Model3D::DrawElementVertices(const std::vector<const FaceVert*>& elements, const Vec3D& offset,
                                  double scale) const
{
    Face3D::DrawElementVertices(FirstFacelets(elements), offset, scale);
}

void Model3D::DrawElementEdges(const std::vector<const FaceVert*>& elements, const Vec3D& offset, double scale,
                               bool dashed, bool cutColours) const
{
    Face3D::DrawElementEdges(FirstFacelets(elements), offset, scale, dashed, cutColours);
}

int Model3D::GetFaceletIndex(const FaceVert& element) const
{
    return Face3D::GetIndex(element.mFace3D);
}
