/*
 * Holds the records of an indexed polyhedron and the model that owns them: allocating, linking,
 * growing, copying and finding them by position. Vertices and faces sit in two arrays and point
 * straight at each other, so growing an array means repointing lists, rings, images and the
 * selection, and dropping the edge records. A vertex given a position enters its owner's search
 * grid through InsertInTree; VertGrid clears or rebuilds that grid on its next use, steered by
 * mVertTree and mVertGridStale. FindOrCreateVert searches the grid first and takes a record from
 * GetVert when nothing matches.
 */
#include "model/SimplePoly.h"

#include "kernel/ColorRGB.h"
#include "kernel/HugePages.h"
#include "kernel/Messages.h"
#include "kernel/Strings.h"
#include "kernel/Tolerance.h"
#include "kernel/UnitSettings.h"
#include "kernel/WorkThreads.h"
#include "model/ElementDisplayOptions.h"
#include "model/Polytope4DCalls.h"
#include "model/SymGroup.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace
{
// Moves an element's image to its new record, keeping the image placed by the moved element.
void MoveImage(SimpleElem& to, SimpleElem& from)
{
    FaceImage* image = from.mImage.Get();
    // The new record takes its hold before the old one lets go, so the image keeps at least one
    // counted user throughout.
    to.mImage.Set(image);
    from.mImage.Set(nullptr);
    if (image && image->mOwner == &from)
        image->mOwner = &to;
}

// A new model takes the model scale of the measurement settings.
double CurrentModelScale()
{
    return GetUnitSettings().GetScale();
}

bool StartsWithNoCase(const char* text, const char* prefix)
{
    // Only the prefix's end stops the loop with success: a shorter text fails at its terminating
    // zero, and an empty prefix matches everything.
    for (; *prefix; ++text, ++prefix)
    {
        // The casts matter because tolower is undefined for negative char values, which bytes
        // above 127 can be.
        if (std::tolower(static_cast<unsigned char>(*text)) != std::tolower(static_cast<unsigned char>(*prefix)))
            return false;
    }
    return true;
}

void StoreText(std::string& out, const char* text)
{
    if (IsBlank(text))
        out.clear();
    else
        out = text;
}

constexpr size_t kMaxNameLength = 127;  // longer names keep 124 characters and "..."
constexpr size_t kMaxNameParts = 60;    // base and prefix together; beyond it the base is generic
}  // namespace

// ---------------------------------------------------------------------------------------------
// Element records

SimpleElem::SimpleElem(uint32_t flags, uint32_t color, uint32_t backColor)
    : mFlags(flags), mColor(color), mBackColor(backColor), mNextOfType(this)
{
}

int SimpleElem::CountOfKind() const
{
    if (!mOwner)
        return 0;
    return IsFace() ? mOwner->mNumFaces : mOwner->mNumVerts;
}

SimpleElem* SimpleElem::ElementOfKind(int i) const
{
    // The limit is the owner's count, not its capacity, so spare records past the count are out of
    // reach here.
    if (!mOwner || i < 0 || i >= CountOfKind())
        return nullptr;
    if (IsFace())
        return &mOwner->mFaces[i];
    return &mOwner->mVerts[i];
}

int SimpleElem::GetIndex() const
{
    if (!mOwner)
        return -1;
    if (IsFace())
    {
        const SimpleFace* first = mOwner->mFaces.get();
        const SimpleFace* self = static_cast<const SimpleFace*>(this);
        // Measured against the capacity, so a record past the count still has an index; callers
        // that need a counted one must compare with the count themselves, as GetLiveIndex does.
        if (!first || self < first || self >= first + mOwner->mFaceCapacity)
            return -1;
        return int(self - first);
    }
    const SimpleVert* first = mOwner->mVerts.get();
    const SimpleVert* self = static_cast<const SimpleVert*>(this);
    if (!first || self < first || self >= first + mOwner->mVertCapacity)
        return -1;
    return int(self - first);
}

void SimpleElem::SetText(const char* text)
{
    StoreText(mText, text);
}

void SimpleElem::CopyHeaderFrom(const SimpleElem& other)
{
    // kInTree lies outside kCopiedFlags, so a copied vertex is not mistaken for one already
    // entered in its own owner's tree. Flags this record already had stay set.
    mFlags |= other.mFlags & kCopiedFlags;
    mColor = other.mColor;
    mBackColor = other.mBackColor;
    mOpacity = other.mOpacity;
    CloneImageFrom(other, 0);
    mText = other.mText;
}

