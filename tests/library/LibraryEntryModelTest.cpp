/*
 * Builds models from library rows and compares them with published geometry.
 * CreateFromLibraryEntry fills a Poly with the help of a PolyTemplate, either at once or stepwise,
 * while LibraryEntry::CreatePoly returns a plain SimplePoly of a row or its dual. The tests check
 * counts, symmetry, edge lengths and density, and also that a row without a builder leaves the
 * model as it was. Scripted services record message boxes, so a test can require a message or its
 * absence. A family row needs its n and d set before the build, because the build takes them from
 * the row.
 */
#include "LibraryStateFixture.h"

#include "kernel/ScriptedServices.h"
#include "library/LibraryEntry.h"
#include "library/LibraryParameter.h"
#include "kernel/Mat3.h"
#include "library/PolyFromLibraryEntry.h"
#include "model/Edge.h"
#include "model/FaceVert.h"
#include "model/Poly.h"
#include "model/PolyTemplate.h"
#include "model/SimplePoly.h"
#include "model/SymGroup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <string>
#include <utility>

namespace library_entry_model_test
{
namespace
{
class LibraryEntryModelTest : public LibraryStateTest
{
};
}  // namespace

TEST_F(LibraryEntryModelTest, RowsWithoutABuilderSayWhyAndLeaveTheModelAlone)
{
    // A null message means that only the wording common to both cases is checked.
    struct Case
    {
        const char* name;
        int position;
        const char* message;
    };
    const Case cases[] = {
        {"near miss without data", 198,
         "\"Dodecagonal-faced Polyhedron\" cannot be built yet: the coordinates of this model are not available in this "
         "version."},
        {"toroid without data", 214, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ScopedScriptedServices scripted;
        Poly poly;
        // Gives the model a known entry and name first, so that the checks after the failed build
        // can tell whether anything was overwritten. It adds no faces, which is why a face count
        // of 0 is expected below.
        poly.SetFromLibraryEntry(&Row(0));
        PolyTemplate templ;
        EXPECT_FALSE(CreateFromLibraryEntry(poly, &templ, &Row(c.position), false));
        const ScriptedServices::Call* call = scripted.services.LastCall("MessageBox");
        // The call is dereferenced next, so the test cannot go on without one.
        ASSERT_NE(call, nullptr);
        EXPECT_NE(call->text.find("cannot be built yet"), std::string::npos) << call->text;
        if (c.message)
        {
            EXPECT_EQ(call->text, c.message);
        }
        EXPECT_EQ(poly.mLibraryEntry, &Row(0));
        EXPECT_STREQ(poly.GetBaseName(), "Tetrahedron");
        EXPECT_EQ(poly.mFaces.mCount, 0);
        // The failed build must not become the last library entry either.
        EXPECT_EQ(GetLastLibraryEntry(), &Row(0));

        EXPECT_EQ(LibraryEntry::CreatePoly(&Row(c.position), false), nullptr);
    }
}

TEST_F(LibraryEntryModelTest, NothingToBuildGivesNoModel)
{
    ScopedScriptedServices scripted;
    Poly poly;
    PolyTemplate templ;
    EXPECT_FALSE(CreateFromLibraryEntry(poly, &templ, nullptr, false));
    EXPECT_EQ(LibraryEntry::CreatePoly(nullptr, false), nullptr);
    // A null entry is refused without a message, unlike a row or file that exists but cannot be
    // built.
    EXPECT_EQ(scripted.services.CountCalls("MessageBox"), 0);

    // Model files need the file reader, which this version lacks: said, not silently empty.
    LibraryEntry* file = CreateFileEntry("/models/cube.orva");
    EXPECT_EQ(LibraryEntry::CreatePoly(file, false), nullptr);
    // The count covers the whole test, so this one message comes from the file entry.
    EXPECT_EQ(scripted.services.CountCalls("MessageBox"), 1);
    // The test owns this entry, unlike the rows of the table, and releases its strings before the
    // entry itself.
    file->FreeStrings();
    delete file;
}


namespace
{
// The published symmetry group of each uniform row (Schoenflies symbol), by position; null for the
// two family rows, whose group follows from their parameters.
const char* const kPublishedGroups[105] = {
    "Td",  "Oh",  "Oh",  "Ih",  "Ih",                                             // 0-4 Platonic
    "Ih",  "Ih",  "Ih",  "Ih",                                                    // 5-8 Kepler-Poinsot
    "Td",  "Oh",  "Oh",  "Oh",  "Oh",  "Oh",  "O",                                // 9-15
    "Ih",  "Ih",  "Ih",  "Ih",  "Ih",  "I",                                       // 16-21
    "Td",                                                                         // 22
    "Oh",  "Oh",  "Oh",  "Oh",  "Oh",  "Oh",  "Oh",  "Oh",  "Oh",  "Oh",          // 23-32
    "Ih",  "Ih",  "Ih",  "Ih",  "Ih",  "Ih",  "Ih",  "Ih",  "Ih",  "Ih",          // 33-42
    "Ih",  "Ih",  "Ih",  "Ih",  "Ih",  "Ih",  "Ih",  "Ih",  "Ih",  "Ih",          // 43-52
    "Ih",  "Ih",  "Ih",  "Ih",  "Ih",  "Ih",  "Ih",  "Ih",  "Ih",  "Ih",          // 53-62
    "Ih",  "Ih",                                                                  // 63-64
    "Ih",  "I",   "I",   "I",   "I",   "I",   "I",   "Ih",  "I",   "Ih", "Ih",    // 65-75 snubs
    "D3h", "D4d", "D5h", "D5d", "D5h", "D5h", "D5d", "D6h", "D6d", "D7h",         // 76-85
    "D7d", "D7h", "D7h", "D7h", "D7d", "D7h", "D8h", "D8d", "D10h", "D10d",        // 86-95
    nullptr, nullptr,                                                             // 96-97 families
    "Ih",  "Ih",  "Ih",  "Ih",  "Ih",  "Ih",  "Ih",                               // 98-104
};

struct PublishedGroup
{
    int kind;
    int mainOrder;  // of the dihedral groups
    bool reflexible;
    int order;  // operations, the improper ones included
};

PublishedGroup ReadSchoenflies(const std::string& symbol)
{
    const bool reflexible = symbol.size() > 1 && (symbol.back() == 'h' || symbol.back() == 'd');
    const int factor = reflexible ? 2 : 1;
    if (symbol[0] == 'D')
    {
        const int n = std::atoi(symbol.c_str() + 1);
        return {SymGroup::kDihedral, n, true, 4 * n};
    }
    if (symbol[0] == 'T')
        return {SymGroup::kTetrahedral, 0, reflexible, 12 * factor};
    if (symbol[0] == 'O')
        return {SymGroup::kOctahedral, 0, reflexible, 24 * factor};
    return {SymGroup::kIcosahedral, 0, reflexible, 60 * factor};
}

// Whether every operation of the group carries the model's vertices onto its vertices.
bool GroupMapsVertsOntoVerts(const Poly& poly)
{
    // The iterator holds the place in the group, so each run through the operations needs a fresh
    // one.
    SymOpIterator it;
    Mat3 m;
    while (poly.mGroup->NextOperationWithReflections(it, true, &m, true))
    {
        // It is enough to find a vertex at each image. An operation keeps different points apart,
        // so a finite set of points that is carried into itself is also covered completely.
        for (const FaceVert* v = poly.mVerts.mFirst; v; v = v->mNext)
        {
            Vec3D image;
            m.Transform(image, v->mPoint);
            bool found = false;
            for (const FaceVert* w = poly.mVerts.mFirst; w && !found; w = w->mNext)
                found = Vec3Equal(w->mPoint, image, 1e-6);
            if (!found)
                return false;
        }
    }
    return true;
}

// Only the number of operations matters here, so no matrix is asked for. Improper operations are
// included, to match the order in PublishedGroup.
int CountOperations(const SymGroup& group)
{
    SymOpIterator it;
    int n = 0;
    while (group.NextOperationWithReflections(it, true, nullptr, true))
        ++n;
    return n;
}

// Shared by the fixed rows and the family members. The edge count is checked twice, directly and
// as the sum over the edge types, so an edge left without a type or counted under two is noticed.
void ExpectPublished(const Poly& poly, int faces, int edges, int verts, const PublishedGroup& group)
{
    EXPECT_EQ(poly.mFaces.mCount, faces);
    EXPECT_EQ(poly.mNumEdges, edges);
    EXPECT_EQ(poly.mVerts.mCount, verts);
    int typed = 0;
    for (const EdgeType& t : poly.mEdgeTypes)
        typed += t.mCount;
    EXPECT_EQ(typed, edges) << "every edge has its type";
    // A failed ASSERT leaves only this helper, not the calling test, so the caller goes on to its
    // next row.
    ASSERT_NE(poly.mGroup, nullptr);
    EXPECT_EQ(poly.mGroup->mKind, group.kind);
    if (group.kind == SymGroup::kDihedral)
    {
        // The main order is compared for dihedral groups only; ReadSchoenflies puts 0 there for
        // the others.
        EXPECT_EQ(poly.mGroup->MainOrder(), group.mainOrder);
    }
    EXPECT_EQ(poly.mReflexible, group.reflexible);
    EXPECT_EQ(CountOperations(*poly.mGroup), group.order);
    EXPECT_TRUE(GroupMapsVertsOntoVerts(poly));
}
}  // namespace

// Every uniform row opens with the counts the row lists and the published symmetry group: its kind,
// main axis, reflexibility and order, and each of its operations maps the model onto itself. The
// family rows do the same for several n/d, the crossed antiprisms among them. No row says anything.
TEST_F(LibraryEntryModelTest, EveryUniformRowOpensWithItsPublishedCountsAndSymmetry)
{
    ScopedScriptedServices scripted;
    for (int position = 0; position < 105; ++position)
    {
        const LibraryEntry& row = Row(position);
        if (row.mFlags & LibraryEntry::kParametricFamily)
        {
            // The null in the group table and the family flag have to agree, so a shift between
            // the table and the rows is noticed here as well.
            EXPECT_EQ(kPublishedGroups[position], nullptr) << position;
            continue;
        }
        SCOPED_TRACE(std::to_string(position) + " " + row.mName + " " + row.mSymbol);
        ASSERT_NE(kPublishedGroups[position], nullptr);
        PolyTemplate templ;
        Poly poly;
        ASSERT_TRUE(CreateFromLibraryEntry(poly, &templ, &row, false));
        EXPECT_EQ(poly.mLibraryEntry, &row);
        ExpectPublished(poly, row.mNumFaces, row.mNumEdges, row.mNumVerts, ReadSchoenflies(kPublishedGroups[position]));
    }

    struct Family
    {
        int position;
        int n, d;
    };
    const Family families[] = {
        {96, 5, 2}, {96, 7, 3}, {96, 8, 3}, {96, 9, 4}, {96, 12, 5}, {96, 6, 1},
        {97, 7, 2}, {97, 8, 3}, {97, 9, 4}, {97, 9, 5}, {97, 11, 4}, {97, 12, 5},
    };
    for (const Family& c : families)
    {
        LibraryEntry& row = Row(c.position);
        SCOPED_TRACE(std::string(row.mName) + " " + std::to_string(c.n) + "/" + std::to_string(c.d));
        // Has to come before the build, since the row passed on stands for whichever n and d were
        // set last.
        ASSERT_TRUE(row.SetParams(c.n, c.d, false));
        PolyTemplate templ;
        Poly poly;
        ASSERT_TRUE(CreateFromLibraryEntry(poly, &templ, &row, false));
        const bool prism = c.position == 96;
        // For 7/2 the antiprism must have 16 faces, 28 edges, 14 vertices and a group of order 28;
        // the 5/2 prism has 7, 15, 10 and 20. The d changes the shape but not these numbers.
        ExpectPublished(poly, prism ? c.n + 2 : 2 * c.n + 2, prism ? 3 * c.n : 4 * c.n, 2 * c.n,
                        {SymGroup::kDihedral, c.n, true, 4 * c.n});
    }
    // Counted over all rows and family members, so a single message from any of them fails the
    // test.
    EXPECT_EQ(scripted.services.CountCalls("MessageBox"), 0);
}

TEST_F(LibraryEntryModelTest, StepwiseBuildOnlyStartsTheMatching)
{
    // Declared before the model, which keeps a pointer to it. Locals are destroyed in reverse
    // order, so the template outlives the model.
    PolyTemplate templ;
    Poly poly;
    ASSERT_TRUE(CreateFromLibraryEntry(poly, &templ, &Row(4), true));
    // The last argument asks for a stepwise build: the icosahedron is left with fewer than its 12
    // vertices and its matching still running. SolveMatching then has to finish the same model.
    EXPECT_EQ(poly.mMatchingStatus, Poly::kMatchingRunning);
    EXPECT_LT(poly.mVerts.mCount, 12);
    EXPECT_EQ(poly.mTemplate, &templ);
    ASSERT_TRUE(poly.SolveMatching());
    EXPECT_EQ(poly.mVerts.mCount, 12);
    EXPECT_EQ(poly.mFaces.mCount, 20);
}

TEST_F(LibraryEntryModelTest, PlainModelOfARowAndOfItsDual)
{
    struct Case
    {
        const char* name;
        int position;
        bool dual;
        int v, f;
        int corners;  // of every face
    };
    // For a dual the expected counts are those of the row with vertices and faces swapped, so the
    // dodecahedron's 20 and 12 become 12 and 20. The truncated icosahedron mixes pentagons and
    // hexagons; its corner count of 0 turns the check of the face sizes off.
    const Case cases[] = {
        {"cube", 1, false, 8, 6, 4},
        {"octahedron as the cube's dual", 1, true, 6, 8, 3},
        {"icosahedron as the dodecahedron's dual", 3, true, 12, 20, 3},
        {"truncated icosahedron", 17, false, 60, 32, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::unique_ptr<SimplePoly> sp = LibraryEntry::CreatePoly(&Row(c.position), c.dual);
        ASSERT_NE(sp, nullptr);
        EXPECT_EQ(sp->mNumVerts, c.v);
        EXPECT_EQ(sp->mNumFaces, c.f);
        for (int i = 0; c.corners && i < sp->mNumFaces; ++i)
            EXPECT_EQ(sp->mFaces[i].mNum, c.corners);
        // A regular model and its reciprocal are vertex-transitive: one distance from the centre.
        const double r = std::sqrt(Vec3Dot(sp->mVerts[0].mPos, sp->mVerts[0].mPos));
        // The first vertex sets the distance, and the others are compared with it. The size of the
        // model is left open.
        for (int i = 1; i < sp->mNumVerts; ++i)
            EXPECT_NEAR(std::sqrt(Vec3Dot(sp->mVerts[i].mPos, sp->mVerts[i].mPos)), r, 1e-9);
    }
}

// The two family rows stand for every n/d; counts of the uniform prisms and antiprisms.
TEST_F(LibraryEntryModelTest, FamilyRowsBuildForTheirParameters)
{
    struct Case
    {
        const char* name;
        int position;
        int n, d;
        int f, e, v;
    };
    // The cases with d above n / 2, such as 5/3, are the crossed antiprisms, and they keep the
    // counts of 5/2.
    const Case cases[] = {
        {"pentagonal prism", 96, 5, 1, 7, 15, 10},
        {"pentagrammic prism", 96, 5, 2, 7, 15, 10},
        {"enneagrammic prism", 96, 9, 2, 11, 27, 18},
        {"dodecagonal prism", 96, 12, 1, 14, 36, 24},
        {"pentagonal antiprism", 97, 5, 1, 12, 20, 10},
        {"pentagrammic antiprism", 97, 5, 2, 12, 20, 10},
        {"pentagrammic crossed antiprism", 97, 5, 3, 12, 20, 10},
        {"heptagrammic antiprism 7/3", 97, 7, 3, 16, 28, 14},
        {"octagrammic antiprism", 97, 8, 3, 18, 32, 16},
    };
    ScopedScriptedServices scripted;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LibraryEntry& row = Row(c.position);
        ASSERT_TRUE(row.SetParams(c.n, c.d, false));
        PolyTemplate templ;
        Poly poly;
        ASSERT_TRUE(CreateFromLibraryEntry(poly, &templ, &row, false));
        EXPECT_EQ(poly.mFaces.mCount, c.f);
        EXPECT_EQ(poly.mNumEdges, c.e);
        EXPECT_EQ(poly.mVerts.mCount, c.v);
        EXPECT_EQ(poly.mLibraryEntry, &row);
        // Every edge is the base polygon's: the sides are squares or equilateral triangles.
        double shortest = 1e300;
        // Equal lengths are shown by the two extremes alone. The tolerance grows with the longest
        // edge, so the scale of the model does not matter.
        double longest = 0.0;
        for (const Edge& edge : poly.mEdges)
        {
            shortest = std::min(shortest, edge.GetLength(false));
            longest = std::max(longest, edge.GetLength(false));
        }
        EXPECT_NEAR(longest, shortest, 1e-9 * longest);
    }
    EXPECT_EQ(scripted.services.CountCalls("MessageBox"), 0);
}
}  // namespace library_entry_model_test

namespace library_entry_model_test
{
namespace
{
// The solid angle the face subtends at the centre as it runs with the surface, summed over the
// triangles of a fan.
double OwnSolidAngle(const FaceVert& f)
{
    // Each triangle runs from corner 0 to corners k and k + 1, so a pentagon gives three. The
    // angles carry a sign, which lets triangles of a star face that run the other way subtract.
    double sum = 0.0;
    const Vec3D& a = f.mNeighbours[0]->mPoint;
    for (int k = 1; k + 1 < f.mNumSides; ++k)
    {
        const Vec3D& b = f.mNeighbours[k]->mPoint;
        const Vec3D& c = f.mNeighbours[k + 1]->mPoint;
        Vec3D bc;
        Vec3Cross(bc, b, c);
        const double la = Vec3Length(a), lb = Vec3Length(b), lc = Vec3Length(c);
        // Twice the arctangent of the triple product over this denominator is the solid angle of a
        // triangle. The two-argument form is needed because the denominator turns negative for
        // angles above 2 pi, where a plain quotient would give the wrong branch.
        sum += 2.0 * std::atan2(Vec3Dot(a, bc), la * lb * lc + Vec3Dot(a, b) * lc + Vec3Dot(a, c) * lb +
                                                      Vec3Dot(b, c) * la);
    }
    // The corners of a reversed face are listed against the run of the surface, so its sign is
    // turned to let all faces add up in one sense.
    return (f.mFlags & FaceVert::kReversed) ? -sum : sum;
}
}  // namespace

// The density is how often the surface winds about the centre: a whole number, the sum of its
// faces' own solid angles over 4 pi. Faces of one type where a mirror turns one face to wind the
// other way about the centre (the cupolaic blends, a toroid) gave fractions such as -0.928.
TEST_F(LibraryEntryModelTest, TheDensityIsHowOftenTheSurfaceWindsAboutTheCentre)
{
    // A density of 0 belongs to surfaces whose windings about the centre cancel or that do not
    // enclose it.
    const std::pair<const char*, double> known[] = {
        {"Cube", 1},          {"Small Stellated Dodecahedron", 3}, {"Great Dodecahedron", 3},
        {"Great Icosahedron", 7}, {"Great Stellated Dodecahedron", 7}, {"Pentagonal Cupolaic Blend", 0},
        {"Crossed Heptagrammic Cupolaic Blend", 0}, {"Simplest Torus", 0}};
    int checked = 0, windings = 0;
    for (int position = 0; position < int(GetLibraryTable().size()); ++position)
    {
        LibraryEntry& row = Row(position);
        // Winding about a centre is measured on surfaces in space, so four-dimensional rows are
        // left out here, and any model flagged as such after the build.
        if (row.mCategory == LibraryEntry::kCategory4D)
            continue;
        ScopedScriptedServices scripted;
        PolyTemplate templ;
        Poly poly;
        // The order matters: the parameter is settled before the build, and the model's flags are
        // read only once the build has succeeded. Rows that cannot be built are skipped, not
        // failed.
        if (!PromptLibraryParameter(&row, nullptr, false) || !CreateFromLibraryEntry(poly, &templ, &row, false) ||
            (poly.mFlags & Poly::kIs4D))
            continue;
        SCOPED_TRACE(row.mName);
        ++checked;
        EXPECT_NEAR(poly.mDensity, std::round(poly.mDensity), 1e-6);
        for (const auto& [name, density] : known)
        {
            if (std::string(row.mName) == name)
            {
                EXPECT_NEAR(poly.mDensity, density, 1e-6);
            }
        }
        // Where no face lies in a plane through the centre and every face runs with the surface,
        // the sum of the faces' own solid angles says the same.
        bool measurable = !(poly.mFlags & Poly::kOneSided);
        // The product is the distance of the face's plane from the centre. Near 0 the solid angle
        // can jump between 2 pi and -2 pi on a rounding error, so one such face rules the model
        // out.
        for (FaceVert* f = poly.mFaces.mFirst; f && measurable; f = f->mNext)
            measurable = std::fabs(Vec3Dot(f->mZAxis, f->mCentre)) > 1e-6;
        if (!measurable)
            continue;
        double sum = 0.0;
        for (FaceVert* f = poly.mFaces.mFirst; f; f = f->mNext)
            sum += OwnSolidAngle(*f);
        // The full sphere is 4 pi. Each of the cube's 6 faces takes 2 pi / 3, which adds up to 4
        // pi and a density of 1; a density of 3 needs a sum of 12 pi.
        EXPECT_NEAR(poly.mDensity, sum / (4.0 * M_PI), 1e-6);
        ++windings;
    }
    // The loop passes over many rows with continue, so these lower limits keep the test from
    // succeeding with hardly any model measured.
    EXPECT_GT(checked, 200);
    EXPECT_GT(windings, 150);
}
}  // namespace library_entry_model_test
