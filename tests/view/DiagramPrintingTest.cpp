// The diagram panes on paper: the upright turn of a face's diagram, and the vertex figure, faceting,
// cell diagram and cross-section pages, drawn into a recording page device and printed to PDF.

#include "PaneFixture.h"
#include "PdfReadBack.h"

#include "kernel/PageMapping.h"
#include "kernel/PaperOutput.h"
#include "kernel/UnitSettings.h"
#include "mesh/NetPagePrinting.h"
#include "mesh/NetPages.h"
#include "model/ElemList.h"
#include "model/FaceType.h"
#include "model/FaceVert.h"
#include "model/SectionSettings.h"
#include "model/StellationSettings.h"
#include "model/SymGroup.h"
#include "platform/PdfPrinting.h"
#include "stellation/NiceOrientation.h"
#include "stellation/Stellation.h"
#include "stellation/StellationDiagram.h"
#include "view/PolyPrintout.h"
#include "view/SectionDisplay.h"

#include <wx/filename.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <utility>
#include <string>
#include <vector>

namespace diagram_printing_test
{
constexpr int kWidePenBase = 1000;

// What a page renderer drew, as the device received it.
class Recorder : public PaperDevice
{
public:
    struct LineRec
    {
        int pen;
        double x1, y1, x2, y2;
        double Length() const { return std::hypot(x2 - x1, y2 - y1); }
    };
    struct EllipseRec
    {
        int pen;
        uint32_t brush;
        int left, bottom, right, top;
    };
    struct PolygonRec
    {
        uint32_t brush;
        std::vector<int> xy;
    };
    void SelectPen(int p) override { pen = p; }
    void SelectWidePen(int width) override { pen = kWidePenBase + width; }
    void SelectBrush(uint32_t rgb) override { brush = rgb; }
    void SelectFont(int) override {}
    void SetTextAlign(int) override {}
    void Line(int x1, int y1, int x2, int y2) override { lines.push_back({pen, double(x1), double(y1), double(x2), double(y2)}); }
    void Polygon(const int* xy, int n) override { polygons.push_back({brush, std::vector<int>(xy, xy + 2 * n)}); }
    void Ellipse(int left, int bottom, int right, int top) override
    {
        ellipses.push_back({pen, brush, left, bottom, right, top});
    }
    void Text(int, int, const std::string& text, double) override { texts.push_back(text); }
    int TextWidth(const std::string& text) override { return int(text.size()) * 100; }
    int FontHeight(int) override { return 160; }

    std::vector<LineRec> LinesOf(int wanted) const
    {
        std::vector<LineRec> out;
        for (const LineRec& l : lines)
            if (l.pen == wanted)
                out.push_back(l);
        return out;
    }

    int pen = -1;
    uint32_t brush = 0xFFFFFF;
    std::vector<LineRec> lines;
    std::vector<EllipseRec> ellipses;
    std::vector<PolygonRec> polygons;
    std::vector<std::string> texts;
};

// A large page so that nothing a test measures is clipped.
const PageRect kPage{0, 40000, 30000, 0};

double PolygonArea(const std::vector<int>& xy)
{
    double twice = 0.0;
    const size_t n = xy.size() / 2;
    for (size_t i = 0; i < n; ++i)
    {
        const size_t j = (i + 1) % n;
        twice += double(xy[2 * i]) * xy[2 * j + 1] - double(xy[2 * j]) * xy[2 * i + 1];
    }
    return std::fabs(twice) / 2.0;
}

// The direction (x, y) turned by the angle in degrees.
Vec2D Turned(const Vec2D& d, double degrees)
{
    const double a = degrees * M_PI / 180.0;
    return Vec2D{d.x * std::cos(a) - d.y * std::sin(a), d.x * std::sin(a) + d.y * std::cos(a)};
}

class DiagramPrintingTest : public PaneFixture
{
protected:
    void SetUp() override
    {
        PaneFixture::SetUp();
        if (IsSkipped())
            return;
        mUnits = GetUnitSettings();
        mFlags = PrintFlags();
        mSection = GetSectionSettings();
        mDir = wxFileName::CreateTempFileName("orvane-diagram").ToStdString();
        std::remove(mDir.c_str());
    }
    void TearDown() override
    {
        if (!IsSkipped())
        {
            GetUnitSettings() = mUnits;
            PrintFlags() = mFlags;
            GetSectionSettings() = mSection;
            InvalidateModelCrossSection();
            if (!std::getenv("ORVANE_KEEP_PRINTS"))
                for (const std::string& f : mFiles)
                    std::remove(f.c_str());
        }
        PaneFixture::TearDown();
    }

