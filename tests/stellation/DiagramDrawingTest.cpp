// What the stellation diagram drawing asks the view for: lines, facet colours, cell lines, the
// region flood, and the layout of the Cell Diagram.

#include "DiagramDrawingFixture.h"

#include "kernel/Affine2D.h"
#include "kernel/FitPointSink.h"
#include "kernel/PaperOutput.h"
#include "kernel/RecordingSceneDrawer.h"
#include "kernel/ScriptedServices.h"
#include "kernel/Transform3D.h"
#include "model/ColorSchemes.h"
#include "model/ElementDisplayOptions.h"
#include "model/StellationSettings.h"
#include "model/SymAxisSet.h"
#include "model/SymGroup.h"
#include "stellation/PolyStellation.h"
#include "stellation/SegVert.h"
#include "stellation/Stellation.h"
#include "stellation/StellationLine.h"
#include "stellation/CellDiagram.h"
#include "stellation/StellationCell.h"
#include "stellation/StellationCellLayer.h"
#include "stellation/StellationSurface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <tuple>
#include <vector>

namespace diagram_drawing_test
{
namespace
{
double SegmentLength(const RecordingSceneDrawer::Call& line)
{
    return std::hypot(line.values[3] - line.values[0], line.values[4] - line.values[1]);
}
}  // namespace

TEST_F(DiagramDrawingTest, TheIcosahedronsDiagramHasEighteenLinesAndItsFaceDrawnWider)
{
    ScopedSceneDrawer scope(&mDrawer);
    GetStellationSettings().showOriginalEdges = false;
    GetStellationDiagram(mType)->DrawDiagramLines(mFrame);
    auto batches = LineBatches();
    ASSERT_EQ(batches.size(), 1u);
    ASSERT_EQ(batches[0].size(), 18u);
    EXPECT_EQ(mDrawer.CountCalls("SetLineWidth"), 0);
    // Eighteen different lines: no two segments lie on one line.
    for (size_t i = 0; i < 18; ++i)
        for (size_t j = i + 1; j < 18; ++j)
        {
            const auto& a = batches[0][i].values;
            const auto& b = batches[0][j].values;
            const double cross1 = (a[3] - a[0]) * (b[1] - a[1]) - (a[4] - a[1]) * (b[0] - a[0]);
            const double cross2 = (a[3] - a[0]) * (b[4] - a[1]) - (a[4] - a[1]) * (b[3] - a[0]);
            EXPECT_FALSE(std::fabs(cross1) < 1e-9 && std::fabs(cross2) < 1e-9) << i << " " << j;
        }

    // The original face's three edges come again at four times the width: their pieces add up to
    // three edges of the icosahedron of circumradius 1.
    mDrawer.calls.clear();
    mDrawer.lineWidth = 2.5f;
    GetStellationSettings().showOriginalEdges = true;
    GetStellationDiagram(mType)->DrawDiagramLines(mFrame);
    batches = LineBatches();
    ASSERT_EQ(batches.size(), 2u);
    EXPECT_EQ(batches[0].size(), 18u);
    double perimeter = 0.0;
    for (const auto& line : batches[1])
        perimeter += SegmentLength(line);
    const double edge = 1.0 / std::sin(2.0 * kPi / 5.0);
    EXPECT_NEAR(perimeter, 3.0 * edge, 1e-9);
    // Drawn at four times the width in force, which comes back afterwards.
    double width = 2.5;
    std::vector<double> drawnAt;
    for (const auto& call : mDrawer.calls)
    {
        if (call.name == "SetLineWidth")
            width = call.values[0];
        if (call.name == "DrawLines")
            drawnAt.push_back(width);
    }
    EXPECT_EQ(drawnAt, (std::vector<double>{2.5, 10.0}));
    EXPECT_FLOAT_EQ(mDrawer.lineWidth, 2.5f);
}

TEST_F(DiagramDrawingTest, FacetColoursFollowTheSchemeAndFadeOutsideNormalDrawing)
{
    ScopedSceneDrawer scope(&mDrawer);
    // At the original icosahedron the face itself is the one front facet; every other facet lies off
    // the surface.
    const int facets = [&] {
        int n = 0;
        for (const StellationFacet* f = GetStellationDiagram(mType)->mFacets; f; f = f->next)
            ++n;
        return n;
    }();
    ASSERT_GT(facets, 1);
    const auto materials = [&] {
        std::vector<std::vector<double>> out;
        for (const auto& call : mDrawer.calls)
            if (call.name == "SetMaterialColor")
                out.push_back(call.values);
        return out;
    };
    const auto near = [](const std::vector<double>& got, std::vector<double> want) {
        for (size_t i = 0; i < want.size(); ++i)
            if (std::fabs(got[i] - want[i]) > 1e-6)
                return false;
        return true;
    };

    StellationDiagramColorScheme() = 0;
    GetStellationDiagram(mType)->DrawDiagramFacets(mFrame, 0);
    // The colour is set only when it changes: red for the face, then one blue for the rest, seen
    // through.
    auto colours = materials();
    ASSERT_EQ(colours.size(), 2u);
    EXPECT_TRUE(near(colours[0], {0.9, 0.0, 0.0, 1.0}));
    EXPECT_TRUE(near(colours[1], {0.0, 0.0, 0.9, 0.5}));
    EXPECT_EQ(mDrawer.blendMode, 0);

    // Faded, as on paper: (c - 0.5) 0.3 + 0.5 and opaque.
    mDrawer.calls.clear();
    GetStellationDiagram(mType)->DrawDiagramFacets(mFrame, kDiagramFaded);
    colours = materials();
    ASSERT_EQ(colours.size(), 2u);
    EXPECT_TRUE(near(colours[1], {0.35, 0.35, 0.62, 1.0}));

    // Front/Back only: the facets off the surface are not drawn, but stay pickable.
    StellationDiagramColorScheme() = 1;
    mDrawer.calls.clear();
    GetStellationDiagram(mType)->DrawDiagramFacets(mFrame, 0);
    EXPECT_EQ(materials().size(), 1u);
    mDrawer.calls.clear();
    mDrawer.picking = true;
    GetStellationDiagram(mType)->DrawDiagramFacets(mFrame, kDiagramFaded);
    EXPECT_EQ(mDrawer.CountCalls("SetGLSelectionItem"), facets);
    mDrawer.picking = false;

    // After Up to the small triambic icosahedron the layer-1 facets are in front and the face
    // becomes internal (green), seen through.
    IncludeLayersUpTo(1);
    StellationDiagramColorScheme() = 0;
    mDrawer.calls.clear();
    GetStellationDiagram(mType)->DrawDiagramFacets(mFrame, 0);
    colours = materials();
    bool internalSeen = false, frontSeen = false;
    for (const auto& c : colours)
    {
        internalSeen = internalSeen || near(c, {0.0, 0.9, 0.0, 0.5});
        frontSeen = frontSeen || near(c, {0.9, 0.0, 0.0, 1.0});
    }
    EXPECT_TRUE(internalSeen);
    EXPECT_TRUE(frontSeen);
}

TEST(DiagramColours, BrightColoursAreLimitedAndEqualBackColoursInverted)
{
    const struct
    {
        const char* name;
        ColorRGB front, back;
        ColorRGB shownFront, shownBack;
    } kCases[] = {
        {"yellow", {1, 1, 0}, {0, 0, 1}, {0.8f, 0.8f, 0}, {0, 0, 1}},
        {"red and green at 0.8 stay", {0.8f, 0.8f, 0.2f}, {0, 1, 0}, {0.8f, 0.8f, 0.2f}, {0, 1, 0}},
        {"back equal to front", {0.2f, 0.6f, 1.0f}, {0.2f, 0.6f, 1.0f}, {0.2f, 0.6f, 1.0f}, {1.0f, 0.5f, 0.0f}},
        {"white's inverse is black", {1, 1, 1}, {1, 1, 1}, {0.8f, 0.8f, 0.8f}, {0, 0, 0}},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.name);
        const ColorRGB front = LimitBrightColour(c.front);
        const ColorRGB back = DiagramBackColour(c.front, c.back);
        EXPECT_NEAR(front.r, c.shownFront.r, 1e-6);
        EXPECT_NEAR(front.g, c.shownFront.g, 1e-6);
        EXPECT_NEAR(front.b, c.shownFront.b, 1e-6);
        EXPECT_NEAR(back.r, c.shownBack.r, 1e-6);
        EXPECT_NEAR(back.g, c.shownBack.g, 1e-6);
        EXPECT_NEAR(back.b, c.shownBack.b, 1e-6);
    }
}

