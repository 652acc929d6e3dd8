// The flat diagram panes on the icosahedron: the Stellation Diagram with its used facet, the Cell
// Diagram's boxes and frames, clicking cells in and out with undo, and the Vertex Figure.

#include "PaneFixture.h"
#include "document/UndoList.h"
#include "kernel/PickedPoints.h"
#include "model/StellationSettings.h"
#include "stellation/CellDiagram.h"
#include "stellation/Stellation.h"
#include "stellation/StellationCell.h"
#include "stellation/StellationCellLayer.h"
#include "kernel/Palette.h"
#include "kernel/Transform3D.h"
#include "model/ColorSchemes.h"
#include "model/ElementDisplayOptions.h"
#include "model/FaceVert.h"
#include "model/Poly.h"
#include "model/SymAxisSet.h"
#include "model/SymGroup.h"
#include "operations/Measurement.h"
#include "ui/KeyActions.h"
#include "view/Picking.h"

#include <wx/statusbr.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace diagram_pane_test
{
namespace
{
class DiagramPaneTest : public PaneFixture
{
protected:
    void SetUp() override
    {
        PaneFixture::SetUp();
        if (IsSkipped())
            return;
        ASSERT_NE(OpenModel("Icosahedron"), nullptr);
        mPane = Pane(0);
        ASSERT_NE(mPane, nullptr);
        mPane->Activate(true);
    }

    // The client pixel (y down) of a point of the pane's flat world, and the pixel as read (y up).
    wxPoint ClientOf(double x, double y) const
    {
        Vec2D p;
        mPane->WorldToClient2D(p, x, y);
        return wxPoint(int(std::lround(p.x)), int(std::lround(p.y)));
    }
    static const unsigned char* Pixel(const PaneFrame& frame, wxPoint client)
    {
        return frame.At(client.x, frame.height - 1 - client.y);
    }
    // The middle of a cell's box, a point inside it clear of its number, and a point inside its frame
    // (cell units grow downwards).
    wxPoint BoxCentre(const CellDiagramBox& box) const
    {
        return ClientOf(box.x + kCellBoxWidth / 2, -(box.y + kCellBoxHeight / 2));
    }
    wxPoint BoxInside(const CellDiagramBox& box) const { return ClientOf(box.x + 8.0, -(box.y + 8.0)); }
    wxPoint BoxFrame(const CellDiagramBox& box) const { return ClientOf(box.x + 1.5, -(box.y + kCellBoxHeight / 2)); }

    const CellDiagramBox* FindBox(const std::vector<CellDiagramBox>& boxes, int layer) const
    {
        for (const CellDiagramBox& b : boxes)
            if (b.layer == layer)
                return &b;
        return nullptr;
    }

    CPolyView* mPane = nullptr;
};

// Exactly the cells of layers 0 to top are in the stellation.
void ExpectLayersUpTo(const Stellation& stellation, int top)
{
    for (const StellationCell* c = stellation.mFirstCell; c; c = c->next)
    {
        if (!c->IsOuter())
        {
            EXPECT_EQ(c->IsIncluded(), c->mLayer->mNumber <= top) << c->mIndex;
        }
    }
}

bool Near(const unsigned char* p, float r, float g, float b)
{
    const auto close = [](unsigned char v, float c) { return std::abs(int(v) - int(std::lround(c * 255))) <= 3; };
    return close(p[0], r) && close(p[1], g) && close(p[2], b);
}
}  // namespace

TEST_F(DiagramPaneTest, TheStellationDiagramShowsTheFaceAsItsUsedFacet)
{
    mPane->SetViewType(kViewTypeStelDiagram, false);
    EXPECT_STREQ(mPane->GetPlaceholderText(), "");
    const PaneFrame frame = DrawAndRead(mPane);
    EXPECT_EQ(mPane->GetPendingFit(), 0);
    EXPECT_EQ(mPane->GetDiagramCaption(), "Face type 1 of 1.  20 faces of this type.");
    // The face is the used facet around the diagram's centre, front red; the diagram fits the pane.
    EXPECT_TRUE(Near(Pixel(frame, ClientOf(0.0, 0.05)), 0.9f, 0.0f, 0.0f));
    double left = 0, bottom = 0, right = 0, top = 0;
    ASSERT_TRUE(mPane->GetDiagramExtent(left, bottom, right, top));
    const wxPoint a = ClientOf(left, top), b = ClientOf(right, bottom);
    EXPECT_GE(std::min(a.x, b.x), -1);
    EXPECT_GE(std::min(a.y, b.y), -1);
    EXPECT_LE(std::max(a.x, b.x), frame.width + 1);
    EXPECT_LE(std::max(a.y, b.y), frame.height + 1);

    // Shift+click on the face's facet names it; a toggle there takes in the cell above it.
    const wxPoint centre = ClientOf(0.0, 0.05);
    EXPECT_EQ(mPane->IdentifyAt(centre.x, centre.y), "Selected facet 0,");
    Stellation* stellation = mPane->GetStellationUpTo(kStellationBuilt);
    ASSERT_NE(stellation, nullptr);
    ClearUndoList();
    PickRequest request;
    request.kind = kPickToggleCell;
    request.x = centre.x;
    request.y = centre.y;
    EXPECT_EQ(mPane->PickAt(request, nullptr), kPickDiagramFacet);
    EXPECT_TRUE(stellation->FindCell(1)->IsIncluded());
    EXPECT_EQ(UndoMenuText(false), "&Undo Stellation Change");
    UndoList::Undo();
    EXPECT_TRUE(stellation->IsOriginal());

    // The Face pane shows the face alone, in its own colour, filling the pane's height or width.
    mPane->SetViewType(kViewTypeFace, false);
    const PaneFrame face = DrawAndRead(mPane);
    EXPECT_EQ(mPane->GetPendingFit(), 0);
    const ColorRGB& c = stellation->GetSelectedFace()->mColor;
    EXPECT_TRUE(Near(Pixel(face, ClientOf(0.0, 0.0)), c.r, c.g, c.b));
    ASSERT_TRUE(mPane->GetDiagramExtent(left, bottom, right, top));
    const wxPoint low = ClientOf(left, bottom), high = ClientOf(right, top);
    EXPECT_TRUE(std::abs(high.x - low.x) > 0.8 * face.width || std::abs(high.y - low.y) > 0.8 * face.height);
}

TEST_F(DiagramPaneTest, TheCellDiagramFramesTheCellsOfTheStellation)
{
    mPane->SetViewType(kViewTypeCellDiagram, false);
    PaneFrame frame = DrawAndRead(mPane);
    EXPECT_EQ(mPane->GetPendingFit(), 0);
    Stellation* stellation = mPane->GetStellationUpTo(kStellationBuilt);
    ASSERT_NE(stellation, nullptr);
    const std::vector<CellDiagramBox> boxes = LayOutCellDiagram(*stellation);
    ASSERT_EQ(int(boxes.size()), 12);
    const ColorRGB& edge = GetElementDisplayOptions().mDefaultEdgeColor;
    const auto layerColour = [](int layer) {
        ColorRGB c;
        GetPaletteColor(layer, c, 0);
        return LimitBrightColour(c);
    };
    // The core is in the stellation: framed; the layer-1 cell is not.
    const CellDiagramBox* core = FindBox(boxes, 0);
    const CellDiagramBox* first = FindBox(boxes, 1);
    ASSERT_TRUE(core && first);
    EXPECT_TRUE(Near(Pixel(frame, BoxFrame(*core)), edge.r, edge.g, edge.b));
    const ColorRGB c1 = layerColour(1);
    EXPECT_TRUE(Near(Pixel(frame, BoxFrame(*first)), c1.r, c1.g, c1.b));

    // Up: the small triambic icosahedron, whose layer-1 box is framed too.
    EXPECT_TRUE(RunKeyAction(mPane, KeyAction::Up));
    frame = DrawAndRead(mPane);
    ASSERT_TRUE(first->cell->IsIncluded());
    EXPECT_TRUE(Near(Pixel(frame, BoxFrame(*first)), edge.r, edge.g, edge.b));
    EXPECT_TRUE(Near(Pixel(frame, BoxInside(*first)), c1.r, c1.g, c1.b));
}

TEST_F(DiagramPaneTest, ClickingCellsTogglesThemWithUndo)
{
    mPane->SetViewType(kViewTypeCellDiagram, false);
    DrawAndRead(mPane);
    Stellation* stellation = mPane->GetStellationUpTo(kStellationBuilt);
    ASSERT_NE(stellation, nullptr);
    const std::vector<CellDiagramBox> boxes = LayOutCellDiagram(*stellation);
    const CellDiagramBox* second = FindBox(boxes, 2);
    ASSERT_NE(second, nullptr);
    StellationCell* cell = second->cell;
    ASSERT_FALSE(cell->IsIncluded());

    // Shift+right-click on the layer-2 box, as the pointer and keyboard give it.
    ClearUndoList();
    wxUIActionSimulator sim;
    const wxPoint at = BoxCentre(*second);
    sim.MouseMove(mPane->GetCanvas()->ClientToScreen(at));
    Pump();
    sim.KeyDown(WXK_SHIFT);
    Pump();
    sim.MouseDown(wxMOUSE_BTN_RIGHT);
    sim.MouseUp(wxMOUSE_BTN_RIGHT);
    EXPECT_TRUE(PumpEventsUntil([&] { return cell->IsIncluded(); })) << "the click did not act";
    sim.KeyUp(WXK_SHIFT);
    Pump();
    sim.MouseMove(mPane->GetCanvas()->ClientToScreen(wxPoint(4, 4)));
    Pump();
    EXPECT_EQ(UndoMenuText(false), "&Undo Stellation Change");
    char status[64];
    std::snprintf(status, sizeof status, "Clicked cell %d, layer 2", cell->mIndex);
    EXPECT_EQ(mScripted.services.statusText, status);
    UndoList::Undo();
    EXPECT_FALSE(cell->IsIncluded());
    EXPECT_TRUE(stellation->IsOriginal());

    // The layer toggle on an included cell of layer 3 takes out layers 3 and up in one step.
    for (StellationCell* c = stellation->mFirstCell; c; c = c->next)
        if (!c->IsOuter())
            StellationCell::SetIncluded(c, c->mLayer->mNumber <= 4);
    const CellDiagramBox* third = FindBox(boxes, 3);
    ASSERT_NE(third, nullptr);
    ClearUndoList();
    const wxPoint p3 = BoxCentre(*third);
    PickRequest request;
    request.kind = kPickCellLayer;
    request.x = p3.x;
    request.y = p3.y;
    EXPECT_EQ(mPane->PickAt(request, nullptr), kPickStellationCell);
    ExpectLayersUpTo(*stellation, 2);
    UndoList::Undo();
    ExpectLayersUpTo(*stellation, 4);
    // On an excluded cell the same toggle puts in every layer up to it.
    for (StellationCell* c = stellation->mFirstCell; c; c = c->next)
        if (!c->IsOuter())
            StellationCell::SetIncluded(c, c->mLayer->mNumber == 0);
    EXPECT_EQ(mPane->PickAt(request, nullptr), kPickStellationCell);
    ExpectLayersUpTo(*stellation, 3);
    EXPECT_EQ(mPane->IdentifyAt(p3.x, p3.y), "Selected stellation cell " + std::to_string(third->cell->mIndex) + ",");
}

TEST_F(DiagramPaneTest, TheSelectedFaceCanShowItsDiagramInItsPlane)
{
    struct DisplayGuard
    {
        int saved = SelectedFaceDisplay();
        ~DisplayGuard() { SelectedFaceDisplay() = saved; }
    } guard;
    mPane->SetViewType(kViewTypePoly, false);
    DrawAndRead(mPane);
    const wxSize size = mPane->GetCanvas()->GetClientSize();
    PickRequest request;
    request.x = size.x / 2;
    request.y = size.y / 2;
    EXPECT_EQ(mPane->PickAt(request, nullptr), kPickBaseFace);
    Poly* poly = GetCurrentPoly();
    ASSERT_NE(poly->mSelectedFace, nullptr);
    // The facets off the stellation are blue, seen through; nothing on the plain model is.
    const auto blue = [](const PaneFrame& frame) {
        int n = 0;
        for (int y = 0; y < frame.height; ++y)
            for (int x = 0; x < frame.width; ++x)
            {
                const unsigned char* p = frame.At(x, y);
                n += p[0] < 10 && p[1] < 10 && std::abs(int(p[2]) - 230) < 8;
            }
        return n;
    };
    SelectedFaceDisplay() = 0;
    EXPECT_EQ(blue(DrawAndRead(mPane)), 0);
    SelectedFaceDisplay() = 1;
    const PaneFrame frame = DrawAndRead(mPane);
    EXPECT_GT(blue(frame), 100);
    // The face itself is its diagram's used facet: front red, unlit.
    Vec3D centre;
    Vec3Scale(centre, poly->mSelectedFace->mCentroid, poly->mDisplayScale);
    int x = 0, y = 0;
    ProjectToPixel(mPane, centre, x, y);
    EXPECT_TRUE(Near(frame.At(x, y), 0.9f, 0.0f, 0.0f));
}

// ---- The Vertex Figure of a 3D model ----

// The figure's edges of the pane's vertex, one per face at the vertex, with their finite ends.
std::vector<std::pair<Vec2D, Vec2D>> FigureEdges(const FaceVert& vertex)
{
    const Transform3D frame = vertex.GetWorldToLocal(false);
    std::vector<std::pair<Vec2D, Vec2D>> edges;
    for (int i = 0; i < vertex.mNumSides; ++i)
    {
        Vec2D ends[2];
        bool finite[2];
        EXPECT_TRUE(vertex.GetFigureEdge(i, frame, ends, finite));
        EXPECT_TRUE(finite[0] && finite[1]);
        edges.emplace_back(ends[0], ends[1]);
    }
    return edges;
}

double Length(const Vec2D& a, const Vec2D& b)
{
    return std::hypot(b.x - a.x, b.y - a.y);
}

TEST_F(DiagramPaneTest, TheVertexFigurePassesThroughTheEdgeMidpoints)
{
    // Reciprocated about the midsphere the figure of a uniform polyhedron joins the midpoints of the
    // edges at the vertex: the cube's an equilateral triangle of side e/sqrt(2), the cuboctahedron's
    // a rectangle of sides e/2 and e/sqrt(2), turning a right angle at each corner.
    struct Case
    {
        const char* model;
        std::vector<double> sides;  // in edge lengths, around the vertex from a side of the first kind
        double circumradius;        // in edge lengths
    } const cases[] = {
        {"Cube", {std::sqrt(0.5), std::sqrt(0.5), std::sqrt(0.5)}, std::sqrt(1.0 / 6.0)},
        {"Cuboctahedron", {0.5, std::sqrt(0.5), 0.5, std::sqrt(0.5)}, std::sqrt(3.0) / 4.0},
    };
    mPane->SetViewType(kViewTypeVertexFigure, false);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.model);
        ASSERT_NE(OpenModel(c.model), nullptr);
        const FaceVert* vertex = mPane->GetVertexFigureVertex();
        ASSERT_NE(vertex, nullptr);
        ASSERT_EQ(vertex->mNumSides, int(c.sides.size()));
        const FaceVert* next = FaceVert::GetAdjacent(vertex, 0);
        ASSERT_NE(next, nullptr);
        const double e = Vec3Distance(vertex->mPoint, next->mPoint);
        auto edges = FigureEdges(*vertex);
        // Start on a side of the first kind (the short one of the rectangle).
        size_t start = 0;
        while (start < edges.size() && std::abs(Length(edges[start].first, edges[start].second) - c.sides[0] * e) > 1e-9)
            ++start;
        ASSERT_LT(start, edges.size());
        for (size_t k = 0; k < edges.size(); ++k)
        {
            const auto& [a, b] = edges[(start + k) % edges.size()];
            EXPECT_NEAR(Length(a, b), c.sides[k] * e, 1e-9) << k;
            EXPECT_NEAR(std::hypot(a.x, a.y), c.circumradius * e, 1e-9) << k;
            // The figure closes: each edge ends where the next begins.
            const auto& following = edges[(start + k + 1) % edges.size()];
            EXPECT_NEAR(Length(b, following.first), 0.0, 1e-9) << k;
        }
    }
}

