/*
 * Checks the elements a polyhedron model is made of, the linked lists that hold them, and the
 * grouping of faces into types. Tests use whole solids from BuildPoly or single elements made with
 * new, which join their model's list on construction unless marked as unlinked. Many tests get an
 * answer twice, once by following raw links and once through a table or lookup, so that a table
 * lagging behind a change shows. Faces and vertices share one base, and a flag or side argument of
 * true means the dual view, where vertices act as faces. Options, render settings and the trace
 * sink are global, so tests that change them put them back.
 */
#include "ElementFixtures.h"
#include "kernel/Messages.h"
#include "kernel/Palette.h"
#include "kernel/RenderSettings.h"
#include "kernel/ScriptedServices.h"
#include "kernel/Tolerance.h"
#include "model/Edge.h"
#include "model/ElementDisplayOptions.h"
#include "model/Face.h"
#include "model/FaceType.h"
#include "model/FaceTypePreparation.h"
#include "model/Poly.h"
#include "model/PolySide.h"
#include "model/PolyTemplate.h"
#include "model/StellationOptions.h"
#include "model/SymGroup.h"
#include "model/Vert.h"
#include "support/PolyBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <atomic>
#include <initializer_list>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace poly_element_test
{
namespace
{
void ExpectVec(const Vec3D& v, double x, double y, double z)
{
    // Compares exactly and without tolerance, so a remainder of 1e-8 where a zero is due fails.
    EXPECT_EQ(v.x, x);
    EXPECT_EQ(v.y, y);
    EXPECT_EQ(v.z, z);
}

// Restores the display and stellation options a test changes.
class OptionsGuard
{
public:
    OptionsGuard() : mDisplay(GetElementDisplayOptions()), mStellation(GetStellationOptions()) {}
    ~OptionsGuard()
    {
        GetElementDisplayOptions() = mDisplay;
        // The stellation options are a plain int of flags, written back through their own store
        // function, while the display options are assigned through a reference.
        StoreStellationOptions(mStellation);
    }

private:
    ElementDisplayOptions mDisplay;
    int mStellation;
};

// RecordTrace has no object to write to, so its lines land in this shared list. A test must clear
// it before installing the sink, or it sees the lines of an earlier test.
std::vector<std::string> gTrace;
void RecordTrace(const char* text)
{
    gTrace.push_back(text);
}

// A face of n corners with the corners and edges given, outside any model topology.
struct Polygon
{
    Poly poly;
    Face* face = nullptr;
    std::vector<Vert*> corners;
    CountedArray<Edge> edges;

    explicit Polygon(int n)
    {
        face = new Face(&poly, nullptr, n);
        // Sized once, before the loop takes addresses of its elements; a later resize could leave
        // the face's edge pointers dangling.
        edges.Resize(n);
        for (int i = 0; i < n; ++i)
        {
            // With y fixed at 1 the points are distinct and none lies at the origin, so no corner
            // is flagged as infinite.
            Vec3D p{double(i), 1.0, 0.0};
            Vert* v = new Vert(&poly, p, 1);
            // The corner's single slot points back at the face, because reversing a face also
            // changes the orientation bytes its corners hold for it.
            v->mNeighbours[0] = face;
            corners.push_back(v);
            face->mNeighbours[i] = v;
            face->mEdges[i] = &edges[i];
        }
    }
    // Corner and edge positions of the face, by the corner's own index.
    std::vector<int> CornerOrder() const
    {
        std::vector<int> order;
        for (int i = 0; i < face->mNumSides; ++i)
            order.push_back(face->mNeighbours[i]->mIndex);
        return order;
    }
    std::vector<int> EdgeOrder() const
    {
        std::vector<int> order;
        // An edge's place in the array is its original number, found by subtracting the array's
        // start from the pointer.
        for (int i = 0; i < face->mNumSides; ++i)
            order.push_back(int(face->mEdges[i] - edges.begin()));
        return order;
    }
};

// The faces of a cube built into poly, in list order.
std::vector<FaceVert*> CubeFacesInListOrder(Poly& poly)
{
    // The last argument leaves out the edge records, which the type tests do not need.
    BuildPoly(poly, CubeSpec(), false);
    std::vector<FaceVert*> faces;
    for (FaceVert* e = poly.mFaces.mFirst; e; e = e->mNext)
        faces.push_back(e);
    return faces;
}
}  // namespace

TEST(VertTest, PositionsSnapToZeroAndSetTheDualPlane)
{
    Poly poly;
    // The x of 1e-8 lies below the snapping tolerance. The constructor takes the point by
    // reference and writes the snapped value back to it.
    Vec3D p{1e-8, 0.0, 2.0};
    Vert* v = new Vert(&poly, p, 3);
    ExpectVec(p, 0.0, 0.0, 2.0);  // the caller's point too
    ExpectVec(v->mPoint, 0.0, 0.0, 2.0);
    ExpectVec(v->mZAxis, 0.0, 0.0, 1.0);
    // The foot of the polar plane of (0, 0, 2) in the unit sphere.
    ExpectVec(v->mCentre, 0.0, 0.0, 0.5);
    EXPECT_FALSE(v->mFlags & FaceVert::kInf);

    // The origin has no direction and its polar plane lies at infinity, so the vertex is flagged
    // and its axis and foot stay zero instead of coming from a division by zero.
    Vec3D origin{0.0, 0.0, 0.0};
    Vert* centre = new Vert(&poly, origin, 4);
    EXPECT_TRUE(centre->mFlags & FaceVert::kInf);
    ExpectVec(centre->mZAxis, 0.0, 0.0, 0.0);
    ExpectVec(centre->mCentre, 0.0, 0.0, 0.0);

    // Each coordinate snaps to zero on its own, after which the point counts as the origin.
    Vec3D tiny{5e-8, -5e-8, 0.0};
    Vert* nearCentre = new Vert(&poly, tiny, 4);
    EXPECT_TRUE(nearCentre->mFlags & FaceVert::kInf);
    ExpectVec(nearCentre->mPoint, 0.0, 0.0, 0.0);
}

TEST(VertTest, WithATemplateTheDualPlaneLiesAtTheInRadius)
{
    Poly poly;
    PolyTemplate templ;
    templ.mInRadius = 0.75;
    poly.mTemplate = &templ;
    // The length is 5, so the axis is (0, 0.6, 0.8).
    Vec3D p{0.0, 3.0, 4.0};
    Vert* v = new Vert(&poly, p, 3);
    EXPECT_NEAR(v->mZAxis.y, 0.6, 1e-15);
    EXPECT_NEAR(v->mZAxis.z, 0.8, 1e-15);
    // The foot is the in-radius times the axis, 0.75 * 0.6 = 0.45 and 0.75 * 0.8 = 0.6. The
    // vertex's own distance of 5 does not enter, while without a template the foot would lie at
    // 1/5.
    EXPECT_NEAR(v->mCentre.y, 0.45, 1e-15);
    EXPECT_NEAR(v->mCentre.z, 0.6, 1e-15);
    EXPECT_EQ(v->mCentre.x, 0.0);
    // templ was declared after poly and is therefore destroyed first; unhooking it keeps the model
    // from holding a dangling pointer.
    poly.mTemplate = nullptr;
}

TEST(VertTest, NewElementsTakeTheirDefaultsAndJoinTheirLists)
{
    Poly poly;
    Vec3D p{1.0, 0.0, 0.0};
    Vert* v = new Vert(&poly, p, 5);
    Face* f = new Face(&poly, nullptr, 4);
    ColorRGB faceColor, vertColor;
    // New faces start with palette entry 0 and new vertices with entry -1.
    GetPaletteColor(0, faceColor, 0);
    GetPaletteColor(-1, vertColor, 0);
    EXPECT_EQ(ColorToRGB(f->mColor), ColorToRGB(faceColor));
    EXPECT_EQ(ColorToRGB(v->mColor), ColorToRGB(vertColor));
    // Here -1 stands for a turn that is not decided yet, as 0 and 1 are both real turns.
    EXPECT_EQ(v->mTurn, -1);
    EXPECT_EQ(v->mPlacementStamp, -1);
    EXPECT_TRUE(v->mNeedsCount);
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(v->mNeighbours[i], nullptr);
        EXPECT_EQ(v->mEdges[i], nullptr);
        EXPECT_EQ(v->mFaceReversed[i], 0);
    }
    EXPECT_EQ(f->mDensity, 1);
    EXPECT_EQ(f->mOpacity, 1.0f);
    EXPECT_EQ(f->mTypeOffset, -1);
    EXPECT_EQ(poly.mVerts.mFirst, v);
    EXPECT_EQ(poly.mFaces.mFirst, f);
    EXPECT_EQ(v->mList, &poly.mVerts);
    // The first face and vertex become the selected faces of their sides' stellations.
    EXPECT_EQ(poly.GetSide(false).mSelectedFace, f);
    // On the dual side the vertices are the faces, so the first vertex becomes that side's
    // selection.
    EXPECT_EQ(poly.GetSide(true).mSelectedFace, v);

    PolyTemplate templ;
    // Five sides with step 2. The face takes its density, match id and colour from this polygon,
    // so each must differ from the defaults to show up.
    TemplatePolygon* pentagram = templ.AddPolygon(5, 2);
    pentagram->mMatchId = 0x4;
    pentagram->mColor = ColorRGB{0.25f, 0.5f, 0.75f};
    Face* star = new Face(&poly, pentagram, 5);
    EXPECT_EQ(star->mDensity, 2);
    EXPECT_EQ(star->mIdFlags, 0x4);
    EXPECT_EQ(star->mColor.b, 0.75f);
    EXPECT_FALSE(star->IsConvexPolygon());
    // A later face does not displace the selection made by the first.
    EXPECT_EQ(poly.GetSide(false).mSelectedFace, f);

    // Deleting the stellations' first elements clears them.
    poly.mFaces.Remove(f);
    poly.mVerts.Remove(v);
    EXPECT_EQ(poly.GetSide(false).mSelectedFace, nullptr);
    EXPECT_EQ(poly.GetSide(true).mSelectedFace, nullptr);
    poly.mFaces.Remove(star);
}

