// The model pane's part of the measurement mode: picked elements become measured items, the
// centre button adds the origin, and the measured items, segment and angles are drawn with their
// labels.

#include "kernel/PickedPoints.h"
#include "kernel/RenderSettings.h"
#include "kernel/Tolerance.h"
#include "kernel/Transform3D.h"
#include "kernel/UnitSettings.h"
#include "model/Edge.h"
#include "model/ElementDisplayOptions.h"
#include "model/FaceVert.h"
#include "model/Poly.h"
#include "operations/Measurement.h"
#include "polytope4d/Element4D.h"
#include "polytope4d/PaneMeshes4D.h"
#include "polytope4d/Polytope4D.h"
#include "polytope4d/Projection4D.h"
#include "view/Picking.h"
#include "view/PolyView.h"

#include <cfloat>
#include <cstdio>
#include <vector>

namespace
{
constexpr float kMeasureColor[3] = {0.5f, 0.8f, 1.0f};
// Darkens the filled triangles against their outlines: the fill colour comes to 0.4, 0.64, 0.8.
constexpr float kItemFillShade = 0.8f;
// Alternate bits are set, so the line is broken into short, even dashes.
constexpr int kDashedStipple = 0x5555;
// How far from an angle's corner its label stands, along the sum of the arms' unit vectors.
constexpr double kAngleLabelOffset = 0.1;

// One flag for the whole program, not for a view: all panes switch together. While it is on,
// CanKeepModelDrawing refuses to keep the model's drawing.
bool gMeasurementDisplay = false;

// Points of 3D models get a fourth coordinate of 0, so that they pass through the same measurement
// code as 4D ones.
Vec4D To4(const Vec3D& p)
{
    return Vec4D{p.x, p.y, p.z, 0.0};
}

// The points a picked element stands for: a vertex one, an edge its ends, a face or cell its
// corners.
std::vector<Vec4D> PickedElementPoints(Poly& poly, const PickResult& picked)
{
    std::vector<Vec4D> points;
    if (Is4DPickKind(picked.kind))
    {
        Hit4DElements hit;
        if (!HitTo4DElements(poly.mPolytope.get(), picked.kind, picked.index, hit))
            return points;
        // The points that span the element, so that a cell is a hyperplane however its first
        // corners lie. A face drawn as part of its cell stands for that cell: the projection shows
        // cells, and a face alone is picked where faces are drawn by themselves.
        Element4D* element = hit.vert   ? static_cast<Element4D*>(hit.vert)
                             : hit.edge ? static_cast<Element4D*>(hit.edge)
                             : hit.cell ? static_cast<Element4D*>(hit.cell)
                                        : static_cast<Element4D*>(hit.face);
        // Four points are enough to span a cell's hyperplane, so no element needs more.
        Vert4D* spanning[4] = {};
        const int n = element ? poly.mPolytope->GetSpanningVerts(spanning, element) : 0;
        for (int i = 0; i < n; ++i)
            points.push_back(spanning[i]->mPos);
        return points;
    }
    PolyElement* element = picked.element ? picked.element : HitToElement(poly, picked.kind, picked.index);
    if (!element)
        return points;
    if (const Edge* edge = element->AsEdge())
    {
        // The same edge has one pair of ends in the base model and another in the dual; the kind
        // of pick tells which is meant.
        for (const FaceVert* end : edge->GetVerts(picked.kind == kPickDualEdge))
            if (end)
                points.push_back(To4(end->mPoint));
        return points;
    }
    const FaceVert* fv = element->AsFaceVert();
    if (!fv)
        return points;
    // A FaceVert can stand for a face or a vertex, and only the kind of pick tells them apart. A
    // vertex gives its own point; a face gives the points of its neighbours, which are its
    // corners. Without neighbours, a face too falls back to its own point.
    const bool isPoint = picked.kind == kPickBaseVert || picked.kind == kPickDualVert;
    if (isPoint || !fv->mNeighbours)
    {
        points.push_back(To4(fv->mPoint));
        return points;
    }
    for (int i = 0; i < fv->mNumSides; ++i)
        if (const FaceVert* corner = fv->mNeighbours[size_t(i)])
            points.push_back(To4(corner->mPoint));
    return points;
}

Vec3D To3(const Vec4D& p)
{
    return Vec3D{p.x, p.y, p.z};
}

// Points count as the same only if all three coordinates agree within tolerance. The fourth is
// ignored, since the points compared here are already in the pane's 3D space.
bool Distinct3(const Vec4D& a, const Vec4D& b)
{
    return !(WithinTol(a.x, b.x, kTol) && WithinTol(a.y, b.y, kTol) && WithinTol(a.z, b.z, kTol));
}

// The second angle and the third segment stand out from the first in the text colour with its
// blue moved half-way round.
void SecondAngleColor(float rgb[3])
{
    const float* text = GetRenderSettings().sceneTextColor;
    rgb[0] = text[0];
    rgb[1] = text[1];
    // Moving by half keeps the blue between 0 and 1 and always clearly changed: 0.2 becomes 0.7
    // and 0.8 becomes 0.3.
    rgb[2] = text[2] > 0.5f ? text[2] - 0.5f : text[2] + 0.5f;
}
}  // namespace

