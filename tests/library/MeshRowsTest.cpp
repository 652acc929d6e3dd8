// Meshes and nets of the library's rows, one after another, and of the stellation its table names:
// the mesh's checks over every convex uniform and Johnson row.

#include "LibraryStateFixture.h"
#include "MeshRowFixtures.h"
#include "Model3DBuildFixture.h"
#include "Model3DReportFixture.h"
#include "NetFixture.h"
#include "NetFoldingFixture.h"
#include "NetPagesFixture.h"
#include "NetTabFixture.h"
#include "StellationFaceDrawingFixture.h"
#include "SurfaceChecks.h"

#include "kernel/NetTabSettings.h"
#include "kernel/RecordingSceneDrawer.h"
#include "kernel/ScriptedServices.h"
#include "kernel/TokenFile.h"
#include "kernel/UnitSettings.h"
#include "library/GeodesicSphere.h"
#include "library/LibraryEntry.h"
#include "library/PolyFromLibraryEntry.h"
#include "library/SceneFile.h"
#include "library/WenningerStellation.h"
#include "mesh/Edge3D.h"
#include "mesh/Model3D.h"
#include "mesh/Net.h"
#include "mesh/StellationMesh.h"
#include "model/CreatePoly.h"
#include "model/FaceType.h"
#include "model/Poly.h"
#include "model/PolyTemplate.h"
#include "model/SimplePoly.h"
#include "model/StellationSettings.h"
#include "model/SymGroup.h"
#include "operations/ParametricSolids.h"
#include "operations/PolyConversion.h"
#include "operations/PolySubdivide.h"
#include "stellation/PolyStellation.h"
#include "stellation/Stellation.h"
#include "stellation/StellationCell.h"
#include "stellation/StellationDiagram.h"
#include "stellation/StellationFacet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace model_3d_build_test
{
namespace
{
using Model3DBuildTest = Model3DBuildTestFixture<LibraryStateTest>;

// The published counts of the row; a family row without them has its built model's.
Counts RowCounts(const LibraryEntry& row, const Poly& poly)
{
    if (row.mNumFaces < 0)
        return {poly.mFaces.mCount, poly.mNumEdges, poly.mVerts.mCount};
    return {row.mNumFaces, row.mNumEdges, row.mNumVerts};
}
}  // namespace

TEST_F(Model3DBuildTest, ConvexUniformRowsMeshWithTheirCountsAndOneRunPerOrbit)
{
    ScopedScriptedServices scripted;
    int convexRows = 0;
    for (int position = 0; position < kNumUniformRows; ++position)
    {
        const LibraryEntry& row = Row(position);
        SCOPED_TRACE(std::to_string(position) + " " + row.mName);
        auto model = OpenRow(row);
        if (!model || !(model->poly.mFlags & Poly::kConvex))
            continue;
        ++convexRows;
        std::unique_ptr<Model3D> mesh = Model3D::CreateFromPoly(&model->poly, false);
        ASSERT_TRUE(mesh);
        CheckMesh(*mesh, RowCounts(row, model->poly), model->poly.GetSymGroup());
        // The chiral pair of vertex orbits of the two truncated solids; one orbit elsewhere.
        const std::string name = row.mName;
        const auto runs = VertexRuns(*mesh);
        if (name == "Truncated Cuboctahedron" || name == "Truncated Icosidodecahedron")
        {
            const int half = name == "Truncated Cuboctahedron" ? 24 : 60;
            ASSERT_EQ(runs.size(), 2u);
            EXPECT_EQ(runs[0].second, half);
            EXPECT_EQ(runs[1].second, half);
        }
        else
        {
            EXPECT_EQ(runs.size(), 1u);
        }
    }
    // The Platonic and Archimedean solids and the convex prisms and antiprisms of the table.
    EXPECT_GE(convexRows, 18 + 4);
}

TEST_F(Model3DBuildTest, JohnsonRowsMeshWithTheirCounts)
{
    ScopedScriptedServices scripted;
    for (int position = kFirstJohnson; position <= kLastJohnson; ++position)
    {
        const LibraryEntry& row = Row(position);
        SCOPED_TRACE(std::to_string(position) + " " + row.mName);
        auto model = OpenRow(row);
        ASSERT_TRUE(model);
        std::unique_ptr<Model3D> mesh = Model3D::CreateFromPoly(&model->poly, false);
        ASSERT_TRUE(mesh);
        CheckMesh(*mesh, RowCounts(row, model->poly), model->poly.GetSymGroup());
        EXPECT_EQ(mesh->mNumVertTypes, model->poly.GetSide(true).mNumFaceTypes);
    }
}
}  // namespace model_3d_build_test

