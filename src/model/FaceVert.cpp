/*
 * Handles the life of a polyhedron element, face or vertex alike, and answers questions about its
 * place in the model. Two parallel arrays carry the connections: mNeighbours holds the elements of
 * the other kind in order round this one, and mEdges[i] belongs to the side between neighbours i
 * and i+1. Walks across a side prefer the edge records and fall back on the neighbour lists.
 * Coincident elements are linked through mNextCoplanar into a closed ring, with null for a lone
 * element. The constructor, destructor and SetOpacity also keep shared state in step: the list's
 * translucent count, the ring and the poly's selection.
 */
#include "model/FaceVert.h"

#include "kernel/IntMath.h"
#include "kernel/Messages.h"
#include "kernel/RenderSettings.h"
#include "kernel/Tolerance.h"
#include "model/Edge.h"
#include "model/ElemList.h"
#include "model/Face.h"
#include "model/FaceType.h"
#include "model/Poly.h"
#include "model/SymGroup.h"
#include "model/Vert.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace
{
}  // namespace

FaceVert::FaceVert(Poly* poly, int numSides, ElemList& list) : mNumSides(numSides > 0 ? numSides : 0), mPoly(poly)
{
    // At least one slot is reserved even with no sides, so neither array is ever of length zero.
    const size_t n = size_t(mNumSides > 0 ? mNumSides : 1);
    // Both arrays in one stretch, next to the element when the pool made it too.
    if (void* block = list.TakePooled(2 * n * sizeof(void*), alignof(void*), true))
    {
        // The first n slots are neighbours and the next n are edges: a triangle takes six, with
        // its edges starting at slot 3.
        void** slots = static_cast<void**>(block);
        mNeighbours.Borrow(reinterpret_cast<FaceVert**>(slots));
        mEdges.Borrow(reinterpret_cast<Edge**>(slots + n));
    }
    else
    {
        mNeighbours.Own(n);
        mEdges.Own(n);
    }
}

FaceVert::~FaceVert()
{
    SetText(this, nullptr);
    // The list's count of translucent elements goes with the element.
    if (mList && mOpacity < 1.0f)
        --mList->mNumTranslucent;
    mImage.Set(nullptr);
    // Leave the coincidence ring: the predecessor skips this element; a pair leaves a lone element.
    if (mNextCoplanar)
    {
        // Bounded, so that a broken ring cannot hold the walk.
        int steps = mList ? mList->mCount + 1 : 0;
        // The ring is linked one way only, so the predecessor is found by walking right round from
        // the successor.
        FaceVert* prev = mNextCoplanar;
        while (prev && prev != this && prev->mNextCoplanar != this && steps-- > 0)
            prev = prev->mNextCoplanar;
        // The walk ran out of steps before reaching the predecessor: nothing is relinked.
        if (prev && prev->mNextCoplanar != this)
            prev = nullptr;
        if (prev && prev != this)
            prev->mNextCoplanar = mNextCoplanar == prev ? nullptr : mNextCoplanar;
        mNextCoplanar = nullptr;
    }
    if (mPoly)
    {
        if (mPoly->mSelectedFace == this)
            mPoly->SelectFace(nullptr, false);
        if (mPoly->mSelectedElement == this)
            mPoly->mSelectedElement = nullptr;
    }
}

// Numbers faces and vertices in one sequence, faces first: with 6 faces, vertex 2 gets 8. Null
// gives -1.
int FaceVert::GetCombinedIndex(const FaceVert* element)
{
    if (!element)
        return -1;
    if (element->IsVert() && element->mPoly)
        return element->mIndex + element->mPoly->mFaces.mCount;
    return element->mIndex;
}

PolySide& FaceVert::GetSide() const
{
    return mPoly->GetSide(IsVert());
}

PolySide& FaceVert::GetOtherSide() const
{
    return mPoly->GetSide(!IsVert());
}

// Returns the element itself unless it is flagged kInf; otherwise the next one in the list without
// the flag, wrapping from the end to the start. Null means that a full round found none.
FaceVert* FaceVert::SkipInf(FaceVert* element)
{
    if (!element || !(element->mFlags & kInf))
        return element;
    const ElemList* list = element->mList;
    for (FaceVert* e = element->mNext ? element->mNext : (list ? list->mFirst : nullptr); e && e != element;
         e = e->mNext ? e->mNext : list->mFirst)
    {
        if (!(e->mFlags & kInf))
            return e;
    }
    return nullptr;
}

void FaceVert::SetOpacity(float opacity)
{
    // Values close to the ends snap to them, so that an almost opaque element, say 0.997, is not
    // counted as translucent.
    if (opacity > 0.995f)
        opacity = 1.0f;
    else if (opacity < 0.005f)
        opacity = 0.0f;
    if (opacity == mOpacity)
        return;
    // The old value is taken out of the count before the new one goes in, so a change from 0.5 to
    // 0.3 leaves the count as it was.
    if (mList && mOpacity < 1.0f)
        --mList->mNumTranslucent;
    mOpacity = opacity;
    if (mList && mOpacity < 1.0f)
        ++mList->mNumTranslucent;
}

