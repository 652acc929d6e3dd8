// The stellation code checked against the library's table of Wenninger's stellations: the cells
// of the icosahedron's published stellations as the table lists them, met in stepping, in Miller's
// cycle and in the cell lines drawn.

#include "DiagramDrawingFixture.h"
#include "MillerStellationChecks.h"
#include "StellationCellsChecks.h"
#include "StellationSteppingChecks.h"

#include "kernel/Mat3.h"
#include "kernel/ScriptedServices.h"
#include "library/WenningerStellation.h"
#include "model/StellationOptions.h"
#include "model/StellationSettings.h"
#include "model/SymGroup.h"
#include "stellation/CellDiagram.h"
#include "stellation/PolyStellation.h"
#include "stellation/StellationCell.h"
#include "stellation/StellationCellGeometry.h"
#include "stellation/StellationCellLayer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

namespace stellation_cells_test
{
namespace
{
// Includes exactly the cells of the index runs.
void IncludeRuns(Stellation* st, const std::vector<StellationRun>& runs)
{
    for (StellationCell* c = st->mFirstCell; c; c = c->next)
    {
        bool in = false;
        for (const StellationRun& run : runs)
            in = in || (c->mIndex >= run.first && c->mIndex <= run.last);
        StellationCell::SetIncluded(c, in);
    }
}
}  // namespace

// The icosahedron's cells: 12 records in 8 layers; records 6 and 7 are the one chiral pair, as the
// published Wenninger runs use them (five tetrahedra take one of the pair, ten both).
TEST(StellationCells, IcosahedronCellsAgreeWithTheWenningerTable)
{
    ScopedScriptedServices scripted;
    auto model = BuildModel("3.3.3.3.3");
    ASSERT_NE(model, nullptr);
    Stellation* st = BuildStellation(*model);
    ASSERT_TRUE(st->IsBuilt());
    EXPECT_EQ(InternalErrors(scripted.services), "");
    EXPECT_EQ(st->GetNumCellRecords(), 12);
    EXPECT_EQ(st->GetNumCellLayers(), 8);
    EXPECT_EQ(st->GetNumCellTypes(), 11);
    EXPECT_EQ(st->GetMaxCellTypesPerLayer(), 3);
    // The final stellation (Wenninger 42) runs over every record.
    const std::vector<StellationRun> final = GetWenningerStellationRuns(42);
    ASSERT_EQ(final.size(), 1u);
    EXPECT_EQ(final[0].last, st->GetNumCellRecords() - 1);

    std::vector<int> chiral;
    for (StellationCell* c : Cells(st))
        if (c->GetMirror() != c)
        {
            chiral.push_back(c->mIndex);
            EXPECT_EQ(c->GetMirror()->GetMirror(), c);
            EXPECT_EQ(c->GetMirror()->mLayer, c->mLayer);
            EXPECT_EQ(c->GetNumCopies(), 60);
        }
    EXPECT_EQ(chiral, (std::vector<int>{6, 7}));
    EXPECT_TRUE(st->FindCell(6)->mFlags & kCellChiralFirst);
    EXPECT_TRUE(st->FindCell(7)->mFlags & kCellChiralSecond);
    EXPECT_EQ(StellationCell::GetIndexInLayer(st->FindCell(7)), 1);

    // The mirror image of a point inside cell 6's copy lies in a copy of cell 7.
    const std::vector<CellPlane> planes = GetCellPlanes(st);
    Vec3D p6, p7;
    ASSERT_TRUE(GetCellInteriorPoint(st->FindCell(6), planes, p6));
    ASSERT_TRUE(GetCellInteriorPoint(st->FindCell(7), planes, p7));
    Mat3 reflection;
    ASSERT_NE(model->poly.mGroup->GetReflectionMatrix(reflection), nullptr);
    Vec3D image;
    reflection.Transform(image, p6);
    bool found = false;
    SymOpIterator it;
    Mat3 turn;
    while (!found && model->poly.mGroup->NextOperation(it, true, &turn))
    {
        Vec3D q;
        turn.Transform(q, image);
        found = InSameCell(planes, q, p7);
    }
    EXPECT_TRUE(found);

    OptionsGuard options;
    StoreStellationOptions(0);
    IncludeRuns(st, GetWenningerStellationRuns(24));  // compound of five tetrahedra: chiral
    EXPECT_EQ(st->mNumUnmatchedChiralCells, 1);
    IncludeRuns(st, GetWenningerStellationRuns(25));  // ten tetrahedra: both
    EXPECT_EQ(st->mNumUnmatchedChiralCells, 0);
}
}  // namespace stellation_cells_test

