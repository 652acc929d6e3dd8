#include "RenderTestView.h"

#include "kernel/Messages.h"
#include "kernel/Progress.h"
#include "kernel/RenderSettings.h"
#include "kernel/ScriptedServices.h"
#include "platform/GLCanvasWindow.h"
#include "render/GLContextState.h"
#include "render/GLSelection.h"
#include "render/RasterText.h"
#include "render/TranslucentQueue.h"

#include <GL/glu.h>
#include <GL/glx.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace open_gl_view_test
{
namespace
{
std::vector<std::string> gTrace;
void RecordTrace(const char* text)
{
    gTrace.emplace_back(text);
}

// Notes what the GL state was while a message box was up.
class BoxWatcher : public ScriptedServices
{
public:
    OpenGLView* viewDuringBox = reinterpret_cast<OpenGLView*>(1);
    int depthDuringBox = -1;
    int scenesBeforeBox = -1;
    TestView* watched = nullptr;

    int MessageBox(const std::string& text, const std::string& caption, unsigned type) override
    {
        viewDuringBox = OpenGLView::GetCurrentGLView();
        depthDuringBox = OpenGLView::GetGLNestingDepth();
        if (watched)
            scenesBeforeBox = watched->scenes;
        return ScriptedServices::MessageBox(text, caption, type);
    }
};

using OpenGLViewTest = RenderTest;
}  // namespace

TEST_F(OpenGLViewTest, ContextBracketsNest)
{
    EXPECT_EQ(OpenGLView::GetCurrentGLView(), nullptr);
    EXPECT_FALSE(IsGLContextHeld());
    ASSERT_TRUE(mView->PreOpenGL());
    ASSERT_TRUE(mView->PreOpenGL());
    EXPECT_EQ(OpenGLView::GetCurrentGLView(), mView);
    EXPECT_EQ(OpenGLView::GetGLNestingDepth(), 2);
    EXPECT_TRUE(IsGLContextHeld());
    mView->PostOpenGL();
    EXPECT_EQ(OpenGLView::GetCurrentGLView(), mView);  // only the outermost end releases
    mView->PostOpenGL();
    EXPECT_EQ(OpenGLView::GetCurrentGLView(), nullptr);
    EXPECT_EQ(OpenGLView::GetGLNestingDepth(), 0);

    // A second view inside the first one's bracket: traced, and the first stays current.
    auto* second = new TestView(mFrame);
    mFrame->GetSizer()->Add(second, 1, wxEXPAND);
    mFrame->Layout();
    ASSERT_TRUE(PumpEventsUntil([second] { return second->scenes > 0; }));
    gTrace.clear();
    const TraceSink previous = SetTraceSink(RecordTrace);
    ASSERT_TRUE(mView->PreOpenGL());
    EXPECT_TRUE(second->PreOpenGL());
    EXPECT_EQ(OpenGLView::GetCurrentGLView(), mView);
    second->PostOpenGL();
    mView->PostOpenGL();
    SetTraceSink(previous);
    ASSERT_GE(gTrace.size(), 2u);
    EXPECT_EQ(gTrace[0].rfind("Must call PostOpenGL() after PreOpenGL().", 0), 0u);
    EXPECT_EQ(gTrace[1].rfind("PostOpenGL(): View changed since call to PreOpenGL().", 0), 0u);

    ScopedScriptedServices boxes;
    mView->PostOpenGL();
    ASSERT_EQ(boxes.services.CountCalls("MessageBox"), 1);
    EXPECT_EQ(boxes.services.LastCall()->caption, "Internal Error");
    EXPECT_EQ(boxes.services.LastCall()->text, "Too many calls to PostOpenGL()\n");
    EXPECT_EQ(OpenGLView::GetGLNestingDepth(), 0);
}

TEST_F(OpenGLViewTest, AMessageBoxReleasesTheContextAndRestoresIt)
{
    BoxWatcher boxes;
    UserServices* previous = SetServices(&boxes);
    ASSERT_TRUE(mView->PreOpenGL());
    ASSERT_TRUE(mView->PreOpenGL());
    NewView::ClearRedrawFlags(mView);
    ErrorMessage("while drawing");
    EXPECT_EQ(boxes.viewDuringBox, nullptr);
    EXPECT_EQ(boxes.depthDuringBox, 0);
    EXPECT_EQ(OpenGLView::GetCurrentGLView(), mView);
    EXPECT_EQ(OpenGLView::GetGLNestingDepth(), 2);  // the bracket depth is back
    EXPECT_TRUE(mView->GetRedrawMarks() & NewView::kRedraw);
    mView->PostOpenGL();
    mView->PostOpenGL();

    // Without a held context the marked views are painted before the box goes up.
    boxes.watched = mView;
    const int scenes = mView->scenes;
    NewView::Invalidate(mView, false);
    ErrorMessage("between frames");
    EXPECT_EQ(boxes.scenesBeforeBox, scenes + 1);
    SetServices(previous);
}

TEST_F(OpenGLViewTest, StateSettersReachGL)
{
    DrawWith([this] {
        EXPECT_EQ(mView->SetBlendMode(2), 0);
        EXPECT_TRUE(glIsEnabled(GL_BLEND));
        GLint source = 0;
        glGetIntegerv(GL_BLEND_SRC, &source);
        EXPECT_EQ(source, GL_SRC_ALPHA);
        EXPECT_EQ(mView->SetBlendMode(1), 2);
        EXPECT_FALSE(glIsEnabled(GL_BLEND));
        EXPECT_TRUE(glIsEnabled(GL_POLYGON_STIPPLE));
        EXPECT_EQ(mView->SetBlendMode(3), 1);
        EXPECT_FALSE(glIsEnabled(GL_POLYGON_STIPPLE));
        glGetIntegerv(GL_BLEND_SRC, &source);
        EXPECT_EQ(source, GL_ONE);
        mView->SetBlendMode(0);
        EXPECT_FALSE(glIsEnabled(GL_BLEND));

        EXPECT_TRUE(mView->GetDepthMode());
        EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
        mView->SetLighting(true);
        EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
        EXPECT_TRUE(mView->UseDefaultLights(false));  // answers that lighting was on
        EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
        mView->UseRainbowLights(false);  // the other half of the pair: lighting back on
        EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
        mView->SetDepthMode(false);  // a flat view: no depth test, no lighting
        EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
        EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
        mView->SetDepthMode(true);
        EXPECT_TRUE(glIsEnabled(GL_LIGHTING));

        // The all-white mode: white lines and no lighting.
        mView->SetAllWhite(true);
        mView->SetLighting(true);
        EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
        mView->SetColor3f(0.2f, 0.4f, 0.6f);
        GLfloat color[4];
        glGetFloatv(GL_CURRENT_COLOR, color);
        EXPECT_FLOAT_EQ(color[0], 1.0f);
        EXPECT_FLOAT_EQ(color[2], 1.0f);
        mView->SetAllWhite(false);
        mView->SetLighting(true);
        mView->SetColor4f(0.2f, 0.4f, 0.6f, 0.5f);
        glGetFloatv(GL_CURRENT_COLOR, color);
        EXPECT_FLOAT_EQ(color[1], 0.4f);
        EXPECT_FLOAT_EQ(color[3], 0.5f);

        // Lit 3D material; the rainbow mode makes it grey.
        mView->SetMaterialColor4f(0.2f, 0.4f, 0.8f, 1.0f);
        GLfloat diffuse[4];
        glGetMaterialfv(GL_FRONT, GL_DIFFUSE, diffuse);
        EXPECT_FLOAT_EQ(diffuse[2], 0.8f);
        OpenGLView::SetRenderFlags(RenderSettings::kRainbowColors, true);
        EXPECT_EQ(GetRenderFlags(), RenderSettings::kRainbowColors);
        mView->SetMaterialColor4f(0.2f, 0.4f, 0.8f, 1.0f);
        glGetMaterialfv(GL_FRONT, GL_DIFFUSE, diffuse);
        EXPECT_FLOAT_EQ(diffuse[0], 0.8f);
        OpenGLView::SetRenderFlags(RenderSettings::kRainbowColors, false);
        EXPECT_EQ(GetRenderFlags(), 0);
    });
}

TEST_F(OpenGLViewTest, CirclesAndTrianglesLandWhereTheyShould)
{
    Pixel centre, inside, outside, edge;
    DrawWith([&] {
        UseUnitOrtho();
        mView->SetDepthMode(false);
        mView->SetColor3f(1.0f, 0.0f, 0.0f);
        CurrentSceneDrawer().DrawCircle3D(Vec3D{0, 0, 0}, Vec3D{0, 0, 1}, 0.5, 64, true, nullptr);
        centre = ReadPixelAt(0.0, 0.0);
        inside = ReadPixelAt(0.0, 0.45);
        outside = ReadPixelAt(0.55, 0.0);
        // The outline form leaves the middle alone.
        mView->SetColor3f(0.0f, 1.0f, 0.0f);
        CurrentSceneDrawer().DrawCircle3D(Vec3D{0, 0, 0}, Vec3D{0, 0, 1}, 0.5, 64, false, nullptr);
        edge = ReadPixelAt(0.0, 0.0);
        mView->SetDepthMode(true);
    });
    EXPECT_EQ(centre.r, 255);
    EXPECT_EQ(centre.g, 0);
    EXPECT_EQ(inside.r, 255);
    EXPECT_NEAR(outside.r, 128, 1);  // the grey background
    EXPECT_EQ(edge.r, 255);
    EXPECT_EQ(edge.g, 0);
}

TEST_F(OpenGLViewTest, TranslucentTrianglesAreDrawnFarthestFirst)
{
    Pixel overlap;
    int queuedAfterAdd = -1, allAfterAdd = -1, queuedAfterFlush = -1;
    bool opaqueNow = false, translucentNow = true;
    int blendAfterEmptyFlush = -1, blendAfterFlush = -1;
    DrawWith([&] {
        UseUnitOrtho();
        mView->SetDepthMode(false);
        mView->SetLighting(false);
        mView->SetBlendMode(3);
        FlushTranslucentQueue();  // nothing queued: no state changes
        blendAfterEmptyFlush = mView->GetBlendMode();
        mView->SetBlendMode(0);

        const Vec3D nearTri[3] = {{-0.8, -0.8, 0.5}, {0.8, -0.8, 0.5}, {0.0, 0.8, 0.5}};
        const Vec3D farTri[3] = {{-0.8, -0.8, -0.5}, {0.8, -0.8, -0.5}, {0.0, 0.8, -0.5}};
        const Vec3D offscreen[3] = {{5, 5, 0}, {6, 5, 0}, {5, 6, 0}};
        const Vec3D up{0, 0, 1};
        const float red[4] = {1, 0, 0, 0.5f};
        const float blue[4] = {0, 0, 1, 0.5f};
        const float solid[4] = {0, 1, 0, 1.0f};
        SceneDrawer& d = CurrentSceneDrawer();
        // Submitted nearest first: only sorting puts the far one underneath.
        translucentNow = d.AddTriangle(nearTri, up, red, 0, 1.0, nullptr, nullptr, nullptr);
        d.AddTriangle(farTri, up, blue, 0, 1.0, nullptr, nullptr, nullptr);
        d.AddTriangle(offscreen, up, red, kTriangleQueueBefore, 1.0, nullptr, nullptr, nullptr);
        opaqueNow = d.AddTriangle(offscreen, up, solid, 0, 1.0, nullptr, nullptr, nullptr);
        queuedAfterAdd = CountQueuedTriangles();
        allAfterAdd = CountAllQueuedTriangles();
        FlushTranslucentQueue();
        queuedAfterFlush = CountAllQueuedTriangles();
        blendAfterFlush = mView->GetBlendMode();
        overlap = ReadPixelAt(0.0, 0.0);
    });
    EXPECT_EQ(blendAfterEmptyFlush, 3);
    EXPECT_FALSE(translucentNow);
    EXPECT_TRUE(opaqueNow);
    EXPECT_EQ(queuedAfterAdd, 2);
    EXPECT_EQ(allAfterAdd, 3);
    EXPECT_EQ(queuedAfterFlush, 0);
    EXPECT_EQ(blendAfterFlush, 0);
    // Grey 128, then blue at one half, then red at one half over it.
    EXPECT_NEAR(overlap.r, 128 / 4 + 128, 3);
    EXPECT_NEAR(overlap.g, 128 / 4, 3);
    EXPECT_NEAR(overlap.b, 128 / 4 + 64, 3);

    // While picking nothing waits.
    mView->SetSelecting(1);
    bool drawnWhilePicking = false;
    DrawWith([&] {
        const Vec3D tri[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
        const float faint[4] = {1, 1, 1, 0.1f};
        drawnWhilePicking = CurrentSceneDrawer().AddTriangle(tri, Vec3D{0, 0, 1}, faint, 0, 1.0, nullptr, nullptr,
                                                             nullptr);
    });
    mView->SetSelecting(0);
    EXPECT_TRUE(drawnWhilePicking);
}

TEST_F(OpenGLViewTest, FacingTheViewerDependsOnTheProjection)
{
    SceneDrawer& d = *mView;
    mView->ResetCamera(true);
    mView->SetOrthogonal(true);
    EXPECT_TRUE(d.IsFacingViewer(Vec3D{0, 0, 0}, Vec3D{0, 0, 1}));
    EXPECT_FALSE(d.IsFacingViewer(Vec3D{0, 0, 0}, Vec3D{0, 0, -1}));
    EXPECT_TRUE(d.IsFacingViewer(Vec3D{2, 0, 0}, Vec3D{1, 0, 0.1}));

    mView->SetOrthogonal(false);
    mView->SetEye(Vec3D{0, 0, 5});
    // Seen from the eye at z = 5 this face turns away, though it leans towards +z.
    EXPECT_FALSE(d.IsFacingViewer(Vec3D{2, 0, 0}, Vec3D{1, 0, 0.1}));
    EXPECT_TRUE(d.IsFacingViewer(Vec3D{0, 0, 1}, Vec3D{0, 0, 1}));
    // The window matrix agrees for faces seen head on.
    EXPECT_TRUE(mView->IsFacingViewer(Vec3D{0, 0, 1}, Vec3D{0, 0, 1}, true));
    EXPECT_FALSE(mView->IsFacingViewer(Vec3D{0, 0, 1}, Vec3D{0, 0, -1}, true));

    // The camera orbits to the far side.
    mView->RotateView(1, 180.0);
    EXPECT_NEAR(mView->GetEye().z, -5.0, 1e-12);
    EXPECT_FALSE(d.IsFacingViewer(Vec3D{0, 0, 1}, Vec3D{0, 0, 1}));
    EXPECT_TRUE(mView->IsFacingViewer(Vec3D{0, 0, 1}, Vec3D{0, 0, -1}, true));
    mView->ResetView();
}

TEST_F(OpenGLViewTest, AxisTriadsAndLabelsDrawInTheirColours)
{
    int onX = 0, onY = 0, labelPixels = 0;
    // Pixels of exactly one colour in a small block around a point (lines fall on pixel edges).
    auto countNear = [](double x, double y, int r, int g, int b) {
        GLint viewport[4];
        glGetIntegerv(GL_VIEWPORT, viewport);
        const int px = viewport[0] + int((x + 1) / 2 * viewport[2]) - 2;
        const int py = viewport[1] + int((y + 1) / 2 * viewport[3]) - 2;
        unsigned char block[5 * 5 * 3];
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(px, py, 5, 5, GL_RGB, GL_UNSIGNED_BYTE, block);
        int n = 0;
        for (int i = 0; i < 75; i += 3)
            n += block[i] == r && block[i + 1] == g && block[i + 2] == b;
        return n;
    };
    DrawWith([&] {
        UseUnitOrtho();
        mView->SetDepthMode(false);
        const ColorRGB yellow{1, 1, 0};
        CurrentSceneDrawer().DrawAxisTriad("Axis", Vec3D{-0.5, -0.5, 0}, Vec3D{1, 0, 0}, Vec3D{0, 1, 0},
                                           Vec3D{0, 0, 1}, 1.0, &yellow);
        onX = countNear(0.1, -0.5, 255, 128, 128);
        onY = countNear(-0.5, 0.1, 128, 255, 128);
        // The label starts at the origin of the triad: some of its pixels are yellow.
        GLint viewport[4];
        glGetIntegerv(GL_VIEWPORT, viewport);
        const int x0 = viewport[0] + viewport[2] / 4, y0 = viewport[1] + viewport[3] / 4;
        std::vector<unsigned char> block(40 * 20 * 3);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(x0, y0, 40, 20, GL_RGB, GL_UNSIGNED_BYTE, block.data());
        for (size_t i = 0; i < block.size(); i += 3)
            labelPixels += block[i] > 200 && block[i + 1] > 200 && block[i + 2] < 100;
        mView->SetDepthMode(true);
    });
    EXPECT_GT(onX, 0);  // reddish along x
    EXPECT_GT(onY, 0);  // greenish along y
    EXPECT_GT(labelPixels, 5);
}

TEST_F(OpenGLViewTest, ColouredLinesAndPointsLeaveNoErrorForTheNextCheck)
{
    // A lit face pass leaves the colour material on; outlines drawn next take a colour a line or
    // point inside their primitive, where OpenGL refuses state calls and queries.
    GLenum errorAfterLines = GL_NO_ERROR, errorAfterPoints = GL_NO_ERROR;
    Pixel red, green, point;
    DrawWith([&] {
        UseUnitOrtho();
        mView->SetDepthMode(false);
        mView->SetLighting(false);
        while (glGetError() != GL_NO_ERROR)
        {
        }
        glEnable(GL_COLOR_MATERIAL);
        const Vec3D ends[4] = {{-0.8, 0.5, 0}, {0.8, 0.5, 0}, {-0.8, -0.5, 0}, {0.8, -0.5, 0}};
        const float colours[8] = {1, 0, 0, 1, 0, 1, 0, 1};
        mView->SetLineWidth(3.0f);
        mView->DrawLines(ends, colours, 2);
        mView->SetLineWidth(1.0f);
        errorAfterLines = glGetError();
        const Vec3D corner{0.0, 0.0, 0.0};
        const float blue[4] = {0, 0, 1, 1};
        mView->DrawPoints(&corner, blue, 1, 6.0f);
        errorAfterPoints = glGetError();
        red = ReadPixelAt(0.0, 0.5);
        green = ReadPixelAt(0.0, -0.5);
        point = ReadPixelAt(0.0, 0.0);
        mView->SetDepthMode(true);
    });
    EXPECT_EQ(errorAfterLines, GLenum(GL_NO_ERROR));
    EXPECT_EQ(errorAfterPoints, GLenum(GL_NO_ERROR));
    EXPECT_EQ(red.r, 255);
    EXPECT_EQ(red.g, 0);
    EXPECT_EQ(green.g, 255);
    EXPECT_EQ(green.r, 0);
    EXPECT_EQ(point.b, 255);
    EXPECT_EQ(point.r, 0);
}

TEST_F(OpenGLViewTest, ALabelShowsWholeWhenItsAnchorIsVisibleAndNotAtAllWhenHidden)
{
    // A near band (z 0.5) over x -0.2 .. 0.4. The upper label starts over the background behind the
    // band's depth and runs onto the band; the lower one starts behind the band and runs off it.
    int overBand = 0, beforeBand = 0, lower = 0;
    DrawWith([&] {
        UseUnitOrtho();
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        mView->SetLighting(false);
        mView->SetColor3f(0.0f, 0.0f, 1.0f);
        glBegin(GL_QUADS);
        glVertex3d(-0.2, -1, 0.5);
        glVertex3d(0.4, -1, 0.5);
        glVertex3d(0.4, 1, 0.5);
        glVertex3d(-0.2, 1, 0.5);
        glEnd();
        mView->SetColor3f(1.0f, 1.0f, 0.0f);
        CurrentSceneDrawer().DrawRasterText("MMMMMM", Vec3D{-0.3, 0.5, 0.0});
        CurrentSceneDrawer().DrawRasterText("MMMMMM", Vec3D{0.3, -0.5, 0.0});
        EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
        GLint func = 0;
        glGetIntegerv(GL_DEPTH_FUNC, &func);
        EXPECT_EQ(func, GL_LEQUAL);
        GLint viewport[4];
        glGetIntegerv(GL_VIEWPORT, viewport);
        const int w = viewport[2], h = viewport[3];
        std::vector<unsigned char> rgb(size_t(w * h * 3));
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(viewport[0], viewport[1], w, h, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
        const int bandLeft = int(0.4 * w) + 1, bandRight = int(0.7 * w) - 1;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                const unsigned char* p = &rgb[size_t((y * w + x) * 3)];
                if (!(p[0] > 200 && p[1] > 200 && p[2] < 100))
                    continue;
                if (y < h / 2)
                    ++lower;
                else if (x >= bandLeft && x <= bandRight)
                    ++overBand;
                else if (x < bandLeft)
                    ++beforeBand;
            }
    });
    EXPECT_GT(beforeBand, 5);
    EXPECT_GT(overBand, 5) << "the part of the label over the nearer band is hidden";
    EXPECT_EQ(lower, 0) << "a label whose anchor is hidden shows where it runs off the band";
}

TEST_F(OpenGLViewTest, LabelsOfABatchAreTestedAgainstEverythingDrawnBeforeItsEnd)
{
    // The same two labels, but drawn in a batch before the band: the upper one's anchor stays
    // visible and it goes over the band drawn after it; the lower one's anchor is hidden by the band
    // drawn after it, so none of it shows, even off the band. Drawn at once, the lower label would
    // show off the band and the band would cover the upper one.
    int overBand = 0, beforeBand = 0, lower = 0;
    GLfloat colorAfter[4] = {0, 0, 0, 0};
    bool stencilAfter = true;
    DrawWith([&] {
        UseUnitOrtho();
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        mView->SetLighting(false);
        {
            ScopedRasterTextBatch batch;
            ScopedRasterTextBatch nested;  // only the outermost end draws
            mView->SetColor3f(1.0f, 1.0f, 0.0f);
            CurrentSceneDrawer().DrawRasterText("MMMMMM", Vec3D{-0.3, 0.5, 0.0});
            CurrentSceneDrawer().DrawRasterText("MMMMMM", Vec3D{0.3, -0.5, 0.0});
            // The coplanar stencil's clearing pass repeats the labels with colour writes off.
            glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
            CurrentSceneDrawer().DrawRasterText("WWWWWW", Vec3D{-0.9, -0.9, 0.0});
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            mView->SetColor3f(0.0f, 0.0f, 1.0f);
            glBegin(GL_QUADS);
            glVertex3d(-0.2, -1, 0.5);
            glVertex3d(0.4, -1, 0.5);
            glVertex3d(0.4, 1, 0.5);
            glVertex3d(-0.2, 1, 0.5);
            glEnd();
            glEnable(GL_STENCIL_TEST);
        }
        stencilAfter = glIsEnabled(GL_STENCIL_TEST) == GL_TRUE;
        glDisable(GL_STENCIL_TEST);
        glGetFloatv(GL_CURRENT_COLOR, colorAfter);
        EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
        GLint func = 0;
        glGetIntegerv(GL_DEPTH_FUNC, &func);
        EXPECT_EQ(func, GL_LEQUAL);
        GLint viewport[4];
        glGetIntegerv(GL_VIEWPORT, viewport);
        const int w = viewport[2], h = viewport[3];
        std::vector<unsigned char> rgb(size_t(w * h * 3));
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(viewport[0], viewport[1], w, h, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
        const int bandLeft = int(0.4 * w) + 1, bandRight = int(0.7 * w) - 1;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                const unsigned char* p = &rgb[size_t((y * w + x) * 3)];
                if (!(p[0] > 200 && p[1] > 200 && p[2] < 100))
                    continue;
                if (y < h / 2)
                    ++lower;
                else if (x >= bandLeft && x <= bandRight)
                    ++overBand;
                else if (x < bandLeft)
                    ++beforeBand;
            }
    });
    EXPECT_GT(beforeBand, 5);
    EXPECT_GT(overBand, 5) << "the band drawn after the label covers it";
    EXPECT_EQ(lower, 0) << "a label whose anchor the band hides, or one drawn with colour writes off, shows";
    EXPECT_TRUE(stencilAfter);
    EXPECT_EQ(colorAfter[2], 1.0f) << "the colour set last before the batch's end is not kept";
}

TEST_F(OpenGLViewTest, ALabelOfABatchThatWouldFallOnOneShownIsLeftOut)
{
    // A yellow label, a red one a few pixels from it, and a red one far off: the near red one
    // would make a blot of both, and is left out; the far one shows.
    int redNear = 0, redFar = 0, yellow = 0;
    DrawWith([&] {
        UseUnitOrtho();
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDisable(GL_DEPTH_TEST);
        mView->SetLighting(false);
        GLint viewport[4];
        glGetIntegerv(GL_VIEWPORT, viewport);
        const int w = viewport[2], h = viewport[3];
        {
            ScopedRasterTextBatch batch;
            mView->SetColor3f(1.0f, 1.0f, 0.0f);
            CurrentSceneDrawer().DrawRasterText("MMMM", Vec3D{-0.8, 0.5, 0.0});
            mView->SetColor3f(1.0f, 0.0f, 0.0f);
            CurrentSceneDrawer().DrawRasterText("MMMM", Vec3D{-0.8 + 6.0 / w, 0.5 - 4.0 / h, 0.0});
            CurrentSceneDrawer().DrawRasterText("MMMM", Vec3D{-0.8, -0.5, 0.0});
        }
        std::vector<unsigned char> rgb(size_t(w * h * 3));
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(viewport[0], viewport[1], w, h, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                const unsigned char* p = &rgb[size_t((y * w + x) * 3)];
                const bool red = p[0] > 200 && p[1] < 100 && p[2] < 100;
                yellow += p[0] > 200 && p[1] > 200 && p[2] < 100;
                if (red && y >= h / 2)
                    ++redNear;
                else if (red)
                    ++redFar;
            }
        glEnable(GL_DEPTH_TEST);
    });
    EXPECT_GT(yellow, 5);
    EXPECT_EQ(redNear, 0) << "a label over one already shown is drawn";
    EXPECT_GT(redFar, 5);
}

TEST_F(OpenGLViewTest, ViewsCanDrawWithoutGL)
{
    EXPECT_FALSE(mView->EnableOpenGL(false, true));
    EXPECT_FALSE(mView->IsOpenGLEnabled());
    EXPECT_FALSE(mView->PreOpenGL());
    const int without = mView->withoutGL;
    mView->OnDraw();
    EXPECT_EQ(mView->withoutGL, without + 1);
    EXPECT_TRUE(mView->EnableOpenGL(true, true));
    const int scenes = mView->scenes;
    ASSERT_TRUE(PumpEventsUntil([&] {
        mView->OnDraw();
        return mView->scenes > scenes;
    }));
    EXPECT_FALSE(mView->EnableOpenGL(true, false));  // GL on, printing without it
}

// While other threads write the model, a paint the progress window lets through must not read it:
// the frame is owed, and drawn once the writing is over.
TEST_F(OpenGLViewTest, APaintWhileTheModelIsWrittenIsOwedNotDrawn)
{
    const int before = mView->scenes;
    {
        const ModelWriteScope writing;
        const ModelWriteScope nested;
        mView->OnDraw();
        EXPECT_EQ(mView->scenes, before);
    }
    EXPECT_FALSE(IsModelBeingWritten());
    mView->OnDraw();
    EXPECT_EQ(mView->scenes, before + 1);
}

TEST(GLSelection, NamesPackTypeAndIndex)
{
    ScopedScriptedServices boxes;
    InitGLSelection(40);  // six bits of type
    const unsigned name = GLSelectionName(14, 5);
    EXPECT_EQ(name, (5u << 6) + 14u + 1u);
    EXPECT_EQ(GetGLSelectionItemType(name - 1), 14);
    EXPECT_EQ(GetGLSelectionItemIndex(name - 1), 5);
    EXPECT_NE(GLSelectionName(63, 0), 0u);  // the mask itself fits
    EXPECT_EQ(boxes.services.CountCalls("MessageBox"), 0);
    EXPECT_EQ(GLSelectionName(64, 0), 0u);
    ASSERT_EQ(boxes.services.CountCalls("MessageBox"), 1);
    EXPECT_EQ(boxes.services.LastCall()->text, "SetGLSelectionItem(): itemType too big");
    InitGLSelection(1);
    EXPECT_EQ(GLSelectionName(0, 7), 8u);
}

// Every pane draws in the one context, and each finds in it the state a context of its own would
// hold: GL's defaults under the state the pane set up, whatever the pane before it left, with the
// pane's remembered switches agreeing with GL's.
TEST_F(OpenGLViewTest, PanesShareOneContextAndEachStartsFromItsOwnState)
{
    auto* second = new TestView(mFrame);
    mFrame->GetSizer()->Add(second, 1, wxEXPAND);
    mFrame->Layout();
    ASSERT_TRUE(PumpEventsUntil([second] { return second->scenes > 0; }));

    // What a pane leaves behind for the next: the pane's own switches and GL state it does not track.
    const auto leaveState = [](TestView& view) {
        view.SetBlendMode(2);
        view.SetCullMode(1);
        view.SetSmoothShading(false);
        view.SetDepthMask(false);
        glEnable(GL_FOG);
        glLineWidth(3.0f);
        glMatrixMode(GL_PROJECTION);
        glTranslatef(1.0f, 2.0f, 3.0f);
    };
    struct Switch
    {
        GLenum cap;
        bool on;
    };
    const Switch found[] = {{GL_BLEND, false}, {GL_CULL_FACE, false}, {GL_FOG, false},
                            {GL_DEPTH_TEST, true}, {GL_NORMALIZE, true}};
    TestView* panes[] = {mView, second, mView};
    GLXContext context = nullptr;
    for (int i = 0; i < 3; ++i)
    {
        TestView& pane = *panes[i];
        SCOPED_TRACE(i);
        ASSERT_TRUE(pane.PreOpenGL());
        if (i == 0)
            context = glXGetCurrentContext();
        EXPECT_EQ(glXGetCurrentContext(), context);
        for (const Switch& s : found)
            EXPECT_EQ(glIsEnabled(s.cap) == GL_TRUE, s.on) << "capability 0x" << std::hex << s.cap;
        GLint shade = 0, mode = 0, viewport[4] = {};
        GLboolean depthMask = GL_FALSE;
        GLfloat width = 0.0f, projection[16] = {};
        glGetIntegerv(GL_SHADE_MODEL, &shade);
        glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
        glGetFloatv(GL_LINE_WIDTH, &width);
        glGetIntegerv(GL_MATRIX_MODE, &mode);
        glGetFloatv(GL_PROJECTION_MATRIX, projection);
        glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(shade, GL_SMOOTH);
        EXPECT_EQ(depthMask, GL_TRUE);
        EXPECT_EQ(width, 1.0f);
        EXPECT_EQ(mode, GL_MODELVIEW);
        EXPECT_EQ(projection[12], 0.0f);
        // The pane's own window, not the last pane's.
        EXPECT_EQ(viewport[2], pane.GetCanvas()->GetClientSize().x * pane.GetCanvas()->GetContentScaleFactor());
        // The pane's switches take effect: none believes a switch on that GL has off.
        leaveState(pane);
        EXPECT_TRUE(glIsEnabled(GL_BLEND));
        EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
        glGetIntegerv(GL_SHADE_MODEL, &shade);
        glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
        EXPECT_EQ(shade, GL_FLAT);
        EXPECT_EQ(depthMask, GL_FALSE);
        pane.PostOpenGL();
    }
    // A pane drawing again after itself keeps what it set.
    ASSERT_TRUE(mView->PreOpenGL());
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_FOG));
    mView->SetBlendMode(0);
    mView->SetCullMode(0);
    mView->SetSmoothShading(true);
    mView->SetDepthMask(true);
    glDisable(GL_FOG);
    glLineWidth(1.0f);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    mView->PostOpenGL();
}

