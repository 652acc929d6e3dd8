// The measures of the Scale menu on known solids, and the scale worked out from the value typed.

#include "HemiPolyhedra.h"
#include "OperationTestModels.h"
#include "kernel/ScriptedServices.h"
#include "kernel/UndoKinds.h"
#include "kernel/UnitSettings.h"
#include "model/Edge.h"
#include "model/FaceVert.h"
#include "model/Poly.h"
#include "operations/ScaleMeasures.h"
#include "stellation/Stellation.h"
#include "support/RecordingShell.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace scale_measures_test
{
namespace
{
// A cube with circumradius 1 has its corners at 1/sqrt 3 on each axis, so its edge, area, volume
// and inradius can all be written with this root.
const double kRoot3 = std::sqrt(3.0);

// A square box of edges 0.5, 0.5 and 2c, with circumradius 1 as models are kept.
FacedSolid TallBox()
{
    // The short half-edges are 0.25, so c squared is 1 - 0.0625 - 0.0625 = 0.875. That puts each
    // corner at distance 1 from the centre and makes the long edge 2c = 1.87083.
    const double c = std::sqrt(1.0 - 2 * 0.25 * 0.25);
    std::vector<Vec3D> points;
    // The three low bits of i pick the signs of x, y and z, so 0 to 7 give each corner once.
    for (int i = 0; i < 8; ++i)
        points.push_back({i & 1 ? 0.25 : -0.25, i & 2 ? 0.25 : -0.25, i & 4 ? c : -c});
    return ConvexSolid(points);
}

// The solid is looked up by name in the shared table. An unknown name gives an empty solid, which
// the caller has to reject when it builds the model.
FacedSolid Octahemioctahedron()
{
    for (const HemiPolyhedron& hemi : HemiPolyhedra())
        if (hemi.name == "octahemioctahedron")
            return hemi.solid;
    return {};
}

// Walks the linked face list and returns the first match in list order, or null when no face has
// that many sides.
FaceVert* FirstFaceWithSides(Poly& poly, int sides)
{
    for (FaceVert* face = poly.mFaces.mFirst; face; face = face->mNext)
        if (face->mNumSides == sides)
            return face;
    return nullptr;
}

// A test queues the answer with PushText before it calls ScaleToMeasure, then reads back what was
// offered, the resulting scale and the calls the shell recorded.
class ScaleMeasuresTest : public ::testing::Test
{
protected:
    // The unit settings are shared by the whole program and these tests change the scale, so each
    // one starts from 1. Otherwise the expected offers, which are measure times scale to some
    // power, would depend on the test before.
    void SetUp() override { GetUnitSettings().SetScale(1.0, false); }

    // The value the prompt offered, as typed into it.
    double Offered() const
    {
        // The offer is the starting text of the latest prompt, so it carries only the digits of
        // that text. With no prompt yet it is -1, which no usable measure can equal.
        return services.services.promptStarts.empty() ? -1.0 : std::atof(services.services.promptStarts.back().c_str());
    }
    std::string LastPrompt() const
    {
        const ScriptedServices::Call* call = services.services.LastCall("Prompt");
        return call ? call->text : std::string();
    }

    ScopedModelScale keepScale;
    ScopedScriptedServices services;
    RecordingShell shell;
    // Must stay below shell: it takes that object's address, and members are destroyed in reverse
    // order, so the scope ends while the recorder still exists.
    ScopedShell shellScope{&shell};
};
}  // namespace

// Each measure of the cube at circumradius 1 (edge 2/sqrt 3) and of its dual octahedron (vertices
// at 2/sqrt 3): offered at scale 1, and typing the measure at twice the size gives scale 2.
TEST_F(ScaleMeasuresTest, CubeMeasuresAndTheScaleTheyGive)
{
    Poly cube;
    ASSERT_TRUE(BuildAnalysedPoly(cube, NamedSolid("cube")));
    struct Case
    {
        const char* name;
        ScaleMeasureKind kind;
        double value;
        int power;
        const char* prompt;
    };
    // The cube's edge is 2/sqrt 3, so its area is 6 * 4/3 = 8 and its midradius is edge/sqrt 2 =
    // sqrt(2/3). Reciprocation in that midsphere sends the face planes at 1/sqrt 3 to dual
    // vertices at (2/3) / (1/sqrt 3) = 2/sqrt 3. An octahedron of that radius R has area 4 * sqrt
    // 3 * R^2 = 16/sqrt 3 and volume 4/3 * R^3 = 32/(9 sqrt 3). The midradius has no prompt here
    // because its text is longer and is checked by its beginning after the loop.
    const Case cases[] = {
        {"base radius", ScaleMeasureKind::BaseRadius, 1.0, 1, "Enter radius of base polytope"},
        {"circumference", ScaleMeasureKind::BaseCircumference, 2 * M_PI, 1,
         "Enter circumference of base polyhedron's circumsphere"},
        {"base area", ScaleMeasureKind::BaseArea, 8.0, 2, "Enter surface area of base polyhedron"},
        {"base volume", ScaleMeasureKind::BaseVolume, 8.0 / (3 * kRoot3), 3, "Enter volume of base polyhedron"},
        {"dual radius", ScaleMeasureKind::DualRadius, 2 / kRoot3, 1, "Enter radius of dual polytope"},
        {"dual area", ScaleMeasureKind::DualArea, 16 / kRoot3, 2, "Enter surface area of dual polyhedron"},
        {"dual volume", ScaleMeasureKind::DualVolume, 32 / (9 * kRoot3), 3, "Enter volume of dual polyhedron"},
        {"midradius", ScaleMeasureKind::Midradius, std::sqrt(2.0 / 3.0), 1, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The previous case left the scale at 2, and its shell calls would add to the counts
        // below, so both are reset.
        GetUnitSettings().SetScale(1.0, false);
        shell.calls.clear();
        const ScaleMeasure measure = GetScaleMeasure(cube, c.kind);
        EXPECT_NEAR(measure.value, c.value, 1e-9);
        EXPECT_EQ(measure.power, c.power);
        if (c.prompt)
        {
            EXPECT_EQ(measure.prompt, c.prompt);
        }
        // Doubling the size multiplies a measure by 2 to its power: the area 8 is typed as 32, and
        // the scale is the square root of 32/8 = 2. to_string keeps six decimals, which is why the
        // scale is compared to 1e-6 and not 1e-9.
        services.services.PushText(std::to_string(c.value * std::pow(2.0, c.power)));
        ASSERT_TRUE(ScaleToMeasure(measure));
        EXPECT_NEAR(Offered(), c.value, 1e-9);
        EXPECT_NEAR(GetUnitSettings().GetScale(), 2.0, 1e-6);
        EXPECT_EQ(shell.Count("Undo 26"), 1);
        EXPECT_EQ(shell.Count("Info 1"), 1);
    }
    // rfind with position 0 can match only at the start, so a result of 0 means the prompt begins
    // with this text, whatever follows it.
    EXPECT_EQ(GetScaleMeasure(cube, ScaleMeasureKind::Midradius).prompt.rfind("Enter radius of reciprocation sphere\n"
                                                                               "  (Note: this is the midradius",
                                                                               0),
              0u);
}

TEST_F(ScaleMeasuresTest, RadiusAndCircumferenceFollowTheCurrentScale)
{
    Poly cube;
    ASSERT_TRUE(BuildAnalysedPoly(cube, NamedSolid("cube")));
    // The measure itself stays 1, the radius at scale 1. The offer is 1 * 2.5, and the typed 10
    // replaces the scale with 10/1 instead of multiplying the 2.5.
    GetUnitSettings().SetScale(2.5, false);
    services.services.PushText("10");
    ASSERT_TRUE(ScaleToMeasure(GetScaleMeasure(cube, ScaleMeasureKind::BaseRadius)));
    EXPECT_EQ(services.services.promptStarts.back(), "2.5");
    EXPECT_DOUBLE_EQ(GetUnitSettings().GetScale(), 10.0);

    GetUnitSettings().SetScale(1.0, false);
    services.services.PushText("1");
    ASSERT_TRUE(ScaleToMeasure(GetScaleMeasure(cube, ScaleMeasureKind::BaseCircumference)));
    // This is 2 pi to 15 significant digits. Typing 1 then gives the scale 1/(2 pi).
    EXPECT_DOUBLE_EQ(Offered(), 6.28318530717959);
    EXPECT_DOUBLE_EQ(GetUnitSettings().GetScale(), 0.15915494309189535);
}

// The prompt says the unit of what it asks for, on the line that asks: a length in the distance
// unit, an area and a volume in its square and cube.
TEST_F(ScaleMeasuresTest, ThePromptNamesTheUnitOfTheValue)
{
    // The last two cases fix where the unit goes when the prompt has several lines: after the
    // question at the very end, or before the line break when a note follows it.
    const struct
    {
        int unit;
        ScaleMeasure measure;
        const char* asked;
    } cases[] = {
        {kUnitCm, {1.0, 1, "Enter radius of base polytope"}, "Enter radius of base polytope (cm)"},
        {kUnitCm, {1.0, 2, "Enter surface area of base polyhedron"}, "Enter surface area of base polyhedron (cm\u00B2)"},
        {kUnitInches, {1.0, 3, "Enter volume of base polyhedron"}, "Enter volume of base polyhedron (in\u00B3)"},
        {kUnitMm,
         {1.0, 1, "Edge lengths of base polytope range\n    from 1 to 2.\n\nEnter length of longest edge"},
         "Edge lengths of base polytope range\n    from 1 to 2.\n\nEnter length of longest edge (mm)"},
        {kUnitCm,
         {1.0, 1, "Enter length of shortest edge\n  (Note: this refers to edges that will be)"},
         "Enter length of shortest edge (cm)\n  (Note: this refers to edges that will be)"},
    };
    // The distance unit belongs to the shared settings, so it is kept here and put back after the
    // loop.
    const int unit = GetUnitSettings().GetDistanceUnit();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.asked);
        GetUnitSettings().SetDistanceUnit(c.unit);
        // With false the prompt is answered as dismissed, so the valid 2 is not used and the call
        // fails. Only the text shown matters here.
        services.services.PushText("2", false);
        EXPECT_FALSE(ScaleToMeasure(c.measure));
        const ScriptedServices::Call* call = services.services.LastCall("Prompt");
        ASSERT_NE(call, nullptr);
        EXPECT_EQ(call->text, c.asked);
    }
    GetUnitSettings().SetDistanceUnit(unit);
}