// The walk by index follows the links through appends, removals and a relinking that renumbers,
// also where the list starts and ends with the same elements as before.
TEST(ElemListTest, TheWalkByIndexFollowsEveryChangeOfTheLinks)
{
    Poly poly;
    // The reference order, read straight from the mNext links.
    auto linked = [&poly] {
        std::vector<FaceVert*> order;
        for (FaceVert* e = poly.mFaces.mFirst; e; e = e->mNext)
            order.push_back(e);
        return order;
    };
    // The same order by way of ForEach, which must agree with the links after each change.
    auto walked = [&poly] {
        std::vector<FaceVert*> order;
        poly.mFaces.ForEach([&order](FaceVert* e) { order.push_back(e); });
        return order;
    };
    std::vector<Face*> faces;
    for (int i = 0; i < 5; ++i)
    {
        faces.push_back(new Face(&poly, nullptr, 3));
        EXPECT_EQ(walked(), linked()) << "after append " << i;
    }
    // The second and third change places between unchanged ends.
    Face* b = faces[1];
    Face* c = faces[2];
    // Six pointers have to change to swap two neighbours. Both ends keep their elements, so a
    // check of first, last and count alone would miss the swap.
    faces[0]->mNext = c;
    c->mPrev = faces[0];
    c->mNext = b;
    b->mPrev = c;
    b->mNext = faces[3];
    faces[3]->mPrev = b;
    // Links written by hand leave the stored indices behind; Renumber has to follow before lookups
    // by index are used.
    poly.mFaces.Renumber();
    const std::vector<FaceVert*> swapped{faces[0], c, b, faces[3], faces[4]};
    EXPECT_EQ(linked(), swapped);
    EXPECT_EQ(walked(), swapped);
    EXPECT_EQ(poly.mFaces.GetNth(1), c);

    poly.mFaces.Remove(faces[3]);
    EXPECT_EQ(walked(), linked());
    Face* last = new Face(&poly, nullptr, 4);
    const std::vector<FaceVert*> expected{faces[0], c, b, faces[4], last};
    EXPECT_EQ(walked(), expected);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(expected[size_t(i)]->mIndex, i);
}

// A run appended at once is linked, numbered and tabled as appends one by one would: onto an empty
// list, after elements whose table is whole, and after a removal that dropped the table; big
// enough for the links to be written on several threads.
TEST(ElemListTest, AppendingARunLinksItAsAppendsOneByOne)
{
    // More than two threads' worth, with three elements over so that the runs do not divide
    // evenly.
    constexpr int kRun = 2 * int(ElemList::kElementsPerThread) + 3;
    // The sign selects the preparation: 3 leaves three elements in the list, while -3 makes three
    // and removes the first, which leaves two.
    for (const int before : {0, 3, -3})
    {
        SCOPED_TRACE(before);
        Poly poly;
        std::vector<FaceVert*> expected;
        for (int i = 0; i < std::abs(before); ++i)
            expected.push_back(new Face(&poly, nullptr, 3));
        if (before < 0)
        {
            // A removal renumbers and drops the table.
            poly.mFaces.Remove(expected.front());
            expected.erase(expected.begin());
        }
        std::vector<FaceVert*> run;
        // UnlinkedElement keeps the constructor from joining the list; otherwise each face would
        // be appended before AppendAll is called. The side counts cycle through 3, 4 and 5.
        for (int i = 0; i < kRun; ++i)
            run.push_back(new Face(&poly, nullptr, 3 + i % 3, UnlinkedElement{}));
        // Copied before the move below, which gives up the contents of run.
        expected.insert(expected.end(), run.begin(), run.end());
        poly.mFaces.AppendAll(std::move(run));

        ASSERT_EQ(poly.mFaces.mCount, int(expected.size()));
        EXPECT_EQ(poly.mFaces.mFirst, expected.front());
        EXPECT_EQ(poly.mFaces.mLast, expected.back());
        // Mismatches are counted and checked once, so a broken run gives one failure instead of
        // thousands.
        int wrong = 0;
        const FaceVert* previous = nullptr;
        const FaceVert* e = poly.mFaces.mFirst;
        for (size_t i = 0; i < expected.size(); ++i, e = e->mNext)
        {
            wrong += e != expected[i] || e->mPrev != previous || e->mIndex != int(i) || e->mList != &poly.mFaces;
            previous = e;
        }
        EXPECT_EQ(e, nullptr);
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(poly.mFaces.Elements(), expected);
        EXPECT_EQ(poly.mFaces.GetNth(int(expected.size()) - 1), expected.back());
    }
}

// A pass shared out over threads meets every element once, at the sizes where the threads start,
// where the last run is short and where it is a single element.
TEST(ElemListTest, RunsOnThreadsCoverEveryIndexOnce)
{
    constexpr size_t kRun = size_t(1) << 13;
    // For example 2 * 8,192 + 1 = 16,385 leaves a single index for the last run, and 0 must not
    // call for any index at all.
    for (size_t count : {size_t(0), size_t(1), kRun - 1, 2 * kRun, 2 * kRun + 1, 3 * kRun + 7, 4 * kRun + 1,
                         9 * kRun + 5})
    {
        // One counter for each index: an index handed out twice ends at 2 and one left out stays
        // at 0, and both count as wrong below.
        std::vector<std::atomic<int>> seen(count);
        ElemList::RunInParts(count, [&seen](size_t begin, size_t end) {
            // Atomic because parts may run at the same time. Relaxed order is enough, as only the
            // totals matter and they are read after RunInParts has returned.
            for (size_t i = begin; i < end; ++i)
                seen[i].fetch_add(1, std::memory_order_relaxed);
        });
        size_t wrong = 0;
        for (const std::atomic<int>& s : seen)
            wrong += s.load() != 1;
        EXPECT_EQ(wrong, 0u) << "count " << count;
    }
}

namespace
{
// Copies the range into a vector, so that it can be compared whole with an expected order.
std::vector<FaceVert*> Listed(const TypeFaces& faces)
{
    return {faces.begin(), faces.end()};
}

// Types of the model's faces appended to their side, one for each type id and number.
std::vector<FaceType*> AppendTypes(Poly& poly, std::initializer_list<std::pair<int, int>> idsAndNumbers)
{
    std::vector<FaceType*> types;
    for (const auto& [id, number] : idsAndNumbers)
        types.push_back(poly.GetSide(false).AppendFaceType(std::make_unique<FaceType>(&poly, nullptr, id, number)));
    return types;
}
}  // namespace

// The faces of each type come in the order of the type's chain, whether or not the list has them
// in that order; a type of another side is not answered for.
TEST(TypeMembersTest, FacesComeInTheOrderOfTheirTypesChain)
{
    Poly poly;
    const std::vector<FaceVert*> f = CubeFacesInListOrder(poly);
    ASSERT_EQ(f.size(), 6u);
    PolySide& side = poly.GetSide(false);
    FaceType* inListOrder = side.AppendFaceType(std::make_unique<FaceType>(&poly, nullptr, 1, 0));
    FaceType* againstIt = side.AppendFaceType(std::make_unique<FaceType>(&poly, nullptr, 2, 1));
    for (int i : {0, 2, 4})
        inListOrder->AddFace(f[size_t(i)]);
    // Added as 5, 1, 3, which no walk along the face list would yield, so the chain itself must
    // decide the order.
    for (int i : {5, 1, 3})
        againstIt->AddFace(f[size_t(i)]);
    // Never appended to the side, so the table has to answer null for it.
    FaceType elsewhere(&poly, nullptr, 3, 2);

    const TypeMembers members(poly.mFaces, side.mFirstFaceType);
    ASSERT_TRUE(members.Of(inListOrder) && members.Of(againstIt));
    EXPECT_EQ(Listed(*members.Of(inListOrder)), (std::vector<FaceVert*>{f[0], f[2], f[4]}));
    EXPECT_EQ(Listed(*members.Of(againstIt)), (std::vector<FaceVert*>{f[5], f[1], f[3]}));
    EXPECT_EQ(members.Of(&elsewhere), nullptr);
    side.DropFaceTypes();
}

TEST(PolyEdgesTest, TwoTrianglesOnOneTriangleGetThreeEdgesBetweenThem)
{
    // Each vertex meets the same two faces across both its edges, so the edges cannot be told
    // apart by the faces round a vertex: the edges must still come out one per side pair.
    PolySpec spec;
    // The same three corners in opposite directions, giving a flat solid with two faces.
    spec.verts = {{1, 0, 0}, {-0.5, 0.8660254037844386, 0}, {-0.5, -0.8660254037844386, 0}};
    spec.faces = {{0, 1, 2}, {2, 1, 0}};
    Poly poly;
    BuildPoly(poly, spec, false);
    OneTypePerSide(poly);
    // Set by hand before the edges are made. Euler's formula gives the number: 3 vertices + 2
    // faces - 2 = 3.
    poly.mNumEdges = 3;
    poly.CreateEdges();
    // Without edge types the count is taken as 0, so a failed creation stops the test here, before
    // edge pointers are followed.
    ASSERT_EQ(poly.mNumEdgeTypes > 0 ? poly.mEdges.count : 0, 3);
    auto has = [](const auto& pair, const FaceVert* e) { return pair[0] == e || pair[1] == e; };
    std::set<const Edge*> seen;
    for (const FaceVert* f = poly.mFaces.mFirst; f; f = f->mNext)
        for (int k = 0; k < 3; ++k)
        {
            const Edge* edge = f->mEdges[k];
            ASSERT_TRUE(edge) << "face " << f->mIndex << " side " << k;
            seen.insert(edge);
            // Side k runs from corner k to corner k + 1, with the last side closing back to corner
            // 0.
            EXPECT_TRUE(has(edge->mVerts, f->mNeighbours[k]) && has(edge->mVerts, f->mNeighbours[(k + 1) % 3]));
            EXPECT_TRUE(has(edge->mFaces, poly.mFaces.mFirst) && has(edge->mFaces, poly.mFaces.mLast));
        }
    // Three distinct edges over six sides: each is shared by the two faces and none serves two
    // sides of one face.
    EXPECT_EQ(seen.size(), 3u);
    for (const FaceVert* v = poly.mVerts.mFirst; v; v = v->mNext)
        for (int k = 0; k < v->mNumSides; ++k)
        {
            // Empty slots are passed over; a filled one must hold an edge that ends at this
            // vertex.
            if (const Edge* edge = v->mEdges[k])
            {
                EXPECT_TRUE(has(edge->mVerts, v)) << "vertex " << v->mIndex;
            }
        }
}

