// What the model's faces draw of its stellation: the mesh's corners and sides and the cell lines
// with the coplanar stencil chosen, the two passes of a face that shows an opaque picture, a picture
// on a stellated face, and the selected face's diagram.

#include "StellationFaceDrawingFixture.h"

#include "kernel/FaceImage.h"
#include "kernel/RecordingSceneDrawer.h"
#include "kernel/ScriptedServices.h"
#include "mesh/Edge3D.h"
#include "mesh/Face3D.h"
#include "mesh/Face3DType.h"
#include "mesh/Model3D.h"
#include "mesh/StellationMesh.h"
#include "mesh/Vert3D.h"
#include "kernel/Tolerance.h"
#include "model/ElementDisplayOptions.h"
#include "model/FaceImagePlacement.h"
#include "model/FaceType.h"
#include "model/StellationSettings.h"
#include "stellation/PolyStellation.h"
#include "stellation/Stellation.h"
#include "stellation/StellationCell.h"
#include "stellation/StellationCellLayer.h"
#include "stellation/StellationDiagram.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <set>
#include <vector>

namespace stellation_face_drawing_test
{
namespace
{
using StellationFaceDrawing = StellationFaceDrawingFixture<>;

// Whether the point lies in the plane of one of the model's faces.
bool OnAFacePlane(const Poly& poly, const double* p)
{
    for (const FaceVert* f = poly.mFaces.mFirst; f; f = f->mNext)
    {
        const Vec3D n = f->GetNormal();
        const double d = (p[0] - f->mCentre.x) * n.x + (p[1] - f->mCentre.y) * n.y + (p[2] - f->mCentre.z) * n.z;
        if (std::fabs(d) < 1e-9)
            return true;
    }
    return false;
}

// Each face of the octahedron is alone in its plane and convex: under the stencil the faces go
// pushed back, and the stellation's corners and sides on them follow, all in the planes of faces.
TEST_F(StellationFaceDrawing, TheStellationsCornersAndSidesLieOnItsFacesAfterThem)
{
    Poly& poly = StellaOctangula();
    GetElementDisplayOptions().mShowVerts = GetElementDisplayOptions().mShowEdges = true;
    DrawStellationView(poly, false, 1.0, 1.0);
    EXPECT_TRUE(Rings().empty());
    std::set<std::pair<Point, Point>> sides;
    std::set<Point> corners;
    bool pushed = false, outlined = false;
    int faces = 0;
    for (const auto& c : drawer.calls)
    {
        if (c.name == "PushFacesBehindLines")
            pushed = c.values[0] != 0.0;
        else if (c.name == "AddTriangle")
        {
            ++faces;
            EXPECT_TRUE(pushed);
            EXPECT_FALSE(outlined);
        }
        else if (c.name == "Line" || c.name == "Point")
        {
            outlined = true;
            EXPECT_FALSE(pushed);
            const bool line = c.name == "Line";
            // The default colours: green sides, blue corners.
            EXPECT_EQ(c.values[line ? 7 : 5], 1.0);
            EXPECT_TRUE(OnAFacePlane(poly, &c.values[0]));
            if (!line)
            {
                corners.insert(Key(c.values[0], c.values[1], c.values[2]));
                continue;
            }
            EXPECT_TRUE(OnAFacePlane(poly, &c.values[3]));
            const Point a = Key(c.values[0], c.values[1], c.values[2]);
            const Point b = Key(c.values[3], c.values[4], c.values[5]);
            sides.insert(a < b ? std::make_pair(a, b) : std::make_pair(b, a));
        }
    }
    EXPECT_GE(faces, 8);
    // The compound of two tetrahedra as a surface: 14 corners, 36 sides.
    EXPECT_EQ(corners.size(), 14u);
    EXPECT_EQ(sides.size(), 36u);

    // The model's own view shows the stellation's marks on its faces as well.
    drawer.calls.clear();
    GetElementDisplayOptions().mShowVerts = GetElementDisplayOptions().mShowEdges = false;
    GetElementDisplayOptions().mShowStelEdges = true;
    poly.DrawBaseModel(1.0, 1.0);
    EXPECT_TRUE(Rings().empty());
    int lines = 0;
    for (const auto& c : drawer.calls)
        lines += c.name == "Line";
    // Every side is drawn from each of its two planes, in one draw for the solid sides and one for
    // the dashed (those in the hollows between the spikes).
    EXPECT_EQ(lines, 36 * 2);
    EXPECT_EQ(drawer.CountCalls("DrawLines"), 2);
}

// The cell lines do not hold faces alone in their planes and convex to the stencil: they follow all
// the faces, pushed back, unlit with lighting switched off once. The pentagonal prism's first
// stellation caps each end with a pentagram whose inner pentagon's sides, the prism's cap edges, are
// the cell lines: five a cap, on the stellation pane and on the model's own.
TEST_F(StellationFaceDrawing, CellLinesFollowTheFacesPushedBackWithoutTheStencil)
{
    Poly& poly = Stellated("Pentagonal Prism", 1);
    ASSERT_TRUE(GetStellationMesh(*GetFaceStellation(poly), false));
    GetElementDisplayOptions().mShowEdges = true;
    GetStellationSettings().showCellLines = true;
    GetStellationSettings().cellLineColor = ColorRGB{1.0f, 0.0f, 0.0f};
    const auto atACorner = [&poly](const double* p) {
        for (const FaceVert* v = poly.mVerts.mFirst; v; v = v->mNext)
            if (Vec3Distance(v->mPoint, Vec3D{p[0], p[1], p[2]}) < 1e-9)
                return true;
        return false;
    };
    const struct
    {
        const char* name;
        bool stellationPane;
    } kCases[] = {{"stellation pane", true}, {"model pane", false}};
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.name);
        drawer.calls.clear();
        if (c.stellationPane)
            DrawStellationView(poly, false, 1.0, 1.0);
        else
            poly.DrawBaseModel(1.0, 1.0);
        EXPECT_TRUE(Rings().empty());
        bool pushed = false, lit = drawer.lighting, afterFaces = false;
        int faces = 0, cellLines = 0, switchedOff = 0;
        for (const auto& call : drawer.calls)
        {
            if (call.name == "PushFacesBehindLines")
                pushed = call.values[0] != 0.0;
            else if (call.name == "SetLighting")
            {
                switchedOff += lit && call.values[0] == 0.0 ? 1 : 0;
                lit = call.values[0] != 0.0;
            }
            else if (call.name == "AddTriangle")
            {
                ++faces;
                EXPECT_FALSE(afterFaces);
            }
            else if (call.name == "Line" && call.values[6] == 1.0 && call.values[7] == 0.0)
            {
                ++cellLines;
                afterFaces = true;
                EXPECT_FALSE(pushed);
                EXPECT_FALSE(lit);
                EXPECT_TRUE(atACorner(&call.values[0]));
                EXPECT_TRUE(atACorner(&call.values[3]));
            }
        }
        EXPECT_GE(faces, 7);
        EXPECT_EQ(cellLines, 2 * 5);
        EXPECT_EQ(switchedOff, 1);
        EXPECT_TRUE(lit);
    }
}

