/*
 * Decides what a model pane shows and how it reacts when its type, the active pane or the current
 * model changes. SetViewType is the hub: it works out depth and OpenGL use, stores the new code,
 * redefines the title buttons and, in the active pane, applies the rules that move the document to
 * its base or dual side. That side lives in the current Poly's mShowDual, so a change made for one
 * pane alters what others draw. The free functions walk the list of views to invalidate, fit or
 * relabel groups of panes, and hooks set by the pane constructor let other layers reach them. Fits
 * are only noted as pending here, and are dropped while a FitSuspendScope lives.
 */
#include "view/PolyView.h"

#include "document/AppShell.h"
#include "document/PolyApp.h"
#include "document/PolyDoc.h"
#include "kernel/PickedPoints.h"
#include "mesh/Net.h"
#include "kernel/IntersectionSphere.h"
#include "kernel/Messages.h"
#include "kernel/RenderSettings.h"
#include "kernel/ViewTypes.h"
#include "platform/CommandIds.h"
#include "model/ElementDisplayOptions.h"
#include "model/Poly.h"
#include "operations/Augmenter.h"
#include "operations/Measurement.h"
#include "polytope4d/Polytope4D.h"
#include "render/GLSelection.h"
#include "render/KeptDrawing.h"
#include "stellation/Stellation.h"
#include "view/BackgroundImage.h"
#include "view/ColorChanges.h"
#include "view/PaneHelpers.h"
#include "view/PolyCaptionWnd.h"
#include "view/TitleButtons.h"
#include "view/ViewDisplayOptions.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// Number of FitSuspendScope objects alive. A count rather than a flag, so that leaving an inner
// scope does not lift the suspension of an outer one.
int gFitSuspensions = 0;

// ApplyActiveViewRules recognises this notice by comparing a view's message with this text, so
// setting and clearing must both use the constant.
constexpr const char* kNetNotice =
    "To see nets for the model in the selected view\n"
    "first make it the new base model by clicking on\n"
    "the left-and-down arrow button on that view's\n"
    "title bar.  Then select a base model view.";

constexpr const char* kDeleteFacetNetHint =
    "This button is for deleting faces created in\n\"Faceting Mode\".  These faces appear as\n"
    "their own nets.  Select one of those nets\nbefore using this button.";

// The type shows the side the document shows: everything but a view bound to the other side.
bool ShowsDocumentSide(int type)
{
    // Without a model the base side counts as shown, so base-only types pass and dual-only types
    // do not.
    const Poly* poly = GetCurrentPoly();
    const bool dual = poly && poly->mShowDual;
    if (ViewTypeHasAll(type, kViewFamilyBaseOnly))
        return !dual;
    if (ViewTypeHasAll(type, kViewFamilyDualOnly))
        return dual;
    return true;
}

bool AnyViewOfType(int code)
{
    return FindViewOfType(code, code) != nullptr;
}

// Takes a type code rather than a view, so NeedsSectionThrow can ask about a type the view does
// not have. Mode 2 shows the section in every view on the document's side, mode 1 only while a
// slice view is open, and other values show none.
bool ShowsSectionInModelAs(int type)
{
    switch (GetViewDisplayOptions().sectionDisplayMode)
    {
    case 2:
        return ShowsDocumentSide(type);
    case 1:
        return ShowsDocumentSide(type) && AnyViewOfType(kViewTypeSlice);
    default:
        return false;
    }
}

