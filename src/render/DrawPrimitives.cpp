/*
 * Emits lines, circles, arcs, arrows and spheres into the current GL context, and draws indexed
 * triangle sets from client arrays. The outline shapes build a local frame where they need one and
 * send corners between BeginPrimitive and EndPrimitive, with arrows composed from a segment and
 * separately opened heads. Sphere octants are mirrored out of a shared grid of unit vectors.
 * Indexed sets that span too many corners are cut into runs and rebased, and the widest draw is
 * kept in a file-level counter until it is taken.
 */
#include "render/DrawPrimitives.h"

#include "kernel/SineTable.h"
#include "kernel/Tolerance.h"
#include "render/ImmediatePrimitives.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
// A unit vector perpendicular to a unit vector d: d x the axis of its smallest component.
Vec3D PerpendicularUnit(const Vec3D& d)
{
    // Crossing with the axis d leans on least keeps the product well away from zero. For d = (0.6,
    // 0, 0.8) the axis is y and the result (-0.8, 0, 0.6).
    Vec3D axis;
    axis[Vec3MinAxis(d)] = 1.0;
    Vec3D p;
    Vec3Cross(p, d, axis);
    Vec3Normalize(p);
    return p;
}

void Vertex(const Vec3D& v)
{
    PrimitiveVertex(v.x, v.y, v.z);
}

// Raised by DrawIndexedTriangles, and read and zeroed by TakeWidestIndexedDraw.
size_t gWidestIndexedDraw = 0;
}  // namespace

// ---- 2D ----

int OutCode2D(const Vec2D& p, const Vec2D& min, const Vec2D& max)
{
    // The comparisons are strict, so a point on an edge counts as inside. One x bit and one y bit
    // can combine, as in 9 for above and to the left.
    int code = 0;
    if (p.x < min.x)
        code |= 1;
    else if (p.x > max.x)
        code |= 2;
    if (p.y < min.y)
        code |= 4;
    else if (p.y > max.y)
        code |= 8;
    return code;
}

bool ClipLine2D(Vec2D& p, Vec2D& q, const Vec2D& min, const Vec2D& max)
{
    // With the rectangle (0,0)-(4,4), p = (-2,2) has code 1 and q = (6,6) code 10. The first round
    // moves p to (0,3), the second moves q to (2,4), and the third finds both codes zero. The ends
    // are changed in place, so they may have moved even when the answer is false.
    int cp = OutCode2D(p, min, max);
    int cq = OutCode2D(q, min, max);
    // Each round moves one end onto an edge it lies outside of: four rounds settle any segment.
    for (int round = 0; round < 8; ++round)
    {
        if (!(cp | cq))
            return true;
        // A shared bit means both ends lie beyond the same edge, so nothing between them can be
        // inside.
        if (cp & cq)
            return false;
        const int code = cp ? cp : cq;
        Vec2D r;
        // The bit tested is set for one end only, since shared bits have returned above, so the
        // two ends differ in that coordinate and the divisor is not zero. The edge coordinate is
        // assigned rather than computed, which clears its bit for certain.
        if (code & 8)
            r = Vec2D{p.x + (q.x - p.x) * (max.y - p.y) / (q.y - p.y), max.y};
        else if (code & 4)
            r = Vec2D{p.x + (q.x - p.x) * (min.y - p.y) / (q.y - p.y), min.y};
        else if (code & 2)
            r = Vec2D{max.x, p.y + (q.y - p.y) * (max.x - p.x) / (q.x - p.x)};
        else
            r = Vec2D{min.x, p.y + (q.y - p.y) * (min.x - p.x) / (q.x - p.x)};
        // The codes cannot be equal here: equal nonzero codes would share a bit, and two zeros
        // have already returned.
        if (code == cp)
        {
            p = r;
            cp = OutCode2D(p, min, max);
        }
        else
        {
            q = r;
            cq = OutCode2D(q, min, max);
        }
    }
    return !(cp | cq);
}

void DrawCircle2D(const Vec2D& centre, double radius, int n, bool filled)
{
    if (n < 3)
        return;
    BeginPrimitive(filled ? GL_POLYGON : GL_LINE_LOOP);
    // The first corner is not repeated at the end, as both primitive kinds close themselves.
    for (int i = 0; i < n; ++i)
    {
        double s, c;
        SineTable::SinCos(i, n, s, c);
        PrimitiveVertex(centre.x + radius * c, centre.y + radius * s);
    }
    EndPrimitive();
}

