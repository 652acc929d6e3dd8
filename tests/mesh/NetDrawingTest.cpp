// What the net panes ask the scene drawer for, recorded: folds once and cuts twice, dashes on
// reflex folds, hidden and kit facelets left out, copies sharing their layout, labels, selection.

#include "MeshFixtures.h"

#include "kernel/NetTabSettings.h"
#include "kernel/IntersectionSphere.h"
#include "kernel/RecordingSceneDrawer.h"
#include "kernel/ViewTypes.h"
#include "kernel/RenderSettings.h"
#include "kernel/SceneParameters.h"
#include "kernel/ScriptedServices.h"
#include "kernel/SphereOptions.h"
#include "kernel/UnitSettings.h"
#include "mesh/Net.h"
#include "kernel/LabelSpacing.h"
#include "support/WindowMappingDrawer.h"
#include "kernel/FaceImage.h"
#include "mesh/StellationMesh.h"
#include "model/ElementDisplayOptions.h"
#include "model/PolyElement.h"
#include "model/StellationSettings.h"
#include "stellation/PolyStellation.h"
#include "stellation/Stellation.h"
#include "stellation/StellationCell.h"
#include "stellation/StellationCellLayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace net_drawing_test
{
namespace
{
// Draws polyhedron meshes and their nets into a RecordingSceneDrawer and checks the calls it
// recorded: names, order, counts and numbers. A test sets the program-wide options it needs,
// builds a mesh, draws inside a ScopedSceneDrawer block and then walks the drawer's list of calls.
// The fixture saves those options before each test and puts them back after it, so one test cannot
// change what the next one draws. The sphere and stellation options are saved by NetOverlayTest,
// which derives from it. The expected figures come mostly from the geometry of small solids, above
// all the cube, whose net has five folds and seven cuts.
class NetDrawingTest : public ::testing::Test
{
protected:
    // Saves the settings before overriding any of them. The overrides after the saves give each
    // test the same start, whatever the program's defaults are.
    void SetUp() override
    {
        mMaxFaces = GetUnitSettings().mMaxFacesPerNet;
        mMethod = GetUnitSettings().mCoincEdgeMethod;
        mPages = GetUnitSettings().mColorPagesMode;
        mEdgeData = GetUnitSettings().mNetEdgeData;
        mRender = GetRenderSettings();
        mDisplay = GetElementDisplayOptions();
        mTabs = GetNetTabSettings();
        mFoldRatio = GetSceneParameters().foldRatio;
        // With a limit this high the small solids used here are not split for their size. Tests
        // that want several nets lower it again before they call Build, because Build is what
        // creates the nets.
        GetUnitSettings().mMaxFacesPerNet = 1000000;
        GetUnitSettings().mCoincEdgeMethod = kCoincInternalSupport;
        GetUnitSettings().mColorPagesMode = kMultiColorPages;
        // With no edge data asked for, no edge lengths or angles add to the text calls that the
        // label tests count.
        GetUnitSettings().mNetEdgeData = 0;
    }
    // GoogleTest runs this even when a fatal assertion has ended the test body early, so tests may
    // change these settings freely and return at any point. The render, display and tab settings
    // go back as whole structures, so a field a test touches in them needs no saving of its own.
    void TearDown() override
    {
        GetUnitSettings().mMaxFacesPerNet = mMaxFaces;
        GetUnitSettings().mCoincEdgeMethod = mMethod;
        GetUnitSettings().mColorPagesMode = mPages;
        GetUnitSettings().mNetEdgeData = mEdgeData;
        GetRenderSettings() = mRender;
        GetElementDisplayOptions() = mDisplay;
        GetNetTabSettings() = mTabs;
        GetSceneParameters().foldRatio = mFoldRatio;
    }

    // The mesh is made from the address of the row's poly. Members are destroyed in reverse order,
    // so declaring the mesh last means it goes first, while that poly still exists. Keep this
    // order.
    struct Built
    {
        std::unique_ptr<RowModel> row;
        std::unique_ptr<Model3D> mesh;
    };
    // Opens the named solid and makes its mesh. Settings that shape the nets, such as the number
    // of faces per net, must be in place before the call. With nets false no net is made and
    // mCurrentNet stays null, which suits the tests that look only at the mesh.
    Built Build(const char* name, bool nets = true)
    {
        Built b;
        b.row = OpenNamed(name);
        b.mesh = Model3D::CreateFromPoly(&b.row->poly, false);
        if (nets)
            b.mesh->CreateNets();
        return b;
    }

    // In place from before SetUp until the fixture is destroyed. The selection test reads the
    // status text from it.
    ScopedScriptedServices mScripted;
    // A recorder for the tests that draw several times into one drawer; they clear its calls
    // between drawings. The other tests make their own.
    RecordingSceneDrawer mDrawer;

private:
    // What SetUp found, for TearDown to put back. The initial values here are overwritten before a
    // test body runs.
    int mMaxFaces = 0, mMethod = 0, mPages = 0, mEdgeData = 0;
    RenderSettings mRender;
    ElementDisplayOptions mDisplay;
    NetTabSettings mTabs;
    double mFoldRatio = 0.25;
};

// The stipple in force for each line drawn, in order.
std::vector<int> LineStipples(const RecordingSceneDrawer& drawer)
{
    std::vector<int> stipples;
    int current = 0;
    // The stipple is drawer state and not part of a Line call, so the record is replayed and each
    // line takes the last value set before it. The calls "SetLineStipple 0x0F0F, Line,
    // SetLineStipple 0, Line" give {0x0F0F, 0}. A line before the first setting counts as solid.
    for (const auto& call : drawer.calls)
    {
        if (call.name == "SetLineStipple")
            current = int(call.values[0]);
        else if (call.name == "Line")
            stipples.push_back(current);
    }
    return stipples;
}

// The nine corner coordinates of each AddTriangle call, in drawing order. The slots after them are
// read directly by the tests that need them: 9 to 11 the normal, 12 to 14 the colour, 15 the alpha
// and 16 the flags.
std::vector<std::vector<double>> Triangles(const RecordingSceneDrawer& drawer)
{
    std::vector<std::vector<double>> corners;
    for (const auto& call : drawer.calls)
        if (call.name == "AddTriangle")
            corners.emplace_back(call.values.begin(), call.values.begin() + 9);
    return corners;
}

// Takes the strings of DrawTextAtPoint alone, in drawing order. Raster and scene texts are
// recorded under other names and are not in the result.
std::vector<std::string> Texts(const RecordingSceneDrawer& drawer)
{
    std::vector<std::string> texts;
    for (const auto& call : drawer.calls)
        if (call.name == "DrawTextAtPoint")
            texts.push_back(call.text);
    return texts;
}
}  // namespace

// Overwrites the dihedral of one fold and reads which stipple was in force for each line. A fold
// is dashed once its dihedral passes kPi by more than a small tolerance: kPi + 0.5 gives one
// dashed line, kPi + 0.5e-7 still counts as flat and gives none. Each case builds its own cube, so
// a changed dihedral does not reach the next one.
TEST_F(NetDrawingTest, LinesOfTheFlatNet)
{
    // The cube's one net: 24 edge slots, 5 joined folds drawn once from their parent side.
    struct Case { const char* name; double dihedral; int dashed; } const kCases[] = {
        {"all convex", -1.0, 0},
        {"one fold reflex", kPi + 0.5, 1},
        {"just within flat", kPi + 0.5e-7, 0},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        Built b = Build("Cube");
        Net* net = b.mesh->mCurrentNet;
        ASSERT_TRUE(b.mesh->HasSingleNet());
        Edge3D* fold = nullptr;
        // Walks the net's linked list for the first slot flagged as joined. Both loops test fold,
        // so the search ends at the first hit.
        for (Face3D* f = net->mFirstFace; f && !fold; f = f->mNextInNet)
            for (int k = 0; k < 4 && !fold; ++k)
                if (f->mEdges[size_t(k)].mFlags & kEdge3DJoined)
                    fold = &f->mEdges[size_t(k)];
        ASSERT_TRUE(fold);
        // A negative table value leaves the cube's own angles alone. Otherwise both sides of the
        // fold are changed, because the search may have found either side while the fold is drawn
        // from its parent side.
        if (c.dihedral > 0)
            fold->mDihedral = fold->mNeigh->mDihedral = c.dihedral;
        RecordingSceneDrawer drawer;
        {
            ScopedSceneDrawer scope(&drawer);
            net->DrawUnfolded();
        }
        const std::vector<int> stipples = LineStipples(drawer);
        // 24 slots less the five folds' second sides leave 19 lines. The 12 triangles below are
        // two for each of the six squares.
        EXPECT_EQ(stipples.size(), 19u);
        EXPECT_EQ(std::count(stipples.begin(), stipples.end(), 0x0F0F), c.dashed);
        EXPECT_EQ(drawer.CountCalls("AddTriangle"), 12);
        // The dashes must be switched off again, or whatever is drawn next would be dashed too.
        EXPECT_EQ(drawer.lineStipple, 0);
    }
}

TEST_F(NetDrawingTest, TheModelPanesDrawEachEdgeOnceUnlessExplodedAndOnlyForcedOrUserCuts)
{
    Built b = Build("Cube");
    // Draws with a fresh recorder each time and returns the values of the Line calls, so the
    // number of entries is the number of lines. An explosion of 1.0 leaves the facelets in place,
    // and cuts picks DrawCutEdges instead of DrawEdges.
    const auto lines = [&](double explosion, bool cuts) {
        RecordingSceneDrawer drawer;
        ScopedSceneDrawer scope(&drawer);
        if (cuts)
            b.mesh->DrawCutEdges(explosion);
        else
            b.mesh->DrawEdges(explosion);
        std::vector<std::vector<double>> out;
        for (const auto& call : drawer.calls)
            if (call.name == "Line")
                out.push_back(call.values);
        return out;
    };
    EXPECT_EQ(lines(1.0, false).size(), 12u);
    // Once the facelets move apart, the two sides of an edge no longer coincide, so both are
    // drawn: six facelets with four sides each make 24.
    EXPECT_EQ(lines(2.0, false).size(), 24u) << "exploded: each facelet's edges";
    // The cube's edges all may join: its net's cuts are not marked until the user cuts one.
    EXPECT_EQ(lines(1.0, true).size(), 0u);
    // Takes the first slot with the canonical flag. After the toggle one line is expected, not one
    // from each side of the cut edge.
    Edge3D* edge = nullptr;
    for (int i = 0; i < b.mesh->GetNumEdgeSlots() && !edge; ++i)
        if (b.mesh->GetEdge(i)->mFlags & kEdge3DCanonical)
            edge = b.mesh->GetEdge(i);
    ASSERT_TRUE(edge);
    edge->ToggleCut(false);
    const auto cut = lines(1.0, true);
    ASSERT_EQ(cut.size(), 1u);
    EXPECT_FLOAT_EQ(float(cut[0][7]), 0.9f);
}

// Calls Draw on a single facelet and checks how many triangles it sends and with what alpha. The
// cases differ in draw mode, in the hidden flag, in whether the facelet has an element and in the
// kit style.
TEST_F(NetDrawingTest, WhichFaceletsDrawAndWithWhatAlpha)
{
    Built b = Build("Heptagonal Prism");
    Face3D* heptagon = nullptr;
    Face3D* square = nullptr;
    for (int i = 0; i < b.mesh->GetNumFaces(); ++i)
    {
        // The conditional chooses which pointer receives the facelet, so the last heptagon and the
        // last facelet of another shape are kept. Which ones they are does not matter to the
        // cases.
        Face3D* f = b.mesh->GetFace(i);
        (f->mType->mNumSides == 7 ? heptagon : square) = f;
    }
    ASSERT_TRUE(heptagon && square);
    const Vec3D zero{0, 0, 0};
    // Half opacity tells the modes apart: the model shows 0.5, the flat net 1.0. The user facet
    // has no element to take an opacity from and is expected at 1.0.
    square->mElement->mOpacity = 0.5f;
    // Two triangles are a whole square and 0 means the facelet is left out. The alpha column is
    // compared only when something was drawn.
    struct Case { const char* name; int mode; bool hidden; bool kit; bool user; int triangles; float alpha; } const kCases[] = {
        {"model", kFaceDrawModel, false, false, false, 2, 0.5f},
        {"flat net is opaque", kFaceDrawNet, false, false, false, 2, 1.0f},
        {"hidden in the model", kFaceDrawModel, true, false, false, 0, 0},
        {"hidden folded", kFaceDrawFolded, true, false, false, 0, 0},
        {"hidden flat", kFaceDrawNet, true, false, false, 2, 1.0f},
        {"user facet", kFaceDrawModel, false, false, true, 2, 1.0f},
        {"kit heptagon", kFaceDrawModel, false, true, false, 0, 0},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        // The element is kept in a local pointer because the user case sets the facelet's mElement
        // to null. The hidden flag lives on the element, so the clean-up after the drawing needs
        // this pointer too.
        FaceVert* element = square->mElement;
        if (c.hidden)
            element->mFlags |= FaceVert::kHidden;
        if (c.user)
            square->mElement = nullptr;
        GetRenderSettings().kitStyle = c.kit;
        RecordingSceneDrawer drawer;
        {
            ScopedSceneDrawer scope(&drawer);
            // The kit has no heptagonal panel; its squares are tested with the panels.
            (c.kit ? heptagon : square)->Draw(c.mode, zero, 1.0, nullptr);
        }
        // Undone before the checks, so that each case starts from the same facelet with a visible
        // element and the kit style off.
        square->mElement = element;
        element->mFlags &= ~FaceVert::kHidden;
        GetRenderSettings().kitStyle = false;
        EXPECT_EQ(drawer.CountCalls("AddTriangle"), c.triangles);
        if (c.triangles)
        {
            EXPECT_FLOAT_EQ(float(drawer.LastCall("AddTriangle")->values[15]), c.alpha);
        }
    }
}

// Inside the convex polygon (counter-clockwise or not), within tol.
bool InsideConvex(const std::vector<Vec2D>& polygon, double x, double y, double tol)
{
    // Holds the side on which the point lay for the first edge it was clearly off; each later edge
    // must agree, so the winding does not matter. For the square (0,0), (1,0), (1,1), (0,1) the
    // point (0.5, 0.5) is at +0.5 from each edge and is inside, while (2, 0.5) gives +0.5 and then
    // -1 and is rejected at the second edge.
    double sign = 0.0;
    for (size_t i = 0; i < polygon.size(); ++i)
    {
        const Vec2D& a = polygon[i];
        // The remainder joins the last corner to the first, closing the outline.
        const Vec2D& b = polygon[(i + 1) % polygon.size()];
        // The cross product divided by the edge length is a distance, so tol is in the units of
        // the plane. Two equal neighbouring corners would make it a division by zero.
        const double side = ((b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x)) / std::hypot(b.x - a.x, b.y - a.y);
        // A point on an edge's line tells nothing about its side, so that edge is passed over.
        // This lets panel corners that lie on the outline count as inside.
        if (std::fabs(side) <= tol)
            continue;
        if (sign == 0.0)
            sign = side;
        else if ((side > 0.0) != (sign > 0.0))
            return false;
    }
    return true;
}

// Checks the panel of each square facelet against the facelet itself, once in the flat net and
// once folded. The heptagons must record no call at all, as the kit has no panel for them.
TEST_F(NetDrawingTest, KitPanelsLieOnTheirSquaresFlatAndFolded)
{
    Built b = Build("Heptagonal Prism");
    // Set before PlaceNetsFolded, so that the folded positions and normals read below are those of
    // a completely folded net.
    GetSceneParameters().foldRatio = 1.0;
    b.mesh->PlaceNetsFolded();
    GetRenderSettings().kitStyle = true;
    const Vec3D zero{0, 0, 0};
    int squares = 0;
    for (int i = 0; i < b.mesh->GetNumFaces(); ++i)
    {
        const Face3D* f = b.mesh->GetFace(i);
        for (const int mode : {kFaceDrawNet, kFaceDrawFolded})
        {
            SCOPED_TRACE(mode);
            RecordingSceneDrawer drawer;
            {
                ScopedSceneDrawer scope(&drawer);
                f->Draw(mode, zero, 1.0, nullptr);
            }
            // The panel's triangles, plain (without a picture the kit draws them in batches).
            std::vector<std::vector<double>> tris = Triangles(drawer);
            // A batched call holds nine values for each triangle and four more at its end, which
            // the bound keeps out. Two triangles make 22 values: the offsets 0 and 9 pass the test
            // against 18, and 18 does not.
            for (const auto& call : drawer.calls)
                if (call.name == "DrawTriangles")
                    for (size_t k = 0; k + 9 <= call.values.size() - 4; k += 9)
                        tris.emplace_back(call.values.begin() + long(k), call.values.begin() + long(k + 9));
            if (f->mType->mNumSides == 7)
            {
                EXPECT_EQ(drawer.calls.size(), 0u);
                continue;
            }
            ASSERT_FALSE(tris.empty());
            // Adds one in the flat mode alone, so each square counts once although it is drawn
            // twice. The total must be the prism's seven sides, which shows that the loop did
            // reach them.
            squares += mode == kFaceDrawNet;
            // The panel lies on the square: in one plane just above it (the kit's panels rest on
            // the rods), inside its outline, flat or folded.
            const Vec3D& origin = f->mEdges[0].mFoldedPos;
            // The flat net lies in the plane z = 0, so its upward direction is the z axis. A
            // folded facelet has its own normal.
            const Vec3D up = mode == kFaceDrawNet ? Vec3D{0.0, 0.0, 1.0} : f->mFoldedNormal;
            const double edge = Vec3Distance(f->mEdges[0].mVert->mPos, f->mEdges[1].mVert->mPos);
            std::vector<Vec2D> outline;
            for (int k = 0; k < 4; ++k)
                outline.push_back(f->mEdges[size_t(k)].mNetPos);
            // Negative means no height has been measured yet. The first corner sets it and the
            // other corners must match it to 1e-9, which is what makes the panel lie in one plane
            // parallel to its square.
            double lift = -1.0;
            for (const std::vector<double>& t : tris)
                for (int c = 0; c < 3; ++c)
                {
                    const Vec3D p{t[size_t(3 * c)], t[size_t(3 * c + 1)], t[size_t(3 * c + 2)]};
                    Vec3D d;
                    // For the flat net any point with z = 0 serves as origin, so the height is
                    // simply z. Folded, heights are measured from the facelet's first corner.
                    Vec3Sub(d, p, mode == kFaceDrawNet ? Vec3D{} : origin);
                    const double height = Vec3Dot(d, up);
                    if (lift < 0.0)
                        lift = height;
                    EXPECT_NEAR(height, lift, 1e-9);
                    if (mode == kFaceDrawNet)
                    {
                        EXPECT_TRUE(InsideConvex(outline, p.x, p.y, 1e-9));
                        continue;
                    }
                    // At fold 1 the folded square is the model's: within its diagonal of a corner.
                    Vec3AddScaledTo(d, -height, up);
                    // With the height taken out, d lies in the square's plane and starts at one of
                    // its corners. No point of a square is farther from a corner than the
                    // diagonal, the edge times the square root of 2.
                    EXPECT_LE(Vec3Length(d), edge * std::sqrt(2.0) + 1e-9);
                }
            // Lifted by 0.55 rod radii, the rod being the sphere's fraction of the ball's radius.
            const ElementDisplayOptions& o = GetElementDisplayOptions();
            // With a sphere fraction of 0.2, a cylinder fraction of 0.5 and an edge of 1, for
            // instance, the rod radius is 0.1 and the lift 0.055.
            EXPECT_NEAR(lift, 0.55 * o.mSphereRad * o.mCylinderRad * edge, 1e-9);
        }
    }
    EXPECT_EQ(squares, 7);
}

// Draws facelet 0 with facelet 1 passed as its representative, and checks that picture, colour and
// text come from the representative while the places come from the drawn facelet. The scale of 2
// shows in the recorded corners and is divided out again before they are compared.
TEST_F(NetDrawingTest, AFaceletShowsItsElementsPictureAndText)
{
    Built b = Build("Cube");
    GetSceneParameters().foldRatio = 1.0;
    b.mesh->PlaceNetsFolded();
    GetElementDisplayOptions().mShowText = true;
    GetElementDisplayOptions().mDiagnosticLabelFlags = 0;
    Face3D* drawn = b.mesh->GetFace(0);
    Face3D* copy = b.mesh->GetFace(1);  // the representative, whose element carries both
    FaceImage* image = FaceImage::Create(nullptr, FaceImage::kProjectEachFace, FaceImage::kWrapClamp, nullptr, false);
    copy->mElement->mImage.Set(image);
    PolyElement::SetText(copy->mElement, "front");
    // Turns on the three bits of 0xE, so that the flat case has something to clear. The value is
    // kept to check both what the text used and that the setting is unchanged afterwards.
    const uint32_t textSettings = GetRenderSettings().faceTextSettings | 0xE;
    GetRenderSettings().faceTextSettings = textSettings;
    const Vec3D zero{0, 0, 0};
    // One pass means picture triangles alone. Two passes mean the picture and then black triangles
    // over it for the highlight, with the depth mask switched between them.
    struct Case { const char* name; int mode; bool faceColour; int passes; } const kCases[] = {
        {"flat, white picture", kFaceDrawNet, false, 1},
        {"flat, picture in the face colour", kFaceDrawNet, true, 1},
        {"folded: picture, then the highlight", kFaceDrawFolded, false, 2},
        {"in the model: picture, then the highlight", kFaceDrawModel, true, 2},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        // The same image serves all four cases, and its flags are set anew in each, so the order
        // of the cases does not matter.
        image->mFlags = c.faceColour ? FaceImage::kUseFaceColor : 0;
        RecordingSceneDrawer drawer;
        {
            ScopedSceneDrawer scope(&drawer);
            drawn->Draw(c.mode, zero, 2.0, copy);
        }
        // The flat net draws its text with other settings than these, so this shows that the
        // drawing leaves the program-wide value as it was.
        EXPECT_EQ(GetRenderSettings().faceTextSettings, textSettings);
        EXPECT_TRUE(drawer.depthMask);
        const ColorRGB colour = copy->GetColor();
        int pictures = 0, black = 0;
        for (size_t i = 0; i < drawer.calls.size(); ++i)
        {
            // Picture triangles are told from the rest by the text "image" in their record. The
            // other triangles in these cases must be the black ones of the highlight.
            const RecordingSceneDrawer::Call& call = drawer.calls[i];
            if (call.name != "AddTriangle")
                continue;
            const std::vector<double>& v = call.values;
            if (call.text == "image")
            {
                ++pictures;
                // Drawn at once on the flat net, under the text that follows: a picture with
                // see-through parts would otherwise wait and cover it.
                if (c.mode == kFaceDrawNet)
                {
                    EXPECT_TRUE(unsigned(v[16]) & kTriangleDrawNow);
                }
                // White leaves the picture's own colours as they are. With kUseFaceColor the tint
                // is the colour of the copy, not of the facelet being drawn.
                const ColorRGB expected = c.faceColour ? colour : ColorRGB{1.0f, 1.0f, 1.0f};
                EXPECT_FLOAT_EQ(float(v[12]), expected.r);
                EXPECT_FLOAT_EQ(float(v[13]), expected.g);
                EXPECT_FLOAT_EQ(float(v[14]), expected.b);
                // The texture follows the copy's own corners in the model, corner for corner.
                ASSERT_LT(i + 1, drawer.calls.size());
                // The texture points must come directly after their triangle in the record: nine
                // values, one point for each triangle corner.
                ASSERT_EQ(drawer.calls[i + 1].name, "TexPoints");
                const std::vector<double>& tex = drawer.calls[i + 1].values;
                for (int k = 0; k < 3; ++k)
                {
                    const Vec3D at{v[size_t(3 * k)] / 2.0, v[size_t(3 * k + 1)] / 2.0, v[size_t(3 * k + 2)] / 2.0};
                    // Finds which corner of the drawn facelet this triangle corner is, using the
                    // net, folded or model position as the mode requires. The texture point must
                    // then be the model position of the copy's corner with the same index. This
                    // catches a picture that is turned or mirrored between copies.
                    int index = -1;
                    for (int e = 0; e < 4; ++e)
                    {
                        const Edge3D& edge = drawn->mEdges[size_t(e)];
                        const Vec3D placed = c.mode == kFaceDrawNet      ? Vec3D{edge.mNetPos.x, edge.mNetPos.y, 0.0}
                                             : c.mode == kFaceDrawFolded ? edge.mFoldedPos
                                                                         : edge.mVert->mPos;
                        if (Vec3Equal(placed, at, 1e-9))
                            index = e;
                    }
                    ASSERT_GE(index, 0);
                    const Vec3D truth{tex[size_t(3 * k)], tex[size_t(3 * k + 1)], tex[size_t(3 * k + 2)]};
                    EXPECT_TRUE(Vec3Equal(truth, copy->mEdges[size_t(index)].mVert->mPos, 1e-9));
                }
            }
            else
            {
                ++black;
                EXPECT_EQ(v[12] + v[13] + v[14], 0.0);
            }
        }
        // A square is two triangles, so a picture drawn once gives two. The highlight, where there
        // is one, adds two more.
        EXPECT_EQ(pictures, 2);
        EXPECT_EQ(black, c.passes == 2 ? 2 : 0);
        // Once off and once on again for the highlight. The check of depthMask above makes sure
        // that it ends switched on.
        EXPECT_EQ(drawer.CountCalls("SetDepthMask"), c.passes == 2 ? 2 : 0);

        // The copy's text at the drawn facelet's label frame.
        const RecordingSceneDrawer::Call* text = drawer.LastCall("DrawSceneText");
        ASSERT_NE(text, nullptr);
        EXPECT_NE(text->text.find("front"), std::string::npos);
        Vec3D centre, xAxis, normal;
        // GetLabelFrame is asked with the same mode, offset and scale as Draw, so the text must
        // stand where the label frame says. In the record, slots 1 to 3 are the centre and 6 to 8
        // the normal.
        drawn->GetLabelFrame(c.mode, zero, 2.0, centre, xAxis, normal);
        EXPECT_TRUE(Vec3Equal(Vec3D{text->values[1], text->values[2], text->values[3]}, centre, 1e-9));
        EXPECT_TRUE(Vec3Equal(Vec3D{text->values[6], text->values[7], text->values[8]}, normal, 1e-9));
        // On the flat net the text lies on the paper, without the model's offsets.
        const uint32_t used = uint32_t(text->values[0]);
        // On paper the three bits of 0xE are cleared and the lowest is set: 0x1E would become
        // 0x11. In the other modes the settings must arrive unchanged.
        if (c.mode == kFaceDrawNet)
            EXPECT_EQ(used, (textSettings & ~0xEu) | 0x1u);
        else
            EXPECT_EQ(used, textSettings);
    }
    // Without picture or text the facelet draws its plain colour alone.
    copy->mElement->mImage.Set(nullptr);
    // The copy is still passed to Draw below, so the plain result shows that nothing of the
    // picture or the text was kept from the earlier drawings.
    PolyElement::SetText(copy->mElement, nullptr);
    RecordingSceneDrawer drawer;
    {
        ScopedSceneDrawer scope(&drawer);
        drawn->Draw(kFaceDrawFolded, zero, 1.0, copy);
    }
    EXPECT_EQ(drawer.CountCalls("AddTriangle"), 2);
    EXPECT_EQ(drawer.CountCalls("TexPoints"), 0);
    EXPECT_EQ(drawer.CountCalls("DrawSceneText"), 0);
}

// Which model vertex a point is (within 1e-9), or -1.
int ModelVertexAt(const Model3D& mesh, const Vec3D& p)
{
    // Compares with the unscaled mesh positions, so some callers set mDisplayScale to 1 or divide
    // it out before they ask. The first match wins, and a result of -1 is how a test finds a rod,
    // ball or line that stands off the model.
    for (int i = 0; i < mesh.mNumVerts; ++i)
        if (Vec3Equal(mesh.mVerts[size_t(i)].mPos, p, 1e-9))
            return i;
    return -1;
}

// Folds the net shut, so that each rod and ball must land on a model edge or vertex, and counts
// them against the cube. The third case draws the mesh's own edges instead of the net, for
// comparison.
TEST_F(NetDrawingTest, RodsAndBallsStandOnTheFoldedCubesEdgesAndVertices)
{
    Built b = Build("Cube");
    b.row->poly.mDisplayScale = 1.0;
    GetSceneParameters().foldRatio = 1.0;
    GetElementDisplayOptions().mSpheresAndCylinders = true;
    GetElementDisplayOptions().mShowEdges = true;
    GetElementDisplayOptions().mShowVerts = true;
    const double edge = Vec3Distance(b.mesh->GetFace(0)->mEdges[0].mVert->mPos, b.mesh->GetFace(0)->mEdges[1].mVert->mPos);
    // The rods and balls are counts for one material pass. A rods value of -1 leaves the rod
    // checks out, and distinctBalls is the number of different vertices that the balls stand on.
    struct Case
    {
        const char* name;
        bool kit, modelEdges;
        int rods, balls, distinctBalls;
    };
    const Case kCases[] = {
        // Five folds once and seven cut pairs from both sides; a ball at every facelet corner.
        {"folding net", false, false, 19, 24, 8},
        // The kit has one ball per vertex; its rods are its own shapes.
        {"folding net in the kit style", true, false, -1, 8, 8},
        {"the mesh's edges in a model pane", false, true, 12, 0, 0},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        GetRenderSettings().kitStyle = c.kit;
        RecordingSceneDrawer drawer;
        {
            ScopedSceneDrawer scope(&drawer);
            if (c.modelEdges)
                b.mesh->DrawEdges(1.0);
            else
                b.mesh->DrawFoldedNets();
        }
        GetRenderSettings().kitStyle = false;
        // The recorder asks for two material passes; the first is counted.
        std::set<std::pair<int, int>> edges;
        // The second value of NextElementMaterialPass is the pass that starts there, and the calls
        // up to the next one belong to it. Counting pass 0 alone keeps the second pass from
        // doubling the totals.
        int rods = 0, pass = 0;
        for (const RecordingSceneDrawer::Call& call : drawer.calls)
        {
            if (call.name == "NextElementMaterialPass")
                pass = int(call.values[1]);
            if (call.name != "DrawCylinder" || pass != 0)
                continue;
            ++rods;
            const Vec3D from{call.values[0], call.values[1], call.values[2]};
            const Vec3D to{call.values[3], call.values[4], call.values[5]};
            const int i = ModelVertexAt(*b.mesh, from), j = ModelVertexAt(*b.mesh, to);
            ASSERT_GE(i, 0);
            ASSERT_GE(j, 0);
            EXPECT_NEAR(Vec3Distance(from, to), edge, 1e-9);
            // Putting the smaller index first makes both directions of an edge the same entry. The
            // 19 rods of the folding net, with two for each of the seven cuts, thus come down to
            // the cube's 12 edges.
            edges.insert({std::min(i, j), std::max(i, j)});
        }
        if (c.rods >= 0)
        {
            EXPECT_EQ(rods, c.rods);
            EXPECT_EQ(edges.size(), 12u);
        }
        std::set<int> balls;
        int ballCount = 0;
        for (const RecordingSceneDrawer::Call& call : drawer.calls)
        {
            if (call.name == "NextElementMaterialPass")
                pass = int(call.values[1]);
            if (call.name == "DrawSphere" && pass == 0)
            {
                // A batch of balls is recorded both as one DrawSpheres and as a DrawSphere for
                // each ball, so single balls can be placed here and the batches counted below.
                ++ballCount;
                const int v = ModelVertexAt(*b.mesh, Vec3D{call.values[0], call.values[1], call.values[2]});
                ASSERT_GE(v, 0);
                balls.insert(v);
            }
        }
        EXPECT_EQ(ballCount, c.balls);
        EXPECT_EQ(int(balls.size()), c.distinctBalls);
        // The balls go in one call a pass: one call each cost more than the balls on a big net.
        int ballCalls = 0;
        for (const RecordingSceneDrawer::Call& call : drawer.calls)
            if (call.name == "DrawSpheres")
            {
                // The first value of the batched call is the number of balls in it, so the whole
                // set must have gone in that one call.
                ++ballCalls;
                EXPECT_EQ(call.values[0], double(c.balls));
            }
        // One batch in each of the two passes. Where no ball is wanted, there must not even be an
        // empty batch.
        EXPECT_EQ(ballCalls, c.balls ? 2 : 0);
        // So do the rods: one draw call each kept a folding net of thousands of facelets seconds a frame.
        if (c.rods >= 0)
        {
            // Also one batch in each of the two passes. The kit case is skipped, since its rods
            // are not plain cylinders.
            EXPECT_EQ(drawer.CountCalls("DrawCylinders"), 2);
        }
    }
}

// Edges as lines and vertices as points in the folding pane: every facelet's sides and corners on
// the folded cube's edges and vertices, in one call each; under the stencil, one call each a
// facelet, kept with its fill; one a line or point while a pick names each.
TEST_F(NetDrawingTest, PlainFoldedEdgesAndCornersGoTogetherUnlessPicked)
{
    Built b = Build("Cube");
    b.row->poly.mDisplayScale = 1.0;
    GetSceneParameters().foldRatio = 1.0;
    ElementDisplayOptions& options = GetElementDisplayOptions();
    options.mSpheresAndCylinders = false;
    options.mShowEdges = true;
    options.mShowVerts = true;
    struct Case
    {
        const char* name;
        bool stencil, picking;
        int lineCalls, pointCalls, lines, points;
    };
    const Case kCases[] = {
        {"drawn", false, false, 1, 1, 24, 24},
        // The facelets are pushed back instead, and their edges still go together after them.
        {"stencilled", true, false, 1, 1, 24, 24},
        {"picked", false, true, 24, 24, 24, 24},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        RecordingSceneDrawer drawer;
        // Both are answers the drawer gives while it is being drawn to, so they must be set before
        // DrawFoldedNets runs.
        drawer.picking = c.picking;
        drawer.coplanarStencil = c.stencil;
        {
            ScopedSceneDrawer scope(&drawer);
            b.mesh->DrawFoldedNets();
        }
        // A pick needs a name for each line and point, so they cannot share a call: 24 calls of
        // one replace one call of 24.
        EXPECT_EQ(drawer.CountCalls("DrawLines"), c.lineCalls);
        EXPECT_EQ(drawer.CountCalls("DrawPoints"), c.pointCalls);
        EXPECT_EQ(drawer.CountCalls("PrepareCoplanarStencil"), 0);
        // Under the stencil every fill goes pushed back, before any line.
        bool pushed = false, linesBegun = false;
        int fills = 0;
        // Replays the push setting in order, so each triangle is judged by the state in force when
        // it was drawn. With the stencil, each fill must be pushed and must come before the first
        // line; without it, no fill may be pushed.
        for (const RecordingSceneDrawer::Call& call : drawer.calls)
        {
            if (call.name == "PushFacesBehindLines")
                pushed = call.values[0] != 0.0;
            else if (call.name == "DrawLines")
                linesBegun = true;
            else if (call.name == "AddTriangle")
            {
                ++fills;
                EXPECT_EQ(pushed, c.stencil);
                EXPECT_FALSE(c.stencil && linesBegun);
            }
        }
        // Six squares of two triangles each make at least 12. The check also keeps the conditions
        // in the loop above from passing because nothing was drawn.
        EXPECT_GE(fills, 12);
        // The push must be released after the facelets, or later drawing would be pushed back as
        // well.
        EXPECT_FALSE(drawer.facesPushed);
        std::set<std::pair<int, int>> edges;
        int lines = 0;
        for (const RecordingSceneDrawer::Call& call : drawer.calls)
        {
            if (call.name != "Line")
                continue;
            ++lines;
            const int i = ModelVertexAt(*b.mesh, Vec3D{call.values[0], call.values[1], call.values[2]});
            const int j = ModelVertexAt(*b.mesh, Vec3D{call.values[3], call.values[4], call.values[5]});
            ASSERT_GE(i, 0);
            ASSERT_GE(j, 0);
            edges.insert({std::min(i, j), std::max(i, j)});
        }
        // Each of the cube's edges is met from both of its facelets, so 24 lines fall on 12
        // different edges.
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(edges.size(), 12u);
        std::set<int> corners;
        int points = 0;
        // A call with n points holds 3n + 4 values. The bound k + 4 < size leaves the colour out:
        // with two points, 10 values, the offsets 0 and 3 are read and 6 is not.
        for (const RecordingSceneDrawer::Call& call : drawer.calls)
        {
            if (call.name != "DrawPoints")
                continue;
            // x, y, z of each point, then the colour.
            for (size_t k = 0; k + 4 < call.values.size(); k += 3, ++points)
            {
                const int v = ModelVertexAt(*b.mesh, Vec3D{call.values[k], call.values[k + 1], call.values[k + 2]});
                ASSERT_GE(v, 0);
                corners.insert(v);
            }
        }
        // Three facelets meet at each vertex of a cube, so the 24 points stand on eight vertices.
        EXPECT_EQ(points, c.points);
        EXPECT_EQ(corners.size(), 8u);
    }
}

// A folding net's facelets go lit in one run: lighting and the depth test switch only for what is
// drawn unlit or over everything, never once a facelet, so a big net's triangles are not split into
// a draw each. Labelled faces are the case that did: each label turned both off and on again.
TEST_F(NetDrawingTest, TheFoldingNetSwitchesLightingAFewTimesHoweverManyFacelets)
{
    ElementDisplayOptions& options = GetElementDisplayOptions();
    options.mSpheresAndCylinders = false;
    options.mShowEdges = true;
    options.mShowVerts = true;
    // Tabs would add fills and lines of their own, in numbers that differ between the two solids,
    // so they are left out of the comparison.
    GetNetTabSettings().show3DTabs = false;
    GetSceneParameters().foldRatio = 0.5;
    // What one drawing cost and held. The labels are scene texts and the numbers raster texts; the
    // two kinds of label go through different drawer calls.
    struct Drawn
    {
        int lightSwitches = 0, depthSwitches = 0, facelets = 0, triangles = 0, labels = 0, numbers = 0;
    };
    // Builds and draws one solid, then replays the lighting and depth state through the record. It
    // checks each call against the state it needs and returns the totals for the caller to
    // compare.
    const auto draw = [](const char* name) {
        Drawn d;
        std::unique_ptr<RowModel> row = OpenNamed(name);
        std::unique_ptr<Model3D> mesh = Model3D::CreateFromPoly(&row->poly, false);
        mesh->CreateNets();
        d.facelets = mesh->GetNumFaces();
        RecordingSceneDrawer drawer;
        drawer.viewTypeCode = kViewTypeNet3D;
        drawer.depth = true;
        // The replay starts from the drawer's state before anything is drawn; read after the
        // drawing, it would be the final state instead.
        bool lit = drawer.lighting, deep = drawer.depth;
        {
            ScopedSceneDrawer scope(&drawer);
            mesh->DrawFoldedNets();
        }
        // Every fill lit and depth tested, every line and corner unlit; a switch is a change of state.
        for (const RecordingSceneDrawer::Call& call : drawer.calls)
        {
            if (call.name == "SetLighting")
            {
                // Adds one only when the new value differs from the current one. Starting lit, the
                // settings off, off, on count as two switches, because repeating a value changes
                // nothing.
                d.lightSwitches += lit != (call.values[0] != 0.0);
                lit = call.values[0] != 0.0;
            }
            else if (call.name == "SetDepthMode")
            {
                d.depthSwitches += deep != (call.values[0] != 0.0);
                deep = call.values[0] != 0.0;
            }
            else if (call.name == "AddTriangle")
            {
                ++d.triangles;
                EXPECT_TRUE(lit);
                EXPECT_TRUE(deep);
            }
            else if (call.name == "DrawLines" || call.name == "DrawPoints")
            {
                EXPECT_FALSE(lit) << call.name;
            }
            else if (call.name == "DrawSceneText")
            {
                // Face numbers are drawn unlit and with the depth test off, so both states must
                // already have been switched when the text arrives.
                ++d.labels;
                EXPECT_FALSE(lit);
                EXPECT_FALSE(deep);
            }
            else if (call.name == "DrawRasterText")
            {
                // Raster numbers need the lighting off. Nothing is asked of the depth test for
                // them here.
                ++d.numbers;
                EXPECT_FALSE(lit);
            }
        }
        // The drawing must leave lighting and depth test on, as it found them.
        EXPECT_TRUE(lit);
        EXPECT_TRUE(deep);
        return d;
    };
    struct Case
    {
        const char* what;
        int labelFlags;
        bool labels, numbers;
    };
    // Each kind of label is tried alone and then together with the other, since each could bring
    // switches of its own.
    const Case cases[] = {
        {"no labels", 0, false, false},
        {"face numbers", kDiagnosticFaceNumbers, true, false},
        {"facelet numbers", kDiagnosticFaceletNumbers, false, true},
        {"both", kDiagnosticFaceNumbers | kDiagnosticFaceletNumbers, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        options.mDiagnosticLabelFlags = c.labelFlags;
        // A cube with six facelets is set against a solid with 14. If any switch were made once
        // for each facelet, the two totals would differ, so equal totals show that the number of
        // switches does not grow with the net.
        const Drawn cube = draw("Cube");
        const Drawn big = draw("Truncated Octahedron");
        EXPECT_EQ(cube.facelets, 6);
        EXPECT_EQ(big.facelets, 14);
        EXPECT_GE(cube.triangles, cube.facelets);
        EXPECT_GE(big.triangles, big.facelets);
        EXPECT_EQ(cube.labels, c.labels ? 6 : 0);
        EXPECT_EQ(big.labels, c.labels ? 14 : 0);
        EXPECT_EQ(cube.numbers, c.numbers ? 6 : 0);
        EXPECT_EQ(big.numbers, c.numbers ? 14 : 0);
        EXPECT_EQ(big.lightSwitches, cube.lightSwitches);
        EXPECT_EQ(big.depthSwitches, cube.depthSwitches);
    }
}

namespace
{
// What draw sends to a recording drawer, picking or not.
std::unique_ptr<RecordingSceneDrawer> DrawnInto(bool picking, const std::function<void()>& draw)
{
    // The recorder is on the heap so that it can outlive this function and be read by the caller.
    // At the return it only changes owner, so the pointer held by scope is still valid when scope
    // is destroyed.
    auto drawer = std::make_unique<RecordingSceneDrawer>();
    drawer->picking = picking;
    ScopedSceneDrawer scope(drawer.get());
    draw();
    return drawer;
}
}  // namespace

// The mesh's edges as rods go in one call a pass unless picked, each turned by its face: for the
// cube a unit axis square to the rod.
TEST_F(NetDrawingTest, MeshEdgeRodsGoInOneCallUnlessPicked)
{
    // The cube has 12 edges and the recorder asks for two passes, which makes 24 rods in the
    // record. Batched rods are recorded one by one as well, so that number is the same whether or
    // not the edges are picked.
    Built b = Build("Cube", false);
    ElementDisplayOptions& options = GetElementDisplayOptions();
    options.mSpheresAndCylinders = true;
    options.mShowEdges = true;
    for (const bool picking : {false, true})
    {
        SCOPED_TRACE(picking ? "picked" : "drawn");
        const std::unique_ptr<RecordingSceneDrawer> recorded = DrawnInto(picking, [&] { b.mesh->DrawEdges(1.0); });
        const RecordingSceneDrawer& drawer = *recorded;
        // The recorder asks for two material passes.
        EXPECT_EQ(drawer.CountCalls("DrawCylinders"), picking ? 0 : 2);
        EXPECT_EQ(drawer.CountCalls("DrawCylinder"), 24);
        // While picking, each rod is named in each pass, which gives 24 names. Without a pick no
        // name may be set.
        EXPECT_EQ(drawer.CountCalls("SetGLSelectionItem"), picking ? 24 : 0);
        std::set<std::pair<int, int>> edges;
        for (const RecordingSceneDrawer::Call& call : drawer.calls)
        {
            if (call.name != "DrawCylinder")
                continue;
            const Vec3D from{call.values[0], call.values[1], call.values[2]};
            const Vec3D to{call.values[3], call.values[4], call.values[5]};
            const int i = ModelVertexAt(*b.mesh, from), j = ModelVertexAt(*b.mesh, to);
            ASSERT_GE(i, 0);
            ASSERT_GE(j, 0);
            edges.insert({std::min(i, j), std::max(i, j)});
            // Slots 0 to 5 are the ends of the rod and 9 to 11 the axis from which its round
            // starts. A shorter record would mean that the axis was not passed on.
            ASSERT_EQ(call.values.size(), 12u) << "no start axis";
            const Vec3D axis{call.values[9], call.values[10], call.values[11]};
            Vec3D along;
            Vec3Sub(along, to, from);
            EXPECT_NEAR(Vec3Length(axis), 1.0, 1e-12);
            EXPECT_NEAR(Vec3Dot(axis, along), 0.0, 1e-12);
            // For a vector of length 1 the absolute components add up to 1 only if it lies along a
            // coordinate axis: (1, 0, 0) gives 1, while (0.7071, 0.7071, 0) gives about 1.414. On
            // this cube a face's direction is such an axis.
            EXPECT_NEAR(std::fabs(axis.x) + std::fabs(axis.y) + std::fabs(axis.z), 1.0, 1e-12);
        }
        EXPECT_EQ(edges.size(), 12u);
    }
}

// Over a model pane's own rods the mesh draws only the rods they do not cover: on the cube's mesh
// every edge lies on one of the cube's, so none is drawn twice, unless the cube's rod is thinner,
// its edge hidden (no rod there), or the panes are exploded (the two sets of rods part).
TEST_F(NetDrawingTest, MeshRodsOnTheModelsRodsAreLeftToThem)
{
    Built b = Build("Cube", false);
    ElementDisplayOptions& options = GetElementDisplayOptions();
    options.mSpheresAndCylinders = true;
    options.mShowEdges = true;
    Poly& cube = b.row->poly;
    double inset = 0.0;
    // The width of the cube's own rods, which the cases scale up and down to be just wider or
    // thinner. The inset is there because the call takes it, and its value is not used.
    const double radius = cube.GetCylinderRadius(0, b.mesh->GetMeanEdgeLength(), inset);
    // A modelRodRadius of 0 says that the pane draws no rods of its own. The rods column is what
    // the mesh must still draw in one pass.
    struct Case
    {
        const char* name;
        double modelRodRadius;
        int hidden;  // model edges hidden
        double explosion;
        int rods;    // a pass
    };
    // Once exploded, the facelets no longer share sides, so the mesh draws all 24 of them,
    // whatever the model's rods cover. With two edges hidden, just those two have no model rod and
    // are left to the mesh.
    const Case cases[] = {
        {"no model rods", 0.0, 0, 1.0, 12},
        {"as wide", radius, 0, 1.0, 0},
        {"wider", 2.0 * radius, 0, 1.0, 0},
        {"thinner", 0.9 * radius, 0, 1.0, 12},
        {"two edges hidden", radius, 2, 1.0, 2},
        {"exploded", radius, 0, 1.5, 24},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Sets the flag on the first c.hidden edges and clears it on all the others, so that no
        // hidden edge is carried over from one case to the next.
        for (int i = 0; i < cube.mEdges.count; ++i)
            cube.mEdges[i].mFlags = i < c.hidden ? cube.mEdges[i].mFlags | Edge::kHidden
                                                 : cube.mEdges[i].mFlags & ~Edge::kHidden;
        const std::unique_ptr<RecordingSceneDrawer> drawer =
            DrawnInto(false, [&] { b.mesh->DrawEdges(c.explosion, c.modelRodRadius); });
        // The recorder asks for two material passes.
        EXPECT_EQ(drawer->CountCalls("DrawCylinder"), 2 * c.rods);
    }
}

TEST_F(NetDrawingTest, MeshVertexBallsGoInOneCallUnlessPicked)
{
    // Eight vertices in two passes make 16 balls, recorded singly also when they went out in a
    // batch. Nets are not needed, since DrawVertices works on the mesh alone.
    Built b = Build("Cube", false);
    GetElementDisplayOptions().mSpheresAndCylinders = true;
    for (const bool picking : {false, true})
    {
        SCOPED_TRACE(picking ? "picked" : "drawn");
        const std::unique_ptr<RecordingSceneDrawer> recorded = DrawnInto(picking, [&] { b.mesh->DrawVertices(1.0); });
        const RecordingSceneDrawer& drawer = *recorded;
        // The recorder asks for two material passes.
        EXPECT_EQ(drawer.CountCalls("DrawSpheres"), picking ? 0 : 2);
        EXPECT_EQ(drawer.CountCalls("DrawSphere"), 16);
        EXPECT_EQ(drawer.CountCalls("SetGLSelectionItem"), picking ? 16 : 0);
        std::set<int> vertices;
        for (const RecordingSceneDrawer::Call& call : drawer.calls)
            if (call.name == "DrawSphere")
            {
                Vec3D at{call.values[0], call.values[1], call.values[2]};
                // The balls are drawn at the display scale, so it is divided out before the point
                // is looked up among the mesh's vertices.
                Vec3Scale(at, at, 1.0 / b.row->poly.mDisplayScale);
                vertices.insert(ModelVertexAt(*b.mesh, at));
            }
        // Comparing the whole set finds a vertex without a ball and also a ball off the model,
        // which would put -1 in the set.
        EXPECT_EQ(vertices, (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    }
}

// The mesh's balls go to the drawer together, one call a material pass, one ball at each vertex; a
// pick still names every ball by its vertex. One call a ball cost a big mesh a draw per ball.
TEST_F(NetDrawingTest, TheMeshsBallsAreDrawnTogetherOneAtEachVertex)
{
    struct Case
    {
        const char* model;
        int vertices;
        bool picking;
    };
    const Case kCases[] = {{"Cube", 8, false}, {"Octahedron", 6, false}, {"Cube", 8, true}};
    GetElementDisplayOptions().mSpheresAndCylinders = true;
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(std::string(c.model) + (c.picking ? " picked" : " drawn"));
        Built b = Build(c.model, false);
        // At a display scale of 1 the recorded ball centres can be compared directly with the
        // mesh's vertices.
        b.row->poly.mDisplayScale = 1.0;
        ASSERT_EQ(b.mesh->mNumVerts, c.vertices);
        RecordingSceneDrawer drawer;
        drawer.picking = c.picking;
        {
            ScopedSceneDrawer scope(&drawer);
            b.mesh->DrawVertices(1.0);
        }
        // Per pass: how many batched calls, and which vertices the balls stand on.
        std::vector<int> batches;
        // One set of vertices for each time a material pass was asked for. It grows together with
        // batches, so the last entry of both belongs to the current pass.
        std::vector<std::set<int>> balls;
        // The vertex named by the last selection call. While picking, the name must be set before
        // its ball is drawn, and the check at each ball relies on that order.
        int named = -1;
        for (const RecordingSceneDrawer::Call& call : drawer.calls)
        {
            if (call.name == "NextElementMaterialPass")
            {
                batches.push_back(0);
                balls.emplace_back();
            }
            else if (call.name == "SetGLSelectionItem")
                named = int(call.values[1]);
            else if (call.name == "DrawSpheres")
            {
                ASSERT_FALSE(batches.empty());
                ++batches.back();
                EXPECT_EQ(int(call.values[0]), c.vertices);
            }
            else if (call.name == "DrawSphere")
            {
                ASSERT_FALSE(balls.empty());
                const int v = ModelVertexAt(*b.mesh, Vec3D{call.values[0], call.values[1], call.values[2]});
                ASSERT_GE(v, 0);
                // The insertion reports false when the vertex already has a ball in this pass, so
                // a duplicate fails here even if the totals happen to agree.
                EXPECT_TRUE(balls.back().insert(v).second) << "a second ball at vertex " << v;
                if (c.picking)
                {
                    EXPECT_EQ(named, v);
                }
            }
        }
        // The recorder asks for two passes; the third ask ends them.
        ASSERT_EQ(balls.size(), 3u);
        // In each of the two real passes the balls cover all the vertices, sent in one batch, or
        // in none while picking.
        for (size_t pass = 0; pass < 2; ++pass)
        {
            EXPECT_EQ(int(balls[pass].size()), c.vertices);
            EXPECT_EQ(batches[pass], c.picking ? 0 : 1);
        }
        // The third ask only ends the loop of passes, so nothing may be drawn after it.
        EXPECT_TRUE(balls[2].empty());
    }
}

// The kit's flat net puts one ball on each vertex, at one of the net corners the vertex has.
TEST_F(NetDrawingTest, TheKitsFlatNetHasABallForEachVertex)
{
    // Laid flat, a cube's vertex can appear at several corners of the net: the six squares have 24
    // corners for eight vertices. The test asks for one ball for each vertex, wherever among its
    // net corners that ball stands.
    Built b = Build("Cube");
    b.row->poly.mDisplayScale = 1.0;
    GetSceneParameters().foldRatio = 0.0;
    GetElementDisplayOptions().mSpheresAndCylinders = true;
    GetElementDisplayOptions().mShowVerts = true;
    GetRenderSettings().kitStyle = true;
    RecordingSceneDrawer drawer;
    {
        ScopedSceneDrawer scope(&drawer);
        b.mesh->mCurrentNet->DrawUnfolded();
    }
    GetRenderSettings().kitStyle = false;
    std::set<int> vertices;
    int pass = 0, balls = 0;
    for (const RecordingSceneDrawer::Call& call : drawer.calls)
    {
        if (call.name == "NextElementMaterialPass")
            pass = int(call.values[1]);
        // The second material pass repeats the balls, so only the first is counted.
        if (call.name != "DrawSphere" || pass != 0)
            continue;
        ++balls;
        EXPECT_EQ(call.values[2], 0.0);
        // Looks for a facelet corner at the ball's place in the net and takes the vertex behind
        // that corner. The pointer's distance from the start of mVerts is the vertex index.
        int vertex = -1;
        for (const Face3D* f = b.mesh->mCurrentNet->mFirstFace; f; f = f->mNextInNet)
            for (int k = 0; k < 4; ++k)
            {
                const Edge3D& e = f->mEdges[size_t(k)];
                if (std::hypot(e.mNetPos.x - call.values[0], e.mNetPos.y - call.values[1]) < 1e-9)
                    vertex = int(e.mVert - b.mesh->mVerts.get());
            }
        ASSERT_GE(vertex, 0);
        vertices.insert(vertex);
    }
    EXPECT_EQ(balls, 8);
    EXPECT_EQ(vertices.size(), 8u);
}

TEST_F(NetDrawingTest, ASphereTouchingTheFacePlaneMakesNoCircle)
{
    Built b = Build("Cube", false);
    const Face3D* f = b.mesh->GetFace(0);
    // On a cube the foot of the perpendicular from the origin to a face is the face's centroid, so
    // its length is the distance of the plane. At that radius the sphere only touches, and just
    // below it misses the plane; both must return 0.
    const double d = Vec3Length(f->mElement->mCentroid);
    Vec3D centre;
    double radius = -1.0;
    EXPECT_EQ(f->SphereCircle(d, centre, radius), 0);
    EXPECT_EQ(f->SphereCircle(d - 0.01, centre, radius), 0);
    ASSERT_EQ(f->SphereCircle(d + 1e-3, centre, radius), 1);
    // By Pythagoras the circle's radius squared is (d + h)² - d² = 2dh + h², with h = 0.001 here.
    // For d = 1 that is 0.002001, a radius of about 0.0447.
    EXPECT_NEAR(radius, std::sqrt(2 * d * 1e-3 + 1e-6), 1e-12);
    EXPECT_LT(Vec3Distance(centre, f->mElement->mCentroid), 1e-12);
}

TEST_F(NetDrawingTest, CopiesOfATypeShareTheirLayout)
{
    // Lowered before Build, so that the 20 faces cannot go into one net and some net shape can
    // occur more than once.
    GetUnitSettings().mMaxFacesPerNet = 5;
    Built b = Build("Icosahedron");
    NetType* type = b.mesh->mNetTypes;
    // Walks the list to the first type with at least two nets, since a type with a single net has
    // no copy to compare.
    while (type && type->mNumNets < 2)
        type = type->mNext;
    ASSERT_TRUE(type);
    GetElementDisplayOptions().mDiagnosticLabelFlags = kDiagnosticFaceletNumbers;
    std::vector<std::vector<double>> shapes[2];
    std::vector<std::string> labels[2];
    for (int i = 0; i < 2; ++i)
    {
        RecordingSceneDrawer drawer;
        ScopedSceneDrawer scope(&drawer);
        type->mNets[size_t(i)].DrawUnfolded();
        shapes[i] = Triangles(drawer);
        labels[i] = Texts(drawer);
    }
    // Compared without a tolerance: the copies must have the very same coordinates, not merely
    // layouts of the same shape. The labels must differ, because each copy shows the numbers of
    // its own facelets.
    EXPECT_EQ(shapes[0], shapes[1]);
    EXPECT_NE(labels[0], labels[1]);
}

TEST_F(NetDrawingTest, FaceletLabels)
{
    // One face to a net, so each net has the one facelet mFirstFace and at most one label to look
    // for.
    GetUnitSettings().mMaxFacesPerNet = 1;
    Built b = Build("Triangular Prism");
    struct Case { int flags; } const kCases[] = {{kDiagnosticFaceletTypeNumbers}, {0}};
    for (const Case& c : kCases)
    {
        GetElementDisplayOptions().mDiagnosticLabelFlags = c.flags;
        for (NetType* t = b.mesh->mNetTypes; t; t = t->mNext)
            for (int i = 0; i < t->mNumNets; ++i)
            {
                RecordingSceneDrawer drawer;
                ScopedSceneDrawer scope(&drawer);
                t->mNets[size_t(i)].DrawUnfolded();
                const std::vector<std::string> texts = Texts(drawer);
                if (!c.flags)
                {
                    EXPECT_TRUE(texts.empty());
                    continue;
                }
                ASSERT_EQ(texts.size(), 1u);
                // The label is the type's index, so facelets of the same type in different nets
                // show the same number.
                EXPECT_EQ(texts[0], std::to_string(Face3DType::GetIndex(t->mNets[size_t(i)].mFirstFace->mType)));
            }
    }
}

TEST_F(NetDrawingTest, AFlatNetDrawsOneLabelWhereLabelsWouldStandOnEachOther)
{
    Built b = Build("Icosahedron");
    // The table relies on one net holding all 20 facelets, so that is made sure of before anything
    // is drawn.
    ASSERT_TRUE(b.mesh->mNetTypes && !b.mesh->mNetTypes->mNext && b.mesh->mNetTypes->mNumNets == 1);
    Net& net = b.mesh->mNetTypes->mNets[0];
    GetElementDisplayOptions().mDiagnosticLabelFlags = kDiagnosticFaceletNumbers;
    // The scale decides how many labels fit. At 1000 pixels a unit all 20 have room, at 0.01 they
    // would fall on one spot and a single one is left, and at 8 some number in between remains.
    struct Case
    {
        const char* name;
        double pixelsPerUnit;  // 0: the drawer cannot say where points land
        int labels;            // -1: more than one, none sharing a cell
    };
    const Case kCases[] = {
        {"no window map", 0.0, 20}, {"net large on screen", 1000.0, 20},
        {"net a few pixels wide", 0.01, 1}, {"net some labels wide", 8.0, -1}};
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        std::unique_ptr<RecordingSceneDrawer> drawer = LabelTestDrawer(c.pixelsPerUnit);
        {
            ScopedSceneDrawer scope(drawer.get());
            net.DrawUnfolded();
        }
        const DrawnLabels drawn = LabelsDrawn(*drawer, c.pixelsPerUnit);
        const int count = drawn.count;
        if (c.labels >= 0)
            EXPECT_EQ(count, c.labels);
        else
        {
            EXPECT_GT(count, 1);
            EXPECT_LT(count, 20);
            // As many occupied cells as labels means that no two labels share a cell.
            EXPECT_EQ(int(drawn.cells.size()), count);
        }
    }
}

// Edge lengths written on a net seen small: at the narrow gaps between facelets two labels stand
// a cell apart, and each is several cells wide.
TEST_F(NetDrawingTest, EdgeLabelsOfAFlatNetNeverStandOnEachOther)
{
    Built b = Build("Icosahedron");
    ASSERT_TRUE(b.mesh->mNetTypes && b.mesh->mNetTypes->mNumNets == 1);
    Net& net = b.mesh->mNetTypes->mNets[0];
    GetElementDisplayOptions().mDiagnosticLabelFlags = 0;
    // Lengths alone and then lengths with angles, each at three scales, because longer texts and
    // smaller scales both bring the labels closer together.
    for (const int data : {kNetEdgeLengths, kNetEdgeLengths | kNetFaceAngles})
        for (const double pixelsPerUnit : {40.0, 80.0, 160.0})
        {
            SCOPED_TRACE(pixelsPerUnit);
            GetUnitSettings().mNetEdgeData = data;
            std::unique_ptr<RecordingSceneDrawer> drawer = LabelTestDrawer(pixelsPerUnit);
            {
                ScopedSceneDrawer scope(drawer.get());
                net.DrawUnfolded();
            }
            struct Box
            {
                double left, right, bottom, top;
            };
            // One rectangle in pixels for each text, centred on its point, with its width taken
            // from the number of characters. Two characters, for instance, reach one character
            // width to either side.
            std::vector<Box> boxes;
            for (const RecordingSceneDrawer::Call& call : drawer->calls)
                if (call.name == "DrawTextAtPoint")
                {
                    const double x = call.values[0] * pixelsPerUnit, y = call.values[1] * pixelsPerUnit;
                    const double w = double(call.text.size()) * LabelSpacing::kCharWidth / 2.0;
                    const double h = LabelSpacing::kCellHeight / 2.0;
                    boxes.push_back({x - w, x + w, y - h, y + h});
                }
            // With hardly any labels the comparison below would pass without testing much, so more
            // than three must have been drawn.
            EXPECT_GT(boxes.size(), 3u);
            for (size_t i = 0; i < boxes.size(); ++i)
                for (size_t j = i + 1; j < boxes.size(); ++j)
                {
                    const Box& p = boxes[i];
                    const Box& q = boxes[j];
                    // Two rectangles overlap only if their ranges overlap in both directions. The
                    // 1e-6 lets neighbours touch: the ranges 0 to 10 and 10 to 20 do not count as
                    // overlapping.
                    EXPECT_FALSE(p.left < q.right - 1e-6 && q.left < p.right - 1e-6 && p.bottom < q.top - 1e-6 &&
                                 q.bottom < p.top - 1e-6)
                        << "labels " << i << " and " << j << " overlap";
                }
        }
}

TEST_F(NetDrawingTest, SelectingFaceletsAndEdgesNamesThem)
{
    // SelectFacelet and SelectEdge each write a status text and store what was selected. Selecting
    // a facelet also makes its net the current one.
    Built b = Build("Cube");
    Face3D* f = b.mesh->GetFace(2);
    b.mesh->SelectFacelet(f);
    EXPECT_EQ(mScripted.services.statusText, "Selected facelet 2, base-face " + std::to_string(FaceVert::GetNumber(f->mElement)));
    EXPECT_EQ(b.mesh->mCurrentNet, f->mNet);
    Edge3D* e = &f->mEdges[1];
    b.mesh->SelectEdge(e);
    char expected[200];
    // The first name is copied into the buffer before GetName is called for the neighbour, so the
    // expected text never needs both results at the same time.
    std::snprintf(expected, sizeof expected, "Selected edge %s", Edge3D::GetName(e));
    std::string text = expected;
    text += std::string(", neighbour ") + Edge3D::GetName(e->mNeigh) + ", dihedral angle 90.0";
    EXPECT_EQ(mScripted.services.statusText, text);
    EXPECT_EQ(b.mesh->mSelectedEdge, e);

    // Without nets there is no net to make current, so mCurrentNet stays null, yet the facelet
    // must still be selected.
    Built bare = Build("Cube", false);
    bare.mesh->SelectFacelet(bare.mesh->GetFace(0));
    EXPECT_EQ(bare.mesh->mCurrentNet, nullptr);
    EXPECT_EQ(bare.mesh->mSelectedFace, bare.mesh->GetFace(0));
}

TEST_F(NetDrawingTest, TheFaceOrderCorrectsADistanceSortThatPutsAHiddenFaceLast)
{
    // The flat octagonal prism seen from just above its top, near a side: the hidden side face is
    // nearer than the top by centroid, so the distance sort alone would draw it over the top.
    Built b = Build("Octagonal Prism", false);
    // The first octagon met becomes the top and the second the bottom. Which end is which does not
    // matter, because the eye is placed relative to the chosen top.
    Face3D *top = nullptr, *bottom = nullptr, *side = nullptr;
    for (int i = 0; i < b.mesh->GetNumFaces(); ++i)
    {
        Face3D* f = b.mesh->GetFace(i);
        if (f->mType->mNumSides == 8)
            (top ? bottom : top) = f;
        else if (!side)
            side = f;
    }
    ASSERT_TRUE(top && side && bottom);
    const Vec3D axis = top->GetNormal();
    const double t = Vec3Dot(top->GetCentroid(), axis);
    Vec3D s = side->GetCentroid();
    // Takes away the part along the axis, so that s points straight out from the axis to the
    // middle of the side face.
    Vec3AddScaled(s, s, -Vec3Dot(s, axis), axis);
    Vec3D eye;
    // The eye goes 0.95 of the way out to the side and 1.1 times the top's height up, so it is
    // above the top and behind the side face. With a side distance of 1 and a height of 0.2 the
    // eye is about 0.23 from the side's centroid but 0.95 from the top's, so distance alone would
    // draw the side last.
    Vec3Scale(eye, s, 0.95);
    Vec3AddScaled(eye, eye, 1.1 * t, axis);
    ASSERT_TRUE(top->GetDistance(eye) > 0 && side->GetDistance(eye) < 0);
    ASSERT_LT(Vec3Distance(eye, side->GetCentroid()), Vec3Distance(eye, top->GetCentroid()));
    std::vector<Face3D*> faces{top, side, bottom};
    Model3D::SortFacesForDrawing(faces, eye);
    // Farthest first. The side must come before the top, which covers it from this eye.
    EXPECT_EQ(faces, (std::vector<Face3D*>{bottom, side, top}));

    // The whole model through the scene drawer: every facelet once, in the sorted order (each
    // triangle carries its facelet's normal).
    RecordingSceneDrawer drawer;
    drawer.eye = eye;
    {
        ScopedSceneDrawer scope(&drawer);
        b.mesh->DrawFaces(1.0);
    }
    std::vector<Face3D*> all;
    for (int i = 0; i < b.mesh->GetNumFaces(); ++i)
        all.push_back(b.mesh->GetFace(i));
    Model3D::SortFacesForDrawing(all, eye);
    std::vector<Vec3D> normals;
    // A facelet with n sides is drawn as n - 2 triangles, six for an octagon and two for a square.
    // Its normal is therefore entered that many times, to match the record triangle by triangle.
    for (const Face3D* f : all)
        for (int k = 0; k < f->mType->mNumSides - 2; ++k)
            normals.push_back(f->GetNormal());
    std::vector<Vec3D> drawn;
    for (const auto& call : drawer.calls)
        if (call.name == "AddTriangle")
            drawn.push_back(Vec3D{call.values[9], call.values[10], call.values[11]});
    ASSERT_EQ(drawn.size(), normals.size());
    // The normals of a prism's faces are all different, so comparing them in order shows both the
    // order of the facelets and that none is repeated or left out.
    for (size_t k = 0; k < drawn.size(); ++k)
        EXPECT_LT(Vec3Distance(drawn[k], normals[k]), 1e-12) << k;
}

// The stencil steps in order, each with the drawing calls between it and the next step.
std::vector<std::string> StencilTrace(const RecordingSceneDrawer& drawer)
{
    std::vector<std::string> trace;
    // Repeats of the same drawing call are folded into one entry, so the trace does not depend on
    // the number of triangles. The steps are entered each time. Twelve AddTriangle calls in a row
    // give one entry, and "step 1, DrawTriangles, DrawTriangles, step 2" gives three.
    for (const auto& call : drawer.calls)
    {
        if (call.name == "PrepareCoplanarStencil")
            trace.push_back("step " + std::to_string(int(call.values[0])));
        else if (call.name == "DrawTriangles" || call.name == "DrawLineStrip" || call.name == "AddTriangle")
        {
            if (trace.empty() || trace.back() != call.name)
                trace.push_back(call.name);
        }
    }
    return trace;
}

TEST_F(NetDrawingTest, FoldedTabsGoThroughTheStencilStepsWhenTheViewStencils)
{
    // The tab settings come before Build, and PlaceNetsFolded comes after the fold ratio, so both
    // the tabs and their folded places are ready when the net is drawn.
    GetNetTabSettings().tabType = kTabTypeSingle;
    GetNetTabSettings().show3DTabs = true;
    Built cube = Build("Cube");
    ASSERT_TRUE(cube.mesh->HasSingleNet());
    GetSceneParameters().foldRatio = 1.0;
    cube.mesh->PlaceNetsFolded();
    // No facelet faces this viewer, so the tabs glued under facelets stay out of the trace.
    mDrawer.perspective = false;
    // With a zero direction the dot product with any normal is 0, so no facelet counts as turned
    // to the viewer.
    mDrawer.towardViewer = Vec3D{0, 0, 0};
    int shown = 0;
    // Adds one for each edge slot that shows a folded tab. The number is checked here because the
    // trace below must hold exactly one run of steps for each.
    ForEachEdge(*cube.mesh, [&](Edge3D& e) { shown += e.ShowsFoldedTab(); });
    // One tab on each of the seven cuts of the cube's net.
    ASSERT_EQ(shown, 7);

    mDrawer.coplanarStencil = true;
    {
        ScopedSceneDrawer scoped(&mDrawer);
        cube.mesh->mCurrentNet->DrawFolded(cube.mesh.get());
    }
    const std::vector<std::string> trace = StencilTrace(mDrawer);
    // The facelets first, pushed back in one run, before any step. Each tab: its fill marks, its
    // outline shows outside the fill, its fill clears the marks.
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace[0], "AddTriangle");
    // The seven entries that each tab must leave in the trace. Seven tabs after the single entry
    // for the facelets make 1 + 7 × 7 = 50 entries.
    const std::vector<std::string> tab = {"step 1", "DrawTriangles", "step 2", "DrawLineStrip", "step 3",
                                          "DrawTriangles", "step 4"};
    // Starts after the facelets' entry at index 0.
    size_t at = 1;
    int tabs = 0;
    while (at < trace.size())
    {
        if (at + tab.size() <= trace.size() && std::equal(tab.begin(), tab.end(), trace.begin() + long(at)))
        {
            at += tab.size();
            ++tabs;
        }
        else
        {
            ADD_FAILURE() << "unexpected " << trace[at] << " at " << at;
            // The position does not advance on a mismatch, so the loop has to stop here or it
            // would never end.
            break;
        }
    }
    EXPECT_EQ(tabs, 7);
    // The last step must leave the stencil off, or it would affect whatever is drawn next.
    EXPECT_EQ(mDrawer.stencilStep, 0);

    // Without the stencil: no steps, each tab filled and then outlined.
    mDrawer.calls.clear();
    mDrawer.coplanarStencil = false;
    {
        ScopedSceneDrawer scoped(&mDrawer);
        cube.mesh->mCurrentNet->DrawFolded(cube.mesh.get());
    }
    EXPECT_EQ(mDrawer.CountCalls("PrepareCoplanarStencil"), 0);
    EXPECT_EQ(mDrawer.CountCalls("DrawLineStrip"), 7);
}

// Draws the extras of one facelet at a time, first with the viewer in front of it and then behind.
// The tabs glued under the facelet may appear only in the first case.
TEST_F(NetDrawingTest, AFaceletFacingTheViewerShowsTheTabsGluedUnderIt)
{
    GetNetTabSettings().tabType = kTabTypeSingle;
    GetNetTabSettings().show3DTabs = true;
    Built cube = Build("Cube");
    GetSceneParameters().foldRatio = 1.0;
    cube.mesh->PlaceNetsFolded();
    int glued = 0;
    for (Face3D* f = cube.mesh->mCurrentNet->mFirstFace; f; f = f->mNextInNet)
    {
        int under = 0;
        for (int k = 0; k < f->mType->mNumSides; ++k)
        {
            // A tab belongs to one side of a cut and is glued under the facelet on the other side.
            // It counts for this facelet when its own side has no tab and the matching side has
            // one that is shown.
            const Edge3D* p = f->mEdges[size_t(k)].GetNeighInNet(false);
            under += !f->mEdges[size_t(k)].mTab && p && p->mTab && p->ShowsFoldedTab();
        }
        glued += under;
        for (const bool facing : {true, false})
        {
            SCOPED_TRACE(std::to_string(Face3D::GetIndex(f)) + (facing ? " facing" : " facing away"));
            mDrawer.calls.clear();
            mDrawer.perspective = false;
            const Vec3D& n = f->mFoldedNormal;
            // For a parallel view this direction alone decides which way a facelet faces, so the
            // negated normal turns it away.
            mDrawer.towardViewer = facing ? n : Vec3D{-n.x, -n.y, -n.z};
            // A round starting value, so that half of it, 100, is easy to recognise in the record
            // and the return to 200 can be checked.
            mDrawer.polygonOffsetUnits = 200.0f;
            {
                ScopedSceneDrawer scoped(&mDrawer);
                f->DrawFoldedExtras(cube.mesh.get());
            }
            const int drawn = facing ? under : 0;
            EXPECT_EQ(mDrawer.CountCalls("DrawLineStrip"), drawn);
            EXPECT_EQ(mDrawer.CountCalls("DrawTriangles"), drawn);
            // Pushed back half as far as the facelet while they are drawn, then as before.
            EXPECT_EQ(mDrawer.CountCalls("SetPolygonOffsetUnits"), drawn ? 2 : 0);
            // The first of the two changes is the halving and the second puts the old value back,
            // which the last check in the loop confirms.
            const auto halved = std::find_if(mDrawer.calls.begin(), mDrawer.calls.end(),
                                             [](const auto& c) { return c.name == "SetPolygonOffsetUnits"; });
            if (drawn && halved != mDrawer.calls.end())
            {
                EXPECT_FLOAT_EQ(float(halved->values[0]), 100.0f);
            }
            EXPECT_FLOAT_EQ(mDrawer.polygonOffsetUnits, 200.0f);
        }
    }
    // Each of the seven tabs lies under one facelet.
    EXPECT_EQ(glued, 7);
}

TEST_F(NetDrawingTest, ACubeFaceletsLabelFrameInEachPlacement)
{
    GetSceneParameters().foldRatio = 1.0;
    Built b = Build("Cube");
    b.mesh->PlaceNetsFolded();
    // A scale other than 1 and an offset with three different components show where each is used.
    // The model placement takes both, the folded one the scale alone and the flat one neither.
    const double scale = 2.5;
    const Vec3D offset{0.25, -0.5, 1.0};
    for (int i = 0; i < 6; ++i)
    {
        SCOPED_TRACE(i);
        const Face3D* f = b.mesh->GetFace(i);
        ASSERT_TRUE(f && f->mElement && f->mType->mNumSides == 4);
        // Four equal sides, each crossed by a half-turn axis: the last of the equal ones.
        EXPECT_EQ(f->GetReferenceEdge(), 3);
        const FaceVert& face = *f->mElement;

        // Two triangles, each of three of the square's corners.
        Vec3D corners[3];
        for (int t = 0; t < 2; ++t)
        {
            // Each corner must lie in the face's plane, at a square's corner distance from its
            // centre. In a cube with side 2 the centre is 1 from the origin and the corners are
            // about 1.414 from the centre.
            ASSERT_TRUE(f->GetTriangleCorners(t, corners));
            for (const Vec3D& c : corners)
            {
                Vec3D d;
                Vec3Sub(d, c, face.mCentre);
                EXPECT_NEAR(Vec3Dot(d, face.mZAxis), 0.0, kTol);
                EXPECT_NEAR(Vec3Length(d), Vec3Length(face.mCentre) * std::sqrt(2.0), 1e-9);
            }
        }
        // A square has the triangles 0 and 1, so asking for number 2 must be refused.
        EXPECT_FALSE(f->GetTriangleCorners(2, corners));

        Vec3D centre, x, n, want;
        f->GetLabelFrame(kFaceDrawModel, offset, scale, centre, x, n);
        // The offset is added before scaling, so it is scaled too. Scaling first would give
        // another point, as the scale is not 1.
        Vec3Add(want, face.mCentre, offset);
        Vec3Scale(want, want, scale);
        EXPECT_TRUE(Vec3Equal(centre, want, 1e-9));
        EXPECT_TRUE(Vec3Equal(x, face.mXAxis, 1e-12));
        EXPECT_TRUE(Vec3Equal(n, face.mZAxis, 1e-12));

        // Folded whole, the facelet lies on its face: the centre scaled, the normal outwards, the x
        // axis along the reference edge.
        f->GetLabelFrame(kFaceDrawFolded, offset, scale, centre, x, n);
        // The offset passed in must have no effect on the folded placement.
        Vec3Scale(want, face.mCentre, scale);
        EXPECT_TRUE(Vec3Equal(centre, want, 1e-9));
        // The cube is centred on the origin, so the direction to a face's centre is also the
        // face's outward normal.
        Vec3D outward = face.mCentre;
        Vec3Normalize(outward);
        EXPECT_TRUE(Vec3Equal(n, outward, 1e-9));
        Vec3D along;
        // Edge 3 runs from corner 3 back to corner 0, so this difference is the direction of the
        // reference edge checked above.
        Vec3Sub(along, f->mEdges[0].mVert->mPos, f->mEdges[3].mVert->mPos);
        Vec3Normalize(along);
        EXPECT_TRUE(Vec3Equal(x, along, 1e-9));

        // Flat: the square's centre in the net, the normal up, x a unit vector along edge 3.
        f->GetLabelFrame(kFaceDrawNet, offset, scale, centre, x, n);
        // The mean of the four net corners is the centre of the square. The label must stand there
        // without scale or offset.
        double cx = 0, cy = 0;
        for (int k = 0; k < 4; ++k)
        {
            cx += f->mEdges[size_t(k)].mNetPos.x / 4;
            cy += f->mEdges[size_t(k)].mNetPos.y / 4;
        }
        EXPECT_TRUE(Vec3Equal(centre, Vec3D{cx, cy, 0.0}, 1e-9));
        EXPECT_TRUE(Vec3Equal(n, Vec3D{0.0, 0.0, 1.0}, 0.0));
        EXPECT_NEAR(x.z, 0.0, 0.0);
        EXPECT_NEAR(Vec3Length(x), 1.0, 1e-12);
        const Vec2D& from = f->mEdges[3].mNetPos;
        const Vec2D& to = f->mEdges[0].mNetPos;
        // The cross product is 0 when x is parallel to the edge. The positive dot product in the
        // next check rules out the opposite direction.
        EXPECT_NEAR(x.x * (to.y - from.y) - x.y * (to.x - from.x), 0.0, 1e-9);
        EXPECT_GT(x.x * (to.x - from.x) + x.y * (to.y - from.y), 0.0);
    }
}
// The user's spheres and the cell lines: the spheres list and the switches are program-wide.
class NetOverlayTest : public NetDrawingTest
{
protected:
    // The base goes first, so that the common settings are fixed before the sphere and stellation
    // options are saved.
    void SetUp() override
    {
        NetDrawingTest::SetUp();
        mSpheres = GetSphereOptions();
        mStellation = GetStellationSettings();
    }
    // Undoes SetUp in reverse order. The spheres a test appended are freed first, so the list is
    // empty for the next test even when this one stopped early.
    void TearDown() override
    {
        FreeIntersectionSpheres();
        GetSphereOptions() = mSpheres;
        GetStellationSettings() = mStellation;
        NetDrawingTest::TearDown();
    }

private:
    // The options as SetUp found them. The list of spheres itself is not saved; it is emptied
    // after each test.
    SphereOptions mSpheres;
    StellationSettings mStellation;
};

// Signed distance of p from the line through a and b, positive on the left.
double LeftOf(const Vec2D& a, const Vec2D& b, double px, double py)
{
    // The cross product divided by the length of the line. For a = (0,0), b = (2,0) and p = (1,3)
    // it is (2 × 3 - 0) / 2 = 3, on the left. The points a and b must differ, or the length is 0.
    const double dx = b.x - a.x, dy = b.y - a.y;
    return (dx * (py - a.y) - dy * (px - a.x)) / std::hypot(dx, dy);
}

// Cuts the octahedron's faces with one sphere about its centre and draws the circles facelet by
// facelet. In an equilateral triangle the outer circle has twice the radius of the inner one, so
// 0.5, 1.5 and 2.2 times the inner radius are a whole circle, three arcs in the corners and
// nothing.
TEST_F(NetOverlayTest, SphereCirclesAreClippedToEachFaceletOfTheNet)
{
    Built b = Build("Octahedron");
    const Face3D* first = b.mesh->GetFace(0);
    const double d = Vec3Length(first->mElement->mCentre);
    // The octahedron's faces are equilateral: the incircle and circumcircle about the centroid.
    const Vec2D* q[3] = {&first->mEdges[0].mNetPos, &first->mEdges[1].mNetPos, &first->mEdges[2].mNetPos};
    // The distance from the centroid to one side. The absolute value makes it independent of the
    // direction in which the net's corners run.
    const double inRadius =
        std::fabs(LeftOf(*q[0], *q[1], (q[0]->x + q[1]->x + q[2]->x) / 3, (q[0]->y + q[1]->y + q[2]->y) / 3));
    struct Case
    {
        // The circle is the radius wanted in the face's plane. The centre is marked even when the
        // circle lies wholly beyond the corners, but not when the sphere only touches the plane.
        const char* name;
        double circle;  // < 0: a sphere that just touches the planes
        bool show;
        int arcs, marks;
    };
    const Case kCases[] = {
        {"inside every face", 0.5 * inRadius, true, 1, 1},
        {"cut by the three sides", 1.5 * inRadius, true, 3, 1},
        {"beyond the corners", 2.2 * inRadius, true, 0, 1},
        {"touching the planes", -1.0, true, 0, 0},
        {"intersections off", 0.5 * inRadius, false, 0, 0},
    };
    const double unit = GetUnitSettings().GetScale();
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        // Each case must have its own sphere alone, so the one from the case before is freed
        // first.
        FreeIntersectionSpheres();
        // A sphere with radius r cuts a plane at distance d in a circle with radius c where r² =
        // d² + c², so this picks the sphere for the circle wanted. For d = 3 and c = 4 it is 5.
        // The radius is then passed on in the user's unit.
        const double radius = c.circle < 0.0 ? d : std::sqrt(d * d + c.circle * c.circle);
        AppendIntersectionSphere(radius * unit, d * d);
        GetSphereOptions().showIntersectionsOnNets = c.show;
        GetSphereOptions().showCircleCentresOnNets = true;
        for (int i = 0; i < b.mesh->GetNumFaces(); ++i)
        {
            const Face3D* f = b.mesh->GetFace(i);
            RecordingSceneDrawer drawer;
            // At 100 pixels a unit the centre mark's expected radius of 0.05 is five pixels.
            drawer.pixelsPerUnit2D = 100.0;
            {
                ScopedSceneDrawer scope(&drawer);
                f->DrawSphereArcs(false, 1.0);
            }
            ASSERT_EQ(drawer.CountCalls("DrawLineStrip"), c.arcs);
            ASSERT_EQ(drawer.CountCalls("DrawCircle3D"), c.marks);
            const Vec2D& p0 = f->mEdges[0].mNetPos;
            const Vec2D& p1 = f->mEdges[1].mNetPos;
            const Vec2D& p2 = f->mEdges[2].mNetPos;
            const double cx = (p0.x + p1.x + p2.x) / 3, cy = (p0.y + p1.y + p2.y) / 3;
            // The corners may run either way round in the net. The centroid is inside, so its sign
            // turns "on the left" into "inside" for the three checks on each point.
            const double sign = LeftOf(p0, p1, cx, cy) > 0.0 ? 1.0 : -1.0;
            for (const RecordingSceneDrawer::Call& call : drawer.calls)
            {
                if (call.name == "DrawCircle3D")
                {
                    EXPECT_NEAR(call.values[0], cx, 1e-9);
                    EXPECT_NEAR(call.values[1], cy, 1e-9);
                    EXPECT_NEAR(call.values[6], 0.05, 1e-12);
                    EXPECT_EQ(call.values[7], 24.0);
                }
                if (call.name != "DrawLineStrip")
                    continue;
                // 121 points with three coordinates each, and four values after them.
                ASSERT_EQ(call.values.size(), 121u * 3 + 4);
                for (size_t k = 0; k < 121; ++k)
                {
                    const double x = call.values[3 * k], y = call.values[3 * k + 1];
                    EXPECT_NEAR(std::hypot(x - cx, y - cy), c.circle, 1e-9);
                    EXPECT_EQ(call.values[3 * k + 2], 0.0);
                    // The ends of a clipped arc lie on the sides themselves, so a rounding error
                    // of 1e-9 is allowed.
                    EXPECT_GE(sign * LeftOf(p0, p1, x, y), -1e-9);
                    EXPECT_GE(sign * LeftOf(p1, p2, x, y), -1e-9);
                    EXPECT_GE(sign * LeftOf(p2, p0, x, y), -1e-9);
                }
            }
        }
    }
}

