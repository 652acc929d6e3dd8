// The display mesh at size: building it face by face and triangulating it (planes, grouping, one
// face diagram per plane, merged points and edges), and frames of it in a GL view next to a plain
// GL loop drawing the same lit triangles; the ratio of the two frame rates is the cost of the
// mesh's drawing path. Two meshes: a 100,000-triangle torus whose faces all lie in planes of their
// own, and a cube whose six faces are each cut into 16,000 triangles (six large coplanar groups).
// The frames need a display (run under Xvfb); without one they are skipped.

#include "kernel/SceneDrawer.h"
#include "model/RenderMesh.h"
#include "render/KeptDrawing.h"
#include "render/OpenGLView.h"
#include "ViewBenchModels.h"

#include <benchmark/benchmark.h>
#include <wx/frame.h>
#include <wx/sizer.h>

#include <GL/gl.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace render_mesh_bench
{
namespace
{
using Triangle = std::array<Vec3D, 3>;

// A torus of nu x nv quads, each split into two triangles; every radius is jittered a little so that
// no two triangles share a plane.
std::vector<Triangle> TorusTriangles(int nu, int nv)
{
    uint32_t seed = 12345u;
    const auto jitter = [&seed]() {
        seed = seed * 1664525u + 1013904223u;
        return 1e-3 * (double(seed >> 8) / double(1u << 24) - 0.5);
    };
    std::vector<Vec3D> grid(size_t(nu * nv));
    for (int i = 0; i < nu; ++i)
        for (int j = 0; j < nv; ++j)
        {
            const double u = 2.0 * M_PI * i / nu, v = 2.0 * M_PI * j / nv;
            const double r = 0.3 + jitter(), rr = 1.0 + r * std::cos(v);
            grid[size_t(i * nv + j)] = {rr * std::cos(u), rr * std::sin(u), r * std::sin(v)};
        }
    std::vector<Triangle> out;
    out.reserve(size_t(2 * nu * nv));
    for (int i = 0; i < nu; ++i)
        for (int j = 0; j < nv; ++j)
        {
            const Vec3D& a = grid[size_t(i * nv + j)];
            const Vec3D& b = grid[size_t(((i + 1) % nu) * nv + j)];
            const Vec3D& c = grid[size_t(((i + 1) % nu) * nv + (j + 1) % nv)];
            const Vec3D& d = grid[size_t(i * nv + (j + 1) % nv)];
            out.push_back({a, b, c});
            out.push_back({a, c, d});
        }
    return out;
}

// The cube of edge 2, each face an n x m grid of quads split into triangles. Neighbouring faces cut
// their common edge differently, so the points and edges counted are not a closed surface's.
std::vector<Triangle> CutCubeTriangles(int n, int m)
{
    std::vector<Triangle> out;
    for (int axis = 0; axis < 3; ++axis)
        for (const double side : {-1.0, 1.0})
        {
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            const auto at = [&](int i, int j) {
                Vec3D p;
                p[axis] = side;
                p[u] = -1.0 + 2.0 * i / n;
                p[v] = -1.0 + 2.0 * j / m;
                return p;
            };
            for (int i = 0; i < n; ++i)
                for (int j = 0; j < m; ++j)
                {
                    out.push_back({at(i, j), at(i + 1, j), at(i + 1, j + 1)});
                    out.push_back({at(i, j), at(i + 1, j + 1), at(i, j + 1)});
                }
        }
    return out;
}

const std::vector<Triangle>& Torus()
{
    static const std::vector<Triangle> triangles = TorusTriangles(250, 200);
    return triangles;
}

const std::vector<Triangle>& CutCube()
{
    static const std::vector<Triangle> triangles = CutCubeTriangles(80, 100);
    return triangles;
}

void FillMesh(RenderMesh& mesh, const std::vector<Triangle>& triangles)
{
    mesh.Clear();
    for (const Triangle& t : triangles)
    {
        MeshFace* face = mesh.AddFace(nullptr);
        for (const Vec3D& p : t)
            mesh.AddFaceVertex(face, p, nullptr, 0);
    }
}

void BM_BuildMesh(benchmark::State& state, const std::vector<Triangle>& (*model)())
{
    const std::vector<Triangle>& triangles = model();
    RenderMesh mesh;
    for (auto _ : state)
    {
        FillMesh(mesh, triangles);
        mesh.Triangulate();
        mesh.BuildUniqueVerts();
        mesh.BuildUniqueEdges();
        benchmark::DoNotOptimize(mesh.mNumEdges);
    }
    state.counters["faces"] = double(triangles.size());
    state.counters["points"] = mesh.mNumPoints;
    state.counters["edges"] = mesh.mNumEdges;
}

// The mesh as a model pane draws it: kept between frames while nothing but the camera changes.
class MeshView : public OpenGLView
{
public:
    using OpenGLView::OpenGLView;
    ~MeshView() override
    {
        if (PreOpenGL())
        {
            kept.Release();
            PostOpenGL();
        }
    }
    RenderMesh* mesh = nullptr;
    KeptDrawing kept;

protected:
    void DrawScene() override
    {
        if (!mesh)
            return;
        ScopedSceneDrawer scope(this);
        kept.Draw(
            *this, [this](std::vector<double>& key) { key.assign({double(reinterpret_cast<uintptr_t>(mesh))}); },
            [this] { mesh->Draw(1.0, nullptr, nullptr); });
    }
};

void BM_MeshFrames(benchmark::State& state, const std::vector<Triangle>& (*model)(), bool plain)
{
    if (!ViewBenchHasDisplay())
    {
        state.SkipWithError("needs a display");
        return;
    }
    RenderMesh mesh;
    FillMesh(mesh, model());
    mesh.ScaleToRadius(1.0);
    const TriangleArrays triangles = RecordTriangles([&mesh] { mesh.Draw(1.0, nullptr, nullptr); });
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "mesh frames", wxDefaultPosition, wxSize(1000, 520));
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    auto* meshView = new MeshView(frame);
    auto* plainView = new PlainTrianglesView(frame);
    meshView->mesh = &mesh;
    plainView->triangles = &triangles;
    sizer->Add(meshView, 1, wxEXPAND);
    sizer->Add(plainView, 1, wxEXPAND);
    frame->SetSizer(sizer);
    frame->Show();
    PumpViewBench(40);
    for (OpenGLView* view : {static_cast<OpenGLView*>(meshView), static_cast<OpenGLView*>(plainView)})
    {
        Transform3D camera;
        camera.m.SetIdentity();
        camera.t = Vec3D{0.3, 0.4, 4.0};
        view->SetCameraTransform(camera);
    }
    OpenGLView* view = plain ? static_cast<OpenGLView*>(plainView) : meshView;
    // Both views keep their triangles from the first frame on.
    view->OnDraw();
    for (auto _ : state)
        view->OnDraw();
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["triangles"] = triangles.count;
    frame->Destroy();
    PumpViewBench(5);
}
}  // namespace

BENCHMARK_CAPTURE(BM_BuildMesh, Torus100k, Torus)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BuildMesh, CubeCut6x16k, CutCube)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MeshFrames, Torus100kMesh, Torus, false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_MeshFrames, Torus100kPlainGL, Torus, true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_MeshFrames, CubeCut6x16kMesh, CutCube, false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_MeshFrames, CubeCut6x16kPlainGL, CutCube, true)->Unit(benchmark::kMillisecond)->UseRealTime();
}  // namespace render_mesh_bench