// No scale comes from a measure that is not a positive size, nor from an entry that gives none:
// nothing is asked or recorded, and the scale stays.
TEST_F(ScaleMeasuresTest, NoScaleFromUnusableMeasuresOrEntries)
{
    // A scale other than the starting 1 shows that a refusal neither changes nor resets it.
    GetUnitSettings().SetScale(3.0, false);
    const double inf = std::numeric_limits<double>::infinity();
    for (double value : {0.0, -1.0, inf, std::nan("")})
    {
        SCOPED_TRACE(value);
        EXPECT_FALSE(ScaleToMeasure(ScaleMeasure{value, 3, "Enter volume of base polyhedron"}));
    }
    EXPECT_EQ(services.services.CountCalls("Prompt"), 0);

    // These entries are asked for and then refused with a message: zero and negative sizes, and
    // 1e400, which is too large for a double.
    for (const char* typed : {"0", "-8", "1e400"})
    {
        SCOPED_TRACE(typed);
        services.services.PushText(typed);
        EXPECT_FALSE(ScaleToMeasure(ScaleMeasure{1.0, 1, "Enter radius of base polytope"}));
    }
    services.services.PushText("5", false);
    EXPECT_FALSE(ScaleToMeasure(ScaleMeasure{1.0, 1, "Enter radius of base polytope"}));
    // Three bad entries and one dismissed prompt make four prompts but only three messages, since
    // dismissing is not an error.
    EXPECT_EQ(services.services.CountCalls("Prompt"), 4);
    EXPECT_EQ(services.services.CountCalls("MessageBox"), 3);
    EXPECT_EQ(shell.Count("Undo 26"), 0);
    EXPECT_DOUBLE_EQ(GetUnitSettings().GetScale(), 3.0);
}

