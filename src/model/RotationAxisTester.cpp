/*
 * Tests whether a model maps onto itself when turned by steps of 1/k about an axis through the
 * origin, and merges the types of elements that the turn carries onto each other. mWork holds
 * vertices in groups of k, entry j being the image of entry 0 under mPowers[j]; groups grow from
 * seeds through neighbouring corners, then a sweep seeds what was not reached. The walk runs on
 * the records or on packed tables through a view type. mWork, mFaceImages and mTestedOrder keep a
 * passing result until the next test, so merging must come before it.
 */
#include "model/RotationAxisTester.h"

#include "kernel/FetchAhead.h"
#include "kernel/HugePages.h"
#include "kernel/Messages.h"
#include "kernel/Tolerance.h"
#include "model/AxisTurn.h"
#include "model/ElemList.h"
#include "model/FaceMatching.h"
#include "model/RotationAxisPacking.h"
#include "model/SimpleAdjacency.h"
#include "model/SimplePoly.h"
#include "model/TypeMergeTable.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <optional>

using rotation_axis::NormalFits;
using rotation_axis::PlaceInModelArray;
using rotation_axis::kRowLength;
using rotation_axis::kOnRecord;
using rotation_axis::kMetaDone;
using rotation_axis::kMetaTemp;
using rotation_axis::kMetaRing;

namespace
{
using E = SimpleElem;
constexpr uint32_t kMerged = E::kEdgeTypeMark;  // scratch of the type merge

// The sweep's order: height along the axis, then squared distance from the centre (each within
// kTol), then index.
bool SweptBefore(const RotationAxisTester::Swept& a, const RotationAxisTester::Swept& b)
{
    // Heights half a kTol apart count as equal and the squared distance decides; two kTol apart,
    // the height decides alone. Images that differ by rounding thus tie on both keys and fall back
    // to the index.
    if (a.height < b.height - kTol)
        return true;
    if (a.height > b.height + kTol)
        return false;
    if (a.radiusSq < b.radiusSq - kTol)
        return true;
    if (a.radiusSq > b.radiusSq + kTol)
        return false;
    return a.index < b.index;
}

// Whether other lies where m puts face, corners in either order: by place alone, since faces in
// one place may sit on different records of one point (the fans of a split vertex).
bool LiesWhereTurned(const SimpleFace& face, const SimpleFace& other, const Vec3D& normal, const Mat3& m)
{
    const int n = face.mNum;
    if (other.mNum != n || n <= 0 || !NormalFits(other.mNormal, normal))
        return false;
    auto image = [&](int k, Vec3D& out) {
        const SimpleVert* v = face.GetVert(k);
        if (v)
            m.Transform(out, v->mPos);
        return v != nullptr;
    };
    // The index wraps in both directions: with n = 4, k = -1 gives (-1 + 4) % 4 = 3 and k = 5
    // gives 1.
    auto at = [&](int k, const Vec3D& p) {
        const SimpleVert* v = other.GetVert(((k % n) + n) % n);
        return v && Vec3Equal(v->mPos, p, kTol);
    };
    Vec3D first;
    if (!image(0, first))
        return false;
    // Each corner of other that lies at the image of corner 0 is tried as a start, forwards and
    // backwards, since a corner may fit while the rest do not. With n = 4, i = 2 and d = -1,
    // corners 1, 2 and 3 of face must land on corners 1, 0 and 3 of other.
    for (int i = 0; i < n; ++i)
    {
        if (!at(i, first))
            continue;
        for (int d : {1, -1})
        {
            bool all = true;
            Vec3D p;
            for (int j = 1; j < n && all; ++j)
                all = image(j, p) && at(i + d * j, p);
            if (all)
                return true;
        }
    }
    return false;
}

// An index of -1 reads as unmarked, so an element outside the model's arrays does not count as
// done through these marks.
bool IsVisitMarkAt(const std::vector<uint8_t>& marks, int i)
{
    return i >= 0 && size_t(i) < marks.size() && marks[size_t(i)];
}

// Sets the mark at i, growing the marks as needed; false when it was set already or i is none.
bool SetVisitMarkAt(std::vector<uint8_t>& marks, int i)
{
    if (i < 0)
        return false;
    if (size_t(i) >= marks.size())
        marks.resize(size_t(i) + 1, 0);
    if (marks[size_t(i)])
        return false;
    marks[size_t(i)] = 1;
    return true;
}
}  // namespace

RotationAxisTester::RotationAxisTester(SimplePoly& model, int maxOrder)
    : mModel(model), mVertDone(size_t(std::max(model.mNumVerts, 0)), 0),
      mFaceDone(size_t(std::max(model.mNumFaces, 0)), 0), mLookup(model)
{
    // A passing test reaches every vertex and face: the tables never grow by copying. Each vertex
    // stands in the work array once, but a vertex on the axis k times: room for the worst case,
    // and pages made present for the usual one, a vertex a place with two on the axis and a group
    // on trial.
    const size_t order = size_t(std::max(maxOrder, 1)), verts = size_t(std::max(model.mNumVerts, 1));
    mWork.reserve(order * verts);
    // With maxOrder 6 and 100 vertices, 600 entries are reserved and the pages of the first
    // min(600, 100 + 18) = 118 are made present.
    PrefaultPages(mWork.data(), std::min(order * verts, verts + 3 * order) * sizeof(SimpleVert*));
    ReservePresent(mFaceImages, mFaceDone.size());
    ReservePresent(mDoneVerts, mVertDone.size());
    ReservePresent(mDoneFaces, mFaceDone.size());
}

// The records as the walk reads them.
struct RotationAxisTester::RecordView
{
    using Vert = SimpleVert*;
    using Face = SimpleFace*;
    static constexpr Vert kNoVert = nullptr;
    static constexpr Face kNoFace = nullptr;

    RotationAxisTester& tester;

