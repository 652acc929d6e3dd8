// Texts as the user sees them in a model pane: a face text is as wide as FreeType measures it at the
// drawn scale, a screen-aligned vertex label reads across the screen from any direction and keeps its
// size on screen while the camera moves, a text wider than its face is cut at the face's edges in the
// pane and in an exported picture, and a real click on a link follows it.

#include "ScriptedImageExport.h"
#include "render/ImageExportFiles.h"
#include "kernel/Transform3D.h"
#include "model/FaceVert.h"
#include "render/FontCache.h"
#include "render/GLFont.h"
#include "render/SceneText.h"

#include <wx/uiaction.h>

#include <FreeImage.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <functional>
#include <string>

namespace scene_text_on_screen_test
{
namespace
{
const char* const kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// FreeType's inked width of a line of text at a pixel size: from the first glyph's left edge to the
// last glyph's right edge, unhinted advances between. No kerning: FTGL draws these glyphs unkerned
// (its pair for "To" is zero where FreeType's is 8 pixels).
double FreeTypeInkWidth(const char* text, int pixels)
{
    FT_Library library = nullptr;
    FT_Init_FreeType(&library);
    FT_Face face = nullptr;
    if (FT_New_Face(library, kDejaVu, 0, &face) != 0)
    {
        FT_Done_FreeType(library);
        return -1.0;
    }
    FT_Set_Char_Size(face, 0, pixels * 64, 72, 72);
    double pen = 0.0, left = 0.0, right = 0.0;
    for (const char* p = text; *p; ++p)
    {
        const FT_UInt index = FT_Get_Char_Index(face, FT_ULong(static_cast<unsigned char>(*p)));
        FT_Load_Glyph(face, index, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP);
        const FT_Glyph_Metrics& m = face->glyph->metrics;
        if (p == text)
            left = pen + m.horiBearingX / 64.0;
        right = pen + (m.horiBearingX + m.width) / 64.0;
        pen += face->glyph->advance.x / 64.0;
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return right - left;
}

struct InkBox
{
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1, count = 0;
    int Width() const { return x1 - x0 + 1; }
    int Height() const { return y1 - y0 + 1; }
};

// The pixels a text changed: where the frame with it differs from the frame without.
InkBox Ink(const PaneFrame& with, const PaneFrame& without)
{
    InkBox box;
    for (int y = 0; y < with.height; ++y)
        for (int x = 0; x < with.width; ++x)
        {
            const unsigned char* a = with.At(x, y);
            const unsigned char* b = without.At(x, y);
            if (std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) < 90)
                continue;
            ++box.count;
            box.x0 = std::min(box.x0, x);
            box.x1 = std::max(box.x1, x);
            box.y0 = std::min(box.y0, y);
            box.y1 = std::max(box.y1, y);
        }
    return box;
}

// A picture file as a frame (rows from the bottom, as frames are read); empty when unreadable.
PaneFrame ReadPictureFrame(const std::string& path)
{
    PaneFrame frame;
    FIBITMAP* read = FreeImage_Load(FreeImage_GetFIFFromFilename(path.c_str()), path.c_str(), 0);
    if (!read)
        return frame;
    frame.width = int(FreeImage_GetWidth(read));
    frame.height = int(FreeImage_GetHeight(read));
    frame.rgb.resize(3 * size_t(frame.width) * size_t(frame.height));
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x)
        {
            RGBQUAD c{};
            FreeImage_GetPixelColor(read, unsigned(x), unsigned(y), &c);
            unsigned char* p = &frame.rgb[3 * (size_t(y) * size_t(frame.width) + size_t(x))];
            p[0] = c.rgbRed;
            p[1] = c.rgbGreen;
            p[2] = c.rgbBlue;
        }
    FreeImage_Unload(read);
    return frame;
}

// Where a text fell against the model: pixels it changed over the model and over the background
// (more than a pixel from the model's silhouette), and the width of both.
struct InkAgainstModel
{
    InkBox onModel, offModel;
    int modelWidth = 0;
};

InkAgainstModel SplitInk(const PaneFrame& with, const PaneFrame& without)
{
    InkAgainstModel split;
    const unsigned char* background = without.At(0, 0);
    const auto isBackground = [&](int x, int y) {
        for (int yy = y - 1; yy <= y + 1; ++yy)
            for (int xx = x - 1; xx <= x + 1; ++xx)
                if (without.Inside(xx, yy) && std::abs(without.At(xx, yy)[0] - background[0]) +
                                                      std::abs(without.At(xx, yy)[1] - background[1]) +
                                                      std::abs(without.At(xx, yy)[2] - background[2]) > 12)
                    return false;
        return true;
    };
    int x0 = 1 << 30, x1 = -1;
    for (int y = 0; y < with.height; ++y)
        for (int x = 0; x < with.width; ++x)
        {
            const unsigned char* b = without.At(x, y);
            const bool model = std::abs(b[0] - background[0]) + std::abs(b[1] - background[1]) +
                                   std::abs(b[2] - background[2]) > 12;
            if (model)
            {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
            }
            const unsigned char* a = with.At(x, y);
            if (std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) < 90)
                continue;
            InkBox& box = model ? split.onModel : isBackground(x, y) ? split.offModel : split.onModel;
            ++box.count;
            box.x0 = std::min(box.x0, x);
            box.x1 = std::max(box.x1, x);
            box.y0 = std::min(box.y0, y);
            box.y1 = std::max(box.y1, y);
        }
    split.modelWidth = x1 - x0 + 1;
    return split;
}

