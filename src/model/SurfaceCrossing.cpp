#include "model/SurfaceCrossing.h"

#include "model/SimplePoly.h"

#include <algorithm>
#include <cmath>

// Named apart: the unity build joins this file with others that have helpers of the same names.
namespace surface_crossing
{
namespace
{
struct FlatFace
{
    Vec3D normal;
    double offset = 0.0;
    Vec3D lo, hi;  // bounding box
};

// The face's plane when it is flat and convex within tol; false otherwise.
bool FitFace(const std::vector<Vec3D>& points, const std::vector<int>& face, double tol, FlatFace& out)
{
    if (face.size() < 3)
        return false;
    Vec3D n{0, 0, 0};
    for (size_t k = 0; k < face.size(); ++k)
        Vec3AddTo(n, Vec3CrossProduct(points[size_t(face[k])], points[size_t(face[(k + 1) % face.size()])]));
    if (!Vec3Normalize(n))
        return false;
    double sum = 0.0;
    out.lo = out.hi = points[size_t(face[0])];
    for (int p : face)
    {
        const Vec3D& q = points[size_t(p)];
        sum += Vec3Dot(n, q);
        out.lo = {std::min(out.lo.x, q.x), std::min(out.lo.y, q.y), std::min(out.lo.z, q.z)};
        out.hi = {std::max(out.hi.x, q.x), std::max(out.hi.y, q.y), std::max(out.hi.z, q.z)};
    }
    out.normal = n;
    out.offset = sum / double(face.size());
    for (size_t k = 0; k < face.size(); ++k)
    {
        const Vec3D& a = points[size_t(face[k])];
        const Vec3D& b = points[size_t(face[(k + 1) % face.size()])];
        const Vec3D& c = points[size_t(face[(k + 2) % face.size()])];
        if (std::fabs(Vec3Dot(n, a) - out.offset) > tol)
            return false;
        const Vec3D ab = Vec3Difference(b, a), bc = Vec3Difference(c, b);
        const double ablen = Vec3Length(ab), bclen = Vec3Length(bc);
        // A corner twice, or a turn against the face's sense: not a convex polygon.
        if (ablen <= tol || bclen <= tol || Vec3Dot(Vec3CrossProduct(ab, bc), n) < -tol * std::max(ablen, bclen))
            return false;
    }
    return true;
}

// Where the face meets the plane: the span along dir of its points on it; false when the face
// lies wholly beyond tol on one side.
bool SpanOnPlane(const std::vector<Vec3D>& points, const std::vector<int>& face, const Vec3D& normal, double offset,
                 const Vec3D& dir, double tol, double& from, double& to)
{
    from = 1e300, to = -1e300;
    const size_t n = face.size();
    for (size_t k = 0; k < n; ++k)
    {
        const Vec3D& a = points[size_t(face[k])];
        const Vec3D& b = points[size_t(face[(k + 1) % n])];
        const double da = Vec3Dot(normal, a) - offset, db = Vec3Dot(normal, b) - offset;
        if (std::fabs(da) <= tol)
        {
            from = std::min(from, Vec3Dot(dir, a));
            to = std::max(to, Vec3Dot(dir, a));
        }
        if ((da > tol && db < -tol) || (da < -tol && db > tol))
        {
            Vec3D p = a;
            Vec3AddScaledTo(p, da / (da - db), Vec3Difference(b, a));
            from = std::min(from, Vec3Dot(dir, p));
            to = std::max(to, Vec3Dot(dir, p));
        }
    }
    return from <= to;
}

// Two convex faces in one plane overlap unless an edge's line of one has the other wholly
// outside (touching within tol counts as overlapping, unless along a shared edge).
bool CoplanarOverlap(const std::vector<Vec3D>& points, const std::vector<int>& f, const std::vector<int>& g,
                     const Vec3D& normal, double tol)
{
    for (const auto* pair : {&f, &g})
    {
        const std::vector<int>& face = *pair;
        const std::vector<int>& other = pair == &f ? g : f;
        for (size_t k = 0; k < face.size(); ++k)
        {
            const Vec3D& a = points[size_t(face[k])];
            const Vec3D& b = points[size_t(face[(k + 1) % face.size()])];
            Vec3D out = Vec3CrossProduct(Vec3Difference(b, a), normal);
            if (!Vec3Normalize(out))
                return true;
            // The edge's own face lies on the inner side; the other face must lie on the outer.
            double least = 1e300;
            bool shared = false;
            for (int p : other)
            {
                if (p == face[k] || p == face[(k + 1) % face.size()])
                {
                    shared = true;
                    continue;
                }
                least = std::min(least, Vec3Dot(out, Vec3Difference(points[size_t(p)], a)));
            }
            if (least > (shared ? -tol : tol))
                return false;
        }
    }
    return true;
}

// The corners the faces share, at most two told.
int SharedCorners(const std::vector<int>& f, const std::vector<int>& g, int shared[2])
{
    int count = 0;
    for (int p : f)
        if (std::find(g.begin(), g.end(), p) != g.end())
        {
            if (count < 2)
                shared[count] = p;
            ++count;
        }
    return count;
}

bool Adjacent(const std::vector<int>& face, int a, int b)
{
    for (size_t k = 0; k < face.size(); ++k)
    {
        const int p = face[k], q = face[(k + 1) % face.size()];
        if ((p == a && q == b) || (p == b && q == a))
            return true;
    }
    return false;
}

bool FacesCross(const std::vector<Vec3D>& points, const std::vector<int>& f, const std::vector<int>& g, const FlatFace& pf,
                const FlatFace& pg, double tol)
{
    int shared[2];
    const int count = SharedCorners(f, g, shared);
    // Convex faces on two planes meet only along the line of the planes: along an edge both have,
    // that is the edge.
    if (count > 2)
        return true;
    Vec3D dir = Vec3CrossProduct(pf.normal, pg.normal);
    if (Vec3Length(dir) <= 1e-9)
    {
        const double sense = Vec3Dot(pf.normal, pg.normal) < 0.0 ? -1.0 : 1.0;
        if (std::fabs(pf.offset - sense * pg.offset) > tol)
            return false;  // parallel planes apart
        return CoplanarOverlap(points, f, g, pf.normal, tol);
    }
    if (count == 2 && Adjacent(f, shared[0], shared[1]) && Adjacent(g, shared[0], shared[1]))
        return false;
    Vec3Normalize(dir);
    double f0, f1, g0, g1;
    if (!SpanOnPlane(points, f, pg.normal, pg.offset, dir, tol, f0, f1) ||
        !SpanOnPlane(points, g, pf.normal, pf.offset, dir, tol, g0, g1))
        return false;
    const double overlap = std::min(f1, g1) - std::max(f0, g0);
    if (count == 0)
        return overlap >= -tol;
    // Sharing corners but no edge: the spans may meet only at a shared corner.
    return overlap > tol;
}
}  // namespace
}  // namespace surface_crossing

