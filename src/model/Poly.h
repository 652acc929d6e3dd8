#pragma once

#include "kernel/CountedArray.h"
#include "kernel/DiagramOutline.h"
#include "kernel/DiagramPools.h"
#include "kernel/LoopTypeHolder.h"
#include "kernel/TransitionSettings.h"
#include "kernel/Vec3D.h"
#include "model/Edge.h"
#include "model/ElemList.h"
#include "model/PolyAugmentation.h"
#include "model/PolySide.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct ColorRGB;
struct EdgeOrbitTable;
class CompoundPart;
class Face;
class FaceImage;
class FitPointSink;
struct OutlineFeeder2D;
struct Transform3D;
class FaceVert;
class FaceletMesh;
class Polygon3D;
class PolyTemplate;
class Polytope4D;
class SectionPolygon;
class SimplePoly;
class SymGroup;
class TypeMembers;
class Vert;
struct LibraryEntry;
template <class T>
class GrowableArray;

// What the stellation module keeps for a model (its two Stellations), held here without its type:
// that module makes it when first asked for one of them and alone builds on it. The model only says
// when the face types it is built on go, and asks for the mesh it caches of a side.
class PolyStellationState
{
public:
    virtual ~PolyStellationState() = default;
    // The face types of both sides are about to go: what was built on them goes first.
    virtual void DropFaceTypes() = 0;
    // The cached mesh of one side's current stellation, seen as its facelets; null when none.
    virtual FaceletMesh* PeekFaceletMesh(bool dual) const = 0;
};

// One facet of the faceted model made from the drawn polygons, and the polygon it came from.
struct FacetTableEntry
{
    Polygon3D* mPolygon = nullptr;
};

// The current polyhedron: the one object every view, command, exporter and analysis reads. It is
// dual-symmetric: its faces and its vertices are both FaceVert elements, so what is done to the
// faces of the model is done with the same code to the faces of its dual (its vertex list). Around
// the two lists it owns what the analysis derives (edges, face types of its two sides,
// symmetry groups, compound parts, volumes), its selection, names and sources, the drawn polygons
// and the transition state. One lives in each ModelRecord; a few operations make one on the stack.
// What every face of one DrawFaceList call shares: which outlines are drawn on the faces, and
// whether they go through the coplanar stencil.
struct FaceDrawContext
{
    FaceVert* single = nullptr;  // the one face to draw, or null for the list
    bool showVerts = false;      // model vertices and edges as outlines on the faces
    bool showEdges = false;
    bool showStelVerts = false;  // the stellation mesh's vertices and edges in each face's plane
    bool showStelEdges = false;
    bool cutting = false;        // the mouse cuts nets: the mesh edges are shown to be picked
    bool cellLines = false;      // the lines between the stellation cells on the faces
    // The side whose stellation mesh outlines the faces, when they show: the mesh is looked up where it
    // is drawn, since the cell lines drawn between may rebuild the stellation and drop it.
    bool stellationOutlines = false;
    bool dualSide = false;
    bool faceCoordAxes = false;  // each ring member's axes and number
    bool outlines = false;
    bool solid = false;
    bool stencil = false;
    int selectedFaceDisplay = 0;
};

// The corners and sides of faces' outlines, and the stellation mesh's corners on them, gathered for
// one draw each.
struct RingOutlineBatch
{
    std::vector<Vec3D> points, ends, meshPoints;
    std::vector<float> pointColors, edgeColors, meshPointColors;
};

// A sphere of the radius in the colour at the centre, unlit.
void DrawRadiusSphere(double radius, const ColorRGB& color);
// The kinds of face drawing whose coplanar faces are drawn as one diagram (kind 0 only outside the
// kit style).
bool IsSolidKind(int kind);

class Poly
{
public:
    // Model flags (mFlags); a rebuild clears the word.
    static constexpr uint32_t kKitYes = 0x1;
    static constexpr uint32_t kKitNo = 0x2;
    static constexpr uint32_t kDualKitYes = 0x4;
    static constexpr uint32_t kDualKitNo = 0x8;
    static constexpr uint32_t kOneSided = 0x20;
    static constexpr uint32_t kAgainstType = 0x40;
    static constexpr uint32_t kRetroFailed = 0x80;
    static constexpr uint32_t kOldStyleAxes = 0x100;
    static constexpr uint32_t kDontReorderUniFaces = 0x200;
    static constexpr uint32_t kConvex = 0x400;
    static constexpr uint32_t kRadiallyConvex = 0x800;
    static constexpr uint32_t kNonSelfIntersecting = 0x1000;
    static constexpr uint32_t kRecolorFaceDiagrams = 0x2000;
    static constexpr uint32_t kRecolorMorphDiagrams = 0x4000;
    static constexpr uint32_t kRecolorSection = 0x8000;
    static constexpr uint32_t kIs4D = 0x20000;

    // Keep flags of SetPolytope4D.
    static constexpr int kKeepScale = 0x1;
    static constexpr int kKeepProjection = 0x2;
    static constexpr int kKeepColors = 0x4;

    // Template matching states (mMatchingStatus).
    static constexpr int kMatchingRunning = 0;
    static constexpr int kMatchingFinished = 1;
    static constexpr int kMatchingOpenBranches = 2;
    static constexpr int kMatchingFailed = 3;

