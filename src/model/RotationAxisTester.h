#pragma once

#include "kernel/LargeBlockAllocator.h"
#include "kernel/Mat3.h"
#include "kernel/Vec3D.h"
#include "model/ElementLookup.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class SimpleElem;
class SimpleFace;
class SimplePoly;
class SimpleVert;
class TypeMergeTable;

// The corners of a face where its outline turns: a hull may keep a point on one of its edges as a
// corner of a face, and such corners are left out of the count of its sides.
std::vector<const SimpleVert*> TurningCorners(const SimpleFace& face);
// The same into corners, emptied first: a pass over every face of a big hull keeps one vector.
void TurningCorners(const SimpleFace& face, std::vector<const SimpleVert*>& corners);


// Decides whether a turn by 2*pi/k about a candidate axis through the centre maps a model onto
// itself, and when it does merges the types of the vertices and faces the turn carries onto one
// another. Candidates come from the model's hull, whose vertex i is the model's vertex i. Symmetry
// detection owns one tester for its whole run, so that the work array is made once (and a second
// one for a while to test a turn beside it); the model must not move while a tester lives.
class RotationAxisTester
{
public:
    // A vertex the sweep takes, with its keys.
    struct Swept
    {
        double height;  // along the axis
        double radiusSq;
        int index;
        SimpleVert* vert;
    };

    RotationAxisTester(SimplePoly& model, int maxOrder);

    // The candidate is a hull face (vert null, edge -1), a hull vertex (face null, edge -1) or the
    // edge of a hull face from its vertex `edge` (vert being that vertex). sides: the face's vertex
    // count, the vertex's face count, or 2 for an edge. axis: unit.
    bool TestAxisAndCombineSameTypes(const SimpleFace* face, const SimpleVert* vert, int edge, const Vec3D& axis,
                                     int sides, int k);
    // TestAxisAndCombineSameTypes in its two halves. The test writes nothing the model holds (its
    // marks are the tester's own), so that testers of their own may test turns of one model on
    // several threads at once; with messages held, nothing reaches the user from there either. The
    // merge of a passed test (imagesUnique: what ImagesUnique says of the model) and ClearMarks
    // follow on the model's thread, in the order the tests would have run.
    bool TestAxis(const SimpleFace* face, const SimpleVert* vert, int edge, const Vec3D& axis, int sides, int k);
    void CombineSameTypes(bool imagesUnique);
    // The merges of a passed test of a model whose images are unique, made in the table; false,
    // with nothing merged, when an image is not an element of the model's arrays.
    bool CombineSameTypes(TypeMergeTable& table);
    void ClearMarks();
    // Whether no two faces round any vertex can be the image of one face (nor vertices share a
    // place); worked out once, as the model does not change while the tester lives.
    bool ImagesUnique();
    static constexpr int kVertRow = 6;
    static constexpr int kFaceRow = 4;
    // A vertex as the walk reads it, on a cache line of its own.
    struct PackedVert
    {
        Vec3D pos;
        int32_t faces[kVertRow];  // face indices
        uint8_t meta;             // the list's length and the flags the walk reads
        uint8_t unused[15];
    };
    // The tables FillCentroidSums writes, made present: on a big model they may be made on another
    // thread while the model is prepared. Null when there is no room.
    struct Tables
    {
        LargeVector<Vec3D> faceNormals;
        LargeVector<Vec3D> cornerSums;  // by face
        LargeVector<Vec3D> centroidSums;
        // What the walk over a big model reads of its records, packed by index: each record spreads
        // its position, lists and flags over several cache lines, and the walk waits on those reads.
        // A list too long for its row stays on its record.
        LargeVector<PackedVert> verts;
        LargeVector<int32_t> faceCorners;  // kFaceRow a face, vertex indices
        LargeVector<uint8_t> faceMeta;
        bool imagesUnique = false;
        // Whether the walk may read the packed tables: images unique, every entry in the model's arrays.
        bool walkable = false;
    };
    static std::unique_ptr<Tables> MakeTables(int numFaces, int numVerts) noexcept;
    // Every vertex's sum of face centroids, and every face's normal, at once on a few threads, for
    // tests that will walk the whole model (ImagesUnique's answer on the way), with the packed
    // tables the walk then reads; another tester of the same model may share them. In the tables
    // given where they fit the model as it now is, else in tables made here.
    void FillCentroidSums(std::unique_ptr<Tables> made = nullptr);
    void ShareCentroidSums(const RotationAxisTester& from);
    // Reports are kept until GiveHeldMessages, which gives them in order and lets later ones through.
    void HoldMessages() { mHoldMessages = true; }
    void GiveHeldMessages();

