/*
 * Tests the edits that recolour parts of an analysed polyhedron: replacing one colour, colouring
 * by scope, taking colours from neighbours and colouring one connected part. Each test builds a
 * Poly from a solid and, except in the refusal test, paints known colours straight into its
 * elements; it then runs an edit and compares front and back colours. The recording shell shows
 * how many undo steps the edit made, and the scripted services show which boxes it raised and
 * supply the answers. Faces and vertices are both FaceVert lists, so the helpers walk them alike,
 * while edges are handled apart.
 */
#include "HemiPolyhedra.h"
#include "SolidModels.h"
#include "SolidPoints.h"

#include "kernel/ScriptedServices.h"
#include "model/ColorSchemes.h"
#include "model/CreatePoly.h"
#include "model/Edge.h"
#include "model/Face.h"
#include "model/FaceType.h"
#include "model/FaceVert.h"
#include "model/Poly.h"
#include "model/SimplePoly.h"
#include "model/Vert.h"
#include "model/StellationOptions.h"
#include "support/RecordingShell.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace poly_color_edits_test
{
namespace
{
const ColorRGB kRed{1.0f, 0.0f, 0.0f};
const ColorRGB kBlue{0.0f, 0.0f, 1.0f};
const ColorRGB kGreen{0.0f, 1.0f, 0.0f};
const ColorRGB kGrey{0.5f, 0.5f, 0.5f};

// Compares without a tolerance, so the tests also require an edit to store the given components
// unchanged.
bool Same(const ColorRGB& a, const ColorRGB& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

std::unique_ptr<Poly> Model(const FacedSolid& solid)
{
    auto source = MakeModel(solid);
    auto poly = std::make_unique<Poly>();
    // EXPECT rather than ASSERT, because ASSERT can be used only in functions returning void. A
    // failed creation is recorded and the Poly is still returned.
    EXPECT_TRUE(CreatePoly(source.get(), poly.get(), false, false));
    return poly;
}

std::unique_ptr<Poly> Solid(const char* name)
{
    // Built on the first call and then shared, since the table is only read.
    static const std::vector<KnownSolid> solids = PlatonicAndArchimedeanSolids();
    return Model(ConvexSolid(FindSolid(solids, name).points));
}

// Writes the fields directly instead of going through a Poly edit, so painting adds nothing to the
// undo counts the tests check.
void Paint(FaceVert* f, const ColorRGB& front, const ColorRGB& back)
{
    f->mColor = front;
    f->mBackColor = back;
}

void PaintAll(Poly& poly, const ColorRGB& color)
{
    // A braced list in a range-for needs one element type, hence the casts to the common ElemList.
    // Edges are not in these lists and keep their colours.
    for (ElemList* list : {static_cast<ElemList*>(&poly.mFaces), static_cast<ElemList*>(&poly.mVerts)})
        for (FaceVert* e = list->mFirst; e; e = e->mNext)
            Paint(e, color, color);
}

// The cube's face whose normal points most along the direction.
FaceVert* FaceTowards(Poly& poly, const Vec3D& direction)
{
    FaceVert* best = nullptr;
    // Below -1, the least dot product of two unit vectors, so the first face is taken whatever its
    // direction. The result is null only for a model without faces.
    double most = -2.0;
    for (FaceVert* f = poly.mFaces.mFirst; f; f = f->mNext)
    {
        const double d = Vec3Dot(f->mZAxis, direction);
        // The strict comparison keeps the earlier face on a tie. For an axis-aligned cube and (0,
        // 0, 1) the products are 1 for the top, 0 for the sides and -1 for the bottom.
        if (d > most)
        {
            most = d;
            best = f;
        }
    }
    return best;
}

// Tells whether a walk over the elements left its visit mark on a face or vertex; an edit that
// uses the mark must take it off again.
bool AnyMarked(const Poly& poly)
{
    for (const ElemList* list : {static_cast<const ElemList*>(&poly.mFaces), static_cast<const ElemList*>(&poly.mVerts)})
        for (const FaceVert* e = list->mFirst; e; e = e->mNext)
            if (e->mFlags & FaceVert::kVisitMark)
                return true;
    return false;
}

// The colour scheme word and the stellation options are program-wide.
class PolyColorEditsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mScheme = FaceColorScheme();
        mOptions = GetStellationOptions();
    }
    // Runs before the fixture's members are destroyed, so the recording shell and scripted
    // services are still in place while the values are put back.
    void TearDown() override
    {
        FaceColorScheme() = mScheme;
        StoreStellationOptions(mOptions);
    }

    // A cube with a red top, a blue bottom and a green band of four sides.
    std::unique_ptr<Poly> BandedCube()
    {
        auto cube = Solid("cube");
        // Green goes on everything first; the top and bottom are then painted over it, which
        // leaves the four sides as the band.
        PaintAll(*cube, kGreen);
        Paint(FaceTowards(*cube, Vec3D{0, 0, 1}), kRed, kRed);
        Paint(FaceTowards(*cube, Vec3D{0, 0, -1}), kBlue, kBlue);
        return cube;
    }

    RecordingShell mShell;
    // Holds the address of mShell, so it must be declared after it: members are destroyed in
    // reverse order and the scope ends while the shell still exists.
    ScopedShell mShellScope{&mShell};
    ScopedScriptedServices mServices;

private:
    uint32_t mScheme = 0;
    int mOptions = 0;
};
}  // namespace