void DrawArc2D(const Vec2D& centre, double radius, const Vec2D& from, const Vec2D& to, int n)
{
    if (n < 1)
        return;
    // An end angle not above the start gets a full turn, so equal directions draw the whole
    // circle. From 90 to 0 degrees becomes 90 to 360; with n = 12 that is nine points 30 degrees
    // apart, then the exact end point.
    const double a0 = std::atan2(from.y - centre.y, from.x - centre.x);
    double a1 = std::atan2(to.y - centre.y, to.x - centre.x);
    if (a1 <= a0)
        a1 += 2.0 * kPi;
    const double step = 2.0 * kPi / n;
    BeginPrimitive(GL_LINE_STRIP);
    // Counted steps: summed angles would drift onto the end and repeat it.
    for (int k = 0; a0 + k * step < a1 - 1e-12; ++k)
        PrimitiveVertex(centre.x + radius * std::cos(a0 + k * step), centre.y + radius * std::sin(a0 + k * step));
    PrimitiveVertex(centre.x + radius * std::cos(a1), centre.y + radius * std::sin(a1));
    EndPrimitive();
}

void DrawArrowHead2D(const Vec2D& from, const Vec2D& to, double size)
{
    Vec2D d;
    Vec2Sub(d, from, to);
    // Without a measurable length there is no direction to turn the barbs from, so no head is
    // drawn.
    const double length = std::sqrt(Vec2Dot(d, d));
    if (length < 1e-6)
        return;
    // Turning keeps the length of d, so this factor alone makes each barb size long. With the tip
    // at the origin, from = (10, 0) and size 2, the barbs end near (1.414, 1.414) and (1.414,
    // -1.414).
    const double k = size / length;
    const double c = std::sqrt(0.5);
    // The back direction turned by plus and minus 45 degrees.
    const Vec2D b1{(d.x * c - d.y * c) * k, (d.x * c + d.y * c) * k};
    const Vec2D b2{(d.x * c + d.y * c) * k, (-d.x * c + d.y * c) * k};
    BeginPrimitive(GL_LINE_STRIP);
    PrimitiveVertex(to.x + b1.x, to.y + b1.y);
    PrimitiveVertex(to.x, to.y);
    PrimitiveVertex(to.x + b2.x, to.y + b2.y);
    EndPrimitive();
}

void DrawArrow2D(const Vec2D& from, const Vec2D& to, double size)
{
    // The segment is closed before the head is drawn because the head opens a primitive of its
    // own.
    BeginPrimitive(GL_LINES);
    PrimitiveVertex(from.x, from.y);
    PrimitiveVertex(to.x, to.y);
    EndPrimitive();
    DrawArrowHead2D(from, to, size);
}

void DrawDoubleArrow2D(const Vec2D& from, const Vec2D& to, double size)
{
    DrawArrow2D(from, to, size);
    DrawArrowHead2D(to, from, size);
}

// ---- 3D ----

void DrawCircle3D(const Vec3D& centre, const Vec3D& normal, double radius, int segments, bool filled,
                  const Vec3D* startAxis)
{
    if (segments < 3)
        return;
    Vec3D n = normal;
    if (!Vec3Normalize(n))
        return;
    Vec3D u;
    if (startAxis)
    {
        // The axis is normalised but not projected into the plane, so the caller has to pass one
        // perpendicular to the normal.
        u = *startAxis;
        if (!Vec3Normalize(u))
            return;
    }
    else
        u = PerpendicularUnit(n);
    Vec3D v;
    // With v = n x u the corners run counter-clockwise seen from the side n points to, which
    // matches the normal sent for a filled polygon.
    Vec3Cross(v, n, u);
    // Moves the corners out so that the middle of each edge lies at the given radius: four
    // segments at radius 1 put the corners at 1.414.
    const double r = radius / std::cos(kPi / segments);
    BeginPrimitive(filled ? GL_POLYGON : GL_LINE_LOOP);
    if (filled)
        glNormal3d(n.x, n.y, n.z);
    for (int i = 0; i < segments; ++i)
    {
        double s, c;
        SineTable::SinCos(i, segments, s, c);
        PrimitiveVertex(centre.x + r * (c * u.x + s * v.x), centre.y + r * (c * u.y + s * v.y),
                   centre.z + r * (c * u.z + s * v.z));
    }
    EndPrimitive();
}

