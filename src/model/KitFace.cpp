#include "model/KitFace.h"

#include "kernel/CupolaHeight.h"
#include "kernel/KitPalette.h"
#include "kernel/KitPanelShape.h"
#include "kernel/KitPanelTemplate.h"
#include "kernel/PrintCanvas.h"
#include "kernel/SceneDrawer.h"
#include "model/ElementDisplayOptions.h"
#include "model/KitRod.h"
#include "model/Poly.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace
{
constexpr float kClearAlpha = 0.3f;
constexpr float kPanelAlpha = 0.8f;
constexpr float kPushedAlpha = 0.5f;
constexpr float kHighlightSpecular = 0.7f;
constexpr int kBlendAlpha = 2;
constexpr int kBlendAdd = 3;

// The rod radius, its meeting distance with the balls and the ball radius for edges of length m.
struct KitSizes
{
    double rod = 0.0;
    double inset = 0.0;
    double ball = 0.0;
    double scale = 1.0;
};

KitSizes SizesFor(int side, double m)
{
    KitSizes k;
    if (Poly* poly = CurrentSceneDrawer().DrawnModel())
    {
        k.rod = poly->GetCylinderRadius(side, m, k.inset);
        k.ball = poly->GetVertexSphereRadius(side, m);
        k.scale = poly->mDisplayScale;
        return k;
    }
    const ElementDisplayOptions& o = GetElementDisplayOptions();
    k.ball = o.mSphereRad * m;
    k.rod = k.ball * o.mCylinderRad;
    k.inset = k.rod < k.ball ? std::sqrt(k.ball * k.ball - k.rod * k.rod) : 0.0;
    return k;
}

// The panel's place in space: template points (unit edges) onto the face.
struct PanelFrame
{
    Vec3D origin, x, y, normal;

    Vec3D Map(const Vec2D& p, double lift = 0.0) const
    {
        Vec3D q = origin;
        Vec3AddScaledTo(q, p.x, x);
        Vec3AddScaledTo(q, p.y, y);
        Vec3AddScaledTo(q, lift, normal);
        return q;
    }
    Vec3D Turn(const Vec2D& n) const
    {
        Vec3D q;
        Vec3Scale(q, x, n.x);
        Vec3AddScaledTo(q, n.y, y);
        Vec3Normalize(q);
        return q;
    }
};

void FlushKitPanels();
void FlushKitPanelsForOthers();

void DrawBalls(const std::vector<Vec3D>& centres, double radius, double scale)
{
    FlushKitPanelsForOthers();
    SceneDrawer& drawer = CurrentSceneDrawer();
    const bool lighting = drawer.SetLighting(true);
    std::vector<Vec3D> scaled(centres.size());
    for (size_t i = 0; i < centres.size(); ++i)
        Vec3Scale(scaled[i], centres[i], scale);
    int pass = 0;
    while (drawer.NextElementMaterialPass(true, pass))
        drawer.DrawSpheres(scaled.data(), int(scaled.size()), radius);
    drawer.SetLighting(lighting);
}

void DrawRods(const std::vector<Vec3D>& ends, const KitSizes& k, const Vec3D& normal)
{
    FlushKitPanelsForOthers();
    SceneDrawer& drawer = CurrentSceneDrawer();
    const bool lighting = drawer.SetLighting(true);
    int pass = 0;
    while (drawer.NextElementMaterialPass(false, pass))
        if (!DrawKitRods(ends.data(), int(ends.size() / 2), k.rod, k.inset, &normal))
            for (size_t i = 0; i + 1 < ends.size(); i += 2)
                DrawKitRod(ends[i], ends[i + 1], k.rod, k.inset, &normal, false);
    drawer.SetLighting(lighting);
}

// The rim's walls between the panel's two surfaces, corner arcs and straight sides.
void DrawKitPanelRim(const KitPanelTemplate& t, double thickness, const PanelFrame& frame)
{
    SceneDrawer& drawer = CurrentSceneDrawer();
    std::vector<Vec3D> points, normals;
    const auto add = [&](const Vec2D& p, const Vec3D& n) {
        points.push_back(frame.Map(p));
        points.push_back(frame.Map(p, -thickness));
        normals.push_back(n);
        normals.push_back(n);
    };
    for (int c = 0; c < t.numCorners; ++c)
    {
        points.clear();
        normals.clear();
        const int start = t.CornerArcStart(c);
        const int count = t.CornerArcCount(c);
        for (int i = 0; i < count; ++i)
            add(t.rim[size_t(start + i)], frame.Turn(t.rimNormals[size_t(start + i)]));
        drawer.DrawQuadStrip(points.data(), normals.data(), nullptr, int(points.size()));
        points.clear();
        normals.clear();
        const Vec3D side = frame.Turn(t.sideNormals[size_t(c)]);
        add(t.rim[size_t(start + count - 1)], side);
        add(t.rim[size_t(start + count)], side);
        drawer.DrawQuadStrip(points.data(), normals.data(), nullptr, 4);
    }
}

// The wall of the middle hole, facing into the hole.
void DrawKitPanelHoleWall(const KitPanelTemplate& t, double thickness, const PanelFrame& frame)
{
    const int steps = t.numCorners * t.holeSegments;
    std::vector<Vec3D> points, normals;
    for (int i = steps; i >= 0; --i)
    {
        const double a = 2.0 * kPi * i / steps;
        const Vec2D dir{std::cos(a), std::sin(a)};
        const Vec2D p{t.holeRadius * dir.x, t.holeRadius * dir.y};
        const Vec3D inward = frame.Turn(Vec2D{-dir.x, -dir.y});
        points.push_back(frame.Map(p));
        points.push_back(frame.Map(p, -thickness));
        normals.push_back(inward);
        normals.push_back(inward);
    }
    CurrentSceneDrawer().DrawQuadStrip(points.data(), normals.data(), nullptr, int(points.size()));
}

void DrawPanelShape(const KitPanelTemplate::Shape& shape, const PanelFrame& frame, FaceImage* image,
                    const FaceTexMapping* mapping, double offset, double scale, const float rgba[4]);

// Changes whenever the panels' templates change with the ball and rod sizes.
uint64_t PanelTemplateVersion(double sphereRad, double cylinderRad)
{
    static double lastSphere = -1.0, lastCylinder = -1.0;
    static uint64_t version = 0;
    if (sphereRad != lastSphere || cylinderRad != lastCylinder)
    {
        lastSphere = sphereRad;
        lastCylinder = cylinderRad;
        ++version;
    }
    return version;
}

enum PanelPart
{
    kPanelFace,
    kPanelRim,
    kPanelHoleWall,
    kPanelFaceRimWall,
    kPanelRimWall,
    kPanelFaceRim,
    kPanelParts
};

// A part of the panel of its kind in the panel's own frame: unit edges, the face in z = 0 and the
// back at z = -1.
void DrawUnitPanelPart(int shape)
{
    const int kind = (shape - kSharedKitPanel) / kPanelParts;
    const int part = (shape - kSharedKitPanel) % kPanelParts;
    const ElementDisplayOptions& o = GetElementDisplayOptions();
    const KitPanelTemplate& t = GetKitPanelTemplate(kind, o.mSphereRad, o.mCylinderRad);
    const PanelFrame unit{Vec3D{0.0, 0.0, 0.0}, Vec3D{1.0, 0.0, 0.0}, Vec3D{0.0, 1.0, 0.0}, Vec3D{0.0, 0.0, 1.0}};
    if (part == kPanelFace || part == kPanelFaceRimWall || part == kPanelFaceRim)
        DrawPanelShape(t.open, unit, nullptr, nullptr, 0.0, 1.0, nullptr);
    if (part != kPanelFace && part != kPanelHoleWall)
        DrawKitPanelRim(t, 1.0, unit);
    if (part == kPanelHoleWall || part == kPanelFaceRimWall || part == kPanelRimWall)
        DrawKitPanelHoleWall(t, 1.0, unit);
}

// The placement (column-major) of the unit panel part onto the panel's frame.
void PanelPartMatrix(const PanelFrame& f, double thickness, double* frame)
{
    const Vec3D& n = f.normal;
    const double m[16] = {f.x.x, f.x.y, f.x.z, 0.0, f.y.x, f.y.y, f.y.z, 0.0, n.x * thickness, n.y * thickness,
                          n.z * thickness, 0.0, f.origin.x, f.origin.y, f.origin.z, 1.0};
    std::copy(m, m + 16, frame);
}

uint64_t CurrentPanelTemplateVersion()
{
    const ElementDisplayOptions& o = GetElementDisplayOptions();
    return PanelTemplateVersion(o.mSphereRad, o.mCylinderRad);
}

// The part placed by the panel's frame from the drawer's shared shape; false when the drawer keeps
// none (the caller draws it in place). Placed as the parts of panels drawn together are, so that a
// panel looks the same either way.
bool PlacePanelPart(int kind, PanelPart part, const PanelFrame& f, double thickness)
{
    if (!(thickness > 0.0))
        return false;
    double frame[16];
    PanelPartMatrix(f, thickness, frame);
    const int shape = kSharedKitPanel + kPanelParts * kind + part;
    return CurrentSceneDrawer().DrawSharedShapes(&shape, CurrentPanelTemplateVersion(), frame, nullptr, 1,
                                                 DrawUnitPanelPart);
}

void DrawPanelShape(const KitPanelTemplate::Shape& shape, const PanelFrame& frame, FaceImage* image,
                    const FaceTexMapping* mapping, double offset, double scale, const float rgba[4])
{
    SceneDrawer& drawer = CurrentSceneDrawer();
    std::vector<Vec3D> corners;
    corners.reserve(shape.triangles.size());
    for (int32_t i : shape.triangles)
        corners.push_back(frame.Map(shape.points[size_t(i)]));
    if (!image)
    {
        drawer.SetNormal(frame.normal);
        drawer.DrawTriangles(corners.data(), int(corners.size() / 3));
        return;
    }
    // The picture lies as on the face's own plane: its points are the panel's, moved back.
    for (size_t i = 0; i + 2 < corners.size(); i += 3)
    {
        Vec3D texPoints[3];
        for (int c = 0; c < 3; ++c)
        {
            Vec3AddScaled(texPoints[c], corners[i + size_t(c)], -offset, frame.normal);
            Vec3Scale(texPoints[c], texPoints[c], 1.0 / scale);
        }
        drawer.AddTriangle(&corners[i], frame.normal, rgba, kTriangleDrawNow, 1.0, image, mapping, texPoints);
    }
}

// A plain translucent panel waiting in the open batch, with its box on screen.
struct WaitingKitPanel
{
    int kind = 0;
    PanelFrame frame;
    double thickness = 0.0;
    float rgba[4] = {};
    bool facing = false;
    Vec2D low, high;
    std::vector<Vec2D> hull;
    // The face is seen far from edge on: GL's culling tells its side as facing does.
    bool clearSide = false;
    // Drawn after every waiting panel of a lower level: one more than the highest it overlaps.
    int level = 0;
};

struct KitPanelBatch
{
    bool enabled = true;
    bool open = false;
    // The view's state is what a plain panel leaves behind: every panel after another starts from
    // it, so only then may a panel wait (the first after other drawing is drawn at once).
    bool settled = false;
    std::vector<WaitingKitPanel> panels;
    unsigned drawnTogether = 0;
};

KitPanelBatch gKitPanelBatch;
bool gKitBallsAndRodsFirst = true;
int gKitFaceRound = kKitAllParts;

// Pixels round a panel's outline that its edges may still touch.
constexpr double kPanelBoxMargin = 2.0;
// Bound the overlap tests, which grow with the square of the waiting panels, and the passes.
constexpr size_t kMostWaitingPanels = 256;
constexpr int kMostPanelLevels = 16;
// The share of its outline on screen that a face covers when its side is beyond doubt.
constexpr double kClearSideShare = 0.25;

// The template's points that can reach a panel's outline on screen: the corners of the rim's
// convex hull (as indices into the rim) and the face points outside it. Placing and projecting keep
// a point inside the hull of others of its plane inside theirs, so the rest never reach the outline
// and need not be projected and sorted for every panel. Made again when the template changes.
struct KitOutlineCorners
{
    std::vector<Vec2D> rim, open;  // the template's, when made
    std::vector<int> rimHull;
    std::vector<Vec2D> openOutside;
};

bool SameKitPoints(const std::vector<Vec2D>& a, const std::vector<Vec2D>& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](const Vec2D& p, const Vec2D& q) {
               return p.x == q.x && p.y == q.y;
           });
}

