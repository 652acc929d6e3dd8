// Adding a memory slot's model to the current one: the compound's names and its one scale.

#include "SolidModels.h"

#include "model/MemorySlots.h"
#include "model/SimplePoly.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

namespace memory_compound_test
{
namespace
{
// Blank names are dropped, a leading "Compound of" or "Compound with" is stripped in any letter
// case, and a name too long to fit becomes plain "Compound".
TEST(MemoryCompoundTest, NamesOfTheCompound)
{
    struct Case
    {
        const char* a;
        const char* b;
        // Decides what happens to equal names: when false, "Cube" and "cube" merge into one part;
        // when true, "Octahedron" twice stays listed twice.
        bool dual;
        // Null marks the row whose expected name the loop builds from a.
        const char* name;
    };
    const std::string longName(120, 'x');
    // Named: a case must not point into a temporary that dies before the loop reads it.
    const std::string name106 = longName.substr(0, 106);
    const Case cases[] = {
        {"Octahedron", "Cube", false, "Compound of Octahedron and Cube"},
        {"Cube", "cube", false, "Compound of Cube"},
        {"Octahedron", "Octahedron", true, "Compound of Octahedron and Octahedron"},
        {"Cube", "", false, "Compound with Cube"},
        {"  ", "Cube", false, "Compound with Cube"},
        {"", "", false, "Compound"},
        {"", "", true, "Compound"},
        // A compound added again is named by its parts, not "Compound of Compound of ...".
        {"compound of Cube and Octahedron", "Tetrahedron", false, "Compound of Cube and Octahedron and Tetrahedron"},
        {"Compound with Cube", "COMPOUND OF Cube", false, "Compound of Cube"},
        {"Compound of Compound with Cube", "Cube", false, "Compound of Cube"},
        // 127 characters at most.
        {longName.c_str(), "Cube", false, "Compound"},
        {name106.c_str(), "Cube", false, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.a) + " + " + c.b);
        const std::string name = CompoundOfNames(c.a, c.b, c.dual);
        if (c.name)
            EXPECT_EQ(name, c.name);
        else
            EXPECT_EQ(name, "Compound of " + std::string(c.a) + " and Cube");  // exactly 127 characters
    }
    // "Compound of " takes 12 characters, " and " 5 and "Cube" 4, so 106 more give exactly 127;
    // with 107 the result is not cut short but falls back.
    EXPECT_EQ(CompoundOfNames(longName.substr(0, 106), "Cube", false).size(), 127u);
    EXPECT_EQ(CompoundOfNames(longName.substr(0, 107), "Cube", false), "Compound");
}

// Largest distance from the origin among vertices from up to, but not including, to. It ignores
// mScale, so callers multiply by it; an empty range gives 0.
double Circumradius(const SimplePoly& model, int from, int to)
{
    double r = 0.0;
    for (int i = from; i < to; ++i)
        r = std::max(r, Vec3Length(model.mVerts[i].mPos));
    return r;
}

std::unique_ptr<SimplePoly> Cube(double scale)
{
    std::vector<Vec3D> points;
    // The three low bits of i pick the signs of x, y and z: i = 5 (binary 101) gives (1, -1, 1).
    for (int i = 0; i < 8; ++i)
        points.push_back(Vec3D{i & 1 ? 1.0 : -1.0, i & 2 ? 1.0 : -1.0, i & 4 ? 1.0 : -1.0});
    std::unique_ptr<SimplePoly> model = MakeModel(ConvexSolid(points));
    model->mScale = scale;
    model->mName = "Cube";
    model->mDualName = "Octahedron";
    return model;
}

std::unique_ptr<SimplePoly> Octahedron(double scale)
{
    std::vector<Vec3D> points;
    for (int axis = 0; axis < 3; ++axis)
        for (double s : {1.0, -1.0})
        {
            // Starts from zero on each pass, so that just one coordinate is set and the six points
            // lie on the axes.
            Vec3D p{0.0, 0.0, 0.0};
            (axis == 0 ? p.x : axis == 1 ? p.y : p.z) = s;
            points.push_back(p);
        }
    std::unique_ptr<SimplePoly> model = MakeModel(ConvexSolid(points));
    model->mScale = scale;
    model->mName = "Octahedron";
    model->mDualName = "Cube";
    return model;
}

TEST(MemoryCompoundTest, EachPartKeepsItsRealSize)
{
    // Real size = coordinates times the model scale, whichever side has the larger scale.
    struct Case
    {
        double currentScale;
        double slotScale;
    };
    for (const Case c : {Case{1.0, 2.0}, Case{2.0, 1.0}, Case{1.5, 1.5}})
    {
        SCOPED_TRACE(c.slotScale);
        std::unique_ptr<SimplePoly> current = Octahedron(c.currentScale);
        std::unique_ptr<SimplePoly> slot = Cube(c.slotScale);
        // Real sizes are taken before combining, as the reference for the checks on the compound.
        const double octahedron = Circumradius(*current, 0, 6) * c.currentScale;
        const double cube = Circumradius(*slot, 0, 8) * c.slotScale;
        std::unique_ptr<SimplePoly> compound = CombineAtOneScale(*current, *slot);
        ASSERT_TRUE(compound);
        EXPECT_EQ(compound->mNumFaces, 14);
        EXPECT_EQ(compound->mNumVerts, 14);
        // The larger scale wins, so the other part's coordinates must shrink: with scales 1 and 2
        // the compound has scale 2 and the octahedron's coordinates are halved.
        EXPECT_DOUBLE_EQ(compound->mScale, std::max(c.currentScale, c.slotScale));
        // The current model's 6 vertices come first and the slot's 8 follow, so the ranges 0 to 6
        // and 6 to 14 measure each part alone.
        EXPECT_NEAR(Circumradius(*compound, 0, 6) * compound->mScale, octahedron, 1e-12);
        EXPECT_NEAR(Circumradius(*compound, 6, 14) * compound->mScale, cube, 1e-12);
        EXPECT_EQ(compound->mName, "Compound of Octahedron and Cube");
        // Built from the parts' dual names in the same order, current model first.
        EXPECT_EQ(compound->mDualName, "Compound of Cube and Octahedron");
    }
}

}  // namespace
}  // namespace memory_compound_test
