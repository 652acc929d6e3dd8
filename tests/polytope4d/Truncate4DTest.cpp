/*
 * Runs the rectify, truncate and expand operations of Polytope4D on known polytopes and compares
 * the results with known element counts, edge lengths and colours. Sources come mostly from
 * library rows, whose Poly owns the polytope and must outlive any raw pointer taken from it; the
 * results are separate objects. Passing kUnsetValue leaves the ratio to the operation, and the
 * checks then expect all edges to be equal. Where a truncation has two forms the operation asks,
 * so a scripted answer has to be pushed before the call.
 */
#include "Library4D.h"
#include "Polytope4DFixtures.h"
#include "RegularPolytopes4D.h"

#include "kernel/ScriptedServices.h"
#include "kernel/Tolerance.h"
#include "polytope4d/Element4D.h"
#include "polytope4d/Polytope4D.h"
#include "polytope4d/Prisms4D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace truncate_4d_test
{
namespace
{
using Truncate4DTest = Polytope4DTestBase;

// Numbers of vertices, edges, faces and cells. The rows in these tests satisfy v - e + f - c = 0,
// a quick check when adding a convex one: 10 - 30 + 30 - 10. The row string names the library
// entry in some tests and is only a label in others.
struct Counts
{
    const char* row;
    int v, e, f, c;
};

void ExpectCounts(const Polytope4D& p, const Counts& c)
{
    EXPECT_EQ(p.mNumVerts, c.v);
    EXPECT_EQ(p.mNumEdges, c.e);
    EXPECT_EQ(p.mNumFaces, c.f);
    EXPECT_EQ(p.mNumCells, c.c);
    // Matching counts are not enough: the result must also have formed its cells, be closed and be
    // orientable.
    EXPECT_EQ(p.mFlags & (Polytope4D::kNoCellsFormed | Polytope4D::kNotClosed | Polytope4D::kNotOrientable), 0u);
}

void ExpectEqualEdges(Polytope4D& p)
{
    // Fills the two length members, so it has to run before they are read.
    p.CalcEdgeLengthRange();
    // Without this, a result collapsed to a point would pass as having equal edges.
    EXPECT_GT(p.mMinEdgeLength, kTol);
    EXPECT_NEAR(p.mMinEdgeLength, p.mMaxEdgeLength, 1e-9);
}

// The winding number separates shapes with the same number of sides: an octagon has 8 sides and 1
// wrap, an octagram 8 and 3.
int CountFaces(Polytope4D& p, int sides, int wraps)
{
    int count = 0;
    for (int i = 0; i < p.mNumFaces; ++i)
        if (p.GetFace(i)->mNumSides == sides && p.GetFace(i)->mNumWraps == wraps)
            ++count;
    return count;
}
}  // namespace

// Published counts of the rectified regular polytopes.
TEST_F(Truncate4DTest, RectifiedRegularPolytopes)
{
    ScopedScriptedServices scripted;
    // Rectifying puts one vertex on each source edge and keeps one cell for each source cell and
    // each source vertex. The tesseract's 32 edges give 32 vertices, and its 8 cells and 16
    // vertices give 24 cells.
    const Counts kCases[] = {
        {"1-Pen", 10, 30, 30, 10},
        {"2-Tes", 32, 96, 88, 24},
        {"3-Hex", 24, 96, 96, 24},
        {"4-Ico", 96, 288, 240, 48},
    };
    for (const Counts& c : kCases)
    {
        SCOPED_TRACE(c.row);
        std::unique_ptr<Poly> poly = BuildLibraryRow(c.row);
        ASSERT_NE(poly, nullptr);
        std::unique_ptr<Polytope4D> r = Polytope4D::Rectify(poly->mPolytope.get());
        ASSERT_NE(r, nullptr);
        ExpectCounts(*r, c);
        ExpectEqualEdges(*r);
    }
    EXPECT_EQ(scripted.services.CountCalls("MessageBox"), 0);
}

TEST_F(Truncate4DTest, RectifyNeedsAnEdgeTangentSphere)
{
    ScopedScriptedServices scripted;
    std::unique_ptr<Polytope4D> step = CreateStepPrism(7, 1, 2);
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(Polytope4D::Rectify(step.get()), nullptr);
    // ASSERT rather than EXPECT, because the next check dereferences the recorded call.
    ASSERT_NE(scripted.services.LastCall("MessageBox"), nullptr);
    EXPECT_EQ(scripted.services.LastCall("MessageBox")->text,
              "Can't rectify: polytope does not have edge-tangency sphere");
    EXPECT_EQ(Polytope4D::Rectify(nullptr), nullptr);
}

// Builds the 120-cell from its points alone, leaving faces and cells to the hull. Returns null
// when the hull or the completion fails; the completion is tried only after the hull succeeded.
std::unique_ptr<Polytope4D> Hull120Cell()
{
    auto p = std::make_unique<Polytope4D>();
    for (const Vec4D& v : Verts120Cell())
        p->NewVert(&v);
    if (!p->CreateConvexHull() || !p->FinishPolytope())
        return nullptr;
    return p;
}

TEST_F(Truncate4DTest, UniformTruncationsWithoutAQuestion)
{
    ScopedScriptedServices scripted;
    std::unique_ptr<Poly> pen = BuildLibraryRow("1-Pen");
    ASSERT_NE(pen, nullptr);
    std::unique_ptr<Polytope4D> hecatonicosachoron = Hull120Cell();
    ASSERT_NE(hecatonicosachoron, nullptr);
    // The ratio t makes the remainder of an edge, 1 - 2t, equal to the new edge across a corner.
    // For a triangle that edge is t, so t = 1/3; for a pentagon it is phi * t, so t = 1 / (2 +
    // phi), about 0.276. Each source edge leaves two vertices: 1200 edges give 2400.
    const struct
    {
        Counts counts;
        Polytope4D* source;
        double ratio;
    } kCases[] = {
        {{"5-cell", 20, 40, 30, 10}, pen->mPolytope.get(), 1.0 / 3.0},
        {{"120-cell", 2400, 4800, 3120, 720}, hecatonicosachoron.get(), (5.0 - std::sqrt(5.0)) / 10.0},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.counts.row);
        // Starts as true so that the check below proves the function cleared it.
        bool cancelled = true;
        EXPECT_NEAR(Polytope4D::GetUniformTruncationRatio(c.source, cancelled), c.ratio, 1e-12);
        EXPECT_FALSE(cancelled);
        std::unique_ptr<Polytope4D> t = Polytope4D::Truncate(c.source, kUnsetValue);
        ASSERT_NE(t, nullptr);
        ExpectCounts(*t, c.counts);
        ExpectEqualEdges(*t);
    }
    EXPECT_EQ(scripted.services.CountCalls("Question"), 0);
    EXPECT_EQ(scripted.services.CountCalls("MessageBox"), 0);
}

