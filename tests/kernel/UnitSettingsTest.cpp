/*
 * Checks how unit settings convert model lengths to twips, write angles, choose colour pages and
 * shading, and pass through the registry. Each test builds its own UnitSettings, while the sphere
 * options, the kit style, the shell and the model link are shared state that is put back
 * afterwards. Calls that reach the shell are recorded as text, so a test clears the list, performs
 * one action and compares what was sent and in which order. The fake model link supplies the
 * answers about the current model.
 */
#include "kernel/MemorySettingsStore.h"
#include "kernel/Registry.h"
#include "kernel/RenderSettings.h"
#include "kernel/SphereOptions.h"
#include "kernel/UnitSettings.h"
#include "kernel/ViewTypes.h"
#include "support/RecordingShell.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace unit_settings_test
{
namespace
{
// The sphere switches and the kit style are program-wide; every test here gets them back as found.
class UnitSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mSavedSpheres = GetSphereOptions();
        mSavedKitStyle = GetRenderSettings().kitStyle;
    }
    // GoogleTest runs this after the body even when an assertion has ended it early, so changed
    // switches do not leak into the next test.
    void TearDown() override
    {
        GetSphereOptions() = mSavedSpheres;
        GetRenderSettings().kitStyle = mSavedKitStyle;
    }

    RecordingShell mShell;
    // Declared after mShell, so it is destroyed first and the shell is still alive when the scope
    // ends.
    ScopedShell mShellScope{&mShell};

private:
    SphereOptions mSavedSpheres;
    bool mSavedKitStyle = false;
};

// Answers the questions of the automatic colour-pages rule as set, and counts the net layouts.
class FakeModelLink : public UnitModelLink
{
public:
    // The starting values describe a plain model in one colour without images, which automatic
    // mode prints on single-colour pages.
    bool hasModel = true;
    bool kitBuildable = false;
    bool convex = false;
    bool original = true;
    bool allSameColor = true;
    bool images = false;
    int relayouts = 0;

    bool HasCurrentModel() override { return hasModel; }
    void RelayoutNets() override { ++relayouts; }
    bool ShownSideIsKitBuildable() override { return kitBuildable; }
    bool IsConvex() override { return convex; }
    bool ShownSideIsOriginal() override { return original; }
    bool ShownFacesAllSameColor() override { return allSameColor; }
    bool ShownFacesHaveImages() override { return images; }
};

class ScopedModelLink
{
public:
    // SetUnitModelLink returns the link it replaces, and the destructor puts that one back. The
    // link passed in must outlive this object, so declare it first.
    explicit ScopedModelLink(UnitModelLink* link) : mPrevious(SetUnitModelLink(link)) {}
    ~ScopedModelLink() { SetUnitModelLink(mPrevious); }

private:
    UnitModelLink* mPrevious;
};

std::string Angle(const UnitSettings& u, double radians, const char* sign)
{
    char buffer[64];
    const int n = u.FormatAngle(buffer, sizeof buffer, radians, sign);
    // FormatAngle returns the number of characters written, without the terminator; checking it
    // here covers every angle formatted through this helper.
    EXPECT_EQ(n, int(std::string(buffer).size()));
    return buffer;
}

constexpr double kDeg = 3.141592653589793 / 180.0;
}  // namespace

TEST_F(UnitSettingsTest, DefaultsAreCentimetresAtScaleEight)
{
    const UnitSettings u(true);
    EXPECT_EQ(u.GetDistanceUnit(), kUnitCm);
    EXPECT_STREQ(u.GetUnitName(), "cm");
    // A twip is 1/1440 inch, so a centimetre holds 1440 / 2.54 of them.
    EXPECT_DOUBLE_EQ(u.mTwipsPerUnit, 566.9291338582677);
    EXPECT_DOUBLE_EQ(u.GetScale(), 8.0);
    EXPECT_EQ(u.GetAngleMode(), kAngleDegrees);
    EXPECT_EQ(u.mMaxFacesPerNet, 1000000);
    EXPECT_EQ(u.mCoincEdgeMethod, 8388608);
    EXPECT_EQ(u.mColorPagesMode, kAutoColorPages);
    EXPECT_EQ(u.mNetSpacing, 567);  // one centimetre to the nearest twip
    EXPECT_EQ(u.mPrintCellLines, 2);
    EXPECT_EQ(u.mNumNetsToPrint, 1);
    EXPECT_FLOAT_EQ(u.mPrintShadeMax, 0.25f);
    EXPECT_EQ(u.mPrintLineWidth, 1);
    EXPECT_EQ(u.mPrintCellLineWidth, 10);
    // The bitwise OR is zero only if all four margins are zero.
    int margins = u.mLeftMargin | u.mRightMargin | u.mTopMargin | u.mBottomMargin;
    EXPECT_EQ(margins, 0);

    // A model edge of 1 prints as 8 cm.
    EXPECT_NEAR(u.ModelToTwips(1.0), 8.0 * 1440.0 / 2.54, 1e-9);
    EXPECT_EQ(u.ModelToTwipsRounded(1.0), 4535);  // 4535.43
}