TEST_F(OpenGLViewTest, NestedBracketsMakeTheContextCurrentOnce)
{
    const long before = GLCanvasWindow::CountMakeCurrent();
    ASSERT_TRUE(mView->PreOpenGL());
    EXPECT_EQ(GLCanvasWindow::CountMakeCurrent(), before + 1);
    EXPECT_NE(glXGetCurrentContext(), nullptr);
    ASSERT_TRUE(mView->PreOpenGL());
    ASSERT_TRUE(mView->PreOpenGL());
    EXPECT_EQ(GLCanvasWindow::CountMakeCurrent(), before + 1);
    mView->PostOpenGL();
    mView->PostOpenGL();
    EXPECT_NE(glXGetCurrentContext(), nullptr);
    mView->PostOpenGL();
    // The outermost end releases the context itself.
    EXPECT_EQ(glXGetCurrentContext(), nullptr);

    // A frame asked for from inside a frame's hook returns at once.
    int inner = -1;
    DrawWith([&] {
        const int scenes = mView->scenes;
        mView->OnDraw();
        inner = mView->scenes - scenes;
    });
    EXPECT_EQ(inner, 0);
}

TEST_F(OpenGLViewTest, TheFirstContextReportsItsDepthAndStencil)
{
    // The test display gives 24 depth bits and 8 stencil bits; the first frame's probe agrees.
    EXPECT_EQ(gDepthBits, 24);
    EXPECT_FLOAT_EQ(gPolygonOffsetUnits, 200.0f);
    EXPECT_TRUE(gUseStencil);
    EXPECT_FALSE(gFirstFrame);
    GLfloat units = 0.0f;
    GLint depthFunc = 0;
    DrawWith([&] {
        glGetFloatv(GL_POLYGON_OFFSET_UNITS, &units);
        glGetIntegerv(GL_DEPTH_FUNC, &depthFunc);
    });
    EXPECT_FLOAT_EQ(units, 200.0f);
    EXPECT_EQ(depthFunc, GL_LEQUAL);
    EXPECT_NE(GetGLCapabilities().edgeClampMode, -1);
}

