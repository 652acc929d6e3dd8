/*
 * Puts a fake one-row catalogue behind the model's lookups and checks that the row and its texts
 * reach a parsed template and the poly prepared from it. The lookups are shared state, so they are
 * installed before parsing and put back afterwards. A second pass installs empty lookups and
 * expects parsing to succeed all the same.
 */
#include "model/CatalogueLookups.h"
#include "model/Poly.h"
#include "model/PolyTemplate.h"

#include <gtest/gtest.h>

namespace catalogue_lookups_test
{
namespace
{
// A catalogue of one row, which every template matches; the model never looks inside a row.
int gRowStandIn = 0;
// Only the address counts: the tests compare this pointer and never read through it.
const LibraryEntry* const kRow = reinterpret_cast<const LibraryEntry*>(&gRowStandIn);

const LibraryEntry* EveryTemplatesRow(const PolyTemplate&)
{
    return kRow;
}

bool DescribeTheRow(const LibraryEntry* row, CatalogueRowFacts& facts)
{
    // A foreign row is refused before facts is touched.
    if (row != kRow)
        return false;
    facts = CatalogueRowFacts();
    facts.name = "Test Row";
    facts.dualName = "Test Dual";
    facts.description = "One row";
    facts.link = "https://example.org/row";
    facts.symbol = "T";
    facts.vertStellationMark = true;
    return true;
}

// Installs the one-row catalogue and puts back what was installed before.
class OneRowCatalogue
{
public:
    OneRowCatalogue() { SetCatalogueLookups(CatalogueLookups{EveryTemplatesRow, DescribeTheRow}); }
    ~OneRowCatalogue() { SetCatalogueLookups(mSaved); }

private:
    // The initializer runs before the constructor's body, so this holds the earlier lookups, not
    // the test's own.
    CatalogueLookups mSaved = GetCatalogueLookups();
};
}  // namespace

TEST(CatalogueLookupsTest, TheModelTakesRowsAndTheirNamesFromTheInstalledAnswers)
{
    {
        OneRowCatalogue catalogue;
        PolyTemplate templ;
        ASSERT_TRUE(templ.Parse("4.4.4", false));
        EXPECT_EQ(templ.mLibraryEntry, kRow);
        Poly poly;
        ASSERT_TRUE(poly.PrepareFromTemplate(&templ, 0));
        EXPECT_EQ(poly.mLibraryEntry, kRow);
        EXPECT_STREQ(poly.GetBaseName(), "Test Row");
        EXPECT_STREQ(poly.GetDualName(), "Test Dual");
        EXPECT_STREQ(poly.GetComments(), "One row");
        EXPECT_STREQ(poly.GetLink(), "https://example.org/row");
        EXPECT_FALSE(poly.GetSide(false).mLibraryFlag);
        // Only vertStellationMark was set in the facts, so just this side carries the flag.
        EXPECT_TRUE(poly.GetSide(true).mLibraryFlag);
    }
    // Without answers a template finds no row and a row tells nothing.
    const CatalogueLookups saved = GetCatalogueLookups();
    SetCatalogueLookups(CatalogueLookups{});
    PolyTemplate templ;
    const bool parsed = templ.Parse("4.4.4", false);
    const LibraryEntry* row = templ.mLibraryEntry;
    CatalogueRowFacts facts;
    const bool described = DescribeCatalogueRow(kRow, facts);
    // Restored before the checks below, which therefore use results held in locals.
    SetCatalogueLookups(saved);
    EXPECT_TRUE(parsed);
    EXPECT_EQ(row, nullptr);
    EXPECT_FALSE(described);
}
}  // namespace catalogue_lookups_test
