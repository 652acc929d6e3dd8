#include "RenderTestView.h"

#include "render/ViewFitSink.h"

#include <cmath>
#include <iterator>
#include <vector>

namespace open_gl_view_2d_test
{
namespace
{
// A flat view of a 400 x 200 drawing area.
class Area2DTest : public RenderTest
{
protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        mView->SetDepthMode(false);
        SizeView(400, 200);
    }
    void TearDown() override
    {
        if (mView)
            mView->SetDepthMode(true);
        RenderTest::TearDown();
    }
};
}  // namespace

TEST_F(Area2DTest, ZoomToFitPutsTheAreaOnTheAvailableEdges)
{
    const int bar = NewView::GetScrollBarThickness();
    mView->SetScrollArea(-1.0f, -0.5f, 1.0f, 0.5f);
    mView->ZoomToFitArea();
    EXPECT_FALSE(mView->HasHorizontalScrollBar());
    EXPECT_FALSE(mView->HasVerticalScrollBar());
    Vec2D topLeft, bottomRight;
    mView->WorldToClient2D(topLeft, -1.0, 0.5);
    mView->WorldToClient2D(bottomRight, 1.0, -0.5);
    // The height is what limits: the area spans the available height, centred by whole pixels.
    EXPECT_NEAR(topLeft.y, bar / 2, 1e-9);
    EXPECT_NEAR(bottomRight.y, bar / 2 + 200.0 - bar, 1e-9);
    EXPECT_NEAR(topLeft.x + bottomRight.x, 400.0, 1e-9);
    EXPECT_NEAR(bottomRight.x - topLeft.x, 2.0 * (200.0 - bar), 1e-9);

    // The projection of a frame agrees with the mapping: the area filled shows exactly there.
    Pixel inside, left, right, above;
    DrawWith([&] {
        mView->SetColor3f(1, 0, 0);
        glRectd(-1.0, -0.5, 1.0, 0.5);
        auto at = [](double px, double py) {
            unsigned char rgb[3];
            glReadPixels(int(px), 200 - 1 - int(py), 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb);
            return Pixel{rgb[0], rgb[1], rgb[2]};
        };
        inside = at(200, 100);
        left = at(topLeft.x - 2, 100);
        right = at(bottomRight.x + 1, 100);
        above = at(200, topLeft.y - 2);
    });
    EXPECT_EQ(inside.r, 255);
    EXPECT_EQ(inside.g, 0);
    EXPECT_NE(left.g, 0);
    EXPECT_NE(right.g, 0);
    EXPECT_NE(above.g, 0);
}

// A caption over the pane's top keeps the area below it while a fifth of the pane is left, margins
// and all: a small drawing under the caption reads, one drawn beneath the caption does not. Only
// when even that is not left does the area take the caption's room.
TEST_F(Area2DTest, ACaptionKeepsTheAreaBelowItWhileAFifthOfThePaneIsLeft)
{
    struct Case
    {
        int marginY, caption;
        bool below;
    };
    const int available = mView->GetHeight() - NewView::GetScrollBarThickness();
    const Case cases[] = {
        {0, available / 2, true},
        {20, available - 40 - available / 4, true},  // a quarter left: drawn small, below
        {0, available - available / 8, false},       // an eighth: the caption gives way
        {0, available - 20, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.caption);
        mView->SetScrollArea(-1.0f, -0.5f, 1.0f, 0.5f);
        mView->ZoomToFitArea(0, c.marginY, c.caption);
        Vec2D top;
        mView->WorldToClient2D(top, 0.0, 0.5);
        if (c.below)
        {
            EXPECT_GE(top.y, c.caption + c.marginY - 1.0);
        }
        else
        {
            EXPECT_LT(top.y, c.caption);
        }
    }
}