void SimpleElem::CloneImageFrom(const SimpleElem& other, uint32_t skipMask)
{
    FaceImage* image = other.mImage.Get();
    if (!image)
    {
        mImage.Set(nullptr);
        return;
    }
    FaceImage* clone = FaceImage::CloneFor(image, nullptr, &mImage);
    if (!clone || image->mOwner != clone->mOwner)
        return;  // an earlier element already placed this clone
    if (image->mOwner == &other)
    {
        clone->mOwner = this;
        return;
    }
    // The image is placed by another element of the other model: take the element at the same
    // place here, counting only the elements that skipMask does not leave out.
    int place = 0;
    // Turns the placing element into a place among the unskipped ones. If it is element 5 and
    // elements 1 and 3 carry a skipMask bit, elements 0, 2 and 4 are counted and place ends at 3.
    for (int i = 0; i < other.CountOfKind(); ++i)
    {
        const SimpleElem* e = other.ElementOfKind(i);
        if (e->mFlags & skipMask)
            continue;
        if (e == image->mOwner)
            break;
        ++place;
    }
    for (int i = 0; i < CountOfKind(); ++i)
    {
        SimpleElem* e = ElementOfKind(i);
        // The flag test comes first so that place only counts down on unskipped elements; place 3
        // picks the fourth of them.
        if ((e->mFlags & skipMask) == 0 && place-- == 0)
        {
            clone->mOwner = e;
            return;
        }
    }
}

// Each ring starts as the vertex linked to itself, so ring walks need no special case for a vertex
// that is alone.
SimpleVert::SimpleVert() : SimpleElem(0, 0x0080FF, 0xFF0080), mNextCoincident(this)
{
}

SimpleVert::~SimpleVert()
{
    if (mOwner)
        mOwner->mVertTree = nullptr;
}

SimpleFace* SimpleVert::GetFace(int k) const
{
    return static_cast<SimpleFace*>(mList[k]);
}

void SimpleVert::SetPosXYZ(double x, double y, double z)
{
    // The position must be stored before the vertex is entered, because the grid files it by
    // position.
    Vec3Set(mPos, x, y, z);
    if (mOwner)
        mOwner->InsertInTree(this);
}

void SimpleVert::SetPos(const Vec3D& pos)
{
    SetPosXYZ(pos.x, pos.y, pos.z);
}

int SimpleVert::CountLiveFaces() const
{
    int n = 0;
    for (int k = 0; k < mNum; ++k)
    {
        if (mList[k] && !(mList[k]->mFlags & kTemp))
            ++n;
    }
    return n;
}

bool SimpleVert::IsHidden() const
{
    if (mFlags & (kTemp | kHidden))
        return true;
    if (!GetElementDisplayOptions().mHideBetweenHiddenFaces)
        return false;
    // With the display option on, a vertex shows only while some listed face is neither Temp nor
    // Hidden. One with no faces at all falls through the loop and counts as hidden.
    for (int k = 0; k < mNum; ++k)
    {
        if (mList[k] && !(mList[k]->mFlags & (kTemp | kHidden)))
            return false;
    }
    return true;
}

bool SimpleVert::SamePos(const SimpleVert& other) const
{
    return Vec3Equal(mPos, other.mPos, kTol);
}

void SimpleVert::CopyFrom(const SimpleVert& other, bool withPosition)
{
    mUserData[0] = other.mUserData[0];
    mUserData[1] = other.mUserData[1];
    mSizeFactor = other.mSizeFactor;
    // The header first: a vertex at infinity must enter the search tree as one.
    CopyHeaderFrom(other);
    if (withPosition)
        SetPos(other.mPos);
}

void SimpleVert::MarkCoincident(uint32_t bits)
{
    SimpleVert* v = this;
    // The body runs before the test so that this vertex is marked too, even when it is alone in
    // its ring. The walk also ends at a null link.
    do
    {
        v->mFlags |= bits;
        v = v->mNextCoincident;
    } while (v && v != this);
}

void SimpleVert::UnmarkCoincident(uint32_t bits)
{
    SimpleVert* v = this;
    do
    {
        v->mFlags &= ~bits;
        v = v->mNextCoincident;
    } while (v && v != this);
}

