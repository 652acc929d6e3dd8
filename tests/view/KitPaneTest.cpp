// The model pane in the ball-and-rod kit style, as the user sees it.

#include "support/ModelUndoByCopy.h"
#include "support/PolyBuilder.h"
#include "view/PaneFixture.h"

#include "document/PolyApp.h"
#include "document/UndoList.h"
#include "document/WholeModelUndo.h"
#include "kernel/ColorRGB.h"
#include "kernel/KitPalette.h"
#include "kernel/SceneParameters.h"
#include "kernel/Transform3D.h"
#include "kernel/ViewTypes.h"
#include "model/ElementDisplayOptions.h"
#include "model/FaceVert.h"
#include "model/KitFace.h"
#include "platform/CommandIds.h"
#include "render/DrawPrimitives.h"
#include "render/OpenGLView.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace kit_pane_test
{
namespace
{
class KitPaneTest : public PaneFixture
{
protected:
    // The pixels whose colour differs between two frames of one size.
    static int DifferingPixels(const Frame& a, const Frame& b)
    {
        int differing = 0;
        for (int y = 0; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x)
                differing += !std::equal(a.At(x, y), a.At(x, y) + 3, b.At(x, y));
        return differing;
    }
};

// A torus of this many quadrilaterals round by across: 2 rods a ball.
constexpr int kBigTorusRing = 80, kBigTorusTube = 40;

std::map<std::string, int> KitColourCounts(const Poly& poly)
{
    std::map<std::string, int> counts;
    for (const FaceVert* f = poly.mFaces.mFirst; f; f = f->mNext)
    {
        const char* name = GetKitColorName(FindKitColor(f->mColor));
        ++counts[std::string(name ? name : "none") + " " + std::to_string(f->mNumSides)];
    }
    return counts;
}
}  // namespace

TEST_F(KitPaneTest, RhombicuboctahedronShowsBallsRodsAndTranslucentPanels)
{
    Poly* poly = OpenModel("Rhombicuboctahedron");
    ASSERT_NE(poly, nullptr);
    SetKitStyle(true, GetCurrentPoly());
    EXPECT_EQ(KitColourCounts(*poly), (std::map<std::string, int>{{"Green 3", 8}, {"Blue 4", 18}}));
    std::vector<Vec3D> balls;
    std::vector<const FaceVert*> elements;
    poly->CollectVertexPoints(false, 1.0, 1.0, balls, elements);
    EXPECT_EQ(balls.size(), 24u);

    CPolyView* pane = ShowFitted(poly);
    const Frame frame = DrawAndRead(pane);
    int green = 0, blue = 0, grey = 0;
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x)
        {
            const unsigned char* p = frame.At(x, y);
            const int r = p[0], g = p[1], b = p[2];
            green += g > r + 40 && g > b + 10;
            blue += b > r + 40 && b > g + 40;
            grey += r > 60 && std::abs(r - g) < 12 && std::abs(g - b) < 20;
        }
    EXPECT_GT(green, 500);
    EXPECT_GT(blue, 500);
    EXPECT_GT(grey, 200);  // the silver balls and yellowless rods' highlights
    SetKitStyle(false, GetCurrentPoly());
}

