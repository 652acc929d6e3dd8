/*
 * Drives the pane's 3D export from start to finish and judges the files by reading them back, with
 * text searches here and with outside programs: tovrmlx3d for VRML, povray for scenes and admesh
 * for STL. A typical test opens a library model, sets the unit scale and the global
 * gExport3DOptions, exports to a scratch path, then compares the file with the model or the
 * camera. Options, unit settings and display options are global state, so each test sets the ones
 * it depends on before it exports. Dialogs are answered either from a queue of scripted replies,
 * used up in the order they were pushed, or by a driver that clicks in the real options dialog.
 */
#include "kernel/Paths.h"
#include "kernel/UnitSettings.h"
#include "library/Export3DOptions.h"
#include "model/FaceVert.h"
#include "model/SimplePoly.h"
#include "platform/CommandIds.h"
#include "platform/DialogDriver.h"
#include "platform/OpenLink.h"
#include "support/ExternalReaders.h"
#include "ui/ExportOptionsDialog.h"
#include "view/ColorChanges.h"
#include "view/Export3DFixture.h"
#include "view/PaneFixture.h"

#include <wx/menu.h>
#include <wx/choice.h>
#include <wx/radiobut.h>

#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace scene_export_test
{
namespace
{
// The base set of options for most tests here; further flags are or-ed on top, so a test names
// only what it adds.
constexpr uint32_t kWholeFaces = kExport3DTriangulateHoles | kExport3DCylinderCaps;

// Counts occurrences by restarting one character after each hit, so overlapping matches count too:
// "aa" is found twice in "aaa".
int CountOf(const std::string& text, const std::string& what)
{
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// The text between the first "[" after the key and its closing "]".
std::string ListAfter(const std::string& text, const std::string& key)
{
    // Only the first occurrence of the key counts. A missing key or bracket gives an empty string,
    // which Numbers turns into an empty vector, so the caller's count check fails instead of the
    // parsing.
    const size_t at = text.find(key);
    if (at == std::string::npos)
        return std::string();
    const size_t open = text.find('[', at);
    const size_t close = text.find(']', open);
    return open == std::string::npos || close == std::string::npos ? std::string()
                                                                   : text.substr(open + 1, close - open - 1);
}

// Takes the list by value because it overwrites the commas with blanks before parsing. Reading
// stops at the first token that is not a number, so "0, 1, 2, -1" gives four values and the -1
// that ends a face is kept.
std::vector<double> Numbers(std::string list)
{
    for (char& c : list)
        if (c == ',')
            c = ' ';
    std::istringstream in(list);
    std::vector<double> values;
    double v;
    while (in >> v)
        values.push_back(v);
    return values;
}

// Pixels are stored row by row from the top, three bytes each. In a picture 160 wide, pixel (80,
// 60) starts at byte 3 * (60 * 160 + 80) = 29040. At does no range check.
struct Image
{
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    const unsigned char* At(int x, int y) const { return &rgb[size_t(3 * (y * width + x))]; }
};

// The next header field of a PPM, past white space and comment lines.
std::string PpmField(std::istream& in)
{
    // Extraction stops right after the field and leaves the white space behind it unread, which
    // ReadPpm relies on after the last header field. A token starting with '#' discards the rest
    // of its line.
    std::string field;
    while (in >> field && field[0] == '#')
    {
        std::string rest;
        std::getline(in, rest);
    }
    return field;
}

// A binary PPM (P6, 8 bits) as the renderer writes it.
bool ReadPpm(const std::string& path, Image& image)
{
    // A file that cannot be opened needs no check of its own: its fields come back empty, so the
    // magic comparison fails and the result is false.
    std::ifstream in(path, std::ios::binary);
    const std::string magic = PpmField(in);
    image.width = std::atoi(PpmField(in).c_str());
    image.height = std::atoi(PpmField(in).c_str());
    const int maxValue = std::atoi(PpmField(in).c_str());
    if (magic != "P6" || maxValue != 255 || image.width <= 0 || image.height <= 0)
        return false;
    // Exactly one white space byte separates the header from the pixels. Skipping more could
    // swallow pixel bytes that happen to look like blanks; skipping none would shift the colour
    // channels by one.
    in.get();
    image.rgb.resize(size_t(3 * image.width * image.height));
    in.read(reinterpret_cast<char*>(image.rgb.data()), std::streamsize(image.rgb.size()));
    // A short file sets the stream's fail state, so a truncated picture is reported as false even
    // though the header was good.
    return bool(in);
}

class SceneExportTest : public Export3DFixture
{
protected:
    void TearDown() override
    {
        // The launch test installs an opener that captures its local variables by reference. They
        // are gone by now, so the opener has to be dropped before the fixture shuts anything down.
        SetLinkOpener(nullptr);
        Export3DFixture::TearDown();
    }

    // The length of an edge of a face as the exports write it, in the current unit.
    static double WrittenEdgeLength()
    {
        // Measures the first edge of the first face of the prepared geometry, which stands for the
        // whole model because the library cases used with it have edges of one length. Without
        // faces it returns 0, which the caller rejects.
        std::unique_ptr<SimplePoly> poly = Pane(0)->PrepareExport3D(0, nullptr);
        if (!poly || poly->mNumFaces == 0)
            return 0.0;
        const SimpleFace& face = poly->mFaces[0];
        Vec3D d;
        Vec3Sub(d, face.GetVert(1)->mPos, face.GetVert(0)->mPos);
        return Vec3Length(d);
    }
};

// The counts expected of a model, used both for the prepared geometry and for the nodes in the
// written world.
struct LibraryCase
{
    const char* name;
    int verts, edges, faces;
};
// A plain convex solid, a larger one with mixed faces, and a star with self-crossing faces. The
// star is why the counts are spelled out: 12 - 30 + 12 is -6, not the 2 that the other two give.
const LibraryCase kLibraryCases[] = {
    {"Cube", 8, 12, 6},
    {"Snub Dodecahedron", 60, 150, 92},
    {"Small Stellated Dodecahedron", 12, 30, 12},
};
}  // namespace

TEST_F(SceneExportTest, VrmlWorldsOfLibraryModelsReadBackWithTheirPointsFacesAndCylinders)
{
    // Models of about 100 metres, so that the eight digits written carry the directions closely.
    GetUnitSettings().SetDistanceUnit(kUnitCm);
    GetUnitSettings().SetScale(10000.0, false);
    // VRML lengths are in metres while the prepared geometry is in the current unit, here
    // centimetres: 10000 cm times 0.01 is 100 m.
    const double metres = 0.01;
    for (const LibraryCase& c : kLibraryCases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_NE(OpenModel(c.name), nullptr);
        gExport3DOptions = kWholeFaces | kExport3DVerts | kExport3DEdges;
        const double edgeLength = WrittenEdgeLength() * metres;
        ASSERT_GT(edgeLength, 0.0);
        // The vertices as the export places them, before they are written.
        std::unique_ptr<SimplePoly> exact = Pane(0)->PrepareExport3D(0, nullptr);
        ASSERT_NE(exact, nullptr);
        ASSERT_EQ(exact->mNumVerts, c.verts);
        std::vector<Vec3D> verts;
        for (int i = 0; i < exact->mNumVerts; ++i)
            verts.push_back(Vec3D{exact->mVerts[i].mPos.x * metres, exact->mVerts[i].mPos.y * metres,
                                  exact->mVerts[i].mPos.z * metres});
        // Switches vertices and edges to Sphere and Cylinder nodes; the second half of the loop
        // turns it off again to get edges as lines.
        GetElementDisplayOptions().mSpheresAndCylinders = true;
        const std::string path = Scratch("model.wrl");
        ASSERT_TRUE(Export(CPolyView::kExportVrml, path));
        const std::string text = ReadWholeFile(path);

        // The reader finds nothing wrong, and its own world holds the model's points and faces.
        const std::string rewritten = Scratch("rewritten.wrl");
        // The converted world is redirected to a file, so whatever text is still returned is a
        // complaint from the converter, and an empty string means there was none.
        EXPECT_EQ(RunReader("{ tovrmlx3d '" + path + "' --encoding classic > '" + rewritten + "'; }"), "");
        const std::string world = ReadWholeFile(rewritten);
        const std::vector<double> points = Numbers(ListAfter(world, "Coordinate"));
        EXPECT_EQ(int(points.size()), 3 * c.verts);
        const std::vector<double> corners = Numbers(ListAfter(world, "coordIndex"));
        int faces = 0;
        // A face's index list ends in -1, so counting those values counts the faces, whatever
        // number of corners they have.
        for (const double k : corners)
            faces += k == -1.0;
        EXPECT_EQ(faces, c.faces);
        EXPECT_EQ(CountOf(world, "Sphere {"), c.verts);
        EXPECT_EQ(CountOf(world, "Cylinder {"), c.edges);

        // Every cylinder is an edge: half its height either way from its centre along (0, 1, 0)
        // turned by its rotation reaches two vertices, and that turned axis is their direction.
        int checked = 0;
        // The leading blanks tie the match to an indented field. A deeper indent still matches
        // once, because only the last three blanks touch the word.
        for (size_t at = text.find("   rotation"); at != std::string::npos; at = text.find("   rotation", at + 1))
        {
            // Goes back to the nearest translation before this rotation, the one in the same
            // transform. The stream then reads both fields in a row, so they must stand directly
            // one after the other in the file.
            const size_t start = text.rfind("translation", at);
            std::istringstream in(text.substr(start));
            std::string word;
            Vec3D mid, axis;
            double angle = 0.0;
            in >> word >> mid.x >> mid.y >> mid.z >> word >> axis.x >> axis.y >> axis.z >> angle;
            // The search starts at this rotation, so the first height found belongs to the
            // cylinder it turns.
            const double height = NumberAfter(text.substr(at), "height");
            EXPECT_NEAR(height, edgeLength, 1e-5 * edgeLength);
            const Vec3D y{0.0, 1.0, 0.0};
            Vec3D cross, dir;
            Vec3Cross(cross, axis, y);
            // Rodrigues' formula for turning (0, 1, 0) about the axis: v cos + (axis x v) sin +
            // axis (axis . v)(1 - cos). Only the y component has a bare cosine, as v has no x or
            // z. For the axis (1, 0, 0) and a quarter turn, cross is (0, 0, 1) and ky is 0, so dir
            // becomes (0, 0, 1).
            const double cosA = std::cos(angle), sinA = std::sin(angle), ky = Vec3Dot(axis, y);
            dir = Vec3D{cross.x * sinA + axis.x * ky * (1 - cosA), cosA + cross.y * sinA + axis.y * ky * (1 - cosA),
                        cross.z * sinA + axis.z * ky * (1 - cosA)};
            Vec3D ends[2];
            for (int side = 0; side < 2; ++side)
            {
                Vec3D end;
                // The factor is -0.5 for side 0 and +0.5 for side 1, so ends[0] lies against dir
                // and ends[1] along it. That order gives the edge computed below the same sign as
                // dir.
                Vec3AddScaled(end, mid, (side - 0.5) * height, dir);
                double nearest = 1e9;
                for (const Vec3D& v : verts)
                {
                    Vec3D d;
                    Vec3Sub(d, v, end);
                    if (Vec3Length(d) < nearest)
                    {
                        nearest = Vec3Length(d);
                        ends[side] = v;
                    }
                }
                // The height has the six digits of "%g".
                EXPECT_LT(nearest, 1e-5 * edgeLength) << "cylinder " << checked;
            }
            Vec3D edge;
            Vec3Sub(edge, ends[1], ends[0]);
            Vec3Normalize(edge);
            // The direction is held to a tighter limit than the position, since it comes from the
            // rotation alone and the vertices compared with it are the unrounded ones.
            EXPECT_NEAR(dir.x, edge.x, 1e-7) << "cylinder " << checked;
            EXPECT_NEAR(dir.y, edge.y, 1e-7) << "cylinder " << checked;
            EXPECT_NEAR(dir.z, edge.z, 1e-7) << "cylinder " << checked;
            ++checked;
        }
        // Without this count the test would pass if no rotation were found and the loop body never
        // ran.
        EXPECT_EQ(checked, c.edges);

        // Edges as lines reuse the face set's points.
        GetElementDisplayOptions().mSpheresAndCylinders = false;
        ASSERT_TRUE(Export(CPolyView::kExportVrml, path));
        const std::string lines = ReadWholeFile(path);
        EXPECT_EQ(CountOf(lines, "coord USE myPoints"), 1);
        EXPECT_EQ(CountOf(lines, "Cylinder"), 0);
        EXPECT_EQ(RunReader("{ tovrmlx3d '" + path + "' --encoding classic > /dev/null; }"), "");
    }
    EXPECT_EQ(GetUnitSettings().GetDistanceUnit(), kUnitCm);
}

TEST_F(SceneExportTest, VrmlCameraIsThePanes)
{
    // The camera is turned first so that its eye is off the axes. The file still gives the
    // position as 0 0 and a distance, so only the length of the eye vector can be compared.
    ASSERT_NE(OpenModel("Cube"), nullptr);
    GetUnitSettings().SetDistanceUnit(kUnitMetres);
    GetUnitSettings().SetScale(2.0, false);
    CPolyView* pane = Pane(0);
    pane->RotateCameraAboutWorldAxis(Vec3D{1.0, 2.0, 3.0}, 40.0);
    const ColorRGB background = pane->GetBackgroundColor();
    NewView::SetBackgroundColor(pane, ColorRGB{0.25f, 0.5f, 0.75f});
    gExport3DOptions = kWholeFaces;
    const std::string path = Scratch("camera.wrl");
    ASSERT_TRUE(Export(CPolyView::kExportVrml, path));
    const std::string text = ReadWholeFile(path);
    EXPECT_NE(text.find("  skyColor 0.25 0.50 0.75\n"), std::string::npos);
    const double distance = NumberAfter(text.substr(text.find("\"Default\"")), "position 0 0");
    // Lengths in the file carry the unit scale, so the camera must move out with the model: an eye
    // at distance 5 is written as 10 at this scale of 2.
    EXPECT_NEAR(distance, 2.0 * Vec3Length(pane->GetEye()), 1e-4 * distance);
    NewView::SetBackgroundColor(pane, background);
}

TEST_F(SceneExportTest, PovRayRendersTheScenesOnACheckeredFloor)
{
    // A green sky, which neither the model nor the floor shows.
    const ColorRGB background = Pane(0)->GetBackgroundColor();
    NewView::SetBackgroundColor(Pane(0), ColorRGB{0.0f, 1.0f, 0.0f});
    for (const LibraryCase& c : kLibraryCases)
    {
        SCOPED_TRACE(c.name);
        Poly* poly = OpenModel(c.name);
        ASSERT_NE(poly, nullptr);
        const bool cube = std::string(c.name) == "Cube";
        if (cube)
        {
            // Both sides get the same red, so the colour does not depend on which side of a face
            // the renderer sees.
            for (FaceVert* f = poly->mFaces.mFirst; f; f = f->mNext)
                f->mColor = f->mBackColor = ColorRGB{0.9f, 0.1f, 0.1f};
            InvalidateModelDisplay(poly, false, false);
            // The faces take their colours when the pane is first drawn.
            DrawAndRead(Pane(0));
        }
        // The cube bare, so that the middle of the picture is a face.
        gExport3DOptions = kWholeFaces | (cube ? 0u : kExport3DVerts | kExport3DEdges);
        const std::string scene = Scratch("model.pov");
        const std::string include = WithExtension(scene.c_str(), "inc");
        // This format produces a second file beside the scene, so its name joins the fixture's
        // list by hand.
        mFiles.push_back(include);
        ASSERT_TRUE(Export(CPolyView::kExportPovRay, scene));
        ASSERT_TRUE(std::filesystem::exists(include));
        const std::string sceneText = ReadWholeFile(scene);
        EXPECT_NE(sceneText.find("#include \"model.inc\"\n"), std::string::npos);

        const std::string picture = Scratch("model.ppm");
        int status = 0;
        const std::string folder = GetFolderPart(scene.c_str());
        // The scene includes "model.inc" by its bare name, so the renderer is started in the
        // folder that holds it. +FP asks for PPM output, which ReadPpm can parse, and -D turns off
        // the preview window.
        const std::string log = RunReader("cd '" + folder + "' && povray +Imodel.pov +Omodel.ppm +FP +W160 +H120 -D -V",
                                          &status);
        EXPECT_EQ(status, 0) << log;
        EXPECT_EQ(log.find("Parse Error"), std::string::npos) << log;
        Image image;
        ASSERT_TRUE(ReadPpm(picture, image)) << log;
        ASSERT_EQ(image.width, 160);
        ASSERT_EQ(image.height, 120);
        // The model in the middle: not the sky; for the cube its one colour's strongest channel.
        const unsigned char* centre = image.At(80, 60);
        // Green must lead both other channels by more than 100 of 255, so a shaded or greyish
        // pixel does not pass for sky.
        const auto green = [](const unsigned char* p) { return p[1] > p[0] + 100 && p[1] > p[2] + 100; };
        EXPECT_TRUE(green(image.At(0, 0))) << "the sky in the corner";
        EXPECT_FALSE(green(centre));
        if (cube)
        {
            double r = 0, g = 0, b = 0;
            // The expected colour is taken from the scene file itself, so the check holds whatever
            // the export does to the model's colour on the way.
            ASSERT_EQ(std::sscanf(sceneText.c_str() + sceneText.find("#declare TEXTURE0"),
                                  "#declare TEXTURE0 = texture{ pigment {color rgb <%lf, %lf, %lf>} }", &r, &g, &b),
                      3);
            ASSERT_EQ(sceneText.find("#declare TEXTURE1"), std::string::npos) << "the cube has one colour";
            // Picks the index of the largest channel, the earlier one on a tie: (0.9, 0.1, 0.1)
            // gives 0. Lighting changes the brightness of the rendered pixel, so only the order of
            // the channels is compared, not their values.
            const int strongest = r >= g && r >= b ? 0 : g >= b ? 1 : 2;
            for (int k = 0; k < 3; ++k)
            {
                if (k != strongest)
                {
                    EXPECT_GT(centre[strongest], centre[k]) << k;
                }
            }
        }
        // The floor's two colours in the bottom row: one bluish square, one yellowish.
        int bluish = 0, yellowish = 0;
        // A single row of pixels near the viewer crosses squares of both colours. The margin of 40
        // leaves out blended pixels at the borders, and no pixel can count as both.
        for (int x = 0; x < image.width; ++x)
        {
            const unsigned char* p = image.At(x, image.height - 1);
            bluish += p[2] > p[0] + 40 && p[2] > p[1] + 40;
            yellowish += p[0] > p[2] + 40 && p[1] > p[2] + 40;
        }
        EXPECT_GT(bluish, 0);
        EXPECT_GT(yellowish, 0);
    }
    NewView::SetBackgroundColor(Pane(0), background);
}

TEST_F(SceneExportTest, TheIncludeFileQuestionAsksForAnotherFileOnNo)
{
    ASSERT_NE(OpenModel("Cube"), nullptr);
    const std::string first = Scratch("first.pov");
    const std::string firstInclude = WithExtension(first.c_str(), "inc");
    mFiles.push_back(firstInclude);
    { std::ofstream(firstInclude) << "old\n"; }
    const std::string second = Scratch("second.pov");
    mFiles.push_back(WithExtension(second.c_str(), "inc"));
    // The replies are consumed in this order: the first file name, No to overwriting its include
    // file, then the name for the dialog that opens again.
    mScripted.services.PushText(first);
    mScripted.services.PushAnswer(kIdNo);
    mScripted.services.PushText(second);
    EXPECT_TRUE(Pane(0)->Export3D(CPolyView::kExportPovRay));
    EXPECT_EQ(ReadWholeFile(firstInclude), "old\n");
    EXPECT_FALSE(std::filesystem::exists(first));
    EXPECT_TRUE(std::filesystem::exists(second));
    // The include file of the second scene was the last name added, so back() is that file.
    EXPECT_TRUE(std::filesystem::exists(mFiles.back()));
    const ScriptedServices::Call* question = mScripted.services.LastCall("MessageBox");
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->text, "POV included file '" + firstInclude + "' exists.  Overwrite?");
    // The second dialog opened on the name chosen in the first.
    EXPECT_EQ(mScripted.services.CountCalls("FileDialog"), 2);
    EXPECT_EQ(mScripted.services.lastFileDialog.name, "first.pov");
    EXPECT_EQ(mScripted.services.LastCall("FileDialog")->caption, "Export to POV-Ray format");
    EXPECT_EQ(mScripted.services.lastFileDialog.filter, "POV-Ray Files (*.pov)|*.pov|All Files (*.*)|*.*||");

    // Cancel in the dialog shown again ends the command.
    mScripted.services.PushText(first);
    // The first include file still exists, because No left it alone, so the same question comes up
    // again here.
    mScripted.services.PushAnswer(kIdNo);
    // False marks the dialog as cancelled, in contrast to the replies above that supply a name.
    mScripted.services.PushText("", false);
    EXPECT_FALSE(Pane(0)->Export3D(CPolyView::kExportPovRay));
    EXPECT_FALSE(std::filesystem::exists(first));

    // VRML's dialog.
    mScripted.services.PushText("", false);
    EXPECT_FALSE(Pane(0)->Export3D(CPolyView::kExportVrml));
    EXPECT_EQ(mScripted.services.LastCall("FileDialog")->caption, "Export to VRML format");
    EXPECT_EQ(mScripted.services.lastFileDialog.filter, "VRML Files (*.wrl)|*.wrl|All Files (*.*)|*.*||");
    // The suggested name comes from the open model, with the extension of the format.
    EXPECT_EQ(mScripted.services.lastFileDialog.name, "Cube.wrl");
}

TEST_F(SceneExportTest, TheWrittenFileIsLaunchedWhenAskedAndAFailedLaunchIsReported)
{
    ASSERT_NE(OpenModel("Cube"), nullptr);
    std::vector<std::string> launched;
    bool answer = true;
    // The opener reads answer by reference, so changing that variable below switches between a
    // successful and a failed launch without installing it again.
    SetLinkOpener([&](const std::string& target, LinkKind kind) {
        EXPECT_EQ(kind, LinkKind::kProgramFile);
        launched.push_back(target);
        return answer;
    });
    struct Case
    {
        int format;
        const char* name;
        const char* failure;
    };
    const Case kCases[] = {
        {CPolyView::kExportVrml, "launch.wrl",
         "Couldn't launch '%s'.  Make sure you have a VRML\nviewer installed and that it is associated with\n.wrl files."},
        {CPolyView::kExportPovRay, "launch.pov",
         "Couldn't launch '%s'.  Make sure POV-Ray is\ninstalled and associated with .pov files."},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = Scratch(c.name);
        const std::string include = WithExtension(path.c_str(), "inc");
        mFiles.push_back(include);
        // No question about a file already there.
        const auto fresh = [&] {
            // The results are ignored because either file may be absent, as on the first pass.
            // Clearing the scripted services also resets the call counts, so the checks see only
            // the export that follows.
            std::remove(path.c_str());
            std::remove(include.c_str());
            mScripted.services.Clear();
        };

        // Without the option nothing is launched.
        gExport3DOptions = kWholeFaces;
        launched.clear();
        fresh();
        ASSERT_TRUE(Export(c.format, path));
        EXPECT_TRUE(launched.empty());

        gExport3DOptions = kWholeFaces | kExport3DLaunch;
        answer = true;
        fresh();
        ASSERT_TRUE(Export(c.format, path));
        // Comparing the whole list shows that the file was launched exactly once, and that for
        // POV-Ray it was the scene and not its include file.
        EXPECT_EQ(launched, std::vector<std::string>{path});
        EXPECT_EQ(mScripted.services.CountCalls("MessageBox"), 0);

        answer = false;
        fresh();
        // A failed launch does not fail the export: it still returns true and the written file
        // stays, with only the message telling the user.
        EXPECT_TRUE(Export(c.format, path));
        const ScriptedServices::Call* error = mScripted.services.LastCall("MessageBox");
        ASSERT_NE(error, nullptr);
        char expected[512];
        std::snprintf(expected, sizeof expected, c.failure, path.c_str());
        EXPECT_EQ(error->text, expected);
        EXPECT_TRUE(std::filesystem::exists(path));
    }
}

TEST_F(SceneExportTest, TheMenuOffersBothAndAFileThatCannotBeWrittenIsReported)
{
    ASSERT_NE(OpenModel("Cube"), nullptr);
    wxMenuBar* bar = mFrame->GetMenuBar();
    // Menu items get their enabled state from update events, so these are sent and processed
    // before IsEnabled is asked.
    mFrame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    Pump();
    bar->UpdateMenus();
    for (const int id : {kCmdExportVrml, kCmdExportPovRay})
    {
        wxMenuItem* item = bar->FindItem(id);
        ASSERT_NE(item, nullptr) << id;
        EXPECT_TRUE(item->IsEnabled()) << item->GetItemLabelText();
    }
    EXPECT_EQ(bar->FindItem(kCmdExportVrml)->GetItemLabelText(), "Export VRML...");
    EXPECT_EQ(bar->FindItem(kCmdExportPovRay)->GetItemLabelText(), "Export POV-Ray...");

    const std::string wrl = Scratch("menu.wrl");
    mScripted.services.PushText(wrl);
    RunCommand(kCmdExportVrml);
    EXPECT_NE(ReadWholeFile(wrl).find("#VRML V2.0 utf8\n"), std::string::npos);

    const std::string pov = "/nonexistent-orvane-folder/cube.pov";
    EXPECT_FALSE(Export(CPolyView::kExportPovRay, pov));
    const ScriptedServices::Call* error = mScripted.services.LastCall("MessageBox");
    ASSERT_NE(error, nullptr);
    // The message names the .inc file although a .pov was requested, so the include file is the
    // one whose failure is reported.
    EXPECT_EQ(error->text, "Couldn't write '/nonexistent-orvane-folder/cube.inc'.");
}

TEST_F(SceneExportTest, FlatRodsAndBallsPrintAsSeparateSoundParts)
{
    ASSERT_NE(OpenModel("Cube"), nullptr);
    gExport3DOptions = kExport3DTriangulateNonConvex | kExport3DFlatCylinders | kExport3DFlatSpheres |
                       kExport3DCylinderCaps;
    // Three sides keep the count small. A rod then has 3 x 2 side triangles and one triangle per
    // cap, 8 in all, and a ball has 20.
    gExport3DCylinderSegments = 3;
    gExport3DSphereSubdivisions = 1;
    const std::string stl = Scratch("rods.stl");
    ASSERT_TRUE(Export(CPolyView::kExportStl, stl));
    // Put back as soon as the file is written, since these are globals; the next test counts on
    // rods with 24 sides.
    gExport3DCylinderSegments = 24;
    gExport3DSphereSubdivisions = 4;
    int status = 0;
    const std::string report = RunReader("admesh '" + stl + "'", &status);
    EXPECT_EQ(status, 0) << report;
    // The cube, its twelve rods and eight balls; 12 + 12 x 8 + 8 x 20 triangles.
    EXPECT_EQ(NumberAfter(report, "Number of parts\\s*:"), 1 + 12 + 8) << report;
    // This comes to 12 + 96 + 160 = 268 triangles, where the cube's own 12 are its six squares
    // split in two.
    EXPECT_EQ(NumberAfter(report, "Number of facets\\s*:"), 12 + 12 * 8 + 8 * 20) << report;
    // Zeros here and below mean that the triangles of each part close up edge to edge and face
    // outwards without the tool having to change any.
    EXPECT_EQ(NumberAfter(report, "Total disconnected facets\\s*:"), 0) << report;
    EXPECT_EQ(NumberAfter(report, "Facets reversed\\s*:"), 0) << report;
    EXPECT_EQ(NumberAfter(report, "Normals fixed\\s*:"), 0) << report;
}

TEST_F(SceneExportTest, TheNativeSpheresLeaveOutTheFlatGeometrysVertices)
{
    ASSERT_NE(OpenModel("Cube"), nullptr);
    GetElementDisplayOptions().mSpheresAndCylinders = true;
    gExport3DOptions = kWholeFaces | kExport3DVerts | kExport3DFlatCylinders;
    const std::string path = Scratch("rods.wrl");
    ASSERT_TRUE(Export(CPolyView::kExportVrml, path));
    const std::string text = ReadWholeFile(path);
    // The rods bring many corners of their own into the geometry. Eight spheres show that only the
    // cube's vertices get one, and no Cylinder node appears because the rods are already part of
    // the face set.
    EXPECT_EQ(CountOf(text, "geometry Sphere"), 8);
    EXPECT_EQ(CountOf(text, "geometry Cylinder"), 0);
    // The cube's 6 squares and 24 sides of each of its 12 rods, capped by two 24-gons.
    EXPECT_EQ(CountOf(text, ", -1,\n"), 6 + 12 * (24 + 2));
    EXPECT_EQ(RunReader("{ tovrmlx3d '" + path + "' --encoding classic > /dev/null; }"), "");
}

TEST_F(SceneExportTest, TheOptionsDialogComesFirstAndTheDefaultOrientationKeepsTheModelsAxes)
{
    Poly* poly = OpenModel("Cube");
    ASSERT_NE(poly, nullptr);
    CPolyView* pane = Pane(0);
    // With the camera turned, an export that followed the view would write different coordinates
    // from the model's own.
    pane->RotateCameraAboutWorldAxis(Vec3D{1.0, 2.0, 3.0}, 40.0);
    const Vec3D eye = pane->GetEye(), right = pane->GetRight(), up = pane->GetUp();
    GetUnitSettings().SetScale(2.5, false);
    // Uses the real options dialog, so a DialogDriver must be in place before each export or the
    // modal dialog would wait for a user.
    SetExportOptionsAsker(AskExportOptions);
    gExport3DOptions = kWholeFaces;

    // Cancel: no file is asked for or written.
    {
        DialogDriver driver({[](wxDialog& top) {
            // Returning false tells the driver that this dialog is not the one it was set up for.
            if (!dynamic_cast<ExportOptionsDialog*>(&top))
                return false;
            DialogDriver::Click(top.FindWindow(wxID_CANCEL));
            return true;
        }});
        mScripted.services.Clear();
        EXPECT_FALSE(Pane(0)->Export3D(CPolyView::kExportOff));
        EXPECT_FALSE(driver.TimedOut());
        EXPECT_EQ(mScripted.services.CountCalls("FileDialog"), 0);
    }

    DialogDriver driver({[](wxDialog& top) {
        auto* dialog = dynamic_cast<ExportOptionsDialog*>(&top);
        if (!dialog)
            return false;
        dialog->OrientationButton(1)->SetValue(true);
        DialogDriver::Click(dialog->FindWindow(wxID_OK));
        return true;
    }});
    const std::string off = Scratch("default.off");
    ASSERT_TRUE(Export(CPolyView::kExportOff, off));
    EXPECT_FALSE(driver.TimedOut());
    std::istringstream in(ReadWholeFile(off));
    std::string line;
    // Skips the OFF keyword, comments and blank lines. The loop ends with the line of counts in
    // hand and the stream at the first vertex.
    while (std::getline(in, line) && (line.empty() || line[0] == '#' || line == "OFF"))
    {
    }
    int numVerts = 0;
    std::istringstream(line) >> numVerts;
    ASSERT_EQ(numVerts, poly->mVerts.mCount);
    // Vertices are matched by position in the list, so this also requires the export to keep the
    // model's vertex order.
    for (const FaceVert* v = poly->mVerts.mFirst; v; v = v->mNext)
    {
        Vec3D p;
        in >> p.x >> p.y >> p.z;
        EXPECT_NEAR(p.x, 2.5 * v->mPoint.x, 1e-12);
        EXPECT_NEAR(p.y, 2.5 * v->mPoint.y, 1e-12);
        EXPECT_NEAR(p.z, 2.5 * v->mPoint.z, 1e-12);
    }
    // The pane is as it was.
    for (const auto& [now, before] : {std::pair{pane->GetEye(), eye}, std::pair{pane->GetRight(), right},
                                      std::pair{pane->GetUp(), up}})
    {
        // Compared exactly, not within a tolerance, so even a rounding error from turning the
        // camera and turning it back would show.
        EXPECT_EQ(now.x, before.x);
        EXPECT_EQ(now.y, before.y);
        EXPECT_EQ(now.z, before.z);
    }
}

TEST_F(SceneExportTest, LookingDownAnAxisForTheFileLeavesThePaneAsItWas)
{
    ASSERT_NE(OpenModel("Icosahedron"), nullptr);
    CPolyView* pane = Pane(0);
    pane->RotateCameraAboutWorldAxis(Vec3D{1.0, 2.0, 3.0}, 40.0);
    const Vec3D eye = pane->GetEye(), right = pane->GetRight();
    GetUnitSettings().SetScale(1.0, false);
    SetExportOptionsAsker(AskExportOptions);
    gExport3DOptions = kWholeFaces;
    DialogDriver driver({[](wxDialog& top) {
        auto* dialog = dynamic_cast<ExportOptionsDialog*>(&top);
        if (!dialog)
            return false;
        // The selection in the axis list only takes effect together with the look-down orientation
        // chosen on the next line.
        dialog->LookDownList()->SetSelection(0);  // 5-fold
        dialog->OrientationButton(2)->SetValue(true);
        DialogDriver::Click(dialog->FindWindow(wxID_OK));
        return true;
    }});
    const std::string off = Scratch("down.off");
    ASSERT_TRUE(Export(CPolyView::kExportOff, off));
    EXPECT_FALSE(driver.TimedOut());
    // Down a 5-fold axis of the icosahedron a vertex of circumradius 1 faces the viewer.
    std::istringstream in(ReadWholeFile(off));
    std::string line;
    while (std::getline(in, line) && (line.empty() || line[0] == '#' || line == "OFF"))
    {
    }
    int numVerts = 0;
    std::istringstream(line) >> numVerts;
    ASSERT_EQ(numVerts, 12);
    int facing = 0;
    for (int i = 0; i < numVerts; ++i)
    {
        Vec3D p;
        in >> p.x >> p.y >> p.z;
        // Adds 1 for a vertex at (0, 0, 1), which is the one nearest the viewer. The opposite
        // vertex at z = -1 does not count, so the expected total is one and not two.
        facing += std::fabs(p.x) < 1e-9 && std::fabs(p.y) < 1e-9 && std::fabs(p.z - 1.0) < 1e-9;
    }
    EXPECT_EQ(facing, 1);
    EXPECT_EQ(pane->GetEye().x, eye.x);
    EXPECT_EQ(pane->GetEye().z, eye.z);
    EXPECT_EQ(pane->GetRight().y, right.y);
}
}  // namespace scene_export_test
