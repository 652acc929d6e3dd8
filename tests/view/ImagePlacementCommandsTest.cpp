// The Image menu's placement items and image lists on the cube, as the user reaches them.

#include "view/PaneFixture.h"

#include "document/UndoList.h"
#include "kernel/FaceImage.h"
#include "model/Face.h"
#include "model/FaceImagePlacement.h"
#include "model/FaceVert.h"
#include "kernel/ViewTypes.h"
#include "mesh/Face3D.h"
#include "mesh/Model3D.h"
#include "mesh/StellationMesh.h"
#include "model/Poly.h"
#include "stellation/PolyStellation.h"
#include "stellation/Stellation.h"
#include "view/PolyView.h"
#include "platform/CommandIds.h"
#include "render/FreeImageInclude.h"
#include "render/TextureImage.h"
#include "ui/ImageCommands.h"
#include "ui/ImageList.h"
#include "ui/ImageOptionsDialog.h"

#include <wx/menu.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <fstream>
#include <vector>
#include <string>

#include <unistd.h>

namespace image_placement_commands_test
{
namespace
{
namespace fs = std::filesystem;

// The header of the last options dialog that was run. Tests clear it first when they need to prove
// that no dialog came up, since it otherwise keeps the text of an earlier run.
std::string gLastHeader;

// Stands in for the user: installed with SetImageOptionsRunner, it notes the header and returns
// true at once, so a load goes on without waiting for input.
bool AcceptDialog(ImageOptionsDialog& dialog)
{
    gLastHeader = dialog.GetHeader();
    return true;
}

// A w x h PNG of one grey level.
void WritePng(const fs::path& path, int w, int h, int level)
{
    // 24 bits are three bytes a pixel, which is why each row below is filled for w * 3 bytes. With
    // every byte equal, neither the channel order nor the row order matters.
    FIBITMAP* image = FreeImage_Allocate(w, h, 24);
    for (int y = 0; y < h; ++y)
    {
        BYTE* p = FreeImage_GetScanLine(image, y);
        for (int x = 0; x < w * 3; ++x)
            p[x] = BYTE(level);
    }
    FreeImage_Save(FIF_PNG, image, path.string().c_str(), 0);
    FreeImage_Unload(image);
}

// Everything the undo of an image's settings is to put back.
struct Snapshot
{
    uint32_t flags;
    int projection, wrap;
    double u, v, angle, snapped, height, stretch;
    double placement[12];
    float border[3];

    // Compares exactly, with no tolerance: undo is expected to bring back the very same numbers,
    // not values computed again that come close.
    bool operator==(const Snapshot& o) const
    {
        return flags == o.flags && projection == o.projection && wrap == o.wrap && u == o.u && v == o.v &&
               angle == o.angle && snapped == o.snapped && height == o.height && stretch == o.stretch &&
               std::equal(placement, placement + 12, o.placement) && std::equal(border, border + 3, o.border);
    }
};

// Copies the settings out of an image so that they can be compared after the image has changed in
// place. The kCountMark bit is masked out, so a difference in that bit alone doesn't make two
// snapshots unequal.
Snapshot Take(const FaceImage& image)
{
    // Zeroed first because the border is filled only when there is a texture. Without this, two
    // snapshots of an image with no texture would compare stray values.
    Snapshot s{};
    s.flags = image.mFlags & ~FaceImage::kCountMark;
    s.projection = image.mProjection;
    s.wrap = image.mWrap;
    s.u = image.mUOffset;
    s.v = image.mVOffset;
    s.angle = image.mRotationAngle;
    s.snapped = image.mSnappedAngle;
    s.height = image.mHeight;
    s.stretch = image.mStretch;
    // The nine matrix entries take places 0 to 8 and the translation places 9 to 11.
    std::copy(image.mPlacement.m.m, image.mPlacement.m.m + 9, s.placement);
    s.placement[9] = image.mPlacement.t.x;
    s.placement[10] = image.mPlacement.t.y;
    s.placement[11] = image.mPlacement.t.z;
    // The border colour is kept on the texture, not on the FaceImage, so it has to be fetched
    // separately.
    if (const TextureImage* t = GetFaceImageTexture(&image))
        std::copy(t->mBorderColor, t->mBorderColor + 3, s.border);
    return s;
}

// Fixture with a cube open, a folder of small pictures and an options dialog that accepts itself.
// The image commands work on shared settings, so SetUp saves each of those it lists and TearDown
// puts them back before the base fixture closes down. Tests put pictures on through ReadImageList
// and look at the elements through Face, Vertex and ImageName, which count from 1 as the list
// files do.
class ImagePlacementCommandsTest : public PaneFixture
{
protected:
    void SetUp() override
    {
        PaneFixture::SetUp();
        if (IsSkipped())
            return;
        mOptions = GetImageOptions();
        // SetImageOptionsRunner hands back the runner it replaces, which TearDown installs again.
        mRunner = SetImageOptionsRunner(AcceptDialog);
        mPersistent = PersistentImageList();
        mListPath = RememberedImageListPath();
        mSnap = SnapImageToEdges();
        // A folder of this process's own: other runs of the suite on the machine remove theirs.
        mDir = fs::temp_directory_path() / ("orvane-image-lists-" + std::to_string(::getpid()));
        fs::create_directories(mDir);
        // Each picture is 32 by 16. The tests that work out fitted heights count on this 2 to 1
        // shape.
        for (const char* name : {"front.png", "back.png", "dot.png", "b.png", "a.png"})
            WritePng(mDir / name, 32, 16, 200);
        // Fixed starting options, so that the result of a load doesn't depend on what was
        // remembered before.
        GetImageOptions().scale = 0;
        GetImageOptions().projection = 0;
        GetImageOptions().keepUpright = false;
        GetImageOptions().orientation = 0;
        mPoly = OpenModel("4.4.4");
    }
    void TearDown() override
    {
        if (!IsSkipped())
        {
            SetImageOptionsRunner(mRunner);
            GetImageOptions() = mOptions;
            PersistentImageList() = mPersistent;
            RememberedImageListPath() = mListPath;
            SnapImageToEdges() = mSnap;
            fs::remove_all(mDir);
        }
        PaneFixture::TearDown();
    }

