#include "polytope4d/Polytope4D.h"

#include "kernel/HugePages.h"
#include "kernel/Hyperplane.h"
#include "kernel/Messages.h"
#include "kernel/Progress.h"
#include "kernel/Tolerance.h"
#include "kernel/WaitCursor.h"
#include "polytope4d/ElementLists4D.h"
#include "polytope4d/HullInsertionOrder4D.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <new>
#include <utility>
#include <vector>

// The convex hull of a polytope's vertices: an incremental hull over tetrahedral facets, each
// bounded by four triangles linked to their twins in the neighbouring facets. At the end coplanar
// facets merge into cells and coplanar triangles into polygons.

using namespace Lists4D;

namespace
{
constexpr double kCrossTol = 1e-12;
// Distances from a facet below this are rounding: the point lies in the facet's hyperplane.
constexpr double kRoundingTol = 1e-12;
constexpr const char* kCaption = "Creating 4D convex hull";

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

HullFacet4D* HullTriangle4D::Facet() const
{
    constexpr uintptr_t kMask = alignof(HullFacet4D) - 1;
    return reinterpret_cast<HullFacet4D*>(reinterpret_cast<uintptr_t>(this) & ~kMask);
}

int HullTriangle4D::FindEdge(const HullVert4D* a, const HullVert4D* b) const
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

HullTriangle4D* HullTriangle4D::GetCorealmicNeigh(int edge, int ring) const
{
    const HullVert4D* u = mVerts[edge];
    const HullVert4D* w = mVerts[(edge + 1) % 3];
    const HullTriangle4D* cur = this;
    // Each step enters another facet of the ring, so a fan longer than the facet count is lost.
    for (int steps = 0; steps < 1000000; ++steps)
    {
        HullFacet4D* facet = cur->Facet();
        HullTriangle4D* side = nullptr;
        for (HullTriangle4D& t : facet->mTriangles)
        {
            if (&t != cur && t.Has(u) && t.Has(w))
            {
                side = &t;
                break;
            }
        }
        if (!side || !side->mTwin)
            break;
        if (side->mTwin->Facet()->mRing != ring)
            return side;
        cur = side->mTwin;
        if (cur == this)
            break;
    }
    InternalError("GetCorealmicNeigh: couldn't find edge");
    return nullptr;
}

void HullFacet4D::OrientTriangles()
{
    HullTriangle4D& t = mTriangles[0];
    const Vec4D& a = t.mVerts[0]->mPos;
    const Vec4D& b = t.mVerts[1]->mPos;
    const Vec4D& c = t.mVerts[2]->mPos;
    const Vec4D& e = mTriangles[1].mVerts[0]->mPos;
    Vec4D ab, bc, out, ea;
    Vec4Sub(ab, b, a);
    Vec4Sub(bc, c, b);
    Vec4Cross(out, ab, bc, mPlane.n);
    Vec4Sub(ea, a, e);
    if (Vec4Dot(out, ea) < 0.0)
        ReverseTriangles();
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

void ExtremeFacets::Offer(HullFacet4D* f)
{
    const double x = f->mPlane.n.x, y = f->mPlane.n.y, z = f->mPlane.n.z, w = f->mPlane.n.w;
    // The sum with the normal's own signs is the largest, in rounding as well, taken in the same
    // order: most facets fall short of every extreme there.
    const double largest = 0.0 + std::abs(x) + std::abs(y) + std::abs(z) + std::abs(w);
    if (!(largest <= mFloor))
    {
        // The 16 sums (bit k of i: the sign of n[k]), each taken in the order of k, sharing their
        // first terms; a facet is scored once, when it becomes an extreme.
        const double a[2] = {0.0 - x, 0.0 + x};
        const double b[4] = {a[0] - y, a[1] - y, a[0] + y, a[1] + y};
        double c[8];
        for (int i = 0; i < 4; ++i)
        {
            c[i] = b[i] - z;
            c[i + 4] = b[i] + z;
        }
        double sums[16];
        for (int i = 0; i < 8; ++i)
        {
            sums[i] = c[i] - w;
            sums[i + 8] = c[i] + w;
        }
        double floor = std::numeric_limits<double>::infinity();
        for (int i = 0; i < 16; ++i)
        {
            const bool take = !mFacets[i] || sums[i] > mScores[i];
            mFacets[i] = take ? f : mFacets[i];
            mScores[i] = take ? sums[i] : mScores[i];
            floor = mScores[i] < floor ? mScores[i] : floor;
        }
        mFloor = floor;
    }
    const double n[4] = {x, y, z, w};
    for (int k = 0; k < 4; ++k)
    {
        const int low = 16 + 2 * k, high = 17 + 2 * k;
        if (!mFacets[low] || n[k] <= mScores[low])
        {
            mFacets[low] = f;
            mScores[low] = n[k];
        }
        if (!mFacets[high] || n[k] > mScores[high])
        {
            mFacets[high] = f;
            mScores[high] = n[k];
        }
    }
}

void ExtremeFacets::DropVisible()
{
    for (int i = 0; i < 24; ++i)
    {
        if (mFacets[i] && (mFacets[i]->mFlags & HullFacet4D::kVisible))
        {
            mFacets[i] = nullptr;
            if (i < 16)
                mFloor = -std::numeric_limits<double>::infinity();
        }
    }
}

// Whether p lies in the 2-plane of t: the 3-volume of the edges is zero, or p lies within the
// tolerance of that plane. The volume alone holds large triangles to far less than the tolerance:
// the two halves of a square of side 2 whose corners strayed by 1e-9 failed it.
bool InTrianglesPlane(const HullTriangle4D& t, const Vec4D& p)
{
    Vec4D a, b, c, n;
    Vec4Sub(a, t.mVerts[1]->mPos, t.mVerts[0]->mPos);
    Vec4Sub(b, t.mVerts[2]->mPos, t.mVerts[0]->mPos);
    Vec4Sub(c, p, t.mVerts[0]->mPos);
    Vec4Cross(n, a, b, c);
    if (Vec4IsZero(n, 100.0 * kTol * kTol))
        return true;
    const double ab = Vec4Dot(a, b);
    const double area2 = Vec4Dot(a, a) * Vec4Dot(b, b) - ab * ab;  // the squared area, times four
    return Vec4Dot(n, n) <= kTol * kTol * area2;
}

// A tetrahedron seen from its corner p: the edges to the other corners, their lengths squared and
// their cross product, which the flatness test, the hyperplane and its orientation all start from.
struct ApexEdges
{
    ApexEdges(const Vec4D& p, const Vec4D& a, const Vec4D& b, const Vec4D& c)
    {
        Vec4Sub(ea, a, p);
        Vec4Sub(eb, b, p);
        Vec4Sub(ec, c, p);
        Vec4Cross(n, ea, eb, ec);
        la = Vec4Dot(ea, ea);
        lb = Vec4Dot(eb, eb);
        lc = Vec4Dot(ec, ec);
    }

    Vec4D ea, eb, ec, n;
    double la, lb, lc;
};

// Whether the tetrahedron is flat within the tolerance: its least height, the one over its largest
// side, is. A corner near a side's plane is not enough: a side may itself be nearly a line.
bool IsFlat(const ApexEdges& e, const Vec4D& a, const Vec4D& b, const Vec4D& c)
{
    Vec4D ba, ca;
    Vec4Sub(ba, b, a);
    Vec4Sub(ca, c, a);
    const double nn = Vec4Dot(e.n, e.n);
    const double la = e.la, lb = e.lb, lc = e.lc;
    const double lba = Vec4Dot(ba, ba), lca = Vec4Dot(ca, ca);
    // The products of the sides' lengths bound their areas: most facets are clear of it at once.
    const double tol2 = kTol * kTol;
    if (nn > tol2 * std::max({la * lb, lb * lc, lc * la, lba * lca}))
        return false;
    auto area2 = [](const Vec4D& u, const Vec4D& v, double uu, double vv) {
        const double uv = Vec4Dot(u, v);
        return uu * vv - uv * uv;
    };
    const double largest = std::max({area2(e.ea, e.eb, la, lb), area2(e.eb, e.ec, lb, lc), area2(e.ec, e.ea, lc, la),
                                     area2(ba, ca, lba, lca)});
    return nn <= tol2 * largest;
}

bool IsFlat(const Vec4D& p, const Vec4D& a, const Vec4D& b, const Vec4D& c)
{
    return IsFlat(ApexEdges(p, a, b, c), a, b, c);
}

// The hyperplane through p with normal along n, as HyperplaneFrom4Points makes it from the same
// cross product; along tells whether its normal points with n or against it.
bool PlaneFromCross(Hyperplane& out, Vec4D n, const Vec4D& p, bool& along)
{
    if (Vec4IsZero(n, 100.0 * kTol * kTol))
        return false;
    Vec4Div(n, Vec4Length(n));
    const double s = Vec4Dot(n, p);
    along = s >= 0.0;
    if (along)
    {
        out.n = n;
        out.d = -s;
    }
    else
    {
        Vec4Neg(out.n, n);
        out.d = s;
    }
    return true;
}

// The squared height of t over its longest side: near zero, t is a line within the tolerance and
// its 2-plane is rounding.
double SquaredHeight(const HullTriangle4D& t)
{
    Vec4D a, b, c;
    Vec4Sub(a, t.mVerts[1]->mPos, t.mVerts[0]->mPos);
    Vec4Sub(b, t.mVerts[2]->mPos, t.mVerts[0]->mPos);
    Vec4Sub(c, t.mVerts[2]->mPos, t.mVerts[1]->mPos);
    const double ab = Vec4Dot(a, b);
    const double area2 = Vec4Dot(a, a) * Vec4Dot(b, b) - ab * ab;
    const double longest = std::max({Vec4Dot(a, a), Vec4Dot(b, b), Vec4Dot(c, c)});
    return longest > 0.0 ? area2 / longest : 0.0;
}

// Twice t's area, squared.
double SquaredArea(const HullTriangle4D& t)
{
    Vec4D a, b;
    Vec4Sub(a, t.mVerts[1]->mPos, t.mVerts[0]->mPos);
    Vec4Sub(b, t.mVerts[2]->mPos, t.mVerts[0]->mPos);
    const double ab = Vec4Dot(a, b);
    return Vec4Dot(a, a) * Vec4Dot(b, b) - ab * ab;
}

bool IsLine(const HullTriangle4D& t) { return SquaredHeight(t) <= kTol * kTol; }

// The passes that make the cells read each facet's sides, then its neighbours' planes, flags and
// rings, write their twin sides, and give the faces made already their second cell: a miss at
// every one, the facets and faces lying anywhere in memory. Asked for some facets ahead in
// stages, each once what it is reached through is in.
constexpr size_t kFacetsAhead = 4;

void FetchSides(const HullFacet4D* f)
{
    for (const HullTriangle4D& t : f->mTriangles)
        FetchAhead(&t.mTwin);
}

void FetchNeighbours(const HullFacet4D* f)
{
    for (const HullTriangle4D& t : f->mTriangles)
    {
        const HullTriangle4D* twin = t.mTwin;
        const HullFacet4D* g = twin->Facet();
        FetchAhead(twin);
        FetchAhead(g);  // its plane, flags and ring
        for (const HullVert4D* v : t.mVerts)
            FetchAhead(&v->mPos);
        if (t.mFace)
        {
            FetchAhead(t.mFace);
            FetchAhead(&t.mFace->mIndex);  // the cell's faces are put in its order
            FetchAhead(&t.mFace->mCells);
        }
    }
}

void FetchFaceCells(const HullFacet4D* f)
{
    for (const HullTriangle4D& t : f->mTriangles)
    {
        if (t.mFace)
            FetchAhead(t.mFace->mCells.get());
    }
}

// The stages for the facets ahead of i in facets, as a walk along them nears it.
void FetchAheadOf(const std::vector<HullFacet4D*>& facets, size_t i)
{
    if (i + 4 * kFacetsAhead < facets.size())
        FetchSides(facets[i + 4 * kFacetsAhead]);
    if (i + 2 * kFacetsAhead < facets.size())
        FetchNeighbours(facets[i + 2 * kFacetsAhead]);
    if (i + kFacetsAhead < facets.size())
        FetchFaceCells(facets[i + kFacetsAhead]);
}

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
    void DropTriangle(HullTriangle4D& t);
    // Joins p to each horizon triangle with a new facet, linking the new facets to each other.
    void Cone(HullVert4D* p, const std::vector<HullTriangle4D*>& horizon);
    void LinkPending(HullTriangle4D* t, HullVert4D* a, HullVert4D* b);
    // Turns a new facet's plane and triangles to face out of the hull.
    void OrientNew(HullFacet4D* f);
    HullFacet4D* MostDistantFacet(const Vec4D& p, double& best);
    // Whether p lies so deep inside the hull that no facet can see it: within a ball about the
    // centroid of the hull's corners that every facet clears. The hull only grows, so the ball
    // stays inside; it is taken again as the hull grows, at a cost spread over the points between.
    bool IsDeepInside(const Vec4D& p);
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
    bool MakeLoneFace(HullTriangle4D& t, std::vector<Face4D*>& faces);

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

HullVert4D* ConvexHull4D::NewHullVert(Vert4D* vert)
{
    mVerts.emplace_back();
    HullVert4D* v = &mVerts.back();
    v->mVert = vert;
    v->mPos = vert->mPos;
    v->mIndex = uint32_t(mVerts.size() - 1);
    vert->mFlags |= Polytope4D::kVertOnHull;
    return v;
}

void ConvexHull4D::FreeFacetBlock::operator()(HullFacet4D* facets) const
{
    if (count == kLargeBlock)
        FreeLarge(facets);
    else
        ::operator delete[](facets, std::align_val_t(alignof(HullFacet4D)));
}

HullFacet4D* ConvexHull4D::NewFacet()
{
    if (!mFree)
    {
        // A few small blocks from the heap serve a small hull. A large one's facets lie on huge
        // pages, made present at once: the searches and the cells' pass reach facets anywhere in
        // it, and in small pages nearly every step to another facet missed the address cache.
        void* memory = nullptr;
        size_t count = kSmallBlock;
        if (mBlocks.size() >= kSmallBlocks)
        {
            memory = AllocateLarge(kLargeBlockBytes);  // aligned for huge pages, so for facets
            if (memory)
            {
                PrefaultPages(memory, kLargeBlockBytes);
                count = kLargeBlock;
            }
        }
        if (!memory)
            memory = ::operator new[](kSmallBlock * sizeof(HullFacet4D), std::align_val_t(alignof(HullFacet4D)));
        HullFacet4D* facets = static_cast<HullFacet4D*>(memory);
        std::uninitialized_default_construct_n(facets, count);
        mBlocks.emplace_back(facets, FreeFacetBlock{count});
        for (size_t i = count; i-- > 0;)
        {
            facets[i].mNext = mFree;
            mFree = &facets[i];
        }
    }
    HullFacet4D* f = mFree;
    mFree = f->mNext;
    *f = HullFacet4D();
    f->mPrev = mLast;
    if (mLast)
        mLast->mNext = f;
    else
        mFirst = f;
    mLast = f;
    return f;
}

void ConvexHull4D::FreeFacet(HullFacet4D* f)
{
    (f->mPrev ? f->mPrev->mNext : mFirst) = f->mNext;
    (f->mNext ? f->mNext->mPrev : mLast) = f->mPrev;
    f->mNext = mFree;
    mFree = f;
}

void ConvexHull4D::UseTriangle(HullTriangle4D& t, HullVert4D* a, HullVert4D* b, HullVert4D* c)
{
    t.mVerts[0] = a;
    t.mVerts[1] = b;
    t.mVerts[2] = c;
    t.mTwin = nullptr;
    ++a->mUseCount;
    ++b->mUseCount;
    ++c->mUseCount;
}

void ConvexHull4D::DropTriangle(HullTriangle4D& t)
{
    for (HullVert4D* v : t.mVerts)
    {
        if (--v->mUseCount == 0)
        {
            v->mVert->mFlags &= ~Polytope4D::kVertOnHull;
            v->mVert->mFlags |= Polytope4D::kVertNotOnHull;
        }
        else if (v->mUseCount < 0)
            InternalError("Less than zero faces");
    }
}

void ConvexHull4D::LinkPending(HullTriangle4D* t, HullVert4D* a, HullVert4D* b)
{
    const uint32_t lo = std::min(a->mIndex, b->mIndex), hi = std::max(a->mIndex, b->mIndex);
    const uint64_t key = (uint64_t(lo) << 32) | hi;
    const size_t mask = mPending.size() - 1;
    size_t slot = size_t((key * 0x9E3779B97F4A7C15ull) >> 20) & mask;
    for (;; slot = (slot + 1) & mask)
    {
        Pending& e = mPending[slot];
        if (e.stamp != mPendingStamp)
        {
            e.stamp = mPendingStamp;
            e.key = key;
            e.t = t;
            return;
        }
        if (e.key == key && e.t)
        {
            e.t->mTwin = t;
            t->mTwin = e.t;
            e.t = nullptr;  // a tombstone: the edge has its two sides
            return;
        }
    }
}

void ConvexHull4D::Cone(HullVert4D* p, const std::vector<HullTriangle4D*>& horizon)
{
    size_t size = 64;
    while (size < 8 * horizon.size())
        size *= 2;
    if (mPending.size() < size)
        mPending.assign(size, Pending());
    if (++mPendingStamp == 0)
    {
        std::fill(mPending.begin(), mPending.end(), Pending());
        mPendingStamp = 1;
    }
    mNew.clear();
    mFlatNew.clear();
    for (HullTriangle4D* t : horizon)
    {
        HullVert4D* a = t->mVerts[0];
        HullVert4D* b = t->mVerts[1];
        HullVert4D* c = t->mVerts[2];
        HullFacet4D* f = NewFacet();
        // The apex starts the second triangle: the orientation compares against it.
        UseTriangle(f->mTriangles[0], a, b, c);
        UseTriangle(f->mTriangles[1], p, b, a);
        UseTriangle(f->mTriangles[2], p, c, b);
        UseTriangle(f->mTriangles[3], p, a, c);
        f->mTriangles[0].mTwin = t;
        t->mTwin = &f->mTriangles[0];
        // A flat tetrahedron's hyperplane is rounding, free to turn about the plane its corners
        // lie in: a neighbour's that holds them keeps visibility and merging consistent. Which
        // neighbour is settled once the new facets are linked.
        const ApexEdges edges(p->mPos, a->mPos, b->mPos, c->mPos);
        bool along = false;
        if (IsFlat(edges, a->mPos, b->mPos, c->mPos))
        {
            f->mFlags |= HullFacet4D::kPlaneOpen;
            mFlatNew.push_back(f);
        }
        else if (!PlaneFromCross(f->mPlane, edges.n, p->mPos, along))
        {
            f->mPlane = t->Facet()->mPlane;
            OrientNew(f);
        }
        else
        {
            if (f->Distance(mInside) > 0.0)
            {
                HyperplaneNegate(f->mPlane);
                along = !along;
            }
            // The triangles' turn is the sign of the volume: the normal points with the cross
            // product or against it. Only a volume so small against the edges that rounding could
            // tip the test on the corners has the test made.
            const double longest = std::max({edges.la, edges.lb, edges.lc});
            if (Vec4Dot(edges.n, edges.n) > 1e-24 * longest * longest * longest)
            {
                if (along)
                    f->ReverseTriangles();
            }
            else
                f->OrientTriangles();
        }
        LinkPending(&f->mTriangles[1], a, b);
        LinkPending(&f->mTriangles[2], b, c);
        LinkPending(&f->mTriangles[3], a, c);
        mNew.push_back(f);
    }
    // A flat facet takes the plane of the neighbour across its largest side that holds its
    // corners: a flat facet lying where two cells meet belongs to the one it covers, never to one
    // it touches along a side that is nearly a line. Chains of flat facets wait for the neighbour
    // across their largest side; when none can, any neighbour that holds the corners serves.
    for (bool strict = true; !mFlatNew.empty();)
    {
        bool progress = false;
        for (HullFacet4D*& f : mFlatNew)
        {
            if (!f)
                continue;
            int order[4] = {0, 1, 2, 3};
            double area[4];
            for (int i = 0; i < 4; ++i)
                area[i] = SquaredArea(f->mTriangles[i]);
            std::sort(order, order + 4, [&](int i, int j) { return area[i] > area[j]; });
            for (int i : order)
            {
                const HullTriangle4D* twin = f->mTriangles[i].mTwin;
                const HullFacet4D* g = twin ? twin->Facet() : nullptr;
                const bool open = !g || (g->mFlags & HullFacet4D::kPlaneOpen);
                if (open && strict)
                    break;
                if (open)
                    continue;
                bool holds = true;
                for (const HullTriangle4D& u : f->mTriangles)
                    for (const HullVert4D* v : u.mVerts)
                        holds = holds && std::abs(g->Distance(v->mPos)) <= kTol;
                if (holds)
                {
                    f->mPlane = g->mPlane;
                    f->mFlags &= ~HullFacet4D::kPlaneOpen;
                    OrientNew(f);
                    f = nullptr;
                    progress = true;
                    break;
                }
            }
        }
        mFlatNew.erase(std::remove(mFlatNew.begin(), mFlatNew.end(), nullptr), mFlatNew.end());
        if (!progress && !strict)
            break;
        strict = progress;
    }
    for (HullFacet4D* f : mFlatNew)
    {
        f->mFlags &= ~HullFacet4D::kPlaneOpen;
        const HullTriangle4D& base = f->mTriangles[0];
        if (!HyperplaneFrom4Points(f->mPlane, p->mPos, base.mVerts[0]->mPos, base.mVerts[1]->mPos,
                                   base.mVerts[2]->mPos, kTol))
            f->mPlane = base.mTwin->Facet()->mPlane;
        OrientNew(f);
    }
    for (HullFacet4D* f : mNew)
        mExtremes.Offer(f);
}

void ConvexHull4D::OrientNew(HullFacet4D* f)
{
    if (f->Distance(mInside) > 0.0)
        HyperplaneNegate(f->mPlane);
    f->OrientTriangles();
}

bool ConvexHull4D::Start(std::vector<Vert4D*>& usable)
{
    const size_t n = usable.size();
    size_t i = 0;
    if (n < 5)
        return false;
    Vert4D* p1 = usable[i++];
    const Vec4D& a = p1->mPos;
    while (i < n && Vec4Equal(usable[i]->mPos, a, kTol))
        ++i;
    if (i >= n)
        return false;
    Vert4D* p2 = usable[i++];
    const Vec4D& b = p2->mPos;
    Vec4D u, w, x, cross;
    for (; i < n; ++i)
    {
        Vec4Sub(u, a, usable[i]->mPos);
        Vec4Sub(w, b, usable[i]->mPos);
        if (!Vec4Parallel(u, w, kTol))
            break;
    }
    if (i >= n)
        return false;
    Vert4D* p3 = usable[i++];
    const Vec4D& c = p3->mPos;
    for (; i < n; ++i)
    {
        const Vec4D& q = usable[i]->mPos;
        Vec4Sub(u, a, q);
        Vec4Sub(w, b, q);
        Vec4Sub(x, c, q);
        Vec4Cross(cross, u, w, x);
        // A flat first facet would carry a hyperplane of rounding into everything coned from it.
        if (!Vec4IsZero(cross, kCrossTol) && !IsFlat(q, a, b, c))
            break;
    }
    if (i >= n)
        return false;
    Vert4D* p4 = usable[i++];
    const Vec4D& d = p4->mPos;
    Hyperplane plane;
    if (!HyperplaneFrom4Points(plane, a, b, c, d, kTol))
        return false;
    double dist = 0.0;
    for (; i < n; ++i)
    {
        dist = HyperplaneDistance(plane, usable[i]->mPos);
        if (dist < -kTol || dist > kTol)
            break;
    }
    if (i >= n)
        return false;
    Vert4D* p5 = usable[i];

    mVerts.reserve(n);
    // Read at random all through the build: in small pages most reads missed the address cache.
    AdviseHugePages(mVerts.data(), mVerts.capacity() * sizeof(HullVert4D));
    HullVert4D* h1 = NewHullVert(p1);
    HullVert4D* h2 = NewHullVert(p2);
    HullVert4D* h3 = NewHullVert(p3);
    HullVert4D* h4 = NewHullVert(p4);
    HullVert4D* h5 = NewHullVert(p5);
    HullFacet4D* first = NewFacet();
    first->mPlane = plane;
    UseTriangle(first->mTriangles[0], h2, h4, h3);
    UseTriangle(first->mTriangles[1], h1, h3, h4);
    UseTriangle(first->mTriangles[2], h1, h4, h2);
    UseTriangle(first->mTriangles[3], h1, h2, h3);
    first->OrientTriangles();
    if (dist > 0.0)
    {
        HyperplaneNegate(first->mPlane);
        for (HullTriangle4D& t : first->mTriangles)
            std::swap(t.mVerts[1], t.mVerts[2]);
    }
    Vec4Set(mInside, 0.0, 0.0, 0.0, 0.0);
    for (const Vec4D* q : {&a, &b, &c, &d, static_cast<const Vec4D*>(&p5->mPos)})
        Vec4AddScaledTo(mInside, 0.2, *q);
    mExtremes = ExtremeFacets();
    mExtremes.Offer(first);
    mHorizon.clear();
    for (HullTriangle4D& t : first->mTriangles)
        mHorizon.push_back(&t);
    Cone(h5, mHorizon);
    return true;
}

HullFacet4D* ConvexHull4D::Climb(HullFacet4D* facet, const Vec4D& p, double& best)
{
    for (;;)
    {
        const uint32_t stamp = ++mStamp;
        HullFacet4D* better = nullptr;
        mStack.clear();
        mStack.push_back(facet);
        facet->mStamp = stamp;
        for (size_t k = 0; k < mStack.size() && !better; ++k)
        {
            HullFacet4D* f = mStack[k];
            for (HullTriangle4D& t : f->mTriangles)
            {
                HullFacet4D* g = t.mTwin->Facet();
                if (g->mStamp == stamp)
                    continue;
                g->mStamp = stamp;
                const double dist = g->Distance(p);
                if (dist > best + kTol)
                {
                    better = g;
                    best = dist;
                    break;
                }
                if (HyperplaneEqual(g->mPlane, f->mPlane, kTol))
                    mStack.push_back(g);
            }
        }
        if (!better)
            return facet;
        facet = better;
    }
}

HullFacet4D* ConvexHull4D::Walk(HullFacet4D* facet, const Vec4D& p, size_t limit) const
{
    Vec4D towards;
    Vec4Sub(towards, p, mInside);
    for (size_t step = 0; step < limit; ++step)
    {
        HullFacet4D* next = nullptr;
        for (int i = 0; i < 4 && !next; ++i)
        {
            // Starting at another side each step keeps a walk from circling between two facets.
            const HullTriangle4D& t = facet->mTriangles[(i + step) % 4];
            const HullTriangle4D& other = facet->mTriangles[(i + step + 1) % 4];
            const HullVert4D* opposite = nullptr;
            for (const HullVert4D* v : other.mVerts)
                if (!t.Has(v))
                    opposite = v;
            if (!opposite || !t.mTwin)
                return nullptr;
            // The hyperplane through the inside point and the ridge parts this facet's cone from
            // the neighbour's: the ray crosses it when p lies on the far side.
            Vec4D a, b, c, n, o;
            Vec4Sub(a, t.mVerts[0]->mPos, mInside);
            Vec4Sub(b, t.mVerts[1]->mPos, mInside);
            Vec4Sub(c, t.mVerts[2]->mPos, mInside);
            Vec4Cross(n, a, b, c);
            Vec4Sub(o, opposite->mPos, mInside);
            if (Vec4Dot(n, towards) * Vec4Dot(n, o) < 0.0)
                next = t.mTwin->Facet();
        }
        if (!next)
            return facet;
        facet = next;
    }
    return nullptr;
}

HullFacet4D* ConvexHull4D::MostDistantFacet(const Vec4D& p, double& best)
{
    // From the facet of the point before, a short walk finds where the ray to p leaves the hull.
    if (mNear)
    {
        HullFacet4D* facet = mNear;
        best = facet->Distance(p);
        if (best <= kTol)
        {
            constexpr size_t kNearSteps = 256;
            facet = Walk(facet, p, kNearSteps);
            if (facet)
                best = facet->Distance(p);
        }
        if (facet)
            return Climb(facet, p, best);
    }
    HullFacet4D* facet = mLast;
    best = facet->Distance(p);
    for (HullFacet4D* s : mExtremes.mFacets)
    {
        if (!s)
            continue;
        const double dist = s->Distance(p);
        if (dist > best)
        {
            best = dist;
            facet = s;
        }
    }
    facet = Climb(facet, p, best);
    if (best > kTol)
        return facet;
    if (HullFacet4D* exit = Walk(facet, p, 8 * mVerts.size() + 64))
    {
        const double dist = exit->Distance(p);
        if (dist > best)
        {
            best = dist;
            facet = exit;
        }
        return facet;
    }
    // The climb is a local search and may stop on a hillock short of a facet that sees the point:
    // a point outside must never be dropped, so its answer "inside" is checked by the walk, and
    // where the walk fails against every facet.
    for (HullFacet4D* f = mFirst; f; f = f->mNext)
    {
        const double dist = f->Distance(p);
        if (dist > best)
        {
            best = dist;
            facet = f;
            if (dist > kTol)
                break;
        }
    }
    return facet;
}

bool ConvexHull4D::IsDeepInside(const Vec4D& p)
{
    if (++mInsertsSinceRadius >= mRadiusEvery)
    {
        Vec4D centre;
        int corners = 0;
        for (const HullVert4D& v : mVerts)
        {
            if (v.mUseCount > 0)
            {
                Vec4Add(centre, centre, v.mPos);
                ++corners;
            }
        }
        if (corners > 0)
            Vec4Div(centre, double(corners));
        size_t facets = 0;
        double radius = std::numeric_limits<double>::infinity();
        for (const HullFacet4D* f = mFirst; f; f = f->mNext, ++facets)
            radius = std::min(radius, -f->Distance(centre));  // unit normals: the distance
        mBallCentre = centre;
        mInnerRadius = corners > 0 ? std::max(radius, 0.0) : 0.0;
        mInsertsSinceRadius = 0;
        mRadiusEvery = std::max<size_t>(256, facets);
    }
    // The margin leaves every facet well beyond the tolerance, however the planes were rounded.
    const double r = mInnerRadius - 16.0 * kTol * std::max(1.0, mInnerRadius);
    if (!(r > 0.0))
        return false;
    Vec4D d;
    Vec4Sub(d, p, mBallCentre);
    return Vec4Dot(d, d) < r * r;
}

bool ConvexHull4D::Insert(Vert4D* vert)
{
    const Vec4D& p = vert->mPos;
    if (IsDeepInside(p))
    {
        vert->mFlags |= Polytope4D::kVertNotOnHull;
        return true;
    }
    double best = 0.0;
    HullFacet4D* start = MostDistantFacet(p, best);
    if (best <= kTol)
    {
        mNear = start;
        vert->mFlags |= Polytope4D::kVertNotOnHull;
        return true;
    }
    HullVert4D* h = NewHullVert(vert);
    mDoomed.clear();
    mHorizon.clear();
    start->mFlags |= HullFacet4D::kVisible;
    mDoomed.push_back(start);
    for (size_t k = 0; k < mDoomed.size(); ++k)
    {
        HullFacet4D* f = mDoomed[k];
        // The four neighbours are asked for at once rather than each waited on in turn.
        for (const HullTriangle4D& t : f->mTriangles)
            FetchAhead(t.mTwin->Facet());
        for (HullTriangle4D& t : f->mTriangles)
        {
            DropTriangle(t);
            HullTriangle4D* twin = t.mTwin;
            HullFacet4D* g = twin->Facet();
            if (g->mFlags & HullFacet4D::kVisible)
                continue;
            // Every facet that sees the point beyond rounding goes: one kept because it sees it only
            // within the tolerance leaves a dent that later searches walk past, and the dents add up;
            // one that holds the point (lattice points, often) stays.
            if (g->Distance(p) > kRoundingTol)
            {
                g->mFlags |= HullFacet4D::kVisible;
                mDoomed.push_back(g);
                for (const HullTriangle4D& u : g->mTriangles)
                    FetchAhead(&u.mTwin);  // its sides, read when its turn comes
            }
            else
            {
                FetchAhead(twin->mVerts);  // the cone reads its corners, after the search ends
                mHorizon.push_back(twin);
            }
        }
    }
    mExtremes.DropVisible();
    Cone(h, mHorizon);
    for (HullFacet4D* f : mDoomed)
        FreeFacet(f);
    mNear = mNew.empty() ? mLast : mNew.front();
    return true;
}

bool ConvexHull4D::MakeFace(HullTriangle4D* start, int ring, std::vector<Face4D*>& faces)
{
    // Gather the coplanar boundary triangles about start; the first edge that leads out of them
    // starts the walk round the polygon.
    const int group = ++mGroups;
    std::vector<HullTriangle4D*>& gathered = mGathered;
    gathered.assign(1, start);
    start->mGroup = group;
    // Every triangle is measured against the fullest one gathered yet, never against its
    // neighbour alone: a triangle that is nearly a line lies in the plane of either polygon at its
    // side and would join the two.
    const HullTriangle4D* reference = start;
    double referenceHeight = -1.0;  // taken when a second triangle comes
    // Coplanar sides of a convex cell face the same cell; one nearly a line may face another.
    const int facing = start->mTwin->Facet()->mRing;
    HullTriangle4D* edgeTri = nullptr;
    int edge = -1;
    for (size_t k = 0; k < gathered.size(); ++k)
    {
        HullTriangle4D* t = gathered[k];
        for (int i = 0; i < 3; ++i)
        {
            HullTriangle4D* nb = t->GetCorealmicNeigh(i, ring);
            if (!nb)
                continue;
            if (nb->mGroup == group)
                continue;
            const HullVert4D* far = nb->mVerts[0];
            for (const HullVert4D* v : nb->mVerts)
                if (v != t->mVerts[i] && v != t->mVerts[(i + 1) % 3])
                    far = v;
            if (!nb->mFace && nb->mTwin->Facet()->mRing == facing && InTrianglesPlane(*reference, far->mPos))
            {
                nb->mGroup = group;
                gathered.push_back(nb);
                if (referenceHeight < 0.0)
                    referenceHeight = SquaredHeight(*reference);
                const double height = SquaredHeight(*nb);
                if (height > referenceHeight)
                {
                    reference = nb;
                    referenceHeight = height;
                }
            }
            else if (!edgeTri)
            {
                edgeTri = t;
                edge = i;
            }
        }
    }
    if (!edgeTri)
    {
        InternalError("MoveToNextEdge: couldn't find next edge");
        return false;
    }

    // Walk round: from the end b of boundary edge a-b, turn about b through the polygon's
    // triangles to the next boundary edge.
    std::vector<HullVert4D*>& loop = mLoop;
    loop.clear();
    HullTriangle4D* t = edgeTri;
    HullVert4D* a = t->mVerts[edge];
    HullVert4D* b = t->mVerts[(edge + 1) % 3];
    HullVert4D* const first = a;
    const size_t limit = 3 * gathered.size() + 3;
    bool closed = false;
    while (loop.size() <= limit)
    {
        loop.push_back(a);
        // The other edge of t at b, and past it, while the neighbour there is in the polygon.
        HullVert4D* c = nullptr;
        int turns = 0;
        for (;;)
        {
            c = t->mVerts[0] != a && t->mVerts[0] != b ? t->mVerts[0]
                : t->mVerts[1] != a && t->mVerts[1] != b ? t->mVerts[1]
                                                          : t->mVerts[2];
            const int i = t->FindEdge(b, c);
            HullTriangle4D* nb = i < 0 ? nullptr : t->GetCorealmicNeigh(i, ring);
            if (!nb || nb->mGroup != group)
                break;
            t = nb;
            a = c;
            if (++turns > int(gathered.size()))
            {
                InternalError("MoveToNextEdge: couldn't find next edge");
                return false;
            }
        }
        a = b;
        b = c;
        if (a == first)
        {
            closed = true;
            break;
        }
    }
    if (!closed || loop.size() < 3)
    {
        InternalError("Failed to create 4D convex hull");
        return false;
    }
    // Drop the corners where the boundary runs straight on.
    std::vector<HullVert4D*>& corners = mCorners;
    corners.clear();
    const size_t n = loop.size();
    for (size_t k = 0; k < n; ++k)
    {
        Vec4D in, out;
        Vec4Sub(in, loop[k]->mPos, loop[(k + n - 1) % n]->mPos);
        Vec4Sub(out, loop[(k + 1) % n]->mPos, loop[k]->mPos);
        if (!(Vec4Parallel(in, out, kTol) && Vec4Dot(in, out) > 0.0))
            corners.push_back(loop[k]);
    }
    // A side that is nearly a line, taken into the polygon at its rim, leaves a spike there: the
    // boundary runs out along an edge and back. Its tip goes, then the corner doubled by it.
    for (bool again = true; again && corners.size() >= 3;)
    {
        again = false;
        const size_t m = corners.size();
        for (size_t k = 0; k < m && !again; ++k)
        {
            HullVert4D* before = corners[(k + m - 1) % m];
            HullVert4D* after = corners[(k + 1) % m];
            Vec4D in, out;
            Vec4Sub(in, corners[k]->mPos, before->mPos);
            Vec4Sub(out, after->mPos, corners[k]->mPos);
            if (before == after || (Vec4Parallel(in, out, kTol) && Vec4Dot(in, out) < 0.0))
            {
                corners.erase(corners.begin() + std::ptrdiff_t(k));
                if (before == after)
                    corners.erase(corners.begin() + std::ptrdiff_t(k % corners.size()));
                again = true;
            }
            else if (after == corners[k])
            {
                corners.erase(corners.begin() + std::ptrdiff_t(k));
                again = true;
            }
        }
    }
    if (corners.size() < 3)
    {
        InternalError("Failed to create 4D convex hull");
        return false;
    }
    Face4D* face = mPolytope.NewFace(int(corners.size()));
    for (size_t k = 0; k < corners.size(); ++k)
        face->SetVert(int(k), corners[k]->mVert);
    for (HullTriangle4D* g : gathered)
    {
        g->mFace = face;
        g->mTwin->mFace = face;
    }
    faces.push_back(face);
    return true;
}

bool ConvexHull4D::MakeLoneFace(HullTriangle4D& t, std::vector<Face4D*>& faces)
{
    // IsLine's height, with what it is made of kept.
    Vec4D a, b, c;
    Vec4Sub(a, t.mVerts[1]->mPos, t.mVerts[0]->mPos);
    Vec4Sub(b, t.mVerts[2]->mPos, t.mVerts[0]->mPos);
    Vec4Sub(c, t.mVerts[2]->mPos, t.mVerts[1]->mPos);
    const double ab = Vec4Dot(a, b), aa = Vec4Dot(a, a), bb = Vec4Dot(b, b);
    const double area2 = aa * bb - ab * ab;
    const double longest = std::max({aa, bb, Vec4Dot(c, c)});
    if ((longest > 0.0 ? area2 / longest : 0.0) <= kTol * kTol)
        return false;
    // Two sides parallel within the tolerance leave a height of at most twice it: a triangle well
    // clear of that, rounding in its area counted, has no corner where the boundary runs straight.
    if (area2 - 1e-14 * aa * bb <= 16.0 * kTol * kTol * longest)
    {
        for (int k = 0; k < 3; ++k)
        {
            Vec4D in, out;
            Vec4Sub(in, t.mVerts[k]->mPos, t.mVerts[(k + 2) % 3]->mPos);
            Vec4Sub(out, t.mVerts[(k + 1) % 3]->mPos, t.mVerts[k]->mPos);
            if (Vec4Parallel(in, out, kTol))
                return false;
        }
    }
    Face4D* face = mPolytope.NewFace(3);
    for (int k = 0; k < 3; ++k)
        face->SetVert(k, t.mVerts[k]->mVert);
    t.mFace = face;
    t.mTwin->mFace = face;
    faces.push_back(face);
    return true;
}

void ConvexHull4D::ListFacets(std::vector<HullFacet4D*>& facets) const
{
    // Followed facet to facet, the list is a miss at every step, each waiting on the one before.
    // Its links are read instead in the order the facets lie in memory, turned into slot numbers,
    // and followed there, in a table small enough to stay in the cache.
    struct Block
    {
        HullFacet4D* facets;
        size_t count;
    };
    std::vector<Block> blocks;
    for (const FacetBlock& block : mBlocks)
        blocks.push_back({block.get(), block.get_deleter().count});
    auto lower = [](const Block& a, const Block& b) { return std::less<const HullFacet4D*>()(a.facets, b.facets); };
    std::sort(blocks.begin(), blocks.end(), lower);
    std::vector<size_t> firstSlot(blocks.size() + 1, 0);
    for (size_t b = 0; b < blocks.size(); ++b)
        firstSlot[b + 1] = firstSlot[b] + blocks[b].count;
    constexpr uint32_t kNone = std::numeric_limits<uint32_t>::max();
    auto slot = [&](const HullFacet4D* f) {
        const Block key{const_cast<HullFacet4D*>(f), 0};
        const auto after = std::upper_bound(blocks.begin(), blocks.end(), key, lower);
        const size_t b = size_t(after - blocks.begin()) - 1;
        return uint32_t(firstSlot[b] + size_t(f - blocks[b].facets));
    };
    std::vector<uint32_t> next(firstSlot.back());
    std::vector<HullFacet4D*> bySlot(firstSlot.back());
    for (size_t b = 0; b < blocks.size(); ++b)
    {
        for (size_t i = 0; i < blocks[b].count; ++i)
        {
            HullFacet4D* f = &blocks[b].facets[i];
            bySlot[firstSlot[b] + i] = f;
            next[firstSlot[b] + i] = f->mNext ? slot(f->mNext) : kNone;
        }
    }
    facets.clear();
    for (uint32_t at = mFirst ? slot(mFirst) : kNone; at != kNone; at = next[at])
        facets.push_back(bySlot[at]);
}

bool ConvexHull4D::Output()
{
    // Rings first, every facet's, each in the order its flood reached it.
    std::vector<HullFacet4D*> all;
    ListFacets(all);
    std::vector<HullFacet4D*> order;
    order.reserve(all.size());
    std::vector<size_t> ringStart(1, 0);
    for (size_t at = 0; at < all.size(); ++at)
    {
        FetchAheadOf(all, at);
        HullFacet4D* f = all[at];
        if (f->mFlags & HullFacet4D::kMerged)
            continue;
        const int ring = int(ringStart.size());
        const size_t first = order.size();
        order.push_back(f);
        f->mFlags |= HullFacet4D::kMerged;
        f->mRing = ring;
        for (size_t k = first; k < order.size(); ++k)
        {
            HullFacet4D* m = order[k];
            for (HullTriangle4D& t : m->mTriangles)
            {
                HullFacet4D* g = t.mTwin->Facet();
                if (!(g->mFlags & HullFacet4D::kMerged) && HyperplaneEqual(g->mPlane, m->mPlane, kTol))
                {
                    g->mFlags |= HullFacet4D::kMerged;
                    g->mRing = ring;
                    order.push_back(g);
                }
            }
        }
        ringStart.push_back(order.size());
    }
    // A lone facet that meets another ring across two of its sides has all four corners among that
    // ring's: a sliver whose normal strays although its corners lie in the ring's hyperplane. Left
    // out, it dents that cell and shares two faces with it. Only rings of several facets take one.
    std::vector<std::pair<int, HullFacet4D*>> joined;
    for (int ring = 1; ring < int(ringStart.size()); ++ring)
    {
        FetchAheadOf(order, ringStart[size_t(ring) - 1]);
        if (ringStart[size_t(ring)] - ringStart[size_t(ring) - 1] != 1)
            continue;
        HullFacet4D* f = order[ringStart[size_t(ring) - 1]];
        for (int i = 0; i < 4 && f->mRing == ring; ++i)
        {
            const int other = f->mTriangles[i].mTwin->Facet()->mRing;
            for (int j = i + 1; j < 4; ++j)
            {
                if (other != ring && f->mTriangles[j].mTwin->Facet()->mRing == other &&
                    ringStart[size_t(other)] - ringStart[size_t(other) - 1] > 1)
                {
                    f->mRing = other;
                    joined.emplace_back(other, f);
                    break;
                }
            }
        }
    }
    std::stable_sort(joined.begin(), joined.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    size_t nextJoined = 0;
    std::vector<HullFacet4D*> members;
    std::vector<Face4D*> faces;
    std::vector<HullTriangle4D*> lines;
    for (int ring = 1; ring < int(ringStart.size()); ++ring)
    {
        FetchAheadOf(order, ringStart[size_t(ring) - 1]);
        members.clear();
        for (size_t k = ringStart[size_t(ring) - 1]; k < ringStart[size_t(ring)]; ++k)
            if (order[k]->mRing == ring)
                members.push_back(order[k]);
        for (; nextJoined < joined.size() && joined[nextJoined].first == ring; ++nextJoined)
            members.push_back(joined[nextJoined].second);
        if (members.empty())
            continue;
        faces.clear();
        // Most cells of a hull of scattered points are lone tetrahedra, each side between two cells.
        bool lone = members.size() == 1;
        for (int i = 0; i < 4 && lone; ++i)
        {
            const int side = members[0]->mTriangles[i].mTwin->Facet()->mRing;
            lone = side != ring;
            for (int j = 0; j < i && lone; ++j)
                lone = members[0]->mTriangles[j].mTwin->Facet()->mRing != side;
        }
        // Triangles that are nearly lines start no polygon: the polygons about them take them in.
        lines.clear();
        for (HullFacet4D* m : members)
        {
            for (HullTriangle4D& t : m->mTriangles)
            {
                if (t.mTwin->Facet()->mRing == ring)
                    continue;
                if (lone && !t.mFace && MakeLoneFace(t, faces))
                    continue;
                if (!t.mFace && IsLine(t))
                    lines.push_back(&t);
                else if (!t.mFace && !MakeFace(&t, ring, faces))
                    return false;
                else
                    faces.push_back(t.mFace);
            }
        }
        // One left over lies along an edge the two cells share: it has no area to give.
        for (const HullTriangle4D* t : lines)
            if (t->mFace)
                faces.push_back(t->mFace);
        // In the order the faces were made: an order of their addresses changed with the heap's
        // state, and the cell's measures with it in their last bits.
        std::sort(faces.begin(), faces.end(), [](const Face4D* a, const Face4D* b) {
            return a->mIndex != b->mIndex ? a->mIndex < b->mIndex : a < b;
        });
        faces.erase(std::unique(faces.begin(), faces.end()), faces.end());
        if (faces.empty())
            continue;  // facets nearly on a line, bounded by sides that are lines: no cell
        Cell4D* cell = mPolytope.NewCell(int(faces.size()));
        for (size_t k = 0; k < faces.size(); ++k)
            cell->SetFace(int(k), faces[k]);
        cell->mPlane = order[ringStart[size_t(ring) - 1]]->mPlane;
    }
    return true;
}

bool ConvexHull4D::Run()
{
    std::vector<Vert4D*> usable;
    for (Vert4D* v = FirstVert(mPolytope); v; v = Next(v))
    {
        if (v->mFlags & (Polytope4D::kVertOnHull | Polytope4D::kVertNotOnHull))
            v->mFlags |= Polytope4D::kVertNotOnHull;
        else
            usable.push_back(v);
    }
    OrderForInsertion4D(usable);
    if (!Start(usable))
        return false;
    const double count = double(mPolytope.mNumVerts);
    // Each report formats its caption and, with the window up, answers its events: one every few
    // points is plenty.
    constexpr size_t kReportEvery = 64;
    // The points lie anywhere in memory; each is asked for while the one before goes in.
    constexpr size_t kPointsAhead = 2;
    for (size_t at = 0; at < usable.size(); ++at)
    {
        if (at + kPointsAhead < usable.size())
        {
            FetchAhead(&usable[at + kPointsAhead]->mFlags);
            FetchAhead(&usable[at + kPointsAhead]->mPos);
        }
        Vert4D* v = usable[at];
        if (at % kReportEvery == 0 && !ShowProgress(double(at) / count, "%s", kCaption))
            return false;
        if (!(v->mFlags & (Polytope4D::kVertOnHull | Polytope4D::kVertNotOnHull)) && !Insert(v))
            return false;
    }
    return Output();
}
}  // namespace

bool Polytope4D::CreateConvexHull()
{
    if (mNumVerts < 5)
        return false;
    ScopedWaitCursor wait;
    ProgressScope progress;
    const bool vertsAlone = !mFirstFace && !mFirstCell;
    bool ok;
    {
        ConvexHull4D hull(*this);
        ok = hull.Run();
    }
    ClearVertFlags(kVertOnHull);
    if (ok && vertsAlone)
        mFlags |= kHullCells;
    return ok;
}
