// Typing a model's name into the Main toolbar's model box: the keys as the box receives them, the
// model they name, and Enter or a pause opening it as one undo step.

#include "MainFrameFixture.h"

#include "document/AppShell.h"
#include "document/DocumentSettings.h"
#include "document/ModelRecord.h"
#include "document/UndoList.h"
#include "document/WholeModelUndo.h"
#include "kernel/ScriptedServices.h"
#include "kernel/Shell.h"
#include "library/LibraryBrowsing.h"
#include "library/LibraryEntry.h"
#include "library/LibraryLookup.h"
#include "model/Poly.h"
#include "platform/GLCanvasWindow.h"
#include "platform/WxSupport.h"
#include "render/NewView.h"
#include "render/OpenGLView.h"
#include "support/ModelUndoByCopy.h"
#include "ui/ToolBarCombos.h"
#include "view/PolyView.h"

#include <wx/odcombo.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace model_box_typing_test
{
namespace
{
class ModelBoxTypingTest : public MainFrameFixture
{
protected:
    void SetUp() override
    {
        MainFrameFixture::SetUp();
        if (IsSkipped())
            return;
        mSaved = GetDocumentSettings();
        GetDocumentSettings().enableTransitions = false;
        InstallModelUndoByCopy();
        mMain = dynamic_cast<MainToolBar*>(mFrame->GetToolBar(kMainToolBar));
        ASSERT_NE(mMain, nullptr);
    }
    void TearDown() override
    {
        if (!IsSkipped())
        {
            ClearUndoList();
            WholeModelUndo::SetModelFunctions(nullptr, nullptr);
            GetDocumentSettings() = mSaved;
        }
        MainFrameFixture::TearDown();
    }

    Poly& Current() const { return mDocument->GetCurrentRecord()->mPoly; }
    void Open(const char* name)
    {
        ASSERT_TRUE(mDocument->OpenLibraryModel(FindLibraryEntry(name, nullptr, false), false, false));
        ClearUndoList();
    }
    std::string CurrentName() const
    {
        const LibraryEntry* entry = Current().mLibraryEntry;
        return entry && entry->mName ? entry->mName : std::string();
    }

    // The keys as the box gets them from the keyboard.
    void Key(wxEventType type, int code, wxChar unicode)
    {
        wxKeyEvent key(type);
        key.m_keyCode = code;
        key.m_uniChar = unicode;
        key.SetEventObject(mMain->GetModelCombo());
        mMain->GetModelCombo()->GetEventHandler()->ProcessEvent(key);
    }
    // A space comes as the open list sees it, a key it would take for itself.
    void Type(const std::string& text)
    {
        for (wxUniChar c : wxString::FromUTF8(text))
        {
            if (c == ' ')
                Key(wxEVT_KEY_DOWN, WXK_SPACE, WXK_NONE);
            else
                Key(wxEVT_CHAR, c < 128 ? int(c.GetValue()) : WXK_NONE, wxChar(c.GetValue()));
        }
    }
    void Press(int code) { Key(wxEVT_KEY_DOWN, code, WXK_NONE); }

    ScopedScriptedServices mServices;
    AppShell mShell;
    ScopedShell mShellScope{&mShell};
    DocumentSettings mSaved;
    MainToolBar* mMain = nullptr;
};
}  // namespace

TEST(TypedModelNameTest, AWholeNameBeatsAStartWhichBeatsAPartInside)
{
    const std::vector<std::string> names = {"Truncated Tetrahedron", "Cuboctahedron", "Truncated Cube",
                                            "Truncated Cuboctahedron", "Octahedron", "Snub Cube"};
    struct Case
    {
        const char* typed;
        int row;
        TypedMatch match;
    };
    const Case cases[] = {
        {"Truncated Cube", 2, TypedMatch::kWhole},     {"truncated cube ", 2, TypedMatch::kWhole},
        {"Truncated Cubo", 3, TypedMatch::kStart},     {"Truncated", 0, TypedMatch::kStart},
        {"octahedron", 4, TypedMatch::kWhole},         {"cube", 2, TypedMatch::kInside},
        {"cubo", 1, TypedMatch::kStart},               {"snub", 5, TypedMatch::kStart},
        {"dodecahedron", -1, TypedMatch::kNone},       {"   ", -1, TypedMatch::kNone},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.typed);
        TypedMatch match = TypedMatch::kWhole;
        EXPECT_EQ(FindTypedModelName(names, c.typed, &match), c.row);
        EXPECT_EQ(match, c.match);
    }
}