TEST_F(DiagramDrawingTest, TheRegionFloodStopsAtSurfaceEdgesAndClearsItsMarks)
{
    for (int layer : {0, 1, 3})
    {
        SCOPED_TRACE(layer);
        IncludeLayersUpTo(layer);
        ASSERT_GE(MarkAllUsedSegVerts(mStellation), 0);
        StellationRegion* start = GetStellationDiagram(mType)->mInnermostRegion;
        ASSERT_NE(start, nullptr);
        std::vector<Vec3D> ends;
        start->CollectEdgesFlood(mFrame, ends);
        EXPECT_EQ(ends.size() % 2, 0u);
        // No collected segment is a surface edge or lacks a twin.
        for (StellationRegion* r = GetStellationDiagram(mType)->mFirstRegion; r; r = r->next)
        {
            const StellationEdge* e = r->mEdge;
            for (int i = 0; e && i < 1000; ++i)
            {
                const SegVert* end = e->GetEnd();
                if (end && ((e->mFlags & kEdgeOnSurface) || !e->mTwin))
                {
                    for (size_t k = 0; k + 1 < ends.size(); k += 2)
                        EXPECT_FALSE(Vec3Equal(ends[k], Vec3D{e->mStart->mPos.x, e->mStart->mPos.y, 0}, 1e-12) &&
                                     Vec3Equal(ends[k + 1], Vec3D{end->mPos.x, end->mPos.y, 0}, 1e-12));
                }
                e = e->mNext;
                if (e == r->mEdge)
                    break;
            }
        }
        start->ClearVisited();
        for (const StellationRegion* r = GetStellationDiagram(mType)->mFirstRegion; r; r = r->next)
            EXPECT_FALSE(r->mFlags & kRegionVisited);
    }
    // At the original the innermost region is bounded by surface edges alone.
    IncludeLayersUpTo(0);
    ASSERT_GE(MarkAllUsedSegVerts(mStellation), 0);
    std::vector<Vec3D> ends;
    GetStellationDiagram(mType)->mInnermostRegion->CollectEdgesFlood(mFrame, ends);
    EXPECT_TRUE(ends.empty());
    GetStellationDiagram(mType)->mInnermostRegion->ClearVisited();
}