// The types are visited in the order of the side's list, from the table where their numbers are
// their places in the list, and along the list where they are not: numbered out of order, sharing
// a number, or sorted after the table was filed and not refiled.
TEST(TypeMembersTest, ListedTypesComeInTheListsOrder)
{
    Poly poly;
    const std::vector<FaceVert*> f = CubeFacesInListOrder(poly);
    ASSERT_EQ(f.size(), 6u);
    PolySide& side = poly.GetSide(false);
    const std::vector<FaceType*> types = AppendTypes(poly, {{1, 0}, {2, 1}, {3, 2}});
    FaceType* a = types[0];
    FaceType* b = types[1];
    FaceType* c = types[2];
    // Faces 0 and 1 go to a, 2 and 3 to b, 4 and 5 to c.
    for (int i = 0; i < 6; ++i)
        (i < 2 ? a : i < 4 ? b : c)->AddFace(f[size_t(i)]);
    const auto listOrder = [&side] {
        std::vector<const FaceType*> order;
        for (const FaceType* t = side.mFirstFaceType; t; t = t->mNextFaceType)
            order.push_back(t);
        return order;
    };
    const auto visited = [&side](const TypeMembers& members) {
        std::vector<const FaceType*> order;
        members.ForEachListed(side.mFirstFaceType, [&order](FaceType* t) { order.push_back(t); });
        return order;
    };
    struct Case
    {
        const char* name;
        int numbers[3];  // of a, b, c
        bool inListOrder;
    };
    // A type's number is its mIndex. Only 0, 1, 2 matches the places in the list, so in the other
    // cases visiting must fall back to the links and still give the same order.
    const Case cases[] = {{"numbered in place", {0, 1, 2}, true}, {"numbered out of order", {0, 2, 1}, false},
                          {"a number shared", {0, 1, 1}, false}, {"a number missing", {0, -1, 2}, false}};
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        a->mIndex = k.numbers[0];
        b->mIndex = k.numbers[1];
        c->mIndex = k.numbers[2];
        // Built anew for each case, because the table files the types under the numbers they have
        // at that moment.
        const TypeMembers members(poly.mFaces, side.mFirstFaceType);
        EXPECT_EQ(members.InListOrder(side.mFirstFaceType), k.inListOrder);
        EXPECT_EQ(visited(members), listOrder());
    }

    // Sorted backwards and renumbered: the old table walks the new list, a refiled one its own.
    a->mIndex = 0;
    b->mIndex = 1;
    c->mIndex = 2;
    TypeMembers members(poly.mFaces, side.mFirstFaceType);
    // Sorts by falling type id, so ids 1, 2, 3 come out as c, b, a.
    SortFaceTypes(side.mFirstFaceType, side.mLastFaceType,
                  [](const FaceType* x, const FaceType* y) { return y->mTypeId - x->mTypeId; });
    ASSERT_EQ(side.mFirstFaceType, c);
    // The table still files a first while the list now starts with c. The visit notices this and
    // follows the list.
    EXPECT_FALSE(members.InListOrder(side.mFirstFaceType));
    EXPECT_EQ(visited(members), listOrder());
    // Refiling takes up the new numbers, after which table and list agree again.
    members.Refile(side.mFirstFaceType);
    EXPECT_TRUE(members.InListOrder(side.mFirstFaceType));
    EXPECT_EQ(visited(members), (std::vector<const FaceType*>{c, b, a}));
    side.DropFaceTypes();
}

// Filed again after the types were renumbered, the lists follow the numbers; a type with a
// coplanar source whose chain now starts elsewhere, and a type not filed before, give their chains.
TEST(TypeMembersTest, RefiledListsFollowNewNumbersAndChangedChains)
{
    Poly poly;
    const std::vector<FaceVert*> f = CubeFacesInListOrder(poly);
    ASSERT_EQ(f.size(), 6u);
    PolySide& side = poly.GetSide(false);
    const std::vector<FaceType*> types = AppendTypes(poly, {{1, 0}, {2, 1}, {3, 2}, {4, 1}});  // d shares b's number
    FaceType* a = types[0];
    FaceType* b = types[1];
    FaceType* c = types[2];
    FaceType* d = types[3];
    for (int i : {0, 2})
        a->AddFace(f[size_t(i)]);
    for (int i : {5, 1})
        b->AddFace(f[size_t(i)]);
    for (int i : {3, 4})
        c->AddFace(f[size_t(i)]);
    // With a coplanar source set, c's chain counts as one that may be relinked, so it cannot be
    // taken from the filed lists unchecked.
    c->mCoplanarSource = a;

    TypeMembers members(poly.mFaces, side.mFirstFaceType);
    ASSERT_TRUE(members.Of(a) && members.Of(c));
    // b and d both have number 1, so the table cannot tell them apart and answers for neither.
    ASSERT_FALSE(members.Of(b) || members.Of(d));
    // c's chain starts at its other face; the types are numbered backwards.
    c->mFirstFace = f[4];
    f[4]->mNextOfType = f[3];
    f[3]->mNextOfType = nullptr;
    c->mLastFace = f[3];
    SortFaceTypes(side.mFirstFaceType, side.mLastFaceType,
                  [](const FaceType* x, const FaceType* y) { return y->mTypeId - x->mTypeId; });
    // The sort also renumbers: falling ids put d at 0, c at 1, b at 2 and a at 3, so no two types
    // share a number any more.
    ASSERT_EQ(a->mIndex, 3);
    ASSERT_EQ(d->mIndex, 0);

    members.Refile(side.mFirstFaceType);
    // The chain is read from the links and is the truth here. Of has to answer for all four types
    // now, b and d included.
    for (const FaceType* t : {a, b, c, d})
    {
        std::vector<FaceVert*> chain;
        for (FaceVert* e = t->mFirstFace; e; e = e->mNextOfType)
            chain.push_back(e);
        ASSERT_TRUE(members.Of(t)) << "type " << t->mTypeId;
        EXPECT_EQ(Listed(*members.Of(t)), chain) << "type " << t->mTypeId;
    }
    c->mCoplanarSource = nullptr;
    side.DropFaceTypes();
}

// Made from the groups the types were made of, the lists are the types' chains, as a table read
// from the list gives them: a group its type's chain no longer starts with, and the group of a type
// with a coplanar source, whose chain may have been relinked since, are walked along the chains.
TEST(TypeMembersTest, ListsFromTheTypesGroupsAreTheirChains)
{
    Poly poly;
    const std::vector<FaceVert*> f = CubeFacesInListOrder(poly);
    ASSERT_EQ(f.size(), 6u);
    PolySide& side = poly.GetSide(false);
    const std::vector<FaceType*> types = AppendTypes(poly, {{1, 0}, {2, 1}, {3, 2}});
    FaceType* a = types[0];
    FaceType* b = types[1];
    FaceType* c = types[2];
    // The groups as first made. The chains are changed afterwards, so that the groups given to the
    // table are partly out of date.
    const std::pair<FaceType*, std::vector<int>> made[] = {{a, {0, 3}}, {b, {4}}, {c, {1, 2, 5}}};
    TypeGroups groups;
    for (const auto& [type, faces] : made)
    {
        groups.types.push_back(type);
        groups.ids.push_back(type->mTypeId);
        // The faces of all types lie in one flat array, and starts holds the offset at which each
        // type's run begins.
        groups.starts.push_back(uint32_t(groups.elements.size()));
        for (int i : faces)
        {
            type->AddFace(f[size_t(i)]);
            groups.elements.push_back(f[size_t(i)]);
        }
    }
    // One closing entry marks the end of the last run, giving starts of 0, 2, 3 and 6 for groups
    // of 2, 1 and 3 faces.
    groups.starts.push_back(uint32_t(groups.elements.size()));
    // b's chain starts at a face its group does not hold; c, with a coplanar source, keeps its
    // first face but runs on in another order.
    b->mFirstFace = f[3];
    f[3]->mNextOfType = f[4];
    a->mLastFace = f[0];
    f[0]->mNextOfType = nullptr;
    --a->mCount;
    ++b->mCount;
    c->mCoplanarSource = a;
    // c keeps faces 1, 2, 5 but now links them as 1, 5, 2. Its first face is unchanged, so
    // comparing first faces alone would not notice.
    f[1]->mNextOfType = f[5];
    f[5]->mNextOfType = f[2];
    f[2]->mNextOfType = nullptr;
    c->mLastFace = f[2];

    const TypeMembers read(poly.mFaces, side.mFirstFaceType);
    // The groups are moved in and must not be used afterwards; the expected chains are therefore
    // written out again below.
    const TypeMembers fromGroups(poly.mFaces, side.mFirstFaceType, std::move(groups));
    const std::pair<FaceType*, std::vector<int>> chains[] = {{a, {0}}, {b, {3, 4}}, {c, {1, 5, 2}}};
    for (const auto& [type, faces] : chains)
    {
        std::vector<FaceVert*> chain;
        for (int i : faces)
            chain.push_back(f[size_t(i)]);
        ASSERT_TRUE(fromGroups.Of(type) && read.Of(type)) << "type " << type->mTypeId;
        EXPECT_EQ(Listed(*fromGroups.Of(type)), chain) << "type " << type->mTypeId;
        EXPECT_EQ(Listed(*read.Of(type)), chain) << "type " << type->mTypeId;
    }
    c->mCoplanarSource = nullptr;
    side.DropFaceTypes();
}

TEST(FaceVertTest, RotateNeighboursTurnsCornersAndEdgesTogether)
{
    {
        Polygon hexagon(6);
        // The first argument is the slot that becomes slot 0, the second turns the order round.
        hexagon.face->RotateNeighbours(2, false);
        EXPECT_EQ(hexagon.CornerOrder(), (std::vector<int>{2, 3, 4, 5, 0, 1}));
        EXPECT_EQ(hexagon.EdgeOrder(), (std::vector<int>{2, 3, 4, 5, 0, 1}));
    }
    {
        // Edges ab bc cd de ef fa become fa ef de cd bc ab: edge j stays between corners j and j+1.
        Polygon hexagon(6);
        hexagon.face->RotateNeighbours(0, true);
        EXPECT_EQ(hexagon.CornerOrder(), (std::vector<int>{0, 5, 4, 3, 2, 1}));
        EXPECT_EQ(hexagon.EdgeOrder(), (std::vector<int>{5, 4, 3, 2, 1, 0}));
    }
    {
        Polygon pentagon(5);
        // Starts wrap round the number of sides, and 7 on five sides is 2.
        pentagon.face->RotateNeighbours(7, true);  // start 2, then turned round
        EXPECT_EQ(pentagon.CornerOrder(), (std::vector<int>{2, 1, 0, 4, 3}));
        // Reversed, the first side joins corners 2 and 1, which is old edge 1. The edges therefore
        // start one place lower than the corners.
        EXPECT_EQ(pentagon.EdgeOrder(), (std::vector<int>{1, 0, 4, 3, 2}));
    }
}

