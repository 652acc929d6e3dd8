/*
 * Checks the triangles a Poly queues while it morphs between a solid and its dual, against areas,
 * plane distances and colours that can be worked out by hand for a cube. A test installs a
 * RecordingSceneDrawer for a scope, calls a DrawMorph method and has Pieces turn the recorded
 * AddTriangle calls into Piece values. The geometric tests go through the fixture's Draw, which
 * also divides out the display scale, while the picture test and the finite-number tests read the
 * raw calls. kEntries lets several tests run the same checks over six morphs. Settings such as
 * mShowDual, colours and the selection are made on the cube itself, so later draws in the same
 * test still see them.
 */
#include "HemiPolyhedra.h"
#include "OperationTestModels.h"

#include "kernel/FaceImage.h"
#include "kernel/RecordingSceneDrawer.h"
#include "kernel/ScriptedServices.h"
#include "model/FaceVert.h"
#include "model/MorphGeometry.h"
#include "model/Poly.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

// The rendering layer's texture, as far as the drawing reads it.
class TextureImage
{
public:
    TextureGeometry geometry;
};

namespace poly_morph_drawing_test
{
// One AddTriangle call unpacked from its flat value list: 0 to 8 are the three corners, 9 to 11
// the normal, 12 to 15 the colour with alpha last, and 16 the flags.
struct Piece
{
    Vec3D corners[3];
    Vec3D normal;
    float rgba[4];
    unsigned flags;
};

// The triangles the drawing queued, back in model units.
std::vector<Piece> Pieces(const RecordingSceneDrawer& drawer, double displayScale)
{
    std::vector<Piece> out;
    for (const RecordingSceneDrawer::Call& call : drawer.calls)
    {
        // The recording also holds state changes such as SetDepthMask, whose value lists are
        // shorter, so the name must be checked before any index is used.
        if (call.name != "AddTriangle")
            continue;
        const std::vector<double>& v = call.values;
        Piece p;
        for (int c = 0; c < 3; ++c)
            p.corners[c] = Vec3D{v[size_t(3 * c)] / displayScale, v[size_t(3 * c + 1)] / displayScale,
                                 v[size_t(3 * c + 2)] / displayScale};
        // A direction has no length unit, so the normal is not divided by the display scale as the
        // corners are.
        p.normal = Vec3D{v[9], v[10], v[11]};
        for (int c = 0; c < 4; ++c)
            p.rgba[c] = float(v[size_t(12 + c)]);
        p.flags = unsigned(v[16]);
        out.push_back(p);
    }
    return out;
}

// Half the length of the cross product of two sides, so the winding does not matter and a
// collapsed triangle gives 0. Sides (2,0,0) and (0,2,0) give a cross product of length 4 and an
// area of 2.
double Area(const Piece& p)
{
    Vec3D e1, e2, n;
    Vec3Sub(e1, p.corners[1], p.corners[0]);
    Vec3Sub(e2, p.corners[2], p.corners[0]);
    Vec3Cross(n, e1, e2);
    return Vec3Length(n) / 2.0;
}

// Distance of the piece's plane from the centre, from its corners (not its recorded normal).
double PlaneDistance(const Piece& p)
{
    Vec3D e1, e2, n;
    Vec3Sub(e1, p.corners[1], p.corners[0]);
    Vec3Sub(e2, p.corners[2], p.corners[0]);
    Vec3Cross(n, e1, e2);
    // Unit length makes the dot product with any corner the distance itself. A triangle without
    // area has no direction to normalize, which is why the tilting quads test looks at the area
    // before it asks for this distance.
    Vec3Normalize(n);
    return std::fabs(Vec3Dot(n, p.corners[0]));
}

// A triangle as the set of its rounded corners, whichever corner comes first.
using TriangleKey = std::array<std::array<long long, 3>, 3>;
// Corners are rounded to a millionth, so 0.70710678 becomes 707107, and then sorted. Two triangles
// with the same corners therefore get the same key whatever their first corner or winding, and
// small floating-point differences between two ways of computing a corner mostly vanish.
TriangleKey Key(const Piece& p)
{
    TriangleKey key;
    for (int c = 0; c < 3; ++c)
        key[size_t(c)] = {std::llround(p.corners[c].x * 1e6), std::llround(p.corners[c].y * 1e6),
                          std::llround(p.corners[c].z * 1e6)};
    std::sort(key.begin(), key.end());
    return key;
}

// Looks at all the values of a triangle, so a bad normal or colour fails as well as a bad corner.
// A recording without triangles counts as finite.
bool AllFinite(const RecordingSceneDrawer& drawer)
{
    for (const RecordingSceneDrawer::Call& call : drawer.calls)
        if (call.name == "AddTriangle")
            for (double v : call.values)
                if (!std::isfinite(v))
                    return false;
    return true;
}

// Expects a unit normal, whose largest component reaches 1 only along an axis. This tells the
// cube's faces from the octahedron's, with components of about 0.577, and from the planes across
// the cube's edges, with 0.707.
bool IsAxis(const Vec3D& n)
{
    const double m = std::max({std::fabs(n.x), std::fabs(n.y), std::fabs(n.z)});
    return std::fabs(m - 1.0) < 1e-9;
}

using EntryPoint = std::function<double(Poly&, double)>;
// The kind is the number handed to DrawFaceList to draw one side of the morph. The tests for
// augmentation, expansion and tilting triangles expect the same number back from the DrawMorph
// call.
struct Entry
{
    const char* name;
    int kind;
    EntryPoint draw;
};

// The second argument is the explosion factor, and 1.0 leaves the pieces in place. Truncation is
// not in the table, so the tests that want it call it separately.
const Entry kEntries[] = {
    {"augmentation", 2, [](Poly& p, double t) { return p.DrawMorphByAugmentation(t, 1.0); }},
    {"expansion", 3, [](Poly& p, double t) { return p.DrawMorphByExpansion(t, 1.0); }},
    {"tilting quads", 4, [](Poly& p, double t) { return p.DrawMorphByTiltingQuads(t, 1.0); }},
    {"tilting triangles", 5, [](Poly& p, double t) { return p.DrawMorphByTiltingTriangles(t, 1.0); }},
    {"tilting to rectification", 6, [](Poly& p, double t) { return p.DrawMorphTiltingToRectification(t, 1.0); }},
    {"tilting to compound", 7, [](Poly& p, double t) { return p.DrawMorphTiltingToCompound(t, 1.0); }},
};

class PolyMorphDrawingTest : public ::testing::Test
{
protected:
    // A fatal failure here keeps the test body from running, so the tests can use the cube's lists
    // and radii without checking them again.
    void SetUp() override { ASSERT_TRUE(BuildAnalysedPoly(mCube, NamedSolid("cube"))); }

