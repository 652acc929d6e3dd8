/*
 * Answers adjacency questions by walking the lists that vertices, edges, faces and cells keep of
 * one another, and derives lengths, centres, areas, volumes and hyperplanes from corner positions.
 * Elements are matched by address, not by position. Corners and edges of a face form a cycle in
 * which edge k runs from corner k to corner k + 1, and the walks around a vertex or face rely on
 * that. Cell4D::SetPlaneEqn stores the hyperplane n.p + d = 0 in mPlane. Area vectors, volumes,
 * foot points, frames and poles read mPlane without computing it, so it must be set first;
 * IsCorealmic sets it itself.
 */
#include "kernel/Messages.h"
#include "kernel/Tolerance.h"
#include "polytope4d/CellNeighbours4D.h"
#include "polytope4d/Element4D.h"
#include "polytope4d/ElementLists4D.h"
#include "polytope4d/Polytope4D.h"

#include <algorithm>
#include <cmath>
#include <limits>

// Neighbour, index and geometry queries of the four element kinds. None reports an error: what does
// not exist comes back as null, -1 or false.

using Lists4D::HasAllCorners;

namespace
{
// Linear scan by address. A duplicate yields its lowest index, and a null item matches the first
// empty slot rather than giving -1.
template <class T>
int IndexIn(T* const* items, int count, const T* item)
{
    if (!items)
        return -1;
    for (int i = 0; i < count; ++i)
    {
        if (items[i] == item)
            return i;
    }
    return -1;
}

// Calls fn with each corner of each face of the cell; a corner shared by faces comes more than once.
template <class Fn>
void ForEachCellCorner(const Cell4D& cell, Fn fn)
{
    for (int i = 0; i < cell.mNumFaces; ++i)
    {
        const Face4D* face = cell.mFaces[i];
        if (!face)
            continue;
        for (int k = 0; k < face->mNumSides; ++k)
        {
            if (face->mVerts[k])
                fn(face->mVerts[k]->mPos);
        }
    }
}

// Four triangles have just four corners, which fix the hyperplane by themselves, so SetPlaneEqn
// skips the refit for such a cell.
bool IsTetrahedron(const Cell4D& cell)
{
    if (cell.mNumFaces != 4)
        return false;
    for (int i = 0; i < 4; ++i)
    {
        if (!cell.mFaces[i] || cell.mFaces[i]->mNumSides != 3)
            return false;
    }
    return true;
}

// Corners this near the hyperplane n.p = s are rounding: it stays, bit for bit.
constexpr double kCornerRoundingTol = 1e-10;

// A cell merged from nearly coplanar pieces has corners off any one piece's hyperplane, and the
// edges of its first face (a sliver, maybe) can tilt n.p = s far more than the corners stray. Where
// they stray beyond rounding, the hyperplane through corners far apart replaces it if it holds them
// closer, its offset halving their spread either side; n keeps its side.
void RefitStrayingCellPlane(const Cell4D& cell, const Vec4D& origin, Vec4D& n, double& s)
{
    // With n of unit length, |n.p - s| is a corner's distance from the hyperplane; the largest one
    // is what a replacement has to beat.
    double stray = 0.0;
    ForEachCellCorner(cell, [&](const Vec4D& p) { stray = std::max(stray, std::fabs(Vec4Dot(n, p) - s)); });
    if (stray <= kCornerRoundingTol)
        return;
    // First edge: from origin to the corner farthest from it. Sizes stay squared, since comparing
    // them needs no root.
    Vec4D a, b, normal;
    double most = 0.0;
    ForEachCellCorner(cell, [&](const Vec4D& p) {
        Vec4D d;
        Vec4Sub(d, p, origin);
        const double size = Vec4Dot(d, d);
        if (size > most)
        {
            most = size;
            a = d;
        }
    });
    // Zero here means that no corner differs from origin, so there is no direction to build on and
    // the plane passed in stays.
    if (most == 0.0)
        return;
    const double aa = most;
    most = 0.0;
    ForEachCellCorner(cell, [&](const Vec4D& p) {
        Vec4D d, off;
        Vec4Sub(d, p, origin);
        // Taking away the part of d along a leaves its offset from the line through origin, so b
        // becomes the corner farthest from that line, which keeps a and b well away from parallel.
        Vec4ScaleTo(off, a, Vec4Dot(d, a) / aa);
        Vec4Sub(off, d, off);
        const double size = Vec4Dot(off, off);
        if (size > most)
        {
            most = size;
            b = d;
        }
    });
    // The third edge spans the largest 3-volume with a and b.
    most = 0.0;
    ForEachCellCorner(cell, [&](const Vec4D& p) {
        Vec4D d, m;
        Vec4Sub(d, p, origin);
        Vec4Cross(m, a, b, d);
        const double size = Vec4Dot(m, m);
        if (size > most)
        {
            most = size;
            normal = m;
        }
    });
    if (most == 0.0)
        return;
    // most holds the squared length of normal, so its root scales normal to unit length and the
    // heights below are true distances.
    Vec4Div(normal, std::sqrt(most));
    // The sign of the cross product depends on which corners were picked, so it is matched to the
    // old normal.
    if (Vec4Dot(normal, n) < 0.0)
        Vec4Negate(normal);
    // Heights of the corners along the new normal. If they run from 0.9998 to 1.0004, s becomes
    // 1.0001 and no corner strays more than 0.0003.
    double lo = std::numeric_limits<double>::infinity(), hi = -lo;
    ForEachCellCorner(cell, [&](const Vec4D& p) {
        const double h = Vec4Dot(normal, p);
        lo = std::min(lo, h);
        hi = std::max(hi, h);
    });
    if (0.5 * (hi - lo) < stray)
    {
        n = normal;
        s = 0.5 * (lo + hi);
    }
}

// Vertex k of a face, counted cyclically.
const Vert4D* CornerAt(const Face4D& face, int k)
{
    const int n = face.mNumSides;
    // In C++ the remainder of a negative number is not positive, hence the added n: with five
    // sides, k = -1 gives -1, then 4, the last corner. The face must have at least one side, or
    // this divides by zero.
    return face.mVerts[((k % n) + n) % n];
}

// Whether the face has a and b as neighbouring corners, in either order.
bool HasSide(const Face4D& face, const Vert4D* a, const Vert4D* b)
{
    for (int k = 0; k < face.mNumSides; ++k)
    {
        const Vert4D* p = face.mVerts[k];
        const Vert4D* q = CornerAt(face, k + 1);
        if ((p == a && q == b) || (p == b && q == a))
            return true;
    }
    return false;
}

bool FaceHasCell(const Face4D& face, const Cell4D* cell)
{
    return IndexIn(face.mCells.get(), face.mNumCells, cell) >= 0;
}
}  // namespace

