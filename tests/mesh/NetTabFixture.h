/*
 * Gives tab tests a fixture that isolates the program settings, plus helpers that build a solid
 * and measure its finished net. A test builds a mesh, creates its nets and tabs itself, then
 * passes the mesh or one net to the counting functions. The overlap check works from outlines
 * alone: tabs are clipped into triangles, the clipping is verified by area, and the pieces are
 * tested against facelets and other tabs. Separate helpers measure how steep a tab's ends are and
 * tally which cut seams carry tabs.
 */
#pragma once

#include "MeshFixtures.h"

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
#include <random>
#include <set>
#include <string>
#include <vector>

// What the tab tests share: the settings put back, nets of named solids and the overlap checks.
namespace net_tab_test
{
constexpr int kNumUniformRows = 105;
// Both Johnson bounds are inclusive: 105 to 196 gives 92 rows, the number of Johnson solids.
constexpr int kFirstJohnson = 105;
constexpr int kLastJohnson = 196;
const double kTan60 = std::sqrt(3.0);

// Net and tab options are program settings: each test starts from the defaults and puts them back.
template <class Base = ::testing::Test>
class NetTabTestFixture : public Base
{
protected:
    void SetUp() override
    {
        Base::SetUp();
        // The copies must be taken before the defaults are written below, since units refers to
        // the live program settings.
        mUnits = std::make_unique<UnitSettings>(GetUnitSettings());
        mTabs = GetNetTabSettings();
        // The fold ratio is saved and put back but not reset, so a test that depends on it should
        // set it.
        mFoldRatio = GetSceneParameters().foldRatio;
        UnitSettings& units = GetUnitSettings();
        units.SetDefaults();
        // Must follow SetDefaults, which could otherwise overwrite it.
        units.mNetEdgeData = 0;
        GetNetTabSettings() = NetTabSettings{};
    }
    void TearDown() override
    {
        GetUnitSettings() = *mUnits;
        GetNetTabSettings() = mTabs;
        GetSceneParameters().foldRatio = mFoldRatio;
        Base::TearDown();
    }

