// Stepping through and counting the stellations under Miller's rules.

#include "MillerStellationChecks.h"

#include "kernel/Messages.h"
#include "kernel/ScriptedServices.h"
#include "kernel/Shell.h"
#include "model/StellationOptions.h"
#include "stellation/MillerSearch.h"
#include "stellation/PolyStellation.h"
#include "stellation/Stellation.h"
#include "stellation/StellationCell.h"
#include "stellation/StellationCellLayer.h"
#include "support/RecordingShell.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace miller_stellation_test
{
namespace
{
std::vector<std::string>* gTrace = nullptr;
void CollectTrace(const char* text)
{
    const std::string line(text);
    if (gTrace && line.rfind("Stellation: ", 0) == 0)
        gTrace->push_back(line.substr(12));
}

// Shows a view message as a recorded call.
class MessageShell : public RecordingShell
{
public:
    void SetViewMessage(void*, const std::string& text) override { calls.push_back("Message " + text); }
};
}  // namespace

// H. S. M. Coxeter, P. Du Val, H. T. Flather and J. F. Petrie, "The Fifty-Nine Icosahedra",
// University of Toronto Studies, Mathematical Series 6 (1938): under Miller's rules the icosahedron
// has 59 stellations, the icosahedron itself included: 32 reflexible and 27 chiral, each chiral one
// counted once for its pair of mirror images. So the count lists one hand of each pair; and the
// compound of a chiral stellation with its mirror image that the search shows as an exception is a
// reflexible stellation of the 59 (it shares no cell with either hand, so it is no set of connected
// cells).
TEST_F(MillerStellation, TheIcosahedronHasTheFiftyNinePublishedStellations)
{
    Stellation* st = Build("3.3.3.3.3");
    ASSERT_NE(st, nullptr);
    std::vector<std::string> listed;
    gTrace = &listed;
    const TraceSink previous = SetTraceSink(CollectTrace);
    const bool counted = st->CountStellations();
    SetTraceSink(previous);
    gTrace = nullptr;
    ASSERT_TRUE(counted);
    ASSERT_EQ(st->mNumStellations.NumWords(), 1);
    ASSERT_EQ(st->mNumChirals.NumWords(), 1);
    ASSERT_EQ(st->mNumMillerExceptions.NumWords(), 1);
    EXPECT_EQ(st->mNumStellations.Word(0), 59u);
    EXPECT_EQ(st->mNumChirals.Word(0), 27u);
    EXPECT_EQ(st->mNumStellations.Word(0) - st->mNumChirals.Word(0), 32u);
    EXPECT_EQ(st->mNumMillerExceptions.Word(0), 1u);
    // The trace lists them all, as runs.
    ASSERT_EQ(listed.size(), 59u);
    EXPECT_EQ(listed.front(), "0");
    EXPECT_EQ(listed.back(), "0-11");
    EXPECT_EQ(std::set<std::string>(listed.begin(), listed.end()).size(), 59u);
    // Keeping reflexibility lists the 32 reflexible ones.
    StoreStellationOptions(kCriteriaReflexible);
    ASSERT_TRUE(st->CountStellations());
    EXPECT_EQ(st->mNumStellations.Word(0), 32u);
    EXPECT_TRUE(st->mNumChirals.IsZero());
}

TEST_F(MillerStellation, SmallModelsGiveTheirPublishedStellations)
{
    // Besides the model itself: nothing for the tetrahedron and the cube, the stella octangula, and
    // the small stellated, great and great stellated dodecahedra; each adds the next layer of cells.
    const struct
    {
        const char* name;
        const char* config;
        int count;
    } kCases[] = {{"tetrahedron", "3.3.3", 1}, {"cube", "4.4.4", 1}, {"octahedron", "3.3.3.3", 2},
                  {"dodecahedron", "5.5.5", 4}};
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.name);
        Stellation* st = Build(c.config);
        ASSERT_NE(st, nullptr);
        const std::vector<Shown> cycle = Cycle(st);
        ASSERT_EQ(int(cycle.size()), c.count);
        for (int k = 0; k < c.count; ++k)
        {
            size_t i = 0;
            for (const StellationCell* cell = st->mFirstCell; cell && cell != st->mLastCell; cell = cell->next, ++i)
                EXPECT_EQ(cycle[size_t(k)].cells[i], cell->mLayer->mNumber <= k);
        }
        ASSERT_TRUE(st->CountStellations());
        EXPECT_EQ(int(st->mNumStellations.Word(0)), c.count);
    }
}

