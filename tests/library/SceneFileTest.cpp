// Writing scenes: the model file's container in its three forms, the header and body items, and
// saving that never loses the file it replaces.

#include "SceneTestSupport.h"

#include "JohnsonSolids.h"
#include "SolidModels.h"
#include "SolidPoints.h"
#include "kernel/Lzrw.h"
#include "kernel/Polygon3D.h"
#include "kernel/RenderSettings.h"
#include "kernel/RingVert.h"
#include "kernel/SceneParameters.h"
#include "kernel/ScriptedServices.h"
#include "kernel/UnitSettings.h"
#include "kernel/ViewTypes.h"
#include "library/LibraryEntry.h"
#include "library/LibraryLookup.h"
#include "library/PolyFromLibraryEntry.h"
#include "library/SceneWriter.h"
#include "model/CreatePoly.h"
#include "model/Edge.h"
#include "model/ElementDisplayOptions.h"
#include "model/Face.h"
#include "model/FacetingSettings.h"
#include "model/FaceVert.h"
#include "model/Poly.h"
#include "model/PolyTemplate.h"
#include "model/SimplePoly.h"
#include "model/Vert.h"
#include "operations/PolyConversion.h"
#include "stellation/Stellation.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace scene_file_test
{
namespace
{
// Fixture shared by the tests here. It copies the global settings before a test and puts them back
// afterwards, so a test may change units, faceting or rendering freely. Each test also gets an
// empty folder of its own, scripted services that record message boxes, and a scene host whose
// panes and titles the test fills in.
class SceneFileTest : public ::testing::Test
{
protected:
    // The settings are copied before the first assertion on purpose: when SetUp stops early the
    // test body is skipped but TearDown still runs, and it dereferences mUnits.
    void SetUp() override
    {
        mUnits = std::make_unique<UnitSettings>(GetUnitSettings());
        mFaceting = GetFacetingSettings();
        mDisplay = GetElementDisplayOptions();
        mScene = GetSceneParameters();
        mRender = GetRenderSettings();
        std::string folder;
        ASSERT_TRUE(GetTempFolder(folder));
        mFolder = folder + "/scenes";
        // Clears what an interrupted run may have left. Some tests compare the whole folder
        // listing, so one stray file would fail them.
        std::filesystem::remove_all(mFolder);
        std::filesystem::create_directories(mFolder);
    }
    void TearDown() override
    {
        // The values are assigned back into the same global objects, so references taken to them
        // elsewhere stay valid.
        GetUnitSettings() = *mUnits;
        GetFacetingSettings() = mFaceting;
        GetElementDisplayOptions() = mDisplay;
        GetSceneParameters() = mScene;
        GetRenderSettings() = mRender;
        std::filesystem::remove_all(mFolder);
    }

    std::string Path(const char* name) const { return mFolder + "/" + name; }

    // The files of the folder, hidden ones too.
    std::vector<std::string> FolderFiles() const
    {
        std::vector<std::string> names;
        // The iterator leaves out "." and ".." but returns other dot files, so a temporary file
        // left behind by a save shows up. The order is unspecified; the callers expect a single
        // name.
        for (const auto& entry : std::filesystem::directory_iterator(mFolder))
            names.push_back(entry.path().filename().string());
        return names;
    }

    // Builds a model from the library by its symbol, such as "4.4.4" for the cube, and checks that
    // it has a template. An ASSERT leaves only this helper: the failure is recorded, but the
    // calling test goes on.
    static void BuildLibraryModel(Poly& poly, PolyTemplate& templ, const char* symbol)
    {
        const LibraryEntry* entry = FindLibraryEntry(symbol, nullptr, false);
        ASSERT_NE(entry, nullptr) << symbol;
        ASSERT_TRUE(CreateFromLibraryEntry(poly, &templ, entry, false)) << symbol;
        ASSERT_NE(poly.mTemplate, nullptr);
    }

    // The square pyramid from its checked OFF file, made through CreatePoly: no template.
    static void BuildSquarePyramid(Poly& poly)
    {
        FacedSolid solid;
        ASSERT_TRUE(ReadOff(JohnsonFile(1), solid));
        std::unique_ptr<SimplePoly> simple = MakeModel(solid);
        ASSERT_TRUE(CreatePoly(simple.get(), &poly, false, false));
        ASSERT_EQ(poly.mTemplate, nullptr);
        poly.SetBaseName("Square Pyramid");
    }

    // Saves the model and returns the lines of the file. A later call in the same test overwrites
    // scene.orva, so callers keep the returned lines, not the path. The check is an EXPECT because
    // ASSERT cannot be used in a function that returns a value.
    std::vector<std::string> SaveAsciiLines(Poly& poly, int options = 0)
    {
        const std::string path = Path("scene.orva");
        EXPECT_TRUE(WriteSceneFile(path.c_str(), kIoAscii, &poly, options));
        return SplitLines(ReadFileBytes(path));
    }

    // The order of these members matters: mHostScope is given the address of mHost, so it must be
    // constructed after it, and being declared later it is also destroyed first.
    ScopedScriptedServices mScripted;
    RecordingSceneHost mHost;
    ScopedSceneHost mHostScope{&mHost};
    std::string mFolder;

private:
    std::unique_ptr<UnitSettings> mUnits;
    FacetingSettings mFaceting;
    ElementDisplayOptions mDisplay;
    SceneParameters mScene;
    RenderSettings mRender;
};

// Joins two hexadecimal words of a vertex line into a double, low word first. "0x00000000" and
// "0x3ff00000" give the bits 0x3ff0000000000000, which is 1.0.
double FromWords(const std::string& low, const std::string& high)
{
    const uint64_t bits = uint64_t(std::stoul(low, nullptr, 16)) | (uint64_t(std::stoul(high, nullptr, 16)) << 32);
    double v;
    // Copies the bits instead of converting the number; a cast would turn the integer's value into
    // a double.
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

// Index of the first line whose first word is exactly the token, or -1 when there is none. Leading
// blanks don't matter, and "Stellation" does not match a line that starts with "DualStellation".
int FirstLineOf(const std::vector<std::string>& lines, const char* token)
{
    for (size_t i = 0; i < lines.size(); ++i)
    {
        const std::vector<std::string> words = SplitWords(lines[i]);
        if (!words.empty() && words[0] == token)
            return int(i);
    }
    return -1;
}

// A 3D pane. The camera's 0.1 and 0.2 have no exact binary form, so the text written for them
// shows how many digits the writer keeps.
SceneViewState View3D(int type)
{
    SceneViewState view;
    view.viewType = type;
    view.cameraPos = {0.1, 0.2, 3.0};
    return view;
}

SceneViewState View2D(int type)
{
    SceneViewState view;
    view.viewType = type;
    view.is3D = false;
    view.zoom2D = 0.5f;
    view.zoomX = view.zoomY = 200.0f;
    view.twist2D = 30.0f;
    view.scrollX = 100.0f;
    view.scrollY = 50.0f;
    view.clientWidth = 400;
    view.clientHeight = 300;
    return view;
}

// One item of a BINARY file: the token it was stored under and its bytes after decompression.
struct Block
{
    int token;
    std::vector<uint8_t> content;  // decompressed
};

// The items after a BINARY file's header, each a compressed block; false for anything else.
bool ReadBlocks(const std::string& bytes, std::vector<Block>& blocks)
{
    const std::string head = "Orvane BINARY ";
    if (bytes.compare(0, head.size(), head) != 0)
        return false;
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data()) + head.size();
    ByteReader r(data, bytes.size() - head.size());
    // The version follows the text as two binary shorts, not as digits, and nothing separates them
    // from it.
    if (r.Short() != 8 || r.Short() != 10)
        return false;
    std::vector<uint8_t> work(kLzrwWorkMemSize);
    while (!r.AtEnd())
    {
        Block block;
        block.token = r.Short();
        // The stored size counts the four marker bytes as well as the compressed data; the second
        // size is that of the content once decompressed.
        const int32_t stored = r.Int();
        const int32_t size = r.Int();
        // Everything is checked before it is used: a stored size below 4 would wrap around in the
        // subtraction further down, and a negative one is caught before the cast to size_t would
        // make it huge.
        if (stored < 4 || size < 0 || size_t(stored) > r.Left())
            return false;
        const uint8_t* at = r.Take(size_t(stored));
        if (at[0] != 0xb8 || at[1] != 0xa5 || at[2] != 0xa9 || at[3] != 0x6a)
            return false;
        block.content.resize(size_t(size));
        size_t length = 0;
        // The decompressed length must equal the size the block announces, so a stream that ends
        // early is rejected although the buffer was large enough.
        if (!LzrwDecompressBlock(work.data(), at + 4, size_t(stored) - 4, block.content.data(), block.content.size(),
                                 length) ||
            length != size_t(size))
            return false;
        blocks.push_back(std::move(block));
    }
    return true;
}
}  // namespace

// A model with a template is stored by its vertex configuration alone, so the geometry items must
// be absent while the counts and names are still there.
TEST_F(SceneFileTest, IcosahedronInAsciiNamesItsConfigurationAndHoldsNoGeometry)
{
    mHost.hasActivePane = true;
    mHost.activeTitle = "Icosahedron";
    PolyTemplate templ;
    Poly poly;
    BuildLibraryModel(poly, templ, "3.3.3.3.3");
    const std::vector<std::string> lines = SaveAsciiLines(poly);
    // Guards the fixed indices below, the highest of which is 6.
    ASSERT_GE(lines.size(), 7u);
    EXPECT_EQ(lines[0], "Orvane ASCII 8.10");
    EXPECT_EQ(lines[1], "# Orvane Polyhedron file (*.orva).");
    EXPECT_EQ(lines[2], "# Icosahedron");
    EXPECT_EQ(lines[3], "# Generated by 'Orvane', Version 5.4");
    // Only the start of the line is compared, since the rest changes from run to run. rfind with
    // position 0 matches at the beginning or not at all.
    EXPECT_EQ(lines[4].rfind("# Date: ", 0), 0u) << lines[4];
    EXPECT_EQ(lines[5], "# ");
    EXPECT_EQ(lines[6], "Scene\t\"Icosahedron\"");

    // Comparing with a list of one line checks two things at once: the text, and that the item
    // occurs only once.
    EXPECT_EQ(LinesOf(lines, "VertexDescription"), std::vector<std::string>{"VertexDescription\t\"3.3.3.3.3\""});
    EXPECT_FALSE(HasToken(lines, "Poly"));
    EXPECT_FALSE(HasToken(lines, "VertexFaces"));
    // The counts of the icosahedron.
    EXPECT_EQ(LinesOf(lines, "NumFaces"), std::vector<std::string>{"NumFaces\t20"});
    EXPECT_EQ(LinesOf(lines, "NumEdges"), std::vector<std::string>{"NumEdges\t30"});
    EXPECT_EQ(LinesOf(lines, "NumVerts"), std::vector<std::string>{"NumVerts\t12"});
    EXPECT_TRUE(HasToken(lines, "Convex"));
    EXPECT_FALSE(HasToken(lines, "NumGenCells"));
    // The library gives the link and the description again; the dual name is written all the same.
    EXPECT_EQ(LinesOf(lines, "DualName"), std::vector<std::string>{"DualName\t\"Dodecahedron\""});
    EXPECT_FALSE(HasToken(lines, "Link"));
    EXPECT_FALSE(HasToken(lines, "Comments"));
    EXPECT_EQ(mScripted.services.CountCalls("MessageBox"), 0);

    // Without an active pane there is no header block; comments of the user's own are kept.
    mHost.hasActivePane = false;
    poly.SetComments("Twenty triangles");
    const std::vector<std::string> plain = SaveAsciiLines(poly);
    ASSERT_GE(plain.size(), 3u);
    EXPECT_EQ(plain[2], "Scene\t\"Icosahedron\"");
    EXPECT_EQ(LinesOf(plain, "Comments"), std::vector<std::string>{"Comments \"Twenty triangles\""});
}

// Without a template the geometry itself has to be in the file. The index i walks through the
// sections in file order: vertices, faces, then the faces around each vertex, so an extra or
// missing line anywhere shifts every later comparison.
TEST_F(SceneFileTest, ModelWithoutTemplateWritesItsVerticesFacesAndVertexFaces)
{
    Poly poly;
    BuildSquarePyramid(poly);
    ASSERT_EQ(poly.mVerts.mCount, 5);
    ASSERT_EQ(poly.mFaces.mCount, 5);
    const std::vector<std::string> lines = SaveAsciiLines(poly);

    const int at = FirstLineOf(lines, "Poly");
    ASSERT_GE(at, 0);
    EXPECT_EQ(lines[size_t(at)], "Poly\t5\t5\t# #verts, #faces");
    size_t i = size_t(at) + 1;
    for (const FaceVert* v = poly.mVerts.mFirst; v; v = v->mNext, ++i)
    {
        const std::vector<std::string> words = SplitWords(lines[i]);
        // Three coordinates of two 32-bit words each.
        ASSERT_EQ(words.size(), 6u) << lines[i];
        // Bit for bit.
        EXPECT_EQ(FromWords(words[0], words[1]), v->mPoint.x);
        EXPECT_EQ(FromWords(words[2], words[3]), v->mPoint.y);
        EXPECT_EQ(FromWords(words[4], words[5]), v->mPoint.z);
    }
    EXPECT_EQ(lines[i++], "# Faces");
    int corners = 0;
    bool zeroSeen = false;
    for (const FaceVert* face = poly.mFaces.mFirst; face; face = face->mNext, ++i)
    {
        const std::vector<std::string> words = SplitWords(lines[i]);
        // A face line starts with its number of sides, followed by that many vertex indices; a
        // triangle therefore has four words.
        ASSERT_EQ(words.size(), size_t(face->mNumSides) + 1) << lines[i];
        EXPECT_EQ(std::stoi(words[0]), face->mNumSides);
        for (int k = 0; k < face->mNumSides; ++k)
        {
            const int index = std::stoi(words[size_t(k) + 1]);
            EXPECT_EQ(index, face->mNeighbours[k]->mIndex);
            // Remembers whether index 0 turned up, which shows that the vertices are numbered from
            // zero in the file.
            zeroSeen = zeroSeen || index == 0;
        }
        corners += face->mNumSides;
    }
    // A pyramid on a square: four triangles and the square, 16 corners for 8 edges counted twice.
    EXPECT_EQ(corners, 16);
    EXPECT_TRUE(zeroSeen);
    EXPECT_EQ(lines[i++], "VertexFaces");
    EXPECT_EQ(lines[i++], "# Face ordering around vertices");
    for (const FaceVert* v = poly.mVerts.mFirst; v; v = v->mNext, ++i)
    {
        const std::vector<std::string> words = SplitWords(lines[i]);
        // The same layout as a face line with the roles exchanged: the number of faces at the
        // vertex, then their indices in the order the model keeps them.
        ASSERT_EQ(words.size(), size_t(v->mNumSides) + 1) << lines[i];
        for (int k = 0; k < v->mNumSides; ++k)
            EXPECT_EQ(std::stoi(words[size_t(k) + 1]), v->mNeighbours[k]->mIndex);
    }
    EXPECT_FALSE(HasToken(lines, "EmptyFaceNormals"));
    // The geometry has to come before the settings that start with Scale.
    EXPECT_LT(at, FirstLineOf(lines, "Scale"));
    EXPECT_EQ(LinesOf(lines, "VertexDescription"), std::vector<std::string>{"VertexDescription\t\"\""});
}

TEST_F(SceneFileTest, AsciiVertexLineKeepsTheBitPatterns)
{
    // 1.0 has the bits 0x3ff0000000000000, so the expected words show that the low half comes
    // first.
    const double one[3] = {1.0, 0.0, 0.0};
    const std::vector<std::string> lines =
        SplitLines(WriteAscii([&](ioFile* f) { WriteVertexLine(f, 1, one, 3); }));
    ASSERT_EQ(lines.size(), 1u);
    const std::vector<std::string> words = SplitWords(lines[0]);
    EXPECT_EQ(words, (std::vector<std::string>{"0x00000000", "0x3ff00000", "0x00000000", "0x00000000",
                                               "0x00000000", "0x00000000"}));

    // Fractions without an exact binary form, a negative and a very small number: values that
    // would change if they passed through a short decimal text.
    const double third[4] = {1.0 / 3.0, -0.1, 1e-300, 2.0};
    const std::vector<uint8_t> bytes = WriteMemory([&](ioFile* f) { WriteVertexLine(f, 1, third, 4); });
    ByteReader r(bytes.data(), bytes.size());
    for (const double v : third)
        EXPECT_EQ(r.Double(), v);
    // Nothing follows the four doubles, neither a count nor a line end.
    EXPECT_TRUE(r.AtEnd());
}

// ReadBlocks succeeds only when the blocks use up the file to its last byte, so the count of two
// also rules out anything stored after the body.
TEST_F(SceneFileTest, BinaryHoldsExactlyAHeaderBlockAndABodyBlock)
{
    PolyTemplate templ;
    Poly poly;
    BuildLibraryModel(poly, templ, "3.3.3.3.3");
    const std::string path = Path("ico.orva");
    ASSERT_TRUE(WriteSceneFile(path.c_str(), kIoBinary, &poly, 0));
    std::vector<Block> blocks;
    ASSERT_TRUE(ReadBlocks(ReadFileBytes(path), blocks));
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0].token, kTokHeader);
    EXPECT_EQ(blocks[1].token, kTokBody);
    for (const Block& block : blocks)
    {
        ByteReader r(block.content.data(), block.content.size());
        // A block's content repeats the version in front of its items, so the version appears once
        // in the file's head and once in each block.
        EXPECT_EQ(r.Short(), 8);
        EXPECT_EQ(r.Short(), 10);
        // Each block starts with its first item: the scene's name, and the writing program.
        EXPECT_EQ(r.Short(), block.token == kTokHeader ? kTokScene : kTokVAD);
    }
}

