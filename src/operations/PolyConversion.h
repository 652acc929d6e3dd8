#pragma once

#include <cstdint>
#include <memory>

class CompoundPart;
class Poly;
class Polytope4D;
class SimplePoly;
struct VertexPair;

// The plain form of a Poly's sides and views, for the commands that derive models and for exporters.
// Flags are Poly's kConvert... bits.

// What the view (null: the active one) shows, as a plain model the caller owns: the model's own
// side for the model views; null, with a message unless kConvertQuiet, for a view that cannot
// be converted. Missing comments and link come from the model. edgeList (may be null) receives
// the edges of the model's side, for the caller to free; fromModel (may be null) whether the
// result was made from the model's own faces.
std::unique_ptr<SimplePoly> CreateSimplePolyFromView(Poly& poly, uint32_t flags, VertexPair** edgeList,
                                                     bool* fromModel, void* view);
// The dispatch on the view type behind CreateSimplePolyFromView; kConvertBase or kConvertDual
// skips it.
std::unique_ptr<SimplePoly> ConvertViewToSimplePoly(Poly& poly, uint32_t flags, VertexPair** edgeList,
                                                    bool* fromModel, void* view);
// A dual-morph view at the morph ratio t, by the converter of its kind.
std::unique_ptr<SimplePoly> ConvertMorphView(Poly& poly, int viewType, double t, uint32_t flags);
// A view of the stellation family: the mesh of the shown side's stellation, converted; null when
// no mesh can be built.
std::unique_ptr<SimplePoly> ConvertStellationView(Poly& poly, int viewType, uint32_t flags, VertexPair** edgeList,
                                                  bool* fromModel);
// The edges of one side (kConvertDual: the dual's) by the indices of their ends, each with its
// packed colour: the edge records not hidden on that side, or without records every side of every
// face in the default edge colour. Null for none; the caller frees it.
VertexPair* GetEdgeList(const Poly& poly, uint32_t flags);
// A polytope (the model's, its dual or a morph) as a plain model: with kConvertKeepPolytope a copy
// of it, else the projection the active pane draws; null for none.
std::unique_ptr<SimplePoly> CreateSimplePolyFromTope(Poly& poly, Polytope4D* tope, uint32_t flags, void* view);
// The plain form of one side of the model (flags: kConvert...; the dual side with kConvertDual),
// owned by the caller; part, when given, is kept alone (kConvertKeepPart) or left out. Null with
// a message when the side cannot be converted.
std::unique_ptr<SimplePoly> CreateSimplePoly(Poly& poly, uint32_t flags, CompoundPart* part, void* view);
// Names a converted side with the names the view shows (the model's own without a view), and
// copies the comments and link.
void NameSimplePoly(const Poly& poly, bool dualSide, SimplePoly& simplePoly, void* view);
