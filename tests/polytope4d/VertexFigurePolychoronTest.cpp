/*
 * Grows 4D polytopes from vertex figures and checks the result, from the small fraction and
 * template helpers up to whole polychora. BuildRow makes a figure from its vertex configuration,
 * CreatePolychoronFromVertexFigure grows the polytope, and its element counts, edge lengths, cell
 * colours and flags are compared with known values. Questions and message boxes go to a
 * ScopedScriptedServices object, so an answer has to be queued before the call that asks for it.
 * The two cancel tests also replace the progress clock during the growth and put the old one back
 * straight after it.
 */
#include "PolychoronCounts.h"
#include "Polytope4DFixtures.h"

#include "kernel/ColorRGB.h"
#include "kernel/Progress.h"
#include "kernel/ScriptedServices.h"
#include "model/CreatePoly.h"
#include "model/ElemList.h"
#include "model/FaceVert.h"
#include "model/Poly.h"
#include "model/PolyTemplate.h"
#include "model/SimplePoly.h"
#include "polytope4d/Element4D.h"
#include "polytope4d/Polytope4D.h"
#include "polytope4d/VertexFigurePolychoron.h"
#include "polytope4d/VertexFigureTemplate.h"
#include "support/PolyBuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <numbers>
#include <set>
#include <string>
#include <vector>