    // Writes a list into the test's folder, replacing a file of the same name, and returns its
    // full path. Binary mode keeps line ends and a byte-order mark exactly as given. The unnamed
    // stream closes at the end of its statement, so the file is complete before it is read.
    std::string WriteList(const char* name, const std::string& text)
    {
        const fs::path path = mDir / name;
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }

    // Tells whether a menu item can be chosen now. UpdateMenus comes first because the enabled
    // state is otherwise the one from the last refresh, before the test changed the selection. An
    // item that isn't in the menu counts as disabled.
    bool IsEnabled(int id)
    {
        mFrame->GetMenuBar()->UpdateMenus();
        wxMenuItem* item = mFrame->GetMenuBar()->FindItem(id);
        return item && item->IsEnabled();
    }

    // File name of the picture on a face or vertex, without its folder. It is empty for a null
    // element as well as for one without a texture, so an empty result alone doesn't prove that
    // the element exists.
    static std::string ImageName(const FaceVert* e)
    {
        const TextureImage* t = e ? GetFaceImageTexture(e->mImage.Get()) : nullptr;
        return t ? fs::path(t->mPath).filename().string() : std::string();
    }

    // Takes numbers from 1, as in a list's "(1)", while GetNthFace counts from 0.
    FaceVert* Face(int n) { return mPoly->GetNthFace(n - 1); }
    // Walks the vertex list, counting from 1: for n = 3 the loop steps twice and stops when n
    // reaches 0. Past the last vertex the result is null.
    FaceVert* Vertex(int n)
    {
        FaceVert* v = mPoly->mVerts.mFirst;
        while (v && --n > 0)
            v = v->mNext;
        return v;
    }

    // An image on the first face, which is selected.
    FaceImage* ImageOnFirstFace()
    {
        FaceVert* face = Face(1);
        // The selection has to be set first, since this kind of load puts the picture on the
        // selected face.
        mPoly->GetShownSide().mSelectedFace = face;
        // EXPECT lets the function go on after a failure, so the result can be null and callers
        // assert it before use.
        EXPECT_TRUE(ReadImageList(0, (mDir / "front.png").string()));
        return face->mImage.Get();
    }

