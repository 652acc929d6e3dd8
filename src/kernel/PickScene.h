#pragma once

#include "kernel/Vec3D.h"

#include <cstdint>
#include <vector>

// The named points, segments and triangles of a shown scene, kept so that a pick can find what lies
// under the mouse without drawing. A pick casts the thin frustum of the pick box through a bounding
// volume hierarchy and answers as a drawing in selection mode would: one record per run of
// primitives drawn under one name that meets the box, in drawing order, with the nearest depth of
// what of it lies in the box. Owned by the pane that captured it; built once per shown geometry.
class PickScene
{
public:
    // One record: the name of a run of primitives and the nearest window depth (0 nearest, 1 at the
    // far plane, in the steps of a 32-bit depth held as a float) of its parts in the box.
    struct Record
    {
        unsigned name = 0;
        unsigned depth = 0;
    };

    void Clear();
    // What follows is drawn under this name (0: not pickable); each call starts a new run.
    void SetName(unsigned name);
    void AddPoint(const Vec3D& p);
    void AddSegment(const Vec3D& a, const Vec3D& b);
    void AddTriangle(const Vec3D& a, const Vec3D& b, const Vec3D& c);
    int PrimitiveCount() const { return int(mPrims.size()); }
    // Builds the hierarchy; a scene that is never built is searched whole.
    void Build();
    bool IsBuilt() const { return !mNodes.empty() || mPrims.empty(); }

    // The records of the runs that meet the box [x0, x1] x [y0, y1] of window coordinates and lie
    // between the near and far planes. toWindow (column-major, as OpenGL keeps it) takes scene
    // points to homogeneous window coordinates: x and y in pixels after division by w, z from -1
    // at the near plane to 1 at the far one.
    void Pick(const double toWindow[16], double x0, double y0, double x1, double y1,
              std::vector<Record>& records) const;

private:
    struct Prim
    {
        int kind = 0;  // number of corners: 1, 2 or 3
        int first = 0;  // into mPoints
        int run = 0;
        Vec3D lo, hi;
    };
    struct Node
    {
        Vec3D lo, hi;
        int left = -1;  // children left and left + 1; -1 for a leaf
        int first = 0;  // a leaf's primitives in mOrder
        int count = 0;
    };
    void AddPrim(int kind, const Vec3D* corners);

    std::vector<Vec3D> mPoints;
    std::vector<Prim> mPrims;
    std::vector<unsigned> mRunNames;
    std::vector<int> mOrder;
    std::vector<Node> mNodes;
    unsigned mName = 0;
};

// The window depth as a selection buffer holds it: z from -1 to 1 mapped to 0 .. 2^32 - 1 through
// a float, so that depths closer than a float step tie as they do there.
unsigned PickDepthFromWindowZ(double z);

// Clips the convex polygon of homogeneous points against the planes (x, y, z, w) . p >= 0 and
// answers the least z / w of what is left, or false when nothing is left.
bool ClipHomogeneousPolygon(const double (*corners)[4], int count, const double (*planes)[4], int planeCount,
                            double& minZ);
