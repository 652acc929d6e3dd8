// The undo list: steps, groups, limits, menu texts and the messages of Undo and Redo, with items
// that exchange one program value.

#include "document/DocumentSettings.h"
#include "document/ScaleUndo.h"
#include "document/UndoItem.h"
#include "document/UndoList.h"
#include "kernel/ScriptedServices.h"
#include "kernel/UndoKinds.h"
#include "kernel/UnitSettings.h"
#include "support/RecordingShell.h"

#include <gtest/gtest.h>
#include <wx/menu.h>

#include <string>
#include <vector>

namespace undo_list_test
{
namespace
{
// The value the test's changes alter.
int gValue = 0;

// Exchanges its stored value with gValue; a size and results chosen by the test.
class ValueItem : public UndoItem
{
public:
    // Takes the value at construction, so the item must be made before the change: it then holds
    // what an undo has to bring back.
    ValueItem(int kind, int32_t size, bool applies, bool keepsAtClose)
        : UndoItem(kind), mStored(gValue), mSize(size), mApplies(applies), mKeepsAtClose(keepsAtClose)
    {
    }
    int32_t GetSize() const override { return mSize; }
    // False tells the list that the item has nothing worth keeping, and the list drops it.
    bool CloseUndo() override { return mKeepsAtClose; }
    // Swapping serves both directions: after an undo the item holds the newer value, which the
    // redo swaps back in. The direction can therefore be ignored.
    bool Apply(bool /*undo*/) override
    {
        // Leaves before the swap, so a failing item changes neither the value nor what it holds.
        if (!mApplies)
            return false;
        std::swap(mStored, gValue);
        return true;
    }

private:
    int mStored;
    int32_t mSize;
    bool mApplies;
    bool mKeepsAtClose;
};

// While applied it asks the list for more, as code inside a rebuild might.
class ReentrantItem : public ValueItem
{
public:
    using ValueItem::ValueItem;
    // The list must ignore these calls while one of its items is being applied; otherwise the step
    // would be deleted, joined to another or run again from within itself. The exchange at the end
    // still takes place.
    bool Apply(bool undo) override
    {
        AddUndo(kUndoColorChange, false);
        BeginUndoGroup(kUndoColorChange);
        EndUndoGroup();
        DiscardLastUndo();
        UndoList::Undo();
        UndoList::Redo();
        return ValueItem::Apply(undo);
    }
};

// Records the view messages; the rest of the shell stays silent.
class MessageShell : public RecordingShell
{
public:
    void SetViewMessage(void*, const std::string& text) override { messages.push_back(text); }
    std::vector<std::string> messages;
};

class UndoListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mSavedSettings = GetDocumentSettings();
        ClearUndoList();
        gValue = 0;
        // Stands in for the program's own items, and the kind decides how an item behaves.
        // mItemSize is read when an item is made, so a test can alter it between changes.
        SetUndoItemMaker([this](int kind) -> UndoItem* {
            if (kind == kRecordsNothing)
                return nullptr;
            if (kind == kReentrant)
                return new ReentrantItem(kind, mItemSize, true, true);
            return new ValueItem(kind, mItemSize, kind != kFailsToApply, kind != kKeepsNothing);
        });
    }
    void TearDown() override
    {
        // Balance any group a failed assertion left open.
        ClearUndoList();
        // The maker holds a pointer to this fixture and must not stay registered after it.
        SetUndoItemMaker(nullptr);
        GetDocumentSettings() = mSavedSettings;
    }

    // One change of the value, recorded as a step of the kind.
    void Change(int value, int kind = kUndoColorChange)
    {
        // The order matters: the item stores gValue as it is made. After Change(5) from 0 the item
        // holds 0 and gValue is 5.
        AddUndo(kind, false);
        gValue = value;
    }

    std::string LastMessage() const { return mShell.messages.empty() ? std::string() : mShell.messages.back(); }