const KitOutlineCorners& OutlineCornersOf(const KitPanelTemplate& t)
{
    static KitOutlineCorners kinds[4];
    KitOutlineCorners& c = kinds[size_t(std::clamp(t.kind, 0, 3))];
    if (!c.rim.empty() && SameKitPoints(c.rim, t.rim) && SameKitPoints(c.open, t.open.points))
        return c;
    c.rim = t.rim;
    c.open = t.open.points;
    std::vector<int> order(t.rim.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        const Vec2D &p = t.rim[size_t(a)], &q = t.rim[size_t(b)];
        return p.x < q.x || (p.x == q.x && p.y < q.y);
    });
    const auto turn = [&](int o, int a, int b) {
        const Vec2D &po = t.rim[size_t(o)], &pa = t.rim[size_t(a)], &pb = t.rim[size_t(b)];
        return (pa.x - po.x) * (pb.y - po.y) - (pa.y - po.y) * (pb.x - po.x);
    };
    // Monotone chain, counterclockwise.
    std::vector<int>& hull = c.rimHull;
    hull.assign(2 * order.size() + 1, 0);
    size_t k = 0;
    for (size_t i = 0; i < order.size(); ++i)
    {
        while (k >= 2 && turn(hull[k - 2], hull[k - 1], order[i]) <= 0.0)
            --k;
        hull[k++] = order[i];
    }
    for (size_t i = order.size() - 1, lower = k + 1; i-- > 0;)
    {
        while (k >= lower && turn(hull[k - 2], hull[k - 1], order[i]) <= 0.0)
            --k;
        hull[k++] = order[i];
    }
    hull.resize(k > 1 ? k - 1 : k);
    c.openOutside.clear();
    for (const Vec2D& p : t.open.points)
    {
        bool inside = hull.size() >= 3;
        for (size_t i = 0; i < hull.size() && inside; ++i)
        {
            const Vec2D& a = t.rim[size_t(hull[i])];
            const Vec2D& b = t.rim[size_t(hull[(i + 1) % hull.size()])];
            inside = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x) >= 0.0;
        }
        if (!inside)
            c.openOutside.push_back(p);
    }
    return c;
}

