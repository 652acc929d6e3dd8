#include "polytope4d/HullInsertionOrder4D.h"

#include "polytope4d/Polytope4D.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <limits>
#include <random>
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
// the order of adding below, the later copy might come first and become the vertex. Places are
// told apart by their bit patterns, which order any coordinates, not-a-number too.
void DropRepeatedPoints(std::vector<Vert4D*>& points)
{
    auto bits = [](const Vec4D& q, int k) { return std::bit_cast<uint64_t>(q[k]); };
    auto same = [&](const Vec4D& a, const Vec4D& b) {
        return bits(a, 0) == bits(b, 0) && bits(a, 1) == bits(b, 1) && bits(a, 2) == bits(b, 2) &&
               bits(a, 3) == bits(b, 3);
    };
    size_t size = 16;
    while (size < 2 * points.size())
        size *= 2;
    const size_t mask = size - 1;
    constexpr uint32_t kEmpty = UINT32_MAX;
    std::vector<uint32_t> table(size, kEmpty);  // open addressing, by place
    bool any = false;
    for (uint32_t i = 0; i < points.size(); ++i)
    {
        const Vec4D& q = points[i]->mPos;
        uint64_t hash = 0;
        for (int k = 0; k < 4; ++k)
            hash = (hash ^ bits(q, k)) * 0x9E3779B97F4A7C15ull;
        for (size_t slot = size_t(hash >> 20) & mask;; slot = (slot + 1) & mask)
        {
            if (table[slot] == kEmpty)
            {
                table[slot] = i;
                break;
            }
            if (same(points[table[slot]]->mPos, q))
            {
                points[i]->mFlags |= Polytope4D::kVertNotOnHull;
                any = true;
                break;
            }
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
