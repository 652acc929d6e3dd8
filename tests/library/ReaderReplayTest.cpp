// The fuzz targets' seeds and findings, replayed through the same entry point in the ordinary
// build: every input is read or refused, a refusal says so, and what is read stays in bounds.
// Damaged copies of the seeds (cut short, bytes changed) are read the same way.

#include "SceneReaderInput.h"

#include "kernel/ScriptedServices.h"
#include "kernel/StatusText.h"
#include "model/Poly.h"
#include "model/FaceVert.h"
#include "library/SceneReadState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace reader_replay_test
{
namespace
{
namespace fs = std::filesystem;

std::vector<uint8_t> ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<fs::path> FilesIn(const char* folder)
{
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(ORVANE_FUZZ_DIR) / folder))
        if (entry.is_regular_file())
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

bool MessagesWanted(const std::vector<uint8_t>& bytes)
{
    return !bytes.empty() && !(bytes[0] & 0x40);
}

int Messages(const ScriptedServices& services)
{
    return services.CountCalls("MessageBox") + services.CountCalls("OptionalMessage");
}

// Reads the bytes into a new model: the verdict, with the checks every verdict must pass.
bool Replay(const std::vector<uint8_t>& bytes, ScriptedServices& services)
{
    services.Clear();
    Poly poly;
    const bool read = scene_reader_input::ReadSceneInput(bytes.data(), bytes.size(), poly);
    if (!read && MessagesWanted(bytes) && bytes.size() > 1)
    {
        EXPECT_GE(Messages(services), 1) << "refused without a word";
    }
    if (read)
    {
        for (const FaceVert* v = poly.mVerts.mFirst; v; v = v->mNext)
        {
            EXPECT_TRUE(AllSceneCoordinates(v->mPoint)) << "a vertex out of bounds was accepted";
        }
    }
    return read;
}
}  // namespace

TEST(ReaderReplay, TheSeedsAreRealModelsAndAreRead)
{
    ScopedScriptedServices scope;
    const std::vector<fs::path> seeds = FilesIn("scene_seeds");
    ASSERT_GE(seeds.size(), 10u);
    for (const fs::path& seed : seeds)
    {
        SCOPED_TRACE(seed.filename().string());
        const std::vector<uint8_t> bytes = ReadBytes(seed);
        // Three seeds are damaged on purpose: a facet count past the end of the file, a cube asking
        // for a second form of its template, which has only one, and stray items among a
        // stellation's net edges.
        const std::string name = seed.filename().string();
        const bool damaged =
            name == "binary_overflowing_facet" || name == "ascii_template" || name == "ascii_stellation_nets";
        EXPECT_EQ(Replay(bytes, scope.services), !damaged);
    }
}

TEST(ReaderReplay, FindingsAreRefusedWithOneMessage)
{
    // Each finding is a file that must not be read: a coordinate of -3.3e53 in a drawn facet.
    ScopedScriptedServices scope;
    const std::vector<fs::path> findings = FilesIn("findings");
    ASSERT_FALSE(findings.empty());
    for (const fs::path& finding : findings)
    {
        SCOPED_TRACE(finding.filename().string());
        const std::vector<uint8_t> bytes = ReadBytes(finding);
        // What the refused model's builds said does not stay on the status bar.
        SetStatusText("%s", "Ready");
        EXPECT_FALSE(Replay(bytes, scope.services));
        EXPECT_EQ(Messages(scope.services), 1);
        EXPECT_EQ(GetLastStatusText(), "Ready");
    }
}

TEST(ReaderReplay, DamagedSeedsAreReadOrRefusedInBounds)
{
    ScopedScriptedServices scope;
    for (const fs::path& seed : FilesIn("scene_seeds"))
    {
        SCOPED_TRACE(seed.filename().string());
        const std::vector<uint8_t> whole = ReadBytes(seed);
        for (size_t cut = 1; cut < whole.size(); cut += std::max<size_t>(1, whole.size() / 23))
        {
            SCOPED_TRACE("cut at " + std::to_string(cut));
            Replay(std::vector<uint8_t>(whole.begin(), whole.begin() + long(cut)), scope.services);
        }
        for (size_t at = 1; at < whole.size(); at += std::max<size_t>(1, whole.size() / 31))
            for (uint8_t value : {uint8_t(0x00), uint8_t(0xff), uint8_t('9'), uint8_t('-')})
            {
                SCOPED_TRACE("byte " + std::to_string(at) + " set to " + std::to_string(value));
                std::vector<uint8_t> changed = whole;
                changed[at] = value;
                Replay(changed, scope.services);
            }
    }
}
}  // namespace reader_replay_test
