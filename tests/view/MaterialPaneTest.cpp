// Vertex spheres and edge rods in each material, as the model pane draws them: the materials
// differ, the textured ones show their grain, and the reflection looks alike with one texture unit
// or with two.

#include "view/PaneFixture.h"

#include "platform/CommandIds.h"
#include "render/BuiltInTextures.h"
#include "render/GLContextState.h"
#include "view/ElementMaterial.h"

#include <wx/event.h>

#include <array>
#include <cmath>
#include <string>

namespace material_pane_test
{
namespace
{
struct Looks
{
    std::array<double, 3> mean{};  // of the lit pixels
    double grain = 0.0;            // how far pixels stand out of their neighbourhood's brightness
    int lit = 0;
};

double Brightness(const PaneFrame& frame, int x, int y)
{
    const unsigned char* p = frame.At(x, y);
    return (p[0] + p[1] + p[2]) / 3.0;
}

Looks Measure(const PaneFrame& frame)
{
    Looks l;
    double residual = 0.0;
    int inner = 0;
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x)
        {
            if (!frame.Covered(x, y))
                continue;
            const unsigned char* p = frame.At(x, y);
            for (int c = 0; c < 3; ++c)
                l.mean[c] += p[c];
            ++l.lit;
            // Grain is what stands out of the smooth shading around a pixel well inside a rod.
            double sum = 0.0;
            bool inside = true;
            for (int dy = -2; dy <= 2 && inside; ++dy)
                for (int dx = -2; dx <= 2 && inside; ++dx)
                {
                    inside = frame.Covered(x + dx, y + dy);
                    if (inside)
                        sum += Brightness(frame, x + dx, y + dy);
                }
            if (inside)
            {
                residual += std::fabs(Brightness(frame, x, y) - sum / 25.0);
                ++inner;
            }
        }
    for (double& m : l.mean)
        m /= std::max(l.lit, 1);
    l.grain = residual / std::max(inner, 1);
    return l;
}

double Distance(const Looks& a, const Looks& b)
{
    double d = 0.0;
    for (int c = 0; c < 3; ++c)
        d += (a.mean[c] - b.mean[c]) * (a.mean[c] - b.mean[c]);
    return std::sqrt(d);
}

class MaterialPaneTest : public PaneFixture
{
protected:
    void SetUp() override
    {
        PaneFixture::SetUp();
        if (IsSkipped())
            return;
        mCaps = GetGLCapabilities();
    }
    void TearDown() override
    {
        if (!IsSkipped())
            GetGLCapabilities() = mCaps;
        PaneFixture::TearDown();
    }

    // The icosahedron with its faces hidden, spheres and rods in the material, on black.
    Looks Draw(int material)
    {
        ElementDisplayOptions& o = GetElementDisplayOptions();
        // Large balls: smooth shading over many pixels, where a texture's grain stands out.
        o.mShowVerts = o.mShowEdges = true;
        o.mSphereRadBasedOn = 0;
        o.mSphereRad = 2.0;
        o.mCylinderRad = 0.3;
        o.mSpheresAndCylinders = true;
        o.mSphereMaterial = o.mCylinderMaterial = material;
        o.mSphereColor = ColorRGB{0.2f, 0.4f, 1.0f};
        o.mCylinderColor = ColorRGB{0.2f, 0.4f, 1.0f};
        CPolyView* pane = Pane(0);
        NewView::SetBackgroundColor(pane, ColorRGB{0.0f, 0.0f, 0.0f});
        const PaneFrame frame = DrawAndRead(pane);
        return Measure(frame);
    }
    void OpenIcosahedronWithoutFaces()
    {
        ASSERT_NE(OpenModel("Icosahedron"), nullptr);
        Pane(0)->SetViewType(kViewTypePoly, false);
        Pane(0)->RequestFit(1);
        wxCommandEvent hide(wxEVT_MENU, kCmdShowHideAll);
        mDocument->ProcessEvent(hide);
    }

    GLCapabilities mCaps;
};
}  // namespace

TEST_F(MaterialPaneTest, EachMaterialLooksItsOwnAndTheTexturedOnesShowGrain)
{
    OpenIcosahedronWithoutFaces();
    const char* names[] = {"solid", "same", "gold", "silver", "copper", "wood", "stone"};
    std::array<Looks, 7> looks;
    for (int m : {kMaterialSolid, kMaterialGold, kMaterialSilver, kMaterialCopper, kMaterialWood, kMaterialStone})
    {
        SCOPED_TRACE(names[m]);
        looks[m] = Draw(m);
        EXPECT_GT(looks[m].lit, 2000);
    }
    const int kinds[] = {kMaterialSolid, kMaterialGold, kMaterialSilver, kMaterialCopper, kMaterialWood, kMaterialStone};
    for (int a : kinds)
        for (int b : kinds)
            if (a < b)
            {
                SCOPED_TRACE(std::string(names[a]) + " against " + names[b]);
                EXPECT_GT(Distance(looks[a], looks[b]), 6.0);
            }
    // Gold is yellow, copper red, silver nearly grey.
    EXPECT_GT(looks[kMaterialGold].mean[1], looks[kMaterialGold].mean[2] + 30.0);
    EXPECT_GT(looks[kMaterialCopper].mean[0], looks[kMaterialCopper].mean[1] + 30.0);
    EXPECT_LT(std::fabs(looks[kMaterialSilver].mean[0] - looks[kMaterialSilver].mean[1]), 15.0);
    // Grain: the texture's rings and veins add steps that smooth shading does not have.
    EXPECT_GT(looks[kMaterialWood].grain, 1.5 * looks[kMaterialSolid].grain);
    EXPECT_GT(looks[kMaterialStone].grain, 1.5 * looks[kMaterialSolid].grain);
}

