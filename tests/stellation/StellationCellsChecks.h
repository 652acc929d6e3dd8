#pragma once

#include "DiagramChecks.h"

#include "model/StellationOptions.h"
#include "stellation/PolyStellation.h"
#include "stellation/StellationCell.h"

#include <vector>

// What the tests of the stellation cells share: the face side's (or vertex side's) stellation
// built, its cells in order, the options put back.
namespace stellation_cells_test
{
inline Stellation* BuildStellation(BuiltModel& model, bool dual = false)
{
    Stellation* st = dual ? GetVertStellation(model.poly) : GetFaceStellation(model.poly);
    CreateStellation(model.poly, st, kStellationBuilt);
    return st;
}

inline std::vector<StellationCell*> Cells(const Stellation* st)
{
    std::vector<StellationCell*> cells;
    for (StellationCell* c = st->mFirstCell; c; c = c->next)
        cells.push_back(c);
    return cells;
}

// Restores the stellation options a test changes.
struct OptionsGuard
{
    int saved = GetStellationOptions();
    ~OptionsGuard() { StoreStellationOptions(saved); }
};
}  // namespace stellation_cells_test
