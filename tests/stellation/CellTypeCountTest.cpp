#include "DiagramChecks.h"

#include "kernel/ScriptedServices.h"
#include "model/StellationOptions.h"
#include "stellation/PolyStellation.h"
#include "stellation/Stellation.h"
#include "stellation/StellationCell.h"

#include <gtest/gtest.h>

namespace cell_type_count_test
{
namespace
{
struct OptionsGuard
{
    int saved = GetStellationOptions();
    ~OptionsGuard() { StoreStellationOptions(saved); }
};

// The cells of a chiral pair: its first record, or null when the stellation has none.
StellationCell* FirstChiralCell(const Stellation* st)
{
    for (StellationCell* c = st->mFirstCell; c && c != st->mLastCell; c = c->next)
    {
        if (c->mFlags & kCellChiralFirst)
            return c;
    }
    return nullptr;
}
}  // namespace

// The cell types used in a stellation are counted as the cell types are: a mirror pair is one
// type, whichever of its two cells the stellation holds. The whole icosahedral stellation uses
// every type once and never more.
TEST(CellTypeCount, TypesUsedAreCountedAsTheTypesAre)
{
    OptionsGuard options;
    StoreStellationOptions(0);  // the two cells of a pair go in and out on their own
    ScopedScriptedServices scripted;
    auto model = BuildModel("3.3.3.3.3");
    ASSERT_NE(model, nullptr);
    Stellation* st = GetFaceStellation(model->poly);
    CreateStellation(model->poly, st, kStellationBuilt);
    ASSERT_TRUE(st->IsBuilt());
    const int types = st->GetNumCellTypes();
    ASSERT_GT(types, 0);
    EXPECT_EQ(st->GetNumIncludedCellTypes(), 1);  // the core

    StellationCell* first = FirstChiralCell(st);
    ASSERT_NE(first, nullptr);  // the icosahedron's cells come in mirror pairs (its rotations split them)
    StellationCell* second = first->next;
    ASSERT_TRUE(second->mFlags & kCellChiralSecond);
    StellationCell::SetIncluded(second, true);
    EXPECT_EQ(st->GetNumIncludedCellTypes(), 2);
    StellationCell::SetIncluded(first, true);
    EXPECT_EQ(st->GetNumIncludedCellTypes(), 2);
    StellationCell::SetIncluded(second, false);
    EXPECT_EQ(st->GetNumIncludedCellTypes(), 2);

    for (StellationCell* c = st->mFirstCell; c && c != st->mLastCell; c = c->next)
        StellationCell::SetIncluded(c, true);
    EXPECT_EQ(st->GetNumIncludedCellsTotal(), st->GetNumCellsTotal());
    EXPECT_EQ(st->GetNumIncludedCellTypes(), types);
    EXPECT_EQ(InternalErrors(scripted.services), "");
}
}  // namespace cell_type_count_test