TEST_F(NetOverlayTest, FoldedSphereArcsLieOnTheSphere)
{
    Built b = Build("Octahedron");
    GetSceneParameters().foldRatio = 1.0;
    b.mesh->PlaceNetsFolded();
    const Face3D* first = b.mesh->GetFace(0);
    const double d = Vec3Length(first->mElement->mCentre);
    // At 1.1 d the circle's radius is d times the root of 0.21, about 0.46 d. A face's inner
    // circle is about 0.71 d, so the circle fits and each of the eight faces gives a single arc.
    const double radius = 1.1 * d;
    AppendIntersectionSphere(radius * GetUnitSettings().GetScale(), d * d);
    GetSphereOptions().showIntersectionsOnNets = true;
    GetSphereOptions().showCircleCentresOnNets = true;
    int arcs = 0;
    for (int i = 0; i < b.mesh->GetNumFaces(); ++i)
    {
        const Face3D* f = b.mesh->GetFace(i);
        RecordingSceneDrawer drawer;
        {
            ScopedSceneDrawer scope(&drawer);
            f->DrawSphereArcs(true, 2.0);
        }
        const Vec3D n = f->GetNormal();
        for (const RecordingSceneDrawer::Call& call : drawer.calls)
        {
            if (call.name == "DrawCircle3D")
            {
                // The centre is drawn at scale 2, so it is halved before it is compared. The
                // mark's own radius stays 0.02 and is not scaled.
                const Vec3D at{call.values[0] / 2.0, call.values[1] / 2.0, call.values[2] / 2.0};
                EXPECT_TRUE(Vec3Equal(at, f->mElement->mCentre, 1e-9));
                EXPECT_NEAR(call.values[6], 0.02, 1e-12);
                continue;
            }
            if (call.name != "DrawLineStrip")
                continue;
            ++arcs;
            for (size_t k = 0; k + 4 < call.values.size(); k += 3)
            {
                // A point belongs to the circle when it is on the sphere and also in the face's
                // plane, so both its length and its distance along the normal are checked.
                const Vec3D p{call.values[k] / 2.0, call.values[k + 1] / 2.0, call.values[k + 2] / 2.0};
                EXPECT_NEAR(Vec3Length(p), radius, 1e-9);
                EXPECT_NEAR(Vec3Dot(p, n), d, 1e-9);
            }
        }
    }
    EXPECT_EQ(arcs, 8);
}

