/*
 * Draws the rods of the construction kit: a disc, taper, round collar and shoulder at each end,
 * and a six-sided body between them. A rod's ends are scaled by the drawn model's display scale,
 * then KitRodPlacement trims them by the inset and builds a frame that stretches one unit rod into
 * place. The drawer gets that unit rod as a shared shape with DrawUnitKitRod as its builder, and a
 * single rod it does not take is drawn directly by DrawKitRodShape. Outside the kit style the same
 * calls give plain cylinders instead.
 */
#include "model/KitRod.h"

#include "kernel/KitPalette.h"
#include "kernel/RenderSettings.h"
#include "kernel/SceneDrawer.h"
#include "kernel/SineTable.h"
#include "kernel/Tolerance.h"
#include "model/ElementDisplayOptions.h"
#include "model/Poly.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// The fine step count must stay a multiple of the coarse one, since DrawKitRodEnd divides them to
// get its stride. Six steps land only on the corners of the hexagon.
constexpr int kEndSteps = 18;
constexpr int kCoarseEndSteps = 6;
constexpr double kTaperEnd = 0.05;   // of the rod's length
// Tied to the 0.5 - 0.35 * a of the profile: at full radius, a = 1, that gives 0.15, so the
// shoulder's cone starts exactly where the collar ends. Change one and the other must follow.
constexpr double kCollarEnd = 0.15;
constexpr double kEndDiscRadius = 0.8;  // of the rod's radius
constexpr double kHexagonRadius = 0.93;

Vec3D Around(const Vec3D& u, const Vec3D& w, double c, double s)
{
    return Vec3D{c * u.x + s * w.x, c * u.y + s * w.y, c * u.z + s * w.z};
}

Vec3D At(const Vec3D& base, double along, const Vec3D& axis, double out, const Vec3D& dir)
{
    Vec3D p;
    Vec3AddScaled(p, base, along, axis);
    Vec3AddScaledTo(p, out, dir);
    return p;
}

// The normal of a cone. For a surface whose radius changes by dr over a length dl, the caller
// passes dl as the radial part and -dr as the part along the axis.
Vec3D Tilted(const Vec3D& dir, double radial, const Vec3D& axis, double along)
{
    Vec3D n;
    Vec3Scale(n, dir, radial);
    Vec3AddScaledTo(n, along, axis);
    Vec3Normalize(n);
    return n;
}
}  // namespace

const KitRodProfile& KitRodProfile::Get()
{
    static const KitRodProfile profile = [] {
        KitRodProfile p{};
        for (int i = 0; i < 4; ++i)
        {
            // The distance from the axis to a flat side of the hexagon, 0, 20, 40 and 60 degrees
            // on from a corner: 0.93, 0.818, 0.818, 0.93 of the radius.
            p.a[i] = (kHexagonRadius * std::sqrt(3.0) / 2.0) / std::cos((1.0 / 6.0 - i / 9.0) * kPi);
            // How far along the rod the shoulder's cone has shrunk to that distance: about 0.175
            // of the length at a corner and 0.214 nearer the middle of a side, which gives the
            // shoulder its scalloped edge.
            p.b[i] = 0.5 - 0.35 * p.a[i];
        }
        return p;
    }();
    return profile;
}

