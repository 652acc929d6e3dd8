// The smaller readers' fuzz seeds, replayed through the fuzz targets' own entry points in the ordinary
// build, whole and damaged: every input is read or refused, and what is read is sound.

#include "ReaderInputs.h"

#include "PolyBuilder.h"
#include "kernel/ScriptedServices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace reader_inputs_replay_test
{
namespace
{
namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Replays stored inputs through a table of reader targets, each paired with a function that takes
// bytes, reports whether they were read and returns whether the outcome is sound. The sweep test
// lists a target's files, replays each one whole, then replays the damaged copies made from it.
// The other tests pin exact results for single seeds or for text written in place. The transition
// setup reader works on a table that outlives a call, so its checks depend on what the last read
// left there.
Bytes ReadBytes(const fs::path& path)
{
    // Binary mode keeps line endings and control bytes as they are on disk. A file that does not
    // open gives an empty vector.
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The seeds of a target, and its findings when it has any: folders named as the target, less a
// "_reader" at its end.
std::vector<fs::path> InputsOf(std::string target)
{
    // "off_reader" becomes "off" and so finds off_seeds and off_findings, while "off_open" keeps
    // its name and finds off_open_seeds.
    if (target.ends_with("_reader"))
        target.resize(target.size() - 7);
    std::vector<fs::path> files;
    for (const char* kind : {"_seeds", "_findings"})
    {
        // A folder that does not exist adds nothing, so a target without findings needs no special
        // case.
        const fs::path folder = fs::path(ORVANE_FUZZ_DIR) / (target + kind);
        if (fs::is_directory(folder))
            for (const fs::directory_entry& entry : fs::directory_iterator(folder))
                if (entry.is_regular_file())
                    files.push_back(entry.path());
    }
    // A directory is iterated in no specified order; sorting makes the inputs run in the same
    // order on each machine.
    std::sort(files.begin(), files.end());
    return files;
}

// Cut short at 17 places and bytes set to four values at 19 places.
std::vector<Bytes> Damaged(const Bytes& whole)
{
    std::vector<Bytes> out;
    // The step rounds down, so 100 bytes give a step of 5 and 20 cuts, at 0, 5 and on to 95. The
    // minimum of 1 keeps the loop moving when the input is shorter than 17 bytes. The first cut is
    // at 0, so the empty input is tried too.
    for (size_t cut = 0; cut < whole.size(); cut += std::max<size_t>(1, whole.size() / 17))
        out.emplace_back(whole.begin(), whole.begin() + long(cut));
    for (size_t at = 0; at < whole.size(); at += std::max<size_t>(1, whole.size() / 19))
        for (uint8_t value : {uint8_t(0x00), uint8_t(0xff), uint8_t('9'), uint8_t('<')})
        {
            // Each copy starts from the whole input, so it differs in one byte at most. It equals
            // the original when that byte already had the value, which is one reason a damaged
            // copy may still be read.
            Bytes changed = whole;
            changed[at] = value;
            out.push_back(std::move(changed));
        }
    return out;
}

// The verdict on the input and the soundness of the result are kept apart: a refusal is a good
// outcome as long as it is a sound one.
struct Reader
{
    const char* target;
    // Reads one input; false when the verdict is unsound (whatever it was).
    std::function<bool(const Bytes&, bool& read)> replay;
};

// Each entry adapts one reader to the common call and decides what "read" and "sound" mean for it.
std::vector<Reader> Readers()
{
    return {
        {"off_reader",
         [](const Bytes& b, bool& read) {
             bool sound = true;
             std::string problem;
             // A refusal that leaves the problem text empty counts as unsound, so the reader must
             // say why it refused.
             read = reader_inputs::ReadOffInput(b.data(), b.size(), sound, problem);
             return sound && (read || !problem.empty());
         }},
        {"off_open",
         [](const Bytes& b, bool& read) {
             bool sound = true;
             std::string problem;
             read = reader_inputs::OpenOffInput(b.data(), b.size(), sound, problem);
             return sound && (read || !problem.empty());
         }},
        {"expression",
         [](const Bytes& b, bool& read) {
             double value = 0.0;
             // The value is not looked at here; any verdict passes, and the replay shows only that
             // evaluation comes back.
             read = reader_inputs::EvaluateInput(b.data(), b.size(), value);
             return true;
         }},
        {"transition_setup",
         [](const Bytes& b, bool& read) {
             // The round trip takes no argument: it checks the table that this read has just
             // filled, so it must come directly after it, and it is skipped when the input was
             // refused.
             read = reader_inputs::ReadTransitionSetupInput(b.data(), b.size());
             return !read || reader_inputs::TransitionSetupRoundTrips();
         }},
        {"text_list",
         [](const Bytes& b, bool& read) {
             // A new cube for each input keeps the effects of one list from reaching the next.
             Poly poly;
             BuildPoly(poly, CubeSpec(), true);
             read = reader_inputs::ReadTextListInput(b.data(), b.size(), poly);
             return true;
         }},
        {"update_reply",
         [](const Bytes& b, bool& read) {
             const UpdateReply reply = reader_inputs::ParseUpdateReplyInput(b.data(), b.size());
             // Any reply kind but a version page counts as not read, yet the soundness check runs
             // on every kind.
             read = reply.kind == UpdateReply::kVersion;
             return reader_inputs::SoundUpdateReply(reply);
         }},
        {"tour_file",
         [](const Bytes& b, bool& read) {
             std::vector<std::unique_ptr<TourEvent>> events;
             int scenes = 0;
             read = reader_inputs::ReadTourInput(b.data(), b.size(), events, scenes);
             return reader_inputs::SoundTour(read, events);
         }},
        {"image_list",
         [](const Bytes& b, bool& read) {
             std::vector<ImageListLine> lines;
             read = reader_inputs::ReadImageListInput(b.data(), b.size(), lines);
             return reader_inputs::SoundImageListLines(lines);
         }},
        {"vertex_figure",
         [](const Bytes& b, bool& read) {
             const std::unique_ptr<Polytope4D> polytope = reader_inputs::GrowFromVertexFigureInput(b.data(), b.size());
             read = polytope != nullptr;
             return !polytope || reader_inputs::SoundPolychoron(*polytope);
         }},
        {"planes_table",
         [](const Bytes& b, bool& read) {
             Poly model;
             const std::unique_ptr<SimplePoly> solid = reader_inputs::BuildPlanesTableInput(b.data(), b.size(), model);
             read = solid != nullptr;
             // Two results are compared here: the solid must be sound, and the model built along
             // with it must have the same number of faces.
             return !solid || (reader_inputs::SoundOffModel(*solid) && model.mFaces.mCount == solid->mNumFaces);
         }},
    };
}

TEST(ReaderInputsReplay, EverySeedIsReadAndEveryDamagedCopyReadOrRefusedSoundly)
{
    ScopedScriptedServices scope;
    // The seeds that are not what their reader accepts, on purpose.
    const std::vector<std::string> refused = {"update_reply_seeds/die", "update_reply_seeds/html",
                                              "planes_table_seeds/bad_expression"};
    for (const Reader& reader : Readers())
    {
        SCOPED_TRACE(reader.target);
        const std::vector<fs::path> inputs = InputsOf(reader.target);
        // A wrong folder name would give an empty list and a test that passes without checking
        // anything.
        ASSERT_GE(inputs.size(), 2u);
        for (const fs::path& input : inputs)
        {
            // Folder and file together, as in "update_reply_seeds/die", which is the form the list
            // of refused seeds uses.
            const std::string name = input.parent_path().filename().string() + "/" + input.filename().string();
            SCOPED_TRACE(name);
            const Bytes whole = ReadBytes(input);
            bool read = false;
            EXPECT_TRUE(reader.replay(whole, read));
            if (input.parent_path().filename().string().ends_with("_seeds"))
            {
                // This works both ways: an unlisted seed that is refused fails, and so does a
                // listed seed that is read. Findings are held only to soundness. The check must
                // stand before the damaged copies, which overwrite the verdict.
                EXPECT_EQ(read, std::find(refused.begin(), refused.end(), name) == refused.end());
            }
            for (const Bytes& damaged : Damaged(whole))
                EXPECT_TRUE(reader.replay(damaged, read)) << "unsound after damage, " << damaged.size() << " bytes";
            // The services live through the whole test, so the recorded calls are dropped after
            // each input instead of piling up.
            scope.services.Clear();
        }
    }
}

TEST(ReaderInputsReplay, TheSeedsReadAsWhatTheySay)
{
    ScopedScriptedServices scope;
    Bytes bytes = ReadBytes(fs::path(ORVANE_FUZZ_DIR) / "off_seeds/pentagonal_rotunda");
    const OffReadResult rotunda = ReadOffText(std::string(bytes.begin(), bytes.end()));
    ASSERT_TRUE(rotunda.poly);
    // J6: 20 vertices, 17 faces (10 triangles, 6 pentagons, 1 decagon).
    EXPECT_EQ(rotunda.poly->mNumVerts, 20);
    // The counts fit Euler's formula: the faces have 30 + 30 + 10 = 70 sides, so 35 edges, and 20
    // - 35 + 17 = 2.
    EXPECT_EQ(rotunda.poly->mNumFaces, 17);

    bytes = ReadBytes(fs::path(ORVANE_FUZZ_DIR) / "expression_seeds/sum");
    double value = 0.0;
    ASSERT_TRUE(reader_inputs::EvaluateInput(bytes.data(), bytes.size(), value));
    // The expected value is 1 plus the square root of 2; the tolerance leaves room for rounding in
    // the last digits.
    EXPECT_NEAR(value, 2.414213562373095, 1e-12);

    bytes = ReadBytes(fs::path(ORVANE_FUZZ_DIR) / "update_reply_seeds/version_page");
    const UpdateReply reply = reader_inputs::ParseUpdateReplyInput(bytes.data(), bytes.size());
    ASSERT_EQ(reply.kind, UpdateReply::kVersion);
    EXPECT_EQ(reply.version, "6.1 Beta 2");
    ASSERT_EQ(reply.changes.size(), 4u);
    // The list and bold tags stand as markup, while the opening brackets of the link's two tags
    // are entities. The line break at the end belongs to the change.
    EXPECT_EQ(reply.changes[2], "<li><b>Faster</b> hulls &lt;a href=\"x\">here&lt;/a></li>\n");
}

TEST(ReaderInputsReplay, ATourSeedGivesItsEventsAndTheirScenes)
{
    ScopedScriptedServices scope;
    const Bytes bytes = ReadBytes(fs::path(ORVANE_FUZZ_DIR) / "tour_file_seeds/two_events");
    std::vector<std::unique_ptr<TourEvent>> events;
    int scenes = 0;
    ASSERT_TRUE(reader_inputs::ReadTourInput(bytes.data(), bytes.size(), events, scenes));
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(scenes, 2);
    EXPECT_EQ(events[0]->mName, "First");
    // Equality, not a bit test: no other flag may be set.
    EXPECT_EQ(events[0]->mFlags, TourEvent::kUserNamed);
    EXPECT_EQ(events[0]->mHoldTime, 2.5f);
    EXPECT_EQ(events[0]->mTransition.type, TransitionSettings::kTypeRandom);
    EXPECT_EQ(events[0]->mTransition.duration, 3.0);
    EXPECT_EQ(events[1]->mName, "Second");
    // The second event must not inherit the 3.0 of the first.
    EXPECT_EQ(events[1]->mTransition.duration, TransitionSettings::kUnset);
    EXPECT_EQ(scope.services.CountCalls("MessageBox"), 0);
}

TEST(ReaderInputsReplay, ImageListLinesGiveTheirElementAndPath)
{
    struct Row
    {
        const char* text;
        int index;
        bool vertex;
        const char* indexText;
        const char* path;
    };
    // Round brackets leave the vertex flag false and square ones set it. Empty or mismatched
    // brackets name no element, so the whole line is the path. A number too large for an int
    // becomes INT_MAX, with its digits kept as text. Spaces around the brackets go, but those
    // inside a path stay.
    const Row rows[] = {
        {"front.png", 0, false, "", "front.png"},
        {"  (12)  pics/a b.png", 12, false, "12", "pics/a b.png"},
        {"[3]dot.jpg", 3, true, "3", "dot.jpg"},
        {"(99999999999999999999) x.png", INT_MAX, false, "99999999999999999999", "x.png"},
        {"(7] odd.png", 0, false, "", "(7] odd.png"},
        {"() empty.png", 0, false, "", "() empty.png"},
        {"(4)", 4, false, "4", ""},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.text);
        const ImageListLine line = ParseImageListLine(row.text);
        EXPECT_EQ(line.index, row.index);
        EXPECT_EQ(line.vertex, row.vertex);
        // The index is 0 when no element is named, so the empty text is what marks that case.
        EXPECT_EQ(line.indexText, row.indexText);
        EXPECT_EQ(line.path, row.path);
    }
}

// Vertices, edges, faces and cells of the regular polychora and their stars, from their vertex figures.
TEST(ReaderInputsReplay, VertexFigureSeedsGrowTheirPolychora)
{
    struct Row
    {
        const char* seed;
        int verts, edges, faces, cells;
    };
    // Two sums help when adding a row. Vertices - edges + faces - cells is 0, as in 600 - 1200 +
    // 720 - 120. Edges are half the vertices times the corners of the vertex figure: a cube has 8,
    // so 24 * 8 / 2 = 96. Both octahedron seeds must give the same polychoron counts.
    const Row rows[] = {
        {"tetrahedron", 5, 10, 10, 5},            // 5-cell
        {"tetrahedron_squares", 16, 32, 24, 8},   // tesseract
        {"tetrahedron_pentagrams", 600, 1200, 720, 120},  // great grand stellated 120-cell
        {"octahedron", 8, 24, 32, 16},            // 16-cell
        {"octahedron_triangles", 8, 24, 32, 16},
        {"cube", 24, 96, 96, 24},                 // 24-cell
        {"triangular_prism", 10, 30, 30, 10},     // rectified 5-cell
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.seed);
        ScopedScriptedServices scope;
        const Bytes bytes = ReadBytes(fs::path(ORVANE_FUZZ_DIR) / "vertex_figure_seeds" / row.seed);
        const std::unique_ptr<Polytope4D> p = reader_inputs::GrowFromVertexFigureInput(bytes.data(), bytes.size());
        ASSERT_TRUE(p);
        EXPECT_EQ(p->mNumVerts, row.verts);
        EXPECT_EQ(p->mNumEdges, row.edges);
        EXPECT_EQ(p->mNumFaces, row.faces);
        EXPECT_EQ(p->mNumCells, row.cells);
    }
}

TEST(ReaderInputsReplay, AnUpdateReplyIsReadInLinePiecesAndKeepsAtMostTwentyChanges)
{
    // The long line makes two pieces and the list items thirty more, so 32 candidates follow the
    // version line, more than a reply keeps.
    std::string page = "5.5\n" + std::string(100, 'x') + "\n";
    for (int i = 0; i < 30; ++i)
        page += "<li>change</li>\n";
    const UpdateReply reply = ParseUpdateReply(page);
    ASSERT_EQ(reply.kind, UpdateReply::kVersion);
    ASSERT_EQ(int(reply.changes.size()), kUpdateReplyMostChanges);
    // A line of 101 bytes is read as pieces of 79 and 22.
    EXPECT_EQ(reply.changes[0], std::string(79, 'x'));
    // The second piece holds the 21 characters left over and the line break, which makes its 22
    // bytes.
    EXPECT_EQ(reply.changes[1], std::string(21, 'x') + "\n");
    EXPECT_TRUE(reply.moreChanges);

    EXPECT_EQ(ParseUpdateReply("").kind, UpdateReply::kEmpty);
    EXPECT_EQ(ParseUpdateReply("Die now\n").kind, UpdateReply::kDie);
    // A control byte is enough to turn the page down, even after a good version number.
    EXPECT_EQ(ParseUpdateReply("5.5\x01\n").kind, UpdateReply::kNotAVersionPage);
    EXPECT_EQ(ParseUpdateReply("five\n").kind, UpdateReply::kBadVersion);
    // Text after the number is allowed, as "Beta 2" below shows, but markup there is not.
    EXPECT_EQ(ParseUpdateReply("5.5 <b>\n").kind, UpdateReply::kBadVersion);
    // The space and carriage return at the end are dropped; the spaces inside the version stay.
    const UpdateReply trimmed = ParseUpdateReply("6.0 Beta 2 \r\n");
    EXPECT_EQ(trimmed.version, "6.0 Beta 2");
    EXPECT_FALSE(trimmed.moreChanges);
}

TEST(ReaderInputsReplay, ARefusedTransitionSetupLeavesTheTableAsItWas)
{
    const std::string before = reader_inputs::ScratchPath(".before");
    const std::string after = reader_inputs::ScratchPath(".after");
    // The table is compared as found, not with a built-in one, since tests run earlier in the same
    // process may have changed it.
    ASSERT_TRUE(WriteTransitionSetup(before));
    const Bytes whole = ReadBytes(fs::path(ORVANE_FUZZ_DIR) / "transition_setup_seeds/builtin_1");
    // The last cut lacks only three bytes, so a reader that stored entries as it went would
    // already have changed nearly the whole table. The seed has to be longer than 10 bytes,
    // because each cut is an offset into it.
    for (size_t cut : {size_t(10), whole.size() / 2, whole.size() - 3})
    {
        const Bytes part(whole.begin(), whole.begin() + long(cut));
        EXPECT_FALSE(reader_inputs::ReadTransitionSetupInput(part.data(), part.size())) << cut;
        ASSERT_TRUE(WriteTransitionSetup(after));
        EXPECT_EQ(ReadBytes(after), ReadBytes(before)) << cut;
    }
    std::remove(before.c_str());
    std::remove(after.c_str());
}
}  // namespace
}  // namespace reader_inputs_replay_test
