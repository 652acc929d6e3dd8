// File > Open and the recent files through the main window, with the program's panes: the model
// arrives from the file with the file's panes, cameras and motions, one undo step away from the
// model before.

#include "MainFrameFixture.h"

#include "document/AppShell.h"
#include "document/DocumentSettings.h"
#include "document/ModelRecord.h"
#include "document/RecentFileList.h"
#include "document/UndoList.h"
#include "document/WholeModelUndo.h"
#include "kernel/FaceImage.h"
#include "kernel/MouseThrow.h"
#include "kernel/Paths.h"
#include "kernel/Progress.h"
#include "kernel/ScriptedServices.h"
#include "kernel/TokenFile.h"
#include "kernel/TransitionSettings.h"
#include "kernel/ViewTypes.h"
#include "library/LibraryLookup.h"
#include "library/PolyFromLibraryEntry.h"
#include "library/SceneFile.h"
#include "model/CreatePoly.h"
#include "model/Edge.h"
#include "model/FaceVert.h"
#include "model/Poly.h"
#include "model/SimplePoly.h"
#include "model/Vert.h"
#include "platform/CommandIds.h"
#include "polytope4d/Polytope4D.h"
#include "polytope4d/Polytope4DOptions.h"
#include "support/ModelUndoByCopy.h"
#include "support/RecordingShell.h"

