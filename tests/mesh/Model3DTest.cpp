/*
 * Checks small meshes assembled by hand: how edges and facelets are ordered and numbered, and
 * whether a mesh can be built from the kit. The numbering tests append facelet types straight to a
 * model and read the indices back. The kit tests fill a model with BuildMesh and call
 * IsKitBuildable, which leaves the answer and the edge lengths in the model and the reason for a
 * refusal in its stellation. Since a model keeps its answer, each case starts with a new model and
 * stellation.
 */
#include "MeshFixtures.h"
#include "mesh/Edge3D.h"
#include "mesh/Face3D.h"
#include "mesh/Model3D.h"
#include "mesh/StellationMesh.h"
#include "model/ModelBuildSuspension.h"
#include "stellation/Stellation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>


namespace model_3d_test
{
// A facelet with loops of four and three sides has edges 0 to 3 and 4 to 6 in one array. Stepping
// must wrap within a loop: after 3 comes 0, not 4, and before 4 comes 6.
TEST(Model3D, EdgesWalkTheirOwnLoop)
{
    Model3D model(nullptr, nullptr);
    const int32_t loops[] = {4, 3};
    Face3DType* type = model.AppendFaceType(std::make_unique<Face3DType>(&model, 2, loops), false);
    ASSERT_EQ(type->mNumSides, 7);
    ASSERT_EQ(type->mNumLoops, 2);
    // The second facelet is used so that an index counted from the start of the type, instead of
    // the facelet, would show up.
    const Face3D& face = type->mFaces[1];
    Edge3D* e = face.mEdges.get();
    struct Step
    {
        int edge, next, prev;
    };
    const Step kSteps[] = {{0, 1, 3}, {3, 0, 2}, {4, 5, 6}, {6, 4, 5}};
    for (const Step& s : kSteps)
    {
        SCOPED_TRACE(s.edge);
        EXPECT_EQ(e[s.edge].GetIndexInFace(), s.edge);
        EXPECT_EQ(e[s.edge].GetNext(), &e[s.next]);
        EXPECT_EQ(e[s.edge].GetPrev(), &e[s.prev]);
    }
    // New records: facelets ring on their own, edges have no connection number.
    EXPECT_EQ(face.mNextOnElement, &face);
    EXPECT_EQ(e[2].mConnectionId, -1);
    EXPECT_EQ(e[2].mFace, &face);
    EXPECT_EQ(face.mType, type);
    // An edge that belongs to no facelet has no loop to walk, so it gives null.
    EXPECT_EQ(Edge3D().GetNext(), nullptr);
}

TEST(Model3D, FaceletsAreNumberedAcrossTheirTypes)
{
    Model3D model(nullptr, nullptr);
    const int32_t tri = 3, quad = 4;
    Face3DType* a = model.AppendFaceType(std::make_unique<Face3DType>(&model, 2, std::span(&tri, 1)), false);
    Face3DType* b = model.AppendFaceType(std::make_unique<Face3DType>(&model, 3, std::span(&quad, 1)), false);
    Face3DType* user = model.AppendFaceType(std::make_unique<Face3DType>(&model, 1, std::span(&tri, 1)), true);

    EXPECT_EQ(model.GetNumFaceTypes(), 2);  // user facets are kept apart
    EXPECT_EQ(model.GetNumFaces(), 5);
    EXPECT_EQ(model.mExtraFaceTypes, user);
    EXPECT_TRUE(user->mFlags & kFace3DTypeUserFacet);
    // Numbers run through the types in list order: the two triangles are 0 and 1, the three quads
    // 2 to 4.
    EXPECT_EQ(Face3D::GetIndex(&a->mFaces[1]), 1);
    EXPECT_EQ(Face3D::GetIndex(&b->mFaces[0]), 2);
    EXPECT_EQ(Face3D::GetIndex(&b->mFaces[2]), 4);
    EXPECT_EQ(model.GetFace(4), &b->mFaces[2]);
    EXPECT_EQ(model.GetFace(5), nullptr);
    EXPECT_EQ(model.GetFace(-1), nullptr);
    EXPECT_EQ(Face3D::GetIndex(nullptr), -1);
    EXPECT_EQ(Face3D::GetIndex(&user->mFaces[0]), -2);  // not among the model's own facelets
    EXPECT_FALSE(Model3D::HasNets(nullptr));
    EXPECT_FALSE(Model3D::HasNets(&model));
    // Two triangles and one quad come before this facelet, so the edge is 6 + 4 + 2 = 12. They
    // have one loop each, so its loop number is 3.
    EXPECT_EQ(Edge3D::GetRunningIndex(&b->mFaces[1].mEdges[2]), 2 * 3 + 1 * 4 + 2);
    EXPECT_EQ(Edge3D::GetLoopNumber(&b->mFaces[1].mEdges[2]), 3);

    // The numbers follow the lists as they change: a type put in front, as the builders do, and a
    // user facet taken away.
    Face3DType* front = new Face3DType(&model, 4, 1, model.mFaceTypes);
    // The new type already points to the old head of the list, so setting the head is all that
    // links it in. Its four facelets push the others up: 1 becomes 5 and 4 becomes 8.
    model.mFaceTypes = front;
    EXPECT_EQ(Face3D::GetIndex(&a->mFaces[1]), 5);
    EXPECT_EQ(Face3D::GetIndex(&b->mFaces[2]), 8);
    EXPECT_EQ(Face3DType::GetIndex(b), 2);
    EXPECT_EQ(Edge3D::GetRunningIndex(&b->mFaces[1].mEdges[2]), 2 * 3 + 1 * 4 + 2);  // the new type has no sides yet
    const int32_t pair = 2;
    Face3DType* user2 = model.AppendFaceType(std::make_unique<Face3DType>(&model, 1, std::span(&pair, 1)), true);
    // User facets are numbered within their own list, so this one moves from 1 to 0 once the first
    // is removed.
    EXPECT_EQ(Face3DType::GetIndex(user2), 1);
    model.RemoveUserFacet(0);
    EXPECT_EQ(Face3DType::GetIndex(user2), 0);
}

TEST(Model3D, KitBuildsAnEqualEdgedCubeAndRemembersIt)
{
    PolySide sideTypes;
    Stellation side(nullptr, true, sideTypes);
    side.mKitReason = kKitReasonFaceAngle;  // left from an earlier mesh
    auto owned = std::make_unique<Model3D>(nullptr, &side);
    Model3D* model = owned.get();
    // The stellation owns the mesh from here on; the raw pointer is valid only until side.Free
    // below.
    HoldStellationMesh(side, std::move(owned));
    BuildMesh(*model, Cube(2.0), kCubeFaces);
    EXPECT_TRUE(model->IsDual());

    EXPECT_TRUE(Model3D::IsKitBuildable(model));
    EXPECT_EQ(side.mKitReason, nullptr);
    EXPECT_DOUBLE_EQ(model->mMinEdgeLength, 2.0);
    EXPECT_DOUBLE_EQ(model->mMaxEdgeLength, 2.0);
    EXPECT_DOUBLE_EQ(model->GetMeanEdgeLength(), 2.0);
    EXPECT_EQ(model->mFlags & (kModel3DKitYes | kModel3DKitNo), kModel3DKitYes);

    // The answer is kept: moving a vertex changes nothing until the mesh is rebuilt.
    model->mVerts[0].mPos.x = -5.0;
    EXPECT_TRUE(Model3D::IsKitBuildable(model));
    EXPECT_FALSE(Model3D::IsKitBuildable(nullptr));

    // The stellation owns the mesh and drops it when freed.
    side.Free(false);
    EXPECT_EQ(side.PeekModel3D(), nullptr);
}

// With unit edges the limit lies between a difference of 2e-6 and one of 2e-5. Only the edges
// along z are stretched, so the longest and the shortest edge differ by exactly the stretch.
TEST(Model3D, KitNeedsEdgesEqualWithinTolerance)
{
    struct Case
    {
        const char* name;
        double stretch;
        bool buildable;
    };
    const Case kCases[] = {
        {"edges differ by 2e-6", 2e-6, true},
        {"edges differ by 2e-5", 2e-5, false},
        {"edges differ by 0.5", 0.5, false},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        PolySide sideTypes;
        Stellation side(nullptr, false, sideTypes);
        // The model is not handed over to the stellation here. It is declared after it, so it is
        // destroyed first.
        Model3D model(nullptr, &side);
        BuildMesh(model, Cube(1.0, c.stretch), kCubeFaces);
        EXPECT_EQ(Model3D::IsKitBuildable(&model), c.buildable);
        EXPECT_EQ(side.mKitReason, c.buildable ? nullptr : kKitReasonEdgeLengths);
        EXPECT_NEAR(model.mMaxEdgeLength - model.mMinEdgeLength, c.stretch, 1e-12);
    }
}

TEST(Model3D, KitNeedsEdgesAtAVertexAtLeastTheKitAngleApart)
{
    // Two unit triangles at the origin whose first sides leave it at 30 degrees to each other.
    const double t = 3.141592653589793 / 6;
    // All sides have length 1, so the length check passes and only the angle can fail. The sides
    // to corners 1 and 3 are 30 degrees apart; the other pairs at the origin are at least 60.
    const std::vector<Vec3D> narrow = {{0, 0, 0}, {1, 0, 0}, {0.5, 0, std::sqrt(0.75)},
                                       {std::cos(t), std::sin(t), 0}, {0.5 * std::cos(t), 0.5 * std::sin(t), -std::sqrt(0.75)}};
    PolySide sideTypes;
    Stellation side(nullptr, false, sideTypes);
    Model3D model(nullptr, &side);
    BuildMesh(model, narrow, {{0, 1, 2}, {0, 3, 4}});
    EXPECT_FALSE(Model3D::IsKitBuildable(&model));
    EXPECT_EQ(side.mKitReason, kKitReasonEdgeAngle);

    // The same side seen from two facelets is no angle at all; 60 degrees is enough.
    const std::vector<Vec3D> shared = {{0, 0, 0}, {1, 0, 0}, {0.5, std::sqrt(0.75), 0}, {0.5, -std::sqrt(0.75), 0}};
    PolySide otherTypes;
    Stellation other(nullptr, false, otherTypes);
    Model3D twice(nullptr, &other);
    BuildMesh(twice, shared, {{0, 1, 2}, {0, 1, 3}});
    EXPECT_TRUE(Model3D::IsKitBuildable(&twice));
    EXPECT_EQ(other.mKitReason, nullptr);
}

TEST(Model3D, KitCheckAnswersYesWithoutKeepingItWhileBuildingIsSuspended)
{
    PolySide sideTypes;
    Stellation side(nullptr, false, sideTypes);
    Model3D model(nullptr, &side);
    // A stretch of 0.5 makes the true answer no, so the yes given during suspension can be told
    // from a real result.
    BuildMesh(model, Cube(1.0, 0.5), kCubeFaces);
    SetModelBuildSuspended(true);
    EXPECT_TRUE(Model3D::IsKitBuildable(&model));
    // No flags and lengths still at -1 show that nothing was stored. Otherwise the call after the
    // suspension would repeat the provisional yes.
    EXPECT_EQ(model.mFlags, 0u);
    EXPECT_EQ(model.mMaxEdgeLength, -1.0);
    SetModelBuildSuspended(false);
    EXPECT_FALSE(Model3D::IsKitBuildable(&model));
}

// With no edges to measure, both limits stay at -1, the same value they have before any
// measurement.
TEST(Model3D, AMeshWithoutEdgesHasNoLengths)
{
    Model3D model(nullptr, nullptr);
    model.CalcEdgeLengthRange();
    EXPECT_EQ(model.mMinEdgeLength, -1.0);
    EXPECT_EQ(model.mMaxEdgeLength, -1.0);
}
}  // namespace model_3d_test
