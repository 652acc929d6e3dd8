// A model pane's print job: the page rectangle with its margins and header line, the nets laid out
// on pages, the view rendered onto paper, and the calibration test page.

#include "view/PolyPrintout.h"

#include "document/ModelRecord.h"
#include "document/UpdateCheckSettings.h"
#include "kernel/Messages.h"
#include "kernel/PageMapping.h"
#include "kernel/PaperOutput.h"
#include "kernel/Progress.h"
#include "kernel/UnitSettings.h"
#include "kernel/ViewTypes.h"
#include "mesh/Model3D.h"
#include "mesh/Net.h"
#include "mesh/NetPagePrinting.h"
#include "mesh/StellationMesh.h"
#include "model/Poly.h"
#include "platform/CommandIds.h"
#include "platform/WxPaperDevice.h"
#include "render/DoPrint.h"
#include "render/TranslucentQueue.h"
#include "render/ViewSnapshot.h"
#include "kernel/RenderSettings.h"
#include "view/BackgroundImage.h"
#include "stellation/Stellation.h"
#include "view/PaneHelpers.h"
#include "view/PolyView.h"

#include <wx/app.h>
#include <wx/dc.h>
#include <wx/display.h>
#include <wx/printdlg.h>
#include <wx/prntbase.h>
#include <wx/toplevel.h>
#include <wx/window.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
constexpr double kTwipsPerCm = 1440.0 / 2.54;
constexpr int kA4WidthTwips = 11906;  // 210 mm
constexpr int kA4HeightTwips = 16838;  // 297 mm
// Between the header line and a page of nets: a net continued from the page above would otherwise
// touch the header's letters.
constexpr int kHeaderGap = 57;
// The header line's band as the scale fit allows for it: more than the 8-point font and the gap
// take.
constexpr int kHeaderAllowance = 240 + kHeaderGap;

int CmToTwips(double cm)
{
    return RoundPaper(cm * kTwipsPerCm);
}

// The tick of step i of a millimetre scale: 0.4 cm every centimetre, 0.2 cm at the half, else 0.1.
int TickLength(int i)
{
    return CmToTwips(i % 10 == 0 ? 0.4 : i % 10 == 5 ? 0.2 : 0.1);
}

std::string WithoutHttp(std::string address)
{
    for (const char* prefix : {"http://", "https://"})
    {
        const size_t n = std::char_traits<char>::length(prefix);
        if (address.size() >= n &&
            std::equal(prefix, prefix + n, address.begin(), [](char a, char b) { return a == std::tolower((unsigned char)b); }))
            return address.substr(n);
    }
    return address;
}

// Cuts the text so that it and "..." fit the width; never in the middle of a UTF-8 character.
std::string Ellipsize(const std::string& text, int width, const std::function<int(const std::string&)>& measure)
{
    if (measure(text) <= width)
        return text;
    std::string cut = text;
    while (!cut.empty())
    {
        do
            cut.pop_back();
        while (!cut.empty() && (static_cast<unsigned char>(cut.back()) & 0xC0) == 0x80);
        if (!cut.empty() && (static_cast<unsigned char>(cut.back()) & 0xC0) == 0xC0)
            cut.pop_back();
        if (measure(cut + "...") <= width)
            return cut + "...";
    }
    return measure("...") <= width ? "..." : std::string();
}
}  // namespace

HeaderLine LayOutHeaderLine(const std::string& title, const std::string& webAddress, int page, int maxPage, int width,
                            const std::function<int(const std::string&)>& measure, const std::string& part)
{
    HeaderLine line;
    line.address = WithoutHttp(webAddress);
    line.pageText = part;
    if (maxPage > 1)
    {
        char text[64];
        std::snprintf(text, sizeof text, "Page %d/%d", page, maxPage);
        line.pageText += (part.empty() ? "" : "   ") + std::string(text);
    }
    const int gap = measure("XXX");
    const int addressWidth = measure(line.address);
    const int pageWidth = line.pageText.empty() ? 0 : gap + measure(line.pageText);
    line.title = title;
    if (gap + measure(title) + addressWidth + pageWidth > width)
        line.title = Ellipsize(title, width - gap - addressWidth - pageWidth, measure);
    int space = width - measure(line.title) - addressWidth - (line.pageText.empty() ? 0 : measure(line.pageText));
    if (!line.pageText.empty())
        space /= 2;
    line.addressX = measure(line.title) + space;
    return line;
}

