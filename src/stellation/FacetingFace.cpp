/*
 * Ties a polygon to its plane's list and to the face and byte counts of the plane's Faceting,
 * describes it, and tests it against symmetry maps. Construction links and counts the face,
 * destruction reverses both, and Unlink can take it off the plane's list earlier. Labels and
 * indices are worked out from the lists at each call, so they change when faces are sorted or
 * removed. IsTurnedOverBy builds a half-turn and leaves the comparison to MapsOntoItself.
 */
#include "stellation/FacetingFace.h"

#include "kernel/Tolerance.h"
#include "kernel/UnitSettings.h"
#include "model/FaceVert.h"
#include "stellation/Faceting.h"
#include "stellation/FacetPlane.h"
#include "stellation/FacetPlaneVert.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

// Negative counts become empty lists and a symmetry below 1 becomes 1, so GetNumBaseVerts can
// divide by it.
FacetingFace::FacetingFace(FacetPlane* plane, int numSides, int numUses, int symmetry)
    : mVerts(size_t(numSides > 0 ? numSides : 0), nullptr),
      mUses(size_t(numUses > 0 ? numUses : 0)),
      mPlane(plane),
      mSymmetry(symmetry > 0 ? symmetry : 1)
{
    for (FaceUse& use : mUses)
        use.mFace = this;
    ListAppend(this, plane->mFirstFace, plane->mLastFace);
    ++plane->mNumFaces;
    ++plane->mOwner->mNumFaces;
    plane->mOwner->mFaceBytes += EstimateBytes();
}

FacetingFace::~FacetingFace()
{
    // Does nothing if the face was unlinked before, so the plane's count drops once. The plane and
    // its Faceting must still exist here.
    Unlink();
    --mPlane->mOwner->mNumFaces;
    // Balances the constructor only while both vectors keep the capacity they had there.
    mPlane->mOwner->mFaceBytes -= EstimateBytes();
}

namespace
{
// A heap block of n bytes: a size word added, rounded up to 16, 32 at least.
size_t HeapBlockBytes(size_t n)
{
    // With an 8-byte size word, 40 bytes give (40 + 8 + 15) & ~15 = 48, and 8 bytes give 16,
    // raised to 32.
    return n == 0 ? 0 : std::max<size_t>(32, (n + sizeof(size_t) + 15) & ~size_t(15));
}
}  // namespace

size_t FacetingFace::EstimateBytes() const
{
    // Capacities, not sizes: merging uses shrinks the list but not its block.
    return HeapBlockBytes(sizeof(FacetingFace)) + HeapBlockBytes(mVerts.capacity() * sizeof(FacetPlaneVert*)) +
           HeapBlockBytes(mUses.capacity() * sizeof(FaceUse));
}

void FacetingFace::Unlink()
{
    if (!mLinked)
        return;
    ListRemove(this, mPlane->mFirstFace, mPlane->mLastFace);
    // Only the plane's count drops here; the Faceting's count waits for the destructor.
    --mPlane->mNumFaces;
    mLinked = false;
}

const char* FacetingFace::GetLabel(const FacetingFace* face)
{
    static char buffers[4][32];
    static int next = 0;
    // A label lasts until the fourth call after it, so one message can hold at most four.
    char* text = buffers[next];
    next = (next + 1) % 4;
    if (!face)
        std::snprintf(text, 32, "NULL");
    else
        std::snprintf(text, 32, "%d-%d", face->mPlane->mIndex, face->GetIndexInPlane());
    return text;
}