// Vertices.

Vert4D* Vert4D::GetNeighbour(int i) const
{
    if (i < 0 || i >= mNumEdges || !mEdges[i])
        return nullptr;
    return mEdges[i]->GetOtherEnd(this);
}

// Testing both ends is enough because the edges in mEdges are taken to end at this vertex, so a
// match is the far end.
Edge4D* Vert4D::FindEdgeTo(const Vert4D* other) const
{
    for (int i = 0; i < mNumEdges; ++i)
    {
        Edge4D* edge = mEdges[i];
        if (edge && (edge->mVerts[0] == other || edge->mVerts[1] == other))
            return edge;
    }
    return nullptr;
}

// position receives the slot of the cell in the found edge's own cell list, not the index of the
// edge at this vertex.
Edge4D* Vert4D::FindEdgeWithCell(const Cell4D* cell, int& position) const
{
    for (int i = 0; i < mNumEdges; ++i)
    {
        Edge4D* edge = mEdges[i];
        const int slot = edge ? edge->IndexOfCell(cell) : -1;
        if (slot >= 0)
        {
            position = slot;
            return edge;
        }
    }
    position = -1;
    return nullptr;
}

int Vert4D::IndexOfCell(const Cell4D* cell) const
{
    return IndexIn(mCells.get(), mNumCells, cell);
}

