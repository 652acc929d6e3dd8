// Points written to a few significant digits, or shaken by noise of that size, evened out to the
// symmetry of the solid they describe: the group found has the solid's order, and the points come
// out exactly symmetric and within the data's precision of where they were; a solid truly less
// symmetric keeps its lower group.

#include "LatitudeSphere.h"
#include "SolidModels.h"
#include "SolidPoints.h"

#include "kernel/Progress.h"
#include "kernel/ScriptedServices.h"
#include "model/AxisTurn.h"
#include "model/CentralFaceOrientation.h"
#include "model/CoordinatePlaneTurn.h"
#include "model/FaceFlattening.h"
#include "model/PrecisionSymmetry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace precision_symmetry_test
{
namespace
{
// The value as text of that many significant digits would read back.
double Rounded(double v, int digits)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*g", digits, v);
    return std::strtod(text, nullptr);
}

std::vector<Vec3D> Written(const std::vector<Vec3D>& points, int digits)
{
    std::vector<Vec3D> out;
    for (const Vec3D& p : points)
        out.push_back({Rounded(p.x, digits), Rounded(p.y, digits), Rounded(p.z, digits)});
    return out;
}

std::vector<Vec3D> Shaken(const std::vector<Vec3D>& points, double amount, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> step(-amount, amount);
    std::vector<Vec3D> out;
    for (const Vec3D& p : points)
        out.push_back({p.x + step(random), p.y + step(random), p.z + step(random)});
    return out;
}

// Half a unit of the last digit kept of the largest coordinate, as a reader would tell it.
double UnitOfLastDigit(const std::vector<Vec3D>& points, int digits)
{
    double largest = 0.0;
    for (const Vec3D& p : points)
        largest = std::max({largest, std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)});
    return 0.5 * std::pow(10.0, std::floor(std::log10(largest)) + 1.0 - digits);
}

double Radius(const std::vector<Vec3D>& points)
{
    double r = 0.0;
    for (const Vec3D& p : points)
        r = std::max(r, Vec3Length(p));
    return r;
}

// How far the vertices' distances from their centroid spread, relative to the largest: 0 for a
// vertex-transitive solid made exactly symmetric.
double RadiusSpread(const std::vector<Vec3D>& points)
{
    Vec3D c{0, 0, 0};
    for (const Vec3D& p : points)
        Vec3AddTo(c, p);
    Vec3Div(c, c, double(points.size()));
    double lo = 1e300, hi = 0.0;
    for (const Vec3D& p : points)
    {
        Vec3D d;
        Vec3Sub(d, p, c);
        lo = std::min(lo, Vec3Length(d));
        hi = std::max(hi, Vec3Length(d));
    }
    return (hi - lo) / hi;
}

struct Order
{
    const char* name;
    int order;
};
const Order kOrders[] = {
    {"tetrahedron", 24},           {"cube", 48},
    {"octahedron", 48},            {"dodecahedron", 120},
    {"icosahedron", 120},          {"truncated tetrahedron", 24},
    {"cuboctahedron", 48},         {"truncated cube", 48},
    {"truncated octahedron", 48},  {"rhombicuboctahedron", 48},
    {"truncated cuboctahedron", 48}, {"snub cube", 24},
    {"icosidodecahedron", 120},    {"truncated dodecahedron", 120},
    {"truncated icosahedron", 120}, {"rhombicosidodecahedron", 120},
    {"truncated icosidodecahedron", 120}, {"snub dodecahedron", 60},
};
}  // namespace

