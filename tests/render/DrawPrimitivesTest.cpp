/*
 * Draws text, spheres, cylinders, kit rods and flat shapes in a real pane and checks what arrives
 * there, alongside plain tests of the helpers that wrap text, clip lines and cut index lists.
 * Drawing and reading back happen inside the function given to DrawWith; results are copied to
 * locals and judged after it returns. Pictures are checked through pixels and depths, while corner
 * positions and triangle counts come from OpenGL's feedback mode, which reports the geometry
 * without drawing it. Tests that change view or render settings put them back, since later drawing
 * depends on them.
 */
#include "RenderTestView.h"

#include "kernel/RenderSettings.h"
#include "model/KitRod.h"
#include "render/DrawPrimitives.h"
#include "render/RasterText.h"

#include <cmath>
#include <algorithm>
#include <functional>
#include <set>
#include <utility>
#include <vector>

namespace draw_primitives_test
{
namespace
{
using PrimitivesTest = RenderTest;

// Pixels in the viewport that differ from the background colour.
int CountDrawn(const Pixel& background)
{
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    std::vector<unsigned char> rgb(size_t(viewport[2]) * size_t(viewport[3]) * 3);
    // By default OpenGL pads each row to a multiple of four bytes. A view 201 pixels wide has rows
    // of 603 bytes, which would be padded to 604 and run past the end of the buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(viewport[0], viewport[1], viewport[2], viewport[3], GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    int n = 0;
    // The comparison adds 0 or 1. The three channel differences are summed first, so a pixel off
    // by 2 in each channel, 6 in all, still counts as background, and 7 counts as drawn.
    for (size_t i = 0; i < rgb.size(); i += 3)
        n += std::abs(rgb[i] - background.r) + std::abs(rgb[i + 1] - background.g) +
                 std::abs(rgb[i + 2] - background.b) >
             6;
    return n;
}

std::vector<float> ReadDepths()
{
    // One float per pixel makes each row a multiple of four bytes, so the packing needs no change
    // here.
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    std::vector<float> depth(size_t(viewport[2]) * size_t(viewport[3]));
    glReadPixels(viewport[0], viewport[1], viewport[2], viewport[3], GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
    return depth;
}
}  // namespace

TEST(RasterText, LinesAndLatin1)
{
    struct LinesCase
    {
        const char* text;
        int lines;
    };
    // A carriage return and a line feed side by side, in either order, make one break, while the
    // same character twice makes two. A break at the very end adds no line, so "a\n" has one, and
    // empty text has none.
    const LinesCase kLines[] = {{"", 0},          {"one", 1},       {"a\r\nb", 2}, {"a\n\rb", 2},
                                {"a\r\rb", 3},    {"a\n\nb", 3},    {"a\n", 1},    {"a\r\n\r\nb", 3},
                                {"a\rb\nc", 3}};
    for (const LinesCase& c : kLines)
        EXPECT_EQ(CountTextLines(c.text), c.lines) << "text: " << c.text;
    EXPECT_EQ(CountTextLines(nullptr), 0);
    EXPECT_EQ(SplitTextLines("ab\r\ncd").back(), "cd");

    // Each character gives one byte of output. One that Latin-1 lacks becomes a single question
    // mark, however many bytes its UTF-8 form takes.
    EXPECT_EQ(ToLatin1("plain"), "plain");
    EXPECT_EQ(ToLatin1("caf\xC3\xA9"), "caf\xE9");       // e acute fits
    EXPECT_EQ(ToLatin1("5 \xE2\x82\xAC"), "5 ?");        // the euro sign does not
    EXPECT_EQ(ToLatin1("\xF0\x9F\x99\x82!"), "?!");      // four-byte forms
    EXPECT_EQ(ToLatin1("a\xC3"), "a?");                  // cut short
}

TEST(RasterText, LinesWrapAtSpacesWithinTheWidth)
{
    // One pixel a character, ten to a line.
    const auto measure = [](const std::string& line) { return int(line.size()); };
    struct WrapCase
    {
        const char* text;
        const char* wrapped;
    };
    // In the second case "has not" takes 7 of the 10 columns and " been" would make 12, so the
    // line breaks there. "implemented" has 11 letters: a word too wide for a line is kept whole on
    // a line of its own. "exactly10c" fills its line to the last column.
    const WrapCase kCases[] = {
        {"short", "short"},
        {"has not been implemented yet", "has not\nbeen\nimplemented\nyet"},
        {"exactly10c and more", "exactly10c\nand more"},
        {"first line\nsecond one wraps here", "first line\nsecond one\nwraps here"},
        {"  indented", "  indented"},
        {"", ""},
        // Line ends of the text stay while every line fits...
        {"a b c d e\nf g", "a b c d e\nf g"},
        // ...and a paragraph with a line too wide flows as one, with no stub left at a line end.
        {"aaaa bbbb cc\ndddd ee", "aaaa bbbb\ncc dddd ee"},
        // Blank, indented and capitalised lines start paragraphs or items of their own.
        {"aaaa bbbb cc\n\ndd ee", "aaaa bbbb\ncc\n\ndd ee"},
        {"so: a b c\n  - a list item", "so: a b c\n  - a list\nitem"},
        {"Aaaa bbbb cc\nDddd ee", "Aaaa bbbb\ncc\nDddd ee"},
    };
    for (const WrapCase& c : kCases)
        EXPECT_EQ(WrapTextLines(c.text, 10, measure), c.wrapped) << "text: " << c.text;
}

TEST_F(PrimitivesTest, ViewTextSitsAtItsPlaceInABox)
{
    SizeView(220, 200);
    const float white[3] = {1, 1, 1};
    ViewTextBox top, bottom, third, middle, none, wrapped;
    int th = 0, wide = 0, narrow = 0, pairWidth = 0, pairHeight = 0;
    Pixel boxPixel, background;
    GLint depthFunc = 0;
    bool lighting = true;
    int blend = -1;
    DrawWith([&] {
        // Text measures are taken inside the drawing function, and the expected positions below
        // are all worked out from this height.
        th = mView->GetTextHeight();
        top = mView->DrawViewText(0, "Top line", white, 0, 0, 0.5f);
        bottom = mView->DrawViewText(2, "first\nsecond", white, 0, 0, 0.5f);
        third = mView->DrawViewText(1, "third", white, 0, 0, 0.5f);
        middle = mView->DrawViewText(3, "mid", white, 0, 0, 0.5f);
        none = mView->DrawViewText(0, "", white, 0, 0, 0.5f);
        // The state is read straight after the notes are drawn and before anything else could set
        // it again.
        glGetIntegerv(GL_DEPTH_FUNC, &depthFunc);
        lighting = glIsEnabled(GL_LIGHTING);
        blend = mView->GetBlendMode();
        unsigned char rgb[3];
        // Beside the last glyph, below the baseline: box, no ink.
        glReadPixels(bottom.right - 1, 1, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb);
        boxPixel = Pixel{rgb[0], rgb[1], rgb[2]};
        // This point stands for the bare background, so no note may cover it.
        glReadPixels(110, 100, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb);
        background = Pixel{rgb[0], rgb[1], rgb[2]};
        mView->MeasureText("W", wide, pairHeight);
        mView->MeasureText("i", narrow, pairHeight);
        // Measuring several lines gives the width of the widest and the height of them all. Later
        // this is compared with "abcd" alone and with twice the text height.
        mView->MeasureText("ab\r\nabcd", pairWidth, pairHeight);
        wrapped = mView->DrawViewText(3, "Miller's rules have not been implemented for this, try using Ctrl+Z",
                                      white, 0, 0, 0.5f);
    });
    // The positions below would mean little with a height of zero, so the test stops here if no
    // font was set up.
    ASSERT_GT(th, 5);
    // Kind 0: the first line's base at h + 1 - text height, so the box's upper edge at h + 1.
    EXPECT_EQ(top.bottom, 201);
    // In these boxes y grows upward and bottom holds the larger value. With a text height of 13
    // the first note has bottom 201 and top 201 - 13 - 6 = 182, so the box reaches 6 pixels below
    // the base line and 2 pixels left of the text.
    EXPECT_EQ(top.left, 1 - 2);
    EXPECT_EQ(top.top, 201 - th - 6);
    // Kind 2: the last of two lines just above the bottom.
    EXPECT_EQ(bottom.bottom, th + th + 2);
    // The last line's base is at y = 2, so the box begins at 2 - 6 = -4, just below the pane's
    // edge. The two th terms cancel because the first line stands one text height above the last.
    EXPECT_EQ(bottom.top, 2 - 6 + th - th);
    // Kinds 1 and 3 are indented 30 pixels in a view wider than 120.
    EXPECT_EQ(third.left, 30 - 2);
    // A note of kind 1 has its box's upper edge two text heights below that of kind 0.
    EXPECT_EQ(third.bottom, 201 - 2 * th);
    // One line is centred: with a text height of 13 its base is (200 - 13) / 2 = 93 in whole
    // numbers, and the upper edge 106. The minimum caps the base at 201 - th, the place of the top
    // note.
    EXPECT_EQ(middle.bottom, th + std::min((th * (1 - 2) + 200) / 2, 201 - th));
    // Empty text draws nothing and gives a box of zeros.
    EXPECT_EQ(none.left + none.top + none.right + none.bottom, 0);
    // A note longer than the pane is wide wraps within it.
    EXPECT_LE(wrapped.right, 220);
    EXPECT_GE(wrapped.bottom - wrapped.top, 3 * th);
    // The box is the inverse colour at half strength over the background.
    EXPECT_NEAR(boxPixel.r, background.r / 2, 2);
    // The state is put back.
    EXPECT_EQ(depthFunc, GL_LEQUAL);
    EXPECT_TRUE(lighting);
    EXPECT_EQ(blend, 0);
    // The font is proportional, so widths have to be measured and can't be worked out from the
    // number of characters.
    EXPECT_GT(wide, narrow);
    int abcd = 0, h = 0;
    DrawWith([&] { mView->MeasureText("abcd", abcd, h); });
    EXPECT_EQ(pairWidth, abcd);
    EXPECT_EQ(pairHeight, 2 * th);
}

// A text box's glyphs land on the pixels a raster position at the same point of the pane puts them
// on, and nowhere when such a position would be invalid (outside the pane), while the box itself is
// drawn either way. The pane is 256 by 128 so that the raster position's own arithmetic is exact.
TEST_F(PrimitivesTest, ATextBoxsGlyphsLandWhereARasterPositionPutsThem)
{
    SizeView(256, 128);
    struct BoxCase
    {
        const char* name;
        const char* text;
        double x, y;
        bool shown;
    };
    // What decides is the starting point, not whether part of the text would be visible: at x =
    // 230 the text runs off the right edge and is shown, while at x = -3 it is missing altogether.
    // The last case starts at y = 129, one above the pane's height of 128.
    const BoxCase kCases[] = {
        {"inside", "Ag|W", 40, 60, true},
        {"two lines", "Ag\nWy", 100, 90, true},
        {"on the left edge", "Ag|W", 0, 60, true},
        {"running off the right edge", "Ag|W Ag|W Ag|W", 230, 20, true},
        {"left of the pane", "Ag|W", -3, 60, false},
        {"above the pane", "Ag|W", 40, 129, false},
    };
    const float yellow[3] = {1.0f, 1.0f, 0.0f};
    // The yellow pixels of the whole pane, by position, and the other pixels that are not the
    // background's grey.
    const auto readYellow = [](std::set<std::pair<int, int>>& lit, int& other) {
        std::vector<unsigned char> rgb(size_t(256 * 128 * 3));
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, 256, 128, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
        other = 0;
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 256; ++x)
            {
                const unsigned char* p = &rgb[size_t((y * 256 + x) * 3)];
                // Glyphs are pure yellow. The background is grey, with red equal to blue, and the
                // box is tinted with yellow's inverse, so a clear difference between red and blue
                // marks a box pixel.
                if (p[0] == 255 && p[1] == 255 && p[2] == 0)
                    lit.insert({x, y});
                else if (std::abs(p[0] - p[2]) > 6)
                    ++other;
            }
    };
    for (const BoxCase& c : kCases)
    {
        SCOPED_TRACE(c.name);
        std::set<std::pair<int, int>> boxed, raster;
        int boxPixels = 0, rasterOther = 0;
        Pixel grey;
        DrawWith([&] {
            // The grey is sampled before anything is drawn, and the test on it below makes sure
            // that the sorting of pixels by red and blue holds.
            grey = ReadPixelAt(0.0, 0.0);
            mView->DrawTextBox(c.text, c.x, c.y, yellow, 0, 0.5f);
            readYellow(boxed, boxPixels);
        });
        DrawWith([&] {
            mView->SetDepthMode(false);
            const bool lighting = mView->SetLighting(false);
            // One unit is made one pixel, so the raster position is given in the same coordinates
            // as the text box.
            glMatrixMode(GL_PROJECTION);
            glLoadIdentity();
            glOrtho(0, 256, 0, 128, -1, 1);
            glMatrixMode(GL_MODELVIEW);
            glLoadIdentity();
            mView->SetColor3f(yellow[0], yellow[1], yellow[2]);
            mView->DrawTextAt(c.text, c.x, c.y, false);
            readYellow(raster, rasterOther);
            // Lighting and depth mode go back to what the next frame expects.
            mView->SetLighting(lighting);
            mView->SetDepthMode(true);
        });
        ASSERT_EQ(grey.r, grey.b) << "the background is not grey";
        // The second frame draws bare glyphs, so any tinted pixel in it would be stray drawing.
        EXPECT_EQ(rasterOther, 0);
        EXPECT_GT(boxPixels, 0) << "no box";
        EXPECT_TRUE(boxed == raster) << boxed.size() << " glyph pixels in the box, " << raster.size()
                                     << " from the raster position";
        // The bound scales with the font and only rules out a nearly empty picture; the exact
        // match is checked above.
        if (c.shown)
            EXPECT_GT(raster.size(), size_t(4 * mView->GetTextHeight()));
        else
            EXPECT_TRUE(raster.empty());
    }
}

TEST_F(PrimitivesTest, RasterTextCanBeSwitchedOff)
{
    int drawnOn = 0, drawnOff = 0;
    DrawWith([&] {
        UseUnitOrtho();
        mView->SetDepthMode(false);
        const Pixel grey = ReadPixelAt(0.0, 0.0);
        mView->SetColor3f(1, 1, 0);
        // The switch returns its old setting, which is put back below before the second text.
        // While it is off, both ways of drawing text must leave the pane untouched.
        const bool was = SetRasterTextEnabled(false);
        DrawRasterText("Hidden", Vec3D{-0.5, 0, 0});
        mView->DrawTextAt("Hidden", -0.5, 0.0, true);
        drawnOff = CountDrawn(grey);
        SetRasterTextEnabled(was);
        mView->DrawTextAt("Shown", 0.0, 0.0, true);
        // The picture is not cleared in between, but as the hidden texts left nothing, this counts
        // the pixels of "Shown" alone.
        drawnOn = CountDrawn(grey);
        mView->SetDepthMode(true);
    });
    EXPECT_EQ(drawnOff, 0);
    EXPECT_GT(drawnOn, 10);
}

TEST_F(PrimitivesTest, SphereDetailFollowsItsSizeOnTheScreen)
{
    SizeView(200, 200);
    DrawWith(nullptr);
    mView->ResetView();
    mView->SetOrthogonal(true);
    // The pane is 200 pixels high and shows two units. A radius of 0.02 is then 4 pixels across,
    // and the measure is the square of that, 16.
    mView->SetHalfHeight(1.0f);  // 100 pixels per unit
    // A ball 4 pixels across: L = 16.
    EXPECT_NEAR(mView->ScreenSizeMeasure(Vec3D{0.3, -0.2, 0.1}, 0.02), 16.0, 1e-3);
    EXPECT_EQ(mView->SphereSubdivisions(16.0), 2);
    struct Level
    {
        double measure;
        int sphere, cylinder;
    };
    // As squares of a width in pixels, the steps for spheres lie at 5, 10, 20 and 60 pixels
    // across. A value right on such a step takes the finer level: 24.9 gives 2 and 25 gives 3.
    // Cylinders follow their own scale, from 4 segments up to 32.
    const Level kLevels[] = {{0.5, 2, 4},  {3, 2, 6},    {24.9, 2, 8},  {25, 3, 8},    {99, 3, 8},    {100, 4, 16},
                             {399, 4, 16}, {400, 6, 16}, {900, 6, 32}, {3599, 6, 32}, {3600, 8, 32}};
    for (const Level& l : kLevels)
    {
        EXPECT_EQ(mView->SphereSubdivisions(l.measure), l.sphere) << l.measure;
        EXPECT_EQ(mView->CylinderSegments(l.measure), l.cylinder) << l.measure;
    }
    // Pictures rendered off screen always take the finest level.
    mView->SetOffscreen(true);
    EXPECT_EQ(mView->SphereSubdivisions(16.0), 8);
    EXPECT_EQ(mView->CylinderSegments(0.5), 32);
    mView->SetOffscreen(false);
    mView->SetOrthogonal(false);
}

TEST_F(PrimitivesTest, EveryOctantOfASphereFacesOutward)
{
    // Culling back faces must not change the depth picture: the near surface is all front faces.
    for (double side : {1.0, -1.0})
    {
        SCOPED_TRACE(side > 0 ? "seen from +z" : "seen from -z");
        mView->ResetView();
        // One view shows only the near half of the sphere, so the second one turns the far half to
        // the front.
        if (side < 0)
            mView->RotateView(1, 180.0);
        mView->RotateView(0, 10.0);
        std::vector<float> plain, culled;
        int drawn = 0;
        DrawWith([&] {
            // The corner of the pane is clear of a sphere of radius 0.8, so it gives the
            // background.
            const Pixel grey = ReadPixelAt(-0.99, -0.99);
            mView->DrawSphere(Vec3D{0, 0, 0}, 0.8);
            drawn = CountDrawn(grey);
            plain = ReadDepths();
            // The depths must be cleared, or those of the first sphere would stay and fill in for
            // any part that culling removes from the second.
            glClear(GL_DEPTH_BUFFER_BIT);
            mView->SetCullMode(1);
            mView->DrawSphere(Vec3D{0, 0, 0}, 0.8);
            culled = ReadDepths();
            mView->SetCullMode(0);
        });
        EXPECT_GT(drawn, 1000);
        ASSERT_EQ(plain.size(), culled.size());
        int differ = 0;
        // A near triangle wound the wrong way would be culled, and the depth at its pixels would
        // change. The small tolerance allows for rounding only.
        for (size_t i = 0; i < plain.size(); ++i)
            differ += std::fabs(plain[i] - culled[i]) > 1e-6f;
        EXPECT_EQ(differ, 0);
    }
}

TEST_F(PrimitivesTest, CylindersSkipWhatTheirGapsSwallow)
{
    // The -1 keeps a drawing function that never ran from passing as "nothing drawn".
    int swallowed = -1, drawn = 0, tapered = 0;
    DrawWith([&] {
        const Pixel grey = ReadPixelAt(-0.99, -0.99);
        // Points 1 apart with a gap of 0.6 at each end: nothing is left.
        mView->DrawCylinder(Vec3D{-0.5, 0, 0}, Vec3D{0.5, 0, 0}, 0.2, 0.6, nullptr, 1);
        // Coincident ends: nothing either.
        mView->DrawCylinder(Vec3D{0, 0, 0}, Vec3D{0, 0, 1e-6}, 0.2, 0.0, nullptr, 1);
        swallowed = CountDrawn(grey);
        // Gaps of 0.1 at both ends leave 0.8 of the length, drawn over a pane that is still empty.
        mView->DrawCylinder(Vec3D{-0.5, 0, 0}, Vec3D{0.5, 0, 0}, 0.2, 0.1, nullptr, 1);
        drawn = CountDrawn(grey);
        // Clearing both buffers lets the next count see the tapered cylinder alone.
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // The radius goes from 0.3 to 0.05, and insets of 0.2 at each end leave 0.6 of the length.
        mView->DrawCylinder(Vec3D{0, -0.5, 0}, Vec3D{0, 0.5, 0}, 0.3, 0.05, 0.2, 0.2, nullptr, true);
        tapered = CountDrawn(grey);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // Insets of 0.6 and 0.5 add up to 1.1 over a length of 1, so nothing may be left. Whatever
        // did appear would be taken off the first count.
        mView->DrawCylinder(Vec3D{0, -0.5, 0}, Vec3D{0, 0.5, 0}, 0.3, 0.05, 0.6, 0.5, nullptr, true);
        tapered -= CountDrawn(grey);  // insets past the length: gone
    });
    EXPECT_EQ(swallowed, 0);
    EXPECT_GT(drawn, 500);
    EXPECT_GT(tapered, 500);
}

TEST(DrawPrimitives, OctantGridsAreUnitVectorsFromPoleToEquator)
{
    for (int n : {2, 6, 8})
    {
        SCOPED_TRACE(n);
        const std::vector<Vec3F> grid = BuildOctantGrid(n);
        // Row k holds k + 1 points, so there are 1 + 2 + ... + (n + 1) of them: six for n = 2, in
        // rows of one, two and three.
        ASSERT_EQ(grid.size(), size_t((n + 1) * (n + 2) / 2));
        for (const Vec3F& g : grid)
        {
            EXPECT_NEAR(std::sqrt(Vec3FDot(g, g)), 1.0, 1e-6);
            EXPECT_GE(g.x, 0.0f);
            EXPECT_GE(g.y, 0.0f);
            EXPECT_GE(g.z, 0.0f);
        }
        // Row 0 is the pole; the last row runs from z to x along the equator.
        EXPECT_FLOAT_EQ(grid[0].y, 1.0f);
        // This is the number of points in the rows before the last: for n = 2 it is 3, so the last
        // row is made up of points 3, 4 and 5, and point 4 is its middle.
        const size_t lastRow = size_t(n * (n + 1) / 2);
        EXPECT_FLOAT_EQ(grid[lastRow].z, 1.0f);
        EXPECT_FLOAT_EQ(grid.back().x, 1.0f);
        EXPECT_FLOAT_EQ(grid[lastRow + size_t(n / 2)].y, 0.0f);
    }
}

TEST(DrawPrimitives, LinesClipToTheRectangle)
{
    const Vec2D lo{0, 0}, hi{10, 10};
    struct ClipCase
    {
        const char* name;
        Vec2D p, q;
        bool kept;
        Vec2D cp, cq;
    };
    // The last case is the hard one. Its ends lie beyond different sides, left and top, so neither
    // side alone rules it out; yet at x = 0 the line is already at y = 11, above the corner (0,
    // 10). In "both left" one side is enough to drop the line.
    const ClipCase kCases[] = {
        {"inside", {1, 1}, {9, 2}, true, {1, 1}, {9, 2}},
        {"across", {-5, 5}, {15, 5}, true, {0, 5}, {10, 5}},
        {"diagonal in", {-2, -2}, {5, 5}, true, {0, 0}, {5, 5}},
        {"corner to corner", {-1, 11}, {11, -1}, true, {0, 10}, {10, 0}},
        {"both left", {-3, 1}, {-1, 9}, false, {}, {}},
        {"missing the corner", {-2, 8}, {2, 14}, false, {}, {}},
    };
    for (const ClipCase& c : kCases)
    {
        SCOPED_TRACE(c.name);
        // ClipLine2D moves the end points in place, so it works on copies and the table stays as
        // it is.
        Vec2D p = c.p, q = c.q;
        ASSERT_EQ(ClipLine2D(p, q, lo, hi), c.kept);
        // For a line that is dropped the end points are not checked, as they may have been moved
        // on the way.
        if (!c.kept)
            continue;
        EXPECT_NEAR(p.x, c.cp.x, 1e-12);
        EXPECT_NEAR(p.y, c.cp.y, 1e-12);
        EXPECT_NEAR(q.x, c.cq.x, 1e-12);
        EXPECT_NEAR(q.y, c.cq.y, 1e-12);
    }
    // Each side has its own bit: left and above give 1 + 8 = 9, right and below give 2 + 4 = 6.
    // The two codes share no bit, so a line between these points can't be dropped on its codes
    // alone.
    EXPECT_EQ(OutCode2D(Vec2D{-1, 11}, lo, hi), 1 | 8);
    EXPECT_EQ(OutCode2D(Vec2D{11, -1}, lo, hi), 2 | 4);
}

namespace
{
struct FeedbackVertex
{
    double x, y;
};

// The window-space vertices of what draw issues, with lines and polygons flattened in order; the
// projection makes window coordinates equal to model coordinates.
std::vector<FeedbackVertex> Feedback(const std::function<void()>& draw)
{
    // The viewport's own size goes into the projection, so that a model unit is a pixel whatever
    // the size of the pane.
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, viewport[2], 0, viewport[3], -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    std::vector<GLfloat> buffer(4096);
    // OpenGL needs the buffer before it is switched to feedback mode. GL_3D stores x, y and z for
    // each vertex, so a line takes 7 values with its token, and 4096 values hold 585 lines.
    glFeedbackBuffer(GLsizei(buffer.size()), GL_3D, buffer.data());
    glRenderMode(GL_FEEDBACK);
    draw();
    // Going back to normal rendering returns how many values were written. On overflow this is
    // negative, and then the loop below does not run and the result is empty.
    const GLint n = glRenderMode(GL_RENDER);
    std::vector<FeedbackVertex> out;
    for (GLint i = 0; i < n;)
    {
        // Each record begins with a token that tells how many vertices follow; a polygon gives its
        // own count as the next value. Only x and y are kept, though the index moves on by three.
        const GLfloat token = buffer[size_t(i++)];
        int count = 0;
        if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN)
            count = 2;
        else if (token == GL_POLYGON_TOKEN)
            count = int(buffer[size_t(i++)]);
        else if (token == GL_POINT_TOKEN)
            count = 1;
        for (int k = 0; k < count; ++k, i += 3)
            out.push_back(FeedbackVertex{buffer[size_t(i)] - double(viewport[0]), buffer[size_t(i + 1)]});
    }
    return out;
}

void ExpectVertices(const std::vector<FeedbackVertex>& got, const std::vector<FeedbackVertex>& want)
{
    // A failed size check leaves only this helper, which keeps the loop from reading past the
    // shorter list.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i)
    {
        EXPECT_NEAR(got[i].x, want[i].x, 1e-3) << "vertex " << i;
        EXPECT_NEAR(got[i].y, want[i].y, 1e-3) << "vertex " << i;
    }
}
}  // namespace

