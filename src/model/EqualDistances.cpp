#include "model/EqualDistances.h"

#include <algorithm>
#include <cmath>
#include <utility>

// Named apart: the unity build joins this file with others that have helpers of the same names.
namespace equal_distances
{
namespace
{
using Mat = std::array<double, 9>;

// Larger models keep what symmetry and flat faces give: their conditions would cost more than the
// opening itself, and their stellations are past drawing.
constexpr size_t kMostPoints = 20000;
constexpr size_t kMostUnknowns = 600;
constexpr double kMostPlaneChecks = 5e7;

Vec3D Apply(const Mat& m, const Vec3D& v)
{
    return {m[0] * v.x + m[1] * v.y + m[2] * v.z, m[3] * v.x + m[4] * v.y + m[5] * v.z,
            m[6] * v.x + m[7] * v.y + m[8] * v.z};
}

Vec3D Scaled(const Vec3D& v, double s)
{
    return {v.x * s, v.y * s, v.z * s};
}

// The points of one orbit: a representative, free to move in the space its stabiliser fixes, the
// rest its images.
struct Orbit
{
    int rep = -1;
    int dims = 0;
    Vec3D basis[3];
    double weight = 0.0;  // the number of points, each moving as far as the representative
    int firstUnknown = -1;
};

// What is made to hold: |p0 - p1|^2 = |p2 - p3|^2; p3 in the plane of p0, p1 and p2; or, with
// the faces' planes given by three corners each, sign0 n(p0 p1 p2).n(p3 p4 p5) = sign1
// n(p6 p7 p8).n(p9 p10 p11), the second side 0 when only six corners are given.
enum class ConditionKind
{
    kLengths,
    kInPlane,
    kAngles
};

struct Condition
{
    ConditionKind kind = ConditionKind::kLengths;
    int count = 4;
    int p[12] = {};
    double sign[2] = {1.0, 1.0};
    double scale = 1.0;
};

// One condition's value and its gradient by point.
struct Row
{
    double value = 0.0;
    int count = 0;
    std::pair<int, Vec3D> terms[12];
    void Add(int point, const Vec3D& g) { terms[count++] = {point, g}; }
};

// Three corners of a face spread wide enough to give its plane, and the plane's normal.
struct FacePlane
{
    int corner[3] = {-1, -1, -1};
    Vec3D normal;
    double wide = 0.0;  // twice the area of the three corners' triangle
    double size = 0.0;  // the longest distance from the first corner
};

class DistanceSystem
{
public:
    DistanceSystem(std::vector<Vec3D>& points, const std::vector<PointSymmetry>& group, const Vec3D& centre)
        : mPoints(points), mGroup(group), mCentre(centre)
    {
    }

    // Orbits and their free directions; false when the group's images do not cover the points.
    bool FindOrbits();
    void AddConditions(const std::vector<std::vector<int>>& faces, double radius, double tol);
    bool HasConditions() const { return !mConditions.empty(); }
    // Newton's steps of least move until every condition holds; false when they do not converge.
    bool Solve();

private:
    FacePlane PlaneOf(const std::vector<int>& face, double radius) const;
    double AddNormalsDot(const int* p, double s, Row& row) const;
    Row Evaluate(const Condition& c) const;
    void PlacePoints();
    // Dense Cholesky solve of a x = b in place; false when a is not positive definite.
    static bool SolveSymmetric(std::vector<double>& a, std::vector<double>& b, size_t n);