TEST(GLContextState, DepthPrecisionAndExtensions)
{
    struct DepthCase
    {
        int bits;
        float units;
    };
    const DepthCase kDepths[] = {{16, 1.0f}, {20, 13.0f}, {24, 200.0f}, {32, 200.0f}};
    for (const DepthCase& c : kDepths)
        EXPECT_FLOAT_EQ(PolygonOffsetUnitsForDepth(c.bits), c.units) << c.bits << " bits";
    // What 2^20, 2^12 and 2^4 read back as.
    EXPECT_EQ(DepthBitsFromProbe(0, 0, 0), 8);
    EXPECT_EQ(DepthBitsFromProbe(1u << 20, 0, 0), 16);
    EXPECT_EQ(DepthBitsFromProbe(1u << 20, 1u << 12, 0), 24);
    EXPECT_EQ(DepthBitsFromProbe(1u << 20, 1u << 12, 1u << 4), 32);

    const char* list = "GL_ARB_multitexture GL_EXT_texture_env_combine GL_SGIS_texture_edge_clamp";
    EXPECT_TRUE(HasGLExtension(list, "gl_arb_multi"));  // a case-insensitive prefix of a word
    EXPECT_TRUE(HasGLExtension(list, "GL_SGIS_texture_edge_clamp"));
    EXPECT_FALSE(HasGLExtension(list, "multitexture"));  // not from the middle of a word
    EXPECT_FALSE(HasGLExtension(list, "GL_ARB_multitexture_more"));
    EXPECT_FALSE(HasGLExtension(nullptr, "GL_ARB_multitexture"));

    int stand = 0;
    void* entry = &stand;
    struct CapsCase
    {
        const char* name;
        const char* version;
        const char* extensions;
        void* activeTexture;
        int edgeClamp;
        bool separateSpecular;
        int units;
    };
    const CapsCase kCaps[] = {
        {"1.1 bare", "1.1 Mesa", "", entry, GL_CLAMP, false, 1},
        {"1.1 with extensions", "1.1", "GL_EXT_texture_edge_clamp GL_EXT_separate_specular_color", entry,
         GL_CLAMP_TO_EDGE, true, 1},
        {"multitexture and combine", "1.1", "GL_ARB_multitexture GL_ARB_texture_env_combine", entry, GL_CLAMP, false,
         4},
        {"no entry point", "1.3", "GL_ARB_texture_env_combine", nullptr, GL_CLAMP_TO_EDGE, true, 1},
        {"no combine", "2.1", "GL_ARB_multitexture", entry, GL_CLAMP_TO_EDGE, true, 1},
        {"modern", "4.5 (Compatibility Profile) Mesa", "GL_ARB_texture_env_combine", entry, GL_CLAMP_TO_EDGE, true,
         4},
    };
    for (const CapsCase& c : kCaps)
    {
        SCOPED_TRACE(c.name);
        const GLCapabilities caps = ComputeGLCapabilities(c.version, c.extensions, 4, c.activeTexture);
        EXPECT_EQ(caps.edgeClampMode, c.edgeClamp);
        EXPECT_EQ(caps.separateSpecular, c.separateSpecular);
        EXPECT_EQ(caps.textureUnits, c.units);
    }
}

