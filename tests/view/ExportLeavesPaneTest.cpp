// After File > Export Image/Video... the pane goes on following the model: the models drawn next
// come out pixel for pixel as they did before the export, through the window's own paint.

#include "document/ExportSettings.h"
#include "kernel/Progress.h"
#include "kernel/ScriptedServices.h"
#include "platform/CommandIds.h"
#include "platform/DialogDriver.h"
#include "support/ExternalReaders.h"
#include "render/ImageExportFiles.h"
#include "ui/ExportImageDialog.h"
#include "view/ImageExportFields.h"
#include "view/ImageExportRenderer.h"
#include "view/PaneFixture.h"
#include "view/ScriptedImageExport.h"

#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <functional>
#include <string>

namespace export_leaves_pane_test
{
namespace
{
using namespace scripted_image_export;

class ExportLeavesPaneTest : public ScriptedImageExportFixture
{
protected:

    // The pane as the window paints it after the model changed: a refresh and the events after it.
    static PaneFrame PaintAndRead(CPolyView* pane)
    {
        PaneFrame frame;
        bool drawn = false;
        pane->GetCanvas()->SetFrameDrawnCallback([&](GLCanvasWindow& canvas) {
            const wxSize size = canvas.GetClientSize() * canvas.GetContentScaleFactor();
            frame.width = size.x;
            frame.height = size.y;
            frame.rgb.assign(size_t(size.x) * size_t(size.y) * 3, 0);
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glReadPixels(0, 0, size.x, size.y, GL_RGB, GL_UNSIGNED_BYTE, frame.rgb.data());
            drawn = true;
        });
        pane->GetCanvas()->Refresh(false);
        PumpEventsUntil([&] { return drawn; }, 400);
        pane->GetCanvas()->SetFrameDrawnCallback(nullptr);
        return frame;
    }

    // The share of pixels that differ by more than a little.
    static double Differing(const PaneFrame& a, const PaneFrame& b)
    {
        if (a.width != b.width || a.height != b.height || a.rgb.empty())
            return 1.0;
        size_t differ = 0;
        for (size_t i = 0; i + 2 < a.rgb.size(); i += 3)
            differ += std::abs(a.rgb[i] - b.rgb[i]) + std::abs(a.rgb[i + 1] - b.rgb[i + 1]) +
                          std::abs(a.rgb[i + 2] - b.rgb[i + 2]) >
                      24;
        return double(differ) / double(a.rgb.size() / 3);
    }

    // The octahedron and the cube as the pane paints them, the cube last.
    void ReadBoth(PaneFrame& octahedron, PaneFrame& cube)
    {
        ASSERT_NE(OpenModel("Octahedron"), nullptr);
        octahedron = PaintAndRead(Pane(0));
        ASSERT_NE(OpenModel("Cube"), nullptr);
        cube = PaintAndRead(Pane(0));
    }

};

TEST_F(ExportLeavesPaneTest, ThePaneDrawsTheNextModelsAsBeforeAnExport)
{
    PaneFrame octahedron, cube;
    ReadBoth(octahedron, cube);
    ASSERT_GT(Differing(octahedron, cube), 0.02) << "the two models look alike";

    struct Case
    {
        const char* name;
        const char* file;
        int width, height, overSample;
        bool sameSize;
    };
    const Case kCases[] = {
        {"a picture of the pane's size", "same.png", 0, 0, 1, true},
        {"a larger over-sampled picture", "large.png", 900, 700, 3, false},
        {"a small picture", "small.bmp", 40, 30, 1, false},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        gAnswer.fileName = c.file;
        gAnswer.imageType = GetExportFilterIndex(c.file) + 1;
        gAnswer.sameSizeAsView = c.sameSize;
        gAnswer.width = c.width;
        gAnswer.height = c.height;
        gAnswer.overSample = c.overSample;
        ASSERT_TRUE(Pane(0)->ExportImage());
        PaneFrame afterOctahedron, afterCube;
        ReadBoth(afterOctahedron, afterCube);
        EXPECT_LT(Differing(afterOctahedron, octahedron), 0.002);
        EXPECT_LT(Differing(afterCube, cube), 0.002);
    }
}

TEST_F(ExportLeavesPaneTest, ThePaneDrawsTheNextModelsAsBeforeAnExportThroughTheDialog)
{
    PaneFrame octahedron, cube;
    ReadBoth(octahedron, cube);
    SetExportImageAsker(AskExportImage);
    const std::string path = gAnswer.folder + "/dialog.png";
    std::filesystem::remove(path);
    DialogDriver driver({[&](wxDialog& top) { return AnswerRealExportDialog(top, "dialog.png", "300", "200"); }});
    wxCommandEvent event(wxEVT_MENU, kCmdExportImage);
    mFrame->ProcessWindowEvent(event);
    EXPECT_FALSE(driver.TimedOut());
    EXPECT_TRUE(std::filesystem::exists(path));
    PaneFrame afterOctahedron, afterCube;
    ReadBoth(afterOctahedron, afterCube);
    EXPECT_LT(Differing(afterOctahedron, octahedron), 0.002);
    EXPECT_LT(Differing(afterCube, cube), 0.002);
}
// Under the progress window of an animation the pane repaints as it was before the export, not
// with the frame's camera fitted tightly to a picture of another shape.
TEST_F(ExportLeavesPaneTest, ThePaneRepaintedDuringAnAnimationShowsItAsBefore)
{
    ASSERT_NE(OpenModel("Cube"), nullptr);
    CPolyView* pane = Pane(0);
    const PaneFrame before = PaintAndRead(pane);
    gAnswer.fileName = "repaint.gif";
    gAnswer.imageType = GetExportFilterIndex("repaint.gif") + 1;
    gAnswer.isAnimation = true;
    gAnswer.width = 60;
    gAnswer.height = 120;
    gAnswer.overSample = 1;
    gAnswer.numFrames = 4;
    gAnswer.numRotations = "1/4";
    gAnswer.fit = true;
    static int64_t now = 0;
    // Every clock reading is two seconds on: the window opens at the first report.
    const ProgressClock savedClock = SetProgressClock([] { return now += 2000; });
    ScriptedServices services;
    std::vector<PaneFrame> painted;
    services.onPump = [&] { painted.push_back(PaintAndRead(pane)); };
    UserServices* savedServices = SetServices(&services);
    const bool exported = pane->ExportImage();
    SetServices(savedServices);
    SetProgressClock(savedClock);
    EXPECT_TRUE(exported);
    ASSERT_GE(painted.size(), 4u);
    for (size_t i = 0; i < painted.size(); ++i)
        EXPECT_LT(Differing(painted[i], before), 0.002) << "repaint " << i;
    EXPECT_LT(Differing(PaintAndRead(pane), before), 0.002) << "after the export";
}
}  // namespace
}  // namespace export_leaves_pane_test
