#pragma once

#include "polytope4d/CellNets4D.h"
#include "polytope4d/Element4D.h"
#include "polytope4d/PointTree4D.h"

#include "kernel/LargeBlockAllocator.h"
#include "kernel/View4D.h"

#include <cstdint>
#include <memory>
#include <vector>

class RenderMesh;
class SimplePoly;
struct Mat4;
struct VertexPair;
struct EdgeSides4D;

// A 4D polytope held as lists of vertices, edges, polygon faces and cells, with its types, its
// connected parts and its current elements. Owned by the Poly that shows it, by a SimplePoly that
// hands it over, or by its base polytope when it is a dual.
class Polytope4D
{
public:
    // Flags (mFlags).
    static constexpr uint32_t kNoCellsFormed = 0x1;
    static constexpr uint32_t kVertIndicesValid = 0x2;
    static constexpr uint32_t kEdgeIndicesValid = 0x4;
    static constexpr uint32_t kFaceIndicesValid = 0x8;
    static constexpr uint32_t kCellIndicesValid = 0x10;
    static constexpr uint32_t kIsDual = 0x20;
    static constexpr uint32_t kNotClosed = 0x40;
    static constexpr uint32_t kPlanesPrepared = 0x80;
    static constexpr uint32_t kNotOrientable = 0x100;
    static constexpr uint32_t kNoFiniteDual = 0x200;
    static constexpr uint32_t kDualColored = 0x400;
    static constexpr uint32_t kCompletionCancelled = 0x800;
    // Set by the completion while every face already runs the way its first cell orients it, so
    // that the orientation check has nothing to turn.
    static constexpr uint32_t kFacesOriented = 0x1000;
    // Set by the convex hull of vertices alone until the completion that follows: its cells are
    // convex, so no cell and no vertex figure falls apart, and those splits are left out.
    static constexpr uint32_t kHullCells = 0x2000;
    // The polytope may be open at its rim and the user knows it (a copy of an open one, a file's):
    // the completion marks it not closed without telling again, unless a face lies on more than
    // two cells.
    static constexpr uint32_t kOpenRimKnown = 0x4000;

    // Copy options.
    static constexpr int kCopyFinish = 1;
    static constexpr int kCopyWithoutPart = 2;
    static constexpr int kCopyOnlyPart = 4;
    static constexpr int kCopyEdges = 8;

    Polytope4D();
    ~Polytope4D();
    Polytope4D(const Polytope4D&) = delete;
    Polytope4D& operator=(const Polytope4D&) = delete;

    // Deletes every element, type and part (and the dual, unless this is one) and starts afresh.
    void Clear();

    // Factories: each links the new element at the tail of its list. A null position is the origin.
    Vert4D* NewVert(const Vec4D* pos);
    Edge4D* NewEdge(Vert4D* a, Vert4D* b);
    Face4D* NewFace(int numSides);
    Cell4D* NewCell(int numFaces);
    // A cell with room for four faces and none yet, filled by Cell4D::AddFace.
    Cell4D* NewEmptyCell();

    // Unlink and destroy the element. The index numbering of the kind stays valid only when the
    // element was the last of its list; a deleted current element hands over to the first one.
    // Deleting a vertex drops the point tree. The caller mends the references to the element.
    void DeleteVert(Vert4D* vert);
    void DeleteFace(Face4D* face);
    void DeleteCell(Cell4D* cell);

    // Element by 0-based index; null outside the list.
    Vert4D* GetVert(int i);
    Edge4D* GetEdge(int i);
    Face4D* GetFace(int i);
    Cell4D* GetCell(int i);
    // Numbers the list of a kind (Element4D::kVertKind .. kCellKind) when its numbering is out of date.
    void EnsureIndices(uint32_t kind);
    // The elements of a kind in list order, gathered when out of date; valid until an element of the
    // kind is added or deleted. Walks over it load many elements at once, where the list hands them
    // over one at a time.
    const std::vector<Element4D*>& ElementsOf(uint32_t kind);

    // The selected element of the kind if any, else this polytope's current one; the dual's current
    // one when the current model shows its dual and own is false.
    Cell4D* GetCurrentCell(bool own);
    Face4D* GetCurrentFace(bool own);
    Edge4D* GetCurrentEdge(bool own);
    Vert4D* GetCurrentVert(bool own);

