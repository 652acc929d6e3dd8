/*
 * Builds stellations of small polyhedra and checks the cells against known counts and against the
 * links between cells, facets and layers. Most tests follow one path: scripted services are
 * installed, a model is made from its vertex configuration, its face-side or vertex-side
 * stellation is built, and the cell list is walked from first to last. The rest watch the build
 * from outside, through a shell and services that record calls, to see what is asked, fitted,
 * cancelled or refused. Services, shell, clock and options are program-wide state, so scope
 * objects swap them in before the model is made and put them back at the end.
 */
#include "StellationCellsChecks.h"

#include "kernel/Progress.h"
#include "kernel/ScriptedServices.h"
#include "kernel/UndoKinds.h"
#include "kernel/ViewTypes.h"
#include "model/ModelBuildSuspension.h"
#include "model/StellationOptions.h"
#include "model/StellationSettings.h"
#include "stellation/PolyStellation.h"
#include "stellation/Stellation.h"
#include "stellation/StellationCell.h"
#include "stellation/StellationCellGeometry.h"
#include "stellation/StellationCellLayer.h"
#include "stellation/StellationCells.h"
#include "stellation/StellationDiagram.h"
#include "stellation/StellationSurface.h"
#include "support/RecordingShell.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace stellation_cells_test
{
namespace
{
// The real cells of each layer before the outer cell's.
std::vector<int> CellsPerLayer(const Stellation* st)
{
    // Layers are numbered from 0 and the outer cell's layer is left out of this count, so a real
    // cell's layer number is a valid index here.
    std::vector<int> counts(size_t(st->GetNumCellLayers()), 0);
    // Stopping before the last cell matters: the outer cell's layer number equals the size of the
    // vector, so at() would throw for it. A record stands for a whole class of symmetric cells,
    // hence the copies are added and not 1.
    for (const StellationCell* c = st->mFirstCell; c && c != st->mLastCell; c = c->next)
        counts.at(size_t(c->mLayer->mNumber)) += c->GetNumCopies();
    return counts;
}

// Nothing resets this, so the time goes on rising from one test to the next; the tests depend on
// the steps between readings and not on the value itself.
int64_t gFakeNow = 0;
int64_t FakeClock()
{
    return gFakeNow += 10000;  // every step late enough to show the window and pump it
}

// The member initializer installs the fake clock as the object is made and keeps the one it
// replaced, so declaring the object is enough. It has to come before the build whose pumps are to
// be counted.
struct FakeClockScope
{
    ProgressClock previous = SetProgressClock(FakeClock);
    ~FakeClockScope() { SetProgressClock(previous); }
};

// Scripted services that note which caption each pump went on to show.
class PumpingServices : public ScriptedServices
{
public:
    std::vector<std::pair<int, std::string>> captions;  // the pump before, and the caption

    void UpdateProgressWindow(const ProgressDisplay& display) override
    {
        // Pumps are numbered from 0, so the last one made is the count less 1: after five pumps a
        // new caption is noted with pump 4. A caption shown before the first pump gets -1. The
        // same numbering is used for cancelAtPump.
        if (display.setCaption)
            captions.emplace_back(progressPumps - 1, display.caption);
        // The base class still gets the update, so its own record of the progress window stays as
        // it would be without the captions being noted.
        ScriptedServices::UpdateProgressWindow(display);
    }
    // The pump that comes just before the first caption starting with the text; -1 for none.
    int PumpBefore(const std::string& text) const
    {
        // rfind with position 0 can match only at the start, which makes it a prefix test; a
        // caption that goes on with further text after the stage's name is found too. Captions are
        // held in the order shown, so the first match is where the stage starts.
        for (const auto& [pump, caption] : captions)
            if (caption.rfind(text, 0) == 0)
                return pump;
        return -1;
    }
};

// The order of the members counts: the services must exist before their address is handed over.
// The destructor's body runs before the members are destroyed, so the previous services are back
// in place by the time these go.
struct ScopedPumpingServices
{
    PumpingServices services;
    UserServices* previous = SetServices(&services);
    ~ScopedPumpingServices() { SetServices(previous); }
};
}  // namespace

// Compares the four solids whose layers are simple enough to write out. The dodecahedron, for
// example, has 1 + 12 + 30 + 20 = 63 real cells held in only 4 records, one for each layer, so the
// totals and the record counts are checked as separate numbers.
TEST(StellationCells, PlatonicSolidsHaveTheirPublishedCellLayers)
{
    const struct
    {
        const char* name;
        const char* config;
        std::vector<int> perLayer;  // real cells in layers 0, 1, ...
        int records;                // before the outer cell
    } kCases[] = {
        {"tetrahedron", "3.3.3", {1}, 1},
        {"cube", "4.4.4", {1}, 1},
        {"octahedron", "3.3.3.3", {1, 8}, 2},
        {"dodecahedron", "5.5.5", {1, 12, 30, 20}, 4},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.name);
        ScopedScriptedServices scripted;
        auto model = BuildModel(c.config);
        ASSERT_NE(model, nullptr);
        Stellation* st = BuildStellation(*model);
        ASSERT_TRUE(st->IsBuilt());
        // Asked straight after the build, so an internal error raised while making the cells is
        // reported here, ahead of the wrong counts it might lead to.
        EXPECT_EQ(InternalErrors(scripted.services), "");
        EXPECT_EQ(st->GetNumCellLayers(), int(c.perLayer.size()));
        EXPECT_EQ(CellsPerLayer(st), c.perLayer);
        EXPECT_EQ(st->GetNumCellRecords(), c.records);
        int total = 0;
        for (int n : c.perLayer)
            total += n;
        EXPECT_EQ(st->GetNumCellsTotal(), total);
        // One record per class: none chiral under these groups' rotations.
        EXPECT_EQ(st->GetNumCellTypes(), c.records);
        EXPECT_EQ(st->GetNumReflexibleCellTypes(), c.records);
        EXPECT_EQ(st->GetNumReflexibleCellsTotal(), total);
        // The core counts once and is the original polyhedron; the outer cell is alone in the last
        // layer, stands for no cell and is never included.
        const StellationCell* core = st->mFirstCell;
        EXPECT_TRUE(core->mFlags & kCellCore);
        EXPECT_TRUE(core->IsIncluded());
        const StellationCell* outer = st->GetOuterCell();
        ASSERT_NE(outer, nullptr);
        // Indices run from 0 through the real cells and the outer cell takes the next one: the
        // octahedron has records 0 and 1 and its outer cell is 2.
        EXPECT_EQ(outer->mIndex, c.records);
        EXPECT_EQ(outer->mLayer->mFirstCell, outer);
        EXPECT_EQ(outer->mLayer, st->mLastLayer);
        EXPECT_EQ(outer->mLayer->mNumber, st->GetNumCellLayers());
        EXPECT_EQ(outer->GetNumCopies(), 0);
        StellationCell::SetIncluded(st->GetOuterCell(), true);
        EXPECT_FALSE(outer->IsIncluded());
        // Every facet side has a cell, and each cell is its facets' cell on the right side.
        for (const FaceType* t : PlaneTypes(st))
            for (const StellationFacet* f = GetStellationDiagram(t)->mFacets; f; f = f->next)
            {
                EXPECT_NE(f->mCellBelow, nullptr);
                EXPECT_NE(f->mCellAbove, nullptr);
            }
        for (const StellationCell* cell : Cells(st))
            for (int i = 0; i < cell->GetNumFacets(); ++i)
            {
                const StellationFacet* f = cell->mFacets[size_t(i)];
                // A cell's facets are held with its lower ones first. For i below mNumLower the
                // cell lies above the facet and its neighbour below it; from mNumLower on it is
                // the other way round. Code that adds or reorders facets must keep mFacets,
                // mNeighbours and mNumLower in step.
                EXPECT_EQ(i < cell->mNumLower ? f->mCellAbove : f->mCellBelow, cell);
                EXPECT_EQ(cell->mNeighbours[size_t(i)], i < cell->mNumLower ? f->mCellBelow : f->mCellAbove);
            }
        EXPECT_EQ(CountFreeFacetSideNodes(), 0);
    }
}