TEST_F(Area2DTest, ScrollingStaysWithinTheDocument)
{
    mView->SetScrollArea(0.0f, 0.0f, 4.0f, 2.0f);
    mView->Set2DZoom(2.0f);
    mView->UpdateScrollSize();
    ASSERT_TRUE(mView->HasHorizontalScrollBar());
    ASSERT_TRUE(mView->HasVerticalScrollBar());
    const int w = mView->GetWidth(), h = mView->GetHeight();
    EXPECT_FLOAT_EQ(mView->GetDocumentWidth(), 4.0f * mView->GetScaledHeight());

    mView->ScrollTo(-50, -50);
    EXPECT_FLOAT_EQ(mView->GetScrollX(), 0.0f);
    EXPECT_FLOAT_EQ(mView->GetScrollY(), 0.0f);
    mView->ScrollTo(1e6f, 1e6f);
    EXPECT_FLOAT_EQ(mView->GetScrollX(), mView->GetDocumentWidth() - float(w));
    EXPECT_FLOAT_EQ(mView->GetScrollY(), mView->GetDocumentHeight() - float(h));

    mView->ScrollTo(100, 100);
    mView->Scroll(false, NewView::kScrollLineDown, 0);
    EXPECT_FLOAT_EQ(mView->GetScrollY(), 105.0f);
    mView->Scroll(true, NewView::kScrollPageUp, 0);
    EXPECT_FLOAT_EQ(mView->GetScrollX(), 0.0f);  // a page is wider than 100
    mView->Scroll(true, NewView::kScrollBottom, 0);
    EXPECT_FLOAT_EQ(mView->GetScrollX(), mView->GetDocumentWidth() - float(w));
    mView->Scroll(true, NewView::kScrollTop, 0);
    EXPECT_FLOAT_EQ(mView->GetScrollX(), 0.0f);
    mView->Scroll(true, NewView::kScrollThumbTrack, 30);
    EXPECT_NEAR(mView->GetScrollX(), 30.0f * mView->GetDocumentWidth() / float(mView->GetScrollRangeX()), 1e-3);
    // With no range known the thumb goes to the start.
    mView->ForgetScrollRanges();
    mView->Scroll(true, NewView::kScrollThumbTrack, 30);
    EXPECT_FLOAT_EQ(mView->GetScrollX(), 0.0f);

    // A document smaller than the window is centred and does not scroll.
    mView->Set2DZoom(0.2f);
    mView->UpdateScrollSize();
    EXPECT_FALSE(mView->HasHorizontalScrollBar());
    mView->ScrollTo(30, 30);
    EXPECT_FLOAT_EQ(mView->GetScrollX(), 0.0f);
    const double offset = int((mView->GetWidth() - mView->GetDocumentWidth()) / 2.0f);
    EXPECT_NEAR(mView->WorldXAtPixel(offset), 0.0, 1e-9);
    EXPECT_NEAR(mView->PixelOfWorldX(mView->WorldXAtPixel(17.0)), 17.0, 1e-9);
    EXPECT_NEAR(mView->PixelOfWorldY(mView->WorldYAtPixel(23.0)), 23.0, 1e-9);

    // An empty area still makes a document of a pixel.
    mView->SetScrollArea(1.0f, 0.0f, 1.0f, 2.0f);
    EXPECT_FLOAT_EQ(mView->GetDocumentWidth(), 1.0f);
}

TEST_F(Area2DTest, TurnedAreasMapBackToTheSamePixel)
{
    mView->SetScrollArea(-2.0f, -1.0f, 2.0f, 1.0f);
    for (float zoom : {0.5f, 3.0f})  // without and with scroll bars
    {
        mView->Set2DZoom(zoom);
        mView->UpdateScrollSize();
        mView->ScrollTo(25, 10);
        mView->Set2DAngle(90.0f);
        for (const Vec2D& pixel : {Vec2D{37, 51}, Vec2D{0, 0}, Vec2D{399, 150}})
        {
            Vec2D world, back;
            mView->ClientToWorld2D(world, pixel.x, pixel.y);
            mView->WorldToClient2D(back, world.x, world.y);
            EXPECT_NEAR(back.x, pixel.x, 1e-9);
            EXPECT_NEAR(back.y, pixel.y, 1e-9);
        }
        // A quarter turn: moving right on the screen moves down in the world.
        Vec2D a, b;
        mView->ClientToWorld2D(a, 100, 100);
        mView->ClientToWorld2D(b, 110, 100);
        EXPECT_NEAR(b.x - a.x, 0.0, 1e-9);
        EXPECT_LT(b.y, a.y);
    }
    // Without rotation allowed the angle is dropped.
    mView->SetRotationAllowed(false, false);
    EXPECT_FLOAT_EQ(mView->Get2DAngle(), 0.0f);
    mView->SetRotationAllowed(true, false);
}

