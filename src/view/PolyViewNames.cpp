/*
 * Builds the texts a pane shows about its model: the names of the model and its dual, the export
 * title, the window caption and the message shown where a view draws nothing. GetModelName and
 * GetDualName do the basic work from the current Poly, its library entry and the document path.
 * GetShownModelName picks between them by the side on show, and the stellation name, export title
 * and caption are built on top of it. Nothing is cached here, so a text follows the model's state
 * at the moment of the call.
 */
#include "document/ModelRecord.h"
#include "document/PolyDoc.h"
#include "kernel/Messages.h"
#include "kernel/ViewTypes.h"
#include "library/LibraryEntry.h"
#include "mesh/Model3D.h"
#include "mesh/Net.h"
#include "model/Poly.h"
#include "model/PolyTemplate.h"
#include "polytope4d/Polytope4D.h"
#include "stellation/Stellation.h"
#include "view/PaneHelpers.h"
#include "view/PolyView.h"

#include <algorithm>
#include <cstdio>

namespace
{
// The file name without folders and extension, each ';' shown as '/'.
std::string FileTitle(const std::string& path)
{
    // Folders go first, so that a dot in a folder name is not taken for the extension:
    // "a.b/x;y.tar.off" becomes "x;y.tar.off", then "x;y.tar", then "x/y.tar".
    const size_t slash = path.find_last_of("/\\");
    std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
    const size_t dot = name.find_last_of('.');
    // A dot in first place is part of the name, so ".off" stays whole instead of becoming empty.
    if (dot != std::string::npos && dot > 0)
        name.resize(dot);
    // This must follow the folder split, which would otherwise cut the name at the new '/'.
    std::replace(name.begin(), name.end(), ';', '/');
    return name;
}

std::string DocumentPath()
{
    // No document and a document without a path both give an empty string, which the callers turn
    // into "Unnamed".
    const CPolyDoc* doc = GetPolyDoc();
    return doc ? doc->GetFilePath() : std::string();
}

// Null, empty and a run of spaces or tabs all count as blank, so a caller may read the name itself
// only after a false result.
bool IsBlankName(const char* text)
{
    if (!text)
        return true;
    for (; *text; ++text)
        if (*text != ' ' && *text != '\t')
            return false;
    return true;
}

// A variation of a catalogue configuration closes up differently from the catalogue's polyhedron:
// it is named as its pseudo version and given none of the catalogue's numbers.
bool IsPseudoModel(const Poly& poly)
{
    return poly.mVariation;
}
}  // namespace

// Three cases, told apart by template and library entry: a template alone, a template with an
// entry, and a model without a template. Numbers appear only in the second case, and only together
// with the symbol.
std::string CPolyView::GetModelName(bool withSymbol, bool withNumbers) const
{
    const Poly* poly = GetCurrentPoly();
    if (!poly)
        return "Unnamed";
    const LibraryEntry* entry = poly->mLibraryEntry;
    std::string name;
    // Here both flags are ignored: the name comes back bare, without symbol or numbers.
    if (poly->mTemplate && !entry)
    {
        if (!IsBlankName(poly->GetBaseName()))
            return poly->mBaseName;
        return PolyTemplate::GetName(poly->mTemplate);
    }
    if (poly->mTemplate && entry)
    {
        if (IsPseudoModel(*poly))
        {
            name = "Pseudo ";
            withNumbers = false;
        }
        // The model's own name wins over the entry's. The entry's name may be null, from which a
        // std::string must not be made.
        name += !IsBlankName(poly->GetBaseName()) ? poly->mBaseName : std::string(entry->mName ? entry->mName : "");
        if (withSymbol)
        {
            name += " (" + LibraryEntry::GetSymbol(entry) + ")";
            // A negative page means there are no numbers to show. With number 5 and page 10 the
            // name ends in "), W5, p10", after the closed parenthesis of the symbol.
            if (withNumbers && entry->mPage1 >= 0)
            {
                char numbers[64];
                std::snprintf(numbers, sizeof numbers, ", W%d, p%d", entry->mNumber, entry->mPage1);
                name += numbers;
            }
        }
        return name;
    }
    // The first name found wins: the model's own, the library entry's, the document's file title,
    // then "Unnamed".
    if (!IsBlankName(poly->GetBaseName()))
        name = poly->mBaseName;
    else if (entry && entry->mName)
        name = entry->mName;
    else if (DocumentPath().empty())
        name = "Unnamed";
    else
        name = FileTitle(DocumentPath());
    if (withSymbol)
    {
        const std::string symbol = poly->GetName();
        if (!symbol.empty())
            name += " (" + symbol + ")";
    }
    return name;
}

