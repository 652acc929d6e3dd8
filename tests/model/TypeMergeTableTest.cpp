/*
 * Checks that merging types by index in a TypeMergeTable ends in the same ids and ring links as
 * merging the records directly with MergeSmallerType. Two equal models take the same random pairs,
 * one through its records and one through the table, which must leave its model unchanged until
 * WriteBack. Both are then reduced to pairs of id and next index, which compare across models
 * where pointers could not. A second test covers the lookup from a record's address to its index.
 */
#include "SolidModels.h"
#include "SolidPoints.h"
#include "model/SimpleAdjacency.h"
#include "model/SimplePoly.h"
#include "model/TypeMergeTable.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace type_merge_table_test
{
namespace
{
std::unique_ptr<SimplePoly> FreshSolid(const std::string& name)
{
    static const std::vector<KnownSolid> solids = PlatonicAndArchimedeanSolids();
    auto poly = MakeModel(ConvexSolid(FindSolid(solids, name).points));
    poly->ResetTypeIds();
    return poly;
}

// Each record's id and the index of the next of its ring.
template <class T>
std::vector<std::pair<int, int>> Rings(const T* records, int count)
{
    std::vector<std::pair<int, int>> rings;
    // The link is cast to the record type before subtracting, so the difference counts whole
    // records; it has to point into this same array.
    for (int i = 0; i < count; ++i)
        rings.push_back({records[i].mId, int(static_cast<const T*>(records[i].mNextOfType) - records)});
    return rings;
}

using Merges = std::vector<std::pair<int, int>>;

// Merges that meet types of every relation: alone with alone, small into large, large into small,
// equal sizes, and pairs already of one type.
Merges RandomMerges(int count, int numMerges, unsigned seed)
{
    std::mt19937 random(seed);
    // Both bounds are inclusive, so count must be at least 1. A pair may name one element twice.
    std::uniform_int_distribution<int> pick(0, count - 1);
    Merges merges;
    for (int i = 0; i < numMerges; ++i)
        merges.push_back({pick(random), pick(random)});
    return merges;
}
}  // namespace

TEST(TypeMergeTableTest, IdsAndRingsAreThoseOfMergesOnTheRecords)
{
    struct Case
    {
        const char* name;
        const char* solid;
        int vertMerges;
        int faceMerges;
        unsigned seed;
    };
    // Truncated icosahedron: 12 merges touch at most 24 of its 60 vertices, so 36 or more stay
    // alone. Cube: 7 merges can join all 8 vertices, so at least 23 of the 30 fall within one
    // type.
    const Case cases[] = {
        {"a few merges, most types alone", "truncated icosahedron", 12, 6, 1},
        {"types grown to a few of each size", "truncated icosahedron", 50, 25, 2},
        {"everything in one type at last", "snub dodecahedron", 600, 400, 3},
        {"a small model, merges within one type", "cube", 30, 20, 4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto onRecords = FreshSolid(c.solid);
        auto onTable = FreshSolid(c.solid);
        const Merges verts = RandomMerges(onRecords->mNumVerts, c.vertMerges, c.seed);
        const Merges faces = RandomMerges(onRecords->mNumFaces, c.faceMerges, c.seed + 100);

        for (const auto& [a, b] : verts)
            MergeSmallerType(&onRecords->mVerts[a], &onRecords->mVerts[b]);
        for (const auto& [a, b] : faces)
            MergeSmallerType(&onRecords->mFaces[a], &onRecords->mFaces[b]);

        TypeMergeTable table(*onTable);
        for (const auto& [a, b] : verts)
            table.MergeVerts(a, b);
        for (const auto& [a, b] : faces)
            table.MergeFaces(a, b);
        // Nothing reaches the records before the write.
        EXPECT_EQ(Rings(onTable->mVerts.get(), onTable->mNumVerts),
                  Rings(FreshSolid(c.solid)->mVerts.get(), onTable->mNumVerts));
        table.WriteBack();

        // Equal membership is not enough: each ring must also run through its members in the same
        // order.
        EXPECT_EQ(Rings(onTable->mVerts.get(), onTable->mNumVerts),
                  Rings(onRecords->mVerts.get(), onRecords->mNumVerts));
        EXPECT_EQ(Rings(onTable->mFaces.get(), onTable->mNumFaces),
                  Rings(onRecords->mFaces.get(), onRecords->mNumFaces));
    }
}

TEST(TypeMergeTableTest, OnlyTheModelsOwnRecordsHaveAnIndex)
{
    auto poly = FreshSolid("cube");
    auto other = FreshSolid("cube");
    const TypeMergeTable table(*poly);
    EXPECT_EQ(table.VertIndex(&poly->mVerts[5]), 5);
    EXPECT_EQ(table.FaceIndex(&poly->mFaces[3]), 3);
    // The same position in an equal model: only the address tells the two apart.
    EXPECT_EQ(table.VertIndex(&other->mVerts[5]), -1);
    EXPECT_EQ(table.FaceIndex(&poly->mVerts[0]), -1);
    EXPECT_EQ(table.VertIndex(nullptr), -1);
}
}  // namespace type_merge_table_test