// The mapping of world points to client pixels is the drawing's own: a smaller drawing is centred by
// whole pixels and a scrolled one moves by whole pixels, so the exact half-difference or a fractional
// scroll would put a point up to a pixel from where it shows.
TEST_F(Area2DTest, ClientMappingFollowsTheDrawing)
{
    struct Case
    {
        const char* name;
        float zoom, scrollX, scrollY, angle;
    };
    // A 316.2 x 158.1 drawing: its centring offsets, 41.9 and 20.95, are most of a pixel above a whole
    // number. Zoom 3 scrolls.
    const float small = 316.2f / (4.0f * float(200 - NewView::GetScrollBarThickness()));
    const Case cases[] = {{"centred", small, 0, 0, 0}, {"scrolled", 3.0f, 25.45f, 10.4f, 0},
                          {"centred and turned", small, 0, 0, 30}, {"scrolled and turned", 3.0f, 40.4f, 7.45f, -75}};
    const Vec2D points[] = {{-2, 1}, {0.3, -0.7}, {1.9, 0.05}};
    mView->SetScrollArea(-2.0f, -1.0f, 2.0f, 1.0f);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        mView->Set2DZoom(c.zoom);
        mView->UpdateScrollSize();
        mView->ScrollTo(c.scrollX, c.scrollY);
        mView->Set2DAngle(c.angle);
        const double h = mView->GetHeight();
        std::vector<Vec2D> drawn, read;
        DrawWith([&] {
            GLdouble model[16], projection[16];
            GLint viewport[4];
            glGetDoublev(GL_MODELVIEW_MATRIX, model);
            glGetDoublev(GL_PROJECTION_MATRIX, projection);
            glGetIntegerv(GL_VIEWPORT, viewport);
            for (const Vec2D& p : points)
            {
                GLdouble wx, wy, wz;
                gluProject(p.x, p.y, 0.0, model, projection, viewport, &wx, &wy, &wz);
                drawn.push_back(Vec2D{wx, h - wy});
            }
            // The world point under the middle of a pixel, as the drawing has it.
            GLdouble ox, oy, oz;
            gluUnProject(101.5, h - 57.5, 0.5, model, projection, viewport, &ox, &oy, &oz);
            read.push_back(Vec2D{ox, oy});
        });
        ASSERT_EQ(drawn.size(), std::size(points));
        for (size_t i = 0; i < drawn.size(); ++i)
        {
            Vec2D client;
            mView->WorldToClient2D(client, points[i].x, points[i].y);
            EXPECT_NEAR(client.x, drawn[i].x, 1e-3) << "point " << i;
            EXPECT_NEAR(client.y, drawn[i].y, 1e-3) << "point " << i;
        }
        Vec2D world;
        mView->ClientToWorld2D(world, 101.5, 57.5);
        const double pixel = mView->PixelsToWorldX(1.0);
        EXPECT_NEAR(world.x, read[0].x, 1e-3 * pixel);
        EXPECT_NEAR(world.y, read[0].y, 1e-3 * pixel);
    }
    mView->Set2DAngle(0.0f);

    // And on the pixels themselves: a filled area starts at the column its corner maps into.
    mView->Set2DZoom(small);
    mView->UpdateScrollSize();
    ASSERT_FALSE(mView->HasHorizontalScrollBar());
    Vec2D corner;
    mView->WorldToClient2D(corner, -2.0, 1.0);
    int firstRed = -1, firstRow = -1;
    DrawWith([&] {
        mView->SetColor3f(1, 0, 0);
        glRectd(-2.0, -1.0, 2.0, 1.0);
        unsigned char row[3 * 400], column[3 * 200];
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        const int height = mView->GetHeight();
        glReadPixels(0, height / 2, 400, 1, GL_RGB, GL_UNSIGNED_BYTE, row);
        glReadPixels(200, 0, 1, height, GL_RGB, GL_UNSIGNED_BYTE, column);
        for (int x = 0; x < 400 && firstRed < 0; ++x)
            if (row[3 * x] == 255 && row[3 * x + 1] == 0)
                firstRed = x;
        for (int y = height - 1; y >= 0 && firstRow < 0; --y)
            if (column[3 * y] == 255 && column[3 * y + 1] == 0)
                firstRow = height - 1 - y;
    });
    // A pixel is filled when its middle is inside.
    EXPECT_GT(firstRed + 0.5, corner.x);
    EXPECT_LE(firstRed - 0.5, corner.x);
    EXPECT_GT(firstRow + 0.5, corner.y);
    EXPECT_LE(firstRow - 0.5, corner.y);
}