TEST_F(PolyColorEditsTest, ReplacingAFaceColourTakesItsBackColoursAlongAndTheBackFormOnlyThose)
{
    auto cube = Solid("cube");
    PaintAll(*cube, kGrey);
    FaceVert* a = cube->GetNthFace(0);
    FaceVert* b = cube->GetNthFace(1);
    Vert* v = cube->GetNthVert(0);
    // Three cases for the same replacement: red only in front, red only at the back, and a vertex
    // red on both sides.
    Paint(a, kRed, kGrey);
    Paint(b, kGrey, kRed);
    Paint(v, kRed, kRed);

    // Front and back are matched separately: a keeps its grey back and b its grey front, and
    // vertices are searched as well as faces. The whole replacement is one undo step.
    cube->ReplaceFaceColor(kRed, kBlue, false);
    EXPECT_TRUE(Same(a->mColor, kBlue));
    EXPECT_TRUE(Same(a->mBackColor, kGrey));
    EXPECT_TRUE(Same(b->mColor, kGrey));
    EXPECT_TRUE(Same(b->mBackColor, kBlue));
    EXPECT_TRUE(Same(v->mColor, kBlue));
    EXPECT_FALSE(cube->HasElementColor(kRed));
    EXPECT_EQ(mShell.Count("Undo 27"), 1);

    // The back form leaves every front colour as it was.
    cube->ReplaceFaceColor(kBlue, kGreen, true);
    // Before this second call a was blue in front, b blue at the back and v blue on both sides, so
    // only the backs of b and v turn green.
    EXPECT_TRUE(Same(a->mColor, kBlue));
    EXPECT_TRUE(Same(b->mBackColor, kGreen));
    EXPECT_TRUE(Same(v->mColor, kBlue));
    EXPECT_TRUE(Same(v->mBackColor, kGreen));
    EXPECT_EQ(mShell.Count("Undo 27"), 2);
}

