// The Model Info rows of a 4D model: the polytope's parts, its cells, faces, edges and vertices
// with their type lists, and the dual's, which swaps cells with vertices and faces with edges.

#include "ui/InfoBar.h"

#include "document/InfoItemKeys.h"
#include "kernel/UnitSettings.h"
#include "kernel/Vec4D.h"
#include "kernel/WaitCursor.h"
#include "model/Poly.h"
#include "polytope4d/Element4D.h"
#include "polytope4d/Polytope4D.h"

#include <cmath>
#include <string>

namespace
{
// A volume above this has not been worked out.
constexpr double kUnsetVolume = 9.0e99;

// Zero takes the plural, so a missing kind reads "0 cells" while a single one reads "1 cell".
const char* S4D(int n)
{
    return n == 1 ? "" : "s";
}

// Completes the stem "vert": a count of 1 gives "vertex", any other count gives "vertices".
const char* VertS4D(int n)
{
    return n == 1 ? "ex" : "ices";
}

// Factor from model units to displayed units. A zero, negative or NaN setting falls back to 1, so
// the measures shown are not wiped out or turned negative.
double Scale4D()
{
    const double scale = GetUnitSettings().GetScale();
    return scale > 0.0 ? scale : 1.0;
}

// Walks the list through its next pointers, so a null head gives 0. Works for the four type lists
// alike because each links with the same member name.
template <class Type>
int CountTypes(const Type* first)
{
    int n = 0;
    for (const Type* t = first; t; t = t->next)
        ++n;
    return n;
}

// Text for a four-dimensional content, which grows with the fourth power of the scale: at scale 2
// a volume of 3 is shown as 48. The sign is dropped, as it carries only the orientation.
std::string ContentText(double volume, bool orientable, double scale)
{
    // Written as a negated less-than so that NaN, which fails every comparison, also ends up as
    // undefined and not only the unset marker.
    if (!orientable || !(volume < kUnsetVolume))
        return orientable ? "undefined" : "undefined for non-orientable surfaces";
    return FormatMeasure(std::fabs(volume) * std::pow(scale, 4), 4);
}

// Adds one count row and, beneath it, either its type list or a placeholder. The list's key is
// taken to be countKey + 1, so each list key must directly follow its count key in the key
// enumeration.
void AddCount(wxTreeCtrl& tree, Poly& poly, const wxTreeItemId& section, int sectionKey, int countKey,
              const char* noun, int count, int types)
{
    // The noun is compared by content, and only the exact stem "vert" gets the irregular ending; a
    // caller passing "vertex" would produce "vertexs".
    const bool vertex = std::string(noun) == "vert";
    const wxTreeItemId row = AddInfoRow(tree, countKey, section, "%d %s%s of %d type%s", count, noun,
                                        vertex ? VertS4D(count) : S4D(count), types, S4D(types));
    // With no types the row stays a leaf, so there is nothing to expand.
    if (types <= 0)
        return;
    // The list is filled only when both the row and its section are open. Otherwise a single
    // placeholder child stands in, which is enough for the tree to offer an expand button without
    // formatting every type.
    if (IsInfoExpanded(countKey) && IsInfoExpanded(sectionKey))
        FillInfoTypeList(tree, poly, row, countKey + 1);
    else
        AddInfoRow(tree, countKey + 1, row, "Please wait...");
}
}  // namespace

// The other functions here that take a Poly follow mPolytope without testing it, so this must hold
// before they are called.
bool IsInfo4D(const Poly& poly)
{
    return (poly.mFlags & Poly::kIs4D) && poly.mPolytope;
}