    // The dual by reciprocation in the sphere of radius r: vertex i is the pole of cell i, face j
    // stands for edge j, cell k for vertex k. Null, silently, for a polytope without cells or not
    // closed; null with a message when some cell's hyperplane passes through the centre. With a
    // caption, its completion reports to the progress level open and a cancel there gives null.
    static std::unique_ptr<Polytope4D> CreateDual(Polytope4D* polytope, double r, const char* progressCaption = nullptr);
    // Vertices at the edges' points of contact with the edge-tangent sphere; the source's cells cut
    // down and a cell for each vertex. Null, with a message, when the edges touch no one sphere.
    static std::unique_ptr<Polytope4D> Rectify(Polytope4D* polytope);
    // Every vertex cut off by a hyperplane; the ratio (kUnsetValue: the one that makes the largest
    // faces regular, asking which form for even faces) is the fraction of the edge cut away at each
    // end on a uniform polytope. Null when cancelled or failed.
    static std::unique_ptr<Polytope4D> Truncate(Polytope4D* polytope, double ratio);
    // The ratio of Truncate for kUnsetValue; cancelled when the user declines the question.
    static double GetUniformTruncationRatio(Polytope4D* polytope, bool& cancelled);
    // Cells moved apart toward their poles by the ratio (kUnsetValue: the one that makes all edges
    // equal on a regular polytope; 0 a copy, 1 the dual), with new cells for vertices, faces and
    // edges. Null, with a message, when the dual would be infinite. The caption as CreateDual's.
    static std::unique_ptr<Polytope4D> Expand(Polytope4D* polytope, double ratio, const char* progressCaption = nullptr);
    // The dual, made and linked on first use at the radius of reciprocation and coloured; null when
    // there is no finite dual or its build failed (which is not tried again).
    Polytope4D* GetDual();
    // The size of the dual relative to this polytope's: the dual's scale once it exists, else what
    // reciprocation would give; 1 without a finite dual.
    double GetDualScale() const;
    // The dual of a base polytope when it exists, without building it; null for a dual.
    Polytope4D* GetDualIfBuilt() const { return (mFlags & kIsDual) ? nullptr : mDual; }
    // The radius by which a model of the polytope is sized.
    static double GetRadius(const Polytope4D* polytope);
    int GetGenus() const;
    int GetNumParts() const;
    Part4D* GetPart(int n) const;

    // Positions, cell centres, radii and hyperplane offsets times the factor.
    void Scale(double factor);
    // Marks (kMark) the cells of the part that holds the current cell, and unless cellsOnly their
    // faces and vertices. False, with "Polytope only has one part", when several parts are required
    // and there are fewer.
    bool MarkParts(bool cellsOnly, bool requireSeveral);
    void ClearMarks();
    // A new polytope like the given one (see the copy options); null for null or a failed part choice.
    static std::unique_ptr<Polytope4D> Copy(Polytope4D* polytope, int options);
    // A new polytope holding both (the second at its own scale relative to the first).
    static std::unique_ptr<Polytope4D> MakeCompound(Polytope4D* first, Polytope4D* second, bool finish);
    // Vertices take the colours and opacities of the dual's cells, faces those of its edges.
    void CopyColorsFromDual();
    // The reverse, onto a built dual; marks the dual's colours as following this polytope's.
    void CopyColorsToDual();

    // Vertex flags of the convex hull: a vertex with a hull record while it runs, and one that is
    // not (or no longer) on the hull.
    static constexpr uint32_t kVertOnHull = 0x4;
    static constexpr uint32_t kVertNotOnHull = 0x10;
    // Adds the cells and faces of the convex hull of the vertices, coplanar pieces merged; the
    // caller then completes it. Vertices inside keep kVertNotOnHull. False, with nothing added,
    // for fewer than five vertices, no 4-volume, a cancel or an internal failure. A polytope of
    // vertices alone is marked kHullCells.
    bool CreateConvexHull();

