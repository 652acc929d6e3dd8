#include "document/PolyDoc.h"

#include "document/ModelViewState.h"
#include "document/PolyApp.h"
#include "document/RecentFileList.h"
#include "document/TourEvent.h"
#include "document/ToolbarBoxes.h"
#include "document/UndoList.h"
#include "kernel/FreedMemory.h"
#include "kernel/Paths.h"
#include "kernel/PickedPoints.h"
#include "kernel/Shell.h"
#include "kernel/Strings.h"
#include "kernel/UnitSettings.h"
#include "kernel/UnitSymbol.h"
#include "library/LibraryEntry.h"
#include "model/MouseThrowState.h"
#include "model/Poly.h"
#include "model/PolyTemplate.h"
#include "platform/MainWindow.h"
#include "render/NewView.h"
#include "render/OpenGLView.h"
#include "render/ViewSnapshot.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace
{
bool gCurrentIsLast = false;
CPolyDoc* gLivingDocument = nullptr;

// A pane's camera, projection and 2D area, kept in a model record.
struct SavedSnapshot : SavedViewState
{
    ViewSnapshot snapshot;
};

void SaveViewBlock(ModelViewRecord& block, NewView* view)
{
    const auto* state = dynamic_cast<const ModelViewState*>(view);
    block.mViewType = state ? state->GetViewType() : -1;
    if (const auto* gl = dynamic_cast<const OpenGLView*>(view))
    {
        auto saved = std::make_unique<SavedSnapshot>();
        saved->snapshot.Save(*gl);
        block.mState = std::move(saved);
    }
    if (state)
    {
        block.mExplosion = state->GetExplosion();
        block.mProjection4D = state->GetProjection4D();
        block.mRotation4D = state->GetRotation4D();
    }
}

void RestoreViewBlock(const ModelViewRecord& block, NewView* view)
{
    auto* state = dynamic_cast<ModelViewState*>(view);
    if (state && block.mViewType >= 0)
        state->SetViewType(block.mViewType, true);
    const auto* saved = dynamic_cast<const SavedSnapshot*>(block.mState.get());
    if (auto* gl = dynamic_cast<OpenGLView*>(view); gl && saved)
        saved->snapshot.Restore(*gl);
    if (!state)
        return;
    state->SetExplosion(block.mExplosion);
    // A block never saved holds no projection: the pane keeps its own.
    if (block.mProjection4D >= 0)
        state->SetProjection4D(block.mProjection4D);
    state->SetRotation4D(block.mRotation4D);
}
}  // namespace

CPolyDoc::CPolyDoc()
{
    gLivingDocument = this;
    InitMeasurementSets();
    BindUndoCommands();
    BindColorCommands();
    BindOpenCommands();
    BindSaveCommands();
    BindNetCommands();
    BindDisplayCommands();
    BindTextCommands();
    BindTourCommands();
    SetDocumentModelRecords(&mRecords);
    SwitchModelRecord(mRecords.NewRecord(), kKeepPaths, nullptr);
}

CPolyDoc::~CPolyDoc()
{
    ClearTour();
    if (gLivingDocument == this)
        gLivingDocument = nullptr;
    // The list unregisters itself when it goes.
}

PolyTemplate* CPolyDoc::GetCurrentTemplate() const
{
    return &mRecords.mCurrent->mTemplate;
}

ModelRecord* CPolyDoc::AddModelRecord()
{
    ModelRecord* record = mRecords.NewRecord();
    gCurrentIsLast = false;
    return record;
}

bool CPolyDoc::DeleteModelRecord(ModelRecord* record)
{
    if (!record || record == mRecords.mCurrent)
        return false;
    mRecords.DeleteRecord(record);
    gCurrentIsLast = mRecords.mCurrent == mRecords.mLast;
    AskToHandBackFreedMemory();
    return true;
}

void CPolyDoc::SwitchModelRecord(ModelRecord* record, int flags, NewView* view)
{
    if (!record || record == mRecords.mCurrent)
        return;
    const bool was4D = mRecords.mCurrent && mRecords.mCurrent->mPoly.mPolytope;
    if (ModelRecord* old = mRecords.mCurrent)
    {
        if (!(flags & kNoPaths))
        {
            old->mPathName = mPathName;
            old->mFilePath = mOwnFilePath;
        }
        old->mScene = GetSceneParameters();
        int k = 0;
        for (NewView* v = NewView::GetFirstView(); v && k < ModelRecord::kNumViewRecords; v = v->next, ++k)
            if (!view || v == view)
                SaveViewBlock(old->mViews[k], v);
        DeleteSavedMouseThrows(old->mFirstThrow);
        old->mFirstThrow = SaveActiveMouseThrows();
    }

    mRecords.mCurrent = record;
    // The model left behind may have dropped what was made for it; a record lent to a pane for one
    // frame drops nothing, and a hand-back each frame would walk the heap each frame.
    if (!view)
        AskToHandBackFreedMemory();
    // Before the panes take the record's view types: a model that is only passing through must not
    // set the scroll bars the shown one keeps (each setting repaints the pane).
    gCurrentIsLast = record == mRecords.mLast;
    // A switch for one pane lends it a record to draw or gives its own back, every frame of a
    // transition; restoring passes through states the pane never shows (a view type applied again for
    // a model of the other dimension clears its scroll area). The bars take only where it ends.
    NewView::ScrollBarUpdate() = gCurrentIsLast && !view;
    if (!(flags & (kKeepPaths | kNoPaths)))
    {
        SetPathName(record->mPathName.c_str(), false);
        mOwnFilePath = record->mFilePath;
    }
    if (!(flags & kNoRestore))
    {
        GetSceneParameters() = record->mScene;
        int k = 0;
        for (NewView* v = NewView::GetFirstView(); v && k < ModelRecord::kNumViewRecords; v = v->next, ++k)
            if (!view || v == view)
                RestoreViewBlock(record->mViews[k], v);
        RestoreMouseThrows(record->mFirstThrow);
        DeleteSavedMouseThrows(record->mFirstThrow);
    }
    NewView::ScrollBarUpdate() = gCurrentIsLast;
    if (view && gCurrentIsLast)
        view->SetScrollRanges(view->GetScrollRangeX(), view->GetScrollRangeY());
    // A switch for one pane only lends it another record to draw. Otherwise the panes' depth and
    // title buttons follow the model shown, whichever road brought it (open, undo, a failed build).
    const bool is4D = record->mPoly.mPolytope != nullptr;
    if (!view && was4D != is4D)
    {
        GetShell().ModelDimensionChanged(is4D);
        GetShell().UpdateAllViewButtons();
    }
}