    // The recorder is installed just for this call, and the pieces are copied out before it goes.
    // The scale divided out is that of mCube, so a drawing of another Poly would come back in the
    // wrong units.
    std::vector<Piece> Draw(const std::function<void()>& draw)
    {
        RecordingSceneDrawer drawer;
        ScopedSceneDrawer scope(&drawer);
        draw();
        return Pieces(drawer, mCube.mDisplayScale);
    }

    // Members are built in this order and destroyed in reverse, so the services and the model
    // scale are in place before the cube exists and outlive it.
    ScopedScriptedServices mScripted;
    ScopedModelScale mScale;
    Poly mCube;
};

namespace
{
// Reference counting does nothing here because the texture is a local variable of the test, which
// must outlive the image made from it.
class OpaqueTextures : public TextureImageHost
{
public:
    void AddReference(TextureImage*) override {}
    void Release(TextureImage*) override {}
    void Use(TextureImage*) override {}
    void Unuse(TextureImage*) override {}
    TextureGeometry Geometry(const TextureImage* t) const override { return t->geometry; }
};

using TriangleKeys = std::multiset<TriangleKey>;
}  // namespace

// A face showing a picture without an alpha channel, fully opaque, is laid without depth writes and
// then drawn again in black, added over itself for its highlight: the ring's diagram at once in the
// truncation, one piece after another (each with its highlight pass) in the morphs that cut it up.
TEST_F(PolyMorphDrawingTest, AnOpaquePictureIsLaidThenHighlightedPieceByPiece)
{
    OpaqueTextures host;
    TextureImageHost* previous = SetTextureImageHost(&host);
    TextureImage texture;
    FaceVert* pictured = mCube.mFaces.mFirst;
    struct Case
    {
        const char* name;
        int kind;
        EntryPoint draw;
    };
    std::vector<Case> cases = {{"truncation", 1, [](Poly& p, double t) { return p.DrawMorphByTruncation(t, 1.0); }}};
    for (const Entry& e : kEntries)
        if (e.kind != 3)
            cases.push_back({e.name, e.kind, e.draw});
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto draw = [&](RecordingSceneDrawer& drawer) {
            ScopedSceneDrawer scope(&drawer);
            c.draw(mCube, 0.3);
        };
        // The reference run has to come before the picture is set, since its triangles stand for
        // the unpictured drawing that the second run is compared with.
        RecordingSceneDrawer plain;
        draw(plain);
        FaceImage* image = FaceImage::Create(&texture, FaceImage::kProjectEachFace, FaceImage::kWrapRepeat, pictured,
                                             false);
        pictured->mImage.Set(image);
        pictured->mFlags |= FaceVert::kOpaqueImageInRing;
        RecordingSceneDrawer drawer;
        draw(drawer);
        // Taking the picture off again gives the next case's reference run a plain face.
        pictured->mImage.Set(nullptr);
        pictured->mFlags &= ~FaceVert::kOpaqueImageInRing;

        // The phases: laid (depth writes off) and highlight (additive blend), in turn.
        TriangleKeys all, laid, highlighted;
        int layings = 0, highlights = 0;
        bool off = false, additive = false;
        // Remembers the latest phase, so that two layings in a row, or a highlight that does not
        // follow a laying, are caught at the call where they occur.
        std::string last;
        for (const RecordingSceneDrawer::Call& call : drawer.calls)
        {
            if (call.name == "SetDepthMask")
            {
                off = call.values[0] == 0.0;
                if (off)
                {
                    EXPECT_NE(last, "laid") << "every laying is followed by its highlight";
                    ++layings;
                    last = "laid";
                }
            }
            else if (call.name == "SetBlendMode")
            {
                additive = call.values[0] == 3.0;
                if (additive)
                {
                    EXPECT_EQ(last, "laid");
                    ++highlights;
                    last = "highlight";
                }
            }
            else if (call.name == "AddTriangle")
            {
                Piece p;
                // Corners stay in display units here, which is enough because the reference pieces
                // below are read with a scale of 1.0 and so are in the same units.
                for (int k = 0; k < 3; ++k)
                    p.corners[k] = Vec3D{call.values[size_t(3 * k)], call.values[size_t(3 * k + 1)],
                                         call.values[size_t(3 * k + 2)]};
                // Leaving out the additive pass counts a pictured piece once, at its laying. Such
                // a piece goes into both this set and the laid one, and its highlight goes into
                // the third.
                if (!additive)
                    all.insert(Key(p));
                if (off)
                    laid.insert(Key(p));
                if (additive)
                {
                    highlighted.insert(Key(p));
                    EXPECT_EQ(call.values[12] + call.values[13] + call.values[14], 0.0) << "highlight in black";
                    EXPECT_TRUE(call.text.empty());
                }
            }
        }
        TriangleKeys plainKeys;
        for (const Piece& p : Pieces(plain, 1.0))
            plainKeys.insert(Key(p));
        // Every piece once, the pictured face's pieces in both phases.
        EXPECT_EQ(all, plainKeys);
        // Without this, a run that never switched the depth writes off would pass the next
        // comparison with two empty sets.
        ASSERT_FALSE(laid.empty());
        EXPECT_EQ(laid, highlighted);
        EXPECT_EQ(layings, highlights);
        if (c.kind == 1)
            EXPECT_EQ(layings, 1);
        else
            EXPECT_GT(layings, 1);
        // The drawing must hand back the state it changed, or whatever is drawn next would inherit
        // the missing depth writes or the additive blend.
        EXPECT_TRUE(drawer.depthMask);
        EXPECT_EQ(drawer.blendMode, 0);
    }
    SetTextureImageHost(previous);
}

