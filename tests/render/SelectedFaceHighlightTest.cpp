// The selected face's highlight in a real view: it tints every pixel of the face alike over what
// lies under it, and leaves blending and depth testing as it found them.

#include "RenderTestView.h"
#include "kernel/SceneDrawer.h"
#include "model/ElementFixtures.h"
#include "model/Poly.h"
#include "render/TranslucentQueue.h"

#include <cstdlib>
#include <vector>

namespace selected_face_highlight_test
{
namespace
{
// The cube drawn at half size: its top (z = 1, facing the viewer) covers -0.5..0.5 both ways.
constexpr double kScale = 0.5;
// Under the face, a flat unlit colour with distinct channels.
constexpr float kUnder[3] = {0.2f, 0.4f, 0.6f};
// The block of window pixels read inside the face, round its middle.
constexpr int kBlock = 12;

struct GLBlendState
{
    bool blend = false;
    bool depthTest = false;
    bool stipple = false;
    GLint src = 0;
    GLint dst = 0;

    static GLBlendState Read()
    {
        GLBlendState s;
        s.blend = glIsEnabled(GL_BLEND) == GL_TRUE;
        s.depthTest = glIsEnabled(GL_DEPTH_TEST) == GL_TRUE;
        s.stipple = glIsEnabled(GL_POLYGON_STIPPLE) == GL_TRUE;
        glGetIntegerv(GL_BLEND_SRC, &s.src);
        glGetIntegerv(GL_BLEND_DST, &s.dst);
        return s;
    }
};

class SelectedFaceHighlightTest : public RenderTest
{
protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        if (IsSkipped())
            return;
        SizeView(200, 200);
        // The faces go through their diagrams, whose highlight is drawn at once, not queued.
        BuildPoly(mPoly, CubeSpec(), false);
        SetAllFrames(mPoly);
        OneTypePerSide(mPoly);
        mPoly.mFaces.mFirst->BuildDrawLoops();
        mPoly.UpdateFaceDiagramColors();
        mPoly.mSelectedFace = mPoly.GetNthFace(1);
    }

    // The unlit colour under the whole middle of the view.
    void DrawUnder()
    {
        const bool lit = mView->SetLighting(false);
        const bool depth = mView->SetDepthTest(false);
        mView->SetMaterialColor4f(kUnder[0], kUnder[1], kUnder[2], 1.0f);
        const Vec3D a{-0.8, -0.8, 0}, b{0.8, -0.8, 0}, c{0.8, 0.8, 0}, d{-0.8, 0.8, 0};
        const Vec3D square[6] = {a, b, c, a, c, d};
        mView->DrawTriangles(square, 2);
        mView->SetDepthTest(depth);
        mView->SetLighting(lit);
    }

    // The block of pixels round the middle of the view, row by row from the bottom.
    std::vector<Pixel> ReadMiddleBlock()
    {
        GLint viewport[4];
        glGetIntegerv(GL_VIEWPORT, viewport);
        const int x0 = viewport[0] + viewport[2] / 2 - kBlock / 2;
        const int y0 = viewport[1] + viewport[3] / 2 - kBlock / 2;
        std::vector<unsigned char> rgb(size_t(3 * kBlock * kBlock));
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(x0, y0, kBlock, kBlock, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
        std::vector<Pixel> out;
        for (size_t i = 0; i + 2 < rgb.size(); i += 3)
            out.push_back(Pixel{rgb[i], rgb[i + 1], rgb[i + 2]});
        return out;
    }

    Poly mPoly;
};

bool Same(const Pixel& a, const Pixel& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b;
}
}  // namespace

// Every pixel inside the face is like its neighbours (a screen door leaves every other one as it
// was) and shows the colour under it at half strength; outside the face nothing changes.
TEST_F(SelectedFaceHighlightTest, TintsEveryPixelOfTheFaceAlike)
{
    std::vector<Pixel> block;
    Pixel under, outside;
    DrawWith([&] {
        UseUnitOrtho();
        ScopedSceneDrawer scope(mView);
        mView->SetLighting(true);
        DrawUnder();
        under = ReadPixelAt(0.0, 0.0);
        mPoly.DrawSelectedFace(0, kScale, 1.0);
        FlushTranslucentQueue();
        block = ReadMiddleBlock();
        outside = ReadPixelAt(0.7, 0.7);
    });
    ASSERT_EQ(block.size(), size_t(kBlock * kBlock));
    EXPECT_TRUE(Same(outside, under)) << outside.r << " " << outside.g << " " << outside.b;
    // Neighbours may differ by a level of rounding across the triangles' seam; a screen door makes
    // them differ by the whole tint.
    const auto alike = [](const Pixel& a, const Pixel& b)
    { return std::abs(a.r - b.r) <= 2 && std::abs(a.g - b.g) <= 2 && std::abs(a.b - b.b) <= 2; };
    int unlike = 0;
    for (int y = 0; y < kBlock; ++y)
        for (int x = 0; x < kBlock; ++x)
        {
            const Pixel& p = block[size_t(y * kBlock + x)];
            if (x + 1 < kBlock && !alike(p, block[size_t(y * kBlock + x + 1)]))
                ++unlike;
            if (y + 1 < kBlock && !alike(p, block[size_t((y + 1) * kBlock + x)]))
                ++unlike;
        }
    EXPECT_EQ(unlike, 0) << "neighbouring pixels of the face differ";
    // The highlight is grey (white, lit), so half of it over the colour halves the colour's spread
    // between its channels, whatever the light makes of the white.
    for (const Pixel& p : block)
    {
        EXPECT_LT(p.r, p.g);
        EXPECT_LT(p.g, p.b);
        const double spread = double(p.b - p.r) / double(under.b - under.r);
        EXPECT_GT(spread, 0.4) << p.r << " " << p.g << " " << p.b;
        EXPECT_LT(spread, 0.6) << p.r << " " << p.g << " " << p.b;
    }
}

// Whatever blending was on before (none, alpha, or the added highlights) and with depth testing
// on, the highlight gives back the same GL state, and never leaves the screen door on.
TEST_F(SelectedFaceHighlightTest, LeavesBlendingAndDepthTestingAsItFoundThem)
{
    for (const int mode : {0, 2, 3})
    {
        SCOPED_TRACE(mode);
        GLBlendState before, after;
        int modeAfter = -1;
        DrawWith([&] {
            UseUnitOrtho();
            ScopedSceneDrawer scope(mView);
            mView->SetLighting(true);
            DrawUnder();
            const bool depth = mView->SetDepthTest(true);
            const int blend = mView->SetBlendMode(mode);
            before = GLBlendState::Read();
            mPoly.DrawSelectedFace(0, kScale, 1.0);
            after = GLBlendState::Read();
            modeAfter = mView->GetBlendMode();
            mView->SetBlendMode(blend);
            mView->SetDepthTest(depth);
        });
        EXPECT_EQ(modeAfter, mode);
        EXPECT_TRUE(before.depthTest);
        EXPECT_EQ(after.depthTest, before.depthTest);
        EXPECT_EQ(after.blend, before.blend);
        EXPECT_EQ(after.blend, mode != 0);
        if (mode != 0)
        {
            EXPECT_EQ(after.src, before.src);
            EXPECT_EQ(after.dst, before.dst);
        }
        EXPECT_FALSE(after.stipple);
    }
}
}  // namespace selected_face_highlight_test