TEST_F(PolyColorEditsTest, ScopesReachTheElementItsTypeOrItsWholeList)
{
    // The cuboctahedron: 8 triangles of one type, 6 squares of another.
    auto poly = Solid("cuboctahedron");
    PaintAll(*poly, kGrey);
    FaceVert* triangle = nullptr;
    for (FaceVert* f = poly->mFaces.mFirst; f && !triangle; f = f->mNext)
        if (f->mNumSides == 3)
            triangle = f;
    ASSERT_NE(triangle, nullptr);
    // Counts faces alone, so a later edit of the vertices must leave its results as they were.
    auto count = [&poly](const ColorRGB& c, bool back) {
        int n = 0;
        for (const FaceVert* f = poly->mFaces.mFirst; f; f = f->mNext)
            n += Same(back ? f->mBackColor : f->mColor, c);
        return n;
    };

    ASSERT_TRUE(poly->SetElementColor(triangle, Poly::kColorScopeType, kRed, false, false));
    // All eight triangles change at the back too; each had a grey back equal to its grey front.
    EXPECT_EQ(count(kRed, false), 8);
    EXPECT_EQ(count(kRed, true), 8);
    for (const FaceVert* f = poly->mFaces.mFirst; f; f = f->mNext)
        EXPECT_EQ(Same(f->mColor, kRed), f->mNumSides == 3);

    // A single face takes the colour at the back only where its back was its front.
    triangle->mBackColor = kGreen;
    ASSERT_TRUE(poly->SetElementColor(triangle, Poly::kColorScopeSingle, kBlue, false, false));
    EXPECT_TRUE(Same(triangle->mColor, kBlue));
    // The green back differed from the red front, so it stays. The square below was grey on both
    // sides and turns blue on both.
    EXPECT_TRUE(Same(triangle->mBackColor, kGreen));
    FaceVert* square = poly->mFaces.mFirst;
    while (square->mNumSides != 4)
        square = square->mNext;
    ASSERT_TRUE(poly->SetElementColor(square, Poly::kColorScopeSingle, kBlue, false, false));
    EXPECT_TRUE(Same(square->mBackColor, kBlue));

    // The back forms.
    ASSERT_TRUE(poly->SetElementColor(square, Poly::kColorScopeType, kGreen, true, false));
    // The six squares, plus the one triangle whose back was set to green by hand above.
    EXPECT_EQ(count(kGreen, true), 6 + 1);
    EXPECT_TRUE(Same(square->mColor, kBlue));
    ASSERT_TRUE(poly->SetElementColor(square, Poly::kColorScopeAll, kGrey, true, false));
    EXPECT_EQ(count(kGrey, true), 14);
    // The back forms left the fronts alone: eight triangles were red and one of them has since
    // turned blue, leaving seven.
    EXPECT_EQ(count(kRed, false), 7);

    // All vertices, and not one face.
    ASSERT_TRUE(poly->SetElementColor(poly->GetNthVert(0), Poly::kColorScopeAll, kRed, false, false));
    for (const FaceVert* v = poly->mVerts.mFirst; v; v = v->mNext)
        EXPECT_TRUE(Same(v->mColor, kRed));
    EXPECT_EQ(count(kRed, false), 7);

    // Edges: the type of the edge, then every edge; an edge has no back.
    ASSERT_GT(poly->mEdges.count, 0);
    Edge* edge = &poly->mEdges[0];
    // The refusal returns false and must add no undo step, which the total at the end of the test
    // confirms.
    EXPECT_FALSE(poly->SetElementColor(edge, Poly::kColorScopeAll, kBlue, true, false));
    ASSERT_TRUE(poly->SetElementColor(edge, Poly::kColorScopeType, kBlue, false, false));
    int same = 0;
    int blue = 0;
    for (int i = 0; i < poly->mEdges.count; ++i)
    {
        // The expected number is taken from IsSameType itself, so the test does not depend on how
        // many edge types the model has.
        same += PolyElement::IsSameType(&poly->mEdges[i], edge);
        blue += Same(poly->mEdges[i].mColor, kBlue);
    }
    EXPECT_EQ(blue, same);
    ASSERT_TRUE(poly->SetElementColor(edge, Poly::kColorScopeAll, kGreen, false, false));
    for (int i = 0; i < poly->mEdges.count; ++i)
        EXPECT_TRUE(Same(poly->mEdges[i].mColor, kGreen));
    // One step for each of the eight calls that returned true, however many elements it coloured;
    // the refused edge call adds none.
    EXPECT_EQ(mShell.Count("Undo 27"), 8);
}

