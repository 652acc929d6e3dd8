/*
 * Grows the faces around one vertex after another and gathers them into cells at the end. Reach
 * turns a point into a queued vertex; MatchVertexFigureAt lists the placements that suit a
 * vertex's faces; RetestCandidates thins that list once neighbours have added faces;
 * FitVertexFigurePlacement applies the one its caller chose. Applying a placement records each new
 * face at its corners, which is what later matching reads. What is known of a vertex sits in
 * mInfos by serial, and the order of placement in mPlaced. MakeCells works from these records, so
 * it has to run after the last placement and before Clear.
 */
#include "polytope4d/VertexFigureGrowth.h"

#include "kernel/ColorRGB.h"
#include "kernel/Messages.h"
#include "kernel/SineTable.h"
#include "model/FaceVert.h"
#include "polytope4d/ElementLists4D.h"
#include "polytope4d/Polytope4D.h"
#include "polytope4d/VertexFigureTemplate.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <utility>
#include <vector>

// Placing copies of the vertex figure at the vertices of a growing polychoron: candidate maps from
// one face at a vertex, their test against every face the vertex has, and the faces and cells a
// chosen placement makes.

namespace
{
constexpr double kPosTol = 1e-4;  // positions of vertices are told apart at this distance
constexpr double kDirTol = 1e-7;

bool Unit(Vec4D& v)
{
    const double length = Vec4Length(v);
    if (length < kDirTol)
        return false;
    // Not snapped to zero: over a long growth the snapped bits would add up to a vertex's tolerance.
    Vec4Div(v, length);
    return true;
}

// The neighbours of the vertex in the face, before and after it; false when it is not a corner.
bool NeighboursIn(const Face4D* face, const Vert4D* vert, Vert4D*& before, Vert4D*& after)
{
    const int k = face->FindVert(vert, -1);
    if (k < 0)
        return false;
    const int n = face->mNumSides;
    // n is added before the step back so that corner 0 wraps round: with 5 sides, (0 + 5 - 1) % 5
    // = 4.
    before = face->mVerts[size_t((k + n - 1) % n)];
    after = face->mVerts[size_t((k + 1) % n)];
    return before && after;
}

// Tries the vertices in order, so the lowest index wins when several images lie within the
// tolerance; -1 when none does. The index refers to the figure's mVerts.
int FindImage(const LocalVertexFigure& figure, const VertexFigurePlacement& placement, const Vec4D& pos)
{
    Vec4D image;
    for (size_t i = 0; i < figure.mVerts.size(); ++i)
    {
        placement.Map(image, figure.mVerts[i].mPos);
        if (Vec4Equal(image, pos, kPosTol))
            return int(i);
    }
    return -1;
}

// Ends are compared by address, so both vertices must belong to the same figure.
const TemplateEdge* EdgeBetween(const TemplateVertex& a, const TemplateVertex& b)
{
    for (const TemplateEdge* e : a.mEdges)
    {
        if (e->GetOtherEnd(&a) == &b)
            return e;
    }
    return nullptr;
}

// A placement's images of the figure's vertices, sorted along a direction in general position, so
// that the vertex landing on a point is found by a binary search instead of a walk over them all.
// A figure of 120 vertices fits each new polytope vertex in some 240 ways that are the same
// placement; telling them apart by walks took seconds per growth step.
class SortedImages
{
public:
    SortedImages(const LocalVertexFigure& figure, const VertexFigurePlacement& placement)
    {
        mImages.resize(figure.mVerts.size());
        mOrder.reserve(figure.mVerts.size());
        for (size_t i = 0; i < figure.mVerts.size(); ++i)
        {
            placement.Map(mImages[i], figure.mVerts[i].mPos);
            mOrder.emplace_back(Key(mImages[i]), int(i));
        }
        std::sort(mOrder.begin(), mOrder.end());
    }