namespace model_3d_report_test
{
namespace
{
using Model3DReportTest = Model3DReportTestFixture<LibraryStateTest>;
}  // namespace

TEST_F(Model3DReportTest, PartsOfLargeMeshesAreColouredWithoutDeepCalls)
{
    ScopedScriptedServices scripted;
    // 20,000 faces and more: a colouring that recursed once per facelet would run out of stack.
    auto torus = PolyFrom(CreateTorus(0.3, 200, 100).get());
    ASSERT_TRUE(torus);
    std::unique_ptr<Model3D> mesh = Model3D::CreateFromPoly(torus.get(), false);
    ASSERT_EQ(mesh->GetNumFaces(), 20000);
    for (FaceVert* f = torus->mFaces.mFirst; f; f = f->mNext)
        f->mColor.r = -1.0f;
    // Only the folds across the inside of the ring are reflex; around the tube every fold is convex,
    // so the whole ring is one part.
    EXPECT_EQ(mesh->ColorParts(), 1);
    int uncoloured = 0;
    for (const FaceVert* f = torus->mFaces.mFirst; f; f = f->mNext)
        uncoloured += f->mColor.r < 0.0f;
    EXPECT_EQ(uncoloured, 0);

    // A geodesic sphere of 20,480 triangles is one convex part.
    auto sphere = PolyFrom(CreateGeodesicSphere(32).get());
    ASSERT_TRUE(sphere);
    std::unique_ptr<Model3D> round = Model3D::CreateFromPoly(sphere.get(), false);
    ASSERT_EQ(round->GetNumFaces(), 20480);
    for (FaceVert* f = sphere->mFaces.mFirst; f; f = f->mNext)
        f->mColor.r = -1.0f;
    EXPECT_EQ(round->ColorParts(), 1);
}
}  // namespace model_3d_report_test

namespace net_folding_test
{
namespace
{
using NetFoldingTest = NetFoldingTestFixture<LibraryStateTest>;
}  // namespace

TEST_F(NetFoldingTest, ConvexUniformDualAndJohnsonNetsFoldOntoTheModelAndLieFlatAtZero)
{
    int rows = 0;
    for (int position = 0; position <= kLastJohnson; ++position)
    {
        const LibraryEntry& row = Row(position);
        SCOPED_TRACE(std::to_string(position) + " " + row.mName);
        auto model = OpenRow(row);
        ASSERT_TRUE(model);
        if (position < kNumUniformRows && !(model->poly.mFlags & Poly::kConvex))
            continue;
        ++rows;
        std::unique_ptr<Model3D> mesh = Model3D::CreateFromPoly(&model->poly, false);
        ASSERT_TRUE(mesh);
        CheckRow(*mesh);
        if (position < kFirstJohnson)
        {
            SCOPED_TRACE("dual");
            std::unique_ptr<Model3D> dual = Model3D::CreateFromPoly(&model->poly, true);
            ASSERT_TRUE(dual);
            CheckRow(*dual);
        }
    }
    EXPECT_GE(rows, 22 + 92);
}
}  // namespace net_folding_test