// The expected counts are the numbers of axis ends: 6 five-fold axes give 12, 10 three-fold give
// 20 and 15 two-fold give 30. The layers do not follow the order of the classes, since the
// two-fold cells lie in layer 2, inside the three-fold ones in layer 3.
TEST(StellationCells, CellsAboveEachAxisClassAreSelected)
{
    ScopedScriptedServices scripted;
    auto model = BuildModel("5.5.5");
    ASSERT_NE(model, nullptr);
    Stellation* st = BuildStellation(*model);
    ASSERT_TRUE(st->IsBuilt());
    // The dodecahedron's group: class 0 the 5-fold axes, 1 the 3-fold, 2 the 2-fold.
    const struct
    {
        int axisClass;
        int cells;
        int layer;
    } kCases[] = {{0, 12, 1}, {1, 20, 3}, {2, 30, 2}};
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.axisClass);
        st->SelectCellsAboveAxis(c.axisClass);
        EXPECT_EQ(st->GetNumIncludedCellsTotal(), c.cells);
        // One record holds the whole class, and the selection replaces what was included before;
        // otherwise the core, or the class chosen in the previous round, would still be counted.
        EXPECT_EQ(st->GetNumIncludedCells(), 1);
        EXPECT_FALSE(st->mFirstCell->IsIncluded());
        for (const StellationCell* cell : Cells(st))
        {
            if (cell->IsIncluded())
            {
                EXPECT_EQ(cell->mLayer->mNumber, c.layer);
            }
        }
    }
}

// Checks which cells a fresh build marks as original and includes. The star solids lie in the
// dodecahedron's planes, so their totals are running sums of its layers: 1 + 12 = 13, then + 30 =
// 43, then + 20 = 63. For a convex solid the core is the whole of it.
TEST(StellationCells, OriginalCellsAreWhatTheFacesEnclose)
{
    const struct
    {
        const char* name;
        const char* config;
        int lastOriginalLayer;
        int cells;
    } kCases[] = {
        // The star solids in the dodecahedron's planes.
        {"small stellated dodecahedron", "5/2.5/2.5/2.5/2.5/2", 1, 13},
        {"great dodecahedron", "(5.5.5.5.5)/2", 2, 43},
        {"great stellated dodecahedron", "5/2.5/2.5/2", 3, 63},
        // Convex solids: the core alone.
        {"tetrahedron", "3.3.3", 0, 1},
        {"cube", "4.4.4", 0, 1},
        {"octahedron", "3.3.3.3", 0, 1},
        {"dodecahedron", "5.5.5", 0, 1},
        {"icosahedron", "3.3.3.3.3", 0, 1},
        {"cuboctahedron", "3.4.3.4", 0, 1},
        {"truncated octahedron", "4.6.6", 0, 1},
        {"snub cube", "3.3.3.3.4", 0, 1},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.name);
        ScopedScriptedServices scripted;
        auto model = BuildModel(c.config);
        ASSERT_NE(model, nullptr);
        Stellation* st = BuildStellation(*model);
        ASSERT_TRUE(st->IsBuilt());
        EXPECT_EQ(InternalErrors(scripted.services), "");
        EXPECT_EQ(st->GetNumIncludedCellsTotal(), c.cells);
        for (const StellationCell* cell : Cells(st))
        {
            if (cell != st->mLastCell)
            {
                // The flag is tested cell by cell as well as by the total, because a wrong set of
                // cells could still add up to the right number. The outer cell is passed over, as
                // it stands for no real cell.
                EXPECT_EQ(bool(cell->mFlags & kCellOriginal), cell->mLayer->mNumber <= c.lastOriginalLayer)
                    << "cell " << cell->mIndex;
            }
        }
        // The included cells start out equal to the original ones, so there is no change to count
        // until something is switched.
        EXPECT_TRUE(st->IsOriginal());
        EXPECT_EQ(st->mNumChangedCells, 0);
    }
}

