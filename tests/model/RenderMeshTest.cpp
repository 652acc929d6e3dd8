// The display mesh: planes and coplanar groups, triangles of known faces, merged points and edges,
// picks, conversion, and its drawing into a recording drawer.

#include "kernel/LoopType.h"
#include "kernel/RecordingSceneDrawer.h"
#include "kernel/RenderSettings.h"
#include "kernel/Tolerance.h"
#include "model/ElementDisplayOptions.h"
#include "model/RenderMesh.h"
#include "model/SimplePoly.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace render_mesh_test
{
namespace
{
using Polygon = std::vector<Vec3D>;

// Each corner is passed its place within the face, counting from 0 again for every polygon. The
// owner goes in as a plain pointer, which the label tests later read back through mOwner, so what
// it points at has to outlive the mesh's use of it.
void AddPolygon(RenderMesh& mesh, const Polygon& corners, void* owner = nullptr)
{
    MeshFace* face = mesh.AddFace(owner);
    for (size_t i = 0; i < corners.size(); ++i)
        mesh.AddFaceVertex(face, corners[i], nullptr, uint32_t(i));
}

// Clearing first lets one mesh be filled several times in a test. The flags have to survive that
// clear: the ungrouped case sets kNoGrouping before it fills and still expects it to hold.
void Fill(RenderMesh& mesh, const std::vector<Polygon>& faces)
{
    mesh.Clear();
    for (const Polygon& f : faces)
        AddPolygon(mesh, f);
}

// The cube of edge 2 about the origin, each face turning outward.
std::vector<Polygon> Cube()
{
    // Six faces of four corners make 24 corner records, so each cube vertex comes three times and
    // each edge twice, run in opposite directions by its two faces. For the first face, (0, 2, 0)
    // x (0, 0, 2) = (4, 0, 0), which points outward. The merging tests depend on these repeats.
    return {{{1, -1, -1}, {1, 1, -1}, {1, 1, 1}, {1, -1, 1}},     {{-1, -1, -1}, {-1, -1, 1}, {-1, 1, 1}, {-1, 1, -1}},
            {{-1, 1, -1}, {-1, 1, 1}, {1, 1, 1}, {1, 1, -1}},     {{-1, -1, -1}, {1, -1, -1}, {1, -1, 1}, {-1, -1, 1}},
            {{-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}},     {{-1, -1, -1}, {-1, 1, -1}, {1, 1, -1}, {1, -1, -1}}};
}

// The icosahedron (0, ±1, ±phi) and its cyclic shifts: its faces are the triples of vertices at
// mutual distance 2, turned outward.
std::vector<Polygon> Icosahedron()
{
    const double phi = (1.0 + std::sqrt(5.0)) / 2.0;
    std::vector<Vec3D> v;
    // Four sign pairs times three cyclic shifts give the 12 vertices.
    for (int s1 : {-1, 1})
        for (int s2 : {-1, 1})
        {
            v.push_back({0.0, double(s1), s2 * phi});
            v.push_back({double(s1), s2 * phi, 0.0});
            v.push_back({s2 * phi, 0.0, double(s1)});
        }
    // (0, 1, phi) and (0, -1, phi) are 2 apart. The next larger distance between vertices is 2
    // phi, about 3.24, so the tolerance only has to absorb rounding.
    const auto adjacent = [&](size_t a, size_t b) { return std::fabs(Vec3Distance(v[a], v[b]) - 2.0) < 1e-9; };
    std::vector<Polygon> faces;
    // Keeping a < b < c visits each triple once. Of the 220 triples, 20 are mutually adjacent, and
    // these are the faces.
    for (size_t a = 0; a < v.size(); ++a)
        for (size_t b = a + 1; b < v.size(); ++b)
            for (size_t c = b + 1; c < v.size(); ++c)
                if (adjacent(a, b) && adjacent(b, c) && adjacent(a, c))
                {
                    // The sum of the corners is three times the centroid. Only the sign of its
                    // product with the normal matters, so it is not divided; a negative sign means
                    // the triple turns inward, and swapping the last two corners reverses it.
                    Vec3D n, centre;
                    Vec3Normal3(n, v[a], v[b], v[c]);
                    Vec3Add(centre, v[a], v[b]);
                    Vec3AddTo(centre, v[c]);
                    if (Vec3Dot(n, centre) > 0.0)
                        faces.push_back({v[a], v[b], v[c]});
                    else
                        faces.push_back({v[a], v[c], v[b]});
                }
    return faces;
}

// Corners go counterclockwise seen from +z, each step skipping ahead by step points of the regular
// n-gon. With n = 5 and step = 2 the angles are 0, 144, 288, 72 and 216 degrees, the pentagram.
// The two numbers must have no common factor, or corners repeat: n = 6 with step = 2 runs round a
// triangle twice.
Polygon Regular(int n, int step, double radius, double z)
{
    Polygon p;
    for (int i = 0; i < n; ++i)
    {
        const double a = 2.0 * M_PI * i * step / n;
        p.push_back({radius * std::cos(a), radius * std::sin(a), z});
    }
    return p;
}

// half is half the side, so Square(2.0, z) has sides of length 4. Squares given the same z lie in
// one plane, nested about the z axis, which is how the tests build coplanar groups.
Polygon Square(double half, double z)
{
    return {{-half, -half, z}, {half, -half, z}, {half, half, z}, {-half, half, z}};
}

// Loop types with opacity 0 are regions left unfilled, so their triangles do not count. mCount
// counts corners, three to a triangle, hence the division.
int TriangleCount(const MeshFace& face)
{
    const PlaneTriangulation& t = face.mTriangulation;
    int count = 0;
    for (int k = 0; k < t.mLoopTypeCount; ++k)
        if (t.mLoopTypes[k].mOpacity != 0.0f)
            count += t.mLoopTypeTriangles[k].mCount / 3;
    return count;
}

// A group's triangles are kept by its first face, and the step of mGroupSize lands on the first
// face of the next group. Triangulate must have run before, since the step comes from the group
// sizes it sets; a size of 0 would keep the loop where it is.
int TotalTriangles(const RenderMesh& mesh)
{
    int count = 0;
    for (int g = 0; g < mesh.mNumFaces; g += mesh.mFaces[size_t(g)].mGroupSize)
        count += TriangleCount(mesh.mFaces[size_t(g)]);
    return count;
}

// With no faces and no corners, each query has to fall back on a default or null instead of
// reading a first record that does not exist.
TEST(RenderMesh, EmptyMeshTriangulatesNothingHasRadiusOneAndConvertsToNull)
{
    RenderMesh mesh;
    EXPECT_TRUE(mesh.IsValid());
    mesh.Reset();
    EXPECT_FALSE(mesh.IsValid());
    mesh.Clear();
    mesh.Triangulate();
    EXPECT_EQ(mesh.mNumFaces, 0);
    EXPECT_EQ(mesh.GetRadius(), 1.0);
    EXPECT_EQ(mesh.CreateSimplePoly(0), nullptr);
    EXPECT_EQ(mesh.FindFaceByOwner(nullptr), nullptr);
    EXPECT_EQ(mesh.GetSelectionTarget(), nullptr);
}

// Triangles of single faces of known polyhedra, and of faces split by the diagram.
TEST(RenderMesh, FacesGiveTheTrianglesOfTheirRegions)
{
    struct Case
    {
        const char* name;
        std::vector<Polygon> faces;
        int groups;
        int triangles;
    };
    // A region with v corners in all and h holes takes v + 2h - 2 triangles: a decagon 10 - 2 = 8,
    // the ring between the squares 8 + 2 - 2 = 8. The cube gives two for each of its six faces,
    // and the pentagram one for each point plus three for its inner pentagon.
    const Case cases[] = {
        {"triangle", {Regular(3, 1, 1.0, 0.5)}, 1, 1},
        {"square", {Square(1.0, 0.5)}, 1, 2},
        {"pentagon", {Regular(5, 1, 1.0, 0.5)}, 1, 3},
        {"hexagon", {Regular(6, 1, 1.0, 0.5)}, 1, 4},
        {"decagon", {Regular(10, 1, 1.0, 0.5)}, 1, 8},
        // Five points and the inner pentagon.
        {"pentagram", {Regular(5, 2, 1.0, 0.5)}, 1, 5 + 3},
        // The ring between the squares (eight corners, one hole) and the inner square.
        {"square in a square", {Square(2.0, 0.5), Square(1.0, 0.5)}, 1, 8 + 2},
        {"cube", Cube(), 6, 12},
        {"icosahedron", Icosahedron(), 20, 20},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new mesh for each case, so no group or triangulation carries over from the one before.
        RenderMesh mesh;
        Fill(mesh, c.faces);
        mesh.Triangulate();
        int groups = 0;
        for (int g = 0; g < mesh.mNumFaces; g += mesh.mFaces[size_t(g)].mGroupSize)
            ++groups;
        EXPECT_EQ(groups, c.groups);
        EXPECT_EQ(TotalTriangles(mesh), c.triangles);
    }
}

TEST(RenderMesh, CoplanarFacesFormOneGroupUnlessGroupingIsOff)
{
    RenderMesh mesh;
    // The triangle stands between the two squares in the input and lies in another plane, so the
    // squares become neighbours only if Triangulate sorts the faces by plane.
    Fill(mesh, {Square(2.0, 0.5), Regular(3, 1, 5.0, -3.0), Square(1.0, 0.5)});
    mesh.Triangulate();
    const MeshFace* outer = nullptr;
    // Sorting may have moved the faces, so the first square is found by its corner count, not by
    // its index.
    for (int i = 0; i < mesh.mNumFaces; ++i)
        if (mesh.mFaces[size_t(i)].mNumVerts == 4)
        {
            outer = &mesh.mFaces[size_t(i)];
            break;
        }
    ASSERT_NE(outer, nullptr);
    // Faces of a group lie next to one another, which is what makes outer[1] the other square.
    // Both record the size of the group, but only the first holds triangles: 8 for the ring and 2
    // for the inner square.
    EXPECT_EQ(outer->mGroupSize, 2);
    EXPECT_EQ(outer[1].mGroupSize, 2);
    EXPECT_EQ(outer[1].mNumVerts, 4);
    EXPECT_EQ(TriangleCount(*outer), 10);
    EXPECT_EQ(outer[1].mTriangulation.mLoopTypeCount, 0);
    // Corners follow their faces to the sorted places.
    for (int i = 0; i < mesh.mNumVerts; ++i)
    {
        // The way back from a corner to its face must agree with the face's own range of corners.
        // If faces were sorted without renumbering, a corner would name a face whose range does
        // not contain it.
        const MeshFace* f = mesh.GetFace(mesh.mVerts[size_t(i)]);
        ASSERT_NE(f, nullptr);
        EXPECT_GE(i, f->mFirstVert);
        EXPECT_LT(i, f->mFirstVert + f->mNumVerts);
    }

    RenderMesh alone;
    // Set before the corners go in and before Triangulate, which is where the grouping is decided.
    alone.mFlags = RenderMesh::kNoGrouping;
    Fill(alone, {Square(2.0, 0.5), Square(1.0, 0.5)});
    alone.Triangulate();
    EXPECT_EQ(alone.mFaces[0].mGroupSize, 1);
    EXPECT_EQ(alone.mFaces[1].mGroupSize, 1);
    // Ungrouped, the squares are not cut by one another: each is a plain square of two triangles,
    // four in all where the grouped pair gives ten.
    EXPECT_EQ(TriangleCount(alone.mFaces[0]), 2);
    EXPECT_EQ(TriangleCount(alone.mFaces[1]), 2);
    EXPECT_EQ(alone.mFaces[0].mNumVerts, 4);
    EXPECT_EQ(alone.mFaces[0].mFirstVert, 0);
}

TEST(RenderMesh, PlanesAreTakenFromDistinctCornersAndMadeCanonical)
{
    // The three faces cover a plane away from the origin, a plane through it and no plane at all.
    // Sorting may change their order, so the loop tells them apart by corner count and degeneracy.
    RenderMesh mesh;
    // Repeated first corners, then a corner on the line of the first two.
    AddPolygon(mesh, {{0, 0, 2}, {0, 0, 2}, {1, 0, 2}, {2, 0, 2}, {1, 1, 2}});
    // In y = 0, turning so that the normal is (0, -1, 0).
    AddPolygon(mesh, {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}});
    // No plane at all.
    AddPolygon(mesh, {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}});
    mesh.Triangulate();
    int found = 0;
    for (int i = 0; i < mesh.mNumFaces; ++i)
    {
        const MeshFace& f = mesh.mFaces[size_t(i)];
        if (f.mNumVerts == 5)
        {
            ++found;
            // Not degenerate, and d <= 0: the normal points away from the origin.
            EXPECT_NEAR(f.mNormal.z, 1.0, 1e-12);
            // A plane holds the points with n . p + d = 0, so z = 2 with its normal up has d = -2.
            EXPECT_NEAR(f.mOffset, -2.0, 1e-12);
        }
        else if (f.IsDegenerate())
        {
            ++found;
            // A degenerate face is marked by a normal no real plane can have: the components of a
            // unit normal do not exceed 1 in size.
            EXPECT_EQ(f.mNormal.x, 2.0);
            EXPECT_EQ(f.mOffset, -2.0);
            EXPECT_EQ(f.mNumVerts, 3);
        }
        else
        {
            ++found;
            // The plane passes through the origin, so d cannot decide the direction. The corners
            // give (0, -1, 0), and the canonical form turns it to (0, 1, 0), so that opposite
            // faces in such a plane get the same plane.
            EXPECT_EQ(f.mNormal.x, 0.0);
            EXPECT_EQ(f.mNormal.y, 1.0);
            EXPECT_EQ(f.mNormal.z, 0.0);
            EXPECT_EQ(f.mOffset, 0.0);
            // Turning a plane negates d, which can make a zero negative. The comparison above
            // accepts -0.0 as 0.0, so the sign is tested separately.
            EXPECT_FALSE(std::signbit(f.mOffset));
        }
    }
    // All three faces are still there after the sort; the degenerate one is kept, not dropped.
    EXPECT_EQ(found, 3);
}

