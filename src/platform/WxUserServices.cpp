/*
 * Carries out the program's requests to the user through modal dialogs, a progress window and the
 * main frame's status bar. A dialog call looks up its owner at that moment, runs the dialog and
 * turns the outcome into the program's own values, with text in UTF-8. Long work opens the
 * progress window, updates and pumps it in turn, and closes it at the end. Pumping handles the
 * window's paints and clicks while the work holds the thread, and a disabler keeps input from the
 * other windows meanwhile.
 */
#include "platform/WxUserServices.h"

#include "platform/ImagePreviewPanel.h"
#include "platform/NumberDialog.h"
#include "platform/QuestionDialog.h"
#include "platform/StringDialog.h"
#include "platform/TableDialog.h"
#include "platform/WxDialogs.h"
#include "platform/WxSupport.h"

#include <wx/app.h>
#include <wx/colordlg.h>
#include <wx/frame.h>
#include <wx/msgdlg.h>
#include <wx/evtloop.h>
#include <wx/filedlg.h>
#include <wx/filedlgcustomize.h>
#include <wx/utils.h>

#include <functional>
#include <optional>
#include <string>

namespace
{
// The active window owns a box; else the main window; else nothing.
wxWindow* DialogOwner()
{
    // The active window may be a control inside a dialog, so its top-level parent is taken.
    if (wxWindow* active = wxGetActiveWindow())
        return wxGetTopLevelParent(active);
    return wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
}

long MessageStyle(unsigned type)
{
    // The type packs the buttons and the icon in separate bit fields, so each is masked and chosen
    // on its own. An unknown value gives a plain OK button or no icon.
    long style = 0;
    switch (type & kMbButtonMask)
    {
    case kMbOkCancel:
        style |= wxOK | wxCANCEL;
        break;
    case kMbYesNoCancel:
        style |= wxYES_NO | wxCANCEL;
        break;
    case kMbYesNo:
        style |= wxYES_NO;
        break;
    default:
        style |= wxOK;
        break;
    }
    switch (type & kMbIconMask)
    {
    case kMbIconStop:
        style |= wxICON_ERROR;
        break;
    case kMbIconQuestion:
        style |= wxICON_QUESTION;
        break;
    case kMbIconExclamation:
        style |= wxICON_WARNING;
        break;
    case kMbIconInformation:
        style |= wxICON_INFORMATION;
        break;
    default:
        style |= wxICON_NONE;
        break;
    }
    return style;
}

// Any result other than Yes, No or Cancel counts as OK.
int ButtonId(int wxResult)
{
    switch (wxResult)
    {
    case wxID_YES:
        return kIdYes;
    case wxID_NO:
        return kIdNo;
    case wxID_CANCEL:
        return kIdCancel;
    default:
        return kIdOk;
    }
}
}  // namespace

WxUserServices::WxUserServices() = default;

WxUserServices::~WxUserServices()
{
    // Enables the other windows again if an operation left its progress window open.
    CloseProgressWindow();
}

int WxUserServices::MessageBox(const std::string& text, const std::string& caption, unsigned type)
{
    wxMessageDialog dialog(DialogOwner(), wxString::FromUTF8(text), wxString::FromUTF8(caption), MessageStyle(type));
    return ButtonId(dialog.ShowModal());
}

bool WxUserServices::OptionalMessage(const std::string& text, int options)
{
    OptionalMessageDialog dialog(DialogOwner(), text, options);
    dialog.ShowModal();
    // The answer is the state of the check box, however the dialog was closed.
    return dialog.IsChecked();
}

int WxUserServices::AskQuestion(const QuestionRequest& request)
{
    return RunQuestionDialog(DialogOwner(), request);
}

bool WxUserServices::Prompt(const PromptRequest& request, std::string& text)
{
    return RunPromptDialog(DialogOwner(), request, text);
}

int WxUserServices::ShowTable(TableRequest& request)
{
    return RunTableDialog(DialogOwner(), request);
}