// Two checks together show that the outline is complete: the segments add up to the face's
// perimeter, and none occurs twice. Length alone would let a repeated piece make up for a missing
// one of the same length.
TEST(StellationCells, AFaceOutlineRunsRoundThePerimeterOnce)
{
    // Convex faces crossed by many lines, a pentagon whose sides other lines cross, and a pentagram.
    const struct
    {
        const char* name;
        const char* config;
    } kCases[] = {{"icosahedron", "3.3.3.3.3"},
                  {"dodecahedron", "5.5.5"},
                  {"great dodecahedron", "(5.5.5.5.5)/2"},
                  {"small stellated dodecahedron", "5/2.5/2.5/2.5/2.5/2"},
                  {"truncated icosahedron", "5.6.6"}};
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.name);
        ScopedScriptedServices scripted;
        auto model = BuildModel(c.config);
        ASSERT_NE(model, nullptr);
        Stellation* st = BuildStellation(*model);
        ASSERT_TRUE(st->IsBuilt());
        for (const FaceType* type : PlaneTypes(st))
        {
            const FaceVert* face = type->mFirstFace;
            double perimeter = 0.0;
            // The face's neighbours in order are its corners, and the modulo joins the last back
            // to the first. For a pentagram these are the long sides that cross one another, so
            // the parts inside the star belong to the length too.
            for (int i = 0; i < face->mNumSides; ++i)
                perimeter += Vec3Distance(face->mNeighbours[i]->mPoint,
                                          face->mNeighbours[(i + 1) % face->mNumSides]->mPoint);
            std::vector<Vec2D> ends;
            GetStellationDiagram(type)->CollectOriginalOutline(ends);
            // The outline comes as a flat list with two points to a segment, so an odd size would
            // mean a segment without an end, and the loop below would read past the list.
            ASSERT_EQ(ends.size() % 2, 0u);
            double length = 0.0;
            std::set<std::pair<std::pair<double, double>, std::pair<double, double>>> segments;
            for (size_t i = 0; i < ends.size(); i += 2)
            {
                length += std::hypot(ends[i + 1].x - ends[i].x, ends[i + 1].y - ends[i].y);
                auto a = std::make_pair(ends[i].x, ends[i].y), b = std::make_pair(ends[i + 1].x, ends[i + 1].y);
                // minmax puts the two ends in a fixed order, so a segment run from b to a counts
                // as the same one as from a to b. Coordinates are compared exactly, which finds
                // repeats built from the same stored points. The ends are named variables because
                // minmax returns references to them.
                EXPECT_TRUE(segments.insert(std::minmax(a, b)).second) << "a segment twice";
            }
            // The tolerance is relative to the perimeter, so the check is equally strict whatever
            // the size of the model; it only has to absorb the rounding from adding many short
            // pieces.
            EXPECT_NEAR(length, perimeter, 1e-9 * perimeter) << "type " << type->mIndex;
        }
    }
}

// Counts the corners of the visible surface, including those where faces cut each other, not just
// the vertices of the star solid. The small stellated dodecahedron has 12 tips and 20 corners
// between its spikes, 32 in all; the stella octangula has 8 tips and 6 inner corners, 14 in all.
TEST(StellationCells, SurfaceCornersAgreeWithPublishedVertexCounts)
{
    const struct
    {
        const char* name;
        const char* config;
        int lastLayer;  // cells of layers 0 up to it included; -1: as built
        int corners;
    } kCases[] = {
        {"tetrahedron", "3.3.3", -1, 4},
        {"cube", "4.4.4", -1, 8},
        {"icosahedron", "3.3.3.3.3", -1, 12},
        {"echidnahedron", "3.3.3.3.3", 99, 92},
        {"stella octangula", "3.3.3.3", 99, 14},
        {"small stellated dodecahedron", "5.5.5", 1, 32},
        {"great dodecahedron", "5.5.5", 2, 32},
        {"great stellated dodecahedron", "5.5.5", 3, 32},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.name);
        ScopedScriptedServices scripted;
        auto model = BuildModel(c.config);
        ASSERT_NE(model, nullptr);
        Stellation* st = BuildStellation(*model);
        ASSERT_TRUE(st->IsBuilt());
        // A limit of 99 is above every layer number here, so it takes in all the real cells. The
        // list includes the outer cell as well, but including that one is refused, so it needs no
        // exception.
        if (c.lastLayer >= 0)
            for (StellationCell* cell : Cells(st))
                StellationCell::SetIncluded(cell, cell->mLayer->mNumber <= c.lastLayer);
        // Marking both returns the count and stores it in the stellation; the next line checks
        // that the two agree.
        EXPECT_EQ(MarkAllUsedSegVerts(st), c.corners);
        EXPECT_EQ(st->mNumUsedSegVerts, c.corners);
        EXPECT_EQ(InternalErrors(scripted.services), "");
    }
}

