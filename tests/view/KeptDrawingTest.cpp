// The model's geometry kept between frames: whichever road changes the model, its colours or what
// is shown, the pane's next frames equal a fresh drawing of the same model, and a turned camera
// replays the kept geometry to the same pixels a fresh drawing gives.

#include "PaneFixture.h"
#include "document/UndoList.h"
#include "document/WholeModelUndo.h"
#include "kernel/SceneParameters.h"
#include "kernel/Shell.h"
#include "kernel/Transform3D.h"
#include "kernel/ViewTypes.h"
#include "model/ElementDisplayOptions.h"
#include "model/FaceVert.h"
#include "platform/CommandIds.h"
#include "render/KeptDrawing.h"
#include "support/ModelUndoByCopy.h"
#include "view/TitleButtons.h"

#include <cmath>
#include <functional>

namespace kept_drawing_test
{
namespace
{
constexpr uint32_t kPureRed = 0x0000FF;

class KeptDrawingTest : public PaneFixture
{
protected:
    void SetUp() override
    {
        PaneFixture::SetUp();
        if (IsSkipped())
            return;
        InstallModelUndoByCopy();
        ClearUndoList();
        mPane = Pane(0);
        ASSERT_NE(mPane, nullptr);
        mPane->Activate(true);
        mPane->SetViewType(kViewTypePoly, false);
        CPolyView::SetMouseMode(kMouseModeSelect);
    }

    void TearDown() override
    {
        if (!IsSkipped())
        {
            KeptDrawing::SetEnabled(true);
            GetElementDisplayOptions().mDiagnosticLabelFlags = 0;
            ClearUndoList();
            WholeModelUndo::SetModelFunctions(nullptr, nullptr);
        }
        PaneFixture::TearDown();
    }

    // The pane drawn now, without its message line.
    PaneFrame Look()
    {
        Pump();
        NewView::ClearAllMessages();
        return DrawAndRead(mPane);
    }

    static int DifferingPixels(const PaneFrame& a, const PaneFrame& b)
    {
        if (a.width != b.width || a.height != b.height)
            return -1;
        int n = 0;
        for (size_t i = 0; i < a.rgb.size(); i += 3)
            n += a.rgb[i] != b.rgb[i] || a.rgb[i + 1] != b.rgb[i + 1] || a.rgb[i + 2] != b.rgb[i + 2];
        return n;
    }

    // Three frames after a change, each equal to a fresh drawing of the pane as it stands; answers
    // how many of them replayed kept geometry.
    int ThreeFramesAsFresh()
    {
        KeptDrawing::SetEnabled(false);
        const PaneFrame fresh = Look();
        KeptDrawing::SetEnabled(true);
        EXPECT_GT(fresh.CountLit(0, 0, fresh.width, fresh.height), 1000) << "the model is drawn";
        int replays = 0;
        for (int i = 0; i < 3; ++i)
        {
            const unsigned before = KeptDrawing::ReplayCount();
            const PaneFrame frame = Look();
            replays += KeptDrawing::ReplayCount() > before ? 1 : 0;
            EXPECT_EQ(DifferingPixels(frame, fresh), 0) << "frame " << i;
        }
        return replays;
    }

    // The camera turned about the pane's up axis.
    void TurnCamera(double radians)
    {
        Transform3D camera;
        mPane->GetCameraTransform(camera);
        const double distance = Vec3Length(camera.t);
        Vec3D right, up, back;
        camera.m.GetColumn(right, 0);
        camera.m.GetColumn(up, 1);
        camera.m.GetColumn(back, 2);
        const double c = std::cos(radians), s = std::sin(radians);
        Vec3D turnedRight, turnedBack;
        Vec3Scale(turnedRight, right, c);
        Vec3AddScaledTo(turnedRight, -s, back);
        Vec3Scale(turnedBack, back, c);
        Vec3AddScaledTo(turnedBack, s, right);
        camera.m.SetColumns(turnedRight, up, turnedBack);
        Vec3Scale(camera.t, turnedBack, distance);
        mPane->SetCameraTransform(camera);
    }

    void SetAllColors(uint32_t color)
    {
        mScripted.services.PushAnswer(int(color));
        RunCommand(kCmdSetAllFaceColors);
    }

