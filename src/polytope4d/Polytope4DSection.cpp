// The 3D cross-section of a 4D polytope: every cell the hyperplane crosses leaves one polygon per
// piece, traced face by face around the cell; and the directions and depths it is cut at.

#include "kernel/Mat4.h"
#include "kernel/Messages.h"
#include "kernel/PointCells.h"
#include "kernel/SceneParameters.h"
#include "kernel/Shell.h"
#include "kernel/Tolerance.h"
#include "model/ElementDisplayOptions.h"
#include "model/RenderMesh.h"
#include "model/SimplePoly.h"
#include "polytope4d/Draw4DSupport.h"
#include "polytope4d/ElementLists4D.h"
#include "polytope4d/PaneMeshes4D.h"
#include "polytope4d/Polytope4D.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace Lists4D;

namespace
{
// Used both as a distance for treating points as equal and as the offset that decides on which
// side a vertex lying on the hyperplane falls.
constexpr double kSectionTol = 1e-7;

// One crossing edge of the face being traced.
struct Crossing
{
    Edge4D* edge = nullptr;
    Vec4D point;
    // +1 where the walk round the face goes from above to below, -1 where it comes back up. It
    // follows the face's vertex order, not the edge's own direction.
    int sign = 0;
    // Set only when a face has more than two crossings; ChooseExit then sorts by it.
    double pos = 0.0;
};

// The per-edge marks of one build: an edge that does not cross, and one visited in this cell.
constexpr uint8_t kNoCross = 0x1;
// Cleared again after each cell, because a neighbouring cell must trace through the same edge. The
// no-cross mark stays for the whole build, since the hyperplane does not move.
constexpr uint8_t kVisited = 0x2;

// Builds the section for one hyperplane. Run passes each cell that may be cut to CutCell, which
// starts a Trace at each crossing edge not yet visited. Trace goes from face to face within the
// cell, using CollectCrossings and ChooseExit to find where it leaves each one, and hands the
// finished polygon to the polytope. The marks and scratch lists are shared by these steps, and the
// frame is held by reference, so it must outlive the builder.
class SectionBuilder
{
public:
    // The threshold puts a vertex lying on the hyperplane firmly on one side, shifted so that a
    // cut at the extreme of a polytope around the origin still separates something. At depth 1, d
    // is -1 and a vertex at 1 has value 0, above -1e-7, while the rest are below. At depth -1, d
    // is 1 and a vertex at -1 has value 0, not above 1e-7, while the rest are above.
    SectionBuilder(Polytope4D& p, const Hyperplane& plane, const Mat4& frame, void* view)
        : mPolytope(p), mPlane(plane), mFrame(frame), mView(view),
          mThreshold(plane.d > 0.0 ? kSectionTol : -kSectionTol), mMarks(size_t(std::max(p.mNumEdges, 0)), 0)
    {
    }

    void Run()
    {
        for (Cell4D* cell = FirstCell(mPolytope); cell; cell = Next(cell))
        {
            if (CanCross(*cell))
                CutCell(*cell);
        }
    }

private:
    double Value(const Vec4D& p) const { return HyperplaneDistance(mPlane, p); }
    bool Above(const Vert4D* v) const { return Value(v->mPos) > mThreshold; }
    // Edge indices must be current and lie below the edge count the marks were sized by.
    uint8_t& Mark(const Edge4D* e) { return mMarks[size_t(e->mIndex)]; }

    // Callers pass only edges whose ends fall on opposite sides of the threshold, so ha and hb
    // differ and the division holds. Values 3 and -1 give the fraction 0.75. It always starts from
    // the edge's first vertex, so an edge yields the same point whichever face or cell asks.
    void CrossingPoint(Vec4D& out, const Edge4D* e) const
    {
        const Vec4D& pa = e->mVerts[0]->mPos;
        const Vec4D& pb = e->mVerts[1]->mPos;
        const double ha = Value(pa);
        const double hb = Value(pb);
        Vec4D step;
        Vec4Sub(step, pb, pa);
        Vec4AddScaled(out, pa, ha / (ha - hb), step);
    }

