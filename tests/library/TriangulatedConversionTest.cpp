// Triangulated conversions of a model's side, the stellation views' conversion through the mesh,
// and reversed faces facing the same way whole and in triangles.

#include "LibraryStateFixture.h"
#include "kernel/ScriptedServices.h"
#include "kernel/Shell.h"
#include "kernel/VertexPair.h"
#include "kernel/ViewTypes.h"
#include "library/LibraryLookup.h"
#include "library/PolyFromLibraryEntry.h"
#include "model/FaceVert.h"
#include "model/Poly.h"
#include "model/PolyTemplate.h"
#include "model/SimplePoly.h"
#include "operations/PolyConversion.h"
#include "support/RecordingShell.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace triangulated_conversion_test
{
namespace
{
// Opens library rows as models, converts them to SimplePoly and checks the result by counts,
// signed volume and facing. OpenRow supplies the model, the two Volume overloads measure model and
// conversion the same way, and ExportedNormal and WindingNormal compare a face's stored direction
// with the order of its corners. The stellation test goes through CreateSimplePolyFromView
// instead, with ViewTypeShell installed to say which kind of view is asking.
constexpr int kNumUniformRows = 105;
constexpr int kFirstJohnson = 105;
// Inclusive, so the Johnson rows number 196 - 105 + 1 = 92.
constexpr int kLastJohnson = 196;

class TriangulatedConversionTest : public LibraryStateTest
{
};

struct RowModel
{
    // Declared before poly so that it is destroyed after it: the model is built with a pointer to
    // this template.
    PolyTemplate templ;
    Poly poly;
};

// Returns null when the row can't be opened, so callers test the result before using it. The pair
// lives on the heap and keeps its address when the pointer is handed on.
std::unique_ptr<RowModel> OpenRow(const LibraryEntry& row)
{
    auto model = std::make_unique<RowModel>();
    if (!CreateFromLibraryEntry(model->poly, &model->templ, &row, false))
        return nullptr;
    return model;
}

// a . (b x c), six times the signed volume of the tetrahedron these corners make with the origin.
// The sign follows the winding, which is why both Volume functions divide by 6 only at the end.
double Triple(const Vec3D& a, const Vec3D& b, const Vec3D& c)
{
    Vec3D cross;
    Vec3Cross(cross, b, c);
    return Vec3Dot(a, cross);
}

// By the divergence theorem, each face fanned from its first corner.
double Volume(const SimplePoly& poly)
{
    double sum = 0.0;
    for (int f = 0; f < poly.mNumFaces; ++f)
    {
        const SimpleFace& face = poly.mFaces[f];
        // k stops one short of the last corner, so a face of n corners gives n - 2 triangles: a
        // square gives (0, 1, 2) and (0, 2, 3).
        for (int k = 1; k + 1 < face.mNum; ++k)
            sum += Triple(face.GetVert(0)->mPos, face.GetVert(k)->mPos, face.GetVert(k + 1)->mPos);
    }
    return sum / 6.0;
}

// The same sum over the model's linked list of faces, whose corners are the points of mNeighbours.
// Keeping the fan and the sign the same lets the two results be compared directly.
double Volume(const Poly& poly)
{
    double sum = 0.0;
    for (const FaceVert* f = poly.mFaces.mFirst; f; f = f->mNext)
        for (int k = 1; k + 1 < f->mNumSides; ++k)
            sum += Triple(f->mNeighbours[0]->mPoint, f->mNeighbours[k]->mPoint, f->mNeighbours[k + 1]->mPoint);
    return sum / 6.0;
}

// The way a face points as the exporters read it: its normal, turned round by the reversed flag.
Vec3D ExportedNormal(const SimpleFace& face)
{
    // A copy, so that turning it round leaves the face's own normal as it was.
    Vec3D n = face.mNormal;
    if (face.mFlags & SimpleElem::kReverseNorm)
        Vec3Negate(n);
    return n;
}

// The normal the corners wind about (Newell).
Vec3D WindingNormal(const SimpleFace& face)
{
    // The sum has to start from zero. Its length is twice the face's area, and callers use only
    // its direction: a unit square wound counterclockwise in the xy plane gives (0, 0, 2).
    Vec3D n;
    for (int k = 0; k < face.mNum; ++k)
    {
        const Vec3D& a = face.GetVert(k)->mPos;
        const Vec3D& b = face.GetVert((k + 1) % face.mNum)->mPos;
        n.x += (a.y - b.y) * (a.z + b.z);
        n.y += (a.z - b.z) * (a.x + b.x);
        n.z += (a.x - b.x) * (a.y + b.y);
    }
    return n;
}

class ViewTypeShell : public Shell
{
public:
    // Public so that a test can change the kind of view between conversions without installing
    // another shell.
    int type = kViewTypeNone;
    int ViewTypeCode(void*) override { return type; }
};
}  // namespace

TEST_F(TriangulatedConversionTest, TheCubeBecomesTwelveTrianglesOnItsEightVertices)
{
    ScopedScriptedServices scripted;
    auto model = OpenRow(*FindLibraryEntry("Cube", nullptr, false));
    ASSERT_TRUE(model);
    // Either bit alone must give the same counts: six squares of two triangles each, with no
    // vertices added.
    for (uint32_t bit : {0x20u, 0x40u})
    {
        SCOPED_TRACE(bit);
        std::unique_ptr<SimplePoly> triangles =
            CreateSimplePoly(model->poly, Poly::kConvertBase | bit, nullptr, nullptr);
        ASSERT_TRUE(triangles);
        EXPECT_EQ(triangles->mNumFaces, 12);
        EXPECT_EQ(triangles->mNumVerts, 8);
        for (int f = 0; f < triangles->mNumFaces; ++f)
        {
            EXPECT_EQ(triangles->mFaces[f].mNum, 3);
            EXPECT_TRUE(triangles->mFaces[f].mFlags & SimpleElem::kNormalOriented);
        }
        // No edge records for triangles.
        EXPECT_EQ(triangles->mNumEdges, 0);
    }
    std::unique_ptr<SimplePoly> points =
        CreateSimplePoly(model->poly, Poly::kConvertBase | 0x20 | Poly::kConvertVertsOnly, nullptr, nullptr);
    ASSERT_TRUE(points);
    EXPECT_EQ(points->mNumVerts, 8);
    EXPECT_EQ(points->mNumFaces, 0);
}

TEST_F(TriangulatedConversionTest, ConvexRowsTriangulateWithTheirVolume)
{
    ScopedScriptedServices scripted;
    int rows = 0;
    for (int position = 0; position <= kLastJohnson; ++position)
    {
        const LibraryEntry& row = Row(position);
        SCOPED_TRACE(std::to_string(position) + " " + row.mName);
        auto model = OpenRow(row);
        // Uniform rows count only if flagged convex; the flag is not looked at for Johnson rows.
        if (!model || (position < kNumUniformRows && !(model->poly.mFlags & Poly::kConvex)))
            continue;
        ASSERT_TRUE(position < kFirstJohnson || model);
        ++rows;
        std::unique_ptr<SimplePoly> triangles =
            CreateSimplePoly(model->poly, Poly::kConvertBase | 0x20, nullptr, nullptr);
        ASSERT_TRUE(triangles);
        // A face of n sides should give n - 2 triangles, so the cube expects 6 x (4 - 2) = 12. The
        // vertex count below must also stay the same, which rules out points added inside faces.
        int expected = 0;
        for (const FaceVert* f = model->poly.mFaces.mFirst; f; f = f->mNext)
            expected += f->mNumSides - 2;
        EXPECT_EQ(triangles->mNumFaces, expected);
        EXPECT_EQ(triangles->mNumVerts, model->poly.mVerts.mCount);
        const double volume = Volume(model->poly);
        EXPECT_GT(volume, 0.0);
        // The volumes are signed, so one triangle wound the wrong way would take away its share
        // instead of adding it and show up here.
        EXPECT_NEAR(Volume(*triangles), volume, 1e-9);
    }
    // Keeps the test from passing with too few rows checked: the 92 Johnson rows and at least 22
    // convex uniform ones.
    EXPECT_GE(rows, 22 + 92);
}

TEST_F(TriangulatedConversionTest, ReversedFacesFaceTheSameWayWholeAndInTriangles)
{
    ScopedScriptedServices scripted;
    auto model = OpenRow(*FindLibraryEntry("Cube", nullptr, false));
    ASSERT_TRUE(model);
    // Set on the model before either conversion, so both start from the same reversed faces.
    for (FaceVert* f = model->poly.mFaces.mFirst; f; f = f->mNext)
        f->mFlags |= FaceVert::kReverseNorm;
    std::unique_ptr<SimplePoly> whole = CreateSimplePoly(model->poly, Poly::kConvertBase, nullptr, nullptr);
    std::unique_ptr<SimplePoly> triangles =
        CreateSimplePoly(model->poly, Poly::kConvertBase | 0x20, nullptr, nullptr);
    ASSERT_TRUE(whole && triangles);
    ASSERT_EQ(triangles->mNumFaces, 12);
    for (int t = 0; t < triangles->mNumFaces; ++t)
    {
        const SimpleFace& triangle = triangles->mFaces[t];
        // The whole face the triangle lies in: the one with the same plane.
        const SimpleFace* face = nullptr;
        // The cube's six face normals all differ, opposite faces having opposite ones, so at most
        // one face can match.
        for (int f = 0; f < whole->mNumFaces && !face; ++f)
            if (Vec3Equal(whole->mFaces[f].mNormal, triangle.mNormal, 1e-9))
                face = &whole->mFaces[f];
        ASSERT_TRUE(face) << t;
        // Only the two reversal flags are compared; the others may differ between a whole face and
        // its triangle.
        EXPECT_EQ(triangle.mFlags & (SimpleElem::kReverseNorm | SimpleElem::kReversed),
                  face->mFlags & (SimpleElem::kReverseNorm | SimpleElem::kReversed));
        EXPECT_GT(Vec3Dot(ExportedNormal(triangle), ExportedNormal(*face)), 0.0);
        // The corners wind the same way about it, whole or in triangles.
        EXPECT_GT(Vec3Dot(WindingNormal(triangle), ExportedNormal(triangle)) *
                      Vec3Dot(WindingNormal(*face), ExportedNormal(*face)),
                  0.0);
    }
}

TEST_F(TriangulatedConversionTest, StellationViewsConvertTheStellationsMesh)
{
    ScopedScriptedServices scripted;
    auto model = OpenRow(*FindLibraryEntry("Cube", nullptr, false));
    ASSERT_TRUE(model);
    ViewTypeShell shell;
    // Declared after shell, so it goes out of scope first, while the shell it points to still
    // exists.
    ScopedShell installed(&shell);
    for (int type : {kViewTypeUniStellation, kViewTypeStelDiagram, kViewTypeNet2D})
    {
        SCOPED_TRACE(type);
        shell.type = type;
        // Starts false, so the true expected below has to come from the conversion.
        bool fromModel = false;
        VertexPair* edges = nullptr;
        std::unique_ptr<SimplePoly> sp = CreateSimplePolyFromView(model->poly, 0, &edges, &fromModel, nullptr);
        ASSERT_TRUE(sp);
        EXPECT_TRUE(fromModel);
        EXPECT_EQ(sp->mNumVerts, 8);
        EXPECT_EQ(sp->mNumFaces, 6);
        EXPECT_NEAR(Volume(*sp), Volume(model->poly), 1e-9);
        EXPECT_EQ(CountVertexPairs(edges), 12);
        // The list of edges belongs to the caller, and each pass starts a new one from null, so it
        // is freed before the next.
        FreeVertexPairs(edges);
    }
    // The dual shown: the octahedron's mesh.
    model->poly.mShowDual = true;
    // The dual swaps the cube's 8 vertices and 6 faces. This call also passes null for the edge
    // list and the fromModel result, which are optional.
    shell.type = kViewTypeDualStellation;
    std::unique_ptr<SimplePoly> dual = CreateSimplePolyFromView(model->poly, 0, nullptr, nullptr, nullptr);
    ASSERT_TRUE(dual);
    EXPECT_EQ(dual->mNumVerts, 6);
    EXPECT_EQ(dual->mNumFaces, 8);
    EXPECT_EQ(scripted.services.CountCalls("MessageBox"), 0);
}
}  // namespace triangulated_conversion_test
