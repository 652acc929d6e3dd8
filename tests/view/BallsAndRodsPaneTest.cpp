// The model pane's balls and rods outside the kit style, as the user sees them.

#include "view/PaneFixture.h"

#include "kernel/ColorRGB.h"
#include "kernel/Transform3D.h"
#include "kernel/ViewTypes.h"
#include "model/Edge.h"
#include "model/ElementDisplayOptions.h"
#include "model/FaceVert.h"
#include "render/OpenGLView.h"
#include "render/KitStyle.h"
#include "view/ElementMaterial.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace balls_and_rods_pane_test
{
namespace
{
class BallsAndRodsPaneTest : public PaneFixture
{
protected:
    ElementDisplayOptions saved = GetElementDisplayOptions();

    void TearDown() override
    {
        GetElementDisplayOptions() = saved;
        OpenGLView::SetSharedShapes(true);
        PaneFixture::TearDown();
    }

    static void HideFaces(Poly* poly)
    {
        for (FaceVert* f = poly->mFaces.mFirst; f; f = f->mNext)
            f->mFlags |= FaceVert::kHidden;
    }

    // The largest difference of a channel between the two pixels.
    static int ColourDistance(const unsigned char* a, const unsigned char* b)
    {
        int most = 0;
        for (int k = 0; k < 3; ++k)
            most = std::max(most, std::abs(int(a[k]) - int(b[k])));
        return most;
    }
};

// The rods of a frame go to GL together, one draw a material pass where one a rod took a draw and
// three allocations of its own; the picture is the one of drawing each rod alone, textured, plain or
// reflecting, near or far.
TEST_F(BallsAndRodsPaneTest, RodsDrawnTogetherLookAsDrawnOneByOne)
{
    const struct
    {
        const char* name;
        int material;
        double zoom;  // of the camera's distance
    } kCases[] = {
        {"silver", kMaterialSilver, 1.0},
        {"wood, near", kMaterialWood, 0.6},
        {"solid, far", kMaterialSolid, 2.5},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.name);
        Poly* poly = OpenModel("Snub Dodecahedron");
        ASSERT_NE(poly, nullptr);
        ElementDisplayOptions& options = GetElementDisplayOptions();
        options.mSpheresAndCylinders = true;
        options.mShowVerts = false;
        options.mShowEdges = true;
        options.mCylinderMaterial = c.material;
        CPolyView* pane = ShowFitted(poly);
        DrawAndRead(pane);
        ScaleCameraDistance(pane, c.zoom);
        OpenGLView::SetSharedShapes(false);
        unsigned draws = OpenGLView::CylinderDraws();
        const Frame alone = DrawAndRead(pane);
        const unsigned drawsAlone = OpenGLView::CylinderDraws() - draws;
        OpenGLView::SetSharedShapes(true);
        draws = OpenGLView::CylinderDraws();
        const unsigned lines = OpenGLView::CylindersAsLines();
        const Frame together = DrawAndRead(pane);
        const unsigned drawsTogether = OpenGLView::CylinderDraws() - draws;
        std::vector<Vec3D> ends;
        std::vector<const Edge*> edges;
        poly->CollectRodSegments(false, 1.0, ends, edges);
        ASSERT_EQ(edges.size(), 150u);
        EXPECT_GE(drawsAlone, edges.size());
        EXPECT_LE(drawsTogether, 4u) << "a draw a pass";
        EXPECT_EQ(OpenGLView::CylindersAsLines(), lines) << "no rod here is under a pixel across";
        ASSERT_EQ(alone.width, together.width);
        ASSERT_EQ(alone.height, together.height);
        EXPECT_GT(alone.CountLit(0, 0, alone.width, alone.height), 2000);
        int differing = 0;
        for (int y = 0; y < alone.height; ++y)
            for (int x = 0; x < alone.width; ++x)
                differing += ColourDistance(alone.At(x, y), together.At(x, y)) > 0;
        EXPECT_EQ(differing, 0);
    }
}

// Kit rods under a pixel across are lines a pixel wide along their axes: every rod is drawn as one,
// and the middle of each rod on the near side is lit where it lands.
TEST_F(BallsAndRodsPaneTest, KitRodsUnderAPixelShowAsLines)
{
    Poly* poly = OpenModel("Snub Dodecahedron");
    ASSERT_NE(poly, nullptr);
    SetKitStyle(true, poly);
    CPolyView* pane = ShowFitted(poly);
    DrawAndRead(pane);
    Transform3D camera;
    pane->GetCameraTransform(camera);
    Vec3Scale(camera.t, camera.t, 40.0);
    pane->SetCameraTransform(camera);
    std::vector<Vec3D> ends;
    std::vector<const Edge*> edges;
    poly->CollectRodSegments(false, 1.0, ends, edges);
    ASSERT_EQ(edges.size(), 150u);
    const unsigned lines = OpenGLView::SharedRodsAsLines();
    const Frame frame = DrawAndRead(pane);
    const unsigned drawn = OpenGLView::SharedRodsAsLines() - lines;
    EXPECT_GE(drawn, edges.size()) << "each rod under a pixel was drawn as a line";
    EXPECT_EQ(drawn % edges.size(), 0u) << "a whole number of passes";
    const Vec3D eye = pane->GetEyePosition();
    int near = 0, missing = 0;
    for (size_t i = 0; i < edges.size(); ++i)
    {
        Vec3D mid, toEye;
        Vec3Add(mid, ends[2 * i], ends[2 * i + 1]);
        Vec3Scale(mid, mid, 0.5 * poly->mDisplayScale);
        Vec3Sub(toEye, eye, mid);
        if (Vec3Dot(toEye, mid) < 0.3 * Vec3Length(toEye) * Vec3Length(mid))
            continue;
        ++near;
        int x = 0, y = 0;
        ProjectToPixel(pane, mid, x, y);
        bool lit = false;
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                lit = lit || frame.Covered(x + dx, y + dy);
        missing += !lit;
    }
    EXPECT_GE(near, 20);
    EXPECT_EQ(missing, 0);
    SetKitStyle(false, poly);
}

// A ball or rod under a pixel across is a point or a line a pixel wide, where its triangles would
// cover a pixel's middle or not by chance: every one shows at its place, in the colour the middle
// of the same ball or rod has when drawn large.
TEST_F(BallsAndRodsPaneTest, BallsAndRodsUnderAPixelShowAsPointsAndLines)
{
    Poly* poly = OpenModel("Icosahedron");
    ASSERT_NE(poly, nullptr);
    HideFaces(poly);
    ElementDisplayOptions& options = GetElementDisplayOptions();
    options.mSpheresAndCylinders = true;
    CPolyView* pane = ShowFitted(poly);
    DrawAndRead(pane);
    std::vector<Vec3D> balls, ends;
    std::vector<const FaceVert*> vertices;
    std::vector<const Edge*> edges;
    poly->CollectVertexPoints(false, 1.0, 1.0, balls, vertices);
    poly->CollectRodSegments(false, 1.0, ends, edges);
    ASSERT_EQ(balls.size(), 12u);
    ASSERT_EQ(edges.size(), 30u);
    // The pixels of the centres of the balls and the middles of the rods on the near side, where
    // nothing else covers them drawn large.
    const Vec3D eye = pane->GetEyePosition();
    std::vector<Vec2D> ballPixels, rodPixels;
    const auto addIfNear = [&](const Vec3D& p, std::vector<Vec2D>& pixels) {
        Vec3D toEye;
        Vec3Sub(toEye, eye, p);
        if (Vec3Dot(toEye, p) < 0.3 * Vec3Length(toEye) * Vec3Length(p))
            return;
        // In the pixels as read: y up.
        Vec3D w;
        pane->ProjectToWindow(w, p);
        pixels.push_back(Vec2D{w.x, pane->GetViewport()[3] - w.y});
    };
    for (const Vec3D& b : balls)
        addIfNear(b, ballPixels);
    for (size_t i = 0; i < edges.size(); ++i)
    {
        Vec3D mid;
        Vec3Add(mid, ends[2 * i], ends[2 * i + 1]);
        Vec3Scale(mid, mid, 0.5 * poly->mDisplayScale);
        addIfNear(mid, rodPixels);
    }
    ASSERT_GE(ballPixels.size(), 3u);
    ASSERT_GE(rodPixels.size(), 6u);
    const struct
    {
        const char* name;
        bool balls;
        double sphereRadius;  // of the edge length
        const std::vector<Vec2D>* pixels;
    } kCases[] = {
        {"balls", true, 0.0015, &ballPixels},
        {"rods", false, 0.0015, &rodPixels},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.name);
        options.mShowVerts = c.balls;
        options.mShowEdges = !c.balls;
        options.mSphereRad = 0.06;
        const Frame large = DrawAndRead(pane);
        options.mSphereRad = c.sphereRadius;
        const unsigned points = OpenGLView::SpheresAsPoints(), lines = OpenGLView::CylindersAsLines();
        const Frame small = DrawAndRead(pane);
        const unsigned drawnSmall = c.balls ? OpenGLView::SpheresAsPoints() - points
                                            : OpenGLView::CylindersAsLines() - lines;
        const size_t all = c.balls ? balls.size() : edges.size();
        EXPECT_GE(drawnSmall, all) << "each under a pixel was drawn as one";
        EXPECT_EQ(drawnSmall % all, 0u) << "a whole number of passes";
        int missing = 0, offColour = 0;
        for (const Vec2D& p : *c.pixels)
        {
            // Of the four pixels nearest the point, the nearest one lit: a point on a pixel's border
            // may fall to either side.
            int x = -1, y = -1;
            double best = 2.0;
            for (int px = int(std::floor(p.x - 0.5)); px <= int(std::floor(p.x + 0.5)); ++px)
                for (int py = int(std::floor(p.y - 0.5)); py <= int(std::floor(p.y + 0.5)); ++py)
                {
                    const double d = std::hypot(px + 0.5 - p.x, py + 0.5 - p.y);
                    if (small.Covered(px, py) && d < best)
                    {
                        best = d;
                        x = px;
                        y = py;
                    }
                }
            if (x < 0)
            {
                ++missing;
                continue;
            }
            // Gouraud shading of the large one's facets leaves its middle a few shades off.
            offColour += ColourDistance(small.At(x, y), large.At(x, y)) > 40;
        }
        EXPECT_EQ(missing, 0);
        EXPECT_EQ(offColour, 0);
    }
}
}  // namespace
}  // namespace balls_and_rods_pane_test
