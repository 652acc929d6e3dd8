// Printing a pane headless to PDF files, read back with the poppler tools: the test page's scales
// measured in a raster, the cube's net at its printed size, the header line, the page count of a
// job of several pages, the scale fit that makes every net fit a page, and printed lengths measured
// from the strokes of the page, on the PDF route and on the toolkit's printer context.

#include "PdfReadBack.h"
#include "PrinterRoute.h"
#include "PrintingFixture.h"

#include "document/UpdateCheckSettings.h"
#include "kernel/FaceImage.h"
#include "kernel/UnitSettings.h"
#include "mesh/Face3D.h"
#include "mesh/Edge3D.h"
#include "mesh/Face3DType.h"
#include "mesh/Model3D.h"
#include "mesh/Net.h"
#include "model/ElementDisplayOptions.h"
#include "model/FaceVert.h"
#include "model/Poly.h"
#include "model/PolyElement.h"
#include "polytope4d/Polytope4D.h"
#include "mesh/NetPagePrinting.h"
#include "mesh/NetPages.h"
#include "platform/PdfPrinting.h"
#include "render/DoPrint.h"
#include "render/KitStyle.h"
#include "render/TranslucentQueue.h"
#include "view/BackgroundImage.h"
#include "view/PaneHelpers.h"
#include "ui/ImageCommands.h"
#include "ui/ImageOptionsDialog.h"
#include "view/PolyPrintout.h"

