// Work not yet saved: the questions asked before Exit, Open and a new model discard it.

#include "document/DocumentSettings.h"
#include "document/PolyApp.h"
#include "document/PolyDoc.h"
#include "document/TourEvent.h"
#include "document/TourFile.h"
#include "document/UndoList.h"
#include "kernel/FileDialog.h"
#include "kernel/Messages.h"
#include "kernel/Paths.h"
#include "kernel/Strings.h"
#include "kernel/UserServices.h"
#include "library/LibraryFolder.h"

bool CPolyDoc::IsTourChanged() const
{
    // An empty tour has nothing to lose.
    if (!mFirstTourEvent)
        return false;
    const uint64_t saved = mTourFingerprintSet ? mSavedTourFingerprint : TourFingerprint(nullptr);
    return TourFingerprint(mFirstTourEvent) != saved;
}

bool CPolyDoc::HasOwnModelFile() const
{
    const std::string& path = GetFilePath();
    return !IsBlank(path) && !IsInLibraryFolder(path.c_str());
}

bool CPolyDoc::IsModelChanged() const
{
    if (HasOwnModelFile())
        // Names and comments change without an undo step.
        return mModified || UndoStatePoint() != mSavedUndoPoint;
    // A library model, however coloured or scaled, is one step away in the library; a model the
    // user built is not, unless undone back to what was opened or saved.
    if (GetCurrentRecord()->mPoly.mLibraryEntry)
        return false;
    if (GetDocumentSettings().undoEnabled && UndoStatePoint() == mSavedUndoPoint)
        return false;
    return mModelBuilds != mSavedModelBuilds;
}

std::string CPolyDoc::UnsavedModelText() const
{
    if (HasOwnModelFile())
        return std::string("the changes to '") + GetFileNamePart(GetFilePath().c_str()) + "'";
    const Poly& poly = GetCurrentRecord()->mPoly;
    std::string name = poly.mBaseName;
    if (IsBlank(name))
        return "the model";
    return "the model '" + name + "'";
}

void CPolyDoc::MarkModelSaved()
{
    mSavedUndoPoint = UndoStatePoint();
    mSavedModelBuilds = mModelBuilds;
    mModified = false;
}

void CPolyDoc::MarkTourSaved()
{
    mSavedTourFingerprint = TourFingerprint(mFirstTourEvent);
    mTourFingerprintSet = true;
}

bool CPolyDoc::AskSaveTourFile()
{
    std::string path = mTourPath.empty() ? std::string("Tour.tour") : mTourPath;
    return AskSaveFile("Save Tour", path, "tour", kTourFileFilter, &gBrowseTour) && SaveTourFile(path);
}

bool CPolyDoc::AskToSaveTour(const char* doing)
{
    if (!IsTourChanged())
        return true;
    const std::string name = mTourPath.empty() ? std::string() : std::string(" '") + GetFileNamePart(mTourPath.c_str()) + "'";
    const int answer = ShowMessage(kMbYesNoCancel | kMbIconQuestion, "Save the tour%s before %s?", name.c_str(), doing);
    if (answer == kIdCancel)
        return false;
    if (answer != kIdYes)
        return true;
    // The question named the tour's own file: Yes writes it there, as Save would.
    return mTourPath.empty() ? AskSaveTourFile() : SaveTourFile(mTourPath);
}

bool CPolyDoc::AskToSaveModel(const char* doing)
{
    if (!IsModelChanged())
        return true;
    const int answer =
        ShowMessage(kMbYesNoCancel | kMbIconQuestion, "Save %s before %s?", UnsavedModelText().c_str(), doing);
    if (answer == kIdCancel)
        return false;
    return answer != kIdYes || SaveModelFile();
}

bool CPolyDoc::AskToSaveWork(const char* doing)
{
    const bool tour = IsTourChanged();
    const bool model = IsModelChanged();
    if (!tour && !model)
        return true;
    // The scene must hold still while the question is up.
    StopTour();
    if (!model)
        return AskToSaveTour(doing);
    if (!tour)
        return AskToSaveModel(doing);
    // One question for both, so that one answer settles what is lost.
    const std::string tourName =
        mTourPath.empty() ? std::string("the tour") : std::string("the tour '") + GetFileNamePart(mTourPath.c_str()) + "'";
    const int answer = ShowMessage(kMbYesNoCancel | kMbIconQuestion, "Save %s and %s before %s?", tourName.c_str(),
                                   UnsavedModelText().c_str(), doing);
    if (answer == kIdCancel)
        return false;
    return answer != kIdYes || (AskSaveTourFile() && SaveModelFile());
}
