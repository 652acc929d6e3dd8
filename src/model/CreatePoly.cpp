#include "model/CreatePoly.h"

#include "kernel/ColorRGB.h"
#include "kernel/FaceImage.h"
#include "kernel/HugePages.h"
#include "kernel/LargeBlockAllocator.h"
#include "kernel/Messages.h"
#include "kernel/ProgramClock.h"
#include "kernel/Progress.h"
#include "kernel/Shell.h"
#include "kernel/Tolerance.h"
#include "kernel/TransitionSettings.h"
#include "kernel/UnitSettings.h"
#include "kernel/WorkThreads.h"
#include "model/EdgeOrbitTable.h"
#include "model/ElemList.h"
#include "model/Face.h"
#include "model/ModelBuildSuspension.h"
#include "model/Poly.h"
#include "model/Polytope4DCalls.h"
#include "model/SimpEdgeType.h"
#include "model/SimplePoly.h"
#include "model/SymGroup.h"
#include "model/Vert.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

namespace
{
const char* const kNotValid = "The polyhedron you want to create\ndoes not appear to be valid.";

// A face plane this near the centre has its pole at infinity.
constexpr double kHemiTol = 1e-5;

// Puts the model-building flag back on every way out.
class BuildFlagRestorer
{
public:
    BuildFlagRestorer() : mSaved(IsModelBuildSuspended()) {}
    ~BuildFlagRestorer() { Restore(); }
    void Restore() { SetModelBuildSuspended(mSaved); }
    BuildFlagRestorer(const BuildFlagRestorer&) = delete;
    BuildFlagRestorer& operator=(const BuildFlagRestorer&) = delete;

private:
    bool mSaved;
};

bool Step(const char* caption)
{
    return ShowProgress(0.5, "%s", caption);
}

uint32_t ElementFlags(uint32_t simpleFlags)
{
    uint32_t flags = 0;
    if (simpleFlags & SimpleElem::kHidden)
        flags |= FaceVert::kHidden;
    if (simpleFlags & SimpleElem::kHullMark)
        flags |= FaceVert::kConvexHull;
    return flags;
}

void CopyHeader(const SimpleElem& record, FaceVert& element)
{
    element.mIdFlags = record.mId;
    element.mFlags |= ElementFlags(record.mFlags);
    ColorFromRGB(element.mColor, record.mColor);
    ColorFromRGB(element.mBackColor, record.mBackColor);
    element.SetOpacity(record.mOpacity);
    PolyElement::SetText(&element, record.mText.c_str());
}

// The record's image, cloned onto the element; the clone is placed by the element that stands for
// the record that placed the original.
template <class Record, class Element>
void CloneImage(const Record& record, Element* element, const Record* records, int numRecords,
                const std::vector<Element*>& map)
{
    FaceImage* image = record.mImage.Get();
    if (!image)
        return;
    FaceImage* clone = FaceImage::CloneFor(image, nullptr, &element->mImage);
    if (!clone || clone->mOwner != image->mOwner)
        return;  // an earlier element already placed this clone
    for (int i = 0; i < numRecords; ++i)
    {
        if (&records[i] == image->mOwner)
        {
            if (map[size_t(i)])
                clone->mOwner = map[size_t(i)];
            return;
        }
    }
}

// Elements made in a pool start on a cache line of their own, so that a pass that reads a few of
// their members meets as few lines as it can.
constexpr size_t kObjectAlign = 64;

// Records a thread takes at least when a pass over them runs on several.
constexpr size_t kRecordsPerRun = size_t(1) << 13;

// What the corners of the faces ask of a vertex made, kept beside the record's index: the vertex
// element itself lies elsewhere in memory.
struct MadeVert
{
    Vert* vert = nullptr;
    FaceVert** slots = nullptr;  // the vertex's faces
    int32_t number = -1;         // its index among the vertices made
};

// The pages of the pools' open blocks touched on another thread while the symmetry is sought:
// first touches of fresh memory cost the making of the elements a third of its time. The
// elements are made only after Join, so the two threads never share a byte.
class PageToucher
{
public:
    PageToucher() = default;
    ~PageToucher() { Join(); }
    PageToucher(const PageToucher&) = delete;
    PageToucher& operator=(const PageToucher&) = delete;