    // These are ordinary kinds of the program, borrowed because the maker tells its items apart by
    // kind alone. Their names still show up in menu texts and messages.
    static constexpr int kRecordsNothing = 2;  // "Augmentation": its maker gives no item
    static constexpr int kFailsToApply = 9;    // "Delete Part"
    static constexpr int kKeepsNothing = kUndoStellationChange;  // open; drops itself at close
    static constexpr int kReentrant = 3;  // "Models on Faces"

    MessageShell mShell;
    // Built after mShell and destroyed before it, so the registered shell outlives its
    // registration.
    ScopedShell mShellScope{&mShell};
    ScopedScriptedServices mServices;
    DocumentSettings mSavedSettings;
    int32_t mItemSize = 100;
};

TEST_F(UndoListTest, UndoAndRedoWalkStepByStepAndReportEachStep)
{
    EXPECT_EQ(UndoMenuText(true), "Can't &Undo\tCtrl+Z");
    EXPECT_EQ(RedoMenuText(true), "Can't &Redo\tCtrl+R");
    Change(1, kUndoOpenBuiltInModel);
    Change(2, kUndoColorChange);
    Change(3, kUndoScaleChange);
    EXPECT_EQ(GetUndoStepCount(), 3);
    // Three items of mItemSize, 100 each.
    EXPECT_EQ(GetUndoSize(), 300);
    EXPECT_EQ(UndoMenuText(true), "&Undo Change of Scale\tCtrl+Z");
    EXPECT_EQ(UndoMenuText(false), "&Undo Change of Scale");

    // After an undo the undo text names the step before, and the redo text names the step just
    // undone. The last row shows the start of the list, where only a redo is left.
    const struct
    {
        int valueAfter;
        const char* message;
        const char* undoText;
        const char* redoText;
    } undoSteps[] = {
        {2, "Undid Change of Scale", "&Undo Color Change", "&Redo Change of Scale"},
        {1, "Undid Color Change", "&Undo Open Built-in Model", "&Redo Color Change"},
        {0, "Undid Open Built-in Model", "Can't &Undo", "&Redo Open Built-in Model"},
    };
    for (const auto& step : undoSteps)
    {
        SCOPED_TRACE(step.message);
        ASSERT_TRUE(CanUndo());
        UndoList::Undo();
        EXPECT_EQ(gValue, step.valueAfter);
        EXPECT_EQ(LastMessage(), step.message);
        EXPECT_EQ(UndoMenuText(false), step.undoText);
        EXPECT_EQ(RedoMenuText(false), step.redoText);
    }
    EXPECT_FALSE(CanUndo());
    // At the start of the list an undo only leaves a message; the value stays, and the redos below
    // still begin with the first step.
    UndoList::Undo();
    EXPECT_EQ(LastMessage(), "Can't undo any further");
    EXPECT_EQ(gValue, 0);

    UndoList::Redo();
    EXPECT_EQ(gValue, 1);
    EXPECT_EQ(LastMessage(), "Redid Open Built-in Model");
    UndoList::Redo();
    UndoList::Redo();
    EXPECT_EQ(gValue, 3);
    EXPECT_EQ(LastMessage(), "Redid Change of Scale");
    EXPECT_FALSE(CanRedo());
    UndoList::Redo();
    EXPECT_EQ(LastMessage(), "Can't redo any further");
    EXPECT_EQ(gValue, 3);
    // Exchanging items hold the same amount either way.
    EXPECT_EQ(GetUndoSize(), 300);
}

