#include "document/AppShell.h"

#include "document/ModelRecord.h"
#include "document/ModelViewState.h"
#include "document/PolyApp.h"
#include "document/PolyDoc.h"
#include "document/UndoList.h"
#include "kernel/Progress.h"
#include "kernel/SceneDrawer.h"
#include "kernel/SceneParameters.h"
#include "kernel/View4D.h"
#include "kernel/ViewTypes.h"
#include "mesh/Model3D.h"
#include "mesh/StellationMesh.h"
#include "model/FaceType.h"
#include "model/ModelBuildSuspension.h"
#include "model/Poly.h"
#include "polytope4d/PolyPolytope4D.h"
#include "stellation/PolyStellation.h"
#include "stellation/Stellation.h"
#include "stellation/StellationCell.h"
#include "render/OpenGLView.h"

#include <wx/app.h>

#include <algorithm>
#include <vector>

namespace
{
ViewShellHooks gViewHooks;
int gFitSuspensions = 0;
InfoSelectHook gInfoSelect = nullptr;

NewView* ViewOrActive(void* view)
{
    return view ? static_cast<NewView*>(view) : NewView::GetActiveView();
}
}  // namespace

void SetInfoSelectHook(InfoSelectHook hook)
{
    gInfoSelect = hook;
}

void AppShell::SelectInfoElementItem(int kind, int index, int dual)
{
    mSelectedKind = kind;
    mSelectedIndex = index;
    if (gInfoSelect)
        gInfoSelect(kind, index, dual != 0);
}

void AppShell::InvalidateAllViews(bool withCaption, int keepMessage)
{
    NewView::InvalidateAll(withCaption, keepMessage != 0);
}

void AppShell::InvalidateView(void* view)
{
    NewView::Invalidate(static_cast<NewView*>(view), false);
}

void AppShell::SetViewMessage(void* view, const std::string& text)
{
    NewView* target = view ? static_cast<NewView*>(view) : NewView::GetActiveView();
    NewView::SetMessage(target, "%s", text.c_str());
}

void AppShell::SetViewNotice(void* view, const std::string& text)
{
    NewView::SetNotice(view ? static_cast<NewView*>(view) : NewView::GetActiveView(), text);
}

void AppShell::SetUndoStepDetail(const std::string& detail)
{
    SetNewestStepDetail(detail);
}

void AppShell::InvalidateViewsOfType(int typeMask, int flag)
{
    for (NewView* v = NewView::GetFirstView(); v; v = v->next)
    {
        const auto* gl = dynamic_cast<const OpenGLView*>(v);
        if (gl && (gl->ViewTypeCode() & typeMask) == typeMask)
            NewView::Invalidate(v, flag != 0);
    }
}

void SetViewShellHooks(const ViewShellHooks& hooks)
{
    gViewHooks = hooks;
}

void AppShell::InvalidateCrossSectionViews(int flag)
{
    if (gViewHooks.invalidateCrossSectionViews)
    {
        gViewHooks.invalidateCrossSectionViews(flag != 0);
        return;
    }
    for (NewView* v = NewView::GetFirstView(); v; v = v->next)
        if (ViewTypeCode(v) == kViewTypeSlice)
            NewView::Invalidate(v, flag != 0);
}

void AppShell::UpdateAllViewButtons()
{
    if (gViewHooks.updateAllViewButtons)
        gViewHooks.updateAllViewButtons();
}

void AppShell::UpdatePivotOfLastActiveView()
{
    if (gViewHooks.updatePivotOfActiveView)
        gViewHooks.updatePivotOfActiveView();
}

void AppShell::UpdateGeomagAvailability()
{
    if (gViewHooks.updateGeomagAvailability)
        gViewHooks.updateGeomagAvailability();
}

// Without views (the document alone) a redraw mark is all there is to do.
void AppShell::InvalidateModelDisplay(Poly* poly, bool dual, bool rebuildNets)
{
    if (gViewHooks.invalidateModelDisplay)
        gViewHooks.invalidateModelDisplay(poly, dual, rebuildNets);
    else
        NewView::InvalidateAll(false, true);
}

void AppShell::FaceColorsChanged(Poly* poly, bool rebuildNets)
{
    if (gViewHooks.faceColorsChanged)
        gViewHooks.faceColorsChanged(poly, rebuildNets);
    else
        NewView::InvalidateAll(false, true);
}

void AppShell::ModelScaleChanged()
{
    Poly* poly = GetCurrentPoly();
    if (!poly || (poly->mFlags & Poly::kIs4D))
        return;
    for (Stellation* side : {GetFaceStellation(*poly), GetVertStellation(*poly)})
    {
        Model3D* mesh = side ? side->PeekModel3D() : nullptr;
        if (Model3D::HasNets(mesh))
            mesh->CreateTabs();
    }
    // The tabs keep their size on paper, so the nets' extent changed with the scale: the Unfolded Net
    // panes are fitted again as for a new model.
    for (NewView* v = NewView::GetFirstView(); v; v = v->next)
        if (ViewTypeCode(v) == kViewTypeNet2D)
            RequestViewFit(v, 1);
}