    bool CanCross(Cell4D& cell) const
    {
        // A cell parallel to the cut would meet it in its whole solid or not at all, never in a
        // polygon, so it is left out whichever way its normal points.
        const Vec4D& m = cell.mPlane.n;
        if (cell.HasPlane() &&
            (Vec4Equal(m, mPlane.n, kSectionTol) || Vec4EqualNeg(m, mPlane.n, kSectionTol)))
            return false;
        if (cell.HasPlane() && cell.mRadius > 0.0)
        {
            // With unit normals, k is the cosine between them, and within the cell's own
            // hyperplane the cut passes |h| / sqrt(1 - k * k) from the centre. For k = 0.6 and
            // radius 1 the cell is dropped once |h| exceeds 0.8. Comparing squares avoids the root
            // and a division by zero when k nears 1.
            const double k = Vec4Dot(mPlane.n, m);
            const double h = Vec4Dot(mPlane.n, cell.mCentre) + mPlane.d - mThreshold;
            // A hair of slack: the ball test only saves work and must not drop a grazing cell.
            if (h * h > (1.0 - k * k) * cell.mRadius * cell.mRadius * (1.0 + 1e-9) + 1e-14)
                return false;
        }
        // The vertices decide, by the same threshold test as the tracing, so the two agree on what
        // is cut. The loop ends at the first vertex that disagrees with an earlier one.
        bool above = false, below = false;
        for (int i = 0; i < cell.mNumVerts; ++i)
        {
            (Above(cell.mVerts[i]) ? above : below) = true;
            if (above && below)
                return true;
        }
        return false;
    }

    // Leaves in mCrossings the edges of the face that change sides, in the order they go round it.
    // Edges that do not are marked, so that later faces and cells skip them without evaluating the
    // hyperplane.
    void CollectCrossings(const Face4D& face)
    {
        mCrossings.clear();
        const int n = face.mNumSides;
        for (int i = 0; i < n; ++i)
        {
            Edge4D* e = face.mEdges[i];
            if (!e || (Mark(e) & kNoCross))
                continue;
            // Edge i joins vertices i and i + 1, wrapping at the last. Walking once round returns
            // to the starting side, so with all edges present the changes come in pairs and their
            // signs sum to zero.
            const bool a = Above(face.mVerts[i]);
            if (a == Above(face.mVerts[(i + 1) % n]))
            {
                Mark(e) |= kNoCross | kVisited;
                continue;
            }
            Crossing c;
            c.edge = e;
            CrossingPoint(c.point, e);
            c.sign = a ? 1 : -1;
            mCrossings.push_back(c);
        }
    }