TEST_F(OpenGLViewTest, SettersLeaveGLAloneWhenNothingChanges)
{
    // Each setter is called twice with one value, with the GL state changed behind its back in
    // between: a second GL call would undo that change.
    GLboolean cullAfter = GL_TRUE, blendAfter = GL_TRUE, stippleAfter = GL_TRUE, depthAfter = GL_FALSE;
    GLint stipplePattern = 0, stippleFactor = 0, cullFace = 0;
    bool stippleWhilePicking = true;
    DrawWith([&] {
        EXPECT_EQ(mView->SetCullMode(2), 0);
        glGetIntegerv(GL_CULL_FACE_MODE, &cullFace);
        EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
        glDisable(GL_CULL_FACE);
        EXPECT_EQ(mView->SetCullMode(2), 2);
        cullAfter = glIsEnabled(GL_CULL_FACE);
        mView->SetCullMode(0);

        mView->SetDepthMask(false);
        glDepthMask(GL_TRUE);
        EXPECT_FALSE(mView->SetDepthMask(false));
        glGetBooleanv(GL_DEPTH_WRITEMASK, &depthAfter);
        mView->SetDepthMask(true);  // the cache says false: this one reaches GL
        glDepthMask(GL_FALSE);
        mView->SetDepthMask(true);
        glDepthMask(GL_TRUE);

        mView->SetBlendMode(2);
        glDisable(GL_BLEND);
        EXPECT_EQ(mView->SetBlendMode(2), 2);
        blendAfter = glIsEnabled(GL_BLEND);
        mView->SetBlendMode(0);

        mView->SetOverSampling(3);
        mView->SetLineStipple(0x5555);
        glGetIntegerv(GL_LINE_STIPPLE_PATTERN, &stipplePattern);
        glGetIntegerv(GL_LINE_STIPPLE_REPEAT, &stippleFactor);
        glDisable(GL_LINE_STIPPLE);
        mView->SetLineStipple(0x5555);
        stippleAfter = glIsEnabled(GL_LINE_STIPPLE);
        mView->SetOverSampling(1);
        mView->SetLineStipple(0);
        // Picking never stipples.
        mView->SetSelecting(1);
        mView->SetLineStipple(0x0F0F);
        stippleWhilePicking = glIsEnabled(GL_LINE_STIPPLE);
        mView->SetSelecting(0);
    });
    EXPECT_EQ(cullFace, GL_FRONT);
    EXPECT_FALSE(cullAfter);
    EXPECT_TRUE(depthAfter);
    EXPECT_FALSE(blendAfter);
    EXPECT_EQ(stipplePattern, 0x5555);
    EXPECT_EQ(stippleFactor, 3);  // the over-sampling factor
    EXPECT_FALSE(stippleAfter);
    EXPECT_FALSE(stippleWhilePicking);
    EXPECT_EQ(mView->GetLineStipple(), 0);
}

