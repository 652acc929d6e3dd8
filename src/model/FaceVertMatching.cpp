/*
 * Decides whether two polygonal elements have the same shape and whether a transform or mirror
 * carries one onto another, and uses the same matching to find symmetries an element has in
 * itself. The matchers first compare cheap facts such as side count, centre and axis, then look
 * for a corner that can stand for corner 0 and walk the remaining corners from there, forwards and
 * backwards. The transform matchers take the images of the key points ready-made, and
 * MatchesUnderTransform computes them when a caller has only the matrix. Mirror lines are found by
 * proposing planes and testing each one. Two further methods walk the model instead: one copies
 * axes around a coplanar ring, the other follows a straight edge from vertex to vertex.
 */
#include "model/FaceVert.h"

#include "kernel/Tolerance.h"
#include "model/ElemList.h"
#include "model/FaceType.h"
#include "model/Poly.h"
#include "model/SymGroup.h"
#include "model/FaceVertCorners.h"

#include <vector>

namespace
{
// Room for the corner images of a face, on the stack up to a few corners: the matchers run once
// per face of a big model, and a heap block each time cost more than the match.
class CornerImages
{
public:
    explicit CornerImages(int n)
    {
        // Eight corners still fit in mLocal; a ninth moves the whole set to the heap, so mData
        // points at one contiguous block either way.
        if (n > kOnStack)
            mHeap.resize(size_t(n));
        mData = n > kOnStack ? mHeap.data() : mLocal;
    }
    Vec3D& operator[](size_t i) { return mData[i]; }
    const Vec3D& operator[](size_t i) const { return mData[i]; }

private:
    static constexpr int kOnStack = 8;
    Vec3D mLocal[kOnStack];
    std::vector<Vec3D> mHeap;
    // Points into this object's own storage, so a member-wise copy would go on reading the
    // source's buffer. Keep it a local that is passed by reference.
    Vec3D* mData;
};

// A corner at infinity is a direction: the opposite direction names the same point.
bool CornerPointMatches(const FaceVert* corner, const Vec3D& image)
{
    // The opposite sign is accepted for infinite corners only; for a finite corner the negated
    // position is a different point.
    return Vec3Equal(corner->mPoint, image, kMatchTol) ||
           (IsInfinite(corner) && Vec3EqualNeg(corner->mPoint, image, kMatchTol));
}

// Corner positions, in model x and y along the polygon's own frame: x towards a chosen corner, z
// the element's axis.
struct PolygonFrame
{
    Vec3D origin, x, y;

    PolygonFrame(const Vec3D& centroid, const Vec3D& towards, const Vec3D& z, double scale) : origin(centroid)
    {
        Vec3Sub(x, towards, centroid);
        // This runs after the default initializer of valid, so the result of the normalisation is
        // what stays.
        valid = Vec3Normalize(x);
        // y must be taken while x still has unit length. After the scaling below it would carry
        // the scale twice.
        Vec3Cross(y, z, x);
        Vec3Scale(x, x, scale);
        Vec3Scale(y, y, scale);
    }

    bool valid = false;  // false: the corner sits on the centroid and gives no direction

