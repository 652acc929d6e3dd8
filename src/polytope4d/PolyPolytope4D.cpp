#include "polytope4d/PolyPolytope4D.h"

#include "kernel/UnitSettings.h"
#include "model/ColorSchemes.h"
#include "model/Poly.h"
#include "model/Polytope4DCalls.h"
#include "polytope4d/Element4D.h"
#include "polytope4d/Polytope4D.h"

namespace
{
// A polytope whose colours were chosen for it keeps them.
constexpr uint32_t kPolytopeKeepsColors = 0x800;

void AdoptPolytope(Poly& poly, int keepFlags)
{
    Polytope4D& p = *poly.mPolytope;
    if (p.mFlags & Polytope4D::kNotOrientable)
        poly.mFlags |= Poly::kOneSided;
    if (p.mFlags & Polytope4D::kNoFiniteDual)
        poly.mHasPointsAtInfinity = true;
    if (p.mFlags & kPolytopeKeepsColors)
        keepFlags |= Poly::kKeepColors;
    // A polytope of its own colours keeps them; any other takes the current scheme.
    if (!(keepFlags & Poly::kKeepColors))
        p.SetColors(FaceColorScheme(), EdgeColorScheme());
    poly.mMidRadius = p.mMidRadius;
    if (!(keepFlags & Poly::kKeepScale))
        GetUnitSettings().SetScale(GetUnitSettings().GetScale() * p.mScale, false);
    p.mScale = 1.0;
}

void DrawPolytopeSide(Poly& poly, bool dual, double scale)
{
    if (dual)
        poly.mPolytope->DrawDual(scale);
    else
        poly.mPolytope->Draw(scale);
}

void FollowShownSide(Poly& poly)
{
    // A selected cell follows to the polytope now shown.
    Polytope4D* shown = GetShownPolytope4D(poly);
    if (GetSelection4D().mCell && shown)
        Cell4D::Select(shown->mCurrentCell);
}

const char* SelectedKindWord4D()
{
    const Selection4D& selection = GetSelection4D();
    if (selection.mVert)
        return "vertex";
    if (selection.mEdge)
        return "edge";
    if (selection.mFace)
        return "face";
    return "cell";
}

void SetEdgeColorsBothSides(Poly& poly, int scheme)
{
    poly.mPolytope->SetEdgeColors(scheme);
    if (Polytope4D* dual = poly.mPolytope->GetDualIfBuilt())
        dual->SetEdgeColors(scheme);
}

void ReplaceVertColor4D(Poly& poly, uint32_t newColor, uint32_t oldColor)
{
    if (Polytope4D* shown = GetShownPolytope4D(poly))
        for (Element4D* e = shown->mFirstVert; e; e = e->next)
            if (e->mColor == oldColor)
                Vert4D::SetColor(Element4D::AsVert(e), newColor);
}

void ReplaceEdgeColor4D(Poly& poly, uint32_t newColor, uint32_t oldColor)
{
    // By packed colour; each edge carries its dual face along.
    for (Polytope4D* p : {poly.mPolytope.get(), poly.mPolytope->GetDualIfBuilt()})
        for (Element4D* e = p ? p->mFirstEdge : nullptr; e; e = e->next)
            if ((e->mColor & 0xffffff) == (oldColor & 0xffffff))
                Edge4D::SetColor(Element4D::AsEdge(e), newColor & 0xffffff);
}

int ColorPolytopeByParts(Poly& poly)
{
    poly.mPolytope->ColorByParts(false);
    return poly.mPolytope->GetNumParts();
}

void SetPolytopeColors(Poly& poly, bool dual)
{
    // The dual is coloured when it has been made.
    Polytope4D* p = dual ? poly.mPolytope->GetDualIfBuilt() : poly.mPolytope.get();
    if (p)
        p->SetColors(FaceColorScheme(), EdgeColorScheme());
}

void ForEachShownVert4D(Poly& poly, const std::function<void(const Vec4D&)>& use)
{
    if (const Polytope4D* shown = GetShownPolytope4D(poly))
        for (const Element4D* e = shown->mFirstVert; e; e = e->next)
            use(static_cast<const Vert4D*>(e)->mPos);
}
}  // namespace

Polytope4D* GetShownPolytope4D(Poly& poly)
{
    if (!poly.mPolytope)
        return nullptr;
    return poly.mShowDual ? poly.mPolytope->GetDual() : poly.mPolytope.get();
}

Cell4D* GetSelectedCell4D(const Poly& poly)
{
    return poly.mPolytope ? GetSelection4D().mCell : nullptr;
}