#include <wx/menu.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace open_commands_test
{
namespace
{
// Writes model files into a scratch folder, opens them by menu command or directly through the
// document, and compares the model, panes, cameras, menus and undo steps with what was there
// before. SetUp saves the global settings, recent files and transition occasions, then opens a
// model of 20 faces and clears the undo list; TearDown puts the saved state back. Scripted
// services answer the dialogs and count them, so answers must be queued before the command that
// asks. Face counts tell the models apart: 20 for the starting model, 6 for a cube.
class OpenCommandsTest : public MainFrameFixture
{
protected:
    void SetUp() override
    {
        MainFrameFixture::SetUp();
        if (IsSkipped())
            return;
        mSaved = GetDocumentSettings();
        mRecent = GetRecentFileList();
        for (int i = 0; i < kTransitionOccasionCount; ++i)
            mOccasions[i] = GetTransitionOccasions()[i];
        // Without transitions an opened model is in place at once. Tests that need movement switch
        // them on again for themselves.
        GetDocumentSettings().enableTransitions = false;
        KeepLayoutWhenOpening() = false;
        ClearUndoList();
        InstallModelUndoByCopy();
        std::string temp;
        ASSERT_TRUE(GetTempFolder(temp));
        mFolder = temp + "/open-commands";
        // Files left by a run that broke off would otherwise still be in the folder.
        std::filesystem::remove_all(mFolder);
        std::filesystem::create_directories(mFolder);
        ASSERT_TRUE(mDocument->OpenLibraryModel(FindLibraryEntry("3.3.3.3.3", nullptr, false)));
        // Opening the starting model may itself have recorded a step; cleared here, the list holds
        // only what the test body does.
        ClearUndoList();
    }
    void TearDown() override
    {
        // After a skip nothing was saved and mFolder is still empty, so there is nothing to put
        // back or remove.
        if (!IsSkipped())
        {
            StopAllMouseThrows();
            ClearUndoList();
            // The list is emptied first, so that no undo step is left that could need the model
            // functions when they are taken away.
            WholeModelUndo::SetModelFunctions(nullptr, nullptr);
            GetDocumentSettings() = mSaved;
            GetRecentFileList() = mRecent;
            for (int i = 0; i < kTransitionOccasionCount; ++i)
                GetTransitionOccasions()[i] = mOccasions[i];
            KeepLayoutWhenOpening() = false;
            std::filesystem::remove_all(mFolder);
        }
        MainFrameFixture::TearDown();
    }

    // Looks the record up on every call, because opening, undo and redo change which model is
    // current.
    Poly& Current() { return mDocument->GetCurrentRecord()->mPoly; }

    // The cube as a file, written from a model of its own.
    std::string WriteCube(const char* name)
    {
        PolyTemplate templ;
        Poly cube;
        EXPECT_TRUE(CreateFromLibraryEntry(cube, &templ, FindLibraryEntry("4.4.4", nullptr, false), false));
        const std::string path = mFolder + "/" + name;
        EXPECT_TRUE(WriteSceneFile(path.c_str(), kIoAscii, &cube, 0));
        return path;
    }

    // The menu text as the user would see it, with its "&" mnemonic and the shortcut after the
    // tab. UpdateMenus runs the update handlers first, since labels such as Undo and the recent
    // files depend on the present state. A missing item gives an empty string.
    std::string Label(int id)
    {
        wxMenuBar* bar = mFrame->GetMenuBar();
        bar->UpdateMenus();
        const wxMenuItem* item = bar->FindItem(id);
        return item ? item->GetItemLabel().utf8_string() : std::string();
    }

    AppShell mShell;
    // Declared after mShell, whose address it holds, so it is destroyed before the shell is.
    ScopedShell mShellScope{&mShell};
    ScopedScriptedServices mServices;
    DocumentSettings mSaved;
    RecentFileList mRecent{12};
    TransitionSettings mOccasions[kTransitionOccasionCount];
    std::string mFolder;
};

// A copy by value of one pane's camera, which stays as it was when the pane is later moved, given
// another type or replaced.
struct Camera
{
    Vec3D eye, right, up, backward;
    float fov;
};

Camera CameraOf(const ModelPane& pane)
{
    return {pane.GetEye(), pane.GetRight(), pane.GetUp(), pane.GetBackward(), pane.GetVerticalFOV()};
}

// Stricter than ==: 0.0 and -0.0 count as different here. A camera that was merely recomputed to
// nearly the same place fails, so only one that was kept or stored exactly passes.
bool SameBits(const Vec3D& a, const Vec3D& b)
{
    return std::memcmp(&a.x, &b.x, sizeof(double)) == 0 && std::memcmp(&a.y, &b.y, sizeof(double)) == 0 &&
           std::memcmp(&a.z, &b.z, sizeof(double)) == 0;
}
}  // namespace

TEST_F(OpenCommandsTest, FileOpenBringsTheFileAsOneUndoStep)
{
    GetDocumentSettings().enableTransitions = true;
    // This is the occasion the open is expected to use: the orbit type set here is looked for on
    // the incoming model below.
    GetTransitionOccasions()[4].type = TransitionSettings::kTypeOrbit;
    GetTransitionOccasions()[4].duration = 0.5;
    mDocument->FinishAllTransitions();
    const std::string path = WriteCube("cube.orva");
    EXPECT_EQ(Label(kCmdFileOpen), "&Open...\tCtrl+O");

    // The file dialog opens inside RunCommand and takes its answer from this queue.
    mServices.services.PushText(path);
    RunCommand(kCmdFileOpen);
    ASSERT_EQ(mServices.services.CountCalls("FileDialog"), 1);
    EXPECT_FALSE(mServices.services.lastFileDialog.save);
    EXPECT_EQ(mServices.services.CountCalls("MessageBox"), 0);
    EXPECT_EQ(Current().mFaces.mCount, 6);
    // Checked before the transitions are finished: the cube's 6 faces are already current while
    // the model is still on its way in.
    EXPECT_TRUE(Current().mIncoming);
    EXPECT_EQ(Current().mTransition.type, TransitionSettings::kTypeOrbit);
    EXPECT_NE(std::string(mFrame->GetTitle().utf8_str()).find("\"cube.orva\""), std::string::npos)
        << mFrame->GetTitle();
    EXPECT_EQ(Label(kCmdUndo), "&Undo File-Open\tCtrl+Z");
    EXPECT_EQ(GetRecentFileList().Get(0), path);
    // The File menu lists it above Exit.
    EXPECT_EQ(Label(kCmdFileMruFirst), "&1 " + path);
    mDocument->FinishAllTransitions();

    // Undo must lead back to the 20 faces of the starting model, and redo to the 6 of the cube,
    // each in a single step.
    RunCommand(kCmdUndo);
    mDocument->FinishAllTransitions();
    EXPECT_EQ(Current().mFaces.mCount, 20);
    RunCommand(kCmdRedo);
    mDocument->FinishAllTransitions();
    EXPECT_EQ(Current().mFaces.mCount, 6);
}

// Opening another model and undoing that brings the model before back as the user left it: its
// texts on a face, a vertex and an edge, and its picture. A library model is rebuilt from its
// configuration, which made it afresh, bare.
TEST_F(OpenCommandsTest, UndoingTheNextModelBringsBackTheTextsAndPicturesOfTheOneBefore)
{
    ASSERT_TRUE(mDocument->OpenLibraryModel(FindLibraryEntry("Cube", nullptr, false)));
    mDocument->FinishAllTransitions();
    Poly& cube = Current();
    ASSERT_EQ(cube.mFaces.mCount, 6);
    FaceVert* face = cube.mFaces.mFirst;
    FaceVert* pictured = face->mNext;
    FaceVert* vert = cube.mVerts.mFirst;
    const Edge& edge = cube.mEdges[3];
    // Positions are copied as values because the elements belong to a model that is about to be
    // replaced. After the undo, each element is recognised by where it lies and not by its
    // pointer.
    const Vec3D faceAt = face->mCentroid, picturedAt = pictured->mCentroid, vertAt = vert->mPoint;
    const Vec3D edgeAt = edge.mVerts[0]->mPoint, edgeTo = edge.mVerts[1]->mPoint;
    PolyElement::SetText(face, "Face text");
    PolyElement::SetText(vert, "Vertex text");
    PolyElement::SetText(&cube.mEdges[3], "Edge text");
    pictured->mImage.Set(
        FaceImage::Create(nullptr, FaceImage::kProjectEachFace, FaceImage::kWrapClamp, pictured, false));

    ASSERT_TRUE(mDocument->OpenLibraryModel(FindLibraryEntry("Tetrahedron", nullptr, false)));
    mDocument->FinishAllTransitions();
    // True, and so 1 in the sums below, when the element carries the text and its two points match
    // the expected two in either order, as an edge may come back with its ends swapped. Faces and
    // vertices pass their one point twice.
    auto textAt = [](const char* text, const Vec3D& at, const Vec3D& to, const PolyElement* e, const Vec3D& p,
                     const Vec3D& q) {
        return e->GetText() && std::string(e->GetText()) == text &&
               ((Vec3Equal(p, at, 1e-9) && Vec3Equal(q, to, 1e-9)) || (Vec3Equal(q, at, 1e-9) && Vec3Equal(p, to, 1e-9)));
    };
    // The second round undoes again after a redo, which shows that going forward did not lose the
    // texts or the picture.
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round == 0 ? "undo" : "undo after redo");
        RunCommand(kCmdUndo);
        mDocument->FinishAllTransitions();
        Poly& back = Current();
        ASSERT_EQ(back.mFaces.mCount, 6);
        int texts = 0, pictures = 0, blank = 0;
        for (FaceVert* f = back.mFaces.mFirst; f; f = f->mNext)
        {
            texts += textAt("Face text", faceAt, faceAt, f, f->mCentroid, f->mCentroid);
            blank += f->GetText() == nullptr || !*f->GetText();
            // A picture on the wrong face adds 100, so a total of 1 means exactly one picture, on
            // the right face. One right and one wrong would give 101.
            if (f->mImage.Get())
                pictures += Vec3Equal(f->mCentroid, picturedAt, 1e-9) ? 1 : 100;
        }
        for (FaceVert* v = back.mVerts.mFirst; v; v = v->mNext)
            texts += textAt("Vertex text", vertAt, vertAt, v, v->mPoint, v->mPoint);
        for (int e = 0; e < back.mEdges.count; ++e)
        {
            const Edge& b = back.mEdges[e];
            texts += textAt("Edge text", edgeAt, edgeTo, &b, b.mVerts[0]->mPoint, b.mVerts[1]->mPoint);
        }
        EXPECT_EQ(texts, 3);
        // Of the 6 faces one has the text; the other 5, the pictured one among them, must have
        // none.
        EXPECT_EQ(blank, 5);
        EXPECT_EQ(pictures, 1);
        RunCommand(kCmdRedo);
        mDocument->FinishAllTransitions();
        EXPECT_EQ(Current().mFaces.mCount, 4);
    }
}

