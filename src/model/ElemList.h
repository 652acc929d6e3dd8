#pragma once

#include "kernel/Vec3D.h"
#include "kernel/WorkThreads.h"
#include "model/ElementPool.h"

#include <cstdint>
#include <functional>
#include <vector>

class FaceImage;
class FaceVert;
class Poly;

// The faces or the vertices of a Poly, as an intrusive list: each element holds its list, its next
// and previous element and its index, which always equals its position. The list owns its elements
// and keeps the counts that the element code maintains.
class ElemList
{
public:
    // Flags (mFlags).
    static constexpr uint32_t kEmptying = 0x1;

    virtual ~ElemList();
    ElemList(const ElemList&) = delete;
    ElemList& operator=(const ElemList&) = delete;

    virtual bool IsFaceList() const = 0;

    // Links the element at the tail with the next index.
    void Append(FaceVert* element);
    // As Append for each element in turn; a big run's links are written on a few threads.
    void AppendAll(std::vector<FaceVert*>&& elements);
    // Unlinks the element, renumbers the later ones and deletes it.
    void Remove(FaceVert* element);
    // Deletes every element, last first, then resets the counts and releases the pool.
    void DeleteAll();
    // Opens the list's pool with room for bytes of elements and their arrays at once: a builder
    // that knows how many elements it makes places them there (TakePooled and placement new), and
    // the elements' arrays follow them. Only for an empty list or one whose pool is open.
    void ReservePool(size_t bytes) { mPool.Reserve(bytes); }
    // Storage from the open pool; null when it is not open.
    void* TakePooled(size_t bytes, size_t align, bool zeroed) { return mPool.Take(bytes, align, zeroed); }
    std::pair<char*, size_t> OpenPoolStretch() const { return mPool.OpenStretch(); }
    // For an ElementPool::ThreadStretch that cuts elements of this list on other threads.
    const ElementPool& Pool() const { return mPool; }
    // This emptied list takes every element of the other one, with their pool, for the owner.
    void TakeAll(ElemList& from, Poly& owner);
    // Also what code that relinks the elements itself calls when done.
    void Renumber();
    // Null outside the list.
    FaceVert* GetNth(int i) const;
    // The elements in list order, by index. Valid until the list changes.
    const std::vector<FaceVert*>& Elements() const;
    // Calls fn(element) for every element in list order; fn must leave the list as it is. Faster
    // than following the links on a big model: the elements are fetched ahead, where a walk along
    // the links waits for each one in turn.
    template <class Fn>
    void ForEach(Fn fn) const
    {
        constexpr size_t kAhead = 8;
        const std::vector<FaceVert*>& all = Elements();
        const size_t n = all.size();
        for (size_t i = 0; i < n; ++i)
        {
            if (i + kAhead < n)
                __builtin_prefetch(all[i + kAhead]);
            fn(all[i]);
        }
    }
    // As ForEach, but on a big list the elements are shared out in runs over a few threads. For a
    // fn that writes only to its own element and reads nothing another call writes: the result is
    // the same whatever the threads. A small list stays on the calling thread.
    template <class Fn>
    void ParallelForEach(Fn fn) const
    {
        const std::vector<FaceVert*>& all = Elements();
        RunInParts(all.size(), [&](size_t begin, size_t end) {
            constexpr size_t kAhead = 8;
            for (size_t i = begin; i < end; ++i)
            {
                if (i + kAhead < end)
                    __builtin_prefetch(all[i + kAhead]);
                fn(all[i]);
            }
        });
    }
    // Calls part(begin, end) on equal runs that cover [0, count) once, on a few threads when count is
    // big enough to pay for them; returns when every run is done.
    static void RunInParts(size_t count, const std::function<void(size_t, size_t)>& part)
    {
        RunInEqualRuns(count, kElementsPerThread, part);
    }
    // As above, with at least perThread of count to each thread: for runs whose items cost more, or
    // less, than an element's.
    static void RunInParts(size_t count, size_t perThread, const std::function<void(size_t, size_t)>& part)
    {
        RunInEqualRuns(count, perThread, part);
    }
    // Below this many elements a run takes about as long as starting a thread.
    static constexpr size_t kElementsPerThread = size_t(1) << 13;
    // How many threads RunInParts runs count on.
    static size_t PartsFor(size_t count, size_t perThread = kElementsPerThread)
    {
        return WorkThreadsFor(count, perThread);
    }
    // The vertex list when this is the Poly's face list; else null.
    ElemList* GetOtherList(Poly* poly) const;
    // The first element whose point equals the given one within 1e-7 per coordinate.
    FaceVert* FindAtPoint(const Vec3D& point) const;
    // The number of the edge on the element's side, numbering each edge once from its lower-index
    // end in list order; -1 when not found.
    int GetEdgeIndex(const FaceVert* element, int side) const;
    bool HasTexts() const { return mNumTexts > 0; }
    // Every element has the first one's colour exactly; true for an empty list.
    static bool AllSameColor(const ElemList* list);
    // Some element carries a face image other than the given one.
    bool HasOtherImage(const FaceImage* image) const;
    // Every element computes its winding density.
    void CalcDensities();

    // Drawing into the view that draws, with lighting off.
    void DrawNumbers(double s, double explosion) const;
    // While a WaitingFaceTexts lives, the text of a face whose picture has see-through parts waits
    // for it: the picture waits among the translucent triangles, and a text drawn first would have
    // its edges blended with what lay there before the picture.
    void DrawTextsOnFaces(double s, double explosion);
    // The labels of the elements at their points, as the vertices of the model shown; in an exploded
    // view once per element around each.
    void DrawTextLabels(Poly* poly, double s, double explosion);

    FaceVert* mFirst = nullptr;
    FaceVert* mLast = nullptr;
    uint32_t mFlags = 0;
    int32_t mCount = 0;
    int32_t mNumTexts = 0;        // elements that carry a text
    int32_t mNumTranslucent = 0;  // elements whose opacity is below 1
    double mMaxChordDistance = -1.0;  // -1: not computed

protected:
    ElemList() = default;

private:
    void ResetCounts();

    ElementPool mPool;
    // The elements by index, built by the first GetNth after a change: a pick names each element it
    // hits by index, and a walk per hit would make picks grow with the square of the faces.
    mutable std::vector<FaceVert*> mByIndex;
};

// Holds back the texts of faces whose pictures have see-through parts, from DrawTextsOnFaces until
// Draw, which the scene calls once the translucent triangles are drawn; what is left undrawn goes
// with it. Scopes nest: the innermost holds.
class WaitingFaceTexts
{
public:
    WaitingFaceTexts();
    ~WaitingFaceTexts();
    WaitingFaceTexts(const WaitingFaceTexts&) = delete;
    WaitingFaceTexts& operator=(const WaitingFaceTexts&) = delete;
    void Draw();

    struct Text
    {
        FaceVert* face;
        double s, explosion;
    };
    std::vector<Text> mTexts;

private:
    WaitingFaceTexts* mOuter;
};

class FaceList final : public ElemList
{
public:
    bool IsFaceList() const override { return true; }
};

class VertList final : public ElemList
{
public:
    bool IsFaceList() const override { return false; }
};