// The same model and host are saved twice, first with everything and then with kSceneNoViewState.
// The first save proves that each item would be there, without which its absence in the second
// would mean nothing.
TEST_F(SceneFileTest, WithoutViewStateTheBodyKeepsNoPanes)
{
    mHost.layout = true;
    mHost.throws = true;
    mHost.views = {View3D(kViewTypePoly), View2D(kViewTypeStelDiagram)};
    // Known units and scale, since the Scale line is compared as text at the end.
    GetUnitSettings().SetDistanceUnit(kUnitCm);
    GetUnitSettings().mScale = 1.0;
    PolyTemplate templ;
    Poly poly;
    BuildLibraryModel(poly, templ, "3.3.3.3.3");
    poly.mShowDual = true;

    const char* const kViewItems[] = {"LayoutSection", "ViewType", "MouseThrows", "CurrentIsDual", "MorphRatio",
                                      "SliceMat", "MaxFacesPerNet"};
    const std::vector<std::string> full = SaveAsciiLines(poly);
    for (const char* item : kViewItems)
        EXPECT_TRUE(HasToken(full, item)) << item;
    EXPECT_EQ(LinesOf(full, "ViewType"), (std::vector<std::string>{"ViewType\tPoly", "ViewType\tStelDiagram"}));
    // Seventeen significant digits, enough for a double to read back unchanged; the exact 3 stays
    // short.
    EXPECT_EQ(LinesOf(full, "CameraPos"), std::vector<std::string>{"CameraPos\t0.10000000000000001\t0.20000000000000001\t3"});
    // The middle of a 400 x 300 pane scrolled by (100, 50) at 200 pixels per unit.
    EXPECT_EQ(LinesOf(full, "ScrollPosMiddle"), std::vector<std::string>{"ScrollPosMiddle\t1.5\t1"});
    EXPECT_EQ(LinesOf(full, "Zoom2D"), std::vector<std::string>{"Zoom2D\t0.5"});
    // Checked before the second save, so the counts belong to the full save alone.
    EXPECT_EQ(mHost.layoutsWritten, 1);
    EXPECT_EQ(mHost.ratiosStored, 1);

    const std::vector<std::string> bare = SaveAsciiLines(poly, kSceneNoViewState);
    for (const char* item : kViewItems)
        EXPECT_FALSE(HasToken(bare, item)) << item;
    // Only the view state is left out: the model's scale and the net spacing are still written.
    EXPECT_EQ(LinesOf(bare, "Scale"), std::vector<std::string>{"Scale\t1"});
    EXPECT_TRUE(HasToken(bare, "NetSpacing"));
}