TEST_F(PolyMorphDrawingTest, TruncationWithoutFaceTypesDrawsNothingAndTheSnubNothingAtAll)
{
    // This Poly is never built from a solid, so it has no face types. The return value is still 1,
    // as it is for a truncation that draws, and the snub likewise answers 3 with no triangle
    // queued.
    Poly bare;
    RecordingSceneDrawer drawer;
    ScopedSceneDrawer scope(&drawer);
    EXPECT_EQ(bare.DrawMorphByTruncation(0.5, 1.0), 1);
    EXPECT_EQ(mCube.DrawMorphViaSnub(0.5, 1.0), 3);
    EXPECT_EQ(drawer.CountCalls("AddTriangle"), 0);
}

TEST_F(PolyMorphDrawingTest, TruncationHalfWayIsTheCuboctahedron)
{
    // Cube of midradius rho: the cuboctahedron of its edge midpoints has edge rho and the surface
    // (6 + 2 sqrt 3) rho^2, every corner on the midsphere.
    const double rho = mCube.mMidRadius;
    const std::vector<Piece> pieces = Draw([&] { EXPECT_EQ(mCube.DrawMorphByTruncation(0.5, 1.0), 1); });
    ASSERT_FALSE(pieces.empty());
    double area = 0.0;
    for (const Piece& p : pieces)
    {
        area += Area(p);
        for (const Vec3D& c : p.corners)
            EXPECT_NEAR(Vec3Length(c), rho, 1e-9);
    }
    // A cube of midradius rho has edges of rho sqrt 2, and the midpoints of two adjacent edges lie
    // rho apart. With rho = 1 that makes six unit squares and eight triangles of sqrt 3 / 4 each,
    // 6 + 3.4641 = 9.4641 in all.
    EXPECT_NEAR(area, (6.0 + 2.0 * std::sqrt(3.0)) * rho * rho, 1e-9);
}