void DrawCircle3DF(const Vec3F& centre, const Vec3F& normal, float radius, int segments, bool filled,
                   const Vec3F* startAxis)
{
    // The converted axis is a local that outlives the call, and a null startAxis is passed on as
    // null so that the default axis still applies.
    const Vec3D axis = startAxis ? Vec3D{startAxis->x, startAxis->y, startAxis->z} : Vec3D{};
    DrawCircle3D(Vec3D{centre.x, centre.y, centre.z}, Vec3D{normal.x, normal.y, normal.z}, radius, segments,
                 filled, startAxis ? &axis : nullptr);
}

void DrawArc3D(const Vec3D& centre, const Vec3D& axis, double radius, const Vec3D& from, const Vec3D& to, int n)
{
    Vec3D a = axis;
    if (n < 1 || !Vec3Normalize(a))
        return;
    // The plane's frame: u towards from, v = a x u.
    Vec3D u;
    // Taking away the part along the axis leaves the direction of from within the plane. If from
    // lies on the axis nothing remains, and a perpendicular is chosen instead.
    Vec3Sub(u, from, centre);
    Vec3AddScaledTo(u, -Vec3Dot(u, a), a);
    if (!Vec3Normalize(u))
        u = PerpendicularUnit(a);
    Vec3D v;
    Vec3Cross(v, a, u);
    Vec3D t;
    Vec3Sub(t, to, centre);
    const double a0 = 0.0;
    // Both u and v are perpendicular to the axis, so any offset of to along it drops out. The
    // start angle is zero by construction, and an end in the same direction gives a full turn.
    double a1 = std::atan2(Vec3Dot(t, v), Vec3Dot(t, u));
    if (a1 <= a0)
        a1 += 2.0 * kPi;
    auto point = [&](double angle) {
        const double c = radius * std::cos(angle), s = radius * std::sin(angle);
        PrimitiveVertex(centre.x + c * u.x + s * v.x, centre.y + c * u.y + s * v.y, centre.z + c * u.z + s * v.z);
    };
    const double step = 2.0 * kPi / n;
    BeginPrimitive(GL_LINE_STRIP);
    for (int k = 0; a0 + k * step < a1 - 1e-12; ++k)
        point(a0 + k * step);
    point(a1);
    EndPrimitive();
}

void DrawWireSphere(const Vec3D& centre, double radius)
{
    // Step i lies i * 15 degrees from the pole, so 1 to 11 covers 15 to 165 degrees and leaves out
    // the poles, where the circle would shrink to a point.
    for (int i = 1; i <= 11; ++i)
    {
        double s, c;
        SineTable::SinCos(i, 24, s, c);
        const Vec3D at{centre.x, centre.y + radius * c, centre.z};
        const Vec3D x{1, 0, 0};
        // DrawCircle3D divides the radius by this same cosine, so multiplying beforehand cancels
        // it and the corners lie on the sphere itself.
        DrawCircle3D(at, Vec3D{0, 1, 0}, radius * s * std::cos(kPi / 120), 120, false, &x);
    }
    // The normals turn through half a circle in 7.5 degree steps; the other half would repeat the
    // same circles.
    for (int i = 0; i < 24; ++i)
    {
        double s, c;
        SineTable::SinCos(i, 48, s, c);
        const Vec3D y{0, 1, 0};
        DrawCircle3D(centre, Vec3D{c, 0, s}, radius * std::cos(kPi / 120), 120, false, &y);
    }
}

void DrawArrowHead3D(const Vec3D& from, const Vec3D& tip, double size, const Vec3D& backward)
{
    Vec3D d;
    Vec3Sub(d, from, tip);
    if (Vec3Length(d) < 1e-6)
        return;
    Vec3Normalize(d);
    Vec3D s;
    // The side direction is perpendicular to both the line and the viewing axis, which turns the
    // head's plane to the viewer. When the line runs along the viewing axis the product vanishes
    // and another perpendicular stands in.
    Vec3Cross(s, d, backward);
    if (Vec3Length(s) < 1e-6)
        s = PerpendicularUnit(d);
    else
        Vec3Normalize(s);
    Vec3D b1, b2;
    // d and s are perpendicular unit vectors, so their sum and difference lie 45 degrees either
    // side of d, and normalising makes the barbs exactly size long.
    Vec3Add(b1, d, s);
    Vec3Sub(b2, d, s);
    Vec3Normalize(b1);
    Vec3Normalize(b2);
    BeginPrimitive(GL_LINE_STRIP);
    PrimitiveVertex(tip.x + size * b1.x, tip.y + size * b1.y, tip.z + size * b1.z);
    Vertex(tip);
    PrimitiveVertex(tip.x + size * b2.x, tip.y + size * b2.y, tip.z + size * b2.z);
    EndPrimitive();
}

