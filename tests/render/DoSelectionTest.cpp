// Picking in a real pane: the scene is drawn in OpenGL's selection mode around a point and the named
// primitives there come back as hits, nearest first once sorted.

#include "RenderTestView.h"
#include "kernel/FreedMemory.h"
#include "render/DrawPrimitives.h"
#include "render/GLSelection.h"

#include <GL/gl.h>
#include <malloc.h>

#include <functional>
#include <string>
#include <vector>

namespace do_selection_test
{
namespace
{
// The pick point, in client pixels (y down), and in the pixels the scenes draw in (y up).
constexpr int kX = 60;
constexpr int kY = 70;

// Gives the tests a pane of 200 by 180 pixels, so the pick point, 70 pixels down, lies 110 pixels
// up in the scenes' coordinates.
class DoSelectionTest : public RenderTest
{
protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        // A skip in the base class only ends the base SetUp, so it has to be looked for again here
        // before the view is used.
        if (IsSkipped())
            return;
        InitGLSelection(37);
        SizeView(200, 180);
    }

    int PixelY() const { return mView->GetHeight() - kY; }

    void Square(int type, int index, double cx, double cy, double half, double z)
    {
        // The name is set before glBegin because OpenGL accepts no name changes between glBegin
        // and glEnd.
        mView->SetGLSelectionItem(type, index);
        glBegin(GL_QUADS);
        glVertex3d(cx - half, cy - half, z);
        glVertex3d(cx + half, cy - half, z);
        glVertex3d(cx + half, cy + half, z);
        glVertex3d(cx - half, cy + half, z);
        glEnd();
    }
};

// One scene with the picks made on it: large chooses the wider pick region, and calls says how
// often DoSelection runs on the same list of hits.
struct SelectionCase
{
    const char* name;
    std::function<void()> scene;
    bool large;
    int calls;
    std::vector<std::pair<int, int>> expected;  // type and index of each hit, in order after sorting
    bool overflow;
};
}  // namespace

TEST_F(DoSelectionTest, SceneTable)
{
    // The half pixel aims at the centre of the pick pixel instead of its corner.
    const double px = kX + 0.5;
    const auto py = [this] { return PixelY() + 0.5; };
    const SelectionCase kCases[] = {
        {"empty background", [] {}, true, 1, {}, false},
        {"two overlapping squares, the far one drawn first",
         [&] {
             // Both squares cover the point. The second has the larger z, which is nearer here, so
             // sorting has to turn the drawing order round.
             Square(0, 1, px, py(), 20, -0.5);
             Square(0, 2, px + 5, py(), 20, 0.5);
         },
         false, 1, {{0, 2}, {0, 1}}, false},
        {"a one-pixel line 2 px away, small region",
         [&] {
             // This scene and the next are the same; only the size of the region differs. Two
             // pixels off is out of reach for the small one and within reach of the large one.
             mView->SetGLSelectionItem(19, 3);
             glBegin(GL_LINES);
             glVertex3d(px + 2, py() - 30, 0);
             glVertex3d(px + 2, py() + 30, 0);
             glEnd();
         },
         false, 1, {}, false},
        {"a one-pixel line 2 px away, large region",
         [&] {
             mView->SetGLSelectionItem(19, 3);
             glBegin(GL_LINES);
             glVertex3d(px + 2, py() - 30, 0);
             glVertex3d(px + 2, py() + 30, 0);
             glEnd();
         },
         true, 1, {{19, 3}}, false},
        {"a square drawn after the name is cleared",
         [&] {
             Square(28, 4, px, py(), 10, 0.0);
             // The triangle that follows covers the point and lies nearer than the square, but
             // without a name it must not show up as a hit.
             mView->ClearGLSelectionItem();
             glBegin(GL_TRIANGLES);
             glVertex3d(px - 30, py() - 30, 0.5);
             glVertex3d(px + 30, py() - 30, 0.5);
             glVertex3d(px, py() + 30, 0.5);
             glEnd();
         },
         true, 1, {{28, 4}}, false},
        {"two calls add to one array",
         [&] { Square(24, 7, px, py(), 10, 0.0); }, false, 2, {{24, 7}, {24, 7}}, false},
    };
    for (const SelectionCase& c : kCases)
    {
        SCOPED_TRACE(c.name);
        mView->scene = [&] {
            mView->UsePixelProjection();
            if (mView->IsPicking())
                c.scene();
        };
        std::vector<GLHit> hits;
        bool overflow = false;
        // DoSelection stands to the left of || so that it runs on each turn, even after an earlier
        // overflow.
        for (int k = 0; k < c.calls; ++k)
            overflow = mView->DoSelection(hits, 1, kX, kY, c.large) || overflow;
        EXPECT_EQ(overflow, c.overflow);
        SortGLHits(hits);
        ASSERT_EQ(hits.size(), c.expected.size());
        for (size_t i = 0; i < hits.size(); ++i)
        {
            EXPECT_EQ(GetGLSelectionItemType(hits[i].code), c.expected[i].first) << i;
            EXPECT_EQ(GetGLSelectionItemIndex(hits[i].code), c.expected[i].second) << i;
        }
        // A type and index that were not hit give -1.
        EXPECT_EQ(FindGLHit(hits, 99, 0), -1);
        if (!c.expected.empty())
        {
            // When two calls leave the same hit twice, the search returns the first, at 0.
            // Otherwise the last expected hit is the last in the sorted list.
            EXPECT_EQ(FindGLHit(hits, c.expected.back().first, c.expected.back().second),
                      c.calls == 2 ? 0 : int(hits.size()) - 1);
        }
    }
    // The scene refers to locals of this test, while the view belongs to the fixture and outlives
    // them, so it is cleared before they go.
    mView->scene = nullptr;
}