// A near panel covers far ones: through it the far panels show weakened by the near one's opacity,
// which only drawing back to front gives. A far panel drawn after the near one would either fail
// the depth test (not show at all) or cover the near one (show almost fully).
TEST_F(KitPaneTest, NearPanelsAreBlendedOverFarOnesFromEveryDirection)
{
    Poly* poly = OpenModel("4.4.4");
    ASSERT_NE(poly, nullptr);
    SetKitStyle(true, GetCurrentPoly());
    CPolyView* pane = ShowFitted(poly);
    DrawAndRead(pane);
    const struct
    {
        Vec3D axis;
        double degrees;
    } kTurns[] = {{{1, 0, 0}, 0.0}, {{1, 0, 0}, 20.0}, {{0, 1, 0}, 25.0}, {{1, 1, 0}, 160.0}};
    for (const auto& turn : kTurns)
    {
        SCOPED_TRACE(turn.degrees);
        if (turn.degrees != 0.0)
            pane->RotateCameraAboutWorldAxis(turn.axis, turn.degrees);
        DrawAndRead(pane);
        const Vec3D eye = pane->GetEyePosition();
        // The face most turned to the eye is the near one.
        FaceVert* near = nullptr;
        double best = -1e300;
        for (FaceVert* f = poly->mFaces.mFirst; f; f = f->mNext)
        {
            Vec3D toEye, centroid;
            Vec3Scale(centroid, f->mCentroid, poly->mDisplayScale);
            Vec3Sub(toEye, eye, centroid);
            const double d = Vec3Dot(toEye, f->GetNormal()) / Vec3Length(toEye);
            if (d > best)
                best = d, near = f;
        }
        ASSERT_NE(near, nullptr);
        // Points of the near panel between its middle hole and its rim, towards each side.
        std::vector<std::pair<int, int>> pixels;
        for (int i = 0; i < near->mNumSides; ++i)
        {
            Vec3D mid;
            Vec3Add(mid, near->mNeighbours[i]->mPoint, near->mNeighbours[(i + 1) % near->mNumSides]->mPoint);
            Vec3Scale(mid, mid, 0.5);
            Vec3D p;
            Vec3Sub(p, mid, near->mCentroid);
            Vec3AddScaled(p, near->mCentroid, 0.55, p);
            Vec3Scale(p, p, poly->mDisplayScale);
            int x = 0, y = 0;
            ProjectToPixel(pane, p, x, y);
            pixels.emplace_back(x, y);
        }
        // The near panel blue; the far ones red, then green: the red channel's change is what
        // shows through the near panel.
        std::vector<int> red[2];
        for (const int far : {kKitRed, kKitGreen})
        {
            for (FaceVert* f = poly->mFaces.mFirst; f; f = f->mNext)
            {
                GetKitColor(f == near ? kKitBlue : far, f->mColor);
                f->mBackColor = f->mColor;
            }
            const Frame frame = DrawAndRead(pane);
            for (const auto& [x, y] : pixels)
            {
                ASSERT_TRUE(frame.Inside(x, y));
                red[far == kKitRed ? 0 : 1].push_back(frame.At(x, y)[0]);
            }
        }
        std::string seen;
        int blended = 0;
        for (size_t i = 0; i < pixels.size(); ++i)
        {
            const int change = red[0][i] - red[1][i];
            seen += " " + std::to_string(change);
            blended += change >= 5 && change <= 110;
        }
        EXPECT_GE(blended, int(pixels.size()) - 1) << seen;
    }
    SetKitStyle(false, GetCurrentPoly());
}

// Over the kit model, the outline of its next stellation is drawn as the user's plain edges (here
// magenta lines), not as kit rods: wherever the outline changes the picture, it moves the pixel
// towards magenta (through translucent panels only a little), never towards a rod's yellow.
TEST_F(KitPaneTest, StellationEdgesOverTheModelAreDrawnWithoutTheKit)
{
    Poly* poly = OpenModel("Icosahedron");
    ASSERT_NE(poly, nullptr);
    ElementDisplayOptions& options = GetElementDisplayOptions();
    options.mSpheresAndCylinders = false;
    options.mDefaultEdgeColor = ColorRGB{1.0f, 0.0f, 1.0f};
    SetKitStyle(true, GetCurrentPoly());
    RunCommand(kCmdNextStellation);
    CPolyView* pane = ShowFitted(poly);
    options.mShowStelEdges = false;
    const Frame without = DrawAndRead(pane);
    options.mShowStelEdges = true;
    const Frame with = DrawAndRead(pane);
    ASSERT_EQ(with.width, without.width);
    int changed = 0, magenta = 0, otherwise = 0;
    for (int y = 0; y < with.height; ++y)
        for (int x = 0; x < with.width; ++x)
        {
            const unsigned char* p = with.At(x, y);
            const unsigned char* q = without.At(x, y);
            if (std::equal(p, p + 3, q))
                continue;
            ++changed;
            magenta += p[0] > 100 && p[2] > 100 && p[1] < 40;
            otherwise += p[0] + 2 < q[0] || p[1] > q[1] + 2 || p[2] + 2 < q[2];
        }
    EXPECT_GT(magenta, 300);
    EXPECT_LE(otherwise, changed / 100) << changed << " pixels changed";
}