// A kit rod caught in feedback, as a frame of the pane is caught to count its triangles, sends what
// the screen gets: ends of 18 steps round, or of 6 once the rod is under 20 pixels across. Each end
// is three rings of quadrilaterals and a disc, the body six facets.
TEST_F(PrimitivesTest, KitRodsSendTheTrianglesTheirWidthOnTheScreenCalls)
{
    SizeView(200, 200);
    DrawWith(nullptr);
    mView->ResetView();
    mView->SetOrthogonal(true);
    mView->SetHalfHeight(1.0f);  // 100 pixels per unit
    // std::exchange switches the kit style on and hands back the old setting, which is restored at
    // the end of the test.
    const bool wasKit = std::exchange(GetRenderSettings().kitStyle, true);
    // Each end has three rings of quadrilaterals, two triangles each, and a disc of steps - 2
    // triangles; the body adds six facets of two. With 18 steps that is 2 * (108 + 16) + 12 = 260,
    // with 6 steps 2 * (36 + 4) + 12 = 92.
    const auto rodTriangles = [](int steps) { return 2 * (3 * 2 * steps + (steps - 2)) + 6 * 2; };
    // At 100 pixels per unit these rods are 4, 18, 22 and 60 pixels across, two on each side of
    // the limit of 20.
    const double kRadii[] = {0.02, 0.09, 0.11, 0.3};
    for (const double radius : kRadii)
    {
        const double across = 2.0 * radius * 100.0;
        SCOPED_TRACE(across);
        int triangles = 0;
        DrawWith([&] {
            // Culled facets never reach the feedback buffer, so culling is switched off to have
            // the far side of the rod counted as well.
            glDisable(GL_CULL_FACE);
            std::vector<GLfloat> buffer(size_t(1) << 16);
            glFeedbackBuffer(GLsizei(buffer.size()), GL_3D, buffer.data());
            glRenderMode(GL_FEEDBACK);
            // This across is a direction and hides the width of the same name outside; the check
            // after the drawing uses the outer one.
            const Vec3D across{0.0, 0.0, 1.0};
            DrawKitRod(Vec3D{-0.6, 0.0, 0.0}, Vec3D{0.6, 0.0, 0.0}, radius, 0.0, &across, false);
            const GLint n = glRenderMode(GL_RENDER);
            for (GLint i = 0; i < n;)
            {
                const GLfloat token = buffer[size_t(i++)];
                if (token == GL_POLYGON_TOKEN)
                {
                    const int corners = int(buffer[size_t(i++)]);
                    // A polygon of n corners counts as n - 2 triangles, so a quadrilateral adds
                    // two whether it arrives whole or already split.
                    triangles += corners - 2;
                    i += 3 * corners;
                }
                else if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN)
                    i += 6;
                else if (token == GL_PASS_THROUGH_TOKEN)
                    i += 1;
                else
                    i += 3;
            }
        });
        EXPECT_EQ(triangles, rodTriangles(across < 20.0 ? 6 : 18));
    }
    GetRenderSettings().kitStyle = wasKit;
    mView->SetOrthogonal(false);
}