void InstallViewShellHooks()
{
    // The constructor of each pane comes through here, but the hooks are global, so only the first
    // call sets them.
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    ViewShellHooks hooks;
    hooks.invalidateCrossSectionViews = [](bool keepMessage) { InvalidateCrossSectionViews(keepMessage); };
    hooks.updateAllViewButtons = [] { UpdateAllViewButtons(); };
    hooks.updateGeomagAvailability = [] { UpdateGeomagAvailability(); };
    hooks.invalidateModelDisplay = [](Poly* poly, bool dual, bool rebuildNets) {
        InvalidateModelDisplay(poly, dual, rebuildNets);
    };
    hooks.faceColorsChanged = [](Poly* poly, bool rebuildNets) { FaceColorsChanged(poly, rebuildNets); };
    hooks.edgeColorsChanged = [] { EdgeColorsChanged(); };
    hooks.checkVertexColorVisible = [] { CheckVertexColorVisible(); };
    hooks.modelDimensionChanged = [](bool entering4D) { ModelDimensionChanged(entering4D); };
    // The void pointer must have been made from a NewView pointer, because it is cast straight
    // back to that type. One made from a derived class pointer may hold a different address.
    hooks.viewModelNames = [](void* view, std::string& name, std::string& dualName) {
        return ViewModelNames(static_cast<NewView*>(view), name, dualName);
    };
    hooks.updatePivotOfActiveView = [] {
        // A pivot that is still moving under its throw is left alone, so the update does not
        // interfere with the motion.
        if (auto* view = dynamic_cast<CPolyView*>(NewView::GetActiveView()))
            if (!view->GetPivotThrow().IsMoving())
                view->UpdatePivot();
    };
    // Answers null unless the pane exists, a 3D model is loaded and the pane's type belongs to the
    // net family, so callers have to test the result.
    hooks.netStellationOfView = [](void* view) -> Stellation* {
        const auto* pane = dynamic_cast<CPolyView*>(static_cast<NewView*>(view));
        const Poly* poly = GetCurrentPoly();
        if (!pane || !poly || (poly->mFlags & Poly::kIs4D) || !ViewTypeHasAll(pane->GetViewType(), kViewFamilyNet))
            return nullptr;
        return pane->GetStellation();
    };
    SetViewShellHooks(hooks);
    SetIdleDragHook(&CPolyView::RepeatPaintingAtIdle);
}
}  // namespace

CPolyView::CPolyView(wxWindow* parent, wxWindowID id) : OpenGLView(parent, id)
{
    InstallViewShellHooks();
    BindExportCommands();
    InitGLSelection(kNumPickKinds);
    BindSelectionCommands();
    BindStellationCommands();
    BindColorCommands();
    BindNetCommands();
    BindMemoryCommands();
    BindViewMenuCommands();
    BindDisplayCommands();
    Bind4DCommands();
    InstallHooks4D();
    // Comes after the hooks and command bindings, and goes through the full type change, which
    // defines the first title buttons and asks for the first fit.
    SetViewType(kViewTypePoly, false);
}

CPolyView::~CPolyView()
{
    // Previews are recorded by their NewView pointer, hence the cast. They end while the pane
    // still exists, so that no augmenter goes on naming a destroyed view.
    EndAugmentPreviewsIn(static_cast<NewView*>(this));
    ReleaseKeptModel();
}

CaptionWnd* CPolyView::CreateCaptionWnd()
{
    return new PolyCaptionWnd(this);
}

// The buttons depend on the view type, mouse mode, model dimension, augmentation preview and
// folding nets. They are not recomputed by themselves: code that changes one of these has to call
// this again, for all panes through UpdateAllViewButtons.
void CPolyView::DefineTitleButtons()
{
    const Poly* poly = GetCurrentPoly();
    TitleButtonState state;
    state.viewType = mViewType;
    state.mouseMode = ::GetMouseMode();
    state.model4D = IsModel4D(poly);
    state.augmentationPreview = poly && GetAugmenter(*poly).mPreviewView == static_cast<const NewView*>(this);
    state.netsShownInFoldingView = GetNetsShownInFoldingView();
    const std::vector<TitleButtonChoice> buttons = ChooseTitleButtons(state);
    SetButtonCount(int(buttons.size()));
    for (size_t i = 0; i < buttons.size(); ++i)
        DefineButton(int(i), buttons[i].kind, MakeTitleButtonIcon(buttons[i].icon), buttons[i].gap ? kButtonGap : 0);
    NewView::InvalidateCaption(this);
}