// A model pane builds the stellation's mesh that its faces show when nothing built it yet: the
// sides on the faces, and the axes of the selected face's diagram, as long as the mesh measures
// the diagram: from the face's centre to the tip of a tetrahedron in its plane, 2 sqrt(6) / 3 at
// radius 1.
// The stellation pane's triangles follow what changes between frames: a face's colour and
// opacity, the explosion, and the stellation itself. The compound of two tetrahedra shows 24
// triangles, three on each face of the octahedron, with three times the octahedron's area.
TEST_F(StellationFaceDrawing, TheStellationPanesTrianglesFollowColourExplosionAndStellation)
{
    Poly& poly = StellaOctangula();
    struct Triangle
    {
        Vec3D corners[3];
        Vec3D normal;
        float rgba[4];
    };
    const auto draw = [&](double explode) {
        drawer.calls.clear();
        DrawStellationView(poly, false, 1.0, explode);
        std::vector<Triangle> triangles;
        for (const auto& c : drawer.calls)
            if (c.name == "AddTriangle")
            {
                const double* v = c.values.data();
                Triangle t;
                for (int i = 0; i < 3; ++i)
                    t.corners[i] = Vec3D{v[3 * i], v[3 * i + 1], v[3 * i + 2]};
                t.normal = Vec3D{v[9], v[10], v[11]};
                for (int i = 0; i < 4; ++i)
                    t.rgba[i] = float(v[12 + i]);
                triangles.push_back(t);
            }
        return triangles;
    };
    const auto area = [](const std::vector<Triangle>& triangles) {
        double sum = 0.0;
        for (const Triangle& t : triangles)
        {
            Vec3D a, b, cross;
            Vec3Sub(a, t.corners[1], t.corners[0]);
            Vec3Sub(b, t.corners[2], t.corners[0]);
            Vec3Cross(cross, a, b);
            sum += 0.5 * Vec3Length(cross);
        }
        return sum;
    };
    const std::vector<Triangle> first = draw(1.0);
    ASSERT_EQ(first.size(), 24u);

    // One face recoloured and made translucent: its three triangles change colour, nothing moves.
    FaceVert* face = poly.mFaces.mFirst;
    face->mColor = face->mBackColor = ColorRGB{0.25f, 0.5f, 0.75f};
    face->mOpacity = 0.5f;
    const std::vector<Triangle> recoloured = draw(1.0);
    ASSERT_EQ(recoloured.size(), first.size());
    int onFace = 0;
    for (size_t i = 0; i < first.size(); ++i)
    {
        const bool mine = Vec3Distance(recoloured[i].normal, face->mZAxis) < 1e-12;
        onFace += mine;
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(Vec3Distance(recoloured[i].corners[k], first[i].corners[k]), 0.0);
        const float expected[4] = {0.25f, 0.5f, 0.75f, 0.5f};
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(recoloured[i].rgba[k], mine ? expected[k] : first[i].rgba[k]) << i;
    }
    EXPECT_EQ(onFace, 3);

    // Exploded to twice the size, each triangle moves out by its face's centre.
    const std::vector<Triangle> exploded = draw(2.0);
    ASSERT_EQ(exploded.size(), first.size());
    for (size_t i = 0; i < first.size(); ++i)
    {
        const FaceVert* own = nullptr;
        for (const FaceVert* f = poly.mFaces.mFirst; f; f = f->mNext)
            if (Vec3Distance(first[i].normal, f->mZAxis) < 1e-12)
                own = f;
        ASSERT_TRUE(own);
        for (int k = 0; k < 3; ++k)
        {
            Vec3D moved;
            Vec3Sub(moved, exploded[i].corners[k], first[i].corners[k]);
            EXPECT_LT(Vec3Distance(moved, own->mCentre), 1e-12);
        }
    }

    // The octahedron itself, a new mesh: its eight faces whole, a third of the compound's area.
    Stellation* st = GetFaceStellation(poly);
    for (StellationCell* cell = st->mFirstCell; cell; cell = cell->next)
        StellationCell::SetIncluded(cell, cell->mLayer && cell->mLayer->mNumber == 0);
    const std::vector<Triangle> octahedron = draw(1.0);
    ASSERT_EQ(octahedron.size(), 8u);
    EXPECT_NEAR(area(first) / area(octahedron), 3.0, 1e-12);
}