    // The crossing the trace leaves the face through; null when there is none.
    const Crossing* ChooseExit(const Edge4D* entryEdge)
    {
        // Null is returned only if the entry edge is not among the crossings. The returned pointer
        // refers into mCrossings and is valid until the next face is collected.
        int entry = -1;
        for (size_t i = 0; i < mCrossings.size(); ++i)
        {
            if (mCrossings[i].edge == entryEdge)
                entry = int(i);
        }
        if (entry < 0)
            return nullptr;
        // The usual case, any convex face: with two crossings, the other one is the exit.
        if (mCrossings.size() == 2)
            return &mCrossings[size_t(1 - entry)];
        // A star or non-convex face: order the crossings along the line the face is cut in and
        // leave where the winding count returns to its value outside the entry.
        const Vec4D a = mCrossings[size_t(entry)].point;
        // The crossings lie on one line, where the face's plane meets the hyperplane. The one
        // farthest from the entry gives the direction least disturbed by rounding.
        Vec4D b = a;
        double farthest = -1.0;
        for (const Crossing& c : mCrossings)
        {
            Vec4D d;
            Vec4Sub(d, c.point, a);
            if (Vec4LengthSq(d) > farthest)
            {
                farthest = Vec4LengthSq(d);
                b = c.point;
            }
        }
        Vec4D u;
        Vec4Sub(u, b, a);
        // Points the line so that its first component beyond the tolerance is positive. The
        // crossings then sort the same way whichever of them was the entry, which the pairing
        // below depends on.
        for (int axis = 0; axis < 4; ++axis)
        {
            if (std::fabs(u[axis]) > kSectionTol)
            {
                if (u[axis] < 0.0)
                    Vec4Negate(u);
                break;
            }
        }
        for (Crossing& c : mCrossings)
        {
            Vec4D d;
            Vec4Sub(d, c.point, a);
            // u is not normalised, so positions are distances multiplied by its length.
            c.pos = Vec4Dot(u, d);
        }
        // Sorting moves the crossings, so the entry is remembered by its edge and its index is
        // found again afterwards.
        const Edge4D* entryRecord = mCrossings[size_t(entry)].edge;
        // Sides through one point of the line (a vertex, or where two sides of a star cross) meet it
        // at positions that differ by rounding only, and the rounding depends on the entry. They take
        // one position and go in edge order, the same from every entry: the winding count then pairs
        // the crossings alike from either end of a pass. Paired differently on two passes through
        // the face, the trace would not close.
        std::sort(mCrossings.begin(), mCrossings.end(),
                  [](const Crossing& x, const Crossing& y) { return x.pos < y.pos; });
        // Scales the tolerance to positions that carry the length of u: with u of length 3 the tie
        // is 9e-7, a distance of 3e-7 along the line.
        const double tie = kSectionTol * std::max(1.0, Vec4LengthSq(u));
        // Each position is compared with one already replaced by the first of its group, so a
        // group never spreads beyond one tie from its start, however many crossings follow
        // closely.
        for (size_t i = 1; i < mCrossings.size(); ++i)
        {
            if (mCrossings[i].pos - mCrossings[i - 1].pos <= tie)
                mCrossings[i].pos = mCrossings[i - 1].pos;
        }
        std::stable_sort(mCrossings.begin(), mCrossings.end(), [](const Crossing& x, const Crossing& y) {
            return x.pos < y.pos || (x.pos == y.pos && x.edge->mIndex < y.edge->mIndex);
        });
        const int count = int(mCrossings.size());
        std::vector<int>& running = mRunning;
        running.assign(size_t(count), 0);
        int sum = 0;
        // running[i] is the winding count just after crossing i. A line through the core of a
        // five-pointed star has signs +1, +1, -1, -1 and counts 1, 2, 1, 0, which pairs crossing 0
        // with 3 and 1 with 2. A notched face with +1, -1, +1, -1 has counts 1, 0, 1, 0 and pairs
        // 0 with 1 and 2 with 3.
        for (int i = 0; i < count; ++i)
        {
            sum += mCrossings[size_t(i)].sign;
            running[size_t(i)] = sum;
            if (mCrossings[size_t(i)].edge == entryRecord)
                entry = i;
        }
        const int w0 = entry > 0 ? running[size_t(entry - 1)] : 0;
        const int w1 = running[size_t(entry)];
        // The count before and after the entry tells which way the inside lies: a growing
        // magnitude means going forward along the line, otherwise the search goes back.
        const bool entering = std::abs(w0) < std::abs(w1);
        int exit = -1;
        if (entering)
        {
            for (int i = entry + 1; i < count && exit < 0; ++i)
            {
                if (running[size_t(i)] == w0)
                    exit = i;
            }
        }
        else
        {
            // running[i] is also the count just before crossing i + 1, so finding the outside
            // value at i makes i + 1 the exit. In the star above, entering at crossing 2 has w1 =
            // 1, found at i = 0, so the exit is 1.
            for (int i = entry - 1; i >= 0 && exit < 0; --i)
            {
                if (running[size_t(i)] == w1)
                    exit = i + 1;
            }
            // Before the first crossing the count is 0, which running does not store, so a search
            // for 0 that finds nothing ends at the first crossing.
            if (exit < 0 && w1 == 0)
                exit = 0;
        }
        // If no partner is found, the trace goes on through the next crossing, wrapping to the
        // first. The flag is kept on the polytope, so the message is not repeated by later builds
        // while it stays set.
        if (exit < 0 || exit == entry)
        {
            if (!mPolytope.mSectionExitErrorShown)
            {
                mPolytope.mSectionExitErrorShown = true;
                ErrorMessage("Failed to find exit-edge in face");
            }
            exit = entry + 1 < count ? entry + 1 : 0;
        }
        return &mCrossings[size_t(exit)];
    }