// The extent the Vertex Figure is fitted to holds the whole dual face: its corners, where its lines
// and labels end, lie past the circle of reciprocation and inside the extent.
TEST_F(DiagramPaneTest, TheFittedVertexFigureHoldsTheDualFace)
{
    ASSERT_NE(OpenModel("Icosahedron"), nullptr);
    mPane->SetViewType(kViewTypeVertexFigure, false);
    ASSERT_TRUE(GetElementDisplayOptions().mShowDualFaceOnVertexFigure);
    DrawAndRead(mPane);
    double left = 0, bottom = 0, right = 0, top = 0;
    ASSERT_TRUE(mPane->GetDiagramExtent(left, bottom, right, top));
    FaceVert* vertex = mPane->GetVertexFigureVertex();
    ASSERT_NE(vertex, nullptr);
    const Transform3D frame = vertex->GetWorldToLocal(false);
    for (int i = 0; i < vertex->mNumSides; ++i)
    {
        Vec2D corner;
        ASSERT_TRUE(vertex->ProjectNeighbour(vertex->mNeighbours[i], frame, corner));
        EXPECT_TRUE(corner.x > left && corner.x < right && corner.y > bottom && corner.y < top)
            << "corner " << i << " at " << corner.x << ", " << corner.y << " outside " << left << ".." << right
            << " x " << bottom << ".." << top;
    }
}