TEST_F(StellationFaceDrawing, AModelSideBuildsTheStellationMeshItsFacesShow)
{
    Poly& poly = StellaOctangula();
    Stellation* side = GetFaceStellation(poly);
    side->DropModel3D();
    ElementDisplayOptions& o = GetElementDisplayOptions();
    o.mShowStelEdges = true;
    DrawModelSide(poly, false, 1.0, 1.0);
    EXPECT_NE(side->PeekModel3D(), nullptr);
    EXPECT_EQ(drawer.CountCalls("Line"), 36 * 2);

    side->DropModel3D();
    o.mShowStelEdges = false;
    FaceVert* face = poly.mFaces.mFirst;
    poly.mSelectedFace = face;
    Poly::SetSelectedFaceDisplay(1);
    o.mDiagnosticLabelFlags = kDiagnosticDiagramVertexCoords;
    drawer.calls.clear();
    DrawModelSide(poly, false, 1.0, 1.0);
    poly.DrawSelectedFace(0, 1.0, 1.0);
    const double r = 2.0 * std::sqrt(6.0) / 3.0;
    EXPECT_NEAR(GetStellationDiagram(face->mFaceType)->mRadius, r, 1e-9);
    // The two axes run from the face's centre in its plane.
    int axes = 0;
    for (const auto& c : drawer.calls)
        if (c.name == "Line")
        {
            const double* v = c.values.data();
            const double length = std::hypot(v[3] - v[0], v[4] - v[1], v[5] - v[2]);
            axes += std::fabs(length - r) < 1e-9;
        }
    EXPECT_EQ(axes, 2);
    poly.mSelectedFace = nullptr;
}

