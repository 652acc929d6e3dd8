// Frames of the model pane in the ball-and-rod kit style: every face a translucent panel drawn in
// four passes after the depth sort, with balls and six-sided rods. Beside them a plain GL view
// draws the same triangles as the pane hands them to the rasteriser (caught in GL's feedback mode:
// window positions and colours) from one vertex array kept in a display list: lit, blended and
// depth tested as the pane draws. Needs a display (Xvfb, llvmpipe).

#include "BenchIcosahedron.h"
#include "BenchZonohedron.h"
#include "CpuClocks.h"
#include "ViewBenchModels.h"

#include "kernel/ScriptedServices.h"
#include "kernel/Transform3D.h"
#include "library/LibraryLookup.h"
#include "library/PolyFromLibraryEntry.h"
#include "mesh/StellationMesh.h"
#include "model/CreatePoly.h"
#include "model/ElementDisplayOptions.h"
#include "model/Poly.h"
#include "model/PolyTemplate.h"
#include "render/KitStyle.h"
#include "stellation/Stellation.h"
#include "view/PolyView.h"

#include <benchmark/benchmark.h>
#include <wx/frame.h>
#include <wx/sizer.h>

#include <GL/gl.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kit_bench
{
namespace
{
// The triangles of one frame of the pane as GL rasterises them, in normalised device coordinates,
// each with the normal of its plane there (for the lighting's work).
bool CatchFrame(CPolyView* pane, TriangleArrays& out)
{
    if (!pane->PreOpenGL())
        return false;
    std::vector<GLfloat> buffer(size_t(1) << 23);
    glFeedbackBuffer(GLsizei(buffer.size()), GL_3D_COLOR, buffer.data());
    glRenderMode(GL_FEEDBACK);
    pane->OnDraw();
    const GLint used = glRenderMode(GL_RENDER);
    pane->PostOpenGL();
    if (used <= 0)
        return false;
    const float w = float(pane->GetWidth()), h = float(pane->GetHeight());
    // A polygon is its corner count, then each corner: x, y, z in the window and r, g, b, a; a
    // clipped triangle may come back with more corners, drawn as a fan.
    const auto corner = [&](const GLfloat* v) {
        out.positions.insert(out.positions.end(), {2.0f * v[0] / w - 1.0f, 2.0f * v[1] / h - 1.0f, 2.0f * v[2] - 1.0f});
        out.colors.insert(out.colors.end(), v + 3, v + 7);
    };
    constexpr int kCorner = 7;
    for (GLint i = 0; i < used;)
    {
        const GLfloat token = buffer[size_t(i)];
        if (token == GL_POLYGON_TOKEN)
        {
            const int n = int(buffer[size_t(i + 1)]);
            const GLfloat* first = &buffer[size_t(i + 2)];
            for (int k = 1; k + 1 < n; ++k)
            {
                corner(first);
                corner(first + kCorner * k);
                corner(first + kCorner * (k + 1));
                const float* p = &out.positions[out.positions.size() - 9];
                const float a[3] = {p[3] - p[0], p[4] - p[1], p[5] - p[2]};
                const float b[3] = {p[6] - p[0], p[7] - p[1], p[8] - p[2]};
                const float normal[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
                for (int c = 0; c < 3; ++c)
                    out.normals.insert(out.normals.end(), normal, normal + 3);
                ++out.count;
            }
            i += 2 + kCorner * n;
        }
        else if (token == GL_POINT_TOKEN || token == GL_BITMAP_TOKEN || token == GL_DRAW_PIXEL_TOKEN ||
                 token == GL_COPY_PIXEL_TOKEN)
            i += 1 + kCorner;
        else if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN)
            i += 1 + 2 * kCorner;
        else if (token == GL_PASS_THROUGH_TOKEN)
            i += 2;
        else
            return false;
    }
    return out.count > 0;
}

// The caught triangles, blended as the panels are, with no lighting or transform left to do.
class FedTrianglesView : public OpenGLView
{
public:
    using OpenGLView::OpenGLView;
    const TriangleArrays* triangles = nullptr;

protected:
    GLuint list = 0;

    void DrawScene() override
    {
        if (!triangles || !triangles->count)
            return;
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadIdentity();
        glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_LIGHTING_BIT);
        // Lit as the pane lights (both sides, the specular apart), the colour as the material: the
        // same work for each corner and fragment, though the picture differs.
        glEnable(GL_LIGHTING);
        glEnable(GL_COLOR_MATERIAL);
        glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
        // Depth tested as in the pane: the panels and rods behind a ball are dropped before blending.
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_TRUE);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // The triangles are handed over once and kept by GL, as the pane keeps its shapes: from
        // client arrays every frame would copy megabytes into fresh memory.
        if (!list)
        {
            list = glGenLists(1);
            glNewList(list, GL_COMPILE);
            DrawTriangleArrays(*triangles);
            glEndList();
        }
        glCallList(list);
        glPopAttrib();
        glPopMatrix();
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
    }
};

