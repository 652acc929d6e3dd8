#include "kernel/FaceImage.h"
#include "kernel/Polygon3D.h"
#include "kernel/RadixSort.h"
#include "kernel/RenderSettings.h"
#include "kernel/SceneDrawer.h"
#include "kernel/Tolerance.h"
#include "model/ColorSchemes.h"
#include "model/DrawnPolygon.h"
#include "model/Edge.h"
#include "model/ElementDisplayOptions.h"
#include "model/FaceType.h"
#include "model/FaceVert.h"
#include "model/FaceletMesh.h"
#include "model/KitFace.h"
#include "model/Poly.h"
#include "model/Polytope4DCalls.h"
#include "model/StellationFaceDrawing.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

namespace
{
// A single face drawn over the model blends half its white in, as the mesh's highlight does. A
// screen door would do the same by halves of the pixels, but a software GL breaks on it with lit
// two-sided triangles.
constexpr int kHighlightBlendMode = 2;
constexpr float kHighlightAlpha = 0.5f;
// Source one, destination one minus source colour: what is drawn adds light.
constexpr int kAddSpecularBlendMode = 3;
// The faces' specular grey outside the picture pass.
constexpr float kSpecular = 0.5f;

Vec3D ExplodeOffset(const FaceVert* face, double explodeScale)
{
    Vec3D offset;
    Vec3Scale(offset, face->mCentre, explodeScale - 1.0);
    return offset;
}

// The type whose diagram draws the face's ring: the plane owner of the first unskipped member's type.
FaceType* DiagramType(FaceVert* member)
{
    FaceType* type = member ? member->mFaceType : nullptr;
    while (type && type->mCoplanarSource)
        type = type->mCoplanarSource;
    return type;
}

// Faces that show an opaque picture are drawn in two passes: in the solid kinds the ring's drawing
// member marks it, elsewhere the face's own picture and opacity tell.
bool TakesOpaqueImagePasses(const FaceVert* face, const FaceVert* member, int kind)
{
    if (IsSolidKind(kind))
        return (member->mFlags & FaceVert::kOpaqueImageInRing) != 0;
    const FaceImage* image = face->mImage.Get();
    return image && !image->HasAlphaChannel() && face->mOpacity == 1.0f;
}

bool RingHasVisibleMember(const FaceVert* face)
{
    const FaceVert* m = face->mNextCoplanar;
    while (m && m != face)
    {
        if (!(m->mFlags & (FaceVert::kHidden | FaceVert::kInf)))
            return true;
        m = m->mNextCoplanar;
    }
    return false;
}

// Where a morph puts an element: its plane's foot point moves to origin and the element is scaled
// by k about it.
struct ElementPlacement
{
    Vec3D origin;
    double k = 1.0;