    ImageOptions mOptions;
    // The runner that was in place before the test, kept for TearDown.
    ImageOptionsRunner mRunner = nullptr;
    bool mPersistent = false;
    std::string mListPath;
    bool mSnap = true;
    fs::path mDir;
    // The model that Face and Vertex look at. A test that opens another model must assign it
    // again, or they would go on using the old one.
    Poly* mPoly = nullptr;
};
}  // namespace

TEST_F(ImagePlacementCommandsTest, EveryPlacementCommandUndoesAndRedoesExactly)
{
    ASSERT_NE(mPoly, nullptr);
    FaceImage* image = ImageOnFirstFace();
    ASSERT_NE(image, nullptr);
    // The order matters, because each command starts from the state its predecessor left. The
    // towards-selected and align-height commands follow the planar projection since they need a
    // projected image, and the per-face projection comes last, when there is a projection to take
    // away.
    const int commands[] = {kCmdFitImageAroundFace,      kCmdFitImageWithinFace,    kCmdFitImageAroundFaceCircle,
                            kCmdFitImageAroundSameImage, kCmdFitImageAroundModel,   kCmdFitImageAroundModelSphere,
                            kCmdFlipImage,               kCmdKeepImageUpright,      kCmdImageWithFaceColor,
                            kCmdProjectImagePlanar,      kCmdImageTowardsSelected,  kCmdImageAlignHeight,
                            kCmdProjectImageCylindrical, kCmdImageRepeat,           kCmdImageClamp,
                            kCmdImageBorder,             kCmdUnstretchImage,        kCmdProjectImageEachFace};
    for (int id : commands)
    {
        SCOPED_TRACE(id);
        // Unstretching an image whose stretch is already 1 would change nothing, so the command is
        // given 2.5 to work on.
        if (id == kCmdUnstretchImage)
            image->mStretch = 2.5;
        // Moves the image off its place before each command, so that a fit repeated on an already
        // fitted image still has something to change. These direct writes make no undo step, so
        // they must come before the snapshot and the step count.
        image->mUOffset = 0.125;
        image->mRotationAngle = image->mSnappedAngle = 0.25;
        const Snapshot before = Take(*image);
        const int steps = GetUndoStepCount();
        RunCommand(id);
        // The command has to edit this same object. If it put a new image on the face, the
        // snapshots below would be reading one that is no longer there.
        ASSERT_EQ(Face(1)->mImage.Get(), image);
        const Snapshot after = Take(*image);
        // Without a visible change, the undo and redo checks below would pass even if they did
        // nothing.
        EXPECT_FALSE(after == before);
        EXPECT_EQ(GetUndoStepCount(), steps + 1);
        UndoList::Undo();
        EXPECT_TRUE(Take(*image) == before);
        // Besides being checked, the redo leaves the command's result in place as the start for
        // the next command.
        UndoList::Redo();
        EXPECT_TRUE(Take(*image) == after);
    }
}

// In a pane that shows the octahedron's final stellation, the stella octangula, the fits take the
// stellation's size: the face's circle is the big triangle of its plane (twice the octahedron's
// face), the model's corners are the cube's corners (R, R, R) of the stellation, and its bounding
// sphere has radius R times the root of 3, R the octahedron's radius. The image is twice as wide as
// high, so its height is what the circle and the sphere set.
TEST_F(ImagePlacementCommandsTest, TheFitsAroundCircleModelAndSphereTakeTheStellationShown)
{
    // Replaces the cube that SetUp opened.
    mPoly = OpenModel("3.3.3.3");
    ASSERT_NE(mPoly, nullptr);
    CPolyView* pane = Pane(0);
    ASSERT_NE(pane, nullptr);
    pane->Activate(true);
    FaceImage* image = ImageOnFirstFace();
    ASSERT_NE(image, nullptr);
    FaceVert* face = Face(1);
    const double R = Vec3Length(mPoly->mVerts.mFirst->mPoint);
    // Radius of the circle through a face's corners. The corners (R, 0, 0), (0, R, 0) and (0, 0,
    // R) lie R times the root of 2 apart, and dividing that side by the root of 3 gives R times
    // the root of 2/3.
    const double faceRadius = R * std::sqrt(2.0 / 3.0);

    // The height a fit around these corners gives: the image (twice as wide as high) spans their
    // extent in its frame on the face.
    const auto fittedHeight = [&](const std::vector<Vec3D>& corners) {
        // Columns 0 and 1 of the placement are the picture's across and up directions, and the
        // corners are measured along them.
        const Transform3D placement = GetImagePlacement(*image, *face);
        Vec3D x, y;
        placement.m.GetColumn(x, 0);
        placement.m.GetColumn(y, 1);
        double minX = 1e300, maxX = -1e300, minY = 1e300, maxY = -1e300;
        for (const Vec3D& c : corners)
        {
            minX = std::min(minX, Vec3Dot(c, x));
            maxX = std::max(maxX, Vec3Dot(c, x));
            minY = std::min(minY, Vec3Dot(c, y));
            maxY = std::max(maxY, Vec3Dot(c, y));
        }
        // The width is halved because a picture of height h is 2h wide. Corners that span 4 across
        // and 1.5 up need a height of 2, the larger of 4 / 2 and 1.5.
        return std::max((maxX - minX) / 2.0, maxY - minY);
    };
    std::vector<Vec3D> cubeCorners, octahedronCorners;
    // The three low bits of i choose the signs: i = 5 is binary 101 and gives (R, -R, R). The
    // eight values thus cover all corners of the cube.
    for (int i = 0; i < 8; ++i)
        cubeCorners.push_back(Vec3D{i & 1 ? R : -R, i & 2 ? R : -R, i & 4 ? R : -R});
    // i / 2 chooses the axis and the lowest bit the sign, so i = 3 gives -R on y. Only one
    // component is written, which counts on a default Vec3D starting at zero.
    for (int i = 0; i < 6; ++i)
    {
        Vec3D c;
        (i / 2 == 0 ? c.x : i / 2 == 1 ? c.y : c.z) = i & 1 ? -R : R;
        octahedronCorners.push_back(c);
    }

    Stellation* st = GetFaceStellation(*mPoly);
    // The stellation has to be built before it can be taken to its final stage.
    CreateStellation(*mPoly, st, kStellationBuilt);
    ASSERT_TRUE(st->IsBuilt());
    st->GoToFinal(false);
    // On the original stage the stellation would be the octahedron itself, and the two panes could
    // not be told apart.
    ASSERT_FALSE(st->IsOriginal());
    // The built stellation stays in place for both rounds; only the pane's view type changes. The
    // second round shows that the fits go by what the pane shows and not by the mere presence of a
    // stellation.
    for (int type : {kViewTypeUniStellation, kViewTypePoly})
    {
        const bool stellated = type == kViewTypeUniStellation;
        SCOPED_TRACE(stellated ? "stellation pane" : "model pane");
        pane->SetViewType(type, false);
        pane->Activate(true);

        // The expected height is the circle's diameter: 2 face radii for the plain face, and 4 for
        // the stellated one, whose triangle is twice as large. The tolerance is scaled by R
        // because the height is a length in the model.
        RunCommand(kCmdFitImageAroundFaceCircle);
        EXPECT_NEAR(image->mHeight, (stellated ? 4.0 : 2.0) * faceRadius, 1e-9 * R);
        EXPECT_NEAR(image->mUOffset, 0.0, 1e-9);
        EXPECT_NEAR(image->mVOffset, 0.0, 1e-9);

        RunCommand(kCmdFitImageAroundModelSphere);
        // The stellation's corners lie R times the root of 3 from the centre, which gives a
        // diameter of twice that. The plain model's figure is a bare 2, a sphere of radius 1, and
        // isn't multiplied by R.
        if (stellated)
            EXPECT_NEAR(image->mHeight, 2.0 * std::sqrt(3.0) * R, 1e-9 * R);
        else
            EXPECT_NEAR(image->mHeight, 2.0, 1e-9);

        RunCommand(kCmdFitImageAroundModel);
        // The expected height is worked out after the command has run, so it uses the frame in
        // which the command left the picture.
        EXPECT_NEAR(image->mHeight, fittedHeight(stellated ? cubeCorners : octahedronCorners), 1e-9 * R);
    }
}

// The octahedron's last stellation (two tetrahedra): each face plane holds a triangle twice the
// face's size, turned over, whose three tips are what the pane shows; the face itself is hidden. A
// picture put on there with the guessed scale spans the tips, and Fit Image Within Face fits it
// within the large triangle, twice the size it has within the face.
TEST_F(ImagePlacementCommandsTest, InAStellationPaneTheGuessAndTheWithinFitTakeTheStellatedFace)
{
    mPoly = OpenModel("3.3.3.3");
    ASSERT_NE(mPoly, nullptr);
    CPolyView* pane = Pane(0);
    ASSERT_NE(pane, nullptr);
    Stellation* st = GetFaceStellation(*mPoly);
    CreateStellation(*mPoly, st, kStellationBuilt);
    ASSERT_TRUE(st->IsBuilt());
    st->GoToFinal(false);
    ASSERT_FALSE(st->IsOriginal());
    // The view type is set before the picture is loaded, because the guessed scale is chosen at
    // load time from what the pane shows.
    pane->SetViewType(kViewTypeUniStellation, false);
    pane->Activate(true);

    FaceImage* image = ImageOnFirstFace();
    ASSERT_NE(image, nullptr);
    FaceVert* face = Face(1);
    const std::vector<Vec2D> reached = StellatedFaceReach(*face);
    // With no points the loop below would check nothing and the test would pass.
    ASSERT_FALSE(reached.empty());
    const Transform3D local = face->GetLocalFrame(false);
    // Each point is given in the face's own plane, so it is lifted to z = 0, taken into the model
    // by the local frame and then mapped into the picture's frame. There the picture is one unit
    // wide and high about its offset, so a point lies on it when it is at most 0.5 away in both
    // directions.
    for (const Vec2D& p : reached)
    {
        Vec3D q;
        local.Apply(q, Vec3D{p.x, p.y, 0.0});
        const Vec2D at = ImageFramePoint(*image, *face, q);
        EXPECT_LE(std::fabs(at.x - image->mUOffset), 0.5 + 1e-9) << p.x << " " << p.y;
        EXPECT_LE(std::fabs(at.y - image->mVOffset), 0.5 + 1e-9) << p.x << " " << p.y;
    }

    // The plain pane is measured first to give the size within the ordinary face, which the
    // stellated result is compared with.
    pane->SetViewType(kViewTypePoly, false);
    pane->Activate(true);
    RunCommand(kCmdFitImageWithinFace);
    const double withinFace = image->mHeight;
    pane->SetViewType(kViewTypeUniStellation, false);
    pane->Activate(true);
    RunCommand(kCmdFitImageWithinFace);
    // Only the size may differ: the large triangle shares the face's centre, so both offsets are
    // expected to stay at 0.
    EXPECT_NEAR(image->mHeight, 2.0 * withinFace, 1e-9 * withinFace);
    EXPECT_NEAR(image->mUOffset, 0.0, 1e-9);
    EXPECT_NEAR(image->mVOffset, 0.0, 1e-9);
}

// A facelet picked in a Dual Stellation pane is a face of the dual: a picture can go on it.
TEST_F(ImagePlacementCommandsTest, AFaceletOfTheDualStellationTakesAPicture)
{
    mPoly = OpenModel("3.3.3.3");
    ASSERT_NE(mPoly, nullptr);
    CPolyView* pane = Pane(0);
    ASSERT_NE(pane, nullptr);
    pane->SetViewType(kViewTypeDualStellation, false);
    pane->Activate(true);
    // The dual's faces stand for the model's vertices, so the mesh comes from the vertex
    // stellation.
    Model3D* mesh = GetStellationMesh(*GetVertStellation(*mPoly), false);
    ASSERT_NE(mesh, nullptr);
    Face3D* facelet = mesh->GetFace(0);
    ASSERT_NE(facelet, nullptr);
    ASSERT_NE(facelet->mElement, nullptr);
    // The facelet leads back to a vertex of the model, and this is the element that would hold the
    // picture.
    ASSERT_TRUE(facelet->mElement->IsVert());
    // Picking the facelet is the only selection made here. Both the menu item and
    // GetStellationFace have to follow from it.
    mesh->SelectFacelet(facelet);
    EXPECT_TRUE(IsEnabled(kCmdLoadImage));
    EXPECT_EQ(mPoly->GetStellationFace(), facelet->mElement);
}

TEST_F(ImagePlacementCommandsTest, ItemsFollowTheImageOfTheSelectedFace)
{
    ASSERT_NE(mPoly, nullptr);
    // A selected face without a picture is the starting case: the selection alone must not enable
    // the fits or the saving of a list.
    mPoly->GetShownSide().mSelectedFace = Face(1);
    EXPECT_FALSE(IsEnabled(kCmdFitImageAroundFace));
    EXPECT_FALSE(IsEnabled(kCmdSaveImageList));
    FaceImage* image = ImageOnFirstFace();
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(IsEnabled(kCmdFitImageAroundFace));
    EXPECT_TRUE(IsEnabled(kCmdSaveImageList));
    EXPECT_FALSE(IsEnabled(kCmdUnstretchImage));
    // Orientation needs a projected image.
    EXPECT_FALSE(IsEnabled(kCmdImageTowardsSelected));
    RunCommand(kCmdProjectImagePlanar);
    EXPECT_TRUE(IsEnabled(kCmdImageTowardsSelected));
    // Set directly, because the loaded picture has no stretch and the item is greyed until there
    // is some to remove.
    image->mStretch = 1.5;
    EXPECT_TRUE(IsEnabled(kCmdUnstretchImage));
    RunCommand(kCmdUnstretchImage);
    EXPECT_EQ(image->mStretch, 1.0);
    EXPECT_FALSE(IsEnabled(kCmdUnstretchImage));
    // A command that changes nothing leaves no undo step.
    const int steps = GetUndoStepCount();
    // The first fit changes the image and makes a step. The second finds it already fitted, so the
    // total grows by one and not two.
    RunCommand(kCmdFitImageAroundFace);
    RunCommand(kCmdFitImageAroundFace);
    EXPECT_EQ(GetUndoStepCount(), steps + 1);
}

// Load Image asks for no file and puts nothing anywhere until the user has selected a face: nothing
// selected, or a vertex alone, is no face to put a picture on.
TEST_F(ImagePlacementCommandsTest, LoadImageWaitsForASelectedFace)
{
    ASSERT_NE(mPoly, nullptr);
    struct SelectionCase
    {
        const char* name;
        PolyElement* element;
        // Handed to SelectElement, to choose the element as a vertex and not as a face.
        bool asVertex;
        bool enabled;
    };
    const SelectionCase kCases[] = {{"nothing selected", nullptr, false, false},
                                    {"a vertex alone", Vertex(2), true, false},
                                    {"a face", Face(3), false, true}};
    for (const SelectionCase& c : kCases)
    {
        SCOPED_TRACE(c.name);
        // Cleared for each case, since a selection left from the case before would hide what this
        // one tests.
        mPoly->ClearSelection();
        if (c.element)
            mPoly->SelectElement(c.element, c.asVertex);
        EXPECT_EQ(IsEnabled(kCmdLoadImage), c.enabled);
        if (c.enabled)
            continue;
        // Sent all the same (a key, a script): no file is asked for.
        const int asked = mScripted.services.CountCalls("FileDialog");
        RunCommand(kCmdLoadImage);
        EXPECT_EQ(mScripted.services.CountCalls("FileDialog"), asked);
    }
    // Looks at the whole model, so a picture put on some face other than the selected one would
    // show as well.
    for (FaceVert* f = mPoly->mFaces.mFirst; f; f = f->mNext)
        EXPECT_EQ(f->mImage.Get(), nullptr);
}

// Remove Images names the selected face in four of its choices. With nothing selected they are
// greyed (a click on one is no answer) and Enter removes every image, never only the image of a
// face the user did not choose.
TEST_F(ImagePlacementCommandsTest, RemoveImagesNamesTheSelectedFaceOnlyWhenOneIsSelected)
{
    ASSERT_NE(mPoly, nullptr);
    struct RemoveCase
    {
        const char* name;
        int selectedFace;  // 0: none
        int answer;        // -1: Enter
        int imagesLeft;
    };
    // The cube has six faces, so 5 left means that just one picture went and 0 means that all did.
    // With nothing selected, the answers 0, 1 and 3 land on greyed choices, so the outcome is that
    // of plain Enter.
    const RemoveCase kCases[] = {{"nothing selected, Enter", 0, -1, 0},
                                 {"nothing selected, selected face only", 0, 0, 0},
                                 {"nothing selected, same type", 0, 1, 0},
                                 {"nothing selected, same image", 0, 3, 0},
                                 {"face 3 selected, Enter", 3, -1, 5},
                                 {"face 3 selected, selected face only", 3, 0, 5},
                                 {"face 3 selected, all faces", 3, 4, 0}};
    for (const RemoveCase& c : kCases)
    {
        SCOPED_TRACE(c.name);
        FaceImage* image = ImageOnFirstFace();
        ASSERT_NE(image, nullptr);
        // Every face gets the picture, so each case starts from six. The selection is cleared only
        // afterwards, because ImageOnFirstFace leaves face 1 selected.
        mPoly->ApplyImageToFaces(image, Face(1), Poly::kImageScopeAllFaces);
        mPoly->ClearSelection();
        if (c.selectedFace)
            mPoly->SelectElement(Face(c.selectedFace), false);
        ASSERT_TRUE(IsEnabled(kCmdRemoveImages));
        // The answer has to be queued before the command runs, since the command asks for it while
        // running. With -1 nothing is queued, which stands for Enter.
        if (c.answer >= 0)
            mScripted.services.PushAnswer(c.answer);
        RunCommand(kCmdRemoveImages);
        int left = 0;
        for (FaceVert* f = mPoly->mFaces.mFirst; f; f = f->mNext)
            left += f->mImage.Get() != nullptr;
        EXPECT_EQ(left, c.imagesLeft);
        // The count alone would not show which picture went; it must be the one on the selected
        // face.
        if (c.selectedFace && c.imagesLeft == 5)
        {
            EXPECT_EQ(Face(c.selectedFace)->mImage.Get(), nullptr);
        }
        // Takes off what is left, so the next case begins with bare faces.
        mPoly->ApplyImageToFaces(nullptr, Face(1), Poly::kImageScopeAllFaces);
    }
}

TEST_F(ImagePlacementCommandsTest, AListGivesItsImagesToFacesAndVerticesInTurn)
{
    ASSERT_NE(mPoly, nullptr);
    // Round brackets name a face and square ones a vertex, while a line without an index goes to
    // the next face in turn. So back.png lands on face 2, after the (1) line, and dot.png takes up
    // no face. Comments, blank lines and leading spaces are passed over.
    const std::string list =
        WriteList("list.txt", "# the cube\n(1) front.png\nback.png\n   [3] dot.png   # a dot\n\n");
    const int steps = GetUndoStepCount();
    ASSERT_TRUE(ReadImageList(1, list));
    EXPECT_EQ(ImageName(Face(1)), "front.png");
    EXPECT_EQ(ImageName(Face(2)), "back.png");
    EXPECT_EQ(ImageName(Vertex(3)), "dot.png");
    EXPECT_EQ(ImageName(Face(3)), "");
    EXPECT_EQ(RememberedImageListPath(), list);
    // One step for the whole list.
    EXPECT_EQ(GetUndoStepCount(), steps + 1);
    // One undo has to clear the faces and the vertices together.
    UndoList::Undo();
    EXPECT_EQ(ImageName(Face(1)), "");
    EXPECT_EQ(ImageName(Vertex(3)), "");
    UndoList::Redo();
    EXPECT_EQ(ImageName(Face(2)), "back.png");
    EXPECT_EQ(ImageName(Vertex(3)), "dot.png");
}

// A loaded picture or list is one step of the image commands' group, undone and redone whole.
TEST_F(ImagePlacementCommandsTest, LoadingAPictureOrAListIsOneUndoStep)
{
    ASSERT_NE(mPoly, nullptr);
    const std::string list = WriteList("named.txt", "front.png\nback.png\n");
    struct LoadCase
    {
        const char* name;
        std::function<bool()> load;
    };
    // Both loads end with front.png on face 1, so the same checks serve for each.
    const LoadCase kCases[] = {
        {"Load Image", [&] { return ImageOnFirstFace() != nullptr; }},
        {"Load Image List", [&] { return ReadImageList(1, list); }},
    };
    for (const LoadCase& c : kCases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.load());
        EXPECT_EQ(ImageName(Face(1)), "front.png");
        UndoList::Undo();
        EXPECT_EQ(NewView::GetActiveView()->GetMessage(), "Undid Image Options");
        EXPECT_EQ(ImageName(Face(1)), "");
        UndoList::Redo();
        EXPECT_EQ(NewView::GetActiveView()->GetMessage(), "Redid Image Options");
        EXPECT_EQ(ImageName(Face(1)), "front.png");
        // Takes the picture off again after the redo, so the next case starts with face 1 bare.
        UndoList::Undo();
    }
}

