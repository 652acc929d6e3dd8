// The net panes' drawing: one net flat or folded, the selected edge and its partner, the mesh's
// cuttable edges in the model panes, and selecting facelets and edges.

#include "mesh/Net.h"

#include "kernel/NetTabSettings.h"
#include "kernel/RenderSettings.h"
#include "kernel/SceneDrawer.h"
#include "kernel/SceneParameters.h"
#include "kernel/Shell.h"
#include "kernel/StatusText.h"
#include "kernel/Tolerance.h"
#include "kernel/UnitSettings.h"
#include "kernel/ViewTypes.h"
#include "mesh/Edge3D.h"
#include "mesh/Face3D.h"
#include "mesh/Face3DType.h"
#include "mesh/Model3D.h"
#include "mesh/Vert3D.h"
#include "model/ElementDisplayOptions.h"
#include "model/FaceVert.h"
#include "model/KitFace.h"
#include "model/KitRod.h"
#include "model/Poly.h"
#include "mesh/NetDrawingParts.h"
#include "kernel/LabelSpacing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace
{
// Four bits on, four bits off, twice over in the 16-bit pattern. It marks reflex edges here in
// both the flat nets and the model panes; a stipple of 0 is set again for solid lines.
constexpr int kReflexStipple = 0x0F0F;

// The colour travels with the call as four floats, alpha 1, so a segment doesn't depend on the
// drawer's current colour.
void DrawSegment(SceneDrawer& drawer, const Vec3D& a, const Vec3D& b, const ColorRGB& c)
{
    const Vec3D ends[2] = {a, b};
    const float rgba[4] = {c.r, c.g, c.b, 1.0f};
    drawer.DrawLines(ends, rgba, 1);
}

// The flat label of the face angle at q1, placed inside the corner.
void DrawFaceAngle(SceneDrawer& drawer, LabelSpacing& spacing, const Vec2D& q0, const Vec2D& q1, const Vec2D& q2)
{
    // A reflex corner can come back negative. One full turn brings it into the range for display:
    // -90 degrees, for example, becomes 270, and half of it below still points into the face.
    double v = FaceAngleAt(q0, q1, q2);
    if (v < 0.0)
        v += 2.0 * kPi;
    char text[64];
    GetUnitSettings().FormatAngle(text, sizeof text, v, "\xC2\xB0");
    Vec2D u{q0.x - q1.x, q0.y - q1.y};
    const double length = std::hypot(u.x, u.y);
    // With no side to measure from there is no direction into the corner, and the divisions below
    // would be by zero. The corner then simply goes unlabelled.
    if (length < kTol)
        return;
    u.x /= length;
    u.y /= length;
    // Clockwise by half the angle: towards the inside of a counter-clockwise outline.
    const double c = std::cos(-v / 2.0), s = std::sin(-v / 2.0);
    // Rotates the unit vector from q1 to q0. For the unit square's corner q0 (0,0), q1 (1,0), q2
    // (1,1), u is (-1,0), the turn is -45 degrees and dir comes out as (-0.71, 0.71), the inward
    // diagonal.
    const Vec2D dir{u.x * c - u.y * s, u.x * s + u.y * c};
    // The change from the incoming to the outgoing side sets how far in the label goes. In the
    // same square it is (-1,1), length 1.41, so k is 0.35 and the label lands at (0.75, 0.25).
    // Larger faces push their labels further in, and a straight corner between equal sides leaves
    // the label on the corner.
    const double bendX = (q2.x - q1.x) - (q1.x - q0.x), bendY = (q2.y - q1.y) - (q1.y - q0.y);
    const double k = std::hypot(bendX, bendY) / 4.0;
    const Vec2D at{q1.x + k * dir.x, q1.y + k * dir.y};
    if (spacing.TakeRoom(at, text))
        drawer.DrawTextAtPoint(text, at, 1);
}
}  // namespace

// ---- Flat ----