// The pentagonal prism's first stellation caps each end with a pentagram: one facelet whose inner
// pentagon's five sides are the cell lines, running between the pentagram's inner corners.
TEST_F(NetOverlayTest, CellLinesJoinTheInnerCornersOfAPentagramFacelet)
{
    auto model = OpenNamed("Pentagonal Prism");
    Stellation* st = GetFaceStellation(model->poly);
    CreateStellation(model->poly, st, kStellationBuilt);
    ASSERT_TRUE(st->IsBuilt());
    // Takes in the layers up to number 1 and leaves out any cell without a layer. This has to be
    // done before the mesh is asked for, since the mesh is built from the included cells.
    for (StellationCell* cell = st->mFirstCell; cell; cell = cell->next)
        StellationCell::SetIncluded(cell, cell->mLayer && cell->mLayer->mNumber <= 1);
    Model3D* mesh = GetStellationMesh(*st, true);
    ASSERT_TRUE(mesh);
    GetSceneParameters().foldRatio = 1.0;
    mesh->PlaceNetsFolded();
    // The prism's own cap edge: the side of the inner pentagon.
    double capEdge = 0.0;
    const Built prism = Build("Pentagonal Prism", false);
    for (int i = 0; i < prism.mesh->GetNumFaces(); ++i)
    {
        const Face3D* f = prism.mesh->GetFace(i);
        if (f->mType->mNumSides == 5)
            capEdge = Vec3Distance(f->mEdges[0].mVert->mPos, f->mEdges[1].mVert->mPos);
    }
    ASSERT_GT(capEdge, 0.0);
    // The second round, with the switch off, must draw no lines on the same facelets, so the lines
    // come from this setting alone.
    for (bool shown : {true, false})
    {
        SCOPED_TRACE(shown ? "shown" : "hidden");
        GetStellationSettings().showCellLines = shown;
        int pentagrams = 0;
        for (int i = 0; i < mesh->GetNumFaces(); ++i)
        {
            Face3D* f = mesh->GetFace(i);
            for (bool folded : {false, true})
            {
                RecordingSceneDrawer drawer;
                {
                    ScopedSceneDrawer scope(&drawer);
                    f->DrawCellLines(folded, 1.0);
                }
                const int segments = drawer.CountCalls("Line");
                // A pentagram's outline has ten corners, five tips and five inner ones. The other
                // facelets have no cell lines to show.
                if (f->mType->mNumSides != 10)
                {
                    EXPECT_EQ(segments, 0);
                    continue;
                }
                ASSERT_EQ(segments, shown ? 5 : 0);
                // Counted in the folded round alone and only when the lines are shown, so each
                // pentagram counts once. There must be one at each end of the prism.
                pentagrams += folded && shown;
                for (const RecordingSceneDrawer::Call& call : drawer.calls)
                {
                    if (call.name != "Line")
                        continue;
                    const Vec3D a{call.values[0], call.values[1], call.values[2]};
                    const Vec3D b{call.values[3], call.values[4], call.values[5]};
                    // The inner pentagon is the prism's own cap, so each cell line must be as long
                    // as the cap's edge.
                    EXPECT_NEAR(Vec3Distance(a, b), capEdge, 1e-9);
                    for (const Vec3D& end : {a, b})
                    {
                        // Net positions are used for the flat drawing and folded ones for the
                        // other, so an end left behind in the wrong placement matches no corner.
                        bool corner = false;
                        for (int k = 0; k < 10; ++k)
                        {
                            const Edge3D& e = f->mEdges[size_t(k)];
                            const Vec3D at = folded ? e.mFoldedPos : Vec3D{e.mNetPos.x, e.mNetPos.y, 0.0};
                            corner = corner || Vec3Equal(end, at, 1e-9);
                        }
                        EXPECT_TRUE(corner);
                    }
                }
            }
        }
        EXPECT_EQ(pentagrams, shown ? 2 : 0);
    }
}

