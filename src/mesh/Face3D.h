#pragma once

#include "kernel/ColorRGB.h"
#include "kernel/Vec2D.h"
#include "kernel/Transform3D.h"
#include "kernel/Vec3D.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class Edge3D;
class Face3DType;
class Model3D;
class FaceImage;
class FaceVert;
class Net;
class PageItem;
class ScopedUnlitRun;
class PaperOutput;
class StellationRegion;
class Vert3D;
struct RingList;

// Plain edges (line pairs, by dash and width) and corners of many facelets, drawn together: one
// facelet's own draws change the line and point state for each edge, and the driver then draws a
// few vertices at a time, seconds a frame for thousands of facelets.
struct PlainEdgeBatch
{
    std::vector<Vec3D> lines[2][2];  // [dashed][wide]
    std::vector<Vec3D> points;
    ColorRGB edgeColor;
    ColorRGB vertColor;
    float lineWidth = 1.0f;
    float pointSize = 1.0f;

    void Draw() const;
};

// The balls and rods of many facelets, drawn together for the same reason: one draw call each cost
// more than the shapes.
struct SolidEdgeBatch
{
    std::vector<Vec3D> balls;
    std::vector<Vec3D> rodEnds;     // two a rod
    std::vector<Vec3D> rodNormals;  // one a rod, turning it
};

// Bits of Face3D::mFlags.
inline constexpr uint32_t kFace3DReversed = 0x1;
inline constexpr uint32_t kFace3DMirrorCopy = 0x2;
inline constexpr uint32_t kFace3DNetRoot = 0x4;
inline constexpr uint32_t kFace3DFlipped = 0x8;  // exactly one of reversed and mirror copy
inline constexpr uint32_t kFace3DWholeFace = 0x40;

// The placements a facelet is drawn in.
inline constexpr int kFaceDrawFolded = 0;
inline constexpr int kFaceDrawNet = 1;
inline constexpr int kFaceDrawModel = 2;

// While on, selected facelets draw as the white half-transparent highlight; answers the previous.
bool SetFaceletHighlight(bool on);
// The interior angle at q1 of a flat outline running q0, q1, q2 (negative at a reflex corner).
double FaceAngleAt(const Vec2D& q0, const Vec2D& q1, const Vec2D& q2);

// One facelet of a Model3D, in its type's facelet array: a piece of the surface lying in the plane
// of one element of the Poly (a face, or a vertex on the dual side).
class Face3D
{
public:
    Face3D();
    ~Face3D();
    Face3D(const Face3D&) = delete;
    Face3D& operator=(const Face3D&) = delete;

    // Running index over every facelet of its model (type by type); -1 for none, -2 when it is not
    // in its model's lists.
    static int GetIndex(const Face3D* face);

    // Makes the facelet's edges from the rings (loop after loop), placing the 2D ring points in
    // space through frame, and joins the element's ring of facelets. The ring vertices learn their
    // edge index. An edge traced from a diagram edge (the ring vertex's owner) takes its region and
    // finds its vertex in the diagram vertex's run; any other finds its vertex by position. False
    // when the edge count does not match the type's.
    bool Create(FaceVert* element, const RingList* rings, const Transform3D& frame);

    // The element's normal, negated when reversed; for a user facet the normal of its corners.
    Vec3D GetNormal() const;
    ColorRGB GetColor() const;
    float GetOpacity() const;
    FaceImage* GetImage() const;
    const char* GetText() const;
    bool HasImageOrText() const;
    // Means of the corner positions, of the folded positions, and of one loop's corners.
    Vec3D GetCentroid() const;
    Vec3D GetFoldedCentroid() const;
    Vec3D GetLoopCentroid(int loop) const;
    // The three corners of triangle t of the type's triangulation: vertex positions, or the folded
    // position where an edge has no vertex. False for a triangle the type lacks. As a copy, the
    // corners lying where the triangle's corners lie in the first net's facelet at its place.
    bool GetTriangleCorners(int t, Vec3D corners[3], bool asCopy = false) const;
    // The edge that texts and images line up with: the longest in the facelet's plane, among those
    // a rotation axis crosses when there are any (of equal ones the last); -1 without edges.
    int GetReferenceEdge() const;
    // Where a text or image sits on the facelet in a placement: the first loop's centre, the x axis
    // along the reference edge (the element's own axes in the model) and the normal.
    void GetLabelFrame(int mode, const Vec3D& offset, double scale, Vec3D& centre, Vec3D& xAxis,
                       Vec3D& normal) const;
    // (point - first corner) . normal, in the model and in the folded placement.
    double GetDistance(const Vec3D& point) const;
    double GetFoldedDistance(const Vec3D& point) const;
    // ---- Drawing (through the scene drawer) ----