void Net::DrawUnfolded()
{
    // The shapes are read from this net while the facelets of the net being drawn supply what
    // differs per copy. Without a type or a model there is nothing to lay out.
    const Net* first = mNetType ? mNetType->GetFirstNet() : nullptr;
    Model3D* model = GetModel();
    if (!first || !model)
        return;
    SceneDrawer& drawer = CurrentSceneDrawer();
    const Vec3D zero{0, 0, 0};
    // The kit's rods and balls lie under its panels.
    if (IsKitStyle())
        for (Face3D* f = first->mFirstFace; f; f = f->mNextInNet)
            f->DrawEdgesAndVerts(kFaceDrawNet, model, 1.0);
    // Every copy has its type's first net's layout; the copy gives colours, labels and selection.
    for (const Face3D *g = first->mFirstFace, *s = mFirstFace; g && s; g = g->mNextInNet, s = s->mNextInNet)
    {
        // The two chains are walked in step, so the n-th facelet of the copy must correspond to
        // the n-th of the first net. The walk stops at the end of the shorter chain.
        g->Draw(kFaceDrawNet, zero, 1.0, s);
        g->DrawTabs(kFaceDrawNet, 1.0, s);
    }
    const Poly* poly = model->mPoly;
    // Selected facelets are drawn a second time over the finished net, blended and highlighted.
    // The earlier blend mode and highlight state are kept and put back, so nothing drawn later
    // inherits them.
    if (model->mSelectedFace || (poly && poly->mSelectedFace))
    {
        const int blend = drawer.SetBlendMode(2);
        const bool highlight = SetFaceletHighlight(true);
        for (const Face3D *g = first->mFirstFace, *s = mFirstFace; g && s; g = g->mNextInNet, s = s->mNextInNet)
            if (s->IsSelected())
                g->Draw(kFaceDrawNet, zero, 1.0, s);
        SetFaceletHighlight(highlight);
        drawer.SetBlendMode(blend);
    }

    const ElementDisplayOptions& options = GetElementDisplayOptions();
    const float width = GetRenderSettings().edgeWidth * drawer.LineScale();
    // The old width and lighting are held until the end of the method; the edges, overlays and
    // labels in between are all drawn unlit.
    const float oldWidth = drawer.SetLineWidth(width);
    const bool lighting = drawer.SetLighting(false);
    DrawOverlays(false);
    const bool picking = drawer.IsPicking();
    const bool cutMode = GetMouseMode() == kMouseModeCutEdges;
    if (!IsKitStyle())
    {
        for (const Face3D *g = first->mFirstFace, *s = mFirstFace; g && s; g = g->mNextInNet, s = s->mNextInNet)
            for (int k = 0; k < g->mType->mNumSides; ++k)
            {
                const Edge3D& e = g->mEdges[size_t(k)];
                const Edge3D* next = e.GetNext();
                // A joined fold is drawn once, from its parent side; a cut from both sides.
                if (!next || (e.mFlags & kEdge3DJoinedOtherSide))
                    continue;
                if (picking)
                {
                    // The name is the running index of the copy's own edge, not of the first net's
                    // edge whose points are used, so a pick identifies an edge in the net on show.
                    // Dashes, widths and tab colours are skipped while picking.
                    drawer.SetGLSelectionItem(23, Edge3D::GetRunningIndex(&s->CopyEdge(k)));
                    DrawSegment(drawer, NetPoint(e), NetPoint(*next), options.mDefaultEdgeColor);
                    continue;
                }
                Vec3D a = NetPoint(e), b = NetPoint(*next);
                if (e.IsConvex())
                    drawer.SetLineStipple(0);
                else
                {
                    // Both sides of a cut dash alike: from the lower-numbered vertex.
                    drawer.SetLineStipple(kReflexStipple);
                    // One side of a cut may run from vertex 7 to 3 and the other from 3 to 7.
                    // Swapping the first makes both start at 3, so the dash pattern falls on the
                    // same parts of both.
                    if (VertIndex(model, next->mVert) < VertIndex(model, e.mVert))
                        std::swap(a, b);
                }
                // The width is set for each edge, not only for user cuts, because the edge before
                // may have left the tripled width behind.
                drawer.SetLineWidth(cutMode && (e.mFlags & kEdge3DUserCut) ? 3.0f * width : width);
                // An edge carrying a tab in this copy is black. The tab is looked up on the copy's
                // edge since copies share the layout but not the tabs.
                DrawSegment(drawer, a, b, s->CopyEdge(k).mTab ? ColorRGB{0.0f, 0.0f, 0.0f} : options.mDefaultEdgeColor);
            }
        // Undoes what the last edge left set: its dashes, its picking name and perhaps its tripled
        // width.
        drawer.SetLineStipple(0);
        if (picking)
            drawer.ClearGLSelectionItem();
        drawer.SetLineWidth(width);
    }

    char text[64];
    drawer.SetColor3f(kLabelColor.r, kLabelColor.g, kLabelColor.b);
    // One spacing object serves the facelet numbers, the edge labels and the face angles, in that
    // order. Each text is drawn only if TakeRoom grants its spot, so the order of the blocks below
    // decides which labels get the first chance.
    LabelSpacing spacing(drawer);
    const int diagnostic = GetDiagnosticLabelFlags();
    if ((diagnostic & kDiagnosticFaceletGroup) && !picking)
        for (const Face3D *g = first->mFirstFace, *s = mFirstFace; g && s; g = g->mNextInNet, s = s->mNextInNet)
        {
            Vec2D mean{0, 0};
            for (int k = 0; k < g->mType->mNumSides; ++k)
            {
                // Each corner is divided by the side count before it is added, which gives the
                // mean directly: x values 0, 3 and 6 on a triangle add up as 0 + 1 + 2 = 3.
                mean.x += g->mEdges[size_t(k)].mNetPos.x / g->mType->mNumSides;
                mean.y += g->mEdges[size_t(k)].mNetPos.y / g->mType->mNumSides;
            }
            // Numbers the facelet itself when that flag is set, otherwise its type, so that
            // facelets of one type show the same number.
            const int number = (diagnostic & kDiagnosticFaceletNumbers) ? Face3D::GetIndex(s) : Face3DType::GetIndex(s->mType);
            std::snprintf(text, sizeof text, "%d", number);
            if (spacing.TakeRoom(mean))
                drawer.DrawTextAtPoint(text, mean, 1);
        }
    const int edgeData = GetUnitSettings().mNetEdgeData;
    if (edgeData && !picking)
    {
        std::string label;
        for (const Face3D *g = first->mFirstFace, *s = mFirstFace; g && s; g = g->mNextInNet, s = s->mNextInNet)
            for (int k = 0; k < g->mType->mNumSides; ++k)
            {
                const Edge3D& e = g->mEdges[size_t(k)];
                const Edge3D* next = e.GetNext();
                const Edge3D* prev = e.GetPrev();
                if (!next || !prev)
                    continue;
                const Vec2D middle{(e.mNetPos.x + next->mNetPos.x) / 2.0, (e.mNetPos.y + next->mNetPos.y) / 2.0};
                // GetLabel is asked first, so an edge without a label doesn't claim room that
                // another text could use.
                if (s->CopyEdge(k).GetLabel(label) && spacing.TakeRoom(middle, label))
                    drawer.DrawTextAtPoint(label.c_str(), middle, 1);
                // The angle belongs to the corner where edge e starts, hence the previous, current
                // and next points.
                if (edgeData & kNetFaceAngles)
                    DrawFaceAngle(drawer, spacing, prev->mNetPos, e.mNetPos, next->mNetPos);
            }
    }
    // The drawer's state is restored before the selected edge is drawn, because DrawSelectedEdge
    // saves and restores whatever it finds. Its argument 1 stands for the flat pane.
    drawer.SetLighting(lighting);
    drawer.SetLineWidth(oldWidth);
    model->DrawSelectedEdge(1);
}

