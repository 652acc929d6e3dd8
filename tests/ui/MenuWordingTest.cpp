// Menu texts, status-bar prompts and toolbar tips reworded for a 4D model and for the kind of
// element selected; the pop-up menus built from the command table; keys typed into text boxes.

#include "MainFrameFixture.h"

#include "document/DocumentSettings.h"
#include "document/ModelRecord.h"
#include "kernel/MouseThrow.h"
#include "kernel/Prompt.h"
#include "kernel/ScriptedServices.h"
#include "library/LibraryLookup.h"
#include "model/Edge.h"
#include "model/ColorSchemes.h"
#include "model/Poly.h"
#include "model/Vert.h"
#include "platform/CommandIds.h"
#include "platform/CommandTable.h"
#include "platform/DialogDriver.h"
#include "platform/StringDialog.h"
#include "platform/WxUserServices.h"
#include "polytope4d/Polytope4D.h"
#include "ui/Commands.h"
#include "ui/MenuWording.h"

#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>

#include <memory>
#include <string>

namespace menu_wording_test
{
// Works on plain strings, so it needs no window. Each row checks both results of a call: the text
// changed in place, and the flag saying whether anything was replaced.
TEST(MenuWording, WordsAreReplacedInsideWordsWithTheirCapitals)
{
    struct Case
    {
        const char* text;
        const char* from;
        const char* to;
        const char* result;
        bool replaced;
    };
    // The word is matched as a run of letters, even inside another word, so "surface" turns into
    // "surcell". Capitals are carried over letter by letter: for "FACE" the four matched letters
    // give "VERT", and the two letters past the end of the old word stay small, giving "VERTex".
    // The & and the key after the tab come through untouched.
    const Case kCases[] = {
        {"Select Face Mode", "face", "cell", "Select Cell Mode", true},
        {"the surface of faces", "face", "cell", "the surcell of cells", true},
        {"FACE", "face", "vertex", "VERTex", true},
        {"Face-Type", "face", "edge", "Edge-Type", true},
        {"Set &Face-Type Color...\tShift+C", "face", "vertex", "Set &Vertex-Type Color...\tShift+C", true},
        {"no match here", "cell", "face", "no match here", false},
        {"", "face", "cell", "", false},
    };
    for (const Case& c : kCases)
    {
        std::string text = c.text;
        // The row's own text is printed on failure because `text` may already have been changed by
        // the call.
        EXPECT_EQ(ReplaceWord(text, c.from, c.to), c.replaced) << c.text;
        EXPECT_EQ(text, c.result);
    }
    // Plural and singular have separate endings, "polyhedra" to "polytopes" and "Polyhedron" to
    // "Polytope", so both are tried; the capital is kept.
    std::string list = "Open list of polyhedra";
    EXPECT_TRUE(UseTopeWording(list));
    EXPECT_EQ(list, "Open list of polytopes");
    std::string one = "The Polyhedron";
    EXPECT_TRUE(UseTopeWording(one));
    EXPECT_EQ(one, "The Polytope");
}

TEST(MenuWording, SelectionWordingNamesTheKindSelected)
{
    // The flags stand, in order, for a 4D model, a selected vertex and a selected edge. The
    // default model behaves as 3D with nothing selected.
    const WordingModel cube;
    const WordingModel cubeVertex{false, true, false};
    const WordingModel cubeEdge{false, false, true};
    const WordingModel polytope{true, false, false};
    struct Case
    {
        const char* name;
        WordingModel model;
        bool vertexAllowed;
        const char* text;
        const char* result;
    };
    // Whatever kind a text names, it is turned into the one kind that applies, so a text naming
    // two kinds ends up with the same word twice: "cells and vertices" becomes "faces and faces".
    // Where a vertex is not allowed, a selected vertex leaves "face" standing, but a selected edge
    // is still named. The last row shows that a text already reworded finds its way back.
    const Case kCases[] = {
        {"4D, nothing selected", polytope, true, "Set color for all faces of same type",
         "Set color for all cells of same type"},
        {"vertex", cubeVertex, true, "Set color for all faces of same type", "Set color for all vertices of same type"},
        {"edge", cubeEdge, true, "Set color for all faces of same type", "Set color for all edges of same type"},
        {"3D, nothing selected", cube, true, "Show/hide all cells and vertices", "Show/hide all faces and faces"},
        {"vertex not allowed", cubeVertex, false, "Show or hide the selected face", "Show or hide the selected face"},
        {"vertex not allowed, edge", cubeEdge, false, "Vertices of the face", "Edges of the edge"},
        {"back from a vertex", cube, true, "Set &Vertex-Type Color...", "Set &Face-Type Color..."},
    };
    for (const Case& c : kCases)
    {
        std::string text = c.text;
        UseSelectionWording(text, c.vertexAllowed, c.model);
        EXPECT_EQ(text, c.result) << c.name;
    }
    // The same string goes to the 4D wording and back, so the second call must undo the first from
    // the reworded text alone.
    std::string face = "Select Face Mode";
    EXPECT_TRUE(UseFaceCellWording(face, polytope));
    EXPECT_EQ(face, "Select Cell Mode");
    EXPECT_TRUE(UseFaceCellWording(face, cube));
    EXPECT_EQ(face, "Select Face Mode");
}

namespace
{
// Gives each test a main frame with the cube open and nothing left over from the test before.
// Tests change the model or its selection through Current() and then read prompts, tips or menu
// labels.
class MenuWordingTest : public MainFrameFixture
{
protected:
    void SetUp() override
    {
        MainFrameFixture::SetUp();
        // A skip in the base class only leaves the base's SetUp, so it has to be tested here
        // before the document is used.
        if (IsSkipped())
            return;
        mSavedSettings = GetDocumentSettings();
        GetDocumentSettings().enableTransitions = false;
        ASSERT_TRUE(mDocument->OpenLibraryModel(FindLibraryEntry("Cube", nullptr, false), false, false));
    }
    void TearDown() override
    {
        // After a skip the settings were never saved, and writing the default-made copy back would
        // overwrite the real ones.
        if (!IsSkipped())
        {
            // The selection and the 4D model are taken off while the document still exists, that
            // is, before the base class tears down.
            Current().SelectElement(nullptr, false);
            Current().SetPolytope4D(nullptr, 0);
            GetDocumentSettings() = mSavedSettings;
        }
        MainFrameFixture::TearDown();
    }

