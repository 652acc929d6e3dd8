#include "operations/WatermanPoly.h"

#include "kernel/Progress.h"
#include "kernel/UndoKinds.h"
#include "kernel/WaitCursor.h"
#include "model/CreatePoly.h"
#include "model/SimplePoly.h"
#include "model/WatermanHull.h"
#include "polytope4d/Polytope4D.h"
#include "polytope4d/Waterman4D.h"

#include <cstdio>
#include <memory>

namespace
{
int gRoot = 6;
int gCentre = kWatermanLatticePoint;
bool g4D = false;

const char* CentreSuffix(int centre)
{
    switch (centre)
    {
    case kWatermanMidpoint:
        return ", type 2";
    case kWatermanSimpleCubic:
        return ", cubic";
    default:
        return "";
    }
}
}  // namespace

int GetWatermanRoot()
{
    return gRoot;
}

int GetWatermanCentre()
{
    return gCentre;
}

bool GetWaterman4D()
{
    return g4D;
}

void GetWatermanNames(int centre, int root, bool is4D, char* name, char* dualName, int size)
{
    const char* dimension = is4D ? "4D " : "";
    std::snprintf(name, size_t(size), "%s%s%d%s", dimension, "Waterman R", root, CentreSuffix(centre));
    std::snprintf(dualName, size_t(size), "%s%s%d%s", dimension, "Waterman dual R", root, CentreSuffix(centre));
}

bool CreateWatermanPoly(Poly* current, int centre, int root, bool is4D)
{
    gRoot = root;
    gCentre = centre;
    g4D = is4D;
    // Checked before the scale is touched, so that a refused root leaves everything as it was.
    if (root < kWatermanMinRoot || root > kWatermanMaxRoot || centre < kWatermanLatticePoint ||
        centre > kWatermanSimpleCubic)
        return false;

    ProgressScope progress;
    ScopedWaitCursor wait;
    std::unique_ptr<SimplePoly> hull;
    if (is4D)
    {
        std::unique_ptr<Polytope4D> polytope = CreateWatermanPolytope4D(centre, root);
        if (!polytope)
            return false;
        // The polytope comes at radius 1 with its lattice size beside it: taken as the scale, the
        // lattice points keep their whole-number coordinates in cm, as in 3D.
        hull = std::make_unique<SimplePoly>();
        hull->mScale = 1.0;
        hull->InitFromPolytope4D(std::move(polytope), true);
    }
    else
    {
        hull = CreateWatermanHull(centre, root);
        // The model arrives at scale 1; the scale before goes with the step's undo, not lost ahead of it.
        if (hull)
            hull->mScale = 1.0;
    }
    if (!hull)
        return false;
    char name[64];
    char dualName[64];
    GetWatermanNames(centre, root, is4D, name, dualName, int(sizeof name));
    hull->SetName(name);
    hull->SetDualName(dualName);
    return SetModelFromSimplePoly(hull.get(), current, kUndoCreateWatermanPolyhedron, false, false);
}