// Panes sized while a model grows in (the window system placing the window at start) kept fits made
// of a model still growing: at start the net pane lost its net and the model pane overflowed. Once
// the model has arrived each such pane shows what a fresh fit gives.
TEST_F(OpenCommandsTest, APaneResizedWhileAModelGrowsInIsFittedWhenItHasArrived)
{
    GetDocumentSettings().enableTransitions = true;
    for (int i = 0; i < kTransitionOccasionCount; ++i)
    {
        GetTransitionOccasions()[i].type = TransitionSettings::kTypeShrinkGrow;
        // Long enough that the model is still growing after the resize, which the test asserts
        // before it finishes the transitions.
        GetTransitionOccasions()[i].duration = 5.0;
    }
    ModelPane* net = nullptr;
    ModelPane* model = nullptr;
    for (ModelPane* pane : Panes())
    {
        if (pane && pane->GetViewType() == kViewTypeNet2D)
            net = pane;
        if (pane && pane->GetViewType() == kViewTypePoly)
            model = pane;
    }
    ASSERT_TRUE(net && model);
    // A fit asked for is made at the next frame: each pane draws one now.
    auto draw = [&] {
        for (ModelPane* pane : {net, model})
        {
            // Refresh only marks the pane as needing paint; Update makes it paint at once, so the
            // pending fit is carried out before the next line reads the pane.
            pane->Refresh();
            pane->Update();
        }
    };
    ASSERT_TRUE(mDocument->OpenLibraryModel(FindLibraryEntry("Cube", nullptr, false)));
    ASSERT_TRUE(Current().mIncoming && Current().InTransition());
    draw();
    mFrame->SetSize(940, 740);
    // The window system may apply the new size later, so events are pumped until the frame reports
    // it.
    PumpEventsUntil([this] { return mFrame->GetSize() == wxSize(940, 740); });
    Pump();
    draw();
    ASSERT_TRUE(Current().InTransition());
    mDocument->FinishAllTransitions();
    Pump();
    draw();
    // Zoom and eye are read as the arrival left them. Then a fit is asked for explicitly and
    // drawn, and the two results must agree.
    const float zoom = net->Get2DZoom();
    const Vec3D eye = model->GetEye();
    for (ModelPane* pane : {net, model})
        pane->RequestFit(1);
    draw();
    EXPECT_NEAR(net->Get2DZoom(), zoom, 1e-4 * zoom);
    // Only the distance of the eye is compared, which is where a fit made of a half-grown model
    // would show.
    EXPECT_NEAR(Vec3Length(model->GetEye()), Vec3Length(eye), 1e-6);
}