// The compound's surface has 24 convex sides along the tetrahedra's edges and 12 reflex ones where
// they cross (the octahedron's edges): those come dashed in the second pass, the others solid in
// the first; in the cutting colours only the cuts show.
TEST_F(StellationFaceDrawing, AnElementsMeshSidesAreSolidOrDashedByTheirDihedral)
{
    Poly& poly = StellaOctangula();
    Model3D* mesh = GetStellationMesh(*GetFaceStellation(poly), false);
    ASSERT_TRUE(mesh);
    const double scale = 2.0;
    const Vec3D offset{0.5, 0.0, 0.0};
    std::set<std::pair<Point, Point>> solid, dashed;
    int stipple = 0;
    for (const FaceVert* face = poly.mFaces.mFirst; face; face = face->mNext)
    {
        ASSERT_TRUE(face->mFace3D);
        for (const bool pass : {false, true})
        {
            drawer.calls.clear();
            Face3D::DrawElementEdges({face->mFace3D}, offset, scale, pass, false);
            for (const auto& c : drawer.calls)
            {
                if (c.name == "SetLineStipple")
                    stipple = int(c.values[0]);
                if (c.name != "Line")
                    continue;
                EXPECT_EQ(stipple, pass ? 0x0F0F : 0);
                // Ends: model vertices, moved and scaled.
                const Point a = Key(c.values[0] / scale - 0.5, c.values[1] / scale, c.values[2] / scale);
                const Point b = Key(c.values[3] / scale - 0.5, c.values[4] / scale, c.values[5] / scale);
                (pass ? dashed : solid).insert(a < b ? std::make_pair(a, b) : std::make_pair(b, a));
            }
            EXPECT_EQ(stipple, 0);  // switched off again
        }
    }
    EXPECT_EQ(solid.size(), 24u);
    EXPECT_EQ(dashed.size(), 12u);

    // Every face at once, as a ring of faces in one plane draws: the same sides, one draw call a pass,
    // the pattern switched on and off once.
    std::vector<const Face3D*> all;
    for (const FaceVert* face = poly.mFaces.mFirst; face; face = face->mNext)
        all.push_back(face->mFace3D);
    for (const bool pass : {false, true})
    {
        drawer.calls.clear();
        Face3D::DrawElementEdges(all, offset, scale, pass, false);
        int draws = 0, switches = 0;
        std::set<std::pair<Point, Point>> seen;
        for (const auto& c : drawer.calls)
        {
            draws += c.name == "DrawLines";
            switches += c.name == "SetLineStipple";
            if (c.name != "Line")
                continue;
            const Point a = Key(c.values[0] / scale - 0.5, c.values[1] / scale, c.values[2] / scale);
            const Point b = Key(c.values[3] / scale - 0.5, c.values[4] / scale, c.values[5] / scale);
            seen.insert(a < b ? std::make_pair(a, b) : std::make_pair(b, a));
        }
        EXPECT_EQ(draws, 1);
        EXPECT_EQ(switches, pass ? 2 : 0);
        EXPECT_EQ(seen, pass ? dashed : solid);
    }
    std::set<Point> corners;
    for (int i = 0; i < mesh->GetNumVerts(); ++i)
        if (const Vert3D* v = mesh->GetVert(i))
            corners.insert(Key(v->mPos.x, v->mPos.y, v->mPos.z));
    for (const auto* sides : {&solid, &dashed})
        for (const auto& [a, b] : *sides)
        {
            EXPECT_TRUE(corners.count(a));
            EXPECT_TRUE(corners.count(b));
        }

    // The corners of every face at once: each mesh corner in one draw, once, though many facelets share it.
    drawer.calls.clear();
    Face3D::DrawElementVertices(all, offset, scale);
    std::vector<Point> drawn;
    int pointDraws = 0;
    for (const auto& c : drawer.calls)
    {
        pointDraws += c.name == "DrawPoints";
        if (c.name == "Point")
            drawn.push_back(Key(c.values[0] / scale - 0.5, c.values[1] / scale, c.values[2] / scale));
    }
    EXPECT_EQ(pointDraws, 1);
    EXPECT_EQ(std::set<Point>(drawn.begin(), drawn.end()), corners);
    EXPECT_EQ(drawn.size(), corners.size());

    // With the cutting colours only cut sides show: none until the element's sides are cut by the
    // user, then every one in the user's colour, over the two passes.
    const FaceVert* face = poly.mFaces.mFirst;
    const auto cutLines = [&]() {
        drawer.calls.clear();
        for (const bool pass : {false, true})
            Face3D::DrawElementEdges({face->mFace3D}, Vec3D{}, 1.0, pass, true);
        std::vector<const RecordingSceneDrawer::Call*> lines;
        for (const auto& c : drawer.calls)
            if (c.name == "Line")
                lines.push_back(&c);
        return lines;
    };
    EXPECT_TRUE(cutLines().empty());
    std::vector<std::pair<Edge3D*, uint32_t>> saved;
    int sides = 0;
    const Face3D* facelet = face->mFace3D;
    do
    {
        for (int k = 0; k < facelet->mType->mNumSides; ++k, ++sides)
        {
            Edge3D& e = facelet->mEdges[size_t(k)];
            ASSERT_EQ(e.mCoincEdge, nullptr);  // two facelets at every side of this surface
            saved.emplace_back(&e, e.mFlags);
            e.mFlags |= kEdge3DUserCut;
        }
        facelet = facelet->mNextOnElement;
    } while (facelet && facelet != face->mFace3D);
    const auto lines = cutLines();
    for (const auto& [e, f] : saved)
        e->mFlags = f;
    EXPECT_EQ(int(lines.size()), sides);
    for (const auto* c : lines)
    {
        EXPECT_FLOAT_EQ(float(c->values[6]), 1.0f);
        EXPECT_FLOAT_EQ(float(c->values[7]), 0.9f);
        EXPECT_FLOAT_EQ(float(c->values[8]), 0.9f);
    }
}