void DrawTestPage(PaperOutput& out, const PageRect& rect, int textHeight)
{
    PaperDevice& device = out.Device();
    device.SelectPen(kPaperPenEdge);
    device.SelectFont(kPaperFontText);
    const int L = rect.left, T = rect.top, R = rect.right - 1, B = rect.bottom + 1;
    char label[32];

    // The horizontal scale a quarter down the page, ticks upward.
    const int yq = (3 * T + B) / 4;
    out.DrawLine2DCoords(L, yq, R, yq);
    double d = 0.0;
    for (int i = 0;; ++i, d += 0.1)
    {
        const int x = L + CmToTwips(d);
        if (x > R)
            break;
        out.DrawLine2DCoords(x, yq, x, yq + TickLength(i));
        if (i % 10 == 0)
        {
            std::snprintf(label, sizeof label, "%dcm", i / 10);
            out.DrawText2D(x, yq + TickLength(i), label);
        }
    }
    // The vertical scale a quarter across, ticks to the right.
    const int xq = (3 * L + R) / 4;
    out.DrawLine2DCoords(xq, T, xq, B);
    d = 0.0;
    for (int i = 0;; ++i, d += 0.1)
    {
        const int y = T - CmToTwips(d);
        if (y < B)
            break;
        out.DrawLine2DCoords(xq, y, xq + TickLength(i), y);
        if (i % 10 == 0)
        {
            std::snprintf(label, sizeof label, "%dcm", i / 10);
            out.DrawText2D(xq + TickLength(i), y - textHeight, label);
        }
    }
    // The frame, and strokes of 4 cm inward from the corners and the sides' midpoints.
    out.DrawRect2D(Vec2D{double(L), double(B)}, Vec2D{double(R), double(T)});
    const int c = CmToTwips(4.0);
    const int midX = (L + R) / 2, midY = (T + B) / 2;
    out.DrawLine2DCoords(L, T, L + c, T - c);
    out.DrawLine2DCoords(R, T, R - c, T - c);
    out.DrawLine2DCoords(L, B, L + c, B + c);
    out.DrawLine2DCoords(R, B, R - c, B + c);
    out.DrawLine2DCoords(L, midY, L + c, midY);
    out.DrawLine2DCoords(R, midY, R - c, midY);
    out.DrawLine2DCoords(midX, T, midX, T - c);
    out.DrawLine2DCoords(midX, B, midX, B + c);
    // Nested marks on the frame inset by every millimetre up to 4 cm.
    d = 0.0;
    for (int i = 0; i <= 40; ++i, d += 0.1)
    {
        const int in = CmToTwips(d);
        const int l = L + in, t = T - in, r = R - in, b = B + in;
        const int len = TickLength(i);
        out.DrawLine2DCoords(l, t - len, l, t);
        out.DrawLine2DCoords(l, t, l + len, t);
        out.DrawLine2DCoords(r - len, t, r, t);
        out.DrawLine2DCoords(r, t, r, t - len);
        out.DrawLine2DCoords(l, b + len, l, b);
        out.DrawLine2DCoords(l, b, l + len, b);
        out.DrawLine2DCoords(r - len, b, r, b);
        out.DrawLine2DCoords(r, b, r, b + len);
        out.DrawLine2DCoords(l, midY, l, midY + len);
        out.DrawLine2DCoords(r, midY, r, midY + len);
        out.DrawLine2DCoords(midX, t, midX + len, t);
        out.DrawLine2DCoords(midX, b, midX + len, b);
        if (i % 10 == 0)
        {
            std::snprintf(label, sizeof label, "%dcm", i / 10);
            out.DrawText2D(l, midY + len, label);
        }
    }
}

PolyPrintout::PolyPrintout(CPolyView& view, bool testPage)
    : wxPrintout(testPage ? "Test Page" : "Orvane"), mView(view), mTestPage(testPage)
{
}

PolyPrintout::~PolyPrintout()
{
    EndJobSettings();
    EndKitNetScale();
}

namespace
{
// The kit net scale is shared by the preview's two printouts: the first to need it sets it, the
// last to let go puts the user's values back.
struct KitNetJob
{
    int users = 0;
    double scale = 0.0;
    int32_t maxFacesPerNet = 0;
    int32_t colorPagesMode = 0;
};
KitNetJob gKitNetJob;
constexpr double kKitPanelCm = 3.9;
constexpr double kTwipsPerCmExact = 566.9291338582677;
}  // namespace

