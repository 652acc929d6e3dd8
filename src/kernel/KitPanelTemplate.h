#pragma once

#include "kernel/Vec2D.h"

#include <cstdint>
#include <vector>

// The outline of one kind of kit panel in panel coordinates (unit edges, centre at the origin,
// corner 0 on the x axis): a rim that follows the balls and rods, a round hole in the middle and
// round holes near the corners, and the panel face triangulated with its middle open or closed.
// Built once for the four kinds from the ball and rod sizes; the kit face drawing owns them.
struct KitPanelTemplate
{
    struct Disc
    {
        int corner = 0;
        Vec2D centre;
        Vec2D outline[16];
    };
    struct Shape
    {
        std::vector<Vec2D> points;
        std::vector<int32_t> triangles;  // three point indices each
    };

    int kind = 0;
    int numCorners = 0;
    int holeSegments = 0;     // of the middle hole, per corner
    int arcSegments[2] = {};  // per half of a corner's rim arc: acute, obtuse corners
    bool tip[2] = {};         // the corner's rim is a small convex tip, not an arc round the ball
    std::vector<Vec2D> rim;   // corner by corner, each corner's arc; the first point again at the end
    std::vector<Vec2D> rimNormals;
    std::vector<int> rimCornerStart;  // where each corner's arc starts in rim
    std::vector<Vec2D> sideNormals;   // side k from corner k to corner k + 1
    std::vector<Disc> discs;
    double holeRadius = 0.0;
    double discRadius = 0.0;
    Shape open;    // with the middle hole
    Shape closed;  // the middle filled, for a picture on the panel

    // Corner k's arc and its point count.
    int CornerArcStart(int k) const { return rimCornerStart[size_t(k)]; }
    int CornerArcCount(int k) const;
    bool IsAcuteCorner(int k) const { return kind != 2 || k % 2 == 0; }

    // Drops the built templates; the next use builds them again.
    static void Free();
};

inline constexpr int kKitPanelCorners[4] = {3, 4, 4, 5};

// The scale that moves a unit panel's sides inwards by the rod radius s (in edge units), onto the
// rod surfaces: 1 - s K, K by kind (triangle, square, rhombus, pentagon).
double KitPanelInset(int kind, double rodRadius);
// Segments of the middle hole per corner of an n-cornered panel.
int KitHoleSegmentsPerCorner(int n);
// Segments of each half of a corner's rim: the rhombus has acute (60 degree) and obtuse corners.
// freeAngle receives half the corner's angle less the angle a rod takes at the ball, or, when
// that is not positive (the rim is a tip then), minus half the corner's share of the turn.
int KitCornerArcSegments(int kind, int n, bool acute, double rodFraction, double& freeAngle);

// The four templates for balls of sphereRadius and rods of rodFraction times that (both relative
// to the edge), built now.
void BuildKitPanelTemplates(double sphereRadius, double rodFraction);
// Kind 0..3; built on first use with these sizes and kept (later sizes are not applied until Free).
const KitPanelTemplate& GetKitPanelTemplate(int kind, double sphereRadius, double rodFraction);
