/*
 * Builds FacedSolid values from a convex hull, a text file or computed bars, and turns them into
 * SimplePoly models through MakeFacedPoly. Faces name their corners by index into the point list,
 * so point order must survive each step. Transformed keeps that order, so a face list still fits
 * the points it returns.
 */
#include "SolidModels.h"

#include "SolidPoints.h"
#include "model/ConvexHull.h"
#include "model/SimplePoly.h"

#include <cmath>
#include <fstream>
#include <numbers>
#include <random>
#include <utility>

FacedSolid ConvexSolid(const std::vector<Vec3D>& points)
{
    FacedSolid solid{points, {}};
    auto source = MakePointPoly(points);
    auto hull = CreateConvexHull(source.get(), 0);
    // Without a hull the points come back with an empty face list.
    if (!hull)
        return solid;
    for (int f = 0; f < hull->mNumFaces; ++f)
    {
        const SimpleFace& face = hull->mFaces[f];
        if (face.mFlags & SimpleElem::kTemp)
            continue;
        std::vector<int> corners;
        for (int k = 0; k < face.mNum; ++k)
            corners.push_back(face.GetVert(k)->GetIndex());
        // These indices are used against the points as given, which relies on the hull numbering
        // its vertices as the source does.
        solid.faces.push_back(corners);
    }
    return solid;
}

std::unique_ptr<SimplePoly> MakeModel(const FacedSolid& solid)
{
    return MakeFacedPoly(solid.verts, solid.faces);
}

bool ReadOff(const std::string& path, FacedSolid& out)
{
    std::ifstream in(path);
    std::string magic;
    int numVerts = 0, numFaces = 0, numEdges = 0;
    if (!(in >> magic >> numVerts >> numFaces >> numEdges) || magic != "OFF" || numVerts <= 0 || numFaces <= 0)
        return false;
    // From here on a failure leaves the output partly filled, so its contents count only when the
    // result is true.
    out.verts.assign(size_t(numVerts), Vec3D());
    for (Vec3D& p : out.verts)
    {
        if (!(in >> p.x >> p.y >> p.z))
            return false;
    }
    out.faces.assign(size_t(numFaces), {});
    for (std::vector<int>& face : out.faces)
    {
        int n = 0;
        if (!(in >> n) || n < 3)
            return false;
        face.resize(size_t(n));
        for (int& i : face)
        {
            if (!(in >> i) || i < 0 || i >= numVerts)
                return false;
        }
    }
    return true;
}

std::string PolyhedraDir()
{
    return ORVANE_POLYHEDRA_DIR;
}

Mat3 RandomRotation(unsigned seed)
{
    std::mt19937 rng(seed);
    std::normal_distribution<double> normal;
    double q[4], len = 0.0;
    // Four normal draws scaled to length 1 give a uniformly distributed unit quaternion, and so a
    // uniform rotation.
    for (double& c : q)
    {
        c = normal(rng);
        len += c * c;
    }
    len = std::sqrt(len);
    const double w = q[0] / len, x = q[1] / len, y = q[2] / len, z = q[3] / len;
    Mat3 m;
    m.SetRows({1 - 2 * (y * y + z * z), 2 * (x * y - w * z), 2 * (x * z + w * y)},
              {2 * (x * y + w * z), 1 - 2 * (x * x + z * z), 2 * (y * z - w * x)},
              {2 * (x * z - w * y), 2 * (y * z + w * x), 1 - 2 * (x * x + y * y)});
    return m;
}

std::vector<Vec3D> Transformed(const std::vector<Vec3D>& points, const Mat3& m, double scale, const Vec3D& offset)
{
    std::vector<Vec3D> out;
    out.reserve(points.size());
    for (const Vec3D& p : points)
    {
        Vec3D q;
        m.Transform(q, p);
        // Scaling comes before the offset, so the offset itself is not scaled.
        Vec3Scale(q, q, scale);
        Vec3AddTo(q, offset);
        out.push_back(q);
    }
    return out;
}

FacedSolid BarStar(int n)
{
    FacedSolid s;
    // Corners 0 to 3 are the bottom ring and 4 to 7 the top; each row runs counterclockwise seen
    // from outside.
    const int box[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
    for (int b = 0; b < n; ++b)
    {
        // Half a turn is enough, as a bar turned by 180 degrees covers itself: n = 3 gives 0, 60
        // and 120 degrees.
        const double a = std::numbers::pi * b / n;
        const double c = std::cos(a), sn = std::sin(a);
        const int first = int(s.verts.size());
        for (int z = 0; z < 2; ++z)
            for (const auto& [x, y] : {std::pair{1.0, 0.05}, {-1.0, 0.05}, {-1.0, -0.05}, {1.0, -0.05}})
                s.verts.push_back(Vec3D{c * x - sn * y, sn * x + c * y, z ? 0.05 : -0.05});
        for (const auto& f : box)
            s.faces.push_back({first + f[0], first + f[1], first + f[2], first + f[3]});
    }
    return s;
}
