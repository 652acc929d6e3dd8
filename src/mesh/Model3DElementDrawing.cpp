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

// One facelet of an element as its drawing needs it; its triangles' corners are the model's
// points at [firstCorner, firstCorner + 3 triangles) of the cache's corners.
struct CachedFacelet
{
    const FaceVert* element = nullptr;  // the facelet's own; null for none
    Vec3D normal;                       // for a facelet without an element
    ColorRGB ownColor;                  // the same
    Vec3D foot;                         // its first corner, where the side facing the viewer is asked
    int index = -1;                     // its running index, naming it in a pick
    uint32_t firstCorner = 0;
    uint32_t triangles = 0;
    bool reversed = false;
};

struct ElementFaceletCache
{
    // A run of facelets of one element, at the element's index.
    struct Run
    {
        const Face3D* start = nullptr;  // the element's first facelet; null while not made
        uint32_t first = 0;
        uint32_t count = 0;
    };
    uint64_t generation = 0;
    const Vert3D* verts = nullptr;
    std::vector<Run> runs;
    std::vector<CachedFacelet> facelets;
    std::vector<Vec3D> corners;
    std::vector<Vec3D> centroids;  // by running index; empty until asked for
};

namespace
{
// The picking item of a facelet drawn on its element, named by its running index.
constexpr int kElementFaceletItem = 7;

// The outside of a facelet takes its element's colour on the side it faces; the inside the other.
void ElementFaceletColor(const CachedFacelet& facelet, bool outside, float rgba[4])
{
    const FaceVert* e = facelet.element;
    ColorRGB c = facelet.ownColor;
    if (e)
        c = facelet.reversed == outside ? e->mBackColor : e->mColor;
    if (c.r < 0.0f && e)
        c = e->mColor;
    const float opacity = e ? e->mOpacity : 1.0f;
    rgba[0] = c.r;
    rgba[1] = c.g;
    rgba[2] = c.b;
    rgba[3] = opacity < 1.0f ? opacity : 1.0f;
}

// Appends the facelets of the ring from start that have corners to draw, each by its type's
// triangles, a fan when the type has none.
void CollectElementFacelets(const Face3D* start, std::vector<CachedFacelet>& facelets, std::vector<Vec3D>& corners)
{
    const Face3D* facelet = start;
    do
    {
        const Face3DType* type = facelet->mType;
        if (type && type->mNumSides >= 3 && facelet->mEdges)
        {
            const auto at = [&](int edge) {
                const Vert3D* v = facelet->mEdges[size_t(edge)].mVert;
                return v ? v->mPos : Vec3D{0, 0, 0};
            };
            CachedFacelet cached;
            cached.element = facelet->mElement;
            if (!cached.element)
            {
                cached.normal = facelet->GetNormal();
                cached.ownColor = facelet->GetColor();
            }
            cached.foot = at(0);
            cached.index = Face3D::GetIndex(facelet);
            cached.reversed = (facelet->mFlags & kFace3DReversed) != 0;
            cached.firstCorner = uint32_t(corners.size());
            const auto triangle = [&](int a, int b, int c) {
                corners.insert(corners.end(), {at(a), at(b), at(c)});
                ++cached.triangles;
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
            facelets.push_back(cached);
        }
        facelet = facelet->mNextOnElement;
    } while (facelet && facelet != start);
}
}  // namespace

ElementFaceletCache& Model3D::GetElementFaceletCache() const
{
    const uint64_t generation = mTypeGeneration.load(std::memory_order_acquire);
    if (!mElementCache || mElementCache->generation != generation || mElementCache->verts != mVerts.get())
    {
        mElementCache = std::make_shared<ElementFaceletCache>();
        mElementCache->generation = generation;
        mElementCache->verts = mVerts.get();
    }
    return *mElementCache;
}

const std::vector<Vec3D>& Model3D::GetFaceletCentroids() const
{
    ElementFaceletCache& cache = GetElementFaceletCache();
    if (cache.centroids.empty())
    {
        cache.centroids.reserve(size_t(GetNumFaces()));
        for (const Face3DType* type = mFaceTypes; type; type = type->mNext)
            for (int i = 0; i < type->mNumFaces; ++i)
                cache.centroids.push_back(type->mFaces[size_t(i)].GetCentroid());
    }
    return cache.centroids;
}

void Model3D::DrawElementFacelets(const FaceVert& element, const Vec3D& offset, double scale, const float color[4],
                                  bool pictures) const
{
    const Face3D* start = element.mFace3D;
    if (!start)
        return;
    // The element's facelets from the cache, made there on its first drawing.
    ElementFaceletCache& cache = GetElementFaceletCache();
    const CachedFacelet* facelets = nullptr;
    const Vec3D* corners = nullptr;
    size_t count = 0;
    std::vector<CachedFacelet> ownFacelets;
    std::vector<Vec3D> ownCorners;
    // An element's index is its place in its list: the runs stay as long as the side's list.
    constexpr int32_t kMostElements = 1 << 26;
    const size_t slot = size_t(element.mIndex);
    if (element.mIndex >= 0 && element.mIndex < kMostElements)
    {
        if (slot >= cache.runs.size())
            cache.runs.resize(slot + 1);
        ElementFaceletCache::Run& run = cache.runs[slot];
        if (!run.start)
        {
            run.start = start;
            run.first = uint32_t(cache.facelets.size());
            CollectElementFacelets(start, cache.facelets, cache.corners);
            run.count = uint32_t(cache.facelets.size()) - run.first;
        }
        if (run.start == start)
        {
            facelets = cache.facelets.data() + run.first;
            count = run.count;
            corners = cache.corners.data();
        }
    }
    if (!facelets)
    {
        CollectElementFacelets(start, ownFacelets, ownCorners);
        facelets = ownFacelets.data();
        count = ownFacelets.size();
        corners = ownCorners.data();
    }

    SceneDrawer& drawer = CurrentSceneDrawer();
    const bool picking = drawer.IsPicking();
    // A picture lies on the stellated face as on the element's own face: the same frame, so that
    // what a fit sizes for the stellation is what the facelets show.
    const FaceVert* mapped = nullptr;
    FaceImage* image = nullptr;
    FaceTexMapping mapping;
    for (size_t k = 0; k < count; ++k)
    {
        const CachedFacelet& facelet = facelets[k];
        const FaceVert* owner = facelet.element;
        FaceImage* picture = pictures && !picking && color[0] < 0.0f && owner ? owner->mImage.Get() : nullptr;
        if (picture && (picture != image || owner != mapped))
        {
            image = picture;
            mapped = owner;
            image->PrepareTexCoords(mapping, ImageFaceFrame(*image, *mapped));
        }
        const Vec3D& normal = owner ? owner->mZAxis : facelet.normal;
        float rgba[4] = {color[0], color[1], color[2], color[3]};
        if (rgba[0] < 0.0f)
        {
            Vec3D foot;
            Vec3Add(foot, facelet.foot, offset);
            Vec3Scale(foot, foot, scale);
            ElementFaceletColor(facelet, drawer.IsFacingViewer(foot, normal), rgba);
            if (picture && !(picture->mFlags & FaceImage::kUseFaceColor))
                rgba[0] = rgba[1] = rgba[2] = 1.0f;
        }
        if (picking)
            drawer.SetGLSelectionItem(kElementFaceletItem, facelet.index);
        const Vec3D* truth = corners + facelet.firstCorner;
        for (uint32_t t = 0; t < facelet.triangles; ++t, truth += 3)
        {
            Vec3D placed[3];
            for (int i = 0; i < 3; ++i)
                Vec3Add(placed[i], truth[i], offset);
            // The picture stays with the model's points when the faces are pulled apart.
            drawer.AddTriangle(placed, normal, rgba, 0, scale, picture, picture ? &mapping : nullptr,
                               picture ? truth : nullptr);
        }
        if (picking)
            drawer.ClearGLSelectionItem();
    }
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

void Model3D::CollectElementVertices(const std::vector<const FaceVert*>& elements, const Vec3D& offset,
                                     double scale, std::vector<Vec3D>& points) const
{
    Face3D::CollectElementVertices(FirstFacelets(elements), offset, scale, points);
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
