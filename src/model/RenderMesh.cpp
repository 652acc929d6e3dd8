#include "model/RenderMesh.h"

#include "kernel/Messages.h"
#include "kernel/Tolerance.h"
#include "model/SimplePoly.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr size_t kMaxGroupLabel = 70;

// Tolerant ordering of numbers: -1, 0, 1.
int CompareTol(double a, double b)
{
    if (a < b - kTol)
        return -1;
    if (a > b + kTol)
        return 1;
    return 0;
}

int ComparePlanes(const MeshFace& a, const MeshFace& b)
{
    for (int k = 0; k < 3; ++k)
        if (const int c = CompareTol(a.mNormal[k], b.mNormal[k]))
            return c;
    return CompareTol(a.mOffset, b.mOffset);
}

int ComparePoints(const Vec3D& a, const Vec3D& b)
{
    for (int k = 0; k < 3; ++k)
        if (const int c = CompareTol(a[k], b[k]))
            return c;
    return 0;
}

int CompareEdges(const MeshEdge& a, const MeshEdge& b)
{
    if (const int c = ComparePoints(a.mEnd[0]->mPos, b.mEnd[0]->mPos))
        return c;
    return ComparePoints(a.mEnd[1]->mPos, b.mEnd[1]->mPos);
}

bool NotSelected(const void*)
{
    return false;
}

// Grows a record array whose size is its capacity.
template <typename T>
T* GrowArray(std::vector<T>& records, int32_t& count, int i)
{
    if (i < 0)
        return nullptr;
    if (size_t(i) >= records.size())
        records.resize(size_t(i) * 3 / 2 + 20);
    if (count < i + 1)
        count = i + 1;
    return &records[size_t(i)];
}
}  // namespace

MeshFace& MeshFace::operator=(const MeshFace& other)
{
    if (this == &other)
        return *this;
    mNumVerts = other.mNumVerts;
    mFirstVert = other.mFirstVert;
    mNormal = other.mNormal;
    mOffset = other.mOffset;
    mGroupSize = other.mGroupSize;
    mOwner = other.mOwner;
    mTriangulation.mOwnerKind = other.mTriangulation.mOwnerKind;
    mTriangulation.mLoopTypeCount = other.mTriangulation.mLoopTypeCount;
    mTriangulation.mLoopTypes = other.mTriangulation.mLoopTypes;
    mTriangulation.mLoopTypeTriangles = other.mTriangulation.mLoopTypeTriangles;
    mTriangulation.mPoints = other.mTriangulation.mPoints;
    mTriangulation.mPointCount = other.mTriangulation.mPointCount;
    return *this;
}

void DefaultMeshFaceColor(const MeshFace&, float rgba[4])
{
    rgba[0] = 0.7f;
    rgba[1] = 0.4f;
    rgba[2] = 0.4f;
    rgba[3] = 1.0f;
}

RenderMesh::RenderMesh()
{
    InitFields();
}

RenderMesh::~RenderMesh()
{
    // The triangulations point into the pools: drop them before the pools go.
    mFaces.clear();
    mWorkPools.FreeAll();
}

void RenderMesh::InitFields()
{
    SetCallbacks(RenderMeshCallbacks{});
    mFlags = 0;
    mNumVerts = mNumFaces = mNumPoints = mNumEdges = 0;
    mRadius = mBaseLength = mSecondLength = -1.0;
    mSizingCount = -1;
    mRelativeSphereSize = 0.2;
}

void RenderMesh::FreeAll()
{
    std::vector<MeshVert>().swap(mVerts);
    std::vector<MeshFace>().swap(mFaces);
    std::vector<MeshPoint>().swap(mPoints);
    std::vector<MeshEdge>().swap(mEdges);
    mWorkPools.FreeAll();
    InitFields();
}