// The icosahedron's cell records and, in facet order, the records across their facets (12 is the
// outer cell; 6 and 7 are a mirror pair):
//   0: 1   1: 0 2   2: 1 3 3   3: 2 2 4 5 4   4: 3 3 6 7 8   5: 3 6 7   6: 4 5 9 10   7: 4 5 10 9 ...
// Worked through by hand: from the core the search has nothing to add below it and moves the
// bottom up; each of the bottoms 1, 2 and 3 closes the pocket of the cells under it. Bottom 4 comes
// alone (cell 3 escapes through 5), then with 3 and its pocket 0-2. Bottom 5 alone, with 3 and the
// pocket 0-2, then with 4 as well, reached from 3. Cell 6 is the first of a pair: it is the limit
// cell and its partner 7 the bottom, alone, then with 6 as the compound of the two hands, then with
// 4 (found across 7's first facet), then with 5 and the pocket 0-3 that 5 closes.
TEST_F(MillerStellation, TheFirstStepsFromTheCoreFollowTheDepthFirstSearch)
{
    Stellation* st = Build("3.3.3.3.3");
    ASSERT_NE(st, nullptr);
    ASSERT_EQ(st->GetNumCellRecords(), 12);
    const std::vector<std::vector<int>> expected = {
        {0}, {0, 1}, {0, 1, 2}, {0, 1, 2, 3}, {4}, {0, 1, 2, 3, 4}, {5}, {0, 1, 2, 3, 5}, {0, 1, 2, 3, 4, 5},
        {7}, {6, 7}, {4, 7}, {0, 1, 2, 3, 4, 5, 7}};
    st->GoToCore();
    for (size_t k = 0; k < expected.size(); ++k)
    {
        SCOPED_TRACE(k);
        std::vector<int> shown;
        for (const StellationCell* c = st->mFirstCell; c && c != st->mLastCell; c = c->next)
            if (c->IsIncluded())
                shown.push_back(c->mIndex);
        EXPECT_EQ(shown, expected[k]);
        EXPECT_EQ(st->mMillerCounted, k == 10) << "the compound of the two hands";
        ASSERT_TRUE(st->NextByCriteria());
    }
    EXPECT_EQ(InternalErrors(mScripted.services), "");
}

TEST_F(MillerStellation, TheSlowCountAgreesAndNeverShowsAStellationTwiceInARow)
{
    Stellation* st = Build("3.3.3.3.3");
    ASSERT_NE(st, nullptr);
    std::set<CellSet> fast;
    for (const Shown& s : Cycle(st))
        fast.insert(s.cells);
    StoreStellationCriterion(kCriterionMillerSlow);
    const std::vector<Shown> slow = Cycle(st);
    ASSERT_FALSE(slow.empty());
    std::set<CellSet> slowSets;
    for (size_t i = 0; i < slow.size(); ++i)
    {
        slowSets.insert(slow[i].cells);
        if (i > 0)
        {
            EXPECT_NE(slow[i].cells, slow[i - 1].cells);
        }
    }
    EXPECT_EQ(slowSets, fast);
    ASSERT_TRUE(st->CountStellations());
    EXPECT_EQ(st->mNumStellations.Word(0), 59u);
    EXPECT_EQ(st->mNumChirals.Word(0), 27u);
    EXPECT_EQ(InternalErrors(mScripted.services), "");
}