// The lines a facelet drew are kept for the next frame: each move of the facelet, and each change of
// the cells, and its undoing, shows the lines where the facelet now is, drawn twice over.
TEST_F(NetOverlayTest, CellLinesFollowEachPlacementAndEachChangeOfTheCells)
{
    auto model = OpenNamed("Pentagonal Prism");
    Stellation* st = GetFaceStellation(model->poly);
    CreateStellation(model->poly, st, kStellationBuilt);
    ASSERT_TRUE(st->IsBuilt());
    GetStellationSettings().showCellLines = true;
    // Includes the cells up to the given layer and excludes the rest. With 0 the prism itself is
    // left, with 1 its first stellation.
    auto include = [&](int lastLayer) {
        for (StellationCell* cell = st->mFirstCell; cell; cell = cell->next)
            StellationCell::SetIncluded(cell, cell->mLayer && cell->mLayer->mNumber <= lastLayer);
    };
    // The lines of one cap facelet, each end checked to be one of the facelet's corners as placed.
    auto capLines = [&](bool folded, double scale) {
        // Asked for again on each call instead of being kept, because a change of the cells can
        // change the mesh.
        Model3D* mesh = GetStellationMesh(*st, true);
        EXPECT_TRUE(mesh);
        // Stays -1 if no cap is found, which matches none of the expected counts, so a missing cap
        // cannot pass as a cap without lines.
        int lines = -1;
        for (int i = 0; mesh && i < mesh->GetNumFaces(); ++i)
        {
            Face3D* f = mesh->GetFace(i);
            // The cap has five sides when only the prism's cells are included and ten when it is a
            // pentagram.
            if (f->mType->mNumSides != 5 && f->mType->mNumSides != 10)
                continue;
            // The second drawing may use the lines kept from the first and must show the same
            // number in the same places.
            for (int pass = 0; pass < 2; ++pass)
            {
                RecordingSceneDrawer drawer;
                {
                    ScopedSceneDrawer scope(&drawer);
                    f->DrawCellLines(folded, scale);
                }
                const int count = drawer.CountCalls("Line");
                EXPECT_TRUE(lines < 0 || lines == count) << "pass " << pass;
                lines = count;
                for (const RecordingSceneDrawer::Call& call : drawer.calls)
                {
                    if (call.name != "Line")
                        continue;
                    for (const Vec3D& end : {Vec3D{call.values[0], call.values[1], call.values[2]},
                                             Vec3D{call.values[3], call.values[4], call.values[5]}})
                    {
                        bool corner = false;
                        for (int k = 0; k < f->mType->mNumSides; ++k)
                        {
                            const Edge3D& e = f->mEdges[size_t(k)];
                            Vec3D at = folded ? e.mFoldedPos : Vec3D{e.mNetPos.x, e.mNetPos.y, 0.0};
                            Vec3Scale(at, at, scale);
                            corner = corner || Vec3Equal(end, at, 1e-9);
                        }
                        EXPECT_TRUE(corner) << "pass " << pass;
                    }
                }
            }
            // One cap is enough, so the search ends at the first one.
            break;
        }
        return lines;
    };
    // The steps are run in order on the same stellation, so each one starts from what the one
    // before left behind. The order is part of the test.
    struct Step
    {
        const char* name;
        int lastLayer;
        double foldRatio;  // < 0: flat
        double scale;
        int lines;  // the pentagram's inner pentagon; none on the prism's own cap
    };
    const Step kSteps[] = {
        {"flat", 1, -1.0, 1.0, 5},
        {"folded", 1, 1.0, 1.0, 5},
        {"folded, scaled", 1, 1.0, 2.0, 5},
        {"half folded", 1, 0.5, 1.0, 5},
        {"flat again", 1, -1.0, 1.0, 5},
        {"the cells of the prism", 0, 1.0, 1.0, 0},
        {"the stellation's cells back", 1, 1.0, 1.0, 5},
        {"the cells of the prism again", 0, -1.0, 1.0, 0},
        {"back, flat", 1, -1.0, 1.0, 5},
    };
    for (const Step& step : kSteps)
    {
        SCOPED_TRACE(step.name);
        include(step.lastLayer);
        // A negative ratio means that the flat net is drawn, and the folded places stay as an
        // earlier step left them. Otherwise the mesh is placed again, after the cells are set, so
        // that the mesh being placed is the one for these cells.
        if (step.foldRatio >= 0.0)
        {
            GetSceneParameters().foldRatio = step.foldRatio;
            GetStellationMesh(*st, true)->PlaceNetsFolded();
        }
        EXPECT_EQ(capLines(step.foldRatio >= 0.0, step.scale), step.lines);
    }
}

