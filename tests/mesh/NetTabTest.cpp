// Glue tabs against the truth: the shape of a new tab, which sides of the cuts carry tabs, that no
// tab overlaps its net or another tab (by a triangulation and separating-axis test of its own, not
// the program's clipping), the 60-degree sides, the fold of a tab, and the tab commands.

#include "NetPagesFixture.h"
#include "NetTabFixture.h"

#include "kernel/NetTabSettings.h"
#include "kernel/RecordingSceneDrawer.h"
#include "kernel/SceneParameters.h"
#include "kernel/ScriptedServices.h"
#include "kernel/UnitSettings.h"
#include "mesh/Net.h"
#include "mesh/NetPages.h"
#include "mesh/NetTab.h"
#include "mesh/Vert3D.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace net_tab_test
{
namespace
{
using NetTabTest = NetTabTestFixture<>;
}  // namespace

TEST_F(NetTabTest, ANewTabIsA45DegreeTrapezoidOrATriangleOverTheMidpoint)
{
    Built cube = Build("Cube");
    ASSERT_TRUE(cube.mesh);
    cube.mesh->CreateNets();
    // Any edge of the net: the tab is built on its flat position.
    Edge3D& e = cube.mesh->mNetTypes->GetFirstNet()->mFirstFace->mEdges[0];
    const Vec2D a = e.mNetPos, b = e.GetNext()->mNetPos;
    const double length = Vec2Length(Vec2D{b.x - a.x, b.y - a.y});
    const Vec2D d{(b.x - a.x) / length, (b.y - a.y) / length};
    const Vec2D n{d.y, -d.x};
    struct Case
    {
        const char* name;
        double height;
        std::vector<Vec2D> corners;
    };
    const double h = length / 4.0, big = length;
    const Case kCases[] = {
        {"trapezoid", h,
         {a, {a.x + h * (n.x + d.x), a.y + h * (n.y + d.y)}, {b.x + h * (n.x - d.x), b.y + h * (n.y - d.y)}, b}},
        {"almost half the edge", 0.49 * length,
         {a, {a.x + 0.49 * length * (n.x + d.x), a.y + 0.49 * length * (n.y + d.y)},
          {b.x + 0.49 * length * (n.x - d.x), b.y + 0.49 * length * (n.y - d.y)}, b}},
        {"triangle", big, {a, {(a.x + b.x) / 2.0 + big * n.x, (a.y + b.y) / 2.0 + big * n.y}, b}},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        NetTab tab(&e, c.height);
        const std::vector<Vec2D> corners = tab.GetOutline();
        ASSERT_EQ(corners.size(), c.corners.size());
        for (size_t k = 0; k < corners.size(); ++k)
            EXPECT_TRUE(Vec2Equal(corners[k], c.corners[k], 1e-12)) << k;
        // Outside the facelet, which lies on the left of the edge.
        EXPECT_GT(Area(corners), 0.0);
        NetTab copy(tab);
        EXPECT_EQ(copy.GetOutline().size(), corners.size());
    }
}

TEST_F(NetTabTest, ATabsCornersRunInOrderBothWaysAndStayWhenItsOutlineDoesNot)
{
    Built cube = Build("Cube");
    ASSERT_TRUE(cube.mesh);
    cube.mesh->CreateNets();
    Edge3D& e = cube.mesh->mNetTypes->GetFirstNet()->mFirstFace->mEdges[0];
    NetTab tab(&e, 0.1);
    tab.Triangulate();
    ASSERT_GT(tab.mNumTriIndices, 0);
    const TabPoint* first = tab.mFirstPoint;
    // The same corners: nothing is made again, the triangles stay.
    tab.SetOutline(tab.GetOutline());
    EXPECT_EQ(tab.mFirstPoint, first);
    EXPECT_GT(tab.mNumTriIndices, 0);

    const std::vector<Vec2D> pentagon = {{0, 0}, {2, 0}, {3, 1}, {1, 2}, {-1, 1}};
    tab.SetOutline(pentagon);
    EXPECT_EQ(tab.mNumTriIndices, 0);
    EXPECT_EQ(tab.GetNumPoints(), 5);
    std::vector<Vec2D> forward, backward;
    for (const TabPoint* p = tab.mFirstPoint; p && forward.size() < 10; p = p->next)
        forward.push_back(p->mPos);
    for (const TabPoint* p = tab.mLastPoint; p && backward.size() < 10; p = p->prev)
        backward.insert(backward.begin(), p->mPos);
    ASSERT_EQ(forward.size(), pentagon.size());
    ASSERT_EQ(backward.size(), pentagon.size());
    for (size_t k = 0; k < pentagon.size(); ++k)
    {
        EXPECT_TRUE(Vec2Equal(forward[k], pentagon[k], 0.0)) << k;
        EXPECT_TRUE(Vec2Equal(backward[k], pentagon[k], 0.0)) << k;
    }
    Vec2D lo, hi;
    ASSERT_TRUE(tab.GetBounds(lo, hi));
    EXPECT_TRUE(Vec2Equal(lo, Vec2D{-1, 0}, 0.0) && Vec2Equal(hi, Vec2D{3, 2}, 0.0));
    // A copy has corners of its own.
    NetTab copy(tab);
    EXPECT_NE(copy.mFirstPoint, tab.mFirstPoint);
    EXPECT_EQ(copy.GetOutline().size(), pentagon.size());
    tab.Triangulate();
    EXPECT_EQ(tab.mNumTriIndices, 9);

    tab.SetOutline({});
    EXPECT_EQ(tab.mFirstPoint, nullptr);
    EXPECT_EQ(tab.mLastPoint, nullptr);
    EXPECT_FALSE(tab.GetBounds(lo, hi));
    EXPECT_EQ(copy.GetNumPoints(), 5);
}

TEST_F(NetTabTest, TheTabHeightIsTheTabSizeAtTheModelScale)
{
    Built cube = Build("Cube");
    ASSERT_TRUE(cube.mesh);
    for (const double scale : {8.0, 2.0})
    {
        SCOPED_TRACE(scale);
        GetUnitSettings().mScale = scale;
        cube.mesh->CreateNets();
        // 0.5 cm at so many cm per model unit.
        const double height = 0.5 / scale;
        double highest = 0.0;
        ForEachEdge(*cube.mesh, [&](Edge3D& e) {
            if (!e.mTab)
                return;
            const Vec2D a = e.mNetPos, b = e.GetNext()->mNetPos;
            const double length = Vec2Length(Vec2D{b.x - a.x, b.y - a.y});
            for (const Vec2D& p : e.mTab->GetOutline())
                highest = std::max(highest, std::fabs(Cross(a, b, p)) / length);
        });
        EXPECT_NEAR(highest, height, 1e-12);
    }
}

TEST_F(NetTabTest, TabsOfSeededCutTreesOfThePlatonicSolidsNeverOverlap)
{
    for (const int tabType : {kTabTypeSingle, kTabTypeDouble})
        for (const char* name : {"Tetrahedron", "Cube", "Octahedron", "Dodecahedron", "Icosahedron"})
        {
            GetNetTabSettings().tabType = tabType;
            SCOPED_TRACE(std::string(name) + (tabType == kTabTypeSingle ? " single" : " double"));
            Built solid = Build(name);
            ASSERT_TRUE(solid.mesh);
            Model3D& mesh = *solid.mesh;
            mesh.CreateNets();
            std::vector<Edge3D*> edges;
            ForEachEdge(mesh, [&](Edge3D& e) {
                if (e.mFlags & kEdge3DCanonical)
                    edges.push_back(&e);
            });
            std::mt19937 random(57);
            int overlaps = 0, unfinished = 0;
            std::string first;
            for (int round = 0; round < 100; ++round)
            {
                // A random spanning tree of the vertices (Kruskal over shuffled edges) is cut.
                std::shuffle(edges.begin(), edges.end(), random);
                std::vector<int> parent(static_cast<size_t>(mesh.mNumVerts));
                for (int i = 0; i < mesh.mNumVerts; ++i)
                    parent[size_t(i)] = i;
                auto find = [&](int x) {
                    while (parent[size_t(x)] != x)
                        x = parent[size_t(x)] = parent[size_t(parent[size_t(x)])];
                    return x;
                };
                ForEachEdge(mesh, [](Edge3D& e) { e.mFlags &= ~kEdge3DUserCut; });
                for (Edge3D* e : edges)
                {
                    const int x = find(Vert3D::GetIndex(e->mVert, &mesh));
                    const int y = find(Vert3D::GetIndex(e->GetEndVert(), &mesh));
                    if (x == y)
                        continue;
                    parent[size_t(x)] = y;
                    e->ToggleCut(false);
                }
                const SeamCount seams = CountSeams(mesh, tabType == kTabTypeSingle);
                unfinished += seams.none;
                overlaps += CountModelTabOverlaps(mesh, overlaps ? nullptr : &first);
            }
            EXPECT_EQ(overlaps, 0) << first;
            EXPECT_EQ(unfinished, 0);
        }
}

TEST_F(NetTabTest, TheCasesOfTheTabKinds)
{
    Built cube = Build("Cube");
    ASSERT_TRUE(cube.mesh);
    Model3D& mesh = *cube.mesh;
    auto count = [&](uint32_t bit, bool tabs) {
        int n = 0;
        ForEachEdge(mesh, [&](Edge3D& e) { n += tabs ? e.mTab != nullptr : (e.mFlags & bit) != 0; });
        return n;
    };
    {
        SCOPED_TRACE("no tabs");
        GetNetTabSettings().tabType = 1;
        mesh.CreateNets();
        EXPECT_EQ(count(kEdge3DTabSide, false), 0);
        EXPECT_EQ(count(0, true), 0);
    }
    {
        SCOPED_TRACE("double tabs fold by half the dihedral");
        GetNetTabSettings().tabType = kTabTypeDouble;
        mesh.CreateNets();
        EXPECT_EQ(count(0, true), 14);
        ForEachEdge(mesh, [&](Edge3D& e) {
            if (e.mTab)
            {
                EXPECT_NEAR(e.mTab->mFoldAngle, kPi / 4.0, 1e-12);
            }
        });
    }
    {
        SCOPED_TRACE("single tabs fold flat under the partner");
        GetNetTabSettings().tabType = kTabTypeSingle;
        mesh.CreateNets();
        EXPECT_EQ(count(0, true), 7);
        int walking = 0, other = 0;
        ForEachEdge(mesh, [&](Edge3D& e) {
            if (!e.mTab)
                return;
            EXPECT_NEAR(e.mTab->mFoldAngle, kPi / 2.0, 1e-12);
            (e.mFlags & kEdge3DTabSide ? walking : other)++;
        });
        EXPECT_EQ(walking, 7);
        EXPECT_EQ(other, 0);
    }
    {
        SCOPED_TRACE("single tabs alternate along the outline");
        // Walking the outline, the seams decided in turn give their tab to this side and the other
        // side by turns: both sides of the walk are used.
        const Net& net = *mesh.mNetTypes->GetFirstNet();
        Edge3D* start = net.FindFreeEdge(0);
        ASSERT_TRUE(start);
        int onWalkingSide = 0, onOtherSide = 0;
        std::set<const Edge3D*> seen;
        Edge3D* e = start;
        for (int guard = 0; guard < 100; ++guard)
        {
            const Edge3D* p = e->GetNeighInNet(false);
            if (!seen.count(p))
                (e->mTab ? onWalkingSide : onOtherSide)++;
            seen.insert(e);
            e = e->NextOutlineEdge(false);
            if (e == start)
                break;
        }
        EXPECT_EQ(onWalkingSide + onOtherSide, 7);
        EXPECT_GT(onWalkingSide, 1);
        EXPECT_GT(onOtherSide, 1);
    }
}

TEST_F(NetTabTest, TwoTabsAtAConcaveCornerAreDividedAlongItsBisector)
{
    GetNetTabSettings().tabType = kTabTypeDouble;
    // Tall tabs so that neighbours reach each other.
    GetNetTabSettings().tabSize = kDefaultTabSize * 6.0;
    Built cube = Build("Cube");
    ASSERT_TRUE(cube.mesh);
    cube.mesh->CreateNets();
    const Net& net = *cube.mesh->mNetTypes->GetFirstNet();
    int corners = 0;
    for (const Face3D* f = net.mFirstFace; f; f = f->mNextInNet)
        for (int k = 0; k < f->mType->mNumSides; ++k)
        {
            const Edge3D& p = f->mEdges[size_t(k)];
            if (!p.mTab || (p.mFlags & kEdge3DJoinBits))
                continue;
            const Edge3D* r = p.NextOutlineEdge(true);
            if (!r || !r->mTab || r == &p)
                continue;
            // A concave corner of the outline turns right: the two tabs face each other.
            const Vec2D a = p.mNetPos, q = r->mNetPos, b = r->GetNext()->mNetPos;
            if (Cross(a, q, b) >= -1e-9)
                continue;
            ++corners;
            Vec2D u{a.x - q.x, a.y - q.y}, w{b.x - q.x, b.y - q.y};
            Vec2Div(u, u, Vec2Length(u));
            Vec2Div(w, w, Vec2Length(w));
            // The bisector runs between the two edges from the corner; p's tab on u's side.
            const Vec2D bis{u.x + w.x, u.y + w.y};
            for (const Vec2D& x : p.mTab->GetOutline())
                EXPECT_GE(Cross(q, Vec2D{q.x + bis.x, q.y + bis.y}, x) * Cross(q, Vec2D{q.x + bis.x, q.y + bis.y}, a), -1e-9);
            for (const Vec2D& x : r->mTab->GetOutline())
                EXPECT_GE(Cross(q, Vec2D{q.x + bis.x, q.y + bis.y}, x) * Cross(q, Vec2D{q.x + bis.x, q.y + bis.y}, b), -1e-9);
        }
    EXPECT_GE(corners, 4);
}

TEST_F(NetTabTest, ASingleTabIsCutDownToTheFaceletItIsGluedUnder)
{
    GetNetTabSettings().tabType = kTabTypeSingle;
    // Far taller than the tetrahedron's triangles.
    GetNetTabSettings().tabSize = kDefaultTabSize * 100.0;
    Built tetra = Build("Tetrahedron");
    ASSERT_TRUE(tetra.mesh);
    tetra.mesh->CreateNets();
    int tabs = 0;
    ForEachEdge(*tetra.mesh, [&](Edge3D& e) {
        if (!e.mTab)
            return;
        ++tabs;
        // The partner's equilateral triangle laid over the tab, built from the edge alone.
        const Vec2D a = e.mNetPos, b = e.GetNext()->mNetPos;
        const double length = Vec2Length(Vec2D{b.x - a.x, b.y - a.y});
        const Vec2D n{(b.y - a.y) / length, -(b.x - a.x) / length};
        const Vec2D apex{(a.x + b.x) / 2.0 + length * std::sqrt(3.0) / 2.0 * n.x,
                         (a.y + b.y) / 2.0 + length * std::sqrt(3.0) / 2.0 * n.y};
        const std::vector<Vec2D> outline = e.mTab->GetOutline();
        ASSERT_GE(outline.size(), 3u);
        for (const Vec2D& p : outline)
        {
            EXPECT_LE(Cross(a, b, p), 1e-9);
            EXPECT_LE(Cross(b, apex, p), 1e-9);
            EXPECT_LE(Cross(apex, a, p), 1e-9);
        }
        EXPECT_NEAR(-Area(outline), -length * length * std::sqrt(3.0) / 4.0, 1e-9);
    });
    EXPECT_EQ(tabs, 3);
}

TEST_F(NetTabTest, EveryCopysTabsHangOffItsOwnSidesOnTheSharedLayout)
{
    // One face per net: every square and every hexagon is a copy, some with their numbering turned.
    GetUnitSettings().mMaxFacesPerNet = 1;
    GetNetTabSettings().tabType = kTabTypeSingle;
    Built to = Build("Truncated Octahedron");
    ASSERT_TRUE(to.mesh);
    to.mesh->CreateNets();
    const double height = to.mesh->mNetTypes->GetTabAllowance();
    ASSERT_GT(height, 0.0);
    int tabs = 0;
    for (const NetType* t = to.mesh->mNetTypes; t; t = t->mNext)
        for (int n = 0; n < t->mNumNets; ++n)
            for (const Face3D* f = t->mNets[size_t(n)].mFirstFace; f; f = f->mNextInNet)
                for (int k = 0; k < f->mType->mNumSides; ++k)
                {
                    const Edge3D& e = f->mEdges[size_t(k)];
                    if (!e.mTab)
                        continue;
                    ++tabs;
                    // In the layout the copy is drawn on, each corner lies outside the edge, to the
                    // right of it (the facelets run counter-clockwise), no further than the tab height.
                    const Vec2D a = e.mNetPos, b = e.GetNext()->mNetPos;
                    const double length = std::hypot(b.x - a.x, b.y - a.y);
                    for (const Vec2D& p : e.mTab->GetOutline())
                    {
                        const double along = ((p.x - a.x) * (b.x - a.x) + (p.y - a.y) * (b.y - a.y)) / length;
                        const double out = ((b.x - a.x) * (a.y - p.y) - (b.y - a.y) * (a.x - p.x)) / length;
                        EXPECT_GE(along, -1e-9);
                        EXPECT_LE(along, length + 1e-9);
                        EXPECT_GE(out, -1e-9);
                        EXPECT_LE(out, height + 1e-9);
                    }
                }
    // 14 faces in 14 nets: all 36 edges cut, each with one tab.
    EXPECT_EQ(tabs, 36);
}

TEST_F(NetTabTest, ASingleTabUnderItsOwnNetSwingsPastItsRestAngleAndSettles)
{
    GetNetTabSettings().tabType = kTabTypeSingle;
    Built cube = Build("Cube");
    ASSERT_TRUE(cube.mesh);
    Model3D& mesh = *cube.mesh;
    mesh.CreateNets();
    ASSERT_TRUE(mesh.HasSingleNet());
    Edge3D* tabbed = nullptr;
    ForEachEdge(mesh, [&](Edge3D& e) {
        if (!tabbed && e.mTab && e.mTab->GetNumPoints() >= 3)
            tabbed = &e;
    });
    ASSERT_TRUE(tabbed);
    const double w = kPi - tabbed->mTab->mFoldAngle;
    const double c = w + 0.33 * (kPi - w);
    const double d = c / (2.0 * c - w);
    // The angle between the tab and its facelet, from the folded corners.
    auto turned = [&](double ratio) {
        GetSceneParameters().foldRatio = ratio;
        mesh.PlaceNetsFolded();
        const Vec3D a = tabbed->mFoldedPos, b = tabbed->GetNext()->mFoldedPos;
        Vec3D axis;
        Vec3Sub(axis, b, a);
        Vec3Normalize(axis);
        // The far corner of the tab, and a corner of the facelet off the edge.
        const Vec3D tip = tabbed->mTab->mFirstPoint->next->mFoldedPos;
        const Vec3D inner = tabbed->GetNext()->GetNext()->mFoldedPos;
        auto across = [&](const Vec3D& p) {
            Vec3D v;
            Vec3Sub(v, p, a);
            Vec3D along;
            Vec3Scale(along, axis, Vec3Dot(v, axis));
            Vec3Sub(v, v, along);
            Vec3Normalize(v);
            return v;
        };
        const Vec3D t = across(tip), f = across(inner);
        // Flat beside the facelet is pi; turned by B the two make pi - B.
        return kPi - std::acos(std::clamp(Vec3Dot(t, f), -1.0, 1.0));
    };
    EXPECT_NEAR(turned(0.0), 0.0, 1e-9);
    EXPECT_NEAR(turned(d), c, 1e-9);
    EXPECT_NEAR(turned(1.0), w, 1e-9);
    // At 1 the tab lies on the facelet it is glued under.
    const Edge3D* partner = tabbed->GetNeighInNet(false);
    ASSERT_TRUE(partner);
    const Vec3D normal = partner->mFace->GetNormal();
    const double plane = Vec3Dot(normal, partner->mVert->mPos);
    for (const TabPoint* p = tabbed->mTab->mFirstPoint; p; p = p->next)
        EXPECT_NEAR(Vec3Dot(normal, p->mFoldedPos), plane, 1e-9);
}

TEST_F(NetTabTest, TabsShowFromHalfFoldedAndForASingleNetOnlyWhenFolded)
{
    struct Case
    {
        const char* name;
        int tabType, maxFaces;
        double ratio;
    };
    const Case kCases[] = {
        {"one net at 0.99", kTabTypeSingle, 1000000, 0.99},
        {"one net at 1", kTabTypeSingle, 1000000, 1.0},
        {"several nets at 0.49", kTabTypeSingle, 3, 0.49},
        {"several nets at 0.5", kTabTypeSingle, 3, 0.5},
        {"several nets at 1", kTabTypeSingle, 3, 1.0},
        {"glued tab to tab, inside the model", kTabTypeDouble, 1000000, 1.0},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        GetNetTabSettings().tabType = c.tabType;
        GetUnitSettings().mMaxFacesPerNet = c.maxFaces;
        Built cube = Build("Cube");
        ASSERT_TRUE(cube.mesh);
        cube.mesh->CreateNets();
        const bool singleNet = cube.mesh->HasSingleNet();
        EXPECT_EQ(singleNet, c.maxFaces > 6);
        GetSceneParameters().foldRatio = c.ratio;
        int sameNet = 0, otherNet = 0;
        ForEachEdge(*cube.mesh, [&](Edge3D& e) {
            if (!e.mTab)
                return;
            const Edge3D* p = e.GetNeighInNet(false);
            ASSERT_TRUE(p);
            const bool glued = p->mFace->mNet == e.mFace->mNet;
            (glued ? sameNet : otherNet)++;
            // A single tab shows once its facelet has reached the facelet it is glued under.
            bool expected = !p->mTab && c.ratio >= 0.5 && (c.ratio == 1.0 || glued);
            if (singleNet)
                expected = expected && c.ratio == 1.0;
            EXPECT_EQ(e.ShowsFoldedTab(), expected) << Edge3D::GetName(&e);
        });
        EXPECT_GT(sameNet + otherNet, 0);
        if (!singleNet)
        {
            EXPECT_GT(sameNet, 0);
            EXPECT_GT(otherNet, 0);
        }
    }
}

TEST_F(NetTabTest, TheTabCommands)
{
    GetNetTabSettings().tabType = kTabTypeDouble;
    Built cube = Build("Cube");
    ASSERT_TRUE(cube.mesh);
    Model3D& mesh = *cube.mesh;
    mesh.CreateNets();
    Edge3D* cut = nullptr;
    ForEachEdge(mesh, [&](Edge3D& e) {
        if (!cut && !(e.mFlags & kEdge3DJoinBits))
            cut = &e;
    });
    ASSERT_TRUE(cut);
    Edge3D* partner = cut->GetNeighInNet(false);
    ASSERT_TRUE(partner);
    mesh.mSelectedEdge = cut;
    EXPECT_EQ(GetShownTabKind(&mesh), 0);
    ChooseTabKind(&mesh, kTabTypeSingle);
    EXPECT_EQ(GetShownTabKind(&mesh), kTabTypeSingle);
    EXPECT_TRUE(cut->mTab && !partner->mTab);
    // Again: the tab moves to the partner, and back.
    ChooseTabKind(&mesh, kTabTypeSingle);
    EXPECT_TRUE(!cut->mTab && partner->mTab);
    ChooseTabKind(&mesh, kTabTypeSingle);
    EXPECT_TRUE(cut->mTab && !partner->mTab);
    ChooseTabKind(&mesh, 1);
    EXPECT_TRUE(!cut->mTab && !partner->mTab);
    ChooseTabKind(&mesh, 0);
    EXPECT_TRUE(cut->mTab && partner->mTab);
    // Without a selected edge: the model's kind, every tab again; Default does nothing.
    mesh.mSelectedEdge = nullptr;
    ChooseTabKind(&mesh, 0);
    EXPECT_EQ(GetNetTabSettings().tabType, kTabTypeDouble);
    ChooseTabKind(&mesh, kTabTypeSingle);
    EXPECT_EQ(GetNetTabSettings().tabType, kTabTypeSingle);
    EXPECT_EQ(GetShownTabKind(&mesh), kTabTypeSingle);
    int tabs = 0;
    ForEachEdge(mesh, [&](Edge3D& e) { tabs += e.mTab != nullptr; });
    EXPECT_EQ(tabs, 7);
    ChooseTabKind(&mesh, kTabTypeDouble);
    tabs = 0;
    ForEachEdge(mesh, [&](Edge3D& e) { tabs += e.mTab != nullptr; });
    EXPECT_EQ(tabs, 14);

    // Under the model's single tabs one choice on a cut moves its tab, from whichever side it
    // showed on, and the next moves it back.
    ChooseTabKind(&mesh, kTabTypeSingle);
    for (const bool tabbedSide : {true, false})
    {
        SCOPED_TRACE(tabbedSide ? "the tab's edge selected" : "its partner selected");
        mesh.mSelectedEdge = nullptr;
        ForEachEdge(mesh, [](Edge3D& e) { e.mFlags &= ~(kEdge3DTabNone | kEdge3DTabSingle | kEdge3DTabDouble | kEdge3DTabSide); });
        mesh.CreateTabs();
        Edge3D* tabbed = cut->mTab ? cut : partner;
        Edge3D* bare = tabbed == cut ? partner : cut;
        ASSERT_TRUE(tabbed->mTab && !bare->mTab);
        mesh.mSelectedEdge = tabbedSide ? tabbed : bare;
        ChooseTabKind(&mesh, kTabTypeSingle);
        EXPECT_TRUE(!tabbed->mTab && bare->mTab);
        ChooseTabKind(&mesh, kTabTypeSingle);
        EXPECT_TRUE(tabbed->mTab && !bare->mTab);
    }
}

TEST_F(NetTabTest, ATypedTabSizeBelowHalfAMillimetreBecomesTheInitialSize)
{
    struct Case
    {
        double twips, expected;
    };
    const Case kCases[] = {{0.0, kDefaultTabSize},
                           {-100.0, kDefaultTabSize},
                           {28.0, kDefaultTabSize},
                           {std::nan(""), kDefaultTabSize},
                           {kSmallestTabSize, kSmallestTabSize},
                           {567.0, 567.0}};
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.twips);
        GetNetTabSettings().tabSize = 1000.0;
        SetTabSizeTwips(c.twips);
        EXPECT_EQ(GetNetTabSettings().tabSize, c.expected);
    }
}

