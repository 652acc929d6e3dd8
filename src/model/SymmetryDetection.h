#pragma once

#include "kernel/LinkNode.h"
#include "kernel/Vec3D.h"
#include "kernel/Progress.h"
#include "model/FoundRotations.h"
#include "model/RotationAxisTester.h"
#include "model/VertexFans.h"

#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

class SimpleElem;
class SimpleFace;
class SimplePoly;
class SimpleVert;
class SymGroup;

// One rotation axis found on a model's hull.
class FoundAxis : public LinkNode<FoundAxis>
{
public:
    int32_t mOrder = 1;
    Vec3D mDir;  // unit, the end from which the axis was found
};

// The axes found, highest order first; among axes of one order the one found last comes first.
class FoundAxisList
{
public:
    FoundAxisList() = default;
    ~FoundAxisList() { ListDeleteAll(mFirst, mLast); }
    FoundAxisList(const FoundAxisList&) = delete;
    FoundAxisList& operator=(const FoundAxisList&) = delete;

    // Whether dir or -dir is listed (within 1e-7).
    bool Listed(const Vec3D& dir) const;
    void Add(int order, const Vec3D& dir);
    int Count() const;

    FoundAxis* mFirst = nullptr;
    FoundAxis* mLast = nullptr;
};

// A new group of the kind the found axes imply (reflection kind Chiral), the model and its hull (when
// there is one) turned onto it (or, with KeepOrientation, the group onto the model). No axes: No
// Symmetry, nothing turned. Null for axis orders no group has.
std::unique_ptr<SymGroup> AlignSymmetries(SimplePoly& model, SimplePoly* hull, const FoundAxisList& found);

// The steps of SimplePoly::FindSymmetries, which runs them in order; apart so that each can be
// looked at.
class SymmetryDetection
{
public:
    explicit SymmetryDetection(SimplePoly& model);
    ~SymmetryDetection();
    SymmetryDetection(const SymmetryDetection&) = delete;
    SymmetryDetection& operator=(const SymmetryDetection&) = delete;

    // Merges (or links) vertices in one place, centres and scales the model, sets the normals and
    // builds the hull. False when there is no hull to take candidates from.
    bool Prepare();
    // Prepare in two parts: the model alone, then the hull.
    void PrepareModel();
    // On a big model that brings a group TakeKnownGroup may take, the tables its turn tests fill are
    // made on another thread meanwhile: call before PrepareModel.
    void MakeTablesAhead();
    bool BuildHull();
    // Takes the group the model brings (its own mSymGroup) when its turns hold on the model, their
    // types merged, so that neither hull nor candidates are needed; false leaves the search to do,
    // from the hull on. Only the icosahedral and octahedral kinds are taken: their rotations lie in
    // no other finite group's, so the model cannot have more than the group brings, and the mirror
    // is sought as always. Any other group may be a proper part of the model's (a tetrahedral one of
    // an octahedral), which only the search would see.
    bool TakeKnownGroup(const SymGroup& group);
    // Each adds the axes it finds and returns how many. The first takes the axes of faces and vertices
    // of more than ElementLookup::kFewEntries sides, highest first, from the hull or from the model's
    // own fan where the hull lost vertices too close for the tolerance: a main axis found before the
    // half turns across it lets them be recognised without a test each.
    // Whether points every turn of the model must leave in place rule out every turn the search
    // could test: two of them too far from one line through the centre for any axis, each a vertex
    // alone among the vertices in its count of faces or its distance from the centre, or the mean
    // corner of a face alone among the faces of as many corners in its distance. A model in general
    // position has such points; the searches for axes would find nothing there.
    bool NoTurnCanHold() const;
    int FindHighOrderAxes();
    int FindFaceAxes();
    int FindVertexAxes();
    int FindEdgeAxes();
    const FoundAxisList& Found() const { return mFound; }
    const SimplePoly* Hull() const { return mHull; }
    // The group, the reflections, the fans and the hemi faces. Null when any of them fails or the
    // user cancelled.
    std::unique_ptr<SymGroup> Finish(bool& reflectionFound);
    // Whether the user cancelled from the progress window; the steps then stop early.
    bool Cancelled() const { return mCancel.Seen(); }

private:
    // The highest order k dividing sides whose turn about the candidate's axis maps the model onto
    // itself, its types merged; 0 for none.
    int FindOrder(const SimpleFace* face, const SimpleVert* vert, int edge, const Vec3D& axis, int sides);
    // Lists the axes no candidate named: those of the confirmed turns' products, and the two-fold
    // axes of a dihedral group of high order (a hull that lost vertices too close for the tolerance
    // offers fewer edges and vertices than the group has axes).
    void CompleteFoundAxes();
    // The element of the model that the turn by 2*pi/k about the unit axis must fix, from which its
    // test grows: a vertex on the axis, or a face about it, with the axis's end and the side count
    // the test takes. False when there is none.
    struct TurnSeed
    {
        const SimpleFace* face = nullptr;
        const SimpleVert* vert = nullptr;
        Vec3D dir;
        int sides = 0;
    };
    bool FindTurnSeed(const Vec3D& axis, int k, TurnSeed& seed) const;
    void TakeTurn(const TurnSeed& seed, int k);
    // Confirms the turn by 2*pi/k about the unit axis from its seed. False when the turn fails or
    // there is no seed.
    bool ConfirmTurn(const Vec3D& axis, int k);
    // ConfirmTurn for both axes in turn, with a cancel check between.
    bool ConfirmTwoTurns(const Vec3D& first, const Vec3D& second, int k);

    SimplePoly& mModel;
    // The model itself when it is its own hull, else mHullCopy.
    SimplePoly* mHull = nullptr;
    std::unique_ptr<SimplePoly> mHullCopy;
    // The model's vertex face lists as they were while it serves as its own hull.
    std::vector<SimpleElem*> mModelLists;
    std::thread mTablesThread;
    std::unique_ptr<RotationAxisTester::Tables> mTablesAhead;
    // Its fans, walked when it proved to be its own hull; they spare the sort of its faces a walk.
    KnownFans mKnownFans;
    std::unique_ptr<RotationAxisTester> mTester;
    bool mKnownGroupTaken = false;
    bool mTypesFresh = false;  // every element still a type of its own, as PrepareModel leaves it
    FoundAxisList mFound;
    FoundRotations mRotations;
    ProgressCancelCheck mCancel;
};

// A measure of one element (its distance from the centre), with the class it is compared within (its
// count of corners) and its index.
struct ClassedValue
{
    int cls;
    double value;
    int index;
};
// The indices of the entries whose value lies more than apart from that of every other entry of its
// class, in the order of class and value. With most above 0 only the most entries of the highest
// values are sorted, and only those of them whose every neighbour within apart is among them are
// answered: entries far from the centre settle the checks for fixed points at a fraction of the cost.
std::vector<int> AloneInClass(std::vector<ClassedValue> entries, double apart, size_t most = 0);

// Orients the normals of faces through the centre by their neighbours, the same way for all faces of
// a type. False when such a face has no neighbour across its first edge.
bool FixHemiFaces(SimplePoly& model);