TEST_F(OpenCommandsTest, ARecentFileThatWasDeletedLeavesTheMenu)
{
    const std::string kept = WriteCube("kept.orva");
    // The ampersand in the name tests the label: a single "&" would become a mnemonic, so the menu
    // must show it doubled.
    const std::string gone = WriteCube("gone & lost.orva");
    GetRecentFileList() = RecentFileList(12);
    GetRecentFileList().Add(kept);
    GetRecentFileList().Add(gone);
    // The file added last is listed first, so the lost one takes the first slot and the kept one
    // the second.
    EXPECT_EQ(Label(kCmdFileMruFirst), "&1 " + std::string(mFolder) + "/gone && lost.orva");
    EXPECT_EQ(Label(kCmdFileMruFirst + 1), "&2 " + kept);
    std::filesystem::remove(gone);

    // Choosing the deleted file gives one message, leaves the 20-face model alone and drops the
    // entry. The kept file then moves up to the first slot, and the second menu item is gone.
    RunCommand(kCmdFileMruFirst);
    EXPECT_EQ(mServices.services.CountCalls("MessageBox"), 1);
    EXPECT_EQ(Current().mFaces.mCount, 20);
    ASSERT_EQ(GetRecentFileList().Count(), 1);
    EXPECT_EQ(Label(kCmdFileMruFirst), "&1 " + kept);
    EXPECT_EQ(mFrame->GetMenuBar()->FindItem(kCmdFileMruFirst + 1), nullptr);

    RunCommand(kCmdFileMruFirst);
    EXPECT_EQ(Current().mFaces.mCount, 6);
    EXPECT_EQ(mDocument->GetPathName(), kept);
}

