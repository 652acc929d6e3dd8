/*
 * Handles what is selected in a model and which of its two sides is shown. Picks go through
 * SelectElement, which deals with edges itself and hands faces, vertices and null to SelectFace.
 * ClearSelection re-enters SelectElement with null and then also clears the axis, the facelet mesh
 * edge and the 4D selection. The queries at the end read that state, several of them deferring to
 * the 4D calls when the model holds a polytope.
 */
#include "model/Poly.h"

#include "kernel/Shell.h"
#include "kernel/StatusText.h"
#include "kernel/UnitSettings.h"
#include "kernel/UnitSymbol.h"
#include "model/Edge.h"
#include "model/FaceType.h"
#include "model/FaceVert.h"
#include "model/FaceletMesh.h"
#include "model/Polytope4DCalls.h"
#include "model/SectionPolygon.h"
#include "model/SymGroup.h"

namespace
{
// View-type bits of the views that show the model's name and fit to its size.
constexpr int kTitledViewBits = 0x400 | 0x4000;
}  // namespace

void Poly::SelectElement(PolyElement* element, bool asVertex)
{
    Shell& shell = GetShell();
    if (element && element->IsEdge())
    {
        Edge* edge = element->AsEdge();
        // Picking the same edge again skips the clearing and the info item, but still renews the
        // status text and the pivot.
        const bool changed = element != mSelectedElement;
        if (changed)
        {
            // Must come before the new edge is stored, since it calls this method with null and so
            // resets mSelectedElement. That inner call takes the non-edge path, so the recursion
            // ends there.
            ClearSelection();
            shell.InvalidateAllViews(false, 0);
        }
        mSelectedEdge = edge;
        if (changed)
            shell.SelectInfoElementItem(2, edge->mType, mShowDual ? 1 : 0);
        // Types count from 0 internally and from 1 in the text, so mType 0 reads as "type 1".
        SetStatusText("Selected %s edge %d (type %d), length %s", mShowDual ? "dual" : "base",
                      Edge::GetNumber(edge, this), edge->mType + 1,
                      FormatLengthWithUnit(edge->GetLength(mShowDual) * GetUnitSettings().GetScale()).c_str());
        mSelectedElement = edge;
        shell.UpdatePivotOfLastActiveView();
        return;
    }
    if (mSelectedElement)
        shell.InvalidateAllViews(false, 0);
    if (!element)
        mSelectedElement = nullptr;
    SelectFace(element ? element->AsFaceVert() : nullptr, asVertex);
}

void Poly::SelectNextCoincident(FaceVert* element)
{
    if (!element)
        return;
    FaceVert* choice = element;
    FaceVert* e = element;
    // Bounded, so that a broken ring cannot hold the walk.
    int limit = element->mList ? element->mList->mCount + 1 : 1;
    // Steps through elements linked by mNextCoplanar. In a ring A, B, C entered at A with B
    // selected, the choice is C, so repeated picks move on. If none is selected, the last one
    // without kSkip wins: C, or B if C is flagged. If all are flagged, the element passed in stays
    // the choice.
    do
    {
        if (e == mSelectedFace)
        {
            choice = e->mNextCoplanar ? e->mNextCoplanar : e;
            break;
        }
        if (!(e->mFlags & FaceVert::kSkip))
            choice = e;
        e = e->mNextCoplanar;
    } while (e && e != element && --limit > 0);
    SelectElement(choice, true);
}

void Poly::ClearSelection()
{
    SelectElement(nullptr, false);
    if (mGroup)
        mGroup->SelectAxis(-1);
    if (FaceletMesh* mesh = mStellationState ? mStellationState->PeekFaceletMesh(false) : nullptr)
        mesh->ClearSelectedEdge();
    if (mPolytope)
        GetPolytope4DCalls().clearSelection();
}

void Poly::SelectAxis(int i)
{
    SymGroup* group = GetSymGroup();
    if (!group)
        return;
    // One thing is selected at a time.
    if (i >= 0)
        ClearSelection();
    // Comes after ClearSelection, which sets the group's axis to -1 and would undo it. A negative
    // index drops only the axis and leaves other selections alone.
    group->SelectAxis(i);
}

void Poly::SetShowDual(bool showDual)
{
    if (showDual == mShowDual)
        return;
    Shell& shell = GetShell();
    shell.InvalidateCrossSectionViews(0);
    // Code below that depends on the shown side, such as followShownSide and GetShownSide, runs
    // after this switch.
    mShowDual = showDual;
    DropCrossSection();
    if (mPolytope)
        GetPolytope4DCalls().followShownSide(*this);
    else if (mSelectedFace)
    {
        SelectFace(GetShownSide().mSelectedFace, false);
        shell.InvalidateAllViews(false, 0);
    }
    for (void* view = shell.NextView(nullptr); view; view = shell.NextView(view))
    {
        if (!(shell.ViewTypeCode(view) & kTitledViewBits))
            continue;
        shell.UpdateViewTitle(view);
        // Such a pane now shows the other side's nets or diagram: fitted to it, as a new model is.
        shell.RequestViewFit(view, 1);
    }
    shell.InfoNeedsUpdate(7);
}

// Reads the selection of the side that is not shown, so the result changes when mShowDual flips.
FaceVert* Poly::GetStellationVert()
{
    return GetSide(!mShowDual).mSelectedFace;
}

FaceVert* Poly::GetSelectedFace()
{
    return mSelectedFace ? mSelectedFace : GetStellationFace();
}

PolyElement* Poly::GetSelectedEdgeOrFace()
{
    if (mSelectedElement)
        return mSelectedElement;
    return GetStellationFace();
}

FaceVert* Poly::GetVisibleStellationVert()
{
    return FaceVert::SkipInf(GetStellationVert());
}

// The shown side is passed along because it helps decide whether the selected element counts as a
// vertex.
bool Poly::HasSelectedVert() const
{
    return PolyElement::IsVertInView(mSelectedElement, mShowDual);
}

bool Poly::HasSelectedEdge() const
{
    return mSelectedElement && mSelectedElement->IsEdge();
}

const char* Poly::GetSelectedKindWord() const
{
    if (mPolytope)
        return GetPolytope4DCalls().selectedKindWord();
    if (HasSelectedEdge())
        return "edge";
    if (HasSelectedVert())
        return "vertex";
    // Also the answer when nothing is selected.
    return "face";
}

uint32_t Poly::GetSelectedEdgeColorRef()
{
    if (mPolytope)
        return GetPolytope4DCalls().selectedEdgeColor(*this);
    return ColorToRGB(*PolyElement::GetColor(mSelectedEdge));
}

uint32_t Poly::GetVertColorRef()
{
    if (mPolytope)
        return GetPolytope4DCalls().selectedVertColor(*this);
    const FaceVert* vert = GetStellationVert();
    // With no vertex selected on the hidden side the colour is 0.
    return vert ? ColorToRGB(vert->GetDrawColor()) : 0;
}
