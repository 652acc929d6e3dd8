/*
 * Draws a page given in twips, y upward, on a wx device context whose y runs downward. The
 * constructor turns units per inch into units per twip, and the drawing calls scale by these and
 * negate y. The integer calls round to whole units and draw on the context itself; the exact ones
 * keep the fractions and use a graphics context, or the base class where there is none. The
 * current pen and brush are therefore kept in Impl as well as set on the context. Text is placed
 * and measured with the font selected at that moment, so the font has to be chosen first.
 */
#include "platform/WxPaperDevice.h"

#include <wx/brush.h>
#include <wx/dc.h>
#include <wx/dcprint.h>
#include <wx/font.h>
#include <wx/graphics.h>
#include <wx/pen.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// A point is 20 twips and an inch 72 points. At 600 units per inch the scale is 600 / 1440, so 24
// twips make 10 units.
constexpr double kTwipsPerInch = 1440.0;
// Sizes in points, indexed by the font number that SelectFont takes.
constexpr int kFontPoints[3] = {12, 8, 4};

// Red is the lowest byte: 0x0000FF is pure red. Bits above the 24th are ignored.
wxColour FromPacked(uint32_t rgb)
{
    return wxColour((unsigned char)(rgb & 0xFF), (unsigned char)((rgb >> 8) & 0xFF), (unsigned char)((rgb >> 16) & 0xFF));
}
}  // namespace

struct WxPaperDevice::Impl
{
    // Indexed by the kPaperPen constants; the range check in SelectPen has to match this size.
    wxPen pens[6];
    wxPen widePen;
    wxFont fonts[3];
    wxFont sizedFont;
    // Font sizes in the context's units, while heights below are in twips; SelectFontOfHeight
    // relies on that difference.
    int pixels[3] = {0, 0, 0};
    int heights[3] = {0, 0, 0};
    int ascents[3] = {0, 0, 0};
    int font = 0;
    int align = kPaperAlignBottomLeft;
    wxPen pen;
    wxBrush brush = *wxWHITE_BRUSH;
    // The context's own graphics context, or one made on a printer's cairo context.
    wxGraphicsContext* gc = nullptr;
    // Empty when gc is borrowed from the device context, which is how Exact knows that the two
    // share a pen and brush.
    std::unique_ptr<wxGraphicsContext> ownGc;

    // Draws through the graphics context, leaving the context's state as it found it.
    template <class Draw>
    bool Exact(Draw draw)
    {
        // Nothing has been drawn yet, so the caller can hand the same shape to the base class.
        if (!gc)
            return false;
        const bool offset = gc->OffsetEnabled();
        gc->PushState();
        // Strokes at the points given: the half-pixel offset suits screens, not paper.
        gc->DisableOffset();
        draw(*gc);
        gc->EnableOffset(offset);
        gc->PopState();
        // A context that also draws for the device context gets that context's pen and brush back.
        if (!ownGc)
        {
            gc->SetPen(pen.IsOk() ? pen : *wxTRANSPARENT_PEN);
            gc->SetBrush(brush.IsOk() ? brush : *wxTRANSPARENT_BRUSH);
        }
        return true;
    }
};

namespace
{
// The pointer is borrowed either way, from the device context or from own, so own must live as
// long as it is used. Null when neither has one.
wxGraphicsContext* GraphicsContextOf(wxDC& dc, std::unique_ptr<wxGraphicsContext>& own)
{
    if (wxGraphicsContext* gc = dc.GetGraphicsContext())
        return gc;
#if wxUSE_PRINTING_ARCHITECTURE && defined(__WXGTK__)
    // The toolkit's printer context draws in whole printer dots; its cairo context is already
    // scaled from dots to the page.
    if (wxDynamicCast(&dc, wxPrinterDC))
        if (void* cairo = dc.GetHandle())
            if (wxGraphicsRenderer* renderer = wxGraphicsRenderer::GetCairoRenderer())
                own.reset(renderer->CreateContextFromNativeContext(cairo));
#endif
    return own.get();
}
}  // namespace

