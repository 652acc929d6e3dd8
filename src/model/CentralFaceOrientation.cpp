#include "model/CentralFaceOrientation.h"

#include "model/EqualDistances.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace
{
// Above this many faces in an orbit the patterns are not all weighed: each face then takes the way
// of its first image of the orbit's first face.
constexpr size_t kMostFacesWeighed = 13;

// The normal the first corners that make a turn turn about, as the analysis sets a face's normal;
// zero when they make none.
Vec3D TurnNormal(const std::vector<Vec3D>& points, const std::vector<int>& corners)
{
    const size_t n = corners.size();
    if (n < 3)
        return Vec3D{0, 0, 0};
    const Vec3D& p0 = points[size_t(corners[0])];
    double scale = 0.0;
    for (int c : corners)
        scale = std::max(scale, Vec3Length(Vec3Difference(points[size_t(c)], p0)));
    const double least = 1e-9 * scale * scale;
    for (size_t j = 1; j + 1 < n; ++j)
    {
        const Vec3D a = Vec3Difference(points[size_t(corners[j])], p0);
        const Vec3D b = Vec3Difference(points[size_t(corners[j + 1])], points[size_t(corners[j])]);
        Vec3D normal;
        Vec3Cross(normal, a, b);
        if (Vec3Length(normal) > least)
        {
            Vec3Normalize(normal);
            return normal;
        }
    }
    return Vec3D{0, 0, 0};
}

Vec3D MatrixTimes(const std::array<double, 9>& m, const Vec3D& v)
{
    return Vec3D{m[0] * v.x + m[1] * v.y + m[2] * v.z, m[3] * v.x + m[4] * v.y + m[5] * v.z,
                 m[6] * v.x + m[7] * v.y + m[8] * v.z};
}

// The ways of one orbit (its first face keeping its own), from where each operation takes each
// face (image), whether it takes the face's normal onto its image's or the opposite (turn), and
// the faces' normals.
std::vector<signed char> BestWays(size_t faces, size_t order, const std::vector<int>& image,
                                  const std::vector<signed char>& turn, const std::vector<Vec3D>& normals)
{
    std::vector<signed char> best(faces, 0);
    best[0] = 1;
    if (faces > kMostFacesWeighed)
    {
        for (size_t g = 0; g < order; ++g)
        {
            const int j = image[g * faces];
            if (best[size_t(j)] == 0)
                best[size_t(j)] = turn[g * faces];
        }
        for (signed char& way : best)
            way = way != 0 ? way : 1;
        return best;
    }
    // Each pattern is weighed by the operations that keep it (reversing all of them keeps the
    // same); of patterns kept alike, the one whose faces face most evenly all ways (normals summing
    // nearest zero) is taken, as the library's own models face: that does not depend on the file.
    std::vector<signed char> ways(faces, 1);
    size_t bestKept = 0;
    double bestSum = 0.0;
    for (uint32_t mask = 0; mask < (1u << (faces - 1)); ++mask)
    {
        for (size_t k = 1; k < faces; ++k)
            ways[k] = (mask >> (k - 1)) & 1u ? -1 : 1;
        size_t kept = 0;
        for (size_t g = 0; g < order; ++g)
        {
            bool keeps = true;
            for (size_t k = 0; k < faces && keeps; ++k)
                keeps = ways[size_t(image[g * faces + k])] * turn[g * faces + k] == ways[k];
            kept += keeps ? 1 : 0;
        }
        if (kept < bestKept)
            continue;
        Vec3D sum{0, 0, 0};
        for (size_t k = 0; k < faces; ++k)
            Vec3AddScaledTo(sum, double(ways[k]), normals[k]);
        const double length = Vec3Length(sum);
        if (kept > bestKept || length < bestSum - 1e-9)
            bestKept = kept, bestSum = length, best = ways;
    }
    return best;
}
}  // namespace

