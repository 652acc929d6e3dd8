#include "document/ColorUndo.h"

#include "document/ModelRecord.h"
#include "kernel/RenderSettings.h"
#include "kernel/Shell.h"
#include "kernel/UndoKinds.h"
#include "model/ColorSchemes.h"
#include "model/Edge.h"
#include "model/FaceVert.h"
#include "model/KitColors.h"
#include "polytope4d/Polytope4D.h"

#include <utility>

namespace
{
using Entry = ColorUndo::Entry;

void SetFlag(uint32_t& flags, uint32_t bit, bool on)
{
    flags = on ? flags | bit : flags & ~bit;
}

Entry LookOf(const FaceVert& e)
{
    return {ColorToRGB(e.mColor), ColorToRGB(e.mBackColor), e.mOpacity, (e.mFlags & FaceVert::kHidden) != 0};
}

Entry LookOf(const Edge& e)
{
    return {ColorToRGB(e.mColor), 0, 1.0f, (e.mFlags & Edge::kHidden) != 0};
}

Entry LookOf(const Element4D& e)
{
    float opacity = 1.0f;
    if (Element4D::IsCell(&e))
        opacity = static_cast<const Cell4D&>(e).mOpacity;
    else if (Element4D::IsVert(&e))
        opacity = static_cast<const Vert4D&>(e).mOpacity;
    return {e.mColor, 0, opacity, (e.mFlags & Element4D::kHidden) != 0};
}

void PutLook(FaceVert& e, const Entry& look)
{
    ColorFromRGB(e.mColor, look.front);
    ColorFromRGB(e.mBackColor, look.back);
    // Through the setter: the list counts its see-through members.
    e.SetOpacity(look.opacity);
    SetFlag(e.mFlags, FaceVert::kHidden, look.hidden);
}

void PutLook(Edge& e, const Entry& look)
{
    ColorFromRGB(e.mColor, look.front);
    SetFlag(e.mFlags, Edge::kHidden, look.hidden);
}

void PutLook(Element4D& e, const Entry& look)
{
    e.mColor = look.front;
    SetFlag(e.mFlags, Element4D::kHidden, look.hidden);
    if (Element4D::IsCell(&e))
        static_cast<Cell4D&>(e).SetOpacity(look.opacity);  // counts see-through cells, drops meshes
    else if (Element4D::IsVert(&e))
        static_cast<Vert4D&>(e).mOpacity = look.opacity;
}

// Puts the stored look on the element and keeps its current one in its place.
template <class Element>
void ExchangeLook(Element& e, Entry& stored)
{
    const Entry current = LookOf(e);
    PutLook(e, stored);
    stored = current;
}

// Every element of a 4D model: the polytope's, then its dual's when built, each kind's list in turn.
template <class Visit>
void ForEachElement4D(Polytope4D* polytope, Visit visit)
{
    for (Polytope4D* p : {polytope, polytope->GetDualIfBuilt()})
    {
        if (!p)
            continue;
        for (Element4D* list : {p->mFirstVert, p->mFirstEdge, p->mFirstFace, p->mFirstCell})
            for (Element4D* e = list; e; e = e->next)
                visit(*e);
    }
}

// A dual built after the capture holds nothing of it: it takes the polytope's hidden marks.
void MirrorHiddenToDual(Polytope4D& polytope)
{
    for (Element4D* e = polytope.mFirstCell; e; e = e->next)
        Cell4D::SetHidden(Element4D::AsCell(e), (e->mFlags & Element4D::kHidden) != 0);
    for (Element4D* e = polytope.mFirstVert; e; e = e->next)
        Vert4D::SetHidden(Element4D::AsVert(e), (e->mFlags & Element4D::kHidden) != 0);
}
}  // namespace

ColorUndo::ColorUndo(int kind) : UndoItem(kind) {}

ColorUndo* ColorUndo::Capture(int kind)
{
    Poly* poly = GetCurrentPoly();
    if (!poly)
        return nullptr;
    auto* item = new ColorUndo(kind);
    item->mScheme = FaceColorScheme();
    if (poly->mPolytope)
    {
        // Colours given in the dual's pane belong to the polytope's vertices and faces as well.
        poly->mPolytope->CopyColorsFromDual();
        item->mDualStored = poly->mPolytope->GetDualIfBuilt() != nullptr;
        ForEachElement4D(poly->mPolytope.get(), [item](Element4D& e) { item->mEntries.push_back(LookOf(e)); });
    }
    else
    {
        for (ElemList* list : {static_cast<ElemList*>(&poly->mFaces), static_cast<ElemList*>(&poly->mVerts)})
            for (FaceVert* e = list->mFirst; e; e = e->mNext)
                item->mEntries.push_back(LookOf(*e));
        for (int i = 0; i < poly->mNumEdges; ++i)
            item->mEntries.push_back(LookOf(poly->mEdges[i]));
    }
    if (item->mEntries.empty())
    {
        delete item;
        return nullptr;
    }
    return item;
}

bool ColorUndo::Apply(bool /*undo*/)
{
    Poly* poly = GetCurrentPoly();
    if (!poly || mEntries.empty())
        return false;
    std::swap(FaceColorScheme(), mScheme);
    Shell& shell = GetShell();
    if (poly->mPolytope)
    {
        Polytope4D& polytope = *poly->mPolytope;
        // The look kept for the other direction is the one the capture would take.
        polytope.CopyColorsFromDual();
        size_t k = 0;
        ForEachElement4D(&polytope, [this, &k](Element4D& e) {
            if (k < mEntries.size())
                ExchangeLook(e, mEntries[k++]);
        });
        // Only onto a dual that exists: marking an unbuilt one as coloured would give it the
        // vertices' colours instead of the scheme's when it is made.
        if (polytope.GetDualIfBuilt())
        {
            polytope.CopyColorsToDual();
            if (!mDualStored)
                MirrorHiddenToDual(polytope);
        }
        shell.EdgeColorsChanged();
        shell.InvalidateModelDisplay(poly, false, false);
        shell.InvalidateModelDisplay(poly, true, false);
        shell.MarkDiagramColorsChanged();
        return true;
    }
    // A model rebuilt since has other elements: only as many as were stored are exchanged.
    size_t k = 0;
    for (ElemList* list : {static_cast<ElemList*>(&poly->mFaces), static_cast<ElemList*>(&poly->mVerts)})
        for (FaceVert* e = list->mFirst; e && k < mEntries.size(); e = e->mNext)
            ExchangeLook(*e, mEntries[k++]);
    for (int i = 0; i < poly->mNumEdges && k < mEntries.size(); ++i)
        ExchangeLook(poly->mEdges[i], mEntries[k++]);
    // Colours kept from before the kit style came on give way to the panels' colours, as any
    // rebuild of the model would give them.
    if (IsKitStyle())
        AssignKitColorsToPoly(poly);
    // Both sides' displays are made again, with the nets (cut by colour), and the face diagrams
    // take the colours and hidden marks.
    shell.InvalidateModelDisplay(poly, false, true);
    shell.InvalidateModelDisplay(poly, true, true);
    shell.MarkDiagramColorsChanged();
    return true;
}