TEST_F(OpenCommandsTest, ThePanesCamerasAndMotionsComeBackFromTheFile)
{
    mFrame->SetLayout(kLayout3Equal);
    std::vector<ModelPane*> panes = Panes();
    ASSERT_EQ(panes.size(), 3u);
    const int types[3] = {kViewTypePoly, kViewTypeDual, kViewTypeCompound};
    for (int i = 0; i < 3; ++i)
    {
        panes[size_t(i)]->SetViewType(types[i], false);
        // Every pane gets values of its own, so that cameras returned to the wrong pane are
        // noticed: the turns are 20, 55 and 90 about one axis and 0, -10 and -20 about the other,
        // with fields of view of 21.5, 22.5 and 23.5.
        panes[size_t(i)]->RotateView(1, 20.0 + 35.0 * i);
        panes[size_t(i)]->RotateView(0, -10.0 * i);
        panes[size_t(i)]->SetVerticalFOV(21.5f + float(i));
    }
    std::vector<Camera> cameras;
    for (ModelPane* pane : panes)
        cameras.push_back(CameraOf(*pane));
    panes[1]->GetTumbleThrow().Start(100.0f, 40.0f);
    // The id is noted because the motion is looked up by it after the file has been opened.
    const int throwId = panes[1]->GetTumbleThrow().GetFileId();
    const std::string path = mFolder + "/panes.orva";
    // Binary, as the cameras are compared bit for bit afterwards and a rounded decimal would not
    // do.
    ASSERT_TRUE(mDocument->WriteModelFile(path, kIoBinary));

    // Elsewhere entirely before opening it again.
    StopAllMouseThrows();
    // Layout, view type and camera are all changed, so that a match afterwards can only have come
    // from the file.
    mFrame->SetLayout(kLayout1);
    Panes()[0]->SetViewType(kViewTypeUniStellation, false);
    Panes()[0]->ResetCamera(true);
    ASSERT_TRUE(mDocument->OpenModelFile(path, 0));
    EXPECT_EQ(mServices.services.CountCalls("MessageBox"), 0);
    EXPECT_EQ(GetCurrentLayoutIndex(), kLayout3Equal);
    // Fetched again, since the layout has changed twice since the first list was taken.
    panes = Panes();
    ASSERT_EQ(panes.size(), 3u);
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        const ModelPane& pane = *panes[size_t(i)];
        EXPECT_EQ(pane.GetViewType(), types[i]);
        const Camera camera = CameraOf(pane);
        EXPECT_TRUE(SameBits(camera.eye, cameras[size_t(i)].eye));
        EXPECT_TRUE(SameBits(camera.right, cameras[size_t(i)].right));
        EXPECT_TRUE(SameBits(camera.up, cameras[size_t(i)].up));
        EXPECT_TRUE(SameBits(camera.backward, cameras[size_t(i)].backward));
        EXPECT_EQ(camera.fov, cameras[size_t(i)].fov);
        // The file's camera is not fitted over.
        EXPECT_EQ(pane.GetPendingFit(), 0);
    }
    const MouseThrow* moving = FindMouseThrow(throwId);
    ASSERT_NE(moving, nullptr);
    EXPECT_TRUE(moving->IsMoving());

    // With Keep Layout when Opening Files the panes stay as they are.
    StopAllMouseThrows();
    // A layout other than the file's three panes, so that a layout taken from the file would be
    // seen.
    mFrame->SetLayout(kLayout2);
    Panes()[0]->SetViewType(kViewTypeUniStellation, false);
    const Camera before = CameraOf(*Panes()[0]);
    KeepLayoutWhenOpening() = true;
    ASSERT_TRUE(mDocument->OpenModelFile(path, 0));
    EXPECT_EQ(GetCurrentLayoutIndex(), kLayout2);
    EXPECT_EQ(Panes()[0]->GetViewType(), kViewTypeUniStellation);
    EXPECT_TRUE(SameBits(CameraOf(*Panes()[0]).eye, before.eye));
    // The file holds a moving throw, as the first half showed; with the layout kept, that motion
    // must not start either.
    EXPECT_FALSE(AnyMouseThrowMoving());
}

