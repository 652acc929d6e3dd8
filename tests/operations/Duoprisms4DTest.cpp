#include "operations/Duoprisms4D.h"

#include "kernel/ScriptedServices.h"
#include "polytope4d/Element4D.h"
#include "polytope4d/Polytope4D.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace duoprisms_4d_test
{
namespace
{
// The completion rescales, so only the equality of the edges is kept.
void ExpectUnitEdges(Polytope4D& p)
{
    p.CalcEdgeLengthRange();
    EXPECT_GT(p.mMinEdgeLength, 1e-3);
    EXPECT_NEAR(p.mMinEdgeLength, p.mMaxEdgeLength, 1e-9);
}

// The product of the two polygons with unit sides: (r1 cos a, r1 sin a, r2 cos b, r2 sin b) with
// r = 1 / (2 sin(pi d / n)).
std::vector<Vec4D> ProductVertices(int p, int dp, int q, int dq)
{
    const double r1 = 0.5 / std::sin(M_PI * dp / p);
    const double r2 = 0.5 / std::sin(M_PI * dq / q);
    std::vector<Vec4D> verts;
    for (int i = 0; i < p; ++i)
        for (int j = 0; j < q; ++j)
        {
            const double a = 2.0 * M_PI * i / p;
            const double b = 2.0 * M_PI * j / q;
            verts.push_back({r1 * std::cos(a), r1 * std::sin(a), r2 * std::cos(b), r2 * std::sin(b)});
        }
    return verts;
}

// Every pairwise distance, divided by the edge length, in ascending order: equal lists for equal
// vertex counts mean congruent vertex sets.
std::vector<double> SortedDistances(const std::vector<Vec4D>& verts, double edge)
{
    std::vector<double> out;
    for (size_t i = 0; i < verts.size(); ++i)
        for (size_t j = i + 1; j < verts.size(); ++j)
        {
            Vec4D d;
            Vec4Sub(d, verts[i], verts[j]);
            out.push_back(Vec4Length(d) / edge);
        }
    std::sort(out.begin(), out.end());
    return out;
}

void ExpectCongruentToProduct(Polytope4D& grown, int p, int dp, int q, int dq)
{
    std::vector<Vec4D> verts;
    for (int i = 0; i < grown.mNumVerts; ++i)
        verts.push_back(grown.GetVert(i)->mPos);
    grown.CalcEdgeLengthRange();
    const std::vector<double> got = SortedDistances(verts, grown.mMinEdgeLength);
    const std::vector<double> want = SortedDistances(ProductVertices(p, dp, q, dq), 1.0);
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i)
        ASSERT_NEAR(got[i], want[i], 1e-7) << "distance " << i;
}

template <class Type>
int CountTypes(const Type* first)
{
    int count = 0;
    for (const Type* t = first; t; t = t->next)
        ++count;
    return count;
}

int CountFacesWithWraps(Polytope4D& p, int sides, int wraps)
{
    int count = 0;
    for (int i = 0; i < p.mNumFaces; ++i)
        if (p.GetFace(i)->mNumSides == sides && p.GetFace(i)->mNumWraps == wraps)
            ++count;
    return count;
}
}  // namespace

TEST(Duoprisms4DTest, DuoprismsHaveTheProductCounts)
{
    ScopedScriptedServices scripted;
    // Types are the orbits of the symmetry: the product of the polygons' groups, with the swap of
    // the two when they are alike; the 4-4 duoprism is the tesseract. All edges are of one length,
    // so edges of the two polygons differ in their counts alone (the cells about them).
    const struct
    {
        int p, q;
        int vertTypes, edgeTypes, faceTypes, cellTypes;
    } kCases[] = {{3, 3, 1, 1, 2, 1}, {3, 4, 1, 2, 3, 2}, {3, 5, 1, 2, 3, 2},
                  {5, 7, 1, 2, 3, 2}, {6, 8, 1, 2, 3, 2}, {4, 4, 1, 1, 1, 1}};
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(std::to_string(c.p) + "-" + std::to_string(c.q));
        std::unique_ptr<Polytope4D> d = CreateDuoprism(c.p, 1, c.q, 1);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->mNumVerts, c.p * c.q);
        EXPECT_EQ(d->mNumEdges, 2 * c.p * c.q);
        EXPECT_EQ(d->mNumFaces, c.p * c.q + c.p + c.q);
        EXPECT_EQ(d->mNumCells, c.p + c.q);
        EXPECT_EQ(CountTypes(d->mFirstVertType), c.vertTypes);
        EXPECT_EQ(CountTypes(d->mFirstEdgeType), c.edgeTypes);
        EXPECT_EQ(CountTypes(d->mFirstFaceType), c.faceTypes);
        EXPECT_EQ(CountTypes(d->mFirstCellType), c.cellTypes);
        EXPECT_EQ(d->mFlags & (Polytope4D::kNoCellsFormed | Polytope4D::kNotClosed | Polytope4D::kNotOrientable),
                  0u);
        EXPECT_EQ(d->GetNumParts(), 1);
        ExpectUnitEdges(*d);
    }
    EXPECT_EQ(scripted.services.CountCalls("MessageBox"), 0);
}

