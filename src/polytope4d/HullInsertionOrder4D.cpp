#include "polytope4d/HullInsertionOrder4D.h"

#include "polytope4d/Polytope4D.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <limits>
#include <random>
#include <tuple>
#include <utility>

namespace
{
// Spreads the low 16 bits of v to every fourth bit.
uint64_t SpreadBits4(uint64_t v)
{
    v &= 0xFFFF;
    v = (v | (v << 24)) & 0x000000FF000000FFull;
    v = (v | (v << 12)) & 0x000F000F000F000Full;
    v = (v | (v << 6)) & 0x0303030303030303ull;
    v = (v | (v << 3)) & 0x1111111111111111ull;
    return v;
}

// From this many points on they are added in an order of their own; fewer are added as given.
constexpr size_t kReorderFrom = 2048;
// The first round of the order: large enough that its hull leaves most points deep inside.
constexpr size_t kFirstRound = 1024;

// Drops, flagged as not on the hull, every point at the very place of one given before it: in
// the order of adding below, the later copy might come first and become the vertex.
void DropRepeatedPoints(std::vector<Vert4D*>& points)
{
    std::vector<uint32_t> order(points.size());
    for (uint32_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Bit patterns order any coordinates, not-a-number too.
    auto place = [&](uint32_t i) {
        const Vec4D& q = points[i]->mPos;
        return std::make_tuple(std::bit_cast<uint64_t>(q.x), std::bit_cast<uint64_t>(q.y),
                               std::bit_cast<uint64_t>(q.z), std::bit_cast<uint64_t>(q.w));
    };
    std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
        const auto pa = place(a), pb = place(b);
        return pa != pb ? pa < pb : a < b;
    });
    bool any = false;
    for (size_t k = 1; k < order.size(); ++k)
    {
        if (place(order[k]) == place(order[k - 1]))
        {
            points[order[k]]->mFlags |= Polytope4D::kVertNotOnHull;
            any = true;
        }
    }
    if (any)
    {
        points.erase(std::remove_if(points.begin(), points.end(),
                                    [](const Vert4D* v) { return (v->mFlags & Polytope4D::kVertNotOnHull) != 0; }),
                     points.end());
    }
}

}  // namespace

// The extreme points in 24 directions first, then rounds of doubling size drawn at random, so the
// hull grows evenly everywhere; each round sorted along a Z-order curve through their box, so each
// point is looked up from the facets of the point before it.
void OrderForInsertion4D(std::vector<Vert4D*>& points)
{
    if (points.size() < kReorderFrom)
        return;
    DropRepeatedPoints(points);
    const size_t n = points.size();
    if (n < 5)
        return;
    Vec4D lo = points[0]->mPos, hi = points[0]->mPos;
    size_t extremes[24] = {};
    double reach[24];
    std::fill(std::begin(reach), std::end(reach), -std::numeric_limits<double>::infinity());
    for (size_t i = 0; i < n; ++i)
    {
        const Vec4D& q = points[i]->mPos;
        for (int k = 0; k < 4; ++k)
        {
            lo[k] = std::min(lo[k], q[k]);
            hi[k] = std::max(hi[k], q[k]);
        }
        for (int d = 0; d < 16; ++d)
        {
            double along = 0.0;
            for (int k = 0; k < 4; ++k)
                along += (d >> k) & 1 ? q[k] : -q[k];
            if (along > reach[d])
            {
                reach[d] = along;
                extremes[d] = i;
            }
        }
        for (int k = 0; k < 4; ++k)
        {
            if (-q[k] > reach[16 + 2 * k])
            {
                reach[16 + 2 * k] = -q[k];
                extremes[16 + 2 * k] = i;
            }
            if (q[k] > reach[17 + 2 * k])
            {
                reach[17 + 2 * k] = q[k];
                extremes[17 + 2 * k] = i;
            }
        }
    }
    struct Keyed
    {
        uint64_t key;
        Vert4D* vert;
    };
    double scale[4];
    for (int k = 0; k < 4; ++k)
        scale[k] = hi[k] > lo[k] ? 65535.0 / (hi[k] - lo[k]) : 0.0;
    auto keyOf = [&](const Vec4D& q) {
        uint64_t key = 0;
        for (int k = 0; k < 4; ++k)
        {
            const double at = (q[k] - lo[k]) * scale[k];
            key |= SpreadBits4(at > 0.0 ? uint64_t(std::min(at, 65535.0)) : 0) << k;
        }
        return key;
    };
    // The extremes lead; the rest in the same draw every time, so the same points give the same hull.
    std::vector<uint8_t> leads(n, 0);
    std::vector<Keyed> keyed;
    keyed.reserve(n);
    for (size_t e : extremes)
    {
        if (!leads[e])
        {
            leads[e] = 1;
            keyed.push_back({keyOf(points[e]->mPos), points[e]});
        }
    }
    const size_t front = keyed.size();
    for (size_t i = 0; i < n; ++i)
    {
        if (!leads[i])
            keyed.push_back({keyOf(points[i]->mPos), points[i]});
    }
    std::mt19937 rng(20261214);
    std::shuffle(keyed.begin() + std::ptrdiff_t(front), keyed.end(), rng);
    auto byKey = [](const Keyed& a, const Keyed& b) { return a.key < b.key; };
    size_t end = n;
    while (end > front)
    {
        const size_t begin = end / 2 >= kFirstRound ? end / 2 : front;
        std::sort(keyed.begin() + std::ptrdiff_t(std::max(begin, front)), keyed.begin() + std::ptrdiff_t(end), byKey);
        end = begin;
    }
    for (size_t i = 0; i < n; ++i)
        points[i] = keyed[i].vert;
}
