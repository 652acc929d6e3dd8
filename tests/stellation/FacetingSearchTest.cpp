/*
 * Drives the faceting search on small models and compares what it yields with answers worked out
 * separately. Prepare builds a model and its candidate facets, and FindAll then calls FindNext
 * until it fails, copying each result into a Found. Geometry turns facets and reference polyhedra
 * into sets of vertex index pairs, so that both can be compared exactly, while BruteForce counts
 * valid facet sets straight from the candidates. The settings and options are shared by the whole
 * program, so they are set before Prepare, or changed later and followed by Faceting::Reset. The
 * last tests replace the shell, the services and the clock to observe messages, undo steps and
 * progress.
 */
#include "DiagramChecks.h"

#include "kernel/Polygon3D.h"
#include "kernel/ScriptedServices.h"
#include "kernel/ViewTypes.h"
#include "kernel/Shell.h"
#include "model/ElemList.h"
#include "model/FacetingSettings.h"
#include "model/FaceVert.h"
#include "model/StellationOptions.h"
#include "model/SymGroup.h"
#include "stellation/Faceting.h"
#include "stellation/FacetingEdge.h"
#include "stellation/FacetingFace.h"
#include "stellation/FacetPlane.h"
#include "stellation/FacetPlaneVert.h"
#include "stellation/Stellation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace faceting_search_test
{
// The faceting search checked against published facetings (uniform polyhedra and regular compounds
// that share a model's vertices) and against a brute-force count over sets of candidate facets.

namespace
{
// Absolute tolerance for coordinates and distances. Geometry::Index relies on it to recognise a
// rotated or scaled corner as one of the stored vertices.
constexpr double kEps = 1e-6;

// Gives each test default faceting settings with reflexibility off, and puts the shared state back
// afterwards so that no test depends on the one before it.
class FacetingSearchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GetFacetingSettings() = FacetingSettings();
        // Saved before SetReflexibility touches the options, so that TearDown restores the whole
        // value and not just the one bit.
        mOptions = GetStellationOptions();
        SetReflexibility(false);
    }
    void TearDown() override
    {
        GetFacetingSettings() = FacetingSettings();
        StoreStellationOptions(mOptions);
    }
    // Changes only the reflexibility bit and leaves the other stellation options as they are.
    // After a change on a faceting already prepared, the search must be restarted with Reset.
    static void SetReflexibility(bool on)
    {
        StoreStellationOptions(on ? GetStellationOptions() | kCriteriaReflexible
                                  : GetStellationOptions() & ~kCriteriaReflexible);
    }

private:
    int mOptions = 0;
};

// Owns the model, while faceting is a plain pointer obtained through that model's poly. The
// Prepared must therefore outlive each Found taken from it. When the model cannot be built,
// faceting stays null and ok stays false.
struct Prepared
{
    std::unique_ptr<BuiltModel> model;
    Faceting* faceting = nullptr;
    bool ok = false;
};

// The faceting of the model's own vertices, prepared under the criterion.
Prepared Prepare(const char* config, int criterion)
{
    // CreateFaceting is not passed the criterion, so it has to be in the shared settings first. It
    // stays there after Prepare returns.
    GetFacetingSettings().criterion = criterion;
    Prepared p;
    p.model = BuildModel(config);
    if (!p.model)
        return p;
    Poly& poly = p.model->poly;
    p.faceting = &GetFaceStellation(poly)->mFaceting;
    // The side goes with the stellation: true belongs with GetFaceStellation here, and the test of
    // partial facetings pairs false with GetVertStellation.
    p.ok = p.faceting->CreateFaceting(&poly, poly.GetSide(true).mFirstFaceType);
    return p;
}

// Walks the chain of all candidates, whether or not the current faceting uses them. The order of
// this list is also the numbering that BruteForce uses.
std::vector<FacetingFace*> AllFaces(const Faceting& f)
{
    std::vector<FacetingFace*> out;
    for (FacetingFace* face = f.GetFirstFace(); face; face = face->GetNext())
        out.push_back(face);
    return out;
}

// Walks only the facets of the current faceting, through a separate chain. The next search step
// changes that chain, so a caller that wants to keep a result needs this copy.
std::vector<FacetingFace*> Facets(const Faceting& f)
{
    std::vector<FacetingFace*> out;
    for (FacetingFace* face = f.mFirstFacet; face; face = face->mNextFacet)
        out.push_back(face);
    return out;
}

// A snapshot of one search result. The facet pointers are those of the candidates themselves, so
// they can be compared by address and looked up in the map from Orbits.
struct Found
{
    std::vector<FacetingFace*> facets;
    bool chiral = false;
    bool compound = false;
};

// The cap is tested before FindNext, so on reaching it the search is left standing at the last
// faceting stored. Otherwise the loop ends because FindNext returned false, which leaves the
// search ready to start again from the first faceting.
std::vector<Found> FindAll(Faceting& f, size_t cap = 200000)
{
    std::vector<Found> out;
    while (out.size() < cap && f.FindNext())
        out.push_back({Facets(f), f.mNumUnmatchedChirals > 0, f.mIsChiralCompound});
    return out;
}

// A polygon as the set of its sides, each a pair of vertex indices of the faceted model.
using PolygonKey = std::vector<std::pair<int, int>>;
using PolygonSet = std::set<PolygonKey>;

// Numbers the model's vertices by their place in the list and keeps its rotations. Polygons from
// different sources become comparable once their corners are expressed in these numbers.
struct Geometry
{
    std::vector<Vec3D> verts;
    std::vector<Mat3> rotations;
    double radius = 0.0;

    explicit Geometry(const Poly& poly)
    {
        for (const FaceVert* v = poly.mVerts.mFirst; v; v = v->mNext)
            verts.push_back(v->mPoint);
        // Vertex 0 stands for all the vertices, so scaling by this radius fits only models whose
        // vertices are all equally far from the centre.
        radius = verts.empty() ? 0.0 : Vec3Length(verts[0]);
        SymOpIterator it;
        Mat3 m;
        // These have to be rotations without reflections. Otherwise the orbit of a chiral facet
        // would take in its mirror image, and the compound of five tetrahedra would show 40
        // triangles where the test looks for 20.
        while (poly.mGroup->NextOperation(it, true, &m))
            rotations.push_back(m);
    }

    int Index(const Vec3D& p) const
    {
        for (size_t i = 0; i < verts.size(); ++i)
            if (Vec3Equal(verts[i], p, kEps))
                return int(i);
        return -1;
    }

