/*
 * Checks that a 4D polytope's dual is built as its reciprocal, cached, and kept in step with the
 * base. The main test runs over library rows: it asks for the dual, compares counts, scale and
 * positions, then takes the dual of the dual and expects the starting vertices back. Two tests
 * cover duals that cannot be built, counting the message boxes recorded by the scripted services.
 * The last one sets colours and a selection on one side and reads them on the other, relying on
 * equal indices for corresponding elements.
 */
#include "Library4D.h"
#include "Polytope4DFixtures.h"

#include "kernel/ScriptedServices.h"
#include "kernel/Tolerance.h"
#include "polytope4d/Polytope4D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace dual_4d_test
{
namespace
{
using Dual4DTest = Polytope4DTestBase;

// Counts of the base model; the dual must show them in reverse. The tesseract's 16, 32, 24, 8
// become 8, 24, 32, 16, which is the row of 3-Hex.
struct DualCase
{
    const char* row;
    int v, e, f, c;
    // Marks the rows whose dual scale is expected to be 1; the others only have to keep the same
    // scale before and after building.
    bool regular;
};

// Published counts (V, E, F, C) of the sources.
const DualCase kDualCases[] = {
    {"1-Pen", 5, 10, 10, 5, true},        {"2-Tes", 16, 32, 24, 8, true},
    {"3-Hex", 8, 24, 32, 16, true},       {"4-Ico", 24, 96, 96, 24, true},
    {"15-Gax", 120, 720, 1200, 600, true}, {"16-Gogishi", 600, 1200, 720, 120, true},
    {"19-Tat", 64, 128, 88, 24, false},
};

// Largest distance of a vertex from the origin, or 0 for a model without vertices.
double Circumradius(const Polytope4D& p)
{
    double most = 0.0;
    for (const Element4D* e = p.mFirstVert; e; e = e->next)
        most = std::max(most, Vec4Length(static_cast<const Vert4D*>(e)->mPos));
    return most;
}

double Distance(const Vec4D& a, const Vec4D& b)
{
    Vec4D d;
    Vec4Sub(d, a, b);
    return Vec4Length(d);
}
}  // namespace

TEST_F(Dual4DTest, DualsSwapTheCountsAndReciprocateCellsToVertices)
{
    ScopedScriptedServices scripted;
    for (const DualCase& c : kDualCases)
    {
        SCOPED_TRACE(c.row);
        std::unique_ptr<Poly> poly = BuildLibraryRow(c.row);
        ASSERT_NE(poly, nullptr);
        Polytope4D* p = poly->mPolytope.get();
        ASSERT_NE(p, nullptr);
        ASSERT_EQ(p->mNumVerts, c.v);
        ASSERT_EQ(p->mNumCells, c.c);
        // Read before the dual exists, to compare with the value reported once it has been built.
        const double scaleBefore = p->GetDualScale();
        if (c.regular)
        {
            EXPECT_NEAR(scaleBefore, 1.0, 1e-7);
        }

        Polytope4D* dual = p->GetDual();
        ASSERT_NE(dual, nullptr);
        EXPECT_EQ(dual->mNumVerts, c.c);
        EXPECT_EQ(dual->mNumEdges, c.f);
        EXPECT_EQ(dual->mNumFaces, c.e);
        EXPECT_EQ(dual->mNumCells, c.v);
        EXPECT_EQ(dual->mFlags & (Polytope4D::kNotClosed | Polytope4D::kNoCellsFormed), 0u);
        EXPECT_TRUE(dual->mFlags & Polytope4D::kIsDual);
        EXPECT_EQ(dual->mDual, p);
        // A second request must return the same object, and the dual's own dual is the base
        // itself, not a third model.
        EXPECT_EQ(p->GetDual(), dual) << "built once";
        EXPECT_EQ(dual->GetDual(), p);
        EXPECT_EQ(p->GetDualIfBuilt(), dual);
        EXPECT_TRUE(p->mFlags & Polytope4D::kDualColored);
        EXPECT_NEAR(Circumradius(*dual), 1.0, 1e-7);
        // Before and after building, the scale is the dual's size as reciprocation makes it.
        EXPECT_NEAR(p->GetDualScale(), scaleBefore, 1e-7);
        // The current vertex of the base and the current cell of the dual must be the same index.
        EXPECT_EQ(Cell4D::GetIndex(dual->mCurrentCell), Vert4D::GetIndex(p->mCurrentVert));

        // Vertex i is the pole of cell i, face j has a side per face around edge j.
        for (int i = 0; i < c.c; ++i)
        {
            Vec4D pole;
            p->GetCell(i)->GetPole(pole, p->mMidRadius);
            Vec4D pos = dual->GetVert(i)->mPos;
            // The dual is stored at circumradius 1, so its scale has to be multiplied back in
            // before a vertex can be compared with the pole.
            Vec4Scale(pos, dual->mScale);
            ASSERT_LT(Distance(pos, pole), 1e-7) << "vertex " << i;
        }
        // The tesseract has three faces around an edge, for example, so the faces of its dual are
        // triangles.
        for (int j = 0; j < c.e; ++j)
            ASSERT_EQ(dual->GetFace(j)->mNumSides, p->GetEdge(j)->mNumFaces) << "face " << j;

        // CreateDual is called directly because dual->GetDual() would just hand back p, and
        // nothing would be reciprocated a second time.
        std::unique_ptr<Polytope4D> back = Polytope4D::CreateDual(dual, dual->mMidRadius);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->mNumVerts, c.v);
        EXPECT_EQ(back->mNumEdges, c.e);
        EXPECT_EQ(back->mNumFaces, c.f);
        EXPECT_EQ(back->mNumCells, c.c);
        EXPECT_NEAR(Circumradius(*p), 1.0, 1e-7);
        double worst = 0.0;
        // Vertices are compared by index, so two reciprocations must preserve the numbering as
        // well as the shape.
        for (int i = 0; i < c.v; ++i)
            worst = std::max(worst, Distance(back->GetVert(i)->mPos, p->GetVert(i)->mPos));
        EXPECT_LT(worst, 1e-7);
        // The model sizes its dual side by the dual's scale.
        EXPECT_DOUBLE_EQ(poly->GetRadius(), p->GetDualScale());
    }
    EXPECT_EQ(scripted.services.CountCalls("MessageBox"), 0);
}