    std::vector<Vec3D>& mPoints;
    const std::vector<PointSymmetry>& mGroup;
    Vec3D mCentre;
    std::vector<int> mOrbitOf;
    std::vector<int> mOperationOf;  // the operation taking the orbit's representative to the point
    std::vector<Orbit> mOrbits;
    std::vector<Condition> mConditions;
    size_t mUnknowns = 0;
};

bool DistanceSystem::FindOrbits()
{
    const size_t n = mPoints.size();
    mOrbitOf.assign(n, -1);
    mOperationOf.assign(n, -1);
    for (size_t p = 0; p < n; ++p)
    {
        if (mOrbitOf[p] >= 0)
            continue;
        Orbit orbit;
        orbit.rep = int(p);
        const int o = int(mOrbits.size());
        Mat projector{};
        int stabiliser = 0;
        for (size_t g = 0; g < mGroup.size(); ++g)
        {
            const int q = mGroup[g].image[p];
            if (q < 0 || size_t(q) >= n)
                return false;
            if (mOrbitOf[size_t(q)] < 0)
            {
                mOrbitOf[size_t(q)] = o;
                mOperationOf[size_t(q)] = int(g);
                orbit.weight += 1.0;
            }
            if (size_t(q) == p)
            {
                ++stabiliser;
                for (int k = 0; k < 9; ++k)
                    projector[k] += mGroup[g].matrix[k];
            }
        }
        if (mOrbitOf[p] != o || stabiliser == 0)
            return false;
        // The mean of the stabiliser's matrices projects onto the directions they all fix.
        for (double& e : projector)
            e /= double(stabiliser);
        const int dims = int(std::lround(projector[0] + projector[4] + projector[8]));
        std::vector<Vec3D> columns = {{projector[0], projector[3], projector[6]},
                                      {projector[1], projector[4], projector[7]},
                                      {projector[2], projector[5], projector[8]}};
        for (int d = 0; d < dims; ++d)
        {
            // The column farthest out of the span so far, made orthogonal to it.
            Vec3D best{0, 0, 0};
            double bestLength = 0.0;
            for (Vec3D c : columns)
            {
                for (int k = 0; k < orbit.dims; ++k)
                    Vec3AddScaledTo(c, -Vec3Dot(c, orbit.basis[k]), orbit.basis[k]);
                const double length = Vec3Length(c);
                if (length > bestLength)
                    best = c, bestLength = length;
            }
            if (bestLength < 1e-6)
                break;
            orbit.basis[orbit.dims++] = Scaled(best, 1.0 / bestLength);
        }
        mOrbits.push_back(orbit);
    }
    return true;
}

FacePlane DistanceSystem::PlaneOf(const std::vector<int>& face, double radius) const
{
    FacePlane plane;
    if (face.size() < 3)
        return plane;
    const int a = face[0];
    int b = -1, c = -1;
    double far = 0.0;
    for (int q : face)
    {
        const double d = Vec3Length(Vec3Difference(mPoints[size_t(q)], mPoints[size_t(a)]));
        if (d > far)
            far = d, b = q;
    }
    if (b < 0)
        return plane;
    const Vec3D ab = Vec3Difference(mPoints[size_t(b)], mPoints[size_t(a)]);
    double wide = 0.0;
    for (int q : face)
    {
        const double w = Vec3Length(Vec3CrossProduct(ab, Vec3Difference(mPoints[size_t(q)], mPoints[size_t(a)])));
        if (w > wide)
            wide = w, c = q;
    }
    // A face too narrow to give its plane reliably holds nothing in it.
    if (c < 0 || wide < 1e-3 * radius * far)
        return plane;
    plane.corner[0] = a, plane.corner[1] = b, plane.corner[2] = c;
    plane.normal = Vec3CrossProduct(ab, Vec3Difference(mPoints[size_t(c)], mPoints[size_t(a)]));
    Vec3Div(plane.normal, plane.normal, wide);
    plane.wide = wide;
    plane.size = far;
    return plane;
}

void DistanceSystem::AddConditions(const std::vector<std::vector<int>>& faces, double radius, double tol)
{
    const size_t n = mPoints.size();
    const auto isRep = [this](int p) { return mOrbits[size_t(mOrbitOf[size_t(p)])].rep == p; };
    // Every face orbit has a face through some orbit's representative, and every edge orbit an
    // edge from one.
    std::vector<int> repFaces;
    std::vector<std::vector<int>> facesAtRep(n);
    for (size_t f = 0; f < faces.size(); ++f)
    {
        bool any = false;
        for (int p : faces[f])
            if (isRep(p))
            {
                facesAtRep[size_t(p)].push_back(int(f));
                any = true;
            }
        if (any)
            repFaces.push_back(int(f));
    }
    std::vector<FacePlane> planes(faces.size());
    for (int f : repFaces)
        planes[size_t(f)] = PlaneOf(faces[size_t(f)], radius);

    // Values in a run, each within the tolerance of the one before, are meant equal: a spread of
    // rounded copies of one value may be wider than the tolerance.
    struct Measure
    {
        double value;
        int a, b;  // points of a chord, or faces of an edge
    };
    const auto runs = [](std::vector<Measure>& measures, double within, const auto& add) {
        std::sort(measures.begin(), measures.end(), [](const Measure& x, const Measure& y) { return x.value < y.value; });
        for (size_t first = 0; first < measures.size();)
        {
            size_t last = first + 1;
            while (last < measures.size() && measures[last].value - measures[last - 1].value <= within)
                ++last;
            for (size_t k = first + 1; k < last; ++k)
                add(measures[first], measures[k]);
            first = last;
        }
    };

    // Chords from a representative to the other corners of its faces: each chord has an image
    // among them.
    std::vector<Measure> chords;
    // The faces on each side of an edge from a representative, by the dot of their normals.
    std::vector<Measure> hinges;
    for (size_t p = 0; p < n; ++p)
    {
        std::vector<int> others;
        std::vector<std::pair<int, int>> edgeFaces;  // (far end, face)
        for (int f : facesAtRep[p])
        {
            const std::vector<int>& face = faces[size_t(f)];
            for (size_t k = 0; k < face.size(); ++k)
            {
                if (size_t(face[k]) != p)
                {
                    others.push_back(face[k]);
                    continue;
                }
                edgeFaces.emplace_back(face[(k + 1) % face.size()], f);
                edgeFaces.emplace_back(face[(k + face.size() - 1) % face.size()], f);
            }
        }
        std::sort(others.begin(), others.end());
        others.erase(std::unique(others.begin(), others.end()), others.end());
        for (int q : others)
            chords.push_back({Vec3Length(Vec3Difference(mPoints[p], mPoints[size_t(q)])), int(p), q});
        std::sort(edgeFaces.begin(), edgeFaces.end());
        edgeFaces.erase(std::unique(edgeFaces.begin(), edgeFaces.end()), edgeFaces.end());
        for (size_t k = 0; k + 1 < edgeFaces.size(); ++k)
        {
            // Only edges between two faces have one angle.
            const bool two = edgeFaces[k].first == edgeFaces[k + 1].first &&
                             (k + 2 >= edgeFaces.size() || edgeFaces[k + 2].first != edgeFaces[k].first) &&
                             (k == 0 || edgeFaces[k - 1].first != edgeFaces[k].first);
            if (!two)
                continue;
            const int f = edgeFaces[k].second, g = edgeFaces[k + 1].second;
            if (planes[size_t(f)].wide > 0.0 && planes[size_t(g)].wide > 0.0)
                hinges.push_back({std::fabs(Vec3Dot(planes[size_t(f)].normal, planes[size_t(g)].normal)), f, g});
        }
    }
    runs(chords, tol, [&](const Measure& x, const Measure& y) {
        Condition c;
        c.p[0] = x.a, c.p[1] = x.b, c.p[2] = y.a, c.p[3] = y.b;
        c.scale = radius * radius;
        mConditions.push_back(c);
    });
    // A corner's error of tol turns a face's plane by about tol over the face's width.
    double smallest = radius;
    for (const Measure& h : hinges)
        for (int f : {h.a, h.b})
            smallest = std::min(smallest, planes[size_t(f)].size);
    const double angleTol = 2.0 * tol / std::max(smallest, 1e-3 * radius);
    const auto signOf = [&](const Measure& h) {
        return Vec3Dot(planes[size_t(h.a)].normal, planes[size_t(h.b)].normal) < 0.0 ? -1.0 : 1.0;
    };
    const auto hinge = [&](Condition& c, int at, const Measure& h) {
        for (int k = 0; k < 3; ++k)
        {
            c.p[at + k] = planes[size_t(h.a)].corner[k];
            c.p[at + 3 + k] = planes[size_t(h.b)].corner[k];
        }
    };
    runs(hinges, angleTol, [&](const Measure& x, const Measure& y) {
        Condition c;
        c.kind = ConditionKind::kAngles;
        c.count = 12;
        hinge(c, 0, x);
        hinge(c, 6, y);
        c.sign[0] = signOf(x), c.sign[1] = signOf(y);
        mConditions.push_back(c);
    });
    // Faces at right angles: the sign of a dot within the tolerance of 0 says nothing.
    for (const Measure& h : hinges)
        if (h.value <= angleTol)
        {
            Condition c;
            c.kind = ConditionKind::kAngles;
            c.count = 6;
            hinge(c, 0, h);
            mConditions.push_back(c);
        }

    // Points within tol of a face's plane, its own corners among them, lie in it.
    if (double(repFaces.size()) * double(n) > kMostPlaneChecks)
        return;
    for (int f : repFaces)
    {
        const FacePlane& plane = planes[size_t(f)];
        if (!(plane.wide > 0.0))
            continue;
        const Vec3D& a = mPoints[size_t(plane.corner[0])];
        for (size_t p = 0; p < n; ++p)
        {
            if (int(p) == plane.corner[0] || int(p) == plane.corner[1] || int(p) == plane.corner[2])
                continue;
            if (std::fabs(Vec3Dot(plane.normal, Vec3Difference(mPoints[p], a))) > tol)
                continue;
            Condition on;
            on.kind = ConditionKind::kInPlane;
            on.p[0] = plane.corner[0], on.p[1] = plane.corner[1], on.p[2] = plane.corner[2], on.p[3] = int(p);
            on.scale = plane.wide * radius;
            mConditions.push_back(on);
        }
    }
}

// The dot of the normals of the planes of corners (a, b, c) and (d, e, f), with its gradient
// added to the row times s.
double DistanceSystem::AddNormalsDot(const int* p, double s, Row& row) const
{
    Vec3D m[2], u[2], v[2];
    double length[2];
    for (int k = 0; k < 2; ++k)
    {
        const Vec3D& a = mPoints[size_t(p[3 * k])];
        u[k] = Vec3Difference(mPoints[size_t(p[3 * k + 1])], a);
        v[k] = Vec3Difference(mPoints[size_t(p[3 * k + 2])], a);
        m[k] = Vec3CrossProduct(u[k], v[k]);
        length[k] = Vec3Length(m[k]);
        if (!(length[k] > 0.0))
            return 0.0;
        Vec3Div(m[k], m[k], length[k]);
    }
    const double dot = Vec3Dot(m[0], m[1]);
    for (int k = 0; k < 2; ++k)
    {
        // The other normal's part across this one, over the cross product's length.
        Vec3D across = m[1 - k];
        Vec3AddScaledTo(across, -dot, m[k]);
        Vec3Div(across, across, length[k]);
        const Vec3D gb = Vec3CrossProduct(v[k], across), gc = Vec3CrossProduct(across, u[k]);
        Vec3D ga = gb;
        Vec3AddTo(ga, gc);
        row.Add(p[3 * k], Scaled(ga, -s));
        row.Add(p[3 * k + 1], Scaled(gb, s));
        row.Add(p[3 * k + 2], Scaled(gc, s));
    }
    return s * dot;
}

Row DistanceSystem::Evaluate(const Condition& c) const
{
    Row row;
    if (c.kind == ConditionKind::kAngles)
    {
        row.value = AddNormalsDot(c.p, c.sign[0], row);
        if (c.count == 12)
            row.value += AddNormalsDot(c.p + 6, -c.sign[1], row);
        return row;
    }
    const Vec3D& a = mPoints[size_t(c.p[0])];
    const Vec3D& b = mPoints[size_t(c.p[1])];
    const Vec3D& x = mPoints[size_t(c.p[2])];
    const Vec3D& y = mPoints[size_t(c.p[3])];
    const double s = 1.0 / c.scale;
    if (c.kind == ConditionKind::kLengths)
    {
        const Vec3D ab = Vec3Difference(a, b), xy = Vec3Difference(x, y);
        row.value = (Vec3LengthSq(ab) - Vec3LengthSq(xy)) * s;
        row.Add(c.p[0], Scaled(ab, 2.0 * s));
        row.Add(c.p[1], Scaled(ab, -2.0 * s));
        row.Add(c.p[2], Scaled(xy, -2.0 * s));
        row.Add(c.p[3], Scaled(xy, 2.0 * s));
        return row;
    }
    // The plane's corners a, b, x and the point y.
    const Vec3D u = Vec3Difference(b, a), v = Vec3Difference(x, a), w = Vec3Difference(y, a);
    const Vec3D uv = Vec3CrossProduct(u, v), vw = Vec3CrossProduct(v, w), wu = Vec3CrossProduct(w, u);
    row.value = Vec3Dot(uv, w) * s;
    Vec3D da = vw;
    Vec3AddTo(da, wu);
    Vec3AddTo(da, uv);
    row.Add(c.p[0], Scaled(da, -s));
    row.Add(c.p[1], Scaled(vw, s));
    row.Add(c.p[2], Scaled(wu, s));
    row.Add(c.p[3], Scaled(uv, s));
    return row;
}

void DistanceSystem::PlacePoints()
{
    for (size_t p = 0; p < mPoints.size(); ++p)
    {
        const Orbit& orbit = mOrbits[size_t(mOrbitOf[p])];
        if (orbit.firstUnknown < 0 || int(p) == orbit.rep)
            continue;
        const Mat& m = mGroup[size_t(mOperationOf[p])].matrix;
        mPoints[p] = mCentre;
        Vec3AddTo(mPoints[p], Apply(m, Vec3Difference(mPoints[size_t(orbit.rep)], mCentre)));
    }
}

bool DistanceSystem::SolveSymmetric(std::vector<double>& a, std::vector<double>& b, size_t n)
{
    for (size_t j = 0; j < n; ++j)
    {
        double d = a[j * n + j];
        for (size_t k = 0; k < j; ++k)
            d -= a[j * n + k] * a[j * n + k];
        if (!(d > 0.0))
            return false;
        d = std::sqrt(d);
        a[j * n + j] = d;
        for (size_t i = j + 1; i < n; ++i)
        {
            double e = a[i * n + j];
            for (size_t k = 0; k < j; ++k)
                e -= a[i * n + k] * a[j * n + k];
            a[i * n + j] = e / d;
        }
    }
    for (size_t i = 0; i < n; ++i)
    {
        double e = b[i];
        for (size_t k = 0; k < i; ++k)
            e -= a[i * n + k] * b[k];
        b[i] = e / a[i * n + i];
    }
    for (size_t i = n; i-- > 0;)
    {
        double e = b[i];
        for (size_t k = i + 1; k < n; ++k)
            e -= a[k * n + i] * b[k];
        b[i] = e / a[i * n + i];
    }
    return true;
}

bool DistanceSystem::Solve()
{
    // Only the orbits the conditions touch move.
    for (const Condition& c : mConditions)
        for (int k = 0; k < c.count; ++k)
        {
            const int p = c.p[k];
            Orbit& orbit = mOrbits[size_t(mOrbitOf[size_t(p)])];
            if (orbit.firstUnknown < 0 && orbit.dims > 0)
            {
                orbit.firstUnknown = int(mUnknowns);
                mUnknowns += size_t(orbit.dims);
            }
        }
    const size_t n = mUnknowns;
    if (n == 0)
        return true;
    if (n > kMostUnknowns)
        return false;
    PlacePoints();
    std::vector<double> normal(n * n), rhs(n), row(n);
    std::vector<size_t> touched;
    for (int step = 0; step < 15; ++step)
    {
        std::fill(normal.begin(), normal.end(), 0.0);
        std::fill(rhs.begin(), rhs.end(), 0.0);
        double worst = 0.0;
        for (const Condition& c : mConditions)
        {
            const Row r = Evaluate(c);
            worst = std::max(worst, std::fabs(r.value));
            touched.clear();
            for (int t = 0; t < r.count; ++t)
            {
                const int p = r.terms[t].first;
                const Orbit& orbit = mOrbits[size_t(mOrbitOf[size_t(p)])];
                if (orbit.firstUnknown < 0)
                    continue;
                // Moving the representative along a free direction moves the point along its image;
                // unknowns are scaled so that their squares sum to the squared move of all points.
                const Mat& m = mGroup[size_t(mOperationOf[size_t(p)])].matrix;
                const double share = 1.0 / std::sqrt(orbit.weight);
                for (int k = 0; k < orbit.dims; ++k)
                {
                    const size_t u = size_t(orbit.firstUnknown + k);
                    if (std::find(touched.begin(), touched.end(), u) == touched.end())
                    {
                        touched.push_back(u);
                        row[u] = 0.0;
                    }
                    row[u] += share * Vec3Dot(r.terms[t].second, Apply(m, orbit.basis[k]));
                }
            }
            for (size_t i : touched)
            {
                rhs[i] -= row[i] * r.value;
                for (size_t j : touched)
                    normal[i * n + j] += row[i] * row[j];
            }
        }
        if (worst <= 1e-13)
            return true;
        // A trace of damping keeps conditions that repeat each other solvable; the step stays the
        // least move, as the right side lies in the rows' span.
        double scale = 0.0;
        for (size_t i = 0; i < n; ++i)
            scale = std::max(scale, normal[i * n + i]);
        if (!(scale > 0.0))
            return false;
        for (size_t i = 0; i < n; ++i)
            normal[i * n + i] += 1e-12 * scale;
        if (!SolveSymmetric(normal, rhs, n))
            return false;
        for (const Orbit& orbit : mOrbits)
        {
            if (orbit.firstUnknown < 0)
                continue;
            const double share = 1.0 / std::sqrt(orbit.weight);
            for (int k = 0; k < orbit.dims; ++k)
                Vec3AddScaledTo(mPoints[size_t(orbit.rep)], share * rhs[size_t(orbit.firstUnknown + k)], orbit.basis[k]);
        }
        PlacePoints();
    }
    return false;
}
}  // namespace
}  // namespace equal_distances

bool EqualiseDistances(std::vector<Vec3D>& points, const std::vector<std::vector<int>>& faces,
                       const std::vector<PointSymmetry>& group, const Vec3D& centre, double radius, double tol)
{
    if (points.size() > equal_distances::kMostPoints || group.empty() || !(radius > 0.0) || !(tol > 0.0))
        return false;
    const std::vector<Vec3D> start = points;
    equal_distances::DistanceSystem system(points, group, centre);
    if (!system.FindOrbits())
        return false;
    system.AddConditions(faces, radius, tol);
    if (!system.HasConditions())
        return true;
    bool held = system.Solve();
    // What the data's precision cannot say is not imposed on it.
    for (size_t p = 0; held && p < points.size(); ++p)
        held = Vec3Length(Vec3Difference(points[p], start[p])) <= 4.0 * tol;
    if (!held)
        points = start;
    return held;
}