// Works in two steps. First everything optional is put into its default state and the items must
// be missing; then single faces, edges and vertices are changed and just those must appear.
TEST_F(SceneFileTest, ColoursTextsAndSelectionsOfTheCube)
{
    PolyTemplate templ;
    Poly poly;
    BuildLibraryModel(poly, templ, "4.4.4");
    ASSERT_EQ(poly.mFaces.mCount, 6);
    ASSERT_EQ(poly.mEdges.count, 12);
    const ColorRGB defaultEdge = GetElementDisplayOptions().mDefaultEdgeColor;
    // With every edge in the default colour there is nothing to write under EdgeColors.
    for (int i = 0; i < poly.mEdges.count; ++i)
        poly.mEdges[i].mColor = defaultEdge;
    for (FaceVert* list : {poly.mFaces.mFirst, poly.mVerts.mFirst})
        for (FaceVert* e = list; e; e = e->mNext)
            e->mBackColor = e->mColor;
    poly.GetSide(false).mSelectedFace = nullptr;
    poly.GetSide(true).mSelectedFace = nullptr;

    std::vector<std::string> lines = SaveAsciiLines(poly);
    EXPECT_FALSE(HasToken(lines, "EdgeColors"));
    EXPECT_EQ(LinesOf(lines, "FaceColor").size(), 2u);
    EXPECT_FALSE(HasToken(lines, "BackFaceColor"));
    EXPECT_FALSE(HasToken(lines, "Alpha"));
    EXPECT_FALSE(HasToken(lines, "BaseFace"));

    // Faces 0 to 2 become half opaque and the next two a quarter opaque, leaving face 5 as it was.
    // That makes two groups, and the file must list them by rising value, 0.25 first, not by face
    // number.
    for (int f = 0; f < 3; ++f)
        poly.GetNthFace(f)->SetOpacity(0.5f);
    for (int f = 3; f < 5; ++f)
        poly.GetNthFace(f)->SetOpacity(0.25f);
    poly.GetNthFace(5)->mBackColor = ColorRGB{0.1f, 0.2f, 0.3f};
    poly.GetNthFace(2)->mFlags |= FaceVert::kHidden;
    poly.GetNthFace(4)->mFlags |= FaceVert::kSmooth;
    PolyElement::SetText(poly.GetNthFace(1), "front");
    poly.mEdges[3].mColor = ColorRGB{0.0f, 0.0f, 1.0f};
    poly.mEdges[5].mFlags |= Edge::kHidden;
    PolyElement::SetText(&poly.mEdges[7], "seam");
    poly.GetSide(false).mSelectedFace = poly.GetNthFace(4);
    // The faces of the dual are the vertices of the base model, so the dual's selected face is set
    // to a vertex; vertex 6 becomes DualFace 6.
    poly.GetSide(true).mSelectedFace = poly.GetNthVert(6);

    lines = SaveAsciiLines(poly);
    const int dualAt = FirstLineOf(lines, "DualStellation");
    ASSERT_GT(dualAt, 0);
    // The item names are the same for both sides, so the lines are cut at DualStellation. Without
    // the cut, an item written on the wrong side would go unnoticed.
    const std::vector<std::string> base(lines.begin() + FirstLineOf(lines, "Stellation"), lines.begin() + dualAt);
    const std::vector<std::string> dual(lines.begin() + dualAt, lines.end());
    const std::vector<std::string> alpha = LinesOf(base, "Alpha");
    ASSERT_EQ(alpha.size(), 2u);
    EXPECT_EQ(alpha[0], "  Alpha\t0.25\t1");
    EXPECT_EQ(alpha[1], "  Alpha\t0.5\t1");
    EXPECT_EQ(LinesOf(base, "BackFaceColor").size(), 1u);
    EXPECT_FALSE(HasToken(dual, "BackFaceColor"));
    EXPECT_FALSE(HasToken(dual, "Alpha"));
    EXPECT_EQ(LinesOf(base, "Hidden"), std::vector<std::string>{"  Hidden\t1"});
    EXPECT_EQ(LinesOf(base, "SmoothFaces"), std::vector<std::string>{"  SmoothFaces\t1"});
    EXPECT_EQ(LinesOf(base, "FaceText"), std::vector<std::string>{"  FaceText\t1\t\"front\""});
    EXPECT_EQ(LinesOf(lines, "EdgeColors").size(), 1u);
    EXPECT_EQ(LinesOf(lines, "HiddenEdges"), std::vector<std::string>{"HiddenEdges\t1"});
    EXPECT_EQ(LinesOf(lines, "EdgeText"), std::vector<std::string>{"EdgeText\t7\t\"seam\""});
    EXPECT_EQ(LinesOf(lines, "BaseFace"), std::vector<std::string>{"BaseFace\t4"});
    EXPECT_EQ(LinesOf(lines, "DualFace"), std::vector<std::string>{"DualFace\t6"});

    // The colour runs and the index runs read back element by element.
    const std::string edgeColors = LinesOf(lines, "EdgeColors")[0];
    char expected[64];
    // Runs of equal colour over the 12 edges: 3 in the default colour, edge 3 in blue, then the
    // remaining 8. Blue is {0, 0, 1} and comes out as 0xff0000, so the third component sits in the
    // highest byte.
    std::snprintf(expected, sizeof expected, "EdgeColors\t3 0x%06x\t1 0xff0000\t8 0x%06x", ColorToRGB(defaultEdge),
                  ColorToRGB(defaultEdge));
    EXPECT_EQ(edgeColors, expected);
    // The dual has no Alpha lines, so the first one found is the base's. Each is followed by a
    // line of index runs, which puts the runs of the two groups one and three lines further on.
    const int alphaAt = FirstLineOf(lines, "Alpha");
    EXPECT_EQ(SplitWords(lines[size_t(alphaAt) + 1]), std::vector<std::string>{"3-4"});
    EXPECT_EQ(SplitWords(lines[size_t(alphaAt) + 3]), std::vector<std::string>{"0-2"});
}

