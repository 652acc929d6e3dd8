#pragma once

#include "kernel/PaperOutput.h"

#include <memory>

class wxDC;

// The printed page's device on a wx device context: twips (y upward, the origin at the printable
// area's top left) mapped by hand onto the context's logical units, so that a printer, a preview
// and a PDF file agree whatever mapping each context keeps. Lines, fills and circles go through
// the context's graphics context (on a printer, one made on its cairo context) at exact points:
// the context's own integer units would move corners by up to half a printer dot. Pens and fonts
// are made for the context; "Courier New" is the teletype font.
class WxPaperDevice : public PaperDevice
{
public:
    // unitsPerInchX/Y: the context's logical units per inch; lineWidth and cellLineWidth in those.
    WxPaperDevice(wxDC& dc, double unitsPerInchX, double unitsPerInchY, int lineWidth, int cellLineWidth);
    ~WxPaperDevice() override;

    void SelectPen(int pen) override;
    void SelectWidePen(int width) override;
    void SelectBrush(uint32_t rgb) override;
    void SelectFont(int font) override;
    void SetTextAlign(int align) override;
    void Line(int x1, int y1, int x2, int y2) override;
    void Polygon(const int* xy, int n) override;
    void PolyPolygon(const int* xy, const int* counts, int numPolygons) override;
    void Ellipse(int left, int bottom, int right, int top) override;
    void LineExact(double x1, double y1, double x2, double y2) override;
    void PolyPolygonExact(const double* xy, const int* counts, int numPolygons) override;
    void EllipseExact(double left, double bottom, double right, double top) override;
    void Text(int x, int y, const std::string& text, double degrees) override;
    int TextWidth(const std::string& text) override;
    int FontHeight(int font) override;
    int SelectFontOfHeight(int height) override;

    // Draws a picture of the page's region (twips) through the context, stretched to fill it.
    wxDC& GetDC() { return mDC; }
    int ToDeviceX(double x) const;
    int ToDeviceY(double y) const;

private:
    struct Impl;
    wxDC& mDC;
    double mSx, mSy;  // logical units per twip
    std::unique_ptr<Impl> mImpl;
};
