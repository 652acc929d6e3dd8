#include "render/TranslucentQueue.h"

#include "kernel/ChunkPool.h"
#include "kernel/FaceImage.h"
#include "kernel/RadixSort.h"
#include "kernel/SceneDrawer.h"
#include "render/OpenGLView.h"

#include <GL/gl.h>

#include <algorithm>
#include <vector>

namespace
{
struct QueuedTriangle
{
    Vec3D corners[3];
    Vec3D centroid;
    Vec3D normal;
    Vec3D texPoints[3];
    float color[4] = {0, 0, 0, 0};
    FaceImage* image = nullptr;
    FaceTexMapping mapping;
    bool hasTexPoints = false;
    bool hasMapping = false;
    float key = 0.0f;
    QueuedTriangle* next = nullptr;
};

constexpr uint32_t kQueueChunk = 1024;

struct Queue
{
    ChunkPool<QueuedTriangle> pool{kQueueChunk};
    QueuedTriangle* before = nullptr;
    QueuedTriangle* sorted = nullptr;
    QueuedTriangle* sortedTail = nullptr;
    QueuedTriangle* after = nullptr;
    int sortedCount = 0;
    int allCount = 0;
    int maxDepth = 4;
    float tolerance = 0.05f;
};

Queue& TheQueue()
{
    static Queue queue;
    return queue;
}

void DrawQueuedTriangle(OpenGLView* view, const QueuedTriangle& t)
{
    const FaceTexMapping* mapping = t.hasMapping ? &t.mapping : nullptr;
    const Vec3D* texPoints = t.hasTexPoints ? t.texPoints : nullptr;
    const bool alphaImage = t.image && t.image->HasAlphaChannel();
    if (!view || (t.color[3] >= 1.0f && !t.image))
    {
        DrawTexturedTriangle(t.corners, t.normal, t.color, t.image, mapping, texPoints, 0);
        return;
    }
    const int savedBlend = view->GetBlendMode();
    // First the blended surface without highlights, then the highlights alone on top of it. A picture
    // that wraps round the model is drawn in smaller pieces than the highlights' triangle, whose depths
    // differ from the triangle's in the last bit: the surface leaves the depth to the highlights, or
    // they would fail the depth test in stripes across it.
    view->SetMaterialSpecular(0.0f);
    view->SetBlendMode(t.color[3] < 1.0f || alphaImage ? 2 : 0);
    const bool depthMask = view->SetDepthMask(false);
    DrawTexturedTriangle(t.corners, t.normal, t.color, t.image, mapping, texPoints, 0);
    view->SetDepthMask(depthMask);
    view->SetMaterialSpecular(0.5f);
    const float black[4] = {0.0f, 0.0f, 0.0f, t.color[3]};
    view->SetBlendMode(3);
    DrawTexturedTriangle(t.corners, t.normal, black, nullptr, nullptr, nullptr, 0);
    view->SetBlendMode(savedBlend);
}

// Each blended triangle takes two draws with a change of blending between them, and a software
// driver pays for each draw as for hundreds of triangles. Triangles whose pixels cannot meet may be
// drawn in any order, so the queue is laid out in layers: a triangle goes one layer above every
// earlier one that may share a pixel with it (their tiles of a few pixels of the window meet), and
// each layer draws its surfaces in one draw and its highlights in a second. Every pixel still sees
// its triangles' steps in the order of the queue.
class TriangleLayers
{
public:
    TriangleLayers()
    {
        ReadClipMap(mClip, mViewport);
        mColumns = std::max(1, (mViewport[2] + kTile - 1) / kTile);
        mRows = std::max(1, (mViewport[3] + kTile - 1) / kTile);
        mLayers.assign(size_t(mColumns) * size_t(mRows), 0u);
    }

    // The triangle's layer; one that goes alone (a picture, an opaque one, one whose place cannot
    // be told) takes a layer above all so far, and every later one goes above it.
    uint32_t Place(const QueuedTriangle& t)
    {
        int c0 = 0, c1 = -1, r0 = 0, r1 = -1;
        if (t.image || t.color[3] >= 1.0f || !Tiles(t.corners, c0, c1, r0, r1))
        {
            mFloor = ++mTop;
            return mFloor;
        }
        uint32_t below = mFloor;
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c)
                below = std::max(below, mLayers[size_t(r) * size_t(mColumns) + size_t(c)]);
        const uint32_t layer = below + 1;
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c)
                mLayers[size_t(r) * size_t(mColumns) + size_t(c)] = layer;
        mTop = std::max(mTop, layer);
        return layer;
    }