void AddInfoParts4D(wxTreeCtrl& tree, Poly& poly, const wxTreeItemId& row)
{
    const double scale = Scale4D();
    int n = 1;
    for (const Part4D* part = poly.mPolytope->mFirstPart; part; part = part->mNext, ++n)
    {
        const bool orientable = !(part->mFlags & Part4D::kNotOrientable);
        // The row already says non-orientable, so its volume is just "undefined" and not the
        // longer wording of ContentText. The temporary string behind c_str() lives until the call
        // ends, which is long enough for the formatting.
        AddInfoRow(tree, kInfoComponents, row, "%d: %d cells, %d faces, %d edges, %d verts, genus %d, %sorientable, volume %s",
                   n, part->mNumCells, part->mNumFaces, part->mNumEdges, part->mNumVerts, part->GetGenus(),
                   orientable ? "" : "non-", orientable ? ContentText(part->mVolume, true, scale).c_str() : "undefined");
    }
}

// Both sides are counted from the base polytope, so showing the dual's numbers does not require
// the dual to exist. A tesseract with 8 cells, 24 faces, 32 edges and 16 vertices lists its dual
// with 16, 32, 24 and 8.
void AddInfoCounts4D(wxTreeCtrl& tree, Poly& poly, const wxTreeItemId& section, bool dual)
{
    const Polytope4D& p = *poly.mPolytope;
    const int cellTypes = CountTypes(p.mFirstCellType), faceTypes = CountTypes(p.mFirstFaceType);
    const int edgeTypes = CountTypes(p.mFirstEdgeType), vertTypes = CountTypes(p.mFirstVertType);
    if (!dual)
    {
        AddCount(tree, poly, section, kInfoBase, kInfoNumBaseCells, "cell", p.mNumCells, cellTypes);
        AddCount(tree, poly, section, kInfoBase, kInfoNumBaseFaces, "face", p.mNumFaces, faceTypes);
        AddCount(tree, poly, section, kInfoBase, kInfoNumBaseEdges, "edge", p.mNumEdges, edgeTypes);
        AddCount(tree, poly, section, kInfoBase, kInfoNumBaseVerts, "vert", p.mNumVerts, vertTypes);
        return;
    }
    // The type counts are swapped along with the element counts; changing one without the other
    // would pair a count with the wrong list.
    AddCount(tree, poly, section, kInfoDual, kInfoNumDualCells, "cell", p.mNumVerts, vertTypes);
    AddCount(tree, poly, section, kInfoDual, kInfoNumDualFaces, "face", p.mNumEdges, edgeTypes);
    AddCount(tree, poly, section, kInfoDual, kInfoNumDualEdges, "edge", p.mNumFaces, faceTypes);
    AddCount(tree, poly, section, kInfoDual, kInfoNumDualVerts, "vert", p.mNumCells, cellTypes);
}

// Asks only for a dual that already exists, so reading the volume does not start building one;
// until then the text is empty.
std::string InfoVolume4D(const Poly& poly, bool dual)
{
    const Polytope4D* polytope = dual ? poly.mPolytope->GetDualIfBuilt() : poly.mPolytope.get();
    if (!polytope)
        return "";
    return ContentText(polytope->mVolume, !(polytope->mFlags & Polytope4D::kNotOrientable), Scale4D());
}