// Switching the style off gives the faces back the colours they had, both sides; a model opened
// while it was on takes its colour scheme's, which has no kit green for the cube's squares.
TEST_F(KitPaneTest, SwitchingTheStyleOffGivesBackTheFaceColours)
{
    Poly* poly = OpenModel("Cuboctahedron");
    ASSERT_NE(poly, nullptr);
    auto colours = [](const Poly& p) {
        std::vector<std::pair<uint32_t, uint32_t>> out;
        for (const ElemList* list : {static_cast<const ElemList*>(&p.mFaces), static_cast<const ElemList*>(&p.mVerts)})
            for (const FaceVert* f = list->mFirst; f; f = f->mNext)
                out.emplace_back(ColorToRGB(f->mColor), ColorToRGB(f->mBackColor));
        return out;
    };
    // A colour of the user's own on one face.
    poly->mFaces.mFirst->mColor = ColorRGB{0.9f, 0.1f, 0.6f};
    const auto before = colours(*poly);
    SetKitStyle(true, GetCurrentPoly());
    EXPECT_EQ(KitColourCounts(*poly), (std::map<std::string, int>{{"Green 3", 8}, {"Blue 4", 6}}));
    SetKitStyle(false, GetCurrentPoly());
    EXPECT_EQ(colours(*poly), before);

    SetKitStyle(true, GetCurrentPoly());
    Poly* cube = OpenModel("Cube");
    ASSERT_NE(cube, nullptr);
    EXPECT_EQ(KitColourCounts(*cube), (std::map<std::string, int>{{"Blue 4", 6}}));
    SetKitStyle(false, GetCurrentPoly());
    EXPECT_EQ(KitColourCounts(*cube).count("Blue 4"), 0u);
}