    static ElementPlacement Of(const FaceVert* face) { return ElementPlacement{face->mCentre, 1.0}; }
    Vec3D Place(const FaceVert* face, const Vec3D& p) const
    {
        Vec3D d;
        Vec3Sub(d, p, face->mCentre);
        Vec3D out;
        Vec3AddScaled(out, origin, k, d);
        return out;
    }
    Transform3D Frame(const FaceVert* face) const
    {
        Vec3D x, y, z;
        Vec3Scale(x, face->mXAxis, k);
        Vec3Scale(y, face->mYAxis, k);
        Vec3Scale(z, face->mZAxis, k);
        Transform3D frame;
        frame.SetFrameToWorld(origin, x, y, z);
        return frame;
    }
};

// A face without a diagram, straight from its corners: a convex one as a fan of its finite corners,
// any other as a fan from its foot point, so that a star polygon fills its points.
void DrawPlainFace(const FaceVert* face, const Vec3D& offset, double scale, const float rgba[4],
                   const ElementPlacement& placement)
{
    SceneDrawer& drawer = CurrentSceneDrawer();
    // Kept between faces: a frame draws thousands of them, and an allocation each showed.
    static std::vector<Vec3D> corners;
    corners.clear();
    for (int i = 0; i < face->mNumSides; ++i)
    {
        const FaceVert* corner = face->mNeighbours[i];
        if (!corner || (corner->mFlags & FaceVert::kHemi))
            continue;
        Vec3D p = placement.Place(face, corner->mPoint);
        Vec3Add(p, p, offset);
        corners.push_back(p);
    }
    const int n = int(corners.size());
    if (n < 3)
        return;
    const Vec3D normal = face->GetNormal();
    if (n == 3 || face->IsConvexPolygon())
    {
        for (int i = 1; i + 1 < n; ++i)
        {
            const Vec3D t[3] = {corners[0], corners[size_t(i)], corners[size_t(i + 1)]};
            drawer.AddTriangle(t, normal, rgba, 0, scale, nullptr, nullptr, nullptr);
        }
        return;
    }
    Vec3D foot;
    Vec3Add(foot, placement.origin, offset);
    for (int i = 0; i < n; ++i)
    {
        const Vec3D t[3] = {foot, corners[size_t((i + n - 1) % n)], corners[size_t(i)]};
        drawer.AddTriangle(t, normal, rgba, 0, scale, nullptr, nullptr, nullptr);
    }
}

// A face of the kit style: its panels, balls and rods, when its type has a kit shape; nothing else
// of the face shows in the kit style.
void DrawKitStyleFace(FaceVert* face, const Vec3D& offset, const float color[4], bool picking)
{
    FaceType* type = face->mFaceType;
    if (!type || !type->IsPanelShape())
        return;
    const int n = face->mNumSides;
    std::vector<Vec3D> corners;
    for (int i = 0; i < n; ++i)
    {
        const FaceVert* corner = face->mNeighbours[(face->mFlags & FaceVert::kReversed) ? n - 1 - i : i];
        if (!corner)
            return;
        Vec3D p;
        Vec3Add(p, corner->mPoint, offset);
        corners.push_back(p);
    }
    ColorRGB c = face->mColor;
    if (color[0] >= 0.0f || (GetRenderFlags() & RenderSettings::kRainbowColors))
        c = ColorRGB{1.0f, 1.0f, 1.0f};
    FaceImage* image = picking ? nullptr : face->mImage.Get();
    FaceTexMapping mapping;
    if (image)
        image->PrepareTexCoords(mapping, face->GetLocalFrame(false));
    DrawKitFace(n, corners.data(), face->GetNormal(), face->IsVert() ? 1 : 0, c, picking ? kKitFacePlain : 0,
                nullptr, image, image ? &mapping : nullptr);
}

Vec3D ExplodedCentroid(const FaceVert* face, double explodeScale)
{
    Vec3D p;
    Vec3AddScaled(p, face->mCentroid, explodeScale - 1.0, face->mCentre);
    return p;
}

bool RingHasVisibleFace(const FaceVert* face)
{
    const FaceVert* m = face;
    do
    {
        if (!(m->mFlags & (FaceVert::kHidden | FaceVert::kInf)))
            return true;
        m = m->mNextCoplanar;
    } while (m && m != face);
    return false;
}

// The element at its placement: through its ring's diagram when it has one, else from its corners.
// The highlight pass draws it in black and unnamed, without its picture.
void DrawPlacedFace(FaceVert* face, int kind, double scale, const Vec3D& offset, const ElementPlacement& placement,
                    const float color[4], bool single, bool highlightPass = false)
{
    SceneDrawer& drawer = CurrentSceneDrawer();
    const bool picking = drawer.IsPicking() && !highlightPass;
    FaceVert* member = FaceVert::GetFirstUnskipped(face);
    FaceType* type = DiagramType(member);
    if (type && type->HasDrawDiagram() && member->mLoopTypes.mLoopTypes && (kind != 0 || !IsKitStyle()))
    {
        // The ring's member places the ring as the element would be placed.
        ElementPlacement memberPlacement{placement.Place(face, member->mCentre), placement.k};
        const ColorRGB white{1.0f, 1.0f, 1.0f};
        const ColorRGB black{0.0f, 0.0f, 0.0f};
        const ColorRGB* given = highlightPass ? &black : single && color[0] >= 0.0f ? &white : nullptr;
        member->mLoopTypes.DrawFace(member, memberPlacement.Frame(member), offset, scale, picking, single, given,
                                    type->mOutline);
        return;
    }
    // A face drawn straight from its corners takes its colour as the viewer sees it.
    float rgba[4] = {color[0], color[1], color[2], color[3]};
    if (rgba[0] < 0.0f)
    {
        Vec3D foot;
        Vec3Add(foot, placement.origin, offset);
        Vec3Scale(foot, foot, scale);
        const bool front = face->mBackColor.r < 0.0f ||
                           (face->mBackColor.r == face->mColor.r && face->mBackColor.g == face->mColor.g &&
                            face->mBackColor.b == face->mColor.b) ||
                           drawer.DrawsBacksAsFronts() || drawer.IsFacingViewer(foot, face->GetNormal());
        const ColorRGB& c = front ? face->mColor : face->mBackColor;
        rgba[0] = c.r;
        rgba[1] = c.g;
        rgba[2] = c.b;
    }
    if (picking)
        drawer.SetGLSelectionItem(face->IsVert() ? 1 : 0, face->mIndex);
    DrawPlainFace(face, offset, scale, rgba, placement);
    if (picking)
        drawer.ClearGLSelectionItem();
}

// One pass of a placed face. A face that shows an opaque picture takes two: the picture without
// depth writes or highlight, then the face again in black, adding only its highlight over it.
bool DrawPlacedFacePass(FaceVert* face, int kind, double scale, const Vec3D& offset, const ElementPlacement& placement,
                        const float color[4], bool single, int& pass)
{
    SceneDrawer& drawer = CurrentSceneDrawer();
    if (pass == 1)
    {
        const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        const int blend = drawer.SetBlendMode(kAddSpecularBlendMode);
        DrawPlacedFace(face, kind, scale, offset, placement, black, false, true);
        drawer.SetBlendMode(blend);
        ++pass;
        return false;
    }
    const bool twoPasses = !drawer.IsPicking() && !single && drawer.PushedBlendDepth() == 0 &&
                           TakesOpaqueImagePasses(face, FaceVert::GetFirstUnskipped(face), kind);
    if (twoPasses)
    {
        drawer.SetDepthMask(false);
        drawer.SetMaterialSpecular(0.0f);
    }
    DrawPlacedFace(face, kind, scale, offset, placement, color, single);
    ++pass;
    if (!twoPasses)
        return false;
    drawer.SetDepthMask(true);
    drawer.SetMaterialSpecular(kSpecular);
    return true;
}

// The augmentation morph's flat element: scaled by its own side's scale b while its scaled plane
// lies outside its dual point scaled by the other side's a; false once it has become a pyramid.
bool GetAugmentationPlacement(const FaceVert* face, const double scales[2], ElementPlacement& placement)
{
    const double b = face->IsVert() ? scales[1] : scales[0];
    const double a = face->IsVert() ? scales[0] : scales[1];
    const Vec3D& n = face->mZAxis;
    if (!(b * Vec3Dot(face->mCentre, n) > a * Vec3Dot(face->mPoint, n)))
        return false;
    Vec3Scale(placement.origin, face->mCentre, b);
    placement.k = b;
    return true;
}

}  // namespace