TEST_F(NetTabTest, TheFlatNetDrawsEachTabFilledAndOutlined)
{
    GetNetTabSettings().tabType = kTabTypeDouble;
    Built cube = Build("Cube");
    ASSERT_TRUE(cube.mesh);
    cube.mesh->CreateNets();
    RecordingSceneDrawer recorder;
    {
        ScopedSceneDrawer scoped(&recorder);
        cube.mesh->mCurrentNet->DrawUnfolded();
    }
    int strips = 0, fills = 0;
    for (const auto& call : recorder.calls)
    {
        strips += call.name == "DrawLineStrip";
        fills += call.name == "DrawTriangles";
    }
    EXPECT_EQ(strips, 14);
    EXPECT_GE(fills, 14);
}

// Two square prisms of width w and height 1 sharing a vertical edge: four facelets meet there.
// With no tabs on one of the two seams of that edge, the double tabs of the other seam are folded
// against a facelet of the first, and keep only what lies on it.
TEST_F(NetTabTest, DoubleTabsAtAnEdgeOfFourFaceletsKeepToTheFaceletTheyLieOn)
{
    GetUnitSettings().mCoincEdgeMethod = kCoincInternalSupport;
    GetNetTabSettings().tabType = kTabTypeDouble;
    // Far taller than the prisms are wide.
    GetNetTabSettings().tabSize = kDefaultTabSize * 100.0;
    const double w = 0.3;
    std::vector<Vec3D> points;
    for (int i = 0; i < 8; ++i)
        points.push_back(Vec3D{(i & 1) ? w : 0.0, (i & 2) ? w : 0.0, (i & 4) ? 1.0 : 0.0});
    for (int i = 0; i < 8; ++i)
        if (i != 0 && i != 4)
            points.push_back(Vec3D{w + ((i & 1) ? w : 0.0), w + ((i & 2) ? w : 0.0), (i & 4) ? 1.0 : 0.0});
    // The second prism's corners in cube numbering: 0 and 4 are the first's 3 and 7.
    const int second[8] = {3, 8, 9, 10, 7, 11, 12, 13};
    std::vector<std::vector<int>> faces = kCubeFaces;
    for (const std::vector<int>& f : kCubeFaces)
        faces.push_back({second[f[0]], second[f[1]], second[f[2]], second[f[3]]});
    Model3D model(nullptr, nullptr);
    BuildMesh(model, points, faces);
    model.ConnectEdges();
    ForEachEdge(model, [](Edge3D& e) { e.mNetPos = e.mFacePos; });
    auto onSharedEdge = [&](const Edge3D& e) {
        const Vec3D p = e.mVert->mPos, q = e.GetEndVert()->mPos;
        return std::fabs(p.x - w) < 1e-12 && std::fabs(p.y - w) < 1e-12 && std::fabs(q.x - w) < 1e-12 &&
               std::fabs(q.y - w) < 1e-12;
    };
    // Faces 3 (y = w of the first prism) and 10 (x = w of the second) form one seam of the edge.
    ForEachEdge(model, [&](Edge3D& e) {
        if (onSharedEdge(e) && (Face3D::GetIndex(e.mFace) == 3 || Face3D::GetIndex(e.mFace) == 10))
            e.mFlags |= kEdge3DTabNone;
    });
    model.CreateNets();
    GetSceneParameters().foldRatio = 1.0;
    model.PlaceNetsFolded();

    // A trapezoid as wide as the facelet, its sides at 60 degrees.
    const double area = (2.0 - 2.0 * w / kTan60) * w / 2.0;
    int tabs = 0;
    ForEachEdge(model, [&](Edge3D& e) {
        if (!onSharedEdge(e))
            return;
        if (!e.mTab)
            return;
        ++tabs;
        SCOPED_TRACE(Face3D::GetIndex(e.mFace));
        EXPECT_NEAR(Area(e.mTab->GetOutline()), area, 1e-9);
        // Folded into the model, every corner lies on face 3: y = w, 0 <= x <= w, 0 <= z <= 1.
        for (const TabPoint* p = e.mTab->mFirstPoint; p; p = p->next)
        {
            EXPECT_NEAR(p->mFoldedPos.y, w, 1e-9);
            EXPECT_GE(p->mFoldedPos.x, -1e-9);
            EXPECT_LE(p->mFoldedPos.x, w + 1e-9);
            EXPECT_GE(p->mFoldedPos.z, -1e-9);
            EXPECT_LE(p->mFoldedPos.z, 1.0 + 1e-9);
        }
    });
    EXPECT_EQ(tabs, 2);
}

