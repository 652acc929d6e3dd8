/*
 * Appends rods along edges and spheres on vertices to small in-memory solids, then measures what
 * was added. New vertices and faces go behind the existing ones, so the tests note the old counts
 * and pick out the additions by index range. Orientation is judged by signed volume, for the
 * spheres also triangle by triangle. The last test goes one step further: it writes a rodded solid
 * as STL and lets admesh judge its winding and normals.
 */
#include "kernel/ScriptedServices.h"
#include "kernel/VertexPair.h"
#include "library/ExportTestModels.h"
#include "library/FlatExportGeometry.h"
#include "library/SimplePolyExport.h"
#include "model/SimplePoly.h"
#include "support/ExternalReaders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace flat_export_geometry_test
{
namespace
{
// Six times the volume the faces from first on enclose (fans from each face's first corner): positive
// when they all look out.
double SignedVolume6(const SimplePoly& poly, int first, int end)
{
    // A triangle's first corner dotted with the cross product of the other two is six times the
    // signed volume of its tetrahedron with the origin. Over a closed surface the parts outside
    // cancel, so the origin need not lie inside. The range must therefore hold whole closed
    // shells.
    double v = 0.0;
    for (int f = first; f < end; ++f)
    {
        const SimpleFace& face = poly.mFaces[f];
        // A face of n corners gives n - 2 triangles, and one with fewer than three adds nothing.
        for (int k = 1; k + 1 < face.mNum; ++k)
        {
            Vec3D c;
            Vec3Cross(c, face.GetVert(k)->mPos, face.GetVert(k + 1)->mPos);
            v += Vec3Dot(face.GetVert(0)->mPos, c);
        }
    }
    return v;
}

int CountSides(const SimplePoly& poly, int first, int sides)
{
    // Counts from first to the last face, so passing the old face count looks at the appended
    // faces alone.
    int n = 0;
    for (int f = first; f < poly.mNumFaces; ++f)
        n += poly.mFaces[f].mNum == sides;
    return n;
}

std::unique_ptr<SimplePoly> Points(const std::vector<Vec3D>& points)
{
    // There are no faces yet: a test that needs them must grow the poly before writing to mFaces.
    auto poly = std::make_unique<SimplePoly>(int(points.size()), 0);
    for (size_t i = 0; i < points.size(); ++i)
        poly->mVerts[i].SetPos(points[i]);
    return poly;
}
}  // namespace

TEST(FlatExportGeometryTest, CylindersAddRingsSidesAndCapsThatLookOut)
{
    ScopedScriptedServices scripted;
    struct Case
    {
        const char* name;
        Vec3D a, b;
    };
    // The second and third lie on lines through the centre, which the ring's frame cannot take
    // from the centre.
    const Case kCases[] = {{"off the centre", {1, 0, 0}, {0, 1, 0.5}},
                           {"through the centre", {0, 0, 1}, {0, 0, 3}},
                           {"from the centre", {0, 0, 0}, {1, 1, 1}},
                           {"down the y axis", {0, 2, 0}, {0, -1, 0}}};
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        for (const bool triangulate : {false, true})
        {
            SCOPED_TRACE(triangulate ? "triangles" : "polygons");
            std::unique_ptr<SimplePoly> poly = Points({c.a, c.b});
            VertexPair* edges = nullptr;
            // The pair joins the list headed by edges, which starts as null and has to be freed
            // here once the cylinders are made.
            ASSERT_TRUE(AddVertexPair(0, 1, 0x0000FF, edges));
            ASSERT_TRUE(AddFlatEdgeCylinders(*poly, edges, 0.1, 3, true, triangulate));
            FreeVertexPairs(edges);
            // The two end points stay, and each end gets a ring of three.
            EXPECT_EQ(poly->mNumVerts, 2 + 6);
            if (triangulate)
            {
                // Three side quads split in two make 6 triangles, and the two caps of a
                // three-sided rod are triangles already.
                EXPECT_EQ(poly->mNumFaces, 6 + 2);
                EXPECT_EQ(CountSides(*poly, 0, 3), 8);
            }
            else
            {
                EXPECT_EQ(poly->mNumFaces, 3 + 2);
                EXPECT_EQ(CountSides(*poly, 0, 4), 3);
                EXPECT_EQ(CountSides(*poly, 0, 3), 2);
            }
            // A prism of side 0.1 * root 3 and the edge's length: three times its volume outward.
            Vec3D d;
            Vec3Sub(d, c.b, c.a);
            // The cross-section is an equilateral triangle in a circle of radius 0.1, with area
            // 0.01299. For the rod down the y axis, of length 3, the sixfold volume is 6 * 0.01299
            // * 3 = 0.2338. One side or cap facing inwards would change the sum.
            const double area = 3.0 * std::sqrt(3.0) / 4.0 * 0.01;
            EXPECT_NEAR(SignedVolume6(*poly, 0, poly->mNumFaces), 6.0 * area * Vec3Length(d), 1e-9);
            for (int i = 2; i < poly->mNumVerts; ++i)
            {
                // Ring corners are marked hidden, and hidden vertices get no sphere, as the sphere
                // test shows.
                EXPECT_TRUE(poly->mVerts[i].mFlags & SimpleElem::kHidden) << i;
                EXPECT_EQ(poly->mVerts[i].mColor, 0x0000FFu);
            }
            EXPECT_EQ(poly->mFaces[0].mColor, 0x0000FFu);
            EXPECT_FALSE(poly->mVerts[0].mFlags & SimpleElem::kHidden);
        }
    }
    EXPECT_EQ(scripted.services.CountCalls("MessageBox"), 0);
}

