#pragma once

#include "mesh/NetPages.h"

#include <wx/print.h>

#include <functional>
#include <string>

class CPolyView;
class Model3D;
class PaperOutput;
class NetPage;
class WxPaperDevice;

// One print job of a model pane: what the pane shows, on as many pages as it takes, each with the
// header line (title, web address, page number). A printout of the test page prints the calibration
// page instead. wx runs it for the printer, for a preview (one printout per preview side) and the
// PDF route of platform/PdfPrinting.h. The job owns its net layout.
class PolyPrintout : public wxPrintout
{
public:
    PolyPrintout(CPolyView& view, bool testPage);
    ~PolyPrintout() override;

    void OnPreparePrinting() override;
    void GetPageInfo(int* minPage, int* maxPage, int* fromPage, int* toPage) override;
    bool HasPage(int page) override;
    void OnBeginPrinting() override;
    bool OnBeginDocument(int startPage, int endPage) override;
    bool OnPrintPage(int page) override;
    void OnEndPrinting() override;

    // Whether the preparation refused the job (told already), and the pages it takes.
    bool IsRefused() const { return mRefused; }
    int GetMaxPage() const { return mMaxPage; }
    NetLayout& GetNetLayout() { return mLayout; }
    // The layout the preview showed: printing on paper that takes another number of pages says so
    // before it starts.
    void SetPreviewedLayout(const PageRect& rect, int pages);
    // The page title as the header line writes it, before any shortening.
    std::string GetPageTitle() const;

private:
    // The printable page in twips, y upward: (0, 0) to (width, -height).
    PageRect GetPageRect() const;
    void ApplyMargins(PageRect& rect) const;
    void DrawHeaderLine(PaperOutput& out, WxPaperDevice& device, const PageRect& rect, int page);
    void PrintTestPage(PaperOutput& out, const PageRect& rect);
    bool PrintNetPage(PaperOutput& out, WxPaperDevice& device, PageRect& rect, int page);
    // The page's faces with images or texts, rendered into their part of the page.
    void RenderImageFaces(const NetPage& page, const PageRect& rect, WxPaperDevice& device, bool unshaded);
    bool IsUnfoldedNet3D() const;
    // The room left between the header line and what the page prints (twips).
    int HeaderGap() const;
    // The face page kind the pane prints (kPageMapFace, ...); 0 for none.
    int FacePageKind() const;
    // The 8-point font's height on the job's context (twips).
    int PrintTextFontHeight();
    void MapToPrinterPixels();

    // The job's own settings: scene texts in black, fine texture subdivision, no background image
    // behind a net; a kit net's panels at 3.9 cm each, one per net, colours mixed on pages.
    void BeginJobSettings();
    void EndJobSettings();
    void BeginKitNetScale(Model3D* mesh);
    void EndKitNetScale();

    CPolyView& mView;
    bool mTestPage;
    bool mJobSettings = false;
    float mSavedTitleColor[4] = {0, 0, 0, 0};
    bool mSavedBackgroundHidden = false;
    bool mKitNetScale = false;
    bool mRefused = false;
    int mMaxPage = 1;
    NetLayout mLayout;
    PageRect mPreviewedRect;
    int mPreviewedPages = 0;
};

// Draws the calibration page inside the rectangle (twips): two centimetre scales, the frame, the
// strokes of 4 cm from the corners and sides, and the nested marks every millimetre up to 4 cm in.
void DrawTestPage(PaperOutput& out, const PageRect& rect, int textHeight);

// The header line's parts laid out on the width: the title (shortened with "..." when needed), the
// address after it, and the page text at the right edge, after the part of a net the page holds
// when it holds one. The measuring is the device's.
struct HeaderLine
{
    std::string title;
    std::string address;
    std::string pageText;  // empty for a job of one page without a part
    int addressX = 0;      // from the left edge
};
HeaderLine LayOutHeaderLine(const std::string& title, const std::string& webAddress, int page, int maxPage, int width,
                            const std::function<int(const std::string&)>& measure, const std::string& part = {});
// The model pane prints its pages with the print options of the moment.
class CPolyView;

// The program's printer and paper, as Print Setup... chose them (A4 until then).
wxPrintData& GetProgramPrintData();
// The print options before a preview (the main window installs its dialog; without one the options
// stay as they are). False on Cancel. Answers the one it replaced.
using PrintOptionsAsker = bool (*)(CPolyView& view);
PrintOptionsAsker SetPrintOptionsAsker(PrintOptionsAsker asker);
// File > Print (via Preview)...: the print options, then the preview frame, from which the pages
// print. False when the user cancelled the options or the job was refused.
bool PrintViaPreview(CPolyView& view);
// The preview window's size: a page's shape where the screen's work area has room for it.
wxSize PrintPreviewSize(const wxRect& workArea);
// File > Print Test Page...: the calibration page, through the printer's dialog.
bool PrintTestPage(CPolyView& view);
// File > Print Setup...: the toolkit's page set-up.
void RunPrintSetup(wxWindow* parent);
// The page the nets are laid out on, from the chosen paper, its margins and the header line.
PageRect GetNetLayoutPage();
// The pane's solid (with its nets when asked) for a command the user chose: a stellation whose
// build was declined, cancelled or failed before is tried again, asking again where it asks. Null
// when there is none: declined or cancelled, nothing is said; otherwise failure is told with the
// reason.
Model3D* StellationMeshForCommand(CPolyView& view, bool withNets, const char* failure);
// Scale > Fit Nets to Pages: the model scale at which every net of the pane fits a page, as one undo
// step.
bool FitNetsToPages(CPolyView& view);
// The pane's print commands.
void BindPrintCommands(CPolyView& view);
