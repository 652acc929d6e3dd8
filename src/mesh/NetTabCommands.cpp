// The tab commands: a tab kind for the model or for one selected cut, and the kind they show.

#include "mesh/NetTab.h"

#include "kernel/NetTabSettings.h"
#include "mesh/Edge3D.h"
#include "mesh/Model3D.h"

#include <cstdint>

namespace
{
constexpr uint32_t kTabKindBits = kEdge3DTabNone | kEdge3DTabSingle | kEdge3DTabDouble;

void SetEdgeTabBits(Edge3D* e, uint32_t kindBit, bool tabSide, bool setSide)
{
    if (!e)
        return;
    e->mFlags = (e->mFlags & ~kTabKindBits) | kindBit;
    if (setSide)
        e->mFlags = tabSide ? (e->mFlags | kEdge3DTabSide) : (e->mFlags & ~kEdge3DTabSide);
}
}  // namespace

void ChooseTabKind(Model3D* mesh, int kind)
{
    if (!mesh)
        return;
    Edge3D* selected = mesh->mSelectedEdge;
    if (!selected)
    {
        if (kind == 0)
            return;
        GetNetTabSettings().tabType = kind;
    }
    else
    {
        // Each copy of a net has its own sides: the choice is the cut's between the selected
        // edge and its partner only.
        Edge3D* o = selected->GetNeighInNet(false);
        const uint32_t bit = EdgeTabFlag(kind);
        if (kind == kTabTypeSingle)
        {
            // Already single, its own or the model's: the tab changes sides, from where it shows;
            // else it starts on the selected side.
            const bool single = (selected->mFlags & kEdge3DTabSingle) ||
                                (!(selected->mFlags & kTabKindBits) && GetNetTabSettings().tabType == kTabTypeSingle);
            const bool here = single ? !selected->mTab : true;
            SetEdgeTabBits(selected, bit, here, true);
            SetEdgeTabBits(o, bit, !here, true);
        }
        else
        {
            SetEdgeTabBits(selected, bit, false, false);
            SetEdgeTabBits(o, bit, false, false);
        }
    }
    mesh->CreateTabs();
}

int GetShownTabKind(const Model3D* mesh)
{
    const Edge3D* e = mesh ? mesh->mSelectedEdge : nullptr;
    if (!e)
    {
        const int type = GetNetTabSettings().tabType;
        return type == 0 ? 1 : type;
    }
    if (e->mFlags & kEdge3DTabNone)
        return 1;
    if (e->mFlags & kEdge3DTabSingle)
        return 2;
    if (e->mFlags & kEdge3DTabDouble)
        return 3;
    return 0;
}