void DrawDoubleArrow3D(const Vec3D& a, const Vec3D& b, double size, const Vec3D& backward)
{
    BeginPrimitive(GL_LINES);
    Vertex(a);
    Vertex(b);
    EndPrimitive();
    DrawArrowHead3D(a, b, size, backward);
    DrawArrowHead3D(b, a, size, backward);
}

// ---- Spheres ----

std::vector<Vec3F> BuildOctantGrid(int n)
{
    std::vector<Vec3F> grid;
    if (n < 1)
        return grid;
    // Row i begins at index i (i + 1) / 2, the layout DrawSphereOctant relies on; n = 8 gives 45
    // vectors.
    grid.reserve(size_t((n + 1) * (n + 2) / 2));
    for (int i = 0; i <= n; ++i)
    {
        double st, ct;
        SineTable::SinCos(i, 4 * n, st, ct);  // t = i / n x pi / 2
        for (int j = 0; j <= i; ++j)
        {
            // Points on the octant's three borders come from the sine table with an exact zero in
            // one coordinate, so mirrored octants meet without a gap. Inner points are flat
            // triangle positions pushed out to the sphere: for n = 8, row 2, column 1 it is (1, 6,
            // 1) normalised.
            Vec3D p;
            if (j == 0)
                p = Vec3D{0, ct, st};
            else if (j == i)
                p = Vec3D{st, ct, 0};
            else if (i == n)
            {
                double s, c;
                SineTable::SinCos(j, 4 * n, s, c);
                p = Vec3D{s, 0, c};
            }
            else
            {
                p = Vec3D{double(j), double(n - i), double(i - j)};
                Vec3Normalize(p);
            }
            grid.push_back(Vec3F{float(p.x), float(p.y), float(p.z)});
        }
    }
    return grid;
}

const std::vector<Vec3F>& SphereOctantTable(int gridN)
{
    static const std::vector<Vec3F> grid8 = BuildOctantGrid(8);
    static const std::vector<Vec3F> grid6 = BuildOctantGrid(6);
    // Any gridN other than 6 gets the table of 8 subdivisions.
    return gridN == 6 ? grid6 : grid8;
}

void DrawSphereOctant(const Vec3D& centre, double radius, const std::vector<Vec3F>& grid, int gridN, int step,
                      const int signs[3], bool immediate)
{
    // step has to divide gridN for the strips to reach the last row: 8 with step 2 uses rows 0, 2,
    // 4, 6 and 8.
    const int n = gridN / step;
    // Mirroring by an odd number of axes turns the strips' winding over.
    const bool reverse = signs[0] * signs[1] * signs[2] > 0;
    // The longest strip has 2 (gridN - 1) + 3 vertices.
    constexpr int kMaxCount = 2 * 8 + 1;
    GLfloat normals[kMaxCount * 3], vertices[kMaxCount * 3], texCoords[kMaxCount * 2];
    for (int i = 0; i < n; ++i)
    {
        const int count = 2 * i + 3;
        if (count > kMaxCount)
            return;
        for (int k = 0; k < count; ++k)
        {
            // Alternately row i + 1 and row i, starting and ending on the longer row.
            const int row = (k % 2 == 0) ? i + 1 : i;
            // For i = 1 the five vertices are (row, column) (2,0), (1,0), (2,1), (1,1), (2,2).
            const int col = k / 2;
            const int gi = row * step, gj = col * step;
            const Vec3F& g = grid[size_t(gi * (gi + 1) / 2 + gj)];
            // The count is odd, so writing the strip back to front turns its winding over. In grid
            // order the unmirrored octant would face inward, which is why a positive sign product
            // is the reversed case.
            const int slot = reverse ? count - 1 - k : k;
            const float nx = g.x * float(signs[0]), ny = g.y * float(signs[1]), nz = g.z * float(signs[2]);
            normals[size_t(slot) * 3] = nx;
            normals[size_t(slot) * 3 + 1] = ny;
            normals[size_t(slot) * 3 + 2] = nz;
            vertices[size_t(slot) * 3] = float(centre.x + radius * nx);
            vertices[size_t(slot) * 3 + 1] = float(centre.y + radius * ny);
            vertices[size_t(slot) * 3 + 2] = float(centre.z + radius * nz);
            // The normal's x and y, each from -1 to 1, are mapped to texture coordinates from 0 to
            // 1.
            texCoords[size_t(slot) * 2] = (nx + 1.0f) / 2.0f;
            texCoords[size_t(slot) * 2 + 1] = (ny + 1.0f) / 2.0f;
        }
        if (immediate)
        {
            BeginPrimitive(GL_TRIANGLE_STRIP);
            for (int k = 0; k < count; ++k)
            {
                glNormal3fv(&normals[size_t(k) * 3]);
                glTexCoord2fv(&texCoords[size_t(k) * 2]);
                PrimitiveVertex(vertices[size_t(k) * 3], vertices[size_t(k) * 3 + 1], vertices[size_t(k) * 3 + 2]);
            }
            EndPrimitive();
            continue;
        }
        // The client arrays are not enabled here, so the vertex, normal and texture coordinate
        // arrays must already be on. The data lives in locals that each strip overwrites, which
        // works because glDrawArrays reads it before returning.
        glNormalPointer(GL_FLOAT, 0, normals);
        glVertexPointer(3, GL_FLOAT, 0, vertices);
        glTexCoordPointer(2, GL_FLOAT, 0, texCoords);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, count);
    }
}