// Follows the same three cases as GetModelName, falling back on the base model's name where the
// dual has none of its own.
std::string CPolyView::GetDualName(bool withSymbol, bool withNumbers) const
{
    const Poly* poly = GetCurrentPoly();
    if (!poly)
        return "Unnamed Dual";
    const LibraryEntry* entry = poly->mLibraryEntry;
    // GetModelName takes its template-only branch here, so a base name "Foo" gives "D-Foo"
    // whatever the flags.
    if (poly->mTemplate && !entry)
        return IsBlankName(poly->GetDualName()) ? "D-" + GetModelName(withSymbol, withNumbers) : poly->mDualName;
    if (poly->mTemplate && entry)
    {
        std::string name;
        if (IsPseudoModel(*poly))
        {
            name = "Pseudo ";
            withNumbers = false;
        }
        name += !IsBlankName(poly->GetDualName()) ? poly->mDualName : LibraryEntry::GetDualFirstName(entry);
        if (withSymbol)
        {
            name += " (Dual of " + LibraryEntry::GetSymbol(entry) + ")";
            // The dual has its own page field, so it can carry numbers where the base model has
            // none, and the reverse. The number itself is shared.
            if (withNumbers && entry->mPage2 >= 0)
            {
                char numbers[64];
                std::snprintf(numbers, sizeof numbers, ", WD%d, p%d", entry->mNumber, entry->mPage2);
                name += numbers;
            }
        }
        return name;
    }
    std::string name;
    // The user-visible base name comes before the entry's dual name, so a model with its own name
    // "Foo" gives "Dual of Foo" even when it has an entry.
    if (!IsBlankName(poly->GetDualName()))
        name = poly->mDualName;
    else if (!IsBlankName(poly->GetBaseName()))
        name = "Dual of " + poly->mBaseName;
    else if (entry)
    {
        const std::string dualName = LibraryEntry::GetDualFirstName(entry);
        // An entry without a dual name is named after its base model.
        name = dualName.empty() ? std::string("Dual of ") + (entry->mName ? entry->mName : "") : dualName;
    }
    else if (DocumentPath().empty())
        name = "Unnamed Dual";
    else
        name = "Dual of " + FileTitle(DocumentPath());
    if (withSymbol)
    {
        const std::string symbol = poly->GetName();
        if (!symbol.empty())
            name += " (Dual of " + symbol + ")";
    }
    return name;
}

std::string CPolyView::GetShownModelName(bool withSymbol, bool withNumbers) const
{
    bool dual = false;
    if (!GetShownSide(dual))
        return "<Unknown>";
    return dual ? GetDualName(withSymbol, withNumbers) : GetModelName(withSymbol, withNumbers);
}

std::string CPolyView::GetStellationName() const
{
    bool dual = false;
    if (!GetShownSide(dual) || !GetCurrentPoly())
        return "<Unknown>";
    // Only the original keeps the catalogue numbers; any other stellation keeps the symbol but
    // drops them.
    if (Stellation::IsOriginal(GetStellation()))
        return GetShownModelName(true, true);
    return "Stellation of " + GetShownModelName(true, false);
}

std::string CPolyView::GetExportTitle() const
{
    switch (mViewType)
    {
    case kViewTypeFacetPreview:
        return "A faceted polyhedron";
    // Both sides are on show, so the title is built from the base model whatever side is current.
    case kViewTypePolyAndDual:
        return "Dual compound of " + GetModelName(true, true);
    case kViewTypePoly:
    case kViewTypeDual:
    case kViewTypeFacetDiagram:
    case kViewTypeFace:
        return GetShownModelName(true, true);
    case kViewTypeUniStellation:
    case kViewTypeDualStellation:
    case kViewTypeStelFace:
    case kViewTypeStelDiagram:
    case kViewTypeCellDiagram:
    case kViewTypeNet3D:
    case kViewTypeNet2D:
        return GetStellationName();
    case kViewTypeCompound:
        return "Compound of " + GetShownModelName(true, true);
    case kViewTypeSlice:
        return "Cross-Section of " + GetShownModelName(true, true);
    default:
        // Morphs are several view types sharing the bits of one family, so they are tested by mask
        // and not by a case each.
        if (ViewTypeHasAll(mViewType, kViewFamilyMorph))
            return "Dual-morph of " + GetModelName(true, true);
        return "<Unknown>";
    }
}

