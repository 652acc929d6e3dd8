// A tour exported as an animation: which event each frame shows and how many frames a still hold
// stands for, the export dialog's tour box and the fields it greys, the tour pane's "Export Video...",
// and the numbered pictures of an export read back with FreeImage.

#include "document/ExportSettings.h"
#include "document/TourEvent.h"
#include "kernel/ProgramClock.h"
#include "kernel/TransitionSettings.h"
#include "platform/CommandIds.h"
#include "render/ImageExportFiles.h"
#include "support/ExternalReaders.h"
#include "ui/ExportImageDialog.h"
#include "view/ImageExportFields.h"
#include "view/ImageExportRenderer.h"
#include "view/PaneFixture.h"
#include "view/ScriptedImageExport.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/menu.h>
#include <wx/textctrl.h>

// After wx: FreeImage's header defines names that wx takes for a Windows build.
#include <FreeImage.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace tour_export_test
{
using namespace scripted_image_export;

TransitionSettings Transition(int type, double duration)
{
    TransitionSettings s;
    s.type = type;
    s.duration = duration;
    return s;
}

class TourExportTest : public ScriptedImageExportFixture
{
protected:
    void SetUp() override
    {
        ScriptedImageExportFixture::SetUp();
        if (IsSkipped())
            return;
        mDocument->ClearTour();
    }
    void TearDown() override
    {
        if (!IsSkipped())
        {
            mDocument->ClearTour();
            SetFrozenTime(-1.0);
        }
        ScriptedImageExportFixture::TearDown();
    }

    // Cube holding 1 s and cut to the icosahedron, which holds 0.5 s and slides sideways for 0.5 s
    // to the octahedron, which holds 1 s and slides back for 0.5 s: 3 s once through, 3.5 s looped.
    std::vector<TourEvent*> MakeTour()
    {
        struct Step
        {
            const char* model;
            float hold;
            TransitionSettings transition;
        };
        const Step steps[] = {{"Cube", 1.0f, Transition(TransitionSettings::kTypeNone, 0.0)},
                              {"Icosahedron", 0.5f, Transition(TransitionSettings::kTypeSideways, 0.5)},
                              {"Octahedron", 1.0f, Transition(TransitionSettings::kTypeSideways, 0.5)}};
        std::vector<TourEvent*> events;
        for (const Step& s : steps)
        {
            const Poly* poly = OpenModel(s.model);
            EXPECT_NE(poly, nullptr) << s.model;
            mNames.push_back(poly ? poly->GetBaseName() : "");
            TourEvent* e = mDocument->AddToTour();
            EXPECT_NE(e, nullptr) << s.model;
            if (!e)
                return {};
            e->mHoldTime = s.hold;
            e->mTransition = s.transition;
            events.push_back(e);
        }
        return events;
    }

    ImageExportFields TourFields(const char* name) const
    {
        ImageExportFields fields = gAnswer;
        fields.fileName = name;
        fields.imageType = GetExportFilterIndex(name) + 1;
        fields.isAnimation = true;
        fields.tour = true;
        fields.seamless = false;
        fields.fps = 10.0f;
        fields.numFrames = 30;
        fields.width = 64;
        fields.height = 48;
        fields.overSample = 1;
        fields.fit = false;
        fields.fitLoose = false;
        return fields;
    }

    static void Tick(wxCheckBox* box, bool on)
    {
        box->SetValue(on);
        wxCommandEvent event(wxEVT_CHECKBOX, box->GetId());
        event.SetInt(on);
        event.SetEventObject(box);
        box->ProcessWindowEvent(event);
    }

    // The base names of the tour's models, in tour order.
    std::vector<std::string> mNames;
};

struct Picture
{
    int w = 0, h = 0;
    std::vector<uint32_t> pixels;
    bool operator==(const Picture&) const = default;
};

Picture ReadPicture(const std::string& path)
{
    Picture picture;
    FIBITMAP* read = FreeImage_Load(FreeImage_GetFIFFromFilename(path.c_str()), path.c_str(), 0);
    if (!read)
        return picture;
    picture.w = int(FreeImage_GetWidth(read));
    picture.h = int(FreeImage_GetHeight(read));
    for (int y = 0; y < picture.h; ++y)
        for (int x = 0; x < picture.w; ++x)
        {
            RGBQUAD c;
            FreeImage_GetPixelColor(read, unsigned(x), unsigned(y), &c);
            picture.pixels.push_back(uint32_t(c.rgbRed) << 16 | uint32_t(c.rgbGreen) << 8 | c.rgbBlue);
        }
    FreeImage_Unload(read);
    return picture;
}

TEST_F(TourExportTest, EachFrameShowsItsEventAndAStillHoldStandsForItsFrames)
{
    const std::vector<TourEvent*> e = MakeTour();
    ASSERT_EQ(e.size(), 3u);
    ImageExportFields fields = TourFields("tour.png");
    ASSERT_TRUE(fields.IsTourExport());
    ImageExportRenderer renderer(*Pane(0), fields);
    ASSERT_EQ(renderer.GetFrameCount(), 30);
    mDocument->SetCurrentTourEvent(nullptr);

    // Frames 0.1 s apart. A frame on the end of a hold goes on to what follows it; a still frame
    // stands for the frames up to the end of its hold, a transition's frame for itself.
    struct Case
    {
        int frame;
        int event;  // current event
        bool moving;
        int stands;
    };
    const Case kCases[] = {
        {0, 0, false, 11}, {5, 0, false, 6},  {9, 0, false, 2},  {10, 1, false, 6}, {14, 1, false, 2},
        {15, 2, true, 1},  {17, 2, true, 1},  {19, 2, true, 1},  {20, 2, false, 11}, {29, 2, false, 2},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.frame);
        EXPECT_EQ(Pane(0)->PrepareExportFrame(fields, renderer, c.frame), c.stands);
        EXPECT_EQ(mDocument->GetCurrentTourEvent(), e[size_t(c.event)]);
        EXPECT_EQ(GetCurrentPoly()->InTransition(), c.moving);
        EXPECT_DOUBLE_EQ(GetElapsedSeconds(true), c.frame * 0.1);
        if (!c.moving)
        {
            EXPECT_EQ(GetCurrentPoly()->GetBaseName(), mNames[size_t(c.event)]);
        }
    }
    // Coming back to a frame on the end of a hold, the clock comes from later: the hold's last frame.
    EXPECT_EQ(Pane(0)->PrepareExportFrame(fields, renderer, 10), 1);
    EXPECT_EQ(mDocument->GetCurrentTourEvent(), e[0]);
    EXPECT_EQ(GetCurrentPoly()->GetBaseName(), mNames[0]);

    // A hold of 2 s at 25 frames a second stands for 51 frames from its start.
    e[0]->mHoldTime = 2.0f;
    fields.fps = 25.0f;
    fields.numFrames = 100;
    renderer.SetFrameSize(false);
    mDocument->SetCurrentTourEvent(nullptr);
    EXPECT_EQ(Pane(0)->PrepareExportFrame(fields, renderer, 0), 51);
}