    static bool IsNone(const SimpleElem* e) { return !e; }
    static Vert FromWork(SimpleVert* v) { return v; }
    static SimpleVert* VertPtr(Vert v) { return v; }
    static SimpleFace* FacePtr(Face f) { return f; }
    int VertIndex(Vert v) const { return PlaceInModelArray(v, tester.mModel.mVerts.get(), tester.mModel.mNumVerts); }
    int FaceIndex(Face f) const { return PlaceInModelArray(f, tester.mModel.mFaces.get(), tester.mModel.mNumFaces); }
    static bool VertFlagged(Vert v, uint32_t flag) { return (v->mFlags & flag) != 0; }
    static bool FaceFlagged(Face f, uint32_t flag) { return (f->mFlags & flag) != 0; }
    static int VertNum(Vert v) { return v->mNum; }
    static Face FaceAt(Vert v, int i) { return v->GetFace(i); }
    static const Vec3D& Pos(Vert v) { return v->mPos; }
    static Vert NextCoincident(Vert v) { return v->mNextCoincident; }
    Vec3D CentroidSum(Vert v) const { return tester.CentroidSum(*v); }
    static int FaceNum(Face f) { return f->mNum; }
    static const Vec3D& Normal(Face f) { return f->mNormal; }
    static Vert Corner(Face f, int i) { return f->GetVert(i); }
    Vec3D CornerSum(Face f) const { return tester.mLookup.CornerSum(*f); }
    int CornerIndex(Face f, Vert v) const { return tester.mLookup.CornerIndex(*f, v); }
    static bool Matches(Face f, Face other, const Vec3D& normal, const Vec3D& first, const Mat3& m)
    {
        return f->MatchesUnder(*other, normal, first, m);
    }
    // Empty, so that Walk can call the same three steps on either view.
    static void FetchRowAhead(Vert) {}
    static void FetchFacesAhead(Vert) {}
    static void FetchCornersAhead(Vert) {}
    // ForFacesNear by normal; with the normals filled, faces whose normal cannot fit are passed
    // over without reading their records, as every visit would turn them down.
    template <typename Visit>
    void ForFacesFacing(Vert y, const Vec3D& normal, Visit visit) const
    {
        // Visit receives a place in y's face list, not a face, and returns true to stop the
        // search. Long lists, and testers without tables of the right size, go through the lookup
        // instead.
        const int numFaces = tester.mModel.mNumFaces;
        const Tables* filled = tester.mFilled.get();
        if (!filled || y->mNum > ElementLookup::kFewEntries ||
            filled->faceNormals.size() != size_t(std::max(numFaces, 0)))
        {
            tester.mLookup.ForFacesNear(*y, ElementLookup::kNormal, normal, true, visit);
            return;
        }
        for (int i = 0; i < y->mNum; ++i)
        {
            const int at = FaceIndex(y->GetFace(i));
            // Null entries and faces outside the array give -1 and are still handed to visit,
            // which has to check for them itself.
            if (at >= 0 && !NormalFits(filled->faceNormals[size_t(at)], normal))
                continue;
            if (visit(i))
                return;
        }
    }
};

// The packed tables as the walk reads them: vertices and faces by index. The flags are those the
// records had when the tables were filled, which no one changes while a tester lives.
struct RotationAxisTester::TableView
{
    using Vert = int;
    using Face = int;
    // The same -1 that PlaceInModelArray gives for an element outside the array, so packed rows
    // and converted pointers need no translation before IsNone.
    static constexpr Vert kNoVert = -1;
    static constexpr Face kNoFace = -1;

    RotationAxisTester& tester;
    const Tables& t;