WxPaperDevice::WxPaperDevice(wxDC& dc, double unitsPerInchX, double unitsPerInchY, int lineWidth, int cellLineWidth)
    : mDC(dc), mSx(unitsPerInchX / kTwipsPerInch), mSy(unitsPerInchY / kTwipsPerInch), mImpl(std::make_unique<Impl>())
{
    Impl& m = *mImpl;
    // A preview shows the page shrunk: its lines keep at least one pixel of the screen.
    double ux = 1.0, uy = 1.0;
    dc.GetUserScale(&ux, &uy);
    const double shrink = std::min(ux, uy);
    // At a scale of 0.25 this gives 4 units, which shrink to one pixel. A scale of zero is kept
    // out of the division.
    const int thinnest = shrink > 0.0 && shrink < 1.0 ? int(std::ceil(1.0 / shrink)) : 1;
    const int edge = std::max(thinnest, lineWidth), cell = std::max(thinnest, cellLineWidth);
    m.pens[kPaperPenEdge] = wxPen(*wxBLACK, edge, wxPENSTYLE_SOLID);
    m.pens[kPaperPenDot] = wxPen(*wxBLACK, thinnest, wxPENSTYLE_DOT);
    m.pens[kPaperPenNull] = *wxTRANSPARENT_PEN;
    m.pens[kPaperPenCell] = wxPen(*wxBLACK, cell, wxPENSTYLE_SOLID);
    m.pens[kPaperPenFrame] = wxPen(wxColour(0xA0, 0xA0, 0xA0), edge, wxPENSTYLE_SOLID);
    m.pens[kPaperPenTab] = wxPen(wxColour(0x60, 0x60, 0x60), edge, wxPENSTYLE_SOLID);
    const wxFont previous = dc.GetFont();
    for (int i = 0; i < 3; ++i)
    {
        // Sized in the context's own units: a point is a 72nd of an inch on every context.
        const int pixels = std::max(1, int(std::lround(kFontPoints[i] * unitsPerInchY / 72.0)));
        m.pixels[i] = pixels;
        m.fonts[i] = wxFont(wxFontInfo().Family(wxFONTFAMILY_TELETYPE));
        m.fonts[i].SetPixelSize(wxSize(0, pixels));
        // The extent is measured with the font set in the context, so each font is selected in
        // turn.
        dc.SetFont(m.fonts[i]);
        wxCoord w = 0, h = 0, descent = 0;
        dc.GetTextExtent("Xg", &w, &h, &descent);
        // Kept in twips: a line of 113 units at 600 per inch is 271.
        m.heights[i] = int(std::lround(h / mSy));
        m.ascents[i] = h - descent;
    }
    dc.SetFont(previous);
    // Text leaves what lies behind its letters visible instead of painting a box.
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetTextForeground(*wxBLACK);
    dc.SetPen(m.pens[kPaperPenEdge]);
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.SetFont(m.fonts[kPaperFontTitle]);
    m.pen = m.pens[kPaperPenEdge];
    // May stay null; the exact calls then go to the base class.
    m.gc = GraphicsContextOf(dc, m.ownGc);
}

WxPaperDevice::~WxPaperDevice()
{
    // The null objects take this device's pen, brush and font out of the context. The context is
    // held by reference, so it must outlive the device.
    mDC.SetPen(wxNullPen);
    mDC.SetBrush(wxNullBrush);
    mDC.SetFont(wxNullFont);
}

int WxPaperDevice::ToDeviceX(double x) const
{
    return int(std::lround(x * mSx));
}

int WxPaperDevice::ToDeviceY(double y) const
{
    // The page runs down into negative y, the context into positive: -1440 at 600 units per inch
    // becomes 600.
    return int(std::lround(-y * mSy));
}

void WxPaperDevice::SelectPen(int pen)
{
    // A number out of range leaves the current pen in place.
    if (pen >= 0 && pen < 6)
    {
        mImpl->pen = mImpl->pens[pen];
        mDC.SetPen(mImpl->pen);
    }
}

void WxPaperDevice::SelectWidePen(int width)
{
    // The width comes in twips and uses the horizontal scale; a very thin one still gets a whole
    // unit.
    mImpl->widePen = wxPen(*wxBLACK, std::max(1, int(std::lround(width * mSx))), wxPENSTYLE_SOLID);
    mImpl->pen = mImpl->widePen;
    mDC.SetPen(mImpl->widePen);
}

