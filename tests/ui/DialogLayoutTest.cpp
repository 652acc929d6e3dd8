// Every dialog the menus open, with the main window at 1000 x 800: it lies on the screen and fits a
// screen of that size, and every control shows whole inside it, beside its neighbours, with room for
// its label.

#include "MainFrameFixture.h"

#include "document/AppShell.h"
#include "document/DocumentSettings.h"
#include "document/UpdateCheckSettings.h"
#include "library/LibraryLookup.h"
#include "platform/CommandIds.h"
#include "platform/CommandTable.h"
#include "platform/DialogDriver.h"
#include "platform/WxUserServices.h"
#include "support/RecordingShell.h"
#include "ui/Commands.h"
#include "ui/LiveDialog.h"
#include "view/PolyPrintout.h"

#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/display.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <set>
#include <string>
#include <vector>

namespace dialog_layout_test
{
namespace
{
std::string Describe(const wxRect& r)
{
    return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ") " + std::to_string(r.width) + " x " +
           std::to_string(r.height);
}

std::string NameOf(const wxWindow* w)
{
    std::string label = w->GetLabel().utf8_string();
    return wxString(w->GetClassInfo()->GetClassName()).utf8_string() + " \"" + label + "\" at " +
           Describe(w->GetScreenRect());
}

bool HoldsControls(const wxWindow* w)
{
    return dynamic_cast<const wxPanel*>(w) || dynamic_cast<const wxStaticBox*>(w) ||
           dynamic_cast<const wxBookCtrlBase*>(w);
}

// A label cut short by its control: text, check and radio boxes and buttons show their whole text.
bool ShowsWholeLabel(wxWindow* w)
{
    if (!dynamic_cast<wxStaticText*>(w) && !dynamic_cast<wxCheckBox*>(w) && !dynamic_cast<wxRadioButton*>(w) &&
        !dynamic_cast<wxButton*>(w))
        return true;
    if (auto* text = dynamic_cast<wxStaticText*>(w); text && text->HasFlag(wxST_ELLIPSIZE_END | wxST_ELLIPSIZE_MIDDLE))
        return true;
    // A button's best height holds the theme's padding, not the text's.
    const wxSize best = w->GetBestSize();
    return w->GetSize().x >= best.x - 1 && (dynamic_cast<wxButton*>(w) || w->GetSize().y >= best.y - 1);
}

// The faults of the controls under the container, which lie within the rectangle (screen
// coordinates).
void CheckControls(wxWindow* container, const wxRect& client, std::vector<std::string>& faults)
{
    std::vector<std::pair<wxWindow*, wxRect>> shown;
    for (wxWindow* w : container->GetChildren())
    {
        if (!w->IsShown() || w->IsTopLevel())
            continue;
        const wxRect r = w->GetScreenRect();
        if (r.width <= 0 || r.height <= 0)
            continue;
        if (!client.Contains(r))
            faults.push_back(NameOf(w) + " lies outside the dialog's client area " + Describe(client));
        if (!ShowsWholeLabel(w))
            faults.push_back(NameOf(w) + " is narrower than its label, " + std::to_string(w->GetBestSize().x));
        // A box drawn around its neighbours overlaps them by design.
        if (!dynamic_cast<wxStaticBox*>(w))
        {
            for (const auto& [other, o] : shown)
                if (r.Intersects(o))
                    faults.push_back(NameOf(w) + " overlaps " + NameOf(other));
            shown.emplace_back(w, r);
        }
        if (HoldsControls(w))
            CheckControls(w, client, faults);
    }
}

// The faults of a dialog on the screen; a toolkit's own dialog (file, colour, message) is only
// placed by us.
std::vector<std::string> LayoutFaults(wxTopLevelWindow& dialog)
{
    std::vector<std::string> faults;
    wxRect outer = dialog.GetScreenRect();
    GtkWidget* widget = dialog.GetHandle();
    const bool native = widget && GTK_IS_DIALOG(widget);
    if (native)
    {
        // The toolkit's own dialog: wx keeps no rectangle for it.
        GdkRectangle frame{};
        if (GdkWindow* window = gtk_widget_get_window(widget))
            gdk_window_get_frame_extents(window, &frame);
        outer = wxRect(frame.x, frame.y, frame.width, frame.height);
    }
    const int display = wxDisplay::GetFromWindow(&dialog);
    const wxRect screen = wxDisplay(display == wxNOT_FOUND ? 0u : unsigned(display)).GetGeometry();
    if (!screen.Contains(outer))
        faults.push_back("the dialog at " + Describe(outer) + " lies off the screen " + Describe(screen));
    // The toolkit sizes its own dialogs to the screen it finds.
    if (!native && (outer.width > 1000 || outer.height > 800))
        faults.push_back("the dialog is larger than a 1000 x 800 screen");
    if (native)
        return faults;
    const wxRect client(dialog.ClientToScreen(wxPoint(0, 0)), dialog.GetClientSize());
    CheckControls(&dialog, client, faults);
    return faults;
}

class DialogLayoutTest : public MainFrameFixture
{
protected:
    void SetUp() override
    {
        MainFrameFixture::SetUp();
        if (IsSkipped())
            return;
        mSaved = GetDocumentSettings();
        GetDocumentSettings().enableTransitions = false;
        mSavedSite = GetUpdateCheckSettings().siteAddress;
        GetUpdateCheckSettings().siteAddress.clear();
        mPrevious = SetServices(&mServices);
        ASSERT_TRUE(mDocument->OpenLibraryModel(FindLibraryEntry("Cube", nullptr, false), false, false));
        Pump();
    }
    void TearDown() override
    {
        if (!IsSkipped())
        {
            LiveDialog::SetIdleHook(nullptr);
            SetServices(mPrevious);
            GetUpdateCheckSettings().siteAddress = mSavedSite;
            GetDocumentSettings() = mSaved;
        }
        MainFrameFixture::TearDown();
    }

