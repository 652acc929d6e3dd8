#pragma once

#include <cstdint>
#include <memory>

class Poly;
class Polytope4D;
class SimplePoly;

// The dual morphs of a Poly as plain models: t runs from the model (0) to its dual (1). Flags are
// Poly's kConvert... bits. The sizes the panes draw the sides at are in model/MorphGeometry.h.

// At t exactly 0 or 1 the model or its dual, converted with the flags' 4D bits, into result
// (null when that side cannot be converted); false for any other t.
bool GetMorphEndPoint(Poly& poly, double t, std::unique_ptr<SimplePoly>& result, uint32_t flags);
// The morph at t as a new model the caller owns, named "Dual Morph t%"; null when a side cannot
// be converted or the result is not a valid model (the user has then been told).
std::unique_ptr<SimplePoly> CreateSizingMorph(Poly& poly, double t, uint32_t flags);
std::unique_ptr<SimplePoly> CreateTruncationMorph(Poly& poly, double t, uint32_t flags);
std::unique_ptr<SimplePoly> CreateAugmentationMorph(Poly& poly, double t, uint32_t flags);
std::unique_ptr<SimplePoly> CreateExpansionMorph(Poly& poly, double t, uint32_t flags);
// Only the end points: the snub's in-between shapes are drawn, never built.
std::unique_ptr<SimplePoly> CreateSnubMorph(Poly& poly, double t, uint32_t flags);

// (PolyTiltMorphs.cpp) The tilting morphs; viewType chooses tilting to the compound or to the
// rectification.
std::unique_ptr<SimplePoly> CreateTiltingQuadsMorph(Poly& poly, double t, uint32_t flags);
std::unique_ptr<SimplePoly> CreateTiltingTrianglesMorph(Poly& poly, double t, uint32_t flags);
std::unique_ptr<SimplePoly> CreateTiltingToCompoundMorph(Poly& poly, double t, uint32_t flags, int viewType);
// The folding net of the shown side as it stands folded now, with the nets the folding pane
// shows; null for a 4D model or when there is no mesh. Not checked: a half-folded net is open.
std::unique_ptr<SimplePoly> CreateUnfoldingNetPoly(Poly& poly, uint32_t flags);

// (PolyMorphs4D.cpp) A 4D model's polytope and its dual at their sizing scales, a new polytope for
// the caller; null without a dual. The expanded morphs the panes draw are Poly's GetMorph and
// GetMorphDual.
std::unique_ptr<Polytope4D> GetMorphCompound(Poly& poly, double t);
// The 4D branches of the sizing, expansion and tilting-quads converters.
std::unique_ptr<SimplePoly> CreateSizingMorph4D(Poly& poly, double t, uint32_t flags);
std::unique_ptr<SimplePoly> CreateExpansionMorph4D(Poly& poly, double t, uint32_t flags);
std::unique_ptr<SimplePoly> CreateTiltingQuadsMorph4D(Poly& poly, double t, uint32_t flags);
