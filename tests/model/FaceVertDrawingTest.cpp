#include "kernel/LineBatch.h"
#include "kernel/Polygon3D.h"
#include "kernel/RingVert.h"
#include "kernel/RecordingSceneDrawer.h"
#include "kernel/RenderSettings.h"
#include "model/ElementDisplayOptions.h"
#include "model/FaceType.h"
#include "model/FaceVert.h"
#include "model/LabelText.h"
#include "model/Poly.h"
#include "support/PolyBuilder.h"
#include "support/WindowMappingDrawer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace face_vert_drawing_test
{
namespace
{
// A cube with edges drawn into a recording drawer; label bits, text switch and edge width are put
// back afterwards.
struct CubeDrawing : ::testing::Test
{
    Poly poly;
    RecordingSceneDrawer drawer;
    ScopedSceneDrawer scope{&drawer};
    ElementDisplayOptions savedOptions = GetElementDisplayOptions();
    float savedEdgeWidth = GetRenderSettings().edgeWidth;

    CubeDrawing()
    {
        BuildPoly(poly, CubeSpec(), true);
        // One type per side, so that vertices qualify for labels.
        for (bool dual : {false, true})
        {
            FaceType* type = poly.GetSide(dual).AppendFaceType(std::make_unique<FaceType>(&poly, nullptr, 0, 0));
            ElemList& list = dual ? static_cast<ElemList&>(poly.mVerts) : static_cast<ElemList&>(poly.mFaces);
            for (FaceVert* e = list.mFirst; e; e = e->mNext)
                type->AddFace(e);
        }
    }
    ~CubeDrawing() override
    {
        GetElementDisplayOptions() = savedOptions;
        GetRenderSettings().edgeWidth = savedEdgeWidth;
    }

    std::vector<double> LastLine() const
    {
        const RecordingSceneDrawer::Call* line = drawer.LastCall("Line");
        return line ? std::vector<double>(line->values.begin(), line->values.begin() + 6) : std::vector<double>{};
    }

    std::vector<double> LineWidths() const
    {
        std::vector<double> widths;
        for (const auto& call : drawer.calls)
            if (call.name == "SetLineWidth")
                widths.push_back(call.values[0]);
        return widths;
    }
};

void ExpectColor(const ColorRGB& actual, const ColorRGB& expected)
{
    EXPECT_EQ(actual.r, expected.r);
    EXPECT_EQ(actual.g, expected.g);
    EXPECT_EQ(actual.b, expected.b);
}

FaceVert* Element(ElemList& list, int i)
{
    return list.GetNth(i);
}
}  // namespace

TEST_F(CubeDrawing, TheSelectedEdgeIsDrawnThreeTimesAsWide)
{
    GetRenderSettings().edgeWidth = 2.0f;
    drawer.lineScale = 1.5f;
    FaceVert* face = Element(poly.mFaces, 0);
    poly.mSelectedElement = face->mEdges[1];

    struct Case
    {
        int side;
        bool noWiden;
        std::vector<double> widths;
    };
    const std::vector<Case> cases = {
        {1, false, {9.0, 3.0}},  // widened, then back to width x line scale
        {1, true, {}},
        {2, false, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.side);
        drawer.calls.clear();
        {
            LineBatch batch;
            face->DrawSide(c.side, Vec3D{}, 1.0, c.noWiden, batch);
        }
        EXPECT_EQ(LineWidths(), c.widths);
        ASSERT_EQ(drawer.CountCalls("Line"), 1);
        if (!c.widths.empty())
        {
            // The wide line is a batch of its own, drawn between the two width changes.
            ASSERT_EQ(drawer.calls.size(), 4u);
            EXPECT_EQ(drawer.calls[0].name, "SetLineWidth");
            EXPECT_EQ(drawer.calls[1].name, "DrawLines");
            EXPECT_EQ(drawer.calls[3].name, "SetLineWidth");
            EXPECT_EQ(drawer.lineWidth, 3.0f);
        }
    }
}

TEST_F(CubeDrawing, BothFacesOfASideEmitTheSameLine)
{
    // Sides keyed by their edge: the second face to draw a side must repeat the first one's line.
    std::map<const Edge*, std::vector<double>> lines;
    int shared = 0;
    const Vec3D offset{0.5, 0, 0};
    for (FaceVert* face = poly.mFaces.mFirst; face; face = face->mNext)
        for (int i = 0; i < face->mNumSides; ++i)
        {
            {
                LineBatch batch;
                face->DrawSide(i, offset, 2.0, false, batch);
            }
            const std::vector<double> line = LastLine();
            ASSERT_EQ(line.size(), 6u);
            // The ends are the two corners, offset and scaled.
            const Vec3D a = face->mNeighbours[i]->mPoint;
            const Vec3D b = face->mNeighbours[(i + 1) % face->mNumSides]->mPoint;
            const double ax = 2 * (a.x + 0.5), bx = 2 * (b.x + 0.5);
            EXPECT_TRUE((line[0] == ax && line[3] == bx) || (line[0] == bx && line[3] == ax));
            auto [it, added] = lines.emplace(face->mEdges[i], line);
            if (!added)
            {
                EXPECT_EQ(it->second, line);
                ++shared;
            }
        }
    EXPECT_EQ(shared, 12);  // every edge of the cube, once from each of its faces
}

TEST_F(CubeDrawing, HalfSidesSplitAtTheMidpoint)
{
    FaceVert* face = Element(poly.mFaces, 1);  // the top face z = 1: corners 4, 5, 6, 7
    std::vector<std::vector<double>> halves;
    for (bool first : {true, false})
    {
        LineBatch batch;
        face->DrawHalfSide(1, Vec3D{}, 1.0, first, batch);
        batch.Flush();
        halves.push_back(LastLine());
    }
    // Side from corner 0 (-1, -1, 1) to corner 1 (1, -1, 1), midpoint (0, -1, 1).
    auto hasEnds = [](const std::vector<double>& line, double x0, double x1) {
        return (line[0] == x0 && line[3] == x1) || (line[0] == x1 && line[3] == x0);
    };
    EXPECT_TRUE(hasEnds(halves[0], -1.0, 0.0));
    EXPECT_TRUE(hasEnds(halves[1], 0.0, 1.0));
    EXPECT_EQ(halves[0][1], -1.0);
    EXPECT_EQ(halves[0][2], 1.0);
}

TEST_F(CubeDrawing, NumbersAreDrawnForVisibleElementsOnly)
{
    FaceVert* face = Element(poly.mFaces, 1);
    face->DrawNumber(2.0, 1.5);
    const RecordingSceneDrawer::Call* triad = drawer.LastCall("DrawAxisTriad");
    ASSERT_NE(triad, nullptr);
    EXPECT_EQ(triad->text, "2");
    // (centroid + 0.5 centre) x 2 with centroid and centre (0, 0, 1).
    EXPECT_EQ(std::vector<double>(triad->values.begin(), triad->values.begin() + 3), (std::vector<double>{0, 0, 3}));
    EXPECT_TRUE(drawer.lighting);

    drawer.calls.clear();
    face->mFlags |= FaceVert::kHidden;
    poly.mFaces.DrawNumbers(1.0, 1.0);
    EXPECT_EQ(drawer.CountCalls("DrawAxisTriad"), 5);
}

TEST_F(CubeDrawing, WhichFacesShowTheirText)
{
    ElementDisplayOptions& options = GetElementDisplayOptions();
    options.mShowText = true;
    options.mDiagnosticLabelFlags = 0;
    FaceVert* face = Element(poly.mFaces, 0);
    EXPECT_FALSE(face->ShouldDrawText());  // no text anywhere
    PolyElement::SetText(face, "front");
    EXPECT_TRUE(face->ShouldDrawText());
    EXPECT_FALSE(Element(poly.mFaces, 1)->ShouldDrawText());  // others have none
    options.mDiagnosticLabelFlags = kDiagnosticFaceNumbers;
    EXPECT_TRUE(Element(poly.mFaces, 1)->ShouldDrawText());  // numbers for every face
    face->mFlags |= FaceVert::kSkipCopConcentric;
    EXPECT_FALSE(face->ShouldDrawText());
    face->mFlags &= ~FaceVert::kSkipCopConcentric;
    face->mFlags |= FaceVert::kHidden;
    EXPECT_FALSE(face->ShouldDrawText());
    options.mShowText = false;
    options.mDiagnosticLabelFlags = 0;
    face->mFlags &= ~FaceVert::kHidden;
    EXPECT_FALSE(face->ShouldDrawText());
}

TEST_F(CubeDrawing, LabelsStayWithinTheirBufferAndCloseTheirMarkup)
{
    GetElementDisplayOptions().mDiagnosticLabelFlags = kDiagnosticFaceNumbers;
    const std::string longText(3000, 'x');
    const std::string midText(300, 'y');
    struct Case
    {
        const char* name;
        std::string text;
        bool selectNeighbour;  // every member then concerns the selection
        const char* ending;
    };
    const std::vector<Case> cases = {
        {"one long text", longText, false, "</in>..."},
        {"one long text, highlighted", longText, true, "</in>..."},
        {"many medium texts", midText, false, "..."},
        {"many medium texts, highlighted", midText, true, "..."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        poly.mSelectedElement = c.selectNeighbour ? Element(poly.mVerts, 0) : nullptr;
        poly.mSelectedFace = nullptr;
        LabelText label(&poly, kDiagnosticFaceTypeNumbers, kDiagnosticFaceNumbers);
        int added = 0;
        for (FaceVert* face = poly.mFaces.mFirst; face; face = face->mNext)
        {
            PolyElement::SetText(face, c.text.c_str());
            if (c.selectNeighbour)
                poly.mSelectedFace = face;  // the member itself is the selected face
            ++added;
            if (!label.AddMember(face))
                break;
        }
        const std::string text = label.Text();
        EXPECT_LE(text.size(), LabelText::kMaxLength);
        ASSERT_GE(text.size(), 5u);
        EXPECT_EQ(text.substr(text.size() - std::string(c.ending).size()), c.ending);
        EXPECT_FALSE(label.AddMember(Element(poly.mFaces, 0)));  // an ended label takes nothing more
        EXPECT_EQ(label.Text(), text);
        // Every text that was opened is closed again.
        size_t opened = 0, closed = 0;
        for (size_t at = text.find("<in>"); at != std::string::npos; at = text.find("<in>", at + 1))
            ++opened;
        for (size_t at = text.find("</in>"); at != std::string::npos; at = text.find("</in>", at + 1))
            ++closed;
        EXPECT_EQ(opened, closed);
        EXPECT_EQ(text.find("<color") != std::string::npos, c.selectNeighbour);
        EXPECT_GE(added, 1);
    }
}

TEST_F(CubeDrawing, LabelMarkupFollowsTheSelection)
{
    GetElementDisplayOptions().mDiagnosticLabelFlags = kDiagnosticVertexNumbers | kDiagnosticVertexTypeNumbers;
    FaceVert* top = Element(poly.mFaces, 1);
    FaceVert* onTop = top->mNeighbours[0];
    FaceVert* below = Element(poly.mVerts, 0);  // (-1, -1, -1) is no corner of the top face
    PolyElement::SetText(onTop, "tip");
    {
        LabelText label(&poly, kDiagnosticVertexTypeNumbers, kDiagnosticVertexNumbers);
        label.AddMember(onTop);
        label.AddMember(below);
        const std::string expected = "1-" + std::to_string(FaceVert::GetNumber(onTop)) + ":<in>tip</in>,\n1-" +
                                     std::to_string(FaceVert::GetNumber(below));
        EXPECT_EQ(label.Text(), expected);  // nothing selected: no colour markup
    }
    poly.mSelectedElement = top;
    poly.mSelectedFace = top;
    LabelText label(&poly, kDiagnosticVertexTypeNumbers, kDiagnosticVertexNumbers);
    label.AddMember(onTop);
    label.AddMember(below);
    const std::string expected = "<color=#ffffff>1-" + std::to_string(FaceVert::GetNumber(onTop)) +
                                 ":<in>tip</in></font>,\n1-" + std::to_string(FaceVert::GetNumber(below));
    EXPECT_EQ(label.Text(), expected);
}

TEST_F(CubeDrawing, ExplodedVertexLabelsAppearOncePerFaceAround)
{
    ElementDisplayOptions& options = GetElementDisplayOptions();
    options.mDiagnosticLabelFlags = kDiagnosticVertexNumbers;
    options.mSpheresAndCylinders = false;
    poly.mVerts.DrawTextLabels(&poly, 1.0, 2.0);
    EXPECT_EQ(drawer.CountCalls("DrawSceneText"), 8 * 3);
    // The vertex (1, 1, 1) is labelled at its point plus each face's centre.
    std::vector<std::vector<double>> places;
    for (const auto& call : drawer.calls)
        if (call.name == "DrawSceneText" && call.text == "7")
            places.push_back(std::vector<double>(call.values.begin() + 1, call.values.begin() + 4));
    std::sort(places.begin(), places.end());
    EXPECT_EQ(places, (std::vector<std::vector<double>>{{1, 1, 2}, {1, 2, 1}, {2, 1, 1}}));
    EXPECT_TRUE(drawer.lighting);
    EXPECT_EQ(drawer.blendMode, 0);

    // Unexploded: one label per vertex at its point times the scale.
    drawer.calls.clear();
    poly.mVerts.DrawTextLabels(&poly, 3.0, 1.0);
    EXPECT_EQ(drawer.CountCalls("DrawSceneText"), 8);
}

// Seen face on, the cube's back face and back corners stand on screen where the front ones do: only
// the nearer labels are drawn. A view 2,000 pixels wide at 500 pixels a unit, depth growing down z,
// labels of an 8-pixel em.
TEST_F(CubeDrawing, LabelsPiledOnOneSpotShowOnlyTheNearest)
{
    ElementDisplayOptions& options = GetElementDisplayOptions();
    options.mSpheresAndCylinders = false;
    const double faceOn[16] = {0.5, 0, 0, 0, 0, 0.5, 0, 0, 0, 0, -0.5, 0, 0, 0, 0, 1};
    const auto labelDepths = [&] {
        std::multiset<double> depths;
        for (const auto& call : drawer.calls)
            if (call.name == "DrawSceneText")
                depths.insert(call.values[3]);
        return depths;
    };
    const struct
    {
        const char* name;
        int bits;
        bool faces;
        std::multiset<double> depths;  // of the labels drawn
    } kCases[] = {
        {"face numbers: the front face's and the four around", kDiagnosticFaceNumbers, true, {0, 0, 0, 0, 1}},
        {"vertex numbers: the front corners'", kDiagnosticVertexNumbers, false, {1, 1, 1, 1}},
    };
    // Turned a little, no two stand on one spot: every label shows.
    const double turned[16] = {0.438791, 0.07084,   -0.229006, 0, 0.0, 0.477668, 0.14776, 0,
                               0.239713, -0.129672, 0.419193,  0, 0,   0,        0,       1};
    const double size = poly.GetTextSize(0, 2.0);  // the cube's edges are 2 long
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.name);
        options.mDiagnosticLabelFlags = c.bits;
        // The view's longest unit on screen, in pixels, gives the labels their 8-pixel em.
        const auto draw = [&](const double clip[16], double pixelsPerUnit) {
            drawer.textReach = SceneTextReach(clip, 2000.0, 2000.0, 8.0 / (size * pixelsPerUnit), false);
            drawer.calls.clear();
            if (c.faces)
                poly.mFaces.DrawTextsOnFaces(1.0, 1.0);
            else
                poly.mVerts.DrawTextLabels(&poly, 1.0, 1.0);
        };
        draw(faceOn, 500.0);
        EXPECT_EQ(labelDepths(), c.depths);
        draw(turned, 477.668);
        EXPECT_EQ(drawer.CountCalls("DrawSceneText"), c.faces ? 6 : 8);
    }
}

