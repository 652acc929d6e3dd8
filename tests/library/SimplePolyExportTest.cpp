/*
 * Exports small cubes to DXF, OFF, STL and OBJ files, reads each file back as text and compares
 * exact fragments of it: headers, counts, vertex lines and colours. A fixture hands out scratch
 * paths, records message boxes and puts the global export options back, so that one test does not
 * disturb the next. The cubes come with a list of packed colours, and tests hide, reverse or move
 * single elements before exporting. The last three tests need no fixture: they run tables of model
 * names and pane types through the functions that make up default file names.
 */
#include "kernel/ColorRGB.h"
#include "kernel/DxfCodes.h"
#include "kernel/Paths.h"
#include "kernel/ScriptedServices.h"
#include "kernel/UnitSettings.h"
#include "kernel/VertexPair.h"
#include "kernel/ViewTypes.h"
#include "library/Export3DOptions.h"
#include "library/ExportFileNames.h"
#include "library/ExportTestModels.h"
#include "library/SimplePolyExport.h"
#include "model/SimplePoly.h"
#include "support/ExternalReaders.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace simple_poly_export_test
{
namespace
{
// Keeps what the export tests share. Scratch records each path it hands out, and TearDown deletes
// those files even when an ASSERT has left the test body early.
class SimplePolyExportTest : public ::testing::Test
{
protected:
    // The options are global, so they are saved before the test body can change them.
    void SetUp() override { mOptions = gExport3DOptions; }
    void TearDown() override
    {
        gExport3DOptions = mOptions;
        for (const std::string& path : mFiles)
            std::remove(path.c_str());
    }
    // Returns a path at which no file is left from before, so whatever a test reads back was
    // written by its own export. The path comes back by value and stays valid when mFiles grows.
    std::string Scratch(const std::string& name)
    {
        mFiles.push_back(ScratchPath(name));
        // Matters when a name is used twice in one test, as in the DXF loop: the second pass must
        // not read the first pass's file.
        std::remove(mFiles.back().c_str());
        return mFiles.back();
    }

    // Takes the place of the user interface services for the length of one test and counts the
    // calls, so a test can check how many message boxes an export raised.
    ScopedScriptedServices mScripted;
    // The value of gExport3DOptions before the test; the DXF test also builds both of its settings
    // from it.
    uint32_t mOptions = 0;
    std::vector<std::string> mFiles;
};
}  // namespace

TEST_F(SimplePolyExportTest, DxfLayerTableCountsTheColoursPlusOne)
{
    const std::vector<uint32_t> colors = {Packed(255, 0, 0), Packed(0, 0, 255), Packed(254, 254, 254)};
    std::unique_ptr<SimplePoly> cube = Cube(colors);
    // The cube's six squares become twelve triangles, which is where the count of 3DFACE records
    // below comes from.
    std::unique_ptr<SimplePoly> triangles = SimplePoly::CopyTriangulated(cube.get(), SimplePoly::kTriangulateAll, nullptr);
    ASSERT_NE(triangles, nullptr);
    VertexPair* edges = triangles->CollectEdges();
    // The same edge list is passed in both passes, so only the kExport3DEdges bit can account for
    // the difference in LINE records and in the Edges layer.
    for (const bool withEdges : {false, true})
    {
        SCOPED_TRACE(withEdges ? "with edges" : "without edges");
        // Changes this one bit and leaves the other options as they were saved.
        gExport3DOptions = withEdges ? (mOptions | kExport3DEdges) : (mOptions & ~kExport3DEdges);
        const std::string path = Scratch("layers.dxf");
        ASSERT_TRUE(ExportDxf(*triangles, path.c_str(), "Cube", edges));
        const std::string text = ReadWholeFile(path);
        const std::vector<std::string> table = LinesBetween(text, "LAYER", "ENDTAB");
        ASSERT_GE(table.size(), 3u);
        EXPECT_EQ(table[1], "70");
        // Three colours plus one gives 4 in both passes, although the Edges layer is listed only
        // when edges are exported.
        EXPECT_EQ(table[2], "4");
        std::vector<std::string> names, indices;
        // Looks at each line with its successor, because a DXF group code stands on the line
        // before its value: 2 comes before a name and 62 before a colour index. The bound keeps i
        // + 1 inside the table.
        for (size_t i = 0; i + 1 < table.size(); ++i)
        {
            if (table[i] == "2")
                names.push_back(table[i + 1]);
            if (table[i] == "62")
                indices.push_back(table[i + 1]);
        }
        const std::vector<std::string> expected =
            withEdges ? std::vector<std::string>{"Layer1", "Layer2", "Layer3", "Edges"}
                      : std::vector<std::string>{"Layer1", "Layer2", "Layer3"};
        EXPECT_EQ(names, expected);
        // Red, blue and near white by their palette indices.
        ASSERT_GE(indices.size(), 3u);
        EXPECT_EQ(indices[0], "1");
        EXPECT_EQ(indices[1], "5");
        EXPECT_EQ(indices[2], "7");
        // Twelve triangles; with edges the 18 sides of the triangulated cube as lines.
        int faces = 0, lines = 0;
        // The newlines in the pattern make it match only a whole line, and searching on from at +
        // 1 moves past the match just counted.
        for (size_t at = text.find("\n3DFACE\n"); at != std::string::npos; at = text.find("\n3DFACE\n", at + 1))
            ++faces;
        for (size_t at = text.find("\nLINE\n"); at != std::string::npos; at = text.find("\nLINE\n", at + 1))
            ++lines;
        EXPECT_EQ(faces, 12);
        // The 18 are the cube's 12 edges and one diagonal for each of its 6 squares.
        EXPECT_EQ(lines, withEdges ? CountVertexPairs(edges) : 0);
        // The expected code is worked out from the current distance unit, so the check holds
        // whichever unit is set.
        EXPECT_NE(text.find("$INSUNITS\n70\n" + std::to_string(GetDxfInsUnits(GetUnitSettings().GetDistanceUnit())) + "\n"), std::string::npos);
    }
    // Both passes use the list, so it is freed only after the loop.
    FreeVertexPairs(edges);
}

TEST_F(SimplePolyExportTest, TinyCoordinatesAreWrittenAsZero)
{
    std::unique_ptr<SimplePoly> cube = Cube({Packed(255, 0, 0)});
    // Has to come before the triangulated copy is made, so that the copy carries the tiny
    // coordinate too.
    cube->mVerts[0].SetPos(Vec3D{5e-8, -1.0, -1.0});
    std::unique_ptr<SimplePoly> triangles = SimplePoly::CopyTriangulated(cube.get(), SimplePoly::kTriangulateAll, nullptr);
    ASSERT_NE(triangles, nullptr);
    const std::string off = Scratch("tiny.off");
    ASSERT_TRUE(ExportOff(*cube, off.c_str(), "Cube"));
    EXPECT_NE(ReadWholeFile(off).find("\n 0.00000000000000000 -1.00000000000000000 -1.00000000000000000\n"),
              std::string::npos)
        << ReadWholeFile(off);
    const std::string stl = Scratch("tiny.stl");
    ASSERT_TRUE(ExportStl(*triangles, stl.c_str(), "Cube"));
    // Eight decimals would still show 5e-8 as 0.00000005, so the zero here comes from the exporter
    // and not from rounding in the output format.
    EXPECT_NE(ReadWholeFile(stl).find("vertex 0.00000000 -1.00000000 -1.00000000\n"), std::string::npos);
    EXPECT_EQ(ReadWholeFile(stl).find("e-08"), std::string::npos);
    const std::string dxf = Scratch("tiny.dxf");
    ASSERT_TRUE(ExportDxf(*triangles, dxf.c_str(), "Cube", nullptr));
    EXPECT_EQ(ReadWholeFile(dxf).find("e-08"), std::string::npos);
}

TEST_F(SimplePolyExportTest, StlTakesTrianglesAndReportsAnotherFaceOnce)
{
    std::unique_ptr<SimplePoly> cube = Cube({Packed(255, 0, 0)});
    const std::string stl = Scratch("squares.stl");
    ASSERT_TRUE(ExportStl(*cube, stl.c_str(), "Great Stellated Dodecahedron (W22)"));
    // All six faces are squares, yet the export raises one message and still returns true.
    EXPECT_EQ(mScripted.services.CountCalls("MessageBox"), 1);
    const ScriptedServices::Call* error = mScripted.services.LastCall("MessageBox");
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->text, "ExportStl: face has 4 sides, must have 3");
    const std::string text = ReadWholeFile(stl);
    // With a start position of 0, rfind can match only at the beginning, so this tests how the
    // file starts. The face's corners are 0, 3, 2, 1; the facet takes the first three and leaves
    // out corner 1. The solid's name loses its spaces and brackets.
    EXPECT_EQ(text.rfind("solid GreatStellatedDodecahedronW22\n facet normal 0.00000000 0.00000000 -1.00000000\n"
                         "  outer loop\n   vertex -1.00000000 -1.00000000 -1.00000000\n"
                         "   vertex -1.00000000 1.00000000 -1.00000000\n"
                         "   vertex 1.00000000 1.00000000 -1.00000000\n  endloop\n endfacet\n",
                         0),
              0u)
        << text;
    EXPECT_NE(text.find("endsolid GreatStellatedDodecahedronW22\n"), std::string::npos);

    // A face marked reversed has its normal turned round.
    cube->mFaces[0].mFlags |= SimpleElem::kReverseNorm;
    const std::string snub = Scratch("snub.stl");
    ASSERT_TRUE(ExportStl(*cube, snub.c_str(), "snub cube"));
    EXPECT_EQ(ReadWholeFile(snub).rfind("solid snubCube\n facet normal 0.00000000 0.00000000 1.00000000\n", 0), 0u);
    // The count runs on through the test: one message from each of the two exports.
    EXPECT_EQ(mScripted.services.CountCalls("MessageBox"), 2);
}