    // Compares in-plane coordinates only; any offset along the axis is ignored. The scale sits in
    // x and y, so with radii 2 and 3 the first frame uses 1.5, and a corner 2 along x reads 3,
    // like its partner in the unscaled frame.
    bool SameSpot(const Vec3D& p, const PolygonFrame& other, const Vec3D& q) const
    {
        Vec3D d, e;
        Vec3Sub(d, p, origin);
        Vec3Sub(e, q, other.origin);
        return WithinTol(Vec3Dot(x, d), Vec3Dot(other.x, e), kTol) &&
               WithinTol(Vec3Dot(y, d), Vec3Dot(other.y, e), kTol);
    }
};

// Corners 1.. of a against b's corners from start on, in the direction, by the test.
template <class Test>
bool CornersAgree(int n, int start, int direction, Test test)
{
    // Corner 0 is left out, so the caller must already have matched it with start. The double
    // modulo keeps backward steps in range: with n 5, start 1, direction -1 and j 3, the sum is
    // -2, which becomes index 3.
    for (int j = 1; j < n; ++j)
        if (!test(j, ((start + direction * j) % n + n) % n))
            return false;
    return true;
}

// Either pointer may be null when the caller wants only the yes or no.
void SetMatch(int* start, bool* reversed, int i, bool isReversed)
{
    if (start)
        *start = i;
    if (reversed)
        *reversed = isReversed;
}

// Corner i of the other element may stand for our corner 0 when first(i) holds; ordered matching
// then walks the corners both ways round, unordered matching only asks that every corner has a
// partner.
template <class First, class Matches>
bool FindCornerMatch(int n, First first, Matches matches, bool ordered, int* start, bool* reversed)
{
    for (int i = 0; i < n; ++i)
    {
        if (!first(i))
            continue;
        if (ordered)
        {
            // Forwards is tried first, so an element that fits both ways is reported as not
            // reversed. When nothing fits, start and reversed keep their old values.
            for (int direction : {1, -1})
            {
                if (CornersAgree(n, i, direction, matches))
                {
                    SetMatch(start, reversed, i, direction < 0);
                    return true;
                }
            }
            continue;
        }
        // Partners need not be distinct here: one corner k may serve several j. There is no
        // walking direction either, so a match is reported as not reversed.
        bool all = true;
        for (int j = 1; j < n && all; ++j)
        {
            bool found = false;
            for (int k = 0; k < n && !found; ++k)
                found = matches(j, k);
            all = found;
        }
        if (all)
        {
            SetMatch(start, reversed, i, false);
            return true;
        }
    }
    return false;
}
}  // namespace

// Takes the axes of the ring member whose type is this type's coplanar source, so that both use
// the same local frame. With no source, or no such member in the ring, the axes stay as they are.
void FaceVert::CopyAxesFromRing()
{
    const FaceType* master = mFaceType ? mFaceType->mCoplanarSource : nullptr;
    if (!master)
        return;
    // Bounds the walk if the ring does not lead back here; an element without a list looks at one
    // neighbour only.
    int limit = mList ? mList->mCount + 1 : 1;
    for (const FaceVert* e = mNextCoplanar; e && e != this && limit-- > 0; e = e->mNextCoplanar)
    {
        if (e->mFaceType != master)
            continue;
        mXAxis = e->mXAxis;
        mYAxis = e->mYAxis;
        mZAxis = e->mZAxis;
        return;
    }
}

bool FaceVert::IsCongruent(const FaceVert* other, bool allowScale) const
{
    if (!other)
        return false;
    // Elements of one type count as congruent without any look at their corners, and regardless of
    // allowScale.
    if (other == this || (mFaceType && mFaceType == other->mFaceType))
        return true;
    const int n = mNumSides;
    if (other->mNumSides != n)
        return false;
    const double ra = GetRadiusFromCentroid();
    const double rb = other->GetRadiusFromCentroid();
    // A zero radius gives nothing to divide by for the scale, so such an element matches only
    // another of zero radius.
    if (IsZeroTol(ra, kTol))
        return IsZeroTol(rb, kTol);
    if (IsZeroTol(rb, kTol) || !HasAllCorners(this) || !HasAllCorners(other))
        return false;
    double scale = 1.0;
    if (allowScale)
        scale = rb / ra;
    else if (!WithinTol(rb, ra, kTol))
        return false;

    const Vec3D& a0 = mNeighbours[0]->mPoint;
    const PolygonFrame mine(mCentroid, a0, mZAxis, scale);
    // Without a direction every corner would look alike: no congruence can be shown.
    if (!mine.valid)
        return false;
    Vec3D d;
    Vec3Sub(d, a0, mCentroid);
    // Squared lengths need the squared scale: with scale 1.5 and a corner 2 from the centroid, the
    // target is 2.25 * 4 = 9, the square of the expected distance 3.
    const double target = scale * scale * Vec3LengthSq(d);
    for (int w = 0; w < n; ++w)
    {
        const Vec3D& bw = other->mNeighbours[w]->mPoint;
        Vec3Sub(d, bw, other->mCentroid);
        if (!WithinTol(Vec3LengthSq(d), target, kTol))
            continue;
        const PolygonFrame theirs(other->mCentroid, bw, other->mZAxis, 1.0);
        if (!theirs.valid)
            continue;
        // The backward walk allows for corner lists that run opposite ways round their axes. The y
        // coordinates must still agree in sign, so it does not by itself accept a mirror image.
        for (int direction : {1, -1})
        {
            const bool agree = CornersAgree(n, w, direction, [&](int j, int k) {
                return mine.SameSpot(mNeighbours[j]->mPoint, theirs, other->mNeighbours[k]->mPoint);
            });
            if (agree)
                return true;
        }
    }
    return false;
}