    // Blocks of the sizes given are made, touched and freed, for a LargeBlockReuse standing until
    // after Join to hand out again; then the stretches are touched. The blocks first: the edge
    // types take theirs while the symmetry is sought, the elements their pools only after it, and a
    // block asked for before it was freed here came fresh, its pages made twice.
    void Start(std::vector<std::pair<char*, size_t>> stretches, std::vector<size_t> blocks)
    {
        constexpr size_t kWorthAThread = size_t(16) << 20;
        size_t total = 0;
        for (const auto& stretch : stretches)
            total += stretch.second;
        if (total < kWorthAThread)
            return;
        try
        {
            mThread = std::thread([stretches = std::move(stretches), blocks = std::move(blocks)] {
                // All held until all are touched: one freed at once would be handed out again for the
                // next, and the later blocks would come to their users untouched.
                std::vector<void*> held;
                held.reserve(blocks.size());
                for (const size_t size : blocks)
                {
                    if (void* block = AllocateLarge(size))
                    {
                        Touch(static_cast<char*>(block), size);
                        held.push_back(block);
                    }
                }
                for (void* block : held)
                    FreeLarge(block);
                for (const auto& [begin, size] : stretches)
                    Touch(begin, size);
            });
        }
        catch (...)
        {
            // No thread to spare: the pages are touched as the elements are made.
        }
    }
    void Join()
    {
        if (mThread.joinable())
            mThread.join();
    }

private:
    static void Touch(char* begin, size_t size)
    {
        // Huge pages where the system grants them: a first touch of each small page costs a trap,
        // on a virtual machine several microseconds. The pages are still written here, not only
        // mapped: on such a host a mapped page's first write costs again, and that would fall to
        // the making of the elements.
        constexpr size_t kPage = 4096;
        AdviseHugePages(begin, size);
        for (size_t offset = 0; offset < size; offset += kPage)
            reinterpret_cast<volatile char*>(begin)[offset] = 0;
    }

    std::thread mThread;
};

// What making an element of the given sides cuts from its list's pool, from one element's start to
// the next: the element, then its arrays on pointer alignment, as the Vert and Face constructors
// take them.
template <class T>
constexpr size_t PoolStep(int sides)
{
    const auto up = [](size_t x, size_t align) { return (x + align - 1) & ~(align - 1); };
    const size_t n = size_t(sides > 0 ? sides : 1);
    size_t bytes = up(sizeof(T), alignof(void*)) + 2 * n * sizeof(void*);
    if constexpr (std::is_same_v<T, Vert>)
        bytes = up(bytes, alignof(void*)) + n;
    return up(bytes, kObjectAlign);
}
// A big model's records are most of the fresh memory its making touches: a line more for each
// triangle or each vertex of a geodesic sphere is megabytes more.
static_assert(PoolStep<Face>(3) <= 6 * kObjectAlign && PoolStep<Vert>(6) <= 8 * kObjectAlign);

// Records by their place in the model's arrays, and which faces it leaves out. Every corner asks
// about each face around it: reading those face records, scattered over memory on a big model,
// cost more than making the elements, where a table of their flags stays in cache.
class RecordIndex
{
public:
    explicit RecordIndex(const SimplePoly& s) : RecordIndex(s, CountOnly{})
    {
        mFaceTemp.resize(size_t(mNumFaces));
        RunInEqualRuns(size_t(mNumFaces), kRecordsPerRun, [&](size_t begin, size_t end) {
            for (size_t i = begin; i < end; ++i)
                mFaceTemp[i] = (mFaces[i].mFlags & SimpleElem::kTemp) != 0;
        });
    }

    // Without the table of the faces left out, for CountTotals alone (IsLiveFace needs it): the
    // count reads the face records anyway, and a pass to fill the table read them all once more.
    struct CountOnly
    {
    };
    RecordIndex(const SimplePoly& s, CountOnly)
        : mVerts(s.mVerts.get()), mFaces(s.mFaces.get()), mNumVerts(mVerts ? std::max(s.mNumVerts, 0) : 0),
          mNumFaces(mFaces ? std::max(s.mNumFaces, 0) : 0)
    {
    }

    // Room for the live elements and their arrays in their lists' pools, and the corners of the
    // live faces, in one pass over the faces' scattered records. The room is what the elements cut
    // from the pool, and the first one's alignment in its block: every page of it is made present
    // ahead, and a bound with room to spare made 15 MB present for nothing on a model of 200,000
    // faces. The vertices' room is an upper bound, as a vertex counts faces that may be left out.
    // A vertex has a face per corner that names it: its own list is not made before the symmetry
    // search, and a pool sized by that list overflows into a block of fresh pages. Runs of records
    // are counted on a few threads and their sums added up: whole numbers, the same in any order.
    struct Totals
    {
        size_t vertBytes = 0;
        size_t faceBytes = 0;
        size_t corners = 0;
    };
    Totals CountTotals() const
    {
        Totals totals;
        std::mutex adding;
        std::vector<int32_t> corners(size_t(mNumVerts), 0);
        RunInEqualRuns(size_t(mNumFaces), kRecordsPerRun, [&](size_t begin, size_t end) {
            Totals run;
            for (size_t i = begin; i < end; ++i)
            {
                const SimpleFace& f = mFaces[i];
                if (f.mFlags & SimpleElem::kTemp)
                    continue;
                run.faceBytes += PoolStep<Face>(f.mNum);
                run.corners += size_t(std::max(f.mNum, 0));
                for (int k = 0; k < f.mNum; ++k)
                {
                    const int vi = VertIndex(f.GetVert(k));
                    if (vi >= 0)
                        std::atomic_ref<int32_t>(corners[size_t(vi)]).fetch_add(1, std::memory_order_relaxed);
                }
            }
            const std::lock_guard<std::mutex> lock(adding);
            totals.faceBytes += run.faceBytes;
            totals.corners += run.corners;
        });
        RunInEqualRuns(size_t(mNumVerts), kRecordsPerRun, [&](size_t begin, size_t end) {
            size_t bytes = 0;
            for (size_t i = begin; i < end; ++i)
            {
                const SimpleVert& v = mVerts[i];
                if (!(v.mFlags & SimpleElem::kTemp))
                    bytes += PoolStep<Vert>(std::max(int(v.mNum), int(corners[i])));
            }
            const std::lock_guard<std::mutex> lock(adding);
            totals.vertBytes += bytes;
        });
        totals.vertBytes += kObjectAlign;
        totals.faceBytes += kObjectAlign;
        return totals;
    }