TEST_F(ModelBoxTypingTest, EveryLibraryNameTypedNamesThatModel)
{
    // Typed from the Platonic and then from the Archimedean models, as the names were first tried.
    for (const char* from : {"Octahedron", "Truncated Cube"})
    {
        Open(from);
        int named = 0;
        for (const LibraryEntry& row : GetLibraryTable())
        {
            if (!row.mName || (row.mFlags & LibraryEntry::kFileEntry) || !*row.mName)
                continue;
            SCOPED_TRACE(row.mName);
            Type(row.mName);
            const LibraryEntry* found = mMain->GetTypedModel();
            ASSERT_NE(found, nullptr);
            EXPECT_STRCASEEQ(found->mName, row.mName);
            Press(WXK_ESCAPE);
            EXPECT_EQ(mMain->GetTypedModel(), nullptr);
            ++named;
        }
        EXPECT_GT(named, 100);
    }
    // Nothing was opened while typing.
    EXPECT_EQ(CurrentName(), "Truncated Cube");
    EXPECT_EQ(GetUndoStepCount(), 0);
}

TEST_F(ModelBoxTypingTest, EnterOpensTheTypedModelAsOneUndoStep)
{
    struct Case
    {
        const char* from;
        const char* typed;
        const char* opened;
    };
    // The cases first seen opening another model, then a start, a part inside and a name of
    // another category.
    const Case cases[] = {
        {"Cuboctahedron", "Truncated Octahedron", "Truncated Octahedron"},
        {"Cuboctahedron", "Truncated Cube", "Truncated Cube"},
        {"Tetrahedron", "Truncated Octahedron", "Truncated Octahedron"},
        {"Cube", "Icosid", "Icosidodecahedron"},
        {"Truncated Cube", "rhombicosi", "Rhombicosidodecahedron"},
        {"Truncated Cube", "Octahedron", "Octahedron"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.typed);
        Open(c.from);
        Type(c.typed);
        EXPECT_EQ(CurrentName(), c.from);
        Press(WXK_RETURN);
        EXPECT_EQ(CurrentName(), c.opened);
        EXPECT_EQ(GetUndoStepCount(), 1);
        EXPECT_EQ(mMain->GetModelCombo()->GetValue().utf8_string(), c.opened);
    }
}

TEST_F(ModelBoxTypingTest, ANameNoModelHasIsSaidAndOpensNothing)
{
    Open("Dodecahedron");
    mServices.services.Clear();
    Type("Cubx");
    EXPECT_EQ(mServices.services.statusText, "No library model matches \"Cubx\"");
    EXPECT_EQ(mMain->GetTypedModel(), nullptr);
    // Backspace takes the wrong key back.
    Key(wxEVT_CHAR, WXK_BACK, WXK_BACK);
    Type("e");
    ASSERT_NE(mMain->GetTypedModel(), nullptr);
    EXPECT_STREQ(mMain->GetTypedModel()->mName, "Cube");
    // Enter after a name that matches nothing opens nothing.
    Press(WXK_ESCAPE);
    Type("Cubx");
    Press(WXK_RETURN);
    EXPECT_EQ(CurrentName(), "Dodecahedron");
    EXPECT_EQ(GetUndoStepCount(), 0);
}

// What the manual's table says the model box takes: each text opens the model named beside it.
TEST_F(ModelBoxTypingTest, EveryTextTheManualPromisesOpensItsModel)
{
    std::ifstream in(std::filesystem::path(ORVANE_EXE).parent_path() / "manual" / "start.html");
    const std::string manual((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(manual.empty());
    struct Case
    {
        const char* typed;
        const char* opened;
        int paneType;  // the pane the model is shown in; 0: as it was
    };
    const Case cases[] = {
        {"cube", "Cube", 0},
        {"bucky ball", "Truncated Icosahedron", 0},
        {"ID", "Icosidodecahedron", 0},
        {"rhombic triacontahedron", "Icosidodecahedron", kViewTypeDual},
        {"3.3.3.3.3", "Icosahedron", 0},
        {"7.4.4", "Heptagonal Prism", 0},
        {"5/2,3,3,3", "Pentagrammic Antiprism", 0},
        {"2 3 | 5", "Truncated Dodecahedron", 0},
        {"| 2 3 5", "Snub Dodecahedron", 0},
        {"W4", "Icosahedron", 0},
        {"#4", "Icosahedron", 0},
        {"W119", "Great Dirhombicosidodecahedron", 0},
        {"U1", "Tetrahedron", 0},
        {"M1", "Tetrahedron", 0},
        {"K6", "Tetrahedron", 0},
        {"U80", "Pentagrammic Crossed Antiprism", 0},
        {"J84", "Snub Disphenoid", 0},
        {"Tesseract", "2-Tes, 8-cell, Tesseract", 0},
        {"-cell", "1-Pen, 5-cell", 0},
        {"W26", "Icosahedron", kViewTypeUniStellation},
    };
    auto* pane = dynamic_cast<CPolyView*>(NewView::GetActiveView());
    ASSERT_NE(pane, nullptr);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.typed);
        EXPECT_NE(manual.find(c.typed), std::string::npos) << "the manual no longer offers it";
        pane->SetViewType(kViewTypePoly, false);
        Open("Octahedron");
        mServices.services.Clear();
        Type(c.typed);
        Press(WXK_RETURN);
        EXPECT_EQ(CurrentName(), c.opened);
        EXPECT_EQ(pane->GetViewType(), c.paneType ? c.paneType : kViewTypePoly);
        // Opened, not refused: no error box, whatever the lookup tried on the way.
        for (const ScriptedServices::Call& call : mServices.services.calls)
            EXPECT_NE(call.caption, "Error") << call.text;
    }
}