    static bool IsNone(int i) { return i < 0; }
    int IndexOf(const SimpleVert* v) const
    {
        return PlaceInModelArray(v, tester.mModel.mVerts.get(), tester.mModel.mNumVerts);
    }
    int IndexOf(const SimpleFace* f) const
    {
        return PlaceInModelArray(f, tester.mModel.mFaces.get(), tester.mModel.mNumFaces);
    }
    Vert FromWork(const SimpleVert* v) const { return IndexOf(v); }
    // Needs an index inside the array: kNoVert must be ruled out before this is called, and the
    // same goes for FacePtr.
    SimpleVert* VertPtr(Vert v) const { return &tester.mModel.mVerts[v]; }
    SimpleFace* FacePtr(Face f) const { return &tester.mModel.mFaces[f]; }
    static int VertIndex(Vert v) { return v; }
    static int FaceIndex(Face f) { return f; }
    bool VertFlagged(Vert v, uint32_t flag) const { return (t.verts[size_t(v)].meta & MetaBit(flag)) != 0; }
    bool FaceFlagged(Face f, uint32_t flag) const { return (t.faceMeta[size_t(f)] & MetaBit(flag)) != 0; }
    // Only kDone and kTemp have a bit in the meta byte. Another flag gives 0 here and would read
    // as not set even when the record carries it, so the walk must ask for no others through this
    // view.
    static uint8_t MetaBit(uint32_t flag) { return flag == E::kDone ? kMetaDone : flag == E::kTemp ? kMetaTemp : 0; }
    int VertNum(Vert v) const
    {
        const int n = t.verts[size_t(v)].meta & kRowLength;
        return n == kOnRecord ? VertPtr(v)->mNum : n;
    }
    Face FaceAt(Vert v, int i) const
    {
        // A list too long for its row was never packed; its entries are read from the record and
        // turned into indices. For a packed row, i must stay below VertNum, as the slots after it
        // are not written.
        if ((t.verts[size_t(v)].meta & kRowLength) == kOnRecord)
            return IndexOf(VertPtr(v)->GetFace(i));
        return t.verts[size_t(v)].faces[i];
    }
    const Vec3D& Pos(Vert v) const { return t.verts[size_t(v)].pos; }
    bool InRing(Vert v) const { return (t.verts[size_t(v)].meta & kMetaRing) != 0; }
    // The record is read only when the meta byte says that others share the place. For the rest
    // kNoVert ends the ring loop in Walk after one round.
    Vert NextCoincident(Vert v) const { return InRing(v) ? IndexOf(VertPtr(v)->mNextCoincident) : kNoVert; }
    const Vec3D& CentroidSum(Vert v) const { return t.centroidSums[size_t(v)]; }
    int FaceNum(Face f) const
    {
        const int n = t.faceMeta[size_t(f)] & kRowLength;
        return n == kOnRecord ? FacePtr(f)->mNum : n;
    }
    const Vec3D& Normal(Face f) const { return t.faceNormals[size_t(f)]; }
    Vert Corner(Face f, int i) const
    {
        if ((t.faceMeta[size_t(f)] & kRowLength) == kOnRecord)
            return IndexOf(FacePtr(f)->GetVert(i));
        return t.faceCorners[size_t(f) * kFaceRow + size_t(i)];
    }
    const Vec3D& CornerSum(Face f) const { return t.cornerSums[size_t(f)]; }
    // The first place of v among f's corners, as the lookup finds it.
    int CornerIndex(Face f, Vert v) const
    {
        // Short faces are searched in their packed row without touching the record; longer ones
        // are left to the lookup.
        const int n = FaceNum(f);
        if (n > ElementLookup::kFewEntries)
            return tester.mLookup.CornerIndex(*FacePtr(f), VertPtr(v));
        for (int i = 0; i < n; ++i)
        {
            if (Corner(f, i) == v)
                return i;
        }
        return -1;
    }
    bool Matches(Face f, Face other, const Vec3D& normal, const Vec3D& first, const Mat3& m) const
    {
        return FaceMatchesUnder(*this, f, other, normal, first, m);
    }
    void FetchRowAhead(Vert v) const
    {
        if (v < 0)
            return;
        FetchAhead(&t.verts[size_t(v)]);
        FetchAhead(&t.centroidSums[size_t(v)]);
    }
    // The faces and then their corners, for the stages of fetching ahead.
    void FetchFacesAhead(Vert v) const
    {
        ForRowFaces(v, [&](size_t f) {
            FetchAhead(&t.faceNormals[f]);
            FetchAhead(&t.faceCorners[f * kFaceRow]);
            FetchAhead(&t.cornerSums[f]);
        });
    }
    void FetchCornersAhead(Vert v) const
    {
        ForRowFaces(v, [&](size_t f) {
            const int corners = t.faceMeta[f] & kRowLength;
            for (int c = 0; c < corners && corners != kOnRecord; ++c)
            {
                const Vert corner = t.faceCorners[f * kFaceRow + size_t(c)];
                // The vertex itself is a corner of each face round it and was fetched in the row
                // stage, so only its neighbours are fetched here.
                if (corner >= 0 && corner != v)
                {
                    FetchAhead(&t.verts[size_t(corner)]);
                    FetchAhead(&t.centroidSums[size_t(corner)]);
                }
            }
        });
    }
    template <typename Fn>
    void ForRowFaces(Vert v, Fn fn) const
    {
        if (v < 0)
            return;
        const PackedVert& packed = t.verts[size_t(v)];
        const int n = packed.meta & kRowLength;
        // kOnRecord has to be ruled out: taken as a length it would mean 15 entries in a row that
        // was not filled.
        for (int i = 0; i < n && n != kOnRecord; ++i)
        {
            if (packed.faces[i] >= 0)
                fn(size_t(packed.faces[i]));
        }
    }
    template <typename Visit>
    void ForFacesFacing(Vert y, const Vec3D& normal, Visit visit) const
    {
        const int n = VertNum(y);
        if (n > ElementLookup::kFewEntries)
        {
            tester.mLookup.ForFacesNear(*VertPtr(y), ElementLookup::kNormal, normal, true, visit);
            return;
        }
        for (int i = 0; i < n; ++i)
        {
            const Face f = FaceAt(y, i);
            // A face index of -1 goes on to visit, which turns it down, so this view visits the
            // same places as the record view.
            if (f >= 0 && !NormalFits(t.faceNormals[size_t(f)], normal))
                continue;
            if (visit(i))
                return;
        }
    }
};

RotationAxisTester::RecordView RotationAxisTester::Records()
{
    return RecordView{*this};
}

// Two sources count: the kDone flag the record brought with it, and this tester's own marks.
// Keeping the marks of a test off the vertices lets several testers work on one model, and lets
// ClearMarks undo them without touching flags set elsewhere.
template <class View>
bool RotationAxisTester::IsDone(const View& view, typename View::Vert v) const
{
    return view.VertFlagged(v, E::kDone) || IsVisitMarkAt(mVertDone, view.VertIndex(v));
}

template <class View>
bool RotationAxisTester::IsFaceDone(const View& view, typename View::Face f) const
{
    return view.FaceFlagged(f, E::kDone) || IsVisitMarkAt(mFaceDone, view.FaceIndex(f));
}

// The test for none has to come first, since the other two read the vertex. Vertices flagged kTemp
// take no part in the symmetry and do not stop it either.
template <class View>
bool RotationAxisTester::Usable(const View& view, typename View::Vert v) const
{
    return !View::IsNone(v) && !view.VertFlagged(v, E::kTemp) && !IsDone(view, v);
}

// Lists an index only when its mark is new. A vertex on the axis stands in its group k times but
// is listed once, and ClearMarks resets just what is listed.
template <class View>
void RotationAxisTester::MarkDone(const View& view, typename View::Vert v)
{
    const int i = view.VertIndex(v);
    if (SetVisitMarkAt(mVertDone, i))
        mDoneVerts.push_back(i);
}

template <class View>
void RotationAxisTester::MarkFaceDone(const View& view, typename View::Face f)
{
    const int i = view.FaceIndex(f);
    if (SetVisitMarkAt(mFaceDone, i))
        mDoneFaces.push_back(i);
}

