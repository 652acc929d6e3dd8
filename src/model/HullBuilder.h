#pragma once

#include "kernel/HugePages.h"
#include "kernel/Vec3D.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

// The points the engine reads, where they lie: a position in each of count records of stride
// bytes, so that a model's vertices need not be copied out first; a record whose flags word shares
// a bit with skip takes no part, as a point that is not finite takes none.
class HullPoints
{
public:
    HullPoints(std::span<const Vec3D> points)
        : mPos(reinterpret_cast<const std::byte*>(points.data())), mStride(sizeof(Vec3D)), mCount(points.size())
    {
    }
    HullPoints(const Vec3D* first, size_t stride, size_t count, const uint32_t* firstFlags, uint32_t skip)
        : mPos(reinterpret_cast<const std::byte*>(first)), mFlags(reinterpret_cast<const std::byte*>(firstFlags)),
          mStride(stride), mCount(count), mSkip(firstFlags ? skip : 0)
    {
    }

    size_t size() const { return mCount; }
    const Vec3D& operator[](size_t i) const { return *reinterpret_cast<const Vec3D*>(mPos + i * mStride); }
    bool Skipped(size_t i) const
    {
        return mSkip != 0 && (*reinterpret_cast<const uint32_t*>(mFlags + i * mStride) & mSkip) != 0;
    }

private:
    const std::byte* mPos;
    const std::byte* mFlags = nullptr;
    size_t mStride;
    size_t mCount;
    uint32_t mSkip = 0;
};

// The convex hull of a point set as convex polygons, built in two stages so that near-degenerate
// input can neither crash it nor make it loop:
// 1. an exact triangulated hull: an incremental construction (each step adds the point farthest
//    outside a face and replaces the faces it sees by a cone from it) whose every visibility test is
//    an exact orientation (kernel/Orient3D), so the faces it keeps always close up around the points;
// 2. faces: neighbouring triangles within the tolerance of one triangle's plane merge into one
//    polygon, and corners that lie inside such a polygon or straight on an edge between two of them
//    are dropped. Every face stays a simple, convex polygon (within the tolerance): where merging
//    would break that (only near-degenerate input), the region is merged again in convex pieces.
// Points within the tolerance of an earlier point (in every coordinate) take no part, nor do those
// found deep inside the solid of the extreme points along thirteen directions, in one pass before
// anything else: most points of a ball or a lattice cost no more than that pass. Owned by the
// one run that uses it; SimplePoly::ComputeConvexHull is the caller. After Build only the faces are
// kept.
class HullBuilder
{
public:
    // False when the points do not span a solid thicker than tol (fewer than four distinct points,
    // all on one line or all in one plane). Once the triangles are done, beforeFaces (when given)
    // learns bounds on the faces and on the corners to come, so that the caller may prepare for
    // them while the triangles merge.
    using BoundsReport = std::function<void(size_t maxFaces, size_t maxCorners)>;
    bool Build(const HullPoints& points, double tol, const BoundsReport& beforeFaces = nullptr);
    bool Build(std::span<const Vec3D> points, double tol, const BoundsReport& beforeFaces = nullptr)
    {
        return Build(HullPoints(points), tol, beforeFaces);
    }
    // Numbers the corners 0, 1, ... in the order of the points, pointOf receiving the point of
    // each: FaceCorners and IsCorner speak of those numbers from then on. A caller that keeps the
    // corners alone then needs no table as long as the points.
    void NumberCornersInOrder(std::vector<int>& pointOf);

    int NumFaces() const { return int(mFaceNormals.size()); }
    // Corners of face f, counter-clockwise seen from outside, as indices into the points given.
    const int* FaceCorners(int f) const { return mCorners.data() + mFaceStart[f]; }
    int NumFaceCorners(int f) const { return mFaceStart[f + 1] - mFaceStart[f]; }
    // Corners of all faces together.
    size_t NumCorners() const { return mCorners.size(); }
    // Unit outward normal: of the plane that every corner lies within tol of.
    const Vec3D& FaceNormal(int f) const { return mFaceNormals[f]; }
    // Whether point i is a corner of some face.
    bool IsCorner(int i) const { return mIsCorner[i] != 0; }
    // Whether some face has a corner within tol, in every coordinate (as Vec3Equal judges, in that
    // order), of the next corner or the one after: only possible for points within a rounding of
    // tol of each other.
    bool HasNearCorners() const { return mHasNearCorners; }

private:
    struct Tri
    {
        int v[3];             // counter-clockwise seen from outside
        int adj[3];           // across the edge v[i] -> v[i + 1]
        int outsideHead = -1; // first point outside this face (linked through mNextOutside)
        int farthest = -1;    // the point of that list farthest from the plane
        double farthestDist = 0.0;
        double invNormLen = 0.0;  // 1 / |(v1 - v0) x (v2 - v0)|: turns a determinant into a distance
        // (v1 - v0) x (v2 - v0) as rounded, and what bounds the rounding error of its dot product
        // with p - v0 per unit of |p - v0| (in the 1-norm): a test that finds a point clearly
        // behind the face needs neither other corner. Once the triangles are done, the normal is
        // made unit, beside the corners that the merging reads with it.
        Vec3D normal{0.0, 0.0, 0.0};
        double errScale = 0.0;
        int stamp = 0;        // the step that last looked at the face
        bool visible = false; // valid while stamp is the current step
        bool dead = false;
    };