bool IsSolidKind(int kind)
{
    return (kind == 0 && !IsKitStyle()) || kind == 1 || kind == 3;
}

int Poly::DrawBaseModel(double scale, double explodeScale)
{
    DrawSide(&mFaces, &mVerts, scale, explodeScale);
    return 0;
}

int Poly::DrawDualModel(double scale, double explodeScale)
{
    DrawSide(&mVerts, &mFaces, scale, explodeScale);
    return 0;
}

void Poly::DrawSide(ElemList* faces, ElemList* others, double scale, double explodeScale)
{
    if (mFlags & kIs4D)
    {
        if (mPolytope)
            GetPolytope4DCalls().drawSide(*this, faces != &mFaces, scale * mDisplayScale);
        return;
    }
    if (GetElementDisplayOptions().mShowFaceCoordAxes && !CurrentSceneDrawer().UsesCoplanarStencil())
        DrawDiagnosticAxes(faces == &mFaces, faces == &mVerts, scale * mDisplayScale, explodeScale);
    DrawFaceList(faces, 0, scale * mDisplayScale, explodeScale, nullptr);
    if (CurrentSceneDrawer().LeavesModelLabels())
        return;
    if (faces)
        faces->DrawTextsOnFaces(scale * mDisplayScale, explodeScale);
    if (others)
        others->DrawTextLabels(this, scale * mDisplayScale, explodeScale);
    DrawEdgeLabels(faces == &mVerts ? 1 : 0, scale * mDisplayScale, explodeScale);
}

void Poly::DrawSideLabels(bool dual, double scale, double explodeScale)
{
    if (mFlags & kIs4D)
        return;
    ElemList* faces = dual ? static_cast<ElemList*>(&mVerts) : &mFaces;
    ElemList* others = dual ? static_cast<ElemList*>(&mFaces) : &mVerts;
    faces->DrawTextsOnFaces(scale * mDisplayScale, explodeScale);
    others->DrawTextLabels(this, scale * mDisplayScale, explodeScale);
    DrawEdgeLabels(dual ? 1 : 0, scale * mDisplayScale, explodeScale);
}

void Poly::DrawFaceList(ElemList* faces, int kind, double scale, double explodeScale, FaceVert* single)
{
    if (!faces)
        return;
    SceneDrawer& drawer = CurrentSceneDrawer();
    const FaceDrawContext context = MakeFaceDrawContext(faces, kind, single);
    // Outlines drawn through the stencil take the vertices' and edges' sizes.
    float pointSize = -1.0f, lineWidth = -1.0f;
    if (context.stencil && (context.showVerts || context.showStelVerts))
        pointSize = drawer.SetPointSize(GetElementDisplayOptions().mVertSize * drawer.PointScale());
    if (context.stencil && (context.showEdges || context.showStelEdges || context.cellLines))
        lineWidth = drawer.SetLineWidth(GetRenderSettings().edgeWidth * drawer.LineScale());
    if (single)
    {
        if (!drawer.IsPicking())
            DrawFaceRing(single, kind, scale, explodeScale, context);
    }
    else if (!IsKitStyle() || drawer.IsPicking())
    {
        std::vector<FaceVert*> plain;
        for (FaceVert* f = faces->mFirst; f; f = f->mNext)
        {
            if (RingSkipsStencil(f, context))
                plain.push_back(f);
            else
                DrawFaceRing(f, kind, scale, explodeScale, context);
        }
        DrawRingsWithoutStencil(plain, kind, scale, explodeScale, context);
    }
    else
    {
        std::vector<FaceVert*> order;
        SortFacesForKit(faces, explodeScale, order);
        // Lines drawn between the faces would have to wait with the panels.
        const bool batch = !context.cellLines && !(context.stencil && context.outlines);
        // Balls and rods are opaque and depth tested: drawn before every panel, they show through
        // the panels in front of them as in depth order, and the panels wait together unbroken.
        const bool partsFirst = batch && KitBallsAndRodsFirst();
        if (partsFirst)
        {
            SetKitFaceRound(kKitBallsAndRodsOnly);
            for (FaceVert* f : order)
                DrawFaceRing(f, kind, scale, explodeScale, context);
            SetKitFaceRound(kKitPanelsOnly);
        }
        if (batch)
            BeginKitPanelBatch();
        for (FaceVert* f : order)
            DrawFaceRing(f, kind, scale, explodeScale, context);
        if (batch)
            EndKitPanelBatch();
        SetKitFaceRound(kKitAllParts);
    }
    if (pointSize >= 0.0f)
        drawer.SetPointSize(pointSize);
    if (lineWidth >= 0.0f)
        drawer.SetLineWidth(lineWidth);
}

