// Each Johnson solid's description relaxed from a seeded random start, as the library would relax
// it without stored positions, against the published shape the stored positions hold.

#include "kernel/ScriptedServices.h"
#include "library/LibraryEntry.h"
#include "model/SimplePoly.h"
#include "operations/SpringSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace johnson_relaxation_test
{
namespace
{
constexpr int kFirstJohnson = 105;
constexpr unsigned kSeed = 1;
constexpr int kAttempts = 10;

// The pairwise distances of the vertices in use, in order, with the mean edge of the faces as 1.
std::vector<double> ShapeSignature(const SimplePoly& poly)
{
    double edgeSum = 0.0;
    int edges = 0;
    for (int f = 0; f < poly.mNumFaces; ++f)
    {
        const SimpleFace& face = poly.mFaces[f];
        if (face.mFlags & SimpleElem::kTemp)
            continue;
        for (int k = 0; k < face.mNum; ++k)
        {
            Vec3D d;
            Vec3Sub(d, face.GetVert(k)->mPos, face.GetVert((k + 1) % face.mNum)->mPos);
            edgeSum += Vec3Length(d);
            ++edges;
        }
    }
    const double edge = edgeSum / edges;
    std::vector<double> distances;
    for (int i = 0; i < poly.mNumVerts; ++i)
    {
        if (poly.mVerts[i].mFlags & SimpleElem::kTemp)
            continue;
        for (int j = i + 1; j < poly.mNumVerts; ++j)
        {
            if (poly.mVerts[j].mFlags & SimpleElem::kTemp)
                continue;
            Vec3D d;
            Vec3Sub(d, poly.mVerts[i].mPos, poly.mVerts[j].mPos);
            distances.push_back(Vec3Length(d) / edge);
        }
    }
    std::sort(distances.begin(), distances.end());
    return distances;
}

class JohnsonRelaxationTest : public ::testing::TestWithParam<int>
{
};
}  // namespace

TEST_P(JohnsonRelaxationTest, DescriptionRelaxesToThePublishedShape)
{
    const int j = GetParam();
    const LibraryEntry& row = GetLibraryTable()[size_t(kFirstJohnson + j - 1)];
    SCOPED_TRACE(row.mName);
    ScopedScriptedServices scripted;
    std::unique_ptr<SimplePoly> stored = row.CreateSpringPoly(nullptr);
    ASSERT_NE(stored, nullptr);
    const std::optional<std::string> desc = LibraryEntry::GetSpringDesc(&row);
    ASSERT_TRUE(desc);

    SeedSpringRandom(kSeed);
    SpringSystem system;
    ASSERT_TRUE(system.CreateFromDesc(desc->c_str()));
    const double force = system.Settle(kAttempts);
    std::unique_ptr<SimplePoly> relaxed = system.TakeResult();
    ASSERT_NE(relaxed, nullptr);
    // From this seed every description settles; from others a pyramid of J15 or J17 may settle
    // turned inwards, which the comparison below would report.
    ASSERT_LT(force, 1e-7);

    const std::vector<double> want = ShapeSignature(*stored);
    const std::vector<double> got = ShapeSignature(*relaxed);
    ASSERT_EQ(got.size(), want.size());
    double worst = 0.0;
    for (size_t i = 0; i < want.size(); ++i)
        worst = std::max(worst, std::fabs(got[i] - want[i]));
    // A mirror image has the same distances: it counts as the solid.
    EXPECT_LE(worst, 1e-6);
    EXPECT_EQ(scripted.services.CountCalls("MessageBox"), 0);
}

INSTANTIATE_TEST_SUITE_P(EveryJohnsonSolid, JohnsonRelaxationTest, ::testing::Range(1, 93),
                         [](const ::testing::TestParamInfo<int>& info) { return "J" + std::to_string(info.param); });
}  // namespace johnson_relaxation_test
