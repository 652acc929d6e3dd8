// Images drawn on the faces of a model pane, and the background image loaded from a file, as the
// Image menu sets them up.

#include "view/PaneFixture.h"

#include "kernel/FaceImage.h"
#include "model/ElementDisplayOptions.h"
#include "model/FaceVert.h"
#include "render/FreeImageInclude.h"
#include "render/TextureImage.h"
#include "ui/ImageCommands.h"
#include "ui/ImageOptionsDialog.h"
#include "document/UndoList.h"
#include "model/FaceImagePlacement.h"
#include "platform/CommandIds.h"
#include "kernel/ViewTypes.h"
#include "model/Poly.h"
#include "stellation/PolyStellation.h"
#include "stellation/Stellation.h"

#include <wx/uiaction.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

namespace face_image_drawing_test
{
// An n x n checkerboard of cells of c pixels, black in the file's bottom-left corner.
std::string WriteCheckerboard(const char* name, int n, int c)
{
    const std::string path = (std::filesystem::temp_directory_path() / name).string();
    FIBITMAP* image = FreeImage_Allocate(n * c, n * c, 24);
    for (int y = 0; y < n * c; ++y)
        for (int x = 0; x < n * c; ++x)
        {
            const BYTE v = ((x / c + y / c) % 2) ? 255 : 0;
            BYTE* p = FreeImage_GetScanLine(image, y) + x * 3;
            p[0] = p[1] = p[2] = v;
        }
    FreeImage_Save(FIF_PNG, image, path.c_str(), 0);
    FreeImage_Unload(image);
    return path;
}

bool AcceptDialog(ImageOptionsDialog&)
{
    return true;
}

class FaceImageDrawingTest : public PaneFixture
{
protected:
    void SetUp() override
    {
        PaneFixture::SetUp();
        if (IsSkipped())
            return;
        mOptions = GetImageOptions();
        mRunner = SetImageOptionsRunner(AcceptDialog);
    }
    void TearDown() override
    {
        if (!IsSkipped())
        {
            SetImageOptionsRunner(mRunner);
            GetImageOptions() = mOptions;
            SetBackgroundImage(std::string());
        }
        PaneFixture::TearDown();
    }

    // The face whose outward normal points most nearly at the viewer.
    static FaceVert* FacingFace(CPolyView* pane, Poly* poly)
    {
        Transform3D camera;
        pane->GetCameraTransform(camera);
        Vec3D back;
        camera.m.GetColumn(back, 2);
        FaceVert* best = nullptr;
        double bestDot = -2.0;
        for (FaceVert* f = poly->mFaces.mFirst; f; f = f->mNext)
        {
            const double d = Vec3Dot(f->GetNormal(), back);
            if (d > bestDot)
            {
                bestDot = d;
                best = f;
            }
        }
        return best;
    }

    // The model's faces alone, without edges or vertices, on black in the first pane.
    Poly* OpenFacesOnBlack(const char* name)
    {
        Poly* poly = OpenModel(name);
        GetElementDisplayOptions().mShowEdges = false;
        GetElementDisplayOptions().mShowVerts = false;
        NewView::SetBackgroundColor(Pane(0), ColorRGB{0.0f, 0.0f, 0.0f});
        return poly;
    }

