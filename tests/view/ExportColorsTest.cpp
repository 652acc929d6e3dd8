// Exports written right after a model opens, before any pane has painted: every triangle carries
// the colour of the face it was cut from.

#include "kernel/DxfCodes.h"
#include "kernel/Paths.h"
#include "library/Export3DOptions.h"
#include "library/SceneFile.h"
#include "model/FaceVert.h"
#include "support/ExternalReaders.h"
#include "view/Export3DFixture.h"
#include "view/PaneFixture.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace export_colors_test
{
namespace
{
// Masking 0x11A with ~7u clears its low three bits and leaves 0x118, so the triangulation flag is
// not mixed with whatever those bits held before.
constexpr uint32_t kAllTriangles = (0x11A & ~7u) | kExport3DTriangulateAll;

// The common form the format readers return, so that CheckTriangles can judge them all with the
// same code. When aci stays at -1 the color member is compared; from 0 upwards the colour number
// is compared instead.
struct Triangle
{
    Vec3D corners[3];
    ColorRGB color;
    int aci = -1;  // DXF: the colour number instead of the colour
};

// Turns separators and brackets into spaces so that stream extraction can read the numbers between
// them: "<1,2,3>" becomes " 1 2 3 ". The text is taken by value, so the caller's string keeps its
// brackets.
std::string WithoutCommas(std::string text)
{
    for (char& c : text)
        if (c == ',' || c == '[' || c == ']' || c == '<' || c == '>' || c == '{' || c == '}')
            c = ' ';
    return text;
}

// Blank lines and lines starting with '#' are dropped first, so positions can be computed: vertex
// i is at lines[2 + i] and face i at lines[2 + v + i]. A missing header gives an empty list, which
// CheckTriangles rejects; a file shorter than its own counts makes at() throw.
std::vector<Triangle> ReadOff(const std::string& text)
{
    std::istringstream in(text);
    std::string line;
    std::vector<std::string> lines;
    while (std::getline(in, line))
        if (!line.empty() && line[0] != '#')
            lines.push_back(line);
    std::vector<Triangle> result;
    if (lines.size() < 2 || lines[0] != "OFF")
        return result;
    int v = 0, f = 0;
    std::istringstream(lines[1]) >> v >> f;
    std::vector<Vec3D> verts;
    for (int i = 0; i < v; ++i)
    {
        Vec3D p;
        std::istringstream(lines.at(size_t(2 + i))) >> p.x >> p.y >> p.z;
        verts.push_back(p);
    }
    for (int i = 0; i < f; ++i)
    {
        std::istringstream l(lines.at(size_t(2 + v + i)));
        int n = 0, r = 0, g = 0, b = 0;
        l >> n;
        // A face that was not triangulated is left out rather than split here. If the squares came
        // out whole, their planes would be missing and the count of 14 in CheckTriangles would
        // fail.
        if (n != 3)
            continue;
        Triangle t;
        for (Vec3D& c : t.corners)
        {
            int k = 0;
            l >> k;
            c = verts.at(size_t(k));
        }
        l >> r >> g >> b;
        // The file holds channels from 0 to 255 and the model's colours are compared as fractions,
        // so 51 becomes 0.2.
        t.color = ColorRGB{r / 255.0f, g / 255.0f, b / 255.0f};
        result.push_back(t);
    }
    return result;
}

// Materials are read first into a map from name to diffuse colour, because the geometry refers to
// them by name. A usemtl line then sets the colour for the faces after it, until the next usemtl.
std::vector<Triangle> ReadObj(const std::string& text, const std::string& materials)
{
    std::map<std::string, ColorRGB> kd;
    {
        std::istringstream in(materials);
        std::string word, name;
        while (in >> word)
        {
            if (word == "newmtl")
                in >> name;
            else if (word == "Kd")
                in >> kd[name].r >> kd[name].g >> kd[name].b;
        }
    }
    std::vector<Triangle> result;
    std::vector<Vec3D> verts;
    std::istringstream in(text);
    std::string line;
    // Negative channels lie outside the tolerance of SameColor for any real colour, so a face
    // written before the first usemtl fails the check instead of matching by chance.
    ColorRGB current{-1.0f, -1.0f, -1.0f};
    while (std::getline(in, line))
    {
        std::istringstream l(line);
        std::string kind;
        l >> kind;
        if (kind == "v")
        {
            Vec3D p;
            l >> p.x >> p.y >> p.z;
            verts.push_back(p);
        }
        else if (kind == "usemtl")
        {
            std::string name;
            l >> name;
            // A material that the library does not define makes at() throw, so it cannot pass as a
            // default colour.
            current = kd.at(name);
        }
        else if (kind == "f")
        {
            Triangle t;
            t.color = current;
            std::string item;
            int k = 0;
            // The vertex number is the part before the first slash, and OBJ counts from 1: "7/2/3"
            // gives index 6. Without a slash, find returns npos and substr keeps the whole item.
            while (l >> item && k < 3)
                t.corners[k++] = verts.at(size_t(std::stoi(item.substr(0, item.find('/'))) - 1));
            if (k == 3)
                result.push_back(t);
        }
    }
    return result;
}

// The numbers of the VRML field after name: "name [ ... ]".
std::vector<double> VrmlField(const std::string& text, const std::string& name)
{
    std::vector<double> values;
    // The space and bracket belong to the search, so "color" does not stop at "colorIndex [". The
    // first match in the text is the one used, and a missing field gives an empty list.
    const size_t at = text.find(name + " [");
    if (at == std::string::npos)
        return values;
    const size_t start = text.find('[', at) + 1;
    std::istringstream in(WithoutCommas(text.substr(start, text.find(']', start) - start)));
    double x;
    while (in >> x)
        values.push_back(x);
    return values;
}

// A negative entry in coordIndex closes a face, and colorIndex holds one entry per face. With
// indices 0 1 2 -1 2 3 0 -1 and colour indices 0 1, the first triangle takes colour 0 and the
// second colour 1.
std::vector<Triangle> ReadVrml(const std::string& text)
{
    const std::vector<double> colors = VrmlField(text, "color");
    const std::vector<double> points = VrmlField(text, "point");
    const std::vector<double> indices = VrmlField(text, "coordIndex");
    const std::vector<double> colorIndex = VrmlField(text, "colorIndex");
    std::vector<Triangle> result;
    std::vector<int> face;
    size_t f = 0;
    for (const double x : indices)
    {
        if (x >= 0)
        {
            face.push_back(int(x));
            continue;
        }
        // The counter moves on for faces that are not triangles too, which keeps colours and faces
        // in step.
        const int c = int(colorIndex.at(f++));
        if (face.size() == 3)
        {
            Triangle t;
            // Points are a flat list of three numbers per vertex, so vertex 4 is read from
            // positions 12, 13 and 14. Colours are laid out the same way.
            for (int k = 0; k < 3; ++k)
                t.corners[k] = Vec3D{points.at(size_t(3 * face[size_t(k)])), points.at(size_t(3 * face[size_t(k)] + 1)),
                                     points.at(size_t(3 * face[size_t(k)] + 2))};
            t.color = ColorRGB{float(colors.at(size_t(3 * c))), float(colors.at(size_t(3 * c + 1))),
                               float(colors.at(size_t(3 * c + 2)))};
            result.push_back(t);
        }
        face.clear();
    }
    return result;
}

// Works line by line in file order: declarations fill the vertex and texture maps, triangles
// gather in mesh, and the texture line after them gives them their colour. Names must be declared
// before they are used, since the lookups with at() throw otherwise.
std::vector<Triangle> ReadPov(const std::string& text)
{
    std::map<std::string, Vec3D> verts;
    std::map<std::string, ColorRGB> textures;
    std::vector<Triangle> result;
    std::vector<Triangle> mesh;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
    {
        std::istringstream l(WithoutCommas(line));
        std::string a, name, b;
        l >> a;
        if (a == "#declare")
        {
            // The third word takes up the equals sign, so that the next extraction starts at the
            // value.
            l >> name >> b;
            if (name.rfind("TEXTURE", 0) == 0)
            {
                std::string word;
                ColorRGB c;
                while (l >> word && word != "rgb")
                    ;
                l >> c.r >> c.g >> c.b;
                textures[name] = c;
            }
            else if (name[0] == 'V')
                l >> verts[name].x >> verts[name].y >> verts[name].z;
        }
        else if (a == "triangle")
        {
            Triangle t;
            for (Vec3D& c : t.corners)
            {
                l >> name;
                c = verts.at(name);
            }
            mesh.push_back(t);
        }
        else if (a.rfind("texture", 0) == 0 && line.find("TEXTURE") != std::string::npos)
        {
            // The name is cut from the untouched line because the closing brace marks its end, and
            // WithoutCommas would have removed it: "TEXTURE3}" gives "TEXTURE3".
            const std::string texture = line.substr(line.find("TEXTURE"), line.find('}') - line.find("TEXTURE"));
            for (Triangle& t : mesh)
            {
                t.color = textures.at(texture);
                result.push_back(t);
            }
            // Emptied so that the next texture line colours just the triangles that follow this
            // one.
            mesh.clear();
        }
    }
    return result;
}

// DXF is a sequence of line pairs, a group code and then its value. After a "3DFACE" line the
// pairs are read until code 0, which starts the next entity.
std::vector<Triangle> ReadDxf(const std::string& text)
{
    std::istringstream in(text);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    std::vector<Triangle> result;
    for (size_t i = 0; i + 1 < lines.size(); ++i)
    {
        if (lines[i] != "3DFACE")
            continue;
        Triangle t;
        size_t k = i + 1;
        for (; k + 1 < lines.size() && lines[k] != "0"; k += 2)
        {
            const int code = std::stoi(lines[k]);
            // Codes 10 to 12, 20 to 22 and 30 to 32 are x, y and z of the first three corners; 13,
            // 23 and 33 belong to the fourth and are passed over. Skipping before stod also
            // matters because other codes may carry text, on which stod would throw.
            if (code != 62 && !(code >= 10 && code <= 32 && code % 10 <= 2))
                continue;
            const double value = std::stod(lines[k + 1]);
            if (code == 62)
                t.aci = int(value);
            else if (code >= 10 && code <= 32 && code % 10 <= 2)
            {
                // The last digit picks the corner and the tens pick the axis: code 21 is y of
                // corner 1.
                Vec3D& c = t.corners[code % 10];
                (code < 20 ? c.x : code < 30 ? c.y : c.z) = value;
            }
        }
        result.push_back(t);
        // k stands on the code 0 line, and the loop's own increment moves to the entity name after
        // it, so a 3DFACE directly following is found.
        i = k;
    }
    return result;
}

double TriangleArea(const Triangle& t)
{
    Vec3D a, b, c;
    Vec3Sub(a, t.corners[1], t.corners[0]);
    Vec3Sub(b, t.corners[2], t.corners[0]);
    Vec3Cross(c, a, b);
    return 0.5 * Vec3Length(c);
}

// The tolerance is wider than one step of an 8-bit channel, 1/255 or about 0.0039, and narrower
// than two, about 0.0078. Rounding to a byte therefore passes.
bool SameColor(const ColorRGB& a, const ColorRGB& b)
{
    return std::fabs(a.r - b.r) < 0.006 && std::fabs(a.g - b.g) < 0.006 && std::fabs(a.b - b.b) < 0.006;
}

class ExportColorsTest : public Export3DFixture
{
protected:
    // Each triangle against the colour of its face. The cuboctahedron's triangles and squares are
    // told apart by the area of their plane: a square is 4/sqrt(3) times a triangle.
    void CheckTriangles(const std::vector<Triangle>& triangles, const ColorRGB& triangleColor,
                        const ColorRGB& squareColor)
    {
        // A fatal assertion here leaves this helper alone, so the caller goes on to the next
        // format. It also guards the use of planes[0] below.
        ASSERT_FALSE(triangles.empty());
        // The triangles of one face share their plane: its normal and distance from the centre.
        struct Plane
        {
            Vec3D normal;
            double distance;
            double area = 0.0;
        };
        std::vector<Plane> planes;
        std::vector<size_t> planeOf;
        for (const Triangle& t : triangles)
        {
            Vec3D a, b, n;
            Vec3Sub(a, t.corners[1], t.corners[0]);
            Vec3Sub(b, t.corners[2], t.corners[0]);
            Vec3Cross(n, a, b);
            Vec3Normalize(n);
            // The sign of the distance tells whether the normal points away from the origin.
            // Flipping inward normals makes the grouping independent of the winding in the file,
            // while opposite faces, equally far from the centre, still count as two planes.
            const double d = Vec3Dot(n, t.corners[0]);
            if (d < 0.0)
            {
                Vec3Negate(n);
            }
            const double distance = std::fabs(d);
            size_t p = 0;
            for (; p < planes.size(); ++p)
                if (Vec3Dot(planes[p].normal, n) > 1.0 - 1e-6 && std::fabs(planes[p].distance - distance) < 1e-6)
                    break;
            if (p == planes.size())
                planes.push_back(Plane{n, distance});
            // Areas are summed per plane because one half of a square is only about 1.15 times a
            // triangle, below the 1.5 limit used later; both halves together reach about 2.31.
            planes[p].area += TriangleArea(t);
            planeOf.push_back(p);
        }
        // Eight triangles and six squares make 14 planes; a lost face or a misplaced corner
        // changes the number.
        ASSERT_EQ(planes.size(), 14u);
        double smallest = planes[0].area;
        for (const Plane& p : planes)
            smallest = std::min(smallest, p.area);
        int squares = 0;
        for (const Plane& p : planes)
            squares += p.area > 1.5 * smallest;
        EXPECT_EQ(squares, 6);
        for (size_t i = 0; i < triangles.size(); ++i)
        {
            SCOPED_TRACE("triangle " + std::to_string(i));
            const bool square = planes[planeOf[i]].area > 1.5 * smallest;
            const ColorRGB& expected = square ? squareColor : triangleColor;
            // A colour number cannot hold the exact colour, so it is compared with the number
            // nearest to the expected one.
            if (triangles[i].aci >= 0)
                EXPECT_EQ(triangles[i].aci, NearestAciColor(expected));
            else
                EXPECT_TRUE(SameColor(triangles[i].color, expected))
                    << triangles[i].color.r << " " << triangles[i].color.g << " " << triangles[i].color.b;
        }
    }

    // The model's two face colours: of its triangles and of its squares.
    static void FaceColors(const Poly& poly, ColorRGB& triangleColor, ColorRGB& squareColor)
    {
        // The last face of each kind decides, which relies on faces of the same kind sharing one
        // colour.
        for (const FaceVert* f = poly.mFaces.mFirst; f; f = f->mNext)
            (f->mNumSides == 3 ? triangleColor : squareColor) = f->mColor;
    }

    void ExportAllFormatsAndCheck(const Poly& poly)
    {
        ColorRGB triangleColor, squareColor;
        FaceColors(poly, triangleColor, squareColor);
        // With equal colours a mix-up between triangles and squares would go unnoticed, and
        // squares in the default colour could hide an export that lost the model's colours.
        ASSERT_FALSE(SameColor(triangleColor, squareColor));
        ASSERT_FALSE(SameColor(squareColor, ColorRGB{}));
        gExport3DOptions = kAllTriangles;
        {
            SCOPED_TRACE("OFF");
            const std::string path = Scratch("colors.off");
            ASSERT_TRUE(Export(CPolyView::kExportOff, path));
            CheckTriangles(ReadOff(ReadWholeFile(path)), triangleColor, squareColor);
        }
        {
            SCOPED_TRACE("OBJ");
            const std::string path = Scratch("colors.obj");
            // Export is given just the .obj path; the material file is expected beside it under
            // the same base name.
            const std::string mtl = Scratch("colors.mtl");
            ASSERT_TRUE(Export(CPolyView::kExportObj, path));
            CheckTriangles(ReadObj(ReadWholeFile(path), ReadWholeFile(mtl)), triangleColor, squareColor);
        }
        {
            SCOPED_TRACE("VRML");
            const std::string path = Scratch("colors.wrl");
            ASSERT_TRUE(Export(CPolyView::kExportVrml, path));
            CheckTriangles(ReadVrml(ReadWholeFile(path)), triangleColor, squareColor);
        }
        {
            SCOPED_TRACE("POV-Ray");
            const std::string path = Scratch("colors.pov");
            // The scene text must come first when the two are joined, since ReadPov looks a
            // texture up as soon as a mesh uses it.
            const std::string inc = Scratch("colors.inc");
            ASSERT_TRUE(Export(CPolyView::kExportPovRay, path));
            // The scene file declares the textures, the included file the meshes that use them.
            CheckTriangles(ReadPov(ReadWholeFile(path) + "\n" + ReadWholeFile(inc)), triangleColor, squareColor);
        }
        {
            SCOPED_TRACE("DXF");
            const std::string path = Scratch("colors.dxf");
            ASSERT_TRUE(Export(CPolyView::kExportDxf, path));
            CheckTriangles(ReadDxf(ReadWholeFile(path)), triangleColor, squareColor);
        }
        // STL keeps no colours: its triangles are all there.
        const std::string path = Scratch("colors.stl");
        ASSERT_TRUE(Export(CPolyView::kExportStl, path));
        const std::string stl = ReadWholeFile(path);
        int facets = 0;
        for (size_t at = stl.find("facet normal"); at != std::string::npos; at = stl.find("facet normal", at + 1))
            ++facets;
        // Eight triangles and six squares cut in two give 20 facets.
        EXPECT_EQ(facets, 8 + 6 * 2);
    }
};
}  // namespace

TEST_F(ExportColorsTest, ExportRightAfterOpeningALibraryModelColoursEveryTriangle)
{
    Poly* poly = OpenModel("Cuboctahedron");
    ASSERT_NE(poly, nullptr);
    ExportAllFormatsAndCheck(*poly);
}

TEST_F(ExportColorsTest, ExportRightAfterOpeningAModelFileColoursEveryTriangle)
{
    ASSERT_NE(OpenModel("Cuboctahedron"), nullptr);
    const std::string file = Scratch("cuboctahedron.orva");
    ASSERT_TRUE(WriteSceneFile(file.c_str(), kIoBinary, GetCurrentPoly(), 0));
    // Another model takes the place of the saved one, so the later count of 14 faces can come only
    // from the file: a cube has six.
    ASSERT_NE(OpenModel("Cube"), nullptr);
    Pump();
    ASSERT_TRUE(mDocument->OpenModelFile(file, 0));
    // The current model is fetched after the transitions have ended, so the expected colours are
    // read from the model in its final state.
    mDocument->FinishAllTransitions();
    Poly* poly = GetCurrentPoly();
    ASSERT_NE(poly, nullptr);
    ASSERT_EQ(poly->mFaces.mCount, 14);
    ExportAllFormatsAndCheck(*poly);
}
}  // namespace export_colors_test
