// Pictures of the model pane drawn off the screen: the 20,480-face geodesic sphere at 2000 x 1500,
// plain and over-sampled 3 times, and the writing of 100 frames as PNG files and as AVI videos. Needs a
// display (Xvfb).

#include "document/PolyDoc.h"
#include "kernel/ScriptedServices.h"
#include "model/Poly.h"
#include "render/AviWriter.h"
#include "render/CDib.h"
#include "render/ImageExportFiles.h"
#include "render/OffscreenBitmap.h"
#include "view/PolyView.h"
#include "ViewBenchModels.h"
#include "document/ModelRecord.h"

#include <benchmark/benchmark.h>
#include <wx/frame.h>
#include <wx/sizer.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace offscreen_bench
{
namespace
{
// A geodesic sphere of frequency 32 has 20 x 32 x 32 = 20,480 faces; the callback reports failure
// on any other count, and callers must test the returned scene for null.
std::unique_ptr<ViewBenchScene> MakeGeodesicScene()
{
    return MakeViewBenchScene("offscreen", 600, 450, [](Poly& poly) {
        BuildPoly(poly, GeodesicSpec(32), false);
        return poly.mFaces.mCount == 20480;
    });
}

// The argument is the over-sampling factor handed to RenderOffscreen. Building the scene stays
// outside the loop, so an iteration is one drawing plus FillFinal, which runs only if the drawing
// succeeded.
void BM_RenderOffscreen(benchmark::State& state)
{
    // Tested before the scene is made, since its window needs the display. SkipWithError does not
    // leave the function, hence the return.
    if (!ViewBenchHasDisplay())
    {
        state.SkipWithError("needs a display");
        return;
    }
    ScopedScriptedServices scripted;
    std::unique_ptr<ViewBenchScene> scene = MakeGeodesicScene();
    if (!scene)
    {
        state.SkipWithError("model not built");
        return;
    }
    const int s = int(state.range(0));
    // One bitmap serves all iterations, so constructing and destroying it is not timed.
    OffscreenBitmap bitmap;
    for (auto _ : state)
    {
        const bool rendered = scene->pane->RenderOffscreen(bitmap, 2000, 1500, s) && bitmap.FillFinal();
        benchmark::DoNotOptimize(rendered);
        benchmark::DoNotOptimize(bitmap.GetFinalDib()->GetBits()[0]);
    }
}

// A 24-bit picture whose bytes change from pixel to pixel, so the encoders do not get a flat area.
// Values wrap at 256: x = 300, y = 5 gives 44, 5, 41.
CDib TestPicture()
{
    CDib picture(640, 480, 24);
    picture.CreateBits();
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
        {
            uint8_t* p = picture.PixelAt(x, y);
            p[0] = uint8_t(x);
            p[1] = uint8_t(y);
            p[2] = uint8_t(x ^ y);
        }
    return picture;
}

// An iteration is 100 files, so the time shown is for all of them. Later iterations write to the
// same 100 names.
void BM_WritePngFrames(benchmark::State& state)
{
    const CDib picture = TestPicture();
    const std::string path = (std::filesystem::temp_directory_path() / "orvane_bench_frame.png").string();
    for (auto _ : state)
        for (int frame = 0; frame < 100; ++frame)
            benchmark::DoNotOptimize(WriteImageFile(picture, NumberedFramePath(path, frame), 96, 90));
    // Builds the names exactly as the loop did, so the files written are the ones removed, outside
    // the timing.
    for (int frame = 0; frame < 100; ++frame)
        std::remove(NumberedFramePath(path, frame).c_str());
}

// 100 frames of 640 x 480 into one AVI, per compressor the library has.
void BM_WriteAviFrames(benchmark::State& state)
{
    const std::vector<VideoCompressor>& compressors = ListVideoCompressors();
    // The argument is an index into the list, whose length depends on the library at hand.
    if (size_t(state.range(0)) >= compressors.size())
    {
        state.SkipWithError("no such compressor here");
        return;
    }
    const VideoCompressor& compressor = compressors[size_t(state.range(0))];
    state.SetLabel(compressor.description);
    ScopedScriptedServices scripted;
    const CDib picture = TestPicture();
    const std::string path = (std::filesystem::temp_directory_path() / "orvane_bench_video.avi").string();
    for (auto _ : state)
    {
        // A new writer each time: opening, adding frames and closing are all timed. The first
        // failure ends the frame loop.
        AviWriter writer;
        bool ok = writer.Open(path, 640, 480, 25.0, compressor.fourCC, 8500);
        for (int frame = 0; ok && frame < 100; ++frame)
            ok = writer.AddFrame(picture);
        benchmark::DoNotOptimize(ok && writer.Close());
    }
    std::remove(path.c_str());
}
}  // namespace

// Five runs, indexes 0 to 4; those beyond the list end as skipped.
BENCHMARK(BM_WriteAviFrames)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderOffscreen)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WritePngFrames)->Unit(benchmark::kMillisecond);
}  // namespace offscreen_bench