TEST_F(UnitSettingsTest, EachUnitHasItsNameAndSizeInTwips)
{
    struct Case
    {
        int unit;
        const char* name;
        double twips;
    };
    const Case kCases[] = {
        {kUnitMm, "mm", 56.69291338582678},      {kUnitCm, "cm", 566.9291338582677},
        {kUnitMetres, "metres", 56692.913385826774}, {kUnitInches, "inches", 1440.0},
        {kUnitFeet, "feet", 17280.0},
    };
    UnitSettings u(true);
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        u.SetDistanceUnit(c.unit);
        EXPECT_STREQ(u.GetUnitName(), c.name);
        // The tolerances grow with the unit, because a metre is a thousand times as many twips as
        // a millimetre and carries a larger rounding error.
        EXPECT_NEAR(u.mTwipsPerUnit, c.twips, c.twips * 1e-15);
        EXPECT_NEAR(u.UnitsToTwips(2.0), 2.0 * c.twips, c.twips * 1e-14);
        EXPECT_NEAR(u.TwipsToUnits(c.twips * 3.0), 3.0, 1e-14);
    }

    // Unset and out-of-range units have no name.
    const UnitSettings unset(false);
    // Built with false, the object has no unit yet, and its name must still be printable text.
    EXPECT_EQ(unset.GetDistanceUnit(), -1);
    EXPECT_STREQ(unset.GetUnitName(), "??");
    // Written straight into the member, because the setter refuses 5 and would leave the old unit
    // in place.
    u.mDistanceUnit = 5;
    EXPECT_STREQ(u.GetUnitName(), "??");
}

TEST_F(UnitSettingsTest, ChangingUnitKeepsThePrintedSize)
{
    UnitSettings u(true);
    const double printed = u.ModelToTwips(1.0);
    mShell.calls.clear();

    // The setter returns the unit that was in force before the call.
    EXPECT_EQ(u.SetDistanceUnit(kUnitInches), kUnitCm);
    EXPECT_EQ(u.GetDistanceUnit(), kUnitInches);
    // The scale is multiplied by the old unit's twips and divided by the new one's, so 8 cm
    // becomes about 3.15 inches and the printed length stays the same.
    EXPECT_NEAR(u.GetScale(), 8.0 * 566.9291338582677 / 1440.0, 1e-12);
    EXPECT_NEAR(u.GetScale(), 3.1496, 1e-4);
    EXPECT_NEAR(u.ModelToTwips(1.0), printed, 1e-9);
    // Only the presence of the message is required here, not how often it is sent.
    EXPECT_GE(mShell.Count("Info 1"), 1);

    // And back again through millimetres.
    EXPECT_EQ(u.SetDistanceUnit(kUnitMm), kUnitInches);
    // 8 cm is 80 mm. The value has passed through inches, so it is compared with a tolerance.
    EXPECT_NEAR(u.GetScale(), 80.0, 1e-12);
    EXPECT_NEAR(u.ModelToTwips(1.0), printed, 1e-9);

    // A unit outside 0..4 changes nothing and answers the current one.
    mShell.calls.clear();
    for (int bad : {-1, 5, 100})
    {
        EXPECT_EQ(u.SetDistanceUnit(bad), kUnitMm);
        EXPECT_EQ(u.GetDistanceUnit(), kUnitMm);
        EXPECT_NEAR(u.GetScale(), 80.0, 1e-12);
    }
    EXPECT_TRUE(mShell.calls.empty());
}