    // Looks the record up at each use, so a test does not hold on to a model that has since been
    // replaced.
    Poly& Current() { return mDocument->GetCurrentRecord()->mPoly; }

    // The label is only right after the update handlers have run, so they are run first. It comes
    // back with its & and the key after the tab, which the expected texts therefore include. The
    // id must belong to an item of the menu bar, as the item found is used without a check.
    std::string UpdatedLabel(int id)
    {
        mFrame->GetMenuBar()->UpdateMenus();
        return mFrame->GetMenuBar()->FindItem(id)->GetItemLabel().utf8_string();
    }

    // As a member it is in place before SetUp starts and stays until after TearDown.
    ScopedScriptedServices mServices;
    DocumentSettings mSavedSettings;
};
}  // namespace

TEST_F(MenuWordingTest, PromptsAndTipsFollowTheModelAndTheSelection)
{
    // The polyhedron list speaks of polytopes for every model.
    EXPECT_EQ(CMainFrame::GetMessageString(kCmdPolyhedronList), "Open list of polytopes");
    // Only the prompt speaks of polytopes; the tip of the same command keeps "Polyhedron".
    EXPECT_EQ(CMainFrame::GetToolTipString(kCmdPolyhedronList), "Polyhedron List");
    EXPECT_EQ(CMainFrame::GetMessageString(kCmdSetFaceTypeColor), "Set color for all faces of same type");
    EXPECT_EQ(CMainFrame::GetToolTipString(kCmdModeSelect), "Select Face Mode");

    // A vertex of the cube: the colour commands name vertices, showing and hiding does not.
    Current().SelectElement(Current().GetNthVert(2), true);
    // Without a selected vertex the prompts would fall back to faces, and the failures below would
    // point at the wording instead of the selection.
    ASSERT_TRUE(Current().HasSelectedVert());
    EXPECT_EQ(CMainFrame::GetMessageString(kCmdSetFaceTypeColor), "Set color for all vertices of same type");
    EXPECT_EQ(CMainFrame::GetMessageString(kCmdShowHideSelected), "Show or hide the selected face");
    EXPECT_EQ(CMainFrame::GetToolTipString(kCmdSetFaceTypeColor), "Set Vertex-Type Color");

    Current().SelectElement(Current().GetEdge(1), false);
    ASSERT_TRUE(Current().HasSelectedEdge());
    EXPECT_EQ(CMainFrame::GetMessageString(kCmdSetFaceTypeColor), "Set color for all edges of same type");
    // Unlike a vertex, an edge is named by the show and hide prompt too.
    EXPECT_EQ(CMainFrame::GetMessageString(kCmdShowHideSelected), "Show or hide the selected edge");

    Current().SelectElement(nullptr, false);
    // With nothing selected, the model alone decides the word. A polytope without any content is
    // enough to count as 4D.
    Current().SetPolytope4D(std::make_unique<Polytope4D>(), 0);
    EXPECT_EQ(CMainFrame::GetMessageString(kCmdSetFaceTypeColor), "Set color for all cells of same type");
    EXPECT_EQ(CMainFrame::GetMessageString(kCmdPolyhedronList), "Open list of polytopes");
    EXPECT_EQ(CMainFrame::GetToolTipString(kCmdModeSelect), "Select Cell Mode");
    // A prompt that names no kind of element stays as it is, even for a 4D model.
    EXPECT_EQ(CMainFrame::GetMessageString(kCmdUndoSettings), "Set how many changes can be undone");
}

TEST_F(MenuWordingTest, MenuTextsAreRewordedWhenTheMenusUpdate)
{
    EXPECT_EQ(UpdatedLabel(kCmdViewFace), "&Face");
    EXPECT_EQ(UpdatedLabel(kCmdSetFaceTypeColor), "Set &Face-Type Color...\tShift+C");
    Current().SelectElement(Current().GetNthVert(0), true);
    EXPECT_EQ(UpdatedLabel(kCmdSetFaceTypeColor), "Set &Vertex-Type Color...\tShift+C");
    // Shown or hidden: the same wording in the menu.
    EXPECT_EQ(UpdatedLabel(kCmdShowHideSelected), "Show/Hide Selected &Vertex\tCtrl+H");

    Current().SelectElement(nullptr, false);
    Current().SetPolytope4D(std::make_unique<Polytope4D>(), 0);
    EXPECT_EQ(UpdatedLabel(kCmdViewFace), "&Cell");
    // Only "Faces" gives way here and "Vertices" stays. The selection wording would have turned
    // both into one kind, so this item must not go through it.
    EXPECT_EQ(UpdatedLabel(kCmdModeSelect), "&Select Cells/Vertices");
    EXPECT_EQ(UpdatedLabel(kCmdSetFaceTypeColor), "Set &Cell-Type Color...\tShift+C");
    // A key the item takes stays its key.
    std::unique_ptr<wxAcceleratorEntry> key(mFrame->GetMenuBar()->FindItem(kCmdSetFaceTypeColor)->GetAccel());
    // The entry is read from the label's part after the tab, so a rewording that lost "\tShift+C"
    // would give null here. The caller owns the entry.
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->GetFlags(), wxACCEL_SHIFT);