SimpleFace::SimpleFace() : SimpleElem(kIsFace, 0x0000FF, 0x00FFFF), mNextCoincident(this)
{
}

int SimpleFace::GetLiveIndex() const
{
    const int index = GetIndex();
    // GetIndex gives -1 without an owner, so testing index < 0 first keeps mOwner from being read
    // when it is null.
    if (index < 0 || index >= mOwner->mNumFaces)
        return -999;
    int live = 0;
    for (int i = 0; i < index; ++i)
    {
        if (!(mOwner->mFaces[i].mFlags & kTemp))
            ++live;
    }
    // With faces 0 to 3 of which only face 1 is Temp, face 3 gives 2 and face 1 gives -1. A Temp
    // face with no live face before it gives 0.
    return (mFlags & kTemp) ? -live : live;
}

SimpleVert* SimpleFace::GetVert(int k) const
{
    return static_cast<SimpleVert*>(mList[k]);
}

// Discards the old corners first, so a failed allocation leaves an empty list with mNum 0 and the
// two still agree. Corner slots start null until SetVert fills them.
void SimpleFace::SetNumVerts(int n, int density)
{
    mList.reset();
    mNum = 0;
    mDensity = density;
    if (n <= 0)
    {
        // The model flag is only ever raised here; giving the face corners later does not take it
        // back.
        if (mOwner)
            mOwner->mFlags |= SimplePoly::kHasEmptyFaces;
        return;
    }
    mList.reset(new (std::nothrow) SimpleElem*[n]());
    if (!mList)
    {
        ErrorMessage("Out of memory for a face of %d vertices.", n);
        return;
    }
    mNum = n;
}

void SimpleFace::SetVert(int k, SimpleVert* vert)
{
    if (k < 0 || k >= mNum)
    {
        InternalError("SimpleFace::SetVert: index %d outside 0..%d", k, mNum - 1);
        return;
    }
    mList[k] = vert;
}

bool SimpleFace::SetVertByIndex(int k, int i)
{
    if (!mOwner)
        return false;
    // GetVert may grow the vertex array, but it passes the present face count to Grow, so the
    // faces stay put and this face remains valid. Vertex pointers fetched before the call do not
    // survive such growth.
    SimpleVert* vert = mOwner->GetVert(i);
    if (!vert)
        return false;
    SetVert(k, vert);
    return true;
}

// Corners, density and symmetry order are not taken over: the other face's corners point at its
// own model's vertices, so the caller sets this face's corners itself.
void SimpleFace::CopyFrom(const SimpleFace& other)
{
    mNormal = other.mNormal;
    CopyHeaderFrom(other);
}

int SimpleFace::CountCoincident() const
{
    int n = 0;
    const SimpleFace* f = this;
    do
    {
        ++n;
        f = f->mNextCoincident;
    } while (f && f != this);
    return n;
}

void SimpleFace::JoinCoincident(SimpleFace* other)
{
    if (!other || other == this)
        return;
    // Swapping the next links of two separate rings joins them, but within one ring it would split
    // it, so a face already in the ring must be found first.
    for (const SimpleFace* f = mNextCoincident; f != this; f = f->mNextCoincident)
    {
        if (f == other)
            return;
    }
    // For rings A-B and C-D, joining A and C gives A to D, D to C, C to B and B back to A.
    std::swap(mNextCoincident, other->mNextCoincident);
}

int SimpleFace::FindCoincidentVert(const SimpleVert* vert, int start) const
{
    if (!vert)
        return -1;
    // Compares places, not records, so another vertex lying at the same position also matches. A
    // start of -1 searches from corner 0, and passing the last answer back finds the next one.
    for (int k = start + 1; k < mNum; ++k)
    {
        if (k >= 0 && mList[k] && GetVert(k)->SamePos(*vert))
            return k;
    }
    return -1;
}

SimpleEdge::SimpleEdge() : mColor(ColorToRGB(GetElementDisplayOptions().mDefaultEdgeColor))
{
}

void SimpleEdge::SetText(const char* text)
{
    StoreText(mText, text);
}

// ---------------------------------------------------------------------------------------------
// Construction, strings and sizes

