#include "polytope4d/Polytope4D.h"

#include "kernel/Hyperplane.h"
#include "kernel/Messages.h"
#include "kernel/Tolerance.h"
#include "polytope4d/CellNeighbours4D.h"
#include "polytope4d/ElementLists4D.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

// The completion steps that form cells from faces and split compound cells and vertices.

using namespace Lists4D;

namespace
{
constexpr uint32_t kMark = Element4D::kMark;

// The cell a face opens, grown through the faces that lie in its hyperplane. Every side of a face
// taken must meet another face of the hyperplane (an even count around it) or hand on to a new one;
// otherwise the cell cannot close and none is made.
bool GrowCell(std::vector<Face4D*>& queue, const Hyperplane& plane)
{
    for (size_t q = 0; q < queue.size(); ++q)
    {
        const Face4D* m = queue[q];
        for (int j = 0; j < m->mNumSides; ++j)
        {
            int inPlane = 1;
            bool appended = false;
            int position = -1;
            for (Face4D* f = m->NextFaceAroundEdge(j, position); f; f = m->NextFaceAroundEdge(j, position))
            {
                if (!f->LiesInPlane(plane))
                    continue;
                ++inPlane;
                if (!(f->mFlags & kMark) && f->mNumCells < 2)
                {
                    f->mFlags |= kMark;
                    queue.push_back(f);
                    appended = true;
                    break;
                }
            }
            if (!appended && inPlane % 2 == 1)
                return false;
        }
    }
    return true;
}

// The hyperplane through the side p0-p1 and p2 of a face and w, its normal pointing away from the
// origin. False when the four points span none.
bool CandidatePlane(Hyperplane& plane, const Vec4D& p0, const Vec4D& p1, const Vec4D& p2, const Vec4D& w)
{
    Vec4D a, b, c;
    Vec4Sub(a, p1, p0);
    Vec4Sub(b, p2, p0);
    Vec4Sub(c, w, p0);
    if (Vec4Dependent(a, b, c, kTol))
        return false;
    HyperplaneNormal(plane.n, p0, p1, p2, w);
    double offset = Vec4Dot(plane.n, p0);
    if (offset < 0.0)
    {
        Vec4Negate(plane.n);
        offset = -offset;
    }
    plane.d = -offset;
    return true;
}

constexpr const char* kCoplanarFaces = "CreateCells failed.  Coplanar faces?";
}  // namespace