    Current().SetPolytope4D(nullptr, 0);
    EXPECT_EQ(UpdatedLabel(kCmdViewFace), "&Face");
    EXPECT_EQ(UpdatedLabel(kCmdModeSelect), "&Select Faces/Vertices");
}

// The pop-up that holds Highlight names a cell, as the rest of the menus do, for a 4D model.
TEST_F(MenuWordingTest, APopupTitleFollowsTheModelAsItsItemsDo)
{
    // A menu does not carry the label it is shown under; that belongs to the item in the parent
    // menu that opens it. So the pop-up is found through a command it holds, then its parent is
    // searched for the item whose submenu it is.
    const auto popupTitle = [this] {
        wxMenuBar* bar = mFrame->GetMenuBar();
        bar->UpdateMenus();
        wxMenu* popup = nullptr;
        // A menu hanging directly from the bar has no parent. The bracketed texts match no
        // expected title, so a failed search shows up as a readable mismatch instead of a crash.
        if (!bar->FindItem(kCmdSelectedFaceHighlight, &popup) || !popup || !popup->GetParent())
            return std::string("(no pop-up)");
        for (const wxMenuItem* item : popup->GetParent()->GetMenuItems())
            if (item->GetSubMenu() == popup)
                return item->GetItemLabel().utf8_string();
        return std::string("(no item)");
    };
    EXPECT_EQ(popupTitle(), "Selected Face &Display");
    Current().SetPolytope4D(std::make_unique<Polytope4D>(), 0);
    EXPECT_EQ(popupTitle(), "Selected Cell &Display");
    Current().SetPolytope4D(nullptr, 0);
    EXPECT_EQ(popupTitle(), "Selected Face &Display");
}