// With the kit off again the faces are lit as before it: the rods' finish does not stay on them.
TEST_F(KitPaneTest, SwitchingTheStyleOffGivesBackTheFacesShading)
{
    Poly* cube = OpenModel("Cube");
    ASSERT_NE(cube, nullptr);
    CPolyView* pane = ShowFitted(cube);
    const auto middle = [&] {
        const Frame frame = DrawAndRead(pane);
        const unsigned char* p = frame.At(frame.width / 2, frame.height / 2);
        return std::vector<int>{p[0], p[1], p[2]};
    };
    const std::vector<int> before = middle();
    ASSERT_GT(before[0], before[1] + 100) << "the cube's red face is not in the middle";
    SetKitStyle(true, cube);
    DrawAndRead(pane);
    SetKitStyle(false, cube);
    const std::vector<int> after = middle();
    for (size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(after[i], before[i], 3) << "channel " << i;
}

// Every ball, rod and panel part is one shape placed by a matrix: the picture is the one of drawing
// each in place, for the kit's faceted and smooth rods, balls of every detail (near and far),
// panels of every kind (the cupolas' among them) and the plain style's balls. GL's own transform
// rounds differently from ours: a pixel may differ by a shade or two (the four blended passes over
// a cupola's tilted panels add up to one shade over most of them), and a rare edge pixel more. A
// wrong placement, scale or normal changes more than a shade over tens of thousands.
TEST_F(KitPaneTest, BallsAndRodsPlacedFromSharedShapesLookAsDrawnInPlace)
{
    const struct
    {
        const char* name;
        const char* model;
        bool kit;
        int edgeStyle;
        double zoom;    // of the camera's distance
        double shaded;  // the share of the lit pixels that may differ by a shade
    } kCases[] = {
        {"kit, faceted rods, cupolas", "Truncated Icosidodecahedron", true, 0, 1.0, 0.1},
        {"kit, smooth rods, near", "Truncated Octahedron", true, kKitEdgeMetallicSilver, 0.6, 0.002},
        {"kit, far: coarse balls", "Snub Dodecahedron", true, 0, 4.0, 0.002},
        {"plain style: balls at the vertices", "Icosahedron", false, 0, 1.0, 0.002},
    };
    const int style = GetKitEdgeStyle();
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.name);
        Poly* poly = OpenModel(c.model);
        ASSERT_NE(poly, nullptr);
        ElementDisplayOptions& options = GetElementDisplayOptions();
        const ElementDisplayOptions saved = options;
        if (c.kit)
        {
            SetKitStyle(true, GetCurrentPoly());
            SetKitEdgeStyle(c.edgeStyle);
        }
        else
        {
            options.mSpheresAndCylinders = true;
            options.mShowVerts = true;
        }
        CPolyView* pane = ShowFitted(poly);
        DrawAndRead(pane);
        if (c.zoom != 1.0)
            ScaleCameraDistance(pane, c.zoom);
        const auto comparePictures = [&] {
            OpenGLView::SetSharedShapes(false);
            const Frame inPlace = DrawAndRead(pane);
            OpenGLView::SetSharedShapes(true);
            const unsigned placed = OpenGLView::SharedShapePlacements();
            const Frame shared = DrawAndRead(pane);
            std::vector<Vec3D> balls;
            std::vector<const FaceVert*> elements;
            poly->CollectVertexPoints(false, 1.0, 1.0, balls, elements);
            EXPECT_GE(OpenGLView::SharedShapePlacements() - placed, balls.size()) << "the shapes were placed";
            ExpectLooksAsDrawnInPlace(inPlace, shared, c.shaded);
        };
        comparePictures();
        if (c.kit)
        {
            // Bigger balls change the panels' template: the panels kept so far are made again
            // (once the pane has drawn the change, as it does after the menu).
            SCOPED_TRACE("bigger balls");
            options.mSphereRad *= 1.4;
            DrawAndRead(pane);
            comparePictures();
        }
        if (c.kit)
            SetKitStyle(false, GetCurrentPoly());
        options = saved;
    }
    SetKitEdgeStyle(style);
}

// A draw call costs more than a ball's or a rod's triangles: the balls of a frame are drawn
// together, whatever the detail of each, and so are the rods, faceted (textured) or smooth; the
// panels' draws come on top.
TEST_F(KitPaneTest, BallsAndRodsAreDrawnTogether)
{
    const struct
    {
        const char* model;
        int edgeStyle;
        double zoom;  // of the camera's distance
    } kCases[] = {
        {"Snub Dodecahedron", 0, 1.0},
        {"Snub Dodecahedron", kKitEdgeMetallicSilver, 1.0},
        {"Snub Dodecahedron", 0, 0.5},
    };
    const int style = GetKitEdgeStyle();
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(std::string(c.model) + " zoom " + std::to_string(c.zoom));
        Poly* poly = OpenModel(c.model);
        ASSERT_NE(poly, nullptr);
        SetKitStyle(true, GetCurrentPoly());
        SetKitEdgeStyle(c.edgeStyle);
        CPolyView* pane = ShowFitted(poly);
        DrawAndRead(pane);
        ScaleCameraDistance(pane, c.zoom);
        DrawAndRead(pane);
        std::vector<Vec3D> balls, ends;
        std::vector<const FaceVert*> vertices;
        std::vector<const Edge*> edges;
        poly->CollectVertexPoints(false, 1.0, 1.0, balls, vertices);
        poly->CollectRodSegments(false, 1.0, ends, edges);
        const unsigned placed = OpenGLView::SharedShapePlacements(), draws = OpenGLView::SharedShapeDraws();
        DrawAndRead(pane);
        EXPECT_GE(OpenGLView::SharedShapePlacements() - placed, balls.size() + edges.size());
        // Drawn one by one, each ball and rod would be a draw of its own.
        EXPECT_LE(OpenGLView::SharedShapeDraws() - draws, (balls.size() + edges.size()) / 2);
        SetKitStyle(false, GetCurrentPoly());
    }
    SetKitEdgeStyle(style);
}

