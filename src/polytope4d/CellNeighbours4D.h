#pragma once

#include "polytope4d/Element4D.h"

// The verdict of Face4D::FindNeighbourInCell built up face by face, so that a caller that knows
// which of the cell's faces pass p can offer only those: a big cell need not be scanned whole.
class CellNeighbourSearch
{
public:
    CellNeighbourSearch(const Face4D* self, const Vert4D* p, const Vert4D* q) : mSelf(self), mP(p), mQ(q) {}

    // Offers a face of the cell that the cell holds `times` times; false once the answer is settled
    // as none (a face passing p twice, or a second face beside the first).
    bool Offer(Face4D* face, int times)
    {
        if (!face || times < 1)
            return true;
        const int k = face->FindVert(mP, -1);
        if (k < 0)
            return true;
        if (face->FindVert(mP, k) >= 0)
            return Settle();
        if (face == mSelf)
            return true;
        const int n = face->mNumSides;
        if (face->mVerts[(k + n - 1) % n] != mQ && face->mVerts[(k + 1) % n] != mQ)
            return true;
        if (mFound || times > 1)
            return Settle();
        mFound = face;
        return true;
    }
    Face4D* Found() const { return mSettled ? nullptr : mFound; }

private:
    bool Settle()
    {
        mSettled = true;
        return false;
    }

    const Face4D* mSelf;
    const Vert4D* mP;
    const Vert4D* mQ;
    Face4D* mFound = nullptr;
    bool mSettled = false;
};
