#pragma once

#include "kernel/Vec2D.h"

#include <cstdint>

// A diagram's 2D affine map onto a printed page (twips, y upward): the images of the x and y axes,
// then the translation, with the page scale s in twips per diagram unit.
struct PageMapping
{
    double m[6] = {1, 0, 0, 1, 0, 0};
    double scale = 1.0;
};

Vec2D ApplyAffine2D(const double m[6], const Vec2D& p);
// The matrix part only: for directions.
Vec2D ApplyLinear2D(const double m[6], const Vec2D& d);

// Mapping kinds of printed diagrams.
inline constexpr int kPageMapVertexFigure = 0;
inline constexpr int kPageMapFace = 1;
inline constexpr int kPageMapStellationFace = 2;
inline constexpr int kPageMapStellationDiagram = 3;
inline constexpr int kPageMapFaceting = 4;
inline constexpr int kPageMapCellDiagram = 5;
inline constexpr int kPageMapCrossSection = 6;

// Everything the mapping depends on, gathered from the pane and the print options.
struct PageMappingInput
{
    int kind = kPageMapFace;
    int left = 0, top = 0, right = 0, bottom = 0;  // the drawing rectangle; top above bottom
    uint32_t printFlags = 0;
    double angle = 0.0;             // degrees, as chosen for the page
    double twipsPerModelUnit = 1.0;  // "Actual size"
    // "Same as in window": the pane's client size, its scrolled canvas and scroll position (pixels),
    // and its pixels per diagram unit.
    int windowWidth = 0, windowHeight = 0;
    double canvasWidth = 0.0, canvasHeight = 0.0;
    double scrollX = 0.0, scrollY = 0.0;
    double scaledHeight = 1.0;
    // The diagram's bounds at the angle (fit); empty when min >= max.
    double minX = 0.0, minY = 0.0, maxX = 0.0, maxY = 0.0;
    // A cell diagram's size.
    int cellLayers = 0, maxCellTypesPerLayer = 0;
};

// The map and scale for the page. Whatever cannot be measured (empty bounds, a window of no size, a
// cell diagram without layers or cells) falls back to scale 1 about the page centre.
PageMapping ComputePageMapping(const PageMappingInput& in);
