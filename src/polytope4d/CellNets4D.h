#pragma once

#include "kernel/Mat4.h"
#include "kernel/Vec3D.h"
#include "kernel/Vec4D.h"

#include <array>
#include <climits>
#include <cstdint>

class Cell4D;
class CellType4D;
class RenderMesh;
struct MeshFace;

// Where one cell of a net of cells lies in 3D: a 4D point p of the cell goes to the first three
// coordinates of R (p + T), plus O. The polytope owns one per cell, in placement order, so that
// each net is a range of records.
class CellNetRecord
{
public:
    void Map3D(Vec3D& out, const Vec4D& p) const;
    // Keeps the fourth coordinate as well (constant over the cell).
    void Map4D(Vec4D& out, const Vec4D& p) const;

    Cell4D* mCell = nullptr;
    Vec3D mPlacedCentre{0.0, 0.0, 0.0};
    Vec4D mT;
    Vec3D mO{0.0, 0.0, 0.0};
    Mat4 mR;
    int32_t mDepth = 0;
};

// How a net growing across its frontier ranks its attachments (a placed cell, one of its faces, and
// the unplaced cell beyond): keys that decide in turn; see OrderOf.
class NetCandidate
{
public:
    // The keys of one attachment.
    struct Key
    {
        bool bothOfRootType = false;
        bool neighbourOfRootType = false;
        int faceTypeCount = -1;
        int minVertTypeCount = INT_MAX;
        int neighbourTypeCount = INT_MAX;  // 2 or less counts as kRareType
        int depth = INT_MAX;
        double m1 = 9.99999e99;
        double m2 = -9.99999e99;
        double m3 = 9.99999e99;
        double m4 = -9.99999e99;
    };
    // What a neighbour type of two members or fewer counts as.
    static constexpr int kRareType = 2147483646;

    // The keys as one sequence read in turn, the lower coming first; attachments alike to the
    // tolerance are of one order.
    struct Order
    {
        std::array<double, 12> v{};
        bool operator<(const Order& other) const { return v < other.v; }
    };

    void Reset(const CellType4D* rootType, const Vec3D& axis, bool severalVertTypes);
    // The keys of the attachment of `cell` to the placed cell (record `from`) across the face.
    Key Evaluate(const CellNetRecord& from, const class Face4D& face, const Cell4D& cell) const;
    // The order of the keys; seq, the attachment's place in the listing, ranks those to a rare
    // neighbour type, which come last and by nothing else.
    Order OrderOf(const Key& key, int seq) const;

    const CellType4D* mRootType = nullptr;
    Vec3D mAxis{0.0, 0.0, 0.0};
    bool mSeveralVertTypes = false;
};

// The net pane's point callback: with NetShrink4D other than 1, a point of a mesh face moves
// toward its cell's placed centre by that factor. userData is the polytope.
void ShrinkNetPoint(Vec3D& out, const Vec3D& in, const MeshFace* face, void* userData);