TEST_F(UnitSettingsTest, ScaleMustBePositiveButTheViewsRefreshEitherWay)
{
    FakeModelLink link;
    ScopedModelLink linkScope(&link);
    UnitSettings u(true);
    // With spheres shown, a scale refresh goes to all views, which gives the test a visible call
    // to look for.
    GetSphereOptions().showSpheres = true;

    // NaN is listed because every ordered comparison with it is false: a check written as scale <=
    // 0 would let it through.
    const double kRejected[] = {0.0, -2.0, std::numeric_limits<double>::quiet_NaN()};
    for (double scale : kRejected)
    {
        SCOPED_TRACE(scale);
        mShell.calls.clear();
        link.relayouts = 0;
        u.SetScale(scale, false);
        EXPECT_DOUBLE_EQ(u.GetScale(), 8.0);
        // A refused scale still refreshes the views and lays out the nets once, but sends no "Info
        // 1".
        EXPECT_EQ(mShell.calls, std::vector<std::string>{"InvalidateAll"});
        EXPECT_EQ(link.relayouts, 1);
    }

    // With undo, the undo item opens before the scale changes.
    mShell.calls.clear();
    u.SetScale(2.5, true);
    EXPECT_DOUBLE_EQ(u.GetScale(), 2.5);
    // Comparing the whole list fixes the order as well: the undo item, the refresh, then the
    // message.
    EXPECT_EQ(mShell.calls, (std::vector<std::string>{"Undo 26", "InvalidateAll", "Info 1"}));
}

TEST_F(UnitSettingsTest, ScaleRefreshReachesOnlyTheViewsThatShowLengths)
{
    struct Case
    {
        const char* name;
        bool spheres, circles;
        int edgeData;
        std::vector<std::string> calls;
    };
    const std::string kNetViews = "ViewsOfType " + std::to_string(kViewFamilyNet);
    // Spheres, or their circles on nets, refresh everything, and then no separate call for the net
    // views follows even if edge lengths are shown. Edge lengths alone reach only the net views.
    // The edge data are bit flags, so the face angles set beside them must not hide the lengths.
    const Case kCases[] = {
        {"spheres shown", true, false, 0, {"InvalidateAll", "Info 1"}},
        {"sphere circles on nets", false, true, kNetEdgeLengths, {"InvalidateAll", "Info 1"}},
        {"edge lengths on nets", false, false, kNetEdgeLengths | kNetFaceAngles, {kNetViews, "Info 1"}},
        {"edge names on nets", false, false, kNetEdgeNames, {"Info 1"}},
        {"nothing depends on the scale", false, false, 0, {"Info 1"}},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        GetSphereOptions().showSpheres = c.spheres;
        GetSphereOptions().showIntersectionsOnNets = c.circles;
        UnitSettings u(true);
        u.mNetEdgeData = c.edgeData;
        // Cleared after the object is set up, so that only calls made by SetScale are compared.
        mShell.calls.clear();
        u.SetScale(3.0, false);
        EXPECT_EQ(mShell.calls, c.calls);
    }
}

TEST_F(UnitSettingsTest, MarginsAreCentimetresKeptInTwips)
{
    UnitSettings u(true);
    u.SetDistanceUnit(kUnitInches);  // margins ignore the unit
    u.SetMargins(1.5f, 0.0f, 2.54f, 0.001f);
    // 1.5 cm is 850.39 twips and is stored as 850. Had the inch setting been applied, it would be
    // 2160.
    EXPECT_EQ(u.mLeftMargin, 850);
    EXPECT_EQ(u.mRightMargin, 0);
    EXPECT_EQ(u.mTopMargin, 1440);
    EXPECT_EQ(u.mBottomMargin, 1);  // 0.567 twips

    float left, right, top, bottom;
    u.GetMargins(left, right, top, bottom);
    // Reading converts the stored whole twips back, so 850 gives 1.4993 cm and not the 1.5 that
    // was set.
    EXPECT_NEAR(left, 1.4993, 1e-4);
    EXPECT_FLOAT_EQ(right, 0.0f);
    EXPECT_NEAR(top, 2.54, 1e-6);
    // One twip, the smallest margin above zero, is 1/566.93 cm.
    EXPECT_NEAR(bottom, 0.0017638889, 1e-9);
}

TEST_F(UnitSettingsTest, NetSpacingIsStoredInWholeTwips)
{
    UnitSettings u(true);
    u.SetNetSpacing(1.0);
    EXPECT_EQ(u.mNetSpacing, 567);
    u.SetDistanceUnit(kUnitInches);
    EXPECT_NEAR(u.GetNetSpacing(), 567.0 / 1440.0, 1e-15);  // the spacing stays, its number changes
    u.SetNetSpacing(0.25);
    // A quarter of an inch is exactly 360 twips, so this value reads back without rounding loss.
    EXPECT_EQ(u.mNetSpacing, 360);
    EXPECT_DOUBLE_EQ(u.GetNetSpacing(), 0.25);
    u.SetDistanceUnit(kUnitMm);
    u.SetNetSpacing(-3.0);
    EXPECT_EQ(u.mNetSpacing, -170);  // -170.08: halves and all away from zero, symmetric
}