namespace
{
// The two lines about the selected file below the dialog's file list.
class FileInfoHook : public wxFileDialogCustomizeHook
{
public:
    FileInfoHook(wxFileDialog& dialog, std::function<std::string(const std::string&)> describe)
        : mDialog(dialog), mDescribe(std::move(describe))
    {
    }

    void AddCustomControls(wxFileDialogCustomize& customizer) override
    {
        // Both lines start empty and are filled by UpdateCustomControls, which relies on these
        // pointers.
        mFirst = customizer.AddStaticText(wxString());
        mSecond = customizer.AddStaticText(wxString());
    }

    void UpdateCustomControls() override
    {
        const std::string text = mDescribe(mDialog.GetCurrentlySelectedFilename().utf8_string());
        // "800 x 600\n24 bit" fills both lines. Without a line break cut is npos, so the first
        // line takes the whole text and the second is emptied; further breaks stay in the second.
        const size_t cut = text.find('\n');
        mFirst->SetLabelText(wxString::FromUTF8(text.substr(0, cut)));
        mSecond->SetLabelText(cut == std::string::npos ? wxString() : wxString::FromUTF8(text.substr(cut + 1)));
    }

private:
    wxFileDialog& mDialog;
    std::function<std::string(const std::string&)> mDescribe;
    wxFileDialogStaticText* mFirst = nullptr;
    wxFileDialogStaticText* mSecond = nullptr;
};
}  // namespace

bool WxUserServices::FileDialog(FileDialogRequest& request)
{
    // The dialog takes "description|patterns" pairs without the old closing "||".
    wxString wildcard = wxString::FromUTF8(request.filter);
    // "Images|*.png||" becomes "Images|*.png".
    while (wildcard.EndsWith("|"))
        wildcard.RemoveLast();
    long style = request.save ? wxFD_SAVE : wxFD_OPEN;
    if (request.mustExist)
        style |= wxFD_FILE_MUST_EXIST;
    if (request.confirmOverwrite)
        style |= wxFD_OVERWRITE_PROMPT;
    // The hook outlives the dialog that calls it.
    std::optional<FileInfoHook> hook;
    FileChooserComplaintsToTrace();
    wxFileDialog dialog(DialogOwner(), wxString::FromUTF8(request.title), wxString::FromUTF8(request.folder),
                        wxString::FromUTF8(request.name), wildcard, style);
    // The request counts filters from 1, the dialog from 0. A request of 0 leaves the dialog's own
    // choice.
    if (request.filterIndex > 0)
        dialog.SetFilterIndex(request.filterIndex - 1);
    if (request.describe)
    {
        // Made in place at this point because the hook needs the finished dialog. A describe
        // function takes precedence over a preview.
        hook.emplace(dialog, request.describe);
        dialog.SetCustomizeHook(*hook);
    }
    else if (request.preview)
    {
        // The creator is a plain function with no room for data, so the maker is left with the
        // panel class before the dialog calls it.
        ImagePreviewPanel::SetPendingMaker(request.preview);
        dialog.SetExtraControlCreator(&ImagePreviewPanel::CreateForDialog);
    }
    dialog.CentreOnParent();
    // Cancelling leaves the request as it was.
    if (dialog.ShowModal() != wxID_OK)
        return false;
    request.path = dialog.GetPath().utf8_string();
    request.filterIndex = dialog.GetFilterIndex() + 1;
    return true;
}

bool WxUserServices::ChooseColor(uint32_t& color)
{
    wxColourData data;
    data.SetChooseFull(true);
    // Red is the lowest byte, as in the packing below: red 255, green 128, blue 0 is 0x0080FF.
    data.SetColour(wxColour(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF));
    wxColourDialog dialog(DialogOwner(), &data);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    const wxColour chosen = dialog.GetColourData().GetColour();
    color = uint32_t(chosen.Red()) | uint32_t(chosen.Green()) << 8 | uint32_t(chosen.Blue()) << 16;
    return true;
}