private:
    static constexpr int kTile = 4;
    static constexpr int kMostTiles = 4096;

    // The tiles the triangle may touch, a pixel wider all round than its corners reach; none when
    // it lies outside the window. False at or behind the eye (clipping may spread it anywhere) and
    // when it covers too many tiles to mark.
    bool Tiles(const Vec3D corners[3], int& c0, int& c1, int& r0, int& r1) const
    {
        double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
        for (int i = 0; i < 3; ++i)
        {
            const Vec3D& p = corners[i];
            const double* m = mClip;
            const double w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
            if (!(w > 1e-9))
                return false;
            const double x = (m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12]) / w;
            const double y = (m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13]) / w;
            x0 = std::min(x0, x), x1 = std::max(x1, x);
            y0 = std::min(y0, y), y1 = std::max(y1, y);
        }
        const double width = mViewport[2], height = mViewport[3];
        const double px0 = (x0 + 1.0) * 0.5 * width - 1.0, px1 = (x1 + 1.0) * 0.5 * width + 1.0;
        const double py0 = (y0 + 1.0) * 0.5 * height - 1.0, py1 = (y1 + 1.0) * 0.5 * height + 1.0;
        if (px1 < 0.0 || py1 < 0.0 || px0 >= width || py0 >= height)
            return true;
        c0 = std::max(0, int(px0) / kTile);
        c1 = std::min(mColumns - 1, int(std::min(px1, width)) / kTile);
        r0 = std::max(0, int(py0) / kTile);
        r1 = std::min(mRows - 1, int(std::min(py1, height)) / kTile);
        return (c1 - c0 + 1) * (r1 - r0 + 1) <= kMostTiles;
    }

    double mClip[16] = {};
    int mViewport[4] = {0, 0, 0, 0};
    int mColumns = 1;
    int mRows = 1;
    std::vector<uint32_t> mLayers;  // by tile: the highest layer on it so far
    uint32_t mFloor = 0;            // every later triangle goes above this layer
    uint32_t mTop = 0;
};

// One layer of blended triangles without pictures: all surfaces, then all highlights.
void DrawLayer(OpenGLView* view, const QueuedTriangle* const* first, size_t count)
{
    if (count == 1)
    {
        DrawQueuedTriangle(view, **first);
        return;
    }
    const int savedBlend = view->GetBlendMode();
    view->SetMaterialSpecular(0.0f);
    view->SetBlendMode(2);
    for (size_t i = 0; i < count; ++i)
        DrawTexturedTriangle(first[i]->corners, first[i]->normal, first[i]->color, nullptr, nullptr, nullptr, 0);
    view->SetMaterialSpecular(0.5f);
    view->SetBlendMode(3);
    for (size_t i = 0; i < count; ++i)
    {
        const float black[4] = {0.0f, 0.0f, 0.0f, first[i]->color[3]};
        DrawTexturedTriangle(first[i]->corners, first[i]->normal, black, nullptr, nullptr, nullptr, 0);
    }
    view->SetBlendMode(savedBlend);
}

void DrawList(OpenGLView* view, const QueuedTriangle* t)
{
    if (!view)
    {
        for (; t; t = t->next)
            DrawQueuedTriangle(view, *t);
        return;
    }
    TriangleLayers layers;
    std::vector<std::pair<uint32_t, const QueuedTriangle*>> placed;
    for (; t; t = t->next)
        placed.emplace_back(layers.Place(*t), t);
    std::stable_sort(placed.begin(), placed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<const QueuedTriangle*> layer;
    for (size_t i = 0; i < placed.size();)
    {
        layer.clear();
        size_t j = i;
        for (; j < placed.size() && placed[j].first == placed[i].first; ++j)
            layer.push_back(placed[j].second);
        DrawLayer(view, layer.data(), layer.size());
        i = j;
    }
}
}  // namespace

