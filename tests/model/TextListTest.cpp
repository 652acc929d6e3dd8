/*
 * Checks text lists: plain files that carry the texts of a model's elements, one line per element.
 * Each test starts with a cube of 6 faces, 8 vertices and 12 edges and a temporary folder, puts
 * small files there and runs them through the reader, the writer, the preview or the persistent
 * re-read. Results show in the elements' own texts, and refusals in the message boxes that the
 * scripted services record. The persistent list settings outlive a fixture, so the test that
 * changes them must put them back.
 */
#include "kernel/ScriptedServices.h"
#include "model/FaceVert.h"
#include "model/Poly.h"
#include "model/PolyElement.h"
#include "model/TextList.h"
#include "support/PolyBuilder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace text_list_test
{
namespace
{
// GoogleTest constructs a new fixture for every test, so texts set on the cube and files written
// by one test don't reach the next.
struct TextListFiles : ::testing::Test
{
    Poly poly;
    ScopedScriptedServices scripted;
    // The process id keeps test processes that run at the same time out of each other's folders,
    // which matters because the destructor deletes the whole folder.
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("orvane-textlist-" + std::to_string(::getpid()));

    TextListFiles()
    {
        BuildPoly(poly, CubeSpec(), true);
        std::filesystem::create_directories(folder);
    }
    ~TextListFiles() override { std::filesystem::remove_all(folder); }

    std::string Write(const char* name, const std::string& content)
    {
        // The temporary stream is destroyed at the end of the statement, which flushes and closes
        // the file before the caller opens it by path. Binary mode keeps the bytes exactly as
        // given.
        const std::string path = (folder / name).string();
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }
    static std::string Read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    PolyElement* Faces() { return FirstTextListElement(poly, TextListKind::Faces, false); }
    // Turns a null text into "", so a comparison with "" can't tell a face without text from one
    // with an empty text.
    std::string FaceText(int i)
    {
        const char* t = poly.mFaces.GetNth(i)->GetText();
        return t ? t : "";
    }
};
}  // namespace

TEST_F(TextListFiles, LineAndParagraphBreaksGoRound)
{
    struct Case
    {
        const char* name;
        std::string text, line, readBack;
    };
    // The text read back may differ from the original: "a\r\nb" loses its carriage return and
    // returns as "a\nb". A newline before a list item gets no <br> in the file, since reading puts
    // one before each <li>.
    const Case kCases[] = {
        {"line break", "two\nwords", "two<br>words", "two\nwords"},
        {"paragraph", "one\n\ntwo", "one<p>two", "one\n\ntwo"},
        {"carriage returns dropped", "a\r\nb", "a<br>b", "a\nb"},
        {"list items start their own lines", "<ul>\n<li>a\n<li>b</ul>", "<ul><li>a<li>b</ul>", "<ul>\n<li>a\n<li>b</ul>"},
        {"other tags stay", "<b>bold</b> <font color=red>x</font>", "<b>bold</b> <font color=red>x</font>",
         "<b>bold</b> <font color=red>x</font>"},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TextListLineFromText(c.text), c.line);
        EXPECT_EQ(TextFromTextListLine(c.line), c.readBack);
    }
    EXPECT_EQ(TextFromTextListLine("a<BR>b<P>c"), "a\nb\n\nc");

    // Through a file, a 2,000-character text included.
    const std::string longText(2000, 'q');
    PolyElement::SetText(poly.mFaces.GetNth(0), "two\nwords");
    PolyElement::SetText(poly.mFaces.GetNth(2), longText.c_str());
    const std::string path = (folder / "faces.txt").string();
    ASSERT_TRUE(WriteTextList(path.c_str(), Faces(), false));
    // Six faces give six lines: face 1 is the empty second line, and the four newlines after the
    // long text are its own end plus faces 3, 4 and 5.
    EXPECT_EQ(Read(path), "two<br>words\n\n" + longText + "\n\n\n\n");
    // Clears the texts first, so that whatever is found afterwards must have come from the file.
    for (int i = 0; i < 6; ++i)
        PolyElement::SetText(poly.mFaces.GetNth(i), nullptr);
    ASSERT_TRUE(ReadTextList(path.c_str(), Faces(), false));
    EXPECT_EQ(FaceText(0), "two\nwords");
    EXPECT_EQ(FaceText(1), "");
    EXPECT_EQ(FaceText(2), longText);
}

