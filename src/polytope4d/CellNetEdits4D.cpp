// Nets of cells rebuilt from their glued faces (a model file keeps only those, with each net's
// root and end), and re-glued by the user at a face.

#include "kernel/Messages.h"
#include "kernel/Shell.h"
#include "kernel/ViewTypes.h"
#include "model/RenderMesh.h"
#include "polytope4d/CellNets4D.h"
#include "polytope4d/ElementLists4D.h"
#include "polytope4d/Polytope4D.h"
#include "polytope4d/CellNetSteps4D.h"

#include <algorithm>
#include <vector>

namespace
{
}  // namespace

// Replays each net from its root, whose record must already hold its placement: nothing here
// places roots. Records double as the breadth-first queue, i reading and j appending, so each net
// ends up in the order it was unfolded.
bool Polytope4D::FinishNetsViaGluedFaces()
{
    // Frees all nets on failure: CreateNets does nothing while records exist, so half-built ones
    // would block a fresh start. The index test covers end lists shorter than k.
    const auto fail = [this](int i, int k) {
        DebugTrace("FinishNetsViaGluedFaces: i %d, end %d, mNetEndIndices[%d] %d", i, mNumCells, k,
                   k < int(mNetEndIndices.size()) ? mNetEndIndices[size_t(k)] : -1);
        ClearCellFlags(kCellPlaced);
        FreeNets();
        return false;
    };
    if (mNetRecords.size() != size_t(mNumCells) || mNumNets <= 0 || mNetEndIndices.size() != size_t(mNumNets))
        return fail(0, 0);
    // Bounds first: every net holds at least its root, and the last ends with the cells.
    for (int k = 0; k < mNumNets; ++k)
    {
        const int begin = k > 0 ? mNetEndIndices[size_t(k - 1)] : 0;
        if (mNetEndIndices[size_t(k)] <= begin || mNetEndIndices[size_t(k)] > mNumCells)
            return fail(begin, k);
    }
    if (mNetEndIndices[size_t(mNumNets - 1)] != mNumCells)
        return fail(mNumCells, mNumNets - 1);

    // All roots are marked before the walk, so that no net can take another's root as a child.
    ClearCellFlags(kCellPlaced);
    for (int k = 0; k < mNumNets; ++k)
        mNetRecords[size_t(k > 0 ? mNetEndIndices[size_t(k - 1)] : 0)].mCell->mFlags |= kCellPlaced;
    // j is the next record to fill, k the net being filled; record 0 is already a root.
    int j = 1;
    int k = 0;
    for (int i = 0; i < mNumCells; ++i)
    {
        // The queue has run dry, so record i must be the next root. With ends {3, 5}, net 0 fills
        // records 1 and 2, j stops at 3, and i = 3 matches the end; then k = 1 and j = 4. Any
        // other i means the glued faces don't give the net its stated size.
        if (i == j)
        {
            if (i != mNetEndIndices[size_t(k)])
                return fail(i, k);
            ++k;
            j = i + 1;
        }
        Cell4D* cell = mNetRecords[size_t(i)].mCell;
        for (int f = 0; f < cell->mNumFaces; ++f)
        {
            Face4D* face = cell->mFaces[f];
            Cell4D* other = face && (face->mFlags & kFaceGlued) ? OtherCell(face, cell) : nullptr;
            if (!other || IsPlaced(other) || face->mNumSides < 3)
                continue;
            other->mFlags |= kCellPlaced;
            // Moves the cell into record j; the cell that was there takes over its old record.
            other->SwapNetRecords(mNetRecords[size_t(j)].mCell);
            ++j;
            UnfoldAcross(cell, other, face);
        }
    }
    if (j != mNumCells || k != mNumNets - 1)
        return fail(j, k);
    ClearCellFlags(kCellPlaced);
    CentreNets();
    return true;
}