namespace vertex_figure_polychoron_test
{
namespace
{
// A Platonic figure by its name, made from its vertex configuration as the catalogue makes its row.
std::unique_ptr<Poly> BuildRow(const char* name)
{
    static const std::map<std::string, const char*> kConfigurations = {
        {"Tetrahedron", "3.3.3"}, {"Octahedron", "3.3.3.3"}, {"Cube", "4.4.4"}, {"Icosahedron", "3.3.3.3.3"},
        {"Great Truncated Icosidodecahedron", "10/3.4.6"}};
    const auto it = kConfigurations.find(name);
    // An unknown name gives null, as does a configuration that can't be built; the callers stop on
    // that with ASSERT_NE before they use the figure.
    if (it == kConfigurations.end())
        return nullptr;
    auto poly = std::make_unique<Poly>();
    PolyTemplate templ;
    // The order matters: the template is handed on to the Poly only when Parse has succeeded,
    // because || stops at the first failure.
    if (!templ.Parse(it->second, false) || !poly->PrepareFromTemplate(&templ, 0))
        return nullptr;
    return poly;
}
}  // namespace

TEST(VertexFigurePolychoronTest, ToFractionFindsSmallDenominators)
{
    struct Case
    {
        const char* name;
        double x;
        bool ok;
        int n, d;
    };
    // Pi must fail: even 355/113, its best fraction with a denominator below ten thousand, misses
    // by about 2.7e-7, which is more than the tolerance of 1e-7. The other values are exact
    // fractions up to rounding, such as 2.5 = 5/2.
    const Case cases[] = {
        {"whole", 3.0, true, 3, 1},
        {"five halves", 2.5, true, 5, 2},
        {"eight thirds", 8.0 / 3.0, true, 8, 3},
        {"ten thirds", 10.0 / 3.0, true, 10, 3},
        {"seven eighths", 7.0 / 8.0, true, 7, 8},
        {"pi", std::numbers::pi, false, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        int n = 0;
        int d = 0;
        EXPECT_EQ(ToFraction(c.x, n, d, 1e-7), c.ok);
        // After a failed search n and d are not looked at, so the test sets no rule for what they
        // then hold.
        if (c.ok)
        {
            EXPECT_EQ(n, c.n);
            EXPECT_EQ(d, c.d);
        }
    }
    // The comparison is "shorter first", which sorts lengths in ascending order.
    EXPECT_TRUE(CompareSquaredLengths(1.0, 2.0));
    EXPECT_FALSE(CompareSquaredLengths(2.0, 1.0));
}

TEST(VertexFigurePolychoronTest, CubeTemplateIsInCyclicOrderAndCopiesCleanly)
{
    ScopedScriptedServices scripted;
    Poly cube;
    BuildPoly(cube, CubeSpec(), false);
    VertexFigureTemplate templ;
    ASSERT_TRUE(templ.Build(&cube.mFaces, &cube.mVerts));
    // The sizes are asserted, not just expected, because the code below indexes into these lists.
    // For the cube they satisfy 8 - 12 + 6 = 2.
    ASSERT_EQ(templ.mVerts.size(), 8u);
    ASSERT_EQ(templ.mEdges.size(), 12u);
    ASSERT_EQ(templ.mFaces.size(), 6u);
    for (const TemplateVertex& v : templ.mVerts)
    {
        ASSERT_EQ(v.mEdges.size(), 3u);
        // Each edge shares a face with the next: a turn around the vertex. (An edge's faces are in
        // the order its last sorted vertex left them: the two ends turn opposite ways.)
        for (size_t i = 0; i < 3; ++i)
        {
            const TemplateEdge* a = v.mEdges[i];
            const TemplateEdge* b = v.mEdges[(i + 1) % 3];
            // Each edge holds its two faces in an order that doesn't depend on the vertex being
            // looked at, so all four pairings have to be tried.
            EXPECT_TRUE(a->mFaces[0] == b->mFaces[0] || a->mFaces[0] == b->mFaces[1] || a->mFaces[1] == b->mFaces[0] ||
                        a->mFaces[1] == b->mFaces[1]);
            EXPECT_TRUE(a->mEnds[0] == &v || a->mEnds[1] == &v);
        }
    }
    for (const TemplateFace& f : templ.mFaces)
    {
        ASSERT_EQ(f.mEdges.size(), 4u);
        for (size_t i = 0; i < 4; ++i)
        {
            const TemplateEdge* a = f.mEdges[i];
            const TemplateEdge* b = f.mEdges[(i + 1) % 4];
            // Successive edges of the square must meet in a corner. Opposite edges share none, so
            // a list in the order 0, 2, 1, 3 would fail at its first step.
            EXPECT_TRUE(a->mEnds[0] == b->mEnds[0] || a->mEnds[0] == b->mEnds[1] || a->mEnds[1] == b->mEnds[0] ||
                        a->mEnds[1] == b->mEnds[1]);
            EXPECT_TRUE(f.mEdges[i]->mFaces[0] == &f || f.mEdges[i]->mFaces[1] == &f);
            EXPECT_EQ(f.IndexOfEdge(f.mEdges[i]), int(i));
        }
    }
    // Around a vertex through a face, and back: the step finds the neighbouring edge at the vertex.
    const TemplateVertex& v0 = templ.mVerts[0];
    // The variable face is both input and output of the step below. It goes in as one face of the
    // edge and comes back as the face on the edge's other side, and the edge returned lies on that
    // second face.
    TemplateFace* face = v0.mEdges[0]->mFaces[0];
    const TemplateEdge* next = v0.NextEdgeThroughFace(v0.mEdges[0], face);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(face, v0.mEdges[0]->mFaces[1]);
    EXPECT_NE(face->IndexOfEdge(next), -1);
    EXPECT_TRUE(next->mEnds[0] == &v0 || next->mEnds[1] == &v0);
    EXPECT_NE(next, v0.mEdges[0]);
    EXPECT_EQ(scripted.services.CountCalls("MessageBox"), 0);

    // Marks are set on the original first, to tell apart what a copy keeps and what it resets: the
    // fraction and plane distance of an edge carry over, while the vertex flags come out as zero.
    templ.mEdges[0].mN = 5;
    templ.mEdges[0].mD = 2;
    templ.mEdges[0].mPlaneDistance = 0.25;
    templ.mVerts[0].mFlags = TemplateVertex::kPaired;
    std::unique_ptr<LocalVertexFigure> copy = templ.MakeLocalCopy();
    EXPECT_EQ(copy->mKey, -1);
    EXPECT_EQ(copy->mNumCandidates, 0);
    EXPECT_EQ(copy->mFirstCandidate, nullptr);
    // With no candidates in the list the best score is 999999, and clearing the list later brings
    // that value back.
    EXPECT_EQ(copy->GetBestScore(), 999999);
    EXPECT_EQ(copy->mVerts[0].mFlags, 0u);
    EXPECT_EQ(copy->mEdges[0].mN, 5);
    EXPECT_EQ(copy->mEdges[0].mD, 2);
    EXPECT_EQ(copy->mEdges[0].mPlaneDistance, 0.25);
    // Edges, vertices and faces refer to each other by pointer, so a copy must point into its own
    // arrays. A pointer still aimed at the original would read plausible data while templ lives,
    // hence the checks of address ranges instead of values.
    for (const TemplateEdge& e : copy->mEdges)
    {
        EXPECT_EQ(e.mMadeFace, nullptr);
        for (const TemplateVertex* end : e.mEnds)
            EXPECT_TRUE(end >= copy->mVerts.data() && end < copy->mVerts.data() + copy->mVerts.size());
        for (const TemplateFace* f : e.mFaces)
            EXPECT_TRUE(f >= copy->mFaces.data() && f < copy->mFaces.data() + copy->mFaces.size());
    }
    for (const TemplateVertex& v : copy->mVerts)
        for (const TemplateEdge* e : v.mEdges)
            EXPECT_TRUE(e >= copy->mEdges.data() && e < copy->mEdges.data() + copy->mEdges.size());
    for (const TemplateFace& f : copy->mFaces)
        EXPECT_EQ(f.mMadeCell, nullptr);

    auto placement = std::make_unique<VertexFigurePlacement>();
    placement->mScore = 7;
    // The move hands ownership to the copy, and placement is null from here on.
    copy->AddCandidate(std::move(placement));
    EXPECT_EQ(copy->GetBestScore(), 7);
    copy->ClearCandidates();
    EXPECT_EQ(copy->mNumCandidates, 0);
    EXPECT_EQ(copy->GetBestScore(), 999999);
}

TEST(VertexFigurePolychoronTest, MoreThanTwentyFiveEdgeClassesNeverShareOne)
{
    // The 27 edges run between the same two vertices and the same two faces, so that length alone
    // can set their classes apart.
    std::vector<TemplateVertex> verts(2);
    std::vector<TemplateFace> faces(2);
    std::vector<TemplateEdge> edges(27);
    for (size_t i = 0; i < edges.size(); ++i)
    {
        edges[i].mEnds[0] = &verts[0];
        edges[i].mEnds[1] = &verts[1];
        edges[i].mFaces[0] = &faces[0];
        edges[i].mFaces[1] = &faces[1];
        // The last edge repeats the first one's length: one class with it.
        edges[i].mLengthSq = i + 1 < edges.size() ? 1.0 + double(i) : 1.0;
    }
    // Squared lengths run 1, 2, ... 26 and then 1 again: 27 edges in 26 classes.
    EXPECT_EQ(AssignFaceClasses(edges), 26);
    std::set<int> classes;
    std::set<uint32_t> bits;
    // The loop leaves out the last edge, the repeat, so the sets below count the 26 distinct
    // lengths. A class bit of zero means "no bit" and is not collected.
    for (size_t i = 0; i + 1 < edges.size(); ++i)
    {
        classes.insert(edges[i].mClass);
        if (edges[i].mClassBit)
            bits.insert(edges[i].mClassBit);
    }
    EXPECT_EQ(classes.size(), 26u);
    EXPECT_EQ(bits.size(), 25u) << "the flag bits hold 25 classes";
    EXPECT_EQ(edges[25].mClassBit, 0u) << "the 26th class has no bit to share";
    EXPECT_EQ(edges[26].mClass, edges[0].mClass);
}

TEST(VertexFigurePolychoronTest, RegularPolychoraGrowFromPlatonicFigures)
{
    struct Case
    {
        const char* figure;
        const char* buttons;  // the question's buttons; null when no question is expected
        int answer;
        Counts counts;
    };
    const char* const kQuestion = "More than one set of faces seems possible for this\nvertex figure.  Choose from the "
                                  "following sets:";
    // The answer counts the question's buttons from the left, so 1 for the tetrahedron picks "3"
    // and gives the 5-cell. Counts are vertices, edges, faces and cells, and their alternating sum
    // is zero in each row, as in 16 - 32 + 24 - 8 for the tesseract. The cube goes through without
    // a question, so it has no buttons.
    const Case cases[] = {
        {"Tetrahedron", "5/2|3|4|5|Cancel", 0, {600, 1200, 720, 120}},  // the great grand stellated 120-cell
        {"Tetrahedron", "5/2|3|4|5|Cancel", 1, {5, 10, 10, 5}},
        {"Tetrahedron", "5/2|3|4|5|Cancel", 2, {16, 32, 24, 8}},
        {"Tetrahedron", "5/2|3|4|5|Cancel", 3, {600, 1200, 720, 120}},  // the 120-cell
        {"Cube", nullptr, 0, {24, 96, 96, 24}},
        {"Icosahedron", "5/2|3|Cancel", 1, {120, 720, 1200, 600}},  // the 600-cell
        {"Icosahedron", "5/2|3|Cancel", 0, {120, 720, 720, 120}},   // the great stellated 120-cell
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.figure) + " " + std::to_string(c.answer));
        std::unique_ptr<Poly> figure = BuildRow(c.figure);
        ASSERT_NE(figure, nullptr);
        ScopedScriptedServices scripted;
        // The answer must be queued before the growth starts, since the question is asked inside
        // that call.
        if (c.buttons)
            scripted.services.PushAnswer(c.answer);
        std::unique_ptr<Polytope4D> p = CreatePolychoronFromVertexFigure(figure.get(), nullptr, 0);
        if (c.buttons)
        {
            const ScriptedServices::Call* call = scripted.services.LastCall("Question");
            ASSERT_NE(call, nullptr);
            EXPECT_EQ(call->caption, "Multiple vertex figure matches");
            EXPECT_EQ(call->text, std::string(kQuestion) + "\n[" + c.buttons + "]");
        }
        else
            EXPECT_EQ(scripted.services.CountCalls("Question"), 0);
        ExpectCounts(p.get(), c.counts);
        EXPECT_EQ(scripted.services.CountCalls("MessageBox"), 0);
        // What follows reads through p, so a failed growth moves on to the next case.
        if (!p)
            continue;
        // This call has to come first, as it works out the two lengths compared below. Shortest
        // and longest agreeing within 1e-9 means that the edges are all of one length.
        p->CalcEdgeLengthRange();
        EXPECT_NEAR(p->mMinEdgeLength, p->mMaxEdgeLength, 1e-9);
        // The cells take the colours of the figure's faces.
        std::set<uint32_t> faceColors;
        // The figure's colours are converted to the packed form the cells store, so that the two
        // can be compared directly.
        for (const FaceVert* f = figure->mFaces.mFirst; f; f = f->mNext)
            faceColors.insert(ColorToRGB(f->mColor));
        for (Element4D* e = p->mFirstCell; e; e = e->next)
            EXPECT_TRUE(faceColors.count(e->mColor));
    }
}