void Net::DrawOverlays(bool folded)
{
    // Arcs and cell lines carry no picking name of their own, so they are left out of a picking
    // pass.
    if (CurrentSceneDrawer().IsPicking())
        return;
    // Copies share their type's first net's layout.
    const Net* first = mNetType && !folded ? mNetType->GetFirstNet() : this;
    if (!first)
        return;
    for (const Face3D* f = first->mFirstFace; f; f = f->mNextInNet)
        f->DrawSphereArcs(folded, 1.0);
    // A second walk rather than one joint loop: the arcs of all facelets are drawn before the
    // first cell line.
    for (Face3D* f = first->mFirstFace; f; f = f->mNextInNet)
        f->DrawCellLines(folded, 1.0);
}

// ---- Folded ----

namespace
{
// The balls and rods of the facelets in the folding pane, each kind in one call.
void DrawFoldedSolids(Model3D& model, const SolidEdgeBatch& solids, double scale)
{
    // The radii come from the model's Poly, so without one neither rods nor balls can be sized.
    if (!model.mPoly)
        return;
    SceneDrawer& drawer = CurrentSceneDrawer();
    const int side = model.IsDual() ? 1 : 0;
    const double mean = model.GetMeanEdgeLength();
    // The normals give the count: each rod has one normal and two consecutive entries in rodEnds,
    // so rod i runs from entry 2i to 2i + 1. Code that fills the batch must keep the two lists in
    // that proportion.
    const int rods = int(solids.rodNormals.size());
    if (rods > 0)
    {
        double inset = 0.0;
        const double radius = model.mPoly->GetCylinderRadius(side, mean, inset);
        int pass = 0;
        // The drawer decides how many material passes the rods need, and the whole set is repeated
        // in each. When DrawKitRods returns false the rods of that pass are drawn singly instead.
        while (drawer.NextElementMaterialPass(false, pass))
            if (!DrawKitRods(solids.rodEnds.data(), rods, radius, inset, nullptr, solids.rodNormals.data()))
                for (int i = 0; i < rods; ++i)
                    DrawKitRod(solids.rodEnds[size_t(2 * i)], solids.rodEnds[size_t(2 * i + 1)], radius, inset,
                               &solids.rodNormals[size_t(i)], false);
    }
    if (solids.balls.empty())
        return;
    // The ball radius is multiplied by the display scale here, while the rods' radius is passed on
    // unscaled because the kit's rod drawing applies the scale itself.
    const double radius = model.mPoly->GetVertexSphereRadius(side, mean) * scale;
    int pass = 0;
    while (drawer.NextElementMaterialPass(true, pass))
        drawer.DrawSpheres(solids.balls.data(), int(solids.balls.size()), radius);
}
}  // namespace

void Net::DrawFolded(Model3D* model, PlainEdgeBatch* plain)
{
    // User facet nets have no place in the folding pane; the flat pane still draws them.
    if (IsUserFacetNet(*this) || !model)
        return;
    const double scale = model->mPoly ? model->mPoly->mDisplayScale : 1.0;
    const Vec3D zero{0, 0, 0};
    const bool tabs = GetNetTabSettings().show3DTabs;
    SceneDrawer& drawer = CurrentSceneDrawer();
    // The labels, edges and glued tabs lie on the facelet and are drawn after it. Where the view would
    // keep them clear of its fill through the stencil, the fills are pushed back instead, all in one
    // run: a facelet is alone in its part of its plane, and stencil steps around each cost a big
    // net's frame seconds.
    const bool push = drawer.UsesCoplanarStencil() && !IsKitStyle();
    if (push)
    {
        // The former setting is remembered and put back after the run, so only these fills are
        // pushed back and not the tabs, labels and edges that must stay in front of them.
        const bool pushed = drawer.PushFacesBehindLines(true);
        for (Face3D* f = mFirstFace; f; f = f->mNextInNet)
            f->Draw(kFaceDrawFolded, zero, scale, nullptr, false);
        drawer.PushFacesBehindLines(pushed);
    }
    // Balls and rods; the facelet's own extras draw the plain edges, and those while picking.
    const bool edges = GetElementDisplayOptions().mSpheresAndCylinders && GetMouseMode() != kMouseModeCutEdges &&
                       !drawer.IsPicking();
    // Filled facelet by facelet in the loop below, but drawn only at the very end by
    // DrawFoldedSolids, which turns many small draws into a few.
    SolidEdgeBatch solids;
    for (Face3D* f = mFirstFace; f; f = f->mNextInNet)
    {
        // Without the push, each facelet's fill comes just before its own tabs. With it, the fills
        // are already down and must not be drawn twice.
        if (!push)
            f->Draw(kFaceDrawFolded, zero, scale, nullptr, false);
        DrawTabsGluedUnder(*f, scale);
        if (tabs)
            f->DrawTabs(kFaceDrawFolded, scale, nullptr);
        if (edges)
            f->DrawEdgesAndVerts(kFaceDrawFolded, model, scale, &solids);
    }
    // The labels, numbers and lines together, unlit, the labels over everything in a net pane:
    // switched at each facelet, the lighting and depth test split a labelled net's fills into a
    // draw each.
    {
        // The braces matter: the unlit run's scope ends before the balls and rods are drawn.
        ScopedUnlitRun unlit(drawer);
        const bool net = (drawer.ViewTypeCode() & kViewFamilyNet) != 0;
        const bool depth = drawer.GetDepthMode();
        bool depthOff = false;
        for (Face3D* f = mFirstFace; f && !drawer.IsPicking(); f = f->mNextInNet)
        {
            if (!f->mElement || !f->mElement->ShouldDrawText())
                continue;
            // Begin comes only once a facelet with text turns up, so a net with no labels doesn't
            // start the run here. The same run is handed to DrawFoldedExtras afterwards.
            unlit.Begin();
            // The depth test goes off at the first label in a net pane and stays off for the rest,
            // one switch for the whole net.
            if (net && !depthOff)
            {
                depthOff = true;
                drawer.SetDepthMode(false);
            }
            f->DrawLabel(kFaceDrawFolded, zero, scale, nullptr);
        }
        // Depth must be back before the extras: otherwise edges on the far side of the folded net
        // would show through its facelets.
        if (depthOff)
            drawer.SetDepthMode(depth);
        for (Face3D* f = mFirstFace; f; f = f->mNextInNet)
            f->DrawFoldedExtras(model, plain, &unlit);
    }
    DrawFoldedSolids(*model, solids, scale);
}

