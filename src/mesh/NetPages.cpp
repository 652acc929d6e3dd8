// Laying the copies of a model's nets out on printed pages: how many copies each net type gets, the
// guillotine packer that fills a page with grids of congruent cells, and the fit checks.

#include "mesh/NetPages.h"

#include "kernel/AskQuestion.h"
#include "kernel/NetTabSettings.h"
#include "kernel/UnitSettings.h"
#include "kernel/Messages.h"
#include "kernel/UserServices.h"
#include "mesh/Edge3D.h"
#include "mesh/Face3D.h"
#include "mesh/Face3DType.h"
#include "mesh/Model3D.h"
#include "mesh/Net.h"
#include "mesh/NetTab.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
// How far under the exact fit a print's scale-down goes.
constexpr double kFitSlack = 0.99;

// Twips that a layout takes off the top of its first page; DrawingFitsPage takes the same amount
// off the height it tests.
int32_t gFirstPageTop = 0;
// How far down the page the last layout reached, plus one line of text; NetLayout::LayOut sets it.
int32_t gEndOfLastPrintout = 0;

int NetSpacing()
{
    return GetUnitSettings().mNetSpacing;
}

// Only the net's first face is looked at, for both the colour and the panel shape. Colours must
// match exactly, with no tolerance. A net without faces passes when no filter is set and fails
// otherwise.
bool PassesFilters(const Net& net, const ColorRGB* filter, bool kitOnly)
{
    if (!filter && !kitOnly)
        return true;
    const Face3D* face = net.mFirstFace;
    if (!face)
        return false;
    if (filter)
    {
        const ColorRGB c = face->GetColor();
        if (c.r != filter->r || c.g != filter->g || c.b != filter->b)
            return false;
    }
    return !kitOnly || (face->mType && face->mType->IsPanelShape());
}

// The next copy's net: spare copies beyond the type's nets show its first net.
Net* HandOutNet(NetType& type, const ColorRGB* filter, bool kitOnly)
{
    // CountCopiesToPrint starts the cursor at -1, so the first call lands on net 0. The cursor
    // keeps counting past the last net, which lets NetPage::ReturnItems take back spare copies
    // with one step each.
    ++type.mPlaceCursor;
    if (type.mPlaceCursor >= type.mNumNets)
        return type.GetFirstNet();
    // Nets that the filter rejects are stepped over. The search stops at the last net, so the
    // index below stays in range.
    if (filter || kitOnly)
        while (type.mPlaceCursor < type.mNumNets - 1 && !PassesFilters(type.mNets[size_t(type.mPlaceCursor)], filter, kitOnly))
            ++type.mPlaceCursor;
    return &type.mNets[size_t(type.mPlaceCursor)];
}

// Division rounded up, for a not negative and b positive: 7 over 3 gives (7 + 3 - 1) / 3 = 3.
int CeilDiv(int a, int b)
{
    return (a + b - 1) / b;
}
}  // namespace

int32_t GetFirstPageTop()
{
    return gFirstPageTop;
}

void SetFirstPageTop(int32_t twips)
{
    gFirstPageTop = twips;
}

int32_t GetEndOfLastPrintout()
{
    return gEndOfLastPrintout;
}

void SetEndOfLastPrintout(int32_t twips)
{
    gEndOfLastPrintout = twips;
}

// ---- PageItem ----

void PageItem::GetRadii(double& rx, double& ry) const
{
    // An item without a net or net type has zero radii, so callers get a box of no size instead of
    // a null access.
    const NetType* type = mNet ? mNet->mNetType : nullptr;
    rx = type ? type->mRadiusX : 0.0;
    ry = type ? type->mRadiusY : 0.0;
    if (mRotated)
        std::swap(rx, ry);
}

Vec2D PageItem::ToPage(const Vec2D& p) const
{
    // The scaling comes first, then the quarter turn of a rotated item, then the shift to the
    // item's centre. mX and mY are already page twips and must be neither scaled nor turned.
    const UnitSettings& units = GetUnitSettings();
    const Vec2D v = RotateVector(Vec2D{units.ModelToTwips(p.x), units.ModelToTwips(p.y)});
    return Vec2D{v.x + mX, v.y + mY};
}

void PageItem::ToPageRounded(const Vec2D& p, int& x, int& y) const
{
    // Rounding waits until the centre is added, so the error stays within half a twip.
    const Vec2D q = ToPage(p);
    x = int(std::lround(q.x));
    y = int(std::lround(q.y));
}

