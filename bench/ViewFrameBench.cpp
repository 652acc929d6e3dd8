// Frames per second of the Base Polyhedron pane, next to a plain GL loop drawing the same lit
// triangles in an identical view: the ratio of the two is the cost of the model's drawing path
// (face diagrams, translucent queue, colour rules) over the bare triangles. Needs a display
// (run under Xvfb); without one every benchmark is skipped.

#include "document/PolyDoc.h"
#include "kernel/SceneParameters.h"
#include "kernel/ScriptedServices.h"
#include "kernel/ViewTypes.h"
#include "library/LibraryEntry.h"
#include "mesh/StellationMesh.h"
#include "model/CreatePoly.h"
#include "model/ElementDisplayOptions.h"
#include "model/KitFace.h"
#include "model/Poly.h"
#include "model/PolyTemplate.h"
#include "model/SimplePoly.h"
#include "operations/ParametricSolids.h"
#include "operations/PolySubdivide.h"
#include "platform/WxSupport.h"
#include "polytope4d/Element4D.h"
#include "polytope4d/Polytope4D.h"
#include "polytope4d/Prisms4D.h"
#include "polytope4d/VertexFigurePolychoron.h"
#include "render/KeptDrawing.h"
#include "render/OpenGLView.h"
#include "stellation/Stellation.h"
#include "support/PolyBuilder.h"
#include "view/PolyView.h"
#include "BenchZonohedron.h"
#include "CpuClocks.h"
#include "ViewBenchModels.h"
#include "render/GLContextState.h"
#include "document/ModelRecord.h"

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/sizer.h>
#include <wx/utils.h>

#include <GL/gl.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <tuple>
#include <vector>

namespace
{
bool gDisplay = false;
}  // namespace

bool ViewBenchHasDisplay()
{
    return gDisplay;
}

void PumpViewBench(int rounds)
{
    wxGUIEventLoop loop;
    wxEventLoopActivator active(&loop);
    for (int i = 0; i < rounds; ++i)
    {
        while (loop.Pending())
            loop.Dispatch();
        loop.YieldFor(wxEVT_CATEGORY_ALL);
        wxMilliSleep(1);
    }
}

namespace
{
// A shown frame with the model pane and the plain view side by side at the same size.
struct Scene
{
    std::unique_ptr<CPolyDoc> document;
    wxFrame* frame = nullptr;
    CPolyView* pane = nullptr;
    PlainTrianglesView* plain = nullptr;
    TriangleArrays triangles;

