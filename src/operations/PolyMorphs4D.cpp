// The dual morphs of a 4D model: the polytope expanded part of the way to its dual, the dual of
// such an expansion, and the compound of the polytope and its dual at their sizing scales. The
// panes draw them and the converters make models of them.

#include "operations/PolyMorphs.h"

#include "kernel/Messages.h"
#include "kernel/Tolerance.h"
#include "model/MorphGeometry.h"
#include "model/Poly.h"
#include "model/SimplePoly.h"
#include "operations/MorphSupport.h"
#include "operations/PolyConversion.h"
#include "polytope4d/PolyPolytope4D.h"
#include "polytope4d/Polytope4D.h"

#include <cstdio>

void Message4DMorph(uint32_t flags)
{
    // Only sizing, expansion and the tilting quadrilaterals have 4D forms.
    if (!(flags & Poly::kConvertQuiet))
        ErrorMessage("This morph is not available for 4D polytopes.");
}

namespace
{
// The name and keep flags every morph model carries. A polytope's model has no faces of its own
// for the validity check: FinishPolytope has checked it.
std::unique_ptr<SimplePoly> NameMorph4D(std::unique_ptr<SimplePoly> model, double t)
{
    if (!model)
        return nullptr;
    char name[64];
    std::snprintf(name, sizeof name, "Dual Morph %.1f%%", t * 100.0);
    model->SetName(name);
    model->mFlags |= SimplePoly::kKeepOrientation | SimplePoly::kKeepRealSize | SimplePoly::kKeepBaseColors;
    return model;
}

// A polytope without a finite dual has no morphs: said once by the converter, never by the panes,
// which ask on every frame.
bool HasMorphs(const Polytope4D* polytope, uint32_t flags, const char* message)
{
    if (!polytope)
        return false;
    if (polytope->mFlags & Polytope4D::kNoFiniteDual)
    {
        if (!(flags & Poly::kConvertQuiet))
            ErrorMessage("%s", message);
        return false;
    }
    return true;
}
}  // namespace

std::unique_ptr<Polytope4D> GetMorphCompound(Poly& poly, double t)
{
    if (!HasMorphs(poly.mPolytope.get(), Poly::kConvertQuiet, ""))
        return nullptr;
    Polytope4D* dual = poly.mPolytope->GetDual();
    if (!dual)
        return nullptr;
    double baseScale = 1.0;
    double dualScale = 1.0;
    GetDualMorphScales(poly, t, baseScale, dualScale);
    // A side shrunk to its centre would be a pile of coincident vertices: the other side alone.
    Polytope4D* first = baseScale > kTol ? poly.mPolytope.get() : nullptr;
    Polytope4D* second = dualScale > kTol ? dual : nullptr;
    // The compound sizes each side by its mScale; both are given back afterwards.
    const double baseSize = poly.mPolytope->mScale;
    const double dualSize = dual->mScale;
    poly.mPolytope->mScale = baseSize * baseScale;
    dual->mScale = dualSize * dualScale;
    std::unique_ptr<Polytope4D> compound = Polytope4D::MakeCompound(first, second, true);
    poly.mPolytope->mScale = baseSize;
    dual->mScale = dualSize;
    return compound;
}

std::unique_ptr<SimplePoly> CreateSizingMorph4D(Poly& poly, double t, uint32_t flags)
{
    if (!HasMorphs(poly.mPolytope.get(), flags, "Can't create dual: dual would be infinite"))
        return nullptr;
    std::unique_ptr<Polytope4D> compound = GetMorphCompound(poly, t);
    return NameMorph4D(CreateSimplePolyFromTope(poly, compound.get(), flags, nullptr), t);
}

std::unique_ptr<SimplePoly> CreateExpansionMorph4D(Poly& poly, double t, uint32_t flags)
{
    if (!HasMorphs(poly.mPolytope.get(), flags, "Can't expand: dual would be infinite"))
        return nullptr;
    return NameMorph4D(CreateSimplePolyFromTope(poly, GetMorph(poly, t), flags, nullptr), t);
}

std::unique_ptr<SimplePoly> CreateTiltingQuadsMorph4D(Poly& poly, double t, uint32_t flags)
{
    if (!HasMorphs(poly.mPolytope.get(), flags, "Can't expand: dual would be infinite"))
        return nullptr;
    return NameMorph4D(CreateSimplePolyFromTope(poly, GetMorphDual(poly, t), flags, nullptr), t);
}