bool CPolyView::IsMeasurementDisplayed()
{
    return gMeasurementDisplay;
}

void CPolyView::SetMeasurementDisplay(bool on)
{
    gMeasurementDisplay = on;
}

// Turns the element under the cursor into points and feeds them to the measurement one by one.
// Code 8 extends, 9 replaces and 10 does both. A pick that yields no points leaves the measurement
// as it was.
void CPolyView::MeasurePick(int code, int x, int y)
{
    Poly* poly = GetCurrentPoly();
    if (!poly)
        return;
    PickRequest request;
    request.kind = kPickAnything;
    request.x = x;
    request.y = y;
    PickResult picked;
    PickAt(request, &picked);
    const std::vector<Vec4D> points = PickedElementPoints(*poly, picked);
    if (points.empty())
        return;
    int flags = 0;
    if (code == 8 || code == 10)
        flags |= kMeasureExtend;
    if (code == 9 || code == 10)
        flags |= kMeasureReplace;
    // A refused corner of a face or cell is simply left out; only a single point says why.
    if (points.size() == 1)
        flags |= kMeasureReport;
    // Only the first point carries the caller's choice alone; the rest also extend, so that the
    // corners join the first instead of each starting anew. An edge picked with code 9 sends
    // replace, then replace with extend.
    for (size_t i = 0; i < points.size(); ++i)
        UpdateMeasurement(poly, points[i], i == 0 ? flags : flags | kMeasureExtend);
}

// Draws the segments between successive points, then the outlines of the picked items. With all
// false, only the measured segment is drawn of the former; the items' lines are drawn either way.
void CPolyView::DrawMeasurementLines(const Vec4D* points, bool all)
{
    const float* text = GetRenderSettings().sceneTextColor;
    SetColor3f(text[0], text[1], text[2]);
    const int first = MeasureSegment();
    const bool secondAngle = IsMeasurePointSet(points[3]) && IsMeasurePointSet(points[4]) &&
                             IsMeasurePointSet(points[5]);
    for (int k = 0; k + 1 < kFirstPickedPoint; ++k)
    {
        if (!all && k != first)
            continue;
        if (!IsMeasurePointSet(points[k]) || !IsMeasurePointSet(points[k + 1]))
            continue;
        // The segment from point 2 to point 3 is the third. Its colour is not set back, so later
        // segments in this loop, the arms of the second angle, take it too.
        if (k == 2 && secondAngle)
        {
            float rgb[3];
            SecondAngleColor(rgb);
            SetColor3f(rgb[0], rgb[1], rgb[2]);
        }
        const Vec3D ends[2] = {To3(points[k]), To3(points[k + 1])};
        DrawLineStrip(ends, 2);
    }
    SetColor3f(kMeasureColor[0], kMeasureColor[1], kMeasureColor[2]);
    const PickedPoints* sets = GetPickedSets();
    // Joins each pair of points in a set, not just neighbours: four points give six lines. Pairs
    // with an unset end are left out.
    for (int s = 0; s < kNumPickedSets; ++s)
        for (int i = 0; i < sets[s].mCount; ++i)
            for (int j = i + 1; j < sets[s].mCount; ++j)
            {
                const Vec4D& a = points[sets[s].mSlots[i]];
                const Vec4D& b = points[sets[s].mSlots[j]];
                if (!IsMeasurePointSet(a) || !IsMeasurePointSet(b))
                    continue;
                const Vec3D ends[2] = {To3(a), To3(b)};
                DrawLineStrip(ends, 2);
            }
}