TEST_F(Area2DTest, FittingPointsCentresThem)
{
    mView->SetScrollArea(-10.0f, -10.0f, 10.0f, 10.0f);
    FitBounds record;
    mView->BeginFitBounds(record, 0.0, 0.0);
    for (const Vec3D& p : {Vec3D{1, 1, 0}, Vec3D{3, 1, 0}, Vec3D{3, 2, 0}, Vec3D{1, 2, 0}})
        mView->ExtendFitBounds(record, p);
    mView->ApplyFitBounds(record);
    // The 2 x 1 box fills the height of the window; its middle is the window's middle.
    Vec2D low, high, middle;
    mView->WorldToClient2D(low, 1, 1);
    mView->WorldToClient2D(high, 3, 2);
    mView->WorldToClient2D(middle, 2, 1.5);
    const int bar = NewView::GetScrollBarThickness();
    const double w = mView->GetWidth(), h = mView->GetHeight();
    EXPECT_NEAR(middle.x, (w - (mView->HasVerticalScrollBar() ? 0 : bar)) / 2.0, 1.0);
    EXPECT_NEAR(middle.y, (h - (mView->HasHorizontalScrollBar() ? 0 : bar)) / 2.0, 1.0);
    EXPECT_NEAR(low.y - high.y, h - (mView->HasHorizontalScrollBar() ? 0 : bar), 1.0);

    // A pick ray of a flat view comes straight down onto the world point.
    Vec3D origin, direction;
    mView->GetPickRay(origin, direction, int(middle.x), int(middle.y));
    EXPECT_NEAR(origin.x, 2.0, 0.05);
    EXPECT_NEAR(origin.y, 1.5, 0.05);
    EXPECT_EQ(origin.z, 1.0);
    EXPECT_EQ(direction.z, -1.0);
}

TEST_F(Area2DTest, PointsFedThroughAFitSinkWidenTheRecord)
{
    FitBounds record;
    mView->BeginFitBounds(record, 0.0, 0.0);
    ViewFitSink sink(*mView, record);
    FitPointSink& points = sink;
    for (const Vec3D& p : {Vec3D{1, 1, 0}, Vec3D{3, 1, 0}, Vec3D{3, 2, 0}, Vec3D{-1, 2, 0}})
        points.ExtendFit(p);
    EXPECT_EQ(record.minX, -1.0);
    EXPECT_EQ(record.maxX, 3.0);
    EXPECT_EQ(record.minY, 1.0);
    EXPECT_EQ(record.maxY, 2.0);
}
}  // namespace open_gl_view_2d_test
