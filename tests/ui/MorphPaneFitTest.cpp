// Tight Fit of the dual morph panes on models whose faces lie in common planes, as a subdivision
// leaves them: steps replayed from the main window as a user gives them.

#include "MainFrameFixture.h"

#include "document/AppShell.h"
#include "document/DocumentSettings.h"
#include "document/ModelRecord.h"
#include "document/PolyApp.h"
#include "document/UndoList.h"
#include "document/WholeModelUndo.h"
#include "kernel/Paths.h"
#include "kernel/SceneParameters.h"
#include "kernel/ScriptedServices.h"
#include "kernel/ViewTypes.h"
#include "library/LibraryLookup.h"
#include "model/FaceVert.h"
#include "model/Poly.h"
#include "model/SimplePoly.h"
#include "operations/PolyConversion.h"
#include "platform/CommandIds.h"
#include "support/ModelUndoByCopy.h"
#include "support/RecordingShell.h"
#include "view/PolyView.h"
#include "view/TitleButtons.h"

#include <filesystem>
#include <memory>
#include <string>

namespace morph_pane_fit_test
{
namespace
{
class MorphPaneFitTest : public MainFrameFixture
{
protected:
    void SetUp() override
    {
        MainFrameFixture::SetUp();
        if (IsSkipped())
            return;
        mSaved = GetDocumentSettings();
        mSavedRatio = GetSceneParameters().morphRatio;
        GetDocumentSettings().enableTransitions = false;
        InstallModelUndoByCopy();
        std::string temp;
        ASSERT_TRUE(GetTempFolder(temp));
        mFolder = temp + "/morph-pane-fit";
        std::filesystem::create_directories(mFolder);
    }
    void TearDown() override
    {
        if (!IsSkipped())
        {
            ClearUndoList();
            WholeModelUndo::SetModelFunctions(nullptr, nullptr);
            GetDocumentSettings() = mSaved;
            GetSceneParameters().morphRatio = mSavedRatio;
            std::filesystem::remove_all(mFolder);
        }
        MainFrameFixture::TearDown();
    }

    Poly& Current() { return mDocument->GetCurrentRecord()->mPoly; }
    static CPolyView* Active() { return dynamic_cast<CPolyView*>(NewView::GetActiveView()); }

    void Send(int id)
    {
        RunCommand(id);
        Pump();
        CPolyApp::IdleStep(-1.0);
        Pump();
    }

    AppShell mShell;
    ScopedShell mShellScope{&mShell};
    ScopedScriptedServices mServices;
    DocumentSettings mSaved;
    double mSavedRatio = 0.0;
    std::string mFolder;
};
}  // namespace

// Subdivided faces lie in common planes, so around a vertex several faces share one pole: the
// augmentation morph merges their corners into one, and its vertex colours must follow the corners
// kept. Seen as: a subdivided model, File > Save, View Duals Morphing > By Augmentation, Ctrl+Z, a
// click in that pane, Tight Fit.
TEST_F(MorphPaneFitTest, TightFitOfTheAugmentationMorphOfASubdividedModel)
{
    ASSERT_TRUE(mDocument->OpenLibraryModel(FindLibraryEntry("Drilled Elongated Triangular Cupola", nullptr, false),
                                            false, false));
    ClearUndoList();
    for (int i = 0; i < 2; ++i)
    {
        mServices.services.PushAnswer(2);
        Send(kCmdSubdivideFaces);
    }
    // Each face is fanned from its centre into triangles, and each of those cut into four.
    ASSERT_EQ(Current().mFaces.mCount, 1056);
    ASSERT_EQ(Current().mVerts.mCount, 528);
    mServices.services.PushText(mFolder + "/subdivided.orva");
    Send(kCmdFileSave);
    Send(kCmdMorphByAugmentation);
    ASSERT_EQ(Active()->GetViewType(), kViewTypeMorphAugmentation);
    for (int step : {kCmdUndo, kCmdRedo})
    {
        Send(step);
        SCOPED_TRACE(Current().mFaces.mCount);
        ASSERT_EQ(Active()->GetViewType(), kViewTypeMorphAugmentation);
        for (int i = 1; i < 20; ++i)
        {
            const double t = i / 20.0;
            SCOPED_TRACE(t);
            GetSceneParameters().morphRatio = t;
            Send(kCmdTightFitView);
            Active()->OnDraw();
            std::unique_ptr<SimplePoly> morph =
                CreateSimplePolyFromView(Current(), Poly::kConvertQuiet, nullptr, nullptr, Active());
            // Faces in common planes may leave pieces of no area, which the check refuses.
            if (!morph)
                continue;
            for (int f = 0; f < morph->mNumFaces; ++f)
            {
                const SimpleFace* face = morph->GetFace(f);
                ASSERT_GE(face->mNum, 3);
                for (int k = 0; k < face->mNum; ++k)
                    ASSERT_NE(face->GetVert(k), nullptr);
            }
        }
    }
}

// The truncation morph of the cube half way is the cuboctahedron: making it the model asks nothing
// (no coplanar faces meet anywhere) and the pane then shows the model made, not the morph of it.
TEST_F(MorphPaneFitTest, TheHalfwayTruncationOfTheCubeBecomesTheCuboctahedronQuietly)
{
    ASSERT_TRUE(mDocument->OpenLibraryModel(FindLibraryEntry("Cube", nullptr, false), false, false));
    ClearUndoList();
    Send(kCmdMorphByTruncation);
    ASSERT_EQ(Active()->GetViewType(), kViewTypeMorphTruncating);
    GetSceneParameters().morphRatio = 0.5;
    mServices.services.Clear();
    ASSERT_TRUE(Active()->OnTitleButton(0, kTitleMakeBase, 0));
    Pump();
    EXPECT_EQ(mServices.services.CountCalls("MessageBox"), 0);
    EXPECT_EQ(Current().mFaces.mCount, 14);
    EXPECT_EQ(Current().mVerts.mCount, 12);
    EXPECT_EQ(Current().mEdges.count, 24);
    int squares = 0, triangles = 0;
    for (const FaceVert* f = Current().mFaces.mFirst; f; f = f->mNext)
    {
        squares += f->mNumSides == 4 ? 1 : 0;
        triangles += f->mNumSides == 3 ? 1 : 0;
    }
    EXPECT_EQ(squares, 6);
    EXPECT_EQ(triangles, 8);
    // Every corner of the cuboctahedron lies at the same distance from the centre.
    const double r = Vec3Length(Current().mVerts.mFirst->mPoint);
    for (const FaceVert* v = Current().mVerts.mFirst; v; v = v->mNext)
        EXPECT_NEAR(Vec3Length(v->mPoint), r, 1e-9 * r);
    EXPECT_EQ(Active()->GetViewType(), kViewTypePoly);
}
}  // namespace morph_pane_fit_test