// Tries the handlers in a fixed order: element steps, augmentation preview, net deletion,
// faceting, then the general buttons. The order matters because one kind can mean different
// things; kTitleCancel clears the augmenter in a preview pane but deletes a facet net in a 2D net
// pane.
bool CPolyView::OnTitleButton(int /*index*/, int kind, int flags)
{
    CPolyDoc* doc = GetPolyDoc();
    if (kind == kTitlePreviousElement || kind == kTitleNextElement)
        return StepElement(kind == kTitleNextElement);
    if (IsAugmentPreview())
    {
        Augmenter& augmenter = GetAugmenter(*GetCurrentPoly());
        switch (kind)
        {
        case kTitleNextMatchingFace:
            augmenter.StepMatchingFace(1);
            return true;
        case kTitlePreviousMatchingFace:
            augmenter.StepMatchingFace(-1);
            return true;
        case kTitleAccept:
            augmenter.Apply();
            return true;
        case kTitleCancel:
            augmenter.Clear();
            return true;
        default:
            // Leaves only the inner switch, so a button the preview does not handle goes on to the
            // handlers below.
            break;
        }
    }
    if (kind == kTitleCancel && mViewType == kViewTypeNet2D)
    {
        if (!DeleteUserFacetNet())
            NewView::SetMessage(this, "%s", kDeleteFacetNetHint);
        return false;
    }
    // The return value tells whether faceting took the button, and changed carries the result to
    // pass on. A button it does not take falls through to the switch.
    if (bool changed = false; OnFacetingTitleButton(kind, changed))
        return changed;
    switch (kind)
    {
    case kTitlePreviousPolyhedron:
    case kTitleNextPolyhedron:
        if (!doc)
            return false;
        doc->StepModel(kind == kTitleNextPolyhedron ? 1 : -1);
        return true;
    case kTitleMakeBase:
    case kTitleMakeBase4D:
        // The 4D variant is the same conversion with the keep-polytope bit added to the caller's
        // flags.
        return ConvertViewToBaseModel(kind == kTitleMakeBase4D ? flags | int(Poly::kConvertKeepPolytope) : flags);
    case kTitlePreviousStellation:
    case kTitleNextStellation:
        StepStellation(kind == kTitleNextStellation ? kCmdNextStellation : kCmdPreviousStellation);
        return true;
    case kTitleCentre:
        if (::GetMouseMode() != kMouseModeMeasure)
            return false;
        UpdateMeasurement(GetCurrentPoly(), Vec4D{}, kMeasureReport);
        return false;
    default:
        // The other buttons act through commands that come with their menus.
        return false;
    }
}

