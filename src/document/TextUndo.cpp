#include "document/TextUndo.h"

#include "document/ModelRecord.h"
#include "model/Edge.h"
#include "model/FaceVert.h"
#include "model/Poly.h"

namespace
{
// The element's list (0 faces, 1 vertices) and place in it; false when it is in neither.
bool PlaceAmongFacesAndVertices(Poly& poly, const PolyElement* element, int& list, int& index)
{
    int which = 0;
    for (ElemList* elements : {static_cast<ElemList*>(&poly.mFaces), static_cast<ElemList*>(&poly.mVerts)})
    {
        int i = 0;
        for (FaceVert* e = elements->mFirst; e; e = e->mNext, ++i)
            if (e == element)
            {
                list = which;
                index = i;
                return true;
            }
        ++which;
    }
    return false;
}
}  // namespace

TextUndo* TextUndo::Capture(int kind)
{
    Poly* poly = GetCurrentPoly();
    PolyElement* element = poly ? poly->mSelectedElement : nullptr;
    if (!element)
        return nullptr;
    int list = -1, index = -1;
    if (!PlaceAmongFacesAndVertices(*poly, element, list, index))
    {
        const Edge* edges = poly->mEdges.items.get();
        const Edge* edge = dynamic_cast<const Edge*>(element);
        if (!edges || !edge || edge < edges || edge >= edges + poly->mEdges.count)
            return nullptr;
        list = 2;
        index = int(edge - edges);
    }
    auto* item = new TextUndo(kind);
    item->mList = list;
    item->mIndex = index;
    item->mText = element->GetText() ? element->GetText() : "";
    return item;
}

PolyElement* TextUndo::Find(Poly& poly) const
{
    if (mList == 2)
        return mIndex >= 0 && mIndex < poly.mEdges.count ? &poly.mEdges.items[size_t(mIndex)] : nullptr;
    ElemList* elements = mList == 0 ? static_cast<ElemList*>(&poly.mFaces) : static_cast<ElemList*>(&poly.mVerts);
    int i = 0;
    for (FaceVert* e = elements->mFirst; e; e = e->mNext, ++i)
        if (i == mIndex)
            return e;
    return nullptr;
}

bool TextUndo::Apply(bool /*undo*/)
{
    Poly* poly = GetCurrentPoly();
    PolyElement* element = poly ? Find(*poly) : nullptr;
    if (!element)
        return false;
    std::string current = element->GetText() ? element->GetText() : "";
    PolyElement::SetText(element, mText.c_str());
    mText = std::move(current);
    return true;
}
