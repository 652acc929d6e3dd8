// The model pane's mouse: drags through the action codes move the scene values and the pane's own
// values by their rates, fast releases throw them, the modes and view types stop what no pane needs.
// Mouse events are the window system's own, given to the pane's canvas; time is the frozen clock.

#include "document/ModelRecord.h"
#include "kernel/MemBlock.h"
#include "kernel/MouseThrow.h"
#include "kernel/ProgramClock.h"
#include "kernel/SceneParameters.h"
#include "kernel/SceneThrows.h"
#include "kernel/ScriptedServices.h"
#include "kernel/TokenFile.h"
#include "kernel/Transform3D.h"
#include "kernel/ViewTypes.h"
#include "library/LibraryLookup.h"
#include "model/ElementDisplayOptions.h"
#include "model/MouseThrowState.h"
#include "model/Poly.h"
#include "platform/CommandIds.h"
#include "platform/DialogDriver.h"
#include "platform/GLCanvasWindow.h"
#include "polytope4d/Polytope4D.h"
#include "ui/EscapeCommands.h"
#include "ui/MainFrameFixture.h"
#include "view/PolyView.h"
#include "view/SectionDisplay.h"
#include "view/ViewDisplayOptions.h"

#include <gtest/gtest.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include <unistd.h>

namespace poly_view_mouse_test
{
namespace
{
constexpr int kShift = NewView::kShift;
constexpr int kCtrl = NewView::kCtrl;

// The two event types of a mouse button with the flag that the moves between them report as held,
// so that Drag can serve either button.
struct Button
{
    wxEventType down;
    wxEventType up;
    int held;
};
const Button kLeft{wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, NewView::kLeftButton};
const Button kRight{wxEVT_RIGHT_DOWN, wxEVT_RIGHT_UP, NewView::kRightButton};

// Runs each test on a single active pane with the clock frozen. The scene values, the throws and
// the mouse mode are shared by all panes, so TearDown has to put them back for the next test.
class PolyViewMouseTest : public MainFrameFixture
{
protected:
    void SetUp() override
    {
        MainFrameFixture::SetUp();
        // A skip in the base class returns only from its own SetUp, so this one has to stop by
        // itself before it touches the frame.
        if (IsSkipped())
            return;
        mSavedScene = GetSceneParameters();
        // The clock's former value is kept for TearDown. From here on time moves when a test calls
        // Advance, which makes speeds and distances exact.
        mPreviousTime = SetFrozenTime(mTime);
        SetMouseInterfaceType(0);
        EnableMouseThrows(true);
        StopAllMouseThrows();
        SetMouseThrowBounce(false);
        mFrame->SetLayout(kLayout1);
        Pump();
        ASSERT_NE(Pane(0), nullptr);
        Pane(0)->Activate(true);
    }

    void TearDown() override
    {
        if (!IsSkipped())
        {
            StopAllMouseThrows();
            CPolyView::SetMouseMode(kMouseModeSelect);
            // Make4D hangs an empty polytope on the current model. It is taken off while the frame
            // still stands, before the base class takes things down.
            if (Poly* poly = GetCurrentPoly())
                poly->mPolytope.reset();
            GetSceneParameters() = mSavedScene;
            gClampMorphing = true;
            SetExplosionImplodeAllowed(false);
            GetViewDisplayOptions().sectionDisplayMode = 0;
            SetFrozenTime(mPreviousTime);
        }
        MainFrameFixture::TearDown();
    }

    // Walks the list of views. The result is null when there are fewer views than asked for or
    // when the view is not a model pane, so tests check it before use.
    static CPolyView* Pane(int i)
    {
        NewView* v = NewView::GetFirstView();
        for (; v && i > 0; --i)
            v = v->next;
        return dynamic_cast<CPolyView*>(v);
    }

    // One mouse event of the window system at a canvas position.
    static void Send(CPolyView* pane, wxEventType type, int x, int y, int keys, int held)
    {
        // The position is in the canvas's own pixels with y growing downwards. The held flags give
        // the buttons down once the event has happened, so a press names its own button and a
        // release passes 0.
        wxWindow* canvas = pane->GetCanvas();
        wxMouseEvent event(type);
        event.SetPosition(wxPoint(x, y));
        event.SetShiftDown((keys & kShift) != 0);
        event.SetControlDown((keys & kCtrl) != 0);
        event.SetLeftDown((held & NewView::kLeftButton) != 0);
        event.SetMiddleDown((held & NewView::kMiddleButton) != 0);
        event.SetRightDown((held & NewView::kRightButton) != 0);
        event.SetEventObject(canvas);
        // ProcessEvent runs the handlers before it returns, so a test can check the result on its
        // next line without pumping events.
        canvas->GetEventHandler()->ProcessEvent(event);
    }

    void Advance(double seconds)
    {
        // The member and the frozen clock move together; setting the clock elsewhere in a test
        // would be undone by the next call.
        mTime += seconds;
        SetFrozenTime(mTime);
    }

    // A drag with the button and keys: moves of (stepX, stepY) every 20 ms, the release `rest`
    // seconds after the last move (a rest over 0.1 s throws nothing).
    void Drag(CPolyView* pane, const Button& button, int keys, int moves, int stepX, int stepY, double rest)
    {
        // The total way is moves times step: 5 moves of 20 pixels make 100 pixels in 0.1 seconds.
        // A move without a button comes first, so the pointer is already at the start when the
        // button goes down.
        int x = 300, y = 250;
        Send(pane, wxEVT_MOTION, x, y, keys, 0);
        Send(pane, button.down, x, y, keys, button.held);
        for (int i = 0; i < moves; ++i)
        {
            // Time has to pass before the move is sent, as a throw takes its speed from way over
            // time: 10 pixels in 0.02 seconds are 500 pixels per second.
            Advance(0.02);
            x += stepX;
            y += stepY;
            Send(pane, wxEVT_MOTION, x, y, keys, button.held);
        }
        Advance(rest);
        Send(pane, button.up, x, y, keys, 0);
    }

    // Steps every moving throw each 10 ms for the span, keeping the range the value went through.
    void StepFor(double seconds, const double& value, double& low, double& high)
    {
        // The value is a reference to the live scene value, so each comparison sees what the last
        // step made of it. The range starts at the value before the first step, which therefore
        // counts as visited.
        low = high = value;
        // The sum of hundredths is not exact, so the loop may take one step more or less than the
        // span divided by 0.01. Checks on the way covered need a tolerance for that.
        for (double t = 0.0; t < seconds; t += 0.01)
        {
            Advance(0.01);
            StepMouseThrows(nullptr);
            low = std::min(low, value);
            high = std::max(high, value);
        }
    }

    // A 4D model as far as the mouse is concerned: the current model holds a polytope.
    static void Make4D() { GetCurrentPoly()->mPolytope = std::make_unique<Polytope4D>(); }