TEST_F(PrimitivesTest, ShapesPutTheirCornersWhereTheyBelong)
{
    SizeView(300, 300);
    const double c45 = std::sqrt(0.5);
    std::vector<FeedbackVertex> arrow, noArrow, square, circle3D, arc;
    DrawWith([&] {
        mView->SetDepthMode(false);
        arrow = Feedback([] { DrawArrowHead2D(Vec2D{100, 100}, Vec2D{200, 100}, 10); });
        // With both points the same there is no direction to point in, so no arrow head is drawn.
        noArrow = Feedback([] { DrawArrowHead2D(Vec2D{100, 100}, Vec2D{100, 100}, 10); });
        square = Feedback([] { DrawCircle2D(Vec2D{100, 100}, 50, 4, false); });
        // This direction fixes where the circle's first corner lies; without it the expected list
        // could not name a starting point.
        const Vec3D x{1, 0, 0};
        circle3D = Feedback([&] { DrawCircle3D(Vec3D{100, 100, 0}, Vec3D{0, 0, 1}, 50, 4, false, &x); });
        // The end point lies 100 from the centre, twice the radius, and only its direction counts:
        // the arc stops at (100, 150). With 8 steps to a full turn, a quarter takes two segments.
        arc = Feedback([] { DrawArc2D(Vec2D{100, 100}, 50, Vec2D{150, 100}, Vec2D{100, 200}, 8); });
        mView->SetDepthMode(true);
    });
    // Barbs 45 degrees either side of the way back, as a strip barb-tip-barb.
    ExpectVertices(arrow, {{200 - 10 * c45, 100 - 10 * c45}, {200, 100}, {200, 100}, {200 - 10 * c45, 100 + 10 * c45}});
    EXPECT_TRUE(noArrow.empty());
    // Feedback reports each line segment with both its ends, so four sides give eight vertices,
    // and a corner where two sides meet appears twice.
    ExpectVertices(square, {{150, 100}, {100, 150}, {100, 150}, {50, 100}, {50, 100}, {100, 50}, {100, 50}, {150, 100}});
    // A 3D circle's polygon has its edges touching the circle: corners at r / cos(pi / n).
    const double r = 50 / c45;
    ExpectVertices(circle3D, {{100 + r, 100}, {100, 100 + r}, {100, 100 + r}, {100 - r, 100}, {100 - r, 100},
                              {100, 100 - r}, {100, 100 - r}, {100 + r, 100}});
    // A quarter arc in eighth-turn steps ends on its end point once.
    ExpectVertices(arc, {{150, 100}, {100 + 50 * c45, 100 + 50 * c45}, {100 + 50 * c45, 100 + 50 * c45}, {100, 150}});
}
TEST(DrawPrimitives, IndexRunsKeepWholeTrianglesWithinTheirReach)
{
    // The indices are cut into runs of whole triangles, each with its first index, its count, and
    // the lowest and highest corner it uses.
    const struct
    {
        const char* name;
        std::vector<unsigned> indices;
        // The most corners a run may span, counted as highest - lowest + 1. Corners 0 to 5 span 6,
        // so they stay together with a limit of 6 and are cut in two with 5.
        size_t most;
        // A triangle that is itself too wide still gets a run of its own: 0, 50, 3 spans 51
        // corners under a limit of 10. Indices left over at the end that make no whole triangle
        // are dropped.
        std::vector<IndexRun> runs;
    } kCases[] = {
        {"all within reach", {0, 1, 2, 2, 1, 3, 3, 4, 5}, 8, {{0, 9, 0, 5}}},
        {"a reach of exactly the most", {0, 1, 2, 3, 4, 5}, 6, {{0, 6, 0, 5}}},
        {"one corner more", {0, 1, 2, 3, 4, 5}, 5, {{0, 3, 0, 2}, {3, 3, 3, 5}}},
        {"far and back", {0, 1, 2, 100, 101, 102, 1, 2, 3}, 10, {{0, 3, 0, 2}, {3, 3, 100, 102}, {6, 3, 1, 3}}},
        {"downwards", {9, 8, 7, 6, 5, 4, 3, 2, 1}, 6, {{0, 6, 4, 9}, {6, 3, 1, 3}}},
        {"a triangle wider than the most", {0, 1, 2, 0, 50, 3, 4, 5, 6}, 10, {{0, 3, 0, 2}, {3, 3, 0, 50}, {6, 3, 4, 6}}},
        {"no whole triangle left over", {0, 1, 2, 3, 4}, 10, {{0, 3, 0, 2}}},
        {"nothing", {}, 10, {}},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.name);
        const std::vector<IndexRun> runs = CutIndexRuns(c.indices.data(), c.indices.size(), c.most);
        // Asserted so that the loop can index both lists alike.
        ASSERT_EQ(runs.size(), c.runs.size());
        for (size_t i = 0; i < runs.size(); ++i)
        {
            SCOPED_TRACE(i);
            EXPECT_EQ(runs[i].first, c.runs[i].first);
            EXPECT_EQ(runs[i].count, c.runs[i].count);
            EXPECT_EQ(runs[i].lowest, c.runs[i].lowest);
            EXPECT_EQ(runs[i].highest, c.runs[i].highest);
        }
    }
}

