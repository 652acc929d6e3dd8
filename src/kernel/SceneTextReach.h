#pragma once

#include "kernel/Vec3D.h"

// Where a text lands in the window: pixels from the window's middle, the most pixels its em covers
// and its depth (larger is farther).
struct SceneTextSpot
{
    double x = 0.0;
    double y = 0.0;
    double emPixels = 0.0;
    double depth = 0.0;
};

// Which scene texts of a list could be read on screen, taken from the drawer once before the list
// is drawn and asked for each text. A big model has tens of thousands of labels; most are smaller
// than a readable glyph or lie outside the window, and laying each out cost more than drawing the
// model. Made by a drawer that knows where points land; a default one lets every text through.
class SceneTextReach
{
public:
    // An em smaller than this many pixels shows as a smudge, not as letters.
    static constexpr double kReadableEmPixels = 4.0;

    SceneTextReach() = default;
    // The map from model coordinates to clip coordinates (column-major, projection times
    // modelview), the window's size in pixels, the em of a text of size 1 in model units, and
    // whether texts keep their size on screen (then only their place counts).
    SceneTextReach(const double clip[16], double width, double height, double emPerSize, bool keepsSize);

    // False when a text of this size at the anchor is too small to read or lies well outside the
    // window, and for every text when texts are drawn at no size; true when it may show, or when
    // it cannot be told.
    bool Shows(const Vec3D& anchor, double size) const;
    // False when it cannot be told: an unknown reach, a point at or behind the eye.
    bool Locate(const Vec3D& anchor, double size, SceneTextSpot& spot) const;
    bool KeepsSize() const { return mKeepsSize; }

private:
    bool mKnown = false;
    bool mKeepsSize = false;
    bool mNoSize = false;
    double mClip[16] = {};
    double mHalfWidth = 0.0;
    double mHalfHeight = 0.0;
    double mEmPerSize = 0.0;
    // The longest a model unit becomes in clip coordinates before the division by w.
    double mUnitReach = 0.0;
};