TEST_F(OpenCommandsTest, AFailedOpenGivesThePanesBack)
{
    mFrame->SetLayout(kLayout3Equal);
    const std::string path = mFolder + "/panes.orva";
    // ASCII, so that the file can be cut and altered as text below.
    ASSERT_TRUE(mDocument->WriteModelFile(path, kIoAscii));
    // A file that sets the layout and the panes, then breaks off inside the model.
    std::string text;
    {
        FILE* in = std::fopen(path.c_str(), "rb");
        ASSERT_NE(in, nullptr);
        for (int c; (c = std::fgetc(in)) != EOF;)
            text.push_back(char(c));
        std::fclose(in);
    }
    const size_t scale = text.find("\nScale\t");
    ASSERT_NE(scale, std::string::npos);
    // Everything from the Scale line on is replaced by the start of a Poly block that ends too
    // early. The lines before it stay valid and are read first.
    text.replace(scale, std::string::npos, "\nPoly\t8\t6\n 0x0 0x0\n");
    {
        FILE* out = std::fopen(path.c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), out);
        std::fclose(out);
    }
    // The panes are set up differently from the file's three, so the checks can tell panes given
    // back from panes the broken file had already changed.
    mFrame->SetLayout(kLayout2);
    Panes()[1]->SetViewType(kViewTypeUniStellation, false);
    Panes()[1]->RotateView(1, 15.0);
    const Camera before = CameraOf(*Panes()[1]);

    EXPECT_FALSE(mDocument->OpenModelFile(path, 0));
    // A broken file is reported once, unlike a cancelled open, which stays silent.
    EXPECT_EQ(mServices.services.CountCalls("MessageBox"), 1);
    EXPECT_EQ(GetCurrentLayoutIndex(), kLayout2);
    ASSERT_EQ(Panes().size(), 2u);
    EXPECT_EQ(Panes()[1]->GetViewType(), kViewTypeUniStellation);
    EXPECT_TRUE(SameBits(CameraOf(*Panes()[1]).eye, before.eye));
    EXPECT_EQ(Current().mFaces.mCount, 20);
}

// A Cancel in File > Open's progress window, wherever the read is (the file's items, the model's
// build, the finish), is told as nothing at all and leaves the model before on screen.
TEST_F(OpenCommandsTest, ACancelledOpenSaysNothingAndKeepsTheModelBefore)
{
    mServices.services.PushAnswer(6);
    RunCommand(kCmdCreateGeodesicSphere);
    const int sphereFaces = Current().mFaces.mCount;
    // The answer 6 splits each of the 20 triangles into 6 x 6 = 36, giving 720 faces, a model
    // large enough to report progress several times.
    ASSERT_EQ(sphereFaces, 20 * 36);
    const std::string path = mFolder + "/sphere.orva";
    ASSERT_TRUE(mDocument->WriteModelFile(path, kIoAscii));
    ASSERT_TRUE(mDocument->OpenLibraryModel(FindLibraryEntry("4.4.4", nullptr, false)));

    // Every clock reading two seconds on: the progress window opens at the first report.
    static int64_t now = 0;
    // The destructor puts the former clock back even when an ASSERT leaves the test early.
    struct FastClock
    {
        ProgressClock previous = SetProgressClock([] { return now += 2000; });
        ~FastClock() { SetProgressClock(previous); }
    } clock;
    mServices.services.Clear();
    // An open without a cancel comes first, to count the progress pumps; the loop then repeats it
    // once for each pump and cancels there.
    ASSERT_TRUE(mDocument->OpenModelFile(path, 0));
    ASSERT_EQ(Current().mFaces.mCount, sphereFaces);
    const int pumps = mServices.services.progressPumps;
    ASSERT_GT(pumps, 2);

    int refused = 0;
    for (int at = 0; at < pumps; ++at)
    {
        SCOPED_TRACE("cancel at pump " + std::to_string(at));
        // The cube is opened anew each round, because a round whose cancel came too late leaves
        // the sphere as the current model.
        ASSERT_TRUE(mDocument->OpenLibraryModel(FindLibraryEntry("4.4.4", nullptr, false)));
        mServices.services.Clear();
        mServices.services.cancelAtPump = at;
        const unsigned cancels = GetProgressCancelCount();
        const bool opened = mDocument->OpenModelFile(path, 0);
        mServices.services.cancelAtPump = -1;
        EXPECT_EQ(mServices.services.CountCalls("MessageBox"), 0);
        EXPECT_EQ(mServices.services.progressOpened, mServices.services.progressClosed);
        // A cancel near the end may find the open already done. Either outcome is accepted, but it
        // must be a whole one: the full sphere, or the cube untouched.
        if (opened)
            EXPECT_EQ(Current().mFaces.mCount, sphereFaces);
        else
        {
            ++refused;
            // The cancel count must have moved, which tells a cancelled read from one that failed
            // for another reason.
            EXPECT_NE(GetProgressCancelCount(), cancels);
            EXPECT_EQ(Current().mFaces.mCount, 6);
        }
    }
    // Without this the loop would also pass if every cancel were ignored.
    EXPECT_GT(refused, 0);
}