// In the six-pane layout of a narrowed window the Vertex Figure's pane is about 250 pixels wide:
// the fit keeps every label of the dual face's corners (centred on its corner) inside the pane.
// Label widths decide what reaches the edges: depends on the test fonts pinned by tests/support/fonts.conf.
TEST_F(DiagramPaneTest, TheVertexFigureInANarrowPaneKeepsItsLabelsInside)
{
    mFrame->SetSize(700, 800);
    PumpEventsUntil([this] { return mFrame->GetClientSize().x < 720; });
    mFrame->SetLayout(kLayout6);
    PumpEventsUntil([] { return Pane(5) && Pane(5)->GetWidth() < 350; });
    Pump();
    CPolyView* pane = Pane(5);
    ASSERT_NE(pane, nullptr);
    pane->Activate(true);
    pane->SetViewType(kViewTypeVertexFigure, false);
    const PaneFrame drawn = DrawAndRead(pane);
    ASSERT_LT(pane->GetWidth(), 350);
    const int captionHeight = pane->ViewTextHeight(0, pane->GetDiagramCaption().c_str(), 0, pane->GetWidth());
    EXPECT_GE(captionHeight, 4 * pane->GetTextHeight());  // wrapped to several lines
    // Nothing drawn reaches the side edges below the caption: no label runs out of the pane.
    const unsigned char* background = drawn.At(0, 0);
    for (int y = 0; y < drawn.height * 3 / 5; ++y)
        for (const int x : {1, 2, drawn.width - 3, drawn.width - 2})
        {
            const unsigned char* p = drawn.At(x, y);
            EXPECT_TRUE(p[0] == background[0] && p[1] == background[1] && p[2] == background[2])
                << "drawn at the edge, pixel " << x << ", " << y << " from the bottom";
        }
    ASSERT_GT(pane->GetWidth(), 150);
    const ElementDisplayOptions& options = GetElementDisplayOptions();
    ASSERT_TRUE(options.mShowDualFaceOnVertexFigure);
    FaceVert* vertex = pane->GetVertexFigureVertex();
    ASSERT_NE(vertex, nullptr);
    const Transform3D frame = vertex->GetWorldToLocal(false);
    for (int i = 0; i < vertex->mNumSides; ++i)
    {
        SCOPED_TRACE(i);
        const std::string label = "V(" + vertex->GetFigureLabel(i, options.mVertexFigureLabels) + ")";
        EXPECT_EQ(label, "V(3)");
        Vec2D pole, client;
        ASSERT_TRUE(vertex->ProjectNeighbour(vertex->mNeighbours[i], frame, pole));
        pane->WorldToClient2D(client, pole.x, pole.y);
        int width = 0, height = 0;
        pane->MeasureText(label.c_str(), width, height);
        ASSERT_GT(width, 0);
        EXPECT_GE(client.x - width / 2.0, 0.0);
        EXPECT_LE(client.x + width / 2.0, pane->GetWidth());
        EXPECT_GE(client.y - height / 2.0, captionHeight);  // below the caption, not under it
        EXPECT_LE(client.y + height / 2.0, pane->GetHeight());
    }
}