namespace net_pages_test
{
namespace
{
using NetPagesTest = NetPagesTestFixture<LibraryStateTest>;
}  // namespace

TEST_F(NetPagesTest, LayoutsOfConvexUniformNetsKeepTheirCellsApartAndInside)
{
    const PageRect page{500, 15000, 11000, 600};
    int checked = 0, severalPages = 0;
    for (int position = 0; position < 105; ++position)
    {
        const LibraryEntry& row = Row(position);
        auto model = OpenRow(row);
        if (!model || !(model->poly.mFlags & Poly::kConvex) || model->poly.mFaces.mCount > 62)
            continue;
        SCOPED_TRACE(row.mName);
        GetUnitSettings().mMaxFacesPerNet = 4;
        std::unique_ptr<Model3D> mesh = Model3D::CreateFromPoly(&model->poly, false);
        ASSERT_TRUE(mesh);
        mesh->CreateNets();
        // At a scale where the largest net takes about a third of the page's width.
        double largest = 0.0;
        for (const NetType* t = mesh->mNetTypes; t; t = t->mNext)
            largest = std::max({largest, t->mRadiusX, t->mRadiusY});
        ASSERT_GT(largest, 0.0);
        GetUnitSettings().mScale = 2600.0 / largest / GetUnitSettings().mTwipsPerUnit;
        GetUnitSettings().mNumExtraNets = 3;
        int total = 0, lowest = 0;
        NetPage* pages = LayOutAll(*mesh, page, total, lowest);
        ASSERT_TRUE(pages);
        severalPages += CountNetPages(pages) >= 2;
        int placed = 0;
        for (const NetPage* p = pages; p; p = p->mNext)
        {
            const std::vector<const PageItem*> items = Items(p);
            placed += int(items.size());
            for (size_t i = 0; i < items.size(); ++i)
            {
                const CellBox a = Cell(*items[i]);
                EXPECT_TRUE(a.left >= page.left && a.right <= page.right && a.bottom >= page.bottom && a.top <= page.top);
                for (size_t j = i + 1; j < items.size(); ++j)
                {
                    const CellBox b = Cell(*items[j]);
                    EXPECT_TRUE(a.right <= b.left || b.right <= a.left || a.top <= b.bottom || b.top <= a.bottom)
                        << i << " and " << j << " overlap: " << a.left << "," << a.top << "," << a.right << "," << a.bottom
                        << " / " << b.left << "," << b.top << "," << b.right << "," << b.bottom;
                }
            }
        }
        EXPECT_EQ(placed, total);
        FreeNetPages(pages);
        ++checked;
    }
    EXPECT_GE(checked, 10);
    EXPECT_GE(severalPages, checked / 2);
}
}  // namespace net_pages_test

namespace net_tab_test
{
namespace
{
using NetTabTest = NetTabTestFixture<LibraryStateTest>;
}  // namespace

TEST_F(NetTabTest, TabsOnConvexUniformAndJohnsonNetsNeverOverlapAndCoverTheSeams)
{
    std::map<std::string, int> symmetricSeams;
    for (const int tabType : {kTabTypeSingle, kTabTypeDouble})
    {
        GetNetTabSettings().tabType = tabType;
        const bool single = tabType == kTabTypeSingle;
        int rows = 0;
        for (int position = 0; position <= kLastJohnson; ++position)
        {
            const LibraryEntry& row = Row(position);
            SCOPED_TRACE(std::to_string(position) + " " + row.mName + (single ? " single" : " double"));
            auto model = OpenRow(row);
            ASSERT_TRUE(model);
            if (position < kNumUniformRows && !(model->poly.mFlags & Poly::kConvex))
                continue;
            ++rows;
            std::unique_ptr<Model3D> mesh = Model3D::CreateFromPoly(&model->poly, false);
            ASSERT_TRUE(mesh);
            mesh->CreateNets();
            std::string first;
            EXPECT_EQ(CountModelTabOverlaps(*mesh, &first), 0) << first;
            const SeamCount seams = CountSeams(*mesh, single);
            EXPECT_GT(seams.seams, 0);
            EXPECT_EQ(seams.none, 0);
            EXPECT_EQ(seams.meetingTabs, 0);
            if (single)
            {
                EXPECT_EQ(seams.bad, 0);
                if (seams.both)
                    symmetricSeams[row.mName] = seams.both;
            }
            else
            {
                EXPECT_EQ(seams.both, seams.seams);
                EXPECT_EQ(seams.cutWithoutTab, 0);
            }
            ForEachEdge(*mesh, [&](Edge3D& e) {
                if (e.mTab && e.mTab->mFirstPoint)
                {
                    EXPECT_LE(SteepestEndSide(e), kTan60 + 1e-6) << Edge3D::GetName(&e);
                }
            });
        }
        EXPECT_GE(rows, 22 + 92);
    }
    // Seams whose two sides the symmetry swaps carry a tab on each side even with single tabs.
    std::string names;
    for (const auto& [name, count] : symmetricSeams)
        names += name + " " + std::to_string(count) + "; ";
    RecordProperty("SymmetricSeams", names);
    std::printf("Seams with single tabs on both sides: %s\n", names.c_str());
    EXPECT_EQ(mScripted.services.calls.size(), 0u);
}
}  // namespace net_tab_test