bool Polytope4D::CreateCells()
{
    TraceScope trace("Polytope4D::CreateCells");
    if (mFirstCell)
        return !(mFlags & kNoCellsFormed);
    for (Face4D* face : Faces(*this))
        face->ResetCells(2);

    bool ambiguous = false;
    bool reportedOneSided = false;
    std::vector<Face4D*> queue;
    for (Face4D* s : Faces(*this))
    {
        if (s->mNumSides < 3 || !HasAllCorners(*s))
            continue;
        const int attempts = 2 - s->mNumCells;
        for (int attempt = 0; attempt < attempts; ++attempt)
        {
            const Vert4D* v0 = s->mVerts[0];
            const Vert4D* v1 = s->mVerts[1];
            const Vec4D& p0 = v0->mPos;
            const Vec4D& p1 = v1->mPos;
            const Vec4D& p2 = s->mVerts[2]->mPos;
            // Around the side p0-p1 the cell of s continues into the face whose hyperplane lies
            // farthest from the centre: any nearer one would cut through the polytope.
            Face4D* best = nullptr;
            Hyperplane bestPlane;
            double bestDistance = -1.0;
            bool differ = false;
            int around = 1;
            int position = -1;
            for (Face4D* b = s->NextFaceAroundEdge(0, position); b; b = s->NextFaceAroundEdge(0, position))
            {
                ++around;
                if (b->mNumCells >= 2)
                    continue;
                const Vert4D* w = nullptr;
                for (int k = 0; k < b->mNumSides && !w; ++k)
                {
                    if (b->mVerts[k] != v0 && b->mVerts[k] != v1)
                        w = b->mVerts[k];
                }
                Hyperplane plane;
                if (!w || !CandidatePlane(plane, p0, p1, p2, w->mPos))
                {
                    ErrorMessage("%s", kCoplanarFaces);
                    return false;
                }
                const double distance = -plane.d;
                if (best && !WithinTol(distance, bestDistance, kTol))
                    differ = true;
                if (distance > bestDistance && !s->SharesCellWith(b))
                {
                    best = b;
                    bestPlane = plane;
                    bestDistance = distance;
                }
            }
            // With two faces besides s around the side, each of its two cells takes one: there was
            // no choice to make.
            if (differ && around > 3)
                ambiguous = true;
            if (!best)
            {
                if (!reportedOneSided)
                    ErrorMessage("Face %d does not appear to have a cell on each side\n", Face4D::GetNumber(s));
                reportedOneSided = true;
                break;
            }
            queue.assign({s, best});
            s->mFlags |= kMark;
            best->mFlags |= kMark;
            if (GrowCell(queue, bestPlane))
            {
                Cell4D* cell = NewCell(int(queue.size()));
                for (int k = 0; k < cell->mNumFaces; ++k)
                    cell->SetFace(k, queue[size_t(k)]);
            }
            for (Face4D* face : queue)
                face->mFlags &= ~kMark;
        }
    }

    if (!mFirstCell)
    {
        ErrorMessage("Couldn't form any cells from these faces.");
        mFlags |= kNotClosed;
        return false;
    }
    if (ambiguous)
        InfoMessage("Grouping of faces into cells may have been ambiguous");
    for (Face4D* face : Faces(*this))
    {
        if (face->mNumCells != 2)
        {
            ErrorMessage("%d cells appear to share face %d\nShould be exactly 2", face->mNumCells,
                         Face4D::GetNumber(face));
            mFlags |= kNotClosed;
            break;
        }
    }
    return true;
}

namespace
{
// Below this many faces a cell is scanned whole for a neighbour; above it, looked up by corner.
constexpr int kScannedCellFaces = 24;

// A cell's face slots by the corners their faces pass, for neighbour searches in big cells.
class CellCorners
{
public:
    void Build(const Cell4D* cell)
    {
        mSlots.clear();
        for (int i = 0; i < cell->mNumFaces; ++i)
        {
            const Face4D* face = cell->mFaces[i];
            for (int k = 0; face && k < face->mNumSides; ++k)
                mSlots.emplace_back(face->mVerts[k], i);
        }
        std::sort(mSlots.begin(), mSlots.end());
        mSlots.erase(std::unique(mSlots.begin(), mSlots.end()), mSlots.end());
    }

    // As face->FindNeighbourInCell(cell, p, q), offered only the slots whose faces pass p.
    Face4D* FindNeighbour(const Face4D* face, const Cell4D* cell, const Vert4D* p, const Vert4D* q) const
    {
        CellNeighbourSearch search(face, p, q);
        auto it = std::lower_bound(mSlots.begin(), mSlots.end(), Slot(p, 0));
        for (; it != mSlots.end() && it->first == p && search.Offer(cell->mFaces[it->second], 1); ++it)
        {
        }
        return search.Found();
    }

private:
    using Slot = std::pair<const Vert4D*, int>;
    std::vector<Slot> mSlots;
};
}  // namespace