// Expects the points already mapped into the pane's space, in the slot order of the measurement
// pool, with those that have no place there marked unset. Nothing is drawn while the first picked
// set is empty.
void CPolyView::DrawMeasurements(const Vec4D* points)
{
    const PickedPoints* sets = GetPickedSets();
    if (sets[0].mCount <= 0)
        return;
    // These setters hand back the value they replace, which is kept so that the pane's own state
    // can be restored at the end.
    const bool lighting = SetLighting(false);
    const bool depthTest = SetDepthTest(false);
    const int blend = PushBlendMode(1);
    SetColor3f(kMeasureColor[0] * kItemFillShade, kMeasureColor[1] * kItemFillShade,
               kMeasureColor[2] * kItemFillShade);
    for (int s = 0; s < kNumPickedSets; ++s)
        sets[s].DrawTriangles(*this, points);
    PopBlendMode(blend);
    SetDepthTest(depthTest);

    const float base = LineScale();
    const float width = SetLineWidth((GetRenderSettings().edgeWidth + 2.0f) * base);
    // The measured segment is first drawn solid under the pane's own depth test, so the model can
    // hide it. The second call, dashed and without the test, shows all the segments through the
    // model.
    DrawMeasurementLines(points, false);
    SetDepthTest(false);
    SetLineStipple(kDashedStipple);
    DrawMeasurementLines(points, true);
    SetLineStipple(0);
    SetLineWidth(width);

    const ColorRGB& vertColor = GetElementDisplayOptions().mDefaultVertColor;
    SetColor3f(vertColor.r, vertColor.g, vertColor.b);
    const float pointSize = SetPointSize((GetElementDisplayOptions().mVertSize + 2.0f) * PointScale());
    std::vector<Vec3D> shown;
    for (int k = 0; k < kNumMeasurePoints; ++k)
        if (IsMeasurePointSet(points[k]))
            shown.push_back(To3(points[k]));
    DrawPoints(shown.data(), int(shown.size()));
    SetPointSize(pointSize);

    const float* text = GetRenderSettings().sceneTextColor;
    SetColor3f(text[0], text[1], text[2]);
    char label[128];
    Vec4D a, b;
    if (GetMeasuredSegment(a, b, points))
    {
        Vec3D middle;
        Vec3Midpoint(middle, To3(a), To3(b));
        DrawRasterText(MeasuredSegmentLabel().c_str(), middle);
    }
    for (int which = 0; which < 2; ++which)
    {
        // The first angle uses points 0 to 2 and the second 3 to 5, with the corner in the middle,
        // at 1 or 4.
        const int i0 = 3 * which;
        const Vec4D& p0 = points[i0];
        const Vec4D& p1 = points[i0 + 1];
        const Vec4D& p2 = points[i0 + 2];
        // An arm of no length has no direction to normalize, so points that fall together in this
        // pane give no label.
        if (!IsMeasurePointSet(p0) || !IsMeasurePointSet(p1) || !IsMeasurePointSet(p2) || !Distinct3(p0, p1) ||
            !Distinct3(p2, p1))
            continue;
        if (!IsMeasuredAngleAtCorner(which))
            continue;
        // The angle comes from the measurement itself, not from the points drawn: a projection
        // from 4D changes angles on screen.
        const double angle = GetMeasuredAngle(which);
        if (which == 1)
        {
            float rgb[3];
            SecondAngleColor(rgb);
            SetColor3f(rgb[0], rgb[1], rgb[2]);
        }
        std::snprintf(label, sizeof label, "  ");
        // The text is written after the two leading spaces, which set it off from its anchor, so
        // the room left is two bytes less. The suffix is the degree sign in UTF-8.
        GetUnitSettings().FormatAngle(label + 2, sizeof label - 2, angle, "\xC2\xB0");
        Vec3D u, v, at;
        Vec3Sub(u, To3(p0), To3(p1));
        Vec3Sub(v, To3(p2), To3(p1));
        Vec3Normalize(u);
        Vec3Normalize(v);
        Vec3AddTo(u, v);
        // The sum is not normalized, so the distance varies with the angle: about 0.14 at a right
        // angle, falling to 0 for a straight one, where the label stands on the corner.
        Vec3AddScaled(at, To3(p1), kAngleLabelOffset, u);
        DrawRasterText(label, at);
    }
    SetDepthTest(depthTest);
    SetLighting(lighting);
}

