#include "view/Picking.h"

#include "mesh/Edge3D.h"
#include "mesh/Face3D.h"
#include "mesh/Model3D.h"
#include "model/Edge.h"
#include "model/FaceVert.h"
#include "model/Poly.h"
#include "model/SymAxisSet.h"
#include "model/SymGroup.h"
#include "polytope4d/Element4D.h"
#include "polytope4d/Polytope4D.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace
{
// The categories of item: each request takes some of them.
constexpr unsigned kCatFaces = 0x1;        // faces and 4D cells
constexpr unsigned kCatFacelets = 0x2;     // faces of a mesh
constexpr unsigned kCatFacets = 0x4;       // stellation facets, on a diagram or on a face
constexpr unsigned kCatCells = 0x8;        // stellation cells
constexpr unsigned kCatVerts = 0x10;       // vertices of the model, 4D and mesh vertices
constexpr unsigned kCatMeshEdges = 0x20;   // edges of a mesh (nets)
constexpr unsigned kCatMeshPoints = 0x40;  // vertices and edges of a display mesh
constexpr unsigned kCatDiagramPoints = 0x80;
constexpr unsigned kCatFacetPoints = 0x100;
constexpr unsigned kCatFacetPlanes = 0x200;
constexpr unsigned k4DFaces = 0x400;
constexpr unsigned k4DEdges = 0x800;
constexpr unsigned kCatEdges = 0x1000;
constexpr unsigned kCatAxes = 0x2000;
constexpr unsigned kCatLabels = 0x4000;
constexpr unsigned kCatOther = 0x8000;
constexpr unsigned kPointCategories = kCatVerts | kCatMeshPoints | kCatDiagramPoints | kCatFacetPoints;

const unsigned kRequestMasks[] = {
    0xFFFFFF,                    // anything
    kCatFaces,                   // faces and 4D cells
    kCatFaces | kCatFacelets,    // faces to paint
    0xF, 0xF, 0xF, 0xF,          // faces, facets and cells: select, toggle, with support, layer
    kCatVerts | kCatMeshPoints,  // vertices and edges
    kPointCategories,            // points
    kCatEdges,                   // edges
    kCatMeshEdges,               // mesh edges
    kCatFacetPlanes,             // facets of the faceting in progress
    k4DFaces,                    // 4D faces
    k4DEdges,                    // 4D edges
};

FaceVert* NthOf(const ElemList& list, int index)
{
    return list.GetNth(index);
}

bool IsFaceKind(int kind)
{
    return kind == kPickBaseFace || kind == kPickDualFace;
}

// An edge of the face, a vertex of the edge or face: by their indices, without walking the lists.
bool EdgeBordersFace(const Poly& poly, int edgeIndex, bool dual, const FaceVert* face)
{
    if (edgeIndex < 0 || edgeIndex >= poly.mEdges.count || !face)
        return false;
    const auto sides = poly.mEdges[edgeIndex].GetFaces(dual);
    return sides[0] == face || sides[1] == face;
}

bool IsCornerOf(const PolyElement* reference, bool dual, int vertIndex)
{
    if (const Edge* edge = reference->AsEdge())
    {
        for (const FaceVert* end : edge->GetVerts(dual))
            if (end && end->mIndex == vertIndex)
                return true;
        return false;
    }
    const FaceVert* face = reference->AsFaceVert();
    if (!face || !face->mNeighbours)
        return false;
    for (int i = 0; i < face->mNumSides; ++i)
        if (face->mNeighbours[size_t(i)] && face->mNeighbours[size_t(i)]->mIndex == vertIndex)
            return true;
    return false;
}

// Moves the hit at from to the front, keeping the order of the others.
void BringToFront(std::vector<GLHit>& hits, size_t from)
{
    const GLHit hit = hits[from];
    hits.erase(hits.begin() + std::ptrdiff_t(from));
    hits.insert(hits.begin(), hit);
}

double gInfiniteFaceSize = 0.375;
}  // namespace

unsigned PickRequestMask(int request)
{
    if (request < 0 || request >= int(std::size(kRequestMasks)))
        return 0;
    return kRequestMasks[request];
}