    // Empty when a corner is no vertex of the model.
    PolygonKey Key(const std::vector<Vec3D>& polygon) const
    {
        // Each side has its smaller index first and the sides are sorted, so the starting corner
        // and the direction do not matter: corners 2, 0, 1 give (0,2), (0,1), (1,2), sorted to
        // (0,1), (0,2), (1,2). Keeping sides and not just corners tells a pentagon from a
        // pentagram on the same five vertices.
        PolygonKey key;
        for (size_t i = 0; i < polygon.size(); ++i)
        {
            const int a = Index(polygon[i]);
            // The modulo joins the last corner to the first, which closes the polygon.
            const int b = Index(polygon[(i + 1) % polygon.size()]);
            if (a < 0 || b < 0)
                return {};
            key.emplace_back(std::min(a, b), std::max(a, b));
        }
        std::sort(key.begin(), key.end());
        return key;
    }

    // Applies each rotation to the facet and lets the set drop repeats. A square face of the cube
    // has 24 images, but 4 rotations map it to itself, so 6 keys remain. An image that missed the
    // vertices would go in as the empty key, which the target sets do not contain, so the
    // comparison would fail visibly.
    PolygonSet Orbit(const FacetingFace* face) const
    {
        PolygonSet out;
        for (const Mat3& m : rotations)
        {
            std::vector<Vec3D> image;
            for (const FacetPlaneVert* v : face->mVerts)
            {
                Vec3D q;
                m.Transform(q, v->mVert->mPoint);
                image.push_back(q);
            }
            out.insert(Key(image));
        }
        return out;
    }
};

// The faces of a published polyhedron, scaled to the faceted model's circumradius; empty when some
// corner is no vertex of the model.
PolygonSet PublishedFaces(const char* config, const Geometry& g)
{
    std::unique_ptr<BuiltModel> x = BuildModel(config);
    if (!x)
        return {};
    // Only the size is adjusted. The two models must already be turned the same way, or the
    // corners will not land on the vertices.
    const double scale = g.radius / Vec3Length(x->poly.mVerts.mFirst->mPoint);
    PolygonSet out;
    for (const FaceVert* f = x->poly.mFaces.mFirst; f; f = f->mNext)
    {
        std::vector<Vec3D> corners;
        for (int i = 0; i < f->mNumSides; ++i)
        {
            Vec3D p;
            Vec3Scale(p, f->mNeighbours[size_t(i)]->mPoint, scale);
            corners.push_back(p);
        }
        const PolygonKey key = g.Key(corners);
        // One corner off the vertices discards the whole result, not just that face. Callers
        // assert that the set is not empty, so a mismatched pair of models is reported instead of
        // being compared in part.
        if (key.empty())
            return {};
        out.insert(key);
    }
    return out;
}

// Every polygon of the model's vertices with n equal sides of the length given whose corners are
// all the same distance apart as in the regular polygon: squares (n 4) or triangles (n 3).
PolygonSet RegularPolygons(const Geometry& g, int n, double side)
{
    PolygonSet out;
    const size_t count = g.verts.size();
    auto dist = [&](size_t a, size_t b) { return Vec3Distance(g.verts[a], g.verts[b]); };
    auto is = [&](double a, double b) { return std::fabs(a - b) <= kEps; };
    // Taking a < b < c visits each set of three vertices once. A triangle is therefore met once,
    // while a square is met four times, once for each corner left out, and the set merges the four
    // equal keys.
    for (size_t a = 0; a < count; ++a)
        for (size_t b = a + 1; b < count; ++b)
            for (size_t c = b + 1; c < count; ++c)
            {
                if (n == 3)
                {
                    if (is(dist(a, b), side) && is(dist(b, c), side) && is(dist(a, c), side))
                        out.insert(g.Key({g.verts[a], g.verts[b], g.verts[c]}));
                    continue;
                }
                // a-b-c a corner of a square; its fourth corner is a + c - b.
                const size_t corner[3][3] = {{a, b, c}, {b, a, c}, {a, c, b}};
                // The middle entry of each row is the corner where the two sides meet, and the
                // three rows give each of b, a and c that place in turn.
                for (const auto& t : corner)
                {
                    // Two equal sides whose far ends are side times the square root of 2 apart
                    // enclose a right angle, so no angle has to be computed.
                    if (!is(dist(t[0], t[1]), side) || !is(dist(t[1], t[2]), side) ||
                        !is(dist(t[0], t[2]), side * std::sqrt(2.0)))
                        continue;
                    Vec3D d;
                    Vec3Add(d, g.verts[t[0]], g.verts[t[2]]);
                    Vec3Sub(d, d, g.verts[t[1]]);
                    // Three corners of a square do not guarantee the fourth. Without this test Key
                    // would return an empty key and the set would gain a polygon that does not
                    // exist.
                    if (g.Index(d) >= 0)
                        out.insert(g.Key({g.verts[t[0]], g.verts[t[1]], g.verts[t[2]], d}));
                }
            }
    return out;
}

// The facetings found whose facets' polygons are exactly the set.
std::vector<const Found*> Matching(const std::vector<Found>& found, const std::map<const FacetingFace*, PolygonSet>& orbits,
                                   const PolygonSet& target)
{
    // The union of the facets' orbits must equal the target, so a faceting that contains the
    // target and something more does not match. Orbits must come from the same Faceting as the
    // results, since at() throws for an unknown facet.
    std::vector<const Found*> out;
    for (const Found& f : found)
    {
        PolygonSet all;
        for (const FacetingFace* face : f.facets)
            all.insert(orbits.at(face).begin(), orbits.at(face).end());
        if (all == target)
            out.push_back(&f);
    }
    return out;
}

// Computes each candidate's orbit once. Many facetings share the same facets, so the comparisons
// only need to look them up.
std::map<const FacetingFace*, PolygonSet> Orbits(const Faceting& f, const Geometry& g)
{
    std::map<const FacetingFace*, PolygonSet> out;
    for (const FacetingFace* face : AllFaces(f))
        out[face] = g.Orbit(face);
    return out;
}

// Measures from vertex 0 only, which gives the edge length when all vertices are alike, as in the
// models it is used on. With fewer than two vertices it returns the starting value 1e300.
double MinDistance(const Geometry& g)
{
    double best = 1e300;
    for (size_t i = 1; i < g.verts.size(); ++i)
        best = std::min(best, Vec3Distance(g.verts[0], g.verts[i]));
    return best;
}

// The shortest distance from vertex 0 longer than the given one.
double NextDistance(const Geometry& g, double after)
{
    double best = 1e300;
    for (size_t i = 1; i < g.verts.size(); ++i)
    {
        const double d = Vec3Distance(g.verts[0], g.verts[i]);
        // The margin keeps vertices at the same distance, differing only by rounding, from being
        // taken for the next one. On a cube of edge 1 the result after 1 is the face diagonal,
        // about 1.414.
        if (d > after + kEps)
            best = std::min(best, d);
    }
    return best;
}
}  // namespace

// ---- Published facetings ----

