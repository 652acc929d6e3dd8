/*
 * Answers questions about a whole polytope and keeps what it computes on the object for later
 * calls. Vertex lookup walks the vertex list until the first FindOrCreateVert builds a point tree,
 * after which FindVert goes through that tree as well. Face planes and the edge length range are
 * likewise computed once, guarded by a flag and by a negative maximum, so code that moves vertices
 * has to reset or force them. Flag clearing runs over element arrays in parallel parts, and
 * GetSpanningVerts picks up to four well separated vertices of an element.
 */
#include "kernel/Tolerance.h"
#include "polytope4d/Polytope4D.h"
#include "polytope4d/ElementLists4D.h"

#include <cmath>

// Whole-polytope queries: finding vertices by position, face sides of selection items, face
// triangulations, flag clearing and measures.

namespace
{
using Lists4D::Next;

// Every element is written, each by one thread: scattered in memory, they are fetched ahead.
void ClearFlags(const std::vector<Element4D*>& elements, uint32_t mask)
{
    ElemList::RunInParts(elements.size(), [&](size_t begin, size_t end) {
        constexpr size_t kAhead = 8;
        for (size_t i = begin; i < end; ++i)
        {
            // The bound is the end of this part, so the last eight elements of a part fetch
            // nothing ahead.
            if (i + kAhead < end)
                Lists4D::FetchAhead(elements[i + kAhead]);
            elements[i]->mFlags &= ~mask;
        }
    });
}

// The farthest of the points from a measure; null when none exceeds the floor.
template <class Measure>
Vert4D* Farthest(Vert4D* const* verts, int count, double floor, Measure measure)
{
    // The comparison is strict, so of equally far vertices the first in the list wins and the
    // result depends on list order. Empty slots are skipped.
    Vert4D* best = nullptr;
    double most = floor;
    for (int i = 0; i < count; ++i)
    {
        if (!verts[i])
            continue;
        const double m = measure(verts[i]->mPos);
        if (m > most)
        {
            most = m;
            best = verts[i];
        }
    }
    return best;
}

// Being squared, 1e-14 corresponds to a distance of 1e-7.
constexpr double kSpanFloor = 1e-14;  // squared distances at or below this span nothing
}  // namespace

Vert4D* Polytope4D::FindVert(const Vec4D& pos) const
{
    if (mPointTree)
        return mPointTree->Find(pos);
    for (Element4D* e = mFirstVert; e; e = e->next)
    {
        Vert4D* vert = static_cast<Vert4D*>(e);
        if (Vec4Equal(vert->mPos, pos, k4DTol))
            return vert;
    }
    return nullptr;
}

void Polytope4D::BuildPointTree()
{
    mPointTree = std::make_unique<PointTree4D>();
    // A vertex at the position of an earlier one stays out: the earlier one is the one found.
    for (Element4D* e = mFirstVert; e; e = e->next)
        mPointTree->Insert(static_cast<Vert4D*>(e));
}

// The walk that Locate returns is handed to Attach, so the new vertex goes in where the search
// ended and no second search is made.
Vert4D* Polytope4D::FindOrCreateVert(const Vec4D& pos)
{
    if (!mPointTree)
        BuildPointTree();
    const PointTree4D::Walk walk = mPointTree->Locate(pos);
    if (walk.found)
        return walk.found;
    Vert4D* vert = NewVert(&pos);
    mPointTree->Attach(walk, vert);
    return vert;
}

// An item is twice the face index plus the side: item 7 is side 1 of face 3. A face with a single
// cell accepts only its even item. On failure both outputs are null.
bool Polytope4D::GetFaceAndCell(int item, Face4D*& face, Cell4D*& cell)
{
    face = nullptr;
    cell = nullptr;
    // Integer division rounds towards zero: -1 would name face 0.
    if (item < 0)
        return false;
    Face4D* f = GetFace(item / 2);
    if (!f || item % 2 >= f->mNumCells)
        return false;
    face = f;
    cell = f->mCells[item % 2];
    return true;
}

void Polytope4D::PrepareFacePlanes(bool force)
{
    if ((mFlags & kPlanesPrepared) && !force)
        return;
    mFlags |= kPlanesPrepared;
    for (Face4D* face = static_cast<Face4D*>(mFirstFace); face; face = Next(face))
    {
        if (face->mNumSides > 2)
            face->mPlane.Setup(*face);
    }
}

void Polytope4D::ClearVertFlags(uint32_t mask)
{
    ClearFlags(ElementsOf(Element4D::kVertKind), mask);
}

void Polytope4D::ClearFaceFlags(uint32_t mask)
{
    ClearFlags(ElementsOf(Element4D::kFaceKind), mask);
}