// Switches cells of one icosahedron in and out and follows the running counts, which are adjusted
// by each change. The steps build on one another: each block has to end in a known state, mostly
// by ResetToOriginal, before the next one starts.
TEST(StellationCells, InclusionKeepsItsCountsAndTheSurface)
{
    // The guard reads the options as it is made, so it has to stand before the line that changes
    // them. With the options at 0 a chiral cell can be switched without its mirror partner.
    OptionsGuard options;
    StoreStellationOptions(0);
    ScopedScriptedServices scripted;
    auto model = BuildModel("3.3.3.3.3");
    ASSERT_NE(model, nullptr);
    Stellation* st = BuildStellation(*model);
    ASSERT_TRUE(st->IsBuilt());
    EXPECT_TRUE(st->IsOriginal());

    // Many cells looked up at once: each index's cell, none for what names no cell.
    const std::vector<int> indices{6, 1, -1, 1, st->GetNumCellRecords() + 5};
    const std::vector<StellationCell*> found = st->FindCells(indices);
    ASSERT_EQ(found.size(), indices.size());
    // Positions 1 and 3 ask for the same index on purpose: the answers keep the order and the
    // repeats of the request, so a caller can match them up by position.
    for (const size_t i : {size_t(0), size_t(1), size_t(3)})
    {
        ASSERT_NE(found[i], nullptr);
        EXPECT_EQ(found[i]->mIndex, indices[i]);
    }
    EXPECT_EQ(found[1], found[3]);
    EXPECT_EQ(found[2], nullptr);
    EXPECT_EQ(found[4], nullptr);

    // One cell in and out again.
    StellationCell* b = st->FindCell(1);
    StellationCell::SetIncluded(b, true);
    EXPECT_FALSE(st->IsOriginal());
    // This counts records that differ from the original, so a class of 20 cells is one change. The
    // total below counts real cells: the core's 1 and these 20 make 21.
    EXPECT_EQ(st->mNumChangedCells, 1);
    EXPECT_EQ(st->GetNumIncludedCells(), 2);
    EXPECT_EQ(st->GetNumIncludedCellsTotal(), 21);
    // The core's face is inside now; b's outer facets are the surface, seen from the front.
    const StellationFacet* face = st->mFirstCell->mFacets[0];
    // With cells included on both sides the facet is no longer part of the surface. Its class
    // comes from the two cells it separates, so excluding the outer one further down makes it a
    // front facet again.
    EXPECT_EQ(face->GetSideClass(), kFacetSideInternal);
    for (int i = b->mNumLower; i < b->GetNumFacets(); ++i)
        EXPECT_EQ(b->mFacets[size_t(i)]->GetSideClass(), kFacetSideFront);
    StellationCell::SetIncluded(b, false);
    // Going back to the original state takes the count down again; it measures the difference from
    // the original and not how often cells were switched.
    EXPECT_EQ(st->mNumChangedCells, 0);
    EXPECT_TRUE(st->IsOriginal());
    EXPECT_EQ(face->GetSideClass(), kFacetSideFront);

    // Excluding the core leaves nothing on the surface; the used list follows the flags.
    StellationCell::SetIncluded(st->mFirstCell, false);
    for (const FaceType* t : PlaneTypes(st))
        EXPECT_EQ(GetStellationDiagram(t)->CountUsedFacets(), 0);
    st->ResetToOriginal();
    EXPECT_TRUE(st->IsOriginal());
    EXPECT_EQ(st->mNumChangedCells, 0);

    // A chiral cell alone is unmatched; its partner matches it.
    StellationCell* left = st->FindCell(6);
    StellationCell* right = left->GetMirror();
    ASSERT_NE(left, right);
    StellationCell::SetIncluded(left, true);
    // The count is of chiral cells included without their partner: one of the pair gives 1, both
    // give 0, and taking either away gives 1 again.
    EXPECT_EQ(st->mNumUnmatchedChiralCells, 1);
    EXPECT_FALSE(right->IsIncluded());
    StellationCell::SetIncluded(right, true);
    EXPECT_EQ(st->mNumUnmatchedChiralCells, 0);
    StellationCell::SetIncluded(left, false);
    EXPECT_EQ(st->mNumUnmatchedChiralCells, 1);
    st->ResetToOriginal();
    EXPECT_EQ(st->mNumUnmatchedChiralCells, 0);

    // Keeping reflexibility, the partner goes with it.
    StoreStellationOptions(kCriteriaReflexible);
    StellationCell::SetIncluded(right, true);
    EXPECT_TRUE(left->IsIncluded());
    EXPECT_EQ(st->mNumUnmatchedChiralCells, 0);
    // The partner is a record of its own and counts as a second change, though only one call was
    // made. Excluding works the same way from either side: taking out the left cell below takes
    // the right one with it.
    EXPECT_EQ(st->mNumChangedCells, 2);
    StellationCell::SetIncluded(left, false);
    EXPECT_FALSE(right->IsIncluded());
    EXPECT_EQ(st->mNumChangedCells, 0);

    // The flag copies of the inclusion.
    st->CopyIncludedToFlag(kCellDeadPocket);
    EXPECT_TRUE(st->MatchesFlag(kCellDeadPocket));
    StellationCell::SetIncluded(b, true);
    EXPECT_FALSE(st->MatchesFlag(kCellDeadPocket));
    st->ClearCellFlag(kCellDeadPocket);
    for (const StellationCell* c : Cells(st))
        EXPECT_FALSE(c->mFlags & kCellDeadPocket);
}

namespace
{
// Views of the net, of each side's stellation, of a stellation face and of the model, and what a
// cell change asks of them and of the undo list.
class CellChangeShell : public RecordingShell
{
public:
    // A view is simply the address of its type code in the array. Null asks for the first one, and
    // stepping past the last gives null, which ends the caller's loop. The order of the array is
    // therefore the order in which the fits are recorded.
    void* NextView(void* view) override
    {
        int* next = view ? static_cast<int*>(view) + 1 : mViews;
        return next < std::end(mViews) ? next : nullptr;
    }
    int ViewTypeCode(void* view) override { return *static_cast<int*>(view); }
    void RequestViewFit(void* view, int mode) override
    {
        calls.push_back("Fit " + std::to_string(ViewTypeCode(view)) + " " + std::to_string(mode));
    }
    void CloseUndo() override { calls.push_back("Close"); }
    void RecordStelCellChange(StellationCell* cell, bool on) override
    {
        calls.push_back("Cell " + std::to_string(cell->mIndex) + (on ? " in" : " out"));
    }

private:
    int mViews[5] = {kViewTypeNet2D, kViewTypeUniStellation, kViewTypeDualStellation, kViewTypeStelFace, 0x4001};
};

// The setting is program-wide, so the value found at the start is put back even when an ASSERT
// leaves the test early.
struct AutoFrameGuard
{
    bool saved = GetStellationSettings().autoFrame;
    ~AutoFrameGuard() { GetStellationSettings().autoFrame = saved; }
};

std::string Fit(int code)
{
    return "Fit " + std::to_string(code) + " 1";
}
}  // namespace

