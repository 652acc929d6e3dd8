/*
 * Checks the scene drawer interface through a recording drawer, and checks the rules that decide
 * which triangles, texts and labels get drawn. Some tests install the recorder for a scope or call
 * it directly, then read back its call log, counters and colours. The text tests build a reach
 * from a matrix and a window size and ask it about anchors and sizes. The label test passes such a
 * reach to a cell collector, offers labels and compares the numbers that stay. Render settings and
 * text offsets are shared state, so the tests that change them set them again before they end.
 */
#include "kernel/FaceImage.h"
#include "kernel/RecordingSceneDrawer.h"
#include "kernel/RenderSettings.h"
#include "kernel/SceneDrawer.h"
#include "kernel/SceneLabelCells.h"
#include "kernel/SceneTextReach.h"

#include <gtest/gtest.h>

#include <vector>

namespace scene_drawer_test
{
TEST(SceneDrawer, WithoutAViewNothingIsDrawn)
{
    EXPECT_FALSE(IsSceneDrawerInstalled());
    // With no drawer installed the current drawer is still a usable object, so callers need no
    // null check before drawing.
    SceneDrawer& silent = CurrentSceneDrawer();
    EXPECT_FALSE(silent.IsPicking());
    EXPECT_FALSE(silent.IsPrinting());
    // SetLighting answers the state it replaces. The second call must therefore return the false
    // set here, and it puts wasLit back in the same step.
    const bool wasLit = silent.SetLighting(false);
    EXPECT_FALSE(silent.SetLighting(wasLit));  // still a readable state to restore

    // Declared outside the scope because its log is read after the scope has ended.
    RecordingSceneDrawer recorder;
    {
        ScopedSceneDrawer scope(&recorder);
        EXPECT_TRUE(IsSceneDrawerInstalled());
        EXPECT_EQ(&CurrentSceneDrawer(), &recorder);
        CurrentSceneDrawer().DrawCircle3D(Vec3D{0, 0, 0}, Vec3D{0, 0, 1}, 2.0, 120, false, nullptr);
    }
    EXPECT_FALSE(IsSceneDrawerInstalled());
    ASSERT_EQ(recorder.CountCalls("DrawCircle3D"), 1);
    // The arguments are logged flattened: the two vectors take values 0 to 5 and the radius 6, so
    // the segment count 120 sits at 7.
    EXPECT_DOUBLE_EQ(recorder.LastCall("DrawCircle3D")->values[7], 120.0);
}

TEST(SceneDrawer, TrianglesWaitOnlyWhenTranslucent)
{
    const float opaque[4] = {1, 0, 0, 1.0f};
    // An alpha just below 1 already counts as translucent; there is no rounding up to opaque.
    const float almost[4] = {1, 0, 0, 0.999f};
    EXPECT_TRUE(DrawsTriangleAtOnce(opaque, 0, nullptr, false));
    EXPECT_FALSE(DrawsTriangleAtOnce(almost, 0, nullptr, false));
    EXPECT_FALSE(DrawsTriangleAtOnce(almost, kTriangleQueueBefore, nullptr, false));
    EXPECT_TRUE(DrawsTriangleAtOnce(almost, kTriangleDrawNow, nullptr, false));
    EXPECT_TRUE(DrawsTriangleAtOnce(almost, 0, nullptr, true));  // picking never waits

    RecordingSceneDrawer recorder;
    const Vec3D corners[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    // The result tells whether the triangle was drawn at once: the opaque one returns true and
    // raises drawnTriangles, the translucent one returns false and raises queuedTriangles.
    EXPECT_TRUE(recorder.AddTriangle(corners, Vec3D{0, 0, 1}, opaque, 0, 2.0, nullptr, nullptr, nullptr));
    EXPECT_FALSE(recorder.AddTriangle(corners, Vec3D{0, 0, 1}, almost, 0, 2.0, nullptr, nullptr, nullptr));
    EXPECT_EQ(recorder.drawnTriangles, 1);
    EXPECT_EQ(recorder.queuedTriangles, 1);
    // Value 3 is the x of the second corner, 1, multiplied by the scale 2.0.
    EXPECT_DOUBLE_EQ(recorder.LastCall("AddTriangle")->values[3], 2.0);  // corners come scaled
}

TEST(SceneDrawer, AllWhiteModeWhitensColours)
{
    RecordingSceneDrawer recorder;
    recorder.SetColor3f(0.2f, 0.4f, 0.6f);
    EXPECT_FLOAT_EQ(recorder.color[0], 0.2f);
    GetRenderSettings().allWhite = true;
    EXPECT_TRUE(recorder.AllWhiteMode());
    // Red is in the low byte: 0xFF gives 1.0, 0x80 gives 128/255 and the blue byte is 0. Red is
    // 1.0 in both modes, so green is the component that tells them apart.
    recorder.SetMaterialColorRGB(0x000080FF);
    EXPECT_FLOAT_EQ(recorder.material[0], 1.0f);
    EXPECT_FLOAT_EQ(recorder.material[1], 1.0f);
    // The mode is read when a colour is set, so the same call now yields the real colour without a
    // new recorder.
    GetRenderSettings().allWhite = false;
    recorder.SetMaterialColorRGB(0x000080FF);
    EXPECT_FLOAT_EQ(recorder.material[0], 1.0f);
    EXPECT_NEAR(recorder.material[1], 128.0f / 255.0f, 1e-6);
    EXPECT_FLOAT_EQ(recorder.material[2], 0.0f);
}

TEST(SceneDrawer, TextOffsetsAreSavedSetAndRestored)
{
    // Offset and mode are set as a pair, so both are saved before the change and handed back
    // together.
    const double lift = GetTextOffset();
    const int mode = GetTextOffsetMode();
    SetTextOffset(0.25, 1);
    EXPECT_DOUBLE_EQ(GetTextOffset(), 0.25);
    EXPECT_EQ(GetTextOffsetMode(), 1);
    SetTextOffset(lift, mode);
    EXPECT_DOUBLE_EQ(GetTextOffset(), lift);

    const float grey[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    SetSceneTextColor(grey);
    EXPECT_FLOAT_EQ(GetRenderSettings().sceneTextColor[0], 0.5f);
    // The settings outlive the test, so the grey must not stay behind for later tests.
    const float white[4] = {1, 1, 1, 1};
    SetSceneTextColor(white);
}
// A 200 x 200 pixel window: parallel, 10 pixels to a unit; in perspective, 100 pixels to a unit
// at depth 1 (10 at depth 10). A text of size 1 has an em of one unit.
TEST(SceneDrawer, TextsReachTheScreenOnlyWhereTheyCanBeRead)
{
    // A unit along x becomes 0.1 of the half window, and half of 200 pixels is 100, hence 10
    // pixels. The window therefore spans -10 to 10 units in x and y.
    const double parallel[16] = {0.1, 0, 0, 0, 0, 0.1, 0, 0, 0, 0, -0.1, 0, 0, 0, 0, 1};
    // Stored column by column: the -1 at entry 11 makes w equal to -z. At z = -10 a unit is
    // divided by 10, giving 0.1 of 100 pixels, which is 10.
    const double perspective[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, -1, 0, 0, -0.2, 0};
    const SceneTextReach flat(parallel, 200.0, 200.0, 1.0, false);
    const SceneTextReach kept(parallel, 200.0, 200.0, 1.0, true);
    const SceneTextReach deep(perspective, 200.0, 200.0, 1.0, false);
    const SceneTextReach deepKept(perspective, 200.0, 200.0, 1.0, true);
    // Built without a matrix or a window, so it has nothing to refuse a text by.
    const SceneTextReach unknown;
    // Texts drawn at no size: a model arriving in a transition starts at none.
    const SceneTextReach sizeless(parallel, 200.0, 200.0, 0.0, false);
    const SceneTextReach sizelessKept(parallel, 200.0, 200.0, 0.0, true);
    // The em decides first: size 0.3 gives 3 pixels and is dropped, and at depth 40 an em is 100 /
    // 40 = 2.5 pixels and is dropped too. Position has slack for the length of a text: x = 15 is 5
    // units past the edge and still shows, y = -30 is 20 units past and does not. A text that
    // keeps its size skips the em test but not the window test, while a scene scale of 0 refuses
    // both kinds, even at size 1e6.
    const struct
    {
        const char* name;
        // A reference, so the reaches above must outlive the table.
        const SceneTextReach& reach;
        Vec3D anchor;
        double size;
        bool shows;
    } kCases[] = {
        {"an em of 10 pixels in the middle", flat, Vec3D{0, 0, 0}, 1.0, true},
        {"an em of 3 pixels", flat, Vec3D{0, 0, 0}, 0.3, false},
        {"an em of 10 pixels just off the window's edge", flat, Vec3D{15, 0, 0}, 1.0, true},
        {"an em of 10 pixels far off the window's edge", flat, Vec3D{0, -30, 0}, 1.0, false},
        {"a text that keeps its size, however small", kept, Vec3D{0, 0, 0}, 0.01, true},
        {"a text that keeps its size, far off the window", kept, Vec3D{50, 0, 0}, 0.01, false},
        {"an em of 10 pixels at depth 10", deep, Vec3D{0, 0, -10}, 1.0, true},
        {"the same em at depth 40", deep, Vec3D{0, 0, -40}, 1.0, false},
        {"behind the eye by less than its reach", deep, Vec3D{0, 0, 0.005}, 0.001, true},
        {"behind the eye by far more than its reach", deep, Vec3D{0, 0, 5}, 0.001, false},
        {"a reach that cannot tell", unknown, Vec3D{1e9, 0, 0}, 1e-9, true},
        {"a text that keeps its size, behind the eye", deepKept, Vec3D{0, 0, 5}, 0.001, true},
        {"a big text in the middle of a scene drawn at no size", sizeless, Vec3D{0, 0, 0}, 1e6, false},
        {"a text that keeps its size in a scene drawn at no size", sizelessKept, Vec3D{0, 0, 0}, 1.0, false},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.reach.Shows(c.anchor, c.size), c.shows);
    }
    // A drawer that cannot say where points land lets every text through.
    EXPECT_TRUE(CurrentSceneDrawer().GetSceneTextReach(0).Shows(Vec3D{1e9, 0, 0}, 1e-9));
}

// Labels piled on one spot of the window: only the nearest is drawn, and the selected one. The view
// of the reach test: 10 pixels a unit, depth growing away from the eye (down z); a text of size 1
// has an em of 10 pixels, so a cell is 32 by 16 pixels.
TEST(SceneDrawer, LabelsKeepACellOfTheWindowEach)
{
    const double parallel[16] = {0.1, 0, 0, 0, 0, 0.1, 0, 0, 0, 0, -0.1, 0, 0, 0, 0, 1};
    const SceneTextReach view(parallel, 200.0, 200.0, 1.0, false);
    const SceneTextReach unknown;
    struct Label
    {
        Vec3D anchor;
        double size;
        bool selected;
    };
    // Offsets in units turn into pixels times ten: 0.1 is 1 pixel and shares a cell, 5 units are
    // 50 pixels and exceed the 32 of a cell's width, 2 units upwards are 20 and exceed its height
    // of 16. At equal depth the label offered first stays. Being selected saves a label from a
    // nearer one, but not from being too small: size 0.1 is an em of 1 pixel.
    const struct
    {
        const char* name;
        const SceneTextReach& reach;
        std::vector<Label> labels;
        // Offer numbers, that is, positions in labels, in ascending order.
        std::vector<int> kept;
    } kCases[] = {
        {"two on one spot, the same depth: the first", view, {{{0, 0, 0}, 1, false}, {{0.1, 0.1, 0}, 1, false}}, {0}},
        {"two on one spot: the nearer", view, {{{0, 0, -1}, 1, false}, {{0.1, 0, 1}, 1, false}}, {1}},
        {"three on one spot: the nearest", view,
         {{{0, 0, 0}, 1, false}, {{0, 0, 2}, 1, false}, {{0, 0, 1}, 1, false}}, {1}},
        {"apart by five ems", view, {{{0, 0, 0}, 1, false}, {{5, 0, 0}, 1, false}}, {0, 1}},
        {"one above the other by two ems", view, {{{0, 0, 0}, 1, false}, {{0, 2, 0}, 1, false}}, {0, 1}},
        {"big labels a little apart", view, {{{0, 0, 0}, 10, false}, {{2, 0, 0}, 10, false}}, {0}},
        {"a selected one behind", view, {{{0, 0, 1}, 1, false}, {{0, 0, 0}, 1, true}}, {0, 1}},
        {"too small to read", view, {{{0, 0, 0}, 0.1, false}, {{5, 0, 0}, 0.1, true}}, {}},
        {"far off the window", view, {{{100, 0, 0}, 1, false}}, {}},
        {"a reach that cannot tell", unknown, {{{0, 0, 0}, 1, false}, {{0, 0, 1}, 1, false}}, {0, 1}},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.name);
        // A new collector for each case, since labels offered earlier compete with later ones.
        SceneLabelCells cells(c.reach);
        for (size_t i = 0; i < c.labels.size(); ++i)
            cells.Offer(int(i), c.labels[i].anchor, c.labels[i].size, c.labels[i].selected);
        // Read after the last offer, because a later label can push out an earlier one, as in the
        // case where label 1 is nearer than label 0.
        EXPECT_EQ(cells.Kept(), c.kept);
    }
}

}  // namespace scene_drawer_test