// Maps the pool into the model's scene. Points of a 4D model go through the same kind of
// projection as the pane's view, with the display scale folded into its factor; others are just
// scaled.
void CPolyView::DrawMeasurementsInScene(const Poly& poly)
{
    Vec4D points[kNumMeasurePoints];
    const Vec4D* pool = GetMeasurePoints();
    const Polytope4D* polytope = poly.mPolytope.get();
    const View4D view = polytope ? MakeView4D() : View4D();
    const double scale4D = polytope ? Calc4DProjectionScale(view.radius) * poly.mDisplayScale : 1.0;
    for (int k = 0; k < kNumMeasurePoints; ++k)
    {
        points[k] = pool[k];
        // An unset slot is passed on untouched, so that DrawMeasurements still recognizes it.
        if (!IsMeasurePointSet(pool[k]))
            continue;
        if (polytope)
        {
            Vec3D q;
            ::Project4DPoint(view, q, pool[k], scale4D, polytope);
            points[k] = To4(q);
        }
        else
            Vec4Scale(points[k], poly.mDisplayScale);
    }
    DrawMeasurements(points);
}

void CPolyView::DrawMeasurementsInCell(const Poly& poly)
{
    const Polytope4D* polytope = GetViewPolytope4D();
    const Cell4D* cell = polytope ? polytope->mCurrentCell : nullptr;
    if (!cell)
        return;
    // Only what lies in the cell's hyperplane has a place in its 3D space.
    Vec4D points[kNumMeasurePoints];
    const Vec4D* pool = GetMeasurePoints();
    for (int k = 0; k < kNumMeasurePoints; ++k)
    {
        Vec3D q;
        // A point that the mapping refuses is marked unset, so segments and angles that need it
        // are dropped as well. Without a current cell nothing is drawn at all.
        if (IsMeasurePointSet(pool[k]) && MapIntoCellMesh(*cell, pool[k], q))
        {
            Vec3Scale(q, q, poly.mDisplayScale);
            points[k] = To4(q);
        }
        else
            UnsetMeasurePoint(points[k]);
    }
    DrawMeasurements(points);
}

void CPolyView::DrawMeasurementsOnFace(const FaceVert& face)
{
    // A face view shows what was measured in its plane, in its plane's coordinates.
    const Transform3D toFace = face.GetWorldToLocal(false);
    Vec4D points[kNumMeasurePoints];
    const Vec4D* pool = GetMeasurePoints();
    for (int k = 0; k < kNumMeasurePoints; ++k)
    {
        Vec3D q;
        if (IsMeasurePointSet(pool[k]))
            toFace.Apply(q, To3(pool[k]));
        // The local z is the height above the face's plane, so only points within tolerance of it
        // are kept, flattened to exactly 0. The set test comes first because q is not filled for
        // an unset point.
        if (IsMeasurePointSet(pool[k]) && IsZeroTol(q.z, kTol))
            points[k] = Vec4D{q.x, q.y, 0.0, 0.0};
        else
            UnsetMeasurePoint(points[k]);
    }
    DrawMeasurements(points);
}