bool SimplePoly::CheckSize(int64_t numVerts, int64_t numFaces)
{
    // Both limits are inclusive, 1 << 23 being 8,388,608. Negative counts are refused with the
    // same message.
    if (numVerts >= 0 && numFaces >= 0 && numVerts <= kMaxElements && numFaces <= kMaxElements)
        return true;
    ErrorMessage("A model of %lld faces and %lld vertices is too large to be made.", (long long)numFaces,
                 (long long)numVerts);
    return false;
}

SimplePoly::SimplePoly(int numVerts, int numFaces) : SimplePoly(numVerts, numFaces, nullptr, nullptr)
{
}

// A failed allocation is reported to the user and leaves that count at 0, so a caller can tell
// from mNumVerts and mNumFaces whether it got its records.
SimplePoly::SimplePoly(int numVerts, int numFaces, void* vertBlock, void* faceBlock) : mScale(CurrentModelScale())
{
    AllocateVerts(numVerts, vertBlock);
    AllocateFaces(numFaces, faceBlock);
}

SimplePoly::~SimplePoly()
{
    // Clearing has to happen here, while all members still exist: the pools are declared after the
    // record arrays and would otherwise be destroyed before the records that borrow from them.
    Clear();
}

void SimplePoly::PoolFree::operator()(SimpleElem** block) const noexcept
{
    FreeLarge(block);
}

SimplePoly::ElemPtrPool SimplePoly::AllocatePool(size_t count)
{
    return ElemPtrPool(static_cast<SimpleElem**>(AllocateLarge(count * sizeof(SimpleElem*))));
}

bool SimplePoly::SetListsFromArrays(const int* faceStart, const int* corners, const int* vertStart,
                                    const int* vertFaces)
{
    // Each start array has one entry more than there are records, the last being the total. It is
    // not read when there are no records.
    const size_t numCorners = size_t(mNumFaces > 0 ? faceStart[mNumFaces] : 0);
    const size_t numListed = size_t(mNumVerts > 0 ? vertStart[mNumVerts] : 0);
    CornerPool cornerPool{AllocatePool(numCorners), numCorners};
    ElemPtrPool listPool = AllocatePool(numListed);
    // Both blocks are obtained before any record is touched, which is what lets a failure leave
    // the model unchanged.
    if (!cornerPool.block || !listPool)
        return false;
    // Record r lists targets[items[start[r]]] up to start[r + 1], a stretch of the block.
    const auto lend = [](auto& records, int count, const int* start, const int* items, auto& targets,
                         SimpleElem** block) {
        // Threads need no lock, since each record writes only itself and its own stretch of the
        // block. This relies on the starts never decreasing.
        RunInEqualRuns(size_t(std::max(count, 0)), kRecordsPerThread, [&](size_t begin, size_t end) {
            for (size_t r = begin; r < end; ++r)
            {
                // With starts 0, 3, 7, record 1 has first 3 and n 4, and so borrows entries 3 to 6
                // of the block.
                const int first = start[r], n = start[r + 1] - first;
                for (int k = 0; k < n; ++k)
                    block[first + k] = &targets[items[first + k]];
                if (n > 0)
                    records[r].mList.Borrow(block + first);
                else
                    records[r].mList.reset();
                records[r].mNum = n;
            }
        });
    };
    lend(mFaces, mNumFaces, faceStart, corners, mVerts, cornerPool.block.get());
    lend(mVerts, mNumVerts, vertStart, vertFaces, mFaces, listPool.get());
    // The new pool joins the list after the faces have switched to it, so the clean-up below sees
    // which older pools are still borrowed from. Moving the pool moves only the pointer, so
    // borrowed addresses hold.
    mCornerPools.push_back(std::move(cornerPool));
    if (mCornerPools.size() > 1)
        DropUnusedCornerPools();
    // This frees the previous block, so it must follow the lend that pointed the vertices at the
    // new one.
    mFaceListPool = std::move(listPool);
    return true;
}