    // Each crossing edge still unvisited starts a new polygon, so a cell that the hyperplane cuts
    // into several pieces yields one polygon for each.
    void CutCell(Cell4D& cell)
    {
        for (int i = 0; i < cell.mNumEdges; ++i)
        {
            Edge4D* e0 = cell.mEdges[i];
            if (!e0 || (Mark(e0) & (kNoCross | kVisited)))
                continue;
            if (Above(e0->mVerts[0]) == Above(e0->mVerts[1]))
            {
                Mark(e0) |= kNoCross | kVisited;
                continue;
            }
            // The faces around an edge are stored in step with its cells: the slot of this cell
            // also gives one of the two faces it has there.
            const int slot = e0->IndexOfCell(&cell);
            if (slot < 0 || e0->mNumFaces <= 0)
                continue;
            Face4D* face = e0->mFaces[slot];
            const int side = face ? face->IndexOfEdge(e0) : -1;
            if (side < 0)
                continue;
            const Vert4D* s = face->mVerts[side];
            const Vert4D* e = face->mVerts[(side + 1) % face->mNumSides];
            const bool firstCell = face->mNumCells > 0 && face->mCells[0] == &cell;
            // Fixes the winding from how the start edge runs through the cut and from which side
            // of the face the cell is on. For the face's first cell, a value falling along the
            // edge keeps the traced order and a rising one reverses it; for the other cell it is
            // the opposite.
            const bool reversed = (Value(e->mPos) < Value(s->mPos)) != firstCell;
            Trace(cell, e0, face, reversed);
        }
        // Without this, the next cell sharing these edges would take them as already traced and
        // lose its polygon.
        for (int i = 0; i < cell.mNumEdges; ++i)
        {
            if (cell.mEdges[i])
                Mark(cell.mEdges[i]) &= uint8_t(~kVisited);
        }
    }

    // Follows the cut round the cell: cross the current face to its exit edge, step to the cell's
    // other face at that edge, and repeat until the start edge comes up again. The points, edges
    // and faces are kept in step, entry i being where the trace entered face i and through which
    // edge.
    void Trace(Cell4D& cell, Edge4D* e0, Face4D* face, bool reversed)
    {
        mPoints.clear();
        mEdges.clear();
        mFaces.clear();
        Edge4D* edge = e0;
        Vec4D point;
        CrossingPoint(point, e0);
        bool closed = false;
        // No trace can visit more edges than the polytope has, so the guard ends the loop even if
        // the links never lead back.
        for (int guard = mPolytope.mNumEdges + 1; guard > 0; --guard)
        {
            Mark(edge) |= kVisited;
            // A cut through a vertex meets several edges at practically one point. Only the first
            // is kept, while the trace still moves on through the others.
            if (mPoints.empty() || !Vec4Equal(mPoints.back(), point, kSectionTol))
            {
                mPoints.push_back(point);
                mEdges.push_back(edge);
                mFaces.push_back(face);
            }
            CollectCrossings(*face);
            const Crossing* exit = ChooseExit(edge);
            if (!exit)
                break;
            Edge4D* x = exit->edge;
            const int slot = x->IndexOfCell(&cell);
            if (slot < 0)
                break;
            // Only a return to the start edge closes the loop. Meeting another visited edge means
            // the trace has run into itself or an earlier one.
            if (Mark(x) & kVisited)
            {
                closed = x == e0;
                break;
            }
            // The cell's two faces at an edge sit at its slot and the one after, wrapping round,
            // so if the first is the face just crossed, the second is taken.
            Face4D* next = x->mFaces[slot];
            if (next == face)
                next = x->mFaces[(slot + 1) % x->mNumFaces];
            point = exit->point;
            edge = x;
            face = next;
        }
        // Reported once per build. The points gathered so far still become a polygon, closed by a
        // straight side from the last to the first.
        if (!closed && !mUnclosedReported)
        {
            mUnclosedReported = true;
            GetShell().SetViewMessage(mView,
                                      "Error creating face as cross-section of cell.\nCross-section will not be closed.");
        }
        // The duplicate check in the loop compares neighbours only, so the last point against the
        // first is checked here.
        if (mPoints.size() > 1 && Vec4Equal(mPoints.back(), mPoints.front(), kSectionTol))
        {
            mPoints.pop_back();
            mEdges.pop_back();
            mFaces.pop_back();
        }
        if (!mPoints.empty())
            mPolytope.AddSectionPolygon(int(mPoints.size()), mPoints.data(), mEdges.data(), mFaces.data(), &cell,
                                        reversed, mFrame);
    }