TEST_F(MenuWordingTest, UpdateHandlersRewordTheirItemFromTheMenu)
{
    Current().SelectElement(Current().GetEdge(0), false);
    ASSERT_TRUE(Current().HasSelectedEdge());
    // The event is made by hand and given straight to the handler, so the menu itself does not
    // change and the new text is read from the event.
    wxUpdateUIEvent color(kCmdSetAllFaceColors);
    UpdateSelectionMenuText(color, true);
    EXPECT_TRUE(color.GetSetText());
    EXPECT_EQ(color.GetText(), "Set &All Edge Colors...\tCtrl+Shift+C");
    // Nothing to change, nothing set; a command without an item is left alone.
    Current().SelectElement(nullptr, false);
    // A fresh event is needed, because one that has been given a text keeps saying so.
    wxUpdateUIEvent unchanged(kCmdSetAllFaceColors);
    UpdateSelectionMenuText(unchanged, true);
    EXPECT_FALSE(unchanged.GetSetText());
    wxUpdateUIEvent key(kCmdEscapeKey);
    UpdateFaceCellMenuText(key);
    EXPECT_FALSE(key.GetSetText());

    Current().SetPolytope4D(std::make_unique<Polytope4D>(), 0);
    wxUpdateUIEvent face(kCmdViewFace);
    UpdateFaceCellMenuText(face);
    EXPECT_TRUE(face.GetSetText());
    EXPECT_EQ(face.GetText(), "&Cell");
}