class SceneTextOnScreenTest : public ScriptedImageExportFixture
{
protected:
    void SetUp() override
    {
        ScriptedImageExportFixture::SetUp();
        if (IsSkipped())
            return;
        mFace = GetDefaultFontFace();
        mResolution = GetFontResolution();
        mLift = GetTextOffset();
        mLiftMode = GetTextOffsetMode();
        SetDefaultFontFace("DejaVu Sans");
        SetFontResolution(48);
        mPane = Pane(0);
        ASSERT_NE(mPane, nullptr);
        mPane->SetViewType(kViewTypePoly, false);
    }

    void TearDown() override
    {
        if (!IsSkipped())
        {
            SetDefaultFontFace(mFace.c_str());
            SetFontResolution(mResolution);
            SetTextOffset(mLift, mLiftMode);
        }
        ScriptedImageExportFixture::TearDown();
    }

    // The cube seen face on from its first face, face texts flat, kept upright and forward, 2.5 scene
    // units high, nothing selected.
    bool OpenCubeFaceOn(Poly*& poly, FaceVert*& face)
    {
        poly = OpenModel("Cube");
        face = poly ? poly->mFaces.mFirst : nullptr;
        if (!face)
            return false;
        TurnCameraToLookFrom(mPane, face->mCentre);
        RenderSettings& render = GetRenderSettings();
        render.textSizeMode = 0;  // the size is the setting itself, in scene units
        render.textSize = 2.5;
        render.faceTextSettings = kTextFlat | kTextKeepUpright | kTextKeepForward;
        poly->ClearSelection();
        return true;
    }

    // The label's ink with and without its text, drawn as the pane is now.
    InkBox LabelInk(PolyElement* element, const char* text)
    {
        PolyElement::SetText(element, text);
        const PaneFrame with = DrawAndRead(mPane);
        if (const char* dir = std::getenv("ORVANE_DUMP_DIR"))
            if (FILE* f = std::fopen((std::string(dir) + "/label.ppm").c_str(), "wb"))
            {
                std::fprintf(f, "P6\n%d %d\n255\n", with.width, with.height);
                for (int y = with.height - 1; y >= 0; --y)
                    std::fwrite(with.At(0, y), 3, size_t(with.width), f);
                std::fclose(f);
            }
        PolyElement::SetText(element, "");
        const PaneFrame without = DrawAndRead(mPane);
        return Ink(with, without);
    }

    CPolyView* mPane = nullptr;
    std::string mFace;
    int mResolution = 48;
    double mLift = 0.0;
    int mLiftMode = 0;
};

TEST_F(SceneTextOnScreenTest, FaceTextIsAsWideAsFreeTypeMeasuresItAtTheDrawnScale)
{
    Poly* poly = nullptr;
    FaceVert* face = nullptr;
    ASSERT_TRUE(OpenCubeFaceOn(poly, face));
    const RenderSettings& render = GetRenderSettings();

    const char* const text = "Top face";
    const InkBox ink = LabelInk(face, text);
    ASSERT_GT(ink.count, 50);

    // Pixels per scene unit in the face's plane, from one of its edges.
    const Vec3D& a = face->mNeighbours[0]->mPoint;
    const Vec3D& b = face->mNeighbours[1]->mPoint;
    const wxPoint pa = ClientPixel(mPane, *poly, a), pb = ClientPixel(mPane, *poly, b);
    const double edgePixels = std::hypot(double(pa.x - pb.x), double(pa.y - pb.y));
    Vec3D ab;
    Vec3Sub(ab, b, a);
    const double perUnit = edgePixels / (Vec3Length(ab) * poly->mDisplayScale);

    const int resolution = GetFontResolution();
    const double glyphPixel = GetGlobalFontSize() / resolution * GetTextScaleMultiplier() * render.textSize;
    const double expected = FreeTypeInkWidth(text, resolution) * glyphPixel * perUnit;
    ASSERT_GT(expected, 60.0) << "too small to measure";
    EXPECT_NEAR(ink.Width(), expected, 4.0);
    // Reads across the face, not up it.
    EXPECT_GT(ink.Width(), 3 * ink.Height());
}

