#pragma once

// The Export Image dialog answered by the test instead of the user: the fields it fills in and
// whether it is confirmed; what the program offered and whether it asked at all are kept. The
// fixture puts the real dialog and the export settings back afterwards.

#include "document/ExportSettings.h"
#include "platform/DialogDriver.h"
#include "support/ExternalReaders.h"
#include "ui/ExportImageDialog.h"
#include "view/ImageExportFields.h"
#include "view/ImageExportRenderer.h"
#include "view/PaneFixture.h"
#include "view/PolyView.h"

#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/textctrl.h>

#include <filesystem>

namespace scripted_image_export
{
inline ImageExportFields gAnswer;
inline ImageExportFields gOffered;
inline bool gAnswerOk = true;
inline bool gAsked = false;

inline bool ScriptedExportDialog(CPolyView&, ImageExportFields& fields, ImageExportRenderer& renderer)
{
    gAsked = true;
    gOffered = fields;
    fields = gAnswer;
    renderer.SetFrameSize(true);
    return gAnswerOk;
}

// Fills the real Export Image dialog for a still picture of the given size in the answer's folder
// and confirms it; false for any other dialog. title, when given, gets the dialog's title.
inline bool AnswerRealExportDialog(wxDialog& top, const char* fileName, const char* width, const char* height,
                                   std::string* title = nullptr)
{
    auto* dialog = dynamic_cast<ExportImageDialog*>(&top);
    if (!dialog)
        return false;
    if (title)
        *title = dialog->GetTitle().ToStdString();
    dialog->FileName()->SetValue(fileName);
    dialog->Folder()->SetValue(wxString::FromUTF8(gAnswer.folder));
    dialog->SameSize()->SetValue(false);
    dialog->UpdateControlStates();
    dialog->Width()->SetValue(width);
    dialog->Height()->SetValue(height);
    dialog->Animation()->SetValue(false);
    DialogDriver::Click(dialog->FindWindow(wxID_OK));
    return true;
}
}  // namespace scripted_image_export

class ScriptedImageExportFixture : public PaneFixture
{
protected:
    void SetUp() override
    {
        PaneFixture::SetUp();
        if (IsSkipped())
            return;
        mPreviousAsker = SetExportImageAsker(scripted_image_export::ScriptedExportDialog);
        mSettings = GetExportSettings();
        scripted_image_export::gAnswer = ImageExportFields();
        scripted_image_export::gAnswer.folder = std::filesystem::path(ScratchPath("x")).parent_path().string();
        scripted_image_export::gOffered = ImageExportFields();
        scripted_image_export::gAnswerOk = true;
        scripted_image_export::gAsked = false;
    }
    void TearDown() override
    {
        if (!IsSkipped())
        {
            SetExportImageAsker(mPreviousAsker);
            GetExportSettings() = mSettings;
        }
        PaneFixture::TearDown();
    }

    ExportImageAsker mPreviousAsker = nullptr;
    ExportSettings mSettings;
};
