#pragma once

#include "kernel/Vec2D.h"

#include <cstdint>
#include <string>
#include <unordered_set>

class SceneDrawer;

// Leaves out the labels of a flat drawing (a net, a faceting diagram) that would stand where one
// already stands on screen. A net of thousands of facelets or a diagram of thousands of vertices
// shown whole has far more labels than its pane has room for, and each costs a bitmap draw whether
// it can be read or not; kept to one a cell, a frame draws no more labels than fit the pane. A
// drawer that cannot say where points land gets every label.
class LabelSpacing
{
public:
    // Cells a label keeps to itself, in pixels: about a short label's width and a line's height.
    static constexpr double kCellWidth = 16.0;
    static constexpr double kCellHeight = 12.0;

    // Takes the map from the drawing's plane (z = 0) to the window from the drawer as it draws now.
    explicit LabelSpacing(SceneDrawer& drawer);

    // Whether a label at this point of the drawing's plane has a cell of its own; takes the cell
    // when so.
    bool TakeRoom(const Vec2D& point);
    // The same for a text centred on the point, which keeps every cell its lines cover (a
    // character about kCharWidth wide): two long labels in neighbouring cells would overlap.
    static constexpr double kCharWidth = 7.0;
    bool TakeRoom(const Vec2D& point, const std::string& text);

private:
    bool mMapped = false;
    // The window point of a point p of the plane: mOrigin + p.x mAlongX + p.y mAlongY.
    Vec2D mOrigin{0.0, 0.0};
    Vec2D mAlongX{0.0, 0.0};
    Vec2D mAlongY{0.0, 0.0};
    std::unordered_set<int64_t> mTaken;
};