// Matches an element by its own point and the centres of its neighbours. The caller passes point
// and centre as the images under m of mPoint and of neighbour 0's centre; they must belong to the
// same m, since the other neighbours are transformed here.
bool FaceVert::MatchesTransformedPoint(const FaceVert* other, const Vec3D& point, const Vec3D& centre,
                                       const Mat3& m, bool ordered, int* start, bool* reversed) const
{
    const int n = mNumSides;
    if (!other || other->mNumSides != n || !Vec3Equal(other->mPoint, point, kMatchTol))
        return false;
    // With no sides the point alone decides, and start and reversed are not written.
    if (n <= 0)
        return true;
    if (!HasAllCorners(this) || !HasAllCorners(other))
        return false;
    CornerImages images(n);
    for (int j = 0; j < n; ++j)
        m.Transform(images[size_t(j)], mNeighbours[j]->mCentre);
    auto matches = [&](int j, int k) {
        const FaceVert* b = other->mNeighbours[k];
        return b->mNumSides == mNeighbours[j]->mNumSides && Vec3Equal(b->mCentre, images[size_t(j)], kMatchTol);
    };
    auto first = [&](int i) {
        const FaceVert* b = other->mNeighbours[i];
        return b->mNumSides == mNeighbours[0]->mNumSides && Vec3Equal(b->mCentre, centre, kMatchTol);
    };
    return FindCornerMatch(n, first, matches, ordered, start, reversed);
}

// The counterpart of MatchesTransformedPoint that works from the element's centre, axis and corner
// points. The arguments centre, axis and corner must be the images under m of mCentre, mZAxis and
// corner 0.
bool FaceVert::MatchesTransformed(const FaceVert* other, const Vec3D& centre, const Vec3D& axis, const Vec3D& corner,
                                  const Mat3& m, bool ordered, int* start, bool* reversed) const
{
    const int n = mNumSides;
    if (!other || other->mNumSides != n || !Vec3Equal(other->mCentre, centre, kMatchTol))
        return false;
    // An opposite axis is accepted, because a transform may turn the element over onto itself or
    // its partner.
    if (!Vec3Equal(other->mZAxis, axis, kMatchTol) && !Vec3EqualNeg(other->mZAxis, axis, kMatchTol))
        return false;
    if (n <= 0)
        return true;
    if (!HasAllCorners(this) || !HasAllCorners(other))
        return false;
    CornerImages images(n);
    for (int j = 0; j < n; ++j)
        m.Transform(images[size_t(j)], mNeighbours[j]->mPoint);
    auto matches = [&](int j, int k) {
        const FaceVert* b = other->mNeighbours[k];
        return b->mNumSides == mNeighbours[j]->mNumSides && CornerPointMatches(b, images[size_t(j)]);
    };
    auto first = [&](int i) {
        const FaceVert* b = other->mNeighbours[i];
        return b->mNumSides == mNeighbours[0]->mNumSides && CornerPointMatches(b, corner);
    };
    return FindCornerMatch(n, first, matches, ordered, start, reversed);
}

bool FaceVert::MatchesUnderTransform(const FaceVert* other, const Mat3& m) const
{
    Vec3D centre, axis, corner;
    m.Transform(centre, mCentre);
    m.Transform(axis, mZAxis);
    // Without sides the corner stays unset, which is harmless because MatchesTransformed returns
    // before reading it.
    if (mNumSides > 0 && mNeighbours[0])
        m.Transform(corner, mNeighbours[0]->mPoint);
    return MatchesTransformed(other, centre, axis, corner, m, true, nullptr, nullptr);
}