TEST_F(NetDrawingTest, FaceletNumbersCountFaceletsOrTypes)
{
    Built b = Build("Triangular Prism", false);
    Model3D& mesh = *b.mesh;
    ASSERT_EQ(mesh.GetNumFaces(), 5);
    // Doubles each coordinate, so a label put at the plain centroid would be found in the wrong
    // place.
    Transform3D toScene;
    toScene.m.SetColumns(Vec3D{2, 0, 0}, Vec3D{0, 2, 0}, Vec3D{0, 0, 2});
    toScene.t = Vec3D{0, 0, 0};
    // The labels in facelet order: running numbers, the type's place, or all 0.
    std::vector<std::string> running, types, none;
    // Facelets are numbered type by type, so walking the types and their face counts gives the
    // labels in facelet order. For counts of 2 and 3 the type labels would be 0, 0, 1, 1, 1.
    for (const Face3DType* type = mesh.mFaceTypes; type; type = type->mNext)
        for (int i = 0; i < type->mNumFaces; ++i)
        {
            running.push_back(std::to_string(running.size()));
            types.push_back(std::to_string(Face3DType::GetIndex(type)));
            none.push_back("0");
        }
    // The prism has facelets of more than one type. If it had not, the type numbers could not be
    // told from the row of zeros in the last case.
    ASSERT_NE(types.front(), types.back());
    struct Case
    {
        const char* name;
        int flags;
        const std::vector<std::string>& labels;
    };
    const Case kCases[] = {
        {"facelet numbers", kDiagnosticFaceletNumbers, running},
        {"type numbers", kDiagnosticFaceletTypeNumbers, types},
        {"neither", 0, none},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        GetElementDisplayOptions().mDiagnosticLabelFlags = c.flags;
        RecordingSceneDrawer drawer;
        {
            ScopedSceneDrawer scope(&drawer);
            mesh.DrawFaceNumbers(toScene, 0);
        }
        std::vector<std::string> labels;
        int k = 0;
        for (const RecordingSceneDrawer::Call& call : drawer.calls)
            if (call.name == "DrawRasterText")
            {
                labels.push_back(call.text);
                // Labels are drawn in facelet order, so the k-th one must stand at the centroid of
                // facelet k, doubled like the scene.
                Vec3D at = mesh.GetFace(k++)->GetCentroid();
                Vec3Scale(at, at, 2.0);
                EXPECT_TRUE(Vec3Equal(Vec3D{call.values[0], call.values[1], call.values[2]}, at, 1e-12));
            }
        EXPECT_EQ(labels, c.labels);
        // Raster text is drawn unlit, so the lighting must be switched on again after it.
        EXPECT_TRUE(drawer.lighting);
    }
}