void SimplePoly::DropUnusedCornerPools()
{
    std::vector<bool> used(mCornerPools.size(), false);
    // Goes up to the capacity because a record past the count may still borrow from a pool.
    for (int f = 0; f < mFaceCapacity; ++f)
    {
        const ElemPtrArray& list = mFaces[f].mList;
        if (!list.IsBorrowed())
            continue;
        for (size_t p = 0; p < mCornerPools.size(); ++p)
        {
            SimpleElem** block = mCornerPools[p].block.get();
            // A borrowed list is a stretch of a single block, so the address of its first entry
            // settles which pool it belongs to.
            if (list.get() >= block && list.get() < block + mCornerPools[p].size)
                used[p] = true;
        }
    }
    size_t kept = 0;
    // Packs the used pools to the front in order: if only pools 1 and 2 of three are used, they
    // move to places 0 and 1. When kept equals p the entry moves onto itself, which unique_ptr
    // survives.
    for (size_t p = 0; p < mCornerPools.size(); ++p)
    {
        if (used[p])
            mCornerPools[kept++] = std::move(mCornerPools[p]);
    }
    mCornerPools.resize(kept);
}

bool SimplePoly::AllocateVerts(int n, void* block)
{
    // The tree and grid point at the vertex records, so they are emptied before the records go.
    mVertTree = nullptr;
    mVertGrid.Release();
    mVertGridStale = false;
    mVerts.reset();
    // The counts drop to 0 before the new allocation, so a failure leaves a consistent model
    // without vertices.
    mNumVerts = mVertCapacity = 0;
    if (n <= 0)
    {
        // The caller has given the block away, so it is released here when no records will live in
        // it.
        FreeLarge(block);
        return true;
    }
    if (!mVerts.Make(size_t(n), this, block))
    {
        ErrorMessage("Out of memory for a model of %d vertices.", n);
        return false;
    }
    mNumVerts = mVertCapacity = n;
    return true;
}

bool SimplePoly::AllocateFaces(int n, void* block)
{
    mSelectedFace = nullptr;
    mFaces.reset();
    mNumFaces = mFaceCapacity = 0;
    if (n <= 0)
    {
        FreeLarge(block);
        return true;
    }
    if (!mFaces.Make(size_t(n), this, block))
    {
        ErrorMessage("Out of memory for a model of %d faces.", n);
        return false;
    }
    mNumFaces = mFaceCapacity = n;
    return true;
}

bool SimplePoly::AllocateEdges(int n)
{
    DropEdges();
    if (n <= 0)
        return true;
    mEdges.reset(new (std::nothrow) SimpleEdge[n]);
    if (!mEdges)
    {
        ErrorMessage("Out of memory for a model of %d edges.", n);
        return false;
    }
    mNumEdges = n;
    return true;
}

void SimplePoly::DropEdges()
{
    mEdges.reset();
    mNumEdges = 0;
}

// Taking the pointer by value keeps the polytope alive through Clear, even when it is the one this
// model already holds.
void SimplePoly::InitFromPolytope4D(std::shared_ptr<Polytope4D> polytope, bool takeScale)
{
    Clear();
    mPolytope4D = std::move(polytope);
    mFlags |= kFrom4D;
    if (takeScale && mPolytope4D)
        mScale *= GetPolytope4DCalls().takeScale(*mPolytope4D);
}

// The model flags and mScale are left as they are; a caller reusing the model must reset them
// itself if it needs to.
void SimplePoly::Clear()
{
    mPolytope4D.reset();
    mSymGroup.reset();
    mEdgeOrbits.reset();
    DropEdges();
    AllocateFaces(0);
    AllocateVerts(0);
    // No record is left to borrow from the pools.
    mCornerPools.clear();
    mFaceListPool.reset();
    mName.clear();
    mDualName.clear();
    mComments.clear();
    mLink.clear();
}

size_t SimplePoly::GetMemorySize(const SimplePoly* poly)
{
    if (!poly)
        return 0;
    // An estimate from the record counts: spare records, element texts, images and the 4D polytope
    // are not included.
    size_t size = sizeof(SimplePoly) + SymGroup::GetByteSize(poly->mSymGroup.get());
    for (const std::string* s : {&poly->mName, &poly->mDualName, &poly->mComments, &poly->mLink})
    {
        if (!s->empty())
            size += s->size() + 1;
    }
    for (int i = 0; i < poly->mNumVerts; ++i)
        size += sizeof(SimpleVert) + size_t(poly->mVerts[i].mNum) * sizeof(SimpleElem*);
    for (int i = 0; i < poly->mNumFaces; ++i)
        size += sizeof(SimpleFace) + size_t(poly->mFaces[i].mNum) * sizeof(SimpleElem*);
    size += size_t(poly->mNumEdges) * sizeof(SimpleEdge);
    return size;
}