    SceneParameters mSavedScene;
    // Starts well above zero and only grows within a test, since each test gets a fresh fixture.
    double mTime = 500.0;
    double mPreviousTime = -1.0;
};

// Compares the parts one by one, so the tolerance holds for each coordinate and not for the length
// of the difference.
void ExpectVec4Near(const Vec4D& a, const Vec4D& b, double tol)
{
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
    EXPECT_NEAR(a.w, b.w, tol);
}

// Places a 3D vector in the space w = 0, where a 3D model lies before any 4D turn.
Vec4D Embed(const Vec3D& v)
{
    return Vec4D{v.x, v.y, v.z, 0.0};
}

// The angle and axis of a 3D rotation from its matrix.
double RotationAngle(const Mat4& s)
{
    // The upper 3 by 3 part of a rotation has the trace 1 + 2 cos(angle). Rounding can push the
    // quotient just past 1, where acos gives no number, hence the clamp. The result lies between 0
    // and pi and carries no sign; RotationAxis tells the direction.
    const double trace = s.At(0, 0) + s.At(1, 1) + s.At(2, 2);
    return std::acos(std::clamp((trace - 1.0) / 2.0, -1.0, 1.0));
}

Vec3D RotationAxis(const Mat4& s)
{
    // The differences across the diagonal are the axis times 2 sin(angle). They vanish for a turn
    // by 0 or by pi, and the division below would fail, so this is for angles in between, such as
    // the one radian used here.
    Vec3D axis{s.At(2, 1) - s.At(1, 2), s.At(0, 2) - s.At(2, 0), s.At(1, 0) - s.At(0, 1)};
    Vec3Scale(axis, axis, 1.0 / Vec3Length(axis));
    return axis;
}
}  // namespace

// Both values move by 0.002 for each pixel, but in opposite directions: 5 moves of 20 pixels lower
// the fold from 0.5 to 0.3 and raise the morph from 0.3 to 0.5.
TEST_F(PolyViewMouseTest, CtrlLeftDragsFoldAndMorphByTheirRates)
{
    struct Case
    {
        const char* name;
        int type;
        // Points at the live scene value, so one loop can set and read whichever value the view
        // type drags.
        double* value;
        double start;
        double end;
    };
    SceneParameters& scene = GetSceneParameters();
    const Case kCases[] = {
        {"Folding Net: 100 pixels right unfold by 0.2", kViewTypeNet3D, &scene.foldRatio, 0.5, 0.3},
        {"morph: 100 pixels right morph by 0.2", kViewTypeMorphSizing, &scene.morphRatio, 0.3, 0.5},
    };
    CPolyView* pane = Pane(0);
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        // The start value is set after the type, so the drag begins at this number whatever the
        // change of type does to the scene.
        pane->SetViewType(c.type, false);
        *c.value = c.start;
        Drag(pane, kLeft, kCtrl, 5, 20, 0, 0.5);
        EXPECT_NEAR(*c.value, c.end, 1e-12);
        EXPECT_FALSE(AnyMouseThrowMoving()) << "a release after a rest throws nothing";
    }
}

// The same throw is run twice, clamped and unclamped. Its 50 pixels take the ratio from 0.5 to
// 0.6, and the short pause of 0.01 seconds before the release keeps its speed.
TEST_F(PolyViewMouseTest, AThrownMorphSwingsWhileClampedAndRunsOnWithout)
{
    CPolyView* pane = Pane(0);
    pane->SetViewType(kViewTypeMorphTruncating, false);
    double& ratio = GetSceneParameters().morphRatio;
    double low = 0.0, high = 0.0;

    ratio = 0.5;
    Drag(pane, kLeft, kCtrl, 5, 10, 0, 0.01);
    ASSERT_TRUE(GetSceneThrows().morph.IsMoving());
    // At 500 pixels per second and 0.002 a pixel the ratio moves by about 1 each second, so six
    // seconds take it to both ends several times.
    StepFor(6.0, ratio, low, high);
    // The comparison is exact on purpose: the swing has to land on 0 and 1 themselves and neither
    // overshoot nor turn round just short of them.
    EXPECT_EQ(low, 0.0);
    EXPECT_EQ(high, 1.0);

    StopAllMouseThrows();
    gClampMorphing = false;
    ratio = 0.5;
    Drag(pane, kLeft, kCtrl, 5, 10, 0, 0.01);
    ASSERT_TRUE(GetSceneThrows().morph.IsMoving());
    // The speed is read from the throw and not worked out from the drag, so the expected way below
    // follows the speed the release really gave.
    const float speed = GetSceneThrows().morph.GetVelocityX();
    const double released = ratio;
    StepFor(6.0, ratio, low, high);
    // Without the clamp the ratio runs one way, so its lowest value is the one at the release. The
    // highest is that value plus six seconds of travel; a surplus step of 0.01 seconds adds about
    // 0.01, well within the tolerance.
    EXPECT_EQ(low, released);
    EXPECT_NEAR(high, released + 6.0 * speed * 0.002, 0.05);
    EXPECT_GT(ratio, 4.0);
}

// The scale changes by 0.03 a pixel. Five moves of 10 pixels give 1.0 + 1.5 = 2.5, and five of -4
// pixels give 1.4 - 0.6 = 0.8. The release scale is the upper limit. The lower one is 1 for a
// release above 1, but the negative of the upper when imploding is allowed or the release is below
// 1.
TEST_F(PolyViewMouseTest, AThrownExplosionSwingsBetweenItsReleaseAndRest)
{
    struct Case
    {
        const char* name;
        double start;
        int step;  // pixels of each of the five moves
        bool implode;
        double low;
        double high;
    };
    const Case kCases[] = {
        {"exploded to 2.5", 1.0, 10, false, 1.0, 2.5},
        {"shrunk to 0.8", 1.4, -4, false, -0.8, 0.8},
        {"exploded to 2.5 with imploding allowed", 1.0, 10, true, -2.5, 2.5},
    };
    CPolyView* pane = Pane(0);
    pane->SetViewType(kViewTypePoly, false);
    ExplodeThrow& t = pane->GetExplodeThrow();
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        StopAllMouseThrows();
        // The option is set before the drag, because the range of the throw is worked out with it.
        SetExplosionImplodeAllowed(c.implode);
        pane->SetExplosion(c.start);
        Drag(pane, kLeft, kShift | kCtrl, 5, c.step, 0, 0.01);
        ASSERT_TRUE(t.IsMoving());
        EXPECT_NEAR(t.GetLow(), c.low, 1e-9);
        EXPECT_NEAR(t.GetHigh(), c.high, 1e-9);
        double scale = pane->GetExplosion(), low = 0.0, high = 0.0;
        // The scale comes from a getter and not through a reference, so StepFor cannot watch it.
        // The first step sets both bounds, which leaves the release scale out: the swing has to
        // come back to it to pass.
        for (int i = 0; i < 600; ++i)
        {
            Advance(0.01);
            StepMouseThrows(nullptr);
            scale = pane->GetExplosion();
            low = i == 0 ? scale : std::min(low, scale);
            high = i == 0 ? scale : std::max(high, scale);
        }
        // A fast throw moves by about 0.15 in one step, yet the bounds are met within 1e-9, so a
        // step that would pass a limit has to stop on it.
        EXPECT_NEAR(low, c.low, 1e-9);
        EXPECT_NEAR(high, c.high, 1e-9);
    }
    // The option changed under a moving throw moves its lower limit.
    SetExplosionImplodeAllowed(false);
    // The throw of the last case still has its upper limit of 2.5, so switching the option moves
    // the lower one to 1.0 and then back to -2.5 with no new drag.
    EXPECT_EQ(t.GetLow(), 1.0);
    SetExplosionImplodeAllowed(true);
    EXPECT_NEAR(t.GetLow(), -2.5, 1e-9);
}

