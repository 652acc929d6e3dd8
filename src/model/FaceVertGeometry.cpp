/*
 * Works out the geometry that faces and vertices share: frames, normals, winding, lengths, area,
 * solid angle and projection into an element's plane. Projection runs in layers: ProjectAdjacent
 * picks an element, ProjectNeighbour tells a point from a direction, and ProjectPoint meets the
 * plane through IntersectWithPlane and moves the result into the frame. The functions on a whole
 * part gather connected elements into a buffer and clear their visit marks before using them.
 * Functions that measure from mCentroid rely on CalcCentroid having run.
 */
#include "model/FaceVert.h"

#include "kernel/Intersect2D.h"
#include "kernel/Intersect3D.h"
#include "kernel/Tolerance.h"
#include "model/ElemList.h"
#include "model/Poly.h"
#include "model/FaceVertCorners.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace
{
double DistanceSq(const Vec3D& a, const Vec3D& b)
{
    Vec3D d;
    Vec3Sub(d, a, b);
    return Vec3LengthSq(d);
}

// Room for every face and vertex of the element's Poly.
size_t PartCapacity(const FaceVert* e)
{
    return size_t(e->mPoly->mFaces.mCount) + size_t(e->mPoly->mVerts.mCount) + 1;
}

// Resets the marks that gathering a part leaves on its elements; a mark left behind would make a
// later walk take the element for one already visited.
void ClearVisitMarks(FaceVert* const* buffer, int count)
{
    for (int i = 0; i < count; ++i)
        buffer[i]->mFlags &= ~FaceVert::kVisitMark;
}

// Elements of a ring, bounded so that a broken ring cannot hold the walk.
int RingWalkLimit(const FaceVert* e)
{
    return e->mList ? e->mList->mCount + 1 : 1;
}
}  // namespace

// With flip, one axis alone is negated, so the frame becomes a mirror image rather than a rotated
// one. GetLocalFrame must flip the same axis to stay its inverse.
Transform3D FaceVert::GetWorldToLocal(bool flip) const
{
    Vec3D x = mXAxis;
    if (flip)
        Vec3Negate(x);
    Transform3D frame;
    frame.SetWorldToFrame(mCentre, x, mYAxis, mZAxis);
    return frame;
}

Transform3D FaceVert::GetLocalFrame(bool flip) const
{
    Vec3D x = mXAxis;
    if (flip)
        Vec3Negate(x);
    Transform3D frame;
    frame.SetFrameToWorld(mCentre, x, mYAxis, mZAxis);
    return frame;
}

// Position vectors and axes go through the same matrix, which works because the turn is about the
// origin and has no translation. Snapping clears tiny residues that would otherwise build up over
// repeated turns.
void FaceVert::Rotate(const Mat3& m)
{
    for (Vec3D* v : {&mPoint, &mCentre, &mXAxis, &mYAxis, &mZAxis})
    {
        m.Transform(*v, *v);
        Vec3SnapZero(*v, kTol);
    }
}

void FaceVert::CalcCentroid()
{
    Vec3D sum;
    int count = 0;
    for (int i = 0; i < mNumSides; ++i)
    {
        const FaceVert* corner = mNeighbours[i];
        // An infinite corner's mPoint is a direction, so adding it to positions would pull the
        // mean to a meaningless place.
        if (!corner || IsInfinite(corner))
            continue;
        Vec3AddTo(sum, corner->mPoint);
        ++count;
    }
    if (count > 0)
        Vec3Div(mCentroid, sum, double(count));
    else
        mCentroid = mCentre;
    Vec3SnapZero(mCentroid, kTol);
}