// Gives a unit vector across the rod, so that a corner of the hexagon points away from the origin.
// From (1,0,1) to (-1,0,1), the cross product with the plane's normal gives (0,0,4), hence
// (0,0,1).
Vec3D KitRodOrientation(const Vec3D& p1, const Vec3D& p2)
{
    Vec3D e;
    Vec3Sub(e, p2, p1);
    // p1 a multiple of p2, tested on p2's largest component.
    bool throughOrigin = false;
    // Dividing by the largest component keeps the factor well conditioned. If even that is zero,
    // p2 is the origin and the line passes through it.
    const int k = Vec3MaxAxis(p2);
    if (p2[k] != 0.0)
    {
        const double f = p1[k] / p2[k];
        throughOrigin = std::fabs(p1.x - f * p2.x) <= 1e-6 && std::fabs(p1.y - f * p2.y) <= 1e-6 &&
                        std::fabs(p1.z - f * p2.z) <= 1e-6;
    }
    else
        throughOrigin = Vec3IsZero(p1, 1e-6) || Vec3IsZero(p2, 1e-6);
    Vec3D o;
    if (throughOrigin)
    {
        // The ends and the origin span no plane here, so any direction across will do. The axis
        // the rod leans on least cannot be parallel to it, so the cross product does not vanish.
        Vec3D axis{0.0, 0.0, 0.0};
        axis[Vec3MinAxis(e)] = 1.0;
        Vec3Cross(o, e, axis);
    }
    else
    {
        Vec3D plane;
        Vec3Cross(plane, p1, p2);
        Vec3Cross(o, e, plane);
    }
    // Ends that coincide leave nothing to normalize, so a fixed direction stands in.
    if (!Vec3Normalize(o))
        o = Vec3D{1.0, 0.0, 0.0};
    return o;
}

// The axis must be a unit vector pointing from this end into the rod, with u and w unit vectors
// square to it and to each other; u marks a corner of the hexagon. Any step count but the coarse
// one is taken as the fine one.
void DrawKitRodEnd(const Vec3D& end, double length, double radius, const Vec3D& u, const Vec3D& w,
                   const Vec3D& axis, int steps)
{
    SceneDrawer& drawer = CurrentSceneDrawer();
    const KitRodProfile& profile = KitRodProfile::Get();
    // The profile has a point every 20 degrees, three to a facet of the hexagon.
    steps = steps == kCoarseEndSteps ? kCoarseEndSteps : kEndSteps;
    const int stride = kEndSteps / steps;
    const int n = 2 * (kEndSteps + 1);
    Vec3D points[n], normals[n];
    Vec2D tex[n];
    const auto strip = [&](auto&& piece) {
        // The last step repeats the first direction to close the ring, but with texture coordinate
        // 1 instead of 0, so the image does not run backwards over the last piece.
        for (int i = 0; i <= steps; ++i)
        {
            double s, c;
            SineTable::SinCos(i, steps, s, c);
            const Vec3D dir = Around(u, w, c, s);
            piece(i, dir, points[2 * i], normals[2 * i], tex[2 * i], points[2 * i + 1], normals[2 * i + 1],
                  tex[2 * i + 1]);
        }
        drawer.DrawQuadStrip(points, normals, tex, 2 * (steps + 1));
    };
    const double around = 1.0 / steps;
    // Taper: from the end disc out to the collar.
    strip([&](int i, const Vec3D& dir, Vec3D& p0, Vec3D& n0, Vec2D& t0, Vec3D& p1, Vec3D& n1, Vec2D& t1) {
        p0 = At(end, 0.0, axis, kEndDiscRadius * radius, dir);
        p1 = At(end, kTaperEnd * length, axis, radius, dir);
        // The radius grows by 0.2 of itself (0.8 to 1) over this length, so the normal leans back
        // towards the end.
        n0 = n1 = Tilted(dir, kTaperEnd * length, axis, -0.2 * radius);
        t0 = Vec2D{0.0, i * around};
        t1 = Vec2D{kTaperEnd, i * around};
    });
    // Collar.
    strip([&](int i, const Vec3D& dir, Vec3D& p0, Vec3D& n0, Vec2D& t0, Vec3D& p1, Vec3D& n1, Vec2D& t1) {
        p0 = At(end, kTaperEnd * length, axis, radius, dir);
        p1 = At(end, kCollarEnd * length, axis, radius, dir);
        n0 = n1 = dir;
        t0 = Vec2D{kTaperEnd, i * around};
        t1 = Vec2D{kCollarEnd, i * around};
    });
    // Shoulder: from the round collar onto the six facets of the body.
    strip([&](int i, const Vec3D& dir, Vec3D& p0, Vec3D& n0, Vec2D& t0, Vec3D& p1, Vec3D& n1, Vec2D& t1) {
        // The profile repeats at each corner, every third fine step. Coarse steps have a stride of
        // 3, so k stays 0 and the shoulder then meets the body at its corners only.
        const int k = (i * stride) % 3;
        p0 = At(end, kCollarEnd * length, axis, radius, dir);
        p1 = At(end, profile.b[k] * length, axis, profile.a[k] * radius, dir);
        // The cone would lose the whole radius over 0.35 of the length, hence these two parts.
        n0 = n1 = Tilted(dir, 0.35 * length, axis, radius);
        t0 = Vec2D{kCollarEnd, i * around};
        t1 = Vec2D{profile.b[k], i * around};
    });
    Vec3D back;
    Vec3Neg(back, axis);
    drawer.DrawCircle3D(end, back, kEndDiscRadius * radius, steps, true, &u);
}

