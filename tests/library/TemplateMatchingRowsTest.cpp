// The library's prism and antiprism rows, matched from their configurations.

#include "TemplateMatchingChecks.h"

#include "kernel/ScriptedServices.h"
#include "library/LibraryEntry.h"
#include "model/SymGroup.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace template_matching_test
{
// The prism and antiprism rows open through builders of their own; matched from their configuration
// instead, they close with the counts of the row and the n-fold dihedral group, reflexible.
TEST(TemplateMatching, PrismRowsMatchFromTheirConfigurationToo)
{
    ScopedScriptedServices scripted;
    int rows = 0;
    for (const LibraryEntry& row : GetLibraryTable())
    {
        if (row.mCategory != LibraryEntry::kCategoryPrisms || std::strchr(row.mSymbol, '<'))
            continue;
        SCOPED_TRACE(row.mSymbol);
        ++rows;
        const Built b(row.mSymbol);
        ASSERT_TRUE(b.ok);
        const Poly& p = b.poly;
        EXPECT_EQ(p.mFaces.mCount, row.mNumFaces);
        EXPECT_EQ(p.mNumEdges, row.mNumEdges);
        EXPECT_EQ(p.mVerts.mCount, row.mNumVerts);
        ASSERT_TRUE(p.mGroup);
        EXPECT_EQ(p.mGroup->mKind, SymGroup::kDihedral);
        EXPECT_EQ(p.mGroup->MainOrder(), std::atoi(row.mSymbol));
        EXPECT_TRUE(p.mReflexible);
        ExpectOnSphereWithEqualEdges(b);
    }
    EXPECT_EQ(rows, 20);
    EXPECT_EQ(scripted.services.CountCalls("MessageBox"), 0);
}
}  // namespace template_matching_test
