/*
 * Recolours the cells, vertices and edges of a 4D model, either by colour, by scope or by compound
 * part. Each command first finds its target from the 4D selection or the current cell, then asks
 * for a colour, and gives up without any change if there is no target or the chooser is cancelled.
 * After that the order is fixed: add the undo step, walk the element lists or hand over to the
 * polytope, and tell the shell that the colours have changed.
 */
#include "document/PolyDocColors4D.h"

#include "kernel/Messages.h"
#include "kernel/Shell.h"
#include "kernel/UndoKinds.h"
#include "kernel/UserServices.h"
#include "model/Poly.h"
#include "polytope4d/Element4D.h"
#include "polytope4d/PolyPolytope4D.h"
#include "polytope4d/Polytope4D.h"
#include "render/PickColor.h"

namespace
{
// The element a 4D colour command works on, by kind.
struct Target4D
{
    // FindTarget sets at most one of edge, vert and cell. With all three null there is nothing to
    // colour, and the commands return before using the colour 0 that GetColor then gives.
    Polytope4D* polytope = nullptr;
    Edge4D* edge = nullptr;
    Vert4D* vert = nullptr;
    Cell4D* cell = nullptr;

    uint32_t GetColor() const
    {
        if (edge)
            return Edge4D::GetColor(edge);
        if (vert)
            return Vert4D::GetColor(vert);
        return cell ? cell->mColor : 0;
    }
};

Target4D FindTarget(Poly& poly)
{
    Target4D target;
    target.polytope = GetShownPolytope4D(poly);
    if (!target.polytope)
        return target;
    const Selection4D& selection = GetSelection4D();
    // A selected edge wins over a selected vertex, and the current cell is asked for only when
    // neither is selected.
    if (selection.mEdge)
        target.edge = selection.mEdge;
    else if (selection.mVert)
        target.vert = selection.mVert;
    else
        target.cell = target.polytope->GetCurrentCell(true);
    return target;
}

// Whether the element is reached: itself, its type, or every one of its kind.
template <class Elem>
bool Reaches(const Elem* e, const Elem* item, int scope)
{
    return e == item || scope == Poly::kColorScopeAll || (scope == Poly::kColorScopeType && e->mType == item->mType);
}

void Recolored(Poly& poly)
{
    GetShell().FaceColorsChanged(&poly, true);
}
}  // namespace

void ReplaceCellColor4D(Poly& poly)
{
    Target4D target = FindTarget(poly);
    if (!target.cell && !target.vert && !target.edge)
        return;
    const uint32_t old = target.GetColor();
    uint32_t chosen = old;
    // The dual takes part if it has been built, so a colour shared by both polytopes is replaced
    // in both. Otherwise the second slot is null and the loops skip it.
    Polytope4D* polytopes[2] = {poly.mPolytope.get(), poly.mPolytope->GetDualIfBuilt()};
    for (;;)
    {
        if (!PickColorRGB(chosen, true) || chosen == old)
            return;
        bool taken = false;
        for (Polytope4D* p : polytopes)
            for (Element4D* list : {p ? p->mFirstCell : nullptr, p ? p->mFirstVert : nullptr})
                for (Element4D* e = list; e && !taken; e = e->next)
                    taken = e->mColor == chosen;
        if (!taken || ShowMessage(kMbYesNo | kMbIconExclamation,
                                  "There are already other cells of that color.\nWould you like to merge the two "
                                  "sets of cells\ninto a single color group?") == kIdYes)
            break;
        chosen = old;
    }
    // Placed after the last point where the user can cancel, so an abandoned command adds no undo
    // step, and before the first colour is altered.
    GetShell().AddUndo(kUndoColorChange, false);
    for (Polytope4D* p : polytopes)
    {
        if (!p)
            continue;
        if (target.edge)
        {
            for (Element4D* e = p->mFirstEdge; e; e = e->next)
                if (e->mColor == old)
                    Edge4D::SetColor(Element4D::AsEdge(e), chosen);
            continue;
        }
        // Cells and vertices are both searched, whichever of the two was the target, because the
        // cells of a polytope correspond to the vertices of its dual.
        for (Element4D* e = p->mFirstCell; e; e = e->next)
            if (e->mColor == old)
                Cell4D::SetColor(Element4D::AsCell(e), chosen);
        for (Element4D* e = p->mFirstVert; e; e = e->next)
            if (e->mColor == old)
                Vert4D::SetColor(Element4D::AsVert(e), chosen);
    }
    Recolored(poly);
}

void SetElementColors4D(Poly& poly, int scope)
{
    Target4D target = FindTarget(poly);
    if (!target.cell && !target.vert && !target.edge)
        return;
    const uint32_t old = target.GetColor();
    uint32_t chosen = old;
    if (!PickColorRGB(chosen, true) || chosen == old)
        return;
    GetShell().AddUndo(kUndoColorChange, false);
    // Only the shown polytope is walked here; unlike ReplaceCellColor4D, the dual is not visited.
    Polytope4D* p = target.polytope;
    if (target.edge)
    {
        for (Element4D* e = p->mFirstEdge; e; e = e->next)
            if (Reaches(Element4D::AsEdge(e), target.edge, scope))
                Edge4D::SetColor(Element4D::AsEdge(e), chosen);
    }
    else if (target.vert)
    {
        for (Element4D* e = p->mFirstVert; e; e = e->next)
            if (Reaches(Element4D::AsVert(e), target.vert, scope))
                Vert4D::SetColor(Element4D::AsVert(e), chosen);
    }
    else
    {
        for (Element4D* e = p->mFirstCell; e; e = e->next)
            if (Reaches(Element4D::AsCell(e), target.cell, scope))
                Cell4D::SetColor(Element4D::AsCell(e), chosen);
    }
    Recolored(poly);
}

void ColorCompoundPart4D(Poly& poly)
{
    Polytope4D* p = GetShownPolytope4D(poly);
    Cell4D* cell = p ? p->GetCurrentCell(true) : nullptr;
    if (!cell)
        return;
    uint32_t chosen = cell->mColor;
    // An unchanged colour is still applied, since other cells of the part may differ from the
    // current one.
    if (!PickColorRGB(chosen, true))
        return;
    GetShell().AddUndo(kUndoColorChange, false);
    p->ColorOnePart(cell, chosen);
    Recolored(poly);
}