    // The test alone: fills the work array with image groups and hands back the turn. The last
    // test's marks go first.
    bool TestRotation(const SimpleFace* face, const SimpleVert* vert, int edge, const Vec3D& axis, Mat3& rotation,
                      int sides, int k);

    // The image groups of the last test: k entries X, R X, ..., R^(k-1) X each.
    const LargeVector<SimpleVert*>& Work() const { return mWork; }
    int Count() const { return mCount; }
    // The last test's faces with their images, k entries each, in the order the test reached them.
    const LargeVector<SimpleFace*>& FaceImages() const { return mFaceImages; }
    // Whether tests walk the packed tables that FillCentroidSums made, not the records.
    bool WalksTables() const { return mFilled && mFilled->walkable; }

private:
    // The walk reads the model through a view: its records, or the packed tables.
    struct RecordView;
    struct TableView;
    RecordView Records();

    void Append(SimpleVert* v);
    template <class View>
    bool IsDone(const View& view, typename View::Vert v) const;
    template <class View>
    bool IsFaceDone(const View& view, typename View::Face f) const;
    template <class View>
    bool Usable(const View& view, typename View::Vert v) const;
    template <class View>
    void MarkDone(const View& view, typename View::Vert v);
    template <class View>
    void MarkFaceDone(const View& view, typename View::Face f);
    void MarkMerged(SimpleElem* e);
    void Report(const char* text, bool dumpModel);
    const Vec3D& CentroidSum(const SimpleVert& v);
    SimpleVert* ModelVert(const SimpleVert* hullVert) const;
    bool TestForSymmetry(int k, int start);
    bool TestForSymmetryR(int k, int start);
    template <class View>
    bool Walk(const View& view, int k, int start);
    template <class View>
    bool TestImageGroup(const View& view, int k, int start);
    // Tries the group of X's neighbour O in F, built at the end of the work array; true when it
    // was taken. Sets failed for a broken face list.
    template <class View>
    bool GrowGroup(const View& view, int k, int g, typename View::Face face, typename View::Vert o, bool& failed);
    bool TestEmptyFaceImages(int k);
    bool SweepRemaining(const Vec3D& axis, int k);

    SimplePoly& mModel;
    // A walk of a big model fills tables of its size: their blocks come on huge pages made present
    // at once, or kept from an earlier pass of the build, where page-by-page first writes trap.
    LargeVector<SimpleVert*> mWork;
    int mCount = 0;
    std::vector<Mat3> mPowers;  // the turn's powers 0 .. k-1
    LargeVector<Swept> mSorted;
    // The current test's visit marks, by vertex and face index, and the elements marked.
    std::vector<uint8_t> mVertDone;
    std::vector<uint8_t> mFaceDone;
    LargeVector<int> mDoneVerts;
    LargeVector<int> mDoneFaces;
    std::vector<SimpleElem*> mMerged;  // elements carrying the type merge's flag
    Mat3 mTestedTurn;
    int mTestedOrder = 0;  // of the last test passed; 0 when it failed
    bool mHoldMessages = false;
    std::vector<std::pair<const char*, bool>> mHeld;  // text, and whether the model is dumped
    std::vector<Vec3D> mCentroidSums;   // by vertex index, one by one while none are filled
    std::vector<bool> mHasCentroidSum;
    // Filled at once, and shared between testers.
    std::shared_ptr<const Tables> mFilled;
    // The last test's faces with their images: k entries f, R f, ..., R^(k-1) f each, in the order
    // the test reached them.
    LargeVector<SimpleFace*> mFaceImages;
    int mImagesUnique = -1;  // unknown
    ElementLookup mLookup;
};