TEST_F(SimplePolyExportTest, ObjNamesGroupsMaterialsAndNormals)
{
    std::unique_ptr<SimplePoly> cube = Cube({Packed(255, 0, 0), Packed(0, 128, 0)});
    // The face between the first two visible ones of its colour is hidden.
    cube->mFaces[1].mFlags |= SimpleElem::kHidden;
    struct Case
    {
        const char* file;
        const char* base;
    };
    // The group name is the file name without its extension, spaces and hyphens. Nothing remains
    // of "--", so Polyhedron stands in.
    const Case kCases[] = {{"my model-2.obj", "mymodel2"}, {"--.obj", "Polyhedron"}};
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.file);
        const std::string obj = Scratch(c.file);
        const std::string mtl = Scratch(std::string(c.file) + ".mtl");
        ASSERT_TRUE(ExportObj(*cube, obj.c_str(), mtl.c_str(), "A cube"));
        const std::string text = ReadWholeFile(obj);
        // The mtllib line holds the material file's name without its folder.
        EXPECT_NE(text.find("\nmtllib " + std::string(GetFileNamePart(mtl.c_str())) + "\no A cube\n"), std::string::npos)
            << text;
        EXPECT_NE(text.find(std::string("\ng ") + c.base + " Group001RGBff0000\nusemtl Material_0\n"), std::string::npos)
            << text;
        EXPECT_NE(text.find(std::string("\ng ") + c.base + " Group002RGB008000\nusemtl Material_1\n"), std::string::npos)
            << text;
        // Faces 0 and 2 are red and written; face 1 between them is hidden and has no normal.
        EXPECT_NE(text.find("usemtl Material_0\nf 1//1 4//1 3//1 2//1\nf 1//2 2//2 6//2 5//2\n"), std::string::npos)
            << text;
        int normals = 0;
        for (size_t at = text.find("\nvn "); at != std::string::npos; at = text.find("\nvn ", at + 1))
            ++normals;
        // Six faces less the hidden one. Normals are numbered over the written faces, which is why
        // face 2 refers to normal 2 above; OBJ indices start at 1.
        EXPECT_EQ(normals, 5);
        EXPECT_NE(text.find("\nv -1.00000000000000000 -1.00000000000000000 -1.00000000000000000\n"), std::string::npos);
        const std::string materials = ReadWholeFile(mtl);
        // The green of 128 is written as 128 / 255, which rounds to 0.50.
        EXPECT_NE(materials.find("\nnewmtl Material_0\n\tKa 1.00 0.00 0.00\n\tKd 1.00 0.00 0.00\n\tKs 1 1 1\n"
                                 "newmtl Material_1\n\tKa 0.00 0.50 0.00\n"),
                  std::string::npos)
            << materials;
    }
}

