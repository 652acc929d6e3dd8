#pragma once

#include "kernel/HugePages.h"
#include "kernel/Hyperplane.h"
#include "kernel/Vec4D.h"
#include "polytope4d/Polytope4D.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

// The convex hull of a polytope's vertices: an incremental hull over tetrahedral facets, each
// bounded by four triangles linked to their twins in the neighbouring facets. At the end coplanar
// facets merge into cells and coplanar triangles into polygons.
//
// The hull's records, shared by its build and its output pass and by nothing else.

namespace Hull4D
{
struct HullFacet4D;

// A vertex on the current hull; mUseCount counts the hull triangles that use it.
struct HullVert4D
{
    Vert4D* mVert = nullptr;
    Vec4D mPos;
    int mUseCount = 0;
    uint32_t mIndex = 0;
};

// A side of a facet; its twin is the same triangle seen from the neighbouring facet.
struct HullTriangle4D
{
    // The other boundary triangle of the ring's cell across edge i (from mVerts[i] to the next),
    // turning about that edge through the ring's facets; null, reported, when the edge is lost.
    HullTriangle4D* GetCorealmicNeigh(int edge, int ring) const;
    int FindEdge(const HullVert4D* a, const HullVert4D* b) const;
    bool Has(const HullVert4D* v) const { return mVerts[0] == v || mVerts[1] == v || mVerts[2] == v; }

    // The facet is found from the side's address rather than kept or read: a step to a neighbour
    // then touches neither the twin side nor more of the neighbour than its plane and flags.
    HullFacet4D* Facet() const;

    HullVert4D* mVerts[3] = {nullptr, nullptr, nullptr};
    HullTriangle4D* mTwin = nullptr;
    Face4D* mFace = nullptr;
    int mGroup = 0;  // the polygon being gathered
};

// A tetrahedral facet of the current hull; its normal points out of the hull. Facets lie on
// boundaries of their own size, so a side's facet is its address rounded down; the plane and flags
// share the first cache line, all a search past the facet reads.
struct alignas(256) HullFacet4D
{
    static constexpr uint32_t kVisible = 0x1;
    static constexpr uint32_t kMerged = 0x2;
    static constexpr uint32_t kPlaneOpen = 0x4;  // flat and new: its plane is still to be chosen

    double Distance(const Vec4D& p) const { return Vec4Dot(mPlane.n, p) + mPlane.d; }
    // Turns the triangles about so that each runs anticlockwise seen from outside the facet's
    // tetrahedron, within its hyperplane.
    void OrientTriangles();
    void ReverseTriangles()
    {
        for (HullTriangle4D& s : mTriangles)
            std::swap(s.mVerts[1], s.mVerts[2]);
    }

    Hyperplane mPlane;
    uint32_t mFlags = 0;
    // Climbs stamp the facets while the hull grows; the rings are numbered once it is done.
    union
    {
        uint32_t mStamp = 0;
        int mRing;
    };
    HullTriangle4D mTriangles[4];
    HullFacet4D* mNext = nullptr;
    HullFacet4D* mPrev = nullptr;
};
static_assert(sizeof(HullFacet4D) == alignof(HullFacet4D), "a side's facet is its address rounded down");

// Found once per step of every search: defined here, so each pass inlines it.
inline HullFacet4D* HullTriangle4D::Facet() const
{
    constexpr uintptr_t kMask = alignof(HullFacet4D) - 1;
    return reinterpret_cast<HullFacet4D*>(reinterpret_cast<uintptr_t>(this) & ~kMask);
}

inline int HullTriangle4D::FindEdge(const HullVert4D* a, const HullVert4D* b) const
{
    for (int i = 0; i < 3; ++i)
    {
        const HullVert4D* u = mVerts[i];
        const HullVert4D* w = mVerts[(i + 1) % 3];
        if ((u == a && w == b) || (u == b && w == a))
            return i;
    }
    return -1;
}

// The facets farthest out in 24 directions, where a search without a facet near the point starts:
// along the 16 sums of the normal's components with either sign, then each component's least and
// greatest. A facet that goes leaves its place to the next new one.
struct ExtremeFacets
{
    void Offer(HullFacet4D* f);
    void DropVisible();