// The renderer GL names for the pane's context, so a run on the wrong rasteriser shows.
std::string RendererName(CPolyView* pane)
{
    if (!pane->PreOpenGL())
        return "no context";
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    std::string answer = name ? name : "unknown";
    pane->PostOpenGL();
    return answer;
}

// turning: the camera turns two degrees a frame, as in a drag.
void BM_KitFrames(benchmark::State& state, const char* configuration, bool plain, bool turning = false)
{
    if (!ViewBenchHasDisplay())
    {
        state.SkipWithError("needs a display");
        return;
    }
    ScopedScriptedServices scripted;
    PolyTemplate templ;
    // "geodesic:n" is the geodesic sphere of frequency n; "library:name" the library's model.
    const bool geodesic = std::string_view(configuration).starts_with("geodesic:");
    const bool library = std::string_view(configuration).starts_with("library:");
    const int n = geodesic ? std::atoi(configuration + 9) : 0;
    std::unique_ptr<ViewBenchScene> scene = MakeViewBenchScene("kit", 640, 520, [&](Poly& poly) {
        if (geodesic)
        {
            BuildPoly(poly, GeodesicSpec(n), false);
            return poly.mFaces.mCount == 20 * n * n;
        }
        if (library)
        {
            const LibraryEntry* entry = FindLibraryEntry(configuration + 8, nullptr, false);
            return entry && CreateFromLibraryEntry(poly, &templ, entry, false);
        }
        return templ.Parse(configuration, false) && poly.PrepareFromTemplate(&templ, 0);
    });
    if (!scene)
    {
        state.SkipWithError("model not built");
        return;
    }
    SetKitStyle(true, GetCurrentPoly());
    scene->pane->OnDraw();
    // Only the plain loop needs the frame caught (a big kit overflows the feedback buffer).
    TriangleArrays fed;
    const bool caught = !plain || CatchFrame(scene->pane, fed);
    wxFrame* frame = nullptr;
    OpenGLView* view = scene->pane;
    if (plain && caught)
    {
        frame = new wxFrame(nullptr, wxID_ANY, "kit plain", wxDefaultPosition, scene->frame->GetSize());
        auto* sizer = new wxBoxSizer(wxHORIZONTAL);
        auto* fedView = new FedTrianglesView(frame);
        fedView->triangles = &fed;
        sizer->Add(fedView, 1, wxEXPAND);
        frame->SetSizer(sizer);
        frame->Show();
        PumpViewBench(40);
        view = fedView;
    }
    const unsigned anew = OpenGLView::SharedShapesPlacedAnew();
    const LoopCpu cpu;
    if (!caught)
        state.SkipWithError("frame not caught");
    else
        for (auto _ : state)
        {
            if (turning)
                view->RotateView(1, 2.0);
            view->OnDraw();
        }
    cpu.Report(state);
    SetKitStyle(false, GetCurrentPoly());
    if (frame)
    {
        frame->Destroy();
        PumpViewBench(5);
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    if (plain)
        state.counters["triangles"] = fed.count;
    else
    {
        state.counters["keptCorners"] = double(scene->pane->KeptPlacementCorners());
        state.counters["placedAnew"] =
            double(OpenGLView::SharedShapesPlacedAnew() - anew) / double(std::max<int64_t>(state.iterations(), 1));
    }
    state.SetLabel(std::string(configuration) + " on " + RendererName(scene->pane));
}
}  // namespace

