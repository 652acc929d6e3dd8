#pragma once

#include "kernel/DefaultInitAllocator.h"
#include "kernel/LargeBlockAllocator.h"
#include "kernel/Mat3.h"
#include "kernel/Vec3D.h"
#include "model/FaceType.h"

#include <cstdint>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

class ElemList;
class FaceType;
class FaceVert;
struct Mat3;
class SymGroup;

// The steps that make each face type of a side ready for its stellation diagram, run by the
// model's analysis once the faces are grouped into types: the types are ordered, their rotational
// symmetry is found, every face of a type gets a frame that is the symmetric image of the first
// face's frame (so that one diagram serves them all), reflexible types and mirror pairs of types
// are found, and the rings of coplanar faces are put in corresponding orders. Failures are internal
// errors; a step then leaves the type as far as it got.

// Negative when a comes first. The standard order: types whose first face lies at infinity last,
// coplanar copies after the others, then by the distance of the plane (a vertex: the squared
// distance of its point) from the centre, then as they were.
using FaceTypeComparator = int (*)(const FaceType* a, const FaceType* b);
int CompareFaceTypes(const FaceType* a, const FaceType* b);
// By the list index of the first faces.
int CompareFaceTypesByFirstFace(const FaceType* a, const FaceType* b);
// Sorts a side's list of types, first to last, and numbers them 0..n-1 in the new order.
void SortFaceTypes(FaceType*& first, FaceType*& last, FaceTypeComparator compare);

// The faces of one type, first face first.
using TypeFaces = std::span<FaceVert* const>;

// The faces of each type of a side in the order of its chain, first face first, found through the
// index table of the side's list: following the chains waits for each face in turn, which on a big
// model cost more than what the steps do with the faces. A type whose chain the list does not give
// in order is walked along its chain. Valid while the chains and the types' numbers stay as they are.
// The elements of a side as its types were made from their ids: grouped by type, each group in the
// order of the list, which is the order of the type's chain as made; the types and their ids in the
// order of the groups, and where each group starts.
struct TypeGroups
{
    std::vector<FaceVert*> elements;
    std::vector<const FaceType*> types;
    std::vector<int32_t> ids;      // ascending
    std::vector<uint32_t> starts;  // one more than the types
};

class TypeMembers
{
public:
    TypeMembers(const ElemList& list, const FaceType* firstType);
    // From the groups the types were made of, where no chain was relinked since but those of types
    // with a coplanar source, which are walked: the list itself is not read again.
    TypeMembers(const ElemList& list, const FaceType* firstType, TypeGroups&& groups);
    // Null for a type that was not in the side's list of types when this was made.
    const TypeFaces* Of(const FaceType* type) const;
    // Files the lists again after the side's types were sorted and renumbered, and takes the lists
    // of the types with a coplanar source (whose chains may start elsewhere now) and of types not
    // filed before from their chains: as a new TypeMembers would, without reading the whole list.
    void Refile(const FaceType* firstType);

    // Calls visit(type) for each type of the side's list that first heads, in the list's order.
    // A model of a type per element has its types scattered over memory in the order of the list,
    // and a walk along it waits for every type in turn: the table, when its numbers are the places
    // in the list (as the sorts leave them), gives them ahead to fetch.
    template <class Visit>
    void ForEachListed(FaceType* first, Visit visit) const
    {
        if (!InListOrder(first))
        {
            for (FaceType* t = first; t; t = t->mNextFaceType)
                visit(t);
            return;
        }
        constexpr size_t kAhead = 8;
        for (size_t i = 0; i < mTypes.size(); ++i)
        {
            if (i + kAhead < mTypes.size())
                __builtin_prefetch(mTypes[i + kAhead]);
            // The table's types are those of the list first heads, which the caller may change.
            visit(const_cast<FaceType*>(mTypes[i]));
        }
    }

    // Whether the table holds the list that first heads, in its order, numbered by place.
    bool InListOrder(const FaceType* first) const { return mListOrder && !mTypes.empty() && mTypes.front() == first; }

    // The first faces of the table's types (of those without a coplanar source, unless copies is
    // set), in the order of the element list the table was made from: a pass over them in that
    // order meets the elements one after another in memory, where the order of the types meets each
    // at random on a model of a type per element. Empty unless exactly count are found so.
    std::vector<FaceVert*> FirstFacesInListOrder(const FaceType* first, size_t count, bool copies) const;

private:
    // Points each type's list into block where inBlock(slot, type, begin, end) answers true with
    // its place there, and walks the chains of the others; the block is kept.
    template <class InBlock>
    void FileTypes(std::vector<FaceVert*>&& block, InBlock inBlock);
    // Walks the chains of the types numbered in slots into one new block, and points their lists
    // there.
    void WalkChains(const std::vector<size_t>& slots);

    const ElemList* mList = nullptr;
    std::vector<const FaceType*> mTypes;  // by number
    bool mListOrder = false;              // every type's number is its place in the list
    std::vector<TypeFaces> mFaces;       // by number, into mBlocks
    // A model without symmetry has a type per element: the lists share a few blocks rather than
    // holding a vector each. Moved in whole, a block keeps its place in memory.
    std::vector<std::vector<FaceVert*>> mBlocks;
};