TEST_F(ScaleMeasuresTest, EdgeLengthOfTheSelectedOrLongestEdge)
{
    Poly cuboctahedron;
    ASSERT_TRUE(BuildAnalysedPoly(cuboctahedron, NamedSolid("cuboctahedron")));
    ScaleMeasure measure = GetEdgeLengthMeasure(cuboctahedron, nullptr, false);
    // A cuboctahedron's edge equals its circumradius, here 1. All its edges are alike, so the
    // prompt gives no range.
    EXPECT_NEAR(measure.value, 1.0, 1e-9);
    EXPECT_EQ(measure.prompt, "Enter edge length of base polytope");

    Poly box;
    ASSERT_TRUE(BuildAnalysedPoly(box, TallBox()));
    const double tall = 2 * std::sqrt(0.875);
    // With no edge selected the longest one is measured, and the prompt says so after giving the
    // range.
    measure = GetEdgeLengthMeasure(box, nullptr, false);
    EXPECT_NEAR(measure.value, tall, 1e-9);
    EXPECT_EQ(measure.prompt,
              "Edge lengths of base polytope range\n    from 0.5 to 1.87083.\n\nEnter length of longest edge");

    // Found by length, because the order of the edges is not something the test should rely on.
    // The search stops at the first of the eight short edges.
    Edge* shortEdge = nullptr;
    for (int i = 0; i < box.mNumEdges && !shortEdge; ++i)
        if (std::fabs(box.GetEdge(i)->GetLength(false) - 0.5) < 1e-9)
            shortEdge = box.GetEdge(i);
    ASSERT_NE(shortEdge, nullptr);
    box.SelectElement(shortEdge, false);
    GetUnitSettings().SetScale(2.0, false);
    measure = GetEdgeLengthMeasure(box, nullptr, false);
    // At scale 2 the range in the prompt doubles, but the value stays the unscaled 0.5. The offer
    // is therefore 0.5 * 2 = 1, and typing 2 gives the scale 2/0.5 = 4.
    EXPECT_NEAR(measure.value, 0.5, 1e-9);
    EXPECT_EQ(measure.prompt,
              "Edge lengths of base polytope range\n    from 1 to 3.74166.\n\nEnter length of selected edge");
    services.services.PushText("2");
    ASSERT_TRUE(ScaleToMeasure(measure));
    EXPECT_NEAR(Offered(), 1.0, 1e-9);
    EXPECT_NEAR(GetUnitSettings().GetScale(), 4.0, 1e-9);
}

