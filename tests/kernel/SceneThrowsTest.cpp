/*
 * Checks how mouse drags and throws change the scene's morph, fold, shrink and slice values. A
 * drag is applied directly to a throw, while a started throw advances when the throws are stepped,
 * by the time that has passed on the program clock. The fixture freezes that clock, so the tests
 * choose the elapsed seconds themselves.
 */
#include "kernel/ProgramClock.h"
#include "kernel/SceneParameters.h"
#include "kernel/SceneThrows.h"
#include "support/RecordingShell.h"

#include <gtest/gtest.h>

namespace scene_throws_test
{
namespace
{
// Throws, scene parameters, the clamp flag and the clock are global, so the fixture stops the
// throws and sets the rest back around each test.
class SceneThrowsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mSaved = GetSceneParameters();
        // The clock starts at 20 seconds; the times set in the tests count from there.
        mPreviousTime = SetFrozenTime(20.0);
        StopAllMouseThrows();
        SetMouseThrowBounce(false);
    }
    void TearDown() override
    {
        StopAllMouseThrows();
        GetSceneParameters() = mSaved;
        gClampMorphing = true;
        SetFrozenTime(mPreviousTime);
    }
    SceneParameters mSaved;
    double mPreviousTime = -1.0;
};
}  // namespace

TEST_F(SceneThrowsTest, DragsMoveTheirValueByTheirRate)
{
    struct Case
    {
        const char* name;
        MouseThrow* t;
        double* value;
        double change;  // for a drag of 100 pixels to the right
        const char* redraw;
    };
    SceneThrows& throws = GetSceneThrows();
    SceneParameters& scene = GetSceneParameters();
    const Case kCases[] = {
        {"morph", &throws.morph, &scene.morphRatio, 0.2, "ViewsOfType 16384"},
        {"fold", &throws.fold, &scene.foldRatio, -0.2, "ViewsOfType 76815"},
        {"4D shrink", &throws.shrink4D, &scene.shrink4D, 0.2, "ViewsOfType 2048"},
        {"4D net shrink", &throws.netShrink4D, &scene.netShrink4D, 0.2, "ViewsOfType 65536"},
        {"slice depth", &throws.sliceDepth, &scene.sliceRatio, 0.1, nullptr},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        RecordingShell shell;
        ScopedShell installed(&shell);
        *c.value = 0.4;
        // Sideways and upwards count the same.
        c.t->ApplyMouseDelta(60.0f, -40.0f);
        // Right and up add: 60 - (-40) = 100 pixels. At 0.002 per pixel morph goes from 0.4 to
        // 0.6, while fold runs the other way, to 0.2.
        EXPECT_NEAR(*c.value, 0.4 + c.change, 1e-12);
        // Drags do not redraw by themselves; a moving throw marks its views.
        EXPECT_TRUE(shell.calls.empty());
        c.t->Start(1.0f, 0.0f);
        InvalidateMouseThrowTargets();
        if (c.redraw)
        {
            EXPECT_EQ(shell.Count(c.redraw), 1);
        }
        // Stopped here so that it is not still moving, and marking its own views, in the next
        // case.
        c.t->Stop();
    }
}

TEST_F(SceneThrowsTest, AThrownMorphSwingsBetweenTheModelsUnlessUnclamped)
{
    MorphThrow& morph = GetSceneThrows().morph;
    GetSceneParameters().morphRatio = 0.5;
    morph.Start(500.0f, 0.0f);  // one unit of ratio per second
    SetFrozenTime(21.0);
    StepMouseThrows(nullptr);
    // One second at one unit would reach 1.5; the value stops at exactly 1.0 and the throw turns
    // round.
    EXPECT_EQ(GetSceneParameters().morphRatio, 1.0);
    SetFrozenTime(21.8);
    StepMouseThrows(nullptr);
    // Another 0.8 seconds, now downwards: 1.0 - 0.8 = 0.2.
    EXPECT_NEAR(GetSceneParameters().morphRatio, 0.2, 1e-6);

    gClampMorphing = false;
    GetSceneParameters().morphRatio = 0.5;
    morph.Start(500.0f, 0.0f);
    SetFrozenTime(23.8);
    StepMouseThrows(nullptr);
    // From 21.8 to 23.8 are two seconds, so 0.5 + 2 = 2.5, past the end that held before.
    EXPECT_NEAR(GetSceneParameters().morphRatio, 2.5, 1e-6);

    // A ratio this close to 0 snaps to exactly 0, even with clamping off.
    SetMorphRatio(3e-8, false);
    EXPECT_EQ(GetSceneParameters().morphRatio, 0.0);
}
}  // namespace scene_throws_test