    // -1 outside the model's vertices.
    int VertIndex(const SimpleElem* vert) const { return Place(vert, mVerts, sizeof(SimpleVert), mNumVerts); }

    bool IsLiveFace(const SimpleElem* entry) const
    {
        if (!entry)
            return false;
        const int i = Place(entry, mFaces, sizeof(SimpleFace), mNumFaces);
        return i >= 0 ? !mFaceTemp[size_t(i)] : !(entry->mFlags & SimpleElem::kTemp);
    }

    int CountLiveFaces(const SimpleVert& vert) const
    {
        int n = 0;
        for (int j = 0; j < vert.mNum; ++j)
            n += IsLiveFace(vert.mList[j]) ? 1 : 0;
        return n;
    }

    // -1 outside the model's faces.
    int FaceIndex(const SimpleElem* face) const { return Place(face, mFaces, sizeof(SimpleFace), mNumFaces); }

private:
    // Compared as addresses: a record elsewhere is no element of the array.
    static int Place(const void* record, const void* first, size_t size, int count)
    {
        const uintptr_t offset = uintptr_t(record) - uintptr_t(first);
        if (!first || offset >= size * size_t(count) || offset % size != 0)
            return -1;
        return int(offset / size);
    }

    const SimpleVert* mVerts;
    const SimpleFace* mFaces;
    int mNumVerts;
    int mNumFaces;
    std::vector<uint8_t> mFaceTemp;
};

// The face slots of the vertices made, filed by face: slot k of a vertex goes to the k-th live face
// of its list. A face's corners find their slots in one stretch, read in order, where asking the
// list of each corner, scattered over memory on a big model, cost more than making the faces. An
// entry keeps only indices: a table as big as the model's corners costs more in fresh pages than
// what it saves in reads. The table is filed from runs of vertices on a few threads: the entries of
// two vertices in one face's stretch may then come in either order, but those of one vertex keep
// the order of its list, and a face takes a vertex's entries in that order only.
class CornerSlots
{
public:
    struct Slot
    {
        int32_t vert;  // the vertex record's index, -1 once taken
        int32_t id;    // the vertex record's id
        int32_t place;  // the slot in the vertex's list of faces
    };

    CornerSlots(const SimplePoly& s, const RecordIndex& records, const std::vector<MadeVert>& made)
        : mStart(PresentVector<uint32_t, LargeBlockAllocator<uint32_t>>(size_t(std::max(s.mNumFaces, 0)) + 1, 0)),
          mMade(made)
    {
        const size_t numVerts = size_t(std::max(s.mNumVerts, 0));
        RunInEqualRuns(numVerts, kRecordsPerRun, [&](size_t begin, size_t end) {
            ForEachSlot(s, records, made, begin, end, [&](int face, int, int) {
                std::atomic_ref<uint32_t>(mStart[size_t(face) + 1]).fetch_add(1, std::memory_order_relaxed);
            });
        });
        for (size_t i = 1; i < mStart.size(); ++i)
            mStart[i] += mStart[i - 1];
        ReservePresent(mSlots, mStart.back());
        mSlots.resize(mStart.back());
        LargeVector<uint32_t> fill(mStart.begin(), mStart.end() - 1);
        RunInEqualRuns(numVerts, kRecordsPerRun, [&](size_t begin, size_t end) {
            ForEachSlot(s, records, made, begin, end, [&](int face, int vert, int slot) {
                std::atomic_ref<uint32_t> next(fill[size_t(face)]);
                mSlots[next.fetch_add(1, std::memory_order_relaxed)] = {vert, s.mVerts[vert].mId, slot};
            });
        });
    }

    // The first slot not yet taken that the vertex keeps for the face, taken now; null when none.
    const Slot* Take(int face, int vert)
    {
        for (uint32_t k = mStart[size_t(face)]; k < mStart[size_t(face) + 1]; ++k)
        {
            Slot& slot = mSlots[k];
            if (slot.vert == vert)
            {
                slot.vert = -1;
                return &slot;
            }
        }
        return nullptr;
    }