// Wider than the list's count, which follows opacity alone: kit style or an image with an alpha
// channel is enough here.
bool FaceVert::IsTranslucent() const
{
    if (IsKitStyle() || mOpacity < 1.0f)
        return true;
    const FaceImage* image = mImage.Get();
    return image && image->HasAlphaChannel();
}

bool FaceVert::IsRingTranslucent() const
{
    // The body runs before the test, so a lone element, whose link is null, is still examined.
    const FaceVert* e = this;
    do
    {
        if (!(e->mFlags & kHidden) && e->IsTranslucent())
            return true;
        e = e->mNextCoplanar;
    } while (e && e != this);
    return false;
}

int FaceVert::GetNumRots() const
{
    const SymGroup* group = mPoly ? mPoly->mGroup.get() : nullptr;
    const int typeOrder = mFaceType ? mFaceType->mNumRotations : 1;
    if (!group)
        return typeOrder;
    // A polygon that is not centred on the element's axis turns into itself only once.
    if (!Vec3Equal(mCentroid, mCentre, kTol))
        return 1;
    if (!mFaceType || mFaceType->mCount <= 0)
        return 1;
    // The group's order shared out over the faces of the type bounds the turns: order 24 over 6
    // faces gives 4, and a type order of 2 then brings the result down to gcd(4, 2) = 2.
    const int g = group->mOrder / mFaceType->mCount;
    return g <= typeOrder ? g : Gcd(g, typeOrder);
}

int FaceVert::GetRingSize() const
{
    if (!mNextCoplanar)
        return 1;
    int n = 1;
    for (const FaceVert* e = mNextCoplanar; e && e != this; e = e->mNextCoplanar)
        ++n;
    return n;
}

// The search begins after start: -1 covers the whole list, and passing the last hit back in finds
// the next occurrence, as a neighbour may be listed more than once.
int FaceVert::FindNeighbour(const FaceVert* element, const FaceVert* neighbour, int start)
{
    if (!element)
        return -1;
    for (int i = start + 1; i < element->mNumSides; ++i)
        if (element->mNeighbours[i] == neighbour)
            return i;
    return -1;
}

int FaceVert::FindEdge(const Edge* edge, int start) const
{
    if (!edge)
        return -1;
    for (int i = start + 1; i < mNumSides; ++i)
        if (mEdges[i] == edge)
            return i;
    return -1;
}

FaceVert* FaceVert::FindNeighbourAt(const FaceVert* element, const Vec3D& point)
{
    if (!element)
        return nullptr;
    for (int i = 0; i < element->mNumSides; ++i)
    {
        FaceVert* neighbour = element->mNeighbours[i];
        if (neighbour && Vec3Equal(neighbour->mPoint, point, kTol))
            return neighbour;
    }
    return nullptr;
}

FaceVert* FaceVert::GetAdjacent(const FaceVert* element, int side)
{
    if (!element || side < 0 || side >= element->mNumSides)
        return nullptr;
    if (element->mPoly && element->mPoly->HasEdges() && element->mEdges[side])
        return element->mEdges[side]->GetOther(element);
    if (element->IsFace())
        return GetAdjacentFaceVert(static_cast<const Face*>(element), side);
    if (element->IsVert())
        return static_cast<const Vert*>(element)->GetAdjacentVert(side);
    return nullptr;
}

// On entry side counts round element; on return it counts round the result, or is -1 when no
// matching side was found.
FaceVert* FaceVert::GetAdjacentAndSide(const FaceVert* element, int& side)
{
    if (!element || side < 0 || side >= element->mNumSides)
    {
        side = -1;
        return nullptr;
    }
    const int i = side;
    const Edge* edge = element->mEdges[i];
    if (element->mPoly && element->mPoly->HasEdges() && edge)
    {
        FaceVert* result = edge->GetOther(element);
        int found = result ? result->FindEdge(edge, -1) : -1;
        // An element across its own edge: the other occurrence of the edge.
        if (result == element && found == i)
            found = result->FindEdge(edge, found);
        // This can be -1 even with a result, when that element does not list the edge, so side has
        // to be checked as well.
        side = found;
        return result;
    }
    FaceVert* result = GetAdjacent(element, i);
    side = -1;
    if (!result || element->mNumSides == 0)
        return nullptr;
    // Without an edge record the shared side is recognised by its two ends, p and q, standing next
    // to each other in the result's list too.
    const FaceVert* p = element->mNeighbours[i];
    const FaceVert* q = element->mNeighbours[(i + 1) % element->mNumSides];
    const int n = result->mNumSides;
    for (int k = FindNeighbour(result, p, -1); k >= 0; k = FindNeighbour(result, p, k))
    {
        if (result->mNeighbours[(k + 1) % n] == q)
        {
            side = k;
            return result;
        }
        // Here q comes before p, so the side is numbered from q: with n = 4 and p at 0, q is at 3
        // and the side is 3.
        if (result->mNeighbours[(k + n - 1) % n] == q)
        {
            side = (k + n - 1) % n;
            return result;
        }
    }
    return nullptr;
}