    // Completion: turns vertices and faces (and any cells given) into the whole polytope: cells,
    // edges with their rings, hyperplanes, types, parts, orientation, volumes and the radius of
    // reciprocation. False, with flag kNoCellsFormed, when no cells could be formed. Given a caption
    // while a progress level is open, the steps report under it; a cancel stops them with false
    // and flag kCompletionCancelled, the polytope left unfinished.
    bool FinishPolytope(const char* progressCaption = nullptr);
    // The steps of the completion, in their order.
    void DeleteDegenerateFaces();
    void CreateVertexFaceLists();
    void DeleteUnusedVertices();
    void Centralise();
    void Normalise();
    bool CreateCells();
    void SplitCompoundCells();
    void SplitCompoundVerts();
    void SetPlaneEqns(bool force);
    void SetNumWraps();
    void FindCoincidentVerts();
    void FindCorealmicCells();
    // Each type step does nothing while its type list exists.
    // hullCells: the faces and cells are a convex hull's, each face named by its two cells once.
    void SetCellTypes(bool hullCells = false);
    void SetVertTypes();
    // hullCells: the faces and cells are a convex hull's, so no two faces have the same edges and no
    // two cells the same faces.
    // faceSignatures: by position in the face list, the faces of each face's edges summed, the
    // faces and edges unchanged since; null to sum them here.
    void SetFaceTypes(bool hullCells = false, const int* faceSignatures = nullptr);
    // ringSignatures: by position in the edge list, the faces of each edge's ring cells summed, as
    // FillEdgeArrays left them, the edges and cells unchanged since; null to sum them here.
    void SetEdgeTypes(const int* ringSignatures = nullptr);
    // Splits the types until alike elements have alike neighbours.
    void SplitTypesByNeighbourhood();
    // hullCells: the cells are a closed convex hull's, one part holding every element.
    void FindParts(bool hullCells = false);
    void CheckOrientability();
    void CalcMidRadius();
    // The first member (with nearest, the one nearest w = 0) of the rarest cell or vertex type, for
    // the automatic projection direction; null without types.
    Element4D* FindRarestMember(bool nearest);

    // Element queries over the whole polytope.
    // The vertex within 1e-4 of pos in every coordinate: through the point tree when there is one,
    // else the first such in list order.
    Vert4D* FindVert(const Vec4D& pos) const;
    // The vertex at pos through the point tree (built from the vertex list when there is none), or a
    // new vertex there.
    Vert4D* FindOrCreateVert(const Vec4D& pos);
    // Drops the point tree; FindVert then walks the list.
    void DropPointTree() { mPointTree.reset(); }
    // The face and the cell of a selection item (Face4D::GetItemNumber); false, both null, when the
    // item names no side that has a cell.
    bool GetFaceAndCell(int item, Face4D*& face, Cell4D*& cell);
    // Triangulates every face of more than two sides in its plane, once unless forced.
    void PrepareFacePlanes(bool force);
    void ClearVertFlags(uint32_t mask);
    void ClearFaceFlags(uint32_t mask);
    void ClearCellFlags(uint32_t mask);
    // Finds the shortest and longest edge lengths once.
    void CalcEdgeLengthRange();
    double GetMeanEdgeLength();
    // Up to four vertices of the element that span it (for measurements); returns how many.
    int GetSpanningVerts(Vert4D* out[4], Element4D* element) const;

    // Drawing, through the scene drawer and the pane's 4D projection (Polytope4DDraw.cpp). scale is
    // the model's display scale times the caller's factor.
    void Draw(double scale);
    // The dual drawn the same way; nothing while it has not been made.
    void DrawDual(double scale);
    // One cell shrunk about its centre, or only the given face of it; m is the projection scale.
    void DrawCell(Cell4D* cell, double m, bool overlay, bool noFaceNames, Face4D* face);
    // The centre a cell shrinks about: its 4D centre in an orthogonal view, else its projection.
    void GetCellCentre3D(Vec4D& out, const Cell4D* cell, double m, const View4D& view) const;
    // The count the sphere radius rule takes for a polytope of that many edges.
    static int GetSphereSizeCount(int numEdges);
    // Marks (kCellNotShown) the cells the view's cell hiding leaves out.
    void MarkShownCells(const View4D& view, bool edgeOnAnswer);
    // The picture the view draws as a plain model: one vertex for every shown cell and vertex of
    // that cell, where the view draws it with the cell shrunk; no faces. Null at shrink 0.
    std::unique_ptr<SimplePoly> CreateProjection(const View4D& view, uint32_t flags);
    // The edges that are not hidden, as pairs of vertex indices with their colours; the cells the
    // view shows are marked first when a view is given.
    VertexPair* GetVisibleEdgeList(const View4D* view);
    // The overlays of the program-wide selection when it belongs to this polytope.
    void DrawSelectedCell(double scale);
    void DrawSelectedFace(double scale);
    void DrawSelectedEdge(double scale);
    void DrawSelectedVertex(double scale);