    // Conversion flags of CreateSimplePoly.
    static constexpr uint32_t kConvertQuiet = 0x1;
    static constexpr uint32_t kConvertNoHolesWarning = 0x2;  // the stellation mesh asks nothing about holes
    static constexpr uint32_t kConvertFolded = 0x4;          // a folding net's folded state
    static constexpr uint32_t kConvertBase = 0x8;
    static constexpr uint32_t kConvertDual = 0x10;
    static constexpr uint32_t kConvertTriangulate = 0x60;
    static constexpr uint32_t kConvertDropSmall = 0xe0;
    static constexpr uint32_t kConvertKeepPart = 0x100;
    static constexpr uint32_t kConvertVertsOnly = 0x200;
    static constexpr uint32_t kConvertAllowInfinite = 0x400;
    static constexpr uint32_t kConvertKeepPolytope = 0x800;
    static constexpr uint32_t kConvertPolytopeUnscaled = 0x1000;

    Poly();
    ~Poly();
    Poly(const Poly&) = delete;
    Poly& operator=(const Poly&) = delete;

    // Lifecycle.
    // Every member of the model back to its initial value (the lists, pools and embedded objects
    // aside); one empty drawn polygon; the measurement starts afresh.
    void Init();
    // Frees everything the model owns, then Init unless keepMembers.
    void Clear(bool keepMembers = false);
    // Drops the group in force, the face types of both sides with every element's link to them,
    // and the stellations and facetings built on them. leaveCoplanarMarks: the caller clears every
    // element's Coplanar flag itself, and a model without types has its elements left unvisited.
    void ClearAnalysis(bool leaveCoplanarMarks = false);
    void FreeEdges();
    void ResetElementEdges();

    // Adds a picked point to the polygon being drawn. The last point again, or the one before it,
    // removes the last point instead; a point off the polygon's plane changes nothing and says so.
    void AddFacetVertex(const Vec3D& point);
    // Drawn polygons (the user's facets). The current polygon, when it encloses an area, is kept
    // and a new empty one started; without an area it is emptied.
    void CloseDrawnPolygon(bool resetFacetings, bool withUndo);
    // Every drawn polygon goes; one empty polygon is current again.
    void ClearDrawnPolygons(bool resetFacetings);
    // Removes the closed polygon at position, or the one count steps from the first, whichever
    // comes first; nothing when the walk reaches the current polygon. Facet table entries that came
    // from it go with it.
    void RemoveDrawnPolygons(const Polygon3D* position, int count);

    // Names and sources. The setters store a copy (none for null or empty) and mark the Model Info
    // tree out of date.
    void SetBaseName(const char* text);
    void SetDualName(const char* text);
    void SetComments(const char* text);
    void SetLink(const char* text);
    // Null when there is none.
    const char* GetBaseName() const { return TextOrNull(mBaseName); }
    const char* GetDualName() const { return TextOrNull(mDualName); }
    const char* GetComments() const { return TextOrNull(mComments); }
    const char* GetLink() const { return TextOrNull(mLink); }
    // The base name when isDual equals the show-dual flag, else the dual name.
    const char* GetNameFor(bool isDual) const;
    // The template's configuration, else the library entry's symbol, else empty.
    std::string GetName() const;
    // Names, comments and link from a library entry (null clears them).
    void SetFromLibraryEntry(const LibraryEntry* entry);
    void SetSpringDesc(std::string text) { mSpringDesc = std::move(text); }
    // Makes the model show the polytope (null: none), re-initialising it first.
    void SetPolytope4D(std::shared_ptr<Polytope4D> polytope, int keepFlags);

    // Access.
    // The face types and selected face of the model's faces (dual: of its vertices).
    PolySide& GetSide(bool dual) { return mSides[dual ? 1 : 0]; }
    const PolySide& GetSide(bool dual) const { return mSides[dual ? 1 : 0]; }
    // The side the model shows: its vertices' while the dual is shown.
    PolySide& GetShownSide() { return GetSide(mShowDual); }
    // The faces and vertices of one side; the dual side swaps them. Outputs may be null.
    void GetSideLists(bool dual, ElemList** faces, ElemList** verts);
    // The selected face of the shown side's Stellation.
    FaceVert* GetStellationFace() { return GetShownSide().mSelectedFace; }
    Vert* GetNthVert(int i) const;
    Face* GetNthFace(int i) const;
    // Faces first, then vertices; null outside, or for a null Poly.
    static FaceVert* GetElement(const Poly* poly, int i);
    // Null when i is not below the edge count.
    Edge* GetEdge(int i) const;
    // The first edge between the two faces (either order) and the two vertices (either order).
    Edge* FindEdge(const FaceVert* face0, const FaceVert* face1, const FaceVert* vert0, const FaceVert* vert1) const;
    bool HasEdges() const { return mEdges.count > 0; }
    // The full group while a subgroup is applied, else the group in force.
    SymGroup* GetSymGroup() const;
    // For a 4D model the polytope's; otherwise the largest distance of a face type's pole from the
    // centre (cached), 1.0 without face types.
    double GetRadius();
    // Height of scene text and radius of the vertex spheres for a side (0 faces, 1 vertices), by the
    // text-size mode and the sphere options: count defaults to faces plus vertices when negative,
    // size and length are the item's own when positive.
    double GetTextSize(int side, double meanEdgeLength, int count = -1, double size = -1.0, double length = -1.0);
    double GetVertexSphereRadius(int side, double meanEdgeLength, int count = -1, double size = -1.0,
                                 double length = -1.0);
    // The spread of the points of one side's vertices along the direction, points at infinity left
    // out; 0 for none.
    double GetExtentAlong(const Vec3D& direction, bool dual) const;
    // Clears the given flag bits on every face and vertex.
    void ClearElementFlags(uint32_t mask);

