// The run lists, value groups, colour lists and the header comment block that model files and the
// text exporters share.

#include "SceneTestSupport.h"

#include "kernel/FileHeaderComment.h"
#include "kernel/ScriptedServices.h"
#include "library/ColorList.h"
#include "library/RangeList.h"
#include "library/SceneTokens.h"
#include "model/FacetingSettings.h"
#include "stellation/StellationCell.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace scene_encodings_test
{
namespace
{
// Writes small lists through the scene stream functions, as text or as bytes, and compares them
// with exact expected output; several are then read back from a buffer or a file. Streams read
// from memory start with four version bytes, which must come before the data under test. Colour
// lists are written and read one element per call, with the current run held in variables that the
// caller keeps from call to call. The remaining tests cover runs taken from cell flags, the
// comment block at the head of exported files and a keyword table.
void AddAll(RangeList& list, const std::vector<int>& indices)
{
    for (const int i : indices)
        list.Add(i);
}

std::string RunListText(const std::vector<int>& indices)
{
    return WriteAscii([&](ioFile* f) {
        RangeList list;
        AddAll(list, indices);
        WriteRangeList(list.head, f, kTokHidden, 0);
    });
}

// Writes the colours as one list under "EdgeColors", then reads one colour per element back.
std::string ColorListText(const std::vector<uint32_t>& colors)
{
    return WriteAscii([&](ioFile* f) {
        // The colour writer puts out only the runs, so the token has to be written before the
        // first call.
        ioWriteToken(f, kTokEdgeColors, 0);
        // One state must serve the whole list, since it carries the open run from one call to the
        // next. The last argument is true for the final element, so that the run still open is
        // written.
        ColorListState state;
        for (size_t i = 0; i < colors.size(); ++i)
            WriteColorList(f, 2, colors[i], state, i + 1 == colors.size());
        ioPrintf(f, "\n");
    });
}

std::vector<int32_t> ReadColorsBack(const std::vector<uint32_t>& colors)
{
    // No token is written here, because the entry reader below starts directly at the runs.
    const std::vector<uint8_t> bytes = WriteMemory([&](ioFile* f) {
        ColorListState state;
        for (size_t i = 0; i < colors.size(); ++i)
            WriteColorList(f, 2, colors[i], state, i + 1 == colors.size());
    });
    // The numbers 8 and 10 as little-endian 16-bit values, the same version that is passed when
    // the stream is opened.
    std::vector<uint8_t> stream = {8, 0, 10, 0};
    stream.insert(stream.end(), bytes.begin(), bytes.end());
    ioFilePtr f = ioOpenRead(nullptr, nullptr, kSceneMajorVersion, kSceneMinorVersion, SceneStreamTokenName,
                             SceneStreamMessage, stream.data(), int(stream.size()));
    std::vector<int32_t> read;
    // These two carry the current run between calls: its colour and how many elements it still
    // covers. With none left, the first call has to read a run from the stream.
    int32_t last = -1;
    int32_t left = 0;
    for (size_t i = 0; i < colors.size(); ++i)
        read.push_back(ReadColorListEntry(f.get(), last, left));
    return read;
}
}  // namespace

TEST(RangeListTest, RunsInAsciiAndTheirLines)
{
    struct Case
    {
        const char* name;
        std::vector<int> indices;
        std::vector<std::string> lines;  // the text written; none for nothing at all
    };
    // The number after the token counts runs, not indices: 0, 1, 2, 5, 6, 9 are six indices but
    // three runs. A single index is still written as a pair, and a line holds seven runs at most.
    const Case cases[] = {
        {"runs of three, two and one", {0, 1, 2, 5, 6, 9}, {"Hidden\t3", "  0-2 5-6 9-9"}},
        {"eight runs: seven on a line, the eighth on the next",
         {0, 2, 4, 6, 8, 10, 12, 14},
         {"Hidden\t8", "  0-0 2-2 4-4 6-6 8-8 10-10 12-12", "  14-14"}},
        {"an empty list writes no token", {}, {}},
        {"one index is a run of one", {7}, {"Hidden\t1", "  7-7"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SplitLines(RunListText(c.indices)), c.lines);
        RangeList list;
        AddAll(list, c.indices);
        // "Hidden" and its tab take seven characters, so the text from position 7 is the run
        // count. Where nothing is written the count must be 0.
        EXPECT_EQ(CountRanges(list.head), int(c.lines.empty() ? 0 : std::stoi(c.lines[0].substr(7))));
    }
}

TEST(RangeListTest, BinaryRunListIsTokenValueCountAndPairs)
{
    const std::vector<uint8_t> bytes = WriteMemory([](ioFile* f) {
        // Indices 3 and 4 join into one run and 8 stands alone, so the group holds the two pairs
        // 3-4 and 8-8.
        ValueRangeGroups groups;
        for (const int i : {3, 4, 8})
            groups.Add(0.5f, i);
        WriteValueRangeGroups(groups.first, f, 0, kTokAlpha);
        RangeList plain;
        plain.Add(1);
        WriteRangeList(plain.head, f, kTokHidden, 0);
    });
    ByteReader r(bytes.data(), bytes.size());
    EXPECT_EQ(r.Short(), kTokAlpha);
    EXPECT_EQ(r.Float(), 0.5f);
    EXPECT_EQ(r.Int(), 2);
    EXPECT_EQ(r.Int(), 3);
    EXPECT_EQ(r.Int(), 4);
    EXPECT_EQ(r.Int(), 8);
    EXPECT_EQ(r.Int(), 8);
    // Without a group no value stands before the count.
    EXPECT_EQ(r.Short(), kTokHidden);
    EXPECT_EQ(r.Int(), 1);
    EXPECT_EQ(r.Int(), 1);
    EXPECT_EQ(r.Int(), 1);
    // Nothing may follow the last pair, neither padding nor an end mark.
    EXPECT_TRUE(r.AtEnd());
}

TEST(RangeListTest, NewestValueGroupIsWrittenFirst)
{
    const std::string text = WriteAscii([](ioFile* f) {
        ValueRangeGroups groups;
        groups.Add(0.5f, 0);
        groups.Add(0.25f, 1);
        groups.Add(0.5f, 2);
        groups.Add(0.25f, 3);
        WriteValueRangeGroups(groups.first, f, 0, kTokAlpha);
    });
    const std::vector<std::string> alpha = LinesOf(SplitLines(text), "Alpha");
    // Equal values share a group even when another value comes between them: 0.5 holds indices 0
    // and 2, which do not touch and so make two runs. The 0.25 group was started later, so it
    // comes first.
    ASSERT_EQ(alpha.size(), 2u);
    EXPECT_EQ(alpha[0], "Alpha\t0.25\t2");
    EXPECT_EQ(alpha[1], "Alpha\t0.5\t2");
}

TEST(RangeListTest, RunsReadBackInEveryForm)
{
    const std::vector<int> indices = {0, 1, 2, 5, 6, 9, 30, 31};
    const std::vector<RangePair> expected = {{0, 2}, {5, 6}, {9, 9}, {30, 31}};
    // Shared by the text and binary passes. It takes the token itself, since the list reader
    // starts at the count. A failed assertion leaves only this lambda, not the test.
    auto check = [&](ioFile* f) {
        ASSERT_TRUE(f);
        ASSERT_EQ(ioReadToken(f), kTokHidden);
        // Starts at -1 so that a count the reader never set cannot pass for a result.
        int count = -1;
        std::unique_ptr<RangePair[]> runs = ReadRangeList(f, count);
        ASSERT_EQ(count, int(expected.size()));
        for (int i = 0; i < count; ++i)
        {
            EXPECT_EQ(runs[i].first, expected[size_t(i)].first);
            EXPECT_EQ(runs[i].last, expected[size_t(i)].last);
        }
    };
    ScopedScriptedServices scripted;
    for (const int mode : {kIoAscii, kIoBinary})
    {
        SCOPED_TRACE(mode);
        const std::string path = ScenePath("runs.orva");
        {
            // The inner block closes the file before it is opened for reading; otherwise part of
            // the list might not have reached the disk yet.
            ioFilePtr f = ioOpenWrite(path.c_str(), kSceneMagic, 8, 10, mode, SceneStreamTokenName,
                                      SceneStreamMessage, nullptr);
            RangeList list;
            AddAll(list, indices);
            WriteRangeList(list.head, f.get(), kTokHidden, 0);
        }
        // No mode is passed here, so the reader has to tell text from binary by the file itself.
        ioFilePtr f = ioOpenRead(path.c_str(), kSceneMagic, 8, 10, SceneStreamTokenName, SceneStreamMessage);
        check(f.get());
    }
    EXPECT_EQ(scripted.services.CountCalls("MessageBox"), 0);
}

TEST(RangeListTest, ACountTheStreamCannotHoldAllocatesNothing)
{
    // A count of a million runs followed by one run: eight million bytes are not there.
    std::vector<uint8_t> stream = {8, 0, 10, 0, 0x40, 0x42, 0x0F, 0x00, 1, 0, 0, 0, 2, 0, 0, 0};
    ScopedScriptedServices scripted;
    // The failure mark outlives a single stream. If an earlier test had left it set, the check
    // below would prove nothing.
    ClearSceneFileFailure();
    ioFilePtr f = ioOpenRead(nullptr, nullptr, 8, 10, SceneStreamTokenName, SceneStreamMessage, stream.data(),
                             int(stream.size()));
    // The bytes 40 42 0F 00 are 0x000F4240, or 1,000,000 runs of 8 bytes each, while 8 bytes
    // remain. The count must come back as 0, so that a caller looping up to it touches no run.
    int count = -1;
    EXPECT_EQ(ReadRangeList(f.get(), count), nullptr);
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(SceneFileFailed());
    EXPECT_EQ(scripted.services.CountCalls("MessageBox"), 1);
}

TEST(RangeListTest, RunsOfFlaggedCells)
{
    struct Case
    {
        const char* name;
        std::vector<uint32_t> flags;
        std::vector<RangePair> runs;
    };
    // Only the included bit is tested: 0x1001 belongs to a run and 0x1000 does not. A run that
    // reaches the last cell has no unflagged cell after it to end it, so it needs a case of its
    // own.
    const Case cases[] = {
        {"runs inside", {0, 1, 1, 0, 1, 0}, {{1, 2}, {4, 4}}},
        {"a run open at the end ends at the last cell", {1, 0, 0x1001, 1}, {{0, 0}, {2, 3}}},
        {"no flagged cell", {0, 0x1000, 0}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<std::unique_ptr<StellationCell>> cells;
        for (const uint32_t flags : c.flags)
        {
            // The size before the insertion is the new cell's index, so indices follow list order
            // from 0. The vector owns the cells; the links set below are plain pointers between
            // them.
            cells.push_back(std::make_unique<StellationCell>(nullptr, int(cells.size()), nullptr));
            cells.back()->mFlags = flags;
            if (cells.size() > 1)
            {
                cells[cells.size() - 2]->next = cells.back().get();
                cells.back()->prev = cells[cells.size() - 2].get();
            }
        }
        // Two passes over the same cells: the first gives the number of runs, the second fills an
        // array of exactly that size. Both must be given the same flag, or the array would not
        // fit.
        const int count = CountRangesFromFlags(cells.front().get(), kCellIncluded);
        ASSERT_EQ(count, int(c.runs.size()));
        std::vector<RangePair> runs(static_cast<size_t>(count));
        MakeRangesFromFlags(count, cells.front().get(), kCellIncluded, runs.data());
        for (int i = 0; i < count; ++i)
        {
            EXPECT_EQ(runs[size_t(i)].first, c.runs[size_t(i)].first);
            EXPECT_EQ(runs[size_t(i)].last, c.runs[size_t(i)].last);
        }
    }
}

TEST(ColorListTest, RunsOfEqualColours)
{
    // Red is the low byte and blue the third, so pure red is written as 0x0000ff.
    constexpr uint32_t kWhite = 0xFFFFFF;
    constexpr uint32_t kRed = 0x0000FF;
    constexpr uint32_t kBlue = 0xFF0000;
    struct Case
    {
        const char* name;
        std::vector<uint32_t> colors;
        std::vector<std::string> lines;
    };
    // Each run is a length and a colour. In the last case eight elements make seven runs, because
    // the two blues in the middle share one; the first line takes three runs after the token and
    // the next line the other four.
    const Case cases[] = {
        {"three white edges and one red", {kWhite, kWhite, kWhite, kRed}, {"EdgeColors\t3 0xffffff\t1 0x0000ff"}},
        {"one element is one run of length 1", {kRed}, {"EdgeColors\t1 0x0000ff"}},
        {"three runs on the first line, four on the next",
         {kWhite, kRed, kWhite, kRed, kBlue, kBlue, kRed, kWhite},
         {"EdgeColors\t1 0xffffff\t1 0x0000ff\t1 0xffffff", "  \t1 0x0000ff\t2 0xff0000\t1 0x0000ff\t1 0xffffff"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SplitLines(ColorListText(c.colors)), c.lines);
        // The text was checked above; this goes through the binary form, so both forms are covered
        // for each case.
        const std::vector<int32_t> read = ReadColorsBack(c.colors);
        ASSERT_EQ(read.size(), c.colors.size());
        for (size_t i = 0; i < read.size(); ++i)
            EXPECT_EQ(uint32_t(read[i]), c.colors[i]) << "element " << i;
    }
}

TEST(ColorListTest, ARunOfNoElementsGivesNoColour)
{
    std::vector<uint8_t> stream = {8, 0, 10, 0, 0, 0, 0, 0};
    ioFilePtr f = ioOpenRead(nullptr, nullptr, 8, 10, SceneStreamTokenName, SceneStreamMessage, stream.data(),
                             int(stream.size()));
    // A colour from before the call, so that handing back the old colour could not be mistaken for
    // the -1 that means none.
    int32_t last = 0x123456;
    int32_t left = 0;
    EXPECT_EQ(ReadColorListEntry(f.get(), last, left), -1);
}

TEST(FileHeaderCommentTest, EveryCallersPrefix)
{
    struct Case
    {
        const char* name;
        const char* prefix;
        const char* suffix;
        std::vector<std::string> firstLines;  // before the date line
        std::string dateStart;
        bool blankLine;  // the empty comment line is there, as the last line
    };
    // The DXF prefix ends in a line break, so each comment line becomes two: the group code, then
    // the text. That is why its list ends with a lone 999, which belongs to the date line, and why
    // its date starts without a prefix.
    const Case cases[] = {
        {"model file", "# ", "", {"# Icosahedron", "# Generated by 'Orvane', Version 5.4"}, "# Date: ", true},
        {"metric data", "", "", {"Icosahedron", "Generated by 'Orvane', Version 5.4"}, "Date: ", true},
        {"DXF: every line a 999 group, no blank line",
         "999\n",
         "",
         {"999", "Icosahedron", "999", "Generated by 'Orvane', Version 5.4", "999"},
         "Date: ",
         false},
        {"VRML info: each line quoted",
         "  \"",
         "\"",
         {"  \"Icosahedron\"", "  \"Generated by 'Orvane', Version 5.4\""},
         "  \"Date: ",
         true},
        {"POV-Ray", "// ", "", {"// Icosahedron", "// Generated by 'Orvane', Version 5.4"}, "// Date: ", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> lines = SplitLines(FormatFileHeaderComment(c.prefix, "Icosahedron", c.suffix));
        const size_t n = c.firstLines.size();
        ASSERT_EQ(lines.size(), n + 1 + (c.blankLine ? 1 : 0));
        for (size_t i = 0; i < n; ++i)
            EXPECT_EQ(lines[i], c.firstLines[i]);
        // Finding the text at position 0 means the line begins with it; the date itself changes
        // from run to run and is not compared.
        EXPECT_EQ(lines[n].rfind(c.dateStart, 0), 0u) << lines[n];
        // Something must stand between the start of the line and the suffix, so an empty date
        // fails.
        EXPECT_GT(lines[n].size(), c.dateStart.size() + std::strlen(c.suffix));
        if (c.blankLine)
        {
            // The empty comment line still has its prefix and suffix: "# " keeps its space, and
            // the quoted form is a pair of quotes.
            EXPECT_EQ(lines.back(), std::string(c.prefix) + c.suffix);
        }
    }
}

TEST(FileHeaderCommentTest, OnlyTextStreamsGetIt)
{
    const std::string text = WriteAscii([](ioFile* f) { WriteFileHeaderComment(f, "# ", "Cube", ""); });
    // The name, the generator line, the date and the empty comment line.
    EXPECT_EQ(SplitLines(text).size(), 4u);
    const std::vector<uint8_t> bytes = WriteMemory([](ioFile* f) { WriteFileHeaderComment(f, "# ", "Cube", ""); });
    // A binary stream gets no bytes at all, so a caller can make the same call for either kind
    // without shifting the data that follows.
    EXPECT_TRUE(bytes.empty());
}

// "FacetingCriteria" names the criterion by keyword, both ways.
TEST(SceneEnumTest, FacetingCriterionKeywords)
{
    const struct
    {
        int value;
        const char* keyword;
    } kKeywords[] = {{kFacetingIsohedral, "Isohedral"},
                     {kFacetingDualTidy, "DualTidy"},
                     {kFacetingTidy, "Tidy"},
                     {kFacetingCoplanarVerts, "CoplanarVerts"}};
    for (const auto& k : kKeywords)
    {
        EXPECT_STREQ(ioEnumName(kFacetingCriterionNames, k.value), k.keyword);
        EXPECT_EQ(ioEnumValue(kFacetingCriterionNames, k.keyword), k.value);
    }
    // The entry after the four keywords has a null name and ends the table. A new keyword moves
    // that entry, so this index and the list above change with it.
    EXPECT_EQ(kFacetingCriterionNames[4].name, nullptr);
}
}  // namespace scene_encodings_test