TEST(CellDiagram, ExtentLayoutAndDetail)
{
    const CellDiagramExtent e = GetCellDiagramExtent(3, 4);
    EXPECT_EQ(std::make_tuple(e.left, e.top, e.right, e.bottom), std::make_tuple(-100.0, -75.0, 99.0, 74.0));

    const struct
    {
        double zoom;
        bool numbers, connectors, support;
    } kDetail[] = {{0.04, false, false, false}, {0.06, false, false, true}, {0.2, false, true, true},
                   {0.6, true, true, true}};
    for (const auto& d : kDetail)
    {
        SCOPED_TRACE(d.zoom);
        const CellDiagramDetail detail = GetCellDiagramDetail(d.zoom);
        EXPECT_EQ(detail.numbers, d.numbers);
        EXPECT_EQ(detail.pairConnectors, d.connectors);
        EXPECT_EQ(detail.supportLines, d.support);
    }

    // The icosahedron: eight layers, the core alone on top, every box inside the extent, layers 50
    // apart and the boxes of a layer 50 apart about the centre.
    ScopedScriptedServices scripted;
    auto model = BuildModel("3.3.3.3.3");
    ASSERT_NE(model, nullptr);
    Stellation* st = GetFaceStellation(model->poly);
    CreateStellation(model->poly, st, kStellationBuilt);
    ASSERT_TRUE(st->IsBuilt());
    const std::vector<CellDiagramBox> boxes = LayOutCellDiagram(*st);
    EXPECT_EQ(int(boxes.size()), st->GetNumCellRecords());
    const CellDiagramExtent extent = GetCellDiagramExtent(*st);
    EXPECT_EQ(extent.top, -25.0 * st->GetNumCellLayers());
    ASSERT_FALSE(boxes.empty());
    EXPECT_TRUE(boxes[0].cell->mFlags & kCellCore);
    EXPECT_DOUBLE_EQ(boxes[0].x, -20.0);
    for (const CellDiagramBox& b : boxes)
    {
        EXPECT_GE(b.x, extent.left);
        EXPECT_LE(b.x + kCellBoxWidth, extent.right);
        EXPECT_GE(b.y, extent.top);
        EXPECT_LE(b.y + kCellBoxHeight, extent.bottom);
        EXPECT_DOUBLE_EQ(b.y - boxes[0].y, 50.0 * b.layer);
        EXPECT_EQ(b.layer, b.cell->mLayer->mNumber);
    }
    // Centred: the boxes of each layer are symmetric about x = 0.
    std::map<int, std::pair<double, double>> span;
    for (const CellDiagramBox& b : boxes)
    {
        auto [it, fresh] = span.try_emplace(b.layer, b.x, b.x + kCellBoxWidth);
        it->second.first = std::min(it->second.first, b.x);
        it->second.second = std::max(it->second.second, b.x + kCellBoxWidth);
    }
    for (const auto& [layer, s] : span)
        EXPECT_DOUBLE_EQ(s.first, -s.second) << layer;
}