std::string PageItem::GetPartText() const
{
    // Items from the ordinary packer leave the grid fields unset, and a grid of one page needs no
    // label; both give an empty text.
    if (mNumRows <= 0 || mNumCols <= 0 || mNumRows * mNumCols < 2)
        return {};
    char text[160];
    // Parts count from 1 along the rows: row 1, column 0 of a grid of 2 rows and 3 columns is 1 *
    // 3 + 0 + 1, "Part 4 of 6 (row 2, column 1)". The temporary string behind c_str() lives until
    // the call ends.
    std::snprintf(text, sizeof text, "%sPart %d of %d (row %d, column %d)",
                  mNumGrids > 1 ? ("Net " + std::to_string(mGrid) + ", ").c_str() : "", mRow * mNumCols + mCol + 1,
                  mNumRows * mNumCols, mRow + 1, mCol + 1);
    return text;
}

Transform3D PageItem::GetPageToModel() const
{
    // The way back from ToPage: s is model units per twip, and the frame's origin is where the
    // page's origin lies in the net. For a rotated item the page point (X, Y) goes to ((Y - mY) *
    // s, (mX - X) * s), which undoes the turn of (x, y) to (-y, x).
    const UnitSettings& units = GetUnitSettings();
    const double s = 1.0 / (units.mTwipsPerUnit * units.mScale);
    Transform3D t;
    if (mRotated)
        t.SetFrameToWorld(Vec3D{-mY * s, mX * s, 0}, Vec3D{0, -s, 0}, Vec3D{s, 0, 0}, Vec3D{0, 0, 1});
    else
        t.SetFrameToWorld(Vec3D{-mX * s, -mY * s, 0}, Vec3D{s, 0, 0}, Vec3D{0, s, 0}, Vec3D{0, 0, 1});
    return t;
}

// ---- NetPage ----

NetPage::~NetPage()
{
    // A page owns its items but not the pages after it; FreeNetPages walks those. The link is read
    // before the item is deleted.
    for (PageItem* item = mFirst; item;)
    {
        PageItem* next = item->mNext;
        delete item;
        item = next;
    }
}

// The item is linked in before its fields are filled, and the page keeps ownership of the returned
// pointer. mFirst and mLast are either both null or both set.
PageItem* NetPage::Append()
{
    auto* item = new PageItem;
    if (mLast)
        mLast->mNext = item;
    else
        mFirst = item;
    mLast = item;
    return item;
}

int NetPage::GetNumItems() const
{
    int n = 0;
    for (const PageItem* item = mFirst; item; item = item->mNext)
        ++n;
    return n;
}

void NetPage::ReturnItems(const ColorRGB* filter)
{
    // Undoes a trial packing: the items' copies go back to their types, so that the same page can
    // be packed again. Deleting the page alone would lose them from the counts.
    for (PageItem* item = mFirst; item;)
    {
        PageItem* next = item->mNext;
        if (NetType* type = item->mNet ? item->mNet->mNetType : nullptr)
        {
            ++type->mNumToPlace;
            --type->mPlaceCursor;
            // Steps back over the nets that HandOutNet skipped. With nets red, blue, red and a red
            // filter the cursor went 0, 2; the first return takes it to 1, then past blue to 0,
            // the second to -1. A cursor still among the spare copies indexes no net and is left
            // alone.
            if (filter && type->mPlaceCursor < type->mNumNets)
                while (type->mPlaceCursor >= 0 && !PassesFilters(type->mNets[size_t(type->mPlaceCursor)], filter, false))
                    --type->mPlaceCursor;
        }
        delete item;
        item = next;
    }
    // The page is empty but still usable, ready for the second packing.
    mFirst = mLast = nullptr;
}

bool NetPage::HasImageFaces() const
{
    // Looks at the faces of the copy itself, not of its type's first net, because images and texts
    // can differ between copies.
    for (const PageItem* item = mFirst; item; item = item->mNext)
        for (const Face3D* f = item->mNet ? item->mNet->mFirstFace : nullptr; f; f = f->mNextInNet)
            if (f->HasImageOrText())
                return true;
    return false;
}

bool NetPage::GetImageBounds(PageRect& bounds) const
{
    bool any = false;
    double left = 0, right = 0, bottom = 0, top = 0;
    for (const PageItem* item = mFirst; item; item = item->mNext)
    {
        // The first net supplies the positions and the copy decides which faces count, so the two
        // face lists are walked in step.
        const Net* first = item->mNet && item->mNet->mNetType ? item->mNet->mNetType->GetFirstNet() : nullptr;
        if (!first)
            continue;
        for (const Face3D *g = first->mFirstFace, *s = item->mNet->mFirstFace; g && s; g = g->mNextInNet, s = s->mNextInNet)
        {
            if (!s->HasImageOrText())
                continue;
            for (int k = 0; k < g->mType->mNumSides; ++k)
            {
                const Vec2D p = item->ToPage(g->mEdges[size_t(k)].mNetPos);
                // The first point sets the box; starting from the zeros above would pull the
                // page's origin into it.
                if (!any)
                {
                    left = right = p.x;
                    bottom = top = p.y;
                    any = true;
                }
                left = std::min(left, p.x);
                right = std::max(right, p.x);
                bottom = std::min(bottom, p.y);
                top = std::max(top, p.y);
            }
        }
    }
    // Rounded outwards, so no part of a face is cut off. Page y grows upwards, hence the top takes
    // the ceiling and the bottom the floor. Without an image face the caller's bounds stay
    // untouched.
    if (any)
        bounds = PageRect{int32_t(std::floor(left)), int32_t(std::ceil(top)), int32_t(std::ceil(right)),
                          int32_t(std::floor(bottom))};
    return any;
}