    // The first vertex whose image is at pos, as FindImage; -1 when none is.
    int Find(const Vec4D& pos) const
    {
        // Points equal within the tolerance in each coordinate have keys this close (with room
        // for rounding; the test below decides).
        const double reach = 2.0 * kPosTol * (std::fabs(kDirection.x) + std::fabs(kDirection.y) + std::fabs(kDirection.z) +
                                        std::fabs(kDirection.w));
        // The four components of kDirection add up to about 1.944, so two equal points have keys
        // at most 0.000194 apart; reach is twice that.
        const double key = Key(pos);
        // Index -1 sorts before any real one, so an entry whose key is exactly key - reach is
        // still included.
        auto it = std::lower_bound(mOrder.begin(), mOrder.end(), std::make_pair(key - reach, -1));
        int found = -1;
        for (; it != mOrder.end() && it->first <= key + reach; ++it)
        {
            // Entries come by key and not by index, so the window is read to its end to find the
            // lowest index.
            if ((found < 0 || it->second < found) && Vec4Equal(mImages[size_t(it->second)], pos, kPosTol))
                found = it->second;
        }
        return found;
    }

private:
    static constexpr Vec4D kDirection{0.5257311, 0.3090170, 0.6180340, 0.4911393};
    static double Key(const Vec4D& p) { return Vec4Dot(p, kDirection); }

    std::vector<Vec4D> mImages;
    std::vector<std::pair<double, int>> mOrder;
};

// Both placements put the figure's edges of each class in the same places.
bool SamePlacement(const LocalVertexFigure& figure, const VertexFigurePlacement& p, const SortedImages& q,
                   std::vector<int>& to)
{
    // to[i] becomes the vertex on whose image under q the image of vertex i under p falls. The
    // caller lends the vector so that its storage serves many tests.
    to.assign(figure.mVerts.size(), -1);
    Vec4D image;
    for (size_t i = 0; i < figure.mVerts.size(); ++i)
    {
        p.Map(image, figure.mVerts[i].mPos);
        to[i] = q.Find(image);
        if (to[i] < 0)
            return false;
    }
    // Vertices that coincide are not enough: the edges between them must exist in both and carry
    // the same class, or the two placements would make different faces.
    for (const TemplateEdge& e : figure.mEdges)
    {
        const auto a = size_t(e.mEnds[0] - figure.mVerts.data());
        const auto b = size_t(e.mEnds[1] - figure.mVerts.data());
        const TemplateEdge* other = EdgeBetween(figure.mVerts[size_t(to[a])], figure.mVerts[size_t(to[b])]);
        if (!other || other->mClass != e.mClass)
            return false;
    }
    return true;
}

// The sign tells the handedness of the four vectors. It depends on the sign rule of Vec4Cross, so
// MatchVertexFigureAt multiplies it by SeedOrientation, where that rule cancels.
double Det4(const Vec4D& a, const Vec4D& b, const Vec4D& c, const Vec4D& d)
{
    Vec4D n;
    Vec4Cross(n, a, b, c);
    return Vec4Dot(n, d);
}

// The hyperplane through the vertex and the images of the face's corners: unit normal and offset,
// the offset made positive (for a hyperplane through the centre, the first clear component).
bool CellPlane(const VertexFigurePlacement& placement, const TemplateFace& face, const Vec4D& vert, Vec4D& normal,
               double& offset)
{
    // Both ends of each edge go in, so a corner shows up more than once; triples with a repeated
    // corner give a zero normal and are passed over below.
    std::vector<Vec4D> corners;
    for (const TemplateEdge* e : face.mEdges)
    {
        for (const TemplateVertex* end : e->mEnds)
        {
            Vec4D image;
            placement.Map(image, end->mPos);
            Vec4Sub(image, image, vert);
            corners.push_back(image);
        }
    }
    for (size_t i = 0; i < corners.size(); ++i)
        for (size_t j = i + 1; j < corners.size(); ++j)
            for (size_t k = j + 1; k < corners.size(); ++k)
            {
                Vec4Cross(normal, corners[i], corners[j], corners[k]);
                const double length = Vec4Length(normal);
                if (length < 1e-6)
                    continue;
                Vec4Div(normal, length);
                offset = Vec4Dot(normal, vert);
                // A normal and its negative describe the same hyperplane. MakeCells compares
                // normals directly, so one of the two has to be chosen by a fixed rule.
                bool flip = offset < -1e-9;
                if (std::fabs(offset) <= 1e-9)
                {
                    // An offset of zero gives no sign to go by. Normal (0, -0.6, 0.8, 0) is
                    // decided by its second component and becomes (0, 0.6, -0.8, 0).
                    for (int axis = 0; axis < 4; ++axis)
                    {
                        if (std::fabs(normal[axis]) > 1e-6)
                        {
                            flip = normal[axis] < 0.0;
                            break;
                        }
                    }
                }
                if (flip)
                {
                    Vec4Negate(normal);
                    offset = -offset;
                }
                return true;
            }
    return false;
}

double SeedOrientation()
{
    const Vec4D ex{1.0, 0.0, 0.0, 0.0};
    const Vec4D ey{0.0, 1.0, 0.0, 0.0};
    const Vec4D ez{0.0, 0.0, 1.0, 0.0};
    const Vec4D ew{0.0, 0.0, 0.0, 1.0};
    return Det4(ex, ey, ez, ew);
}

// Vectors in the frame of a placement: the figure's three axes and the unit vector to the vertex.
struct Frame
{
    Vec4D origin;
    Vec4D axes[4];

