// Picks of the display mesh in a real view: the mesh names its faces, unique edges, face sides,
// points and corners, and the names come back as the mesh's records.

#include "RenderTestView.h"
#include "kernel/SceneDrawer.h"
#include "model/RenderMesh.h"
#include "render/GLSelection.h"

#include <vector>

namespace mesh_pick_test
{
namespace
{
// The pick point, in client pixels (y down).
constexpr int kX = 60;
constexpr int kY = 70;

class MeshPickTest : public RenderTest
{
protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        if (IsSkipped())
            return;
        InitGLSelection(37);
        SizeView(200, 180);
        // Two squares side by side in the plane z = 0, in pixels; the left one holds the pick point.
        const double cx = kX + 0.5, cy = mView->GetHeight() - kY + 0.5;
        const auto square = [&](double x0, double y0, double x1, double y1) {
            MeshFace* face = mMesh.AddFace(nullptr);
            for (const Vec3D& p : {Vec3D{x0, y0, 0}, Vec3D{x1, y0, 0}, Vec3D{x1, y1, 0}, Vec3D{x0, y1, 0}})
                mMesh.AddFaceVertex(face, p, nullptr, 0);
        };
        square(cx + 40, cy - 30, cx + 100, cy + 30);
        square(cx - 30, cy - 30, cx + 30, cy + 30);
    }

    // The hits of a pick at (x, y) with the mesh drawn at the explosion.
    std::vector<GLHit> Pick(int mask, int x, int y, double explode)
    {
        mView->scene = [&] {
            mView->UsePixelProjection();
            ScopedSceneDrawer scope(mView);
            mMesh.Draw(explode, nullptr, nullptr);
        };
        std::vector<GLHit> hits;
        mView->DoSelection(hits, mask, x, y, true);
        mView->scene = nullptr;
        SortGLHits(hits);
        return hits;
    }

    RenderMesh mMesh;
};
}  // namespace

TEST_F(MeshPickTest, FacesEdgesSidesPointsAndCornersComeBackAsTheirRecords)
{
    // A face: the square under the point, by its index after sorting.
    std::vector<GLHit> hits = Pick(kPickMaskFaces, kX, kY, 1.0);
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(GetGLSelectionItemType(hits[0].code), RenderMesh::kPickFace);
    const MeshFace* face = GetMeshPickFace(&mMesh, RenderMesh::kPickFace, GetGLSelectionItemIndex(hits[0].code));
    ASSERT_NE(face, nullptr);
    const Vec3D centroid = mMesh.GetFaceCentroid(*face);
    EXPECT_NEAR(centroid.x, kX + 0.5, 1e-9);

    // The left square's left side and its lower left corner, whole and exploded.
    struct Case
    {
        const char* name;
        int mask;
        int x, y;
        double explode;
        int type;
    };
    const Case cases[] = {
        {"unique edge", kPickMaskEdges, kX - 30, kY, 1.0, RenderMesh::kPickEdge},
        {"face side", kPickMaskEdges, kX - 30, kY, 1.5, RenderMesh::kPickSide},
        {"point", kPickMaskVertices, kX - 30, kY + 30, 1.0, RenderMesh::kPickPoint},
        {"corner", kPickMaskVertices, kX - 30, kY + 30, 1.5, RenderMesh::kPickCorner},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        hits = Pick(c.mask, c.x, c.y, c.explode);
        ASSERT_FALSE(hits.empty());
        const int type = GetGLSelectionItemType(hits[0].code);
        const int index = GetGLSelectionItemIndex(hits[0].code);
        EXPECT_EQ(type, c.type);
        if (type == RenderMesh::kPickEdge || type == RenderMesh::kPickSide)
        {
            const MeshEdge* edge = GetMeshPickVertOrEdge(&mMesh, type, index);
            ASSERT_NE(edge, nullptr);
            // The left side: both ends at x = kX + 0.5 - 30.
            EXPECT_NEAR(edge->mEnd[0]->mPos.x, kX + 0.5 - 30.0, 1e-9);
            EXPECT_NEAR(edge->mEnd[1]->mPos.x, kX + 0.5 - 30.0, 1e-9);
        }
        else
        {
            const MeshPoint* point = RenderMesh::GetElement(&mMesh, type, index);
            ASSERT_NE(point, nullptr);
            EXPECT_NEAR(point->mPos.x, kX + 0.5 - 30.0, 1e-9);
            EXPECT_NEAR(point->mPos.y, mView->GetHeight() - kY + 0.5 - 30.0, 1e-9);
        }
    }
}
}  // namespace mesh_pick_test