void PolyPrintout::BeginKitNetScale(Model3D* mesh)
{
    if (mKitNetScale || !mesh)
        return;
    Stellation* stellation = mView.GetStellation();
    double shortest = 0.0, longest = 0.0;
    if (stellation)
        stellation->CalcEdgeLengthRange(&shortest, &longest);
    const double mean = (shortest + longest) / 2.0;
    if (!(mean > 0.0) || !std::isfinite(mean))
        return;
    mKitNetScale = true;
    UnitSettings& units = GetUnitSettings();
    if (gKitNetJob.users++ > 0)
        return;
    gKitNetJob.scale = units.GetScale();
    gKitNetJob.maxFacesPerNet = units.mMaxFacesPerNet;
    gKitNetJob.colorPagesMode = units.mColorPagesMode;
    units.SetScale(units.TwipsToUnits(kKitPanelCm * kTwipsPerCmExact) / mean, false);
    units.mMaxFacesPerNet = 1;
    units.mColorPagesMode = kMultiColorPages;
    mesh->CreateNets();
}

void PolyPrintout::EndKitNetScale()
{
    if (!mKitNetScale)
        return;
    mKitNetScale = false;
    if (--gKitNetJob.users > 0)
        return;
    UnitSettings& units = GetUnitSettings();
    units.SetScale(gKitNetJob.scale, false);
    units.mMaxFacesPerNet = gKitNetJob.maxFacesPerNet;
    units.mColorPagesMode = gKitNetJob.colorPagesMode;
    if (Model3D* mesh = mView.GetStellationModel3D(true))
        mesh->CreateNets();
}

void PolyPrintout::BeginJobSettings()
{
    if (mJobSettings)
        return;
    mJobSettings = true;
    float* title = GetRenderSettings().sceneTextColor;
    std::copy(title, title + 4, mSavedTitleColor);
    title[0] = title[1] = title[2] = 0.0f;
    SetOutputTriangleQuality();
    mSavedBackgroundHidden = IsBackgroundImageHidden();
    if (mView.GetViewType() == kViewTypeNet2D)
        SetBackgroundImageHidden(true);
}

void PolyPrintout::EndJobSettings()
{
    if (!mJobSettings)
        return;
    mJobSettings = false;
    std::copy(mSavedTitleColor, mSavedTitleColor + 4, GetRenderSettings().sceneTextColor);
    SetScreenTriangleQuality();
    SetBackgroundImageHidden(mSavedBackgroundHidden);
}

int PolyPrintout::HeaderGap() const
{
    return mView.GetViewType() == kViewTypeNet2D && !IsModel4D(GetCurrentPoly()) ? kHeaderGap : 0;
}

int PolyPrintout::FacePageKind() const
{
    if (IsModel4D(GetCurrentPoly()))
        return 0;
    switch (mView.GetViewType())
    {
    case kViewTypeFace:
        return kPageMapFace;
    case kViewTypeStelFace:
        return kPageMapStellationFace;
    case kViewTypeStelDiagram:
        return kPageMapStellationDiagram;
    default:
        return 0;
    }
}

bool PolyPrintout::IsUnfoldedNet3D() const
{
    return mView.GetViewType() == kViewTypeNet2D && !IsModel4D(GetCurrentPoly());
}

PageRect PolyPrintout::GetPageRect() const
{
    int w = 0, h = 0, ppiX = 0, ppiY = 0;
    GetPageSizePixels(&w, &h);
    GetPPIPrinter(&ppiX, &ppiY);
    // Without a printer: A4.
    if (w <= 0 || h <= 0 || ppiX <= 0 || ppiY <= 0)
        return PageRect{0, 0, kA4WidthTwips, -kA4HeightTwips};
    return PageRect{0, 0, RoundPaper(w * 1440.0 / ppiX), -RoundPaper(h * 1440.0 / ppiY)};
}

void PolyPrintout::ApplyMargins(PageRect& rect) const
{
    const UnitSettings& units = GetUnitSettings();
    rect.left += units.mLeftMargin;
    rect.right -= units.mRightMargin;
    rect.top -= units.mTopMargin;
    rect.bottom += units.mBottomMargin;
}

