// Transitions between models in the document, driven by the times the tests pass in, and the
// whole-model undo item that replaces the model with one.

#include "document/DocumentSettings.h"
#include "document/PolyDoc.h"
#include "document/UndoList.h"
#include "document/WholeModelUndo.h"
#include "kernel/ProgramClock.h"
#include "kernel/Progress.h"
#include "kernel/ScriptedServices.h"
#include "kernel/TransitionSettings.h"
#include "kernel/UndoKinds.h"
#include "model/SimplePoly.h"
#include "polytope4d/Polytope4D.h"
#include "support/RecordingShell.h"
#include "support/WxTestApp.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace transition_test
{
namespace
{
// Checks how a document passes from one model to the next, and how undo steps swap whole models,
// by reading the records after each step. The fixture begins with a single record named "A" and
// transitions switched on. ChangeModel prepares, names and starts a change at a given time, and
// AdvanceTransitions moves it on to later times. The undo fixture adds an empty undo list and two
// model functions for which the base name is the whole model. Settings, occasions, undo list and
// clocks belong to the program and outlast a test, so what a test alters there has to be put back.
constexpr int kOccasionStartUp = 2;
constexpr int kOccasionBuiltIn = 3;  // the Default: Sideways, 0.5 s

// Follows the next pointers from the first record. A document at rest gives 1; a prepared or
// running change adds the new model's record, so the count is 1 plus the older models that have
// not gone yet.
int CountRecords(const CPolyDoc& doc)
{
    int n = 0;
    for (const ModelRecord* r = doc.GetFirstRecord(); r; r = r->next)
        ++n;
    return n;
}

class TransitionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!WxTestAppRunning())
            GTEST_SKIP() << "needs a display (the GUI tests run under Xvfb)";
        // The copy is taken before the switch below is set, because TearDown writes it back over
        // the program's settings.
        mSaved = GetDocumentSettings();
        GetDocumentSettings().enableTransitions = true;
        ResetTransitionOccasions();
        mDoc = std::make_unique<CPolyDoc>();
        Current().mBaseName = "A";
    }
    void TearDown() override
    {
        // The document goes first, while the settings it ran under still hold; only then are the
        // settings and occasions put back for the next test.
        mDoc.reset();
        GetDocumentSettings() = mSaved;
        ResetTransitionOccasions();
    }

    // Looks the record up at each call, so after a change it means the new model. A reference kept
    // from before the change still means the older one.
    Poly& Current() { return mDoc->GetCurrentRecord()->mPoly; }

    // A model change with the occasion's transition at the time: the new model is named.
    ModelRecord* ChangeModel(const char* name, int occasion, double time)
    {
        // PrepareTransitionOfType fills in old and returns the model to write to, and
        // StartTransitionOfType needs that same old. The name is set between the two calls, so it
        // lands on the new record and the leaving model keeps its own. When nothing is prepared,
        // the target is the current model and is changed in place.
        ModelRecord* old = nullptr;
        Poly* target = mDoc->PrepareTransitionOfType(occasion, old);
        target->mBaseName = name;
        mDoc->StartTransitionOfType(occasion, time, old, false, false);
        return mDoc->GetCurrentRecord();
    }

    RecordingShell mShell;
    // Declared after mShell because it takes its address. Members are destroyed in reverse order,
    // so the scope ends while the shell still exists.
    ScopedShell mShellScope{&mShell};
    DocumentSettings mSaved;
    std::unique_ptr<CPolyDoc> mDoc;
};