TEST_F(PolyMorphDrawingTest, SizingAnswersTheScaleOfTheSideShown)
{
    double base = 0.0, dual = 0.0;
    GetDualMorphScales(mCube, 0.25, base, dual);
    // If the two scales were equal, the checks below could not tell which side's scale was
    // returned.
    ASSERT_NE(base, dual);
    RecordingSceneDrawer drawer;
    ScopedSceneDrawer scope(&drawer);
    mCube.mShowDual = false;
    EXPECT_DOUBLE_EQ(mCube.DrawMorphBySizing(0.25, 1.0), base);
    mCube.mShowDual = true;
    EXPECT_DOUBLE_EQ(mCube.DrawMorphBySizing(0.25, 1.0), dual);
}

TEST_F(PolyMorphDrawingTest, ExpansionShrinksEachSideToNothingAtTheOtherEnd)
{
    // Cube of midradius rho: surface 12 rho^2; its octahedron 8 sqrt 3 rho^2.
    const double rho2 = mCube.mMidRadius * mCube.mMidRadius;
    struct Case
    {
        double t;
        double cubeArea;
        double octahedronArea;
    };
    for (const Case& c : {Case{0.0, 12.0 * rho2, 0.0}, Case{1.0, 0.0, 8.0 * std::sqrt(3.0) * rho2}})
    {
        SCOPED_TRACE(c.t);
        const std::vector<Piece> pieces = Draw([&] { EXPECT_EQ(mCube.DrawMorphByExpansion(c.t, 1.0), 3); });
        double cubeArea = 0.0, octahedronArea = 0.0;
        // Whatever is not axis-aligned counts as the octahedron's, the edge rectangles included.
        // The zero expected at t = 0 thus also requires the rectangles to have no area there.
        for (const Piece& p : pieces)
            (IsAxis(p.normal) ? cubeArea : octahedronArea) += Area(p);
        EXPECT_NEAR(cubeArea, c.cubeArea, 1e-9);
        EXPECT_NEAR(octahedronArea, c.octahedronArea, 1e-9);
    }
    // Half-way the faces, the vertex figures and a rectangle per edge close up: the surface of the
    // expanded solid is the sum of its 6 squares, 8 triangles and 12 rectangles.
    const std::vector<Piece> half = Draw([&] { mCube.DrawMorphByExpansion(0.5, 1.0); });
    int rectangles = 0;
    // The absolute components of a unit normal sum to 1 for a square, sqrt 2 = 1.414 for an edge
    // rectangle such as (1,1,0) / sqrt 2, and sqrt 3 = 1.732 for a vertex triangle, so the sum
    // picks out the rectangles.
    for (const Piece& p : half)
        rectangles += !IsAxis(p.normal) && std::fabs(std::fabs(p.normal.x) + std::fabs(p.normal.y) +
                                                      std::fabs(p.normal.z) - std::sqrt(2.0)) < 1e-9;
    EXPECT_EQ(rectangles, 24);  // two triangles each
}