// The great grand stellated 120-cell's pentagrams wind twice: the retrograde form of the pentagram
// is the odd one, and the ratio is (5 + sqrt 5) / 10 with no question asked.
TEST_F(Truncate4DTest, PentagramFacesTakeTheOddDensity)
{
    ScopedScriptedServices scripted;
    std::unique_ptr<Poly> poly = BuildLibraryRow("16-Gogishi");
    ASSERT_NE(poly, nullptr);
    bool cancelled = true;
    // Cutting the corners of an n-gon that winds d times gives a 2n-gon winding d or n - d times.
    // For the pentagram that is 2 or 3, and only 3 shares no factor with 10. The ratio is about
    // 0.724, past the middle of the edge.
    EXPECT_NEAR(Polytope4D::GetUniformTruncationRatio(poly->mPolytope.get(), cancelled),
                (5.0 + std::sqrt(5.0)) / 10.0, 1e-12);
    EXPECT_FALSE(cancelled);
    EXPECT_EQ(scripted.services.CountCalls("Question"), 0);
}

TEST_F(Truncate4DTest, TesseractAsksForTheFormOfTruncation)
{
    std::unique_ptr<Poly> poly = BuildLibraryRow("2-Tes");
    ASSERT_NE(poly, nullptr);
    Polytope4D* tesseract = poly->mPolytope.get();
    // Both forms have the same counts, since each has two vertices on each of the 32 edges. Only
    // the face check further down tells them apart.
    const Counts truncated{"19-Tat", 64, 128, 88, 24};
    {
        // Each block has its own services, so answers and recorded calls do not carry over from
        // one form to the next.
        ScopedScriptedServices scripted;
        scripted.services.PushAnswer(0);
        bool cancelled = true;
        // For a square the edge across a corner is sqrt 2 * t, and 1 - 2t = sqrt 2 * t gives about
        // 0.293.
        EXPECT_NEAR(Polytope4D::GetUniformTruncationRatio(tesseract, cancelled), 1.0 - 1.0 / std::sqrt(2.0), 1e-12);
        EXPECT_FALSE(cancelled);
        const ScriptedServices::Call* question = scripted.services.LastCall("Question");
        ASSERT_NE(question, nullptr);
        EXPECT_EQ(question->caption, "Truncation choice");
        // Finding the text at position 0 tests that the question starts with it; what follows may
        // vary.
        EXPECT_EQ(question->text.rfind("There are two forms of truncation available for this model.\nPlease choose one.", 0),
                  0u);
        EXPECT_NE(question->text.find("Quasitruncation (retrograde truncation)"), std::string::npos);
    }
    {
        ScopedScriptedServices scripted;
        scripted.services.PushAnswer(0);
        std::unique_ptr<Polytope4D> normal = Polytope4D::Truncate(tesseract, kUnsetValue);
        ASSERT_NE(normal, nullptr);
        ExpectCounts(*normal, truncated);
        ExpectEqualEdges(*normal);
        EXPECT_EQ(CountFaces(*normal, 8, 1), 24);
    }
    {
        ScopedScriptedServices scripted;
        // Answer 1 picks the retrograde form, whose 24 squares become octagrams with 3 wraps.
        scripted.services.PushAnswer(1);
        std::unique_ptr<Polytope4D> quasi = Polytope4D::Truncate(tesseract, kUnsetValue);
        ASSERT_NE(quasi, nullptr);
        ExpectCounts(*quasi, truncated);
        ExpectEqualEdges(*quasi);
        EXPECT_EQ(CountFaces(*quasi, 8, 3), 24);
    }
    {
        ScopedScriptedServices scripted;
        // Answer 2 cancels: the result is null and no message box appears, unlike a refusal such
        // as Rectify's.
        scripted.services.PushAnswer(2);
        EXPECT_EQ(Polytope4D::Truncate(tesseract, kUnsetValue), nullptr);
        EXPECT_EQ(scripted.services.CountCalls("MessageBox"), 0);
    }
    // The source was used for every form above and must still have its own vertices.
    EXPECT_EQ(tesseract->mNumVerts, 16);
}