// Sums the cross products of a fan of triangles around the mean of the adjacent points, which
// gives twice the area vector of their ring even when it is not flat. A unit square contributes
// 0.5 from each side, 2 in total. With no sides, a missing neighbour or a sum near zero, the unit
// vector towards mPoint stands in.
Vec3D FaceVert::CalcNormal() const
{
    Vec3D unitPoint = mPoint;
    Vec3Normalize(unitPoint);
    const int n = mNumSides;
    if (n == 0)
        return unitPoint;
    std::vector<Vec3D> adjacent(static_cast<size_t>(n));
    Vec3D mean;
    for (int i = 0; i < n; ++i)
    {
        const FaceVert* a = GetAdjacent(this, i);
        if (!a)
            return unitPoint;
        adjacent[size_t(i)] = a->mPoint;
        Vec3AddTo(mean, a->mPoint);
    }
    Vec3Div(mean, mean, double(n));
    Vec3D sum;
    for (int i = 0; i < n; ++i)
    {
        const Vec3D& a = adjacent[size_t(i)];
        const Vec3D& before = adjacent[size_t((i + n - 1) % n)];
        Vec3D along, toMean, c;
        Vec3Sub(along, a, before);
        Vec3Sub(toMean, mean, a);
        Vec3Cross(c, along, toMean);
        Vec3AddTo(sum, c);
    }
    if (Vec3IsZero(sum, kTol) || !Vec3Normalize(sum))
        return unitPoint;
    // The ring may run either way round, so the sign is settled here: the normal points to the
    // side of the mean on which the vertex itself lies.
    Vec3D towardsPoint;
    Vec3Sub(towardsPoint, mPoint, mean);
    if (Vec3Dot(sum, towardsPoint) < 0.0)
        Vec3Negate(sum);
    return sum;
}

void FaceVert::CalcDensity()
{
    const int n = mNumSides;
    // Fewer than five sides cannot form a star polygon, so mDensity keeps the value it had; the
    // same happens when a corner is missing.
    if (n < 5 || !HasAllCorners(this))
        return;
    // Project onto the coordinate plane the polygon leans on least.
    const double ax = std::fabs(mZAxis.x), ay = std::fabs(mZAxis.y), az = std::fabs(mZAxis.z);
    // Dropping the axis with the largest normal component keeps the projection from collapsing to
    // a line. For a normal of (0.9, 0.3, 0.3), y and z remain.
    int u = 0, v = 1;
    if (ax > ay && ax > az)
        u = 1, v = 2;
    else if (ay > az)
        u = 2, v = 0;
    auto side = [&](int i) {
        const Vec3D& p = CornerAt(this, i)->mPoint;
        const Vec3D& q = CornerAt(this, i + 1)->mPoint;
        return Vec2D{q[u] - p[u], q[v] - p[v]};
    };
    // Starting from the last side lets the n steps below cover the turn at every corner, including
    // the one where the polygon closes.
    Vec2D previous = side(n - 1);
    int quadrant = Quadrant2D(previous);
    int quarterTurns = 0;
    for (int i = 0; i < n; ++i)
        quarterTurns += WindingStep(side(i), previous, quadrant, kTol);
    // Four quarter turns make one circuit. A pentagram turns through 720 degrees, so 8 quarter
    // turns give density 2. The sign only tells the direction of travel and is dropped, and the
    // result never falls below 1.
    mDensity = std::max(1, std::abs(quarterTurns) / 4);
}

// Signed: positive when a lies further along mZAxis than b.
double FaceVert::DistanceAlongNormal(const Vec3D& a, const Vec3D& b) const
{
    Vec3D d;
    Vec3Sub(d, a, b);
    return Vec3Dot(d, mZAxis);
}

double FaceVert::GetRadiusFromCentroid() const
{
    double best = 0.0;
    for (int i = 0; i < mNumSides; ++i)
        if (const FaceVert* corner = mNeighbours[i])
            best = std::max(best, DistanceSq(corner->mPoint, mCentroid));
    return std::sqrt(best);
}

// Each member is measured by its own GetRadius, not from this element's centre.
double FaceVert::GetRingRadius()
{
    double best = 0.0;
    FaceVert* e = this;
    int limit = RingWalkLimit(this);
    do
    {
        best = std::max(best, e->GetRadius());
        e = e->mNextCoplanar;
    } while (e && e != this && --limit > 0);
    return best;
}

// Compares x and y of the corners as stored, with no frame applied and z ignored, so the given
// point must be in those same coordinates.
double FaceVert::GetMaxCornerDistance2D(double x, double y) const
{
    double best = 0.0;
    for (int i = 0; i < mNumSides; ++i)
    {
        const FaceVert* corner = mNeighbours[i];
        if (!corner)
            continue;
        const double dx = corner->mPoint.x - x, dy = corner->mPoint.y - y;
        best = std::max(best, dx * dx + dy * dy);
    }
    return std::sqrt(best);
}