void FreeNetPages(NetPage* head)
{
    while (head)
    {
        NetPage* next = head->mNext;
        delete head;
        head = next;
    }
}

// Pages count from 0; a negative number or one past the end gives null.
NetPage* GetNetPage(NetPage* head, int n)
{
    if (n < 0)
        return nullptr;
    for (; head && n > 0; --n)
        head = head->mNext;
    return head;
}

int CountNetPages(const NetPage* head)
{
    int n = 0;
    for (; head; head = head->mNext)
        ++n;
    return n;
}

// ---- Counting and packing ----

int Model3D::CountCopiesToPrint(const ColorRGB* filter, bool kitOnly)
{
    // Besides counting, this resets the packing state of the types, so it must run before a
    // layout: the packer uses up mNumToPlace and moves mPlaceCursor.
    const UnitSettings& units = GetUnitSettings();
    int total = 0;
    for (NetType* type = mNetTypes; type; type = type->mNext)
    {
        int passing = 0;
        for (int i = 0; i < type->mNumNets; ++i)
            passing += PassesFilters(type->mNets[size_t(i)], filter, kitOnly);
        int copies = 0;
        // With 3 passing nets and 1 extra, 4 copies are made, unless a fixed number per type is
        // set. A type with no passing net gets none, even then.
        if (passing > 0)
            copies = units.mPrintGivenNumNets ? units.mNumNetsToPrint : passing + units.mNumExtraNets;
        type->mNumToPlace = copies;
        type->mPlaceCursor = -1;
        total += copies;
    }
    return total;
}