TEST(FaceVertTest, RotateNeighboursCarriesTheOrientationBytes)
{
    Poly poly;
    Vec3D p{0.0, 0.0, 1.0};
    Vert* v = new Vert(&poly, p, 6);
    // The pattern has no symmetry under the turns used here, so a byte left behind changes the
    // result.
    const uint8_t bytes[6] = {1, 0, 0, 1, 1, 0};
    std::vector<Face*> faces;
    for (int i = 0; i < 6; ++i)
    {
        faces.push_back(new Face(&poly, nullptr, 3));
        v->mNeighbours[i] = faces.back();
        v->mFaceReversed[i] = bytes[i];
    }
    v->mTurn = 0;
    v->RotateNeighbours(2, false);
    // Starting at slot 2 of 1 0 0 1 1 0 gives 0 1 1 0 1 0. A plain turn moves the bytes but does
    // not flip them.
    const uint8_t rotated[6] = {0, 1, 1, 0, 1, 0};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(v->mFaceReversed[i], rotated[i]) << i;
    EXPECT_EQ(v->mNeighbours[0], faces[2]);
    EXPECT_EQ(v->mTurn, 0);

    // Turned round, the bytes follow their faces and then flip: every face now runs the other way.
    v->RotateNeighbours(0, true);
    // From 0 1 1 0 1 0, keeping slot 0 and reversing the rest gives 0 0 1 0 1 1, and flipping each
    // gives 1 1 0 1 0 0.
    const uint8_t reversed[6] = {1, 1, 0, 1, 0, 0};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(v->mFaceReversed[i], reversed[i]) << i;
    EXPECT_EQ(v->mNeighbours[1], faces[1]);
    // Reversing the vertex swaps turn 0 and 1, while an undecided turn of -1, tried next, stays
    // undecided.
    EXPECT_EQ(v->mTurn, 1);

    v->mTurn = -1;
    v->RotateNeighbours(0, true);
    EXPECT_EQ(v->mTurn, -1);
}

TEST(FaceVertTest, ReversingAFaceFlipsItsCornersBytesForIt)
{
    Poly poly;
    BuildPoly(poly, CubeSpec(), false);
    Face* top = poly.GetNthFace(1);
    // Each corner of the top face lists it once; every other byte stays.
    std::vector<std::vector<uint8_t>> before;
    for (FaceVert* e = poly.mVerts.mFirst; e; e = e->mNext)
    {
        Vert* v = static_cast<Vert*>(e);
        // Copies the bytes out, since the reversal below changes them in place.
        before.emplace_back(v->mFaceReversed.get(), v->mFaceReversed.get() + v->mNumSides);
    }
    top->RotateNeighbours(0, true);
    for (FaceVert* e = poly.mVerts.mFirst; e; e = e->mNext)
    {
        Vert* v = static_cast<Vert*>(e);
        for (int k = 0; k < v->mNumSides; ++k)
        {
            const bool flipped = v->mNeighbours[k] == top;
            // The two inequalities form an exclusive or: a byte must differ from its old value
            // exactly where its slot holds the reversed face.
            EXPECT_EQ(v->mFaceReversed[k] != 0, flipped != (before[size_t(v->mIndex)][size_t(k)] != 0))
                << "vertex " << v->mIndex << " face " << k;
        }
    }
}

TEST(FaceVertTest, OpacitySnapsAndKeepsTheTranslucentCount)
{
    Poly poly;
    Face* a = new Face(&poly, nullptr, 3);
    Face* b = new Face(&poly, nullptr, 3);
    ElemList& list = poly.mFaces;

    // 0.996 is close enough to opaque to snap to 1, and 0.004 below snaps to 0 in the same way, so
    // neither end keeps a near miss.
    a->SetOpacity(0.996f);
    EXPECT_EQ(a->mOpacity, 1.0f);
    EXPECT_EQ(list.mNumTranslucent, 0);

    // Set twice to show that the list counts elements, not calls.
    a->SetOpacity(0.5f);
    a->SetOpacity(0.5f);
    EXPECT_EQ(list.mNumTranslucent, 1);
    // A fully transparent element, with opacity 0, still counts as translucent.
    b->SetOpacity(0.004f);
    EXPECT_EQ(b->mOpacity, 0.0f);
    EXPECT_EQ(list.mNumTranslucent, 2);
    EXPECT_TRUE(b->IsTranslucent());

    a->SetOpacity(0.25f);  // translucent to translucent
    EXPECT_EQ(list.mNumTranslucent, 2);
    a->SetOpacity(1.0f);
    EXPECT_EQ(list.mNumTranslucent, 1);
    EXPECT_FALSE(a->IsTranslucent());

    // A translucent element takes its count with it.
    list.Remove(b);
    EXPECT_EQ(list.mNumTranslucent, 0);
}

TEST(FaceVertTest, KitStyleMakesEveryElementTranslucent)
{
    Poly poly;
    Face* a = new Face(&poly, nullptr, 3);
    const bool saved = GetRenderSettings().kitStyle;
    // The style overrides the answer without touching the face's own opacity, so the face is
    // opaque again once the flag is put back.
    GetRenderSettings().kitStyle = true;
    EXPECT_TRUE(a->IsTranslucent());
    GetRenderSettings().kitStyle = saved;
    EXPECT_FALSE(a->IsTranslucent());
}

TEST(PolyElementTest, TextsAreNeverBlankAndTheCountsFollow)
{
    Poly poly;
    BuildPoly(poly, TetrahedronSpec(), true);
    FaceVert* face = poly.mFaces.mFirst;
    FaceVert* vert = poly.mVerts.mFirst;

    // A text made only of blanks is treated as no text, so it is neither stored nor counted.
    PolyElement::SetText(face, "   ");
    EXPECT_EQ(face->GetText(), nullptr);
    EXPECT_EQ(poly.mFaces.mNumTexts, 0);

    PolyElement::SetText(face, "front");
    // Replacing a text leaves the count at 1; only a change between having one and having none
    // moves it.
    PolyElement::SetText(face, "front again");
    EXPECT_STREQ(face->GetText(), "front again");
    EXPECT_EQ(poly.mFaces.mNumTexts, 1);
    EXPECT_TRUE(poly.mFaces.HasTexts());
    PolyElement::SetText(face, "");
    EXPECT_EQ(face->GetText(), nullptr);
    EXPECT_EQ(poly.mFaces.mNumTexts, 0);

    PolyElement::SetText(vert, "apex");
    EXPECT_EQ(poly.mVerts.mNumTexts, 1);
    EXPECT_EQ(poly.mFaces.mNumTexts, 0);
    // A leading tab does not make a text blank. Edge texts are counted on the model itself, while
    // faces and vertices count theirs in their lists.
    PolyElement::SetText(poly.GetEdge(3), "\tridge");
    EXPECT_EQ(poly.mNumEdgeTexts, 1);
    PolyElement::SetText(poly.GetEdge(3), nullptr);
    EXPECT_EQ(poly.mNumEdgeTexts, 0);

    // A removed element takes its text's count with it.
    PolyElement::SetText(poly.mFaces.mLast, "last");
    poly.mFaces.Remove(poly.mFaces.mLast);
    EXPECT_EQ(poly.mFaces.mNumTexts, 0);
}

// An element's text holds none for an empty string, so that empty() and the string read back agree
// with what was stored; a text stored over another replaces it.
TEST(PolyElementTest, AnElementTextReadsBackWhatWasStored)
{
    struct Case
    {
        const char* first;
        const char* second;
        const char* readBack;
    };
    // A null second value means that nothing is stored over the first, while an empty one is
    // stored and must clear it. A null first value stands for no text.
    const Case cases[] = {
        {"apex", nullptr, "apex"}, {"apex", "ridge", "ridge"}, {"apex", "", ""}, {"", nullptr, ""}, {nullptr, "x", "x"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.first ? c.first : "null") + " then " + (c.second ? c.second : "nothing"));
        ElementText text;
        text = c.first;
        if (c.second)
            text = std::string(c.second);
        EXPECT_STREQ(text.c_str(), c.readBack);
        // The text also converts to a string reference, which has to be a valid empty string when
        // nothing is stored.
        EXPECT_EQ(static_cast<const std::string&>(text), c.readBack);
        EXPECT_EQ(text.empty(), *c.readBack == '\0');
        ElementText same;
        same = c.readBack;
        EXPECT_TRUE(same == text);
        text.clear();
        EXPECT_TRUE(text.empty());
        EXPECT_STREQ(text.c_str(), "");
    }
}

TEST(PolyElementTest, DefaultEdgeColourStandsForNoElement)
{
    OptionsGuard guard;
    const ColorRGB red{1.0f, 0.0f, 0.0f};
    // Passing no element sets the default that new edges copy when they are made.
    PolyElement::SetColor(nullptr, red);
    EXPECT_EQ(PolyElement::GetColor(nullptr)->r, 1.0f);
    EXPECT_EQ(PolyElement::GetColor(nullptr)->g, 0.0f);
    Edge edge;
    EXPECT_EQ(edge.mColor.r, 1.0f);
    EXPECT_EQ(edge.mColor.b, 0.0f);
    EXPECT_EQ(edge.mType, -1);
    // Giving an edge its own colour must leave the default alone, which the last check confirms.
    PolyElement::SetColor(&edge, ColorRGB{0.0f, 1.0f, 0.0f});
    EXPECT_EQ(PolyElement::GetColor(&edge)->g, 1.0f);
    EXPECT_EQ(PolyElement::GetColor(nullptr)->g, 0.0f);
}

TEST(PolyElementTest, KindsInViewFollowTheSideShown)
{
    Poly poly;
    BuildPoly(poly, TetrahedronSpec(), true);
    const FaceVert* face = poly.mFaces.mFirst;
    const FaceVert* vert = poly.mVerts.mFirst;
    const Edge* edge = poly.GetEdge(0);
    // The second argument tells whether the dual is shown. There the kinds swap: a face stands as
    // a vertex and a vertex as a face.
    EXPECT_TRUE(PolyElement::IsFaceInView(face, false));
    EXPECT_FALSE(PolyElement::IsVertInView(face, false));
    EXPECT_TRUE(PolyElement::IsVertInView(face, true));
    EXPECT_TRUE(PolyElement::IsFaceInView(vert, true));
    EXPECT_TRUE(PolyElement::IsVertInView(vert, false));
    EXPECT_FALSE(PolyElement::IsFaceInView(edge, false));
    EXPECT_FALSE(PolyElement::IsVertInView(nullptr, false));
    EXPECT_EQ(PolyElement::GetPoly(edge), &poly);
    EXPECT_EQ(PolyElement::GetPoly(face), &poly);
    EXPECT_EQ(FaceVert::GetCombinedIndex(face), 0);
    // Combined indices run through the faces and then the vertices, so with four faces vertex 0
    // gets 4. A null element gives -1.
    EXPECT_EQ(FaceVert::GetCombinedIndex(vert), 4);
    EXPECT_EQ(FaceVert::GetCombinedIndex(nullptr), -1);
    // Numbers start at 1 while indices start at 0, so the last of four vertices has number 4.
    EXPECT_EQ(FaceVert::GetNumber(poly.mVerts.mLast), 4);
}