    void ToWorld(Vec4D& out, const Vec4D& local) const
    {
        out = origin;
        for (int k = 0; k < 4; ++k)
            Vec4AddScaledTo(out, local[k], axes[k]);
    }
};

using Mat43 = Vec4D[3];  // three columns

// Inverse of the 3 x 3 matrix; false when it is singular.
bool Invert3(const double g[3][3], double out[3][3])
{
    const double c00 = g[1][1] * g[2][2] - g[1][2] * g[2][1];
    const double c01 = g[1][2] * g[2][0] - g[1][0] * g[2][2];
    const double c02 = g[1][0] * g[2][1] - g[1][1] * g[2][0];
    const double det = g[0][0] * c00 + g[0][1] * c01 + g[0][2] * c02;
    // Written as a negated test so that a NaN determinant is refused too.
    if (!(std::fabs(det) > 1e-300))
        return false;
    out[0][0] = c00 / det;
    out[1][0] = c01 / det;
    out[2][0] = c02 / det;
    out[0][1] = (g[0][2] * g[2][1] - g[0][1] * g[2][2]) / det;
    out[1][1] = (g[0][0] * g[2][2] - g[0][2] * g[2][0]) / det;
    out[2][1] = (g[0][1] * g[2][0] - g[0][0] * g[2][1]) / det;
    out[0][2] = (g[0][1] * g[1][2] - g[0][2] * g[1][1]) / det;
    out[1][2] = (g[0][2] * g[1][0] - g[0][0] * g[1][2]) / det;
    out[2][2] = (g[0][0] * g[1][1] - g[0][1] * g[1][0]) / det;
    return true;
}

// The nearest matrix with orthonormal columns (the polar factor), by Newton's iteration; the
// columns' handedness within their space is kept.
bool OrthonormalPart(Mat43& x)
{
    double norm = 0.0;
    for (const Vec4D& column : x)
        norm += Vec4LengthSq(column);
    if (!(norm > 1e-300))
        return false;
    // The squared lengths now sum to 3, as they do for orthonormal columns, so neither the start
    // nor the stopping test depends on the size of the input.
    for (Vec4D& column : x)
        Vec4Scale(column, std::sqrt(3.0 / norm));
    for (int iteration = 0; iteration < 60; ++iteration)
    {
        double g[3][3];
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                g[i][j] = Vec4Dot(x[i], x[j]);
        double inv[3][3];
        if (!Invert3(g, inv))
            return false;
        double change = 0.0;
        Mat43 next;
        for (int j = 0; j < 3; ++j)
        {
            // next is half of x plus half of x times the inverse of g. This turns each stretch s
            // into (s + 1/s) / 2 and leaves the directions alone: 2 goes to 1.25, then 1.025, then
            // 1.0003.
            Vec4ScaleTo(next[j], x[j], 0.5);
            for (int i = 0; i < 3; ++i)
                Vec4AddScaledTo(next[j], 0.5 * inv[i][j], x[i]);
            Vec4D d;
            Vec4Sub(d, next[j], x[j]);
            change += Vec4LengthSq(d);
        }
        // Copied only now, since every new column is computed from all three old ones.
        for (int j = 0; j < 3; ++j)
            x[j] = next[j];
        if (change < 1e-30)
            return true;
    }
    // Rounding can hold the change just above the threshold, so running out of steps is not a
    // failure.
    return true;
}

// Centre of the circle through three points.
bool CircleCentre(const Vec4D& v, const Vec4D& a, const Vec4D& b, Vec4D& centre)
{
    Vec4D u, w;
    Vec4Sub(u, a, v);
    Vec4Sub(w, b, v);
    const double uu = Vec4Dot(u, u);
    const double ww = Vec4Dot(w, w);
    const double uw = Vec4Dot(u, w);
    // Twice the squared area of the parallelogram on u and w, which goes to zero as the three
    // points fall in line; the test below is relative to the lengths, so scale does not matter.
    // For v at the origin, u = (2, 0) and w = (0, 2) it is 32 and both factors are 0.5, which
    // gives the centre (1, 1).
    const double denom = 2.0 * (uu * ww - uw * uw);
    if (!(denom > 1e-12 * uu * ww))
        return false;
    centre = v;
    Vec4AddScaledTo(centre, ww * (uu - uw) / denom, u);
    Vec4AddScaledTo(centre, uu * (ww - uw) / denom, w);
    return true;
}
}  // namespace