TEST_F(Dual4DTest, APrismThroughTheCentreHasNoFiniteDual)
{
    ScopedScriptedServices scripted;
    // Some faces of this solid pass through its centre, so the prism has cells whose hyperplanes
    // do too. Such a hyperplane is at distance 0 and its pole lies at infinity.
    std::unique_ptr<Polytope4D> prism = BuildPrismOfRow("Octahemioctahedron");
    ASSERT_NE(prism, nullptr);
    ASSERT_TRUE(prism->mFlags & Polytope4D::kNoFiniteDual);
    // Drops the calls recorded while the prism was built, so the count below belongs to CreateDual
    // alone.
    scripted.services.Clear();

    EXPECT_EQ(Polytope4D::CreateDual(prism.get(), prism->mMidRadius), nullptr);
    ASSERT_EQ(scripted.services.CountCalls("MessageBox"), 1);
    EXPECT_EQ(scripted.services.LastCall("MessageBox")->text, "Can't create dual: dual would be infinite");

    // Asking for the dual tries nothing and says nothing.
    EXPECT_EQ(prism->GetDual(), nullptr);
    EXPECT_EQ(prism->GetDual(), nullptr);
    EXPECT_EQ(scripted.services.CountCalls("MessageBox"), 1);
    // Without a finite dual the scale falls back to exactly 1.
    EXPECT_EQ(prism->GetDualScale(), 1.0);
    EXPECT_EQ(Polytope4D::CreateDual(nullptr, 1.0), nullptr);
}

TEST_F(Dual4DTest, AFailedDualBuildIsReportedOnceAndNotRepeated)
{
    ScopedScriptedServices scripted;
    // A cell without vertices or edges: its dual has a vertex and nothing to form cells from.
    Polytope4D p;
    Cell4D* cell = p.NewCell(0);
    // A unit normal with an offset of size 1 keeps the hyperplane off the centre. The pole is
    // finite, so the build fails for lack of elements and not because the dual is infinite.
    cell->mPlane.n = Vec4D{1, 0, 0, 0};
    cell->mPlane.d = -1.0;
    // The dual pane asks on every frame.
    for (int frame = 0; frame < 5; ++frame)
        EXPECT_EQ(p.GetDual(), nullptr);
    // Five requests and one message: the failure has to be remembered, or the user would get a box
    // on every frame.
    EXPECT_EQ(scripted.services.CountCalls("MessageBox"), 1);
    EXPECT_EQ(p.mDual, nullptr);

    // A cleared polytope is a new one: its dual is tried again.
    p.Clear();
    // The cell is made anew, since the one from before Clear must not be used again.
    Cell4D* again = p.NewCell(0);
    again->mPlane.n = Vec4D{0, 1, 0, 0};
    again->mPlane.d = -1.0;
    EXPECT_EQ(p.GetDual(), nullptr);
    // The total is one message from before Clear and one from after it.
    EXPECT_EQ(scripted.services.CountCalls("MessageBox"), 2);
}

TEST_F(Dual4DTest, ColoursAndSelectionFollowTheRealDual)
{
    ScopedScriptedServices scripted;
    std::unique_ptr<Poly> poly = BuildLibraryRow("2-Tes");
    ASSERT_NE(poly, nullptr);
    Polytope4D* p = poly->mPolytope.get();
    Polytope4D* dual = p->GetDual();
    ASSERT_NE(dual, nullptr);

    // Colours must travel in both directions: base cell to dual vertex, dual vertex to base cell,
    // and dual cell to base vertex, with the index unchanged.
    Cell4D::SetColor(p->GetCell(3), 0x123456);
    EXPECT_EQ(dual->GetVert(3)->mColor, 0x123456u);
    Vert4D::SetColor(dual->GetVert(5), 0x654321);
    EXPECT_EQ(p->GetCell(5)->mColor, 0x654321u);
    Cell4D::SetColor(dual->GetCell(7), 0x0000AA);
    EXPECT_EQ(p->GetVert(7)->mColor, 0x0000AAu);

    Vert4D::Select(p->GetVert(2));
    EXPECT_EQ(GetSelection4D().mVert, p->GetVert(2));
    // Selecting a base vertex also selects the dual cell of the same index, so the selection holds
    // elements of both models.
    EXPECT_EQ(GetSelection4D().mCell, dual->GetCell(2));
}
}  // namespace dual_4d_test
