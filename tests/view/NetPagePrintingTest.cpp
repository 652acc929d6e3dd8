// Nets printed across pages, read back from their PDF files: the faces that a page edge cuts are
// filled up to that edge, no page only repeats what another holds whole, the parts of a net
// spread over pages are marked so that they can be matched, and each cut has its tabs.

#include "PaneFixture.h"
#include "PdfReadBack.h"
#include "PrinterRoute.h"
#include "mesh/MeshFixtures.h"

#include "kernel/NetTabSettings.h"
#include "kernel/UnitSettings.h"
#include "mesh/Edge3D.h"
#include "mesh/Face3D.h"
#include "mesh/Face3DType.h"
#include "mesh/Model3D.h"
#include "mesh/Net.h"
#include "mesh/NetPagePrinting.h"
#include "mesh/NetPages.h"
#include "platform/PdfPrinting.h"
#include "view/PolyPrintout.h"

#include <wx/filename.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace net_page_printing_test
{
class NetPagePrintingTest : public PaneFixture
{
protected:
    void SetUp() override
    {
        PaneFixture::SetUp();
        if (IsSkipped())
            return;
        if (!HavePoppler())
            GTEST_SKIP() << "the poppler tools are missing";
        mUnits = GetUnitSettings();
        mTabs = GetNetTabSettings();
        mFlags = PrintFlags();
        mDir = wxFileName::CreateTempFileName("orvane-pages").ToStdString();
        std::remove(mDir.c_str());
    }
    void TearDown() override
    {
        if (!IsSkipped())
        {
            GetUnitSettings() = mUnits;
            GetNetTabSettings() = mTabs;
            PrintFlags() = mFlags;
            if (!std::getenv("ORVANE_KEEP_PRINTS"))
                for (const std::string& f : mFiles)
                    std::remove(f.c_str());
        }
        PaneFixture::TearDown();
    }

    std::string PdfPath(const std::string& name)
    {
        mFiles.push_back(mDir + name);
        return mFiles.back();
    }

    // The truncated icosahedron's nets (or another model's) at 4 cm edges on A4 with 1 cm margins.
    Model3D* TruncatedIcosahedronNets(int maxFaces, const char* model = "Truncated Icosahedron")
    {
        if (!OpenModel(model))
            return nullptr;
        CPolyView* pane = Pane(0);
        pane->SetViewType(kViewTypeNet2D, false);
        Pump();
        Model3D* mesh = pane->GetStellationModel3D(true);
        if (!Model3D::HasNets(mesh))
            return nullptr;
        const Edge3D& edge = mesh->GetFace(0)->mEdges[0];
        UnitSettings& units = GetUnitSettings();
        units.mScale = 4.0 / Vec3Distance(edge.mVert->mPos, edge.GetEndVert()->mPos);
        units.mLeftMargin = units.mRightMargin = units.mTopMargin = units.mBottomMargin = 567;
        units.mNetEdgeData = 0;
        units.mColorPagesMode = kMultiColorPages;
        units.mMaxFacesPerNet = maxFaces;
        GetNetTabSettings().tabType = kTabTypeSingle;
        mesh->CreateNets();
        mesh->SetNetBBoxRadii();
        mesh->CopyNetLayouts();
        mesh->CreateTabs();
        return mesh;
    }

    UnitSettings mUnits{false};
    NetTabSettings mTabs;
    uint32_t mFlags = 0;
    std::string mDir;
    std::vector<std::string> mFiles;
};

// Points inside a convex facelet of the first net, at least inset (model units) from its sides,
// on a lattice of the step.
std::vector<Vec2D> InnerPoints(const Face3D& f, double step, double inset)
{
    const int n = f.mType->mNumSides;
    Vec2D lo{1e300, 1e300}, hi{-1e300, -1e300};
    for (int k = 0; k < n; ++k)
    {
        const Vec2D& p = f.mEdges[size_t(k)].mNetPos;
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    std::vector<Vec2D> points;
    for (double x = lo.x; x <= hi.x; x += step)
        for (double y = lo.y; y <= hi.y; y += step)
        {
            bool inside = true;
            for (int k = 0; k < n && inside; ++k)
            {
                const Vec2D& a = f.mEdges[size_t(k)].mNetPos;
                const Vec2D& b = f.mEdges[size_t((k + 1) % n)].mNetPos;
                const double length = std::hypot(b.x - a.x, b.y - a.y);
                // Counter-clockwise: the inside is to the left of each side.
                inside = ((b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x)) / length >= inset;
            }
            if (inside)
                points.push_back({x, y});
        }
    return points;
}

TEST_F(NetPagePrintingTest, NetsAcrossPagesAreFilledToThePageEdgesAndEveryPageAddsANamedPart)
{
    const int dpi = 72;
    const double twipsPerPixel = 1440.0 / dpi;
    // The toolkit's printer context as well: it has no polygon list of its own.
    for (const bool printer : {false, true})
    for (const int maxFaces : {1000000, 6})
    {
        SCOPED_TRACE(maxFaces);
        SCOPED_TRACE(printer ? "printer context" : "PDF route");
        Model3D* mesh = TruncatedIcosahedronNets(maxFaces);
        ASSERT_TRUE(mesh);
        GetUnitSettings().mPrintShading = kPrintShadingColor;
        const std::string pdf = PdfPath("ti-" + std::to_string(maxFaces) + (printer ? "-printer" : "") + ".pdf");
        PolyPrintout printout(*Pane(0), false);
        printout.GetNetLayout().SetFitAnswer(NetLayout::kAcrossPages);
        ASSERT_TRUE(printer ? PrintThroughGtk(printout, pdf, wxPAPER_A4, wxPRINT_QUALITY_LOW) : PrintToPdf(printout, pdf));
        const NetLayout& layout = printout.GetNetLayout();
        const PageRect& rect = layout.mLayoutRect;
        const int pages = CountNetPages(layout.mPages);
        ASSERT_EQ(PdfPages(pdf), pages);
        const UnitSettings& units = GetUnitSettings();
        // Samples 2 mm apart and 1 mm inside the faces and the page: clear of the lines.
        const double mm = 0.1 / units.GetScale();
        const double inset = units.ModelToTwips(mm);
        auto visible = [&](const Vec2D& q) {
            return q.x > rect.left + inset && q.x < rect.right - inset && q.y > rect.bottom + inset && q.y < rect.top - inset;
        };
        // Per grid, how many of its samples each of its pages shows, and how many only it shows.
        struct Sample
        {
            int pages = 0;
            int lastPage = -1;
        };
        std::map<std::pair<int, size_t>, Sample> seen;
        int grids = 0, white = 0, filled = 0, whole = 0;
        int page = 0;
        for (NetPage* p = layout.mPages; p; p = p->mNext, ++page)
        {
            const Raster r = Rasterize(pdf, page + 1, dpi);
            ASSERT_GT(r.width, 0);
            const std::string text = PopenOutput("pdftotext -f " + std::to_string(page + 1) + " -l " +
                                                 std::to_string(page + 1) + " '" + pdf + "' -");
            for (const PageItem* item = p->mFirst; item; item = item->mNext)
            {
                grids = std::max(grids, item->mGrid);
                if (item->mNumRows * item->mNumCols > 1)
                {
                    const std::string part = "Part " + std::to_string(item->mRow * item->mNumCols + item->mCol + 1) +
                                             " of " + std::to_string(item->mNumRows * item->mNumCols);
                    EXPECT_NE(text.find(part), std::string::npos) << "page " << page + 1 << ": " << text;
                }
                // A whole net's samples are its own; a grid's pages share theirs.
                const int key = item->mNumRows > 0 ? item->mGrid : -++whole;
                size_t index = 0;
                for (const Face3D* f = item->mNet->mNetType->GetFirstNet()->mFirstFace; f; f = f->mNextInNet)
                    for (const Vec2D& point : InnerPoints(*f, 2.0 * mm, mm))
                    {
                        const Vec2D q = item->ToPage(point);
                        Sample& sample = seen[{key, index++}];
                        if (!visible(q))
                            continue;
                        ++sample.pages;
                        sample.lastPage = page;
                        const int x = int(q.x / twipsPerPixel), y = int(-q.y / twipsPerPixel);
                        ASSERT_TRUE(x >= 0 && y >= 0 && x < r.width && y < r.height);
                        (r.At(x, y) > 245 ? white : filled)++;
                    }
            }
        }
        EXPECT_EQ(white, 0);
        EXPECT_GT(filled, 1000);
        EXPECT_GT(grids, 0);
        // Every sample shows somewhere, and every page of a grid shows some that no other does.
        std::map<int, int> ownSamples;
        for (const auto& [key, sample] : seen)
        {
            EXPECT_GE(sample.pages, 1);
            if (sample.pages == 1)
                ++ownSamples[sample.lastPage];
        }
        page = 0;
        for (NetPage* p = layout.mPages; p; p = p->mNext, ++page)
            EXPECT_GT(ownSamples[page], 0) << "page " << page + 1 << " only repeats others";
    }
}

// The glue tabs of a printed PDF, from its vector paths: a tab is one unbroken run of strokes in
// the tab pen, each starting where the one before ended, between the lines of its net.
int CountPdfTabs(const std::string& pdf)
{
    const double tabGrey = 0x60 / 255.0, near = 0.01;
    int tabs = 0;
    for (int page = 1, pages = PdfPages(pdf); page <= pages; ++page)
    {
        const PdfSegment* last = nullptr;
        for (const PdfSegment& s : PdfStrokes(pdf, page))
        {
            const bool tab = std::fabs(s.colour - tabGrey) < 0.01;
            if (tab && !(last && std::fabs(last->x1 - s.x0) < near && std::fabs(last->y1 - s.y0) < near))
                ++tabs;
            last = tab ? &s : nullptr;
        }
    }
    return tabs;
}

TEST_F(NetPagePrintingTest, SingleTabsPrintOneTabOnEveryCutAndDoubleTabsTwo)
{
    struct Case
    {
        const char* name;
        const char* model;
        int maxFaces;
        bool handCut;
        int edges, faces, nets;
    };
    // The truncated icosahedron in one net and in seven nets of at most five faces (two of them
    // alike, printed as two copies of one); J37 cut by hand into its two cupolas and two strips of
    // squares, each a net printed twice.
    const Case cases[] = {{"one net", "Truncated Icosahedron", 1000000, false, 90, 32, 1},
                          {"five faces per net", "Truncated Icosahedron", 5, false, 90, 32, 7},
                          {"J37 cut by hand", "Elongated Square Gyrobicupola", 1000000, true, 48, 26, 4}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Model3D* mesh = TruncatedIcosahedronNets(c.maxFaces, c.model);
        ASSERT_TRUE(mesh);
        if (c.handCut)
        {
            ASSERT_TRUE(CutIntoCupolasAndStrips(*mesh));
        }
        int nets = 0;
        for (const NetType* t = mesh->mNetTypes; t; t = t->mNext)
            nets += t->mNumNets;
        EXPECT_EQ(nets, c.nets);
        // Each net is a tree of its faces: every edge not joined in one is a cut.
        const int cuts = c.edges - (c.faces - nets);
        for (const int kind : {kTabTypeSingle, kTabTypeDouble})
        {
            // Double tabs once: the case whose copies meet.
            if (kind == kTabTypeDouble && c.nets != 7)
                continue;
            GetNetTabSettings().tabType = kind;
            mesh->CreateTabs();
            const std::string pdf = PdfPath(std::string("tabs-") + std::to_string(&c - cases) + "-" + std::to_string(kind) + ".pdf");
            PolyPrintout printout(*Pane(0), false);
            printout.GetNetLayout().SetFitAnswer(NetLayout::kScaleDown);
            ASSERT_TRUE(PrintToPdf(printout, pdf));
            EXPECT_EQ(CountPdfTabs(pdf), kind == kTabTypeSingle ? cuts : 2 * cuts) << pdf;
        }
    }
}
}  // namespace net_page_printing_test

namespace net_page_printing_test
{
// The words of a PDF page with their boxes, in points from the page's top left.
struct PdfWord
{
    double left, top, right, bottom;
    std::string text;
};

std::vector<PdfWord> PdfWords(const std::string& pdf, int page)
{
    const std::string html = PopenOutput("pdftotext -bbox -f " + std::to_string(page) + " -l " + std::to_string(page) +
                                         " '" + pdf + "' -");
    std::vector<PdfWord> words;
    for (size_t at = html.find("<word "); at != std::string::npos; at = html.find("<word ", at + 1))
    {
        auto value = [&](const char* name) {
            const size_t p = html.find(std::string(name) + "=\"", at);
            return std::strtod(html.c_str() + p + std::strlen(name) + 2, nullptr);
        };
        const size_t open = html.find('>', at), close = html.find("</word>", at);
        words.push_back({value("xMin"), value("yMin"), value("xMax"), value("yMax"), html.substr(open + 1, close - open - 1)});
    }
    return words;
}

// What the printer's pages of nets must show, measured in the PDF's own paths against the layout
// (twips, y upward from the sheet's top left; a point is 20 twips): every black line a whole
// 4 cm edge or one ending on the page's clip; nothing drawn above the clip, and the header line
// standing apart above it; each net's grey frame closed, or on the pages of a net printed across pages, a
// side along each page edge where the net's frame is cut.
struct PageFigures
{
    int wholeEdges = 0;
    double shortest = 1e9, longest = 0.0;
};

void CheckNetPages(const std::string& pdf, const NetLayout& layout, PageFigures& figures)
{
    constexpr double kPointsPerCm = 72.0 / 2.54;
    const double mm01 = 0.001 * kPointsPerCm;  // 0.01 mm
    const PageRect& r = layout.mLayoutRect;
    const double left = r.left / 20.0, right = r.right / 20.0, top = -r.top / 20.0, bottom = -r.bottom / 20.0;
    auto onClip = [&](double x, double y) {
        return std::fabs(x - left) < mm01 || std::fabs(x - right) < mm01 || std::fabs(y - top) < mm01 ||
               std::fabs(y - bottom) < mm01;
    };
    const double edgeGrey = 0.0, frameGrey = 0xA0 / 255.0;
    int page = 1;
    for (const NetPage* p = layout.mPages; p; p = p->mNext, ++page)
    {
        SCOPED_TRACE("page " + std::to_string(page));
        // PostScript's points run up from the sheet's bottom: turned to run down from its top.
        const std::string info = PopenOutput("pdfinfo -f " + std::to_string(page) + " -l " + std::to_string(page) + " '" + pdf + "'");
        const size_t size = info.find(" x ", info.find("size:"));
        ASSERT_NE(size, std::string::npos);
        const double height = std::strtod(info.c_str() + size + 3, nullptr);
        std::vector<PdfSegment> strokes = PdfStrokes(pdf, page);
        ASSERT_FALSE(strokes.empty());
        for (PdfSegment& s : strokes)
        {
            s.y0 = height - s.y0;
            s.y1 = height - s.y1;
        }
        std::vector<const PdfSegment*> frame;
        for (const PdfSegment& s : strokes)
        {
            EXPECT_GE(std::min(s.y0, s.y1), top - mm01) << "a stroke in the header band";
            if (std::fabs(s.colour - frameGrey) < 0.01)
                frame.push_back(&s);
            if (std::fabs(s.colour - edgeGrey) > 0.01)
                continue;
            const double cm = s.Length() / kPointsPerCm;
            if (std::fabs(cm - 4.0) <= 0.001)
            {
                ++figures.wholeEdges;
                figures.shortest = std::min(figures.shortest, cm);
                figures.longest = std::max(figures.longest, cm);
            }
            else
                EXPECT_TRUE(onClip(s.x0, s.y0) || onClip(s.x1, s.y1))
                    << "an edge of " << cm << " cm cut inside the page at (" << s.x0 << ", " << s.y0 << ")";
        }
        // The frame's sides are straight and each ends on another side or on the clip.
        int sides = 0;
        for (const PageItem* item = p->mFirst; item; item = item->mNext)
        {
            const bool grid = item->mNumRows > 0;
            sides += !grid ? 4
                           : (item->mRow == 0) + (item->mRow == item->mNumRows - 1) + (item->mCol == 0) +
                                 (item->mCol == item->mNumCols - 1);
        }
        EXPECT_EQ(int(frame.size()), sides);
        for (const PdfSegment* s : frame)
        {
            EXPECT_TRUE(std::fabs(s->x0 - s->x1) < mm01 || std::fabs(s->y0 - s->y1) < mm01);
            for (const bool start : {true, false})
            {
                const double x = start ? s->x0 : s->x1, y = start ? s->y0 : s->y1;
                bool met = onClip(x, y) && std::fabs(s->x0 - s->x1) + std::fabs(s->y0 - s->y1) > mm01;
                for (const PdfSegment* o : frame)
                    met = met || (o != s && ((std::fabs(o->x0 - x) < mm01 && std::fabs(o->y0 - y) < mm01) ||
                                             (std::fabs(o->x1 - x) < mm01 && std::fabs(o->y1 - y) < mm01)));
                EXPECT_TRUE(met) << "a frame side ends loose at (" << x << ", " << y << ")";
            }
        }
        // The header's words stand above the clip, the net's below it.
        const std::vector<PdfWord> words = PdfWords(pdf, page);
        int header = 0;
        for (const PdfWord& w : words)
        {
            if (w.bottom <= top + 0.5)
            {
                // Clear of a net that runs up to the clip: a millimetre and more apart.
                ++header;
                EXPECT_LE(w.bottom, top - 2.0) << "\"" << w.text << "\" touches the page's nets";
            }
            else
                EXPECT_GE(w.top, top - 0.5) << "\"" << w.text << "\" reaches into the header line";
        }
        EXPECT_GT(header, 0);
    }
}

TEST_F(NetPagePrintingTest, ThePrinterPrintsWholeEdgesAtTheirLengthWholeFramesAndClearHeaders)
{
    for (const int maxFaces : {1000000, 5})
    {
        SCOPED_TRACE(maxFaces);
        Model3D* mesh = TruncatedIcosahedronNets(maxFaces);
        ASSERT_TRUE(mesh);
        GetUnitSettings().mPrintShading = kPrintShadingColor;
        PrintFlags() |= kPrintConnectionIds;
        // A printer context of 300 dots to the inch: the coarsest grid a print dialog gives.
        const std::string a4 = PdfPath("printer-a4-" + std::to_string(maxFaces) + ".pdf");
        PolyPrintout printout(*Pane(0), false);
        printout.GetNetLayout().SetFitAnswer(NetLayout::kAcrossPages);
        mScripted.services.Clear();
        ASSERT_TRUE(PrintThroughGtk(printout, a4, wxPAPER_A4, wxPRINT_QUALITY_LOW));
        EXPECT_EQ(mScripted.services.CountCalls("MessageBox"), 0);
        const int pages = printout.GetMaxPage();
        ASSERT_EQ(PdfPages(a4), pages);
        PageFigures figures;
        CheckNetPages(a4, printout.GetNetLayout(), figures);
        // Every edge of the model is whole on some page, most on one.
        EXPECT_GE(figures.wholeEdges, 90);
        std::printf("A4, %d faces per net: %d pages, %d whole edges %.5f-%.5f cm\n", maxFaces, pages, figures.wholeEdges,
                    figures.shortest, figures.longest);

        // The same job on A5 paper after a preview of A4 pages: told before printing, then printed
        // as well on the smaller sheets.
        const std::string a5 = PdfPath("printer-a5-" + std::to_string(maxFaces) + ".pdf");
        PolyPrintout printed(*Pane(0), false);
        printed.GetNetLayout().SetFitAnswer(NetLayout::kAcrossPages);
        printed.SetPreviewedLayout(printout.GetNetLayout().mLayoutRect, pages);
        mScripted.services.Clear();
        ASSERT_TRUE(PrintThroughGtk(printed, a5, wxPAPER_A5, wxPRINT_QUALITY_LOW));
        const int a5Pages = printed.GetMaxPage();
        EXPECT_GT(a5Pages, pages);
        ASSERT_EQ(PdfPages(a5), a5Pages);
        ASSERT_EQ(mScripted.services.CountCalls("MessageBox"), 1);
        char told[128];
        std::snprintf(told, sizeof told, "Paper size has changed!\nPrintout will now take %d pages (was %d).", a5Pages, pages);
        EXPECT_EQ(mScripted.services.LastCall("MessageBox")->text, told);
        PageFigures small;
        CheckNetPages(a5, printed.GetNetLayout(), small);
        EXPECT_GE(small.wholeEdges, 90);
        std::printf("A5, %d faces per net: %d pages, %d whole edges %.5f-%.5f cm\n", maxFaces, a5Pages, small.wholeEdges,
                    small.shortest, small.longest);
    }
}
}  // namespace net_page_printing_test