TEST(FlatExportGeometryTest, CylindersFollowTheSegmentsCapsAndSizesAndSkipEdgesWithoutLength)
{
    // The third point is 1e-8 from the second, so the pair between them is too short to give a rod
    // a direction.
    std::unique_ptr<SimplePoly> poly = Points({{1, 0, 0}, {0, 1, 0}, {0, 1, 1e-8}});
    poly->mVerts[1].mSizeFactor = 0.5;
    VertexPair* edges = nullptr;
    ASSERT_TRUE(AddVertexPair(0, 1, 0, edges));
    ASSERT_TRUE(AddVertexPair(1, 2, 0, edges));  // within 1e-7: nothing
    ASSERT_TRUE(AddFlatEdgeCylinders(*poly, edges, 0.2, 24, false, false));
    FreeVertexPairs(edges);
    // One rod's two rings of 24 are added; the short pair leaves no stray vertices behind.
    EXPECT_EQ(poly->mNumVerts, 3 + 48);
    EXPECT_EQ(poly->mNumFaces, 24);
    // The ring at the second end is half as wide.
    for (int i = 3; i < poly->mNumVerts; ++i)
    {
        // Ring corners come in pairs, first end then second. Behind the three points, index 3
        // belongs to vertex 0 and index 4 to vertex 1.
        const bool second = (i - 3) % 2 == 1;
        Vec3D r;
        Vec3Sub(r, poly->mVerts[i].mPos, poly->mVerts[second ? 1 : 0].mPos);
        // The size factor of vertex 1 scales its ring: 0.2 * 0.5 = 0.1.
        EXPECT_NEAR(Vec3Length(r), second ? 0.1 : 0.2, 1e-12) << i;
    }
}