double FaceVert::GetAverageSideLength() const
{
    if (mNumSides <= 0)
        return 0.0;
    double sum = 0.0;
    for (int i = 0; i < mNumSides; ++i)
    {
        const FaceVert* a = CornerAt(this, i);
        const FaceVert* b = CornerAt(this, i + 1);
        if (a && b)
            sum += Vec3Distance(a->mPoint, b->mPoint);
    }
    return sum / mNumSides;
}

double FaceVert::GetMinSideLength() const
{
    double best = kUnsetValue;
    for (int i = 0; i < mNumSides; ++i)
    {
        const FaceVert* a = CornerAt(this, i);
        const FaceVert* b = CornerAt(this, i + 1);
        if (a && b)
            best = std::min(best, Vec3Distance(a->mPoint, b->mPoint));
    }
    // The start value still standing means no side had both ends, and that is reported as 0.
    return best == kUnsetValue ? 0.0 : best;
}

double FaceVert::GetMaxSideLength() const
{
    double best = 0.0;
    for (int i = 0; i < mNumSides; ++i)
    {
        const FaceVert* a = CornerAt(this, i);
        const FaceVert* b = CornerAt(this, i + 1);
        if (a && b)
            best = std::max(best, Vec3Distance(a->mPoint, b->mPoint));
    }
    return best;
}

// Measures to the line through each side, not just to the stretch between its corners. With
// ignoreZero, lines that pass through the point are skipped, so the answer is the nearest line
// that misses it. A result of 0 can also mean that no side counted.
double FaceVert::GetMinSideDistance(const Vec3D& point, bool ignoreZero) const
{
    double best = kUnsetValue;
    for (int i = 0; i < mNumSides; ++i)
    {
        const FaceVert* a = CornerAt(this, i);
        const FaceVert* b = CornerAt(this, i + 1);
        if (!a || !b)
            continue;
        const double d = PointLineDistance(point, a->mPoint, b->mPoint, kTol);
        if (ignoreZero && IsZeroTol(d, kTol))
            continue;
        best = std::min(best, d);
    }
    return best == kUnsetValue ? 0.0 : best;
}

double FaceVert::GetHalfMinEdge(bool ignoreZero) const
{
    double best = kUnsetValue;
    for (int i = 0; i < mNumSides; ++i)
    {
        const FaceVert* a = GetAdjacent(this, i);
        if (!a)
            continue;
        // Lengths stay squared until the end, so the zero test below also works on the squared
        // length.
        const double d = DistanceSq(mPoint, a->mPoint);
        if (ignoreZero && IsZeroTol(d, kTol))
            continue;
        best = std::min(best, d);
    }
    return best == kUnsetValue ? 0.0 : 0.5 * std::sqrt(best);
}

// Close to CalcNormal, but a missing neighbour is left out and the ring closes over the gap, where
// CalcNormal gives up at once. The cross products have the opposite sign here, which does not
// matter because the result is turned towards the vertex at the end.
Vec3D FaceVert::GetVertexDirection() const
{
    std::vector<Vec3D> ring;
    Vec3D centroid;
    for (int i = 0; i < mNumSides; ++i)
        if (const FaceVert* a = GetAdjacent(this, i))
        {
            ring.push_back(a->mPoint);
            Vec3AddTo(centroid, a->mPoint);
        }
    Vec3D normal;
    if (!ring.empty())
    {
        Vec3Scale(centroid, centroid, 1.0 / double(ring.size()));
        for (size_t k = 0; k < ring.size(); ++k)
        {
            Vec3D step, offset, cross;
            Vec3Sub(step, ring[(k + 1) % ring.size()], ring[k]);
            Vec3Sub(offset, ring[k], centroid);
            Vec3Cross(cross, step, offset);
            Vec3AddTo(normal, cross);
        }
    }
    if (Vec3IsZero(normal, kTol) || !Vec3Normalize(normal))
    {
        Vec3D out = mPoint;
        Vec3Normalize(out);
        return out;
    }
    Vec3D toVertex;
    Vec3Sub(toVertex, mPoint, centroid);
    if (Vec3Dot(normal, toVertex) < 0.0)
        Vec3Negate(normal);
    return normal;
}

