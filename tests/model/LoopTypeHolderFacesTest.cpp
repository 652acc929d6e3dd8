/*
 * Checks how the areas of overlapping elements come out as triangles: their colour, flags, image
 * and pick target. Each test sets state on the polyhedron, its elements or the drawer, calls Draw
 * and sums the areas of the triangles returned, so the totals do not depend on how an area is cut
 * up. They rest on two squares of side 2 that overlap by 2: each has 2 to itself, 6 in all.
 * Recolor follows a change of loops, of hiding or of a face's image, while selection, viewing side
 * and the hull flag change without it.
 */
#include "FaceAreasFixture.h"

#include "kernel/DiagramOutline.h"
#include "kernel/FaceDiagram.h"
#include "kernel/FaceImage.h"
#include "kernel/LoopType.h"
#include "kernel/LoopTypeHolder.h"
#include "kernel/PolygonFillOptions.h"
#include "kernel/RecordingSceneDrawer.h"
#include "kernel/Vec2D.h"
#include "model/Face.h"
#include "model/FaceType.h"
#include "model/Poly.h"
#include "model/StellationOptions.h"
#include "model/Vert.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

namespace loop_type_holder_faces_test
{
namespace
{
TEST_F(FaceAreasTest, SelectedOnlyDrawingShowsOnlyTheSelectedAreasWhiteAtHalfAlpha)
{
    mPoly.mSelectedFace = f;
    const std::vector<DrawnTriangle> selected = Draw(false, true);
    ASSERT_FALSE(selected.empty());
    EXPECT_NEAR(TotalArea(selected), 4.0, 1e-12);  // f's square: the part g covers alone is left out
    for (const DrawnTriangle& t : selected)
    {
        EXPECT_EQ(t.rgba[0], 1.0f);
        EXPECT_EQ(t.rgba[1], 1.0f);
        EXPECT_EQ(t.rgba[2], 1.0f);
        EXPECT_EQ(t.rgba[3], 0.5f);
        EXPECT_EQ(t.flags, kTriangleDrawNow);
        for (const Vec3D& c : t.corners)
            EXPECT_EQ(c.z, 1.0);
    }
    EXPECT_TRUE(mDrawer.lighting);

    mPoly.mSelectedFace = g;
    // The overlap counts for whichever of the two is selected, so f and g each total 2 + 2 = 4
    // although the whole drawing covers only 6.
    EXPECT_NEAR(TotalArea(Draw(false, true)), 4.0, 1e-12);
    mPoly.mSelectedFace = nullptr;
    EXPECT_TRUE(Draw(false, true).empty());
}

TEST_F(FaceAreasTest, TheSideTheViewSeesChoosesFrontOrBackColoursAndHullQueue)
{
    struct Case
    {
        const char* name;
        Vec3D towardViewer;
        bool hull;
        ColorRGB onlyF;
        unsigned flags;
    };
    // Red is f's front colour and green its back. The side seen also decides whether a hull face
    // is queued after or before, while other faces carry no flag.
    const Case kCases[] = {
        {"front", {0, 0, 1}, false, {1, 0, 0}, 0u},
        {"back", {0, 0, -1}, false, {0, 1, 0}, 0u},
        {"front of a hull face", {0, 0, 1}, true, {1, 0, 0}, kTriangleQueueAfter},
        {"back of a hull face", {0, 0, -1}, true, {0, 1, 0}, kTriangleQueueBefore},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        mDrawer.towardViewer = c.towardViewer;
        // Assigning the whole flag word, not just setting a bit, keeps the hull flag of one case
        // out of the next.
        f->mFlags = c.hull ? FaceVert::kConvexHull : 0u;
        const Vec3D offset{0, 0, 0.25};
        const std::vector<DrawnTriangle> all = Draw(false, false, nullptr, offset);
        EXPECT_NEAR(TotalArea(all), 6.0, 1e-12);
        double onlyF = 0.0;
        for (const DrawnTriangle& t : all)
        {
            EXPECT_EQ(t.flags, c.flags);
            // The normal stays the face's own z axis even when the view is from behind.
            EXPECT_TRUE(Vec3Equal(t.normal, f->mZAxis, 0.0));
            // The faces lie at z = 1, and the offset of 0.25 is added to that; both are exact in
            // binary, so plain equality works.
            EXPECT_EQ(t.corners[0].z, 1.25);
            if (t.rgba[0] == c.onlyF.r && t.rgba[1] == c.onlyF.g && t.rgba[2] == c.onlyF.b)
                onlyF += Area(t);
        }
        // The overlap has a different colour from f's own part, so only 4 - 2 = 2 matches.
        EXPECT_NEAR(onlyF, 2.0, 1e-12);
    }

    // A colour passed to Draw replaces the areas' own, here with f still a hull face seen from the
    // back.
    const ColorRGB yellow{1, 1, 0};
    for (const DrawnTriangle& t : Draw(false, false, &yellow))
    {
        EXPECT_EQ(t.rgba[0], 1.0f);
        EXPECT_EQ(t.rgba[1], 1.0f);
        EXPECT_EQ(t.rgba[2], 0.0f);
    }
}

TEST_F(FaceAreasTest, PickingNamesTheElementAPickGoesToAndSkipsHiddenAreas)
{
    // g's square belongs to a vertex this time, and f is hidden.
    Vec3D p{0, 0, 1};
    Vert* v = new Vert(&mPoly, p, 0);
    Feed({{f, Square(0, 0, 2)}, {v, Square(1, 0, 2)}});
    f->mFlags |= FaceVert::kHidden;
    Recolor();
    mDrawer.picking = true;
    std::map<std::pair<int, int>, double> picked;
    for (const DrawnTriangle& t : Draw(true, false))
    {
        // An area may arrive as several triangles, so they are added up per type and index.
        picked[{t.selectionType, t.selectionIndex}] += Area(t);
        EXPECT_EQ(t.flags, 0u);
    }
    // The overlap and v's own square go to v (item type 1); f's own part is hidden.
    ASSERT_EQ(picked.size(), 1u);
    EXPECT_NEAR((picked[{1, v->mIndex}]), 4.0, 1e-12);
    // After a picking draw no selection type may stay set in the drawer.
    EXPECT_EQ(mDrawer.selectionType, -1);

    f->mFlags &= ~FaceVert::kHidden;
    Recolor();
    // Without this, v's 4 from the first pass would add to its 2 here and give 6.
    picked.clear();
    for (const DrawnTriangle& t : Draw(true, false))
        picked[{t.selectionType, t.selectionIndex}] += Area(t);
    EXPECT_NEAR((picked[{0, f->mIndex}]), 4.0, 1e-12);  // f's part and the overlap, after v
    EXPECT_NEAR((picked[{1, v->mIndex}]), 2.0, 1e-12);
}

TEST_F(FaceAreasTest, AnImageIsPlacedByItsOwnerAndWhitensItsAreasUnlessItTakesTheFaceColour)
{
    FaceImage* image = FaceImage::Create(nullptr, FaceImage::kProjectEachFace, FaceImage::kWrapRepeat, g, false);
    g->mImage.Set(image);
    Recolor();
    double imaged = 0.0;
    for (const DrawnTriangle& t : Draw(false, false))
        if (t.image)
        {
            imaged += Area(t);
            EXPECT_EQ(t.rgba[0], 1.0f);
            EXPECT_EQ(t.rgba[1], 1.0f);
            EXPECT_EQ(t.rgba[2], 1.0f);
        }
    EXPECT_NEAR(imaged, 4.0, 1e-12);  // g's square: its own part and the overlap

    // Taking the face colour: g's own part in g's blue.
    image->mFlags |= FaceImage::kUseFaceColor;
    double blue = 0.0;
    for (const DrawnTriangle& t : Draw(false, false))
        if (t.image && t.rgba[0] == 0.0f && t.rgba[1] == 0.0f && t.rgba[2] == 1.0f)
            blue += Area(t);
    // Only g's own part is plain blue; the overlap, also under the image, has another colour,
    // which leaves 4 - 2 = 2.
    EXPECT_NEAR(blue, 2.0, 1e-12);
    const ColorRGB yellow{1, 1, 0};
    for (const DrawnTriangle& t : Draw(false, false, &yellow))
        EXPECT_FALSE(t.image);
    // g owns the image, yet its selected areas are drawn without it, as they are when a colour is
    // passed in.
    mPoly.mSelectedFace = g;
    for (const DrawnTriangle& t : Draw(false, true))
        EXPECT_FALSE(t.image);
    mPoly.mSelectedFace = nullptr;
    g->mImage.Set(nullptr);
}
}  // namespace
}  // namespace loop_type_holder_faces_test