// Fills the rectangle with one grid of the first type from the given one on that fits, then calls
// itself on the three rectangles left over. Page y grows upwards, so top is above bottom. Copies
// placed are taken off remaining and the type's mNumToPlace; the result is the lowest y the cells
// reach, or top when nothing is placed.
int PackNetsOnPage(NetPage* page, int left, int top, int right, int bottom, NetType* type, int& remaining,
                   bool firstPass, const ColorRGB* filter, bool kitOnly)
{
    const int spacing = NetSpacing();
    const int W = right - left, H = top - bottom;
    if (remaining <= 0 || W <= spacing || H <= spacing)
        return top;
    const UnitSettings& units = GetUnitSettings();
    int w = 0, h = 0, upCols = 0, upRows = 0, turnCols = 0, turnRows = 0;
    for (; type; type = type->mNext)
    {
        if (type->mNumToPlace == 0)
            continue;
        w = units.ModelToTwipsRounded(2.0 * type->mRadiusX) + spacing;
        h = units.ModelToTwipsRounded(2.0 * type->mRadiusY) + spacing;
        // A cell without size would divide by zero below.
        if (w <= 0 || h <= 0)
            continue;
        upCols = W / w;
        upRows = H / h;
        turnCols = W / h;
        turnRows = H / w;
        if (upCols * upRows > 0 || turnCols * turnRows > 0)
            break;
    }
    if (!type)
        return top;
    // Capacity beyond the copies still wanted doesn't count, so a turned grid is taken only when
    // it really places more of them.
    const int upCap = std::min(upCols * upRows, type->mNumToPlace);
    const int turnCap = std::min(turnCols * turnRows, type->mNumToPlace);
    bool turned = turnCap > upCap;
    int cols = upCols, rows = upRows;
    if (turned)
    {
        cols = turnCols;
        rows = turnRows;
    }
    else if (turnCap == upCap && turnCap > 0)
    {
        // On a tie the lower block wins. For cells of 2100 by 1100 on a page of 5000 by 7000 with
        // 4 copies, turned takes 1 row of 2100 and upright 2 rows of 1100, 2200 in all, so the
        // grid is turned. Both column counts are above zero here, as both capacities are.
        const int turnedRows = CeilDiv(turnCap, turnCols), uprightRows = CeilDiv(upCap, upCols);
        if (turnedRows * w < uprightRows * h)
        {
            turned = true;
            cols = turnCols;
            rows = turnedRows;
        }
    }
    const int cellW = turned ? h : w, cellH = turned ? w : h;
    const double rAlongX = turned ? type->mRadiusY : type->mRadiusX;
    const double rAlongY = turned ? type->mRadiusX : type->mRadiusY;
    // The centre of the top left cell: half a spacing in from the rectangle's corner, then one
    // radius.
    const int x0 = left + spacing / 2 + units.ModelToTwipsRounded(rAlongX);
    const int y0 = top - spacing / 2 - units.ModelToTwipsRounded(rAlongY);
    int rowsBegun = 0, inLastRow = 0;
    // Rows fill from the top and from the left, so only the last row begun can be short.
    for (int r = 0; r < rows && type->mNumToPlace > 0 && remaining > 0; ++r)
    {
        ++rowsBegun;
        inLastRow = 0;
        for (int c = 0; c < cols && type->mNumToPlace > 0 && remaining > 0; ++c)
        {
            PageItem* item = page->Append();
            item->mNet = HandOutNet(*type, filter, kitOnly);
            item->mRotated = turned;
            item->mX = x0 + c * cellW;
            item->mY = y0 - r * cellH;
            ++inLastRow;
            --remaining;
            --type->mNumToPlace;
        }
    }
    // The block is its full rows plus perhaps a short last row. With 3 columns and 5 copies, two
    // rows are begun, usedLastW is two cells, gapW one cell, and fullH and partialH one cell
    // height each.
    const int usedLastW = inLastRow * cellW;
    const int blockW = cols * cellW;
    const int gapW = blockW - usedLastW;
    const int rightW = W - blockW;
    const int partialH = inLastRow < cols ? cellH : 0;
    const int blockH = rowsBegun * cellH;
    const int fullH = blockH - partialH;
    const int yFull = top - fullH;
    const int yBlock = top - blockH;
    const int belowH = H - blockH;
    if (remaining <= 0)
        return yBlock;

    // The areas are compared in 64 bits: twips squared overflow 32 bits on a large page.
    const int64_t corner = int64_t(H - fullH) * (W - usedLastW);
    // Three areas compete: corner, beside the last row and down to the bottom; right, the whole
    // strip beside the block; below, the whole strip under it. On the first pass below is made
    // larger than the other two together, so the cut always runs straight across under the block.
    const int64_t right64 = int64_t(rightW) * H;
    const int64_t below = firstPass ? corner + right64 + 1 : int64_t(belowH) * W;
    PageRect r[3];
    if (corner > below && corner > right64)
    {
        // The corner piece is kept whole: it runs from the end of the full rows to the rectangle's
        // bottom and right edge. What remains is the strip beside the full rows and the one under
        // the short row.
        r[0] = {left + blockW, top, right, yFull};
        r[1] = {left + usedLastW, yFull, right, bottom};
        r[2] = {left, yBlock, left + usedLastW, bottom};
    }
    else if (below > right64)
    {
        r[2] = {left, yBlock, right, bottom};
        // With the strip below fixed, the space beside the block is split so as to keep the larger
        // piece whole: the short row's gap extended to the right edge, or the right strip over the
        // block's full height. The first pass takes the former.
        if (int64_t(W - usedLastW) * partialH > int64_t(blockH) * rightW || firstPass)
        {
            r[0] = {left + blockW, top, right, yFull};
            r[1] = {left + usedLastW, yFull, right, yBlock};
        }
        else
        {
            r[0] = {left + blockW, top, right, yBlock};
            r[1] = {left + usedLastW, yFull, left + blockW, yBlock};
        }
    }
    else
    {
        r[0] = {left + blockW, top, right, bottom};
        // With the right strip fixed, the larger of two pieces is kept whole: the strip under the
        // whole block, or the short row's gap extended down to the bottom.
        if (int64_t(blockW) * belowH > int64_t(belowH + partialH) * gapW)
        {
            r[1] = {left + usedLastW, yFull, left + blockW, yBlock};
            r[2] = {left, yBlock, left + blockW, bottom};
        }
        else
        {
            r[1] = {left + usedLastW, yFull, left + blockW, bottom};
            r[2] = {left, yBlock, left + usedLastW, bottom};
        }
    }
    int lowest = yBlock;
    // The order matters, as each rectangle gets only the copies the ones before it left. The
    // search starts at the current type: earlier ones had no copies left or did not fit the larger
    // rectangle. An empty rectangle returns its own top, which is never below yBlock and so
    // doesn't change the minimum.
    for (const PageRect& rect : r)
        lowest = std::min(lowest, PackNetsOnPage(page, rect.left, rect.top, rect.right, rect.bottom, type, remaining,
                                                 firstPass, filter, kitOnly));
    return lowest;
}