// The truncated icosidodecahedron: its twelve decagons are cupolas of balls, rods and panels.
BENCHMARK_CAPTURE(BM_KitFrames, TruncatedIcosidodecahedron, "4.6.10", false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_KitFrames, TruncatedIcosidodecahedronPlainGL, "4.6.10", true)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
// The snub dodecahedron: 92 panels through the depth sort and its correction pass.
BENCHMARK_CAPTURE(BM_KitFrames, SnubDodecahedron, "3.3.3.3.5", false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_KitFrames, SnubDodecahedronPlainGL, "3.3.3.3.5", true)->Unit(benchmark::kMillisecond)->UseRealTime();
// The augmented truncated dodecahedron (65 vertices, 42 faces): a small model whose kit should
// take a few milliseconds a frame.
BENCHMARK_CAPTURE(BM_KitFrames, AugmentedTruncatedDodecahedron, "library:Augmented Truncated Dodecahedron", false)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_KitFrames, AugmentedTruncatedDodecahedronPlainGL, "library:Augmented Truncated Dodecahedron", true)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_KitFrames, AugmentedTruncatedDodecahedronTurning, "library:Augmented Truncated Dodecahedron", false,
                  true)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
// A frequency-30 geodesic sphere (18,000 faces, 27,000 rods): rods of a few pixels each.
BENCHMARK_CAPTURE(BM_KitFrames, Geodesic30, "geodesic:30", false)->Unit(benchmark::kMillisecond)->UseRealTime();
// Frequency 94 (176,720 faces, 265,080 rods): the size of a geodesic sphere made from a big model.
BENCHMARK_CAPTURE(BM_KitFrames, Geodesic94, "geodesic:94", false)->Unit(benchmark::kMillisecond)->UseRealTime();

// Balls and rods at the vertices and edges; answers the options as they were.
ElementDisplayOptions ShowBallsAndRods()
{
    ElementDisplayOptions& options = GetElementDisplayOptions();
    const ElementDisplayOptions saved = options;
    options.mSpheresAndCylinders = true;
    options.mShowVerts = options.mShowEdges = true;
    return saved;
}

// Four panes of a zonohedron of n random unit zones (n (n - 1) faces, twice as many edges) with
// balls and rods at its vertices and edges, as the Four Panes layout shows a model made by
// Zonohedrify: a frame of every pane at rest, or (changed) the first frames after a change of
// model, when the balls are placed anew.
void BM_BallsFourPanes(benchmark::State& state, int n, bool changed)
{
    if (!ViewBenchHasDisplay())
    {
        state.SkipWithError("needs a display");
        return;
    }
    ScopedScriptedServices scripted;
    std::unique_ptr<ViewBenchScene> scene = MakeViewBenchScene("ball panes", 1000, 800, [&](Poly& poly) {
        std::unique_ptr<SimplePoly> zonohedron = BenchRandomZonohedron(n);
        return zonohedron && CreatePoly(zonohedron.get(), &poly, false, true) && poly.mFaces.mCount == n * (n - 1);
    });
    if (!scene)
    {
        state.SkipWithError("model not built");
        return;
    }
    ElementDisplayOptions& options = GetElementDisplayOptions();
    const ElementDisplayOptions saved = ShowBallsAndRods();
    std::vector<CPolyView*> panes{scene->pane};
    wxSizer* sizer = scene->frame->GetSizer();
    for (int i = 1; i < 4; ++i)
    {
        panes.push_back(new CPolyView(scene->frame));
        sizer->Add(panes.back(), 1, wxEXPAND);
    }
    scene->frame->Layout();
    PumpViewBench(40);
    for (CPolyView* pane : panes)
    {
        pane->RequestFit(1);
        pane->OnDraw();
        // Near enough that the balls and rods are more than a pixel across, drawn as shapes.
        Transform3D camera;
        pane->GetCameraTransform(camera);
        Vec3Scale(camera.t, camera.t, 0.3);
        pane->SetCameraTransform(camera);
        pane->OnDraw();
    }
    const unsigned anew = OpenGLView::SharedShapesPlacedAnew(), placed = OpenGLView::SharedShapePlacements();
    for (auto _ : state)
    {
        if (changed)
            OpenGLView::DropEveryPanesPlacements();
        for (CPolyView* pane : panes)
            pane->OnDraw();
    }
    options = saved;
    const double rounds = double(std::max<int64_t>(state.iterations(), 1));
    state.counters["placedAnew"] = double(OpenGLView::SharedShapesPlacedAnew() - anew) / rounds;
    state.counters["placements"] = double(OpenGLView::SharedShapePlacements() - placed) / rounds;
}
// 100 zones: 9,900 faces, 19,800 edges, 9,902 vertices.
BENCHMARK_CAPTURE(BM_BallsFourPanes, Zones100AtRest, 100, false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_BallsFourPanes, Zones100Changed, 100, true)->Unit(benchmark::kMillisecond)->UseRealTime();
// 200 zones: 39,800 faces, 79,600 edges.
BENCHMARK_CAPTURE(BM_BallsFourPanes, Zones200Changed, 200, true)->Unit(benchmark::kMillisecond)->UseRealTime();