TEST_F(TransitionTest, OnlyAMovingTransitionLongerThanAHundredthIsPrepared)
{
    struct Case
    {
        const char* name;
        bool enabled;
        bool force;
        int type;
        double duration;
        bool prepared;
    };
    // The limit on the duration is exclusive: 0.01 s prepares nothing and 0.011 s does. Type and
    // switch count as well: 0.5 s without a type, or with transitions off, prepares nothing, but
    // force overrides the switch.
    const Case cases[] = {
        {"exactly 0.01 s", true, false, TransitionSettings::kTypeSideways, 0.01, false},
        {"0.011 s", true, false, TransitionSettings::kTypeSideways, 0.011, true},
        {"no transition", true, false, TransitionSettings::kTypeNone, 0.5, false},
        {"transitions off", false, false, TransitionSettings::kTypeOrbit, 0.5, false},
        {"transitions off, forced", false, true, TransitionSettings::kTypeOrbit, 0.5, true},
        {"the Default type", true, false, TransitionSettings::kTypeDefault, 0.5, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A fresh document for each case, so that the count below starts from 1 and a transition
        // left running by the case before cannot take part.
        mDoc = std::make_unique<CPolyDoc>();
        GetDocumentSettings().enableTransitions = c.enabled;
        Current().mShowDual = true;
        ModelRecord* before = mDoc->GetCurrentRecord();
        TransitionSettings s;
        s.type = c.type;
        s.duration = c.duration;
        ModelRecord* old = nullptr;
        Poly* target = mDoc->PrepareTransition(s, old, c.force);
        // The old record is handed back even when nothing was prepared. Then it is also still the
        // current record, and the target is its own model.
        EXPECT_EQ(old, before);
        EXPECT_EQ(target, &Current());
        EXPECT_EQ(CountRecords(*mDoc), c.prepared ? 2 : 1);
        EXPECT_EQ(mDoc->GetCurrentRecord() != before, c.prepared);
        EXPECT_TRUE(Current().mShowDual) << "the new model shows the same side";
        // StartTransition is not given the force flag, yet it has to agree with the preparation:
        // in the forced case it returns true with transitions switched off, and where no record
        // was added it returns false.
        EXPECT_EQ(mDoc->StartTransition(s, 1.0, old, false, false), c.prepared);
    }
}

TEST_F(TransitionTest, TheOldModelLeavesTheNewArrivesAndTheLeavingRecordGoes)
{
    ModelRecord* first = mDoc->GetCurrentRecord();
    ModelRecord* second = ChangeModel("B", kOccasionBuiltIn, 10.0);
    ASSERT_NE(second, first);
    // Both references point into records of the document. The step to 10.5 removes the first
    // record, so leaving must not be read after that step; arriving stays valid because its record
    // remains the current one.
    const Poly& leaving = first->mPoly;
    const Poly& arriving = second->mPoly;
    EXPECT_TRUE(leaving.InTransition());
    EXPECT_FALSE(leaving.mIncoming);
    EXPECT_TRUE(arriving.mIncoming);
    EXPECT_EQ(arriving.mTransition.type, TransitionSettings::kTypeSideways);
    // The end is the start plus the occasion's length: 10.0 + 0.5.
    EXPECT_DOUBLE_EQ(arriving.mTransitionEnd, 10.5);
    EXPECT_DOUBLE_EQ(arriving.mTransitionProgress, 0.0);

    // A quarter of the way: (10.125 - 10.0) / 0.5 = 0.25. The arriving model counts up from 0 and
    // the leaving one down from 1, so the two values add up to 1. These times are exact in binary,
    // which keeps the comparisons free of rounding.
    EXPECT_TRUE(mDoc->AdvanceTransitions(10.125));
    EXPECT_DOUBLE_EQ(arriving.mTransitionProgress, 0.25);
    EXPECT_DOUBLE_EQ(arriving.mDisplayScale, 0.25);
    EXPECT_DOUBLE_EQ(leaving.mTransitionProgress, 0.75);
    EXPECT_DOUBLE_EQ(leaving.mDisplayScale, 0.75);
    EXPECT_EQ(CountRecords(*mDoc), 2);

    EXPECT_TRUE(mDoc->AdvanceTransitions(10.5)) << "the step that ends a transition still reports it";
    EXPECT_EQ(CountRecords(*mDoc), 1);
    EXPECT_EQ(mDoc->GetCurrentRecord(), second);
    EXPECT_FALSE(arriving.InTransition());
    EXPECT_DOUBLE_EQ(arriving.mTransitionProgress, 1.0);
    EXPECT_DOUBLE_EQ(arriving.mDisplayScale, 1.0);
    // Nothing is left running, so a further step reports false. A caller can therefore keep
    // stepping until it gets false, without missing the final state drawn at 10.5.
    EXPECT_FALSE(mDoc->AdvanceTransitions(10.6));
}

TEST_F(TransitionTest, ATimeBeforeTheStartEndsTheTransition)
{
    ChangeModel("B", kOccasionBuiltIn, 10.0);
    // At 9.0 the progress would be (9.0 - 10.0) / 0.5 = -2. Instead of showing a model at such a
    // value, the step finishes the change: the old record goes and "B" stands complete.
    EXPECT_TRUE(mDoc->AdvanceTransitions(9.0));
    EXPECT_EQ(CountRecords(*mDoc), 1);
    EXPECT_EQ(Current().mBaseName, "B");
    EXPECT_FALSE(Current().InTransition());
}

TEST_F(TransitionTest, CancellingGoesBackToTheOldRecord)
{
    ModelRecord* first = mDoc->GetCurrentRecord();
    ModelRecord* old = nullptr;
    // Prepared but never started: the document already has a second record, and it is the current
    // one. CancelTransition gets the old record, makes it current again and drops the new one,
    // which is what a caller needs when the new model cannot be built.
    mDoc->PrepareTransitionOfType(kOccasionBuiltIn, old);
    ASSERT_EQ(old, first);
    mDoc->CancelTransition(old);
    EXPECT_EQ(mDoc->GetCurrentRecord(), first);
    EXPECT_EQ(CountRecords(*mDoc), 1);
    EXPECT_EQ(Current().mBaseName, "A");
    mDoc->CancelTransition(first);  // the current record: nothing happens
    EXPECT_EQ(CountRecords(*mDoc), 1);
}

TEST_F(TransitionTest, AModelStillArrivingLeavesWithTheNextTransitionRightAfterArriving)
{
    ModelRecord* a = mDoc->GetCurrentRecord();
    ModelRecord* b = ChangeModel("B", kOccasionStartUp, 0.0);  // Shrink & Implode, 2 s
    ModelRecord* c = ChangeModel("C", kOccasionBuiltIn, 0.2);  // Sideways, 0.5 s
    EXPECT_EQ(CountRecords(*mDoc), 3);
    // The running transitions are compressed to the new length from 0.2 on.
    const double compressedEnd = 0.2 + (2.0 - 0.2) * 0.5 / 2.0;
    EXPECT_DOUBLE_EQ(a->mPoly.mTransitionEnd, compressedEnd);
    EXPECT_DOUBLE_EQ(b->mPoly.mTransitionEnd, compressedEnd);
    // B cannot leave before it has arrived, so the Sideways transition waits in its queue. A is on
    // its way out already and gets the shorter end only.
    EXPECT_EQ(b->mPoly.mQueuedTransition.type, TransitionSettings::kTypeSideways);
    EXPECT_EQ(a->mPoly.mQueuedTransition.type, TransitionSettings::kNoChain) << "a leaving model chains nothing";
    EXPECT_DOUBLE_EQ(c->mPoly.mTransitionEnd, 0.7);

    // At 0.66 A has gone, and the same step turns B round: the queued transition becomes its
    // running one, the queue is emptied and its scale now heads for 0.
    mDoc->AdvanceTransitions(compressedEnd + 0.01);
    EXPECT_EQ(CountRecords(*mDoc), 2) << "the first model is gone";
    EXPECT_TRUE(b->mPoly.InTransition());
    EXPECT_FALSE(b->mPoly.mIncoming);
    EXPECT_EQ(b->mPoly.mTransition.type, TransitionSettings::kTypeSideways);
    EXPECT_EQ(b->mPoly.mQueuedTransition.type, TransitionSettings::kNoChain);
    EXPECT_DOUBLE_EQ(b->mPoly.mScaleTarget, 0.0);

    // C's own arrival, 0.2 + 0.5, is not held up by B, which is still leaving when C is complete.
    mDoc->AdvanceTransitions(0.7);
    EXPECT_FALSE(c->mPoly.InTransition());
    // This is 1.16, half a second after the step that set B leaving, so its 0.5 s are over and C's
    // record is the last one left.
    mDoc->AdvanceTransitions(compressedEnd + 0.01 + 0.5);
    EXPECT_EQ(CountRecords(*mDoc), 1);
    EXPECT_EQ(mDoc->GetCurrentRecord(), c);
}

TEST_F(TransitionTest, AnArrivingModelIsRetargetedToJoinItsLeaving)
{
    ModelRecord* b = ChangeModel("B", kOccasionBuiltIn, 0.0);
    mDoc->AdvanceTransitions(0.25);
    // The retargeting starts from this value, so the arithmetic below holds only if B is half
    // grown at 0.25 s.
    ASSERT_DOUBLE_EQ(b->mPoly.mDisplayScale, 0.5);
    ChangeModel("C", kOccasionBuiltIn, 0.25);
    // The end value x (1 - left / (length + left)) with x 0.5, 0.25 s left of 0.5 s; the path
    // still passes through 0.5 at 0.25 s.
    const double target = 0.5 * (1.0 - 0.25 / 0.75);
    EXPECT_DOUBLE_EQ(b->mPoly.mScaleTarget, target);
    // Half of B's time has passed, so the start value must move too or the model would jump.
    // Solving for it gives 0.667: halfway from 0.667 to 0.333 is 0.5, the size B has at this
    // moment.
    EXPECT_DOUBLE_EQ(b->mPoly.mScaleStart + (target - b->mPoly.mScaleStart) * 0.5, 0.5);
    EXPECT_DOUBLE_EQ(b->mPoly.mTransitionEnd, 0.5) << "not shorter: not retimed";
}

TEST_F(TransitionTest, ARandomTransitionTakesTheTypeOfTheOneRunning)
{
    TransitionSettings random;
    random.type = TransitionSettings::kTypeRandom;
    random.duration = 1.0;
    // A second independent draw could hit the same type by chance. Repeating the check with
    // several seeds makes it unlikely that such luck hides a missing take-over.
    for (unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u})
    {
        SCOPED_TRACE(seed);
        // The new document has no running transition, so the first change really draws its type;
        // seeding just before that makes the draw repeatable.
        mDoc = std::make_unique<CPolyDoc>();
        SeedTransitionRandom(seed);
        ModelRecord* old = nullptr;
        mDoc->PrepareTransition(random, old, false);
        mDoc->StartTransition(random, 5.0, old, false, false);
        const int first = Current().mTransition.type;
        EXPECT_GE(first, TransitionSettings::kTypeSideways);
        EXPECT_LE(first, TransitionSettings::kTypeExplodeImplode);
        // The type is drawn once for the change and shared: the leaving model must move the same
        // way as the arriving one.
        EXPECT_EQ(old->mPoly.mTransition.type, first);
        mDoc->PrepareTransition(random, old, false);
        // The first change runs from 5.0 to 6.0, so at 5.3 it is still under way and its type is
        // taken over. The Prepare call above has replaced old with the record of the first change.
        mDoc->StartTransition(random, 5.3, old, false, false);
        EXPECT_EQ(Current().mTransition.type, first);
    }
}