namespace
{
void CorrectKitPanelOrder(std::vector<FaceVert*>& order, size_t first, double explodeScale, double displayScale,
                          const Vec3D& eye)
{
    // Sorting by centroid misorders a large panel and a small one beside it: a later face M that
    // lies behind E's plane while E lies in front of M's is drawn before E. Only faces whose
    // distances from the eye overlap can hide one another, so each face is compared with those
    // nearer within its reach and theirs; comparing it with every later face took seconds a frame
    // on models of thousands of faces.
    struct Panel
    {
        FaceVert* face;
        Vec3D centroid;
        Vec3D normal;
        double distance;
        double reach;
        size_t rank;
    };
    std::vector<Panel> panels;
    panels.reserve(order.size() - first);
    for (size_t i = first; i < order.size(); ++i)
    {
        FaceVert* f = order[i];
        Panel panel{f, ExplodedCentroid(f, explodeScale), f->GetNormal(), 0.0, 0.0, i - first};
        // The ring is drawn through this face: its reach covers every member's corners.
        double reach = f->GetRadiusFromCentroid();
        if (!(f->mFlags & FaceVert::kSkip))
            for (const FaceVert* m = f->mNextCoplanar; m && m != f; m = m->mNextCoplanar)
                reach = std::max(reach, Vec3Distance(m->mCentroid, f->mCentroid) + m->GetRadiusFromCentroid());
        Vec3Scale(panel.centroid, panel.centroid, displayScale);
        panel.distance = Vec3Distance(eye, panel.centroid);
        panel.reach = reach * displayScale;
        panels.push_back(panel);
    }
    // The farthest reach of any face from a place in the sorted order on: faces keep their sorted
    // order after the one compared, so it bounds all that remain.
    std::vector<double> reachOn(panels.size() + 1, 0.0);
    for (size_t i = panels.size(); i-- > 0;)
        reachOn[i] = std::max(reachOn[i + 1], panels[i].reach);
    for (size_t i = 0; i + 1 < panels.size(); ++i)
    {
        const Panel& e = panels[i];
        const double nearest = e.distance - e.reach;
        for (size_t j = i + 1; j < panels.size(); ++j)
        {
            const Panel& m = panels[j];
            if (m.distance + reachOn[m.rank] < nearest)
                break;
            Vec3D eyeFromC, aFromC, eyeFromA, cFromA;
            Vec3Sub(eyeFromC, eye, m.centroid);
            Vec3Sub(aFromC, e.centroid, m.centroid);
            Vec3Sub(eyeFromA, eye, e.centroid);
            Vec3Sub(cFromA, m.centroid, e.centroid);
            const double p = Vec3Dot(eyeFromC, m.normal) * Vec3Dot(aFromC, m.normal);
            const double w = Vec3Dot(eyeFromA, e.normal) * Vec3Dot(cFromA, e.normal);
            if (w > kTol && p < kTol)
                break;
            if (p > kTol && w < -kTol)
            {
                std::rotate(panels.begin() + std::ptrdiff_t(i), panels.begin() + std::ptrdiff_t(j),
                            panels.begin() + std::ptrdiff_t(j + 1));
                ++i;
                break;
            }
        }
    }
    for (size_t i = 0; i < panels.size(); ++i)
        order[first + i] = panels[i].face;
}
}  // namespace

void Poly::SortFacesForKit(ElemList* faces, double explodeScale, std::vector<FaceVert*>& order) const
{
    order.clear();
    std::vector<float> keys;
    const Vec3D eye = CurrentSceneDrawer().GetEyePosition();
    for (FaceVert* f = faces->mFirst; f; f = f->mNext)
    {
        order.push_back(f);
        // Every kit panel is translucent: only rings with nothing visible go first.
        if (!RingHasVisibleFace(f))
        {
            keys.push_back(-FLT_MAX);
            continue;
        }
        Vec3D p = ExplodedCentroid(f, explodeScale);
        Vec3Scale(p, p, mDisplayScale);
        const double d = Vec3Distance(eye, p);
        keys.push_back(-float(d * d));
    }
    const uint32_t n = uint32_t(order.size());
    if (n < 2)
        return;
    RadixSort sorter;
    if (sorter.Sort(keys.data(), n))
    {
        std::vector<FaceVert*> sorted(n);
        std::vector<float> sortedKeys(n);
        for (uint32_t i = 0; i < n; ++i)
        {
            sorted[i] = order[sorter.Ranks()[i]];
            sortedKeys[i] = keys[sorter.Ranks()[i]];
        }
        order.swap(sorted);
        keys.swap(sortedKeys);
    }
    size_t first = 0;
    while (first < order.size() && keys[first] == -FLT_MAX)
        ++first;
    CorrectKitPanelOrder(order, first, explodeScale, mDisplayScale, eye);
}

