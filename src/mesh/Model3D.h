#pragma once

#include "kernel/KitPanelShape.h"
#include "mesh/Face3DType.h"
#include "mesh/Vert3D.h"
#include "model/FaceletMesh.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

class Edge3D;
class Face3D;
class FaceVert;
class PaperOutput;
class FitPointSink;
class Net;
class ProgressCancelCheck;
class NetType;
class NetPage;
struct ColorRGB;
struct PageRect;
class PointList;
class Poly;
class Polygon3D;
class SegVert;
class SimplePoly;
class Stellation;
struct ElementFaceletCache;
struct Transform3D;
struct VertexPair;

// Bits of Model3D::mFlags.
inline constexpr uint32_t kModel3DKitYes = 0x1;  // both clear: the kit check has not run
inline constexpr uint32_t kModel3DKitNo = 0x2;
inline constexpr uint32_t kModel3DRegionsLinked = 0x4;
inline constexpr uint32_t kModel3DHasNets = 0x8;
// The user cancelled making the nets: they are not tried again until asked for.
inline constexpr uint32_t kModel3DNetsCancelled = 0x10;
// The nets are being made: what is there is not whole yet.
inline constexpr uint32_t kModel3DNetsBuilding = 0x20;
// The mesh's own checks failed while it or its nets were made (a damaged model: facelets that do
// not close up): it gets no nets.
inline constexpr uint32_t kModel3DUnsound = 0x40;

// Meshes of more facelets than this get their nets outside drawing, under the progress window.
inline constexpr int kNetsMadeWhileDrawing = 3000;

// Options of Model3D::CreateSimplePoly (the view conversions pass theirs straight through).
inline constexpr uint32_t kMeshConvertQuiet = 0x1;
inline constexpr uint32_t kMeshConvertNoHolesWarning = 0x2;
inline constexpr uint32_t kMeshConvertFolded = 0x4;
inline constexpr uint32_t kMeshConvertTriangulateAll = 0x20;
inline constexpr uint32_t kMeshConvertTriangulateNonConvex = 0x40;
inline constexpr uint32_t kMeshConvertTriangulateHoles = 0x80;

// The face-by-face mesh of one side of the current model as the user sees it: the polyhedron's own
// faces, or the surface of the current stellation cut into facelets, with explicit neighbours, for
// nets, tabs, the kit check, metric data and facelet picking. The Stellation of its side owns it,
// builds it on demand and drops it whenever the model or the stellation changes.
class Model3D : public FaceletMesh
{
public:
    Model3D(Poly* poly, Stellation* stellation);
    ~Model3D() override;
    Model3D(const Model3D&) = delete;
    Model3D& operator=(const Model3D&) = delete;

    // ---- Building ----

    // The mesh of the side's own faces (on the dual side, the Poly's vertices as faces), one facelet
    // type per face type, one vertex run per vertex type. Null when the user cancels the progress
    // window it is made under (its cancel count tells), and when memory runs out.
    static std::unique_ptr<Model3D> CreateFromPoly(Poly* poly, bool dual);
    // The surface of the stellation's current stellation traced out of its face types' diagrams;
    // numVerts is the count of surface corners that marking the used diagram vertices gave.
    static std::unique_ptr<Model3D> CreateFromStellation(Stellation* stellation, int numVerts);
    // A user's facet: a type of one facelet at the end of the user facets, its vertices found by
    // position, no neighbours. Nothing for null; a polygon without rings is cleared and ignored.
    void AddUserFacet(Polygon3D* polygon);
    void ClearUserFacets();
    // The n-th (0-based) user facet; nothing beyond the list.
    void RemoveUserFacet(int n);

    // Sets every element link of the side to none, unlinks the diagram regions, frees the vertices
    // and both facelet-type lists.
    void Clear();

    // For the builders: a zeroed vertex array (false when it cannot be had), and a new facelet type
    // appended to the model's own list (or to the user facets), owned by the model.
    bool AllocateVerts(int count);
    Face3DType* AppendFaceType(std::unique_ptr<Face3DType> type, bool userFacet);
    // The first vertex within 1e-7 of p in every coordinate; null when none.
    Vert3D* FindVertAt(const Vec3D& p);
    // The vertex at p in the run of the diagram vertex's mesh vertices; without a run the search by
    // position. Null, after an internal error, when the run lacks it.
    Vert3D* FindVert(const SegVert* segVert, const Vec3D& p);
    // Every facelet's edges find their neighbours; then each geometric edge gets one canonical mark.
    // Stops part way once cancel answers true.
    void ConnectEdges(ProgressCancelCheck* cancel = nullptr);