// Packs page after page until no copies remain, and gives lowestY for the last page only.
// CountCopiesToPrint must have set the types' counts, with total their sum. A total of 0 still
// yields one empty page; null means there are no net types or some copy fits nowhere.
NetPage* Model3D::LayOutPages(const PageRect& rect, int total, int& lowestY, const ColorRGB* filter, bool kitOnly)
{
    lowestY = rect.top;
    if (!mNetTypes)
        return nullptr;
    NetPage* head = nullptr;
    NetPage* tail = nullptr;
    int previous = total;
    for (;;)
    {
        PageRect r = rect;
        // Only the first page gives up the offset; later ones use the full rectangle.
        if (!head)
            r.top -= GetFirstPageTop();
        auto* page = new NetPage;
        if (tail)
            tail->mNext = page;
        else
            head = page;
        tail = page;
        int remaining = total;
        lowestY = PackNetsOnPage(page, r.left, r.top, r.right, r.bottom, mNetTypes, remaining, true, filter, kitOnly);
        // The straight cuts of the first pass are kept only when they finish the job on this page.
        // Otherwise the copies go back and the page is packed anew with the largest free pieces
        // kept whole.
        if (remaining > 0)
        {
            page->ReturnItems(filter);
            remaining = total;
            lowestY = PackNetsOnPage(page, r.left, r.top, r.right, r.bottom, mNetTypes, remaining, false, filter, kitOnly);
        }
        if (remaining <= 0)
            return head;
        // A page that took nothing would be followed by others just like it, without end, so the
        // whole layout is dropped.
        if (remaining == previous)
        {
            FreeNetPages(head);
            return nullptr;
        }
        previous = total = remaining;
    }
}

namespace
{
// Long side against long side and short against short, so a net that fits only when turned counts
// as fitting.
bool FitsPage(const NetType& type, int longSide, int shortSide)
{
    const UnitSettings& units = GetUnitSettings();
    const int x = units.ModelToTwipsRounded(2.0 * type.mRadiusX);
    const int y = units.ModelToTwipsRounded(2.0 * type.mRadiusY);
    return std::max(x, y) <= longSide && std::min(x, y) <= shortSide;
}

// Whether the type's cell, without its spacing, fits the page less one spacing.
bool FitsPage(const NetType& type, const PageRect& page)
{
    const int a = page.right - page.left - NetSpacing();
    const int b = std::abs(page.top - page.bottom) - NetSpacing();
    return FitsPage(type, std::max(a, b), std::min(a, b));
}

// The box of what a copy of the type draws, its faces and tabs, in model units about the cell's
// centre; the cell itself without faces.
void DrawnBounds(const NetType& type, Vec2D& lo, Vec2D& hi)
{
    // The box starts inside out, so the first point taken sets both ends. If it is still inside
    // out after the loops, no point was taken and the cell stands in.
    lo = {type.mRadiusX, type.mRadiusY};
    hi = {-type.mRadiusX, -type.mRadiusY};
    auto take = [&](const Vec2D& p) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    };
    // Copies share the first net's layout, each with its own tabs.
    for (int n = 0; n < type.mNumNets; ++n)
        for (const Face3D* f = type.mNets[size_t(n)].mFirstFace; f; f = f->mNextInNet)
            for (int k = 0; k < f->mType->mNumSides; ++k)
            {
                const Edge3D& e = f->mEdges[size_t(k)];
                take(e.mNetPos);
                if (e.mTab)
                    for (const Vec2D& p : e.mTab->GetOutline())
                        take(p);
            }
    if (lo.x > hi.x || lo.y > hi.y)
    {
        lo = {-type.mRadiusX, -type.mRadiusY};
        hi = {type.mRadiusX, type.mRadiusY};
    }
}

// Pages of a grid along one direction: a drawing no longer than the page's width, spacing
// included, takes one page. Else each page shows step of it, with half the spacing more on both
// sides, which the next page shows again; the last page shows something the one before did not.
int PagesAlong(int span, int step, int spacing)
{
    // The first page starts half a spacing before the drawing, so n pages reach n * step + spacing
    // / 2 into it. With step 1000 and spacing 100, a span of 1100 takes 1 page, 1101 and 2050 take
    // 2, and 2051 takes 3.
    if (span <= step + spacing)
        return 1;
    return std::max(1, CeilDiv(span - spacing / 2, step));
}

// Where the grid's first page puts the drawing's near end (its left or its top edge): half the
// spacing in, or less for a drawing of one page that would then overrun the page's far edge.
int GridStart(int pagesAlong, int span, int step, int spacing)
{
    // The second value centres the drawing on the page. With step 1000 and spacing 100, a span of
    // 1060 starts at min(50, 20) = 20, while a span of 500 starts at 50.
    return pagesAlong == 1 ? std::min(spacing / 2, (step + spacing - span) / 2) : spacing / 2;
}
}  // namespace