// With keep set, the pane takes the new type without clearing its message, stopping throws, ending
// a preview, redefining buttons, retitling or fitting. Depth, side rules, kit check and locked
// camera are handled either way.
void CPolyView::SetViewType(int code, bool keep)
{
    const int old = mViewType;
    Poly* poly = GetCurrentPoly();
    const bool model4D = IsModel4D(poly);
    if (code == old)
    {
        // A diagram is applied again after a 4D model came or went: it then draws in 3D or flat.
        if (ViewTypeHasAll(code, kViewFamily3D) || Is3D() == model4D)
            return;
    }
    // The status bar names the drags of the pane under the mouse as soon as its kind changes, not
    // only at the next drag.
    struct HintsFollow
    {
        CPolyView* view;
        // A destructor, so it also runs on the early return for locked views. By then mViewType
        // holds the new code, from which the hints are taken.
        ~HintsFollow()
        {
            if (NewView::GetHintView() == view)
                NewView::UpdateMouseHints();
        }
    } hintsFollow{this};
    const bool wasMorph = ViewTypeHasAll(old, kViewFamilyMorph);
    const bool isMorph = ViewTypeHasAll(code, kViewFamilyMorph);
    if (!keep)
    {
        NewView::ClearMessage(this);
        StopThrowsOnTypeChange(old, code);
        // In mode 1 the model views show the section only while a slice view exists, so a pane
        // becoming or ceasing to be one changes what the others draw.
        if ((old == kViewTypeSlice || code == kViewTypeSlice) && GetViewDisplayOptions().sectionDisplayMode == 1)
            ForEachPolyView([this](CPolyView& view) {
                if (&view != this && IsModelType(view.GetViewType()))
                    NewView::Invalidate(&view, false);
            });
        if (isMorph && !wasMorph)
            NewView::SetMessage(this, "%s", kMorphGestureMessage);
        if (code == kViewTypeNet3D)
        {
            NewView::SetMessage(this, "%s", kFoldGestureMessage);
            mAimFoldingNet = true;
        }
        // An augmentation preview belongs to one pane and does not outlive that pane's change of
        // type.
        if (poly && GetAugmenter(*poly).mPreviewView == static_cast<NewView*>(this))
            GetAugmenter(*poly).Clear();
    }

    // A type of the 4D family has depth only while a 4D model is loaded, a type of the 3D family
    // in any case. Both the new and the old type are judged by the present model, so the
    // comparison further down sees only the change of type.
    const bool depth = (model4D && ViewTypeHasAll(code, kViewFamily4D)) || ViewTypeHasAll(code, kViewFamily3D);
    const bool oldDepth =
        ViewTypeHasAll(old, kViewFamily3D) || (model4D && ViewTypeHasAll(old, kViewFamily4D));
    EnableOpenGL(true, depth || !ViewTypeHasAll(code, kViewFamilyDiagram));
    SetDepthMode(depth);

    mViewType = code;
    // DefineTitleButtons reads mViewType, so it has to follow the assignment above.
    if (!keep)
        DefineTitleButtons();

    if (NewView::GetActiveView() == this)
    {
        ApplyActiveViewRules();
        // A pane turned to a type of neither side goes on with the side shown while it showed one
        // (the side the user saw in it); other panes decide only when it showed neither before.
        const bool sideless = poly && !(code & (kViewFamilyBaseOnly | kViewFamilyDualOnly));
        // A negative code means that no type was set yet. Its sign bit and, for -1, all other bits
        // are set, so the mask alone would find a side where there was none.
        const bool hadSide = old >= 0 && (old & (kViewFamilyBaseOnly | kViewFamilyDualOnly));
        if (sideless && !hadSide)
        {
            // This pane already has its new, sideless type and does not sway the count. The
            // document's side moves only when the panes bound to a side all agree; with both kinds
            // open, or neither, it stays.
            bool baseOnly = false, dualOnly = false;
            ForEachPolyView([&](CPolyView& view) {
                baseOnly = baseOnly || ViewTypeHasAll(view.GetViewType(), kViewFamilyBaseOnly);
                dualOnly = dualOnly || ViewTypeHasAll(view.GetViewType(), kViewFamilyDualOnly);
            });
            if (baseOnly && !dualOnly)
                poly->SetShowDual(false);
            else if (dualOnly && !baseOnly)
                poly->SetShowDual(true);
        }
    }

    // A kept message may be the kit's note on the type before, which must not hold back the new
    // type's; any other message stays.
    ClearKitNote(*this);
    if (GetMessage().empty())
        CheckGeomagBuildable();

    SetScrollArea(0.0f, 0.0f, 0.0f, 0.0f);
    SetRotationAllowed(code != kViewTypeCellDiagram, keep);
    if (!keep)
        UpdateTitle();

    // Locked views: a view entering or leaving 3D takes the camera the other 3D views share.
    if (OpenGLView::ViewsLocked() && depth != oldDepth)
    {
        CPolyView* source = nullptr;
        ForEachPolyView([&](CPolyView& view) {
            if (!source && &view != this && view.Is3D())
                source = &view;
        });
        if (source)
        {
            // The camera comes from a pane that was already 3D, pushed to the others by that pane.
            // Returning here skips the fit below, which would replace the shared camera.
            source->SyncOtherViews();
            NewView::Invalidate(this, true);
            return;
        }
    }
    // A morph keeps its camera when the next morph takes over.
    if (!keep && (!isMorph || wasMorph))
        RequestFit(1);
    NewView::Invalidate(this, true);
}

// The base class makes this the active view before the rules run. For a pane that is already
// active nothing happens here; SetViewType applies the rules itself when such a pane changes type.
void CPolyView::Activate(bool setFrameActiveView)
{
    if (NewView::GetActiveView() == this)
        return;
    NewView::Activate(setFrameActiveView);
    ApplyActiveViewRules();
}

