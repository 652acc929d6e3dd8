/*
 * Checks catalogue rows and the helpers around them: counts of the dual, symbols and parameters,
 * names, categories, library folders, model file names, file-backed entries, the parameter prompt
 * and spring descriptions. Row(position) hands out the shared catalogue row itself, so a call to
 * SetParams or a write to a field stays in force for the later steps of the same test, and several
 * expectations depend on that order. Where a message or prompt could appear, a
 * ScopedScriptedServices object supplies the answers and records the calls, which the tests then
 * count.
 */
#include "LibraryStateFixture.h"

#include "kernel/ScriptedServices.h"
#include "library/LibraryCategory.h"
#include "library/LibraryEntry.h"
#include "library/LibraryFileNames.h"
#include "library/LibraryFolder.h"
#include "library/LibraryParameter.h"
#include "polytope4d/Polytope4DOptions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace library_entry_test
{
namespace
{
using L = LibraryEntry;

class LibraryEntryTest : public LibraryStateTest
{
};

// Zero-based positions in the catalogue, as taken by Row and returned by GetLibraryPosition. They
// are not model numbers, although the Icosahedron happens to have 4 for both its position and its
// Wenninger number.
constexpr int kCube = 1;
constexpr int kOctahedron = 2;
constexpr int kIcosahedron = 4;
constexpr int kHeptagrammicPrism1 = 87;
constexpr int kNgonalPrism = 96;
constexpr int kNgonalAntiprism = 97;
constexpr int kDegenerate = 98;
constexpr int kJ1 = 105;
constexpr int kJ2 = 106;
constexpr int kTesseract = 265;
constexpr int kSixteenCell = 266;
constexpr int kNgonalPyramid = 244;
constexpr int kNgonalCupola = 249;
constexpr int kNgonalCuploid = 254;
}  // namespace

TEST_F(LibraryEntryTest, DualCountsSwapFacesAndVerticesOrCellsAndVertices)
{
    // In three dimensions faces and vertices change places and edges stay: the cube's 6 faces
    // become 6 vertices, its 8 vertices become 8 faces, and the 12 edges remain. A polyhedron has
    // 0 cells either way.
    EXPECT_EQ(Row(kCube).GetNumVerts(true), 6);
    EXPECT_EQ(Row(kCube).GetNumFaces(true), 8);
    EXPECT_EQ(Row(kCube).GetNumEdges(true), 12);
    EXPECT_EQ(Row(kCube).GetNumCells(true), 0);
    // The dual of the tesseract is the 16-cell, a row of its own.
    const L& tesseract = Row(kTesseract);
    const L& sixteen = Row(kSixteenCell);
    // In four dimensions the swap pairs cells with vertices and also faces with edges. The
    // tesseract has 8 cells, 24 faces, 32 edges and 16 vertices, so its dual must report 16, 32,
    // 24 and 8.
    EXPECT_EQ(tesseract.GetNumCells(true), sixteen.GetNumCells(false));
    EXPECT_EQ(tesseract.GetNumFaces(true), sixteen.GetNumFaces(false));
    EXPECT_EQ(tesseract.GetNumEdges(true), sixteen.GetNumEdges(false));
    EXPECT_EQ(tesseract.GetNumVerts(true), sixteen.GetNumVerts(false));
    EXPECT_EQ(sixteen.GetNumVerts(true), tesseract.GetNumVerts(false));
}

TEST_F(LibraryEntryTest, SymbolsAndParameters)
{
    L& antiprism = Row(kNgonalAntiprism);
    // The symbol is built from the parameters now stored in the row, so each SetParams changes
    // what GetSymbol returns. A denominator of 1 is left out, giving "9" rather than "9/1".
    ASSERT_TRUE(antiprism.SetParams(9, 2, true));
    EXPECT_EQ(L::GetSymbol(&antiprism), "9/2.3.3.3");
    ASSERT_TRUE(antiprism.SetParams(9, 1, true));
    EXPECT_EQ(L::GetSymbol(&antiprism), "9.3.3.3");
    EXPECT_EQ(L::GetSymbol(&Row(kNgonalPyramid)), "Y 5");

    // A prism row without the family flag reads its parameters from its symbol, whatever its fields.
    int n = 0, d = 0;
    Row(kHeptagrammicPrism1).GetParams(n, d);
    EXPECT_EQ(n, 7);
    EXPECT_EQ(d, 2);
    // A symbol without a slash in its first term yields the denominator 1, so callers get a usable
    // fraction and not a leftover from the previous call, here 2.
    Row(83).GetParams(n, d);  // "6.4.4"
    EXPECT_EQ(n, 6);
    EXPECT_EQ(d, 1);

    EXPECT_EQ(L::GetSymbol(nullptr), "");
    // A leading "?" makes GetSymbol return an empty text. The row is copied first so that the
    // catalogue's own symbol stays as it was.
    L hidden = Row(kCube);
    hidden.mSymbol = "?4.4.4";
    EXPECT_EQ(L::GetSymbol(&hidden), "");
}

TEST_F(LibraryEntryTest, WenningerNumbersAndPages)
{
    EXPECT_EQ(Row(kIcosahedron).GetWenningerNumber(), 4);
    EXPECT_EQ(Row(kIcosahedron).GetModelsPage(), 17);
    EXPECT_EQ(Row(kIcosahedron).GetDualModelsPage(), 9);
    // These positions mix Johnson, family and 4D rows that have no Wenninger number. The number
    // and both page lookups must then agree on -1, so a caller can test any of the three.
    for (int position : {kJ1, 200, 230, 241, kNgonalPrism, kTesseract})
    {
        SCOPED_TRACE(Row(position).mName);
        EXPECT_EQ(Row(position).GetWenningerNumber(), -1);
        EXPECT_EQ(Row(position).GetModelsPage(), -1);
        EXPECT_EQ(Row(position).GetDualModelsPage(), -1);
    }
}

TEST_F(LibraryEntryTest, DualNames)
{
    // Only the first name of the dual is returned, and a null entry gives an empty text rather
    // than a failure.
    EXPECT_EQ(L::GetDualFirstName(&Row(kOctahedron)), "Cube");
    EXPECT_EQ(L::GetDualFirstName(&Row(kCube)), "Octahedron");
    EXPECT_EQ(L::GetDualFirstName(nullptr), "");

    struct Case
    {
        const L* entry;
        const char* text;
        bool expected;
    };
    // IsDualName compares with the first dual name exactly: case matters, a whole list of names
    // does not match, and blanks do not count as empty. An entry without a dual name matches the
    // empty text, and a null entry matches a null text.
    const Case kCases[] = {
        {&Row(kOctahedron), "Cube", true},
        {&Row(kOctahedron), "cube", false},
        {&Row(kOctahedron), "Cube; Hexahedron", false},
        {&Row(kOctahedron), "  ", false},
        {&Row(kDegenerate), "", true},
        {&Row(kDegenerate), "x", false},
        {nullptr, nullptr, true},
        {nullptr, "Cube", false},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.text ? c.text : "(null)");
        EXPECT_EQ(L::IsDualName(c.entry, c.text), c.expected);
    }
}