TEST(VertexFigurePolychoronTest, TheDefaultIsTheTriangleAndCancelBuildsNothing)
{
    std::unique_ptr<Poly> tetrahedron = BuildRow("Tetrahedron");
    ASSERT_NE(tetrahedron, nullptr);
    {
        // No answer is queued here, so the question falls back on its default. The 5-cell that
        // results shows that the default was the triangle.
        ScopedScriptedServices scripted;
        ExpectCounts(CreatePolychoronFromVertexFigure(tetrahedron.get(), nullptr, 0).get(), {5, 10, 10, 5});
    }
    {
        ScopedScriptedServices scripted;
        // Now an unanswered question counts as Cancel. The result is null, and no message box may
        // follow, since cancelling is not an error.
        scripted.services.cancelUnanswered = true;
        EXPECT_EQ(CreatePolychoronFromVertexFigure(tetrahedron.get(), nullptr, 0), nullptr);
        EXPECT_EQ(scripted.services.CountCalls("MessageBox"), 0);
    }
    // The octahedron's triangles make the 16-cell: chosen through the name's polygon.
    std::unique_ptr<Poly> octahedron = BuildRow("Octahedron");
    ASSERT_NE(octahedron, nullptr);
    // With the flag set, the polygon is read from the hint "(3)", and the question is skipped
    // altogether.
    ScopedScriptedServices scripted;
    ExpectCounts(CreatePolychoronFromVertexFigure(octahedron.get(), "(3)", kPolychoronUseNameHint).get(),
                 {8, 24, 32, 16});
    EXPECT_EQ(scripted.services.CountCalls("Question"), 0);
}

