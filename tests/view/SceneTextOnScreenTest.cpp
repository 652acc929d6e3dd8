// Texts as the user sees them in a model pane: a face text is as wide as FreeType measures it at the
// drawn scale, a screen-aligned vertex label reads across the screen from any direction and keeps its
// size on screen while the camera moves, and a real click on a link follows it.

#include "PaneFixture.h"
#include "kernel/Transform3D.h"
#include "model/FaceVert.h"
#include "render/FontCache.h"
#include "render/GLFont.h"
#include "render/SceneText.h"

#include <wx/uiaction.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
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

class SceneTextOnScreenTest : public PaneFixture
{
protected:
    void SetUp() override
    {
        PaneFixture::SetUp();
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
        PaneFixture::TearDown();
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
    Poly* poly = OpenModel("Cube");
    ASSERT_NE(poly, nullptr);
    FaceVert* face = poly->mFaces.mFirst;
    ASSERT_NE(face, nullptr);
    TurnCameraToLookFrom(mPane, face->mCentre);
    RenderSettings& render = GetRenderSettings();
    render.textSizeMode = 0;  // the size is the setting itself, in scene units
    render.textSize = 2.5;
    render.faceTextSettings = kTextFlat | kTextKeepUpright | kTextKeepForward;
    poly->ClearSelection();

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