    // Compound parts.
    bool IsCompound() const;
    int GetNumParts() const;
    CompoundPart* GetNthPart(int n) const;

    // Selection.
    // Selects a face or vertex (null: none); asVertex makes it appear as a vertex of the shown
    // model, switching the side shown as needed.
    void SelectFace(FaceVert* element, bool asVertex);

    // ---- Selection, compound parts, measures, kit check and transition queries ----
    // Selects an edge, or hands a face or vertex (or nothing) to SelectFace.
    void SelectElement(PolyElement* element, bool asVertex);
    // Steps through the element's coincidence ring: the member after the selected face.
    void SelectNextCoincident(FaceVert* element);
    // Nothing selected any more: no element, no axis of the group in force, no edge of the face
    // side's mesh, no 4D cell.
    void ClearSelection();
    // Selects axis i of the group in force (none for -1) in place of whatever was selected.
    void SelectAxis(int i);
    // Shows the dual in place of the model, or the model again.
    void SetShowDual(bool showDual);
    Edge* GetSelectedEdge() const { return mSelectedEdge; }
    // The selected face of the other side's Stellation: a vertex of the shown model.
    FaceVert* GetStellationVert();
    // The selected face, else the shown side's stellation face.
    FaceVert* GetSelectedFace();
    PolyElement* GetSelectedEdgeOrFace();
    // GetStellationVert, or the next vertex of its list that is not at the centre.
    FaceVert* GetVisibleStellationVert();
    bool HasSelectedVert() const;
    bool HasSelectedEdge() const;
    // "vertex", "edge", "face" or, for a 4D model, "cell".
    const char* GetSelectedKindWord() const;
    // Packed 0x00BBGGRR: the draw colour of the shown model's current vertex, and of the selected
    // edge.
    uint32_t GetVertColorRef();
    uint32_t GetSelectedEdgeColorRef();

    // Splits the model into its connected parts, orients each (a part listed inside out is turned
    // round, a one-sided part is marked) and sums the volumes of the model and of its dual. Answers
    // whether the faces of the last part face different ways.
    bool FindCompoundParts();
    // Face-type areas times their face counts, for both sides.
    void CalcSurfaceAreas();
    // 1 plus the sum over the parts of (genus - 1).
    int GetGenus() const;
    CompoundPart* FindPartOf(FaceVert* element);
    // One palette colour per part; answers the number of parts.
    int ColorByPart();
    // Recolours the element's connected part; with onlySameColor, only the elements of the start's
    // colour.
    void FillPartColor(FaceVert* start, const ColorRGB& color, bool onlySameColor);
    // Mean of the vertex points (those flagged Skip left out), and weighted by the faces around each.
    Vec3D GetVertexCentroid() const;
    Vec3D GetWeightedVertexCentroid() const;
    // The sphere through every vertex; false for 3 vertices or fewer or when there is none.
    bool GetCircumcentre(Vec3D& centre, double& radiusSq) const;
    // Whether the base model is a convex solid, read from its geometry: one part, density 1, and
    // every face's plane leaves all vertices on one side (on a big model, those of the faces round
    // its corners). 1 convex, 0 not. With surfaceChecked the model's surface is already known to
    // bend outwards at every edge and corner (the symmetry search found it its own hull), and the
    // vertices are not tried against the planes again.
    int FindConvexity(bool surfaceChecked = false) const;

    // Whether the magnetic construction kit builds the model (its dual with dual); the answer is
    // kept in the model flags and a "no" leaves its reason. A reason from the caller records a
    // known "no".
    bool IsKitBuildable(bool dual, const char* reason);

    bool InTransition() const { return mTransitionEnd >= 0.0; }
    double GetTransitionLength() const;
    double GetTransitionStart() const;
    // Gives the transition a new length from the time on, keeping the part already played.
    void RetimeTransition(double time, double length);
    // A new target scale from the time on, the scale passing through its present value then.
    void RetargetScale(double time, double target);
    // The model is exploding or imploding in the running transition.
    bool IsExplodePhase() const;

    // ---- Building from a vertex configuration ----
    // Starts the model from the solved template and matches vertices until it closes up; false
    // when it cannot (status kMatchingFailed).
    bool PrepareFromTemplate(PolyTemplate* templ, uint32_t flags);
    // Matching steps while the status is running; fails after more than kMaxAddedVertices steps. A
    // convex result marks every element as on the convex hull.
    bool SolveMatching();
    // One step (Add Vertex): the next vertex, or the next branch after a dead end or on request.
    bool MatchStep();
    // Matches and completes the vertex; with none, finishes the model and analyses it.
    bool AddVertex(Vert* vertex);
    // The unmatched vertex with the fewest placements left (more attached faces first, then the
    // earliest); null when none is left or one has no placement.
    Vert* NextVertexToMatch() const;
    // Recounts the unmatched vertices whose faces changed; false (with a message) when one has no
    // placement left.
    bool CheckMatchable();
    // Fills the corners of a face whose corner 0 is set: from the faces around its corners where
    // they exist, new vertices on its circle elsewhere; then its pole.
    bool CreateVertices(Face* face);
    // Mends the faces around the vertex that disagree about the vertex between them.
    bool ZipVertex(Vert* vertex);
    static constexpr int kMaxAddedVertices = 500;

