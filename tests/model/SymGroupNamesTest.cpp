/*
 * Checks the text that symmetry groups give for themselves: their symbols in three notations, the
 * names of kinds and reflections, and the labels of their axes. Symbols are looked up by three
 * routes, from a built group, from a descriptor and from bare kind, reflection and order numbers,
 * and the tables hold all routes to the same strings. Null, out-of-range numbers and pairs that
 * form no valid group are covered as well, since each has a fixed text of its own.
 */
#include "model/SymDescriptor.h"
#include "model/SymGroup.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace sym_group_names_test
{
namespace
{
using G = SymGroup;

// Typed nulls, because the symbol functions accept either a group or a descriptor and a bare
// nullptr would not say which one is meant.
const SymGroup* const kNoGroup = nullptr;
const SymDescriptor* const kNoDescriptor = nullptr;

std::unique_ptr<SymGroup> MakeGroup(int kind, int reflection, int n = 1)
{
    std::unique_ptr<SymGroup> g = SymGroup::Create(kind, n);
    // Create takes only the kind and the order, so the reflection has to be set before any symbol
    // is read.
    g->SetReflectionKind(reflection);
    return g;
}

struct SymbolCase
{
    int kind;
    int reflection;
    // Order of the main axis. It shows only in the dihedral and pyramidal symbols; the other kinds
    // give the same text whatever it is.
    int n;
    // The number after S is twice n, as the rotation-reflection turns by half a step: n = 5 gives
    // S10.
    const char* schoenflies;
    // Orders are run together while they have one digit and separated by dots once one has two:
    // *225 for n = 5, *2.2.12 for n = 12. A star or cross already separates, so D10d is 2*10.
    const char* orbifold;
    // Forms with a leading 2+ carry 2n as well: n = 3 gives [2+,6] for D3d and n = 5 gives
    // [2+,10+] for S10.
    const char* coxeter;
};

// The point groups in the three notations of the published tables. Coxeter's brackets are written
// in one of their equivalent forms: [1,n] for [n], [4,3+] for [3+,4], [2+,2n+] for [2n+,2+].
const SymbolCase kPublished[] = {
    {G::kIcosahedral, G::kHorizontal, 5, "Ih", "*532", "[5,3]"},
    {G::kIcosahedral, G::kChiral, 5, "I", "532", "[5,3]+"},
    {G::kOctahedral, G::kHorizontal, 4, "Oh", "*432", "[4,3]"},
    {G::kOctahedral, G::kChiral, 4, "O", "432", "[4,3]+"},
    {G::kTetrahedral, G::kHorizontal, 3, "Th", "3*2", "[4,3+]"},
    {G::kTetrahedral, G::kDiagonal, 3, "Td", "*332", "[3,3]"},
    {G::kTetrahedral, G::kChiral, 3, "T", "332", "[3,3]+"},
    {G::kDihedral, G::kHorizontal, 12, "D12h", "*2.2.12", "[2,12]"},
    {G::kDihedral, G::kHorizontal, 5, "D5h", "*225", "[2,5]"},
    {G::kDihedral, G::kVertical, 3, "D3d", "2*3", "[2+,6]"},
    {G::kDihedral, G::kVertical, 10, "D10d", "2*10", "[2+,20]"},
    {G::kDihedral, G::kChiral, 2, "D2", "222", "[2,2]+"},
    {G::kDihedral, G::kChiral, 11, "D11", "2.2.11", "[2,11]+"},
    {G::kPyramidal, G::kHorizontal, 6, "C6h", "6*", "[2,6+]"},
    {G::kPyramidal, G::kVertical, 2, "C2v", "*22", "[1,2]"},
    {G::kPyramidal, G::kVertical, 12, "C12v", "*12.12", "[1,12]"},
    {G::kPyramidal, G::kRotationReflection, 5, "S10", "5x", "[2+,10+]"},
    {G::kPyramidal, G::kRotationReflection, 2, "S4", "2x", "[2+,4+]"},
    {G::kPyramidal, G::kChiral, 7, "C7", "77", "[1,7]+"},
    {G::kPyramidal, G::kChiral, 10, "C10", "10.10", "[1,10]+"},
    {G::kNoSymmetry, G::kHorizontal, 1, "Cs", "1*", "[ ]"},
    {G::kNoSymmetry, G::kCentralInversion, 1, "Ci", "1x", "[2+,2+]"},
    {G::kNoSymmetry, G::kChiral, 1, "C1", "11", "[ ]+"},
};
}  // namespace

TEST(SymGroupNames, GroupsCarryTheirPublishedSymbols)
{
    for (const SymbolCase& c : kPublished)
    {
        SCOPED_TRACE(c.schoenflies);
        // This table may hold only pairs that form a group; the next test takes the others. D3d
        // and D10d are listed with the vertical reflection, although their symbol ends in d.
        ASSERT_TRUE(SymGroup::IsValidReflection(c.kind, c.reflection));
        std::unique_ptr<SymGroup> g = MakeGroup(c.kind, c.reflection, c.n);
        EXPECT_STREQ(SymGroup::GetSchoenflies(g.get()), c.schoenflies);
        EXPECT_STREQ(SymGroup::GetOrbifold(g.get()), c.orbifold);
        EXPECT_STREQ(SymGroup::GetCoxeter(g.get()), c.coxeter);
        const std::string joined = std::string(c.schoenflies) + "\t" + c.orbifold + "\t" + c.coxeter;
        EXPECT_EQ(SymGroup::GetSymbols(g.get(), "\t"), joined);

        // The same from a descriptor.
        SymDescriptor d;
        // Kind, order and reflection are enough for naming; the remaining members keep their
        // defaults.
        d.mKind = c.kind;
        d.mN = c.n;
        d.mReflection = c.reflection;
        EXPECT_STREQ(SymGroup::GetSchoenflies(&d), c.schoenflies);
        EXPECT_STREQ(SymGroup::GetOrbifold(&d), c.orbifold);
        EXPECT_STREQ(SymGroup::GetCoxeter(&d), c.coxeter);
        EXPECT_EQ(SymGroup::GetSymbols(&d, " / "),
                  std::string(c.schoenflies) + " / " + c.orbifold + " / " + c.coxeter);
    }
}

// Every kind with every reflection kind, at n = 4: the valid pairs give the published symbols,
// the others read as the nearest group the letters can name, and unknown kinds as "???".
TEST(SymGroupNames, SymbolsAreTotalOverKindsAndReflections)
{
    // Six kinds times six reflections, then two kinds just outside the range. The notations may
    // disagree on an invalid pair: 3/2 keeps its letter as D4d, while the other two fall back to
    // the chiral 224 and [2,4]+. An unknown kind still gets a C with its order in the first
    // notation only.
    const SymbolCase table[] = {
        {0, 0, 4, "Ih", "*532", "[5,3]"},   {0, 1, 4, "Iv", "532", "[5,3]+"},   {0, 2, 4, "Id", "532", "[5,3]+"},
        {0, 3, 4, "I", "532", "[5,3]+"},    {0, 4, 4, "I", "532", "[5,3]+"},    {0, 5, 4, "I", "532", "[5,3]+"},
        {1, 0, 4, "Oh", "*432", "[4,3]"},   {1, 1, 4, "Ov", "432", "[4,3]+"},   {1, 2, 4, "Od", "432", "[4,3]+"},
        {1, 3, 4, "O", "432", "[4,3]+"},    {1, 4, 4, "O", "432", "[4,3]+"},    {1, 5, 4, "O", "432", "[4,3]+"},
        {2, 0, 4, "Th", "3*2", "[4,3+]"},   {2, 1, 4, "Tv", "332", "[3,3]+"},   {2, 2, 4, "Td", "*332", "[3,3]"},
        {2, 3, 4, "T", "332", "[3,3]+"},    {2, 4, 4, "T", "332", "[3,3]+"},    {2, 5, 4, "T", "332", "[3,3]+"},
        {3, 0, 4, "D4h", "*224", "[2,4]"},  {3, 1, 4, "D4d", "2*4", "[2+,8]"},  {3, 2, 4, "D4d", "224", "[2,4]+"},
        {3, 3, 4, "D4", "224", "[2,4]+"},   {3, 4, 4, "D4", "224", "[2,4]+"},   {3, 5, 4, "D4", "224", "[2,4]+"},
        {4, 0, 4, "C4h", "4*", "[2,4+]"},   {4, 1, 4, "C4v", "*44", "[1,4]"},   {4, 2, 4, "C4d", "44", "[1,4]+"},
        {4, 3, 4, "S8", "4x", "[2+,8+]"},   {4, 4, 4, "C4", "44", "[1,4]+"},    {4, 5, 4, "C4", "44", "[1,4]+"},
        {5, 0, 4, "Cs", "1*", "[ ]"},       {5, 1, 4, "Cs", "1*", "[ ]"},       {5, 2, 4, "Cs", "1*", "[ ]"},
        {5, 3, 4, "Cs", "1*", "[ ]"},       {5, 4, 4, "Ci", "1x", "[2+,2+]"},   {5, 5, 4, "C1", "11", "[ ]+"},
        {6, 0, 4, "C4h", "???", "???"},     {-1, 5, 4, "C4", "???", "???"},
    };
    for (const SymbolCase& c : table)
    {
        SCOPED_TRACE(std::to_string(c.kind) + "/" + std::to_string(c.reflection));
        // These functions take bare numbers, so a pair can be named without building a group for
        // it.
        EXPECT_STREQ(SchoenfliesSymbol(c.kind, c.reflection, c.n), c.schoenflies);
        EXPECT_STREQ(OrbifoldSymbol(c.kind, c.reflection, c.n), c.orbifold);
        EXPECT_STREQ(CoxeterSymbol(c.kind, c.reflection, c.n), c.coxeter);
    }
}

// The last argument tells whether a null group belongs to a four-dimensional model. It matters
// only when the group is null, and without it the null group is named like C1.
TEST(SymGroupNames, NullGroupIsTheTrivialGroupOrBlankForFourDimensionalModels)
{
    // A polyhedron's.
    EXPECT_STREQ(SymGroup::GetSymbols(kNoGroup, "\t"), "C1\t11\t[ ]+");
    EXPECT_STREQ(SymGroup::GetSchoenflies(kNoGroup, false), "C1");
    EXPECT_STREQ(SymGroup::GetOrbifold(kNoGroup, false), "11");
    EXPECT_STREQ(SymGroup::GetCoxeter(kNoGroup, false), "[ ]+");
    EXPECT_STREQ(SymGroup::GetSymbols(kNoGroup, ", ", false), "C1, 11, [ ]+");

    // A 4D model's.
    EXPECT_STREQ(SymGroup::GetSchoenflies(kNoGroup, true), "---");
    EXPECT_STREQ(SymGroup::GetOrbifold(kNoGroup, true), "---");
    EXPECT_STREQ(SymGroup::GetCoxeter(kNoGroup, true), "---");
    // A single blank mark stands for the whole list, not three of them joined by the separator.
    EXPECT_STREQ(SymGroup::GetSymbols(kNoGroup, "\t", true), "---");
    // A group, or a descriptor, is named all the same.
    std::unique_ptr<SymGroup> oh = MakeGroup(G::kOctahedral, G::kHorizontal);
    EXPECT_STREQ(SymGroup::GetSymbols(oh.get(), " ", true), "Oh *432 [4,3]");
    EXPECT_STREQ(SymGroup::GetSchoenflies(kNoDescriptor), "C1");
    EXPECT_STREQ(SymGroup::GetOrbifold(kNoDescriptor), "11");
    EXPECT_STREQ(SymGroup::GetCoxeter(kNoDescriptor), "[ ]+");
    EXPECT_STREQ(SymGroup::GetSymbols(kNoDescriptor, "\t"), "C1\t11\t[ ]+");
}

TEST(SymGroupNames, KindAndReflectionNames)
{
    // The position in the list is the numeric value of the kind, so a change in the order of the
    // kinds shows up here. The checks at -1 and 6 sit just outside both ends of the range.
    const char* kinds[] = {"Icosahedral",     "Octahedral",       "Tetrahedral",
                           "N-fold Dihedral", "N-fold Pyramidal", "No Symmetry"};
    for (int k = 0; k < 6; ++k)
        EXPECT_STREQ(SymGroup::GetKindName(k), kinds[k]);
    EXPECT_STREQ(SymGroup::GetKindName(-1), "???");
    EXPECT_STREQ(SymGroup::GetKindName(6), "???");
    // The given number replaces the N of the plain name; a name without an N ignores it, as
    // Tetrahedral does with 3.
    EXPECT_STREQ(SymGroup::FormatKindName(G::kDihedral, 7), "7-fold Dihedral");
    EXPECT_STREQ(SymGroup::FormatKindName(G::kPyramidal, 12), "12-fold Pyramidal");
    EXPECT_STREQ(SymGroup::FormatKindName(G::kTetrahedral, 3), "Tetrahedral");

    const char* reflections[] = {"Horizontal Reflection", "Vertical Reflection", "Diagonal Reflection",
                                 "Rotation-Reflection",   "Central Inversion",   "Chiral (No Reflection)"};
    for (int r = 0; r < 6; ++r)
        EXPECT_STREQ(SymGroup::GetReflectionKindName(r), reflections[r]);
    EXPECT_STREQ(SymGroup::GetReflectionKindName(-1), "???");
    EXPECT_STREQ(SymGroup::GetReflectionKindName(6), "???");

    EXPECT_STREQ(SymGroup::GetName(kNoGroup), "Unknown");
    EXPECT_STREQ(SymGroup::GetReflectionName(kNoGroup), "Unknown");
    std::unique_ptr<SymGroup> d5 = MakeGroup(G::kDihedral, G::kVertical, 5);
    EXPECT_STREQ(SymGroup::GetName(d5.get()), "5-fold Dihedral");
    EXPECT_STREQ(SymGroup::GetReflectionName(d5.get()), "Vertical Reflection");
    std::unique_ptr<SymGroup> ih = MakeGroup(G::kIcosahedral, G::kHorizontal);
    EXPECT_STREQ(SymGroup::GetName(ih.get()), "Icosahedral");
}

TEST(SymGroupNames, AxisTexts)
{
    std::unique_ptr<SymGroup> ico = SymGroup::Create(G::kIcosahedral);
    std::unique_ptr<SymGroup> c5 = SymGroup::Create(G::kPyramidal, 5);
    // One request and its answer. The group pointers are borrowed from the owners above, which
    // live until the end of the test.
    struct Case
    {
        const SymGroup* group;
        const char* name;
        // Picks an axis set: for the icosahedral group 0, 1 and 2 are the 5-, 3- and 2-fold sets.
        int i;
        // True when the label gives the order of the axis. With no group, or an index past its
        // sets, the label counts instead, from one: index 2 gives 3rd and index 10 gives 11th.
        bool result;
        const char* text;
    };
    // Sit on is followed by a small axis, while Along and Turn About take a capital one, so the
    // noun follows the style of the phrase. A null, empty or blank phrase leaves the label alone,
    // with no space in front.
    const Case cases[] = {
        {ico.get(), "Sit on", 0, true, "Sit on 5-fold axis"},
        {ico.get(), nullptr, 2, true, "2-fold Axis"},
        {ico.get(), "", 1, true, "3-fold Axis"},
        {ico.get(), "  ", 1, true, "3-fold Axis"},
        {ico.get(), "Along", 1, true, "Along 3-fold Axis"},
        {ico.get(), "Turn About", 0, true, "Turn About 5-fold Axis"},
        // A blank in the first place does not make the phrase a sentence.
        {ico.get(), " on", 0, true, " on 5-fold Axis"},
        {c5.get(), "Along", 2, false, "Along 3rd Axis"},
        {c5.get(), "Sit on", 0, true, "Sit on 5-fold axis"},
        {c5.get(), "Sit on", 3, false, "Sit on 4th axis"},
        {c5.get(), "Along", 10, false, "Along 11th Axis"},
        {c5.get(), nullptr, 2, false, "3rd Axis"},
        {kNoGroup, "Along", 0, false, "Along 1st Axis"},
        {kNoGroup, "Along", 1, false, "Along 2nd Axis"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        // Filled beforehand, so a function that appended to the text or left it untouched would
        // fail.
        std::string out = "left over";
        EXPECT_EQ(SymGroup::GetAxisText(c.group, out, c.name, c.i), c.result);
        EXPECT_EQ(out, c.text);
    }
}
}  // namespace sym_group_names_test
