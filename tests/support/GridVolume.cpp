/*
 * Measures a volume in three passes over one grid of points: mark the steps that triangles cross,
 * flood the unmarked steps from a corner, then add up lengths along x. Each pass needs the one
 * before it finished, and all of them address the points through the same index function.
 */
#include "support/GridVolume.h"

#include <algorithm>
#include <cmath>
#include <deque>

// tris must not be empty, since the bounds start from its first corner, and cellsAlongLongest must
// be positive.
double VolumeByGrid(const std::vector<std::array<Vec3D, 3>>& tris, int cellsAlongLongest)
{
    Vec3D lo = tris[0][0], hi = tris[0][0];
    for (const std::array<Vec3D, 3>& t : tris)
        for (const Vec3D& p : t)
            for (int a = 0; a < 3; ++a)
            {
                lo[a] = std::min(lo[a], p[a]);
                hi[a] = std::max(hi[a], p[a]);
            }
    const double h = std::max({hi.x - lo.x, hi.y - lo.y, hi.z - lo.z}) / cellsAlongLongest;
    int n[3];
    Vec3D origin;
    for (int a = 0; a < 3; ++a)
    {
        // Off the model's planes and axes by an odd fraction of a cell.
        origin[a] = lo[a] - 1.5 * h + (0.1234 + 0.0417 * a) * h;
        // The origin lies 1.29 to 1.38 cells below the model and the last point more than one cell
        // above it, so the flood can pass all round.
        n[a] = int((hi[a] - origin[a]) / h) + 3;
    }
    const auto index = [&](int i, int j, int k) { return (size_t(k) * size_t(n[1]) + size_t(j)) * size_t(n[0]) + size_t(i); };
    const size_t total = size_t(n[0]) * size_t(n[1]) * size_t(n[2]);
    // blocked[a][p]: the step from point p one cell along axis a crosses a face.
    std::vector<char> blocked[3] = {std::vector<char>(total, 0), std::vector<char>(total, 0), std::vector<char>(total, 0)};
    // Where faces cross the steps along x, the first and the last, as fractions of the step.
    std::vector<float> firstHit(total, 1.0f), lastHit(total, 0.0f);
    for (const std::array<Vec3D, 3>& t : tris)
        for (int a = 0; a < 3; ++a)
        {
            const int b = (a + 1) % 3, c = (a + 2) % 3;
            // Twice the signed area of the triangle seen along axis a. Near zero the triangle is
            // edge-on, and dividing by it would be meaningless.
            const double area = (t[1][b] - t[0][b]) * (t[2][c] - t[0][c]) - (t[1][c] - t[0][c]) * (t[2][b] - t[0][b]);
            if (std::abs(area) < 1e-12 * h * h)
                continue;
            double bl = t[0][b], bh = bl, cl = t[0][c], ch = cl;
            for (const Vec3D& p : t)
            {
                bl = std::min(bl, p[b]);
                bh = std::max(bh, p[b]);
                cl = std::min(cl, p[c]);
                ch = std::max(ch, p[c]);
            }
            // Rounding up gives the first grid line inside the bounds: 2.3 cells from the origin
            // starts at j = 3.
            for (int j = std::max(0, int(std::ceil((bl - origin[b]) / h))); j < n[b] && origin[b] + j * h <= bh; ++j)
                for (int k = std::max(0, int(std::ceil((cl - origin[c]) / h))); k < n[c] && origin[c] + k * h <= ch; ++k)
                {
                    const double y = origin[b] + j * h, z = origin[c] + k * h;
                    double w[3];
                    for (int m = 0; m < 3; ++m)
                    {
                        const Vec3D& p = t[size_t((m + 1) % 3)];
                        const Vec3D& q = t[size_t((m + 2) % 3)];
                        // Dividing by the signed area makes the weights positive inside for either
                        // orientation. A zero weight counts as a hit, so a line through a shared
                        // edge finds no gap.
                        w[m] = ((p[b] - y) * (q[c] - z) - (p[c] - z) * (q[b] - y)) / area;
                    }
                    if (w[0] < 0.0 || w[1] < 0.0 || w[2] < 0.0)
                        continue;
                    const double x = w[0] * t[0][a] + w[1] * t[1][a] + w[2] * t[2][a];
                    const int i = int(std::floor((x - origin[a]) / h));
                    if (i < 0 || i + 1 >= n[a])
                        continue;
                    int at[3];
                    at[a] = i;
                    at[b] = j;
                    at[c] = k;
                    const size_t p = index(at[0], at[1], at[2]);
                    blocked[a][p] = 1;
                    if (a == 0)
                    {
                        // Several faces may cross one step: hits at 0.2 and 0.7 leave 0.2 as first
                        // and 0.7 as last.
                        const float f = float(std::clamp((x - origin[a]) / h - i, 0.0, 1.0));
                        firstHit[p] = std::min(firstHit[p], f);
                        lastHit[p] = std::max(lastHit[p], f);
                    }
                }
        }
    std::vector<char> outside(total, 0);
    std::deque<std::array<int, 3>> queue{{0, 0, 0}};
    outside[0] = 1;
    while (!queue.empty())
    {
        const std::array<int, 3> p = queue.front();
        queue.pop_front();
        for (int a = 0; a < 3; ++a)
            for (const int step : {-1, 1})
            {
                std::array<int, 3> q = p;
                q[size_t(a)] += step;
                if (q[size_t(a)] < 0 || q[size_t(a)] >= n[a])
                    continue;
                // A wall is stored at the lower point of its step, so a backward move looks it up
                // at q.
                const std::array<int, 3>& from = step > 0 ? p : q;
                if (blocked[a][index(from[0], from[1], from[2])] || outside[index(q[0], q[1], q[2])])
                    continue;
                // Marking on entry to the queue keeps a point from being queued twice.
                outside[index(q[0], q[1], q[2])] = 1;
                queue.push_back(q);
            }
    }
    // Along each line in x the solid runs from face to face: each point inside holds a cell's
    // length, moved to the face where a neighbour lies outside.
    double length = 0.0;
    for (int k = 0; k < n[2]; ++k)
        for (int j = 0; j < n[1]; ++j)
            for (int i = 1; i + 1 < n[0]; ++i)
            {
                // A hollow that the flood cannot reach counts as solid.
                if (outside[index(i, j, k)])
                    continue;
                length += 1.0;
                // With points 3 and 4 inside, a last hit of 0.2 before them and a first hit of 0.7
                // after them, the sum is 2 + 0.3 + 0.2 = 2.5, the distance from 2.2 to 4.7.
                if (outside[index(i - 1, j, k)])
                    length += 0.5 - double(lastHit[index(i - 1, j, k)]);
                if (outside[index(i + 1, j, k)])
                    length += double(firstHit[index(i, j, k)]) - 0.5;
            }
    // The length is in cells, and each line stands for a cross-section of h * h.
    return length * h * h * h;
}
