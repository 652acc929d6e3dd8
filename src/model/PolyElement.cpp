/*
 * Implements the shared operations on a model's elements, which are either a FaceVert or an Edge;
 * AsFaceVert and AsEdge pick the branch. The showDual argument swaps the roles of faces and
 * vertices, so visibility and iteration depend on which of the two models is displayed. Hiding
 * also depends on the global display options, and type matching on the reflexibility setting. Text
 * changes go through SetText so that the text counters held by the poly and the element lists stay
 * in step.
 */
#include "model/PolyElement.h"

#include "kernel/Strings.h"
#include "model/Edge.h"
#include "model/ElemList.h"
#include "model/ElementDisplayOptions.h"
#include "model/FaceType.h"
#include "model/FaceVert.h"
#include "model/Poly.h"
#include "model/StellationOptions.h"
#include "model/Vert.h"

bool PolyElement::IsVertInView(const PolyElement* element, bool showDual)
{
    const FaceVert* fv = element ? element->AsFaceVert() : nullptr;
    // With showDual set, a face element plays the vertex, so IsFace() must equal showDual; edges
    // and null give false.
    return fv && fv->IsFace() == showDual;
}

bool PolyElement::IsFaceInView(const PolyElement* element, bool showDual)
{
    const FaceVert* fv = element ? element->AsFaceVert() : nullptr;
    return fv && fv->IsVert() == showDual;
}

Poly* PolyElement::GetPoly(const PolyElement* element)
{
    if (const FaceVert* fv = element->AsFaceVert())
        return fv->mPoly;
    const Edge* edge = element->AsEdge();
    // An edge reaches its poly through its first vertex, so an edge without one yields null.
    return edge && edge->mVerts[0] ? edge->mVerts[0]->mPoly : nullptr;
}

bool PolyElement::IsHidden(const PolyElement* element, bool showDual)
{
    if (!element)
        return false;
    const bool hideBetween = GetElementDisplayOptions().mHideBetweenHiddenFaces;
    if (const Edge* edge = element->AsEdge())
    {
        if (edge->mFlags & Edge::kHidden)
            return true;
        if (!hideBetween)
            return false;
        // An edge not hidden itself disappears only when neither side has a visible face; a null
        // side does not keep it visible.
        for (const FaceVert* side : edge->GetFaces(showDual))
            if (side && !(side->mFlags & FaceVert::kHidden))
                return false;
        return true;
    }
    const FaceVert* fv = element->AsFaceVert();
    if (!fv)
        return false;
    if (fv->mFlags & FaceVert::kHidden)
        return true;
    if (!hideBetween || IsFaceInView(fv, showDual))
        return false;
    // A vertex of the model as shown goes with the faces around it.
    for (int i = 0; i < fv->mNumSides; ++i)
    {
        const FaceVert* neighbour = fv->mNeighbours[i];
        // Unlike an edge's null side, a missing neighbour keeps the vertex visible.
        if (!neighbour || !(neighbour->mFlags & FaceVert::kHidden))
            return false;
    }
    return true;
}

bool PolyElement::IsSameType(const PolyElement* a, const PolyElement* b)
{
    if (const Edge* ea = a->AsEdge())
    {
        const Edge* eb = b->AsEdge();
        if (!eb)
            return false;
        if (ea->mType == eb->mType)
            return true;
        if (!IsReflexibilityMaintained())
            return false;
        // The mirror type comes right after the type it mirrors.
        const Edge* m = (ea->mFlags & Edge::kMirrorSecond) ? ea : eb;
        const Edge* other = m == ea ? eb : ea;
        return (m->mFlags & Edge::kMirrorSecond) && m->mType == other->mType + 1;
    }
    const FaceVert* fa = a->AsFaceVert();
    const FaceVert* fb = b->AsFaceVert();
    if (!fa || !fb || fa->IsVert() != fb->IsVert())
        return false;
    if (fa->mFaceType == fb->mFaceType)
        return true;
    return IsReflexibilityMaintained() && fb->mFaceType && fb->mFaceType->mMirrorFace == fa->mFaceType;
}

ElementText::operator const std::string&() const
{
    // Static, because the conversion returns a reference that must outlive the call.
    static const std::string kNone;
    return mText ? *mText : kNone;
}

ElementText& ElementText::operator=(const std::string& text)
{
    if (text.empty())
        mText.reset();
    else if (mText)
        *mText = text;
    else
        mText = std::make_unique<std::string>(text);
    return *this;
}

ElementText& ElementText::operator=(const char* text)
{
    // Null becomes an empty string, which releases the stored text.
    return *this = std::string(text ? text : "");
}

void PolyElement::SetText(PolyElement* element, const char* text)
{
    // Read before the text is replaced below: blank to non-blank gives +1, the reverse -1, and
    // replacing one text with another 0.
    const bool wasBlank = element->mText.empty();
    const bool isBlank = IsBlank(text);
    const int change = wasBlank == isBlank ? 0 : isBlank ? -1 : 1;
    if (change)
    {
        if (Edge* edge = element->AsEdge())
        {
            if (Poly* poly = GetPoly(edge))
                poly->mNumEdgeTexts += change;
        }
        else if (FaceVert* fv = element->AsFaceVert(); fv && fv->mList)
            fv->mList->mNumTexts += change;
    }
    if (isBlank)
        element->mText.clear();
    else
        element->mText = text;
}

PolyElement* PolyElement::NextElement(PolyElement* element, bool skipHidden, bool showDual)
{
    PolyElement* next = element;
    do
    {
        if (FaceVert* fv = next->AsFaceVert())
            next = fv->mNext;
        else
        {
            Edge* edge = next->AsEdge();
            const Poly* poly = edge ? GetPoly(edge) : nullptr;
            const int index = poly ? Edge::GetIndex(edge, poly) : -1;
            // Edges have no next link here, so the walk goes by index and ends when the edge has
            // no poly or index, or GetEdge returns null.
            next = index >= 0 ? poly->GetEdge(index + 1) : nullptr;
        }
    } while (next && skipHidden && IsHidden(next, showDual));
    return next;
}

ColorRGB* PolyElement::GetColor(PolyElement* element)
{
    // Null selects the shared default edge color, so SetColor with null changes that default.
    return element ? &element->mColor : &GetElementDisplayOptions().mDefaultEdgeColor;
}

void PolyElement::SetColor(PolyElement* element, const ColorRGB& color)
{
    *GetColor(element) = color;
}