void Polytope4D::SplitCompoundCells()
{
    TraceScope trace("Polytope4D::SplitCompoundCells");
    std::vector<Face4D*> reached;
    std::vector<Face4D*> kept;
    std::vector<Face4D*> moved;
    CellCorners corners;
    // Cells split off here join the list's (and the array's) tail and are split further in their
    // own turn. The faces' own cell lists are filled afresh from the cells in the next step.
    const std::vector<Element4D*>& cells = ElementsOf(Element4D::kCellKind);
    for (size_t at = 0; at < cells.size(); ++at)
    {
        Cell4D* cell = static_cast<Cell4D*>(cells[at]);
        if (cell->mNumFaces < 1)
            continue;
        const bool big = cell->mNumFaces > kScannedCellFaces;
        if (big)
            corners.Build(cell);
        reached.assign(1, cell->mFaces[0]);
        cell->mFaces[0]->mFlags |= kMark;
        for (size_t q = 0; q < reached.size(); ++q)
        {
            const Face4D* face = reached[q];
            const int n = face->mNumSides;
            for (int k = 0; k < n; ++k)
            {
                const Vert4D* p = face->mVerts[k];
                const Vert4D* q = face->mVerts[(k + 1) % n];
                Face4D* next = big ? corners.FindNeighbour(face, cell, p, q) : face->FindNeighbourInCell(cell, p, q);
                if (next && !(next->mFlags & kMark))
                {
                    next->mFlags |= kMark;
                    reached.push_back(next);
                }
            }
        }
        kept.clear();
        moved.clear();
        for (int i = 0; i < cell->mNumFaces; ++i)
            ((cell->mFaces[i]->mFlags & kMark) ? kept : moved).push_back(cell->mFaces[i]);
        for (Face4D* face : reached)
            face->mFlags &= ~kMark;
        if (moved.empty())
            continue;
        Cell4D* extra = NewCell(int(moved.size()));
        for (int k = 0; k < extra->mNumFaces; ++k)
            extra->mFaces[k] = moved[size_t(k)];
        for (size_t k = 0; k < kept.size(); ++k)
            cell->mFaces[k] = kept[k];
        cell->mNumFaces = int(kept.size());
    }
}