TEST_F(LibraryEntryTest, CategoryTree)
{
    // Category numbers run from 0 to 18; on either side of that range the name is null. Search
    // Results is number 0 and has no subcategories, while the tree proper starts at 1.
    EXPECT_STREQ(GetLibraryCategoryName(0), "Search Results");
    EXPECT_STREQ(GetLibraryCategoryName(5), "Kepler-Poinsot");
    EXPECT_EQ(GetLibraryCategoryDepth(5), 3);
    EXPECT_STREQ(GetLibraryCategoryName(18), "Demo 4D Polytopes");
    EXPECT_EQ(GetLibraryCategoryName(19), nullptr);
    EXPECT_EQ(GetLibraryCategoryName(-1), nullptr);

    struct Case
    {
        int category;
        int subcategories;
    };
    // The count takes in all levels below a category, not just its direct children: category 1
    // gives 17, which covers 2 to 18. Leaves and numbers out of range both give 0, so 0 alone does
    // not prove that a category exists.
    const Case kCases[] = {{0, 0}, {1, 17}, {2, 11}, {3, 2}, {6, 6}, {4, 0}, {13, 0}, {14, 0}, {18, 0}, {19, 0},
                           {-1, 0}};
    for (const Case& c : kCases)
        EXPECT_EQ(GetNumLibrarySubcategories(c.category), c.subcategories) << c.category;

    // Every row lies in the whole tree; no row carries an inner node of it.
    for (const L& row : GetLibraryTable())
    {
        EXPECT_TRUE(IsInLibraryCategory(row.mCategory, 1)) << row.mName;
        EXPECT_EQ(GetNumLibrarySubcategories(row.mCategory), 0) << row.mName;
    }
    // Category 2 has 11 categories below it, 3 to 13, so 12 lies inside and 14 is the first one
    // outside.
    EXPECT_TRUE(IsInLibraryCategory(12, 2));
    EXPECT_FALSE(IsInLibraryCategory(14, 2));
}

