/*
 * Chains diagram vertices newest first and reads their symmetry class from flag bits, which
 * decides how many real points one record stands for.
 */
#include "stellation/SegVert.h"

#include "model/FaceType.h"
#include "stellation/Stellation.h"

SegVert::SegVert(FaceType* faceType, double x, double y, SegVert*& list)
    : mFaceType(faceType), mPos{x, y}, mNext(list)
{
    list = this;
}

int SegVert::GetAxisClass() const
{
    if (mFlags & kSegVertCentre)
        return 0;
    if (!(mFlags & kSegVertOnAxis))
        return -1;
    if (mFlags & kSegVertAxisClass0)
        return 0;
    return (mFlags & kSegVertAxisClass1) ? 1 : 2;
}

int SegVert::GetNumCopies() const
{
    // The centre reports class 0, whose poles CountCopies would count, so it is answered here.
    if (mFlags & kSegVertCentre)
        return 1;
    const Stellation* stellation = mFaceType ? GetStellationOf(mFaceType) : nullptr;
    return Stellation::CountCopies(stellation, GetAxisClass());
}
