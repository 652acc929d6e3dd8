#pragma once

#include "kernel/LinkNode.h"
#include "kernel/Vec2D.h"
#include "kernel/Vec3D.h"

#include <cstdint>
#include <memory>
#include <vector>

class Edge3D;
class Face3D;
class Model3D;

// The per-edge bit of a tab kind (1 none, 2 single, 3 double); 0 for any other kind.
uint32_t EdgeTabFlag(int kind);

// One corner of a glue tab, in the tab's list.
class TabPoint : public LinkNode<TabPoint>
{
public:
    Vec3D mFoldedPos;  // in the folded-net placement
    Vec2D mPos;        // in the net's plane
};

// A glue tab on a cut edge of a net: a strip outside the net along the edge, folded over and glued
// under the facelet across the cut, or to the partner's tab. Its edge owns it (Edge3D::mTab). The
// outline runs from the edge's start round to its end, counter-clockwise like the facelets.
class NetTab
{
public:
    // The untrimmed tab of the edge: a 45-degree trapezoid of the tab height, or a triangle with its
    // apex over the midpoint on a short edge; no corners on an edge of no length.
    NetTab(const Edge3D* edge, double height);
    // No corners yet.
    NetTab() = default;
    // The corners the first constructor gives.
    static std::vector<Vec2D> UntrimmedOutline(const Edge3D* edge, double height);
    // The same fold angle and corner positions, nothing else.
    explicit NetTab(const NetTab& other);
    ~NetTab();
    NetTab& operator=(const NetTab&) = delete;

    void Clear();
    int GetNumPoints() const;
    std::vector<Vec2D> GetOutline() const;
    // The corners replaced by the outline (the triangles dropped); the same outline keeps both.
    void SetOutline(const std::vector<Vec2D>& outline);
    // False without corners.
    bool GetBounds(Vec2D& lo, Vec2D& hi) const;
    // Numbers the corners into mPointArray and triangulates the outline into mTriIndices.
    void Triangulate();

    // The corners in order, linked first to last.
    TabPoint* mFirstPoint = nullptr;
    TabPoint* mLastPoint = nullptr;
    std::vector<TabPoint*> mPointArray;
    int32_t mNumTriIndices = 0;
    std::unique_ptr<int32_t[]> mTriIndices;
    double mFoldAngle = 0.0;
    Vec3D mNormal;

private:
    // The corners replaced by the outline's.
    void Place(const std::vector<Vec2D>& outline);

    std::unique_ptr<TabPoint[]> mCorners;
    size_t mNumCorners = 0;
};

// The trimming of one tab by obstacle paths: a path is fed point by point (Edge3D::ClipTab) and
// applied as a whole when it ends (Edge3D::EndClipTab); what lies to the left of the path is cut
// away from the tab.
struct TabClipState
{
    std::vector<Vec2D> path;
};

// The tallest a tab on an edge of this length can stay once its sides are cut to 60 degrees.
double TallestTabOnEdge(double edgeLength);

// Cuts the part left of the path away from the tab's outline. A path of two points is a line
// without end; a longer path is closed by a straight segment from its last point to its first: the
// region it then bounds is cut away when it winds counter-clockwise, and everything outside it
// when clockwise. Of several pieces left the largest stays, started at the corner nearest start.
void CutTabOutline(std::vector<Vec2D>& tab, const std::vector<Vec2D>& path, const Vec2D& start);
// Cuts a polygon (counter-clockwise) away from the tab's outline, or keeps only what lies inside
// it; false when the outline was left as it was.
bool CutTabByPolygon(std::vector<Vec2D>& tab, const std::vector<Vec2D>& polygon, bool keepInside, const Vec2D& start);

// Places the tab's corners, and its normal, in the folded placement of its edge's facelet, turned
// about the edge by turn from lying flat beside it.
void PlaceTabFolded(Edge3D& e, double turn);

// In the folding view, the tabs glued under the facelet, drawn from it when it faces the viewer.
void DrawTabsGluedUnder(const Face3D& f, double scale);

// The tab commands: with an edge selected, the kind (0 to 3) goes to it and its partner, and a
// second choice of single tabs moves the tab to the partner's side; with none the model's kind is
// set (kind 0 then does nothing). Every tab of the mesh is built again.
void ChooseTabKind(Model3D* mesh, int kind);
// The kind the tab commands mark: the selected edge's own, else the model's.
int GetShownTabKind(const Model3D* mesh);