TEST(VertexFigurePolychoronTest, FiguresThatCannotServeAreRefused)
{
    std::unique_ptr<Poly> octahedron = BuildRow("Octahedron");
    ASSERT_NE(octahedron, nullptr);
    PolySpec lopsided = CubeSpec();
    // With one corner moved, no sphere passes through all eight vertices.
    lopsided.verts[6] = {1.5, 1.5, 1.5};
    Poly offSphere;
    BuildPoly(offSphere, lopsided, false);
    // A 101-gonal prism on its sphere: 202 vertices.
    PolySpec prism;
    // Two rings of 101 make 202 vertices, each at distance sqrt(1 + 0.09) from the origin. The
    // prism therefore has a circumcentre, and only its size can be the ground for refusing it.
    const int n = 101;
    for (int z : {-1, 1})
        for (int i = 0; i < n; ++i)
        {
            const double a = 2 * std::numbers::pi * i / n;
            prism.verts.push_back({std::cos(a), std::sin(a), 0.3 * z});
        }
    prism.faces.resize(2);
    // The bottom ring is listed backwards so that both end faces turn the right way seen from
    // outside. The modulo closes the band of sides: for i = 100 the face is 100, 0, 101, 201.
    for (int i = 0; i < n; ++i)
    {
        prism.faces[0].push_back(n - 1 - i);
        prism.faces[1].push_back(n + i);
        prism.faces.push_back({i, (i + 1) % n, n + (i + 1) % n, n + i});
    }
    Poly manyVerts;
    BuildPoly(manyVerts, prism, false);
    struct Case
    {
        const char* name;
        Poly* figure;
        const char* hint;
        const char* message;
    };
    // Squares on an octahedron would put eight cubes round each vertex, which is the cubic
    // honeycomb {4,3,4}: it fills flat space and never closes up in 4D.
    const Case cases[] = {
        {"squares round an octahedron lie flat", octahedron.get(), "(4)",
         "It does not appear possible to use this polyhedron\nas a vertex figure for a 4D polytope."},
        {"no circumcentre", &offSphere, nullptr,
         "Model does not have a circumcentre,\nso it can't be used as a vertex figure."},
        {"more vertices than any figure", &manyVerts, nullptr,
         "A vertex figure can have at most 200 vertices;\nthis model has 202."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ScopedScriptedServices scripted;
        EXPECT_EQ(CreatePolychoronFromVertexFigure(c.figure, c.hint, c.hint ? kPolychoronUseNameHint : 0), nullptr);
        // Asserted because the next line dereferences the last call.
        ASSERT_EQ(scripted.services.CountCalls("MessageBox"), 1);
        EXPECT_NE(scripted.services.LastCall("MessageBox")->text.find(c.message), std::string::npos)
            << scripted.services.LastCall("MessageBox")->text;
    }
}

TEST(VertexFigurePolychoronTest, ACancelledGrowthLeavesAFinishedOpenPolytope)
{
    std::unique_ptr<Poly> icosahedron = BuildRow("Icosahedron");
    ASSERT_NE(icosahedron, nullptr);
    ScopedScriptedServices scripted;
    // Button 1 is "3", the choice that would end in the 600-cell if nothing stopped it.
    scripted.services.PushAnswer(1);
    scripted.services.cancelAtPump = 30;
    // The old clock is kept and put back before the first assertion on the result, because a
    // failing ASSERT leaves the test at once and would carry the fake clock into later tests.
    const ProgressClock previous = SetProgressClock(FakeProgressClock);
    std::unique_ptr<Polytope4D> p = CreatePolychoronFromVertexFigure(icosahedron.get(), nullptr, 0);
    SetProgressClock(previous);
    // A cancelled growth must still close its progress display and undo each wait cursor it set.
    EXPECT_FALSE(InProgress());
    EXPECT_EQ(scripted.services.waitCursorDepth, 0);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->mFlags & Polytope4D::kNotClosed);
    // The seed vertex alone has 20 cells round it, one for each face of the icosahedron. A count
    // above 20 and below 600 shows that the growth got past the seed and stopped before closing.
    EXPECT_GT(p->mNumCells, 20);
    EXPECT_LT(p->mNumCells, 600);
}