TEST_F(FacetingSearchTest, PublishedFacetingsAreFound)
{
    struct Target
    {
        const char* name;
        const char* config;  // a uniform polyhedron; null for a compound named by kind
        int compound = 0;    // 1 stella octangula, 5 five cubes, 10 ten tetrahedra, 55 five tetrahedra
    };
    // One search and its expectations: present lists what must be among the results and absent
    // what must not. Other facetings may turn up without failing the test.
    struct Case
    {
        const char* model;
        const char* config;
        int criterion;
        bool reflexibility;
        std::vector<Target> present;
        std::vector<Target> absent;
    };
    // Some models appear twice with a single setting changed. With reflexibility maintained, the
    // dodecahedron's five tetrahedra move from present to absent, and under the dual tidy
    // criterion so do the cuboctahedron's two hemi-polyhedra.
    const Case kCases[] = {
        {"cube", "4.4.4", kFacetingIsohedral, false, {{"cube", "4.4.4"}, {"stella octangula", nullptr, 1}}, {}},
        {"icosahedron",
         "3.3.3.3.3",
         kFacetingIsohedral,
         false,
         {{"icosahedron", "3.3.3.3.3"},
          {"great icosahedron", "(3.3.3.3.3)/2"},
          {"great dodecahedron", "(5.5.5.5.5)/2"},
          {"small stellated dodecahedron", "5/2.5/2.5/2.5/2.5/2"}},
         {}},
        {"dodecahedron",
         "5.5.5",
         kFacetingIsohedral,
         false,
         {{"great stellated dodecahedron", "5/2.5/2.5/2"},
          {"compound of five cubes", nullptr, 5},
          {"compound of ten tetrahedra", nullptr, 10},
          {"compound of five tetrahedra", nullptr, 55}},
         {}},
        {"dodecahedron",
         "5.5.5",
         kFacetingIsohedral,
         true,
         {{"great stellated dodecahedron", "5/2.5/2.5/2"},
          {"compound of five cubes", nullptr, 5},
          {"compound of ten tetrahedra", nullptr, 10}},
         {{"compound of five tetrahedra", nullptr, 55}}},
        {"dodecahedron",
         "5.5.5",
         kFacetingTidy,
         false,
         {{"small ditrigonal icosidodecahedron", "5/2.3.5/2.3.5/2.3"},
          {"ditrigonal dodecadodecahedron", "5/3.5.5/3.5.5/3.5"},
          {"great ditrigonal icosidodecahedron", "(5.3.5.3.5.3)/2"}},
         {}},
        {"cuboctahedron",
         "3.4.3.4",
         kFacetingTidy,
         false,
         {{"octahemioctahedron", "3.6.3/2.6"}, {"cubohemioctahedron", "4.6.4/3.6"}},
         {}},
        {"cuboctahedron",
         "3.4.3.4",
         kFacetingDualTidy,
         false,
         {},
         {{"octahemioctahedron", "3.6.3/2.6"}, {"cubohemioctahedron", "4.6.4/3.6"}}},
        {"icosidodecahedron",
         "3.5.3.5",
         kFacetingTidy,
         false,
         {{"small icosihemidodecahedron", "3/2.10.3.10"}, {"small dodecahemidodecahedron", "5/4.10.5.10"}},
         {}},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(std::string(c.model) + ", criterion " + std::to_string(c.criterion) +
                     (c.reflexibility ? ", reflexibility maintained" : ""));
        ScopedScriptedServices scripted;
        // Set in every case, on or off, because the option would otherwise carry over from the
        // case before.
        SetReflexibility(c.reflexibility);
        Prepared p = Prepare(c.config, c.criterion);
        ASSERT_TRUE(p.ok);
        const Geometry g(p.model->poly);
        const std::map<const FacetingFace*, PolygonSet> orbits = Orbits(*p.faceting, g);
        const std::vector<Found> found = FindAll(*p.faceting);
        ASSERT_FALSE(found.empty());

        const double edge = MinDistance(g);
        const double diagonal = NextDistance(g, edge);
        // Compounds have no config, so their faces are built from distances. In the cube the face
        // diagonal is the side of the stella octangula's triangles. In the dodecahedron the second
        // distance is the edge of an inscribed cube, and a tetrahedron within that cube has sides
        // longer by the square root of 2. Kinds 10 and 55 both give the triangles of all ten
        // tetrahedra.
        auto facesOf = [&](const Target& t) -> PolygonSet {
            if (t.config)
                return PublishedFaces(t.config, g);
            if (t.compound == 1)
                return RegularPolygons(g, 3, diagonal);
            if (t.compound == 5)
                return RegularPolygons(g, 4, diagonal);
            return RegularPolygons(g, 3, diagonal * std::sqrt(2.0));
        };
        for (const Target& t : c.present)
        {
            SCOPED_TRACE(t.name);
            PolygonSet faces = facesOf(t);
            // Indexed by the compound's number: 8 triangles for 1, 5 cubes of 6 squares for 5, and
            // 10 tetrahedra of 4 triangles for 10. Number 55 lies beyond the array, which is why
            // the check stops at 10 and that case has its own.
            const size_t expected[] = {0, 8, 0, 0, 0, 30, 0, 0, 0, 0, 40};
            if (t.compound && t.compound <= 10)
            {
                EXPECT_EQ(faces.size(), expected[t.compound]);
            }
            if (t.compound == 55)
            {
                // Five of the ten tetrahedra, one of each pair: a chiral faceting of 20 of the 40 triangles.
                ASSERT_EQ(faces.size(), 40u);
                bool seen = false;
                for (const Found& f : found)
                {
                    PolygonSet all;
                    for (const FacetingFace* face : f.facets)
                        all.insert(orbits.at(face).begin(), orbits.at(face).end());
                    // Which five of the ten tetrahedra are found is left open, so any 20 of the 40
                    // triangles will do. std::includes needs both ranges in the same order, which
                    // the two sets provide.
                    if (all.size() == 20 && std::includes(faces.begin(), faces.end(), all.begin(), all.end()))
                    {
                        seen = true;
                        EXPECT_TRUE(f.chiral);
                    }
                }
                EXPECT_TRUE(seen);
                continue;
            }
            ASSERT_FALSE(faces.empty());
            EXPECT_FALSE(Matching(found, orbits, faces).empty());
        }
        for (const Target& t : c.absent)
        {
            SCOPED_TRACE(std::string("not ") + t.name);
            PolygonSet faces = facesOf(t);
            // An empty target would match nothing and let the absence check pass without testing
            // anything.
            ASSERT_FALSE(faces.empty());
            if (t.compound == 55)
            {
                for (const Found& f : found)
                {
                    PolygonSet all;
                    for (const FacetingFace* face : f.facets)
                        all.insert(orbits.at(face).begin(), orbits.at(face).end());
                    EXPECT_FALSE(all.size() == 20 && std::includes(faces.begin(), faces.end(), all.begin(), all.end()));
                }
                continue;
            }
            // No plane through the centre: the hemi-polyhedra's faces are not even candidates.
            EXPECT_TRUE(Matching(found, orbits, faces).empty());
        }
        // With reflexibility maintained no facet comes without its mirror image.
        if (c.reflexibility)
        {
            // The lookup uses mMirror directly, so a facet that is its own mirror image has to
            // point to itself here; a null pointer would not be in the list.
            for (const Found& f : found)
                for (const FacetingFace* face : f.facets)
                    EXPECT_NE(std::find(f.facets.begin(), f.facets.end(), face->mMirror), f.facets.end());
        }
    }
}