// Finds a face in which this vertex sits directly between a and b, in either direction. The scan
// goes on after a failed match, so a vertex that occurs twice in a face is tried at both places.
Face4D* Vert4D::FindFaceThrough(const Vert4D* a, const Vert4D* b) const
{
    for (int i = 0; i < mNumFaces; ++i)
    {
        Face4D* face = mFaces[i];
        if (!face || face->mNumSides == 0)
            continue;
        for (int k = 0; k < face->mNumSides; ++k)
        {
            if (face->mVerts[k] != this)
                continue;
            const Vert4D* before = CornerAt(*face, k - 1);
            const Vert4D* after = CornerAt(*face, k + 1);
            if ((before == a && after == b) || (before == b && after == a))
                return face;
        }
    }
    return nullptr;
}

// One step of a walk around this vertex inside a cell: cross the current face to its other edge
// here, then replace face with another face of the cell on that edge. Passing the returned edge
// and face back in continues the walk. On failure face is left unchanged.
Edge4D* Vert4D::NextEdgeInCell(const Edge4D* edge, const Cell4D* cell, Face4D*& face) const
{
    if (!face || face->mNumSides == 0)
        return nullptr;
    const int k = face->FindVert(this, -1);
    if (k < 0)
        return nullptr;
    const int n = face->mNumSides;
    Edge4D* starting = face->mEdges[k];
    // Edges k - 1 and k meet at corner k. In a pentagon, corner 0 has edges 4 and 0: coming from
    // edge 0 the walk leaves by edge 4, and from edge 4 by edge 0.
    Edge4D* other = edge == starting ? face->mEdges[(k + n - 1) % n] : starting;
    if (!other)
        return nullptr;
    for (int i = 0; i < other->mNumFaces; ++i)
    {
        Face4D* next = other->mFaces[i];
        if (next && next != face && FaceHasCell(*next, cell))
        {
            face = next;
            return other;
        }
    }
    return nullptr;
}

// Edges.

int Edge4D::IndexOfVert(const Vert4D* vert) const
{
    return mVerts[0] == vert ? 0 : mVerts[1] == vert ? 1 : -1;
}

int Edge4D::IndexOfFace(const Face4D* face) const
{
    return IndexIn(mFaces.get(), mNumFaces, face);
}

int Edge4D::IndexOfCell(const Cell4D* cell) const
{
    // The face count bounds the cell list too: faces and cells alternate around an edge of a
    // closed polytope, so there are equally many. mCells must have at least mNumFaces slots.
    return IndexIn(mCells.get(), mNumFaces, cell);
}

double Edge4D::GetLengthSq() const
{
    Vec4D v;
    GetVector(v);
    return Vec4LengthSq(v);
}

double Edge4D::GetLength() const
{
    return std::sqrt(GetLengthSq());
}

// Writes the vector from end 0 to end 1 and returns a reference to the position of end 0, so
// GetLine gets direction and point from one call. The reference is into the vertex and lives no
// longer than it does.
const Vec4D& Edge4D::GetVector(Vec4D& out) const
{
    Vec4Sub(out, mVerts[1]->mPos, mVerts[0]->mPos);
    return mVerts[0]->mPos;
}

// Describes the edge's line by its point nearest the origin: the position of end 0 less its part
// along the unit direction. For a point (3, 1, 0, 0) and direction (1, 0, 0, 0) that is (0, 1, 0,
// 0).
void Edge4D::GetLine(Vec4D& out) const
{
    Vec4D u;
    const Vec4D& p = GetVector(u);
    const double length = Vec4Length(u);
    // An edge of no length has no direction: its point is all there is.
    if (length == 0.0)
    {
        out = p;
        return;
    }
    Vec4Div(u, length);
    Vec4RejectFrom(out, p, u);
}

// Faces.

int Face4D::FindVert(const Vert4D* vert, int after) const
{
    // Passing -1 searches from corner 0, and passing back the last result finds the next
    // occurrence, as GetNeighbourVert does.
    for (int k = std::max(after + 1, 0); k < mNumSides; ++k)
    {
        if (mVerts[k] == vert)
            return k;
    }
    return -1;
}