TEST_F(LibraryEntryTest, FoldersOutsideTheThreeAreNotLookedFor)
{
    // The text is filled beforehand to show that a failed lookup empties the path instead of
    // leaving the old value for the caller to use by mistake. Valid folder numbers are 0 to 2.
    std::string path = "unchanged";
    EXPECT_FALSE(GetLibraryFolderPath(path, 3));
    EXPECT_FALSE(GetLibraryFolderPath(path, -1));
    EXPECT_TRUE(path.empty());
    ASSERT_NE(GetLibraryFolder(1), nullptr);
    EXPECT_STREQ(GetLibraryFolder(1)->mDisplayName, "4D Library");
    EXPECT_STREQ(GetLibraryFolder(1)->mFolderName, "OrvaneMaxLib");
    EXPECT_EQ(GetLibraryFolder(3), nullptr);
}

TEST_F(LibraryEntryTest, AFolderBesideTheProgramIsFound)
{
    namespace fs = std::filesystem;
    // The link /proc/self/exe gives the program's real location, so the test does not depend on
    // the working directory. It exists on Linux only.
    const fs::path folder = fs::read_symlink("/proc/self/exe").parent_path() / "GeomagLib";
    std::string path;
    std::error_code error;
    // remove deletes a directory only when it is empty, so a filled library folder survives this
    // line. The error code overload reports that failure without throwing.
    fs::remove(folder, error);  // an empty one left by an interrupted run
    // Besides the program's own directory, its parent is examined. A folder in either place could
    // be found by the lookup and spoil the expectation below that nothing is there yet.
    if (fs::exists(folder) || fs::exists(folder.parent_path().parent_path() / "GeomagLib"))
        GTEST_SKIP() << "a real library folder is installed beside the tests";
    // The failing lookup has to come before the folder is created; together the two calls show
    // that it is the new folder that gets found.
    EXPECT_FALSE(GetLibraryFolderPath(path, 2));
    fs::create_directory(folder);
    EXPECT_TRUE(GetLibraryFolderPath(path, 2));
    EXPECT_EQ(fs::path(path), folder);
    fs::remove(folder);
}