// Exploded to twice its size and seen face on at 300 pixels a unit, each corner's label at the face
// across z lands on its own spot, and those at the faces across x and y land on the spots of the
// back corners' labels: only the nearer of each pile is drawn, 12 of 24.
TEST_F(CubeDrawing, ExplodedLabelsPiledOnOneSpotShowOnlyTheNearest)
{
    ElementDisplayOptions& options = GetElementDisplayOptions();
    options.mSpheresAndCylinders = false;
    options.mDiagnosticLabelFlags = kDiagnosticVertexNumbers;
    const double faceOn[16] = {0.3, 0, 0, 0, 0, 0.3, 0, 0, 0, 0, -0.3, 0, 0, 0, 0, 1};
    const double size = poly.GetTextSize(1, 2.0);
    drawer.textReach = SceneTextReach(faceOn, 2000.0, 2000.0, 8.0 / (size * 300.0), false);
    poly.mVerts.DrawTextLabels(&poly, 1.0, 2.0);
    std::multiset<double> depths;
    for (const auto& call : drawer.calls)
        if (call.name == "DrawSceneText")
            depths.insert(call.values[3]);
    EXPECT_EQ(depths, (std::multiset<double>{1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2}));
}

TEST_F(CubeDrawing, VerticesShowWhetherTheyLieInTheDrawnPolygonsPlane)
{
    ElementDisplayOptions& options = GetElementDisplayOptions();
    FaceVert* top = Element(poly.mFaces, 1);
    FaceVert* bottom = Element(poly.mFaces, 0);
    // No facets yet: the default vertex colour.
    ExpectColor(top->mNeighbours[0]->GetDrawColor(), options.mDefaultVertColor);

    poly.mFacetTable.push_back(FacetTableEntry{});
    options.mMouseMode = kMouseModeFaceting;
    ASSERT_NE(poly.mCurrentDrawnPolygon, nullptr);
    // An empty polygon takes every vertex.
    ExpectColor(bottom->mNeighbours[0]->GetDrawColor(), ColorRGB{0.0f, 1.0f, 0.0f});
    for (int i = 0; i < 3; ++i)
        AddRingVert(0.0, 0.0, nullptr, &top->mNeighbours[i]->mPoint, poly.mCurrentDrawnPolygon->mRing);
    poly.mCurrentDrawnPolygon->Prepare();
    ExpectColor(top->mNeighbours[3]->GetDrawColor(), ColorRGB{0.0f, 1.0f, 0.0f});
    ExpectColor(bottom->mNeighbours[0]->GetDrawColor(), ColorRGB{0.8f, 0.0f, 0.0f});

    bottom->mNeighbours[2]->mFlags |= FaceVert::kHidden;
    bottom->DrawCornerPoints(Vec3D{}, 1.0);
    EXPECT_EQ(drawer.CountCalls("DrawPoints"), 3);
    const RecordingSceneDrawer::Call* material = drawer.LastCall("SetMaterialColor");
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->values, (std::vector<double>{0.8f, 0.0f, 0.0f, 1.0f}));
}

