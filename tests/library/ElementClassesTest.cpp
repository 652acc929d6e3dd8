// The face, edge and vertex types of library models as opened, under every subgroup the symmetry
// box offers, and after constructions, checked against the orbits of the group in force (found in
// ElementOrbits.cpp from the group's operations and the positions alone), and the nets made under
// each subgroup covering their mesh (NetCover.cpp); none of it may raise a message.

#include "ElementOrbits.h"
#include "NetCover.h"
#include "LibraryStateFixture.h"
#include "OperationTestModels.h"

#include "kernel/ScriptedServices.h"
#include "library/LibraryEntry.h"
#include "library/LibraryLookup.h"
#include "library/PolyFromLibraryEntry.h"
#include "model/ConvexHull.h"
#include "model/CreatePoly.h"
#include "model/FaceVert.h"
#include "model/Poly.h"
#include "model/PolyTemplate.h"
#include "model/SimplePoly.h"
#include "model/SymDescriptor.h"
#include "model/SymGroup.h"
#include "model/VertexFans.h"
#include "model/WatermanHull.h"
#include "operations/Augmenter.h"
#include "operations/PolyConversion.h"
#include "operations/PolyMenuCommands.h"
#include "operations/PolySubdivide.h"
#include "operations/PolyZonohedra.h"
#include "operations/Zonohedron.h"
#include "stellation/Stellation.h"
#include "stellation/StellationPlanes.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace element_classes_test
{
namespace
{
std::string Messages(const ScriptedServices& services)
{
    std::string text;
    for (const ScriptedServices::Call& call : services.calls)
    {
        if (call.kind != "Status")
            text += call.kind + " \"" + call.caption + "\": " + call.text + "\n";
    }
    return text;
}

void ExpectClasses(const Poly& poly, const std::string& what)
{
    for (const std::string& fault : ElementOrbitFaults(poly))
        ADD_FAILURE() << what << ": " << fault;
}

bool IsUniform(const LibraryEntry& row)
{
    return row.mCategory >= LibraryEntry::kCategoryPlatonic && row.mCategory < LibraryEntry::kCategoryPrisms &&
           !(row.mFlags & LibraryEntry::kParametricFamily);
}

bool IsOther(const LibraryEntry& row)
{
    return row.mCategory == LibraryEntry::kCategoryJohnson || row.mCategory == LibraryEntry::kCategoryNearMisses ||
           row.mCategory == LibraryEntry::kCategoryPyramids || row.mCategory == LibraryEntry::kCategoryPrisms;
}

std::vector<int> Rows(bool (*pick)(const LibraryEntry&))
{
    std::vector<int> rows;
    const auto table = GetLibraryTable();
    for (size_t i = 0; i < table.size(); ++i)
    {
        if (pick(table[i]))
            rows.push_back(int(i));
    }
    return rows;
}

// A family row whose stored parameters its family refuses takes the first legal {n/d} for its n.
void MakeParamsLegal(LibraryEntry& row)
{
    if (!(row.mFlags & LibraryEntry::kParametricFamily))
        return;
    int n = 0, d = 0;
    row.GetParams(n, d);
    if (row.SetParams(n, d, false))
        return;
    for (int k = 1; k < n; ++k)
    {
        if (row.SetParams(n, k, false))
            return;
    }
}

// Opens the row as the library box does; false (with nothing said) for a row that has no data.
bool Open(Poly& poly, PolyTemplate& templ, LibraryEntry& row, ScriptedServices& services)
{
    MakeParamsLegal(row);
    if (CreateFromLibraryEntry(poly, &templ, &row, false))
        return true;
    const ScriptedServices::Call* call = services.LastCall("MessageBox");
    if (call && call->text.find("cannot be built yet") != std::string::npos)
    {
        services.Clear();
        return false;
    }
    ADD_FAILURE() << row.mName << " does not open: " << Messages(services);
    return false;
}

int CountSubgroups(const SymGroup* full)
{
    SymDescriptor d;
    int rot = 0, refl = 0, count = 0;
    while (SymGroup::NextSubgroup(full, d, rot, refl))
        ++count;
    return count;
}

class ElementClasses : public LibraryStateTest
{
protected:
    ScopedModelScale mScale;
    ScopedScriptedServices mScripted;
};

// Nets cost far more than types on the star models, so every row gets them under its full group
// and a few subgroups of each family, and a few rows (both sides) under every choice.
bool ChecksNetsUnder(const std::string& group)
{
    for (const char* name : {"Th", "D4h", "D2d", "D3d", "D5d", "S4", "S10", "C4v"})
        if (group == name)
            return true;
    return false;
}

bool ChecksNetsUnderEveryGroup(const std::string& row)
{
    for (const char* name : {"Octahedron", "Truncated Cuboctahedron", "Snub Cube", "Tetrahemihexahedron",
                             "Great Dodecahedron", "Small Dodecahemicosahedron"})
        if (row == name)
            return true;
    return false;
}

class UniformUnderSubgroups : public ::testing::TestWithParam<int>
{
protected:
    ScopedModelScale mScale;
    ScopedScriptedServices mScripted;
};
}  // namespace

// Every uniform polyhedron, Johnson solid, near miss, pyramid, cupola, prism and antiprism as it
// opens: its types are the orbits of its own group.
TEST_F(ElementClasses, LibraryModelsAsOpened)
{
    std::map<int, int> opened;  // category -> rows opened
    for (bool (*pick)(const LibraryEntry&) : {&IsUniform, &IsOther})
    {
        for (int position : Rows(pick))
        {
            LibraryEntry& row = GetLibraryTable()[size_t(position)];
            const std::string what = std::to_string(position) + " " + row.mName;
            mScripted.services.Clear();
            PolyTemplate templ;
            Poly poly;
            if (!Open(poly, templ, row, mScripted.services))
                continue;
            ++opened[row.mCategory];
            ExpectClasses(poly, what);
            EXPECT_EQ(Messages(mScripted.services), "") << what;
        }
    }
    // Every row opens but the near miss that has no data yet.
    std::map<int, int> rows;
    for (bool (*pick)(const LibraryEntry&) : {&IsUniform, &IsOther})
    {
        for (int position : Rows(pick))
            ++rows[GetLibraryTable()[size_t(position)].mCategory];
    }
    --rows[LibraryEntry::kCategoryNearMisses];
    EXPECT_EQ(opened, rows);
    EXPECT_EQ(opened[LibraryEntry::kCategoryJohnson], 92);
}

// Each uniform polyhedron under every choice of the symmetry box, in its order: its types, and the
// nets made from them.
TEST_P(UniformUnderSubgroups, EveryChoice)
{
    const LibraryEntry& row = GetLibraryTable()[size_t(GetParam())];
    PolyTemplate templ;
    Poly poly;
    ASSERT_TRUE(CreateFromLibraryEntry(poly, &templ, &row, false)) << row.mName;
    ASSERT_TRUE(poly.mGroup);
    const int choices = CountSubgroups(poly.mGroup.get());
    RecordProperty("choices", choices);
    int asked = 0;
    for (int choice = 0; choice < choices; ++choice)
    {
        mScripted.services.Clear();
        int first = choice, second = -1;
        ASSERT_TRUE(poly.SetSymmetry(first, second)) << row.mName << " choice " << choice;
        SymDescriptor d;
        int rot = 0, refl = 0;
        SymGroup::GetSubgroup(poly.mFullGroup.get(), choice, d, rot, refl);
        const std::string what = std::string(row.mName) + " under " + SymGroup::GetSymbols(&d, " ");
        ExpectClasses(poly, what);
        EXPECT_EQ(Messages(mScripted.services), "") << what;
        mScripted.services.Clear();
        // The nets the panes would show, on the mesh built from these types.
        const bool everyGroup = ChecksNetsUnderEveryGroup(row.mName);
        if (!everyGroup && choice > 0 && !ChecksNetsUnder(SymGroup::GetSchoenflies(poly.mGroup.get())))
            continue;
        for (bool dual : {false, true})
        {
            if (dual && !everyGroup)
                continue;
            if (NetsAskFirst(poly, dual))
                ++asked;
            else
                for (const std::string& fault : NetCoverFaults(poly, dual))
                    ADD_FAILURE() << what << (dual ? " dual" : "") << " nets: " << fault;
        }
        EXPECT_EQ(Messages(mScripted.services), "") << what << " nets";
    }
    // Small subgroups of the big star models make stellations the user is asked about first.
    RecordProperty("nets asked first", asked);
}

INSTANTIATE_TEST_SUITE_P(Rows, UniformUnderSubgroups, ::testing::ValuesIn(Rows(&IsUniform)),
                         [](const ::testing::TestParamInfo<int>& info) { return std::to_string(info.param); });

namespace
{
// The library row made into an analysed model; null (after a failure) when it cannot be.
std::unique_ptr<Poly> OpenNamed(const char* name)
{
    LibraryEntry* row = FindLibraryEntry(name, nullptr, false);
    if (!row)
    {
        ADD_FAILURE() << "no row " << name;
        return nullptr;
    }
    auto poly = std::make_unique<Poly>();
    PolyTemplate templ;
    if (!CreateFromLibraryEntry(*poly, &templ, row, false))
    {
        ADD_FAILURE() << name << " does not open";
        return nullptr;
    }
    return poly;
}

void ExpectAdopted(std::unique_ptr<SimplePoly> made, const std::string& what, ScriptedServices& services)
{
    ASSERT_TRUE(made) << what;
    Poly poly;
    ASSERT_TRUE(CreatePoly(made.get(), &poly, false, true)) << what;
    ASSERT_TRUE(poly.mGroup) << what;
    ExpectClasses(poly, what + " (" + SymGroup::GetSchoenflies(poly.mGroup.get()) + ")");
    EXPECT_EQ(Messages(services), "") << what;
}

std::unique_ptr<SimplePoly> HullOf(std::unique_ptr<SimplePoly> model)
{
    if (!model)
        return nullptr;
    MergeCoincidentVerts(*model);
    return CreateConvexHull(model.get(), kHullColorMode);
}
}  // namespace

// Constructions whose results the group in force must type: zonohedra, geodesic spheres, hulls,
// Waterman polyhedra and duals.
TEST_F(ElementClasses, ConstructedModels)
{
    std::unique_ptr<Poly> icosahedron = OpenNamed("Icosahedron");
    ASSERT_TRUE(icosahedron);
    ExpectAdopted(Zonohedrify(*icosahedron, ZoneOptions()), "zonohedrified icosahedron", mScripted.services);
    for (int frequency : {2, 3, 4})
        ExpectAdopted(Subdivide(*icosahedron, true, frequency), "geodesic sphere " + std::to_string(frequency),
                      mScripted.services);

    std::unique_ptr<Poly> trapezohedron = OpenNamed("Decagonal Antiprism");
    ASSERT_TRUE(trapezohedron);
    trapezohedron->mShowDual = true;
    ExpectAdopted(Subdivide(*trapezohedron, false, 2), "subdivided decagonal trapezohedron", mScripted.services);

    std::unique_ptr<Poly> dodecahedron = OpenNamed("Dodecahedron");
    ASSERT_TRUE(dodecahedron);
    ExpectAdopted(HullOf(CreateBaseAndDualCompound(*dodecahedron, kCompoundQuiet)),
                  "hull of the dodecahedron and its dual", mScripted.services);
    ExpectAdopted(Subdivide(*dodecahedron, false, 2), "subdivided dodecahedron", mScripted.services);

    for (int root : {2, 5, 7})
        ExpectAdopted(CreateWatermanHull(kWatermanLatticePoint, root), "Waterman root " + std::to_string(root),
                      mScripted.services);

    // The cube with a square pyramid on one face.
    std::unique_ptr<Poly> cube = OpenNamed("Cube");
    ASSERT_TRUE(cube);
    cube->GetSide(false).mSelectedFace = cube->mFaces.mFirst;
    Augmenter& augmenter = GetAugmenter(*cube);
    augmenter.Clear();
    ASSERT_TRUE(BeginAugmentation(*cube, Augmenter::kAddPyramid | Augmenter::kHeightEqualEdges, augmenter));
    ExpectAdopted(CreateAugmentedPoly(augmenter.mFlags, augmenter), "cube with a pyramid", mScripted.services);

    for (const char* name : {"Snub Cube", "Snub Dodecahedron", "Truncated Cube", "Great Dodecahedron"})
    {
        std::unique_ptr<Poly> poly = OpenNamed(name);
        ASSERT_TRUE(poly);
        std::unique_ptr<SimplePoly> plain = CreateSimplePoly(*poly, Poly::kConvertBase, nullptr, nullptr);
        ASSERT_TRUE(plain) << name;
        ExpectAdopted(SimplePoly::CreateDual(plain.get(), 1.0), std::string("dual of ") + name, mScripted.services);
    }
}

// Solids round an axis of high order, as a Stellation Planes table of an N-fold group builds them: the
// whole group is found (often more than the table's), with its orbits.
TEST_F(ElementClasses, SolidsRoundAnAxisOfHighOrder)
{
    using G = SymGroup;
    struct Case
    {
        const char* name;
        int kind, n, reflection;
        std::vector<std::array<double, 4>> rows;  // x, y, z, radius; the main axis is y
        int verts, faces, order;                   // the order counts reflections
    };
    // More rotations than the detection lists one by one (240), and vertices or faces of hundreds.
    const Case cases[] = {
        // Copies of a slanted plane by the 151 half turns fall between those by the 151 turns.
        {"302-gonal bipyramid", G::kDihedral, 151, G::kHorizontal, {{0, 1, 1, 1}}, 304, 604, 4 * 302},
        {"127-gonal prism", G::kDihedral, 127, G::kHorizontal, {{0, 1, 0, 1}, {1, 0, 0, 1}}, 2 * 127, 129,
         4 * 127},
        {"150-gonal bipyramid from a pyramidal table", G::kPyramidal, 150, G::kHorizontal, {{0, 1, 1, 1}}, 152,
         300, 4 * 150},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PlaneList rows;
        for (const auto& r : c.rows)
            rows.Append(PlaneEquation::CreateFromValues(r[0], r[1], r[2], r[3]));
        std::unique_ptr<SimplePoly> solid = BuildPlanesSolid(rows, c.kind, c.n, c.reflection);
        ASSERT_TRUE(solid);
        Poly poly;
        ASSERT_TRUE(CreatePoly(solid.get(), &poly, false, true));
        EXPECT_EQ(poly.mVerts.mCount, c.verts);
        EXPECT_EQ(poly.mFaces.mCount, c.faces);
        ASSERT_TRUE(poly.mGroup);
        EXPECT_EQ(poly.mGroup->mKind, G::kDihedral);
        EXPECT_EQ(poly.mGroup->mOrder * (poly.mGroup->mReflection == G::kChiral ? 1 : 2), c.order);
        ExpectClasses(poly, std::string(c.name) + " (" + SymGroup::GetSchoenflies(poly.mGroup.get()) + ")");
        EXPECT_EQ(Messages(mScripted.services), "");
    }
}

// Tips 10,000 times farther out than the equator: the equator's corners lie closer to straight than the
// tolerance, so the hull keeps few of them and names few of the axes. The group is still found whole,
// with every element typed by its orbits. Its ring's corners differ in x by about the tolerance, where
// a search in a tolerant order of positions lost edges.
TEST_F(ElementClasses, ASpindleTooThinForTheHullGetsItsWholeGroup)
{
    PlaneList rows;
    rows.Append(PlaneEquation::CreateFromValues(0, 1, 10000, 1));
    std::unique_ptr<SimplePoly> solid = BuildPlanesSolid(rows, SymGroup::kDihedral, 151, SymGroup::kHorizontal);
    ASSERT_TRUE(solid);
    Poly poly;
    ASSERT_TRUE(CreatePoly(solid.get(), &poly, false, true));
    EXPECT_EQ(poly.mVerts.mCount, 304);
    EXPECT_EQ(poly.mFaces.mCount, 604);
    ASSERT_TRUE(poly.mGroup);
    EXPECT_EQ(std::string(SymGroup::GetSchoenflies(poly.mGroup.get())), "D302h");
    EXPECT_EQ(poly.mGroup->mOrder, 2 * 302);
    ExpectClasses(poly, "spindle");
    EXPECT_EQ(Messages(mScripted.services), "");
}
}  // namespace element_classes_test