// A pane's note ("Undid ...") is written below the Vertex Figure's long caption, not over it; in a
// pane too short for both the caption yields while the note shows.
TEST_F(DiagramPaneTest, ANoteInAVertexFigurePaneLeavesItsCaptionWhole)
{
    // A shorter window than the first size: the caption reaches down past the pane's middle.
    mFrame->SetSize(700, 580);
    PumpEventsUntil([this] { return mFrame->GetClientSize().x < 720; });
    mFrame->SetLayout(kLayout6);
    PumpEventsUntil([] { return Pane(5) && Pane(5)->GetWidth() < 350; });
    Pump();
    CPolyView* pane = Pane(5);
    ASSERT_NE(pane, nullptr);
    pane->Activate(true);
    pane->SetViewType(kViewTypeVertexFigure, false);
    const PaneFrame plain = DrawAndRead(pane);
    const int captionHeight = pane->ViewTextHeight(0, pane->GetDiagramCaption().c_str(), 0, pane->GetWidth());
    ASSERT_GE(captionHeight, 6 * pane->GetTextHeight());
    // The caption's rows with their box, counted from the top.
    const auto differingRows = [&](const PaneFrame& noted, int fromTop, int toTop) {
        int rows = 0;
        for (int y = plain.height - 1 - toTop; y <= plain.height - 1 - fromTop; ++y)
            for (int x = 0; x < plain.width; ++x)
                if (std::memcmp(plain.At(x, y), noted.At(x, y), 3) != 0)
                {
                    ++rows;
                    break;
                }
        return rows;
    };
    NewView::SetMessage(pane, "%s", "Undid Scale");
    const PaneFrame noted = DrawAndRead(pane);
    EXPECT_EQ(differingRows(noted, 0, captionHeight + 6), 0) << "the note is written over the caption";
    EXPECT_GT(differingRows(noted, captionHeight + 6, plain.height - 1), 0) << "no note below it";
    NewView::ClearMessage(pane);
}