// Gives the corner on the far side of b from a. In a face A, B, C, D, asking with a = A and b = B
// finds B at 1, sees A before it and returns C. Each occurrence of b is tried until one has a
// beside it.
Vert4D* Face4D::GetNeighbourVert(const Vert4D* a, const Vert4D* b) const
{
    for (int k = FindVert(b, -1); k >= 0; k = FindVert(b, k))
    {
        const int n = mNumSides;
        Vert4D* before = mVerts[(k + n - 1) % n];
        Vert4D* after = mVerts[(k + 1) % n];
        if (after == a)
            return before;
        if (before == a)
            return after;
    }
    return nullptr;
}

int Face4D::IndexOfEdge(const Edge4D* edge) const
{
    return IndexIn(mEdges.get(), mNumSides, edge);
}

bool Face4D::SharesCellWith(const Face4D* face) const
{
    for (int i = 0; i < mNumCells; ++i)
    {
        if (mCells[i] && mCells[i]->HasFace(face))
            return true;
    }
    return false;
}

// Steps cyclically through the face's cells from the given one. The last step comes back to the
// start, so a face with a single cell returns that same cell. With a null view neither the hidden
// flag nor visibility is tested; with a view the result is null if no cell passes.
Cell4D* Face4D::GetNextCell(const Cell4D* cell, void* view) const
{
    const int start = IndexIn(mCells.get(), mNumCells, cell);
    if (start < 0)
        return nullptr;
    for (int step = 1; step <= mNumCells; ++step)
    {
        Cell4D* next = mCells[(start + step) % mNumCells];
        if (!next)
            continue;
        if (view && ((next->mFlags & kHidden) || !Polytope4D::IsCellShown(view, next)))
            continue;
        return next;
    }
    return nullptr;
}

// Returns the first cell of this face that carries none of the mask flags and shares a hyperplane
// with cell. The given cell counts as sharing its own, so it can be returned. The fallback is slot
// 0 as it stands, without the mask test.
Cell4D* Face4D::GetCorealmicCell(Cell4D* cell, uint32_t mask, bool fallback) const
{
    if (cell)
    {
        for (int i = 0; i < mNumCells; ++i)
        {
            Cell4D* c = mCells[i];
            // The cheap flag test goes first because IsCorealmic may have to compute both
            // hyperplanes.
            if (c && !(c->mFlags & mask) && c->IsCorealmic(cell))
                return c;
        }
    }
    return fallback && mNumCells > 0 ? mCells[0] : nullptr;
}

// Iterates over the other faces on one side of this face. position indexes the face list of the
// side's first corner: start with -1 and pass it back unchanged. It returns to -1 at the end, so a
// further call would start again. Sides are matched by their corners, so edge objects are not
// consulted.
Face4D* Face4D::NextFaceAroundEdge(int side, int& position) const
{
    if (side < 0 || side >= mNumSides)
    {
        position = -1;
        return nullptr;
    }
    const Vert4D* a = mVerts[side];
    const Vert4D* b = CornerAt(*this, side + 1);
    if (a)
    {
        for (int i = std::max(position + 1, 0); i < a->mNumFaces; ++i)
        {
            Face4D* face = a->mFaces[i];
            if (face && face != this && HasSide(*face, a, b))
            {
                position = i;
                return face;
            }
        }
    }
    position = -1;
    return nullptr;
}

// Two faces of a cell meet at an edge, so the first other face on the edge that belongs to the
// cell is the answer.
Face4D* Face4D::GetOtherFaceInCell(const Cell4D* cell, const Edge4D* edge) const
{
    if (!edge)
        return nullptr;
    for (int i = 0; i < edge->mNumFaces; ++i)
    {
        Face4D* face = edge->mFaces[i];
        if (face && face != this && FaceHasCell(*face, cell))
            return face;
    }
    return nullptr;
}