// Compares the whole list of recorded calls, so an extra call, a missing one or a change of order
// fails the test. The list is emptied before each step to leave out what earlier steps and the
// build recorded.
TEST(StellationCells, ACellChangeGoesThroughTheShell)
{
    OptionsGuard options;
    AutoFrameGuard autoFrame;
    ScopedScriptedServices scripted;
    CellChangeShell shell;
    ScopedShell scopedShell(&shell);
    auto model = BuildModel("3.3.3.3.3");
    ASSERT_NE(model, nullptr);
    Stellation* st = BuildStellation(*model);
    ASSERT_TRUE(st->IsBuilt());

    // A chiral cell takes its partner along: each change is recorded and fits the nets and the
    // views of this side's stellation.
    StoreStellationOptions(kCriteriaReflexible);
    GetStellationSettings().autoFrame = true;
    shell.calls.clear();
    StellationCell::SetIncluded(st->FindCell(6), true);
    const std::vector<std::string> partner = {"Cell 7 in", Fit(kViewTypeNet2D), Fit(kViewTypeUniStellation),
                                              Fit(kViewTypeStelFace), "Info 2"};
    std::vector<std::string> expected = partner;
    expected[0] = "Cell 6 in";
    // The partner's five calls go in front of the cell's own five: asked for cell 6, the
    // stellation finishes the change of cell 7 before it records that of 6. Each of the two
    // changes makes its own fits and its own closing notice.
    expected.insert(expected.begin(), partner.begin(), partner.end());
    EXPECT_EQ(shell.calls, expected);

    // Without auto-framing only the nets are fitted; a change to the state the cell has asks nothing.
    GetStellationSettings().autoFrame = false;
    StoreStellationOptions(0);
    shell.calls.clear();
    StellationCell::SetIncluded(st->FindCell(6), false);
    // The second call finds the cell already out, so the expected list holds one change and not
    // two. Cell 7 is missing from it as well, since the options no longer tie the partners
    // together.
    StellationCell::SetIncluded(st->FindCell(6), false);
    EXPECT_EQ(shell.calls, (std::vector<std::string>{"Cell 6 out", Fit(kViewTypeNet2D), "Info 2"}));

    // A selection is one undo item of its side.
    shell.calls.clear();
    st->SelectUnsupportableCells();
    // The selection must leave at least an opening and a closing call; front() and back() on an
    // empty list would be undefined.
    ASSERT_GE(shell.calls.size(), 2u);
    EXPECT_EQ(shell.calls.front(), "Undo " + std::to_string(kUndoStellationChange));
    EXPECT_EQ(shell.calls.back(), "Close");
    Stellation* dual = BuildStellation(*model, true);
    ASSERT_TRUE(dual->IsBuilt());
    shell.calls.clear();
    dual->SelectCellsAboveAxis(0);
    // The vertex side runs through the same code, but its undo item has a kind of its own, so
    // undoing it is kept apart from the face side's changes.
    ASSERT_GE(shell.calls.size(), 2u);
    EXPECT_EQ(shell.calls.front(), "Undo " + std::to_string(kUndoDualStellationChange));
    EXPECT_EQ(shell.calls.back(), "Close");
    EXPECT_EQ(InternalErrors(scripted.services), "");
}

// Works the flag out afresh from the neighbours and compares it with the one set by the build. A
// cell has the flag when the outer cell lies across one of its lower facets, that is, when there
// is open space beneath it.
TEST(StellationCells, UnsupportableCellsBorderTheOutsideBelow)
{
    int models = 0;
    for (const char* config : {"3.3.3.3.3", "3.3.3.3.4"})
    {
        SCOPED_TRACE(config);
        ScopedScriptedServices scripted;
        auto model = BuildModel(config);
        ASSERT_NE(model, nullptr);
        Stellation* st = BuildStellation(*model);
        ASSERT_TRUE(st->IsBuilt());
        int unsupportable = 0;
        for (const StellationCell* c : Cells(st))
        {
            bool belowOutside = false;
            // The condition on the outer cell is inside the loop's test, so that cell takes no
            // steps and comes out as not bordering the outside, as the flag is expected to say.
            for (int i = 0; i < c->mNumLower && c != st->mLastCell; ++i)
                belowOutside = belowOutside || c->mNeighbours[size_t(i)] == st->mLastCell;
            EXPECT_EQ(bool(c->mFlags & kCellUnsupportable), belowOutside) << "cell " << c->mIndex;
            unsupportable += belowOutside;
        }
        st->SelectUnsupportableCells();
        EXPECT_EQ(st->GetNumIncludedCells(), unsupportable);
        models += unsupportable > 0;
    }
    // Without this the test would pass with nothing to show if neither model had such a cell; at
    // least one has to have some.
    EXPECT_GT(models, 0);
}

namespace
{
// Forty face types of one rotation each: under the model's group, a stellation of extreme
// complexity.
void AddManyFaceTypes(Poly& poly, Stellation* st)
{
    // The stellation takes over the new type and returns a pointer to it, through which the
    // rotation count is set. The current number of types is passed as the new type's index, so the
    // numbering goes on without a gap.
    for (int i = 0; i < 40; ++i)
        st->AppendFaceType(std::make_unique<FaceType>(&poly, st, 1000 + i, st->GetNumFaceTypes()))->mNumRotations = 1;
}
}  // namespace

