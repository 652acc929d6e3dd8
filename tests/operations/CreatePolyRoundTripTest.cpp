// Models made, handed over as plain models by the conversion and made again; the centre moved.

#include "CreatePolyChecks.h"
#include "HemiPolyhedra.h"
#include "JohnsonSolids.h"

#include "kernel/ColorRGB.h"
#include "kernel/ScriptedServices.h"
#include "kernel/Shell.h"
#include "model/CreatePoly.h"
#include "model/Edge.h"
#include "model/ModelBuildSuspension.h"
#include "model/PolyTemplate.h"
#include "operations/PolyConversion.h"
#include "operations/PolyMenuCommands.h"
#include "support/RecordingShell.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace create_poly_test
{
// Faces and vertices are checked as poles and polars in the sphere of radius R: a plane at
// distance d has its pole at R squared over d along its normal, and a point at distance p has its
// polar plane at R squared over p. The dual is then made from those poles and built as a model in
// its own right.
TEST_F(CreatePolyTest, CubeGetsPolesAtRSquaredOverDAndAnOctahedronForDual)
{
    auto source = Displaced(Cube(), 7);
    Poly poly;
    ASSERT_TRUE(CreatePoly(source.get(), &poly, false, true));
    // The query takes no model, so a suspension left on by CreatePoly would not be confined to
    // this one.
    EXPECT_FALSE(IsModelBuildSuspended());
    ASSERT_EQ(poly.mVerts.mCount, 8);
    ASSERT_EQ(poly.mFaces.mCount, 6);
    ASSERT_TRUE(poly.GetSymGroup());
    EXPECT_EQ(poly.GetSymGroup()->mKind, G::kOctahedral);
    // The cube's 24 rotations, doubled by the reflections.
    EXPECT_EQ(GroupOrder(poly.GetSymGroup()), 48);
    EXPECT_TRUE(poly.mReflexible);

    // Unit circumradius: R is the midradius, the faces lie 1/sqrt(3) from the centre.
    const double r = std::sqrt(2.0 / 3.0);
    const double d = 1.0 / std::sqrt(3.0);
    EXPECT_NEAR(poly.mMidRadius, r, 1e-12);
    // With R squared 2/3 and d 0.57735 this gives 1.1547, outside the unit sphere on which the
    // cube's vertices lie.
    const double pole = r * r / d;  // 2/sqrt(3)
    for (const FaceVert* f = poly.mFaces.mFirst; f; f = f->mNext)
    {
        EXPECT_EQ(f->mNumSides, 4);
        // Aligned with the group: each face is across a coordinate axis.
        int axis = 0;
        // Picks the coordinate axis along which the face normal has its largest component; the
        // sign of that component then tells which of the two opposite faces this is.
        for (int a = 1; a < 3; ++a)
            axis = std::fabs(f->mZAxis[a]) > std::fabs(f->mZAxis[axis]) ? a : axis;
        // Only one component is assigned, so the comparison relies on a new Vec3D starting at
        // zero.
        Vec3D expected;
        expected[axis] = f->mZAxis[axis] > 0 ? pole : -pole;
        EXPECT_TRUE(Vec3Equal(f->mPoint, expected, 1e-12));
        // mPoint holds the face's pole, whereas mCentre is the foot of the perpendicular from the
        // model's centre to the face plane, at d on the same axis.
        Vec3D foot;
        foot[axis] = f->mZAxis[axis] > 0 ? d : -d;
        EXPECT_TRUE(Vec3Equal(f->mCentre, foot, 1e-12));
    }
    for (const FaceVert* v = poly.mVerts.mFirst; v; v = v->mNext)
    {
        EXPECT_EQ(v->mNumSides, 3);
        EXPECT_NEAR(Vec3Length(v->mPoint), 1.0, 1e-12);
        // A vertex is at distance 1, so its polar plane lies R squared = 2/3 out, and mCentre is
        // the foot on that plane.
        Vec3D foot;
        Vec3Scale(foot, v->mPoint, r * r);
        EXPECT_TRUE(Vec3Equal(v->mCentre, foot, 1e-12));
    }
    EXPECT_TRUE(NeighboursAgree(poly));
    EXPECT_TRUE(VertexFansAreCycles(poly));
    ExpectFaceFrames(poly);

    // The dual side: six vertices on the axes at 2/sqrt(3), eight equilateral triangles.
    auto dual = CreateSimplePoly(poly, Poly::kConvertDual, nullptr, nullptr);
    ASSERT_TRUE(dual);
    ASSERT_EQ(dual->mNumVerts, 6);
    ASSERT_EQ(dual->mNumFaces, 8);
    for (int i = 0; i < dual->mNumVerts; ++i)
    {
        const Vec3D& p = dual->mVerts[i].mPos;
        EXPECT_NEAR(Vec3Length(p), pole, 1e-12);
        // The comparison with zero is exact: two coordinates of each dual vertex must be true
        // zeros, not merely small.
        EXPECT_EQ(int(p.x != 0.0) + int(p.y != 0.0) + int(p.z != 0.0), 1);
    }
    for (int f = 0; f < dual->mNumFaces; ++f)
    {
        const SimpleFace& face = dual->mFaces[f];
        ASSERT_EQ(face.mNum, 3);
        // Neighbouring vertices lie on different axes at 1.1547 from the centre, so each side is
        // 1.1547 times the square root of 2, about 1.633.
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(Vec3Distance(face.GetVert(k)->mPos, face.GetVert((k + 1) % 3)->mPos), pole * std::sqrt(2.0),
                        1e-12);
    }
    Poly octahedron;
    ASSERT_TRUE(CreatePoly(dual.get(), &octahedron, false, true));
    EXPECT_EQ(octahedron.mVerts.mCount, 6);
    EXPECT_EQ(octahedron.mFaces.mCount, 8);
    EXPECT_EQ(octahedron.GetSymGroup()->mKind, G::kOctahedral);
    EXPECT_EQ(GroupOrder(octahedron.GetSymGroup()), 48);
}

TEST_F(CreatePolyTest, RoundTripKeepsCountsGroupAndPositions)
{
    struct Case
    {
        std::string name;
        FacedSolid solid;
    };
    std::vector<Case> cases;
    for (const KnownSolid& s : PlatonicAndArchimedeanSolids())
        cases.push_back({s.name, ConvexSolid(s.points)});
    for (int n : {3, 5, 8})
    {
        cases.push_back({"prism " + std::to_string(n), ConvexSolid(Prism(n).points)});
        cases.push_back({"antiprism " + std::to_string(n), ConvexSolid(Antiprism(n).points)});
    }
    for (const HemiPolyhedron& h : HemiPolyhedra())
        cases.push_back({h.name, h.solid});
    for (const StarPolyhedron& s : StarPolyhedra())
        cases.push_back({s.name, s.solid});
    for (int j = 1; j <= 92; ++j)
    {
        FacedSolid solid;
        // A Johnson solid that cannot be read ends the test here, before a single case has been
        // run.
        ASSERT_TRUE(ReadOff(JohnsonFile(j), solid));
        cases.push_back({"J" + std::to_string(j), solid});
    }

    for (size_t i = 0; i < cases.size(); ++i)
    {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        auto source = Displaced(c.solid, unsigned(500 + i));
        Poly first;
        ASSERT_TRUE(CreatePoly(source.get(), &first, false, true));
        auto back = CreateSimplePoly(first, Poly::kConvertBase, nullptr, nullptr);
        ASSERT_TRUE(back);
        Poly second;
        ASSERT_TRUE(CreatePoly(back.get(), &second, true, true));

        EXPECT_EQ(second.mVerts.mCount, first.mVerts.mCount);
        EXPECT_EQ(second.mFaces.mCount, first.mFaces.mCount);
        EXPECT_EQ(second.mNumEdges, first.mNumEdges);
        // Each edge is a side of two faces, so the source's side count is halved: a cube has 6 * 4
        // / 2 = 12. This ties the first model to its source, where the other checks only compare
        // the two models.
        EXPECT_EQ(first.mNumEdges, CountSides(c.solid) / 2);
        ASSERT_TRUE(first.GetSymGroup() && second.GetSymGroup());
        EXPECT_EQ(second.GetSymGroup()->mKind, first.GetSymGroup()->mKind);
        EXPECT_EQ(second.GetSymGroup()->MainOrder(), first.GetSymGroup()->MainOrder());
        EXPECT_EQ(second.GetSymGroup()->mReflection, first.GetSymGroup()->mReflection);
        EXPECT_EQ(GroupOrder(second.GetSymGroup()), GroupOrder(first.GetSymGroup()));
        // The earlier check of this count lets the test go on after a failure; this one stops it,
        // since the walk below pairs the vertices one to one.
        ASSERT_EQ(second.mVerts.mCount, first.mVerts.mCount);
        // Both lists are walked in step, so the round trip must keep the order of the vertices as
        // well as their positions.
        const FaceVert* b = second.mVerts.mFirst;
        for (const FaceVert* a = first.mVerts.mFirst; a && b; a = a->mNext, b = b->mNext)
            EXPECT_TRUE(Vec3Equal(a->mPoint, b->mPoint, kTol)) << "vertex " << a->mIndex;
        // Faces are paired by index, so a face must come back under the same number with the same
        // number of sides.
        for (const FaceVert* f = second.mFaces.mFirst; f; f = f->mNext)
            EXPECT_EQ(f->mNumSides, first.GetNthFace(f->mIndex)->mNumSides);
        EXPECT_NEAR(second.mMidRadius, first.mMidRadius, kTol);
    }
}

TEST_F(CreatePolyTest, EdgeAttributesSurviveTheRoundTrip)
{
    auto source = Displaced(Cube(), 37);
    Poly first;
    ASSERT_TRUE(CreatePoly(source.get(), &first, false, true));
    ASSERT_EQ(first.mNumEdges, 12);
    // Three different edges get one attribute each, so an attribute that strays to another edge
    // shows up in the checks by index below.
    first.mEdges[3].mFlags |= Edge::kHidden;
    first.mEdges[5].mColor = ColorRGB{1.0f, 0.0f, 0.0f};
    PolyElement::SetText(&first.mEdges[7], "seam");
    auto back = CreateSimplePoly(first, Poly::kConvertBase, nullptr, nullptr);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->mNumEdges, 12);
    Poly second;
    ASSERT_TRUE(CreatePoly(back.get(), &second, true, true));
    ASSERT_EQ(second.mNumEdges, 12);
    // The same edges by their ends, whatever order the analysis gives them.
    auto counterpart = [&](const Edge& e) -> const Edge* {
        // The lookup carries face and vertex indices from the first model over to the second, so
        // it works only while the round trip keeps both numberings.
        return second.FindEdge(second.GetNthFace(e.mFaces[0]->mIndex), second.GetNthFace(e.mFaces[1]->mIndex),
                               second.GetNthVert(e.mVerts[0]->mIndex), second.GetNthVert(e.mVerts[1]->mIndex));
    };
    int hidden = 0, red = 0, texts = 0;
    for (int i = 0; i < first.mNumEdges; ++i)
    {
        const Edge* e = counterpart(first.mEdges[i]);
        ASSERT_NE(e, nullptr);
        hidden += (e->mFlags & Edge::kHidden) != 0;
        // ColorToRGB puts red in the lowest byte, so pure red reads as 0xff.
        red += ColorToRGB(e->mColor) == 0xff;
        texts += e->HasText();
        EXPECT_EQ((e->mFlags & Edge::kHidden) != 0, i == 3);
        EXPECT_EQ(ColorToRGB(e->mColor) == 0xff, i == 5);
        EXPECT_EQ(e->HasText(), i == 7);
    }
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(red, 1);
    EXPECT_EQ(texts, 1);
    // The model keeps its own count of edge texts, which has to agree with the one text found on
    // the edges.
    EXPECT_EQ(second.mNumEdgeTexts, 1);
}