    // ---- The analysis ----
    // Classifies faces and vertices into face types, sets the symmetry group (the given one, or
    // derived from the face types when null, turning the model into the group's orientation),
    // orients the face frames, finds parts, volumes and density, builds the drawn polygons, colours
    // and edges. Always answers true: inconsistencies are reported and the analysis goes on.
    // knownEdgeOrbits: the edges' orbits under the given group, by the vertices' list positions, as
    // the symmetry search found them; the edges are checked against them and searched when they
    // do not fit.
    bool SetFaceTypes(std::unique_ptr<SymGroup> group, bool colourFaces, bool colourVerts,
                      const EdgeOrbitTable* knownEdgeOrbits = nullptr);
    // Half the sum over the face types of faces times sides; stored in mNumEdges. faceMembers, when
    // given, is a table of the face types, walked instead of their list.
    int CountEdges(const TypeMembers* faceMembers = nullptr);
    // The edges and edge types from the face types of the model's own side; the types from the
    // known orbits where they name every edge. The faces' members by type, when given, must be
    // filed from the types' chains as they are.
    void CreateEdges(const EdgeOrbitTable* knownOrbits = nullptr, const TypeMembers* faceMembers = nullptr);
    // The same on a thread beside the analysis of a model without edges: it answers no progress
    // window and calls beforeSearch before an orbit search reads the elements' flags, centroids and
    // normals, which the analysis may still be writing.
    void CreateEdgesBeside(const EdgeOrbitTable* knownOrbits, const TypeMembers* faceMembers,
                           const std::function<void()>& beforeSearch);
    // The large blocks CreateEdges takes for a model of so many face sides, in bytes: a caller that
    // knows them early can have their pages made present while it does other work.
    static std::vector<size_t> EdgeBlockSizes(size_t sides);
    // Faces by shape (sides over density), then by type size and index.
    void SortFaces();
    // The members by type of either side, when given, must be filed as the chains and types are.
    void CreateAllPolygonsForDrawing(const TypeMembers* faceMembers = nullptr,
                                     const TypeMembers* vertMembers = nullptr);
    void RecolourFaceDiagrams();
    void SetFaceTypeRotSyms();
    // Applies a subgroup of the full group: with a negative second index the first counts through
    // the combined list of subgroups (both are then updated), otherwise the first chooses the
    // rotational subgroup and the second its reflective choice. Retypes faces and vertices by the
    // subgroup's orbits and reruns the analysis; false when the subgroup cannot be made.
    bool SetSymmetry(int& first, int& second);
    // Gives the element and its images under the group in force, among its successors of the same
    // full-group type, the type id counter, which then moves on. Nothing for an element already given.
    void AssignSubgroupTypes(FaceVert* element, int& counter);
    // Null past the last of the type, or for an element that had none.
    FaceVert* FullGroupNextOfType(const FaceVert* element) const;
    // Whether applying a subgroup recolours the faces by their new types.
    inline static bool sRecolourOnSymmetryChange = true;