// ---- An independent count ----

namespace
{
// Compounds are included in total but not in chiral, so total less chiral is the number of
// reflexible facetings, compounds among them.
struct Counts
{
    long total = 0, chiral = 0, compound = 0;
};

// Every set of candidate facets, by inclusion and exclusion in the order of all faces: each edge
// class used exactly twice, no two facets of one plane meeting at an edge class (or, under the
// tidy criteria, at a vertex), connected through edge classes; a set and its mirror image count
// once.
class BruteForce
{
public:
    // Keeps a reference to the faceting, which must already be prepared and must outlive this
    // object. Only the candidates and the number of vertex types are read, so the state of the
    // search is left alone.
    BruteForce(const Faceting& f, int criterion, bool reflexibility)
        : mFaceting(f), mCriterion(criterion), mReflexibility(reflexibility), mFaces(AllFaces(f))
    {
        for (size_t i = 0; i < mFaces.size(); ++i)
            mIndex[mFaces[i]] = int(i);
        mChosen.assign(mFaces.size(), false);
    }

    // The counts are added to and not cleared, so an object is good for one run.
    Counts Run()
    {
        Visit(0);
        return mCounts;
    }

private:
    const Faceting& mFaceting;
    int mCriterion;
    bool mReflexibility;
    std::vector<FacetingFace*> mFaces;
    std::map<const FacetingFace*, int> mIndex;
    std::vector<bool> mChosen;
    // How often the facets chosen so far use each edge class. Visit raises the numbers when it
    // takes a facet and lowers them again when it returns.
    std::map<const FacetingEdge*, int> mEdgeUses;
    Counts mCounts;

    // Corners count as the same when they have the same leader, so the comparison is by pointer
    // and needs no coordinates. Only the first GetNumBaseVerts corners of each facet are looked
    // at.
    static bool SharesLeader(const FacetingFace* a, const FacetingFace* b)
    {
        for (int i = 0; i < a->GetNumBaseVerts(); ++i)
            for (int j = 0; j < b->GetNumBaseVerts(); ++j)
                if (a->mVerts[size_t(i)]->mLeader == b->mVerts[size_t(j)]->mLeader)
                    return true;
        return false;
    }

    static bool SharesEdge(const FacetingFace* a, const FacetingFace* b)
    {
        for (const FaceUse& u : a->mUses)
            for (const FaceUse& v : b->mUses)
                if (u.mEdge == v.mEdge)
                    return true;
        return false;
    }

    // Two facets may stand together.
    bool Compatible(const FacetingFace* a, const FacetingFace* b) const
    {
        // Facets in different planes never exclude one another here. They are limited only by the
        // number of uses of each edge class.
        if (a->mPlane != b->mPlane)
            return true;
        if (SharesEdge(a, b))
            return false;
        return !(IsTidyFacetingCriterion(mCriterion) && SharesLeader(a, b));
    }

    // Edge uses within 2 and every pair compatible; with exact, every edge class used twice.
    bool Valid(const std::vector<const FacetingFace*>& set, bool exact) const
    {
        // Counts from scratch instead of using mEdgeUses, because Evaluate also passes in sets
        // that Visit did not choose, namely a half together with its mirror image. A single facet
        // can close an edge class by itself when its mNumHits is 2.
        std::map<const FacetingEdge*, int> uses;
        for (size_t i = 0; i < set.size(); ++i)
        {
            for (const FaceUse& u : set[i]->mUses)
                uses[u.mEdge] += u.mNumHits;
            for (size_t j = 0; j < i; ++j)
                if (set[i] == set[j] || !Compatible(set[i], set[j]))
                    return false;
        }
        for (const auto& [edge, n] : uses)
            if (n > 2 || (exact && n != 2))
                return false;
        return true;
    }

    // Under maintained reflexibility a facet and its mirror image join the faceting together.
    bool Connected(const std::vector<const FacetingFace*>& set) const
    {
        // Floods outwards from the first facet and succeeds if all the others are reached. The set
        // must not be empty, which Evaluate checks before it gets here.
        std::vector<bool> reached(set.size(), false);
        std::vector<size_t> stack{0};
        reached[0] = true;
        while (!stack.empty())
        {
            const size_t i = stack.back();
            stack.pop_back();
            for (size_t j = 0; j < set.size(); ++j)
                if (!reached[j] && (SharesEdge(set[i], set[j]) || (mReflexibility && MirrorOf(set[i]) == set[j])))
                {
                    reached[j] = true;
                    stack.push_back(j);
                }
        }
        return std::find(reached.begin(), reached.end(), false) == reached.end();
    }

    // Collects the types at both ends of each edge used. The facets' sides touch all their
    // corners, so no separate pass over corners is needed.
    bool UsesAllVertexTypes(const std::vector<const FacetingFace*>& set) const
    {
        std::set<const void*> types;
        for (const FacetingFace* f : set)
            for (const FaceUse& u : f->mUses)
            {
                types.insert(u.mEdge->mVertA->mFaceType);
                types.insert(u.mEdge->mVertB->mFaceType);
            }
        return int(types.size()) >= mFaceting.mNumVertexTypes;
    }

    // Sorted positions make two sets comparable whatever order their facets are listed in, and
    // give Evaluate an order for choosing between a set and its mirror image.
    std::vector<int> Indices(const std::vector<const FacetingFace*>& set) const
    {
        std::vector<int> out;
        for (const FacetingFace* f : set)
            out.push_back(mIndex.at(f));
        std::sort(out.begin(), out.end());
        return out;
    }

    // A facet without a stored mirror counts as its own, so callers need no null check.
    static const FacetingFace* MirrorOf(const FacetingFace* f) { return f->mMirror ? f->mMirror : f; }