namespace
{
// Marks of the two sides of a face (its first and second cell) already walked around a vertex.
constexpr uint32_t kSideWalked[2] = {0x10, 0x40};
constexpr uint32_t kVertWalkMarks = kMark | 0x10 | 0x40;

enum class WalkEnd
{
    Done,  // back at the first face, or the walk could not go on but the step may
    Stop,  // the whole step stops
};

// As g->FindNeighbourInCell(cell, v, w) once the faces know their cells: a cell with more faces
// than v is searched through v's faces, each offered as often as the cell holds it.
Face4D* FindNeighbourAtVert(const Face4D* g, const Cell4D* cell, const Vert4D* v, const Vert4D* w)
{
    if (cell->mNumFaces <= v->mNumFaces)
        return g->FindNeighbourInCell(cell, v, w);
    CellNeighbourSearch search(g, v, w);
    for (int i = 0; i < v->mNumFaces; ++i)
    {
        Face4D* face = v->mFaces[i];
        const int times = int(std::count(face->mCells.get(), face->mCells.get() + face->mNumCells, cell));
        if (!search.Offer(face, times))
            break;
    }
    return search.Found();
}

// Walks round vertex v inside cell K, from face F on its side `side`, collecting the faces met.
WalkEnd WalkAroundVertInCell(Vert4D* v, Face4D* first, int side, Cell4D* cell, std::vector<Face4D*>& collected)
{
    Face4D* g = first;
    const Vert4D* from = nullptr;
    // A closed cell brings the walk back to its first face; a broken one may not.
    for (int steps = 0; steps <= cell->mNumFaces; ++steps)
    {
        if (side < 2)
            g->mFlags |= kSideWalked[side];
        const int at = g->FindVert(v, -1);
        if (at < 0)
        {
            DebugTrace("SplitCompoundVerts: er1\n");
            return WalkEnd::Stop;
        }
        if (g->FindVert(v, at) >= 0)
        {
            DebugTrace("SplitCompoundVerts: ambiguous1\n");
            return WalkEnd::Done;
        }
        const int n = g->mNumSides;
        Vert4D* w = g->mVerts[(at + 1) % n];
        if (w == from)
            w = g->mVerts[(at + n - 1) % n];
        Face4D* next = FindNeighbourAtVert(g, cell, v, w);
        if (!next)
        {
            DebugTrace("c %d, v %d, v2 %d\n", Cell4D::GetNumber(cell), Vert4D::GetNumber(v), Vert4D::GetNumber(w));
            return WalkEnd::Stop;
        }
        if (next == first)
            return WalkEnd::Done;
        if (!(next->mFlags & kMark))
        {
            next->mFlags |= kMark;
            collected.push_back(next);
        }
        side = 0;
        while (side < next->mNumCells && next->mCells[side] != cell)
            ++side;
        from = w;
        g = next;
    }
    DebugTrace("SplitCompoundVerts: walk round vertex %d did not close\n", Vert4D::GetNumber(v));
    return WalkEnd::Done;
}

// Hands the faces of v that the walks did not reach to a new vertex at its place.
void HandOverFaces(Polytope4D& p, Vert4D* v)
{
    std::vector<Face4D*> keep;
    std::vector<Face4D*> give;
    for (int i = 0; i < v->mNumFaces; ++i)
        ((v->mFaces[i]->mFlags & kMark) ? keep : give).push_back(v->mFaces[i]);
    if (give.empty())
        return;
    Vert4D* twin = p.NewVert(&v->mPos);
    twin->mColor = v->mColor;
    twin->mOpacity = v->mOpacity;
    size_t handed = 0;
    for (; handed < give.size(); ++handed)
    {
        Face4D* face = give[handed];
        const int at = face->FindVert(v, -1);
        if (at < 0 || face->FindVert(v, at) >= 0)
        {
            DebugTrace("SplitCompoundVerts: ambiguous2\n");
            break;
        }
        face->mVerts[at] = twin;
    }
    keep.insert(keep.end(), give.begin() + std::ptrdiff_t(handed), give.end());
    twin->mFaces.reset(NewSlots<Face4D*>(int(handed)));
    if (twin->mFaces)
    {
        std::copy(give.begin(), give.begin() + std::ptrdiff_t(handed), twin->mFaces.get());
        twin->mNumFaces = int(handed);
    }
    std::unique_ptr<Face4D*[]> own(NewSlots<Face4D*>(int(keep.size())));
    if (!own)
        return;
    std::copy(keep.begin(), keep.end(), own.get());
    v->mFaces = std::move(own);
    v->mNumFaces = int(keep.size());
}
}  // namespace

