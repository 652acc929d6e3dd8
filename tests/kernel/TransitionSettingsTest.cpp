/*
 * Checks the table of transition occasions, the rules that merge, force, invert and draw its
 * records, and the set-ups and text files that replace it as a whole. The table is one
 * program-wide array reached through GetTransitionOccasions, so a test that relies on built-in
 * values resets it first. Record 0 is the default occasion, and an unset value in another record
 * is taken from it when the duration is asked for or when records are merged. The set-up tests
 * fill the table with odd values, copy it, run one operation and compare every record exactly.
 */
#include "kernel/TransitionSettings.h"
#include "kernel/Paths.h"
#include "kernel/TransitionSetups.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace transition_settings_test
{
TEST(TransitionSettings, UnsetValuesFallBackToTheDefaultOccasion)
{
    ResetTransitionOccasions();
    TransitionSettings fresh;
    // The field itself stays unset; only GetDuration resolves it, so code that reads duration
    // directly must expect kUnset.
    EXPECT_EQ(fresh.type, TransitionSettings::kTypeDefault);
    EXPECT_EQ(fresh.duration, TransitionSettings::kUnset);
    EXPECT_DOUBLE_EQ(fresh.GetDuration(), 0.5);
    fresh.duration = 1.25;
    EXPECT_DOUBLE_EQ(fresh.GetDuration(), 1.25);

    // This points at the live table, not at a copy, so the write to record 0 below takes effect at
    // once.
    TransitionSettings* occasions = GetTransitionOccasions();
    EXPECT_EQ(occasions[0].type, 2);  // Sideways
    EXPECT_EQ(occasions[2].type, 6);  // start-up: Shrink & Implode over two seconds
    EXPECT_DOUBLE_EQ(occasions[2].GetDuration(), 2.0);
    EXPECT_DOUBLE_EQ(occasions[3].GetDuration(), 0.5);
    // A record may carry its own angle while leaving the choice of type to the default occasion.
    EXPECT_DOUBLE_EQ(occasions[4].sidewaysAngle, -15.0);
    EXPECT_EQ(occasions[4].type, TransitionSettings::kTypeDefault);

    // A changed default reaches every unset duration.
    occasions[0].duration = 3.0;
    // Record 3 holds no duration of its own and the default is looked up at each call, so it now
    // answers 3.0 instead of 0.5.
    EXPECT_DOUBLE_EQ(occasions[3].GetDuration(), 3.0);
    EXPECT_DOUBLE_EQ(TransitionSettings().GetDuration(), 3.0);
    ResetTransitionOccasions();
    EXPECT_DOUBLE_EQ(TransitionSettings().GetDuration(), 0.5);
}

TEST(TransitionSettings, UndoKindsPlayTheirOccasion)
{
    struct Case
    {
        int kind;
        int occasion;
    };
    // Several undo kinds may share one occasion, as 0, 20, 39 and 43 share 6, and an answer of -1
    // means that the kind has none. The kinds -1 and 61 get that same answer.
    const Case cases[] = {{0, 6},  {20, 6}, {39, 6},  {43, 6},  {1, 3},   {4, 12},  {5, 5},   {6, 7},
                          {8, 7},  {11, 8}, {12, 8},  {16, 10}, {17, 9},  {19, 11}, {33, 4},  {2, -1},
                          {9, -1}, {27, -1}, {34, -1}, {44, -1}, {60, -1}, {-1, -1}, {61, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(UndoKindTransitionPreset(c.kind), c.occasion) << "kind " << c.kind;
}

TEST(TransitionSettings, TypeNamesReadBackAndUnknownsAreRefused)
{
    // Types 0 to 8 have names, and each name must lead back to its own number, so no two types can
    // share one.
    for (int type = 0; type <= 8; ++type)
        EXPECT_EQ(TransitionTypeByName(TransitionTypeName(type)), type) << "type " << type;
    EXPECT_STREQ(TransitionTypeName(6), "Shrink & Implode");
    EXPECT_STREQ(TransitionTypeName(9), "?");
    EXPECT_STREQ(TransitionTypeName(-1), "?");
    EXPECT_EQ(TransitionTypeByName("<Use default>"), 8);
    EXPECT_EQ(TransitionTypeByName("sideways"), -1);  // names are case-sensitive
    // The placeholder given for unknown types is not a name itself; otherwise a bad type could be
    // turned into text and back into something that looks valid.
    EXPECT_EQ(TransitionTypeByName("?"), -1);
    EXPECT_EQ(TransitionTypeByName(nullptr), -1);
}

TEST(TransitionSettings, MergingFillsOnlyUnsetValuesFromTheDefaultOccasion)
{
    ResetTransitionOccasions();
    TransitionSettings merged;
    // Convex hull: Explode & Implode with its own explosion values, the rest from Default.
    ApplyTransitionDefaults(merged, 8);
    // The default record holds duration 0.5, sideways angle 30, orbit count 2 and explode spin 1.
    // The spin of 0.0 below therefore comes from record 8, which shows that zero counts as a set
    // value and is not replaced.
    EXPECT_EQ(merged.type, TransitionSettings::kTypeExplodeImplode);
    EXPECT_DOUBLE_EQ(merged.duration, 0.5);
    EXPECT_DOUBLE_EQ(merged.explosionSize, 0.9);
    EXPECT_DOUBLE_EQ(merged.explodeSpin, 0.0);
    EXPECT_DOUBLE_EQ(merged.sidewaysAngle, 30.0);
    EXPECT_DOUBLE_EQ(merged.orbitCount, 2.0);

    // "Load from file": the Default type with its own angle.
    ApplyTransitionDefaults(merged, 4);
    // The same target is used again, so the call has to overwrite what the first merge left: the
    // type changes from Explode & Implode to Sideways and the angle from 30 to -15.
    EXPECT_EQ(merged.type, TransitionSettings::kTypeSideways);
    EXPECT_DOUBLE_EQ(merged.sidewaysAngle, -15.0);
    EXPECT_DOUBLE_EQ(merged.sidewaysSpin, 3.0);

    // A record with every value set keeps them all.
    TransitionSettings own;
    own.type = TransitionSettings::kTypeOrbit;
    own.duration = 1.5;
    // None of the default values replaced here equals 7, so a value wrongly taken from record 0
    // would show up in the loop below.
    own.shrinkSpin = own.sidewaysAngle = own.sidewaysSpin = own.orbitTilt = 7;
    own.orbitCount = own.orbitSpin = own.explosionSize = own.explodeSpin = 7;
    // The first argument receives the result and the second supplies the values that take
    // precedence over the default occasion.
    MergeTransitionDefaults(merged, own);
    EXPECT_EQ(merged.type, TransitionSettings::kTypeOrbit);
    EXPECT_DOUBLE_EQ(merged.duration, 1.5);
    for (double v : {merged.shrinkSpin, merged.sidewaysAngle, merged.sidewaysSpin, merged.orbitTilt, merged.orbitCount,
                     merged.orbitSpin, merged.explosionSize, merged.explodeSpin})
        EXPECT_DOUBLE_EQ(v, 7.0);
}

TEST(TransitionSettings, TheOutermostForcedOccasionWinsUntilItsScopeEnds)
{
    ResetTransitionOccasions();
    TransitionSettings s;
    {
        TransitionOccasionScope startUp(2);
        {
            // A nested scope does not displace the occasion that is already forced, so 2 stays in
            // force here and not 6.
            TransitionOccasionScope inner(6);
            EXPECT_EQ(GetForcedTransitionOccasion(), 2);
            // The requested occasion 3 is ignored while 2 is forced. Type, duration and explode
            // spin all come from record 2; without the force the same call gives Sideways, as the
            // end of the test shows.
            ApplyTransitionDefaults(s, 3);
            EXPECT_EQ(s.type, TransitionSettings::kTypeShrinkImplode);
            EXPECT_DOUBLE_EQ(s.duration, 2.0);
            EXPECT_DOUBLE_EQ(s.explodeSpin, 2.0);
        }
        // The end of the inner scope must not clear a force that belongs to the outer one.
        EXPECT_EQ(GetForcedTransitionOccasion(), 2);
    }
    EXPECT_EQ(GetForcedTransitionOccasion(), -1);
    ApplyTransitionDefaults(s, 3);
    EXPECT_EQ(s.type, TransitionSettings::kTypeSideways);
}

TEST(TransitionSettings, InversionReversesEachMotion)
{
    ResetTransitionOccasions();
    struct Case
    {
        int type;
        int invertedType;
    };
    // Explode & Implode (5) and Shrink & Implode (6) have distinct names but swap under inversion,
    // while the other types keep their number and change only their values.
    const Case cases[] = {{2, 2}, {3, 3}, {4, 4}, {5, 6}, {6, 5}, {7, 7}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(TransitionTypeName(c.type));
        TransitionSettings s;
        s.type = c.type;
        // The record is both source and target, so the merge has to cope with that. It replaces
        // the unset values with real numbers before the inversion negates or turns them.
        MergeTransitionDefaults(s, s);
        // Copied after the merge, so that the values which must not change are compared with
        // resolved numbers and not with kUnset.
        const TransitionSettings before = s;
        InvertTransitionSettings(s);
        EXPECT_EQ(s.type, c.invertedType);
        const bool sideways = c.type == 2;
        const bool orbit = c.type == 3;
        const bool explodes = c.type >= 5;
        // Previous with the Default occasion slides along 210 degrees with reversed spin.
        EXPECT_DOUBLE_EQ(s.sidewaysAngle, sideways ? 210.0 : before.sidewaysAngle);
        // A sideways move is reversed by half a turn, 30 + 180 = 210 degrees, together with a
        // negated spin; orbits negate both count and spin. Values that belong to another type keep
        // what the merge gave them.
        EXPECT_DOUBLE_EQ(s.sidewaysSpin, sideways ? -3.0 : before.sidewaysSpin);
        EXPECT_DOUBLE_EQ(s.orbitCount, orbit ? -2.0 : before.orbitCount);
        EXPECT_DOUBLE_EQ(s.orbitSpin, orbit ? -4.0 : before.orbitSpin);
        EXPECT_DOUBLE_EQ(s.explodeSpin, explodes ? -1.0 : before.explodeSpin);
        // The shrink spin is left alone for all six types, including the one that swaps to another
        // type.
        EXPECT_DOUBLE_EQ(s.shrinkSpin, before.shrinkSpin);
    }

    int depthInside = -1;
    {
        // A scope built with false adds nothing to the depth, so two open scopes give 1. The depth
        // is read inside the block because the scopes undo their count when it ends.
        InverseTransitionScope on(true);
        InverseTransitionScope off(false);
        depthInside = GetInverseTransitionDepth();
    }
    EXPECT_EQ(depthInside, 1);
    EXPECT_EQ(GetInverseTransitionDepth(), 0);
}

TEST(TransitionSettings, RandomTypesAreMovingTypesAndRepeatWithTheSeed)
{
    SeedTransitionRandom(7);
    std::vector<int> first;
    // Indexed directly by type, so entries 0 and 1 stay unused. The range assertions in the loop
    // must come before the write, as they stop the test before a bad type could index outside the
    // array.
    bool seen[8] = {};
    for (int i = 0; i < 600; ++i)
    {
        const int type = DrawRandomTransitionType();
        ASSERT_GE(type, 2);
        ASSERT_LE(type, 7);
        seen[type] = true;
        first.push_back(type);
    }
    for (int type = 2; type <= 7; ++type)
        EXPECT_TRUE(seen[type]) << "type " << type << " never drawn";
    // Seeding again restarts the sequence, so the 600 recorded draws must come back in the same
    // order.
    SeedTransitionRandom(7);
    for (int expected : first)
        ASSERT_EQ(DrawRandomTransitionType(), expected);
}

TEST(TransitionSettings, ResetForASetUpKeepsOnlyTheDefaultOccasion)
{
    ResetTransitionOccasions();
    // The edit shows that record 0 is put back to its built-in duration of 0.5 and is not merely
    // left as it was.
    GetTransitionOccasions()[0].duration = 9.0;
    ResetTransitionOccasionsToDefault();
    const TransitionSettings* o = GetTransitionOccasions();
    EXPECT_EQ(o[0].type, TransitionSettings::kTypeSideways);
    EXPECT_DOUBLE_EQ(o[0].duration, 0.5);
    for (int i = 1; i < kTransitionOccasionCount; ++i)
    {
        EXPECT_EQ(o[i].type, TransitionSettings::kTypeDefault) << "occasion " << i;
        EXPECT_EQ(o[i].duration, TransitionSettings::kUnset) << "occasion " << i;
        EXPECT_EQ(o[i].explodeSpin, TransitionSettings::kUnset) << "occasion " << i;
    }
    // The records after 0 have lost their own values by now, so the full table is put back for
    // whatever runs next.
    ResetTransitionOccasions();
}

std::string ScratchPath(const char* name)
{
    std::string path;
    // ASSERT_TRUE needs a function returning void, so a failure here is only recorded and the path
    // is still returned.
    EXPECT_TRUE(GetTempFilePath(path, name));
    return path;
}

std::string ReadAll(const std::string& path)
{
    // Binary mode keeps line ends as they are stored, which the comparisons with "\n" depend on. A
    // file that cannot be opened gives an empty string.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteAll(const std::string& path, const std::string& text)
{
    // Truncation removes the text of the previous case, and binary mode keeps "\r\n" as written.
    // The stream closes on return, so the file is complete before it is read.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

bool SameSettings(const TransitionSettings& a, const TransitionSettings& b)
{
    // Compared exactly and without tolerance, because a written number must read back as the same
    // double. A field added to TransitionSettings has to be added here too, or the table tests
    // will not notice its loss.
    return a.type == b.type && a.duration == b.duration && a.shrinkSpin == b.shrinkSpin &&
           a.sidewaysAngle == b.sidewaysAngle && a.sidewaysSpin == b.sidewaysSpin && a.orbitTilt == b.orbitTilt &&
           a.orbitCount == b.orbitCount && a.orbitSpin == b.orbitSpin && a.explosionSize == b.explosionSize &&
           a.explodeSpin == b.explodeSpin;
}

// A table unlike the built-in one in every record: odd values, unset ones, every type.
void FillOddTable()
{
    TransitionSettings* o = GetTransitionOccasions();
    for (int i = 0; i < kTransitionOccasionCount; ++i)
    {
        TransitionSettings s;
        // Record 0 gets type 5, records 1 to 8 their own index, and records 9 to 12 start again at
        // 0.
        s.type = i == 0 ? 5 : i % 9;
        // Records 1, 4, 7 and 10 leave the duration unset; the others hold thirds, which have no
        // short exact decimal form.
        s.duration = i % 3 == 1 ? TransitionSettings::kUnset : 1.0 / 3.0 + i;
        // For record 0 this gives negative zero, which the file must show as "-0". SameSettings
        // cannot see the sign, since -0.0 == 0.0.
        s.shrinkSpin = -0.1 * i;
        // The default record may not hold unset values, and a file in which it does is refused, so
        // record 0 gets a number where the others stay unset.
        s.sidewaysAngle = i == 0 ? 12.5 : TransitionSettings::kUnset;
        s.sidewaysSpin = 1e-9 * (i + 1);
        s.orbitTilt = 89.95;
        s.orbitCount = i == 0 ? 3 : TransitionSettings::kUnset;
        s.orbitSpin = -7;
        s.explosionSize = 123456.789;
        s.explodeSpin = i;
        o[i] = s;
    }
}

std::vector<TransitionSettings> CopyTable()
{
    const TransitionSettings* o = GetTransitionOccasions();
    return std::vector<TransitionSettings>(o, o + kTransitionOccasionCount);
}

bool TableIs(const std::vector<TransitionSettings>& table)
{
    const TransitionSettings* o = GetTransitionOccasions();
    for (int i = 0; i < kTransitionOccasionCount; ++i)
        if (!SameSettings(o[i], table[size_t(i)]))
            return false;
    return true;
}

TEST(TransitionSetups, BuiltInSetUpsAreFoundInAnyCaseAndLoadTheirTable)
{
    EXPECT_EQ(FindBuiltInTransitionSetup("<Recommended>"), 0);
    EXPECT_EQ(FindBuiltInTransitionSetup("<recommended>"), 0);
    EXPECT_EQ(FindBuiltInTransitionSetup("<SAME FOR ALL - ORBIT>"), 3);
    EXPECT_EQ(FindBuiltInTransitionSetup("<Same for all - explode & implode>"), 7);
    // Letter case is ignored, but the angle brackets are part of the name.
    EXPECT_EQ(FindBuiltInTransitionSetup("Recommended"), -1);
    EXPECT_EQ(FindBuiltInTransitionSetup(""), -1);
    EXPECT_EQ(BuiltInTransitionSetupName(8), nullptr);

    ResetTransitionOccasions();
    const std::vector<TransitionSettings> builtIn = CopyTable();
    for (int index = 1; index < kBuiltInTransitionSetupCount; ++index)
    {
        SCOPED_TRACE(BuiltInTransitionSetupName(index));
        // Filled anew for each set-up, so a record that the set-up fails to overwrite is noticed.
        FillOddTable();
        ApplyBuiltInTransitionSetup(index);
        const TransitionSettings* o = GetTransitionOccasions();
        TransitionSettings expectedDefault = builtIn[0];
        expectedDefault.type = index;  // 1 Random ... 7 Explode & Implode, in list order
        EXPECT_TRUE(SameSettings(o[0], expectedDefault));
        for (int i = 1; i < kTransitionOccasionCount; ++i)
            EXPECT_TRUE(SameSettings(o[i], TransitionSettings())) << "occasion " << i;
    }
    // The loop ends with set-up 7; this ties that number to the named constant.
    EXPECT_EQ(GetTransitionOccasions()[0].type, TransitionSettings::kTypeExplodeImplode);
    FillOddTable();
    ApplyBuiltInTransitionSetup(0);
    EXPECT_TRUE(TableIs(builtIn)) << "<Recommended> restores every built-in value";
}

TEST(TransitionSetups, NamesAreEscapedIntoFileNamesAndBack)
{
    struct NameCase
    {
        const char* name;
        const char* file;
    };
    // Each escaped byte becomes "%" and two lowercase hex digits, so "/" gives %2f. The percent
    // sign is escaped as well, or "50%" could not be told from the start of an escape. The two
    // UTF-8 bytes of the accented letter are escaped one by one.
    const NameCase kCases[] = {
        {"a/b", "a%2fb.fadeSetup"},
        {"Slow orbit (2) & more_=+-!@#$^.,", "Slow orbit (2) & more_=+-!@#$^.,.fadeSetup"},
        {"50%", "50%25.fadeSetup"},
        {"x:y*?\"<>|\\", "x%3ay%2a%3f%22%3c%3e%7c%5c.fadeSetup"},
        {"caf\xc3\xa9", "caf%c3%a9.fadeSetup"},
    };
    for (const NameCase& c : kCases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TransitionSetupFileName(c.name), c.file);
        EXPECT_EQ(TransitionSetupNameOfFile(c.file), c.name);
    }
}

TEST(TransitionSetups, AWrittenTableReadsBackExactly)
{
    const std::string path = ScratchPath("roundtrip.fadeSetup");
    FillOddTable();
    const std::vector<TransitionSettings> written = CopyTable();
    ASSERT_TRUE(WriteTransitionSetup(path));
    ResetTransitionOccasions();
    // Makes sure that the reset really changed the table; otherwise a read that does nothing would
    // pass the next check.
    ASSERT_FALSE(TableIs(written));
    ASSERT_TRUE(ReadTransitionSetup(path));
    EXPECT_TRUE(TableIs(written));
    const std::string text = ReadAll(path);
    // Searching backwards from position 0 can match only at the start of the text, so this tests
    // for a prefix.
    EXPECT_EQ(text.rfind("Orvane transition set-up 1\n", 0), 0u) << "a version line first";
    // This is record 0 of the odd table: index 0, type 5, one third in the fewest digits that read
    // back exactly, then -0 from -0.1 * 0 and the remaining values in field order.
    EXPECT_NE(text.find("\n0 5 0.3333333333333333 -0 12.5 1e-09 89.95 3 -7 123456.789 0\n"),
              std::string::npos)
        << "numbers as short as reads back exactly";
    EXPECT_FALSE(WriteTransitionSetup(ScratchPath("no-such-folder/x.fadeSetup")));
    ResetTransitionOccasions();
}

TEST(TransitionSetups, AnUnsoundFileIsRefusedWholeAndTheTableStays)
{
    const std::string path = ScratchPath("edited.fadeSetup");
    ResetTransitionOccasions();
    ASSERT_TRUE(WriteTransitionSetup(path));
    const std::string good = ReadAll(path);
    // The record lines of the good file, the version line and comment before them.
    std::vector<std::string> lines;
    std::istringstream in(good);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    // One version line, one comment line and thirteen records.
    ASSERT_EQ(lines.size(), 15u);
    const std::string head = lines[0] + "\n";
    auto records = [&](int from, int to) {
        std::string text;
        for (int i = from; i < to; ++i)
            text += lines[size_t(2 + i)] + "\n";
        return text;
    };
    const std::string defaults = "0 2 0.5 3 30 3 15 2 4 4 1\n";
    // The cases below are edits of this typed line, so it must match the real record 0; otherwise
    // they could be refused for another reason than the one they name.
    ASSERT_EQ(lines[2] + "\n", defaults);
    struct BadCase
    {
        const char* name;
        std::string text;
    };
    // Each case departs from a good file in one respect, so its name tells which rule the reader
    // has dropped. A "-" stands for an unset value, which is allowed in other records but not in
    // the default one.
    const BadCase kCases[] = {
        {"empty", ""},
        {"another version", "Orvane transition set-up 2\n" + records(0, 13)},
        {"no version line", records(0, 13)},
        {"twelve records", head + records(0, 12)},
        {"fourteen records", head + records(0, 13) + lines[14] + "\n"},
        {"records out of order", head + records(1, 2) + lines[2] + "\n" + records(2, 13)},
        {"type 9", head + "0 9 0.5 3 30 3 15 2 4 4 1\n" + records(1, 13)},
        {"negative type", head + "0 -1 0.5 3 30 3 15 2 4 4 1\n" + records(1, 13)},
        {"fractional type", head + "0 2.5 0.5 3 30 3 15 2 4 4 1\n" + records(1, 13)},
        {"Default uses the default", head + "0 8 0.5 3 30 3 15 2 4 4 1\n" + records(1, 13)},
        {"Default value unset", head + "0 2 - 3 30 3 15 2 4 4 1\n" + records(1, 13)},
        {"not a number", head + "0 2 nan 3 30 3 15 2 4 4 1\n" + records(1, 13)},
        {"infinite", head + "0 2 0.5 inf 30 3 15 2 4 4 1\n" + records(1, 13)},
        {"overflow", head + "0 2 0.5 3 1e999 3 15 2 4 4 1\n" + records(1, 13)},
        {"negative duration", head + defaults + "1 3 -0.5 - - - - - - - -\n" + records(2, 13)},
        {"number with junk", head + "0 2 0.5x 3 30 3 15 2 4 4 1\n" + records(1, 13)},
        {"value missing", head + "0 2 0.5 3 30 3 15 2 4 4\n" + records(1, 13)},
        {"value too many", head + "0 2 0.5 3 30 3 15 2 4 4 1 1\n" + records(1, 13)},
        {"trailing text", good + "more\n"},
    };
    // The odd table differs from the built-in records used in the cases, so a reader that stores
    // records before it has checked the whole file would be caught.
    FillOddTable();
    const std::vector<TransitionSettings> before = CopyTable();
    for (const BadCase& c : kCases)
    {
        SCOPED_TRACE(c.name);
        WriteAll(path, c.text);
        EXPECT_FALSE(ReadTransitionSetup(path));
        EXPECT_TRUE(TableIs(before));
    }
    EXPECT_FALSE(ReadTransitionSetup(ScratchPath("missing.fadeSetup")));
    EXPECT_TRUE(TableIs(before));
    // Hand-edited but sound: blank lines, comments, Windows line ends, a zero duration, unset values.
    WriteAll(path, head + "\r\n# mine\r\n" + defaults + "1 0 0 - - - - - - - -\r\n\r\n" + records(2, 13));
    EXPECT_TRUE(ReadTransitionSetup(path));
    EXPECT_EQ(GetTransitionOccasions()[1].type, TransitionSettings::kTypeNone);
    // A duration of zero is a real value and must stay distinct from the unset one written as "-".
    EXPECT_EQ(GetTransitionOccasions()[1].duration, 0.0);
    EXPECT_EQ(GetTransitionOccasions()[1].shrinkSpin, TransitionSettings::kUnset);
    ResetTransitionOccasions();
}
}  // namespace transition_settings_test