// The balls and rods a pane keeps placed stand in its model's frames: while the model stays they are
// drawn again as kept, while it moves each frame places them anew and what earlier frames placed
// goes, and once a change of model has settled the last model's go.
TEST_F(KitPaneTest, KeptPlacementsFollowWhatThePaneShows)
{
    Poly* poly = OpenModel("Truncated Icosidodecahedron");
    ASSERT_NE(poly, nullptr);
    ElementDisplayOptions& options = GetElementDisplayOptions();
    options.mSpheresAndCylinders = true;
    options.mShowVerts = true;
    CPolyView* pane = ShowFitted(poly);
    DrawAndRead(pane);
    DrawAndRead(pane);
    const size_t still = pane->KeptPlacementCorners();
    ASSERT_GT(still, 0u);
    DrawAndRead(pane);
    EXPECT_EQ(pane->KeptPlacementCorners(), still) << "placed again at rest";

    // Balls swelling frame by frame, as in a transition (too little to take more detail): a few
    // frames' worth stays, not the 24 frames'.
    const double radius = options.mSphereRad;
    size_t most = 0;
    for (int frame = 1; frame <= 24; ++frame)
    {
        options.mSphereRad = radius * (1.0 + 0.001 * frame);
        DrawAndRead(pane);
        most = std::max(most, pane->KeptPlacementCorners());
    }
    EXPECT_LE(most, 4 * still) << "kept " << most << " corners where a frame places " << still;
    options.mSphereRad = radius;

    OpenModel("Cube");
    pane = ShowFitted(GetCurrentPoly());
    DrawAndRead(pane);
    CPolyApp::HandBackFreedMemory();
    EXPECT_EQ(pane->KeptPlacementCorners(), 0u) << "the last model's placements stayed";
    DrawAndRead(pane);
    const size_t cube = pane->KeptPlacementCorners();
    EXPECT_GT(cube, 0u);
    EXPECT_LT(cube, still / 4);
}

// The panes of one model share the placements of its balls: the first pane to draw places them and
// the others draw them as placed, each picture the one drawn in place. After a change of
// model and after its Undo the panes show the model then current, never the last one's placements.
TEST_F(KitPaneTest, PanesOfOneModelShareTheirPlacements)
{
    InstallModelUndoByCopy();
    ClearUndoList();
    ASSERT_NE(OpenModel("Cube"), nullptr);
    // Balls at the vertices whatever the faces, which the kit would not take once subdivided.
    ElementDisplayOptions& options = GetElementDisplayOptions();
    options.mSpheresAndCylinders = true;
    options.mShowVerts = options.mShowEdges = true;
    mFrame->SetLayout(kLayout4Grid);
    ASSERT_TRUE(PumpEventsUntil([] {
        for (int i = 0; i < 4; ++i)
            if (!Pane(i) || !Pane(i)->IsShownOnScreen())
                return false;
        return true;
    }));
    for (int i = 0; i < 4; ++i)
    {
        Pane(i)->SetViewType(kViewTypePoly, false);
        NewView::SetBackgroundColor(Pane(i), ColorRGB{0.0f, 0.0f, 0.0f});
        Pane(i)->RequestFit(1);
    }
    Pump();
    const auto checkPanes = [&](const char* stage, int balls) {
        SCOPED_TRACE(stage);
        for (int i = 0; i < 4; ++i)
            DrawAndRead(Pane(i));
        OpenGLView::SetSharedShapes(false);
        std::vector<Frame> inPlace;
        for (int i = 0; i < 4; ++i)
            inPlace.push_back(DrawAndRead(Pane(i)));
        OpenGLView::SetSharedShapes(true);
        // Drawn in place, nothing was kept: the first pane places every ball and rod.
        OpenGLView::DropEveryPanesPlacements();
        unsigned anew = OpenGLView::SharedShapesPlacedAnew();
        const Frame first = DrawAndRead(Pane(0));
        EXPECT_GE(OpenGLView::SharedShapesPlacedAnew() - anew, unsigned(balls));
        ExpectLooksAsDrawnInPlace(inPlace[0], first, 0.1);
        anew = OpenGLView::SharedShapesPlacedAnew();
        const unsigned placed = OpenGLView::SharedShapePlacements();
        for (int i = 1; i < 4; ++i)
        {
            SCOPED_TRACE(i);
            ExpectLooksAsDrawnInPlace(inPlace[size_t(i)], DrawAndRead(Pane(i)), 0.1);
        }
        EXPECT_GE(OpenGLView::SharedShapePlacements() - placed, unsigned(3 * balls));
        EXPECT_EQ(OpenGLView::SharedShapesPlacedAnew() - anew, 0u) << "another pane placed them again";
    };
    checkPanes("cube", 8);
    RunCommand(kCmdSubdivideFaces);
    ASSERT_GT(GetCurrentPoly()->mVerts.mCount, 8);
    checkPanes("faces subdivided", GetCurrentPoly()->mVerts.mCount);
    RunCommand(kCmdUndo);
    ASSERT_EQ(GetCurrentPoly()->mVerts.mCount, 8);
    checkPanes("undone", 8);
    ClearUndoList();
    WholeModelUndo::SetModelFunctions(nullptr, nullptr);
    mFrame->SetLayout(kLayout1);
    Pump();
}

