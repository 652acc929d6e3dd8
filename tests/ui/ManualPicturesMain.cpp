// Makes the manual's pictures with the program itself: the program as it starts, then for each
// picture a model opened and a pane set up as a user would, written through File > Export
// Image/Video's own off-screen export. Run by scripts/manual-pictures under an X server of its own.
//   orvane_manual_pictures FOLDER

#include "document/PolyApp.h"
#include "document/PolyDoc.h"
#include "kernel/ScriptedServices.h"
#include "kernel/ViewTypes.h"
#include "library/LibraryLookup.h"
#include "platform/CommandIds.h"
#include "render/ImageExportFiles.h"
#include "render/NewView.h"
#include "ui/MainFrame.h"
#include "view/ImageExportFields.h"
#include "view/ImageExportRenderer.h"
#include "view/PolyView.h"

#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/evtloop.h>
#include <wx/image.h>
#include <wx/utils.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace
{
// Pixel size of the pictures that go through the export. The window's own picture is scaled to 560
// wide instead.
constexpr int kWidth = 400;
constexpr int kHeight = 300;

// AnswerExport has no parameter for the folder or the name, so both reach it through these.
// gFolder is set once in OnInit, gFileName by Write before each export.
std::string gFolder;
std::string gFileName;
// The exit code: 0 when each picture was made, 1 when at least one failed, 2 when there was no
// main frame or document to work with. The queued call in OnInit sets it, and OnRun returns it
// once the loop has ended.
int gResult = 0;

// The Export Image dialog answered for a still PNG of the manual's size, fitted to the pane.
bool AnswerExport(CPolyView&, ImageExportFields& fields, ImageExportRenderer& renderer)
{
    fields.folder = gFolder;
    fields.fileName = gFileName;
    // The field counts from one where the filter index counts from zero, so index 0 is stored as
    // 1.
    fields.imageType = GetExportFilterIndex(gFileName) + 1;
    fields.sameSizeAsView = false;
    fields.width = kWidth;
    fields.height = kHeight;
    fields.fit = true;
    fields.fitLoose = false;
    fields.borders = 4.0;
    fields.overSample = 2;
    fields.orientation = 0;
    fields.isAnimation = false;
    fields.tour = false;
    fields.previewing = false;
    renderer.SetFrameSize(true);
    return true;
}

// Handles events for a fixed number of rounds and then returns. It is called from a handler of the
// application's main loop, so it makes a loop of its own the active one, and the activator puts
// the former one back at the end. The sleep sets a lower bound on the time: 5 rounds take at least
// 10 ms, 200 at least 400 ms.
void Pump(int rounds)
{
    wxGUIEventLoop loop;
    wxEventLoopActivator active(&loop);
    for (int i = 0; i < rounds; ++i)
    {
        // Dispatch waits when nothing is queued, so Pending is asked first. The bound of 100 keeps
        // a window that goes on producing events from holding up the round.
        for (int events = 0; events < 100 && loop.Pending(); ++events)
            loop.Dispatch();
        loop.YieldFor(wxEVT_CATEGORY_ALL);
        // This loop is never given to Run, which would do the idle work itself, so what wxWidgets
        // leaves for idle time has to be started here.
        if (wxTheApp)
            wxTheApp->ProcessIdle();
        wxMilliSleep(2);
    }
}

// Drives the document and the frame, neither of which it owns, the way a user would. Open, OnePane
// and Run each settle before they return, so the next call meets a finished model and no running
// transition. A picture is made by opening a model, setting up the pane, running further commands
// and then writing.
class Pictures
{
public:
    Pictures(CPolyDoc& document, CMainFrame& frame) : mDocument(document), mFrame(frame) {}

    // The frame handles the event before ProcessWindowEvent returns, so only what the command
    // queued or animates is left for Settle.
    void Run(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(&mFrame);
        mFrame.ProcessWindowEvent(event);
        Settle();
    }

    bool Open(const char* name)
    {
        // An unknown name gives a null entry, and the test order keeps that from reaching
        // OpenLibraryModel.
        LibraryEntry* entry = FindLibraryEntry(name, nullptr, false);
        if (!entry || !mDocument.OpenLibraryModel(entry, false, false))
        {
            std::fprintf(stderr, "orvane_manual_pictures: cannot open '%s'\n", name);
            return false;
        }
        Settle();
        return true;
    }

    // One pane of the type, filling the window.
    void OnePane(int viewType)
    {
        mFrame.SetLayout(0);
        // Lets the layout change finish before the active view is looked up. The fit comes last
        // because it has to measure what the new view type shows.
        Settle();
        if (auto* pane = dynamic_cast<CPolyView*>(NewView::GetActiveView()))
            pane->SetViewType(viewType, false);
        Settle();
        Run(kCmdFitView);
    }

    // Writes the active pane through the image export.
    bool Write(const char* name)
    {
        gFileName = name;
        const std::filesystem::path path = std::filesystem::path(gFolder) / name;
        // A picture left by an earlier run would pass the check below even if this export wrote
        // nothing.
        std::filesystem::remove(path);
        Run(kCmdExportImage);
        const bool ok = std::filesystem::is_regular_file(path);
        std::printf("%s %s\n", ok ? "wrote" : "FAILED", path.c_str());
        return ok;
    }

    // The whole window as the screen shows it, reduced to the manual's width.
    bool WriteWindow(const char* name)
    {
        // The pixels are copied from the screen, so the window has to be on top and fully painted
        // first. That is why it is raised, each pane is refreshed and the pump is a long one.
        Settle();
        mFrame.Raise();
        mFrame.Refresh();
        for (NewView* v = NewView::GetFirstView(); v; v = v->next)
            if (auto* pane = dynamic_cast<CPolyView*>(v))
                pane->Refresh();
        Pump(200);
        const wxRect r = mFrame.GetScreenRect();
        wxBitmap bitmap(r.width, r.height, 24);
        {
            // The bitmap stays selected into the memory DC while that lives. The inner block ends
            // it before the bitmap is converted.
            wxScreenDC screen;
            wxMemoryDC memory(bitmap);
            memory.Blit(0, 0, r.width, r.height, &screen, r.x, r.y);
        }
        // Saving needs a PNG handler, which is added only if none is registered yet. wxImage takes
        // ownership of it.
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
        wxImage image = bitmap.ConvertToImage();
        // Multiplying before dividing keeps the integer arithmetic from losing the ratio: 1000 by
        // 700 becomes 560 by 392, while 560 / 1000 alone would be 0.
        image.Rescale(560, r.height * 560 / r.width, wxIMAGE_QUALITY_HIGH);
        const std::string path = (std::filesystem::path(gFolder) / name).string();
        const bool ok = image.SaveFile(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG);
        std::printf("%s %s\n", ok ? "wrote" : "FAILED", path.c_str());
        return ok;
    }

    // The first pump runs what the last command queued, which may start a transition. That is then
    // taken straight to its end, and the second pump lets the final state be drawn.
    void Settle()
    {
        Pump(5);
        mDocument.FinishAllTransitions();
        Pump(5);
    }

private:
    CPolyDoc& mDocument;
    CMainFrame& mFrame;
};

// One picture: make sets up the model and the pane and returns false if it can't. MakePictures
// then writes the file, except for window.png, whose make writes it itself.
struct PictureStep
{
    const char* file;
    std::function<bool(Pictures&)> make;
};

// Runs the steps in order in one running program and goes on after a failure, so one bad picture
// doesn't cost the rest. View settings carry over from step to step, so the order of the list
// matters.
int MakePictures(CPolyDoc& document, CMainFrame& frame)
{
    // Takes the place of the program's services until the function returns, so messages are
    // recorded in calls, which the loop below prints.
    ScopedScriptedServices services;
    SetExportImageAsker(AnswerExport);
    Pictures p(document, frame);
    auto model = [&p](const char* name, int viewType) {
        // The name and the view type are captured by value, since model has long returned when the
        // step runs. The reference to p stays good because p outlives the list.
        return [&p, name, viewType](Pictures&) {
            if (!p.Open(name))
                return false;
            p.OnePane(viewType);
            return true;
        };
    };
    auto stellation = [&p](int criterion, int steps) {
        return [&p, criterion, steps](Pictures&) {
            // Opened afresh for each picture, so the steps count from the plain icosahedron and
            // not from the picture before.
            if (!p.Open("Icosahedron"))
                return false;
            p.Run(criterion);
            p.OnePane(kViewTypeUniStellation);
            for (int i = 0; i < steps; ++i)
                p.Run(kCmdNextStellation);
            // OnePane fitted the pane before the stellation steps changed the figure.
            p.Run(kCmdFitView);
            return true;
        };
    };
    const std::vector<PictureStep> steps = {
        {"icosahedron.png", model("Icosahedron", kViewTypePoly)},
        {"dual-compound.png", model("Icosahedron", kViewTypePolyAndDual)},
        {"stellation-miller-1.png", stellation(kCmdCriteriaMillersRules, 1)},
        {"stellation-miller-2.png", stellation(kCmdCriteriaMillersRules, 2)},
        {"stellation-miller-3.png", stellation(kCmdCriteriaMillersRules, 3)},
        {"stellation-mainline-4.png", stellation(kCmdCriteriaMainline, 4)},
        {"stellation-final.png",
         [&p](Pictures&) {
             if (!p.Open("Icosahedron"))
                 return false;
             p.Run(kCmdCriteriaMillersRules);
             p.OnePane(kViewTypeUniStellation);
             p.Run(kCmdFinalStellation);
             p.Run(kCmdFitView);
             return true;
         }},
        {"stellation-diagram.png",
         [&p](Pictures&) {
             if (!p.Open("Icosahedron"))
                 return false;
             // The same criterion and the same two steps as stellation-miller-2.png, shown in the
             // diagram's view.
             p.Run(kCmdCriteriaMillersRules);
             p.OnePane(kViewTypeStelDiagram);
             p.Run(kCmdNextStellation);
             p.Run(kCmdNextStellation);
             return true;
         }},
        {"cell-diagram.png",
         [&p](Pictures&) {
             if (!p.Open("Icosahedron"))
                 return false;
             p.Run(kCmdCriteriaMillersRules);
             p.OnePane(kViewTypeCellDiagram);
             p.Run(kCmdNextStellation);
             p.Run(kCmdNextStellation);
             return true;
         }},
        {"faceting-diagram.png", model("Icosahedron", kViewTypeFacetDiagram)},
        {"vertex-figure.png", model("Icosidodecahedron", kViewTypeVertexFigure)},
        {"compound.png",
         [&p](Pictures&) {
             if (!p.Open("Cube"))
                 return false;
             p.Run(kCmdAddBaseAndDual);
             p.OnePane(kViewTypePoly);
             return true;
         }},
        {"morph-truncation.png", model("Cube", kViewTypeMorphTruncating)},
        {"net-unfolded.png", model("Truncated Octahedron", kViewTypeNet2D)},
        {"net-folding.png", model("Truncated Octahedron", kViewTypeNet3D)},
        {"cross-section.png", model("Cuboctahedron", kViewTypeSlice)},
        {"rainbow.png",
         [&p](Pictures&) {
             if (!p.Open("Snub Cube"))
                 return false;
             p.OnePane(kViewTypePoly);
             p.Run(kCmdRainbowColorMode);
             return true;
         }},
        {"spheres-cylinders.png",
         [&p](Pictures&) {
             // Given a second time to take back the mode rainbow.png's step turned on, so the two
             // steps belong together in this order. The next two steps undo their forerunner's
             // commands in the same way.
             p.Run(kCmdRainbowColorMode);
             if (!p.Open("Cuboctahedron"))
                 return false;
             p.OnePane(kViewTypePoly);
             p.Run(kCmdShowVertices);
             p.Run(kCmdShowEdges);
             p.Run(kCmdUseSpheresAndCylinders);
             return true;
         }},
        {"kit-style.png",
         [&p](Pictures&) {
             p.Run(kCmdUseSpheresAndCylinders);
             p.Run(kCmdShowVertices);
             p.Run(kCmdShowEdges);
             if (!p.Open("Icosidodecahedron"))
                 return false;
             p.OnePane(kViewTypePoly);
             p.Run(kCmdGeomagStyle);
             return true;
         }},
        {"tesseract.png",
         [&p](Pictures&) {
             p.Run(kCmdGeomagStyle);
             if (!p.Open("Tesseract"))
                 return false;
             p.OnePane(kViewTypePoly);
             return true;
         }},
        {"tesseract-cell.png", model("Tesseract", kViewTypeFace)},
        {"tesseract-net.png", model("Tesseract", kViewTypeNet2D)},
        {"tesseract-section.png", model("Tesseract", kViewTypeSlice)},
        {"window.png",
         [&p, &frame](Pictures&) {
             if (!p.Open("Icosahedron"))
                 return false;
             frame.SetLayout(1);
             p.Settle();
             p.Run(kCmdFitAllViews);
             return p.WriteWindow("window.png");
         }},
    };
    int failed = 0;
    for (const PictureStep& step : steps)
    {
        if (!step.make(p))
        {
            ++failed;
            continue;
        }
        // Compared as a std::string because file is a char pointer, and == on two pointers would
        // compare addresses.
        if (std::string(step.file) != "window.png" && !p.Write(step.file))
            ++failed;
        // What the program said on the way, so that a picture that shows a refusal is noticed.
        for (const auto& call : services.services.calls)
            if (!call.text.empty())
                std::printf("  %s said: %s\n", step.file, call.text.c_str());
        services.services.Clear();
    }
    return failed == 0 ? 0 : 1;
}

class ManualPicturesApp final : public CPolyApp
{
public:
    bool OnInit() override
    {
        if (argc != 2)
        {
            std::fprintf(stderr, "usage: orvane_manual_pictures FOLDER\n");
            return false;
        }
        // Made absolute before the program's own start-up, so a later change of the working
        // directory can't move the output.
        gFolder = std::filesystem::absolute(argv[1].utf8_string()).string();
        std::filesystem::create_directories(gFolder);
        if (!CPolyApp::OnInit())
            return false;
        // Queued so that the pictures are made inside the running main loop, after start-up has
        // finished. ExitMainLoop needs that loop to be running.
        CallAfter([this] {
            auto* frame = dynamic_cast<CMainFrame*>(GetTopWindow());
            CPolyDoc* document = GetDocument();
            gResult = frame && document ? MakePictures(*document, *frame) : 2;
            if (frame)
                frame->Destroy();
            ExitMainLoop();
        });
        return true;
    }
    int OnRun() override
    {
        // The base's result is dropped in favour of the pictures' own.
        CPolyApp::OnRun();
        return gResult;
    }

protected:
    wxFrame* CreateMainFrame(CPolyDoc* document) override
    {
        auto* frame = new CMainFrame(document);
        // This size also sets the proportions of window.png.
        frame->SetSize(0, 0, 1000, 700);
        return frame;
    }
};
}  // namespace

wxIMPLEMENT_APP(ManualPicturesApp);