void Polytope4D::ClearCellFlags(uint32_t mask)
{
    ClearFlags(ElementsOf(Element4D::kCellKind), mask);
}

// Squares are compared and only the two extremes are rooted. A maximum of zero or more marks the
// range as known, so it must be made negative again before changed edges are measured.
void Polytope4D::CalcEdgeLengthRange()
{
    if (mMaxEdgeLength >= 0.0)
        return;
    double least = kUnsetValue;
    double most = -1.0;
    for (Edge4D* edge = static_cast<Edge4D*>(mFirstEdge); edge; edge = Next(edge))
    {
        const double lengthSq = edge->GetLengthSq();
        if (lengthSq < least)
            least = lengthSq;
        if (lengthSq > most)
            most = lengthSq;
    }
    // Without edges there is nothing to take roots of: the maximum stays unset (-1, never NaN), so
    // the range is found once edges exist.
    if (!mFirstEdge)
        return;
    mMinEdgeLength = std::sqrt(least);
    mMaxEdgeLength = std::sqrt(most);
}

// This is the midpoint of the shortest and longest edge, not an average over the edges: lengths 1,
// 1 and 4 give 2.5, not 2.
double Polytope4D::GetMeanEdgeLength()
{
    CalcEdgeLengthRange();
    return (mMinEdgeLength + mMaxEdgeLength) / 2.0;
}

// Returns how many leading entries of out are usable, at most 1 for a vertex, 2 for an edge, 3 for
// a face and 4 for a cell. Fewer come back when the element is degenerate, and entries from the
// count onwards must not be read.
int Polytope4D::GetSpanningVerts(Vert4D* out[4], Element4D* element) const
{
    if (Vert4D* vert = Element4D::AsVert(element))
    {
        out[0] = vert;
        return 1;
    }
    if (Edge4D* edge = Element4D::AsEdge(element))
    {
        Vert4D* a = edge->mVerts[0];
        Vert4D* b = edge->mVerts[1];
        if (!a || !b)
        {
            out[0] = a ? a : b;
            return out[0] ? 1 : 0;
        }
        out[0] = a;
        out[1] = b;
        return Vec4Equal(a->mPos, b->mPos, kTol) ? 1 : 2;
    }
    Vert4D* const* verts = nullptr;
    int count = 0;
    Vec4D reference;
    const bool isCell = Element4D::IsCell(element);
    if (Face4D* face = Element4D::AsFace(element))
    {
        verts = face->mVerts.get();
        count = face->mNumSides;
        face->GetCentre(reference);
    }
    else if (Cell4D* cell = Element4D::AsCell(element))
    {
        verts = cell->mVerts.get();
        count = cell->mNumVerts;
        reference = cell->mCentre;
    }
    if (!verts || count == 0)
        return 0;

    auto distanceSqFrom = [](const Vec4D& from) {
        return [from](const Vec4D& p) {
            Vec4D d;
            Vec4Sub(d, p, from);
            return Vec4LengthSq(d);
        };
    };
    // The floor of -1 lets a vertex lying exactly on the reference point count, so null here means
    // that every slot was empty.
    Vert4D* g = Farthest(verts, count, -1.0, distanceSqFrom(reference));
    if (!g)
        return 0;
    out[0] = g;
    Vert4D* h = Farthest(verts, count, kSpanFloor, distanceSqFrom(g->mPos));
    if (!h)
        return 1;
    out[1] = h;
    Vec4D t;
    Vec4Sub(t, h->mPos, g->mPos);
    // h passed the floor, so the length exceeds 1e-7 and the division is never by zero.
    Vec4Div(t, Vec4Length(t));
    // Measures the squared distance from the line through g and h; null means that all vertices
    // lie on that line and two of them span the element.
    Vert4D* j = Farthest(verts, count, kSpanFloor, [&](const Vec4D& p) {
        Vec4D d, across;
        Vec4Sub(d, p, g->mPos);
        Vec4RejectFrom(across, d, t);
        return Vec4LengthSq(across);
    });
    if (!j)
        return 2;
    out[2] = j;
    if (!isCell)
        return 3;
    Vec4D toJ;
    Vec4Sub(toJ, j->mPos, g->mPos);
    // Removing both t and toJ leaves the offset from the plane through g, h and j, so k is the
    // vertex that gives a cell its third dimension.
    Vert4D* k = Farthest(verts, count, kSpanFloor, [&](const Vec4D& p) {
        Vec4D d, across;
        Vec4Sub(d, p, g->mPos);
        Vec4RejectFrom2(across, d, t, toJ, kTol);
        return Vec4LengthSq(across);
    });
    if (!k)
        return 3;
    out[3] = k;
    return 4;
}