std::string FacetingFace::Describe() const
{
    const double scale = GetUnitSettings().GetScale();
    // Area grows with the square of the length scale. The negative area of a bow-tie prints as 0.
    const double area = mArea > 0.0 ? mArea * scale * scale : 0.0;
    char text[256];
    std::snprintf(text, sizeof(text), "Plane %d, Facet %d: area %g, %d sides, ", mPlane->mIndex, GetIndexInPlane(),
                  area, GetNumSides());
    std::string out = text;
    if (mSymmetry < 2)
        out += "no rotational symmetry, ";
    else
    {
        std::snprintf(text, sizeof(text), "%d-fold symmetry, ", mSymmetry);
        out += text;
    }
    out += mMirror == this ? "reflexible" : "chiral";
    if (mMirror && mMirror != this)
    {
        out += ", mirrors ";
        out += GetLabel(mMirror);
    }
    if (mFlags & kFacetingFaceBowTie)
        out += ", BowTie";
    return out;
}

int FacetingFace::GetNumBaseVerts() const
{
    // 12 sides with 3-fold symmetry give 4 vertices; turning them produces the rest.
    return GetNumSides() / mSymmetry;
}

Vec3D FacetingFace::GetVertexSum() const
{
    Vec3D sum;
    const int n = GetNumBaseVerts();
    for (int i = 0; i < n; ++i)
        Vec3AddTo(sum, mVerts[size_t(i)]->mVert->mPoint);
    return sum;
}

bool FacetingFace::MapsOntoItself(const Mat3& m) const
{
    const int n = GetNumSides();
    if (n == 0)
        return true;
    std::vector<Vec3D> images(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k)
        m.Transform(images[size_t(k)], mVerts[size_t(k)]->mVert->mPoint);
    // Wraps indices at both ends: with n = 5, i - k = -2 gives (-2 + 5) % 5 = 3.
    auto at = [&](int i) -> const Vec3D& { return mVerts[size_t(((i % n) + n) % n)]->mVert->mPoint; };
    for (int i = 0; i < n; ++i)
    {
        if (!Vec3Equal(images[0], at(i), kTol))
            continue;
        // A map that turns the polygon over reverses its boundary order, so both directions are
        // followed until each has failed.
        bool forwards = true, backwards = true;
        for (int k = 1; k < n && (forwards || backwards); ++k)
        {
            forwards = forwards && Vec3Equal(images[size_t(k)], at(i + k), kTol);
            backwards = backwards && Vec3Equal(images[size_t(k)], at(i - k), kTol);
        }
        if (forwards || backwards)
            return true;
    }
    return false;
}

bool FacetingFace::IsTurnedOverBy(const Vec3D& axis) const
{
    Vec3D d = axis, f, g;
    if (!Vec3Normalize(d))
        return false;
    Vec3Perpendicular(f, d);
    Vec3Normalize(f);
    // Already of unit length, since d and f are perpendicular unit vectors. The frame is therefore
    // orthonormal and its transpose serves as its inverse below.
    Vec3Cross(g, d, f);
    Mat3 frame, turn, frameT, tmp, halfTurn;
    frame.SetColumns(f, g, d);
    turn.SetAxisRotationExact(2, 1, 2);
    frameT.SetTranspose(frame);
    Mat3Mul(tmp, frame, turn);
    Mat3Mul(halfTurn, tmp, frameT);
    return MapsOntoItself(halfTurn);
}

FacetingFace* FacetingFace::GetNext() const
{
    if (next)
        return next;
    // Planes without faces are stepped over.
    for (FacetPlane* p = mPlane->next; p; p = p->next)
    {
        if (p->mFirstFace)
            return p->mFirstFace;
    }
    return nullptr;
}

FacetingFace* FacetingFace::GetPrevious() const
{
    if (prev)
        return prev;
    for (FacetPlane* p = mPlane->prev; p; p = p->prev)
    {
        if (p->mLastFace)
            return p->mLastFace;
    }
    return nullptr;
}

int FacetingFace::GetIndexInPlane() const
{
    int index = 0;
    for (const FacetingFace* f = prev; f; f = f->prev)
        ++index;
    return index;
}

int FacetingFace::GetGlobalIndex() const
{
    int index = GetIndexInPlane();
    // Relies on each plane's mNumFaces agreeing with its list.
    for (const FacetPlane* p = mPlane->prev; p; p = p->prev)
        index += p->mNumFaces;
    return index;
}
