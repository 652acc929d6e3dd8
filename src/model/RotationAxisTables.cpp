/*
 * Copies the model's faces and vertices into flat tables, addressed by index, that the axis test
 * can walk in place of the records, and settles whether face images are unique. FillCentroidSums
 * takes tables allocated beforehand by MakeTables, or makes its own, and fills faces before
 * vertices, because the vertex pass reads the normals, corner sums and meta bytes of the face
 * pass. Both passes run in parts over index ranges and share just their atomic flags. The finished
 * tables go into mFilled, which ShareCentroidSums passes to another tester; ImagesUnique uses the
 * answer stored with them, or works it out once.
 */
#include "model/RotationAxisTester.h"

#include "kernel/HugePages.h"
#include "model/ElemList.h"
#include "model/RotationAxisPacking.h"

#include <atomic>

using rotation_axis::PlaceInModelArray;
using rotation_axis::ImagesUniqueAt;
using rotation_axis::kRowLength;
using rotation_axis::kOnRecord;
using rotation_axis::kMetaDone;
using rotation_axis::kMetaTemp;
using rotation_axis::kMetaRing;

namespace
{
static_assert(sizeof(RotationAxisTester::PackedVert) == 64, "a packed vertex fills one cache line");

std::unique_ptr<RotationAxisTester::Tables> NewTables(int numFaces, int numVerts)
{
    using R = RotationAxisTester;
    const size_t faces = size_t(std::max(numFaces, 0)), verts = size_t(std::max(numVerts, 0));
    auto tables = std::make_unique<R::Tables>();
    tables->faceNormals = PresentVector<Vec3D, LargeBlockAllocator<Vec3D>>(faces);
    tables->cornerSums = PresentVector<Vec3D, LargeBlockAllocator<Vec3D>>(faces);
    tables->centroidSums = PresentVector<Vec3D, LargeBlockAllocator<Vec3D>>(verts);
    tables->verts = PresentVector<R::PackedVert, LargeBlockAllocator<R::PackedVert>>(verts);
    // Rows have a fixed stride: the corners of face i start at i * kFaceRow, so no table of
    // offsets is needed. Slots past a face's count are not written by the fill.
    tables->faceCorners = PresentVector<int32_t, LargeBlockAllocator<int32_t>>(faces * R::kFaceRow);
    tables->faceMeta = PresentVector<uint8_t, LargeBlockAllocator<uint8_t>>(faces);
    return tables;
}

// The fill indexes the tables without checking bounds, so tables made for other counts are turned
// down here.
bool TablesFit(const RotationAxisTester::Tables& t, size_t faces, size_t verts)
{
    return t.faceNormals.size() == faces && t.cornerSums.size() == faces && t.centroidSums.size() == verts &&
           t.verts.size() == verts && t.faceCorners.size() == faces * RotationAxisTester::kFaceRow &&
           t.faceMeta.size() == faces;
}

// The meta byte of a record whose list has num entries, rows holding up to row.
uint8_t MetaOf(const SimpleElem& e, int num, int row)
{
    // A list of 3 that fits the row is stored as 3; a longer one, or a negative count, becomes
    // kOnRecord and readers go back to the record. The row must hold fewer than 15 entries, or a
    // full row would read as kOnRecord.
    uint8_t meta = num >= 0 && num <= row ? uint8_t(num) : kOnRecord;
    if (e.mFlags & SimpleElem::kDone)
        meta |= kMetaDone;
    if (e.mFlags & SimpleElem::kTemp)
        meta |= kMetaTemp;
    return meta;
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
    const int numVerts = std::max(mModel.mNumVerts, 0);
    const SimpleFace* faces = mModel.mFaces.get();
    const SimpleVert* verts = mModel.mVerts.get();
    const size_t n = size_t(numVerts);
    if (!made || !TablesFit(*made, size_t(numFaces), n))
    {
        // Freed before the new set is made, so that the two are not held in memory together.
        made.reset();
        made = NewTables(numFaces, numVerts);
    }
    Tables& t = *made;
    // The packed tables come from the passes that read every record already; an entry outside the
    // model's arrays leaves the walk on the records.
    std::atomic<bool> inArrays{true};
    ElemList::RunInParts(size_t(numFaces), [&](size_t begin, size_t end) {
        bool in = true;
        for (size_t i = begin; i < end; ++i)
        {
            const SimpleFace& f = faces[i];
            t.faceNormals[i] = f.mNormal;
            t.cornerSums[i] = f.GetVertexSum();
            const int num = f.mNum;
            const uint8_t meta = MetaOf(f, num, kFaceRow);
            int32_t* row = &t.faceCorners[i * kFaceRow];
            // Corners of a list too long for its row are looked up as well, since one outside the
            // array must still clear inArrays. A null corner is stored as -1 and does not count
            // against the walk.
            for (int c = 0; c < num; ++c)
            {
                const SimpleVert* v = f.GetVert(c);
                const int at = PlaceInModelArray(v, verts, numVerts);
                in = in && (at >= 0 || !v);
                if ((meta & kRowLength) != kOnRecord)
                    row[c] = at;
            }
            t.faceMeta[i] = meta;
        }
        if (!in)
            inArrays.store(false, std::memory_order_relaxed);
    });
    // ImagesUnique's answer comes from the same pass, which reads every vertex's faces already.
    auto normalOf = [&](const SimpleFace* f) -> const Vec3D& {
        const int at = PlaceInModelArray(f, faces, numFaces);
        return at >= 0 ? t.faceNormals[size_t(at)] : f->mNormal;
    };
    std::atomic<bool> unique{true};
    ElemList::RunInParts(n, [&](size_t begin, size_t end) {
        bool in = true;
        for (size_t i = begin; i < end; ++i)
        {
            const SimpleVert& v = verts[i];
            // After one vertex has failed, the test is skipped for the others, but the loop goes
            // on: they still need packing and their centroid sums.
            if (unique.load(std::memory_order_relaxed) && !ImagesUniqueAt(v, normalOf))
                unique.store(false, std::memory_order_relaxed);
            const int num = v.mNum;
            uint8_t meta = MetaOf(v, num, kVertRow);
            const bool inRow = (meta & kRowLength) != kOnRecord;
            if (v.mNextCoincident && v.mNextCoincident != &v)
            {
                meta |= kMetaRing;
                in = in && PlaceInModelArray(v.mNextCoincident, verts, numVerts) >= 0;
            }
            PackedVert& packed = t.verts[i];
            int32_t* row = packed.faces;
            // The sum as SumFaceCentroids makes it, term by term in list order.
            Vec3D sum;
            for (int k = 0; k < num; ++k)
            {
                const SimpleFace* f = v.GetFace(k);
                const int at = PlaceInModelArray(f, faces, numFaces);
                if (inRow)
                    row[k] = at;
                if (!f)
                    continue;
                in = in && at >= 0;
                // A face outside the array has no table entry, so its centroid comes from the
                // record. The sum stays right although the tables can no longer be walked.
                if (at < 0)
                {
                    Vec3AddTo(sum, f->GetCentroid());
                    continue;
                }
                // The centroid as GetCentroid makes it.
                const int row = t.faceMeta[size_t(at)] & kRowLength;
                const int corners = row == kOnRecord ? faces[at].mNum : row;
                // A corner sum of (6, 3, 0) over 3 corners gives the centroid (2, 1, 0). A face
                // without corners adds its sum undivided, which avoids a division by zero.
                Vec3D centroid = t.cornerSums[size_t(at)];
                if (corners > 0)
                    Vec3Div(centroid, centroid, corners);
                Vec3AddTo(sum, centroid);
            }
            packed.pos = v.mPos;
            packed.meta = meta;
            t.centroidSums[i] = sum;
        }
        if (!in)
            inArrays.store(false, std::memory_order_relaxed);
    });
    t.imagesUnique = unique.load();
    t.walkable = t.imagesUnique && inArrays.load();
    // 1 or 0 once the answer is known, negative before that, so ImagesUnique makes no pass of its
    // own after a fill.
    mImagesUnique = t.imagesUnique ? 1 : 0;
    mFilled = std::move(made);
}

// Both testers then read the same tables, so they must stand on the same model. A source without
// tables leaves this one without them too, but keeps its own answer on uniqueness.
void RotationAxisTester::ShareCentroidSums(const RotationAxisTester& from)
{
    mFilled = from.mFilled;
    if (mFilled)
        mImagesUnique = mFilled->imagesUnique ? 1 : 0;
}

bool RotationAxisTester::ImagesUnique()
{
    if (mImagesUnique >= 0)
        return mImagesUnique == 1;
    const int numFaces = mModel.mNumFaces;
    const SimpleFace* faces = mModel.mFaces.get();
    // Normals come from the tables only when their size matches the face count; otherwise each is
    // read from its face.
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
    // Kept for later calls, so a change to the faces after this point does not alter the answer.
    mImagesUnique = unique.load() ? 1 : 0;
    return mImagesUnique == 1;
}