    Polytope4D& mPolytope;
    Hyperplane mPlane;
    const Mat4& mFrame;
    void* mView;
    double mThreshold;
    // Indexed by edge index and kept across cells, unlike the lists below, which are scratch space
    // refilled for each face or trace and are members so that their storage is reused.
    std::vector<uint8_t> mMarks;
    std::vector<Crossing> mCrossings;
    std::vector<int> mRunning;
    std::vector<Vec4D> mPoints;
    std::vector<Edge4D*> mEdges;
    std::vector<Face4D*> mFaces;
    bool mUnclosedReported = false;
};

// The section is one dimension lower than the polytope: its faces stand for cells, its edges for
// faces and its vertices for edges, and selection and labels are translated accordingly. Some
// callbacks capture the polytope, so they must not be called after it is gone.
void SetSectionCallbacks(RenderMesh& mesh, Polytope4D* self)
{
    RenderMeshCallbacks callbacks;
    callbacks.faceColor = &VertFigureFaceColor;
    callbacks.faceSelected = &IsSelectedCellItem;
    callbacks.edgeSelected = [self](const MeshEdge& edge) {
        const Face4D* selected = GetSelection4D().mFace;
        // Indices are numbered per polytope, so the owner is compared as well; otherwise a face of
        // another polytope with the same index would show as selected.
        return selected && selected->mOwner == self && uint32_t(selected->mIndex) == edge.mExtra;
    };
    callbacks.vertexSelected = [](const MeshPoint& point) {
        const Edge4D* selected = GetSelection4D().mEdge;
        return selected && point.mData == selected;
    };
    callbacks.faceHidden = &IsVertFigureFaceHidden;
    callbacks.faceLabel = [](const MeshFace& face) {
        const auto* cell = static_cast<const Cell4D*>(face.mOwner);
        const bool types = (GetDiagnosticLabelFlags() & kDiagnosticFaceTypeNumbers) != 0;
        return NumberText4D(types ? CellType4D::GetNumber(cell->mType) : Cell4D::GetNumber(cell));
    };
    callbacks.edgeLabel = [self](const MeshEdge& edge) {
        const int flags = GetDiagnosticLabelFlags();
        const Face4D* face = self->GetFace(int(edge.mExtra));
        if (!face)
            return std::string();
        // If both flags are set, the type number wins.
        if (flags & kDiagnosticEdgeTypeNumbers)
            return NumberText4D(FaceType4D::GetNumber(face->mType));
        if (flags & kDiagnosticEdgeNumbers)
            return NumberText4D(Face4D::GetNumber(face));
        return std::string();
    };
    callbacks.vertexLabel = [](const MeshPoint& point) {
        const auto* edge = static_cast<const Edge4D*>(point.mData);
        const bool types = (GetDiagnosticLabelFlags() & kDiagnosticVertexTypeNumbers) != 0;
        return NumberText4D(types ? EdgeType4D::GetNumber(edge->mType) : Edge4D::GetNumber(edge));
    };
    mesh.SetCallbacks(callbacks);
}
}  // namespace

// ---- Depth and hyperplane ----

double Polytope4D::GetSectionDepth(const Mat4& frame, double ratio, double* smallest, double* largest) const
{
    Vec4D s;
    frame.GetColumn(s, 3);
    // Starts the range inverted, so the first vertex sets both ends. A polytope without vertices
    // leaves it inverted, which the test below turns into a depth of 0.
    double low = 9.99999e99, high = -9.99999e99;
    for (const Vert4D* v = FirstVert(*this); v; v = Next(v))
    {
        const double along = Vec4Dot(s, v->mPos);
        low = std::min(low, along);
        high = std::max(high, along);
    }
    if (smallest)
        *smallest = low;
    if (largest)
        *largest = high;
    if (low > high)
        return 0.0;
    // Ratio 0 is the highest vertex along the fourth axis of the frame and ratio 1 the lowest:
    // between 2 and -2, a ratio of 0.25 cuts at depth 1.
    return high + (low - high) * ratio;
}

