// Picks answered from a capture of the shown scene: the same hits in the same order as a drawing in
// OpenGL's selection mode gives, over star faces, faces through the centre, both sides, a camera
// inside the model and panes that still pick by drawing; and a capture that never outlives what it
// was taken of.

#include "PaneFixture.h"
#include "document/UndoList.h"
#include "document/WholeModelUndo.h"
#include "kernel/Transform3D.h"
#include "model/ElemList.h"
#include "model/FaceVert.h"
#include "model/Poly.h"
#include "view/Picking.h"
#include "view/TitleButtons.h"
#include "support/ModelUndoByCopy.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <string>

namespace pick_from_scene_test
{
namespace
{
class PickFromSceneTest : public PaneFixture
{
protected:
    void SetUp() override
    {
        PaneFixture::SetUp();
        if (IsSkipped())
            return;
        mPane = Pane(0);
        ASSERT_NE(mPane, nullptr);
        mPane->Activate(true);
        mPane->SetViewType(kViewTypePoly, false);
        CPolyView::SetMouseMode(kMouseModeSelect);
    }

    void TearDown() override
    {
        CPolyView::SetPickFromScene(true);
        PaneFixture::TearDown();
    }

    PickResult Pick(int request, int x, int y, bool precise)
    {
        PickRequest r;
        r.kind = request;
        r.x = x;
        r.y = y;
        r.precise = precise;
        PickResult result;
        mPane->PickAt(r, &result);
        return result;
    }

    // Two hits of one kind at one depth: where the capture finds an exact tie (two faces whose
    // nearest point in the box is their common edge), drawing order decides it, while the drawing
    // in selection mode splits it by the rounding of its clipper.
    static bool HasTie(const PickResult& r)
    {
        for (size_t i = 0; i < r.hits.size(); ++i)
            for (size_t j = i + 1; j < r.hits.size(); ++j)
                if (r.hits[i].depth == r.hits[j].depth &&
                    GetGLSelectionItemType(r.hits[i].code) == GetGLSelectionItemType(r.hits[j].code))
                    return true;
        return false;
    }

    // Picks on a grid over the pane both ways: the same hits, and where no tie is met the same
    // choice in the same order. Answers how many picks the capture answered; ties counts the
    // picks that met a tie.
    int CompareOnGrid(int request, bool precise, int& ties)
    {
        const int w = mPane->GetWidth(), h = mPane->GetHeight();
        int fromScene = 0;
        for (int gy = 1; gy < 8; ++gy)
            for (int gx = 1; gx < 8; ++gx)
            {
                const int x = w * gx / 8 + gy % 3, y = h * gy / 8 + gx % 2;
                SCOPED_TRACE(testing::Message() << "at " << x << ", " << y);
                CPolyView::SetPickFromScene(false);
                const PickResult drawn = Pick(request, x, y, precise);
                CPolyView::SetPickFromScene(true);
                const int before = CPolyView::ScenePickCount();
                const PickResult captured = Pick(request, x, y, precise);
                fromScene += CPolyView::ScenePickCount() > before ? 1 : 0;
                EXPECT_EQ(captured.overflow, drawn.overflow);
                std::multiset<unsigned> drawnCodes, capturedCodes;
                for (const GLHit& hit : drawn.hits)
                    drawnCodes.insert(hit.code);
                for (const GLHit& hit : captured.hits)
                    capturedCodes.insert(hit.code);
                EXPECT_EQ(capturedCodes, drawnCodes);
                if (HasTie(captured))
                {
                    ++ties;
                    continue;
                }
                EXPECT_EQ(captured.kind, drawn.kind);
                EXPECT_EQ(captured.index, drawn.index);
                EXPECT_EQ(captured.element, drawn.element);
                for (size_t i = 0; i < std::min(drawn.hits.size(), captured.hits.size()); ++i)
                    EXPECT_EQ(captured.hits[i].code, drawn.hits[i].code) << "hit " << i;
            }
        return fromScene;
    }

    // Moves the camera to distance times its distance, and draws a frame.
    void MoveCamera(double factor)
    {
        Transform3D camera;
        mPane->GetCameraTransform(camera);
        Vec3Scale(camera.t, camera.t, factor);
        mPane->SetCameraTransform(camera);
        DrawAndRead(mPane);
    }