// A model whose kit needs more corners a frame than the store's cap (balls, rods and panels placed by
// calls of their own) keeps them all: a frame drawn again at rest works nothing out anew.
TEST_F(KitPaneTest, AKitBeyondTheStoresCapIsPlacedOnceAtRest)
{
    // Its rods a few pixels across, with coarse ends: a torus a half again as fine as the big one.
    constexpr int kRing = 3 * kBigTorusRing / 2, kTube = 3 * kBigTorusTube / 2;
    Poly* poly = GetCurrentPoly();
    BuildPoly(*poly, TorusSpec(kRing, kTube), true);
    SetKitStyle(true, poly);
    CPolyView* pane = ShowFitted(poly);
    DrawAndRead(pane);
    ScaleCameraDistance(pane, 0.5);
    DrawAndRead(pane);
    ASSERT_GT(pane->KeptPlacementCorners(), size_t(1) << 20) << "too small a model to show the cap";
    const size_t kept = pane->KeptPlacementCorners();
    const unsigned anew = OpenGLView::SharedShapesPlacedAnew(), placed = OpenGLView::SharedShapePlacements();
    const unsigned points = OpenGLView::SpheresAsPoints();
    DrawAndRead(pane);
    EXPECT_EQ(OpenGLView::SharedShapesPlacedAnew() - anew, 0u) << "placed again at rest";
    // Balls under a pixel across are points, placed as no shape.
    EXPECT_GE(OpenGLView::SharedShapePlacements() - placed + OpenGLView::SpheresAsPoints() - points,
              unsigned(3 * kRing * kTube))
        << "the balls, rods and panels were not all drawn";
    EXPECT_EQ(pane->KeptPlacementCorners(), kept);
    SetKitStyle(false, poly);
}

// A call whose placements are too many corners to keep (a model of half a million edges took
// gigabytes) is placed each frame a part at a time: it looks as drawn in place, and the store keeps
// no more than a part of it.
TEST_F(KitPaneTest, AKitTooBigToKeepLooksAsDrawnInPlace)
{
    Poly* poly = OpenModel("Truncated Icosidodecahedron");
    ASSERT_NE(poly, nullptr);
    SetKitStyle(true, GetCurrentPoly());
    CPolyView* pane = ShowFitted(poly);
    DrawAndRead(pane);
    const Frame kept = DrawAndRead(pane);
    const size_t keptWhole = pane->KeptPlacementCorners();
    OpenGLView::SetSharedShapes(false);
    const Frame inPlace = DrawAndRead(pane);
    OpenGLView::SetSharedShapes(true);
    const size_t part = keptWhole / 40;
    const size_t cap = OpenGLView::SetMostKeptCallCorners(part);
    OpenGLView::DropEveryPanesPlacements();
    const unsigned anew = OpenGLView::SharedShapesPlacedAnew();
    const Frame inParts = DrawAndRead(pane);
    const size_t keptOfParts = pane->KeptPlacementCorners();
    const unsigned placedAnew = OpenGLView::SharedShapesPlacedAnew() - anew;
    DrawAndRead(pane);
    const unsigned placedAgain = OpenGLView::SharedShapesPlacedAnew() - anew - placedAnew;
    OpenGLView::SetMostKeptCallCorners(cap);
    EXPECT_EQ(DifferingPixels(kept, inParts), 0) << "the parts look otherwise than the kept whole";
    ExpectLooksAsDrawnInPlace(inPlace, inParts, 0.1);
    EXPECT_LE(keptOfParts, keptWhole / 2) << "the store kept the call whole";
    EXPECT_GE(placedAgain, 180u) << "the rods, not kept, were not placed again";
    SetKitStyle(false, GetCurrentPoly());
}