TEST_F(ImagePlacementCommandsTest, AMissingImageIsCountedAndUsesUpNoFace)
{
    ASSERT_NE(mPoly, nullptr);
    const std::string list = WriteList("missing.txt", "front.png\nnowhere.png\nback.png\n");
    ASSERT_TRUE(ReadImageList(1, list));
    // The count of 3 includes the missing picture, which is then reported by number and by name.
    EXPECT_NE(gLastHeader.find("List contains 3 images."), std::string::npos) << gLastHeader;
    EXPECT_NE(gLastHeader.find("1 image from list can't be found."), std::string::npos) << gLastHeader;
    EXPECT_NE(gLastHeader.find("nowhere.png"), std::string::npos);
    EXPECT_EQ(ImageName(Face(1)), "front.png");
    // back.png is on the third line but goes to face 2: the line that failed didn't use up its
    // turn.
    EXPECT_EQ(ImageName(Face(2)), "back.png");
    EXPECT_EQ(ImageName(Face(3)), "");
}

TEST_F(ImagePlacementCommandsTest, BadListsAreRefusedWithTheirMessage)
{
    ASSERT_NE(mPoly, nullptr);
    ScriptedServices& s = mScripted.services;
    struct BadList
    {
        const char* name;
        // The row with the byte-order mark splits its literal in two because a hex escape takes in
        // every hex digit that follows, and the f of "front.png" would be read as part of it.
        std::string text;
        std::string message;
        bool returns;
    };
    // Built before the table because the messages quote the path. Each case then rewrites this one
    // file.
    const std::string bad = (mDir / "bad.txt").string();
    // A bad index is told before the options are asked for, and nothing is loaded.
    const BadList kCases[] = {
        {"index beyond the model", "front.png\n# a comment\n(99) a.png\n",
         "Error in " + bad + ", line 3\nThere is no face with index 99", false},
        {"index beyond any int", "front.png\n[99999999999999999999] a.png\n",
         "Error in " + bad + ", line 2\nThere is no vertex with index 99999999999999999999", false},
        {"index zero", "front.png\n[0] a.png\nb.png\n", "Error in " + bad + ", line 2\nThere is no vertex with index 0",
         false},
        {"byte-order mark", "\xEF\xBB\xBF" "front.png\n",
         "Only plain ASCII text files are accepted here.\nPlease change the encoding of your file.", false},
        {"no images", "# nothing\n\n", "Image list contains no images.", false},
        {"all missing", "gone.png\n", "None of the images in the list can be found.", false},
    };
    for (const BadList& c : kCases)
    {
        SCOPED_TRACE(c.name);
        // Forgets the calls of the case before, so the message box found below can only come from
        // this one.
        s.Clear();
        gLastHeader.clear();
        WriteList("bad.txt", c.text);
        EXPECT_EQ(ReadImageList(1, bad), c.returns);
        const ScriptedServices::Call* call = s.LastCall("MessageBox");
        ASSERT_NE(call, nullptr);
        EXPECT_EQ(call->text.substr(0, c.message.size()), c.message);
        EXPECT_EQ(gLastHeader, "") << "the options dialog was shown first";
    }
    // Checked once after all cases: even the lists whose first line was good must have put nothing
    // on.
    EXPECT_EQ(ImageName(Face(1)), "");
    EXPECT_EQ(ImageName(Face(2)), "");
    EXPECT_EQ(ReadImageList(1, (mDir / "absent.txt").string()), false);
}