// The number n advances for each type, even one whose first element is null and which gets no row.
// It therefore stays the type's one-based position in its list, which is what SelectInfoType4D
// counts by, from zero.
void FillInfoTypeList4D(wxTreeCtrl& tree, Poly& poly, const wxTreeItemId& row, int listKey)
{
    const Polytope4D& p = *poly.mPolytope;
    const double scale = Scale4D();
    int n = 1;
    switch (listKey)
    {
    case kInfoBaseCells:
        for (CellType4D* t = p.mFirstCellType; t; t = t->next, ++n)
            if (Cell4D* c = t->mFirst)
            {
                // Each type is measured on its first element. A cell is three-dimensional, so its
                // volume takes the cube of the scale: at scale 2 it grows 8 times. An infinite or
                // NaN result reads "undefined".
                const double volume = c->GetVolume();
                const std::string text =
                    std::isfinite(volume) ? FormatMeasure(std::fabs(volume) * std::pow(scale, 3), 3) : "undefined";
                AddInfoRow(tree, listKey, row, "%d: %d x %d-hedron, %d edges, %d vertices, %sorientable%s, volume %s", n,
                           t->mCount, c->mNumFaces, c->mNumEdges, c->mNumVerts,
                           (c->mFlags & Cell4D::kOrientationClash) ? "non-" : "",
                           (c->mFlags & Cell4D::kThroughCentre) ? ", Hemi" : "", text.c_str());
            }
        break;
    // A face that winds more than once shows its winding after a slash: 5 sides with 2 wraps read
    // "5/2-gon", with 1 wrap "5-gon".
    case kInfoBaseFaces:
        for (FaceType4D* t = p.mFirstFaceType; t; t = t->next, ++n)
            if (const Face4D* f = t->mFirst)
                AddInfoRow(tree, listKey, row, "%d: %d x %d%s%s-gon", n, t->mCount, f->mNumSides,
                           f->mNumWraps != 1 ? "/" : "", f->mNumWraps != 1 ? std::to_string(f->mNumWraps).c_str() : "");
        break;
    case kInfoBaseEdges:
        for (EdgeType4D* t = p.mFirstEdgeType; t; t = t->next, ++n)
            if (const Edge4D* e = t->mFirst)
                AddInfoRow(tree, listKey, row, "%d: %d x %d-cells/faces each, length %s", n, t->mCount, e->mNumFaces,
                           FormatMeasure(e->GetLength() * scale, 1).c_str());
        break;
    // The radius is the distance of the type's first vertex from the origin, a length and so
    // scaled once.
    case kInfoBaseVerts:
        for (VertType4D* t = p.mFirstVertType; t; t = t->next, ++n)
            if (const Vert4D* v = t->mFirst)
                AddInfoRow(tree, listKey, row, "%d: %d x %d edges, %d faces, %d cells, radius %s", n, t->mCount,
                           v->mNumEdges, v->mNumFaces, v->mNumCells,
                           FormatMeasure(Vec4Length(v->mPos) * scale, 1).c_str());
        break;
    // A dual cell is read off a base vertex: edges there become its faces, faces its edges and
    // cells its vertices. A tesseract vertex with 4 edges, 6 faces and 4 cells gives a "4-hedron,
    // 6 edges, 4 vertices".
    case kInfoDualCells:
        for (VertType4D* t = p.mFirstVertType; t; t = t->next, ++n)
            if (const Vert4D* v = t->mFirst)
                AddInfoRow(tree, listKey, row, "%d: %d x %d-hedron, %d edges, %d vertices", n, t->mCount, v->mNumEdges,
                           v->mNumFaces, v->mNumCells);
        break;
    // The faces around a base edge become the sides of the dual face, so an edge shared by 3 faces
    // gives a "3-gon".
    case kInfoDualFaces:
        for (EdgeType4D* t = p.mFirstEdgeType; t; t = t->next, ++n)
            if (const Edge4D* e = t->mFirst)
                AddInfoRow(tree, listKey, row, "%d: %d x %d-gon", n, t->mCount, e->mNumFaces);
        break;
    case kInfoDualEdges:
        for (FaceType4D* t = p.mFirstFaceType; t; t = t->next, ++n)
            if (const Face4D* f = t->mFirst)
                AddInfoRow(tree, listKey, row, "%d: %d x %d-cells/faces each", n, t->mCount, f->mNumSides);
        break;
    case kInfoDualVerts:
        for (CellType4D* t = p.mFirstCellType; t; t = t->next, ++n)
            if (Cell4D* c = t->mFirst)
            {
                // The pole of the cell's hyperplane in the sphere of reciprocation.
                c->SetPlaneEqn(false);
                // The distance is read only after SetPlaneEqn has run on the cell; its sign
                // depends on which way the plane faces and is dropped.
                const double distance = std::fabs(c->mPlane.d);
                char place[64];
                // A hyperplane through the centre has its pole at infinity, and this test also
                // keeps the division below away from zero. Otherwise the pole lies at the squared
                // midradius over the distance: midradius 2 and distance 4 give radius 1 at scale
                // 1.
                if (!c->HasPlane() || distance < 1e-7)
                    std::snprintf(place, sizeof place, "infinite");
                else
                    std::snprintf(place, sizeof place, "radius %s",
                                  FormatMeasure(p.mMidRadius * p.mMidRadius * scale / distance, 1).c_str());
                AddInfoRow(tree, listKey, row, "%d: %d x %d edges, %d faces, %d cells, %s", n, t->mCount, c->mNumFaces,
                           c->mNumEdges, c->mNumVerts, place);
            }
        break;
    default:
        break;
    }
}