// Panels that do not overlap on screen are drawn together, pass by pass: the picture is exactly the
// one of drawing each panel alone in turn, near and far, from several sides, for plain panels, the
// hexagons' rhombi round their balls and the cupolas' panels between their balls and rods. Panels
// beside each other in the depth order share their passes unless their outlines cross on screen.
TEST_F(KitPaneTest, PanelsDrawnTogetherLookAsDrawnOneByOne)
{
    const struct
    {
        const char* model;
        double zoom;     // of the camera's distance
        int panels;      // triangles, squares and pentagons, three rhombi a hexagon, eleven a cupola
        double together;  // the least share of them drawn together in a frame
    } kCases[] = {
        {"Snub Dodecahedron", 1.0, 92, 0.85},
        {"Snub Dodecahedron", 0.55, 92, 0.85},
        {"Truncated Icosidodecahedron", 1.0, 30 + 20 * 3 + 12 * 11, 0.66},
        {"Truncated Octahedron", 0.7, 6 + 8 * 3, 0.4},
    };
    const struct
    {
        Vec3D axis;
        double degrees;
    } kTurns[] = {{{1, 0, 0}, 0.0}, {{1, 1, 0}, 35.0}, {{0, 1, 1}, 110.0}};
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(std::string(c.model) + " zoom " + std::to_string(c.zoom));
        Poly* poly = OpenModel(c.model);
        ASSERT_NE(poly, nullptr);
        SetKitStyle(true, GetCurrentPoly());
        CPolyView* pane = ShowFitted(poly);
        DrawAndRead(pane);
        if (c.zoom != 1.0)
            ScaleCameraDistance(pane, c.zoom);
        const unsigned togetherBefore = KitPanelsDrawnTogether();
        for (const auto& turn : kTurns)
        {
            SCOPED_TRACE(turn.degrees);
            if (turn.degrees != 0.0)
                pane->RotateCameraAboutWorldAxis(turn.axis, turn.degrees);
            SetKitPanelBatching(false);
            const Frame alone = DrawAndRead(pane);
            SetKitPanelBatching(true);
            const unsigned frameBefore = KitPanelsDrawnTogether();
            const Frame batched = DrawAndRead(pane);
            EXPECT_GE(KitPanelsDrawnTogether() - frameBefore, c.together * c.panels);
            ASSERT_EQ(alone.width, batched.width);
            ASSERT_EQ(alone.height, batched.height);
            EXPECT_GT(alone.CountLit(0, 0, alone.width, alone.height), 2000);
            EXPECT_EQ(DifferingPixels(alone, batched), 0);
        }
        EXPECT_GE(KitPanelsDrawnTogether() - togetherBefore, 6u) << "panels were drawn together";
        SetKitStyle(false, GetCurrentPoly());
    }
    SetKitPanelBatching(true);
}