Vert4D* GetSelectedVert4D(const Poly& poly)
{
    return poly.mPolytope ? GetSelection4D().mVert : nullptr;
}

// The 4D morphs the panes draw on every frame: built once per ratio. A polytope without a finite
// dual has none, and the panes say nothing about it.
Polytope4D* GetMorph(Poly& poly, double t)
{
    if (!poly.mPolytope || (poly.mPolytope->mFlags & Polytope4D::kNoFiniteDual))
        return nullptr;
    if (poly.mMorphPolytope && poly.mMorphRatio == t)
        return poly.mMorphPolytope.get();
    poly.mMorphPolytope = Polytope4D::Expand(poly.mPolytope.get(), t);
    poly.mMorphRatio = t;
    return poly.mMorphPolytope.get();
}

Polytope4D* GetMorphDual(Poly& poly, double t)
{
    if (!poly.mPolytope || (poly.mPolytope->mFlags & Polytope4D::kNoFiniteDual))
        return nullptr;
    if (poly.mDualMorphPolytope && poly.mDualMorphRatio == t)
        return poly.mDualMorphPolytope.get();
    poly.mDualMorphPolytope.reset();
    poly.mDualMorphRatio = t;
    std::unique_ptr<Polytope4D> expanded = Polytope4D::Expand(poly.mPolytope.get(), 1.0 - t);
    if (expanded)
        poly.mDualMorphPolytope = Polytope4D::CreateDual(expanded.get(), poly.mPolytope->mMidRadius);
    return poly.mDualMorphPolytope.get();
}

void DrawMorph4D(Poly& poly, bool dual, double t)
{
    if (Polytope4D* morph = dual ? GetMorphDual(poly, t) : GetMorph(poly, t))
        morph->Draw(poly.mDisplayScale);
}

void InstallPolytope4DCalls()
{
    static const bool installed = [] {
        Polytope4DCalls calls;
        calls.adopt = AdoptPolytope;
        calls.shown = [](Poly& poly) { Polytope4D::NotifyPolytopeShown(poly.mPolytope.get()); };
        calls.drawSide = DrawPolytopeSide;
        calls.clearSelection = [] { Cell4D::Select(nullptr); };
        calls.followShownSide = FollowShownSide;
        calls.selectedKindWord = SelectedKindWord4D;
        calls.selectedEdgeColor = [](Poly& poly) {
            return Edge4D::GetColor(poly.mPolytope->GetCurrentEdge(false));
        };
        calls.selectedVertColor = [](Poly& poly) {
            return Vert4D::GetColor(poly.mPolytope->GetCurrentVert(false));
        };
        calls.genus = [](const Poly& poly) { return poly.mPolytope->GetGenus(); };
        calls.numParts = [](const Poly& poly) { return poly.mPolytope->GetNumParts(); };
        calls.isCompound = [](const Poly& poly) {
            return poly.mPolytope->mFirstPart && poly.mPolytope->mFirstPart->mNext;
        };
        calls.dualScale = [](Poly& poly) { return poly.mPolytope->GetDualScale(); };
        calls.invalidateSection = [](Poly& poly) { poly.mPolytope->InvalidateRenderMesh(); };
        calls.setEdgeColors = SetEdgeColorsBothSides;
        calls.replaceVertColor = ReplaceVertColor4D;
        calls.replaceEdgeColor = ReplaceEdgeColor4D;
        calls.colorByParts = ColorPolytopeByParts;
        calls.setColors = SetPolytopeColors;
        calls.forEachShownVert = ForEachShownVert4D;
        calls.copy = [](Polytope4D& polytope, bool finish) -> std::shared_ptr<Polytope4D> {
            return Polytope4D::Copy(&polytope, finish ? Polytope4D::kCopyFinish : 0);
        };
        calls.compound = [](Polytope4D& a, Polytope4D& b) -> std::shared_ptr<Polytope4D> {
            return Polytope4D::MakeCompound(&a, &b, true);
        };
        calls.scaleOf = [](const Polytope4D& polytope) { return polytope.mScale; };
        calls.takeScale = [](Polytope4D& polytope) {
            const double scale = polytope.mScale;
            polytope.mScale = 1.0;
            return scale;
        };
        calls.scale = [](Polytope4D& polytope, double f) { polytope.Scale(f); };
        calls.counts = [](const Polytope4D& polytope, int& cells, int& verts) {
            cells = polytope.mNumCells;
            verts = polytope.mNumVerts;
        };
        SetPolytope4DCalls(calls);
        return true;
    }();
    (void)installed;
}