TEST_F(PolyViewMouseTest, SliceDragsMoveTheDepthAndTurnTheSlice)
{
    CPolyView* pane = Pane(0);
    SceneParameters& scene = GetSceneParameters();
    struct DepthCase
    {
        const char* name;
        int type;
        int mode;
    };
    // The Cross-Section pane takes the depth drag in normal mode, whereas the base pane takes it
    // in slice tumbling, where the same 100 pixels lead from 0.5 to 0.6.
    const DepthCase kDepthCases[] = {
        {"Cross-Section pane", kViewTypeSlice, kMouseModeSelect},
        {"base pane in slice tumbling", kViewTypePoly, kMouseModeSectionTumble},
    };
    for (const DepthCase& c : kDepthCases)
    {
        SCOPED_TRACE(c.name);
        pane->SetViewType(c.type, false);
        CPolyView::SetMouseMode(c.mode);
        scene.sliceRatio = 0.5;
        Drag(pane, kLeft, kCtrl, 5, 20, 0, 0.5);
        EXPECT_NEAR(scene.sliceRatio, 0.6, 1e-12);
    }

    // 200 pixels to the right turn the slice by one radian about the screen's downward axis.
    CPolyView::SetMouseMode(kMouseModeSectionTumble);
    struct TurnCase
    {
        const char* name;
        int type;
        bool cameraAxis;  // the axis lies in the model as the camera sees it
    };
    const TurnCase kTurnCases[] = {
        {"base pane", kViewTypePoly, true},
        {"Cross-Section pane", kViewTypeSlice, false},
    };
    for (const TurnCase& c : kTurnCases)
    {
        SCOPED_TRACE(c.name);
        pane->SetViewType(c.type, false);
        // Starting from the identity leaves the drag's own turn in the matrix, so its angle and
        // axis can be read off directly.
        scene.sliceMatrix.SetIdentity();
        Drag(pane, kLeft, kShift, 10, 20, 0, 0.5);
        EXPECT_NEAR(RotationAngle(scene.sliceMatrix), 1.0, 1e-9);
        // The plain downward axis is what the Cross-Section pane uses, whatever its camera. For
        // the base pane it is replaced by the negative of the camera's second column, the
        // direction that points down the screen in model space.
        Vec3D axis{0.0, -1.0, 0.0};
        if (c.cameraAxis)
        {
            Transform3D camera;
            pane->GetCameraTransform(camera);
            camera.m.GetColumn(axis, 1);
            Vec3Scale(axis, axis, -1.0);
        }
        const Vec3D turned = RotationAxis(scene.sliceMatrix);
        EXPECT_NEAR(turned.x, axis.x, 1e-9);
        EXPECT_NEAR(turned.y, axis.y, 1e-9);
        EXPECT_NEAR(turned.z, axis.z, 1e-9);
        // A turn of the slice within 3D leaves the fourth axis alone, so this corner of the matrix
        // stays exactly 1.
        EXPECT_EQ(scene.sliceMatrix.At(3, 3), 1.0);
    }
}

// Each part starts from the unturned pane and follows the screen's three directions through the
// rotation. One of them has to lean into the fourth axis by a radian while the other two stay,
// which fixes the plane of the turn as well as its angle.
TEST_F(PolyViewMouseTest, FourDDragsTurnThePanesRotation)
{
    CPolyView* pane = Pane(0);
    pane->SetViewType(kViewTypePoly, false);
    Make4D();
    CPolyView::SetMouseMode(kMouseMode4DTumble);
    Transform3D camera;
    pane->GetCameraTransform(camera);
    Vec3D right, up, back;
    // The camera's columns are the screen's right, up and backward directions in model space. The
    // drags turn about these and not about the model's own axes.
    camera.m.GetColumn(right, 0);
    camera.m.GetColumn(up, 1);
    camera.m.GetColumn(back, 2);
    const Vec4D w{0, 0, 0, 1};
    const double c = std::cos(1.0), s = std::sin(1.0);
    // Gives the image expected of a direction: its cosine part along itself plus its sine part
    // along the other direction. A negative sine turns it away from that direction.
    auto turned = [](const Vec4D& from, double cosine, const Vec4D& towards, double sine) {
        Vec4D v;
        Vec4ScaleTo(v, from, cosine);
        Vec4AddScaledTo(v, sine, towards);
        return v;
    };
    // Reads the pane's rotation at the time of the call, so the same helper serves after each
    // drag.
    auto image = [pane](const Vec3D& v) {
        Vec4D out;
        pane->GetRotation4D().Transform(out, Embed(v));
        return out;
    };

    // Shift+left 200 pixels right: the screen's right turns by a radian into the fourth axis (for the
    // drag's axis pointing down the screen, away from it), the rest of the screen stays.
    pane->SetRotation4D(Mat4());
    Drag(pane, kLeft, kShift, 10, 20, 0, 0.5);
    ExpectVec4Near(image(right), turned(Embed(right), c, w, -s), 1e-9);
    ExpectVec4Near(image(up), Embed(up), 1e-9);
    ExpectVec4Near(image(back), Embed(back), 1e-9);

    // Shift+right 200 pixels: the line of sight turns into the fourth axis.
    pane->SetRotation4D(Mat4());
    Drag(pane, kRight, kShift, 10, 20, 0, 0.5);
    ExpectVec4Near(image(back), turned(Embed(back), c, w, s), 1e-9);
    ExpectVec4Near(image(right), Embed(right), 1e-9);
    ExpectVec4Near(image(up), Embed(up), 1e-9);

    // Through a chosen direction: that direction turns into the fourth axis.
    pane->SetRotation4D(Mat4());
    RotateThrough4DThrow& through = pane->GetRotateThrough4DThrow();
    // The direction has length 2, and the check below still finds a plain turn by one radian, so
    // the throw has to bring it to unit length.
    ASSERT_TRUE(through.SetDirection(Vec4D{0, 2, 0, 0}));
    // Apply moves the turn directly, without mouse or clock. The 100 pixels across and the 100
    // down together make up one radian.
    through.Apply(100.0f, 100.0f);
    Vec4D y;
    pane->GetRotation4D().Transform(y, Vec4D{0, 1, 0, 0});
    ExpectVec4Near(y, turned(Vec4D{0, 1, 0, 0}, c, w, s), 1e-9);

    // A thrown 4D turn goes on, and stops at its next step once the model is no longer 4D.
    Drag(pane, kLeft, kShift, 5, 10, 0, 0.01);
    ASSERT_TRUE(pane->GetRotate4DThrow().IsMoving());
    // This is a copy, so the step below cannot change it. The corner compared is the share of the
    // first axis that goes into the fourth, which a turn in 4D alters.
    const Mat4 before = pane->GetRotation4D();
    Advance(0.1);
    StepMouseThrows(nullptr);
    EXPECT_NE(before.At(3, 0), pane->GetRotation4D().At(3, 0)) << "the throw did not go on turning";
    // Removing the polytope makes the model 3D while the throw is under way. The throw finds out
    // when it is next stepped, and that step must leave the rotation as it was.
    GetCurrentPoly()->mPolytope.reset();
    const Mat4 at3D = pane->GetRotation4D();
    Advance(0.1);
    StepMouseThrows(nullptr);
    EXPECT_FALSE(pane->GetRotate4DThrow().IsMoving());
    EXPECT_EQ(at3D.At(3, 0), pane->GetRotation4D().At(3, 0));
}