TEST_F(LibraryEntryTest, ModelFileNames)
{
    struct StripCase
    {
        const char* path;
        const char* stripped;
    };
    // The .orva ending is removed whatever its case, but not when it is the whole name, since
    // nothing would be left. Other endings stay, and a dot in a directory name is not taken for an
    // extension.
    const StripCase kStrip[] = {
        {"dir/Cube.orva", "dir/Cube"}, {"Cube.ORVA", "Cube"}, {".orva", ".orva"},
        {"Cube.off", "Cube.off"},       {"a.b/Cube", "a.b/Cube"}, {"Cube", "Cube"},
    };
    for (const StripCase& c : kStrip)
    {
        std::string path = c.path;
        StripModelFileExtension(path);
        EXPECT_EQ(path, c.stripped) << c.path;
    }

    // The prefix is dropped regardless of case, and so is a closing bracket group that holds
    // numbers, such as "(3)" or "(5/2; 3)". "(x)" stays because it holds a letter, and "(3)" alone
    // stays because no name precedes it. With keep set, .orva comes back in lower case, but .off
    // does not come back. A source shorter than the prefix gives an empty name.
    const struct
    {
        const char* source;
        bool keep;
        const char* prefix;
        const char* name;
    } kStripNames[] = {
        {"verf-of-Cube (3).orva", false, "verf-of-", "Cube"},
        {"verf-of-Cube (3).orva", true, "verf-of-", "Cube.orva"},
        {"VERF-OF-Cube.ORVA", true, "verf-of-", "Cube.orva"},
        {"Rhombicuboctahedron (5/2; 3)", false, "", "Rhombicuboctahedron"},
        {"Great (x)", false, "", "Great (x)"},
        {")", false, "", ")"},
        {"(3)", false, "", "(3)"},
        {"Cube (3).off", true, "", "Cube"},
        {"cell-of-", false, "cell-of-", ""},
        {"ab", false, "cell-of-", ""},
    };
    for (const auto& c : kStripNames)
        EXPECT_EQ(StripModelFileName(c.source, c.keep, c.prefix), c.name) << c.source;
    // Only the part after the last slash is compared, without regard to case, so a directory that
    // begins with the prefix does not count. A name shorter than the prefix simply fails to match.
    EXPECT_TRUE(IsModelFileWithPrefix("/models/VERF-of-600-cell.orva", "verf-of-"));
    EXPECT_FALSE(IsModelFileWithPrefix("/verf-of-models/600-cell.orva", "verf-of-"));
    EXPECT_FALSE(IsModelFileWithPrefix("verf-o", "verf-of-"));

    std::string path = "Cube";
    // The extension is added only when no known one is present, and .OFF counts as known in
    // capitals too, so "Cube.OFF" does not grow a second ending.
    AddModelFileExtension(path);
    EXPECT_EQ(path, "Cube.orva");
    path = "Cube.OFF";
    AddModelFileExtension(path);
    EXPECT_EQ(path, "Cube.OFF");

    // A slash would separate directories in a path, so a fraction such as 3/2 is written 3;2 in a
    // file name and turned back for display.
    std::string name = "3/2 and 5/3";
    ToSemicolonNames(name);
    EXPECT_EQ(name, "3;2 and 5;3");
    char buffer[] = "a;b;c";
    ToSlashNames(buffer);
    EXPECT_STREQ(buffer, "a/b/c");
    // A null buffer is accepted by both conversions. The cast is needed to pick the char pointer
    // overload.
    ToSlashNames(static_cast<char*>(nullptr));
    ToSemicolonNames(static_cast<char*>(nullptr));

    // The display name depends on a global setting: while it is on, the "verf-of-" prefix is
    // hidden, and while it is off only the directory is cut. The setting outlives the calls, hence
    // the step below that turns it on again.
    ASSERT_TRUE(GetAutoGeneratePolychora());
    EXPECT_STREQ(GetLibraryFileDisplayName("/lib/4D/Verf-Of-tesseract.orva"), "tesseract.orva");
    EXPECT_STREQ(GetLibraryFileDisplayName("cube.orva"), "cube.orva");
    SetAutoGeneratePolychora(false);
    EXPECT_STREQ(GetLibraryFileDisplayName("/lib/4D/verf-of-tesseract.orva"), "verf-of-tesseract.orva");
    SetAutoGeneratePolychora(true);
    EXPECT_EQ(GetLibraryFileDisplayName(nullptr), nullptr);
}