// The Folding Net pane's panels wait together as the model pane's do (one by one they cost a draw
// call each: a few thousand facelets took a second a frame), with the same picture, half folded and
// closed, from the pane's own view and from a turn.
TEST_F(KitPaneTest, FoldingNetPanelsDrawnTogetherLookAsDrawnOneByOne)
{
    Poly* poly = OpenModel("Snub Dodecahedron");
    ASSERT_NE(poly, nullptr);
    SetKitStyle(true, GetCurrentPoly());
    CPolyView* pane = Pane(0);
    pane->SetViewType(kViewTypeNet3D, false);
    NewView::SetBackgroundColor(pane, ColorRGB{0.0f, 0.0f, 0.0f});
    const double foldRatio = GetSceneParameters().foldRatio;
    for (const double fold : {0.5, 1.0})
    {
        SCOPED_TRACE(fold);
        GetSceneParameters().foldRatio = fold;
        pane->RequestFit(1);
        DrawAndRead(pane);
        for (const double degrees : {0.0, 40.0})
        {
            SCOPED_TRACE(degrees);
            if (degrees != 0.0)
                pane->RotateCameraAboutWorldAxis(Vec3D{1, 1, 0}, degrees);
            SetKitPanelBatching(false);
            const Frame alone = DrawAndRead(pane);
            SetKitPanelBatching(true);
            const unsigned before = KitPanelsDrawnTogether();
            const Frame batched = DrawAndRead(pane);
            EXPECT_GE(KitPanelsDrawnTogether() - before, 46u) << "of the net's 92 panels";
            ASSERT_EQ(alone.width, batched.width);
            ASSERT_EQ(alone.height, batched.height);
            EXPECT_GT(alone.CountLit(0, 0, alone.width, alone.height), 2000);
            EXPECT_EQ(DifferingPixels(alone, batched), 0);
        }
    }
    GetSceneParameters().foldRatio = foldRatio;
    SetKitStyle(false, GetCurrentPoly());
    SetKitPanelBatching(true);
}

// Balls and rods inside faces (a hexagon's middle ball, a cupola's top) are drawn before every
// panel rather than with their face in depth order: being opaque, they give the same picture from
// every side, and the panels then wait together without the balls and rods breaking their runs.
TEST_F(KitPaneTest, BallsAndRodsDrawnFirstLookAsDrawnWithTheirFaces)
{
    const struct
    {
        const char* model;
        double zoom;  // of the camera's distance
    } kCases[] = {
        {"Truncated Icosidodecahedron", 1.0},
        {"Truncated Icosidodecahedron", 0.55},
        {"Truncated Octahedron", 0.7},
        {"Truncated Cuboctahedron", 1.0},
    };
    const struct
    {
        Vec3D axis;
        double degrees;
    } kTurns[] = {{{1, 0, 0}, 0.0}, {{1, 1, 0}, 35.0}, {{1, 0, 1}, 110.0}};
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(std::string(c.model) + " zoom " + std::to_string(c.zoom));
        Poly* poly = OpenModel(c.model);
        ASSERT_NE(poly, nullptr);
        SetKitStyle(true, GetCurrentPoly());
        CPolyView* pane = ShowFitted(poly);
        DrawAndRead(pane);
        if (c.zoom != 1.0)
            ScaleCameraDistance(pane, c.zoom);
        for (const auto& turn : kTurns)
        {
            SCOPED_TRACE(turn.degrees);
            if (turn.degrees != 0.0)
                pane->RotateCameraAboutWorldAxis(turn.axis, turn.degrees);
            SetKitBallsAndRodsFirst(false);
            unsigned before = KitPanelsDrawnTogether();
            const Frame inOrder = DrawAndRead(pane);
            const unsigned togetherInOrder = KitPanelsDrawnTogether() - before;
            SetKitBallsAndRodsFirst(true);
            before = KitPanelsDrawnTogether();
            const Frame first = DrawAndRead(pane);
            EXPECT_GT(KitPanelsDrawnTogether() - before, togetherInOrder) << "the panels' runs were unbroken";
            ASSERT_EQ(inOrder.width, first.width);
            ASSERT_EQ(inOrder.height, first.height);
            EXPECT_GT(inOrder.CountLit(0, 0, inOrder.width, inOrder.height), 2000);
            EXPECT_EQ(DifferingPixels(inOrder, first), 0);
        }
        SetKitStyle(false, GetCurrentPoly());
    }
    SetKitBallsAndRodsFirst(true);
}
}  // namespace kit_pane_test