// A direction loses its part along w and is then made unit length: (1, 1, 0, 1) becomes (1, 1, 0)
// divided by the root of 2. When nothing is left it is refused and the earlier direction stays.
TEST(RotateThrough4D, DirectionsKeepOnlyWhatCanTurnIntoTheFourthAxis)
{
    struct Case
    {
        const char* name;
        Vec4D v;
        bool taken;
        Vec4D u;  // the direction afterwards
    };
    const double h = 1.0 / std::sqrt(2.0);
    const Case kCases[] = {
        {"along w", {0, 0, 0, 1}, false, {1, 0, 0, 0}},
        {"against w", {0, 0, 0, -1}, false, {1, 0, 0, 0}},
        {"zero", {0, 0, 0, 0}, false, {1, 0, 0, 0}},
        {"partly along w", {1, 1, 0, 1}, true, {h, h, 0, 0}},
        {"in 3D, not unit", {0, 0, 3, 0}, true, {0, 0, 1, 0}},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        // A new throw for each case starts with the direction (1, 0, 0, 0), which is what the
        // refused cases have to find unchanged. Setting a direction needs no pane, hence the null.
        RotateThrough4DThrow t(nullptr);
        EXPECT_EQ(t.SetDirection(c.v), c.taken);
        ExpectVec4Near(t.GetDirection(), c.u, 1e-15);
    }
}

// A shared motion belongs to the scene and not to a pane, so it may stop only when the last pane
// showing its value changes type. Two panes leave one after the other to show both halves of that
// rule.
TEST_F(PolyViewMouseTest, TypeChangesStopSharedMotionsWithTheirLastPane)
{
    mFrame->SetLayout(kLayout2);
    Pump();
    CPolyView* first = Pane(0);
    CPolyView* second = Pane(1);
    ASSERT_NE(second, nullptr);
    SceneThrows& shared = GetSceneThrows();
    struct Case
    {
        const char* name;
        int type;
        MouseThrow* t;
    };
    const Case kCases[] = {
        {"two Folding Nets and the fold", kViewTypeNet3D, &shared.fold},
        {"two Unfolded Nets and the 4D net shrink", kViewTypeNet2D, &shared.netShrink4D},
        {"two morphs and the morph", kViewTypeMorphWithRects, &shared.morph},
        {"two Cross-Sections and the depth", kViewTypeSlice, &shared.sliceDepth},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        first->SetViewType(c.type, false);
        second->SetViewType(c.type, false);
        // Start sets the throw moving at 50 pixels per second without a drag. No step follows, so
        // the type changes alone decide whether it goes on.
        c.t->Start(50.0f, 0.0f);
        first->SetViewType(kViewTypePoly, false);
        EXPECT_TRUE(c.t->IsMoving()) << "the other pane still shows it";
        second->SetViewType(kViewTypePoly, false);
        EXPECT_FALSE(c.t->IsMoving());
    }
    // The slice turns of every pane go with the last pane that needs the section.
    first->SetViewType(kViewTypeSlice, false);
    // The second pane shows the plain model at this point, yet its slice turn runs on for as long
    // as the first pane shows the section. When that pane leaves, the turns of both panes stop.
    second->GetSliceRotateThrow().Start(50.0f, 0.0f);
    first->GetSliceTwist4DThrow().Start(50.0f, 0.0f);
    first->SetViewType(kViewTypeFace, false);
    EXPECT_FALSE(second->GetSliceRotateThrow().IsMoving());
    EXPECT_FALSE(first->GetSliceTwist4DThrow().IsMoving());

    // A pane's explosion stops when it leaves the 3D model views or becomes a net.
    first->SetViewType(kViewTypePoly, false);
    // The explosion belongs to one pane, so the other pane has no say. Model to dual keeps it
    // going, since both are 3D model views, and the face view ends it.
    first->GetExplodeThrow().Start(50.0f, 0.0f);
    first->SetViewType(kViewTypeDual, false);
    EXPECT_TRUE(first->GetExplodeThrow().IsMoving());
    first->SetViewType(kViewTypeFace, false);
    EXPECT_FALSE(first->GetExplodeThrow().IsMoving());
}

// The mode is shared by all panes, so leaving it has to stop motions in panes that are not active
// too. The two modes entered in turn show that the motions of the mode being entered are spared.
TEST_F(PolyViewMouseTest, LeavingAModeStopsItsMotionsInEveryPane)
{
    mFrame->SetLayout(kLayout2);
    Pump();
    CPolyView* panes[] = {Pane(0), Pane(1)};
    ASSERT_NE(panes[1], nullptr);
    CPolyView::SetMouseMode(kMouseModeSectionTumble);
    for (CPolyView* pane : panes)
    {
        pane->GetSliceRotateThrow().Start(50.0f, 0.0f);
        pane->GetSliceRotate4DThrow().Start(50.0f, 0.0f);
        // The tunnel belongs to 4D tumbling and is started early, to see whether the change into
        // that mode leaves it running.
        pane->GetTunnel4DThrow().Start(50.0f, 0.0f);
    }
    CPolyView::SetMouseMode(kMouseMode4DTumble);
    for (CPolyView* pane : panes)
    {
        EXPECT_FALSE(pane->GetSliceRotateThrow().IsMoving());
        EXPECT_FALSE(pane->GetSliceRotate4DThrow().IsMoving());
        EXPECT_TRUE(pane->GetTunnel4DThrow().IsMoving()) << "4D tumbling goes on in its own mode";
        pane->GetRotate4DThrow().Start(50.0f, 0.0f);
    }
    CPolyView::SetMouseMode(kMouseModeSelect);
    for (CPolyView* pane : panes)
    {
        EXPECT_FALSE(pane->GetTunnel4DThrow().IsMoving());
        EXPECT_FALSE(pane->GetRotate4DThrow().IsMoving());
    }
    // Esc ends a mode once nothing moves.
    CPolyView::SetMouseMode(kMouseModeImage);
    // Nothing moves any more after the mode changes above, so the key goes on to its next duty and
    // ends the image mode, which also clears the help text of the active pane.
    EXPECT_TRUE(RunEscapeKey());
    EXPECT_EQ(GetMouseMode(), kMouseModeSelect);
    ASSERT_NE(NewView::GetActiveView(), nullptr);
    EXPECT_TRUE(NewView::GetActiveView()->GetMessage().empty());
}