void NetType::DrawFolded(Model3D* model, PlainEdgeBatch* plain)
{
    for (int i = 0; i < mNumNets; ++i)
        mNets[size_t(i)].DrawFolded(model, plain);
}

void Model3D::DrawFoldedNets()
{
    // The folded positions have to be worked out first, since everything drawn below reads them,
    // the selected edge included.
    PlaceNetsFolded();
    // A net of thousands of facelets has as many labels: they wait and are tested together.
    ScopedRasterTextBatch labels;
    const int shown = GetNetsShownInFoldingView();
    // Kit panels need sorting across all shown nets, which the net-by-net path below can't give,
    // so they take their own route and leave here.
    if (IsKitStyle())
    {
        DrawFoldedKit(shown);
        DrawSelectedEdge(0);
        return;
    }
    // Picking names each edge: the plain edges wait together only while not picking.
    PlainEdgeBatch batch;
    PlainEdgeBatch* plain = CurrentSceneDrawer().IsPicking() ? nullptr : &batch;
    const ElementDisplayOptions& options = GetElementDisplayOptions();
    if (plain && !options.mSpheresAndCylinders)
    {
        // Room for every side at once: grown edge by edge, a big net's lines were copied over and
        // over each frame.
        size_t sides = 0;
        // Counts the sides of all nets, even if only one will be shown, so the reservation is a
        // ceiling and not an exact figure.
        for (NetType* type = mNetTypes; type; type = type->mNext)
            for (int i = 0; i < type->mNumNets; ++i)
                for (const Face3D* f = type->mNets[size_t(i)].mFirstFace; f; f = f->mNextInNet)
                    sides += size_t(f->mType->mNumSides);
        // Two ends for each side and one point for each corner: twenty triangles give 60 sides,
        // hence room for 120 line ends and 60 points.
        if (options.mShowEdges || options.mShowStelEdges || GetMouseMode() == kMouseModeCutEdges ||
            GetSceneParameters().foldRatio == 0.0)
            batch.lines[0][0].reserve(2 * sides);
        if (options.mShowVerts || options.mShowStelVerts)
            batch.points.reserve(sides);
    }
    // Without a current net neither narrower choice can apply, and every net is drawn.
    if (shown == kNetsShownOne && mCurrentNet)
        mCurrentNet->DrawFolded(this, plain);
    else if (shown == kNetsShownOneType && mCurrentNet)
        mCurrentNet->mNetType->DrawFolded(this, plain);
    else
        for (NetType* type = mNetTypes; type; type = type->mNext)
            type->DrawFolded(this, plain);
    // The collected edges go out before the selected edge, which is drawn last so that it isn't
    // covered by the plain line beneath it. While picking, the batch was never handed out and is
    // empty.
    batch.Draw();
    DrawSelectedEdge(0);
}

void Model3D::DrawFoldedKit(int shown)
{
    // The kit's panels are translucent: the shown nets' facelets go back to front as one set.
    std::vector<Face3D*> faces;
    const auto collect = [&faces](Net& net) {
        for (Face3D* f = net.mFirstFace; f; f = f->mNextInNet)
            faces.push_back(f);
    };
    // The same choice of nets as in DrawFoldedNets: one net, one type, or everything when there is
    // no current net to go by.
    if (shown == kNetsShownOne && mCurrentNet)
        collect(*mCurrentNet);
    else
        for (NetType* type = mNetTypes; type; type = type->mNext)
        {
            if (shown == kNetsShownOneType && mCurrentNet && type != mCurrentNet->mNetType)
                continue;
            for (int i = 0; i < type->mNumNets; ++i)
                collect(type->mNets[size_t(i)]);
        }
    SceneDrawer& drawer = CurrentSceneDrawer();
    const double scale = mPoly ? mPoly->mDisplayScale : 1.0;
    // The facelets' folded positions are unscaled, so the eye is brought into their units before
    // sorting. At a display scale of 2 an eye at distance 10 counts as 5. A scale of zero or less
    // would spoil the division and leaves the eye as it is.
    Vec3D eye = drawer.GetEyePosition();
    if (scale > 0.0)
        Vec3Scale(eye, eye, 1.0 / scale);
    SortFacesForDrawing(faces, eye, true);
    if (GetElementDisplayOptions().mSpheresAndCylinders && GetMouseMode() != kMouseModeCutEdges)
    {
        // Picking names each ball and rod: they go one by one.
        SolidEdgeBatch solids;
        // With a null batch each part is drawn at once under its own name; the batch then stays
        // empty and DrawFoldedSolids has nothing to do. The solids come before the panels so that
        // the translucent panels blend over them.
        for (Face3D* f : faces)
            f->DrawEdgesAndVerts(kFaceDrawFolded, this, scale, drawer.IsPicking() ? nullptr : &solids);
        DrawFoldedSolids(*this, solids, scale);
    }
    const Vec3D zero{0, 0, 0};
    // Panels placed one by one cost a draw call each, some ten a face: a few thousand facelets took
    // a second a frame. Waiting together, as the model pane's do, they go in a few draws; what is
    // drawn over the facelets then follows them all. A highlighted face changes the lighting for
    // its own panel, so its frame draws them one by one.
    const bool batch =
        !drawer.IsPicking() && std::none_of(faces.begin(), faces.end(), [](const Face3D* f) { return f->IsSelected(); });
    if (!batch)
    {
        for (Face3D* f : faces)
        {
            // Each panel is followed directly by its own extras, in the sorted order.
            f->Draw(kFaceDrawFolded, zero, scale, nullptr);
            f->DrawFoldedExtras(this);
        }
        return;
    }
    const bool partsFirst = KitBallsAndRodsFirst();
    // Two rounds over the same sorted facelets: first just their balls and rods, then just their
    // panels in the batch. Otherwise the single batched round draws all parts.
    if (partsFirst)
    {
        SetKitFaceRound(kKitBallsAndRodsOnly);
        for (Face3D* f : faces)
            f->Draw(kFaceDrawFolded, zero, scale, nullptr);
        SetKitFaceRound(kKitPanelsOnly);
    }
    BeginKitPanelBatch();
    for (Face3D* f : faces)
        f->Draw(kFaceDrawFolded, zero, scale, nullptr);
    // The waiting panels must be drawn before any extras, or the lines meant to lie over them
    // would come first.
    EndKitPanelBatch();
    // The round is a setting that outlives this method; left at panels only, facelets drawn
    // afterwards would lose their balls and rods.
    SetKitFaceRound(kKitAllParts);
    for (Face3D* f : faces)
        f->DrawFoldedExtras(this);
}

