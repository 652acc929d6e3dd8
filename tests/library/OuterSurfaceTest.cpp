#include "library/OuterSurface.h"
#include "kernel/Progress.h"
#include "kernel/ScriptedServices.h"
#include "kernel/UserServices.h"
#include "model/SimplePoly.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <numbers>
#include <numeric>
#include <set>
#include <utility>
#include <vector>

namespace outer_surface_test
{
namespace
{
struct Solid
{
    std::vector<Vec3D> verts;
    std::vector<std::vector<int>> faces;  // counter-clockwise seen from outside
};

Solid Box(Vec3D lo, Vec3D hi)
{
    Solid s;
    for (int i = 0; i < 8; ++i)
        s.verts.push_back({(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z});
    s.faces = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    return s;
}

Solid Octahedron(double r)
{
    Solid s;
    s.verts = {{r, 0, 0}, {-r, 0, 0}, {0, r, 0}, {0, -r, 0}, {0, 0, r}, {0, 0, -r}};
    s.faces = {{0, 2, 4}, {2, 1, 4}, {1, 3, 4}, {3, 0, 4}, {2, 0, 5}, {1, 2, 5}, {3, 1, 5}, {0, 3, 5}};
    return s;
}

// The regular tetrahedron on alternate corners of the cube of edge 2 (sign +1 or -1).
Solid Tetrahedron(double sign)
{
    Solid s;
    s.verts = {{1, 1, 1}, {1, -1, -1}, {-1, 1, -1}, {-1, -1, 1}};
    for (Vec3D& v : s.verts)
        v = {v.x * sign, v.y * sign, v.z * sign};
    s.faces = {{0, 1, 2}, {0, 3, 1}, {0, 2, 3}, {1, 3, 2}};
    return s;
}

// n cubes of edge 2 about the origin, the k-th turned about z by k quarter turns over n: every one
// crosses every other, and all share the planes z = -1 and z = 1.
std::vector<Solid> CubesTurnedAboutZ(int n)
{
    std::vector<Solid> cubes;
    for (int k = 0; k < n; ++k)
    {
        Solid s = Box({-1, -1, -1}, {1, 1, 1});
        const double a = k * std::numbers::pi / (2.0 * n), c = std::cos(a), si = std::sin(a);
        for (Vec3D& v : s.verts)
            v = {c * v.x - si * v.y, si * v.x + c * v.y, v.z};
        cubes.push_back(s);
    }
    return cubes;
}

// Their union is a prism of height 2 on a star of 4n points: between neighbouring points (the
// corners of cubes turned d = pi / 2n apart) it reaches in to where the edges y = 1 and
// x cos d + y sin d = 1 meet, so each of its 4n sectors holds 1 - (1 - sin d) / cos d.
double CubesTurnedAboutZVolume(int n)
{
    const double d = std::numbers::pi / (2.0 * n);
    return 2.0 * 4.0 * n * (1.0 - (1.0 - std::sin(d)) / std::cos(d));
}

// The parts together as triangles (polygons as fans), as the export hands them over; with digits,
// turned off the axes and written to that many significant digits, as another program's file.
std::unique_ptr<SimplePoly> Triangles(const std::vector<Solid>& parts, int digits = 0)
{
    std::vector<Vec3D> verts;
    std::vector<std::array<int, 3>> tris;
    for (const Solid& s : parts)
    {
        const int base = int(verts.size());
        verts.insert(verts.end(), s.verts.begin(), s.verts.end());
        for (const std::vector<int>& f : s.faces)
            for (size_t k = 1; k + 1 < f.size(); ++k)
                tris.push_back({base + f[0], base + f[k], base + f[k + 1]});
    }
    auto poly = std::make_unique<SimplePoly>(int(verts.size()), int(tris.size()));
    for (size_t i = 0; i < verts.size(); ++i)
    {
        Vec3D p = verts[i];
        if (digits > 0)
        {
            // About an axis that is no axis of either solid.
            const double a = 0.3, b = 0.7;
            p = {std::cos(a) * p.x - std::sin(a) * p.y, std::sin(a) * p.x + std::cos(a) * p.y, p.z};
            p = {p.x, std::cos(b) * p.y - std::sin(b) * p.z, std::sin(b) * p.y + std::cos(b) * p.z};
            for (int axis = 0; axis < 3; ++axis)
            {
                char text[32];
                std::snprintf(text, sizeof text, "%.*g", digits, p[axis]);
                p[axis] = std::strtod(text, nullptr);
            }
        }
        poly->mVerts[i].SetPos(p);
    }
    for (size_t f = 0; f < tris.size(); ++f)
    {
        poly->mFaces[f].SetNumVerts(3);
        for (int k = 0; k < 3; ++k)
            poly->mFaces[f].SetVert(k, &poly->mVerts[tris[f][size_t(k)]]);
    }
    return poly;
}

struct SurfaceFacts
{
    int edgesNotInTwo = 0;    // undirected edges in other than two triangles
    int edgesRunTwice = 0;    // directed edges used twice: neighbours turned against each other
    int parts = 0;
    double volume = 0.0;
};

SurfaceFacts Examine(const SimplePoly& poly)
{
    SurfaceFacts facts;
    std::map<std::pair<int, int>, int> undirected, directed;
    std::vector<int> parent(size_t(poly.mNumFaces));
    std::iota(parent.begin(), parent.end(), 0);
    auto find = [&](int i) {
        while (parent[size_t(i)] != i)
            i = parent[size_t(i)] = parent[size_t(parent[size_t(i)])];
        return i;
    };
    std::map<std::pair<int, int>, int> firstFace;
    for (int f = 0; f < poly.mNumFaces; ++f)
    {
        const SimpleFace& face = poly.mFaces[f];
        const Vec3D p[3] = {face.GetVert(0)->mPos, face.GetVert(1)->mPos, face.GetVert(2)->mPos};
        facts.volume += (p[0].x * (p[1].y * p[2].z - p[1].z * p[2].y) - p[0].y * (p[1].x * p[2].z - p[1].z * p[2].x) +
                         p[0].z * (p[1].x * p[2].y - p[1].y * p[2].x)) /
                        6.0;
        for (int k = 0; k < 3; ++k)
        {
            const int a = face.GetVert(k)->GetIndex(), b = face.GetVert((k + 1) % 3)->GetIndex();
            const std::pair<int, int> key{std::min(a, b), std::max(a, b)};
            ++undirected[key];
            ++directed[{a, b}];
            const auto [it, fresh] = firstFace.emplace(key, f);
            if (!fresh)
                parent[size_t(find(f))] = find(it->second);
        }
    }
    for (const auto& [edge, count] : undirected)
        facts.edgesNotInTwo += count != 2;
    for (const auto& [edge, count] : directed)
        facts.edgesRunTwice += count > 1;
    std::set<int> roots;
    for (int f = 0; f < poly.mNumFaces; ++f)
        roots.insert(find(f));
    facts.parts = int(roots.size());
    return facts;
}

// Solids whose faces cross, meet inside each other or overlap, with the volume of their union
// worked out by hand.
TEST(OuterSurfaceTest, CrossingSolidsGiveTheClosedSurfaceOfTheirUnion)
{
    struct Case
    {
        const char* name;
        std::vector<Solid> parts;
        double volume;
        int digits = 0;
    };
    const Case kCases[] = {
        // Cube of edge 2 and its dual octahedron, edges crossing at their midpoints: the cube and a
        // square pyramid of height 1 on each face, base diagonal 2: 8 + 6 * 2/3.
        {"cube and octahedron", {Box({-1, -1, -1}, {1, 1, 1}), Octahedron(2.0)}, 12.0},
        // Two tetrahedra: the octahedron core (4/3) and eight spikes of 1/3 each. The second is the
        // first mirrored through the centre, so it comes in inside out.
        {"stella octangula", {Tetrahedron(1.0), Tetrahedron(-1.0)}, 4.0},
        // A box standing on the cube's top face, face on face: the shared square is inside.
        {"box on a face", {Box({-1, -1, -1}, {1, 1, 1}), Box({-0.5, -0.5, 1}, {0.5, 0.5, 2})}, 9.0},
        // A box sunk halfway into the cube through its top face.
        {"box through a face", {Box({-1, -1, -1}, {1, 1, 1}), Box({-0.5, -0.5, 0}, {0.5, 0.5, 2})}, 9.0},
        {"cube and octahedron, 6 digits", {Box({-1, -1, -1}, {1, 1, 1}), Octahedron(2.0)}, 12.0, 6},
        {"stella octangula, 6 digits", {Tetrahedron(1.0), Tetrahedron(-1.0)}, 4.0, 6},
        // Many crossings at once, and overlapping faces in the shared planes.
        {"two cubes turned an eighth", CubesTurnedAboutZ(2), CubesTurnedAboutZVolume(2)},
        {"twelve cubes turned about one axis", CubesTurnedAboutZ(12), CubesTurnedAboutZVolume(12)},
        // A cube inside a larger one, touching nothing: its walls lie inside the solid.
        {"cube inside a cube", {Box({-2, -2, -2}, {2, 2, 2}), Box({-1, -1, -1}, {1, 1, 1})}, 64.0},
        {"box on a face, 6 digits", {Box({-1, -1, -1}, {1, 1, 1}), Box({-0.5, -0.5, 1}, {0.5, 0.5, 2})}, 9.0, 6},
        {"cube inside a cube, 6 digits", {Box({-2, -2, -2}, {2, 2, 2}), Box({-1, -1, -1}, {1, 1, 1})}, 64.0, 6},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<SimplePoly> input = Triangles(c.parts, c.digits);
        const std::unique_ptr<SimplePoly> outer = MakeOuterSurface(*input);
        ASSERT_NE(outer, nullptr);
        const SurfaceFacts facts = Examine(*outer);
        EXPECT_EQ(facts.edgesNotInTwo, 0);
        EXPECT_EQ(facts.edgesRunTwice, 0);
        EXPECT_EQ(facts.parts, 1);
        // Turned outwards: the volume comes out positive.
        EXPECT_NEAR(facts.volume, c.volume, c.digits ? 1e-4 : 1e-9);
    }
}

// A closed surface whose faces do not cross is its own outer surface, convex or not; surfaces that
// do not close have no inside and are left as they are too. Parts apart stay apart.
TEST(OuterSurfaceTest, SimpleAndOpenSurfacesAreLeftAsTheyAre)
{
    Solid open = Box({-1, -1, -1}, {1, 1, 1});
    open.faces.pop_back();
    EXPECT_EQ(MakeOuterSurface(*Triangles({open, Octahedron(2.0)})), nullptr);

    EXPECT_EQ(MakeOuterSurface(*Triangles({Box({-1, -1, -1}, {1, 1, 1})})), nullptr);
    EXPECT_EQ(MakeOuterSurface(*Triangles({Octahedron(1.0)})), nullptr);

    // Two cubes apart stay two parts.
    const std::unique_ptr<SimplePoly> apart =
        MakeOuterSurface(*Triangles({Box({-1, -1, -1}, {0, 0, 0}), Box({1, 1, 1}, {2, 2, 2})}));
    ASSERT_NE(apart, nullptr);
    EXPECT_EQ(Examine(*apart).parts, 2);
    EXPECT_NEAR(Examine(*apart).volume, 2.0, 1e-9);

    // Two cubes touching at an edge only: both whole, the edge they share in four triangles, as
    // it must be unless it were widened.
    const std::unique_ptr<SimplePoly> touching =
        MakeOuterSurface(*Triangles({Box({-1, -1, -1}, {0, 0, 0}), Box({0, 0, -1}, {1, 1, 0})}));
    ASSERT_NE(touching, nullptr);
    const SurfaceFacts facts = Examine(*touching);
    EXPECT_EQ(facts.edgesNotInTwo, 1);
    // Each cube runs it once each way.
    EXPECT_EQ(facts.edgesRunTwice, 2);
    EXPECT_NEAR(facts.volume, 2.0, 1e-9);
}

// Many crossing faces in few planes: every stage of the work moves the progress bar, and a Cancel
// seen in any of them ends the work at once with nothing made.
TEST(OuterSurfaceTest, EveryStageAnswersTheProgressWindowAndStopsAtItsCancel)
{
    struct Stage
    {
        const char* name;
        double from, to;  // its share of the bar
    };
    const Stage kStages[] = {
        {"cutting the triangles", 0.0, 0.5},
        {"joining the patches' sides", 0.5, 0.6},
        {"ordering the patches round their edges", 0.6, 0.7},
    };
    const std::unique_ptr<SimplePoly> input = Triangles(CubesTurnedAboutZ(12));
    static int64_t now = 0;
    const ProgressClock previous = SetProgressClock([] { return now += 2000; });
    std::vector<int> updatesBeforePump;
    std::vector<ProgressDisplay> shown;
    {
        ScopedScriptedServices scripted;
        scripted.services.onPump = [&] { updatesBeforePump.push_back(int(scripted.services.progressUpdates.size())); };
        ProgressScope progress;
        bool cancelled = true;
        ASSERT_NE(MakeOuterSurface(*input, &cancelled), nullptr);
        EXPECT_FALSE(cancelled);
        shown = scripted.services.progressUpdates;
    }
    for (const Stage& stage : kStages)
    {
        SCOPED_TRACE(stage.name);
        // The first pump whose bar, shown after it, lies inside the stage.
        int pumpInStage = -1;
        for (size_t pump = 0; pump < updatesBeforePump.size() && pumpInStage < 0; ++pump)
        {
            const int at = updatesBeforePump[pump];
            if (at < int(shown.size()) && shown[size_t(at)].setBar &&
                shown[size_t(at)].barPosition > int(stage.from * kProgressBarRange) + 1 &&
                shown[size_t(at)].barPosition < int(stage.to * kProgressBarRange))
                pumpInStage = int(pump);
        }
        ASSERT_GE(pumpInStage, 0) << "the stage never moved the bar";
        ScopedScriptedServices scripted;
        scripted.services.cancelAtPump = pumpInStage;
        ProgressScope progress;
        bool cancelled = false;
        EXPECT_EQ(MakeOuterSurface(*input, &cancelled), nullptr);
        EXPECT_TRUE(cancelled);
        EXPECT_EQ(scripted.services.progressPumps, pumpInStage + 1) << "work went on after the cancel";
        EXPECT_FALSE(InProgress());
    }
    SetProgressClock(previous);
}
}  // namespace
}  // namespace outer_surface_test
