#include "model/ConvexHull.h"

#include "kernel/FaceImage.h"
#include "kernel/LargeBlockAhead.h"
#include "kernel/Messages.h"
#include "kernel/Palette.h"
#include "kernel/Progress.h"
#include "kernel/Tolerance.h"
#include "kernel/WaitCursor.h"
#include "kernel/WorkThreads.h"
#include "model/HullBuilder.h"
#include "model/SimplePoly.h"
#include "model/VertexFans.h"

#include <atomic>
#include <vector>

int AddDistinctColor(GrowableArray<ColorRGB>& list, const ColorRGB& color)
{
    for (uint32_t i = 0; i < list.count; ++i)
    {
        if (ColorSame(list[i], color))
            return int(i);
    }
    if (list.count >= list.capacity)
    {
        InternalError("Too many colors!");
        return -1;
    }
    list[list.count] = color;
    return int(list.count++);
}

namespace
{
// The first source face around the coincident ring of `start` whose corners are all marked Done
// and which has n of them; null when there is none.
SimpleFace* FindMarkedFace(SimpleVert& start, int n)
{
    SimpleVert* v = &start;
    do
    {
        for (int k = 0; k < v->mNum; ++k)
        {
            SimpleFace* u = v->GetFace(k);
            if (!u || u->mNum != n)
                continue;
            bool all = true;
            for (int j = 0; j < u->mNum && all; ++j)
                all = u->GetVert(j) && (u->GetVert(j)->mFlags & SimpleElem::kDone);
            if (all)
                return u;
        }
        v = v->mNextCoincident;
    } while (v && v != &start);
    return nullptr;
}

// sourceOf: per hull vertex, its source vertex (empty: the same index).
void MatchSourceFaces(SimplePoly& hull, SimplePoly& source, int mode, const std::vector<int>& sourceOf)
{
    auto sourceVert = [&](const SimpleVert* v) -> SimpleVert& {
        const int i = v->GetIndex();
        return source.mVerts[sourceOf.empty() ? i : sourceOf[size_t(i)]];
    };
    const bool colorMode = (mode & kHullColorMode) != 0;
    const bool markingMode = (mode & kHullMarkingMode) != 0;
    GrowableArray<ColorRGB> colors;
    if (colorMode)
        colors.Reserve(uint32_t(2 * hull.mNumFaces));
    source.CreateVertexFaceLists(false);

    int matched = 0;
    for (int f = 0; f < hull.mNumFaces; ++f)
    {
        SimpleFace& h = hull.mFaces[f];
        if ((h.mFlags & SimpleElem::kTemp) || h.mNum < 1)
            continue;
        for (int k = 0; k < h.mNum; ++k)
            sourceVert(h.GetVert(k)).MarkCoincident(SimpleElem::kDone);
        SimpleFace* u = FindMarkedFace(sourceVert(h.GetVert(0)), h.mNum);
        if (u)
        {
            if (colorMode)
            {
                h.mColor = u->mColor;
                h.mBackColor = u->mBackColor;
                ColorRGB c;
                ColorFromRGB(c, u->mColor);
                AddDistinctColor(colors, c);
                if (u->mBackColor != u->mColor)
                {
                    ColorFromRGB(c, u->mBackColor);
                    AddDistinctColor(colors, c);
                }
                h.mFlags |= SimpleElem::kDone;
            }
            if (markingMode)
                u->mFlags |= SimpleElem::kHullMark;
            ++matched;
        }
        for (int k = 0; k < h.mNum; ++k)
            sourceVert(h.GetVert(k)).UnmarkCoincident(SimpleElem::kDone);
        // A hull face with nothing behind it: the source is not convex, whatever else matched.
        if (!u && markingMode && !colorMode)
            matched = -999999;
    }
    if (matched <= 0)
        return;

    if (colorMode)
    {
        ColorRGB fresh, grey{0.2509804f, 0.2509804f, 0.2509804f}, tint;
        ColorFromRGB(tint, NextUnusedPaletteColorRef(colors, true));
        ColorLerpClamped(fresh, grey, tint, 0.3f);
        const uint32_t packed = ColorToRGB(fresh);
        for (int f = 0; f < hull.mNumFaces; ++f)
        {
            SimpleFace& h = hull.mFaces[f];
            if (!(h.mFlags & SimpleElem::kDone))
                h.mColor = h.mBackColor = packed;
        }
        hull.ClearFaceFlags(SimpleElem::kDone);
        hull.mFlags |= SimplePoly::kKeepBaseColors;
    }
    if (markingMode)
    {
        source.mFlags |= SimplePoly::kConvex;
        for (int f = 0; f < source.mNumFaces; ++f)
        {
            if (!(source.mFaces[f].mFlags & (SimpleElem::kHullMark | SimpleElem::kTemp)))
                source.mFlags &= ~SimplePoly::kConvex;
        }
        if (source.mFlags & SimplePoly::kConvex)
        {
            for (int i = 0; i < source.mNumVerts; ++i)
                source.mVerts[i].mFlags |= SimpleElem::kHullMark;
        }
    }
}
}  // namespace