TEST_F(PolyColorEditsTest, AFaceTypeTakesItsMirrorTypeAlongOnlyWhenAsked)
{
    // The 48 scalene triangles of the disdyakis dodecahedron, the vertices of the truncated
    // cuboctahedron, fall under the rotations into two types, mirror images of each other.
    auto poly = Solid("truncated cuboctahedron");
    // Any vertex would do, as the mirror type is found from the vertex's own type.
    FaceVert* chiral = poly->mVerts.mFirst;
    ASSERT_NE(chiral, nullptr);
    const FaceType* type = chiral->mFaceType;
    ASSERT_NE(type, nullptr);
    const FaceType* mirror = type->mMirrorFace;
    // A type that was its own mirror would make both rounds below give the same result and prove
    // nothing.
    ASSERT_TRUE(mirror && mirror != type);
    for (const bool withMirror : {false, true})
    {
        SCOPED_TRACE(withMirror ? "with the mirror type" : "the type alone");
        // Wipes the red of the first round; otherwise a second call that coloured only the mirror
        // type would still end with 48 red vertices.
        PaintAll(*poly, kGrey);
        ASSERT_TRUE(poly->SetElementColor(chiral, Poly::kColorScopeType, kRed, false, withMirror));
        int red = 0;
        for (const FaceVert* v = poly->mVerts.mFirst; v; v = v->mNext)
        {
            const bool expected = v->mFaceType == type || (withMirror && v->mFaceType == mirror);
            EXPECT_EQ(Same(v->mColor, kRed), expected);
            red += Same(v->mColor, kRed);
        }
        // The 48 vertices split evenly between the two types, 24 each.
        EXPECT_EQ(red, withMirror ? 48 : 24);
        for (const FaceVert* f = poly->mFaces.mFirst; f; f = f->mNext)
            EXPECT_TRUE(Same(f->mColor, kGrey));
    }
}

TEST_F(PolyColorEditsTest, TheBackOfAFaceThroughTheCentreIsRefused)
{
    // Kept in a local for the whole test, because octa points into this vector.
    const std::vector<HemiPolyhedron> hemis = HemiPolyhedra();
    const HemiPolyhedron* octa = nullptr;
    for (const HemiPolyhedron& h : hemis)
        if (h.name == "octahemioctahedron")
            octa = &h;
    ASSERT_NE(octa, nullptr);
    auto poly = Model(octa->solid);
    FaceVert* hexagon = nullptr;
    for (FaceVert* f = poly->mFaces.mFirst; f && !hexagon; f = f->mNext)
        if (f->mNumSides == 6)
            hexagon = f;
    ASSERT_NE(hexagon, nullptr);
    ASSERT_TRUE(hexagon->mFlags & FaceVert::kHemi);
    // This model is not painted, so the colours it was created with are saved for comparison.
    const ColorRGB front = hexagon->mColor;
    const ColorRGB back = hexagon->mBackColor;

    // The refusal is complete: false is returned, neither side changes, no undo step is made and
    // the user is told why.
    EXPECT_FALSE(poly->SetElementColor(hexagon, Poly::kColorScopeSingle, kRed, true, false));
    EXPECT_TRUE(Same(hexagon->mColor, front));
    EXPECT_TRUE(Same(hexagon->mBackColor, back));
    EXPECT_EQ(mShell.Count("Undo 27"), 0);
    const ScriptedServices::Call* box = mServices.services.LastCall("MessageBox");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text,
              "You may not change the back-face colour of\nfaces which pass through the centre of the model.");
    // A triangle may.
    FaceVert* triangle = poly->mFaces.mFirst;
    while (triangle->mNumSides != 3)
        triangle = triangle->mNext;
    EXPECT_TRUE(Poly::MayChangeBackColor(triangle));
    // Still the one box from the hexagon: asking about a triangle that may be changed shows
    // nothing.
    EXPECT_EQ(mServices.services.CountCalls("MessageBox"), 1);
}