TEST_F(OpenGLViewTest, CoplanarStencilKeepsAnEdgeOnItsFaceVisible)
{
    // An edge lying in its face's plane, drawn before the face (as the model drawing does): with the
    // views' depth test (less or equal) the face covers it, the stencil sequence keeps it.
    auto face = [] {
        glColor3f(1, 0, 0);
        glBegin(GL_QUADS);
        glVertex3d(-0.8, -0.8, 0);
        glVertex3d(0.8, -0.8, 0);
        glVertex3d(0.8, 0.8, 0);
        glVertex3d(-0.8, 0.8, 0);
        glEnd();
    };
    auto edge = [] {
        glColor3f(0, 1, 0);
        glLineWidth(3.0f);
        glBegin(GL_LINES);
        glVertex3d(-0.8, 0.0, 0);
        glVertex3d(0.8, 0.0, 0);
        glEnd();
        glLineWidth(1.0f);
    };
    Pixel plain, kept, faceAway;
    GLint stencilLeft = -1, depthAfter = -1;
    GLboolean testAfter = GL_TRUE;
    DrawWith([&] {
        UseUnitOrtho();
        mView->SetLighting(false);
        edge();
        face();
        plain = ReadPixelAt(0.0, 0.0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

        PrepareCoplanarStencil(1);
        edge();
        PrepareCoplanarStencil(2);
        face();
        PrepareCoplanarStencil(3);
        edge();
        PrepareCoplanarStencil(4);
        kept = ReadPixelAt(0.0, 0.0);
        faceAway = ReadPixelAt(0.0, 0.5);
        // The third step cleared every mark.
        GLint viewport[4];
        glGetIntegerv(GL_VIEWPORT, viewport);
        std::vector<GLubyte> stencil(size_t(viewport[2]) * size_t(viewport[3]));
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, viewport[2], viewport[3], GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, stencil.data());
        stencilLeft = 0;
        for (GLubyte s : stencil)
            stencilLeft += s != 0;
        depthAfter = gStencilUsedDepth;
        testAfter = glIsEnabled(GL_STENCIL_TEST);
    });
    EXPECT_EQ(plain.r, 255);  // the face covered the edge
    EXPECT_EQ(plain.g, 0);
    EXPECT_EQ(kept.g, 255);
    EXPECT_EQ(kept.r, 0);
    EXPECT_EQ(faceAway.r, 255);
    EXPECT_EQ(stencilLeft, 0);
    EXPECT_EQ(depthAfter, 0);
    EXPECT_FALSE(testAfter);

    // An end without a beginning.
    ScopedScriptedServices boxes;
    DrawWith([] { PrepareCoplanarStencil(4); });
    ASSERT_EQ(boxes.services.CountCalls("MessageBox"), 1);
    EXPECT_EQ(boxes.services.LastCall()->text, "StencilUsedDepth < 0");
    EXPECT_EQ(gStencilUsedDepth, 0);
}