// ---- Indexed triangles from client arrays ----

std::vector<IndexRun> CutIndexRuns(const unsigned* indices, size_t count, size_t mostCorners)
{
    std::vector<IndexRun> runs;
    // One or two indices left over after the last whole triangle are ignored.
    for (size_t i = 0; i + 3 <= count; i += 3)
    {
        const unsigned lowest = std::min({indices[i], indices[i + 1], indices[i + 2]});
        const unsigned highest = std::max({indices[i], indices[i + 1], indices[i + 2]});
        if (!runs.empty())
        {
            IndexRun& run = runs.back();
            const unsigned low = std::min(run.lowest, lowest), high = std::max(run.highest, highest);
            // Only the latest run is tried, which keeps the triangles in order. With mostCorners
            // 100, a run reaching 0 to 50 takes in a triangle reaching 40 to 99, since 99 - 0 is
            // below 100, but one touching corner 100 starts a new run.
            if (size_t(high - low) < mostCorners)
            {
                run.count += 3;
                run.lowest = low;
                run.highest = high;
                continue;
            }
        }
        runs.push_back(IndexRun{i, 3, lowest, highest});
    }
    return runs;
}

void DrawIndexedTriangles(const TriangleArrays& arrays, const unsigned* indices, size_t count)
{
    if (!arrays.corners || count < 3)
        return;
    // The pop at the end restores the caller's array pointers and enabled arrays, so the pointers
    // set here do not outlast the call.
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    glEnableClientState(GL_VERTEX_ARRAY);
    if (arrays.normals)
        glEnableClientState(GL_NORMAL_ARRAY);
    if (arrays.colors)
        glEnableClientState(GL_COLOR_ARRAY);
    if (arrays.tex)
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    const auto pointFrom = [&arrays](size_t corner) {
        glVertexPointer(3, GL_FLOAT, 0, arrays.corners + 3 * corner);
        if (arrays.normals)
            glNormalPointer(GL_FLOAT, 0, arrays.normals + 3 * corner);
        if (arrays.colors)
            glColorPointer(4, GL_FLOAT, 0, arrays.colors + 4 * corner);
        if (arrays.tex)
            glTexCoordPointer(2, GL_FLOAT, 0, arrays.tex + 2 * corner);
    };
    // The index values are not looked at on this path, so cornerCount has to cover them all.
    if (arrays.cornerCount <= kMostCornersADraw)
    {
        pointFrom(0);
        glDrawElements(GL_TRIANGLES, GLsizei(count), GL_UNSIGNED_INT, indices);
        gWidestIndexedDraw = std::max(gWidestIndexedDraw, arrays.cornerCount);
    }
    else
    {
        std::vector<unsigned> moved;
        for (const IndexRun& run : CutIndexRuns(indices, count, kMostCornersADraw))
        {
            // The indices drop by the run's lowest corner and the pointers advance by as much, so
            // the same data is reached: with lowest 3000000, index 3000005 becomes 5. The caller's
            // list stays untouched because the work is done on a copy.
            moved.assign(indices + run.first, indices + run.first + run.count);
            for (unsigned& k : moved)
                k -= run.lowest;
            pointFrom(run.lowest);
            glDrawElements(GL_TRIANGLES, GLsizei(moved.size()), GL_UNSIGNED_INT, moved.data());
            gWidestIndexedDraw = std::max(gWidestIndexedDraw, size_t(run.highest - run.lowest) + 1);
        }
    }
    glPopClientAttrib();
}

size_t TakeWidestIndexedDraw()
{
    return std::exchange(gWidestIndexedDraw, size_t(0));
}
