// File > Save, Save As and Save Default Scene: the document's scene written to model files.

#include "document/PolyDoc.h"

#include "document/DocumentSettings.h"
#include "document/ModelFileNames.h"
#include "document/PolyApp.h"
#include "kernel/FileDialog.h"
#include "kernel/Messages.h"
#include "kernel/Paths.h"
#include "kernel/StatusText.h"
#include "kernel/Strings.h"
#include "kernel/TokenFile.h"
#include "library/LibraryEntry.h"
#include "library/LibraryFileNames.h"
#include "library/LibraryFolder.h"
#include "library/SceneFile.h"
#include "model/Poly.h"
#include "platform/CommandIds.h"

namespace
{
// The name Save As offers for a model never saved: the model's own, '/' written as ';'.
std::string SuggestedFileName(const Poly& poly)
{
    // The model's own base name wins, then the name of its library entry, then "Untitled", so the
    // result is not blank before the extension goes on. The entry and its name pointer are both
    // tested, since either may be null.
    std::string name = poly.mBaseName;
    if (IsBlank(name) && poly.mLibraryEntry && poly.mLibraryEntry->mName)
        name = poly.mLibraryEntry->mName;
    if (IsBlank(name))
        name = "Untitled";
    ToSemicolonNames(name);
    AddModelFileExtension(name);
    return name;
}
}  // namespace

void CPolyDoc::BindSaveCommands()
{
    Bind(wxEVT_MENU, &CPolyDoc::OnFileSave, this, kCmdFileSave);
    Bind(wxEVT_MENU, &CPolyDoc::OnFileSaveAs, this, kCmdFileSaveAs);
    Bind(wxEVT_MENU, &CPolyDoc::OnSaveDefaultScene, this, kCmdSaveDefaultScene);
}

// Writes the scene first and touches the document after that, so a failed write leaves the path,
// the form and the modified flag as they were. Save and Save As both end here.
bool CPolyDoc::WriteModelFile(const std::string& path, int form)
{
    if (!WriteSceneFile(path.c_str(), form, &GetCurrentRecord()->mPoly, 0))
        return false;
    SetPathName(path.c_str(), true);
    // Kept so that the next plain Save writes the same form again without asking.
    mFileForm = form;
    mModified = false;
    MarkModelSaved();
    return true;
}

bool CPolyDoc::SaveModelFile()
{
    const std::string path = GetFilePath();
    // A model opened from the library keeps the library's file as it was: it is saved elsewhere.
    if (IsBlank(path) || IsInLibraryFolder(path.c_str()))
        return SaveModelFileAs();
    // A negative mFileForm means that no form is known yet, and the user's setting decides between
    // text and binary.
    const int form = mFileForm >= 0 ? mFileForm : (GetDocumentSettings().saveModelsAsText ? kIoAscii : kIoBinary);
    return WriteModelFile(path, form);
}

bool CPolyDoc::SaveModelFileAs()
{
    // The dialog starts from the current path. For a library model just the file name is kept, so
    // that the library's folder is not proposed.
    std::string path = GetFilePath();
    if (IsBlank(path))
        path = SuggestedFileName(GetCurrentRecord()->mPoly);
    else if (IsInLibraryFolder(path.c_str()))
        path = GetFileNamePart(path.c_str());
    const bool text = mFileForm >= 0 ? mFileForm == kIoAscii : GetDocumentSettings().saveModelsAsText;
    // The index goes both ways: it preselects a filter, and on return it holds the user's choice,
    // which settles the form.
    int filterIndex = text ? kSaveFilterText : kSaveFilterBinary;
    if (!AskSaveFile("Save Model As", path, "orva", kModelFileSaveFilter, &gBrowseOrva, &filterIndex))
        return false;
    const int form = filterIndex == kSaveFilterText ? kIoAscii : kIoBinary;
    GetDocumentSettings().saveModelsAsText = form == kIoAscii;
    return WriteModelFile(path, form);
}

// Leaves the document's path, form and modified flag alone: the model itself still counts as
// unsaved after this.
bool CPolyDoc::SaveDefaultScene()
{
    const std::string path = DefaultScenePath();
    if (!MakeFolders(GetFolderPart(path.c_str()).c_str()))
    {
        ErrorMessage("Couldn't make the folder of the default scene:\n%s", GetFolderPart(path.c_str()).c_str());
        return false;
    }
    if (!WriteSceneFile(path.c_str(), kIoAscii, &GetCurrentRecord()->mPoly, 0))
        return false;
    SetStatusText("Default scene saved to %s", path.c_str());
    return true;
}

void CPolyDoc::OnFileSave(wxCommandEvent& /*event*/)
{
    SaveModelFile();
}

void CPolyDoc::OnFileSaveAs(wxCommandEvent& /*event*/)
{
    SaveModelFileAs();
}

void CPolyDoc::OnSaveDefaultScene(wxCommandEvent& /*event*/)
{
    SaveDefaultScene();
}