// The panel's outline on screen: the convex hull, in pixels, of the template's outline on the
// face and on the back and of the face's points, placed by the frame, with its box. False when it
// cannot be told.
bool KitPanelWindowOutline(const KitPanelTemplate& t, WaitingKitPanel& panel)
{
    if (t.rim.empty())
        return false;
    const KitOutlineCorners& corners = OutlineCornersOf(t);
    // The rim on the face, whole (for the face's area), then the hull's corners on the back and the
    // face points outside it.
    const size_t onFace = t.rim.size();
    std::vector<Vec3D> points;
    points.reserve(onFace + corners.rimHull.size() + corners.openOutside.size());
    for (const Vec2D& p : t.rim)
        points.push_back(panel.frame.Map(p));
    for (int i : corners.rimHull)
        points.push_back(panel.frame.Map(t.rim[size_t(i)], -panel.thickness));
    for (const Vec2D& p : corners.openOutside)
        points.push_back(panel.frame.Map(p));
    std::vector<Vec2D> projected(points.size());
    if (!CurrentSceneDrawer().WindowPoints(points.data(), int(points.size()), projected.data()))
        return false;
    std::vector<Vec2D> window;
    window.reserve(2 * corners.rimHull.size() + corners.openOutside.size());
    for (int i : corners.rimHull)
        window.push_back(projected[size_t(i)]);
    window.insert(window.end(), projected.begin() + std::ptrdiff_t(onFace), projected.end());
    // The face's outline (the rim on the face) against the whole outline: a face seen nearly edge
    // on covers a sliver of it.
    double faceArea = 0.0;
    for (size_t i = 1; i < onFace; ++i)
        faceArea += projected[i - 1].x * projected[i].y - projected[i].x * projected[i - 1].y;
    std::sort(window.begin(), window.end(),
              [](const Vec2D& a, const Vec2D& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    // Monotone chain, counterclockwise, the last point not repeated.
    const auto turn = [](const Vec2D& o, const Vec2D& a, const Vec2D& b) {
        return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
    };
    std::vector<Vec2D>& hull = panel.hull;
    hull.assign(2 * window.size(), Vec2D{});
    size_t k = 0;
    for (size_t i = 0; i < window.size(); ++i)
    {
        while (k >= 2 && turn(hull[k - 2], hull[k - 1], window[i]) <= 0.0)
            --k;
        hull[k++] = window[i];
    }
    for (size_t i = window.size() - 1, lower = k + 1; i-- > 0;)
    {
        while (k >= lower && turn(hull[k - 2], hull[k - 1], window[i]) <= 0.0)
            --k;
        hull[k++] = window[i];
    }
    hull.resize(k > 1 ? k - 1 : k);
    double hullArea = 0.0;
    for (size_t i = 0; i < hull.size(); ++i)
    {
        const Vec2D& a = hull[i];
        const Vec2D& b = hull[(i + 1) % hull.size()];
        hullArea += a.x * b.y - b.x * a.y;
    }
    panel.clearSide = std::abs(faceArea) >= kClearSideShare * std::abs(hullArea) && hullArea != 0.0;
    panel.low = panel.high = window.front();
    for (const Vec2D& w : window)
    {
        panel.low = Vec2D{std::min(panel.low.x, w.x), std::min(panel.low.y, w.y)};
        panel.high = Vec2D{std::max(panel.high.x, w.x), std::max(panel.high.y, w.y)};
    }
    return true;
}

// Whether a side of outline a, moved out by the margin, leaves all of b outside.
bool KitPanelOutlineSeparates(const std::vector<Vec2D>& a, const std::vector<Vec2D>& b)
{
    for (size_t i = 0; i < a.size(); ++i)
    {
        const Vec2D& p = a[i];
        const Vec2D& q = a[(i + 1) % a.size()];
        // Outward normal of a counterclockwise side.
        const double nx = q.y - p.y, ny = p.x - q.x;
        const double length = std::sqrt(nx * nx + ny * ny);
        if (!(length > 0.0))
            continue;
        const double limit = nx * p.x + ny * p.y + kPanelBoxMargin * length;
        bool apart = true;
        for (const Vec2D& r : b)
            if (nx * r.x + ny * r.y <= limit)
            {
                apart = false;
                break;
            }
        if (apart)
            return true;
    }
    return false;
}

bool KitPanelsMeet(const WaitingKitPanel& a, const WaitingKitPanel& b)
{
    if (a.low.x - kPanelBoxMargin > b.high.x || b.low.x - kPanelBoxMargin > a.high.x ||
        a.low.y - kPanelBoxMargin > b.high.y || b.low.y - kPanelBoxMargin > a.high.y)
        return false;
    return !KitPanelOutlineSeparates(a.hull, b.hull) && !KitPanelOutlineSeparates(b.hull, a.hull);
}

void DrawWaitingPanelPart(const WaitingKitPanel& p, PanelPart part)
{
    if (PlacePanelPart(p.kind, part, p.frame, p.thickness))
        return;
    const ElementDisplayOptions& o = GetElementDisplayOptions();
    const KitPanelTemplate& t = GetKitPanelTemplate(p.kind, o.mSphereRad, o.mCylinderRad);
    if (part == kPanelFace || part == kPanelFaceRimWall || part == kPanelFaceRim)
        DrawPanelShape(t.open, p.frame, nullptr, nullptr, 0.0, 1.0, nullptr);
    if (part != kPanelFace && part != kPanelHoleWall)
        DrawKitPanelRim(t, p.thickness, p.frame);
    if (part == kPanelHoleWall || part == kPanelFaceRimWall || part == kPanelRimWall)
        DrawKitPanelHoleWall(t, p.thickness, p.frame);
}

// The waiting panels of one level, none of which overlaps another on screen, pass by pass: each
// panel sees its own parts in the order and under the state that drawing it alone gives, so the
// picture is the same, while the blending and culling change once a pass for them all.
void DrawKitPanelLevel(const std::vector<const WaitingKitPanel*>& panels)
{
    SceneDrawer& drawer = CurrentSceneDrawer();
    const float* color = nullptr;
    const auto setColor = [&](const WaitingKitPanel& p) {
        if (color == p.rgba)
            return;
        color = p.rgba;
        drawer.SetMaterialColor4f(p.rgba[0], p.rgba[1], p.rgba[2], p.rgba[3]);
    };
    // The parts of one pass under one culling, placed together in one draw where the drawer can (in
    // the panels' own colours, or the highlight's), else one by one.
    std::vector<std::pair<const WaitingKitPanel*, PanelPart>> partsOf;
    std::vector<int> shapes;
    std::vector<double> frames;
    std::vector<float> colors;
    const auto drawParts = [&](bool highlight) {
        if (partsOf.empty())
            return;
        shapes.clear();
        frames.clear();
        colors.clear();
        bool placed = true;
        for (const auto& [p, part] : partsOf)
        {
            if (!(p->thickness > 0.0))
            {
                placed = false;
                break;
            }
            shapes.push_back(kSharedKitPanel + kPanelParts * p->kind + part);
            frames.resize(frames.size() + 16);
            PanelPartMatrix(p->frame, p->thickness, &frames[frames.size() - 16]);
            colors.insert(colors.end(), p->rgba, p->rgba + 4);
        }
        if (placed && drawer.DrawSharedShapes(shapes.data(), CurrentPanelTemplateVersion(), frames.data(),
                                              highlight ? nullptr : colors.data(), int(shapes.size()),
                                              DrawUnitPanelPart))
        {
            // The colours left the last one's as the current colour.
            color = highlight ? nullptr : partsOf.back().first->rgba;
            return;
        }
        for (const auto& [p, part] : partsOf)
        {
            if (!highlight)
                setColor(*p);
            DrawWaitingPanelPart(*p, part);
        }
    };
    const int blend = drawer.SetBlendMode(kBlendAlpha);
    for (int pass = 0; pass < 4; ++pass)
    {
        const bool highlight = pass % 2 == 1;
        if (highlight)
        {
            drawer.DisableTexture();
            drawer.SetMaterialColor4f(0.0f, 0.0f, 0.0f, 1.0f);
            drawer.SetMaterialSpecular(kHighlightSpecular);
            drawer.SetBlendMode(kBlendAdd);
        }
        else
            drawer.SetBlendMode(kBlendAlpha);
        color = nullptr;
        const bool late = pass >= 2;
        // A face goes with its rim (and wall) in one draw under the rim's culling, which keeps the
        // face of this pass; one seen nearly edge on is drawn unculled first, as when drawn alone.
        partsOf.clear();
        for (const WaitingKitPanel* p : panels)
            if (p->facing == late && !p->clearSide)
                partsOf.emplace_back(p, kPanelFace);
        drawParts(highlight);
        drawer.SetCullMode(late ? 1 : 2);
        partsOf.clear();
        for (const WaitingKitPanel* p : panels)
        {
            const bool face = p->facing == late && p->clearSide;
            partsOf.emplace_back(p, late ? (face ? kPanelFaceRim : kPanelRim)
                                         : (face ? kPanelFaceRimWall : kPanelRimWall));
        }
        drawParts(highlight);
        if (pass < 2)
        {
            drawer.SetCullMode(1);
            partsOf.clear();
            for (const WaitingKitPanel* p : panels)
                partsOf.emplace_back(p, kPanelHoleWall);
            drawParts(highlight);
        }
        drawer.SetCullMode(0);
        if (highlight)
            drawer.SetMaterialSpecular(0.5f);
    }
    drawer.SetBlendMode(blend);
    if (panels.size() > 1)
        gKitPanelBatch.drawnTogether += unsigned(panels.size());
}

// The waiting panels level by level: of two that overlap on screen, the one queued first has the
// lower level, so it is drawn whole before the other, as drawing them one by one does.
void FlushKitPanels()
{
    std::vector<WaitingKitPanel>& panels = gKitPanelBatch.panels;
    if (panels.empty())
        return;
    int top = 0;
    for (const WaitingKitPanel& p : panels)
        top = std::max(top, p.level);
    std::vector<const WaitingKitPanel*> level;
    for (int l = 0; l <= top; ++l)
    {
        level.clear();
        for (const WaitingKitPanel& p : panels)
            if (p.level == l)
                level.push_back(&p);
        DrawKitPanelLevel(level);
    }
    panels.clear();
}

// What waits is drawn before anything else, which leaves the view's state its own.
void FlushKitPanelsForOthers()
{
    FlushKitPanels();
    gKitPanelBatch.settled = false;
}

// Queues the plain panel when a batch is open and its box on screen is known, drawing first what
// waits when the panel overlaps any of it; false: the caller draws it now.
bool WaitKitPanel(WaitingKitPanel& panel, const KitPanelTemplate& t)
{
    if (!gKitPanelBatch.open || !gKitPanelBatch.settled || !KitPanelWindowOutline(t, panel))
    {
        FlushKitPanels();
        gKitPanelBatch.settled = true;
        return false;
    }
    std::vector<WaitingKitPanel>& panels = gKitPanelBatch.panels;
    panel.level = 0;
    for (const WaitingKitPanel& p : panels)
        if (p.level >= panel.level && KitPanelsMeet(p, panel))
            panel.level = p.level + 1;
    if (panels.size() >= kMostWaitingPanels || panel.level >= kMostPanelLevels)
    {
        FlushKitPanels();
        panel.level = 0;
    }
    panels.push_back(panel);
    return true;
}

void DrawPanelOutline(const KitPanelTemplate& t, const PanelFrame& frame, double m, double rod, bool withHole,
                      PrintCanvas& canvas)
{
    const auto device = [&](const Vec2D& p) {
        const Vec3D q = frame.Map(p);
        return std::pair<int, int>{int(std::lround(q.x)), int(std::lround(q.y))};
    };
    if (withHole)
    {
        const auto c = device(Vec2D{});
        canvas.Circle(c.first, c.second, int(std::lround(1.2 * rod * m)));
    }
    for (const KitPanelTemplate::Disc& d : t.discs)
    {
        const auto c = device(d.centre);
        canvas.Circle(c.first, c.second, int(std::lround(0.35 * 1.2 * rod * m)));
    }
    const auto first = device(t.rim.front());
    canvas.MoveTo(first.first, first.second);
    for (size_t i = 1; i < t.rim.size(); ++i)
    {
        const auto p = device(t.rim[i]);
        canvas.LineTo(p.first, p.second);
    }
}

bool DrawPanel(int n, std::vector<Vec3D>& v, const Vec3D& normal, bool rhombus, const KitSizes& k, double m,
               const ColorRGB& color, int flags, PrintCanvas* canvas, FaceImage* image,
               const FaceTexMapping* mapping)
{
    SceneDrawer& drawer = CurrentSceneDrawer();
    const int kind = n == 3 ? 0 : n == 5 ? 3 : rhombus ? 2 : 1;
    const double f = 0.55 * k.rod;
    Vec3D c{0, 0, 0};
    for (int i = 0; i < n; ++i)
        Vec3AddTo(c, v[size_t(i)]);
    Vec3Div(c, c, double(n));
    if (k.scale != 1.0 && !(flags & kKitFaceOutline))
    {
        for (Vec3D& p : v)
            Vec3Scale(p, p, k.scale);
        Vec3Scale(c, c, k.scale);
        m *= k.scale;
    }
    const ElementDisplayOptions& o = GetElementDisplayOptions();
    const KitPanelTemplate& t = GetKitPanelTemplate(kind, o.mSphereRad, o.mCylinderRad);
    PanelFrame frame;
    frame.normal = normal;
    // The panel lies square to its normal (a cupola's side is planar only to rounding), so that its
    // frame is a rotation and scale, as a shared shape's placement needs.
    Vec3Sub(frame.x, v[0], c);
    Vec3AddScaledTo(frame.x, -Vec3Dot(frame.x, normal), normal);
    Vec3Normalize(frame.x);
    Vec3Cross(frame.y, normal, frame.x);
    Vec3Scale(frame.x, frame.x, m);
    Vec3Scale(frame.y, frame.y, m);
    if (flags & kKitFaceOutline)
    {
        frame.origin = c;
        if (canvas)
            DrawPanelOutline(t, frame, m, o.mSphereRad * o.mCylinderRad, !image, *canvas);
        return true;
    }
    Vec3AddScaled(frame.origin, c, f, normal);

    float rgba[4] = {color.r, color.g, color.b, FindKitColor(color) == kKitClear ? kClearAlpha : kPanelAlpha};
    const bool pushed = drawer.PushedBlendDepth() > 0;
    int facingKnown = -1;
    if (!(flags & kKitFacePlain) && !pushed && !image)
    {
        WaitingKitPanel panel;
        panel.kind = kind;
        panel.frame = frame;
        panel.thickness = 2.0 * f;
        std::copy(rgba, rgba + 4, panel.rgba);
        panel.facing = drawer.IsFacingViewer(frame.origin, normal);
        facingKnown = panel.facing ? 1 : 0;
        if (WaitKitPanel(panel, t))
            return true;
    }
    else
        FlushKitPanelsForOthers();
    if (flags & kKitFacePlain)
    {
        drawer.SetMaterialColor4f(rgba[0], rgba[1], rgba[2], rgba[3]);
        if (image || !PlacePanelPart(kind, kPanelFace, frame, 2.0 * f))
            DrawPanelShape(image ? t.closed : t.open, frame, image, mapping, f, k.scale, rgba);
        drawer.DisableTexture();
        return true;
    }
    if (pushed)
    {
        rgba[3] = kPushedAlpha;
        image = nullptr;
        drawer.SetMaterialColor4f(rgba[0], rgba[1], rgba[2], rgba[3]);
    }
    const int blend = pushed ? 0 : drawer.SetBlendMode(kBlendAlpha);
    const bool facing = facingKnown >= 0 ? facingKnown == 1 : drawer.IsFacingViewer(frame.origin, normal);
    for (int pass = 0; pass < 4; ++pass)
    {
        const bool highlight = pass % 2 == 1;
        if (pushed && highlight)
            continue;
        if (!pushed)
        {
            if (highlight)
            {
                drawer.DisableTexture();
                drawer.SetMaterialColor4f(0.0f, 0.0f, 0.0f, 1.0f);
                drawer.SetMaterialSpecular(kHighlightSpecular);
                drawer.SetBlendMode(kBlendAdd);
            }
            else if (image)
            {
                const bool tinted = pass == 0;
                drawer.SetMaterialColor4f(tinted ? rgba[0] : 1.0f, tinted ? rgba[1] : 1.0f, tinted ? rgba[2] : 1.0f,
                                          1.0f);
                drawer.SetBlendMode(0);
            }
            else
            {
                drawer.SetMaterialColor4f(rgba[0], rgba[1], rgba[2], rgba[3]);
                drawer.SetBlendMode(kBlendAlpha);
            }
        }
        // Panels turned away are drawn first, under those that face the viewer.
        if (facing == (pass >= 2))
        {
            const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
            if ((image && !highlight) || !PlacePanelPart(kind, kPanelFace, frame, 2.0 * f))
                DrawPanelShape(image && !highlight ? t.closed : t.open, frame, highlight ? nullptr : image, mapping,
                               f, k.scale, pass == 0 ? rgba : white);
            if (image && !highlight)
            {
                drawer.DisableTexture();
                drawer.SetMaterialColor4f(0.5f, 0.5f, 0.5f, 0.8f);
                drawer.SetBlendMode(kBlendAlpha);
                drawer.SetNormal(normal);
                for (const KitPanelTemplate::Disc& d : t.discs)
                {
                    Vec3D fan[16];
                    for (int i = 0; i < 16; ++i)
                        fan[i] = frame.Map(d.outline[i]);
                    drawer.DrawTriangleFan(fan, 16);
                }
            }
        }
        drawer.SetCullMode(pass < 2 ? 2 : 1);
        if (!PlacePanelPart(kind, kPanelRim, frame, 2.0 * f))
            DrawKitPanelRim(t, 2.0 * f, frame);
        if (pass < 2)
        {
            drawer.SetCullMode(2);
            if (!PlacePanelPart(kind, kPanelHoleWall, frame, 2.0 * f))
                DrawKitPanelHoleWall(t, 2.0 * f, frame);
            drawer.SetCullMode(1);
            if (!PlacePanelPart(kind, kPanelHoleWall, frame, 2.0 * f))
                DrawKitPanelHoleWall(t, 2.0 * f, frame);
        }
        drawer.SetCullMode(0);
        if (highlight)
            drawer.SetMaterialSpecular(0.5f);
    }
    if (!pushed)
        drawer.SetBlendMode(blend);
    return true;
}

Vec3D Midpoint(const Vec3D& a, const Vec3D& b)
{
    Vec3D m;
    Vec3Add(m, a, b);
    Vec3Scale(m, m, 0.5);
    return m;
}

Vec3D UnitNormal(const Vec3D& a, const Vec3D& b, const Vec3D& c)
{
    Vec3D n;
    Vec3Normal3(n, a, b, c);
    Vec3Normalize(n);
    return n;
}
}  // namespace

bool DrawKitFace(int n, const Vec3D* corners, const Vec3D& normal, int side, const ColorRGB& color, int flags,
                 PrintCanvas* canvas, FaceImage* image, const FaceTexMapping* mapping)
{
    const ElementDisplayOptions& o = GetElementDisplayOptions();
    const bool noParts = (flags & (kKitFaceNoBallsOrRods | kKitFaceOutline)) != 0;
    const bool parts = !noParts && gKitFaceRound != kKitPanelsOnly;
    const bool balls = parts && o.mSpheresAndCylinders && (o.mShowVerts || o.mShowStelVerts);
    const bool rods = parts && o.mSpheresAndCylinders && o.mShowEdges;
    const bool panels = gKitFaceRound != kKitBallsAndRodsOnly;
    if (n < 3 || !corners)
        return false;
    std::vector<Vec3D> v(corners, corners + n);
    int rhombus = 0;
    if (!IsKitPanelShape(n, v.data(), normal, &rhombus))
        return false;
    Vec3D c{0, 0, 0};
    for (const Vec3D& p : v)
        Vec3AddTo(c, p);
    Vec3Div(c, c, double(n));
    const double m = Vec3Distance(v[0], v[1]);
    const KitSizes k = SizesFor(side, m);
    SceneDrawer& drawer = CurrentSceneDrawer();

    if (n == 6)
    {
        if (balls)
            DrawBalls({c}, k.ball, k.scale);
        if (rods)
            DrawRods({c, v[0], c, v[2], c, v[4]}, k, normal);
        if (!panels)
            return true;
        for (int j = 0; j < 3; ++j)
        {
            const Vec3D r[4] = {v[size_t(2 * j)], v[size_t(2 * j + 1)], v[size_t((2 * j + 2) % 6)], c};
            DrawKitFace(4, r, normal, side, color, flags, canvas, image, mapping);
        }
        return true;
    }
    if (n >= 8)
    {
        double q = 0.0;
        double h = CupolaHeight(c, v[0], v[1], v[2], v[3], true, q);
        if (h < 0.0)
            return false;
        if (IsKitSubdivideInwards())
            h = -h;
        Vec3D apex;
        Vec3AddScaled(apex, c, h, normal);
        const int half = n / 2;
        // Top corner j stands over the side from corner 2j - 1 to corner 2j.
        std::vector<Vec3D> top(static_cast<size_t>(half));
        for (int j = 0; j < half; ++j)
        {
            Vec3D out;
            Vec3Sub(out, Midpoint(v[size_t((2 * j + n - 1) % n)], v[size_t(2 * j)]), c);
            Vec3AddScaled(top[size_t(j)], apex, q, out);
        }
        if (balls)
            DrawBalls(top, k.ball, k.scale);
        if (rods)
        {
            std::vector<Vec3D> ends;
            for (int j = 0; j < half; ++j)
            {
                const Vec3D& t = top[size_t(j)];
                ends.insert(ends.end(), {v[size_t((2 * j + n - 1) % n)], t, v[size_t(2 * j)], t, t,
                                         top[size_t((j + 1) % half)]});
            }
            DrawRods(ends, k, normal);
        }
        if (!panels)
            return true;
        const auto facesViewer = [&](const Vec3D* p, int count, const Vec3D& faceNormal) {
            Vec3D centre{0, 0, 0};
            for (int i = 0; i < count; ++i)
                Vec3AddTo(centre, p[i]);
            Vec3Scale(centre, centre, k.scale / count);
            return drawer.IsFacingViewer(centre, faceNormal);
        };
        for (const bool facing : {false, true})
        {
            for (int j = 0; j < half; ++j)
            {
                const Vec3D& t = top[size_t(j)];
                const Vec3D& t1 = top[size_t((j + 1) % half)];
                const Vec3D tri[3] = {v[size_t((2 * j + n - 1) % n)], v[size_t(2 * j)], t};
                const Vec3D triNormal = UnitNormal(tri[0], tri[1], tri[2]);
                if (facesViewer(tri, 3, triNormal) == facing)
                    DrawKitFace(3, tri, triNormal, side, color, flags, canvas, nullptr, nullptr);
                const Vec3D quad[4] = {t, v[size_t(2 * j)], v[size_t(2 * j + 1)], t1};
                const Vec3D quadNormal = UnitNormal(quad[1], quad[2], quad[3]);
                if (facesViewer(quad, 4, quadNormal) == facing)
                    DrawKitFace(4, quad, quadNormal, side, color, flags, canvas, nullptr, nullptr);
            }
            if (facesViewer(top.data(), half, normal) == facing)
                DrawKitFace(half, top.data(), normal, side, color, flags, canvas, image, mapping);
        }
        return true;
    }
    if (!panels)
        return true;
    return DrawPanel(n, v, normal, rhombus != 0, k, m, color, flags, canvas, image, mapping);
}

void BeginKitPanelBatch()
{
    gKitPanelBatch.open = gKitPanelBatch.enabled;
    gKitPanelBatch.settled = false;
}

void EndKitPanelBatch()
{
    FlushKitPanels();
    gKitPanelBatch.open = false;
}

void SetKitPanelBatching(bool on)
{
    gKitPanelBatch.enabled = on;
}

unsigned KitPanelsDrawnTogether()
{
    return gKitPanelBatch.drawnTogether;
}

void SetKitBallsAndRodsFirst(bool on)
{
    gKitBallsAndRodsFirst = on;
}

bool KitBallsAndRodsFirst()
{
    return gKitBallsAndRodsFirst;
}

void SetKitFaceRound(int round)
{
    gKitFaceRound = round;
}
