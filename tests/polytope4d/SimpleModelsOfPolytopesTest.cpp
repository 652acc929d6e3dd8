/*
 * Checks what a SimplePoly does while it holds a Polytope4D. Some tests attach an empty polytope
 * and the kFrom4D flag to a model that has real 3D faces, so that an operation on faces would have
 * something to change. The others hand a polytope over through InitFromPolytope4D and then clone,
 * combine, scale or convert the model. Scripted services record message boxes and questions, which
 * lets a test require that an operation stayed silent.
 */
#include "FaceRecords.h"
#include "SolidPoints.h"
#include "kernel/ScriptedServices.h"
#include "kernel/UnitSettings.h"
#include "model/MemorySlots.h"
#include "model/ModelBuildSuspension.h"
#include "model/CreatePoly.h"
#include "model/Poly.h"
#include "model/SimplePoly.h"
#include "polytope4d/Polytope4D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

// A model that stands for a 4D polytope: the model's own operations on faces leave it alone, and
// copies, compounds and scaling go to the polytope.
namespace simple_models_of_polytopes_test
{
namespace
{
using E = SimpleElem;
using P = SimplePoly;

std::unique_ptr<SimplePoly> MakeCube()
{
    const KnownSolid cube = FindSolid(PlatonicAndArchimedeanSolids(), "cube");
    return MakeFacedPoly(cube.points, CubeFaces(cube.points));
}

// Counts the records without the kTemp mark. The coincident-face test passes that same flag to the
// removal calls, so a record they mark drops out here even if the array keeps its size.
template <typename Element>
int CountLive(const Element* elements, int count)
{
    int n = 0;
    for (int i = 0; i < count; ++i)
        n += !(elements[i].mFlags & E::kTemp);
    return n;
}

// A 4D model: the polytope holds the five vertices and ten triangles of a 4-simplex, moved along w
// by the offset, and nothing else.
std::unique_ptr<SimplePoly> MakeSimplex4D(double offset, double scale)
{
    auto polytope = std::make_unique<Polytope4D>();
    // The first four corners lie at w = offset around the origin of x, y, z, and the apex is 2
    // higher. The simplex is not regular; the tests use its counts and its position along w.
    const Vec4D corners[5] = {{1, 0, 0, offset}, {0, 1, 0, offset}, {0, 0, 1, offset}, {-1, -1, -1, offset},
                              {0, 0, 0, offset + 2}};
    for (const Vec4D& corner : corners)
        polytope->NewVert(&corner);
    // Every choice of three from five vertices is a face of a simplex, which gives the ten
    // triangles. Edges and cells are left out on purpose of the counts: a finished compound has to
    // find them itself.
    for (int i = 0; i < 5; ++i)
        for (int j = i + 1; j < 5; ++j)
            for (int k = j + 1; k < 5; ++k)
            {
                Face4D* face = polytope->NewFace(3);
                face->SetVert(0, polytope->GetVert(i));
                face->SetVert(1, polytope->GetVert(j));
                face->SetVert(2, polytope->GetVert(k));
            }
    // Has to be set before the move below, which leaves the local pointer null.
    polytope->mScale = scale;
    auto model = std::make_unique<SimplePoly>();
    model->InitFromPolytope4D(std::move(polytope), false);
    return model;
}

// The saved model scale, put back: a 4D model changes it.
class CreatePolyTest : public ::testing::Test
{
protected:
    void SetUp() override { mSavedScale = GetUnitSettings().GetScale(); }
    // Runs even when a failed ASSERT has left the test body early, so a changed scale does not
    // reach the next test.
    void TearDown() override { GetUnitSettings().SetScale(mSavedScale, false); }

private:
    double mSavedScale = 1.0;
};
}  // namespace

TEST(BlendCoplanarFacesTest, AFourDModelIsNeverChanged)
{
    // A square in the plane z = 1 cut along a diagonal.
    auto model = MakeFacedPoly({{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}}, {{0, 1, 2}, {0, 2, 3}});
    // The pointer and the flag are set by hand because InitFromPolytope4D would empty the model of
    // the two triangles the test needs.
    model->mPolytope4D = std::make_unique<Polytope4D>();
    model->mFlags |= P::kFrom4D;
    // Taken after the 4D setup, so that only the blend call itself can make the comparison fail.
    const FaceRecords before(*model);
    ScopedScriptedServices scripted;
    bool answered = true;
    EXPECT_FALSE(model->BlendCoplanarFaces(P::kBlendAsk, &answered, nullptr));
    EXPECT_TRUE(FaceRecords(*model) == before);
    EXPECT_TRUE(scripted.services.calls.empty());
}

TEST(CoincidentFacesTest, AFourDModelIsLeftAlone)
{
    // One triangle twice, over separate vertex records.
    auto model = MakeFacedPoly({{1, 0, 1}, {0, 1, 1}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {0, 0, 1}}, {{0, 1, 2}, {3, 4, 5}});
    model->mPolytope4D = std::make_unique<Polytope4D>();
    model->mFlags |= P::kFrom4D;
    ScopedScriptedServices scripted;
    // Both calls answer true although nothing is removed, so for a 4D model the result must not be
    // read as a sign that faces were merged.
    EXPECT_TRUE(model->RemoveAllCoincidentFaces(0, true, E::kTemp));
    EXPECT_TRUE(RemoveCoincidentFaces(*model, 1, 3, 2, true, E::kTemp));
    EXPECT_EQ(CountLive(model->mFaces.get(), model->mNumFaces), 2);
    EXPECT_EQ(CountLive(model->mVerts.get(), model->mNumVerts), 6);
    EXPECT_TRUE(scripted.services.calls.empty());
}

TEST_F(CreatePolyTest, AFourDModelTakesAFinishedCopyOfItsPolytope)
{
    // The tesseract as its 24 squares and nothing else, at twice the unit size.
    auto polytope = std::make_unique<Polytope4D>();
    for (int bits = 0; bits < 16; ++bits)
    {
        // Bit n of the index picks the sign on axis n, and the length is 2, twice the circumradius
        // expected of the copy.
        const Vec4D pos{bits & 1 ? 1.0 : -1.0, bits & 2 ? 1.0 : -1.0, bits & 4 ? 1.0 : -1.0, bits & 8 ? 1.0 : -1.0};
        polytope->NewVert(&pos);
    }
    for (int a = 0; a < 4; ++a)
        for (int b = a + 1; b < 4; ++b)
            for (int fixed = 0; fixed < 16; ++fixed)
            {
                if (fixed & ((1 << a) | (1 << b)))
                    continue;
                Face4D* face = polytope->NewFace(4);
                const int corners[4] = {fixed, fixed | (1 << a), fixed | (1 << a) | (1 << b), fixed | (1 << b)};
                for (int k = 0; k < 4; ++k)
                    face->SetVert(k, polytope->GetVert(corners[k]));
            }
    SimplePoly source;
    source.InitFromPolytope4D(std::move(polytope), true);
    source.SetName("Tesseract");
    // Read before the conversion, so that the unit settings can be compared with the value the
    // model had on entry.
    const double scale = source.mScale;
    Poly poly;
    ScopedScriptedServices scripted;
    ASSERT_TRUE(CreatePoly(&source, &poly, false, true));
    EXPECT_EQ(scripted.services.CountCalls("MessageBox"), 0);
    ASSERT_NE(poly.mPolytope, nullptr);
    // The copy must be a separate object, because it gets completed and rescaled while the source
    // stays as it was.
    EXPECT_NE(poly.mPolytope.get(), source.mPolytope4D.get());
    // The copy is complete: cells found, edges with their rings, types, one closed part.
    Polytope4D& copy = *poly.mPolytope;
    // Only vertices and squares were supplied. The 32 edges follow from 24 squares with four sides
    // each, every edge being shared by three squares: 96 / 3.
    EXPECT_EQ(copy.mNumVerts, 16);
    EXPECT_EQ(copy.mNumFaces, 24);
    EXPECT_EQ(copy.mNumEdges, 32);
    EXPECT_EQ(copy.mNumCells, 8);
    EXPECT_EQ(copy.GetNumParts(), 1);
    EXPECT_NE(copy.mFirstCellType, nullptr);
    EXPECT_EQ(copy.mFlags & (Polytope4D::kNotClosed | Polytope4D::kNotOrientable), 0u);
    // Halving the corners from +-1 to +-0.5 gives edge 1 and therefore volume 1.
    EXPECT_NEAR(copy.mVolume, 1.0, 1e-12);
    EXPECT_EQ(std::fabs(copy.GetVert(5)->mPos.z), 0.5);  // brought to circumradius 1
    // No edges here means that the completion worked on the copy and not on the source's polytope.
    EXPECT_EQ(source.mPolytope4D->mNumEdges, 0);
    EXPECT_TRUE(poly.mFlags & Poly::kIs4D);
    EXPECT_STREQ(poly.GetBaseName(), "Tesseract");
    EXPECT_EQ(GetUnitSettings().GetScale(), scale);
    EXPECT_FALSE(IsModelBuildSuspended());
    EXPECT_EQ(poly.mFaces.mCount, 0);
}

TEST(MemoryCompoundTest, A3DAndA4DModelMakeNoCompound)
{
    std::unique_ptr<SimplePoly> cube = MakeCube();
    SimplePoly fourD;
    auto polytope = std::make_unique<Polytope4D>();
    // The counters are written directly with no records behind them, so the test depends on
    // nothing walking the cells or vertices before the pair is refused.
    polytope->mNumCells = 8;
    polytope->mNumVerts = 16;
    fourD.InitFromPolytope4D(std::move(polytope), false);
    EXPECT_EQ(CombineAtOneScale(*cube, fourD), nullptr);
    EXPECT_EQ(CombineAtOneScale(fourD, *cube), nullptr);
}

TEST(SimplePolyCopiesTest, CloneOfAFourDModelCopiesThePolytope)
{
    auto model = MakeSimplex4D(0.0, 1.0);
    model->SetName("Simplex");
    // Differs from the scale of 1 given to the polytope, so the check at the end shows that the
    // model's own mScale is copied.
    model->mScale = 3.0;
    auto copy = SimplePoly::Clone(model.get());
    ASSERT_TRUE(copy);
    ASSERT_TRUE(copy->StandsFor4D());
    EXPECT_NE(copy->mPolytope4D.get(), model->mPolytope4D.get());
    EXPECT_EQ(copy->mPolytope4D->mNumVerts, 5);
    EXPECT_TRUE(copy->mFlags & P::kFrom4D);
    EXPECT_EQ(copy->mName, "Simplex");
    EXPECT_EQ(copy->mScale, 3.0);
}

TEST(SimplePolyCopiesTest, FourDModelsCombineOnlyWithEachOther)
{
    ScopedScriptedServices scripted;
    auto cube = MakeCube();
    auto first = MakeSimplex4D(0.0, 1.0);
    // The first simplex spans w from 0 to 2 and this one from 10 to 12, so they share no vertex
    // and must count as two parts.
    auto second = MakeSimplex4D(10.0, 1.0);
    // Unequal scales show which one the compound takes: 3, not 2.
    first->mScale = 2.0;
    second->mScale = 3.0;
    EXPECT_EQ(cube->Combine(*first), nullptr);
    EXPECT_EQ(first->Combine(*cube), nullptr);
    auto both = first->Combine(*second);
    ASSERT_TRUE(both);
    ASSERT_TRUE(both->StandsFor4D());
    // The compound is finished: two simplices of five cells each, apart.
    const Polytope4D& polytope = *both->mPolytope4D;
    EXPECT_EQ(polytope.mNumVerts, 10);
    EXPECT_EQ(polytope.mNumCells, 10);
    EXPECT_EQ(polytope.mNumEdges, 20);
    EXPECT_EQ(polytope.GetNumParts(), 2);
    EXPECT_EQ(both->mScale, 3.0);
    EXPECT_TRUE(both->mFlags & P::kKeepOrientation);
    EXPECT_EQ(scripted.services.CountCalls("MessageBox"), 0);
}

TEST(SimplePolyTest, StandsForA4DPolytope)
{
    auto polytope = std::make_unique<Polytope4D>();
    const Vec4D pos{1, 2, 3, 4};
    polytope->NewVert(&pos);
    polytope->mScale = 3.0;
    // Kept because the move empties the unique_ptr. It stays usable only while the model owns the
    // polytope, so nothing reads it after Clear.
    Polytope4D* raw = polytope.get();

    // Starts with room for elements and a name, so that the zero counts below show that the call
    // resets an existing model.
    SimplePoly poly(5, 5);
    poly.SetName("Old");
    poly.InitFromPolytope4D(std::move(polytope), true);
    EXPECT_EQ(poly.mNumVerts, 0);
    EXPECT_EQ(poly.mNumFaces, 0);
    EXPECT_TRUE(poly.mFlags & P::kFrom4D);
    EXPECT_EQ(poly.mPolytope4D.get(), raw);
    // The scale ends up in the model alone: the polytope's 3 goes into the 24, and its own mScale
    // returns to 1.
    EXPECT_DOUBLE_EQ(poly.mScale, 24.0);
    EXPECT_DOUBLE_EQ(raw->mScale, 1.0);

    // Scaling a model of a polytope scales the polytope.
    poly.Scale(2.0);
    // From 4 to 8, which also shows that InitFromPolytope4D did not move the vertex.
    EXPECT_EQ(raw->GetVert(0)->mPos.w, 8.0);
    poly.Clear();
    EXPECT_EQ(poly.mPolytope4D, nullptr);
}
}  // namespace simple_models_of_polytopes_test