    // ---- Drawing, through the current SceneDrawer (the view that draws, or a recorder) ----
    // The kinds of DrawFaceList: 0 the plain model, 1 to 7 the dual morphs, 8 the stellation.
    // explodeScale 1 keeps the faces in place; scale multiplies the Poly's display scale.
    int DrawBaseModel(double scale, double explodeScale);
    int DrawDualModel(double scale, double explodeScale);
    // The faces of one side (faces: the side's face list, others the other list), with their
    // labels unless the drawer draws those apart (LeavesModelLabels).
    void DrawSide(ElemList* faces, ElemList* others, double scale, double explodeScale);
    // The labels of one side alone: its face, vertex and edge texts and numbers.
    void DrawSideLabels(bool dual, double scale, double explodeScale);
    // The faceted polyhedron of the drawn facets, built again (quietly) when the facets changed;
    // null without facets. The current faceted face stays below the new face count.
    void UpdateFacetedPoly();
    // The Faceting Preview pane's model: the faceted polyhedron with its problem edges marked.
    void DrawFacetingPreview(double explodeScale);
    // The dual-morph panes at the morph fraction t (0 the model, 1 its dual): each draws its morph
    // and answers the kind the selected element is drawn with; sizing answers the scale of the
    // side shown, the snub morph draws nothing.
    double DrawMorphBySizing(double t, double explodeScale);
    int DrawMorphByTruncation(double t, double explodeScale);
    // The truncation morph's clipped diagrams of both sides at the fraction t, every type afresh. In
    // a pane's frame a build past kMorphWorkWhileDrawing pieces and corners fed is left for after
    // the frame (Shell::RequestDerivedBuild, mTruncationMorphAsked); elsewhere it shows progress,
    // and a Cancel leaves t without diagrams (mTruncationMorphDeclined). True when built.
    bool BuildTruncationMorphLoops(double t);
    static constexpr int kMorphWorkWhileDrawing = 20000;
    int DrawMorphByAugmentation(double t, double explodeScale);
    int DrawMorphByExpansion(double t, double explodeScale);
    int DrawMorphByTiltingQuads(double t, double explodeScale);
    int DrawMorphByTiltingTriangles(double t, double explodeScale);
    int DrawMorphTiltingToCompound(double t, double explodeScale);
    int DrawMorphTiltingToRectification(double t, double explodeScale);
    int DrawMorphViaSnub(double t, double explodeScale);
    // The pieces of one element in the morph kinds 1, 2 and 4 to 7, at the fraction and scales the
    // last entry point set: all of them, or only the piece given, and in the highlight pass in black
    // without the picture. Returns the number of pieces (kind 1: one, its ring's diagram).
    int DrawMorphElement(FaceVert* face, int kind, double scale, double explodeScale, const float color[4],
                         bool single, int piece = -1, bool highlight = false);
    // Every face of the list, or the one face given.
    void DrawFaceList(ElemList* faces, int kind, double scale, double explodeScale, FaceVert* single);
    void DrawFace(FaceVert* face, int kind, double scale, double explodeScale, bool single);
    FaceDrawContext MakeFaceDrawContext(ElemList* faces, int kind, FaceVert* single);
    // One face with the outlines that lie on its ring: with the stencil, the outlines mark it, the
    // face is drawn around them and the marks are cleared, so lines on the face stay whole without
    // pushing the face back.
    void DrawFaceRing(FaceVert* face, int kind, double scale, double explodeScale, const FaceDrawContext& context);
    void DrawRingOutlines(FaceVert* face, double scale, double explodeScale, const FaceDrawContext& context,
                          const RingOutlineBatch& batch);
    // The ring's members that have facelets of the stellation mesh.
    std::vector<const FaceVert*> RingMeshMembers(FaceVert* face) const;
    void CollectRingOutlines(FaceVert* face, double scale, double explodeScale, const FaceDrawContext& context,
                             RingOutlineBatch& batch);
    static void DrawRingOutlineBatch(const RingOutlineBatch& batch);
    // Whether the ring's face can go with the others that need no stencil, and those drawn together.
    bool RingSkipsStencil(const FaceVert* face, const FaceDrawContext& context) const;
    void DrawRingsWithoutStencil(const std::vector<FaceVert*>& rings, int kind, double scale, double explodeScale,
                                 const FaceDrawContext& context);
    // The lines between the stellation cells in the plane of the face's ring, unless the selected
    // face's diagram is shown there.
    void DrawRingCellLines(FaceVert* face, double scale, const Vec3D& offset, const FaceDrawContext& context);
    // An element's local axes with its number at its exploded centre.
    void DrawElementAxes(const FaceVert* element, double scale, const Vec3D& offset);
    // The world axes of length 2, then the axes of the faces and/or vertices.
    void DrawDiagnosticAxes(bool faces, bool verts, double scale, double explodeScale);
    // The symmetry group's axes, mirrors and mirror normals; the axes reach the selected face's
    // plane while its stellation diagram is shown.
    void DrawSymmetryElements(bool axes, bool mirrors, bool normals, double scale);
    // One pass of one face in the colour (red below 0: the face's own); true when another pass
    // follows.
    // The passes of a morph element of kind 1, 2 or 4 to 7 (see DrawFacePass).
    bool DrawMorphElementPass(FaceVert* face, int kind, double scale, double explodeScale, const float color[4],
                              bool single, int& pass);
    bool DrawFacePass(FaceVert* face, int kind, double scale, double explodeScale, const float color[4], bool single,
                      int& pass);
    // The selected face of the shown side, highlighted over the model.
    void DrawSelectedFace(int kind, double scale, double explodeScale);
    // Selected-face display 1: the face type's stellation diagram in the face's plane, in place of
    // the face and its coplanar partners (built with its cells when needed).
    void DrawSelectedFaceDiagram(FaceVert* face, double scale, double explodeScale);
    // The drawn positions of one side's finite, visible vertices (once per face around each when
    // exploded), with the vertex of each; and the two ends of each drawn edge with the edge.
    void CollectVertexPoints(bool dual, double scale, double explodeScale, std::vector<Vec3D>& points,
                             std::vector<const FaceVert*>& elements) const;
    void CollectEdgeSegments(bool dual, double scale, double explodeScale, std::vector<Vec3D>& ends,
                             std::vector<const Edge*>& edges) const;
    // The kit style's drawing order of the list: back to front by the eye's distance to the
    // exploded centroids, then corrected where a face lies behind a later one's plane.
    void SortFacesForKit(ElemList* faces, double explodeScale, std::vector<FaceVert*>& order) const;
    // The rods of one side, unscaled, for DrawKitRod: each edge once in the kit style (moved by
    // explodeScale - 1 times its midpoint), else once per face when exploded.
    void CollectRodSegments(bool dual, double explodeScale, std::vector<Vec3D>& ends,
                            std::vector<const Edge*>& edges) const;
    // Whether CollectRodSegments gives the edge a rod on the side.
    static bool HasRod(const Edge& e, bool dual);
    // Radius of the rods: "CylinderRad" times the vertex spheres' (-1 arguments: the model's own).
    double GetCylinderRadius(int side, double meanEdgeLength, int count, double size, double length);
    // The same, with the distance from a vertex centre at which a rod meets the vertex's ball (0
    // when no balls are drawn, or the rod is as wide as the ball).
    double GetCylinderRadius(int side, double meanEdgeLength, double& meetDistance, int count = -1,
                             double size = -1.0, double length = -1.0);
    // Vertices as points and edges as lines of one side, each in its own colour.
    void DrawVertices(bool dual, double scale, double explodeScale);
    void DrawEdges(bool dual, double scale, double explodeScale);
    // While a facet is being drawn, the side's vertices in its plane as larger points, so the user
    // sees which ones can still be added.
    void DrawFacetingVertices(bool dual, double scale, double explodeScale);
    // The same for the side the model shows.
    void MarkFacetVertices(double explodeScale) { DrawFacetingVertices(mShowDual, 1.0, explodeScale); }
    // The selected vertex as a large point, the selected edge as a wide line, the selected face's
    // outline.
    void DrawSelection(double scale, double explodeScale);
    // The labels of the side's edges: type and edge numbers as the diagnostic bits ask, and the
    // edges' texts. scale includes the display scale.
    void DrawEdgeLabels(int side, double scale, double explodeScale);
    // Display > Show Vertex Angles: at the selected vertex v, the angles between each edge and its
    // projection onto the plane across v's normal, and between neighbouring projections.
    void DrawVertexAngles(const FaceVert* vertex, double scale);
    // 1 shows the selected face as its stellation diagram: only with a selected face whose type's
    // diagram exists, in kinds 0 and 8.
    int GetSelectedFaceDisplay(int kind) const;
    bool IsInSelectedFaceRing(const FaceVert* face) const;