TEST_F(TransitionTest, InvertedTransitionsRunBackwards)
{
    {
        // The scope has to cover the whole change. The reversed values are stored in the model, so
        // they can be read after the scope has ended.
        InverseTransitionScope backwards(true);
        ChangeModel("B", kOccasionBuiltIn, 0.0);
    }
    // The forward angle of this transition is 30, as the undo cases below show, and backwards adds
    // 180 to it. The spin changes its sign.
    EXPECT_DOUBLE_EQ(Current().mTransition.sidewaysAngle, 210.0);
    EXPECT_DOUBLE_EQ(Current().mTransition.sidewaysSpin, -3.0);
    {
        InverseTransitionScope backwards(true);
        ChangeModel("C", kOccasionStartUp, 0.1);
    }
    // Here reversing changes the type itself: a change that would shrink and implode becomes one
    // that explodes and grows.
    EXPECT_EQ(Current().mTransition.type, TransitionSettings::kTypeExplodeGrow);
    EXPECT_DOUBLE_EQ(Current().mTransition.explodeSpin, -2.0);
}

TEST_F(TransitionTest, SwitchingTransitionsOffEndsThemAtOnce)
{
    ModelRecord* b = ChangeModel("B", kOccasionBuiltIn, 0.0);
    mDoc->AdvanceTransitions(0.1);
    // The call gets no document, yet it finishes the change running in this one, without waiting
    // for another AdvanceTransitions. At 0.1 s the change was only a fifth done.
    EnableTransitions(false);
    EXPECT_FALSE(AreTransitionsEnabled());
    EXPECT_EQ(CountRecords(*mDoc), 1);
    EXPECT_EQ(mDoc->GetCurrentRecord(), b);
    EXPECT_FALSE(b->mPoly.InTransition());
    EXPECT_DOUBLE_EQ(b->mPoly.mDisplayScale, 1.0);
    EXPECT_DOUBLE_EQ(b->mPoly.mTransitionProgress, 1.0);
}