    // Judges one complete choice of facets and adds it to the counts. Visit prunes only some of
    // the bad sets, so the exact edge count, the vertex types and the connection are all tested
    // here.
    void Evaluate()
    {
        std::vector<const FacetingFace*> set;
        for (size_t i = 0; i < mFaces.size(); ++i)
            if (mChosen[i])
                set.push_back(mFaces[i]);
        // An isohedral faceting of a chiral pair need not be connected (the compound of ten
        // tetrahedra); any other grows from one facet through its edges.
        if (set.empty() || !Valid(set, true) || !UsesAllVertexTypes(set) ||
            (mCriterion != kFacetingIsohedral && !Connected(set)))
            return;
        std::vector<const FacetingFace*> mirrors;
        for (const FacetingFace* f : set)
            mirrors.push_back(MirrorOf(f));
        // Of a chiral set and its image only the one with the smaller list counts. If {2,5}
        // mirrors to {2,6}, then {2,5} is counted, and when Visit reaches {2,6} its image compares
        // smaller and it is dropped.
        const std::vector<int> own = Indices(set), image = Indices(mirrors);
        const bool reflexible = own == image;
        const FacetingSettings& s = GetFacetingSettings();

        if (mCriterion == kFacetingIsohedral)
        {
            // An isohedral faceting is either one facet that closes on itself or a facet with its
            // mirror image. In the dodecahedron these are, for example, the compounds of five and
            // of ten tetrahedra. The limits on the number of facets are not applied in this
            // branch.
            const bool orbit = (set.size() == 1 && (set[0]->mFlags & kFacetingFaceSelfClosed)) ||
                               (set.size() == 2 && MirrorOf(set[0]) == set[1]);
            if (!orbit || (mReflexibility && !reflexible) || (!reflexible && image < own))
                return;
            ++mCounts.total;
            mCounts.chiral += !reflexible;
            return;
        }
        if (mReflexibility && !reflexible)
            return;
        if (!reflexible && image < own)
            return;
        const int n = int(set.size());
        // A set outside the limits is not counted but still goes on to the compound test, since
        // doubling may bring it within them. With limits 2 to 3, a lone chiral facet fails with n
        // = 1, yet passes together with its mirror image as 2.
        if (n >= s.minFacets && n <= s.maxFacets)
        {
            ++mCounts.total;
            mCounts.chiral += !reflexible;
        }
        // An all-chiral faceting and its mirror image together, when they fit.
        bool allChiral = !mReflexibility;
        // Each facet must differ from its mirror image, and that image must be missing from the
        // set, or the doubled set would contain a facet twice.
        for (const FacetingFace* f : set)
            allChiral = allChiral && MirrorOf(f) != f && std::find(set.begin(), set.end(), MirrorOf(f)) == set.end();
        if (!allChiral || 2 * n < s.minFacets || 2 * n > s.maxFacets)
            return;
        std::vector<const FacetingFace*> both = set;
        both.insert(both.end(), mirrors.begin(), mirrors.end());
        // Each half already uses its edge classes twice, so a class shared by both would reach 4
        // and fail. A pair that passes thus shares no edge class, and Connected rejects it when
        // Visit meets it as a single set. That keeps the compound from being counted twice.
        if (Valid(both, true))
        {
            ++mCounts.total;
            ++mCounts.compound;
        }
    }

    // Decides on facet i with all earlier ones settled, so each subset is reached at most once and
    // judged when the last facet has been decided.
    void Visit(size_t i)
    {
        if (i == mFaces.size())
        {
            Evaluate();
            return;
        }
        // The branch without the facet comes first, because the checks below return early and must
        // cut off only the branch that takes it.
        Visit(i + 1);
        const FacetingFace* f = mFaces[i];
        // More than two uses can never be mended by adding facets, so the branch is given up.
        // Fewer than two may still be filled later and are left to Evaluate.
        for (const FaceUse& u : f->mUses)
            if (mEdgeUses[u.mEdge] + u.mNumHits > 2)
                return;
        for (size_t j = 0; j < i; ++j)
            if (mChosen[j] && !Compatible(mFaces[j], f))
                return;
        for (const FaceUse& u : f->mUses)
            mEdgeUses[u.mEdge] += u.mNumHits;
        mChosen[i] = true;
        Visit(i + 1);
        // Undoes exactly what was done before the recursive call, so the caller finds mChosen and
        // mEdgeUses as it left them.
        mChosen[i] = false;
        for (const FaceUse& u : f->mUses)
            mEdgeUses[u.mEdge] -= u.mNumHits;
    }
};

// Brings the search's results into the same form as BruteForce. A compound is kept out of the
// chiral count even if the search reports unmatched chiral facets for it.
Counts Enumerated(Faceting& f)
{
    Counts c;
    for (const Found& found : FindAll(f))
    {
        ++c.total;
        c.compound += found.compound;
        c.chiral += found.chiral && !found.compound;
    }
    return c;
}
}  // namespace

// Runs 6 models under 4 criteria, with reflexibility off and on and with 4 pairs of limits, 192
// combinations in all. Comparing the three counts separately shows whether a difference lies in
// the halves or in the compounds.
TEST_F(FacetingSearchTest, CountsEqualABruteForceCount)
{
    // The narrow limits test the doubling of chiral sets: with at most 2 a half of two facets is
    // allowed, but its compound of four is not, while with at least 2 a half of one facet is
    // refused and its compound allowed.
    const std::pair<int, int> kLimits[] = {{1, INT_MAX}, {1, 2}, {2, INT_MAX}, {2, 3}};
    for (const char* config : {"4.4.4", "3.3.3.3", "3.4.3.4", "3.3.3.3.3", "5.5.5", "3.6.6"})
        for (int criterion = 0; criterion < 4; ++criterion)
            for (bool reflexibility : {false, true})
                for (const auto& [minFacets, maxFacets] : kLimits)
                {
                    SCOPED_TRACE(std::string(config) + ", criterion " + std::to_string(criterion) +
                                 (reflexibility ? ", reflexible" : "") + ", facet types " +
                                 std::to_string(minFacets) + ".." + std::to_string(maxFacets));
                    ScopedScriptedServices scripted;
                    SetReflexibility(reflexibility);
                    GetFacetingSettings().minFacets = minFacets;
                    GetFacetingSettings().maxFacets = maxFacets;
                    Prepared p = Prepare(config, criterion);
                    ASSERT_TRUE(p.ok);
                    const Counts expected = BruteForce(*p.faceting, criterion, reflexibility).Run();
                    const Counts got = Enumerated(*p.faceting);
                    EXPECT_EQ(got.total, expected.total);
                    EXPECT_EQ(got.chiral, expected.chiral);
                    EXPECT_EQ(got.compound, expected.compound);
                }
}

// ---- The search's edge cases ----

namespace
{
// Records what the core asks of the views and the undo list.
class RecordingShell : public Shell
{
public:
    // SetShell hands back the shell it replaces, and the destructor reinstalls that one. Nested
    // shells must therefore be destroyed in the reverse order of their creation, as local
    // variables are.
    RecordingShell() : mPrevious(SetShell(this)) {}
    ~RecordingShell() override { SetShell(mPrevious); }
    void SetViewMessage(void* view, const std::string& text) override
    {
        // Both lists grow together, so an entry in messages belongs to the view with the same
        // index in messageViews.
        messages.push_back(text);
        messageViews.push_back(view);
    }
    void AddUndo(int kind, bool) override { undoKinds.push_back(kind); }
    void DiscardLastUndo() override { ++discarded; }
    // One pane of the type viewType, or none while it is kViewTypeNone.
    void* NextView(void* view) override { return view || viewType == kViewTypeNone ? nullptr : this; }
    int ViewTypeCode(void*) override { return viewType; }