// Ids without a token have no name. The table lookup reports that with a null pointer, while the
// function handed to the stream returns an empty text for those within the table's range.
TEST_F(SceneFileTest, TokenTableHolesAndTheEdgesToken)
{
    for (const int id : {59, 65, 96, 143, 200, -1})
    {
        EXPECT_EQ(GetSceneTokenName(id), nullptr) << id;
        if (id >= 0 && id < kNumSceneTokens)
        {
            EXPECT_STREQ(SceneStreamTokenName(id), "") << id;
        }
    }
    EXPECT_STREQ(GetSceneTokenName(0), "EndScene");
    EXPECT_STREQ(GetSceneTokenName(56), "Header");
    EXPECT_STREQ(GetSceneTokenName(111), "Edges");
    EXPECT_STREQ(GetSceneTokenName(142), "Link");

    // Tokens after a hole are found by name when read.
    const std::string path = Path("holes.orva");
    {
        ioFilePtr f = ioOpenWrite(path.c_str(), kSceneMagic, 8, 10, kIoAscii, SceneStreamTokenName,
                                  SceneStreamMessage, nullptr);
        for (const int token : {kTokZoom2D, kTokImage, kTokUN, kTokLink})
        {
            ioWriteToken(f.get(), token, 0);
            ioPrintf(f.get(), "\n");
        }
    }
    ioFilePtr f = ioOpenRead(path.c_str(), kSceneMagic, 8, 10, SceneStreamTokenName, SceneStreamMessage);
    for (const int token : {kTokZoom2D, kTokImage, kTokUN, kTokLink})
        EXPECT_EQ(ioReadToken(f.get()), token);

    PolyTemplate templ;
    Poly poly;
    BuildLibraryModel(poly, templ, "4.4.4");
    // A hidden edge is written under HiddenEdges; the Edges token has a name in the table, but
    // this save must not use it.
    poly.mEdges[0].mFlags |= Edge::kHidden;
    const std::vector<std::string> lines = SaveAsciiLines(poly);
    EXPECT_TRUE(HasToken(lines, "HiddenEdges"));
    EXPECT_FALSE(HasToken(lines, "Edges"));
}

