// The page mapping of printed diagrams: the fit, actual size and same-as-window options, the
// centring, the cell diagram's whole-twip scale, and the fall-backs for what cannot be measured.

#include "kernel/PageMapping.h"

#include <gtest/gtest.h>

#include <cmath>

namespace page_mapping_test
{
// A drawing rectangle of 10000 x 6000 twips with its bottom-left corner at (1000, -9000).
PageMappingInput Page(int kind = kPageMapFace)
{
    PageMappingInput in;
    in.kind = kind;
    in.left = 1000;
    in.right = 11000;
    in.top = -3000;
    in.bottom = -9000;
    return in;
}

TEST(PageMapping, FitToPageFillsTheRectangleLessOneUnitEachSideCentred)
{
    struct Case
    {
        const char* name;
        double minX, minY, maxX, maxY;
        double scale;
    };
    // Width limits the wide diagram, height the tall one.
    const Case cases[] = {
        {"wide", -2.0, -0.5, 3.0, 0.5, 9998.0 / 5.0},
        {"tall", 1.0, 1.0, 2.0, 4.0, 5998.0 / 3.0},
        {"square", -1.0, -1.0, 1.0, 1.0, 5998.0 / 2.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PageMappingInput in = Page();
        in.printFlags = 0x2;
        in.minX = c.minX;
        in.minY = c.minY;
        in.maxX = c.maxX;
        in.maxY = c.maxY;
        const PageMapping map = ComputePageMapping(in);
        EXPECT_NEAR(map.scale, c.scale, 1e-9);
        const Vec2D lo = ApplyAffine2D(map.m, Vec2D{c.minX, c.minY});
        const Vec2D hi = ApplyAffine2D(map.m, Vec2D{c.maxX, c.maxY});
        // Centred on the rectangle's centre (6000, -6000).
        EXPECT_NEAR((lo.x + hi.x) / 2, 6000.0, 1e-6);
        EXPECT_NEAR((lo.y + hi.y) / 2, -6000.0, 1e-6);
        // The limiting side spans the rectangle less one twip at each end.
        const bool widthLimits = (c.maxX - c.minX) / 9998.0 >= (c.maxY - c.minY) / 5998.0;
        if (widthLimits)
            EXPECT_NEAR(hi.x - lo.x, 9998.0, 1e-6);
        else
            EXPECT_NEAR(hi.y - lo.y, 5998.0, 1e-6);
        EXPECT_LE(hi.x - lo.x, 9998.0 + 1e-6);
        EXPECT_LE(hi.y - lo.y, 5998.0 + 1e-6);
    }
}

TEST(PageMapping, ActualSizeIsTheModelScaleWhateverThePageAndTheBounds)
{
    for (const int right : {3000, 11000, 40000})
    {
        PageMappingInput in = Page();
        in.right = right;
        in.printFlags = 0x10;
        in.twipsPerModelUnit = 3.5 * 1440.0 / 2.54;
        in.minX = -1;
        in.maxX = 1;
        in.minY = -1;
        in.maxY = 1;
        const PageMapping map = ComputePageMapping(in);
        EXPECT_DOUBLE_EQ(map.scale, 3.5 * 1440.0 / 2.54);
        // About the rectangle's centre.
        EXPECT_DOUBLE_EQ(map.m[4], 1000 + (right - 1000) / 2);
        EXPECT_DOUBLE_EQ(map.m[5], -6000.0);
    }
}

TEST(PageMapping, SameAsInWindowKeepsThePanesScaleAndTwist)
{
    PageMappingInput in = Page();
    in.printFlags = 0x8;
    in.windowWidth = 500;
    in.windowHeight = 400;
    in.canvasWidth = 500;
    in.canvasHeight = 400;
    in.scaledHeight = 80.0;  // pixels per unit
    in.angle = 30.0;
    const PageMapping map = ComputePageMapping(in);
    // The window's 500 x 400 pixels onto 10000 x 6000 twips: 15 twips a pixel, the height limits.
    EXPECT_DOUBLE_EQ(map.scale, 15.0 * 80.0);
    const Vec2D x = ApplyLinear2D(map.m, Vec2D{1, 0});
    EXPECT_NEAR(std::atan2(x.y, x.x) * 180.0 / M_PI, 30.0, 1e-9);
    EXPECT_NEAR(std::hypot(x.x, x.y), 1200.0, 1e-9);

    // A canvas scrolled beyond the window moves the centre by the scroll.
    in.canvasWidth = 700;
    in.scrollX = 40;
    const PageMapping scrolled = ComputePageMapping(in);
    EXPECT_NEAR(scrolled.m[4], 6000.0 - ((500.0 - 700.0) / 2 + 40.0) * 15.0, 1e-9);
    EXPECT_DOUBLE_EQ(scrolled.m[5], -6000.0);
}

TEST(PageMapping, WhatCannotBeMeasuredFallsBackToScaleOneAboutTheCentre)
{
    struct Case
    {
        const char* name;
        PageMappingInput in;
    };
    PageMappingInput emptyBounds = Page();
    emptyBounds.minX = emptyBounds.maxX = 2.0;
    emptyBounds.maxY = 1.0;
    PageMappingInput noWindow = Page();
    noWindow.printFlags = 0x8;
    noWindow.windowWidth = 0;
    noWindow.windowHeight = 300;
    noWindow.scaledHeight = 50.0;
    PageMappingInput flatWindow = noWindow;
    flatWindow.windowWidth = 400;
    flatWindow.windowHeight = 0;
    PageMappingInput noLayers = Page(kPageMapCellDiagram);
    noLayers.maxCellTypesPerLayer = 4;
    PageMappingInput noCells = Page(kPageMapCellDiagram);
    noCells.cellLayers = 3;
    const Case cases[] = {{"empty bounds", emptyBounds}, {"window of no width", noWindow},
                          {"window of no height", flatWindow}, {"cell diagram without layers", noLayers},
                          {"cell diagram without cells", noCells}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const PageMapping map = ComputePageMapping(c.in);
        EXPECT_DOUBLE_EQ(map.scale, 1.0);
        for (double v : map.m)
            EXPECT_TRUE(std::isfinite(v));
        EXPECT_DOUBLE_EQ(map.m[0], 1.0);
        EXPECT_DOUBLE_EQ(map.m[3], 1.0);
        EXPECT_DOUBLE_EQ(map.m[4], 6000.0);
        EXPECT_DOUBLE_EQ(map.m[5], -6000.0);
    }
}

TEST(PageMapping, ACellDiagramsScaleIsAWholeNumberOfTwipsAndItIsCentred)
{
    PageMappingInput in = Page(kPageMapCellDiagram);
    in.cellLayers = 7;            // L = 350
    in.maxCellTypesPerLayer = 3;  // K = 150
    const PageMapping map = ComputePageMapping(in);
    // min(9998 / 150, 5998 / 350) in whole twips.
    EXPECT_DOUBLE_EQ(map.scale, 17.0);
    EXPECT_DOUBLE_EQ(map.scale, std::floor(map.scale));
    // The diagram (0, 0) to (K, L) sits about the centre.
    EXPECT_DOUBLE_EQ(map.m[4] + 17.0 * 150 / 2, 6000.0);
    EXPECT_DOUBLE_EQ(map.m[5] + 17.0 * 350 / 2, -6000.0);
}
}  // namespace page_mapping_test