    CPolyView* mPane = nullptr;
};
}  // namespace

TEST_F(PickFromSceneTest, PicksFromTheShownSceneEqualPicksByDrawing)
{
    struct Case
    {
        const char* model;
        int viewType;
        int request;
        bool precise;
        double cameraDistance;  // times the fitted distance
    };
    const Case kCases[] = {
        {"3.3.3.3.3", kViewTypePoly, kPickAnything, false, 1.0},
        {"3.3.3.3.3", kViewTypeDual, kPickVertsAndEdges, false, 1.0},
        {"Great Dodecahedron", kViewTypePoly, kPickAnything, true, 1.0},
        {"Great Dodecahedron", kViewTypePolyAndDual, kPickEdges, false, 1.0},
        {"Great Stellated Dodecahedron", kViewTypePoly, kPickFacesAndCells, false, 1.0},
        {"Cubohemioctahedron", kViewTypePoly, kPickAnything, false, 1.0},
        // The near plane cuts through the model: what lies nearer is not hit.
        {"Great Icosahedron", kViewTypePoly, kPickAnything, false, 0.3},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(testing::Message() << c.model << " pane " << c.viewType << " request " << c.request);
        ASSERT_NE(OpenModel(c.model), nullptr);
        mPane->SetViewType(c.viewType, false);
        DrawAndRead(mPane);
        if (c.cameraDistance != 1.0)
            MoveCamera(c.cameraDistance);
        int ties = 0;
        EXPECT_EQ(CompareOnGrid(c.request, c.precise, ties), 49) << "every pick comes from the capture";
        EXPECT_LE(ties, 14);
    }
}

TEST_F(PickFromSceneTest, PanesWhoseDrawingACaptureCannotHoldStillPickByDrawing)
{
    ASSERT_NE(OpenModel("3.3.3.3.3"), nullptr);
    int ties = 0;
    // Labels name their links as they are drawn, and a diagram pane draws its own items.
    mPane->SetViewType(kViewTypeFace, false);
    DrawAndRead(mPane);
    EXPECT_EQ(CompareOnGrid(kPickAnything, false, ties), 0);
    mPane->SetViewType(kViewTypePoly, false);
    SetKitStyle(true, GetCurrentPoly());
    DrawAndRead(mPane);
    EXPECT_EQ(CompareOnGrid(kPickAnything, false, ties), 0);
    SetKitStyle(false, GetCurrentPoly());
}

TEST_F(PickFromSceneTest, ACaptureIsTakenAfreshOnEveryRoadTheModelChangesBy)
{
    InstallModelUndoByCopy();
    ClearUndoList();
    const int x = mPane->GetWidth() / 2 + 2, y = mPane->GetHeight() / 2 + 1;
    // The face a precise pick returns is the first face the pick ray meets.
    const auto checkFirstFace = [&](int faces) {
        SCOPED_TRACE(testing::Message() << "a model of " << faces << " faces");
        Poly* poly = GetCurrentPoly();
        ASSERT_NE(poly, nullptr);
        ASSERT_EQ(poly->mFaces.mCount, faces);
        DrawAndRead(mPane);
        const int before = CPolyView::ScenePickCount();
        const PickResult picked = Pick(kPickFacesAndCells, x, y, true);
        EXPECT_GT(CPolyView::ScenePickCount(), before);
        // The side the pane shows (undo gives back the pane the step was made in): the model's
        // faces, or its dual's, which are its vertices.
        const bool dual = mPane->GetViewType() == kViewTypeDual;
        const ElemList& shown = dual ? static_cast<const ElemList&>(poly->mVerts) : poly->mFaces;
        ASSERT_EQ(picked.kind, dual ? kPickDualFace : kPickBaseFace);
        const FaceVert* face = picked.element ? picked.element->AsFaceVert() : nullptr;
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(face->mList, &shown);
        Vec3D origin, direction, meet;
        mPane->GetPickRay(origin, direction, x, y);
        double nearest = std::numeric_limits<double>::max();
        const FaceVert* first = nullptr;
        for (const FaceVert* f = shown.mFirst; f; f = f->mNext)
            if (RayMeetsPolygon(*f, poly->mDisplayScale, origin, direction, meet))
            {
                Vec3D d;
                Vec3Sub(d, meet, origin);
                if (Vec3Dot(d, direction) < nearest)
                {
                    nearest = Vec3Dot(d, direction);
                    first = f;
                }
            }
        EXPECT_EQ(face, first);
    };
    ASSERT_NE(OpenModel("3.3.3.3.3"), nullptr);
    checkFirstFace(20);
    // A step of construction: the dual becomes the model.
    mPane->SetViewType(kViewTypeDual, false);
    ASSERT_TRUE(mPane->OnTitleButton(0, kTitleMakeBase, 0));
    mDocument->FinishAllTransitions();
    mPane->SetViewType(kViewTypePoly, false);
    checkFirstFace(12);
    RunCommand(kCmdUndo);
    mDocument->FinishAllTransitions();
    checkFirstFace(20);
    RunCommand(kCmdRedo);
    mDocument->FinishAllTransitions();
    checkFirstFace(12);
    // Another model opened, and the camera turned: each pick is of what is shown now.
    ASSERT_NE(OpenModel("4.4.4"), nullptr);
    checkFirstFace(6);
    Transform3D camera;
    mPane->GetCameraTransform(camera);
    const double distance = Vec3Length(camera.t);
    const Vec3D back{0.48, 0.6, 0.64}, up{-0.36, 0.8, -0.48}, right{0.8, 0.0, -0.6};
    camera.m.SetColumns(right, up, back);
    Vec3Scale(camera.t, back, distance);
    mPane->SetCameraTransform(camera);
    checkFirstFace(6);
    ClearUndoList();
    WholeModelUndo::SetModelFunctions(nullptr, nullptr);
}
}  // namespace pick_from_scene_test
