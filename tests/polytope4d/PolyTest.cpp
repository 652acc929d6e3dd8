/*
 * Tests the model class and the small types around it: its initial state, clearing, names, element
 * lookup, radius, selection, the change between 3D and 4D, memory slots and compound parts.
 * FillEverything gives a model content and ExpectInitial checks that nothing of it is left, so the
 * two must be extended together when the model gains a member. Calls to the shell are recorded as
 * texts, and the tests count them or compare their order. The shell, model scale, measurement and
 * infinity margin are shared between models, so tests that change them use scoped guards or set
 * starting values themselves.
 */
#include "kernel/PickedPoints.h"
#include "kernel/Polygon3D.h"
#include "kernel/RingVert.h"
#include "kernel/Shell.h"
#include "kernel/UnitSettings.h"
#include "model/CompoundPart.h"
#include "model/FaceType.h"
#include "model/MemorySlots.h"
#include "model/PolyAugmentation.h"
#include "model/Poly.h"
#include "model/PolyTemplate.h"
#include "model/SectionPolygon.h"
#include "model/SimplePoly.h"
#include "model/SymGroup.h"
#include "polytope4d/Polytope4D.h"
#include "stellation/Stellation.h"
#include "support/PolyBuilder.h"
#include "support/RecordingShell.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <memory>
#include <string>

namespace poly_test
{
namespace
{
// Stands in for the operations module's augmenter: the model owns its augmentation and clears it
// with the model.
class StandInAugmentation : public PolyAugmentation
{
public:
    void Clear() override
    {
        // ExpectInitial reads these same two members to see that clearing the model reached its
        // augmentation.
        mAddedModel.reset();
        mFlags = 0;
    }
    void Rebuild() override {}
    bool PreviewHidesAttachFaces(const void*) const override { return false; }
    bool PreviewCovers(const FaceVert*) const override { return false; }

    std::unique_ptr<SimplePoly> mAddedModel;
    uint32_t mFlags = 0;
};

// The shell calls these tests look for, on top of the recording shell's.
class ModelShell : public RecordingShell
{
public:
    // Each override below that logs adds a short text to the list the recording shell keeps, so
    // its calls and these can be checked in one order.
    void ModelDimensionChanged(bool entering4D) override
    {
        calls.push_back(entering4D ? "Enter4D" : "Leave4D");
    }
    void UpdateAllViewButtons() override { calls.push_back("ViewButtons"); }
    // With no current model this is false for a null argument too.
    bool IsCurrentModel(const Poly* poly) override { return poly && poly == current; }
    void* PrepareTransitionOfType(int preset, Poly*&) override
    {
        calls.push_back("Prepare " + std::to_string(preset));
        return transitionRecord;
    }
    void StartTransitionOfType(int preset, double, void*, bool, bool) override
    {
        calls.push_back("Start " + std::to_string(preset));
    }
    void RefreshDocument(int flags) override { calls.push_back("Refresh " + std::to_string(flags)); }

    // Null until a test sets it; the shell hands it back as the record of a prepared transition.
    void* transitionRecord = nullptr;
    Poly* current = nullptr;
};

// The document's current model, as the shell names it.
class Document
{
public:
    explicit Document(ModelShell& shell) : mShell(shell) { shell.current = &model; }
    // The body runs before the model member is destroyed, so the shell no longer names the model
    // while it is being torn down.
    ~Document() { mShell.current = nullptr; }
    Poly& Current() { return model; }

