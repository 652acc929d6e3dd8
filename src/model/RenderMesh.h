#pragma once

#include "kernel/DiagramPools.h"
#include "kernel/LoopType.h"
#include "kernel/PlaneTriangulation.h"
#include "kernel/Vec3D.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class SimplePoly;

// A unique vertex of the mesh: corners at one place merged. The data word is the owner's.
struct MeshPoint
{
    Vec3D mPos;
    void* mData = nullptr;
};

// One corner of one face; a face's corners are contiguous and in drawing order. A corner is also a
// point, so the vertex callbacks take either.
struct MeshVert : MeshPoint
{
    int32_t mFace = -1;   // index of the face it belongs to (after sorting)
    uint32_t mExtra = 0;  // the owner's word, handed to every edge that starts here
};

// A planar polygon with its plane n.p + d = 0 (d <= 0). The first face of a group of coplanar
// faces holds the triangles of the whole group.
struct MeshFace
{
    // Plane values of a face whose plane is not computed yet, and the normal x of a face whose
    // corners span no plane.
    static constexpr double kPlaneUnset = -2.0;
    static constexpr double kDegenerate = 2.0;

    int32_t mNumVerts = 0;
    int32_t mFirstVert = 0;
    Vec3D mNormal{kPlaneUnset, kPlaneUnset, kPlaneUnset};
    double mOffset = kPlaneUnset;
    int32_t mGroupSize = 1;
    void* mOwner = nullptr;
    PlaneTriangulation mTriangulation;

    MeshFace() = default;
    // The triangulation's results live in the mesh's pools, so a copy shares them.
    MeshFace(const MeshFace& other) { *this = other; }
    MeshFace& operator=(const MeshFace& other);

    bool IsDegenerate() const { return mNormal.x == kDegenerate; }
    bool HasPlane() const { return mNormal.x != kPlaneUnset && !IsDegenerate(); }
};

// A unique edge: its ends ordered lexicographically, the extra word of the corner where the side
// starts.
struct MeshEdge
{
    const MeshVert* mEnd[2] = {nullptr, nullptr};
    uint32_t mExtra = 0;
};

// What the owner of a mesh tells it about its faces, edges and vertices. A null member takes the
// default: faces (0.7, 0.4, 0.4, 1), nothing selected or hidden, no labels; a null edge label
// switches edge labels off altogether.
struct RenderMeshCallbacks
{
    std::function<void(const MeshFace&, float rgba[4])> faceColor;
    std::function<bool(const MeshFace&)> faceSelected;
    std::function<bool(const MeshEdge&)> edgeSelected;
    std::function<bool(const MeshPoint&)> vertexSelected;
    std::function<bool(const MeshFace&)> faceHidden;
    std::function<std::string(const MeshFace&)> faceLabel;
    std::function<std::string(const MeshEdge&)> edgeLabel;
    std::function<std::string(const MeshPoint&)> vertexLabel;
};

void DefaultMeshFaceColor(const MeshFace& face, float rgba[4]);

// The display mesh of the 4D panes and of some view conversions: planar polygons handed in face by
// face by an owner, triangulated lazily per coplanar group through a face diagram (so overlapping
// faces, holes and star polygons split into proper regions), drawn into the current scene drawer,
// named for picking, and convertible into a SimplePoly. The owner fills it after Reset and owns
// the meaning of its faces through the callbacks; the mesh answers the face diagram's owner
// questions itself.
class RenderMesh : public OwnerCallbacks
{
public:
    // Flag bits, set by the owner.
    static constexpr uint32_t kColorsStale = 0x1;
    static constexpr uint32_t kRegionRule1 = 0x2;
    static constexpr uint32_t kRegionRule2 = 0x4;
    static constexpr uint32_t kNoStencil = 0x8;
    static constexpr uint32_t kNoGrouping = 0x20;

    // Selection item types of the mesh's records.
    static constexpr int kPickFace = 15;
    static constexpr int kPickEdge = 25;
    static constexpr int kPickSide = 26;
    static constexpr int kPickPoint = 35;
    static constexpr int kPickCorner = 36;

    // CreateSimplePoly: no faces.
    static constexpr uint32_t kNoFaces = 0x200;

    // Maps a drawn point (after the explode offset, before scaling); face is null for vertices and
    // edges.
    using PointCallback = void (*)(Vec3D& out, const Vec3D& in, const MeshFace* face, void* userData);

    RenderMesh();
    ~RenderMesh() override;
    RenderMesh(const RenderMesh&) = delete;
    RenderMesh& operator=(const RenderMesh&) = delete;

    // ---- Building ----

    void SetCallbacks(const RenderMeshCallbacks& callbacks);
    // Empties the mesh, keeping the storage of its arrays and pools.
    void Clear();
    // Clear, and marks the mesh as not built.
    void Reset();
    bool IsValid() const { return mNumFaces >= 0; }
    // A new face with no corners; its corners follow through AddFaceVertex before the next face.
    // The record moves when more faces are added and when the faces are sorted.
    MeshFace* AddFace(void* owner);
    void AddFaceVertex(MeshFace* face, const Vec3D& pos, void* data, uint32_t extra);
    // The record at i, growing the array (capacity i*3/2 + 20) and the count as needed.
    MeshVert* GrowVerts(int i);
    MeshFace* GrowFaces(int i);
    // Frees every array and pool and starts again as made.
    void FreeAll();