// Makes a save fail in three ways, and after the first two the old file must be unchanged byte for
// byte, with no other file beside it. Each failure must also give exactly one message.
TEST_F(SceneFileTest, AFailedSaveKeepsTheFileItReplaces)
{
    PolyTemplate templ;
    Poly poly;
    BuildLibraryModel(poly, templ, "4.4.4");
    const std::string path = Path("cube.orva");
    ASSERT_TRUE(WriteSceneFile(path.c_str(), kIoAscii, &poly, 0));
    // Sets permissions that can be recognised later, when a save that succeeds has to keep them.
    chmod(path.c_str(), 0640);
    const std::string before = ReadFileBytes(path);

    // An enumeration value outside its table stops the writer.
    GetFacetingSettings().criterion = 7;
    for (const int mode : {kIoAscii, kIoBinary})
    {
        SCOPED_TRACE(mode);
        // Forgets the messages of the pass before, so that the count of one holds for each mode
        // separately.
        mScripted.services.Clear();
        EXPECT_FALSE(WriteSceneFile(path.c_str(), mode, &poly, 0));
        ASSERT_EQ(mScripted.services.CountCalls("MessageBox"), 1);
        const std::string& text = mScripted.services.LastCall("MessageBox")->text;
        EXPECT_NE(text.find("Unknown enum value 7 (0x7)"), std::string::npos) << text;
        // Messages name the file the user chose, not the one being written.
        EXPECT_EQ(text.find(".cube.orva."), std::string::npos) << text;
        EXPECT_EQ(ReadFileBytes(path), before);
        EXPECT_EQ(FolderFiles(), std::vector<std::string>{"cube.orva"});
    }
    // Puts a valid value back, so the next save can fail only through the size limit.
    GetFacetingSettings().criterion = kFacetingTidy;

    // A full disk: the new file cannot grow past 512 bytes.
    struct sigaction ignore = {}, previous = {};
    // Writing past the size limit raises SIGXFSZ, which by default ends the process. With the
    // signal ignored, the write returns an error that the save can report.
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &previous);
    rlimit limit{}, saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    limit = saved;
    // Only the soft limit is lowered. A process may raise it again up to the hard limit, which is
    // what the restoring call needs.
    limit.rlim_cur = 512;
    setrlimit(RLIMIT_FSIZE, &limit);
    mScripted.services.Clear();
    // The result is kept and checked later because the limit holds for the whole process: a
    // failing assertion that writes a report to a file would run into it as well.
    const bool written = WriteSceneFile(path.c_str(), kIoAscii, &poly, 0);
    setrlimit(RLIMIT_FSIZE, &saved);
    sigaction(SIGXFSZ, &previous, nullptr);
    EXPECT_FALSE(written);
    ASSERT_EQ(mScripted.services.CountCalls("MessageBox"), 1);
    // The message must begin with the path the user chose.
    EXPECT_EQ(mScripted.services.LastCall("MessageBox")->text.rfind("Couldn't save '" + path + "':\n", 0), 0u)
        << mScripted.services.LastCall("MessageBox")->text;
    EXPECT_EQ(ReadFileBytes(path), before);
    EXPECT_EQ(FolderFiles(), std::vector<std::string>{"cube.orva"});

    // A folder that does not exist.
    mScripted.services.Clear();
    EXPECT_FALSE(WriteSceneFile(Path("missing/cube.orva").c_str(), kIoAscii, &poly, 0));
    EXPECT_EQ(mScripted.services.CountCalls("MessageBox"), 1);

    // A save that succeeds replaces the file and keeps its permissions.
    poly.SetComments("replaced");
    // Replacing a file through a new one would normally give it fresh permissions, so the old mode
    // has to be carried over.
    EXPECT_TRUE(WriteSceneFile(path.c_str(), kIoAscii, &poly, 0));
    EXPECT_NE(ReadFileBytes(path), before);
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_EQ(FolderFiles(), std::vector<std::string>{"cube.orva"});
}

