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

    // Edges filed in cells of one size. Each level's cells are sixteen times as wide as the level's
    // before it, and an edge belongs to the first level where it spans fewer than sixteen cells:
    // a net of facelets of very different sizes kept its long edges on a list every query read, and
    // a long side's query read every short edge, so that merging such a net took minutes.
    struct Level
    {
        double cellSize = 1.0;
        std::unordered_map<uint64_t, std::vector<Edge3D*>> own;    // the level's edges
        std::unordered_map<uint64_t, std::vector<Edge3D*>> finer;  // those and every finer level's
        std::vector<Edge3D*> edges;                                // the level's edges, as filed
    };

    static int64_t Cell(double v, double size);
    static uint64_t Key(int64_t x, int64_t y);
    // Files the edge (box lo, hi) in every cell of the map that its box meets.
    static void File(std::unordered_map<uint64_t, std::vector<Edge3D*>>& cells, double size, Edge3D* e,
                     const Vec2D& lo, const Vec2D& hi);
    static void Box(const Edge3D* e, Vec2D& lo, Vec2D& hi);
    // Whether the box meets fewer than sixteen cells of the size along each axis.
    static bool Fits(const Vec2D& lo, const Vec2D& hi, double size);
    static void Append(const std::unordered_map<uint64_t, std::vector<Edge3D*>>& cells, double size, const Vec2D& lo,
                       const Vec2D& hi, std::vector<Edge3D*>& out);

    Net* mNet;
    double mCellSize = 1.0;
    int mNumFaces = 0;
    std::vector<Level> mLevels;
    // Edges with an end not finite: looked at by every query.
    std::vector<Edge3D*> mLong;
    // Every filed edge once, in order, for a query too wide for the coarsest level. Edges filed since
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
