// Nets of cells: a 4D polytope unfolded into 3D the way a net unfolds a polyhedron into the plane.
// Each cell is placed by a rigid map into 3D; a net grows from a root cell across faces (glued
// faces) so that its glued faces form a tree over its cells.

#include "kernel/Messages.h"
#include "kernel/Progress.h"
#include "kernel/Shell.h"
#include "kernel/UnitSettings.h"
#include "kernel/ViewTypes.h"
#include "kernel/WaitCursor.h"
#include "model/RenderMesh.h"
#include "polytope4d/CellNets4D.h"
#include "polytope4d/ElementLists4D.h"
#include "polytope4d/Polytope4D.h"
#include "polytope4d/CellNetSteps4D.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <unordered_map>
#include <vector>

using namespace Lists4D;

namespace
{
constexpr double kNetTolerance = 1e-7;
// A face whose attachment would overlap the net it grows from; cleared when the net ends.
constexpr uint32_t kFaceRefused = 0x1000;

double Dot3(const Vec3D& a, const Vec3D& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

Vec3D Sub3(const Vec3D& a, const Vec3D& b)
{
    return Vec3D{a.x - b.x, a.y - b.y, a.z - b.z};
}

int TypeCount(const Cell4D* cell)
{
    return cell->mType ? cell->mType->mCount : 1;
}

int MaxCellsPerNet()
{
    return std::max(1, GetUnitSettings().mMaxFacesPerNet);
}

// The record of a cell placed across the face from a placed cell. The face's first three
// corners fix a frame in both cells; the direction across the face turns from into the new cell
// to out of the placed one, which is the rigid unfolding about the face.
void ComputeUnfolding(const CellNetRecord& from, const Cell4D& cell, const Face4D& face, CellNetRecord& out)
{
    const Vec4D& p0 = face.mVerts[0]->mPos;
    const Vec4D& p1 = face.mVerts[1]->mPos;
    const Vec4D& p2 = face.mVerts[2]->mPos;
    from.Map3D(out.mO, p0);
    Vec4Neg(out.mT, p0);

    Vec4D f, m, n, b;
    Vec4Sub(f, p1, p0);
    Vec4Div(f, Vec4Length(f));
    Vec4Sub(m, p2, p0);
    Vec4AddScaledTo(m, -Vec4Dot(m, f), f);
    Vec4Div(m, Vec4Length(m));
    n = cell.mPlane.n;
    Vec4Cross(b, f, m, n);
    Vec4Div(b, Vec4Length(b));
    Vec4D inward;
    Vec4Sub(inward, cell.mCentre, p0);
    if (Vec4Dot(b, inward) < 0.0)
        Vec4Negate(b);

    Vec4D f2, m2, b2;
    from.mR.Transform(f2, f);
    from.mR.Transform(m2, m);
    const Vec4D e{0.0, 0.0, 0.0, -1.0};
    Vec4Cross(b2, e, f2, m2);
    Vec4Div(b2, Vec4Length(b2));
    const Vec3D across{b2.x, b2.y, b2.z};
    if (Dot3(across, Sub3(from.mPlacedCentre, out.mO)) > 0.0)
        Vec4Negate(b2);

    Mat4 columns, rows;
    columns.SetColumns(f2, m2, b2, e);
    rows.SetRows(f, m, b, n);
    Mat4Mul(out.mR, columns, rows);
    out.mCell = const_cast<Cell4D*>(&cell);
    out.mDepth = from.mDepth + 1;
    out.Map3D(out.mPlacedCentre, cell.mCentre);
}

// A placed cell in 3D for the overlap test: its corners and its outward face planes.
struct PlacedShape
{
    std::vector<Vec3D> corners;
    std::vector<Vec3D> normals;
    std::vector<double> offsets;  // n.p <= offset inside
    Vec3D centre{0.0, 0.0, 0.0};
    double radius = 0.0;
    bool convex = true;
    bool made = false;
};

void MakeShape(const CellNetRecord& record, PlacedShape& shape, double tolerance)
{
    const Cell4D& cell = *record.mCell;
    shape = PlacedShape();
    shape.made = true;
    shape.centre = record.mPlacedCentre;
    for (int i = 0; i < cell.mNumVerts; ++i)
    {
        Vec3D p;
        record.Map3D(p, cell.mVerts[i]->mPos);
        shape.radius = std::max(shape.radius, std::sqrt(Dot3(Sub3(p, shape.centre), Sub3(p, shape.centre))));
        shape.corners.push_back(p);
    }
    for (int i = 0; i < cell.mNumFaces; ++i)
    {
        const Face4D* face = cell.mFaces[i];
        if (!face || face->mNumSides < 3)
            continue;
        Vec3D normal{0.0, 0.0, 0.0};
        std::vector<Vec3D> q(size_t(face->mNumSides));
        for (int k = 0; k < face->mNumSides; ++k)
            record.Map3D(q[size_t(k)], face->mVerts[k]->mPos);
        for (size_t k = 0; k < q.size(); ++k)
        {
            const Vec3D c = Vec3CrossProduct(q[k], q[(k + 1) % q.size()]);
            normal = Vec3D{normal.x + c.x, normal.y + c.y, normal.z + c.z};
        }
        const double length = std::sqrt(Dot3(normal, normal));
        if (length <= 1e-12)
            continue;
        normal = Vec3D{normal.x / length, normal.y / length, normal.z / length};
        double offset = Dot3(normal, q[0]);
        if (Dot3(normal, shape.centre) > offset)
        {
            normal = Vec3D{-normal.x, -normal.y, -normal.z};
            offset = -offset;
        }
        for (const Vec3D& p : shape.corners)
        {
            if (Dot3(normal, p) > offset + tolerance)
                shape.convex = false;
        }
        shape.normals.push_back(normal);
        shape.offsets.push_back(offset);
    }
}

// Some face plane of a has every corner of b on or beyond it.
bool SeparatedBy(const PlacedShape& a, const PlacedShape& b, double tolerance)
{
    for (size_t i = 0; i < a.normals.size(); ++i)
    {
        bool all = true;
        for (const Vec3D& p : b.corners)
        {
            if (Dot3(a.normals[i], p) < a.offsets[i] - tolerance)
            {
                all = false;
                break;
            }
        }
        if (all)
            return true;
    }
    return false;
}

bool ShapesOverlap(const PlacedShape& a, const PlacedShape& b, double tolerance)
{
    // Star cells have no face planes that bound them; only convex cells are tested.
    if (!a.convex || !b.convex)
        return false;
    const Vec3D d = Sub3(a.centre, b.centre);
    const double reach = a.radius + b.radius - tolerance;
    if (Dot3(d, d) >= reach * reach)
        return false;
    return !SeparatedBy(a, b, tolerance) && !SeparatedBy(b, a, tolerance);
}

bool IsFrontier(const Face4D* face, const Cell4D* cell, Cell4D*& other)
{
    other = nullptr;
    if (!face || face->mNumCells < 2 || (face->mFlags & (Polytope4D::kFaceGlued | kFaceRefused)) ||
        face->mNumSides < 3)
        return false;
    other = OtherCell(face, cell);
    return other && !IsPlaced(other);
}

// The state of one run of CreateNets.
class NetGrowth
{
public:
    explicit NetGrowth(Polytope4D& p)
        : mPolytope(p), mShapes(size_t(p.mNumCells)), mTolerance(1e-6 * std::max(p.GetMeanEdgeLength(), 1e-3))
    {
        // Placed cells are rigid copies: the farthest corner from any cell's centre bounds them all.
        double reach = 0.0;
        for (const Cell4D* c = FirstCell(p); c; c = Next(c))
            for (int i = 0; i < c->mNumVerts; ++i)
            {
                Vec4D d;
                Vec4Sub(d, c->mVerts[i]->mPos, c->mCentre);
                reach = std::max(reach, Vec4Length(d));
            }
        mBinSize = 2.0 * reach * (1.0 + 1e-9) + mTolerance;
    }

    // The record of the cell across the face would overlap a placed cell of the net.
    bool WouldOverlap(Cell4D* from, Cell4D* cell, Face4D* face, int netStart, int placed)
    {
        CellNetRecord record;
        ComputeUnfolding(*from->mNetRecord, *cell, *face, record);
        PlacedShape shape;
        MakeShape(record, shape, mTolerance);
        // Only cells whose centres lie within two radii can overlap it: those in the bins about its
        // centre. A walk over the whole net for each test grew with the square of its cells.
        BinPlaced(netStart, placed);
        const BinKey at = BinOf(shape.centre);
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                for (int dz = -1; dz <= 1; ++dz)
                {
                    const auto bin = mBins.find(BinKey{at.x + dx, at.y + dy, at.z + dz});
                    if (bin == mBins.end())
                        continue;
                    for (const int i : bin->second)
                    {
                        const CellNetRecord& other = mPolytope.mNetRecords[size_t(i)];
                        if (other.mCell == from)
                            continue;
                        if (ShapesOverlap(shape, ShapeOf(other), mTolerance))
                        {
                            ++mPolytope.mNetOverlapRefusals;
                            return true;
                        }
                    }
                }
        return false;
    }

    void Refuse(Face4D* face)
    {
        face->mFlags |= kFaceRefused;
        mRefused.push_back(face);
    }
    // Ends the net: its refusals and its cells' attachments.
    void ClearRefusals()
    {
        for (Face4D* face : mRefused)
            face->mFlags &= ~kFaceRefused;
        mRefused.clear();
        mHeap.clear();
        mSeq = 0;
    }

    // A way out of the net: a placed cell's face to an unplaced cell, with its keys and their order.
    struct Attachment
    {
        Face4D* face;
        Cell4D* from;
        Cell4D* other;
        NetCandidate::Order order;
        int seq;  // ties go to the one listed first
    };
    static bool IsLive(const Attachment& a)
    {
        return !(a.face->mFlags & (Polytope4D::kFaceGlued | kFaceRefused)) && !IsPlaced(a.other);
    }

    // Lists a placed cell's ways out, once: their keys hold for the whole net. True when one of
    // them comes before the order given.
    bool AddAttachments(Cell4D* cell, const NetCandidate& candidate, const NetCandidate::Order* than = nullptr)
    {
        bool before = false;
        for (int i = 0; i < cell->mNumFaces; ++i)
        {
            Cell4D* other = nullptr;
            if (!IsFrontier(cell->mFaces[i], cell, other))
                continue;
            const NetCandidate::Key key = candidate.Evaluate(*cell->mNetRecord, *cell->mFaces[i], *other);
            const NetCandidate::Order order = candidate.OrderOf(key, mSeq);
            before = before || (than && order < *than);
            Push({cell->mFaces[i], cell, other, order, mSeq});
            ++mSeq;
        }
        return before;
    }
    void Push(const Attachment& a)
    {
        mHeap.push_back(a);
        std::push_heap(mHeap.begin(), mHeap.end(), Later);
    }
    // The live ways out that come first, all of one order, in the order listed; false when none
    // is left. A pass of the growth places them: a net refuses about as many faces as it places
    // cells, so that the passes are many, and each costs only what it takes off the heap.
    bool PopFirst(std::vector<Attachment>& group)
    {
        group.clear();
        while (!mHeap.empty())
        {
            std::pop_heap(mHeap.begin(), mHeap.end(), Later);
            const Attachment a = mHeap.back();
            mHeap.pop_back();
            if (!IsLive(a))
                continue;
            if (!group.empty() && group.front().order < a.order)
            {
                Push(a);
                break;
            }
            group.push_back(a);
        }
        return !group.empty();
    }

private:
    const PlacedShape& ShapeOf(const CellNetRecord& record)
    {
        PlacedShape& shape = mShapes[size_t(record.mCell->mIndex)];
        if (!shape.made)
            MakeShape(record, shape, mTolerance);
        return shape;
    }

    struct BinKey
    {
        int64_t x, y, z;
        bool operator==(const BinKey& o) const { return x == o.x && y == o.y && z == o.z; }
    };
    struct BinHash
    {
        size_t operator()(const BinKey& k) const
        {
            return size_t(k.x * 73856093) ^ size_t(k.y * 19349663) ^ size_t(k.z * 83492791);
        }
    };
    BinKey BinOf(const Vec3D& p) const
    {
        return BinKey{int64_t(std::floor(p.x / mBinSize)), int64_t(std::floor(p.y / mBinSize)),
                      int64_t(std::floor(p.z / mBinSize))};
    }
    // Bins the net's records placed since the last call; placed records keep their places.
    void BinPlaced(int netStart, int placed)
    {
        if (netStart != mBinnedStart)
        {
            mBins.clear();
            mBinnedStart = mBinnedEnd = netStart;
        }
        for (; mBinnedEnd < placed; ++mBinnedEnd)
            mBins[BinOf(mPolytope.mNetRecords[size_t(mBinnedEnd)].mPlacedCentre)].push_back(mBinnedEnd);
    }

    // The heap's order: the first way out on top.
    static bool Later(const Attachment& a, const Attachment& b)
    {
        return b.order < a.order || (!(a.order < b.order) && a.seq > b.seq);
    }

    Polytope4D& mPolytope;
    std::vector<PlacedShape> mShapes;
    std::vector<Face4D*> mRefused;
    std::vector<Attachment> mHeap;
    int mSeq = 0;
    double mTolerance;
    double mBinSize = 1.0;
    std::unordered_map<BinKey, std::vector<int>, BinHash> mBins;
    int mBinnedStart = -1;  // the net binned: records mBinnedStart .. mBinnedEnd - 1
    int mBinnedEnd = -1;
};

// The roots of the nets, one run of CreateNets long. A net's root is the first unplaced cell of the
// type chosen: self-adjacency is the same for every net and cells are never unplaced during a run,
// so both are found once per type rather than by a walk per net, which grew with nets times cells.
class RootChooser
{
public:
    explicit RootChooser(Polytope4D& p)
    {
        for (CellType4D* type = p.mFirstCellType; type; type = static_cast<CellType4D*>(type->next))
            mTypes.push_back(TypeState{type, type->mFirst, SelfAdjacent(type)});
    }

    // The next net's root: from self-adjacent types first, then the rarest, ties to more faces.
    Cell4D* Choose(CellType4D*& rootType)
    {
        TypeState* chosen = nullptr;
        int chosenWeight = 0;
        for (TypeState& t : mTypes)
        {
            if (!FirstUnplaced(t))
                continue;
            const int weight = t.type->mCount <= 2 ? NetCandidate::kRareType : t.type->mCount;
            if (t.self != (chosen && chosen->self))
            {
                if (!t.self)
                    continue;
                chosen = &t;
                chosenWeight = weight;
                continue;
            }
            if (!chosen || weight < chosenWeight ||
                (weight == chosenWeight && t.type->mFirst->mNumFaces > chosen->type->mFirst->mNumFaces))
            {
                chosen = &t;
                chosenWeight = weight;
            }
        }
        rootType = chosen ? chosen->type : nullptr;
        return chosen ? chosen->next : nullptr;
    }

private:
    struct TypeState
    {
        CellType4D* type;
        Cell4D* next;  // no cell of the type before it is unplaced
        bool self;
    };

    static Cell4D* FirstUnplaced(TypeState& t)
    {
        while (t.next && IsPlaced(t.next))
            t.next = t.next->mNextOfType;
        return t.next;
    }

    static bool SelfAdjacent(const CellType4D* type)
    {
        const Cell4D* first = type->mFirst;
        for (int i = 0; first && i < first->mNumFaces; ++i)
        {
            const Cell4D* n = first->GetNeighbour(i);
            if (n && n->mType == type)
                return true;
        }
        return false;
    }

    std::vector<TypeState> mTypes;
};

bool ParallelTo(const Vec3D& p, const Vec3D& axis)
{
    if (std::fabs(axis.x) <= kNetTolerance && std::fabs(axis.y) <= kNetTolerance && std::fabs(axis.z) <= kNetTolerance)
        return true;
    const double a[3] = {axis.x, axis.y, axis.z};
    const double q[3] = {p.x, p.y, p.z};
    int k = 0;
    for (int i = 1; i < 3; ++i)
    {
        if (std::fabs(a[i]) > std::fabs(a[k]))
            k = i;
    }
    const double ratio = q[k] / a[k];
    for (int i = 0; i < 3; ++i)
    {
        if (std::fabs(q[i] - ratio * a[i]) > kNetTolerance)
            return false;
    }
    return true;
}
}  // namespace

// ---- Records ----

void CellNetRecord::Map3D(Vec3D& out, const Vec4D& p) const
{
    Vec4D q;
    Vec4Add(q, p, mT);
    mR.TransformInPlace(q);
    out = Vec3D{q.x + mO.x, q.y + mO.y, q.z + mO.z};
}

void CellNetRecord::Map4D(Vec4D& out, const Vec4D& p) const
{
    Vec4D q;
    Vec4Add(q, p, mT);
    mR.Transform(out, q);
    out.x += mO.x;
    out.y += mO.y;
    out.z += mO.z;
}

int Cell4D::GetNetIndex() const
{
    if (!mNetRecord || !mOwner || mOwner->mNetRecords.empty())
        return -1;
    return int(mNetRecord - mOwner->mNetRecords.data());
}

void Cell4D::SwapNetRecords(Cell4D* other)
{
    if (!other || other == this || !mNetRecord || !other->mNetRecord)
        return;
    std::swap(*mNetRecord, *other->mNetRecord);
    std::swap(mNetRecord, other->mNetRecord);
}

// ---- Candidates ----

void NetCandidate::Reset(const CellType4D* rootType, const Vec3D& axis, bool severalVertTypes)
{
    mRootType = rootType;
    mAxis = axis;
    mSeveralVertTypes = severalVertTypes;
}

NetCandidate::Key NetCandidate::Evaluate(const CellNetRecord& from, const Face4D& face, const Cell4D& cell) const
{
    Key key;
    key.neighbourOfRootType = cell.mType == mRootType;
    key.bothOfRootType = key.neighbourOfRootType && from.mCell->mType == mRootType;
    key.faceTypeCount = face.mType ? face.mType->mCount : 1;
    key.minVertTypeCount = face.GetMinVertTypeCount();
    const int count = TypeCount(&cell);
    key.neighbourTypeCount = count <= 2 ? kRareType : count;
    key.depth = from.mDepth;
    Vec4D centre;
    face.GetCentre(centre);
    Vec3D p;
    from.Map3D(p, centre);
    const Vec3D c = Vec3CrossProduct(p, Sub3(p, from.mPlacedCentre));
    key.m1 = Dot3(c, c);
    key.m2 = Dot3(p, mAxis);
    key.m3 = Dot3(p, p);
    key.m4 = Dot3(c, mAxis);
    return key;
}

NetCandidate::Order NetCandidate::OrderOf(const Key& key, int seq) const
{
    const auto rounded = [](double x) { return std::floor(x / kNetTolerance + 0.5); };
    Order order;
    std::array<double, 12>& v = order.v;
    v[0] = key.bothOfRootType ? 0.0 : 1.0;
    v[1] = mSeveralVertTypes ? -double(key.faceTypeCount) : 0.0;
    v[2] = mSeveralVertTypes ? double(key.minVertTypeCount) : 0.0;
    if (key.neighbourTypeCount == kRareType)
    {
        v[3] = 1.0;
        v[4] = double(seq);
        return order;
    }
    v[4] = double(key.depth);
    v[5] = key.neighbourOfRootType ? 0.0 : 1.0;
    v[6] = double(key.neighbourTypeCount);
    v[7] = rounded(key.m1);
    v[8] = -rounded(std::fabs(key.m2));
    v[9] = -rounded(key.m2);
    v[10] = rounded(key.m3);
    v[11] = -rounded(key.m4);
    return order;
}

// ---- The polytope's nets ----

bool Polytope4D::AllocNetRecords()
{
    if (mNumCells <= 0 || !mNetRecords.empty())
        return !mNetRecords.empty();
    EnsureIndices(Element4D::kCellKind);
    std::vector<CellNetRecord> records;
    std::vector<int32_t> ends;
    try
    {
        records.resize(size_t(mNumCells));
        ends.reserve(size_t(mNumCells));
    }
    catch (const std::bad_alloc&)
    {
        ErrorMessage("Not enough memory for the nets of %d cells.", mNumCells);
        return false;
    }
    mNetRecords = std::move(records);
    mNetEndIndices = std::move(ends);
    int i = 0;
    for (Cell4D* c = FirstCell(*this); c && i < mNumCells; c = Next(c), ++i)
    {
        mNetRecords[size_t(i)].mCell = c;
        c->mNetRecord = &mNetRecords[size_t(i)];
    }
    mNumNets = 0;
    return true;
}

void Polytope4D::FreeNets()
{
    ClearCellFlags(kCellInRenderNet | kCellPlaced);
    ClearFaceFlags(kFaceGlued);
    for (Cell4D* c = FirstCell(*this); c; c = Next(c))
        c->mNetRecord = nullptr;
    mNetRecords.clear();
    mNetRecords.shrink_to_fit();
    mNetEndIndices.clear();
    mNumNets = 0;
    mRenderNet3D->Reset();
    GetShell().InvalidateViewsOfType(kViewFamilyNet, 0);
    GetShell().InfoNeedsUpdate(2);
}

int Polytope4D::FindNetOfCell(const Cell4D* cell, int& start, int& end) const
{
    start = end = 0;
    const int index = cell ? cell->GetNetIndex() : -1;
    if (index < 0)
        return -1;
    const auto last = mNetEndIndices.begin() + mNumNets;
    const auto it = std::upper_bound(mNetEndIndices.begin(), last, index);
    if (it == last)
        return -1;
    const int net = int(it - mNetEndIndices.begin());
    start = net > 0 ? mNetEndIndices[size_t(net - 1)] : 0;
    end = *it;
    return net;
}

int Polytope4D::GetShownNet(int* extra) const
{
    int start = 0;
    for (int k = 0; k < mNumNets; ++k)
    {
        const Cell4D* first = start < int(mNetRecords.size()) ? mNetRecords[size_t(start)].mCell : nullptr;
        if (first && (first->mFlags & kCellInRenderNet))
        {
            if (extra)
                *extra = int(first->mFlags >> 8);
            return k;
        }
        start = mNetEndIndices[size_t(k)];
    }
    if (extra)
        *extra = mNumNets > 0 ? mNetEndIndices[size_t(mNumNets - 1)] : 0;
    return -1;
}

void Polytope4D::CentreNets()
{
    int start = 0;
    for (int k = 0; k < mNumNets; ++k)
    {
        const int end = mNetEndIndices[size_t(k)];
        Vec3D mean{0.0, 0.0, 0.0};
        for (int i = start; i < end; ++i)
        {
            const Vec3D& c = mNetRecords[size_t(i)].mPlacedCentre;
            mean = Vec3D{mean.x + c.x, mean.y + c.y, mean.z + c.z};
        }
        const double count = std::max(1, end - start);
        mean = Vec3D{mean.x / count, mean.y / count, mean.z / count};
        if (std::fabs(mean.x) > kNetTolerance || std::fabs(mean.y) > kNetTolerance || std::fabs(mean.z) > kNetTolerance)
        {
            for (int i = start; i < end; ++i)
            {
                CellNetRecord& r = mNetRecords[size_t(i)];
                r.mPlacedCentre = Sub3(r.mPlacedCentre, mean);
                r.mO = Sub3(r.mO, mean);
            }
        }
        start = end;
    }
}

double Polytope4D::GetRenderNetRadius()
{
    if (!PrepareNets())
        return 0.0;
    BuildRenderNet(GetCurrentCell(true), false);
    return mRenderNet3D->GetRadius();
}

void Polytope4D::PlaceRootCell(CellNetRecord& record)
{
    const Cell4D* cell = record.mCell;
    record.mDepth = 0;
    record.mPlacedCentre = Vec3D{0.0, 0.0, 0.0};
    record.mO = Vec3D{0.0, 0.0, 0.0};
    Vec4Neg(record.mT, cell->mCentre);
    // The root lies in the cell's own frame, read the other way round.
    Mat4 frame;
    cell->GetFrame(frame);
    Vec4D a, b, c, n;
    frame.GetColumn(a, 0);
    frame.GetColumn(b, 1);
    frame.GetColumn(c, 2);
    frame.GetColumn(n, 3);
    record.mR.SetRows(a, b, c, n);
}

void Polytope4D::UnfoldAcross(Cell4D* from, Cell4D* cell, Face4D* face)
{
    face->mFlags |= kFaceGlued;
    CellNetRecord& record = *cell->mNetRecord;
    ComputeUnfolding(*from->mNetRecord, *cell, *face, record);
}

bool Polytope4D::AddCellToNet(Cell4D* from, Cell4D* cell, Face4D* face, int netStart, int& placed, bool& cancelled)
{
    cell->mFlags |= kCellPlaced;
    cell->SwapNetRecords(mNetRecords[size_t(placed)].mCell);
    ++placed;
    UnfoldAcross(from, cell, face);
    if (placed % 20 == 0 &&
        !ShowProgress(double(placed) / mNumCells, "Added %d cells out of %d to net.", placed, mNumCells))
    {
        cancelled = true;
        mNetEndIndices.push_back(placed);
        ++mNumNets;
        return false;
    }
    if (placed - netStart >= MaxCellsPerNet())
    {
        mNetEndIndices.push_back(placed);
        ++mNumNets;
        return false;
    }
    return true;
}

bool Polytope4D::PrepareNets()
{
    // Nets are counted as they grow: panes painted while the progress window runs wait for the end.
    if (mNetsBuilding)
        return false;
    if (!HasNets() && IsDrawingPaneFrame() && mNumCells > kCellsNettedWhileDrawing)
    {
        mNetsAsked = true;
        GetShell().RequestDerivedBuild();
        return false;
    }
    CreateNets();
    return HasNets();
}

bool Polytope4D::MakeAskedNets()
{
    if (!mNetsAsked)
        return false;
    mNetsAsked = false;
    CreateNets();
    GetShell().InvalidateViewsOfType(kViewFamilyNet, 0);
    return true;
}

void Polytope4D::CreateNets()
{
    if (mNumCells <= 0 || !mNetRecords.empty())
        return;
    mNetsAsked = false;
    ScopedWaitCursor wait;
    TraceScope trace("CreateNets");
    ProgressScope progress;
    if (!AllocNetRecords())
        return;
    mNetsBuilding = true;
    ClearCellFlags(kCellPlaced);
    mNetOverlapRefusals = 0;
    NetGrowth growth(*this);
    RootChooser roots(*this);
    const bool severalVertTypes = mFirstVertType && mFirstVertType->next;
    const int limit = MaxCellsPerNet();
    int placed = 0;
    bool cancelled = false;
    NetCandidate candidate;

    // Finished cells move forward in the records, which can move a root off its net's first
    // record; it goes back there once its net ends, so that the net replays from its root.
    Cell4D* lastRoot = nullptr;
    int lastStart = 0;
    const auto restoreRoot = [&] {
        if (lastRoot)
            lastRoot->SwapNetRecords(mNetRecords[size_t(lastStart)].mCell);
    };
    while (placed < mNumCells && !cancelled)
    {
        restoreRoot();
        const int start = placed;
        CellType4D* rootType = nullptr;
        Cell4D* root = roots.Choose(rootType);
        if (!root)
        {
            DebugTrace("Polytope4D::CreateNets error");
            break;
        }
        root->mFlags |= kCellPlaced;
        root->SwapNetRecords(mNetRecords[size_t(placed)].mCell);
        ++placed;
        PlaceRootCell(*root->mNetRecord);
        lastRoot = root;
        lastStart = start;
        if (placed - start >= limit)
        {
            mNetEndIndices.push_back(placed);
            ++mNumNets;
            continue;
        }

        // The first neighbour: across the root's face of the rarest face type, ties to more sides.
        Cell4D* first = nullptr;
        Face4D* firstFace = nullptr;
        for (int i = 0; i < root->mNumFaces; ++i)
        {
            Face4D* face = root->mFaces[i];
            Cell4D* n = root->GetNeighbour(i);
            if (!n || IsPlaced(n) || TypeCount(n) <= 2 || face->mNumSides < 3)
                continue;
            const int count = face->mType ? face->mType->mCount : 1;
            const int best = firstFace && firstFace->mType ? firstFace->mType->mCount : 1;
            if (!firstFace || count < best || (count == best && face->mNumSides > firstFace->mNumSides))
            {
                first = n;
                firstFace = face;
            }
        }
        Vec3D axis{0.0, 0.0, 0.0};
        bool netEnded = false;
        if (first)
        {
            if (!AddCellToNet(root, first, firstFace, start, placed, cancelled))
                continue;
            const Vec3D& c = first->mNetRecord->mPlacedCentre;
            axis = Vec3D{-c.x, -c.y, -c.z};

            // The column: both ends grow straight along the axis while they can.
            Cell4D* ends[2] = {root, first};
            for (bool grew = true; grew && !netEnded;)
            {
                grew = false;
                for (Cell4D*& end : ends)
                {
                    for (int i = 0; i < end->mNumFaces; ++i)
                    {
                        Face4D* face = end->mFaces[i];
                        Cell4D* n = end->GetNeighbour(i);
                        if (!n || IsPlaced(n) || TypeCount(n) < 3 || face->mNumSides < 3)
                            continue;
                        Vec4D centre;
                        face->GetCentre(centre);
                        Vec3D p;
                        end->mNetRecord->Map3D(p, centre);
                        if (!ParallelTo(p, axis) || growth.WouldOverlap(end, n, face, start, placed))
                            continue;
                        grew = true;
                        if (!AddCellToNet(end, n, face, start, placed, cancelled))
                            netEnded = true;
                        end = n;
                        break;
                    }
                    if (netEnded)
                        break;
                }
            }
        }
        if (netEnded)
            continue;

        // Breadth growth: each pass places the ways out that come first, in the order they were
        // listed, until a cell placed offers one that comes before them.
        candidate.Reset(rootType, axis, severalVertTypes);
        for (int r = start; r < placed; ++r)
            growth.AddAttachments(mNetRecords[size_t(r)].mCell, candidate);
        std::vector<NetGrowth::Attachment> group;
        while (!netEnded)
        {
            if (!growth.PopFirst(group))
            {
                mNetEndIndices.push_back(placed);
                ++mNumNets;
                break;
            }
            for (size_t i = 0; i < group.size(); ++i)
            {
                const NetGrowth::Attachment& a = group[i];
                if (!NetGrowth::IsLive(a))
                    continue;
                if (growth.WouldOverlap(a.from, a.other, a.face, start, placed))
                {
                    // Kept out of this net for good: the net only grows.
                    growth.Refuse(a.face);
                    continue;
                }
                if (!AddCellToNet(a.from, a.other, a.face, start, placed, cancelled))
                {
                    netEnded = true;
                    break;
                }
                if (growth.AddAttachments(a.other, candidate, &group.front().order))
                {
                    for (size_t j = i + 1; j < group.size(); ++j)
                        growth.Push(group[j]);
                    break;
                }
            }
        }
        growth.ClearRefusals();
    }

    restoreRoot();
    // A cancel, or cells no type offers, leave every cell not yet placed a net of its own.
    if (placed < mNumCells)
    {
        for (Cell4D* c = FirstCell(*this); c; c = Next(c))
        {
            if (IsPlaced(c))
                continue;
            c->mFlags |= kCellPlaced;
            c->SwapNetRecords(mNetRecords[size_t(placed)].mCell);
            ++placed;
            PlaceRootCell(*c->mNetRecord);
            mNetEndIndices.push_back(placed);
            ++mNumNets;
        }
    }
    ClearCellFlags(kCellPlaced);
    CentreNets();
    mNetsBuilding = false;
    GetShell().InfoNeedsUpdate(2);
}
