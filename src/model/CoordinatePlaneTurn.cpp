#include "model/CoordinatePlaneTurn.h"

#include <cmath>
#include <numbers>

double TurnOntoCoordinatePlanes(const std::vector<Vec3D>& points, int axis, double tol)
{
    if (axis < 0 || axis > 2 || !(tol > 0.0))
        return 0.0;
    const int i = (axis + 1) % 3, j = (axis + 2) % 3;
    const double quarter = 0.5 * std::numbers::pi;
    struct Near
    {
        double angle;
        double length;
    };
    std::vector<Near> near;
    for (const Vec3D& s : points)
    {
        const double a = s[i], b = s[j];
        const double length = std::hypot(a, b);
        // A point near the axis has no angle about it worth reading.
        if (!(length > 4.0 * tol))
            continue;
        const double angle = std::atan2(b, a);
        const double off = angle - quarter * std::round(angle / quarter);
        if (std::fabs(off) * length <= tol)
            near.push_back({off, length});
    }
    if (near.empty())
        return 0.0;
    // Points far from the axis fix the angle best: weighted by their squared
    // distances from it, as a least move would be.
    double sum = 0.0, weight = 0.0;
    for (const Near& n : near)
        sum += n.angle * n.length * n.length, weight += n.length * n.length;
    const double angle = sum / weight;
    for (const Near& n : near)
        if (std::fabs(n.angle - angle) * n.length > tol)
            return 0.0;
    return -angle;
}