    // ---- The 2D cross-section of the shown side (PolyCrossSection.cpp) ----
    static constexpr uint32_t kSectionValid = 0x10000;
    // The extremes of n . p over the shown side's finite vertices (9.99999e99 and -9.99999e99 for
    // none) and the plane's place between them: max - depth (max - min).
    double GetCrossSectionRange(double& min, double& max) const;
    // The plane n . x + d = 0 at the current depth, and its in-plane axes.
    void GetCrossSectionFrame(Vec3D& n, double& d, Vec3D& u, Vec3D& v) const;
    // The loops are traced again when next needed.
    void InvalidateCrossSection();
    // Drops the loops together with the fill, whose areas name the loops as their owners: neither
    // may outlive the other.
    void DropCrossSection();
    // While the automatic section direction is on: the direction down the first axis of the
    // group's first axis class, when the model is 3D and its group has one. Called whenever the
    // face types are made again.
    void UpdateCrossSectionDirection();
    // Whether the section direction is automatic for this model (the Section menu's switch, for the
    // model shown); none installed: never.
    using AutoSectionDirectionQuery = bool (*)(const Poly& poly);
    static void SetAutoSectionDirectionQuery(AutoSectionDirectionQuery query);
    // Traces the loops where the plane cuts the shown side's faces, and fills them with fill on.
    // True when a section exists afterwards; a section built for another plane is built again. In a
    // pane's frame a fill that grows past kSectionPiecesFilledWhileDrawing is left for after the
    // frame (Shell::RequestDerivedBuild, mSectionBuildAsked): false, and no section meanwhile.
    bool CreateCrossSection2D();
    static constexpr int kSectionPiecesFilledWhileDrawing = 20000;
    // Keeps a traced loop (points in model space, each with the face its next segment crosses) as
    // the first loop, in the plane's 2D axes, and feeds it to the fill unless cancelled or deferred
    // (feeder null: no fill). A cancel sets cancelled, drops the fill and tells the user how to
    // avoid it; a fill grown too big for the frame being drawn sets deferred.
    void AddSectionLoop(const std::vector<Vec3D>& points, const std::vector<FaceVert*>& faces, int startFace,
                        int numFaces, const Vec3D& u, const Vec3D& v, OutlineFeeder2D* feeder, bool& cancelled,
                        bool& deferred);
    // Every loop point, as (x, y, 0), into the sink.
    void ExtendFitBoundsBySection(FitPointSink& sink);
    // The fill and the loops through the mapping: its m columns are the images of the 2D x and y
    // axes, its t the origin's image.
    void DrawCrossSection2D(const Transform3D& mapping);
    // The section's fill, triangle by triangle in the plane's 2D axes with each one's colour and
    // opacity; true when some triangle was filled. The section must have been created.
    bool ForEachCrossSectionTriangle(const std::function<void(const Vec2D (&)[3], const ColorRGB&, float)>& visit);
    // The Cross-Section pane of a 3D model: the section flat in the pane, with the vertices near
    // the plane as discs when asked for.
    void DrawCrossSectionView(double viewRadius);