// Sets each mode once and compares the whole help text, so any change of wording has to be made
// here too. The table holds the texts for a 3D model without a Faceting Preview; the variants are
// checked piece by piece after it.
TEST_F(PolyViewMouseTest, EachModeShowsItsHelpInTheActivePane)
{
    // Shared ending of the help texts. In the measurement mode it stands in the middle, with a
    // further paragraph after it, and normal mode has no text at all.
    const std::string esc = "\nEsc --- Return to normal mode";
    struct Case
    {
        int mode;
        std::string text;
    };
    const Case kCases[] = {
        {kMouseModeSelect, ""},
        {kMouseModeIdentify,
         "IDENTIFICATION MODE\n\nShift+Left-click --- Identify a face/edge/vert\n\nIdentification details will "
         "appear in the status bar at the bottom of the window." +
             esc},
        {kMouseModeCutEdges,
         "CUTTING MODE\n\nShift+Left-click --- Cut/uncut edges of selected type\nShift+Right-click --- Cut/uncut "
         "single edge" +
             esc},
        {kMouseModeMeasure,
         "MEASUREMENT MODE\nMeasure distance and angle between items\nItems can be points, lines or planes\n"
         "\nShift+Left-click --- Select new item\nShift+Right-click --- Extend item\nCtrl+Left-click --- Replace "
         "recent item\nCtrl+Right-click --- Extend item" +
             esc +
             "\n\nMeasured distance and angle appear on-screen and in the status bar at the bottom of the "
             "window.\nDistance is also available from the menu: \"Scale->Measured Distance...\"."},
        {kMouseModeFaceting,
         "FACETING MODE\n\nWARNING: Faceting mode is very difficult to use without\na Faceting Preview view open.  "
         "Select a view you'd like to\nchange and use \"View->View Models->Preview Faceting\"\n(or the equivalent "
         "toolbar button).\n\nShift + Left-click --- Select vertices of facet\n\".\"/\"...\" --- Auto-complete "
         "facet\nBackspace --- Remove last vertex of facet\nShift + Right-click --- Accept facet\nEnter/Tick --- "
         "Accept facet\nDelete/Cross --- Discard facet\nCtrl + Right-click --- Select existing face to use as "
         "facet\nCtrl + Shift + F --- Create faceted polyhedron" +
             esc},
        {kMouseModeColorFaces,
         "COLOR/HIDE FACES MODE\n\nShift + Left-click --- Color/hide all faces of selected type same as previous\n"
         "Ctrl + Left-click --- Color/hide selected face only same as previous\nShift + Right-click --- Select a "
         "face (without changing color)\nCtrl + Right-click --- Select a face (without changing color)\n\nTo hide: "
         "hide the selected face (Ctrl+H), then click as above" +
             esc},
        {kMouseModeImage,
         "IMAGE MODE (See also \"Image\" menu)\n\nShift + Left-drag --- Move image\nShift + Right-drag --- Scale "
         "image\nShift + Left+Right-drag --- Rotate image\nCtrl + Left-click --- Select face\nCtrl + Right-drag --- "
         "Stretch image\n(Use \"Color/Hide Faces\" mode to copy images between faces)" +
             esc},
        {kMouseModeSectionTumble,
         "SLICE TUMBLE MODE\n\nShift + Left-drag --- Rotate slicing plane\nShift + Right-drag --- Rotate slicing "
         "plane in 4D\nShift + Left+Right-drag --- Twist slicing plane in 4D (only in Base/Dual view)\nCtrl + "
         "Left-drag --- Change slicing depth\nCtrl + Right-click --- Slice half-way" +
             esc},
        {kMouseMode4DTumble,
         "4D TUMBLE MODE\n\nShift + Left-drag --- Rotate in 4D\nShift + Right-drag --- Tunnel in 4D\nCtrl + "
         "Left-drag --- Rotate through cell in 4D\nCtrl + Right-drag --- Rotate through vertex in 4D\nSpace + "
         "Right-drag --- FOV in 4D" +
             esc},
    };
    CPolyView* pane = Pane(0);
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.mode);
        CPolyView::SetMouseMode(c.mode);
        EXPECT_EQ(GetMouseMode(), c.mode);
        // The message in the pane and the text from the static function have to agree, so neither
        // can be changed alone.
        EXPECT_EQ(pane->GetMessage(), c.text);
        EXPECT_EQ(CPolyView::ModeHelpText(false), c.text);
    }

    // 4D models speak of cells; an open Faceting Preview needs no warning.
    Make4D();
    // The polytope was added after the last mode change, and each text checked here is made by a
    // new call of SetMouseMode with the model already 4D.
    CPolyView::SetMouseMode(kMouseModeIdentify);
    EXPECT_NE(pane->GetMessage().find("Identify a cell/face/edge/vert\n"), std::string::npos);
    CPolyView::SetMouseMode(kMouseModeMeasure);
    EXPECT_NE(pane->GetMessage().find("lines, planes or hyperplanes\n"), std::string::npos);
    CPolyView::SetMouseMode(kMouseModeColorFaces);
    // A reverse search from position 0 can match at the very start only, so this tests the
    // beginning of the text.
    EXPECT_EQ(pane->GetMessage().rfind("COLOR/HIDE CELLS MODE\n\nShift + Left-click --- Color/hide all cells of", 0),
              0u);
    // Besides the word for cells, 4D models get a further line about see-through cells just before
    // the one for Esc.
    EXPECT_NE(pane->GetMessage().find("\n\nTo hide: hide the selected cell (Ctrl+H), then click as above\nTo make "
                                      "see-through: select a see-through cell, then click as above\nEsc"),
              std::string::npos)
        << pane->GetMessage();
    // The model goes back to 3D before the pane changes to the preview, so the last checks see the
    // 3D wording.
    GetCurrentPoly()->mPolytope.reset();
    pane->SetViewType(kViewTypeFacetPreview, false);
    CPolyView::SetMouseMode(kMouseModeFaceting);
    EXPECT_EQ(pane->GetMessage().find("WARNING"), std::string::npos);
    // The list follows the title directly, which shows that the whole warning paragraph is gone
    // and not just its first word.
    EXPECT_EQ(pane->GetMessage().rfind("FACETING MODE\n\nShift + Left-click --- Select vertices of facet\n", 0), 0u);
}

// Follows the hints through a key press and its release. Fields 1 to 3 of the status bar hold the
// left button, the right button and both together.
TEST_F(PolyViewMouseTest, TheStatusBarNamesTheMorphActionsWhileCtrlIsHeld)
{
    CPolyView* pane = Pane(0);
    pane->SetViewType(kViewTypeMorphViaCompound, false);
    // The moves carry no modifier, so the hints and the cursor start out as those for camera
    // navigation, the state the release has to bring back.
    Send(pane, wxEVT_MOTION, 200, 200, 0, 0);
    Send(pane, wxEVT_MOTION, 210, 200, 0, 0);
    wxStatusBar* bar = mFrame->GetStatusBar();
    EXPECT_EQ(bar->GetStatusText(1), "L: Tumble");
    const wxCursor* navigation = pane->GetModeCursor();

    wxKeyEvent ctrl(wxEVT_KEY_DOWN);
    // The code is written into the event by hand and the event goes to the canvas alone. The real
    // keyboard does not change, so wxGetKeyState would not report the key as held.
    ctrl.m_keyCode = WXK_CONTROL;
    ctrl.SetEventObject(pane->GetCanvas());
    pane->GetCanvas()->GetEventHandler()->ProcessEvent(ctrl);
    EXPECT_EQ(bar->GetStatusText(1), "L: Morph between duals");
    EXPECT_EQ(bar->GetStatusText(2), "R: Morph half-way");
    EXPECT_EQ(bar->GetStatusText(3), "L+R: -");
    EXPECT_NE(pane->GetModeCursor(), nullptr);
    // Comparing with the cursor kept from before shows that the key changes the pointer along with
    // the texts.
    EXPECT_NE(pane->GetModeCursor(), navigation);

    wxKeyEvent release(wxEVT_KEY_UP);
    release.m_keyCode = WXK_CONTROL;
    release.SetEventObject(pane->GetCanvas());
    pane->GetCanvas()->GetEventHandler()->ProcessEvent(release);
    EXPECT_EQ(bar->GetStatusText(1), "L: Tumble");
    EXPECT_EQ(bar->GetStatusText(2), "R: Zoom");
}