    CPolyView* mPane = nullptr;
};

// Each road: the first frame after it draws the model afresh (never the geometry kept before), the
// second keeps it and the third replays it; a camera turn alone replays from the first frame.
TEST_F(KeptDrawingTest, EveryRoadTheModelChangesByShowsWhatAFreshDrawingShows)
{
    struct Road
    {
        const char* name;
        std::function<void()> take;
        int replays;  // of the three frames after it
    };
    const std::function<void()> finish = [this] { mDocument->FinishAllTransitions(); };
    const Road roads[] = {
        {"open the icosahedron", [this] { ASSERT_NE(OpenModel("3.3.3.3.3"), nullptr); }, 1},
        {"make the dual the model",
         [&] {
             mPane->SetViewType(kViewTypeDual, false);
             ASSERT_TRUE(mPane->OnTitleButton(0, kTitleMakeBase, 0));
             finish();
             mPane->SetViewType(kViewTypePoly, false);
         },
         1},
        {"undo", [&] { RunCommand(kCmdUndo); finish(); }, 1},
        {"redo", [&] { RunCommand(kCmdRedo); finish(); }, 1},
        // One colour on both sides of every face: no face turning its back changes the picture.
        {"recolour every face", [this] { SetAllColors(kPureRed); }, 1},
        {"turn the camera", [this] { TurnCamera(M_PI / 8.0); }, 3},
        {"show the edges", [this] { RunCommand(kCmdShowEdges); }, 1},
        {"show the vertices", [this] { RunCommand(kCmdShowVertices); }, 1},
        {"turn the camera with edges and vertices shown", [this] { TurnCamera(M_PI / 8.0); }, 3},
        // Faces are pushed back behind the edges on them by as much as the camera's distance asks.
        {"bring the camera nearer with edges and vertices shown", [this] { ScaleCameraDistance(mPane, 0.8); }, 1},
        // Labels face the camera: drawn each frame over the kept shapes, which a turn still replays.
        {"show face and vertex numbers", [this] { RunCommand(kCmdDiagnosticsFaceVertexNumbers); }, 1},
        {"turn the camera with numbers shown", [this] { TurnCamera(M_PI / 8.0); }, 3},
        {"hide the numbers", [this] { RunCommand(kCmdDiagnosticsNone); }, 1},
        // Back colours again: faces that turned round are drawn afresh before they are kept.
        {"undo the colours", [&] { RunCommand(kCmdUndo); finish(); }, 1},
        {"turn the camera over faces with back colours", [this] { TurnCamera(M_PI / 2.0); }, 1},
        {"open the cube", [this] { ASSERT_NE(OpenModel("4.4.4"), nullptr); }, 1},
        {"make its 4D prism", [&] { RunCommand(kCmdCreate4DPrism); finish(); }, 1},
        {"turn the camera round the prism", [this] { TurnCamera(M_PI / 8.0); }, 3},
    };
    for (const Road& road : roads)
    {
        SCOPED_TRACE(road.name);
        road.take();
        EXPECT_EQ(ThreeFramesAsFresh(), road.replays);
    }
    const Poly* poly = GetCurrentPoly();
    ASSERT_NE(poly, nullptr);
    EXPECT_NE(poly->mPolytope, nullptr);
}
// Each eye of a stereo picture keeps its own drawing of the model: a big model turned in stereo
// replays both eyes' geometry instead of walking the model twice a frame, and each eye shows what a
// fresh drawing of it shows, in every kind of stereo.
TEST_F(KeptDrawingTest, EachStereoEyeKeepsItsOwnDrawing)
{
    struct StereoOff
    {
        std::function<void()> off;
        ~StereoOff() { off(); }
    } stereoOff{[this] { RunCommand(kCmdStereoOff); }};
    ASSERT_NE(OpenModel("3.3.3.3.3"), nullptr);
    // One colour on both sides of every face, so that a turn is a turn of the camera alone.
    SetAllColors(kPureRed);
    struct Road
    {
        const char* name;
        std::function<void()> take;
        int replays;
    };
    const Road roads[] = {
        {"side by side", [this] { RunCommand(kCmdStereoParallel); }, 1},
        {"turn the camera side by side", [this] { TurnCamera(M_PI / 8.0); }, 3},
        {"cross-eyed", [this] { RunCommand(kCmdStereoCrossEyed); }, 1},
        {"turn the camera cross-eyed", [this] { TurnCamera(M_PI / 8.0); }, 3},
        // The glasses' tint colours the faces: a drawing kept under one tint is not another's.
        {"red and cyan glasses", [this] { RunCommand(kCmdStereoRedCyan); }, 1},
        {"turn the camera with red and cyan glasses", [this] { TurnCamera(M_PI / 8.0); }, 3},
        {"red and blue glasses", [this] { RunCommand(kCmdStereoRedBlue); }, 1},
        {"turn the camera with red and blue glasses", [this] { TurnCamera(M_PI / 8.0); }, 3},
        {"stereo off", [this] { RunCommand(kCmdStereoOff); }, 1},
    };
    for (const Road& road : roads)
    {
        SCOPED_TRACE(road.name);
        road.take();
        EXPECT_EQ(ThreeFramesAsFresh(), road.replays);
    }
}

// The Folding Net pane keeps its facelets and tabs while the fold stays: a repaint or a turned
// camera replays them, a new fold draws afresh.
TEST_F(KeptDrawingTest, AFoldingNetIsKeptWhileItsFoldStays)
{
    double& fold = GetSceneParameters().foldRatio;
    struct FoldBack
    {
        double& fold;
        double saved = fold;
        ~FoldBack() { fold = saved; }
    } foldBack{fold};
    ASSERT_NE(OpenModel("3.3.3.3.3"), nullptr);
    const auto refold = [&](double ratio) {
        fold = ratio;
        GetShell().InvalidateAllViews(false, 0);
    };
    struct Road
    {
        const char* name;
        std::function<void()> take;
        int replays;
    };
    const Road roads[] = {
        {"show the folding net half folded", [&] { mPane->SetViewType(kViewTypeNet3D, false); refold(0.5); }, 1},
        {"turn the camera", [this] { TurnCamera(M_PI / 8.0); }, 3},
        {"fold it further", [&] { refold(0.75); }, 1},
        {"turn the camera again", [this] { TurnCamera(M_PI / 8.0); }, 3},
        // The eye stays and the view swings across the nets: no nearer to them nor further.
        {"turn the camera where it stands", [this] { mPane->RotateViewAboutAxis(Vec3D{0, 1, 0}, 5.0, false); }, 3},
        // The facelets' numbers face the camera and are drawn with them: every frame afresh.
        {"number the facelets", [this] { RunCommand(kCmdDiagnosticsFaceletNumbers); }, 0},
        {"turn the camera with numbers shown", [this] { TurnCamera(M_PI / 8.0); }, 0},
        {"hide the numbers", [this] { RunCommand(kCmdDiagnosticsNone); }, 1},
    };
    for (const Road& road : roads)
    {
        SCOPED_TRACE(road.name);
        road.take();
        EXPECT_EQ(ThreeFramesAsFresh(), road.replays);
    }
}
}  // namespace
}  // namespace kept_drawing_test