TEST_F(LibraryEntryTest, FileEntriesOwnTheirTexts)
{
    // Built-in rows own nothing.
    L cube = Row(kCube);
    cube.FreeStrings();
    EXPECT_STREQ(cube.mName, "Cube");
    // The position follows from the address, not the contents: an identical copy outside the table
    // gives -1.
    EXPECT_EQ(GetLibraryPosition(&cube), -1);
    EXPECT_EQ(GetLibraryPosition(&Row(kCube)), kCube);

    // The entry lives on the heap and its texts are released separately. FreeStrings has to run
    // before delete, and it sets the name to null so that the freed text cannot be reached through
    // the entry.
    L* entry = CreateFileEntry("/models/Cube.orva");
    ASSERT_NE(entry, nullptr);
    EXPECT_STREQ(entry->mName, "/models/Cube.orva");
    EXPECT_TRUE(entry->mFlags & L::kFileEntry);
    EXPECT_EQ(L::GetSymbol(entry), "");
    entry->FreeStrings();
    EXPECT_EQ(entry->mName, nullptr);
    delete entry;

    L& chosen = GetChosenFileEntry();
    EXPECT_EQ(chosen.mSymbol, nullptr);
    EXPECT_EQ(chosen.mFlags, L::kFileEntry);
    // There is one shared entry for the chosen file, so a second path replaces the first.
    SetChosenFilePath("first.orva");
    SetChosenFilePath("second.orva");
    EXPECT_STREQ(GetChosenFileEntry().mName, "second.orva");
}

TEST_F(LibraryEntryTest, PrismaticFaceCounts)
{
    struct Case
    {
        uint32_t kind;
        int n;
        int d;
        int faces;
    };
    // A prism n/d has n sides plus two bases, and each base falls into gcd(n, d) polygons: 5/2
    // gives 5 + 2 = 7, and 6/2 gives 6 + 2 * 2 = 10. For 4/2 the bases would be digons, which are
    // not counted, leaving 4. An antiprism has 2n sides, so 5/2 gives 10 + 2 = 12.
    const Case kCases[] = {
        {L::kPrismFamily, 5, 2, 7},       {L::kAntiprismFamily, 5, 2, 12}, {L::kPrismFamily, 6, 2, 10},
        {L::kPrismFamily, 4, 2, 4},       {L::kPrismFamily, 3, 1, 5},      {L::kAntiprismFamily, 4, 1, 10},
        {L::kPyramidFamily, 5, 1, 7},  // any other kind counts as a prism
    };
    for (const Case& c : kCases)
        EXPECT_EQ(PrismaticFaceCount(c.kind, c.n, c.d), c.faces) << c.n << "/" << c.d;

    // Against the catalogue's own prisms and antiprisms.
    for (int position = 76; position <= 95; ++position)
    {
        const L& row = Row(position);
        int n = 0, d = 0;
        row.GetParams(n, d);
        const uint32_t kind = std::strstr(row.mSymbol, ".3.3.3") ? L::kAntiprismFamily : L::kPrismFamily;
        EXPECT_EQ(PrismaticFaceCount(kind, n, d), row.mNumFaces) << row.mName;
    }
}