TEST_F(SimplePolyExportTest, OffCountsVisibleFacesAndWritesTheirColours)
{
    std::unique_ptr<SimplePoly> cube = Cube({Packed(255, 0, 0), Packed(10, 20, 30)});
    cube->mFaces[3].mFlags |= SimpleElem::kHidden;
    const std::string off = Scratch("cube.off");
    ASSERT_TRUE(ExportOff(*cube, off.c_str(), "Cube"));
    const std::string text = ReadWholeFile(off);
    EXPECT_EQ(text.rfind("OFF\n# Cube\n", 0), 0u) << text;
    // Eight vertices, five visible faces, twelve edges. Every side of the hidden square also
    // belongs to a visible neighbour, so the edge count stays that of the whole cube.
    EXPECT_NE(text.find("\n8 5 12\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\n4 0 3 2 1 \t255 0 0\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\n4 0 1 5 4 \t255 0 0\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\n4 4 5 6 7 \t10 20 30\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("\n4 2 3 7 6 "), std::string::npos) << text;
}

TEST_F(SimplePolyExportTest, AFileThatCannotBeOpenedGivesFalseQuietly)
{
    std::unique_ptr<SimplePoly> cube = Cube({Packed(255, 0, 0)});
    const std::string missing = "/nonexistent-folder/cube";
    EXPECT_FALSE(ExportOff(*cube, (missing + ".off").c_str(), "Cube"));
    // This cube has square faces, which would raise a message if they were reached; the count of
    // zero below shows that the export gives up before that.
    EXPECT_FALSE(ExportStl(*cube, (missing + ".stl").c_str(), "Cube"));
    EXPECT_FALSE(ExportDxf(*cube, (missing + ".dxf").c_str(), "Cube", nullptr));
    EXPECT_FALSE(ExportObj(*cube, (missing + ".obj").c_str(), (missing + ".mtl").c_str(), "Cube"));
    const std::string obj = Scratch("nomaterial.obj");
    // Here the OBJ path can be written and only the material file fails, which is enough to make
    // the whole export return false.
    EXPECT_FALSE(ExportObj(*cube, obj.c_str(), (missing + ".mtl").c_str(), "Cube"));
    EXPECT_EQ(mScripted.services.CountCalls("MessageBox"), 0);
}

TEST(ExportFileNamesTest, ModelNamesAreAbbreviated)
{
    struct Case
    {
        const char* name;
        const char* abbreviated;
    };
    // The characters : / and " are dropped and the letter after each is capitalised, while hyphens
    // stay. "D-d-x" has nothing to shorten and comes back unchanged.
    const Case kCases[] = {
        {"Great Truncated Cuboctahedron", "Great Trunc Cubocta"},
        {"Truncated Icosahedron", "Trunc Icosa"},
        {"Pentagrammic Prism", "Pentagram Prism"},
        {"Great Icosahedron", "Great Icosa"},
        {"D-Truncated Octahedron", "D-Trunc Octa"},
        {"Decagonal Prism", "Deca Prism"},
        {"a:truncated/cube\"x", "aTruncCubeX"},
        {"D-d-x", "D-d-x"},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        // The function edits its argument in place, so it gets a copy of the table's text.
        std::string name = c.name;
        AbbreviateModelName(name);
        EXPECT_EQ(name, c.abbreviated);
    }
}

// The default export name keeps a model's name whole; only a long one is abbreviated.
TEST(ExportFileNamesTest, AModelNameStaysWholeUnlessItIsLong)
{
    struct Case
    {
        const char* name;
        const char* forFile;
    };
    // The 29 characters of "Great Truncated Cuboctahedron" stay whole and the 63 of the compound
    // are shortened, so the limit lies between the two. Forbidden characters are removed at either
    // length.
    const Case kCases[] = {
        {"Icosidodecahedron", "Icosidodecahedron"},
        {"Great Truncated Cuboctahedron", "Great Truncated Cuboctahedron"},
        {"D-Truncated Octahedron", "D-Truncated Octahedron"},
        {"a:truncated/cube\"x", "aTruncatedCubeX"},
        {"Compound of Small Stellated Dodecahedron and Great Dodecahedron",
         "Compound of Small Stellated Dodeca and Great Dodeca"},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        std::string name = c.name;
        ModelNameForFile(name);
        EXPECT_EQ(name, c.forFile);
    }
}

TEST(ExportFileNamesTest, ThePaneTypeAddsItsSuffix)
{
    struct Case
    {
        int viewType;
        bool model4D;
        const char* suffix;
    };
    // The two numbers passed below differ so that a mix-up would show: the morph panes print 0.125
    // and the slice pane 0.25, both with three decimals. The face pane appears twice because a 4D
    // model turns its suffix into Cell.
    const Case kCases[] = {
        {kViewTypePoly, false, ""},
        {kViewTypeDual, false, ""},
        {kViewTypeMorphSizing, false, "-Morph0.125"},
        {kViewTypeMorphViaSnub, false, "-Morph0.125"},
        {kViewTypeFacetDiagram, false, "-FacetDiag"},
        {kViewTypeFace, false, "-Face"},
        {kViewTypeFace, true, "-Cell"},
        {kViewTypeVertexFigure, false, "-Verf"},
        {kViewTypeSlice, false, "-Slice0.250"},
        {kViewTypeStelFace, false, "-StelFace"},
        {kViewTypeStelDiagram, false, "-StelDiag"},
        {kViewTypeCellDiagram, false, "-CellDiag"},
        {kViewTypeCompound, false, ""},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.viewType);
        EXPECT_EQ(ViewTypeFileSuffix(c.viewType, 0.125, 0.25, c.model4D), c.suffix);
    }
}
}  // namespace simple_poly_export_test