    // ---- Counts and look-ups; the static forms accept null ----

    int GetNumVerts() const { return mNumVerts; }
    Vert3D* GetVert(int i) const;
    // Over the model's own types, user facets excluded.
    int GetNumFaceTypes() const;
    int GetNumFaces() const;
    int GetNumEdgeSlots() const;
    // Edgelets: half the edge slots.
    int GetNumEdges() const;
    // The edgelets, and the edge slots joined on the other side.
    int GetNumEdges(int& joinedOtherSide) const;
    bool HasHoles() const;
    // The largest distance of a vertex from the centre.
    double GetRadius() const;
    // By running index, type by type; null beyond the end.
    Face3D* GetFace(int i) const;
    // By running index over every edge slot; null outside.
    Edge3D* GetEdge(int i) const;
    bool IsDual() const;
    // False for none.
    static bool HasNets(const Model3D* model) { return model && (model->mFlags & kModel3DHasNets); }
    // Nets that must not be made on demand: cancelled by the user, being made, or past making.
    static bool NetsHeldBack(const Model3D* model)
    {
        return model && (model->mFlags & (kModel3DNetsCancelled | kModel3DNetsBuilding | kModel3DUnsound));
    }

    // ---- Selection and drawing ----

    // Selects the facelet (null: none), making its net current and naming it in the status bar.
    void SelectFacelet(Face3D* face);
    // Selects the edge (null: none), making its net current and describing it in the status bar.
    void SelectEdge(Edge3D* edge);
    void ClearSelectedEdge() override { SelectEdge(nullptr); }
    // The facelets on one element of the Poly, for its face drawing (Model3DElementDrawing.cpp).
    void DrawElementFacelets(const FaceVert& element, const Vec3D& offset, double scale, const float color[4],
                             bool pictures) const override;
    void CollectElementVertices(const std::vector<const FaceVert*>& elements, const Vec3D& offset, double scale,
                                std::vector<Vec3D>& points) const override;
    void DrawElementEdges(const std::vector<const FaceVert*>& elements, const Vec3D& offset, double scale, bool dashed,
                          bool cutColours) const override;
    int GetFaceletIndex(const FaceVert& element) const override;
    // Whether the edge's facelet is in what the net panes show: mode 1 the flat pane's current
    // net, mode 0 the folding pane's choice of nets, other modes every net.
    bool IsEdgeInShownNet(const Edge3D* edge, int mode) const;
    // The selected edge in white and its net partner in blue: mode 0 folded, 1 flat.
    void DrawSelectedEdge(int mode);
    // The Folding Net pane: the nets shown, folded to the scene's fold ratio; in the kit style
    // their facelets back to front, after their rods and balls.
    void DrawFoldedNets();
    // The mesh's edges once each, and only the cut ones in the cut colours, in a model pane. With
    // modelRodRadius > 0 the pane has drawn rods of that radius on the model's own edges: a rod of
    // the mesh no wider on one of them is left to it.
    void DrawEdges(double explosion, double modelRodRadius = 0.0);
    // Every facelet in the model placement, farthest first, the exploded ones moved out by their
    // element's centroid.
    void DrawFaces(double explosion);
    // Orders facelets for drawing from the eye: by distance, farthest first, then one pass that
    // moves a facelet lying behind an earlier one's plane before it; folded: by their folded
    // centroids and planes.
    static void SortFacesForDrawing(std::vector<Face3D*>& faces, const Vec3D& eye, bool folded = false);
    void DrawCutEdges(double explosion);
    // The kit style's folding nets: the facelets of the nets shown (a kNetsShown... value).
    void DrawFoldedKit(int shown);
    // The vertices as points, or balls with spheres and cylinders; exploded, one per facelet at the
    // vertex (one in all in the kit style with balls). Picking names each by its vertex.
    void DrawVertices(double explosion);
    // Facelet numbers ("Show Facelet Numbers") or type numbers, at toScene of each centroid; mode 1
    // labels only the facelets of the face whose diagram is shown.
    void DrawFaceNumbers(const Transform3D& toScene, int mode);
    // The same numbers for the facelets lying on element, on a printed page: each at page (a 2D
    // affine map, by columns then the translation) of the (x, y) of toElement of its centroid.
    void DrawFaceNumbersOnPage(const FaceVert* element, const Transform3D& toElement, const double page[6],
                               PaperOutput& out) const;
    // The selected facelets, folded, highlighted over everything.
    void DrawSelectedFacelets();
    // Where DrawVertices puts its marks, with the vertex of each.
    void CollectVertexMarks(double explosion, std::vector<Vec3D>& points, std::vector<int>& numbers) const;

    // ---- Edge lengths and the construction kit ----