// The active pane has the last word on the document's side: a type bound to one side sets
// mShowDual, other types leave it. The net views are then given or relieved of the notice, and
// checked again for the kit.
void CPolyView::ApplyActiveViewRules()
{
    if (Poly* poly = GetCurrentPoly())
    {
        if (ViewTypeHasAll(mViewType, kViewFamilyBaseOnly))
            poly->SetShowDual(false);
        else if (ViewTypeHasAll(mViewType, kViewFamilyDualOnly))
            poly->SetShowDual(true);
    }
    // Nets are made of the base model's stellation; a view showing something else has none. Only
    // the notice goes again: a net view's own message (the fold gesture) stays.
    const bool notice = Is3D() && (mViewType == kViewTypeFacetPreview || mViewType == kViewTypePolyAndDual ||
                                   mViewType == kViewTypeCompound || mViewType == kViewTypeSlice ||
                                   ViewTypeHasAll(mViewType, kViewFamilyMorph));
    ForEachPolyView([notice](CPolyView& view) {
        if (!ViewTypeHasAll(view.GetViewType(), kViewFamilyNet))
            return;
        if (notice)
        {
            NewView::SetMessage(&view, "%s", kNetNotice);
            return;
        }
        if (view.GetMessage() == kNetNotice)
            NewView::ClearMessage(&view);
        // The notice took the kit's note, and the side shown may have changed: the net's own
        // verdict comes back.
        if (!IsKitStyle())
            return;
        // The old kit note has to go first: the check runs only on an empty message, so a stale
        // note would block the new verdict, while an unrelated message is still respected.
        ClearKitNote(view);
        if (view.GetMessage().empty())
            view.CheckGeomagBuildable();
    });
}

// Answers null when the pane can draw, otherwise the text that tells why not. Only 4D models are
// restricted: the type must belong to the 4D family, and one that draws the dual needs a closed
// polytope with a finite dual.
const char* CPolyView::CheckViewAvailable() const
{
    const Poly* poly = GetCurrentPoly();
    if (!IsModel4D(poly) || mViewType < 0)
        return nullptr;
    if (!ViewTypeHasAll(mViewType, kViewFamily4D))
        return "This type of view is not available\nwhen a 4D model is loaded.";
    // Morphs and the combined view draw the dual whatever side the document shows; a type that
    // follows the side needs it only while the dual is shown.
    const bool showsDual = ViewTypeHasAll(mViewType, kViewFamilyDualOnly) ||
                           ViewTypeHasAll(mViewType, kViewFamilyMorph) || mViewType == kViewTypePolyAndDual ||
                           (ViewTypeHasAll(mViewType, kViewFamilyFollowsSide) && poly->mShowDual);
    if (showsDual && poly->mPolytope)
    {
        if (poly->mPolytope->mFlags & Polytope4D::kNotClosed)
            return "Dual of unclosed polytope can't be displayed";
        if (poly->mPolytope->mFlags & Polytope4D::kNoFiniteDual)
            return "Dual is infinite and can't be displayed";
    }
    return nullptr;
}

// A factor of exactly 1.0 means no explosion. The folding net never explodes, and with a 4D model
// neither do types of the 3D family or the 2D net.
bool CPolyView::ExplosionApplies() const
{
    if (mExplosion == 1.0 || !Is3D() || mViewType == kViewTypeNet3D)
        return false;
    if (IsModel4D(GetCurrentPoly()) && (ViewTypeHasAll(mViewType, kViewFamily3D) || mViewType == kViewTypeNet2D))
        return false;
    return true;
}

// True when the type settles which side is drawn, either by being bound to one or by following the
// document. On false, dual is set to false but carries no answer; ShowsDual then falls back on the
// document's side.
bool CPolyView::GetShownSide(bool& dual) const
{
    if (ViewTypeHasAll(mViewType, kViewFamilyBaseOnly))
    {
        dual = false;
        return true;
    }
    if (ViewTypeHasAll(mViewType, kViewFamilyDualOnly))
    {
        dual = true;
        return true;
    }
    if (ViewTypeHasAll(mViewType, kViewFamilyFollowsSide))
    {
        const Poly* poly = GetCurrentPoly();
        dual = poly && poly->mShowDual;
        return true;
    }
    dual = false;
    return false;
}

Poly* CPolyView::DrawnModel() const
{
    return GetCurrentPoly();
}