TEST_F(ImagePlacementCommandsTest, AnIndexMayTouchTheFileNameAndReachAHiddenFace)
{
    ASSERT_NE(mPoly, nullptr);
    // With face 1 hidden, face 2 is the first that a line without an index can take.
    Face(1)->mFlags |= FaceVert::kHidden;
    const std::string list = WriteList("hidden.txt", "[2]b.png\nfront.png\n(1) a.png\n");
    ASSERT_TRUE(ReadImageList(2, list));
    EXPECT_EQ(ImageName(Vertex(2)), "b.png");
    // The unindexed line passes the hidden face by; the indexed one reaches it.
    EXPECT_EQ(ImageName(Face(2)), "front.png");
    EXPECT_EQ(ImageName(Face(1)), "a.png");
    // Makes the face visible again, so the test leaves the model's flags as it found them.
    Face(1)->mFlags &= ~FaceVert::kHidden;
}

TEST_F(ImagePlacementCommandsTest, ASavedListLoadsTheSameImagesOntoAFreshModel)
{
    ASSERT_NE(mPoly, nullptr);
    const std::string list = WriteList("first.txt", "(2) front.png\n(5) back.png\n[7] dot.png\n");
    ASSERT_TRUE(ReadImageList(2, list));
    const std::string saved = (mDir / "saved.txt").string();
    ASSERT_TRUE(SaveImageList(saved));
    // The pictures must be gone from the model before the saved list is read, or the checks would
    // pass without it. The look at face 2 confirms this.
    mPoly = OpenModel("4.4.4");
    ASSERT_NE(mPoly, nullptr);
    EXPECT_EQ(ImageName(Face(2)), "");
    ASSERT_TRUE(ReadImageList(2, saved));
    // Goes over all six faces and then all eight vertices, so that a picture saved under a
    // neighbouring index or put on twice would show.
    for (int i = 1; i <= 6; ++i)
        EXPECT_EQ(ImageName(Face(i)), i == 2 ? "front.png" : i == 5 ? "back.png" : "") << i;
    for (int i = 1; i <= 8; ++i)
        EXPECT_EQ(ImageName(Vertex(i)), i == 7 ? "dot.png" : "") << i;
}