TEST(PrecisionSymmetryTest, WrittenOrShakenSolidsComeBackExactlySymmetric)
{
    const std::vector<KnownSolid> solids = PlatonicAndArchimedeanSolids();
    for (const Order& o : kOrders)
    {
        const KnownSolid& solid = FindSolid(solids, o.name);
        const FacedSolid faced = ConvexSolid(solid.points);
        ASSERT_EQ(int(faced.faces.size()), solid.f) << o.name;
        const double radius = Radius(solid.points);
        // Turned and moved off the origin, so that no coordinate is exact by luck.
        const std::vector<Vec3D> placed = Transformed(solid.points, RandomRotation(7), 1.7, {0.3, -0.2, 0.45});
        struct Variant
        {
            std::string name;
            std::vector<Vec3D> points;
            double dataUnit;
        };
        std::vector<Variant> variants = {
            {"7 digits", Written(placed, 7), 0.0},
            {"6 digits", Written(placed, 6), 0.0},
            {"5 digits, precision known", Written(placed, 5), UnitOfLastDigit(placed, 5)},
            {"noise 1e-6 of radius", Shaken(placed, 1e-6 * 1.7 * radius, 3), 0.0},
            {"noise 1e-6 of radius, other seed", Shaken(placed, 1e-6 * 1.7 * radius, 11), 0.0},
        };
        for (Variant& v : variants)
        {
            SCOPED_TRACE(std::string(o.name) + ", " + v.name);
            std::vector<Vec3D> points = v.points;
            const EvenedOut even = EvenOutPoints(points, faced.faces, v.dataUnit);
            EXPECT_EQ(even.groupOrder, o.order);
            EXPECT_LT(RadiusSpread(points), 1e-13);
            // The edge-transitive ones have one kind of edge: all come out of one length. (The
            // others' edge kinds may differ, as their points say.)
            double shortest = 1e300, longest = 0.0;
            for (const std::vector<int>& face : faced.faces)
                for (size_t k = 0; k < face.size(); ++k)
                {
                    const double length = Vec3Distance(points[size_t(face[k])], points[size_t(face[(k + 1) % face.size()])]);
                    shortest = std::min(shortest, length), longest = std::max(longest, length);
                }
            const std::string name = o.name;
            if (name.find("truncated") == std::string::npos && name.find("rhomb") == std::string::npos &&
                name.find("snub") == std::string::npos)
            {
                EXPECT_LT((longest - shortest) / longest, 1e-13);
            }
            EXPECT_GT(even.largestMove, 0.0);
            EXPECT_LT(even.largestMove, v.dataUnit > 0.0 ? 2e-4 : 2e-5);
        }
    }
}

TEST(PrecisionSymmetryTest, PrismsAndAntiprismsFindTheirDihedralGroups)
{
    for (int n : {3, 5, 8, 17})
    {
        SCOPED_TRACE(n);
        for (const KnownSolid& solid : {Prism(n), Antiprism(n)})
        {
            const FacedSolid faced = ConvexSolid(solid.points);
            std::vector<Vec3D> points = Written(solid.points, 6);
            const EvenedOut even = EvenOutPoints(points, faced.faces, 0.0);
            // The cube and the octahedron are a prism and an antiprism of their own.
            const int order = (n == 4 && solid.name.find("anti") == std::string::npos) ||
                                      (n == 3 && solid.name.find("anti") != std::string::npos)
                                  ? 48
                                  : 4 * n;
            EXPECT_EQ(even.groupOrder, order) << solid.name;
        }
    }
}

TEST(PrecisionSymmetryTest, SolidsTrulyLessSymmetricKeepTheirLowerGroup)
{
    const std::vector<KnownSolid> solids = PlatonicAndArchimedeanSolids();
    // A cube's corner moved along its diagonal by 1% of an edge: C3v, order 6.
    std::vector<Vec3D> cube = FindSolid(solids, "cube").points;
    const FacedSolid cubeFaces = ConvexSolid(cube);
    const double edge = 2.0 * Radius(cube) / std::sqrt(3.0);
    Vec3D& corner = cube[0];
    Vec3D dir = corner;
    Vec3Normalize(dir);
    Vec3AddScaledTo(corner, 0.01 * edge, dir);
    std::vector<Vec3D> points = Written(cube, 6);
    EXPECT_EQ(EvenOutPoints(points, cubeFaces.faces, 0.0).groupOrder, 6);
    EXPECT_NEAR(points[0].x, cube[0].x, 1e-5);

    // A corner moved sideways as well: only the mirror through it and the cube's centre line, or
    // nothing, may be left; never the cube's group.
    std::vector<Vec3D> skew = FindSolid(solids, "cube").points;
    skew[0].x += 0.01 * edge;
    points = Written(skew, 6);
    EXPECT_LE(EvenOutPoints(points, cubeFaces.faces, 0.0).groupOrder, 2);

    // A tetrahedron with a corner moved by 1e-3 of its radius, toward the centre: C3v again.
    std::vector<Vec3D> tetra = FindSolid(solids, "tetrahedron").points;
    const FacedSolid tetraFaces = ConvexSolid(tetra);
    Vec3Scale(tetra[0], tetra[0], 1.0 - 1e-3);
    points = Written(tetra, 8);
    EXPECT_EQ(EvenOutPoints(points, tetraFaces.faces, 0.0).groupOrder, 6);
}