TEST_F(TransitionTest, TheOnlyRecordIsNeverDeleted)
{
    // The fields are set by hand to those of a model in the middle of leaving. Finishing would
    // normally remove such a record, but a document needs a current one, so the model stays and is
    // brought back to full scale.
    Poly& only = Current();
    only.mIncoming = false;
    only.mTransitionEnd = 3.0;
    only.mDisplayScale = 0.2;
    mDoc->FinishTransition(mDoc->GetCurrentRecord());
    EXPECT_EQ(CountRecords(*mDoc), 1);
    EXPECT_EQ(Current().mBaseName, "A");
    EXPECT_FALSE(Current().InTransition());
    EXPECT_DOUBLE_EQ(Current().mDisplayScale, 1.0);
}

TEST_F(TransitionTest, AFailedBuildKeepsTheCurrentModel)
{
    struct Case
    {
        const char* name;
        bool transitions;
        bool succeeds;
        int records;
    };
    const Case cases[] = {
        {"in place, failing", false, false, 1},
        {"in place, succeeding", false, true, 1},
        {"animated, failing", true, false, 1},
        {"animated, succeeding", true, true, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        mDoc = std::make_unique<CPolyDoc>();
        GetDocumentSettings().enableTransitions = c.transitions;
        Current().mBaseName = "A";
        mDoc->SetPathName("/models/a.orva", false);
        ModelRecord* before = mDoc->GetCurrentRecord();
        // The build function gets a model of its own, even when no transition is shown, and its
        // result decides what happens to that model. On false it is dropped and the old record
        // stays current; on true its record takes over, so the current record differs from before
        // even for a replacement in place.
        const bool built = mDoc->BuildNewModel(
            kOccasionBuiltIn,
            [&](Poly& poly) {
                EXPECT_NE(&poly, &before->mPoly) << "never built over the current model";
                poly.mBaseName = "B";
                return c.succeeds;
            },
            false);
        EXPECT_EQ(built, c.succeeds);
        EXPECT_EQ(CountRecords(*mDoc), c.records);
        EXPECT_EQ(Current().mBaseName, c.succeeds ? "B" : "A");
        // Only the address is compared. After a successful build in place the old record is no
        // longer in the list, so before must not be read here.
        EXPECT_EQ(mDoc->GetCurrentRecord() == before, !c.succeeds);
        if (!c.succeeds || !c.transitions)
        {
            EXPECT_EQ(mDoc->GetPathName(), "/models/a.orva");
        }
    }
}

TEST_F(TransitionTest, ABuiltModelArrivesOnTheProgramClock)
{
    // Frame export freezes the clock; so does this test, to know when the transition started.
    const double previous = SetFrozenTime(100.0);
    ASSERT_TRUE(mDoc->BuildNewModel(
        kOccasionBuiltIn,
        [](Poly& poly) {
            poly.mBaseName = "B";
            return true;
        },
        true));
    // The clock can run again at once, because the end time is already fixed in the model and the
    // later steps pass their times in.
    SetFrozenTime(previous);
    EXPECT_TRUE(Current().mIncoming);
    EXPECT_DOUBLE_EQ(Current().mTransitionEnd, 100.5);
    EXPECT_TRUE(mDoc->AdvanceTransitions(100.25));
    EXPECT_EQ(CountRecords(*mDoc), 2) << "both models are shown during the transition";
    EXPECT_TRUE(mDoc->AdvanceTransitions(100.5));
    EXPECT_EQ(CountRecords(*mDoc), 1);
}

// ---- The whole-model undo item ----

class WholeModelUndoTest : public TransitionTest
{
protected:
    void SetUp() override
    {
        TransitionTest::SetUp();
        // A skip in the base SetUp returns from that function only, so the derived one has to look
        // for it and stop as well.
        if (IsSkipped())
            return;
        ClearUndoList();
        // Without a maker from a test, the list makes the program's own items, which for the kinds
        // used here are WholeModelUndo.
        SetUndoItemMaker(nullptr);
        // The model's name stands for the model: the plain copy carries it across.
        WholeModelUndo::SetModelFunctions(
            [](Poly& poly) {
                auto copy = std::make_unique<SimplePoly>(4, 4);
                copy->mName = poly.mBaseName;
                return copy;
            },
            [this](const SimplePoly& copy, Poly& poly) {
                // False means the model could not be rebuilt. The current model then stays and the
                // user is told of the failure.
                if (copy.mName == mUnbuildable)
                    return false;
                if (copy.mName == mCancelled)
                {
                    // The build runs long enough for the window, whose Cancel the user presses.
                    ProgressScope progress;
                    // False here means the user cancelled. The function returns the same false as
                    // for an unbuildable model, but the cancelled step must pass without a message
                    // box.
                    if (!ShowProgress(0.5))
                        return false;
                }
                poly.mBaseName = copy.mName;
                // A rebuilt model counts as complete. While matching is still running, a step such
                // as Create New Model would not be recorded.
                poly.mMatchingStatus = Poly::kMatchingFinished;
                return true;
            });
    }
    void TearDown() override
    {
        ClearUndoList();
        // The rebuild function holds a pointer to this fixture, so it has to be taken out before
        // the fixture is destroyed.
        WholeModelUndo::SetModelFunctions(nullptr, nullptr);
        TransitionTest::TearDown();
    }

    // What opening a library model does to the list and the model, without a transition.
    void OpenModel(const char* name)
    {
        // Opening the group records the model and its path as they are now, so it must come before
        // both changes. The two changes then form a single step.
        BeginUndoGroup(kUndoOpenBuiltInModel);
        Current().mBaseName = name;
        mDoc->SetPathName(nullptr, false);
        EndUndoGroup();
    }

    // Tests put the name of a model here to make its rebuild fail, or in mCancelled to have it
    // cancelled. No model in these tests is called "none", so by default rebuilds succeed.
    std::string mUnbuildable = "none";
    std::string mCancelled = "none";
    ScopedScriptedServices mServices;
};

class MessageShell : public RecordingShell
{
public:
    void SetViewMessage(void*, const std::string& text) override { messages.push_back(text); }
    std::vector<std::string> messages;
};

TEST_F(WholeModelUndoTest, UndoAndRedoExchangeTheModelAndItsPath)
{
    MessageShell shell;
    ScopedShell scope(&shell);
    GetDocumentSettings().enableTransitions = false;
    mDoc->SetPathName("/models/cube.orva", false);
    OpenModel("Icosahedron");
    ASSERT_EQ(GetUndoStepCount(), 1);
    EXPECT_EQ(UndoMenuText(true), "&Undo Open Built-in Model\tCtrl+Z");
    // The plain copy, the path with its terminator and the item's own bytes.
    const auto* item = dynamic_cast<const WholeModelUndo*>(GetNewestUndoItem());
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetStoredModel()->mName, "A");
    // The path "/models/cube.orva" has 17 characters, so 18 bytes with its terminator; the last 40
    // are the item itself.
    EXPECT_EQ(GetUndoSize(), int(SimplePoly::GetMemorySize(item->GetStoredModel())) + 18 + 40);

    UndoList::Undo();
    EXPECT_EQ(Current().mBaseName, "A");
    EXPECT_EQ(mDoc->GetPathName(), "/models/cube.orva");
    EXPECT_EQ(CountRecords(*mDoc), 1) << "with transitions off the model is replaced in place";
    ASSERT_FALSE(shell.messages.empty());
    EXPECT_EQ(shell.messages.back(), "Undid Open Built-in Model");
    EXPECT_EQ(RedoMenuText(true), "&Redo Open Built-in Model\tCtrl+R");

    UndoList::Redo();
    EXPECT_EQ(Current().mBaseName, "Icosahedron");
    // Empty again, because OpenModel cleared the path: the undo put the state it replaced into the
    // item, and the redo brought that back.
    EXPECT_EQ(mDoc->GetPathName(), "");
    EXPECT_EQ(shell.messages.back(), "Redid Open Built-in Model");
    UndoList::Undo();
    EXPECT_EQ(Current().mBaseName, "A");
}

