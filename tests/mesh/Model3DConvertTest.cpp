// A mesh back as a plain model: counts, volume, vertices split where separate fans meet, holes,
// names, triangles and the edge list.

#include "MeshFixtures.h"

#include "kernel/ScriptedServices.h"
#include "kernel/UserServices.h"
#include "kernel/VertexPair.h"
#include "stellation/Stellation.h"

#include <gtest/gtest.h>

#include <string>

namespace model_3d_convert_test
{
namespace
{
class Model3DConvertTest : public ::testing::Test
{
};

// Compared character for character with the recorded message box text, line breaks included, so a
// change of wording in the converter must be made here too.
const char kHolesQuestion[] = "Warning: this model has holes in some faces,\nwhich isn't allowed for base models, so "
                              "holes\nwill be turned into additional coplanar faces.";

// A unit square at z = 0 with a square hole: one facelet type of two loops.
void BuildSquareWithHole(Model3D& model)
{
    // Points 0 to 3 are the outline, 3 by 3 and counterclockwise seen from +z; points 4 to 7 are
    // the hole from (1,1) to (2,2), wound the other way.
    const Vec3D points[8] = {{0, 0, 0}, {3, 0, 0}, {3, 3, 0}, {0, 3, 0}, {1, 1, 0}, {1, 2, 0}, {2, 2, 0}, {2, 1, 0}};
    ASSERT_TRUE(model.AllocateVerts(8));
    for (int i = 0; i < 8; ++i)
    {
        model.mVerts[size_t(i)].mPos = points[i];
        // Each vertex starts a run of its own, which is why the number of vertex types set below
        // equals the number of vertices, 8.
        model.mVerts[size_t(i)].mFlags = kVert3DRunStart;
    }
    model.mNumVertTypes = 8;
    // Side counts of the two loops. Their edges lie one after the other in the facelet's mEdges,
    // outline at 0 to 3 and hole at 4 to 7, so one index serves points, vertices and edges alike.
    const int32_t loops[] = {4, 4};
    Face3DType* type = model.AppendFaceType(std::make_unique<Face3DType>(&model, 1, loops), false);
    for (int i = 0; i < 8; ++i)
    {
        Edge3D& e = type->mFaces[0].mEdges[size_t(i)];
        e.mVert = &model.mVerts[size_t(i)];
        // The square lies in z = 0, so dropping z gives the position within the face's own plane.
        e.mFacePos = Vec2D{points[i].x, points[i].y};
        e.mVert->AddEdge(&e);
    }
}
}  // namespace

TEST_F(Model3DConvertTest, ConvertingBackKeepsTheCountsAndTheVolume)
{
    ScopedScriptedServices scripted;
    for (const char* name : {"Cube", "Icosahedron", "Truncated Icosahedron", "Snub Cube", "Square Pyramid"})
    {
        SCOPED_TRACE(name);
        auto model = OpenNamed(name);
        ASSERT_TRUE(model);
        std::unique_ptr<Model3D> mesh = Model3D::CreateFromPoly(&model->poly, false);
        // Filled by the conversion as a second result; the list belongs to the caller and is
        // released with FreeVertexPairs once counted.
        VertexPair* edges = nullptr;
        std::unique_ptr<SimplePoly> plain = mesh->CreateSimplePoly(0, &edges);
        ASSERT_TRUE(plain);
        EXPECT_EQ(plain->mNumVerts, model->poly.mVerts.mCount);
        EXPECT_EQ(plain->mNumFaces, model->poly.mFaces.mCount);
        EXPECT_EQ(CountVertexPairs(edges), model->poly.mNumEdges);
        FreeVertexPairs(edges);
        const double volume = Volume(model->poly, false);
        EXPECT_GT(volume, 0.0);
        // Equal counts alone would not notice a moved corner or a face turned inside out; the
        // volume depends on both.
        EXPECT_NEAR(Volume(*plain), volume, 1e-9);
        EXPECT_TRUE(plain->mFlags & SimplePoly::kSortedFaceLists);
        // Every vertex lists the faces round it, each face holding it.
        for (int v = 0; v < plain->mNumVerts; ++v)
        {
            const SimpleVert& vert = plain->mVerts[v];
            EXPECT_GE(vert.mNum, 3);
            for (int k = 0; k < vert.mNum; ++k)
                EXPECT_GE(vert.mList[k]->IndexInList(&vert, -1), 0);
        }
        EXPECT_EQ(plain->mName, name);

        // Triangles: n - 2 a face, on the same vertices.
        std::unique_ptr<SimplePoly> triangles = mesh->CreateSimplePoly(kMeshConvertTriangulateAll, nullptr);
        ASSERT_TRUE(triangles);
        // A face of n sides gives n - 2 triangles: the cube's six squares give 6 * 2 = 12, the
        // truncated icosahedron's 12 pentagons and 20 hexagons give 36 + 80 = 116.
        int expected = 0;
        for (const FaceVert* f = model->poly.mFaces.mFirst; f; f = f->mNext)
            expected += f->mNumSides - 2;
        EXPECT_EQ(triangles->mNumFaces, expected);
        // Triangulating may add no vertices: the count stays that of the original solid.
        EXPECT_EQ(triangles->mNumVerts, model->poly.mVerts.mCount);
        EXPECT_NEAR(Volume(*triangles), volume, 1e-9);
    }
}

TEST_F(Model3DConvertTest, TwoCubesTouchingAtACornerGetAVertexEach)
{
    ScopedScriptedServices scripted;
    // The second cube fills [1,2]^3 and shares the corner (1,1,1) with the first.
    std::vector<Vec3D> points = Cube(1.0);
    // Maps corner i of the second cube to its index in points. Bits 1, 2 and 4 of i choose the far
    // side in x, y and z, so i = 5 is (2,1,2).
    int b[8];
    for (int i = 0; i < 8; ++i)
    {
        if (i == 0)
        {
            // Corner 0 of the second cube is the shared (1,1,1), so it reuses point 7 of the first
            // instead of adding a duplicate.
            b[i] = 7;
            continue;
        }
        // Taken before the push, while the size is still the index the new point will get.
        b[i] = int(points.size());
        points.push_back(Vec3D{1.0 + ((i & 1) ? 1.0 : 0.0), 1.0 + ((i & 2) ? 1.0 : 0.0), 1.0 + ((i & 4) ? 1.0 : 0.0)});
    }
    // A copy, so that the loop below walks the unchanged kCubeFaces while faces grows.
    std::vector<std::vector<int>> faces = kCubeFaces;
    for (const std::vector<int>& f : kCubeFaces)
        faces.push_back({b[f[0]], b[f[1]], b[f[2]], b[f[3]]});
    Model3D model(nullptr, nullptr);
    BuildMesh(model, points, faces);
    model.ConnectEdges();
    // 8 + 7: the mesh itself holds the shared corner once.
    EXPECT_EQ(model.mNumVerts, 15);

    std::unique_ptr<SimplePoly> plain = model.CreateSimplePoly(0, nullptr);
    ASSERT_TRUE(plain);
    // One more than the mesh's 15, since the two fans of faces at the shared corner have no edge
    // in common and are given a vertex each.
    EXPECT_EQ(plain->mNumVerts, 16);
    EXPECT_EQ(plain->mNumFaces, 12);
    // Two vertices at the shared corner, each with the three faces of its own cube.
    int atCorner = 0;
    for (int v = 0; v < plain->mNumVerts; ++v)
    {
        const SimpleVert& vert = plain->mVerts[v];
        if (!Vec3Equal(vert.mPos, Vec3D{1, 1, 1}, 1e-12))
            continue;
        ++atCorner;
        EXPECT_EQ(vert.mNum, 3);
        for (int k = 0; k < vert.mNum; ++k)
            EXPECT_GE(vert.mList[k]->IndexInList(&vert, -1), 0);
    }
    EXPECT_EQ(atCorner, 2);
    // Every face still has four distinct corners.
    for (int f = 0; f < plain->mNumFaces; ++f)
        EXPECT_EQ(plain->mFaces[f].mNum, 4);
}

TEST_F(Model3DConvertTest, HolesAreAskedAboutUnlessToldNotTo)
{
    Model3D model(nullptr, nullptr);
    BuildSquareWithHole(model);
    EXPECT_TRUE(model.HasHoles());
    {
        // Each block scripts its own services, so answers and call counts do not carry over from
        // one case to the next.
        ScopedScriptedServices scripted;
        scripted.services.PushAnswer(kIdCancel);
        EXPECT_EQ(model.CreateSimplePoly(0, nullptr), nullptr);
        // The recorded call shows that the null result came from the cancelled question and not
        // from some earlier failure.
        const ScriptedServices::Call* call = scripted.services.LastCall("MessageBox");
        ASSERT_TRUE(call);
        EXPECT_EQ(call->text, kHolesQuestion);
    }
    {
        ScopedScriptedServices scripted;
        scripted.services.PushAnswer(kIdOk);
        std::unique_ptr<SimplePoly> plain = model.CreateSimplePoly(0, nullptr);
        ASSERT_TRUE(plain);
        // The outline and the hole, each a face of the plane.
        EXPECT_EQ(plain->mNumFaces, 2);
        EXPECT_EQ(plain->mFaces[0].mNum, 4);
        EXPECT_EQ(plain->mFaces[1].mNum, 4);
        EXPECT_EQ(scripted.services.CountCalls("MessageBox"), 1);
    }
    {
        ScopedScriptedServices scripted;
        // No answer is queued here, as the flag must keep the question from being put at all.
        EXPECT_TRUE(model.CreateSimplePoly(kMeshConvertNoHolesWarning, nullptr));
        EXPECT_EQ(scripted.services.CountCalls("MessageBox"), 0);
    }
}

TEST_F(Model3DConvertTest, AStellatedModelIsNamedAfterItsBase)
{
    ScopedScriptedServices scripted;
    auto model = OpenNamed("Cube");
    ASSERT_TRUE(model);
    model->poly.SetBaseName("Cube");
    model->poly.SetDualName("Octahedron");
    Stellation* side = GetFaceStellation(model->poly);
    // One mesh serves both conversions: the names are worked out at each conversion from the state
    // of the side at that moment.
    std::unique_ptr<Model3D> mesh = Model3D::CreateFromPoly(&model->poly, false);
    std::unique_ptr<SimplePoly> plain = mesh->CreateSimplePoly(0, nullptr);
    EXPECT_EQ(plain->mName, "Cube");
    EXPECT_EQ(plain->mDualName, "Octahedron");

    // A stellation that differs from the original polyhedron.
    side->mState = kStellationBuilt;
    // State and count are set by hand without building a stellation; only the naming is under
    // test, and the mesh keeps the cube's geometry.
    side->mNumChangedCells = 1;
    plain = mesh->CreateSimplePoly(0, nullptr);
    EXPECT_EQ(plain->mName, "Stellated Cube");
    EXPECT_EQ(plain->mDualName, "Faceted Octahedron");
    side->mState = kStellationNotBuilt;
    side->mNumChangedCells = 0;
}

TEST_F(Model3DConvertTest, AnEmptyMeshConvertsToNothing)
{
    Model3D model(nullptr, nullptr);
    // A non-null start value, never dereferenced, so that the null check below proves the call
    // clears the output even when it converts nothing.
    VertexPair* edges = reinterpret_cast<VertexPair*>(&model);
    EXPECT_EQ(model.CreateSimplePoly(0, &edges), nullptr);
    EXPECT_EQ(edges, nullptr);
    EXPECT_EQ(model.CreateEdgeList(0, nullptr), nullptr);
}
}  // namespace model_3d_convert_test