TEST_F(UndoListTest, AGroupOfThreeChangesIsOneStepNamedAfterItsFirst)
{
    Change(5);
    // Opening the group already records an item holding 5, which covers the plain assignment
    // below. The two changes add items holding 6 and 7. The undo applies them newest first, 8 to 7
    // to 6 to 5, and the redo goes the other way.
    BeginUndoGroup(kUndoOpenBuiltInModel);
    gValue = 6;
    Change(7, kUndoScaleChange);
    Change(8, kUndoColorChange);
    EndUndoGroup();
    EXPECT_EQ(GetUndoStepCount(), 2);
    EXPECT_EQ(UndoMenuText(false), "&Undo Open Built-in Model");

    const size_t before = mShell.messages.size();
    UndoList::Undo();
    EXPECT_EQ(gValue, 5);
    ASSERT_EQ(mShell.messages.size(), before + 1) << "the step is reported once";
    EXPECT_EQ(LastMessage(), "Undid Open Built-in Model");
    EXPECT_EQ(UndoMenuText(false), "&Undo Color Change");

    UndoList::Redo();
    EXPECT_EQ(gValue, 8);
    EXPECT_EQ(mShell.messages.size(), before + 2);
    EXPECT_EQ(LastMessage(), "Redid Open Built-in Model");
    EXPECT_FALSE(CanRedo());

    // Nested groups join into the outermost one.
    BeginUndoGroup(kUndoColorChange);
    BeginUndoGroup(kUndoScaleChange);
    gValue = 9;
    EndUndoGroup();
    Change(10);
    EndUndoGroup();
    EXPECT_EQ(GetUndoStepCount(), 3);
    UndoList::Undo();
    EXPECT_EQ(gValue, 8);
}

TEST_F(UndoListTest, AnUnmatchedEndOfGroupChangesNothing)
{
    Change(1);
    EndUndoGroup();
    EXPECT_EQ(GetUndoStepCount(), 1);
    // This must become a step of its own. If the stray end had upset the group state, it would
    // have been joined to the first and the undo would reach 0, not 1.
    Change(2);
    EXPECT_EQ(GetUndoStepCount(), 2);
    UndoList::Undo();
    EXPECT_EQ(gValue, 1);
}

TEST_F(UndoListTest, TheStepCountLimitDropsTheOldestStepWithItsJoinedItems)
{
    GetDocumentSettings().maxNumUndos = 1000;
    // Far above the 100000 bytes that 1000 items take, so only the step count can remove anything.
    GetDocumentSettings().maxUndoSize = 1 << 30;
    // The oldest step is a group of two items.
    BeginUndoGroup(kUndoOpenBuiltInModel);
    Change(1);
    EndUndoGroup();
    // The group is one step and the loop adds 999, which fills the list to its limit exactly.
    for (int i = 2; i <= 1000; ++i)
        Change(i);
    EXPECT_EQ(GetUndoStepCount(), 1000);
    EXPECT_EQ(GetOldestUndoItem()->GetKind(), kUndoOpenBuiltInModel);

    Change(1001);
    EXPECT_EQ(GetUndoStepCount(), 1000);
    EXPECT_EQ(GetOldestUndoItem()->GetKind(), kUndoColorChange);
    // A joined item at the front would belong to a step whose beginning is gone. The limit
    // therefore has to remove the group's two items together, leaving 1000 steps of one item.
    EXPECT_FALSE(GetOldestUndoItem()->mFlags & UndoItem::kJoinedToPrev) << "no part of the group is left";
    EXPECT_EQ(GetUndoSize(), 1000 * mItemSize);
    int undone = 0;
    while (CanUndo())
    {
        UndoList::Undo();
        ++undone;
    }
    EXPECT_EQ(undone, 1000);
    // The oldest step left is Change(2), whose item holds 1.
    EXPECT_EQ(gValue, 1) << "the value before the second step";
}