TEST_F(NetDrawingTest, MeshVerticesArePointsOnePerFaceletWhenExploded)
{
    // In place, the facelets share the cube's eight vertices. Exploded, each of the six takes its
    // own four corners along, which makes 24 points. A pick splits the eight points into a call
    // each.
    Built b = Build("Cube", false);
    Model3D& mesh = *b.mesh;
    const double scale = b.row->poly.mDisplayScale;
    GetElementDisplayOptions().mSpheresAndCylinders = false;
    struct Case
    {
        const char* name;
        double explosion;
        bool picking;
        int calls, points;
    };
    const Case kCases[] = {
        {"in place", 1.0, false, 1, 8},
        {"exploded", 1.5, false, 1, 24},
        {"picked", 1.0, true, 8, 8},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        RecordingSceneDrawer drawer;
        drawer.picking = c.picking;
        {
            ScopedSceneDrawer scope(&drawer);
            mesh.DrawVertices(c.explosion);
        }
        ASSERT_EQ(drawer.CountCalls("DrawPoints"), c.calls);
        std::vector<Vec3D> points;
        // The last four values of a call are not coordinates, and the bound keeps them out.
        for (const RecordingSceneDrawer::Call& call : drawer.calls)
            if (call.name == "DrawPoints")
                for (size_t k = 0; k + 4 < call.values.size(); k += 3)
                    points.push_back(Vec3D{call.values[k], call.values[k + 1], call.values[k + 2]});
        ASSERT_EQ(int(points.size()), c.points);
        // Each point is a corner of a facelet moved out with it.
        for (const Vec3D& p : points)
        {
            bool found = false;
            for (int i = 0; i < mesh.GetNumFaces() && !found; ++i)
            {
                const Face3D* f = mesh.GetFace(i);
                for (int k = 0; k < 4 && !found; ++k)
                {
                    Vec3D q = f->mEdges[size_t(k)].mVert->mPos;
                    // A facelet moves out by its centroid times explosion - 1, and the display
                    // scale comes after that. A corner (1, 1, 1) of a face with centroid (1, 0, 0)
                    // goes to (1.5, 1, 1) at 1.5 and stays where it is at 1.0.
                    Vec3AddScaledTo(q, c.explosion - 1.0, f->mElement->mCentroid);
                    Vec3Scale(q, q, scale);
                    found = Vec3Equal(p, q, 1e-12);
                }
            }
            EXPECT_TRUE(found);
        }
        EXPECT_TRUE(drawer.lighting);
        // The selection naming must be closed after the points, or what is drawn next would answer
        // to the last vertex.
        EXPECT_EQ(drawer.selectionType, -1);
        EXPECT_EQ(drawer.CountCalls("SetGLSelectionItem"), c.picking ? 8 : 0);
    }
}