TEST(RenderMesh, UniquePointsAndEdgesAreTheModelsVerticesAndEdges)
{
    struct Case
    {
        const char* name;
        std::vector<Polygon> faces;
        int v, e;
    };
    const Case cases[] = {{"cube", Cube(), 8, 12}, {"icosahedron", Icosahedron(), 12, 30}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        RenderMesh mesh;
        Fill(mesh, c.faces);
        mesh.BuildUniqueVerts();
        mesh.BuildUniqueEdges();
        // The cube's 24 corners merge into 8 points and its 24 sides into 12 edges; the
        // icosahedron's 60 corners and 60 sides merge into 12 and 30.
        EXPECT_EQ(mesh.mNumPoints, c.v);
        EXPECT_EQ(mesh.mNumEdges, c.e);
        // Euler's formula for a convex solid: 8 - 12 + 6 and 12 - 30 + 20 both give 2. A point or
        // edge left unmerged would break it.
        EXPECT_EQ(mesh.mNumPoints - mesh.mNumEdges + mesh.mNumFaces, 2);
        for (int i = 0; i < mesh.mNumEdges; ++i)
        {
            const MeshEdge& e = mesh.mEdges[size_t(i)];
            // The two faces at an edge run along it in opposite directions. Ordering the ends by
            // position gives both runs the same form, and the strict comparison also rules out an
            // edge with no length.
            EXPECT_LT(Vec3Compare(e.mEnd[0]->mPos, e.mEnd[1]->mPos, kTol), 0);
            // Both solids are built with edges of length 2.
            EXPECT_NEAR(Vec3Distance(e.mEnd[0]->mPos, e.mEnd[1]->mPos), 2.0, 1e-12);
        }
        // The lengths for sphere sizes default to the radius.
        EXPECT_DOUBLE_EQ(mesh.mBaseLength, mesh.GetRadius());
        EXPECT_DOUBLE_EQ(mesh.mSecondLength, mesh.mBaseLength);

        // The conversion uses the merged points, not the corner records, so the vertex count is
        // that of the solid. With kNoFaces the points are still converted but no face is made.
        const std::unique_ptr<SimplePoly> poly = mesh.CreateSimplePoly(0);
        ASSERT_NE(poly, nullptr);
        EXPECT_EQ(poly->mNumVerts, c.v);
        EXPECT_EQ(poly->mNumFaces, int(c.faces.size()));
        const std::unique_ptr<SimplePoly> bare = mesh.CreateSimplePoly(RenderMesh::kNoFaces);
        ASSERT_NE(bare, nullptr);
        EXPECT_EQ(bare->mNumFaces, 0);
        EXPECT_EQ(bare->mVerts[0].mPos.x, mesh.mPoints[0].mPos.x);
    }
}