void SimplePoly::SetNameText(std::string& out, const char* base, const char* prefix, bool forcePrefix,
                             const char* defaultBase)
{
    // The output is emptied before base is read, so base must not point into it. NameAsNewModel
    // copies its argument for this reason.
    out.clear();
    const bool blankPrefix = IsBlank(prefix);
    if (IsBlank(base))
    {
        if (blankPrefix)
            return;
        base = defaultBase;
    }
    // With a 10-character prefix, a base of 50 characters is kept, while one of 51 makes 61 and is
    // replaced by the default, leaving the prefix intact.
    if (!blankPrefix && std::strlen(base) + std::strlen(prefix) > kMaxNameParts)
        base = defaultBase;
    // A base that already begins with the prefix, in either case, does not get it twice unless
    // forcePrefix asks for it.
    if (prefix && (forcePrefix || !StartsWithNoCase(base, prefix)))
        out = prefix;
    out += base;
    // The limit on parts applies only with a prefix, so a long base on its own is what usually
    // arrives here.
    if (out.size() > kMaxNameLength)
    {
        out.resize(kMaxNameLength - 3);
        out += "...";
    }
}

void SimplePoly::SetName(const char* base, const char* prefix, bool forcePrefix)
{
    SetNameText(mName, base, prefix, forcePrefix, "Polyhedron");
}

void SimplePoly::SetDualName(const char* base, const char* prefix, bool forcePrefix)
{
    SetNameText(mDualName, base, prefix, forcePrefix, "Dual");
}

void SimplePoly::NameAsNewModel(const char* base, const char* prefix, bool forcePrefix)
{
    // base may be this model's own name.
    const std::string from = base ? base : "";
    SetName(from.c_str(), prefix, forcePrefix);
    mDualName.clear();
    mLink.clear();
}

void SimplePoly::SetComments(const char* text)
{
    StoreText(mComments, text);
}

void SimplePoly::SetLink(const char* text)
{
    StoreText(mLink, text);
}

void SimplePoly::SetSymGroup(const SymGroup* group)
{
    mSymGroup = SymGroup::Copy(group);
}

// ---------------------------------------------------------------------------------------------
// Access and growth

SimpleVert* SimplePoly::GetVert(int i)
{
    if (i < 0)
    {
        InternalError("GetVert: vertIdx %d < 0", i);
        return nullptr;
    }
    if (i >= mNumVerts)
    {
        if (!(mFlags & kMayGrow))
        {
            InternalError("GetVert: vertIdx %d >= mNumVerts %d", i, mNumVerts);
            return nullptr;
        }
        DropEdges();
        // Asking for vertex 8 of an 8-vertex model makes 26 records, and mNumVerts becomes 26, not
        // 9. All vertices move, so pointers fetched earlier are dead.
        if (!Grow(2 * i + 10, mNumFaces))
            return nullptr;
    }
    return &mVerts[i];
}

SimpleFace* SimplePoly::GetFace(int i)
{
    if (i < 0)
    {
        InternalError("GetFace: faceIdx %d < 0", i);
        return nullptr;
    }
    if (i >= mNumFaces)
    {
        if (!(mFlags & kMayGrow))
        {
            InternalError("GetFace: faceIdx %d >= mNumFaces %d", i, mNumFaces);
            return nullptr;
        }
        DropEdges();
        // Passing the present vertex count leaves the vertices where they are; only face pointers
        // held by the caller become invalid.
        if (!Grow(mNumVerts, 2 * i + 10))
            return nullptr;
    }
    return &mFaces[i];
}

bool SimplePoly::Grow(int newNumVerts, int newNumFaces)
{
    // Edge records point at the records that move.
    if (newNumVerts > mNumVerts || newNumFaces > mNumFaces)
        DropEdges();
    // The two steps are not undone together: when the faces cannot grow, the vertices stay
    // enlarged although the answer is false.
    return GrowVerts(newNumVerts) && GrowFaces(newNumFaces);
}