void Polytope4D::GetSectionHyperplane(Hyperplane& out, const Mat4& frame, double ratio) const
{
    frame.GetColumn(out.n, 3);
    // Negated so that a point at the section depth along the normal has the value zero.
    out.d = -GetSectionDepth(frame, ratio);
}

double Polytope4D::GetSectionDepth() const
{
    const SceneParameters& scene = GetSceneParameters();
    return GetSectionDepth(scene.sliceMatrix, scene.sliceRatio);
}

void Polytope4D::GetSectionHyperplane(Hyperplane& out) const
{
    const SceneParameters& scene = GetSceneParameters();
    GetSectionHyperplane(out, scene.sliceMatrix, scene.sliceRatio);
}

// ---- The section mesh ----

void Polytope4D::CreateCrossSection(void* view)
{
    const SceneParameters& scene = GetSceneParameters();
    CreateCrossSection(scene.sliceMatrix, scene.sliceRatio, view);
}

void Polytope4D::CreateCrossSection(const Mat4& frame, double ratio, void* view)
{
    RenderMesh& mesh = *mSectionMesh;
    // A valid mesh is kept without comparing the frame or ratio, so whoever changes the slice must
    // invalidate the mesh first.
    if (mesh.IsValid())
        return;
    mesh.Clear();
    if (mFlags & (kNoCellsFormed | kNotClosed))
        return;
    mesh.mFlags = RenderMesh::kRegionRule1 | ((mFlags & kNotOrientable) ? RenderMesh::kRegionRule2 : 0);
    SetSectionCallbacks(mesh, this);
    mesh.mSizingCount = GetSphereSizeCount(mNumEdges);
    SetMeshLengths(mesh, GetMeanEdgeLength());
    // Both must come before the builder runs: it finds edge marks by edge index, and the mesh
    // edges carry face indices that the callbacks look up.
    EnsureIndices(Element4D::kEdgeKind);
    EnsureIndices(Element4D::kFaceKind);
    Hyperplane plane;
    GetSectionHyperplane(plane, frame, ratio);
    SectionBuilder(*this, plane, frame, view).Run();
}

void Polytope4D::AddSectionPolygon(int count, const Vec4D* points, Edge4D* const* edges, Face4D* const* faces,
                                   Cell4D* cell, bool reversed, const Mat4& frame)
{
    // The points share one coordinate along the frame's fourth column, the cut's normal, so the
    // dot products with the other three columns are their full position within the section.
    Vec4D c0, c1, c2;
    frame.GetColumn(c0, 0);
    frame.GetColumn(c1, 1);
    frame.GetColumn(c2, 2);
    RenderMesh& mesh = *mSectionMesh;
    mesh.AddFace(cell);
    for (int k = 0; k < count; ++k)
    {
        const int i = reversed ? count - 1 - k : k;
        // faces[i] holds the side from point i to point i + 1. Walking backwards, the side leaving
        // point i is the one that arrived there, so the previous face is taken: with four points,
        // point 3 goes to point 2 through faces[2].
        const Face4D* face = reversed ? faces[(i + count - 1) % count] : faces[i];
        const Vec4D& p = points[i];
        mesh.AddFaceVertex(&mesh.mFaces[size_t(mesh.mNumFaces - 1)],
                           Vec3D{Vec4Dot(p, c0), Vec4Dot(p, c1), Vec4Dot(p, c2)}, edges[i],
                           face ? uint32_t(face->mIndex) : 0u);
    }
}