TEST(RenderMesh, PicksGiveTheRecordsByTypeAndIndex)
{
    RenderMesh mesh;
    Fill(mesh, Cube());
    mesh.Triangulate();
    mesh.BuildUniqueVerts();
    mesh.BuildUniqueEdges();
    // Type 15 names faces, 25 merged edges, 26 sides of faces, 35 merged points and 36 corners of
    // faces. For the cube these number 6, 12, 24, 8 and 24, and since indices start at 0, each
    // count is the first index that must give null. A type meant for another function gives null
    // as well.
    EXPECT_EQ(GetMeshPickFace(&mesh, 15, 3), &mesh.mFaces[3]);
    EXPECT_EQ(GetMeshPickFace(&mesh, 15, 6), nullptr);
    EXPECT_EQ(GetMeshPickFace(&mesh, 15, -1), nullptr);
    EXPECT_EQ(GetMeshPickFace(&mesh, 25, 0), nullptr);
    EXPECT_EQ(GetMeshPickFace(nullptr, 15, 0), nullptr);
    EXPECT_EQ(GetMeshPickVertOrEdge(&mesh, 25, 11), &mesh.mEdges[11]);
    EXPECT_EQ(GetMeshPickVertOrEdge(&mesh, 25, 12), nullptr);
    EXPECT_EQ(RenderMesh::GetElement(&mesh, 35, 7), &mesh.mPoints[7]);
    EXPECT_EQ(RenderMesh::GetElement(&mesh, 35, 8), nullptr);
    EXPECT_EQ(RenderMesh::GetElement(&mesh, 36, 23), &mesh.mVerts[23]);
    EXPECT_EQ(RenderMesh::GetElement(&mesh, 36, 24), nullptr);
    EXPECT_EQ(RenderMesh::GetElement(&mesh, 15, 0), nullptr);

    // A face's last corner gives the side back to its first.
    const MeshFace& face = mesh.mFaces[2];
    // Sides are numbered by the corner they start from. The one from the last corner has to wrap
    // to the face's first corner, because the next record in the array belongs to another face or
    // lies past the end.
    const int last = face.mFirstVert + face.mNumVerts - 1;
    // A value no corner was given by AddPolygon, so finding it on the side shows that the side
    // takes it from its starting corner.
    mesh.mVerts[size_t(last)].mExtra = 77;
    const MeshEdge* side = GetMeshPickVertOrEdge(&mesh, 26, last);
    ASSERT_NE(side, nullptr);
    const MeshVert* a = &mesh.mVerts[size_t(last)];
    const MeshVert* b = &mesh.mVerts[size_t(face.mFirstVert)];
    // The ends are the corner records themselves, compared by address, not the merged points at
    // the same places. Either order is accepted.
    EXPECT_TRUE((side->mEnd[0] == a && side->mEnd[1] == b) || (side->mEnd[0] == b && side->mEnd[1] == a));
    EXPECT_EQ(side->mExtra, 77u);
    EXPECT_TRUE(mesh.FaceHasEdge(&face, side));
    EXPECT_TRUE(RenderMesh::EdgeHasPoint(side, a->mPos));
    EXPECT_TRUE(mesh.FaceHasPoint(&face, b->mPos));
    EXPECT_FALSE(mesh.FaceHasEdge(nullptr, side));
    EXPECT_EQ(GetMeshPickVertOrEdge(&mesh, 26, 24), nullptr);
}