bool SimplePoly::GrowVerts(int newNumVerts)
{
    if (newNumVerts <= mNumVerts)
        return true;
    RecordArray<SimpleVert> grown;
    if (!grown.Make(size_t(newNumVerts), this))
    {
        ErrorMessage("Out of memory for a model of %d vertices.", newNumVerts);
        return false;
    }
    SimpleVert* old = mVerts.get();
    const int oldCount = mNumVerts;
    // Translates an old pointer by its place: old + 5 becomes &grown[5], whether or not that
    // record has been filled yet. Anything outside the array becomes the fallback, the record
    // itself for rings and null for face corners.
    auto remap = [&](SimpleVert* v, SimpleVert* otherwise) -> SimpleVert* {
        const ptrdiff_t i = v - old;
        return i >= 0 && i < newNumVerts ? &grown[i] : otherwise;
    };

    // Nulling the tree makes the first InsertInTree below start from an empty grid, with no
    // pointers to the old records left in it.
    mVertTree = nullptr;
    for (int i = 0; i < oldCount; ++i)
    {
        SimpleVert& from = old[i];
        SimpleVert& to = grown[i];
        to.mPos = from.mPos;
        // InsertInTree ignores a vertex that carries kInTree, so the flag is dropped here and the
        // old record's flag decides below whether to enter the new one.
        to.mFlags = from.mFlags & ~SimpleElem::kInTree;
        to.mId = from.mId;
        to.mNum = from.mNum;
        to.mList = std::move(from.mList);
        // The list has moved away, so the old count must not go on claiming entries.
        from.mNum = 0;
        to.mColor = from.mColor;
        to.mBackColor = from.mBackColor;
        to.mOpacity = from.mOpacity;
        MoveImage(to, from);
        to.mText = std::move(from.mText);
        to.mUserData[0] = from.mUserData[0];
        to.mUserData[1] = from.mUserData[1];
        to.mSizeFactor = from.mSizeFactor;
        to.mNextOfType = remap(static_cast<SimpleVert*>(from.mNextOfType), &to);
        to.mNextCoincident = remap(from.mNextCoincident, &to);
        if (from.mFlags & SimpleElem::kInTree)
            InsertInTree(&to);
    }
    for (int f = 0; f < mNumFaces; ++f)
    {
        SimpleFace& face = mFaces[f];
        for (int k = 0; k < face.mNum; ++k)
        {
            if (face.mList[k])
                face.mList[k] = remap(static_cast<SimpleVert*>(face.mList[k]), nullptr);
        }
    }
    // The old records must not empty the tree just rebuilt.
    for (int i = 0; i < mVertCapacity; ++i)
        old[i].mOwner = nullptr;
    mVerts = std::move(grown);
    mNumVerts = mVertCapacity = newNumVerts;
    return true;
}

bool SimplePoly::GrowFaces(int newNumFaces)
{
    if (newNumFaces <= mNumFaces)
        return true;
    RecordArray<SimpleFace> grown;
    if (!grown.Make(size_t(newNumFaces), this))
    {
        ErrorMessage("Out of memory for a model of %d faces.", newNumFaces);
        return false;
    }
    SimpleFace* old = mFaces.get();
    const int oldCount = mNumFaces;
    // Kept as an index because the pointer dies with the old array; no selection gives -1.
    const int selected = SimpleFace::GetIndex(mSelectedFace);
    auto remap = [&](SimpleFace* f, SimpleFace* otherwise) -> SimpleFace* {
        const ptrdiff_t i = f - old;
        return i >= 0 && i < newNumFaces ? &grown[i] : otherwise;
    };
    for (int i = 0; i < oldCount; ++i)
    {
        SimpleFace& from = old[i];
        SimpleFace& to = grown[i];
        to.mNum = from.mNum;
        to.mList = std::move(from.mList);
        from.mNum = 0;
        to.mDensity = from.mDensity;
        to.mRots = from.mRots;
        to.mFlags = from.mFlags;
        to.mId = from.mId;
        to.mColor = from.mColor;
        to.mBackColor = from.mBackColor;
        to.mOpacity = from.mOpacity;
        MoveImage(to, from);
        to.mText = std::move(from.mText);
        to.mNormal = from.mNormal;
        to.mNextOfType = remap(static_cast<SimpleFace*>(from.mNextOfType), &to);
        to.mNextCoincident = remap(from.mNextCoincident, &to);
    }
    for (int v = 0; v < mNumVerts; ++v)
    {
        SimpleVert& vert = mVerts[v];
        for (int k = 0; k < vert.mNum; ++k)
        {
            if (vert.mList[k])
                vert.mList[k] = remap(static_cast<SimpleFace*>(vert.mList[k]), nullptr);
        }
    }
    mFaces = std::move(grown);
    mNumFaces = mFaceCapacity = newNumFaces;
    // A selected face past the old count was not carried over, so the selection is dropped rather
    // than put on a blank record.
    mSelectedFace = selected >= 0 && selected < oldCount ? &mFaces[selected] : nullptr;
    return true;
}