VertexFigurePlacement VertexFigureGrowth::RefinedPlacement(const Vert4D* vert,
                                                           const VertexFigurePlacement& placement)
{
    VertexFigurePlacement refined;
    // Starts as the given placement, so that each early return below hands that back unchanged. It
    // is copied member by member because mNext is an owning pointer.
    refined.mCentre = placement.mCentre;
    refined.mFlags = placement.mFlags;
    for (int k = 0; k < 3; ++k)
        refined.mAxes[k] = placement.mAxes[k];
    Vec4D p = vert->mPos;
    if (!Unit(p))
        return refined;
    const LocalVertexFigure& figure = mTemplate;
    std::vector<bool> used(figure.mVerts.size(), false);
    // A small pull towards the given axes fixes the directions the neighbours leave open.
    double weight = 0.0;
    Mat43 m;
    for (int k = 0; k < 3; ++k)
        Vec4Set(m[k], 0.0, 0.0, 0.0, 0.0);
    int count = 0;
    for (const Face4D* face : Info(vert).faces)
    {
        Vert4D* ends[2] = {};
        if (!NeighboursIn(face, vert, ends[0], ends[1]))
            continue;
        for (const Vert4D* end : ends)
        {
            const int i = FindImage(figure, placement, end->mPos);
            if (i < 0 || used[size_t(i)])
                continue;
            used[size_t(i)] = true;
            Vec4D y;
            Vec4Sub(y, end->mPos, placement.mCentre);
            // The part along p is removed, so the fitted axes stay perpendicular to the direction
            // of the vertex.
            Vec4AddScaledTo(y, -Vec4Dot(y, p), p);
            const Vec3D& x = figure.mVerts[size_t(i)].mPos;
            // Sums the products of figure coordinates and measured vectors; the orthonormal part
            // of that sum is the least-squares fit.
            for (int k = 0; k < 3; ++k)
                Vec4AddScaledTo(m[k], x[k], y);
            weight += Vec3LengthSq(x);
            ++count;
        }
    }
    if (count < 2)
        return refined;
    for (int k = 0; k < 3; ++k)
    {
        Vec4D axis = placement.mAxes[k];
        Vec4AddScaledTo(axis, -Vec4Dot(axis, p), p);
        Vec4AddScaledTo(m[k], 1e-6 * weight, axis);
    }
    if (!OrthonormalPart(m))
        return refined;
    for (int k = 0; k < 3; ++k)
        refined.mAxes[k] = m[k];
    return refined;
}

namespace
{

// Finds the root of a slot's group and shortens the path on the way, so that later searches take
// fewer steps.
int Find(std::vector<int>& parent, int i)
{
    while (parent[size_t(i)] != i)
    {
        parent[size_t(i)] = parent[size_t(parent[size_t(i)])];
        i = parent[size_t(i)];
    }
    return i;
}
}  // namespace

// Keeps references, so the polytope and the template must outlive the growth; the destructor still
// walks the polytope's vertices.
VertexFigureGrowth::VertexFigureGrowth(Polytope4D& polytope, const VertexFigureTemplate& figure, double rho,
                                       double w0)
    : mPolytope(polytope), mTemplate(figure), mRho(rho), mW0(w0)
{
}

VertexFigureGrowth::~VertexFigureGrowth()
{
    Clear();
}

// Growing mInfos moves its elements, so the reference is good only until a call with a higher
// serial. Code that calls Reach must fetch it again afterwards.
VertexFigureGrowth::VertInfo& VertexFigureGrowth::Info(const Vert4D* vert)
{
    const auto serial = size_t(vert->mSerial);
    if (serial >= mInfos.size())
        mInfos.resize(serial + 1);
    return mInfos[serial];
}