NetPage* LayOutPagesAcross(Model3D& model, const PageRect& rect, int total, int& lowestY, const ColorRGB* filter,
                           bool kitOnly)
{
    lowestY = rect.top;
    const int spacing = NetSpacing();
    // These are also the steps from one page of a grid to the next. Being one spacing less than
    // the page, they make neighbouring pages show a common strip of that width.
    const int across = rect.right - rect.left - spacing;
    const int down = std::abs(rect.top - rect.bottom) - spacing;
    if (!model.mNetTypes || across <= 0 || down <= 0)
        return nullptr;
    // The large types are set aside while the others are packed as usual.
    struct Large
    {
        NetType* type;
        int copies;
    };
    std::vector<Large> large;
    int grids = 0;
    for (NetType* type = model.mNetTypes; type; type = type->mNext)
        if (type->mNumToPlace > 0 && !FitsPage(*type, std::max(across, down), std::min(across, down)))
        {
            // With its count at zero the packer passes the type over; the copies are remembered
            // here and total drops to match.
            large.push_back({type, type->mNumToPlace});
            grids += type->mNumToPlace;
            total -= type->mNumToPlace;
            type->mNumToPlace = 0;
        }
    NetPage* head = nullptr;
    NetPage* tail = nullptr;
    // Skipped when only large types are left, since LayOutPages would add an empty page for a
    // total of 0.
    if (total > 0)
    {
        head = model.LayOutPages(rect, total, lowestY, filter, kitOnly);
        if (!head)
            return nullptr;
        for (tail = head; tail->mNext; tail = tail->mNext)
        {
        }
    }
    const UnitSettings& units = GetUnitSettings();
    int pages = CountNetPages(head);
    // A grid that starts the printout starts below the first page's offset, on all its pages.
    const int top = rect.top - (head ? 0 : GetFirstPageTop());
    const int gridDown = down - (head ? 0 : GetFirstPageTop());
    // Reached only when no page has been laid, as down itself is above zero; the result is then
    // null, which the caller reports as a failure.
    if (gridDown <= 0)
        return head;
    int grid = 0;
    for (Large& l : large)
    {
        // The grid covers what is drawn, not the cell: a net whose cell is a little too large
        // for a page may still print whole on one.
        Vec2D lo, hi;
        DrawnBounds(*l.type, lo, hi);
        const int x0 = units.ModelToTwipsRounded(lo.x), x1 = units.ModelToTwipsRounded(hi.x);
        const int y0 = units.ModelToTwipsRounded(lo.y), y1 = units.ModelToTwipsRounded(hi.y);
        // Turned when that takes fewer pages.
        const int64_t upright = int64_t(PagesAlong(x1 - x0, across, spacing)) * PagesAlong(y1 - y0, gridDown, spacing);
        const int64_t sideways = int64_t(PagesAlong(y1 - y0, across, spacing)) * PagesAlong(x1 - x0, gridDown, spacing);
        const bool turned = sideways < upright;
        // The drawing's box on the page about the item's centre: a quarter turn takes (x, y) to (-y, x).
        const int left = turned ? -y1 : x0, right = turned ? -y0 : x1;
        // For a box of x -100 to 300 and y -50 to 80, the turn gives left -80, right 50, bottom
        // -100 and upper 300.
        const int bottom = turned ? x0 : y0, upper = turned ? x1 : y1;
        const int cols = PagesAlong(right - left, across, spacing), rows = PagesAlong(upper - bottom, gridDown, spacing);
        // Checked before the type's first page is made, and in 64 bits, so that a huge scale can
        // neither overflow the count nor fill memory with pages.
        if (int64_t(pages) + int64_t(cols) * rows * l.copies > kMaxPagesAcross)
        {
            FreeNetPages(head);
            return nullptr;
        }
        for (int copy = 0; copy < l.copies; ++copy)
        {
            // One net per copy, shared by the pages of its grid, so the cursor moves once per copy
            // and not once per page.
            Net* net = HandOutNet(*l.type, filter, kitOnly);
            ++grid;
            for (int row = 0; row < rows; ++row)
                for (int col = 0; col < cols; ++col)
                {
                    auto* page = new NetPage;
                    if (tail)
                        tail->mNext = page;
                    else
                        head = page;
                    tail = page;
                    ++pages;
                    PageItem* item = page->Append();
                    item->mNet = net;
                    item->mRotated = turned;
                    // Places the drawing's left edge at the grid's start and moves it one step
                    // left per column. With rect.left 0, left -1500, a span of 3000, a step of
                    // 1000 and spacing 100, the three columns get mX 1550, 550 and -450.
                    item->mX = rect.left + GridStart(cols, right - left, across, spacing) - left - col * across;
                    // Row 0 shows the top of the drawing; each further row lifts it by one step to
                    // bring the part below into view.
                    item->mY = top - GridStart(rows, upper - bottom, gridDown, spacing) - upper + row * gridDown;
                    item->mRow = row, item->mCol = col, item->mNumRows = rows, item->mNumCols = cols;
                    item->mGrid = grid, item->mNumGrids = grids;
                    lowestY = std::max(rect.bottom, item->mY + bottom - spacing / 2);
                }
        }
        l.type->mNumToPlace = 0;
    }
    return head;
}

// ---- Fitting ----