bool SurfaceMeetsItselfOnlyAtSharedElements(const std::vector<Vec3D>& points, const std::vector<std::vector<int>>& faces,
                                            double tol, size_t maxFaces)
{
    using namespace surface_crossing;
    if (faces.size() < 4 || faces.size() > maxFaces)
        return false;
    std::vector<FlatFace> flat(faces.size());
    for (size_t f = 0; f < faces.size(); ++f)
    {
        for (int p : faces[f])
            if (p < 0 || size_t(p) >= points.size())
                return false;
        if (!FitFace(points, faces[f], tol, flat[f]))
            return false;
    }
    // Faces by the low end of their boxes along x, each compared with those whose boxes reach it.
    std::vector<size_t> order(faces.size());
    for (size_t f = 0; f < order.size(); ++f)
        order[f] = f;
    std::sort(order.begin(), order.end(), [&flat](size_t a, size_t b) { return flat[a].lo.x < flat[b].lo.x; });
    for (size_t i = 0; i < order.size(); ++i)
    {
        const FlatFace& a = flat[order[i]];
        for (size_t j = i + 1; j < order.size() && flat[order[j]].lo.x <= a.hi.x + tol; ++j)
        {
            const FlatFace& b = flat[order[j]];
            if (b.lo.y > a.hi.y + tol || a.lo.y > b.hi.y + tol || b.lo.z > a.hi.z + tol || a.lo.z > b.hi.z + tol)
                continue;
            if (FacesCross(points, faces[order[i]], faces[order[j]], a, b, tol))
                return false;
        }
    }
    return true;
}

bool SurfaceMeetsItselfOnlyAtSharedElements(const SimplePoly& model, double relTol, size_t maxFaces)
{
    std::vector<Vec3D> points(size_t(std::max(model.mNumVerts, 0)));
    double radius = 0.0;
    for (size_t v = 0; v < points.size(); ++v)
    {
        if (model.mVerts[v].mFlags & SimpleElem::kInf)
            return false;
        points[v] = model.mVerts[v].mPos;
    }
    std::vector<std::vector<int>> faces;
    for (int f = 0; f < model.mNumFaces; ++f)
    {
        const SimpleFace& face = model.mFaces[f];
        if (face.mFlags & SimpleElem::kTemp)
            continue;
        if (faces.size() >= maxFaces)
            return false;
        std::vector<int>& corners = faces.emplace_back();
        for (int k = 0; k < face.mNum; ++k)
        {
            const int v = SimpleVert::GetIndex(face.GetVert(k));
            if (v < 0 || size_t(v) >= points.size())
                return false;
            corners.push_back(v);
            radius = std::max(radius, Vec3Length(points[size_t(v)]));
        }
    }
    return radius > 0.0 && SurfaceMeetsItselfOnlyAtSharedElements(points, faces, relTol * radius, maxFaces);
}