    Poly model;

private:
    ModelShell& mShell;
};

// Keeps the model scale that a 4D model changes.
class ScaleGuard
{
public:
    // Declare the guard before the shell and the document: it is then destroyed last and puts the
    // scale back after they are gone.
    ScaleGuard() : mScale(GetUnitSettings().GetScale()) {}
    ~ScaleGuard() { GetUnitSettings().mScale = mScale; }

private:
    double mScale;
};

// A model with something in every owned member.
void FillEverything(Poly& poly)
{
    // The cube comes first, since the texts, face types and selection below are attached to its
    // faces and edges.
    BuildPoly(poly, CubeSpec(), true);
    poly.SetBaseName("Cube");
    poly.SetDualName("Octahedron");
    poly.SetComments("comment");
    poly.SetLink("https://example.org/cube");
    poly.SetSpringDesc("springs");
    PolyElement::SetText(poly.mFaces.mFirst, "a face");
    PolyElement::SetText(poly.GetEdge(0), "an edge");
    // A single part is both ends of the list. It is handed over as a raw pointer and the model has
    // to free it.
    poly.mFirstPart = poly.mLastPart = new CompoundPart;
    poly.mGroup = SymGroup::Create(SymGroup::kOctahedral);
    poly.mFullGroup = SymGroup::Create(SymGroup::kOctahedral);
    Stellation* side = GetFaceStellation(poly);
    // The stellation owns the type. The faces below hold plain pointers to it, so the two have to
    // be cleared together.
    FaceType* type = side->AppendFaceType(std::make_unique<FaceType>(&poly, side, 0, 0));
    for (FaceVert* e = poly.mFaces.mFirst; e; e = e->mNext)
        e->mFaceType = type;
    poly.mSectionPolygons = new SectionPolygon(4);
    // A second polygon in the chain shows whether freeing follows mNext.
    poly.mSectionPolygons->mNext = new SectionPolygon(3);
    Vec3D p{1, 2, 3};
    // The ring vertex is counted in a pool shared by the models, which the test that builds many
    // of them checks at the end.
    AddRingVert(0.0, 0.0, nullptr, &p, poly.mCurrentDrawnPolygon->mRing);
    new Polygon3D(poly.mFirstDrawnPolygon, poly.mCurrentDrawnPolygon);
    poly.mFacetedModel = std::make_unique<SimplePoly>(4, 4);
    poly.mFacetTable.push_back({poly.mFirstDrawnPolygon});
    poly.mFacetedGroup = SymGroup::Create(SymGroup::kTetrahedral);
    poly.mMorphPolytope = std::make_unique<Polytope4D>();
    poly.mMorphRatio = 0.25;
    poly.mAugmentation = std::make_unique<StandInAugmentation>();
    // The cast holds only because the line above has just put this type there.
    StandInAugmentation& augmentation = static_cast<StandInAugmentation&>(*poly.mAugmentation);
    augmentation.mAddedModel = std::make_unique<SimplePoly>(3, 1);
    augmentation.mFlags = 0x4000;
    // The values from here on differ from those ExpectInitial asks for, so a member that Clear
    // forgets is noticed.
    poly.mFlags = Poly::kConvex | Poly::kKitYes;
    poly.mShowDual = true;
    poly.mSelectedEdge = poly.GetEdge(1);
    poly.mSelectedElement = poly.GetEdge(1);
    poly.mRadius = 3.0;
    poly.mTransitionEnd = 12.0;
    poly.mQueuedTransition.type = 3;
}

// Holds for a model just made and for one cleared after use. The selection, radius and transition
// members are checked as well as the owned ones, since stale values there would carry over into
// the next model.
void ExpectInitial(const Poly& poly)
{
    EXPECT_EQ(poly.GetBaseName(), nullptr);
    EXPECT_EQ(poly.GetDualName(), nullptr);
    EXPECT_EQ(poly.GetComments(), nullptr);
    EXPECT_EQ(poly.GetLink(), nullptr);
    EXPECT_TRUE(poly.mSpringDesc.empty());
    EXPECT_EQ(poly.mPolytope, nullptr);
    EXPECT_EQ(poly.mMorphPolytope, nullptr);
    EXPECT_EQ(poly.mMorphRatio, 9.99999e99);
    EXPECT_EQ(poly.mDualMorphRatio, 9.99999e99);
    EXPECT_EQ(poly.mMatchingStatus, 0);
    EXPECT_EQ(poly.mFlags, 0u);
    EXPECT_TRUE(poly.mAnchorFree);
    EXPECT_EQ(poly.mFaces.mCount, 0);
    EXPECT_EQ(poly.mVerts.mCount, 0);
    EXPECT_EQ(poly.mFaces.mFirst, nullptr);
    EXPECT_EQ(poly.mNumEdges, 0);
    // The model's edge count and the edge array's own count are separate, so both are checked.
    EXPECT_EQ(poly.mEdges.count, 0);
    EXPECT_EQ(poly.mNumEdgeTexts, 0);
    EXPECT_EQ(poly.mNumEdgeTypes, 0);
    EXPECT_EQ(poly.mFirstPart, nullptr);
    EXPECT_EQ(poly.mGroup, nullptr);
    EXPECT_EQ(poly.mFullGroup, nullptr);
    EXPECT_EQ(poly.GetSide(false).mFirstFaceType, nullptr);
    EXPECT_EQ(poly.GetSide(false).mSelectedFace, nullptr);
    EXPECT_EQ(poly.mSelectedFace, nullptr);
    EXPECT_EQ(poly.mSelectedElement, nullptr);
    EXPECT_EQ(poly.mSelectedEdge, nullptr);
    EXPECT_EQ(poly.mDisplayScale, 1.0);
    EXPECT_EQ(poly.mMidRadius, 1.0);
    // A negative radius means it has not been worked out yet; GetRadius computes it on the next
    // call.
    EXPECT_EQ(poly.mRadius, -1.0);
    EXPECT_EQ(poly.mSectionPolygons, nullptr);
    // No augmentation yet, or one cleared with the model.
    const auto* augmentation = static_cast<const StandInAugmentation*>(poly.mAugmentation.get());
    // Clear may keep the augmentation object, so either no object or an emptied one passes.
    EXPECT_EQ(augmentation ? augmentation->mAddedModel.get() : nullptr, nullptr);
    EXPECT_EQ(augmentation ? augmentation->mFlags : 0u, 0u);
    // One empty drawn polygon, being entered.
    ASSERT_NE(poly.mFirstDrawnPolygon, nullptr);
    EXPECT_EQ(poly.mFirstDrawnPolygon, poly.mCurrentDrawnPolygon);
    EXPECT_EQ(poly.mFirstDrawnPolygon->mRing, nullptr);
    // Clearing has to end with a fresh polygon in the list, because entering points needs one to
    // add to.
    EXPECT_EQ(ListCount(poly.mFirstDrawnPolygon), 1);
    EXPECT_EQ(poly.mFacetedModel, nullptr);
    EXPECT_TRUE(poly.mFacetTable.empty());
    EXPECT_EQ(poly.mCurrentFacet, -1);
    EXPECT_EQ(poly.mTransitionEnd, -1.0);
    EXPECT_EQ(poly.mTransitionProgress, 1.0);
    EXPECT_EQ(poly.mScaleTarget, 1.0);
    EXPECT_EQ(poly.mQueuedTransition.type, -1);
    EXPECT_EQ(poly.mTransition.type, TransitionSettings::kTypeDefault);
}
}  // namespace

TEST(PolyTest, ANewModelStartsFromItsInitialValues)
{
    Poly poly;
    ExpectInitial(poly);
    // Checked here and not in ExpectInitial, which also runs on cleared models that had this set
    // to true.
    EXPECT_FALSE(poly.mShowDual);
}

TEST(PolyTest, ClearLeavesTheModelAsNew)
{
    Poly poly;
    FillEverything(poly);
    poly.Clear();
    ExpectInitial(poly);
    // Clearing is what every rebuild starts with, however often.
    FillEverything(poly);
    poly.Clear();
    ExpectInitial(poly);
}

// Run under the sanitizers: every owned member of a filled model goes with it.
TEST(PolyTest, BuildingAndDestroyingManyModelsLeavesNothingBehind)
{
    for (int i = 0; i < 1000; ++i)
    {
        auto poly = std::make_unique<Poly>();
        FillEverything(*poly);
        // Odd models are cleared and then destroyed, even ones are destroyed while full, so both
        // ways of freeing are covered.
        if (i % 2)
            poly->Clear();
    }
    // Each model added a ring vertex, so one that was not given back would leave the count above
    // zero.
    EXPECT_EQ(RingVertPoolCount(), 0);
}

TEST(PolyTest, MakingAModelStartsTheMeasurementAfresh)
{
    PickedPoints* sets = GetPickedSets();
    // The measurement lies outside the model, so it is first given values that a reset must
    // change.
    sets[0].mCount = 2;
    sets[0].GetPoint(0) = Vec4D{1, 2, 3, 0};
    GetMeasurePoints()[1] = Vec4D{4, 5, 6, 0};
    // These functions return references, so the test can assign through them.
    MeasureSegment() = -1;
    MeasureAngle() = 0.5;
    // Constructing the model is the step under test; nothing else here touches the measurement.
    Poly poly;
    EXPECT_EQ(sets[0].mCount, 0);
    EXPECT_FALSE(IsMeasurePointSet(sets[0].GetPoint(0)));
    EXPECT_FALSE(IsMeasurePointSet(GetMeasurePoints()[1]));
    EXPECT_EQ(MeasureSegment(), 0);
    // DBL_MAX stands for no angle measured.
    EXPECT_EQ(MeasureAngle(), DBL_MAX);
}

TEST(PolyTest, NamesAreCopiesAndMarkTheModelInfo)
{
    RecordingShell shell;
    ScopedShell scope(&shell);
    Poly poly;
    std::string name = "Snub cube";
    poly.SetBaseName(name.c_str());
    // Changing the caller's string shows that the model does not keep its pointer.
    name[0] = 'X';
    EXPECT_STREQ(poly.GetBaseName(), "Snub cube");
    poly.SetDualName("");
    // An empty name reads back as null, so callers need only one test for a missing name.
    EXPECT_EQ(poly.GetDualName(), nullptr);
    poly.SetComments(nullptr);
    poly.SetLink("  ");
    // A text of spaces is not taken as empty by this setter.
    EXPECT_STREQ(poly.GetLink(), "  ");
    // One notice for each of the four setter calls, including those given an empty or null text.
    EXPECT_EQ(shell.Count("Info 15"), 4);

    poly.SetDualName("Pentagonal icositetrahedron");
    EXPECT_STREQ(poly.GetNameFor(false), "Snub cube");
    EXPECT_STREQ(poly.GetNameFor(true), "Pentagonal icositetrahedron");
    poly.mShowDual = true;
    // The argument is relative to the side shown: with the dual in view, its dual is the base
    // model, and so is the name.
    EXPECT_STREQ(poly.GetNameFor(true), "Snub cube");
}

TEST(PolyTest, ElementsAndEdgesByNumber)
{
    Poly poly;
    BuildPoly(poly, CubeSpec(), true);
    // Numbers run through the 6 faces first and then the 8 vertices, so 0 to 5 are faces, 6 to 13
    // are vertices, and 14 is past the end.
    EXPECT_EQ(Poly::GetElement(&poly, 0), poly.mFaces.mFirst);
    EXPECT_EQ(Poly::GetElement(&poly, 5), poly.mFaces.mLast);
    EXPECT_EQ(Poly::GetElement(&poly, 6), poly.mVerts.mFirst);
    EXPECT_EQ(Poly::GetElement(&poly, 13), poly.mVerts.mLast);
    EXPECT_EQ(Poly::GetElement(&poly, 14), nullptr);
    EXPECT_EQ(Poly::GetElement(nullptr, 0), nullptr);
    EXPECT_EQ(poly.GetNthVert(3)->mIndex, 3);
    EXPECT_EQ(poly.GetNthFace(6), nullptr);
    EXPECT_EQ(poly.GetEdge(11), &poly.mEdges[11]);
    // A cube has 12 edges, so 11 is the last valid number.
    EXPECT_EQ(poly.GetEdge(12), nullptr);
    EXPECT_EQ(poly.GetEdge(-1), nullptr);
    // The edge count may be set before the edges exist.
    poly.FreeEdges();
    EXPECT_EQ(poly.GetEdge(0), nullptr);
    for (FaceVert* e = poly.mFaces.mFirst; e; e = e->mNext)
        for (int i = 0; i < e->mNumSides; ++i)
            EXPECT_EQ(e->mEdges[i], nullptr);
}

TEST(PolyTest, SideListsSwapForTheDual)
{
    Poly poly;
    ElemList* faces = nullptr;
    ElemList* verts = nullptr;
    poly.GetSideLists(true, &faces, &verts);
    // For the dual, the vertices play the part of faces and the faces that of vertices.
    EXPECT_EQ(faces, &poly.mVerts);
    EXPECT_EQ(verts, &poly.mFaces);
    EXPECT_EQ(GetSideStellation(poly, true), GetVertStellation(poly));
    EXPECT_EQ(GetSideStellation(poly, false), GetFaceStellation(poly));
    // A list the caller does not want may be passed as null.
    poly.GetSideLists(false, &faces, nullptr);
    EXPECT_EQ(faces, &poly.mFaces);
    EXPECT_EQ(GetShownStellation(poly), GetFaceStellation(poly));
    poly.mShowDual = true;
    // The stellation shown follows mShowDual and not an argument.
    EXPECT_EQ(GetShownStellation(poly), GetVertStellation(poly));
    EXPECT_EQ(GetFaceStellation(poly)->GetNext(), GetVertStellation(poly));
}

TEST(PolyTest, RadiusAndExtent)
{
    Poly poly;
    BuildPoly(poly, CubeSpec(), false);
    EXPECT_EQ(poly.GetRadius(), 1.0);  // no face types yet
    // The result is 2 and not 4, so the length of the direction does not count, only where it
    // points.
    EXPECT_DOUBLE_EQ(poly.GetExtentAlong(Vec3D{2, 0, 0}, false), 2.0);
    // The corners (-1, -1, -1) and (1, 1, 1) are farthest apart along this diagonal.
    EXPECT_DOUBLE_EQ(poly.GetExtentAlong(Vec3D{1, 1, 1}, false), 2.0 * std::sqrt(3.0));
    // The dual side's vertices are the face poles (+-1 on each axis).
    EXPECT_DOUBLE_EQ(poly.GetExtentAlong(Vec3D{0, 0, 1}, true), 2.0);
    // A zero direction has no unit vector; the extent is 0 instead of the result of a division by
    // zero.
    EXPECT_EQ(poly.GetExtentAlong(Vec3D{0, 0, 0}, false), 0.0);

    // The radius is the largest pole distance over the first faces of the types, hemi ones skipped.
    Stellation* side = GetFaceStellation(poly);
    FaceType* near = side->AppendFaceType(std::make_unique<FaceType>(&poly, side, 0, 0));
    FaceType* far = side->AppendFaceType(std::make_unique<FaceType>(&poly, side, 1, 1));
    // Only the first face of a type is read for the radius, so setting these two faces is enough.
    near->mFirstFace = poly.GetNthFace(0);
    far->mFirstFace = poly.GetNthFace(1);
    poly.GetNthFace(1)->mPoint = Vec3D{0, 0, 3};
    poly.GetNthFace(1)->mFlags |= FaceVert::kHemi;
    // The second face's pole is at distance 3, but as a hemi face it is skipped and the first
    // face's 1 remains.
    EXPECT_DOUBLE_EQ(poly.GetRadius(), 1.0);
    // Drops the stored radius so that the change of flag is seen; without this the next call would
    // return 1 again.
    poly.mRadius = -1.0;
    poly.GetNthFace(1)->mFlags &= ~FaceVert::kHemi;
    EXPECT_DOUBLE_EQ(poly.GetRadius(), 3.0);
    poly.GetNthFace(1)->mPoint = Vec3D{0, 0, 4};
    EXPECT_DOUBLE_EQ(poly.GetRadius(), 3.0);  // cached
    SetInfinityRadiusMargin(0.5);
    poly.mHasPointsAtInfinity = true;
    // The margin goes on top of the stored radius: 3 + 0.5. The pole moved to 4 is still not seen.
    EXPECT_DOUBLE_EQ(poly.GetRadius(), 3.5);
    // The margin is shared by all models, so it is put back for the tests that follow.
    SetInfinityRadiusMargin(0.0);
}

TEST(PolyTest, ClearingTheAnalysisDropsTypesAndGroup)
{
    Poly poly;
    FillEverything(poly);
    // Gives one face a flag and an offset, so that the loop below has something to find reset.
    poly.GetNthFace(2)->mFlags |= FaceVert::kCoplanar;
    poly.GetNthFace(2)->mTypeOffset = 3;
    poly.ClearAnalysis();
    EXPECT_EQ(poly.mGroup, nullptr);
    // The full group survives, and GetSymGroup falls back to it once the other group is gone.
    EXPECT_NE(poly.mFullGroup, nullptr);
    EXPECT_EQ(poly.GetSide(false).mFirstFaceType, nullptr);
    for (FaceVert* e = poly.mFaces.mFirst; e; e = e->mNext)
    {
        EXPECT_EQ(e->mFaceType, nullptr);
        EXPECT_EQ(e->mTypeOffset, -1);
        EXPECT_FALSE(e->mFlags & FaceVert::kCoplanar);
    }
    EXPECT_EQ(poly.GetSymGroup(), poly.mFullGroup.get());
    // FillEverything selected an edge, so freeing the edges must also drop the selection that
    // points at it.
    poly.FreeEdges();
    EXPECT_EQ(poly.mSelectedEdge, nullptr);
    EXPECT_EQ(poly.mSelectedElement, nullptr);
    EXPECT_EQ(poly.mNumEdgeTexts, 0);
}

TEST(PolyTest, SelectingAFaceOrVertexPicksTheSideShown)
{
    RecordingShell shell;
    ScopedShell scope(&shell);
    Poly poly;
    BuildPoly(poly, CubeSpec(), false);
    Face* face = poly.GetNthFace(2);
    Vert* vert = poly.GetNthVert(4);

    // The second argument asks for the element as a vertex. The dual is shown when that differs
    // from what the element is: a face as a vertex, or a vertex as a face.
    poly.SelectFace(face, false);
    EXPECT_EQ(poly.mSelectedFace, face);
    EXPECT_EQ(poly.mSelectedElement, face);
    EXPECT_FALSE(poly.mShowDual);
    EXPECT_EQ(poly.GetSide(false).mSelectedFace, face);
    // The first selection may redraw, so its count is taken before the repeat.
    const int redraws = shell.Count("InvalidateAll");
    poly.SelectFace(face, false);  // nothing new
    EXPECT_EQ(shell.Count("InvalidateAll"), redraws);

    poly.SelectFace(face, true);  // the face shown as a vertex of the dual
    EXPECT_TRUE(poly.mShowDual);
    // A vertex asked for as a vertex belongs to the base model, so the view switches back from the
    // dual.
    poly.SelectFace(vert, true);
    EXPECT_FALSE(poly.mShowDual);
    // The vertex side keeps its own selected face, and a vertex selected here appears there.
    EXPECT_EQ(poly.GetSide(true).mSelectedFace, vert);
    poly.SelectFace(vert, false);  // the selected element again, not as a vertex: nothing
    EXPECT_FALSE(poly.mShowDual);
    poly.SelectFace(poly.GetNthVert(5), false);  // a vertex shown as a face of the dual
    EXPECT_TRUE(poly.mShowDual);
    // Selects the vertex again so that the removal below hits the selected element.
    poly.SelectFace(vert, true);

    // Deleting the selected element drops the selection.
    poly.mVerts.Remove(vert);
    EXPECT_EQ(poly.mSelectedFace, nullptr);
    EXPECT_EQ(poly.mSelectedElement, nullptr);
    // The selection is held in three places, and a pointer left in one of them would refer to a
    // deleted vertex.
    EXPECT_EQ(poly.GetSide(true).mSelectedFace, nullptr);
}

TEST(PolyTest, ShowingAPolytopeMakesAFourDModel)
{
    ScaleGuard scaleGuard;
    ModelShell shell;
    ScopedShell scope(&shell);
    Document doc(shell);
    Poly& poly = doc.Current();
    BuildPoly(poly, CubeSpec(), true);
    poly.SetBaseName("Cube");
    // A scale other than 1 shows that the polytope's scale is multiplied in and does not replace
    // it.
    GetUnitSettings().SetScale(8.0, false);

    auto polytope = std::make_unique<Polytope4D>();
    polytope->mFlags |= Polytope4D::kNotOrientable | Polytope4D::kNoFiniteDual;
    polytope->mScale = 0.5;
    polytope->mMidRadius = 1.25;
    // Ownership passes to the model in the call below, so a plain pointer is kept for comparing.
    Polytope4D* shown = polytope.get();
    // Forgets what building the cube recorded.
    shell.calls.clear();
    poly.SetPolytope4D(std::move(polytope), 0);
    EXPECT_EQ(poly.mPolytope.get(), shown);
    EXPECT_EQ(poly.mFaces.mCount, 0);  // the 3D model went
    EXPECT_EQ(poly.GetBaseName(), nullptr);
    // The whole flag word is compared: the cube's own flags must be gone, and a polytope that is
    // not orientable makes the model one-sided.
    EXPECT_EQ(poly.mFlags, Poly::kIs4D | Poly::kOneSided);
    EXPECT_TRUE(poly.mHasPointsAtInfinity);
    EXPECT_EQ(poly.mMidRadius, 1.25);
    EXPECT_EQ(shown->mScale, 1.0);
    // The polytope's scale moves into the model scale, 8 * 0.5 = 4, and the polytope's own becomes
    // 1, so it is not applied twice.
    EXPECT_DOUBLE_EQ(GetUnitSettings().GetScale(), 4.0);
    EXPECT_EQ(poly.mMatchingStatus, Poly::kMatchingFinished);
    EXPECT_EQ(shell.Count("Enter4D"), 1);
    EXPECT_EQ(shell.Count("ViewButtons"), 1);
    EXPECT_GE(shell.Count("Info 15"), 1);
    EXPECT_TRUE(poly.IsCompound() == false);
    EXPECT_EQ(poly.GetRadius(), Polytope4D::GetRadius(shown));

    // Kept scale: the model scale stays, the polytope's is still reset.
    auto second = std::make_unique<Polytope4D>();
    second->mScale = 3.0;
    shell.calls.clear();
    poly.SetPolytope4D(std::move(second), Poly::kKeepScale);
    // Without the flag this would be 4 * 3 = 12.
    EXPECT_DOUBLE_EQ(GetUnitSettings().GetScale(), 4.0);
    EXPECT_EQ(poly.mPolytope->mScale, 1.0);
    // The dimension notice belongs to a change between 3D and 4D, not to each new polytope.
    EXPECT_EQ(shell.Count("Enter4D"), 0);  // still 4D

    // Back to 3D.
    poly.SetPolytope4D(nullptr, 0);
    EXPECT_EQ(poly.mPolytope, nullptr);
    EXPECT_EQ(poly.mFlags, 0u);
    EXPECT_EQ(shell.Count("Leave4D"), 1);

    // A model that is not the current one tells no view.
    Poly other;
    shell.calls.clear();
    // The shell still names the document's model as current, so this one changes without a notice.
    other.SetPolytope4D(std::make_unique<Polytope4D>(), Poly::kKeepScale);
    EXPECT_EQ(shell.Count("Enter4D"), 0);
    EXPECT_EQ(shell.Count("Info 15"), 0);
    other.Clear();
    EXPECT_EQ(other.mPolytope, nullptr);
}

TEST(PolyTest, SetModelFromPolytopeWrapsTheChange)
{
    ScaleGuard scaleGuard;
    ModelShell shell;
    ScopedShell scope(&shell);
    Document doc(shell);
    // A kind of -1 records no undo step.
    SetModelFromPolytope4D(&doc.Current(), -1, std::make_unique<Polytope4D>(), Poly::kKeepScale, "Tesseract", "  ");
    EXPECT_NE(doc.Current().mPolytope, nullptr);
    EXPECT_STREQ(doc.Current().GetBaseName(), "Tesseract");
    // A dual name of spaces is dropped here, though SetLink keeps such a text.
    EXPECT_EQ(doc.Current().GetDualName(), nullptr);
    EXPECT_EQ(shell.Count("Refresh 0"), 1);
    EXPECT_EQ(shell.Count("Undo -1"), 0);
    const int kind = 0;
    // The preset is looked up from the kind, so the test does not depend on its number.
    const int preset = UndoKindTransitionPreset(kind);
    // A negative preset would leave no transition for the rest of the test to observe.
    ASSERT_GE(preset, 0);
    int dummy = 0;
    shell.transitionRecord = &dummy;
    shell.calls.clear();
    SetModelFromPolytope4D(&doc.Current(), kind, std::make_unique<Polytope4D>(), Poly::kKeepScale, "Cell", nullptr);
    // Stops the test before the list is indexed if too few calls were recorded.
    ASSERT_GE(shell.calls.size(), 4u);
    // The undo step and the preparation come first, while the old model can still be recorded; the
    // refresh comes last, when the new one is in place.
    EXPECT_EQ(shell.calls.front(), "Undo " + std::to_string(kind));
    EXPECT_EQ(shell.calls[1], "Prepare " + std::to_string(preset));
    EXPECT_EQ(shell.Count("Start " + std::to_string(preset)), 1);
    EXPECT_EQ(shell.calls.back(), "Refresh 0");
}

TEST(MemorySlotsTest, MenuTexts)
{
    ClearMemorySlots();
    // Slots count from 0 and the menu from 1.
    EXPECT_EQ(GetMemoryText(0), "Memory 1 (Empty)");

    auto cube = std::make_unique<SimplePoly>(8, 6);
    cube->mNumVerts = 8;
    cube->mNumFaces = 6;
    // A name of spaces counts as none, so the text falls back to the counts.
    cube->mName = "  ";
    SetMemorySlot(2, std::move(cube));
    EXPECT_EQ(GetMemoryText(2), "Memory 3 (6 faces, 8 verts)");

    auto tesseract = std::make_unique<SimplePoly>();
    auto polytope = std::make_unique<Polytope4D>();
    // The text needs only the counts, so they are set by hand without building any cells.
    polytope->mNumCells = 8;
    polytope->mNumVerts = 16;
    tesseract->InitFromPolytope4D(std::move(polytope), false);
    SetMemorySlot(8, std::move(tesseract));
    EXPECT_EQ(GetMemoryText(8), "Memory 9 (8 cells, 16 verts)");

    auto named = std::make_unique<SimplePoly>();
    named->mName = "Great dodecahedron";
    SetMemorySlot(4, std::move(named));
    EXPECT_EQ(GetMemoryText(4), "Memory 5 (Great dodecahedron)");

    // "Memory 5 (" is 10 characters: with 5 more for the tail, a name of 193 reaches 208.
    struct Case
    {
        size_t length;
        size_t kept;
        bool cut;
    };
    // A name of 192 gives 10 + 192 + 5 = 207, under the limit, and stays whole. One of 193 is cut,
    // though it keeps its 193 letters: 10 + 193 + 4 for the dots and bracket is 207.
    for (const Case& c : {Case{192, 192, false}, Case{193, 193, true}, Case{400, 193, true}})
    {
        SCOPED_TRACE(c.length);
        auto model = std::make_unique<SimplePoly>();
        model->mName = std::string(c.length, 'n');
        SetMemorySlot(4, std::move(model));
        const std::string text = GetMemoryText(4);
        EXPECT_EQ(text, "Memory 5 (" + std::string(c.kept, 'n') + (c.cut ? "...)" : ")"));
        EXPECT_LT(text.size(), 208u);
    }
    // Setting a null model empties the slot.
    SetMemorySlot(4, nullptr);
    EXPECT_EQ(GetMemoryText(4), "Memory 5 (Empty)");
    EXPECT_EQ(GetMemorySlot(9), nullptr);
    ClearMemorySlots();
    EXPECT_EQ(GetMemorySlot(2), nullptr);
}

TEST(CompoundPartTest, EulerCharacteristicAndGenus)
{
    CompoundPart sphere;
    sphere.mNumVerts = 8;
    sphere.mNumFaces = 6;
    sphere.mNumEdges = 12;
    // Vertices less edges plus faces: 8 - 12 + 6 = 2.
    EXPECT_EQ(sphere.GetEulerCharacteristic(), 2);
    EXPECT_EQ(sphere.GetGenus(), 0);
    CompoundPart torus;  // the smallest polyhedral torus has 7 vertices, 21 edges, 14 faces
    torus.mNumVerts = 7;
    torus.mNumEdges = 21;
    torus.mNumFaces = 14;
    // 7 - 21 + 14 = 0, and a two-sided surface has genus (2 - 0) / 2 = 1.
    EXPECT_EQ(torus.GetGenus(), 1);
    CompoundPart projectivePlane;  // the hemi-cube: 4 vertices, 6 edges, 3 faces
    projectivePlane.mNumVerts = 4;
    projectivePlane.mNumEdges = 6;
    projectivePlane.mNumFaces = 3;
    projectivePlane.mFlags = CompoundPart::kOneSided;
    // 4 - 6 + 3 = 1. A one-sided surface has genus 2 - 1 = 1, without the halving; the two-sided
    // formula would not give a whole number here.
    EXPECT_EQ(projectivePlane.GetGenus(), 1);

    Poly poly;
    EXPECT_FALSE(poly.IsCompound());
    poly.mFirstPart = poly.mLastPart = new CompoundPart;
    // A model with one part in its list is still not a compound.
    EXPECT_FALSE(poly.IsCompound());
    // The second part has to be linked from the first as well as being the last, since the count
    // and lookup by number walk the chain.
    poly.mLastPart = poly.mFirstPart->mNext = new CompoundPart;
    EXPECT_TRUE(poly.IsCompound());
    EXPECT_EQ(poly.GetNumParts(), 2);
    EXPECT_EQ(poly.GetNthPart(1), poly.mLastPart);
    EXPECT_EQ(poly.GetNthPart(2), nullptr);
    // A number outside the list, on either side, gives null.
    EXPECT_EQ(poly.GetNthPart(-1), nullptr);
}
}  // namespace poly_test