// Adds a fan of triangles from corner 0, measured along mZAxis. A square of side 2 gives 4 + 4,
// halved to 4. Corners running against mZAxis give a negative area, and parts that a star polygon
// winds round twice count twice.
double FaceVert::GetArea() const
{
    const int n = mNumSides;
    if (n < 3 || !HasAllCorners(this))
        return 0.0;
    const Vec3D& p0 = mNeighbours[0]->mPoint;
    double sum = 0.0;
    for (int k = 1; k + 1 < n; ++k)
    {
        const Vec3D& p = mNeighbours[k]->mPoint;
        const Vec3D& q = mNeighbours[k + 1]->mPoint;
        Vec3D a, b, c;
        Vec3Sub(a, p, p0);
        Vec3Sub(b, q, p);
        Vec3Cross(c, a, b);
        sum += Vec3Dot(c, mZAxis);
    }
    const double area = 0.5 * sum;
    return IsZeroTol(area, kTol) ? 0.0 : area;
}

// Sums, over the corners, the turn theta within the face less the turn phi between the planes that
// join the centre to the two sides. On a cube's face theta is 90 degrees and phi 60, so four
// corners give 120 degrees, or 2π/3, a sixth of the full sphere. A star polygon counts the regions
// it covers repeatedly.
double FaceVert::GetSolidAngle() const
{
    const int n = mNumSides;
    if (!HasAllCorners(this))
        return 0.0;
    // Each side's direction and the normal of the plane through the centre that holds it serve the
    // corners at both its ends: worked out once, as the side arriving at the next corner.
    struct Side
    {
        Vec3D along, plane, alongUnit, planeUnit;
    };
    const auto sideTo = [](Side& side, const Vec3D& from, const Vec3D& to) {
        Vec3D negTo;
        Vec3Sub(side.along, to, from);
        Vec3Neg(negTo, to);
        Vec3Cross(side.plane, side.along, negTo);
        side.alongUnit = side.along;
        side.planeUnit = side.plane;
        Vec3Normalize(side.alongUnit);
        Vec3Normalize(side.planeUnit);
    };
    Side in, out;
    // The last side arrives at corner 0, so the first pass of the loop already has its incoming
    // side.
    if (n > 0)
        sideTo(in, CornerAt(this, -1)->mPoint, CornerAt(this, 0)->mPoint);
    double sum = 0.0;
    for (int i = 0; i < n; ++i)
    {
        const Vec3D& p = CornerAt(this, i)->mPoint;
        sideTo(out, p, CornerAt(this, i + 1)->mPoint);
        const Vec3D& g = in.plane;
        const Vec3D& h = out.plane;
        // A plane normal vanishes when the side has no length or its line passes through the
        // centre; no angle can be measured then, and the whole result is 0.
        if (Vec3IsZero(g, kTol) || Vec3IsZero(h, kTol))
            return 0.0;
        // Dividing by the largest component of h keeps the ratio stable in the parallel test that
        // follows.
        const int k = Vec3MaxAxis(h);
        if (IsZeroTol(h[k], kTol))
            return 0.0;
        Vec3D scaled;
        Vec3Scale(scaled, h, g[k] / h[k]);
        if (Vec3Equal(g, scaled, kTol))
            return 0.0;  // two sides in one plane through the centre
        double phi = Vec3Angle(in.planeUnit, out.planeUnit);
        Vec3D gh;
        // Both planes contain the line from the centre to p, so this product lies along p or
        // against it, and that tells which way the planes turn.
        Vec3Cross(gh, g, h);
        if (Vec3Dot(gh, p) < 0.0)
            phi = -phi;
        Vec3D turn;
        double theta = Vec3Angle(in.alongUnit, out.alongUnit);
        Vec3Cross(turn, in.alongUnit, out.alongUnit);
        if (Vec3Dot(turn, mZAxis) < 0.0)
            theta = -theta;
        sum += theta - phi;
        in = out;
    }
    return (mFlags & kReversed) ? -sum : sum;
}

