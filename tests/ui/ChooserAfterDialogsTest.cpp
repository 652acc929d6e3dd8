// The Polyhedra chooser opened right after a construction made through a dialog, or right after a
// command's refusal in a message box, on a screen with a window manager as a user's desktop has: it
// opens centred on the main window with the Search box focused and its text selected, so that a
// symbol typed then Return opens that model.
//
// wx keeps what it learns from a window manager (frame sizes) for the rest of the process, so the
// desktop runs in a process and on a display of its own: the test started by ctest runs this
// executable again for it.

#include "DesktopFrameFixture.h"

#include "document/DocumentSettings.h"
#include "document/ModelRecord.h"
#include "document/UndoList.h"
#include "kernel/ScriptedServices.h"
#include "kernel/UndoKinds.h"
#include "kernel/UserServices.h"
#include "library/LibraryCountFilter.h"
#include "library/LibraryLookup.h"
#include "library/LibrarySearchResult.h"
#include "model/Face.h"
#include "model/FaceVert.h"
#include "model/CreatePoly.h"
#include "model/Poly.h"
#include "model/SimplePoly.h"
#include "model/Vert.h"
#include "platform/CommandIds.h"
#include "platform/DialogDriver.h"
#include "platform/WxSupport.h"
#include "platform/WxUserServices.h"
#include "support/WindowManager.h"
#include "ui/PolyhedraDialog.h"
#include "ui/PutModelsDialog.h"
#include "ui/TorusDialog.h"
#include "ui/WatermanDialog.h"

#include <wx/msgdlg.h>
#include <wx/textctrl.h>

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>

namespace chooser_after_dialogs_test
{
namespace
{
constexpr const char* kOnDesktop = "ORVANE_CHOOSER_DESKTOP";

// The window manager's frame around a shown window, as the X server has it (not as wx believes).
wxRect FrameOnScreen(wxWindow* window)
{
    GdkWindow* gdk = window->GetHandle() ? gtk_widget_get_window(window->GetHandle()) : nullptr;
    if (!gdk)
        return wxRect();
    GdkRectangle r;
    gdk_window_get_frame_extents(gdk, &r);
    return wxRect(r.x, r.y, r.width, r.height);
}

class ChooserAfterDialogsTest : public DesktopFrameFixture
{
protected:
    void SetUp() override
    {
        SetUpOnDesktop(kOnDesktop, "DesktopRunsTheChooserTest");
        if (IsSkipped())
            return;
        ResetChooser();
        // Managed: the frame has the manager's frame around it.
        PumpEventsUntil([this] { return FrameOnScreen(mFrame).GetSize() != mFrame->GetSize(); }, 20000);
        Pump();
    }
    void TearDown() override
    {
        if (!IsSkipped())
            ResetChooser();
        DesktopFrameFixture::TearDown();
    }

    static void ResetChooser()
    {
        GetLibraryCountFilter().Reset();
        ClearSearchResults();
        ChooserSearchMode() = 0;
    }

    Poly& Current() const { return mDocument->GetCurrentRecord()->mPoly; }

    // A construction made through its dialog, accepted with OK as the user accepts it.
    template <class Dialog>
    void Construct(int command, const std::function<void(Dialog&)>& fill = nullptr)
    {
        DialogDriver driver({DialogDriver::On<Dialog>([fill](Dialog& dialog) {
            if (fill)
                fill(dialog);
            DialogDriver::Click(dialog.FindWindow(wxID_OK));
        })});
        RunCommand(command);
        ASSERT_FALSE(driver.TimedOut());
        ASSERT_EQ(driver.StepsDone(), 1u);
    }

    // Ctrl+N at once; once the chooser is up and settled, the symbol is typed into whatever has the
    // keyboard, then Return. What the chooser showed on arrival is recorded.
    void ChooseByTyping(const std::string& symbol)
    {
        mCentred = mSearchFocused = mSelected = false;
        DialogDriver driver({[&](wxDialog& top) {
            auto* chooser = dynamic_cast<PolyhedraDialog*>(&top);
            if (!chooser)
                return false;
            wxTextCtrl* search = chooser->SearchBox();
            const wxRect frame = FrameOnScreen(mFrame);
            const wxRect placed = FrameOnScreen(chooser);
            const wxPoint offset = placed.GetPosition() + placed.GetSize() / 2 - frame.GetPosition() -
                                   frame.GetSize() / 2;
            mCentred = std::abs(offset.x) <= 40 && std::abs(offset.y) <= 40;
            mSearchFocused = HasKeyboardFocus(search);
            long from = 0, to = 0;
            search->GetSelection(&from, &to);
            mSelected = from == 0 && to == search->GetLastPosition();
            // Settled: active, where it belongs, the Search box holding the keyboard. A chooser that
            // never settles is ended by the driver, with what it showed recorded.
            if (!(chooser->IsActive() && mCentred && mSearchFocused))
                return false;
            for (char c : symbol)
                DialogDriver::Type(top, c);
            DialogDriver::Type(top, WXK_RETURN);
            return true;
        }});
        // A built model is not kept.
        if (mDocument->IsModelChanged())
            mServices.services.PushAnswer(kIdNo);
        RunCommand(kCmdPolyhedronList);
        EXPECT_FALSE(driver.TimedOut());
        EXPECT_EQ(driver.StepsDone(), 1u);
    }

