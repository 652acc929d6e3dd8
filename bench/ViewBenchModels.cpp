/*
 * Builds the models, windows and triangle lists that the drawing benchmarks share. A model comes
 * either from a computed geodesic sphere or from the library row with the most faces that really
 * builds; a scene then puts it in a document and shows it in a pane. For comparison, a drawing can
 * be replayed into a recorder, flattened into float arrays and drawn from a GL display list. Scene
 * creation and list drawing need a running GUI and a current GL context respectively, while the
 * sphere is plain arithmetic.
 */
#include "ViewBenchModels.h"

#include "document/ModelRecord.h"
#include "document/PolyDoc.h"
#include "kernel/RecordingSceneDrawer.h"
#include "kernel/ScriptedServices.h"
#include "library/LibraryEntry.h"
#include "model/Poly.h"
#include "model/PolyTemplate.h"
#include "view/PolyView.h"

#include <wx/frame.h>
#include <wx/sizer.h>

#include <GL/gl.h>

#include <cmath>
#include <cstring>
#include <map>
#include <tuple>
#include <vector>

PolySpec GeodesicSpec(int n)
{
    const double phi = (1.0 + std::sqrt(5.0)) / 2.0;
    std::vector<Vec3D> ico = {{-1, phi, 0}, {1, phi, 0}, {-1, -phi, 0}, {1, -phi, 0}, {0, -1, phi}, {0, 1, phi},
                              {0, -1, -phi}, {0, 1, -phi}, {phi, 0, -1}, {phi, 0, 1}, {-phi, 0, -1}, {-phi, 0, 1}};
    const int faces[20][3] = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4},
                              {11, 10, 2}, {10, 7, 6}, {7, 1, 8},  {3, 9, 4},  {3, 4, 2},   {3, 2, 6}, {3, 6, 8},
                              {3, 8, 9},  {4, 9, 5},  {2, 4, 11}, {6, 2, 10}, {8, 6, 7},   {9, 8, 1}};
    PolySpec spec;
    std::map<std::tuple<long long, long long, long long>, int> index;
    // Neighbouring triangles compute their shared corners separately, so positions rounded to 1e-9
    // serve as keys and a repeated corner gets its first index back. Without this the faces would
    // not join along their edges.
    auto vertex = [&](Vec3D p) {
        Vec3Normalize(p);
        const auto key = std::make_tuple(std::llround(p.x * 1e9), std::llround(p.y * 1e9), std::llround(p.z * 1e9));
        const auto it = index.find(key);
        if (it != index.end())
            return it->second;
        const int i = int(spec.verts.size());
        spec.verts.push_back(p);
        index[key] = i;
        return i;
    };
    for (const auto& f : faces)
    {
        const Vec3D& a = ico[size_t(f[0])];
        const Vec3D& b = ico[size_t(f[1])];
        const Vec3D& c = ico[size_t(f[2])];
        auto at = [&](int i, int j) {
            // i steps towards b, j towards c.
            Vec3D p;
            for (int k = 0; k < 3; ++k)
                p[k] = a[k] + (b[k] - a[k]) * i / n + (c[k] - a[k]) * j / n;
            return vertex(p);
        };
        // Each icosahedron face yields n(n+1)/2 triangles pointing its own way and n(n-1)/2
        // inverted ones, n^2 in all. For n = 2 that is 3 + 1 = 4, so 80 over the 20 faces.
        for (int i = 0; i < n; ++i)
            for (int j = 0; i + j < n; ++j)
            {
                spec.faces.push_back({at(i, j), at(i + 1, j), at(i, j + 1)});
                // The inverted triangle exists only where its far corner (i+1, j+1) still lies on
                // the face; its corners run in the same turning sense as the upright one's.
                if (i + j + 2 <= n)
                    spec.faces.push_back({at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)});
            }
    }
    return spec;
}