TEST(PrecisionSymmetryTest, CoincidentCornersBecomeOnePointAndFacesFlat)
{
    // A cube written as other programs do for coloured faces: each face its own four corners.
    const std::vector<KnownSolid> solids = PlatonicAndArchimedeanSolids();
    const std::vector<Vec3D> exact = Transformed(FindSolid(solids, "cube").points, RandomRotation(3), 1.0, {});
    const FacedSolid cube = ConvexSolid(exact);
    const std::vector<Vec3D> corners = Written(exact, 6);
    std::vector<Vec3D> points;
    std::vector<std::vector<int>> faces;
    for (const std::vector<int>& face : cube.faces)
    {
        faces.emplace_back();
        for (int v : face)
        {
            faces.back().push_back(int(points.size()));
            points.push_back(corners[size_t(v)]);
        }
    }
    const EvenedOut even = EvenOutPoints(points, faces, 0.0);
    EXPECT_EQ(even.groupOrder, 48);
    for (const std::vector<int>& face : faces)
    {
        Vec3D normal;
        Vec3Normal3(normal, points[size_t(face[0])], points[size_t(face[1])], points[size_t(face[2])]);
        EXPECT_NEAR(Vec3Dot(normal, points[size_t(face[3])]), Vec3Dot(normal, points[size_t(face[0])]), 1e-14);
    }
    // The three copies of each corner stand in one place.
    int places = 0;
    for (size_t i = 0; i < points.size(); ++i)
    {
        bool seen = false;
        for (size_t j = 0; j < i && !seen; ++j)
            seen = points[j].x == points[i].x && points[j].y == points[i].y && points[j].z == points[i].z;
        places += seen ? 0 : 1;
    }
    EXPECT_EQ(places, 8);
}
}  // namespace precision_symmetry_test

namespace precision_symmetry_test
{
TEST(PrecisionSymmetryTest, FacesMeetingAtAShallowAngleAreFlattenedByTheLeastMove)
{
    // Four kites round a spike ten times as long as they are wide: their planes meet at the tip at
    // a shallow angle, so moving the tip alone onto them would carry it far from where the file put
    // it, where turning the planes a little does not. Each kite T, A_k, B_k, A_k+1 lies in the plane
    // x + y + z / 10 = 1 turned by k quarter turns.
    const double s = 1.1 / std::sqrt(2.0) / std::sqrt(2.0);
    std::vector<Vec3D> exact = {{0, 0, 10}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}};
    for (int k = 0; k < 4; ++k)
    {
        const double angle = std::acos(-1.0) * (0.25 + 0.5 * k);
        exact.push_back({s * std::sqrt(2.0) * std::cos(angle), s * std::sqrt(2.0) * std::sin(angle), -1.0});
    }
    std::vector<std::vector<int>> faces;
    for (int k = 0; k < 4; ++k)
        faces.push_back({0, 1 + k, 5 + k, 1 + (k + 1) % 4});
    for (const std::vector<int>& face : faces)
    {
        Vec3D normal;
        Vec3Normal3(normal, exact[size_t(face[0])], exact[size_t(face[1])], exact[size_t(face[3])]);
        ASSERT_NEAR(Vec3Dot(normal, exact[size_t(face[2])]), Vec3Dot(normal, exact[size_t(face[0])]), 1e-12) << "kites not flat";
    }
    const double radius = 10.0;
    for (unsigned seed : {1u, 2u, 3u})
    {
        SCOPED_TRACE(seed);
        const std::vector<Vec3D> start = Shaken(exact, 1e-6 * radius, seed);
        std::vector<Vec3D> points = start;
        ASSERT_TRUE(FlattenFaces(points, faces, Vec3D{0, 0, 0}, radius, 1e-5 * radius));
        for (const std::vector<int>& face : faces)
        {
            Vec3D normal;
            Vec3Normal3(normal, points[size_t(face[0])], points[size_t(face[1])], points[size_t(face[3])]);
            EXPECT_NEAR(Vec3Dot(normal, points[size_t(face[2])]), Vec3Dot(normal, points[size_t(face[0])]), 1e-11 * radius);
        }
        // No point moves more than the noise that took the kites off flat.
        for (size_t p = 0; p < points.size(); ++p)
            EXPECT_LT(Vec3Length(Vec3D{points[p].x - start[p].x, points[p].y - start[p].y, points[p].z - start[p].z}),
                      2e-6 * radius)
                << "point " << p;
    }
}
}  // namespace precision_symmetry_test