TEST_F(OpenCommandsTest, AVertexFigureFileOpensAsItsPolychoronOneUndoStepAway)
{
    const std::string path = mFolder + "/verf-of-Cube (3).orva";
    {
        std::ofstream out(path);
        out << "Orvane ASCII 8.10\nScene\t\"Cube\"\nVertexDescription\t\"4.4.4\"\nScale\t1\n";
    }
    // Sending the update event by hand asks the frame for the menu item's state without opening
    // the menu. The option has to be on for the first half of the test.
    wxUpdateUIEvent update(kCmdAutoGeneratePolychora);
    mFrame->ProcessWindowEvent(update);
    EXPECT_TRUE(update.GetEnabled());
    EXPECT_TRUE(update.GetChecked());

    ASSERT_TRUE(mDocument->OpenModelFile(path, 0));
    mDocument->FinishAllTransitions();
    ASSERT_NE(Current().mPolytope, nullptr);
    EXPECT_EQ(Current().mPolytope->mNumVerts, 24);
    EXPECT_EQ(Current().mPolytope->mNumCells, 24);
    EXPECT_EQ(Current().mBaseName, "Cube");
    // The document goes by the name of the polychoron and not by that of the vertex figure file it
    // was read from.
    EXPECT_EQ(mDocument->GetPathName(), mFolder + "/Cube.orva");
    EXPECT_EQ(mServices.services.CountCalls("MessageBox"), 0);

    // The polychoron saves and opens like any model.
    const std::string saved = mFolder + "/24-cell.orva";
    ASSERT_TRUE(mDocument->WriteModelFile(saved, kIoBinary));
    // Back to the starting model first, so that the polychoron seen next must have come from the
    // saved file.
    RunCommand(kCmdUndo);
    mDocument->FinishAllTransitions();
    EXPECT_EQ(Current().mPolytope, nullptr);
    EXPECT_EQ(Current().mFaces.mCount, 20);
    ASSERT_TRUE(mDocument->OpenModelFile(saved, 0));
    mDocument->FinishAllTransitions();
    ASSERT_NE(Current().mPolytope, nullptr);
    // Together with the 24 vertices and 24 cells above, these counts satisfy Euler's relation for
    // a polychoron: 24 - 96 + 96 - 24 = 0.
    EXPECT_EQ(Current().mPolytope->mNumFaces, 96);
    EXPECT_EQ(Current().mPolytope->mNumEdges, 96);

    // Switched off, the file opens as the figure it holds.
    RunCommand(kCmdAutoGeneratePolychora);
    EXPECT_FALSE(GetAutoGeneratePolychora());
    ASSERT_TRUE(mDocument->OpenModelFile(path, 0));
    mDocument->FinishAllTransitions();
    EXPECT_EQ(Current().mPolytope, nullptr);
    EXPECT_EQ(Current().mFaces.mCount, 6);
    // TearDown does not put this option back, so the test switches it on again itself.
    RunCommand(kCmdAutoGeneratePolychora);
    EXPECT_TRUE(GetAutoGeneratePolychora());
}
}  // namespace open_commands_test