    CPolyView* PaneShowing(const char* model, int viewType)
    {
        if (!OpenModel(model))
            return nullptr;
        CPolyView* pane = Pane(0);
        if (!pane)
            return nullptr;
        pane->SetViewType(viewType, false);
        Pump();
        return pane;
    }

    // "Actual size": s twips per model unit, s known from the model scale in centimetres.
    static double ActualSize(double cmPerUnit)
    {
        GetUnitSettings().mScale = cmPerUnit;
        PrintFlags() = (PrintFlags() & ~kPrintSizeBits) | kPrintActualSize;
        return cmPerUnit * 1440.0 / 2.54;
    }

    std::string PdfPath(const std::string& name)
    {
        mFiles.push_back(mDir + name);
        return mFiles.back();
    }

    UnitSettings mUnits{false};
    uint32_t mFlags = 0;
    SectionSettings mSection;
    std::string mDir;
    std::vector<std::string> mFiles;
};

// The chosen axis's projection turned by the angle points along the page's x axis; a mirror line
// turned by the angle stands upright. Checked on the projections computed here from the group.
TEST_F(DiagramPrintingTest, NiceOrientationTurnsTheChosenAxisOrTheMirrorOntoThePageAxes)
{
    for (const char* model : {"Cube", "Icosahedron", "Rhombicosidodecahedron"})
    {
        SCOPED_TRACE(model);
        CPolyView* pane = PaneShowing(model, kViewTypeFace);
        ASSERT_TRUE(pane);
        Poly* poly = GetCurrentPoly();
        const SymGroup* group = poly->GetSymGroup();
        ASSERT_TRUE(group);
        const Stellation* stellation = pane->GetStellationUpTo(kStellationBuilt);
        ASSERT_TRUE(stellation);
        ASSERT_GT(stellation->GetNumPlaneTypes(), 0);
        for (int t = 0; t < stellation->GetNumPlaneTypes(); ++t)
        {
            const FaceType* type = stellation->GetFaceType(t);
            const FaceVert* face = type->mFirstFace;
            ASSERT_TRUE(face);
            const Vec3D& n = face->mZAxis;
            const double angle = CalcAxisOrientation(group, n, face->mXAxis);
            // The first class with an axis off the normal, and the largest |d.n| in it.
            int firstClass = -1;
            double nearest = -1.0;
            for (int i = 0; i < group->mNumAxisSets && firstClass < 0; ++i)
                for (int j = 0; j < group->mAxisSets[i].mNumAxes; ++j)
                {
                    const double dn = std::fabs(Vec3Dot(group->mAxisSets[i].mAxes[j].mDir, n));
                    if (dn < 0.9999999)
                    {
                        firstClass = i;
                        nearest = std::max(nearest, dn);
                    }
                }
            ASSERT_GE(firstClass, 0);
            bool onX = false;
            const SymAxisSet& set = group->mAxisSets[firstClass];
            for (int j = 0; j < set.mNumAxes; ++j)
            {
                const Vec3D& d = set.mAxes[j].mDir;
                if (std::fabs(std::fabs(Vec3Dot(d, n)) - nearest) > 1e-9)
                    continue;
                Vec2D p{Vec3Dot(d, face->mXAxis), Vec3Dot(d, face->mYAxis)};
                const double length = std::hypot(p.x, p.y);
                const Vec2D q = Turned(Vec2D{p.x / length, p.y / length}, angle);
                onX = onX || (std::fabs(q.y) < 1e-6 && q.x > 0.0);
            }
            EXPECT_TRUE(onX) << "face type " << t << " turned by " << angle;

            const double nice = CalcNiceOrientation(type, group);
            if (type->mFlags & kFaceTypeReflexible)
            {
                const Vec2D mirror = Turned(type->mMirrorDir, nice);
                EXPECT_NEAR(mirror.x, 0.0, 1e-9) << "face type " << t;
            }
            else if (type->mHemiDir.x == 0.0 && type->mHemiDir.y == 0.0)
            {
                EXPECT_DOUBLE_EQ(nice, angle);
            }

            // The pane turns the page only while its 2D twist is on, and never in 3D.
            pane->SetRotationAllowed(true, true);
            EXPECT_DOUBLE_EQ(pane->CalcNiceOrientation(type), nice);
            pane->SetRotationAllowed(false, true);
            EXPECT_EQ(pane->CalcNiceOrientation(type), 0.0);
            pane->SetRotationAllowed(true, true);
        }
        pane->SetViewType(kViewTypePoly, false);
        Pump();
        EXPECT_EQ(pane->CalcNiceOrientation(stellation->GetFaceType(0)), 0.0);
    }
}

// The cuboctahedron's circumradius equals its edge a, so the circle of reciprocation about its
// midsphere has radius a/2; the four points across the sides are joined by four chords.
TEST_F(DiagramPrintingTest, TheVertexFiguresDualCircleHasTheReciprocationRadius)
{
    CPolyView* pane = PaneShowing("Cuboctahedron", kViewTypeVertexFigure);
    ASSERT_TRUE(pane);
    GetElementDisplayOptions().mShowDualFaceOnVertexFigure = true;
    GetElementDisplayOptions().mVertexFigureLabels = kVertexFigureLabelNothing;
    const double s = ActualSize(3.0);
    FaceVert* vertex = GetCurrentPoly()->GetStellationVert();
    ASSERT_TRUE(vertex);
    const double edge = Vec3Length(vertex->mPoint);
    Recorder device;
    PaperOutput out(device, kPage.left, kPage.top, kPage.right, kPage.bottom);
    pane->PrintVertexFigurePage(out, kPage);
    ASSERT_EQ(device.ellipses.size(), 1u);
    const Recorder::EllipseRec& circle = device.ellipses[0];
    EXPECT_NEAR((circle.right - circle.left) / 2.0, s * edge / 2.0, 1.0);
    EXPECT_NEAR((circle.top - circle.bottom) / 2.0, s * edge / 2.0, 1.0);
    EXPECT_EQ(circle.pen, kPaperPenEdge);
    // The figure: a rectangle of sides a/sqrt(2)... drawn with the 40-twip pen, closed.
    const std::vector<Recorder::LineRec> figure = device.LinesOf(kWidePenBase + 40);
    ASSERT_EQ(figure.size(), 4u);
    for (size_t i = 0; i < figure.size(); ++i)
    {
        const Recorder::LineRec& a = figure[i];
        const Recorder::LineRec& b = figure[(i + 1) % figure.size()];
        EXPECT_NEAR(a.x2, b.x1, 1.0);
        EXPECT_NEAR(a.y2, b.y1, 1.0);
    }
    // The dual face: a square whose corners are the poles of the four faces, drawn with the edge pen.
    EXPECT_EQ(device.LinesOf(kPaperPenEdge).size(), 4u);
}

// A vertex of the biaugmented truncated cube where a cupola meets the truncated cube: seen from it,
// the vertex across one side lies in a direction parallel to the vertex's plane, at infinity. The
// figure shows arrows 0.375 s long with heads 0.1 s towards it.
TEST_F(DiagramPrintingTest, AVertexFigureShowsArrowsTowardsAPointAtInfinity)
{
    CPolyView* pane = PaneShowing("Biaugmented Truncated Cube", kViewTypeVertexFigure);
    ASSERT_TRUE(pane);
    GetElementDisplayOptions().mShowDualFaceOnVertexFigure = false;
    GetElementDisplayOptions().mShowCoplanarVertexFigures = false;
    GetElementDisplayOptions().mVertexFigureLabels = kVertexFigureLabelNothing;
    const double s = ActualSize(2.0);
    // The current vertex's type has a side whose neighbour lies at infinity.
    Poly* poly = GetCurrentPoly();
    FaceVert* vertex = poly->GetStellationVert();
    ASSERT_TRUE(vertex && vertex->mFaceType);
    const FaceVert* first = vertex->mFaceType->mFirstFace;
    const Transform3D frame = first->GetWorldToLocal(false);
    int atInfinity = 0;
    for (int i = 0; i < first->mNumSides; ++i)
    {
        Vec2D p;
        atInfinity += first->ProjectAdjacent(i, frame, p) ? 0 : 1;
    }
    ASSERT_EQ(atInfinity, 1);
    Recorder device;
    PaperOutput out(device, kPage.left, kPage.top, kPage.right, kPage.bottom);
    pane->PrintVertexFigurePage(out, kPage);
    const std::vector<Recorder::LineRec> lines = device.LinesOf(kWidePenBase + 40);
    int shafts = 0, heads = 0;
    for (const Recorder::LineRec& l : lines)
    {
        if (std::fabs(l.Length() - 0.375 * s) <= 2.0)
            ++shafts;
        else if (std::fabs(l.Length() - 0.1 * s) <= 2.0)
            ++heads;
    }
    // Both sides of the point at infinity: two arrows; the other sides are chords.
    EXPECT_EQ(shafts, 2);
    EXPECT_EQ(heads, 4);
    EXPECT_EQ(int(lines.size()), shafts + heads + first->mNumSides - 2);
    EXPECT_TRUE(device.ellipses.empty());
}

// The faceting page: lines between the other vertices, a 0.05 cm green disc on each and the 0.1 cm
// orange disc on the page's own vertex; one page per vertex type.
TEST_F(DiagramPrintingTest, TheFacetingPageMarksItsOwnVertexWithTheLargerDisc)
{
    CPolyView* pane = PaneShowing("Cuboctahedron", kViewTypeFacetDiagram);
    ASSERT_TRUE(pane);
    ASSERT_EQ(pane->CountFacetingPages(), 1);
    Recorder device;
    PaperOutput out(device, kPage.left, kPage.top, kPage.right, kPage.bottom);
    pane->PrintFacetingPage(out, kPage, 1);
    int own = 0, others = 0;
    const double cm = 1440.0 / 2.54;
    for (const Recorder::EllipseRec& e : device.ellipses)
    {
        const double r = (e.right - e.left) / 2.0;
        if (e.brush == 0x0080FF)
        {
            ++own;
            EXPECT_NEAR(r, 0.1 * cm, 1.0);
        }
        else if (e.brush == 0x00FF00)
        {
            ++others;
            EXPECT_NEAR(r, 0.05 * cm, 1.0);
        }
    }
    EXPECT_EQ(own, 1);
    EXPECT_GT(others, 0);
    EXPECT_FALSE(device.LinesOf(kPaperPenEdge).empty());

    // In the PDF: the page count is the number of vertex types, and the orange disc is 0.2 cm wide.
    struct Case
    {
        const char* model;
        int pages;
    };
    for (const Case& c : {Case{"Cuboctahedron", 1}, Case{"Square Pyramid", 2}})
    {
        SCOPED_TRACE(c.model);
        pane = PaneShowing(c.model, kViewTypeFacetDiagram);
        ASSERT_TRUE(pane);
        PrintFlags() = (PrintFlags() & ~kPrintSizeBits) | kPrintFitToPage;
        const std::string pdf = PdfPath(std::string("faceting-") + c.model + ".pdf");
        {
            PolyPrintout printout(*pane, false);
            ASSERT_TRUE(PrintToPdf(printout, pdf, 210.0, 297.0, 300));
            EXPECT_EQ(printout.GetMaxPage(), c.pages);
        }
        EXPECT_EQ(PdfPages(pdf), c.pages);
        EXPECT_NE(PopenOutput("pdftotext '" + pdf + "' -").find(std::string("Faceting diagram of ") + c.model),
                  std::string::npos);
        const ColourBlob disc = FindColour(pdf, 1, 300, 0xFF, 0x80, 0x00, 40);
        const double diameter = 0.2 * 300 / 2.54;
        EXPECT_NEAR(disc.Width(), diameter, 3.0);
        EXPECT_NEAR(disc.Height(), diameter, 3.0);
    }
}

// The cell diagram's scale is a whole number of twips per unit; every box is 40 by 30 units of it,
// inside the page.
TEST_F(DiagramPrintingTest, TheCellDiagramPrintsAtAWholeNumberOfTwipsPerUnit)
{
    CPolyView* pane = PaneShowing("Icosahedron", kViewTypeCellDiagram);
    ASSERT_TRUE(pane);
    PrintFlags() = (PrintFlags() & ~kPrintSizeBits) | kPrintFitToPage;
    GetUnitSettings().mPrintShading = kPrintShadingGreyscale;
    const PageRect page{500, 15000, 11000, 700};
    const PageMapping map = pane->SetUpPageMapping(kPageMapCellDiagram, nullptr, page);
    EXPECT_EQ(map.scale, std::floor(map.scale));
    EXPECT_GT(map.scale, 1.0);
    Recorder device;
    PaperOutput out(device, page.left, page.top, page.right, page.bottom);
    pane->PrintCellDiagramPage(out, page);
    int boxes = 0;
    // Each box is filled as two triangles that span it.
    for (const Recorder::PolygonRec& p : device.polygons)
    {
        ASSERT_EQ(p.xy.size(), 6u);
        const int w = std::max({p.xy[0], p.xy[2], p.xy[4]}) - std::min({p.xy[0], p.xy[2], p.xy[4]});
        const int h = std::max({p.xy[1], p.xy[3], p.xy[5]}) - std::min({p.xy[1], p.xy[3], p.xy[5]});
        EXPECT_NEAR(w, 40 * map.scale, 1.0);
        EXPECT_NEAR(h, 30 * map.scale, 1.0);
        for (size_t k = 0; k < 6; k += 2)
        {
            EXPECT_GE(p.xy[k], page.left);
            EXPECT_LE(p.xy[k], page.right);
            EXPECT_GE(p.xy[k + 1], page.bottom);
            EXPECT_LE(p.xy[k + 1], page.top);
        }
        ++boxes;
    }
    EXPECT_EQ(boxes, 2 * pane->GetStellationUpTo(kStellationBuilt)->GetNumCellRecords());

    const std::string pdf = PdfPath("cells.pdf");
    {
        PolyPrintout printout(*pane, false);
        ASSERT_TRUE(PrintToPdf(printout, pdf, 210.0, 297.0, 150));
        EXPECT_EQ(printout.GetMaxPage(), 1);
    }
    EXPECT_NE(PopenOutput("pdftotext '" + pdf + "' -").find("Cell diagram of Icosahedron"), std::string::npos);
}

// The boxes a page frames, read from its strokes: each box's bottom and top are horizontal strokes
// of the same span. The lines between boxes are never horizontal.
struct PageBox
{
    double left, low, right, high;
    bool Holds(double x, double y, double inset) const
    {
        return x > left + inset && x < right - inset && y > low + inset && y < high - inset;
    }
};

std::vector<PageBox> FramedBoxes(const std::vector<PdfSegment>& strokes, double minWidth)
{
    std::map<std::pair<long, long>, std::vector<double>> rows;
    for (const PdfSegment& s : strokes)
        if (std::fabs(s.y1 - s.y0) < 0.5 && std::fabs(s.x1 - s.x0) >= minWidth)
            rows[{std::lround(std::min(s.x0, s.x1)), std::lround(std::max(s.x0, s.x1))}].push_back(s.y0);
    std::vector<PageBox> boxes;
    for (auto& [span, ys] : rows)
    {
        std::sort(ys.begin(), ys.end());
        std::vector<double> lines;
        for (double y : ys)
            if (lines.empty() || y - lines.back() > 1.0)
                lines.push_back(y);
        for (size_t i = 0; i + 1 < lines.size(); i += 2)
            boxes.push_back({double(span.first), lines[i], double(span.second), lines[i + 1]});
    }
    return boxes;
}

// The words of a PDF page with their boxes in points from the bottom left corner, as the strokes
// come (pdftotext measures from the top).
struct PdfWord
{
    std::string text;
    double xMin, yMin, xMax, yMax;
};

std::vector<PdfWord> PdfWords(const std::string& pdf, double pageHeight)
{
    std::vector<PdfWord> words;
    const std::string html = PopenOutput("pdftotext -bbox '" + pdf + "' -");
    for (size_t at = html.find("<word "); at != std::string::npos; at = html.find("<word ", at + 1))
    {
        PdfWord w{};
        const size_t close = html.find('>', at), end = html.find("</word>", at);
        if (close == std::string::npos || end == std::string::npos ||
            std::sscanf(html.c_str() + at, "<word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\"", &w.xMin, &w.yMin,
                        &w.xMax, &w.yMax) != 4)
            continue;
        w.text = html.substr(close + 1, end - close - 1);
        const double yMin = pageHeight - w.yMax;
        w.yMax = pageHeight - w.yMin;
        w.yMin = yMin;
        words.push_back(w);
    }
    return words;
}

// The printed cell diagram looks as the pane does: plain boxes with nothing drawn across them, and
// each cell's number written large in its own box.
TEST_F(DiagramPrintingTest, TheCellDiagramPrintsPlainBoxesEachWithItsNumberLarge)
{
    CPolyView* pane = PaneShowing("Icosahedron", kViewTypeCellDiagram);
    ASSERT_TRUE(pane);
    PrintFlags() = (PrintFlags() & ~kPrintSizeBits) | kPrintFitToPage;
    const int cells = pane->GetStellationUpTo(kStellationBuilt)->GetNumCellRecords();
    for (const int shading : {kPrintShadingGreyscale, kPrintShadingColor, kPrintShadingNone})
    {
        SCOPED_TRACE(shading);
        GetUnitSettings().mPrintShading = shading;
        const std::string pdf = PdfPath("cell-boxes-" + std::to_string(shading) + ".pdf");
        {
            PolyPrintout printout(*pane, false);
            ASSERT_TRUE(PrintToPdf(printout, pdf, 210.0, 297.0, 150));
        }
        const std::vector<PdfSegment> strokes = PdfStrokes(pdf, 1);
        const std::vector<PageBox> boxes = FramedBoxes(strokes, 20.0);
        ASSERT_EQ(int(boxes.size()), cells);
        int crossing = 0;
        for (const PdfSegment& s : strokes)
            for (const PageBox& b : boxes)
                crossing += b.Holds((s.x0 + s.x1) / 2.0, (s.y0 + s.y1) / 2.0, 1.0);
        EXPECT_EQ(crossing, 0) << "strokes inside the boxes";
        std::vector<int> numbers;
        for (const PdfWord& w : PdfWords(pdf, 297.0 / 25.4 * 72.0))
            for (const PageBox& b : boxes)
                if (b.Holds((w.xMin + w.xMax) / 2.0, (w.yMin + w.yMax) / 2.0, 0.0))
                {
                    SCOPED_TRACE(w.text);
                    numbers.push_back(std::atoi(w.text.c_str()));
                    EXPECT_GE(w.yMax - w.yMin, 0.4 * (b.high - b.low));
                    EXPECT_TRUE(b.Holds(w.xMin, w.yMin, 0.0) && b.Holds(w.xMax, w.yMax, 0.0));
                }
        std::sort(numbers.begin(), numbers.end());
        ASSERT_EQ(int(numbers.size()), cells);
        for (int i = 0; i < cells; ++i)
            EXPECT_EQ(numbers[size_t(i)], i);
    }
}

// A cube cut halfway across a face's normal is a square of the cube's edge a: four sides s a long
// and, filled, an area of (s a)^2.
TEST_F(DiagramPrintingTest, TheCubesMiddleSectionPrintsAsASquareOfItsEdge)
{
    CPolyView* pane = PaneShowing("Cube", kViewTypeSlice);
    ASSERT_TRUE(pane);
    Poly* poly = GetCurrentPoly();
    ASSERT_TRUE(poly && poly->mFaces.mFirst);
    SetCrossSectionDirection3D(poly->mFaces.mFirst->mZAxis);
    SetSectionDepth(0.5);
    GetSectionSettings().fill = true;
    GetSectionSettings().showEdges = true;
    GetUnitSettings().mPrintShading = kPrintShadingGreyscale;
    const double s = ActualSize(2.0);
    // The cube's circumradius is a sqrt(3) / 2.
    const double edge = 2.0 * Vec3Length(poly->mVerts.mFirst->mPoint) / std::sqrt(3.0);
    Recorder device;
    PaperOutput out(device, kPage.left, kPage.top, kPage.right, kPage.bottom);
    pane->PrintCrossSectionPage(out, kPage);
    const std::vector<Recorder::LineRec> sides = device.LinesOf(kPaperPenEdge);
    ASSERT_EQ(sides.size(), 4u);
    for (const Recorder::LineRec& l : sides)
        EXPECT_NEAR(l.Length(), s * edge, 2.0);
    double area = 0.0;
    for (const Recorder::PolygonRec& p : device.polygons)
    {
        area += PolygonArea(p.xy);
        const uint32_t c = p.brush;
        EXPECT_TRUE((c & 0xFF) == ((c >> 8) & 0xFF) && (c & 0xFF) == ((c >> 16) & 0xFF)) << std::hex << c;
    }
    EXPECT_NEAR(area, s * edge * s * edge, 0.01 * s * edge * s * edge);

    // With shading None nothing is filled.
    GetUnitSettings().mPrintShading = kPrintShadingNone;
    Recorder plain;
    PaperOutput plainOut(plain, kPage.left, kPage.top, kPage.right, kPage.bottom);
    pane->PrintCrossSectionPage(plainOut, kPage);
    EXPECT_TRUE(plain.polygons.empty());
    EXPECT_EQ(plain.LinesOf(kPaperPenEdge).size(), 4u);

    const std::string pdf = PdfPath("section.pdf");
    {
        PolyPrintout printout(*pane, false);
        ASSERT_TRUE(PrintToPdf(printout, pdf, 210.0, 297.0, 150));
        EXPECT_EQ(printout.GetMaxPage(), 1);
    }
    EXPECT_NE(PopenOutput("pdftotext '" + pdf + "' -").find("Cross-Section of Cube"), std::string::npos);
}

// A face page of the polyhedron draws the face's outline and, inside it, where the solid begins or
// ends: a convex face its polygon only, the small stellated dodecahedron's pentagram also the
// pentagon at its heart, which lies inside the solid on both sides.
TEST_F(DiagramPrintingTest, AFacePageDrawsTheOutlineAndWhereTheSolidChanges)
{
    struct Case
    {
        const char* model;
        int segments;
        bool convex;
    };
    const Case cases[] = {{"Cube", 4, true}, {"Dodecahedron", 5, true}, {"Small Stellated Dodecahedron", 15, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.model);
        CPolyView* pane = PaneShowing(c.model, kViewTypeFace);
        ASSERT_TRUE(pane);
        const double s = ActualSize(1.0);
        Recorder device;
        PaperOutput out(device, kPage.left, kPage.top, kPage.right, kPage.bottom);
        pane->PrintFacePage(out, kPage, 1, kPageMapFace);
        // Distinct segments, whichever way and however often drawn.
        std::vector<std::array<long, 4>> segments;
        double length = 0.0;
        for (const Recorder::LineRec& l : device.LinesOf(kPaperPenEdge))
        {
            std::array<long, 4> key{std::lround(l.x1 / 4), std::lround(l.y1 / 4), std::lround(l.x2 / 4), std::lround(l.y2 / 4)};
            if (std::make_pair(key[0], key[1]) > std::make_pair(key[2], key[3]))
                key = {key[2], key[3], key[0], key[1]};
            if (std::find(segments.begin(), segments.end(), key) != segments.end())
                continue;
            segments.push_back(key);
            length += l.Length();
        }
        EXPECT_EQ(int(segments.size()), c.segments);
        if (!c.convex)
            continue;
        // The face's own perimeter, from its corners.
        const FaceVert* face = pane->GetStellationUpTo(kStellationBuilt)->GetFaceType(0)->mFirstFace;
        double perimeter = 0.0;
        for (int i = 0; i < face->mNumSides; ++i)
        {
            Vec3D d;
            Vec3Sub(d, face->mNeighbours[i]->mPoint, face->mNeighbours[(i + 1) % face->mNumSides]->mPoint);
            perimeter += Vec3Length(d);
        }
        EXPECT_NEAR(length, s * perimeter, 0.002 * s * perimeter);
    }
}

// "Fit selected to page" fits the current stellation's facets: at the original icosahedron, the
// face's own triangle fills the drawing rectangle less one unit, where the whole diagram is far
// smaller.
TEST_F(DiagramPrintingTest, FitSelectedFitsTheCurrentStellationsFacets)
{
    CPolyView* pane = PaneShowing("Icosahedron", kViewTypeStelDiagram);
    ASSERT_TRUE(pane);
    const FaceType* type = pane->GetStellationUpTo(kStellationBuilt)->GetFaceType(0);
    ASSERT_TRUE(type && GetStellationDiagram(type)->mUsedFacets);
    std::vector<Vec2D> used;
    GetStellationDiagram(type)->CollectUsedFacetPoints(used);
    ASSERT_GE(used.size(), 3u);
    const PageRect page{1000, 20000, 13000, 2000};
    PrintFlags() = (PrintFlags() & ~kPrintSizeBits) | kPrintFitToPage;
    const double whole = pane->SetUpPageMapping(kPageMapStellationDiagram, type, page).scale;
    PrintFlags() = (PrintFlags() & ~kPrintSizeBits) | kPrintFitSelected;
    const PageMapping map = pane->SetUpPageMapping(kPageMapStellationDiagram, type, page);
    EXPECT_GT(map.scale, 3.0 * whole);
    double minX = 1e300, maxX = -1e300, minY = 1e300, maxY = -1e300;
    for (const Vec2D& p : used)
    {
        const Vec2D q = ApplyAffine2D(map.m, p);
        minX = std::min(minX, q.x), maxX = std::max(maxX, q.x);
        minY = std::min(minY, q.y), maxY = std::max(maxY, q.y);
    }
    const double w = page.right - page.left - 2, h = page.top - page.bottom - 2;
    EXPECT_TRUE(std::fabs(maxX - minX - w) < 1.0 || std::fabs(maxY - minY - h) < 1.0);
    EXPECT_LE(maxX - minX, w + 1.0);
    EXPECT_LE(maxY - minY, h + 1.0);
    EXPECT_NEAR((minX + maxX) / 2, page.left + (page.right - page.left) / 2, 1.0);
    EXPECT_NEAR((minY + maxY) / 2, page.bottom + (page.top - page.bottom) / 2, 1.0);
}

// Without a current vertex there is no vertex figure to print: the job is refused and says so.
TEST_F(DiagramPrintingTest, AVertexFigureJobWithoutACurrentVertexIsRefused)
{
    CPolyView* pane = PaneShowing("Cube", kViewTypeVertexFigure);
    ASSERT_TRUE(pane);
    Stellation* vertices = GetVertStellation(*GetCurrentPoly());
    FaceVert* current = vertices->mSide.mSelectedFace;
    vertices->mSide.mSelectedFace = nullptr;
    {
        PolyPrintout printout(*pane, false);
        printout.OnPreparePrinting();
        EXPECT_TRUE(printout.IsRefused());
        EXPECT_EQ(printout.GetMaxPage(), 0);
    }
    vertices->mSide.mSelectedFace = current;
    const ScriptedServices::Call* error = mScripted.services.LastCall("MessageBox");
    ASSERT_TRUE(error);
    EXPECT_EQ(error->text, "Couldn't print vertex figure");
}

// With "Show Original Edges" the stellation diagram page draws the model's face again with the
// heavy pen: the icosahedron's triangle, three edges of its own edge length.
TEST_F(DiagramPrintingTest, TheStellationDiagramPageMarksTheOriginalEdges)
{
    CPolyView* pane = PaneShowing("Icosahedron", kViewTypeStelDiagram);
    ASSERT_TRUE(pane);
    const bool shown = GetStellationSettings().showOriginalEdges;
    const double s = ActualSize(1.0);
    const FaceVert* face = pane->GetStellationUpTo(kStellationBuilt)->GetFaceType(0)->mFirstFace;
    Vec3D side;
    Vec3Sub(side, face->mNeighbours[0]->mPoint, face->mNeighbours[1]->mPoint);
    const double edge = Vec3Length(side);
    for (const bool on : {false, true})
    {
        SCOPED_TRACE(on ? "on" : "off");
        GetStellationSettings().showOriginalEdges = on;
        Recorder device;
        PaperOutput out(device, kPage.left, kPage.top, kPage.right, kPage.bottom);
        pane->PrintFacePage(out, kPage, 1, kPageMapStellationDiagram);
        const std::vector<Recorder::LineRec> heavy = device.LinesOf(kWidePenBase + 50);
        ASSERT_EQ(heavy.size(), on ? 3u : 0u);
        for (const Recorder::LineRec& l : heavy)
            EXPECT_NEAR(l.Length(), s * edge, 2.0);
        EXPECT_FALSE(device.LinesOf(kPaperPenEdge).empty());
    }
    GetStellationSettings().showOriginalEdges = shown;
}
}  // namespace diagram_printing_test