    // The shortest and longest edge over the first facelet of every type (once).
    void CalcEdgeLengthRange();
    double GetMeanEdgeLength();
    double GetShortestEdgeLength();

    // Whether the kit can build the mesh: equal edges (within 1e-7) meeting at no less than the kit
    // angle at any vertex. Panel shapes and face angles only withdraw panels and leave a note. The
    // answer is kept; the reason goes to the Stellation. False for none.
    static bool IsKitBuildable(Model3D* model);
    // Rods, balls and panels by kind and colour (once); all zero when the kit cannot build it.
    void CountKitParts();
    // All panels of every kind and colour, counted first when needed.
    int GetNumKitPanels();

    // ---- Conversion and reports ----

    // The facelets as faces of a new plain model (one face per loop, or triangles by the options),
    // the vertices as its vertices; edgeList, when given, receives the mesh's edges. Null for an
    // empty model, or when the user cancels the question about holes.
    std::unique_ptr<SimplePoly> CreateSimplePoly(uint32_t options, VertexPair** edgeList);
    // The edges of the visible facelets as vertex pairs: mode 0 by mesh vertex, mode 1 by the
    // target's vertices found or made at the folded positions. Null for an empty model.
    VertexPair* CreateEdgeList(int mode, SimplePoly* target);

    // The text report of the mesh for model builders; a file that cannot be opened is reported.
    void ExportMetricData(const char* path, const char* title);

    // ---- Parts, regions and nets ----

    // Gives every part (the elements joined across convex or flat edges) the next automatic colour;
    // the caller first marks every element of the side uncoloured (red -1). Answers the parts.
    int ColorParts();
    // Links the facelets of whole faces to the diagram regions they cover (once).
    void LinkFaceletRegions();
    // The distinct colours of the nets, packed; empty without nets.
    std::vector<uint32_t> GetNetColors() const;
    Net* FindNetByColor(uint32_t color) const;

    // Every facelet into exactly one net, from scratch: edge marking, coplanar groups, growth,
    // combining, merging, the user facets' nets, layout, connection numbers, types sorted by size.
    // The first net of the first type becomes current. Reports progress; false, with no nets and
    // kModel3DNetsCancelled set, when the user cancelled; false, with no nets and a line on the
    // status bar, for a mesh that failed its checks while it was made (kModel3DUnsound).
    bool CreateNets();
    // The edges the user cut, by running index over every edge slot (GetEdge), in order.
    std::vector<int> GetUserCutEdges() const;
    // Cuts exactly the listed edges, making the nets again round them when the model has nets;
    // the net holding the facelet of the current net's first facelet stays current.
    void SetUserCutEdges(const std::vector<int>& cuts);
    // Printing: sets every net type's copies to place (by the filters: the first facelet's colour
    // exactly, a kit panel) and answers their total.
    int CountCopiesToPrint(const ColorRGB* filter, bool kitOnly);
    // The copies on as many pages of the rectangle as they need; lowestY gets the lowest y used on
    // the last page. Null without net types, or when a page takes nothing.
    NetPage* LayOutPages(const PageRect& rect, int total, int& lowestY, const ColorRGB* filter, bool kitOnly);
    // The steps of CreateNets from edge marking to merging; false when the user cancelled.
    bool BuildNets();
    // No nets for an unsound mesh, said on the status bar; false.
    bool RefuseNets();
    // Called by the builders when the checks failed while the mesh was made.
    void MarkUnsound();
    // Frees every net type; with clearFacelets the facelets forget their nets too.
    void DeleteNets(bool clearFacelets);
    // Gives each cut pair of edges one number, in outline order net by net; others keep -1.
    void NumberConnections();
    // Glue tabs on the cut edges of the nets: sides, then outlines trimmed and triangulated. False,
    // the tabs part made, when the user cancelled: only while the nets are made with their reports.
    bool CreateTabs();
    // Marks the edges that carry a tab (kEdge3DTabSide) by the tab kinds.
    void AssignTabSides();
    // Replaces every tab of the model; false as CreateTabs.
    bool BuildTabs();
    void DeleteTabs();
    // Exactly one type holding exactly one net.
    bool HasSingleNet() const;
    int GetNumNetTypes() const;
    // The first net of the next (or previous) type becomes current, wrapping round.
    void StepCurrentNet(bool forward);

    // Folds every net to the scene's fold ratio, unless already placed for it.
    void PlaceNetsFolded();
    // Places the nets and feeds the Folding Net pane's fit with the nets it shows.
    void ExtendFoldedFitBounds(FitPointSink& sink);
    // Places the nets and, when the Folding Net pane shows a single net, gives the unit normal of
    // its root facelet on the side its facelets rise to as they fold, the model's inside.
    bool GetFoldingRise(Vec3D& rise);