// At a small scale the tab size is many edges long: the tabs still sit on their edges within their
// 60-degree sides, and the radii leave room for the tabs as drawn, not for the tab size. Fitting
// the nets to a page gives the same scale from either.
TEST_F(NetTabTest, TabsOnEdgesShorterThanTheTabSizeStayOnTheirEdgesAndInTheRadii)
{
    const PageRect page{0, 15000, 11000, 0};
    for (const char* name : {"Cube", "Icosahedron", "Dodecahedron"})
        for (const int tabType : {kTabTypeSingle, kTabTypeDouble})
        {
            double fitAtNormalScale = 0.0;
            for (const double edgeCm : {3.0, 0.05})
            {
                GetNetTabSettings().tabType = tabType;
                SCOPED_TRACE(std::string(name) + (tabType == kTabTypeSingle ? " single " : " double ") +
                             std::to_string(edgeCm) + " cm");
                Built solid = Build(name);
                ASSERT_TRUE(solid.mesh);
                Model3D& mesh = *solid.mesh;
                mesh.CreateNets();
                const Edge3D& any = mesh.mNetTypes->GetFirstNet()->mFirstFace->mEdges[0];
                const Vec2D a0 = any.mNetPos, b0 = any.GetNext()->mNetPos;
                const double length = Vec2Length(Vec2D{b0.x - a0.x, b0.y - a0.y});
                GetUnitSettings().mScale = edgeCm / length;
                mesh.CreateNets();
                // 0.5 cm, or as tall as the 60-degree sides let a tab be.
                const double tallest = std::min(0.5 / GetUnitSettings().mScale, length / 2.0 * kTan60);
                for (const NetType* type = mesh.mNetTypes; type; type = type->mNext)
                {
                    const Net& net = *type->GetFirstNet();
                    double faceX = 0.0, faceY = 0.0;
                    for (const Face3D* f = net.mFirstFace; f; f = f->mNextInNet)
                        for (const Vec2D& p : Outline(*f))
                            faceX = std::max(faceX, std::fabs(p.x)), faceY = std::max(faceY, std::fabs(p.y));
                    EXPECT_NEAR(std::max(type->mRadiusX - faceX, type->mRadiusY - faceY), tallest, 1e-9);
                    int tabs = 0;
                    for (const Face3D* f = net.mFirstFace; f; f = f->mNextInNet)
                        for (int k = 0; k < f->mType->mNumSides; ++k)
                        {
                            const Edge3D& e = f->mEdges[size_t(k)];
                            if (!e.mTab || !e.mTab->mFirstPoint)
                                continue;
                            ++tabs;
                            const Vec2D a = e.mNetPos, b = e.GetNext()->mNetPos;
                            const Vec2D d{(b.x - a.x) / length, (b.y - a.y) / length};
                            const Vec2D n{d.y, -d.x};
                            bool onEdge = false;
                            for (const Vec2D& p : e.mTab->GetOutline())
                            {
                                const double x = (p.x - a.x) * d.x + (p.y - a.y) * d.y;
                                const double y = (p.x - a.x) * n.x + (p.y - a.y) * n.y;
                                onEdge = onEdge || std::fabs(y) < 1e-9;
                                EXPECT_LE(y, std::min(x, length - x) * kTan60 + 1e-9) << Edge3D::GetName(&e);
                                EXPECT_LE(std::fabs(p.x), type->mRadiusX + 1e-9) << Edge3D::GetName(&e);
                                EXPECT_LE(std::fabs(p.y), type->mRadiusY + 1e-9) << Edge3D::GetName(&e);
                            }
                            EXPECT_TRUE(onEdge) << Edge3D::GetName(&e);
                        }
                    EXPECT_GT(tabs, 0);
                }
                std::string first;
                EXPECT_EQ(CountModelTabOverlaps(mesh, &first), 0) << first;
                const double fit = CalcFitScale(&mesh, page);
                if (fitAtNormalScale == 0.0)
                    fitAtNormalScale = fit;
                EXPECT_NEAR(fit, fitAtNormalScale, 1e-9 * fit);
            }
        }
}
}  // namespace net_tab_test