void WxPaperDevice::SelectBrush(uint32_t rgb)
{
    // The hollow value is a marker, not a colour, so it is tested before the bytes are unpacked.
    mImpl->brush = rgb == kPaperBrushHollow ? *wxTRANSPARENT_BRUSH : wxBrush(FromPacked(rgb), wxBRUSHSTYLE_SOLID);
    mDC.SetBrush(mImpl->brush);
}

void WxPaperDevice::SelectFont(int font)
{
    if (font < 0 || font > 2)
        return;
    mImpl->font = font;
    mDC.SetFont(mImpl->fonts[font]);
}

void WxPaperDevice::SetTextAlign(int align)
{
    mImpl->align = align;
}

// Each end is rounded on its own, so lines that share a page point also meet on the context.
void WxPaperDevice::Line(int x1, int y1, int x2, int y2)
{
    mDC.DrawLine(ToDeviceX(x1), ToDeviceY(y1), ToDeviceX(x2), ToDeviceY(y2));
}

void WxPaperDevice::Polygon(const int* xy, int n)
{
    std::vector<wxPoint> points;
    points.reserve(size_t(n));
    for (int i = 0; i < n; ++i)
        points.emplace_back(ToDeviceX(xy[2 * i]), ToDeviceY(xy[2 * i + 1]));
    mDC.DrawPolygon(int(points.size()), points.data());
}

void WxPaperDevice::PolyPolygon(const int* xy, const int* counts, int numPolygons)
{
    std::vector<wxPoint> points;
    int total = 0;
    // The points of all polygons follow one another in xy, two numbers each; counts tells where
    // one ends and the next begins.
    for (int i = 0; i < numPolygons; ++i)
        total += counts[i];
    points.reserve(size_t(total));
    for (int i = 0; i < total; ++i)
        points.emplace_back(ToDeviceX(xy[2 * i]), ToDeviceY(xy[2 * i + 1]));
    // Under the winding rule an inner polygon running opposite to the outer one leaves a hole,
    // while one running the same way stays filled.
    mDC.DrawPolyPolygon(numPolygons, counts, points.data(), 0, 0, wxWINDING_RULE);
}

void WxPaperDevice::Ellipse(int left, int bottom, int right, int top)
{
    const int x = ToDeviceX(left), y = ToDeviceY(top);
    // The size is the difference of two rounded edges, so shapes that share an edge on the page
    // share it here too.
    mDC.DrawEllipse(x, y, ToDeviceX(right) - x, ToDeviceY(bottom) - y);
}

void WxPaperDevice::LineExact(double x1, double y1, double x2, double y2)
{
    const wxPen& pen = mImpl->pen;
    if (!mImpl->Exact([&](wxGraphicsContext& gc) {
            // Returning here still counts as drawn, so the base class does not draw the line after
            // all.
            if (!pen.IsOk() || pen.IsTransparent())
                return;
            gc.SetPen(pen);
            gc.StrokeLine(x1 * mSx, -y1 * mSy, x2 * mSx, -y2 * mSy);
        }))
        PaperDevice::LineExact(x1, y1, x2, y2);
}

void WxPaperDevice::PolyPolygonExact(const double* xy, const int* counts, int numPolygons)
{
    const wxPen& pen = mImpl->pen;
    const wxBrush& brush = mImpl->brush;
    // One path of all the polygons, filled by winding: the toolkit's printer context joins a
    // polygon list into one outline whose bridges cancel the fill in wedges.
    if (!mImpl->Exact([&](wxGraphicsContext& gc) {
            wxGraphicsPath path = gc.CreatePath();
            const double* p = xy;
            // The step to the next polygon's points stands in the loop header, so a polygon
            // skipped by continue is still passed over in xy.
            for (int i = 0; i < numPolygons; p += 2 * counts[i], ++i)
            {
                if (counts[i] < 2)
                    continue;
                path.MoveToPoint(p[0] * mSx, -p[1] * mSy);
                for (int k = 1; k < counts[i]; ++k)
                    path.AddLineToPoint(p[2 * k] * mSx, -p[2 * k + 1] * mSy);
                path.CloseSubpath();
            }
            gc.SetBrush(brush.IsOk() ? brush : *wxTRANSPARENT_BRUSH);
            gc.SetPen(pen.IsOk() ? pen : *wxTRANSPARENT_PEN);
            gc.DrawPath(path, wxWINDING_RULE);
        }))
        PaperDevice::PolyPolygonExact(xy, counts, numPolygons);
}