    // Pipeline steps, public for the net code.
    void GroupCoplanarFacelets();
    bool MergeNetTypes();
    // A type whose nets grew apart (copies from one start competing for the same facelets) is
    // split into types whose nets each lie facelet for facelet on their first.
    void SplitUnalikeNetTypes();
    // Types whose nets fold into the same piece become one type with all their nets as copies;
    // false when the user cancelled.
    bool JoinCongruentNetTypes();
    void AddExtraFaceNets();
    void SetNetBBoxRadii();
    void CopyNetLayouts();
    void CalcNetCentres();
    void SortNetTypes();

    // The running numbers of facelets, edge slots and loops follow the type lists; any change to a
    // list or to a type's counts calls TypesChanged, and the next lookup numbers the lists again.
    void TypesChanged() { mTypeGeneration.fetch_add(1, std::memory_order_relaxed); }
    void EnsureTypePlaces() const;

    Poly* mPoly;
    Stellation* mStellation;
    Face3DType* mFaceTypes = nullptr;  // owned
    Face3DType* mExtraFaceTypes = nullptr;  // owned: the user's facets
    Face3DType* mLastExtraFaceType = nullptr;
    Face3D* mSelectedFace = nullptr;
    Edge3D* mSelectedEdge = nullptr;
    int32_t mNumVerts = 0;
    std::unique_ptr<Vert3D[]> mVerts;
    int32_t mNumVertTypes = 0;
    uint32_t mFlags = 0;
    double mMinEdgeLength = -1.0;  // not computed
    double mMaxEdgeLength = -1.0;
    int32_t mKitPanels[4][5];  // by panel kind and kit colour; -1 until counted
    int32_t mKitRods = -1;
    int32_t mKitBalls = -1;
    NetType* mNetTypes = nullptr;
    NetType* mLastNetType = nullptr;
    Net* mCurrentNet = nullptr;
    double mFoldAmount = -1.0;  // never placed

private:
    void DrawEdgesOrCuts(double explosion, bool cutsOnly, double modelRodRadius = 0.0);
    // For each edge slot in drawing order, the model edge (of the mesh's side) it lies on, or -1.
    // Made on first use and again after the types change.
    const std::vector<int>& GetModelEdgesUnder();
    void SetKitReason(const char* reason);
    // Builders' steps.
    // With cancel, each stops part way once it answers true.
    bool CreateVertsFromPoly(Stellation* otherSide, int capacity, ProgressCancelCheck* cancel);
    void CreateFaceTypesFromPoly(Stellation* side, ProgressCancelCheck* cancel);
    bool CreateVertices(int numVerts);
    void CreateFaces();
    // The vertices by position cell, for FindVertAt; made on first use, dropped with the vertices.
    void IndexVerts();

    // The facelets of each element drawn so far as flat triangles, and every facelet's centroid: a
    // frame of a big mesh reads these arrays instead of walking facelets, edges and vertices spread
    // over memory. Made on use, again after the types or the vertices change
    // (Model3DElementDrawing.cpp).
    ElementFaceletCache& GetElementFaceletCache() const;
    // Every facelet's centroid, by running index.
    const std::vector<Vec3D>& GetFaceletCentroids() const;
    mutable std::shared_ptr<ElementFaceletCache> mElementCache;

    std::vector<int> mModelEdgesUnder;
    uint64_t mModelEdgesGeneration = 0;  // of the types they were found for; 0 none
    int mModelEdgesCount = -1;           // the model's edges then
    std::unordered_multimap<uint64_t, int> mVertIndex;
    int mIndexedVerts = -1;  // vertices in mVertIndex; -1 when none are indexed
    bool mReportedMissingNeigh = false;
    std::atomic<uint64_t> mTypeGeneration{1};
    mutable std::atomic<uint64_t> mPlacesGeneration{0};
    mutable std::mutex mPlacesLock;
};

// The size of the glue tabs of nets, in the current distance unit.
double GetTabSize();

// The faceted builder's distinct points: the place of a point equal within 1e-7 per coordinate,
// or of a copy appended at the end (the list's tolerance is set here); the list is emptied by Free.
int FindOrAddPoint(const Vec3D& point, PointList& list);
void FreePointList(PointList& list);

// Swaps two corners of every triangle: the triangles then wind the other way.
inline void FlipTriangles(std::vector<int32_t>& indices)
{
    for (size_t i = 0; i + 2 < indices.size(); i += 3)
        std::swap(indices[i + 1], indices[i + 2]);
}
