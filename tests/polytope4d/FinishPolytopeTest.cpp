#include "Polytope4DFixtures.h"
#include "RegularPolytopes4D.h"

#include "kernel/Messages.h"
#include "kernel/ScriptedServices.h"
#include "kernel/Tolerance.h"
#include "polytope4d/ElementLists4D.h"
#include "polytope4d/Polytope4D.h"
#include "support/QhullReference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace finish_polytope_test
{
namespace
{
using FinishPolytopeTest = Polytope4DTestBase;

template <class Elem>
std::vector<Elem*> ListOf(Element4D* first)
{
    std::vector<Elem*> out;
    for (Element4D* e = first; e; e = e->next)
        out.push_back(static_cast<Elem*>(e));
    return out;
}

std::vector<std::string> MessageTexts(const ScriptedServices& services)
{
    std::vector<std::string> texts;
    for (const ScriptedServices::Call& call : services.calls)
    {
        if (call.kind == "MessageBox")
            texts.push_back(call.caption + ": " + call.text);
    }
    return texts;
}

template <class Type>
std::vector<int> TypeCounts(const Type* first)
{
    std::vector<int> counts;
    for (const Type* t = first; t; t = t->next)
        counts.push_back(t->mCount);
    return counts;
}

// The position of each element's type in its list, element by element in list order: the numbering
// of the types and which elements share one.
template <class Elem>
std::vector<int> TypePositions(Element4D* first)
{
    std::vector<int> positions;
    for (const Elem* e : ListOf<Elem>(first))
        positions.push_back(e->mType ? e->mType->mIndex : -1);
    return positions;
}

// Ring order checked against the incidences themselves: slot i of an edge's ring is a cell of both
// face i and face i + 1, and every ring slot of a closed polytope holds a cell.
void ExpectClosedRings(Polytope4D& p)
{
    for (Edge4D* edge : ListOf<Edge4D>(p.mFirstEdge))
    {
        SCOPED_TRACE("edge " + std::to_string(Edge4D::GetNumber(edge)));
        const int n = edge->mNumFaces;
        ASSERT_GE(n, 2);
        for (int i = 0; i < n; ++i)
        {
            Cell4D* cell = edge->mCells[i];
            ASSERT_NE(cell, nullptr);
            EXPECT_TRUE(cell->HasFace(edge->mFaces[i]));
            EXPECT_TRUE(cell->HasFace(edge->mFaces[(i + 1) % n]));
            EXPECT_GE(edge->mFaces[i]->IndexOfEdge(edge), 0);
        }
    }
}

// The orientation each face takes from its first cell, read off the geometry: the sign of
// det(c, cF - c, p1 - p0, p2 - p0) with c the cell's centre and cF the face's. A consistently
// oriented convex polytope (about its centre) gives every face the same sign.
std::set<int> FaceOrientationSigns(Polytope4D& p)
{
    std::set<int> signs;
    for (Face4D* face : ListOf<Face4D>(p.mFirstFace))
    {
        const Cell4D* cell = face->mCells[0];
        Vec4D centre, toFace, v1, v2, cross;
        face->GetCentre(centre);
        Vec4Sub(toFace, centre, cell->mCentre);
        Vec4Sub(v1, face->mVerts[1]->mPos, face->mVerts[0]->mPos);
        Vec4Sub(v2, face->mVerts[2]->mPos, face->mVerts[0]->mPos);
        Vec4Cross(cross, toFace, v1, v2);
        const double det = Vec4Dot(cell->mCentre, cross);
        signs.insert(det > 1e-9 ? 1 : det < -1e-9 ? -1 : 0);
    }
    return signs;
}

std::unique_ptr<Polytope4D> FromSpec(const PolytopeSpec4D& spec)
{
    auto p = std::make_unique<Polytope4D>();
    AddSpec(*p, spec);
    return p;
}

// Types follow their keys, and those of equal keys their measures, within rounding.
template <size_t N>
void ExpectTypesInKeyOrder(const std::vector<std::pair<std::array<int, N>, double>>& keys, const std::string& kind)
{
    for (size_t i = 1; i < keys.size(); ++i)
    {
        SCOPED_TRACE(kind + " type " + std::to_string(i));
        EXPECT_LE(keys[i - 1].first, keys[i].first);
        if (keys[i - 1].first == keys[i].first)
        {
            EXPECT_LE(keys[i - 1].second, keys[i].second + 1e-7);
        }
    }
}
}  // namespace

TEST_F(FinishPolytopeTest, TesseractFromItsSquares)
{
    ScopedScriptedServices scripted;
    std::unique_ptr<Polytope4D> p = FromSpec(TesseractSpec(0.5, false));
    ASSERT_TRUE(p->FinishPolytope());
    EXPECT_TRUE(MessageTexts(scripted.services).empty());
    EXPECT_EQ(scripted.services.waitCursorDepth, 0);

    EXPECT_EQ(p->mNumVerts, 16);
    EXPECT_EQ(p->mNumFaces, 24);
    EXPECT_EQ(p->mNumEdges, 32);
    ASSERT_EQ(p->mNumCells, 8);
    for (Cell4D* cell : ListOf<Cell4D>(p->mFirstCell))
    {
        EXPECT_EQ(cell->mNumFaces, 6);
        EXPECT_EQ(cell->mNumEdges, 12);
        EXPECT_EQ(cell->mNumVerts, 8);
        // A cube cell lies at distance 1/2, its centre on an axis.
        EXPECT_NEAR(-cell->mPlane.d, 0.5, 1e-12);
        EXPECT_NEAR(Vec4Length(cell->mCentre), 0.5, 1e-12);
        EXPECT_NEAR(cell->mRadius, std::sqrt(0.75), 1e-12);
    }
    for (Face4D* face : ListOf<Face4D>(p->mFirstFace))
        EXPECT_EQ(face->mNumCells, 2);
    for (Edge4D* edge : ListOf<Edge4D>(p->mFirstEdge))
    {
        EXPECT_EQ(edge->mNumFaces, 3);
        EXPECT_NEAR(edge->GetLength(), 1.0, 1e-12);
    }
    for (Vert4D* vert : ListOf<Vert4D>(p->mFirstVert))
    {
        EXPECT_EQ(vert->mNumEdges, 4);
        EXPECT_EQ(vert->mNumFaces, 6);
        EXPECT_EQ(vert->mNumCells, 4);
        EXPECT_EQ(vert->mNextCoincident, nullptr);
    }
    ExpectClosedRings(*p);

    EXPECT_EQ(TypeCounts(p->mFirstCellType), std::vector<int>{8});
    EXPECT_EQ(TypeCounts(p->mFirstVertType), std::vector<int>{16});
    EXPECT_EQ(TypeCounts(p->mFirstFaceType), std::vector<int>{24});
    EXPECT_EQ(TypeCounts(p->mFirstEdgeType), std::vector<int>{32});
    EXPECT_NEAR(p->mFirstCellType->mVolume, 1.0, 1e-12);  // a unit cube

    ASSERT_EQ(p->GetNumParts(), 1);
    const Part4D* part = p->GetPart(0);
    EXPECT_EQ(part->mNumVerts, 16);
    EXPECT_EQ(part->mNumFaces, 24);
    EXPECT_EQ(part->mNumEdges, 32);
    EXPECT_EQ(part->mNumCells, 8);
    EXPECT_EQ(part->GetEulerCharacteristic(), 0);
    EXPECT_EQ(part->GetGenus(), 0);
    EXPECT_EQ(p->GetGenus(), 0);
    EXPECT_EQ(p->mFlags & (Polytope4D::kNoCellsFormed | Polytope4D::kNotClosed | Polytope4D::kNotOrientable |
                           Polytope4D::kNoFiniteDual),
              0u);
    EXPECT_EQ(FaceOrientationSigns(*p).size(), 1u);
    EXPECT_NEAR(p->mVolume, 1.0, 1e-12);
    EXPECT_NEAR(part->mVolume, 1.0, 1e-12);
    EXPECT_DOUBLE_EQ(p->mScale, 1.0);
    EXPECT_NEAR(p->mMidRadius, std::sqrt(0.5), 1e-12);

    EXPECT_EQ(p->mCurrentCell, p->GetCell(0));
    EXPECT_EQ(p->mCurrentFace, p->GetFace(0));
    EXPECT_EQ(p->mCurrentEdge, p->GetEdge(0));
    EXPECT_EQ(p->mCurrentVert, p->GetVert(0));
    for (Element4D* head : {p->mFirstVert, p->mFirstEdge, p->mFirstFace, p->mFirstCell})
        for (Element4D* e = head; e; e = e->next)
            EXPECT_EQ(e->mFlags & (Element4D::kMark | 0x10u), 0u);
}

TEST_F(FinishPolytopeTest, RegularPolytopesFromTheirTrianglesMatchPublishedCountsAndQhull)
{
    const double phi = (1.0 + std::sqrt(5.0)) / 2.0;
    struct Case
    {
        const char* name;
        std::vector<Vec4D> verts;
        double edge;
        int cells, faces, edges;
        double volume;  // at circumradius 1
        // Where more than two other faces meet a face at a side and their hyperplanes lie at
        // different distances, the farthest was chosen, and the user is told the choice was made.
        bool choseCells;
    };
    const Case cases[] = {
        {"5-cell", SimplexVerts4D(), std::sqrt(8.0), 5, 10, 10, 25.0 * std::sqrt(5.0) / 384.0, false},
        {"16-cell", CrossPolytopeVerts4D(), std::sqrt(2.0), 16, 32, 24, 2.0 / 3.0, true},
        {"24-cell", Verts24Cell(), std::sqrt(2.0), 24, 96, 96, 2.0, false},
        {"600-cell", Verts600Cell(), 1.0 / phi, 600, 1200, 720, 3.8627124, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ScopedScriptedServices scripted;
        const PolytopeSpec4D spec = TriangleSpec4D(c.verts, c.edge, false);
        ASSERT_EQ(int(spec.faces.size()), c.faces);
        std::unique_ptr<Polytope4D> p = FromSpec(spec);
        ASSERT_TRUE(p->FinishPolytope());
        std::vector<std::string> messages;
        if (c.choseCells)
            messages.push_back("Information: Grouping of faces into cells may have been ambiguous");
        EXPECT_EQ(MessageTexts(scripted.services), messages);
        EXPECT_EQ(p->mNumVerts, int(c.verts.size()));
        EXPECT_EQ(p->mNumFaces, c.faces);
        EXPECT_EQ(p->mNumEdges, c.edges);
        EXPECT_EQ(p->mNumCells, c.cells);
        ExpectClosedRings(*p);
        EXPECT_EQ(TypeCounts(p->mFirstCellType), std::vector<int>{c.cells});
        EXPECT_EQ(TypeCounts(p->mFirstVertType), std::vector<int>{int(c.verts.size())});
        EXPECT_EQ(TypeCounts(p->mFirstFaceType), std::vector<int>{c.faces});
        EXPECT_EQ(TypeCounts(p->mFirstEdgeType), std::vector<int>{c.edges});
        ASSERT_EQ(p->GetNumParts(), 1);
        EXPECT_EQ(p->GetPart(0)->GetEulerCharacteristic(), 0);
        EXPECT_EQ(p->mFlags & (Polytope4D::kNotClosed | Polytope4D::kNotOrientable), 0u);
        EXPECT_EQ(FaceOrientationSigns(*p).size(), 1u);

        // Qhull on the same vertices brought to circumradius 1.
        double radius = 0.0;
        for (const Vec4D& v : c.verts)
            radius = std::max(radius, Vec4Length(v));
        std::vector<Vec4D> unit = c.verts;
        for (Vec4D& v : unit)
            Vec4Div(v, radius);
        EXPECT_NEAR(p->mScale, radius, 1e-12);
        EXPECT_NEAR(p->mVolume, QhullVolume4D(unit), 1e-9);
        EXPECT_NEAR(p->mVolume, c.volume, 1e-7);
    }
}

namespace
{
std::vector<std::string> gTraced;

void RecordTrace(const char* text)
{
    gTraced.emplace_back(text);
}

// The operations entered, in order, from the trace.
std::vector<std::string> EnteredSteps(Polytope4D& p)
{
    gTraced.clear();
    const TraceSink previous = SetTraceSink(RecordTrace);
    p.FinishPolytope();
    SetTraceSink(previous);
    std::vector<std::string> steps;
    for (const std::string& line : gTraced)
    {
        const bool message = line.rfind("ERROR: ", 0) == 0 || line.rfind("WARNING: ", 0) == 0;
        if (!message && line.size() > 5 && line.compare(line.size() - 5, 5, "done\n") != 0 && line.back() == '\n')
            steps.push_back(line.substr(0, line.size() - 1));
    }
    return steps;
}
}  // namespace

TEST_F(FinishPolytopeTest, StepsRunInTheirOrderEachUnderItsTrace)
{
    ScopedScriptedServices scripted;
    const std::vector<std::string> all = {
        "FinishPolytope",
        "Polytope4D::DeleteDegenerateFaces",
        "Polytope4D::CreateVertexFaceLists",
        "Polytope4D::DeleteUnusedVertices",
        "Polytope4D::Centralise",
        "Polytope4D::Normalise",
        "Polytope4D::CreateCells",
        "Polytope4D::SplitCompoundCells",
        "FinishPolytope: first elements current",
        "FinishPolytope: cells of faces",
        "Polytope4D::SplitCompoundVerts",
        "FinishPolytope: vertices of cells",
        "FinishPolytope: edges",
        "FinishPolytope: rings of edges",
        "FinishPolytope: edges of vertices and cells",
        "Polytope4D::SetPlaneEqns",
        "Polytope4D::SetNumWraps",
        "Polytope4D::FindCoincidentVerts",
        "Polytope4D::FindCorealmicCells",
        "Polytope4D::SetCellTypes",
        "Polytope4D::SetVertTypes",
        "Polytope4D::SetFaceTypes",
        "Polytope4D::SetEdgeTypes",
        "Polytope4D::SplitTypesByNeighbourhood",
        "Polytope4D::FindParts",
        "Polytope4D::CheckOrientability",
        "Polytope4D::CalcMidRadius",
    };
    std::unique_ptr<Polytope4D> tesseract = FromSpec(TesseractSpec(0.5, false));
    EXPECT_EQ(EnteredSteps(*tesseract), all);

    // No cells formed: nothing after the cells step runs.
    PolytopeSpec4D lone;
    lone.verts = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    lone.faces = {{0, 1, 2}};
    std::unique_ptr<Polytope4D> triangle = FromSpec(lone);
    EXPECT_EQ(EnteredSteps(*triangle), std::vector<std::string>(all.begin(), all.begin() + 7));
}

TEST_F(FinishPolytopeTest, DegenerateInputGoesAndTheSizeIsNormalised)
{
    ScopedScriptedServices scripted;
    struct Case
    {
        const char* name;
        double half;
        double scale;
    };
    // (+-h)^4 has circumradius 2h; a squared radius within 1e-7 of 1 counts as 1.
    const Case cases[] = {{"radius 1", 0.5, 1.0}, {"radius 2", 1.0, 2.0}, {"radius within tolerance", 0.500000012, 1.0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Polytope4D p;
        p.mScale = 3.0;
        AddSpec(p, TesseractSpec(c.half, false));
        // A digon on a vertex of its own, and a vertex no face uses.
        const Vec4D far{5, 5, 5, 5};
        Face4D* digon = p.NewFace(2);
        digon->SetVert(0, p.GetVert(0));
        digon->SetVert(1, p.NewVert(&far));
        p.NewVert(&far);
        ASSERT_TRUE(p.FinishPolytope());
        EXPECT_EQ(p.mNumFaces, 24);
        EXPECT_EQ(p.mNumVerts, 16);
        EXPECT_DOUBLE_EQ(p.mScale, 3.0 * c.scale);
        for (Vert4D* vert : ListOf<Vert4D>(p.mFirstVert))
            for (int axis = 0; axis < 4; ++axis)
                EXPECT_EQ(std::fabs(vert->mPos[axis]), c.half / c.scale);
    }
    EXPECT_TRUE(MessageTexts(scripted.services).empty());
}

TEST_F(FinishPolytopeTest, OffCentreInputIsCentredFirst)
{
    ScopedScriptedServices scripted;
    PolytopeSpec4D spec = TesseractSpec(0.5, false);
    for (Vec4D& v : spec.verts)
        v.w += 3.0;
    std::unique_ptr<Polytope4D> p = FromSpec(spec);
    ASSERT_TRUE(p->FinishPolytope());
    EXPECT_DOUBLE_EQ(p->mScale, 1.0);
    EXPECT_NEAR(p->mVolume, 1.0, 1e-12);
    for (Vert4D* vert : ListOf<Vert4D>(p->mFirstVert))
        EXPECT_EQ(std::fabs(vert->mPos.w), 0.5);
}

TEST_F(FinishPolytopeTest, GivenCellsStayAndACellOfTwoShellsIsSplit)
{
    ScopedScriptedServices scripted;
    const PolytopeSpec4D spec = TesseractSpec(0.5, true);
    std::unique_ptr<Polytope4D> given = FromSpec(spec);
    ASSERT_TRUE(given->FinishPolytope());
    ASSERT_EQ(given->mNumCells, 8);
    for (int c = 0; c < 8; ++c)
    {
        SCOPED_TRACE(c);
        const Cell4D* cell = given->GetCell(c);
        ASSERT_EQ(cell->mNumFaces, 6);
        for (int k = 0; k < 6; ++k)
            EXPECT_EQ(cell->mFaces[k], given->GetFace(spec.cells[size_t(c)][size_t(k)]));
    }

    // The two cubes of one axis given as one cell of 12 faces: the step that splits cells parts
    // them again, the second shell going to a new cell at the end of the list.
    PolytopeSpec4D merged = spec;
    merged.cells[0].insert(merged.cells[0].end(), merged.cells[1].begin(), merged.cells[1].end());
    merged.cells.erase(merged.cells.begin() + 1);
    std::unique_ptr<Polytope4D> p = FromSpec(merged);
    ASSERT_TRUE(p->FinishPolytope());
    EXPECT_TRUE(MessageTexts(scripted.services).empty());
    ASSERT_EQ(p->mNumCells, 8);
    for (int k = 0; k < 6; ++k)
    {
        EXPECT_EQ(p->GetCell(0)->mFaces[k], p->GetFace(spec.cells[0][size_t(k)]));
        EXPECT_EQ(p->GetCell(7)->mFaces[k], p->GetFace(spec.cells[1][size_t(k)]));
    }
    EXPECT_EQ(p->mFlags & (Polytope4D::kNotClosed | Polytope4D::kNotOrientable), 0u);
    EXPECT_NEAR(p->mVolume, 1.0, 1e-12);
    ExpectClosedRings(*p);
}

namespace
{
// Two 5-cells given by their triangles, the second the first turned through the first's last vertex,
// which both name.
PolytopeSpec4D TwoSimplicesSharingAVertex()
{
    const std::vector<Vec4D> a = SimplexVerts4D();
    PolytopeSpec4D spec = TriangleSpec4D(a, std::sqrt(8.0), false);
    const size_t n = a.size();
    for (size_t i = 0; i < 4; ++i)
    {
        Vec4D mirrored;
        Vec4ScaleTo(mirrored, a[4], 2.0);
        Vec4Sub(mirrored, mirrored, a[i]);
        spec.verts.push_back(mirrored);
    }
    const size_t faces = spec.faces.size();
    for (size_t f = 0; f < faces; ++f)
    {
        std::vector<int> corners = spec.faces[f];
        for (int& k : corners)
            k = k == 4 ? 4 : int(n) + k;
        spec.faces.push_back(corners);
    }
    return spec;
}
}  // namespace

TEST_F(FinishPolytopeTest, TwoSimplicesMeetingAtOneVertexBecomeTwoPartsWithTwinVertices)
{
    ScopedScriptedServices scripted;
    std::unique_ptr<Polytope4D> p = FromSpec(TwoSimplicesSharingAVertex());
    ASSERT_TRUE(p->FinishPolytope());
    EXPECT_TRUE(MessageTexts(scripted.services).empty());
    EXPECT_EQ(p->mNumCells, 10);
    EXPECT_EQ(p->GetNumParts(), 2);
    ASSERT_EQ(p->mNumVerts, 10);

    // The shared vertex became two, each used by the faces of one simplex only.
    std::vector<Vert4D*> twins;
    for (Vert4D* vert : ListOf<Vert4D>(p->mFirstVert))
        if (vert->mNextCoincident)
            twins.push_back(vert);
    ASSERT_EQ(twins.size(), 2u);
    EXPECT_EQ(twins[0]->mNextCoincident, twins[1]);
    EXPECT_EQ(twins[1]->mNextCoincident, twins[0]);
    EXPECT_TRUE(Vec4Equal(twins[0]->mPos, twins[1]->mPos, 0.0));
    std::set<Part4D*> partsSeen;
    for (Vert4D* twin : twins)
    {
        EXPECT_EQ(twin->mNumFaces, 6);
        EXPECT_EQ(twin->mNumCells, 4);
        // All its cells lie in one part: they are connected through shared faces.
        std::set<Cell4D*> cells(twin->mCells.get(), twin->mCells.get() + twin->mNumCells);
        for (int i = 0; i < twin->mNumFaces; ++i)
        {
            EXPECT_TRUE(cells.count(twin->mFaces[i]->mCells[0]));
            EXPECT_TRUE(cells.count(twin->mFaces[i]->mCells[1]));
        }
    }
    for (int i = 0; i < twins[0]->mNumCells; ++i)
        for (int j = 0; j < twins[1]->mNumCells; ++j)
            EXPECT_NE(twins[0]->mCells[i], twins[1]->mCells[j]);
    EXPECT_EQ(p->mFlags & (Polytope4D::kNotClosed | Polytope4D::kNotOrientable), 0u);
    EXPECT_NEAR(p->mVolume, 2.0 * 25.0 * std::sqrt(5.0) / 384.0 * std::pow(std::sqrt(3.2) / p->mScale, 4), 1e-9);
}

// Taken for a hull's, the shared vertex is not split, and its edges outnumber what a vertex of a
// hull could have: it still gets all eight, and every face and ring its own.
TEST_F(FinishPolytopeTest, AVertexOfTwoSimplicesTakenForAHullsKeepsEveryEdge)
{
    ScopedScriptedServices scripted;
    std::unique_ptr<Polytope4D> p = FromSpec(TwoSimplicesSharingAVertex());
    p->mFlags |= Polytope4D::kHullCells;
    ASSERT_TRUE(p->FinishPolytope());
    ASSERT_EQ(p->mNumVerts, 9);
    EXPECT_EQ(p->mNumCells, 10);
    // Ten edges to each simplex, the three faces of a 5-cell about each.
    ASSERT_EQ(p->mNumEdges, 20);
    for (Edge4D* edge : ListOf<Edge4D>(p->mFirstEdge))
    {
        EXPECT_NE(edge->mVerts[0], edge->mVerts[1]);
        EXPECT_EQ(edge->mNumFaces, 3);
    }
    for (Vert4D* vert : ListOf<Vert4D>(p->mFirstVert))
    {
        const int expected = vert->mNumFaces == 12 ? 8 : 4;
        ASSERT_EQ(vert->mNumEdges, expected);
        std::set<Vert4D*> farEnds;
        for (int i = 0; i < vert->mNumEdges; ++i)
        {
            ASSERT_TRUE(vert->mEdges[i]->mVerts[0] == vert || vert->mEdges[i]->mVerts[1] == vert);
            farEnds.insert(vert->mEdges[i]->GetOtherEnd(vert));
        }
        EXPECT_EQ(int(farEnds.size()), expected);
    }
    for (Face4D* face : ListOf<Face4D>(p->mFirstFace))
    {
        for (int k = 0; k < face->mNumSides; ++k)
        {
            const Edge4D* edge = face->mEdges[k];
            ASSERT_TRUE(edge);
            const Vert4D* from = face->mVerts[k];
            const Vert4D* to = face->mVerts[(k + 1) % face->mNumSides];
            EXPECT_TRUE((edge->mVerts[0] == from && edge->mVerts[1] == to) ||
                        (edge->mVerts[0] == to && edge->mVerts[1] == from));
        }
    }
}

TEST_F(FinishPolytopeTest, TwoSimplicesInGeneralPositionAreTwoParts)
{
    ScopedScriptedServices scripted;
    PolytopeSpec4D first = TriangleSpec4D(SimplexVerts4D(), std::sqrt(8.0), false);
    PolytopeSpec4D second = first;
    // A turn in the xw plane and another in yz, then a shift: no vertex, edge or face in common.
    for (Vec4D& v : second.verts)
    {
        const double c = std::cos(0.3), s = std::sin(0.3);
        v = Vec4D{c * v.x - s * v.w, c * v.y + s * v.z, -s * v.y + c * v.z, s * v.x + c * v.w};
        v.x += 0.25;
    }
    std::unique_ptr<Polytope4D> p = FromSpec(first);
    AddSpec(*p, second);
    ASSERT_TRUE(p->FinishPolytope());
    EXPECT_TRUE(MessageTexts(scripted.services).empty());
    EXPECT_EQ(p->mNumCells, 10);
    EXPECT_EQ(p->GetNumParts(), 2);
    EXPECT_EQ(p->GetPart(0)->mNumCells, 5);
    EXPECT_EQ(p->GetPart(1)->mNumCells, 5);
    EXPECT_EQ(p->GetGenus(), -1);  // 1 + two parts of genus 0, less one each
    EXPECT_NEAR(p->GetPart(0)->mVolume, p->GetPart(1)->mVolume, 1e-12);
}

TEST_F(FinishPolytopeTest, InputThatDoesNotCloseIsReported)
{
    // The 5-cell without one of its triangles: the two cells on that triangle cannot form.
    PolytopeSpec4D open = TriangleSpec4D(SimplexVerts4D(), std::sqrt(8.0), false);
    open.faces.erase(open.faces.begin());
    // One triangle, and two triangles of one 2-plane sharing a side.
    PolytopeSpec4D lone;
    lone.verts = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    lone.faces = {{0, 1, 2}};
    PolytopeSpec4D coplanar;
    coplanar.verts = {{1, 0, 0, 0}, {0, 1, 0, 0}, {-1, 0, 0, 0}, {0, -1, 0, 0}};
    coplanar.faces = {{0, 2, 1}, {0, 2, 3}};
    struct Case
    {
        const char* name;
        PolytopeSpec4D spec;
        bool result;
        uint32_t flags;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {"a face on one cell", open, true, Polytope4D::kNotClosed | Polytope4D::kNotOrientable,
         {"Error: Face 1 does not appear to have a cell on each side\n",
          "Error: 1 cells appear to share face 1\nShould be exactly 2", "Error: Polytope is not closed!"}},
        {"a lone triangle", lone, false, Polytope4D::kNotClosed | Polytope4D::kNoCellsFormed,
         {"Error: Face 1 does not appear to have a cell on each side\n",
          "Error: Couldn't form any cells from these faces."}},
        {"coplanar triangles", coplanar, false, Polytope4D::kNoCellsFormed,
         {"Error: CreateCells failed.  Coplanar faces?"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ScopedScriptedServices scripted;
        std::unique_ptr<Polytope4D> p = FromSpec(c.spec);
        EXPECT_EQ(p->FinishPolytope(), c.result);
        EXPECT_EQ(MessageTexts(scripted.services), c.messages);
        EXPECT_EQ(p->mFlags & (Polytope4D::kNoCellsFormed | Polytope4D::kNotClosed | Polytope4D::kNotOrientable),
                  c.flags);
        EXPECT_EQ(scripted.services.waitCursorDepth, 0);
    }
}

TEST_F(FinishPolytopeTest, AFaceNamedByThreeGivenCellsIsNotClosedAndWritesNoFurther)
{
    ScopedScriptedServices scripted;
    PolytopeSpec4D spec = TesseractSpec(0.5, true);
    // A ninth cell on the six squares of the first: each of them has three cells.
    spec.cells.push_back(spec.cells[0]);
    std::unique_ptr<Polytope4D> p = FromSpec(spec);
    ASSERT_TRUE(p->FinishPolytope());
    EXPECT_TRUE(p->mFlags & Polytope4D::kNotClosed);
    EXPECT_TRUE(p->mFlags & Polytope4D::kNotOrientable);
    for (int k = 0; k < 6; ++k)
    {
        const Face4D* face = p->GetFace(spec.cells[0][size_t(k)]);
        ASSERT_EQ(face->mNumCells, 3);
        EXPECT_GE(face->GetNumCellSlots(), 3);
        EXPECT_EQ(face->mCells[0], p->GetCell(0));
        EXPECT_EQ(face->mCells[2], p->GetCell(8));
    }
}

TEST_F(FinishPolytopeTest, AnOpenPolytopeIsToldWhenNewButNotWhenCopiedOrKnown)
{
    // The tesseract without its first cube: the cube's six squares lie on one cell each.
    PolytopeSpec4D open = TesseractSpec(0.5, true);
    open.cells.erase(open.cells.begin());
    const std::vector<std::string> told = {"Error: Polytope is not closed!"};
    const std::vector<std::string> quiet;
    struct Case
    {
        const char* name;
        const PolytopeSpec4D& spec;
        bool known;
        const std::vector<std::string>& messages;
    };
    const Case cases[] = {
        {"open, new", open, false, told},
        {"open, known", open, true, quiet},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ScopedScriptedServices scripted;
        std::unique_ptr<Polytope4D> p = FromSpec(c.spec);
        if (c.known)
            p->mFlags |= Polytope4D::kOpenRimKnown;
        ASSERT_TRUE(p->FinishPolytope());
        EXPECT_EQ(MessageTexts(scripted.services), c.messages);
        EXPECT_TRUE(p->mFlags & Polytope4D::kNotClosed);
    }

    // Made and told once, then copied whole as a model is kept for undo (unfinished) and made
    // again from that copy: nothing more is told, and the copy is the open tesseract again.
    ScopedScriptedServices scripted;
    std::unique_ptr<Polytope4D> made = FromSpec(open);
    ASSERT_TRUE(made->FinishPolytope());
    ASSERT_EQ(MessageTexts(scripted.services), told);
    scripted.services.Clear();
    std::unique_ptr<Polytope4D> kept = Polytope4D::Copy(made.get(), 0);
    std::unique_ptr<Polytope4D> again = Polytope4D::Copy(kept.get(), Polytope4D::kCopyFinish);
    std::unique_ptr<Polytope4D> both = Polytope4D::MakeCompound(again.get(), made.get(), true);
    EXPECT_EQ(MessageTexts(scripted.services), quiet);
    for (const Polytope4D* p : {again.get(), both.get()})
        EXPECT_TRUE(p->mFlags & Polytope4D::kNotClosed);
    EXPECT_EQ(again->mNumVerts, 16);
    EXPECT_EQ(again->mNumEdges, 32);
    EXPECT_EQ(again->mNumFaces, 24);
    EXPECT_EQ(again->mNumCells, 7);
    int rim = 0;
    for (Face4D* face : ListOf<Face4D>(again->mFirstFace))
        rim += face->mNumCells == 1;
    EXPECT_EQ(rim, 6);
}

TEST_F(FinishPolytopeTest, CellsGivenWithDegenerateOrMissingFacesLoseThem)
{
    ScopedScriptedServices scripted;
    PolytopeSpec4D spec = TesseractSpec(0.5, true);
    std::unique_ptr<Polytope4D> p = FromSpec(spec);
    // A digon named by the first cell, and a square with a corner missing named by the second.
    Face4D* digon = p->NewFace(2);
    digon->SetVert(0, p->GetVert(0));
    digon->SetVert(1, p->GetVert(1));
    Face4D* broken = p->NewFace(4);
    broken->SetVert(0, p->GetVert(0));
    Cell4D* first = p->GetCell(0);
    first->ReserveFaces(7);
    first->AddFace(digon);
    Cell4D* second = p->GetCell(1);
    second->ReserveFaces(7);
    second->AddFace(broken);
    ASSERT_TRUE(p->FinishPolytope());
    EXPECT_EQ(p->mNumFaces, 24);
    EXPECT_EQ(p->GetCell(0)->mNumFaces, 6);
    EXPECT_EQ(p->GetCell(1)->mNumFaces, 6);
    EXPECT_EQ(p->mFlags & (Polytope4D::kNotClosed | Polytope4D::kNotOrientable), 0u);
    EXPECT_NEAR(p->mVolume, 1.0, 1e-12);
}

TEST_F(FinishPolytopeTest, TwoTesseractsSideBySideShareVertexPlacesAndCellHyperplanes)
{
    ScopedScriptedServices scripted;
    // The second stands on the first's cube at x = 1/2: its eight corners lie on eight of the first's,
    // and beside that cube the walls at y, z, w = +-1/2 of both lie in one hyperplane each.
    const PolytopeSpec4D first = TesseractSpec(0.5, true);
    PolytopeSpec4D second = first;
    for (Vec4D& v : second.verts)
        v.x += 1.0;
    std::unique_ptr<Polytope4D> p = FromSpec(first);
    AddSpec(*p, second);
    ASSERT_TRUE(p->FinishPolytope());
    EXPECT_TRUE(MessageTexts(scripted.services).empty());
    EXPECT_EQ(p->GetNumParts(), 2);
    EXPECT_EQ(p->mNumVerts, 32);

    int pairs = 0;
    for (Vert4D* vert : ListOf<Vert4D>(p->mFirstVert))
    {
        if (!vert->mNextCoincident)
            continue;
        ++pairs;
        EXPECT_NE(vert->mNextCoincident, vert);
        EXPECT_EQ(vert->mNextCoincident->mNextCoincident, vert);
        EXPECT_TRUE(Vec4Equal(vert->mPos, vert->mNextCoincident->mPos, 1e-12));
    }
    EXPECT_EQ(pairs, 16);

    int inRings = 0;
    for (Cell4D* cell : ListOf<Cell4D>(p->mFirstCell))
    {
        Cell4D* other = cell->mNextCorealmic;
        if (!other)
        {
            // The two outer walls across x stand alone.
            EXPECT_NEAR(std::fabs(cell->mPlane.n.x), 1.0, 1e-12);
            continue;
        }
        ++inRings;
        EXPECT_EQ(other->mNextCorealmic, cell);
        EXPECT_TRUE(cell->IsCorealmic(other));
        EXPECT_TRUE(other->IsCorealmic(cell));
        // One wall of each tesseract.
        EXPECT_NE(cell->CountPosition() < 8, other->CountPosition() < 8);
    }
    EXPECT_EQ(inRings, 14);
    EXPECT_FALSE(p->GetCell(0)->IsCorealmic(p->GetCell(1)));
    EXPECT_NEAR(p->mVolume, 2.0 / std::pow(p->mScale, 4), 1e-12);
}

// Cells whose hyperplanes are alike within the tolerance, either way round, are found among many
// scattered ones however near zero or a whole multiple of the tolerance their first normal
// components lie; none else joins a ring.
TEST_F(FinishPolytopeTest, AlikeHyperplanesAmongScatteredOnesShareARing)
{
    struct Case
    {
        const char* name;
        Hyperplane a, b;
    };
    const double t = kTol;
    const double s = std::sqrt(0.5);
    const Case cases[] = {
        {"identical", {{0.5, 0.5, 0.5, 0.5}, -0.9}, {{0.5, 0.5, 0.5, 0.5}, -0.9}},
        {"opposite", {{0.5, 0.5, -0.5, 0.5}, -0.9}, {{-0.5, -0.5, 0.5, -0.5}, 0.9}},
        {"first components either side of a multiple of the tolerance",
         {{20.0 * t - 0.45 * t, s, s, 0.0}, -0.8}, {{20.0 * t + 0.45 * t, s, s, 0.0}, -0.8}},
        {"first components either side of zero", {{0.4 * t, s, 0.0, s}, -0.7}, {{-0.4 * t, s, 0.0, s}, -0.7}},
        {"all components apart by nearly the tolerance",
         {{0.6, 0.0, 0.8, 0.0}, -0.95}, {{0.6 + 0.9 * t, 0.9 * t, 0.8 - 0.9 * t, -0.9 * t}, -0.95 + 0.9 * t}},
    };
    std::mt19937 rng(17);
    std::normal_distribution<double> gauss;
    std::uniform_real_distribution<double> depth(-1.0, -0.5);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Polytope4D p;
        std::vector<Cell4D*> scattered;
        for (int k = 0; k < 3000; ++k)
        {
            Vec4D n{gauss(rng), gauss(rng), gauss(rng), gauss(rng)};
            Vec4Div(n, Vec4Length(n));
            scattered.push_back(p.NewCell(0));
            scattered.back()->mPlane = {n, depth(rng)};
        }
        Cell4D* a = p.NewCell(0);
        a->mPlane = c.a;
        Cell4D* b = p.NewCell(0);
        b->mPlane = c.b;
        p.FindCorealmicCells();
        EXPECT_EQ(a->mNextCorealmic, b);
        EXPECT_EQ(b->mNextCorealmic, a);
        int inRings = 0;
        for (const Cell4D* cell : scattered)
            inRings += cell->mNextCorealmic ? 1 : 0;
        EXPECT_EQ(inRings, 0);
    }
}

// A closed complex of 48 tetrahedra in which two rings of three faces each meet along the edge
// from vertex 0 to vertex 1, while around either end all faces hang together: vertex 1 is the apex
// of a cone over an annulus (2 3 4 | 5 6 7) stacked on a prism over it (tops 8 to 13), and vertex 0
// the apex of a cone over that solid's boundary, a torus pinched at vertex 1.
PolytopeSpec4D PinchedEdgeSpec()
{
    const int annulus[6][3] = {{2, 3, 5}, {3, 6, 5}, {3, 4, 6}, {4, 7, 6}, {4, 2, 7}, {2, 5, 7}};
    std::vector<std::array<int, 4>> solid;
    for (const auto& t : annulus)
    {
        std::array<int, 3> b = {t[0], t[1], t[2]};
        std::sort(b.begin(), b.end());
        solid.push_back({1, b[0], b[1], b[2]});
        // The prism over it, cut along diagonals from lower bottom corners to higher top ones.
        solid.push_back({b[0], b[1], b[2], b[2] + 6});
        solid.push_back({b[0], b[1], b[1] + 6, b[2] + 6});
        solid.push_back({b[0], b[0] + 6, b[1] + 6, b[2] + 6});
    }
    std::map<std::array<int, 3>, int> uses;
    auto trianglesOf = [](const std::array<int, 4>& t) {
        std::vector<std::array<int, 3>> out;
        for (int skip = 0; skip < 4; ++skip)
        {
            std::array<int, 3> tri{};
            for (int k = 0, n = 0; k < 4; ++k)
                if (k != skip)
                    tri[size_t(n++)] = t[size_t(k)];
            std::sort(tri.begin(), tri.end());
            out.push_back(tri);
        }
        return out;
    };
    for (const auto& t : solid)
        for (const auto& tri : trianglesOf(t))
            ++uses[tri];
    std::vector<std::array<int, 4>> tets = solid;
    for (const auto& [tri, count] : uses)
        if (count == 1)
            tets.push_back({0, tri[0], tri[1], tri[2]});

    PolytopeSpec4D spec;
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> coordinate(-1.0, 1.0);
    for (int i = 0; i < 14; ++i)
        spec.verts.push_back({coordinate(rng), coordinate(rng), coordinate(rng), coordinate(rng)});
    std::map<std::array<int, 3>, int> faceOf;
    for (const auto& t : tets)
    {
        std::vector<int> cell;
        for (const auto& tri : trianglesOf(t))
        {
            auto [at, added] = faceOf.emplace(tri, int(spec.faces.size()));
            if (added)
                spec.faces.push_back({tri[0], tri[1], tri[2]});
            cell.push_back(at->second);
        }
        spec.cells.push_back(cell);
    }
    return spec;
}

// The face types of the pinched edge, in the order of their keys: each face's key counts the faces of
// its edges as the split left them, three about either edge of the pinch, not the six that met there
// before it.
TEST_F(FinishPolytopeTest, FacesAtASplitEdgeKeyOnItsFacesAfterTheSplit)
{
    ScopedScriptedServices scripted;
    std::unique_ptr<Polytope4D> p = FromSpec(PinchedEdgeSpec());
    ASSERT_TRUE(p->FinishPolytope());
    std::vector<std::pair<std::array<int, 5>, double>> keys;
    for (const FaceType4D* t = p->mFirstFaceType; t; t = t->next)
    {
        const Face4D* face = t->mFirst;
        ASSERT_EQ(face->mNumCells, 2);
        int signature = 0;
        for (int k = 0; k < face->mNumSides; ++k)
            signature += face->mEdges[k]->mNumFaces;
        const int a = face->mCells[0]->mType->mIndex;
        const int b = face->mCells[1]->mType->mIndex;
        Vec4D centre;
        face->GetCentre(centre);
        keys.push_back({{face->mNumSides, face->mNumCells, signature, std::min(a, b), std::max(a, b)},
                        Vec4LengthSq(centre)});
    }
    ASSERT_GT(keys.size(), 1u);
    ExpectTypesInKeyOrder(keys, "face");
}

TEST_F(FinishPolytopeTest, TwoRingsAboutOneEdgeGetAnEdgeEachKnownToBothEnds)
{
    ScopedScriptedServices scripted;
    const PolytopeSpec4D spec = PinchedEdgeSpec();
    ASSERT_EQ(spec.cells.size(), 48u);
    std::set<std::pair<int, int>> pairs;
    for (const std::vector<int>& face : spec.faces)
        for (size_t k = 0; k < 3; ++k)
            pairs.insert(std::minmax(face[k], face[(k + 1) % 3]));
    std::unique_ptr<Polytope4D> p = FromSpec(spec);
    ASSERT_TRUE(p->FinishPolytope());
    EXPECT_TRUE(MessageTexts(scripted.services).empty());
    EXPECT_EQ(p->mFlags & Polytope4D::kNotClosed, 0u);
    ASSERT_EQ(p->mNumVerts, 14);
    EXPECT_EQ(p->mNumCells, 48);
    EXPECT_EQ(p->mNumEdges, int(pairs.size()) + 1);
    ExpectClosedRings(*p);

    Vert4D* apex = p->GetVert(0);
    Vert4D* pinch = p->GetVert(1);
    std::vector<Edge4D*> between;
    for (Edge4D* edge : ListOf<Edge4D>(p->mFirstEdge))
    {
        SCOPED_TRACE("edge " + std::to_string(Edge4D::GetNumber(edge)));
        if ((edge->mVerts[0] == apex && edge->mVerts[1] == pinch) ||
            (edge->mVerts[0] == pinch && edge->mVerts[1] == apex))
            between.push_back(edge);
        // Each end lists the edge once.
        for (Vert4D* end : edge->mVerts)
            EXPECT_EQ(std::count(end->mEdges.get(), end->mEdges.get() + end->mNumEdges, edge), 1);
    }
    ASSERT_EQ(between.size(), 2u);
    std::set<Face4D*> ringFaces;
    for (Edge4D* edge : between)
    {
        EXPECT_EQ(edge->mNumFaces, 3);
        ringFaces.insert(edge->mFaces.get(), edge->mFaces.get() + edge->mNumFaces);
    }
    EXPECT_EQ(ringFaces.size(), 6u);
    // Every vertex lists exactly the edges that end at it.
    for (Vert4D* vert : ListOf<Vert4D>(p->mFirstVert))
    {
        SCOPED_TRACE("vertex " + std::to_string(Vert4D::GetNumber(vert)));
        int ending = 0;
        for (Edge4D* edge : ListOf<Edge4D>(p->mFirstEdge))
            ending += edge->mVerts[0] == vert || edge->mVerts[1] == vert;
        EXPECT_EQ(vert->mNumEdges, ending);
    }
}

TEST_F(FinishPolytopeTest, FinishingAgainMakesTheEdgesAnew)
{
    ScopedScriptedServices scripted;
    std::unique_ptr<Polytope4D> p = FromSpec(TesseractSpec(0.5, false));
    ASSERT_TRUE(p->FinishPolytope());
    Edge4D::Select(p->GetEdge(3));
    ASSERT_TRUE(p->FinishPolytope());
    EXPECT_EQ(GetSelection4D().mEdge, nullptr);
    EXPECT_EQ(p->mNumEdges, 32);
    EXPECT_EQ(p->mNumCells, 8);
    EXPECT_EQ(TypeCounts(p->mFirstEdgeType), std::vector<int>{32});
    for (Vert4D* vert : ListOf<Vert4D>(p->mFirstVert))
        EXPECT_EQ(vert->mNumEdges, 4);
    ExpectClosedRings(*p);
    EXPECT_NEAR(p->mVolume, 1.0, 1e-12);
}

// Each vertex's faces, edges and cells are those that hold it, each once, in the numbers its vertex
// figure gives, after every finish: a finish again gives every vertex its arrays anew and drops
// the tables the last one made.
TEST_F(FinishPolytopeTest, EveryFinishGivesEachVertexTheElementsThatHoldIt)
{
    std::vector<Vec4D> tesseract;
    for (int k = 0; k < 16; ++k)
        tesseract.push_back({k & 1 ? 0.5 : -0.5, k & 2 ? 0.5 : -0.5, k & 4 ? 0.5 : -0.5, k & 8 ? 0.5 : -0.5});
    struct Case
    {
        const char* name;
        std::vector<Vec4D> points;
        int edges, faces, cells;  // at each vertex: its vertex figure's vertices, edges and faces
    };
    const Case cases[] = {
        {"tesseract", tesseract, 4, 6, 4},         // tetrahedron
        {"24-cell", Verts24Cell(), 8, 12, 6},      // cube
        {"600-cell", Verts600Cell(), 12, 30, 20},  // icosahedron
        {"120-cell", Verts120Cell(), 4, 6, 4},     // tetrahedron
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ScopedScriptedServices scripted;
        Polytope4D p;
        for (const Vec4D& v : c.points)
            p.NewVert(&v);
        ASSERT_TRUE(p.CreateConvexHull());
        for (int finish = 1; finish <= 3; ++finish)
        {
            SCOPED_TRACE(finish);
            ASSERT_TRUE(p.FinishPolytope());
            ASSERT_EQ(p.mNumVerts, int(c.points.size()));
            std::map<const Vert4D*, std::set<const void*>> edgesOf, facesOf, cellsOf;
            for (const Edge4D* edge : ListOf<Edge4D>(p.mFirstEdge))
            {
                edgesOf[edge->mVerts[0]].insert(edge);
                edgesOf[edge->mVerts[1]].insert(edge);
            }
            for (const Face4D* face : ListOf<Face4D>(p.mFirstFace))
            {
                for (int k = 0; k < face->mNumSides; ++k)
                    facesOf[face->mVerts[k]].insert(face);
            }
            for (const Cell4D* cell : ListOf<Cell4D>(p.mFirstCell))
            {
                for (int k = 0; k < cell->mNumVerts; ++k)
                    cellsOf[cell->mVerts[k]].insert(cell);
            }
            for (const Vert4D* vert : ListOf<Vert4D>(p.mFirstVert))
            {
                ASSERT_EQ(vert->mNumEdges, c.edges);
                ASSERT_EQ(vert->mNumFaces, c.faces);
                ASSERT_EQ(vert->mNumCells, c.cells);
                const std::set<const void*> edges(vert->mEdges.get(), vert->mEdges.get() + vert->mNumEdges);
                const std::set<const void*> faces(vert->mFaces.get(), vert->mFaces.get() + vert->mNumFaces);
                const std::set<const void*> cells(vert->mCells.get(), vert->mCells.get() + vert->mNumCells);
                EXPECT_EQ(edges, edgesOf[vert]);
                EXPECT_EQ(faces, facesOf[vert]);
                EXPECT_EQ(cells, cellsOf[vert]);
            }
        }
    }
}

TEST_F(FinishPolytopeTest, RarestMemberLooksAlongTheRarerKind)
{
    ScopedScriptedServices scripted;
    std::unique_ptr<Polytope4D> tesseract = FromSpec(TesseractSpec(0.5, false));
    ASSERT_TRUE(tesseract->FinishPolytope());
    // 8 cells against 16 vertices: a cell; nearest w = 0 is a cube of the other three axes' walls.
    EXPECT_TRUE(Element4D::IsCell(tesseract->FindRarestMember(false)));
    Cell4D* nearest = Element4D::AsCell(tesseract->FindRarestMember(true));
    ASSERT_NE(nearest, nullptr);
    EXPECT_EQ(nearest->mPlane.n.w, 0.0);

    // 8 vertices against 16 cells: a vertex; the nearest to w = 0 has w = 0.
    std::unique_ptr<Polytope4D> cross = FromSpec(TriangleSpec4D(CrossPolytopeVerts4D(), std::sqrt(2.0), false));
    ASSERT_TRUE(cross->FinishPolytope());
    EXPECT_TRUE(Element4D::IsVert(cross->FindRarestMember(false)));
    Vert4D* vert = Element4D::AsVert(cross->FindRarestMember(true));
    ASSERT_NE(vert, nullptr);
    EXPECT_EQ(vert->mPos.w, 0.0);

    Polytope4D empty;
    EXPECT_EQ(empty.FindRarestMember(false), nullptr);
}

// The members of a type chain from the last in the list to the first where their measures tie, as
// the tesseract's do exactly: the rarest member, which the automatic projection looks along, is a
// type's first.
template <class Elem, class Type>
void ExpectChainRunsBackThroughTheList(Type* firstType, int count)
{
    int types = 0, members = 0;
    for (Type* type = firstType; type; type = type->next)
    {
        ++types;
        int previous = INT_MAX;
        for (const Elem* e = type->mFirst; e; e = e->mNextOfType)
        {
            const int position = e->CountPosition();
            EXPECT_LT(position, previous);
            previous = position;
            ++members;
        }
    }
    EXPECT_EQ(types, 1);
    EXPECT_EQ(members, count);
}

TEST_F(FinishPolytopeTest, TiedMembersOfATypeChainFromTheLastInTheList)
{
    ScopedScriptedServices scripted;
    std::unique_ptr<Polytope4D> p = FromSpec(TesseractSpec(0.5, false));
    ASSERT_TRUE(p->FinishPolytope());
    {
        SCOPED_TRACE("vertices");
        ExpectChainRunsBackThroughTheList<Vert4D>(p->mFirstVertType, 16);
    }
    {
        SCOPED_TRACE("edges");
        ExpectChainRunsBackThroughTheList<Edge4D>(p->mFirstEdgeType, 32);
    }
    {
        SCOPED_TRACE("faces");
        ExpectChainRunsBackThroughTheList<Face4D>(p->mFirstFaceType, 24);
    }
    {
        SCOPED_TRACE("cells");
        ExpectChainRunsBackThroughTheList<Cell4D>(p->mFirstCellType, 8);
    }
}

TEST_F(FinishPolytopeTest, CopyFinishedKeepsEdgeColoursAndHiddenFlags)
{
    ScopedScriptedServices scripted;
    std::unique_ptr<Polytope4D> source = FromSpec(TesseractSpec(0.5, false));
    ASSERT_TRUE(source->FinishPolytope());
    std::vector<Edge4D*> edges = ListOf<Edge4D>(source->mFirstEdge);
    ASSERT_EQ(edges.size(), 32u);
    for (size_t i = 0; i < edges.size(); ++i)
    {
        edges[i]->mColor = uint32_t(0x010203 * (i + 1));
        if (i % 3 == 0)
            edges[i]->mFlags |= Element4D::kHidden;
    }
    std::unique_ptr<Polytope4D> copy = Polytope4D::Copy(source.get(), Polytope4D::kCopyFinish);
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->mNumEdges, 32);
    ASSERT_EQ(copy->mNumCells, 8);
    std::vector<Edge4D*> copied = ListOf<Edge4D>(copy->mFirstEdge);
    for (size_t i = 0; i < copied.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(copied[i]->mColor, edges[i]->mColor);
        EXPECT_EQ((copied[i]->mFlags & Element4D::kHidden) != 0, i % 3 == 0);
        // The same edge: its ends sit where the source edge's do.
        EXPECT_TRUE(Vec4Equal(copied[i]->mVerts[0]->mPos, edges[i]->mVerts[0]->mPos, 0.0));
        EXPECT_TRUE(Vec4Equal(copied[i]->mVerts[1]->mPos, edges[i]->mVerts[1]->mPos, 0.0));
    }
    EXPECT_NEAR(copy->mVolume, 1.0, 1e-12);
    EXPECT_TRUE(MessageTexts(scripted.services).empty());
}

TEST_F(FinishPolytopeTest, CopyWithEdgesKeepsTheRings)
{
    ScopedScriptedServices scripted;
    std::unique_ptr<Polytope4D> source = FromSpec(TesseractSpec(0.5, false));
    ASSERT_TRUE(source->FinishPolytope());
    source->mCurrentEdge = source->GetEdge(5);
    std::unique_ptr<Polytope4D> copy = Polytope4D::Copy(source.get(), Polytope4D::kCopyEdges);
    ASSERT_EQ(copy->mNumEdges, 32);
    EXPECT_EQ(Edge4D::GetIndex(copy->mCurrentEdge), 5);
    for (int i = 0; i < 32; ++i)
    {
        const Edge4D* from = source->GetEdge(i);
        const Edge4D* to = copy->GetEdge(i);
        ASSERT_EQ(to->mNumFaces, from->mNumFaces);
        EXPECT_EQ(Vert4D::GetIndex(to->mVerts[0]), Vert4D::GetIndex(from->mVerts[0]));
        for (int k = 0; k < from->mNumFaces; ++k)
        {
            EXPECT_EQ(Face4D::GetIndex(to->mFaces[k]), Face4D::GetIndex(from->mFaces[k]));
            EXPECT_EQ(Cell4D::GetIndex(to->mCells[k]), Cell4D::GetIndex(from->mCells[k]));
        }
    }
    for (int i = 0; i < 16; ++i)
    {
        ASSERT_EQ(copy->GetVert(i)->mNumEdges, 4);
        EXPECT_EQ(Edge4D::GetIndex(copy->GetVert(i)->mEdges[2]), Edge4D::GetIndex(source->GetVert(i)->mEdges[2]));
    }
    EXPECT_EQ(Edge4D::GetIndex(copy->GetFace(5)->mEdges[3]), Edge4D::GetIndex(source->GetFace(5)->mEdges[3]));
    ASSERT_EQ(copy->GetCell(3)->mNumEdges, 12);
    EXPECT_EQ(Edge4D::GetIndex(copy->GetCell(3)->mEdges[7]), Edge4D::GetIndex(source->GetCell(3)->mEdges[7]));
    // Every list, entry by entry.
    for (int i = 0; i < 16; ++i)
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(Edge4D::GetIndex(copy->GetVert(i)->mEdges[k]), Edge4D::GetIndex(source->GetVert(i)->mEdges[k]));
    for (int i = 0; i < 24; ++i)
    {
        ASSERT_EQ(copy->GetFace(i)->mNumSides, 4);
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(Edge4D::GetIndex(copy->GetFace(i)->mEdges[k]), Edge4D::GetIndex(source->GetFace(i)->mEdges[k]));
    }
    for (int i = 0; i < 8; ++i)
    {
        ASSERT_EQ(copy->GetCell(i)->mNumEdges, source->GetCell(i)->mNumEdges);
        for (int k = 0; k < source->GetCell(i)->mNumEdges; ++k)
            EXPECT_EQ(Edge4D::GetIndex(copy->GetCell(i)->mEdges[k]), Edge4D::GetIndex(source->GetCell(i)->mEdges[k]));
    }
    // The copy's lists hold its own edges, not the source's.
    EXPECT_EQ(copy->GetVert(0)->mEdges[0], copy->GetEdge(Edge4D::GetIndex(source->GetVert(0)->mEdges[0])));
}

TEST_F(FinishPolytopeTest, CompoundFinishedWhenAsked)
{
    ScopedScriptedServices scripted;
    std::unique_ptr<Polytope4D> a = FromSpec(TesseractSpec(0.5, false));
    std::unique_ptr<Polytope4D> b = FromSpec(TriangleSpec4D(CrossPolytopeVerts4D(), std::sqrt(2.0), false));
    ASSERT_TRUE(a->FinishPolytope());
    ASSERT_TRUE(b->FinishPolytope());
    std::unique_ptr<Polytope4D> both = Polytope4D::MakeCompound(a.get(), b.get(), true);
    EXPECT_EQ(both->mNumCells, 24);
    EXPECT_EQ(both->mNumEdges, 56);
    EXPECT_EQ(both->GetNumParts(), 2);
    std::unique_ptr<Polytope4D> unfinished = Polytope4D::MakeCompound(a.get(), b.get(), false);
    EXPECT_EQ(unfinished->mNumEdges, 0);
    std::unique_ptr<Polytope4D> one = Polytope4D::MakeCompound(nullptr, b.get(), true);
    EXPECT_EQ(one->mNumEdges, 24);
    EXPECT_EQ(scripted.services.waitCursorDepth, 0);
}

namespace finish_polytope_test
{
// The hull hands over its faces each running the way its first cell orients it. Faces given all the
// other way round, or some one way and some the other, must end up as oriented outward all the same,
// with the same volume: whether the faces need turning is read from the rings of the edges.
TEST_F(FinishPolytopeTest, HullFacesGivenEitherWayRoundEndOrientedOutward)
{
    ScopedScriptedServices scripted;
    struct Points
    {
        const char* name;
        std::vector<Vec4D> verts;
    };
    const Points sets[] = {{"120-cell", Verts120Cell()}, {"random", RandomSpherePoints(300, 7)}};
    enum class Turn
    {
        None,
        All,
        EveryOther,
        OneFace,
    };
    for (const Points& set : sets)
    {
        const double volume = QhullVolume4D(set.verts);
        for (Turn turn : {Turn::None, Turn::All, Turn::EveryOther, Turn::OneFace})
        {
            SCOPED_TRACE(std::string(set.name) + " turn " + std::to_string(int(turn)));
            Polytope4D p;
            for (const Vec4D& v : set.verts)
                p.NewVert(&v);
            ASSERT_TRUE(p.CreateConvexHull());
            int i = 0;
            for (Face4D* face : ListOf<Face4D>(p.mFirstFace))
            {
                const bool reversed = turn == Turn::All || (turn == Turn::EveryOther && i % 2 == 1) ||
                                      (turn == Turn::OneFace && i == p.mNumFaces / 2);
                if (reversed)
                    std::reverse(face->mVerts.get(), face->mVerts.get() + face->mNumSides);
                ++i;
            }
            ASSERT_TRUE(p.FinishPolytope());
            EXPECT_EQ(p.mFlags & (Polytope4D::kNotClosed | Polytope4D::kNotOrientable), 0u);
            EXPECT_EQ(FaceOrientationSigns(p), std::set<int>{-1});
            // Centred and brought to radius 1 first.
            EXPECT_NEAR(p.mVolume * std::pow(p.mScale, 4), volume, 1e-9 * volume);
            for (CellType4D* type = p.mFirstCellType; type; type = type->next)
                EXPECT_GT(type->mVolume, 0.0);
        }
    }
}
}  // namespace finish_polytope_test

namespace finish_polytope_test
{
// A hull made from vertices alone skips the splits of compound cells and vertices: the completion
// must come out as it does with every step run, lattice points lying on hull edges and in faces
// among them.
TEST_F(FinishPolytopeTest, HullCellsFinishAsWithEveryStepRun)
{
    ScopedScriptedServices scripted;
    std::vector<Vec4D> lattice;
    for (int x = -2; x <= 2; ++x)
        for (int y = -2; y <= 2; ++y)
            for (int z = -2; z <= 2; ++z)
                for (int w = -2; w <= 2; ++w)
                    if (x * x + y * y + z * z + w * w <= 5)
                        lattice.push_back({double(x), double(y), double(z), double(w)});
    struct Points
    {
        const char* name;
        std::vector<Vec4D> verts;
    };
    const Points sets[] = {
        {"120-cell", Verts120Cell()}, {"random", RandomSpherePoints(300, 11)}, {"lattice", lattice}};
    for (const Points& set : sets)
    {
        SCOPED_TRACE(set.name);
        Polytope4D marked, unmarked;
        for (Polytope4D* p : {&marked, &unmarked})
        {
            for (const Vec4D& v : set.verts)
                p->NewVert(&v);
            ASSERT_TRUE(p->CreateConvexHull());
            EXPECT_TRUE(p->mFlags & Polytope4D::kHullCells);
        }
        unmarked.mFlags &= ~Polytope4D::kHullCells;
        ASSERT_TRUE(marked.FinishPolytope());
        ASSERT_TRUE(unmarked.FinishPolytope());
        EXPECT_FALSE(marked.mFlags & Polytope4D::kHullCells);
        EXPECT_EQ(marked.mFlags, unmarked.mFlags);
        EXPECT_EQ(marked.mNumVerts, unmarked.mNumVerts);
        EXPECT_EQ(marked.mNumEdges, unmarked.mNumEdges);
        EXPECT_EQ(marked.mNumFaces, unmarked.mNumFaces);
        EXPECT_EQ(marked.mNumCells, unmarked.mNumCells);
        EXPECT_EQ(TypeCounts(marked.mFirstVertType), TypeCounts(unmarked.mFirstVertType));
        EXPECT_EQ(TypeCounts(marked.mFirstEdgeType), TypeCounts(unmarked.mFirstEdgeType));
        EXPECT_EQ(TypeCounts(marked.mFirstFaceType), TypeCounts(unmarked.mFirstFaceType));
        EXPECT_EQ(TypeCounts(marked.mFirstCellType), TypeCounts(unmarked.mFirstCellType));
        EXPECT_EQ(TypePositions<Vert4D>(marked.mFirstVert), TypePositions<Vert4D>(unmarked.mFirstVert));
        EXPECT_EQ(TypePositions<Edge4D>(marked.mFirstEdge), TypePositions<Edge4D>(unmarked.mFirstEdge));
        EXPECT_EQ(TypePositions<Face4D>(marked.mFirstFace), TypePositions<Face4D>(unmarked.mFirstFace));
        EXPECT_EQ(TypePositions<Cell4D>(marked.mFirstCell), TypePositions<Cell4D>(unmarked.mFirstCell));
        EXPECT_EQ(marked.GetNumParts(), 1);
        EXPECT_EQ(unmarked.GetNumParts(), 1);
        EXPECT_EQ(marked.mVolume, unmarked.mVolume);
    }
}
}  // namespace finish_polytope_test

namespace finish_polytope_test
{
// Points at random on the 3-sphere have no symmetry: every element is a type of its own, though
// measures within the tolerance first group many cells together.
TEST_F(FinishPolytopeTest, RandomHullHasATypePerElement)
{
    for (const unsigned seed : {3u, 41u})
    {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Polytope4D p;
        for (const Vec4D& v : RandomSpherePoints(300, seed))
            p.NewVert(&v);
        ASSERT_TRUE(p.CreateConvexHull());
        ASSERT_TRUE(p.FinishPolytope());
        EXPECT_EQ(TypeCounts(p.mFirstVertType), std::vector<int>(size_t(p.mNumVerts), 1));
        EXPECT_EQ(TypeCounts(p.mFirstEdgeType), std::vector<int>(size_t(p.mNumEdges), 1));
        EXPECT_EQ(TypeCounts(p.mFirstFaceType), std::vector<int>(size_t(p.mNumFaces), 1));
        EXPECT_EQ(TypeCounts(p.mFirstCellType), std::vector<int>(size_t(p.mNumCells), 1));
    }
}
}  // namespace finish_polytope_test

// Each type's chain holds exactly its members, each naming the type, and all the elements of the
// kind between the chains.
template <class Type>
void ExpectChainsHoldTheirMembers(const Type* first, int numElements)
{
    std::set<const void*> seen;
    for (const Type* t = first; t; t = t->next)
    {
        int chained = 0;
        for (const auto* e = t->mFirst; e; e = e->mNextOfType)
        {
            EXPECT_EQ(e->mType, t);
            EXPECT_TRUE(seen.insert(e).second);
            ++chained;
            if (chained > numElements)
                break;
        }
        EXPECT_EQ(chained, t->mCount);
    }
    EXPECT_EQ(int(seen.size()), numElements);
}

TEST_F(FinishPolytopeTest, TypesChainTheirMembersAndComeInTheOrderOfTheirKeys)
{
    // Alike elements by the hundred: every chain is long.
    {
        std::unique_ptr<Polytope4D> p = FromSpec(TriangleSpec4D(Verts600Cell(), 2.0 / (1.0 + std::sqrt(5.0)), false));
        ASSERT_TRUE(p->FinishPolytope());
        ExpectChainsHoldTheirMembers(p->mFirstVertType, 120);
        ExpectChainsHoldTheirMembers(p->mFirstEdgeType, 720);
        ExpectChainsHoldTheirMembers(p->mFirstFaceType, 1200);
        ExpectChainsHoldTheirMembers(p->mFirstCellType, 600);
    }
    // Random points: an edge type per edge, in ascending order of the edges' keys (faces about it,
    // the types of its ends, the faces of the cells about it, then its length).
    Polytope4D p;
    for (const Vec4D& v : RandomSpherePoints(300, 7))
        p.NewVert(&v);
    ASSERT_TRUE(p.CreateConvexHull());
    ASSERT_TRUE(p.FinishPolytope());
    ExpectChainsHoldTheirMembers(p.mFirstVertType, p.mNumVerts);
    ExpectChainsHoldTheirMembers(p.mFirstEdgeType, p.mNumEdges);
    ExpectChainsHoldTheirMembers(p.mFirstFaceType, p.mNumFaces);
    ExpectChainsHoldTheirMembers(p.mFirstCellType, p.mNumCells);
    std::vector<std::pair<std::array<int, 4>, double>> keys;
    std::set<int> faceCounts;
    for (const EdgeType4D* t = p.mFirstEdgeType; t; t = t->next)
    {
        const Edge4D* edge = t->mFirst;
        int signature = 0;
        for (int k = 0; k < edge->mNumFaces; ++k)
            signature += edge->mCells[k]->mNumFaces;
        keys.push_back({{edge->mNumFaces, edge->mVerts[0]->mType->mIndex, edge->mVerts[1]->mType->mIndex, signature},
                        edge->GetLengthSq()});
        faceCounts.insert(edge->mNumFaces);
    }
    ASSERT_EQ(int(keys.size()), p.mNumEdges);
    ASSERT_GT(faceCounts.size(), 2u);
    ExpectTypesInKeyOrder(keys, "edge");

}

// The uniform 3,4-duoprism: every vertex alike, every edge of one length in three faces, the edges
// told apart only by the cells about them. An edge along a triangle lies in two triangular prisms
// and a cube (5 + 5 + 6 faces), one along a square in two cubes and a triangular prism (6 + 6 + 5):
// two types of twelve, the triangles' edges first.
TEST_F(FinishPolytopeTest, EdgesAlikeButForTheirRingCellsTakeTypesInRingOrder)
{
    const double kPi = std::acos(-1.0);
    const double triangleRadius = 1.0 / std::sqrt(3.0);
    const double squareRadius = 1.0 / std::sqrt(2.0);
    Polytope4D p;
    for (int i = 0; i < 3; ++i)
    {
        for (int j = 0; j < 4; ++j)
        {
            const double a = 2.0 * kPi * i / 3.0;
            const double b = 2.0 * kPi * j / 4.0;
            const Vec4D v{triangleRadius * std::cos(a), triangleRadius * std::sin(a), squareRadius * std::cos(b),
                          squareRadius * std::sin(b)};
            p.NewVert(&v);
        }
    }
    ASSERT_TRUE(p.CreateConvexHull());
    ASSERT_TRUE(p.FinishPolytope());
    ASSERT_EQ(p.mNumVerts, 12);
    ASSERT_EQ(p.mNumEdges, 24);
    ASSERT_EQ(p.mNumFaces, 19);
    ASSERT_EQ(p.mNumCells, 7);
    std::vector<int> counts;
    std::vector<bool> alongTriangle;
    for (const EdgeType4D* t = p.mFirstEdgeType; t; t = t->next)
    {
        counts.push_back(t->mCount);
        Vec4D d;
        Vec4Sub(d, t->mFirst->mVerts[1]->mPos, t->mFirst->mVerts[0]->mPos);
        alongTriangle.push_back(std::fabs(d.z) < 1e-9 && std::fabs(d.w) < 1e-9);
        for (const Edge4D* edge = t->mFirst; edge; edge = edge->mNextOfType)
        {
            Vec4D e;
            Vec4Sub(e, edge->mVerts[1]->mPos, edge->mVerts[0]->mPos);
            EXPECT_EQ(std::fabs(e.z) < 1e-9 && std::fabs(e.w) < 1e-9, alongTriangle.back());
        }
    }
    EXPECT_EQ(counts, (std::vector<int>{12, 12}));
    EXPECT_EQ(alongTriangle, (std::vector<bool>{true, false}));
}

namespace
{
// The groups of a key, worked out from their definition: counts equal, then each measure in turn
// joined in steps of at most tol along its sorted values; elements listed by position within.
struct GroupKey
{
    std::vector<int> counts;
    std::vector<double> measures;
    int listIndex;
};

// Each element's group number, groups numbered in ascending order of their keys.
std::vector<int> GroupsOfKeys(const std::vector<GroupKey>& keys, double tol)
{
    std::vector<std::vector<int>> ranges(1);
    for (int i = 0; i < int(keys.size()); ++i)
        ranges[0].push_back(i);
    std::sort(ranges[0].begin(), ranges[0].end(),
              [&](int a, int b) { return keys[size_t(a)].counts < keys[size_t(b)].counts; });
    {
        std::vector<std::vector<int>> byCounts;
        for (size_t i = 0; i < ranges[0].size(); ++i)
        {
            if (i == 0 || keys[size_t(ranges[0][i])].counts != keys[size_t(ranges[0][i - 1])].counts)
                byCounts.emplace_back();
            byCounts.back().push_back(ranges[0][i]);
        }
        ranges = byCounts;
    }
    const size_t numMeasures = keys.empty() ? 0 : keys[0].measures.size();
    for (size_t m = 0; m < numMeasures; ++m)
    {
        std::vector<std::vector<int>> split;
        for (std::vector<int>& range : ranges)
        {
            std::stable_sort(range.begin(), range.end(), [&](int a, int b) {
                return keys[size_t(a)].measures[m] < keys[size_t(b)].measures[m];
            });
            for (size_t i = 0; i < range.size(); ++i)
            {
                if (i == 0 || std::fabs(keys[size_t(range[i])].measures[m] - keys[size_t(range[i - 1])].measures[m]) > tol)
                    split.emplace_back();
                split.back().push_back(range[i]);
            }
        }
        ranges = split;
    }
    std::vector<int> groups(keys.size());
    for (size_t g = 0; g < ranges.size(); ++g)
    {
        for (int i : ranges[g])
            groups[size_t(i)] = int(g);
    }
    return groups;
}

// The elements' list positions in the order their types should come when every element is a type
// of its own: by group, then by list position.
std::vector<int> ExpectedOrder(const std::vector<GroupKey>& keys, const std::vector<int>& groups)
{
    std::vector<int> order(keys.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        return std::make_pair(groups[size_t(a)], keys[size_t(a)].listIndex) <
               std::make_pair(groups[size_t(b)], keys[size_t(b)].listIndex);
    });
    for (int& i : order)
        i = keys[size_t(i)].listIndex;
    return order;
}

template <class Type>
std::vector<int> ListPositionsInTypeOrder(const Type* first)
{
    std::vector<int> positions;
    for (const Type* t = first; t; t = t->next)
        positions.push_back(t->mFirst ? t->mFirst->mIndex : -1);
    return positions;
}
}  // namespace

// On random points the measures group some cells and faces (the tolerance joins them) that their
// neighbourhoods then tell apart: each ends a type of its own, the types in the order of the groups'
// keys, and within a group in list order. Cells key on counts, radius and distance; faces on counts,
// the groups of their two cells and the distance of their centre.
TEST_F(FinishPolytopeTest, ElementsAlikeByMeasureTakeOwnTypesInKeyThenListOrder)
{
    // At the larger size the cells, alike by their counts and radii, make one run of more than
    // 65536 to part by their distances: only so long a run takes the sort's second way.
    for (const int size : {1500, 10000})
    {
        SCOPED_TRACE(size);
        Polytope4D p;
        for (const Vec4D& v : RandomSpherePoints(size, 5))
            p.NewVert(&v);
        ASSERT_TRUE(p.CreateConvexHull());
        ASSERT_TRUE(p.FinishPolytope());
        for (uint32_t kind = Element4D::kVertKind; kind <= Element4D::kCellKind; ++kind)
            p.EnsureIndices(kind);

        std::vector<GroupKey> cellKeys;
        for (Cell4D* cell : Lists4D::Cells(p))
        {
            int signature = 0;
            for (int k = 0; k < cell->mNumFaces; ++k)
                signature += cell->GetNeighbour(k)->mNumFaces;
            cellKeys.push_back({{cell->mNumFaces, cell->mNumEdges, cell->mNumVerts, signature},
                                {cell->mRadius, cell->mPlane.d},
                                cell->mIndex});
        }
        const std::vector<int> cellGroups = GroupsOfKeys(cellKeys, k4DTol);
        std::vector<GroupKey> faceKeys;
        for (Face4D* face : Lists4D::Faces(p))
        {
            int signature = 0;
            for (int k = 0; k < face->mNumSides; ++k)
                signature += face->mEdges[k]->mNumFaces;
            ASSERT_EQ(face->mNumCells, 2);
            const int a = cellGroups[size_t(face->mCells[0]->mIndex)];
            const int b = cellGroups[size_t(face->mCells[1]->mIndex)];
            Vec4D centre;
            face->GetCentre(centre);
            faceKeys.push_back({{face->mNumSides, face->mNumCells, signature, std::min(a, b), std::max(a, b)},
                                {Vec4LengthSq(centre)},
                                face->mIndex});
        }
        const std::vector<int> faceGroups = GroupsOfKeys(faceKeys, kTol);
        // Vertices key on counts, the edges of their neighbours, then the squared distances to the centres
        // of their cells, summed, and their own squared distance from the centre.
        std::vector<GroupKey> vertKeys;
        for (Vert4D* vert : Lists4D::Verts(p))
        {
            int signature = 0;
            for (int k = 0; k < vert->mNumEdges; ++k)
                signature += vert->mEdges[k]->GetOtherEnd(vert)->mNumEdges;
            double toCentres = 0.0;
            for (int k = 0; k < vert->mNumCells; ++k)
            {
                Vec4D d;
                Vec4Sub(d, vert->mPos, vert->mCells[k]->mCentre);
                toCentres += Vec4LengthSq(d);
            }
            vertKeys.push_back({{vert->mNumFaces, vert->mNumEdges, vert->mNumCells, signature},
                                {toCentres, Vec4LengthSq(vert->mPos)},
                                vert->mIndex});
        }
        const std::vector<int> vertGroups = GroupsOfKeys(vertKeys, kTol);

        // The fixture shows the fault only where groups hold several elements.
        auto largestGroup = [](const std::vector<int>& groups) {
            std::map<int, int> sizes;
            int largest = 0;
            for (int g : groups)
                largest = std::max(largest, ++sizes[g]);
            return largest;
        };
        ASSERT_GE(largestGroup(cellGroups), 3);
        ASSERT_GE(largestGroup(faceGroups), 2);
        EXPECT_EQ(ListPositionsInTypeOrder(p.mFirstCellType), ExpectedOrder(cellKeys, cellGroups));
        EXPECT_EQ(ListPositionsInTypeOrder(p.mFirstFaceType), ExpectedOrder(faceKeys, faceGroups));
        EXPECT_EQ(ListPositionsInTypeOrder(p.mFirstVertType), ExpectedOrder(vertKeys, vertGroups));
    }
}
}  // namespace finish_polytope_test

namespace finish_polytope_test
{
namespace
{
template <class Array>
bool ListsEqual(const std::vector<const void*>& want, const Array& got, int n)
{
    return int(want.size()) == n && (n == 0 || std::equal(want.begin(), want.end(), got.get()));
}

// The 3-volume of a tetrahedron in 4-space, from the Gram determinant of its edge vectors.
long double TetraVolume(const Vec4D& a, const Vec4D& b, const Vec4D& c, const Vec4D& d)
{
    long double e[3][4];
    for (int k = 0; k < 4; ++k)
    {
        e[0][k] = (long double)b[k] - a[k];
        e[1][k] = (long double)c[k] - a[k];
        e[2][k] = (long double)d[k] - a[k];
    }
    long double g[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            g[i][j] = e[i][0] * e[j][0] + e[i][1] * e[j][1] + e[i][2] * e[j][2] + e[i][3] * e[j][3];
    const long double det = g[0][0] * (g[1][1] * g[2][2] - g[1][2] * g[2][1]) -
                            g[0][1] * (g[1][0] * g[2][2] - g[1][2] * g[2][0]) +
                            g[0][2] * (g[1][0] * g[2][1] - g[1][1] * g[2][0]);
    return std::sqrt(std::max(det, 0.0L)) / 6.0L;
}

// A convex cell's 3-volume: tetrahedra from a point inside it over fans of its faces.
long double ConvexCellVolume(const Cell4D& cell, const Vec4D& inside)
{
    long double sum = 0.0L;
    for (int i = 0; i < cell.mNumFaces; ++i)
    {
        const Face4D* face = cell.mFaces[i];
        for (int k = 1; k + 1 < face->mNumSides; ++k)
            sum += TetraVolume(inside, face->mVerts[0]->mPos, face->mVerts[k]->mPos, face->mVerts[k + 1]->mPos);
    }
    return sum;
}
}  // namespace

// A hull big enough for the completion to share its passes out over threads: every incidence list
// holds what its definition says, in the order of the lists it is read from, and the planes and
// the 4-volume are the geometry's.
TEST_F(FinishPolytopeTest, BigHullIncidencesFollowTheirDefinitions)
{
    ScopedScriptedServices scripted;
    const std::vector<Vec4D> points = RandomSpherePoints(4000, 17);
    Polytope4D p;
    for (const Vec4D& v : points)
        p.NewVert(&v);
    ASSERT_TRUE(p.CreateConvexHull());
    ASSERT_TRUE(p.FinishPolytope());
    // Enough faces and cells for several runs of each pass.
    ASSERT_GT(p.mNumFaces, 40000);
    ASSERT_GT(p.mNumCells, 20000);
    const std::vector<Vert4D*> verts = ListOf<Vert4D>(p.mFirstVert);
    const std::vector<Edge4D*> edges = ListOf<Edge4D>(p.mFirstEdge);
    const std::vector<Face4D*> faces = ListOf<Face4D>(p.mFirstFace);
    const std::vector<Cell4D*> cells = ListOf<Cell4D>(p.mFirstCell);
    std::map<const Vert4D*, std::vector<const void*>> facesOfVert, cellsOfVert, edgesOfVert;
    std::map<const Cell4D*, std::vector<const void*>> edgesOfCell;
    // The edges come in the order the faces' sides first name them.
    std::vector<const Edge4D*> named;
    std::set<const Edge4D*> seen;
    for (const Face4D* face : faces)
    {
        for (int k = 0; k < face->mNumSides; ++k)
        {
            if (seen.insert(face->mEdges[k]).second)
                named.push_back(face->mEdges[k]);
        }
    }
    EXPECT_TRUE(std::equal(named.begin(), named.end(), edges.begin(), edges.end()));
    for (const Edge4D* edge : edges)
    {
        edgesOfVert[edge->mVerts[0]].push_back(edge);
        edgesOfVert[edge->mVerts[1]].push_back(edge);
    }
    for (const Face4D* face : faces)
    {
        for (int k = 0; k < face->mNumSides; ++k)
            facesOfVert[face->mVerts[k]].push_back(face);
        for (int k = 0; k < face->mNumSides; ++k)
        {
            const Edge4D* edge = face->mEdges[k];
            ASSERT_NE(edge, nullptr);
            const std::set<const Vert4D*> ends{edge->mVerts[0], edge->mVerts[1]};
            EXPECT_EQ(ends, (std::set<const Vert4D*>{face->mVerts[k], face->mVerts[(k + 1) % face->mNumSides]}));
            EXPECT_GE(edge->IndexOfFace(face), 0);
        }
    }
    for (const Edge4D* edge : edges)
    {
        for (int k = 0; k < edge->mNumFaces; ++k)
            edgesOfCell[edge->mCells[k]].push_back(edge);
    }
    ExpectClosedRings(p);
    long double volume = 0.0L;
    int wrong = 0;  // incidence lists other than their definitions
    int badTypeVolumes = 0;
    for (const Cell4D* cell : cells)
    {
        // Its distinct corners in the order its faces meet them.
        std::vector<const void*> corners;
        for (int i = 0; i < cell->mNumFaces; ++i)
        {
            for (int k = 0; k < cell->mFaces[i]->mNumSides; ++k)
            {
                const Vert4D* v = cell->mFaces[i]->mVerts[k];
                if (std::find(corners.begin(), corners.end(), v) == corners.end())
                    corners.push_back(v);
            }
        }
        wrong += ListsEqual(corners, cell->mVerts, cell->mNumVerts) ? 0 : 1;
        wrong += ListsEqual(edgesOfCell[cell], cell->mEdges, cell->mNumEdges) ? 0 : 1;
        for (const void* v : corners)
            cellsOfVert[static_cast<const Vert4D*>(v)].push_back(cell);
        Vec4D centre;
        for (const void* v : corners)
            Vec4Add(centre, centre, static_cast<const Vert4D*>(v)->mPos);
        Vec4Div(centre, double(corners.size()));
        Vec4D offCentre;
        Vec4Sub(offCentre, centre, cell->mCentre);
        EXPECT_LT(Vec4Length(offCentre), 1e-12);
        EXPECT_NEAR(Vec4Length(cell->mPlane.n), 1.0, 1e-12);
        EXPECT_LT(cell->mPlane.d, 0.0);
        for (const void* v : corners)
            EXPECT_NEAR(Vec4Dot(cell->mPlane.n, static_cast<const Vert4D*>(v)->mPos) + cell->mPlane.d, 0.0, kTol);
        const long double cellVolume = ConvexCellVolume(*cell, centre);
        volume += -cell->mPlane.d * cellVolume / 4.0L;
        if (cell->mType->mCount == 1 && std::fabs(cell->mType->mVolume - double(cellVolume)) > 1e-12)
            ++badTypeVolumes;
    }
    for (const Vert4D* vert : verts)
    {
        wrong += ListsEqual(facesOfVert[vert], vert->mFaces, vert->mNumFaces) ? 0 : 1;
        wrong += ListsEqual(cellsOfVert[vert], vert->mCells, vert->mNumCells) ? 0 : 1;
        wrong += ListsEqual(edgesOfVert[vert], vert->mEdges, vert->mNumEdges) ? 0 : 1;
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(badTypeVolumes, 0);
    // One part, holding every element.
    ASSERT_EQ(p.GetNumParts(), 1);
    const Part4D& part = *p.mFirstPart;
    EXPECT_EQ(part.mNumCells, p.mNumCells);
    EXPECT_EQ(part.mNumFaces, p.mNumFaces);
    EXPECT_EQ(part.mNumEdges, p.mNumEdges);
    EXPECT_EQ(part.mNumVerts, p.mNumVerts);
    EXPECT_EQ(part.GetEulerCharacteristic(), 0);
    const double scale4 = std::pow(p.mScale, 4.0);
    EXPECT_NEAR(double(volume), p.mVolume, 1e-9);
    EXPECT_NEAR(p.mVolume * scale4, QhullVolume4D(points), 1e-9);
    EXPECT_EQ(scripted.services.CountCalls("MessageBox"), 0);
}
}  // namespace finish_polytope_test