#include <wx/filename.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace printing_test
{
// An n x n mid-grey 24-bit BMP, written by hand.
bool WriteGreyBmp(const std::string& path, int n)
{
    const int row = (3 * n + 3) & ~3;
    const uint32_t size = uint32_t(54 + row * n);
    std::vector<unsigned char> bytes(size, 0x80);
    auto put32 = [&](size_t at, uint32_t v) {
        for (int k = 0; k < 4; ++k)
            bytes[at + size_t(k)] = (unsigned char)(v >> (8 * k));
    };
    std::fill(bytes.begin(), bytes.begin() + 54, 0);
    bytes[0] = 'B';
    bytes[1] = 'M';
    put32(2, size);
    put32(10, 54);
    put32(14, 40);
    put32(18, uint32_t(n));
    put32(22, uint32_t(n));
    bytes[26] = 1;
    bytes[28] = 24;
    put32(34, uint32_t(row * n));
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

TEST(DoPrintSize, PaperRendersAtMostTwentyMillionPixelsAndPreviewTakesTheWindow)
{
    int w = 0, h = 0;
    CalcPrintBitmapSize(10000, 8000, false, 1000, 800, w, h);
    EXPECT_EQ(w, 5000);
    EXPECT_EQ(h, 4000);
    CalcPrintBitmapSize(4000, 5000, false, 1000, 800, w, h);
    EXPECT_EQ(w, 4000);
    EXPECT_EQ(h, 5000);
    // The preview: the client area cut to the destination's ratio.
    CalcPrintBitmapSize(2000, 1000, true, 1000, 800, w, h);
    EXPECT_EQ(w, 1000);
    EXPECT_EQ(h, 500);
    CalcPrintBitmapSize(1000, 2000, true, 1000, 800, w, h);
    EXPECT_EQ(w, 400);
    EXPECT_EQ(h, 800);
}

TEST(HeaderLineLayout, LongTitlesAreShortenedAndOnePageShowsNoPageText)
{
    auto measure = [](const std::string& text) { return int(text.size()) * 10; };
    HeaderLine one = LayOutHeaderLine("Net for Cube", "HTTP://www.orvane.org", 1, 1, 1000, measure);
    EXPECT_EQ(one.address, "www.orvane.org");
    EXPECT_TRUE(one.pageText.empty());
    EXPECT_EQ(one.addressX + measure(one.address), 1000);  // the address ends at the right edge
    HeaderLine two = LayOutHeaderLine("Net for Cube", "www.orvane.org", 1, 2, 1000, measure);
    EXPECT_EQ(two.pageText, "Page 1/2");
    const std::string longTitle(200, 'x');
    HeaderLine cut = LayOutHeaderLine(longTitle, "www.orvane.org", 2, 3, 1000, measure);
    ASSERT_GE(cut.title.size(), 3u);
    EXPECT_EQ(cut.title.substr(cut.title.size() - 3), "...");
    EXPECT_LE(measure("XXX") + measure(cut.title) + measure(cut.address) + measure("XXX") + measure(cut.pageText), 1000);
}

TEST_F(PrintingTest, TheTestPageIsOnePageWithCentimetreTicks)
{
    CPolyView* pane = Pane(0);
    ASSERT_TRUE(pane);
    const std::string pdf = PdfPath("test-page.pdf");
    PolyPrintout printout(*pane, true);
    ASSERT_TRUE(PrintToPdf(printout, pdf));
    EXPECT_EQ(PdfPages(pdf), 1);
    const std::string text = PopenOutput("pdftotext '" + pdf + "' -");
    for (int cm = 0; cm <= 10; ++cm)
        EXPECT_NE(text.find(std::to_string(cm) + "cm"), std::string::npos) << cm;

    const int dpi = 300;
    const double cmPixels = dpi / 2.54;  // 118.11
    const Raster r = Rasterize(pdf, 1, dpi);
    ASSERT_GT(r.width, 0);
    // The horizontal scale lies a quarter down the page, the vertical a quarter across; their
    // centimetre ticks (0.4 cm) are the only marks 0.3 cm beside them.
    const int yq = int(std::lround(r.height / 4.0));
    const int xq = int(std::lround(r.width / 4.0));
    struct Scale
    {
        const char* name;
        bool alongRow;
        int line;
        double origin;
        double direction;
    };
    const Scale scales[] = {{"horizontal", true, yq - int(0.3 * cmPixels), 0.0, 1.0},
                            {"vertical", false, xq + int(0.3 * cmPixels), 0.0, 1.0}};
    for (const Scale& s : scales)
    {
        SCOPED_TRACE(s.name);
        const std::vector<double> runs = DarkRuns(r, s.line, s.alongRow, 200);
        ASSERT_GE(runs.size(), 10u);
        // From the second tick on (the first lies on the frame at the page's edge).
        const double first = runs[1];
        int found = 0;
        for (int k = 0; first + k * cmPixels < (s.alongRow ? r.width : r.height) - cmPixels; ++k)
        {
            const double expected = first + k * cmPixels;
            bool near = false;
            for (double c : runs)
                near = near || std::fabs(c - expected) <= 1.0;
            EXPECT_TRUE(near) << "tick " << k << " expected at " << expected;
            ++found;
        }
        EXPECT_GE(found, 15);
    }
}

TEST_F(PrintingTest, TheCubesNetPrintsAtItsScaleUnderItsHeader)
{
    CPolyView* pane = NetPane("Cube");
    ASSERT_TRUE(pane);
    UnitSettings& units = GetUnitSettings();
    units.mScale = 3.5;
    units.mPrintShading = kPrintShadingNone;
    units.mPrintLineWidth = 4;
    units.mLeftMargin = units.mRightMargin = units.mTopMargin = units.mBottomMargin = 567;
    Model3D* mesh = pane->GetStellationModel3D(true);
    ASSERT_TRUE(Model3D::HasNets(mesh));
    mesh->SetNetBBoxRadii();
    mesh->CopyNetLayouts();
    mesh->CreateTabs();
    const std::string pdf = PdfPath("cube.pdf");
    const std::string savedSite = GetUpdateCheckSettings().siteAddress;
    GetUpdateCheckSettings().siteAddress = "https://site.test";
    {
        PolyPrintout printout(*pane, false);
        ASSERT_TRUE(PrintToPdf(printout, pdf));
        EXPECT_EQ(printout.GetMaxPage(), 1);
    }
    EXPECT_EQ(PdfPages(pdf), 1);
    const std::string text = PopenOutput("pdftotext '" + pdf + "' -");
    EXPECT_NE(text.find("Net for Cube"), std::string::npos) << text;
    GetUpdateCheckSettings().siteAddress = savedSite;
    EXPECT_NE(text.find("site.test"), std::string::npos) << text;
    EXPECT_EQ(text.find("Page 1/"), std::string::npos);

    // The squares' sides: the edge lines of the net lie whole edges of 3.5 x 2 / sqrt(3) cm apart,
    // within 0.2 mm, across and down.
    const int dpi = 300;
    const double edge = 3.5 * 2.0 / std::sqrt(3.0) / 2.54 * dpi;
    const double tolerance = 0.02 / 2.54 * dpi;
    const Raster r = Rasterize(pdf, 1, dpi);
    ASSERT_GT(r.width, 0);
    for (const bool alongRow : {true, false})
    {
        SCOPED_TRACE(alongRow ? "rows" : "columns");
        const std::vector<double> centres = LongLineCentres(r, alongRow, 100, int(edge * 0.9));
        // The cross of six squares: four lines one way, five the other.
        ASSERT_GE(centres.size(), 4u);
        for (size_t i = 1; i < centres.size(); ++i)
        {
            const double gap = centres[i] - centres[i - 1];
            const double k = std::max(1.0, std::round(gap / edge));
            EXPECT_NEAR(gap, k * edge, tolerance) << centres[i - 1] << " to " << centres[i];
        }
    }

    // A job of two pages shows its page number.
    units.mPrintGivenNumNets = true;
    units.mNumNetsToPrint = 2;
    units.mScale = 6.0;
    mesh->SetNetBBoxRadii();
    mesh->CopyNetLayouts();
    mesh->CreateTabs();
    const std::string two = PdfPath("two.pdf");
    PolyPrintout printout(*pane, false);
    ASSERT_TRUE(PrintToPdf(printout, two));
    EXPECT_EQ(PdfPages(two), 2);
    EXPECT_NE(PopenOutput("pdftotext -f 1 -l 1 '" + two + "' -").find("Page 1/2"), std::string::npos);
}

TEST_F(PrintingTest, FitNetsToPagesMakesEveryNetFitAPage)
{
    CPolyView* pane = NetPane("Icosahedron");
    ASSERT_TRUE(pane);
    GetUnitSettings().mScale = 40.0;
    Model3D* mesh = pane->GetStellationModel3D(true);
    ASSERT_TRUE(Model3D::HasNets(mesh));
    mesh->CountCopiesToPrint(nullptr, false);
    EXPECT_EQ(CheckNetsFitPage(mesh, GetNetLayoutPage()), 2);
    ASSERT_TRUE(FitNetsToPages(*pane));
    EXPECT_LT(GetUnitSettings().mScale, 40.0);
    mesh = pane->GetStellationModel3D(true);
    const std::string pdf = PdfPath("fit.pdf");
    PolyPrintout printout(*pane, false);
    ASSERT_TRUE(PrintToPdf(printout, pdf));
    EXPECT_FALSE(printout.IsRefused());
    EXPECT_EQ(CheckNetsFitPage(mesh, printout.GetNetLayout().mLayoutRect), 0);
    EXPECT_EQ(mScripted.services.CountCalls("MessageBox"), 0);
}
// A polytope's net of cells is three-dimensional: it prints as its picture, under its title.
TEST_F(PrintingTest, APolytopesNetOfCellsPrintsAsItsPicture)
{
    CPolyView* pane = NetPane("2-Tes, 8-cell, Tesseract");
    ASSERT_TRUE(pane);
    ASSERT_TRUE(IsModel4D(GetCurrentPoly()));
    const std::string pdf = PdfPath("net4d.pdf");
    {
        PolyPrintout printout(*pane, false);
        ASSERT_TRUE(PrintToPdf(printout, pdf, 210.0, 297.0, 150));
        EXPECT_EQ(printout.GetMaxPage(), 1);
    }
    EXPECT_EQ(PdfPages(pdf), 1);
    const std::string text = PopenOutput("pdftotext '" + pdf + "' -");
    EXPECT_NE(text.find("Net for "), std::string::npos) << text;
    EXPECT_NE(text.find("Tesseract"), std::string::npos) << text;
    const Polytope4D* polytope = GetCurrentPoly()->mPolytope.get();
    ASSERT_TRUE(polytope && polytope->HasNets());
    const Raster r = Rasterize(pdf, 1, 50);
    ASSERT_GT(r.width, 0);
    int dark = 0;
    for (int y = r.height / 10; y < r.height; ++y)
        for (int x = 0; x < r.width; ++x)
            dark += r.At(x, y) < 200;
    EXPECT_GT(dark, r.width * r.height / 4);
}

// The face pane of the cube prints the square face, its outline two pairs of long lines.
TEST_F(PrintingTest, TheCubesFaceFitsThePageOrPrintsAtActualSize)
{
    ASSERT_TRUE(OpenModel("Cube"));
    CPolyView* pane = Pane(0);
    ASSERT_TRUE(pane);
    pane->SetViewType(kViewTypeFace, false);
    Pump();
    UnitSettings& units = GetUnitSettings();
    units.mScale = 3.5;
    units.mPrintLineWidth = 4;
    units.mLeftMargin = units.mRightMargin = units.mTopMargin = units.mBottomMargin = 567;
    const int dpi = 150;
    const auto squareLines = [&](const std::string& pdf, double edgePx, std::vector<double>& columns,
                                 std::vector<double>& rows) {
        const Raster r = Rasterize(pdf, 1, dpi);
        ASSERT_GT(r.width, 0);
        columns = LongLineCentres(r, false, 100, int(edgePx * 0.9));
        rows = LongLineCentres(r, true, 100, int(edgePx * 0.9));
    };

    // "Fit to page": the width limits on A4; the square spans the drawing rectangle less a twip
    // each side, about its centre.
    PrintFlags() = (PrintFlags() & ~kPrintSizeBits) | kPrintFitToPage;
    const std::string fit = PdfPath("face-fit.pdf");
    {
        PolyPrintout printout(*pane, false);
        ASSERT_TRUE(PrintToPdf(printout, fit, 210.0, 297.0, dpi));
        EXPECT_EQ(printout.GetMaxPage(), 1);
    }
    EXPECT_NE(PopenOutput("pdftotext '" + fit + "' -").find("Face of Cube"), std::string::npos);
    const int left = 567, right = 11906 - 567 - 1;
    const double twip = dpi / 1440.0;
    const double side = (right - left - 2) * twip;
    std::vector<double> columns, rows;
    squareLines(fit, side, columns, rows);
    ASSERT_EQ(columns.size(), 2u);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_NEAR(columns[1] - columns[0], side, 2.0);
    EXPECT_NEAR(rows[1] - rows[0], side, 2.0);
    EXPECT_NEAR((columns[0] + columns[1]) / 2, (left + (right - left) / 2) * twip, 2.0);

    // "Actual size": the face's edge of 2 / sqrt(3) units at scale 3.5 cm, 4.041 cm within 0.2 mm.
    PrintFlags() = (PrintFlags() & ~kPrintSizeBits) | kPrintActualSize;
    const std::string actual = PdfPath("face-actual.pdf");
    {
        PolyPrintout printout(*pane, false);
        ASSERT_TRUE(PrintToPdf(printout, actual, 210.0, 297.0, dpi));
    }
    const double edge = 4.041 / 2.54 * dpi;
    squareLines(actual, edge, columns, rows);
    ASSERT_EQ(columns.size(), 2u);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_NEAR(columns[1] - columns[0], edge, 0.02 / 2.54 * dpi);
    EXPECT_NEAR(rows[1] - rows[0], edge, 0.02 / 2.54 * dpi);
    EXPECT_FALSE(pane->IsPrinting());
}

// One page per facial plane type, each with the diagram's lines and its filled facets: for the
// polyhedron itself the one facet that is its face.
TEST_F(PrintingTest, StellationDiagramPagesArePrintedPerPlaneType)
{
    struct Case
    {
        const char* model;
        int view;
        int pages;
        const char* title;
    };
    const Case cases[] = {
        {"Icosahedron", kViewTypeStelDiagram, 1, "Stellation diagram of Icosahedron"},
        {"Cuboctahedron", kViewTypeStelDiagram, 2, "Stellation diagram of Cuboctahedron"},
        {"Cuboctahedron", kViewTypeStelFace, 2, "Face of stellation of Cuboctahedron"},
        {"Cuboctahedron", kViewTypeFace, 2, "Face of Cuboctahedron"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.model) + " " + c.title);
        ASSERT_TRUE(OpenModel(c.model));
        CPolyView* pane = Pane(0);
        ASSERT_TRUE(pane);
        pane->SetViewType(c.view, false);
        Pump();
        PrintFlags() = (PrintFlags() & ~kPrintSizeBits) | kPrintFitToPage;
        const std::string pdf = PdfPath((std::string("diagram-") + std::to_string(&c - cases) + ".pdf").c_str());
        {
            PolyPrintout printout(*pane, false);
            ASSERT_TRUE(PrintToPdf(printout, pdf, 210.0, 297.0, 150));
            EXPECT_EQ(printout.GetMaxPage(), c.pages);
        }
        EXPECT_EQ(PdfPages(pdf), c.pages);
        EXPECT_NE(PopenOutput("pdftotext -f 1 -l 1 '" + pdf + "' -").find(c.title), std::string::npos);
        for (int page = 1; page <= c.pages; ++page)
        {
            const Raster r = Rasterize(pdf, page, 100);
            ASSERT_GT(r.width, 0);
            int black = 0, grey = 0;
            for (int y = r.height / 20; y < r.height; ++y)
                for (int x = 0; x < r.width; ++x)
                {
                    black += r.At(x, y) < 128;
                    grey += std::abs(r.At(x, y) - 0xC0) <= 2;
                }
            EXPECT_GT(black, r.width / 2) << "page " << page;
            // The model's own face, a front facet of the stellation, in light grey.
            EXPECT_GT(grey, 500) << "page " << page;
        }
    }
    EXPECT_EQ(mScripted.services.CountCalls("MessageBox"), 0);
}

// The cuboctahedron's vertex figure: the four points across its sides, joined in a closed outline
// (a rectangle of sides 1 and sqrt(2) times the edge over two, seen from the vertex).
TEST_F(PrintingTest, TheCuboctahedronsVertexFigureIsAClosedOutline)
{
    ASSERT_TRUE(OpenModel("Cuboctahedron"));
    CPolyView* pane = Pane(0);
    ASSERT_TRUE(pane);
    pane->SetViewType(kViewTypeVertexFigure, false);
    Pump();
    const bool dualFace = GetElementDisplayOptions().mShowDualFaceOnVertexFigure;
    GetElementDisplayOptions().mShowDualFaceOnVertexFigure = false;
    // A drawing rectangle near square, so that the outline's proportions are its own.
    UnitSettings& units = GetUnitSettings();
    units.mLeftMargin = units.mRightMargin = units.mTopMargin = 567;
    units.mBottomMargin = 5000;
    PrintFlags() = (PrintFlags() & ~kPrintSizeBits) | kPrintFitToPage;
    const std::string pdf = PdfPath("vertex-figure.pdf");
    {
        PolyPrintout printout(*pane, false);
        ASSERT_TRUE(PrintToPdf(printout, pdf, 210.0, 297.0, 150));
        EXPECT_EQ(printout.GetMaxPage(), 1);
    }
    EXPECT_NE(PopenOutput("pdftotext '" + pdf + "' -").find("Vertex figure for Cuboctahedron"), std::string::npos);
    const Raster r = Rasterize(pdf, 1, 100);
    ASSERT_GT(r.width, 0);
    const std::vector<double> columns = LongLineCentres(r, false, 128, r.height / 5);
    const std::vector<double> rows = LongLineCentres(r, true, 128, r.width / 5);
    ASSERT_EQ(columns.size(), 2u);
    ASSERT_EQ(rows.size(), 2u);
    const double w = columns[1] - columns[0], h = rows[1] - rows[0];
    EXPECT_NEAR(std::max(w, h) / std::min(w, h), std::sqrt(2.0), 0.02);
    GetElementDisplayOptions().mShowDualFaceOnVertexFigure = dualFace;
}

// The job's settings hold from its start to its end: scene texts black, textures subdivided for
// paper, and behind a net no background image; the user's values come back afterwards.
TEST_F(PrintingTest, APrintJobSwitchesTitleColourTextureQualityAndBackgroundForItsDuration)
{
    struct Case
    {
        const char* name;
        int viewType;
        bool hidesBackground;
    };
    const Case cases[] = {{"unfolded net", kViewTypeNet2D, true}, {"base polyhedron", kViewTypePoly, false}};
    ASSERT_TRUE(OpenModel("Cube"));
    CPolyView* pane = Pane(0);
    ASSERT_TRUE(pane);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        pane->SetViewType(c.viewType, false);
        Pump();
        float* title = GetRenderSettings().sceneTextColor;
        title[0] = 1.0f, title[1] = 0.5f, title[2] = 0.25f;
        SetScreenTriangleQuality();
        const int screenDepth = GetTriangleSubdivisionMaxDepth();
        SetOutputTriangleQuality();
        const int paperDepth = GetTriangleSubdivisionMaxDepth();
        SetScreenTriangleQuality();
        ASSERT_NE(screenDepth, paperDepth);
        {
            PolyPrintout printout(*pane, false);
            printout.OnPreparePrinting();
            printout.OnBeginPrinting();
            EXPECT_EQ(title[0], 0.0f);
            EXPECT_EQ(title[1], 0.0f);
            EXPECT_EQ(title[2], 0.0f);
            EXPECT_EQ(GetTriangleSubdivisionMaxDepth(), paperDepth);
            EXPECT_EQ(IsBackgroundImageHidden(), c.hidesBackground);
            printout.OnEndPrinting();
        }
        EXPECT_EQ(title[0], 1.0f);
        EXPECT_EQ(title[1], 0.5f);
        EXPECT_EQ(title[2], 0.25f);
        EXPECT_EQ(GetTriangleSubdivisionMaxDepth(), screenDepth);
        EXPECT_FALSE(IsBackgroundImageHidden());
    }
}