// Answers the index in other of the corner that is the image of corner 0, with direction 1 or -1
// for the way the rest follow, or -1 with direction untouched. A null centre, axis or corner is
// computed here from the mirror. Unlike in MatchesTransformed, the corners' own side counts are
// not compared.
int FaceVert::FindImageUnderSymmetry(const FaceVert* other, const Vec3D* centre, const Vec3D* axis,
                                     const Vec3D* corner, const SymGroup& group, int mirror, int& direction) const
{
    const int n = mNumSides;
    if (!other || other->mNumSides != n)
        return -1;
    Vec3D c, a, q;
    if (centre)
        c = *centre;
    else
        group.Reflect(c, mCentre, mirror);
    if (axis)
        a = *axis;
    else
        group.Reflect(a, mZAxis, mirror);
    if (corner)
        q = *corner;
    else if (n > 0 && mNeighbours[0])
        group.Reflect(q, mNeighbours[0]->mPoint, mirror);
    if (!Vec3Equal(other->mCentre, c, kMatchTol) ||
        (!Vec3Equal(other->mZAxis, a, kMatchTol) && !Vec3EqualNeg(other->mZAxis, a, kMatchTol)))
        return -1;
    if (n == 0)
    {
        direction = 1;
        return 0;
    }
    if (!HasAllCorners(this) || !HasAllCorners(other))
        return -1;
    CornerImages images(n);
    for (int j = 0; j < n; ++j)
        group.Reflect(images[size_t(j)], mNeighbours[j]->mPoint, mirror);
    for (int w = 0; w < n; ++w)
    {
        if (!CornerPointMatches(other->mNeighbours[w], q))
            continue;
        for (int dir : {1, -1})
        {
            const bool agree = CornersAgree(n, w, dir, [&](int j, int k) {
                return CornerPointMatches(other->mNeighbours[k], images[size_t(j)]);
            });
            if (agree)
            {
                direction = dir;
                return w;
            }
        }
    }
    return -1;
}

const Vec3D* FaceVert::FindHalfTurnAxis() const
{
    if (!(mFlags & kHemi) || !mPoly || !mPoly->mGroup)
        return nullptr;
    const SymGroup& group = *mPoly->mGroup;
    for (int s = 0; s < group.mNumAxisSets; ++s)
    {
        const SymAxisSet& set = group.mAxisSets[s];
        // Only an axis of even order contains a half turn: order 4 reaches it in two quarter
        // turns, while order 3 steps from 120 to 240 degrees and misses it.
        if (set.mOrder <= 0 || set.mOrder % 2 != 0)
            continue;
        for (int k = 0; k < set.mNumAxes; ++k)
        {
            const Vec3D& d = set.mAxes[k].mDir;
            // The axis must lie in the element's plane direction. A half turn about it then
            // reverses mZAxis, which the match accepts as the opposite axis.
            if (!IsZeroTol(Vec3Dot(d, mZAxis), kTol))
                continue;
            Mat3 halfTurn;
            halfTurn.SetRotation(d, kPi);
            if (MatchesUnderTransform(this, halfTurn))
                return &d;
        }
    }
    return nullptr;
}

// Tests the plane through mCentroid with this normal, which may have any length but zero.
bool FaceVert::IsMirrorSymmetric(const Vec3D& normal) const
{
    const int n = mNumSides;
    if (Vec3IsZero(normal, kTol) || n <= 0 || !HasAllCorners(this))
        return false;
    Vec3D v = normal;
    if (!Vec3Normalize(v))
        return false;
    auto reflect = [&](const Vec3D& p) {
        Vec3D d, r;
        Vec3Sub(d, p, mCentroid);
        // Moves p through the plane by twice its distance: with v along x, the centroid at x 1 and
        // p at x 4, the distance is 3 and the image lies at x -2.
        Vec3AddScaled(r, p, -2.0 * Vec3Dot(d, v), v);
        return r;
    };
    const Vec3D image0 = reflect(mNeighbours[0]->mPoint);
    for (int i = 0; i < n; ++i)
    {
        if (!Vec3Equal(mNeighbours[i]->mPoint, image0, kTol))
            continue;
        // A reflection reverses the order of the corners round the polygon, so the backward walk
        // is the likely fit and goes first.
        for (int direction : {-1, 1})
        {
            const bool agree = CornersAgree(n, i, direction, [&](int j, int k) {
                return Vec3Equal(reflect(mNeighbours[j]->mPoint), mNeighbours[k]->mPoint, kTol);
            });
            if (agree)
                return true;
        }
    }
    return false;
}