// A figure of 120 vertices reaches some 470 new polytope vertices with each placement, and each
// is matched before the next placement: the window answers between them, so a Cancel stops the
// step it falls in, leaving only the cells round the seed (one for each of the figure's 62 faces).
TEST(VertexFigurePolychoronTest, ACancelStopsTheMatchingOfAGrowthStep)
{
    std::unique_ptr<Poly> figure = BuildRow("Great Truncated Icosidodecahedron");
    ASSERT_NE(figure, nullptr);
    // The numbers below rest on these sizes. With one decagram, one square and one hexagon at each
    // of 120 vertices there are 120/10 + 120/4 + 120/6 = 12 + 30 + 20 = 62 faces.
    ASSERT_EQ(figure->mVerts.mCount, 120);
    ASSERT_EQ(figure->mFaces.mCount, 62);
    ScopedScriptedServices scripted;
    scripted.services.cancelAtPump = 5;
    const ProgressClock previous = SetProgressClock(FakeProgressClock);
    std::unique_ptr<Polytope4D> p = CreatePolychoronFromVertexFigure(figure.get(), nullptr, 0);
    SetProgressClock(previous);
    EXPECT_FALSE(InProgress());
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->mFlags & Polytope4D::kNotClosed);
    EXPECT_EQ(p->mNumCells, 62);
    // The pump count is pinned beside the cell count, so a growth that went on working for long
    // after the Cancel would show up here.
    EXPECT_EQ(scripted.services.progressPumps, 6);
}

}  // namespace vertex_figure_polychoron_test