// A kit net prints its panels at a mean edge of 3.9 cm, one panel per net; the user's scale, faces
// per net and colour-pages mode come back when the job ends.
TEST_F(PrintingTest, AKitNetPrintsOnePanelPerNetAtThreePointNineCentimetres)
{
    CPolyView* pane = NetPane("Rhombicuboctahedron");
    ASSERT_TRUE(pane);
    SetKitStyle(true, GetCurrentPoly());
    Pump();
    UnitSettings& units = GetUnitSettings();
    units.SetScale(2.0, false);
    units.mMaxFacesPerNet = 30;
    units.mColorPagesMode = kSingleColorPages;
    // A kit net's panels carry pictures: one face gets a small grey one.
    const std::string picture = mDir + "panel.bmp";
    mFiles.push_back(picture);
    ASSERT_TRUE(WriteGreyBmp(picture, 8));
    Poly* poly = GetCurrentPoly();
    poly->GetShownSide().mSelectedFace = poly->mFaces.mFirst;
    const ImageOptionsRunner runner = SetImageOptionsRunner([](ImageOptionsDialog&) { return true; });
    const bool read = ReadImageList(0, picture);
    SetImageOptionsRunner(runner);
    poly->GetShownSide().mSelectedFace = nullptr;
    ASSERT_TRUE(read);
    Model3D* mesh = pane->GetStellationModel3D(true);
    ASSERT_TRUE(Model3D::HasNets(mesh));
    mesh->CreateNets();
    ASSERT_TRUE(pane->IsGeomagNetView());
    // The rhombicuboctahedron's edges are all one length.
    double shortest = 0.0, longest = 0.0;
    pane->GetStellation()->CalcEdgeLengthRange(&shortest, &longest);
    ASSERT_NEAR(shortest, longest, 1e-9);
    {
        PolyPrintout printout(*pane, false);
        printout.OnPreparePrinting();
        EXPECT_FALSE(printout.IsRefused());
        EXPECT_NEAR(units.ModelToTwips(shortest), 3.9 * 1440.0 / 2.54, 0.5);
        EXPECT_EQ(units.mMaxFacesPerNet, 1);
        EXPECT_EQ(units.mColorPagesMode, kMultiColorPages);
        int nets = 0;
        for (NetType* type = mesh->mNetTypes; type; type = type->mNext)
        {
            EXPECT_EQ(type->GetNumFaces(), 1);
            ++nets;
        }
        EXPECT_GT(nets, 0);
    }
    EXPECT_EQ(units.GetScale(), 2.0);
    EXPECT_EQ(units.mMaxFacesPerNet, 30);
    EXPECT_EQ(units.mColorPagesMode, kSingleColorPages);
    SetKitStyle(false, GetCurrentPoly());
}