void RotationAxisTester::Report(const char* text, bool dump)
{
    if (mHoldMessages)
    {
        // Held in the order they arise, so a tester that runs on another thread prints nothing
        // itself. A dump asked for here is made when the messages are given out and shows the
        // model as it is then.
        mHeld.push_back({text, dump});
        return;
    }
    InternalError("%s", text);
    if (dump)
        SimplePoly::Dump(&mModel);
}

// Also ends the holding: a Report after this call goes out at once, and TestForSymmetry opens its
// trace scope again.
void RotationAxisTester::GiveHeldMessages()
{
    for (const auto& [text, dump] : mHeld)
    {
        InternalError("%s", text);
        if (dump)
            SimplePoly::Dump(&mModel);
    }
    mHeld.clear();
    mHoldMessages = false;
}

// A candidate's vertices are tied to this model by index alone, so the hull must number them as
// the model does. A null vertex or an index out of range gives null, which the seeding in
// TestRotation turns into a failed test.
SimpleVert* RotationAxisTester::ModelVert(const SimpleVert* hullVert) const
{
    const int i = hullVert ? hullVert->GetIndex() : -1;
    return i >= 0 && i < mModel.mNumVerts ? &mModel.mVerts[i] : nullptr;
}

const Vec3D& RotationAxisTester::CentroidSum(const SimpleVert& v)
{
    // Positions do not change while candidates are tested: each sum is worked out once.
    const size_t i = size_t(v.GetIndex());
    if (mFilled && i < mFilled->centroidSums.size())
        return mFilled->centroidSums[i];
    // Both arrays are sized at once to the full vertex count, so a reference returned earlier is
    // not moved by a later call. The vertex must belong to the model.
    if (mCentroidSums.size() <= i)
    {
        mCentroidSums.resize(size_t(mModel.mNumVerts));
        mHasCentroidSum.resize(size_t(mModel.mNumVerts), false);
    }
    if (!mHasCentroidSum[i])
    {
        mCentroidSums[i] = v.SumFaceCentroids();
        mHasCentroidSum[i] = true;
    }
    return mCentroidSums[i];
}

// Listed only on the first marking, so that ClearMarks finds each flagged element once. Unlike the
// done marks this one is written to the record itself and must be cleared before anyone else
// relies on the bit.
void RotationAxisTester::MarkMerged(SimpleElem* e)
{
    if (!(e->mFlags & kMerged))
        mMerged.push_back(e);
    e->mFlags |= kMerged;
}

void RotationAxisTester::ClearMarks()
{
    // Only what a test marked: a failing candidate should cost what it looked at, not the model.
    for (SimpleElem* e : mMerged)
        e->mFlags &= ~kMerged;
    mMerged.clear();
    for (const int i : mDoneVerts)
        mVertDone[size_t(i)] = 0;
    mDoneVerts.clear();
    for (const int i : mDoneFaces)
        mFaceDone[size_t(i)] = 0;
    mDoneFaces.clear();
}

// The groups end at mCount, not at mWork.size(): GrowGroup sets mCount back when a group fails,
// and the entries left behind are overwritten here.
void RotationAxisTester::Append(SimpleVert* v)
{
    if (size_t(mCount) < mWork.size())
        mWork[size_t(mCount)] = v;
    else
        mWork.push_back(v);
    ++mCount;
}

bool RotationAxisTester::TestAxisAndCombineSameTypes(const SimpleFace* face, const SimpleVert* vert, int edge,
                                                   const Vec3D& axis, int sides, int k)
{
    TraceScope scope("TestAxisAndCombineSameTypes");
    const bool ok = TestAxis(face, vert, edge, axis, sides, k);
    // ImagesUnique may need a pass over all vertices, so it is asked only once a candidate has
    // passed.
    if (ok)
        CombineSameTypes(ImagesUnique());
    // Needed after success as well as failure, because the merge leaves kMerged set on the faces
    // it has handled.
    ClearMarks();
    return ok;
}

std::vector<const SimpleVert*> TurningCorners(const SimpleFace& face)
{
    std::vector<const SimpleVert*> corners;
    TurningCorners(face, corners);
    return corners;
}

void TurningCorners(const SimpleFace& face, std::vector<const SimpleVert*>& corners)
{
    corners.clear();
    const int n = face.mNum;
    for (int i = 0; i < n; ++i)
    {
        const SimpleVert* before = face.GetVert((i + n - 1) % n);
        const SimpleVert* at = face.GetVert(i);
        const SimpleVert* after = face.GetVert((i + 1) % n);
        // A corner that is null or next to a null one is left out, since its turn cannot be
        // measured.
        if (!before || !at || !after)
            continue;
        Vec3D in, out, turn;
        Vec3Sub(in, at->mPos, before->mPos);
        Vec3Sub(out, after->mPos, at->mPos);
        Vec3Cross(turn, in, out);
        // The squared cross product against the squared lengths bounds the sine of the turn by
        // kTol, whatever the edge lengths. For (0,0), (1,0), (3,0) the cross product is 0 and the
        // dot product 2, so the middle corner is dropped. An edge that doubles back has a negative
        // dot product and stays a corner, as does one of zero length.
        const bool straight = Vec3Dot(in, out) > 0.0 && Vec3LengthSq(turn) <= kTol * kTol * Vec3LengthSq(in) * Vec3LengthSq(out);
        if (!straight)
            corners.push_back(at);
    }
}

bool RotationAxisTester::TestAxis(const SimpleFace* face, const SimpleVert* vert, int edge, const Vec3D& axis,
                                  int sides, int k)
{
    // Cleared first, so that after a failed test both forms of CombineSameTypes find an order
    // below 1 and merge nothing.
    mTestedOrder = 0;
    if (!TestRotation(face, vert, edge, axis, mTestedTurn, sides, k))
        return false;
    mTestedOrder = k;
    return true;
}