bool CPolyView::ShowsDual() const
{
    bool dual = false;
    if (GetShownSide(dual))
        return dual;
    const Poly* poly = GetCurrentPoly();
    return poly && poly->mShowDual;
}

void CPolyView::RequestFit(int mode)
{
    // The request is dropped, not postponed: nothing is fitted when the scope ends, so code that
    // still wants a fit must ask afterwards.
    if (FitSuspendScope::Active())
        return;
    // Only the latest mode is kept, so several requests before the next painting end in one fit.
    mPendingFit = mode;
    NewView::Invalidate(this, true);
}

void CPolyView::ModelArrived()
{
    // Only a pane resized while the model was arriving is fitted; the others keep their camera.
    if (!mResizedWhileArriving)
        return;
    mResizedWhileArriving = false;
    RequestFit(1);
}

// Only the nesting depth is stored here, not the modes. The caller therefore hands PopBlendMode
// the mode to set, and gets back the number of levels still open, which never drops below zero.
int CPolyView::PushBlendMode(int mode)
{
    ++mBlendDepth;
    return SetBlendMode(mode);
}

int CPolyView::PopBlendMode(int mode)
{
    SetBlendMode(mode);
    if (mBlendDepth > 0)
        --mBlendDepth;
    return mBlendDepth;
}

const char* GetViewTypeName(int code)
{
    const char* name = GetViewTypeName(code, IsModel4D(GetCurrentPoly()));
    if (name)
        return name;
    InternalError("Illegal view type in GetViewTypeName (0x%x).", unsigned(code));
    return "Unknown view type";
}

// Polygon offset units that shrink as the camera moves away. In perspective they follow two
// straight lines in log-log space through (1.2, 8000), (4.5, 200) and (75, 6); halfway between the
// last two in that space, distance 18.4 gives about 34.6. Orthogonal views have no such dependence
// and start from 10.
float PolygonOffsetUnitsAt(double distance, bool orthogonal, double depthFactor)
{
    double units = 10.0;
    if (!orthogonal)
    {
        // Keeps the logarithm finite for a distance of zero or below.
        const double d = std::max(distance, 1e-7);
        double logUnits;
        if (d < 4.5)
            logUnits = std::log(8000.0) +
                       (std::log(d) - std::log(1.2)) * (std::log(200.0) - std::log(8000.0)) / (std::log(4.5) - std::log(1.2));
        else
            logUnits = std::log(200.0) +
                       (std::log(d) - std::log(4.5)) * (std::log(6.0) - std::log(200.0)) / (std::log(75.0) - std::log(4.5));
        units = std::exp(logUnits);
    }
    // The factor works as an exponent: 200 units with a factor of 0.5 become about 14.1. The floor
    // of 1 below catches far distances, where the second line goes on falling past 6.
    units = std::pow(units, depthFactor);
    return float(std::max(units, 1.0));
}

// Returns the first match in the order of the view list, or null. To look for a single type, pass
// it twice, as AnyViewOfType does.
CPolyView* FindViewOfType(int a, int b)
{
    for (NewView* v = NewView::GetFirstView(); v; v = v->next)
        if (auto* view = dynamic_cast<CPolyView*>(v))
            if (view->GetViewType() == a || view->GetViewType() == b)
                return view;
    return nullptr;
}

void InvalidateViewsOfType(int mask, bool keepMessage)
{
    ForEachPolyView([&](CPolyView& view) {
        if (ViewTypeHasAll(view.GetViewType(), mask))
            NewView::Invalidate(&view, keepMessage);
    });
}

// Slice views are always repainted. Model views follow only if they draw the section too: in mode
// 2, or in mode 1 when the first pass met a slice view. Among those, the combined view and the
// type of the side now shown are repainted.
void InvalidateCrossSectionViews(bool keepMessage)
{
    bool sectionViewOpen = false;
    ForEachPolyView([&](CPolyView& view) {
        if (view.GetViewType() == kViewTypeSlice)
        {
            NewView::Invalidate(&view, keepMessage);
            sectionViewOpen = true;
        }
    });
    const int mode = GetViewDisplayOptions().sectionDisplayMode;
    if (mode != 2 && !(mode == 1 && sectionViewOpen))
        return;
    const Poly* poly = GetCurrentPoly();
    const bool dual = poly && poly->mShowDual;
    ForEachPolyView([&](CPolyView& view) {
        const int type = view.GetViewType();
        if (type == kViewTypePolyAndDual || type == (dual ? kViewTypeDual : kViewTypePoly))
            NewView::Invalidate(&view, keepMessage);
    });
}