// Compares each pair of successive sides with the first pair. Equal squared lengths and dot
// products fix side and angle, and equal cross products also fix the plane and the turning
// direction. A 1 by 2 rectangle fails at the second side, with squared lengths of 1 and 4. Regular
// star polygons pass, and so does an element with no sides.
bool FaceVert::IsRegularPolygon() const
{
    const int n = mNumSides;
    if (n <= 0)
        return true;
    if (!HasAllCorners(this))
        return false;
    Vec3D previous;
    Vec3Sub(previous, mNeighbours[0]->mPoint, mNeighbours[n - 1]->mPoint);
    double refLength = 0.0, refDot = 0.0;
    Vec3D refCross;
    for (int i = 0; i < n; ++i)
    {
        if (IsInfinite(mNeighbours[i]))
            return false;
        Vec3D e, x;
        Vec3Sub(e, CornerAt(this, i + 1)->mPoint, mNeighbours[i]->mPoint);
        Vec3Cross(x, previous, e);
        const double length = Vec3LengthSq(e);
        const double dot = Vec3Dot(previous, e);
        if (i == 0)
        {
            refLength = length;
            refDot = dot;
            refCross = x;
        }
        else if (!WithinTol(length, refLength, kTol) || !WithinTol(dot, refDot, kTol) || !Vec3Equal(x, refCross, kTol))
            return false;
        previous = e;
    }
    return true;
}

// Picks three corners spread far apart: the one farthest from the centroid, the one farthest from
// that, and the one farthest from the line through both. For a 4 by 3 rectangle these are two
// opposite corners, 5 apart, and a third lying 2.4 off the diagonal. The return value says how
// many entries of out were written; 2 means the corners are in line.
int FaceVert::GetExtremeCorners(Vec3D out[3]) const
{
    const Vec3D* s = nullptr;
    double best = 0.0;
    for (int i = 0; i < mNumSides; ++i)
    {
        const FaceVert* c = mNeighbours[i];
        if (!c)
            continue;
        const double d = DistanceSq(c->mPoint, mCentroid);
        if (d > best)
            best = d, s = &c->mPoint;
    }
    if (!s)
        return 0;
    out[0] = *s;

    const Vec3D* t = nullptr;
    // Squared because it is compared with squared distances; the third search compares plain
    // distances and so starts from kTol itself.
    best = kTol * kTol;
    for (int i = 0; i < mNumSides; ++i)
    {
        const FaceVert* c = mNeighbours[i];
        if (!c)
            continue;
        const double d = DistanceSq(c->mPoint, *s);
        if (d > best)
            best = d, t = &c->mPoint;
    }
    if (!t)
        return 1;
    out[1] = *t;

    const Vec3D* u = nullptr;
    best = kTol;
    for (int i = 0; i < mNumSides; ++i)
    {
        const FaceVert* c = mNeighbours[i];
        if (!c)
            continue;
        const double d = PointLineDistance(c->mPoint, *s, *t, kTol);
        if (d > best)
            best = d, u = &c->mPoint;
    }
    if (!u)
        return 2;
    out[2] = *u;
    return 3;
}

// Looks at elements of this one's kind alone and measures each from its own centroid, so the
// smallest value over the part is returned.
double FaceVert::GetPartMinInradius(bool ignoreZero)
{
    std::vector<FaceVert*> buffer(PartCapacity(this));
    const int count = CollectConnected(buffer.data());
    ClearVisitMarks(buffer.data(), count);
    double best = kUnsetValue;
    for (int i = 0; i < count; ++i)
    {
        const FaceVert* e = buffer[size_t(i)];
        if (e->IsVert() == IsVert())
            best = std::min(best, e->GetMinSideDistance(e->mCentroid, ignoreZero));
    }
    return best == kUnsetValue ? 0.0 : best;
}