namespace
{
// The type whose face has the number of sides, of a model built to its stellation diagrams.
struct DiagramModel
{
    std::unique_ptr<BuiltModel> model;
    FaceType* type = nullptr;
};

DiagramModel BuildDiagramOf(const char* config, int sides)
{
    DiagramModel out;
    out.model = BuildModel(config);
    if (!out.model)
        return out;
    Stellation* stellation = GetFaceStellation(out.model->poly);
    CreateStellation(out.model->poly, stellation, kStellationBuilt);
    for (FaceType* t = stellation->mSide.mFirstFaceType; t; t = t->mNextFaceType)
        if (!t->mCoplanarSource && t->mFirstFace && t->mFirstFace->mNumSides == sides &&
            GetStellationDiagram(t)->mFirstRegion)
            out.type = t;
    return out;
}

// The local corners of the type's first face.
std::vector<Vec2D> FaceCorners(const FaceType* type)
{
    const FaceVert* face = type->mFirstFace;
    std::vector<Vec2D> corners;
    for (int k = 0; k < face->mNumSides; ++k)
    {
        Vec3D d;
        Vec3Sub(d, face->mNeighbours[size_t(k)]->mPoint, face->mCentre);
        corners.push_back(Vec2D{Vec3Dot(d, face->mXAxis), Vec3Dot(d, face->mYAxis)});
    }
    return corners;
}

// Distance from the origin to the line through the segment.
double OriginDistance(const RecordingSceneDrawer::Call& line)
{
    const double dx = line.values[3] - line.values[0], dy = line.values[4] - line.values[1];
    return std::abs(line.values[0] * dy - line.values[1] * dx) / std::hypot(dx, dy);
}

int ClassOfColour(const float* rgb)
{
    for (int c = 0; c < 3; ++c)
    {
        float want[3];
        SymGroup::GetAxisColor(c, want);
        if (want[0] == rgb[0] && want[1] == rgb[1] && want[2] == rgb[2])
            return c;
    }
    return -1;
}

// Records what a page is asked to write.
class TextDevice : public PaperDevice
{
public:
    struct Text
    {
        int x, y;
        std::string text;
    };
    std::vector<Text> texts;
    void SelectPen(int) override {}
    void SelectWidePen(int) override {}
    void SelectBrush(uint32_t) override {}
    void SelectFont(int) override {}
    void SetTextAlign(int) override {}
    void Line(int, int, int, int) override {}
    void Polygon(const int*, int) override {}
    void Ellipse(int, int, int, int) override {}
    void Text(int x, int y, const std::string& text, double) override { texts.push_back({x, y, text}); }
    int TextWidth(const std::string& text) override { return int(text.size()) * 10; }
    int FontHeight(int) override { return 10; }
};

// Records the outlines drawn on a page.
class LineCanvas : public PrintCanvas
{
public:
    std::vector<std::pair<int, int>> moves, lines;
    void SelectSolidBrush(uint32_t) override {}
    void ReleaseSolidBrush() override {}
    void PaintClippedTriangle(const Vec2D&, const Vec2D&, const Vec2D&) override {}
    void MoveTo(int x, int y) override { moves.push_back({x, y}); }
    void LineTo(int x, int y) override { lines.push_back({x, y}); }
};
}  // namespace

