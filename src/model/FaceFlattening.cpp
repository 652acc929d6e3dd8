#include "model/FaceFlattening.h"

#include "model/CellChains.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{
Vec3D Minus(const Vec3D& a, const Vec3D& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

Vec3D CrossOf(const Vec3D& a, const Vec3D& b)
{
    Vec3D out;
    Vec3Cross(out, a, b);
    return out;
}
}  // namespace

bool FlattenFaces(std::vector<Vec3D>& points, const std::vector<std::vector<int>>& faces, const Vec3D& centre, double radius,
                  double tol)
{
    const std::vector<Vec3D> start = points;
    const size_t numFaces = faces.size();
    std::vector<Vec3D> normal(numFaces);
    std::vector<double> offset(numFaces, 0.0);
    std::vector<char> flat(numFaces, 0);
    const auto fit = [&points, &centre](const std::vector<int>& face, Vec3D& n) {
        n = Vec3D{0, 0, 0};
        for (size_t k = 0; k < face.size(); ++k)
        {
            const Vec3D a = Minus(points[size_t(face[k])], centre);
            const Vec3D b = Minus(points[size_t(face[(k + 1) % face.size()])], centre);
            Vec3AddTo(n, CrossOf(a, b));
        }
        return Vec3Normalize(n);
    };
    const auto planeOffset = [&points, &centre](const std::vector<int>& face, const Vec3D& n) {
        double d = 0.0;
        for (int p : face)
            d += Vec3Dot(n, Minus(points[size_t(p)], centre));
        return d / double(face.size());
    };
    // Which faces share a plane, sides made alike (offset >= 0).
    std::vector<int> planeOf(numFaces, -1);
    std::vector<std::vector<int>> planeFaces;
    CellChains cells;
    const double angleTol = 4.0 * tol / radius;
    const auto cell = [angleTol](double v) { return int64_t(std::floor(v / angleTol)); };
    bool anyToMove = false;
    for (size_t f = 0; f < numFaces; ++f)
    {
        const std::vector<int>& face = faces[f];
        if (face.size() < 3 || !fit(face, normal[f]))
            continue;
        offset[f] = planeOffset(face, normal[f]);
        double dev = 0.0;
        for (int p : face)
            dev = std::max(dev, std::fabs(Vec3Dot(normal[f], Minus(points[size_t(p)], centre)) - offset[f]));
        if (dev > 4.0 * tol)
            continue;
        flat[f] = 1;
        Vec3D n = normal[f];
        double d = offset[f];
        if (d < 0.0)
            Vec3Negate(n), d = -d;
        const int64_t cx = cell(n.x), cy = cell(n.y), cz = cell(n.z);
        int plane = -1;
        for (int64_t dx = -1; dx <= 1 && plane < 0; ++dx)
            for (int64_t dy = -1; dy <= 1 && plane < 0; ++dy)
                for (int64_t dz = -1; dz <= 1 && plane < 0; ++dz)
                    for (int other = cells.First(CellKey(cx + dx, cy + dy, cz + dz)); other >= 0; other = cells.Next(other))
                    {
                        const size_t g = size_t(planeFaces[size_t(other)].front());
                        Vec3D m = normal[g];
                        double e = offset[g];
                        if (e < 0.0)
                            Vec3Negate(m), e = -e;
                        if (Vec3Length(Minus(m, n)) <= angleTol && std::fabs(e - d) <= 4.0 * tol)
                        {
                            plane = other;
                            break;
                        }
                    }
        if (plane < 0)
        {
            plane = int(planeFaces.size());
            planeFaces.emplace_back();
            cells.Add(CellKey(cx, cy, cz), plane);
        }
        planeFaces[size_t(plane)].push_back(int(f));
        planeOf[f] = plane;
        anyToMove = anyToMove || dev > 0.0 || planeFaces[size_t(plane)].size() > 1;
    }
    if (!anyToMove)
        return true;
    // Only points on planes of more than three corners can be out of them.
    std::vector<char> planeMatters(planeFaces.size(), 0);
    for (size_t pl = 0; pl < planeFaces.size(); ++pl)
        planeMatters[pl] = planeFaces[pl].size() > 1 || faces[size_t(planeFaces[pl].front())].size() > 3;
    std::vector<std::vector<int>> planesAt(points.size());
    for (size_t f = 0; f < numFaces; ++f)
        if (planeOf[f] >= 0 && planeMatters[size_t(planeOf[f])])
            for (int p : faces[f])
                planesAt[size_t(p)].push_back(planeOf[f]);
    for (std::vector<int>& list : planesAt)
    {
        std::sort(list.begin(), list.end());
        list.erase(std::unique(list.begin(), list.end()), list.end());
    }
    std::vector<Vec3D> planeNormal(planeFaces.size());
    std::vector<double> planeOffsetOf(planeFaces.size(), 0.0);
    for (int round = 0; round < 200; ++round)
    {
        double worst = 0.0;
        for (size_t pl = 0; pl < planeFaces.size(); ++pl)
        {
            if (!planeMatters[pl])
                continue;
            Vec3D sum{0, 0, 0};
            const Vec3D& ref = normal[size_t(planeFaces[pl].front())];
            for (int f : planeFaces[pl])
            {
                Vec3D n;
                fit(faces[size_t(f)], n);
                Vec3AddScaledTo(sum, Vec3Dot(n, ref) < 0.0 ? -1.0 : 1.0, n);
            }
            Vec3Normalize(sum);
            double d = 0.0;
            size_t count = 0;
            for (int f : planeFaces[pl])
            {
                for (int p : faces[size_t(f)])
                    d += Vec3Dot(sum, Minus(points[size_t(p)], centre));
                count += faces[size_t(f)].size();
            }
            planeNormal[pl] = sum;
            planeOffsetOf[pl] = d / double(count);
            for (int f : planeFaces[pl])
                for (int p : faces[size_t(f)])
                    worst = std::max(worst, std::fabs(Vec3Dot(sum, Minus(points[size_t(p)], centre)) - planeOffsetOf[pl]));
        }
        if (worst <= 1e-14 * radius)
            break;
        // Each point to the nearest place on its planes, a little held to where it began where they
        // leave it free (nearly parallel planes would let it wander).
        for (size_t p = 0; p < points.size(); ++p)
        {
            if (planesAt[p].empty())
                continue;
            constexpr double kHold = 1e-6;
            double a[3][3] = {{kHold, 0, 0}, {0, kHold, 0}, {0, 0, kHold}};
            double rhs[3] = {0, 0, 0};
            const Vec3D x = Minus(points[p], centre);
            const Vec3D back = Minus(start[p], points[p]);
            rhs[0] += kHold * back.x, rhs[1] += kHold * back.y, rhs[2] += kHold * back.z;
            for (int pl : planesAt[p])
            {
                const Vec3D& n = planeNormal[size_t(pl)];
                const double nn[3] = {n.x, n.y, n.z};
                const double miss = planeOffsetOf[size_t(pl)] - Vec3Dot(n, x);
                for (int r = 0; r < 3; ++r)
                {
                    rhs[r] += nn[r] * miss;
                    for (int c = 0; c < 3; ++c)
                        a[r][c] += nn[r] * nn[c];
                }
            }
            const double det = a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
                               a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
                               a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
            if (det == 0.0)
                continue;
            double step[3];
            for (int k = 0; k < 3; ++k)
            {
                double m[3][3];
                for (int r = 0; r < 3; ++r)
                    for (int c = 0; c < 3; ++c)
                        m[r][c] = c == k ? rhs[r] : a[r][c];
                step[k] = (m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0])) /
                          det;
            }
            points[p].x += step[0];
            points[p].y += step[1];
            points[p].z += step[2];
        }
    }
    // Planes that do not meet where the points are would pull them apart: the model keeps its
    // faces as they were rather than move beyond the data's precision.
    for (size_t p = 0; p < points.size(); ++p)
        if (Vec3Length(Minus(points[p], start[p])) > 4.0 * tol)
        {
            points = start;
            return false;
        }
    return true;
}

