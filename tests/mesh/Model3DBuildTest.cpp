// Meshes of whole faces against the published counts of the library's convex solids, the closed
// forms of their dihedral angles and the symmetry of their vertex runs.

#include "Model3DBuildFixture.h"

#include "kernel/Mat3.h"
#include "kernel/Progress.h"
#include "kernel/RecordingSceneDrawer.h"
#include "kernel/ScriptedServices.h"
#include "kernel/Transform3D.h"
#include "mesh/Net.h"
#include "mesh/NetTab.h"
#include "mesh/StellationMesh.h"
#include "mesh/Vert3D.h"
#include "model/ElementDisplayOptions.h"
#include "model/SymGroup.h"
#include "stellation/Stellation.h"
#include "support/RecordingShell.h"
#include "SolidPoints.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace model_3d_build_test
{
namespace
{
using Model3DBuildTest = Model3DBuildTestFixture<>;
}  // namespace

TEST_F(Model3DBuildTest, DihedralAnglesMatchTheirClosedForms)
{
    ScopedScriptedServices scripted;
    const double s5 = std::sqrt(5.0);
    struct Case
    {
        const char* name;
        std::vector<std::pair<int, int>> sides;  // the two facelets' side counts
        std::vector<double> angles;
    };
    const Case kCases[] = {
        {"Tetrahedron", {{3, 3}}, {std::acos(1.0 / 3.0)}},
        {"Cube", {{4, 4}}, {kPi / 2}},
        {"Octahedron", {{3, 3}}, {std::acos(-1.0 / 3.0)}},
        {"Dodecahedron", {{5, 5}}, {std::acos(-1.0 / s5)}},
        {"Icosahedron", {{3, 3}}, {std::acos(-s5 / 3.0)}},
        {"Truncated Icosahedron",
         {{6, 6}, {5, 6}},
         {std::acos(-s5 / 3.0), std::acos(-std::sqrt((5.0 + 2.0 * s5) / 15.0))}},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        auto model = OpenNamed(c.name);
        ASSERT_TRUE(model);
        std::unique_ptr<Model3D> mesh = Model3D::CreateFromPoly(&model->poly, false);
        std::vector<int> seen(c.angles.size(), 0);
        ForEachEdge(*mesh, [&](Edge3D& e) {
            ASSERT_TRUE(e.mNeigh);
            const int a = e.mFace->mType->mNumSides;
            const int b = e.mNeigh->mFace->mType->mNumSides;
            for (size_t k = 0; k < c.sides.size(); ++k)
            {
                const auto [p, q] = c.sides[k];
                if ((a == p && b == q) || (a == q && b == p))
                {
                    EXPECT_NEAR(e.mDihedral, c.angles[k], 1e-9) << Edge3D::GetName(&e);
                    ++seen[k];
                }
            }
        });
        for (int n : seen)
            EXPECT_GT(n, 0);
    }
}

TEST_F(Model3DBuildTest, DualSideMeshesTheVerticesAsFaces)
{
    ScopedScriptedServices scripted;
    auto model = OpenNamed("Cube");
    ASSERT_TRUE(model);
    std::unique_ptr<Model3D> dual = Model3D::CreateFromPoly(&model->poly, true);
    // The octahedron.
    EXPECT_EQ(dual->GetNumFaces(), 8);
    EXPECT_EQ(dual->GetNumEdges(), 12);
    EXPECT_EQ(dual->mNumVerts, 6);
    EXPECT_TRUE(dual->IsDual());
    ForEachEdge(*dual, [&](Edge3D& e) {
        ASSERT_TRUE(e.mNeigh);
        EXPECT_NEAR(e.mDihedral, std::acos(-1.0 / 3.0), 1e-9);
    });
    // Each element knows its facelet, and a facelet of a whole face says so.
    for (FaceVert* v = model->poly.mVerts.mFirst; v; v = v->mNext)
    {
        Face3D* face = FaceVert::FindFace3D(v);
        ASSERT_TRUE(face);
        EXPECT_EQ(face->mElement, v);
        EXPECT_TRUE(face->mFlags & kFace3DWholeFace);
    }
}

TEST_F(Model3DBuildTest, AFaceWithFewerThanThreeDistinctCornersMakesNoFaceletType)
{
    ScopedScriptedServices scripted;
    // A tetrahedron without symmetry: each face is a type of its own.
    const std::vector<Vec3D> points = {{1.0, 0.1, -0.2}, {-0.3, 0.9, 0.1}, {-0.4, -0.7, 0.3}, {0.2, -0.1, 1.1}};
    auto poly = PolyFrom(MakeFacedPoly(points, {{0, 1, 2}, {0, 3, 1}, {0, 2, 3}, {1, 3, 2}}).get());
    ASSERT_TRUE(poly);
    ASSERT_EQ(poly->GetSide(false).mNumFaceTypes, 4);
    // One corner slides onto another: the two faces at the edge between them keep two distinct
    // corners.
    FaceVert* stays = poly->mVerts.mFirst->mNext->mNext;
    ASSERT_TRUE(stays && stays->mNext);
    stays->mNext->mPoint = stays->mPoint;
    std::unique_ptr<Model3D> mesh = Model3D::CreateFromPoly(poly.get(), false);
    ASSERT_TRUE(mesh);
    int types = 0;
    for (Face3DType* type = mesh->mFaceTypes; type; type = type->mNext)
    {
        ++types;
        EXPECT_EQ(type->mNumSides, 3);
        EXPECT_NE(type->mTriIndices.size(), 0u);
    }
    EXPECT_EQ(types, 2);
    EXPECT_EQ(mesh->GetNumFaces(), 2);
}
TEST_F(Model3DBuildTest, AMeshThatFailsItsChecksGetsNoNetsAndSaysSoOnce)
{
    ScopedScriptedServices scripted;
    // A cube whose corners were damaged after its faces were matched (as a damaged file gives it):
    // four corners moved, two of them onto others, so its facelets no longer close up.
    auto model = OpenNamed("Cube");
    ASSERT_TRUE(model);
    struct Move
    {
        Vec3D from;  // by the signs of the corner's coordinates
        Vec3D to;
    };
    const Move moves[] = {{{-1, 1, -1}, {0, -1, -1}},
                          {{-1, -1, 1}, {1, -1, -1}},
                          {{1, -1, 1}, {1, 1, -1}},
                          {{1, 1, 1}, {-1, 1, -1}}};
    const double half = std::fabs(model->poly.mVerts.mFirst->mPoint.x);
    for (FaceVert* v = model->poly.mVerts.mFirst; v; v = v->mNext)
    {
        for (const Move& m : moves)
            if (std::signbit(v->mPoint.x) == std::signbit(m.from.x) && std::signbit(v->mPoint.y) == std::signbit(m.from.y) &&
                std::signbit(v->mPoint.z) == std::signbit(m.from.z))
            {
                v->mPoint = {m.to.x * half, m.to.y * half, m.to.z * half};
                break;
            }
    }
    Stellation* side = GetFaceStellation(model->poly);
    ASSERT_FALSE(side->PeekModel3D());
    Model3D* mesh = GetStellationMesh(*side, true);
    ASSERT_TRUE(mesh);
    EXPECT_EQ(scripted.services.CountCalls("MessageBox"), 0);
    EXPECT_FALSE(Model3D::HasNets(mesh));
    EXPECT_TRUE(Model3D::NetsHeldBack(mesh));
    EXPECT_EQ(scripted.services.statusText, "The nets of this model could not be made.");
    // Asked for again (a pane drawing, the Info rows), it stays without nets and says nothing more.
    scripted.services.Clear();
    scripted.services.statusText.clear();
    EXPECT_FALSE(mesh->CreateNets());
    EXPECT_EQ(scripted.services.CountCalls("MessageBox"), 0);
    EXPECT_FALSE(Model3D::HasNets(GetStellationMesh(*side, true)));

    // The sound cube, for contrast, has its one net of six squares.
    auto sound = OpenNamed("Cube");
    Model3D* whole = GetStellationMesh(*GetFaceStellation(sound->poly), true);
    ASSERT_TRUE(Model3D::HasNets(whole));
    EXPECT_EQ(scripted.services.CountCalls("MessageBox"), 0);
}

namespace
{
// The hull of n points spread evenly over the unit sphere: 2 n - 4 triangles.
std::unique_ptr<Poly> SpreadPointsHull(int n)
{
    std::vector<Vec3D> points;
    for (int i = 0; i < n; ++i)
    {
        const double z = 1.0 - (2.0 * i + 1.0) / n;
        const double r = std::sqrt(1.0 - z * z), turn = i * kPi * (3.0 - std::sqrt(5.0));
        points.push_back(Vec3D{r * std::cos(turn), r * std::sin(turn), z});
    }
    std::unique_ptr<SimplePoly> solid = MakePointPoly(points);
    if (!solid || !solid->ComputeConvexHull(0))
        return nullptr;
    return PolyFrom(solid.get());
}
}  // namespace

// A pane's frame that needs the faces' own mesh of a big model (the hull of 2,600 points spread
// over a sphere: 2 n - 4 = 5,196 triangles) asks for it after the frame instead of making it there,
// once however often it asks; outside a frame the mesh is made at once, as is a small model's
// inside one.
TEST(StellationMesh, ABigSidesMeshIsMadeAfterTheFrameThatAsksForIt)
{
    ScopedScriptedServices scripted;
    RecordingShell shell;
    ScopedShell scopedShell(&shell);
    constexpr int kPoints = 2600;
    std::unique_ptr<Poly> big = SpreadPointsHull(kPoints);
    ASSERT_TRUE(big);
    ASSERT_EQ(big->mFaces.mCount, 2 * kPoints - 4);
    ASSERT_GT(big->mFaces.mCount, kSideMeshMadeWhileDrawing);
    Stellation* side = GetFaceStellation(*big);
    {
        PaneFrameScope frame;
        EXPECT_EQ(GetStellationMesh(*side, false), nullptr);
        EXPECT_EQ(GetStellationMesh(*side, false), nullptr);
    }
    EXPECT_TRUE(side->mMeshAsked);
    EXPECT_EQ(shell.Count("RequestDerivedBuild"), 1);
    const Model3D* mesh = GetStellationMesh(*side, false);
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->GetNumFaces(), 2 * kPoints - 4);

    auto cube = OpenNamed("Cube");
    ASSERT_TRUE(cube);
    PaneFrameScope frame;
    const Model3D* small = GetStellationMesh(*GetFaceStellation(cube->poly), false);
    ASSERT_TRUE(small);
    EXPECT_EQ(small->GetNumFaces(), 6);
    EXPECT_EQ(shell.Count("RequestDerivedBuild"), 1);
}

