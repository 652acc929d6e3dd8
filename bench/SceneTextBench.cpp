// Scene text: a frame of a geodesic sphere of 1,280 or 9,680 faces with a label on every face (most
// of the 9,680 smaller than a pixel on screen; all of them at no size when the model arrives), and the
// making of a cached font's glyphs (resolution 48, mipmapped pages). Needs a display (run under
// Xvfb).

#include "BenchZonohedron.h"
#include "ViewBenchModels.h"
#include "document/ModelRecord.h"
#include "document/PolyDoc.h"
#include "kernel/SceneParameters.h"
#include "kernel/ScriptedServices.h"
#include "kernel/Transform3D.h"
#include "model/CreatePoly.h"
#include "model/SimplePoly.h"
#include "model/ElementDisplayOptions.h"
#include "model/Poly.h"
#include "model/PolyElement.h"
#include "operations/ParametricSolids.h"
#include "polytope4d/Polytope4D.h"
#include "polytope4d/VertexFigurePolychoron.h"
#include "render/FontCache.h"
#include "render/GLFont.h"
#include "view/PolyView.h"

#include <benchmark/benchmark.h>
#include <wx/frame.h>
#include <wx/sizer.h>

#include <memory>
#include <string>

namespace scene_text_bench
{
namespace
{
struct TextScene
{
    std::unique_ptr<CPolyDoc> document;
    wxFrame* frame = nullptr;
    CPolyView* pane = nullptr;

    ~TextScene()
    {
        if (frame)
        {
            frame->Destroy();
            PumpViewBench(5);
        }
    }

    // The geodesic sphere of the frequency (20 f^2 faces) as the document's model; null, with the
    // reason given to the benchmark, when there is no display or no model.
    Poly* BuildSphere(benchmark::State& state, int frequency = 8)
    {
        if (!ViewBenchHasDisplay())
        {
            state.SkipWithError("needs a display");
            return nullptr;
        }
        document = std::make_unique<CPolyDoc>();
        Poly& poly = document->GetCurrentRecord()->mPoly;
        BuildPoly(poly, GeodesicSpec(frequency), false);
        if (poly.mFaces.mCount != 20 * frequency * frequency)
        {
            state.SkipWithError("model not built");
            return nullptr;
        }
        return &poly;
    }

    // A shown pane in a window of its own, fitted and drawn once.
    void ShowPane(const char* title)
    {
        frame = new wxFrame(nullptr, wxID_ANY, title, wxDefaultPosition, wxSize(600, 520));
        auto* sizer = new wxBoxSizer(wxHORIZONTAL);
        pane = new CPolyView(frame);
        sizer->Add(pane, 1, wxEXPAND);
        frame->SetSizer(sizer);
        frame->Show();
        PumpViewBench(40);
        pane->RequestFit(1);
        pane->OnDraw();
    }

    // The zonohedron of the zones in general position (n (n - 1) faces) as the document's model;
    // null, with the reason given to the benchmark, when there is no display or no model.
    Poly* BuildZonohedron(benchmark::State& state, int zones)
    {
        if (!ViewBenchHasDisplay())
        {
            state.SkipWithError("needs a display");
            return nullptr;
        }
        std::unique_ptr<SimplePoly> made = BenchRandomZonohedron(zones);
        document = std::make_unique<CPolyDoc>();
        Poly& poly = document->GetCurrentRecord()->mPoly;
        if (!made || !CreatePoly(made.get(), &poly, false, false) || poly.mFaces.mCount != zones * (zones - 1))
        {
            state.SkipWithError("model not built");
            return nullptr;
        }
        return &poly;
    }

    // Turns the pane's camera a little and draws a frame.
    void TurnAndDraw()
    {
        Transform3D turn, camera, turned;
        turn.SetRotation(1, 0.02);
        pane->GetCameraTransform(camera);
        Transform3D::Multiply(turned, camera, turn);
        pane->SetCameraTransform(turned);
        pane->OnDraw();
    }