// Averages the points of one kind of element in the part, but returns the count of both kinds,
// since the buffer holds them mixed. If none of the wanted kind is found, centre is left as it
// came. A buffer passed in needs room for every face and vertex of the Poly.
int FaceVert::GetPartCentre(bool otherKind, Vec3D& centre, FaceVert** buffer)
{
    std::vector<FaceVert*> own;
    if (!buffer)
    {
        own.resize(PartCapacity(this));
        buffer = own.data();
    }
    const int count = CollectConnected(buffer);
    ClearVisitMarks(buffer, count);
    // For a face, otherKind false selects faces and true selects vertices; for a vertex it is the
    // other way round.
    const bool wantVerts = IsVert() != otherKind;
    Vec3D sum;
    int n = 0;
    for (int i = 0; i < count; ++i)
    {
        if (buffer[i]->IsVert() != wantVerts)
            continue;
        Vec3AddTo(sum, buffer[i]->mPoint);
        ++n;
    }
    if (n > 0)
        Vec3Div(centre, sum, double(n));
    return count;
}

double FaceVert::GetPartRadius(bool otherKind)
{
    std::vector<FaceVert*> buffer(PartCapacity(this));
    Vec3D centre;
    const int count = GetPartCentre(otherKind, centre, buffer.data());
    // Must match the choice made in GetPartCentre, or the radius would be taken over different
    // elements than the centre.
    const bool wantVerts = IsVert() != otherKind;
    double best = 0.0;
    for (int i = 0; i < count; ++i)
        if (buffer[size_t(i)]->IsVert() == wantVerts)
            best = std::max(best, DistanceSq(buffer[size_t(i)]->mPoint, centre));
    return std::sqrt(best);
}

double FaceVert::GetPartHalfMinEdge(bool ignoreZero)
{
    std::vector<FaceVert*> buffer(PartCapacity(this));
    const int count = CollectConnected(buffer.data());
    ClearVisitMarks(buffer.data(), count);
    double best = kUnsetValue;
    for (int i = 0; i < count; ++i)
    {
        const FaceVert* e = buffer[size_t(i)];
        if (e->IsVert() == IsVert())
            best = std::min(best, e->GetHalfMinEdge(ignoreZero));
    }
    return best;
}

// Finds where the other plane cuts this one, as the line a*x + b*y + d = 0 in this element's local
// coordinates, with (a, b) of unit length so that |d| is its distance from the origin. A plane
// facing along local x through x = 2 gives 1, 0 and -2. Parallel planes return false and leave the
// outputs untouched.
bool FaceVert::IntersectPlanes(const FaceVert* other, double& a, double& b, double& d) const
{
    if (!other || Vec3Equal(other->mZAxis, mZAxis, kTol) || Vec3EqualNeg(other->mZAxis, mZAxis, kTol))
        return false;
    const Transform3D frame = GetWorldToLocal(false);
    Vec3D n, c;
    // A normal is a direction, so it takes the matrix alone, while the centre needs the full
    // transform.
    frame.m.Transform(n, other->mZAxis);
    frame.Apply(c, other->mCentre);
    const double length = std::hypot(n.x, n.y);
    // Axes that are not unit vectors could pass the test above with the planes still parallel.
    if (IsZeroTol(length, kTol))
        return false;
    a = n.x / length;
    b = n.y / length;
    d = -Vec3Dot(n, c) / length;
    for (double* value : {&a, &b, &d})
        if (IsZeroTol(*value, kTol))
            *value = 0.0;
    return true;
}

// Meets this element's plane with the line from mPoint through p, or along p when p is a
// direction. If it returns false, out is not a position: it holds the unit direction of a line
// that misses the plane, or zero when both ends are directions and no line exists.
bool FaceVert::IntersectWithPlane(const Vec3D& p, bool isDirection, Vec3D& out) const
{
    Vec3D origin, direction;
    if (mFlags & kHemi)
    {
        if (isDirection)
        {
            out = Vec3D();
            return false;
        }
        // A hemi element has its own point at infinity, so mPoint supplies the direction and p
        // must supply the place.
        origin = p;
        direction = mPoint;
    }
    else
    {
        origin = mPoint;
        if (isDirection)
            direction = p;
        else
            Vec3Sub(direction, p, mPoint);
    }
    if (PlaneIsectLine(out, mZAxis, -Vec3Dot(mZAxis, mCentre), origin, direction, kTol))
        return true;
    out = direction;
    Vec3Normalize(out);
    return false;
}