// The save must follow the link. Putting a new file in the link's own place would leave the target
// with its old content and turn the link into a plain file.
TEST_F(SceneFileTest, SavingThroughALinkReplacesTheFileItNames)
{
    PolyTemplate templ;
    Poly poly;
    BuildLibraryModel(poly, templ, "4.4.4");
    const std::string target = Path("cube.orva");
    const std::string link = Path("link.orva");
    ASSERT_TRUE(WriteSceneFile(target.c_str(), kIoAscii, &poly, 0));
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
    poly.SetComments("through the link");
    ASSERT_TRUE(WriteSceneFile(link.c_str(), kIoAscii, &poly, 0));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_TRUE(HasToken(SplitLines(ReadFileBytes(target)), "Comments"));
}

// Writes version 2.5 instead of the current one. Items that came later must be missing, and values
// that changed their form must appear under their old names.
TEST_F(SceneFileTest, OlderVersionsKeepTheirOwnItems)
{
    mHost.views = {View2D(kViewTypeStelDiagram)};
    PolyTemplate templ;
    Poly poly;
    BuildLibraryModel(poly, templ, "4.4.4");
    poly.SetLink("http://example.org/cube");
    poly.SetComments("six squares");

    const std::vector<std::string> lines = SplitLines(
        WriteAscii([&](ioFile* f) { EXPECT_TRUE(WriteScene(f, "", 0, &poly, 0)); }, 2, 5));
    EXPECT_TRUE(HasToken(lines, "Scale2D"));
    EXPECT_TRUE(HasToken(lines, "ScrollPos"));
    EXPECT_FALSE(HasToken(lines, "Zoom2D"));
    EXPECT_FALSE(HasToken(lines, "ScrollPosMiddle"));
    // 300 pixels high at a zoom of 0.5; the scroll position in pixels.
    EXPECT_EQ(LinesOf(lines, "Scale2D"), std::vector<std::string>{"Scale2D\t150"});
    EXPECT_EQ(LinesOf(lines, "ScrollPos"), std::vector<std::string>{"ScrollPos\t100\t50"});
    // Link and comments follow the model in the body; the header holds the name alone.
    const int scaleAt = FirstLineOf(lines, "Scale");
    // The search gives -1 for a missing item, which is never greater than another result, so these
    // comparisons also fail when Link or Comments is absent.
    EXPECT_GT(FirstLineOf(lines, "Link"), scaleAt);
    EXPECT_GT(FirstLineOf(lines, "Comments"), scaleAt);
    EXPECT_FALSE(HasToken(lines, "DualName"));
    EXPECT_FALSE(HasToken(lines, "NumFaces"));
    EXPECT_FALSE(HasToken(lines, "CurrentIsDual"));
    EXPECT_FALSE(HasToken(lines, "BaseFace"));

    // BINARY of that version has no blocks: the scene's items follow the version.
    const std::string path = Path("old.orva");
    {
        ioFilePtr f = ioOpenWrite(path.c_str(), kSceneMagic, 2, 5, kIoBinary, SceneStreamTokenName,
                                  SceneStreamMessage, nullptr);
        EXPECT_TRUE(WriteScene(f.get(), path.c_str(), 0, &poly, 0));
    }
    const std::string bytes = ReadFileBytes(path);
    const std::string head = "Orvane BINARY ";
    // Room for the three shorts read below: the two parts of the version and the first token.
    ASSERT_GT(bytes.size(), head.size() + 6);
    ByteReader r(reinterpret_cast<const uint8_t*>(bytes.data()) + head.size(), bytes.size() - head.size());
    EXPECT_EQ(r.Short(), 2);
    EXPECT_EQ(r.Short(), 5);
    // In the current version the token of the header block stands here.
    EXPECT_EQ(r.Short(), kTokScene);
}

