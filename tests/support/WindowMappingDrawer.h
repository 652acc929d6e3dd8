#pragma once

#include "kernel/LabelSpacing.h"
#include "kernel/RecordingSceneDrawer.h"
#include "kernel/Vec2D.h"
#include "kernel/Vec3D.h"

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <utility>

// A drawer that says where the points of a flat drawing land: scaled by pixelsPerUnit about the
// middle of a label's cell.
class WindowMappingDrawer : public RecordingSceneDrawer
{
public:
    explicit WindowMappingDrawer(double pixelsPerUnit) : mScale(pixelsPerUnit) {}
    bool WindowPoints(const Vec3D* points, int count, Vec2D* window) override
    {
        for (int i = 0; i < count; ++i)
            window[i] = Vec2D{points[i].x * mScale + kMiddle.x, points[i].y * mScale + kMiddle.y};
        return true;
    }

    static constexpr Vec2D kMiddle{LabelSpacing::kCellWidth / 2.0, LabelSpacing::kCellHeight / 2.0};

private:
    double mScale;
};

// A drawer for a label test's case: one that maps points at pixelsPerUnit, or, at 0, one that
// cannot say where points land.
inline std::unique_ptr<RecordingSceneDrawer> LabelTestDrawer(double pixelsPerUnit)
{
    if (pixelsPerUnit > 0.0)
        return std::make_unique<WindowMappingDrawer>(pixelsPerUnit);
    return std::make_unique<RecordingSceneDrawer>();
}

// The labels a drawing wrote: how many, their texts, and the label cells of the window they fell in.
struct DrawnLabels
{
    int count = 0;
    std::set<std::string> texts;
    std::set<std::pair<long, long>> cells;
};

inline DrawnLabels LabelsDrawn(const RecordingSceneDrawer& drawer, double pixelsPerUnit)
{
    DrawnLabels drawn;
    for (const RecordingSceneDrawer::Call& call : drawer.calls)
        if (call.name == "DrawTextAtPoint")
        {
            ++drawn.count;
            drawn.texts.insert(call.text);
            const double x = call.values[0] * pixelsPerUnit + WindowMappingDrawer::kMiddle.x;
            const double y = call.values[1] * pixelsPerUnit + WindowMappingDrawer::kMiddle.y;
            drawn.cells.insert({long(std::floor(x / LabelSpacing::kCellWidth)),
                                long(std::floor(y / LabelSpacing::kCellHeight))});
        }
    return drawn;
}
