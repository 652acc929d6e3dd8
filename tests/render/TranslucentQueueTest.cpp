/*
 * Draws small scenes through the fixture's DrawWith and checks what the translucent queue did with
 * them: the result of AddTriangle, the two queue counts, the blend state and the colours read
 * back. Triangles are submitted, flushed and read inside the DrawWith callback, and results leave
 * it through captured locals. The ordering tests use flat, unlit scenes whose colours can be
 * worked out by hand, while the last test compares a queued frame byte for byte with one drawn
 * triangle by triangle. The quality test needs no view.
 */
#include "RenderTestView.h"

#include "render/TranslucentQueue.h"

#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

namespace translucent_queue_test
{
namespace
{
using TranslucentQueueTest = RenderTest;

// A triangle over the whole unit square at the height z.
void Corners(Vec3D out[3], double z)
{
    // The slanted sides run from x = -3 and x = 3 at y = -3 to x = 0 at y = 3, so at y = 1 they
    // have come in to exactly -1 and 1. Raising the base or lowering the tip would uncover the
    // square's upper corners.
    out[0] = Vec3D{-3, -3, z};
    out[1] = Vec3D{3, -3, z};
    out[2] = Vec3D{0, 3, z};
}

const Vec3D kNormal{0, 0, 1};

// Plain colours: what is drawn shows what was blended, in what order.
void FlatScene(OpenGLView* view)
{
    UseUnitOrtho();
    // Lighting stays off when this returns, so a test that calls it turns lighting on again once
    // it has read its pixel.
    view->SetLighting(false);
    // With no depth test a near triangle drawn first can't hide a far one, so a wrong order shows
    // as swapped colour strengths.
    glDisable(GL_DEPTH_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
}

bool Near(int value, int expected)
{
    // The slack absorbs rounding in the blends: half of 255 is 127.5 and a quarter is 63.75,
    // neither of them a whole colour value.
    return std::abs(value - expected) <= 3;
}
}  // namespace

TEST_F(TranslucentQueueTest, OnlyOpaqueTrianglesAreDrawnAtOnce)
{
    struct Case
    {
        const char* name;
        float alpha;
        unsigned flags;
        bool now;
    };
    const Case kCases[] = {
        {"alpha exactly 1", 1.0f, 0, true},
        {"alpha 0.999", 0.999f, 0, false},
        {"alpha 0.5 asked to draw now", 0.5f, kTriangleDrawNow, true},
        {"alpha 0.5 before the others", 0.5f, kTriangleQueueBefore, false},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        bool now = false;
        int sorted = -1;
        int all = -1;
        DrawWith([&] {
            Vec3D corners[3];
            Corners(corners, 0.0);
            const float rgba[4] = {1, 0, 0, c.alpha};
            now = TranslucentQueue::AddTriangle(corners, kNormal, rgba, c.flags, 1.0, nullptr, nullptr, nullptr);
            // Both counts are taken before the callback returns, because the end of the frame
            // empties the queue.
            sorted = CountQueuedTriangles();
            all = CountAllQueuedTriangles();
        });
        EXPECT_EQ(now, c.now);
        EXPECT_EQ(all, c.now ? 0 : 1);
        // The || binds tighter than the ?:, so 0 is expected both for a triangle drawn at once and
        // for one queued before the others, which appears only in the full count. Alpha 0.999
        // without flags gives 1 in both counts.
        EXPECT_EQ(sorted, c.now || (c.flags & kTriangleQueueBefore) ? 0 : 1);
        // The frame flushed the queue.
        EXPECT_EQ(CountAllQueuedTriangles(), 0);
    }
}

TEST_F(TranslucentQueueTest, WhilePickingEveryTriangleIsDrawnAtOnce)
{
    // Alpha 0.25 without flags would be queued in an ordinary frame, so a true result below comes
    // from picking. The mode is set around the whole frame and put back before the check.
    mView->SetSelecting(1);
    bool now = false;
    DrawWith([&] {
        Vec3D corners[3];
        Corners(corners, 0.0);
        const float rgba[4] = {1, 0, 0, 0.25f};
        now = TranslucentQueue::AddTriangle(corners, kNormal, rgba, 0, 1.0, nullptr, nullptr, nullptr);
    });
    mView->SetSelecting(0);
    EXPECT_TRUE(now);
}

TEST_F(TranslucentQueueTest, FlushWithNothingQueuedTouchesNoState)
{
    int blendAfter = -1;
    GLboolean blendEnabled = GL_FALSE;
    GLint source = 0;
    DrawWith([&] {
        // Mode 3 is a telling start: a flush that has drawn something leaves mode 0, as the
        // farthest-first test checks, so a flush that skipped its empty case would show here.
        mView->SetBlendMode(3);
        GLint before = 0;
        glGetIntegerv(GL_BLEND_SRC, &before);
        FlushTranslucentQueue();
        blendAfter = mView->GetBlendMode();
        blendEnabled = glIsEnabled(GL_BLEND);
        glGetIntegerv(GL_BLEND_SRC, &source);
        EXPECT_EQ(source, before);
        // Put back only after the mode, the enable bit and the source factor have been sampled.
        mView->SetBlendMode(0);
    });
    EXPECT_EQ(blendAfter, 3);
    EXPECT_EQ(blendEnabled, GL_TRUE);
}

TEST_F(TranslucentQueueTest, QueuedTrianglesAreDrawnFarthestFirst)
{
    // Half-clear red near the eye, half-clear green far from it, both over the centre; on black the
    // one drawn last keeps half its colour and the first a quarter.
    struct Case
    {
        const char* name;
        bool nearFirst;  // submission order
    };
    const Case kCases[] = {{"near submitted first", true}, {"far submitted first", false}};
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        Pixel centre;
        DrawWith([&] {
            FlatScene(mView);
            // Heights are measured from the eye, so the two triangles lie 1 and 5 below it in z
            // wherever the camera stands.
            const Vec3D eye = mView->GetCurrentEyePosition();
            Vec3D nearTri[3], farTri[3];
            Corners(nearTri, eye.z - 1.0);
            Corners(farTri, eye.z - 5.0);
            const float red[4] = {1, 0, 0, 0.5f};
            const float green[4] = {0, 1, 0, 0.5f};
            if (c.nearFirst)
            {
                TranslucentQueue::AddTriangle(nearTri, kNormal, red, 0, 1.0, nullptr, nullptr, nullptr);
                TranslucentQueue::AddTriangle(farTri, kNormal, green, 0, 1.0, nullptr, nullptr, nullptr);
            }
            else
            {
                TranslucentQueue::AddTriangle(farTri, kNormal, green, 0, 1.0, nullptr, nullptr, nullptr);
                TranslucentQueue::AddTriangle(nearTri, kNormal, red, 0, 1.0, nullptr, nullptr, nullptr);
            }
            EXPECT_EQ(CountQueuedTriangles(), 2);
            // Flushed by hand, since the pixel has to be read inside the callback, before the
            // frame's own flush.
            FlushTranslucentQueue();
            centre = ReadPixelAt(0, 0);
            EXPECT_EQ(mView->GetBlendMode(), 0);
            mView->SetLighting(true);
        });
        // Green goes down first at 127.5, then red at half strength cuts it to 63.75 and adds
        // 127.5 of its own. Both submission orders must give this same result.
        EXPECT_TRUE(Near(centre.r, 128)) << centre.r;
        EXPECT_TRUE(Near(centre.g, 64)) << centre.g;
    }
}

TEST_F(TranslucentQueueTest, TrianglesQueuedBeforeTheOthersComeInReverseOrder)
{
    Pixel centre;
    DrawWith([&] {
        FlatScene(mView);
        Vec3D corners[3];
        Corners(corners, 0.0);
        const float red[4] = {1, 0, 0, 0.5f};
        const float green[4] = {0, 1, 0, 0.5f};
        // Both triangles share the same corners, so depth can't decide between them and only the
        // order of submission can.
        TranslucentQueue::AddTriangle(corners, kNormal, red, kTriangleQueueBefore, 1.0, nullptr, nullptr, nullptr);
        TranslucentQueue::AddTriangle(corners, kNormal, green, kTriangleQueueBefore, 1.0, nullptr, nullptr, nullptr);
        FlushTranslucentQueue();
        centre = ReadPixelAt(0, 0);
        mView->SetLighting(true);
    });
    // Green first, then red over it.
    EXPECT_TRUE(Near(centre.r, 128)) << centre.r;
    // Drawing in submission order would swap the two values, giving red 64 and green 128.
    EXPECT_TRUE(Near(centre.g, 64)) << centre.g;
}

TEST(TranslucentQueueQuality, OutputQualitySubdividesFinerThanTheScreen)
{
    SetOutputTriangleQuality();
    EXPECT_EQ(GetTriangleSubdivisionMaxDepth(), 6);
    EXPECT_FLOAT_EQ(GetTriangleSubdivisionTolerance(), 0.01f);
    // The screen setting comes last, so it is the one left in force after this test.
    SetScreenTriangleQuality();
    EXPECT_EQ(GetTriangleSubdivisionMaxDepth(), 4);
    EXPECT_FLOAT_EQ(GetTriangleSubdivisionTolerance(), 0.05f);
}

// Hundreds of small half-clear triangles, lit so that each lays a highlight over its surface,
// strewn so that many pile up and many stand alone: what the queue draws is, pixel for pixel, each
// triangle's surface and then its highlight in turn, in the queue's order.
TEST_F(TranslucentQueueTest, ManyTrianglesLookAsWhenDrawnOneByOne)
{
    struct Triangle
    {
        Vec3D corners[3];
        Vec3D normal;
        float rgba[4];
    };
    // The fixed seed gives the same triangles on every run of a build, so a mismatch can be
    // reproduced.
    std::mt19937 random(7u);
    std::uniform_real_distribution<double> place(-0.9, 0.9), reach(-0.12, 0.12), tilt(-0.7, 0.7);
    // Alpha stays below 1, so every triangle blends, and no colour channel falls below 0.1.
    std::uniform_real_distribution<float> shade(0.1f, 1.0f), alpha(0.3f, 0.8f);
    std::vector<Triangle> triangles(600);
    for (Triangle& t : triangles)
    {
        const Vec3D centre{place(random), place(random), place(random)};
        for (Vec3D& c : t.corners)
            c = Vec3D{centre.x + reach(random), centre.y + reach(random), centre.z + reach(random)};
        t.normal = Vec3D{tilt(random), tilt(random), 1.0};
        Vec3Normalize(t.normal);
        t.rgba[0] = shade(random), t.rgba[1] = shade(random), t.rgba[2] = shade(random), t.rgba[3] = alpha(random);
    }
    // Renders the same triangles either through the queue or by hand and returns the frame's RGB
    // bytes.
    const auto frame = [&](bool queued) {
        std::vector<unsigned char> pixels;
        DrawWith([&] {
            UseUnitOrtho();
            glClearColor(0, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            if (queued)
            {
                // Queued after the others: drawn in the reverse of this order.
                for (const Triangle& t : triangles)
                    TranslucentQueue::AddTriangle(t.corners, t.normal, t.rgba, kTriangleQueueAfter, 1.0, nullptr,
                                                  nullptr, nullptr);
                FlushTranslucentQueue();
            }
            else
            {
                mView->SetBlendMode(2);
                // Walks backwards to match the order in which the queue draws triangles queued
                // after the others.
                for (auto t = triangles.rbegin(); t != triangles.rend(); ++t)
                {
                    // Reset for each surface, because the highlight pass of the triangle before
                    // leaves it at 0.5.
                    mView->SetMaterialSpecular(0.0f);
                    DrawTexturedTriangle(t->corners, t->normal, t->rgba, nullptr, nullptr, nullptr, 0);
                    mView->SetMaterialSpecular(0.5f);
                    mView->SetBlendMode(3);
                    // A black base leaves only the highlight to add colour, while the alpha stays
                    // that of the surface.
                    const float black[4] = {0.0f, 0.0f, 0.0f, t->rgba[3]};
                    DrawTexturedTriangle(t->corners, t->normal, black, nullptr, nullptr, nullptr, 0);
                    mView->SetBlendMode(2);
                }
                mView->SetBlendMode(0);
            }
            GLint viewport[4];
            glGetIntegerv(GL_VIEWPORT, viewport);
            pixels.resize(size_t(viewport[2]) * size_t(viewport[3]) * 3);
            // The default alignment of 4 would pad rows: at a width of 101, 303 bytes become 304,
            // and the read would run past the buffer.
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glReadPixels(viewport[0], viewport[1], viewport[2], viewport[3], GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
        });
        return pixels;
    };
    const std::vector<unsigned char> oneByOne = frame(false);
    const std::vector<unsigned char> queued = frame(true);
    // Stops the test on a mismatch, since the loop below indexes both buffers with one counter.
    ASSERT_EQ(queued.size(), oneByOne.size());
    size_t lit = 0, differing = 0;
    for (size_t i = 0; i < queued.size(); ++i)
    {
        lit += oneByOne[i] != 0;
        differing += queued[i] != oneByOne[i];
    }
    // Two blank frames would also be equal, so more than a quarter of the colour bytes must be
    // non-zero for the comparison to mean something.
    EXPECT_GT(lit, queued.size() / 4);
    EXPECT_EQ(differing, 0u);
}
}  // namespace translucent_queue_test