    int viewType = kViewTypeNone;
    std::vector<std::string> messages;
    std::vector<void*> messageViews;
    std::vector<int> undoKinds;
    int discarded = 0;

private:
    Shell* mPrevious;
};

// Gives the order in which a compound lists its facets: the half as it stands, then the mirror
// images from last to first. A half of a, b becomes a, b, mirror of b, mirror of a.
std::vector<FacetingFace*> WithMirrors(const std::vector<FacetingFace*>& half)
{
    std::vector<FacetingFace*> out = half;
    for (auto it = half.rbegin(); it != half.rend(); ++it)
        out.push_back((*it)->mMirror);
    return out;
}

bool UsesAllVertexTypes(const Faceting& f, const std::vector<FacetingFace*>& facets)
{
    std::set<const void*> types;
    for (const FacetingFace* face : facets)
        for (const FaceUse& u : face->mUses)
        {
            types.insert(u.mEdge->mVertA->mFaceType);
            types.insert(u.mEdge->mVertB->mFaceType);
        }
    return int(types.size()) == f.mNumVertexTypes;
}
}  // namespace

// Both the facetings and their order must repeat, so the facet lists are compared unsorted. The
// search for duplicates sorts them first, because the same facets in another order would still be
// the same faceting.
TEST_F(FacetingSearchTest, AfterTheLastFacetingTheSearchStartsAgainFromTheFirst)
{
    for (int criterion : {kFacetingIsohedral, kFacetingTidy})
    {
        SCOPED_TRACE(criterion);
        ScopedScriptedServices scripted;
        Prepared p = Prepare("5.5.5", criterion);
        ASSERT_TRUE(p.ok);
        const std::vector<Found> first = FindAll(*p.faceting);
        ASSERT_GT(first.size(), 1u);
        // Out of facetings: the state is reset.
        EXPECT_EQ(p.faceting->mNumFacets, 0);
        EXPECT_EQ(p.faceting->mNumOpenEdges, 0);
        // A depth of -1 marks a facet that is not in the current faceting. One left with another
        // value would carry over into the next pass.
        for (const FacetingFace* face : AllFaces(*p.faceting))
            EXPECT_EQ(face->mDepth, -1);
        const std::vector<Found> again = FindAll(*p.faceting);
        ASSERT_EQ(again.size(), first.size());
        for (size_t i = 0; i < first.size(); ++i)
            EXPECT_EQ(again[i].facets, first[i].facets) << i;
        // No faceting comes twice.
        std::set<std::vector<FacetingFace*>> distinct;
        for (const Found& f : first)
        {
            std::vector<FacetingFace*> sorted = f.facets;
            std::sort(sorted.begin(), sorted.end());
            distinct.insert(sorted);
        }
        EXPECT_EQ(distinct.size(), first.size());
    }
}

TEST_F(FacetingSearchTest, IsohedralFindPreviousWalksTheSameFacetingsBackwards)
{
    for (bool reflexibility : {false, true})
    {
        SCOPED_TRACE(reflexibility);
        ScopedScriptedServices scripted;
        SetReflexibility(reflexibility);
        Prepared p = Prepare("5.5.5", kFacetingIsohedral);
        ASSERT_TRUE(p.ok);
        const std::vector<Found> forwards = FindAll(*p.faceting);
        ASSERT_GT(forwards.size(), 2u);
        std::vector<std::vector<FacetingFace*>> backwards;
        // FindAll has run past the last faceting, so the first step back gives the last one. The
        // loop in turn ends before the first, which is where the steps forwards below begin.
        while (p.faceting->FindPrevious())
        {
            std::vector<FacetingFace*> facets = Facets(*p.faceting);
            // Stepping back may list the same facets in another order, so both sides are sorted
            // before they are compared.
            std::sort(facets.begin(), facets.end());
            backwards.push_back(facets);
        }
        ASSERT_EQ(backwards.size(), forwards.size());
        for (size_t i = 0; i < forwards.size(); ++i)
        {
            std::vector<FacetingFace*> expected = forwards[forwards.size() - 1 - i].facets;
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(backwards[i], expected) << i;
        }
        // Forwards again from the middle: each step back and forth lands on its neighbour.
        for (size_t i = 0; i < 3; ++i)
            ASSERT_TRUE(p.faceting->FindNext());
        ASSERT_TRUE(p.faceting->FindPrevious());
        EXPECT_EQ(Facets(*p.faceting), forwards[1].facets);
        ASSERT_TRUE(p.faceting->FindNext());
        EXPECT_EQ(Facets(*p.faceting), forwards[2].facets);
    }
}

TEST_F(FacetingSearchTest, OneFacetTypeAtMostKeepsEveryFacetingToOneOrbit)
{
    for (int criterion : {kFacetingDualTidy, kFacetingTidy, kFacetingCoplanarVerts})
    {
        SCOPED_TRACE(criterion);
        ScopedScriptedServices scripted;
        GetFacetingSettings().maxFacets = INT_MAX;
        Prepared p = Prepare("5.5.5", criterion);
        ASSERT_TRUE(p.ok);
        const std::vector<Found> all = FindAll(*p.faceting);
        size_t single = 0;
        for (const Found& f : all)
            single += f.facets.size() == 1;
        GetFacetingSettings().maxFacets = 1;
        // The candidates do not depend on the limit, so the prepared faceting is kept and only the
        // search is restarted under the new maximum.
        p.faceting->Reset(true, false);
        const std::vector<Found> limited = FindAll(*p.faceting);
        EXPECT_GT(all.size(), limited.size());
        // The limit should act as a filter: exactly those facetings of the full search that have a
        // single facet remain.
        EXPECT_EQ(limited.size(), single);
        for (const Found& f : limited)
            EXPECT_EQ(f.facets.size(), 1u);
    }
}

