#pragma once

#include "DiagramChecks.h"

#include "model/StellationOptions.h"
#include "stellation/PolyStellation.h"
#include "stellation/StellationCell.h"
#include "stellation/StellationCellLayer.h"

#include <gtest/gtest.h>

#include <vector>

// What the stepping tests share: the criterion and options put back, a model's face stellation
// built, and which cells it includes.
namespace stellation_stepping_test
{
// Restores the global criterion and options.
class StellationStepping : public ::testing::Test
{
protected:
    void TearDown() override
    {
        StoreStellationCriterion(mCriterion);
        StoreStellationOptions(mOptions);
    }
    int mCriterion = GetStellationCriterion();
    int mOptions = GetStellationOptions();
};

inline Stellation* Build(BuiltModel& model)
{
    Stellation* st = GetFaceStellation(model.poly);
    CreateStellation(model.poly, st, kStellationBuilt);
    return st;
}

inline std::vector<bool> Inclusion(const Stellation* st)
{
    std::vector<bool> in;
    for (const StellationCell* c = st->mFirstCell; c; c = c->next)
        in.push_back(c->IsIncluded());
    return in;
}

// Whether exactly the cells of layers 0..last are included.
inline bool IsLayersUpTo(const Stellation* st, int last)
{
    for (const StellationCell* c = st->mFirstCell; c && c != st->mLastCell; c = c->next)
        if (c->IsIncluded() != (c->mLayer->mNumber <= last))
            return false;
    return true;
}
}  // namespace stellation_stepping_test