TEST_F(UnitSettingsTest, AnglesAreWrittenInTheAngleMode)
{
    UnitSettings u(true);
    mShell.calls.clear();

    EXPECT_EQ(Angle(u, 90 * kDeg, "deg"), "90 deg");  // a space before a word
    EXPECT_EQ(Angle(u, 90 * kDeg, "\xB0"), "90\xB0");  // none before a sign
    // One radian is 57.29578 degrees, written with six significant digits; trailing zeros are
    // dropped, as "90" above shows.
    EXPECT_EQ(Angle(u, 1.0, ""), "57.2958");
    EXPECT_EQ(Angle(u, 0.0, "d"), "0 d");

    u.SetAngleMode(kAngleDegreesMinutesSeconds);
    EXPECT_EQ(mShell.calls, std::vector<std::string>{"InvalidateAll"});
    // The literal is split because a hex escape takes in all the hex digits that follow, and the
    // "30" would become part of the character.
    EXPECT_EQ(Angle(u, 30.5 * kDeg, "\xB0"), "30\xB0" "30'0\"");
    // 109.4712206... degrees, the tetrahedral angle: 109 28' 16.394" -> 16".
    EXPECT_EQ(Angle(u, std::acos(-1.0 / 3.0), " deg "), "109 deg 28'16\"");
    EXPECT_EQ(Angle(u, (10.0 + 1.0 / 60.0 + 29.6 / 3600.0) * kDeg, "d"), "10d1'30\"");  // seconds round
    // Seconds that round up to a minute carry into the minutes and degrees.
    EXPECT_EQ(Angle(u, (150.0 - 0.2 / 3600.0) * kDeg, "d"), "150d0'0\"");
    EXPECT_EQ(Angle(u, (10.0 + 59.0 / 60.0 + 59.7 / 3600.0) * kDeg, "d"), "11d0'0\"");
    // The minus sign stands once in front and the parts are split from the magnitude; rounding
    // -30.5 down first would give -31 degrees.
    EXPECT_EQ(Angle(u, -30.5 * kDeg, "d"), "-30d30'0\"");

    u.SetAngleMode(kAngleRadians);
    EXPECT_EQ(Angle(u, 1.25, "deg"), "1.25 rad");  // the degree text is ignored
    // In radians the degree text may even be null, since it is not used.
    EXPECT_EQ(Angle(u, -0.5, nullptr), "-0.5 rad");

    // A mode outside 0..2 is refused.
    mShell.calls.clear();
    u.SetAngleMode(3);
    u.SetAngleMode(-1);
    EXPECT_EQ(u.GetAngleMode(), kAngleRadians);
    EXPECT_TRUE(mShell.calls.empty());

    // A short buffer is cut and terminated.
    char small[5];
    // The full text would be "1.25 rad". Five bytes hold four characters and the terminator, and
    // the result counts what was stored, not what was wanted.
    EXPECT_EQ(u.FormatAngle(small, sizeof small, 1.25, ""), 4);
    EXPECT_STREQ(small, "1.25");
}

TEST_F(UnitSettingsTest, SingleColourPagesFollowTheModeOrTheModel)
{
    FakeModelLink link;
    ScopedModelLink linkScope(&link);
    UnitSettings u(true);

    u.mColorPagesMode = kSingleColorPages;
    // In automatic mode an image would rule out single-colour pages, so a true answer shows that
    // the model is not consulted.
    link.images = true;  // the mode decides alone
    EXPECT_TRUE(u.UseSingleColorPages());
    u.mColorPagesMode = kMultiColorPages;
    link.images = false;
    EXPECT_FALSE(u.UseSingleColorPages());

    u.mColorPagesMode = kAutoColorPages;
    struct Case
    {
        const char* name;
        bool kitStyle, kitBuildable, convex, original, sameColor, images;
        bool single;
    };
    // Automatic mode leaves single-colour pages in three cases: a face has an image, kit style is
    // on and the model can be built as a kit, or an unstellated convex model has more than one
    // colour. The remaining rows each lack one of the conditions and stay with single-colour
    // pages.
    const Case kCases[] = {
        {"plain model", false, false, false, true, true, false, true},
        {"a face with an image", false, false, false, true, true, true, false},
        {"kit model in kit style", true, true, false, true, true, false, false},
        {"kit model without kit style", false, true, false, true, true, false, true},
        {"kit style, model not buildable", true, false, false, true, true, false, true},
        {"convex, unstellated, coloured", false, false, true, true, false, false, false},
        {"convex, unstellated, one colour", false, false, true, true, true, false, true},
        {"convex, stellated, coloured", false, false, true, false, false, false, true},
        {"not convex, coloured", false, false, false, true, false, false, true},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        GetRenderSettings().kitStyle = c.kitStyle;
        link.kitBuildable = c.kitBuildable;
        link.convex = c.convex;
        link.original = c.original;
        link.allSameColor = c.sameColor;
        link.images = c.images;
        EXPECT_EQ(u.UseSingleColorPages(), c.single);
        // Automatic shading: plain on single-colour pages when allowed, else coloured.
        EXPECT_EQ(u.GetPrintShading(true), c.single ? kPrintShadingNone : kPrintShadingColor);
        // When plain printing is not allowed, the answer is coloured shading even on single-colour
        // pages.
        EXPECT_EQ(u.GetPrintShading(false), kPrintShadingColor);
    }

    // Without a current model nothing carries an image.
    link.hasModel = false;
    link.images = true;
    // The last row of the table left settings that give single-colour pages, so the image flag
    // alone could change the answer, and it is ignored without a model.
    EXPECT_TRUE(u.UseSingleColorPages());

    // A shading chosen by the user stands.
    u.mPrintShading = kPrintShadingGreyscale;
    EXPECT_EQ(u.GetPrintShading(true), kPrintShadingGreyscale);
    EXPECT_EQ(u.GetPrintShading(false), kPrintShadingGreyscale);
}

