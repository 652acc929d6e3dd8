// A net turned upright in its smallest bounding rectangle and centred on the origin.

#include "mesh/Net.h"

#include "kernel/Messages.h"
#include "kernel/Tolerance.h"
#include "kernel/UnitSettings.h"
#include "mesh/Edge3D.h"
#include "mesh/Face3D.h"
#include "mesh/Face3DType.h"
#include "mesh/Model3D.h"
#include "mesh/NetTab.h"
#include "mesh/NetWalkGuard.h"

#include <algorithm>
#include <cmath>
#include <vector>

// Takes the smallest rectangle round the outline of the first net, sets the radii to half its
// sides plus the tab allowance, then moves that net's faces to match. A net without faces or
// outline edges returns early, with the radii untouched.
void NetType::SetBBoxRadii()
{
    Net* first = GetFirstNet();
    if (!first || !first->mFirstFace)
        return;
    // Corner flags left from an earlier run would end the hull searches too soon and add stale
    // points to the hull.
    first->ClearEdgeFlags(kEdge3DHullCorner);

    // Extreme outline points.
    Edge3D* minX = nullptr;
    Edge3D* minY = nullptr;
    Edge3D* maxX = nullptr;
    Edge3D* maxY = nullptr;
    // Ties are broken differently in each direction so that a flat side yields its end and not a
    // point along it: on a square from (0,0) to (1,1), minX takes (0,1), minY (0,0), maxX (1,0)
    // and maxY (1,1).
    Vec2D minXp{9999999.9, -9999999.9}, minYp{9999999.9, 9999999.9};
    Vec2D maxXp{-9999999.9, 9999999.9}, maxYp{-9999999.9, -9999999.9};
    for (Face3D* f = first->mFirstFace; f; f = f->mNextInNet)
        for (int k = 0; k < f->mType->mNumSides; ++k)
        {
            Edge3D* e = &f->mEdges[size_t(k)];
            if (e->mFlags & kEdge3DJoinBits)
                continue;
            const Vec2D& p = e->mNetPos;
            if (p.x < minXp.x - kTol || (std::fabs(p.x - minXp.x) <= kTol && p.y > minXp.y))
                minXp = p, minX = e;
            if (p.y < minYp.y - kTol || (std::fabs(p.y - minYp.y) <= kTol && p.x < minYp.x))
                minYp = p, minY = e;
            if (p.x > maxXp.x + kTol || (std::fabs(p.x - maxXp.x) <= kTol && p.y < maxXp.y))
                maxXp = p, maxX = e;
            if (p.y > maxYp.y + kTol || (std::fabs(p.y - maxYp.y) <= kTol && p.x > maxYp.x))
                maxYp = p, maxY = e;
        }
    if (!minX)
        return;
    for (Edge3D* e : {minX, minY, maxX, maxY})
        e->mFlags |= kEdge3DHullCorner;
    // minX carries the corner flag, so ring index 0 is a hull point: the searches below stop there
    // at the latest, and the hull is not empty.
    mHullStart = minX;

    // The outline once round from the start, as a list: the hull search below goes over parts of it
    // again and again.
    std::vector<Edge3D*> ring;
    std::vector<Vec2D> at;
    {
        NetWalkGuard guard;
        Edge3D* e = mHullStart;
        do
        {
            ring.push_back(e);
            at.push_back(e->mNetPos);
            e = e->NextOutlineEdge(false);
            // A broken or endless walk is reported and cut short; the points gathered so far still
            // go through the remaining steps.
            if (!e || (e != mHullStart && guard.Stuck(e)))
            {
                InternalError("NetType::SetBBoxRadii() - Stuck");
                break;
            }
        } while (e != mHullStart);
    }
    const size_t n = ring.size();
    auto corner = [&](size_t k) { return (ring[k]->mFlags & kEdge3DHullCorner) != 0; };

    // Hull: from each hull point, the outline point furthest to the right of the line to the next
    // one, up to the next marked point.
    auto rightOf = [](const Vec2D& p, const Vec2D& c, const Vec2D& x) {
        // The negated cross product over the length is the distance of x to the right of the line:
        // from (0,0) towards (1,0), the point (0,-2) gives 2. If p and c coincide there is no
        // line, and 1.0 lets x replace c.
        const double dx = c.x - p.x, dy = c.y - p.y;
        const double length = std::sqrt(dx * dx + dy * dy);
        if (length <= 0.0)
            return 1.0;
        return -(dx * (x.y - p.y) - dy * (x.x - p.x)) / length;
    };
    size_t p = 0;
    do
    {
        const size_t next = (p + 1) % n;
        if (corner(next))
        {
            p = next;
            continue;
        }
        size_t c = next;
        for (size_t x = next; !corner(x);)
        {
            x = (x + 1) % n;
            // Accepting values down to -kTol moves c on to later points in line with it, so points
            // midway along a straight side stay unmarked.
            if (rightOf(at[p], at[c], at[x]) > -kTol)
                c = x;
        }
        ring[c]->mFlags |= kEdge3DHullCorner;
        p = c;
    } while (p != 0);

    // The hull points in outline order.
    std::vector<Vec2D> hull;
    for (size_t k = 0; k < n; ++k)
        if (corner(k))
            hull.push_back(at[k]);

    // The smallest rectangle has a side along a hull edge.
    double bestArea = 1.7976931348623157e308;
    // No unit vector has an x of -2, so a bestM still holding it after the loop shows that no hull
    // edge was usable.
    Vec2D bestD{1, 0}, bestM{-2, 0}, bestQ = hull[0];
    double bestMinM = 0, bestMaxM = 0, bestMinD = 0, bestMaxD = 0;
    for (size_t h = 0; h < hull.size() && hull.size() > 1; ++h)
    {
        const Vec2D& q = hull[h];
        const Vec2D& p = hull[(h + 1) % hull.size()];
        Vec2D d{p.x - q.x, p.y - q.y};
        const double length = Vec2Length(d);
        if (length <= kTol)
            continue;
        d = Vec2D{d.x / length, d.y / length};
        // m is d turned a quarter clockwise, so m and d as matrix rows give a pure rotation that
        // cannot mirror the net.
        const Vec2D m{d.y, -d.x};
        double minM = 1e308, maxM = -1e308, minD = 1e308, maxD = -1e308;
        for (const Vec2D& x : hull)
        {
            const Vec2D r{x.x - q.x, x.y - q.y};
            minM = std::min(minM, Vec2Dot(m, r));
            maxM = std::max(maxM, Vec2Dot(m, r));
            minD = std::min(minD, Vec2Dot(d, r));
            maxD = std::max(maxD, Vec2Dot(d, r));
        }
        const double area = (maxD - minD) * (maxM - minM);
        // Areas equal within kTol are settled by the larger m.x, then m.y, not by rounding. An
        // upright rectangle from (0,0) to (4,2) has area 8 along each side; the side going up wins
        // with m (1,0) and d (0,1), so nothing turns.
        const bool better = area < bestArea - kTol ||
                            (std::fabs(area - bestArea) <= kTol &&
                             (m.x > bestM.x + kTol || (std::fabs(m.x - bestM.x) <= kTol && m.y > bestM.y + kTol)));
        if (better)
        {
            bestArea = area;
            bestD = d;
            bestM = m;
            bestQ = q;
            bestMinM = minM, bestMaxM = maxM, bestMinD = minD, bestMaxD = maxD;
        }
    }
    if (bestM.x < -1.5)
    {
        // A single point: no turn.
        bestM = Vec2D{1, 0};
        bestD = Vec2D{0, 1};
    }

    const double tab = GetTabAllowance();
    mRadiusX = (bestMaxM - bestMinM) / 2.0 + tab;
    mRadiusY = (bestMaxD - bestMinD) / 2.0 + tab;

    // x -> (m.(x - q), d.(x - q)) less the rectangle's centre.
    const double cm = (bestMinM + bestMaxM) / 2.0, cd = (bestMinD + bestMaxD) / 2.0;
    const double r00 = bestM.x, r01 = bestM.y, r10 = bestD.x, r11 = bestD.y;
    // In that example q is (4,0), m spans -4 to 0 and d spans 0 to 2, so cm is -2, cd is 1 and the
    // shift is (-2,-1): corner (4,2) lands on (2,1).
    const double tx = -(r00 * bestQ.x + r01 * bestQ.y) - cm;
    const double ty = -(r10 * bestQ.x + r11 * bestQ.y) - cd;
    for (Face3D* f = first->mFirstFace; f; f = f->mNextInNet)
    {
        double* a = f->mNetPlacement;
        // The placement is two axis vectors, which are only turned, then an offset, which is also
        // shifted. Locals are needed because both results of a pair read both old values.
        const double m0 = r00 * a[0] + r01 * a[1], m1 = r10 * a[0] + r11 * a[1];
        const double m2 = r00 * a[2] + r01 * a[3], m3 = r10 * a[2] + r11 * a[3];
        const double t0 = r00 * a[4] + r01 * a[5] + tx, t1 = r10 * a[4] + r11 * a[5] + ty;
        a[0] = m0, a[1] = m1, a[2] = m2, a[3] = m3, a[4] = t0, a[5] = t1;
        for (int k = 0; k < f->mType->mNumSides; ++k)
        {
            Vec2D& p = f->mEdges[size_t(k)].mNetPos;
            p = Vec2D{r00 * p.x + r01 * p.y + tx, r10 * p.x + r11 * p.y + ty};
        }
    }
}

// Returns the tab size divided by the unit scale, or zero if the scale is not positive, capped by
// what TallestTabOnEdge gives for the net's longest edge.
double NetType::GetTabAllowance() const
{
    const double scale = GetUnitSettings().GetScale();
    const double height = scale > 0.0 ? GetTabSize() / scale : 0.0;
    const Net* first = GetFirstNet();
    double longest = 0.0;
    for (const Face3D* f = first ? first->mFirstFace : nullptr; f; f = f->mNextInNet)
        for (int k = 0; k < f->mType->mNumSides; ++k)
        {
            const Edge3D& e = f->mEdges[size_t(k)];
            // Joined edges count here too, not just the outline.
            if (const Edge3D* next = e.GetNext())
                longest = std::max(longest, Vec2Length(Vec2D{next->mNetPos.x - e.mNetPos.x, next->mNetPos.y - e.mNetPos.y}));
        }
    // A type without facelets has radii of its own making: they keep the whole tab size.
    return longest > 0.0 ? std::min(height, TallestTabOnEdge(longest)) : height;
}