std::string PolyPrintout::GetPageTitle() const
{
    const int type = mView.GetViewType();
    const bool model4D = IsModel4D(GetCurrentPoly());
    const std::string shown = mView.GetShownModelName(false, false);
    const std::string stellation = mView.GetStellationName();
    switch (type)
    {
    case kViewTypePoly:
    case kViewTypeDual:
        return shown;
    case kViewTypePolyAndDual:
        return "Compound of " + mView.GetModelName(false, false) + " and " + mView.GetDualName(false, false);
    case kViewTypeFacetPreview:
        return "Preview of faceted model";
    case kViewTypeUniStellation:
    case kViewTypeDualStellation:
        return stellation;
    case kViewTypeCompound:
        return "Compound of " + stellation;
    case kViewTypeFace:
        return (model4D ? "Cell of " : "Face of ") + shown;
    case kViewTypeFacetDiagram:
        return "Faceting diagram of " + shown;
    case kViewTypeVertexFigure:
        return "Vertex figure for " + shown;
    case kViewTypeSlice:
        return "Cross-Section of " + shown;
    case kViewTypeStelFace:
        return "Face of stellation of " + shown;
    case kViewTypeStelDiagram:
        return "Stellation diagram of " + shown;
    case kViewTypeCellDiagram:
        return "Cell diagram of " + shown;
    case kViewTypeNet3D:
        return "3D Nets for " + stellation;
    case kViewTypeNet2D:
        return "Net for " + stellation;
    default:
        if (type & kViewFamilyMorph)
            return "Morphing between " + mView.GetModelName(false, false) + " and " + mView.GetDualName(false, false);
        return std::string();
    }
}

void PolyPrintout::SetPreviewedLayout(const PageRect& rect, int pages)
{
    mPreviewedRect = rect;
    mPreviewedPages = pages;
}

void PolyPrintout::OnPreparePrinting()
{
    mRefused = false;
    mMaxPage = 1;
    mLayout.Free();
    mLayout.mLayoutRect = PageRect{};
    if (mTestPage)
        return;
    if (const int kind = FacePageKind(); kind != 0)
    {
        mMaxPage = mView.CountFacePages();
        if (mMaxPage <= 0)
        {
            ErrorMessage(kind == kPageMapStellationDiagram ? "No stellation diagrams to print"
                         : kind == kPageMapFace                ? "Couldn't print face"
                                                               : "No stellation faces to print");
            mRefused = true;
            mMaxPage = 0;
        }
        return;
    }
    if (mView.GetViewType() == kViewTypeFacetDiagram && !IsModel4D(GetCurrentPoly()))
    {
        // Without vertex types the one page holds its header line.
        mMaxPage = std::max(mView.CountFacetingPages(), 1);
        return;
    }
    if (mView.GetViewType() == kViewTypeVertexFigure && !IsModel4D(GetCurrentPoly()))
    {
        if (!mView.CanPrintVertexFigure())
        {
            ErrorMessage("Couldn't print vertex figure");
            mRefused = true;
            mMaxPage = 0;
        }
        return;
    }
    if (!IsUnfoldedNet3D())
        return;
    Model3D* mesh = mView.GetStellationModel3D(true);
    if (!Model3D::HasNets(mesh) || !mesh->mCurrentNet)
    {
        ErrorMessage("No nets to print");
        mRefused = true;
        mMaxPage = 0;
        return;
    }
    if (mView.IsGeomagNetView())
        BeginKitNetScale(mesh);
    // The page rectangle as printed: margins and the header line of the 8-point font.
    PageRect rect = GetPageRect();
    ApplyMargins(rect);
    rect.top -= PrintTextFontHeight() + HeaderGap();
    rect.bottom += 1;
    rect.right -= 1;
    if (mPreviewedPages > 0)
    {
        // The paper chosen in the print dialog may take another number of pages than the preview
        // showed: told before anything prints.
        mLayout.mLayoutRect = mPreviewedRect;
        int maxPage = mPreviewedPages;
        if (!mLayout.CheckLayout(mesh, rect, maxPage, GetUnitSettings().UseSingleColorPages(), mView.IsGeomagNetView(),
                                 PrintTextFontHeight()))
        {
            EndKitNetScale();
            mRefused = true;
            mMaxPage = 0;
            return;
        }
        mMaxPage = maxPage;
        return;
    }
    mLayout.mLayoutRect = rect;
    const int pages = mLayout.LayOut(mesh, GetUnitSettings().UseSingleColorPages(), mView.IsGeomagNetView(),
                                     PrintTextFontHeight());
    if (pages == -2)
    {
        EndKitNetScale();
        mRefused = true;
        mMaxPage = 0;
        return;
    }
    if (pages >= 0)
        mMaxPage = pages;
}