    // ---- Queries ----

    double GetRadius() const;
    // Scales the corners so that the farthest lies at r; a freshly filled mesh only.
    void ScaleToRadius(double r);
    void EnsureLengths();
    Vec3D GetFaceCentroid(const MeshFace& face) const;
    // How far an exploded face moves: its foot point on its plane moved out by factor - 1.
    Vec3D GetExplodeOffset(const MeshFace& face, double factor) const;
    // The labels of the group's visible faces joined by ","; the group size, or 0 when the text was
    // cut at 70 characters and ends in "...".
    int GetGroupLabel(const MeshFace& face, std::string& text) const;
    int FaceIndex(const MeshFace* face) const;
    MeshFace* FindFaceByOwner(const void* owner);
    // A selected corner's position, else a selected edge's midpoint, else a selected face's
    // normal; null when nothing is selected. The midpoint stays valid until the next call.
    const Vec3D* GetSelectionTarget();
    // Exact comparisons of positions; an edge matches either way round.
    bool FaceHasPoint(const MeshFace* face, const Vec3D& point) const;
    bool FaceHasEdge(const MeshFace* face, const MeshEdge* edge) const;
    static bool EdgeHasPoint(const MeshEdge* edge, const Vec3D& point);
    MeshFace* GetFace(const MeshVert& corner) { return corner.mFace >= 0 ? &mFaces[size_t(corner.mFace)] : nullptr; }

    // ---- Triangulation and merged lists ----

    // Planes, grouping and one triangulation per coplanar group: once per fill.
    void Triangulate();
    void SortFaces();
    void BuildUniqueVerts();
    void BuildUniqueEdges();
    static MeshEdge MakeEdge(const MeshVert* a, const MeshVert* b, uint32_t extra);
    // What a pick answered as a point (type 35) or a corner (type 36); null for another type, an
    // index out of range or no mesh.
    static const MeshPoint* GetElement(RenderMesh* mesh, int type, int index);

    // A model with the mesh's points as its vertices, sized for its faces (none with kNoFaces);
    // filling the faces is the caller's. Null with fewer than two points.
    std::unique_ptr<SimplePoly> CreateSimplePoly(uint32_t flags);

    // ---- Drawing, into the current scene drawer ----

    void Draw(double explode, PointCallback callback, void* userData);
    void DrawHighlightedFaces(double explode, bool depthOff, PointCallback callback, void* userData);
    void DrawVertexSelection(double scale);
    void DrawEdgeSelection(double scale);
    void DrawVertices(double explode, double scale, PointCallback callback, void* userData);
    void DrawVertexSpheres(double explode, double scale, PointCallback callback, void* userData);
    void DrawEdges(double explode, double scale, PointCallback callback, void* userData);
    void DrawEdgeCylinders(double explode, double scale, PointCallback callback, void* userData);
    bool DrawSelectedVertices(double scale);
    bool DrawSelectedEdges(double scale);
    void DrawFaceOutline(const MeshFace& face, const Vec3D& offset, double scale, PointCallback callback,
                         void* userData);
    void DrawFaceGroup(MeshFace& group, bool stencilOutlines, bool highlightOnly, double explode, double scale,
                       PointCallback callback, void* userData);

    // ---- The face diagram's owner questions (owners are faces) ----

    void GetOwnerColor(const void* owner, ColorRGB& color, float& opacity) override;
    bool IsOwnerSelected(const void* owner) override;
    bool IsOwnerHidden(const void* owner) override;
    const void* GetOwnerParent(const void* owner) override { return owner; }
    int GetOwnerIndex(const void* owner) override;

    RenderMeshCallbacks mCallbacks;
    uint32_t mFlags = 0;
    int32_t mNumVerts = 0;
    int32_t mNumFaces = 0;
    int32_t mNumPoints = 0;
    int32_t mNumEdges = 0;
    // The arrays' sizes are their capacities.
    std::vector<MeshVert> mVerts;
    std::vector<MeshFace> mFaces;
    std::vector<MeshPoint> mPoints;
    std::vector<MeshEdge> mEdges;
    double mRadius = -1.0;
    double mBaseLength = -1.0;
    double mSecondLength = -1.0;
    int32_t mSizingCount = -1;
    double mRelativeSphereSize = 0.2;
    DiagramWorkPools mWorkPools;

private:
    void InitFields();
    void SetFacePlanes();
    void TriangulateGroups();
    void DrawGroupLabel(const MeshFace& group, const Vec3D& offset, double scale, PointCallback callback,
                        void* userData);
    // Face numbers of the groups listed, or of all when none are.
    void DrawLabels(double explode, double scale, PointCallback callback, void* userData,
                    const std::vector<int>* numberedGroups);
    double SphereRadius();
    double RodRadius();

    MeshEdge mPickedSide;
    Vec3D mSelectionMidpoint;
};

// What a pick of a mesh pane answered, as the mesh's records; null for another type, an index out
// of range or no mesh.
MeshFace* GetMeshPickFace(RenderMesh* mesh, int type, int index);
// A unique edge (type 25), or for a face side (type 26) a temporary edge that the next call on the
// mesh overwrites.
const MeshEdge* GetMeshPickVertOrEdge(RenderMesh* mesh, int type, int index);