void RenderMesh::SetCallbacks(const RenderMeshCallbacks& callbacks)
{
    mCallbacks = callbacks;
    if (!mCallbacks.faceColor)
        mCallbacks.faceColor = DefaultMeshFaceColor;
    if (!mCallbacks.faceSelected)
        mCallbacks.faceSelected = [](const MeshFace& f) { return NotSelected(&f); };
    if (!mCallbacks.edgeSelected)
        mCallbacks.edgeSelected = [](const MeshEdge& e) { return NotSelected(&e); };
    if (!mCallbacks.vertexSelected)
        mCallbacks.vertexSelected = [](const MeshPoint& p) { return NotSelected(&p); };
    if (!mCallbacks.faceHidden)
        mCallbacks.faceHidden = [](const MeshFace& f) { return NotSelected(&f); };
    if (!mCallbacks.faceLabel)
        mCallbacks.faceLabel = [](const MeshFace&) { return std::string(); };
    if (!mCallbacks.vertexLabel)
        mCallbacks.vertexLabel = [](const MeshPoint&) { return std::string(); };
    // A null edge label stays null: no edge labels at all.
}

void RenderMesh::Clear()
{
    mWorkPools.ResetAll();
    mNumVerts = mNumFaces = mNumPoints = mNumEdges = 0;
}

void RenderMesh::Reset()
{
    Clear();
    mNumFaces = -1;
}

MeshVert* RenderMesh::GrowVerts(int i)
{
    return GrowArray(mVerts, mNumVerts, i);
}

MeshFace* RenderMesh::GrowFaces(int i)
{
    return GrowArray(mFaces, mNumFaces, i);
}

MeshFace* RenderMesh::AddFace(void* owner)
{
    MeshFace* face = GrowFaces(std::max(mNumFaces, 0));
    *face = MeshFace{};
    face->mTriangulation.Clear();
    face->mFirstVert = mNumVerts;
    face->mOwner = owner;
    return face;
}

void RenderMesh::AddFaceVertex(MeshFace* face, const Vec3D& pos, void* data, uint32_t extra)
{
    const int faceIndex = FaceIndex(face);
    if (faceIndex < 0)
    {
        InternalError("RenderMesh::AddFaceVertex(): the face is not one of the mesh's");
        return;
    }
    if (face->mFirstVert + face->mNumVerts != mNumVerts)
    {
        InternalError("RenderMesh::AddFaceVertex(): corners of face %d must follow it", faceIndex);
        return;
    }
    MeshVert* v = GrowVerts(mNumVerts);
    v->mPos = pos;
    v->mData = data;
    v->mFace = faceIndex;
    v->mExtra = extra;
    ++face->mNumVerts;
}

// ---- Queries ----

double RenderMesh::GetRadius() const
{
    if (mRadius > 0.0)
        return mRadius;
    double largest = 0.0;
    for (int i = 0; i < mNumVerts; ++i)
        largest = std::max(largest, Vec3LengthSq(mVerts[size_t(i)].mPos));
    return largest < kTol ? 1.0 : std::sqrt(largest);
}

void RenderMesh::ScaleToRadius(double r)
{
    double largest = 0.0;
    for (int i = 0; i < mNumVerts; ++i)
        largest = std::max(largest, Vec3Length(mVerts[size_t(i)].mPos));
    if (largest < kTol)
        return;
    const double s = r / largest;
    for (int i = 0; i < mNumVerts; ++i)
        Vec3Scale(mVerts[size_t(i)].mPos, mVerts[size_t(i)].mPos, s);
}

void RenderMesh::EnsureLengths()
{
    if (mBaseLength < 0.0)
        mBaseLength = GetRadius();
    if (mSecondLength < 0.0)
        mSecondLength = mBaseLength;
}

Vec3D RenderMesh::GetFaceCentroid(const MeshFace& face) const
{
    Vec3D sum;
    for (int i = 0; i < face.mNumVerts; ++i)
        Vec3AddTo(sum, mVerts[size_t(face.mFirstVert + i)].mPos);
    if (face.mNumVerts > 0)
        Vec3Scale(sum, sum, 1.0 / face.mNumVerts);
    return sum;
}