namespace miller_stellation_test
{
namespace
{
CellSet FromRuns(const Stellation* st, const std::vector<StellationRun>& runs)
{
    CellSet set(size_t(st->GetNumCellRecords()), false);
    ApplyStellationRuns(runs, st->GetNumCellRecords(), [&set](int cell, bool on) { set[size_t(cell)] = on; });
    return set;
}
}  // namespace

TEST_F(MillerStellation, TheIcosahedronCycleListsEachStellationOnce)
{
    Stellation* st = Build("3.3.3.3.3");
    ASSERT_NE(st, nullptr);
    const std::vector<Shown> cycle = Cycle(st);
    ASSERT_FALSE(cycle.empty());
    std::set<CellSet> seen;
    for (const Shown& s : cycle)
    {
        SetCells(st, s.cells);
        EXPECT_TRUE(seen.insert(s.cells).second);
        EXPECT_TRUE(st->HasNoInaccessibleCells());
        EXPECT_EQ(st->IsConnected(), !s.compound);
    }
    // No chiral stellation comes with its mirror image.
    for (const Shown& s : cycle)
    {
        const CellSet image = MirrorOf(st, s.cells);
        if (image != s.cells)
        {
            EXPECT_EQ(seen.count(image), 0u);
        }
    }
    // The icosahedron itself, the small triambic icosahedron, the compound of five octahedra, the
    // final stellation, and the compound of five tetrahedra in one hand or the other.
    CellSet original(size_t(st->GetNumCellRecords()), false);
    original[0] = true;
    EXPECT_EQ(seen.count(original), 1u);
    for (int w : {26, 23, 42})
    {
        SCOPED_TRACE(w);
        EXPECT_EQ(seen.count(FromRuns(st, GetWenningerStellationRuns(w))), 1u);
    }
    const CellSet fiveTetrahedra = FromRuns(st, GetWenningerStellationRuns(24));
    EXPECT_EQ(seen.count(fiveTetrahedra) + seen.count(MirrorOf(st, fiveTetrahedra)), 1u);
    // After the last one the core comes again.
    EXPECT_EQ(Cells(st), cycle.back().cells);
    EXPECT_FALSE(st->NextByCriteria());
    EXPECT_EQ(Cells(st), original);
    EXPECT_EQ(InternalErrors(mScripted.services), "");
}
}  // namespace miller_stellation_test

namespace stellation_stepping_test
{
TEST_F(StellationStepping, PrimaryStellationsAreWholePatchesBetweenMirrorLines)
{
    StoreStellationCriterion(kCriterionPrimary);
    ScopedScriptedServices scripted;
    {
        // Every line of the dodecahedron's diagram lies in a mirror plane: each region is a patch,
        // and the primary stellations are the four of the mainline.
        auto model = BuildModel("5.5.5");
        ASSERT_NE(model, nullptr);
        Stellation* st = Build(*model);
        ASSERT_TRUE(st->IsBuilt());
        st->GoToCore();
        for (int k = 0; k < 4; ++k)
        {
            EXPECT_TRUE(IsLayersUpTo(st, k));
            EXPECT_EQ(st->NextByCriteria(), k < 3);
        }
        EXPECT_TRUE(IsLayersUpTo(st, 0));
    }
    // The icosahedron's are the icosahedron and six of its published stellations (Wenninger's
    // 26, 23, 32, 34, 28 and 33, as the table of their cells gives them), in the order of their
    // lowest facets; Previous goes back through them.
    auto model = BuildModel("3.3.3.3.3");
    ASSERT_NE(model, nullptr);
    Stellation* st = Build(*model);
    ASSERT_TRUE(st->IsBuilt());
    std::vector<std::vector<bool>> expected;
    for (int w : {0, 26, 23, 32, 34, 28, 33})
    {
        std::vector<bool> cells(size_t(st->GetNumCellRecords()) + 1, false);
        if (w == 0)
            cells[0] = true;
        else
            ApplyStellationRuns(GetWenningerStellationRuns(w), st->GetNumCellRecords(),
                                [&cells](int cell, bool on) { cells[size_t(cell)] = on; });
        expected.push_back(cells);
    }
    st->GoToCore();
    for (size_t k = 0; k < expected.size(); ++k)
    {
        SCOPED_TRACE(k);
        EXPECT_EQ(Inclusion(st), expected[k]);
        EXPECT_EQ(st->NextByCriteria(), k + 1 < expected.size());
    }
    EXPECT_EQ(Inclusion(st), expected[0]);
    EXPECT_FALSE(st->PreviousByCriteria());
    for (size_t k = expected.size(); k-- > 0;)
    {
        SCOPED_TRACE(k);
        EXPECT_EQ(Inclusion(st), expected[k]);
        EXPECT_EQ(st->PreviousByCriteria(), k > 0);
    }
    EXPECT_EQ(InternalErrors(scripted.services), "");
}
}  // namespace stellation_stepping_test