void AppShell::EdgeColorsChanged()
{
    if (gViewHooks.edgeColorsChanged)
        gViewHooks.edgeColorsChanged();
    else
        NewView::InvalidateAll(false, true);
}

void AppShell::CheckVertexColorVisible()
{
    if (gViewHooks.checkVertexColorVisible)
        gViewHooks.checkVertexColorVisible();
}

void AppShell::ResetMorphOutlines()
{
    Poly* poly = GetCurrentPoly();
    if (!poly)
        return;
    for (Stellation* side : {GetFaceStellation(*poly), GetVertStellation(*poly)})
        for (FaceType* type = side ? side->mSide.mFirstFaceType : nullptr; type; type = type->mNextFaceType)
            type->ResetMorphOutline();
}

ShellFitSuspension::ShellFitSuspension()
{
    ++gFitSuspensions;
}

ShellFitSuspension::~ShellFitSuspension()
{
    --gFitSuspensions;
}

void AppShell::RequestViewFit(void* view, int mode)
{
    if (gFitSuspensions > 0)
        return;
    NewView* v = ViewOrActive(view);
    if (auto* state = dynamic_cast<ModelViewState*>(v))
        state->RequestFit(mode);
    else
        NewView::Invalidate(v, false);
}

void AppShell::UpdateViewTitle(void* view)
{
    NewView* v = ViewOrActive(view);
    if (auto* state = dynamic_cast<ModelViewState*>(v))
        state->UpdateTitle();
    NewView::InvalidateCaption(v);
}

void* AppShell::NextView(void* view)
{
    return view ? static_cast<NewView*>(view)->next : NewView::GetFirstView();
}

int AppShell::ViewTypeCode(void* view)
{
    const auto* gl = dynamic_cast<const OpenGLView*>(static_cast<NewView*>(view));
    return gl ? gl->ViewTypeCode() : kViewTypeNone;
}

void AppShell::ModelDimensionChanged(bool entering4D)
{
    if (gViewHooks.modelDimensionChanged)
        gViewHooks.modelDimensionChanged(entering4D);
}

bool AppShell::ViewModelNames(void* view, std::string& name, std::string& dualName)
{
    return gViewHooks.viewModelNames && gViewHooks.viewModelNames(view, name, dualName);
}

bool AppShell::IsCurrentModel(const Poly* poly)
{
    return IsCurrentModelPoly(poly);
}

bool AppShell::SetViewType(void* view, int type, int flags)
{
    auto* state = dynamic_cast<ModelViewState*>(ViewOrActive(view));
    if (!state || !GetViewTypeName(type, false))
        return false;
    state->SetViewType(type, flags != 0);
    return true;
}

int AppShell::CreateCurrentStellation()
{
    Poly* poly = GetCurrentPoly();
    if (!poly || (poly->mFlags & Poly::kIs4D))
        return -1;
    Stellation* stellation = GetFaceStellation(*poly);
    CreateStellation(*poly, stellation, kStellationBuilt);
    if (!stellation->IsBuilt())
        return -1;
    stellation->ResetToOriginal();
    return stellation->GetNumCellRecords();
}

void AppShell::SetStellationCellIncluded(int cell, bool included)
{
    Poly* poly = GetCurrentPoly();
    if (poly)
        StellationCell::SetIncluded(GetFaceStellation(*poly)->FindCell(cell), included);
}

void* AppShell::ActiveView()
{
    return NewView::GetActiveView();
}

bool AppShell::ActiveView4D(View4D& out)
{
    const auto* drawer = dynamic_cast<const SceneDrawer*>(NewView::GetActiveView());
    const View4D* view = drawer ? drawer->GetView4D() : nullptr;
    if (!view)
        return false;
    out = *view;
    return true;
}

void AppShell::RefreshDocument(int flags)
{
    ::RefreshDocument(flags);
}

void AppShell::SetDocumentPath(const std::string& path, bool addToRecentFiles)
{
    if (CPolyDoc* doc = GetPolyDoc())
        doc->SetPathName(path.c_str(), addToRecentFiles);
}

void AppShell::MarkDiagramColorsChanged()
{
    ::MarkDiagramColorsChanged();
}

void AppShell::AddUndo(int kind, bool joinGroup)
{
    ::AddUndo(kind, joinGroup);
}

void AppShell::DiscardLastUndo()
{
    ::DiscardLastUndo();
}

void AppShell::CloseUndo()
{
    ::CloseUndo();
}

void AppShell::BeginUndoGroup(int kind)
{
    ::BeginUndoGroup(kind);
}

void AppShell::EndUndoGroup()
{
    ::EndUndoGroup();
}

void* AppShell::PrepareTransitionOfType(int preset, Poly*& target)
{
    CPolyDoc* doc = GetPolyDoc();
    if (!doc)
        return nullptr;
    ModelRecord* old = nullptr;
    if (Poly* incoming = doc->PrepareTransitionOfType(preset, old))
        target = incoming;
    // Null when the model is replaced in place.
    return old != doc->GetCurrentRecord() ? old : nullptr;
}