    ImageOptions mOptions;
    ImageOptionsRunner mRunner = nullptr;
};

// 1 white, 0 black, -1 neither.
int CellLevel(const unsigned char* p)
{
    if (p[0] > 200 && p[1] > 200)
        return 1;
    if (p[0] + p[1] + p[2] < 60)
        return 0;
    return -1;
}


TEST_F(FaceImageDrawingTest, ACheckerboardLandsUndistortedOnTheFaceSeenSquareOn)
{
    Poly* poly = OpenModel("4.4.4");
    ASSERT_NE(poly, nullptr);
    CPolyView* pane = Pane(0);
    pane->LookDownAxis(0, true);
    FaceVert* face = FacingFace(pane, poly);
    ASSERT_NE(face, nullptr);
    const Frame before = DrawAndRead(pane);
    poly->GetShownSide().mSelectedFace = face;

    const std::string path = WriteCheckerboard("orvane-checker.png", 8, 16);
    ImageOptions& o = GetImageOptions();
    o.projection = 0;
    o.boundary = 1;  // clamp
    o.coloring = 1;  // ignore the face colour
    o.keepUpright = false;
    ASSERT_TRUE(ReadImageList(0, path));
    ASSERT_NE(face->mImage.Get(), nullptr);
    poly->GetShownSide().mSelectedFace = nullptr;
    const Frame frame = DrawAndRead(pane);

    int cx = 0, cy = 0;
    ProjectToPixel(pane, face->mCentre, cx, cy);
    ASSERT_TRUE(frame.Inside(cx, cy));
    // Along a row and a column near the face's centre (which lies on a corner of four cells), the
    // black and white cells change at evenly spaced pixels.
    for (int axis = 0; axis < 2; ++axis)
    {
        SCOPED_TRACE(axis ? "column" : "row");
        std::vector<int> edges;
        int previous = -1;
        for (int k = -400; k <= 400; ++k)
        {
            const int x = axis ? cx + 20 : cx + k, y = axis ? cy + k : cy + 20;
            // Lit white and black; the blurred pixels between them and the grey around count as neither.
            const int level = frame.Inside(x, y) ? CellLevel(frame.At(x, y)) : -1;
            if (level < 0)
                continue;
            if (previous >= 0 && level != previous)
                edges.push_back(k);
            previous = level;
        }
        ASSERT_GE(edges.size(), 5u);
        const double spacing = double(edges.back() - edges.front()) / double(edges.size() - 1);
        EXPECT_GT(spacing, 4.0);
        for (size_t i = 0; i < edges.size(); ++i)
            EXPECT_NEAR(edges[i], edges.front() + spacing * double(i), 1.0) << i;
    }
    // Pixels outside the face keep what they showed.
    int changed = 0, outside = 0;
    for (int y = 0; y < frame.height; y += 7)
        for (int x = 0; x < frame.width; x += 7)
        {
            if (std::abs(x - cx) < frame.height / 2 && std::abs(y - cy) < frame.height / 2)
                continue;
            ++outside;
            changed += std::abs(frame.At(x, y)[0] - before.At(x, y)[0]) > 8;
        }
    EXPECT_GT(outside, 0);
    EXPECT_EQ(changed, 0);
    std::filesystem::remove(path);
}

TEST_F(FaceImageDrawingTest, RemoveAndUndoOfAnImageOnAllFaces)
{
    Poly* poly = OpenModel("4.4.4");
    ASSERT_NE(poly, nullptr);
    poly->GetShownSide().mSelectedFace = poly->mFaces.mFirst;
    const std::string path = WriteCheckerboard("orvane-checker-all.png", 2, 4);
    GetImageOptions().applyTo = 2;
    ASSERT_TRUE(ReadImageList(0, path));
    // Mode 0 puts the image on the selected face only, whatever was remembered.
    int carrying = 0;
    for (FaceVert* f = poly->mFaces.mFirst; f; f = f->mNext)
        carrying += f->mImage.Get() != nullptr;
    EXPECT_EQ(carrying, 1);
    FaceImage* image = poly->mFaces.mFirst->mImage.Get();
    poly->ApplyImageToFaces(image, poly->mFaces.mFirst, Poly::kImageScopeAllFaces);
    carrying = 0;
    for (FaceVert* f = poly->mFaces.mFirst; f; f = f->mNext)
        carrying += f->mImage.Get() == image;
    EXPECT_EQ(carrying, 6);
    EXPECT_EQ(GetFaceImageTexture(image)->GetReferenceCount(), 1);
    EXPECT_TRUE(GetFaceImageTexture(image)->IsUsed());
    poly->ApplyImageToFaces(nullptr, poly->mFaces.mFirst, Poly::kImageScopeAllFaces);
    for (FaceVert* f = poly->mFaces.mFirst; f; f = f->mNext)
        EXPECT_EQ(f->mImage.Get(), nullptr);
    // The undo list still holds the image, but no face uses its texture any more.
    for (FaceImage* kept = GetFirstFaceImage(); kept; kept = kept->next)
        EXPECT_FALSE(GetFaceImageTexture(kept)->IsUsed());
    std::filesystem::remove(path);
}

TEST_F(FaceImageDrawingTest, TheBackgroundImageFromAFileFillsItsQuad)
{
    ASSERT_NE(OpenModel("4.4.4"), nullptr);
    CPolyView* pane = Pane(0);
    NewView::SetBackgroundColor(pane, ColorRGB{0.0f, 0.0f, 0.0f});
    // 600 x 100 in a 1024 x 128 texture: the image sits centred, its margins must never show.
    const std::string path = (std::filesystem::temp_directory_path() / "orvane-bg.png").string();
    FIBITMAP* image = FreeImage_Allocate(600, 100, 24);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 600; ++x)
        {
            BYTE* p = FreeImage_GetScanLine(image, y) + x * 3;
            p[FI_RGBA_RED] = 255;
            p[FI_RGBA_GREEN] = 0;
            p[FI_RGBA_BLUE] = BYTE(x < 300 ? 0 : 255);  // red left half, magenta right half
        }
    FreeImage_Save(FIF_PNG, image, path.c_str(), 0);
    FreeImage_Unload(image);
    // Where the model covers the background.
    const Frame model = DrawAndRead(pane);
    ASSERT_TRUE(SetBackgroundImage(path));
    EXPECT_EQ(GetBackgroundImageSettings().currentPath, path);
    EXPECT_FALSE(SetBackgroundImage("/nonexistent/orvane-bg.png"));
    EXPECT_EQ(GetBackgroundImageSettings().currentPath, path);