const std::string& CPolyDoc::GetFilePath() const
{
    return IsBlank(mOwnFilePath) ? mPathName : mOwnFilePath;
}

void CPolyDoc::SetPathName(const char* path, bool addToRecentFiles)
{
    // The form belongs to the file: another file's is not known.
    if (IsBlank(path) || mPathName != path)
        mFileForm = -1;
    if (IsBlank(path))
        mPathName.clear();
    else
    {
        mPathName = path;
        if (addToRecentFiles)
            GetRecentFileList().Add(mPathName);
    }
    mOwnFilePath.clear();
    UpdateTitle();
}

void CPolyDoc::UpdateTitle()
{
    if (mBuildingModel > 0)
        return;
    const Poly& poly = mRecords.mCurrent->mPoly;
    std::string name = poly.mBaseName;
    if (name.empty() && poly.mLibraryEntry && poly.mLibraryEntry->mName)
        name = poly.mLibraryEntry->mName;
    mTitle = MakeDocumentTitle(GetFilePath(), poly.GetName(), name);
    SetMainWindowTitle(mTitle);
    ShowCurrentInToolbarBoxes();
    GetShell().InfoNeedsUpdate(15);
}

void CPolyDoc::ModelChanged(bool keepPath)
{
    // A model the user changed is no longer the tour's scene.
    StopTour();
    LeaveTourScene();
    if (!keepPath)
    {
        SetPathName(nullptr, false);
        ++mModelBuilds;
    }
    if (mBuildingModel == 0)
        ShowCurrentInToolbarBoxes();
    for (void* v = GetShell().NextView(nullptr); v; v = GetShell().NextView(v))
    {
        GetShell().UpdateViewTitle(v);
        GetShell().RequestViewFit(v, 1);
    }
    GetShell().UpdateGeomagAvailability();
}

std::string MakeDocumentTitle(const std::string& filePath, const std::string& symbol, const std::string& name)
{
    std::string title;
    if (!IsBlank(filePath))
    {
        title = std::string("\"") + GetFileNamePart(filePath.c_str()) + "\": ";
        // Model names keep '/' as ';' in file names.
        std::replace(title.begin(), title.end(), ';', '/');
    }
    if (!symbol.empty())
        title += symbol + " - ";
    title += name.empty() ? "<No Name>" : name;
    return title;
}

CPolyDoc* GetPolyDoc()
{
    return gLivingDocument;
}

bool IsCurrentRecordLast()
{
    return gCurrentIsLast;
}

namespace
{
// A construction that left the model at another size says so, and that the Scale menu's size still
// holds for what the library opens.
void SayWhenTheSizeChanged()
{
    const double before = TakeScaleBeforeConstruction();
    const UnitSettings& units = GetUnitSettings();
    const double now = units.GetScale();
    if (before <= 0.0 || std::fabs(now - before) <= 1e-9 * before)
        return;
    GetShell().SetViewMessage(nullptr, "Radius now " + FormatLengthWithUnit(now) + " (was " +
                                           FormatLengthWithUnit(before) + "); library models open at " +
                                           FormatLengthWithUnit(units.GetChosenScale()) + " (Scale menu).");
}
}  // namespace

void RefreshDocument(int flags)
{
    CPolyDoc* doc = GetPolyDoc();
    if (!doc)
        return;
    if (!(flags & 4))
    {
        doc->StopTour();
        doc->LeaveTourScene();
    }
    if (!(flags & 1))
    {
        doc->ModelChanged((flags & 2) != 0);
        // A kept path leaves the window's title to say the model's new name.
        if (flags & 2)
            doc->UpdateTitle();
    }
    else
    {
        doc->UpdateTitle();
        for (void* v = GetShell().NextView(nullptr); v; v = GetShell().NextView(v))
            GetShell().UpdateViewTitle(v);
        NewView::InvalidateAll(true, false);
    }
    SayWhenTheSizeChanged();
}