unsigned PickKindCategory(int kind)
{
    switch (kind)
    {
    case 0: case 1: case 8: case 9:
        return kCatFaces;
    case 7: case 15:
        return kCatFacelets;
    case 2: case 3: case 4: case 5:
        return kCatFacets;
    case 6:
        return kCatCells;
    case 28: case 29: case 30: case 31: case 32:
        return kCatVerts;
    case 16: case 23:
        return kCatMeshEdges;
    case 25: case 26: case 35: case 36:
        return kCatMeshPoints;
    case 33:
        return kCatDiagramPoints;
    case 34:
        return kCatFacetPoints;
    case 14:
        return kCatFacetPlanes;
    // Whole faces stand for their cells too: unshrunk cells are drawn face by face.
    case 10: case 11:
        return k4DFaces | kCatFaces;
    case 12: case 13:
        return k4DFaces;
    case 21: case 22:
        return k4DEdges;
    case 19: case 20:
        return kCatEdges;
    case 24:
        return kCatAxes;
    case 17:
        return kCatLabels;
    default:
        return kCatOther;
    }
}

bool PickShowsPoints(unsigned mask)
{
    return (mask & kPointCategories) != 0;
}

PolyElement* HitToPolyElement(const Poly& poly, const GLHit& hit)
{
    const int kind = GetGLSelectionItemType(hit.code);
    const int index = GetGLSelectionItemIndex(hit.code);
    switch (kind)
    {
    case 0:
        return NthOf(poly.mFaces, index);
    case 1:
        return NthOf(poly.mVerts, index);
    case 4:
        return poly.mFaces.mCount > 0 ? NthOf(poly.mFaces, index % poly.mFaces.mCount) : nullptr;
    case 5:
        return poly.mVerts.mCount > 0 ? NthOf(poly.mVerts, index % poly.mVerts.mCount) : nullptr;
    default:
        return nullptr;
    }
}

PolyElement* HitToElement(const Poly& poly, int kind, int index)
{
    switch (kind)
    {
    case kPickBaseFace:
    case kPickDualVert:  // a vertex of the dual is a face of the base
        return NthOf(poly.mFaces, index);
    case kPickDualFace:
    case kPickBaseVert:
        return NthOf(poly.mVerts, index);
    case kPickBaseEdge:
    case kPickDualEdge:
        if (index < 0 || index >= poly.mEdges.count)
            return nullptr;
        return const_cast<Edge*>(&poly.mEdges[index]);
    default:
        return nullptr;
    }
}

void OrderPickHits(const Poly* poly, std::vector<GLHit>& hits)
{
    constexpr unsigned kMax = std::numeric_limits<unsigned>::max();
    for (GLHit& hit : hits)
    {
        const int kind = GetGLSelectionItemType(hit.code);
        // A sum that would wrap keeps the old depth.
        if (kind <= 27 && hit.depth <= kMax - 10)
            hit.depth += 10;
        if (kind <= 18 && hit.depth <= kMax - 10)
            hit.depth += 10;
    }
    SortGLHits(hits);
    if (!poly || hits.size() < 2)
        return;
    const int firstKind = GetGLSelectionItemType(hits[0].code);
    if (firstKind > 27)
        return;
    // Only the 3D elements of a model are sorted out here; 4D and meshes come with their drawing.
    bool dual = false;
    if (IsFaceKind(firstKind))
        dual = firstKind == kPickDualFace;
    else if (firstKind == kPickBaseEdge || firstKind == kPickDualEdge)
        dual = firstKind == kPickDualEdge;
    else
        return;
    const PolyElement* reference = HitToElement(*poly, firstKind, GetGLSelectionItemIndex(hits[0].code));
    if (!reference)
        return;
    const int edgeKind = dual ? kPickDualEdge : kPickBaseEdge;
    const int vertKind = dual ? kPickDualVert : kPickBaseVert;
    for (size_t i = 1; i < hits.size(); ++i)
    {
        const int kind = GetGLSelectionItemType(hits[i].code);
        const int index = GetGLSelectionItemIndex(hits[i].code);
        if (kind == edgeKind && reference->AsFaceVert() && EdgeBordersFace(*poly, index, dual, reference->AsFaceVert()))
        {
            BringToFront(hits, i);
            reference = &poly->mEdges[index];
        }
        else if (kind == vertKind && IsCornerOf(reference, dual, index))
        {
            BringToFront(hits, i);
            return;
        }
    }
}

