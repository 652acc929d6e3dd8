#pragma once

#include "kernel/ColorRGB.h"
#include "kernel/Vec2D.h"
#include "kernel/Vec3D.h"

#include <cstdint>
#include <string>
#include <vector>

struct Affine2D;
class FaceType;
class FaceVert;
class FitPointSink;
class PaperOutput;
class SegVert;
class StellationDiagram;
class StellationEdge;
class StellationFacet;
class StellationLine;
class StellationRegion;
struct Transform3D;

// Flags of StellationDiagram::DrawDiagram and DrawDiagramFacets: 0 is the normal drawing of a view.
inline constexpr int kDiagramFaded = 0x1;        // unused facets faded towards grey, all opaque
inline constexpr int kDiagramVerts = 0x2;        // the vertices as pickable points first
inline constexpr int kDiagramVertsOnly = 0x4;    // nothing but the vertices

// The selection names of the diagram drawing.
inline constexpr int kPickItemDiagramFacet = 2;
inline constexpr int kPickItemFaceFacet = 4;
inline constexpr int kPickItemVertFacet = 5;
inline constexpr int kPickItemDiagramVert = 33;

// The diagram of the type, which the Stellation of the type's side makes when first asked; null for
// no type or a type of no side.
StellationDiagram* GetStellationDiagram(const FaceType* type);

// One diagnostic label of a diagram: its text at a point of the diagram's plane.
struct DiagramLabel
{
    Vec2D at;
    std::string text;
};

// The stellation diagram of one face type: every other face plane of the side cut with the plane
// of the type's first face, drawn once in that face's frame. The type's Stellation owns it and
// finds it by the type (GetStellationDiagram). It owns its lines, edges, vertices, regions and facets, unless its type
// is a coplanar copy, which borrows those of the type whose plane it shares.
class StellationDiagram
{
public:
    explicit StellationDiagram(FaceType* type);
    ~StellationDiagram();
    StellationDiagram(const StellationDiagram&) = delete;
    StellationDiagram& operator=(const StellationDiagram&) = delete;

    // Frees the diagram (regions with their edges, lines, vertices and facets) and empties its
    // lists; a coplanar copy's owns none and only forgets what it borrowed.
    void FreeDiagram();
    // A coplanar copy's diagram takes the lists of its source's, and no used facets.
    void BorrowFrom(const StellationDiagram& source);

    // Builds the diagram of a type, the typeNumber-th (0-based) of typeCount, showing its progress
    // line by line. True at once for a coplanar copy, a built diagram or a first face at infinity.
    // False after a cancel or an internal error, with what was built trimmed to its bounded part.
    bool CreateDiagram(int typeNumber, int typeCount);
    // One line for every other plane that meets the first face's plane; planes giving the same
    // line share it, keeping the faces nearest the first face's plane on either side.
    bool CreateLines();
    // The line whose equation is (a, b, c) or (-a, -b, -c) within 1e-7 per coefficient; null if none.
    StellationLine* FindLine(double a, double b, double c) const;
    StellationLine* FindLineExact(double a, double b, double c) const;
    // The edge inside the bounding square through which the line enters it, with the entry point.
    StellationEdge* FindEntryEdge(const StellationLine* line, double& x, double& y) const;
    // Cuts every region the line crosses in two.
    bool InsertLine(StellationLine* line);
    // Turning round the end vertex of the edge, the edge leaving that vertex whose region the line
    // runs into in the direction dir: the region between it and the next edge counterclockwise.
    // Null after a broken ring, a full turn, or a line along an existing edge.
    static StellationEdge* FindEdgeAroundVertex(StellationEdge* edge, const StellationLine* line, const Vec2D& dir);
    // Keeps only the bounded part of the arrangement: every region touching the bounding square
    // goes, with the square, its vertices and the lines left without edges. Quiet skips the
    // messages, for a diagram that is only being tidied after a cancel or an earlier error.
    bool DeleteOuterSegments(bool quiet = false);
    // The largest distance from the centre of a line's end vertex; 1 when no line has edges.
    void CalcDiagramRadius();