// The same fields under two other modes, each with the modifier that its actions use: Shift for
// cutting and Ctrl for tumbling in 4D.
TEST_F(PolyViewMouseTest, TheStatusBarNamesTheCuttingAndFourDActions)
{
    CPolyView* pane = Pane(0);
    pane->SetViewType(kViewTypePoly, false);
    wxStatusBar* bar = mFrame->GetStatusBar();
    const auto key = [pane](wxEventType type, int code) {
        wxKeyEvent event(type);
        event.m_keyCode = code;
        event.SetEventObject(pane->GetCanvas());
        pane->GetCanvas()->GetEventHandler()->ProcessEvent(event);
    };
    struct Case
    {
        const char* name;
        int mode;
        int key;
        const char* left;
        const char* right;
    };
    const Case cases[] = {
        {"cutting", kMouseModeCutEdges, WXK_SHIFT, "L: Cut edges of type", "R: Cut single edge"},
        {"4D tumbling", kMouseMode4DTumble, WXK_CONTROL, "L: 4D Rotate Through Cell", "R: 4D Rotate Through Vert"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The mode is set before the pointer moves and the key goes down, so the hints are made
        // with the new mode in force.
        CPolyView::SetMouseMode(c.mode);
        Send(pane, wxEVT_MOTION, 200, 200, 0, 0);
        Send(pane, wxEVT_MOTION, 210, 200, 0, 0);
        key(wxEVT_KEY_DOWN, c.key);
        EXPECT_EQ(bar->GetStatusText(1), c.left);
        EXPECT_EQ(bar->GetStatusText(2), c.right);
        // Without this release the next case would start with two modifiers held and get the hints
        // for both.
        key(wxEVT_KEY_UP, c.key);
    }
}

// Ctrl or Shift held over a pane names what a click would do. A dialog the key's command opened,
// or another window, takes the key's release: when the command ends, the main window is activated
// or the pane has the keyboard again, the hints follow the keyboard, which no longer holds the key
// (the key-downs here are the pane's alone).
TEST_F(PolyViewMouseTest, ModifierHintsLeaveWithTheKeyWhateverWindowTookItsRelease)
{
    ASSERT_TRUE(mDocument->OpenLibraryModel(FindLibraryEntry("Cube", nullptr, false)));
    // Transitions of the newly opened model are finished first, so the commands below meet a model
    // at rest.
    mDocument->FinishAllTransitions();
    CPolyView* pane = Pane(0);
    pane->SetViewType(kViewTypePoly, false);
    wxStatusBar* bar = mFrame->GetStatusBar();
    const auto keyDown = [pane](int code) {
        wxKeyEvent event(wxEVT_KEY_DOWN);
        event.m_keyCode = code;
        event.SetEventObject(pane->GetCanvas());
        pane->GetCanvas()->GetEventHandler()->ProcessEvent(event);
    };
    const auto dialogOf = [this](int command) {
        // The driver has to exist before the command runs, because a modal dialog does not return
        // until something closes it. It cancels the dialog, so the command changes nothing, and
        // counts the dialogs opened.
        DialogDriver driver({[](wxDialog& top) {
            top.EndModal(wxID_CANCEL);
            return true;
        }});
        RunCommand(command);
        EXPECT_EQ(driver.opened.size(), 1u) << "the command shows its dialog";
    };
    const auto scripted = [this](int command, const char* kind) {
        // This dialog goes through the scripted services instead of a window. They stand in for
        // the length of this block, and their call count proves that the command did ask.
        ScopedScriptedServices dialogs;
        RunCommand(command);
        EXPECT_EQ(dialogs.services.CountCalls(kind), 1) << "the command asks through its dialog";
    };
    // Stands for the main window coming to the front, by whatever way, without needing a window
    // manager to do it.
    const auto activate = [this] {
        wxActivateEvent event(wxEVT_ACTIVATE, true, mFrame->GetId());
        event.SetEventObject(mFrame);
        mFrame->GetEventHandler()->ProcessEvent(event);
    };
    const auto focus = [pane] {
        wxFocusEvent event(wxEVT_SET_FOCUS, pane->GetCanvas()->GetId());
        event.SetEventObject(pane->GetCanvas());
        pane->GetCanvas()->GetEventHandler()->ProcessEvent(event);
    };
    struct Case
    {
        const char* name;
        int key;
        // What takes the keyboard away or gives it back in this case. The lambdas that capture by
        // reference use helpers of this test and must not outlive it.
        std::function<void()> elsewhere;
    };
    const Case cases[] = {
        {"Ctrl+V's dialog", WXK_CONTROL, [&] { dialogOf(kCmdSelectVertexByIndex); }},
        {"Ctrl+Shift+C's colour chooser", WXK_SHIFT, [&] { scripted(kCmdSetAllFaceColors, "Color"); }},
        {"the main window activated", WXK_SHIFT, activate},
        {"the pane focused", WXK_CONTROL, focus},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Send(pane, wxEVT_MOTION, 200, 200, 0, 0);
        Send(pane, wxEVT_MOTION, 210, 200, 0, 0);
        // Each case has to begin with the plain hint, otherwise the change and the return checked
        // below would prove nothing.
        ASSERT_EQ(bar->GetStatusText(1), "L: Tumble");
        keyDown(c.key);
        ASSERT_NE(bar->GetStatusText(1), "L: Tumble") << "the key has a hint of its own";
        c.elsewhere();
        // No key-up was sent, so the pane would still count the key as held. The state can reach 0
        // here only by asking the real keyboard.
        EXPECT_EQ(NewView::GetModifierState(), 0);
        EXPECT_EQ(bar->GetStatusText(1), "L: Tumble");
        EXPECT_EQ(bar->GetStatusText(2), "R: Zoom");
    }

    // A key the keyboard still holds keeps its hints.
    wxUIActionSimulator sim;
    // Unlike the events above this presses the key for the whole window system, so wxGetKeyState
    // sees it too.
    sim.KeyDown(WXK_CONTROL);
    struct Release
    {
        // Lets the key go on every way out, including a failed ASSERT, which returns early. A key
        // left down would change what later tests see, so the destructor also waits until the
        // release has arrived.
        ~Release()
        {
            wxUIActionSimulator().KeyUp(WXK_CONTROL);
            PumpEventsUntil([] { return !wxGetKeyState(WXK_CONTROL); });
        }
    } release;
    // The simulated key arrives some time after the call, so events are pumped until the keyboard
    // reports it. Checking at once could find it still up.
    ASSERT_TRUE(PumpEventsUntil([] { return wxGetKeyState(WXK_CONTROL); }));
    keyDown(WXK_CONTROL);
    const wxString held = bar->GetStatusText(1);
    ASSERT_NE(held, "L: Tumble");
    // The same two events that cleared the hints above must leave them alone now, as the keyboard
    // confirms the key.
    activate();
    focus();
    EXPECT_EQ(bar->GetStatusText(1), held);
    EXPECT_EQ(NewView::GetModifierState(), kCtrl);
}

// A right click with Ctrl moves the value to its half-way point and remembers where it was, and a
// second click brings it back: 0.7, then 0.5, then 0.7 again.
TEST_F(PolyViewMouseTest, HalfWayClicksToggleAndStopTheMotion)
{
    CPolyView* pane = Pane(0);
    SceneParameters& scene = GetSceneParameters();
    struct Case
    {
        const char* name;
        int type;
        int keys;
        double* value;
        double rest;
        MouseThrow* t;
    };
    const Case kCases[] = {
        {"morph", kViewTypeMorphSizing, kCtrl, &scene.morphRatio, 0.5, &GetSceneThrows().morph},
        {"fold", kViewTypeNet3D, kCtrl, &scene.foldRatio, 0.5, &GetSceneThrows().fold},
        {"slice", kViewTypeSlice, kCtrl, &scene.sliceRatio, 0.5, &GetSceneThrows().sliceDepth},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        pane->SetViewType(c.type, false);
        *c.value = 0.7;
        // The throw is started so that the click has something to stop. If it ran on, it would
        // carry the value away from the half-way point at the next step.
        c.t->Start(100.0f, 0.0f);
        // Press and release at one spot with no move between them make this a click and not a
        // drag.
        Send(pane, wxEVT_RIGHT_DOWN, 100, 100, c.keys, NewView::kRightButton);
        Send(pane, wxEVT_RIGHT_UP, 100, 100, c.keys, 0);
        EXPECT_EQ(*c.value, c.rest);
        EXPECT_FALSE(c.t->IsMoving());
        Send(pane, wxEVT_RIGHT_DOWN, 100, 100, c.keys, NewView::kRightButton);
        Send(pane, wxEVT_RIGHT_UP, 100, 100, c.keys, 0);
        EXPECT_EQ(*c.value, 0.7);
    }
    // Unexplode: Shift+Ctrl+right puts the faces back in place and gives the explosion back.
    pane->SetViewType(kViewTypePoly, false);
    // For the explosion the resting scale is 1.0, so the two clicks lead from 1.9 to 1.0 and back.
    pane->SetExplosion(1.9);
    Send(pane, wxEVT_RIGHT_DOWN, 100, 100, kShift | kCtrl, NewView::kRightButton);
    Send(pane, wxEVT_RIGHT_UP, 100, 100, kShift | kCtrl, 0);
    EXPECT_EQ(pane->GetExplosion(), 1.0);
    Send(pane, wxEVT_RIGHT_DOWN, 100, 100, kShift | kCtrl, NewView::kRightButton);
    Send(pane, wxEVT_RIGHT_UP, 100, 100, kShift | kCtrl, 0);
    EXPECT_EQ(pane->GetExplosion(), 1.9);
}

// Sends two moving throws through a text file, a block of memory and a model record. Between
// writing and reading, the range and the direction are changed, so the old values can come back
// only from what was saved.
TEST_F(PolyViewMouseTest, APanesMovingThrowsSurviveTheModelFileAndTheModelRecords)
{
    CPolyView* pane = Pane(0);
    pane->SetViewType(kViewTypePoly, false);
    ExplodeThrow& explode = pane->GetExplodeThrow();
    RotateThrough4DThrow& through = pane->GetRotateThrough4DThrow();
    // The array has to be writable, since mkdtemp puts the name it chose in place of the Xs.
    char folder[] = "/tmp/orvane-view-throws-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string path = std::string(folder) + "/throws.orva";
    for (int mode : {kIoAscii, kIoMemory})
    {
        SCOPED_TRACE(mode == kIoAscii ? "ASCII file" : "in memory");
        StopAllMouseThrows();
        explode.SetRange(2.5);
        explode.Start(100.0f, 0.0f);  // 3 units of scale per second
        ASSERT_TRUE(through.SetDirection(Vec4D{0, 1, 0, 0}));
        through.Start(40.0f, 0.0f);

        // Receives the output in the memory mode and is read again by both openings below, so it
        // has to live until the end of the loop body.
        MemBlock block;
        ioFilePtr out = ioOpenWrite(path.c_str(), "Orvane", 8, 6, mode, nullptr, nullptr, &block);
        ASSERT_NE(out, nullptr);
        WriteMouseThrowData(out.get(), 0);
        // A marker behind the section. Finding it with the next read proves that the reader took
        // the whole section and nothing beyond it.
        ioPrintf(out.get(), "%d\n", 4242);
        ioClose(out);
        // Opens the same data afresh for each reading, since the first one has used up its own
        // handle.
        auto open = [&] {
            return mode == kIoMemory ? ioOpenRead(nullptr, "Orvane", 8, 6, nullptr, nullptr, block.mData, block.mSize)
                                     : ioOpenRead(path.c_str(), "Orvane", 8, 6, nullptr, nullptr);
        };

        // Read without starting: nothing moves and nothing changes, but the section is read through.
        StopAllMouseThrows();
        explode.SetRange(5.0);
        ASSERT_TRUE(through.SetDirection(Vec4D{1, 0, 0, 0}));
        ioFilePtr in = open();
        ASSERT_NE(in, nullptr);
        // Even when the motions are not wanted, their data has to be read past, or whatever
        // follows in the file would be read from the wrong place.
        EXPECT_TRUE(ReadMouseThrowData(in.get(), 1012, false));
        EXPECT_EQ(ioReadInt(in.get()), 4242);
        EXPECT_FALSE(AnyMouseThrowMoving());
        EXPECT_EQ(explode.GetHigh(), 5.0);
        ioClose(in);

        in = open();
        ASSERT_NE(in, nullptr);
        EXPECT_TRUE(ReadMouseThrowData(in.get(), 1012, true));
        EXPECT_EQ(ioReadInt(in.get()), 4242);
        ioClose(in);
        ASSERT_TRUE(explode.IsMoving());
        ASSERT_TRUE(through.IsMoving());
        // The speed is held as a float and has been through text in one of the modes, so it is
        // compared with a float's precision.
        EXPECT_FLOAT_EQ(explode.GetVelocityX(), 100.0f);
        EXPECT_EQ(explode.GetLow(), 1.0);
        EXPECT_EQ(explode.GetHigh(), 2.5);
        ExpectVec4Near(through.GetDirection(), Vec4D{0, 1, 0, 0}, 1e-12);

        // The same motion: from 2.0 up by 0.3 each tenth of a second, and back from the top.
        pane->SetExplosion(2.0);
        // At 100 pixels per second and 0.03 a pixel, 0.1 seconds give 0.3. The second step would
        // reach 2.6 and stops at the limit of 2.5, and the way back starts from there.
        const double expected[] = {2.3, 2.5, 2.2, 1.9};
        for (double e : expected)
        {
            Advance(0.1);
            StepMouseThrows(nullptr);
            EXPECT_NEAR(pane->GetExplosion(), e, 1e-6);
        }
    }
    // The file goes first, because rmdir removes empty folders only.
    std::remove(path.c_str());
    rmdir(folder);

    // A model record keeps the range and the direction with the motions.
    explode.Start(100.0f, 0.0f);
    through.Start(40.0f, 0.0f);
    // The caller owns the saved list. Restoring does not use it up, so it is deleted separately
    // afterwards.
    SavedMouseThrow* saved = SaveActiveMouseThrows();
    StopAllMouseThrows();
    // A range of 7 and another direction make sure that the restore brings back more than the
    // motion alone.
    explode.SetRange(7.0);
    ASSERT_TRUE(through.SetDirection(Vec4D{0, 0, 1, 0}));
    RestoreMouseThrows(saved);
    DeleteSavedMouseThrows(saved);
    EXPECT_TRUE(explode.IsMoving());
    EXPECT_TRUE(through.IsMoving());
    EXPECT_EQ(explode.GetLow(), 1.0);
    EXPECT_EQ(explode.GetHigh(), 2.5);
    ExpectVec4Near(through.GetDirection(), Vec4D{0, 1, 0, 0}, 1e-12);
}

// A running 4D turn of the slice serves as the witness: a Shift-click stops it, and a Ctrl-click
// or a plain click does not.
TEST_F(PolyViewMouseTest, ADoubleClickActsAsAShiftClickUnlessCtrlIsHeld)
{
    CPolyView* pane = Pane(0);
    pane->SetViewType(kViewTypePoly, false);
    CPolyView::SetMouseMode(kMouseModeSectionTumble);
    SliceRotate4DThrow& turn = pane->GetSliceRotate4DThrow();
    // Ctrl+double-click: a Ctrl-click, which takes the depth and leaves the turn alone.
    turn.Start(50.0f, 0.0f);
    // The order is the window system's own: press, release, then a double-click event in place of
    // the second press, then the second release.
    Send(pane, wxEVT_LEFT_DOWN, 100, 100, kCtrl, NewView::kLeftButton);
    Send(pane, wxEVT_LEFT_UP, 100, 100, kCtrl, 0);
    Send(pane, wxEVT_LEFT_DCLICK, 100, 100, kCtrl, NewView::kLeftButton);
    Send(pane, wxEVT_LEFT_UP, 100, 100, kCtrl, 0);
    EXPECT_TRUE(turn.IsMoving());
    // A plain double click is a Shift-click: rotating the slicing plane, which first stops every slice
    // motion.
    Send(pane, wxEVT_LEFT_DOWN, 100, 100, 0, NewView::kLeftButton);
    Send(pane, wxEVT_LEFT_UP, 100, 100, 0, 0);
    EXPECT_TRUE(turn.IsMoving()) << "a single plain click is camera navigation";
    // The event carries no Shift flag, so the stop that follows comes from the double click being
    // read as a Shift-click.
    Send(pane, wxEVT_LEFT_DCLICK, 100, 100, 0, NewView::kLeftButton);
    Send(pane, wxEVT_LEFT_UP, 100, 100, 0, 0);
    EXPECT_FALSE(turn.IsMoving());
}

// On a 4D model the explosion drag goes to a shrink value of the scene instead of the pane's
// scale, and the view type picks which of the two.
TEST_F(PolyViewMouseTest, ExplodingA4DModelShrinksItsCellsOrItsNet)
{
    CPolyView* pane = Pane(0);
    Make4D();
    SceneParameters& scene = GetSceneParameters();
    struct Case
    {
        const char* name;
        int type;
        double* value;
    };
    const Case kCases[] = {
        {"3D model pane: the cells", kViewTypePoly, &scene.shrink4D},
        {"Unfolded Net: the net", kViewTypeNet2D, &scene.netShrink4D},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        pane->SetViewType(c.type, false);
        pane->SetExplosion(1.0);
        *c.value = 0.5;
        // 100 pixels to the right and 50 up.
        Drag(pane, kLeft, kShift | kCtrl, 5, 20, -10, 0.5);
        EXPECT_NEAR(*c.value, 0.8, 1e-12);
        EXPECT_EQ(pane->GetExplosion(), 1.0) << "the pane itself does not explode";
    }
}

// Bad values in the file must not replace good ones in the throws. The test first gives the throws
// a range and a direction and expects to find these again after the reading.
TEST_F(PolyViewMouseTest, AModelFileCannotGiveAPaneAnImpossibleMotion)
{
    CPolyView* pane = Pane(0);
    pane->SetViewType(kViewTypePoly, false);
    ExplodeThrow& explode = pane->GetExplodeThrow();
    RotateThrough4DThrow& through = pane->GetRotateThrough4DThrow();
    explode.SetRange(2.0);
    ASSERT_TRUE(through.SetDirection(Vec4D{0, 0, 1, 0}));
    char folder[] = "/tmp/orvane-view-throws-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string path = std::string(folder) + "/bad.orva";
    // A reversed range for the explosion, a direction along the fourth axis to turn through.
    const std::string body = "6012\t30\t0\n0\t0\t0\n\t2.5\t1\n6066\t30\t0\n0\t0\t0\n\t0\t0\t0\t1\n-1\n";
    // The file is written by hand, as the values are ones a running throw would not have. Its
    // first line has to match the name and version asked for below. If the file cannot be created,
    // the check after the opening fails.
    if (FILE* f = std::fopen(path.c_str(), "wb"))
    {
        std::fputs(("Orvane ASCII 8.6\n" + body).c_str(), f);
        std::fclose(f);
    }
    ioFilePtr in = ioOpenRead(path.c_str(), "Orvane", 8, 6, nullptr, nullptr);
    ASSERT_NE(in, nullptr);
    // The reading succeeds all the same: values that make no sense are passed over and do not
    // spoil the rest of the section.
    EXPECT_TRUE(ReadMouseThrowData(in.get(), 1012, true));
    ioClose(in);
    std::remove(path.c_str());
    rmdir(folder);
    // The explosion still starts with the speed from the file, but within the range it had before,
    // from 1.0 to 2.0.
    EXPECT_TRUE(explode.IsMoving());
    EXPECT_EQ(explode.GetLow(), 1.0);
    EXPECT_EQ(explode.GetHigh(), 2.0);
    // A tolerance of zero demands the very direction set above, not one worked out anew.
    ExpectVec4Near(through.GetDirection(), Vec4D{0, 0, 1, 0}, 0.0);

    // An explosion thrown from scale 0 has nowhere to swing, also when the motion is looped.
    StopAllMouseThrows();
    pane->SetExplosion(0.0);
    // A release scale below 1 sets limits at plus and minus that scale, so from 0 both fall
    // together and the range has no width.
    explode.SetRange(0.0);
    explode.Start(100.0f, 0.0f);
    // The call returns the former setting, which is put back right after the step, so looping does
    // not stay on for the rest of the test.
    const bool bounce = SetMouseThrowBounce(true);
    Advance(0.5);
    StepMouseThrows(nullptr);
    SetMouseThrowBounce(bounce);
    EXPECT_EQ(pane->GetExplosion(), 0.0);
}

// The button was let go over another window: the pane never saw it come up. Activating the main
// window again ends the drag as a release at the last position would, so the throw goes on moving.
TEST_F(PolyViewMouseTest, AButtonLetGoElsewhereEndsItsDragWhenTheWindowIsActivated)
{
    CPolyView* pane = Pane(0);
    pane->SetViewType(kViewTypePoly, false);
    ExplodeThrow& t = pane->GetExplodeThrow();
    // With imploding off, the lower limit expected at the end is the resting scale of 1.0.
    SetExplosionImplodeAllowed(false);
    pane->SetExplosion(1.0);
    int x = 300;
    // The events are sent one by one instead of through Drag, because Drag ends with a release and
    // that is what must be missing here.
    Send(pane, wxEVT_MOTION, x, 250, kShift | kCtrl, 0);
    Send(pane, wxEVT_LEFT_DOWN, x, 250, kShift | kCtrl, NewView::kLeftButton);
    for (int i = 0; i < 5; ++i)
    {
        Advance(0.02);
        x += 10;
        Send(pane, wxEVT_MOTION, x, 250, kShift | kCtrl, NewView::kLeftButton);
    }
    // A pause this short still counts as letting go in motion; after a rest of more than 0.1
    // seconds there would be no throw to find.
    Advance(0.01);
    ASSERT_EQ(NewView::GetPressedButtons(), NewView::kLeftButton);
    // While the button is held the drag moves the scale itself, and the throw starts only with the
    // release.
    EXPECT_FALSE(t.IsMoving());

    wxActivateEvent activate(wxEVT_ACTIVATE, true, mFrame->GetId());
    activate.SetEventObject(mFrame);
    mFrame->GetEventHandler()->ProcessEvent(activate);
    EXPECT_EQ(NewView::GetPressedButtons(), 0);
    ASSERT_TRUE(t.IsMoving()) << "the release threw the explosion";
    // The drag of 50 pixels has brought the scale from 1.0 to about 2.5, and that scale, where the
    // drag was ended, becomes the upper limit of the swing.
    EXPECT_NEAR(t.GetHigh(), pane->GetExplosion(), 1e-9);
    EXPECT_NEAR(t.GetLow(), 1.0, 1e-9);
}
}  // namespace poly_view_mouse_test