TEST(RenderMesh, GroupLabelsJoinVisibleFacesAndStopAfterSeventyCharacters)
{
    RenderMesh mesh;
    RenderMeshCallbacks callbacks;
    // Both callbacks read the owner as a C string, so each face in these meshes must be given one.
    callbacks.faceLabel = [](const MeshFace& f) { return std::string(static_cast<const char*>(f.mOwner)); };
    callbacks.faceHidden = [](const MeshFace& f) { return std::string(static_cast<const char*>(f.mOwner)) == "h"; };
    mesh.SetCallbacks(callbacks);
    // The mesh is handed only the addresses. The const_casts below serve the void* parameter; the
    // callbacks read the text through const pointers.
    static const char kA[] = "a", kB[] = "b", kHidden[] = "h";
    static const std::string kLong(30, 'x');
    AddPolygon(mesh, Square(2.0, 0.5), const_cast<char*>(kA));
    AddPolygon(mesh, Square(1.0, 0.5), const_cast<char*>(kHidden));
    AddPolygon(mesh, Square(0.5, 0.5), const_cast<char*>(kB));
    mesh.Triangulate();
    std::string text;
    // The hidden face lies between the other two in size and in input order, yet it leaves no
    // empty place between commas.
    EXPECT_EQ(mesh.GetGroupLabel(mesh.mFaces[0], text), 3);
    EXPECT_EQ(text, "a,b");

    RenderMesh many;
    many.SetCallbacks(callbacks);
    // Four squares of different sizes in one plane form one group, and all share the same label of
    // 30 characters.
    for (int i = 0; i < 4; ++i)
        AddPolygon(many, Square(1.0 + i, 0.5), const_cast<char*>(kLong.c_str()));
    many.Triangulate();
    EXPECT_EQ(many.GetGroupLabel(many.mFaces[0], text), 0);
    EXPECT_EQ(text.substr(text.size() - 3), "...");
    // The length is tested after a whole label is added, so no label is cut: two labels make 61
    // characters, three make 92, and then "..." stands in for the fourth, 95 in all. The result of
    // 0 tells the caller that the text is incomplete.
    EXPECT_EQ(text.size(), 30u + 1u + 30u + 1u + 30u + 3u);
}

TEST(RenderMesh, QueriesOfRadiusExplosionAndSelection)
{
    RenderMesh mesh;
    Fill(mesh, Cube());
    // Measured from the corners, which lie at (1, 1, 1) and its sign changes.
    EXPECT_DOUBLE_EQ(mesh.GetRadius(), std::sqrt(3.0));
    mesh.ScaleToRadius(3.0);
    EXPECT_DOUBLE_EQ(mesh.GetRadius(), 3.0);
    // A radius set by hand is returned in place of the 3.0 that the corners would give.
    mesh.mRadius = 5.0;
    EXPECT_EQ(mesh.GetRadius(), 5.0);
    mesh.ScaleToRadius(std::sqrt(3.0));
    mesh.mRadius = -1.0;
    mesh.Triangulate();
    for (int i = 0; i < mesh.mNumFaces; ++i)
    {
        const MeshFace& f = mesh.mFaces[size_t(i)];
        const Vec3D off = mesh.GetExplodeOffset(f, 1.5);
        const Vec3D c = mesh.GetFaceCentroid(f);
        // Each face moves out by half its distance from the centre: the centroid is the foot point.
        EXPECT_NEAR(off.x, 0.5 * c.x, 1e-12);
        EXPECT_NEAR(off.y, 0.5 * c.y, 1e-12);
        EXPECT_NEAR(off.z, 0.5 * c.z, 1e-12);
        // At factor 1 the offset is exactly zero, not merely small, so an unexploded model is
        // drawn at its own coordinates.
        const Vec3D none = mesh.GetExplodeOffset(f, 1.0);
        EXPECT_EQ(Vec3LengthSq(none), 0.0);
    }
    static int owner;
    // Set after Triangulate, since sorting could otherwise move the face away from index 4. Only
    // the address of owner matters.
    mesh.mFaces[4].mOwner = &owner;
    EXPECT_EQ(mesh.FindFaceByOwner(&owner), &mesh.mFaces[4]);

    RenderMeshCallbacks callbacks;
    callbacks.faceSelected = [&](const MeshFace& f) { return &f == &mesh.mFaces[4]; };
    mesh.SetCallbacks(callbacks);
    const Vec3D* target = mesh.GetSelectionTarget();
    ASSERT_NE(target, nullptr);
    // For a face the target is its normal, and the pointer leads into the mesh's own record, so it
    // holds only as long as the faces stay in place.
    EXPECT_EQ(target, &mesh.mFaces[4].mNormal);
    mesh.BuildUniqueEdges();
    // faceSelected is still set in the same callbacks, so this also shows that a selected edge
    // goes before a selected face. Its target is the midpoint of the edge.
    callbacks.edgeSelected = [&](const MeshEdge& e) { return &e == &mesh.mEdges[0]; };
    mesh.SetCallbacks(callbacks);
    target = mesh.GetSelectionTarget();
    ASSERT_NE(target, nullptr);
    EXPECT_DOUBLE_EQ(target->x, 0.5 * (mesh.mEdges[0].mEnd[0]->mPos.x + mesh.mEdges[0].mEnd[1]->mPos.x));
    EXPECT_DOUBLE_EQ(target->z, 0.5 * (mesh.mEdges[0].mEnd[0]->mPos.z + mesh.mEdges[0].mEnd[1]->mPos.z));
}

