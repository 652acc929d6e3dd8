// Work not yet saved: the questions asked before Exit, Open and a new model discard it.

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

bool CPolyDoc::IsModelChanged() const
{
    const std::string& path = GetFilePath();
    if (IsBlank(path) || IsInLibraryFolder(path.c_str()))
        return false;
    // Names and comments change without an undo step.
    return mModified || UndoStatePoint() != mSavedUndoPoint;
}

void CPolyDoc::MarkModelSaved()
{
    mSavedUndoPoint = UndoStatePoint();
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
    const std::string name = GetFileNamePart(GetFilePath().c_str());
    const int answer =
        ShowMessage(kMbYesNoCancel | kMbIconQuestion, "Save the changes to '%s' before %s?", name.c_str(), doing);
    if (answer == kIdCancel)
        return false;
    return answer != kIdYes || SaveModelFile();
}

bool CPolyDoc::AskToSaveWork(const char* doing)
{
    if (!IsTourChanged() && !IsModelChanged())
        return true;
    // The scene must hold still while the question is up.
    StopTour();
    return AskToSaveTour(doing) && AskToSaveModel(doing);
}