TEST_F(StellationFaceDrawing, TheSelectedFacesDiagramWritesNoDepth)
{
    Poly& poly = StellaOctangula();
    poly.mSelectedFace = poly.mFaces.mFirst;
    Poly::SetSelectedFaceDisplay(1);
    poly.DrawSelectedFace(0, 1.0, 1.0);
    std::vector<double> masks;
    for (const auto& c : drawer.calls)
        if (c.name == "SetDepthMask")
            masks.push_back(c.values[0]);
    EXPECT_EQ(masks, (std::vector<double>{0.0, 1.0}));
    EXPECT_GT(drawer.CountCalls("AddTriangle") + drawer.CountCalls("DrawTriangles"), 0);
    EXPECT_TRUE(drawer.depthMask);
    EXPECT_TRUE(drawer.lighting);
    poly.mSelectedFace = nullptr;
}

// The diagnostic labels come with the diagram on the selected face: the region numbers in the
// face's plane and the numbers of the octahedron's six lines (the parallel face makes none) with
// "Main"; nothing without the diagnostic bits.
TEST_F(StellationFaceDrawing, TheSelectedFacesDiagramCarriesItsLabels)
{
    Poly& poly = StellaOctangula();
    FaceVert* face = poly.mFaces.mFirst;
    poly.mSelectedFace = face;
    Poly::SetSelectedFaceDisplay(1);
    ElementDisplayOptions& o = GetElementDisplayOptions();
    o.mDiagnosticLabelFlags = 0;
    poly.DrawSelectedFace(0, 1.0, 1.0);
    EXPECT_EQ(drawer.CountCalls("DrawRasterText"), 0);
    EXPECT_EQ(drawer.CountCalls("DrawSceneText"), 0);

    o.mDiagnosticLabelFlags = kDiagnosticRegionNumbers | kDiagnosticLineNumbers;
    drawer.calls.clear();
    poly.DrawSelectedFace(0, 1.0, 1.0);
    const FaceType* type = face->mFaceType;
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(drawer.CountCalls("DrawRasterText"), GetStellationDiagram(type)->GetNumRegions());
    const double distance = Vec3Dot(face->mCentre, face->mZAxis);
    bool depthOff = false;
    int lineLabels = 0;
    for (const auto& c : drawer.calls)
    {
        if (c.name == "SetDepthMask")
            depthOff = c.values[0] == 0.0;
        if (c.name == "DrawRasterText")
        {
            EXPECT_TRUE(depthOff);
            EXPECT_NEAR(Vec3Dot(Vec3D{c.values[0], c.values[1], c.values[2]}, face->mZAxis), distance, 1e-9);
        }
        if (c.name == "DrawSceneText")
        {
            EXPECT_TRUE(depthOff);
            lineLabels += c.text != "Main";
        }
    }
    EXPECT_EQ(lineLabels, 6);
    EXPECT_EQ(drawer.CountCalls("DrawSceneText"), 7);
    poly.mSelectedFace = nullptr;
}