// Arrays of more corners than one draw may reach, their triangles scattered over the whole length:
// drawn in runs they give the very picture of one draw, colours and all, and no draw reaches more.
TEST_F(PrimitivesTest, TrianglesBeyondOneDrawsReachLookAsDrawnInOne)
{
    constexpr int kCells = 12;
    const size_t corners = kMostCornersADraw + kMostCornersADraw / 2;
    // The corners are shared out evenly among the 144 cells: four are used and the rest are a gap.
    // The last cell begins at 143 strides, so it stays within the arrays.
    const size_t spacing = corners / (kCells * kCells) - 4;
    std::vector<float> points(3 * corners, 0.0f), normals(3 * corners, 0.0f), colors(4 * corners, 0.0f);
    std::vector<float> tex(2 * corners, 0.0f);
    std::vector<unsigned> indices;
    for (int row = 0; row < kCells; ++row)
        for (int column = 0; column < kCells; ++column)
        {
            const size_t cell = size_t(row * kCells + column);
            const unsigned first = unsigned(cell * (spacing + 4));
            const float x = -0.9f + 1.8f * float(column) / kCells, y = -0.9f + 1.8f * float(row) / kCells;
            // A cell is 1.6 / 12 wide on a pitch of 1.8 / 12, so the cells don't touch and a stray
            // triangle between them would show.
            const float step = 1.6f / kCells;
            const float quad[4][2] = {{x, y}, {x + step, y}, {x + step, y + step}, {x, y + step}};
            for (unsigned k = 0; k < 4; ++k)
            {
                const size_t at = first + k;
                points[3 * at] = quad[k][0];
                points[3 * at + 1] = quad[k][1];
                normals[3 * at + 2] = 1.0f;
                // Red follows the row, green the column and blue the corner, so a corner fetched
                // from the wrong place would change the picture.
                const float shade[4] = {float(row) / kCells, float(column) / kCells, float(k) / 4.0f, 1.0f};
                std::copy(shade, shade + 4, colors.begin() + std::ptrdiff_t(4 * at));
            }
            indices.insert(indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
        }
    ASSERT_GT(size_t(indices[indices.size() - 2]), kMostCornersADraw) << "the last cells lie beyond one reach";
    const auto read = [] {
        GLint viewport[4];
        glGetIntegerv(GL_VIEWPORT, viewport);
        std::vector<unsigned char> rgb(size_t(viewport[2]) * size_t(viewport[3]) * 3);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(viewport[0], viewport[1], viewport[2], viewport[3], GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
        return rgb;
    };
    std::vector<unsigned char> inOne, inRuns;
    // The value is thrown away: taking it here keeps earlier draws out of the one read below.
    TakeWidestIndexedDraw();
    size_t widest = 0;
    DrawWith([&] {
        UseUnitOrtho();
        // Saves the switches changed here, to be restored by the matching pop at the end of the
        // drawing.
        glPushAttrib(GL_ENABLE_BIT);
        glDisable(GL_LIGHTING);
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glClear(GL_COLOR_BUFFER_BIT);
        // The pointers set next refer to local vectors, so the client state is saved and put back
        // before the tested function runs.
        glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        glVertexPointer(3, GL_FLOAT, 0, points.data());
        glColorPointer(4, GL_FLOAT, 0, colors.data());
        // The reference picture: the whole list of indices in one plain call, whatever its reach.
        glDrawElements(GL_TRIANGLES, GLsizei(indices.size()), GL_UNSIGNED_INT, indices.data());
        glPopClientAttrib();
        inOne = read();
        glClear(GL_COLOR_BUFFER_BIT);
        TriangleArrays arrays;
        arrays.corners = points.data();
        arrays.normals = normals.data();
        arrays.colors = colors.data();
        arrays.tex = tex.data();
        arrays.cornerCount = corners;
        // The same arrays and indices now go through the function under test, onto a cleared pane.
        DrawIndexedTriangles(arrays, indices.data(), indices.size());
        widest = TakeWidestIndexedDraw();
        inRuns = read();
        glPopAttrib();
    });
    // A reach of zero would mean that no indexed draw was recorded, and the limit below would then
    // hold for no reason.
    EXPECT_GT(widest, 0u);
    EXPECT_LE(widest, kMostCornersADraw);
    ASSERT_EQ(inOne.size(), inRuns.size());
    std::set<unsigned> shades;
    // Pixels are compared as whole colours, and not one may differ between the two pictures.
    int differing = 0;
    for (size_t i = 0; i + 2 < inOne.size(); i += 3)
    {
        shades.insert(unsigned(inOne[i]) << 16 | unsigned(inOne[i + 1]) << 8 | inOne[i + 2]);
        differing += !std::equal(inOne.begin() + std::ptrdiff_t(i), inOne.begin() + std::ptrdiff_t(i + 3),
                                 inRuns.begin() + std::ptrdiff_t(i));
    }
    // Two blank pictures would also be equal. More than 144 different colours shows that the cells
    // were drawn and that their colours blend from corner to corner.
    EXPECT_GT(shades.size(), size_t(kCells * kCells)) << "the cells were not drawn in their colours";
    EXPECT_EQ(differing, 0);
}
}  // namespace draw_primitives_test