namespace precision_symmetry_test
{
TEST(PrecisionSymmetryTest, FacesInOnePlaneThroughTheCentreBecomeCoplanarWhicheverWayTheyFace)
{
    // Two squares of a tunnel's wall in the plane z = 0 through the centre, one facing up and one
    // down, as the faces across a toroid's tunnel do; shaken off the plane by 1e-6.
    const std::vector<Vec3D> exact = {{0.2, -0.2, 0}, {0.6, -0.2, 0}, {0.6, 0.2, 0},  {0.2, 0.2, 0},
                                      {-0.2, -0.2, 0}, {-0.2, 0.2, 0}, {-0.6, 0.2, 0}, {-0.6, -0.2, 0}};
    const std::vector<std::vector<int>> faces = {{0, 1, 2, 3}, {4, 5, 6, 7}};
    for (unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u})
    {
        SCOPED_TRACE(seed);
        std::vector<Vec3D> points = Shaken(exact, 1e-6, seed);
        ASSERT_TRUE(FlattenFaces(points, faces, Vec3D{0, 0, 0}, 1.0, 1e-5));
        // One plane holds all eight corners.
        Vec3D normal;
        Vec3Normal3(normal, points[0], points[2], points[6]);
        for (const Vec3D& p : points)
            EXPECT_NEAR(Vec3Dot(normal, p), Vec3Dot(normal, points[0]), 1e-13);
    }
}
}  // namespace precision_symmetry_test

