#include "ElementFixtures.h"
#include "SolidPoints.h"

#include "kernel/KitPalette.h"
#include "model/FaceType.h"
#include "model/KitColors.h"
#include "model/Poly.h"
#include "support/PolyBuilder.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace kit_colors_test
{
namespace
{
// One face type per corner count, as the face-type analysis gives the uniform solids.
void TypesByCornerCount(Poly& poly)
{
    std::map<int, std::vector<FaceVert*>> byCount;
    for (FaceVert* f = poly.mFaces.mFirst; f; f = f->mNext)
        byCount[f->mNumSides].push_back(f);
    int id = 1;
    for (const auto& [count, faces] : byCount)
        AddFaceType(poly, false, faces, id++);
}

// Faces by kit colour name and corner count, "Yellow 6" -> 8.
std::map<std::string, int> CountColours(const Poly& poly)
{
    std::map<std::string, int> counts;
    for (const FaceVert* f = poly.mFaces.mFirst; f; f = f->mNext)
    {
        const char* name = GetKitColorName(FindKitColor(f->mColor));
        ++counts[std::string(name ? name : "none") + " " + std::to_string(f->mNumSides)];
    }
    return counts;
}

void BuildSolid(Poly& poly, const char* name)
{
    const std::vector<KnownSolid> solids = PlatonicAndArchimedeanSolids();
    BuildPoly(poly, ConvexSpec(FindSolid(solids, name).points), false);
    for (FaceVert* f = poly.mFaces.mFirst; f; f = f->mNext)
        f->mColor = f->mBackColor = ColorRGB{0.5f, 0.5f, 0.5f};
    TypesByCornerCount(poly);
}
}  // namespace

TEST(KitColors, UniformSolidsTakeTheColoursOfTheirPanels)
{
    const struct
    {
        const char* solid;
        std::map<std::string, int> counts;
    } kCases[] = {
        {"truncated octahedron", {{"Yellow 6", 8}, {"Blue 4", 6}}},
        {"rhombicosidodecahedron", {{"Green 3", 20}, {"Blue 4", 30}, {"Red 5", 12}}},
        {"truncated cube", {{"Green 3", 8}, {"Clear 8", 6}}},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.solid);
        Poly poly;
        BuildSolid(poly, c.solid);
        EXPECT_TRUE(AssignKitColors(poly.GetSide(false).mFirstFaceType));
        EXPECT_EQ(CountColours(poly), c.counts);
        for (const FaceVert* f = poly.mFaces.mFirst; f; f = f->mNext)
            EXPECT_EQ(ColorToRGB(f->mBackColor), ColorToRGB(f->mColor));
        // Done once, nothing is left to change.
        EXPECT_FALSE(AssignKitColors(poly.GetSide(false).mFirstFaceType));
    }
}

TEST(KitColors, QuadrilateralsGoByTheCornerAtTheSecondVertex)
{
    const double s = std::sqrt(3.0) / 2.0;
    const struct
    {
        const char* name;
        std::vector<Vec3D> corners;
        int colour;
    } kCases[] = {
        {"square", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, kKitBlue},
        {"oblong", {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}}, kKitBlue},
        // Square at the second vertex only: the rule does not test regularity.
        {"right kite", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {-0.5, 2, 0}}, kKitBlue},
        {"60-degree rhombus", {{0, 0, 0}, {1, 0, 0}, {1.5, s, 0}, {0.5, s, 0}}, kKitYellow},
        // Square at the first vertex but not the second.
        {"right trapezoid", {{0, 0, 0}, {2, 0, 0}, {1, 1, 0}, {0, 1, 0}}, kKitYellow},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.name);
        Poly poly;
        Face* face = MakePolygonFace(poly, c.corners, Vec3D{0, 0, 0}, Vec3D{0, 0, 1});
        face->mColor = ColorRGB{0.2f, 0.2f, 0.2f};
        AddFaceType(poly, false, {face}, 1);
        EXPECT_TRUE(AssignKitColors(poly.GetSide(false).mFirstFaceType));
        EXPECT_EQ(FindKitColor(face->mColor), c.colour);
    }
}

TEST(KitColors, FacesAlreadyInAKitColourKeepIt)
{
    Poly poly;
    BuildSolid(poly, "truncated octahedron");
    // The first hexagon is already red; the rest of its type follows the first face that is not.
    FaceType* hexagons = nullptr;
    for (FaceType* t = poly.GetSide(false).mFirstFaceType; t; t = t->mNextFaceType)
        if (t->mFirstFace->mNumSides == 6)
            hexagons = t;
    ASSERT_NE(hexagons, nullptr);
    GetKitColor(kKitRed, hexagons->mFirstFace->mColor);
    AssignKitColors(poly.GetSide(false).mFirstFaceType);
    EXPECT_EQ(FindKitColor(hexagons->mFirstFace->mColor), kKitRed);
    int yellow = 0;
    for (FaceVert* f = hexagons->mFirstFace; f; f = f->mNextOfType)
        yellow += FindKitColor(f->mColor) == kKitYellow;
    EXPECT_EQ(yellow, 7);

    // Types with no faces or too few corners are passed over.
    Poly empty;
    AddFaceType(empty, false, {}, 1);
    EXPECT_FALSE(AssignKitColors(empty.GetSide(false).mFirstFaceType));
    EXPECT_FALSE(AssignKitColors(nullptr));
}
}  // namespace kit_colors_test