namespace
{
// The loops of a polygon that passes some point more than once (a section through the crossing of
// two sides of a star cell): cut at each point met again, so that no face holds a corner twice. A
// loop of fewer than three corners encloses nothing and is left out.
void SplitAtRepeatedCorners(const std::vector<int>& corners, std::vector<std::vector<int>>& loops)
{
    std::vector<int> path;
    for (const int corner : corners)
    {
        const auto seen = std::find(path.begin(), path.end(), corner);
        if (seen != path.end())
        {
            if (path.end() - seen >= 3)
                loops.emplace_back(seen, path.end());
            // The repeated corner stays in the path as the place to continue from. Corners 0 1 2 3
            // 1 4 give the loop 1 2 3 at the second 1, leave 0 1, and end with the loop 0 1 4.
            path.erase(seen + 1, path.end());
        }
        else
            path.push_back(corner);
    }
    if (path.size() >= 3)
        loops.push_back(std::move(path));
}
}  // namespace

// Turns a mesh into a model whose faces refer to the mesh's merged points by index. Returns null
// if the mesh is not valid, the model cannot be created, or the split faces exceed the size a
// model allows.
std::unique_ptr<SimplePoly> MeshToSimplePoly(RenderMesh& mesh, uint32_t flags)
{
    std::unique_ptr<SimplePoly> poly = mesh.IsValid() ? mesh.CreateSimplePoly(flags) : nullptr;
    if (!poly)
        return nullptr;
    poly->mFlags |= SimplePoly::kFrom4D;
    if (flags & RenderMesh::kNoFaces)
        return poly;
    // The mesh merged corners within its tolerance: each corner takes its nearest point. That point
    // is no farther than the one the corner was merged into, within the tolerance in each
    // coordinate, so a window of twice the tolerance holds it; one found no farther than the
    // window's half-width is nearer than any outside. A corner the merge never saw gets a look at
    // every point. A net of a big polytope has a hundred thousand corners.
    std::vector<Vec3D> points(size_t(std::max(mesh.mNumPoints, 0)));
    for (size_t i = 0; i < points.size(); ++i)
        points[i] = mesh.mPoints[i].mPos;
    constexpr double kWindow = 2.0 * kTol;
    const PointCells near(std::move(points), kWindow);
    std::vector<std::vector<int>> loops;
    std::vector<int> corners;
    for (int f = 0; f < mesh.mNumFaces; ++f)
    {
        const MeshFace& face = mesh.mFaces[size_t(f)];
        corners.clear();
        for (int k = 0; k < face.mNumVerts; ++k)
        {
            const Vec3D& p = mesh.mVerts[size_t(face.mFirstVert + k)].mPos;
            int nearest = -1;
            double least = 9.99999e99;
            auto consider = [&](int i) {
                const double d = Vec3Distance(p, mesh.mPoints[size_t(i)].mPos);
                // Equal distances go to the lower index, so the result does not depend on the
                // order in which the cells are visited.
                if (d < least || (d == least && i < nearest))
                {
                    least = d;
                    nearest = i;
                }
            };
            near.VisitNear(p, consider);
            // Something found beyond the window's half-width may not be the nearest, since a
            // closer point could lie outside the window, so the search starts over on every point.
            if (nearest < 0 || least > kWindow)
            {
                least = 9.99999e99;
                for (int i = 0; i < mesh.mNumPoints; ++i)
                    consider(i);
            }
            corners.push_back(std::max(nearest, 0));
        }
        SplitAtRepeatedCorners(corners, loops);
    }
    // Splitting and dropping loops can change the number of faces, which is given when a model is
    // constructed. A new one is made with the same vertices and flags.
    if (int(loops.size()) != poly->mNumFaces)
    {
        const int numPoints = poly->mNumVerts;
        if (!SimplePoly::CheckSize(numPoints, int64_t(loops.size())))
            return nullptr;
        auto resized = std::make_unique<SimplePoly>(numPoints, int(loops.size()));
        for (int i = 0; i < numPoints; ++i)
            resized->mVerts[size_t(i)].SetPos(poly->mVerts[size_t(i)].mPos);
        resized->mFlags = poly->mFlags;
        poly = std::move(resized);
    }
    // Every face is rewritten from the loops even when the counts agree, because one face split
    // and another dropped would leave the count unchanged.
    for (size_t f = 0; f < loops.size(); ++f)
    {
        SimpleFace& out = poly->mFaces[f];
        out.SetNumVerts(int(loops[f].size()));
        for (size_t k = 0; k < loops[f].size(); ++k)
            out.SetVertByIndex(int(k), loops[f][k]);
    }
    return poly;
}