// Cut-down cells keep their source cells' colours, the new cells take the source vertices'.
TEST_F(Truncate4DTest, CellsTakeTheirSourcesColours)
{
    ScopedScriptedServices scripted;
    std::unique_ptr<Poly> poly = BuildLibraryRow("1-Pen");
    ASSERT_NE(poly, nullptr);
    Polytope4D* p = poly->mPolytope.get();
    for (int i = 0; i < 5; ++i)
    {
        // Cells and vertices are coloured in different bytes and with a different value for each
        // index, so a mixed-up source or a wrong order shows in the comparison.
        p->GetCell(i)->mColor = 0x010000u * uint32_t(i + 1);
        p->GetVert(i)->mColor = 0x000001u * uint32_t(i + 1);
    }
    for (int truncate = 0; truncate < 2; ++truncate)
    {
        SCOPED_TRACE(truncate ? "truncate" : "rectify");
        std::unique_ptr<Polytope4D> r =
            truncate ? Polytope4D::Truncate(p, 1.0 / 3.0) : Polytope4D::Rectify(p);
        ASSERT_NE(r, nullptr);
        ASSERT_EQ(r->mNumCells, 10);
        for (int i = 0; i < 5; ++i)
        {
            // Relies on the order of the result: first the cut-down cells in source order, then
            // the new cells in the order of the source vertices.
            EXPECT_EQ(r->GetCell(i)->mColor, 0x010000u * uint32_t(i + 1));
            EXPECT_EQ(r->GetCell(5 + i)->mColor, 0x000001u * uint32_t(i + 1));
        }
    }
}

TEST_F(Truncate4DTest, UniformExpansionsAreRuncinations)
{
    ScopedScriptedServices scripted;
    // Expansion yields a cell for every source cell, face, edge and vertex: 5 + 10 + 10 + 5 = 30
    // for the 5-cell and 8 + 24 + 32 + 16 = 80 for the tesseract. Its vertices are the pairs of a
    // cell and one of its corners, 8 * 8 = 64.
    const Counts kCases[] = {
        {"1-Pen", 20, 60, 70, 30},
        {"2-Tes", 64, 192, 208, 80},
    };
    for (const Counts& c : kCases)
    {
        SCOPED_TRACE(c.row);
        std::unique_ptr<Poly> poly = BuildLibraryRow(c.row);
        ASSERT_NE(poly, nullptr);
        std::unique_ptr<Polytope4D> x = Polytope4D::Expand(poly->mPolytope.get(), kUnsetValue);
        ASSERT_NE(x, nullptr);
        ExpectCounts(*x, c);
        ExpectEqualEdges(*x);
    }
    EXPECT_EQ(scripted.services.CountCalls("MessageBox"), 0);
}