// ---- Selection ----

bool Model3D::IsEdgeInShownNet(const Edge3D* edge, int mode) const
{
    // Mode 1 is the flat pane and mode 0 the folding pane; any other mode accepts every edge that
    // isn't on a user facet.
    if (!edge || !edge->mFace)
        return false;
    const Face3D* f = edge->mFace;
    // Tested before the user facet check, because the flat pane does show user facet nets and
    // their edges can be selected there.
    if (mode == 1)
        return mCurrentNet && f->mNet == mCurrentNet;
    if (f->mType && (f->mType->mFlags & kFace3DTypeUserFacet))
        return false;
    if (mode != 0)
        return true;
    switch (GetNetsShownInFoldingView())
    {
    case kNetsShownOne:
        return mCurrentNet && f->mNet == mCurrentNet;
    case kNetsShownOneType:
        // With no current net there is no type to compare with, and the edge counts as shown.
        return !mCurrentNet || (f->mNet && f->mNet->mNetType == mCurrentNet->mNetType);
    default:
        return true;
    }
}

// Passing null clears the facelet selection and redraws; the Poly's selection, the current net and
// the status text stay as they are.
void Model3D::SelectFacelet(Face3D* face)
{
    if (face)
    {
        // The old selection goes first, since clearing after SelectElement would undo the new one.
        if (mPoly)
            mPoly->ClearSelection();
        // A facelet is a face of the side it belongs to (a dual stellation's, a face of the dual),
        // never a vertex of the other side: as such it takes a picture.
        if (mPoly && face->mElement)
            mPoly->SelectElement(face->mElement, false);
        // The flat pane follows the selection. A facelet that belongs to no net falls back to the
        // first net of the first type, if there is one.
        if (face->mNet)
            mCurrentNet = face->mNet;
        else if (mNetTypes)
            mCurrentNet = mNetTypes->GetFirstNet();
        // Stays empty for a facelet with no element, so the message then ends after the number;
        // otherwise it reads, for example, ", base-face 12".
        char text[64] = "";
        if (face->mElement)
            std::snprintf(text, sizeof text, ", %s-face %d", face->mElement->IsVert() ? "dual" : "base",
                          FaceVert::GetNumber(face->mElement));
        SetStatusText("Selected facelet %d%s", Face3D::GetIndex(face), text);
    }
    mSelectedFace = face;
    GetShell().InvalidateAllViews(false, 0);
}

// The status text is rewritten even when the same edge is selected again, but the net views are
// redrawn only on a change. Null drops the selection without touching the current net.
void Model3D::SelectEdge(Edge3D* edge)
{
    if (edge)
    {
        if (mPoly)
            mPoly->ClearSelection();
        if (edge->mFace && edge->mFace->mNet)
            mCurrentNet = edge->mFace->mNet;
        else if (mNetTypes)
            mCurrentNet = mNetTypes->GetFirstNet();
        std::string text = std::string("Selected edge ") + Edge3D::GetName(edge);
        if (edge->mNeigh)
            text += std::string(", neighbour ") + Edge3D::GetName(edge->mNeigh);
        char buffer[96];
        // Angles are held in radians: 2.0344 is shown as 116.6 degrees.
        std::snprintf(buffer, sizeof buffer, ", dihedral angle %.1f", edge->mDihedral * 180.0 / kPi);
        text += buffer;
        if (edge->mCoincEdge)
        {
            std::snprintf(buffer, sizeof buffer, " angle %.1f", edge->mCoincAngle * 180.0 / kPi);
            text += std::string(", coincident edge ") + Edge3D::GetName(edge->mCoincEdge) + buffer;
        }
        // The built text is passed as an argument and not as the format, so a percent sign in it
        // could not be taken for a conversion.
        SetStatusText("%s", text.c_str());
    }
    if (edge != mSelectedEdge)
    {
        mSelectedEdge = edge;
        GetShell().InvalidateViewsOfType(kViewFamilyNet, 0);
    }
}