// ---------------------------------------------------------------------------------------------
// The vertex search tree

int SimplePoly::CompareVertPos(const Vec3D& point, bool pointIsInf, const SimpleVert& vert, double tol)
{
    const bool vertIsInf = (vert.mFlags & SimpleElem::kInf) != 0;
    if (pointIsInf != vertIsInf)
        return pointIsInf ? 1 : -1;
    // The first axis that differs by more than tol decides. With tol 1e-7, x of 1 against
    // 1.00000005 counts as equal and y is compared next. Because of the tolerance, two points can
    // both match a vertex without matching each other.
    for (int axis = 0; axis < 3; ++axis)
    {
        if (point[axis] < vert.mPos[axis] - tol)
            return -1;
        if (point[axis] > vert.mPos[axis] + tol)
            return 1;
    }
    return 0;
}

SimpleVertGrid& SimplePoly::VertGrid()
{
    // Code that empties the tree only nulls mVertTree, so whatever the grid still holds is thrown
    // away here before use.
    if (!mVertTree)
    {
        mVertGrid.Clear();
        mVertGridStale = false;
    }
    else if (mVertGridStale)
    {
        mVertGridStale = false;
        mVertGrid.Clear();
        mVertGrid.Reserve(size_t(mVertCapacity));
        // Refiles every flagged vertex at its present position, spare records included. One the
        // grid refuses loses kInTree, so that the flag keeps meaning that the vertex is in the
        // grid.
        for (int i = 0; i < mVertCapacity; ++i)
        {
            SimpleVert& v = mVerts[i];
            if ((v.mFlags & SimpleElem::kInTree) && !mVertGrid.Insert(&v))
                v.mFlags &= ~SimpleElem::kInTree;
        }
    }
    return mVertGrid;
}

void SimplePoly::InsertInTree(SimpleVert* vert)
{
    TraceScope scope("InsertInTree");
    if (!vert || (vert->mFlags & SimpleElem::kInTree))
        return;
    // Fetching the grid through VertGrid first clears or rebuilds it, so the vertex is never added
    // to outdated cells.
    SimpleVertGrid& grid = VertGrid();
    // Builders enter most of the records they allocate: room for them all saves growing.
    if (!mVertTree)
        grid.Reserve(size_t(mVertCapacity));
    if (!grid.Insert(vert))
        return;
    // Besides naming the first vertex, this marks the tree as not empty; left null, the next
    // VertGrid call would wipe the grid.
    if (!mVertTree)
        mVertTree = vert;
    vert->mFlags |= SimpleElem::kInTree;
}

void SimplePoly::EnterAllInTree()
{
    if (mNumVerts <= 0)
        return;
    SimpleVert* verts = mVerts.get();
    RunInEqualRuns(size_t(mNumVerts), kRecordsPerThread, [verts](size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i)
            verts[i].mFlags |= SimpleElem::kInTree;
    });
    // Must be set for the rebuild to happen: with a null mVertTree, VertGrid would clear the grid
    // and forget that it was stale.
    if (!mVertTree)
        mVertTree = &mVerts[0];
    VertsMoved();
}

// Starting empty at nextIndex 0, a point at the origin becomes record 0 and nextIndex 1; a second
// point 5e-8 away returns record 0 and leaves nextIndex at 1. The record at nextIndex must not be
// in the tree yet, since InsertInTree passes over entered ones.
SimpleVert* SimplePoly::FindOrCreateVert(const Vec3D& pos, int& nextIndex, bool inf)
{
    TraceScope scope("FindOrCreateVert");
    if (SimpleVert* found = VertGrid().Find(pos, inf, kTol))
        return found;
    SimpleVert* vert = GetVert(nextIndex);
    if (!vert)
        return nullptr;
    ++nextIndex;
    // Set before SetPos, which files the vertex at once and must already know it as a point at
    // infinity.
    if (inf)
        vert->mFlags |= SimpleElem::kInf;
    vert->SetPos(pos);
    return vert;
}