TEST(FlatExportGeometryTest, SpheresOfEachFrequencySitOnTheShownModelVertices)
{
    struct Case
    {
        int frequency, triangles;
    };
    const Case kCases[] = {{1, 20}, {2, 80}, {4, 320}, {8, 1280}};
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.frequency);
        std::unique_ptr<SimplePoly> cube = Cube({0x0000FF});
        // Three corners are made to differ: 2 is hidden and gets no sphere, 5 has half the radius,
        // and 6 has its own colour.
        cube->mVerts[2].mFlags |= SimpleElem::kHidden;
        cube->mVerts[5].mSizeFactor = 0.5;
        cube->mVerts[6].mColor = 0x00FF00;
        const int faces = cube->mNumFaces;
        // The last vertex counts as added already: no sphere on it.
        ASSERT_TRUE(AddFlatVertexSpheres(*cube, 7, 0.25, c.frequency));
        // Eight corners less the hidden one and the last one leave six spheres.
        EXPECT_EQ(cube->mNumFaces - faces, 6 * c.triangles);
        EXPECT_EQ(CountSides(*cube, faces, 3), 6 * c.triangles);
        const int added = cube->mNumVerts - 8;
        // Equal blocks of vertices are what the index arithmetic below rests on.
        EXPECT_EQ(added % 6, 0);
        const int perSphere = added / 6;
        for (int s = 0; s < 6; ++s)
        {
            // Spheres follow the vertex order with corner 2 left out, so sphere 2 sits on corner 3
            // and sphere 5 on corner 6.
            const int centre = s < 2 ? s : s + 1;  // 0, 1, 3, 4, 5, 6
            const double radius = centre == 5 ? 0.125 : 0.25;
            for (int i = 8 + s * perSphere; i < 8 + (s + 1) * perSphere; ++i)
            {
                Vec3D r;
                Vec3Sub(r, cube->mVerts[i].mPos, cube->mVerts[centre].mPos);
                ASSERT_NEAR(Vec3Length(r), radius, 1e-9) << i;
                ASSERT_TRUE(cube->mVerts[i].mFlags & SimpleElem::kHidden);
            }
            const int firstFace = faces + s * c.triangles;
            EXPECT_GT(SignedVolume6(*cube, firstFace, firstFace + c.triangles), 0.0);
            // Every triangle looks out, and its normal says so.
            for (int f = firstFace; f < firstFace + c.triangles; ++f)
            {
                // The volume above is a sum and could hide a single reversed triangle, so the
                // normal from each corner order is compared with the direction away from the
                // centre, and then with the stored normal.
                const SimpleFace& face = cube->mFaces[f];
                Vec3D a, b, n, out;
                Vec3Sub(a, face.GetVert(1)->mPos, face.GetVert(0)->mPos);
                Vec3Sub(b, face.GetVert(2)->mPos, face.GetVert(0)->mPos);
                Vec3Cross(n, a, b);
                Vec3Sub(out, face.GetVert(0)->mPos, cube->mVerts[centre].mPos);
                ASSERT_GT(Vec3Dot(n, out), 0.0) << f;
                ASSERT_GT(Vec3Dot(n, face.mNormal), 0.0) << f;
            }
            EXPECT_EQ(cube->mFaces[firstFace].mColor, centre == 6 ? 0x00FF00u : cube->mVerts[0].mColor);
        }
    }
}

TEST(FlatExportGeometryTest, AnStlOfATetrahedronWithAnEdgeThroughTheCentreHasNoReversedFacets)
{
    // A tetrahedron with the edge from (0, 0, -1) to (0, 0, 1) through the centre.
    std::unique_ptr<SimplePoly> tetra = Points({{0, 0, -1}, {0, 0, 1}, {2, 0, 0}, {-1, 2, 0.5}});
    const int corners[4][3] = {{0, 2, 1}, {0, 1, 3}, {0, 3, 2}, {1, 2, 3}};
    // Points made no faces, so the four must exist before the loop fills them.
    tetra->Grow(4, 4);
    for (int f = 0; f < 4; ++f)
    {
        SimpleFace& face = tetra->mFaces[f];
        face.SetNumVerts(3);
        for (int k = 0; k < 3; ++k)
            face.SetVert(k, &tetra->mVerts[corners[f][k]]);
        face.mColor = 0x0000FF;
    }
    // The sum is 8 for these corners. A wrong order here would make the reader's report below say
    // nothing about the rods.
    ASSERT_GT(SignedVolume6(*tetra, 0, 4), 0.0) << "the faces look out";
    tetra->SetNormals(true);
    VertexPair* edges = tetra->CollectEdges();
    ASSERT_EQ(CountVertexPairs(edges), 6);
    ASSERT_TRUE(AddFlatEdgeCylinders(*tetra, edges, 0.05, 3, true, true));
    FreeVertexPairs(edges);
    const std::string stl = ScratchPath("tetra-rods.stl");
    ASSERT_TRUE(ExportStl(*tetra, stl.c_str(), "Tetrahedron"));
    int status = 0;
    const std::string report = RunReader("admesh '" + stl + "'", &status);
    EXPECT_EQ(status, 0) << report;
    // The tetrahedron and one closed rod for each of its six edges are separate parts: 1 + 6 = 7.
    EXPECT_EQ(NumberAfter(report, "Number of parts\\s*:"), 7) << report;
    // admesh counts the facets it had to turn and the normals it had to correct, so zero in both
    // means the written winding and normals agreed. These are expectations rather than assertions,
    // so the scratch file is removed even if one fails.
    EXPECT_EQ(NumberAfter(report, "Facets reversed\\s*:"), 0) << report;
    EXPECT_EQ(NumberAfter(report, "Normals fixed\\s*:"), 0) << report;
    std::remove(stl.c_str());
}
}  // namespace flat_export_geometry_test