// With the list open, the box shows each match as it changes, one of the list's category or of
// another, and the current model again when the list closes with nothing typed.
TEST_F(ModelBoxTypingTest, TheOpenListsBoxShowsTheCurrentMatch)
{
    Open("Cube");
    wxOwnerDrawnComboBox* box = mMain->GetModelCombo();
    box->Popup();
    ASSERT_TRUE(PumpEventsUntil([box] { return box->IsPopupShown(); }));
    struct Step
    {
        const char* typed;
        const char* shown;
    };
    // Each typed over what was typed before it.
    const Step steps[] = {{"Octahedron", "Octahedron"},
                          {"Truncated Cube", "Truncated Cube"},
                          {"Tetrahedron", "Tetrahedron"},
                          {"Snub Cube", "Snub Cube"}};
    size_t typed = 0;
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.typed);
        for (; typed > 0; --typed)
            Key(wxEVT_CHAR, WXK_BACK, WXK_BACK);
        Type(step.typed);
        typed = std::string(step.typed).size();
        ASSERT_NE(mMain->GetTypedModel(), nullptr);
        EXPECT_STREQ(mMain->GetTypedModel()->mName, step.shown);
        EXPECT_EQ(box->GetValue().utf8_string(), step.shown);
    }
    EXPECT_EQ(CurrentName(), "Cube");
    EXPECT_EQ(mServices.services.statusText, "Snub Cube: Enter opens it");
    // A key that leaves no match shows what was typed, not the last match.
    Type("x");
    EXPECT_EQ(mMain->GetTypedModel(), nullptr);
    EXPECT_EQ(box->GetValue().utf8_string(), "Snub Cubex");
    Key(wxEVT_CHAR, WXK_BACK, WXK_BACK);
    EXPECT_EQ(box->GetValue().utf8_string(), "Snub Cube");
    Press(WXK_ESCAPE);
    EXPECT_EQ(mServices.services.statusText, "");
    box->Dismiss();
    PumpEventsUntil([box] { return !box->IsPopupShown() && box->GetValue() == "Cube"; });
    EXPECT_EQ(box->GetValue().utf8_string(), "Cube");
    EXPECT_EQ(GetUndoStepCount(), 0);
}

TEST_F(ModelBoxTypingTest, APauseAfterTypingInTheClosedBoxOpensTheModel)
{
    Open("Cube");
    Type("Dodecahedron");
    EXPECT_EQ(CurrentName(), "Cube");
    EXPECT_TRUE(PumpEventsUntil([this] { return CurrentName() == "Dodecahedron"; }));
    EXPECT_EQ(GetUndoStepCount(), 1);
}
// The pane held the keys before the box was clicked; once the box's list closes, by Esc or by Enter
// opening the model typed, the keys are the box's: the pane would take the letters for commands.
TEST_F(ModelBoxTypingTest, TheBoxKeepsTheKeysAfterItsListClosesUntilItOpensAModel)
{
    auto* pane = dynamic_cast<OpenGLView*>(NewView::GetActiveView());
    ASSERT_NE(pane, nullptr);
    wxOwnerDrawnComboBox* box = mMain->GetModelCombo();
    for (const bool enter : {false, true})
    {
        SCOPED_TRACE(enter ? "Enter opens the model typed" : "Esc closes the list");
        Open("Cube");
        pane->GetCanvas()->SetFocus();
        Pump();
        if (!HasKeyboardFocus(pane->GetCanvas()))
            GTEST_SKIP() << "the test display gives no window the focus";
        box->Popup();
        Pump();
        if (enter)
        {
            Type("Octahedron");
            Press(WXK_RETURN);
            EXPECT_EQ(CurrentName(), "Octahedron");
        }
        else
            box->Dismiss();
        Pump();
        EXPECT_FALSE(box->IsPopupShown());
        // A model opened from the box gives the keys back to the pane, whose letters are commands.
        EXPECT_EQ(HasKeyboardFocus(box), !enter);
        EXPECT_EQ(HasKeyboardFocus(pane->GetCanvas()), enter);
    }
}
}  // namespace model_box_typing_test