TEST_F(WholeModelUndoTest, UndoPlaysTheKindsTransitionBackwardsAndRedoForwards)
{
    struct Case
    {
        const char* name;
        bool recordedBackwards;  // as Previous Polyhedron records its step
        double undoAngle;
        double redoAngle;
    };
    // An undo runs against the direction in which the step was recorded, a redo along with it. For
    // a step recorded backwards this makes the undo run forwards, at 30, and the redo at 210.
    const Case cases[] = {
        {"a forward step", false, 210.0, 30.0},
        {"a step recorded backwards", true, 30.0, 210.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ClearUndoList();
        mDoc = std::make_unique<CPolyDoc>();
        Current().mBaseName = "A";
        {
            InverseTransitionScope backwards(c.recordedBackwards);
            OpenModel("B");
        }
        UndoList::Undo();
        EXPECT_EQ(CountRecords(*mDoc), 2);
        EXPECT_EQ(Current().mBaseName, "A");
        EXPECT_TRUE(Current().mIncoming);
        EXPECT_EQ(Current().mTransition.type, TransitionSettings::kTypeSideways);
        EXPECT_DOUBLE_EQ(Current().mTransition.sidewaysAngle, c.undoAngle);
        // Ends the change before the redo starts its own, so that the redo begins from one resting
        // record and nothing is queued or retimed.
        mDoc->FinishAllTransitions();
        EXPECT_EQ(CountRecords(*mDoc), 1);

        UndoList::Redo();
        EXPECT_EQ(Current().mBaseName, "B");
        EXPECT_DOUBLE_EQ(Current().mTransition.sidewaysAngle, c.redoAngle);
        mDoc->FinishAllTransitions();
    }
}

TEST_F(WholeModelUndoTest, AModelThatCannotBeRebuiltStaysStoredAndTheCurrentOneStays)
{
    // The step holds the model from before the opening, so it is "A" that the undo tries to
    // rebuild.
    mUnbuildable = "A";
    OpenModel("B");
    ModelRecord* before = mDoc->GetCurrentRecord();
    UndoList::Undo();
    EXPECT_EQ(mServices.services.CountCalls("MessageBox"), 1);
    EXPECT_EQ(mServices.services.LastCall("MessageBox")->text, "Undo failed");
    EXPECT_EQ(mDoc->GetCurrentRecord(), before);
    EXPECT_EQ(CountRecords(*mDoc), 1);
    EXPECT_EQ(Current().mBaseName, "B");
    // The exchange has to wait for a successful rebuild. Had "B" been put into the item first, the
    // stored "A" would be lost.
    const auto* item = dynamic_cast<const WholeModelUndo*>(GetNewestUndoItem());
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetStoredModel()->mName, "A") << "kept for a later try";
}