// Glues the face between cell (P's side) and the cell across it (R's side). Two nets become one;
// within one net, the joint that tied P's side to R is cut first, so that the glued faces remain a
// tree. The cell becomes the root of the result.
void Polytope4D::GlueNetsAtFace(Face4D* face, Cell4D* cell)
{
    if (!face || face->mOwner != this || (face->mFlags & kFaceGlued) || face->mNumCells < 2 || face->mNumSides < 3 ||
        mNumNets <= 0 || !cell || (face->mCells[0] != cell && face->mCells[1] != cell))
        return;
    Cell4D* other = face->mCells[0] == cell ? face->mCells[1] : face->mCells[0];
    int ps = 0, pe = 0, rs = 0, re = 0;
    const int pNet = FindNetOfCell(cell, ps, pe);
    const int rNet = FindNetOfCell(other, rs, re);
    if (pNet < 0 || rNet < 0)
        return;
    if (pNet != rNet)
    {
        for (int i = rs; i < re; ++i)
            mNetRecords[size_t(i)].mCell->mFlags |= kCellInRenderNet;
        // Reorder [lo, hi) as P's net, R's net, then the nets that lay between.
        const int lo = std::min(ps, rs);
        const int hi = std::max(pe, re);
        // Copied out first, because the ranges are rewritten in place.
        std::vector<CellNetRecord> order;
        order.reserve(size_t(hi - lo));
        for (int i = ps; i < pe; ++i)
            order.push_back(mNetRecords[size_t(i)]);
        for (int i = rs; i < re; ++i)
            order.push_back(mNetRecords[size_t(i)]);
        for (int i = std::min(pe, re); i < std::max(ps, rs); ++i)
            order.push_back(mNetRecords[size_t(i)]);
        for (int i = lo; i < hi; ++i)
        {
            CellNetRecord& r = mNetRecords[size_t(i)];
            r = order[size_t(i - lo)];
            // Net indices are computed from this pointer, so it has to follow the record.
            r.mCell->mNetRecord = &r;
        }
        // With ends {3, 5, 9}, P net 2 and R net 0, laterSize is 4: the ends become {7, 9, 9}, and
        // erasing the last leaves {7, 9}. The merged net holds records 0 to 6, the net between
        // them 7 and 8.
        const int earlier = std::min(pNet, rNet);
        const int later = std::max(pNet, rNet);
        const int laterSize = later == pNet ? pe - ps : re - rs;
        for (int n = earlier; n < later; ++n)
            mNetEndIndices[size_t(n)] += laterSize;
        mNetEndIndices.erase(mNetEndIndices.begin() + later);
        --mNumNets;
        ps = lo;
        pe = mNetEndIndices[size_t(earlier)];
    }

    // P's side, breadth-first in record order, stopping at R.
    cell->SwapNetRecords(mNetRecords[size_t(ps)].mCell);
    cell->mFlags |= kCellPlaced;
    int next = ps + 1;
    bool met = false;
    // Records ps to next - 1 are the queue.
    for (int q = ps; q < next; ++q)
    {
        Cell4D* c = mNetRecords[size_t(q)].mCell;
        for (int f = 0; f < c->mNumFaces; ++f)
        {
            Face4D* g = c->mFaces[f];
            Cell4D* beyond = OtherCell(g, c);
            if (!beyond)
                continue;
            // Tested before the glued flag, so that the still unglued face itself counts as
            // meeting R when the nets were separate. In a chain A-B-C glued anew at A and C, B
            // meets C here and their joint is cut.
            if (beyond == other)
            {
                g->mFlags &= ~kFaceGlued;
                met = true;
                continue;
            }
            if (!(g->mFlags & kFaceGlued) || IsPlaced(beyond) || next >= pe)
                continue;
            beyond->mFlags |= kCellPlaced;
            beyond->SwapNetRecords(mNetRecords[size_t(next)].mCell);
            ++next;
        }
    }
    // R needs a record of its own after P's side.
    if (!met || next >= pe)
    {
        DebugTrace("Couldn't find other cell in net");
        ClearCellFlags(kCellPlaced);
        return;
    }

    // R's side hangs from the face now, placed afresh outward from it.
    other->mFlags |= kCellPlaced;
    other->SwapNetRecords(mNetRecords[size_t(next)].mCell);
    const int rFirst = next++;
    UnfoldAcross(cell, other, face);
    // Starts at R's record; P's cells are marked placed, so the walk can't cross back into them.
    for (int q = rFirst; q < next; ++q)
    {
        Cell4D* c = mNetRecords[size_t(q)].mCell;
        for (int f = 0; f < c->mNumFaces; ++f)
        {
            Face4D* g = c->mFaces[f];
            Cell4D* beyond = g && (g->mFlags & kFaceGlued) ? OtherCell(g, c) : nullptr;
            if (!beyond || IsPlaced(beyond) || next >= pe)
                continue;
            beyond->mFlags |= kCellPlaced;
            beyond->SwapNetRecords(mNetRecords[size_t(next)].mCell);
            ++next;
            UnfoldAcross(c, beyond, g);
        }
    }
    // The net is laid out afresh from its first cell as a root, as a model file replays it: its
    // shape stays, only its frame may turn.
    ClearCellFlags(kCellPlaced);
    // Depths and placements on P's side still refer to the old root, so the whole net is unfolded
    // again. The record order stays as it is: this walk has its own queue and swaps nothing.
    PlaceRootCell(*cell->mNetRecord);
    cell->mFlags |= kCellPlaced;
    std::vector<Cell4D*> queue{cell};
    for (size_t q = 0; q < queue.size(); ++q)
    {
        Cell4D* c = queue[q];
        for (int f = 0; f < c->mNumFaces; ++f)
        {
            Face4D* g = c->mFaces[f];
            Cell4D* beyond = g && (g->mFlags & kFaceGlued) ? OtherCell(g, c) : nullptr;
            if (!beyond || IsPlaced(beyond))
                continue;
            beyond->mFlags |= kCellPlaced;
            UnfoldAcross(c, beyond, g);
            queue.push_back(beyond);
        }
    }
    ClearCellFlags(kCellPlaced);
    mRenderNet3D->Reset();
    GetShell().InvalidateViewsOfType(kViewFamilyNet, 0);
    // The new root was placed at the origin, so the net has to be shifted to put the mean of its
    // cell centres there.
    CentreNets();
    GetShell().InfoNeedsUpdate(2);
}
