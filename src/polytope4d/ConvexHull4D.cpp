#include "polytope4d/ConvexHull4DParts.h"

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
#include <limits>
#include <memory>
#include <new>
#include <utility>
#include <vector>

// The hull's build: the first simplex, then each point in turn, found outside by a search from the
// facet of the point before and joined to the hull's horizon by a cone of new facets.

using namespace Lists4D;

namespace Hull4D
{
namespace
{
constexpr double kCrossTol = 1e-12;
// Distances from a facet below this are rounding: the point lies in the facet's hyperplane.
constexpr double kRoundingTol = 1e-12;
constexpr const char* kCaption = "Creating 4D convex hull";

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

// Twice t's area, squared.
double SquaredArea(const HullTriangle4D& t)
{
    Vec4D a, b;
    Vec4Sub(a, t.mVerts[1]->mPos, t.mVerts[0]->mPos);
    Vec4Sub(b, t.mVerts[2]->mPos, t.mVerts[0]->mPos);
    const double ab = Vec4Dot(a, b);
    return Vec4Dot(a, a) * Vec4Dot(b, b) - ab * ab;
}
}  // namespace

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

// Inline: it runs for every side of every facet that goes.
[[gnu::always_inline]] inline void ConvexHull4D::DropTriangle(HullTriangle4D& t)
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
        else if (!HyperplaneFromNormal(f->mPlane, edges.n, p->mPos, kTol, &along))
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

// Inline into Insert, its one caller: it runs for every point.
[[gnu::always_inline]] inline HullFacet4D* ConvexHull4D::MostDistantFacet(const Vec4D& p, double& best)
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

// Inline into Insert, its one caller: it runs for every point.
[[gnu::always_inline]] inline bool ConvexHull4D::IsDeepInside(const Vec4D& p)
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
}  // namespace Hull4D

bool Polytope4D::CreateConvexHull()
{
    if (mNumVerts < 5)
        return false;
    ScopedWaitCursor wait;
    ProgressScope progress;
    const bool vertsAlone = !mFirstFace && !mFirstCell;
    bool ok;
    {
        Hull4D::ConvexHull4D hull(*this);
        ok = hull.Run();
    }
    ClearVertFlags(kVertOnHull);
    if (ok && vertsAlone)
        mFlags |= kHullCells;
    return ok;
}