TEST_F(FacetingSearchTest, WithoutPartialFacetingsEveryVertexTypeIsUsed)
{
    // The rhombic dodecahedron's vertices: the cube's eight and the octahedron's six.
    ScopedScriptedServices scripted;
    GetFacetingSettings().criterion = kFacetingTidy;
    std::unique_ptr<BuiltModel> model = BuildModel("3.4.3.4");
    ASSERT_TRUE(model);
    Poly& poly = model->poly;
    Faceting& faceting = GetVertStellation(poly)->mFaceting;
    ASSERT_TRUE(faceting.CreateFaceting(&poly, poly.GetSide(false).mFirstFaceType));
    ASSERT_EQ(faceting.mNumVertexTypes, 2);

    const std::vector<Found> whole = FindAll(faceting);
    ASSERT_FALSE(whole.empty());
    for (const Found& f : whole)
        EXPECT_TRUE(UsesAllVertexTypes(faceting, f.facets));

    GetFacetingSettings().options = kFacetingPartialOK;
    faceting.Reset(true, false);
    const std::vector<Found> partial = FindAll(faceting);
    size_t leavingOut = 0;
    for (const Found& f : partial)
        leavingOut += !UsesAllVertexTypes(faceting, f.facets);
    EXPECT_GT(leavingOut, 0u);
    // Allowing partial facetings must only add to the results. Those that use both vertex types
    // are as many as before, and the rest are the ones counted in leavingOut.
    EXPECT_EQ(partial.size(), whole.size() + leavingOut);
}

TEST_F(FacetingSearchTest, AnAllChiralFacetingComesAloneAndThenAsACompoundWithItsMirrorImage)
{
    ScopedScriptedServices scripted;
    Prepared p = Prepare("5.5.5", kFacetingTidy);
    ASSERT_TRUE(p.ok);
    const std::vector<Found> all = FindAll(*p.faceting);
    int compounds = 0;
    for (size_t i = 0; i < all.size(); ++i)
    {
        if (!all[i].compound)
            continue;
        ++compounds;
        // A compound follows directly after its half, so it cannot be the first result, and the
        // entry before it may be read.
        ASSERT_GT(i, 0u);
        const Found& half = all[i - 1];
        EXPECT_TRUE(half.chiral);
        EXPECT_FALSE(half.compound);
        EXPECT_EQ(all[i].facets, WithMirrors(half.facets));
        for (const FacetingFace* face : half.facets)
            EXPECT_EQ(std::find(half.facets.begin(), half.facets.end(), face->mMirror), half.facets.end());
    }
    EXPECT_GT(compounds, 0);

    // With reflexibility maintained there are no halves, and no chiral facet without its mirror image.
    SetReflexibility(true);
    Prepared q = Prepare("5.5.5", kFacetingTidy);
    ASSERT_TRUE(q.ok);
    for (const Found& f : FindAll(*q.faceting))
    {
        EXPECT_FALSE(f.compound);
        EXPECT_FALSE(f.chiral);
        for (const FacetingFace* face : f.facets)
            EXPECT_NE(std::find(f.facets.begin(), f.facets.end(), face->mMirror), f.facets.end());
    }
}

TEST_F(FacetingSearchTest, FindPreviousUnderTidyExplainsItselfUnlessAtACompound)
{
    ScopedScriptedServices scripted;
    RecordingShell shell;
    Prepared p = Prepare("5.5.5", kFacetingTidy);
    ASSERT_TRUE(p.ok);
    // Two steps make sure that there is a faceting to go back to, so the refusal below is due to
    // the criterion and not to standing at the start.
    ASSERT_TRUE(p.faceting->FindNext());
    ASSERT_TRUE(p.faceting->FindNext());
    const std::vector<FacetingFace*> before = Facets(*p.faceting);
    EXPECT_FALSE(p.faceting->FindPrevious());
    // The refused step leaves the current faceting alone, and the undo entry for it is discarded
    // since there is nothing to undo.
    EXPECT_EQ(Facets(*p.faceting), before);
    EXPECT_EQ(shell.discarded, 1);
    ASSERT_EQ(shell.messages.size(), 1u);
    EXPECT_EQ(shell.messageViews[0], nullptr);
    EXPECT_EQ(shell.messages[0],
              "Sorry, going to the previous faceting has only\nbeen implemented when using the isohedral criteria.\n"
              "(See \"Isohedral\").\n\nIf you want to go back to a faceting you just\npassed, try using Ctrl+Z to "
              "undo instead.");

    // A chiral compound goes back to its half.
    std::vector<FacetingFace*> half;
    // The loop stops on the first compound before copying its facets, so half still holds the
    // faceting found just before it.
    while (p.faceting->FindNext() && !p.faceting->mIsChiralCompound)
        half = Facets(*p.faceting);
    ASSERT_TRUE(p.faceting->mIsChiralCompound);
    EXPECT_TRUE(p.faceting->FindPrevious());
    EXPECT_FALSE(p.faceting->mIsChiralCompound);
    EXPECT_EQ(Facets(*p.faceting), half);
    // The count still stands at the one message from the refused step, so going back from a
    // compound to its half gives no explanation.
    EXPECT_EQ(shell.messages.size(), 1u);
}

// ---- Enumeration ----

namespace
{
// Goes up with each reading and is not reset between tests. That does no harm as long as only the
// time elapsed between readings is used.
int64_t gFakeNow = 0;
int64_t FakeClock()
{
    return gFakeNow += 10000;  // late enough at every step to show the window and pump it
}

// Installs the fake clock for a scope and puts the previous one back at its end, so later tests do
// not run on false time.
class ScopedFakeClock
{
public:
    ScopedFakeClock() : mPrevious(SetProgressClock(&FakeClock)) {}
    ~ScopedFakeClock() { SetProgressClock(mPrevious); }

private:
    ProgressClock mPrevious;
};

// Returns the text of the latest message box, or an empty string if there was none, in which case
// the comparison with the expected text fails without a null pointer being read.
std::string Reported(const ScriptedServices& services)
{
    const ScriptedServices::Call* call = services.LastCall("MessageBox");
    return call ? call->text : std::string();
}

std::string Text(long n)
{
    return std::to_string(n);
}

std::string TextOf(const BigUInt& n)
{
    char text[128];
    return n.ToText(text, sizeof(text));
}
}  // namespace