TEST_F(SceneTextOnScreenTest, AFaceTextWiderThanItsFaceIsCutAtTheFaceInThePaneAndInAnExportedPicture)
{
    Poly* poly = nullptr;
    FaceVert* face = nullptr;
    // Face on, the cube's silhouette is the face itself.
    ASSERT_TRUE(OpenCubeFaceOn(poly, face));
    const char* const text = "A line far wider than the face it is written on";

    ImageExportFields& answer = scripted_image_export::gAnswer;
    const auto exported = [&](const char* name) {
        answer.fileName = name;
        answer.imageType = GetExportFilterIndex(name) + 1;
        answer.sameSizeAsView = true;
        answer.overSample = 1;
        EXPECT_TRUE(mPane->ExportImage());
        return ReadPictureFrame(answer.folder + "/" + name);
    };
    struct Case
    {
        const char* name;
        std::function<PaneFrame()> draw;
    };
    const Case kCases[] = {
        {"the model pane", [&] { return DrawAndRead(mPane); }},
        {"an exported picture", [&] { return exported("face_text.png"); }},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        PolyElement::SetText(face, text);
        const PaneFrame with = c.draw();
        PolyElement::SetText(face, "");
        const PaneFrame without = c.draw();
        ASSERT_GT(with.width, 0);
        ASSERT_EQ(with.width, without.width);
        const InkAgainstModel ink = SplitInk(with, without);
        ASSERT_GT(ink.onModel.count, 100);
        EXPECT_EQ(ink.offModel.count, 0) << "the text runs past the face by " << ink.offModel.Width() << " pixels";
        // Cut, not shrunk: it still reaches across the face.
        EXPECT_GT(ink.onModel.Width(), 0.85 * ink.modelWidth);
    }
}

TEST_F(SceneTextOnScreenTest, FaceTextInASmallExportStaysWholeAfterThePanesAreReplaced)
{
    // A cache of our own, begun in the panes' contexts as they are now.
    const FontCacheSwap cache = SetFontCacheAside();
    Poly* poly = nullptr;
    FaceVert* face = nullptr;
    ASSERT_TRUE(OpenCubeFaceOn(poly, face));
    const char* const text = "Quite a long text";
    GetRenderSettings().textSize = 1.2;

    ImageExportFields& answer = scripted_image_export::gAnswer;
    // A small over-sampled picture, fitted, so that any pane gives the same one.
    const auto ink = [&] {
        const auto exported = [&](const char* label) {
            PolyElement::SetText(face, label);
            answer.fileName = "small_text.png";
            answer.imageType = GetExportFilterIndex(answer.fileName.c_str()) + 1;
            answer.sameSizeAsView = false;
            answer.width = answer.height = 200;
            answer.overSample = 2;
            answer.fit = true;
            EXPECT_TRUE(mPane->ExportImage());
            return ReadPictureFrame(answer.folder + "/" + answer.fileName);
        };
        const PaneFrame with = exported(text);
        const PaneFrame without = exported("");
        return with.width == without.width && with.width > 0 ? Ink(with, without) : InkBox();
    };
    const InkBox before = ink();
    ASSERT_GT(before.count, 100);

    // The user's layouts: six panes, then one; every pane of the first is gone.
    for (int layout : {kLayout6, kLayout1})
    {
        mFrame->SetLayout(layout);
        Pump();
        for (int i = 0; Pane(i); ++i)
            DrawAndRead(Pane(i));
    }
    mPane = Pane(0);
    ASSERT_NE(mPane, nullptr);
    mPane->SetViewType(kViewTypePoly, false);
    TurnCameraToLookFrom(mPane, face->mCentre);
    const InkBox after = ink();
    EXPECT_NEAR(after.count, before.count, before.count / 20);
    EXPECT_NEAR(after.x0, before.x0, 1);
    EXPECT_NEAR(after.x1, before.x1, 1);
    EXPECT_NEAR(after.y0, before.y0, 1);
    EXPECT_NEAR(after.y1, before.y1, 1);
    PolyElement::SetText(face, "");
    if (mPane->PreOpenGL())
    {
        RestoreFontCache(cache);
        mPane->PostOpenGL();
    }
    else
        RestoreFontCache(cache);
}