bool FaceVert::ProjectPoint(const Vec3D& p, bool isDirection, const Transform3D& frame, Vec2D& out) const
{
    Vec3D q, r;
    const bool met = IntersectWithPlane(p, isDirection, q);
    // A position is moved and turned into the frame, while a direction is only turned; shifting it
    // by the frame's origin would change where it points.
    if (met)
        frame.Apply(r, q);
    else
        frame.m.Transform(r, q);
    out = Vec2D{r.x, r.y};
    return met;
}

bool FaceVert::ProjectNeighbour(const FaceVert* element, const Transform3D& frame, Vec2D& out) const
{
    if (!element)
    {
        out = Vec2D();
        return false;
    }
    // A hemi element's mPoint is a direction, and passing it as a position would aim the line at
    // the wrong place.
    return ProjectPoint(element->mPoint, (element->mFlags & kHemi) != 0, frame, out);
}

bool FaceVert::ProjectAdjacent(int side, const Transform3D& frame, Vec2D& out) const
{
    return ProjectNeighbour(GetAdjacent(this, side), frame, out);
}

// Writes the outline points for one corner and returns how many: 1 for a finite corner, 5 for an
// infinite one, 0 when nothing can be drawn. The caller's array must hold five.
int FaceVert::ProjectSide(int side, const Transform3D& frame, Vec2D out[5])
{
    const int n = mNumSides;
    if (side < 0 || side >= n || !mNeighbours[side])
        return 0;
    const FaceVert* corner = mNeighbours[side];
    auto rotate = [&](const Vec3D& p) {
        Vec3D r;
        frame.m.Transform(r, p);
        return Vec2D{r.x, r.y};
    };
    if (!IsInfinite(corner))
    {
        Vec3D r;
        frame.Apply(r, corner->mPoint);
        out[0] = Vec2D{r.x, r.y};
        return 1;
    }
    // The strip the infinite corner opens runs along its direction between the finite corners on
    // either side of it, cut off by the model's sphere.
    const FaceVert* before = nullptr;
    const FaceVert* after = nullptr;
    // Steps back past neighbouring infinite corners to a finite one. If just one corner is finite,
    // both searches end on it and the strip has no width.
    for (int k = 1; k < n && !before; ++k)
    {
        const FaceVert* e = CornerAt(this, side - k);
        if (e && !IsInfinite(e))
            before = e;
    }
    for (int k = 1; k < n && !after; ++k)
    {
        const FaceVert* e = CornerAt(this, side + k);
        if (e && !IsInfinite(e))
            after = e;
    }
    if (!before || !after)
        return 0;
    Vec3D d = corner->mPoint;
    if (!Vec3Normalize(d))
        return 0;
    const double radius = mPoly ? mPoly->GetRadius() : 1.0;
    auto sphereEnds = [&](const Vec3D& x, Vec3D& forward, Vec3D& backward) {
        const double along = Vec3Dot(x, d);
        Vec3D across;
        Vec3AddScaled(across, x, -along, d);
        // A corner outside the sphere gets the ends of the chord through the foot.
        const double h = std::sqrt(std::max(0.0, radius * radius - Vec3LengthSq(across)));
        Vec3AddScaled(forward, x, h - along, d);
        Vec3AddScaled(backward, x, -(along + h), d);
    };
    Vec3D beforeForward, beforeBackward, afterForward, afterBackward;
    sphereEnds(before->mPoint, beforeForward, beforeBackward);
    sphereEnds(after->mPoint, afterForward, afterBackward);
    // The first four points go round the strip in order, and the fifth returns to the finite
    // corner before it.
    out[0] = rotate(beforeForward);
    out[1] = rotate(afterForward);
    out[2] = rotate(afterBackward);
    out[3] = rotate(beforeBackward);
    out[4] = rotate(before->mPoint);
    Vec2D a, b;
    Vec2Sub(a, out[1], out[0]);
    Vec2Sub(b, out[2], out[1]);
    // A negative cross product means the strip runs clockwise in the frame. Swapping the ends in
    // pairs reverses it without crossing its sides, and the fourth point stays on the line of the
    // corner that follows it.
    if (Vec2Cross(a, b) < 0.0)
    {
        std::swap(out[0], out[3]);
        std::swap(out[1], out[2]);
    }
    return 5;
}
