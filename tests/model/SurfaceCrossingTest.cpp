// Whether a surface read from a file passes through itself: toroids and separate parts do not; a
// star polyhedron, cubes that overlap or touch, and a face that crosses itself do (or cannot be
// told apart from one that does).

#include "SolidModels.h"
#include "SolidPoints.h"

#include "model/SurfaceCrossing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace surface_crossing_test
{
namespace
{
using Faces = std::vector<std::vector<int>>;

struct Surface
{
    std::vector<Vec3D> points;
    Faces faces;
};

Surface Cube(const Vec3D& at)
{
    Surface s;
    for (int k = 0; k < 8; ++k)
        s.points.push_back({k & 1 ? 1.0 : -1.0, k & 2 ? 1.0 : -1.0, k & 4 ? 1.0 : -1.0});
    s.faces = CubeFaces(s.points);
    for (Vec3D& p : s.points)
        Vec3AddTo(p, at);
    return s;
}

Surface Joined(const Surface& a, const Surface& b)
{
    Surface s = a;
    const int shift = int(a.points.size());
    s.points.insert(s.points.end(), b.points.begin(), b.points.end());
    for (std::vector<int> face : b.faces)
    {
        for (int& p : face)
            p += shift;
        s.faces.push_back(face);
    }
    return s;
}

// A square frame: the ring between squares of half-widths 3 and 1, 2 high; genus 1.
Surface Frame()
{
    Surface s;
    const double half[2] = {3.0, 1.0};
    const double corner[4][2] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
    // Point (ring r, level l, corner c) at 8r + 4l + c.
    for (int r = 0; r < 2; ++r)
        for (int l = 0; l < 2; ++l)
            for (int c = 0; c < 4; ++c)
                s.points.push_back({half[r] * corner[c][0], half[r] * corner[c][1], l ? 1.0 : -1.0});
    const auto at = [](int r, int l, int c) { return 8 * r + 4 * l + (c % 4); };
    for (int c = 0; c < 4; ++c)
    {
        s.faces.push_back({at(0, 1, c), at(0, 1, c + 1), at(1, 1, c + 1), at(1, 1, c)});  // top
        s.faces.push_back({at(0, 0, c), at(1, 0, c), at(1, 0, c + 1), at(0, 0, c + 1)});  // bottom
        s.faces.push_back({at(0, 0, c), at(0, 0, c + 1), at(0, 1, c + 1), at(0, 1, c)});  // outer wall
        s.faces.push_back({at(1, 0, c), at(1, 1, c), at(1, 1, c + 1), at(1, 0, c + 1)});  // inner wall
    }
    return s;
}

// The great dodecahedron: a pentagon through the five neighbours of each icosahedron corner.
Surface GreatDodecahedron()
{
    Surface s;
    s.points = FindSolid(PlatonicAndArchimedeanSolids(), "icosahedron").points;
    double edge = 1e300;
    for (size_t b = 1; b < s.points.size(); ++b)
        edge = std::min(edge, Vec3Distance(s.points[0], s.points[b]));
    for (const Vec3D& v : s.points)
    {
        Vec3D axis = v, u{1, 0, 0};
        Vec3Normalize(axis);
        if (std::fabs(axis.x) > 0.9)
            u = {0, 1, 0};
        Vec3AddScaledTo(u, -Vec3Dot(u, axis), axis);
        Vec3Normalize(u);
        Vec3D w;
        Vec3Cross(w, axis, u);
        std::vector<std::pair<double, int>> ring;
        for (size_t q = 0; q < s.points.size(); ++q)
            if (std::fabs(Vec3Distance(v, s.points[q]) - edge) < 1e-9)
                ring.push_back({std::atan2(Vec3Dot(s.points[q], w), Vec3Dot(s.points[q], u)), int(q)});
        std::sort(ring.begin(), ring.end());
        std::vector<int> face;
        for (const auto& [angle, q] : ring)
            face.push_back(q);
        s.faces.push_back(face);
    }
    return s;
}
}  // namespace

TEST(SurfaceCrossingTest, TellsSurfacesThatPassThroughThemselves)
{
    Surface bowTie = Cube({0, 0, 0});
    std::swap(bowTie.faces[0][1], bowTie.faces[0][2]);
    Surface turnedFrame = Frame();
    turnedFrame.points = Transformed(turnedFrame.points, RandomRotation(3), 0.7, {0.2, -0.1, 0.3});
    const Surface greatDodecahedron = GreatDodecahedron();
    ASSERT_EQ(greatDodecahedron.faces.size(), 12u);
    ASSERT_EQ(greatDodecahedron.faces[0].size(), 5u);

    struct Case
    {
        const char* name;
        Surface surface;
        bool meetsOnlyAtSharedElements;
    };
    const Case kCases[] = {
        {"cube", Cube({0, 0, 0}), true},
        {"square frame (a toroid)", Frame(), true},
        {"square frame turned and moved", turnedFrame, true},
        {"two cubes apart", Joined(Cube({0, 0, 0}), Cube({3, 0.5, 0})), true},
        {"two cubes overlapping", Joined(Cube({0, 0, 0}), Cube({1, 1, 1})), false},
        {"two cubes touching face to face", Joined(Cube({0, 0, 0}), Cube({2, 0.5, 0.5})), false},
        {"two cubes touching at an edge", Joined(Cube({0, 0, 0}), Cube({2, 2, 0})), false},
        {"great dodecahedron", greatDodecahedron, false},
        {"cube with a face whose corners cross", bowTie, false},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SurfaceMeetsItselfOnlyAtSharedElements(c.surface.points, c.surface.faces, 1e-9, 1000),
                  c.meetsOnlyAtSharedElements);
    }
    // Too many faces to search: no answer but the safe one.
    EXPECT_FALSE(SurfaceMeetsItselfOnlyAtSharedElements(Frame().points, Frame().faces, 1e-9, 10));
}
}  // namespace surface_crossing_test