TEST_F(SceneTextOnScreenTest, ScreenAlignedVertexLabelFacesTheViewerAndKeepsItsSizeOnScreen)
{
    Poly* poly = OpenModel("Cube");
    ASSERT_NE(poly, nullptr);
    FaceVert* vertex = poly->mVerts.mFirst;
    ASSERT_NE(vertex, nullptr);
    RenderSettings& render = GetRenderSettings();
    render.textSizeMode = 0;
    render.textSize = 1.5;
    render.vertexTextSettings = kTextScreenAlign | kTextKeepSize;
    poly->ClearSelection();
    SetTextOffset(0.0, 0);

    // From three directions about the vertex, the label lies across the screen at one size.
    const Vec3D& v = vertex->mPoint;
    const Vec3D directions[3] = {v, Vec3D{v.x * 1.4, v.y, v.z * 0.6}, Vec3D{v.x * 0.6, v.y * 1.5, v.z}};
    InkBox first;
    for (int i = 0; i < 3; ++i)
    {
        TurnCameraToLookFrom(mPane, directions[i]);
        const InkBox ink = LabelInk(vertex, "MMMMM");
        ASSERT_GT(ink.count, 40) << "direction " << i;
        EXPECT_GT(ink.Width(), 3 * ink.Height()) << "direction " << i;
        if (i == 0)
            first = ink;
        EXPECT_NEAR(ink.Width(), first.Width(), 2) << "direction " << i;
        EXPECT_NEAR(ink.Height(), first.Height(), 1) << "direction " << i;
    }

    // The camera halves and doubles its distance: the label's height on screen stays within a pixel.
    TurnCameraToLookFrom(mPane, v);
    const InkBox base = LabelInk(vertex, "MMMMM");
    mPane->ScaleCameraDistance(0.5);
    const InkBox nearer = LabelInk(vertex, "MMMMM");
    mPane->ScaleCameraDistance(4.0);
    const InkBox farther = LabelInk(vertex, "MMMMM");
    EXPECT_NEAR(nearer.Height(), base.Height(), 1);
    EXPECT_NEAR(farther.Height(), base.Height(), 1);
    EXPECT_NEAR(nearer.Width(), base.Width(), 2);
    EXPECT_NEAR(farther.Width(), base.Width(), 2);

    // The lift towards the eye leaves its size on screen.
    mPane->ScaleCameraDistance(0.5);
    SetTextOffset(0.001, 0);
    const InkBox lifted = LabelInk(vertex, "MMMMM");
    EXPECT_NEAR(lifted.Height(), base.Height(), 1);
    EXPECT_NEAR(lifted.Width(), base.Width(), 2);
}

TEST_F(SceneTextOnScreenTest, AClickOnALinkWithThePointerOpensItsModel)
{
    Poly* poly = OpenModel("Cube");
    ASSERT_NE(poly, nullptr);
    FaceVert* face = poly->mFaces.mFirst;
    TurnCameraToLookFrom(mPane, face->mCentre);
    RenderSettings& render = GetRenderSettings();
    render.textSizeMode = 0;
    render.textSize = 3.0;
    poly->ClearSelection();
    mPane->Activate(true);
    CPolyView::SetMouseMode(kMouseModeSelect);

    const InkBox ink = LabelInk(face, "<a href=\"shape:Icosahedron\">ICO</a>");
    ASSERT_GT(ink.count, 50);
    PolyElement::SetText(face, "<a href=\"shape:Icosahedron\">ICO</a>");
    DrawAndRead(mPane);
    mPane->GetCanvas()->Refresh();
    Pump();

    // Frame rows run from the bottom; the pointer's from the top.
    const wxPoint client((ink.x0 + ink.x1) / 2, mPane->GetCanvas()->GetClientSize().y - 1 - (ink.y0 + ink.y1) / 2);
    wxUIActionSimulator sim;
    sim.MouseMove(mPane->GetCanvas()->ClientToScreen(client));
    Pump();
    // Shift+click picks in the Select mode.
    sim.KeyDown(WXK_SHIFT);
    Pump();
    sim.MouseClick();
    EXPECT_TRUE(PumpEventsUntil([] {
        Poly* current = GetCurrentPoly();
        return current && current->mFaces.mCount == 20;
    })) << "the click did not open the link";
    sim.KeyUp(WXK_SHIFT);
    sim.MouseMove(mPane->GetCanvas()->ClientToScreen(wxPoint(4, 4)));
    Pump();
}
}  // namespace
}  // namespace scene_text_on_screen_test