// The stellation and faceting diagrams' captions wrap in a narrow pane too: the diagram is fitted
// below them, not under them.
TEST_F(DiagramPaneTest, DiagramsInANarrowPaneLieBelowTheirCaptions)
{
    ASSERT_NE(OpenModel("Icosahedron"), nullptr);
    mFrame->SetSize(520, 800);
    PumpEventsUntil([this] { return mFrame->GetClientSize().x < 540; });
    mFrame->SetLayout(kLayout6);
    PumpEventsUntil([] { return Pane(5) && Pane(5)->GetWidth() < 260; });
    Pump();
    CPolyView* pane = Pane(5);
    ASSERT_NE(pane, nullptr);
    pane->Activate(true);
    for (const int type : {kViewTypeStelDiagram, kViewTypeFacetDiagram})
    {
        SCOPED_TRACE(type);
        pane->SetViewType(type, false);
        DrawAndRead(pane);
        ASSERT_FALSE(pane->GetDiagramCaption().empty());
        const int captionHeight = pane->ViewTextHeight(0, pane->GetDiagramCaption().c_str(), 0, pane->GetWidth());
        if (type == kViewTypeStelDiagram)
        {
            ASSERT_GE(captionHeight, 2 * pane->GetTextHeight());  // wrapped
        }
        double left = 0, bottom = 0, right = 0, top = 0;
        ASSERT_TRUE(pane->GetDiagramExtent(left, bottom, right, top));
        Vec2D topLeft, bottomRight;
        pane->WorldToClient2D(topLeft, left, top);
        pane->WorldToClient2D(bottomRight, right, bottom);
        EXPECT_GE(topLeft.y, captionHeight - 1.0);
        EXPECT_LE(bottomRight.y, pane->GetHeight() + 1.0);
        EXPECT_GE(topLeft.x, -1.0);
        EXPECT_LE(bottomRight.x, pane->GetWidth() + 1.0);
    }
}