namespace net_test
{
namespace
{
using NetTest = NetTestFixture<LibraryStateTest>;
}  // namespace

TEST_F(NetTest, ConvexUniformAndJohnsonRowsUnfoldIntoCongruentNonOverlappingNets)
{
    int convexUniform = 0;
    for (int position = 0; position <= kLastJohnson; ++position)
    {
        const LibraryEntry& row = Row(position);
        SCOPED_TRACE(std::to_string(position) + " " + row.mName);
        auto model = OpenRow(row);
        ASSERT_TRUE(model);
        if (position < kNumUniformRows && !(model->poly.mFlags & Poly::kConvex))
            continue;
        convexUniform += position < kNumUniformRows;
        std::unique_ptr<Model3D> mesh = Model3D::CreateFromPoly(&model->poly, false);
        ASSERT_TRUE(mesh);
        mesh->CreateNets();
        CheckNets(*mesh);
        if (position < kFirstJohnson && model->poly.mFaces.mCount <= 120)
        {
            EXPECT_TRUE(mesh->HasSingleNet()) << CountNets(*mesh) << " nets";
        }
        // The duals of the convex uniform solids, whose vertex rings start the nets.
        if (position < kFirstJohnson)
        {
            SCOPED_TRACE("dual");
            std::unique_ptr<Model3D> dual = Model3D::CreateFromPoly(&model->poly, true);
            ASSERT_TRUE(dual);
            dual->CreateNets();
            CheckNets(*dual);
            EXPECT_TRUE(dual->HasSingleNet()) << CountNets(*dual) << " nets";
        }
    }
    EXPECT_GE(convexUniform, 22);
    EXPECT_EQ(mScripted.services.calls.size(), 0u) << mScripted.services.calls[0].text;
}

TEST_F(NetTest, EveryUniformRowPutsEachFaceletInExactlyOneNet)
{
    ScopedScriptedServices scripted;
    for (int position = 0; position < kNumUniformRows; ++position)
    {
        const LibraryEntry& row = Row(position);
        SCOPED_TRACE(std::to_string(position) + " " + row.mName);
        auto model = OpenRow(row);
        ASSERT_TRUE(model);
        for (bool dual : {false, true})
        {
            Stellation* side = dual ? GetVertStellation(model->poly) : GetFaceStellation(model->poly);
            ASSERT_TRUE(side);
            Model3D* mesh = GetStellationMesh(*side, true);
            if (!mesh)
                continue;
            std::set<const Face3D*> seen;
            for (const NetType* type = mesh->mNetTypes; type; type = type->mNext)
                for (int n = 0; n < type->mNumNets; ++n)
                {
                    int facelets = 0, joins = 0;
                    for (const Face3D* f = type->mNets[size_t(n)].mFirstFace; f; f = f->mNextInNet)
                    {
                        ++facelets;
                        EXPECT_TRUE(seen.insert(f).second);
                        for (int k = 0; k < f->mType->mNumSides; ++k)
                            joins += (f->mEdges[size_t(k)].mFlags & kEdge3DJoined) != 0;
                    }
                    EXPECT_EQ(joins, facelets - 1);
                }
            EXPECT_EQ(int(seen.size()), mesh->GetNumFaces());
        }
    }
    // The checks of the degenerate rows (vertex orbits smaller than the group) stay out of sight.
    EXPECT_EQ(scripted.services.CountCalls("MessageBox"), 0);
}

// The drilled solid's square type starts four nets whose growth fights over the octagons between
// them: the copies of one start grew into unalike nets, which a single cut keeps from merging, and
// every copy is read (drawn, labelled, laid out) facelet for facelet on its type's first net.
TEST_F(NetTest, SingleCutsOnADrilledSolidLeaveEveryCopyLyingOnItsFirstNet)
{
    auto model = OpenRow(*FindLibraryEntry("Two-Hole Drilled Truncated Cuboctahedron", nullptr, false));
    ASSERT_TRUE(model);
    std::unique_ptr<Model3D> mesh = Model3D::CreateFromPoly(&model->poly, false);
    ASSERT_TRUE(mesh);
    mesh->CreateNets();
    CheckNets(*mesh);
    std::vector<Edge3D*> edges;
    ForEachEdge(*mesh, [&](Edge3D& e) {
        if (e.mFlags & kEdge3DCanonical)
            edges.push_back(&e);
    });
    int split = 0;
    for (Edge3D* e : edges)
    {
        SCOPED_TRACE(Edge3D::GetName(e));
        e->ToggleCut(false);
        CheckNets(*mesh);
        for (const NetType* t = mesh->mNetTypes; t; t = t->mNext)
            split += t->mNumNets > 1;
        e->ToggleCut(false);
    }
    EXPECT_GT(split, 0);
}

// Undo gives a model back from a plain copy of it, whose coordinates differ from the library's in
// their last bits. In the plane of these blends' top faces a facet's regions lie some inside the
// face and some outside (the faces there have less symmetry than the facet's turns), and whether
// the facet was on the model's surface hung on which region came first: the copy's surface and nets
// were not the model's.
TEST_F(NetTest, AStarModelAndItsCopyHaveOneSurfaceAndOneSetOfNets)
{
    for (const char* name : {"Crossed Pentagrammic Cupolaic Blend", "Crossed Heptagrammic Cupolaic Blend"})
    {
        SCOPED_TRACE(name);
        const LibraryEntry* row = FindLibraryEntry(name, nullptr, false);
        ASSERT_NE(row, nullptr);
        auto model = OpenRow(*row);
        ASSERT_TRUE(model);
        std::unique_ptr<SimplePoly> copy =
            CreateSimplePoly(model->poly, Poly::kConvertBase | Poly::kConvertKeepPolytope, nullptr, nullptr);
        ASSERT_NE(copy, nullptr);
        copy->mFlags |= SimplePoly::kKeepOrientation | SimplePoly::kKeepCentre | SimplePoly::kKeepRealSize;
        Poly again;
        ASSERT_TRUE(CreatePoly(copy.get(), &again, true, true));

        // Per plane type, the facets on the model's faces; then the nets, "copies x facelets".
        const auto surface = [](Poly& poly) {
            std::vector<std::string> found;
            Stellation* side = GetFaceStellation(poly);
            Model3D* mesh = side ? GetStellationMesh(*side, false) : nullptr;
            if (!mesh || !MakeStellationNets(*side))
                return found;
            for (FaceType* type = side->mSide.mFirstFaceType; type; type = type->mNextFaceType)
            {
                std::string facets;
                for (const StellationFacet* f = GetStellationDiagram(type)->mFacets; f; f = f->next)
                    if (f->mFlags & kFacetOnOriginalFace)
                        facets += std::to_string(f->mIndex) + " ";
                found.push_back(facets);
            }
            found.push_back(std::to_string(mesh->GetNumFaces()) + " facelets");
            for (const NetType* t = mesh->mNetTypes; t; t = t->mNext)
                found.push_back(std::to_string(t->mNumNets) + " x " + std::to_string(t->GetNumFaces()));
            return found;
        };
        const std::vector<std::string> opened = surface(model->poly);
        ASSERT_GT(opened.size(), 3u);
        EXPECT_EQ(surface(again), opened);
    }
}

// The far corners of this near miss's final stellation are cut by lines meeting at shallow angles,
// and its coordinates are true to about 1e-11: the diagram vertices that stand for one corner lie up to
// 1e-6 apart there. The builder left such corners out (1,007 of them), and a model made of the mesh
// (Put in Memory from its net pane) had faces with a missing corner.
TEST_F(NetTest, TheFinalStellationOfANearMissPlacesEveryCorner)
{
    ScopedScriptedServices asked;
    auto model = OpenRow(*FindLibraryEntry("Decagonal-faced Near Miss", nullptr, false));
    ASSERT_TRUE(model);
    Stellation* stellation = GetShownStellation(model->poly);
    ASSERT_TRUE(stellation);
    CreateStellation(model->poly, stellation, kStellationBuilt);
    stellation->GoToFinal(true);
    Model3D* mesh = GetStellationMesh(*stellation, false);
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->mFlags & kModel3DUnsound, 0u);
    int unplaced = 0;
    for (const Face3DType* type = mesh->mFaceTypes; type; type = type->mNext)
        for (int k = 0; k < type->mNumFaces; ++k)
            for (int e = 0; e < type->mNumSides; ++e)
                unplaced += type->mFaces[size_t(k)].mEdges[size_t(e)].mVert ? 0 : 1;
    EXPECT_EQ(unplaced, 0);