void OrderMeshHits(const Model3D& mesh, std::vector<GLHit>& hits)
{
    if (hits.empty())
        return;
    const auto kindOf = [&](size_t i) { return GetGLSelectionItemType(hits[i].code); };
    const auto indexOf = [&](size_t i) { return GetGLSelectionItemIndex(hits[i].code); };
    if (kindOf(0) == kPickFacelet)
    {
        const Face3D* facelet = mesh.GetFace(indexOf(0));
        const Edge3D* edge = nullptr;
        for (size_t i = 1; facelet && i < hits.size(); ++i)
        {
            if (kindOf(i) == kPickNetEdge && !edge)
            {
                const Edge3D* e = mesh.GetEdge(indexOf(i));
                if (e && e->mFace == facelet)
                {
                    BringToFront(hits, i);
                    edge = e;
                }
            }
            else if (kindOf(i) == kPickMeshVert)
            {
                const Vert3D* v = mesh.GetVert(indexOf(i));
                bool corner = false;
                if (edge)
                    corner = v && (edge->mVert == v || (edge->GetNext() && edge->GetNext()->mVert == v));
                else
                    for (int k = 0; v && k < facelet->mType->mNumSides && !corner; ++k)
                        corner = facelet->mEdges[size_t(k)].mVert == v;
                if (corner)
                {
                    BringToFront(hits, i);
                    return;
                }
            }
        }
    }
    if (kindOf(0) != kPickNetEdge)
        return;
    const Edge3D* first = mesh.GetEdge(indexOf(0));
    if (!first || !first->mCoincEdge)
        return;
    // The edges on the same line: everything reached through partners across and coincident links.
    std::vector<const Edge3D*> ring{first};
    for (size_t i = 0; i < ring.size() && ring.size() < 10000; ++i)
        for (const Edge3D* e : {ring[i]->mNeigh, ring[i]->mCoincEdge})
            if (e && std::find(ring.begin(), ring.end(), e) == ring.end())
                ring.push_back(e);
    for (size_t i = 1; i < hits.size(); ++i)
    {
        const Edge3D* held = nullptr;
        if (kindOf(i) == kPickNetEdge)
        {
            const Edge3D* e = mesh.GetEdge(indexOf(i));
            if (e != first && std::find(ring.begin(), ring.end(), e) != ring.end())
                held = e;
        }
        else if (kindOf(i) == kPickFacelet)
        {
            const Face3D* facelet = mesh.GetFace(indexOf(i));
            for (const Edge3D* e : ring)
                if (facelet && e->mFace == facelet)
                    held = e;
        }
        if (held)
        {
            if (held != first)
                hits[0].code = GLSelectionName(kPickNetEdge, Edge3D::GetRunningIndex(held)) - 1;
            return;
        }
    }
}

bool Is4DPickKind(int kind)
{
    return (kind >= kPick4DCell && kind <= kPick4DFaceSide + 1) || kind == kPick4DEdge || kind == kPick4DEdge + 1 ||
           kind == kPick4DVert || kind == kPick4DVert + 1;
}

bool HitTo4DElements(Polytope4D* polytope, int kind, int index, Hit4DElements& out)
{
    out = Hit4DElements{};
    if (!polytope || !Is4DPickKind(kind))
        return false;
    // The dual's kinds are one above the base's.
    const bool dual = kind == 9 || kind == 11 || kind == 13 || kind == 22 || kind == 31;
    Polytope4D* p = dual ? polytope->GetDual() : polytope;
    if (!p)
        return false;
    switch (dual ? kind - 1 : kind)
    {
    case kPick4DCell:
        out.cell = p->GetCell(index);
        return out.cell != nullptr;
    case kPick4DFace:
        out.face = p->GetFace(index);
        return out.face != nullptr;
    case kPick4DFaceSide:
        if (index < 0 || !p->GetFaceAndCell(index, out.face, out.cell))
            return false;
        return out.face != nullptr;
    case kPick4DEdge:
        out.edge = p->GetEdge(index);
        return out.edge != nullptr;
    case kPick4DVert:
        out.vert = p->GetVert(index);
        return out.vert != nullptr;
    default:
        return false;
    }
}