void Poly::DrawFace(FaceVert* face, int kind, double scale, double explodeScale, bool single)
{
    const bool solid = IsSolidKind(kind);
    // Coplanar faces are drawn once, through the first unskipped member of their ring.
    if (solid && (face->mFlags & FaceVert::kSkip) && !single)
        return;
    if (face->mFlags & (FaceVert::kHidden | FaceVert::kInf))
    {
        if (!(solid || kind == 8) || !RingHasVisibleMember(face))
            return;
    }
    const bool inSelectedRing = IsInSelectedFaceRing(face);
    if (GetSelectedFaceDisplay(kind) == 1 && inSelectedRing)
        return;
    float color[4] = {-1.0f, 0.0f, 0.0f, face->mOpacity < 1.0f ? face->mOpacity : 1.0f};
    SceneDrawer& drawer = CurrentSceneDrawer();
    int blend = -1;
    bool depthTest = true;
    bool offset = true;
    if (single)
    {
        color[0] = color[1] = color[2] = 1.0f;
        color[3] = kHighlightAlpha;
        blend = drawer.SetBlendMode(kHighlightBlendMode);
        depthTest = drawer.SetDepthTest(false);
        offset = drawer.SetPolygonOffsetFill(false);
    }
    int pass = 0;
    while (DrawFacePass(face, kind, scale, explodeScale, color, single, pass))
        ;
    if (single)
    {
        drawer.SetPolygonOffsetFill(offset);
        drawer.SetDepthTest(depthTest);
        drawer.SetBlendMode(blend);
    }
}

bool Poly::DrawFacePass(FaceVert* face, int kind, double scale, double explodeScale, const float color[4],
                        bool single, int& pass)
{
    SceneDrawer& drawer = CurrentSceneDrawer();
    const bool picking = drawer.IsPicking();
    if (kind == 1 || kind == 2 || (kind >= 4 && kind <= 7))
    {
        // The augmentation morph draws a face flat while its plane stays outside its apex.
        ElementPlacement placement;
        if (kind != 2 || !GetAugmentationPlacement(face, mDrawnMorphScales, placement))
            return DrawMorphElementPass(face, kind, scale, explodeScale, color, single, pass);
        if ((face->mFlags & FaceVert::kSkip) && !single)
        {
            ++pass;
            return false;
        }
        Vec3D offset;
        Vec3Scale(offset, face->mCentre, placement.k * (explodeScale - 1.0));
        return DrawPlacedFacePass(face, kind, scale, offset, placement, color, single, pass);
    }
    if (kind == 3)
    {
        // The expansion morph: the element shrinks towards its dual point.
        const double f = face->IsVert() ? 1.0 - mDrawnMorphRatio : mDrawnMorphRatio;
        ElementPlacement placement;
        Vec3AddScaled(placement.origin, face->mCentre, f, Vec3D{face->mPoint.x - face->mCentre.x,
                                                             face->mPoint.y - face->mCentre.y,
                                                             face->mPoint.z - face->mCentre.z});
        placement.k = 1.0 - f;
        return DrawPlacedFacePass(face, kind, scale, ExplodeOffset(face, explodeScale), placement, color, single,
                                  pass);
    }
    const Vec3D offset = ExplodeOffset(face, explodeScale);
    if (kind == 0 && IsKitStyle())
    {
        if (picking)
            drawer.SetGLSelectionItem(face->IsVert() ? 1 : 0, face->mIndex);
        DrawKitStyleFace(face, offset, color, picking);
        if (picking)
            drawer.ClearGLSelectionItem();
        ++pass;
        return false;
    }
    if (kind == 8)
    {
        // The stellation's facelets on the face, from its side's mesh. An opaque picture takes two
        // passes, as on the model's faces: the picture without depth writes or highlight, then the
        // facelets in black adding only the highlight.
        const FaceletMesh* mesh = mStellationState ? mStellationState->PeekFaceletMesh(face->IsVert()) : nullptr;
        if (!mesh)
        {
            ++pass;
            return false;
        }
        if (pass == 1)
        {
            const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
            const int blend = drawer.SetBlendMode(kAddSpecularBlendMode);
            mesh->DrawElementFacelets(*face, offset, scale, black, false);
            drawer.SetBlendMode(blend);
            ++pass;
            return false;
        }
        const bool twoPasses = !picking && !single && drawer.PushedBlendDepth() == 0 &&
                               TakesOpaqueImagePasses(face, face, kind);
        if (twoPasses)
        {
            drawer.SetDepthMask(false);
            drawer.SetMaterialSpecular(0.0f);
        }
        mesh->DrawElementFacelets(*face, offset, scale, color, true);
        ++pass;
        if (!twoPasses)
            return false;
        drawer.SetDepthMask(true);
        drawer.SetMaterialSpecular(kSpecular);
        return true;
    }
    return DrawPlacedFacePass(face, kind, scale, offset, ElementPlacement::Of(face), color, single, pass);
}