    // Every cell takes its type's palette colour: the types in order take positions 0, 1, 2 ...
    // (a dual's -1, -2 ...); a built dual is coloured too.
    void ColorCellsByType();
    // Colours the cells by where they lie along d: one new palette colour per position, shared by
    // successive cells of one type at one position; the built dual too.
    void ColorCellsAlong(const Vec4D& d);

    // The colour schemes (Colors4D.cpp). A face scheme word colours the cells, an edge scheme the
    // edges; a dual takes its palette colours from the far end of the palette.
    void SetColors(uint32_t faceScheme, int edgeScheme);
    void SetEdgeColors(int edgeScheme);
    void ColorEdgesSame();
    void ColorEdgesByType();
    // Parallel edges alike.
    void ColorEdgesByDirection();
    // The mean of the colours of the cells around each edge, or its complement.
    void ColorEdgesFromCells(bool invert);
    void ColorAlongCrossSection();
    // One palette colour per connected part, on the cells (unless vertsOnly) and the vertices, and
    // so on the dual's cells.
    void ColorByParts(bool vertsOnly);
    // Colours the part that holds the cell; a dual's cell stands for its base vertex's part.
    void ColorOnePart(Cell4D* cell, uint32_t color);
    // Colours the cells (unless vertsOnly) and vertices reached from the cell across faces, marking
    // each cell reached (kMark); work is the queue.
    void FloodColor(Cell4D* cell, std::vector<Cell4D*>& work, uint32_t color, bool vertsOnly);

    // ---- The meshes of the single-element panes (Polytope4DMeshes.cpp, Polytope4DSection.cpp) ----

    // The cell (with the cells of its hyperplane) in the cell's own frame, faces outward; built
    // unless the mesh is valid. Returns the cell.
    Cell4D* BuildCellMesh(Cell4D* cell);
    double GetCellMeshRadius();
    // The vertex figure cut at distance 1 from the vertex towards the centre, scaled out to the
    // mean cell radius; built unless the mesh is valid.
    void BuildVertFigureMesh(Vert4D* vert);
    double GetVertFigureMeshRadius();
    // The sum over the cell types of members times the radius of the first, over the cell count.
    double GetMeanCellRadius() const;
    // Drop the section mesh, or the vertex-figure mesh, of this polytope and, for a base, its dual's.
    void InvalidateRenderMesh();
    void InvalidateVertFigureMeshes();
    // The meshes of one element each: section, cell and vertex figure (after an opacity change).
    void ResetElementMeshes();
    // Element colours changed: the pane meshes of this polytope and its dual take them at their
    // next draw, keeping their shapes.
    void MarkMeshColorsStale();
    // The element count on which sphere and rod sizes of the panes are based.
    int GetSizingCount() const;

    // The place along the section normal (fourth column of the frame) where the ratio cuts: 0 the
    // largest extent, 1 the smallest; the extremes go to smallest and largest when given.
    double GetSectionDepth(const Mat4& frame, double ratio, double* smallest = nullptr,
                           double* largest = nullptr) const;
    void GetSectionHyperplane(Hyperplane& out, const Mat4& frame, double ratio) const;
    // The same for the program's cross-section frame and depth.
    double GetSectionDepth() const;
    void GetSectionHyperplane(Hyperplane& out) const;
    // The 3D section at the frame and ratio, in the coordinates of the frame's first three columns;
    // built unless the mesh is valid. Empty for a polytope without cells or not closed. Messages of
    // an unclosed trace go to the view's message line.
    void CreateCrossSection(const Mat4& frame, double ratio, void* view);
    // At the program's cross-section frame and depth.
    void CreateCrossSection(void* view);
    // Appends one section polygon (points in section coordinates, each with its edge and the face
    // the trace left it through); reversed runs it backwards.
    void AddSectionPolygon(int count, const Vec4D* points, Edge4D* const* edges, Face4D* const* faces, Cell4D* cell,
                           bool reversed, const Mat4& frame);
    // The section as a new model marked as coming from a 4D polytope; null when it is empty.
    std::unique_ptr<SimplePoly> CrossSectionToModel(uint32_t flags, void* view);
    // The cross-section direction chosen from the rarest element: a cell's normal or a vertex's
    // position; false without types.
    bool GetAutoCrossSectionDirection(Vec4D& out);
    // What the section traces met since the model last changed: a face without an exit.
    bool mSectionExitErrorShown = false;

    // ---- Nets of cells: the polytope unfolded into 3D (CellNets4D.cpp, NetMesh4D.cpp) ----