TEST_F(OpenGLViewTest, TwoViewsShareDisplayLists)
{
    auto* second = new TestView(mFrame);
    mFrame->GetSizer()->Add(second, 1, wxEXPAND);
    mFrame->Layout();
    ASSERT_TRUE(PumpEventsUntil([second] { return second->scenes > 0; }));

    // A list compiled in the first view's context...
    GLuint list = 0;
    DrawWith([&] {
        list = glGenLists(1);
        glNewList(list, GL_COMPILE);
        glColor3f(0, 0, 1);
        glRectd(-0.5, -0.5, 0.5, 0.5);
        glEndList();
    });
    ASSERT_NE(list, 0u);
    // ...draws in the second's, where the raster font's lists exist too.
    Pixel drawn;
    GLboolean fontList = GL_FALSE;
    second->scene = [&] {
        UseUnitOrtho();
        second->SetDepthMode(false);
        glCallList(list);
        drawn = ReadPixelAt(0.0, 0.0);
        fontList = glIsList(kRasterFontListBase + 'A');
        glDeleteLists(list, 1);
        second->SetDepthMode(true);
    };
    second->OnDraw();
    second->scene = nullptr;
    EXPECT_EQ(drawn.b, 255);
    EXPECT_EQ(drawn.r, 0);
    EXPECT_TRUE(fontList);
}

// The glyph lists build without a GL error (an empty glyph's bitmap too), and each moves the raster
// position on by the width the font measures, spaces too: a line is placed by its measure.
TEST_F(OpenGLViewTest, GlyphListsBuildCleanlyAndAdvanceByTheMeasuredWidth)
{
    GLenum error = GL_NO_ERROR;
    GLboolean controlList = GL_FALSE;
    DrawWith([&] {
        while (glGetError() != GL_NO_ERROR)
        {
        }
        glDeleteLists(kRasterFontListBase, 256);
        const std::unique_ptr<RasterFont> font = CreateRasterFont(1);
        error = glGetError();
        controlList = glIsList(kRasterFontListBase + 1);
    });
    EXPECT_EQ(error, GLenum(GL_NO_ERROR));
    EXPECT_TRUE(controlList);
    for (const std::string text : {"A", " ", "A B", "a  b c"})
    {
        SCOPED_TRACE("'" + text + "'");
        GLfloat before[4] = {}, after[4] = {};
        GLboolean valid = GL_FALSE;
        DrawWith([&] {
            UseUnitOrtho();
            glRasterPos2d(-0.9, 0.0);
            glGetFloatv(GL_CURRENT_RASTER_POSITION, before);
            CallRasterLists(text);
            glGetFloatv(GL_CURRENT_RASTER_POSITION, after);
            glGetBooleanv(GL_CURRENT_RASTER_POSITION_VALID, &valid);
        });
        ASSERT_TRUE(valid);
        EXPECT_GT(mView->MeasureLine(text), 0);
        EXPECT_FLOAT_EQ(after[0] - before[0], float(mView->MeasureLine(text)));
    }
}

namespace
{
// Mappings of font files in this process.
int MappedFontFiles()
{
    std::ifstream maps("/proc/self/maps");
    int count = 0;
    for (std::string line; std::getline(maps, line);)
        for (const char* ending : {".ttf", ".otf", ".pfb", ".ttc"})
            count += line.size() > 4 && line.compare(line.size() - 4, 4, ending) == 0;
    return count;
}
}  // namespace