namespace net_tab_test
{
namespace
{
// The seams of the model: each cut with the tabs on its two sides. Copies of a net share their
// type's layout on paper, but each carries the tabs of its own sides.
struct CutTabs
{
    int cuts = 0, tabs = 0, withNone = 0;
};

CutTabs CountCutTabs(Model3D& mesh)
{
    CutTabs c;
    ForEachEdge(mesh, [&](Edge3D& e) {
        const Edge3D* p = e.GetNeighInNet(false);
        if (!e.mFace->mNet || (e.mFlags & (kEdge3DJoinBits | kEdge3DMeeting)) || !p || p < &e)
            return;
        ++c.cuts;
        const int n = (e.mTab != nullptr) + (p->mTab != nullptr);
        c.tabs += n;
        c.withNone += n == 0;
    });
    return c;
}

// The tabs on the printed pages: every copy each type asks for laid out on one large page and
// printed, each tab one run of lines in the tab pen.
int CountPrintedTabs(Model3D& mesh)
{
    const PageRect rect{0, 400000, 400000, 0};
    int total = 0, lowest = 0;
    NetPage* pages = net_pages_test::LayOutAll(mesh, rect, total, lowest);
    int tabs = 0;
    for (const NetPage* page = pages; page; page = page->mNext)
        for (const PageItem* item = page->mFirst; item; item = item->mNext)
        {
            net_pages_test::RecordingDevice device;
            PaperOutput out(device, rect.left, rect.top, rect.right, rect.bottom);
            PrintNetItem(out, *item, NetPrintOptions{});
            const net_pages_test::RecordingDevice::LineRec* last = nullptr;
            for (const auto& line : device.lines)
            {
                if (line.pen == kPaperPenTab && !(last && last->pen == kPaperPenTab && last->x2 == line.x1 && last->y2 == line.y1))
                    ++tabs;
                last = &line;
            }
        }
    FreeNetPages(pages);
    return tabs;
}

int CountNets(const Model3D& mesh)
{
    int n = 0;
    for (const NetType* t = mesh.mNetTypes; t; t = t->mNext)
        n += t->mNumNets;
    return n;
}

// The elongated square gyrobicupola with edges of 2.
std::unique_ptr<Poly> ElongatedSquareGyrobicupola()
{
    const std::vector<Vec3D> points = ElongatedSquareGyrobicupolaPoints();
    std::unique_ptr<SimplePoly> hull = MakePointPoly(points);
    if (!hull || !hull->ComputeConvexHull(0))
        return nullptr;
    return PolyFrom(hull.get());
}
}  // namespace

TEST_F(NetTabTest, SingleTabsPutOneTabOnEveryCutAcrossNetsAndHandCutsAndDoubleTabsTwo)
{
    Built ti = Build("Truncated Icosahedron");
    ASSERT_TRUE(ti.mesh);
    Model3D& mesh = *ti.mesh;
    // Nets as the unfolder grows them (one of them a pentagon printed twelve times), nets of at
    // most five faces (two of them alike), and every face a net of its own: copies of one net meet
    // each other across cuts, and at one face per net a hexagon meets a copy of itself.
    for (const int maxFaces : {1000000, 5, 1})
    {
        SCOPED_TRACE(maxFaces);
        GetUnitSettings().mMaxFacesPerNet = maxFaces;
        GetNetTabSettings().tabType = kTabTypeSingle;
        mesh.CreateNets();
        const int nets = CountNets(mesh);
        EXPECT_GT(nets, 1);
        const CutTabs single = CountCutTabs(mesh);
        // Each net is a tree of its faces: 32 faces in n nets leave 32 - n of the 90 edges joined.
        EXPECT_EQ(single.cuts, 90 - 32 + nets);
        EXPECT_EQ(single.withNone, 0);
        EXPECT_EQ(single.tabs, single.cuts);
        EXPECT_EQ(CountPrintedTabs(mesh), single.cuts);
        GetNetTabSettings().tabType = kTabTypeDouble;
        mesh.CreateTabs();
        const CutTabs twice = CountCutTabs(mesh);
        EXPECT_EQ(twice.cuts, single.cuts);
        EXPECT_EQ(twice.tabs, 2 * twice.cuts);
        EXPECT_EQ(CountPrintedTabs(mesh), 2 * twice.cuts);
    }

    // J37 cut by hand into its two cupolas and two strips of four squares of the prism between.
    GetUnitSettings().mMaxFacesPerNet = 1000000;
    GetNetTabSettings().tabType = kTabTypeSingle;
    std::unique_ptr<Poly> j37 = ElongatedSquareGyrobicupola();
    ASSERT_TRUE(j37);
    std::unique_ptr<Model3D> cut = Model3D::CreateFromPoly(j37.get(), false);
    ASSERT_TRUE(cut);
    cut->CreateNets();
    ASSERT_TRUE(CutIntoCupolasAndStrips(*cut));
    const int nets = CountNets(*cut);
    EXPECT_GE(nets, 4);
    const CutTabs hand = CountCutTabs(*cut);
    EXPECT_EQ(hand.cuts, 48 - 26 + nets);
    EXPECT_EQ(hand.tabs, hand.cuts);
    EXPECT_EQ(hand.withNone, 0);
    EXPECT_EQ(CountPrintedTabs(*cut), hand.cuts);
}
}  // namespace net_tab_test