    // The outermost stellation is a closed surface: every edge between exactly two faces.
    asked.services.Clear();
    std::unique_ptr<SimplePoly> made = mesh->CreateSimplePoly(kMeshConvertNoHolesWarning, nullptr);
    ASSERT_TRUE(made);
    EXPECT_EQ(asked.services.CountCalls("MessageBox"), 0);
    const SurfaceModel surface = SurfaceModelOf(*made);
    int open = 0;
    for (const auto& [edge, faces] : FacesByEdge(surface))
        open += faces.size() == 2 ? 0 : 1;
    EXPECT_EQ(open, 0);

    // Made a model (Retrieve from Memory) it keeps the symmetry of the solid it was cut from, and a
    // save of it reads back as the same model. The search missed its two-fold axes, which run
    // through slivers of the hull whose normals lean 4e-7: the model fell back to no symmetry with an
    // internal message, and reading a save back did so again and refused the file.
    made->mFlags |= SimplePoly::kKeepOrientation | SimplePoly::kKeepCentre;
    Poly fromMesh;
    asked.services.Clear();
    ASSERT_TRUE(CreatePoly(made.get(), &fromMesh, false, false));
    EXPECT_EQ(asked.services.CountCalls("MessageBox"), 0);
    ASSERT_TRUE(fromMesh.mGroup);
    EXPECT_EQ(fromMesh.mGroup->mKind, SymGroup::kIcosahedral);
    EXPECT_EQ(fromMesh.mGroup->mReflection, SymGroup::kHorizontal);
    const std::string path = ::testing::TempDir() + "/stellated-near-miss.orva";
    asked.services.Clear();
    ASSERT_TRUE(WriteSceneFile(path.c_str(), kIoAscii, &fromMesh, 0));
    Poly back;
    PolyTemplate templ;
    EXPECT_TRUE(
        ReadSceneFile(path.c_str(), &back, &templ, kSceneModelOnly | kSceneKeepSettings, nullptr, nullptr, nullptr));
    std::remove(path.c_str());
    EXPECT_EQ(asked.services.CountCalls("MessageBox"), 0);
    EXPECT_EQ(back.mVerts.mCount, fromMesh.mVerts.mCount);
    EXPECT_EQ(back.mFaces.mCount, fromMesh.mFaces.mCount);
    EXPECT_EQ(back.mNumEdges, fromMesh.mNumEdges);
    ASSERT_TRUE(back.mGroup);
    EXPECT_EQ(back.mGroup->mKind, SymGroup::kIcosahedral);
}