TEST_F(TourExportTest, TheTourBoxIsGreyedWithoutATourAndATourTakesItsLength)
{
    ASSERT_NE(OpenModel("Cube"), nullptr);
    ImageExportFields fields = TourFields("tour.png");
    {
        // No tour: unticked and greyed, even with the animation ticked.
        ImageExportRenderer renderer(*Pane(0), fields);
        ExportImageDialog dialog(mFrame, *Pane(0), fields, renderer);
        EXPECT_FALSE(dialog.Tour()->GetValue());
        EXPECT_FALSE(dialog.Tour()->IsEnabled());
        EXPECT_TRUE(dialog.Rotations()->IsEnabled());
        EXPECT_TRUE(dialog.Orientation()->IsEnabled());
        EXPECT_TRUE(dialog.Frames()->IsEnabled());
    }
    ASSERT_EQ(MakeTour().size(), 3u);
    fields = TourFields("tour.png");
    ImageExportRenderer renderer(*Pane(0), fields);
    ExportImageDialog dialog(mFrame, *Pane(0), fields, renderer);
    ASSERT_TRUE(dialog.Tour()->GetValue());
    EXPECT_TRUE(dialog.Tour()->IsEnabled());
    // The tour decides the pictures and their number: 3 s at 10 frames a second.
    for (wxWindow* w : std::vector<wxWindow*>{dialog.Rotations(), dialog.Orientation(), dialog.Fit(), dialog.FitLoose(),
                                              dialog.Borders(), dialog.Tilt(), dialog.Length(), dialog.Frames()})
        EXPECT_FALSE(w->IsEnabled()) << w->GetLabel();
    EXPECT_TRUE(dialog.FrameRate()->IsEnabled());
    EXPECT_EQ(dialog.Frames()->GetValue(), "30");
    EXPECT_EQ(dialog.Length()->GetValue(), "3");
    // Looped, the last transition counts; at 25 frames a second 3.5 s are 88 frames (87.5 rounded).
    Tick(dialog.Seamless(), true);
    EXPECT_EQ(dialog.Frames()->GetValue(), "35");
    dialog.FrameRate()->SetValue("25");
    EXPECT_EQ(dialog.Frames()->GetValue(), "88");
    EXPECT_EQ(dialog.Length()->GetValue(), "3.52");

    // Unticked, the turn comes back; without the animation the box greys.
    Tick(dialog.Tour(), false);
    EXPECT_TRUE(dialog.Rotations()->IsEnabled());
    EXPECT_TRUE(dialog.Frames()->IsEnabled());
    EXPECT_TRUE(dialog.Orientation()->IsEnabled());
    Tick(dialog.Animation(), false);
    EXPECT_FALSE(dialog.Tour()->IsEnabled());
    Tick(dialog.Animation(), true);
    Tick(dialog.Tour(), true);
    EXPECT_FALSE(dialog.Frames()->IsEnabled());

    // Closing the tour leaves no box to tick.
    mDocument->ClearTour();
    Tick(dialog.Animation(), true);
    EXPECT_FALSE(dialog.Tour()->GetValue());
    EXPECT_FALSE(dialog.Tour()->IsEnabled());
}