// A pane's frame makes a small model's mesh in place, pumping nothing from inside its paint: a
// Cancel waiting in the progress window is left to the operation that opened it.
TEST(StellationMesh, AMeshMadeInAFrameLeavesTheProgressWindowAlone)
{
    std::unique_ptr<Poly> hull = SpreadPointsHull(2000);
    ASSERT_TRUE(hull);
    ASSERT_LE(hull->mFaces.mCount, kSideMeshMadeWhileDrawing);
    // Every reading of the clock is ten seconds on: the window is open from the first report.
    static int64_t now = 0;
    const ProgressClock previous = SetProgressClock([] { return now += 10000; });
    {
        ScopedScriptedServices scripted;
        RecordingShell shell;
        ScopedShell scopedShell(&shell);
        ProgressScope progress;
        ASSERT_TRUE(ShowProgress(0.0));
        const int before = scripted.services.progressPumps;
        scripted.services.cancelAtPump = before;
        {
            PaneFrameScope frame;
            const Model3D* mesh = GetStellationMesh(*GetFaceStellation(*hull), false);
            ASSERT_TRUE(mesh);
            EXPECT_EQ(mesh->GetNumFaces(), hull->mFaces.mCount);
        }
        EXPECT_EQ(scripted.services.progressPumps, before);
        EXPECT_FALSE(GetFaceStellation(*hull)->mMeshDeclined);
        EXPECT_FALSE(ShowProgress(kProgressKeepAlive));
    }
    SetProgressClock(previous);
}