TEST_F(UnitSettingsTest, SettingsRoundTripThroughTheRegistry)
{
    // Stays open for the whole test, so the values written under one key handle are there when the
    // key is opened again.
    ScopedMemorySettingsStore store;
    const RegistryApp app{"OrvaneSoft", "Orvane"};

    UnitSettings written(true);
    written.SetDistanceUnit(kUnitInches);
    written.SetAngleMode(kAngleRadians);
    written.SetMargins(1.5f, 1.0f, 2.0f, 0.5f);
    written.SetNetSpacing(0.5);
    written.mPrintLineWidth = 3;
    written.mPrintCellLineWidth = 12;
    {
        RegKeyPtr key = CreateRegKey(app, nullptr, "Settings");
        EXPECT_TRUE(written.WriteSettings(key.get()));
    }

    UnitSettings read(true);
    {
        RegKeyPtr key = OpenRegKey(app, nullptr, "Settings");
        read.ReadSettings(key.get());
    }
    EXPECT_EQ(read.GetDistanceUnit(), kUnitInches);
    // The reader starts at 8 per centimetre, and taking the unit through the setter converts that
    // to the same 3.15 per inch as in the written object.
    EXPECT_NEAR(read.GetScale(), written.GetScale(), 1e-12);  // the unit came through its setter
    EXPECT_EQ(read.GetAngleMode(), kAngleRadians);
    EXPECT_EQ(read.mLeftMargin, 850);
    EXPECT_EQ(read.mRightMargin, written.mRightMargin);
    EXPECT_EQ(read.mTopMargin, written.mTopMargin);
    EXPECT_EQ(read.mBottomMargin, written.mBottomMargin);
    // Half an inch is 720 twips.
    EXPECT_EQ(read.mNetSpacing, 720);
    EXPECT_EQ(read.mPrintLineWidth, 3);
    EXPECT_EQ(read.mPrintCellLineWidth, 12);

    // Bad stored units are refused; missing values keep what was there.
    {
        RegKeyPtr key = CreateRegKey(app, nullptr, "Other");
        // Both numbers lie outside their ranges, 0 to 4 for the distance unit and 0 to 2 for the
        // angle mode. A refused unit must leave the scale alone as well.
        RegWriteInt(key.get(), "DistUnits", 9);
        RegWriteInt(key.get(), "AngleUnits", 5);
    }
    UnitSettings kept(true);
    {
        RegKeyPtr key = OpenRegKey(app, nullptr, "Other");
        kept.ReadSettings(key.get());
    }
    const UnitSettings defaults(true);
    EXPECT_EQ(kept.GetDistanceUnit(), kUnitCm);
    EXPECT_DOUBLE_EQ(kept.GetScale(), 8.0);
    EXPECT_EQ(kept.GetAngleMode(), kAngleDegrees);
    // This key holds only the two bad entries, so the spacing and line width have nothing to read
    // and must keep their defaults.
    EXPECT_EQ(kept.mNetSpacing, defaults.mNetSpacing);
    EXPECT_EQ(kept.mPrintCellLineWidth, defaults.mPrintCellLineWidth);

    // Without a key nothing is read and writing fails.
    kept.ReadSettings(nullptr);
    EXPECT_EQ(kept.GetDistanceUnit(), kUnitCm);
    EXPECT_FALSE(kept.WriteSettings(nullptr));
}
}  // namespace unit_settings_test