TEST_F(ImagePlacementCommandsTest, APictureOnAVertexAloneCanBeSavedAndTheUserIsToldWhereItShows)
{
    ASSERT_NE(mPoly, nullptr);
    // The message below sends the user to the dual, which makes sense only while the dual isn't
    // shown.
    ASSERT_FALSE(mPoly->mShowDual);
    // Disabled while no element has a picture, so the later enabling is due to the vertex alone.
    EXPECT_FALSE(IsEnabled(kCmdSaveImageList));
    const std::string list = WriteList("vertex.txt", "[2] dot.png\n");
    ASSERT_TRUE(ReadImageList(2, list));
    EXPECT_EQ(ImageName(Vertex(2)), "dot.png");
    for (int i = 1; i <= 6; ++i)
        EXPECT_EQ(ImageName(Face(i)), "") << i;
    const ScriptedServices::Call* status = mScripted.services.LastCall("Status");
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->text, "1 picture went on vertices: it shows on the faces of the dual polyhedron "
                            "(View > Dual Polyhedron).");
    EXPECT_TRUE(IsEnabled(kCmdSaveImageList));
    const std::string saved = (mDir / "vertex_saved.txt").string();
    ASSERT_TRUE(SaveImageList(saved));
    std::ifstream in(saved);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The saved line must carry the index in square brackets. Without them, the picture would go
    // onto a face when the list is read back.
    EXPECT_NE(text.find("[2] "), std::string::npos) << text;
    EXPECT_NE(text.find("dot.png"), std::string::npos) << text;
}

