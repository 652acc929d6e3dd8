/*
 * Checks which colour index GetPredefinedColorIndex gives a face under the arrangement flags of
 * the icosahedral and octahedral groups. Some tests build a whole solid from the group's own axes,
 * colour its faces and check properties that hold whatever the numbering; others hand over lone
 * faces that carry just a normal and compare with literal tables. The link between the two is
 * order: axis ends are listed in pairs, and faces are built in that order, so faces 2k and 2k+1
 * are the two ends of axis k. Scripted services record message boxes, which tells a quiet -1 from
 * a reported error.
 */
#include "kernel/ScriptedServices.h"
#include "model/PredefinedColorIndex.h"
#include "model/SymGroup.h"
#include "support/PolyBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace predefined_color_index_test
{
namespace
{
using G = SymGroup;

// The golden ratio, about 1.618. The vertex coordinates of the icosahedron and the dodecahedron
// are built from it, 1 and 0.
const double kPhi = (std::sqrt(5.0) + 1.0) / 2.0;

// The convex polyhedron on the points whose faces lie across the given outward directions: each
// face takes the points farthest along its direction, counterclockwise seen from outside.
PolySpec SolidAcross(const std::vector<Vec3D>& points, const std::vector<Vec3D>& normals)
{
    PolySpec spec;
    spec.verts = points;
    for (const Vec3D& n : normals)
    {
        // Starts below any dot product that can occur, so the first point replaces it.
        double most = -1e300;
        for (const Vec3D& p : points)
            most = std::max(most, Vec3Dot(p, n));
        std::vector<int> corners;
        for (int i = 0; i < int(points.size()); ++i)
        {
            // The corners of one face are equally far along n but for rounding, so the tolerance
            // is what keeps all of them. An exact comparison could drop a corner and leave a
            // triangle where a pentagon belongs.
            if (Vec3Dot(points[size_t(i)], n) > most - 1e-9)
                corners.push_back(i);
        }
        Vec3D u, v;
        Vec3Perpendicular(u, n);
        Vec3Normalize(u);
        // With v = n x u, the cross product of u and v points along n, so angles growing from u
        // towards v run counterclockwise for a viewer outside the solid.
        Vec3Cross(v, n, u);
        std::sort(corners.begin(), corners.end(), [&](int a, int b) {
            const Vec3D& p = points[size_t(a)];
            const Vec3D& q = points[size_t(b)];
            // Angles are taken around the line through the origin along n. This orders the corners
            // properly because the solids here are centred on the origin, so that line passes
            // through the inside of the face.
            return std::atan2(Vec3Dot(p, v), Vec3Dot(p, u)) < std::atan2(Vec3Dot(q, v), Vec3Dot(q, u));
        });
        // Faces are stored in the order of the normals. The tests that pair up neighbouring list
        // entries depend on it.
        spec.faces.push_back(corners);
    }
    return spec;
}

// Both ends of every axis of the class.
std::vector<Vec3D> BothEnds(const SymAxisSet& set)
{
    std::vector<Vec3D> ends;
    for (int i = 0; i < set.mNumAxes; ++i)
    {
        // The + end goes in at position 2i and the - end at 2i+1, so dividing a position by two
        // gives back the axis number.
        ends.push_back(set.mAxes[i].mDir);
        Vec3D far;
        Vec3Neg(far, set.mAxes[i].mDir);
        ends.push_back(far);
    }
    return ends;
}

// The 12 points are the cyclic shifts of (0, ±1, ±phi), with edges of length 2: (0, 1, phi) and
// (0, -1, phi) are one such pair. They must sit in the same orientation as the axes
// SymGroup::Create sets up, or SolidAcross would not find three corners for each normal.
std::vector<Vec3D> IcosahedronPoints()
{
    std::vector<Vec3D> p;
    for (double a : {-1.0, 1.0})
    {
        for (double b : {-kPhi, kPhi})
        {
            p.push_back({0, a, b});
            p.push_back({a, b, 0});
            p.push_back({b, 0, a});
        }
    }
    return p;
}

// Eight cube corners (±1, ±1, ±1) and twelve points of the form (0, ±phi, ±1/phi) and its shifts
// make 20. Since phi² + 1/phi² = 3, all lie on one sphere of radius √3.
std::vector<Vec3D> DodecahedronPoints()
{
    std::vector<Vec3D> p;
    for (double a : {-1.0, 1.0})
    {
        for (double b : {-1.0, 1.0})
        {
            for (double c : {-1.0, 1.0})
                p.push_back({a, b, c});
            p.push_back({0, a * kPhi, b / kPhi});
            p.push_back({a / kPhi, 0, b * kPhi});
            p.push_back({a * kPhi, b / kPhi, 0});
        }
    }
    return p;
}

// One answer of GetPredefinedColorIndex: the value returned and the one written through its last
// argument. The face pointer is borrowed from the Poly, which has to outlive the record.
struct Coloured
{
    const Face* face;
    int index;
    int other;
};

// Asks for the colour of each face in the Poly's own order; c selects the axis class within g.
std::vector<Coloured> ColourFaces(const Poly& poly, const SymGroup& g, uint32_t flags, int c)
{
    std::vector<Coloured> out;
    for (int i = 0; i < poly.mFaces.mCount; ++i)
    {
        const Face* f = poly.GetNthFace(i);
        // Neither a colour nor the -1 of a refused request, so an output that was left unwritten
        // shows up in the comparisons.
        int other = -2;
        const int index = GetPredefinedColorIndex(&g, flags, &g.mAxisSets[c], f, &other);
        out.push_back({f, index, other});
    }
    return out;
}

// Counts the neighbours both faces list. Two in common make an edge, while a single one is a
// corner where the faces merely touch, as happens on the icosahedron; such faces may share a
// colour.
bool ShareAnEdge(const Face* a, const Face* b)
{
    int shared = 0;
    for (int i = 0; i < a->mNumSides; ++i)
        shared += b->HasNeighbour(a->mNeighbours[i]);
    return shared >= 2;
}

// Each colour used count times, no two faces with an edge in common alike, and each face's other
// index the colour of the face opposite it.
void ExpectProperColouring(const std::vector<Coloured>& faces, int colours, int count, int edges)
{
    // A face that got -1 becomes a key of its own here and fails the range check below, besides
    // upsetting the number of colours.
    std::map<int, int> uses;
    for (const Coloured& c : faces)
        ++uses[c.index];
    EXPECT_EQ(int(uses.size()), colours);
    for (const auto& [index, n] : uses)
    {
        EXPECT_GE(index, 0);
        EXPECT_LT(index, colours);
        EXPECT_EQ(n, count) << "colour " << index;
    }
    int adjacent = 0, opposite = 0;
    for (const Coloured& a : faces)
    {
        for (const Coloured& b : faces)
        {
            if (a.face == b.face)
                continue;
            if (ShareAnEdge(a.face, b.face))
            {
                ++adjacent;
                EXPECT_NE(a.index, b.index) << "faces " << a.face->mIndex << " and " << b.face->mIndex;
            }
            // The opposite face is found by its direction rather than by its place in the list, so
            // this check does not depend on the order of the faces.
            if (Vec3EqualNeg(a.face->mZAxis, b.face->mZAxis, 1e-9))
            {
                ++opposite;
                EXPECT_EQ(a.other, b.index);
            }
        }
    }
    // The double loop meets an edge once from either side, so 30 edges give 60. The two totals
    // also prove that the checks inside the loop really ran: with no adjacent or opposite pairs
    // found, they would pass without testing anything.
    EXPECT_EQ(adjacent, 2 * edges);
    EXPECT_EQ(opposite, int(faces.size()));
}

// A face of its own, given its outward normal.
Face* FaceWithNormal(Poly& poly, const Vec3D& normal)
{
    // Only the normal is filled in, which is enough where a test asks by direction and does not
    // look at edges or corners.
    Face* f = new Face(&poly, nullptr, 3);
    f->mZAxis = normal;
    return f;
}
}  // namespace

// Class 0 holds the six 5-fold axes, whose 12 ends are the faces of the dodecahedron. The first
// arrangement spreads four colours over three faces each; the second gives both ends of axis k the
// colour k, so faces 6 and 7 get 3.
TEST(PredefinedColorIndex, DodecahedralArrangementFourColoursTheDodecahedron)
{
    ScopedScriptedServices quiet;
    std::unique_ptr<SymGroup> ico = SymGroup::Create(G::kIcosahedral);
    Poly poly;
    BuildPoly(poly, SolidAcross(DodecahedronPoints(), BothEnds(ico->mAxisSets[0])), false);
    ASSERT_EQ(poly.mFaces.mCount, 12);
    const std::vector<Coloured> faces = ColourFaces(poly, *ico, kDodecahedralArrangement1, 0);
    ExpectProperColouring(faces, 4, 3, 30);
    for (size_t i = 0; i < faces.size(); i += 2)
        EXPECT_NE(faces[i].index, faces[i + 1].index);  // opposite faces

    // Six colours: one per axis, both ends alike.
    const std::vector<Coloured> six = ColourFaces(poly, *ico, kDodecahedralArrangement2, 0);
    for (size_t i = 0; i < six.size(); ++i)
    {
        EXPECT_EQ(six[i].index, int(i / 2));
        EXPECT_EQ(six[i].other, int(i / 2));
    }
    EXPECT_EQ(quiet.services.CountCalls("MessageBox"), 0);
}

// Class 1 holds the ten 3-fold axes, giving 20 faces. The three arrangements split them as 5
// colours of 4 faces, again 5 of 4 but with opposite faces alike, and 10 of 2.
TEST(PredefinedColorIndex, IcosahedralArrangementsColourTheIcosahedron)
{
    ScopedScriptedServices quiet;
    std::unique_ptr<SymGroup> ico = SymGroup::Create(G::kIcosahedral);
    Poly poly;
    BuildPoly(poly, SolidAcross(IcosahedronPoints(), BothEnds(ico->mAxisSets[1])), false);
    ASSERT_EQ(poly.mFaces.mCount, 20);

    // Five colours, the faces of each across the faces of a regular tetrahedron.
    const std::vector<Coloured> tetrahedra = ColourFaces(poly, *ico, kIcosahedralArrangement1, 1);
    ExpectProperColouring(tetrahedra, 5, 4, 30);
    for (const Coloured& a : tetrahedra)
    {
        for (const Coloured& b : tetrahedra)
        {
            if (a.face != b.face && a.index == b.index)
            {
                // Outward normals of a regular tetrahedron meet at a cosine of -1/3: (1, 1, 1) and
                // (1, -1, -1), each divided by √3, give (1 - 1 - 1) / 3.
                EXPECT_NEAR(Vec3Dot(a.face->mZAxis, b.face->mZAxis), -1.0 / 3.0, 1e-12);
            }
        }
    }

    // Five colours, opposite faces alike.
    const std::vector<Coloured> pairs = ColourFaces(poly, *ico, kIcosahedralArrangement2, 1);
    ExpectProperColouring(pairs, 5, 4, 30);
    for (size_t i = 0; i < pairs.size(); i += 2)
        EXPECT_EQ(pairs[i].index, pairs[i + 1].index);

    // One colour per axis, so the two faces of a colour are the opposite ones.
    const std::vector<Coloured> ten = ColourFaces(poly, *ico, kIcosahedralArrangement3, 1);
    ExpectProperColouring(ten, 10, 2, 30);
    EXPECT_EQ(quiet.services.CountCalls("MessageBox"), 0);
}

// The faces across the 2-fold axes: each colour of the five gathers three mutually perpendicular
// axes (an inscribed octahedron's); of the rhombic dodecahedron's, the four around one 4-fold axis,
// or three faces at 120 degrees from each other.
TEST(PredefinedColorIndex, RhombicArrangementsGroupTheirAxes)
{
    ScopedScriptedServices quiet;
    Poly poly;
    std::unique_ptr<SymGroup> ico = SymGroup::Create(G::kIcosahedral);
    std::map<int, std::vector<Vec3D>> octahedra;
    for (const Vec3D& n : BothEnds(ico->mAxisSets[2]))
    {
        Face* f = FaceWithNormal(poly, n);
        int other = -2;
        const int index = GetPredefinedColorIndex(ico.get(), kRhombicTriacontahedralArrangement1, &ico->mAxisSets[2], f,
                                                  &other);
        // Both ends of an axis share a colour here, so the index of the opposite face equals the
        // face's own.
        EXPECT_EQ(other, index);
        octahedra[index].push_back(n);
    }
    // The 15 axes have 30 ends, which five colours split into groups of six: three axes with both
    // ends.
    ASSERT_EQ(octahedra.size(), 5u);
    for (const auto& [index, normals] : octahedra)
    {
        ASSERT_EQ(normals.size(), 6u);
        for (const Vec3D& a : normals)
        {
            for (const Vec3D& b : normals)
            {
                const double d = Vec3Dot(a, b);
                // Within a group, a direction meets itself at 1, its opposite at -1 and the other
                // four at 0. The directions must have unit length for this.
                EXPECT_TRUE(std::fabs(d) < 1e-12 || std::fabs(std::fabs(d) - 1.0) < 1e-12) << d;
            }
        }
    }

    std::unique_ptr<SymGroup> oct = SymGroup::Create(G::kOctahedral);
    std::map<int, std::vector<Vec3D>> zones, triangles;
    std::set<int> six;
    for (const Vec3D& n : BothEnds(oct->mAxisSets[2]))
    {
        Face* f = FaceWithNormal(poly, n);
        int other = -2;
        // The same 12 ends are sorted three ways: 3 groups of 4, 4 groups of 3, and one colour for
        // each of the 6 axes.
        zones[GetPredefinedColorIndex(oct.get(), kRhombicDodecahedralArrangement1, &oct->mAxisSets[2], f, &other)]
            .push_back(n);
        const int index = GetPredefinedColorIndex(oct.get(), kRhombicDodecahedralArrangement2, &oct->mAxisSets[2], f,
                                                  &other);
        triangles[index].push_back(n);
        six.insert(GetPredefinedColorIndex(oct.get(), kRhombicDodecahedralArrangement3, &oct->mAxisSets[2], f, &other));
    }
    ASSERT_EQ(zones.size(), 3u);
    for (const auto& [index, normals] : zones)
    {
        ASSERT_EQ(normals.size(), 4u);
        // All across one coordinate axis: one component zero throughout.
        int zeroAxis = -1;
        for (int k = 0; k < 3; ++k)
        {
            // The exact comparison with zero works because this group is used as created. After a
            // rotation the component would only be close to zero.
            if (std::all_of(normals.begin(), normals.end(), [k](const Vec3D& v) { return v[k] == 0.0; }))
                zeroAxis = k;
        }
        // Colour 0 belongs to the faces around z, 1 to those around y and 2 to those around x. If
        // no component is zero throughout, zeroAxis stays -1 and matches none of them.
        EXPECT_EQ(zeroAxis, index == 0 ? 2 : index == 1 ? 1 : 0);
    }
    ASSERT_EQ(triangles.size(), 4u);
    for (const auto& [index, normals] : triangles)
    {
        ASSERT_EQ(normals.size(), 3u);
        // The cosine of 120 degrees is -0.5. The wrapped index compares the pairs 0-1, 1-2 and
        // 2-0.
        for (size_t a = 0; a < 3; ++a)
            EXPECT_NEAR(Vec3Dot(normals[a], normals[(a + 1) % 3]), -0.5, 1e-12);
    }
    EXPECT_EQ(six, (std::set<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(quiet.services.CountCalls("MessageBox"), 0);
}

// The tables, end by end: + is the face the axis direction points to.
TEST(PredefinedColorIndex, TablesGiveEachEndItsIndex)
{
    ScopedScriptedServices quiet;
    // One arrangement with the group kind and the axis class c it applies to. Entry i of plus is
    // the index of the face that axis i points to, entry i of minus that of the face at its other
    // end, so both lists need one entry per axis.
    struct Case
    {
        const char* name;
        uint32_t flag;
        int kind;
        int c;
        std::vector<int> plus;
        std::vector<int> minus;
    };
    // Only Dodecahedral 1, Icosahedral 1 and Rhombic dodecahedral 2 tell the two ends of an axis
    // apart, and they do so on all their axes; in the other rows plus equals minus. For instance,
    // axis 3 of Dodecahedral 1 has 2 at its + end and 0 at its - end.
    const Case cases[] = {
        {"Dodecahedral 1", kDodecahedralArrangement1, G::kIcosahedral, 0, {0, 2, 1, 2, 3, 2}, {1, 3, 3, 0, 0, 1}},
        {"Dodecahedral 2", kDodecahedralArrangement2, G::kIcosahedral, 0, {0, 1, 2, 3, 4, 5}, {0, 1, 2, 3, 4, 5}},
        {"Icosahedral 1",
         kIcosahedralArrangement1,
         G::kIcosahedral,
         1,
         {0, 1, 1, 2, 2, 0, 3, 4, 4, 2},
         {2, 3, 0, 3, 1, 3, 4, 1, 0, 4}},
        {"Icosahedral 2",
         kIcosahedralArrangement2,
         G::kIcosahedral,
         1,
         {0, 1, 2, 3, 0, 3, 4, 1, 2, 4},
         {0, 1, 2, 3, 0, 3, 4, 1, 2, 4}},
        {"Icosahedral 3",
         kIcosahedralArrangement3,
         G::kIcosahedral,
         1,
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9},
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"Rhombic triacontahedral 1",
         kRhombicTriacontahedralArrangement1,
         G::kIcosahedral,
         2,
         {0, 0, 0, 1, 2, 3, 4, 3, 4, 1, 2, 4, 3, 2, 1},
         {0, 0, 0, 1, 2, 3, 4, 3, 4, 1, 2, 4, 3, 2, 1}},
        {"Rhombic triacontahedral 2",
         kRhombicTriacontahedralArrangement2,
         G::kIcosahedral,
         2,
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14},
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}},
        {"Cubic", kCubicArrangement, G::kOctahedral, 0, {0, 1, 2}, {0, 1, 2}},
        {"Octahedral", kOctahedralArrangement, G::kOctahedral, 1, {0, 1, 2, 3}, {0, 1, 2, 3}},
        {"Rhombic dodecahedral 1", kRhombicDodecahedralArrangement1, G::kOctahedral, 2, {0, 0, 1, 1, 2, 2},
         {0, 0, 1, 1, 2, 2}},
        {"Rhombic dodecahedral 2", kRhombicDodecahedralArrangement2, G::kOctahedral, 2, {0, 2, 1, 3, 2, 1},
         {1, 3, 2, 0, 0, 3}},
        {"Rhombic dodecahedral 3", kRhombicDodecahedralArrangement3, G::kOctahedral, 2, {0, 1, 2, 3, 4, 5},
         {0, 1, 2, 3, 4, 5}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Turned, so that the face's normal and not a fixed frame decides the end.
        std::unique_ptr<SymGroup> g = SymGroup::Create(c.kind);
        Mat3 turn;
        turn.SetRotation(Vec3D{1, -2, 0.5}, 0.9);
        g->Rotate(turn);
        // Read after the rotation, so the normals made from these axes are turned along with the
        // group.
        const SymAxisSet& set = g->mAxisSets[c.c];
        // The loop indexes the lists by axis number, so a differing count has to end the test
        // before it reads past them.
        ASSERT_EQ(size_t(set.mNumAxes), c.plus.size());
        Poly poly;
        for (int i = 0; i < set.mNumAxes; ++i)
        {
            Vec3D far;
            Vec3Neg(far, set.mAxes[i].mDir);
            int other = -2;
            EXPECT_EQ(GetPredefinedColorIndex(g.get(), c.flag, &set, FaceWithNormal(poly, set.mAxes[i].mDir), &other),
                      c.plus[size_t(i)])
                << "axis " << i << " +";
            // Has to come before the second call, which overwrites other with the index of the +
            // end.
            EXPECT_EQ(other, c.minus[size_t(i)]);
            EXPECT_EQ(GetPredefinedColorIndex(g.get(), c.flag, &set, FaceWithNormal(poly, far), &other),
                      c.minus[size_t(i)])
                << "axis " << i << " -";
            EXPECT_EQ(other, c.plus[size_t(i)]);
        }
    }
    EXPECT_EQ(quiet.services.CountCalls("MessageBox"), 0);
}

// Requests that no arrangement covers return -1 without a message box, unlike a face that lies off
// the axes of a covered class.
TEST(PredefinedColorIndex, NoArrangementNoIndex)
{
    ScopedScriptedServices quiet;
    Poly poly;
    std::unique_ptr<SymGroup> ico = SymGroup::Create(G::kIcosahedral);
    std::unique_ptr<SymGroup> oct = SymGroup::Create(G::kOctahedral);
    std::unique_ptr<SymGroup> tet = SymGroup::Create(G::kTetrahedral);
    Face* onFive = FaceWithNormal(poly, ico->mAxisSets[0].mAxes[2].mDir);
    // Axis 1 of the octahedral class 0. The cubic arrangement gives it index 1, which is what the
    // last check of this test expects.
    Face* onFour = FaceWithNormal(poly, oct->mAxisSets[0].mAxes[1].mDir);
    Face* onThree = FaceWithNormal(poly, tet->mAxisSets[0].mAxes[0].mDir);
    int other = -2;
    // No arrangement bit, no class, an arrangement of another class or group kind.
    EXPECT_EQ(GetPredefinedColorIndex(ico.get(), 0xfff, &ico->mAxisSets[0], onFive, &other), -1);
    EXPECT_EQ(GetPredefinedColorIndex(ico.get(), kDodecahedralArrangement1, nullptr, onFive, &other), -1);
    // The first bit belongs to class 1 of this group. The second does belong to a class 0, but of
    // the octahedral group, so the class number alone must not decide.
    EXPECT_EQ(GetPredefinedColorIndex(ico.get(), kIcosahedralArrangement1 | kCubicArrangement, &ico->mAxisSets[0],
                                      onFive, &other),
              -1);
    // The reverse case: an arrangement for class 0 of the icosahedral group, asked with class 0 of
    // the octahedral one.
    EXPECT_EQ(GetPredefinedColorIndex(oct.get(), kDodecahedralArrangement1, &oct->mAxisSets[0], onFour, &other), -1);
    // Even with the whole mask set, the tetrahedral group has no arrangement to offer.
    EXPECT_EQ(GetPredefinedColorIndex(tet.get(), kSpecialArrangements, &tet->mAxisSets[0], onThree, &other), -1);
    EXPECT_EQ(quiet.services.CountCalls("MessageBox"), 0);
    // The bits of the other classes of the same group do not disturb this one.
    EXPECT_EQ(GetPredefinedColorIndex(oct.get(), kSpecialArrangements & ~kRhombicDodecahedralArrangement1 &
                                                     ~kRhombicDodecahedralArrangement2,
                                      &oct->mAxisSets[0], onFour, &other),
              1);
}

// Here the class and the arrangement agree, but the normal lies along none of the class's axes.
// That is reported as an error on top of the -1.
TEST(PredefinedColorIndex, FaceOffTheClassAxesIsAnIllegalAxis)
{
    ScopedScriptedServices scripted;
    Poly poly;
    std::unique_ptr<SymGroup> ico = SymGroup::Create(G::kIcosahedral);
    // On a 3-fold axis, asked about the 5-fold class.
    Face* f = FaceWithNormal(poly, ico->mAxisSets[1].mAxes[0].mDir);
    int other = -2;
    EXPECT_EQ(GetPredefinedColorIndex(ico.get(), kDodecahedralArrangement1, &ico->mAxisSets[0], f, &other), -1);
    // Asserted rather than expected, because the next line dereferences the last recorded call.
    ASSERT_EQ(scripted.services.CountCalls("MessageBox"), 1);
    EXPECT_EQ(scripted.services.LastCall()->text, "GetPredefinedColorIndex: Illegal axis");
}

// A face whose own normal fits no axis can still be placed through a face coplanar with it. The
// axis comes from the other face, but the end is decided by the face's own normal.
TEST(PredefinedColorIndex, CoincidentFaceLendsItsAxis)
{
    ScopedScriptedServices scripted;
    Poly poly;
    std::unique_ptr<SymGroup> ico = SymGroup::Create(G::kIcosahedral);
    const SymAxis& axis = ico->mAxisSets[0].mAxes[3];
    // A face without a plane of its own, in a ring with one on the axis's + end.
    Face* bare = FaceWithNormal(poly, Vec3D{});
    Face* placed = FaceWithNormal(poly, axis.mDir);
    // The two faces form a closed ring, so either one can be reached from the other.
    bare->mNextCoplanar = placed;
    placed->mNextCoplanar = bare;
    int other = -2;
    // Its own normal is not the axis direction: the - end.
    EXPECT_EQ(GetPredefinedColorIndex(ico.get(), kDodecahedralArrangement1, &ico->mAxisSets[0], bare, &other), 0);
    EXPECT_EQ(other, 2);
    // Axis 3 has index 2 at its + end and 0 at its - end, so the two faces get swapped answers
    // although they share the axis.
    EXPECT_EQ(GetPredefinedColorIndex(ico.get(), kDodecahedralArrangement1, &ico->mAxisSets[0], placed, &other), 2);
    EXPECT_EQ(other, 0);
    EXPECT_EQ(scripted.services.CountCalls("MessageBox"), 0);
    // The ring is undone before poly goes out of scope, so neither face still points to the other
    // by then.
    bare->mNextCoplanar = nullptr;
    placed->mNextCoplanar = nullptr;
}
}  // namespace predefined_color_index_test