TEST_F(DiagramPaneTest, TheVertexFigurePaneDrawsTheFigureAndItsCaption)
{
    ASSERT_NE(OpenModel("Cube"), nullptr);
    mPane->SetViewType(kViewTypeVertexFigure, false);
    EXPECT_STREQ(mPane->GetPlaceholderText(), "");
    PaneFrame frame = DrawAndRead(mPane);
    EXPECT_EQ(mPane->GetPendingFit(), 0);
    EXPECT_EQ(mPane->GetDiagramCaption(),
              "Vertex type 1 of 1 (vertex 1 of 8).\nThick lines: Vertex figure\nThin lines: Dual face\n"
              "Circle of reciprocation = intersection of plane and reciprocating sphere");
    const FaceVert* vertex = mPane->GetVertexFigureVertex();
    ASSERT_NE(vertex, nullptr);
    // The figure's edges are drawn (the selected face's in the title colour, the others in the first
    // palette colour); the middle of the triangle is empty.
    const auto drawnNear = [&](const PaneFrame& f, wxPoint at) {
        const unsigned char* background = f.At(0, 0);
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
            {
                if (!f.Inside(at.x + dx, f.height - 1 - (at.y + dy)))
                    continue;
                const unsigned char* p = Pixel(f, wxPoint(at.x + dx, at.y + dy));
                if (std::abs(p[0] - background[0]) + std::abs(p[1] - background[1]) + std::abs(p[2] - background[2]) > 60)
                    return true;
            }
        return false;
    };
    for (const auto& [a, b] : FigureEdges(*vertex))
        EXPECT_TRUE(drawnNear(frame, ClientOf(0.3 * a.x + 0.7 * b.x, 0.3 * a.y + 0.7 * b.y)));
    EXPECT_FALSE(drawnNear(frame, ClientOf(0.0, 0.0)));
    // A click on a figure edge picks the face it stands for.
    const std::vector<std::pair<Vec2D, Vec2D>> edges = FigureEdges(*vertex);
    for (int i = 0; i < vertex->mNumSides; ++i)
    {
        const auto& [a, b] = edges[size_t(i)];
        // The drawn pixel nearest the edge's middle: the line may fall a pixel either side of it.
        const wxPoint middle = ClientOf(0.5 * (a.x + b.x), 0.5 * (a.y + b.y));
        wxPoint at = middle;
        int nearest = 99;
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
            {
                const wxPoint p(middle.x + dx, middle.y + dy);
                const unsigned char* c = Pixel(frame, p);
                const unsigned char* background = frame.At(0, 0);
                const bool drawn =
                    std::abs(c[0] - background[0]) + std::abs(c[1] - background[1]) + std::abs(c[2] - background[2]) > 60;
                if (drawn && dx * dx + dy * dy < nearest)
                {
                    nearest = dx * dx + dy * dy;
                    at = p;
                }
            }
        PickRequest request;
        request.x = at.x;
        request.y = at.y;
        PickResult picked;
        EXPECT_EQ(mPane->PickAt(request, &picked), kPickBaseFace) << i;
        EXPECT_EQ(picked.element, vertex->mNeighbours[i]) << i;
    }

    // Without the dual face the caption is the first line alone.
    ElementDisplayOptions& options = GetElementDisplayOptions();
    const ElementDisplayOptions saved = options;
    options.mShowDualFaceOnVertexFigure = false;
    frame = DrawAndRead(mPane);
    EXPECT_EQ(mPane->GetDiagramCaption(), "Vertex type 1 of 1 (vertex 1 of 8).");

    // A vertex at the centre shows nothing but its caption.
    FaceVert* centred = mPane->GetVertexFigureVertex();
    centred->mFlags |= FaceVert::kInf;
    frame = DrawAndRead(mPane);
    centred->mFlags &= ~FaceVert::kInf;
    EXPECT_EQ(mPane->GetDiagramCaption(),
              "Vertex type 1 of 1 (vertex 1 of 8).\nVertex is at centre of model,\nso vertex figure is undefined.");
    for (const auto& [a, b] : FigureEdges(*vertex))
        EXPECT_FALSE(drawnNear(frame, ClientOf(0.3 * a.x + 0.7 * b.x, 0.3 * a.y + 0.7 * b.y)));
    options = saved;
}

TEST_F(DiagramPaneTest, TheVertexFigureLabelsStarFacesAndStepsVertexTypes)
{
    ASSERT_NE(OpenModel("Small Stellated Dodecahedron"), nullptr);
    mPane->SetViewType(kViewTypeVertexFigure, false);
    const FaceVert* vertex = mPane->GetVertexFigureVertex();
    ASSERT_NE(vertex, nullptr);
    ASSERT_EQ(vertex->mNumSides, 5);
    const struct
    {
        int labels;
        const char* first;
    } cases[] = {{kVertexFigureLabelNothing, ""}, {kVertexFigureLabelSides, "5/2"}, {kVertexFigureLabelAroundVertex, "1"}};
    for (const auto& c : cases)
        EXPECT_EQ(vertex->GetFigureLabel(0, c.labels), c.first) << c.labels;
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(vertex->GetFigureLabel(i, kVertexFigureLabelSides), "5/2") << i;
    EXPECT_EQ(vertex->GetFigureLabel(5, kVertexFigureLabelSides), "");
    DrawAndRead(mPane);
    EXPECT_EQ(mPane->GetPendingFit(), 0);

    // The square pyramid has two kinds of vertex, its apex and its base; stepping moves between them.
    ASSERT_NE(OpenModel("Square Pyramid"), nullptr);
    DrawAndRead(mPane);
    const std::string before = mPane->GetDiagramCaption();
    EXPECT_NE(before.find(" of 2 (vertex 1 of "), std::string::npos) << before;
    const int sides = mPane->GetVertexFigureVertex()->mNumSides;
    EXPECT_TRUE(mPane->StepElement(true));
    DrawAndRead(mPane);
    const std::string after = mPane->GetDiagramCaption();
    EXPECT_NE(after.find(" of 2 (vertex 1 of "), std::string::npos) << after;
    EXPECT_NE(after, before);
    EXPECT_EQ(mPane->GetVertexFigureVertex()->mNumSides, 7 - sides);
}


