/*
 * Checks how a 4D model and its dual get their colours: cell schemes, edge schemes, colours
 * averaged from cells, compound parts, and recolouring through the owning model. A test loads a
 * library row into the fixture, applies a scheme or sets colours by hand, then walks the linked
 * element lists and compares the colours found. Element i of one side stands for element i of its
 * dual (cell for vertex, edge for face), so several tests colour one side and read the other. The
 * scheme words are global state, which the fixture saves and restores around each test.
 */
#include "Library4D.h"
#include "Polytope4DFixtures.h"

#include "kernel/Palette.h"
#include "kernel/ScriptedServices.h"
#include "model/ColorSchemes.h"
#include "polytope4d/Polytope4D.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>

namespace colors_4d_test
{
namespace
{
// Keeps the scheme words as they were.
class Colors4DTest : public Polytope4DTestBase
{
protected:
    // The base fixture is set up first and torn down last, so the scheme words are read and put
    // back while it is in force.
    void SetUp() override
    {
        Polytope4DTestBase::SetUp();
        mFaceScheme = FaceColorScheme();
        mEdgeScheme = EdgeColorScheme();
    }
    void TearDown() override
    {
        FaceColorScheme() = mFaceScheme;
        EdgeColorScheme() = mEdgeScheme;
        Polytope4DTestBase::TearDown();
    }

    // The model of a library row, kept alive with its polytope.
    Polytope4D* Load(const char* row)
    {
        // Assigning here releases the model of the previous call, so a pointer from an earlier
        // Load must not be used afterwards.
        mPoly = BuildLibraryRow(row);
        return mPoly ? mPoly->mPolytope.get() : nullptr;
    }