    // The face's slots fetched a few faces ahead, to be written.
    void FetchAhead(int face) const
    {
        if (size_t(face) + 1 >= mStart.size())
            return;
        for (uint32_t k = mStart[size_t(face)]; k < mStart[size_t(face) + 1]; ++k)
        {
            const Slot& slot = mSlots[k];
            if (slot.vert >= 0)
                __builtin_prefetch(mMade[size_t(slot.vert)].slots + slot.place, 1);
        }
    }

private:
    // visit(face, vert, slot) for every live face of every vertex made in [begin, end) that is a face
    // of the model, the vertices in order and each one's faces in the order of its list.
    template <class Visit>
    static void ForEachSlot(const SimplePoly& s, const RecordIndex& records, const std::vector<MadeVert>& made,
                            size_t begin, size_t end, Visit visit)
    {
        for (int i = int(begin); i < int(end); ++i)
        {
            if (!made[size_t(i)].vert)
                continue;
            const SimpleVert& v = s.mVerts[i];
            int live = 0;
            for (int j = 0; j < v.mNum; ++j)
            {
                const SimpleElem* entry = v.mList[j];
                if (!records.IsLiveFace(entry))
                    continue;
                const int face = records.FaceIndex(entry);
                if (face >= 0)
                    visit(face, i, live);
                ++live;
            }
        }
    }

