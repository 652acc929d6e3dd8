#pragma once

#include "MeshFixtures.h"

#include "kernel/Mat3.h"
#include "kernel/ScriptedServices.h"
#include "mesh/StellationMesh.h"
#include "model/SymGroup.h"
#include "stellation/Stellation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

// What the tests of building a mesh from a model share: the mesh's checks against the counts.
namespace model_3d_build_test
{
constexpr int kNumUniformRows = 105;
constexpr int kFirstJohnson = 105;
constexpr int kLastJohnson = 196;

template <class Base = ::testing::Test>
class Model3DBuildTestFixture : public Base
{
};

// Every vertex of the run is the image of its first under a rotation of the group, and every image
// is in the run: the run is one orbit.
inline bool RunIsOrbit(const Model3D& model, int start, int size, const SymGroup& group)
{
    const Vec3D first = model.mVerts[size_t(start)].mPos;
    std::vector<bool> reached(size_t(size), false);
    SymOpIterator it;
    Mat3 m;
    while (group.NextOperation(it, true, &m))
    {
        Vec3D image;
        m.Transform(image, first);
        bool found = false;
        for (int k = 0; k < size && !found; ++k)
            if (Vec3Equal(model.mVerts[size_t(start + k)].mPos, image, 1e-6))
                found = reached[size_t(k)] = true;
        if (!found)
            return false;
    }
    for (bool r : reached)
        if (!r)
            return false;
    return true;
}

// The numbers of faces, edges and vertices a mesh must have.
struct Counts
{
    int faces, edges, verts;
};

inline void CheckMesh(Model3D& model, const Counts& counts, const SymGroup* group)
{
    EXPECT_EQ(model.GetNumFaces(), counts.faces);
    EXPECT_EQ(model.GetNumEdges(), counts.edges);
    EXPECT_EQ(model.mNumVerts, counts.verts);

    int missing = 0, oneWay = 0, canonical = 0;
    ForEachEdge(model, [&](Edge3D& e) {
        missing += !e.mNeigh;
        oneWay += e.mNeigh && e.mNeigh->mNeigh != &e;
        canonical += (e.mFlags & kEdge3DCanonical) != 0;
        // Exactly one half of each geometric edge is drawn.
        if (e.mNeigh)
        {
            EXPECT_NE((e.mFlags & kEdge3DCanonical) != 0, (e.mNeigh->mFlags & kEdge3DCanonical) != 0)
                << Edge3D::GetName(&e);
        }
    });
    EXPECT_EQ(missing, 0);
    EXPECT_EQ(oneWay, 0);
    EXPECT_EQ(canonical, counts.edges);

    const auto runs = VertexRuns(model);
    EXPECT_EQ(int(runs.size()), model.mNumVertTypes);
    ASSERT_TRUE(group);
    for (const auto& [start, size] : runs)
    {
        EXPECT_LE(size, group->mOrder);
        EXPECT_TRUE(RunIsOrbit(model, start, size, *group)) << "run at " << start;
    }
}
}  // namespace model_3d_build_test
