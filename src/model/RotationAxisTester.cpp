#include "model/RotationAxisTester.h"

#include "kernel/HugePages.h"
#include "kernel/Messages.h"
#include "kernel/Tolerance.h"
#include "model/AxisTurn.h"
#include "model/ElemList.h"
#include "model/SimpleAdjacency.h"
#include "model/SimplePoly.h"
#include "model/TypeMergeTable.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <optional>

namespace
{
using E = SimpleElem;
constexpr uint32_t kMerged = E::kEdgeTypeMark;  // scratch of the type merge

bool NormalFits(const Vec3D& a, const Vec3D& b)
{
    return Vec3Equal(a, b, kTol) || Vec3EqualNeg(a, b, kTol);
}

// The sweep's order: height along the axis, then squared distance from the centre (each within
// kTol), then index.
bool SweptBefore(const RotationAxisTester::Swept& a, const RotationAxisTester::Swept& b)
{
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

// The element's place in its array of count; -1 elsewhere. Compared as addresses, with the size a
// constant: the test asks for every element it meets.
template <class T>
int PlaceInModelArray(const T* e, const T* first, int count)
{
    const uintptr_t offset = uintptr_t(e) - uintptr_t(first);
    return first && offset < sizeof(T) * size_t(std::max(count, 0)) ? int(offset / sizeof(T)) : -1;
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
    auto at = [&](int k, const Vec3D& p) {
        const SimpleVert* v = other.GetVert(((k % n) + n) % n);
        return v && Vec3Equal(v->mPos, p, kTol);
    };
    Vec3D first;
    if (!image(0, first))
        return false;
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

// Whether no two faces round v can be the image of one face, nor v share its place. A face matches
// another only with its normal within kTol of the other's (or its opposite): when the normals round
// v lie further apart than twice that, no two faces there can match one image, nor a face its
// neighbour in place.
template <typename NormalOf>
bool ImagesUniqueAt(const SimpleVert& v, NormalOf normalOf)
{
    auto apart = [](const Vec3D& a, const Vec3D& b) {
        return !Vec3Equal(a, b, 2.0 * kTol) && !Vec3EqualNeg(a, b, 2.0 * kTol);
    };
    if (v.mFlags & E::kTemp)
        return true;
    if ((v.mNextCoincident && v.mNextCoincident != &v) || v.mNum > ElementLookup::kFewEntries)
        return false;
    for (int a = 0; a < v.mNum; ++a)
    {
        const SimpleFace* f = v.GetFace(a);
        if (!f)
            continue;
        const Vec3D& fn = normalOf(f);
        for (int b = a + 1; b < v.mNum; ++b)
        {
            const SimpleFace* g = v.GetFace(b);
            if (g && !apart(fn, normalOf(g)))
                return false;
        }
    }
    return true;
}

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
    // A passing test reaches every vertex and face: the tables never grow by copying.
    ReservePresent(mWork, size_t(std::max(maxOrder, 1)) * size_t(std::max(model.mNumVerts, 1)));
    ReservePresent(mFaceImages, mFaceDone.size());
    ReservePresent(mDoneVerts, mVertDone.size());
    ReservePresent(mDoneFaces, mFaceDone.size());
}

bool RotationAxisTester::IsDone(const SimpleVert* v) const
{
    return (v->mFlags & E::kDone) ||
           IsVisitMarkAt(mVertDone, PlaceInModelArray(v, mModel.mVerts.get(), mModel.mNumVerts));
}

bool RotationAxisTester::IsDone(const SimpleFace* f) const
{
    return (f->mFlags & E::kDone) ||
           IsVisitMarkAt(mFaceDone, PlaceInModelArray(f, mModel.mFaces.get(), mModel.mNumFaces));
}

bool RotationAxisTester::Usable(const SimpleVert* v) const
{
    return v && !(v->mFlags & E::kTemp) && !IsDone(v);
}

void RotationAxisTester::MarkDone(const SimpleVert* v)
{
    const int i = PlaceInModelArray(v, mModel.mVerts.get(), mModel.mNumVerts);
    if (SetVisitMarkAt(mVertDone, i))
        mDoneVerts.push_back(i);
}

void RotationAxisTester::MarkDone(const SimpleFace* f)
{
    const int i = PlaceInModelArray(f, mModel.mFaces.get(), mModel.mNumFaces);
    if (SetVisitMarkAt(mFaceDone, i))
        mDoneFaces.push_back(i);
}

void RotationAxisTester::Report(const char* text, bool dump)
{
    if (mHoldMessages)
    {
        mHeld.push_back({text, dump});
        return;
    }
    InternalError("%s", text);
    if (dump)
        SimplePoly::Dump(&mModel);
}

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

namespace
{
std::unique_ptr<RotationAxisTester::Tables> NewTables(int numFaces, int numVerts)
{
    using Present = LargeBlockAllocator<Vec3D>;
    auto tables = std::make_unique<RotationAxisTester::Tables>();
    tables->faceNormals = PresentVector<Vec3D, Present>(size_t(std::max(numFaces, 0)));
    tables->centroids = PresentVector<Vec3D, Present>(size_t(std::max(numFaces, 0)));
    tables->centroidSums = PresentVector<Vec3D, Present>(size_t(std::max(numVerts, 0)));
    return tables;
}
}  // namespace

std::unique_ptr<RotationAxisTester::Tables> RotationAxisTester::MakeTables(int numFaces, int numVerts) noexcept
{
    try
    {
        return NewTables(numFaces, numVerts);
    }
    catch (...)
    {
        // No room now: the fill makes its own.
        return nullptr;
    }
}

void RotationAxisTester::FillCentroidSums(std::unique_ptr<Tables> made)
{
    const int numFaces = std::max(mModel.mNumFaces, 0);
    const SimpleFace* faces = mModel.mFaces.get();
    const size_t n = size_t(std::max(mModel.mNumVerts, 0));
    if (!made || made->faceNormals.size() != size_t(numFaces) || made->centroids.size() != size_t(numFaces) ||
        made->centroidSums.size() != n)
    {
        made.reset();
        made = NewTables(numFaces, int(n));
    }
    auto filledHere = std::make_shared<Filled>();
    filledHere->faceNormals = std::move(made->faceNormals);
    filledHere->centroidSums = std::move(made->centroidSums);
    Filled& filled = *filledHere;
    // Each face's centroid once, not once for each of its corners.
    LargeVector<Vec3D>& centroids = made->centroids;
    ElemList::RunInParts(size_t(numFaces), [&](size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i)
        {
            const SimpleFace& f = faces[i];
            filled.faceNormals[i] = f.mNormal;
            centroids[i] = f.GetCentroid();
        }
    });
    // ImagesUnique's answer comes from the same pass, which reads every vertex's faces already.
    auto normalOf = [&](const SimpleFace* f) -> const Vec3D& {
        const int at = PlaceInModelArray(f, faces, numFaces);
        return at >= 0 ? filled.faceNormals[size_t(at)] : f->mNormal;
    };
    std::atomic<bool> unique{true};
    ElemList::RunInParts(n, [&](size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i)
        {
            // The sum as SumFaceCentroids makes it, term by term in list order.
            const SimpleVert& v = mModel.mVerts[int(i)];
            if (unique.load(std::memory_order_relaxed) && !ImagesUniqueAt(v, normalOf))
                unique.store(false, std::memory_order_relaxed);
            Vec3D sum;
            for (int k = 0; k < v.mNum; ++k)
            {
                const SimpleFace* f = static_cast<const SimpleFace*>(v.mList[k]);
                if (!f)
                    continue;
                const int at = PlaceInModelArray(f, faces, numFaces);
                Vec3AddTo(sum, at >= 0 ? centroids[size_t(at)] : f->GetCentroid());
            }
            filled.centroidSums[i] = sum;
        }
    });
    mFilled = std::move(filledHere);
    mImagesUnique = unique.load() ? 1 : 0;
}