TEST_F(LibraryEntryTest, SetParamsChecksTheFamilies)
{
    ScopedScriptedServices scope;
    L& pyramid = Row(kNgonalPyramid);
    // SetParams stores the values before it checks them, so after a refusal the row holds 5 and 3.
    // The denominator is kept in mPage1. A caller that needs the old values must save them itself.
    EXPECT_FALSE(pyramid.SetParams(5, 3, true));
    EXPECT_EQ(pyramid.mNumber, 5);  // kept though refused
    EXPECT_EQ(pyramid.mPage1, 3);
    ASSERT_EQ(scope.services.CountCalls("MessageBox"), 1);
    EXPECT_EQ(scope.services.LastCall()->text, "Illegal pyramid base");
    // With the last argument false the refusal is silent, so the message count stays at 1.
    EXPECT_FALSE(pyramid.SetParams(10000, 1, false));
    EXPECT_EQ(scope.services.CountCalls("MessageBox"), 1);
    EXPECT_TRUE(pyramid.SetParams(7, 3, true));

    // The N-gonal prism carries no family flag and takes anything.
    EXPECT_TRUE(Row(kNgonalPrism).SetParams(0, 7, true));
    EXPECT_TRUE(Row(kNgonalPrism).SetParams(9, 3, true));
    EXPECT_EQ(scope.services.CountCalls("MessageBox"), 1);
}

TEST_F(LibraryEntryTest, PromptLibraryParameter)
{
    ScopedScriptedServices scope;
    EXPECT_FALSE(PromptLibraryParameter(nullptr, nullptr, true));
    // A row that is not a family needs no parameter and succeeds without a prompt, even when
    // asking is requested; a null entry fails.
    EXPECT_TRUE(PromptLibraryParameter(&Row(kCube), nullptr, true));
    EXPECT_EQ(scope.services.calls.size(), 0u);

    L& pyramid = Row(kNgonalPyramid);
    // The 4 stored here is not used as the start value. With no current entry the pyramid starts
    // from 5, and without asking that value is stored directly.
    pyramid.mNumber = 4;
    EXPECT_TRUE(PromptLibraryParameter(&pyramid, nullptr, false));
    EXPECT_EQ(pyramid.mNumber, 5);
    EXPECT_EQ(pyramid.mPage1, 1);
    EXPECT_EQ(scope.services.calls.size(), 0u);

    // Asked: a refused value shows the family's message and asks again from the typed text.
    scope.services.PushText("6");
    scope.services.PushText("4");
    EXPECT_TRUE(PromptLibraryParameter(&pyramid, nullptr, true));
    EXPECT_EQ(pyramid.mNumber, 4);
    ASSERT_EQ(scope.services.CountCalls("Prompt"), 2);
    EXPECT_EQ(scope.services.calls[0].text, "Enter a value for <<N>");
    ASSERT_EQ(scope.services.promptStarts.size(), 2u);
    EXPECT_EQ(scope.services.promptStarts[0], "5");
    EXPECT_EQ(scope.services.promptStarts[1], "6");
    EXPECT_EQ(scope.services.CountCalls("MessageBox"), 1);

    // The value starts from the current entry's parameter when that is a family too; Cancel stops.
    scope.services.Clear();
    L& cupola = Row(kNgonalCupola);
    cupola.mNumber = 3;
    // The false marks this answer as cancelled. The pyramid then keeps the 4 accepted earlier,
    // although the prompt had opened with the cupola's 3.
    scope.services.PushText("", false);
    EXPECT_FALSE(PromptLibraryParameter(&pyramid, &cupola, true));
    ASSERT_EQ(scope.services.promptStarts.size(), 1u);
    EXPECT_EQ(scope.services.promptStarts[0], "3");
    EXPECT_EQ(pyramid.mNumber, 4);

    // A current star family row starts the text as n/d, which is read back whole.
    scope.services.Clear();
    L* cuploid = &Row(kNgonalCuploid);
    ASSERT_TRUE(cuploid->mFlags & L::kCuploidFamily);
    // The row serves as both the entry and the current one. Had only the leading 7 of "7/2" been
    // read back, the denominator would have become 1.
    ASSERT_TRUE(cuploid->SetParams(7, 2, false));
    EXPECT_TRUE(PromptLibraryParameter(cuploid, cuploid, false));
    EXPECT_EQ(cuploid->mNumber, 7);
    EXPECT_EQ(cuploid->mPage1, 2);
    scope.services.PushText("7/2", false);
    EXPECT_FALSE(PromptLibraryParameter(&pyramid, cuploid, true));
    ASSERT_EQ(scope.services.promptStarts.size(), 1u);
    EXPECT_EQ(scope.services.promptStarts[0], "7/2");

    // With no family current the cuploids start from a star base, which opens as it stands.
    scope.services.Clear();
    // The row is set to 5/1 so that a result of 5/2 can only come from the start text. No answer
    // is queued, so the prompt hands back the text it opened with.
    cuploid->mNumber = 5;
    cuploid->mPage1 = 1;
    EXPECT_TRUE(PromptLibraryParameter(cuploid, nullptr, true));
    ASSERT_EQ(scope.services.promptStarts.size(), 1u);
    EXPECT_EQ(scope.services.promptStarts[0], "5/2");
    EXPECT_EQ(cuploid->mNumber, 5);
    EXPECT_EQ(cuploid->mPage1, 2);
    EXPECT_EQ(scope.services.CountCalls("MessageBox"), 0);

    // Without asking, a refused start value fails at once and stays stored.
    scope.services.Clear();
    // The 9 is written straight into the field, so no check of the cupola itself adds a message to
    // the count below.
    cupola.mNumber = 9;
    EXPECT_FALSE(PromptLibraryParameter(&pyramid, &cupola, false));
    EXPECT_EQ(pyramid.mNumber, 9);
    EXPECT_EQ(scope.services.CountCalls("Prompt"), 0);
    EXPECT_EQ(scope.services.CountCalls("MessageBox"), 1);
}

