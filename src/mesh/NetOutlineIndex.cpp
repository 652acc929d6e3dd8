/*
 * Keeps the edges of a net in grids of square cells, so that a search round a box reads a few
 * cells and not the whole net. AddFace files each edge in the finest level where it spans few
 * enough cells, and adds coarser levels as longer edges arrive. FindNear returns candidates that
 * share cells with the box, so callers must still test the real geometry. Edges are held by
 * pointer and filed by their position at that moment; one that moves later is not refiled.
 * ScopedNetOutlineIndex makes an index the active one for the length of a scope.
 */
#include "mesh/NetOutlineIndex.h"

#include "mesh/Edge3D.h"
#include "mesh/Face3D.h"
#include "mesh/Face3DType.h"
#include "mesh/Net.h"

#include <algorithm>
#include <cstddef>
#include <cmath>

namespace
{
// An edge filed in more cells than this along either axis goes to the list every query reads.
constexpr int64_t kMaxCellsPerAxis = 16;

NetOutlineIndex* gActive = nullptr;

template <class Visit>
void ForFaceEdges(Face3D* face, Visit visit)
{
    const int sides = face->mType ? face->mType->mNumSides : 0;
    for (int k = 0; k < sides; ++k)
        visit(&face->mEdges[size_t(k)]);
}
}  // namespace

NetOutlineIndex::NetOutlineIndex(Net* net) : mNet(net)
{
    // Cells about as wide as the edges: a query then reads a handful of cells.
    double sum = 0.0;
    int count = 0;
    // The limit is tested between faces, so the average may take in slightly more than 4096 edges.
    // Without a usable edge, mCellSize keeps its initial value.
    for (Face3D* f = net ? net->mFirstFace : nullptr; f && count < 4096; f = f->mNextInNet)
        ForFaceEdges(f, [&](Edge3D* e) {
            const Edge3D* next = e->GetNext();
            const double length = next ? std::hypot(next->mNetPos.x - e->mNetPos.x, next->mNetPos.y - e->mNetPos.y) : 0.0;
            if (std::isfinite(length) && length > 0.0)
            {
                sum += length;
                ++count;
            }
        });
    if (count > 0)
        mCellSize = sum / count;
    for (Face3D* f = net ? net->mFirstFace : nullptr; f; f = f->mNextInNet)
        AddFace(f, true);
}

int64_t NetOutlineIndex::Cell(double v, double size)
{
    // Rounding down keeps cells equally wide across zero: with size 1, -0.5 falls in cell -1 and
    // 0.5 in cell 0, where truncation would put both in 0.
    const double c = std::floor(v / size);
    // Far-off or broken positions all share the outermost cells rather than overflowing.
    return int64_t(std::clamp(c, -1e15, 1e15));
}

uint64_t NetOutlineIndex::Key(int64_t x, int64_t y)
{
    // Two cells may share a key. That only adds candidates to a query and cannot lose one.
    return (uint64_t(x) * 0x9E3779B97F4A7C15ull) ^ uint64_t(y);
}

void NetOutlineIndex::Box(const Edge3D* e, Vec2D& lo, Vec2D& hi)
{
    const Vec2D& a = e->mNetPos;
    const Vec2D& b = e->GetNext()->mNetPos;
    lo = Vec2D{std::min(a.x, b.x), std::min(a.y, b.y)};
    hi = Vec2D{std::max(a.x, b.x), std::max(a.y, b.y)};
}

bool NetOutlineIndex::Fits(const Vec2D& lo, const Vec2D& hi, double size)
{
    // The finite test comes first because Cell's conversion to an integer needs a real number. A
    // difference below 16 means at most 16 cells per axis.
    return std::isfinite(lo.x + lo.y + hi.x + hi.y) && Cell(hi.x, size) - Cell(lo.x, size) < kMaxCellsPerAxis &&
           Cell(hi.y, size) - Cell(lo.y, size) < kMaxCellsPerAxis;
}

void NetOutlineIndex::File(std::unordered_map<uint64_t, std::vector<Edge3D*>>& cells, double size, Edge3D* e,
                           const Vec2D& lo, const Vec2D& hi)
{
    const int64_t x0 = Cell(lo.x, size), x1 = Cell(hi.x, size);
    const int64_t y0 = Cell(lo.y, size), y1 = Cell(hi.y, size);
    for (int64_t x = x0; x <= x1; ++x)
        for (int64_t y = y0; y <= y1; ++y)
            cells[Key(x, y)].push_back(e);
}