    bool Enabled(int id)
    {
        wxUpdateUIEvent update(id);
        update.SetEventObject(mFrame);
        mFrame->ProcessWindowEvent(update);
        return !update.GetSetEnabled() || update.GetEnabled();
    }

    void Report(const std::string& command, wxTopLevelWindow& dialog)
    {
        ++mChecked;
        for (const std::string& fault : LayoutFaults(dialog))
            ADD_FAILURE() << command << ": \"" << dialog.GetTitle().utf8_string() << "\": " << fault;
    }

    WxUserServices mServices;
    UserServices* mPrevious = nullptr;
    AppShell mShell;
    ScopedShell mShellScope{&mShell};
    DocumentSettings mSaved;
    std::string mSavedSite;
    int mChecked = 0;
};
}  // namespace

TEST_F(DialogLayoutTest, EveryDialogFitsTheScreenAndShowsItsControlsWhole)
{
    // Not looked at here: the print dialogs are the toolkit's own and run a loop no hook sees; the
    // Help links open a browser and the update check goes to the network.
    const std::set<int> kSkipped = {kCmdFilePrint, kCmdFilePrintTestPage, kCmdFilePrintSetup, kCmdHelpManual,
                                    kCmdHelpPaper, kCmdHelpForums, kCmdHelpSocialPage, kCmdHelpCompanionApp,
                                    kCmdCheckForUpdates};
    const CommandTable& table = GetCommandTable();
    int commands = 0;
    for (size_t i = 0; i < table.count; ++i)
    {
        const CommandInfo& command = table.entries[i];
        if (!command.text || kSkipped.count(command.id) ||
            std::string(command.text).find("...") == std::string::npos || !Enabled(command.id))
            continue;
        const std::string name = CommandPlainText(command);
        ++commands;
        std::set<wxWindow*> before;
        for (wxWindow* w : wxTopLevelWindows)
            before.insert(w);
        // Each dialog that opens is looked at and cancelled, also one that a cancel opens.
        const DialogDriver::Step checkAndCancel = [&](wxDialog& top) {
            Report(name, top);
            GtkWidget* widget = top.GetHandle();
            if (widget && GTK_IS_DIALOG(widget))
                gtk_dialog_response(GTK_DIALOG(widget), GTK_RESPONSE_CANCEL);
            else
                top.EndModal(wxID_CANCEL);
            return true;
        };
        DialogDriver driver(std::vector<DialogDriver::Step>(4, checkAndCancel));
        LiveDialog::SetIdleHook([&](LiveDialog& live) {
            if (!live.IsShownOnScreen())
                return;
            Report(name, live);
            live.EndLive(wxID_CANCEL);
        });
        RunCommand(command.id);
        Pump();
        EXPECT_FALSE(driver.TimedOut()) << name;
        // A modeless dialog stays open after its command.
        for (wxWindow* w : wxTopLevelWindows)
            if (!before.count(w) && w->IsShown() && dynamic_cast<wxDialog*>(w))
            {
                Report(name, *static_cast<wxDialog*>(w));
                w->Close();
            }
        LiveDialog::SetIdleHook(nullptr);
        Pump();
    }
    EXPECT_GT(commands, 60);
    EXPECT_GT(mChecked, 50);
}

TEST_F(DialogLayoutTest, ThePrintOptionsAndThePrintPreviewFitTheScreen)
{
    // Print (via Preview) asks for its options, then opens its own window beside the main one; Print
    // Setup and Print Test Page are the toolkit's dialogs, sized by the toolkit, in a loop no hook
    // sees.
    std::set<wxWindow*> before;
    for (wxWindow* w : wxTopLevelWindows)
        before.insert(w);
    DialogDriver driver({[&](wxDialog& top) {
        Report("Print (via Preview)", top);
        top.EndModal(wxID_OK);
        return true;
    }});
    RunCommand(kCmdFilePrint);
    Pump();
    EXPECT_FALSE(driver.TimedOut());
    EXPECT_EQ(driver.StepsDone(), 1u);
    wxTopLevelWindow* preview = nullptr;
    for (wxWindow* w : wxTopLevelWindows)
        if (!before.count(w) && w->IsShown())
            preview = dynamic_cast<wxTopLevelWindow*>(w);
    ASSERT_NE(preview, nullptr) << "no preview opened";
    EXPECT_EQ(preview->GetTitle(), "Print Preview");
    // A window the user sizes, made to the screen it opens on rather than to the smallest screen.
    const int display = wxDisplay::GetFromWindow(preview);
    const wxRect area = wxDisplay(display == wxNOT_FOUND ? 0u : unsigned(display)).GetClientArea();
    EXPECT_TRUE(area.Contains(preview->GetScreenRect()))
        << Describe(preview->GetScreenRect()) << " in " << Describe(area);
    // A frame's status bar lies below its client area.
    for (const std::string& fault : LayoutFaults(*preview))
        if (fault.find("larger than a 1000 x 800 screen") == std::string::npos && fault.find("wxStatusBar") != 0)
            ADD_FAILURE() << fault;
    // On smaller screens too (it was a fixed 900 x 1000, taller than many laptops' screens).
    for (const wxRect area : {wxRect(0, 0, 1000, 800), wxRect(0, 27, 1366, 741), wxRect(0, 0, 3840, 2160)})
    {
        const wxSize size = PrintPreviewSize(area);
        EXPECT_TRUE(size.x <= area.width && size.y <= area.height && size.x >= 400 && size.y >= 400)
            << size.x << " x " << size.y << " in " << Describe(area);
    }
    preview->Close(true);
    Pump();
}
}  // namespace dialog_layout_test