TEST_F(PolyMorphDrawingTest, TiltingQuadsGiveTheSameSurfaceFromEitherList)
{
    for (double t : {0.0, 0.3, 0.5, 1.0})
    {
        SCOPED_TRACE(t);
        mCube.mShowDual = false;
        const std::vector<Piece> fromFaces = Draw([&] { mCube.DrawMorphByTiltingQuads(t, 1.0); });
        mCube.mShowDual = true;
        const std::vector<Piece> fromVerts = Draw([&] { mCube.DrawMorphByTiltingQuads(t, 1.0); });
        // Multisets ignore the drawing order, which may differ between the two lists, yet still
        // notice a triangle drawn twice. Pieces that have collapsed to no area are left out, as
        // they add nothing to the surface.
        std::multiset<TriangleKey> a, b;
        for (const Piece& p : fromFaces)
            if (Area(p) > 1e-12)
                a.insert(Key(p));
        for (const Piece& p : fromVerts)
            if (Area(p) > 1e-12)
                b.insert(Key(p));
        EXPECT_FALSE(a.empty());
        EXPECT_EQ(a, b);
    }
    // At the ends the kites tile the cube's faces, then the octahedron's.
    const double rho = mCube.mMidRadius;
    mCube.mShowDual = false;
    // For rho = 1 the cube's faces lie at half its edge, 0.7071, and the faces of the octahedron
    // with the same midradius, whose edge is 2, lie at 0.8165. The areas are 12 and 13.8564.
    for (const auto& [t, distance, area] : {std::tuple{0.0, rho / std::sqrt(2.0), 12.0 * rho * rho},
                                            std::tuple{1.0, rho * std::sqrt(2.0 / 3.0), 8.0 * std::sqrt(3.0) * rho * rho}})
    {
        SCOPED_TRACE(t);
        double sum = 0.0;
        for (const Piece& p : Draw([&] { mCube.DrawMorphByTiltingQuads(t, 1.0); }))
        {
            sum += Area(p);
            if (Area(p) > 1e-12)
            {
                EXPECT_NEAR(PlaneDistance(p), distance, 1e-9);
            }
        }
        EXPECT_NEAR(sum, area, 1e-9);
    }
}

TEST_F(PolyMorphDrawingTest, TiltingTrianglesSplitTheFacesAtTheStartAndLieOnTheDualAtTheEnd)
{
    const double rho = mCube.mMidRadius;
    const std::vector<Piece> start = Draw([&] { EXPECT_EQ(mCube.DrawMorphByTiltingTriangles(0.0, 1.0), 5); });
    // Each square has n = 4 sides and so gives 8 triangles, and 6 times 8 is 48.
    ASSERT_EQ(start.size(), 48u);  // 2n triangles on each of the six squares
    double area = 0.0;
    for (const Piece& p : start)
    {
        area += Area(p);
        EXPECT_NEAR(PlaneDistance(p), rho / std::sqrt(2.0), 1e-9);
    }
    EXPECT_NEAR(area, 12.0 * rho * rho, 1e-9);
    for (const Piece& p : Draw([&] { mCube.DrawMorphByTiltingTriangles(1.0, 1.0); }))
        EXPECT_NEAR(PlaneDistance(p), rho * std::sqrt(2.0 / 3.0), 1e-9);
}