bool Poly::DrawMorphElementPass(FaceVert* face, int kind, double scale, double explodeScale, const float color[4],
                                bool single, int& pass)
{
    SceneDrawer& drawer = CurrentSceneDrawer();
    const bool twoPasses = !drawer.IsPicking() && !single && drawer.PushedBlendDepth() == 0 &&
                           TakesOpaqueImagePasses(face, FaceVert::GetFirstUnskipped(face), kind);
    if (!twoPasses)
    {
        DrawMorphElement(face, kind, scale, explodeScale, color, single);
        ++pass;
        return false;
    }
    // An opaque picture: the ring's diagram, or one piece at a time, laid without depth writes or
    // highlight, then again in black adding only its highlight; pass 2i and 2i + 1 draw piece i.
    const int piece = kind == 1 ? -1 : pass / 2;
    int pieces = 0;
    if (pass % 2 == 0)
    {
        const bool depthWrites = drawer.SetDepthMask(false);
        drawer.SetMaterialSpecular(0.0f);
        pieces = DrawMorphElement(face, kind, scale, explodeScale, color, single, piece);
        drawer.SetDepthMask(depthWrites);
        drawer.SetMaterialSpecular(kSpecular);
        ++pass;
        return piece < pieces || (kind == 1 && pieces > 0);
    }
    const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    const int blend = drawer.SetBlendMode(kAddSpecularBlendMode);
    pieces = DrawMorphElement(face, kind, scale, explodeScale, black, false, piece, true);
    drawer.SetBlendMode(blend);
    ++pass;
    return kind != 1 && piece + 1 < pieces;
}

void Poly::DrawSelectedFace(int kind, double scale, double explodeScale)
{
    FaceVert* face = mSelectedFace;
    if (!face || (face->mFlags & (FaceVert::kHidden | FaceVert::kInf)) || !CurrentSceneDrawer().ShowsSelection())
        return;
    if (GetSelectedFaceDisplay(kind) == 1)
        DrawSelectedFaceDiagram(face, scale * mDisplayScale, explodeScale);
    else
    {
        ElemList* list = face->IsVert() ? static_cast<ElemList*>(&mVerts) : &mFaces;
        DrawFaceList(list, kind, scale * mDisplayScale, explodeScale, face);
    }
    // The face's text stays readable over the highlight or the diagram.
    if (face->ShouldDrawText())
    {
        SceneDrawer& drawer = CurrentSceneDrawer();
        const bool lighting = drawer.SetLighting(false);
        face->DrawTextOnFace(scale * mDisplayScale, explodeScale);
        drawer.SetLighting(lighting);
    }
}

void Poly::DrawSelectedFaceDiagram(FaceVert* face, double scale, double explodeScale)
{
    const StellationFaceDrawing& stellation = GetStellationFaceDrawing();
    if (!stellation.hasDiagramRegions)
        return;
    // The first member of the coplanar ring whose type owns the diagram draws it for the ring.
    FaceVert* member = face;
    do
    {
        const FaceType* type = member->mFaceType;
        if (type && !type->IsCoplanarCopy() && stellation.hasDiagramRegions(type))
            break;
        member = member->mNextCoplanar;
    } while (member && member != face);
    if (!member || !member->mFaceType || member->mFaceType->IsCoplanarCopy())
        return;
    FaceType* type = member->mFaceType;
    stellation.prepareDiagram(*this, type);
    // The diagram lies in the plane of faces already drawn: it writes no depth of its own.
    SceneDrawer& drawer = CurrentSceneDrawer();
    const bool lighting = drawer.SetLighting(false);
    const bool depthWrites = drawer.SetDepthMask(false);
    stellation.drawDiagram(type, member, ExplodeOffset(member, explodeScale), scale, GetDiagnosticLabelFlags());
    drawer.SetDepthMask(depthWrites);
    drawer.SetLighting(lighting);
}

int Poly::GetSelectedFaceDisplay(int kind) const
{
    if (kind != 0 && kind != 8)
        return 0;
    const FaceVert* face = mSelectedFace;
    const StellationFaceDrawing& stellation = GetStellationFaceDrawing();
    // Without the selection the face is drawn as every other.
    if (!face || !stellation.hasDiagramRegions || !stellation.hasDiagramRegions(face->mFaceType) ||
        !CurrentSceneDrawer().ShowsSelection())
        return 0;
    return SelectedFaceDisplay();
}

bool Poly::IsInSelectedFaceRing(const FaceVert* face) const
{
    const FaceVert* selected = mSelectedFace;
    if (!face || !selected || !face->mFaceType || !selected->mFaceType)
        return false;
    return FaceVert::IsInRingOf(face, selected);
}