TEST_F(ImagePlacementCommandsTest, ALoadedPictureStandsUprightOnTheFaceFacingTheViewer)
{
    ASSERT_NE(mPoly, nullptr);
    CPolyView* pane = Pane(0);
    ASSERT_NE(pane, nullptr);
    pane->Activate(true);
    // Each face of the cube in turn faces the viewer; snapping to its sides must not spoil it.
    for (const bool snap : {false, true})
        for (int i = 1; i <= 6; ++i)
        {
            SCOPED_TRACE(std::string(snap ? "snapping, " : "") + "face " + std::to_string(i));
            // Changes the shared setting directly; TearDown puts back the value from before the
            // test.
            SnapImageToEdges() = snap;
            FaceVert* face = Face(i);
            // Turns the camera before the load, because the picture is stood upright for the view
            // at the time it is put on.
            TurnCameraToLookFrom(pane, face->mCentre);
            mPoly->SelectElement(face, false);
            ASSERT_TRUE(ReadImageList(0, (mDir / "front.png").string()));
            const FaceImage* image = face->mImage.Get();
            ASSERT_NE(image, nullptr);
            Transform3D camera;
            pane->GetCameraTransform(camera);
            // The camera's columns 0 and 1 give the screen's right and up directions, and the same
            // columns of the placement give the picture's.
            Vec3D right, up, across, upward;
            camera.m.GetColumn(right, 0);
            camera.m.GetColumn(up, 1);
            const Transform3D placed = GetImagePlacement(*image, *face);
            placed.m.GetColumn(across, 0);
            placed.m.GetColumn(upward, 1);
            // For unit directions a product of 1 means the same direction: a quarter turn would
            // give 0 and an upside-down picture -1. The second check is needed as well, since a
            // mirrored picture could still point up.
            EXPECT_NEAR(Vec3Dot(upward, up), 1.0, 1e-9);
            EXPECT_NEAR(Vec3Dot(across, right), 1.0, 1e-9);
        }
}