    // Positions in the diagram's lists, -1 for null and -2 when not found; a vertex counts through
    // mOuterVerts and then mVerts.
    int GetRegionIndex(const StellationRegion* region) const;
    int GetVertIndex(const SegVert* vert) const;
    int GetLineIndex(const StellationLine* line) const;
    int GetNumLines() const;

    // The region lies along the type's mirror line or crosses it; with touch a vertex on it is
    // enough.
    bool RegionStraddlesMirror(const StellationRegion* region, bool touch) const;

    // Starts every vertex on a coincidence ring of its own and joins the turned copies of each
    // vertex that the facets give.
    void LinkSymmetricVerts();
    // Along every line, joins the rings of its vertices with those of the matching vertices of
    // the line's outer neighbour; the typeNumber-th of typeCount for the progress text. False on
    // cancel.
    bool JoinCoincidentVerts(int typeNumber, int typeCount);

    FaceType* mType;
    double mOuterLimit = 999999.9;  // half the width of the diagram's bounding square
    double mDiagramRadius = 1.0;
    // The type's share of the stellation's mesh, measured with the mesh (GetDiagramRadius): the
    // largest distance from the first face's centre to a corner of a facelet on that face.
    double mRadius = -1.0;  // not yet measured
    int32_t mMaxOriginalRing = -1;

    StellationFacet* mFacets = nullptr;  // through their list links
    StellationFacet* mLastFacet = nullptr;
    StellationFacet* mUsedFacets = nullptr;  // on the surface of the current stellation, through mNextUsed
    StellationRegion* mInnermostRegion = nullptr;
    StellationRegion* mFirstRegion = nullptr;
    StellationRegion* mLastRegion = nullptr;
    int32_t mNumRegions = 0;
    StellationLine* mLineEqns = nullptr;
    SegVert* mOuterVerts = nullptr;
    SegVert* mVerts = nullptr;
    StellationEdge* mOuterEdge = nullptr;

    // ---- The cells' view of the diagram ----

    // Marks where the group's rotation axes meet the type's plane: the vertex there (bits 1 to 3),
    // the edge whose middle it is (bit 11), or the first facet when the axis is the normal (bits 8
    // to 10). For every axis of every class.
    void MarkAxisPoints();
    void MarkAxisPoint(int axisClass, int order, const Vec3D& direction, bool oneSided);
    // An edge of a line through the centre whose middle is the centre; null when none.
    StellationEdge* FindCentralLineEdge() const;
    // Facets covered by an original face of the plane (the first face's coplanar ring) get bit 11;
    // mMaxOriginalRing becomes the highest ring among them.
    void MarkOriginalFacets();

    // ---- Queries ----
    int GetNumRegions() const { return mNumRegions; }
    int CountUsedFacets() const;
    // The n-th facet, used facet, or vertex (mOuterVerts then mVerts); null outside.
    StellationFacet* GetFacet(int n) const;
    StellationFacet* GetUsedFacet(int n) const;
    SegVert* GetDiagramVert(int n) const;
    // The mean of the vertices of every region of the used facets; the centre when there are none.
    Vec2D GetUsedFacetsCentre() const;
    // The edge that starts at the point and runs along a line through it; null when none.
    StellationEdge* FindEdgeAt(double x, double y) const;
    // The used facets from the outermost ring in, and by number within a ring.
    void SortUsedFacets();
    // The edges on the original face's boundary, each segment once (from the side whose region
    // comes first in the list), two ends a segment.
    void CollectOriginalOutline(std::vector<Vec2D>& ends) const;