bool WxUserServices::PromptInteger(const std::string& prompt, int& value)
{
    return RunNumberDialog(DialogOwner(), prompt, value);
}

void WxUserServices::OpenProgressWindow()
{
    // Opening again while the window is up changes nothing, so there is a single window and a
    // single disabler.
    if (mProgress)
        return;
    mProgress = new ProgressWindow();
    mProgress->Show();
    // Input to every other window is dropped while an operation runs.
    mDisabler = std::make_unique<wxWindowDisabler>(mProgress);
    // Paints at once, since the work that follows may not handle events for a while.
    mProgress->Update();
}

void WxUserServices::UpdateProgressWindow(const ProgressDisplay& display)
{
    if (mProgress)
        mProgress->ShowState(display);
}

namespace
{
void YieldForEvents(long events)
{
    // Yielding needs an active loop. Without one, as before the main loop starts, a temporary loop
    // is active for this block and the activator then restores the earlier state.
    if (wxEventLoopBase* loop = wxEventLoopBase::GetActive())
        loop->YieldFor(events);
    else
    {
        wxGUIEventLoop temporary;
        wxEventLoopActivator active(&temporary);
        temporary.YieldFor(events);
    }
}
}  // namespace

ProgressInput WxUserServices::PumpProgressWindow()
{
    // Without a window no events are handled and the answer is an empty input.
    if (!mProgress)
        return {};
    // The disabler keeps input away from every other window; paints still reach them. Timers and
    // other events wait until the operation ends.
    YieldForEvents(wxEVT_CATEGORY_UI | wxEVT_CATEGORY_USER_INPUT);
    // Read after the yield, so clicks handled just now are included.
    return mProgress->Input();
}

void WxUserServices::ShowPendingPaints()
{
    // Input waits: the work that follows is not to be interrupted before its window is up. Work begun
    // while events are being handled already leaves them to that.
    const wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    if (!mProgress && !(loop && loop->IsYielding()))
        YieldForEvents(wxEVT_CATEGORY_UI);
}

ProgressInput WxUserServices::WaitProgressWindow()
{
    // Limits a caller that waits in a loop to about 50 rounds a second instead of a busy spin.
    wxMilliSleep(20);
    return PumpProgressWindow();
}

void WxUserServices::CloseProgressWindow()
{
    // The other windows are enabled before this one goes, so that one of them can become active
    // again. With no window open the whole call does no harm, which the destructor relies on.
    mDisabler.reset();
    if (mProgress)
    {
        // Destroy lets wx delete a top-level window after its pending events, which a plain delete
        // would not wait for.
        mProgress->Destroy();
        mProgress = nullptr;
    }
}

void WxUserServices::SetStatusText(const std::string& text)
{
    // Null before the application exists or when the top window is not a frame; the text is then
    // dropped.
    wxFrame* frame = wxTheApp ? dynamic_cast<wxFrame*>(wxTheApp->GetTopWindow()) : nullptr;
    if (frame && frame->GetStatusBar())
    {
        frame->SetStatusText(wxString::FromUTF8(text));
        // The old tip belonged to the old text, so SetStatusTip has to be called after
        // SetStatusText.
        frame->GetStatusBar()->UnsetToolTip();
    }
}

void WxUserServices::SetStatusTip(const std::string& tip)
{
    wxFrame* frame = wxTheApp ? dynamic_cast<wxFrame*>(wxTheApp->GetTopWindow()) : nullptr;
    if (frame && frame->GetStatusBar())
        frame->GetStatusBar()->SetToolTip(wxString::FromUTF8(tip));
}

void WxUserServices::BeginWaitCursor()
{
    // wx counts these calls, so nested work keeps the wait cursor until the outermost end.
    wxBeginBusyCursor();
}

void WxUserServices::EndWaitCursor()
{
    // An end without a matching begin is ignored here, as wx asserts on it.
    if (wxIsBusy())
        wxEndBusyCursor();
}
