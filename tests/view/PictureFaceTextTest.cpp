// A face that carries a picture and a text shows both, the text over the picture in the colours its
// markup gives it, every line of it, alike in the pane, the exported PNG and the printed page, for the
// model and for its Unfolded Net.

#include "PdfReadBack.h"
#include "view/ScriptedImageExport.h"

#include "kernel/UnitSettings.h"
#include "mesh/Model3D.h"
#include "mesh/NetPages.h"
#include "model/FaceVert.h"
#include "model/PolyElement.h"
#include "platform/PdfPrinting.h"
#include "render/FreeImageInclude.h"
#include "ui/ImageCommands.h"
#include "ui/ImageOptionsDialog.h"
#include "view/PolyPrintout.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace picture_face_text_test
{
namespace
{
using Rgb = std::array<int, 3>;

// The two lines' own colours.
constexpr Rgb kFirstLine{0, 255, 0};
constexpr Rgb kSecondLine{255, 0, 255};
constexpr const char* kText =
    "<center><b><font color=#00ff00>ORVANE</font></b><br><b><font color=#ff00ff>STUDIO</font></b></center>";

// A logo-like picture: yellow with a blue disc; with see-through parts, a clear band along
// one side.
std::string WritePicture(const std::string& path, bool seeThrough)
{
    const int n = 64;
    FIBITMAP* image = FreeImage_Allocate(n, n, seeThrough ? 32 : 24);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
        {
            BYTE* p = FreeImage_GetScanLine(image, y) + x * (seeThrough ? 4 : 3);
            const bool disc = (x - n / 2) * (x - n / 2) + (y - n / 2) * (y - n / 2) < n * n / 10;
            p[FI_RGBA_RED] = disc ? 0 : 255;
            p[FI_RGBA_GREEN] = disc ? 0 : 230;
            p[FI_RGBA_BLUE] = disc ? 255 : 0;
            if (seeThrough)
                p[FI_RGBA_ALPHA] = x < n / 8 ? 0 : 255;
        }
    FreeImage_Save(FIF_PNG, image, path.c_str(), 0);
    FreeImage_Unload(image);
    return path;
}

// An RGB picture, rows from the top.
struct Shot
{
    int width = 0, height = 0;
    std::vector<Rgb> pixels;
    const Rgb& At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

Shot FromPane(const PaneFrame& f)
{
    Shot s{f.width, f.height, {}};
    for (int y = f.height - 1; y >= 0; --y)
        for (int x = 0; x < f.width; ++x)
            s.pixels.push_back(Rgb{f.At(x, y)[0], f.At(x, y)[1], f.At(x, y)[2]});
    return s;
}

Shot FromFile(const std::string& path)
{
    Shot s;
    FIBITMAP* read = FreeImage_Load(FreeImage_GetFIFFromFilename(path.c_str()), path.c_str(), 0);
    if (!read)
        return s;
    s.width = int(FreeImage_GetWidth(read));
    s.height = int(FreeImage_GetHeight(read));
    for (int y = s.height - 1; y >= 0; --y)
        for (int x = 0; x < s.width; ++x)
        {
            RGBQUAD q;
            FreeImage_GetPixelColor(read, unsigned(x), unsigned(y), &q);
            s.pixels.push_back(Rgb{q.rgbRed, q.rgbGreen, q.rgbBlue});
        }
    FreeImage_Unload(read);
    return s;
}

// The first page of a PDF in colour.
Shot FromPdf(const std::string& pdf, int dpi)
{
    const std::string base = pdf + ".colour";
    PopenOutput("pdftoppm -png -r " + std::to_string(dpi) + " -f 1 -l 1 -singlefile '" + pdf + "' '" + base + "'");
    Shot s = FromFile(base + ".png");
    std::remove((base + ".png").c_str());
    return s;
}

// What the text adds to a picture without it: the pixels of each line's colour, and the changed
// pixels that are no blend of the picture below and a line's colour (a colour that came from
// elsewhere, such as the picture's drawn over the text).
struct TextPixels
{
    int first = 0, second = 0, changed = 0, foreign = 0;
};

TextPixels CompareText(const Shot& bare, const Shot& text)
{
    TextPixels t;
    if (bare.width != text.width || bare.height != text.height)
        return t;
    const auto near = [](const Rgb& a, const Rgb& b, int tol) {
        return std::abs(a[0] - b[0]) <= tol && std::abs(a[1] - b[1]) <= tol && std::abs(a[2] - b[2]) <= tol;
    };
    // Distance of c from the segment between b and the line colour l.
    const auto offBlend = [](const Rgb& b, const Rgb& l, const Rgb& c) {
        double dd = 0.0, dc = 0.0;
        for (int i = 0; i < 3; ++i)
        {
            dd += double(l[i] - b[i]) * (l[i] - b[i]);
            dc += double(c[i] - b[i]) * (l[i] - b[i]);
        }
        const double a = dd > 0.0 ? std::clamp(dc / dd, 0.0, 1.0) : 0.0;
        double r = 0.0;
        for (int i = 0; i < 3; ++i)
        {
            const double e = c[i] - (b[i] + a * (l[i] - b[i]));
            r += e * e;
        }
        return std::sqrt(r);
    };
    for (size_t i = 0; i < text.pixels.size(); ++i)
    {
        const Rgb& b = bare.pixels[i];
        const Rgb& c = text.pixels[i];
        if (near(b, c, 24))
            continue;
        ++t.changed;
        t.first += near(c, kFirstLine, 60);
        t.second += near(c, kSecondLine, 60);
        if (std::min(offBlend(b, kFirstLine, c), offBlend(b, kSecondLine, c)) > 60.0)
            ++t.foreign;
    }
    return t;
}

bool AcceptImageOptions(ImageOptionsDialog&)
{
    return true;
}

class PictureFaceTextTest : public ScriptedImageExportFixture
{
protected:
    void SetUp() override
    {
        ScriptedImageExportFixture::SetUp();
        if (IsSkipped())
            return;
        if (!HavePoppler())
            GTEST_SKIP() << "the poppler tools are missing";
        mUnits = GetUnitSettings();
        mImageOptions = GetImageOptions();
        mRunner = SetImageOptionsRunner(AcceptImageOptions);
    }
    void TearDown() override
    {
        if (!IsSkipped())
        {
            SetImageOptionsRunner(mRunner);
            GetImageOptions() = mImageOptions;
            GetUnitSettings() = mUnits;
            for (const std::string& f : mFiles)
                std::remove(f.c_str());
        }
        ScriptedImageExportFixture::TearDown();
    }

    std::string Scratch(const std::string& name)
    {
        mFiles.push_back(ScratchPath(name));
        return mFiles.back();
    }

    // The pane as drawn, exported as a PNG, and its first printed page.
    std::array<Shot, 3> Roads(CPolyView* pane, const std::string& name)
    {
        std::array<Shot, 3> shots;
        DrawAndRead(pane);
        shots[0] = FromPane(DrawAndRead(pane));
        using scripted_image_export::gAnswer;
        gAnswer.fileName = name + ".png";
        gAnswer.imageType = GetExportFilterIndex("x.png") + 1;
        gAnswer.width = 800;
        gAnswer.height = 800;
        gAnswer.overSample = 1;
        Scratch(name + ".png");
        EXPECT_TRUE(pane->ExportImage());
        shots[1] = FromFile(gAnswer.folder + "/" + gAnswer.fileName);
        PolyPrintout printout(*pane, false);
        printout.GetNetLayout().SetFitAnswer(NetLayout::kScaleDown);
        const std::string pdf = Scratch(name + ".pdf");
        EXPECT_TRUE(PrintToPdf(printout, pdf));
        shots[2] = FromPdf(pdf, 100);
        return shots;
    }

    UnitSettings mUnits{false};
    ImageOptions mImageOptions;
    ImageOptionsRunner mRunner = nullptr;
    std::vector<std::string> mFiles;
};
}  // namespace

TEST_F(PictureFaceTextTest, TheTextShowsOverThePictureInItsOwnColoursOnEveryRoad)
{
    const struct
    {
        const char* name;
        int viewType;
        bool seeThrough;
    } cases[] = {
        {"model, opaque picture", kViewTypePoly, false},
        {"model, picture with see-through parts", kViewTypePoly, true},
        {"Unfolded Net, opaque picture", kViewTypeNet2D, false},
        {"Unfolded Net, picture with see-through parts", kViewTypeNet2D, true},
    };
    const char* roads[] = {"pane", "PNG", "print"};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Poly* poly = OpenModel("Dodecahedron");
        ASSERT_NE(poly, nullptr);
        CPolyView* pane = Pane(0);
        FaceVert* face = poly->mFaces.mFirst;
        poly->GetShownSide().mSelectedFace = face;
        GetImageOptions().coloring = 1;
        ASSERT_TRUE(ReadImageList(0, WritePicture(Scratch("picture-face.png"), c.seeThrough)));
        poly->GetShownSide().mSelectedFace = nullptr;
        if (c.viewType == kViewTypeNet2D)
        {
            // One face to a net: the pane shows the picture face alone, filling it.
            pane->SetViewType(kViewTypeNet2D, false);
            DrawAndRead(pane);
            GetUnitSettings().mMaxFacesPerNet = 1;
            Model3D* mesh = pane->GetStellationModel3D(true);
            ASSERT_TRUE(Model3D::HasNets(mesh));
            mesh->CreateNets();
            for (int step = 0; step < 12 && mesh->mCurrentNet->mFirstFace->mElement != face; ++step)
                pane->StepNet(true);
            ASSERT_EQ(mesh->mCurrentNet->mFirstFace->mElement, face);
            pane->RequestFit(1);
        }
        else
            TurnCameraToLookFrom(pane, face->mCentre);
        const std::array<Shot, 3> bare = Roads(pane, "bare");
        PolyElement::SetText(face, kText);
        const std::array<Shot, 3> written = Roads(pane, "written");
        for (int road = 0; road < 3; ++road)
        {
            SCOPED_TRACE(roads[road]);
            const TextPixels t = CompareText(bare[size_t(road)], written[size_t(road)]);
            ASSERT_GT(t.changed, 0) << "no text";
            EXPECT_GT(t.first, 30) << "first line";
            EXPECT_GT(t.second, 30) << "second line";
            EXPECT_LT(t.foreign, t.changed / 20) << t.foreign << " of " << t.changed << " changed pixels";
        }
    }
}
}  // namespace picture_face_text_test