// A mesh with a corner the builder could not place is shown, but not made a model: every later step
// trusts a model's faces to have all their corners.
TEST_F(NetTest, AMeshWithUnplacedCornersIsNotMadeAModel)
{
    ScopedScriptedServices asked;
    auto cube = OpenRow(*FindLibraryEntry("Cube", nullptr, false));
    ASSERT_TRUE(cube);
    std::unique_ptr<Model3D> mesh = Model3D::CreateFromPoly(&cube->poly, false);
    ASSERT_TRUE(mesh && mesh->mFaceTypes);
    Edge3D& corner = mesh->mFaceTypes->mFaces[0].mEdges[0];
    Vert3D* const placed = corner.mVert;
    corner.mVert = nullptr;
    asked.services.Clear();
    EXPECT_EQ(mesh->CreateSimplePoly(kMeshConvertNoHolesWarning, nullptr), nullptr);
    ASSERT_EQ(asked.services.CountCalls("MessageBox"), 1);
    EXPECT_EQ(asked.services.LastCall("MessageBox")->text.find("Internal"), std::string::npos);
    asked.services.Clear();
    EXPECT_EQ(mesh->CreateSimplePoly(kMeshConvertNoHolesWarning | kMeshConvertQuiet, nullptr), nullptr);
    EXPECT_EQ(asked.services.CountCalls("MessageBox"), 0);
    corner.mVert = placed;
}