    // Finite points, less those deep inside the solid of the extreme points.
    static void SelectCandidates(const HullPoints& pts, double tol, std::vector<int>& kept);
    // Of the candidates in mWork, keeps the first of near copies.
    void DropNearDuplicates(double tol);
    // Puts the points to work on in space order when many.
    void TakeAlongCurve();
    static constexpr size_t kFewPoints = 4096;

public:
    // Room for n entries, in huge pages where that is large: the build reads these arrays at
    // random all through, and with small pages nearly every read of a million-point build missed
    // the page tables' cache (the sphere's hull took 40 % longer).
    template <class T>
    static void ReserveRandomAccess(std::vector<T>& v, size_t n)
    {
        v.reserve(n);
        AdviseHugePages(v.data(), v.capacity() * sizeof(T));
    }
    // The same, and the first n made present in one call: each array here is fresh, and a trap
    // for every first write to a page cost a million-point build more than a tenth of its time.
    // Only for arrays that will be written that far.
    template <class T>
    static void ReservePresent(std::vector<T>& v, size_t n)
    {
        ReserveRandomAccess(v, n);
        PrefaultPages(v.data(), n * sizeof(T));
    }

private:
    // The exact triangulated hull of *mPoints; false when they span no solid or on Cancel.
    bool Triangulate(double tol);
    void MapCornersToInput();
    void Reset(int numPoints);
    bool StartSimplex(double tol);
    int NewTri(int a, int b, int c);
    void FreeTri(int t);
    // Exact: positive when point p is outside face t. dist receives the rounded distance.
    bool IsOutside(const Tri& tri, int p, double& dist) const;
    void AddOutside(int t, int p, double dist);
    void AddPoint(int eye, int fromTri);
    void CollectLiveTris();

    // Merging into polygons.
    void GrowRegions(double tol);
    bool RegionIsDisc(int region, const std::vector<int>& tris);
    bool IsConvexCorner(int a, int b, int c, const Vec3D& normal, double tol) const;
    bool RingIsConvex(int region, double tol) const;
    void BuildPolygons(double tol);
    void RegrowConvex(int region, std::vector<int>& tris, double tol);
    bool TryAddTri(int corner, const Vec3D& normal, double offset, double tol, std::vector<int>& touched);
    int AddCorner(int vert, int region, int tri, int edge);
    void UnlinkCorner(int corner);
    bool InLoneTri(int vert) const;
    void RemoveStraightCorners(double tol);
    void WriteFaces();
    void ReleaseScratch();

    // The points the steps work on: the input's candidates, each the first of its near copies,
    // and where each came from.
    const std::vector<Vec3D>* mPoints = nullptr;
    std::vector<Vec3D> mWork;
    std::vector<int> mInputOf;
    std::vector<Tri> mTris;
    std::vector<int> mFreeTris;
    std::vector<int> mNextOutside;
    std::vector<int> mPending;  // faces that may have points outside
    int mStep = 0;
    // Scratch of one step.
    std::vector<int> mVisible;
    std::vector<int> mHorizonTri;   // visible face and edge of each horizon edge
    std::vector<int> mHorizonEdge;
    std::vector<int> mHorizonFrom;  // per point: the horizon edge starting there, -1 for none
    std::vector<int> mNewTris;

    // The finished triangulation.
    std::vector<int> mLive;        // live face indices
    std::vector<int> mVertexTri;   // per point: one live face at it, -1 for none
    std::vector<int> mRegion;      // per face: its polygon
    std::vector<int> mNearTris;     // faces with two corners within tol, found with their normals
    std::vector<Vec3D> mRegionNormal;  // per region: the unit normal of its seed, whose plane it lies in
    std::vector<int> mLoneCorners;     // the corners of the lone triangles, in region order
    std::vector<int> mMembers;         // the faces of each region in increasing order, region by region
    std::vector<int> mMemberStart;     // per region: its first in mMembers; then the end

    // Polygons as rings of corners.
    struct Corner
    {
        int vert;
        int prev;
        int next;
        int region;
        int tri;   // the region's face whose edge vert -> next vert this corner starts
        int edge;
        bool dead;
    };
    std::vector<Corner> mRing;
    // Per region: a live corner, or one of these. A lone triangle (most regions on curved input)
    // has no ring: its corners are in mLoneCorners.
    static constexpr int kDissolved = -1;
    static constexpr int kLoneTri = -2;
    std::vector<int> mRegionFirst;
    std::vector<int> mRegionCount;  // live corners
    std::vector<int> mCornerOf;     // per point: its corner in the ring being grown, -1 for none
    std::vector<int> mBoundary;     // scratch of RegionIsDisc

    std::vector<int> mFaceStart;
    std::vector<int> mCorners;
    std::vector<Vec3D> mFaceNormals;
    std::vector<uint8_t> mIsCorner;
    double mTol = 0.0;
    bool mHasNearCorners = false;
};