TEST(PolyElementTest, HiddenFacesHideWhatLiesBetweenThemWhenAsked)
{
    OptionsGuard guard;
    Poly poly;
    BuildPoly(poly, TetrahedronSpec(), true);
    // Hide the three faces round vertex 0: faces 0, 1 and 2.
    for (int f = 0; f < 3; ++f)
        poly.GetNthFace(f)->mFlags |= FaceVert::kHidden;
    Vert* v0 = poly.GetNthVert(0);
    Vert* v1 = poly.GetNthVert(1);
    // This edge lies between two hidden faces, while the next one borders on face 3, which stays
    // visible. The pair shows that one visible face is enough to keep an edge.
    Edge* between = poly.FindEdge(poly.GetNthFace(0), poly.GetNthFace(1), v0, v1);
    ASSERT_NE(between, nullptr);
    Edge* onVisible = poly.FindEdge(poly.GetNthFace(0), poly.GetNthFace(3), v1, poly.GetNthVert(2));
    ASSERT_NE(onVisible, nullptr);

    // With the option off, only an element's own hidden flag counts, even for a vertex whose faces
    // are all hidden.
    GetElementDisplayOptions().mHideBetweenHiddenFaces = false;
    EXPECT_FALSE(PolyElement::IsHidden(v0, false));
    EXPECT_FALSE(PolyElement::IsHidden(between, false));
    EXPECT_TRUE(PolyElement::IsHidden(poly.GetNthFace(0), false));

    GetElementDisplayOptions().mHideBetweenHiddenFaces = true;
    EXPECT_TRUE(PolyElement::IsHidden(v0, false));
    // Vertex 1 also touches the visible face 3 and so stays in view.
    EXPECT_FALSE(PolyElement::IsHidden(v1, false));
    EXPECT_TRUE(PolyElement::IsHidden(between, false));
    EXPECT_FALSE(PolyElement::IsHidden(onVisible, false));
    // Shown as the dual, the vertices are the faces: a face is no longer hidden by its corners.
    EXPECT_FALSE(PolyElement::IsHidden(v0, true));
    EXPECT_TRUE(PolyElement::IsHidden(poly.GetNthFace(0), true));
    // On the dual side an edge lies between the vertices it joins.
    EXPECT_FALSE(PolyElement::IsHidden(between, true));
    // Both ends must be hidden before the edge goes on the dual side, just as both faces must on
    // the other.
    v0->mFlags |= FaceVert::kHidden;
    v1->mFlags |= FaceVert::kHidden;
    EXPECT_TRUE(PolyElement::IsHidden(between, true));

    between->mFlags |= Edge::kHidden;
    GetElementDisplayOptions().mHideBetweenHiddenFaces = false;
    EXPECT_TRUE(PolyElement::IsHidden(between, false));

    // Walking the edges past the hidden ones.
    int visible = 0;
    // Only one of the six edges is hidden in its own right, which leaves five. The walk does not
    // test its first element, so the loop checks each one itself.
    for (PolyElement* e = poly.GetEdge(0); e; e = PolyElement::NextElement(e, true, false))
        visible += !PolyElement::IsHidden(e, false);
    EXPECT_EQ(visible, 5);
    // The walk stops after the last edge instead of starting again at the first.
    EXPECT_EQ(PolyElement::NextElement(poly.GetEdge(5), false, false), nullptr);
    // Faces 1 and 2 are hidden and get passed over.
    EXPECT_EQ(PolyElement::NextElement(poly.mFaces.mFirst, true, false), poly.GetNthFace(3));
}

TEST(PolyElementTest, MirrorTypesCountAsOneOnlyWhenReflexibilityIsKept)
{
    OptionsGuard guard;
    Poly poly;
    Edge a, b;
    a.mType = 4;
    // Marks type 4 as the second of a mirror pair, which makes type 3, just before it, its
    // partner.
    a.mFlags = Edge::kMirrorSecond;
    b.mType = 3;
    StoreStellationOptions(0);
    EXPECT_FALSE(PolyElement::IsSameType(&a, &b));
    StoreStellationOptions(kCriteriaReflexible);
    EXPECT_TRUE(PolyElement::IsSameType(&a, &b));
    EXPECT_TRUE(PolyElement::IsSameType(&b, &a));
    // Type 5 is just as near to 4, but the mark points to the lower neighbour only.
    b.mType = 5;
    EXPECT_FALSE(PolyElement::IsSameType(&a, &b));

    PolySide& side = poly.GetSide(false);
    FaceType* left = side.AppendFaceType(std::make_unique<FaceType>(&poly, nullptr, 1, 0));
    FaceType* right = side.AppendFaceType(std::make_unique<FaceType>(&poly, nullptr, 2, 1));
    // Face types name their mirror partner by pointer, one each way, and do not use the numbering
    // that edge types rely on.
    left->mMirrorFace = right;
    right->mMirrorFace = left;
    Face* f = new Face(&poly, nullptr, 3);
    Face* g = new Face(&poly, nullptr, 3);
    f->mFaceType = left;
    g->mFaceType = right;
    EXPECT_TRUE(PolyElement::IsSameType(f, g));
    StoreStellationOptions(0);
    EXPECT_FALSE(PolyElement::IsSameType(f, g));
    // Two faces of one and the same type match even when the mirror option is off.
    g->mFaceType = left;
    EXPECT_TRUE(PolyElement::IsSameType(f, g));
    EXPECT_FALSE(PolyElement::IsSameType(f, &a));
    EXPECT_FALSE(PolyElement::IsSameType(&a, f));
    Vec3D p{1, 0, 0};
    Vert* v = new Vert(&poly, p, 3);
    // A shared type pointer is not enough: a face and a vertex differ in kind and so never match.
    v->mFaceType = left;
    EXPECT_FALSE(PolyElement::IsSameType(f, v));
}

TEST(FaceVertTest, NeighbourSearches)
{
    // Catches message boxes, so that the failing lookup at the end can be counted without a window
    // appearing.
    ScopedScriptedServices scope;
    Poly poly;
    BuildPoly(poly, CubeSpec(), true);
    Face* bottom = poly.GetNthFace(0);  // corners 0 3 2 1
    Vert* v2 = poly.GetNthVert(2);
    // The search starts after the slot given, so -1 covers all of them. Going on from slot 2, the
    // only match, finds nothing more.
    EXPECT_EQ(FaceVert::FindNeighbour(bottom, v2, -1), 2);
    EXPECT_EQ(FaceVert::FindNeighbour(bottom, v2, 2), -1);
    EXPECT_EQ(FaceVert::FindNeighbour(nullptr, v2, -1), -1);
    EXPECT_TRUE(bottom->HasNeighbour(v2));
    EXPECT_FALSE(bottom->HasNeighbour(poly.GetNthVert(6)));
    EXPECT_EQ(bottom->FindEdge(bottom->mEdges[3], -1), 3);
    EXPECT_EQ(bottom->FindEdge(nullptr, -1), -1);
    // Being 5e-8 off lies within the position tolerance; the point checked next is a corner of the
    // cube but not of this face.
    EXPECT_EQ(FaceVert::FindNeighbourAt(bottom, Vec3D{1.0 + 5e-8, 1.0, -1.0}), v2);
    EXPECT_EQ(FaceVert::FindNeighbourAt(bottom, Vec3D{1.0, 1.0, 1.0}), nullptr);
    EXPECT_EQ(bottom->GetNextNeighbour(v2, 1), poly.GetNthVert(1));
    // Steps wrap both ways from slot 2: 2 - 3 = -1 becomes slot 3, and 2 + 6 = 8 becomes slot 0.
    EXPECT_EQ(bottom->GetNextNeighbour(v2, -3), poly.GetNthVert(1));
    EXPECT_EQ(bottom->GetNextNeighbour(v2, 6), poly.GetNthVert(0));
    EXPECT_EQ(scope.services.CountCalls("MessageBox"), 0);
    // An element that is not a neighbour gives null and also reports an error, unlike the quiet
    // searches above.
    EXPECT_EQ(bottom->GetNextNeighbour(poly.GetNthVert(6), 1), nullptr);
    ASSERT_EQ(scope.services.CountCalls("MessageBox"), 1);
    EXPECT_EQ(scope.services.LastCall()->text, "GetNextNeighbour: Couldn't find it");
}

// The element across each side is the one that shares the side's two ends, with and without the
// edge records, and the side found on it leads back.
TEST(FaceVertTest, AdjacentElementsShareTheSide)
{
    for (bool withEdges : {false, true})
    {
        SCOPED_TRACE(withEdges ? "with edges" : "without edges");
        gTrace.clear();
        TraceSink previous = SetTraceSink(RecordTrace);
        Poly poly;
        BuildPoly(poly, CubeSpec(), withEdges);
        // The same rule serves both lists: across a vertex's side lies the vertex at the other end
        // of an edge.
        for (ElemList* list : {static_cast<ElemList*>(&poly.mFaces), static_cast<ElemList*>(&poly.mVerts)})
        {
            for (FaceVert* e = list->mFirst; e; e = e->mNext)
            {
                const int n = e->mNumSides;
                for (int i = 0; i < n; ++i)
                {
                    const FaceVert* p = e->mNeighbours[i];
                    const FaceVert* q = e->mNeighbours[(i + 1) % n];
                    // The truth: the other element of the list that has p and q as neighbours.
                    const FaceVert* expected = nullptr;
                    // A slow search through the whole list, independent of orientation bytes and
                    // edge records.
                    for (FaceVert* o = list->mFirst; o; o = o->mNext)
                        if (o != e && o->HasNeighbour(p) && o->HasNeighbour(q))
                            expected = o;
                    ASSERT_NE(expected, nullptr);
                    EXPECT_EQ(FaceVert::GetAdjacent(e, i), expected) << e->mIndex << " side " << i;
                    // Used both ways: it goes in as the side of e and comes out as the matching
                    // side of the neighbour.
                    int side = i;
                    EXPECT_EQ(FaceVert::GetAdjacentAndSide(e, side), expected);
                    ASSERT_GE(side, 0);
                    const int m = expected->mNumSides;
                    const FaceVert* a = expected->mNeighbours[side];
                    const FaceVert* b = expected->mNeighbours[(side + 1) % m];
                    // Either direction is accepted, since neighbours normally run along a shared
                    // side in opposite ways.
                    EXPECT_TRUE((a == p && b == q) || (a == q && b == p));
                }
            }
        }
        // A failed first search writes a trace line, so silence shows that the orientation bytes
        // were right throughout.
        EXPECT_TRUE(gTrace.empty());
        SetTraceSink(previous);
    }
}