Vec3D RenderMesh::GetExplodeOffset(const MeshFace& face, double factor) const
{
    Vec3D offset;
    if (factor == 1.0)
        return offset;
    const double f = factor - 1.0;
    if (face.HasPlane() && face.mNumVerts > 0)
    {
        const double d = Vec3Dot(face.mNormal, mVerts[size_t(face.mFirstVert)].mPos);
        Vec3Scale(offset, face.mNormal, f * d);
    }
    else
        Vec3Scale(offset, GetFaceCentroid(face), f);
    return offset;
}

int RenderMesh::GetGroupLabel(const MeshFace& face, std::string& text) const
{
    text.clear();
    const int first = FaceIndex(&face);
    if (first < 0)
        return 0;
    const int size = face.mGroupSize;
    for (int i = first; i < first + size && i < mNumFaces; ++i)
    {
        const MeshFace& f = mFaces[size_t(i)];
        if (mCallbacks.faceHidden(f))
            continue;
        const std::string label = mCallbacks.faceLabel(f);
        if (label.empty())
            continue;
        if (!text.empty())
            text += ",";
        text += label;
        if (text.size() > kMaxGroupLabel)
        {
            text += "...";
            return 0;
        }
    }
    return size;
}

int RenderMesh::FaceIndex(const MeshFace* face) const
{
    if (!face || mFaces.empty() || face < mFaces.data() || face >= mFaces.data() + mFaces.size())
        return -1;
    return int(face - mFaces.data());
}

MeshFace* RenderMesh::FindFaceByOwner(const void* owner)
{
    for (int i = 0; i < mNumFaces; ++i)
        if (mFaces[size_t(i)].mOwner == owner)
            return &mFaces[size_t(i)];
    return nullptr;
}

const Vec3D* RenderMesh::GetSelectionTarget()
{
    for (int i = 0; i < mNumVerts; ++i)
        if (mCallbacks.vertexSelected(mVerts[size_t(i)]))
            return &mVerts[size_t(i)].mPos;
    for (int i = 0; i < mNumEdges; ++i)
    {
        const MeshEdge& e = mEdges[size_t(i)];
        if (mCallbacks.edgeSelected(e))
        {
            Vec3Add(mSelectionMidpoint, e.mEnd[0]->mPos, e.mEnd[1]->mPos);
            Vec3Scale(mSelectionMidpoint, mSelectionMidpoint, 0.5);
            return &mSelectionMidpoint;
        }
    }
    for (int i = 0; i < mNumFaces; ++i)
        if (mCallbacks.faceSelected(mFaces[size_t(i)]))
            return &mFaces[size_t(i)].mNormal;
    return nullptr;
}

bool RenderMesh::FaceHasPoint(const MeshFace* face, const Vec3D& point) const
{
    if (!face)
        return false;
    for (int i = 0; i < face->mNumVerts; ++i)
    {
        const Vec3D& p = mVerts[size_t(face->mFirstVert + i)].mPos;
        if (p.x == point.x && p.y == point.y && p.z == point.z)
            return true;
    }
    return false;
}

bool RenderMesh::EdgeHasPoint(const MeshEdge* edge, const Vec3D& point)
{
    if (!edge || !edge->mEnd[0] || !edge->mEnd[1])
        return false;
    for (const MeshVert* end : edge->mEnd)
        if (end->mPos.x == point.x && end->mPos.y == point.y && end->mPos.z == point.z)
            return true;
    return false;
}