Vert4D* VertexFigureGrowth::Reach(const Vec4D& point, int key)
{
    Vec4D pos = point;
    const double length = Vec4Length(pos);
    if (length > kDirTol)
        Vec4Scale(pos, mRho / length);
    Vert4D* vert = mPolytope.FindOrCreateVert(pos);
    if (!vert)
        return nullptr;

    // Only the first visit sets the key and queues the vertex; a vertex met again keeps its key.
    if (!(vert->mFlags & kReached))
    {
        vert->mFlags |= kReached;
        Info(vert).key = key;
        mQueue.push_back(vert);
    }
    return vert;
}

int VertexFigureGrowth::ClassOf(const Face4D* face) const
{
    const auto it = mFaceClasses.find(face);
    return it == mFaceClasses.end() ? -1 : it->second;
}

int VertexFigureGrowth::MatchVertexFigureAt(Vert4D* vert)
{
    VertInfo& info = Info(vert);
    if (!info.figure)
    {
        info.figure = mTemplate.MakeLocalCopy();
        info.figure->mKey = info.key;
        // The vertex borrows the figure, which stays owned by info. It lives on the heap, so the
        // pointer holds when mInfos grows.
        vert->mVertFigure = info.figure.get();
    }
    LocalVertexFigure& figure = *info.figure;
    figure.ClearCandidates();
    vert->mFlags &= ~kMustRematch;

    Vec4D p = vert->mPos;
    if (!Unit(p))
        return 0;
    Vec4D e;
    Vec4ScaleTo(e, p, mW0);
    // The reference face: its two neighbours of the vertex must not lie on one line through e.
    const Face4D* reference = nullptr;
    Vec4D a, b;
    for (const Face4D* face : info.faces)
    {
        Vert4D* before = nullptr;
        Vert4D* after = nullptr;
        if (!NeighboursIn(face, vert, before, after))
            continue;
        Vec4Sub(a, before->mPos, e);
        Vec4Sub(b, after->mPos, e);
        if (!Unit(a) || Vec4Parallel(a, b, kPosTol))
            continue;
        Vec4AddScaledTo(b, -Vec4Dot(b, a), a);
        if (!Unit(b))
            continue;
        reference = face;
        break;
    }
    if (!reference)
        return 0;
    const int cls = ClassOf(reference);
    Vec4D c;
    Vec4Cross(c, p, a, b);
    if (!Unit(c))
        return 0;

    // The candidates found so far, in the form the duplicate test reads.
    std::vector<SortedImages> candidates;
    std::vector<int> landings;
    // Each figure vertex r in turn is laid towards the neighbour before, and the other end of an
    // edge of the reference face's class towards the neighbour after. A tetrahedron with one edge
    // class gives 4 x 3 x 2 = 24 trials, which for a regular one are all the same placement.
    for (const TemplateVertex& r : figure.mVerts)
    {
        Vec3D o = r.mPos;
        if (!Vec3Normalize(o))
            continue;
        for (const TemplateEdge* edge : r.mEdges)
        {
            if (edge->mClass != cls)
                continue;
            Vec3D x = edge->GetOtherEnd(&r)->mPos;
            if (!Vec3Normalize(x) || Vec3Parallel(x, o, kPosTol))
                continue;
            Vec3AddScaledTo(x, -Vec3Dot(x, o), o);
            if (!Vec3Normalize(x))
                continue;
            Vec3D y;
            Vec3Cross(y, o, x);
            // One edge fixes the map except for a reflection, so both sides of its plane are
            // tried.
            for (const double side : {1.0, -1.0})
            {
                auto placement = std::make_unique<VertexFigurePlacement>();
                placement->mCentre = e;
                for (int k = 0; k < 3; ++k)
                {
                    Vec4D& axis = placement->mAxes[k];
                    Vec4ScaleTo(axis, a, o[k]);
                    Vec4AddScaledTo(axis, x[k], b);
                    Vec4AddScaledTo(axis, side * y[k], c);
                }
                // The axes match directions only, while lengths and angles may still differ; the
                // test compares actual positions, the reference face included.
                if (!FitVertexFigurePlacement(vert, *placement, false))
                    continue;
                bool known = false;
                for (size_t q = 0; q < candidates.size() && !known; ++q)
                    known = SamePlacement(figure, *placement, candidates[q], landings);
                if (known)
                    continue;
                candidates.emplace_back(figure, *placement);
                // Mirrored against the seed, whose axes are the polytope's own x, y, z beside p.
                if (Det4(placement->mAxes[0], placement->mAxes[1], placement->mAxes[2], p) * SeedOrientation() < 0.0)
                    placement->mFlags |= VertexFigurePlacement::kMirrored;
                auto pairs = std::make_unique<VertexFigurePlacement::Pair[]>(1);
                pairs[0] = {const_cast<TemplateVertex*>(&r), nullptr, const_cast<TemplateEdge*>(edge),
                            const_cast<Face4D*>(reference)};
                placement->mPairs = std::move(pairs);
                placement->mNumPairs = 1;
                figure.AddCandidate(std::move(placement));
            }
        }
    }
    return figure.mNumCandidates;
}