FaceVert* FaceVert::GetNextNeighbour(const FaceVert* neighbour, int steps) const
{
    const int k = FindNeighbour(this, neighbour, -1);
    if (k < 0)
    {
        InternalError("GetNextNeighbour: Couldn't find it");
        return nullptr;
    }
    return mNeighbours[WrapIndex(k + steps, mNumSides)];
}

// Makes neighbour start the first one, then optionally reverses the order while keeping that one
// first. Edges and a vertex's per-face flags move along, so that equal indices still belong
// together.
void FaceVert::RotateNeighbours(int start, bool reverse)
{
    const int n = mNumSides;
    if (n == 0)
        return;
    uint8_t* faceReversed = IsVert() ? static_cast<Vert*>(this)->mFaceReversed.get() : nullptr;
    const int s = start > 0 ? start % n : 0;
    if (s > 0)
    {
        std::rotate(mNeighbours.get(), mNeighbours.get() + s, mNeighbours.get() + n);
        std::rotate(mEdges.get(), mEdges.get() + s, mEdges.get() + n);
        if (faceReversed)
            std::rotate(faceReversed, faceReversed + s, faceReversed + n);
    }
    if (!reverse)
        return;
    // With five neighbours, 1 swaps with 4 and 2 with 3; 0 stays.
    for (int j = 1; j <= (n - 1) / 2; ++j)
    {
        std::swap(mNeighbours[j], mNeighbours[n - j]);
        if (faceReversed)
            std::swap(faceReversed[j], faceReversed[n - j]);
    }
    // Edge j stays between neighbours j and j+1.
    for (int j = 0; j < n / 2; ++j)
        std::swap(mEdges[j], mEdges[n - 1 - j]);
    if (IsVert())
    {
        Vert* vert = static_cast<Vert*>(this);
        // The values 0 and 1 change places; -1 is left alone.
        if (vert->mTurn != -1)
            vert->mTurn = 1 - vert->mTurn;
        for (int j = 0; j < n; ++j)
            faceReversed[j] = !faceReversed[j];
        return;
    }
    // The face now runs the other way round each of its corners.
    for (int j = 0; j < n; ++j)
    {
        FaceVert* corner = mNeighbours[j];
        // A corner listed twice is handled at its first place only: the loop below flips all its
        // entries for this face, and a second pass would flip them back.
        if (!corner || !corner->IsVert() || FindNeighbour(this, corner, -1) < j)
            continue;
        Vert* vert = static_cast<Vert*>(corner);
        for (int k = FindNeighbour(vert, this, -1); k >= 0; k = FindNeighbour(vert, this, k))
            vert->mFaceReversed[k] = !vert->mFaceReversed[k];
    }
}

bool FaceVert::IsInRingOf(const FaceVert* p, const FaceVert* q)
{
    if (!p || !q)
        return p == q;
    if (p == q)
        return true;
    for (const FaceVert* e = q->mNextCoplanar; e && e != q; e = e->mNextCoplanar)
        if (e == p)
            return true;
    return false;
}

// Falls back on the element itself when the whole ring is flagged kSkip, so the result is null
// only for null input.
FaceVert* FaceVert::GetFirstUnskipped(FaceVert* element)
{
    if (!element || !element->mNextCoplanar)
        return element;
    FaceVert* e = element;
    do
    {
        if (!(e->mFlags & kSkip))
            return e;
        e = e->mNextCoplanar;
    } while (e && e != element);
    return element;
}

Face3D* FaceVert::FindFace3D(const FaceVert* element)
{
    const FaceVert* e = element;
    while (e)
    {
        if (e->mFace3D)
            return e->mFace3D;
        e = e->mNextCoplanar;
        if (e == element)
            break;
    }
    return nullptr;
}

Vec3D FaceVert::GetNormal() const
{
    Vec3D normal = mZAxis;
    if (mFlags & kReverseNorm)
        Vec3Negate(normal);
    return normal;
}

// Gathers everything reachable through neighbour links, this element first, and returns how many
// there are. Marked elements are not entered, and the marks are still set on return, so they must
// be cleared before the same elements can be gathered again. A caller's buffer needs room for
// every element reached; without one, only the count and the marks remain.
int FaceVert::CollectConnected(FaceVert** buffer)
{
    std::vector<FaceVert*> own;
    if (!buffer)
    {
        own.resize(size_t(mPoly->mFaces.mCount) + size_t(mPoly->mVerts.mCount) + 1);
        buffer = own.data();
    }
    int count = 0;
    buffer[count++] = this;
    mFlags |= kVisitMark;
    // Faces lead to vertices and vertices to faces.
    for (int taken = 0; taken < count; ++taken)
    {
        const FaceVert* e = buffer[taken];
        for (int i = 0; i < e->mNumSides; ++i)
        {
            FaceVert* neighbour = e->mNeighbours[i];
            if (!neighbour || (neighbour->mFlags & kVisitMark))
                continue;
            neighbour->mFlags |= kVisitMark;
            buffer[count++] = neighbour;
        }
    }
    return count;
}