namespace diagram_drawing_test
{
TEST_F(DiagramDrawingTest, CellLinesLieOffTheSurfaceAndAreDrawnOnce)
{
    ScopedSceneDrawer scope(&mDrawer);
    const FaceVert* face = mType->mFirstFace;
    ASSERT_NE(face, nullptr);
    // The compound of five tetrahedra: its faces are crossed by boundaries of cells that no other
    // face meets.
    for (StellationCell* c = mStellation->mFirstCell; c; c = c->next)
    {
        bool in = false;
        for (const StellationRun& run : GetWenningerStellationRuns(24))
            in = in || (c->mIndex >= run.first && c->mIndex <= run.last);
        StellationCell::SetIncluded(c, in);
    }
    GetStellationSettings().showCellLines = false;
    GetStellationDiagram(mType)->DrawCellLines(face, Vec3D{0, 0, 0}, 1.0);
    EXPECT_EQ(mDrawer.CountCalls("DrawLines"), 0);

    GetStellationSettings().showCellLines = true;
    GetStellationDiagram(mType)->DrawCellLines(face, Vec3D{0, 0, 0}, 1.0);
    auto batches = LineBatches();
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_GT(batches[0].size(), 0u);
    // Each segment once, in either direction.
    using End = std::tuple<long, long, long>;
    std::set<std::pair<End, End>> seen;
    const auto key = [&](size_t i, const RecordingSceneDrawer::Call& line) {
        return End{std::lround(line.values[i] * 1e6), std::lround(line.values[i + 1] * 1e6),
                   std::lround(line.values[i + 2] * 1e6)};
    };
    for (const auto& line : batches[0])
    {
        const auto a = std::make_pair(key(0, line), key(3, line));
        const auto b = std::make_pair(key(3, line), key(0, line));
        EXPECT_TRUE(seen.insert(a).second);
        EXPECT_EQ(seen.count(b), b == a ? 1u : 0u);
        // Lines lie in the face's plane.
        const Vec3D p{line.values[0], line.values[1], line.values[2]};
        EXPECT_NEAR(Vec3Dot(p, face->mZAxis), Vec3Dot(face->mCentre, face->mZAxis), 1e-9);
    }
    EXPECT_TRUE(mDrawer.lighting);

    // The original icosahedron's face is one region: nothing but surface edges.
    IncludeLayersUpTo(0);
    mDrawer.calls.clear();
    GetStellationDiagram(mType)->DrawCellLines(face, Vec3D{0, 0, 0}, 1.0);
    EXPECT_EQ(mDrawer.CountCalls("DrawLines"), 0);
}

// The lines are worked out once for the type and placed on each face; every cell change, either
// way, gives new ones.
TEST_F(DiagramDrawingTest, CellLinesFollowEveryFaceAndEveryCellChange)
{
    ScopedSceneDrawer scope(&mDrawer);
    GetStellationSettings().showCellLines = true;
    const FaceVert* first = mType->mFirstFace;
    ASSERT_NE(first, nullptr);
    std::vector<const FaceVert*> faces;
    for (const FaceVert* f = first; f && faces.size() < 20; f = f->mNextOfType)
        faces.push_back(f);
    ASSERT_EQ(faces.size(), 20u);
    const auto includeFiveTetrahedra = [this] {
        for (StellationCell* c = mStellation->mFirstCell; c; c = c->next)
        {
            bool in = false;
            for (const StellationRun& run : GetWenningerStellationRuns(24))
                in = in || (c->mIndex >= run.first && c->mIndex <= run.last);
            StellationCell::SetIncluded(c, in);
        }
    };
    const auto linesOn = [this](const FaceVert* face) {
        mDrawer.calls.clear();
        GetStellationDiagram(mType)->DrawCellLines(face, Vec3D{0, 0, 0}, 1.0);
        const auto batches = LineBatches();
        return batches.empty() ? std::vector<RecordingSceneDrawer::Call>() : batches[0];
    };

    IncludeLayersUpTo(0);
    EXPECT_TRUE(linesOn(first).empty());
    includeFiveTetrahedra();
    const size_t count = linesOn(first).size();
    EXPECT_GT(count, 0u);
    // Every face of the icosahedron shows the same lines, in its own plane.
    for (const FaceVert* face : faces)
    {
        const std::vector<RecordingSceneDrawer::Call> lines = linesOn(face);
        EXPECT_EQ(lines.size(), count);
        for (const auto& line : lines)
            for (size_t i : {size_t(0), size_t(3)})
            {
                const Vec3D p{line.values[i], line.values[i + 1], line.values[i + 2]};
                EXPECT_NEAR(Vec3Dot(p, face->mZAxis), Vec3Dot(face->mCentre, face->mZAxis), 1e-9);
            }
    }
    IncludeLayersUpTo(0);
    EXPECT_TRUE(linesOn(first).empty());
    includeFiveTetrahedra();
    EXPECT_EQ(linesOn(first).size(), count);
}
}  // namespace diagram_drawing_test