    // Element flags of the nets: a glued face, a cell placed by the running operation, a cell of
    // the net held in mRenderNet3D.
    static constexpr uint32_t kFaceGlued = 0x10;
    static constexpr uint32_t kCellPlaced = 0x4;
    static constexpr uint32_t kCellInRenderNet = 0x100;

    // One record per cell (record i holding cell i) and no nets; nothing when records exist or
    // there are no cells. False when the records cannot be had.
    bool AllocNetRecords();
    // Drops every net and its marks, and redraws the net panes.
    void FreeNets();
    bool HasNets() const { return mNumNets > 0; }
    // The net whose records hold the cell, with its range start .. end - 1; -1 when none.
    int FindNetOfCell(const Cell4D* cell, int& start, int& end) const;
    // The first net whose first cell is in the net mesh, with that cell's flags shifted right by
    // 8 in extra; else -1 with the last net's end index.
    int GetShownNet(int* extra = nullptr) const;
    // The mean of each net's placed centres moved to the origin.
    void CentreNets();
    // The radius of the current cell's net as the net pane shows it.
    double GetRenderNetRadius();
    // The cell as a net's first cell: its centre at the origin, its hyperplane at constant w.
    void PlaceRootCell(CellNetRecord& record);
    // Places cell across the face from the placed cell from, so that the face lands where from
    // put it, and glues the face.
    void UnfoldAcross(Cell4D* from, Cell4D* cell, Face4D* face);
    // Places cell (marked placed) at record `placed`, which goes up. False when the net ends here:
    // full, or cancelled (then cancelled is set); either way its end index is appended.
    bool AddCellToNet(Cell4D* from, Cell4D* cell, Face4D* face, int netStart, int& placed, bool& cancelled);
    // Every cell placed in nets of at most the maximum faces per net, each net grown from a root
    // across its faces in the order of NetCandidate. Nothing when nets exist. A cancel leaves
    // every cell not yet placed a net of its own.
    void CreateNets();
    // Nets of more cells than this are made after the frame that asks for them, under the
    // progress window: a frame cannot show Cancel.
    static constexpr int kCellsNettedWhileDrawing = 3000;
    // The nets, made now unless a pane is drawing a frame and they are big: then they are asked
    // for (mNetsAsked), and made soon after (MakeAskedNets). False until there are whole nets.
    bool PrepareNets();
    // The nets a frame asked for, made under the progress window; true when they were asked.
    bool MakeAskedNets();
    bool mNetsAsked = false;
    bool mNetsBuilding = false;
    // Places the cells of each net from its root (already placed at the net's first record) across
    // its glued faces; inconsistent end indices free the nets. False then.
    bool FinishNetsViaGluedFaces();
    // Glues the cell on the far side of the face from cell there: two nets become one; within one
    // net, the far part is hung from this face instead of the glued face that held it.
    void GlueNetsAtFace(Face4D* face, Cell4D* cell);
    // Fills mRenderNet3D with the net of the cell; with skipHidden, hidden cells are left out,
    // and the shrink applied (inner glued faces left out at shrink 1).
    void BuildRenderNet(Cell4D* cell, bool skipHidden);
    // Marks the net meshes (this polytope's and a built dual's) as shrunk (no stencil) when
    // NetShrink4D is not 1.
    void UpdateNetExplodeFlag();
    // How often a convex cell was kept off an attachment because it would overlap the net.
    int mNetOverlapRefusals = 0;

    std::vector<CellNetRecord> mNetRecords;
    std::vector<int32_t> mNetEndIndices;
    int32_t mNumNets = 0;

    std::unique_ptr<RenderMesh> mSectionMesh;
    std::unique_ptr<RenderMesh> mRenderNet3D;
    std::unique_ptr<RenderMesh> mCellMesh;
    std::unique_ptr<RenderMesh> mVertFigureMesh;

    // Viewing directions from the current elements (unit length); false without one.
    bool GetCellFirstDirection(Vec4D& out);
    bool GetFaceFirstDirection(Vec4D& out);
    bool GetEdgeFirstDirection(Vec4D& out);
    bool GetVertexFirstDirection(Vec4D& out);
    // Along the rarest vertex (its position) or cell (its normal); (1, 0, 0, 0) without types.
    void GetAutoProjectionDirection(Vec4D& out, bool nearest);
    // Hands a polytope that became the model to the panes, which turn to its automatic direction
    // while that switch is on; installed by the view layer.
    using PolytopeShownHook = void (*)(Polytope4D* polytope);
    static void SetPolytopeShownHook(PolytopeShownHook hook);
    static void NotifyPolytopeShown(Polytope4D* polytope);