// Faces at a vertex are only added during the growth, so a candidate that fails now cannot fit
// later and can be dropped for good.
void VertexFigureGrowth::RetestCandidates(Vert4D* vert)
{
    VertInfo& info = Info(vert);
    vert->mFlags &= ~kMustRematch;
    if (!info.figure)
        return;
    LocalVertexFigure& figure = *info.figure;
    // link is the address of the pointer that owns the current candidate, so the first one is
    // removed like any other; after a removal it already holds the next.
    std::unique_ptr<VertexFigurePlacement>* link = &figure.mFirstCandidate;
    while (*link)
    {
        if (FitVertexFigurePlacement(vert, **link, false))
        {
            link = &(*link)->mNext;
            continue;
        }
        *link = std::move((*link)->mNext);
        --figure.mNumCandidates;
    }
}

bool VertexFigureGrowth::FitVertexFigurePlacement(Vert4D* vert, const VertexFigurePlacement& placement, bool apply)
{
    const LocalVertexFigure& figure = mTemplate;
    VertInfo& info = Info(vert);
    if (!apply)
    {
        for (const Face4D* face : info.faces)
        {
            Vert4D* before = nullptr;
            Vert4D* after = nullptr;
            if (!NeighboursIn(face, vert, before, after))
                return false;
            const int i = FindImage(figure, placement, before->mPos);
            const int j = FindImage(figure, placement, after->mPos);
            if (i < 0 || j < 0)
                return false;
            const TemplateEdge* edge = EdgeBetween(figure.mVerts[size_t(i)], figure.mVerts[size_t(j)]);
            if (!edge || edge->mClass != ClassOf(face) || edge->mN != face->mNumSides)
                return false;
        }
        return true;
    }

    // Read before the Reach calls, which can grow mInfos and leave info dangling.
    const int key = info.key + 1;
    const VertexFigurePlacement placed = RefinedPlacement(vert, placement);
    // The frame of the figure at this vertex: faces are built in it from the template's exact
    // positions, so that the errors of a long growth do not grow with every step.
    Frame frame;
    frame.origin = placed.mCentre;
    for (int k = 0; k < 3; ++k)
        frame.axes[k] = placed.mAxes[k];
    frame.axes[3] = vert->mPos;
    if (!Unit(frame.axes[3]))
        return false;
    // Height of the vertex over the figure's centre: 0.4 for a vertex at distance 1 and a centre
    // at 0.6.
    const double apex = Vec4Dot(vert->mPos, frame.axes[3]) - Vec4Dot(placed.mCentre, frame.axes[3]);
    std::vector<Face4D*> edgeFaces(figure.mEdges.size(), nullptr);
    for (size_t g = 0; g < figure.mEdges.size(); ++g)
    {
        const TemplateEdge& edge = figure.mEdges[g];
        Vec4D pa, pb;
        placed.Map(pa, edge.mEnds[0]->mPos);
        placed.Map(pb, edge.mEnds[1]->mPos);
        Vert4D* va = Reach(pa, key);
        Vert4D* vb = Reach(pb, key);
        // Returning false from here on leaves the vertices and faces made so far in the polytope,
        // with the vertex itself not marked as placed.
        if (!va || !vb || va == vb || va == vert || vb == vert)
        {
            DebugTrace("Placement at vertex %d makes a degenerate face\n", Vert4D::GetNumber(vert));
            return false;
        }
        Face4D* found = nullptr;
        // A face between the same two neighbours, in either order, is the one this edge stands for
        // and is reused; a new one would double it.
        for (Face4D* face : Info(vert).faces)
        {
            Vert4D* before = nullptr;
            Vert4D* after = nullptr;
            if (NeighboursIn(face, vert, before, after) &&
                ((before == va && after == vb) || (before == vb && after == va)))
            {
                found = face;
                break;
            }
        }
        if (!found)
        {
            const int n = edge.mN;
            found = mPolytope.NewFace(n);
            found->mFlags |= edge.mClassBit;
            mFaceClasses[found] = edge.mClass;
            // The vertex is corner 0 with its neighbours at 1 and n - 1, which leaves corners 2 to
            // n - 2 to compute; a triangle is complete already.
            found->SetVert(0, vert);
            found->SetVert(1, vb);
            found->SetVert(n - 1, va);
            if (n > 3)
            {
                // The face's circle through the vertex and its two neighbours, in the frame.
                const Vec3D& a3 = edge.mEnds[0]->mPos;
                const Vec3D& b3 = edge.mEnds[1]->mPos;
                const Vec4D v{0.0, 0.0, 0.0, apex};
                const Vec4D a{a3.x, a3.y, a3.z, 0.0};
                const Vec4D b{b3.x, b3.y, b3.z, 0.0};
                Vec4D centre, t, side;
                if (!CircleCentre(v, a, b, centre))
                    return false;
                Vec4Sub(t, v, centre);
                const double radius = Vec4Length(t);
                Unit(t);
                Vec4Sub(side, b, centre);
                Vec4AddScaledTo(side, -Vec4Dot(side, t), t);
                Unit(side);
                // Corner k lies k * mD nth parts of a turn from the vertex, counted towards b. For
                // n = 5 and mD = 2, corner 2 is at 4/5 and corner 3 at 6/5 of a turn.
                for (int k = 2; k <= n - 2; ++k)
                {
                    double s = 0.0;
                    double co = 1.0;
                    SineTable::SinCos(k * edge.mD, n, s, co);
                    Vec4D local = centre;
                    Vec4AddScaledTo(local, radius * co, t);
                    Vec4AddScaledTo(local, radius * s, side);
                    Vec4D q;
                    frame.ToWorld(q, local);
                    Vert4D* corner = Reach(q, key);
                    if (!corner)
                        return false;
                    found->SetVert(k, corner);
                }
            }
            for (int k = 0; k < n; ++k)
            {
                Vert4D* corner = found->mVerts[size_t(k)];
                std::vector<Face4D*>& faces = Info(corner).faces;
                if (std::find(faces.begin(), faces.end(), found) == faces.end())
                    faces.push_back(found);
                // Their candidates were matched without this face and have to be tested again.
                if (corner != vert)
                    corner->mFlags |= kMustRematch;
            }
        }
        edgeFaces[g] = found;
    }
    VertInfo& done = Info(vert);
    done.centre = placed.mCentre;
    for (int k = 0; k < 3; ++k)
        done.axes[k] = placed.mAxes[k];
    done.edgeFaces = std::move(edgeFaces);
    vert->mFlags |= (placement.mFlags & VertexFigurePlacement::kMirrored) ? kPlacedMirrored : kPlaced;
    mPlaced.push_back(vert);
    return true;
}

