/*
 * Draws a cube in a real pane and checks the pixels of what is shown with or instead of it:
 * midsphere, symmetry axes, section outline, messages and transitions. The fixture tests open the
 * model, set colours, camera or display options, and then draw and read a frame; those that look
 * at single points project a model point to its pixel and compare the colour there. A setting
 * changed after a frame was read shows only in the next one, so the tests draw again after each
 * change. The last test needs no pane: it runs the rule for keeping the stencil over a table of
 * drawing states.
 */
#include "kernel/Transform3D.h"
#include "kernel/TransitionSettings.h"
#include "model/FaceVert.h"
#include "model/SectionPolygon.h"
#include "model/SymGroup.h"
#include "model/SymAxisSet.h"
#include "polytope4d/Polytope4D.h"
#include "view/PaneFixture.h"

#include <cmath>
#include <memory>

namespace scene_marks_test
{
namespace
{
class SceneMarksTest : public PaneFixture
{
protected:
    // An orthogonal camera looking at the origin from the back direction, right given.
    static void LookFrom(CPolyView* pane, const Vec3D& back, const Vec3D& right)
    {
        // Works on copies, so the caller's vectors keep their length. Up is back x right: back
        // along z and right along x give up along y. Neither input is made perpendicular to the
        // other, so callers must pass right at a right angle to back, as with (0.1, 0.2, 1) and
        // (1, 0, -0.1), whose dot product is 0.1 - 0.1 = 0.
        Vec3D b = back, r = right, u;
        Vec3Normalize(b);
        Vec3Normalize(r);
        Vec3Cross(u, b, r);
        Transform3D camera;
        Vec3D eye;
        // Six units from the origin puts the eye well outside the cube, whose corners lie at
        // radius 1.
        Vec3Scale(eye, b, 6.0);
        camera.SetFrameToWorld(eye, r, u, b);
        pane->SetCameraTransform(camera);
        pane->SetOrthogonal(true);
        // On black, a pixel where nothing was drawn can be told from the coloured faces and marks.
        NewView::SetBackgroundColor(pane, ColorRGB{0.0f, 0.0f, 0.0f});
    }