TEST(RenderMesh, ArraysGrowAndKeepTheirStorageWhenCleared)
{
    RenderMesh mesh;
    // GrowVerts takes the index that is about to be used and returns its record, enlarging the
    // array if needed. Later growth may move the storage, so this pointer is compared at once and
    // not used again.
    const MeshVert* first = mesh.GrowVerts(0);
    EXPECT_EQ(first, mesh.mVerts.data());
    EXPECT_EQ(mesh.mVerts.size(), 20u);
    // Index 20 is the first past the 20 records, so the array grows. The count becomes index + 1.
    mesh.GrowVerts(20);
    EXPECT_EQ(mesh.mVerts.size(), 50u);
    EXPECT_EQ(mesh.mNumVerts, 21);
    // An index already covered must not lower the count.
    mesh.GrowVerts(3);
    EXPECT_EQ(mesh.mNumVerts, 21);
    mesh.Clear();
    EXPECT_EQ(mesh.mNumVerts, 0);
    // Clearing sets the count back but keeps the records for the next filling; only FreeAll gives
    // them up.
    EXPECT_EQ(mesh.mVerts.size(), 50u);
    mesh.FreeAll();
    EXPECT_TRUE(mesh.mVerts.empty());
}

// ---- Drawing ----

class RenderMeshDrawing : public ::testing::Test
{
protected:
    // The order of the members matters: scope holds the address of drawer, so drawer is made
    // before it and destroyed after it. savedOptions is copied before the constructor's body
    // changes the shared options.
    RecordingSceneDrawer drawer;
    ScopedSceneDrawer scope{&drawer};
    ElementDisplayOptions savedOptions = GetElementDisplayOptions();
    RenderMesh mesh;

    RenderMeshDrawing()
    {
        ElementDisplayOptions& o = GetElementDisplayOptions();
        o.mShowVerts = o.mShowEdges = true;
        o.mSpheresAndCylinders = false;
        o.mDiagnosticLabelFlags = 0;
        Fill(mesh, Cube());
    }
    // The display options are shared by the whole program. Restoring them here works even when a
    // test stops at a failed assertion.
    ~RenderMeshDrawing() override { GetElementDisplayOptions() = savedOptions; }

    // The pointers lead into drawer.calls, so they must not be used after that list is cleared or
    // after more drawing is recorded.
    std::vector<const RecordingSceneDrawer::Call*> Calls(const char* name) const
    {
        std::vector<const RecordingSceneDrawer::Call*> out;
        for (const auto& c : drawer.calls)
            if (c.name == name)
                out.push_back(&c);
        return out;
    }
    int PointsDrawn() const
    {
        int n = 0;
        // One call can carry many points: four values that are not coordinates, then three for
        // each point. Eight points in one call make 28 values.
        for (const auto* c : Calls("DrawPoints"))
            n += int(c->values.size() - 4) / 3;
        return n;
    }
    // Copies, not pointers, so they stay good when the recorded calls are cleared. Values 0 to 5
    // are the two ends and 6 to 8 the colour.
    std::vector<std::vector<double>> Lines() const
    {
        std::vector<std::vector<double>> out;
        for (const auto* c : Calls("Line"))
            out.push_back(c->values);
        return out;
    }
};

TEST_F(RenderMeshDrawing, CubeDrawsItsVerticesAndEdgesOnceUnexplodedAndPerFaceExploded)
{
    mesh.Draw(1.0, nullptr, nullptr);
    EXPECT_EQ(PointsDrawn(), 8);
    EXPECT_EQ(Lines().size(), 12u);
    EXPECT_EQ(drawer.drawnTriangles, 12);

    // The triangle total is kept apart from the list of calls, so both are reset before the second
    // drawing.
    drawer.calls.clear();
    drawer.drawnTriangles = 0;
    mesh.Draw(1.5, nullptr, nullptr);
    // Once the faces move apart they no longer share points or edges, so each draws its own four
    // corners and four sides: 24 of each in place of 8 and 12.
    EXPECT_EQ(PointsDrawn(), 24);
    const auto lines = Lines();
    EXPECT_EQ(lines.size(), 24u);
    // Every corner drawn lies on its face's plane moved out to distance 1.5.
    for (const auto& l : lines)
    {
        // Counts the axes on which both ends lie at 1.5 in size. Just one may do so, since a face
        // moves along its normal only and its other coordinates stay at 1.
        int outer = 0;
        for (int k = 0; k < 3; ++k)
            if (std::fabs(std::fabs(l[size_t(k)]) - 1.5) < 1e-12 && std::fabs(l[size_t(k)] - l[size_t(k + 3)]) < 1e-12)
                ++outer;
        EXPECT_EQ(outer, 1);
    }
    for (const auto* c : Calls("AddTriangle"))
    {
        int onPlane = 0;
        for (int k = 0; k < 3; ++k)
            if (std::fabs(std::fabs(c->values[size_t(k)]) - 1.5) < 1e-12 &&
                std::fabs(c->values[size_t(k)] - c->values[size_t(k + 3)]) < 1e-12 &&
                std::fabs(c->values[size_t(k)] - c->values[size_t(k + 6)]) < 1e-12)
                ++onPlane;
        EXPECT_EQ(onPlane, 1);
    }
}