// Where the group's mirror planes cut a face's plane: on the cube's square the two axes, the two
// diagonals and the four side lines; on the icosahedron's triangle 15 lines, three of them its own
// altitudes; nothing for a chiral model.
TEST(DiagramOverlays, MirrorLinesAreWhereTheMirrorPlanesCutTheFace)
{
    struct Case
    {
        const char* name;
        const char* config;
        int sides;
        int lines;
        int throughCentre;
    };
    const Case kCases[] = {
        {"cube", "4.4.4", 4, 8, 4},
        {"icosahedron", "3.3.3.3.3", 3, 15, 3},
        {"snub cube", "3.3.3.3.4", 4, 0, 0},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        ScopedScriptedServices scripted;
        const DiagramModel m = BuildDiagramOf(c.config, c.sides);
        ASSERT_NE(m.type, nullptr);
        RecordingSceneDrawer drawer;
        drawer.lineScale = 2.0f;
        ScopedSceneDrawer scope(&drawer);
        GetStellationDiagram(m.type)->DrawMirrorLines();
        std::vector<RecordingSceneDrawer::Call> lines;
        for (const auto& call : drawer.calls)
            if (call.name == "Line")
                lines.push_back(call);
        ASSERT_EQ(int(lines.size()), c.lines);
        const double d = Vec3Length(m.type->mFirstFace->mCentre);
        int central = 0;
        for (const auto& line : lines)
        {
            // Each a dashed green segment of 1.05 diagram radii each side of the point nearest the centre.
            EXPECT_NEAR(SegmentLength(line), 2.1 * GetStellationDiagram(m.type)->mDiagramRadius, 1e-9);
            const double mx = (line.values[0] + line.values[3]) / 2, my = (line.values[1] + line.values[4]) / 2;
            EXPECT_NEAR(std::hypot(mx, my), OriginDistance(line), 1e-9);
            EXPECT_FLOAT_EQ(float(line.values[7]), 1.0f);
            EXPECT_FLOAT_EQ(float(line.values[6]), 0.7f);
            central += OriginDistance(line) < 1e-9;
            // On the cube the others run along the square's sides, at the face's distance.
            if (c.sides == 4 && OriginDistance(line) > 1e-9)
            {
                EXPECT_NEAR(OriginDistance(line), d, 1e-9);
            }
            // Taken back into space, both ends lie in one mirror plane.
            const FaceVert* face = m.type->mFirstFace;
            int planes = 0;
            for (const SymAxis& mirror : m.model->poly.GetSymGroup()->mMirrors)
            {
                bool onPlane = true;
                for (int end = 0; end < 2; ++end)
                {
                    Vec3D p = face->mCentre;
                    Vec3AddScaledTo(p, line.values[size_t(3 * end)], face->mXAxis);
                    Vec3AddScaledTo(p, line.values[size_t(3 * end + 1)], face->mYAxis);
                    onPlane = onPlane && std::abs(Vec3Dot(p, mirror.mDir)) < 1e-9;
                }
                planes += onPlane;
            }
            EXPECT_EQ(planes, 1);
        }
        EXPECT_EQ(central, c.throughCentre);
        if (c.lines > 0)
        {
            EXPECT_EQ(drawer.lineStipple, 0);
            EXPECT_FLOAT_EQ(drawer.lineWidth, 1.0f);
            ASSERT_NE(drawer.LastCall("SetLineStipple"), nullptr);
            bool dashed = false, wide = false;
            for (const auto& call : drawer.calls)
            {
                dashed |= call.name == "SetLineStipple" && call.values[0] == 50115;
                wide |= call.name == "SetLineWidth" && call.values[0] == 6.0;
            }
            EXPECT_TRUE(dashed);
            EXPECT_TRUE(wide);
        }
    }
}