bool RenderMesh::FaceHasEdge(const MeshFace* face, const MeshEdge* edge) const
{
    if (!face || !edge || !edge->mEnd[0] || !edge->mEnd[1])
        return false;
    const auto same = [](const Vec3D& a, const Vec3D& b) { return a.x == b.x && a.y == b.y && a.z == b.z; };
    const Vec3D& a = edge->mEnd[0]->mPos;
    const Vec3D& b = edge->mEnd[1]->mPos;
    const int n = face->mNumVerts;
    for (int i = 0; i < n; ++i)
    {
        const Vec3D& p = mVerts[size_t(face->mFirstVert + i)].mPos;
        const Vec3D& q = mVerts[size_t(face->mFirstVert + (i + 1) % n)].mPos;
        if ((same(p, a) && same(q, b)) || (same(p, b) && same(q, a)))
            return true;
    }
    return false;
}

// ---- Triangulation ----

void RenderMesh::SetFacePlanes()
{
    DebugTrace("Set normals\n");
    for (int fi = 0; fi < mNumFaces; ++fi)
    {
        MeshFace& face = mFaces[size_t(fi)];
        const int n = face.mNumVerts;
        if (n < 1)
            continue;
        const MeshVert* corners = &mVerts[size_t(face.mFirstVert)];
        const Vec3D& p0 = corners[0].mPos;
        int i = 1;
        while (i < n - 1 && Vec3Equal(corners[i].mPos, p0, kTol))
            ++i;
        const Vec3D& p1 = corners[std::min(i, n - 1)].mPos;
        Vec3D d1;
        Vec3Sub(d1, p1, p0);
        int k = i + 1;
        for (; k < n; ++k)
        {
            Vec3D d2;
            Vec3Sub(d2, corners[k].mPos, p0);
            if (!Vec3Parallel(d1, d2, kTol) && !Vec3Parallel(d2, d1, kTol))
                break;
        }
        Vec3D normal;
        if (k < n)
            Vec3Normal3(normal, p0, p1, corners[k].mPos);
        if (k >= n || Vec3IsZero(d1, kTol) || !Vec3Normalize(normal))
        {
            Vec3Set(face.mNormal, MeshFace::kDegenerate, 0.0, 0.0);
            face.mOffset = MeshFace::kPlaneUnset;
            continue;
        }
        const double d = Vec3Dot(normal, p0);
        if (d >= 0.0)
            face.mOffset = -d;
        else
        {
            Vec3Scale(normal, normal, -1.0);
            face.mOffset = d;
        }
        if (std::fabs(face.mOffset) <= kTol)
        {
            // Through the origin the side is free: make it canonical so such faces group.
            face.mOffset = 0.0;
            const bool flip = normal.x < -kTol ||
                              (std::fabs(normal.x) <= kTol && normal.y < -kTol) ||
                              (std::fabs(normal.x) <= kTol && std::fabs(normal.y) <= kTol && normal.z < 0.0);
            if (flip)
                Vec3Scale(normal, normal, -1.0);
        }
        face.mNormal = normal;
    }
    DebugTrace("Set normals\n");
}

void RenderMesh::SortFaces()
{
    DebugTrace("SortFaces\n");
    if (mNumFaces > 1)
    {
        // A stable merge sort stays in bounds with a tolerant comparison, and keeps faces of one
        // plane in the order they were added.
        std::stable_sort(mFaces.begin(), mFaces.begin() + mNumFaces,
                         [](const MeshFace& a, const MeshFace& b) { return ComparePlanes(a, b) < 0; });
    }
    int start = 0;
    while (start < mNumFaces)
    {
        int end = start + 1;
        while (end < mNumFaces && ComparePlanes(mFaces[size_t(end - 1)], mFaces[size_t(end)]) == 0)
            ++end;
        for (int i = start; i < end; ++i)
            mFaces[size_t(i)].mGroupSize = end - start;
        start = end;
    }
    DebugTrace("SortFaces\n");
}