// A face with a picture cannot be drawn with pens: the renderer paints it into its place on the
// page, in its colour, and writes a face's text over it.
TEST_F(PrintingTest, FacesWithPicturesAndTextsArePaintedWhereTheNetPutsThem)
{
    CPolyView* pane = NetPane("Cube");
    ASSERT_TRUE(pane);
    UnitSettings& units = GetUnitSettings();
    units.mScale = 3.5;
    units.mPrintShading = kPrintShadingNone;
    units.mPrintLineWidth = 1;
    units.mLeftMargin = units.mRightMargin = units.mTopMargin = units.mBottomMargin = 567;
    ElementDisplayOptions& display = GetElementDisplayOptions();
    const bool showText = display.mShowText;
    display.mShowText = true;
    Model3D* mesh = pane->GetStellationModel3D(true);
    ASSERT_TRUE(Model3D::HasNets(mesh) && mesh->mNetTypes);
    FaceVert* element = mesh->mNetTypes->GetFirstNet()->mFirstFace->mElement;
    ASSERT_TRUE(element);
    const ColorRGB oldColour = element->mColor;
    element->mColor = ColorRGB{0.5f, 0.5f, 0.5f};
    FaceImage* image = FaceImage::Create(nullptr, FaceImage::kProjectEachFace, FaceImage::kWrapClamp, element, false);
    image->mFlags = FaceImage::kUseFaceColor;
    element->mImage.Set(image);

    const int dpi = 150;
    const double edge = 3.5 * 2.0 / std::sqrt(3.0) / 2.54 * dpi;
    struct Box { int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1; };
    // The painted face: the pixels of its middle grey; the text: pixels well inside it that are
    // far from that grey (in the label colour).
    Raster r;
    const auto print = [&](const char* name, Box& box, int& marks) {
        const std::string pdf = PdfPath(name);
        {
            PolyPrintout printout(*pane, false);
            ASSERT_TRUE(PrintToPdf(printout, pdf, 210.0, 297.0, dpi));
        }
        r = Rasterize(pdf, 1, dpi);
        ASSERT_GT(r.width, 0);
        // Rows crossed by a long run of the face's grey; grey lines and the edges of black ones
        // make only short runs.
        for (int y = 0; y < r.height; ++y)
        {
            int start = 0, bestStart = 0, best = 0;
            for (int x = 0; x <= r.width; ++x)
            {
                if (x < r.width && std::abs(r.At(x, y) - 128) <= 12)
                    continue;
                if (x - start > best)
                {
                    best = x - start;
                    bestStart = start;
                }
                start = x + 1;
            }
            if (best < edge / 2)
                continue;
            box.left = std::min(box.left, bestStart);
            box.right = std::max(box.right, bestStart + best - 1);
            box.top = std::min(box.top, y);
            box.bottom = std::max(box.bottom, y);
        }
        marks = 0;
        const int inset = int(0.1 * edge);
        for (int y = box.top + inset; y < box.bottom - inset; ++y)
            for (int x = box.left + inset; x < box.right - inset; ++x)
                marks += std::abs(r.At(x, y) - 128) > 48;
    };
    Box plain, written, wide;
    int plainMarks = 0, writtenMarks = 0, wideMarks = 0;
    print("picture.pdf", plain, plainMarks);
    PolyElement::SetText(element, "XXXX");
    print("picture-and-text.pdf", written, writtenMarks);
    // A text far wider than its face is cut at the face's edges, as on screen, though the other faces
    // hold texts too (a dot each), so that the picture printed of the faces with texts spans the
    // whole net: the page differs from the one without it only inside the face and its edge lines.
    PolyElement::SetText(element, nullptr);
    for (const Face3D* f = mesh->mNetTypes->GetFirstNet()->mFirstFace; f; f = f->mNextInNet)
        if (f->mElement && f->mElement != element)
            PolyElement::SetText(f->mElement, ".");
    Box dotted;
    int dottedMarks = 0;
    print("picture-and-dots.pdf", dotted, dottedMarks);
    const Raster dottedPage = r;
    // The pane's message and caption stay off the paper.
    NewView::SetMessage(pane, "%s", "A MESSAGE ON THE PANE");
    Box messaged;
    int messagedMarks = 0;
    print("picture-dots-and-message.pdf", messaged, messagedMarks);
    int messageInk = 0;
    for (int y = 0; y < r.height && r.width == dottedPage.width && r.height == dottedPage.height; ++y)
        for (int x = 0; x < r.width; ++x)
            messageInk += std::abs(r.At(x, y) - dottedPage.At(x, y)) > 48;
    EXPECT_EQ(messageInk, 0) << "the pane's message was printed";
    PolyElement::SetText(element, "XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX");
    print("picture-and-wide-text.pdf", wide, wideMarks);
    for (const Face3D* f = mesh->mNetTypes->GetFirstNet()->mFirstFace; f; f = f->mNextInNet)
        if (f->mElement)
            PolyElement::SetText(f->mElement, nullptr);
    // Inked: in each third of the face's width (the text reaches both sides), none past it.
    int outside = 0, thirds[3] = {0, 0, 0};
    ASSERT_EQ(r.width, dottedPage.width);
    ASSERT_EQ(r.height, dottedPage.height);
    for (int y = 0; y < r.height; ++y)
        for (int x = 0; x < r.width; ++x)
        {
            const bool nearFace =
                x >= plain.left - 3 && x <= plain.right + 3 && y >= plain.top - 3 && y <= plain.bottom + 3;
            const bool inked = std::abs(r.At(x, y) - dottedPage.At(x, y)) > 48;
            outside += !nearFace && inked;
            if (inked && x > plain.left + 3 && x < plain.right - 3 && y > plain.top + 3 && y < plain.bottom - 3)
                ++thirds[std::min(2, 3 * (x - plain.left) / std::max(1, plain.right - plain.left))];
        }
    EXPECT_EQ(outside, 0) << "text printed past its face";
    for (int third : thirds)
        EXPECT_GT(third, writtenMarks / 4) << "the wide text reaches across the face";

    PolyElement::SetText(element, nullptr);
    element->mImage.Set(nullptr);
    element->mColor = oldColour;
    display.mShowText = showText;

    // The square at its printed size, 4.041 cm, less the edge lines over its border.
    for (const Box& b : {plain, written})
    {
        EXPECT_NEAR(b.right - b.left, edge, 3.0);
        EXPECT_NEAR(b.bottom - b.top, edge, 3.0);
    }
    EXPECT_EQ(plainMarks, 0);
    EXPECT_GT(writtenMarks, 20);
}
}  // namespace printing_test