TEST(FaceVertTest, AFaceRunningAgainstItsVertexIsFoundOnTheOtherSide)
{
    gTrace.clear();
    TraceSink previous = SetTraceSink(RecordTrace);
    Poly poly;
    BuildPoly(poly, CubeSpec(), false);
    // A wrong orientation byte sends the first search to the wrong neighbour; the second finds it.
    Face* bottom = poly.GetNthFace(0);
    Vert* v0 = static_cast<Vert*>(bottom->mNeighbours[0]);
    // The byte to spoil is the one in the slot where the corner lists this face.
    const int at = FaceVert::FindNeighbour(v0, bottom, -1);
    v0->mFaceReversed[at] = 1;
    Face* across = GetAdjacentFaceVert(bottom, 0);  // side 0 -> 3: the face at x = -1
    EXPECT_EQ(across, poly.GetNthFace(5));
    ASSERT_EQ(gTrace.size(), 1u);
    // This message counts from 1, so it names face 0 and vertex 0 as 1. The fallback still reports
    // the failed first try.
    EXPECT_EQ(gTrace[0], "Face 1: GetAdjacentFaceVert(0): vert 1: Not found\n");
    SetTraceSink(previous);
}

// Every edge gets one number from 0 to E-1, the same from both of its elements.
TEST(ElemListTest, EdgeIndicesNumberEachEdgeOnce)
{
    for (bool withEdges : {false, true})
    {
        SCOPED_TRACE(withEdges ? "with edges" : "without edges");
        Poly poly;
        BuildPoly(poly, CubeSpec(), withEdges);
        for (ElemList* list : {static_cast<ElemList*>(&poly.mFaces), static_cast<ElemList*>(&poly.mVerts)})
        {
            // One counter for each of the cube's 12 edges.
            std::vector<int> uses(12, 0);
            for (FaceVert* e = list->mFirst; e; e = e->mNext)
            {
                for (int i = 0; i < e->mNumSides; ++i)
                {
                    const int index = list->GetEdgeIndex(e, i);
                    ASSERT_GE(index, 0);
                    ASSERT_LT(index, 12);
                    ++uses[size_t(index)];
                    int side = i;
                    // side goes in as e's side and comes back as the neighbour's, ready for asking
                    // the neighbour about the same edge.
                    const FaceVert* across = FaceVert::GetAdjacentAndSide(e, side);
                    EXPECT_EQ(list->GetEdgeIndex(across, side), index);
                }
            }
            // Two elements meet at an edge, so each number turns up exactly twice in a full walk.
            for (int use : uses)
                EXPECT_EQ(use, 2);
        }
        // A square face has sides 0 to 3; side 4 and a null element both give -1.
        EXPECT_EQ(poly.mFaces.GetEdgeIndex(poly.mFaces.mFirst, 4), -1);
        EXPECT_EQ(poly.mFaces.GetEdgeIndex(nullptr, 0), -1);
    }
}

TEST(ElemListTest, RemoveRenumbersAndDeleteAllEmpties)
{
    Poly poly;
    std::vector<Face*> faces;
    for (int i = 0; i < 5; ++i)
        faces.push_back(new Face(&poly, nullptr, 3));
    ElemList& list = poly.mFaces;
    // Removing the first element must move the list's start, clear the new first element's back
    // link and close the gap in the indices.
    list.Remove(faces[0]);
    int expected = 0;
    for (FaceVert* e = list.mFirst; e; e = e->mNext)
        EXPECT_EQ(e->mIndex, expected++);
    EXPECT_EQ(list.mCount, 4);
    EXPECT_EQ(list.mFirst, faces[1]);
    EXPECT_EQ(faces[1]->mPrev, nullptr);

    // An element from the middle: its two neighbours must be joined directly, in both the links
    // and the numbering.
    list.Remove(faces[3]);
    EXPECT_EQ(list.GetNth(2), faces[4]);
    EXPECT_EQ(faces[4]->mIndex, 2);
    EXPECT_EQ(faces[2]->mNext, faces[4]);
    EXPECT_EQ(list.GetNth(3), nullptr);
    EXPECT_EQ(list.GetNth(-1), nullptr);
    list.Remove(faces[4]);
    EXPECT_EQ(list.mLast, faces[2]);

    // A wrong index is put right by Renumber, which numbers from the links and does not trust what
    // is stored.
    faces[1]->mIndex = 7;
    list.Renumber();
    EXPECT_EQ(faces[1]->mIndex, 0);
    EXPECT_EQ(faces[2]->mIndex, 1);

    // Gives DeleteAll something to reset besides the links: a translucent count and a stored
    // distance, for which -1 means not known.
    faces[2]->SetOpacity(0.5f);
    list.mMaxChordDistance = 3.0;
    list.DeleteAll();
    EXPECT_EQ(list.mFirst, nullptr);
    EXPECT_EQ(list.mLast, nullptr);
    EXPECT_EQ(list.mCount, 0);
    EXPECT_EQ(list.mNumTranslucent, 0);
    EXPECT_EQ(list.mMaxChordDistance, -1.0);
    EXPECT_EQ(list.mFlags, 0u);
    // An emptied list still knows whether it is the face list.
    EXPECT_TRUE(list.IsFaceList());
    EXPECT_FALSE(poly.mVerts.IsFaceList());
    EXPECT_EQ(poly.mFaces.GetOtherList(&poly), &poly.mVerts);
    EXPECT_EQ(poly.mVerts.GetOtherList(&poly), nullptr);
}

// GetNth keeps a table of the elements by index: whatever was looked up before, each change of the
// list, and each relinking by hand finished with Renumber, shows at once.
TEST(ElemListTest, NthFollowsEveryChangeOfTheList)
{
    Poly poly;
    ElemList& list = poly.mFaces;
    std::vector<FaceVert*> order;
    for (int i = 0; i < 6; ++i)
        order.push_back(new Face(&poly, nullptr, 3 + i % 2));
    // Checks the count, each lookup, each stored index and the null just past the end, under the
    // name of the step just made.
    const auto expectOrder = [&](const char* step) {
        SCOPED_TRACE(step);
        ASSERT_EQ(list.mCount, int(order.size()));
        for (size_t i = 0; i < order.size(); ++i)
        {
            EXPECT_EQ(list.GetNth(int(i)), order[i]) << i;
            EXPECT_EQ(order[i]->mIndex, int(i));
        }
        EXPECT_EQ(list.GetNth(int(order.size())), nullptr);
    };
    expectOrder("built");
    order.push_back(new Face(&poly, nullptr, 5));
    expectOrder("appended");
    list.Remove(order[2]);
    order.erase(order.begin() + 2);
    expectOrder("removed");
    // The same count again, the last slot held by a new element.
    list.Remove(order.back());
    order.back() = new Face(&poly, nullptr, 6);
    expectOrder("replaced");

    std::reverse(order.begin(), order.end());
    FaceVert* prev = nullptr;
    for (FaceVert* f : order)
    {
        f->mPrev = prev;
        f->mNext = nullptr;
        (prev ? prev->mNext : list.mFirst) = f;
        prev = f;
    }
    list.mLast = prev;
    // Required after relinking by hand; until then, lookups may still follow the old order.
    list.Renumber();
    expectOrder("relinked");

    list.DeleteAll();
    EXPECT_EQ(list.GetNth(0), nullptr);
    order = {new Face(&poly, nullptr, 3)};
    expectOrder("emptied and refilled");
}

TEST(ElemListTest, ColoursPointsAndImages)
{
    Poly poly;
    BuildPoly(poly, CubeSpec(), false);
    EXPECT_TRUE(ElemList::AllSameColor(nullptr));
    EXPECT_TRUE(ElemList::AllSameColor(&poly.mFaces));
    // The change is smaller than one step of an 8-bit channel, so the colours must be compared as
    // floats and not after packing.
    poly.GetNthFace(4)->mColor.g += 1.0f / 1024;
    EXPECT_FALSE(ElemList::AllSameColor(&poly.mFaces));
    poly.mFaces.DeleteAll();
    // No list and an empty list both count as having one colour.
    EXPECT_TRUE(ElemList::AllSameColor(&poly.mFaces));

    // The two lookups bracket the tolerance: 1e-7 off still finds the vertex, 2e-7 off does not.
    EXPECT_EQ(poly.mVerts.FindAtPoint(Vec3D{1.0, -1.0, 1.0 - 1e-7}), poly.GetNthVert(5));
    EXPECT_EQ(poly.mVerts.FindAtPoint(Vec3D{1.0, -1.0, 1.0 - 2e-7}), nullptr);

    EXPECT_FALSE(poly.mVerts.HasOtherImage(nullptr));
    FaceImage* image = FaceImage::Create(nullptr, FaceImage::kProjectEachFace, FaceImage::kWrapRepeat,
                                         poly.GetNthVert(1), false);
    // Setting the image makes the vertex its one user, which the count at the end confirms.
    poly.GetNthVert(1)->mImage.Set(image);
    EXPECT_TRUE(poly.mVerts.HasOtherImage(nullptr));
    EXPECT_FALSE(poly.mVerts.HasOtherImage(image));
    EXPECT_EQ(image->GetUserCount(), 1);
}