Face4D* Face4D::FindNeighbourInCell(const Cell4D* cell, const Vert4D* p, const Vert4D* q) const
{
    if (!cell)
        return nullptr;
    CellNeighbourSearch search(this, p, q);
    // The body is empty because the work is in the condition: faces are offered in cell order
    // until the search declines more.
    for (int i = 0; i < cell->mNumFaces && search.Offer(cell->mFaces[i], 1); ++i)
    {
    }
    return search.Found();
}

// Three corners not in line fix a face's plane, so later corners are not tested. An empty slot
// among the first three gives false, while a face with no sides gives true.
bool Face4D::LiesInPlane(const Hyperplane& plane) const
{
    for (int k = 0; k < std::min(mNumSides, 3); ++k)
    {
        if (!mVerts[k] || !IsZeroTol(HyperplaneDistance(plane, mVerts[k]->mPos), k4DTol))
            return false;
    }
    return true;
}

bool Face4D::LiesInCellPlane(const Cell4D* cell) const
{
    return cell && LiesInPlane(cell->mPlane);
}

// This is the mean of the corners, not the centroid of the area, so closely spaced corners pull it
// towards them. Corner slots must be filled.
void Face4D::GetCentre(Vec4D& out) const
{
    out = Vec4D{};
    if (mNumSides == 0)
        return;
    for (int k = 0; k < mNumSides; ++k)
        Vec4Add(out, out, mVerts[k]->mPos);
    Vec4Div(out, mNumSides);
}

// Takes from corner 0 its parts along two successive sides, leaving the point of the face's plane
// nearest the origin. Fewer than three corners span no plane, so the centre stands in.
void Face4D::GetFootPoint(Vec4D& out) const
{
    if (mNumSides < 3)
    {
        GetCentre(out);
        return;
    }
    Vec4D side0, side1;
    Vec4Sub(side0, mVerts[1]->mPos, mVerts[0]->mPos);
    Vec4Sub(side1, mVerts[2]->mPos, mVerts[1]->mPos);
    Vec4RejectFrom2(out, mVerts[0]->mPos, side0, side1, kTol);
}

void Face4D::GetAreaVector(Vec4D& out, const Cell4D* cell) const
{
    out = Vec4D{};
    if (!cell || mNumSides < 3)
        return;
    const Vec4D& p0 = mVerts[0]->mPos;
    // Fans the face into triangles from corner 0. Each cross product with the unit normal n lies
    // in the cell's hyperplane, at right angles to the triangle and twice its area long. A unit
    // square gives two of length 1, and half their sum is 1.
    for (int i = 2; i < mNumSides; ++i)
    {
        Vec4D a, b, cross;
        Vec4Sub(a, mVerts[i - 1]->mPos, p0);
        Vec4Sub(b, mVerts[i]->mPos, mVerts[i - 1]->mPos);
        Vec4Cross(cross, a, b, cell->mPlane.n);
        Vec4Add(out, out, cross);
    }
    // The sign tells the face's two sides apart: positive for the cell in slot 0, negative for
    // another cell.
    Vec4Scale(out, mCells && mNumCells > 0 && mCells[0] == cell ? 0.5 : -0.5);
}

int Face4D::GetMinVertTypeCount() const
{
    // This start value comes back unchanged when no corner has a type, so callers must read it as
    // no count.
    int least = 999999;
    for (int k = 0; k < mNumSides; ++k)
    {
        if (mVerts[k] && mVerts[k]->mType)
            least = std::min(least, int(mVerts[k]->mType->mCount));
    }
    return least;
}

// Gives a face two consecutive numbers, one for each side: face 7 has 14 and, for the second of
// its two cells, 15. A cell that is not on the face gets the even number.
int Face4D::GetItemNumber(const Cell4D* cell) const
{
    const bool second = mNumCells == 2 && mCells[1] == cell;
    return 2 * GetIndex(this) + (second ? 1 : 0);
}

// Cells.

int Cell4D::IndexOfVert(const Vert4D* vert) const
{
    return IndexIn(mVerts.get(), mNumVerts, vert);
}

int Cell4D::IndexOfFace(const Face4D* face) const
{
    return IndexIn(mFaces.get(), mNumFaces, face);
}

