#include "document/NetCutUndo.h"

#include "document/ModelRecord.h"
#include "kernel/Shell.h"
#include "kernel/ViewTypes.h"
#include "mesh/Model3D.h"
#include "model/Poly.h"
#include "stellation/Stellation.h"

namespace
{
Model3D* SideMesh(int side)
{
    Poly* poly = GetCurrentPoly();
    if (!poly || (poly->mFlags & Poly::kIs4D))
        return nullptr;
    Stellation* stellation = side == 0 ? GetFaceStellation(*poly) : GetVertStellation(*poly);
    return stellation ? stellation->PeekModel3D() : nullptr;
}
}  // namespace

NetCutUndo* NetCutUndo::Capture(int kind)
{
    auto* item = new NetCutUndo(kind);
    bool any = false;
    for (int side = 0; side < 2; ++side)
        if (const Model3D* mesh = SideMesh(side))
        {
            item->mSides[side].edgeSlots = mesh->GetNumEdgeSlots();
            item->mSides[side].before = mesh->GetUserCutEdges();
            any = true;
        }
    if (!any)
    {
        delete item;
        return nullptr;
    }
    return item;
}

int32_t NetCutUndo::GetSize() const
{
    size_t ints = 0;
    for (const Side& s : mSides)
        ints += s.before.size() + s.after.size();
    return int32_t(sizeof(NetCutUndo) + ints * sizeof(int));
}

bool NetCutUndo::CloseUndo()
{
    bool changed = false;
    for (int side = 0; side < 2; ++side)
    {
        Side& s = mSides[side];
        const Model3D* mesh = SideMesh(side);
        if (!mesh || mesh->GetNumEdgeSlots() != s.edgeSlots)
        {
            s.edgeSlots = -1;
            continue;
        }
        s.after = mesh->GetUserCutEdges();
        changed = changed || s.after != s.before;
    }
    return changed;
}

bool NetCutUndo::Apply(bool undo)
{
    bool applied = false;
    for (int side = 0; side < 2; ++side)
    {
        const Side& s = mSides[side];
        Model3D* mesh = SideMesh(side);
        // Another mesh than the one cut (the model was replaced meanwhile) takes no numbers.
        if (s.edgeSlots < 0 || s.before == s.after || !mesh || mesh->GetNumEdgeSlots() != s.edgeSlots)
            continue;
        mesh->SetUserCutEdges(undo ? s.before : s.after);
        applied = true;
    }
    // A side whose mesh is gone has nothing to put back: no failure.
    if (!applied)
        return true;
    Shell& shell = GetShell();
    shell.InvalidateViewsOfType(kViewFamilyNet, 0);
    shell.InfoNeedsUpdate(2);
    shell.InvalidateAllViews(false, 1);
    return true;
}