// Selects the first element of the type at a zero-based index. An index past the end, or a type
// without elements, leaves the selection alone.
void SelectInfoType4D(Poly& poly, int key, int index)
{
    Polytope4D* base = poly.mPolytope.get();
    // Relies on the dual's keys starting at kInfoDual and the base's lying below it. Rows for the
    // dual were numbered from the base's swapped lists, while the index here runs over the dual's
    // own, so both must keep the same type order.
    Polytope4D* polytope = key >= kInfoDual ? base->GetDual() : base;
    if (!polytope)
        return;
    // Generic over the four type lists; it returns a null pointer of the list's own type when the
    // index is out of range.
    auto nth = [index](auto* first) {
        int i = 0;
        for (auto* t = first; t; t = t->next, ++i)
            if (i == index)
                return t;
        return decltype(first)(nullptr);
    };
    switch (key)
    {
    case kInfoComponents:
    {
        int i = 0;
        for (Part4D* part = base->mFirstPart; part; part = part->mNext, ++i)
            if (i == index && part->mFirstCell)
                Cell4D::Select(part->mFirstCell);
        break;
    }
    case kInfoBaseCells:
    case kInfoDualCells:
        if (auto* t = nth(polytope->mFirstCellType); t && t->mFirst)
            Cell4D::Select(t->mFirst);
        break;
    case kInfoBaseFaces:
    case kInfoDualFaces:
        if (auto* t = nth(polytope->mFirstFaceType); t && t->mFirst)
            Face4D::Select(t->mFirst);
        break;
    case kInfoBaseEdges:
    case kInfoDualEdges:
        if (auto* t = nth(polytope->mFirstEdgeType); t && t->mFirst)
            Edge4D::Select(t->mFirst);
        break;
    case kInfoBaseVerts:
    case kInfoDualVerts:
        if (auto* t = nth(polytope->mFirstVertType); t && t->mFirst)
            Vert4D::Select(t->mFirst);
        break;
    default:
        break;
    }
}

namespace
{
// An element without an owner counts as belonging to the base.
bool OfDual(const Element4D* element)
{
    return element->mOwner && (element->mOwner->mFlags & Polytope4D::kIsDual);
}
}  // namespace

// Turns the current selection into a type: kind 0 is a cell, 1 a face, 2 an edge and 3 a vertex.
// When several are set, the vertex wins, then the cell, the face and the edge. The outputs are
// left untouched when it returns false.
bool FindSelectedType4D(int& kind, int& index, bool& dual)
{
    const Selection4D& sel = GetSelection4D();
    if (const Vert4D* v = sel.mVert; v && v->mOwner)
    {
        kind = 3;
        // GetNumber is taken as one-based; the subtraction gives the zero-based index that
        // SelectInfoType4D expects.
        index = VertType4D::GetNumber(v->mType) - 1;
        dual = OfDual(v);
    }
    else if (const Cell4D* c = sel.mCell; c && c->mOwner)
    {
        kind = 0;
        index = CellType4D::GetNumber(c->mType) - 1;
        dual = OfDual(c);
    }
    else if (const Face4D* f = sel.mFace; f && f->mOwner)
    {
        kind = 1;
        index = FaceType4D::GetNumber(f->mType) - 1;
        dual = OfDual(f);
    }
    else if (const Edge4D* e = sel.mEdge; e && e->mOwner)
    {
        kind = 2;
        index = EdgeType4D::GetNumber(e->mType) - 1;
        dual = OfDual(e);
    }
    else
        return false;
    return true;
}