TEST_F(SceneFileTest, InMemoryScenesCarryNoComments)
{
    // With an active pane an ASCII file gets its comment block, so the missing comments below come
    // from the in-memory form and not from a missing pane.
    mHost.hasActivePane = true;
    mHost.activeTitle = "Cube";
    PolyTemplate templ;
    Poly poly;
    BuildLibraryModel(poly, templ, "4.4.4");
    MemBlock block;
    ASSERT_TRUE(WriteSceneToBuffer(nullptr, &poly, 0, block));
    ASSERT_GT(block.mSize, 6);
    ByteReader r(block.mData, size_t(block.mSize));
    EXPECT_EQ(r.Short(), 8);
    EXPECT_EQ(r.Short(), 10);
    // The buffer starts at the version: no text before it, and the first item follows directly
    // instead of a block.
    EXPECT_EQ(r.Short(), kTokScene);
    const std::string bytes(reinterpret_cast<const char*>(block.mData), size_t(block.mSize));
    EXPECT_EQ(bytes.find("Orvane"), std::string::npos);
    EXPECT_EQ(bytes.find("Generated"), std::string::npos);
    // The name is found as plain text, so the content is not compressed and the searches above
    // would have found the comments.
    EXPECT_NE(bytes.find("Cube"), std::string::npos);
}

// Draws the same three points twice. The first polygon is closed and becomes a Facet; the second
// stays open and becomes a PartialFacet.
TEST_F(SceneFileTest, DrawnFacetsKeepEveryDigit)
{
    PolyTemplate templ;
    Poly poly;
    BuildLibraryModel(poly, templ, "4.4.4");
    const std::vector<Vec3D> facet = {{1.0 / 3.0, 0.1, std::sqrt(2.0)}, {-2.0 / 7.0, 0.3, 0.5}, {0.0, -1.0 / 9.0, 0.25}};
    for (int polygon = 0; polygon < 2; ++polygon)
    {
        // Fetched anew in each pass, because closing the first polygon changes which one is
        // current.
        Polygon3D* current = poly.mCurrentDrawnPolygon;
        ASSERT_NE(current, nullptr);
        for (const Vec3D& p : facet)
            AddRingVert(0.0, 0.0, nullptr, &p, current->mRing);
        current->Prepare();
        if (polygon == 0)
            poly.CloseDrawnPolygon(false, false);
    }
    const std::vector<std::string> lines = SaveAsciiLines(poly);
    const std::vector<std::string> closed = LinesOf(lines, "Facet");
    const std::vector<std::string> open = LinesOf(lines, "PartialFacet");
    ASSERT_EQ(closed.size(), 1u);
    ASSERT_EQ(open.size(), 1u);
    for (const std::string& line : {closed[0], open[0]})
    {
        const std::vector<std::string> words = SplitWords(line);
        // The token, the number of points and three times three coordinates. Point k starts at
        // word 2 + 3 * k, so the last coordinate is word 10.
        ASSERT_EQ(words.size(), 11u) << line;
        EXPECT_EQ(words[1], "3");
        for (size_t k = 0; k < facet.size(); ++k)
        {
            // Compared exactly: the decimal text must carry enough digits for the same double to
            // come back.
            EXPECT_EQ(std::strtod(words[2 + 3 * k].c_str(), nullptr), facet[k].x);
            EXPECT_EQ(std::strtod(words[3 + 3 * k].c_str(), nullptr), facet[k].y);
            EXPECT_EQ(std::strtod(words[4 + 3 * k].c_str(), nullptr), facet[k].z);
        }
    }
}

// A face without corners has no vertices to define its plane, so the file has to store the plane
// separately under EmptyFaceNormals.
TEST_F(SceneFileTest, FacesWithoutCornersKeepTheirPlanesInAscii)
{
    // A cube with a face of no corners: the plane z = 2, given by its point nearest the centre.
    std::vector<Vec3D> verts = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                                {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
    std::vector<std::vector<int>> faces = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4},
                                           {2, 3, 7, 6}, {1, 2, 6, 5}, {0, 4, 7, 3}, {}};
    std::unique_ptr<SimplePoly> simple = MakeFacedPoly(verts, faces);
    simple->mFaces[6].SetNumVerts(0);
    // The vector gives both direction and distance: its length of 2 puts the plane at z = 2,
    // outside the cube, which ends at z = 1.
    simple->mFaces[6].mNormal = Vec3D{0, 0, 2};
    Poly poly;
    ASSERT_TRUE(CreatePoly(simple.get(), &poly, false, false));
    ASSERT_EQ(poly.mFaces.mCount, 7);
    const std::vector<std::string> lines = SaveAsciiLines(poly);
    const int at = FirstLineOf(lines, "EmptyFaceNormals");
    ASSERT_GT(at, 0);
    const std::vector<std::string> words = SplitWords(lines[size_t(at) + 1]);
    ASSERT_EQ(words.size(), 4u);
    EXPECT_EQ(words[0], "0");
    const FaceVert* empty = nullptr;
    for (const FaceVert* f = poly.mFaces.mFirst; f; f = f->mNext)
        if (f->mNumSides == 0)
            empty = f;
    ASSERT_NE(empty, nullptr);
    // Compared with the centre the finished model holds, not with the 2 put in above; the small
    // tolerance allows for the decimal text.
    EXPECT_NEAR(std::strtod(words[1].c_str(), nullptr), empty->mCentre.x, 1e-12);
    EXPECT_NEAR(std::strtod(words[2].c_str(), nullptr), empty->mCentre.y, 1e-12);
    EXPECT_NEAR(std::strtod(words[3].c_str(), nullptr), empty->mCentre.z, 1e-12);
    // A centre at the origin would give no direction for the plane, and the three comparisons
    // above could then pass with zeros.
    EXPECT_GT(Vec3Length(empty->mCentre), 1e-3);
}