namespace
{
// The rod from s to t, length apart along d, with o and w across it.
void DrawKitRodShape(const Vec3D& s, const Vec3D& t, double length, double radius, const Vec3D& o, const Vec3D& w,
                     const Vec3D& d, bool smooth, int steps = kEndSteps)
{
    DrawKitRodEnd(s, length, radius, o, w, d, steps);
    Vec3D back, mirrored;
    Vec3Neg(back, d);
    // Both w and the axis are reversed for the far end, which keeps the handedness of the first
    // end. With o unchanged the corners of both ends line up.
    Vec3Neg(mirrored, w);
    DrawKitRodEnd(t, length, radius, o, mirrored, back, steps);

    const KitRodProfile& profile = KitRodProfile::Get();
    Vec3D bodyStart, bodyEnd;
    // The body starts at the corners' place along the rod. Between corners the shoulder reaches
    // further, but its edge lies on the flat sides, so it covers the start of the body without a
    // gap.
    Vec3AddScaled(bodyStart, s, profile.b[0] * length, d);
    Vec3AddScaled(bodyEnd, t, -profile.b[0] * length, d);
    const double out = profile.a[0] * radius;
    SceneDrawer& drawer = CurrentSceneDrawer();
    for (int k = 0; k < 6; ++k)
    {
        double s0, c0, s1, c1, sm, cm;
        SineTable::SinCos(k, 6, s0, c0);
        SineTable::SinCos(k + 1, 6, s1, c1);
        // The middle of side k as a twelfth of a turn: side 0 runs from 0 to 60 degrees and faces
        // 30. Flat shading uses this one normal for all four points, smooth shading the corner
        // directions.
        SineTable::SinCos(2 * k + 1, 12, sm, cm);
        const Vec3D dir0 = Around(o, w, c0, s0), dir1 = Around(o, w, c1, s1);
        const Vec3D facet = Around(o, w, cm, sm);
        const Vec3D points[4] = {At(bodyStart, 0.0, d, out, dir0), At(bodyEnd, 0.0, d, out, dir0),
                                 At(bodyStart, 0.0, d, out, dir1), At(bodyEnd, 0.0, d, out, dir1)};
        const Vec3D normals[4] = {smooth ? dir0 : facet, smooth ? dir0 : facet, smooth ? dir1 : facet,
                                  smooth ? dir1 : facet};
        const Vec2D tex[4] = {{profile.b[0], k / 6.0}, {1.0 - profile.b[0], k / 6.0},
                              {profile.b[0], (k + 1) / 6.0}, {1.0 - profile.b[0], (k + 1) / 6.0}};
        drawer.DrawQuadStrip(points, normals, tex, 4);
    }
}

// The rod of unit length and radius along z, x and y across it: the normals it gives are those of
// every rod once stretched.
void DrawUnitKitRod(int shape)
{
    // With length and radius 1, the taper's normal has parts 0.05 and -0.2. Transformed as normals
    // are, they are divided by the radius and the length, which gives the same direction as 0.05 *
    // length and -0.2 * radius.
    const bool coarse = shape == kSharedKitRodFacetedCoarse || shape == kSharedKitRodSmoothCoarse;
    DrawKitRodShape(Vec3D{0.0, 0.0, 0.0}, Vec3D{0.0, 0.0, 1.0}, 1.0, 1.0, Vec3D{1.0, 0.0, 0.0}, Vec3D{0.0, 1.0, 0.0},
                    Vec3D{0.0, 0.0, 1.0}, shape == kSharedKitRodSmooth || shape == kSharedKitRodSmoothCoarse,
                    coarse ? kCoarseEndSteps : kEndSteps);
}
}  // namespace

