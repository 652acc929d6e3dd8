#include "polytope4d/Polytope4D.h"

#include "kernel/Messages.h"
#include "kernel/Tolerance.h"
#include "model/ColorSchemes.h"
#include "polytope4d/ElementLists4D.h"

#include <algorithm>
#include <memory>

// The dual of a polytope by reciprocation in a sphere about the centre, and the link between a
// polytope and its dual. Element i of each kind becomes element i of the dual kind (vertex and
// cell, edge and face), which the colour and selection mirroring rely on.

using namespace Lists4D;

std::unique_ptr<Polytope4D> Polytope4D::CreateDual(Polytope4D* polytope, double r, const char* progressCaption)
{
    if (!polytope || (polytope->mFlags & (kNoCellsFormed | kNotClosed)))
        return nullptr;
    if (polytope->mFlags & kNoFiniteDual)
    {
        ErrorMessage("Can't create dual: dual would be infinite");
        return nullptr;
    }
    Polytope4D& p = *polytope;
    auto dual = std::make_unique<Polytope4D>();
    dual->mScale = 1.0 / p.mScale;
    dual->mFlags |= p.mFlags & (kNoCellsFormed | kNotClosed | kNotOrientable);

    for (Cell4D* cell = FirstCell(p); cell; cell = Next(cell))
    {
        Vec4D pole;
        cell->GetPole(pole, r);
        Vert4D* vert = dual->NewVert(&pole);
        vert->mColor = cell->mColor;
        vert->mOpacity = cell->mOpacity;
        vert->mFlags |= cell->mFlags & Element4D::kHidden;
    }
    for (Edge4D* edge = FirstEdge(p); edge; edge = Next(edge))
    {
        Face4D* face = dual->NewFace(edge->mNumFaces);
        for (int i = 0; i < edge->mNumFaces; ++i)
            face->SetVert(i, edge->mCells ? dual->GetVert(Cell4D::GetIndex(edge->mCells[i])) : nullptr);
    }
    for (Vert4D* vert = FirstVert(p); vert; vert = Next(vert))
    {
        Cell4D* cell = dual->NewCell(vert->mNumEdges);
        for (int i = 0; i < vert->mNumEdges; ++i)
            cell->SetFace(i, dual->GetFace(Edge4D::GetIndex(vert->mEdges[i])));
        cell->mColor = vert->mColor;
        cell->SetOpacity(vert->mOpacity);
        cell->mFlags |= vert->mFlags & Element4D::kHidden;
    }
    if (!dual->FinishPolytope(progressCaption))
        return nullptr;
    return dual;
}

Polytope4D* Polytope4D::GetDual()
{
    if (mFlags & kNoFiniteDual)
        return nullptr;
    if (mDual || (mFlags & kIsDual))
        return mDual;
    // A build that failed is not tried again: drawing asks on every frame, and the failure has been
    // reported once.
    if (mDualFailed)
        return nullptr;
    std::unique_ptr<Polytope4D> dual = CreateDual(this, mMidRadius);
    if (!dual)
    {
        mDualFailed = true;
        return nullptr;
    }
    // Owned through mDual from here on; Clear deletes it.
    mDual = dual.release();
    mDual->mFlags |= kIsDual;
    mDual->mDual = this;
    Cell4D::MakeCurrent(mDual->GetCell(Vert4D::GetIndex(mCurrentVert)));
    if (mFlags & kDualColored)
        CopyColorsToDual();
    else
        mDual->SetColors(FaceColorScheme(), EdgeColorScheme());
    mFlags |= kDualColored;
    return mDual;
}

double Polytope4D::GetDualScale() const
{
    if (mFlags & (kNoCellsFormed | kNotClosed | kNoFiniteDual))
        return 1.0;
    if (mDual)
        return mDual->mScale;
    double nearest = kUnsetValue;
    for (const Element4D* e = mFirstCell; e; e = e->next)
    {
        const Cell4D* cell = static_cast<const Cell4D*>(e);
        if (cell->HasPlane())
            nearest = std::min(nearest, -cell->mPlane.d);
    }
    if (nearest == kUnsetValue || nearest < kTol)
        return 1.0;
    return mMidRadius * mMidRadius / nearest / mScale;
}
