/*
 * Steps stellations of several models through the choices of cells that a criterion allows, and
 * checks the order, the count and the routines that fill, mirror or trim a choice. A test stores
 * the criterion or options it needs, builds a model, creates its face or vertex stellation, then
 * steps from the core or includes cells by hand. NextByCriteria returns false when it comes round
 * to the core, not when it fails to move, and the loops here rely on that to visit a cycle exactly
 * once.
 */
#include "StellationSteppingChecks.h"

#include "kernel/ScriptedServices.h"
#include "model/StellationOptions.h"
#include "stellation/PolyStellation.h"
#include "stellation/Stellation.h"
#include "stellation/StellationCell.h"
#include "stellation/StellationCellLayer.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace stellation_stepping_test
{
TEST_F(StellationStepping, MainlineStepsOneLayerAtATimeAndWraps)
{
    StoreStellationCriterion(kCriterionMainline);
    // Mainline stellations besides the core: none for the tetrahedron and cube, the stella
    // octangula, the three Kepler-Poinsot stellations of the dodecahedron.
    const struct
    {
        const char* name;
        const char* config;
        int steps;
    } kCases[] = {
        {"tetrahedron", "3.3.3", 0},
        {"cube", "4.4.4", 0},
        {"octahedron", "3.3.3.3", 1},
        {"dodecahedron", "5.5.5", 3},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.name);
        // Declared before the model, so it is still in place while the model is destroyed at the
        // end of the round.
        ScopedScriptedServices scripted;
        auto model = BuildModel(c.config);
        ASSERT_NE(model, nullptr);
        Stellation* st = Build(*model);
        ASSERT_TRUE(st->IsBuilt());
        st->GoToCore();
        EXPECT_TRUE(IsLayersUpTo(st, 0));
        for (int k = 1; k <= c.steps; ++k)
        {
            EXPECT_TRUE(st->NextByCriteria());
            EXPECT_TRUE(IsLayersUpTo(st, k));
        }
        // The false return still moves. For the dodecahedron the steps give layers 1, 2 and 3 with
        // true, then this call goes back to layer 0 alone.
        EXPECT_FALSE(st->NextByCriteria());
        EXPECT_TRUE(IsLayersUpTo(st, 0));
        // Previous at the core wraps to the final valid stellation, then retraces.
        EXPECT_FALSE(st->PreviousByCriteria());
        // With no steps, as for the cube, the final stellation is the core itself and the loop
        // below does not run.
        EXPECT_TRUE(IsLayersUpTo(st, c.steps));
        for (int k = c.steps - 1; k >= 0; --k)
        {
            EXPECT_TRUE(st->PreviousByCriteria());
            EXPECT_TRUE(IsLayersUpTo(st, k));
        }
    }
}

TEST_F(StellationStepping, FillingTheOctahedronPointsIncludesTheCore)
{
    ScopedScriptedServices scripted;
    auto model = BuildModel("3.3.3.3");
    ASSERT_NE(model, nullptr);
    Stellation* st = Build(*model);
    ASSERT_TRUE(st->IsBuilt());
    // Includes layer 1 without layer 0, which leaves the core as a closed hole inside the points.
    for (StellationCell* c = st->mFirstCell; c; c = c->next)
        StellationCell::SetIncluded(c, c->mLayer->mNumber == 1);
    EXPECT_FALSE(st->HasNoInaccessibleCells());
    EXPECT_TRUE(st->FillInaccessibleCells());
    EXPECT_TRUE(st->mFirstCell->IsIncluded());
    EXPECT_TRUE(st->HasNoInaccessibleCells());
    // The result says whether any cell was added, so a second call with nothing left to fill
    // returns false.
    EXPECT_FALSE(st->FillInaccessibleCells());
}

