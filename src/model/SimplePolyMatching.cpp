/*
 * Edits the pointer lists that faces and vertices hold as SimpleElem, measures faces from their
 * corner positions, and tests whether a matrix carries one face or vertex onto another. A vertex
 * match transforms each of its faces' normal and first corner once, then offers them to the faces
 * of the other vertex; the face match passes on to FaceMatchesUnder, which sees the records
 * through RecordReader. The outline code feeds a face's corners to an OutlineFeeder and hands the
 * resulting arrays to the caller.
 */
#include "kernel/FaceDiagram.h"
#include "kernel/Mat3.h"
#include "kernel/Messages.h"
#include "kernel/OutlineFeeder.h"
#include "kernel/Tolerance.h"
#include "model/FaceMatching.h"
#include "model/SimplePoly.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace
{
// Does no null check, so the measures built on it need every corner of the face to be set.
const Vec3D& CornerPos(const SimpleFace& face, int k)
{
    return face.GetVert(k)->mPos;
}

// The records as FaceMatchesUnder reads them.
struct RecordReader
{
    using Vert = const SimpleVert*;
    using Face = const SimpleFace*;
    static bool IsNone(Vert v) { return !v; }
    static int VertNum(Vert v) { return v->mNum; }
    static const Vec3D& Pos(Vert v) { return v->mPos; }
    // A vertex linked to itself counts as being in no ring, just like one without a link.
    static bool InRing(Vert v) { return v->mNextCoincident && v->mNextCoincident != v; }
    static Vec3D CentroidSum(Vert v) { return v->SumFaceCentroids(); }
    static int FaceNum(Face f) { return f->mNum; }
    static const Vec3D& Normal(Face f) { return f->mNormal; }
    static Vert Corner(Face f, int i) { return f->GetVert(i); }
};
}  // namespace

// ---------------------------------------------------------------------------------------------
// Lists

int SimpleElem::IndexInList(const SimpleElem* elem, int after) const
{
    // Passing the previous result as after finds the next duplicate; -1 searches from the start.
    for (int k = std::max(after + 1, 0); k < mNum; ++k)
    {
        if (mList[k] == elem)
            return k;
    }
    return -1;
}

void SimpleElem::RemoveEntries(int first, int count)
{
    // A negative first is a quiet no-op, which RemoveEntry relies on when the element is not
    // listed.
    if (first < 0 || count <= 0 || first >= mNum)
        return;
    // With 6 entries, first 4 and count 5 remove just the last 2.
    count = std::min(count, mNum - first);
    for (int k = first; k + count < mNum; ++k)
        mList[k] = mList[k + count];
    mNum -= count;
}

void SimpleElem::RemoveEntry(const SimpleElem* elem)
{
    // Takes out the first occurrence only; later duplicates stay.
    RemoveEntries(IndexInList(elem, -1), 1);
}

