/*
 * Draws the axes, mirror normals, mirror planes and rotation-reflection signs of symmetry groups
 * into a recording drawer and checks the recorded calls against geometry worked out from the
 * group's own axes and mirrors. A ScopedSceneDrawer puts the recorder in place for the length of a
 * test, and Batches then regroups the flat call list into one list of segments per DrawLines call.
 * The tests index these batches by the order of the group's axis sets, so that order is part of
 * what they check. The recorder keeps adding to its list, so a test that draws more than once
 * clears drawer.calls in between.
 */
#include "kernel/RecordingSceneDrawer.h"
#include "kernel/ScriptedServices.h"
#include "kernel/Tolerance.h"
#include "model/SymGroup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace sym_group_drawing_test
{
namespace
{
using G = SymGroup;

constexpr double kEps = 1e-9;

// One recorded line. The ends keep the order in which they were drawn, which ReadMarker needs to
// recognise a spoke by its first end.
struct Segment
{
    Vec3D a;
    Vec3D b;
    float rgba[4];
};

// The segments of each DrawLines call, in order.
std::vector<std::vector<Segment>> Batches(const RecordingSceneDrawer& drawer)
{
    std::vector<std::vector<Segment>> batches;
    for (const RecordingSceneDrawer::Call& c : drawer.calls)
    {
        // A DrawLines call opens a batch even if no line follows, so a position in the result
        // equals the number of the call. Lines recorded before the first DrawLines belong to no
        // batch and are dropped.
        if (c.name == "DrawLines")
            batches.emplace_back();
        else if (c.name == "Line" && !batches.empty())
        {
            const std::vector<double>& v = c.values;
            // A recorded line holds ten numbers: one end in 0 to 2, the other in 3 to 5 and the
            // colour in 6 to 9, narrowed to float so that SameColor can compare exactly.
            batches.back().push_back(
                {{v[0], v[1], v[2]}, {v[3], v[4], v[5]}, {float(v[6]), float(v[7]), float(v[8]), float(v[9])}});
        }
    }
    return batches;
}

bool Near(const Vec3D& a, const Vec3D& b, double tol = kEps)
{
    return Vec3Equal(a, b, tol);
}

Vec3D Scaled(const Vec3D& v, double s)
{
    Vec3D out;
    Vec3Scale(out, v, s);
    return out;
}

// What surrounds one end of an axis: the spokes (from the end to the circle) and the circle's
// segments (both ends on the circle about the end, in the plane across the axis).
struct Marker
{
    int spokes = 0;
    int arcs = 0;
    // Lines with both ends on the circle but a length other than one step of the polygon, such as
    // a line that skips a point.
    int strays = 0;
};

Marker ReadMarker(const std::vector<Segment>& batch, const Vec3D& centre, const Vec3D& dir, double radius, int arcs)
{
    Marker m;
    // Length of one side of a regular polygon inscribed in the circle. With radius 0.15 and 15
    // sides it is 0.3 * sin(12 degrees), about 0.0624.
    const double chord = 2.0 * radius * std::sin(kPi / arcs);
    // A point is on the circle when its distance from the centre is the radius and it has no
    // component along dir; dir must have unit length for the second tolerance to be a distance.
    auto onCircle = [&](const Vec3D& p) {
        Vec3D d;
        Vec3Sub(d, p, centre);
        return std::fabs(Vec3Length(d) - radius) < 1e-9 && std::fabs(Vec3Dot(d, dir)) < 1e-9;
    };
    for (const Segment& s : batch)
    {
        // The line of the axis itself also starts at the end being read, but its other end is far
        // from the circle, so it counts as nothing here. Lines of the marker at the opposite end
        // fail both tests in the same way.
        if (Near(s.a, centre) && onCircle(s.b))
            ++m.spokes;
        else if (onCircle(s.a) && onCircle(s.b))
        {
            if (std::fabs(Vec3Distance(s.a, s.b) - chord) < 1e-9)
                ++m.arcs;
            else
                ++m.strays;
        }
    }
    return m;
}

// Compares exactly, since the expected colours are plain constants with no arithmetic behind them.
// The line must also be fully opaque.
bool SameColor(const float rgba[4], float r, float g, float b)
{
    return rgba[0] == r && rgba[1] == g && rgba[2] == b && rgba[3] == 1.0f;
}
}  // namespace

TEST(SymGroupDrawing, AxesCarryMarkersOfTheirOrder)
{
    RecordingSceneDrawer drawer;
    drawer.viewRadius = 2.0;
    ScopedSceneDrawer scope(&drawer);
    std::unique_ptr<SymGroup> ico = SymGroup::Create(G::kIcosahedral);
    ico->DrawAxes(nullptr, 1.5);
    // View radius 2.0 times the scale 1.5 passed to DrawAxes. The ends then lie at 1.2 * 3 = 3.6
    // from the centre and the marker circles have radius 0.05 * 3 = 0.15.
    const double length = 3.0;

    const std::vector<std::vector<Segment>> batches = Batches(drawer);
    // One batch per axis: 6 five-fold, 10 three-fold and 15 two-fold axes.
    ASSERT_EQ(batches.size(), 31u);
    struct ClassCase
    {
        int spokes;
        int arcs;
        float rgb[3];
    };
    // In the order of mAxisSets. There are as many spokes as the order of the axis, and the number
    // of circle segments is a multiple of that order (15 = 3 * 5, 15 = 5 * 3, 16 = 8 * 2), so each
    // spoke can end on a corner of the polygon.
    const ClassCase classes[3] = {{5, 15, {1, 1, 0}}, {3, 15, {0, 1, 1}}, {2, 16, {1, 0, 1}}};
    // Runs on across the three classes without being reset, because the batches form one list over
    // all axis sets.
    size_t k = 0;
    for (int c = 0; c < 3; ++c)
    {
        const SymAxisSet& set = ico->mAxisSets[c];
        for (int i = 0; i < set.mNumAxes; ++i, ++k)
        {
            SCOPED_TRACE("class " + std::to_string(c) + " axis " + std::to_string(i));
            const std::vector<Segment>& batch = batches[k];
            const Vec3D end = Scaled(set.mAxes[i].mDir, 1.2 * length);
            ASSERT_FALSE(batch.empty());
            EXPECT_TRUE(Near(batch[0].a, end));
            EXPECT_TRUE(Near(batch[0].b, Scaled(end, -1.0)));
            // Both ends of a two-sided axis carry a full marker, and each is read from the same
            // batch.
            for (const Vec3D& centre : {end, Scaled(end, -1.0)})
            {
                const Marker m = ReadMarker(batch, centre, set.mAxes[i].mDir, 0.05 * length, classes[c].arcs);
                EXPECT_EQ(m.spokes, classes[c].spokes);
                EXPECT_EQ(m.arcs, classes[c].arcs);
                EXPECT_EQ(m.strays, 0);
            }
            // Rules out lines that ReadMarker passes over: the axis plus two markers gives 1 + 2 *
            // (5 + 15) = 41 for a five-fold axis and 37 for the other two classes.
            EXPECT_EQ(batch.size(), size_t(1 + 2 * (classes[c].spokes + classes[c].arcs)));
            // The first spoke points along the reference direction.
            EXPECT_TRUE(Near(batch[1].b, Vec3D{end.x + 0.05 * length * set.mAxes[i].mRef.x,
                                               end.y + 0.05 * length * set.mAxes[i].mRef.y,
                                               end.z + 0.05 * length * set.mAxes[i].mRef.z}));
            for (const Segment& s : batch)
                EXPECT_TRUE(SameColor(s.rgba, classes[c].rgb[0], classes[c].rgb[1], classes[c].rgb[2]));
        }
    }
    EXPECT_TRUE(drawer.lighting);  // restored
    // Selection names belong to picking, which is off here.
    EXPECT_EQ(drawer.CountCalls("SetGLSelectionItem"), 0);
}

TEST(SymGroupDrawing, OneSidedAxesRunFromTheCentreWithOneMarker)
{
    RecordingSceneDrawer drawer;
    ScopedSceneDrawer scope(&drawer);
    std::unique_ptr<SymGroup> t = SymGroup::Create(G::kTetrahedral);
    t->DrawAxes(nullptr, 1.0);
    const std::vector<std::vector<Segment>> batches = Batches(drawer);
    // Two sets of four 3-fold axes and one set of three 2-fold axes.
    ASSERT_EQ(batches.size(), 11u);  // the skipped class is drawn too
    for (size_t k = 0; k < 8; ++k)
    {
        // The first eight batches cover two sets of four, so k = 5 is axis 1 of set 1.
        const SymAxis& axis = t->mAxisSets[k / 4].mAxes[k % 4];
        const Vec3D end = Scaled(axis.mDir, 1.2);
        EXPECT_TRUE(Near(batches[k][0].a, end));
        EXPECT_TRUE(Near(batches[k][0].b, Vec3D{}));
        const Marker m = ReadMarker(batches[k], end, axis.mDir, 0.05, 15);
        EXPECT_EQ(m.spokes, 3);
        EXPECT_EQ(m.arcs, 15);
        EXPECT_EQ(batches[k].size(), 1u + 3u + 15u);
    }
    // The first 2-fold axis is two-sided again, with a marker at each end: 1 + 2 * 18 = 37 lines.
    EXPECT_EQ(batches[8].size(), 1u + 2u * (2u + 16u));
}

TEST(SymGroupDrawing, PickingNamesEveryAxisAndTheSelectedOneStandsOut)
{
    ScopedScriptedServices quiet;
    RecordingSceneDrawer drawer;
    drawer.picking = true;
    drawer.lineWidth = 3.0f;
    ScopedSceneDrawer scope(&drawer);
    std::unique_ptr<SymGroup> oh = SymGroup::Create(G::kOctahedral);
    // Axis numbers run on through the sets: the three 4-fold axes take 0 to 2, so 4 is position 1
    // in set 1.
    oh->SelectAxis(4);  // the second 3-fold axis
    ASSERT_EQ(SymGroup::SelectedAxis(), &oh->mAxisSets[1].mAxes[1]);
    oh->DrawAxes(nullptr, 1.0);

    // Each axis is named before it is drawn; the recorder keeps only the last state, so replay it.
    std::vector<int> names;
    std::vector<float> widths;  // at each batch
    std::vector<int> namedAs;   // at each batch
    float width = 3.0f;
    // No axis has this number, so a batch drawn before the first name was set would show up as -1
    // in namedAs.
    int name = -1;
    for (const RecordingSceneDrawer::Call& c : drawer.calls)
    {
        if (c.name == "SetGLSelectionItem")
        {
            EXPECT_EQ(c.values[0], 24.0);
            name = int(c.values[1]);
            names.push_back(name);
        }
        else if (c.name == "SetLineWidth")
            width = float(c.values[0]);
        else if (c.name == "DrawLines")
        {
            // Captures the state in force when the batch begins. A width or name set only after
            // the DrawLines call would be charged to the next batch and fail the comparison.
            widths.push_back(width);
            namedAs.push_back(name);
        }
    }
    const std::vector<int> expected = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    EXPECT_EQ(names, expected);
    EXPECT_EQ(namedAs, expected);
    ASSERT_NE(drawer.LastCall("ClearGLSelectionItem"), nullptr);
    EXPECT_EQ(drawer.selectionType, -1);
    ASSERT_EQ(widths.size(), 13u);
    for (size_t k = 0; k < widths.size(); ++k)
        EXPECT_EQ(widths[k], k == 4 ? 5.0f : 3.0f) << k;
    // The wider line of the selected axis must not leak into later drawing.
    EXPECT_EQ(drawer.lineWidth, 3.0f);

    const std::vector<std::vector<Segment>> batches = Batches(drawer);
    ASSERT_EQ(batches.size(), 13u);
    for (const Segment& s : batches[4])
        EXPECT_TRUE(SameColor(s.rgba, 1, 1, 1));
    // Batch 5 is the next axis of the same class; it keeps the class colour, so the white applies
    // to one axis and not to its whole set.
    for (const Segment& s : batches[5])
        EXPECT_TRUE(SameColor(s.rgba, 0, 1, 1));
    // The selection is shared by all groups and points into the group that owns the axis, so
    // destroying that group has to clear it or the pointer would dangle.
    oh.reset();
    EXPECT_EQ(SymGroup::SelectedAxis(), nullptr);
}

TEST(SymGroupDrawing, AxesStretchToTheSelectedFacePlane)
{
    RecordingSceneDrawer drawer;
    drawer.viewRadius = 0.5;
    ScopedSceneDrawer scope(&drawer);
    std::unique_ptr<SymGroup> d4 = SymGroup::Create(G::kDihedral, 4);
    std::unique_ptr<SymGroup> c4 = SymGroup::Create(G::kPyramidal, 4);
    // Half length of an unstretched axis: view radius 0.5 times 1.2, with a scale of 1.
    const double length = 0.5 * 1.2;
    Vec3D d{1, 1, 0};
    Vec3Normalize(d);

    d4->DrawAxes(&d, 1.0);
    std::vector<std::vector<Segment>> batches = Batches(drawer);
    // One main axis and two sets of two cross axes, so batches 1 and 2 are set 1 and batches 3 and
    // 4 are set 2.
    ASSERT_EQ(batches.size(), 5u);
    // The main axis y: t = 0.6 * 0.707, stretched to reach the plane p.d = 1 at its + end.
    EXPECT_NEAR(Vec3Dot(batches[0][0].a, d), 1.0, 1e-12);
    // The direction is kept while the length grows: with d at 45 degrees to y, the end moves from
    // 0.6 to the square root of 2, where its product with d is 1.
    EXPECT_TRUE(Vec3Parallel(batches[0][0].a, Vec3D{0, 1, 0}, 1e-12));
    EXPECT_TRUE(Near(batches[0][0].b, Vec3D{0, -length, 0}));
    // The markers stay at the unstretched ends.
    EXPECT_EQ(ReadMarker(batches[0], {0, length, 0}, {0, 1, 0}, 0.025, 16).spokes, 4);
    EXPECT_EQ(ReadMarker(batches[0], {0, -length, 0}, {0, 1, 0}, 0.025, 16).spokes, 4);
    // Across d: nothing changes.
    const Vec3D across = d4->mAxisSets[1].mAxes[1].mDir;
    // Guards the choice of axis: if the order within the set changed, the test would stop here and
    // not compare the wrong batch.
    ASSERT_NEAR(Vec3Dot(across, d), 0.0, 1e-12);
    EXPECT_TRUE(Near(batches[2][0].a, Scaled(across, length)));
    EXPECT_TRUE(Near(batches[2][0].b, Scaled(across, -length)));
    // Pointing away from d: the - end is stretched instead.
    const Vec3D away = d4->mAxisSets[2].mAxes[1].mDir;
    ASSERT_LT(Vec3Dot(away, d), -0.1);
    EXPECT_TRUE(Near(batches[4][0].a, Scaled(away, length)));
    EXPECT_NEAR(Vec3Dot(batches[4][0].b, d), 1.0, 1e-12);
    EXPECT_TRUE(Vec3Parallel(batches[4][0].b, away, 1e-12));

    // A one-sided axis keeps its line at the centre.
    drawer.calls.clear();
    Vec3D down{0, -1, 0};
    c4->DrawAxes(&down, 1.0);
    batches = Batches(drawer);
    // The two ends of the main axis are separate one-sided axes, so each has a batch of its own.
    ASSERT_EQ(batches.size(), 2u);
    // The upward axis points away from the plane, and its other end is the centre, which no
    // stretching could bring to the plane. Only the downward axis in batch 1 is lengthened.
    EXPECT_TRUE(Near(batches[0][0].a, Vec3D{0, length, 0}));
    EXPECT_TRUE(Near(batches[0][0].b, Vec3D{}));
    EXPECT_NEAR(Vec3Dot(batches[1][0].a, down), 1.0, 1e-12);

    // An axis that already reaches the plane is left as it is.
    drawer.calls.clear();
    // The end is now at 2 * 1.2 = 2.4, beyond the plane at 1, and must not be pulled back to it.
    drawer.viewRadius = 2.0;
    Vec3D up{0, 1, 0};
    c4->DrawAxes(&up, 1.0);
    batches = Batches(drawer);
    EXPECT_TRUE(Near(batches[0][0].a, Vec3D{0, 2.4, 0}));
}

TEST(SymGroupDrawing, MirrorNormalsAndPlanes)
{
    RecordingSceneDrawer drawer;
    drawer.viewRadius = 2.0;
    ScopedSceneDrawer scope(&drawer);
    std::unique_ptr<SymGroup> ih = SymGroup::Create(G::kIcosahedral);
    ih->SetReflectionKind(G::kHorizontal);

    ih->DrawMirrorNormals(0.5);
    std::vector<std::vector<Segment>> batches = Batches(drawer);
    // All normals share one DrawLines call, unlike the axes, so the mirror number is the position
    // inside the batch.
    ASSERT_EQ(batches.size(), 1u);
    ASSERT_EQ(batches[0].size(), 15u);
    for (int i = 0; i < 15; ++i)
    {
        const Vec3D n = ih->mMirrors[i].mDir;
        // View radius 2 times scale 0.5 gives 1, so the normals reach 1.3 to either side, beyond
        // the circles of radius 1.005 checked below.
        EXPECT_TRUE(Near(batches[0][size_t(i)].a, Scaled(n, 1.3)));
        EXPECT_TRUE(Near(batches[0][size_t(i)].b, Scaled(n, -1.3)));
        EXPECT_TRUE(SameColor(batches[0][size_t(i)].rgba, 1, 1, 0));
    }
    EXPECT_TRUE(drawer.lighting);

    drawer.calls.clear();
    ih->DrawMirrors(0.5);
    int circles = 0;
    for (const RecordingSceneDrawer::Call& c : drawer.calls)
    {
        if (c.name != "DrawCircle3D")
            continue;
        // The number of circles seen so far doubles as the mirror index, so the circles must come
        // in the order of mMirrors.
        const Vec3D n = ih->mMirrors[circles].mDir;
        EXPECT_TRUE(Near({c.values[0], c.values[1], c.values[2]}, Vec3D{}));
        EXPECT_TRUE(Near({c.values[3], c.values[4], c.values[5]}, n));
        EXPECT_NEAR(c.values[6], 1.005, 1e-12);
        EXPECT_EQ(c.values[7], 120.0);
        EXPECT_EQ(c.values[8], 0.0);
        ++circles;
    }
    EXPECT_EQ(circles, 15);
    EXPECT_EQ(drawer.color[0], 0.7f);
    EXPECT_EQ(drawer.CountCalls("DrawLines"), 0);
    EXPECT_EQ(drawer.CountCalls("DrawDoubleArrow"), 0);

    // Central inversion: four double arrows through the centre along the cube diagonals.
    drawer.calls.clear();
    std::unique_ptr<SymGroup> ci = SymGroup::Create(G::kNoSymmetry);
    ci->SetReflectionKind(G::kCentralInversion);
    ci->DrawMirrors(1.0);
    EXPECT_EQ(drawer.CountCalls("DrawCircle3D"), 0);
    // Size of each coordinate of an arrow tip, 0.3015 for a view radius of 2. A point whose three
    // coordinates all have this size is a corner of a cube about the centre.
    const double s = 0.15 * 1.005 * 2.0;
    int arrows = 0;
    for (const RecordingSceneDrawer::Call& c : drawer.calls)
    {
        if (c.name != "DrawDoubleArrow")
            continue;
        ++arrows;
        for (int j = 0; j < 3; ++j)
        {
            EXPECT_NEAR(std::fabs(c.values[size_t(j)]), s, 1e-12);
            // The second tip is the opposite corner, which makes the arrow pass through the
            // centre.
            EXPECT_NEAR(c.values[size_t(j + 3)], -c.values[size_t(j)], 1e-12);
        }
        EXPECT_NEAR(c.values[6], 0.5 * s, 1e-12);
    }
    EXPECT_EQ(arrows, 4);
}

TEST(SymGroupDrawing, RotoreflectionCircleWavesAboutItsAxis)
{
    RecordingSceneDrawer drawer;
    ScopedSceneDrawer scope(&drawer);
    const float rgba[4] = {0.7f, 1.0f, 0.7f, 1.0f};
    struct Case
    {
        int n;
        size_t points;
    };
    // Both point counts are multiples of 2n, so each half wave gets a whole number of segments:
    // 120 / 10 = 12 and 140 / 14 = 10.
    for (const Case& c : {Case{5, 120}, Case{7, 140}})
    {
        SCOPED_TRACE(c.n);
        drawer.calls.clear();
        const Vec3D centre{0.5, -1, 2};
        Vec3D axis{1, 2, 2};
        Vec3Normalize(axis);
        const double radius = 3.0, amplitude = 0.4;
        DrawRotoreflectionCircle(centre, axis, radius, c.n, amplitude, rgba);
        const std::vector<std::vector<Segment>> batches = Batches(drawer);
        ASSERT_EQ(batches.size(), 1u);
        const std::vector<Segment>& loop = batches[0];
        ASSERT_EQ(loop.size(), c.points);
        // The corners lie slightly outside the radius, so that the middles of the sides touch the
        // circle. For 120 points the distance is 3 / cos(1.5 degrees), about 3.001.
        const double rho = radius / std::cos(kPi / double(c.points));
        std::vector<int> signs;  // of the height of each point off the zero crossings
        for (size_t i = 0; i < loop.size(); ++i)
        {
            const Segment& s = loop[i];
            EXPECT_TRUE(Near(s.b, loop[(i + 1) % loop.size()].a));  // closed
            Vec3D rel;
            Vec3Sub(rel, s.a, centre);
            const double height = Vec3Dot(rel, axis);
            Vec3D across;
            // Takes the part along the axis away, leaving the distance from the axis. This split
            // needs the axis to have unit length.
            Vec3AddScaled(across, rel, -height, axis);
            EXPECT_NEAR(Vec3Length(across), rho, 1e-9);
            EXPECT_LE(std::fabs(height), amplitude + 1e-12);
            // Points at a zero crossing have a height of rounding noise, whose sign would add
            // false changes to the count below.
            if (std::fabs(height) > 1e-9)
                signs.push_back(height > 0 ? 1 : -1);
            EXPECT_TRUE(SameColor(s.rgba, 0.7f, 1.0f, 0.7f));
        }
        int signChanges = 0;
        // Compares around the loop, the last with the first, so n full waves give exactly 2n
        // changes: 10 for n = 5 and 14 for n = 7.
        for (size_t i = 0; i < signs.size(); ++i)
            signChanges += signs[i] != signs[(i + 1) % signs.size()];
        EXPECT_EQ(signChanges, 2 * c.n);
    }

    // A rotation-reflection group draws its sign about its main axis instead of mirror planes.
    drawer.calls.clear();
    std::unique_ptr<SymGroup> s10 = SymGroup::Create(G::kPyramidal, 5);
    s10->SetReflectionKind(G::kRotationReflection);
    s10->DrawMirrors(1.0);
    EXPECT_EQ(drawer.CountCalls("DrawCircle3D"), 0);
    const std::vector<std::vector<Segment>> batches = Batches(drawer);
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(batches[0].size(), 120u);
    double maxHeight = 0.0;
    for (const Segment& s : batches[0])
        maxHeight = std::fmax(maxHeight, std::fabs(s.a.y));
    // The main axis is y and the circle is centred on the origin, so y is the height. The wave
    // must reach its full amplitude at some corner, not just stay below it.
    EXPECT_NEAR(maxHeight, 0.2 * 1.005, 1e-9);
}
}  // namespace sym_group_drawing_test