TEST_F(PolyColorEditsTest, ABandBetweenTwoColoursAsksOnceAndTakesTheFirstOfEquallyFarNeighbours)
{
    // Negative components lie outside the colour range, so r below zero can mean that no neighbour
    // has been found yet.
    const ColorRGB unset{-1.0f, -1.0f, -1.0f};
    struct Case
    {
        const char* name;
        int answer;
        bool changes;
    };
    // Answers 0 and 1 must give the same colours here, because the red top and blue bottom are
    // equally far from the centre; answer 2 must change nothing.
    for (const Case& c : {Case{"outermost", 0, true}, Case{"innermost", 1, true}, Case{"leave unchanged", 2, false}})
    {
        SCOPED_TRACE(c.name);
        // The services are shared by all three cases, so the recorded calls are dropped to let
        // each case count its question from zero.
        mServices.services.Clear();
        auto cube = BandedCube();
        FaceVert* top = FaceTowards(*cube, Vec3D{0, 0, 1});
        FaceVert* bottom = FaceTowards(*cube, Vec3D{0, 0, -1});
        FaceVert* band = FaceTowards(*cube, Vec3D{1, 0, 0});
        // Each band face's first neighbour in side order that is not of the band.
        std::vector<std::pair<FaceVert*, ColorRGB>> expected;
        // Worked out before the edit, while the neighbours still have their old colours. A side
        // face touches two band faces, the top and the bottom; whichever of the last two has the
        // lower side number supplies red or blue.
        for (FaceVert* f = cube->mFaces.mFirst; f; f = f->mNext)
        {
            if (f == top || f == bottom)
                continue;
            ColorRGB first = unset;
            for (int side = 0; side < f->mNumSides && first.r < 0.0f; ++side)
            {
                const FaceVert* n = FaceVert::GetAdjacent(f, side);
                if (n == top || n == bottom)
                    first = n->mColor;
            }
            expected.push_back({f, c.changes ? first : kGreen});
        }
        // The answer must be waiting before the edit starts, since the question is asked inside
        // the call.
        mServices.services.PushAnswer(c.answer);
        const int changed = cube->TakeColorFromNeighbours(band);
        EXPECT_EQ(changed, c.changes ? 4 : 0);
        EXPECT_EQ(mServices.services.CountCalls("Question"), 1);
        const ScriptedServices::Call* q = mServices.services.LastCall("Question");
        ASSERT_NE(q, nullptr);
        EXPECT_EQ(q->caption, "Taking color from neighbours");
        for (const auto& [face, color] : expected)
        {
            EXPECT_TRUE(Same(face->mColor, color)) << FaceVert::GetNumber(face);
            EXPECT_TRUE(Same(face->mBackColor, color)) << FaceVert::GetNumber(face);
        }
        EXPECT_TRUE(Same(top->mColor, kRed));
        EXPECT_TRUE(Same(bottom->mColor, kBlue));
        EXPECT_FALSE(AnyMarked(*cube));
    }
}