TEST(StellationCells, ComplexityEstimatesTheBuild)
{
    ScopedScriptedServices scripted;
    auto icosahedron = BuildModel("3.3.3.3.3");
    auto cube = BuildModel("4.4.4");
    ASSERT_NE(icosahedron, nullptr);
    ASSERT_NE(cube, nullptr);
    // The expected values agree with c * c / 2 + 1, where c is the group's rotations divided by
    // the face's own, less 2. Icosahedron: 60 / 3 - 2 = 18, giving 163. Cube: 24 / 4 - 2 = 4,
    // giving 9. The model without a group has c = -2, giving 3.
    EXPECT_EQ(GetFaceStellation(icosahedron->poly)->GetComplexity(), 163);
    EXPECT_EQ(GetFaceStellation(cube->poly)->GetComplexity(), 9);
    // Without a group each type counts one rotation: c = 1 / 3 - 2 = -2.
    icosahedron->poly.mGroup.reset();
    EXPECT_EQ(GetFaceStellation(icosahedron->poly)->GetComplexity(), 3);

    // Many types under a large group: capped just above the extreme level.
    Stellation* st = GetFaceStellation(cube->poly);
    AddManyFaceTypes(cube->poly, st);
    EXPECT_EQ(st->GetComplexity(), kComplexityExtreme + 1);

    // The rows sit on both sides of each limit. The question starts above 150000, while the
    // wording changes at 1000000 and 2500000 exactly, so 150000 and 150001 share a text but differ
    // in whether the user is asked.
    const struct
    {
        int complexity;
        bool asks;
        const char* level;
    } kLevels[] = {
        {150000, false, "FAIR (probably safe, but may take a minute)"},
        {150001, true, "FAIR (probably safe, but may take a minute)"},
        {999999, true, "FAIR (probably safe, but may take a minute)"},
        {1000000, true, "HIGH (need fast computer with lots of memory)"},
        {2499999, true, "HIGH (need fast computer with lots of memory)"},
        {2500000, true, "EXTREME (pressing Cancel is recommended!)"},
        {2500001, true, "EXTREME (pressing Cancel is recommended!)"},
    };
    for (const auto& c : kLevels)
    {
        SCOPED_TRACE(c.complexity);
        EXPECT_EQ(Stellation::ComplexityNeedsQuestion(c.complexity), c.asks);
        EXPECT_STREQ(Stellation::GetComplexityLevelText(c.complexity), c.level);
    }
}

namespace
{
// Answers questions, noting what the build's flags said while each was open.
class QuestionServices : public ScriptedServices
{
public:
    std::vector<std::pair<bool, bool>> flagsSeen;  // warning open, model building suspended

    int AskQuestion(const QuestionRequest& request) override
    {
        // The flags are read before the base class gives the answer, while the question still
        // counts as open; read afterwards they would show nothing.
        flagsSeen.emplace_back(Stellation::IsComplexityWarningOpen(), IsModelBuildSuspended());
        return ScriptedServices::AskQuestion(request);
    }
};
}  // namespace

// Follows a refused build to its end: one question, both flags raised only while it is open,
// nothing built, and the refusal remembered until the stellation is freed.
TEST(StellationCells, DecliningTheComplexityQuestionStopsLaterBuilds)
{
    QuestionServices services;
    UserServices* previous = SetServices(&services);
    RecordingShell shell;
    ScopedShell scopedShell(&shell);
    auto model = BuildModel("4.4.4");
    ASSERT_NE(model, nullptr);
    Stellation* st = GetFaceStellation(model->poly);
    AddManyFaceTypes(model->poly, st);
    // Making the model leaves calls of its own in both records. They are dropped here so that the
    // counts below belong to the stellation alone.
    services.Clear();
    shell.calls.clear();
    ASSERT_TRUE(Stellation::ComplexityNeedsQuestion(st->GetComplexity()));

    CreateStellation(model->poly, st, kStellationBuilt);  // Enter: "+Cancel"
    ASSERT_EQ(services.CountCalls("Question"), 1);
    const ScriptedServices::Call* ask = services.LastCall("Question");
    EXPECT_EQ(ask->caption, "WARNING");
    EXPECT_EQ(ask->type, 5u);
    EXPECT_NE(ask->text.find("Complexity: EXTREME (pressing Cancel is recommended!)"), std::string::npos);
    EXPECT_NE(ask->text.find("this model may be too complex to stellate."), std::string::npos);
    ASSERT_EQ(services.flagsSeen.size(), 1u);
    EXPECT_TRUE(services.flagsSeen[0].first);
    EXPECT_TRUE(services.flagsSeen[0].second);
    EXPECT_FALSE(Stellation::IsComplexityWarningOpen());
    EXPECT_FALSE(IsModelBuildSuspended());
    EXPECT_EQ(st->mState, kStellationNotBuilt);
    // This flag is what keeps the second CreateStellation from asking again. Without it a view
    // that calls for the stellation at every redraw would bring the question back each time.
    EXPECT_TRUE(st->mBuildDeclined);
    EXPECT_NE(st->mSide.mFirstFaceType, nullptr);
    EXPECT_EQ(shell.calls, std::vector<std::string>{"Info 7"});

    // Nothing more until the face types are made again.
    CreateStellation(model->poly, st, kStellationBuilt);
    EXPECT_EQ(services.CountCalls("Question"), 1);
    EXPECT_EQ(st->mState, kStellationNotBuilt);
    st->Free(true);
    EXPECT_FALSE(st->mBuildDeclined);
    SetServices(previous);
}

namespace
{
class BuildRequestShell : public RecordingShell
{
public:
    void RequestDerivedBuild() override { calls.push_back("Build"); }
};
}  // namespace