namespace
{
// The vertex positions ordered by x, then y, then z, so that two models can be compared one by one
// even when they number their vertices differently.
std::vector<Vec3D> SortedPositions(const SimplePoly& model)
{
    std::vector<Vec3D> points;
    for (int i = 0; i < model.mNumVerts; ++i)
        points.push_back(model.mVerts[i].mPos);
    std::sort(points.begin(), points.end(), [](const Vec3D& a, const Vec3D& b) {
        return a.x != b.x ? a.x < b.x : a.y != b.y ? a.y < b.y : a.z < b.z;
    });
    return points;
}

// A model file read for another use than becoming the model: the file's settings stay out.
TEST_F(SceneFileTest, AModelFileReadAsidePlainModelLeavesTheSettingsAlone)
{
    Poly cube;
    PolyTemplate templ;
    BuildLibraryModel(cube, templ, "4.4.4");
    // Taken from the model in memory before it is saved, as the reference for what is read back.
    std::unique_ptr<SimplePoly> saved = CreateSimplePoly(cube, Poly::kConvertBase, nullptr, nullptr);
    ASSERT_TRUE(saved);
    // These values go into the file. They differ from the ones set before reading, so a setting
    // that leaked out of the file would be seen.
    GetUnitSettings().mNetSpacing = 1234;
    GetUnitSettings().mColorPagesMode = kSingleColorPages;
    GetSceneParameters().sliceMatrix.At(0, 3) = 0.25;
    const std::string path = Path("cube.orva");
    ASSERT_TRUE(WriteSceneFile(path.c_str(), kIoBinary, &cube, 0))
        << (mScripted.services.LastCall() ? mScripted.services.LastCall()->text : std::string());

    // Other settings in force when it is read.
    GetUnitSettings().mNetSpacing = 99;
    GetUnitSettings().mColorPagesMode = kMultiColorPages;
    GetSceneParameters().sliceMatrix.At(0, 3) = 0.0;
    const double scale = GetUnitSettings().GetScale();

    std::unique_ptr<SimplePoly> base = ReadModelSimplePoly(path.c_str(), false);
    ASSERT_TRUE(base);
    // The cube has 8 vertices and 6 faces; its dual, read below with true, has 6 and 8.
    EXPECT_EQ(base->mNumVerts, 8);
    EXPECT_EQ(base->mNumFaces, 6);
    const std::vector<Vec3D> expected = SortedPositions(*saved);
    const std::vector<Vec3D> read = SortedPositions(*base);
    ASSERT_EQ(read.size(), expected.size());
    for (size_t i = 0; i < read.size(); ++i)
        EXPECT_LT(Vec3Distance(read[i], expected[i]), 1e-12) << i;
    std::unique_ptr<SimplePoly> dual = ReadModelSimplePoly(path.c_str(), true);
    ASSERT_TRUE(dual);
    EXPECT_EQ(dual->mNumVerts, 6);
    EXPECT_EQ(dual->mNumFaces, 8);

    EXPECT_EQ(GetUnitSettings().mNetSpacing, 99);
    EXPECT_EQ(GetUnitSettings().mColorPagesMode, kMultiColorPages);
    EXPECT_EQ(GetSceneParameters().sliceMatrix.At(0, 3), 0.0);
    EXPECT_EQ(GetUnitSettings().GetScale(), scale);
    EXPECT_EQ(mScripted.services.CountCalls("MessageBox"), 0);

    // A library entry held in the file gives the same model.
    LibraryEntry* entry = CreateFileEntry(path.c_str());
    std::unique_ptr<SimplePoly> fromEntry = LibraryEntry::CreatePoly(entry, true);
    entry->FreeStrings();
    delete entry;
    ASSERT_TRUE(fromEntry);
    EXPECT_EQ(fromEntry->mNumVerts, 6);
    EXPECT_EQ(fromEntry->mNumFaces, 8);

    // Missing and damaged files give nothing, after one message each.
    EXPECT_EQ(ReadModelSimplePoly(Path("missing.orva").c_str(), false), nullptr);
    const std::string damaged = Path("damaged.orva");
    // The temporary stream is destroyed at the end of this statement, which writes and closes the
    // file before it is read. The start looks right, but the version is text where a BINARY file
    // has two shorts.
    std::ofstream(damaged, std::ios::binary) << "Orvane BINARY 8.10 not a scene";
    EXPECT_EQ(ReadModelSimplePoly(damaged.c_str(), false), nullptr);
    // The count was 0 before the entry was read and has not been cleared since, so the two
    // failures account for both messages.
    EXPECT_EQ(mScripted.services.CountCalls("MessageBox"), 2);
    // A read that fails must leave the settings alone too.
    EXPECT_EQ(GetUnitSettings().mNetSpacing, 99);
}
}  // namespace
}  // namespace scene_file_test