void PolyPrintout::MapToPrinterPixels()
{
    // A preview's context is the size of its picture of the page: its logical units are made
    // printer pixels. A printer's context and the PDF route's count printer pixels already, and
    // any scale there would print the page off its true size.
    wxDC* dc = GetDC();
    int w = 0, h = 0;
    GetPageSizePixels(&w, &h);
    if (IsPreview() && dc && w > 0 && h > 0 && dc->GetSize().x > 0 && dc->GetSize().y > 0)
        FitThisSizeToPage(wxSize(w, h));
}

int PolyPrintout::PrintTextFontHeight()
{
    wxDC* dc = GetDC();
    if (!dc)
        return RoundPaper(8.0 * 20.0 * 1.17);
    MapToPrinterPixels();
    int ppiX = 0, ppiY = 0;
    GetPPIPrinter(&ppiX, &ppiY);
    WxPaperDevice device(*dc, ppiX > 0 ? ppiX : 600, ppiY > 0 ? ppiY : 600, 1, 1);
    return device.FontHeight(kPaperFontText);
}

void PolyPrintout::GetPageInfo(int* minPage, int* maxPage, int* fromPage, int* toPage)
{
    *minPage = 1;
    *maxPage = mMaxPage;
    *fromPage = 1;
    *toPage = mMaxPage;
}

bool PolyPrintout::HasPage(int page)
{
    return page >= 1 && page <= mMaxPage;
}

void PolyPrintout::OnBeginPrinting()
{
    mView.SetPrinting(true);
    BeginJobSettings();
}

bool PolyPrintout::OnBeginDocument(int startPage, int endPage)
{
    if (mRefused)
        return false;
    return wxPrintout::OnBeginDocument(startPage, endPage);
}

void PolyPrintout::OnEndPrinting()
{
    EndJobSettings();
    // A preview draws its pages one at a time and keeps the job's layout between them.
    if (!IsPreview())
        EndKitNetScale();
    if (!mView.IsPrinting())
        return;
    mView.SetPrinting(false);
    if (!IsPreview())
        SetFirstPageTop(0);
    mView.Refresh(false);
}

void PolyPrintout::DrawHeaderLine(PaperOutput& out, WxPaperDevice& device, const PageRect& rect, int page)
{
    device.SelectFont(kPaperFontText);
    device.SetTextAlign(kPaperAlignBottomLeft);
    const int y = rect.top + HeaderGap() - (page == 1 ? GetFirstPageTop() : 0);
    // The header names the web site only when the user set one.
    const std::string& site = GetUpdateCheckSettings().siteAddress;
    // A page of a net printed across pages names its part, so that the pieces can be matched.
    std::string part;
    if (mView.GetViewType() == kViewTypeNet2D)
        if (const NetPage* netPage = GetNetPage(mLayout.mPages, page - 1); netPage && netPage->mFirst)
            part = netPage->mFirst->GetPartText();
    const HeaderLine line = LayOutHeaderLine(GetPageTitle(), site, page, mMaxPage, rect.right - rect.left,
                                             [&](const std::string& text) { return device.TextWidth(text); }, part);
    out.DrawText2D(rect.left, y, line.title);
    out.DrawText2D(rect.left + line.addressX, y, line.address);
    if (!line.pageText.empty())
    {
        device.SetTextAlign(kPaperAlignBottomRight);
        out.DrawText2D(rect.right, y, line.pageText);
        device.SetTextAlign(kPaperAlignBottomLeft);
    }
}

void PolyPrintout::RenderImageFaces(const NetPage& page, const PageRect& rect, WxPaperDevice& device, bool unshaded)
{
    PageRect bounds;
    wxDC* dc = GetDC();
    if (!dc || !page.HasImageFaces() || !page.GetImageBounds(bounds))
        return;
    // A net printed across pages reaches past this one.
    bounds.left = std::max(bounds.left, rect.left);
    bounds.right = std::min(bounds.right, rect.right);
    bounds.top = std::min(bounds.top, rect.top);
    bounds.bottom = std::max(bounds.bottom, rect.bottom);
    if (bounds.left >= bounds.right || bounds.bottom >= bounds.top)
        return;
    const double region[4] = {double(bounds.left), double(bounds.right), double(bounds.bottom), double(bounds.top)};
    mView.SetPrintNetPage(&page, region, unshaded);
    wxWindow* top = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    const wxSize client = top ? top->GetClientSize() : wxSize(800, 600);
    DoPrint(mView, *dc, IsPreview(), client.x, client.y, device.ToDeviceX(bounds.left), device.ToDeviceY(bounds.top),
            device.ToDeviceX(bounds.right), device.ToDeviceY(bounds.bottom));
    mView.SetPrintNetPage(nullptr, region, false);
}