namespace
{
// Whether what a copy of the type draws lies whole on one page of a grid, upright or turned: the
// grid's one-page rule, with the first page's offset taken off the height as a grid that starts
// the printout has it.
bool DrawingFitsPage(const NetType& type, const PageRect& page)
{
    const UnitSettings& units = GetUnitSettings();
    const int spacing = NetSpacing();
    const int across = page.right - page.left - spacing;
    const int down = std::abs(page.top - page.bottom) - spacing - GetFirstPageTop();
    if (across <= 0 || down <= 0)
        return false;
    Vec2D lo, hi;
    DrawnBounds(type, lo, hi);
    // The ends are rounded one by one and then subtracted, as in LayOutPagesAcross, so the two
    // agree to the twip on what takes one page.
    const int w = units.ModelToTwipsRounded(hi.x) - units.ModelToTwipsRounded(lo.x);
    const int h = units.ModelToTwipsRounded(hi.y) - units.ModelToTwipsRounded(lo.y);
    return (PagesAlong(w, across, spacing) == 1 && PagesAlong(h, down, spacing) == 1) ||
           (PagesAlong(h, across, spacing) == 1 && PagesAlong(w, down, spacing) == 1);
}

// As CheckNetsFitPage, a type counting as fitting when its cell does, or with drawings when
// what it draws does.
int CheckFit(const Model3D* model, const PageRect& page, bool drawings)
{
    // Gives 0 when the types fit, 1 when only types without copies to print are too large, and 2
    // as soon as one with copies is. It reads mNumToPlace, so the copies must have been counted
    // first.
    if (!model)
        return 0;
    int result = 0;
    for (const NetType* type = model->mNetTypes; type; type = type->mNext)
    {
        if (FitsPage(*type, page) || (drawings && DrawingFitsPage(*type, page)))
            continue;
        if (type->mNumToPlace > 0)
            return 2;
        result = 1;
    }
    return result;
}
}  // namespace

int CheckNetsFitPage(const Model3D* model, const PageRect& page)
{
    return CheckFit(model, page, true);
}

// Gives the scale itself, not a change to the present one, at which the largest net just fits; -1
// without nets. Types with no copies to print count too.
double CalcFitScale(const Model3D* model, const PageRect& page)
{
    if (!model || !model->mNetTypes)
        return -1.0;
    const UnitSettings& units = GetUnitSettings();
    const double tab = GetNetTabSettings().tabSize;
    // Tabs keep their size on paper at any scale, so their room comes off the page here and off
    // the radii below, and only the rest is scaled.
    const int t = int(std::lround(2.0 * tab));
    const double p1 = page.right - page.left - NetSpacing() - t;
    const double p2 = std::abs(page.top - page.bottom) - NetSpacing() - t;
    const double longSide = std::max(p1, p2), shortSide = std::min(p1, p2);
    const double pageAspect = longSide / shortSide;
    double best = -1.0;
    for (const NetType* type = model->mNetTypes; type; type = type->mNext)
    {
        const double allowance = type->GetTabAllowance();
        const double a = units.UnitsToTwips(2.0 * (type->mRadiusX - allowance)) + 1.0;
        const double b = units.UnitsToTwips(2.0 * (type->mRadiusY - allowance)) + 1.0;
        const double big = std::max(a, b), small = std::min(a, b);
        // Takes the tighter of the two sides. On a page of 2000 by 1000 a net of 300 by 100 is
        // longer in shape (3 against 2), so the long side decides: 2000 / 300, about 6.67, and not
        // 1000 / 100 = 10.
        const double factor = big / small > pageAspect ? longSide / big : shortSide / small;
        if (best < 0.0 || factor < best)
            best = factor;
    }
    return best;
}

bool ScaleModelToFitPage(const Model3D* model, const PageRect& page)
{
    const double scale = CalcFitScale(model, page);
    // Also catches a page with no room left after spacing and tabs, where the scale comes out zero
    // or negative; the settings then stay as they are.
    if (scale <= 0.0)
        return false;
    GetUnitSettings().SetScale(scale, true);
    return true;
}

// ---- One print job's layout ----

void NetLayout::Free()
{
    // The rectangle and the user's answer are kept; only the pages go, which is enough to make
    // CheckLayout lay out again.
    FreeNetPages(mPages);
    mPages = nullptr;
}