// Finds the axis class of the group with an axis along the first face's normal (of the type's
// rotation order, when one is set) and records in each face the axis of that class through it.
// Without such a class the type has no rotation. Nothing once the class is known or for order 1.
void SetRotSym(FaceType* type, SymGroup* group, const TypeFaces* faces = nullptr);
// A group's rotations in their own order, the identity first (as GetNumberedOperation numbers
// them), each with its class and step: worked out once for the many types of one model.
class GroupTurns
{
public:
    explicit GroupTurns(const SymGroup& group);

    struct Turn
    {
        Mat3 m;
        int set, step;
    };
    std::vector<Turn> mTurns;
};

// Gives the first face its standard frame and every other face the image of that frame under the
// first rotation of the group that maps the first face onto it; each face records the number of
// that rotation (GetNumberedOperation).
// With faces (as TypeMembers gives them) the chain is not walked; with turns (of this group) the
// rotations are not worked out again.
void ReorientAxes(FaceType* type, const SymGroup* group, const TypeFaces* faces = nullptr,
                  const GroupTurns* turns = nullptr);
void SetRotSymAndReorientAxes(FaceType* type, SymGroup* group, const TypeFaces* faces = nullptr,
                              const GroupTurns* turns = nullptr);
// The same for every type of a side, from its first on, its faces as members gives them. The frames
// are found on up to threads threads (at most four; 0: as many as the side's size is worth), with
// the same result whatever their number.
void SetRotSymAndReorientAxesOfSide(FaceType* firstType, SymGroup* group, const TypeMembers& members,
                                    const GroupTurns& turns, int threads = 0);
// The rotation with that number: the group's rotations in their own order, the identity as 0.
// False past the last.
bool GetNumberedOperation(const SymGroup& group, int number, Mat3& out);

// Decides, under the reflections of the Poly's group, whether the type is its own mirror image
// (with the direction of its mirror line in the first face's frame when one lies in its plane) or
// which type is; a mirror partner's faces get frames reflected from this type's first face, so that
// its diagram is the mirror image of this one's. Nothing for a type that has its mirror type.
void CheckReflectivity(FaceType* type);
// The same for every type of a side, from its first on, finding each mirror image by its centre rather than by
// reading every face of the later types.
void CheckReflectivityOfSide(FaceType* firstType, const TypeMembers* members = nullptr);

// The faces of a side's types by centre, for CheckReflectivityOfSide: sorted grid cells far wider
// than the matching tolerance. Valid while the side's types, their faces and centres stay as they
// were when it was built.
class FaceCentreIndex
{
public:
    explicit FaceCentreIndex(FaceType* firstType, const TypeMembers* members = nullptr);
    // What the scan of the types from this one on, in list order, finds first: the type and face
    // that are the image of the type's first face under the reflection; nulls when none is.
    std::pair<FaceType*, FaceVert*> FindImage(FaceType* type, const Mat3& reflection) const;
    // Where the type's faces lie among the entries, in its list order; false for a type the index
    // does not hold.
    bool FacesOf(const FaceType* type, size_t& begin, size_t& end) const;
    FaceVert* Face(size_t entry) const { return mEntries[entry].face; }

private:
    struct Cell
    {
        int64_t x, y, z;
    };
    struct Entry
    {
        Cell cell;
        int typeOrder, faceOrder;
        FaceType* type;
        FaceVert* face;
    };
    static constexpr double kCell = 1.0 / 1024.0;
    static Cell CellOf(const Vec3D& p, double shift);
    static uint64_t HashOf(const Cell& c);
    // The entries and their hashes from the members of every type, on a few threads.
    void FillFromMembers(FaceType* firstType, const TypeMembers& members);

    // Entries stay in list order; the lookup goes through (cell hash, entry index) pairs grouped by the
    // top bits of the hash, far cheaper to move than the entries. Equal hashes of different cells are
    // told apart by the cell.
    UninitLargeVector<Entry> mEntries;
    // Trivial, so that neither the table nor the one its runs are dealt into is cleared before
    // every pair is written.
    struct HashOfEntry
    {
        uint64_t first;   // the cell's hash
        uint32_t second;  // the entry's index
    };
    UninitLargeVector<HashOfEntry> mByHash;
    // Where the pairs of each run of hashes sharing their top bits start (one entry more at the end):
    // a lookup searches a few pairs, not the whole table, whose binary search missed the cache at
    // nearly every step.
    std::vector<uint32_t> mRunStarts;
    int mRunShift = 63;
    struct TypePlace
    {
        int order;
        size_t begin, end;  // its entries
    };
    std::unordered_map<const FaceType*, TypePlace> mTypeOrder;
};
void CheckReflectivity(FaceType* type, const FaceCentreIndex* index);

// Orders every ring of coplanar faces of a side (its elements in the list, its types from
// firstType on) so that the rings of a type's faces correspond
// member by member under the type's symmetry; the first member of each ring stays its
// representative (the others are flagged Skip), and partners with the same centroid are flagged
// concentric.
void SortCoplanarFaces(ElemList* list, FaceType* firstType);
// A coplanar copy takes as its first face its face in the ring of its source's first face. False
// for a type that is no copy and when that face is not found (an internal error).
bool TakeCoplanarFirstFace(FaceType* type);