bool PolyPrintout::PrintNetPage(PaperOutput& out, WxPaperDevice& device, PageRect& rect, int page)
{
    Model3D* mesh = mView.GetStellationModel3D(true);
    int maxPage = mMaxPage;
    const bool ok = mLayout.CheckLayout(mesh, rect, maxPage, GetUnitSettings().UseSingleColorPages(),
                                        mView.IsGeomagNetView(), PrintTextFontHeight());
    mMaxPage = maxPage;
    if (!ok)
        return false;
    const NetPage* netPage = GetNetPage(mLayout.mPages, page - 1);
    if (!netPage)
        return true;
    NetPrintOptions options;
    options.printFlags = PrintFlags();
    const bool kit = mView.IsGeomagNetView();
    options.shading = kit ? kPrintShadingNone : GetUnitSettings().GetPrintShading(true);
    options.kitView = kit;
    options.textFontHeight = out.Device().FontHeight(kPaperFontText);
    // The renderer's faces go under what the pens draw.
    RenderImageFaces(*netPage, rect, device, options.shading == kPrintShadingNone);
    out.Device().SetTextAlign(kPaperAlignBaselineCentre);
    for (const PageItem* item = netPage->mFirst; item; item = item->mNext)
        PrintNetItem(out, *item, options);
    out.Device().SetTextAlign(kPaperAlignBottomLeft);
    return true;
}

bool PolyPrintout::OnPrintPage(int page)
{
    wxDC* dc = GetDC();
    if (!dc || mRefused)
        return false;
    int ppiX = 0, ppiY = 0;
    GetPPIPrinter(&ppiX, &ppiY);
    if (ppiX <= 0 || ppiY <= 0)
        ppiX = ppiY = 600;
    const UnitSettings& units = GetUnitSettings();
    MapToPrinterPixels();
    WxPaperDevice device(*dc, ppiX, ppiY, units.mPrintLineWidth, units.mPrintCellLineWidth);
    PageRect rect = GetPageRect();
    ApplyMargins(rect);
    PaperOutput out(device, rect.left, rect.top, rect.right, rect.bottom);
    device.SelectPen(kPaperPenEdge);
    device.SelectFont(kPaperFontTitle);
    device.SetTextAlign(kPaperAlignBottomLeft);
    if (mTestPage)
    {
        DrawTestPage(out, rect, device.FontHeight(kPaperFontText));
        return true;
    }
    // The header line's band.
    const PageRect margins = rect;
    rect.top -= device.FontHeight(kPaperFontText) + HeaderGap();
    rect.bottom += 1;
    rect.right -= 1;
    PageRect region = rect;
    if (page == 1)
        region.top -= GetFirstPageTop();
    out.SetClip(rect.left, rect.top, rect.right, rect.bottom);
    const int type = mView.GetViewType();
    const bool model4D = IsModel4D(GetCurrentPoly());
    if (GetPageTitle().empty())
        InternalError("Illegal view type in OnPrint (0x%x).", unsigned(type));
    if (type == kViewTypeNet2D && !model4D)
    {
        if (!PrintNetPage(out, device, rect, page))
            return true;
    }
    else if (const int kind = FacePageKind(); kind != 0)
    {
        mView.PrintFacePage(out, rect, page, kind);
        mView.PrintFaceletNumbers(out, rect, page, kind);
    }
    else if (type == kViewTypeVertexFigure && !model4D)
        mView.PrintVertexFigurePage(out, rect);
    else if (type == kViewTypeFacetDiagram && !model4D)
        mView.PrintFacetingPage(out, rect, page);
    else if (type == kViewTypeCellDiagram && !model4D)
        mView.PrintCellDiagramPage(out, rect);
    else if (type == kViewTypeSlice && !model4D)
        mView.PrintCrossSectionPage(out, rect);
    else if (!(type & kViewFamilyDiagram) || model4D)
    {
        // Drawn by the renderer into the page's region, in the context's own units.
        wxWindow* top = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
        const wxSize client = top ? top->GetClientSize() : wxSize(800, 600);
        // The size options act on the camera for this page only.
        ViewSnapshot camera;
        camera.Save(mView);
        const int regionWidth = device.ToDeviceX(region.right) - device.ToDeviceX(region.left);
        const int regionHeight = std::abs(device.ToDeviceY(region.bottom) - device.ToDeviceY(region.top));
        if ((PrintFlags() & kPrintFitToPage) && regionWidth > 0 && regionHeight > 0)
        {
            // The picture takes the region's shape: fitted in the window's, it would overflow.
            mView.SetAspect(float(regionWidth) / float(regionHeight));
            mView.FitTightForPrint();
        }
        else if (PrintFlags() & kPrintActualSize)
        {
            mView.Set2DZoom(float(GetUnitSettings().GetScale()));
            mView.UpdateScrollSize();
        }
        DoPrint(mView, *dc, IsPreview(), client.x, client.y, device.ToDeviceX(region.left), device.ToDeviceY(region.top),
                device.ToDeviceX(region.right), device.ToDeviceY(region.bottom));
        camera.Restore(mView);
        mView.UpdateAspect();
    }
    out.SetClip(margins.left, margins.top, margins.right, margins.bottom);
    DrawHeaderLine(out, device, rect, page);
    return true;
}