TEST_F(MillerStellation, NextContinuesFromStellationsSetDirectly)
{
    Stellation* st = Build("3.3.3.3.3");
    ASSERT_NE(st, nullptr);
    const std::vector<Shown> cycle = Cycle(st);
    ASSERT_GT(cycle.size(), 40u);
    int tried = 0;
    for (size_t i = 0; i + 1 < cycle.size(); i += 5)
    {
        if (cycle[i].compound)
            continue;
        SCOPED_TRACE(i);
        // As picking does: the stepping state goes.
        st->GoToFinal(false);
        SetCells(st, cycle[i].cells);
        EXPECT_FALSE(st->mSteppingReady);
        EXPECT_TRUE(st->NextByCriteria());
        EXPECT_EQ(Cells(st), cycle[i + 1].cells);
        ++tried;
    }
    EXPECT_GE(tried, 10);
    // The mirror image of a listed chiral stellation continues as the listed hand does.
    for (size_t i = 0; i + 1 < cycle.size(); ++i)
    {
        const CellSet image = MirrorOf(st, cycle[i].cells);
        if (cycle[i].compound || image == cycle[i].cells)
            continue;
        SetCells(st, image);
        st->NextByCriteria();
        EXPECT_EQ(Cells(st), cycle[i].cells);
        break;
    }
}

TEST_F(MillerStellation, MaintainedReflexibilityListsNoUnmatchedChiralCell)
{
    StoreStellationOptions(kCriteriaReflexible);
    Stellation* st = Build("3.3.3.3.3");
    ASSERT_NE(st, nullptr);
    const std::vector<Shown> cycle = Cycle(st);
    ASSERT_FALSE(cycle.empty());
    for (const Shown& s : cycle)
        EXPECT_EQ(MirrorOf(st, s.cells), s.cells);
    EXPECT_EQ(cycle.size(), 32u);
}

TEST_F(MillerStellation, PreviousIsRefusedAndChangesNothing)
{
    MessageShell shell;
    ScopedShell scope(&shell);
    Stellation* st = Build("3.3.3.3.3");
    ASSERT_NE(st, nullptr);
    for (int criterion : {kCriterionMiller, kCriterionMillerSlow})
    {
        SCOPED_TRACE(criterion);
        StoreStellationCriterion(criterion);
        st->GoToCore();
        st->NextByCriteria();
        st->NextByCriteria();
        const CellSet before = Cells(st);
        shell.calls.clear();
        EXPECT_TRUE(st->PreviousByCriteria());
        EXPECT_EQ(Cells(st), before);
        EXPECT_EQ(shell.Count("Message Sorry, going to the previous stellation when\nusing Miller's rules has not "
                              "been implemented.\n\nIf you want to go back to a stellation you just\npassed, try "
                              "using Ctrl+Z to undo instead."),
                  1);
    }
}

TEST_F(MillerStellation, TheSearchTreeHoldsEveryConnectedSetOnce)
{
    // Against every subset of the records, on models with up to 2^16 of them.
    for (const char* config : {"3.3.3.3.3", "3.4.3.4", "4.6.6", "3.8.8"})
    {
        SCOPED_TRACE(config);
        Stellation* st = Build(config);
        ASSERT_NE(st, nullptr);
        const MillerGraph graph(*st);
        const int n = graph.GetNumCells();
        ASSERT_LE(n, 16);
        std::set<MillerGraph::CellSet> expected;
        for (uint32_t bits = 1; bits < (1u << n); ++bits)
        {
            MillerGraph::CellSet set(size_t(n), 0);
            for (int i = 0; i < n; ++i)
                set[size_t(i)] = char((bits >> i) & 1);
            if (graph.IsConnected(set))
                expected.insert(set);
        }
        std::set<MillerGraph::CellSet> found;
        MillerGraph::CellSet set(size_t(n), 0);
        set[0] = 1;
        size_t steps = 0;
        do
        {
            EXPECT_TRUE(graph.IsConnected(set));
            found.insert(set);
            ++steps;
        } while (graph.NextConnectedSet(set) && steps <= expected.size());
        EXPECT_EQ(steps, expected.size());
        EXPECT_EQ(found, expected);
    }
}
}  // namespace miller_stellation_test