// Each font made reads the face again, the same metrics for the same height and twice the height
// over-sampled twice, and leaves no more of the font's files mapped than before.
TEST_F(OpenGLViewTest, FontsMadeOneAfterAnotherReadTheFaceAgainAndLeaveNoFileMapped)
{
    int mappedBefore = -1, mappedAfter = -1;
    std::unique_ptr<RasterFont> first, second, doubled;
    DrawWith([&] {
        mappedBefore = MappedFontFiles();
        first = CreateRasterFont(1);
        second = CreateRasterFont(1);
        doubled = CreateRasterFont(2);
        mappedAfter = MappedFontFiles();
    });
    ASSERT_TRUE(first && second && doubled);
    for (const RasterFont* font : {first.get(), second.get(), doubled.get()})
        EXPECT_TRUE(font->HasGlyphs());
    const std::string text = "Ag|W ij";
    EXPECT_EQ(second->GetTextHeight(), first->GetTextHeight());
    EXPECT_EQ(second->LineWidth(text), first->LineWidth(text));
    EXPECT_GT(first->LineWidth(text), 0);
    EXPECT_NEAR(doubled->GetTextHeight(), 2 * first->GetTextHeight(), 2);
    EXPECT_NE(doubled->GetListBase(), first->GetListBase());
    EXPECT_LE(mappedAfter, mappedBefore);
}

// Glyphs of known form come out in that form: a bar is one solid block; an L has one run a row, all
// from its left edge, its stem narrower than its foot; a T the same upside down and centred.
TEST_F(OpenGLViewTest, GlyphsOfKnownFormComeOutInThatForm)
{
    enum Form
    {
        kSolid,
        kL,
        kT
    };
    const struct
    {
        const char* text;
        Form form;
    } kCases[] = {{"|", kSolid}, {"-", kSolid}, {"I", kSolid}, {"L", kL}, {"T", kT}};
    const int size = 3 * mView->GetTextHeight();
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.text);
        std::vector<unsigned char> block(size_t(size * size * 3));
        DrawWith([&] {
            UseUnitOrtho();
            mView->SetDepthMode(false);
            glClearColor(0, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT);
            glColor3f(1.0f, 1.0f, 0.0f);
            glRasterPos2d(-0.5, -0.5);
            GLfloat raster[4] = {};
            glGetFloatv(GL_CURRENT_RASTER_POSITION, raster);
            CallRasterLists(c.text);
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glReadPixels(int(raster[0]) - size / 3, int(raster[1]) - size / 3, size, size, GL_RGB, GL_UNSIGNED_BYTE,
                         block.data());
            mView->SetDepthMode(true);
        });
        // Each row's lit pixels, bottom up: first, last and count; rows with none left out.
        struct Row
        {
            int y, first, last, count;
        };
        std::vector<Row> rows;
        for (int y = 0; y < size; ++y)
        {
            Row row{y, size, -1, 0};
            for (int x = 0; x < size; ++x)
                if (block[size_t((y * size + x) * 3)] == 255)
                {
                    row.first = std::min(row.first, x);
                    row.last = std::max(row.last, x);
                    ++row.count;
                }
            if (row.count > 0)
                rows.push_back(row);
        }
        ASSERT_GE(rows.size(), size_t(1));
        int left = size, right = -1;
        for (const Row& row : rows)
        {
            // One run a row, in every form here.
            EXPECT_EQ(row.count, row.last - row.first + 1);
            left = std::min(left, row.first);
            right = std::max(right, row.last);
        }
        const Row& bottom = rows.front();
        const Row& top = rows.back();
        switch (c.form)
        {
        case kSolid:
            for (const Row& row : rows)
                EXPECT_TRUE(row.first == left && row.last == right);
            break;
        case kL:
            for (const Row& row : rows)
                EXPECT_EQ(row.first, left);
            EXPECT_EQ(bottom.last, right);
            EXPECT_LT(top.last, right);
            for (size_t i = 1; i < rows.size(); ++i)
                EXPECT_LE(rows[i].last, rows[i - 1].last);
            break;
        case kT:
            EXPECT_TRUE(top.first == left && top.last == right);
            EXPECT_TRUE(bottom.first > left && bottom.last < right);
            EXPECT_LE(std::abs((bottom.first - left) - (right - bottom.last)), 1);
            for (size_t i = 1; i < rows.size(); ++i)
                EXPECT_GE(rows[i].count, rows[i - 1].count);
            break;
        }
        // Every row between the lowest and the highest has pixels: no row of the glyph is lost.
        for (size_t i = 1; i < rows.size(); ++i)
            EXPECT_EQ(rows[i].y, rows[i - 1].y + 1);
        if (c.form != kSolid)
        {
            EXPECT_GE(int(rows.size()), mView->GetTextHeight() / 2);
        }
    }
}

// A line of text comes out as the same pixels in the raster colour whatever the drawing state around
// it, as a bitmap's do: culling, outlines, light, colour material, clip planes, polygon offset and
// the matrices touch only geometry. The state is as it was after the text.
TEST_F(OpenGLViewTest, TextLandsOnTheSamePixelsWhateverTheStateAndLeavesTheStateAsItWas)
{
    struct StateCase
    {
        const char* name;
        std::function<void()> set;
        std::function<void()> check;
        std::function<void()> unset;
    };
    const double plane[4] = {-1.0, 0.0, 0.0, -5.0};  // keeps nothing of the unit square
    const StateCase kCases[] = {
        {"plain", [] {}, [] {}, [] {}},
        {"front faces culled",
         [] {
             glEnable(GL_CULL_FACE);
             glCullFace(GL_FRONT);
         },
         [] { EXPECT_TRUE(glIsEnabled(GL_CULL_FACE)); }, [] { glDisable(GL_CULL_FACE); }},
        {"back faces culled, clockwise front",
         [] {
             glEnable(GL_CULL_FACE);
             glCullFace(GL_BACK);
             glFrontFace(GL_CW);
         },
         [] { EXPECT_TRUE(glIsEnabled(GL_CULL_FACE)); },
         [] {
             glDisable(GL_CULL_FACE);
             glFrontFace(GL_CCW);
         }},
        {"outlines",
         [] { glPolygonMode(GL_FRONT_AND_BACK, GL_LINE); },
         [] {
             GLint modes[2] = {};
             glGetIntegerv(GL_POLYGON_MODE, modes);
             EXPECT_EQ(modes[0], GL_LINE);
             EXPECT_EQ(modes[1], GL_LINE);
         },
         [] { glPolygonMode(GL_FRONT_AND_BACK, GL_FILL); }},
        {"light and colour material",
         [] {
             glEnable(GL_LIGHTING);
             glEnable(GL_COLOR_MATERIAL);
             glColor3f(0.0f, 0.0f, 1.0f);
         },
         [] {
             EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
             EXPECT_TRUE(glIsEnabled(GL_COLOR_MATERIAL));
             GLfloat color[4] = {};
             glGetFloatv(GL_CURRENT_COLOR, color);
             EXPECT_FLOAT_EQ(color[2], 1.0f);
             EXPECT_FLOAT_EQ(color[0], 0.0f);
         },
         [] {
             glDisable(GL_COLOR_MATERIAL);
             glDisable(GL_LIGHTING);
         }},
        {"a clip plane that keeps nothing",
         [&] {
             glClipPlane(GL_CLIP_PLANE2, plane);
             glEnable(GL_CLIP_PLANE2);
         },
         [] { EXPECT_TRUE(glIsEnabled(GL_CLIP_PLANE2)); }, [] { glDisable(GL_CLIP_PLANE2); }},
        {"turned and far matrices, texture matrix current",
         [] {
             glMatrixMode(GL_MODELVIEW);
             glRotated(75.0, 1.0, 0.0, 0.0);
             glMatrixMode(GL_PROJECTION);
             glScaled(0.01, 0.01, 0.01);
             glMatrixMode(GL_TEXTURE);
         },
         [] {
             GLint mode = 0;
             glGetIntegerv(GL_MATRIX_MODE, &mode);
             EXPECT_EQ(mode, GL_TEXTURE);
             GLdouble projection[16] = {};
             glGetDoublev(GL_PROJECTION_MATRIX, projection);
             EXPECT_FLOAT_EQ(float(projection[0]), 0.01f);
         },
         [] { glMatrixMode(GL_MODELVIEW); }},
    };
    const std::string text = "Ag|W";
    const int width = mView->MeasureLine(text), height = mView->GetTextHeight();
    ASSERT_GT(width, 0);
    // The block read: from a few pixels left of the raster position's pixel and a line below it.
    const int bx = -3, by = -height, bw = width + 6, bh = 3 * height;
    std::vector<unsigned char> plain;
    for (const StateCase& c : kCases)
    {
        SCOPED_TRACE(c.name);
        std::vector<unsigned char> block(size_t(bw * bh * 3));
        int rasterX = 0, rasterY = 0;
        DrawWith([&] {
            UseUnitOrtho();
            mView->SetDepthMode(false);
            glClearColor(0, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT);
            glColor3f(1.0f, 1.0f, 0.0f);
            glRasterPos2d(-0.5, 0.013);
            GLfloat raster[4] = {};
            glGetFloatv(GL_CURRENT_RASTER_POSITION, raster);
            rasterX = int(std::floor(raster[0]));
            rasterY = int(std::floor(raster[1]));
            c.set();
            CallRasterLists(text);
            c.check();
            c.unset();
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glReadPixels(rasterX + bx, rasterY + by, bw, bh, GL_RGB, GL_UNSIGNED_BYTE, block.data());
            mView->SetDepthMode(true);
        });
        int lit = 0, stray = 0;
        for (int y = 0; y < bh; ++y)
            for (int x = 0; x < bw; ++x)
            {
                const unsigned char* p = &block[size_t((y * bw + x) * 3)];
                const bool yellow = p[0] == 255 && p[1] == 255 && p[2] == 0;
                EXPECT_TRUE(yellow || (p[0] == 0 && p[1] == 0 && p[2] == 0)) << x << "," << y;
                lit += yellow;
                // Nothing more than a pixel left of the line's start or past its measured width.
                stray += yellow && (x < -bx - 1 || x > -bx + width);
            }
        EXPECT_GT(lit, 4 * height);
        EXPECT_EQ(stray, 0);
        if (plain.empty())
            plain = block;
        else
            EXPECT_TRUE(block == plain) << "the glyphs' pixels differ from those drawn in the plain state";
    }
}

