// A model takes its names, description and link from its catalogue row.

#include "library/LibraryEntry.h"
#include "model/Poly.h"
#include "model/PolyTemplate.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace poly_test
{
namespace
{
// n and d are the family parameter as a fraction, carried in mNumber and mPage1: 5 and 1 read as
// "5" in a name, 5 and 2 as "5/2".
LibraryEntry MakeEntry(const char* symbol, const char* name, const char* dualNames, const char* page,
                       uint32_t flags = 0, int n = 0, int d = 0)
{
    LibraryEntry e{};
    e.mSymbol = symbol;
    e.mCategory = 0;
    e.mNumber = n;
    e.mPage1 = d;
    e.mFlags = flags;
    e.mName = name;
    e.mOtherNames = "";
    e.mDualNames = dualNames;
    e.mWythoff = "";
    e.mDescription = "A description.";
    e.mPageName = page;
    return e;
}
}  // namespace

TEST(PolyTest, LibraryEntriesNameTheModel)
{
    struct Case
    {
        const char* name;
        LibraryEntry entry;
        const char* base;
        const char* dual;
        const char* link;
    };
    const uint32_t family = LibraryEntry::kParametricFamily;
    // The parameter replaces the leading N only if the flag is set, the symbol holds <N> and the
    // base name starts with the prefix. The third row shows that the dual follows the base name:
    // its own N-gonal stays because "Antiprism family" has no prefix.
    const Case kCases[] = {
        {"family name takes the parameter",
         MakeEntry("4.4.<N>", "N-gonal prism", "N-gonal bipyramid", "prisms.html", family, 5, 1), "5-gonal prism",
         "5-gonal bipyramid", nullptr},
        {"a fraction for a star family",
         MakeEntry("4.4.<N>", "N-gonal prism", "Dual of prism; bipyramid", "", family, 5, 2), "5/2-gonal prism",
         "Dual of prism", nullptr},
        {"a name without the prefix stays",
         MakeEntry("3.3.3.<N>", "Antiprism family", "N-gonal trapezohedron", "HTTPS://Example.org/a", family, 7, 1),
         "Antiprism family", "N-gonal trapezohedron", "HTTPS://Example.org/a"},
        {"not a family; a page name is no address", MakeEntry("4.4.<N>", "N-gonal prism", "", "p", 0, 6, 1),
         "N-gonal prism", nullptr, nullptr},
        {"no parameter in the symbol", MakeEntry("4.4.6", "N-gonal prism", "", nullptr, family, 6, 1),
         "N-gonal prism", nullptr, nullptr},
        {"the first dual name only", MakeEntry("3.4.3.4", "Cuboctahedron", "Rhombic dodecahedron;RD", "  "),
         "Cuboctahedron", "Rhombic dodecahedron", nullptr},
    };
    Poly poly;
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        // Five of the six rows expect a null link, so a stale one must be there for the call to
        // clear.
        poly.SetLink("old link");
        poly.SetFromLibraryEntry(&c.entry);
        EXPECT_EQ(poly.mLibraryEntry, &c.entry);
        EXPECT_EQ(GetLastLibraryEntry(), &c.entry);
        EXPECT_STREQ(poly.GetBaseName(), c.base);
        // EXPECT_STREQ tells null from "", so an empty dual list has to give null.
        EXPECT_STREQ(poly.GetDualName(), c.dual);
        EXPECT_STREQ(poly.GetComments(), "A description.");
        EXPECT_STREQ(poly.GetLink(), c.link);
    }
    // A null row clears the model's own fields but leaves the last entry recorded.
    poly.SetFromLibraryEntry(nullptr);
    EXPECT_EQ(poly.mLibraryEntry, nullptr);
    EXPECT_EQ(poly.GetBaseName(), nullptr);
    EXPECT_EQ(poly.GetComments(), nullptr);
    EXPECT_NE(GetLastLibraryEntry(), nullptr);
}

// Sources are added in rising precedence: none, then the row's symbol, then a template that
// overrides the row.
TEST(PolyTest, TheNameIsTheConfigurationOrTheSymbol)
{
    Poly poly;
    EXPECT_EQ(poly.GetName(), "");
    LibraryEntry entry = MakeEntry("4.4.<N>", "N-gonal prism", "", "", LibraryEntry::kParametricFamily, 8, 3);
    poly.mLibraryEntry = &entry;
    EXPECT_EQ(poly.GetName(), "4.4.8/3");
    PolyTemplate templ;
    ASSERT_TRUE(templ.Parse("3.5.3.5", false));
    poly.mTemplate = &templ;
    EXPECT_EQ(poly.GetName(), PolyTemplate::GetName(&templ));
    // "4.4.8/3" has no 5, so this rules out both an empty name and the row's symbol.
    EXPECT_NE(poly.GetName().find('5'), std::string::npos);
    // templ is declared after poly and destroyed first, so poly must let go of it here.
    poly.mTemplate = nullptr;
}
}  // namespace poly_test