// A square picture on a face of the octahedron, fitted around the face's circle in the stellation:
// the stella octangula shows it on the three tips that stand in the face's plane (the middle of the
// plane lies inside the other tetrahedron), and the tips' outer corners, twice as far from the
// centre as the face's own, reach the picture's edge circle. The picture stays with the model's
// points when the faces are pulled apart.
TEST_F(StellationFaceDrawing, AStellatedFaceShowsItsPictureWhereTheCircleFitPutsIt)
{
    Poly& poly = StellaOctangula();
    FaceVert* face = poly.mFaces.mFirst;
    FaceImage* image = FaceImage::Create(nullptr, FaceImage::kProjectEachFace, FaceImage::kWrapClamp, face, false);
    face->mImage.Set(image);
    FitImageAroundFaceCircle(*image, *face, StellatedFaceReach);
    drawer.coplanarStencil = false;

    double faceArea = 0.0;
    {
        const Vec3D& a = face->mNeighbours[0]->mPoint;
        Vec3D ab, ac, cross;
        Vec3Sub(ab, face->mNeighbours[1]->mPoint, a);
        Vec3Sub(ac, face->mNeighbours[2]->mPoint, a);
        Vec3Cross(cross, ab, ac);
        faceArea = Vec3Length(cross) / 2.0;
    }
    const double planeDistance = Vec3Dot(face->mCentre, face->mZAxis);

    for (const double explosion : {1.0, 1.5})
    {
        SCOPED_TRACE(explosion);
        drawer.calls.clear();
        DrawStellationView(poly, false, 1.0, explosion);
        double area = 0.0, farthest = 0.0;
        int pictures = 0, highlights = 0;
        bool inside = true;
        for (size_t i = 0; i < drawer.calls.size(); ++i)
        {
            const RecordingSceneDrawer::Call& call = drawer.calls[i];
            if (call.name != "AddTriangle")
                continue;
            const std::vector<double>& v = call.values;
            if (call.text != "image")
            {
                // Only the pictured face's second pass is black.
                if (v[12] + v[13] + v[14] == 0.0)
                    ++highlights;
                continue;
            }
            ++pictures;
            EXPECT_EQ(v[12] + v[13] + v[14], 3.0);  // white: the picture is not tinted
            ASSERT_LT(i + 1, drawer.calls.size());
            ASSERT_EQ(drawer.calls[i + 1].name, "TexPoints");
            const std::vector<double>& t = drawer.calls[i + 1].values;
            ASSERT_EQ(t.size(), 17u);
            Vec3D p[3];
            for (int k = 0; k < 3; ++k)
            {
                p[k] = Vec3D{t[size_t(3 * k)], t[size_t(3 * k + 1)], t[size_t(3 * k + 2)]};
                EXPECT_NEAR(Vec3Dot(p[k], face->mZAxis), planeDistance, 1e-9);
                const double u = t[9] * p[k].x + t[10] * p[k].y + t[11] * p[k].z + t[12];
                const double w = t[13] * p[k].x + t[14] * p[k].y + t[15] * p[k].z + t[16];
                const double d = std::hypot(u - 0.5, w - 0.5);
                inside = inside && d < 0.5 + 1e-9;
                farthest = std::max(farthest, d);
            }
            Vec3D ab, ac, cross;
            Vec3Sub(ab, p[1], p[0]);
            Vec3Sub(ac, p[2], p[0]);
            Vec3Cross(cross, ab, ac);
            area += Vec3Length(cross) / 2.0;
        }
        EXPECT_GT(pictures, 0);
        EXPECT_EQ(highlights, pictures);
        EXPECT_NEAR(area, 3.0 * faceArea, 1e-9);
        EXPECT_TRUE(inside);
        EXPECT_NEAR(farthest, 0.5, 1e-9);
    }
    face->mImage.Set(nullptr);
}

