#pragma once

#include "kernel/PrintCanvas.h"
#include "kernel/Vec2D.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

// The pens, fonts and text alignments of printed pages.
inline constexpr int kPaperPenEdge = 0;   // solid, the print line width
inline constexpr int kPaperPenDot = 1;    // dotted, width 1
inline constexpr int kPaperPenNull = 2;   // no outline
inline constexpr int kPaperPenCell = 3;   // solid, the cell line width
inline constexpr int kPaperPenFrame = 4;  // grey cell frames of nets
inline constexpr int kPaperPenTab = 5;    // dark grey glue tabs
inline constexpr int kPaperFontTitle = 0;  // 12 point
inline constexpr int kPaperFontText = 1;   // 8 point
inline constexpr int kPaperFontSmall = 2;  // 4 point
// The brush (SelectBrush) that leaves shapes unfilled.
inline constexpr uint32_t kPaperBrushHollow = 0xFF000000u;
// The rings that mark a point on a page, in page units.
inline constexpr int kPaperMarkRadii[3] = {6, 57, 114};
inline constexpr int kPaperAlignBottomLeft = 0;
inline constexpr int kPaperAlignBottomRight = 1;
inline constexpr int kPaperAlignBaselineCentre = 2;

// Halves away from zero.
int RoundPaper(double v);

// A printed page's device in page units (twips, y upward), as the printing code implements it on a
// device context. Nothing here clips; PaperOutput does.
class PaperDevice
{
public:
    virtual ~PaperDevice() = default;

    virtual void SelectPen(int pen) = 0;
    // A solid black pen the given number of page units wide.
    virtual void SelectWidePen(int width) = 0;
    virtual void SelectBrush(uint32_t rgb) = 0;  // 0x00BBGGRR, solid
    virtual void SelectFont(int font) = 0;
    virtual void SetTextAlign(int align) = 0;
    virtual void Line(int x1, int y1, int x2, int y2) = 0;
    // Filled with the brush and outlined with the pen.
    virtual void Polygon(const int* xy, int n) = 0;
    // Polygons filled together as one shape (counts[i] corners each, all running the same way
    // round): where two meet no seam shows. By default one by one.
    virtual void PolyPolygon(const int* xy, const int* counts, int numPolygons)
    {
        for (int i = 0; i < numPolygons; xy += 2 * counts[i], ++i)
            Polygon(xy, counts[i]);
    }
    virtual void Ellipse(int left, int bottom, int right, int top) = 0;
    // The same shapes at exact points: a device that can place them between page units does, so
    // that no corner moves; by default rounded to page units.
    virtual void LineExact(double x1, double y1, double x2, double y2)
    {
        Line(RoundPaper(x1), RoundPaper(y1), RoundPaper(x2), RoundPaper(y2));
    }
    virtual void PolyPolygonExact(const double* xy, const int* counts, int numPolygons);
    virtual void EllipseExact(double left, double bottom, double right, double top)
    {
        Ellipse(RoundPaper(left), RoundPaper(bottom), RoundPaper(right), RoundPaper(top));
    }
    // At the reference point of the alignment; degrees counter-clockwise.
    virtual void Text(int x, int y, const std::string& text, double degrees) = 0;
    // In page units; a text of several lines measures its widest line.
    virtual int TextWidth(const std::string& text) = 0;
    virtual int FontHeight(int font) = 0;
    // The text face at about the line height asked (page units), for texts that scale with what they
    // label; answers the line height it got. By default the nearest of the three fonts.
    virtual int SelectFontOfHeight(int height)
    {
        int best = kPaperFontTitle;
        for (int font : {kPaperFontText, kPaperFontSmall})
            if (std::abs(FontHeight(font) - height) < std::abs(FontHeight(best) - height))
                best = font;
        SelectFont(best);
        return FontHeight(best);
    }
};

// The 2D output on paper: lines, texts, rectangles, arrows, circles and filled polygons clipped to
// the page's printable rectangle. Coordinates are page units as doubles, handed on exactly (texts
// rounded halves away from zero). Made by the printing code for one page.
class PaperOutput : public PrintCanvas
{
public:
    // The rectangle's top has the larger y.
    PaperOutput(PaperDevice& device, int left, int top, int right, int bottom);

    PaperDevice& Device() { return mDevice; }
    void SetClip(int left, int top, int right, int bottom);
    bool Contains(int x, int y) const;
    bool Contains(const Vec2D& p) const;
    // The nearest point of the rectangle.
    Vec2D Clamp(const Vec2D& p) const;

    // A text whose reference point lies outside the rectangle is left out, never cut.
    void DrawText2D(const Vec2D& p, const std::string& text, double degrees = 0.0);
    void DrawText2D(int x, int y, const std::string& text, double degrees = 0.0);
    void DrawLine2D(const Vec2D& a, const Vec2D& b);
    void DrawLine2DCoords(double x1, double y1, double x2, double y2);
    void DrawRect2D(const Vec2D& a, const Vec2D& b);
    void FillQuad2D(const Vec2D& a, const Vec2D& b);
    void DrawArrowHead2D(const Vec2D& a, const Vec2D& b, double length);
    void DrawArrow2D(const Vec2D& a, const Vec2D& b, double length);
    void DrawDoubleArrow2D(const Vec2D& a, const Vec2D& b, double length);
    void DrawCircleOnPaper(const Vec2D& centre, double r);
    // A convex polygon as the fan from its first point, each triangle clipped to the rectangle.
    void FillPolygon2D(int n, const Vec2D* points);

    // PrintCanvas
    void SelectSolidBrush(uint32_t rgb) override;
    void ReleaseSolidBrush() override;
    void PaintClippedTriangle(const Vec2D& a, const Vec2D& b, const Vec2D& c) override;
    void PaintClippedTriangles(const Vec2D* corners, int numTriangles) override;
    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    void Circle(int cx, int cy, int radius) override;

private:
    // Sutherland-Hodgman against the printable rectangle.
    void ClipToPage(std::vector<Vec2D>& poly) const;
    PaperDevice& mDevice;
    double mLeft, mRight, mBottom, mTop;  // bottom below top
    int mPenX = 0, mPenY = 0;
    uint32_t mBrush = 0xFFFFFF;
    uint32_t mSavedBrush = 0xFFFFFF;
};