void RequestFitAllViews(int mode)
{
    ForEachPolyView([mode](CPolyView& view) { view.RequestFit(mode); });
}

void RequestFitViewsOfType(int mask)
{
    ForEachPolyView([mask](CPolyView& view) {
        if (ViewTypeHasAll(view.GetViewType(), mask))
            view.RequestFit(1);
    });
}

void UpdateAllViewTitles()
{
    ForEachPolyView([](CPolyView& view) { view.UpdateTitle(); });
}

void UpdateAllViewButtons()
{
    ForEachPolyView([](CPolyView& view) { view.DefineTitleButtons(); });
}

void UpdateGeomagAvailability()
{
    if (!IsKitStyle())
        return;
    // The kit stands aside for a 4D model, which passes without a note.
    if (IsModel4D(GetCurrentPoly()))
        ForEachPolyView([](CPolyView& view) { ClearKitNote(view); });
    else
        ForEachPolyView([](CPolyView& view) { view.CheckGeomagBuildable(); });
}

// Entering 4D drops the kit notes and leaves the edge cutting, faceting and image modes for
// selection. Both directions then switch the drawing of the panes whose depth depends on the
// model.
void ModelDimensionChanged(bool entering4D)
{
    if (entering4D)
    {
        if (IsKitStyle())
            ForEachPolyView([](CPolyView& view) { ClearKitNote(view); });
        const int mode = ::GetMouseMode();
        if (mode == kMouseModeCutEdges || mode == kMouseModeFaceting || mode == kMouseModeImage)
            CPolyView::SetMouseMode(kMouseModeSelect);
    }
    ForEachPolyView([entering4D](CPolyView& view) {
        const int code = view.GetViewType();
        // Types outside the 4D family, and those with depth in any case, draw the same way in
        // either dimension. The rest gain depth on entering 4D and lose it on leaving, by the same
        // rule as in SetViewType.
        if (!ViewTypeHasAll(code, kViewFamily4D) || ViewTypeHasAll(code, kViewFamily3D))
            return;
        view.SetDepthMode(entering4D);
        view.EnableOpenGL(true, entering4D || !ViewTypeHasAll(code, kViewFamilyDiagram));
    });
}

void CloseViewModule()
{
    ReleaseBackgroundTexture();
    FreeIntersectionSpheres();
}

bool ShowsSectionInModel(const CPolyView* view)
{
    return view && ShowsSectionInModelAs(view->GetViewType());
}

// The type is passed apart from the view, which need not have it. A slice type needs the throw
// even without a view; a model type needs a view and a section shown in it.
bool NeedsSectionThrow(const CPolyView* view, int type)
{
    if (type == kViewTypeSlice)
        return true;
    return view && IsModelType(type) && ShowsSectionInModelAs(type);
}

bool IsSectionTarget(const CPolyView* view, bool ignoreMode)
{
    if (!view)
        return false;
    const int type = view->GetViewType();
    // -1 stands for no mouse mode, so with ignoreMode the answer rests on the view's type and the
    // section display alone.
    const int mode = ignoreMode ? -1 : ::GetMouseMode();
    if (type == kViewTypeSlice)
        return mode != kMouseModeColorFaces;
    if (mode == kMouseModeMeasure || !IsModelType(type))
        return false;
    // The section tumble mode makes any model view a target, even one that does not draw the
    // section at the moment.
    return mode == kMouseModeSectionTumble || ShowsSectionInModel(view);
}

// Scopes may nest; fits are accepted again when the last one is destroyed.
FitSuspendScope::FitSuspendScope()
{
    ++gFitSuspensions;
}

FitSuspendScope::~FitSuspendScope()
{
    --gFitSuspensions;
}

bool FitSuspendScope::Active()
{
    return gFitSuspensions > 0;
}