TEST_F(MaterialPaneTest, StoneLooksAlikeWithOneTextureUnitAndWithTwo)
{
    OpenIcosahedronWithoutFaces();
    GLCapabilities& caps = GetGLCapabilities();
    if (caps.textureUnits < 2)
        GTEST_SKIP() << "the GL has one texture unit";
    const Looks two = Draw(kMaterialStone);
    caps.textureUnits = 1;
    const Looks one = Draw(kMaterialStone);
    EXPECT_LT(Distance(one, two), 25.0);
    EXPECT_GT(one.lit, 2000);
}

// The pictures themselves: wood's rings run across its grain, the grey wood is the colour wood's
// brightness, chrome is bright above its horizon and dark below, stone is grey and clouded, and the
// rod's mark sits on a white rod.
TEST(BuiltInTextures, PicturesHaveTheirKindsOfPattern)
{
    for (int n = 1; n <= kBuiltInTextureCount; ++n)
    {
        const BuiltInTexturePixels p = MakeBuiltInTexturePixels(n);
        ASSERT_GT(p.width, 0) << n;
        EXPECT_EQ(p.rgb.size(), size_t(p.width) * p.height * 3) << n;
        EXPECT_EQ(p.rgb, MakeBuiltInTexturePixels(n).rgb) << n;
    }
    EXPECT_TRUE(MakeBuiltInTexturePixels(0).rgb.empty());
    EXPECT_TRUE(MakeBuiltInTexturePixels(6).rgb.empty());

    const auto brightness = [](const BuiltInTexturePixels& p, int x, int y) {
        const uint8_t* t = p.At(x, y);
        return (t[0] + t[1] + t[2]) / 3.0;
    };
    // Mean step between neighbours along x (the grain) and along y (across the rings).
    const auto steps = [&](const BuiltInTexturePixels& p, int dx, int dy) {
        double sum = 0.0;
        int n = 0;
        for (int y = 0; y + dy < p.height; ++y)
            for (int x = 0; x + dx < p.width; ++x, ++n)
                sum += std::fabs(brightness(p, x, y) - brightness(p, x + dx, y + dy));
        return sum / n;
    };
    const BuiltInTexturePixels wood = MakeBuiltInTexturePixels(kTextureWood);
    const BuiltInTexturePixels greyWood = MakeBuiltInTexturePixels(kTextureWoodGrey);
    EXPECT_GT(steps(wood, 0, 4), 1.5 * steps(wood, 4, 0));
    int brownish = 0, grey = 0, followsColour = 0, pairs = 0;
    for (int y = 0; y < wood.height; ++y)
        for (int x = 0; x < wood.width; ++x)
        {
            const uint8_t* c = wood.At(x, y);
            const uint8_t* g = greyWood.At(x, y);
            brownish += c[0] > c[1] && c[1] > c[2];
            grey += g[0] == g[1] && g[1] == g[2];
            if (x + 1 < wood.width)
            {
                ++pairs;
                const double dc = brightness(wood, x + 1, y) - brightness(wood, x, y);
                const double dg = brightness(greyWood, x + 1, y) - brightness(greyWood, x, y);
                followsColour += (dc > 0) == (dg > 0) || std::fabs(dc) < 1.0;
            }
        }
    const int texels = wood.width * wood.height;
    EXPECT_EQ(brownish, texels);
    EXPECT_EQ(grey, texels);
    EXPECT_GT(followsColour, pairs * 95 / 100);

    const BuiltInTexturePixels chrome = MakeBuiltInTexturePixels(kTextureChrome);
    const int mid = chrome.width / 2;
    EXPECT_GT(brightness(chrome, mid, chrome.height / 4), 170.0);
    EXPECT_LT(brightness(chrome, mid, chrome.height * 3 / 4), 120.0);

    const BuiltInTexturePixels stone = MakeBuiltInTexturePixels(kTextureStone);
    double lo = 255.0, hi = 0.0;
    for (int y = 0; y < stone.height; ++y)
        for (int x = 0; x < stone.width; ++x)
        {
            const uint8_t* t = stone.At(x, y);
            EXPECT_TRUE(t[0] == t[1] && t[1] == t[2]);
            lo = std::min(lo, brightness(stone, x, y));
            hi = std::max(hi, brightness(stone, x, y));
        }
    EXPECT_GT(hi - lo, 80.0);

    const BuiltInTexturePixels logo = MakeBuiltInTexturePixels(kTextureKitLogo);
    int dark = 0, darkAtEnds = 0;
    for (int y = 0; y < logo.height; ++y)
        for (int x = 0; x < logo.width; ++x)
            if (brightness(logo, x, y) < 128.0)
            {
                ++dark;
                darkAtEnds += x < logo.width / 4 || x >= logo.width * 3 / 4;
            }
    EXPECT_GT(dark, 40);
    EXPECT_LT(dark, logo.width * logo.height / 8);
    EXPECT_EQ(darkAtEnds, 0);
}
}  // namespace material_pane_test