void RenderMesh::Triangulate()
{
    if (mNumFaces <= 0 || mFaces[0].mNormal.x != MeshFace::kPlaneUnset)
        return;
    SetFacePlanes();
    // A face without corners keeps the unset plane; mark it so the mesh is not triangulated again.
    for (int i = 0; i < mNumFaces; ++i)
        if (mFaces[size_t(i)].mNormal.x == MeshFace::kPlaneUnset)
        {
            Vec3Set(mFaces[size_t(i)].mNormal, MeshFace::kDegenerate, 0.0, 0.0);
            mFaces[size_t(i)].mOffset = MeshFace::kPlaneUnset;
        }
    if (!(mFlags & kNoGrouping))
        SortFaces();
    for (int fi = 0; fi < mNumFaces; ++fi)
    {
        const MeshFace& face = mFaces[size_t(fi)];
        for (int i = 0; i < face.mNumVerts; ++i)
            mVerts[size_t(face.mFirstVert + i)].mFace = fi;
    }
    TriangulateGroups();
}

void RenderMesh::TriangulateGroups()
{
    DebugTrace("Triangulation loop\n");
    auto feeder = std::make_unique<PlaneFeeder>();
    const uint32_t mode = (mFlags >> 1) & 3;
    for (int g = 0; g < mNumFaces; g += std::max(mFaces[size_t(g)].mGroupSize, 1))
    {
        MeshFace& first = mFaces[size_t(g)];
        // A degenerate group is still fed: its outlines may overlap, and the diagram copes.
        Vec3D normal = first.HasPlane() ? first.mNormal : Vec3D{0.0, 0.0, 1.0};
        first.mTriangulation.Begin(normal, &mWorkPools, kOwnerKindCallbacks, this, *feeder);
        const int size = (mFlags & kNoGrouping) ? 1 : std::max(first.mGroupSize, 1);
        for (int fi = g; fi < g + size && fi < mNumFaces; ++fi)
        {
            const MeshFace& face = mFaces[size_t(fi)];
            PlaneTriangulation::EndContour(&face, *feeder);
            for (int i = 0; i < face.mNumVerts; ++i)
                PlaneTriangulation::AddPoint(mVerts[size_t(face.mFirstVert + i)].mPos, *feeder);
        }
        DebugTrace("FinishTriangulation\n");
        FinishTriangulation(first.mTriangulation, *feeder, mode);
        DebugTrace("FinishTriangulation\n");
        if (mFlags & kNoGrouping)
            first.mGroupSize = 1;
    }
    DebugTrace("Triangulation loop\n");
}

MeshEdge RenderMesh::MakeEdge(const MeshVert* a, const MeshVert* b, uint32_t extra)
{
    MeshEdge e;
    const bool swap = ComparePoints(a->mPos, b->mPos) > 0;
    e.mEnd[0] = swap ? b : a;
    e.mEnd[1] = swap ? a : b;
    e.mExtra = extra;
    return e;
}

void RenderMesh::BuildUniqueVerts()
{
    if (mNumPoints != 0 || mNumVerts <= 0)
        return;
    EnsureLengths();
    mPoints.assign(size_t(mNumVerts), MeshPoint{});
    for (int i = 0; i < mNumVerts; ++i)
        mPoints[size_t(i)] = mVerts[size_t(i)];
    std::stable_sort(mPoints.begin(), mPoints.end(),
                     [](const MeshPoint& a, const MeshPoint& b) { return ComparePoints(a.mPos, b.mPos) < 0; });
    int kept = 1;
    for (int i = 1; i < mNumVerts; ++i)
        if (ComparePoints(mPoints[size_t(i)].mPos, mPoints[size_t(kept - 1)].mPos) != 0)
            mPoints[size_t(kept++)] = mPoints[size_t(i)];
    mNumPoints = kept;
}