namespace
{
// The measured points are dropped and the display switched off again.
struct MeasurementGuard
{
    ElementDisplayOptions saved = GetElementDisplayOptions();
    ~MeasurementGuard()
    {
        ResetMeasurement();
        CPolyView::SetMeasurementDisplay(false);
        GetElementDisplayOptions() = saved;
    }
};

Vec2D InFacePlane(const FaceVert& face, const Vec3D& p)
{
    Vec3D d;
    Vec3Sub(d, p, face.mCentre);
    return Vec2D{Vec3Dot(d, face.mXAxis), Vec3Dot(d, face.mYAxis)};
}
}  // namespace

// In Measurement Mode the Face pane shows the measured points of its own plane, in their places on
// the face, and leaves out a point off the plane (the model's centre).
TEST_F(DiagramPaneTest, TheFacePaneShowsOnlyTheMeasuredPointsInItsPlane)
{
    MeasurementGuard guard;
    mPane->SetViewType(kViewTypeFace, false);
    Stellation* stellation = mPane->GetStellationUpTo(kStellationBuilt);
    ASSERT_NE(stellation, nullptr);
    const FaceVert* face = stellation->GetSelectedFace();
    ASSERT_NE(face, nullptr);
    GetElementDisplayOptions().mDefaultVertColor = ColorRGB{0.0f, 0.0f, 1.0f};
    const Vec3D a = face->mNeighbours[0]->mPoint, b = face->mNeighbours[1]->mPoint;
    ResetMeasurement();
    UpdateMeasurement(GetCurrentPoly(), Vec4D{a.x, a.y, a.z, 0.0}, 0);
    UpdateMeasurement(GetCurrentPoly(), Vec4D{b.x, b.y, b.z, 0.0}, kMeasureExtend);
    UpdateMeasurement(GetCurrentPoly(), Vec4D{0.0, 0.0, 0.0, 0.0}, 0);
    CPolyView::SetMeasurementDisplay(true);
    const PaneFrame frame = DrawAndRead(mPane);
    const unsigned char blue[3] = {0, 0, 255};
    for (const Vec3D& corner : {a, b})
    {
        const Vec2D at = InFacePlane(*face, corner);
        const wxPoint client = ClientOf(at.x, at.y);
        EXPECT_TRUE(frame.NearColor(client.x, frame.height - 1 - client.y, 1, blue, 40)) << at.x << ", " << at.y;
    }
    const wxPoint centre = ClientOf(0.0, 0.0);
    EXPECT_FALSE(frame.NearColor(centre.x, frame.height - 1 - centre.y, 4, blue, 40));

    // Out of Measurement Mode the points are gone.
    CPolyView::SetMeasurementDisplay(false);
    const PaneFrame plain = DrawAndRead(mPane);
    const Vec2D at = InFacePlane(*face, a);
    const wxPoint client = ClientOf(at.x, at.y);
    EXPECT_FALSE(plain.NearColor(client.x, plain.height - 1 - client.y, 1, blue, 40));
}