TEST_F(StellationStepping, FullCyclesNeverRepeatAndKeepTheirRules)
{
    const struct
    {
        const char* name;
        const char* config;
        bool dual;
    } kModels[] = {{"icosahedron", "3.3.3.3.3", false}, {"rhombic triacontahedron", "3.5.3.5", true}};
    for (const auto& m : kModels)
        for (int criterion : {kCriterionMainline, kCriterionMonoacral, kCriterionFullySupported})
        {
            SCOPED_TRACE(m.name);
            SCOPED_TRACE(criterion);
            StoreStellationCriterion(criterion);
            ScopedScriptedServices scripted;
            auto model = BuildModel(m.config);
            ASSERT_NE(model, nullptr);
            Stellation* st = m.dual ? GetVertStellation(model->poly) : GetFaceStellation(model->poly);
            CreateStellation(model->poly, st, kStellationBuilt);
            ASSERT_TRUE(st->IsBuilt());
            st->GoToCore();
            // Each stellation is kept as its row of included flags, and insert reports false if
            // the same row came up earlier in the cycle.
            std::set<std::vector<bool>> seen;
            // The loop body runs before the first step, so the core is counted, and the step that
            // returns to it adds nothing.
            int count = 0;
            do
            {
                EXPECT_TRUE(seen.insert(Inclusion(st)).second);
                ++count;
                if (criterion == kCriterionMonoacral)
                {
                    EXPECT_TRUE(st->IsMonoacral(st->mStepCell));
                }
                if (criterion == kCriterionFullySupported)
                {
                    for (const StellationCell* c = st->mFirstCell; c; c = c->next)
                        EXPECT_TRUE(!c->IsIncluded() || c->IsSupported());
                }
            } while (st->NextByCriteria() && count < 100000);
            // Reaching the limit would mean that the cycle may have been cut short, and the
            // comparison with the counting routine would then prove nothing.
            ASSERT_LT(count, 100000);
            // The counting routine walks the same cycle.
            ASSERT_TRUE(st->CountStellations());
            // The total is held as a number of several words, so Word(0) is the whole of it only
            // when there is just one.
            ASSERT_EQ(st->mNumStellations.NumWords(), 1);
            EXPECT_EQ(int(st->mNumStellations.Word(0)), count);
        }
}

// G. S. Pawley, "The 227 triacontahedra", Geometriae Dedicata 4 (1975) 221-232: the rhombic
// triacontahedron has 227 fully supported stellations. Its core is a single cell, so requiring
// every cell around the core changes nothing.
TEST_F(StellationStepping, TheRhombicTriacontahedronHas227FullySupportedStellations)
{
    StoreStellationCriterion(kCriterionFullySupported);
    for (int options : {0, kCriteriaFullSupNeedsCore})
    {
        SCOPED_TRACE(options);
        StoreStellationOptions(options);
        ScopedScriptedServices scripted;
        auto model = BuildModel("3.5.3.5");
        ASSERT_NE(model, nullptr);
        // The dual side of the icosidodecahedron stellates the rhombic triacontahedron.
        Stellation* st = GetVertStellation(model->poly);
        CreateStellation(model->poly, st, kStellationBuilt);
        ASSERT_TRUE(st->IsBuilt());
        // No GoToCore is needed first, since the count finds its own starting point.
        ASSERT_TRUE(st->CountStellations());
        ASSERT_EQ(st->mNumStellations.NumWords(), 1);
        EXPECT_EQ(st->mNumStellations.Word(0), 227u);
        // A second run starts again from the core.
        ASSERT_TRUE(st->CountStellations());
        EXPECT_EQ(st->mNumStellations.Word(0), 227u);
    }
}