TEST(Duoprisms4DTest, TesseractAsDuoprismHasUnitVolume)
{
    ScopedScriptedServices scripted;
    std::unique_ptr<Polytope4D> d = CreateDuoprism(4, 1, 4, 1);
    ASSERT_NE(d, nullptr);
    EXPECT_NEAR(d->mVolume, 1.0, 1e-9);
}

TEST(Duoprisms4DTest, DualOfThreeFourDuoprism)
{
    ScopedScriptedServices scripted;
    std::unique_ptr<Polytope4D> d = CreateDuoprism(3, 1, 4, 1);
    ASSERT_NE(d, nullptr);
    std::unique_ptr<Polytope4D> dual = Polytope4D::CreateDual(d.get(), d->mMidRadius);
    ASSERT_NE(dual, nullptr);
    EXPECT_EQ(dual->mNumVerts, 7);
    EXPECT_EQ(dual->mNumEdges, 19);
    EXPECT_EQ(dual->mNumFaces, 24);
    EXPECT_EQ(dual->mNumCells, 12);
}

// A star polygon is built as a star, never as its convex hull.
TEST(Duoprisms4DTest, StarDuoprismKeepsItsPentagrams)
{
    ScopedScriptedServices scripted;
    std::unique_ptr<Polytope4D> d = CreateDuoprism(5, 2, 3, 1);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->mNumVerts, 15);
    EXPECT_EQ(d->mNumEdges, 30);
    EXPECT_EQ(d->mNumFaces, 23);
    EXPECT_EQ(d->mNumCells, 8);
    EXPECT_EQ(CountFacesWithWraps(*d, 5, 2), 3);
    EXPECT_EQ(CountFacesWithWraps(*d, 5, 1), 0);
    ExpectUnitEdges(*d);
    // Equal sides put the pentagrams on circles of 1 / (2 sin(2pi/5)) edges, the triangles on 1 / (2 sin(pi/3)).
    for (int i = 0; i < d->mNumFaces; ++i)
    {
        Face4D* face = d->GetFace(i);
        if (face->mNumSides == 4)
            continue;
        Vec4D centre;
        face->GetCentre(centre);
        Vec4D arm;
        Vec4Sub(arm, face->mVerts[0]->mPos, centre);
        const double angle = face->mNumSides == 5 ? 2.0 * M_PI / 5.0 : M_PI / 3.0;
        EXPECT_NEAR(Vec4Length(arm) / d->mMinEdgeLength, 0.5 / std::sin(angle), 1e-9) << "face " << i;
    }

    std::unique_ptr<Polytope4D> both = CreateDuoprism(5, 2, 7, 3);
    ASSERT_NE(both, nullptr);
    EXPECT_EQ(both->mNumVerts, 35);
    EXPECT_EQ(both->mNumFaces, 35 + 12);
    EXPECT_EQ(CountFacesWithWraps(*both, 7, 3), 5);
    EXPECT_EQ(scripted.services.CountCalls("MessageBox"), 0);
}

// Grown from the vertex figure, the duoprism must be the product of the two polygons, whatever
// the orientation the growth chose.
TEST(Duoprisms4DTest, GrownDuoprismsAreThePolygonProducts)
{
    const struct
    {
        int p, dp, q, dq;
    } kCases[] = {{3, 1, 3, 1}, {3, 1, 4, 1}, {3, 1, 5, 1}, {5, 1, 7, 1}, {6, 1, 8, 1},
                  {4, 1, 4, 1}, {5, 2, 3, 1}, {5, 2, 7, 3}, {8, 3, 16, 1}, {7, 2, 7, 3}};
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(DuoprismName(c.p, c.dp, c.q, c.dq));
        ScopedScriptedServices scripted;
        std::unique_ptr<Polytope4D> d = CreateDuoprism(c.p, c.dp, c.q, c.dq);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->mNumVerts, c.p * c.q);
        EXPECT_EQ(d->mNumEdges, 2 * c.p * c.q);
        EXPECT_EQ(d->mNumFaces, c.p * c.q + c.p + c.q);
        EXPECT_EQ(d->mNumCells, c.p + c.q);
        EXPECT_EQ(d->mFlags & (Polytope4D::kNoCellsFormed | Polytope4D::kNotClosed), 0u);
        if (c.dp > 1)
        {
            EXPECT_EQ(CountFacesWithWraps(*d, c.p, c.dp), c.q);
        }
        if (c.dq > 1)
        {
            EXPECT_EQ(CountFacesWithWraps(*d, c.q, c.dq), c.p);
        }
        ExpectUnitEdges(*d);
        ExpectCongruentToProduct(*d, c.p, c.dp, c.q, c.dq);
        EXPECT_EQ(scripted.services.CountCalls("MessageBox"), 0);
        EXPECT_EQ(scripted.services.CountCalls("Question"), 0);
    }
}