bool FaceVert::FindMirrorLine(Vec3D& normal) const
{
    if (!HasAllCorners(this))
        return false;
    // A mirror line of a polygon passes through a corner or the middle of a side, so these
    // candidates suffice. For a square with a side from (1,1) to (-1,1) round the origin, the
    // midpoint (0,1) crossed with z gives the normal (1,0,0).
    for (int i = 0; i < mNumSides; ++i)
    {
        const Vec3D& p = mNeighbours[i]->mPoint;
        Vec3D mid, d, candidate;
        Vec3Midpoint(mid, p, CornerAt(this, i + 1)->mPoint);
        Vec3Sub(d, mid, mCentroid);
        Vec3Cross(candidate, d, mZAxis);
        if (IsMirrorSymmetric(candidate))
        {
            // The normal is handed back unnormalised, and is left alone when no line is found.
            normal = candidate;
            return true;
        }
        Vec3Sub(d, p, mCentroid);
        Vec3Cross(candidate, d, mZAxis);
        if (IsMirrorSymmetric(candidate))
        {
            normal = candidate;
            return true;
        }
    }
    return false;
}

// Follows the line between the plane of this element and that of f onwards from v, appending each
// vertex reached. u is the vertex behind, and g is the neighbour of this element round v on the
// side to search. True means the line went on past v.
bool FaceVert::TraceOriginalEdge(std::vector<FaceVert*>& list, FaceVert* u, FaceVert* f, FaceVert* v, FaceVert* g)
{
    auto parallel = [](const FaceVert* a, const FaceVert* b) {
        return Vec3Equal(a->mZAxis, b->mZAxis, kTol) || Vec3EqualNeg(a->mZAxis, b->mZAxis, kTol);
    };
    // v is listed before any check, so the list grows by one even when the answer is false.
    list.push_back(v);
    if (!g || !f || !v || (!parallel(g, this) && !parallel(g, f)))
        return false;
    bool result = false;
    FaceVert* p = this;
    // A straight line passes each vertex once; the bound keeps bad data from walking round forever.
    int limit = mPoly ? mPoly->mVerts.mCount : 0;
    for (int a = FindNeighbour(v, p, -1); a >= 0 && limit-- > 0; a = FindNeighbour(v, p, -1))
    {
        const int n = v->mNumSides;
        int dir = 0;
        if (v->mNeighbours[(a + 1) % n] == g)
            dir = 1;
        else if (v->mNeighbours[(a + n - 1) % n] == g)
            dir = -1;
        else
            break;
        // Past the faces in p's plane to the first face of another plane.
        FaceVert* s = p;
        FaceVert* h = nullptr;
        // Turns round v from p through g. The faces meet at v, so parallel axes put them in one
        // plane. With neighbours f, p, p2, f2 in order and p2 coplanar with p, s ends as p2 and h
        // as f2.
        for (int k = 1; k <= n; ++k)
        {
            FaceVert* e = v->mNeighbours[((a + dir * k) % n + n) % n];
            // Back at p, every face round v lies in one plane, so no edge leaves v here.
            if (e == p)
                return result;
            if (!e || !parallel(e, p))
            {
                h = e;
                break;
            }
            s = e;
        }
        // The line goes straight on only if the far side also keeps its plane; otherwise v is
        // where it ends.
        if (!h || !parallel(h, f))
            break;
        const int is = FindNeighbour(s, v, -1);
        const int ih = FindNeighbour(h, v, -1);
        if (is < 0 || ih < 0)
            break;
        // The next vertex is the other end of the edge that s and h share at v. The following
        // corner of s is tried first and dropped if it is u or not beside v in h; then the
        // preceding corner is taken.
        FaceVert* w = CornerAt(s, is + 1) == u ? nullptr : const_cast<FaceVert*>(CornerAt(s, is + 1));
        if (!w || (CornerAt(h, ih + 1) != w && CornerAt(h, ih - 1) != w))
            w = const_cast<FaceVert*>(CornerAt(s, is - 1));
        if (!w)
            break;
        list.push_back(w);
        const int k = FindNeighbour(w, s, -1);
        if (k < 0)
            break;
        // The next search must turn away from h, so g becomes the neighbour of s round w that is
        // not h.
        FaceVert* next = CornerAt(w, k + 1) == h ? const_cast<FaceVert*>(CornerAt(w, k - 1))
                                                  : const_cast<FaceVert*>(CornerAt(w, k + 1));
        result = true;
        p = s;
        u = v;
        v = w;
        f = h;
        g = next;
    }
    return result;
}
