/*
 * Connects a general model to the 4D polytope it may hold. InstallPolytope4DCalls fills a table of
 * functions and hands it over once, so that the model's own members reach the 4D work through that
 * table. The morphs between a polytope and its dual are built on demand and kept in the model
 * beside the ratio they were built for. While a pane draws a big polytope, the wanted ratio is
 * only noted and a later build requested. BuildAskedFor4D then does that work outside the frame
 * and has the morph views repainted.
 */
#include "polytope4d/PolyPolytope4D.h"

#include "kernel/Progress.h"
#include "kernel/Shell.h"
#include "kernel/UnitSettings.h"
#include "kernel/ViewTypes.h"
#include "model/ColorSchemes.h"
#include "model/Poly.h"
#include "model/Polytope4DCalls.h"
#include "polytope4d/Element4D.h"
#include "polytope4d/Polytope4D.h"

namespace
{
// A polytope whose colours were chosen for it keeps them.
constexpr uint32_t kPolytopeKeepsColors = 0x800;

// Takes the polytope's flags, mid radius and scale over into the model. keepFlags is a local copy,
// so a polytope that keeps its colours adds to what the caller asked without changing the caller's
// value. The model's two marks are only raised here, not lowered.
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
    // The factor is used up by now: a unit scale of 2 and a polytope scale of 1.5 give 3, and
    // adopting the same polytope again multiplies by 1. With kKeepScale it is dropped unused.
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
    // Only a cell selection moves across. With no cell selected, or no dual to show, the selection
    // stays as it was.
    if (GetSelection4D().mCell && shown)
        Cell4D::Select(shown->mCurrentCell);
}

// The kinds are tried from vertex up to face, and "cell" is the answer left over, so it also comes
// back when nothing is selected.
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
    // GetDualIfBuilt keeps a mere change of colour from making a dual that nobody has asked for.
    if (Polytope4D* dual = poly.mPolytope->GetDualIfBuilt())
        dual->SetEdgeColors(scheme);
}

// Works on the shown side only and compares the whole colour value, high byte included. 0xff102030
// and 0x00102030 are different colours here but the same one in ReplaceEdgeColor4D.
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

// Morphs grow with the elements of the polytope (a twentieth of a second at this many, seconds at
// a hundred thousand): those of bigger polytopes are built after the frame that asks for them,
// under the progress window.
constexpr int kMorphSourceBuiltWhileDrawing = 4000;
constexpr const char* kMorphCaption = "Making the morph";

// Makes a morph from one side or the other. The dual one is the dual of the polytope expanded by 1
// - t, so t = 0.25 expands by 0.75 first. Null means that a step gave no result.
std::unique_ptr<Polytope4D> BuildMorph(Polytope4D& source, bool dual, double t)
{
    ProgressScope progress;
    if (!dual)
        return Polytope4D::Expand(&source, t, kMorphCaption);
    // Each of the two steps fills half of the progress bar. The range is popped before the null
    // test, so an early return leaves no narrowed range behind.
    ProgressRange saved = PushProgressRange(0.0, 0.5);
    std::unique_ptr<Polytope4D> expanded = Polytope4D::Expand(&source, 1.0 - t, kMorphCaption);
    PopProgressRange(saved);
    if (!expanded)
        return nullptr;
    saved = PushProgressRange(0.5, 1.0);
    std::unique_ptr<Polytope4D> morph = Polytope4D::CreateDual(expanded.get(), source.mMidRadius, kMorphCaption);
    PopProgressRange(saved);
    return morph;
}

// The one place where morphs are looked up, put off or built. The references below point into the
// model, so writing to them updates what the model keeps.
Polytope4D* GetMorphSide(Poly& poly, bool dual, double t)
{
    Polytope4D* source = poly.mPolytope.get();
    if (!source || (source->mFlags & Polytope4D::kNoFiniteDual))
        return nullptr;
    std::shared_ptr<Polytope4D>& kept = dual ? poly.mDualMorphPolytope : poly.mMorphPolytope;
    double& ratio = dual ? poly.mDualMorphRatio : poly.mMorphRatio;
    // A match also returns the null of a build that failed at this ratio, which is what stops a
    // new attempt on every frame.
    if (ratio == t)
        return kept.get();
    // A 120-cell has 600 + 1200 + 720 + 120 = 2640 elements and is still built at once, even
    // within a frame.
    const int elements = source->mNumVerts + source->mNumEdges + source->mNumFaces + source->mNumCells;
    if (IsDrawingPaneFrame() && elements > kMorphSourceBuiltWhileDrawing)
    {
        (dual ? poly.mDualMorphAsked : poly.mMorphAsked) = t;
        // The kept morph and its ratio stay untouched, so they still belong together. Asking again
        // before the build overwrites the noted ratio, and only the last one gets built.
        GetShell().RequestDerivedBuild();
        return nullptr;
    }
    // Marked first: a pane painted while the progress window runs draws nothing rather than ask again.
    kept.reset();
    ratio = t;
    kept = BuildMorph(*source, dual, t);
    return kept.get();
}