// The cube's square is pierced by its four-fold axis at the centre, by the three-fold axes at its
// corners and by four of the two-fold axes at the middles of its sides, each marked in its class's
// colour; the octahemioctahedron's hexagon runs through the centre and holds three two-fold axes,
// drawn as dashed lines across it.
TEST(DiagramOverlays, AxisMarksShowWhereTheAxesMeetTheFace)
{
    ScopedScriptedServices scripted;
    {
        const DiagramModel m = BuildDiagramOf("4.4.4", 4);
        ASSERT_NE(m.type, nullptr);
        const SymGroup* group = m.model->poly.GetSymGroup();
        ASSERT_NE(group, nullptr);
        RecordingSceneDrawer drawer;
        drawer.pixelsPerUnit2D = 50.0;
        ScopedSceneDrawer scope(&drawer);
        GetStellationDiagram(m.type)->DrawAxisMarks();
        const std::vector<Vec2D> corners = FaceCorners(m.type);
        const double d = Vec3Length(m.type->mFirstFace->mCentre);
        std::map<int, int> byOrder;
        float colour[3] = {1, 1, 1};
        for (const auto& call : drawer.calls)
        {
            if (call.name == "SetColor")
                for (int i = 0; i < 3; ++i)
                    colour[i] = float(call.values[size_t(i)]);
            if (call.name != "DrawCircle3D")
                continue;
            const int cls = ClassOfColour(colour);
            ASSERT_GE(cls, 0);
            const int order = group->mAxisSets[cls].mOrder;
            ++byOrder[order];
            const double x = call.values[0], y = call.values[1];
            EXPECT_NEAR(call.values[6], 5.0 / 50.0, 1e-12);
            EXPECT_EQ(call.values[7], 24.0);
            EXPECT_EQ(call.values[8], 0.0);
            if (order == 4)
                EXPECT_NEAR(std::hypot(x, y), 0.0, 1e-9);
            else if (order == 3)
            {
                bool atCorner = false;
                for (const Vec2D& k : corners)
                    atCorner |= std::hypot(x - k.x, y - k.y) < 1e-9;
                EXPECT_TRUE(atCorner) << x << ", " << y;
            }
            else
            {
                EXPECT_EQ(order, 2);
                EXPECT_NEAR(std::hypot(x, y), d, 1e-9);
                EXPECT_NEAR(std::min(std::abs(x), std::abs(y)), 0.0, 1e-9);
            }
        }
        EXPECT_EQ(byOrder[4], 1);
        EXPECT_EQ(byOrder[3], 4);
        EXPECT_EQ(byOrder[2], 4);
    }
    {
        const DiagramModel m = BuildDiagramOf("3.6.3/2.6", 6);
        ASSERT_NE(m.type, nullptr);
        ASSERT_LT(Vec3Length(m.type->mFirstFace->mCentre), 1e-7);
        RecordingSceneDrawer drawer;
        ScopedSceneDrawer scope(&drawer);
        GetStellationDiagram(m.type)->DrawAxisMarks();
        EXPECT_EQ(drawer.CountCalls("DrawCircle3D"), 0);
        int lines = 0;
        bool dashed = false;
        for (const auto& call : drawer.calls)
        {
            dashed |= call.name == "SetLineStipple" && call.values[0] == 15420;
            if (call.name != "Line")
                continue;
            ++lines;
            EXPECT_NEAR(OriginDistance(call), 0.0, 1e-9);
            EXPECT_NEAR(SegmentLength(call), 2.1 * GetStellationDiagram(m.type)->mDiagramRadius, 1e-9);
            // Two-fold axes in the hexagon's plane run through the middles of opposite sides.
            float rgb[3] = {float(call.values[6]), float(call.values[7]), float(call.values[8])};
            const int cls = ClassOfColour(rgb);
            ASSERT_GE(cls, 0);
            EXPECT_EQ(m.model->poly.GetSymGroup()->mAxisSets[cls].mOrder, 2);
        }
        EXPECT_EQ(lines, 3);
        EXPECT_TRUE(dashed);
        EXPECT_EQ(drawer.lineStipple, 0);
    }
}