// A stellation too complex to build inside a frame is asked for once however many faces' cell lines
// come for it, and again in a later frame only when the first request has been taken up.
TEST(StellationCells, AFrameAsksOnceForABuildTooBigToMakeWhileDrawing)
{
    ScopedScriptedServices scripted;
    BuildRequestShell shell;
    ScopedShell scopedShell(&shell);
    auto model = BuildModel("4.4.4");
    ASSERT_NE(model, nullptr);
    Stellation* st = GetFaceStellation(model->poly);
    AddManyFaceTypes(model->poly, st);
    // The case depends on this: below the limit the stellation would be built inside the frame and
    // no request would be made.
    ASSERT_GT(st->GetComplexity(), kComplexityBuiltWhileDrawing);
    shell.calls.clear();
    {
        PaneFrameScope frame;
        // Twenty calls stand for twenty faces drawn in one frame. The first sets mBuildAsked, and
        // as long as that stays set the later ones make no further request.
        for (int face = 0; face < 20; ++face)
            CreateStellation(model->poly, st, kStellationBuilt);
    }
    EXPECT_EQ(shell.calls, std::vector<std::string>{"Build"});
    EXPECT_TRUE(st->mBuildAsked);
    EXPECT_FALSE(st->IsBuilt());
    // The request taken up (as the shell does after the frame), the next frame asks again.
    st->mBuildAsked = false;
    {
        PaneFrameScope frame;
        CreateStellation(model->poly, st, kStellationBuilt);
        CreateStellation(model->poly, st, kStellationBuilt);
    }
    EXPECT_EQ(shell.calls, (std::vector<std::string>{"Build", "Build"}));
}

// Runs the build once to learn at which pump each stage begins, then once more for every stage
// with a cancel at that pump. It relies on the build making the same pumps each time, which the
// fake clock ensures by making every step late enough to pump.
TEST(StellationCells, CancellingAnyStageKeepsTheFaceTypesAndDeclines)
{
    FakeClockScope clock;
    const char* kStages[] = {
        "Creating stellation diagram", "Linking lines between face types", "Creating symmetric facets",
        "Joining coincident vertices", "Copying coplanar face type info.", "Setting hemi-self pointers.",
        "Creating 3D cells type", "Creating outer infinite cell.", "Identify cells above symmetry axes.",
        "Identify original cells.",
    };
    // A whole build first, to learn where each stage starts.
    int stagePumps[std::size(kStages)];
    {
        ScopedPumpingServices scripted;
        auto model = BuildModel("3.3.3.3.3");
        ASSERT_NE(model, nullptr);
        scripted.services.Clear();
        // Set to 0 only after the model is made, so that pumps are numbered from the start of the
        // stellation's build. The runs below do the same; otherwise the pump numbers learned here
        // would point to other places there.
        scripted.services.progressPumps = 0;
        ASSERT_TRUE(BuildStellation(*model)->IsBuilt());
        for (size_t i = 0; i < std::size(kStages); ++i)
        {
            stagePumps[i] = scripted.services.PumpBefore(kStages[i]);
            // A result of -1 means that the caption was not shown or that no pump came before it.
            // In either case there would be no place to cancel, and the stage would go untested.
            ASSERT_GE(stagePumps[i], 0) << kStages[i];
        }
    }
    for (size_t i = 0; i < std::size(kStages); ++i)
    {
        SCOPED_TRACE(kStages[i]);
        ScopedPumpingServices scripted;
        auto model = BuildModel("3.3.3.3.3");
        ASSERT_NE(model, nullptr);
        scripted.services.Clear();
        scripted.services.progressPumps = 0;
        scripted.services.cancelAtPump = stagePumps[i];
        Stellation* st = BuildStellation(*model);
        // The cancelled pump is counted from 0, so stopping at pump 7 means 8 pumps in all. One
        // more would show that the build had gone on after the cancel.
        EXPECT_EQ(scripted.services.progressPumps, stagePumps[i] + 1);
        EXPECT_EQ(st->mState, kStellationNotBuilt);
        EXPECT_TRUE(st->mBuildDeclined);
        EXPECT_FALSE(st->IsUnderConstruction());
        EXPECT_NE(st->mSide.mFirstFaceType, nullptr);
        // What the build had made so far is given back whichever stage it had reached: cells,
        // layers and facets are gone, and only the face types made with the model are left.
        EXPECT_EQ(st->mFirstCell, nullptr);
        EXPECT_EQ(st->mFirstLayer, nullptr);
        EXPECT_EQ(GetStellationDiagram(st->mSide.mFirstFaceType)->mFacets, nullptr);
        EXPECT_FALSE(InProgress());
        EXPECT_EQ(scripted.services.waitCursorDepth, 0);
        EXPECT_EQ(InternalErrors(scripted.services), "");
        // Later calls do nothing, and nothing reads half a stellation.
        CreateStellation(model->poly, st, kStellationBuilt);
        EXPECT_EQ(st->mState, kStellationNotBuilt);
        EXPECT_EQ(MarkAllUsedSegVerts(st), -1);
        EXPECT_EQ(st->GetNumCellsTotal(), 0);
    }
}