TEST(Duoprisms4DTest, HintNamesThePolygonOfTheShortestEdges)
{
    const struct
    {
        int p, dp, q, dq;
        const char* hint;
    } kCases[] = {{3, 1, 4, 1, "(3;1)"}, {5, 1, 7, 1, "(4;1)"}, {7, 1, 3, 1, "(3;1)"}, {4, 1, 4, 1, "(4;1)"},
                  {5, 2, 3, 1, "(5;2)"}, {7, 3, 5, 2, "(7;3)"}, {5, 1, 8, 3, "(8;3)"}, {16, 7, 7, 3, "(16;7)"}};
    for (const auto& c : kCases)
        EXPECT_EQ(DuoprismHint(c.p, c.dp, c.q, c.dq), c.hint) << DuoprismName(c.p, c.dp, c.q, c.dq);
}

TEST(Duoprisms4DTest, AntiduoprismsAreAntiprismPrisms)
{
    ScopedScriptedServices scripted;
    for (int n : {3, 4, 7, 10})
    {
        SCOPED_TRACE(n);
        std::unique_ptr<Polytope4D> a = CreateAntiduoprism(n, 1);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->mNumVerts, 4 * n);
        EXPECT_EQ(a->mNumEdges, 10 * n);
        EXPECT_EQ(a->mNumFaces, 8 * n + 4);
        EXPECT_EQ(a->mNumCells, 2 * n + 4);
        a->CalcEdgeLengthRange();
        EXPECT_NEAR(a->mMinEdgeLength, a->mMaxEdgeLength, 1e-9);
    }
    // The pentagrammic antiprism's prism.
    std::unique_ptr<Polytope4D> star = CreateAntiduoprism(5, 2);
    ASSERT_NE(star, nullptr);
    EXPECT_EQ(star->mNumVerts, 20);
    EXPECT_EQ(star->mNumEdges, 50);
    EXPECT_EQ(star->mNumFaces, 44);
    EXPECT_EQ(star->mNumCells, 14);
    EXPECT_EQ(CountFacesWithWraps(*star, 5, 2), 4);
    EXPECT_EQ(scripted.services.CountCalls("MessageBox"), 0);
}

TEST(Duoprisms4DTest, PolygonsThatCannotBeBuiltAreRefused)
{
    const struct
    {
        int p, dp, q, dq;
    } kBad[] = {{2, 1, 4, 1}, {6, 2, 4, 1}, {5, 0, 3, 1}, {4, 2, 3, 1}, {3, 1, 5, 3}};
    for (const auto& c : kBad)
    {
        ScopedScriptedServices scripted;
        EXPECT_EQ(CreateDuoprism(c.p, c.dp, c.q, c.dq), nullptr);
        EXPECT_EQ(scripted.services.CountCalls("MessageBox"), 1);
    }
    {
        // The growth names polygons only when their denominator divides 840; {20/9} is not one.
        ScopedScriptedServices scripted;
        EXPECT_EQ(CreateDuoprism(3, 1, 20, 9), nullptr);
        ASSERT_EQ(scripted.services.CountCalls("MessageBox"), 1);
        // The refusal names the polygon typed, not a polyhedron as a vertex figure.
        EXPECT_EQ(scripted.services.LastCall("MessageBox")->text,
                  "Can't make a duoprism of 20/9: a star polygon n/d can be used only when d divides 840 (every d up "
                  "to 8 does)");
    }
    ScopedScriptedServices scripted;
    EXPECT_EQ(CreateAntiduoprism(6, 2), nullptr);
    EXPECT_EQ(scripted.services.CountCalls("MessageBox"), 1);
}

TEST(Duoprisms4DTest, MenuNames)
{
    EXPECT_EQ(DuoprismName(5, 2, 7, 3), "5/2,7/3 Duoprism");
    EXPECT_EQ(DuoprismName(4, 1, 4, 1), "4 Duoprism");
    EXPECT_EQ(DuoprismName(3, 1, 7, 1), "3,7 Duoprism");
    EXPECT_EQ(DuoprismName(5, 2, 5, 2), "5/2 Duoprism");
    EXPECT_EQ(AntiduoprismName(7, 1), "7 Antiduoprism");
    EXPECT_EQ(AntiduoprismName(5, 2), "5/2 Antiduoprism");
}
}  // namespace duoprisms_4d_test