// The tabs of a big model's new nets take seconds: they stop at a Cancel. Remade on nets that stand
// (a tab option changed), they are finished and the Cancel is held for the caller.
TEST(StellationMesh, TabsStopAtACancelOnlyWhileTheirNetsAreMade)
{
    std::unique_ptr<Poly> hull = SpreadPointsHull(2600);
    ASSERT_TRUE(hull);
    static int64_t now = 0;
    const ProgressClock previous = SetProgressClock([] { return now += 10000; });
    {
        ScopedScriptedServices scripted;
        RecordingShell shell;
        ScopedShell scopedShell(&shell);
        std::unique_ptr<Model3D> mesh = Model3D::CreateFromPoly(hull.get(), false);
        ASSERT_TRUE(mesh);
        ASSERT_TRUE(mesh->CreateNets());
        const auto finishedTabs = [&mesh] {
            int finished = 0;
            for (int i = 0; i < mesh->GetNumFaces(); ++i)
            {
                const Face3D* f = mesh->GetFace(i);
                for (int k = 0; k < f->mType->mNumSides; ++k)
                    finished += f->mEdges[size_t(k)].mTab && f->mEdges[size_t(k)].mTab->mNumTriIndices > 0;
            }
            return finished;
        };
        const int all = finishedTabs();
        ASSERT_GT(all, 2000);
        for (const bool withNewNets : {true, false})
        {
            SCOPED_TRACE(withNewNets ? "new nets" : "nets that stand");
            const NetProgressReports reports(withNewNets);
            ProgressScope progress;
            ASSERT_TRUE(ShowProgress(0.0));
            scripted.services.cancelAtPump = scripted.services.progressPumps;
            EXPECT_EQ(mesh->CreateTabs(), !withNewNets);
            if (withNewNets)
                EXPECT_LT(finishedTabs(), all / 2);
            else
            {
                EXPECT_EQ(finishedTabs(), all);
                EXPECT_FALSE(ShowProgress(kProgressKeepAlive));
            }
        }
    }
    SetProgressClock(previous);
}