bool SimpleElem::InsertEntry(int position, SimpleElem* elem)
{
    // Positions out of range prepend or append.
    position = std::clamp(position, 0, mNum);
    // The old list stays untouched until the copy is complete, so a failed allocation loses
    // nothing.
    std::unique_ptr<SimpleElem*[]> grown(new (std::nothrow) SimpleElem*[size_t(mNum) + 1]);
    if (!grown)
    {
        ErrorMessage("Out of memory for a list of %d entries.", mNum + 1);
        return false;
    }
    for (int k = 0; k < position; ++k)
        grown[k] = mList[k];
    grown[position] = elem;
    for (int k = position; k < mNum; ++k)
        grown[k + 1] = mList[k];
    mList = std::move(grown);
    ++mNum;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Face measures

double SimpleFace::GetCentroidAndRadius(Vec3D& centroid) const
{
    centroid = GetCentroid();
    // Compares squares, so one root at the end is enough; a face without corners gives 0.
    double maxSq = 0.0;
    for (int k = 0; k < mNum; ++k)
    {
        Vec3D d;
        Vec3Sub(d, CornerPos(*this, k), centroid);
        maxSq = std::max(maxSq, Vec3LengthSq(d));
    }
    return std::sqrt(maxSq);
}

// Sums the cross products of a triangle fan from corner 0, so the length is twice the area: a unit
// square gives 1 + 1 = 2. Triangles wound the other way subtract, which keeps concave faces right.
Vec3D SimpleFace::GetAreaVector() const
{
    Vec3D sum;
    if (mNum < 3)
        return sum;
    const Vec3D& p0 = CornerPos(*this, 0);
    for (int i = 2; i < mNum; ++i)
    {
        Vec3D a, b, c;
        Vec3Sub(a, CornerPos(*this, i - 1), p0);
        Vec3Sub(b, CornerPos(*this, i), p0);
        Vec3Cross(c, a, b);
        Vec3AddTo(sum, c);
    }
    return sum;
}

double SimpleFace::GetSolidAngle() const
{
    // The turning angles of the polygon less the exterior angles of its image on the unit sphere:
    // the spherical excess, with sign and winding.
    double total = 0.0;
    const int n = mNum;
    for (int i = 0; i < n; ++i)
    {
        const Vec3D& ph = CornerPos(*this, (i + n - 1) % n);
        const Vec3D& pi = CornerPos(*this, i);
        const Vec3D& pj = CornerPos(*this, (i + 1) % n);
        Vec3D a, b, toCentreI, toCentreJ, s, t;
        Vec3Sub(a, pi, ph);
        Vec3Sub(b, pj, pi);
        Vec3Neg(toCentreI, pi);
        Vec3Neg(toCentreJ, pj);
        // s and t are normals of the planes through the origin and the edges before and after
        // corner i.
        Vec3Cross(s, a, toCentreI);
        Vec3Cross(t, b, toCentreJ);
        // An edge of no length, or one in line with the origin, spans no such plane; the whole
        // face then counts as 0.
        if (Vec3IsZero(s, kTol) || Vec3IsZero(t, kTol))
            return 0.0;
        // Dividing by the largest component of t keeps the ratio stable. If s is that multiple of
        // t, both edges lie in one plane with the origin, and the result is 0 too.
        const int k = Vec3MaxAxis(t);
        if (!IsZeroTol(t[k], kTol))
        {
            Vec3D scaled;
            Vec3Scale(scaled, t, s[k] / t[k]);
            if (Vec3Equal(s, scaled, kTol))
                return 0.0;
        }
        Vec3Normalize(s);
        Vec3Normalize(t);
        Vec3D st;
        Vec3Cross(st, s, t);
        double beta = Vec3Angle(s, t);
        if (Vec3Dot(st, pi) < 0.0)
            beta = -beta;

        Vec3Normalize(a);
        Vec3Normalize(b);
        Vec3D ab;
        Vec3Cross(ab, a, b);
        double alpha = Vec3Angle(a, b);
        if (Vec3Dot(ab, mNormal) < 0.0)
            alpha = -alpha;
        // For a cube face centred before the origin, each corner adds 90 - 60 degrees, in all 120
        // degrees or a sixth of the full sphere.
        total += alpha - beta;
    }
    return total;
}

Vec3D SimpleVert::SumFaceCentroids() const
{
    Vec3D sum;
    // Gives the plain sum, not the mean; empty entries are skipped.
    for (int k = 0; k < mNum; ++k)
    {
        if (mList[k])
            Vec3AddTo(sum, static_cast<const SimpleFace*>(mList[k])->GetCentroid());
    }
    return sum;
}

// ---------------------------------------------------------------------------------------------
// Matching under a rotation

bool SimpleFace::MatchesUnder(const SimpleFace& other, const Vec3D& normal, const Vec3D& firstCorner, const Mat3& m,
                              bool* reversed) const
{
    return FaceMatchesUnder(RecordReader{}, this, &other, normal, firstCorner, m, reversed);
}

bool SimpleVert::MatchesUnder(const SimpleVert& other, const Vec3D& image, const Mat3& m) const
{
    // image is compared as it stands, so the caller must already have transformed this vertex's
    // position.
    if (mNum != other.mNum || !Vec3Equal(image, other.mPos, kTol))
        return false;
    for (int k = 0; k < mNum; ++k)
    {
        const SimpleFace* f = GetFace(k);
        // An empty entry or a face without a first corner fails the whole match rather than being
        // skipped.
        if (!f || f->mNum <= 0 || !f->GetVert(0))
            return false;
        Vec3D normal, first;
        m.Transform(normal, f->mNormal);
        m.Transform(first, f->GetVert(0)->mPos);
        bool found = false;
        for (int j = 0; j < other.mNum && !found; ++j)
        {
            const SimpleFace* g = other.GetFace(j);
            found = g && f->MatchesUnder(*g, normal, first, m);
        }
        if (!found)
            return false;
    }
    return true;
}

int SimpleFace::ResolveOutline(std::unique_ptr<Vec3D[]>& points, std::unique_ptr<int32_t[]>& indices,
                               int* numPoints) const
{
    // Cleared first, so every early return leaves the caller with empty arrays and a count of 0.
    points.reset();
    indices.reset();
    if (numPoints)
        *numPoints = 0;
    if (mNum < 3)
        return 0;
    // Works on a copy, so the face's own normal stays as it is.
    Vec3D normal = mNormal;
    // A face whose normal was never set takes that of its corners.
    if (normal.x == -2.0)
        normal = GetAreaVector();
    // Corners that span no area give no direction to project along, hence no outline.
    if (!Vec3Normalize(normal))
        return 0;
    FaceDiagram diagram;
    OutlineFeederState state;
    OutlineFeeder feeder;
    OutlineFeeder::Begin(normal, diagram, state);
    OutlineFeeder::EndLoop(this, state);
    for (int k = 0; k < mNum; ++k)
        if (const SimpleVert* v = GetVert(k))
            OutlineFeeder::AddPoint(v->mPos, state);
    const int count = feeder.Finish(state);
    // A negative count from the feeder reaches the caller as 0, the same as a face with nothing to
    // outline.
    if (count < 0)
        return 0;
    points = feeder.TakePoints();
    indices = feeder.TakeIndices();
    if (numPoints)
        *numPoints = feeder.mPointCount;
    return count;
}