namespace
{
// A kit rod's placement of the unit rod, with s to t the part drawn; false when nothing shows.
bool KitRodPlacement(const Vec3D& p1, const Vec3D& p2, double radius, double inset, const Vec3D* orientation,
                     double frame[16], Vec3D& s, Vec3D& t, double& length, Vec3D& o, Vec3D& w, Vec3D& d)
{
    o = orientation ? *orientation : KitRodOrientation(p1, p2);
    if (orientation)
        Vec3Normalize(o);
    Vec3D e;
    Vec3Sub(e, p2, p1);
    // Tested before the division by the length below. The frame, s, t and length are set only when
    // the result is true.
    if (Vec3IsZero(e, 1e-6))
        return false;
    const double full = Vec3Length(e);
    // The inset is taken off both ends: a rod of length 10 with inset 2 keeps 6, from 2 to 8, and
    // one with inset 5 has nothing left.
    if (2.0 * inset >= full)
        return false;
    Vec3Div(d, e, full);
    length = full - 2.0 * inset;
    Vec3AddScaled(s, p1, inset, d);
    Vec3AddScaled(t, p2, -inset, d);
    // The frame across the rod: o made square to the axis, then w.
    Vec3AddScaledTo(o, -Vec3Dot(o, d), d);
    // A given orientation may lean along the rod, and only its part across counts. One parallel to
    // the rod leaves nothing, so some perpendicular is taken.
    if (!Vec3Normalize(o))
    {
        Vec3Perpendicular(o, d);
        Vec3Normalize(o);
    }
    Vec3Cross(w, o, d);
    // Every rod is one shape, stretched along its axis and across it.
    const double m[16] = {o.x * radius, o.y * radius, o.z * radius, 0.0, w.x * radius, w.y * radius,
                          w.z * radius, 0.0, d.x * length, d.y * length, d.z * length, 0.0,
                          s.x,          s.y,          s.z,          1.0};
    // In groups of four: where the unit rod's x, y and z axes go, then its origin. Its z from 0 to
    // 1 thus runs from s to t.
    std::copy(m, m + 16, frame);
    return true;
}

// Outside the kit a cylinder is closed where no ball ends it.
bool PlainRodsClosed(double inset, bool openEnd)
{
    const ElementDisplayOptions& options = GetElementDisplayOptions();
    return inset <= 0.0 || openEnd || (options.mShowEdges && !options.mShowVerts) ||
           (options.mShowStelEdges && !options.mShowStelVerts);
}

bool KitRodsSmooth()
{
    const int style = GetKitEdgeStyle();
    return style == kKitEdgeMetallicSilver || style == kKitEdgeGlow;
}
}  // namespace

void DrawKitRod(const Vec3D& end1, const Vec3D& end2, double radius, double inset, const Vec3D* orientation,
                bool openEnd)
{
    SceneDrawer& drawer = CurrentSceneDrawer();
    const Poly* poly = drawer.DrawnModel();
    const double scale = poly ? poly->mDisplayScale : 1.0;
    Vec3D p1, p2;
    // Only the ends are scaled; radius and inset are used as given.
    Vec3Scale(p1, end1, scale);
    Vec3Scale(p2, end2, scale);
    if (!IsKitStyle())
    {
        Vec3D o = orientation ? *orientation : KitRodOrientation(p1, p2);
        if (orientation)
            Vec3Normalize(o);
        drawer.DrawCylinder(p1, p2, radius, inset, &o, PlainRodsClosed(inset, openEnd) ? 1 : 0);
        return;
    }
    double frame[16];
    Vec3D s, t, o, w, d;
    double length = 0.0;
    if (!KitRodPlacement(p1, p2, radius, inset, orientation, frame, s, t, length, o, w, d))
        return;
    const bool smooth = KitRodsSmooth();
    // The previous shading is put back at the end, so there must be no return between the two
    // calls.
    const bool wasSmooth = drawer.SetSmoothShading(smooth);
    const bool coarse = drawer.DrawsCoarseKitRod(s, t, radius);
    const int shape = coarse ? (smooth ? kSharedKitRodSmoothCoarse : kSharedKitRodFacetedCoarse)
                             : (smooth ? kSharedKitRodSmooth : kSharedKitRodFaceted);
    // False means the drawer did not draw the shared shape, so the same rod is built here at its
    // true size.
    if (!drawer.DrawSharedShape(shape, 0, frame, DrawUnitKitRod))
        DrawKitRodShape(s, t, length, radius, o, w, d, smooth, coarse ? kCoarseEndSteps : kEndSteps);
    drawer.SetSmoothShading(wasSmooth);
}