TEST(VertTest, ConfigurationNamesTheFacesRoundTheVertex)
{
    Poly poly;
    Vec3D p{0.0, 0.0, 1.0};
    Vert* v = new Vert(&poly, p, 4);
    Face* triangle = new Face(&poly, nullptr, 3);
    Face* star = new Face(&poly, nullptr, 5);
    // A density above 1 is written after a slash, giving 5/2. The fourth slot is left empty and
    // appears as a dash.
    star->mDensity = 2;
    v->mNeighbours[0] = triangle;
    v->mNeighbours[1] = star;
    v->mNeighbours[2] = triangle;
    EXPECT_STREQ(v->GetConfiguration(), "3, 5/2, 3, -.");
    // Without a template a turn swaps the direction, and without a turn the direction stays as it
    // is.
    EXPECT_EQ(v->ApplyTurn(0, true), 1);
    EXPECT_EQ(v->ApplyTurn(1, false), 1);
}

// The orientation class of a placement is its direction turned by its turn, except where the ring
// matches itself half-way round in the opposite orientation: there the direction alone.
TEST(VertTest, OrientationClassIgnoresTheTurnOfAHalfTurnRing)
{
    struct Case
    {
        const char* configuration;
        bool halfTurn;
    };
    const Case cases[] = {{"3.5.3.5", false},
                          {"(5/2.4.3.3.3.4.5/3.4.3/2.3/2.3/2.4)/2", true},
                          {"(5/2.4.3.4.5/3.4.3/2.4)/2", true},
                          {"8.4.8/7.4/3", true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.configuration);
        PolyTemplate templ;
        // Parsing has to come first, because the vertex below is sized by the valence it works
        // out.
        ASSERT_TRUE(templ.Parse(c.configuration, false));
        EXPECT_EQ(templ.mHalfTurn, c.halfTurn);
        Poly poly;
        poly.mTemplate = &templ;
        Vec3D p{0.0, 0.0, 1.0};
        Vert* v = new Vert(&poly, p, templ.mValence);
        for (int direction = 0; direction < 2; ++direction)
        {
            EXPECT_EQ(v->ApplyTurn(direction, false), direction);
            // In an ordinary ring a turn exchanges classes 0 and 1. In a half-turn ring both turns
            // give the same class.
            EXPECT_EQ(v->ApplyTurn(direction, true), c.halfTurn ? direction : 1 - direction);
        }
        poly.mTemplate = nullptr;
    }
}

TEST(FaceVertTest, SkipInfWalksRoundTheList)
{
    Poly poly;
    std::vector<Vert*> verts;
    for (int i = 0; i < 4; ++i)
    {
        // The first vertex lies at the origin and is therefore flagged as infinite from the start.
        Vec3D p{double(i), 0.0, 0.0};
        verts.push_back(new Vert(&poly, p, 3));
    }
    EXPECT_TRUE(verts[0]->mFlags & FaceVert::kInf);
    EXPECT_EQ(FaceVert::SkipInf(verts[0]), verts[1]);
    // An element that is not flagged is returned itself; the walk moves on only from a flagged
    // one.
    EXPECT_EQ(FaceVert::SkipInf(verts[2]), verts[2]);
    verts[1]->mFlags |= FaceVert::kInf;
    verts[2]->mFlags |= FaceVert::kInf;
    EXPECT_EQ(FaceVert::SkipInf(verts[2]), verts[3]);
    verts[3]->mFlags |= FaceVert::kInf;
    // With all four flagged, the walk has to stop after one round and return null.
    EXPECT_EQ(FaceVert::SkipInf(verts[0]), nullptr);
    EXPECT_EQ(FaceVert::SkipInf(verts[3]), nullptr);
    EXPECT_EQ(FaceVert::SkipInf(nullptr), nullptr);
    verts[0]->mFlags &= ~FaceVert::kInf;
    // From the last element the search wraps to the first.
    EXPECT_EQ(FaceVert::SkipInf(verts[3]), verts[0]);
}

TEST(FaceVertTest, RotationalOrderComesFromTheGroupAndTheType)
{
    Poly poly;
    Face* f = new Face(&poly, nullptr, 4);
    EXPECT_EQ(f->GetNumRots(), 1);  // no group, no type
    PolySide& side = poly.GetSide(false);
    FaceType* type = side.AppendFaceType(std::make_unique<FaceType>(&poly, nullptr, 0, 0));
    type->mNumRotations = 4;
    type->mCount = 6;
    f->mFaceType = type;
    EXPECT_EQ(f->GetNumRots(), 4);  // no group: the type's order

    struct Case
    {
        const char* name;
        int kind;
        int typeCount;
        int typeOrder;
        int expected;
    };
    // The expected order is the greatest common divisor of the type's order and the group order
    // divided by the number of faces. For cube faces under the 12 tetrahedral rotations, 12 / 6 =
    // 2 and gcd(2, 4) = 2. In the last case 24 / 8 = 3 shares no factor with 2, which leaves 1.
    const Case kCases[] = {
        {"cube faces under the octahedral rotations", SymGroup::kOctahedral, 6, 4, 4},
        {"cube faces under the tetrahedral rotations", SymGroup::kTetrahedral, 6, 4, 2},
        {"pentagons of a dodecahedron", SymGroup::kIcosahedral, 12, 5, 5},
        {"type order above the group's share", SymGroup::kTetrahedral, 4, 6, 3},
        {"orders without a common multiple", SymGroup::kOctahedral, 8, 2, 1},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        poly.mGroup = SymGroup::Create(c.kind);
        type->mCount = c.typeCount;
        type->mNumRotations = c.typeOrder;
        EXPECT_EQ(f->GetNumRots(), c.expected);
    }
    // A polygon off its own axis has no turn onto itself.
    poly.mGroup = SymGroup::Create(SymGroup::kOctahedral);
    type->mCount = 6;
    type->mNumRotations = 4;
    f->mCentroid = Vec3D{0.0, 0.0, 1.0};
    // The centroid is 2e-7 away from the foot of the axis, just beyond the tolerance.
    f->mCentre = Vec3D{0.0, 2e-7, 1.0};
    EXPECT_EQ(f->GetNumRots(), 1);
    // While a subgroup is applied its types are its orbits, so the subgroup counts, not the full
    // group: the cube's faces under T turn onto themselves by halves, not quarters.
    f->mCentre = f->mCentroid;
    poly.mFullGroup = SymGroup::Create(SymGroup::kOctahedral);
    poly.mGroup = SymGroup::Create(SymGroup::kTetrahedral);
    // 12 / 6 = 2 from the subgroup; the full group would have given 24 / 6 = 4.
    EXPECT_EQ(f->GetNumRots(), 2);
}

TEST(FaceVertTest, CoincidenceRings)
{
    Poly poly;
    std::vector<Face*> f;
    for (int i = 0; i < 4; ++i)
        f.push_back(new Face(&poly, nullptr, 3));
    // Coinciding faces form a closed ring through mNextCoplanar. A face on its own has null there
    // and counts as a ring of one.
    f[0]->mNextCoplanar = f[1];
    f[1]->mNextCoplanar = f[2];
    f[2]->mNextCoplanar = f[0];
    EXPECT_EQ(f[1]->GetRingSize(), 3);
    EXPECT_EQ(f[3]->GetRingSize(), 1);
    EXPECT_TRUE(FaceVert::IsInRingOf(f[2], f[0]));
    EXPECT_TRUE(FaceVert::IsInRingOf(f[3], f[3]));
    EXPECT_FALSE(FaceVert::IsInRingOf(f[3], f[0]));

    f[0]->mFlags |= FaceVert::kSkip;
    // The search begins with the element itself and goes on round the ring.
    EXPECT_EQ(FaceVert::GetFirstUnskipped(f[0]), f[1]);
    f[1]->mFlags |= FaceVert::kSkip;
    f[2]->mFlags |= FaceVert::kSkip;
    // When the whole ring is skipped, the element asked about is returned, not null.
    EXPECT_EQ(FaceVert::GetFirstUnskipped(f[1]), f[1]);
    EXPECT_EQ(FaceVert::GetFirstUnskipped(nullptr), nullptr);

    f[2]->SetOpacity(0.5f);
    EXPECT_TRUE(f[0]->IsRingTranslucent());
    // Hidden members do not count, so hiding the only translucent face makes the ring opaque
    // again.
    f[2]->mFlags |= FaceVert::kHidden;
    EXPECT_FALSE(f[0]->IsRingTranslucent());
    EXPECT_FALSE(f[3]->IsRingTranslucent());

    EXPECT_EQ(FaceVert::FindFace3D(f[0]), nullptr);

    // Leaving the ring: three become two, two become a lone element.
    poly.mFaces.Remove(f[1]);
    EXPECT_EQ(f[0]->mNextCoplanar, f[2]);
    EXPECT_EQ(f[2]->mNextCoplanar, f[0]);
    poly.mFaces.Remove(f[0]);
    // The last one left must not point at itself: null is the mark of a lone element.
    EXPECT_EQ(f[2]->mNextCoplanar, nullptr);
    EXPECT_EQ(f[2]->GetRingSize(), 1);
}

TEST(FaceVertTest, CollectConnectedGathersOnePart)
{
    Poly poly;
    BuildPoly(poly, CubeSpec(), false);
    // The cube's 6 faces and 8 vertices. With a null buffer the elements are only marked and
    // counted.
    EXPECT_EQ(poly.mFaces.mFirst->CollectConnected(nullptr), 14);
    for (FaceVert* e = poly.mVerts.mFirst; e; e = e->mNext)
        EXPECT_TRUE(e->mFlags & FaceVert::kVisitMark);
    // The walk leaves its marks set, so they have to be cleared before the flag is used again.
    poly.ClearElementFlags(FaceVert::kVisitMark);

    // A second, separate tetrahedron in the same model.
    PolySpec spec = CubeSpec();
    const PolySpec tetra = TetrahedronSpec();
    // Shifted by 5 along x, so that it shares no point with the cube.
    for (const Vec3D& v : tetra.verts)
        spec.verts.push_back(Vec3D{v.x + 5.0, v.y, v.z});
    // The cube's eight vertices come first, so the tetrahedron's corner indices start at 8.
    for (const std::vector<int>& f : tetra.faces)
        spec.faces.push_back({f[0] + 8, f[1] + 8, f[2] + 8});
    Poly both;
    BuildPoly(both, spec, false);
    std::vector<FaceVert*> buffer(size_t(both.mFaces.mCount + both.mVerts.mCount));
    // Starting from vertex 9, the walk gathers 4 faces and 4 vertices, with the starting element
    // first in the buffer.
    EXPECT_EQ(both.GetNthVert(9)->CollectConnected(buffer.data()), 8);
    EXPECT_EQ(buffer[0], both.GetNthVert(9));
    std::set<int> faces;
    for (int i = 0; i < 8; ++i)
        if (buffer[size_t(i)]->IsFace())
            faces.insert(buffer[size_t(i)]->mIndex);
    // The cube's faces take indices 0 to 5, so the second solid has 6 to 9.
    EXPECT_EQ(faces, (std::set<int>{6, 7, 8, 9}));
    EXPECT_FALSE(both.GetNthFace(0)->mFlags & FaceVert::kVisitMark);
}