TEST_F(PolyMorphDrawingTest, AugmentationHalfWayIsTheRhombicDodecahedronDrawnFromTheFaces)
{
    // The cube's vertices and the octahedron's at rho sqrt 2: rhombi at distance rho from the centre,
    // the coplanar triangles drawn by the faces' pyramids only.
    const double rho = mCube.mMidRadius;
    const std::vector<Piece> pieces = Draw([&] { EXPECT_EQ(mCube.DrawMorphByAugmentation(0.5, 1.0), 2); });
    // Six faces with one triangle per side give 24. The eight vertex pyramids would add 8 times 3
    // = 24 more in the same planes, so this count shows that they are left out.
    ASSERT_EQ(pieces.size(), 24u);
    // With cube corners at (1,1,1), rho is sqrt 2 and the octahedron's corners are at distance 2.
    // The rhombus through (1,1,1), (1,1,-1), (2,0,0) and (0,2,0) lies in x + y = 2, which is sqrt
    // 2 from the centre.
    for (const Piece& p : pieces)
        EXPECT_NEAR(PlaneDistance(p), rho, 1e-9);
    // At the start the octahedron's vertices lie on the cube's faces: the pyramids are flat, and
    // the cube's surface shows whole.
    double area = 0.0;
    for (const Piece& p : Draw([&] { mCube.DrawMorphByAugmentation(0.0, 1.0); }))
        if (IsAxis(p.normal))
            area += Area(p);
    EXPECT_NEAR(area, 12.0 * rho * rho, 1e-9);
}

TEST_F(PolyMorphDrawingTest, TheSelectedElementsPiecesAreWhiteHalfTransparentAndDrawnAtOnce)
{
    for (const Entry& entry : kEntries)
    {
        for (bool vertex : {false, true})
        {
            SCOPED_TRACE(std::string(entry.name) + (vertex ? ", a vertex" : ", a face"));
            // Each side's augmentation pyramids show while the other side is the smaller one.
            entry.draw(mCube, vertex ? 0.6 : 0.4);
            // DrawFaceList takes no t, so the full draw above must come first to put the cube at
            // the wanted stage of the morph.
            FaceVert* selected = vertex ? mCube.mVerts.mFirst : mCube.mFaces.mFirst;
            mCube.mSelectedFace = selected;
            // The cast gives both branches of the conditional the common type ElemList*.
            ElemList* list = vertex ? static_cast<ElemList*>(&mCube.mVerts) : &mCube.mFaces;
            const std::vector<Piece> pieces =
                Draw([&] { mCube.DrawFaceList(list, entry.kind, mCube.mDisplayScale, 1.0, selected); });
            ASSERT_FALSE(pieces.empty());
            for (const Piece& p : pieces)
            {
                EXPECT_FLOAT_EQ(p.rgba[0], 1.0f);
                EXPECT_FLOAT_EQ(p.rgba[1], 1.0f);
                EXPECT_FLOAT_EQ(p.rgba[2], 1.0f);
                EXPECT_FLOAT_EQ(p.rgba[3], 0.5f);
                EXPECT_TRUE(p.flags & kTriangleDrawNow);
            }
        }
    }
}

TEST_F(PolyMorphDrawingTest, PiecesStartInTheElementsColourAndEndInTheirCornersColour)
{
    // Tilting triangles: from the face's colour at t = 0 to its corner's at t = 1.
    for (FaceVert* f = mCube.mFaces.mFirst; f; f = f->mNext)
        f->mColor = ColorRGB{1.0f, 0.0f, 0.0f};
    for (FaceVert* v = mCube.mVerts.mFirst; v; v = v->mNext)
        v->mColor = ColorRGB{0.0f, 0.0f, 1.0f};
    // The blend is linear in t: red is 1 - t and blue is t, so t = 0.25 gives 0.75 red and 0.25
    // blue. Both ends are checked as well, where one colour must be gone completely.
    for (const auto& [t, red] : {std::pair{0.0, 1.0f}, std::pair{0.25, 0.75f}, std::pair{1.0, 0.0f}})
        for (const Piece& p : Draw([&] { mCube.DrawMorphByTiltingTriangles(t, 1.0); }))
        {
            EXPECT_FLOAT_EQ(p.rgba[0], red);
            EXPECT_FLOAT_EQ(p.rgba[2], 1.0f - red);
        }
}