void RotationAxisTester::ShareCentroidSums(const RotationAxisTester& from)
{
    mFilled = from.mFilled;
}

template <typename Visit>
void RotationAxisTester::ForFacesFacing(const SimpleVert& y, const Vec3D& normal, Visit visit)
{
    const int numFaces = mModel.mNumFaces;
    if (!mFilled || y.mNum > ElementLookup::kFewEntries || mFilled->faceNormals.size() != size_t(std::max(numFaces, 0)))
    {
        mLookup.ForFacesNear(y, ElementLookup::kNormal, normal, true, visit);
        return;
    }
    const SimpleFace* faces = mModel.mFaces.get();
    for (int t = 0; t < y.mNum; ++t)
    {
        const int at = PlaceInModelArray(static_cast<const SimpleFace*>(y.mList[t]), faces, numFaces);
        if (at >= 0 && !NormalFits(mFilled->faceNormals[size_t(at)], normal))
            continue;
        if (visit(t))
            return;
    }
}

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
    if (ok)
        CombineSameTypes(ImagesUnique());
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
        if (!before || !at || !after)
            continue;
        Vec3D in, out, turn;
        Vec3Sub(in, at->mPos, before->mPos);
        Vec3Sub(out, after->mPos, at->mPos);
        Vec3Cross(turn, in, out);
        const bool straight = Vec3Dot(in, out) > 0.0 && Vec3LengthSq(turn) <= kTol * kTol * Vec3LengthSq(in) * Vec3LengthSq(out);
        if (!straight)
            corners.push_back(at);
    }
}

