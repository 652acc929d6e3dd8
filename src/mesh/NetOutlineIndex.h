#pragma once

#include "kernel/Vec2D.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

class Edge3D;
class Face3D;
class Net;

// A grid over the flat edges of one net's facelets, so that the overlap test of a facelet being
// laid against the net looks only at the outline edges near it instead of walking the whole
// outline: that walk made growing and merging a big net quadratic. It lives for one growing or
// merging pass over its net; facelets are added as they are placed, and entries of facelets since
// moved or taken out are sorted out by the test, which reads the edges as they are.
class NetOutlineIndex
{
public:
    explicit NetOutlineIndex(Net* net);

    Net* GetNet() const { return mNet; }
    int GetNumFaces() const { return mNumFaces; }
    // The facelet as it lies now; counts towards the net's facelets with countFace.
    void AddFace(Face3D* face, bool countFace);
    // A facelet indexed earlier without being counted joins the net.
    void CountFace() { ++mNumFaces; }
    // Every indexed edge whose box meets [lo, hi], each once, in out (cleared first).
    void FindNear(const Vec2D& lo, const Vec2D& hi, std::vector<Edge3D*>& out) const;

    // The index the net code consults while a pass over its net runs; null outside one.
    static NetOutlineIndex* GetActive();

private:
    friend class ScopedNetOutlineIndex;

    int64_t Cell(double v) const;
    static uint64_t Key(int64_t x, int64_t y);

    Net* mNet;
    double mCellSize = 1.0;
    int mNumFaces = 0;
    std::unordered_map<uint64_t, std::vector<Edge3D*>> mCells;
    // Edges spanning too many cells to file: looked at by every query.
    std::vector<Edge3D*> mLong;
    // Every filed edge once, in order, for queries whose box spans the grid: gathering and sorting
    // every cell's edges for each of those made merging big nets take minutes. Edges filed since
    // the last such query wait in mPending.
    mutable std::vector<Edge3D*> mAllSorted;
    mutable std::vector<Edge3D*> mPending;
};

// Makes the index of a net the active one for its lifetime; an index already active for the same
// net stays in use.
class ScopedNetOutlineIndex
{
public:
    explicit ScopedNetOutlineIndex(Net* net);
    ~ScopedNetOutlineIndex();
    ScopedNetOutlineIndex(const ScopedNetOutlineIndex&) = delete;
    ScopedNetOutlineIndex& operator=(const ScopedNetOutlineIndex&) = delete;

    NetOutlineIndex* Get() const { return NetOutlineIndex::GetActive(); }

private:
    NetOutlineIndex* mPrevious;
    std::vector<NetOutlineIndex> mOwn;
};
