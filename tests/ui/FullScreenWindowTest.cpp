// The full-screen window lends a pane out of the main window: however it is closed, the pane comes
// back to its place, and what the main window does next (resizing, layouts, bars, files) finds it there.

#include "MainFrameFixture.h"

#include "kernel/TokenFile.h"
#include "kernel/Paths.h"
#include "library/LibraryLookup.h"
#include "library/SceneFile.h"
#include "platform/CommandIds.h"
#include "platform/GuiInput.h"
#include "platform/WxSupport.h"
#include "ui/NewSplitter.h"

#include <filesystem>
#include <functional>
#include <string>

namespace full_screen_window_test
{
namespace
{
class FullScreenWindowTest : public MainFrameFixture
{
protected:
    void SetUp() override
    {
        MainFrameFixture::SetUp();
        if (IsSkipped())
            return;
        std::string temp;
        ASSERT_TRUE(GetTempFolder(temp));
        mFolder = temp + "/full-screen";
        std::filesystem::remove_all(mFolder);
        std::filesystem::create_directories(mFolder);
        // The file's layout is taken, whatever an earlier test left set.
        mKeepLayout = KeepLayoutWhenOpening();
        KeepLayoutWhenOpening() = false;
        ASSERT_TRUE(mDocument->OpenLibraryModel(FindLibraryEntry("Cube", nullptr, false)));
        // A file that brings a layout of its own: four panes.
        mFrame->SetLayout(kLayout4Grid);
        mLayoutFile = mFolder + "/four panes.orva";
        ASSERT_TRUE(mDocument->WriteModelFile(mLayoutFile, kIoAscii));
    }
    void TearDown() override
    {
        if (!IsSkipped())
        {
            NewView::ExitFullScreen();
            KeepLayoutWhenOpening() = mKeepLayout;
            std::filesystem::remove_all(mFolder);
        }
        MainFrameFixture::TearDown();
    }

    // Every pane is in the main window, none full screen, the splitter's cells holding the panes.
    void ExpectPanesHome(int layout)
    {
        EXPECT_EQ(NewView::GetFullScreenView(), nullptr);
        const std::vector<ModelPane*> panes = Panes();
        ASSERT_EQ(int(panes.size()), GetPaneLayout(layout).PaneCount());
        for (ModelPane* pane : panes)
        {
            ASSERT_NE(pane, nullptr);
            EXPECT_FALSE(pane->IsFullScreen());
            EXPECT_EQ(wxGetTopLevelParent(pane), mFrame);
        }
        if (NewSplitter* splitter = mFrame->GetSplitter())
            for (int r = 0; r < splitter->GetRows(); ++r)
                for (int c = 0; c < splitter->GetCols(); ++c)
                {
                    wxWindow* cell = splitter->GetPane(r, c);
                    ASSERT_NE(cell, nullptr);
                    EXPECT_EQ(cell->GetParent(), splitter);
                }
    }