std::string CPolyView::GetViewName() const
{
    // These types show both sides, so the caption is the name of the view type without a model
    // name.
    if (mViewType == kViewTypePolyAndDual || ViewTypeHasAll(mViewType, kViewFamilyMorph))
        return GetViewTypeName(mViewType);
    const char* prefix = GetViewTitlePrefix(mViewType, IsModel4D(GetCurrentPoly()));
    if (!prefix)
    {
        // The error is reported, yet the pane still gets a usable caption.
        InternalError("Illegal view type in GetViewName (0x%x).", unsigned(mViewType));
        return GetModelName(false, true);
    }
    // A title longer than the caption can hold is cut.
    constexpr size_t kMaxTitle = 207;
    // Leaving out the symbol leaves out the numbers too, as they are added only after it.
    std::string title = prefix + GetShownModelName(false, true);
    if (title.size() > kMaxTitle)
        title.resize(kMaxTitle);
    return title;
}

void CPolyView::UpdateTitle()
{
    SetTitle(GetViewName());
}

// An empty string means the pane has no message to show. The result is never null, and
// CanPickFromScene reads its first character untested. The order of the tests matters, since each
// relies on the earlier ones having returned.
const char* CPolyView::GetPlaceholderText() const
{
    if (ViewTypeHasAll(mViewType, kViewFamilyNet))
    {
        // The panes make the nets of their side; a 4D polytope's nets of cells are unfolded in 3D
        // by the Unfolded Net pane, which says itself when there are none, and never fold.
        const Poly* poly = GetCurrentPoly();
        if (poly && (poly->mFlags & Poly::kIs4D) && IsElementPane4D())
            return "";
        if (!poly || (poly->mFlags & Poly::kIs4D))
            return "No nets.";
        const Model3D* mesh = GetStellationModel3D(true);
        if (Model3D::HasNets(mesh))
            return mesh->mNetTypes ? "" : "No nets.";
        // Tested before the messages below, so that an unsound mesh is not announced as "Making
        // nets...".
        if (mesh && (mesh->mFlags & kModel3DUnsound))
            return "No nets.";
        // Big nets are made after the pane has drawn, or were cancelled by the user, perhaps while
        // their mesh was made.
        if (mesh ? (mesh->mFlags & kModel3DNetsCancelled) != 0 : GetStellation() && GetStellation()->mMeshDeclined)
            return "Nets cancelled.";
        return mesh ? "Making nets..." : "No nets.";
    }
    if (mViewType == kViewTypeMorphViaSnub)
        return "";
    const bool drawsModel = mViewType == kViewTypePoly || mViewType == kViewTypeDual || mViewType == kViewTypePolyAndDual ||
                            mViewType == kViewTypeUniStellation || mViewType == kViewTypeDualStellation ||
                            mViewType == kViewTypeCompound || mViewType == kViewTypeFacetPreview;
    if (drawsModel)
        return "";
    // A 4D model's diagram falls through to the element pane test, and failing that to the diagram
    // message near the end.
    if (DrawsDiagram(mViewType) && !IsModel4D(GetCurrentPoly()))
        return "";
    // A 4D model's cell, vertex figure and cross-section are drawn in 3D.
    if (IsElementPane4D())
        return "";
    // A 4D polytope morphs by sizing, by expansion and by tilting quadrilaterals, through its dual.
    if (ViewTypeHasAll(mViewType, kViewFamilyMorph))
    {
        const Poly* poly = GetCurrentPoly();
        if (!IsModel4D(poly))
            return "";
        if (mViewType != kViewTypeMorphSizing && mViewType != kViewTypeMorphWithRects &&
            mViewType != kViewTypeMorphTiltQuads)
            return "This morph is not available for 4D polytopes.";
        // These morphs pass through the dual, so a polytope flagged as having no finite one gets a
        // message instead.
        return poly->mPolytope && (poly->mPolytope->mFlags & Polytope4D::kNoFiniteDual) ? "The dual would be infinite."
                                                                                         : "";
    }
    if (ViewTypeHasAll(mViewType, kViewFamilyDiagram))
        return "This diagram is not available yet.";
    if (mViewType < 0)
        return "";
    return "This view is not available yet.";
}

bool ViewModelNames(NewView* view, std::string& name, std::string& dualName)
{
    // A null view stands for the active one. With no active view, or one of another class, the
    // cast gives null and both strings are left untouched.
    const auto* pane = dynamic_cast<const CPolyView*>(view ? view : NewView::GetActiveView());
    if (!pane)
        return false;
    name = pane->GetModelName(false, false);
    dualName = pane->GetDualName(false, false);
    return true;
}