    ~Scene()
    {
        if (frame)
        {
            frame->Destroy();
            PumpViewBench(5);
        }
    }
};

std::unique_ptr<Scene> MakeScene(const std::function<bool(Poly&)>& build)
{
    auto scene = std::make_unique<Scene>();
    scene->document = std::make_unique<CPolyDoc>();
    Poly& poly = scene->document->GetCurrentRecord()->mPoly;
    if (!build(poly))
        return nullptr;
    poly.UpdateFaceDiagramColors();
    scene->triangles = RecordTriangles([&poly] { poly.DrawBaseModel(1.0, 1.0); });
    scene->frame = new wxFrame(nullptr, wxID_ANY, "frames", wxDefaultPosition, wxSize(1000, 520));
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    scene->pane = new CPolyView(scene->frame);
    scene->plain = new PlainTrianglesView(scene->frame);
    scene->plain->triangles = &scene->triangles;
    sizer->Add(scene->pane, 1, wxEXPAND);
    sizer->Add(scene->plain, 1, wxEXPAND);
    scene->frame->SetSizer(sizer);
    scene->frame->Show();
    PumpViewBench(40);
    scene->pane->RequestFit(1);
    scene->pane->OnDraw();
    Transform3D camera;
    scene->pane->GetCameraTransform(camera);
    scene->plain->SetCameraTransform(camera);
    return scene;
}

// Frames of one view; counters give frames per second and the model's triangles.
void RunFrames(benchmark::State& state, Scene* scene, bool plain)
{
    OpenGLView* view = plain ? static_cast<OpenGLView*>(scene->plain) : scene->pane;
    // The frames of a turning camera: the pane's geometry is seen, then kept, before the clock runs
    // (a change pays for that once; the recording's time is its own counter).
    double recording = 0.0;
    if (!plain)
    {
        view->OnDraw();
        const auto start = std::chrono::steady_clock::now();
        view->OnDraw();
        recording = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    else
        view->OnDraw();  // the plain view keeps its triangles from here on
    const unsigned replays = KeptDrawing::ReplayCount();
    for (auto _ : state)
        view->OnDraw();
    if (!plain)
        state.counters["record_ms"] = recording;
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    // The share of the frames that replayed the kept geometry.
    if (!plain)
        state.counters["kept"] = double(KeptDrawing::ReplayCount() - replays) / double(state.iterations());
    state.counters["triangles"] = scene->triangles.count;
}

void BM_Frames(benchmark::State& state, const char* model, bool plain)
{
    if (!gDisplay)
    {
        state.SkipWithError("needs a display");
        return;
    }
    ScopedScriptedServices scripted;
    std::unique_ptr<Scene> scene;
    PolyTemplate templ;
    if (std::strncmp(model, "geodesic", 8) == 0)
    {
        // "geodesic" alone is frequency 32; "geodesic:n" another.
        const int n = model[8] == ':' ? std::atoi(model + 9) : 32;
        scene = MakeScene([n](Poly& poly) {
            BuildPoly(poly, GeodesicSpec(n), false);
            return poly.mFaces.mCount == 20 * n * n;
        });
    }
    else
        scene = MakeScene([&](Poly& poly) { return templ.Parse(model, false) && poly.PrepareFromTemplate(&templ, 0); });
    if (!scene)
    {
        state.SkipWithError("model not built");
        return;
    }
    RunFrames(state, scene.get(), plain);
}

// The dual of a frequency-52 geodesic sphere (54,080 faces; the dual's 27,042 faces drawn) side by
// side in stereo while the camera turns: each eye replays its kept drawing, or (fresh) walks the model.
void BM_StereoDualFrames(benchmark::State& state, bool fresh)
{
    if (!gDisplay)
    {
        state.SkipWithError("needs a display");
        return;
    }
    ScopedScriptedServices scripted;
    constexpr int n = 52;
    std::unique_ptr<Scene> scene = MakeScene([](Poly& poly) {
        BuildPoly(poly, GeodesicSpec(n), false);
        return poly.mFaces.mCount == 20 * n * n;
    });
    if (!scene)
    {
        state.SkipWithError("model not built");
        return;
    }
    scene->pane->SetViewType(kViewTypeDual, false);
    scene->pane->SetStereoMode(1);
    KeptDrawing::SetEnabled(!fresh);
    scene->pane->OnDraw();
    scene->pane->OnDraw();
    const unsigned replays = KeptDrawing::ReplayCount();
    LoopCpu cpu;
    for (auto _ : state)
    {
        scene->pane->RotateViewAboutAxis(Vec3D{0, 1, 0}, 0.5, false);
        scene->pane->OnDraw();
    }
    cpu.Report(state);
    KeptDrawing::SetEnabled(true);
    scene->pane->SetStereoMode(0);
    state.counters["kept"] = double(KeptDrawing::ReplayCount() - replays) / double(state.iterations());
}

// The polytope the builder makes from the pane's model, its cells shrunk by the factor.
void RunFrames4D(benchmark::State& state, double shrink, bool plain,
                 const std::function<std::unique_ptr<Polytope4D>(Poly&)>& build, int viewType = kViewTypePoly)
{
    if (!gDisplay)
    {
        state.SkipWithError("needs a display");
        return;
    }
    ScopedScriptedServices scripted;
    // The new document's model record brings its own scene values.
    std::unique_ptr<Scene> scene = MakeScene([&](Poly& poly) {
        GetSceneParameters().shrink4D = shrink;
        std::unique_ptr<Polytope4D> polytope = build(poly);
        if (!polytope)
            return false;
        poly.SetPolytope4D(std::move(polytope), 0);
        return true;
    });
    if (!scene)
        state.SkipWithError("model not built");
    else
    {
        if (viewType != kViewTypePoly)
            scene->pane->SetViewType(viewType, false);
        RunFrames(state, scene.get(), plain);
        // The cells the pane's hiding leaves in the picture.
        int shown = 0;
        const Polytope4D* polytope = scene->document->GetCurrentRecord()->mPoly.mPolytope.get();
        for (const Element4D* e = polytope ? polytope->mFirstCell : nullptr; e; e = e->next)
            shown += (e->mFlags & Element4D::kCellNotShown) ? 0 : 1;
        state.counters["cells"] = shown;
    }
}

// The 4D prism of the frequency-32 geodesic sphere (20,482 cells).
void BM_Frames4D(benchmark::State& state, double shrink, bool plain)
{
    RunFrames4D(state, shrink, plain, [](Poly& poly) -> std::unique_ptr<Polytope4D> {
        BuildPoly(poly, GeodesicSpec(32), false);
        std::unique_ptr<Polytope4D> prism = Create4DPrism(&poly, 3);
        if (!prism || prism->mNumCells != 20482)
            return nullptr;
        return prism;
    });
}

// The geodesic prism above (20,484 vertices) with a ball at each vertex, each as large as its depth
// in 4D makes it, and its edges as lines.
void BM_Frames4DBalls(benchmark::State& state)
{
    ElementDisplayOptions& options = GetElementDisplayOptions();
    const ElementDisplayOptions saved = options;
    options.mSpheresAndCylinders = true;
    options.mShowVerts = true;
    options.mShowEdges = false;
    const unsigned draws = OpenGLView::SharedShapeDraws();
    BM_Frames4D(state, 1.0, false);
    options = saved;
    state.counters["ballDraws"] =
        double(OpenGLView::SharedShapeDraws() - draws) / double(std::max<int64_t>(state.iterations(), 1));
}

// The 120-cell, grown from the tetrahedron with pentagons round each edge.
std::unique_ptr<Polytope4D> Build120Cell(Poly& poly)
{
    const int num[6] = {5, 5, 5, 5, 5, 5};
    const int den[6] = {1, 1, 1, 1, 1, 1};
    std::unique_ptr<SimplePoly> tet = CreateIrregularTetFromRatios(num, den);
    if (!tet || !CreatePoly(tet.get(), &poly, true, false))
        return nullptr;
    std::unique_ptr<Polytope4D> cell120 = CreatePolychoronFromVertexFigure(&poly, "(5;1)", kPolychoronUseNameHint);
    if (!cell120 || cell120->mNumCells != 120)
        return nullptr;
    return cell120;
}

void BM_Frames120Cell(benchmark::State& state, double shrink, bool plain)
{
    RunFrames4D(state, shrink, plain, Build120Cell);
}

// The 120-cell's net in the Unfolded Net pane, the coplanar method chosen by hand (the stencil, or the
// offset), with or without the faces' numbers.
void BM_NetPane120Cell(benchmark::State& state, bool stencil, bool numbers)
{
    const bool useStencil = gUseStencil, autoStencil = gAutoStencil;
    gUseStencil = stencil && gStencilBits != 0;
    gAutoStencil = false;
    ElementDisplayOptions& options = GetElementDisplayOptions();
    const int labels = options.mDiagnosticLabelFlags;
    RunFrames4D(state, 1.0, false, [&](Poly& poly) {
        // Set with the scene, which brings its own options.
        options.mDiagnosticLabelFlags = numbers ? kDiagnosticFaceNumbers : 0;
        return Build120Cell(poly);
    }, kViewTypeNet2D);
    options.mDiagnosticLabelFlags = labels;
    gUseStencil = useStencil;
    gAutoStencil = autoStencil;
}

// The geodesic prism above in the Morph Duals by Expansion pane, whose view's radius is the model's and
// its dual's (found by walking every cell).
void BM_Frames4DMorph(benchmark::State& state, double shrink)
{
    RunFrames4D(
        state, shrink, false,
        [](Poly& poly) -> std::unique_ptr<Polytope4D> {
            BuildPoly(poly, GeodesicSpec(32), false);
            std::unique_ptr<Polytope4D> prism = Create4DPrism(&poly, 3);
            if (!prism || prism->mNumCells != 20482)
                return nullptr;
            return prism;
        },
        kViewTypeMorphWithRects);
}

// The geodesic prism with each vertex's type number written beside it, as Options > Diagnostic Mode
// shows them; its corners moved out a little at random, so that each vertex is a type of its own.
void BM_Frames4DTypeNumbers(benchmark::State& state)
{
    ElementDisplayOptions& options = GetElementDisplayOptions();
    const int labels = options.mDiagnosticLabelFlags;
    int types = 0;
    RunFrames4D(state, 0.3, false, [&](Poly& poly) -> std::unique_ptr<Polytope4D> {
        // Set with the scene, which brings its own options.
        options.mDiagnosticLabelFlags = kDiagnosticVertexTypeNumbers;
        PolySpec spec = GeodesicSpec(32);
        std::mt19937 random(7);
        std::uniform_real_distribution<double> out(1.0, 1.01);
        for (Vec3D& v : spec.verts)
            Vec3Scale(v, v, out(random));
        BuildPoly(poly, spec, false);
        std::unique_ptr<Polytope4D> prism = Create4DPrism(&poly, 3);
        if (!prism || prism->mNumCells != 20482)
            return nullptr;
        for (const VertType4D* t = prism->mFirstVertType; t; t = t->next)
            ++types;
        return prism;
    });
    options.mDiagnosticLabelFlags = labels;
    state.counters["vertTypes"] = types;
}

// Frames of the model build makes with its edges and vertices shown, each walking the model as the
// first frame after a change does (nothing kept): under the method the program picks (autoStencil)
// or the stencil chosen from the Display menu, in a pane of the view type; with meshCorners the
// corners of the faces' stellation mesh too.
void RunOutlinedFrames(benchmark::State& state, const char* title, bool autoStencil, int viewType,
                       const std::function<bool(Poly&)>& build, bool meshCorners = false)
{
    if (!gDisplay)
    {
        state.SkipWithError("needs a display");
        return;
    }
    ScopedScriptedServices scripted;
    const bool savedAuto = gAutoStencil, savedUse = gUseStencil;
    ElementDisplayOptions& options = GetElementDisplayOptions();
    const ElementDisplayOptions saved = options;
    std::unique_ptr<ViewBenchScene> scene = MakeViewBenchScene(title, 800, 700, build);
    if (!scene)
    {
        state.SkipWithError("model not built");
        return;
    }
    // Made here, not after the first frame as a big model's would be.
    Poly& poly = scene->document->GetCurrentRecord()->mPoly;
    if (meshCorners && !GetStellationMesh(*GetFaceStellation(poly), false))
    {
        state.SkipWithError("stellation mesh not made");
        return;
    }
    options.mShowEdges = options.mShowVerts = true;
    options.mSpheresAndCylinders = false;
    options.mShowStelVerts = meshCorners;
    gAutoStencil = autoStencil;
    gUseStencil = true;
    if (viewType != kViewTypePoly)
        scene->pane->SetViewType(viewType, false);
    KeptDrawing::SetEnabled(false);
    scene->pane->OnDraw();
    for (auto _ : state)
        scene->pane->OnDraw();
    KeptDrawing::SetEnabled(true);
    state.counters["faces"] = double(poly.mFaces.mCount);
    gAutoStencil = savedAuto;
    gUseStencil = savedUse;
    options = saved;
}

// A zonohedron of 317 zones in general position (100,172 faces): under the method the program picks
// for so big a model (argument 0, faces pushed back), under the stencil (1), where faces that need
// no stencil go together, and under the stencil with the corners of its stellation mesh (2).
void BM_ZonohedronEdgesFrame(benchmark::State& state)
{
    const auto build = [](Poly& poly) {
        std::unique_ptr<SimplePoly> zonohedron = BenchRandomZonohedron(317);
        return zonohedron && CreatePoly(zonohedron.get(), &poly, false, true) && poly.mFaces.mCount == 317 * 316;
    };
    RunOutlinedFrames(state, "zonohedron", state.range(0) == 0, kViewTypePoly, build, state.range(0) == 2);
}

// A zonohedron of 50 zones with every face cut in sixteen (39,200 faces in 2,450 planes) under the
// stencil: its own pane (argument 0), every plane a ring of sixteen faces, and its dual's (1), whose
// faces at the cut's new vertices have all their corners at one or two poles and cover nothing.
void BM_SubdividedZonohedronFrame(benchmark::State& state)
{
    const int viewType = state.range(0) == 1 ? kViewTypeDual : kViewTypePoly;
    RunOutlinedFrames(state, "subdivided zonohedron", false, viewType, [](Poly& poly) {
        std::unique_ptr<SimplePoly> zonohedron = BenchRandomZonohedron(50);
        if (!zonohedron || !CreatePoly(zonohedron.get(), &poly, false, true))
            return false;
        std::unique_ptr<SimplePoly> cut = Subdivide(poly, false, 2);
        return cut && CreatePoly(cut.get(), &poly, false, true) && poly.mFaces.mCount == 16 * 50 * 49;
    });
}

void BM_LargestUniform(benchmark::State& state, bool plain)
{
    BM_Frames(state, LargestUniform(), plain);
    state.SetLabel(LargestUniform());
}
}  // namespace

BENCHMARK_CAPTURE(BM_LargestUniform, ModelPane, false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_LargestUniform, PlainGL, true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Frames, Geodesic20480ModelPane, "geodesic", false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Frames, Geodesic20480PlainGL, "geodesic", true)->Unit(benchmark::kMillisecond)->UseRealTime();
// Frame time against triangles: about 100,000 and 400,000 beside the 20,480 above.
BENCHMARK_CAPTURE(BM_Frames, Geodesic100820ModelPane, "geodesic:71", false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Frames, Geodesic100820PlainGL, "geodesic:71", true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Frames, Geodesic397620ModelPane, "geodesic:141", false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Frames, Geodesic397620PlainGL, "geodesic:141", true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Frames4D, GeodesicPrismShrunkModelPane, 0.3, false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Frames4D, GeodesicPrismShrunkPlainGL, 0.3, true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Frames4D, GeodesicPrismWholeModelPane, 1.0, false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Frames4D, GeodesicPrismWholePlainGL, 1.0, true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_StereoDualFrames, Geodesic54080DualKept, false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_StereoDualFrames, Geodesic54080DualFresh, true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ZonohedronEdgesFrame)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SubdividedZonohedronFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Frames4DTypeNumbers)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Frames4DBalls)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Frames120Cell, ShrunkModelPane, 0.3, false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Frames120Cell, ShrunkPlainGL, 0.3, true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Frames120Cell, WholeModelPane, 1.0, false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Frames120Cell, WholePlainGL, 1.0, true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Frames4DMorph, GeodesicPrismShrunkMorphPane, 0.3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_NetPane120Cell, Stencil, true, false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_NetPane120Cell, Offset, false, false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_NetPane120Cell, StencilNumbered, true, true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_NetPane120Cell, OffsetNumbered, false, true)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // The software rasteriser takes and frees tens of megabytes a frame: left to the allocator's
    // moving thresholds, that memory went back to the system and faulted in again on some runs and
    // not others (a frame of the same triangles from 27 to 300 ms, by what ran before it).
    mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    // ORVANE_DRAW_DIRECT set: the panes draw their model afresh every frame, every ball and rod in
    // place (the figures before the geometry was kept between frames and the shapes shared).
    if (std::getenv("ORVANE_DRAW_DIRECT"))
    {
        KeptDrawing::SetEnabled(false);
        OpenGLView::SetSharedShapes(false);
    }
    // ORVANE_KIT_ONE_BY_ONE set: the kit's panels are drawn one by one, never together with those
    // beside them (the figures before they were).
    if (std::getenv("ORVANE_KIT_ONE_BY_ONE"))
        SetKitPanelBatching(false);
    if (std::getenv("DISPLAY"))
    {
        PreferX11Backend();
        wxApp::SetInstance(new wxApp());
        gDisplay = wxEntryStart(argc, argv) && wxTheApp->CallOnInit();
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (gDisplay)
    {
        wxTheApp->OnExit();
        wxEntryCleanup();
    }
    return 0;
}