TEST_F(TextListFiles, BlankLinesAndHiddenFacesTakeNoText)
{
    PolyElement::SetText(poly.mFaces.GetNth(1), "kept");
    // The blank second line still uses up face 1, whose text stays, so "third" lands on face 2,
    // without its surrounding spaces.
    const std::string path = Write("list.txt", "first\n\n  third  \nfourth\n");
    ASSERT_TRUE(ReadTextList(path.c_str(), Faces(), false));
    EXPECT_EQ(FaceText(0), "first");
    EXPECT_EQ(FaceText(1), "kept");
    EXPECT_EQ(FaceText(2), "third");
    EXPECT_EQ(FaceText(3), "fourth");

    Poly hidden;
    BuildPoly(hidden, CubeSpec(), true);
    // Unlike a blank line, a hidden face uses up no line: "b" goes on to face 2.
    hidden.mFaces.GetNth(1)->mFlags |= FaceVert::kHidden;
    const std::string lines = Write("abc.txt", "a\nb\nc\n");
    ASSERT_TRUE(ReadTextList(lines.c_str(), FirstTextListElement(hidden, TextListKind::Faces, false), false));
    EXPECT_STREQ(hidden.mFaces.GetNth(0)->GetText(), "a");
    EXPECT_EQ(hidden.mFaces.GetNth(1)->GetText(), nullptr);
    EXPECT_STREQ(hidden.mFaces.GetNth(2)->GetText(), "b");
    EXPECT_STREQ(hidden.mFaces.GetNth(3)->GetText(), "c");

    // More lines than elements: the rest is ignored; edges and vertices take lists too.
    const std::string many = Write("many.txt", std::string(20, 'e') + "\n" + "x\ny\nz\nw\nv\nu\nt\ns\nr\n");
    // Of the ten lines the eight vertices take the first eight, so vertex 7 gets "t"; the twelve
    // edges take all ten, ending with "r" on edge 9.
    ASSERT_TRUE(ReadTextList(many.c_str(), FirstTextListElement(poly, TextListKind::Vertices, false), false));
    EXPECT_STREQ(poly.mVerts.GetNth(7)->GetText(), "t");
    ASSERT_TRUE(ReadTextList(many.c_str(), FirstTextListElement(poly, TextListKind::Edges, false), false));
    EXPECT_STREQ(poly.mEdges[9].GetText(), "r");
    EXPECT_EQ(poly.mNumEdgeTexts, 10);
}

TEST_F(TextListFiles, SignatureAndMissingFilesAreRefused)
{
    const std::string path = Write("utf8.txt", "\xEF\xBB\xBFhello\n");
    EXPECT_FALSE(ReadTextList(path.c_str(), Faces(), false));
    ASSERT_NE(scripted.services.LastCall("MessageBox"), nullptr);
    EXPECT_EQ(scripted.services.LastCall("MessageBox")->text,
              "Only plain ASCII text files are accepted here.\nPlease change the encoding of your file.");
    EXPECT_EQ(FaceText(0), "");

    const std::string missing = (folder / "none.txt").string();
    EXPECT_FALSE(ReadTextList(missing.c_str(), Faces(), false));
    EXPECT_EQ(scripted.services.LastCall("MessageBox")->text, "Couldn't open file '" + missing + "' for reading");
    // The folder "no" is never created, so opening the file for writing must fail.
    const std::string unwritable = (folder / "no" / "such.txt").string();
    EXPECT_FALSE(WriteTextList(unwritable.c_str(), Faces(), false));
    EXPECT_EQ(scripted.services.LastCall("MessageBox")->text,
              "Couldn't open file '" + unwritable + "' for writing");
}

TEST_F(TextListFiles, PreviewShowsTheFirstTwoLines)
{
    std::string a, b;
    // The preview passes over blank lines and the # line, and accepts the extension in capitals.
    const std::string text = Write("p.TXT", "\n# a comment\nalpha\n\nbeta\ngamma\n");
    EXPECT_EQ(TextListPreviewText(text.c_str(), a, b), 0);
    EXPECT_EQ(a, "alpha");
    EXPECT_EQ(b, "beta");

    for (const std::string& path : {Write("p.csv", "alpha\n"), folder.string(), std::string()})
    {
        SCOPED_TRACE(path);
        EXPECT_EQ(TextListPreviewText(path.c_str(), a, b), kTextListPreviewNoFile);
        EXPECT_EQ(a, "Select a text file to see the first couple of lines");
        EXPECT_EQ(b, "");
    }
    // An encoding mark still returns 0, as a readable file does; only the two preview lines tell
    // the user about it.
    const std::string bom = Write("bom.txt", "\xEF\xBB\xBFx\n");
    EXPECT_EQ(TextListPreviewText(bom.c_str(), a, b), 0);
    EXPECT_EQ(a, "<<File has unrecognised encoding>>");
    EXPECT_EQ(b, "<<Please resave as plain ASCII>>");
}

TEST_F(TextListFiles, PersistentListsAreReadAgainAndFailedOnesForgotten)
{
    // Copies the shared settings for the last line to restore. The checks in between are EXPECTs,
    // which don't leave the test when they fail, so the restore is still reached.
    TextListState saved = GetTextListState();
    const std::string faces = Write("f.txt", "A\nB\n");
    GetTextListState().paths[0] = faces;
    GetTextListState().paths[2] = (folder / "gone.txt").string();
    GetTextListState().persistent = false;
    // With persistence off the stored path is not applied, but it stays for the second call.
    ReapplyPersistentTextLists(poly);
    EXPECT_EQ(FaceText(0), "");
    GetTextListState().persistent = true;
    ReapplyPersistentTextLists(poly);
    EXPECT_EQ(FaceText(1), "B");
    EXPECT_EQ(GetTextListState().paths[0], faces);
    // The path that couldn't be read is emptied, while the one that worked is kept for the next
    // model.
    EXPECT_TRUE(GetTextListState().paths[2].empty());
    GetTextListState() = saved;
}
}  // namespace text_list_test