    LargeVector<uint32_t> mStart;  // by face, and one past the last
    UninitLargeVector<Slot> mSlots;
    const std::vector<MadeVert>& mMade;
};

// An element made in its list's pool when that is open.
template <class T, class... Args>
T* MakeElement(ElemList& list, Args&&... args)
{
    if (void* place = list.TakePooled(sizeof(T), kObjectAlign, false))
        return new (place) T(std::forward<Args>(args)...);
    return new T(std::forward<Args>(args)...);
}

// Makes the elements of records [0, count) and appends them to the list in record order.
// sides(i): the sides of record i's element, -1 for none; make(i, number, sides, run) makes it
// unlinked, number being its place among the elements made; beforeMaking, when given, is called
// once the sides are counted and before any element is made. A big model's records are made in
// runs on a few threads, each run in its own part of one stretch of the pool, where making them in
// turn would have put them: the elements lie as they would have, and come out the same.
template <class T, class Sides, class Make>
void MakeElements(ElemList& list, size_t count, size_t runs, std::vector<T*>& made, Sides sides, Make make,
                  const std::function<void()>& beforeMaking = {})
{
    std::vector<int32_t> sideCounts(count, -1);
    std::vector<size_t> runBytes(runs + 1, 0);
    std::vector<int32_t> runFirst(runs + 1, 0);
    const auto runBegin = [&](size_t r) { return count * r / runs; };
    RunInEqualRuns(runs, 1, [&](size_t begin, size_t end) {
        for (size_t r = begin; r < end; ++r)
        {
            for (size_t i = runBegin(r); i < runBegin(r + 1); ++i)
            {
                sideCounts[i] = sides(i);
                if (sideCounts[i] < 0)
                    continue;
                runBytes[r + 1] += PoolStep<T>(sideCounts[i]);
                ++runFirst[r + 1];
            }
        }
    });
    for (size_t r = 1; r <= runs; ++r)
    {
        runBytes[r] += runBytes[r - 1];
        runFirst[r] += runFirst[r - 1];
    }
    if (beforeMaking)
        beforeMaking();
    // The header was copied before the element had a list to count it in: each run counts its own.
    struct alignas(64) Counts
    {
        int translucent = 0;
        int texts = 0;
    };
    std::vector<Counts> counts(runs);
    const auto makeRun = [&](size_t r) {
        int32_t number = runFirst[r];
        for (size_t i = runBegin(r); i < runBegin(r + 1); ++i)
        {
            if (sideCounts[i] < 0)
                continue;
            T* element = make(i, number++, int(sideCounts[i]), r);
            made[i] = element;
            counts[r].translucent += element->mOpacity < 1.0f ? 1 : 0;
            counts[r].texts += element->HasText() ? 1 : 0;
        }
    };
    char* base = runs > 1 ? static_cast<char*>(list.TakePooled(runBytes[runs], kObjectAlign, false)) : nullptr;
    if (base)
    {
        RunInEqualRuns(runs, 1, [&](size_t begin, size_t end) {
            for (size_t r = begin; r < end; ++r)
            {
                const ElementPool::ThreadStretch stretch(list.Pool(), base + runBytes[r], base + runBytes[r + 1]);
                makeRun(r);
            }
        });
    }
    else
    {
        for (size_t r = 0; r < runs; ++r)
            makeRun(r);
    }
    std::vector<FaceVert*> inOrder;
    inOrder.reserve(size_t(runFirst[runs]));
    for (T* element : made)
        if (element)
            inOrder.push_back(element);
    list.AppendAll(std::move(inOrder));
    for (const Counts& c : counts)
    {
        list.mNumTranslucent += c.translucent;
        list.mNumTexts += c.texts;
    }
}

// For a face without corners: the coordinate axis on which the normal is smallest, ties going to
// the later axis.
Vec3D LeastAxis(const Vec3D& normal)
{
    int axis = 0;
    for (int a = 1; a < 3; ++a)
    {
        if (std::fabs(normal[a]) <= std::fabs(normal[axis]))
            axis = a;
    }
    Vec3D e;
    e[axis] = 1.0;
    return e;
}

// Hands the faces and vertices built in staged to the emptied target.
void MoveElements(Poly& staged, Poly& target)
{
    staged.GetSide(false).mSelectedFace = nullptr;
    staged.GetSide(true).mSelectedFace = nullptr;
    target.mFaces.TakeAll(staged.mFaces, target);
    target.mVerts.TakeAll(staged.mVerts, target);
    target.GetSide(false).mSelectedFace = target.mFaces.mFirst;
    target.GetSide(true).mSelectedFace = target.mVerts.mFirst;
}

// What every source ends with: the 4D mark, the scale, the names. The mark follows the polytope the
// model holds: a mesh cut from a 4D model (a cross-section, a cell) is a 3D model, saved and toured
// as one.
void FinishModel(const SimplePoly& simplePoly, Poly& poly)
{
    if (poly.mPolytope)
        poly.mFlags |= Poly::kIs4D;
    else
        poly.mFlags &= ~Poly::kIs4D;
    GetUnitSettings().SetScale(simplePoly.mScale, false);
    poly.SetBaseName(simplePoly.mName.c_str());
    poly.SetDualName(simplePoly.mDualName.c_str());
    poly.SetComments(simplePoly.mComments.c_str());
    poly.SetLink(simplePoly.mLink.c_str());
}

// The edge records' attributes onto the edges the analysis made.
void CarryEdges(const SimplePoly& simplePoly, Poly& poly, const std::vector<Vert*>& vertMap,
                const std::vector<Face*>& faceMap)
{
    if (!simplePoly.mEdges)
        return;
    auto vertOf = [&](const SimpleVert* v) -> Vert* {
        const int i = SimpleVert::GetIndex(v);
        return i >= 0 && size_t(i) < vertMap.size() ? vertMap[size_t(i)] : nullptr;
    };
    auto faceOf = [&](const SimpleFace* f) -> Face* {
        const int i = SimpleFace::GetIndex(f);
        return i >= 0 && size_t(i) < faceMap.size() ? faceMap[size_t(i)] : nullptr;
    };
    for (int i = 0; i < simplePoly.mNumEdges; ++i)
    {
        const SimpleEdge& record = simplePoly.mEdges[i];
        Vert* v0 = vertOf(record.mVerts[0]);
        Vert* v1 = vertOf(record.mVerts[1]);
        Face* f0 = faceOf(record.mFaces[0]);
        Face* f1 = faceOf(record.mFaces[1]);
        Edge* edge = poly.GetEdge(i);
        if (!edge || edge->mVerts[0] != v0 || edge->mVerts[1] != v1 || edge->mFaces[0] != f0 || edge->mFaces[1] != f1)
            edge = poly.FindEdge(f0, f1, v0, v1);
        if (!edge)
        {
            DebugTrace("SimpleEdge doesn't match edge");
            continue;
        }
        edge->mFlags = (edge->mFlags & ~Edge::kHidden) | (record.mFlags & SimpleEdge::kHidden ? Edge::kHidden : 0);
        ColorFromRGB(edge->mColor, record.mColor);
        PolyElement::SetText(edge, record.mText.c_str());
    }
}

// The orbits the symmetry search left on the record, their ends turned into the positions of the
// vertices made from them; null when the record has none for its present vertices.
std::unique_ptr<EdgeOrbitTable> TakeEdgeOrbits(SimplePoly& simplePoly, const std::vector<MadeVert>& made,
                                               int numMade)
{
    std::unique_ptr<EdgeOrbitTable> table = std::move(simplePoly.mEdgeOrbits);
    if (!table || table->numVerts != simplePoly.mNumVerts || made.size() != size_t(table->numVerts))
        return nullptr;
    // On a few threads: each entry reads two scattered vertices' numbers.
    std::atomic<bool> lost{false};
    RunInEqualRuns(table->edges.size(), kRecordsPerRun, [&](size_t begin, size_t end) {
        for (size_t e = begin; e < end && !lost.load(std::memory_order_relaxed); ++e)
        {
            for (int32_t& at : table->edges[e].ends)
            {
                const int32_t number = at >= 0 && size_t(at) < made.size() ? made[size_t(at)].number : -1;
                if (number < 0)
                {
                    lost.store(true, std::memory_order_relaxed);
                    break;
                }
                at = number;
            }
        }
    });
    if (lost)
        return nullptr;
    table->numVerts = numMade;
    return table;
}
}  // namespace