void NetOutlineIndex::AddFace(Face3D* face, bool countFace)
{
    if (!face)
        return;
    mNumFaces += countFace;
    ForFaceEdges(face, [&](Edge3D* e) {
        if (!e->GetNext())
            return;
        Vec2D lo, hi;
        Box(e, lo, hi);
        if (!std::isfinite(lo.x + lo.y + hi.x + hi.y))
        {
            // Only edges whose box is not finite land here; a merely long edge goes to a coarser
            // level.
            mLong.push_back(e);
            return;
        }
        size_t k = 0;
        for (;; ++k)
        {
            if (k == mLevels.size())
            {
                // A new coarsest level holds every finer edge among its finer cells.
                Level level;
                // Each level's cells are 16 times wider than the last. With mCellSize 1, an edge
                // from x 0 to 100 spans cells 0 to 100 and does not fit, but at size 16 it spans 0
                // to 6 and goes to level 1.
                level.cellSize = k == 0 ? mCellSize : mLevels.back().cellSize * double(kMaxCellsPerAxis);
                for (const Level& finer : mLevels)
                    for (Edge3D* f : finer.edges)
                    {
                        Vec2D flo, fhi;
                        Box(f, flo, fhi);
                        File(level.finer, level.cellSize, f, flo, fhi);
                    }
                mLevels.push_back(std::move(level));
            }
            if (Fits(lo, hi, mLevels[k].cellSize))
                break;
        }
        Level& own = mLevels[k];
        File(own.own, own.cellSize, e, lo, hi);
        own.edges.push_back(e);
        // Starts at k itself, so a level's finer cells hold its own edges as well as those of the
        // levels below it. FindNear relies on this to read just one map at level q.
        for (size_t j = k; j < mLevels.size(); ++j)
            File(mLevels[j].finer, mLevels[j].cellSize, e, lo, hi);
        mPending.push_back(e);
    });
}

void NetOutlineIndex::Append(const std::unordered_map<uint64_t, std::vector<Edge3D*>>& cells, double size,
                             const Vec2D& lo, const Vec2D& hi, std::vector<Edge3D*>& out)
{
    const int64_t x0 = Cell(lo.x, size), x1 = Cell(hi.x, size), y0 = Cell(lo.y, size), y1 = Cell(hi.y, size);
    for (int64_t x = x0; x <= x1; ++x)
        for (int64_t y = y0; y <= y1; ++y)
        {
            const auto it = cells.find(Key(x, y));
            if (it != cells.end())
                out.insert(out.end(), it->second.begin(), it->second.end());
        }
}

void NetOutlineIndex::FindNear(const Vec2D& lo, const Vec2D& hi, std::vector<Edge3D*>& out) const
{
    out.assign(mLong.begin(), mLong.end());
    // The finest level the box fits answers for itself and every finer one; each coarser level
    // answers for its own edges.
    size_t q = 0;
    while (q < mLevels.size() && !Fits(lo, hi, mLevels[q].cellSize))
        ++q;
    if (q == mLevels.size() && !mLevels.empty())
    {
        // A box too large for every level gets all the edges. New ones wait in mPending until such
        // a query, then are sorted and merged in, which saves sorting the whole list again.
        if (!mPending.empty())
        {
            std::sort(mPending.begin(), mPending.end());
            const size_t before = mAllSorted.size();
            mAllSorted.insert(mAllSorted.end(), mPending.begin(), mPending.end());
            std::inplace_merge(mAllSorted.begin(), mAllSorted.begin() + std::ptrdiff_t(before), mAllSorted.end());
            mPending.clear();
        }
        std::sort(out.begin(), out.end());
        const size_t before = out.size();
        out.insert(out.end(), mAllSorted.begin(), mAllSorted.end());
        std::inplace_merge(out.begin(), out.begin() + std::ptrdiff_t(before), out.end());
        out.erase(std::unique(out.begin(), out.end()), out.end());
        return;
    }
    for (size_t j = q; j < mLevels.size(); ++j)
        Append(j == q ? mLevels[j].finer : mLevels[j].own, mLevels[j].cellSize, lo, hi, out);
    // An edge is filed in every cell its box touches, so it can be collected several times;
    // sorting brings the copies together for unique.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
}

NetOutlineIndex* NetOutlineIndex::GetActive()
{
    return gActive;
}

ScopedNetOutlineIndex::ScopedNetOutlineIndex(Net* net) : mPrevious(gActive)
{
    // A nested scope for the same net shares the active index instead of building another.
    if (gActive && gActive->GetNet() == net)
        return;
    mOwn.emplace_back(net);
    gActive = &mOwn.back();
}

ScopedNetOutlineIndex::~ScopedNetOutlineIndex()
{
    // Runs before mOwn is destroyed, so gActive does not point at a dead index. Scopes must end in
    // the reverse order of their creation.
    gActive = mPrevious;
}