    HullFacet4D* mFacets[24] = {};
    double mScores[24] = {};  // each one's measure
    // The least of the 16 sums' measures while all 16 are held, else minus infinity.
    double mFloor = -std::numeric_limits<double>::infinity();
};

// One run of the hull over a polytope's vertices; owns every hull record until it ends.
class ConvexHull4D
{
public:
    explicit ConvexHull4D(Polytope4D& polytope) : mPolytope(polytope) {}
    bool Run();

private:
    bool Start(std::vector<Vert4D*>& usable);
    HullVert4D* NewHullVert(Vert4D* vert);
    HullFacet4D* NewFacet();
    void FreeFacet(HullFacet4D* facet);
    void UseTriangle(HullTriangle4D& t, HullVert4D* a, HullVert4D* b, HullVert4D* c);
    inline void DropTriangle(HullTriangle4D& t);
    // Joins p to each horizon triangle with a new facet, linking the new facets to each other.
    void Cone(HullVert4D* p, const std::vector<HullTriangle4D*>& horizon);
    void LinkPending(HullTriangle4D* t, HullVert4D* a, HullVert4D* b);
    // Turns a new facet's plane and triangles to face out of the hull.
    void OrientNew(HullFacet4D* f);
    inline HullFacet4D* MostDistantFacet(const Vec4D& p, double& best);
    // Whether p lies so deep inside the hull that no facet can see it: within a ball about the
    // centroid of the hull's corners that every facet clears. The hull only grows, so the ball
    // stays inside; it is taken again as the hull grows, at a cost spread over the points between.
    inline bool IsDeepInside(const Vec4D& p);
    // Climbs from facet over neighbours (and across coplanar plateaus) while one is farther.
    HullFacet4D* Climb(HullFacet4D* facet, const Vec4D& p, double& best);
    // Walks from the facet across ridges, along the ray from the inside point to p, to the facet
    // the ray leaves the hull through: p is outside exactly when that facet sees it. Null when the
    // walk does not settle (rounding at a ridge it passes near).
    HullFacet4D* Walk(HullFacet4D* facet, const Vec4D& p, size_t limit) const;
    bool Insert(Vert4D* vert);
    // The facets of the hull in the order of their list.
    void ListFacets(std::vector<HullFacet4D*>& facets) const;
    bool Output();
    bool MakeFace(HullTriangle4D* start, int ring, std::vector<Face4D*>& faces);
    // The face of a side of a facet that is a cell alone, with each side facing another cell: the
    // side itself, as MakeFace would find it. False, with nothing made, for a side it must shape.
    inline bool MakeLoneFace(HullTriangle4D& t, std::vector<Face4D*>& faces);

    Polytope4D& mPolytope;
    std::vector<HullVert4D> mVerts;  // reserved up front: records never move
    // The facets' storage: small blocks from the heap first, then large ones on huge pages.
    static constexpr size_t kSmallBlock = 256;
    static constexpr size_t kLargeBlock = kLargeBlockBytes / sizeof(HullFacet4D);
    static constexpr size_t kSmallBlocks = 16;
    struct FreeFacetBlock
    {
        void operator()(HullFacet4D* facets) const;
        size_t count = 0;
    };
    using FacetBlock = std::unique_ptr<HullFacet4D[], FreeFacetBlock>;
    std::vector<FacetBlock> mBlocks;
    HullFacet4D* mFree = nullptr;
    HullFacet4D* mFirst = nullptr;
    HullFacet4D* mLast = nullptr;
    ExtremeFacets mExtremes;
    // Where the last point was looked up or added: points come in an order that keeps the next
    // one near it. Always a facet of the current hull.
    HullFacet4D* mNear = nullptr;
    Vec4D mInside;
    Vec4D mBallCentre;
    double mInnerRadius = 0.0;
    size_t mInsertsSinceRadius = 0;
    size_t mRadiusEvery = 256;
    uint32_t mStamp = 0;
    std::vector<HullFacet4D*> mStack;
    std::vector<HullFacet4D*> mDoomed;
    std::vector<HullTriangle4D*> mHorizon;
    std::vector<HullFacet4D*> mNew;
    std::vector<HullFacet4D*> mFlatNew;  // new flat facets whose plane is open
    // Unlinked sides of new facets by their two vertices besides the apex (open addressing).
    struct Pending
    {
        uint64_t key = 0;
        HullTriangle4D* t = nullptr;
        uint32_t stamp = 0;
    };
    std::vector<Pending> mPending;
    uint32_t mPendingStamp = 0;
    int mGroups = 0;
    // Scratch of MakeFace, kept between faces.
    std::vector<HullTriangle4D*> mGathered;
    std::vector<HullVert4D*> mLoop;
    std::vector<HullVert4D*> mCorners;
};
}  // namespace Hull4D