TEST_F(DoSelectionTest, NothingHitLeavesTheCallersHitsAsTheyWere)
{
    mView->scene = [&] { mView->UsePixelProjection(); };
    // The list starts with one hit in it and the scene draws nothing, so a pick that emptied or
    // rewrote the list would be caught.
    std::vector<GLHit> hits = {GLHit{(5u << 6) + 2u, 77u}};
    EXPECT_FALSE(mView->DoSelection(hits, 1, kX, kY, true));
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].code, (5u << 6) + 2u);
    EXPECT_EQ(hits[0].depth, 77u);
    mView->scene = nullptr;
}

TEST_F(DoSelectionTest, AFullBufferReportsOverflowAndReadsAtMostSixtyFourRecords)
{
    // A hundred names under the point: 400 entries for a buffer of 256.
    mView->scene = [&] {
        mView->UsePixelProjection();
        if (!mView->IsPicking())
            return;
        for (int i = 0; i < 100; ++i)
            Square(0, i, kX + 0.5, PixelY() + 0.5, 5, 0.0);
    };
    std::vector<GLHit> hits;
    EXPECT_TRUE(mView->DoSelection(hits, 1, kX, kY, false));
    // A record with one name takes four entries: the name count, the nearest and farthest depth,
    // and the name. So 256 / 4 = 64 records fit, and as the hits are not sorted here, they are the
    // first 64 squares in drawing order.
    EXPECT_EQ(hits.size(), 64u);
    for (size_t i = 0; i < hits.size(); ++i)
        EXPECT_EQ(GetGLSelectionItemIndex(hits[i].code), int(i));
    mView->scene = nullptr;
}

TEST_F(DoSelectionTest, APickPassShowsNothingAndKeepsTheRedrawMarks)
{
    int drawnWhilePicking = 0;
    int selectionMode = 0;
    mView->scene = [&] {
        if (mView->IsPicking())
        {
            ++drawnWhilePicking;
            selectionMode = mView->GetSelectionMode();
        }
    };
    // The view is marked for redrawing first, so that there is a mark the pick could wrongly
    // clear.
    NewView::Invalidate(mView, false);
    const int marks = mView->GetRedrawMarks();
    ASSERT_NE(marks & NewView::kRedraw, 0);
    std::vector<GLHit> hits;
    mView->DoSelection(hits, 0x50, kX, kY, true);
    EXPECT_EQ(drawnWhilePicking, 1);
    // The mode passed to DoSelection is what the scene reads back while it draws.
    EXPECT_EQ(selectionMode, 0x50);
    EXPECT_EQ(mView->GetRedrawMarks(), marks);
    EXPECT_FALSE(mView->IsPicking());
    EXPECT_EQ(OpenGLView::GetGLNestingDepth(), 0);
    mView->scene = nullptr;
}