    // Answers whether the current model shows its dual side; installed by the model layer.
    using ShowsDualQuery = bool (*)();
    static void SetShowsDualQuery(ShowsDualQuery query);
    // Answers whether a view shows a cell under its cell hiding; installed by the view layer. Without
    // one every cell is shown.
    using CellShownQuery = bool (*)(void* view, const Cell4D* cell);
    static void SetCellShownQuery(CellShownQuery query);
    static bool IsCellShown(void* view, const Cell4D* cell);

    uint32_t mFlags;
    int32_t mNumCells = 0;
    int32_t mNumFaces = 0;
    int32_t mNumEdges = 0;
    int32_t mNumVerts = 0;
    int32_t mNumTranslucentCells = 0;
    Element4D* mFirstVert = nullptr;
    Element4D* mLastVert = nullptr;
    Element4D* mFirstEdge = nullptr;
    Element4D* mLastEdge = nullptr;
    Element4D* mFirstFace = nullptr;
    Element4D* mLastFace = nullptr;
    Element4D* mFirstCell = nullptr;
    Element4D* mLastCell = nullptr;
    VertType4D* mFirstVertType = nullptr;
    VertType4D* mLastVertType = nullptr;
    EdgeType4D* mFirstEdgeType = nullptr;
    EdgeType4D* mLastEdgeType = nullptr;
    FaceType4D* mFirstFaceType = nullptr;
    FaceType4D* mLastFaceType = nullptr;
    CellType4D* mFirstCellType = nullptr;
    CellType4D* mLastCellType = nullptr;
    Part4D* mFirstPart = nullptr;
    Part4D* mLastPart = nullptr;
    Cell4D* mCurrentCell = nullptr;
    Face4D* mCurrentFace = nullptr;
    Edge4D* mCurrentEdge = nullptr;
    Vert4D* mCurrentVert = nullptr;
    double mScale = 1.0;      // the size before normalising
    double mMidRadius = 1.0;  // radius of reciprocation; also the size hint of models made from it
    double mVolume = 9.99999e99;
    double mMinEdgeLength = -1.0;
    double mMaxEdgeLength = -1.0;
    Polytope4D* mDual = nullptr;  // owned by a base polytope; in a dual, its base
    bool mDualFailed = false;     // the dual's build failed: not tried again until Clear
    std::unique_ptr<PointTree4D> mPointTree;  // vertices by position, while FindOrCreateVert is used

private:
    void Init();
    // Unnamed completion steps.
    void MakeFirstElementsCurrent();
    void FillFaceCells();
    void FillCellVerts();
    // hullCells: the faces and cells are a convex hull's, each vertex with a sphere of them about it.
    // Also leaves, by position in the face list, the faces of each face's edges summed; none when
    // an edge got no room for its faces.
    void CreateEdges(EdgeSides4D& sides, bool hullCells, LargeVector<int>& faceSignatures);
    void OrderEdgeRings(bool& reportedOpen, EdgeSides4D& sides);
    // Also leaves, by position in the edge list, the faces of each edge's ring cells summed.
    void FillEdgeArrays(LargeVector<int>& ringSignatures);
    void DeleteEdges();
    void DeleteParts();
    Element4D* ElementAt(uint32_t kind, int i);
    void DeleteElement(Element4D* elem, uint32_t kind);
    void BuildPointTree();

    uint64_t mNextVertSerial = 0;
    // The records of the type lists above; a list is dropped with its pool.
    TypePool4D<VertType4D> mVertTypePool;
    TypePool4D<EdgeType4D> mEdgeTypePool;
    TypePool4D<FaceType4D> mFaceTypePool;
    TypePool4D<CellType4D> mCellTypePool;
    // The completion's tables of every vertex's faces, edges and cells, vertex after vertex, whose
    // stretches the vertices' arrays name. Each is replaced only by a step that gives every vertex
    // its array of that kind anew.
    LargeVector<Face4D*> mVertFaceBlock;
    UninitLargeVector<Edge4D*> mVertEdgeBlock;
    UninitLargeVector<Cell4D*> mVertCellBlock;

    std::vector<Element4D*> mIndexArrays[4];
};