// The line numbers stand on the faces whose planes make the lines: the icosahedron's 18 lines come
// from 18 different faces, all but the first face and the one parallel to it, each label just off
// its face at the inradius; "Main" on the first face.
TEST_F(DiagramDrawingTest, LineLabelsStandOnTheFacesThatMakeTheLines)
{
    ScopedSceneDrawer scope(&mDrawer);
    GetStellationDiagram(mType)->DrawLineLabels(Vec3D{0, 0, 0}, 2.0, 0x601, 0.3);
    std::vector<RecordingSceneDrawer::Call> labels;
    for (const auto& call : mDrawer.calls)
        if (call.name == "DrawSceneText")
            labels.push_back(call);
    ASSERT_EQ(labels.size(), 19u);
    const FaceVert* first = mType->mFirstFace;
    const double inradius = Vec3Length(first->mCentre);
    std::set<std::tuple<long, long, long>> anchors;
    for (const auto& call : labels)
    {
        const Vec3D at{call.values[1], call.values[2], call.values[3]};
        EXPECT_NEAR(Vec3Length(at), 2.0 * 1.001 * inradius, 1e-9);
        EXPECT_DOUBLE_EQ(call.values[4], 0.6);
        // Oriented by its face: the normal points to the anchor.
        const Vec3D n{call.values[6], call.values[7], call.values[8]};
        EXPECT_NEAR(Vec3Dot(n, at), Vec3Length(at), 1e-9);
        const double towardsFirst = Vec3Dot(at, first->mZAxis) / Vec3Length(at);
        if (call.text == "Main")
            EXPECT_NEAR(towardsFirst, 1.0, 1e-12);
        else
            EXPECT_LT(std::abs(towardsFirst), 1.0 - 1e-6);
        anchors.insert({std::lround(at.x * 1e6), std::lround(at.y * 1e6), std::lround(at.z * 1e6)});
    }
    EXPECT_EQ(anchors.size(), 19u);
    EXPECT_TRUE(mDrawer.lighting);
}

// On paper the labels go through the page map, one text each.
TEST_F(DiagramDrawingTest, PrintedLabelsGoThroughThePageMap)
{
    TextDevice device;
    PaperOutput out(device, -100000, 100000, 100000, -100000);
    const double params[6] = {0.0, 1000.0, -1000.0, 0.0, 500.0, -300.0};  // a quarter turn, scaled, moved
    const Affine2D map = Affine2D::FromParams(params);
    std::vector<DiagramLabel> labels;
    GetStellationDiagram(mType)->CollectDiagramLabels(kDiagnosticRegionNumbers, labels);
    GetStellationDiagram(mType)->PrintDiagramLabels(map, kDiagnosticRegionNumbers, out);
    ASSERT_EQ(device.texts.size(), labels.size());
    for (size_t i = 0; i < labels.size(); ++i)
    {
        EXPECT_EQ(device.texts[i].text, labels[i].text);
        EXPECT_EQ(device.texts[i].x, std::lround(500.0 - 1000.0 * labels[i].at.y));
        EXPECT_EQ(device.texts[i].y, std::lround(-300.0 + 1000.0 * labels[i].at.x));
    }
}

// The flood drawn on a page: a MoveTo and a LineTo per edge, through the map, none of them a
// surface edge or an edge without twin; the marks cleared afterwards.
TEST_F(DiagramDrawingTest, TheRegionFloodDrawsOnAPageThroughTheMap)
{
    IncludeLayersUpTo(2);
    ASSERT_GE(MarkAllUsedSegVerts(mStellation), 0);
    const double params[6] = {100.0, 0.0, 0.0, 100.0, 0.0, 0.0};
    const Affine2D map = Affine2D::FromParams(params);
    std::vector<Vec3D> expected;
    GetStellationDiagram(mType)->mInnermostRegion->CollectEdgesFlood(mFrame, expected);
    GetStellationDiagram(mType)->mInnermostRegion->ClearVisited();
    ASSERT_FALSE(expected.empty());
    LineCanvas canvas;
    GetStellationDiagram(mType)->mInnermostRegion->DrawEdgesFlood(mFrame, false, &canvas, &map, ColorRGB{1, 1, 1});
    ASSERT_EQ(canvas.moves.size() * 2, expected.size());
    ASSERT_EQ(canvas.lines.size(), canvas.moves.size());
    std::set<std::pair<std::pair<int, int>, std::pair<int, int>>> forbidden;
    for (StellationRegion* r = GetStellationDiagram(mType)->mFirstRegion; r; r = r->next)
        for (const StellationEdge* e : RingEdges(r))
            if (const SegVert* end = e->GetEnd(); end && ((e->mFlags & kEdgeOnSurface) || !e->mTwin))
                forbidden.insert({{int(std::lround(100 * e->mStart->mPos.x)), int(std::lround(100 * e->mStart->mPos.y))},
                                  {int(std::lround(100 * end->mPos.x)), int(std::lround(100 * end->mPos.y))}});
    for (size_t i = 0; i < canvas.moves.size(); ++i)
    {
        EXPECT_EQ(canvas.moves[i].first, std::lround(100 * expected[2 * i].x));
        EXPECT_EQ(canvas.lines[i].second, std::lround(100 * expected[2 * i + 1].y));
        EXPECT_EQ(forbidden.count({canvas.moves[i], canvas.lines[i]}), 0u);
    }
    GetStellationDiagram(mType)->mInnermostRegion->ClearVisited();
    for (const StellationRegion* r = GetStellationDiagram(mType)->mFirstRegion; r; r = r->next)
        EXPECT_FALSE(r->mFlags & kRegionVisited);
    // Without a canvas the same edges go to the view, flat.
    ScopedSceneDrawer scope(&mDrawer);
    GetStellationDiagram(mType)->mInnermostRegion->DrawEdgesFlood(mFrame, false, nullptr, nullptr, ColorRGB{0, 1, 0});
    GetStellationDiagram(mType)->mInnermostRegion->ClearVisited();
    ASSERT_NE(mDrawer.LastCall("DrawLines"), nullptr);
    EXPECT_EQ(mDrawer.LastCall("DrawLines")->values[0], double(expected.size() / 2));
}