// A frequency-94 geodesic sphere (176,720 faces) shown with balls and rods at its vertices and edges
// and again at its stellation mesh's, as a geodesic sphere of a big model may first be painted; the
// camera at zoom times the fitted distance.
void BallsAndMeshMarks(benchmark::State& state, double zoom)
{
    if (!ViewBenchHasDisplay())
    {
        state.SkipWithError("needs a display");
        return;
    }
    ScopedScriptedServices scripted;
    // Made as the command makes it, face types and all: the stellation mesh's vertices come from them.
    std::unique_ptr<ViewBenchScene> scene = MakeViewBenchScene("marks", 640, 520, [&](Poly& poly) {
        const auto sphere = SimplePoly::Subdivide(*BenchIcosahedron(), SimplePoly::kGeodesic, 94);
        return sphere && CreatePoly(sphere.get(), &poly, false, true) && poly.mFaces.mCount == 20 * 94 * 94;
    });
    if (!scene)
    {
        state.SkipWithError("model not built");
        return;
    }
    ElementDisplayOptions& options = GetElementDisplayOptions();
    const ElementDisplayOptions saved = ShowBallsAndRods();
    options.mShowStelVerts = options.mShowStelEdges = true;
    // The mesh is made outside the frame, as the program makes it after a model changes.
    Stellation* side = GetFaceStellation(*GetCurrentPoly());
    if (!side || !GetStellationMesh(*side, false))
    {
        options = saved;
        state.SkipWithError("no mesh");
        return;
    }
    Transform3D camera;
    scene->pane->GetCameraTransform(camera);
    Vec3Scale(camera.t, camera.t, zoom);
    scene->pane->SetCameraTransform(camera);
    scene->pane->OnDraw();
    const unsigned placements = OpenGLView::SharedShapePlacements();
    const unsigned draws = OpenGLView::SharedShapeDraws();
    const unsigned anew = OpenGLView::SharedShapesPlacedAnew();
    const unsigned rodDraws = OpenGLView::CylinderDraws(), lines = OpenGLView::CylindersAsLines();
    const unsigned points = OpenGLView::SpheresAsPoints();
    for (auto _ : state)
        scene->pane->OnDraw();
    options = saved;
    const double frames = double(state.iterations());
    state.counters["placements"] = double(OpenGLView::SharedShapePlacements() - placements) / frames;
    state.counters["draws"] = double(OpenGLView::SharedShapeDraws() - draws) / frames;
    state.counters["placedAnew"] = double(OpenGLView::SharedShapesPlacedAnew() - anew) / frames;
    state.counters["keptCorners"] = double(scene->pane->KeptPlacementCorners());
    state.counters["rodDraws"] = double(OpenGLView::CylinderDraws() - rodDraws) / frames;
    state.counters["rodsAsLines"] = double(OpenGLView::CylindersAsLines() - lines) / frames;
    state.counters["ballsAsPoints"] = double(OpenGLView::SpheresAsPoints() - points) / frames;
}

void BM_BallsAndMeshMarks(benchmark::State& state)
{
    BallsAndMeshMarks(state, 1.0);
}
BENCHMARK(BM_BallsAndMeshMarks)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same a third as far: a third of the balls and more than half the rods a pixel across or
// more, drawn in full.
void BM_BallsAndMeshMarksNear(benchmark::State& state)
{
    BallsAndMeshMarks(state, 0.3);
}
BENCHMARK(BM_BallsAndMeshMarksNear)->Unit(benchmark::kMillisecond)->UseRealTime();
}  // namespace kit_bench
