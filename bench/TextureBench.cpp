// Textures: a 4096 x 4096 RGBA picture prepared down to 1024 with mipmaps, and a frame of the
// geodesic sphere of 1,280 faces with a spherical picture on every face. Needs a display (run under
// Xvfb).

#include "ViewBenchModels.h"
#include "document/ModelRecord.h"
#include "document/PolyDoc.h"
#include "model/FaceVert.h"
#include "model/Poly.h"
#include "render/FreeImageInclude.h"
#include "render/PrepareTexture.h"
#include "ui/ImageCommands.h"
#include "ui/ImageOptionsDialog.h"
#include "view/PolyView.h"

#include <benchmark/benchmark.h>
#include <wx/frame.h>

#include <GL/gl.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace texture_bench
{
namespace
{
// Noise, so that no run of the edge colour search and no mipmap level is trivially uniform.
FIBITMAP* NoiseImage(int width, int height, int bpp)
{
    // The caller owns the picture and has to unload it.
    FIBITMAP* image = FreeImage_Allocate(width, height, bpp);
    // A fixed seed gives the same picture on every run, which keeps timings comparable.
    uint32_t state = 12345u;
    const int bytes = bpp / 8;
    for (int y = 0; y < height; ++y)
    {
        BYTE* row = FreeImage_GetScanLine(image, y);
        for (int i = 0; i < width * bytes; ++i)
        {
            // The unsigned product wraps modulo 2^32. The top byte is used because the low bits of
            // such a generator repeat after short periods.
            state = state * 1664525u + 1013904223u;
            row[i] = BYTE(state >> 24);
        }
    }
    return image;
}

// Accepts the image options at once, so that reading the picture waits for no user.
bool Accept(ImageOptionsDialog&)
{
    return true;
}

void BM_PrepareTexture4096ToMipmapped1024(benchmark::State& state)
{
    if (!ViewBenchHasDisplay())
    {
        state.SkipWithError("needs a display");
        return;
    }
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "texture", wxDefaultPosition, wxSize(200, 200));
    auto* pane = new CPolyView(frame);
    frame->Show();
    PumpViewBench(20);
    FIBITMAP* image = NoiseImage(4096, 4096, 32);
    // The GL calls below need the pane's context, so they all stay between PreOpenGL and
    // PostOpenGL.
    if (pane->PreOpenGL())
    {
        GLuint name = 0;
        glGenTextures(1, &name);
        for (auto _ : state)
        {
            // Passed by pointer, so it is set afresh each time and every iteration asks for the
            // same limit. The one texture name is reused as well, so textures don't pile up.
            int maximum = 1024;
            float edge[4];
            TextureRequest request;
            request.name = name;
            request.image = image;
            request.flags = kTextureMipmaps;
            request.maximumSize = &maximum;
            request.edgeColor = edge;
            benchmark::DoNotOptimize(PrepareTexture(request));
            // GL may queue the upload; waiting for it here keeps its cost inside the timed
            // iteration.
            glFinish();
        }
        glDeleteTextures(1, &name);
        pane->PostOpenGL();
    }
    FreeImage_Unload(image);
    // Destroy takes the child pane along and may put off the deletion, hence the events pumped
    // after it.
    frame->Destroy();
    PumpViewBench(5);
}
BENCHMARK(BM_PrepareTexture4096ToMipmapped1024)->Unit(benchmark::kMillisecond);

void BM_SphericalImageGeodesicFrame(benchmark::State& state)
{
    if (!ViewBenchHasDisplay())
    {
        state.SkipWithError("needs a display");
        return;
    }
    // The process id keeps runs going on at the same time from writing over each other's picture.
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("orvane-bench-globe-" + std::to_string(getpid()) + ".png"))
                                 .string();
    FIBITMAP* globe = NoiseImage(512, 256, 24);
    FreeImage_Save(FIF_PNG, globe, path.c_str(), 0);
    FreeImage_Unload(globe);

    auto scene = MakeViewBenchScene("globe", 640, 520, [](Poly& poly) {
        BuildPoly(poly, GeodesicSpec(8), false);
        // Frequency 8 splits each of the 20 icosahedron faces into 8 * 8 triangles: 20 * 64 =
        // 1280.
        return poly.mFaces.mCount == 1280;
    });
    if (!scene)
    {
        state.SkipWithError("model not built");
        return;
    }
    Poly* poly = &scene->document->GetCurrentRecord()->mPoly;
    // A copy, whereas options below refers to the live settings that the reading uses.
    const ImageOptions saved = GetImageOptions();
    const ImageOptionsRunner runner = SetImageOptionsRunner(Accept);
    ImageOptions& options = GetImageOptions();
    options.projection = 3;  // spherical
    options.boundary = 2;    // repeat
    options.orientation = 0;
    // The first face is selected before the reading, and the picture is then looked for on that
    // face and spread from it to all the others.
    poly->GetShownSide().mSelectedFace = poly->mFaces.mFirst;
    const bool loaded = ReadImageList(0, path) && poly->mFaces.mFirst->mImage.Get();
    if (loaded)
        poly->ApplyImageToFaces(poly->mFaces.mFirst->mImage.Get(), poly->mFaces.mFirst, Poly::kImageScopeAllFaces);
    poly->GetShownSide().mSelectedFace = nullptr;
    // Selection, runner and options are put back before the result is checked, so the failing exit
    // restores them too.
    SetImageOptionsRunner(runner);
    GetImageOptions() = saved;
    if (!loaded)
    {
        std::filesystem::remove(path);
        state.SkipWithError("image not loaded");
        return;
    }
    int withImage = 0;
    for (const FaceVert* f = poly->mFaces.mFirst; f; f = f->mNext)
        withImage += f->mImage.Get() != nullptr;
    state.counters["faces with the image"] = withImage;
    // One frame is drawn untimed, so that work done only on the first draw stays out of the
    // measurement.
    scene->pane->OnDraw();
    for (auto _ : state)
        scene->pane->OnDraw();
    poly->ApplyImageToFaces(nullptr, poly->mFaces.mFirst, Poly::kImageScopeAllFaces);
    std::filesystem::remove(path);
}
BENCHMARK(BM_SphericalImageGeodesicFrame)->Unit(benchmark::kMillisecond);
}  // namespace
}  // namespace texture_bench