TEST_F(RenderMeshDrawing, NoEdgeLabelsWithoutAnEdgeLabelCallback)
{
    // Even with all these flag bits set, a mesh without callbacks has no text to show.
    GetElementDisplayOptions().mDiagnosticLabelFlags = 0xFFFF;
    mesh.Draw(1.0, nullptr, nullptr);
    EXPECT_TRUE(Calls("DrawRasterText").empty());

    RenderMeshCallbacks callbacks;
    // Edges whose extra value is not 0 get a blank label. The check below that each text drawn is
    // "zero" shows that blank labels are left out.
    callbacks.edgeLabel = [](const MeshEdge& e) { return e.mExtra == 0 ? std::string("zero") : std::string(" "); };
    mesh.SetCallbacks(callbacks);
    // Edge labels depend on the callback alone, so they must appear with the flags off.
    GetElementDisplayOptions().mDiagnosticLabelFlags = 0;
    drawer.calls.clear();
    mesh.Draw(1.0, nullptr, nullptr);
    const auto labels = Calls("DrawRasterText");
    ASSERT_FALSE(labels.empty());
    for (const auto* c : labels)
    {
        EXPECT_EQ(c->text, "zero");
        // 1.05 times an edge's midpoint: one coordinate 0, the others 1.05 in size.
        int zeros = 0;
        for (int k = 0; k < 3; ++k)
            zeros += std::fabs(c->values[size_t(k)]) < 1e-12 ? 1 : 0;
        EXPECT_EQ(zeros, 1);
    }
}

TEST_F(RenderMeshDrawing, VertexNumbersSitOutsideTheSpheres)
{
    ElementDisplayOptions& o = GetElementDisplayOptions();
    o.mSpheresAndCylinders = true;
    o.mDiagnosticLabelFlags = kDiagnosticVertexNumbers;
    RenderMeshCallbacks callbacks;
    callbacks.vertexLabel = [](const MeshPoint&) { return std::string("v"); };
    mesh.SetCallbacks(callbacks);
    mesh.Draw(1.0, nullptr, nullptr);
    const auto spheres = Calls("DrawSphere");
    ASSERT_FALSE(spheres.empty());
    // The fourth value of a sphere is its radius, after the three coordinates of its centre.
    const double r = spheres[0]->values[3];
    ASSERT_GT(r, 0.0);
    const auto labels = Calls("DrawRasterText");
    ASSERT_EQ(labels.size(), 8u);
    // The label sits on the line from the centre through the corner, at 1.05 times the corner's
    // distance sqrt(3) plus the sphere's radius. Dividing by sqrt(3) gives the size of each
    // coordinate, as the three are equal.
    const double expected = 1.05 * (std::sqrt(3.0) + r) / std::sqrt(3.0);
    for (const auto* c : labels)
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(std::fabs(c->values[size_t(k)]), expected, 1e-12);
}

// Balls and rods go to the drawer together, one call a material pass (the recording drawer runs
// two), each at the cube's corners and along its edges, moved out with their faces when exploded; a
// pick gets them one by one, each named.
TEST_F(RenderMeshDrawing, BallsAndRodsGoTogetherButOneByOneToAPick)
{
    GetElementDisplayOptions().mSpheresAndCylinders = true;
    // balls and rods are the numbers for one pass. Exploded, each face brings its own four of
    // both, hence 24.
    const struct
    {
        const char* name;
        double explode;
        bool picking;
        int balls;
        int rods;
    } kCases[] = {
        {"whole", 1.0, false, 8, 12},
        {"exploded", 1.5, false, 24, 24},
        {"picked", 1.0, true, 8, 12},
        {"picked, exploded", 1.5, true, 24, 24},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.name);
        drawer.calls.clear();
        drawer.picking = c.picking;
        drawer.pickMask = c.picking ? kPickMaskVertices | kPickMaskEdges : 0;
        mesh.Draw(c.explode, nullptr, nullptr);
        EXPECT_EQ(drawer.CountCalls("DrawSpheres"), c.picking ? 0 : 2);
        EXPECT_EQ(drawer.CountCalls("DrawCylinders"), c.picking ? 0 : 2);
        for (const auto* batch : Calls("DrawSpheres"))
            EXPECT_EQ(batch->values[0], c.balls);
        for (const auto* batch : Calls("DrawCylinders"))
            EXPECT_EQ(batch->values[0], c.rods);
        // The recording drawer also lists the members of a batch one by one under these names, so
        // the same checks serve batches and picks. Two passes double the counts.
        const auto balls = Calls("DrawSphere");
        const auto rods = Calls("DrawCylinder");
        ASSERT_EQ(balls.size(), size_t(2 * c.balls));
        ASSERT_EQ(rods.size(), size_t(2 * c.rods));
        // The cube's faces lie at distance 1, so exploding moves them out to a distance equal to
        // the factor itself.
        const double out = c.explode;
        // Coordinates are kept as whole eighths, 1.0 as 8 and 1.5 as 12, so that rounding cannot
        // split equal places. The sets must shrink to one pass's count, which shows that both
        // passes draw the same places.
        std::set<std::vector<long>> distinctBalls, distinctRods;
        for (const auto* ball : balls)
        {
            // A corner of the cube, or of a face moved out: one coordinate at the face, all at 1 or more.
            int onFace = 0;
            for (int k = 0; k < 3; ++k)
            {
                const double v = std::fabs(ball->values[size_t(k)]);
                EXPECT_TRUE(std::fabs(v - 1.0) < 1e-12 || std::fabs(v - out) < 1e-12) << v;
                onFace += std::fabs(v - out) < 1e-12 ? 1 : 0;
            }
            // Unexploded, all three coordinates are 1 and equal the face distance. Exploded, a
            // corner such as (1.5, 1, 1) has one there.
            EXPECT_GE(onFace, c.explode == 1.0 ? 3 : 1);
            distinctBalls.insert({std::lround(ball->values[0] * 8), std::lround(ball->values[1] * 8),
                                  std::lround(ball->values[2] * 8)});
        }
        for (const auto* rod : rods)
        {
            // An edge of length 2 along one axis.
            int along = 0;
            for (int k = 0; k < 3; ++k)
            {
                const double d = std::fabs(rod->values[size_t(k)] - rod->values[size_t(k + 3)]);
                EXPECT_TRUE(d < 1e-12 || std::fabs(d - 2.0) < 1e-12) << d;
                along += d > 1.0 ? 1 : 0;
            }
            EXPECT_EQ(along, 1);
            // The ends keep the order they were sent in, so a rod reversed between the passes
            // would count as a second one.
            std::vector<long> key;
            for (int k = 0; k < 6; ++k)
                key.push_back(std::lround(rod->values[size_t(k)] * 8));
            distinctRods.insert(key);
        }
        EXPECT_EQ(distinctBalls.size(), size_t(c.balls));
        EXPECT_EQ(distinctRods.size(), size_t(c.rods));
        int namedBalls = 0, namedRods = 0;
        for (const auto* named : Calls("SetGLSelectionItem"))
        {
            // 35 and 25 are the merged records used while the model is whole, 36 and 26 the
            // corners and sides used when it is exploded.
            namedBalls += named->values[0] == 35 || named->values[0] == 36 ? 1 : 0;
            namedRods += named->values[0] == 25 || named->values[0] == 26 ? 1 : 0;
        }
        EXPECT_EQ(namedBalls, c.picking ? 2 * c.balls : 0);
        EXPECT_EQ(namedRods, c.picking ? 2 * c.rods : 0);
    }
}