// Calls into the stellation from inside its own build, at every pump, as a window message could.
// The getters have to answer as for an unbuilt stellation, changes have to be ignored, and the
// finished result has to come out the same as without the interruptions.
TEST(StellationCells, ABuildUnderWayLooksUnbuiltToEverythingElse)
{
    FakeClockScope clock;
    ScopedPumpingServices scripted;
    auto model = BuildModel("3.3.3.3.3");
    ASSERT_NE(model, nullptr);
    Stellation* st = GetFaceStellation(model->poly);
    int pumps = 0;
    int cellPumps = 0;
    scripted.services.onPump = [&]() {
        ++pumps;
        EXPECT_TRUE(st->IsUnderConstruction());
        EXPECT_FALSE(st->IsBuilt());
        // A redraw or a command in the middle of the build.
        CreateStellation(model->poly, st, kStellationBuilt);
        EXPECT_EQ(st->GetNumCellLayers(), 0);
        EXPECT_EQ(st->GetNumCellRecords(), 0);
        EXPECT_EQ(st->GetNumCellsTotal(), 0);
        EXPECT_EQ(st->GetNumIncludedCells(), 0);
        EXPECT_EQ(st->GetNumIncludedCellsTotal(), 0);
        EXPECT_EQ(st->GetMaxCellTypesPerLayer(), 0);
        EXPECT_EQ(st->FindCell(0), nullptr);
        EXPECT_EQ(st->FindCells({0}), std::vector<StellationCell*>{nullptr});
        EXPECT_EQ(st->GetOuterCell(), nullptr);
        EXPECT_TRUE(st->IsOriginal());
        EXPECT_EQ(MarkAllUsedSegVerts(st), -1);
        // The field is read directly because the getters hide the unfinished cells. Early pumps
        // come before there are cells; the later ones try to switch a cell, reset and select, none
        // of which may touch the half-made state.
        if (StellationCell* cell = st->mFirstCell)
        {
            ++cellPumps;
            const bool was = cell->IsIncluded();
            StellationCell::SetIncluded(cell, !was);
            EXPECT_EQ(cell->IsIncluded(), was);
            st->ResetToOriginal();
            st->SelectCellsAboveAxis(0);
        }
    };
    CreateStellation(model->poly, st, kStellationBuilt);
    // Removed as soon as the build is over: the handler expects a build in progress and refers to
    // local variables of the test.
    scripted.services.onPump = nullptr;
    EXPECT_GT(pumps, 0);
    // Shows that some pumps came while cells were already there; otherwise the attempts to change
    // them would not have been made at all.
    EXPECT_GT(cellPumps, 0);
    ASSERT_TRUE(st->IsBuilt());
    EXPECT_EQ(st->GetNumCellRecords(), 12);
    EXPECT_EQ(st->GetNumIncludedCells(), 1);
    EXPECT_EQ(st->mNumChangedCells, 0);
    EXPECT_EQ(MarkAllUsedSegVerts(st), 12);
    EXPECT_EQ(InternalErrors(scripted.services), "");
}

// The kit cannot make a hexagon from one panel, so it is put together from three rhombi round an
// added ball at the centre. That gives 8 * 3 = 24 rhombi, 8 * 3 rods beside the 36 edges and 8
// balls beside the 24 vertices: 60 rods and 32 balls. No stellation has to be built for the count.
TEST(StellationCells, KitPartsOfTheTruncatedOctahedron)
{
    ScopedScriptedServices scripted;
    auto model = BuildModel("4.6.6");
    ASSERT_NE(model, nullptr);
    Stellation* st = GetFaceStellation(model->poly);
    st->CountKitParts();
    int squares = 0, rhombi = 0, others = 0;
    for (int k = 0; k < kNumKitColors; ++k)
    {
        squares += st->mKitPanelCounts[kKitPanelSquare][k];
        rhombi += st->mKitPanelCounts[kKitPanelRhombus][k];
        others += st->mKitPanelCounts[kKitPanelTriangle][k] + st->mKitPanelCounts[kKitPanelPentagon][k];
    }
    EXPECT_EQ(squares, 6);
    EXPECT_EQ(rhombi, 24);  // three to each hexagon
    EXPECT_EQ(others, 0);
    EXPECT_EQ(st->mKitRods, 36 + 8 * 3);
    EXPECT_EQ(st->mKitBalls, 24 + 8);
    EXPECT_EQ(st->GetNumKitPanels(), 30);

    // Its dual has unequal edges: the kit builds none of it.
    Stellation* dual = GetVertStellation(model->poly);
    EXPECT_EQ(dual->GetNumKitPanels(), 0);
    EXPECT_EQ(dual->mKitRods, 0);
    EXPECT_EQ(dual->mKitBalls, 0);
    for (const auto& row : dual->mKitPanelCounts)
        for (int32_t count : row)
            EXPECT_EQ(count, 0);
}

TEST(StellationCells, HemiModelsPutCellsOnBothSidesOfTheCentralPlanes)
{
    ScopedScriptedServices scripted;
    auto model = BuildModel("3.6.3/2.6");  // octahemioctahedron
    ASSERT_NE(model, nullptr);
    Stellation* st = BuildStellation(*model);
    ASSERT_TRUE(st->IsBuilt());
    EXPECT_EQ(InternalErrors(scripted.services), "");
    // The four hexagon planes cut space into 14 cones about the 3-fold and 4-fold axes.
    int layer0 = 0;
    for (const StellationCell* c : Cells(st))
        if (c->mLayer == st->mFirstLayer)
            layer0 += c->GetNumCopies();
    // The 14 are 8 cones about the ends of the three-fold axes and 6 about those of the four-fold
    // ones. They are added up as copies, since the first layer may hold several records.
    EXPECT_EQ(layer0, 14);
    // The hexagon planes pass through the centre, so no cell surrounds it. Code that takes the
    // first cell for the core has to check this flag.
    EXPECT_FALSE(st->mFirstCell->mFlags & kCellCore);
    // The cones under the triangles are closed; those under the missing squares open outwards.
    EXPECT_EQ(st->GetNumIncludedCellsTotal(), 8);
}

// With no cell round the centre there is nothing for the outer cell to close; the build stops and
// says so rather than leaving the user without a stellation and without a word.
TEST(StellationCells, NoCellsForTheOuterCellIsReported)
{
    ScopedScriptedServices scripted;
    auto model = BuildModel("4.4.4");
    ASSERT_NE(model, nullptr);
    Stellation* st = GetFaceStellation(model->poly);
    scripted.services.Clear();
    // Called directly, without the steps that make the inner cells, so the cell list is still
    // empty. It must return false and leave no outer cell behind as the only one in the list.
    EXPECT_FALSE(st->CreateOuterCell());
    EXPECT_EQ(st->mFirstCell, nullptr);
    EXPECT_NE(InternalErrors(scripted.services).find("CreateOuterCell: No cells were found."), std::string::npos);
}
}  // namespace stellation_cells_test