TEST_F(LibraryEntryTest, SpringDescriptions)
{
    ScopedScriptedServices scope;
    // An empty optional means that the row has no spring description, which differs from the empty
    // text of a spring row without data, checked further down.
    EXPECT_FALSE(L::GetSpringDesc(nullptr));
    EXPECT_FALSE(L::GetSpringDesc(&Row(kCube)));
    EXPECT_FALSE(L::GetSpringDesc(&Row(kNgonalPrism)));  // a family, but not spring-built

    const std::optional<std::string> j1 = L::GetSpringDesc(&Row(kJ1));
    ASSERT_TRUE(j1);
    // Each bracket lists the corners of one face. The square pyramid has its base 4 1 0 3 and four
    // triangles that share the apex 2; in the pentagonal pyramid below the apex is 5.
    EXPECT_EQ(*j1, "h (4 1 0 3) (1 4 2) (0 1 2) (3 0 2) (4 3 2)");
    const std::optional<std::string> j2 = L::GetSpringDesc(&Row(kJ2));
    ASSERT_TRUE(j2);
    EXPECT_EQ(*j2, "h (0 1 2 3 4) (1 0 5) (2 1 5) (3 2 5) (4 3 5) (0 4 5)");
    // A row without data has an empty text.
    const std::optional<std::string> none = L::GetSpringDesc(&Row(198));
    ASSERT_TRUE(none);
    EXPECT_EQ(*none, "");

    L& cupola = Row(kNgonalCupola);
    ASSERT_TRUE(cupola.SetParams(7, 3, true));
    const std::optional<std::string> desc = L::GetSpringDesc(&cupola);
    ASSERT_TRUE(desc);
    // Searching backwards from position 0 tests only the beginning of the text. For the base 7/3
    // the second term has twice as many corners, hence 14/3.
    EXPECT_EQ(desc->rfind("L7/3 L+14/3 (0 1 2 3 4 5 6)/3 ", 0), 0u) << *desc;

    // Invalid parameters give no description, after the family's message.
    cupola.mPage1 = 2;
    // The denominator was changed without SetParams, so the check must happen inside
    // GetSpringDesc. The cupola takes 7/3 but refuses 7/2.
    EXPECT_FALSE(L::GetSpringDesc(&cupola));
    EXPECT_EQ(scope.services.LastCall()->text.rfind("Illegal cupola base\n\n", 0), 0u);
}
}  // namespace library_entry_test