bool CreatePoly(SimplePoly* simplePoly, Poly* poly, bool keepColors, bool keepDualColors)
{
    if (!simplePoly || !poly)
        return false;
    BuildFlagRestorer restoreFlag;
    SimplePoly& s = *simplePoly;

    if (s.StandsFor4D())
    {
        std::shared_ptr<Polytope4D> copy = GetPolytope4DCalls().copy(*s.mPolytope4D, true);
        if (!copy)
            return false;
        const bool keep = keepColors || (s.mFlags & SimplePoly::kKeepBaseColors);
        poly->SetPolytope4D(std::move(copy), keep ? Poly::kKeepColors : 0);
        FinishModel(s, *poly);
        restoreFlag.Restore();
        GetShell().UpdateGeomagAvailability();
        return true;
    }

    ProgressScope progress;
    const int level = GetProgressLevel();
    TraceGuard trace("CreatePoly");
    // The search and the analysis make and drop scratch tables of the model's size one after another.
    const LargeBlockReuse reuse;

    // The new elements' pools are opened now, so that their pages are ready when the elements are
    // made: vertices merged by the search only make the room reserved more than enough. So are the
    // blocks that making the faces and the edges will take, kept meanwhile by the reuse above.
    auto staged = std::make_unique<Poly>();
    PageToucher pages;
    {
        const RecordIndex::Totals totals = RecordIndex(s, RecordIndex::CountOnly{}).CountTotals();
        staged->mVerts.ReservePool(totals.vertBytes);
        staged->mFaces.ReservePool(totals.faceBytes);
        std::vector<size_t> blocks = Poly::EdgeBlockSizes(totals.corners);
        blocks.push_back(totals.corners * sizeof(CornerSlots::Slot));
        // A model that carries its group has its edges typed by it while the faces are sorted
        // round the vertices: the blocks of the types' edges are kept from here on too.
        if (s.mSymGroup)
        {
            for (const size_t size : SimpEdgeType::InstanceBlockSizes(totals.corners / 2))
                if (size >= kLargeBlockBytes)
                    blocks.push_back(size);
        }
        pages.Start({staged->mVerts.OpenPoolStretch(), staged->mFaces.OpenPoolStretch()}, std::move(blocks));
    }

    if (!Step("FindSymmetries"))
        return false;
    bool reflexible = false;
    const int numVerts = s.mNumVerts;
    std::unique_ptr<SymGroup> group = s.FindSymmetries(reflexible);
    if (s.mNumVerts != numVerts && GetProgressLevel() >= level)
    {
        // Vertices were merged: the coincidence rings name records that moved.
        group.reset();
        s.ResetCoincidence();
        group = s.FindSymmetries(reflexible);
    }
    if (!group)
    {
        // A cancel closed this level: the model stays as it was, with nothing to tell.
        if (GetProgressLevel() >= level)
            ErrorMessage("%s", kNotValid);
        return false;
    }

    // The old model stays whole until the new elements stand: they are built in a Poly of their own.
    if (!Step("Destroy old model"))
        return false;
    // The radius reads the records alone, as the steps up to the making of the vertices do: on a
    // big model it is found on a thread beside them.
    double radius = 0.0;
    double radiusSq = 0.0;
    // Waited for on every way out: the thread reads the records.
    std::jthread radiusThread;
    if (ElemList::PartsFor(size_t(std::max(s.mNumFaces, 0))) > 1)
    {
        try
        {
            radiusThread = std::jthread([&s, &radius] { radius = s.GetReciprocationRadius(); });
        }
        catch (...)
        {
            // No thread to be had: the radius is found below.
        }
    }
    const auto radiusFound = [&] {
        if (radiusThread.joinable())
            radiusThread.join();
        else
            radius = s.GetReciprocationRadius();
        radiusSq = radius * radius;
    };
    bool hasPointsAtInfinity = false;

    if (!Step("Create vertices"))
        return false;
    SetModelBuildSuspended(true);
    ClearFaceImageClones();
    pages.Join();
    const RecordIndex records(s);
    std::vector<Vert*> vertMap(size_t(s.mNumVerts > 0 ? s.mNumVerts : 0), nullptr);
    std::vector<MadeVert> madeVerts(vertMap.size());
    const size_t vertRuns = WorkThreadsFor(vertMap.size(), kRecordsPerRun);
    MakeElements(
        staged->mVerts, vertMap.size(), vertRuns, vertMap,
        [&](size_t i) {
            const SimpleVert& v = s.mVerts[int(i)];
            return (v.mFlags & SimpleElem::kTemp) ? -1 : records.CountLiveFaces(v);
        },
        [&](size_t i, int32_t number, int sides, size_t) {
            const SimpleVert& v = s.mVerts[int(i)];
            Vec3D p = v.mPos;
            Vert* vert = MakeElement<Vert>(staged->mVerts, staged.get(), p, sides, UnlinkedElement{});
            madeVerts[i] = {vert, vert->mNeighbours.get(), number};
            const double lengthSq = Vec3LengthSq(v.mPos);
            if (IsZeroTol(lengthSq, kTol))
                vert->mCentre = Vec3D{};
            else
            {
                Vec3Scale(vert->mCentre, v.mPos, radiusSq / lengthSq);
                Vec3SnapZero(vert->mCentre, kTol);
            }
            CopyHeader(v, *vert);
            return vert;
        },
        radiusFound);
    for (int i = 0; i < s.mNumVerts; ++i)
    {
        if (vertMap[size_t(i)])
            CloneImage(s.mVerts[i], vertMap[size_t(i)], s.mVerts.get(), s.mNumVerts, vertMap);
    }

    if (!Step("Create faces"))
        return false;
    std::optional<CornerSlots> cornerSlots(std::in_place, s, records, madeVerts);
    std::vector<Face*> faceMap(size_t(s.mNumFaces > 0 ? s.mNumFaces : 0), nullptr);
    // What each run of faces tells when done; the earliest fault is reported.
    struct alignas(64) FaceRun
    {
        int faultAt = -1;
        bool vertMissing = false;
        bool atInfinity = false;
        Face* selected = nullptr;
    };
    const size_t faceRuns = WorkThreadsFor(faceMap.size(), kRecordsPerRun);
    std::vector<FaceRun> runs(faceRuns);
    MakeElements(
        staged->mFaces, faceMap.size(), faceRuns, faceMap,
        [&](size_t i) {
            const SimpleFace& f = s.mFaces[int(i)];
            return (f.mFlags & SimpleElem::kTemp) ? -1 : std::max(int(f.mNum), 0);
        },
        [&](size_t index, int32_t, int numCorners, size_t r) {
            const int i = int(index);
            FaceRun& run = runs[r];
            // Only this run's slots: another run is taking its own.
            const int runEnd = int(faceMap.size() * (r + 1) / faceRuns);
            if (i + 4 < runEnd)
                cornerSlots->FetchAhead(i + 4);
            if (i + 8 < runEnd && s.mFaces[i + 8].mNum > 0)
                __builtin_prefetch(&s.mFaces[i + 8].mList[0]);
            const SimpleFace& f = s.mFaces[i];
            Face* face = MakeElement<Face>(staged->mFaces, staged.get(), nullptr, numCorners, UnlinkedElement{});
            if (&f == s.mSelectedFace)
                run.selected = face;
            const bool throughCentre = (f.mFlags & SimpleElem::kPlaneThroughCentre) != 0;

            Vec3D normal = f.mNormal;
            double d = 0.0;
            if (numCorners == 0 && !throughCentre)
            {
                // An empty face is given by the point of its plane nearest the centre.
                d = Vec3Length(normal);
                if (d > 0.0)
                    Vec3Div(normal, normal, d);
            }
            Vec3SnapZero(normal, kTol);
            face->mZAxis = normal;

            // The corner of the lowest id gives the face's x axis.
            const SimpleVert* lowest = nullptr;
            int32_t lowestId = 0;
            double offsetSum = 0.0;
            for (int k = 0; k < numCorners; ++k)
            {
                const SimpleVert* corner = f.GetVert(k);
                const int vi = records.VertIndex(corner);
                const CornerSlots::Slot* slot = vi >= 0 ? cornerSlots->Take(i, vi) : nullptr;
                if (!slot)
                {
                    if (run.faultAt < 0)
                    {
                        run.faultAt = i;
                        run.vertMissing = vi < 0 || !madeVerts[size_t(vi)].vert;
                    }
                    return face;
                }
                const MadeVert& made = madeVerts[size_t(vi)];
                face->mNeighbours[k] = made.vert;
                made.slots[slot->place] = face;
                offsetSum += Vec3Dot(corner->mPos, normal);
                if (!lowest || slot->id < lowestId)
                {
                    lowest = corner;
                    lowestId = slot->id;
                }
            }
            face->mFlags |= ElementFlags(f.mFlags);

            if (throughCentre)
            {
                face->mCentre = Vec3D{};
                d = 0.0;
            }
            else if (numCorners == 0)
                face->mCentre = f.mNormal;
            else
            {
                // The mean over the corners, not one corner's: the corners of a face that is not
                // quite flat lie at several offsets, and a symmetric image of the face, listed from
                // another corner, must get the image of its plane.
                d = offsetSum / numCorners;
                Vec3Scale(face->mCentre, normal, d);
            }
            Vec3SnapZero(face->mCentre, kTol);

            if (std::fabs(d) <= kHemiTol)
            {
                // A plane through the centre has its pole at infinity, along the normal.
                run.atInfinity = true;
                face->mFlags |= FaceVert::kHemi;
                face->mCentre = Vec3D{};
                face->mPoint = normal;
            }
            else
                Vec3Scale(face->mPoint, normal, radiusSq / d);

            if (lowest)
                Vec3Sub(face->mXAxis, lowest->mPos, face->mCentre);
            else
                Vec3Cross(face->mXAxis, normal, LeastAxis(normal));
            Vec3Normalize(face->mXAxis);
            Vec3SnapZero(face->mXAxis, kTol);
            Vec3Cross(face->mYAxis, normal, face->mXAxis);
            Vec3SnapZero(face->mYAxis, kTol);

            CopyHeader(f, *face);
            return face;
        });
    Face* faceToSelect = nullptr;
    for (const FaceRun& run : runs)
    {
        if (run.faultAt >= 0)
        {
            if (run.vertMissing)
                InternalError("%s\nCreatePoly: vert NULL", kNotValid);
            else
                InternalError("%s\nCreatePoly: face missing around its vert", kNotValid);
            return false;
        }
        hasPointsAtInfinity = hasPointsAtInfinity || run.atInfinity;
        if (run.selected)
            faceToSelect = run.selected;
    }
    cornerSlots.reset();
    for (int i = 0; i < s.mNumFaces; ++i)
    {
        if (faceMap[size_t(i)])
            CloneImage(s.mFaces[i], faceMap[size_t(i)], s.mFaces.get(), s.mNumFaces, faceMap);
    }

    // Coplanar faces are found by the face-type analysis.
    if (!Step("Find coplanar faces"))
        return false;
    if (!Step("Find face types"))
        return false;

    // Nothing can fail or be cancelled before the analysis any more: the old model goes now.
    poly->Clear();
    MoveElements(*staged, *poly);
    staged.reset();
    poly->mMidRadius = radius;
    poly->mHasPointsAtInfinity = hasPointsAtInfinity;
    poly->mMatchingStatus = Poly::kMatchingFinished;
    poly->mReflexible = reflexible;
    if (s.mFlags & SimplePoly::kWantNewColors)
        keepColors = false;
    if (s.mFlags & SimplePoly::kKeepBaseColors)
    {
        keepColors = true;
        keepDualColors = false;
    }
    if (s.mFlags & SimplePoly::kKeepDualColors)
        keepDualColors = true;

    const std::unique_ptr<EdgeOrbitTable> edgeOrbits = TakeEdgeOrbits(s, madeVerts, poly->mVerts.mCount);
    if (!poly->SetFaceTypes(std::move(group), !keepColors, !keepDualColors, edgeOrbits.get()))
    {
        // A half-analysed model must not stand as the model.
        poly->Clear();
        return false;
    }
    CarryEdges(s, *poly, vertMap, faceMap);

    // The model is whole: a Cancel now is held for the caller.
    KeepProgressAnswering();
    // Convexity is read from the model made, not carried from the one the copy came from; where
    // the search checked the model's edges and corners as its own hull, only what that leaves open.
    if (poly->FindConvexity((s.mFlags & SimplePoly::kCheckedOwnHull) != 0) > 0)
        poly->mFlags |= Poly::kConvex | Poly::kRadiallyConvex | Poly::kNonSelfIntersecting;
    else
        poly->mFlags &= ~Poly::kConvex;
    if (!(poly->mFlags & (Poly::kOneSided | Poly::kAgainstType)))
    {
        if (s.mFlags & SimplePoly::kRadiallyConvex)
            poly->mFlags |= Poly::kRadiallyConvex;
        if (s.mFlags & SimplePoly::kNonSelfIntersecting)
            poly->mFlags |= Poly::kNonSelfIntersecting;
    }
    if (faceToSelect)
        poly->GetSide(false).SetSelectedFace(faceToSelect);
    trace.End();

    FinishModel(s, *poly);
    restoreFlag.Restore();
    GetShell().UpdateGeomagAvailability();
    return true;
}