std::unique_ptr<SimplePoly> CreateConvexHull(SimplePoly* source, int mode)
{
    if (!source || source->mNumVerts <= 3)
        return nullptr;
    const int numVerts = source->mNumVerts;
    // The flags that keep a vertex out of the hull, as its copy will carry them.
    constexpr uint32_t kUnusable = SimplePoly::kHullUnusable & SimpleElem::kCopiedFlags;
    // The engine runs before the model's records are written. Their storage is made present while
    // the engine merges its triangles: where the host backs memory lazily, that first touch cost a
    // hull of a million points as much as a third of the engine's time, now spent beside it on
    // other cores, at the price of the engine's working arrays and the records being held at once.
    ScopedWaitCursor wait;
    // The engine reads the positions in the records themselves: a copy of a million of them cost a
    // third as much as the engine.
    const SimpleVert& first = source->mVerts[0];
    const HullPoints points{&first.mPos, sizeof(SimpleVert), size_t(numVerts), &first.mFlags, kUnusable};
    // With its corners alone, what follows costs as much as the hull has corners, whatever the
    // number of points.
    const bool keepNumbering = (mode & kHullMarkingMode) || !(mode & kHullCornersOnly);
    LargeBlockAhead vertBlock, faceBlock;
    const auto prepare = [&](size_t maxFaces, size_t maxCorners) {
        vertBlock.Start(sizeof(SimpleVert) * (keepNumbering ? size_t(numVerts) : maxCorners));
        faceBlock.Start(sizeof(SimpleFace) * maxFaces);
    };
    HullBuilder engine;
    if (!engine.Build(points, kTol, prepare))
        return nullptr;
    std::vector<int> sourceOf;  // per hull vertex: its source vertex (empty: the same index)
    if (!keepNumbering)
        engine.NumberCornersInOrder(sourceOf);
    const int numHullVerts = keepNumbering ? numVerts : int(sourceOf.size());

    const int numFaces = engine.NumFaces();
    void* vertStorage = vertBlock.Take(sizeof(SimpleVert) * size_t(numHullVerts));
    void* faceStorage = faceBlock.Take(sizeof(SimpleFace) * size_t(numFaces));
    auto hull = std::make_unique<SimplePoly>(numHullVerts, numFaces, vertStorage, faceStorage);
    if (hull->mNumVerts != numHullVerts || hull->mNumFaces != numFaces)
        return nullptr;
    hull->mScale = source->mScale;
    hull->mFlags |= SimplePoly::kKeepRealSize | (source->mFlags & SimplePoly::kFrom4D);
    ClearFaceImageClones();
    // The vertices are written in runs on work threads; images and texts, which share state
    // between records, are copied afterwards on this thread.
    const auto fromOf = [&](int i) -> const SimpleVert& {
        return source->mVerts[keepNumbering ? i : sourceOf[size_t(i)]];
    };
    std::atomic<bool> anyHeaderShared{false};
    RunInEqualRuns(size_t(numHullVerts), kRecordsPerThread, [&](size_t begin, size_t end) {
        bool shared = false;
        for (int i = int(begin); i < int(end); ++i)
        {
            const SimpleVert& from = fromOf(i);
            SimpleVert& v = hull->mVerts[i];
            v.mUserData[0] = from.mUserData[0];
            v.mUserData[1] = from.mUserData[1];
            v.mSizeFactor = from.mSizeFactor;
            v.mFlags |= from.mFlags & SimpleElem::kCopiedFlags;
            if (v.mFlags & SimplePoly::kHullUnusable)
                v.mFlags |= SimpleElem::kTemp;
            v.mFlags &= ~SimpleElem::kDone;
            v.mColor = from.mColor;
            v.mBackColor = from.mBackColor;
            v.mOpacity = from.mOpacity;
            v.mPos = from.mPos;
            shared = shared || from.mImage.Get() || !from.mText.empty();
        }
        if (shared)
            anyHeaderShared = true;
    });
    if (anyHeaderShared)
    {
        for (int i = 0; i < numHullVerts; ++i)
        {
            const SimpleVert& from = fromOf(i);
            SimpleVert& v = hull->mVerts[i];
            v.CloneImageFrom(from, 0);
            v.mText = from.mText;
        }
    }
    // Each step below takes up to a second on a hull of 10^5 corners: the progress window gets a
    // turn between them, and its Cancel gives no hull.
    const auto goOn = [] { return !InProgress() || ShowProgress(kProgressKeepAlive); };
    hull->EnterAllInTree();
    if (!goOn() || !hull->TakeConvexHull(engine, {}, 0) || !goOn())
        return nullptr;
    // A source without faces, a cloud of points, has nothing to match.
    if ((mode & (kHullColorMode | kHullMarkingMode)) && source->mNumFaces > 0)
        MatchSourceFaces(*hull, *source, mode, sourceOf);

    hull->mFlags |= SimplePoly::kConvex | SimplePoly::kRadiallyConvex | SimplePoly::kNonSelfIntersecting;
    hull->NameAsNewModel("Convex hull", nullptr, true);
    return hull;
}

std::unique_ptr<SimplePoly> CreateConvexHullOfModel(SimplePoly& model)
{
    if (model.mNumFaces > 0)
        MergeCoincidentVerts(model);
    std::unique_ptr<SimplePoly> hull = CreateConvexHull(&model, kHullColorMode | kHullCornersOnly);
    if (hull)
        hull->mFlags |= SimplePoly::kKeepOrientation;
    return hull;
}