namespace precision_symmetry_test
{
namespace
{
// The longest over the shortest, less one, of the values.
double Spread(const std::vector<double>& values)
{
    const auto [lo, hi] = std::minmax_element(values.begin(), values.end());
    return (*hi - *lo) / std::max(std::fabs(*hi), 1e-300);
}

Vec3D FaceNormal(const std::vector<Vec3D>& points, const std::vector<int>& face)
{
    Vec3D n{0, 0, 0};
    for (size_t k = 0; k < face.size(); ++k)
    {
        Vec3D c;
        Vec3Cross(c, points[size_t(face[k])], points[size_t(face[(k + 1) % face.size()])]);
        Vec3AddTo(n, c);
    }
    Vec3Normalize(n);
    return n;
}

// The cosines of the angles between the normals of the two faces at each edge.
std::vector<double> HingeCosines(const std::vector<Vec3D>& points, const std::vector<std::vector<int>>& faces)
{
    std::vector<double> out;
    for (size_t f = 0; f < faces.size(); ++f)
        for (size_t g = f + 1; g < faces.size(); ++g)
        {
            int shared = 0;
            for (int p : faces[f])
                shared += int(std::count(faces[g].begin(), faces[g].end(), p));
            if (shared == 2)
                out.push_back(Vec3Dot(FaceNormal(points, faces[f]), FaceNormal(points, faces[g])));
        }
    return out;
}

// The polar of a convex solid about its centre: a point for each face plane.
std::vector<Vec3D> Polar(const std::vector<Vec3D>& points)
{
    const FacedSolid faced = ConvexSolid(points);
    std::vector<Vec3D> out;
    for (const std::vector<int>& face : faced.faces)
    {
        const Vec3D n = FaceNormal(points, face);
        Vec3D p;
        Vec3Div(p, n, Vec3Dot(n, points[size_t(face[0])]));
        out.push_back(p);
    }
    return out;
}
}  // namespace

// Rounding leaves each kind of edge of a solid with equal edges its own length to within the
// data's precision, and symmetry alone does not make them one: the stellation diagram's lines
// then miss each other where the exact solid has them meet. The lengths, face diagonals and angles
// between faces that agree within the precision come out exactly equal.
TEST(PrecisionSymmetryTest, LengthsAndAnglesEqualWithinTheDataComeOutExactlyEqual)
{
    const std::vector<KnownSolid> solids = PlatonicAndArchimedeanSolids();
    for (const char* name : {"truncated octahedron", "truncated cuboctahedron", "snub cube", "rhombicosidodecahedron",
                             "truncated icosidodecahedron", "snub dodecahedron"})
    {
        const KnownSolid& solid = FindSolid(solids, name);
        const std::vector<Vec3D> placed = Transformed(solid.points, RandomRotation(5), 2.3, {0.1, 0.25, -0.4});
        const FacedSolid faced = ConvexSolid(placed);
        for (int variant = 0; variant < 2; ++variant)
        {
            SCOPED_TRACE(std::string(name) + (variant ? ", noise 1e-6" : ", 6 digits"));
            std::vector<Vec3D> points = variant ? Shaken(placed, 1e-6 * Radius(placed), 9) : Written(placed, 6);
            EvenOutPoints(points, faced.faces, 0.0);
            // Every edge of one length, and every face regular: its corners equally far from its
            // middle.
            std::vector<double> edges;
            for (const std::vector<int>& face : faced.faces)
            {
                Vec3D middle{0, 0, 0};
                for (int p : face)
                    Vec3AddTo(middle, points[size_t(p)]);
                Vec3Div(middle, middle, double(face.size()));
                std::vector<double> reach;
                for (size_t k = 0; k < face.size(); ++k)
                {
                    edges.push_back(Vec3Distance(points[size_t(face[k])], points[size_t(face[(k + 1) % face.size()])]));
                    reach.push_back(Vec3Distance(points[size_t(face[k])], middle));
                }
                EXPECT_LT(Spread(reach), 1e-12);
            }
            EXPECT_LT(Spread(edges), 1e-12);
        }
    }
    // Their duals have faces of one kind meeting at one angle at every edge.
    for (const char* name : {"truncated icosahedron", "snub cube", "truncated cuboctahedron"})
    {
        SCOPED_TRACE(std::string("dual of the ") + name);
        const std::vector<Vec3D> dual = Polar(FindSolid(solids, name).points);
        const FacedSolid faced = ConvexSolid(dual);
        std::vector<Vec3D> points = Written(dual, 6);
        EvenOutPoints(points, faced.faces, 0.0);
        EXPECT_LT(Spread(HingeCosines(points, faced.faces)), 1e-12);
    }
}

// Lengths farther apart than the data's precision are the solid's own and stay apart.
TEST(PrecisionSymmetryTest, LengthsApartBeyondTheDataStayApart)
{
    // A square prism 1e-4 taller than wide, written to 7 digits.
    std::vector<Vec3D> box;
    for (int k = 0; k < 8; ++k)
        box.push_back({k & 1 ? 0.5 : -0.5, k & 2 ? 0.5 : -0.5, k & 4 ? 0.50005 : -0.50005});
    const FacedSolid faced = ConvexSolid(box);
    std::vector<Vec3D> points = Written(box, 7);
    EXPECT_EQ(EvenOutPoints(points, faced.faces, 0.0).groupOrder, 16);
    EXPECT_NEAR(Vec3Distance(points[0], points[4]), 1.0001, 1e-7);
    EXPECT_NEAR(Vec3Distance(points[0], points[1]), 1.0, 1e-7);
}
}  // namespace precision_symmetry_test