bool SetModelFromSimplePoly(SimplePoly* simplePoly, Poly* current, int undoKind, bool keepColors, bool keepDualColors)
{
    if (!simplePoly)
        return false;
    Shell& shell = GetShell();
    const int preset = UndoKindTransitionPreset(undoKind);
    if (undoKind >= 0)
        shell.AddUndo(undoKind, false);
    // Preparing a transition makes a new current record, whose model is built instead.
    Poly* target = current;
    void* keptRecord = preset >= 0 ? shell.PrepareTransitionOfType(preset, target) : nullptr;
    bool ok = false;
    {
        // One wait from the model to its nets: the window stays up between them.
        ProgressScope progress;
        ok = CreatePoly(simplePoly, target, keepColors, keepDualColors);
        // A Cancel held through the model's analysis takes the model back, and so does one while
        // the nets the open panes show are made: they are part of the wait.
        if (ok && (!ShowProgress(kProgressKeepAlive) || !shell.PrepareDerivedData()))
        {
            ok = false;
            // A prepared transition keeps the old model's record, which abandoning it brings back;
            // without one the new model stands in the old one's place and its undo step takes it back.
            if (!keptRecord && undoKind >= 0 && shell.RevertLastChange())
                undoKind = -1;
        }
    }
    if (!ok)
    {
        if (keptRecord)
            shell.AbandonTransition(keptRecord);
        if (undoKind >= 0)
            shell.DiscardLastUndo();
    }
    else if (keptRecord)
        shell.StartTransitionOfType(preset, GetElapsedSeconds(false), keptRecord, true, false);
    shell.RefreshDocument(0);
    return ok;
}