TEST(Affine2DMaps, ComposeAppliesTheInnerMapFirst)
{
    const double turnParams[6] = {0.0, 1.0, -1.0, 0.0, 0.0, 0.0};  // a quarter turn
    const double moveParams[6] = {2.0, 0.0, 0.0, 2.0, 3.0, -1.0};  // doubled, then moved
    const Affine2D turn = Affine2D::FromParams(turnParams), move = Affine2D::FromParams(moveParams);
    struct Case
    {
        const char* name;
        Affine2D map;
        Vec2D in, out;
    };
    const Case kCases[] = {
        {"half turn", Affine2D::Compose(turn, turn), {1.0, 2.0}, {-1.0, -2.0}},
        {"turn then move", Affine2D::Compose(move, turn), {1.0, 0.0}, {3.0, 1.0}},
        {"move then turn", Affine2D::Compose(turn, move), {1.0, 0.0}, {1.0, 5.0}},
        {"identity", Affine2D{}, {4.0, -7.0}, {4.0, -7.0}},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        const Vec2D p = c.map.Apply(c.in);
        EXPECT_DOUBLE_EQ(p.x, c.out.x);
        EXPECT_DOUBLE_EQ(p.y, c.out.y);
    }
}

// A fit widened by the diagram's vertices takes every one of them; by the used facets, at the
// icosahedron itself, exactly the face's three corners.
TEST_F(DiagramDrawingTest, FitsWidenByTheVerticesOrTheUsedFacets)
{
    struct Points : FitPointSink
    {
        std::vector<Vec3D> points;
        void ExtendFit(const Vec3D& p) override { points.push_back(p); }
    };
    Points verts;
    GetStellationDiagram(mType)->ExtendFitByVerts(verts);
    int count = 0;
    for (const SegVert* list : {GetStellationDiagram(mType)->mOuterVerts, GetStellationDiagram(mType)->mVerts})
        for (const SegVert* v = list; v; v = v->mNext, ++count)
        {
            ASSERT_LT(size_t(count), verts.points.size());
            EXPECT_EQ(verts.points[size_t(count)].x, v->mPos.x);
            EXPECT_EQ(verts.points[size_t(count)].z, 0.0);
        }
    EXPECT_EQ(verts.points.size(), size_t(count));

    IncludeLayersUpTo(0);
    Points used;
    GetStellationDiagram(mType)->ExtendFitByUsedFacets(used);
    const std::vector<Vec2D> corners = FaceCorners(mType);
    std::set<size_t> met;
    for (const Vec3D& p : used.points)
    {
        bool found = false;
        for (size_t k = 0; k < corners.size(); ++k)
            if (std::hypot(p.x - corners[k].x, p.y - corners[k].y) < 1e-9)
            {
                met.insert(k);
                found = true;
            }
        EXPECT_TRUE(found) << p.x << ", " << p.y;
    }
    EXPECT_EQ(met.size(), 3u);
}
}  // namespace diagram_drawing_test