    // Declared before mPoly and therefore destroyed after it, so the scripted services are still
    // in place while the model is torn down.
    ScopedScriptedServices scripted;
    std::unique_ptr<Poly> mPoly;

private:
    uint32_t mFaceScheme = 0;
    int mEdgeScheme = 0;
};

// Duplicates collapse in the set, so its size is the number of distinct colours: eight cells in
// four opposite pairs give 4.
std::set<uint32_t> CellColors(const Polytope4D& p)
{
    std::set<uint32_t> colors;
    for (const Element4D* e = p.mFirstCell; e; e = e->next)
        colors.insert(e->mColor);
    return colors;
}

// Keeps list order and repeats, unlike CellColors, so two schemes can be compared edge by edge and
// Histogram can count the uses of a colour.
std::vector<uint32_t> EdgeColors(const Polytope4D& p)
{
    std::vector<uint32_t> colors;
    for (const Element4D* e = p.mFirstEdge; e; e = e->next)
        colors.push_back(e->mColor);
    return colors;
}

std::map<uint32_t, int> Histogram(const std::vector<uint32_t>& colors)
{
    std::map<uint32_t, int> counts;
    for (uint32_t c : colors)
        ++counts[c];
    return counts;
}

// Counts by walking the list from its head; a null head gives 0.
int CountTypes(const CellType4D* t)
{
    int n = 0;
    for (; t; t = t->next)
        ++n;
    return n;
}
}  // namespace

TEST_F(Colors4DTest, SingleColourTakesThePaletteFromEitherEnd)
{
    Polytope4D* p = Load("2-Tes");
    ASSERT_NE(p, nullptr);
    Polytope4D* dual = p->GetDual();
    ASSERT_NE(dual, nullptr);
    p->SetColors(kFaceColorSingle, kEdgeColorAllSame);
    dual->SetColors(kFaceColorSingle, kEdgeColorAllSame);
    EXPECT_EQ(CellColors(*p), std::set<uint32_t>{PaletteEntry(0)});
    // The same scheme gives different colours on the two sides: the base starts from entry 0, the
    // dual from entry 119.
    EXPECT_EQ(CellColors(*dual), std::set<uint32_t>{PaletteEntry(119)});
    // Each side's vertices are the other's cells.
    for (int i = 0; i < p->mNumVerts; ++i)
        ASSERT_EQ(p->GetVert(i)->mColor, PaletteEntry(119));
}

TEST_F(Colors4DTest, CellSchemesGroupTheCellsAsPublished)
{
    struct Case
    {
        const char* row;
        uint32_t scheme;
        // Number of distinct colours expected over the cells, not the number of cells.
        size_t colors;
    };
    // The per-face counts are half the cells, because a cell and its opposite share a colour: 8
    // cells give 4, 24 give 12 and 120 give 60.
    const Case kCases[] = {
        {"19-Tat", kFaceColorByType, 2},      // truncated cubes and tetrahedra
        {"19-Tat", kFaceColorBySides, 2},     // 14 and 4 faces
        {"2-Tes", kFaceColorPerFace, 4},      // opposite cubes alike
        {"4-Ico", kFaceColorPerFace, 12},
        {"16-Gogishi", kFaceColorPerFace, 60},
        {"2-Tes", kFaceColorAuto, 1},         // not a compound: by type
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(std::string(c.row) + " scheme " + std::to_string(c.scheme));
        Polytope4D* p = Load(c.row);
        // Stops the test on a failed load, since the following lines dereference the model.
        ASSERT_NE(p, nullptr);
        p->SetColors(c.scheme, kEdgeColorAllSame);
        EXPECT_EQ(CellColors(*p).size(), c.colors);
    }
}

TEST_F(Colors4DTest, PerFaceGivesOppositeCellsOneColourAndOthersTheirOwn)
{
    Polytope4D* p = Load("2-Tes");
    ASSERT_NE(p, nullptr);
    p->SetColors(kFaceColorPerFace, kEdgeColorAllSame);
    for (Element4D* a = p->mFirstCell; a; a = a->next)
        for (Element4D* b = a->next; b; b = b->next)
        {
            const Cell4D* ca = Element4D::AsCell(a);
            const Cell4D* cb = Element4D::AsCell(b);
            // Unit normals of opposite cells have a dot product of -1 and those of other tesseract
            // cell pairs 0, so the threshold only has to absorb rounding.
            const bool opposite = Vec4Dot(ca->mPlane.n, cb->mPlane.n) < -0.999;
            EXPECT_EQ(a->mColor == b->mColor, opposite);
        }
}

TEST_F(Colors4DTest, BySidesSharesAColourBetweenTypesOfEqualFaceCounts)
{
    // The prism of the rhombicuboctahedron: its two kinds of squares make two kinds of cubes.
    std::unique_ptr<Polytope4D> prism = BuildPrismOfRow("Rhombicuboctahedron");
    ASSERT_NE(prism, nullptr);
    // The two end cells are the solid itself, and each of its 26 faces (8 triangles and 18
    // squares) sweeps out one prism.
    ASSERT_EQ(prism->mNumCells, 2 + 26);
    prism->SetColors(kFaceColorBySides, kEdgeColorAllSame);
    // Groups the colours by face count: a prism over an n-gon has n + 2 faces, so triangles give
    // 5, squares 6, and the end cells have 26.
    std::map<int, std::set<uint32_t>> byFaces;
    std::set<uint32_t> all;
    for (Element4D* e = prism->mFirstCell; e; e = e->next)
    {
        byFaces[Element4D::AsCell(e)->mNumFaces].insert(e->mColor);
        all.insert(e->mColor);
    }
    for (const auto& [faces, colors] : byFaces)
        EXPECT_EQ(colors.size(), 1u) << faces << " faces";
    // Together with the loop above this makes colours and face counts match one to one: one colour
    // per count, and no colour shared by two counts.
    EXPECT_EQ(all.size(), byFaces.size());
    // Guards the point of the test: were there no more types than face counts, colouring by sides
    // and by type could not be told apart here.
    ASSERT_GT(CountTypes(prism->mFirstCellType), int(byFaces.size())) << "no two types share a face count";
    prism->SetColors(kFaceColorByType, kEdgeColorAllSame);
    EXPECT_EQ(CellColors(*prism).size(), size_t(CountTypes(prism->mFirstCellType)));
}

TEST_F(Colors4DTest, ColouringAlongACellNormalGivesNearSidesAndFar)
{
    Polytope4D* p = Load("2-Tes");
    ASSERT_NE(p, nullptr);
    const Cell4D* first = p->GetCell(0);
    p->ColorCellsAlong(first->mPlane.n);
    // Against the first cell's normal the eight tesseract normals give dot products of 1 (the cell
    // itself), 0 (six cells) and -1 (the opposite one), hence three colours.
    EXPECT_EQ(CellColors(*p).size(), 3u);
    int sharingFirst = 0;
    for (Element4D* e = p->mFirstCell; e; e = e->next)
        sharingFirst += e->mColor == first->mColor;
    // Rules out a colouring that merges the near cell with others, which the count of three
    // colours alone would not show.
    EXPECT_EQ(sharingFirst, 1);
}

TEST_F(Colors4DTest, EdgeSchemes)
{
    Polytope4D* p = Load("2-Tes");
    ASSERT_NE(p, nullptr);
    // On the tesseract the two schemes of a pair must agree on each edge, so the ordered lists are
    // compared and not just the sets of colours.
    for (auto [a, b] : {std::pair{kEdgeColorGreatCircles, kEdgeColorAllSame},
                        std::pair{kEdgeColorByType, kEdgeColorByTypeWithReflections}})
    {
        p->SetEdgeColors(a);
        const std::vector<uint32_t> first = EdgeColors(*p);
        p->SetEdgeColors(b);
        EXPECT_EQ(EdgeColors(*p), first) << a << " against " << b;
    }

    p->SetEdgeColors(kEdgeColorParallel);
    const std::map<uint32_t, int> directions = Histogram(EdgeColors(*p));
    // The 32 tesseract edges run along 4 axes, 8 to an axis, so four colours are used eight times
    // each.
    EXPECT_EQ(directions.size(), 4u);
    for (const auto& [color, count] : directions)
        EXPECT_EQ(count, 8);

    // Loading this row replaces the tesseract, so p is not used from here on.
    Polytope4D* tat = Load("19-Tat");
    ASSERT_NE(tat, nullptr);
    tat->SetEdgeColors(kEdgeColorByType);
    EXPECT_EQ(Histogram(EdgeColors(*tat)).size(), 2u);
}

TEST_F(Colors4DTest, EdgesFromCellsTakeTheMeanOrItsComplement)
{
    Polytope4D* p = Load("2-Tes");
    ASSERT_NE(p, nullptr);
    // One colour on all cells makes the mean around an edge that same colour, whatever the number
    // of cells there.
    for (Element4D* e = p->mFirstCell; e; e = e->next)
        e->mColor = 0x2080C0;
    p->SetEdgeColors(kEdgeColorFromFaces);
    EXPECT_EQ(Histogram(EdgeColors(*p)), (std::map<uint32_t, int>{{0x2080C0u, 32}}));
    p->SetEdgeColors(kEdgeColorFromFacesComplement);
    // The complement is taken per channel from 0xFF: 0x20 becomes 0xDF, 0x80 becomes 0x7F and 0xC0
    // becomes 0x3F.
    EXPECT_EQ(Histogram(EdgeColors(*p)), (std::map<uint32_t, int>{{0xDF7F3Fu, 32}}));

    // Two cells of three around an edge red, one blue: each channel is the rounded mean.
    Edge4D* edge = p->GetEdge(0);
    ASSERT_EQ(edge->mNumFaces, 3);
    edge->mCells[0]->mColor = 0x0000FF;
    edge->mCells[1]->mColor = 0x0000FF;
    edge->mCells[2]->mColor = 0xFF0000;
    p->ColorEdgesFromCells(false);
    // The low channel is (255 + 255 + 0) / 3 = 170 = 0xAA, the high one (0 + 0 + 255) / 3 = 85 =
    // 0x55, and the middle one stays 0.
    EXPECT_EQ(edge->mColor, 0x5500AAu);

    // An open ring averages the cells it has; with none the default edge colour.
    Cell4D* kept = edge->mCells[2];
    // The face count stays 3 while two slots are null, so the mean has to divide by the cells
    // present and not by mNumFaces.
    edge->mCells[0] = edge->mCells[1] = nullptr;
    p->ColorEdgesFromCells(false);
    EXPECT_EQ(edge->mColor, kept->mColor);
    edge->mCells[2] = nullptr;
    p->ColorEdgesFromCells(false);
    EXPECT_EQ(edge->mColor, ColorToRGB(GetElementDisplayOptions().mDefaultEdgeColor));
}

TEST_F(Colors4DTest, CompoundsAreColouredByPartsAndOnePartFromTheDual)
{
    // The 5-cell and its central inversion.
    Polytope4D* first = Load("1-Pen");
    ASSERT_NE(first, nullptr);
    std::unique_ptr<Polytope4D> second = Polytope4D::Copy(first, Polytope4D::kCopyFinish);
    ASSERT_NE(second, nullptr);
    // The 5-cell has no central symmetry, so negating its vertices gives a second position instead
    // of the same one again.
    for (Element4D* e = second->mFirstVert; e; e = e->next)
        Vec4Scale(Element4D::AsVert(e)->mPos, -1.0);
    std::unique_ptr<Polytope4D> compound = Polytope4D::MakeCompound(first, second.get(), true);
    ASSERT_NE(compound, nullptr);
    ASSERT_EQ(compound->GetNumParts(), 2);

    compound->SetColors(kFaceColorAuto, kEdgeColorAllSame);
    // With two parts the automatic scheme gives one colour to each part, whereas the single
    // tesseract above gets one colour by type.
    EXPECT_EQ(CellColors(*compound).size(), 2u);
    for (Part4D* part = compound->mFirstPart; part; part = part->mNext)
        EXPECT_EQ(part->mNumCells, 5);

    Polytope4D* dual = compound->GetDual();
    ASSERT_NE(dual, nullptr);
    EXPECT_EQ(CellColors(*dual).size(), 2u) << "the dual's cells are the parts' vertices";

    // From the dual pane: its cell 0 stands for base vertex 0, whose part takes the colour.
    const uint32_t chosen = 0x336699;
    Cell4D* dualCell = dual->GetCell(0);
    Vert4D* baseVert = compound->GetVert(0);
    dual->ColorOnePart(dualCell, chosen);
    int baseCells = 0, baseVerts = 0, dualCells = 0;
    for (Element4D* e = compound->mFirstCell; e; e = e->next)
        baseCells += e->mColor == chosen;
    for (Element4D* e = compound->mFirstVert; e; e = e->next)
        baseVerts += e->mColor == chosen;
    for (Element4D* e = dual->mFirstCell; e; e = e->next)
        dualCells += e->mColor == chosen;
    // Five of the compound's ten cells, and likewise of its ten vertices, show that the other part
    // keeps its colours.
    EXPECT_EQ(baseCells, 5);
    EXPECT_EQ(baseVerts, 5);
    EXPECT_EQ(dualCells, 5);
    EXPECT_EQ(baseVert->mColor, chosen);
    EXPECT_EQ(dualCell->mColor, chosen);
    // The call must leave no mark bits behind on the cells.
    for (Element4D* e = compound->mFirstCell; e; e = e->next)
        ASSERT_EQ(e->mFlags & Element4D::kMark, 0u);
}

TEST_F(Colors4DTest, ADualMadeLaterTakesTheSchemeOrTheCopiedColours)
{
    // Set before loading, because a new model reads the scheme when it is built; TearDown puts the
    // old word back.
    FaceColorScheme() = kFaceColorSingle;
    Polytope4D* p = Load("3-Hex");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(CellColors(*p), std::set<uint32_t>{PaletteEntry(0)}) << "a new model takes the scheme";
    Polytope4D* dual = p->GetDual();
    ASSERT_NE(dual, nullptr);
    EXPECT_EQ(CellColors(*dual), std::set<uint32_t>{PaletteEntry(119)});

    // Colours handed over before the dual exists are copied into it.
    Polytope4D* q = Load("2-Tes");
    ASSERT_NE(q, nullptr);
    for (Element4D* e = q->mFirstVert; e; e = e->next)
        e->mColor = 0x010203;
    // No dual exists yet, so the vertex colours must be kept until GetDual builds one. The single
    // scheme is still set, and the first half shows that it would otherwise give entry 119.
    q->CopyColorsToDual();
    Polytope4D* copied = q->GetDual();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(CellColors(*copied), std::set<uint32_t>{0x010203u});
}

TEST_F(Colors4DTest, ReplacingAnEdgeOrVertexColourReachesBothSides)
{
    Polytope4D* p = Load("2-Tes");
    ASSERT_NE(p, nullptr);
    Polytope4D* dual = p->GetDual();
    ASSERT_NE(dual, nullptr);
    // The display options are global and the fixture's own SetUp saves just the scheme words, so
    // this test restores them itself.
    const ElementDisplayOptions saved = GetElementDisplayOptions();
    p->SetEdgeColors(kEdgeColorParallel);
    dual->SetEdgeColors(kEdgeColorAllSame);
    const uint32_t old = p->GetEdge(0)->mColor;
    // The new colour comes first, the old one second. Edge 0 shares its colour with the seven
    // edges parallel to it, so eight change.
    mPoly->ReplaceEdgeColor(0x00ABCDEF, old);
    int replaced = 0;
    for (Element4D* e = p->mFirstEdge; e; e = e->next)
    {
        replaced += e->mColor == 0x00ABCDEF;
        EXPECT_NE(e->mColor, old);
    }
    EXPECT_EQ(replaced, 8) << "the edges of one direction";
    // Edge i corresponds to face i of the dual, which must take the new colour too.
    EXPECT_EQ(dual->GetFace(Edge4D::GetIndex(p->GetEdge(0)))->mColor, 0x00ABCDEFu);

    GetElementDisplayOptions().mColorVertsSameAsDualFace = true;
    const uint32_t vertOld = p->GetVert(0)->mColor;
    // The vertices share one colour beforehand, so replacing vertex 0's colour reaches the whole
    // list, and the dual's cells with it.
    mPoly->ReplaceVertexColor(0x00102030, vertOld);
    for (Element4D* e = p->mFirstVert; e; e = e->next)
        EXPECT_EQ(e->mColor, 0x00102030u);
    for (Element4D* e = dual->mFirstCell; e; e = e->next)
        EXPECT_EQ(e->mColor, 0x00102030u);
    GetElementDisplayOptions() = saved;
}
}  // namespace colors_4d_test