int64_t gLateNow = 0;
int64_t LateClock()
{
    return gLateNow += 10000;  // every report is late enough to show the window and pump it
}

// A cancelled step does not happen: the model, the list's place and its directions stay, with no
// failure told, and the next try applies the step.
TEST_F(WholeModelUndoTest, ACancelledUndoOrRedoLeavesTheModelAndTheListAsTheyWere)
{
    GetDocumentSettings().enableTransitions = false;
    const ProgressClock previous = SetProgressClock(LateClock);
    Current().mBaseName = "A";
    OpenModel("B");
    OpenModel("C");
    ASSERT_EQ(GetUndoStepCount(), 2);

    // Runs one step whose rebuild is cancelled. The name must be that of the model the step would
    // bring back: "B" for an undo from "C", and "C" for a redo from "B". Clearing the recorded
    // calls first limits the message box check to this one step.
    const auto cancelling = [&](const char* name, const std::function<void()>& step) {
        mCancelled = name;
        mServices.services.Clear();
        mServices.services.cancelAtPump = 0;
        step();
        EXPECT_EQ(mServices.services.CountCalls("MessageBox"), 0) << "the user's own cancel is no failure";
        mCancelled = "none";
        mServices.services.Clear();
    };
    cancelling("B", [] { UndoList::Undo(); });
    EXPECT_EQ(Current().mBaseName, "C");
    EXPECT_TRUE(CanUndo());
    EXPECT_FALSE(CanRedo());

    // The same step again, now without a cancel: it goes to "B", not past it, which shows that the
    // cancelled try did not move the place in the list.
    UndoList::Undo();
    EXPECT_EQ(Current().mBaseName, "B");
    cancelling("C", [] { UndoList::Redo(); });
    EXPECT_EQ(Current().mBaseName, "B");
    EXPECT_TRUE(CanRedo());

    // The items still hold both directions: undo to the start and redo to the end.
    UndoList::Undo();
    EXPECT_EQ(Current().mBaseName, "A");
    EXPECT_FALSE(CanUndo());
    UndoList::Redo();
    UndoList::Redo();
    EXPECT_EQ(Current().mBaseName, "C");
    EXPECT_FALSE(CanRedo());
    // The cancelled rebuilds returned early, and their progress scopes still have to be closed.
    EXPECT_FALSE(InProgress());
    SetProgressClock(previous);
}

