#pragma once

#include <memory>

class Poly;
class SimplePoly;
struct Vec3D;
struct ZoneOptions;

// The Poly menu's constructions from the current model (the caller passes it; null: none) or from
// numbers, each adopted as the current model in one undo step. Each returns whether the model
// changed; a construction that refuses has told the user why and leaves the model and the undo list
// as they were.

// Adoption without a transition: the undo item of the kind, the result built into poly (the current
// model), the item dropped again when that fails, and the document refreshed with the flags
// (0 everything, 1 the titles only).
bool AdoptModelDirectly(Poly* poly, SimplePoly* result, int undoKind, bool keepColors, bool keepDualColors,
                        int refreshFlags);

// Subdivide Faces... and Create Geodesic Sphere...: ask for the frequency, starting from the one
// given last (2 at first), then cut the faces of the side shown.
bool SubdivideCurrentModel(Poly* poly, bool geodesic);
int GetEdgeSubdivisions();
int GetGeodesicFrequency();

// The zonohedron, or the zonish polyhedron, of the zones the options choose from the current model.
// A 4D model is refused.
bool ZonohedrifyCurrentModel(Poly* poly, const ZoneOptions& options);

// X x Y x Z cubes as one block, in place of the current model.
bool CreateBlockModel(Poly* current, int x, int y, int z);

// The torus of the segments with the arm radius (relative to the loop's) as an expression, in place
// of the current model.
bool CreateTorusModel(Poly* current, const char* armRadius, int segments, int armSegments);

// The compound of the model and its dual, named "Compound of <name> and dual" after the name the
// view (null: the active one) gives the model. Options: kCompoundQuiet converts without messages
// and leaves coincident faces in place; kCompoundKeepPolytope keeps a 4D model as its polytope
// rather than the picture a pane draws. Null when either side cannot be converted or the coincident
// faces' removal is cancelled.
inline constexpr unsigned kCompoundQuiet = 0x1;
inline constexpr unsigned kCompoundKeepPolytope = 0x800;
std::unique_ptr<SimplePoly> CreateBaseAndDualCompound(Poly& poly, unsigned options, void* view = nullptr);

// Add Base Model and Dual.
bool AddBaseAndDualToCurrentModel(Poly* poly);
// Add Model to Mirror Image: offered for a 3D model that neither its full group nor the group
// applied to it reflects.
bool CanAddMirrorImage(const Poly* poly);
bool AddMirrorImageToCurrentModel(Poly* poly);
// Delete (keep false) or Keep One Part of Compound: the part that holds the selected face, or for a
// 4D model the selected cell.
bool RemoveCompoundPart(Poly* poly, bool keep);
bool CreateConvexHullOfCurrentModel(Poly* poly);
bool CreateConvexCoreOfCurrentModel(Poly* poly);
bool ProjectCurrentModelOntoSphere(Poly* poly);

// The points that Centre for Reciprocation makes the new centre.
enum class ReciprocationCentre
{
    VertexCentroid,
    EdgeMidpointCentroid,
    Circumcentre,
};
bool MoveCentreOfCurrentModel(Poly* poly, ReciprocationCentre which);
// Moves the model so that the point becomes the origin, as one undo step; false, with the model
// unchanged and no step left, when it cannot be rebuilt.
bool SetCentre(Poly& poly, const Vec3D& point);
