/*
 * Checks how an area of a face diagram gets its colour and opacity from the owners covering it and
 * their winding numbers. Most tests build a loop type by hand and call CalcColor with explicit
 * option bits; others send polygons through a FaceDiagram, where Begin, the polygons and Finish
 * must come in that order and the options come from the global settings. Selection and the choice
 * of the next owner work on the same owner list, through the same callbacks. The fixture restores
 * the global options and the all-white switch after each test.
 */
#include "kernel/FaceDiagram.h"
#include "kernel/LoopType.h"
#include "kernel/PolygonFillOptions.h"
#include "kernel/RecordingSceneDrawer.h"
#include "kernel/RenderSettings.h"

#include "DiagramTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace loop_type_test
{
namespace
{
// Owners are opaque pointers, so the array only supplies distinct addresses to use as keys; its
// values are never read.
const int kOwners[4] = {};
const void* const A = &kOwners[0];
const void* const B = &kOwners[1];
const void* const C = &kOwners[2];

const ColorRGB kRed{1.0f, 0.0f, 0.0f};
const ColorRGB kBlue{0.0f, 0.0f, 1.0f};
const ColorRGB kGrey{0.5f, 0.5f, 0.5f};

constexpr uint32_t kBlend = PolygonFillOptions::kBlend;
constexpr uint32_t kSmallest = PolygonFillOptions::kSmallestOnTop;
constexpr uint32_t kSingle = PolygonFillOptions::kSingleNewColor;
constexpr uint32_t kCancel = PolygonFillOptions::kCancel;
constexpr uint32_t kModulo2 = PolygonFillOptions::kModulo2;
constexpr uint32_t kAuto = PolygonFillOptions::kAuto;
constexpr uint32_t kDense = PolygonFillOptions::kDenseWeighting;
constexpr uint32_t kLighten = PolygonFillOptions::kLighten;
constexpr uint32_t kDarken = PolygonFillOptions::kDarken;

void ExpectColor(const ColorRGB& c, float r, float g, float b)
{
    EXPECT_FLOAT_EQ(c.r, r);
    EXPECT_FLOAT_EQ(c.g, g);
    EXPECT_FLOAT_EQ(c.b, b);
}

// A loop type over its own owner array.
struct TypeFixture
{
    std::vector<LoopTypeOwner> owners;
    LoopType type;

    // The loop type is pointed at the vector's own storage, so owners must not be resized once the
    // fixture is built.
    explicit TypeFixture(std::vector<LoopTypeOwner> list) : owners(std::move(list))
    {
        type.mOwners = owners.data();
        type.mOwnerCount = int32_t(owners.size());
    }
};

// Gives each test a red, a blue and a grey owner, and saves the global settings first because some
// tests overwrite them.
class LoopTypeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mSaved = GetPolygonFillOptions();
        mSavedWhite = GetRenderSettings().allWhite;
        owners[A].color = kRed;
        owners[B].color = kBlue;
        owners[C].color = kGrey;
    }
    void TearDown() override
    {
        GetPolygonFillOptions() = mSaved;
        GetRenderSettings().allWhite = mSavedWhite;
    }

    TestOwners owners;
    PolygonFillOptions mSaved;
    bool mSavedWhite = false;
};

