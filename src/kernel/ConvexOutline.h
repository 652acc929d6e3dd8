#pragma once

#include "kernel/Tolerance.h"
#include "kernel/Vec3D.h"

#include <cmath>

// Whether the n corners (corner(i) for i in [0, n)) about the normal cover nothing beyond their own
// convex outline: every corner turns the same way, once round in all (a star turns round twice).
// Corners that coincide count once, and an outline with no area covers nothing.
template <class Corner>
bool IsConvexOutline(int n, const Corner& corner, const Vec3D& normal)
{
    if (n < 3)
        return false;
    // The corner after i that stands apart from it, or -1 once round.
    const auto nextApart = [&](int i) {
        for (int j = 1; j < n; ++j)
            if (!Vec3Equal(corner((i + j) % n), corner(i), kTol))
                return (i + j) % n;
        return -1;
    };
    int first = 0;
    for (int back = n - 1; back > 0 && Vec3Equal(corner(back), corner(0), kTol); --back)
        first = back;
    double turning = 0.0;
    int sign = 0, sides = 0;
    int a = first;
    int b = nextApart(a);
    if (b < 0)
        return true;
    do
    {
        const int c = nextApart(b);
        Vec3D in, out, cross;
        Vec3Sub(in, corner(b), corner(a));
        Vec3Sub(out, corner(c), corner(b));
        Vec3Cross(cross, in, out);
        const double s = Vec3Dot(cross, normal);
        const double d = Vec3Dot(in, out);
        if (std::fabs(s) > kTol * (Vec3Length(in) * Vec3Length(out)))
        {
            const int turn = s > 0.0 ? 1 : -1;
            if (sign != 0 && turn != sign)
                return false;
            sign = turn;
        }
        turning += std::atan2(s, d);
        a = b;
        b = c;
    } while (a != first && ++sides <= n);
    // Two corners apart, or all in a line: no area.
    return sign == 0 || std::fabs(std::fabs(turning) - 2.0 * kPi) < 1e-6;
}