Cell4D* CellOfClickedFace(Face4D* face)
{
    if (!face || face->mNumCells == 0)
        return nullptr;
    if (face->mNumCells == 1)
        return face->mCells[0];
    const auto visible = [](const Cell4D* cell) {
        return cell && !(cell->mFlags & (Element4D::kHidden | Element4D::kCellNotShown));
    };
    Cell4D* first = face->mCells[0];
    Cell4D* second = face->mCells[1];
    if (!visible(first) && !visible(second))
        return nullptr;
    if (!visible(first))
        return second;
    if (!visible(second))
        return first;
    const Cell4D* selected = GetSelection4D().mCell;
    if (selected == first)
        return second;
    // Selecting a cell makes it current too: without this the third click would stay on it.
    if (selected == second)
        return first;
    const Cell4D* current = face->mOwner ? face->mOwner->mCurrentCell : nullptr;
    if (current == second && current != first)
        return second;
    return first;
}

namespace
{
std::string Identify4DText(Polytope4D* polytope, int kind, int index)
{
    Hit4DElements hit;
    if (!HitTo4DElements(polytope, kind, index, hit))
        return "nothing";
    const bool dual = kind == 9 || kind == 11 || kind == 13 || kind == 22 || kind == 31;
    const char* side = dual ? "dual" : "base";
    std::string text;
    char part[96];
    if (hit.face && hit.cell)
    {
        std::snprintf(part, sizeof part, "%s-cell %d,", side, Cell4D::GetNumber(hit.cell));
        text = part;
    }
    if (hit.face)
    {
        std::snprintf(part, sizeof part, "%s%s-face %d (cells:", text.empty() ? "" : " ", side,
                      Face4D::GetNumber(hit.face));
        text += part;
        for (int i = 0; i < hit.face->mNumCells; ++i)
        {
            std::snprintf(part, sizeof part, "%s %d", i ? "," : "", Cell4D::GetNumber(hit.face->mCells[i]));
            text += part;
        }
        return text + "),";
    }
    if (hit.cell)
        std::snprintf(part, sizeof part, "%s-cell %d,", side, Cell4D::GetNumber(hit.cell));
    else if (hit.edge)
        std::snprintf(part, sizeof part, "%s-edge %d,", side, Edge4D::GetNumber(hit.edge));
    else
        std::snprintf(part, sizeof part, "%s-vert %d,", side, Vert4D::GetNumber(hit.vert));
    return part;
}
}  // namespace

bool PicksDiagramPointsOnly(int selectionMode)
{
    const unsigned mask = unsigned(selectionMode);
    return (mask & kCatDiagramPoints) && !(mask & kCatFacets);
}