void RotationAxisTester::CombineSameTypes(bool imagesUnique)
{
    const int k = mTestedOrder;
    const Mat3& rotation = mTestedTurn;
    if (k < 1)
        return;
    if (imagesUnique)
    {
        // Each face's images are the ones the test found, and nothing else around the vertices
        // there can match: the merges are those of the search below, in its order, without reading
        // the faces round every image again. Face and vertex types merge apart, so the faces may
        // go first.
        for (size_t r = 0; r < mFaceImages.size(); r += size_t(k))
        {
            // Images are stored in runs of k with the original first: for k = 3 and six entries,
            // entry 0 merges with 1 and 2, and entry 3 with 4 and 5.
            for (int j = 1; j < k; ++j)
                MergeSmallerType(mFaceImages[r], mFaceImages[r + size_t(j)]);
        }
        for (int g = 0; g < mCount; g += k)
        {
            for (int j = 1; j < k; ++j)
                MergeSmallerType(mWork[size_t(g)], mWork[size_t(g + j)]);
        }
    }
    else
    {
        for (int g = 0; g < mCount; g += k)
        {
            SimpleVert* x = mWork[size_t(g)];
            for (int i = 0; i < x->mNum; ++i)
            {
                SimpleFace* f = x->GetFace(i);
                // A face already merged was handled from another vertex or as the image of an
                // earlier face; taking it again would repeat the search and join its ring twice.
                if (!f || (f->mFlags & kMerged) || f->mNum <= 0)
                    continue;
                MarkMerged(f);
                Vec3D normal = f->mNormal;
                Mat3 turn;
                // At j = 0 faces in the same place as f around x join its coincident ring and type;
                // at later j the images of f join its type.
                SimpleFace* previous = f;
                for (int j = 0; j < k; ++j)
                {
                    // The records in y's place hold the rest of a stack whose fans were split apart.
                    SimpleVert* const y = mWork[size_t(g + j)];
                    SimpleVert* at = y;
                    do
                    {
                        mLookup.ForFacesNear(*at, ElementLookup::kNormal, normal, true, [&](int t) {
                            SimpleFace* other = at->GetFace(t);
                            // The visitor returns false in every case, so the search does not stop
                            // at the first match: several faces may lie in one place and all of
                            // them have to join.
                            if (!other || (other->mFlags & kMerged) || !LiesWhereTurned(*f, *other, normal, turn))
                                return false;
                            // Null for the first match at j >= 1, because an image in another
                            // place must not enter f's ring. Further matches found at that same j
                            // then chain to each other.
                            if (previous)
                                other->JoinCoincident(previous);
                            MarkMerged(other);
                            MergeSmallerType(f, other);
                            previous = other;
                            return false;
                        });
                        at = at->mNextCoincident;
                    } while (at && at != y);
                    rotation.Transform(normal, normal);
                    Mat3 next;
                    // After this, normal and turn describe f turned by j + 1 steps, which is what
                    // the next entry of the group is compared with.
                    Mat3Mul(next, rotation, turn);
                    turn = next;
                    previous = nullptr;
                }
            }
            for (int j = 1; j < k; ++j)
                MergeSmallerType(x, mWork[size_t(g + j)]);
        }
    }
}

// Makes its merges in a table instead of on the records. It merges just the images the test found
// and searches for no others, so it matches the record version only where ImagesUnique holds.
bool RotationAxisTester::CombineSameTypes(TypeMergeTable& table)
{
    const int k = mTestedOrder;
    if (k < 1)
        return true;
    for (const SimpleFace* f : mFaceImages)
    {
        // All faces and vertices are looked up before the first merge, so false means the table is
        // unchanged and the caller can still take another way.
        if (table.FaceIndex(f) < 0)
            return false;
    }
    for (int i = 0; i < mCount; ++i)
    {
        if (table.VertIndex(mWork[size_t(i)]) < 0)
            return false;
    }
    // The merges of the unique-images case above, in its order.
    for (size_t r = 0; r < mFaceImages.size(); r += size_t(k))
    {
        const int first = table.FaceIndex(mFaceImages[r]);
        for (int j = 1; j < k; ++j)
            table.MergeFaces(first, table.FaceIndex(mFaceImages[r + size_t(j)]));
    }
    for (int g = 0; g < mCount; g += k)
    {
        const int first = table.VertIndex(mWork[size_t(g)]);
        for (int j = 1; j < k; ++j)
            table.MergeVerts(first, table.VertIndex(mWork[size_t(g + j)]));
    }
    return true;
}