TEST_F(CubeDrawing, FacetingDiagramOfAVertex)
{
    // The vertex (-1, -1, -1) with its dual face, the plane -x - y - z = 1.
    FaceVert* v = Element(poly.mVerts, 0);
    ASSERT_EQ(v->mPoint.x, -1.0);
    v->mZAxis = Vec3D{-1, -1, -1};
    Vec3Normalize(v->mZAxis);
    v->mCentre = Vec3D{-1.0 / 3, -1.0 / 3, -1.0 / 3};
    Vec3Perpendicular(v->mXAxis, v->mZAxis);
    Vec3Normalize(v->mXAxis);
    Vec3Cross(v->mYAxis, v->mZAxis, v->mXAxis);
    GetElementDisplayOptions().mDiagnosticLabelFlags = kDiagnosticVertexNumbers;

    drawer.picking = true;
    v->DrawFacetingDiagram();
    std::vector<int> named;
    for (const auto& call : drawer.calls)
        if (call.name == "SetGLSelectionItem")
        {
            EXPECT_EQ(call.values[0], 28.0);
            named.push_back(int(call.values[1]));
        }
    EXPECT_EQ(named, (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(drawer.CountCalls("DrawTextAtPoint"), 0);
    EXPECT_EQ(drawer.selectionType, -1);

    drawer.picking = false;
    drawer.calls.clear();
    v->DrawFacetingDiagram();
    EXPECT_EQ(drawer.CountCalls("DrawTextAtPoint"), 7);
    // The centre, then the seven others as rings of the vertex colour and dots of their own in
    // two batches, the dots over the rings.
    EXPECT_EQ(drawer.CountCalls("DrawPoints"), 3);
    std::vector<std::vector<double>> batches;
    std::vector<std::vector<double>> points;
    for (const auto& call : drawer.calls)
        if (call.name == "DrawPoints" && call.values.size() == 2)
            batches.push_back(call.values);
        else if (call.name == "Point")
            points.push_back(call.values);
    EXPECT_EQ(batches, (std::vector<std::vector<double>>{{7, 7}, {7, 5}}));
    ASSERT_EQ(points.size(), 14u);
    const ColorRGB& ring = GetElementDisplayOptions().mDefaultVertColor;
    for (size_t k = 0; k < 7; ++k)
    {
        const FaceVert* other = Element(poly.mVerts, int(k) + 1);
        EXPECT_EQ(points[k], (std::vector<double>{points[k + 7][0], points[k + 7][1], 0.0, ring.r, ring.g, ring.b, 1.0}));
        EXPECT_EQ(points[k + 7][3], double(other->mColor.r));
        EXPECT_EQ(points[k + 7][4], double(other->mColor.g));
        EXPECT_EQ(points[k + 7][5], double(other->mColor.b));
    }
    EXPECT_EQ(drawer.pointSize, 1.0f);
    // Chords between the seven projections; the six from the opposite vertex, which projects onto
    // the centre, pass through it and take the end of the ramp.
    int throughCentre = 0;
    for (const auto& call : drawer.calls)
        if (call.name == "Line")
        {
            EXPECT_EQ(call.values[7], 1.0);  // green throughout
            EXPECT_NEAR(call.values[6] + call.values[8], 1.0, 1e-6);
            throughCentre += call.values[6] == 1.0 && call.values[8] == 0.0;
        }
    EXPECT_EQ(drawer.CountCalls("Line"), 21);
    EXPECT_GE(throughCentre, 6);
}
}  // namespace face_vert_drawing_test

namespace face_vert_drawing_test
{
namespace
{
// A torus of 800 vertices, all of one type, and the vertex (4, 0, 0) with its plane, the polar
// plane x = 1/4.
FaceVert* BuildTorusDiagramVertex(Poly& poly)
{
    BuildPoly(poly, TorusSpec(40, 20), true);
    FaceType* type = poly.GetSide(true).AppendFaceType(std::make_unique<FaceType>(&poly, nullptr, 0, 0));
    for (FaceVert* e = poly.mVerts.mFirst; e; e = e->mNext)
        type->AddFace(e);
    FaceVert* v = poly.mVerts.mFirst;
    v->mZAxis = Vec3D{1, 0, 0};
    v->mCentre = Vec3D{0.25, 0, 0};
    v->mXAxis = Vec3D{0, 1, 0};
    v->mYAxis = Vec3D{0, 0, 1};
    return v;
}

// A vertex of the torus: its faceting diagram joins only the nearest of the others, not the
// 319,000 pairs of all of them, and the chords end at their projections.
TEST(FacetingDiagramOfABigModel, ChordsJoinOnlyTheNearestVertices)
{
    RecordingSceneDrawer drawer;
    ScopedSceneDrawer scope{&drawer};
    Poly poly;
    FaceVert* v = BuildTorusDiagramVertex(poly);
    ASSERT_EQ(poly.mVerts.mCount, 800);
    ASSERT_DOUBLE_EQ(v->mPoint.x, 4.0);

    v->DrawFacetingDiagram();
    const int kept = FaceVert::kFacetingChordElements;
    ASSERT_LT(kept, 799);
    const int lines = drawer.CountCalls("Line");
    EXPECT_LE(lines, kept * (kept - 1) / 2);
    EXPECT_GT(lines, kept * (kept - 1) / 4);

    // The chords end at no more places than the others kept, and the nearest is one of them.
    const Transform3D frame = v->GetWorldToLocal(false);
    const FaceVert* nearest = nullptr;
    for (const FaceVert* r = poly.mVerts.mFirst; r; r = r->mNext)
        if (r != v && (!nearest || Vec3Distance(r->mPoint, v->mPoint) < Vec3Distance(nearest->mPoint, v->mPoint)))
            nearest = r;
    Vec2D nearAt;
    ASSERT_TRUE(nearest && v->ProjectNeighbour(nearest, frame, nearAt));
    std::set<std::pair<long long, long long>> ends;
    int atNearest = 0;
    for (const auto& call : drawer.calls)
        if (call.name == "Line")
            for (int end : {0, 3})
            {
                const Vec2D p{call.values[size_t(end)], call.values[size_t(end + 1)]};
                ends.insert({std::llround(p.x * 1e6), std::llround(p.y * 1e6)});
                atNearest += Vec2Equal(p, nearAt, 1e-9);
            }
    EXPECT_LE(int(ends.size()), kept);
    EXPECT_GT(int(ends.size()), kept / 2);
    EXPECT_GT(atNearest, 0);
}

// Labels of the other vertices stand one to a cell of the window: where hundreds crowd a small
// diagram most are left out, and a drawer that cannot say where points land gets them all.
TEST(FacetingDiagramOfABigModel, LabelsStandOneToACellOfTheWindow)
{
    const ElementDisplayOptions saved = GetElementDisplayOptions();
    GetElementDisplayOptions().mDiagnosticLabelFlags = kDiagnosticVertexNumbers;
    Poly poly;
    FaceVert* v = BuildTorusDiagramVertex(poly);
    struct Case
    {
        const char* name;
        double pixelsPerUnit;  // 0: the drawer cannot say where points land
        int labels;            // -1: more than one, fewer than the others, none sharing a cell
    };
    const Case kCases[] = {
        {"no window map", 0.0, 799}, {"diagram a few pixels wide", 0.01, 1}, {"diagram some labels wide", 40.0, -1}};
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        std::unique_ptr<RecordingSceneDrawer> drawer = LabelTestDrawer(c.pixelsPerUnit);
        {
            ScopedSceneDrawer scope(drawer.get());
            v->DrawFacetingDiagram();
        }
        const DrawnLabels drawn = LabelsDrawn(*drawer, c.pixelsPerUnit);
        const int count = drawn.count;
        EXPECT_EQ(int(drawn.texts.size()), count);
        EXPECT_EQ(drawn.texts.count("1"), 0u);  // the diagram's own vertex
        if (c.labels >= 0)
            EXPECT_EQ(count, c.labels);
        else
        {
            EXPECT_GT(count, 1);
            EXPECT_LT(count, 799);
            EXPECT_EQ(int(drawn.cells.size()), count);
        }
    }
    GetElementDisplayOptions() = saved;
}
}  // namespace
}  // namespace face_vert_drawing_test