    // The pane's frames with face and vertex numbers shown when the argument is nonzero.
    void DrawNumberedFrames(benchmark::State& state, const char* title)
    {
        int& flags = GetElementDisplayOptions().mDiagnosticLabelFlags;
        const int savedFlags = flags;
        flags = state.range(0) ? kDiagnosticFaceNumbers | kDiagnosticVertexNumbers : 0;
        ShowPane(title);
        for (auto _ : state)
            pane->OnDraw();
        flags = savedFlags;
    }
};

void BM_LabelledGeodesicFrame(benchmark::State& state)
{
    ScopedScriptedServices scripted;
    TextScene scene;
    Poly* poly = scene.BuildSphere(state, int(state.range(0)));
    if (!poly)
        return;
    int n = 0;
    for (FaceVert* f = poly->mFaces.mFirst; f; f = f->mNext)
        PolyElement::SetText(f, ("<b>" + std::to_string(++n) + "</b>").c_str());
    poly->UpdateFaceDiagramColors();
    scene.ShowPane("labels");
    // The second argument: the model's size in hundredths, 0 as in the first frame of a model
    // arriving in a transition.
    poly->mDisplayScale = double(state.range(1)) / 100.0;
    for (auto _ : state)
        scene.pane->OnDraw();
    poly->mDisplayScale = 1.0;
    if (scene.pane->PreOpenGL())
    {
        FreeFontCache();
        scene.pane->PostOpenGL();
    }
}
BENCHMARK(BM_LabelledGeodesicFrame)
    ->Args({8, 100})
    ->Args({22, 100})
    ->Args({22, 0})
    ->Unit(benchmark::kMillisecond);

// A frame of the geodesic sphere of 1,280 faces with bitmap numbers on every face and vertex (1,922
// labels, each tested by its anchor's depth) against the same frame without them (argument 0).
void BM_NumberedGeodesicFrame(benchmark::State& state)
{
    ScopedScriptedServices scripted;
    TextScene scene;
    if (!scene.BuildSphere(state))
        return;
    scene.DrawNumberedFrames(state, "numbers");
}
BENCHMARK(BM_NumberedGeodesicFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Frames of a turning camera on a zonohedron of 240 zones in general position (57,360 faces, the
// size Zonohedrify reaches from a few hundred faces), with face and vertex numbers on (argument 1),
// edge numbers too (2) and without (argument 0): a drag over a big model with labels should cost about what its faces
// cost.
void BM_NumberedZonohedronTurning(benchmark::State& state)
{
    ScopedScriptedServices scripted;
    constexpr int kZones = 240;
    TextScene scene;
    Poly* poly = scene.BuildZonohedron(state, kZones);
    if (!poly)
        return;
    int& flags = GetElementDisplayOptions().mDiagnosticLabelFlags;
    const int savedFlags = flags;
    flags = state.range(0) ? kDiagnosticFaceNumbers | kDiagnosticVertexNumbers : 0;
    if (state.range(0) == 2)
        flags |= kDiagnosticEdgeNumbers;
    scene.ShowPane("zonohedron");
    // The pane keeps its geometry from the second frame of an unchanged model on.
    for (int i = 0; i < 3; ++i)
        scene.TurnAndDraw();
    for (auto _ : state)
        scene.TurnAndDraw();
    flags = savedFlags;
    state.counters["faces"] = poly->mFaces.mCount;
}
BENCHMARK(BM_NumberedZonohedronTurning)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// Frames of a turning camera on a zonohedron of 317 zones (100,172 faces, 100,174 vertices) with
// vertex numbers on, whole (argument 1) and exploded to 1.5 times its size (argument 2, every
// vertex labelled at each face around it), against the exploded frame without numbers (0).
void BM_VertexNumbersOfAHugeZonohedron(benchmark::State& state)
{
    ScopedScriptedServices scripted;
    TextScene scene;
    Poly* poly = scene.BuildZonohedron(state, 317);
    if (!poly)
        return;
    int& flags = GetElementDisplayOptions().mDiagnosticLabelFlags;
    const int savedFlags = flags;
    flags = state.range(0) ? kDiagnosticVertexNumbers : 0;
    scene.ShowPane("zonohedron");
    scene.pane->SetExplosion(state.range(0) == 1 ? 1.0 : 1.5);
    for (auto _ : state)
        scene.TurnAndDraw();
    flags = savedFlags;
    state.counters["vertices"] = poly->mVerts.mCount;
}
BENCHMARK(BM_VertexNumbersOfAHugeZonohedron)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// A frame of the 120-cell (600 vertices, 720 faces) with its cells shrunk, with face and vertex
// numbers on (argument 1: 2,040 labels) and without (0).
void BM_NumberedPolychoronFrame(benchmark::State& state)
{
    ScopedScriptedServices scripted;
    if (!ViewBenchHasDisplay())
    {
        state.SkipWithError("needs a display");
        return;
    }
    TextScene scene;
    scene.document = std::make_unique<CPolyDoc>();
    Poly& poly = scene.document->GetCurrentRecord()->mPoly;
    const double savedShrink = GetSceneParameters().shrink4D;
    GetSceneParameters().shrink4D = 0.3;
    const int num[6] = {5, 5, 5, 5, 5, 5};
    const int den[6] = {1, 1, 1, 1, 1, 1};
    std::unique_ptr<SimplePoly> tet = CreateIrregularTetFromRatios(num, den);
    std::unique_ptr<Polytope4D> cell120 =
        tet && CreatePoly(tet.get(), &poly, true, false)
            ? CreatePolychoronFromVertexFigure(&poly, "(5;1)", kPolychoronUseNameHint)
            : nullptr;
    if (!cell120 || cell120->mNumCells != 120)
    {
        GetSceneParameters().shrink4D = savedShrink;
        state.SkipWithError("model not built");
        return;
    }
    poly.SetPolytope4D(std::move(cell120), 0);
    scene.DrawNumberedFrames(state, "polychoron");
    GetSceneParameters().shrink4D = savedShrink;
}
BENCHMARK(BM_NumberedPolychoronFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CreateFonts(benchmark::State& state)
{
    if (!ViewBenchHasDisplay())
    {
        state.SkipWithError("needs a display");
        return;
    }
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "fonts", wxDefaultPosition, wxSize(200, 200));
    auto* pane = new CPolyView(frame);
    frame->Show();
    PumpViewBench(20);
    if (pane->PreOpenGL())
    {
        for (auto _ : state)
        {
            GLFont font;
            font.SetGlyphCapacity(98);
            benchmark::DoNotOptimize(font.CreateFonts(GLFont::kTexture, 1.0f, 0.0f, 48, "Fonts", "DejaVu Sans",
                                                      nullptr, nullptr, nullptr, nullptr));
        }
        pane->PostOpenGL();
    }
    frame->Destroy();
    PumpViewBench(5);
}
BENCHMARK(BM_CreateFonts)->Unit(benchmark::kMillisecond);
}  // namespace
}  // namespace scene_text_bench
