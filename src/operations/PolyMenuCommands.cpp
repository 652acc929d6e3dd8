/*
 * Turns menu choices into new models: each command checks its input, builds a plain model with the
 * matching construction and hands it to an adoption routine with its undo kind. Face subdivision
 * goes through AdoptModelDirectly, the other commands through SetModelFromSimplePoly. The two
 * frequencies are shared state that the prompt updates and the getters read.
 */
#include "operations/PolyMenuCommands.h"

#include "kernel/EvaluateExpression.h"
#include "kernel/Messages.h"
#include "kernel/Prompt.h"
#include "kernel/Shell.h"
#include "kernel/UndoKinds.h"
#include "kernel/WaitCursor.h"
#include "model/CreatePoly.h"
#include "model/Poly.h"
#include "model/SimplePoly.h"
#include "operations/ParametricSolids.h"
#include "operations/PolySubdivide.h"
#include "operations/PolyZonohedra.h"
#include "operations/Zonohedron.h"

#include <memory>
#include <string>

bool AdoptModelDirectly(Poly* poly, SimplePoly* result, int undoKind, bool keepColors, bool keepDualColors,
                        int refreshFlags)
{
    if (!result || !poly)
        return false;
    Shell& shell = GetShell();
    // Must come before CreatePoly, which rebuilds poly in place. The null test above comes earlier
    // still, so a missing result adds no undo item.
    shell.AddUndo(undoKind, false);
    const bool ok = CreatePoly(result, poly, keepColors, keepDualColors);
    if (!ok)
        shell.DiscardLastUndo();
    shell.RefreshDocument(refreshFlags);
    return ok;
}

namespace
{
int gEdgeSubdivisions = 2;
int gGeodesicFrequency = 2;
}  // namespace

bool SubdivideCurrentModel(Poly* poly, bool geodesic)
{
    if (!poly)
        return false;
    // A reference, so the number typed into the prompt is stored for the next call and for the
    // getters; each command has its own.
    int& frequency = geodesic ? gGeodesicFrequency : gEdgeSubdivisions;
    if (!PromptInteger(geodesic ? "Enter frequency of geodesic sphere" : "Enter number of edge subdivisions", frequency))
        return false;
    std::unique_ptr<SimplePoly> result = Subdivide(*poly, geodesic, frequency);
    // The geodesic sphere does not keep the old colours, whereas cut faces keep those of both
    // sides.
    if (geodesic)
        return SetModelFromSimplePoly(result.get(), poly, kUndoGeodesicSphere, false, false);
    return AdoptModelDirectly(poly, result.get(), kUndoSubdivideFaces, true, true, 0);
}

int GetEdgeSubdivisions()
{
    return gEdgeSubdivisions;
}

int GetGeodesicFrequency()
{
    return gGeodesicFrequency;
}

bool ZonohedrifyCurrentModel(Poly* poly, const ZoneOptions& options)
{
    if (!poly)
        return false;
    if (poly->mFlags & Poly::kIs4D)
    {
        ErrorMessage("You can not zonohedrify 4D polytopes");
        return false;
    }
    std::unique_ptr<SimplePoly> result;
    {
        // The inner scope ends the wait cursor before the result is adopted.
        ScopedWaitCursor wait;
        result = Zonohedrify(*poly, options);
    }
    return SetModelFromSimplePoly(result.get(), poly, kUndoZonohedrify, false, false);
}

bool CreateBlockModel(Poly* current, int x, int y, int z)
{
    std::unique_ptr<SimplePoly> block = CreateBlock(x, y, z);
    if (block)
    {
        const std::string name = std::to_string(x) + " x " + std::to_string(y) + " x " + std::to_string(z) + " Block";
        block->NameAsNewModel(name.c_str());
    }
    return SetModelFromSimplePoly(block.get(), current, kUndoCreateBlock, false, false);
}

bool CreateTorusModel(Poly* current, const char* armRadius, int segments, int armSegments)
{
    const char* error = nullptr;
    const double radius = EvaluateExpression(armRadius ? armRadius : "", &error);
    // Failure shows in the error pointer, not in the number returned, so it is tested before
    // radius is used.
    if (error)
    {
        ReportExpressionError(error, true);
        return false;
    }
    std::unique_ptr<SimplePoly> torus = CreateTorus(radius, segments, armSegments);
    return SetModelFromSimplePoly(torus.get(), current, kUndoCreateNewModel, false, false);
}