namespace precision_symmetry_test
{
namespace
{
// A solid whose only symmetry is the mirror y = 0: the group fixes the mirror's normal and leaves
// the solid free to turn about it. A and its image lie in the plane x = 0, B and E in the mirror.
std::vector<Vec3D> MirrorOnlySolid()
{
    return {{0, 0.3, 0.9},      {0, -0.3, 0.9},   {0.7, 0, -0.5},    {0.6, 0.5, 0.2},  {0.6, -0.5, 0.2},
            {-0.8, 0.4, -0.1}, {-0.8, -0.4, -0.1}, {-0.2, 0, -0.9}, {-0.5, 0.6, 0.5}, {-0.5, -0.6, 0.5}};
}
}  // namespace

TEST(PrecisionSymmetryTest, SolidsComeBackOntoTheCoordinatePlanesTheirFilePutThemNear)
{
    const std::vector<Vec3D> exact = MirrorOnlySolid();
    const FacedSolid solid = ConvexSolid(exact);
    ASSERT_EQ(solid.verts.size(), exact.size());
    // Turned about the mirror's normal by less than the data's precision, as a file's rounding
    // leaves a model: the turn the group leaves free comes back from the points that lay in the
    // plane x = 0. The analysis takes a coordinate of a few 1e-7 for a real one.
    Mat3 turn;
    SetAxisTurn(turn, Vec3D{0, 1, 0}, 3e-7);
    std::vector<Vec3D> points = Written(Transformed(exact, turn, 1.0, {}), 6);
    ASSERT_GT(std::fabs(points[0].x), 1e-7);
    EXPECT_EQ(EvenOutPoints(points, solid.faces, 0.0).groupOrder, 2);
    for (int v : {0, 1})
        EXPECT_LT(std::fabs(points[size_t(v)].x), 1e-14) << "vertex " << v;
    for (int v : {2, 7})
        EXPECT_LT(std::fabs(points[size_t(v)].y), 1e-14) << "vertex " << v;

    // Placed off the origin along the mirror, and 2e-7 across it: the mirror comes back through
    // the origin, where the analysis looks for it; the solid stays where the file put it.
    const Vec3D offset{0.3, 2e-7, 0.2};
    points = Written(Transformed(exact, Mat3(), 1.0, offset), 6);
    EXPECT_EQ(EvenOutPoints(points, solid.faces, 0.0).groupOrder, 2);
    for (int v : {2, 7})
        EXPECT_LT(std::fabs(points[size_t(v)].y), 1e-14) << "vertex " << v;
    EXPECT_NEAR(points[0].y, -points[1].y, 1e-14);
    EXPECT_NEAR(points[2].x, exact[2].x + offset.x, 1e-5);
    EXPECT_NEAR(points[2].z, exact[2].z + offset.z, 1e-5);
}

TEST(PrecisionSymmetryTest, TurnOntoCoordinatePlanesOnlyWherePointsAgree)
{
    const double tol = 1e-6;
    struct Case
    {
        const char* name;
        std::vector<Vec3D> points;
        double angle;
    };
    const Case cases[] = {
        // 3e-7 past the plane y = 0 at length 1, and past x = 0 at length 2.
        {"two points turned alike", {{1, 3e-7, 0}, {-6e-7, 2, 0.5}, {0.6, 0.7, 0}}, -3e-7},
        {"points near the axis say nothing", {{1e-7, 3e-7, 1}, {0, 0, -1}}, 0.0},
        // Each within the tolerance of a plane, but not by one turn.
        {"points that disagree", {{1, 0.9e-6, 0}, {0, 1, 0}, {-1, 0.9e-6, 0}, {0.9e-6, -1, 0}, {-0.9e-6, 1, 0}}, 0.0},
        {"no point near a plane", {{1, 1, 0}, {-1, 0.5, 0}}, 0.0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(TurnOntoCoordinatePlanes(c.points, 2, tol), c.angle, 1e-13) << c.name;
}
}  // namespace precision_symmetry_test

namespace precision_symmetry_test
{
// The octahemioctahedron's four hexagons pass through the centre, so the file's corner order is
// all that says which way each faces; of the ways, only the tetrahedral ones (each pair of normals
// at -1/3) are kept by half the group, the others by a quarter or less. Whichever corner each
// hexagon is listed from and whichever way round, the hexagons come out facing a tetrahedral way.
TEST(PrecisionSymmetryTest, FacesThroughTheCentreFaceTheWaysTheGroupKeepsBestWhateverTheFileLists)
{
    std::vector<Vec3D> exact;
    for (int axis = 0; axis < 3; ++axis)
        for (double a : {-1.0, 1.0})
            for (double b : {-1.0, 1.0})
            {
                double c[3] = {0, 0, 0};
                c[(axis + 1) % 3] = a, c[(axis + 2) % 3] = b;
                exact.push_back({c[0], c[1], c[2]});
            }
    const auto at = [&](const Vec3D& p) {
        for (size_t v = 0; v < exact.size(); ++v)
            if (Vec3Length(Vec3Difference(exact[v], p)) < 1e-9)
                return int(v);
        return -1;
    };
    std::vector<std::vector<int>> triangles;
    for (double x : {-1.0, 1.0})
        for (double y : {-1.0, 1.0})
            for (double z : {-1.0, 1.0})
                triangles.push_back({at({x, y, 0}), at({x, 0, z}), at({0, y, z})});
    // Each hexagon in the plane across (1, a, b), corners in turn about that normal.
    std::vector<std::vector<int>> hexagons;
    for (double a : {-1.0, 1.0})
        for (double b : {-1.0, 1.0})
            hexagons.push_back({at({1, -a, 0}), at({1, 0, -b}), at({0, a, -b}), at({-1, a, 0}), at({-1, 0, b}),
                                at({0, -a, b})});
    for (unsigned listing = 0; listing < 16; ++listing)
    {
        SCOPED_TRACE(listing);
        std::vector<std::vector<int>> faces = triangles;
        for (size_t h = 0; h < hexagons.size(); ++h)
        {
            std::vector<int> hexagon = hexagons[h];
            std::rotate(hexagon.begin(), hexagon.begin() + long((listing + h) % 6), hexagon.end());
            if (listing & (1u << h))
                std::reverse(hexagon.begin(), hexagon.end());
            faces.push_back(hexagon);
        }
        std::vector<Vec3D> points = Written(exact, 6);
        const EvenedOut even = EvenOutPoints(points, faces, UnitOfLastDigit(exact, 6));
        ASSERT_EQ(even.groupOrder, 48);
        ASSERT_EQ(even.centralFaces.size(), faces.size());
        std::vector<Vec3D> normals;
        for (size_t f = 0; f < faces.size(); ++f)
        {
            EXPECT_EQ(even.centralFaces[f] != 0, f >= triangles.size()) << "face " << f;
            if (even.centralFaces[f] == 0)
                continue;
            std::vector<int> face = faces[f];
            if (even.centralFaces[f] < 0)
                face = ReversedCorners(points, face);
            normals.push_back(FaceNormal(points, face));
        }
        ASSERT_EQ(normals.size(), 4u);
        for (size_t i = 0; i < normals.size(); ++i)
            for (size_t j = i + 1; j < normals.size(); ++j)
                EXPECT_NEAR(Vec3Dot(normals[i], normals[j]), -1.0 / 3.0, 1e-9) << i << ", " << j;
    }
}

bool SamePoints(const std::vector<Vec3D>& a, const std::vector<Vec3D>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const Vec3D& p, const Vec3D& q) { return p.x == q.x && p.y == q.y && p.z == q.z; });
}

// A sphere of latitudes and longitudes shaken by noise: every quad of the grid is two triangles
// that the flattening puts back in one plane, for seconds on a model of 10^5 faces. A Cancel in the
// progress window then leaves the points as they were.
TEST(PrecisionSymmetryTest, ACancelWhileFacesAreFlattenedLeavesThePointsAsTheyWere)
{
    std::vector<Vec3D> exact;
    std::vector<std::vector<int>> faces;
    LatitudeSphere(64, 32, exact, faces);
    const std::vector<Vec3D> start = Shaken(exact, 1e-7, 7);
    const double tol = 1e-6;

    static int64_t now = 0;
    const ProgressClock previous = SetProgressClock([] { return now += 2000; });
    {
        ScopedScriptedServices scripted;
        ScriptedServices& services = scripted.services;
        {
            std::vector<Vec3D> points = start;
            const ProgressScope progress;
            const int opened = services.progressPumps;
            EXPECT_TRUE(FlattenFaces(points, faces, Vec3D{0, 0, 0}, 1.0, tol));
            EXPECT_GT(services.progressPumps, opened + 1) << "the flattening answers the window";
            EXPECT_FALSE(SamePoints(points, start));
        }
        {
            std::vector<Vec3D> points = start;
            const ProgressScope progress;
            services.cancelAtPump = services.progressPumps;
            EXPECT_FALSE(FlattenFaces(points, faces, Vec3D{0, 0, 0}, 1.0, tol));
            EXPECT_TRUE(SamePoints(points, start));
        }
    }
    SetProgressClock(previous);
}
}  // namespace precision_symmetry_test