    for (int fit = 0; fit < 6; ++fit)
    {
        SCOPED_TRACE(fit);
        GetBackgroundImageSettings().fit = fit;
        const Frame frame = DrawAndRead(pane);
        const BackgroundQuad q = ComputeBackgroundQuad(fit, pane->GetViewport(), 600, 100, 0.0);
        // Samples inside the quad, in the pane and off the model: red on the left half, magenta on the right.
        int seen = 0;
        for (double fx = -0.95; fx < 1.0; fx += 0.1)
            for (double fy = -0.9; fy < 1.0; fy += 0.2)
            {
                const int px = int(q.centreX + fx * q.halfWidth), py = int(q.centreY + fy * q.halfHeight);
                if (!frame.Inside(px, py) || model.Covered(px, py) || std::abs(fx) < 0.05)
                    continue;
                ++seen;
                const unsigned char* p = frame.At(px, py);
                EXPECT_GT(p[0], 200) << px << "," << py;
                EXPECT_LT(p[1], 60);
                EXPECT_EQ(p[2] > 128, fx > 0.0) << px << "," << py;
            }
        EXPECT_GT(seen, 0);
        // Just outside the quad: the background colour.
        const int outsideX = int(q.centreX + q.halfWidth + 3);
        if (frame.Inside(outsideX, int(q.centreY)) && !model.Covered(outsideX, int(q.centreY)) && fit != 4)
        {
            EXPECT_EQ(frame.At(outsideX, int(q.centreY))[0], 0);
        }
    }
    EXPECT_TRUE(SetBackgroundImage(std::string()));
    EXPECT_TRUE(GetBackgroundImageSettings().currentPath.empty());
    EXPECT_FALSE(HasBackgroundImage());
    std::filesystem::remove(path);
}