    // ---- Colour schemes ----
    // Changes the face scheme word (mask -1 toggles the code's bits, else the mask's bits become
    // the code's) and recolours both sides, as one undo step; the code kFaceColorAsCompound colours
    // by compound parts instead (GetFaceColorMenuChange gives the menu's code and mask).
    void SetFaceColorScheme(uint32_t code, uint32_t mask);
    // Every part its own palette colour, faces outside the parts the next ones; says on the active
    // view's message line how many parts there are.
    void ColorAsCompound();
    // Colours one side's faces by the program's scheme word. members, when given, is a table of
    // the side's types, walked instead of their list.
    void ColorFaces(ElemList* list, const TypeMembers* members = nullptr);
    // Colours the list by the word and answers the word used once automatic colour has chosen.
    uint32_t ColorFaceList(ElemList* list, uint32_t scheme, const TypeMembers* members = nullptr);
    // The axis class and rotation order of every plane type of both sides, found again in the group
    // in force.
    void ResetFaceTypeRotations();
    // Colours the edges by the program's edge scheme, as one undo step with undo.
    void SetEdgeColorScheme(bool undo);
    // Runs the recolouring of face diagrams that the model flags ask for.
    void UpdateFaceDiagramColors();
    // Packed 0x00BBGGRR colours; an old colour of kSelectedElementColor stands for the selected
    // vertex's or edge's. While vertices are not drawn in their own colours only the default vertex
    // colour changes; otherwise every vertex of the shown model in the old colour takes the new one.
    void ReplaceVertexColor(uint32_t newColor, uint32_t oldColor);
    // The default vertex colour; with an old colour, the vertices in it follow.
    void SetDefaultVertexColor(const ColorRGB& color, const ColorRGB* oldColor);
    // The default edge colour when it is the old one, and every edge in the old colour.
    void ReplaceEdgeColor(uint32_t newColor, uint32_t oldColor);
    void SetDefaultEdgeColor(const ColorRGB& color, const ColorRGB* oldColor);
    // ---- Colour edits of the Color menu (PolyColorEdits.cpp) ----
    // Colours are compared exactly. Each edit that changes colours is one undo step.
    // Some face or vertex has the colour as its colour or back colour.
    bool HasElementColor(const ColorRGB& color) const;
    // Every face and vertex whose colour is the old one takes the new one, and so does every back
    // colour that is the old one; with backOnly only back colours change.
    void ReplaceFaceColor(const ColorRGB& oldColor, const ColorRGB& newColor, bool backOnly);
    // What SetElementColor reaches besides the element.
    static constexpr int kColorScopeSingle = 0;
    static constexpr int kColorScopeType = 1;  // the element's type, its mirror type with withMirror
    static constexpr int kColorScopeAll = 2;   // the element's whole list (every edge for an edge)
    // The element (face, vertex or edge) and what the scope adds take the colour. Faces and
    // vertices take it as back colour too, but a single one only when its back colour was its
    // colour; with back only back colours change. False, with nothing changed, for a null element,
    // the back of an edge, and the back of a single face through the centre (the user is told).
    bool SetElementColor(PolyElement* element, int scope, const ColorRGB& color, bool back, bool withMirror);
    // False, after telling the user, for a face through the centre: its two sides are one.
    static bool MayChangeBackColor(const FaceVert* face);
    // The faces of the start's list in the start's colour take, pass after pass, the colours of
    // neighbours of other colours. Neighbours of two colours ask once which one to take (outermost,
    // innermost, or leave the face); the answer serves the later conflicts. Answers the number of
    // faces recoloured.
    int TakeColorFromNeighbours(FaceVert* start);
    // Every face and vertex of the element's connected part takes the colour, front and back.
    void SetPartColor(FaceVert* start, const ColorRGB& color);

    // 0 to 5; other values are ignored.
    static void SetStellationDiagramColorScheme(int scheme);
    // 0 highlights the selected face, 1 shows its stellation diagram; other values are ignored.
    static void SetSelectedFaceDisplay(int mode);
    bool HasEdgeTypes() const;

    // ---- Images and texts on elements ----
    // Which faces of the face's list ApplyImageToFaces reaches.
    static constexpr int kImageScopeFace = 0;
    static constexpr int kImageScopeSameType = 1;   // mirror types too while reflexibility is kept
    static constexpr int kImageScopeSameColor = 2;  // exactly the face's front colour
    static constexpr int kImageScopeSameImage = 3;
    static constexpr int kImageScopeWithoutImage = 4;
    static constexpr int kImageScopeAllFaces = 5;
    // Gives those faces the image (null takes theirs away), as one undo step when any changes.
    void ApplyImageToFaces(FaceImage* image, FaceVert* face, int scope);
    // Which elements RemoveTexts clears; faces and vertices are those of the model shown.
    static constexpr int kTextScopeElement = 0;
    static constexpr int kTextScopeSameType = 1;
    static constexpr int kTextScopeSameColor = 2;  // exactly the element's colour
    static constexpr int kTextScopeAllFaces = 3;
    static constexpr int kTextScopeAllEdges = 4;
    static constexpr int kTextScopeAllVertices = 5;
    static constexpr int kTextScopeEverywhere = 6;
    // True when a text was removed, or when changed says an earlier step changed something.
    bool RemoveTexts(PolyElement* element, int scope, bool changed);
    // The distinct front colours of the shown model's faces (1/512 tells them apart); -1 on failure.
    int CollectFaceColors(GrowableArray<ColorRGB>& colors);