std::vector<int> ReversedCorners(const std::vector<Vec3D>& points, const std::vector<int>& corners)
{
    // From the same first corner.
    std::vector<int> reversed(corners.rbegin(), corners.rend());
    if (!reversed.empty())
        std::rotate(reversed.begin(), reversed.end() - 1, reversed.end());
    const Vec3D before = TurnNormal(points, corners);
    // A face that is not convex may turn the other way at its first corners: start where it turns
    // the reverse of what it did.
    for (size_t start = 0; start < reversed.size(); ++start)
    {
        if (Vec3Dot(TurnNormal(points, reversed), before) < 0.0)
            return reversed;
        std::rotate(reversed.begin(), reversed.begin() + 1, reversed.end());
    }
    return std::vector<int>(corners.rbegin(), corners.rend());
}

std::vector<signed char> OrientFacesThroughCentre(const std::vector<Vec3D>& points,
                                                  const std::vector<std::vector<int>>& faces,
                                                  const std::vector<PointSymmetry>& group, const Vec3D& centre,
                                                  double tol)
{
    std::vector<signed char> result(faces.size(), 0);
    std::vector<int> central;
    std::vector<Vec3D> normals;
    for (size_t f = 0; f < faces.size(); ++f)
    {
        const Vec3D normal = TurnNormal(points, faces[f]);
        if (Vec3Length(normal) == 0.0)
            continue;
        bool through = true;
        for (int c : faces[f])
            through = through && std::fabs(Vec3Dot(normal, Vec3Difference(points[size_t(c)], centre))) <= tol;
        if (!through)
            continue;
        central.push_back(int(f));
        normals.push_back(normal);
        result[f] = 1;
    }
    if (central.empty() || group.size() < 2)
        return result;
    // Where each operation takes each such face, and whether it keeps the way the face faces.
    std::map<std::vector<int>, int> byPoints;
    for (size_t i = 0; i < central.size(); ++i)
    {
        std::vector<int> key = faces[size_t(central[i])];
        std::sort(key.begin(), key.end());
        byPoints.emplace(std::move(key), int(i));
    }
    const size_t count = central.size(), order = group.size();
    std::vector<int> imageOf(order * count, -1);
    std::vector<signed char> turnOf(order * count, 1);
    for (size_t g = 0; g < order; ++g)
        for (size_t i = 0; i < count; ++i)
        {
            std::vector<int> key;
            for (int c : faces[size_t(central[i])])
                key.push_back(group[g].image[size_t(c)]);
            std::sort(key.begin(), key.end());
            const auto at = byPoints.find(key);
            if (at == byPoints.end())
                return result;  // no symmetry of these faces: they keep their file's ways
            imageOf[g * count + i] = at->second;
            const Vec3D moved = MatrixTimes(group[g].matrix, normals[i]);
            turnOf[g * count + i] = Vec3Dot(moved, normals[size_t(at->second)]) < 0.0 ? -1 : 1;
        }
    std::vector<char> done(count, 0);
    for (size_t i = 0; i < count; ++i)
    {
        if (done[i])
            continue;
        // The orbit of face i, in the faces' order, with its operations renumbered onto it.
        std::vector<int> orbit;
        std::vector<int> place(count, -1);
        for (size_t g = 0; g < order; ++g)
        {
            const int j = imageOf[g * count + i];
            if (place[size_t(j)] < 0)
                place[size_t(j)] = 0, orbit.push_back(j);
        }
        std::sort(orbit.begin(), orbit.end());
        for (size_t k = 0; k < orbit.size(); ++k)
            place[size_t(orbit[k])] = int(k), done[size_t(orbit[k])] = 1;
        std::vector<int> image(order * orbit.size());
        std::vector<signed char> turn(order * orbit.size());
        for (size_t g = 0; g < order; ++g)
            for (size_t k = 0; k < orbit.size(); ++k)
            {
                image[g * orbit.size() + k] = place[size_t(imageOf[g * count + size_t(orbit[k])])];
                turn[g * orbit.size() + k] = turnOf[g * count + size_t(orbit[k])];
            }
        std::vector<Vec3D> orbitNormals;
        for (int j : orbit)
            orbitNormals.push_back(normals[size_t(j)]);
        const std::vector<signed char> ways = BestWays(orbit.size(), order, image, turn, orbitNormals);
        for (size_t k = 0; k < orbit.size(); ++k)
            result[size_t(central[size_t(orbit[k])])] = ways[k];
    }
    return result;
}