TEST_F(Truncate4DTest, ExpansionEndsAreACopyAndTheDual)
{
    ScopedScriptedServices scripted;
    std::unique_ptr<Poly> poly = BuildLibraryRow("2-Tes");
    ASSERT_NE(poly, nullptr);
    std::unique_ptr<Polytope4D> copy = Polytope4D::Expand(poly->mPolytope.get(), 0.0);
    ASSERT_NE(copy, nullptr);
    ExpectCounts(*copy, {"copy", 16, 32, 24, 8});
    std::unique_ptr<Polytope4D> dual = Polytope4D::Expand(poly->mPolytope.get(), 1.0);
    ASSERT_NE(dual, nullptr);
    // The copy's counts in reverse order, as duality swaps vertices with cells and edges with
    // faces.
    ExpectCounts(*dual, {"dual", 8, 24, 32, 16});

    std::unique_ptr<Polytope4D> prism = BuildPrismOfRow("Octahemioctahedron");
    ASSERT_NE(prism, nullptr);
    ASSERT_TRUE(prism->mFlags & Polytope4D::kNoFiniteDual);
    // Drops calls recorded so far, so that the message found below must come from this Expand.
    scripted.services.Clear();
    EXPECT_EQ(Polytope4D::Expand(prism.get(), kUnsetValue), nullptr);
    ASSERT_NE(scripted.services.LastCall("MessageBox"), nullptr);
    EXPECT_EQ(scripted.services.LastCall("MessageBox")->text, "Can't expand: dual would be infinite");
    EXPECT_EQ(Polytope4D::Expand(nullptr, kUnsetValue), nullptr);
}

// On the 5-cell every face prism lies between two cells and three vertices: with red cells and
// blue vertices its colour is two thirds red and one third blue, brightened to a full red.
TEST_F(Truncate4DTest, ExpansionBlendsColours)
{
    ScopedScriptedServices scripted;
    std::unique_ptr<Poly> poly = BuildLibraryRow("1-Pen");
    ASSERT_NE(poly, nullptr);
    Polytope4D* p = poly->mPolytope.get();
    for (int i = 0; i < 5; ++i)
    {
        // Red is the low byte and blue the high one, which the masks and shifts below depend on.
        p->GetCell(i)->mColor = 0x0000FFu;
        p->GetVert(i)->mColor = 0xFF0000u;
    }
    std::unique_ptr<Polytope4D> x = Polytope4D::Expand(p, kUnsetValue);
    ASSERT_NE(x, nullptr);
    // The checks rely on the cell order: 0 to 4 are the moved cells, 5 to 9 the vertex cells, 10
    // to 19 the face prisms and 20 to 29 the edge prisms.
    ASSERT_EQ(x->mNumCells, 30);
    EXPECT_EQ(x->GetCell(0)->mColor, 0x0000FFu);  // moved cell
    EXPECT_EQ(x->GetCell(5)->mColor, 0xFF0000u);  // vertex cell
    // Face prism: red 2/3 / (2/3) = 1, blue (1/3) / (2/3) = 1/2.
    const uint32_t facePrism = x->GetCell(10)->mColor;
    EXPECT_EQ(facePrism & 0xFF, 0xFFu);
    // Half of 255 falls between two byte values, so the tolerance accepts 127 as well as 128.
    EXPECT_NEAR(double((facePrism >> 16) & 0xFF), 127.5, 1.0);
    EXPECT_EQ((facePrism >> 8) & 0xFF, 0u);
    // Edge prism: the ends weigh two thirds, so blue is full and red a half.
    const uint32_t edgePrism = x->GetCell(20)->mColor;
    EXPECT_EQ((edgePrism >> 16) & 0xFF, 0xFFu);
    EXPECT_NEAR(double(edgePrism & 0xFF), 127.5, 1.0);
}
}  // namespace truncate_4d_test