// Hands out the stored positions, without the polytope's mScale. The callback must not delete the
// vertex it is given, because the loop reads that vertex's link afterwards.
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
    // The dual can be missing even when the model has a polytope, so callers must test the result.
    return poly.mShowDual ? poly.mPolytope->GetDual() : poly.mPolytope.get();
}

Cell4D* GetSelectedCell4D(const Poly& poly)
{
    // The selection is not kept per model. The model only decides whether there is an answer, and
    // the cell is not checked to belong to it.
    return poly.mPolytope ? GetSelection4D().mCell : nullptr;
}

Vert4D* GetSelectedVert4D(const Poly& poly)
{
    return poly.mPolytope ? GetSelection4D().mVert : nullptr;
}

// The 4D morphs the panes draw on every frame: built once per ratio, and a build that fails or is
// cancelled is not tried again at that ratio. A polytope without a finite dual has none, and the
// panes say nothing about it.
Polytope4D* GetMorph(Poly& poly, double t)
{
    return GetMorphSide(poly, false, t);
}

Polytope4D* GetMorphDual(Poly& poly, double t)
{
    return GetMorphSide(poly, true, t);
}

void DrawMorph4D(Poly& poly, bool dual, double t)
{
    // Null has two meanings here. After a failed build the kept morph is gone too, so the fallback
    // below finds nothing to draw; after a postponed one it still holds the earlier ratio.
    Polytope4D* morph = GetMorphSide(poly, dual, t);
    // A frame that leaves the build for later shows the morph it had.
    if (!morph && IsDrawingPaneFrame())
        morph = (dual ? poly.mDualMorphPolytope : poly.mMorphPolytope).get();
    if (morph)
        morph->Draw(poly.mDisplayScale);
}

// Must run outside a pane's frame: within one, GetMorphSide would only note a big polytope's ratio
// again instead of building it.
bool BuildAskedFor4D(Poly& poly)
{
    bool built = false;
    for (const bool dual : {false, true})
    {
        double& asked = dual ? poly.mDualMorphAsked : poly.mMorphAsked;
        if (asked == Poly::kNoMorphRatio)
            continue;
        const double t = asked;
        // Cleared before the build, so a different ratio asked for while the progress window runs
        // is not wiped out and waits for the next call.
        asked = Poly::kNoMorphRatio;
        GetMorphSide(poly, dual, t);
        GetShell().InvalidateViewsOfType(kViewFamilyMorph, 0);
        built = true;
    }
    // Both sides are visited even when the first had nets to make. The dual is taken only if it
    // exists already.
    for (Polytope4D* side : {poly.mPolytope.get(), poly.mPolytope ? poly.mPolytope->GetDualIfBuilt() : nullptr})
        if (side && side->MakeAskedNets())
            built = true;
    return built;
}

void InstallPolytope4DCalls()
{
    // A static local is initialised once, so the constructor of each polytope can call this and
    // only the first call does the work.
    static const bool installed = [] {
        Polytope4DCalls calls;
        calls.adopt = AdoptPolytope;
        calls.shown = [](Poly& poly) { Polytope4D::NotifyPolytopeShown(poly.mPolytope.get()); };
        calls.drawSide = DrawPolytopeSide;
        calls.clearSelection = [] { Cell4D::Select(nullptr); };
        calls.followShownSide = FollowShownSide;
        calls.selectedKindWord = SelectedKindWord4D;
        // The false argument lets the current edge come from the dual while that is shown; a
        // selected edge goes before both.
        calls.selectedEdgeColor = [](Poly& poly) {
            return Edge4D::GetColor(poly.mPolytope->GetCurrentEdge(false));
        };
        calls.selectedVertColor = [](Poly& poly) {
            return Vert4D::GetColor(poly.mPolytope->GetCurrentVert(false));
        };
        calls.genus = [](const Poly& poly) { return poly.mPolytope->GetGenus(); };
        calls.numParts = [](const Poly& poly) { return poly.mPolytope->GetNumParts(); };
        // A second part in the list is enough to know, so the parts need no counting.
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
        // Reading and resetting in one call lets the caller apply the factor once. scaleOf above
        // only looks.
        calls.takeScale = [](Polytope4D& polytope) {
            const double scale = polytope.mScale;
            polytope.mScale = 1.0;
            return scale;
        };
        // Changes the coordinates themselves and leaves mScale alone.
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