// ---- Commands ----

namespace
{
PrintOptionsAsker gPrintOptionsAsker = nullptr;
}  // namespace

wxPrintData& GetProgramPrintData()
{
    static wxPrintData data = [] {
        wxPrintData d;
        d.SetPaperId(wxPAPER_A4);
        return d;
    }();
    return data;
}

PrintOptionsAsker SetPrintOptionsAsker(PrintOptionsAsker asker)
{
    PrintOptionsAsker old = gPrintOptionsAsker;
    gPrintOptionsAsker = asker;
    return old;
}

bool PrintViaPreview(CPolyView& view)
{
    PrintFlags() &= ~kPrintTestPage;
    view.StopRotatingThrowsForPrint();
    if (gPrintOptionsAsker && !gPrintOptionsAsker(view))
        return false;
    // The pages are laid out once before the preview opens: the layout may ask to scale the model
    // down, and a refusal there (or nothing to print) ends the command quietly, where a preview of
    // no pages would fail with the toolkit's own messages.
    int fitAnswer = NetLayout::kNotAsked;
    PageRect previewedRect;
    int previewedPages = 0;
    {
        PolyPrintout probe(view, false);
        wxSize mm = GetProgramPrintData().GetPaperSize();
        if (mm.x <= 0 || mm.y <= 0)
            mm = wxSize(210, 297);
        if (GetProgramPrintData().GetOrientation() == wxLANDSCAPE)
            std::swap(mm.x, mm.y);
        constexpr int kProbePpi = 600;
        probe.SetPPIPrinter(kProbePpi, kProbePpi);
        probe.SetPageSizeMM(mm.x, mm.y);
        probe.SetPageSizePixels(int(std::lround(mm.x * kProbePpi / 25.4)), int(std::lround(mm.y * kProbePpi / 25.4)));
        probe.OnPreparePrinting();
        if (probe.IsRefused())
            return false;
        fitAnswer = probe.GetNetLayout().GetFitAnswer();
        previewedRect = probe.GetNetLayout().mLayoutRect;
        previewedPages = probe.GetMaxPage();
    }
    wxPrintDialogData data(GetProgramPrintData());
    // The preview and the print take the answer the probe's layout was given.
    auto* shown = new PolyPrintout(view, false);
    auto* printed = new PolyPrintout(view, false);
    shown->GetNetLayout().SetFitAnswer(fitAnswer);
    printed->GetNetLayout().SetFitAnswer(fitAnswer);
    if (previewedRect.left != previewedRect.right)
        printed->SetPreviewedLayout(previewedRect, previewedPages);
    auto* preview = new wxPrintPreview(shown, printed, &data);
    if (!preview->IsOk())
    {
        delete preview;
        return false;
    }
    wxWindow* top = wxGetTopLevelParent(&view);
    const int display = wxDisplay::GetFromWindow(top);
    const wxSize size = PrintPreviewSize(wxDisplay(display == wxNOT_FOUND ? 0u : unsigned(display)).GetClientArea());
    auto* frame = new wxPreviewFrame(preview, top, "Print Preview", wxDefaultPosition, size);
    frame->Centre(wxBOTH);
    frame->InitializeWithModality(wxPreviewFrame_NonModal);
    frame->Show();
    return true;
}