std::string IdentifyText(const Poly& poly, int kind, int index)
{
    if (poly.mPolytope && Is4DPickKind(kind))
        return Identify4DText(poly.mPolytope.get(), kind, index);
    char text[160];
    switch (kind)
    {
    case kPickBaseFace:
    case kPickDualFace:
        std::snprintf(text, sizeof text, "%s-face %d,", kind == kPickBaseFace ? "base" : "dual", index + 1);
        return text;
    case kPickDiagramFacet:
    case kPickDualDiagramFacet:
        std::snprintf(text, sizeof text, "facet %d,", index);
        return text;
    case kPickFaceFacet:
    case kPickDualFaceFacet:
    {
        // The index counts the faces of the list once per facet.
        const int count = kind == kPickFaceFacet ? poly.mFaces.mCount : poly.mVerts.mCount;
        if (count <= 0)
            break;
        std::snprintf(text, sizeof text, "%s-face %d, facet %d,", kind == kPickFaceFacet ? "base" : "dual",
                      index % count + 1, index / count);
        return text;
    }
    case kPickStellationCell:
        std::snprintf(text, sizeof text, "stellation cell %d,", index);
        return text;
    case kPickBaseEdge:
    case kPickDualEdge:
    {
        const PolyElement* element = HitToElement(poly, kind, index);
        const Edge* edge = element ? element->AsEdge() : nullptr;
        if (!edge)
            break;
        const auto ends = edge->GetVerts(kind == kPickDualEdge);
        std::snprintf(text, sizeof text, " %s-edge %d (vert %d-%d),", kind == kPickBaseEdge ? "base" : "dual",
                      index + 1, FaceVert::GetNumber(ends[0]), FaceVert::GetNumber(ends[1]));
        return text;
    }
    case kPickAxis:
    {
        SymGroup* group = poly.GetSymGroup();
        const SymAxisSet* set = group ? group->FindAxisSetOf(group->GetAxis(index)) : nullptr;
        if (!set)
            break;
        std::snprintf(text, sizeof text, "%d-fold rotational symmetry axis", int(set->mOrder));
        return text;
    }
    case kPickBaseVert:
    case kPickDualVert:
        std::snprintf(text, sizeof text, " %s-vert %d,", kind == kPickBaseVert ? "base" : "dual", index + 1);
        return text;
    default:
        break;
    }
    return "nothing";
}

double& InfiniteFaceSize()
{
    return gInfiniteFaceSize;
}

bool DualIsInfinite(const Poly& poly)
{
    for (const FaceVert* f = poly.mFaces.mFirst; f; f = f->mNext)
        if (f->mFlags & FaceVert::kHemi)
            return true;
    return false;
}

bool RayMeetsPolygon(const FaceVert& element, double scale, const Vec3D& origin, const Vec3D& direction,
                     Vec3D& meet)
{
    const int n = element.mNumSides;
    if (n < 3 || !element.mNeighbours)
        return false;
    std::vector<Vec3D> corners(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
    {
        const FaceVert* corner = element.mNeighbours[size_t(i)];
        if (!corner)
            return false;
        Vec3Scale(corners[size_t(i)], corner->mPoint, scale);
    }
    // Newell's normal holds for star polygons too.
    Vec3D normal{0, 0, 0};
    for (int i = 0; i < n; ++i)
    {
        const Vec3D& a = corners[size_t(i)];
        const Vec3D& b = corners[size_t((i + 1) % n)];
        normal.x += (a.y - b.y) * (a.z + b.z);
        normal.y += (a.z - b.z) * (a.x + b.x);
        normal.z += (a.x - b.x) * (a.y + b.y);
    }
    const double normalLength = Vec3Length(normal);
    const double directionLength = Vec3Length(direction);
    const double along = Vec3Dot(normal, direction);
    if (normalLength == 0.0 || directionLength == 0.0 || std::fabs(along) < 1e-9 * normalLength * directionLength)
        return false;
    Vec3D toPlane;
    Vec3Sub(toPlane, corners[0], origin);
    const double t = Vec3Dot(normal, toPlane) / along;
    Vec3D hit;
    Vec3AddScaled(hit, origin, t, direction);
    // The winding number about the hit point, on the two axes where the normal is smallest.
    const int drop = std::fabs(normal.x) > std::fabs(normal.y) ? (std::fabs(normal.x) > std::fabs(normal.z) ? 0 : 2)
                                                               : (std::fabs(normal.y) > std::fabs(normal.z) ? 1 : 2);
    const auto u = [drop](const Vec3D& p) { return drop == 0 ? p.y : p.x; };
    const auto v = [drop](const Vec3D& p) { return drop == 2 ? p.y : p.z; };
    int winding = 0;
    for (int i = 0; i < n; ++i)
    {
        const Vec3D& a = corners[size_t(i)];
        const Vec3D& b = corners[size_t((i + 1) % n)];
        const double ay = v(a) - v(hit), by = v(b) - v(hit);
        const double cross = (u(a) - u(hit)) * by - (u(b) - u(hit)) * ay;
        if (ay <= 0.0 && by > 0.0 && cross > 0.0)
            ++winding;
        else if (ay > 0.0 && by <= 0.0 && cross < 0.0)
            --winding;
    }
    meet = hit;
    return winding != 0;
}