namespace
{
// Whether the walks round v would reach every face of v without a doubt on the way, read from v's
// faces alone: each face passes v once between two different corners and has two different cells,
// each pair of a cell and a corner next to v is shared by exactly two faces, and those pairs join
// all the faces. The walks would then hand nothing over; any other vertex is walked.
class WholeVertFigure
{
public:
    bool Check(const Vert4D* v)
    {
        const int n = v->mNumFaces;
        // Four sides a face, in a table at most a quarter full.
        size_t size = 64;
        while (size < 16 * size_t(n))
            size *= 2;
        if (mSides.size() < size)
            mSides.assign(size, Side());
        if (++mStamp == 0)
        {
            std::fill(mSides.begin(), mSides.end(), Side());
            mStamp = 1;
        }
        const size_t mask = size - 1;
        mRoots.resize(size_t(n));
        // The faces lie anywhere in memory: their loads are all started before any is needed.
        for (int i = 0; i < n; ++i)
            __builtin_prefetch(v->mFaces[i]);
        for (int i = 0; i < n; ++i)
        {
            if (const Face4D* face = v->mFaces[i])
            {
                __builtin_prefetch(face->mVerts.get());
                __builtin_prefetch(face->mCells.get());
            }
        }
        int parts = n;
        int unpaired = 0;
        for (int i = 0; i < n; ++i)
        {
            const Face4D* face = v->mFaces[i];
            if (!face || face->mNumCells != 2 || !face->mCells[0] || !face->mCells[1] ||
                face->mCells[0] == face->mCells[1])
                return false;
            const int at = face->FindVert(v, -1);
            if (at < 0 || face->FindVert(v, at) >= 0)
                return false;
            const int sides = face->mNumSides;
            const Vert4D* before = face->mVerts[(at + sides - 1) % sides];
            const Vert4D* after = face->mVerts[(at + 1) % sides];
            if (before == after)
                return false;
            mRoots[size_t(i)] = i;
            for (const Cell4D* cell : {face->mCells[0], face->mCells[1]})
            {
                for (const Vert4D* corner : {before, after})
                {
                    const uint64_t hash = (uint64_t(reinterpret_cast<uintptr_t>(cell)) * 0x9E3779B97F4A7C15ull) ^
                                          uint64_t(reinterpret_cast<uintptr_t>(corner));
                    size_t slot = size_t((hash * 0xBF58476D1CE4E5B9ull) >> 40) & mask;
                    while (mSides[slot].stamp == mStamp &&
                           (mSides[slot].cell != cell || mSides[slot].corner != corner))
                        slot = (slot + 1) & mask;
                    Side& side = mSides[slot];
                    if (side.stamp != mStamp)
                    {
                        side = {cell, corner, i, mStamp};
                        ++unpaired;
                        continue;
                    }
                    // A third face on one side, or the side met again once paired.
                    if (side.face < 0)
                        return false;
                    const int ra = Root(side.face), rb = Root(i);
                    if (ra != rb)
                    {
                        mRoots[size_t(ra)] = rb;
                        --parts;
                    }
                    side.face = -1;
                    --unpaired;
                }
            }
        }
        return unpaired == 0 && parts == 1;
    }

private:
    // A cell and a corner next to the vertex, with the face first met there (-1 once paired).
    struct Side
    {
        const Cell4D* cell = nullptr;
        const Vert4D* corner = nullptr;
        int face = -1;
        uint32_t stamp = 0;
    };

    int Root(int i)
    {
        while (mRoots[size_t(i)] != i)
        {
            mRoots[size_t(i)] = mRoots[size_t(mRoots[size_t(i)])];
            i = mRoots[size_t(i)];
        }
        return i;
    }

    std::vector<Side> mSides;
    std::vector<int> mRoots;
    uint32_t mStamp = 0;
};
}  // namespace

void Polytope4D::SplitCompoundVerts()
{
    TraceScope trace("Polytope4D::SplitCompoundVerts");
    std::vector<Face4D*> collected;
    WholeVertFigure whole;
    // Vertices made here join the list's (and the array's) tail and are split further in their own turn.
    const std::vector<Element4D*>& verts = ElementsOf(Element4D::kVertKind);
    for (size_t at = 0; at < verts.size(); ++at)
    {
        Vert4D* v = static_cast<Vert4D*>(verts[at]);
        if (v->mNumFaces == 0 || whole.Check(v))
            continue;
        // The faces reachable from the first one by walking round v inside their cells.
        collected.assign(1, v->mFaces[0]);
        v->mFaces[0]->mFlags |= kMark;
        bool stop = false;
        for (size_t q = 0; q < collected.size() && !stop; ++q)
        {
            Face4D* face = collected[q];
            for (int k = 0; k < 2 && k < face->mNumCells && !stop; ++k)
            {
                if ((face->mFlags & kSideWalked[k]) || !face->mCells[k])
                    continue;
                stop = WalkAroundVertInCell(v, face, k, face->mCells[k], collected) == WalkEnd::Stop;
            }
        }
        if (!stop && int(collected.size()) < v->mNumFaces)
            HandOverFaces(*this, v);
        for (Face4D* face : collected)
            face->mFlags &= ~kVertWalkMarks;
        if (stop)
            return;
    }
}