// Uses the same push to radius mRho as Reach, so an image is looked up where its vertex would be
// put, but makes nothing.
int VertexFigureGrowth::CountLandings(const VertexFigurePlacement& placement) const
{
    int count = 0;
    for (const TemplateVertex& v : mTemplate.mVerts)
    {
        Vec4D image;
        placement.Map(image, v.mPos);
        const double length = Vec4Length(image);
        if (length > kDirTol)
            Vec4Scale(image, mRho / length);
        if (mPolytope.FindVert(image))
            ++count;
    }
    return count;
}

void VertexFigureGrowth::MakeCells()
{
    const int numTemplateFaces = int(mTemplate.mFaces.size());
    // One slot per placed vertex and figure face; the slots of one cell are joined.
    const int numSlots = int(mPlaced.size()) * numTemplateFaces;
    // Slot pi * numTemplateFaces + f stands for figure face f at placed vertex pi: with 4 figure
    // faces, slot 13 is face 1 at vertex 3. Each slot starts as its own root.
    std::vector<int> parent(static_cast<size_t>(numSlots));
    std::iota(parent.begin(), parent.end(), 0);
    struct Incidence
    {
        int slot;
        Vec4D normal;
        double offset;
    };
    std::unordered_map<const Face4D*, std::vector<Incidence>> around;
    for (size_t pi = 0; pi < mPlaced.size(); ++pi)
    {
        const VertInfo& info = Info(mPlaced[pi]);
        VertexFigurePlacement placement;
        placement.mCentre = info.centre;
        for (int k = 0; k < 3; ++k)
            placement.mAxes[k] = info.axes[k];
        std::vector<Vec4D> normals(static_cast<size_t>(numTemplateFaces));
        std::vector<double> offsets(size_t(numTemplateFaces), 0.0);
        std::vector<bool> valid(size_t(numTemplateFaces), false);
        // Worked out once per figure face, as several edges of it need the same hyperplane below.
        for (int f = 0; f < numTemplateFaces; ++f)
            valid[size_t(f)] = CellPlane(placement, mTemplate.mFaces[size_t(f)], mPlaced[pi]->mPos, normals[size_t(f)],
                                         offsets[size_t(f)]);
        for (size_t g = 0; g < info.edgeFaces.size(); ++g)
        {
            const TemplateEdge& edge = mTemplate.mEdges[g];
            // A figure edge stands for a polytope face and the figure faces beside it for the
            // cells that meet there, so each pair gives one slot round that face.
            for (const TemplateFace* tf : edge.mFaces)
            {
                const auto f = size_t(tf - mTemplate.mFaces.data());
                if (valid[f])
                    around[info.edgeFaces[g]].push_back({int(pi) * numTemplateFaces + int(f), normals[f], offsets[f]});
            }
        }
    }
    const double tol = 1e-6 * std::max(1.0, mRho);
    for (auto& [face, list] : around)
        for (size_t i = 0; i < list.size(); ++i)
            for (size_t j = i + 1; j < list.size(); ++j)
            {
                // Comparing just the slots round one face keeps apart cells that lie in the same
                // hyperplane without a chain of shared faces.
                if (Vec4Equal(list[i].normal, list[j].normal, 1e-6) && std::fabs(list[i].offset - list[j].offset) < tol)
                    parent[size_t(Find(parent, list[i].slot))] = Find(parent, list[j].slot);
            }
    // The faces of each cell in the order met, walking the faces in list order.
    std::unordered_map<int, std::vector<Face4D*>> cellFaces;
    // Keeps the cells in the order met, since an unordered_map gives no fixed order.
    std::vector<int> roots;
    for (Face4D* face = Lists4D::FirstFace(mPolytope); face; face = Lists4D::Next(face))
    {
        const auto it = around.find(face);
        if (it == around.end())
            continue;
        for (const Incidence& inc : it->second)
        {
            const int root = Find(parent, inc.slot);
            std::vector<Face4D*>& faces = cellFaces[root];
            if (faces.empty())
                roots.push_back(root);
            // Each placed corner of a face adds its own slot of the same cell, so the face can
            // turn up several times.
            if (std::find(faces.begin(), faces.end(), face) == faces.end())
                faces.push_back(face);
        }
    }
    for (const int root : roots)
    {
        const std::vector<Face4D*>& faces = cellFaces[root];
        Cell4D* cell = mPolytope.NewCell(int(faces.size()));
        for (size_t i = 0; i < faces.size(); ++i)
            cell->SetFace(int(i), faces[i]);
        // The remainder of the slot number gives back the figure face: 13 % 4 = 1. Without a
        // source face the cell keeps the colour it was made with.
        const FaceVert* source = mTemplate.mFaces[size_t(root % numTemplateFaces)].mFace;
        if (source)
            cell->mColor = ColorToRGB(source->mColor);
    }
}

void VertexFigureGrowth::Clear()
{
    for (Vert4D* vert = Lists4D::FirstVert(mPolytope); vert; vert = Lists4D::Next(vert))
    {
        // Has to happen before mInfos is cleared, which frees the figures these pointers borrow.
        vert->mVertFigure = nullptr;
        vert->mFlags &= ~kMarks;
    }
    mInfos.clear();
    mQueue.clear();
}