namespace printing_test
{
// Nets larger than the page: declining to scale the model down prints them at full size across
// several pages, each page showing its part of the net; accepting opens the preview at the smaller
// scale.
TEST_F(PrintingTest, DecliningToScaleTheNetsDownPrintsThemAtFullSizeAcrossPages)
{
    CPolyView* pane = NetPane("Cube");
    ASSERT_TRUE(pane);
    UnitSettings& units = GetUnitSettings();
    // Squares of 7 x 2 / sqrt(3) = 8.08 cm: the cross of six takes 32 x 24 cm, more than a page.
    units.mScale = 7.0;
    units.mPrintShading = kPrintShadingNone;
    units.mPrintLineWidth = 4;
    Model3D* mesh = pane->GetStellationModel3D(true);
    ASSERT_TRUE(Model3D::HasNets(mesh) && mesh->HasSingleNet());
    mesh->SetNetBBoxRadii();
    mesh->CopyNetLayouts();
    mesh->CreateTabs();
    mScripted.services.Clear();
    mScripted.services.PushAnswer(1);  // "Print full size"
    const std::string pdf = PdfPath("across.pdf");
    PolyPrintout printout(*pane, false);
    ASSERT_TRUE(PrintToPdf(printout, pdf));
    EXPECT_FALSE(printout.IsRefused());
    ASSERT_EQ(mScripted.services.CountCalls("Question"), 1);
    EXPECT_EQ(mScripted.services.LastCall("Question")->text.rfind("Nets don't fit on pages.", 0), 0u);
    EXPECT_EQ(units.mScale, 7.0);
    const int pages = printout.GetMaxPage();
    EXPECT_GT(pages, 1);
    EXPECT_EQ(PdfPages(pdf), pages);

    // Every facelet's centre falls inside the printed rectangle of some page.
    const NetLayout& layout = printout.GetNetLayout();
    ASSERT_EQ(CountNetPages(layout.mPages), pages);
    const PageRect& rect = layout.mLayoutRect;
    int facelets = 0;
    for (const Face3D* face = mesh->mCurrentNet->mFirstFace; face; face = face->mNextInNet, ++facelets)
    {
        Vec2D centre{0.0, 0.0};
        const int sides = face->mType->mNumSides;
        for (int k = 0; k < sides; ++k)
        {
            centre.x += face->mEdges[size_t(k)].mNetPos.x / sides;
            centre.y += face->mEdges[size_t(k)].mNetPos.y / sides;
        }
        int shown = 0;
        for (NetPage* page = layout.mPages; page; page = page->mNext)
            for (const PageItem* item = page->mFirst; item; item = item->mNext)
            {
                const Vec2D p = item->ToPage(centre);
                shown += p.x > rect.left && p.x < rect.right && p.y > rect.bottom && p.y < rect.top;
            }
        EXPECT_GE(shown, 1) << "facelet " << facelets;
    }
    EXPECT_EQ(facelets, 6);

    // On paper at full size: on every page the squares' drawn sides lie whole edges apart.
    const int dpi = 150;
    const double edge = 7.0 * 2.0 / std::sqrt(3.0) / 2.54 * dpi;
    const double tolerance = 0.03 / 2.54 * dpi;
    int lines = 0;
    for (int page = 1; page <= pages; ++page)
    {
        SCOPED_TRACE(page);
        const Raster r = Rasterize(pdf, page, dpi);
        ASSERT_GT(r.width, 0);
        for (const bool alongRow : {true, false})
        {
            const std::vector<double> centres = LongLineCentres(r, alongRow, 100, int(edge * 0.9));
            lines += int(centres.size());
            for (size_t i = 1; i < centres.size(); ++i)
            {
                const double gap = centres[i] - centres[i - 1];
                const double k = std::max(1.0, std::round(gap / edge));
                EXPECT_NEAR(gap, k * edge, tolerance) << centres[i - 1] << " to " << centres[i];
            }
        }
    }
    EXPECT_GE(lines, 9);

    // Cancel stops: no preview, the size as it was.
    const PrintOptionsAsker asker = SetPrintOptionsAsker([](CPolyView&) { return true; });
    auto previewCount = [] {
        int n = 0;
        for (wxWindow* w : wxTopLevelWindows)
            n += dynamic_cast<wxPreviewFrame*>(w) != nullptr;
        return n;
    };
    mScripted.services.Clear();
    mScripted.services.PushAnswer(2);
    EXPECT_FALSE(PrintViaPreview(*pane));
    Pump();
    EXPECT_EQ(previewCount(), 0);
    EXPECT_EQ(units.mScale, 7.0);

    // "Scale down" scales the model down by the factor named and opens the preview.
    mScripted.services.Clear();
    mScripted.services.PushAnswer(0);
    EXPECT_TRUE(PrintViaPreview(*pane));
    Pump();
    ASSERT_EQ(mScripted.services.CountCalls("Question"), 1);
    const std::string& asked = mScripted.services.LastCall("Question")->text;
    EXPECT_NEAR(units.mScale / 7.0, std::strtod(asked.c_str() + asked.find("factor of ") + 10, nullptr), 1e-5);
    int previews = 0;
    for (wxWindow* w : wxTopLevelWindows)
        if (dynamic_cast<wxPreviewFrame*>(w))
        {
            ++previews;
            w->Destroy();
        }
    EXPECT_EQ(previews, 1);
    Pump();
    SetPrintOptionsAsker(asker);
}
}  // namespace printing_test