void AppShell::StartTransitionOfType(int preset, double startSeconds, void* keptRecord, bool restoreThrows,
                                     bool windBack)
{
    if (CPolyDoc* doc = GetPolyDoc(); doc && keptRecord)
        doc->StartTransitionOfType(preset, startSeconds, static_cast<ModelRecord*>(keptRecord), restoreThrows,
                                   windBack);
}

void AppShell::AbandonTransition(void* keptRecord)
{
    if (CPolyDoc* doc = GetPolyDoc(); doc && keptRecord)
        doc->CancelTransition(static_cast<ModelRecord*>(keptRecord));
}

bool AppShell::OpenLibraryModel(LibraryEntry* entry, bool fromChooser, bool keepSearch)
{
    CPolyDoc* doc = GetPolyDoc();
    return doc && doc->OpenLibraryModel(entry, fromChooser, keepSearch);
}

void AppShell::RecordStelCellChange(StellationCell* cell, bool nowIncluded)
{
    ::RecordStelCellChange(cell, nowIncluded);
}

bool AppShell::RevertLastChange()
{
    return RevertLastUndoStep();
}

void AppShell::RequestDerivedBuild()
{
    if (mDerivedBuildPosted || !wxTheApp)
        return;
    mDerivedBuildPosted = true;
    wxTheApp->CallAfter([this] {
        mDerivedBuildPosted = false;
        PrepareDerivedData();
    });
}

bool AppShell::PrepareDerivedData()
{
    // A 4D model's panes ask for morphs and nets of cells.
    if (Poly* poly = GetCurrentPoly(); poly && poly->mPolytope)
        BuildAskedFor4D(*poly);
    // A cross-section whose fill was too big for a frame. While a question holds the builds the flag
    // goes all the same: the frame after the question asks again.
    if (Poly* poly = GetCurrentPoly(); poly && poly->mSectionBuildAsked)
    {
        poly->mSectionBuildAsked = false;
        if (!IsModelBuildSuspended())
        {
            ProgressScope progress;
            if (poly->CreateCrossSection2D())
                NewView::InvalidateAll(false, true);
        }
    }
    // A truncation morph too big for a frame, unless the ratio has moved on: the frame at the new
    // one asks for that.
    if (Poly* poly = GetCurrentPoly(); poly && poly->mTruncationMorphAsked != Poly::kNoMorphRatio)
    {
        const double t = poly->mTruncationMorphAsked;
        poly->mTruncationMorphAsked = Poly::kNoMorphRatio;
        if (!IsModelBuildSuspended() && t == GetSceneParameters().morphRatio)
        {
            ProgressScope progress;
            if (poly->BuildTruncationMorphLoops(t))
                InvalidateViewsOfType(kViewFamilyMorph, 0);
        }
    }
    // The stellations first: the nets may be cut from them. A cancelled build is declined, and the
    // panes show the model without it.
    if (Poly* poly = GetCurrentPoly())
    {
        bool built = false;
        bool meshCancelled = false;
        for (Stellation* side : {GetFaceStellation(*poly), GetVertStellation(*poly)})
        {
            if (side->mBuildAsked)
            {
                side->mBuildAsked = false;
                CreateStellation(*poly, side, kStellationBuilt);
                built = built || side->IsBuilt();
            }
            if (side->mMeshAsked)
            {
                side->mMeshAsked = false;
                // One Cancel stops the wait: the other side's mesh is not started after it.
                if (meshCancelled)
                {
                    side->mMeshDeclined = true;
                    continue;
                }
                const unsigned cancels = GetProgressCancelCount();
                ProgressScope progress;
                built = GetStellationMesh(*side, false) || built;
                meshCancelled = GetProgressCancelCount() != cancels;
            }
        }
        if (built || meshCancelled)
            NewView::InvalidateAll(false, true);
        if (meshCancelled)
        {
            InfoNeedsUpdate(7);
            return false;
        }
    }
    if (!gViewHooks.netStellationOfView)
        return true;
    std::vector<Stellation*> sides;
    for (NewView* v = NewView::GetFirstView(); v; v = v->next)
        if (Stellation* side = gViewHooks.netStellationOfView(v))
            if (std::find(sides.begin(), sides.end(), side) == sides.end())
                sides.push_back(side);
    bool made = false;
    for (Stellation* side : sides)
    {
        // A big model's mesh is the first part of its nets' wait: a Cancel there is the nets'.
        const unsigned cancels = GetProgressCancelCount();
        Model3D* mesh = GetStellationMesh(*side, false);
        if (GetProgressCancelCount() != cancels)
        {
            InvalidateViewsOfType(kViewFamilyNet, 0);
            InfoNeedsUpdate(7);
            return false;
        }
        if (!mesh || Model3D::HasNets(mesh) || Model3D::NetsHeldBack(mesh))
            continue;
        if (!MakeStellationNets(*side))
        {
            InvalidateViewsOfType(kViewFamilyNet, 0);
            return !(mesh->mFlags & kModel3DNetsCancelled);
        }
        made = true;
    }
    if (made)
        InvalidateViewsOfType(kViewFamilyNet, 0);
    return true;
}