const char* LargestUniform()
{
    // The search runs once, on the first call; later calls return the same pointer.
    static const char* largest = [] {
        ScopedScriptedServices scripted;
        const char* best = "3.3.3.3.3";
        int most = 0;
        for (const LibraryEntry& row : GetLibraryTable())
        {
            if (row.mCategory < LibraryEntry::kCategoryPlatonic || row.mCategory > LibraryEntry::kCategoryPrisms ||
                !row.mSymbol || std::strchr(row.mSymbol, '<') || row.mNumFaces <= most)
                continue;
            PolyTemplate templ;
            Poly poly;
            // The bar rises only after a build with the listed face count, so a large row that
            // fails does not shut out smaller ones that work.
            if (templ.Parse(row.mSymbol, false) && poly.PrepareFromTemplate(&templ, 0) &&
                poly.mFaces.mCount == row.mNumFaces)
            {
                best = row.mSymbol;
                most = row.mNumFaces;
            }
        }
        return best;
    }();
    return largest;
}


ViewBenchScene::ViewBenchScene() = default;

ViewBenchScene::~ViewBenchScene()
{
    if (frame)
    {
        // wxWidgets defers deleting a top-level window, so events are pumped here, while the
        // document member is still alive for the pane.
        frame->Destroy();
        PumpViewBench(5);
    }
}

std::unique_ptr<ViewBenchScene> MakeViewBenchScene(const char* title, int width, int height,
                                                   const std::function<bool(Poly&)>& build)
{
    auto scene = std::make_unique<ViewBenchScene>();
    scene->document = std::make_unique<CPolyDoc>();
    Poly& poly = scene->document->GetCurrentRecord()->mPoly;
    // Building comes before any window exists, so a failure leaves the destructor no frame to
    // destroy.
    if (!build(poly))
        return nullptr;
    poly.UpdateFaceDiagramColors();
    scene->frame = new wxFrame(nullptr, wxID_ANY, title, wxDefaultPosition, wxSize(width, height));
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    scene->pane = new CPolyView(scene->frame);
    sizer->Add(scene->pane, 1, wxEXPAND);
    scene->frame->SetSizer(sizer);
    scene->frame->Show();
    PumpViewBench(40);
    scene->pane->RequestFit(1);
    scene->pane->OnDraw();
    return scene;
}

TriangleArrays RecordTriangles(const std::function<void()>& draw)
{
    RecordingSceneDrawer drawer;
    {
        ScopedSceneDrawer scope(&drawer);
        draw();
    }
    TriangleArrays out;
    for (const RecordingSceneDrawer::Call& call : drawer.calls)
    {
        if (call.name != "AddTriangle")
            continue;
        // The values hold three corners (0-8), one normal (9-11) and one RGBA colour (12-15).
        // Normal and colour are repeated per corner because GL arrays are indexed by vertex;
        // corner 2's y is value 7.
        const std::vector<double>& v = call.values;
        for (int c = 0; c < 3; ++c)
        {
            for (int k = 0; k < 3; ++k)
            {
                out.positions.push_back(float(v[size_t(3 * c + k)]));
                out.normals.push_back(float(v[size_t(9 + k)]));
            }
            for (int k = 0; k < 4; ++k)
                out.colors.push_back(float(v[size_t(12 + k)]));
        }
        ++out.count;
    }
    return out;
}

void DrawTriangleArrays(const TriangleArrays& triangles)
{
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, triangles.positions.data());
    glNormalPointer(GL_FLOAT, 0, triangles.normals.data());
    glColorPointer(4, GL_FLOAT, 0, triangles.colors.data());
    glDrawArrays(GL_TRIANGLES, 0, 3 * triangles.count);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}

void PlainTrianglesView::DrawScene()
{
    if (!triangles || !triangles->count)
        return;
    glEnable(GL_COLOR_MATERIAL);
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    // The list is recompiled only when the pointer changes, so new contents behind the same
    // address would not show.
    if (!list || listed != triangles)
    {
        if (!list)
            list = glGenLists(1);
        glNewList(list, GL_COMPILE);
        // Compiling copies the array data into the list, so later frames do not read the client
        // arrays.
        DrawTriangleArrays(*triangles);
        glEndList();
        listed = triangles;
    }
    glCallList(list);
    glDisable(GL_COLOR_MATERIAL);
}
