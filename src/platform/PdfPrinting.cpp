#include "platform/PdfPrinting.h"

#include <wx/dc.h>
#include <wx/dcgraph.h>
#include <wx/graphics.h>
#include <wx/print.h>

#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>

bool PrintToPdf(wxPrintout& printout, const std::string& path, double widthMm, double heightMm, int dpi)
{
    const double pointsPerMm = 72.0 / 25.4;
    cairo_surface_t* surface = cairo_pdf_surface_create(path.c_str(), widthMm * pointsPerMm, heightMm * pointsPerMm);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS)
    {
        cairo_surface_destroy(surface);
        return false;
    }
    cairo_t* cr = cairo_create(surface);
    // The device pixels are dpi to the inch; the surface counts points.
    cairo_scale(cr, 72.0 / dpi, 72.0 / dpi);
    wxGraphicsContext* context = wxGraphicsRenderer::GetCairoRenderer()->CreateContextFromNativeContext(cr);
    bool ok = context != nullptr;
    if (ok)
    {
        // The context reports no size: the printout is told the sheet by hand.
        wxGCDC dc(context);
        const int w = int(std::lround(widthMm / 25.4 * dpi)), h = int(std::lround(heightMm / 25.4 * dpi));
        printout.SetDC(&dc);
        printout.SetPPIScreen(dpi, dpi);
        printout.SetPPIPrinter(dpi, dpi);
        printout.SetPageSizePixels(w, h);
        printout.SetPageSizeMM(int(std::lround(widthMm)), int(std::lround(heightMm)));
        printout.SetPaperRectPixels(wxRect(0, 0, w, h));
        printout.OnPreparePrinting();
        int minPage = 1, maxPage = 1, fromPage = 1, toPage = 1;
        printout.GetPageInfo(&minPage, &maxPage, &fromPage, &toPage);
        // A range must start at 1 or nothing prints.
        fromPage = std::max(fromPage, 1);
        toPage = std::min(toPage, maxPage);
        printout.OnBeginPrinting();
        ok = printout.OnBeginDocument(fromPage, toPage);
        for (int page = fromPage; ok && page <= toPage && printout.HasPage(page); ++page)
        {
            ok = printout.OnPrintPage(page);
            cairo_show_page(cr);
        }
        printout.OnEndDocument();
        printout.OnEndPrinting();
        printout.SetDC(nullptr);
    }
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    cairo_surface_destroy(surface);
    return ok;
}