TEST_F(NetDrawingTest, TheSelectedFaceletIsDrawnFoldedAsTheHighlight)
{
    Built b = Build("Cube");
    GetSceneParameters().foldRatio = 1.0;
    b.mesh->PlaceNetsFolded();
    // With nothing selected, the call must draw nothing.
    RecordingSceneDrawer none;
    {
        ScopedSceneDrawer scope(&none);
        b.mesh->DrawSelectedFacelets();
    }
    EXPECT_EQ(none.CountCalls("AddTriangle"), 0);
    Face3D* f = b.mesh->GetFace(2);
    // Set directly instead of through SelectFacelet, so that only the drawing of the highlight is
    // tested.
    b.mesh->mSelectedFace = f;
    RecordingSceneDrawer drawer;
    {
        ScopedSceneDrawer scope(&drawer);
        b.mesh->DrawSelectedFacelets();
    }
    b.mesh->mSelectedFace = nullptr;
    ASSERT_EQ(drawer.CountCalls("AddTriangle"), 2);
    const RecordingSceneDrawer::Call* t = drawer.LastCall("AddTriangle");
    for (int k = 0; k < 3; ++k)
    {
        bool corner = false;
        for (int e = 0; e < 4; ++e)
        {
            Vec3D p = f->mEdges[size_t(e)].mFoldedPos;
            // The highlight is drawn at the display scale, so the folded corner is scaled before
            // it is compared.
            Vec3Scale(p, p, b.row->poly.mDisplayScale);
            corner = corner || Vec3Equal(Vec3D{t->values[3 * k], t->values[3 * k + 1], t->values[3 * k + 2]}, p, 1e-9);
        }
        EXPECT_TRUE(corner);
    }
    // White and half transparent.
    EXPECT_EQ(std::vector<double>(t->values.begin() + 12, t->values.begin() + 16),
              (std::vector<double>{1.0, 1.0, 1.0, 0.5}));
    // The highlight must leave the depth test on and the blend mode at 0 for whatever is drawn
    // after it.
    EXPECT_TRUE(drawer.depthTest);
    EXPECT_EQ(drawer.blendMode, 0);
}
}  // namespace net_drawing_test