TEST_F(FaceImageDrawingTest, ASphericalImageShowsNoSeam)
{
    Poly* poly = OpenFacesOnBlack("Icosahedron");
    ASSERT_NE(poly, nullptr);
    CPolyView* pane = Pane(0);
    // The seam of a spherical image runs down the model's back: look at it from there.
    pane->LookAlong(Vec3D{0, 0, -1}, true);
    const Frame model = DrawAndRead(pane);

    // Eight columns of longitude in colours of a Gray code, so that a blend of two neighbours reads
    // as one of them: column c has the colour bits of c ^ (c >> 1).
    const std::string path = (std::filesystem::temp_directory_path() / "orvane-globe.png").string();
    FIBITMAP* image = FreeImage_Allocate(256, 128, 24);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 256; ++x)
        {
            const int code = (x / 32) ^ ((x / 32) >> 1);
            BYTE* p = FreeImage_GetScanLine(image, y) + x * 3;
            p[FI_RGBA_RED] = BYTE(code & 1 ? 255 : 0);
            p[FI_RGBA_GREEN] = BYTE(code & 2 ? 255 : 0);
            p[FI_RGBA_BLUE] = BYTE(code & 4 ? 255 : 0);
        }
    FreeImage_Save(FIF_PNG, image, path.c_str(), 0);
    FreeImage_Unload(image);
    poly->GetShownSide().mSelectedFace = poly->mFaces.mFirst;
    ImageOptions& o = GetImageOptions();
    o.projection = 3;
    o.boundary = 2;  // repeat
    o.coloring = 1;
    // The globe keeps its axis along y: not turned towards the selected face.
    o.orientation = 0;
    ASSERT_TRUE(ReadImageList(0, path));
    FaceImage* globe = poly->mFaces.mFirst->mImage.Get();
    poly->ApplyImageToFaces(globe, poly->mFaces.mFirst, Poly::kImageScopeAllFaces);
    // Turned off the icosahedron's edges, so that the seam crosses the middle of faces.
    globe->mUOffset = 0.03;
    poly->GetShownSide().mSelectedFace = nullptr;
    const Frame frame = DrawAndRead(pane);

    // Along the middle row the columns follow one another one way round, across the seam too.
    int cx = 0, cy = 0;
    ProjectToPixel(pane, Vec3D{0, 0, 0}, cx, cy);
    static const int kColumnOfCode[8] = {0, 1, 3, 2, 7, 6, 4, 5};
    std::vector<int> columns;
    for (int x = 0; x < frame.width; ++x)
    {
        if (!model.Covered(x, cy))
            continue;
        const unsigned char* p = frame.At(x, cy);
        const int top = std::max({int(p[0]), int(p[1]), int(p[2])});
        int code = 0;
        if (top > 40)
            for (int k = 0; k < 3; ++k)
                code |= (p[k] * 2 > top ? 1 : 0) << k;
        const int column = kColumnOfCode[code];
        if (columns.empty() || columns.back() != column)
            columns.push_back(column);
    }
    ASSERT_GE(columns.size(), 3u);
    int forward = 0, backward = 0;
    for (size_t i = 1; i < columns.size(); ++i)
    {
        const int step = (columns[i] - columns[i - 1] + 8) % 8;
        forward += step == 1;
        backward += step == 7;
        EXPECT_TRUE(step == 1 || step == 7) << "column " << columns[i - 1] << " then " << columns[i];
    }
    EXPECT_TRUE(forward == 0 || backward == 0) << forward << " steps one way, " << backward << " the other";
    // The seam lies between the last column and the first.
    const bool crossesSeam = std::adjacent_find(columns.begin(), columns.end(), [](int a, int b) {
                                 return (a == 7 && b == 0) || (a == 0 && b == 7);
                             }) != columns.end();
    EXPECT_TRUE(crossesSeam);
    std::filesystem::remove(path);
}

