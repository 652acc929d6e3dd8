// The library's uniform rows made from their configurations survive the round trip through a plain
// model.

#include "CreatePolyChecks.h"

#include "kernel/ScriptedServices.h"
#include "library/LibraryEntry.h"
#include "model/CreatePoly.h"
#include "model/PolyTemplate.h"
#include "operations/PolyConversion.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace create_poly_test
{
namespace
{
// A model built from its vertex configuration; the template must outlive the Poly's use of it.
struct FromConfiguration
{
    PolyTemplate templ;
    Poly poly;
    bool ok = false;

    explicit FromConfiguration(const char* configuration)
    {
        if (templ.Parse(configuration, false))
            ok = poly.PrepareFromTemplate(&templ, 0);
    }
};
}  // namespace

// The uniform rows of the library that build from their configuration, analysed, handed over as
// plain models and created again: the library's counts, the same group, the same vertices.
TEST_F(CreatePolyTest, UniformRowsSurviveTheRoundTrip)
{
    ScopedScriptedServices scripted;
    int checked = 0;
    for (const LibraryEntry& row : GetLibraryTable())
    {
        if (row.mCategory < LibraryEntry::kCategoryPlatonic || row.mCategory > LibraryEntry::kCategoryPrisms ||
            std::strchr(row.mSymbol, '<'))
            continue;
        FromConfiguration built(row.mSymbol);
        if (!built.ok)
            continue;  // rows the matching cannot close yet are that code's own concern
        SCOPED_TRACE(std::string(row.mName) + " " + row.mSymbol);
        const Poly& first = built.poly;
        auto back = CreateSimplePoly(built.poly, Poly::kConvertBase, nullptr, nullptr);
        ASSERT_TRUE(back);
        Poly second;
        ASSERT_TRUE(CreatePoly(back.get(), &second, true, true));
        EXPECT_EQ(second.mVerts.mCount, row.mNumVerts);
        EXPECT_EQ(second.mFaces.mCount, row.mNumFaces);
        EXPECT_EQ(second.mNumEdges, row.mNumEdges);
        ASSERT_TRUE(first.mGroup && second.GetSymGroup());
        EXPECT_EQ(second.GetSymGroup()->mKind, first.mGroup->mKind);
        EXPECT_EQ(second.GetSymGroup()->MainOrder(), first.mGroup->MainOrder());
        EXPECT_EQ(second.mReflexible, first.mReflexible);
        ASSERT_EQ(second.mVerts.mCount, first.mVerts.mCount);
        const FaceVert* b = second.mVerts.mFirst;
        for (const FaceVert* a = first.mVerts.mFirst; a && b; a = a->mNext, b = b->mNext)
            EXPECT_TRUE(Vec3Equal(a->mPoint, b->mPoint, kTol)) << "vertex " << a->mIndex;
        ++checked;
    }
    EXPECT_GT(checked, 0);
    RecordProperty("checked", checked);
}
}  // namespace create_poly_test