void Poly::CollectVertexPoints(bool dual, double scale, double explodeScale, std::vector<Vec3D>& points,
                               std::vector<const FaceVert*>& elements) const
{
    const ElemList& verts = dual ? static_cast<const ElemList&>(mFaces) : mVerts;
    const ElemList& faces = dual ? static_cast<const ElemList&>(mVerts) : mFaces;
    const double s = scale * mDisplayScale;
    auto add = [&](const FaceVert* v, const Vec3D& offset) {
        Vec3D p;
        Vec3Add(p, v->mPoint, offset);
        Vec3Scale(p, p, s);
        points.push_back(p);
        elements.push_back(v);
    };
    if (explodeScale == 1.0 || IsKitStyle())
    {
        // The kit's balls move radially, keeping their rods.
        for (const FaceVert* v = verts.mFirst; v; v = v->mNext)
            if (!(v->mFlags & (FaceVert::kHemi | FaceVert::kHidden)))
            {
                Vec3D offset;
                Vec3Scale(offset, v->mPoint, explodeScale - 1.0);
                add(v, offset);
            }
        return;
    }
    // Exploded: every face carries its own corners away.
    for (const FaceVert* f = faces.mFirst; f; f = f->mNext)
    {
        if (f->mFlags & (FaceVert::kHidden | FaceVert::kInf))
            continue;
        const Vec3D offset = ExplodeOffset(f, explodeScale);
        for (int i = 0; i < f->mNumSides; ++i)
        {
            const FaceVert* v = f->mNeighbours[i];
            if (v && !(v->mFlags & (FaceVert::kHemi | FaceVert::kHidden)))
                add(v, offset);
        }
    }
}

void Poly::CollectEdgeSegments(bool dual, double scale, double explodeScale, std::vector<Vec3D>& ends,
                               std::vector<const Edge*>& edges) const
{
    const double s = scale * mDisplayScale;
    for (int i = 0; i < mEdges.count; ++i)
    {
        const Edge& e = mEdges[i];
        if (e.mFlags & Edge::kHidden)
            continue;
        const auto v = e.GetVerts(dual);
        if (!v[0] || !v[1] || (v[0]->mFlags & FaceVert::kHemi) || (v[1]->mFlags & FaceVert::kHemi))
            continue;
        // Exploded edges follow each of their two faces.
        const auto sides = e.GetFaces(dual);
        const int copies = explodeScale == 1.0 ? 1 : 2;
        for (int k = 0; k < copies; ++k)
        {
            Vec3D offset{0, 0, 0};
            if (copies == 2 && sides[size_t(k)])
                offset = ExplodeOffset(sides[size_t(k)], explodeScale);
            for (const FaceVert* end : v)
            {
                Vec3D p;
                Vec3Add(p, end->mPoint, offset);
                Vec3Scale(p, p, s);
                ends.push_back(p);
            }
            edges.push_back(&e);
        }
    }
}

double Poly::GetCylinderRadius(int side, double meanEdgeLength, int count, double size, double length)
{
    return GetVertexSphereRadius(side, meanEdgeLength, count, size, length) * GetElementDisplayOptions().mCylinderRad;
}

double Poly::GetCylinderRadius(int side, double meanEdgeLength, double& meetDistance, int count, double size,
                               double length)
{
    const ElementDisplayOptions& options = GetElementDisplayOptions();
    const double sphere = GetVertexSphereRadius(side, meanEdgeLength, count, size, length);
    const double r = sphere * options.mCylinderRad;
    const double ball = options.mShowVerts && DrawSpheresAtVerts() ? sphere : 0.0;
    meetDistance = r < ball ? std::sqrt(ball * ball - r * r) : 0.0;
    return r;
}

bool Poly::HasRod(const Edge& e, bool dual)
{
    if (e.mFlags & Edge::kHidden)
        return false;
    const auto v = e.GetVerts(dual);
    return v[0] && v[1] && !(v[0]->mFlags & FaceVert::kHemi) && !(v[1]->mFlags & FaceVert::kHemi);
}

void Poly::CollectRodSegments(bool dual, double explodeScale, std::vector<Vec3D>& ends,
                              std::vector<const Edge*>& edges) const
{
    const bool kit = IsKitStyle();
    for (int i = 0; i < mEdges.count; ++i)
    {
        const Edge& e = mEdges[i];
        if (!HasRod(e, dual))
            continue;
        const auto v = e.GetVerts(dual);
        const auto sides = e.GetFaces(dual);
        const int copies = explodeScale == 1.0 || kit ? 1 : 2;
        for (int k = 0; k < copies; ++k)
        {
            Vec3D offset{0, 0, 0};
            if (kit)
            {
                // Kit rods move with their midpoint, as the balls move radially.
                Vec3Add(offset, v[0]->mPoint, v[1]->mPoint);
                Vec3Scale(offset, offset, 0.5 * (explodeScale - 1.0));
            }
            else if (copies == 2 && sides[size_t(k)])
                offset = ExplodeOffset(sides[size_t(k)], explodeScale);
            for (const FaceVert* end : v)
            {
                Vec3D p;
                Vec3Add(p, end->mPoint, offset);
                ends.push_back(p);
            }
            edges.push_back(&e);
        }
    }
}

void Poly::DrawVertices(bool dual, double scale, double explodeScale)
{
    if (mFlags & kIs4D)
        return;
    std::vector<Vec3D> points;
    std::vector<const FaceVert*> elements;
    CollectVertexPoints(dual, scale, explodeScale, points, elements);
    if (points.empty())
        return;
    const ElementDisplayOptions& options = GetElementDisplayOptions();
    std::vector<float> colors;
    for (const FaceVert* v : elements)
    {
        const ColorRGB c = v->GetDrawColor();
        colors.insert(colors.end(), {c.r, c.g, c.b, 1.0f});
    }
    SceneDrawer& drawer = CurrentSceneDrawer();
    if (drawer.IsPicking())
    {
        // One name a vertex: each is drawn alone.
        for (size_t i = 0; i < points.size(); ++i)
        {
            drawer.SetGLSelectionItem(dual ? 29 : 28, elements[i]->mIndex);
            drawer.DrawPoints(&points[i], &colors[4 * i], 1, options.mVertSize);
        }
        drawer.ClearGLSelectionItem();
        return;
    }
    drawer.DrawPoints(points.data(), colors.data(), int(points.size()), options.mVertSize);
}