namespace
{
// The list a shared shape is being recorded into.
GLint gRecordedShapeList = 0;
void RecordShape(int)
{
    glGetIntegerv(GL_LIST_INDEX, &gRecordedShapeList);
    glRectd(-0.1, -0.1, 0.1, 0.1);
}
}  // namespace

TEST_F(OpenGLViewTest, SharedShapeListsOutliveRenewedContextsAndGoWithTheirPane)
{
    auto* second = new TestView(mFrame);
    mFrame->GetSizer()->Add(second, 1, wxEXPAND);
    mFrame->Layout();
    ASSERT_TRUE(PumpEventsUntil([second] { return second->scenes > 0; }));
    const double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    auto recordIn = [&](TestView* view) {
        gRecordedShapeList = 0;
        view->scene = [&] { view->DrawSharedShape(0, 1, identity, RecordShape); };
        view->OnDraw();
        view->scene = nullptr;
        return GLuint(gRecordedShapeList);
    };
    auto isList = [&](GLuint list) {
        GLboolean answer = GL_FALSE;
        DrawWith([&] { answer = glIsList(list); });
        return answer == GL_TRUE;
    };

    const GLuint first = recordIn(second);
    ASSERT_NE(first, 0u);
    // Each fresh context of the pane records the shape again, into the list it already has.
    for (int renewal = 0; renewal < 3; ++renewal)
    {
        SCOPED_TRACE(renewal);
        ASSERT_TRUE(OpenGLView::RenewPanesContext());
        EXPECT_EQ(recordIn(second), first);
    }
    EXPECT_TRUE(isList(first));

    // The pane goes with its window; its list is given back at the next drawing of another pane.
    mFrame->GetSizer()->Detach(second);
    second->Destroy();
    mFrame->Layout();
    PumpEventsUntil([] { return false; }, 5);
    EXPECT_FALSE(isList(first));
}

TEST(GLSelection, TheModelViewsThirtySevenTypesTakeSixBits)
{
    ScopedScriptedServices boxes;
    InitGLSelection(37);
    EXPECT_EQ(GLSelectionName(36, 2), (2u << 6) + 37u);
    EXPECT_EQ(GLSelectionName(63, 1), (1u << 6) + 64u);  // 63 is the mask: still a type
    EXPECT_EQ(GetGLSelectionItemType((5u << 6) + 21u), 21);
    EXPECT_EQ(GetGLSelectionItemIndex((5u << 6) + 21u), 5);
    EXPECT_EQ(boxes.services.CountCalls("MessageBox"), 0);
    EXPECT_EQ(GLSelectionName(64, 0), 0u);
    ASSERT_EQ(boxes.services.CountCalls("MessageBox"), 1);
    EXPECT_EQ(boxes.services.LastCall()->text, "SetGLSelectionItem(): itemType too big");
}

// Full screen moves the canvas to another window and back; its context goes along. A fresh context
// each way, with the old one deleted, once left the software driver crashing at a later screen-door
// fill.
TEST_F(OpenGLViewTest, FullScreenKeepsDrawingInTheSameContext)
{
    NewView::SetBackgroundColor(mView, ColorRGB{0.0f, 0.5f, 1.0f});
    GLuint list = 0;
    GLXContext before = nullptr;
    DrawWith([&] {
        before = glXGetCurrentContext();
        list = glGenLists(1);
        glNewList(list, GL_COMPILE);
        glEndList();
    });
    ASSERT_NE(before, nullptr);
    mView->SetFullScreen(true);
    ASSERT_TRUE(PumpEventsUntil([this] { return mView->GetCanvas()->IsShownOnScreen(); }));
    EXPECT_EQ(mView->GetWidth(), wxGetDisplaySize().x);
    Pixel full;
    GLboolean listKept = GL_FALSE;
    GLXContext inFull = nullptr;
    const int scenes = mView->scenes;
    DrawWith([&] {
        full = ReadPixelAt(0.5, 0.5);
        listKept = glIsList(list);
        inFull = glXGetCurrentContext();
    });
    EXPECT_EQ(mView->scenes, scenes + 1);
    EXPECT_EQ(full.b, 255);  // the view's own background, drawn in the full-screen window
    EXPECT_TRUE(listKept);
    EXPECT_EQ(inFull, before);

    mView->SetFullScreen(false);
    ASSERT_TRUE(PumpEventsUntil([this] { return mView->GetCanvas()->IsShownOnScreen(); }));
    Pixel back;
    GLXContext after = nullptr;
    DrawWith([&] {
        back = ReadPixelAt(0.0, 0.0);
        after = glXGetCurrentContext();
        glDeleteLists(list, 1);
    });
    EXPECT_EQ(back.b, 255);
    EXPECT_EQ(back.g, 128);
    EXPECT_EQ(after, before);
    NewView::SetBackgroundColor(mView, NewView::GetDefaultBackgroundColor());
}

TEST_F(OpenGLViewTest, AMessageLivesThroughExactlyOneFrame)
{
    NewView::SetMessage(mView, "Stellation %d of %d", 3, 59);
    NewView::Invalidate(mView, false);  // before the frame: kept
    EXPECT_EQ(mView->GetMessage(), "Stellation 3 of 59");
    std::string shown;
    DrawWith([&] { shown = mView->GetMessage(); });
    EXPECT_EQ(shown, "Stellation 3 of 59");  // the frame had it to draw
    EXPECT_EQ(mView->GetRedrawMarks() & (NewView::kRedraw | NewView::kKeepMessage), 0);
    NewView::Invalidate(mView, false);  // the first after the frame: gone
    EXPECT_EQ(mView->GetMessage(), "");
}
}  // namespace open_gl_view_test
