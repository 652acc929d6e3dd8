#pragma once

#include "kernel/ColorRGB.h"
#include "kernel/Transform3D.h"
#include "kernel/Vec2D.h"

#include <cstdint>
#include <string>

class Model3D;
class Net;
class NetType;

// A rectangle on a printed page in twips, y upward: the top has the larger y.
struct PageRect
{
    int32_t left = 0, top = 0, right = 0, bottom = 0;

    bool operator==(const PageRect&) const = default;
};

// One placed copy of a net. The copy is drawn with its type's first net's layout; mNet gives the
// colours, images and texts. Its page owns it.
class PageItem
{
public:
    double RotateAngle(double degrees) const { return mRotated ? degrees + 90.0 : degrees; }
    Vec2D RotateVector(const Vec2D& v) const { return mRotated ? Vec2D{-v.y, v.x} : v; }
    // The type's half-width and half-height in model units, swapped when turned.
    void GetRadii(double& rx, double& ry) const;
    // A point of the net's layout (model units) on the page, in twips.
    Vec2D ToPage(const Vec2D& p) const;
    void ToPageRounded(const Vec2D& p, int& x, int& y) const;
    Transform3D GetPageToModel() const;
    // The copy's faces that carry an image or a text, drawn through the scene drawer at their page
    // points (twips, z = 0): what pens and brushes cannot print. Unshaded pages show only texts of
    // faces without images; a kit net view draws the kit's panels.
    void DrawGL(bool unshaded, bool kitView) const;

    // "Part 2 of 6 (row 1, column 2)" for a piece of a net printed across pages, with the net's
    // number when the printout has several such nets; empty for a whole net.
    std::string GetPartText() const;

    Net* mNet = nullptr;
    bool mRotated = false;  // a quarter turn counter-clockwise
    int32_t mX = 0, mY = 0;  // the centre of the copy's cell
    // Which page of the grid of a net printed across pages (0-based); mNumRows 0 when whole.
    int32_t mRow = 0, mCol = 0, mNumRows = 0, mNumCols = 0;
    int32_t mGrid = 0, mNumGrids = 0;  // 1-based among the printout's grids
    PageItem* mNext = nullptr;
};

// One printed page of nets: its items in placing order. A page list is owned by whoever laid it out
// and freed with FreeNetPages.
class NetPage
{
public:
    NetPage() = default;
    ~NetPage();
    NetPage(const NetPage&) = delete;
    NetPage& operator=(const NetPage&) = delete;

    PageItem* Append();
    int GetNumItems() const;
    // Every item goes back to its type as a copy still to place; the page ends empty.
    void ReturnItems(const ColorRGB* filter);
    // Some copy has a face with an image or a text, which only the renderer can draw.
    bool HasImageFaces() const;
    // The page rectangle round the corners of those faces; false when there are none.
    bool GetImageBounds(PageRect& bounds) const;

    PageItem* mFirst = nullptr;
    PageItem* mLast = nullptr;
    NetPage* mNext = nullptr;
};

void FreeNetPages(NetPage* head);
// The page n steps after the head; null past the end.
NetPage* GetNetPage(NetPage* head, int n);
int CountNetPages(const NetPage* head);

// Fills the rectangle with a grid of copies of the first type from type on that still has copies and
// fits, then the three rectangles left over; answers the lowest y used (the top when nothing went).
int PackNetsOnPage(NetPage* page, int left, int top, int right, int bottom, NetType* type, int& remaining,
                   bool firstPass, const ColorRGB* filter, bool kitOnly);

// As Model3D::LayOutPages, with every copy of a net too large for a page printed at full size on a
// grid of pages of its own, each page showing the part of the net's box that falls on it (drawing
// clips to the page). The types that fit are packed first. Null when nothing could be placed or
// the grids would take more than kMaxPagesAcross pages.
inline constexpr int kMaxPagesAcross = 400;
NetPage* LayOutPagesAcross(Model3D& model, const PageRect& rect, int total, int& lowestY, const ColorRGB* filter,
                           bool kitOnly);

// 0 when every net fits the page, 2 when one that does not has copies to place, else 1. A net fits
// when its cell does, or else when what it draws, faces and tabs, lies whole on a page of its own.
int CheckNetsFitPage(const Model3D* model, const PageRect& page);
// The model scale at which every net just fits the page; -1 without nets.
double CalcFitScale(const Model3D* model, const PageRect& page);

// Sets the model scale, as an undo step, so that every net just fits the page; false without nets.
bool ScaleModelToFitPage(const Model3D* model, const PageRect& page);

// The nets of one print job on their pages, and the page rectangle they were laid out on.
class NetLayout
{
public:
    NetLayout() = default;
    ~NetLayout() { Free(); }
    NetLayout(const NetLayout&) = delete;
    NetLayout& operator=(const NetLayout&) = delete;

    void Free();
    // Lays the copies of the mesh's nets out on mLayoutRect (one colour per page: the current net's),
    // offering to scale the model down when a net does not fit. The page count; -1 with nothing to
    // lay out; -2 when printing must stop (told, or the user cancelled). Declining to scale down
    // prints the nets too large for a page at full size across several pages.
    int LayOut(Model3D* model, bool singleColor, bool kitOnly, int textFontHeight);
    // Before a page prints: when the paper changed since the layout, lays out again and tells of a
    // new page count (maxPage follows). False when the job must stop (maxPage then 0).
    bool CheckLayout(Model3D* model, const PageRect& drawRect, int& maxPage, bool singleColor, bool kitOnly,
                     int textFontHeight);

    // The user's answer to scaling the model down is asked once for a job and kept by its later
    // layouts: the page rectangle comes out a few twips smaller in another context (its font
    // metrics), which would ask again. A printout that asked hands it to the ones that print.
    static constexpr int kNotAsked = 0, kScaleDown = 1, kAcrossPages = 2, kKeepScale = 3;
    int GetFitAnswer() const { return mFitAnswer; }
    void SetFitAnswer(int answer) { mFitAnswer = answer; }

    PageRect mLayoutRect;
    NetPage* mPages = nullptr;

private:
    int mFitAnswer = kNotAsked;
};

// How far down the first page's content starts, and where the last layout ended on its last page
// (twips). Kept for the running program only.
int32_t GetFirstPageTop();
void SetFirstPageTop(int32_t twips);
int32_t GetEndOfLastPrintout();
void SetEndOfLastPrintout(int32_t twips);