TEST_F(DoSelectionTest, PicksBetweenFramesKeepNoMemory)
{
    // A click picks between frames that fill the driver's vertex buffers: whatever a pick drew from
    // must be given back once the frames have moved on (it once stayed, half a megabyte a pick).
    std::vector<Vec3D> frameTriangles;
    // The triangles lie on a grid of 50 by 40 places, so the 20000 of them cover it ten times
    // over.
    for (int i = 0; i < 20000; ++i)
    {
        const double x = 5 + i % 50, y = 5 + (i / 50) % 40;
        frameTriangles.insert(frameTriangles.end(), {Vec3D{x, y, 0}, Vec3D{x + 1, y, 0}, Vec3D{x, y + 1, 0}});
    }
    int picked = 0;
    mView->scene = [&] {
        mView->UsePixelProjection();
        if (!mView->IsPicking())
        {
            mView->DrawTriangles(frameTriangles.data(), int(frameTriangles.size() / 3));
            return;
        }
        ++picked;
        // Every primitive the panes draw with, named apart, all through the pick point.
        const double x = kX + 0.5, y = PixelY() + 0.5;
        const Vec3D triangle[3] = {{x - 9, y - 9, 0}, {x + 9, y - 9, 0}, {x, y + 9, 0}};
        const Vec3D cross[4] = {{x - 9, y, 0}, {x + 9, y, 0}, {x, y - 9, 0}, {x, y + 9, 0}};
        const Vec3D strip[4] = {{x - 9, y - 9, 0}, {x + 9, y - 9, 0}, {x - 9, y + 9, 0}, {x + 9, y + 9, 0}};
        const Vec3D normals[4] = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
        const Vec3D centre{x, y, 0};
        const float white[8] = {1, 1, 1, 1, 1, 1, 1, 1};
        const std::vector<std::function<void()>> drawings = {
            [&] { mView->DrawTriangles(triangle, 1); },
            [&] { mView->DrawTriangleFan(triangle, 3); },
            [&] { mView->DrawQuadStrip(strip, normals, nullptr, 4); },
            [&] { mView->DrawLineStrip(cross, 2); },
            [&] { mView->DrawLines(cross, white, 2); },
            [&] { mView->DrawPoints(&centre, 1); },
            [&] { mView->DrawPoints(&centre, white, 1, 3.0f); },
            [&] { DrawCircle2D(Vec2D{x, y}, 5.0, 12, true); },
        };
        // Each drawing gets its own index, so the eight calls give eight hits, and a primitive
        // that drew nothing under the point would be missed in the count.
        for (size_t k = 0; k < drawings.size(); ++k)
        {
            mView->SetGLSelectionItem(3, int(k));
            drawings[k]();
        }
    };
    // One frame and then one pick, which is the order that has to give the memory back.
    auto round = [&] {
        mView->OnDraw();
        std::vector<GLHit> hits;
        mView->DoSelection(hits, 1, kX, kY, true);
        return hits.size();
    };
    // Three rounds go first so that buffers set up once and then reused are not counted as growth.
    for (int k = 0; k < 3; ++k)
        round();
    malloc_trim(0);
    const double before = double(HeapBytesInUse());
    size_t hits = 0;
    for (int k = 0; k < 12; ++k)
        hits = round();
    malloc_trim(0);
    const double grown = (double(HeapBytesInUse()) - before) / (1024.0 * 1024.0);
    mView->scene = nullptr;
    // Three rounds before the measurement and twelve within it make 15 picks.
    EXPECT_EQ(picked, 15);
    EXPECT_EQ(hits, 8u);
    // Keeping half a megabyte a pick would come to about 6 MB over twelve picks, well above this
    // limit.
    EXPECT_LT(grown, 2.0) << "MB kept by 12 picks";
}

TEST(GLHitRecords, AWalkStopsAtTheBufferEndAndSkipsNameZero)
{
    // Records: one name 5; no names; one name 0 (not selectable); two names, the inner 9; then a
    // record claiming more names than the buffer holds.
    const unsigned buffer[] = {1, 10, 20, 5, 0, 11, 21, 1, 12, 22, 0, 2, 13, 23, 4, 9, 7, 14, 24, 1};
    // Each record is a name count, two depths and then the names. Here the hit's code is the
    // innermost name less one and its depth is the first of the two: 1, 10, 20, 5 gives code 4 at
    // depth 10. The last record claims seven names with a single entry left, so the walk has to
    // end there.
    std::vector<GLHit> hits;
    ReadGLHitRecords(buffer, int(std::size(buffer)), 64, hits);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].code, 4u);
    EXPECT_EQ(hits[0].depth, 10u);
    EXPECT_EQ(hits[1].code, 8u);
    EXPECT_EQ(hits[1].depth, 13u);
    hits.clear();
    // The third argument caps the number of records read, so with 1 the walk ends after the first.
    ReadGLHitRecords(buffer, int(std::size(buffer)), 1, hits);
    EXPECT_EQ(hits.size(), 1u);
}
}  // namespace do_selection_test