TEST_F(NetTest, LargeModelsUnfoldIntoCongruentNonOverlappingNets)
{
    PolyTemplate templ;
    Poly icosahedron;
    ASSERT_TRUE(CreateFromLibraryEntry(icosahedron, &templ, FindLibraryEntry("Icosahedron", nullptr, false), false));
    std::unique_ptr<SimplePoly> geodesic = Subdivide(icosahedron, true, 7);
    std::unique_ptr<SimplePoly> torus = CreateTorus(0.3, 40, 25);
    for (SimplePoly* source : {geodesic.get(), torus.get()})
    {
        auto poly = PolyFrom(source);
        ASSERT_TRUE(poly);
        std::unique_ptr<Model3D> mesh = Model3D::CreateFromPoly(poly.get(), false);
        mesh->CreateNets();
        CheckNets(*mesh);
        // A second build from scratch gives the same nets.
        const int types = mesh->GetNumNetTypes(), nets = CountNets(*mesh);
        mesh->CreateNets();
        EXPECT_EQ(mesh->GetNumNetTypes(), types);
        EXPECT_EQ(CountNets(*mesh), nets);
    }
}
}  // namespace net_test

namespace stellation_face_drawing_test
{
namespace
{
using StellationFaceDrawing = StellationFaceDrawingFixture<LibraryStateTest>;

// The icosahedron's stellation taken to the compound of five tetrahedra, whose faces are crossed by
// boundaries of cells.
void IncludeFiveTetrahedra(Poly& poly)
{
    Stellation* st = GetFaceStellation(poly);
    for (StellationCell* c = st->mFirstCell; c; c = c->next)
    {
        bool in = false;
        for (const StellationRun& run : GetWenningerStellationRuns(24))
            in = in || (c->mIndex >= run.first && c->mIndex <= run.last);
        StellationCell::SetIncluded(c, in);
    }
}
}  // namespace

TEST_F(StellationFaceDrawing, CellLinesLieOnEveryFaceOnceARingExceptUnderTheSelectedFacesDiagram)
{
    Poly& poly = Stellated("Icosahedron", 0);
    IncludeFiveTetrahedra(poly);
    GetStellationSettings().showCellLines = true;
    const ColorRGB cell = GetStellationSettings().cellLineColor;
    struct Case
    {
        const char* name;
        bool stencil;
        int drawingsPerFace;
    };
    // Each face alone in its plane and convex: once, even with the stencil chosen, which would
    // draw them twice, marking and clearing.
    for (const Case& c : {Case{"stencil", true, 1}, Case{"plain", false, 1}})
    {
        SCOPED_TRACE(c.name);
        drawer.calls.clear();
        drawer.coplanarStencil = c.stencil;
        poly.DrawBaseModel(1.0, 1.0);
        int drawings = 0;
        std::vector<int> perDrawing;
        const RecordingSceneDrawer::Call* lastTriangle = nullptr;
        for (size_t i = 0; i < drawer.calls.size(); ++i)
        {
            const auto& call = drawer.calls[i];
            if (call.name == "AddTriangle")
                lastTriangle = &call;
            if (call.name != "DrawLines")
                continue;
            ++drawings;
            perDrawing.push_back(int(call.values[0]));
            for (int k = 1; k <= int(call.values[0]); ++k)
            {
                const auto& line = drawer.calls[i + size_t(k)];
                EXPECT_FLOAT_EQ(float(line.values[6]), cell.r);
                if (lastTriangle && !c.stencil)
                {
                    EXPECT_TRUE(InPlaneOfRing({lastTriangle}, &line.values[0]));
                }
            }
        }
        // The twenty faces are alike: the same lines on each.
        EXPECT_EQ(drawings, 20 * c.drawingsPerFace);
        ASSERT_FALSE(perDrawing.empty());
        for (int n : perDrawing)
            EXPECT_EQ(n, perDrawing[0]);
        EXPECT_GT(perDrawing[0], 0);
    }

    // The selected face's plane shows its diagram instead.
    drawer.calls.clear();
    drawer.coplanarStencil = false;
    poly.mSelectedFace = poly.mFaces.mFirst;
    Poly::SetSelectedFaceDisplay(1);
    poly.DrawBaseModel(1.0, 1.0);
    EXPECT_EQ(drawer.CountCalls("DrawLines"), 19);
    poly.mSelectedFace = nullptr;
}
}  // namespace stellation_face_drawing_test