    // The rhombic dodecahedron as a model of its own (the library shows it as the cuboctahedron's
    // dual): the cube's corners, and the octahedron's twice as far out.
    void AdoptRhombicDodecahedron()
    {
        SimplePoly model(14, 0);
        for (int i = 0; i < 14; ++i)
        {
            const int axis = (i - 8) / 2;
            const double s = (i - 8) & 1 ? -2.0 : 2.0;
            if (i < 8)
                model.mVerts[i].SetPosXYZ(i & 1 ? 1.0 : -1.0, i & 2 ? 1.0 : -1.0, i & 4 ? 1.0 : -1.0);
            else
                model.mVerts[i].SetPosXYZ(axis == 0 ? s : 0.0, axis == 1 ? s : 0.0, axis == 2 ? s : 0.0);
        }
        ASSERT_TRUE(model.ComputeConvexHull(0));
        ASSERT_TRUE(SetModelFromSimplePoly(&model, GetCurrentPoly(), kUndoCreateNewModel, false, false));
        ASSERT_EQ(Current().mFaces.mCount, 12);
    }

    // A command that refuses the rhombic dodecahedron in a message box, told on the screen as the
    // program tells it; the user dismisses the box with Return.
    void Refused(int command)
    {
        AdoptRhombicDodecahedron();
        WxUserServices shown;
        UserServices* scripted = SetServices(&shown);
        wxString told;
        DialogDriver driver({DialogDriver::On<wxMessageDialog>([&told](wxMessageDialog& box) {
            told = box.GetMessage();
            DialogDriver::Type(box, WXK_RETURN);
        })});
        RunCommand(command);
        SetServices(scripted);
        ASSERT_FALSE(driver.TimedOut());
        ASSERT_EQ(driver.StepsDone(), 1u) << "not refused";
        ASSERT_FALSE(told.empty());
    }

    bool mCentred = false;
    bool mSearchFocused = false;
    bool mSelected = false;
};

struct Construction
{
    const char* name;
    std::function<void()> make;
};
}  // namespace

TEST_F(ChooserAfterDialogsTest, OpensCentredWithSearchFocusedAfterEachConstructionDialogAndRefusal)
{
    const Construction kConstructions[] = {
        {"Waterman", [this] {
             Construct<WatermanDialog>(kCmdCreateWatermanPolyhedron,
                                       [](WatermanDialog& d) { d.RootBox()->SetValue("2"); });
         }},
        {"Torus", [this] { Construct<TorusDialog>(kCmdCreateTorus); }},
        {"Put Models on Faces", [this] {
             Current().SelectFace(Current().GetNthFace(0), false);
             Construct<PutModelsDialog>(kCmdPutModelsOnFaces, [](PutModelsDialog& d) {
                 d.SymbolBox()->SetValue("Tetrahedron");
                 d.ApplyButton(PutModelsOptions::kApplyAll)->SetValue(true);
             });
         }},
        {"Put Models on Vertices", [this] {
             Current().SelectElement(Current().GetNthVert(0), true);
             Construct<PutModelsDialog>(kCmdPutModelsOnFaces, [](PutModelsDialog& d) {
                 d.PlacementButton(PutModelsOptions::kOnVerts)->SetValue(true);
                 d.SymbolBox()->SetValue("Octahedron");
                 d.ApplyButton(PutModelsOptions::kApplyAll)->SetValue(true);
             });
         }},
        // No sphere passes through the rhombic dodecahedron's corners, its rhombi would bend on one,
        // and they never become squares.
        {"Project onto Sphere refused", [this] { Refused(kCmdProjectOntoSphere); }},
        {"Centre for Reciprocation refused", [this] { Refused(kCmdCentreAtCircumcentre); }},
        {"Make Faces Regular refused", [this] { Refused(kCmdMakeFacesRegular); }},
    };
    struct Target
    {
        const char* symbol;
        const char* name;
    };
    const Target kTargets[] = {{"5.5.5", "Dodecahedron"}, {"4.4.4", "Cube"}, {"3.3.3", "Tetrahedron"}};
    for (const Construction& c : kConstructions)
    {
        int misses = 0;
        for (int round = 0; round < 20; ++round)
        {
            SCOPED_TRACE(std::string(c.name) + ", round " + std::to_string(round));
            c.make();
            const Target& target = kTargets[round % 3];
            ChooseByTyping(target.symbol);
            const bool opened = Current().mLibraryEntry == FindLibraryEntry(target.name, nullptr, false);
            EXPECT_TRUE(mCentred);
            EXPECT_TRUE(mSearchFocused);
            // The old search text is selected, so that typing replaces it (the first round has none).
            EXPECT_TRUE(mSelected);
            EXPECT_TRUE(opened) << "typed " << target.symbol;
            misses += !(mCentred && mSearchFocused && mSelected && opened);
        }
        EXPECT_EQ(misses, 0) << c.name;
    }
}

TEST(DesktopRunsTheChooserTest, TheChooserTestPassesUnderAWindowManager)
{
    if (std::getenv(kOnDesktop))
        return;
    RunOnADesktopOfItsOwn(kOnDesktop, "ChooserAfterDialogsTest.*");
}
}  // namespace chooser_after_dialogs_test