void WxPaperDevice::EllipseExact(double left, double bottom, double right, double top)
{
    const wxPen& pen = mImpl->pen;
    const wxBrush& brush = mImpl->brush;
    if (!mImpl->Exact([&](wxGraphicsContext& gc) {
            gc.SetBrush(brush.IsOk() ? brush : *wxTRANSPARENT_BRUSH);
            gc.SetPen(pen.IsOk() ? pen : *wxTRANSPARENT_PEN);
            // Top is the larger y on the page, so -top is the upper edge and top - bottom a
            // positive height.
            gc.DrawEllipse(left * mSx, -top * mSy, (right - left) * mSx, (top - bottom) * mSy);
        }))
        PaperDevice::EllipseExact(left, bottom, right, top);
}

void WxPaperDevice::Text(int x, int y, const std::string& text, double degrees)
{
    const wxString s = wxString::FromUTF8(text);
    wxCoord w = 0, h = 0, descent = 0;
    mDC.GetTextExtent(s, &w, &h, &descent);
    // The reference point of the alignment, as an offset in the text's own frame (y down).
    double ox = 0.0, oy = -double(h);
    // Offsets lead from the reference point to the text's top left corner. With w 60, h 20 and
    // descent 4, bottom left gives (0, -20), bottom right (-60, -20) and baseline centre (-30,
    // -16).
    if (mImpl->align == kPaperAlignBottomRight)
        ox = -double(w);
    else if (mImpl->align == kPaperAlignBaselineCentre)
    {
        ox = -w / 2.0;
        oy = -double(h - descent);
    }
    const double a = degrees * M_PI / 180.0;
    const double c = std::cos(a), sn = std::sin(a);
    // Turns the offset with the text, since the toolkit rotates about the top left corner. At 90
    // degrees the offset (0, -20) becomes (-20, 0).
    const double dx = ox * c + oy * sn, dy = -ox * sn + oy * c;
    // Rounded once, after the offset is added, so the two errors do not add up.
    const int px = int(std::lround(x * mSx + dx)), py = int(std::lround(-y * mSy + dy));
    if (degrees == 0.0)
        mDC.DrawText(s, px, py);
    else
        mDC.DrawRotatedText(s, px, py, degrees);
}

int WxPaperDevice::TextWidth(const std::string& text)
{
    wxCoord w = 0, h = 0;
    // For several lines this is the width of the widest.
    mDC.GetMultiLineTextExtent(wxString::FromUTF8(text), &w, &h);
    return int(std::lround(w / mSx));
}

int WxPaperDevice::FontHeight(int font)
{
    return font >= 0 && font < 3 ? mImpl->heights[font] : 0;
}

int WxPaperDevice::SelectFontOfHeight(int height)
{
    Impl& m = *mImpl;
    // Without a measured title height there is no ratio to scale by.
    if (m.heights[kPaperFontTitle] <= 0)
        return PaperDevice::SelectFontOfHeight(height);
    // The title font's own ratio of size to line height, scaled to the line asked.
    const double perLine = double(m.pixels[kPaperFontTitle]) / m.heights[kPaperFontTitle];
    m.sizedFont = wxFont(wxFontInfo().Family(wxFONTFAMILY_TELETYPE));
    // With a title font of 100 units and a line of 272 twips, a request for 136 twips gives 50
    // units.
    m.sizedFont.SetPixelSize(wxSize(0, std::max(1, int(std::lround(height * perLine)))));
    mDC.SetFont(m.sizedFont);
    m.font = -1;
    wxCoord w = 0, h = 0;
    mDC.GetTextExtent("Xg", &w, &h);
    // The height really obtained, which can differ from the one asked because font sizes are whole
    // units.
    return int(std::lround(h / mSy));
}