TEST_F(TourExportTest, TheTourPaneExportsTheTourAndIsGreyedWithoutOne)
{
    ASSERT_NE(OpenModel("Cube"), nullptr);
    GetExportSettings().isAnimation = 0;
    GetExportSettings().tour = 0;
    EXPECT_FALSE(TourBar::CanExportVideo());
    ASSERT_EQ(MakeTour().size(), 3u);
    EXPECT_TRUE(TourBar::CanExportVideo());
    TourBar* bar = mFrame->GetTourBar();
    std::unique_ptr<wxMenu> menu(bar->PrepareContextMenu(wxPoint(5, 5), false, false));
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(menu->FindItem(kCmdExportImage), nullptr);
    EXPECT_EQ(menu->FindItem(kCmdExportImage)->GetItemLabelText(), "Export Video...");

    // The dialog opens with the tour ticked; cancelled, nothing is written.
    gAnswerOk = false;
    mDocument->PlayTour(nullptr);
    EXPECT_FALSE(bar->ExportVideo());
    EXPECT_TRUE(gAsked);
    EXPECT_TRUE(gOffered.IsTourExport());
    EXPECT_FALSE(mDocument->IsTourPlaying());
}

TEST_F(TourExportTest, AnExportedTourIsNumberedPicturesOfItsEvents)
{
    const std::vector<TourEvent*> e = MakeTour();
    ASSERT_EQ(e.size(), 3u);
    gAnswer = TourFields("tour.png");
    for (int n = 0; n < 31; ++n)
        std::filesystem::remove(NumberedFramePath(gAnswer.GetPath(), n));
    ASSERT_TRUE(Pane(0)->ExportImage());
    EXPECT_FALSE(std::filesystem::exists(NumberedFramePath(gAnswer.GetPath(), 30)));
    std::vector<Picture> frames;
    for (int n = 0; n < 30; ++n)
    {
        frames.push_back(ReadPicture(NumberedFramePath(gAnswer.GetPath(), n)));
        ASSERT_EQ(frames.back().w, 64) << n;
        ASSERT_EQ(frames.back().h, 48) << n;
    }
    EXPECT_EQ(frames[3], frames[0]);
    EXPECT_EQ(frames[13], frames[11]);
    EXPECT_EQ(frames[28], frames[22]);
    EXPECT_NE(frames[0], frames[13]);
    EXPECT_NE(frames[13], frames[25]);
    EXPECT_NE(frames[17], frames[13]);
    EXPECT_NE(frames[17], frames[25]);

    // Each hold is the still picture of its event.
    const std::vector<std::pair<int, int>> holds = {{0, 2}, {1, 13}, {2, 25}};
    for (const auto& [event, frame] : holds)
    {
        SCOPED_TRACE(event);
        mDocument->SetCurrentTourEvent(e[size_t(event)]);
        mDocument->ShowTourEvent(true, nullptr);
        gAnswer = TourFields("still.png");
        gAnswer.isAnimation = false;
        ASSERT_TRUE(Pane(0)->ExportImage());
        EXPECT_EQ(ReadPicture(gAnswer.GetPath()), frames[size_t(frame)]);
    }
}
}  // namespace tour_export_test