namespace
{
// The view's cylinders, as DrawKitRod draws each outside the kit.
void DrawPlainRods(const Vec3D* ends, int count, double radius, double inset, const Vec3D* orientation,
                   const Vec3D* orientations, double scale)
{
    std::vector<Vec3D> scaled(size_t(count) * 2), axes(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
    {
        Vec3D& p1 = scaled[size_t(2 * i)];
        Vec3D& p2 = scaled[size_t(2 * i + 1)];
        Vec3Scale(p1, ends[2 * i], scale);
        Vec3Scale(p2, ends[2 * i + 1], scale);
        // A rod's own orientation goes before the common one; with neither, it is worked out from
        // the scaled ends.
        const Vec3D* turn = orientations ? &orientations[i] : orientation;
        Vec3D& o = axes[size_t(i)];
        o = turn ? *turn : KitRodOrientation(p1, p2);
        if (turn)
            Vec3Normalize(o);
    }
    CurrentSceneDrawer().DrawCylinders(scaled.data(), axes.data(), count, radius, inset,
                                       PlainRodsClosed(inset, false) ? 1 : 0);
}
}  // namespace

bool DrawKitRods(const Vec3D* ends, int count, double radius, double inset, const Vec3D* orientation,
                 const Vec3D* orientations)
{
    // No rods gives false, whereas rods that are all too short to show give true further down.
    if (count <= 0)
        return false;
    SceneDrawer& drawer = CurrentSceneDrawer();
    const Poly* poly = drawer.DrawnModel();
    const double scale = poly ? poly->mDisplayScale : 1.0;
    if (!IsKitStyle())
    {
        DrawPlainRods(ends, count, radius, inset, orientation, orientations, scale);
        return true;
    }
    const bool smooth = KitRodsSmooth();
    std::vector<double> frames;
    frames.reserve(size_t(count) * 16);
    for (int i = 0; i < count; ++i)
    {
        Vec3D p1, p2, s, t, o, w, d;
        Vec3Scale(p1, ends[2 * i], scale);
        Vec3Scale(p2, ends[2 * i + 1], scale);
        double frame[16], length = 0.0;
        // Rods with nothing to show are left out, so the frames are packed and no longer match the
        // index of the ends.
        if (KitRodPlacement(p1, p2, radius, inset, orientations ? &orientations[i] : orientation, frame, s, t,
                            length, o, w, d))
            frames.insert(frames.end(), frame, frame + 16);
    }
    const int placed = int(frames.size() / 16);
    if (!placed)
        return true;
    const std::vector<int> shapes(size_t(placed), smooth ? kSharedKitRodSmooth : kSharedKitRodFaceted);
    const bool wasSmooth = drawer.SetSmoothShading(smooth);
    // Unlike DrawKitRod, this neither chooses the coarse shape nor builds the rods itself when the
    // drawer declines; the caller gets false.
    const bool drawn = drawer.DrawSharedShapes(shapes.data(), 0, frames.data(), nullptr, placed, DrawUnitKitRod);
    drawer.SetSmoothShading(wasSmooth);
    return drawn;
}