    std::string mFolder;
    std::string mLayoutFile;
    bool mKeepLayout = false;
};

struct CloseWay
{
    const char* name;
    std::function<void(wxFrame* screen)> close;
};

struct NextStep
{
    const char* name;
    std::function<void(CMainFrame* frame, CPolyDoc* document, const std::string& layoutFile)> run;
    int layoutAfter;  // -1: the layout the step started from
};
}  // namespace

TEST_F(FullScreenWindowTest, ClosingTheWindowAnyWayGivesThePaneBack)
{
    const CloseWay kCloses[] = {
        // What the window manager sends for Alt+F4 or the title bar's close button.
        {"window manager",
         [](wxFrame* screen) {
             wxCloseEvent close(wxEVT_CLOSE_WINDOW, screen->GetId());
             close.SetEventObject(screen);
             close.SetCanVeto(true);
             screen->ProcessWindowEvent(close);
         }},
        {"Close()", [](wxFrame* screen) { screen->Close(); }},
        {"Destroy()", [](wxFrame* screen) { screen->Destroy(); }},
        // The way of Esc.
        {"Esc", [](wxFrame*) { NewView::ExitFullScreen(); }},
        {"View > Full Screen again (F2)",
         [this](wxFrame*) { RunCommand(kCmdFullScreen); }},
    };
    const NextStep kSteps[] = {
        {"resize the main window",
         [](CMainFrame* frame, CPolyDoc*, const std::string&) {
             frame->SetSize(frame->GetSize() - wxSize(120, 90));
             frame->SendSizeEvent();
         },
         -1},
        {"change the layout", [](CMainFrame* frame, CPolyDoc*, const std::string&) { frame->SetLayout(kLayout3Equal); },
         kLayout3Equal},
        {"hide and show the main toolbar",
         [](CMainFrame* frame, CPolyDoc*, const std::string&) {
             for (int i = 0; i < 2; ++i)
             {
                 wxCommandEvent event(wxEVT_MENU, kCmdShowMainToolbar);
                 event.SetEventObject(frame);
                 frame->ProcessWindowEvent(event);
             }
         },
         -1},
        {"open a file with a layout",
         [](CMainFrame*, CPolyDoc* document, const std::string& file) {
             EXPECT_TRUE(document->OpenModelFile(file, 0));
         },
         kLayout4Grid},
    };
    // The one pane of the first layout sits in the dock; the panes of the others in a splitter. The
    // window manager's close is followed by each step; every other way by the first.
    for (const int layout : {kLayout1, kLayout2})
        for (const CloseWay& way : kCloses)
            for (const NextStep& step : kSteps)
            {
                if (&way != &kCloses[0] && &step != &kSteps[0])
                    continue;
                SCOPED_TRACE(testing::Message() << "layout " << layout << ", closed by " << way.name << ", then "
                                                << step.name);
                mFrame->SetSize(40, 40, 1000, 800);
                mFrame->SetLayout(layout);
                Pump();
                ModelPane* pane = Panes().at(0);
                pane->Activate(true);
                RunCommand(kCmdFullScreen);
                ASSERT_TRUE(pane->IsFullScreen());
                auto* screen = dynamic_cast<wxFrame*>(wxGetTopLevelParent(pane));
                ASSERT_NE(screen, nullptr);
                ASSERT_NE(screen, mFrame);
                Pump();

                way.close(screen);
                Pump();
                EXPECT_EQ(NewView::GetFullScreenView(), nullptr);
                EXPECT_EQ(NewView::GetFirstView(), pane);
                // The step that found the splitter or the dock holding a pane that had gone.
                step.run(mFrame, mDocument.get(), mLayoutFile);
                Pump();
                ExpectPanesHome(step.layoutAfter >= 0 ? step.layoutAfter : layout);
                if (HasFatalFailure())
                    return;
            }
}
}  // namespace full_screen_window_test

namespace full_screen_window_test
{
// F2, F2: the pane that went full screen has the keys again, so the layout keys work at once.
TEST_F(FullScreenWindowTest, TheLayoutKeysWorkRightAfterLeavingFullScreen)
{
    for (const int layout : {kLayout4Grid, kLayout2})
    {
        SCOPED_TRACE(layout);
        mFrame->SetLayout(layout);
        Pump();
        ModelPane* pane = Panes().at(1);
        pane->Activate(true);
        RunCommand(kCmdFullScreen);
        ASSERT_TRUE(pane->IsFullScreen());
        Pump();
        RunCommand(kCmdFullScreen);
        ASSERT_FALSE(pane->IsFullScreen());
        Pump();
        EXPECT_TRUE(HasKeyboardFocus(pane->GetCanvas()));
        GuiInput::Key(mFrame, GDK_KEY_1, GuiInput::kCtrl);
        EXPECT_TRUE(PumpEventsUntil([] { return Panes().size() == 1u; }));
    }
}
}  // namespace full_screen_window_test