void RenderMesh::BuildUniqueEdges()
{
    if (mNumEdges != 0 || mNumVerts <= 0)
        return;
    EnsureLengths();
    mEdges.assign(size_t(mNumVerts), MeshEdge{});
    int count = 0;
    for (int fi = 0; fi < mNumFaces; ++fi)
    {
        const MeshFace& face = mFaces[size_t(fi)];
        const int n = face.mNumVerts;
        for (int i = 0; i < n; ++i)
        {
            const MeshVert* a = &mVerts[size_t(face.mFirstVert + i)];
            const MeshVert* b = &mVerts[size_t(face.mFirstVert + (i + 1) % n)];
            mEdges[size_t(count++)] = MakeEdge(a, b, a->mExtra);
        }
    }
    if (count == 0)
        return;
    std::stable_sort(mEdges.begin(), mEdges.begin() + count,
                     [](const MeshEdge& a, const MeshEdge& b) { return CompareEdges(a, b) < 0; });
    int kept = 1;
    for (int i = 1; i < count; ++i)
        if (CompareEdges(mEdges[size_t(i)], mEdges[size_t(kept - 1)]) != 0)
            mEdges[size_t(kept++)] = mEdges[size_t(i)];
    mNumEdges = kept;
}

std::unique_ptr<SimplePoly> RenderMesh::CreateSimplePoly(uint32_t flags)
{
    BuildUniqueVerts();
    if (mNumPoints < 2)
        return nullptr;
    const int faces = (flags & kNoFaces) ? 0 : std::max(mNumFaces, 0);
    if (!SimplePoly::CheckSize(mNumPoints, faces))
        return nullptr;
    auto poly = std::make_unique<SimplePoly>(mNumPoints, faces);
    for (int i = 0; i < mNumPoints; ++i)
        poly->mVerts[size_t(i)].SetPos(mPoints[size_t(i)].mPos);
    return poly;
}

// ---- Picks ----

MeshFace* GetMeshPickFace(RenderMesh* mesh, int type, int index)
{
    if (!mesh || type != RenderMesh::kPickFace || index < 0 || index >= mesh->mNumFaces)
        return nullptr;
    return &mesh->mFaces[size_t(index)];
}

const MeshEdge* GetMeshPickVertOrEdge(RenderMesh* mesh, int type, int index)
{
    if (!mesh || index < 0)
        return nullptr;
    if (type == RenderMesh::kPickEdge)
        return index < mesh->mNumEdges ? &mesh->mEdges[size_t(index)] : nullptr;
    if (type != RenderMesh::kPickSide || index >= mesh->mNumVerts)
        return nullptr;
    const MeshVert& corner = mesh->mVerts[size_t(index)];
    const MeshFace* face = mesh->GetFace(corner);
    if (!face || face->mNumVerts < 1)
        return nullptr;
    int next = index + 1;
    if (next >= face->mFirstVert + face->mNumVerts)
        next = face->mFirstVert;
    static MeshEdge side;
    side = RenderMesh::MakeEdge(&corner, &mesh->mVerts[size_t(next)], corner.mExtra);
    return &side;
}

const MeshPoint* RenderMesh::GetElement(RenderMesh* mesh, int type, int index)
{
    if (!mesh || index < 0)
        return nullptr;
    if (type == kPickPoint)
        return index < mesh->mNumPoints ? &mesh->mPoints[size_t(index)] : nullptr;
    if (type == kPickCorner)
        return index < mesh->mNumVerts ? &mesh->mVerts[size_t(index)] : nullptr;
    return nullptr;
}

// ---- The diagram's owners ----

void RenderMesh::GetOwnerColor(const void* owner, ColorRGB& color, float& opacity)
{
    float rgba[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    mCallbacks.faceColor(*static_cast<const MeshFace*>(owner), rgba);
    color = ColorRGB{rgba[0], rgba[1], rgba[2]};
    opacity = rgba[3];
}

bool RenderMesh::IsOwnerSelected(const void* owner)
{
    return mCallbacks.faceSelected(*static_cast<const MeshFace*>(owner));
}

bool RenderMesh::IsOwnerHidden(const void* owner)
{
    return mCallbacks.faceHidden(*static_cast<const MeshFace*>(owner));
}

int RenderMesh::GetOwnerIndex(const void* owner)
{
    return FaceIndex(static_cast<const MeshFace*>(owner));
}