// Tells whether both cells fit in one hyperplane. Where the data cannot decide, as with a cell
// that has no faces, the answer is true; a null cell gives false.
bool Cell4D::IsCorealmic(Cell4D* other)
{
    if (!other || other == this)
        return other != nullptr;
    if (mNumFaces == 0 || other->mNumFaces == 0 || !mFaces[0] || !other->mFaces[0])
        return true;
    // Computes only what is not yet there, but it writes mPlane in both cells, so this query can
    // change them.
    SetPlaneEqn(false);
    other->SetPlaneEqn(false);
    if (HasPlane() && other->HasPlane())
    {
        // One hyperplane can be stored as (n, d) or (-n, -d). SetPlaneEqn's sign choice settles
        // nothing when d is 0, so both forms are compared.
        Hyperplane flipped;
        HyperplaneNeg(flipped, other->mPlane);
        return HyperplaneEqual(mPlane, other->mPlane, k4DTol) || HyperplaneEqual(mPlane, flipped, k4DTol);
    }
    if (HasPlane())
        return other->mFaces[0]->LiesInPlane(mPlane);
    if (other->HasPlane())
        return mFaces[0]->LiesInPlane(other->mPlane);
    DebugTrace("IsCorealmic: two cells with one face each\n");
    // Span a hyperplane from the other cell's first face and a corner of this cell's first face off
    // that face's plane.
    const Face4D* theirs = other->mFaces[0];
    const Face4D* ours = mFaces[0];
    if (theirs->mNumSides < 3 || !HasAllCorners(*theirs) || !HasAllCorners(*ours))
        return true;
    const Vec4D& p0 = theirs->mVerts[0]->mPos;
    const Vec4D& p1 = theirs->mVerts[1]->mPos;
    const Vec4D& p2 = theirs->mVerts[2]->mPos;
    for (int k = 0; k < ours->mNumSides; ++k)
    {
        Hyperplane plane;
        // A corner within the plane of the other three fixes no hyperplane, so it is passed over.
        // The first that does fix one decides the result.
        if (!Vec4Coplanar(p0, p1, p2, ours->mVerts[k]->mPos, k4DTol) &&
            HyperplaneFrom4Points(plane, p0, p1, p2, ours->mVerts[k]->mPos, k4DTol))
            return ours->LiesInPlane(plane);
    }
    // No corner of ours led to a hyperplane. When they lie in the plane of theirs, some hyperplane
    // holds both faces.
    return true;
}

// Builds the hyperplane from the first three corners of face 0 and the first corner elsewhere that
// is independent of them. Without force an existing plane is kept. On failure mPlane stays as it
// was, and quiet suppresses just the message.
bool Cell4D::SetPlaneEqn(bool force, bool quiet)
{
    if (!force && HasPlane())
        return true;
    if (mNumFaces < 2 || !mFaces[0] || !mFaces[1] || mFaces[0]->mNumSides < 3 || mFaces[1]->mNumSides < 3 ||
        !HasAllCorners(*mFaces[0]))
        return false;
    const Vert4D* p0 = mFaces[0]->mVerts[0];
    const Vert4D* p1 = mFaces[0]->mVerts[1];
    const Vert4D* p2 = mFaces[0]->mVerts[2];
    Vec4D a, b;
    Vec4Sub(a, p1->mPos, p0->mPos);
    Vec4Sub(b, p2->mPos, p0->mPos);
    for (int i = 1; i < mNumFaces; ++i)
    {
        const Face4D* face = mFaces[i];
        if (!face)
            continue;
        for (int k = 0; k < face->mNumSides; ++k)
        {
            const Vert4D* d = face->mVerts[k];
            if (!d || d == p0 || d == p1 || d == p2)
                continue;
            Vec4D c, n;
            Vec4Sub(c, d->mPos, p0->mPos);
            // A corner in the plane of a and b would make the cross product vanish, and the
            // division by its length meaningless.
            if (Vec4Dependent(a, b, c, kTol))
                continue;
            Vec4Cross(n, a, b, c);
            Vec4Div(n, Vec4Length(n));
            double s = Vec4Dot(n, p0->mPos);
            // Points n away from the origin. If n.p0 is -2, n is reversed and s becomes 2, so
            // mPlane.d is stored as -2 and the foot point is 2n.
            if (s < 0.0)
            {
                Vec4Negate(n);
                s = -s;
            }
            if (!IsTetrahedron(*this))
                RefitStrayingCellPlane(*this, p0->mPos, n, s);
            // Rounding residue is snapped to an exact zero; n is not rescaled afterwards. The zero
            // case for d also avoids storing -0.0.
            for (int axis = 0; axis < 4; ++axis)
                mPlane.n[axis] = IsZeroTol(n[axis], kTol) ? 0.0 : n[axis];
            mPlane.d = IsZeroTol(s, kTol) ? 0.0 : -s;
            return true;
        }
    }
    if (!quiet)
        DebugTrace("Failed to find normal for cell %d with faces %d & %d\n", GetNumber(this),
                   Face4D::GetNumber(mFaces[0]), Face4D::GetNumber(mFaces[1]));
    return false;
}