void Model3D::DrawSelectedEdge(int mode)
{
    Edge3D* edge = mSelectedEdge;
    if (!edge || !CurrentSceneDrawer().ShowsSelection())
        return;
    // The flat pane draws with the first net's layout, so the points come from the matching edge
    // there. mSelectedEdge itself is kept for the tests of which net is shown.
    if (mode == 1)
        edge = edge->GetFirstNetEdge();
    Edge3D* partner = edge->GetNeighInNet(false);
    const bool edgeShown = IsEdgeInShownNet(mSelectedEdge, mode);
    // A partner with any join bit set gets no highlight of its own. In the flat pane the test must
    // use the selected edge's own neighbour: the partner found through the first net lies in that
    // net, which need not be the current one.
    const bool partnerShown = partner && !(partner->mFlags & kEdge3DJoinBits) &&
                              IsEdgeInShownNet(mode == 1 ? mSelectedEdge->GetNeighInNet(false) : partner, mode);
    if (!edgeShown && !partnerShown)
        return;
    SceneDrawer& drawer = CurrentSceneDrawer();
    const double scale = mPoly ? mPoly->mDisplayScale : 1.0;
    // Flat points come ready from NetPoint, while folded positions still need the display scale.
    const auto at = [&](const Edge3D& e) {
        if (mode == 1)
            return NetPoint(e);
        Vec3D p;
        Vec3Scale(p, e.mFoldedPos, scale);
        return p;
    };
    const bool lighting = drawer.SetLighting(false);
    // The end points are made 4 units larger than usual and the line three times as wide, so the
    // highlight stands out from the edge it covers.
    const float oldSize = drawer.SetPointSize(GetElementDisplayOptions().mVertSize * drawer.PointScale() + 4.0f);
    const float oldWidth = drawer.SetLineWidth(GetRenderSettings().edgeWidth * drawer.LineScale() * 3.0f);
    const auto drawPass = [&] {
        const auto one = [&](const Edge3D* e, const ColorRGB& c) {
            const Edge3D* next = e->GetNext();
            if (!next)
                return;
            const Vec3D ends[2] = {at(*e), at(*next)};
            // Needed for the points only, which use the current colour; DrawSegment brings its
            // own.
            drawer.SetColor3f(c.r, c.g, c.b);
            drawer.DrawPoints(ends, 2);
            DrawSegment(drawer, ends[0], ends[1], c);
        };
        if (edgeShown)
            one(edge, ColorRGB{1.0f, 1.0f, 1.0f});
        if (partnerShown)
            one(partner, ColorRGB{0.2f, 0.6f, 1.0f});
    };
    drawPass();
    // In the folding pane facelets can hide the edge. A second pass without the depth test, with
    // every other stipple bit set, lets the hidden part show as a dotted line through them.
    if (mode == 0)
    {
        const bool depth = drawer.SetDepthTest(false);
        drawer.SetLineStipple(0x5555);
        drawPass();
        drawer.SetLineStipple(0);
        drawer.SetDepthTest(depth);
    }
    drawer.SetLineWidth(oldWidth);
    drawer.SetPointSize(oldSize);
    drawer.SetLighting(lighting);
}

// ---- The mesh's edges in the model panes ----

const std::vector<int>& Model3D::GetModelEdgesUnder()
{
    // The table is rebuilt only when the mesh's type generation or the model's edge count differs
    // from the last time. The returned reference is to the member itself, so its contents change
    // with the next rebuild.
    const uint64_t generation = mTypeGeneration.load(std::memory_order_relaxed);
    const int modelEdges = mPoly ? mPoly->mEdges.count : 0;
    if (mModelEdgesGeneration == generation && mModelEdgesCount == modelEdges)
        return mModelEdgesUnder;
    mModelEdgesGeneration = generation;
    mModelEdgesCount = modelEdges;
    mModelEdgesUnder.clear();
    const auto key = [this](const Vert3D* a, const Vert3D* b) {
        const uint64_t i = uint64_t(a - mVerts.get()), j = uint64_t(b - mVerts.get());
        // The smaller index goes into the high 32 bits and the larger into the low, so the
        // direction of an edge doesn't matter: 5 to 2 and 2 to 5 both give 2 << 32 | 5. This
        // relies on vertex indices fitting 32 bits.
        return std::min(i, j) << 32 | std::max(i, j);
    };
    std::unordered_map<uint64_t, int> byEnds;
    const bool dual = IsDual();
    for (int i = 0; i < modelEdges; ++i)
    {
        const auto v = mPoly->mEdges[i].GetVerts(dual);
        const Vert3D* a = v[0] && v[1] ? FindVertAt(v[0]->mPoint) : nullptr;
        // Looked up only if the first end was found, so a non-null b means both ends exist in the
        // mesh.
        const Vert3D* b = a ? FindVertAt(v[1]->mPoint) : nullptr;
        // An edge whose ends meet in one mesh vertex is left out. When two model edges share both
        // ends, emplace keeps the first.
        if (b && a != b)
            byEnds.emplace(key(a, b), i);
    }
    for (Face3DType* type = mFaceTypes; type; type = type->mNext)
        for (int i = 0; i < type->mNumFaces; ++i)
            for (int k = 0; k < type->mNumSides; ++k)
            {
                const Edge3D& q = type->mFaces[size_t(i)].mEdges[size_t(k)];
                const Edge3D* next = q.GetNext();
                const auto found =
                    q.mVert && next && next->mVert ? byEnds.find(key(q.mVert, next->mVert)) : byEnds.end();
                // One entry for every side, -1 where no model edge matches, including sides with
                // missing ends. DrawEdgesOrCuts indexes this list by its running count, so both
                // must walk types, faces and sides in the same order and skip nothing.
                mModelEdgesUnder.push_back(found == byEnds.end() ? -1 : found->second);
            }
    return mModelEdgesUnder;
}