TEST_F(FacetingSearchTest, EnumerationReportsReflexibleAsTotalLessChiral)
{
    ScopedScriptedServices scripted;
    RecordingShell shell;
    Prepared p = Prepare("5.5.5", kFacetingIsohedral);
    ASSERT_TRUE(p.ok);
    // Drains the search, which leaves it at the start again, so the enumeration below covers the
    // same facetings from the first on.
    const Counts truth = Enumerated(*p.faceting);
    // The compound of five tetrahedra is chiral; the compound of ten is not.
    ASSERT_GT(truth.chiral, 0);
    ASSERT_GT(truth.total, truth.chiral);
    std::vector<Found> all = FindAll(*p.faceting);
    ASSERT_FALSE(all.empty());

    EXPECT_TRUE(RunFacetingEnumeration(p.faceting));
    const std::string report = Reported(scripted.services);
    // Compounds are named only when there are some.
    const std::string compounds = truth.compound == 0 ? std::string()
                                  : truth.compound == 1
                                      ? "Reflexible count includes 1 compound of chiral pairs.\n"
                                      : "Reflexible count includes " + Text(truth.compound) +
                                            " compounds of chiral pairs.\n";
    // The expected text stops after "Took " and only that much of the report is compared, because
    // the time that follows differs from run to run.
    const std::string expected = "Found " + Text(truth.total) + " facetings: " + Text(truth.total - truth.chiral) +
                                 " reflexible, " + Text(truth.chiral) + " chiral.\n" + compounds + "Took ";
    EXPECT_EQ(report.substr(0, expected.size()), expected);
    // A completed run starts the next one afresh.
    EXPECT_TRUE(p.faceting->mTotalCount.IsZero());
    EXPECT_TRUE(p.faceting->mChiralCount.IsZero());
    EXPECT_TRUE(p.faceting->mCompoundCount.IsZero());
    // No pane shows the faceting left drawn: nothing to undo.
    EXPECT_TRUE(shell.undoKinds.empty());
    // The last faceting found is shown: one drawn polygon per facet, then the empty one being drawn.
    EXPECT_EQ(ListCount(p.model->poly.mFirstDrawnPolygon), int(all.back().facets.size()) + 1);

    SetReflexibility(true);
    // Reflexibility was changed after Prepare, so the search has to be restarted before it is
    // counted under the new option.
    p.faceting->Reset(true, false);
    const Counts reflexible = Enumerated(*p.faceting);
    // With a Faceting Preview open the faceting left drawn is a step to undo.
    shell.viewType = kViewTypeFacetPreview;
    EXPECT_TRUE(RunFacetingEnumeration(p.faceting));
    ASSERT_EQ(shell.undoKinds.size(), 1u);
    EXPECT_EQ(shell.undoKinds[0], 28);
    const std::string expectedReflexible = "Found " + Text(reflexible.total) + " reflexible facetings.\nTook ";
    EXPECT_EQ(Reported(scripted.services).substr(0, expectedReflexible.size()), expectedReflexible);
}

// For a group without reflections the report gives only the total, with no split into reflexible
// and chiral.
TEST_F(FacetingSearchTest, AChiralGroupReportsPlainCounts)
{
    ScopedScriptedServices scripted;
    Prepared p = Prepare("3.3.3.3.4", kFacetingIsohedral);  // the snub cube: rotations only
    ASSERT_TRUE(p.ok);
    ASSERT_EQ(p.model->poly.mGroup->mReflection, SymGroup::kChiral);
    const Counts truth = Enumerated(*p.faceting);
    ASSERT_GT(truth.total, 0);
    EXPECT_TRUE(RunFacetingEnumeration(p.faceting));
    const std::string expected = "Found " + Text(truth.total) + " facetings\nTook ";
    EXPECT_EQ(Reported(scripted.services).substr(0, expected.size()), expected);
}

TEST_F(FacetingSearchTest, ACancelledEnumerationWarnsKeepsItsCountsAndResumesToTheSameTotals)
{
    ScopedScriptedServices scripted;
    // Progress depends on elapsed time. With the fake clock the pumps come at the same steps in
    // each run, so cancelling at a given pump does not depend on the speed of the machine.
    ScopedFakeClock clock;
    // Long searches between facetings of six or more types: the search itself reports progress.
    GetFacetingSettings().minFacets = 6;
    Prepared p = Prepare("3.5.3.5", kFacetingTidy);
    ASSERT_TRUE(p.ok);
    const Counts truth = Enumerated(*p.faceting);
    ASSERT_GT(truth.total, 0);
    for (int cancelAt : {1, 10, 40})
    {
        SCOPED_TRACE(cancelAt);
        p.faceting->Reset(true, false);
        scripted.services.Clear();
        // The pump counter must start from zero for each round, or pumps from the round before
        // would count towards cancelAt.
        scripted.services.progressPumps = 0;
        scripted.services.cancelAtPump = cancelAt;
        EXPECT_FALSE(RunFacetingEnumeration(p.faceting));
        const std::string report = Reported(scripted.services);
        EXPECT_EQ(report.rfind("WARNING!  Enumeration was not completed.\n\nFound ", 0), 0u) << report;
        // Read before the search is resumed, while the total still is the one that the report was
        // made from.
        const std::string partial = TextOf(p.faceting->mTotalCount);
        EXPECT_NE(report.find("Found " + partial + " facetings"), std::string::npos);

        // Continue to the end: nothing is counted twice or missed.
        scripted.services.cancelAtPump = -1;
        // There is no Reset in between, so the search goes on from where it was cancelled and adds
        // to the counts it has. EnumerateFacetings leaves the final counts readable, whereas a
        // completed RunFacetingEnumeration sets them back to zero.
        ASSERT_TRUE(EnumerateFacetings(p.faceting));
        EXPECT_EQ(TextOf(p.faceting->mTotalCount), Text(truth.total));
        EXPECT_EQ(TextOf(p.faceting->mChiralCount), Text(truth.chiral));
        EXPECT_EQ(TextOf(p.faceting->mCompoundCount), Text(truth.compound));
    }
}

TEST_F(FacetingSearchTest, EnumerationShowsProgressEveryTenThousandFacetings)
{
    ScopedScriptedServices scripted;
    ScopedFakeClock clock;
    Prepared p = Prepare("3.5.3.5", kFacetingCoplanarVerts);
    ASSERT_TRUE(p.ok);
    ASSERT_TRUE(EnumerateFacetings(p.faceting));
    const long total = std::stol(TextOf(p.faceting->mTotalCount));
    // With fewer than 20000 facetings there would be at most one report at a multiple of 10000,
    // too few to show that they recur.
    ASSERT_GE(total, 20000);
    std::vector<std::string> reports;
    for (const ProgressDisplay& d : scripted.services.progressUpdates)
        if (d.setCaption && d.caption.rfind("Enumerating facetings.", 0) == 0)
            reports.push_back(d.caption);
    // Every 10000th faceting is reported; so is every 100th step of the search between them, which
    // with little symmetry can take minutes to find 10000.
    long found = 0, tenThousands = 0;
    for (const std::string& report : reports)
    {
        const std::string head = "Enumerating facetings.  Found ";
        ASSERT_EQ(report.substr(0, head.size()), head);
        const long count = std::stol(report.substr(head.size()));
        // Strictly rising counts mean that no multiple of 10000 is reported twice, so the equality
        // below also proves that none was missed.
        EXPECT_GT(count, found);
        found = count;
        tenThousands += count % 10000 == 0;
        EXPECT_NE(report.find(" so far.\nCurrent facet "), std::string::npos);
        EXPECT_EQ(report.back(), ',');
    }
    // Integer division gives the number of full ten thousands: 25000 facetings call for 2 such
    // reports.
    EXPECT_EQ(tenThousands, total / 10000);
    // An upper bound only, since not every hundredth step has to produce a report of its own.
    EXPECT_LE(long(reports.size()), total / 10000 + long(p.faceting->mSearchSteps / 100));
}
}  // namespace faceting_search_test