TEST_F(ImagePlacementCommandsTest, APersistentListGoesOntoTheNextModel)
{
    ASSERT_NE(mPoly, nullptr);
    const std::string list = WriteList("persistent.txt", "front.png\nback.png\n");
    ASSERT_TRUE(ReadImageList(2, list));
    // The command switches the setting over, so the test counts on it being off at the start. The
    // same command at the end switches it off again.
    RunCommand(kCmdPersistentImageList);
    EXPECT_TRUE(PersistentImageList());
    RunCommand(kCmdNextPolyhedron);
    // The change of model has to be complete before the current model is asked for.
    mDocument->FinishAllTransitions();
    Poly* next = GetCurrentPoly();
    ASSERT_NE(next, nullptr);
    // Uses GetNthFace, counting from 0, because Face() still looks at the model in mPoly and not
    // at the new one.
    EXPECT_EQ(ImageName(next->GetNthFace(0)), "front.png");
    EXPECT_EQ(ImageName(next->GetNthFace(1)), "back.png");
    RunCommand(kCmdPersistentImageList);
    EXPECT_FALSE(PersistentImageList());
}
}  // namespace image_placement_commands_test

namespace image_placement_commands_test
{
TEST_F(ImagePlacementCommandsTest, AFileThatIsNoPictureIsRefusedWithNothingChanged)
{
    FaceVert* face = Face(1);
    mPoly->GetShownSide().mSelectedFace = face;
    const std::string fake = WriteList("fake.png", "This is a letter, not a picture.\n");
    // The header may still hold text from an earlier test, so it is emptied to make the check
    // below mean something.
    gLastHeader.clear();
    mScripted.services.Clear();
    const int undoSteps = GetUndoStepCount();
    const ColorRGB color = face->mColor;

    EXPECT_FALSE(ReadImageList(0, fake));
    // No options were asked for, one message names the file, and the face is as it was.
    EXPECT_TRUE(gLastHeader.empty());
    // An assertion that stops the test, because the next line reads the last call and needs one to
    // be there.
    ASSERT_EQ(mScripted.services.CountCalls("MessageBox"), 1);
    EXPECT_EQ(mScripted.services.LastCall("MessageBox")->text, "'fake.png' is not a picture that can be read.");
    EXPECT_EQ(face->mImage.Get(), nullptr);
    EXPECT_EQ(face->mColor.r, color.r);
    EXPECT_EQ(face->mColor.g, color.g);
    EXPECT_EQ(face->mColor.b, color.b);
    EXPECT_EQ(GetUndoStepCount(), undoSteps);

    // A real picture under a name of another kind still loads.
    fs::copy_file(mDir / "front.png", mDir / "front.jpg");
    // Also shows that the refusal left the selection usable: the same face takes the picture
    // without being selected again.
    EXPECT_TRUE(ReadImageList(0, (mDir / "front.jpg").string()));
    EXPECT_NE(face->mImage.Get(), nullptr);
}
}  // namespace image_placement_commands_test
