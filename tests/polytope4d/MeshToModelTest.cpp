// A 4D pane's mesh made a model: each corner of a face becomes the mesh point nearest it.

#include "kernel/Vec3D.h"
#include "model/RenderMesh.h"
#include "model/SimplePoly.h"
#include "polytope4d/PaneMeshes4D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{
// The point a look at every one of them finds: the nearest, the lowest index of those equally near.
int NearestByLookingAtAll(const RenderMesh& mesh, const Vec3D& p)
{
    int nearest = 0;
    double least = 9.99999e99;
    for (int i = 0; i < mesh.mNumPoints; ++i)
    {
        const double d = Vec3Distance(p, mesh.mPoints[size_t(i)].mPos);
        // The strict comparison leaves an equally near later point unused, which gives the lowest
        // index.
        if (d < least)
        {
            least = d;
            nearest = i;
        }
    }
    return nearest;
}

// Triangles with corners drawn from the places, each moved by up to jitter in every coordinate.
void FillTriangles(RenderMesh& mesh, const std::vector<Vec3D>& places, int faces, double jitter, std::mt19937& random)
{
    // Both ends of the range are included, hence the size less one; places must not be empty.
    std::uniform_int_distribution<size_t> pick(0, places.size() - 1);
    std::uniform_real_distribution<double> shake(-jitter, jitter);
    mesh.Clear();
    for (int f = 0; f < faces; ++f)
    {
        MeshFace* face = mesh.AddFace(nullptr);
        const size_t first = pick(random);
        for (size_t k = 0; k < 3; ++k)
        {
            // The corners are seven places apart and wrap round the end: with 1000 places and
            // first at 990 they are 990, 997 and 4.
            const Vec3D& at = places[(first + k * 7) % places.size()];
            mesh.AddFaceVertex(face, Vec3D{at[0] + shake(random), at[1] + shake(random), at[2] + shake(random)},
                               nullptr, 0);
        }
    }
}

struct PointLayout
{
    const char* name;
    // Both the number of places and the number of triangles drawn from them.
    int count;
    double jitter;
    // Gets the index of the place and the layout's generator; a layout may use either or both.
    std::function<Vec3D(int, std::mt19937&)> place;
    // The corners moved by up to this in each coordinate after the mesh merged them into its points.
    double movedAfterMerge = 0.0;
};