TEST(ShowThroughTest, ValuesAreHeldToTheRange)
{
    EXPECT_FLOAT_EQ(ClampShowThrough(2.0f), 0.95f);
    EXPECT_FLOAT_EQ(ClampShowThrough(-1.0f), 0.0f);
    EXPECT_FLOAT_EQ(ClampShowThrough(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(ClampShowThrough(std::nanf("")), 0.0f);
}

// A drag with Shift held, as the pointer and keyboard give it: the buttons go down in turn at the
// start and come up at the end.
void ShiftDrag(CPolyView* pane, wxPoint from, wxPoint to, std::initializer_list<int> buttons)
{
    wxWindow* canvas = pane->GetCanvas();
    wxUIActionSimulator sim;
    sim.MouseMove(canvas->ClientToScreen(from));
    PumpEventsUntil([] { return false; }, 10);
    sim.KeyDown(WXK_SHIFT);
    PumpEventsUntil([] { return false; }, 10);
    for (int b : buttons)
    {
        sim.MouseDown(b);
        PumpEventsUntil([] { return false; }, 10);
    }
    const int steps = 8;
    for (int i = 1; i <= steps; ++i)
    {
        sim.MouseMove(canvas->ClientToScreen(
            wxPoint(from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps)));
        PumpEventsUntil([] { return false; }, 10);
    }
    for (int b : buttons)
        sim.MouseUp(b);
    PumpEventsUntil([] { return false; }, 10);
    sim.KeyUp(WXK_SHIFT);
    PumpEventsUntil([] { return false; }, 10);
}

// How many of the pixels inside the box agree between the frame and the other frame moved by shift.
double ShiftedAgreement(const PaneFrame& before, const PaneFrame& after, int x0, int y0, int x1, int y1, int shift)
{
    int same = 0, total = 0;
    for (int y = y0; y <= y1; y += 3)
        for (int x = x0; x <= x1; x += 3)
        {
            if (!before.Inside(x, y) || !after.Inside(x + shift, y))
                continue;
            ++total;
            same += std::abs(int(after.At(x + shift, y)[0]) - int(before.At(x, y)[0])) < 40;
        }
    return total ? double(same) / total : 0.0;
}

TEST_F(FaceImageDrawingTest, ImageModeDragsMoveScaleAndTurnTheImageAndShowTheWholeImage)
{
    const bool showWhole = ShowWholeImage();
    const bool snap = SnapImageToEdges();
    ShowWholeImage() = false;
    SnapImageToEdges() = false;
    Poly* poly = OpenModel("4.4.4");
    ASSERT_NE(poly, nullptr);
    CPolyView* pane = Pane(0);
    pane->Activate(true);
    pane->SetViewType(kViewTypePoly, false);
    pane->LookDownAxis(0, true);
    FaceVert* face = FacingFace(pane, poly);
    ASSERT_NE(face, nullptr);
    poly->SelectElement(face, false);
    const std::string path = WriteCheckerboard("orvane-checker-drag.png", 2, 16);
    ImageOptions& o = GetImageOptions();
    o.projection = 0;
    o.boundary = 1;  // clamp: the image's edge colour around it
    o.coloring = 1;
    o.keepUpright = false;
    ASSERT_TRUE(ReadImageList(0, path));
    FaceImage* image = face->mImage.Get();
    ASSERT_NE(image, nullptr);
    Vec3D side;
    Vec3Sub(side, face->mNeighbours[0]->mPoint, face->mNeighbours[1]->mPoint);
    const double edge = Vec3Length(side);
    // Well inside the face, so that a shifted view of it stays on the face.
    image->mHeight = 0.45 * edge;
    RunCommand(kCmdModeImage);
    ASSERT_EQ(GetMouseMode(), kMouseModeImage);
    const double u0 = image->mUOffset, v0 = image->mVOffset, h0 = image->mHeight, a0 = image->mRotationAngle;
    const int steps = GetUndoStepCount();

    const wxPoint centre = ClientPixel(pane, *poly, face->mCentroid);
    // The mode's help would lie over the face in both pictures.
    NewView::ClearMessage(pane);
    const PaneFrame before = DrawAndRead(pane);
    const int shift = 40;
    ShiftDrag(pane, centre, wxPoint(centre.x + shift, centre.y), {wxMOUSE_BTN_LEFT});
    EXPECT_NE(image->mUOffset, u0);
    EXPECT_NE(mScripted.services.statusText.find("Image offset: ("), std::string::npos)
        << mScripted.services.statusText;
    const PaneFrame moved = DrawAndRead(pane);
    // The checkerboard followed the mouse: the new picture is the old one shifted along.
    int cx = 0, cy = 0;
    ProjectToPixel(pane, Vec3D{face->mCentroid.x * poly->mDisplayScale, face->mCentroid.y * poly->mDisplayScale,
                               face->mCentroid.z * poly->mDisplayScale},
                   cx, cy);
    int kx = 0, ky = 0;
    const Vec3D& corner = face->mNeighbours[0]->mPoint;
    ProjectToPixel(pane, Vec3D{corner.x * poly->mDisplayScale, corner.y * poly->mDisplayScale,
                               corner.z * poly->mDisplayScale},
                   kx, ky);
    const int faceHalf = std::max(std::abs(kx - cx), std::abs(ky - cy));
    ASSERT_GT(faceHalf, 4 * shift);
    const int half = faceHalf / 4;
    EXPECT_GT(ShiftedAgreement(before, moved, cx - half, cy - half, cx + half, cy + half, shift), 0.95);
    EXPECT_LT(ShiftedAgreement(before, moved, cx - half, cy - half, cx + half, cy + half, 0), 0.9);
    EXPECT_EQ(GetUndoStepCount(), steps + 1);

    ShiftDrag(pane, centre, wxPoint(centre.x + 60, centre.y), {wxMOUSE_BTN_RIGHT});
    EXPECT_NEAR(image->mHeight / h0, std::pow(1.006, 60), 1e-6);
    EXPECT_NE(mScripted.services.statusText.find("Image size: "), std::string::npos) << mScripted.services.statusText;

    ShiftDrag(pane, centre, wxPoint(centre.x + 60, centre.y), {wxMOUSE_BTN_LEFT, wxMOUSE_BTN_RIGHT});
    EXPECT_NEAR(image->mRotationAngle - a0, -60 * 0.005, 1e-9);
    EXPECT_EQ(GetUndoStepCount(), steps + 3);

    // Each drag is one step back.
    for (int i = 0; i < 3; ++i)
        UndoList::Undo();
    EXPECT_EQ(image->mUOffset, u0);
    EXPECT_EQ(image->mVOffset, v0);
    EXPECT_EQ(image->mHeight, h0);
    EXPECT_EQ(image->mRotationAngle, a0);

    // With snapping on, a turn let go of between two sides settles on the nearer one, as one step.
    SnapImageToEdges() = true;
    ShiftDrag(pane, centre, wxPoint(centre.x + 60, centre.y), {wxMOUSE_BTN_LEFT, wxMOUSE_BTN_RIGHT});
    Vec3D across;
    GetImagePlacement(*image, *face).m.GetColumn(across, 0);
    Vec3Normalize(side);
    const double along = std::fabs(Vec3Dot(across, side));
    EXPECT_TRUE(along < 1e-9 || along > 1.0 - 1e-9) << "the image lies " << std::acos(along) * 180.0 / M_PI
                                                     << " degrees from the side";
    EXPECT_EQ(GetUndoStepCount(), steps + 1);
    UndoList::Undo();
    EXPECT_EQ(image->mRotationAngle, a0);
    SnapImageToEdges() = false;

    // An image larger than the face shows, faintly, beyond it with the whole image on.
    image->mHeight = 1.6 * edge;
    NewView::InvalidateAll(false, true);
    const PaneFrame plain = DrawAndRead(pane);
    ShowWholeImage() = true;
    const PaneFrame whole = DrawAndRead(pane);
    int changedOutside = 0, changedFar = 0;
    for (int y = 0; y < whole.height; y += 4)
        for (int x = 0; x < whole.width; x += 4)
        {
            const bool changed = std::abs(int(whole.At(x, y)[1]) - int(plain.At(x, y)[1])) > 10;
            const int reach = std::max(std::abs(x - cx), std::abs(y - cy));
            if (reach > faceHalf + 4 && reach < faceHalf * 3 / 2)
                changedOutside += changed;
            else if (reach > faceHalf * 2)
                changedFar += changed;
        }
    EXPECT_GT(changedOutside, 100);
    EXPECT_EQ(changedFar, 0);
    CPolyView::SetMouseMode(kMouseModeSelect);
    ShowWholeImage() = showWhole;
    SnapImageToEdges() = snap;
    std::filesystem::remove(path);
}

// Single pixels lighter or darker than both neighbours in their row, and the pixels drawn (not black).
struct Stripes
{
    int spikes = 0;
    int drawn = 0;
};

Stripes CountStripes(const PaneFrame& f)
{
    Stripes s;
    for (int y = 0; y < f.height; ++y)
        for (int x = 1; x + 1 < f.width; ++x)
        {
            const auto level = [&](int at) { return f.At(at, y)[0] + f.At(at, y)[1] + f.At(at, y)[2]; };
            const int a = level(x - 1), b = level(x), c = level(x + 1);
            s.drawn += b > 0;
            s.spikes += (b - a > 6 && b - c > 6) || (a - b > 6 && c - b > 6);
        }
    return s;
}

// A picture with see-through parts waits among the translucent triangles, which draw their surface and
// then their highlights. Put on with a spherical projection, it is drawn in smaller pieces than the
// triangle the highlights take: the faces show no stripes where the two fought for the depth, no more
// than the same picture put on with a planar projection shows, in the model pane and in a stellation
// pane, from two sides.
TEST_F(FaceImageDrawingTest, ASphericalPictureWithSeeThroughPartsIsDrawnWithoutStripes)
{
    const std::string path = (std::filesystem::temp_directory_path() / "orvane-grey-alpha.png").string();
    FIBITMAP* grey = FreeImage_Allocate(64, 48, 32);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
        {
            BYTE* p = FreeImage_GetScanLine(grey, y) + x * 4;
            p[FI_RGBA_RED] = p[FI_RGBA_GREEN] = p[FI_RGBA_BLUE] = 160;
            p[FI_RGBA_ALPHA] = x == 0 && y == 0 ? 128 : 255;
        }
    FreeImage_Save(FIF_PNG, grey, path.c_str(), 0);
    FreeImage_Unload(grey);
    struct Case
    {
        int paneType;
        int stellationSteps;
    };
    for (const Case c : {Case{kViewTypePoly, 0}, Case{kViewTypeUniStellation, 3}})
    {
        SCOPED_TRACE(GetViewTypeName(c.paneType, false));
        Stripes planar[2], spherical[2];
        for (int projection : {1, 3})
        {
            Poly* poly = OpenFacesOnBlack("Icosahedron");
            ASSERT_NE(poly, nullptr);
            CPolyView* pane = Pane(0);
            pane->SetViewType(c.paneType, false);
            pane->Activate(true);
            for (int i = 0; i < c.stellationSteps; ++i)
                RunCommand(kCmdNextStellation);
            poly->GetShownSide().mSelectedFace = poly->mFaces.mFirst;
            ImageOptions& o = GetImageOptions();
            o.projection = projection;
            o.coloring = 1;
            ASSERT_TRUE(ReadImageList(0, path));
            FaceImage* image = poly->mFaces.mFirst->mImage.Get();
            ASSERT_NE(image, nullptr);
            ASSERT_TRUE(image->HasAlphaChannel());
            poly->ApplyImageToFaces(image, poly->mFaces.mFirst, Poly::kImageScopeAllFaces);
            poly->GetShownSide().mSelectedFace = nullptr;
            int side = 0;
            for (const Vec3D& from : {Vec3D{0.2, 0.1, 1.0}, Vec3D{1.0, 0.3, 0.2}})
            {
                TurnCameraToLookFrom(pane, from);
                DrawAndRead(pane);
                (projection == 1 ? planar : spherical)[side++] = CountStripes(DrawAndRead(pane));
            }
        }
        for (int side = 0; side < 2; ++side)
        {
            ASSERT_GT(spherical[side].drawn, 10000);
            EXPECT_LT(spherical[side].spikes, planar[side].spikes + spherical[side].drawn / 500)
                << "side " << side << ": " << spherical[side].spikes << " stripe pixels, " << planar[side].spikes
                << " with a planar projection, of " << spherical[side].drawn;
        }
    }
    std::filesystem::remove(path);
}

// The whole image shows in Image Mode in the pane where the user drags it, a stellation pane too.
TEST_F(FaceImageDrawingTest, TheWholeImageShowsInTheModelAndTheStellationPanes)
{
    const bool showWhole = ShowWholeImage();
    Poly* poly = OpenModel("3.3.3.3");
    ASSERT_NE(poly, nullptr);
    Stellation* st = GetFaceStellation(*poly);
    CreateStellation(*poly, st, kStellationBuilt);
    ASSERT_TRUE(st->IsBuilt());
    st->GoToFinal(false);
    CPolyView* pane = Pane(0);
    NewView::SetBackgroundColor(pane, ColorRGB{0.0f, 0.0f, 0.0f});
    FaceVert* face = poly->mFaces.mFirst;
    poly->SelectElement(face, false);
    const std::string path = WriteCheckerboard("orvane-checker-whole.png", 2, 16);
    GetImageOptions().projection = 0;
    ASSERT_TRUE(ReadImageList(0, path));
    FaceImage* image = face->mImage.Get();
    ASSERT_NE(image, nullptr);
    // Larger than the star: the whole image reaches beyond it.
    image->mHeight = 3.0 * poly->GetRadius();
    RunCommand(kCmdModeImage);
    ASSERT_EQ(GetMouseMode(), kMouseModeImage);
    for (int type : {kViewTypePoly, kViewTypeUniStellation})
    {
        SCOPED_TRACE(GetViewTypeName(type, false));
        pane->SetViewType(type, false);
        pane->Activate(true);
        TurnCameraToLookFrom(pane, face->GetNormal());
        NewView::ClearMessage(pane);
        ShowWholeImage() = false;
        const PaneFrame plain = DrawAndRead(pane);
        ShowWholeImage() = true;
        const PaneFrame whole = DrawAndRead(pane);
        int shown = 0;
        for (int y = 0; y < whole.height; y += 2)
            for (int x = 0; x < whole.width; x += 2)
                shown += !plain.Covered(x, y) && whole.Covered(x, y);
        EXPECT_GT(shown, 500) << "the background round the model is unchanged";
    }
    CPolyView::SetMouseMode(kMouseModeSelect);
    ShowWholeImage() = showWhole;
    std::filesystem::remove(path);
}

TEST_F(FaceImageDrawingTest, CtrlShiftClickInImageModeSwapsTheImagesOfTwoFaces)
{
    Poly* poly = OpenModel("4.4.4");
    ASSERT_NE(poly, nullptr);
    CPolyView* pane = Pane(0);
    pane->Activate(true);
    pane->SetViewType(kViewTypePoly, false);
    FaceVert* a = poly->mFaces.mFirst;
    FaceVert* b = nullptr;
    for (FaceVert* f = a->mNext; f && !b; f = f->mNext)
        if (std::fabs(Vec3Dot(f->GetNormal(), a->GetNormal())) < 0.5)
            b = f;
    ASSERT_NE(b, nullptr);
    const std::string one = WriteCheckerboard("orvane-swap-1.png", 2, 4);
    const std::string two = WriteCheckerboard("orvane-swap-2.png", 4, 4);
    GetImageOptions().projection = 0;
    poly->SelectElement(a, false);
    ASSERT_TRUE(ReadImageList(0, one));
    poly->SelectElement(b, false);
    ASSERT_TRUE(ReadImageList(0, two));
    FaceImage* first = a->mImage.Get();
    FaceImage* second = b->mImage.Get();
    ASSERT_TRUE(first && second && first != second);
    poly->SelectElement(a, false);

    // Both faces in sight, each at 45 degrees.
    Vec3D back;
    Vec3Add(back, a->GetNormal(), b->GetNormal());
    Vec3Normalize(back);
    Vec3D up;
    Vec3Cross(up, a->GetNormal(), b->GetNormal());
    Vec3Normalize(up);
    Vec3D right;
    Vec3Cross(right, up, back);
    Transform3D camera;
    pane->GetCameraTransform(camera);
    const double distance = Vec3Length(camera.t);
    camera.m.SetColumns(right, up, back);
    Vec3Scale(camera.t, back, distance);
    pane->SetCameraTransform(camera);
    DrawAndRead(pane);
    RunCommand(kCmdModeImage);
    const int steps = GetUndoStepCount();

    wxUIActionSimulator sim;
    sim.MouseMove(pane->GetCanvas()->ClientToScreen(ClientPixel(pane, *poly, b->mCentroid)));
    Pump();
    sim.KeyDown(WXK_CONTROL);
    sim.KeyDown(WXK_SHIFT);
    Pump();
    sim.MouseClick(wxMOUSE_BTN_LEFT);
    EXPECT_TRUE(PumpEventsUntil([&] { return b->mImage.Get() == first; })) << "the click did not swap";
    sim.KeyUp(WXK_SHIFT);
    sim.KeyUp(WXK_CONTROL);
    Pump();
    EXPECT_EQ(a->mImage.Get(), second);
    EXPECT_EQ(b->mImage.Get(), first);
    EXPECT_EQ(poly->mSelectedFace, b);
    // Each image is placed by the face it went to.
    EXPECT_EQ(first->mOwner, b);
    EXPECT_EQ(second->mOwner, a);
    EXPECT_EQ(GetUndoStepCount(), steps + 1);
    UndoList::Undo();
    EXPECT_EQ(a->mImage.Get(), first);
    EXPECT_EQ(b->mImage.Get(), second);
    EXPECT_EQ(first->mOwner, a);
    EXPECT_EQ(second->mOwner, b);

    CPolyView::SetMouseMode(kMouseModeSelect);
    std::filesystem::remove(one);
    std::filesystem::remove(two);
}
}  // namespace face_image_drawing_test