// Returns the signed volume but also stores its absolute value in the cell's type, where cells
// with the same type overwrite each other's result.
double Cell4D::GetVolume()
{
    const double volume = GetSignedVolume();
    if (mType)
        mType->mVolume = std::fabs(volume);
    return volume;
}

double Cell4D::GetSignedVolume(const Vec4D* faceFeet) const
{
    // Pyramids from the hyperplane's foot over the faces: the foot may lie outside the cell, where
    // the signed pyramids cancel.
    Vec4D foot;
    GetFootPoint(foot);
    double sum = 0.0;
    for (int i = 0; i < mNumFaces; ++i)
    {
        const Face4D* face = mFaces[i];
        if (!face || face->mNumSides < 3 || !HasAllCorners(*face))
            continue;
        Vec4D p, area, offset;
        // faceFeet is indexed by the face's mIndex, not its place in this cell, so it must reach
        // the highest index used here. Another point of the face's plane would serve as well,
        // since the dot product keeps just the height.
        if (faceFeet)
            p = faceFeet[face->mIndex];
        else
            face->GetFootPoint(p);
        face->GetAreaVector(area, this);
        Vec4Sub(offset, p, foot);
        sum += Vec4Dot(offset, area);
    }
    // A pyramid holds a third of base times height. For a unit cube with its foot at the centre,
    // six faces of area 1 at height 0.5 sum to 3, giving volume 1.
    return sum / 3.0;
}

void Cell4D::GetFootPoint(Vec4D& out) const
{
    Vec4ScaleTo(out, mPlane.n, -mPlane.d);
}

// Builds an orthonormal frame with n as its fourth column. The helper axes are those where n is
// smallest, which keeps n, e1 and e2 far from dependent and the first cross product away from
// zero. e1 and e2 need Vec4D to start at zero, as one component is set in each.
void Cell4D::GetFrame(Mat4& out) const
{
    const Vec4D& n = mPlane.n;
    const int k1 = Vec4MinAxis(n);
    const int k2 = Vec4MinAxisExcept(n, k1);
    Vec4D e1, e2, c1, c2, c3;
    e1[k1] = 1.0;
    e2[k2] = 1.0;
    Vec4Cross(c1, n, e1, e2);
    Vec4Div(c1, Vec4Length(c1));
    Vec4Cross(c2, n, e1, c1);
    Vec4Div(c2, Vec4Length(c2));
    // n, c2 and c1 are already unit vectors at right angles, so c3 needs no division. Swapping c2
    // and c1 would reverse it and mirror the frame.
    Vec4Cross(c3, n, c2, c1);
    out.SetColumns(c1, c2, c3, n);
}

// The pole lies along n at r squared over the hyperplane's distance: with r = 2 and d = -4 it is
// at distance 1. A hyperplane through the origin has its pole at infinity, and the zero vector is
// returned for it.
void Cell4D::GetPole(Vec4D& out, double r) const
{
    if (IsZeroTol(mPlane.d, kTol))
    {
        out = Vec4D{};
        return;
    }
    Vec4ScaleTo(out, mPlane.n, r * r / -mPlane.d);
}