TEST_F(RenderMeshDrawing, StencilKeepsOutlinesOnTheirFacesAndFlagEightDrawsPlainly)
{
    drawer.coplanarStencil = true;
    // The cube's faces are convex and alone in their planes: pushed back, no stencil, and every
    // face's sides drawn after all the triangles.
    mesh.Draw(1.0, nullptr, nullptr);
    EXPECT_TRUE(Calls("PrepareCoplanarStencil").empty());
    // The sides come from each face in turn here, not from the 12 merged edges, so each edge is
    // drawn twice.
    EXPECT_EQ(Lines().size(), 6u * 4u);
    // The calls are replayed in order, pushed following the last setting. The push must be on for
    // the triangles and off again for the lines, or both would move back alike and the lines would
    // gain nothing.
    bool pushed = false, lineSeen = false;
    int triangles = 0;
    for (const auto& c : drawer.calls)
    {
        if (c.name == "PushFacesBehindLines")
            pushed = c.values[0] != 0.0;
        else if (c.name == "AddTriangle")
        {
            ++triangles;
            EXPECT_TRUE(pushed);
            EXPECT_FALSE(lineSeen);
        }
        else if (c.name == "Line")
        {
            lineSeen = true;
            EXPECT_FALSE(pushed);
        }
    }
    EXPECT_EQ(triangles, 6 * 2);

    // A concave face could hide part of its own outline: it goes through the stencil's four steps, its
    // sides twice (mark, then clear) and its triangles between steps 2 and 3.
    const Polygon ell{{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}};
    // The L has its one inward corner at (1, 1, 0). Its six corners give 6 - 2 = 4 triangles.
    Fill(mesh, {ell});
    drawer.calls.clear();
    mesh.Draw(1.0, nullptr, nullptr);
    std::vector<int> steps;
    for (const auto* c : Calls("PrepareCoplanarStencil"))
        steps.push_back(int(c->values[0]));
    EXPECT_EQ(steps, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(Lines().size(), 6u * 2u);
    int step = 0;
    triangles = 0;
    for (const auto& c : drawer.calls)
    {
        if (c.name == "PrepareCoplanarStencil")
            step = int(c.values[0]);
        else if (c.name == "AddTriangle")
        {
            ++triangles;
            EXPECT_EQ(step, 2);
        }
    }
    EXPECT_EQ(triangles, 4);

    Fill(mesh, Cube());
    drawer.calls.clear();
    // With this flag the mesh goes back to the merged edges, 12 lines instead of 24, although the
    // drawer still offers a stencil. The triangles must still all come before the first line.
    mesh.mFlags |= RenderMesh::kNoStencil;
    mesh.Draw(1.0, nullptr, nullptr);
    EXPECT_TRUE(Calls("PrepareCoplanarStencil").empty());
    EXPECT_EQ(Lines().size(), 12u);
    bool edgeSeen = false;
    for (const auto& c : drawer.calls)
    {
        if (c.name == "Line")
            edgeSeen = true;
        else if (c.name == "AddTriangle")
        {
            EXPECT_FALSE(edgeSeen);
        }
    }
}

TEST_F(RenderMeshDrawing, SharedSidesAreSentInOneOrderFromBothFaces)
{
    drawer.coplanarStencil = true;
    mesh.Draw(1.0, nullptr, nullptr);
    std::set<std::vector<double>> sides;
    for (const auto& l : Lines())
    {
        // Only the ends are kept; the colour after them has no part in the comparison.
        std::vector<double> ends(l.begin(), l.begin() + 6);
        EXPECT_TRUE(std::lexicographical_compare(ends.begin(), ends.begin() + 3, ends.begin() + 3, ends.end()));
        sides.insert(ends);
    }
    // The 24 lines reduce to 12 under exact comparison, so both faces at an edge send the very
    // same numbers in the same order and their lines cover each other.
    EXPECT_EQ(sides.size(), 12u);
}

TEST_F(RenderMeshDrawing, SelectedVertexShowsStrokesToItsEdgesMidpointsAndADottedHiddenPart)
{
    // DrawVertexSelection is called directly here, without Draw, so the merged points are built
    // first.
    mesh.BuildUniqueVerts();
    const Vec3D chosen{1, 1, 1};
    RenderMeshCallbacks callbacks;
    callbacks.vertexSelected = [&](const MeshPoint& p) { return Vec3Equal(p.mPos, chosen, kTol); };
    mesh.SetCallbacks(callbacks);
    mesh.DrawVertexSelection(1.0);
    const auto lines = Lines();
    // Three edges, drawn solid and then dotted with no depth test.
    ASSERT_EQ(lines.size(), 6u);
    for (const auto& l : lines)
    {
        EXPECT_EQ(l[0], 1.0);
        EXPECT_EQ(l[1], 1.0);
        EXPECT_EQ(l[2], 1.0);
        // The stroke ends halfway along the edge: from (1, 1, 1) towards (1, 1, -1) it stops at
        // (1, 1, 0), whose coordinates add up to 2.
        EXPECT_EQ(std::fabs(l[3]) + std::fabs(l[4]) + std::fabs(l[5]), 2.0);  // one coordinate 0
        EXPECT_EQ(l[6] + l[7] + l[8], 3.0);                                   // white
    }
    const auto stipples = Calls("SetLineStipple");
    ASSERT_EQ(stipples.size(), 2u);
    // The dotted pattern is switched on once and then off, and the depth test is on again at the
    // end, so later drawing is not affected.
    EXPECT_EQ(stipples[0]->values[0], 0x5555);
    EXPECT_EQ(stipples[1]->values[0], 0);
    EXPECT_TRUE(drawer.depthTest);
}

TEST_F(RenderMeshDrawing, PicksNameFacesEdgesAndPointsByTheirRecords)
{
    drawer.picking = true;
    drawer.pickMask = kPickMaskFaces | kPickMaskVertices | kPickMaskEdges;
    mesh.Draw(1.0, nullptr, nullptr);
    // Sets of indices, so a record named more than once still counts once.
    std::set<int> faces, edges, points;
    for (const auto* c : Calls("SetGLSelectionItem"))
    {
        const int type = int(c->values[0]), index = int(c->values[1]);
        if (type == 15)
            faces.insert(index);
        else if (type == 25)
            edges.insert(index);
        else if (type == 35)
            points.insert(index);
        else
            ADD_FAILURE() << "type " << type;
    }
    EXPECT_EQ(faces.size(), 6u);
    EXPECT_EQ(edges.size(), 12u);
    EXPECT_EQ(points.size(), 8u);
    // The triangles name the face they belong to.
    for (const auto* c : Calls("AddTriangle"))
    {
        // The last value of a triangle is the index of its face. Putting the first corner into
        // that face's plane equation must give 0, which ties the triangle to the right face.
        const int index = int(c->values.back());
        ASSERT_GE(index, 0);
        const MeshFace& f = mesh.mFaces[size_t(index)];
        EXPECT_NEAR(Vec3Dot(f.mNormal, Vec3D{c->values[0], c->values[1], c->values[2]}) + f.mOffset, 0.0, 1e-12);
    }

    drawer.calls.clear();
    // Without the face bit no triangles may be drawn. The exploded model names corners and sides
    // in place of merged points and edges, once each: these are plain counts, not sets.
    drawer.pickMask = kPickMaskVertices | kPickMaskEdges;
    mesh.Draw(1.5, nullptr, nullptr);
    int corners = 0, sides = 0;
    for (const auto* c : Calls("SetGLSelectionItem"))
    {
        corners += c->values[0] == 36 ? 1 : 0;
        sides += c->values[0] == 26 ? 1 : 0;
    }
    EXPECT_EQ(corners, 24);
    EXPECT_EQ(sides, 24);
    EXPECT_TRUE(Calls("AddTriangle").empty());
}

TEST_F(RenderMeshDrawing, HighlightsDrawOnlySelectedRegionsOverTheScene)
{
    RenderMeshCallbacks callbacks;
    // Triangulated before the address is taken, because sorting the faces could put another one at
    // this place.
    mesh.Triangulate();
    const void* chosen = &mesh.mFaces[2];
    callbacks.faceSelected = [&](const MeshFace& f) { return &f == chosen; };
    mesh.SetCallbacks(callbacks);
    mesh.DrawHighlightedFaces(1.0, false, nullptr, nullptr);
    // One selected square gives two triangles. Clearing the depth buffer first puts them over
    // whatever the scene has already drawn.
    EXPECT_EQ(Calls("AddTriangle").size(), 2u);
    EXPECT_EQ(Calls("ClearDepthBuffer").size(), 1u);
    EXPECT_EQ(drawer.blendMode, 0);
    // Values 12 to 14 are the colour of the triangle's first corner.
    for (const auto* c : Calls("AddTriangle"))
        EXPECT_EQ(c->values[12] + c->values[13] + c->values[14], 3.0);  // white

    drawer.calls.clear();
    drawer.picking = true;
    mesh.DrawHighlightedFaces(1.0, true, nullptr, nullptr);
    // A highlight is only for show, so a pick must not meet it.
    EXPECT_TRUE(Calls("AddTriangle").empty());
}

TEST_F(RenderMeshDrawing, PointCallbackMapsEveryDrawnPoint)
{
    // The face and the user pointer are not needed for this mapping.
    const auto doubleIt = [](Vec3D& out, const Vec3D& in, const MeshFace*, void*) { Vec3Scale(out, in, 2.0); };
    mesh.Draw(1.0, doubleIt, nullptr);
    // The cube's coordinates are all 1 in size, so exactly 2 means the callback was applied once
    // to each; a second application would give 4.
    for (const auto& l : Lines())
        for (int k = 0; k < 6; ++k)
            EXPECT_EQ(std::fabs(l[size_t(k)]), 2.0);
    for (const auto* c : Calls("AddTriangle"))
        for (int k = 0; k < 9; ++k)
            EXPECT_EQ(std::fabs(c->values[size_t(k)]), 2.0);
}
}  // namespace
}  // namespace render_mesh_test