TEST_F(LoopTypeTest, BlendingRules)
{
    struct Case
    {
        const char* name;
        std::vector<LoopTypeOwner> list;
        uint32_t options;
        bool drawn;
        float opacity;
        // Compared only in rows where drawn is true; in the others the value has no effect on the
        // test.
        ColorRGB color;
    };
    // Each winding beyond the first applies the factor once more. Lightening grey 0.5 at winding 3
    // closes 1 - 0.8 x 0.8 = 0.36 of the gap to white, giving 0.68; darkening it at winding 2
    // gives 0.5 x 0.8 = 0.4.
    const float dense = 0.2f;  // the default density factor
    // Without modulo 2, cancelling empties an area only when its windings add up to 0, as 1 - 1
    // does; with modulo 2 an even sum such as 1 + 1 is enough. Dense weighting of windings 2 and 1
    // mixes the colours as 2/3 and 1/3.
    const Case cases[] = {
        {"one owner keeps its colour", {{A, 1}}, kBlend | kDense, true, 1.0f, kRed},
        {"two owners mix evenly", {{A, 1}, {B, 1}}, kBlend, true, 1.0f, {0.5f, 0.0f, 0.5f}},
        {"dense weighting counts the winding number", {{A, 2}, {B, 1}}, kBlend | kDense, true, 1.0f,
         {2.0f / 3.0f, 0.0f, 1.0f / 3.0f}},
        {"without dense weighting each owner counts once", {{A, 2}, {B, 1}}, kBlend, true, 1.0f,
         {0.5f, 0.0f, 0.5f}},
        {"a negative winding number fills too", {{A, -1}}, kBlend | kDense, true, 1.0f, kRed},
        {"lighten moves a dense area towards white", {{C, 3}}, kBlend | kDense | kLighten, true, 1.0f,
         {0.5f + 0.5f * (1.0f - 0.8f * 0.8f), 0.5f + 0.5f * (1.0f - 0.8f * 0.8f), 0.5f + 0.5f * (1.0f - 0.8f * 0.8f)}},
        {"darken wins over lighten", {{C, 2}}, kBlend | kDense | kLighten | kDarken, true, 1.0f,
         {0.5f * (1.0f - dense), 0.5f * (1.0f - dense), 0.5f * (1.0f - dense)}},
        {"modulo 2 takes odd windings and never lightens", {{C, 3}}, kBlend | kDense | kLighten | kModulo2, true,
         1.0f, kGrey},
        {"modulo 2 leaves an even winding empty", {{A, 2}}, kBlend | kModulo2, false, 0.0f, {}},
        {"cancelling empties a winding sum of 0", {{A, 1}, {B, -1}}, kBlend | kCancel, false, 0.0f,
         {0.5f, 0.0f, 0.5f}},
        {"without cancelling that area fills", {{A, 1}, {B, -1}}, kBlend, true, 1.0f, {0.5f, 0.0f, 0.5f}},
        {"cancelling under modulo 2 empties an even sum", {{A, 1}, {B, 1}}, kBlend | kCancel | kModulo2, false,
         0.0f, {0.5f, 0.0f, 0.5f}},
        {"no owner at all is empty", {}, kBlend, false, 0.0f, {}},
        {"a null owner is black", {{nullptr, 1}}, kBlend, true, 1.0f, {}},
        {"smallest on top takes the first owner", {{B, 1}, {A, 1}}, kSmallest, true, 1.0f, kBlue},
        {"single new colour where colours differ", {{A, 1}, {B, 1}}, kSingle, true, 1.0f, {0.9f, 0.9f, 0.9f}},
        {"single new colour keeps a colour shared by all", {{A, 1}, {A, 2}}, kSingle, true, 1.0f, kRed},
        {"colour bits off leave black", {{A, 1}}, kDense, true, 1.0f, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TypeFixture f(c.list);
        EXPECT_EQ(f.type.CalcColor(c.options, kOwnerKindCallbacks, &owners), c.drawn);
        EXPECT_FLOAT_EQ(f.type.mOpacity, c.opacity);
        if (c.drawn)
        {
            ExpectColor(f.type.mColor1, c.color.r, c.color.g, c.color.b);
            ExpectColor(f.type.mColor2, c.color.r, c.color.g, c.color.b);
        }
    }
}

TEST_F(LoopTypeTest, OpacityMultipliesOverTheWindingNumber)
{
    owners[A].opacity = 0.5f;
    // Each winding lets half of what is behind show through, so two give 1 - 0.5 x 0.5 = 0.75. The
    // colour stays pure red because the mix is divided by its total weight.
    TypeFixture twice({{A, 2}});
    EXPECT_TRUE(twice.type.CalcColor(kBlend | kDense, kOwnerKindCallbacks, &owners));
    EXPECT_FLOAT_EQ(twice.type.mOpacity, 0.75f);
    ExpectColor(twice.type.mColor1, 1.0f, 0.0f, 0.0f);

    // Two translucent owners: 1 - 0.5 * 0.75.
    owners[B].opacity = 0.25f;
    TypeFixture two({{A, 1}, {B, 1}});
    EXPECT_TRUE(two.type.CalcColor(kBlend, kOwnerKindCallbacks, &owners));
    EXPECT_FLOAT_EQ(two.type.mOpacity, 1.0f - 0.5f * 0.75f);
    // Blending weighs by opacity: red 0.5, blue 0.25.
    ExpectColor(two.type.mColor1, 2.0f / 3.0f, 0.0f, 1.0f / 3.0f);

    // Nothing opaque at all: drawn as empty, with black.
    owners[A].opacity = 0.0f;
    TypeFixture clear({{A, 1}});
    // The result is still true, since the winding rule fills the area; only the opacity of 0 says
    // that nothing shows. The weights add up to 0 here, so there is no mean colour to take.
    EXPECT_TRUE(clear.type.CalcColor(kBlend | kDense, kOwnerKindCallbacks, &owners));
    EXPECT_FLOAT_EQ(clear.type.mOpacity, 0.0f);
    ExpectColor(clear.type.mColor1, 0.0f, 0.0f, 0.0f);
}

TEST_F(LoopTypeTest, TheDiagramColoursCoveredAreasThroughTheOptions)
{
    // Through whole diagrams: a square covered twice by a half-transparent owner, and two equal
    // squares of two owners, once with the same and once with opposite orientations.
    owners[A].opacity = 0.5f;
    FaceDiagram twice;
    twice.Begin(kOwnerKindCallbacks, &owners);
    AddPolygon(twice, A, Square(0, 0, 1));
    AddPolygon(twice, A, Square(0, 0, 1));
    ASSERT_TRUE(twice.Finish(0, nullptr));
    // Two equal squares bound a single area, so the second one raises the owner's count to 2
    // instead of adding another loop type.
    ASSERT_EQ(twice.mLoopTypeCount, 1);
    EXPECT_EQ(OwnerCount(twice.mLoopTypes[0], A), 2);
    EXPECT_FLOAT_EQ(twice.mLoopTypes[0].mOpacity, 0.75f);

    owners[A].opacity = 1.0f;
    for (bool opposite : {false, true})
    {
        SCOPED_TRACE(opposite ? "opposite" : "same orientation");
        FaceDiagram d;
        d.Begin(kOwnerKindCallbacks, &owners);
        AddPolygon(d, A, Square(0, 0, 1));
        AddPolygon(d, B, opposite ? Reversed(Square(0, 0, 1)) : Square(0, 0, 1));
        // With cancelling on, equal orientations sum to 2 and still fill, while opposite ones sum
        // to 0 and leave the area empty. The owners' counts stay recorded in the loop type either
        // way.
        ASSERT_TRUE(d.Finish(FaceDiagram::kFinishCancel, nullptr));
        ASSERT_EQ(d.mLoopTypeCount, 1);
        EXPECT_EQ(OwnerCount(d.mLoopTypes[0], A), 1);
        EXPECT_EQ(OwnerCount(d.mLoopTypes[0], B), opposite ? -1 : 1);
        EXPECT_FLOAT_EQ(d.mLoopTypes[0].mOpacity, opposite ? 0.0f : 1.0f);
    }
}

TEST_F(LoopTypeTest, SmallestAreaOnTopAndSingleNewColourInADiagram)
{
    // A small blue square inside a large red one, and a red square overlapping the large one's
    // corner from outside.
    for (uint32_t options : {kSmallest, kSingle})
    {
        SCOPED_TRACE(options == kSmallest ? "smallest on top" : "single new colour");
        // The diagram takes its colouring rule from the global options, so they must be set before
        // Finish.
        GetPolygonFillOptions().mFlags = options;
        FaceDiagram d;
        d.Begin(kOwnerKindCallbacks, &owners);
        AddPolygon(d, A, Square(0, 0, 4));
        AddPolygon(d, B, Square(1, 1, 1));
        AddPolygon(d, C, Square(3, 3, 2));
        // Recolouring C after its polygon is added still counts, because the colours are worked
        // out in Finish. In the first round C is grey until this line, and the corner is expected
        // to be red.
        owners[C].color = kRed;
        ASSERT_TRUE(d.Finish(0, nullptr));
        // Types are looked up by their owners and counts, so the test does not depend on the order
        // in which the diagram stores them.
        const int inner = FindType(d, {{A, 1}, {B, 1}});
        const int corner = FindType(d, {{A, 1}, {C, 1}});
        const int red = FindType(d, {{A, 1}});
        ASSERT_GE(inner, 0);
        ASSERT_GE(corner, 0);
        ASSERT_GE(red, 0);
        ExpectColor(d.mLoopTypes[red].mColor1, 1, 0, 0);
        // The small face lies on top; two of one colour keep it; two of different colours give
        // the single new colour.
        if (options == kSmallest)
            ExpectColor(d.mLoopTypes[inner].mColor1, 0, 0, 1);
        else
            ExpectColor(d.mLoopTypes[inner].mColor1, 0.9f, 0.9f, 0.9f);
        // Both rules give red, for different reasons: C is smaller than A and so lies on top, and
        // with a single new colour A and C share theirs, so it is kept.
        ExpectColor(d.mLoopTypes[corner].mColor1, 1, 0, 0);
    }
}

TEST_F(LoopTypeTest, HiddenOwnersAndParentGroups)
{
    // A hidden owner of kind 1 does not count, whatever colour it gives.
    owners[A].hidden = true;
    TypeFixture hidden({{A, 1}, {B, 1}});
    EXPECT_TRUE(hidden.type.CalcColor(kBlend | kDense, kOwnerKindCallbacks, &owners));
    ExpectColor(hidden.type.mColor1, 0, 0, 1);
    owners[B].hidden = true;
    // With every owner hidden nothing is left to fill the area, the same outcome as an empty owner
    // list.
    EXPECT_FALSE(hidden.type.CalcColor(kBlend | kDense, kOwnerKindCallbacks, &owners));
    owners[A].hidden = owners[B].hidden = false;

    // Owners of one parent count together: opposite counts cancel inside the group.
    owners[A].parent = C;
    owners[B].parent = C;
    // The cancel bit is not set, yet the area is empty: within a group the counts are added first,
    // and 1 - 1 leaves nothing to draw. The same two owners without a parent fill the area in
    // BlendingRules.
    TypeFixture grouped({{A, 1}, {B, -1}});
    EXPECT_FALSE(grouped.type.CalcColor(kBlend | kDense, kOwnerKindCallbacks, &owners));
    TypeFixture summed({{A, 1}, {B, 1}});
    EXPECT_TRUE(summed.type.CalcColor(kBlend | kDense, kOwnerKindCallbacks, &owners));
    // The group's colours are its last owner's, weighted by the group's winding number.
    ExpectColor(summed.type.mColor1, 0, 0, 1);
    EXPECT_FLOAT_EQ(summed.type.mOpacity, 1.0f);
}

TEST_F(LoopTypeTest, SelectionPalesTheAreaAndPicksTheNextOwner)
{
    // The windings 1, 1 and 2 make a total of 4, so the mix is a quarter red, a quarter blue and
    // half grey: (0.5, 0.25, 0.5).
    TypeFixture f({{A, 1}, {B, 1}, {C, 2}});
    f.type.CalcColor(kBlend | kDense, kOwnerKindCallbacks, &owners);
    const ColorRGB mixed = f.type.mColor1;
    // GetColor switches the lighting through the current scene drawer, so the recorder has to be
    // installed before the calls. It is declared before the scope that installs it and therefore
    // outlives it.
    RecordingSceneDrawer drawer;
    ScopedSceneDrawer scoped(&drawer);

    EXPECT_FALSE(f.type.IsSelected(kOwnerKindCallbacks, &owners));
    EXPECT_FLOAT_EQ(f.type.SelectedFraction(kOwnerKindCallbacks, &owners), 0.0f);
    // Nothing selected: the pick starts after position 1.
    EXPECT_EQ(f.type.NextOwner(kOwnerKindCallbacks, &owners), C);
    ColorRGB out;
    EXPECT_FALSE(f.type.GetColor(out, false, true, kOwnerKindCallbacks, &owners));
    ExpectColor(out, mixed.r, mixed.g, mixed.b);
    GetRenderSettings().allWhite = true;
    EXPECT_FALSE(f.type.GetColor(out, false, true, kOwnerKindCallbacks, &owners));
    ExpectColor(out, 1, 1, 1);
    GetRenderSettings().allWhite = false;
    // An unselected area must leave the lighting alone, whether it is drawn in its own colour or
    // in white.
    EXPECT_EQ(drawer.CountCalls("UseDefaultLights"), 0);

    owners[C].selected = true;
    EXPECT_TRUE(f.type.IsSelected(kOwnerKindCallbacks, &owners));
    // C holds 2 of the 4 windings.
    EXPECT_FLOAT_EQ(f.type.SelectedFraction(kOwnerKindCallbacks, &owners), 0.5f);
    // The search starts after the selected owner and wraps: from C, the last in the list, it goes
    // on to A.
    EXPECT_EQ(f.type.NextOwner(kOwnerKindCallbacks, &owners), A);
    // The result reports that this call switched the lighting off, not merely that the area is
    // selected. The colour moves towards white by the selected fraction, here from (0.5, 0.25,
    // 0.5) to (0.75, 0.625, 0.75).
    EXPECT_TRUE(f.type.GetColor(out, false, true, kOwnerKindCallbacks, &owners));
    EXPECT_FALSE(drawer.lighting);
    ExpectColor(out, mixed.r + 0.5f * (1 - mixed.r), mixed.g + 0.5f * (1 - mixed.g), mixed.b + 0.5f * (1 - mixed.b));
    // Lighting is already off: the second call switches nothing.
    EXPECT_FALSE(f.type.GetColor(out, true, true, kOwnerKindCallbacks, &owners));
    // With the second argument true a selected area comes out fully white instead of partly paled.
    ExpectColor(out, 1, 1, 1);

    // A hidden owner leaves both sums; a selected owner whose group cancels selects nothing.
    owners[A].hidden = true;
    // Without A the total drops to 3, of which C still has 2.
    EXPECT_FLOAT_EQ(f.type.SelectedFraction(kOwnerKindCallbacks, &owners), 2.0f / 3.0f);
    // The wrapped search would reach A first, but hidden owners are passed over.
    EXPECT_EQ(f.type.NextOwner(kOwnerKindCallbacks, &owners), B);
    owners[B].hidden = true;
    owners[C].selected = true;
    // Every other owner hidden or selected: the owner at the starting position.
    EXPECT_EQ(f.type.NextOwner(kOwnerKindCallbacks, &owners), C);
    TypeFixture cancelled({{C, 0}});
    // C is still selected here, but its winding number of 0 means it does not count for this area.
    EXPECT_FALSE(cancelled.type.IsSelected(kOwnerKindCallbacks, &owners));
}

TEST_F(LoopTypeTest, DrawFlagsFollowTheSwitches)
{
    // With kAuto the modulo 2 bit follows nonOrientable, being cleared as well as set. Without it
    // the bit stays as the user left it, except that cancelling on a non-orientable surface turns
    // it on.
    struct Case
    {
        uint32_t options;
        bool cancel, nonOrientable;
        uint32_t expected;
    };
    const Case cases[] = {
        {kBlend | kDense, false, false, kBlend | kDense},
        {kBlend | kDense, false, true, kBlend | kDense},
        {kBlend | kAuto, false, true, kBlend | kAuto | kModulo2},
        {kBlend | kAuto | kModulo2, false, false, kBlend | kAuto},
        {kBlend | kModulo2, false, false, kBlend | kModulo2},
        {kBlend, true, false, kBlend | kCancel},
        {kBlend, true, true, kBlend | kCancel | kModulo2},
        {kBlend | kAuto, true, false, kBlend | kAuto | kCancel},
    };
    for (const Case& c : cases)
    {
        // The function starts from the global flags, so each row writes them first; TearDown puts
        // the old ones back.
        GetPolygonFillOptions().mFlags = c.options;
        EXPECT_EQ(GetDiagramDrawFlags(c.cancel, c.nonOrientable), c.expected)
            << std::hex << c.options << " " << c.cancel << c.nonOrientable;
    }
    // The defaults.
    EXPECT_EQ(PolygonFillOptions().mFlags, 0x41u);
    // The expected colours in BlendingRules are written for this factor, so a new default means
    // changing them too.
    EXPECT_DOUBLE_EQ(PolygonFillOptions().mDensityFactor, 0.2);
}
}  // namespace
}  // namespace loop_type_test