void Model3D::DrawEdgesOrCuts(double explosion, bool cutsOnly, double modelRodRadius)
{
    SceneDrawer& drawer = CurrentSceneDrawer();
    const float base = GetRenderSettings().edgeWidth * drawer.LineScale();
    const bool picking = drawer.IsPicking();
    const bool lighting = drawer.SetLighting(false);
    const float oldWidth = drawer.SetLineWidth(base);
    const double scale = mPoly ? mPoly->mDisplayScale : 1.0;
    const bool exploded = explosion != 1.0;
    const ColorRGB& edgeColor = GetElementDisplayOptions().mDefaultEdgeColor;
    // Rods take the edge's unscaled ends; the kit scales them.
    const bool rods = !cutsOnly && mPoly && DrawCylindersAtEdges();
    double inset = 0.0;
    const double radius = rods ? mPoly->GetCylinderRadius(IsDual() ? 1 : 0, GetMeanEdgeLength(), inset) : 0.0;
    // Unnamed rods are gathered once, each with its face's normal, and go to the drawer together.
    const bool gather = rods && !picking;
    // Two rods on one edge cost twice and fight over its pixels.
    const std::vector<int>* under =
        gather && !exploded && modelRodRadius >= radius * (1.0 - 1e-9) ? &GetModelEdgesUnder() : nullptr;
    const bool dual = IsDual();
    std::vector<Vec3D> rodEnds, rodNormals;
    const auto drawAll = [&]() {
        int running = 0;
        for (Face3DType* type = mFaceTypes; type; type = type->mNext)
            for (int i = 0; i < type->mNumFaces; ++i)
            {
                Face3D& f = type->mFaces[size_t(i)];
                Vec3D d{0, 0, 0};
                if (exploded && f.mElement)
                    Vec3Scale(d, f.mElement->mCentroid, explosion - 1.0);
                // The count goes up in the loop header, so the continues below can't throw it out
                // of step with the table and the picking names.
                for (int k = 0; k < type->mNumSides; ++k, ++running)
                {
                    Edge3D* q = &f.mEdges[size_t(k)];
                    // Normally one side stands for an edge. In an exploded view outside kit style
                    // the facelets have parted, so each draws its own sides.
                    if (!(q->mFlags & kEdge3DCanonical) && !(exploded && !IsKitStyle()))
                        continue;
                    if (under)
                    {
                        const int onModel = (*under)[size_t(running)];
                        // The model edge must really have a rod; if it has none, this one is still
                        // drawn.
                        if (onModel >= 0 && Poly::HasRod(mPoly->mEdges[onModel], dual))
                            continue;
                    }
                    int number = running;
                    if (q->mCoincEdge)
                    {
                        // Of several coincident edges the one chosen by the viewer-facing test is
                        // used, and its number replaces the running one so that a pick names the
                        // edge actually drawn.
                        q = q->FindVisibleCoincEdge(
                            [&drawer](const Vec3D& p, const Vec3D& n) { return drawer.IsFacingViewer(p, n); });
                        number = Edge3D::GetRunningIndex(q);
                    }
                    const Edge3D* next = q->GetNext();
                    if (!q->mVert || !next || !next->mVert)
                        continue;
                    // Checked after the change of edge above, so it is the visible edge's flags
                    // that count.
                    if (cutsOnly && !(q->mFlags & (kEdge3DCannotJoin | kEdge3DUserCut)))
                        continue;
                    ColorRGB color = edgeColor;
                    if (picking)
                        drawer.SetGLSelectionItem(23, number);
                    else
                    {
                        // The tolerance keeps flat folds, whose angle may come out a hair above
                        // pi, from being dashed.
                        drawer.SetLineStipple(q->mDihedral > kPi + kTol ? kReflexStipple : 0);
                        if (cutsOnly)
                        {
                            const bool user = q->mFlags & kEdge3DUserCut;
                            color = user ? ColorRGB{1.0f, 0.9f, 0.9f} : ColorRGB{1.0f, 0.7f, 0.7f};
                            // The width is set for both kinds of cut, since a user cut before this
                            // one may have left the wider line.
                            drawer.SetLineWidth(user ? (GetRenderSettings().edgeWidth + 2.0f) * drawer.LineScale() : base);
                        }
                    }
                    Vec3D a, b;
                    Vec3Add(a, q->mVert->mPos, d);
                    Vec3Add(b, next->mVert->mPos, d);
                    if (rods)
                    {
                        // An edge without a face still needs a normal to keep the lists in step,
                        // and takes the z axis.
                        const Vec3D normal = q->mFace ? q->mFace->GetNormal() : Vec3D{0.0, 0.0, 1.0};
                        if (gather)
                        {
                            rodEnds.insert(rodEnds.end(), {a, b});
                            rodNormals.push_back(normal);
                        }
                        else
                            DrawKitRod(a, b, radius, inset, &normal, false);
                        // Rods end here with their unscaled points; the scaling below is for plain
                        // lines only.
                        continue;
                    }
                    Vec3Scale(a, a, scale);
                    Vec3Scale(b, b, scale);
                    DrawSegment(drawer, a, b, color);
                }
            }
    };
    if (gather)
    {
        // One walk collects the rods, with nothing drawn yet; only the finished lists are repeated
        // for each material pass.
        drawAll();
        const int count = int(rodNormals.size());
        int pass = 0;
        while (drawer.NextElementMaterialPass(false, pass))
            if (!DrawKitRods(rodEnds.data(), count, radius, inset, nullptr, rodNormals.data()))
                for (int i = 0; i < count; ++i)
                    DrawKitRod(rodEnds[size_t(2 * i)], rodEnds[size_t(2 * i + 1)], radius, inset,
                               &rodNormals[size_t(i)], false);
    }
    else if (rods)
    {
        // Rods while picking: the whole walk is repeated in each pass, naming and drawing one rod
        // at a time.
        int pass = 0;
        while (drawer.NextElementMaterialPass(false, pass))
            drawAll();
    }
    else
        drawAll();
    if (picking)
        drawer.ClearGLSelectionItem();
    drawer.SetLineStipple(0);
    drawer.SetLineWidth(oldWidth);
    drawer.SetLighting(lighting);
}

void Model3D::DrawEdges(double explosion, double modelRodRadius)
{
    DrawEdgesOrCuts(explosion, false, modelRodRadius);
}