TEST_F(PolyColorEditsTest, FacesOutOfReachOfOtherColoursTakeThemInLaterPasses)
{
    // Only the top differs: the sides take its colour in the first pass, the bottom in the second.
    auto cube = Solid("cube");
    PaintAll(*cube, kGreen);
    FaceVert* top = FaceTowards(*cube, Vec3D{0, 0, 1});
    Paint(top, kRed, kRed);
    // The start face is the bottom, whose four neighbours are all green, so it has to wait until
    // they are red. The result counts faces over both passes: four sides and the bottom make 5.
    EXPECT_EQ(cube->TakeColorFromNeighbours(FaceTowards(*cube, Vec3D{0, 0, -1})), 5);
    for (const FaceVert* f = cube->mFaces.mFirst; f; f = f->mNext)
        EXPECT_TRUE(Same(f->mColor, kRed) && Same(f->mBackColor, kRed));
    // Red is the only other colour on offer, so there is nothing to ask, and both passes together
    // form one undo step.
    EXPECT_EQ(mServices.services.CountCalls("Question"), 0);
    EXPECT_EQ(mShell.Count("Undo 27"), 1);
    EXPECT_FALSE(AnyMarked(*cube));

    // A model of one colour has nothing to take.
    auto plain = Solid("cube");
    PaintAll(*plain, kGreen);
    EXPECT_EQ(plain->TakeColorFromNeighbours(plain->mFaces.mFirst), 0);
    // A null start face is accepted and changes nothing.
    EXPECT_EQ(plain->TakeColorFromNeighbours(nullptr), 0);
}

TEST_F(PolyColorEditsTest, OnePartOfTheStellaOctangulaTakesTheColour)
{
    // A tetrahedron and its mirror image through the centre.
    static const std::vector<KnownSolid> solids = PlatonicAndArchimedeanSolids();
    FacedSolid stella = ConvexSolid(FindSolid(solids, "tetrahedron").points);
    // Copied before stella grows: the loops below append to stella's vectors, and going through
    // those same vectors meanwhile would invalidate the iterators.
    FacedSolid second = stella;
    const int n = int(stella.verts.size());
    for (const Vec3D& p : second.verts)
        stella.verts.push_back(Vec3D{-p.x, -p.y, -p.z});
    // Taken by value because the indices are shifted. With n = 4, a face {0, 1, 2} becomes {4, 5,
    // 6} and is stored reversed as {6, 5, 4}.
    for (std::vector<int> f : second.faces)
    {
        for (int& k : f)
            k += n;
        // The mirror image turns round: keep the faces facing out.
        stella.faces.push_back(std::vector<int>(f.rbegin(), f.rend()));
    }
    auto poly = Model(stella);
    ASSERT_EQ(poly->mFaces.mCount, 8);
    // The two tetrahedra cross in space but share no vertices or edges, so they count as separate
    // parts.
    ASSERT_EQ(poly->GetNumParts(), 2);
    PaintAll(*poly, kGrey);
    FaceVert* start = poly->mFaces.mFirst;
    poly->SetPartColor(start, kRed);

    // The faces and vertices reached are those joined to the start by edges.
    std::vector<FaceVert*> part(size_t(poly->mFaces.mCount + poly->mVerts.mCount));
    // The buffer has room for every face and vertex, 16 here, the most a walk could reach. The
    // return value tells how many entries were filled.
    const int reached = start->CollectConnected(part.data());
    // Takes the visit marks off once the walk's result is in the buffer.
    poly->ClearElementFlags(FaceVert::kVisitMark);
    EXPECT_EQ(reached, 8);
    int faces = 0;
    int verts = 0;
    for (int i = 0; i < reached; ++i)
        (part[size_t(i)]->IsVert() ? verts : faces) += 1;
    EXPECT_EQ(faces, 4);
    EXPECT_EQ(verts, 4);
    int red = 0;
    for (ElemList* list : {static_cast<ElemList*>(&poly->mFaces), static_cast<ElemList*>(&poly->mVerts)})
        for (const FaceVert* e = list->mFirst; e; e = e->mNext)
        {
            // Searches just the filled entries; those past reached are still null.
            const bool inPart = std::find(part.begin(), part.begin() + reached, e) != part.begin() + reached;
            EXPECT_EQ(Same(e->mColor, kRed), inPart);
            EXPECT_EQ(Same(e->mBackColor, kRed), inPart);
            red += inPart;
        }
    // Counts list elements found in the part. Since reached is also 8, the walk listed none of
    // them twice.
    EXPECT_EQ(red, 8);
    EXPECT_EQ(mShell.Count("Undo 27"), 1);
}
}  // namespace poly_color_edits_test