    std::string mBaseName;  // empty: none
    std::string mDualName;
    std::string mComments;
    std::string mLink;
    const LibraryEntry* mLibraryEntry = nullptr;
    PolyTemplate* mTemplate = nullptr;  // owned by the ModelRecord
    std::string mSpringDesc;
    // A 4D model's polytope, made and worked on in the polytope4d module (GetPolytope4DCalls).
    std::shared_ptr<Polytope4D> mPolytope;
    std::shared_ptr<Polytope4D> mMorphPolytope;  // cached expanded polytope of a dual morph
    double mMorphRatio = kNoMorphRatio;
    std::shared_ptr<Polytope4D> mDualMorphPolytope;
    double mDualMorphRatio = kNoMorphRatio;
    // The ratios a pane's frame asked for morphs too big to build while it drew.
    double mMorphAsked = kNoMorphRatio;
    double mDualMorphAsked = kNoMorphRatio;
    // The truncation morph's fraction a frame left for after it, and the one whose build was cancelled.
    double mTruncationMorphAsked = kNoMorphRatio;
    double mTruncationMorphDeclined = kNoMorphRatio;
    int32_t mMatchingStatus = kMatchingRunning;
    uint32_t mFlags = 0;
    int32_t mOpenBranches = 0;
    Vert* mMatchingAnchor = nullptr;  // removing it restarts matching
    bool mAnchorFree = true;
    bool mVariation = false;  // matching took another branch
    bool mHasPointsAtInfinity = false;
    int32_t mNumPlaced = 0;  // vertices placed by matching; the stamp of the next one
    VertList mVerts;  // the model's vertices: the faces of the dual
    FaceList mFaces;
    int32_t mNumEdges = 0;
    CountedArray<Edge> mEdges;  // grouped by edge type
    int32_t mNumEdgeTexts = 0;  // edges that carry a text
    // Counts of generated elements carried over from a model file.
    int32_t mNumGenCells = 0;
    int32_t mNumGenFaces = 0;
    int32_t mNumGenEdges = 0;
    int32_t mNumGenVerts = 0;
    int32_t mNumEdgeTypes = 0;
    CountedArray<EdgeType> mEdgeTypes;
    CompoundPart* mFirstPart = nullptr;  // owned
    CompoundPart* mLastPart = nullptr;
    std::unique_ptr<SymGroup> mFullGroup;  // kept while a subgroup is applied
    // The next element of each one's type under the full group, taken when a subgroup is first
    // applied; kept beside the records, which would carry it unused on every other model.
    std::unordered_map<const FaceVert*, FaceVert*> mFullGroupNextOfType;
    std::unique_ptr<SymGroup> mGroup;      // the group in force
    bool mFullGroupReflexible = false;
    bool mReflexible = false;
    int32_t mSubgroupChoice[2] = {0, 0};
    PolySide mSides[2];          // the faces of the model, then the faces of the dual
    // Made above the model (stellation/Stellation.h); destroyed before the sides it builds on.
    std::unique_ptr<PolyStellationState> mStellationState;
    FaceVert* mSelectedFace = nullptr;
    PolyElement* mSelectedElement = nullptr;  // the element selected last
    Edge* mSelectedEdge = nullptr;
    bool mShowDual = false;
    // What the last dual-morph entry point drew with: the fraction and its two scales (base, dual).
    double mDrawnMorphRatio = 0.5;
    double mDrawnMorphScales[2] = {1.0, 1.0};
    double mDisplayScale = 1.0;
    double mMidRadius = 1.0;
    double mRadius = -1.0;  // negative: not computed
    double mVolume = 0.0;
    double mDualVolume = 0.0;
    double mSurfaceArea = 0.0;
    double mDualSurfaceArea = 0.0;
    double mDensity = 0.0;
    // The face diagrams of the face types are built in these pools, their results kept in the first
    // work pools; the second and third take the results of diagrams built in the shared pools: the
    // faces clipped by the dual, and the cross-section.
    DiagramPools mDiagramPools;
    DiagramWorkPools mDiagramWorkPools[3];
    // The pools of the face types' diagrams built on helper threads, one set per helper: they live
    // and go with the two above.
    struct DiagramHelperPools
    {
        DiagramPools pools;
        DiagramWorkPools work;
    };
    std::vector<std::unique_ptr<DiagramHelperPools>> mDiagramHelperPools;
    DiagramOutline mOutline;             // feeds outlines into face diagrams and cross-sections
    LoopTypeHolder mSectionLoopTypes;    // the region classes of the cross-section
    SectionPolygon* mSectionPolygons = nullptr;  // owned chain: the loops of the cross-section
    bool mSectionBuildAsked = false;             // a frame left the section's fill for after it
    // The plane and side the loops were traced for.
    Vec3D mSectionNormal;
    Vec3D mSectionU;
    double mSectionOffset = 0.0;
    bool mSectionDual = false;
    std::unique_ptr<PolyAugmentation> mAugmentation;  // made on first use (operations' GetAugmenter)
    Polygon3D* mFirstDrawnPolygon = nullptr;  // owned list
    Polygon3D* mCurrentDrawnPolygon = nullptr;  // the last, being entered
    bool mFacetingDirty = false;
    std::unique_ptr<SimplePoly> mFacetedModel;
    std::vector<FacetTableEntry> mFacetTable;  // by face of mFacetedModel
    Polygon3D* mFirstFacetedFace = nullptr;     // owned list, one polygon per face of mFacetedModel
    Polygon3D* mLastFacetedFace = nullptr;
    int32_t mCurrentFacet = -1;
    std::unique_ptr<SymGroup> mFacetedGroup;
    Vec3D mFacetedState[3];
    double mTransitionEnd = -1.0;  // seconds of the program clock; negative: none
    bool mIncoming = false;
    double mTransitionProgress = 1.0;
    double mScaleStart = 0.0;
    double mScaleTarget = 1.0;
    TransitionSettings mTransition;
    TransitionSettings mQueuedTransition;  // type -1: none
    const char* mKitReason = nullptr;
    const char* mDualKitReason = nullptr;

    static constexpr double kNoMorphRatio = 9.99999e99;

private:
    static const char* TextOrNull(const std::string& text) { return text.empty() ? nullptr : text.c_str(); }
    void SetText(std::string& member, const char* text);
    void MakeEdges(const EdgeOrbitTable* knownOrbits, const TypeMembers* faceMembers, bool answerProgress,
                   const std::function<void()>* beforeSearch);
};

// Makes the current model (or the new record a transition prepares) show the polytope: inside an
// undo item of the kind (none for a negative kind) and the transition of its preset when it has
// one; names that are not blank are set.
void SetModelFromPolytope4D(Poly* current, int undoKind, std::shared_ptr<Polytope4D> polytope, int keepFlags,
                            const char* baseName, const char* dualName);

// The library entry whose names the last model took.
const LibraryEntry* GetLastLibraryEntry();
// Undo puts back the entry of the model it restores (null leaves the last one).
void SetLastLibraryEntry(const LibraryEntry* entry);

// Added to the radius of a model that has points at infinity; the drawing of such models sets it.
double GetInfinityRadiusMargin();
void SetInfinityRadiusMargin(double margin);