namespace printing_test
{
constexpr double kPointsPerCm = 72.0 / 2.54;

// The scale of a printed millimetre scale: the ticks standing on its long line, fitted by least
// squares to their step of 0.1 cm.
double TickScale(const std::vector<PdfSegment>& strokes, bool horizontal)
{
    const PdfSegment* line = nullptr;
    for (const PdfSegment& s : strokes)
    {
        const bool along = horizontal ? std::fabs(s.y0 - s.y1) < 1e-6 : std::fabs(s.x0 - s.x1) < 1e-6;
        if (along && s.Length() > 15 * kPointsPerCm && (!line || s.Length() > line->Length()))
            line = &s;
    }
    if (!line)
        return 0.0;
    std::vector<double> at;
    for (const PdfSegment& s : strokes)
    {
        const bool across = horizontal ? std::fabs(s.x0 - s.x1) < 1e-6 : std::fabs(s.y0 - s.y1) < 1e-6;
        const double base = horizontal ? line->y0 : line->x0;
        const double a = horizontal ? s.y0 : s.x0, b = horizontal ? s.y1 : s.x1;
        if (across && s.Length() < 0.5 * kPointsPerCm && (std::fabs(a - base) < 0.1 || std::fabs(b - base) < 0.1))
            at.push_back(horizontal ? s.x0 : s.y0);
    }
    std::sort(at.begin(), at.end());
    if (at.size() < 100)
        return 0.0;
    const double step = 0.1 * kPointsPerCm;
    double si = 0, sx = 0, sii = 0, six = 0;
    const double n = double(at.size());
    for (size_t k = 0; k < at.size(); ++k)
    {
        const double i = std::round((at[k] - at[0]) / step);
        si += i;
        sx += at[k];
        sii += i * i;
        six += i * at[k];
    }
    return std::fabs((n * six - si * sx) / (n * sii - si * si)) / step;
}

TEST_F(PrintingTest, TheTestPagePrintsOneToOneOnThePdfAndThePrinterRoutes)
{
    CPolyView* pane = Pane(0);
    ASSERT_TRUE(pane);
    for (const bool printer : {false, true})
    {
        SCOPED_TRACE(printer ? "printer context" : "PDF route");
        const std::string pdf = PdfPath(printer ? "gtk-test-page.pdf" : "pdf-test-page.pdf");
        PrintFlags() |= kPrintTestPage;
        PolyPrintout printout(*pane, true);
        ASSERT_TRUE(printer ? PrintThroughGtk(printout, pdf) : PrintToPdf(printout, pdf));
        PrintFlags() &= ~kPrintTestPage;
        const std::vector<PdfSegment> strokes = PdfStrokes(pdf, 1);
        for (const bool horizontal : {true, false})
            EXPECT_NEAR(TickScale(strokes, horizontal), 1.0, 1e-4) << (horizontal ? "across" : "down");
    }
}

TEST_F(PrintingTest, TheTruncatedIcosahedronsNetPrintsItsFourCentimetreEdgesAtFourCentimetres)
{
    CPolyView* pane = NetPane("Truncated Icosahedron");
    ASSERT_TRUE(pane);
    Model3D* mesh = pane->GetStellationModel3D(true);
    ASSERT_TRUE(Model3D::HasNets(mesh));
    const Edge3D& edge = mesh->GetFace(0)->mEdges[0];
    const double length = Vec3Distance(edge.mVert->mPos, edge.GetEndVert()->mPos);
    UnitSettings& units = GetUnitSettings();
    units.mScale = 4.0 / length;
    units.mLeftMargin = units.mRightMargin = units.mTopMargin = units.mBottomMargin = 567;
    units.mNetEdgeData = 0;
    units.mColorPagesMode = kMultiColorPages;
    // Single faces, each on its own piece: every edge is drawn whole on its page, none cut by a
    // page's edge, so every one is measured.
    {
        units.mMaxFacesPerNet = 1;
        mesh->CreateNets();
        mesh->SetNetBBoxRadii();
        mesh->CopyNetLayouts();
        mesh->CreateTabs();
        for (const bool printer : {false, true})
        {
            SCOPED_TRACE(printer ? "printer context" : "PDF route");
            const std::string pdf = PdfPath(printer ? "gtk-ti.pdf" : "pdf-ti.pdf");
            PolyPrintout printout(*pane, false);
            printout.GetNetLayout().SetFitAnswer(NetLayout::kAcrossPages);
            ASSERT_TRUE(printer ? PrintThroughGtk(printout, pdf) : PrintToPdf(printout, pdf));
            EXPECT_EQ(mScripted.services.CountCalls("MessageBox"), 0);
            int edges = 0;
            double lo = 1e9, hi = 0.0;
            for (int page = 1; page <= PdfPages(pdf); ++page)
                for (const PdfSegment& s : PdfStrokes(pdf, page))
                {
                    const double cm = s.Length() / kPointsPerCm;
                    if (cm < 3.5 || cm > 4.5)
                        continue;
                    ++edges;
                    lo = std::min(lo, cm);
                    hi = std::max(hi, cm);
                }
            // Each net type prints its first net once for each copy: every join in it drawn once, every
            // cut side once.
            int drawn = 0;
            for (const NetType* t = mesh->mNetTypes; t; t = t->mNext)
            {
                int faces = 0, sides = 0;
                for (const Face3D* f = t->GetFirstNet()->mFirstFace; f; f = f->mNextInNet)
                {
                    ++faces;
                    sides += f->mType->mNumSides;
                }
                drawn += t->mNumNets * (sides - (faces - 1));
            }
            EXPECT_EQ(edges, drawn);
            EXPECT_EQ(drawn, 12 * 5 + 20 * 6);
            EXPECT_NEAR(lo, 4.0, 0.005);
            EXPECT_NEAR(hi, 4.0, 0.005);
        }
    }
}
}  // namespace printing_test
