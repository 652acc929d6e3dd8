/*
 * Changes and gathers what decorates a model's elements: face images, texts and face colours. The
 * first two work by scope, taking one element as the pattern and applying the change to those
 * elements that match it by type, colour or similar. Both ask the shell to redraw the views, and
 * the image change also opens an undo step. When the dual is shown, the text and colour code swaps
 * the face and vertex lists.
 */
#include "kernel/FaceImage.h"
#include "kernel/GrowableArray.h"
#include "kernel/Messages.h"
#include "kernel/Shell.h"
#include "kernel/UndoKinds.h"
#include "model/Edge.h"
#include "model/FaceVert.h"
#include "model/Poly.h"
#include "kernel/ColorRGB.h"

namespace
{
// Removes the element's text; true when it had one.
bool RemoveText(PolyElement* element)
{
    if (!element->HasText())
        return false;
    PolyElement::SetText(element, nullptr);
    return true;
}

// The first element of the list the element belongs to: its face or vertex list, or the edges.
PolyElement* FirstOfList(Poly* poly, PolyElement* element)
{
    if (const FaceVert* fv = element->AsFaceVert())
        return fv->mList ? fv->mList->mFirst : nullptr;
    return poly->GetEdge(0);
}

// Removes the texts of every element of the list from first on that the test accepts.
template <class Test>
bool RemoveTextsFrom(PolyElement* first, bool showDual, Test accepts)
{
    bool removed = false;
    for (PolyElement* e = first; e; e = PolyElement::NextElement(e, false, showDual))
        if (accepts(e))
            removed |= RemoveText(e);
    return removed;
}
}  // namespace

// Gives the image to every face in scope, or removes their images when image is null. The scope
// works on the list that holds the face, so a vertex element affects vertex elements.
void Poly::ApplyImageToFaces(FaceImage* image, FaceVert* face, int scope)
{
    if (!face || !face->mList || scope < kImageScopeFace || scope > kImageScopeAllFaces)
        return;
    // The face's own image and colour choose the others, before the face itself changes. The extra
    // user keeps the old image alive while the faces let go of it.
    FaceImage* original = face->mImage.Get();
    const ColorRGB originalColor = face->mColor;
    if (original)
        original->AddUser();
    bool undoOpen = false;
    for (FaceVert* f = face->mList->mFirst; f; f = f->mNext)
    {
        bool inScope = false;
        switch (scope)
        {
        case kImageScopeFace:
            inScope = f == face;
            break;
        case kImageScopeSameType:
            inScope = f == face || PolyElement::IsSameType(f, face);
            break;
        case kImageScopeSameColor:
            inScope = ColorEqual(f->mColor, originalColor);
            break;
        case kImageScopeSameImage:
            // Compared with the saved image, since the face itself may already have been changed
            // earlier in this loop. If it had none, the faces without an image match.
            inScope = f->mImage.Get() == original;
            break;
        case kImageScopeWithoutImage:
            inScope = !f->mImage.Get();
            break;
        default:
            inScope = true;
            break;
        }
        // Faces that already have the image are passed over, so they do not cause an undo step.
        if (!inScope || f->mImage.Get() == image)
            continue;
        // The undo step is opened just before the first real change, and once for the whole loop.
        // A call that changes nothing leaves no step behind.
        if (!undoOpen)
        {
            GetShell().AddUndo(image ? kUndoApplyImage : kUndoRemoveImages, false);
            undoOpen = true;
        }
        f->mImage.Set(image);
    }
    // Gives back the extra user taken above, now that no comparison needs the old image.
    FaceImage::Release(original);
    mFlags |= kRecolorFaceDiagrams | kRecolorMorphDiagrams | kRecolorSection;
    GetShell().InvalidateAllViews(false, 1);
}

// The changed argument is passed through: the result is true if it was already true or if a text
// was removed here. The views are redrawn only for a removal made by this call.
bool Poly::RemoveTexts(PolyElement* element, int scope, bool changed)
{
    if (!element)
        return changed;
    // An element is required even for the scopes that cover whole lists; without one nothing is
    // removed.
    bool removed = false;
    const bool dual = mShowDual;
    ElemList* shownFaces = dual ? static_cast<ElemList*>(&mVerts) : &mFaces;
    ElemList* shownVerts = dual ? static_cast<ElemList*>(&mFaces) : &mVerts;
    const bool everyFace = scope == kTextScopeAllFaces || scope == kTextScopeEverywhere;
    const bool everyEdge = scope == kTextScopeAllEdges || scope == kTextScopeEverywhere;
    const bool everyVert = scope == kTextScopeAllVertices || scope == kTextScopeEverywhere;
    auto all = [](const PolyElement*) { return true; };
    switch (scope)
    {
    case kTextScopeElement:
        removed = RemoveText(element);
        break;
    case kTextScopeSameType:
        removed = RemoveTextsFrom(FirstOfList(this, element), dual,
                                  [element](const PolyElement* e) { return PolyElement::IsSameType(e, element); });
        break;
    case kTextScopeSameColor:
    {
        const ColorRGB color = element->mColor;
        removed = RemoveTextsFrom(FirstOfList(this, element), dual,
                                  [&color](const PolyElement* e) { return ColorEqual(e->mColor, color); });
        break;
    }
    // kTextScopeEverywhere sets all three flags, so all three lists are cleared; a scope that sets
    // none removes nothing.
    default:
        if (everyFace)
            removed |= RemoveTextsFrom(shownFaces->mFirst, dual, all);
        if (everyEdge)
            removed |= RemoveTextsFrom(GetEdge(0), dual, all);
        if (everyVert)
            removed |= RemoveTextsFrom(shownVerts->mFirst, dual, all);
        break;
    }
    if (removed)
        GetShell().InvalidateAllViews(false, 1);
    return removed || changed;
}

// Fills colors with the distinct colours of the shown faces in order of first appearance and
// returns their number, or -1 on failure. Faces coloured red, blue, red give 2. On failure the
// array keeps what was gathered so far.
int Poly::CollectFaceColors(GrowableArray<ColorRGB>& colors)
{
    colors.Clear();
    const ElemList* faces = mShowDual ? static_cast<const ElemList*>(&mVerts) : &mFaces;
    for (const FaceVert* f = faces->mFirst; f; f = f->mNext)
    {
        bool collected = false;
        for (const ColorRGB& c : colors)
            if (ColorSame(c, f->mColor))
            {
                collected = true;
                break;
            }
        if (collected)
            continue;
        // There cannot be more distinct colours than faces, so this is reached only when the list
        // holds more faces than its mCount says.
        if (int(colors.count) >= faces->mCount)
        {
            InternalError("Too many colors!");
            return -1;
        }
        if (!colors.Add(f->mColor))
        {
            ErrorMessage("Out of memory for a list of %d colours.", faces->mCount);
            return -1;
        }
    }
    return int(colors.count);
}
