/*
 * Builds a vertex together with its plane data for the dual, and answers questions about the faces
 * around it. The public constructor delegates to the unlinked one and then enters the vertex in
 * the Poly's list and selection, which the destructor clears again. The neighbour search relies on
 * the faces' order around the vertex and on the orientation byte of each.
 */
#include "model/Vert.h"

#include "kernel/Palette.h"
#include "kernel/Tolerance.h"
#include "model/Edge.h"
#include "model/ElemList.h"
#include "model/Face.h"
#include "model/Poly.h"
#include "model/PolyTemplate.h"

#include <cstdio>
#include <new>
#include <string>

Vert::Vert(Poly* poly, Vec3D& p, int numSides) : Vert(poly, p, numSides, UnlinkedElement{})
{
    poly->mVerts.Append(this);
    PolySide& side = poly->GetSide(true);
    if (!side.mSelectedFace)
        side.mSelectedFace = this;
}

Vert::Vert(Poly* poly, Vec3D& p, int numSides, UnlinkedElement)
    : FaceVert(poly, numSides, poly->mVerts)
{
    // At least one slot is taken, even for a vertex without sides.
    const size_t n = size_t(mNumSides > 0 ? mNumSides : 1);
    if (void* block = poly->mVerts.TakePooled(n, alignof(void*), true))
        mFaceReversed.Borrow(static_cast<uint8_t*>(block));
    else
        mFaceReversed.Own(n);
    Vec3SnapZero(p, kTol);
    mPoint = p;
    mZAxis = p;
    if (!Vec3IsZero(p, kTol))
        Vec3Normalize(mZAxis);
    Vec3SnapZero(mZAxis, kTol);
    const double length = Vec3Length(p);
    if (poly->mTemplate)
        Vec3Scale(mCentre, mZAxis, poly->mTemplate->mInRadius);
    else if (!IsZeroTol(length, kTol))
    {
        // The foot of the polar plane of p with respect to the unit sphere.
        Vec3Div(mCentre, mZAxis, length);
    }
    else
    {
        // A vertex at the centre has no direction and no finite polar plane; the division above
        // would be by zero.
        mCentre = mZAxis;
        mFlags |= kInf;
    }
    GetPaletteColor(-1, mColor, 0);
    // Without a template, the distances of point and centre multiply to 1: a vertex at distance 2
    // has its centre at 0.5.
    Vec3SnapZero(mCentre, kTol);
}

Vert::~Vert()
{
    if (mPoly)
    {
        PolySide& side = mPoly->GetSide(true);
        // A selection left behind would point to a destroyed vertex.
        if (side.mSelectedFace == this)
            side.mSelectedFace = nullptr;
    }
}

bool Vert::IsConvexPolygon() const
{
    const PolyTemplate* templ = mPoly ? mPoly->mTemplate : nullptr;
    return templ && templ->mWraps == 1 && !templ->mConvexMark;
}

const char* Vert::GetConfiguration() const
{
    // Two calls within one message would both show the later text, so copy the first.
    static std::string buffer;
    buffer.clear();
    char number[32];
    for (int i = 0; i < mNumSides; ++i)
    {
        const FaceVert* face = mNeighbours[i];
        if (!face)
            buffer += "-";
        else
        {
            std::snprintf(number, sizeof number, "%d", face->mNumSides);
            buffer += number;
            if (face->mDensity != 1)
            {
                std::snprintf(number, sizeof number, "/%d", face->mDensity);
                buffer += number;
            }
        }
        buffer += i + 1 < mNumSides ? ", " : ".";
    }
    return buffer.c_str();
}

int Vert::ApplyTurn(int turn, bool flag) const
{
    // A ring that matches itself half-way round in the opposite orientation reads one placement
    // from a position with one turn and from its partner half-way round with the other, and the
    // class chains keep only one of the two: the turn says nothing about the placement there.
    const bool halfTurn = mPoly && mPoly->mTemplate && mPoly->mTemplate->mHalfTurn;
    // With the flag set, 0 becomes 1 and 1 becomes 0; a half-turn template keeps the turn as
    // given.
    return !halfTurn && flag ? 1 - turn : turn;
}

Vert* Vert::GetAdjacentVert(int side) const
{
    if (side < 0 || side >= mNumSides)
        return nullptr;
    // Once edges exist they give the answer directly; the search below works from the face lists
    // alone.
    if (mPoly && mPoly->HasEdges() && mEdges[side])
        return Edge::GetOtherVert(mEdges[side], this);
    const FaceVert* q = mNeighbours[side];
    const FaceVert* r = mNeighbours[(side + 1) % mNumSides];
    if (!q || !r)
        return nullptr;
    const int n = q->mNumSides;
    const bool after = mFaceReversed[side] != 0;
    // The vertex may occur more than once on q, so each place is tried. A reversed face has the
    // wanted corner after this one, any other before it; adding n keeps the index from going
    // negative, as 0 + 5 - 1 gives 4 on a pentagon.
    for (int a = FindNeighbour(q, this, -1); a >= 0; a = FindNeighbour(q, this, a))
    {
        FaceVert* candidate = q->mNeighbours[(after ? a + 1 : a + n - 1) % n];
        if (!candidate || !candidate->IsVert() || !candidate->HasNeighbour(r))
            continue;
        // q must lie next to r around the candidate.
        const int m = candidate->mNumSides;
        // Sharing both faces is not enough, since q and r can meet at a vertex without being
        // neighbours there.
        for (int k = FindNeighbour(candidate, r, -1); k >= 0; k = FindNeighbour(candidate, r, k))
            if (candidate->mNeighbours[(k + 1) % m] == q || candidate->mNeighbours[(k + m - 1) % m] == q)
                return static_cast<Vert*>(candidate);
    }
    return nullptr;
}