// Gives the number of pages, -1 when there is no rectangle or no current net, and -2 when the user
// cancels or the nets can't be placed.
int NetLayout::LayOut(Model3D* model, bool singleColor, bool kitOnly, int textFontHeight)
{
    Free();
    if (mLayoutRect.left == mLayoutRect.right || !model || !model->mCurrentNet)
        return -1;
    const ColorRGB color = model->mCurrentNet->GetColor();
    const ColorRGB* filter = singleColor ? &color : nullptr;
    // Must come before the fit check, which tells types to be printed from the others by the
    // counts set here.
    const int total = model->CountCopiesToPrint(filter, kitOnly);
    const int fit = CheckNetsFitPage(model, mLayoutRect);
    bool across = false;
    if (fit != 0)
    {
        // The scale is brought a hair under the fit: the print's own page comes out a few twips
        // smaller than the one asked about (its paper sizes and font metrics), and must still fit.
        const double fitScale = CalcFitScale(model, mLayoutRect) * kFitSlack;
        const double factor = fitScale / GetUnitSettings().mScale;
        bool asked = false;
        // A later layout of the job that still finds them too large shrinks them within the step
        // the answer made, so that one undo puts the size back.
        auto scaleDown = [&] {
            if (fitScale > 0.0)
            {
                // Still the size the user agreed to, though no new step records it.
                GetUnitSettings().SetChosenScale(fitScale);
                GetUnitSettings().SetScale(fitScale, asked);
            }
        };
        if (fit == 2)
        {
            // An earlier kKeepScale answered the milder question about other colours only, so it
            // doesn't settle this case and the user is asked again. The other answers hold for
            // later layouts of the job.
            if (mFitAnswer == kNotAsked || mFitAnswer == kKeepScale)
            {
                const int answer = AskQuestion(QuestionRequest::kQuestionIcon, "Nets Don't Fit on Pages",
                                               {"+Scale down", "Print full size", "-Cancel"},
                                               "Nets don't fit on pages.\nWould you like to scale down the model\nso "
                                               "that they just fit?\n\n(Will be reduced by a factor of %g)",
                                               factor);
                // Cancelling leaves mFitAnswer as it was and no pages behind, as the old ones were
                // freed at the start.
                if (answer != 0 && answer != 1)
                    return -2;
                mFitAnswer = answer == 0 ? kScaleDown : kAcrossPages;
                asked = true;
            }
            if (mFitAnswer == kScaleDown)
                scaleDown();
            else
                across = true;
        }
        else
        {
            // What is being printed fits, so any earlier answer but kScaleDown just leaves the
            // scale alone.
            if (mFitAnswer == kNotAsked)
            {
                const int answer =
                    AskQuestion(QuestionRequest::kQuestionIcon, "Nets Don't Fit on Pages",
                                {"+Scale down", "Print full size", "-Cancel"},
                                "The nets you are currently printing fit on pages,\nbut some nets of other colors "
                                "would not.\nWould you like to scale down the model\nso that all nets just fit?\n\n"
                                "(Will be reduced by a factor of %g)",
                                factor);
                if (answer != 0 && answer != 1)
                    return -2;
                mFitAnswer = answer == 0 ? kScaleDown : kKeepScale;
                asked = true;
            }
            if (mFitAnswer == kScaleDown)
                scaleDown();
        }
    }
    // A net whose cell, with its tab allowance and spacing, is too large for a page though what it
    // draws is not gets a page of its own.
    across = across || CheckFit(model, mLayoutRect, false) == 2;
    int lowest = mLayoutRect.top;
    // Both layouts read the scale afresh, so a scale-down above takes effect here. The copy counts
    // don't depend on the scale and needn't be redone.
    mPages = across ? LayOutPagesAcross(*model, mLayoutRect, total, lowest, filter, kitOnly)
                    : model->LayOutPages(mLayoutRect, total, lowest, filter, kitOnly);
    // The height used on the last page plus one text line: a font height of 160, a top of 14000
    // and a lowest y of 9000 give 5160.
    SetEndOfLastPrintout(textFontHeight + mLayoutRect.top - lowest);
    if (!mPages)
    {
        ErrorMessage("Failed to fit nets on pages.\nTry using a smaller scale,\nor breaking the nets into smaller "
                     "pieces.");
        return -2;
    }
    return CountNetPages(mPages);
}

bool NetLayout::CheckLayout(Model3D* model, const PageRect& drawRect, int& maxPage, bool singleColor, bool kitOnly,
                            int textFontHeight)
{
    // Only a new rectangle or missing pages cause a new layout. After a change of colour filter,
    // kit view or scale alone, the old pages stay until Free is called.
    if (drawRect == mLayoutRect && mPages)
        return true;
    // Read before the rectangle is replaced: on the first layout there is no earlier paper size,
    // so a differing page count brings no warning.
    const bool existed = mLayoutRect.left != mLayoutRect.right;
    mLayoutRect = drawRect;
    const int pages = LayOut(model, singleColor, kitOnly, textFontHeight);
    if (pages == maxPage)
        return true;
    // A cancelled or failed layout leaves nothing to print; the caller gets no pages and false.
    if (pages == -2)
    {
        maxPage = 0;
        return false;
    }
    if (existed)
    {
        WarningMessage("Paper size has changed!\nPrintout will now take %d pages (was %d).", pages, maxPage);
    }
    maxPage = pages;
    return true;
}