void Model3D::DrawCutEdges(double explosion)
{
    // Cuts are plain lines even where edges are shown as rods, because cutsOnly turns the rods
    // off.
    DrawEdgesOrCuts(explosion, true);
}

// ---- Facelets back to front ----

void Model3D::SortFacesForDrawing(std::vector<Face3D*>& faces, const Vec3D& eye, bool folded)
{
    // Each facelet's centroid, plane and distance from the eye, worked out once: the pass below
    // asks for them again for every pair it looks at, and a big mesh's frame spent most of its time
    // summing corners.
    struct Placed
    {
        Face3D* face;
        Vec3D centroid, anchor, normal;
        double eyeDistance;
        // Signed: positive on the side the normal points to. With the normal left at zero the
        // answer is 0 for every point.
        double Distance(const Vec3D& p) const
        {
            Vec3D d;
            Vec3Sub(d, p, anchor);
            return Vec3Dot(d, normal);
        }
    };
    std::vector<std::pair<double, Placed>> byDistance;
    byDistance.reserve(faces.size());
    for (Face3D* f : faces)
    {
        Placed p{f, folded ? f->GetFoldedCentroid() : f->GetCentroid(), Vec3D{}, Vec3D{}, 0.0};
        // A facelet with no corner is at no distance from anything, as GetDistance answers.
        if (f->mType && f->mType->mNumSides > 0 && (folded || f->mEdges[0].mVert))
        {
            p.anchor = folded ? f->mEdges[0].mFoldedPos : f->mEdges[0].mVert->mPos;
            p.normal = folded ? f->mFoldedNormal : f->GetNormal();
        }
        // Has to follow the lines above, which set the anchor and normal that Distance uses.
        p.eyeDistance = p.Distance(eye);
        Vec3D d;
        Vec3Sub(d, p.centroid, eye);
        // The squared length sorts the same as the length and saves a root.
        byDistance.emplace_back(Vec3LengthSq(d), p);
    }
    // Farthest first. Being stable, the sort leaves facelets at equal distance in the order they
    // came in, so ties don't depend on the sort's inner workings.
    std::stable_sort(byDistance.begin(), byDistance.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<Placed> order;
    order.reserve(byDistance.size());
    for (const auto& entry : byDistance)
        order.push_back(entry.second);

    // One pass, no retries: it improves the distance order rather than making an exact one.
    const size_t n = order.size();
    // Written as i + 1 < n because n is unsigned: n - 1 would wrap round for an empty list.
    for (size_t i = 0; i + 1 < n;)
    {
        const Placed& a = order[i];
        size_t next = i + 1;
        for (size_t j = i + 1; j < n; ++j)
        {
            const Placed& b = order[j];
            // The product is positive if b's centroid lies on the eye's side of a's plane,
            // whichever way the normal points. With the eye 5 in front of a, b 2 in front gives 10
            // and b 2 behind gives -10. sB asks the same of a against b's plane.
            const double sA = a.eyeDistance * a.Distance(b.centroid);
            const double sB = b.eyeDistance * b.Distance(a.centroid);
            // b is in front of a, and a isn't in front of b: the order is right, and the search
            // for a ends here.
            if (sA > kTol && sB < kTol)
                break;
            // Undecided, as when b lies in a's plane, a is seen edge on, or each seems in front of
            // the other; the next facelet is tried.
            if (sA >= -kTol)
                continue;
            // b lies behind a's plane: it goes before a, unless a facelet between them must stay
            // behind b.
            bool blocked = false;
            for (size_t k = j; k > i && !blocked; --k)
            {
                const Placed& d = order[k];
                // A facelet d blocks the move if b lies on the eye's side of d's plane, but only
                // when a is also behind b's plane. Starting at b itself does no harm, since b's
                // centroid is at no real distance from its own plane.
                blocked = sB < -kTol && d.eyeDistance * d.Distance(b.centroid) > kTol;
            }
            if (!blocked)
            {
                // Moves b to place i and shifts the rest back by one: a, x, y, b becomes b, a, x,
                // y. The reference a names place i and so now means b; it must not be used after
                // this.
                std::rotate(order.begin() + std::ptrdiff_t(i), order.begin() + std::ptrdiff_t(j),
                            order.begin() + std::ptrdiff_t(j) + 1);
                // Steps past a as well, now at i + 1, so it isn't examined again. Each round moves
                // on by at least one, which guarantees an end.
                next = i + 2;
            }
            break;
        }
        i = next;
    }
    // The list is rewritten in place with the same facelets, none added or dropped.
    for (size_t i = 0; i < n; ++i)
        faces[i] = order[i].face;
}

void Model3D::DrawFaces(double explosion)
{
    std::vector<Face3D*> faces;
    const bool leaveRing = mPoly && mPoly->GetSelectedFaceDisplay(0) == 1;
    for (Face3DType* type = mFaceTypes; type; type = type->mNext)
        for (int i = 0; i < type->mNumFaces; ++i)
        {
            Face3D* f = &type->mFaces[size_t(i)];
            // In this display setting the facelets in the selected face's ring are left out before
            // sorting.
            if (leaveRing && f->mElement && mPoly->IsInSelectedFaceRing(f->mElement))
                continue;
            faces.push_back(f);
        }
    SceneDrawer& drawer = CurrentSceneDrawer();
    SortFacesForDrawing(faces, drawer.GetEyePosition());
    const double scale = mPoly ? mPoly->mDisplayScale : 1.0;
    for (Face3D* f : faces)
    {
        Vec3D d{0, 0, 0};
        // Each facelet moves along its element's centroid: an explosion of 1.5 shifts it by half
        // that vector, and 1 leaves it in place. Facelets without an element stay put.
        if (explosion != 1.0 && f->mElement)
            Vec3Scale(d, f->mElement->mCentroid, explosion - 1.0);
        f->Draw(kFaceDrawModel, d, scale, nullptr);
    }
}