wxSize PrintPreviewSize(const wxRect& workArea)
{
    return wxSize(std::min(900, workArea.width * 9 / 10), std::min(1000, workArea.height * 9 / 10));
}

bool PrintTestPage(CPolyView& view)
{
    PrintFlags() |= kPrintTestPage;
    wxPrintDialogData data(GetProgramPrintData());
    wxPrinter printer(&data);
    PolyPrintout printout(view, true);
    const bool ok = printer.Print(wxGetTopLevelParent(&view), &printout, true);
    if (ok)
        GetProgramPrintData() = printer.GetPrintDialogData().GetPrintData();
    PrintFlags() &= ~kPrintTestPage;
    return ok;
}

void RunPrintSetup(wxWindow* parent)
{
    wxPageSetupDialogData data(GetProgramPrintData());
    wxPageSetupDialog dialog(parent, &data);
    if (dialog.ShowModal() == wxID_OK)
        GetProgramPrintData() = dialog.GetPageSetupData().GetPrintData();
}

PageRect GetNetLayoutPage()
{
    // The paper's size; a printer's unprintable border is within the margins the user sets.
    wxSize mm = GetProgramPrintData().GetPaperSize();
    if (mm.x <= 0 || mm.y <= 0)
        mm = wxSize(210, 297);
    if (GetProgramPrintData().GetOrientation() == wxLANDSCAPE)
        std::swap(mm.x, mm.y);
    PageRect rect{0, 0, RoundPaper(mm.x * 1440.0 / 25.4), -RoundPaper(mm.y * 1440.0 / 25.4)};
    const UnitSettings& units = GetUnitSettings();
    rect.left += units.mLeftMargin;
    rect.right -= units.mRightMargin + 1;
    rect.top -= units.mTopMargin + kHeaderAllowance;
    rect.bottom += units.mBottomMargin + 1;
    return rect;
}

Model3D* StellationMeshForCommand(CPolyView& view, bool withNets, const char* failure)
{
    Stellation* stellation = view.GetStellation();
    if (!stellation)
    {
        ErrorMessage("%s:\nThis pane shows no one side's solid.", failure);
        return nullptr;
    }
    const unsigned cancels = GetProgressCancelCount();
    const bool asks = Stellation::ComplexityNeedsQuestion(stellation->GetComplexity());
    // The user asks for the solid now: a build declined before is tried, and asked for, again.
    if (stellation->mBuildDeclined && !stellation->mBuilding)
        stellation->mBuildDeclined = false;
    stellation->mMeshDeclined = false;
    Model3D* mesh = view.GetStellationModel3D(false);
    if (mesh && withNets && !Model3D::HasNets(mesh))
        MakeStellationNets(*stellation);
    if (mesh && (!withNets || (Model3D::HasNets(mesh) && mesh->mNetTypes)))
        return mesh;
    // Declined at the question or cancelled in the progress window: the user knows.
    if (GetProgressCancelCount() != cancels || (!mesh && asks && stellation->mBuildDeclined))
        return nullptr;
    ErrorMessage("%s:\n%s", failure,
                 mesh ? "The nets could not be made." : "The stellation of this model could not be built.");
    return nullptr;
}

bool FitNetsToPages(CPolyView& view)
{
    Model3D* mesh = StellationMeshForCommand(view, true, "Can't create nets");
    return mesh && ScaleModelToFitPage(mesh, GetNetLayoutPage());
}

void BindPrintCommands(CPolyView& view)
{
    view.Bind(wxEVT_MENU, [&view](wxCommandEvent&) { PrintViaPreview(view); }, kCmdFilePrint);
    view.Bind(wxEVT_MENU, [&view](wxCommandEvent&) { PrintTestPage(view); }, kCmdFilePrintTestPage);
    view.Bind(wxEVT_MENU, [&view](wxCommandEvent&) { RunPrintSetup(wxGetTopLevelParent(&view)); }, kCmdFilePrintSetup);
    view.Bind(wxEVT_MENU, [&view](wxCommandEvent&) { FitNetsToPages(view); }, kCmdFitNetsToPages);
}
