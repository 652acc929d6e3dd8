#include "document/TextListUndo.h"

#include "document/ModelRecord.h"
#include "model/Edge.h"
#include "model/FaceVert.h"
#include "model/Poly.h"

#include <algorithm>

namespace
{
template <class Visit>
void ForEachTextHolder(Poly& poly, Visit visit)
{
    for (ElemList* list : {static_cast<ElemList*>(&poly.mFaces), static_cast<ElemList*>(&poly.mVerts)})
        for (FaceVert* e = list->mFirst; e; e = e->mNext)
            visit(static_cast<PolyElement*>(e));
    for (int i = 0; i < poly.mEdges.count; ++i)
        visit(static_cast<PolyElement*>(&poly.mEdges.items[size_t(i)]));
}

std::vector<std::string> TextsOf(Poly& poly)
{
    std::vector<std::string> texts;
    ForEachTextHolder(poly, [&](PolyElement* e) { texts.emplace_back(e->GetText() ? e->GetText() : ""); });
    return texts;
}
}  // namespace

TextListUndo* TextListUndo::Capture(int kind)
{
    Poly* poly = GetCurrentPoly();
    if (!poly)
        return nullptr;
    auto* item = new TextListUndo(kind);
    item->mTexts = TextsOf(*poly);
    return item;
}

int32_t TextListUndo::GetSize() const
{
    size_t bytes = 24;
    for (const std::string& text : mTexts)
        bytes += text.size() + sizeof(std::string);
    return int32_t(std::min<size_t>(bytes, 0x7fffffff));
}

bool TextListUndo::CloseUndo()
{
    Poly* poly = GetCurrentPoly();
    return poly && TextsOf(*poly) != mTexts;
}

bool TextListUndo::Apply(bool /*undo*/)
{
    Poly* poly = GetCurrentPoly();
    if (!poly)
        return false;
    size_t i = 0;
    bool fits = true;
    ForEachTextHolder(*poly, [&](PolyElement* e) {
        if (i >= mTexts.size())
        {
            fits = false;
            return;
        }
        std::string current = e->GetText() ? e->GetText() : "";
        PolyElement::SetText(e, mTexts[i].c_str());
        mTexts[i++] = std::move(current);
    });
    return fits && i == mTexts.size();
}
