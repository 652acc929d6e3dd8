// A model pane printed as its rendered picture: the picture under the title, fitted to the page's
// shape, with the pane's face texts and without its passing notices or its selection.

#include "PrintingFixture.h"

#include "document/ModelRecord.h"
#include "kernel/UnitSettings.h"
#include "mesh/NetPagePrinting.h"
#include "model/ElementDisplayOptions.h"
#include "model/FaceVert.h"
#include "model/Poly.h"
#include "model/PolyElement.h"
#include "platform/PdfPrinting.h"
#include "view/PaneHelpers.h"
#include "view/PolyPrintout.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace printing_test
{
TEST_F(PrintingTest, AModelPanePrintsItsRenderedPictureUnderItsTitle)
{
    ASSERT_TRUE(OpenModel("Icosahedron"));
    CPolyView* pane = Pane(0);
    ASSERT_TRUE(pane);
    pane->SetViewType(kViewTypePoly, false);
    Pump();
    const std::string pdf = PdfPath("model.pdf");
    PolyPrintout printout(*pane, false);
    ASSERT_TRUE(PrintToPdf(printout, pdf, 210.0, 297.0, 150));
    EXPECT_EQ(PdfPages(pdf), 1);
    EXPECT_NE(PopenOutput("pdftotext '" + pdf + "' -").find("Icosahedron"), std::string::npos);
    // The picture fills the page under the header: much of it is the model and the background.
    const Raster r = Rasterize(pdf, 1, 50);
    ASSERT_GT(r.width, 0);
    int dark = 0;
    for (int y = r.height / 10; y < r.height; ++y)
        for (int x = 0; x < r.width; ++x)
            dark += r.At(x, y) < 200;
    EXPECT_GT(dark, r.width * r.height / 4);
    EXPECT_FALSE(pane->IsPrinting());
}

// A rendered page under "Fit to page" shows the model fitted to the page's own shape, and the pane
// keeps its camera.
TEST_F(PrintingTest, ARenderedPageFitsTheModelAndLeavesTheCameraAlone)
{
    ASSERT_TRUE(OpenModel("Cube"));
    CPolyView* pane = Pane(0);
    ASSERT_TRUE(pane);
    pane->SetViewType(kViewTypePoly, false);
    Pump();
    const Vec3D before = pane->GetEye();
    struct Extent
    {
        int width = 0, height = 0;
    };
    auto modelExtent = [&](uint32_t sizeFlag, const char* name) {
        PrintFlags() = (PrintFlags() & ~kPrintSizeBits) | sizeFlag;
        const std::string pdf = PdfPath(name);
        {
            PolyPrintout printout(*pane, false);
            EXPECT_TRUE(PrintToPdf(printout, pdf, 210.0, 297.0, 100));
        }
        // The cube's pixels against the white paper, below the header line.
        const Raster r = Rasterize(pdf, 1, 50);
        int left = r.width, right = -1, top = r.height, bottom = -1;
        for (int y = r.height / 20; y < r.height; ++y)
            for (int x = 0; x < r.width; ++x)
                if (r.At(x, y) < 250)
                {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        return Extent{right - left + 1, bottom - top + 1};
    };
    // Seen face on, the cube is a square; fitted to the portrait page it spans the page's width
    // between the margins and stays square.
    const double widthPixels = (210.0 - 2 * 10.0) / 25.4 * 50;
    GetUnitSettings().mLeftMargin = GetUnitSettings().mRightMargin = 567;
    const Extent window = modelExtent(kPrintSameAsWindow, "window.pdf");
    const Extent fitted = modelExtent(kPrintFitToPage, "fitted.pdf");
    EXPECT_TRUE(Vec3Equal(pane->GetEye(), before, 1e-9));
    EXPECT_LT(window.width, 0.8 * widthPixels);
    EXPECT_GT(fitted.width, 0.9 * widthPixels);
    EXPECT_LE(fitted.width, widthPixels + 2);
    EXPECT_NEAR(fitted.height, fitted.width, 0.03 * fitted.width);
}

// A face's text is written on its face as on screen, not painted over the face in its colour, and
// the pane's notice of the moment ("Undid File-Open") stays off the paper.
TEST_F(PrintingTest, AModelPanePrintsItsFaceTextsAndNeitherItsNoticesNorItsSelection)
{
    ASSERT_TRUE(OpenModel("Cube"));
    CPolyView* pane = Pane(0);
    ASSERT_TRUE(pane);
    pane->SetViewType(kViewTypePoly, false);
    Pump();
    // Drawn once, as the user sees it before printing.
    DrawAndRead(pane);
    Poly* poly = GetCurrentPoly();
    ASSERT_TRUE(poly);
    // The face towards the eye fills the picture's middle.
    FaceVert* front = nullptr;
    for (FaceVert* f = poly->mFaces.mFirst; f; f = f->mNext)
        if (!front || Vec3Dot(f->mCentroid, pane->GetBackward()) > Vec3Dot(front->mCentroid, pane->GetBackward()))
            front = f;
    ASSERT_TRUE(front);
    ElementDisplayOptions& display = GetElementDisplayOptions();
    const bool showText = display.mShowText;
    display.mShowText = true;
    PrintFlags() = (PrintFlags() & ~kPrintSizeBits) | kPrintFitToPage;
    const int dpi = 60;
    const auto print = [&](const char* name) {
        const std::string pdf = PdfPath(name);
        {
            PolyPrintout printout(*pane, false);
            EXPECT_TRUE(PrintToPdf(printout, pdf, 210.0, 297.0, dpi));
        }
        return Rasterize(pdf, 1, dpi);
    };
    const Raster plain = print("plain.pdf");
    PolyElement::SetText(front, "WW");
    const Raster labelled = print("labelled.pdf");
    NewView::SetMessage(pane, "%s", "Undid File-Open");
    const Raster noticed = print("labelled-with-notice.pdf");
    // The selection is a screen aid: the face prints in its own colour.
    poly->SelectElement(front, false);
    DrawAndRead(pane);
    const Raster selected = print("labelled-selected.pdf");
    poly->SelectElement(nullptr, false);
    PolyElement::SetText(front, nullptr);
    display.mShowText = showText;
    ASSERT_GT(plain.width, 0);
    for (const Raster* r : {&labelled, &noticed, &selected})
    {
        ASSERT_EQ(r->width, plain.width);
        ASSERT_EQ(r->height, plain.height);
    }
    int noticeInk = 0;
    for (int y = 0; y < plain.height; ++y)
        for (int x = 0; x < plain.width; ++x)
            noticeInk += std::abs(noticed.At(x, y) - labelled.At(x, y)) > 48;
    EXPECT_EQ(noticeInk, 0) << "the notice was printed";
    int selectionInk = 0;
    for (int y = 0; y < plain.height; ++y)
        for (int x = 0; x < plain.width; ++x)
            selectionInk += std::abs(selected.At(x, y) - noticed.At(x, y)) > 48;
    EXPECT_EQ(selectionInk, 0) << "the selection was printed";

    // The square of the front face: what is not paper below the header line.
    const int below = plain.height / 20;
    int left = plain.width, right = -1, top = plain.height, bottom = -1;
    for (int y = below; y < plain.height; ++y)
        for (int x = 0; x < plain.width; ++x)
            if (plain.At(x, y) < 250)
            {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    ASSERT_GT(right - left, plain.width / 2);
    int inside = 0, outside = 0;
    for (int y = below; y < plain.height; ++y)
        for (int x = 0; x < plain.width; ++x)
        {
            if (std::abs(labelled.At(x, y) - plain.At(x, y)) <= 48)
                continue;
            if (x > left + 2 && x < right - 2 && y > top + 2 && y < bottom - 2)
                ++inside;
            else
                ++outside;
        }
    const int area = (right - left) * (bottom - top);
    EXPECT_EQ(outside, 0) << "ink beside the face";
    EXPECT_GT(inside, area / 200) << "the text is missing";
    EXPECT_LT(inside, area / 2) << "the face is painted over, not written on";
}
}  // namespace printing_test