bool RotationAxisTester::TestRotation(const SimpleFace* face, const SimpleVert* vert, int edge, const Vec3D& axis,
                                    Mat3& rotation, int sides, int k)
{
    ClearMarks();
    mCount = 0;
    mFaceImages.clear();
    if (k < 1)
        return false;
    Vec3D unit = axis;
    if (!Vec3Normalize(unit))
        return false;
    SetAxisTurnExact(rotation, unit, 1, k);
    mPowers.resize(size_t(k));
    // Each power is set directly from j and k rather than by multiplying the one before, so
    // rounding does not build up over the steps. Index 0 is the turn by no steps.
    for (int j = 0; j < k; ++j)
        SetAxisTurnExact(mPowers[size_t(j)], unit, j, k);
    // The number of corner groups on a candidate face: 6 sides with k = 3 give m = 2. With k = 4
    // the division gives 1, and 4 * 1 is not 6, so the candidate is turned down.
    const int m = sides / k;
    if (sides != k * m)
        return false;

    // Seeds from the candidate; a seed that growth from an earlier one has reached is dropped.
    auto seed = [&](const std::vector<SimpleVert*>& group) {
        if (std::find(group.begin(), group.end(), nullptr) != group.end())
            return false;
        if (IsDone(Records(), group[0]))
            return true;
        const int start = mCount;
        for (SimpleVert* v : group)
            Append(v);
        return TestForSymmetry(k, start);
    };
    std::vector<SimpleVert*> group(static_cast<size_t>(k));
    if (vert && edge < 0)
    {
        // A vertex candidate lies on its own axis and is its own image in every step, so it fills
        // the whole group.
        std::fill(group.begin(), group.end(), ModelVert(vert));
        if (!seed(group))
            return false;
    }
    else if (face && edge < 0)
    {
        std::vector<const SimpleVert*> corners;
        for (int i = 0; i < face->mNum; ++i)
            corners.push_back(face->GetVert(i));
        // Corners along a straight edge may make the face longer than the candidate's count. A
        // square with one extra point on an edge has 5 corners against 4 sides, and dropping the
        // straight one restores the 4.
        if (int(corners.size()) != sides)
            corners = TurningCorners(*face);
        if (int(corners.size()) != sides)
            return false;
        for (int i = 0; i < m; ++i)
        {
            // Corners m apart are images of each other: with 6 sides, k = 3 and m = 2, the first
            // group is corners 0, 2 and 4, and the second 1, 3 and 5.
            for (int j = 0; j < k; ++j)
                group[size_t(j)] = ModelVert(corners[size_t(i + j * m)]);
            if (!seed(group))
                return false;
        }
    }
    else if (face && edge >= 0 && k == 2 && face->mNum > 0)
    {
        // A half turn about an axis through an edge swaps its two ends, which is why k must be 2
        // here. The index wraps for the last edge: on a face with 4 corners, edge 3 joins corners
        // 3 and 0.
        group = {ModelVert(face->GetVert(edge % face->mNum)), ModelVert(face->GetVert((edge + 1) % face->mNum))};
        if (!seed(group))
            return false;
    }
    else
        return false;

    if (!SweepRemaining(unit, k))
        return false;
    // Must come last: it merges types on the model as soon as it passes, and nothing after it may
    // fail the candidate.
    return TestEmptyFaceImages(k);
}

bool RotationAxisTester::SweepRemaining(const Vec3D& axis, int k)
{
    // The keys are kept here, not on the vertices: a tester on another thread writes nothing the
    // model holds.
    mSorted.clear();
    for (int i = 0; i < mModel.mNumVerts; ++i)
    {
        SimpleVert& v = mModel.mVerts[i];
        if (!Usable(Records(), &v))
            continue;
        mSorted.push_back({Vec3Dot(v.mPos, axis), Vec3LengthSq(v.mPos), i, &v});
    }
    // A tolerant order need not be transitive; a merge sort never leaves the array for it.
    std::stable_sort(mSorted.begin(), mSorted.end(), SweptBefore);
    const size_t n = mSorted.size();
    for (size_t idx = 0; idx < n; ++idx)
    {
        SimpleVert* o = mSorted[idx].vert;
        if (IsDone(Records(), o))
            continue;
        const int start = mCount;
        Append(o);
        // A vertex on the axis does not move under the turn, so its group is the same vertex k
        // times.
        if (Vec3Parallel(o->mPos, axis, kTol))
        {
            for (int j = 1; j < k; ++j)
                Append(o);
        }
        else
        {
            // Slots are held open because images turn up in index order, not in order of the turn;
            // slot j must end up with the image under mPowers[j].
            for (int j = 1; j < k; ++j)
                Append(nullptr);
            int found = 1;
            for (size_t q = idx + 1; q < n && found < k; ++q)
            {
                SimpleVert* other = mSorted[q].vert;
                // A turn changes neither the height along the axis nor the distance from the
                // centre, so images are sought in the run of matching keys that follows. Nothing
                // before idx need be looked at: those vertices are done, or the test would have
                // failed already.
                if (!WithinTol(mSorted[q].radiusSq, mSorted[idx].radiusSq, kTol) ||
                    !WithinTol(mSorted[q].height, mSorted[idx].height, kTol))
                    break;
                if (!Usable(Records(), other))
                    continue;
                // Finds which step carries o to this vertex. For k = 4, a vertex one step round
                // fills slot 1 and one three steps round fills slot 3, whichever is met first.
                for (int j = 1; j < k; ++j)
                {
                    Vec3D image;
                    mPowers[size_t(j)].Transform(image, o->mPos);
                    if (!Vec3Equal(image, other->mPos, kTol))
                        continue;
                    // A second vertex in the same place is not counted, or found could reach k
                    // with a slot still null. Which of the two belongs in the group is settled by
                    // TestForSymmetry.
                    if (!mWork[size_t(start + j)])
                    {
                        mWork[size_t(start + j)] = other;
                        ++found;
                    }
                    break;
                }
            }
            if (found < k)
                return false;
        }
        if (!TestForSymmetry(k, start))
            return false;
    }
    return true;
}

bool RotationAxisTester::TestForSymmetry(int k, int start)
{
    // A test on another thread leaves the trace, which is no thread's to share, alone.
    std::optional<TraceScope> scope;
    if (!mHoldMessages)
        scope.emplace("TestForSymmetry");
    SimpleVert* x = mWork[size_t(start)];
    if (x->mNextCoincident && x->mNextCoincident != x)
    {
        // Positions alone cannot tell vertices in one place apart: their faces do.
        Vec3D p = x->mPos;
        for (int j = 1; j < k; ++j)
        {
            mPowers[1].Transform(p, p);
            SimpleVert* entry = mWork[size_t(start + j)];
            if (!entry || !Vec3Equal(entry->mPos, p, kTol))
                return false;
            // The entry may be any vertex of that place, so the ring round it is searched for one
            // still unused whose faces match those of x under this turn. The loop ends at a match,
            // at a null link, or back at the entry.
            SimpleVert* chosen = nullptr;
            SimpleVert* c = entry;
            do
            {
                if (Usable(Records(), c) && x->MatchesUnder(*c, p, mPowers[size_t(j)]))
                    chosen = c;
                c = c->mNextCoincident;
            } while (!chosen && c && c != entry);
            if (!chosen)
                return false;
            // The match replaces the entry, so the walk goes on from the vertex whose faces fit
            // and not from its neighbour in place.
            mWork[size_t(start + j)] = chosen;
        }
    }
    return TestForSymmetryR(k, start);
}