// The corners of all 5,196 faces of a hull of 2,600 points (15,588 corners of facelets) are its 2,600
// vertices, each once and in the mesh's order, moved and scaled; one face gives its own three.
TEST(StellationMesh, TheCornersOfManyFacesAreEachVertexOnce)
{
    ScopedScriptedServices scripted;
    constexpr int kPoints = 2600;
    std::unique_ptr<Poly> big = SpreadPointsHull(kPoints);
    ASSERT_TRUE(big);
    std::unique_ptr<Model3D> mesh = Model3D::CreateFromPoly(big.get(), false);
    ASSERT_TRUE(mesh);
    ASSERT_EQ(mesh->GetNumVerts(), kPoints);
    std::vector<const Face3D*> all;
    for (const FaceVert* f = big->mFaces.mFirst; f; f = f->mNext)
        if (f->mFace3D)
            all.push_back(f->mFace3D);
    ASSERT_EQ(all.size(), size_t(2 * kPoints - 4));
    const Vec3D offset{0.5, 0.0, 0.0};
    const double scale = 2.0;
    const auto placed = [&](const Vec3D& p) { return Vec3D{(p.x + 0.5) * scale, p.y * scale, p.z * scale}; };
    std::vector<Vec3D> corners{Vec3D{9, 9, 9}};  // added to, not replaced
    Face3D::CollectElementVertices(all, offset, scale, corners);
    ASSERT_EQ(corners.size(), size_t(kPoints) + 1);
    for (int i = 0; i < kPoints; ++i)
        EXPECT_TRUE(Vec3Equal(corners[size_t(i) + 1], placed(mesh->GetVert(i)->mPos), 1e-12)) << i;

    std::vector<Vec3D> own;
    Face3D::CollectElementVertices({all.front()}, offset, scale, own);
    ASSERT_EQ(own.size(), 3u);
    for (const Vec3D& c : own)
    {
        int matches = 0;
        for (int k = 0; k < 3; ++k)
            matches += Vec3Equal(c, placed(all.front()->mEdges[size_t(k)].mVert->mPos), 1e-12);
        EXPECT_EQ(matches, 1);
    }
}

// The 5,196 facelet numbers of a big mesh seen face on in a window of 400 pixels pile up on the
// disc 300 pixels across: no more are drawn than one to a cell of the window, each still the
// number of the facelet whose centroid it stands on, and none from the far side.
TEST(StellationMesh, ThousandsOfFaceletNumbersKeepOneToACellOfTheWindow)
{
    ScopedScriptedServices scripted;
    ElementDisplayOptions& options = GetElementDisplayOptions();
    const int savedFlags = options.mDiagnosticLabelFlags;
    options.mDiagnosticLabelFlags = kDiagnosticFaceletNumbers;
    std::unique_ptr<Poly> big = SpreadPointsHull(2600);
    ASSERT_TRUE(big);
    Model3D* mesh = GetStellationMesh(*GetFaceStellation(*big), false);
    ASSERT_TRUE(mesh);
    ASSERT_EQ(mesh->GetNumFaces(), 5196);
    const double radius = mesh->GetRadius(), s = 0.75 / radius;
    const double faceOn[16] = {s, 0, 0, 0, 0, s, 0, 0, 0, 0, -s, 0, 0, 0, 0, 1};
    RecordingSceneDrawer drawer;
    drawer.textReach = SceneTextReach(faceOn, 400.0, 400.0, 1.0, true);
    {
        ScopedSceneDrawer scope(&drawer);
        mesh->DrawFaceNumbers(Transform3D(), 0);
    }
    int drawn = 0;
    for (const RecordingSceneDrawer::Call& call : drawer.calls)
        if (call.name == "DrawRasterText")
        {
            ++drawn;
            const Face3D* facelet = mesh->GetFace(std::stoi(call.text));
            ASSERT_TRUE(facelet);
            const Vec3D at{call.values[0], call.values[1], call.values[2]};
            EXPECT_LT(Vec3Distance(at, facelet->GetCentroid()), 1e-12);
            EXPECT_GT(at.z, -0.2 * radius);
        }
    // The disc covers about 20 x 26 cells of 16 x 12 pixels.
    EXPECT_GT(drawn, 200);
    EXPECT_LT(drawn, 600);
    options.mDiagnosticLabelFlags = savedFlags;
}
}  // namespace model_3d_build_test