TEST_F(WholeModelUndoTest, NothingIsRecordedWithoutAFinishedModelOrAWayToRebuild)
{
    // Create New Model needs a finished model to record.
    Current().mMatchingStatus = Poly::kMatchingRunning;
    AddUndo(kUndoCreateNewModel, false);
    EXPECT_TRUE(IsUndoListEmpty());
    // Open branches do not stand in the way of recording; only matching that is still running
    // does.
    Current().mMatchingStatus = Poly::kMatchingOpenBranches;
    AddUndo(kUndoCreateNewModel, false);
    EXPECT_EQ(GetUndoStepCount(), 1);

    ClearUndoList();
    WholeModelUndo::SetModelFunctions(nullptr, nullptr);
    AddUndo(kUndoOpenBuiltInModel, false);
    EXPECT_TRUE(IsUndoListEmpty()) << "a step that could never be applied is not offered";
}
}  // namespace

namespace
{
// Records which way the model's dimension changed for the panes.
class DimensionShell : public RecordingShell
{
public:
    void ModelDimensionChanged(bool entering4D) override { calls.push_back(entering4D ? "To 4D" : "To 3D"); }
};
}  // namespace

TEST_F(TransitionTest, AModelArrivingAfterA4DModelGivesThePanesTheirOwnDepthAgain)
{
    DimensionShell shell;
    ScopedShell scope(&shell);
    auto tope = std::make_unique<Polytope4D>();
    Current().mPolytope = std::move(tope);
    // The old model has a 4D polytope and the new one has none, so the shell is told once that the
    // panes go back to 3D.
    ChangeModel("B", kOccasionBuiltIn, 1.0);
    EXPECT_EQ(shell.Count("To 3D"), 1);
    // From a 3D model nothing changes.
    ChangeModel("C", kOccasionBuiltIn, 2.0);
    EXPECT_EQ(shell.Count("To 3D"), 1);
    EXPECT_EQ(shell.Count("To 4D"), 0);
}
}  // namespace transition_test