    // ---- Drawing (StellationDiagramDrawing.cpp), through the current scene drawer ----
    // The frame takes diagram points (x, y, 0) into the scene.
    // The whole diagram: its facets coloured by the stellation diagram colour scheme, then its lines.
    void DrawDiagram(const Transform3D& frame, int flags);
    // The frame of a face of the type, moved by offset, then scaled about the centre.
    static Transform3D FaceFrame(const FaceVert* face, const Vec3D& offset, double scale);
    // The diagram in the plane of a face of the type, moved by offset, then scaled.
    void DrawDiagramOnFace(const FaceVert* face, const Vec3D& offset, double scale, int flags);
    void DrawDiagramFacets(const Transform3D& frame, int flags);
    // Every line between its two ends; with "Show Original Edges" the original face's edges again
    // at four times the width.
    void DrawDiagramLines(const Transform3D& frame);
    // The facets of the current stellation in the plane of the face, those seen from the side the
    // face shows to the viewer; named for picking by face and facet.
    void DrawUsedFacetsOnFace(const FaceVert* face, const Vec3D& offset);
    // With "Show Cell Lines", the edges between the regions of the used facets that are not edges of
    // the stellation's surface, each segment once; nothing while the stellation is not built.
    void DrawCellLines(const FaceVert* face, const Vec3D& offset, double scale);
    // Drops the cell lines kept for drawing: the used facets or the surface marks changed.
    void ForgetCellLines();
    // ---- Overlays and labels (StellationDiagramLabels.cpp) ----
    // In the diagram's own plane coordinates: where each rotation axis pierces the plane (a circle of
    // five pixels in its class colour), or, on a face through the centre, the axes lying in it as
    // dashed lines; and the dashed green lines where the group's mirror planes cut the plane.
    void DrawAxisMarks();
    void DrawMirrorLines();
    // Each line's number, and "Main", on the faces whose planes make them, moved by offset and
    // then scaled, in the text style at the size.
    void DrawLineLabels(const Vec3D& offset, double scale, uint32_t style, double size);
    // The diagnostic labels the flags ask for (the diagram bits of the diagnostic mode): vertex
    // numbers or coordinates (with the diagram's axes, as long as mRadius), region numbers or
    // records, or per facet its cell below, cell above or number. Drawn in white through the frame,
    // in a face's frame, or written on paper through the map.
    void CollectDiagramLabels(int flags, std::vector<DiagramLabel>& out) const;
    void DrawDiagramLabels(const Transform3D& frame, int flags);
    void DrawDiagramLabelsOnFace(const FaceVert* face, const Vec3D& offset, double scale, int flags);
    void PrintDiagramLabels(const Affine2D& map, int flags, PaperOutput& out) const;

    // Widen a zoom-to-fit by every diagram vertex, or by every corner of the used facets' regions,
    // as points (x, y, 0) of the diagram's plane.
    void ExtendFitByVerts(FitPointSink& fit) const;
    void ExtendFitByUsedFacets(FitPointSink& fit) const;
    // The diagram's vertices, and the vertices of the used facets' regions, for a fit.
    void CollectDiagramPoints(std::vector<Vec2D>& points) const;
    void CollectUsedFacetPoints(std::vector<Vec2D>& points) const;
    // The colour a facet takes under the scheme (0..5) before any fading; the previous facet's colour
    // is what scheme 3 keeps for the second of a mirror pair. False: not drawn (scheme 1 hides
    // internal facets and facets off the surface).
    bool GetFacetColour(const StellationFacet* facet, int scheme, const ColorRGB& previous, ColorRGB& out) const;

private:
    void ForgetDiagram();
    void CollectCellLines();

    // The cell lines' ends in diagram coordinates, two a segment: the same for every face of the
    // type, and finding them walks every region of the used facets.
    std::vector<Vec2D> mCellLineEnds;
    bool mCellLinesKnown = false;
};

// A coplanar copy takes as its first face its face in the ring of its source's first face, and
// its diagram borrows the source's.
void CopyCoplanarInfo(FaceType* type);