// With the reflexible option both cells of a chiral pair must come and go together. The unmatched
// count is therefore read at every stop of the cycle, not only at its end.
TEST_F(StellationStepping, MaintainedReflexibilityNeverLeavesAnUnmatchedChiralCell)
{
    StoreStellationOptions(kCriteriaReflexible);
    for (int criterion : {kCriterionMainline, kCriterionMonoacral, kCriterionFullySupported})
    {
        SCOPED_TRACE(criterion);
        StoreStellationCriterion(criterion);
        ScopedScriptedServices scripted;
        auto model = BuildModel("3.5.3.5");
        ASSERT_NE(model, nullptr);
        Stellation* st = GetVertStellation(model->poly);
        CreateStellation(model->poly, st, kStellationBuilt);
        ASSERT_TRUE(st->IsBuilt());
        st->GoToCore();
        int count = 0;
        do
        {
            EXPECT_EQ(st->mNumUnmatchedChiralCells, 0);
            ++count;
        } while (st->NextByCriteria() && count < 100000);
        // The core alone would pass the zero check without a single step, so at least one further
        // stellation must have been visited.
        EXPECT_GT(count, 1);
    }
}

TEST_F(StellationStepping, IncludingMirrorsMatchesEveryChiralCell)
{
    ScopedScriptedServices scripted;
    auto model = BuildModel("3.5.3.5");
    ASSERT_NE(model, nullptr);
    Stellation* st = GetVertStellation(model->poly);
    CreateStellation(model->poly, st, kStellationBuilt);
    ASSERT_TRUE(st->IsBuilt());
    StellationCell* chiral = st->mFirstCell;
    // Looks for the first cell of a chiral pair. The partner is the cell right after it in the
    // list, which the last check depends on.
    while (chiral && !(chiral->mFlags & kCellChiralFirst))
        chiral = chiral->next;
    ASSERT_NE(chiral, nullptr);
    StellationCell::SetIncluded(chiral, true);
    // One half of a pair is included without the other, so exactly one cell is unmatched.
    EXPECT_EQ(st->mNumUnmatchedChiralCells, 1);
    st->IncludeMirrorsOfIncluded();
    // Dropping the chiral cell would also bring the count to 0, so the next check makes sure that
    // its partner was added.
    EXPECT_EQ(st->mNumUnmatchedChiralCells, 0);
    EXPECT_TRUE(chiral->next->IsIncluded());
}

TEST_F(StellationStepping, KeepingTheConnectedPartSparesACompoundWithItsMirrorImage)
{
    // Clears the global options, so the result does not hang on settings stored earlier.
    StoreStellationOptions(0);
    ScopedScriptedServices scripted;
    auto model = BuildModel("3.3.3.3.3");
    ASSERT_NE(model, nullptr);
    Stellation* st = Build(*model);
    ASSERT_TRUE(st->IsBuilt());
    // The core and the separate cells of Wenninger's 29: the part with cell 9 stays.
    for (StellationCell* c = st->mFirstCell; c; c = c->next)
        StellationCell::SetIncluded(c, c->mIndex == 0 || c->mIndex == 9);
    // The chosen cells must really fall apart, or keeping the connected part would keep everything
    // and test nothing.
    ASSERT_FALSE(st->IsConnected());
    // The cell passed in decides which part survives: 9 stays and the core, which is not joined to
    // it, goes.
    st->KeepConnectedPart(st->FindCell(9));
    EXPECT_FALSE(st->FindCell(0)->IsIncluded());
    EXPECT_TRUE(st->FindCell(9)->IsIncluded());
    // The chiral pair apart from each other: a compound of mirror images, kept whole.
    for (StellationCell* c = st->mFirstCell; c; c = c->next)
        StellationCell::SetIncluded(c, c->mIndex == 6 || c->mIndex == 7);
    ASSERT_FALSE(st->IsConnected());
    // Only cell 7 is named, yet 6 must stay too, although the two are not connected.
    st->KeepConnectedPart(st->FindCell(7));
    EXPECT_TRUE(st->FindCell(6)->IsIncluded());
    EXPECT_TRUE(st->FindCell(7)->IsIncluded());
    // The visited mark must be cleared from all cells afterwards, or a later search that reads it
    // could pass over cells it has not seen.
    for (const StellationCell* c = st->mFirstCell; c; c = c->next)
        EXPECT_FALSE(c->mFlags & kCellVisited);
}
}  // namespace stellation_stepping_test