    ScopedScriptedServices mScripted;

private:
    std::unique_ptr<UnitSettings> mUnits;
    NetTabSettings mTabs;
    double mFoldRatio = 0.25;
};

struct Built
{
    // Members are destroyed in reverse order, so the mesh goes before the row whose poly it was
    // made from.
    std::unique_ptr<RowModel> row;
    std::unique_ptr<Model3D> mesh;
};

// An unknown name leaves both pointers null, so callers check before use. No nets exist yet; the
// caller creates them.
inline Built Build(const char* name)
{
    Built b;
    b.row = OpenNamed(name);
    if (b.row)
        b.mesh = Model3D::CreateFromPoly(&b.row->poly, false);
    return b;
}

// ---- An independent overlap test ----

inline std::vector<Vec2D> Outline(const Face3D& f)
{
    std::vector<Vec2D> points;
    for (int k = 0; k < f.mType->mNumSides; ++k)
        points.push_back(f.mEdges[size_t(k)].mNetPos);
    return points;
}

// Twice the signed area of triangle o, a, b: positive when the turn is counter-clockwise, zero
// when the points are in line.
inline double Cross(const Vec2D& o, const Vec2D& a, const Vec2D& b)
{
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Ear clipping of a simple counter-clockwise polygon into triangles; straight corners are dropped
// first. An outline that will not clip gives what was clipped so far and fails the caller's count.
inline std::vector<std::vector<Vec2D>> Triangles(std::vector<Vec2D> poly)
{
    std::vector<std::vector<Vec2D>> out;
    // Each pass removes one corner or stops the loop, so the guard is only a backstop.
    for (int guard = 0; poly.size() > 3 && guard < 10000; ++guard)
    {
        bool clipped = false;
        const size_t n = poly.size();
        for (size_t i = 0; i < n && !clipped; ++i)
        {
            const Vec2D& a = poly[(i + n - 1) % n];
            const Vec2D& b = poly[i];
            const Vec2D& c = poly[(i + 1) % n];
            const double turn = Cross(a, b, c);
            if (std::fabs(turn) < 1e-14)
            {
                poly.erase(poly.begin() + long(i));
                clipped = true;
                break;
            }
            // A clockwise turn is a reflex corner, which cannot be an ear.
            if (turn < 0.0)
                continue;
            bool blocked = false;
            for (size_t j = 0; j < n && !blocked; ++j)
            {
                if (j == i || j == (i + 1) % n || j == (i + n - 1) % n)
                    continue;
                const Vec2D& p = poly[j];
                // Points on the border of the candidate triangle block it too, not just those
                // strictly inside.
                blocked = Cross(a, b, p) >= 0.0 && Cross(b, c, p) >= 0.0 && Cross(c, a, p) >= 0.0;
            }
            if (blocked)
                continue;
            // The corners are copied out before the erase, because a, b and c refer into poly.
            out.push_back({a, b, c});
            poly.erase(poly.begin() + long(i));
            clipped = true;
        }
        if (!clipped)
            break;
    }
    // A clockwise or flat remainder is dropped. A unit square clips one ear and leaves one
    // triangle here, each of area 0.5.
    if (poly.size() == 3 && Cross(poly[0], poly[1], poly[2]) > 0.0)
        out.push_back(poly);
    return out;
}

// Shoelace formula, signed: a counter-clockwise unit square gives 1, a clockwise one -1.
inline double Area(const std::vector<Vec2D>& poly)
{
    double sum = 0.0;
    for (size_t k = 0; k < poly.size(); ++k)
        sum += poly[k].x * poly[(k + 1) % poly.size()].y - poly[(k + 1) % poly.size()].x * poly[k].y;
    return sum / 2.0;
}

struct Piece
{
    std::string name;
    std::vector<std::vector<Vec2D>> triangles;
};

// Overlaps between the tabs of a net and its facelets and between its tabs; each counted once.
inline int CountTabOverlaps(const Net& net, std::string* first)
{
    std::vector<std::vector<Vec2D>> faces;
    std::vector<Piece> tabs;
    for (const Face3D* f = net.mFirstFace; f; f = f->mNextInNet)
    {
        faces.push_back(Outline(*f));
        for (int k = 0; k < f->mType->mNumSides; ++k)
        {
            const NetTab* tab = f->mEdges[size_t(k)].mTab;
            if (!tab || !tab->mFirstPoint)
                continue;
            const std::vector<Vec2D> outline = tab->GetOutline();
            Piece piece{Edge3D::GetName(&f->mEdges[size_t(k)]), Triangles(outline)};
            double area = 0.0;
            for (const auto& t : piece.triangles)
                area += Area(t);
            // The triangles must cover the outline: a self-crossing outline does not clip.
            EXPECT_NEAR(area, Area(outline), 1e-7) << piece.name << [&] {
                std::string text;
                for (const Vec2D& v : outline)
                    text += " (" + std::to_string(v.x) + ", " + std::to_string(v.y) + ")";
                return text;
            }();
            tabs.push_back(piece);
        }
    }
    int overlaps = 0;
    auto note = [&](const std::string& what) {
        // Every call counts, but only the first is described; first may be null.
        if (!overlaps++ && first)
            *first = what;
    };
    const double tol = 1e-7;
    for (size_t i = 0; i < tabs.size(); ++i)
    {
        bool hit = false;
        for (const auto& face : faces)
            for (const auto& t : tabs[i].triangles)
                hit = hit || ConvexOverlap(t, face, tol);
        // Noted once per tab, however many facelets it covers.
        if (hit)
            note("tab " + tabs[i].name + " over the net");
        // Starting at i + 1 tests each pair once and never a tab against itself.
        for (size_t j = i + 1; j < tabs.size(); ++j)
        {
            bool cross = false;
            for (const auto& t : tabs[i].triangles)
                for (const auto& u : tabs[j].triangles)
                    cross = cross || ConvexOverlap(t, u, tol);
            if (cross)
                note("tabs " + tabs[i].name + " and " + tabs[j].name);
        }
    }
    return overlaps;
}

inline int CountModelTabOverlaps(const Model3D& mesh, std::string* first)
{
    int overlaps = 0;
    // Once an overlap is found, later nets get a null pointer so they cannot overwrite the first
    // description.
    for (const NetType* t = mesh.mNetTypes; t; t = t->mNext)
        for (int n = 0; n < t->mNumNets; ++n)
            overlaps += CountTabOverlaps(t->mNets[size_t(n)], overlaps ? nullptr : first);
    return overlaps;
}

// The steepest climb away from the edge of a tab's first and last sides, as a tangent.
inline double SteepestEndSide(const Edge3D& e)
{
    const std::vector<Vec2D> tab = e.mTab->GetOutline();
    const Vec2D a = e.mNetPos, b = e.GetNext()->mNetPos;
    Vec2D d{b.x - a.x, b.y - a.y};
    Vec2Div(d, d, Vec2Length(d));
    // The unit normal to the right of the edge's direction, which is outward for a
    // counter-clockwise facelet.
    const Vec2D n{d.y, -d.x};
    double steepest = 0.0;
    for (const bool fromStart : {true, false})
    {
        const Vec2D p = fromStart ? tab[0] : tab.back();
        const Vec2D q = fromStart ? tab[1] : tab[tab.size() - 2];
        // The sign flips at the far end, so dx is positive when either side leans inward over the
        // edge. With an edge from (0, 0) to (2, 0), a first side from (0, 0) to (0.5, -0.5) has dx
        // = dy = 0.5, a tangent of 1.
        const double dx = (fromStart ? 1.0 : -1.0) * ((q.x - p.x) * d.x + (q.y - p.y) * d.y);
        const double dy = (q.x - p.x) * n.x + (q.y - p.y) * n.y;
        if (dy <= 1e-9)
            continue;
        // An upright or outward-leaning side has no finite slope to compare, so it counts as
        // steeper than any limit.
        steepest = std::max(steepest, dx <= 1e-12 ? 1e300 : dy / dx);
    }
    return steepest;
}

struct SeamCount
{
    // The fields seams, both, none and bad count seams, while meetingTabs and cutWithoutTab count
    // single edges.
    int seams = 0, both = 0, none = 0, bad = 0, meetingTabs = 0, cutWithoutTab = 0;
};

// Cut seams of the model: how many carry tabs on both sides, none, or (single tabs) both when the
// two sides are of different classes.
inline SeamCount CountSeams(Model3D& mesh, bool single)
{
    SeamCount c;
    ForEachEdge(mesh, [&](Edge3D& e) {
        if (!e.mFace->mNet || (e.mFlags & kEdge3DJoinBits))
            return;
        if (e.mFlags & kEdge3DMeeting)
        {
            c.meetingTabs += e.mTab != nullptr;
            return;
        }
        if (!single && !e.mTab)
            ++c.cutWithoutTab;
        const Edge3D* p = e.GetNeighInNet(false);
        // Both edges of a seam are visited; only the one at the lower address counts it.
        if (!p || p < &e)
            return;
        ++c.seams;
        const int tabs = (e.mTab != nullptr) + (p->mTab != nullptr);
        c.none += tabs == 0;
        if (tabs == 2)
        {
            ++c.both;
            // Two tabs are accepted in single mode only when both sides share a class
            // representative.
            if (single && e.GetClassRep() != p->GetClassRep())
                ++c.bad;
        }
    });
    return c;
}
}  // namespace net_tab_test
