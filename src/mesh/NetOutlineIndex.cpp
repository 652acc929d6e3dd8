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

int64_t NetOutlineIndex::Cell(double v) const
{
    const double c = std::floor(v / mCellSize);
    // Far-off or broken positions all share the outermost cells rather than overflowing.
    return int64_t(std::clamp(c, -1e15, 1e15));
}

uint64_t NetOutlineIndex::Key(int64_t x, int64_t y)
{
    return (uint64_t(x) * 0x9E3779B97F4A7C15ull) ^ uint64_t(y);
}

void NetOutlineIndex::AddFace(Face3D* face, bool countFace)
{
    if (!face)
        return;
    mNumFaces += countFace;
    ForFaceEdges(face, [&](Edge3D* e) {
        const Edge3D* next = e->GetNext();
        if (!next)
            return;
        const Vec2D& a = e->mNetPos;
        const Vec2D& b = next->mNetPos;
        if (!std::isfinite(a.x + a.y + b.x + b.y))
        {
            mLong.push_back(e);
            return;
        }
        const int64_t x0 = Cell(std::min(a.x, b.x)), x1 = Cell(std::max(a.x, b.x));
        const int64_t y0 = Cell(std::min(a.y, b.y)), y1 = Cell(std::max(a.y, b.y));
        if (x1 - x0 >= kMaxCellsPerAxis || y1 - y0 >= kMaxCellsPerAxis)
        {
            mLong.push_back(e);
            return;
        }
        for (int64_t x = x0; x <= x1; ++x)
            for (int64_t y = y0; y <= y1; ++y)
                mCells[Key(x, y)].push_back(e);
        mPending.push_back(e);
    });
}

void NetOutlineIndex::FindNear(const Vec2D& lo, const Vec2D& hi, std::vector<Edge3D*>& out) const
{
    out.assign(mLong.begin(), mLong.end());
    const int64_t x0 = Cell(lo.x), x1 = Cell(hi.x), y0 = Cell(lo.y), y1 = Cell(hi.y);
    if (!std::isfinite(lo.x + lo.y + hi.x + hi.y) || x1 - x0 >= kMaxCellsPerAxis || y1 - y0 >= kMaxCellsPerAxis)
    {
        if (!mPending.empty())
        {
            std::sort(mPending.begin(), mPending.end());
            const size_t before = mAllSorted.size();
            mAllSorted.insert(mAllSorted.end(), mPending.begin(), mPending.end());
            std::inplace_merge(mAllSorted.begin(), mAllSorted.begin() + std::ptrdiff_t(before), mAllSorted.end());
            mAllSorted.erase(std::unique(mAllSorted.begin(), mAllSorted.end()), mAllSorted.end());
            mPending.clear();
        }
        std::sort(out.begin(), out.end());
        const size_t before = out.size();
        out.insert(out.end(), mAllSorted.begin(), mAllSorted.end());
        std::inplace_merge(out.begin(), out.begin() + std::ptrdiff_t(before), out.end());
        out.erase(std::unique(out.begin(), out.end()), out.end());
        return;
    }
    else
    {
        for (int64_t x = x0; x <= x1; ++x)
            for (int64_t y = y0; y <= y1; ++y)
            {
                const auto it = mCells.find(Key(x, y));
                if (it != mCells.end())
                    out.insert(out.end(), it->second.begin(), it->second.end());
            }
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
}

NetOutlineIndex* NetOutlineIndex::GetActive()
{
    return gActive;
}

ScopedNetOutlineIndex::ScopedNetOutlineIndex(Net* net) : mPrevious(gActive)
{
    if (gActive && gActive->GetNet() == net)
        return;
    mOwn.emplace_back(net);
    gActive = &mOwn.back();
}

ScopedNetOutlineIndex::~ScopedNetOutlineIndex()
{
    gActive = mPrevious;
}