TEST_F(StellationFaceDrawing, AFaceWithAnOpaquePictureTakesASecondPassForItsHighlight)
{
    model = OpenNamed("Cube");
    ASSERT_TRUE(model);
    Poly& poly = model->poly;
    poly.UpdateFaceDiagramColors();
    FaceVert* pictured = poly.mFaces.mFirst;
    pictured->mFlags |= FaceVert::kOpaqueImageInRing;
    drawer.coplanarStencil = false;
    struct Case
    {
        const char* name;
        bool picking;
        int depthMaskCalls;
    };
    for (const Case& c : {Case{"drawing", false, 2}, Case{"picking", true, 0}})
    {
        SCOPED_TRACE(c.name);
        drawer.calls.clear();
        drawer.picking = c.picking;
        poly.DrawBaseModel(1.0, 1.0);
        EXPECT_EQ(drawer.CountCalls("SetDepthMask"), c.depthMaskCalls);
        if (c.picking)
        {
            for (const auto& call : drawer.calls)
            {
                if (call.name == "SetBlendMode")
                {
                    EXPECT_NE(call.values[0], 3.0);
                }
            }
            continue;
        }
        // Depth writes off and no highlight while the face is laid, then the face again in black,
        // added over what is there.
        std::vector<std::string> order;
        int first = 0, second = 0;
        bool additive = false, off = false;
        for (const auto& call : drawer.calls)
        {
            if (call.name == "SetDepthMask")
            {
                off = call.values[0] == 0.0;
                order.push_back(off ? "writes off" : "writes on");
            }
            else if (call.name == "SetMaterialSpecular" && !order.empty() && order.size() < 4)
                order.push_back(call.values[0] == 0.0 ? "no highlight" : "highlight");
            else if (call.name == "SetBlendMode")
            {
                if (call.values[0] == 3.0)
                {
                    order.push_back("additive");
                }
                additive = call.values[0] == 3.0;
            }
            else if (call.name == "AddTriangle")
            {
                if (off)
                    ++first;
                if (additive)
                {
                    ++second;
                    EXPECT_EQ(call.values[12], 0.0);
                    EXPECT_EQ(call.values[13], 0.0);
                    EXPECT_EQ(call.values[14], 0.0);
                    EXPECT_TRUE(call.text.empty());  // no picture in the highlight pass
                }
            }
        }
        EXPECT_EQ(order, (std::vector<std::string>{"writes off", "no highlight", "writes on", "highlight", "additive"}));
        // A square is two triangles, in each pass.
        EXPECT_EQ(first, 2);
        EXPECT_EQ(second, 2);
        EXPECT_EQ(drawer.blendMode, 0);
        EXPECT_TRUE(drawer.depthMask);
    }
}
}  // namespace
}  // namespace stellation_face_drawing_test