    // The point is projected with the pane's present camera, so the frame must have been drawn
    // with that same camera; after a camera change, draw again before asking.
    static bool IsColor(const Frame& frame, CPolyView* pane, const Vec3D& p, const unsigned char c[3], int d = 1)
    {
        int x = 0, y = 0;
        ProjectToPixel(pane, p, x, y);
        return frame.NearColor(x, y, d, c, 3);
    }
};

const unsigned char kGreen[3] = {0, 255, 0};
const unsigned char kBlack[3] = {0, 0, 0};
const unsigned char kYellow[3] = {255, 255, 0};

Vec3D Scaled(const Vec3D& v, double s)
{
    Vec3D out;
    Vec3Scale(out, v, s);
    return out;
}

TEST_F(SceneMarksTest, TheMidsphereTouchesTheEdgesOfTheCube)
{
    Poly* poly = OpenModel("4.4.4");
    ASSERT_NE(poly, nullptr);
    // Blue on both sides shares no channel with the green sphere, so a face can't pass for it.
    for (FaceVert* f = poly->mFaces.mFirst; f; f = f->mNext)
        f->mColor = f->mBackColor = ColorRGB{0.0f, 0.0f, 1.0f};
    // Seen along a face's normal, across the middle of one of its edges.
    const FaceVert* face = poly->mFaces.mFirst;
    const Vec3D n = face->GetNormal();
    Vec3D mid;
    // Only the direction of mid counts, as LookFrom normalises it, so the sum of the two corners
    // is not halved. Taking off the part along the normal leaves it in the face's plane: with h
    // the half-edge and n along z, (h, h, h) + (h, -h, h) = (2h, 0, 2h) becomes (2h, 0, 0).
    Vec3Add(mid, face->mNeighbours[0]->mPoint, face->mNeighbours[1]->mPoint);
    Vec3AddScaledTo(mid, -Vec3Dot(mid, n), n);
    CPolyView* pane = Pane(0);
    LookFrom(pane, n, mid);
    // Unit length makes the factors passed to Scaled distances in model units.
    Vec3D right = pane->GetRight();
    Vec3Normalize(right);
    GetElementDisplayOptions().mMidsphereColor = ColorRGB{0.0f, 1.0f, 0.0f};
    // The cube of circumradius 1 has half-edge 1/sqrt(3) and midradius sqrt(2/3).
    const double midradius = std::sqrt(2.0 / 3.0);
    // The probes below are fractions of this radius, so the test stops here if the model has
    // another size.
    ASSERT_NEAR(poly->mMidRadius, midradius, 1e-9);

    Frame frame = DrawAndRead(pane);
    // 0.9 of the midradius is 0.735: outside the face, which ends at 0.577 in this direction, but
    // inside the sphere's outline at 0.816. The pixel is therefore empty until the sphere is
    // shown.
    EXPECT_FALSE(IsColor(frame, pane, Scaled(right, 0.9 * midradius), kGreen));
    EXPECT_TRUE(IsColor(frame, pane, Scaled(right, 0.9 * midradius), kBlack)) << "beyond the face: nothing";

    GetViewDisplayOptions().showMidsphere = true;
    frame = DrawAndRead(pane);
    const Vec3D origin{0.0, 0.0, 0.0};
    EXPECT_TRUE(IsColor(frame, pane, origin, kGreen)) << "the sphere pokes through the middle of the face";
    EXPECT_TRUE(IsColor(frame, pane, Scaled(right, 0.9 * midradius), kGreen, 0));
    // 0.97 and 1.03 of the midradius, 0.792 and 0.841, close in on the outline from both sides.
    EXPECT_TRUE(IsColor(frame, pane, Scaled(right, 0.97 * midradius), kGreen, 0));
    EXPECT_TRUE(IsColor(frame, pane, Scaled(right, 1.03 * midradius), kBlack, 0)) << "and no further";
    // The sphere meets the face plane in the face's inscribed circle: towards a corner, outside
    // that circle, the face stands in front.
    Vec3D corner = face->mNeighbours[0]->mPoint;
    Vec3AddScaledTo(corner, -Vec3Dot(corner, n), n);
    Vec3Normalize(corner);
    // The circle's radius is sqrt(2/3 - 1/3) = 0.577 and the face's corner lies at 0.816 from its
    // middle. So 0.5 falls on the sphere, and 0.7 on the face outside the circle.
    EXPECT_TRUE(IsColor(frame, pane, Scaled(corner, 0.5), kGreen, 0));
    EXPECT_FALSE(IsColor(frame, pane, Scaled(corner, 0.7), kGreen, 0));
}

TEST_F(SceneMarksTest, SymmetryAxesAreDrawnThroughTheModelAndBeyond)
{
    Poly* poly = OpenModel("4.4.4");
    ASSERT_NE(poly, nullptr);
    const SymGroup* group = poly->GetSymGroup();
    ASSERT_NE(group, nullptr);
    // Checked before the axis sets are indexed, and because the expected colour belongs to the
    // first set of this group.
    ASSERT_EQ(group->mKind, SymGroup::kOctahedral);
    const Vec3D axis = group->mAxisSets[0].mAxes[0].mDir;
    Vec3D back, right;
    Vec3Perpendicular(back, axis);
    Vec3Cross(right, axis, back);
    // Both vectors are perpendicular to the axis, so their sum is too and the axis lies flat
    // across the screen. The view is turned about the axis by atan(0.3), about 17 degrees.
    Vec3AddScaledTo(back, 0.3, right);
    CPolyView* pane = Pane(0);
    LookFrom(pane, back, axis);

    // Past the cube's corners (radius 1) only the axis can be there.
    const Vec3D probe = Scaled(axis, 1.05);
    Frame frame = DrawAndRead(pane);
    EXPECT_TRUE(IsColor(frame, pane, probe, kBlack, 0));
    EXPECT_FALSE(IsColor(frame, pane, probe, kYellow));

    pane->mShowSymmetryAxes = true;
    frame = DrawAndRead(pane);
    EXPECT_TRUE(IsColor(frame, pane, probe, kYellow)) << "the first class of axes is yellow";
    EXPECT_TRUE(IsColor(frame, pane, Scaled(axis, -1.05), kYellow)) << "the axis goes through the model";
    EXPECT_FALSE(IsColor(frame, pane, Scaled(axis, 1.25), kYellow, 0)) << "axes end at 1.2 model radii";
    pane->mShowSymmetryAxes = false;
}

TEST_F(SceneMarksTest, TheSectionOutlineShowsDottedThroughTheModelPanesThatShowIt)
{
    Poly* poly = OpenModel("4.4.4");
    ASSERT_NE(poly, nullptr);
    // The section of the cube across z passes its four side faces: red across x, blue across y, so
    // that the outline takes their mean, purple.
    double h = 0.0;
    for (FaceVert* f = poly->mFaces.mFirst; f; f = f->mNext)
    {
        // Skips the top and bottom faces, whose normals run along z; the section doesn't cross
        // them.
        if (std::fabs(f->mZAxis.z) > 0.5)
            continue;
        f->mColor = f->mBackColor = std::fabs(f->mZAxis.x) > 0.5 ? ColorRGB{1.0f, 0.0f, 0.0f} : ColorRGB{0.0f, 0.0f, 1.0f};
        // The distance from the origin to a side face, which is the half-edge 1/sqrt(3), about
        // 0.577.
        h = std::max(h, std::fabs(Vec3Dot(f->mCentre, f->mZAxis)));
    }
    poly->mFlags |= Poly::kRecolorFaceDiagrams;
    // The mean of 255 and 0 is 127.5, rounded up to 128.
    const unsigned char kPurple[3] = {128, 0, 128};
    CPolyView* pane = Pane(0);
    LookFrom(pane, Vec3D{0.1, 0.2, 1.0}, Vec3D{1.0, 0.0, -0.1});

    // Halfway along a side of the square, at the middle depth of the cube along z.
    Mat4 frameMatrix;
    GetSceneParameters().sliceMatrix = frameMatrix;
    GetSceneParameters().sliceRatio = 0.5;
    const Vec3D onSide{h, 0.0, 0.0};
    Frame frame = DrawAndRead(pane);
    EXPECT_FALSE(IsColor(frame, pane, onSide, kPurple, 2)) << "not shown in the model views";

    GetViewDisplayOptions().sectionDisplayMode = 2;
    frame = DrawAndRead(pane);
    EXPECT_TRUE(IsColor(frame, pane, onSide, kPurple, 2)) << "dotted through the faces in front";

    // A depth of 1 takes the plane to the cube's lowest vertex along z.
    GetSceneParameters().sliceRatio = 1.0;
    // Starts above the z of the cube's corners, so the loop is sure to replace it; the result is
    // -1/sqrt(3), about -0.577.
    double lowest = 1.0;
    for (const FaceVert* v = poly->mVerts.mFirst; v; v = v->mNext)
        lowest = std::min(lowest, v->mPoint.z);
    frame = DrawAndRead(pane);
    EXPECT_TRUE(IsColor(frame, pane, Vec3D{h, 0.0, lowest}, kPurple, 2));
    // The old place must lose the colour, which shows that the outline moved with the depth and
    // was not drawn at both.
    EXPECT_FALSE(IsColor(frame, pane, onSide, kPurple, 1));
}

TEST_F(SceneMarksTest, AMessageOfAvailabilityIsAllThePaneShows)
{
    CPolyView* pane = Pane(0);
    NewView::SetBackgroundColor(pane, ColorRGB{0.0f, 0.0f, 0.0f});
    ASSERT_NE(OpenModel("4.4.4"), nullptr);
    pane->SetViewType(kViewTypeMorphTruncating, false);
    Frame frame = DrawAndRead(pane);
    const int h = frame.height, w = frame.width;
    const int line = 40;
    // Frame rows run from the bottom, so the rows from h - 40 up to h are the top of the pane. The
    // background is black, so lit pixels come from something drawn.
    EXPECT_GT(frame.CountLit(0, h - line, w / 2, h), 20) << "the morph's ratio at the top";
    EXPECT_GT(frame.CountLit(0, h / 2 - line, w, h / 2 + line), 20) << "its notice in the middle";

    // A 4D model cannot be shown in this morph: its message in the middle and nothing else.
    GetCurrentPoly()->SetPolytope4D(std::make_unique<Polytope4D>(), 0);
    frame = DrawAndRead(pane);
    // The ratio counted in this band before must be gone as well, not just the model.
    EXPECT_EQ(frame.CountLit(0, h - line, w, h), 0);
    EXPECT_GT(frame.CountLit(0, h / 2 - line, w, h / 2 + line), 20);

    // The same for a pane that draws the model: the dual of an unclosed polytope.
    auto open = std::make_unique<Polytope4D>();
    open->mFlags |= Polytope4D::kNotClosed;
    GetCurrentPoly()->SetPolytope4D(std::move(open), 0);
    pane->SetViewType(kViewTypeDual, false);
    frame = DrawAndRead(pane);
    EXPECT_GT(frame.CountLit(0, h / 2 - line, w, h / 2 + line), 20);
    // Takes the polytope off again, so that the current model is no longer 4D.
    GetCurrentPoly()->SetPolytope4D(nullptr, 0);
}

TEST_F(SceneMarksTest, AModelTurnedByItsTransitionShowsTheFrontOfTheFacesNowTowardsTheViewer)
{
    Poly* poly = OpenModel("4.4.4");
    ASSERT_NE(poly, nullptr);
    for (FaceVert* f = poly->mFaces.mFirst; f; f = f->mNext)
    {
        // Different colours for the two sides let the centre pixel tell which side was drawn.
        f->mColor = ColorRGB{1.0f, 0.0f, 0.0f};
        f->mBackColor = ColorRGB{0.0f, 1.0f, 0.0f};
    }
    // Seen along a face that the spin about y moves, half way through a grow with a quarter turn.
    const FaceVert* side = nullptr;
    // Stops at the first face whose normal is nearly at right angles to y; a spin about y would
    // leave the top and bottom faces facing the same way.
    for (const FaceVert* f = poly->mFaces.mFirst; f && !side; f = f->mNext)
        if (std::fabs(f->GetNormal().y) < 0.3)
            side = f;
    ASSERT_NE(side, nullptr);
    CPolyView* pane = Pane(0);
    const Vec3D n = side->GetNormal();
    // Perpendicular to n whatever its x and z, since n.z * n.x - n.x * n.z = 0; n along z gives
    // right along x.
    LookFrom(pane, n, Vec3D{n.z, 0.0, -n.x});
    GetRenderSettings().renderFlags = 0;
    poly->mTransition.type = TransitionSettings::kTypeShrinkGrow;
    poly->mTransition.duration = 1.0;
    poly->mTransition.shrinkSpin = 2.0;  // 1 s x 2 x 180 degrees x (1/2)^2
    poly->mIncoming = true;
    poly->mTransitionProgress = 0.5;
    const Frame frame = DrawAndRead(pane);
    // Lit red: the front colour of whichever face now faces the camera.
    const unsigned char* centre = frame.At(frame.width / 2, frame.height / 2);
    // After the quarter turn the face in front is one that stood edge-on to the camera before. Its
    // side must be judged from the turned model, not from where it stood. The limits are loose
    // because lighting changes the strength of the red.
    EXPECT_GT(centre[0], 60);
    EXPECT_LT(centre[1], 20) << "no back colour";
    poly->mTransitionProgress = 1.0;
}

TEST_F(SceneMarksTest, DuringATransitionTheOutgoingModelIsDrawnWhereItsMotionTakesIt)
{
    Poly* outgoing = OpenModel("4.4.4");
    ASSERT_NE(outgoing, nullptr);
    for (FaceVert* f = outgoing->mFaces.mFirst; f; f = f->mNext)
        f->mColor = f->mBackColor = ColorRGB{1.0f, 0.0f, 0.0f};
    CPolyView* pane = Pane(0);
    DrawAndRead(pane);  // the fit asked for by the model change
    // Set after that first draw, so that the fit can't alter this camera.
    LookFrom(pane, Vec3D{0.2, 0.3, 1.0}, Vec3D{1.0, 0.0, -0.2});
    Vec3D right = pane->GetRight();
    Vec3Normalize(right);

    // Half way out sideways: moved to the left by half the view radius (1 for the cube).
    outgoing->mTransition.type = TransitionSettings::kTypeSideways;
    outgoing->mTransition.duration = 1.0;
    outgoing->mTransition.sidewaysAngle = 0.0;
    outgoing->mTransition.sidewaysSpin = 0.0;
    outgoing->mIncoming = false;
    outgoing->mTransitionProgress = 0.5;
    // The incoming record holds no model yet.
    ModelRecord* incoming = mDocument->AddModelRecord();
    mDocument->SwitchModelRecord(incoming, CPolyDoc::kNoPaths, nullptr);
    const Frame frame = DrawAndRead(pane);
    const unsigned char black[3] = {0, 0, 0};
    // From here the cube reaches about 0.68 to either side of its centre. Unmoved, it would leave
    // -0.9 black and cover 0.4; moved left by 0.5 it spans about -1.18 to 0.18, so both answers
    // are reversed.
    EXPECT_FALSE(IsColor(frame, pane, Scaled(right, -0.9), black, 0)) << "the cube moved to the left";
    EXPECT_TRUE(IsColor(frame, pane, Scaled(right, 0.4), black, 0)) << "and away from the middle";
    // Drawing the outgoing model must not leave its record as the current one.
    EXPECT_EQ(GetCurrentPoly(), &incoming->mPoly) << "the drawing ends on the current record";
}

TEST(StencilRule, TheStencilStaysOnUnlessPickingOrNoTwoFacesCanCoincide)
{
    struct Case
    {
        const char* name;
        StencilDrawState state;
        bool keeps;
    };
    // A state that keeps the stencil. The rows below change only the fields they name, so a
    // failing row points to those fields.
    StencilDrawState plain;
    plain.useStencil = true;
    plain.autoStencil = true;
    plain.viewType = kViewTypePoly;
    // Changes a copy, so no row affects another; plain must be filled in before the table is
    // built.
    const auto with = [&plain](auto change) {
        StencilDrawState s = plain;
        change(s);
        return s;
    };
    // Switching off and picking drop the stencil, picking even with many faces. The limits for
    // unshrunk 4D models and for face counts hold only in automatic mode, and not when printing or
    // diagnosing. A 4D net goes by its own shrink value, and the face limit is inclusive:
    // kStencilMostFaces keeps the stencil, one more drops it.
    const Case kCases[] = {
        {"a 3D model", plain, true},
        {"switched off", with([](StencilDrawState& s) { s.useStencil = false; }), false},
        {"picking", with([](StencilDrawState& s) { s.picking = true; }), false},
        {"4D cells unshrunk", with([](StencilDrawState& s) { s.model4D = true; }), false},
        {"4D cells shrunk", with([](StencilDrawState& s) { s.model4D = true; s.cellShrink4D = 0.3; }), true},
        {"4D, chosen by hand", with([](StencilDrawState& s) { s.model4D = true; s.autoStencil = false; }), true},
        {"4D, printing", with([](StencilDrawState& s) { s.model4D = true; s.printing = true; }), true},
        {"4D, diagnosing", with([](StencilDrawState& s) { s.model4D = true; s.diagnosticMode = 1; }), true},
        {"4D net unshrunk", with([](StencilDrawState& s) { s.model4D = true; s.viewType = kViewTypeNet2D; }), false},
        {"4D net shrunk",
         with([](StencilDrawState& s) { s.model4D = true; s.viewType = kViewTypeNet2D; s.netShrink4D = 0.5; }), true},
        {"4D cell pane", with([](StencilDrawState& s) { s.model4D = true; s.viewType = kViewTypeFace; }), true},
        {"as many faces as it takes", with([](StencilDrawState& s) { s.faces = kStencilMostFaces; }), true},
        {"a face more", with([](StencilDrawState& s) { s.faces = kStencilMostFaces + 1; }), false},
        {"many faces, chosen by hand",
         with([](StencilDrawState& s) { s.faces = 200000; s.autoStencil = false; }), true},
        {"many faces, printing", with([](StencilDrawState& s) { s.faces = 200000; s.printing = true; }), true},
        {"many faces, diagnosing", with([](StencilDrawState& s) { s.faces = 200000; s.diagnosticMode = 1; }), true},
        {"many faces, picking", with([](StencilDrawState& s) { s.faces = 200000; s.picking = true; }), false},
    };
    for (const Case& c : kCases)
    {
        // Adds the row's name to a failure; as the check below doesn't stop the test, the
        // remaining rows still run.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(KeepsStencilForDraw(c.state), c.keeps);
    }
}
}  // namespace
}  // namespace scene_marks_test