std::unique_ptr<SimplePoly> Polytope4D::CrossSectionToModel(uint32_t flags, void* view)
{
    CreateCrossSection(view);
    return MeshToSimplePoly(*mSectionMesh, flags);
}

// ---- The automatic direction ----

bool Polytope4D::GetAutoCrossSectionDirection(Vec4D& out)
{
    // Looks for the cell or vertex type with the fewest distinct directions, then returns a unit
    // direction taken from one of its members. For a tesseract with one type of each, 8 cells beat
    // 16 vertices, and the direction is a cell normal.
    double best = 9999999.0;
    int bestCount = 0;
    const CellType4D* bestCells = nullptr;
    const VertType4D* bestVerts = nullptr;
    for (const CellType4D* type = mFirstCellType; type; type = static_cast<const CellType4D*>(type->next))
    {
        const Cell4D* first = type->mFirst;
        if (!first)
            continue;
        // Counts the cells of this type that share the hyperplane of the first. The links may form
        // a ring or end in null, and the guard stops a chain that never returns to its start.
        int d = 0;
        const Cell4D* c = first;
        for (int guard = mNumCells + 1; c && guard > 0; --guard)
        {
            if (c->mType == type)
                ++d;
            c = c->mNextCorealmic;
            if (c == first)
                break;
        }
        // Estimates the distinct hyperplanes by taking the first cell's as typical: 24 cells with
        // 2 in each give 12. The maximum with 1 avoids a division by zero.
        const double e = double(type->mCount) / std::max(d, 1);
        if (e < best || (e == best && first->mNumFaces > bestCount))
        {
            best = e;
            bestCount = first->mNumFaces;
            bestCells = type;
        }
    }
    for (const VertType4D* type = mFirstVertType; type; type = static_cast<const VertType4D*>(type->next))
    {
        const Vert4D* first = type->mFirst;
        if (!first)
            continue;
        int d = 0;
        const Vert4D* v = first;
        for (int guard = mNumVerts + 1; v && guard > 0; --guard)
        {
            if (v->mType == type)
                ++d;
            v = v->mNextCoincident;
            if (v == first)
                break;
        }
        const double e = double(type->mCount) / std::max(d, 1);
        // Vertex types compete with the best cell type found above, so a tie compares this
        // vertex's edge count with that cell's face count.
        if (e < best || (e == best && first->mNumEdges > bestCount))
        {
            best = e;
            bestCount = first->mNumEdges;
            bestVerts = type;
            bestCells = nullptr;
        }
    }
    if (bestVerts)
    {
        // Among the members, picks the one whose direction is nearest to perpendicular to the
        // first, by the smallest absolute dot product; the first itself is the fallback. Of equal
        // candidates the earliest in the list is kept.
        const Vec4D& reference = bestVerts->mFirst->mPos;
        const Vert4D* pick = bestVerts->mFirst;
        double least = 9.99999e99;
        for (const Vert4D* v = bestVerts->mFirst; v; v = v->mNextOfType)
        {
            const double dot = std::fabs(Vec4Dot(v->mPos, reference));
            if (dot < least)
            {
                least = dot;
                pick = v;
            }
        }
        out = pick->mPos;
    }
    else if (bestCells)
    {
        // The same choice as for vertices, with the cells' normals in place of positions.
        const Vec4D& reference = bestCells->mFirst->mPlane.n;
        const Cell4D* pick = bestCells->mFirst;
        double least = 9.99999e99;
        for (const Cell4D* c = bestCells->mFirst; c; c = c->mNextOfType)
        {
            const double dot = std::fabs(Vec4Dot(c->mPlane.n, reference));
            if (dot < least)
            {
                least = dot;
                pick = c;
            }
        }
        out = pick->mPlane.n;
    }
    else
        return false;
    const double length = Vec4Length(out);
    // A vertex at the origin gives no direction. The output has been written by then, so it is
    // meaningful only when true is returned.
    if (length < 1e-12)
        return false;
    Vec4Div(out, length);
    return true;
}