TEST_F(ScaleMeasuresTest, InradiusOfTheSelectedFacePlane)
{
    Poly cube;
    ASSERT_TRUE(BuildAnalysedPoly(cube, NamedSolid("cube")));
    ScaleMeasure measure;
    // Without a selected face there is no plane to measure: the call returns false and leaves the
    // user undisturbed, with no message or prompt.
    GetFaceStellation(cube)->SetSelectedFace(nullptr);
    EXPECT_FALSE(GetInradiusMeasure(cube, false, measure));
    EXPECT_EQ(services.services.calls.size(), 0u);
    cube.SelectFace(cube.mFaces.mFirst, false);
    ASSERT_TRUE(GetInradiusMeasure(cube, false, measure));
    EXPECT_NEAR(measure.value, 1 / kRoot3, 1e-9);
    EXPECT_EQ(measure.prompt, "Enter inradius of base model\n  (The inradius is the radius of the insphere,\n"
                              "  a sphere which just touches each face plane)");
    // The dual octahedron's faces lie at the distance of the cube's vertices' polars.
    cube.SelectFace(cube.mVerts.mFirst, true);
    // A dual face lies at the midradius squared over the distance of its vertex: (2/3) / 1 = 2/3.
    ASSERT_TRUE(GetInradiusMeasure(cube, true, measure));
    EXPECT_NEAR(measure.value, (2.0 / 3.0), 1e-9);

    Poly box;
    ASSERT_TRUE(BuildAnalysedPoly(box, TallBox()));
    // All six faces have four sides, so this is simply the first. The planes lie at 0.25 and about
    // 0.935 from the centre, so the prompt must speak of a distance to the selected plane and not
    // of an inradius.
    box.SelectFace(FirstFaceWithSides(box, 4), false);
    ASSERT_TRUE(GetInradiusMeasure(box, false, measure));
    EXPECT_EQ(measure.prompt.rfind("Enter distance to selected base face plane from\nthe centre of the model\n", 0),
              0u);
    EXPECT_NE(measure.prompt.find("This model doesn't\n  have a single inradius, as face planes are at"),
              std::string::npos);

    Poly hemi;
    ASSERT_TRUE(BuildAnalysedPoly(hemi, Octahemioctahedron()));
    // The hexagons of this solid pass through its centre. Their distance is 0, and no scale can
    // turn that into another value, so the user gets a message instead of a prompt.
    hemi.SelectFace(FirstFaceWithSides(hemi, 6), false);
    // Drops the calls recorded so far, so that the counts below cover the hexagon alone.
    services.services.Clear();
    EXPECT_FALSE(GetInradiusMeasure(hemi, false, measure));
    ASSERT_EQ(services.services.CountCalls("MessageBox"), 1);
    EXPECT_EQ(services.services.LastCall("MessageBox")->text,
              "Selected face passes through centre of model.\nIt's distance from the model centre is zero.\n"
              "You can't edit this value");
    EXPECT_EQ(services.services.CountCalls("Prompt"), 0);
}
}  // namespace scale_measures_test