// Checks that the group's entries have as many faces as the first and lie at its turned positions.
// Marks are set only after all have passed, so a rejected group leaves none behind.
template <class View>
bool RotationAxisTester::TestImageGroup(const View& view, int k, int start)
{
    const typename View::Vert first = view.FromWork(mWork[size_t(start)]);
    if (View::IsNone(first))
        return false;
    if (k > 1)
    {
        Vec3D p = view.Pos(first);
        const int num = view.VertNum(first);
        for (int i = 1; i < k; ++i)
        {
            mPowers[1].Transform(p, p);
            const typename View::Vert e = view.FromWork(mWork[size_t(start + i)]);
            if (View::IsNone(e) || view.VertNum(e) != num || !Vec3Equal(view.Pos(e), p, kTol))
                return false;
        }
    }
    for (int i = 0; i < k; ++i)
        MarkDone(view, view.FromWork(mWork[size_t(start + i)]));
    return true;
}

bool RotationAxisTester::TestForSymmetryR(int k, int start)
{
    // One view serves the whole walk. Either way mWork and mFaceImages receive record pointers, so
    // the steps that follow need not know which view was used.
    if (WalksTables())
        return Walk(TableView{*this, *mFilled}, k, start);
    return Walk(Records(), k, start);
}

// Goes through the groups in the order they were added, matching the faces round the first vertex
// of each with faces round its images, and adding the neighbours it finds as new groups. It ends
// when no group is left, or at the first face without an image.
template <class View>
bool RotationAxisTester::Walk(const View& view, int k, int start)
{
    using Vert = typename View::Vert;
    using Face = typename View::Face;
    if (!TestImageGroup(view, k, start))
        return false;
    // The end grows as neighbours' groups are added.
    for (int g = start; g < mCount; g += k)
    {
        // The groups next in line are fetched ahead in stages, rows first, then their faces,
        // then the faces' corners, each once the stage before is in: the walk waits on little else.
        for (int j = 0; j < k && g + 3 * k + j < mCount; ++j)
            view.FetchRowAhead(view.FromWork(mWork[size_t(g + 3 * k + j)]));
        // For k = 4 and g = 0, the rows of entries 12 to 15, the faces of 8 to 11 and the corners
        // of 4 to 7 are fetched. Entry counts are checked against mCount, as slots beyond it may
        // be left from a failed group.
        for (int j = 0; j < k && g + 2 * k + j < mCount; ++j)
            view.FetchFacesAhead(view.FromWork(mWork[size_t(g + 2 * k + j)]));
        for (int j = 0; j < k && g + k + j < mCount; ++j)
            view.FetchCornersAhead(view.FromWork(mWork[size_t(g + k + j)]));
        const Vert x = view.FromWork(mWork[size_t(g)]);
        const int numFaces = view.VertNum(x);
        for (int i = 0; i < numFaces; ++i)
        {
            const Face f = view.FaceAt(x, i);
            if (View::IsNone(f) || view.FaceNum(f) <= 0)
                continue;
            // A face already done needs no second search for images, but its corners next to x are
            // still tried below, since they may lead to new vertices.
            if (!IsFaceDone(view, f))
            {
                mFaceImages.push_back(view.FacePtr(f));
                for (int j = 1; j < k; ++j)
                {
                    const Mat3& turn = mPowers[size_t(j)];
                    Vec3D normal, first;
                    turn.Transform(normal, view.Normal(f));
                    turn.Transform(first, view.Pos(view.Corner(f, 0)));
                    Face image = View::kNoFace;
                    const Vert y = view.FromWork(mWork[size_t(g + j)]);
                    Vert c = y;
                    // The image may hang on another record in the same place as y, so the ring is
                    // searched until a face matches or the walk is back at y.
                    do
                    {
                        view.ForFacesFacing(c, normal, [&](int t) {
                            const Face other = view.FaceAt(c, t);
                            if (!View::IsNone(other) && view.Matches(f, other, normal, first, turn))
                                image = other;
                            return !View::IsNone(image);
                        });
                        c = view.NextCoincident(c);
                    } while (View::IsNone(image) && !View::IsNone(c) && c != y);
                    if (View::IsNone(image))
                        return false;
                    // Appended in the order of j right after f, which keeps the runs of k that
                    // both merges count on. A failure may leave a run unfinished, but then
                    // mTestedOrder is 0 and nobody reads it.
                    mFaceImages.push_back(view.FacePtr(image));
                    // Marking the image keeps it from starting a run of its own when the walk
                    // reaches it from another vertex. A face that the axis passes through can be
                    // its own image and then fills its run alone.
                    MarkFaceDone(view, image);
                }
                MarkFaceDone(view, f);
            }

            const int at = view.CornerIndex(f, x);
            const int n = view.FaceNum(f);
            // Adding n - 1 instead of subtracting 1 keeps the index from going negative: with n =
            // 4 and at = 0 it gives 3. If x is not among the corners at all, before stays none and
            // the walk fails.
            const Vert before = at >= 0 ? view.Corner(f, (at + n - 1) % n) : View::kNoVert;
            if (View::IsNone(before))
            {
                Report("TestForSymmetryR: firstAdj NULL", true);
                return false;
            }
            // A neighbour that yields no group does not fail the test: it may be done already, and
            // if not, the sweep seeds it later. The flag is raised only when a face turns out to
            // have a null corner.
            bool failed = false;
            if (GrowGroup(view, k, g, f, before, failed))
            {
                const Vert after = view.Corner(f, (at + 1) % n);
                if (!View::IsNone(after))
                    GrowGroup(view, k, g, f, after, failed);
            }
            if (failed)
                return false;
        }
    }
    return true;
}