TEST_F(UndoListTest, TheByteLimitKeepsAtLeastTheMinimumOfSteps)
{
    struct Case
    {
        const char* name;
        int maxBytes;
        int minSteps;
        int itemSize;
        int stepsKept;
    };
    // In the first case two steps stay although they exceed the single byte allowed. In the
    // second, 3000 / 1000 gives three steps. In the third, one item is over the limit by itself
    // and no minimum protects it, so nothing can be undone.
    const Case cases[] = {
        {"two steps stay however large", 1, 2, 1 << 20, 2},
        {"bytes bound the steps beyond the minimum", 3000, 2, 1000, 3},
        {"a minimum of zero can empty the list", 10, 0, 1000, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ClearUndoList();
        GetDocumentSettings().maxUndoSize = c.maxBytes;
        GetDocumentSettings().minNumUndos = c.minSteps;
        mItemSize = c.itemSize;
        for (int i = 1; i <= 6; ++i)
            Change(i);
        EXPECT_EQ(GetUndoStepCount(), c.stepsKept);
        EXPECT_EQ(GetUndoSize(), c.stepsKept * c.itemSize);
        int undone = 0;
        while (CanUndo())
        {
            UndoList::Undo();
            ++undone;
        }
        EXPECT_EQ(undone, c.stepsKept);
        // Six changes leave 6, and each kept step goes back by one: two steps end at 4, three at
        // 3, and none leaves it at 6.
        EXPECT_EQ(gValue, 6 - c.stepsKept);
    }
}

TEST_F(UndoListTest, ANewChangeAfterAnUndoDeletesTheRedoSteps)
{
    Change(1);
    Change(2);
    Change(3);
    UndoList::Undo();
    UndoList::Undo();
    EXPECT_TRUE(CanRedo());
    // The two undos brought the value back to 1, so this item holds 1. The steps for 2 and 3 no
    // longer fit what follows and are deleted, together with their 200 bytes.
    Change(4, kUndoScaleChange);
    EXPECT_FALSE(CanRedo());
    EXPECT_EQ(RedoMenuText(true), "Can't &Redo\tCtrl+R");
    EXPECT_EQ(GetUndoStepCount(), 2);
    EXPECT_EQ(GetUndoSize(), 200);
    UndoList::Undo();
    EXPECT_EQ(gValue, 1);
    UndoList::Undo();
    EXPECT_EQ(gValue, 0);
    EXPECT_FALSE(CanUndo());
}

TEST_F(UndoListTest, AFailedChangeNeverDeletesAnEarlierUnrelatedStep)
{
    struct Case
    {
        const char* name;
        bool inGroup;
        int kind;  // of the failing change
    };
    const Case cases[] = {
        {"a group whose change recorded nothing", true, kRecordsNothing},
        {"a group whose recorded change is thrown away", true, kUndoOpenBuiltInModel},
        {"a single change that recorded nothing", false, kRecordsNothing},
        {"a single recorded change thrown away", false, kUndoColorChange},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ClearUndoList();
        gValue = 0;
        Change(1, kUndoScaleChange);  // the user's earlier change
        if (c.inGroup)
            BeginUndoGroup(c.kind);
        else
            AddUndo(c.kind, false);
        // The change fails: it throws its item away, twice over to be sure.
        DiscardLastUndo();
        // The first call has removed whatever the failed change recorded. The second must find
        // nothing of its own to take and stop there, not reach back to the Change of Scale.
        DiscardLastUndo();
        if (c.inGroup)
            EndUndoGroup();
        // The group adds no step either: once its item is gone, or if it never had one, closing it
        // leaves nothing behind.
        EXPECT_EQ(GetUndoStepCount(), 1);
        EXPECT_EQ(UndoMenuText(false), "&Undo Change of Scale");
        UndoList::Undo();
        EXPECT_EQ(gValue, 0);
    }
}

TEST_F(UndoListTest, AnOpenItemThatRecordedNothingIsDroppedAtClose)
{
    Change(1);
    AddUndo(kKeepsNothing, false);
    EXPECT_EQ(GetUndoSize(), 100) << "an open item counts from its close";
    // The item answers false when closed, so the list drops it, and the size stays at the 100 of
    // the first change.
    CloseUndo();
    EXPECT_EQ(GetUndoStepCount(), 1);
    EXPECT_EQ(UndoMenuText(false), "&Undo Color Change");
    EXPECT_EQ(GetUndoSize(), 100);

    // A forgotten close is made by the next AddUndo: the dropped item leaves no step.
    AddUndo(kKeepsNothing, false);
    // Closes the open item before recording its own. The dropped one leaves no gap: the two undos
    // go from 2 to 1 to 0.
    Change(2);
    EXPECT_EQ(GetUndoStepCount(), 2);
    UndoList::Undo();
    UndoList::Undo();
    EXPECT_EQ(gValue, 0);
}

TEST_F(UndoListTest, AFailingItemIsReportedAndTheStepStillCompletes)
{
    BeginUndoGroup(kUndoOpenBuiltInModel);
    gValue = 1;
    AddUndo(kFailsToApply, false);
    gValue = 2;
    EndUndoGroup();
    // The items are applied newest first. The failing one is reported and skipped, then the
    // group's first item puts back 0. The step counts as undone all the same, so a redo is
    // possible and reports its own failure.
    UndoList::Undo();
    EXPECT_EQ(mServices.services.CountCalls("MessageBox"), 1);
    EXPECT_EQ(mServices.services.LastCall("MessageBox")->text, "Undo failed");
    EXPECT_EQ(gValue, 0) << "the other item of the step was still applied";
    EXPECT_FALSE(CanUndo());
    UndoList::Redo();
    EXPECT_EQ(mServices.services.LastCall("MessageBox")->text, "Redo failed");
}

TEST_F(UndoListTest, AnItemBeingAppliedCannotChangeTheList)
{
    Change(1);
    Change(2, kReentrant);
    Change(3);
    // The items hold 0, 1 and 2. The second undo applies the reentrant one, which must bring 2
    // back to 1 and nothing more, despite the undo and redo called from inside it.
    UndoList::Undo();
    UndoList::Undo();
    EXPECT_EQ(gValue, 1);
    // Undone steps are counted too: one can still be undone and two can be redone.
    EXPECT_EQ(GetUndoStepCount(), 3);
    EXPECT_EQ(UndoMenuText(false), "&Undo Color Change");
    EXPECT_EQ(RedoMenuText(false), "&Redo Models on Faces");
    UndoList::Redo();
    UndoList::Redo();
    EXPECT_EQ(gValue, 3);
    EXPECT_FALSE(CanRedo());
}

TEST_F(UndoListTest, WithUndoDisabledNothingIsRecordedAndTheListEmpties)
{
    Change(1);
    Change(2);
    GetDocumentSettings().undoEnabled = false;
    // Applies the changed setting to the steps already recorded; with undo disabled none may stay.
    TrimUndoList();
    EXPECT_TRUE(IsUndoListEmpty());
    EXPECT_EQ(GetUndoSize(), 0);
    Change(3);
    BeginUndoGroup(kUndoColorChange);
    Change(4);
    EndUndoGroup();
    EXPECT_TRUE(IsUndoListEmpty());
    // The message names the disabled state, not the end of the list, although the list is empty as
    // well.
    UndoList::Undo();
    EXPECT_EQ(LastMessage(), "Undo/redo is disabled");
    UndoList::Redo();
    EXPECT_EQ(LastMessage(), "Undo/redo is disabled");
    EXPECT_EQ(gValue, 4);
}

TEST_F(UndoListTest, TheHistoryShowsTwentyStepsAndAGreyedMore)
{
    for (int i = 1; i <= 25; ++i)
        Change(i, i % 2 ? kUndoColorChange : kUndoScaleChange);
    bool more = false;
    std::vector<std::string> texts = UndoHistoryTexts(true, more);
    ASSERT_EQ(texts.size(), 20u);
    EXPECT_TRUE(more);
    EXPECT_EQ(texts[0], "&Undo Color Change");  // the 25th change comes first
    EXPECT_EQ(texts[1], "&Undo Change of Scale");

    // The menu has one entry more than the texts: the disabled "..." that stands for the five
    // older steps. Positions 0 and 19 carry the ids 1 and 20.
    wxMenu menu;
    BuildUndoHistoryMenu(menu, true);
    ASSERT_EQ(menu.GetMenuItemCount(), 21u);
    EXPECT_EQ(menu.FindItemByPosition(0)->GetId(), 1);
    EXPECT_EQ(menu.FindItemByPosition(19)->GetId(), 20);
    EXPECT_EQ(menu.FindItemByPosition(20)->GetItemLabelText(), "...");
    EXPECT_FALSE(menu.FindItemByPosition(20)->IsEnabled());

    // Nothing to redo: no pop-up entries. Three undone: three, newest undone first.
    wxMenu redoMenu;
    BuildUndoHistoryMenu(redoMenu, false);
    EXPECT_EQ(redoMenu.GetMenuItemCount(), 0u);
    for (int i = 0; i < 3; ++i)
        UndoList::Undo();
    // The flag still holds true from the call above, so the call has to set it to false as well as
    // to true.
    texts = UndoHistoryTexts(false, more);
    EXPECT_FALSE(more);
    // The changes 25, 24 and 23 were undone. The next redo is number 23, an odd one and so a Color
    // Change, followed by 24 and 25.
    EXPECT_EQ(texts, (std::vector<std::string>{"&Redo Color Change", "&Redo Change of Scale", "&Redo Color Change"}));
    texts = UndoHistoryTexts(true, more);
    // 22 steps can still be undone, so the limit of twenty applies again.
    EXPECT_EQ(texts.size(), 20u);
    EXPECT_TRUE(more);
}

TEST(UndoKinds, NamesOutsideTheTableAndItemClasses)
{
    EXPECT_STREQ(UndoKindName(kUndoOpenBuiltInModel), "Open Built-in Model");
    EXPECT_STREQ(UndoKindName(kUndoImageOptions), "Image Options");
    EXPECT_STREQ(UndoKindName(-1), "operation");
    EXPECT_STREQ(UndoKindName(kUndoKindCount), "operation");
    // Whole-model kinds: 0-25 and 33-43.
    for (int kind : {0, 25, 33, 43})
        EXPECT_TRUE(IsWholeModelUndoKind(kind)) << kind;
    for (int kind : {-1, 26, 32, 44, 60})
        EXPECT_FALSE(IsWholeModelUndoKind(kind)) << kind;
}

// The scale item is the program's own: it exchanges the model scale of the unit settings.
TEST(ScaleUndo, UndoAndRedoExchangeTheModelScale)
{
    const DocumentSettings saved = GetDocumentSettings();
    UnitSettings& units = GetUnitSettings();
    const double savedScale = units.GetScale();
    const double savedChosen = units.GetChosenScale();
    ClearUndoList();
    // Removes any test maker, so that the list makes the program's own item for the scale.
    SetUndoItemMaker(nullptr);
    RecordingShell shell;
    {
        ScopedShell scope(&shell);
        // A construction left the model at 2; the user had chosen 3.
        units.SetChosenScale(3.0);
        units.SetScale(2.0, false);
        // Records the pair 2 and 3 before either is changed. The two can differ, so the item has
        // to hold both.
        AddUndo(kUndoScaleChange, false);
        units.SetScale(5.0, false);
        units.SetChosenScale(5.0);
        EXPECT_EQ(GetUndoSize(), 24);
        // The Info bar is told once by the undo and once by the redo.
        shell.calls.clear();
        UndoList::Undo();
        EXPECT_DOUBLE_EQ(units.GetScale(), 2.0);
        EXPECT_DOUBLE_EQ(units.GetChosenScale(), 3.0);
        UndoList::Redo();
        EXPECT_DOUBLE_EQ(units.GetScale(), 5.0);
        EXPECT_DOUBLE_EQ(units.GetChosenScale(), 5.0);
        // Each step exchanges two values but may tell the Info bar only once.
        EXPECT_EQ(shell.Count("Info 1"), 2);
    }
    // The step goes before the scales are restored, so no item with this test's values is left for
    // later tests.
    ClearUndoList();
    units.SetScale(savedScale, false);
    units.SetChosenScale(savedChosen);
    GetDocumentSettings() = saved;
}
}  // namespace
}  // namespace undo_list_test