TEST(MeshToModelTest, EveryCornerTakesTheNearestPointInAnyLayout)
{
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    // The lambdas hold unit by reference, so it is declared before them. In the lattice, the
    // digits of i are the coordinates: 345 gives (5, 4, 3).
    const std::vector<PointLayout> layouts = {
        {"solid box", 3000, 0.0, [&](int, std::mt19937& r) { return Vec3D{unit(r), 2.0 * unit(r), 0.5 * unit(r)}; }},
        {"corners moved within the merge tolerance", 2000, 4e-8,
         [&](int, std::mt19937& r) { return Vec3D{unit(r), unit(r), unit(r)}; }},
        {"flat sheet", 2500, 0.0, [&](int, std::mt19937& r) { return Vec3D{unit(r), unit(r), 0.0}; }},
        {"line", 1500, 0.0, [&](int, std::mt19937& r) { return Vec3D{0.0, 3.0 * unit(r), 0.0}; }},
        {"lattice with ties", 1000, 0.0,
         [](int i, std::mt19937&) { return Vec3D{double(i % 10), double(i / 10 % 10), double(i / 100)}; }},
        {"a cluster and one far point", 2000, 0.0,
         [&](int i, std::mt19937& r) {
             // One point stretches the bounding box to about 1000 in each coordinate while the
             // others stay within 1e-3 of the origin, so a search that divides the box evenly
             // would find them crowded together.
             return i == 0 ? Vec3D{1000.0, -1000.0, 1000.0} : Vec3D{1e-3 * unit(r), 1e-3 * unit(r), 1e-3 * unit(r)};
         }},
        {"sphere", 2000, 0.0,
         [&](int, std::mt19937& r) {
             Vec3D p{unit(r), unit(r), unit(r)};
             // Keeps the division defined if the three draws come out at or near zero.
             const double length = std::max(Vec3Length(p), 1e-9);
             return Vec3D{p[0] / length, p[1] / length, p[2] / length};
         }},
        {"corners moved off their points, among points a few merge tolerances apart", 1000, 0.0,
         [&](int, std::mt19937& r) { return Vec3D{1.5e-6 * unit(r), 1.5e-6 * unit(r), 1.5e-6 * unit(r)}; }, 4e-7},
        {"corners moved far off their points", 1000, 0.0,
         [&](int, std::mt19937& r) { return Vec3D{unit(r), unit(r), unit(r)}; }, 0.05},
    };
    for (const PointLayout& layout : layouts)
    {
        SCOPED_TRACE(layout.name);
        // Each layout starts from the same seed, so adding or removing a row does not change the
        // points of the others.
        std::mt19937 random(12345);
        std::vector<Vec3D> places;
        for (int i = 0; i < layout.count; ++i)
            places.push_back(layout.place(i, random));
        RenderMesh mesh;
        FillTriangles(mesh, places, layout.count, layout.jitter, random);
        if (layout.movedAfterMerge > 0.0)
        {
            // The points have to be merged before the corners move. Only mVerts is shifted
            // afterwards, so the corners no longer lie on their points and the nearest one has to
            // be searched for.
            mesh.BuildUniqueVerts();
            std::uniform_real_distribution<double> move(-layout.movedAfterMerge, layout.movedAfterMerge);
            for (int i = 0; i < mesh.mNumVerts; ++i)
                for (int k = 0; k < 3; ++k)
                    mesh.mVerts[size_t(i)].mPos[k] += move(random);
        }
        const std::unique_ptr<SimplePoly> model = MeshToSimplePoly(mesh, 0);
        ASSERT_NE(model, nullptr);
        // The model has one vertex for each mesh point, which lets the indices found in the mesh
        // be compared directly with those in the model.
        ASSERT_EQ(model->mNumVerts, mesh.mNumPoints);
        // A triangle whose corners fell together is left out, so the faces are matched in order.
        int out = 0;
        int mismatches = 0;
        for (int f = 0; f < mesh.mNumFaces; ++f)
        {
            const MeshFace& face = mesh.mFaces[size_t(f)];
            std::vector<int> expected;
            for (int k = 0; k < face.mNumVerts; ++k)
                expected.push_back(NearestByLookingAtAll(mesh, mesh.mVerts[size_t(face.mFirstVert + k)].mPos));
            // out does not advance here, so it keeps naming the next face the model should hold.
            if (expected[0] == expected[1] || expected[1] == expected[2] || expected[0] == expected[2])
                continue;
            ASSERT_LT(out, model->mNumFaces);
            const SimpleFace& made = model->mFaces[size_t(out++)];
            ASSERT_EQ(made.mNum, 3);
            // Mismatches are counted and reported once per layout, so a broken search does not
            // print thousands of failures.
            for (int k = 0; k < 3; ++k)
                mismatches += SimpleVert::GetIndex(made.GetVert(k)) != expected[size_t(k)];
        }
        // The loop alone would miss surplus faces at the end of the model.
        EXPECT_EQ(out, model->mNumFaces);
        EXPECT_EQ(mismatches, 0);
    }
}

TEST(MeshToModelTest, ACubesSquaresShareItsEightCorners)
{
    RenderMesh mesh;
    mesh.Clear();
    // Corners are listed in order round each square, so neighbours differ in one bit of the index.
    const int squares[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
    // The three low bits of the index are x, y and z: corner 5 is (1, 0, 1).
    auto corner = [](int i) { return Vec3D{double(i & 1), double((i >> 1) & 1), double((i >> 2) & 1)}; };
    for (const auto& square : squares)
    {
        MeshFace* face = mesh.AddFace(nullptr);
        for (const int i : square)
            mesh.AddFaceVertex(face, corner(i), nullptr, 0);
    }
    // The mesh was given 24 corners, four for each square; the model must bring them down to 8
    // shared vertices.
    const std::unique_ptr<SimplePoly> cube = MeshToSimplePoly(mesh, 0);
    ASSERT_NE(cube, nullptr);
    ASSERT_EQ(cube->mNumVerts, 8);
    ASSERT_EQ(cube->mNumFaces, 6);
    for (int f = 0; f < 6; ++f)
    {
        const SimpleFace& face = cube->mFaces[size_t(f)];
        ASSERT_EQ(face.mNum, 4);
        for (int k = 0; k < 4; ++k)
        {
            const Vec3D expected = corner(squares[f][k]);
            const Vec3D& got = face.GetVert(k)->mPos;
            // The distance must be exactly zero, as the coordinates are 0 or 1 and should pass
            // through unchanged. The comparison by k also requires each square to keep its first
            // corner and direction.
            EXPECT_EQ(Vec3Distance(got, expected), 0.0) << "square " << f << " corner " << k;
        }
    }
}
}  // namespace