TEST_F(PolyMorphDrawingTest, FacesOnTheReciprocationSphereDrawOnlyFiniteNumbers)
{
    // A square prism whose square faces touch the reciprocation sphere (half-heights c with
    // c^6 = 2 (1 + c^2)^2 over a unit half-square).
    double u = 3.0;
    // Solves for u = c^2 by repeating u = cbrt(2 (1 + u)^2). An error shrinks by about half in
    // each round near the solution, so 60 rounds from 3 reach the precision of a double, at u of
    // about 3.365 and c of about 1.834. The equation says that c is the geometric mean of the
    // twelve edges' distances from the centre, four of sqrt 2 and eight of sqrt(1 + c^2).
    for (int i = 0; i < 60; ++i)
        u = std::cbrt(2.0 * (1.0 + u) * (1.0 + u));
    const double c = std::sqrt(u);
    FacedSolid box;
    // The three bits of k choose the signs of x, y and z, so k = 5 gives (1, -1, c) and the eight
    // values give each corner once.
    for (int k = 0; k < 8; ++k)
        box.verts.push_back(Vec3D{(k & 1) ? 1.0 : -1.0, (k & 2) ? 1.0 : -1.0, (k & 4) ? c : -c});
    // The loop fills in corners alone, and the solid is rebuilt from them before it is analysed.
    box = ConvexSolid(box.verts);
    Poly poly;
    ASSERT_TRUE(BuildAnalysedPoly(poly, box));
    for (const Entry& entry : kEntries)
        for (bool dual : {false, true})
            for (double t : {0.1, 0.3, 0.5, 0.9})
            {
                SCOPED_TRACE(std::string(entry.name) + ", t = " + std::to_string(t));
                poly.mShowDual = dual;
                RecordingSceneDrawer drawer;
                ScopedSceneDrawer scope(&drawer);
                entry.draw(poly, t);
                // Truncation goes into the same recording as the entry before it, so a single
                // check covers both.
                poly.DrawMorphByTruncation(t, 1.0);
                EXPECT_TRUE(AllFinite(drawer));
            }
}

TEST_F(PolyMorphDrawingTest, StarAndHemiPolyhedraDrawOnlyFiniteNumbers)
{
    // Hemipolyhedra have faces through the centre (their poles at infinity), and star polyhedra
    // planes that the tilting morphs turn through it.
    std::vector<std::pair<std::string, FacedSolid>> solids;
    for (const HemiPolyhedron& h : HemiPolyhedra())
        solids.emplace_back(h.name, h.solid);
    for (const StarPolyhedron& s : StarPolyhedra())
        solids.emplace_back(s.name, s.solid);
    for (const auto& [name, solid] : solids)
    {
        Poly poly;
        // A solid that cannot be built and analysed is passed over without failing the test, so
        // the checks below cover the ones that can.
        if (!BuildAnalysedPoly(poly, solid))
            continue;
        for (const Entry& entry : kEntries)
            for (bool dual : {false, true})
                for (double t : {0.2, 0.5, 0.7})
                {
                    SCOPED_TRACE(name + ", " + entry.name + ", t = " + std::to_string(t));
                    poly.mShowDual = dual;
                    RecordingSceneDrawer drawer;
                    ScopedSceneDrawer scope(&drawer);
                    entry.draw(poly, t);
                    poly.DrawMorphByTruncation(t, 1.0);
                    EXPECT_TRUE(AllFinite(drawer));
                }
    }
}

TEST_F(PolyMorphDrawingTest, ExplodingMovesEachPieceOutAlongItsOwnNormal)
{
    mCube.mShowDual = false;
    const std::vector<Piece> still = Draw([&] { mCube.DrawMorphByTiltingTriangles(0.0, 1.0); });
    const std::vector<Piece> moved = Draw([&] { mCube.DrawMorphByTiltingTriangles(0.0, 1.5); });
    ASSERT_EQ(still.size(), moved.size());
    // Pieces are compared by index, which relies on both runs queueing them in the same order. A
    // factor of 1.5 takes a piece on a cube face from 0.7071 rho to 1.0607 rho.
    for (size_t i = 0; i < still.size(); ++i)
        EXPECT_NEAR(PlaneDistance(moved[i]), 1.5 * PlaneDistance(still[i]), 1e-9);
}
}  // namespace poly_morph_drawing_test