// Moving a built model so that a point becomes its centre: the vertices are the old ones less the
// point, brought to unit circumradius about the new centre as every new model is; the move is one
// undo step.
TEST_F(CreatePolyTest, SetCentreMovesEveryVertexAndKeepsTheModel)
{
    ScopedScriptedServices scripted;
    RecordingShell shell;
    ScopedShell scope(&shell);
    PolyTemplate templ;
    // Three squares at each vertex describe the cube, hence the 8 vertices, 6 faces and 12 edges
    // expected after the move.
    ASSERT_TRUE(templ.Parse("4.4.4", false));
    Poly poly;
    ASSERT_TRUE(poly.PrepareFromTemplate(&templ, 0));
    // The point is about 0.573 from the centre, just under the 0.577 at which the faces of a cube
    // of unit circumradius lie, so the new centre is still inside however the cube is turned.
    const Vec3D point{0.25, -0.5, 0.125};
    std::vector<Vec3D> expected;
    double radius = 0.0;
    for (const FaceVert* v = poly.mVerts.mFirst; v; v = v->mNext)
    {
        Vec3D moved;
        Vec3Sub(moved, v->mPoint, point);
        expected.push_back(moved);
        // The farthest vertex from the new centre sets the scale. Both this and the moved points
        // are taken before SetCentre changes the model.
        radius = std::max(radius, Vec3Length(moved));
    }

    ASSERT_TRUE(SetCentre(poly, point));
    EXPECT_EQ(poly.mVerts.mCount, 8);
    EXPECT_EQ(poly.mFaces.mCount, 6);
    EXPECT_EQ(poly.mNumEdges, 12);
    // Taken by value, because each point is scaled in place before it is looked up.
    for (Vec3D p : expected)
    {
        Vec3Scale(p, p, 1.0 / radius);
        bool found = false;
        // Vertices are matched by position, so this test does not depend on the order in which the
        // moved model lists them.
        for (const FaceVert* v = poly.mVerts.mFirst; v && !found; v = v->mNext)
            found = Vec3Length(Vec3D{v->mPoint.x - p.x, v->mPoint.y - p.y, v->mPoint.z - p.z}) < 1e-9;
        EXPECT_TRUE(found) << p.x << " " << p.y << " " << p.z;
    }
    EXPECT_EQ(shell.Count("Undo 24"), 1);
}
}  // namespace create_poly_test