bool RotationAxisTester::TestAxis(const SimpleFace* face, const SimpleVert* vert, int edge, const Vec3D& axis,
                                  int sides, int k)
{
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
                            if (!other || (other->mFlags & kMerged) || !LiesWhereTurned(*f, *other, normal, turn))
                                return false;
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

bool RotationAxisTester::CombineSameTypes(TypeMergeTable& table)
{
    const int k = mTestedOrder;
    if (k < 1)
        return true;
    for (const SimpleFace* f : mFaceImages)
    {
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

bool RotationAxisTester::ImagesUnique()
{
    if (mImagesUnique >= 0)
        return mImagesUnique == 1;
    const int numFaces = mModel.mNumFaces;
    const SimpleFace* faces = mModel.mFaces.get();
    const bool haveNormals = mFilled && mFilled->faceNormals.size() == size_t(std::max(numFaces, 0));
    auto normalOf = [&](const SimpleFace* f) -> const Vec3D& {
        const int at = haveNormals ? PlaceInModelArray(f, faces, numFaces) : -1;
        return at >= 0 ? mFilled->faceNormals[size_t(at)] : f->mNormal;
    };
    // Any run that meets a vertex against it settles the answer; the others may stop early.
    const size_t n = size_t(std::max(mModel.mNumVerts, 0));
    std::atomic<bool> unique{true};
    ElemList::RunInParts(n, [&](size_t begin, size_t end) {
        for (size_t i = begin; i < end && unique.load(std::memory_order_relaxed); ++i)
        {
            if (!ImagesUniqueAt(mModel.mVerts[int(i)], normalOf))
                unique.store(false, std::memory_order_relaxed);
        }
    });
    mImagesUnique = unique.load() ? 1 : 0;
    return mImagesUnique == 1;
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
    for (int j = 0; j < k; ++j)
        SetAxisTurnExact(mPowers[size_t(j)], unit, j, k);
    const int m = sides / k;
    if (sides != k * m)
        return false;

    // Seeds from the candidate; a seed that growth from an earlier one has reached is dropped.
    auto seed = [&](const std::vector<SimpleVert*>& group) {
        if (std::find(group.begin(), group.end(), nullptr) != group.end())
            return false;
        if (IsDone(group[0]))
            return true;
        const int start = mCount;
        for (SimpleVert* v : group)
            Append(v);
        return TestForSymmetry(k, start);
    };
    std::vector<SimpleVert*> group(static_cast<size_t>(k));
    if (vert && edge < 0)
    {
        std::fill(group.begin(), group.end(), ModelVert(vert));
        if (!seed(group))
            return false;
    }
    else if (face && edge < 0)
    {
        std::vector<const SimpleVert*> corners;
        for (int i = 0; i < face->mNum; ++i)
            corners.push_back(face->GetVert(i));
        if (int(corners.size()) != sides)
            corners = TurningCorners(*face);
        if (int(corners.size()) != sides)
            return false;
        for (int i = 0; i < m; ++i)
        {
            for (int j = 0; j < k; ++j)
                group[size_t(j)] = ModelVert(corners[size_t(i + j * m)]);
            if (!seed(group))
                return false;
        }
    }
    else if (face && edge >= 0 && k == 2 && face->mNum > 0)
    {
        group = {ModelVert(face->GetVert(edge % face->mNum)), ModelVert(face->GetVert((edge + 1) % face->mNum))};
        if (!seed(group))
            return false;
    }
    else
        return false;

    if (!SweepRemaining(unit, k))
        return false;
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
        if (!Usable(&v))
            continue;
        mSorted.push_back({Vec3Dot(v.mPos, axis), Vec3LengthSq(v.mPos), i, &v});
    }
    // A tolerant order need not be transitive; a merge sort never leaves the array for it.
    std::stable_sort(mSorted.begin(), mSorted.end(), SweptBefore);
    const size_t n = mSorted.size();
    for (size_t idx = 0; idx < n; ++idx)
    {
        SimpleVert* o = mSorted[idx].vert;
        if (IsDone(o))
            continue;
        const int start = mCount;
        Append(o);
        if (Vec3Parallel(o->mPos, axis, kTol))
        {
            for (int j = 1; j < k; ++j)
                Append(o);
        }
        else
        {
            for (int j = 1; j < k; ++j)
                Append(nullptr);
            int found = 1;
            for (size_t q = idx + 1; q < n && found < k; ++q)
            {
                SimpleVert* other = mSorted[q].vert;
                if (!WithinTol(mSorted[q].radiusSq, mSorted[idx].radiusSq, kTol) ||
                    !WithinTol(mSorted[q].height, mSorted[idx].height, kTol))
                    break;
                if (!Usable(other))
                    continue;
                for (int j = 1; j < k; ++j)
                {
                    Vec3D image;
                    mPowers[size_t(j)].Transform(image, o->mPos);
                    if (!Vec3Equal(image, other->mPos, kTol))
                        continue;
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
            SimpleVert* chosen = nullptr;
            SimpleVert* c = entry;
            do
            {
                if (Usable(c) && x->MatchesUnder(*c, p, mPowers[size_t(j)]))
                    chosen = c;
                c = c->mNextCoincident;
            } while (!chosen && c && c != entry);
            if (!chosen)
                return false;
            mWork[size_t(start + j)] = chosen;
        }
    }
    return TestForSymmetryR(k, start);
}

bool RotationAxisTester::TestImageGroup(int k, int start)
{
    SimpleVert* first = mWork[size_t(start)];
    if (!first)
        return false;
    if (k > 1)
    {
        Vec3D p = first->mPos;
        for (int i = 1; i < k; ++i)
        {
            mPowers[1].Transform(p, p);
            const SimpleVert* e = mWork[size_t(start + i)];
            if (!e || e->mNum != first->mNum || !Vec3Equal(e->mPos, p, kTol))
                return false;
        }
    }
    for (int i = 0; i < k; ++i)
        MarkDone(mWork[size_t(start + i)]);
    return true;
}

bool RotationAxisTester::TestForSymmetryR(int k, int start)
{
    if (!TestImageGroup(k, start))
        return false;
    // The end grows as neighbours' groups are added.
    for (int g = start; g < mCount; g += k)
    {
        SimpleVert* x = mWork[size_t(g)];
        for (int i = 0; i < x->mNum; ++i)
        {
            SimpleFace* f = x->GetFace(i);
            if (!f || f->mNum <= 0)
                continue;
            if (!IsDone(f))
            {
                mFaceImages.push_back(f);
                for (int j = 1; j < k; ++j)
                {
                    const Mat3& turn = mPowers[size_t(j)];
                    Vec3D normal, first;
                    turn.Transform(normal, f->mNormal);
                    turn.Transform(first, f->GetVert(0)->mPos);
                    SimpleFace* image = nullptr;
                    SimpleVert* y = mWork[size_t(g + j)];
                    SimpleVert* c = y;
                    do
                    {
                        ForFacesFacing(*c, normal, [&](int t) {
                            SimpleFace* other = c->GetFace(t);
                            if (other && f->MatchesUnder(*other, normal, first, turn))
                                image = other;
                            return image != nullptr;
                        });
                        c = c->mNextCoincident;
                    } while (!image && c && c != y);
                    if (!image)
                        return false;
                    mFaceImages.push_back(image);
                    MarkDone(image);
                }
                MarkDone(f);
            }

            const int at = mLookup.CornerIndex(*f, x);
            const int n = f->mNum;
            SimpleVert* before = at >= 0 ? f->GetVert((at + n - 1) % n) : nullptr;
            if (!before)
            {
                Report("TestForSymmetryR: firstAdj NULL", true);
                return false;
            }
            bool failed = false;
            if (GrowGroup(k, g, *f, before, failed))
            {
                SimpleVert* after = f->GetVert((at + 1) % n);
                if (after)
                    GrowGroup(k, g, *f, after, failed);
            }
            if (failed)
                return false;
        }
    }
    return true;
}

bool RotationAxisTester::GrowGroup(int k, int g, const SimpleFace& face, SimpleVert* o, bool& failed)
{
    if (!Usable(o))
        return false;
    const Vec3D faceSum = mLookup.CornerSum(face);
    const int start = mCount;
    Append(o);
    for (int j = 1; j < k; ++j)
        Append(nullptr);
    mCount = start;  // tentative until the group passes

    for (int j = 1; j < k; ++j)
    {
        const Mat3& turn = mPowers[size_t(j)];
        Vec3D normal, sum, place;
        turn.Transform(normal, face.mNormal);
        turn.Transform(sum, faceSum);
        turn.Transform(place, o->mPos);
        SimpleVert* y = mWork[size_t(g + j)];
        SimpleVert* image = nullptr;
        ForFacesFacing(*y, normal, [&](int t) {
            const SimpleFace* other = y->GetFace(t);
            if (!other || other->mNum != face.mNum || !NormalFits(other->mNormal, normal) ||
                !Vec3Equal(mLookup.CornerSum(*other), sum, kTol))
                return false;
            const int at = mLookup.CornerIndex(*other, y);
            if (at < 0)
                return false;
            const int n = other->mNum;
            SimpleVert* candidate = nullptr;
            for (int side = 0; side < 2 && !candidate; ++side)
            {
                SimpleVert* p = other->GetVert(side == 0 ? (at + n - 1) % n : (at + 1) % n);
                if (!p)
                {
                    Report(side == 0 ? "TestForSymmetryR: adj NULL (dec)" : "TestForSymmetryR: adj NULL (inc)", false);
                    failed = true;
                    return true;
                }
                if (p->mNum == o->mNum && Vec3Equal(p->mPos, place, kTol))
                    candidate = p;
            }
            if (!candidate)
                return false;
            Vec3D wanted;
            turn.Transform(wanted, CentroidSum(*o));
            if (Vec3Equal(CentroidSum(*candidate), wanted, kSymTol))
                image = candidate;
            return image != nullptr;
        });
        if (failed)
            return false;
        if (!image || IsDone(image))
            return false;
        mWork[size_t(start + j)] = image;
    }
    if (!TestImageGroup(k, start))
        return false;
    mCount = start + k;
    return true;
}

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
        if (IsDone(first))
            continue;
        std::vector<SimpleFace*> group = {first};
        Vec3D p = first->mNormal;
        for (int j = 1; j < k; ++j)
        {
            mPowers[1].Transform(p, p);
            SimpleFace* image = nullptr;
            for (size_t c = e; c < empties.size() && !image; ++c)
            {
                SimpleFace* other = empties[c];
                if (!IsDone(other) &&
                    ((other->mFlags ^ first->mFlags) & E::kPlaneThroughCentre) == 0 &&
                    Vec3Equal(other->mNormal, p, kTol))
                    image = other;
            }
            if (!image)
                return false;
            group.push_back(image);
        }
        for (SimpleFace* f : group)
            MarkDone(f);
        groups.push_back(std::move(group));
    }
    for (const std::vector<SimpleFace*>& group : groups)
    {
        for (size_t i = 1; i < group.size(); ++i)
            MergeTypes(group[0], group[i]);
    }
    return true;
}