// Show Reflection Planes draws the face's mirror lines over the Face pane (the lines of its altitudes
// among them, seen beyond its corners)
// and Show Symmetry Axes rings the point where the three-fold axis pierces it, its centre.
TEST_F(DiagramPaneTest, TheFacePaneShowsMirrorLinesAndAxisMarks)
{
    mPane->SetViewType(kViewTypeFace, false);
    Stellation* stellation = mPane->GetStellationUpTo(kStellationBuilt);
    ASSERT_NE(stellation, nullptr);
    const FaceVert* face = stellation->GetSelectedFace();
    ASSERT_NE(face, nullptr);
    const Vec2D corner = InFacePlane(*face, face->mNeighbours[0]->mPoint);
    const unsigned char mirror[3] = {179, 255, 179};
    // The altitude through the corner, beyond the face at both ends (over the background): the
    // share of its samples in the mirror-line colour.
    const auto mirrorShare = [&](const PaneFrame& frame) {
        int n = 0, total = 0;
        for (int k = -300; k <= 300; ++k)
        {
            const double t = k / 100.0;
            const wxPoint p = ClientOf(t * corner.x, t * corner.y);
            if ((t >= -0.55 && t <= 1.05) || !frame.Inside(p.x, frame.height - 1 - p.y))
                continue;
            ++total;
            n += frame.NearColor(p.x, frame.height - 1 - p.y, 1, mirror, 30);
        }
        EXPECT_GE(total, 50);
        return total > 0 ? double(n) / total : 0.0;
    };
    EXPECT_EQ(mirrorShare(DrawAndRead(mPane)), 0.0);
    mPane->mShowReflectionPlanes = true;
    const double shown = mirrorShare(DrawAndRead(mPane));
    mPane->mShowReflectionPlanes = false;
    // Dashed: about half of it.
    EXPECT_GE(shown, 0.3);

    const SymGroup* group = GetCurrentPoly()->GetSymGroup();
    ASSERT_NE(group, nullptr);
    int threeFold = -1;
    for (int c = 0; c < group->mNumAxisSets; ++c)
        if (group->mAxisSets[c].mOrder == 3 && !group->mAxisSets[c].mSkip)
            threeFold = c;
    ASSERT_GE(threeFold, 0);
    float rgb[3];
    SymGroup::GetAxisColor(threeFold, rgb);
    const unsigned char axis[3] = {static_cast<unsigned char>(rgb[0] * 255), static_cast<unsigned char>(rgb[1] * 255),
                                   static_cast<unsigned char>(rgb[2] * 255)};
    const wxPoint centre = ClientOf(0.0, 0.0);
    const auto ringPixels = [&](const PaneFrame& frame) {
        int n = 0;
        for (int k = 0; k < 24; ++k)
        {
            const double angle = 2.0 * M_PI * k / 24.0;
            const int x = centre.x + int(std::lround(5.0 * std::cos(angle)));
            const int y = centre.y + int(std::lround(5.0 * std::sin(angle)));
            n += frame.NearColor(x, frame.height - 1 - y, 1, axis, 40);
        }
        return n;
    };
    EXPECT_EQ(ringPixels(DrawAndRead(mPane)), 0);
    mPane->mShowSymmetryAxes = true;
    const int ring = ringPixels(DrawAndRead(mPane));
    mPane->mShowSymmetryAxes = false;
    EXPECT_GE(ring, 20);
}

// Stellation > Show Original Edges draws the three lines of the face's own edges four times as wide
// in the Stellation Diagram pane; the other lines keep their width.
TEST_F(DiagramPaneTest, OriginalEdgesAreDrawnFourTimesAsWide)
{
    StellationSettings& settings = GetStellationSettings();
    const StellationSettings saved = settings;
    settings.diagramLineColor = ColorRGB{1.0f, 0.0f, 1.0f};
    mPane->SetViewType(kViewTypeStelDiagram, false);
    Stellation* stellation = mPane->GetStellationUpTo(kStellationBuilt);
    ASSERT_NE(stellation, nullptr);
    const FaceVert* face = stellation->GetSelectedFace();
    ASSERT_NE(face, nullptr);
    const unsigned char line[3] = {255, 0, 255};
    // Pixels of the line colour across the middle of each of the face's edges.
    const auto widths = [&](const PaneFrame& frame) {
        std::vector<int> out;
        for (int k = 0; k < face->mNumSides; ++k)
        {
            const Vec2D a = InFacePlane(*face, face->mNeighbours[size_t(k)]->mPoint);
            const Vec2D b = InFacePlane(*face, face->mNeighbours[size_t((k + 1) % face->mNumSides)]->mPoint);
            const wxPoint pa = ClientOf(a.x, a.y), pb = ClientOf(b.x, b.y);
            const double dx = pb.x - pa.x, dy = pb.y - pa.y, len = std::hypot(dx, dy);
            // The runs of line pixels across the edge at five places along it, other lines nearby
            // left out; the median stands for the edge.
            std::vector<int> runs;
            for (const double f : {0.3, 0.4, 0.5, 0.6, 0.7})
            {
                const double mx = pa.x + f * dx, my = pa.y + f * dy;
                const auto onLine = [&](int t) {
                    const int x = int(std::lround(mx - dy / len * t)), y = int(std::lround(my + dx / len * t));
                    return frame.NearColor(x, frame.height - 1 - y, 0, line, 40);
                };
                int start = 0;
                while (start <= 2 && !onLine(start) && !onLine(-start))
                    ++start;
                int n = 0;
                if (start <= 2)
                {
                    const int t0 = onLine(start) ? start : -start;
                    n = 1;
                    for (int t = t0 + 1; t <= 20 && onLine(t); ++t)
                        ++n;
                    for (int t = t0 - 1; t >= -20 && onLine(t); --t)
                        ++n;
                }
                runs.push_back(n);
            }
            std::sort(runs.begin(), runs.end());
            const int n = runs[2];
            out.push_back(n);
        }
        return out;
    };
    settings.showOriginalEdges = false;
    const std::vector<int> thin = widths(DrawAndRead(mPane));
    settings.showOriginalEdges = true;
    const std::vector<int> wide = widths(DrawAndRead(mPane));
    settings = saved;
    ASSERT_EQ(thin.size(), 3u);
    for (size_t k = 0; k < thin.size(); ++k)
    {
        SCOPED_TRACE(k);
        EXPECT_GE(thin[k], 1);
        EXPECT_LE(thin[k], 3);
        EXPECT_GE(wide[k], 3 * thin[k]);
        EXPECT_LE(wide[k], 5 * thin[k] + 1);
    }
}

}  // namespace diagram_pane_test