TEST(FaceTest, TemplatePolygonsFitByTurn)
{
    Poly poly;
    PolyTemplate templ;
    TemplatePolygon* pentagon = templ.AddPolygon(5, 1);
    TemplatePolygon* pentagram = templ.AddPolygon(5, 2);
    // Step 3 on five corners draws the same star as step 2 the other way round, since 5 - 2 = 3.
    TemplatePolygon* pentagramOther = templ.AddPolygon(5, 3);
    TemplatePolygon* square = templ.AddPolygon(4, 1);
    Face* star = new Face(&poly, pentagram, 5);

    struct Case
    {
        const char* name;
        const TemplatePolygon* polygon;
        int turnIn;
        bool reverse;
        bool matches;
        int turnOut;
    };
    const Case kCases[] = {
        {"same step decides turn 0", pentagram, -1, false, true, 0},
        {"same step reversed decides turn 1", pentagram, -1, true, true, 1},
        {"complementary step decides turn 1", pentagramOther, -1, false, true, 1},
        {"another density", pentagon, -1, false, false, -1},
        {"another side count", square, -1, false, false, -1},
        {"turn 0 wants the same step", pentagram, 0, false, true, 0},
        {"turn 0 reversed wants the complement", pentagramOther, 0, true, true, 0},
        {"turn 1 wants the complement", pentagramOther, 1, false, true, 1},
        {"turn 1 refuses the same step", pentagram, 1, false, false, 1},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        // turn goes in as a demand, or as -1 for undecided, and comes out as the turn found. A
        // mismatch leaves it as it was.
        int turn = c.turnIn;
        EXPECT_EQ(star->MatchesTemplatePolygon(c.polygon, turn, c.reverse), c.matches);
        EXPECT_EQ(turn, c.turnOut);
    }
    // A reflex template shape runs the other way.
    pentagram->mHeight = -0.5;
    int turn = -1;
    EXPECT_TRUE(star->MatchesTemplatePolygon(pentagram, turn, false));
    EXPECT_EQ(turn, 1);
    // A face through the centre matches by side count and density alone.
    star->mFlags |= FaceVert::kHemi;
    // Turn 1 with the same step was refused in the table above; for a face through the centre the
    // turn no longer matters. The polygon of step 3 still fails, as its density differs.
    turn = 1;
    EXPECT_TRUE(star->MatchesTemplatePolygon(pentagram, turn, false));
    EXPECT_FALSE(star->MatchesTemplatePolygon(pentagramOther, turn, false));

    Face* other = new Face(&poly, pentagramOther, 5);
    EXPECT_FALSE(star->IsSameTemplateDensity(other));
    EXPECT_FALSE(star->IsSameShape(other));
    Face* plain = new Face(&poly, nullptr, 5);
    // A face without a template polygon can share the star's shape, through its sides and density,
    // but not its template density.
    plain->mDensity = 2;
    EXPECT_TRUE(star->IsSameShape(plain));
    EXPECT_FALSE(star->IsSameTemplateDensity(plain));
    Face* twin = new Face(&poly, pentagram, 5);
    EXPECT_TRUE(star->IsSameTemplateDensity(twin));
    EXPECT_TRUE((new Face(&poly, pentagon, 5))->IsConvexPolygon());
}

TEST(FaceTest, MatchIdsFollowTheCornersTemplateRing)
{
    Poly poly;
    PolyTemplate templ;
    templ.Parse("3.4.3.4", false);
    int id = 1;
    // The polygons form a closed ring, so the walk has to end when it comes back to the first. The
    // ids become 1, 2, 4 and 8.
    for (TemplatePolygon* t = templ.mFirst; t; t = t->next == templ.mFirst ? nullptr : t->next)
    {
        t->mMatchId = uint32_t(id);
        id *= 2;
    }
    Vec3D p{0.0, 0.0, 1.0};
    Vert* v = new Vert(&poly, p, 4);
    std::vector<Face*> faces;
    for (int i = 0; i < 4; ++i)
    {
        faces.push_back(new Face(&poly, nullptr, 4));
        v->mNeighbours[i] = faces.back();
        faces.back()->mNeighbours[0] = v;
    }
    // The candidate stands for slot 0 and later slots step along the ring: 2 for slot 0, 4 for
    // slot 1, 8 for slot 2 and, after wrapping, 1 for slot 3.
    v->mCandidate = templ.mFirst->next;  // id 2
    EXPECT_EQ(faces[0]->GetMatchIdAt(0), 2);
    EXPECT_EQ(faces[1]->GetMatchIdAt(0), 4);
    EXPECT_EQ(faces[3]->GetMatchIdAt(0), 1);
    // Direction 1 steps backwards through the ring, which exchanges the ids of slots 1 and 3.
    v->mDirection = 1;
    EXPECT_EQ(faces[1]->GetMatchIdAt(0), 1);
    EXPECT_EQ(faces[3]->GetMatchIdAt(0), 4);
    // The face can no longer be found round its corner, so there is no slot to count from. Corner
    // 1 was never set and gives -1 too.
    v->mNeighbours[2] = nullptr;
    EXPECT_EQ(faces[2]->GetMatchIdAt(0), -1);
    EXPECT_EQ(faces[2]->GetMatchIdAt(1), -1);

    poly.mTemplate = &templ;
    ASSERT_EQ(templ.mWraps, 1);
    // For a vertex the answer comes from the template: true with a single wrap, and false once the
    // mark below is set.
    EXPECT_TRUE(v->IsConvexPolygon());
    templ.mConvexMark = true;
    EXPECT_FALSE(v->IsConvexPolygon());
    poly.mTemplate = nullptr;
}

TEST(EdgeTest, EndsSidesAndIndices)
{
    Poly poly;
    BuildPoly(poly, TetrahedronSpec(), true);
    Edge* e = poly.GetEdge(2);
    Vert* a = e->mVerts[0];
    Vert* b = e->mVerts[1];
    Face* f = e->mFaces[0];
    Face* g = e->mFaces[1];
    EXPECT_EQ(Edge::GetOtherVert(e, a), b);
    EXPECT_EQ(Edge::GetOtherVert(e, b), a);
    Vert* offEdge = nullptr;
    // Picks a vertex that is not an end of the edge, needed for the cases where the lookup cannot
    // match.
    for (int i = 0; i < 4 && !offEdge; ++i)
        if (poly.GetNthVert(i) != a && poly.GetNthVert(i) != b)
            offEdge = poly.GetNthVert(i);
    EXPECT_EQ(Edge::GetOtherVert(e, offEdge), a);  // neither end: the first
    EXPECT_EQ(Edge::GetOtherFace(e, g), f);
    EXPECT_EQ(Edge::GetOtherVert(nullptr, a), nullptr);
    EXPECT_EQ(e->GetOther(a), b);
    EXPECT_EQ(e->GetOther(f), g);
    EXPECT_TRUE(e->Touches(a));
    EXPECT_TRUE(e->Touches(g));
    EXPECT_FALSE(e->Touches(poly.GetEdge(1)));
    EXPECT_EQ(e->GetVerts(false)[1], b);
    // For the dual the roles swap: the faces are the edge's ends and the vertices lie on its
    // sides.
    EXPECT_EQ(e->GetVerts(true)[1], g);
    EXPECT_EQ(e->GetFaces(false)[0], f);
    EXPECT_EQ(e->GetFaces(true)[0], a);
    EXPECT_EQ(e->GetEnd(true, 0), f);
    EXPECT_EQ(e->GetSide(true, 1), b);
    EXPECT_EQ(Edge::GetIndex(e, &poly), 2);
    EXPECT_EQ(Edge::GetNumber(e, &poly), 3);
    EXPECT_EQ(Edge::GetIndex(nullptr, &poly), -1);
    Edge loose;
    // An edge that does not belong to the model's array has no index, the same answer as for null.
    EXPECT_EQ(Edge::GetIndex(&loose, &poly), -1);
    EXPECT_EQ(EdgeType::GetIndex(&poly.mEdgeTypes[0], &poly), 0);
    EXPECT_EQ(EdgeType::GetNumber(&poly.mEdgeTypes[0], &poly), 1);
    EXPECT_EQ(EdgeType::GetIndex(nullptr, &poly), -1);
    // Both pairs are given in reverse, since an edge is found whichever way round its faces and
    // ends are named.
    EXPECT_EQ(poly.FindEdge(g, f, b, a), e);
    EXPECT_EQ(poly.FindEdge(f, g, a, offEdge), nullptr);
}

TEST(FaceTest, DumpWritesTheFaceToTheTrace)
{
    gTrace.clear();
    TraceSink previous = SetTraceSink(RecordTrace);
    Poly poly;
    BuildPoly(poly, TetrahedronSpec(), true);
    Face* f = poly.GetNthFace(1);
    f->mFlags = FaceVert::kHidden | FaceVert::kReversed;
    f->mColor = ColorRGB{1.0f, 0.5f, 0.0f};
    f->DumpFace();
    // Put back before the first assertion, because a failing ASSERT leaves the test at once and
    // would keep the recorder installed.
    SetTraceSink(previous);
    ASSERT_EQ(gTrace.size(), 7u);
    EXPECT_EQ(gTrace[0], "Face 1: 3/1, #rots 0, flags 0x804, idFlags 0x0, type -1, Hidden, Reversed\n");
    // Only the start is compared, which leaves the remaining digits of the irrational coordinates
    // out of the test.
    EXPECT_EQ(gTrace[2].substr(0, 31), "  yAxis (0, 1, 0), zAxis (0.577");
    // The colour prints with blue first and red last: red 1.0 gives ff at the end, green 0.5 gives
    // 80 and blue gives 00.
    EXPECT_EQ(gTrace[3], "  DualVert (1, -1, 1), Coplanar -1, color 0080ff\n");
    EXPECT_EQ(gTrace[4], "  Surrounding vertices: 0, 3, 1.\n");
    EXPECT_EQ(gTrace[5].substr(0, 28), "  Edges (& adjacent faces): ");
    // Neighbours in the list are printed by index, and a missing one as -1.
    EXPECT_EQ(gTrace.back(), "  next 2, prev 0, nextOfType -1\n");
}
}  // namespace poly_element_test