bool TranslucentQueue::AddTriangle(const Vec3D corners[3], const Vec3D& normal, const float rgba[4], unsigned flags,
                                   double scale, FaceImage* image, const FaceTexMapping* mapping,
                                   const Vec3D* texPoints)
{
    if (image && mapping && !texPoints)
        texPoints = corners;
    Vec3D scaled[3];
    for (int i = 0; i < 3; ++i)
        Vec3Scale(scaled[i], corners[i], scale);

    OpenGLView* view = OpenGLView::GetCurrentGLView();
    Queue& q = TheQueue();
    QueuedTriangle* t = nullptr;
    if (!DrawsTriangleAtOnce(rgba, flags, image, view && view->IsPicking()))
        t = q.pool.Alloc(1);
    if (!t)
    {
        DrawTexturedTriangle(scaled, normal, rgba, image, mapping, texPoints, 0);
        return true;
    }
    for (int i = 0; i < 3; ++i)
        t->corners[i] = scaled[i];
    Vec3Add(t->centroid, scaled[0], scaled[1]);
    Vec3AddTo(t->centroid, scaled[2]);
    Vec3Scale(t->centroid, t->centroid, 1.0 / 3.0);
    t->normal = normal;
    for (int i = 0; i < 4; ++i)
        t->color[i] = rgba[i];
    t->image = image;
    t->hasTexPoints = texPoints != nullptr;
    if (texPoints)
        for (int i = 0; i < 3; ++i)
            t->texPoints[i] = texPoints[i];
    t->hasMapping = mapping != nullptr;
    if (mapping)
        t->mapping = *mapping;
    t->next = nullptr;

    if (view && view->GetExplodeScale() < 1.0)
        flags &= ~(kTriangleQueueBefore | kTriangleQueueAfter);
    if (flags & kTriangleQueueBefore)
    {
        t->next = q.before;
        q.before = t;
    }
    else if (flags & kTriangleQueueAfter)
    {
        t->next = q.after;
        q.after = t;
    }
    else
    {
        if (q.sortedTail)
            q.sortedTail->next = t;
        else
            q.sorted = t;
        q.sortedTail = t;
        ++q.sortedCount;
    }
    ++q.allCount;
    return false;
}

void FlushTranslucentQueue()
{
    Queue& q = TheQueue();
    if (!q.before && !q.sorted && !q.after)
        return;
    OpenGLView* view = OpenGLView::GetCurrentGLView();
    if (view)
        view->SetBlendMode(2);
    DrawList(view, q.before);
    if (q.sorted)
    {
        // Farther from the eye: smaller key, drawn first.
        const Vec3D eye = view ? view->GetCurrentEyePosition() : Vec3D{0, 0, 1e6};
        for (QueuedTriangle* t = q.sorted; t; t = t->next)
        {
            Vec3D d;
            Vec3Sub(d, t->centroid, eye);
            t->key = float(-Vec3LengthSq(d));
        }
        RadixSort sorter;
        QueuedTriangle* last = nullptr;
        QueuedTriangle* first = sorter.SortList(q.sorted, uint32_t(q.sortedCount), 0, &QueuedTriangle::key,
                                                [](QueuedTriangle* t) { return t->key; }, &QueuedTriangle::next,
                                                static_cast<QueuedTriangle* QueuedTriangle::*>(nullptr), &last);
        DrawList(view, first ? first : q.sorted);
    }
    DrawList(view, q.after);
    if (view)
        view->SetBlendMode(0);
    ResetTranslucentQueue();
}

void ResetTranslucentQueue()
{
    Queue& q = TheQueue();
    q.before = q.sorted = q.sortedTail = q.after = nullptr;
    q.sortedCount = q.allCount = 0;
    q.pool.Reset();
}

void ReleaseTranslucentQueue()
{
    ResetTranslucentQueue();
    TheQueue().pool.Free();
    TheQueue().pool.SetChunkSize(kQueueChunk);
}

int CountQueuedTriangles()
{
    return TheQueue().sortedCount;
}

int CountAllQueuedTriangles()
{
    return TheQueue().allCount;
}

size_t TranslucentQueueRoom()
{
    const ChunkPool<QueuedTriangle>& pool = TheQueue().pool;
    size_t room = 0;
    for (int i = 0; i < pool.NumChunks(); ++i)
        room += pool.ChunkCapacity(i);
    return room;
}

void SetOutputTriangleQuality()
{
    TheQueue().maxDepth = 6;
    TheQueue().tolerance = 0.01f;
}

void SetScreenTriangleQuality()
{
    TheQueue().maxDepth = 4;
    TheQueue().tolerance = 0.05f;
}

int GetTriangleSubdivisionMaxDepth()
{
    return TheQueue().maxDepth;
}

float GetTriangleSubdivisionTolerance()
{
    return TheQueue().tolerance;
}
