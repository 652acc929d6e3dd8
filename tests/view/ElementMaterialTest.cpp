/*
 * Checks how an element's material turns into colours and a sequence of drawing passes, without
 * drawing anything. SetElementMaterialColors fills the diffuse colour and the record's highlight,
 * PlanMaterialPasses chooses the texture and the passes, and NextMaterialPass then hands the
 * passes out one at a time. All three work on the same MaterialPass, so a record carries state
 * from call to call, and the tests start each case with a new one.
 */
#include "view/ElementMaterial.h"

#include <gtest/gtest.h>

#include <vector>

namespace element_material_test
{
namespace
{
// Every pass of a planned record, in drawing order.
std::vector<unsigned> Passes(MaterialPass& record)
{
    std::vector<unsigned> out;
    // A return of 0 ends the walk, and that same call resets the record. Passes therefore uses the
    // plan up, and a second walk needs a new plan.
    for (unsigned p = NextMaterialPass(record); p; p = NextMaterialPass(record))
        out.push_back(p);
    return out;
}

TEST(ElementMaterial, EachKindHasItsColoursAndHighlight)
{
    struct Case
    {
        const char* name;
        int kind;
        float diffuse[4];
        float specular[3];
    };
    // Only the solid row expects these three values back; the other kinds bring their own diffuse
    // colour whatever the setting.
    const ColorRGB setting{0.1f, 0.2f, 0.3f};
    const Case kCases[] = {
        {"solid", kMaterialSolid, {0.1f, 0.2f, 0.3f, 1.0f}, {0.5f, 0.5f, 0.5f}},
        {"gold", kMaterialGold, {0.9f, 0.72f, 0.09f, 1.0f}, {1.0f, 0.8f, 0.1f}},
        {"silver", kMaterialSilver, {0.9f, 0.9f, 1.0f, 1.0f}, {0.9f, 0.9f, 1.0f}},
        {"copper", kMaterialCopper, {0.7f, 0.28f, 0.07f, 1.0f}, {1.0f, 0.4f, 0.1f}},
        {"wood", kMaterialWood, {0.8f, 0.8f, 0.8f, 1.0f}, {0.5f, 0.5f, 0.5f}},
        {"stone", kMaterialStone, {0.8f, 0.8f, 0.8f, 0.85f}, {0.5f, 0.5f, 0.5f}},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        MaterialPass record;
        float diffuse[4] = {};
        SetElementMaterialColors(c.kind, setting, 1.0f, record, diffuse);
        for (int i = 0; i < 4; ++i)
            EXPECT_FLOAT_EQ(diffuse[i], c.diffuse[i]);
        for (int i = 0; i < 3; ++i)
            EXPECT_FLOAT_EQ(record.specular[i], c.specular[i]);
        EXPECT_FLOAT_EQ(record.shininess, 20.0f);
    }
    // Gold's and copper's diffuse colours are their highlights dimmed.
    MaterialPass gold;
    float d[4];
    SetElementMaterialColors(kMaterialGold, setting, 1.0f, gold, d);
    // Gold's factor is 0.9, so its green is 0.8 * 0.9 = 0.72 in the table. Copper's is 0.7, giving
    // 0.4 * 0.7 = 0.28.
    EXPECT_FLOAT_EQ(d[0], gold.specular[0] * 0.9f);
}

TEST(ElementMaterial, PassesFollowTheKindAndWhatTheGLCanDo)
{
    struct Case
    {
        const char* name;
        int kind;
        bool sphere;
        bool kit;
        int units;
        bool separateSpecular;
        std::vector<unsigned> passes;
        // -1 stands for a plan that uses no texture.
        int texture;
    };
    const Case kCases[] = {
        {"solid: one plain pass", kMaterialSolid, true, false, 1, false, {kPassPlain}, -1},
        {"gold: once, with the reflection", kMaterialGold, true, false, 1, false, {kPassReflection}, -1},
        {"wood with separate specular: the highlight within", kMaterialWood, true, false, 1, true, {kPassTexture},
         kTextureWood},
        {"wood: texture and added highlight", kMaterialWood, true, false, 1, false, {kPassTexture, kPassHighlight},
         kTextureWood},
        {"stone, one unit: reflection, texture over it, highlight", kMaterialStone, true, false, 1, false,
         {kPassReflection, kPassTexture, kPassHighlight}, kTextureStone},
        {"stone, two units: the reflection inside the texture pass", kMaterialStone, true, false, 2, false,
         {kPassTexture, kPassHighlight}, kTextureStone},
        {"kit sphere: silver whatever the setting", kMaterialWood, true, true, 1, true, {kPassReflection}, -1},
        {"kit rod: the logo", kMaterialSolid, false, true, 1, true, {kPassTexture}, kTextureKitLogo},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        MaterialPass record;
        PlanMaterialPasses(record, c.kind, c.sphere, c.kit, 0, false, c.units, c.separateSpecular);
        // Read before Passes, whose last step resets the record.
        EXPECT_EQ(record.texture, c.texture);
        EXPECT_EQ(Passes(record), c.passes);
        // The last step left the record as new, ready for the next drawing.
        EXPECT_EQ(record.passes, 0u);
        EXPECT_EQ(record.current, 1u);
        // 90 is the value of a reset record, unlike the 20 that SetElementMaterialColors writes.
        EXPECT_FLOAT_EQ(record.shininess, 90.0f);
    }
}

TEST(ElementMaterial, RainbowModeTakesTheGreyWood)
{
    MaterialPass record;
    // Apart from the true for rainbow mode, these are the arguments of the "wood: texture and
    // added highlight" case, which gets kTextureWood.
    PlanMaterialPasses(record, kMaterialWood, true, false, 0, true, 1, false);
    EXPECT_EQ(record.texture, kTextureWoodGrey);
}

TEST(ElementMaterial, HighlightWithinOtherPassesIsHalved)
{
    MaterialPass record;
    float d[4];
    // The colours must come first, since planning scales the highlight already in the record:
    // solid's 0.5 becomes 0.25 when its one plain pass has to include it without separate
    // specular.
    SetElementMaterialColors(kMaterialSolid, ColorRGB{1, 1, 1}, 1.0f, record, d);
    PlanMaterialPasses(record, kMaterialSolid, true, false, 0, false, 1, false);
    EXPECT_FLOAT_EQ(record.specular[0], 0.25f);
}
}  // namespace
}  // namespace element_material_test
