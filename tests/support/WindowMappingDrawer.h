#pragma once

#include "kernel/LabelSpacing.h"
#include "kernel/RecordingSceneDrawer.h"
#include "kernel/Vec2D.h"
#include "kernel/Vec3D.h"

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