void Poly::DrawFacetingVertices(bool dual, double scale, double explodeScale)
{
    const Polygon3D* polygon = mCurrentDrawnPolygon;
    if ((mFlags & kIs4D) || !FacetsExist(*this) || !polygon || !polygon->mRing)
        return;
    std::vector<Vec3D> points;
    std::vector<const FaceVert*> elements;
    CollectVertexPoints(dual, scale, explodeScale, points, elements);
    std::vector<Vec3D> inPlane;
    std::vector<float> colors;
    for (size_t i = 0; i < points.size(); ++i)
    {
        const FaceVert* v = elements[i];
        if ((v->mFlags & FaceVert::kInf) || !polygon->IsInPlane(v->mPoint))
            continue;
        inPlane.push_back(points[i]);
        const ColorRGB c = v->GetDrawColor();
        colors.insert(colors.end(), {c.r, c.g, c.b, 1.0f});
    }
    if (inPlane.empty())
        return;
    SceneDrawer& drawer = CurrentSceneDrawer();
    const bool lighting = drawer.SetLighting(false);
    drawer.DrawPoints(inPlane.data(), colors.data(), int(inPlane.size()), GetElementDisplayOptions().mVertSize + 2.0f);
    drawer.SetLighting(lighting);
}

void Poly::DrawEdges(bool dual, double scale, double explodeScale)
{
    if (mFlags & kIs4D)
        return;
    std::vector<Vec3D> ends;
    std::vector<const Edge*> edges;
    CollectEdgeSegments(dual, scale, explodeScale, ends, edges);
    if (ends.empty())
        return;
    std::vector<float> colors;
    for (const Edge* e : edges)
        colors.insert(colors.end(), {e->mColor.r, e->mColor.g, e->mColor.b, 1.0f});
    SceneDrawer& drawer = CurrentSceneDrawer();
    if (drawer.IsPicking())
    {
        for (size_t i = 0; i < edges.size(); ++i)
        {
            drawer.SetGLSelectionItem(dual ? 20 : 19, Edge::GetIndex(edges[i], this));
            drawer.DrawLines(&ends[2 * i], &colors[4 * i], 1);
        }
        drawer.ClearGLSelectionItem();
        return;
    }
    drawer.DrawLines(ends.data(), colors.data(), int(edges.size()));
}

void Poly::DrawSelection(double scale, double explodeScale)
{
    SceneDrawer& drawer = CurrentSceneDrawer();
    if (!drawer.ShowsSelection())
        return;
    const double s = scale * mDisplayScale;
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    FaceVert* face = mSelectedFace;
    if (face && !(face->mFlags & FaceVert::kInf))
    {
        // The selected element shows as a vertex when it lies on the other side from the one shown.
        if (face->IsVert() != mShowDual)
        {
            if (!(face->mFlags & FaceVert::kHemi))
            {
                Vec3D p;
                Vec3Scale(p, face->mPoint, s);
                drawer.DrawPoints(&p, white, 1, GetElementDisplayOptions().mVertSize * 3.0f);
                if (GetElementDisplayOptions().mShowVertexAngles)
                    DrawVertexAngles(face, s);
            }
        }
        else
        {
            std::vector<Vec3D> ends;
            std::vector<float> colors;
            const Vec3D offset = ExplodeOffset(face, explodeScale);
            for (int i = 0; i < face->mNumSides; ++i)
            {
                const FaceVert* a = face->mNeighbours[i];
                const FaceVert* b = face->mNeighbours[(i + 1) % face->mNumSides];
                if (!a || !b || (a->mFlags & FaceVert::kHemi) || (b->mFlags & FaceVert::kHemi))
                    continue;
                for (const FaceVert* end : {a, b})
                {
                    Vec3D p;
                    Vec3Add(p, end->mPoint, offset);
                    Vec3Scale(p, p, s);
                    ends.push_back(p);
                }
                colors.insert(colors.end(), white, white + 4);
            }
            if (!ends.empty())
            {
                const float width = drawer.SetLineWidth(3.0f);
                drawer.DrawLines(ends.data(), colors.data(), int(ends.size() / 2));
                drawer.SetLineWidth(width);
            }
        }
    }
    if (const Edge* e = mSelectedEdge)
    {
        const auto v = e->GetVerts(mShowDual);
        if (v[0] && v[1] && !(v[0]->mFlags & FaceVert::kHemi) && !(v[1]->mFlags & FaceVert::kHemi))
        {
            Vec3D ends[2];
            Vec3Scale(ends[0], v[0]->mPoint, s);
            Vec3Scale(ends[1], v[1]->mPoint, s);
            const float width = drawer.SetLineWidth(4.0f);
            drawer.DrawLines(ends, white, 1);
            drawer.SetLineWidth(width);
        }
    }
}