// The basic schemes name cells for a 4D model and tick the scheme that colours it: under Auto a
// polytope of one part is coloured by cell type, a model of one part by face type. A 3D model
// afterwards gets its own words back.
TEST_F(MenuWordingTest, BasicSchemeItemsFollowTheModelBackAndForth)
{
    // FaceColorScheme() gives a reference to shared state, so the value is kept to be written back
    // at the end.
    const uint32_t saved = FaceColorScheme();
    const int kSchemes[] = {kCmdSchemeSingleColor, kCmdSchemeBySides, kCmdSchemeByFaceType, kCmdSchemeAlongSection,
                            kCmdSchemePerFace};
    // Gives one digit per item in the order of kSchemes: "00100" means that only the third, by
    // face type, is ticked.
    const auto checked = [this, &kSchemes] {
        mFrame->GetMenuBar()->UpdateMenus();
        std::string ticks;
        for (int id : kSchemes)
            ticks += mFrame->GetMenuBar()->FindItem(id)->IsChecked() ? '1' : '0';
        return ticks;
    };
    const auto expectWords = [this](const char* bySides, const char* byType, const char* perFace) {
        EXPECT_EQ(UpdatedLabel(kCmdSchemeBySides), bySides);
        EXPECT_EQ(UpdatedLabel(kCmdSchemeByFaceType), byType);
        EXPECT_EQ(UpdatedLabel(kCmdSchemePerFace), perFace);
    };

    // Clears the bits of the basic scheme and sets one, leaving the other bits of the value as
    // they were.
    FaceColorScheme() = (saved & ~kFaceColorBasicMask) | kFaceColorAuto;
    expectWords("Color Faces by &Number of Sides", "Color by &Face Type", "Color per Face (&Unless Parallel)");
    EXPECT_EQ(checked(), "00100");
    FaceColorScheme() = (saved & ~kFaceColorBasicMask) | kFaceColorBySides;
    EXPECT_EQ(checked(), "01000");
    FaceColorScheme() = (saved & ~kFaceColorBasicMask) | kFaceColorAuto;

    Current().SetPolytope4D(std::make_unique<Polytope4D>(), 0);
    expectWords("Color Cells by &Number of Sides", "Color by &Cell Type", "Color per Cell (&Unless Parallel)");
    EXPECT_EQ(checked(), "00100");
    FaceColorScheme() = (saved & ~kFaceColorBasicMask) | kFaceColorBySides;
    EXPECT_EQ(checked(), "01000");

    // An item whose label drifted is reworded from the table, not from what it shows.
    mFrame->GetMenuBar()->FindItem(kCmdSchemePerFace)->SetItemLabel("stale");
    wxUpdateUIEvent perFace(kCmdSchemePerFace);
    UpdateFaceCellMenuText(perFace);
    // "stale" holds no word that could be replaced, so this text can only come from the command
    // table.
    EXPECT_EQ(perFace.GetText(), "Color per Cell (&Unless Parallel)");

    Current().SetPolytope4D(nullptr, 0);
    FaceColorScheme() = (saved & ~kFaceColorBasicMask) | kFaceColorAuto;
    expectWords("Color Faces by &Number of Sides", "Color by &Face Type", "Color per Face (&Unless Parallel)");
    EXPECT_EQ(checked(), "00100");
    // EXPECT does not leave the test, so this line is reached even after a failure. An ASSERT
    // added above would skip it and leave the scheme changed for later tests.
    FaceColorScheme() = saved;
}

TEST_F(MenuWordingTest, AHighlightedItemShowsItsPromptInTheStatusBar)
{
    Current().SetPolytope4D(std::make_unique<Polytope4D>(), 0);
    // Stands in for the mouse moving over the item. The event is handled before the call returns,
    // so the status bar can be read at once.
    wxMenuEvent highlight(wxEVT_MENU_HIGHLIGHT, kCmdSetFaceTypeColor);
    highlight.SetEventObject(mFrame);
    mFrame->ProcessWindowEvent(highlight);
    EXPECT_EQ(mFrame->GetStatusBar()->GetStatusText(0), "Set color for all cells of same type");
    wxMenuEvent other(wxEVT_MENU_HIGHLIGHT, kCmdPolyhedronList);
    other.SetEventObject(mFrame);
    mFrame->ProcessWindowEvent(other);
    EXPECT_EQ(mFrame->GetStatusBar()->GetStatusText(0), "Open list of polytopes");
}

TEST_F(MenuWordingTest, APopupOfCommandsTakesTheirTextsMarksAndRules)
{
    const bool inertia = MouseThrowsEnabled();
    // A 0 stands for a separator. The leading and the trailing one are dropped and the two in the
    // middle become one, leaving inertia, separator, cell first and undo settings: four items. The
    // menu is attached to no window, so it is freed here.
    std::unique_ptr<wxMenu> menu(
        BuildCommandMenu(GetCommandTable(), {0, kCmdAllowMouseInertia, 0, 0, kCmdProjectCellFirst, kCmdUndoSettings, 0}));
    ASSERT_EQ(menu->GetMenuItemCount(), 4u);  // the stray separators are gone
    EXPECT_EQ(menu->FindItemByPosition(0)->GetItemLabel(), "Allow &Mouse Inertia");
    EXPECT_TRUE(menu->FindItemByPosition(0)->IsCheckable());
    EXPECT_TRUE(menu->FindItemByPosition(1)->IsSeparator());
    EXPECT_EQ(menu->FindItemByPosition(3)->GetHelp(), "Set how many changes can be undone");
    for (const bool on : {false, true})
    {
        EnableMouseThrows(on);
        // The menu hangs from no menu bar, so the frame is named as the one whose update handlers
        // set its ticks and enabled states.
        menu->UpdateUI(mFrame);
        EXPECT_TRUE(menu->FindItem(kCmdAllowMouseInertia)->IsEnabled());
        EXPECT_EQ(menu->FindItem(kCmdAllowMouseInertia)->IsChecked(), on);
        EXPECT_FALSE(menu->FindItem(kCmdProjectCellFirst)->IsEnabled());  // a 4D command, the model 3D
        EXPECT_TRUE(menu->FindItem(kCmdUndoSettings)->IsEnabled());
    }
    EnableMouseThrows(inertia);
}