// Tries to add o, a neighbour on the given face, together with its k - 1 images. Each image is
// sought on the matching face round entry j of group g. Returns true only when a whole new group
// was added.
template <class View>
bool RotationAxisTester::GrowGroup(const View& view, int k, int g, typename View::Face face, typename View::Vert o,
                                   bool& failed)
{
    using Vert = typename View::Vert;
    using Face = typename View::Face;
    if (!Usable(view, o))
        return false;
    const Vec3D faceSum = view.CornerSum(face);
    const int start = mCount;
    Append(view.VertPtr(o));
    for (int j = 1; j < k; ++j)
        Append(nullptr);
    // Setting the end back hides the unfinished group from the walk while its slots stay in place
    // to be filled. An early return needs no clearing up.
    mCount = start;  // tentative until the group passes

    const int faceNum = view.FaceNum(face);
    const int oNum = view.VertNum(o);
    for (int j = 1; j < k; ++j)
    {
        const Mat3& turn = mPowers[size_t(j)];
        Vec3D normal, sum, place;
        turn.Transform(normal, view.Normal(face));
        turn.Transform(sum, faceSum);
        turn.Transform(place, view.Pos(o));
        const Vert y = view.FromWork(mWork[size_t(g + j)]);
        Vert image = View::kNoVert;
        view.ForFacesFacing(y, normal, [&](int t) {
            const Face other = view.FaceAt(y, t);
            // The count, normal and corner sum are cheap to compare and pick out the likely image
            // of the face before its corners are looked at.
            if (View::IsNone(other) || view.FaceNum(other) != faceNum || !NormalFits(view.Normal(other), normal) ||
                !Vec3Equal(view.CornerSum(other), sum, kTol))
                return false;
            const int at = view.CornerIndex(other, y);
            if (at < 0)
                return false;
            const int n = view.FaceNum(other);
            Vert candidate = View::kNoVert;
            // Normals may fit with opposite sense, in which case the corners run the other way
            // round, so the neighbour is sought on both sides of y.
            for (int side = 0; side < 2 && View::IsNone(candidate); ++side)
            {
                const Vert p = view.Corner(other, side == 0 ? (at + n - 1) % n : (at + 1) % n);
                if (View::IsNone(p))
                {
                    Report(side == 0 ? "TestForSymmetryR: adj NULL (dec)" : "TestForSymmetryR: adj NULL (inc)", false);
                    failed = true;
                    // Returning true stops the search at once, and the flag then makes Walk give
                    // up the candidate.
                    return true;
                }
                if (view.VertNum(p) == oNum && Vec3Equal(view.Pos(p), place, kTol))
                    candidate = p;
            }
            if (View::IsNone(candidate))
                return false;
            Vec3D wanted;
            // Position and face count may agree for several vertices in one place. The turned sum
            // of the centroids of the faces round o tells them apart; if it differs, the search
            // goes on with the next face.
            turn.Transform(wanted, view.CentroidSum(o));
            if (Vec3Equal(view.CentroidSum(candidate), wanted, kSymTol))
                image = candidate;
            return !View::IsNone(image);
        });
        if (failed)
            return false;
        // An image that already belongs to another group cannot be used again, so o is left for
        // the sweep.
        if (View::IsNone(image) || IsDone(view, image))
            return false;
        mWork[size_t(start + j)] = view.VertPtr(image);
    }
    if (!TestImageGroup(view, k, start))
        return false;
    // Only now does the group become part of the work list, where the loop in Walk will reach it.
    mCount = start + k;
    return true;
}

// Faces without corners hang on no vertex the walk could reach them from, so they are matched here
// by normal and by the kPlaneThroughCentre flag, and only if the model says it has some.
bool RotationAxisTester::TestEmptyFaceImages(int k)
{
    if (!(mModel.mFlags & SimplePoly::kHasEmptyFaces))
        return true;
    std::vector<SimpleFace*> empties;
    for (int i = 0; i < mModel.mNumFaces; ++i)
    {
        SimpleFace& f = mModel.mFaces[i];
        if (f.mNum == 0 && !(f.mFlags & E::kTemp))
            empties.push_back(&f);
    }
    std::vector<std::vector<SimpleFace*>> groups;
    for (size_t e = 0; e < empties.size(); ++e)
    {
        SimpleFace* first = empties[e];
        if (IsFaceDone(Records(), first))
            continue;
        std::vector<SimpleFace*> group = {first};
        Vec3D p = first->mNormal;
        for (int j = 1; j < k; ++j)
        {
            mPowers[1].Transform(p, p);
            SimpleFace* image = nullptr;
            // The search starts at the face itself, so one whose normal lies along the axis can be
            // its own image. Faces before it are already in groups.
            for (size_t c = e; c < empties.size() && !image; ++c)
            {
                SimpleFace* other = empties[c];
                // The flags must agree: both have kPlaneThroughCentre or neither has. Here the
                // normal must match in sense too; an opposite one does not count.
                if (!IsFaceDone(Records(), other) &&
                    ((other->mFlags ^ first->mFlags) & E::kPlaneThroughCentre) == 0 &&
                    Vec3Equal(other->mNormal, p, kTol))
                    image = other;
            }
            if (!image)
                return false;
            group.push_back(image);
        }
        // Marked only when the group is complete, so that a face can serve as its own image in
        // each step.
        for (SimpleFace* f : group)
            MarkFaceDone(Records(), f);
        groups.push_back(std::move(group));
    }
    // Merged in a second pass, after every empty face has found its images, so a failure above
    // leaves the types as they were.
    for (const std::vector<SimpleFace*>& group : groups)
    {
        for (size_t i = 1; i < group.size(); ++i)
            MergeTypes(group[0], group[i]);
    }
    return true;
}