    // The surface in a placement: colours, texts and selection from representative (null: itself);
    // offset moves the model placement. A hidden element's facelet shows only in the flat net.
    // Without label, the element's text is left for DrawLabel.
    void Draw(int mode, const Vec3D& offset, double scale, const Face3D* representative, bool label = true) const;
    // The element's text on the facelet, unlit. A net of many facelets draws them all after its
    // fills: switching the lighting at each facelet splits the fills into a draw each.
    void DrawLabel(int mode, const Vec3D& offset, double scale, const Face3D* representative) const;
    // Edges as lines and vertices as points in the flat or folded placement. Given batch, the
    // balls and rods go there, to be drawn with the other facelets' in one call; given plain, the
    // lines and points do (neither while picking, which names each).
    void DrawEdgesAndVerts(int mode, Model3D* model, double scale, SolidEdgeBatch* batch = nullptr,
                           PlainEdgeBatch* plain = nullptr);
    // The glue tabs on the facelet's edges, flat or folded (those ShowsFoldedTab allows); picking
    // names each by its representative's edge.
    void DrawTabs(int mode, double scale, const Face3D* representative) const;
    // Numbers, edge labels, face angles and edges in the folding pane, then the tabs glued under
    // the facelet. Given run, the unlit parts join it and the glued tabs, which are lit, are left to
    // the caller.
    void DrawFoldedExtras(Model3D* model, PlainEdgeBatch* plain = nullptr, ScopedUnlitRun* run = nullptr);
    bool IsSelected() const;
    // A corner in a placement; false where the placement has none.
    bool CornerIn(int mode, int index, const Vec3D& offset, Vec3D& p) const;
    // Where a sphere about the centre of the given radius cuts the element's plane: 1 with the
    // circle's centre and radius, 0 when it misses (a sphere just touching the plane misses).
    int SphereCircle(double radius, Vec3D& centre, double& circleRadius) const;
    // The parts of those circles inside the facelet, flat or folded (scaled by scale), with a small
    // ring at each circle's centre when the sphere options ask for it.
    void DrawSphereArcs(bool folded, double scale) const;
    // The lines of the stellation diagram inside the facelet's region, flat or folded.
    void DrawCellLines(bool folded, double scale);
    // The same two overlays on a printed copy of a net, placed where layout (the facelet of the
    // type's first net that the copy is drawn with) lies on the page.
    void PrintSphereArcs(PaperOutput& out, const PageItem& item, const Face3D& layout) const;
    void PrintCellLines(PaperOutput& out, const PageItem& item, const Face3D& layout);
    // The map from the element's own plane coordinates (its world-to-local frame) to the flat or
    // the folded placement (times scale), the corners placed as layout's (null: its own); false for
    // a facelet without three corners apart.
    bool GetElementToPlacement(bool folded, double scale, Transform3D& frame, const Face3D* layout = nullptr) const;

    // For the drawing of an element with its mesh outlines: the corners (in the vertex colour and
    // size), or the sides, of every facelet on f's element, at (position + offset) times scale. Sides: each replaced by its
    // coincident edge the viewer sees best; reflex ones only in the dashed pass (dashed), the
    // others only in the solid one; with cutColours only the forced and user cuts, in their colours.
    // Over the facelets on each element (given by its first facelet), in one draw call per kind of line.
    static void DrawElementVertices(const std::vector<const Face3D*>& starts, const Vec3D& offset, double scale);
    // The corners DrawElementVertices draws, each once, added to points.
    static void CollectElementVertices(const std::vector<const Face3D*>& starts, const Vec3D& offset, double scale,
                                       std::vector<Vec3D>& points);
    static void DrawElementEdges(const std::vector<const Face3D*>& starts, const Vec3D& offset, double scale,
                                 bool dashed, bool cutColours);

    // The edge lying where edge k of the facelet at the same place of its type's first net lies.
    Edge3D& CopyEdge(int k);
    const Edge3D& CopyEdge(int k) const;

    // Place among the facelet's edges of the edge, or of the first edge starting at the vertex; -1
    // when absent.
    int FindEdge(const Edge3D* edge) const;
    int FindVert(const Vert3D* vert) const;

    FaceVert* mElement = nullptr;  // null for a user facet
    Face3DType* mType = nullptr;
    uint32_t mFlags = 0;
    Net* mNet = nullptr;
    Vec3D mFoldedNormal;
    std::unique_ptr<Edge3D[]> mEdges;  // one per side of the type, loop after loop
    StellationRegion* mRegion = nullptr;
    // 2D affine maps: a 2x2 matrix by columns, then the translation.
    double mDiagramToFace[6] = {1, 0, 0, 1, 0, 0};
    double mNetPlacement[6] = {1, 0, 0, 1, 0, 0};
    Transform3D mFoldTransform;
    Face3D* mNextInNet = nullptr;
    // How many places this facelet's edge numbering is turned against the facelet at its place in
    // its type's first net: a net of a congruent type joined to the type may meet a facelet that
    // sits on a rotation axis from another corner. 0 in a first net.
    int32_t mCopyTurn = 0;
    Face3D* mNextOnElement;  // a ring over the facelets of one element; a lone one points to itself

private:
    // The cell lines last found, and what they were found from: every frame of a turning view asks
    // again, and on a big stellation the flood behind them takes seconds.
    struct CellLines
    {
        const StellationRegion* region = nullptr;
        uint64_t marksGeneration = 0;
        Transform3D frame;
        std::vector<Vec3D> ends;
    };
    std::unique_ptr<CellLines> mCellLines;

    // The arcs of the sphere circles inside the facelet, in the element's plane coordinates (start
    // angle and counter-clockwise sweep), and the circles' centres that lie inside it.
    using SphereArcSink = std::function<void(const Vec2D& centre, double radius, double start, double sweep)>;
    using SphereMarkSink = std::function<void(const Vec2D& centre)>;
    void ForEachSphereArc(const SphereArcSink& arc, const SphereMarkSink& mark) const;
    // The cell lines to draw, placed through frame, each once; false when none are to be drawn.
    bool CollectCellLines(bool printing, const Transform3D& frame, std::vector<Vec3D>& ends);
    // The kit's panel for a facelet of a shape the kit has, from its corners in the placement.
    void DrawKitPanel(int mode, const Face3D* s, const std::function<bool(int, Vec3D&)>& corner, const Vec3D& normal,
                      bool highlight) const;
};