TEST_F(MenuWordingTest, KeysTypedIntoAPromptStayInItsField)
{
    // W makes a Waterman polyhedron from the main window; in the prompt it is a letter.
    WxUserServices services;
    // The fixture's services are replaced only while the prompt runs. The old pointer must go back
    // before this function ends, since `services` is a local object.
    UserServices* previous = SetServices(&services);
    std::string shown;
    // Set up before the prompt, which does not return until its dialog is answered. A step returns
    // false while the dialog is not ready for it and true once it has done its part.
    DialogDriver driver({[](wxDialog& d) {
                             auto* p = dynamic_cast<StringDialog*>(&d);
                             if (!p || !p->Edit()->HasFocus())
                                 return false;
                             p->Edit()->Clear();
                             DialogDriver::Type(d, 'w');
                             DialogDriver::Type(d, 'v');
                             return true;
                         },
                         [&](wxDialog& d) {
                             auto* p = dynamic_cast<StringDialog*>(&d);
                             // Waits until both letters have reached the field; Return sent
                             // earlier could close the dialog on a shorter text.
                             if (!p || p->Edit()->GetValue().length() < 2)
                                 return false;
                             shown = p->Edit()->GetValue().utf8_string();
                             DialogDriver::Type(d, WXK_RETURN);
                             return true;
                         }});
    char buffer[40] = "";
    EXPECT_TRUE(PromptText("Type a name", buffer, sizeof buffer));
    SetServices(previous);
    EXPECT_FALSE(driver.TimedOut());
    EXPECT_EQ(shown, "wv");
    EXPECT_STREQ(buffer, "wv");
    EXPECT_EQ(driver.opened.size(), 1u) << "a key opened another dialog";
}

TEST_F(MenuWordingTest, ASingleKeyBelongsToTheTextBoxThatHasTheFocus)
{
    auto* box = new wxTextCtrl(mFrame, wxID_ANY, "", wxPoint(0, 0), wxSize(100, -1));
    box->SetFocus();
    Pump();
    // Without real focus the checks below would mean nothing. The box is destroyed first because
    // GTEST_SKIP returns at once.
    if (wxWindow::FindFocus() != box)
    {
        box->Destroy();
        GTEST_SKIP() << "the test display gives no window the focus";
    }
    // Esc comes from the accelerators without an object: the box keeps it, and with the focus in a
    // pane the command takes it.
    wxCommandEvent key(wxEVT_MENU, kCmdEscapeKey);
    // False means no handler took the event, which leaves the key to the text box.
    EXPECT_FALSE(mFrame->ProcessWindowEvent(key));
    // A menu's or a button's Esc is the command's.
    wxCommandEvent fromMenu(wxEVT_MENU, kCmdEscapeKey);
    // The event object is what tells the two apart: the focus is still in the box, yet with a menu
    // as its source the command runs.
    fromMenu.SetEventObject(mFrame->GetMenuBar()->GetMenu(0));
    EXPECT_TRUE(mFrame->ProcessWindowEvent(fromMenu));
    // The focus moves to the pane before the box goes, and the events are pumped so that the
    // change has taken effect when the key is sent again.
    NewView::GetActiveView()->SetFocus();
    box->Destroy();
    Pump();
    wxCommandEvent again(wxEVT_MENU, kCmdEscapeKey);
    EXPECT_TRUE(mFrame->ProcessWindowEvent(again));
}
}  // namespace menu_wording_test
