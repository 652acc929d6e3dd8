#pragma once

#include "DiagramChecks.h"

#include "kernel/ScriptedServices.h"
#include "model/StellationOptions.h"
#include "stellation/PolyStellation.h"
#include "stellation/StellationCell.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// What the tests of Miller's stepping share: the criterion and options put back, a model's face
// stellation built, its cells as a set, and the cycle of stellations from the core.
namespace miller_stellation_test
{
using CellSet = std::vector<bool>;

class MillerStellation : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StoreStellationCriterion(kCriterionMiller);
        StoreStellationOptions(0);
    }
    void TearDown() override
    {
        StoreStellationCriterion(mCriterion);
        StoreStellationOptions(mOptions);
    }

    Stellation* Build(const char* config)
    {
        mModel = BuildModel(config);
        if (!mModel)
            return nullptr;
        Stellation* st = GetFaceStellation(mModel->poly);
        CreateStellation(mModel->poly, st, kStellationBuilt);
        return st->IsBuilt() ? st : nullptr;
    }

    int mCriterion = GetStellationCriterion();
    int mOptions = GetStellationOptions();
    ScopedScriptedServices mScripted;
    std::unique_ptr<BuiltModel> mModel;
};

inline CellSet Cells(const Stellation* st)
{
    CellSet in;
    for (const StellationCell* c = st->mFirstCell; c && c != st->mLastCell; c = c->next)
        in.push_back(c->IsIncluded());
    return in;
}

inline CellSet MirrorOf(const Stellation* st, const CellSet& set)
{
    CellSet image(set.size(), false);
    size_t i = 0;
    for (StellationCell* c = st->mFirstCell; c && c != st->mLastCell; c = c->next, ++i)
        if (set[i])
            image[size_t(c->GetMirror()->mIndex)] = true;
    return image;
}

inline void SetCells(Stellation* st, const CellSet& set)
{
    size_t i = 0;
    for (StellationCell* c = st->mFirstCell; c && c != st->mLastCell; c = c->next, ++i)
        StellationCell::SetIncluded(c, set[i]);
}

// One step of a cycle: the cells shown and whether they are a compound with the mirror image.
struct Shown
{
    CellSet cells;
    bool compound;
};

// From the core until Next wraps; empty when it does not within the limit.
inline std::vector<Shown> Cycle(Stellation* st, int limit = 10000)
{
    std::vector<Shown> shown;
    st->GoToCore();
    do
    {
        shown.push_back({Cells(st), st->mMillerCounted});
        if (int(shown.size()) > limit)
            return {};
    } while (st->NextByCriteria());
    return shown;
}
}  // namespace miller_stellation_test
