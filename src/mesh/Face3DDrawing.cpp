// How one facelet draws itself in the model, in the flat net and in the folding net.

#include "mesh/Face3D.h"

#include "kernel/FaceImage.h"
#include "kernel/IntersectionSphere.h"
#include "kernel/RenderSettings.h"
#include "kernel/SceneDrawer.h"
#include "kernel/SceneParameters.h"
#include "kernel/SphereOptions.h"
#include "kernel/Tolerance.h"
#include "kernel/UnitSettings.h"
#include "mesh/Edge3D.h"
#include "mesh/Face3DType.h"
#include "mesh/Model3D.h"
#include "mesh/Net.h"
#include "mesh/NetTab.h"
#include "mesh/Vert3D.h"
#include "model/ElementDisplayOptions.h"
#include "model/FaceVert.h"
#include "model/KitFace.h"
#include "model/KitRod.h"
#include "model/Poly.h"
#include "model/StellationSettings.h"
#include "mesh/NetDrawingParts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
// Face3D::Draw reads this switch: while it is true, a facelet that counts as selected is drawn as
// a white, half-transparent, unlit shape without its picture. SetFaceletHighlight is the way to
// change it from outside.
bool gHighlighting = false;

// Works on a copy, so callers can pass a stored corner position directly without moving it.
Vec3D Scaled(const Vec3D& p, double s)
{
    Vec3D q;
    Vec3Scale(q, p, s);
    return q;
}

// The second pass of an opaque picture adds only the highlight.
constexpr int kAddSpecularBlendMode = 3;
// Draw sets the material's specular to zero for the first pass of an opaque picture and to this
// value for the second, and leaves it there afterwards.
constexpr float kImageSpecular = 0.5f;

// A null element counts as visible, so facelets that belong to no element are still drawn.
bool IsHiddenElement(const FaceVert* element)
{
    return element && (element->mFlags & FaceVert::kHidden);
}

// Costs one draw call for each segment, so only the path that changes state between edges uses it.
// PlainEdgeBatch sends whole lists instead.
void DrawOneLine(SceneDrawer& drawer, const Vec3D& a, const Vec3D& b, const ColorRGB& color)
{
    const Vec3D ends[2] = {a, b};
    const float rgba[4] = {color.r, color.g, color.b, 1.0f};
    drawer.DrawLines(ends, rgba, 1);
}
}  // namespace

// Hands back the former state so that a caller can put it back after its highlighted drawing,
// which keeps nested use correct.
bool SetFaceletHighlight(bool on)
{
    const bool previous = gHighlighting;
    gHighlighting = on;
    return previous;
}

// The angle at q1 is half a turn less the turn from direction q0-q1 to direction q1-q2. For (0,0),
// (1,0), (1,1) the directions are (1,0) and (0,1), the turn is a quarter, and the result is kPi /
// 2.
double FaceAngleAt(const Vec2D& q0, const Vec2D& q1, const Vec2D& q2)
{
    double ax = q1.x - q0.x, ay = q1.y - q0.y, bx = q2.x - q1.x, by = q2.y - q1.y;
    const double la = std::hypot(ax, ay), lb = std::hypot(bx, by);
    // A side shorter than kTol has no usable direction, and dividing by its length would blow up,
    // so such a corner reports 0.
    if (la < kTol || lb < kTol)
        return 0.0;
    ax /= la;
    ay /= la;
    bx /= lb;
    by /= lb;
    return kPi - CcwAngle2D(ax, ay, bx, by);
}

// Asks in a fixed order: whether this drawer shows a selection at all, then the model's selected
// facelet, then the poly's selected face. A facelet without type, model, poly or element simply
// counts as not selected.
bool Face3D::IsSelected() const
{
    if (!CurrentSceneDrawer().ShowsSelection())
        return false;
    const Model3D* model = mType ? mType->mModel : nullptr;
    if (!model)
        return false;
    // A selected facelet settles the matter alone: when one is set, the poly's selected face is
    // not consulted, even for the other facelets of the same face.
    if (model->mSelectedFace)
        return model->mSelectedFace == this;
    const Poly* poly = model->mPoly;
    if (!poly || !mElement || !poly->mSelectedFace)
        return false;
    // A facelet flagged as a whole face matches only the selected element itself. Any other
    // facelet also matches when its element is in the selected face's ring.
    if (mFlags & kFace3DWholeFace)
        return mElement == poly->mSelectedFace;
    return mElement == poly->mSelectedFace || poly->IsInSelectedFaceRing(mElement);
}

// Gives corner positions before scaling, so callers must apply the scale themselves. The offset
// counts only in the model placement. On false, for an index out of range or a model corner
// without a vertex, p is left untouched. mType must be set.
bool Face3D::CornerIn(int mode, int index, const Vec3D& offset, Vec3D& p) const
{
    if (index < 0 || index >= mType->mNumSides)
        return false;
    const Edge3D& e = mEdges[size_t(index)];
    if (mode == kFaceDrawNet)
        p = NetPoint(e);
    else if (mode == kFaceDrawFolded)
        p = e.mFoldedPos;
    else if (e.mVert)
        Vec3Add(p, e.mVert->mPos, offset);
    else
        return false;
    return true;
}

// Splits the work between two facelets: this one gives the corners and the normal, while the
// representative, if there is one, gives colour, opacity, picture, selection state and the index
// reported to picking. Lighting and the picking item are put back at the end, so a new early
// return must not be added between setting and restoring them.
void Face3D::Draw(int mode, const Vec3D& offset, double scale, const Face3D* representative, bool label) const
{
    const Face3D* s = representative ? representative : this;
    // Hiding an element takes it out of the model and the folding net, but the flat net still
    // shows it. The test uses this facelet's own element, not the representative's.
    if (mode != kFaceDrawNet && IsHiddenElement(mElement))
        return;
    SceneDrawer& drawer = CurrentSceneDrawer();
    const ColorRGB color = s->GetColor();
    // Alpha stays 1 in the flat net and for facelets without an element; elsewhere it is the
    // representative's opacity.
    float rgba[4] = {color.r, color.g, color.b, (mode == kFaceDrawNet || !s->mElement) ? 1.0f : s->GetOpacity()};
    bool lighting = true;
    const bool highlight = gHighlighting && s->IsSelected();
    if (highlight)
    {
        // SetLighting returns the former state, which is kept for the end of the method. Only a
        // highlighted facelet touches lighting here.
        lighting = drawer.SetLighting(false);
        rgba[0] = rgba[1] = rgba[2] = 1.0f;
        rgba[3] = 0.5f;
    }
    // The item carries the index of s, so a hit on a facelet drawn for a representative leads to
    // the representative.
    if (drawer.IsPicking())
        drawer.SetGLSelectionItem(7, GetIndex(s));

    // The flat net lies in the plane z = 0 and faces +z, which is why this default needs no case
    // of its own below.
    Vec3D normal{0, 0, 1};
    if (mode == kFaceDrawModel)
        normal = GetNormal();
    else if (mode == kFaceDrawFolded)
        normal = mFoldedNormal;
    // Binds mode and offset once, so the kit panel and the triangles read their corners in the
    // same placement.
    const auto corner = [&](int index, Vec3D& p) { return CornerIn(mode, index, offset, p); };
    if (IsKitStyle())
        DrawKitPanel(mode, s, corner, normal, highlight);
    else
    {
        // A highlight is plain white and a pick needs only the shape, so neither loads a picture.
        // A null image also rules out the two-pass drawing below.
        FaceImage* image = highlight || drawer.IsPicking() ? nullptr : s->GetImage();
        FaceTexMapping mapping;
        if (image)
        {
            image->PrepareTexCoords(mapping, s->mElement->GetLocalFrame(false));
            // Only red, green and blue turn white under a picture; the alpha chosen above stays,
            // so a picture on a translucent face remains translucent.
            if (!(image->mFlags & FaceImage::kUseFaceColor))
                rgba[0] = rgba[1] = rgba[2] = 1.0f;
        }
        // An opaque picture: drawn without depth writes or highlight, then the same triangles in
        // black add only the highlight over it.
        const bool twoPasses = image && mode != kFaceDrawNet && !image->HasAlphaChannel() && s->mElement &&
                               s->GetOpacity() == 1.0f && drawer.PushedBlendDepth() == 0;
        // Everything else takes a single pass: the flat net, pictures with an alpha channel,
        // opacity below 1, and drawing inside a pushed blend state.
        if (twoPasses)
        {
            drawer.SetDepthMask(false);
            drawer.SetMaterialSpecular(0.0f);
        }
        // A flat net's facelets lie side by side: a picture with see-through parts waiting in the
        // queue of translucent triangles would be drawn over the facelet's text.
        const bool flat = mode == kFaceDrawNet;
        // Takes the indices three at a time and ignores an incomplete last group: with 7 indices,
        // t runs over 0 and 3, and the seventh is not used.
        const auto drawTriangles = [&](const float* colour, FaceImage* picture) {
            const std::vector<int32_t>& tris = mType->mTriIndices;
            for (size_t t = 0; t + 2 < tris.size(); t += 3)
            {
                // The first array holds where the triangle is drawn, the second where the
                // representative has it, which is what the picture is laid out by.
                Vec3D corners[3], truth[3];
                // A missing corner drops just this triangle; the rest of the facelet is still
                // drawn.
                if (!corner(tris[t], corners[0]) || !corner(tris[t + 1], corners[1]) || !corner(tris[t + 2], corners[2]))
                    continue;
                // The picture follows the representative's own corners in the model.
                const bool textured = picture && s->GetTriangleCorners(int(t / 3), truth, mode == kFaceDrawNet);
                // Picture, mapping and true corners are passed together or not at all, so a
                // triangle whose true corners cannot be found is drawn in plain colour. Because t
                // / 3 numbers the triangle in both facelets, the representative must be cut into
                // triangles in the same order.
                drawer.AddTriangle(corners, normal, colour, flat ? kTriangleDrawNow : 0, scale,
                                   textured ? picture : nullptr, textured ? &mapping : nullptr, textured ? truth : nullptr);
            }
        };
        drawTriangles(rgba, image);
        if (twoPasses)
        {
            // Depth writes must be back on before the second pass, since that pass is the one that
            // can record the facelet's depth.
            drawer.SetDepthMask(true);
            drawer.SetMaterialSpecular(kImageSpecular);
            const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
            // The former blend mode is kept and put back straight after the black triangles, so
            // that later facelets do not inherit the adding mode.
            const int blend = drawer.SetBlendMode(kAddSpecularBlendMode);
            drawTriangles(black, nullptr);
            drawer.SetBlendMode(blend);
        }
        if (GetRenderFlags() & RenderSettings::kRainbowColors)
            drawer.SetMaterialColor3f(1.0f, 1.0f, 1.0f);
    }
    // Drawn before lighting is put back: DrawLabel switches lighting off and returns it to the
    // state it found, so the two changes nest.
    if (label)
        DrawLabel(mode, offset, scale, representative);
    if (highlight)
        drawer.SetLighting(lighting);
    if (drawer.IsPicking())
        drawer.ClearGLSelectionItem();
}

// The text comes from the representative's element and its place from this facelet. Nothing is
// drawn while picking, so a label cannot be hit in place of what lies beneath it.
void Face3D::DrawLabel(int mode, const Vec3D& offset, double scale, const Face3D* representative) const
{
    const Face3D* s = representative ? representative : this;
    SceneDrawer& drawer = CurrentSceneDrawer();
    if (drawer.IsPicking() || !s->mElement || !s->mElement->ShouldDrawText())
        return;
    if (mode != kFaceDrawNet && IsHiddenElement(mElement))
        return;
    Vec3D centre, xAxis, textNormal;
    GetLabelFrame(mode, offset, scale, centre, xAxis, textNormal);
    // A flat net's text lies on the paper: no offsets or tilts of the model's labels.
    uint32_t& settings = GetRenderSettings().faceTextSettings;
    // The variable is a reference into the shared render settings, so the change below is visible
    // to all drawing until it is undone at the end. There must be no return in between.
    const uint32_t saved = settings;
    // Clears bits 1 to 3, sets bit 0 and leaves the higher bits alone: 0x1C becomes 0x10 and then
    // 0x11.
    if (mode == kFaceDrawNet)
        settings = (settings & ~0xEu) | 0x1u;
    // The text stays within the facelet's outer outline, as drawn.
    const int outer = mType->mNumLoops > 0 ? mType->mLoopSizes[0] : mType->mNumSides;
    // The first loop is the outer outline, and later loops are left out. A type without loops uses
    // all its sides.
    std::vector<Vec3D> outline(size_t(std::max(0, outer)));
    for (int i = 0; i < outer; ++i)
    {
        if (!CornerIn(mode, i, offset, outline[size_t(i)]))
        {
            // An outline with a gap would enclose the wrong area, so one missing corner empties it
            // and the text is drawn with an outline of zero points.
            outline.clear();
            break;
        }
        // CornerIn returns unscaled positions, so the scale is applied here to match the label
        // frame, which was given the same scale.
        Vec3Scale(outline[size_t(i)], outline[size_t(i)], scale);
    }
    const bool wasLit = drawer.SetLighting(false);
    s->mElement->DrawText(centre, xAxis, textNormal, outline.data(), int(outline.size()));
    drawer.SetLighting(wasLit);
    settings = saved;
}

// Collects all corners, turns them to run around the normal, takes the display scale out in the
// flat net and passes the result to DrawKitFace. If even one corner is missing, no panel is drawn.
void Face3D::DrawKitPanel(int mode, const Face3D* s, const std::function<bool(int, Vec3D&)>& corner,
                          const Vec3D& normal, bool highlight) const
{
    // The kit has panels for a few shapes only; no other facelet shows in the kit style.
    if (!mType->IsPanelShape())
        return;
    const int n = mType->mNumSides;
    std::vector<Vec3D> corners(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        if (!corner(i, corners[size_t(i)]))
            return;
    // The cross products of neighbouring corners add up to a vector twice as long as the area,
    // pointing to the side from which the corners run counterclockwise. The unit square from (0,0)
    // through (1,0), (1,1) and (0,1) gives 0 + 1 + 1 + 0 = 2 along +z.
    Vec3D area;
    for (int i = 0; i < n; ++i)
    {
        Vec3D c;
        Vec3Cross(c, corners[size_t(i)], corners[size_t((i + 1) % n)]);
        Vec3AddTo(area, c);
    }
    // A negative product means that the corners run clockwise as seen from the normal's side.
    // Reversing them makes winding and normal agree for the kit.
    if (Vec3Dot(area, normal) < 0.0)
        std::reverse(corners.begin(), corners.end());
    // The kit scales its parts by the shown model's display scale; the flat net is drawn unscaled.
    const Poly* shown = CurrentSceneDrawer().DrawnModel();
    // Dividing here cancels the kit's later multiplication: with a display scale of 2, a net
    // coordinate of 3 goes in as 1.5 and comes out as 3. A scale of zero or less is not divided
    // by.
    if (mode == kFaceDrawNet && shown && shown->mDisplayScale > 0.0 && shown->mDisplayScale != 1.0)
        for (Vec3D& p : corners)
            Vec3Scale(p, p, 1.0 / shown->mDisplayScale);
    ColorRGB c = s->GetColor();
    if (highlight || (GetRenderFlags() & RenderSettings::kRainbowColors))
        c = ColorRGB{1.0f, 1.0f, 1.0f};
    SceneDrawer& drawer = CurrentSceneDrawer();
    // The flat net's rods and balls come with its edges and vertices.
    int flags = mode == kFaceDrawNet ? kKitFaceNoBallsOrRods : 0;
    // Flags are combined, so a pick in the flat net asks for a plain panel and also keeps balls
    // and rods out.
    if (drawer.IsPicking())
        flags |= kKitFacePlain;
    // A picture follows the element's frame, which only the model placement keeps.
    FaceImage* image = mode == kFaceDrawModel && !highlight && !drawer.IsPicking() ? s->GetImage() : nullptr;
    FaceTexMapping mapping;
    if (image)
        image->PrepareTexCoords(mapping, s->mElement->GetLocalFrame(false));
    // Facelets whose element is a vertex use side 1; those of other elements, or of none, use side
    // 0.
    const int side = s->mElement && s->mElement->IsVert() ? 1 : 0;
    DrawKitFace(n, corners.data(), normal, side, c, flags, nullptr, image, image ? &mapping : nullptr);
}

namespace
{
// The edge at which the kit shows a vertex's ball: the first of its edges that the kit draws
// (canonical or joined), else its first.
const Edge3D* KitVertexEdge(const Vert3D* v)
{
    // Callers compare the result with the address of one of their edges, so a null result means
    // that no ball is drawn.
    if (!v)
        return nullptr;
    // Taking the first match in the vertex's own list makes every facelet around it agree on one
    // edge, so the ball appears once and not at each facelet.
    for (const Edge3D* e = v->mFirstEdge; e; e = e->mNextAtVert)
        if (e->mFlags & (kEdge3DCanonical | kEdge3DJoinBits))
            return e;
    return v->mFirstEdge;
}
}  // namespace

// Takes one of three ways: rods and balls, plain lines gathered in a batch, or plain lines drawn
// at once. Both batches are optional, and both are ignored while picking, because each edge and
// vertex then needs its own selection item set just before it is drawn.
void Face3D::DrawEdgesAndVerts(int mode, Model3D* model, double scale, SolidEdgeBatch* batch,
                               PlainEdgeBatch* plain)
{
    const ElementDisplayOptions& options = GetElementDisplayOptions();
    SceneDrawer& drawer = CurrentSceneDrawer();
    const bool cutMode = GetMouseMode() == kMouseModeCutEdges;
    const bool flat = GetSceneParameters().foldRatio == 0.0;
    const bool picking = drawer.IsPicking();
    // Edges are forced on in cut mode, while picking and when the fold ratio is 0, even if the
    // user has switched them off. Vertices depend on the options alone.
    const bool showEdges = options.mShowEdges || options.mShowStelEdges || cutMode || picking || flat;
    const bool showVerts = options.mShowVerts || options.mShowStelVerts;
    const bool kit = IsKitStyle();
    // Rods and balls: in the folding net, and in the flat net of the kit style.
    Poly* poly = model ? model->mPoly : nullptr;
    const bool solids = options.mSpheresAndCylinders && !cutMode && (mode != kFaceDrawNet || kit);
    // Radii and the display scale come from the poly, so rods and balls cannot be drawn without
    // it. Passing this test also proves that model is not null for the code below.
    if (solids && !poly)
        return;
    // Flat net positions are used as they are; only the folded ones take the scale.
    const auto at = [&](const Edge3D& e) { return mode == kFaceDrawNet ? NetPoint(e) : Scaled(e.mFoldedPos, scale); };
    const auto drawn = [&](const Edge3D& q) {
        // Of two joined sides only the one without this flag draws a rod, so two rods do not lie
        // inside each other.
        if (solids && (q.mFlags & kEdge3DJoinedOtherSide))
            return false;
        if (kit && !(q.mFlags & (kEdge3DCanonical | kEdge3DJoinBits)))
            return false;
        // In cut mode this keeps only edges that cannot be joined or that the user has cut.
        // Picking and a fold ratio of 0 lift the limit, so the user can still point at an edge
        // that is not yet cut.
        return !(cutMode && !picking && !flat && !(q.mFlags & (kEdge3DCannotJoin | kEdge3DUserCut)));
    };
    if (solids)
    {
        const int side = model->IsDual() ? 1 : 0;
        const double mean = model->GetMeanEdgeLength();
        // Rods take unscaled ends and scale them by the display scale; the flat net is unscaled.
        const double display = poly->mDisplayScale > 0.0 ? poly->mDisplayScale : 1.0;
        // With a display scale of 2, the net point (4, 0) becomes (2, 0) and the rod drawing
        // brings it back to (4, 0). Folded positions have not been scaled yet and pass unchanged.
        const auto rodEnd = [&](const Edge3D& e) {
            return mode == kFaceDrawNet ? Scaled(NetPoint(e), 1.0 / display) : e.mFoldedPos;
        };
        const Vec3D normal = mode == kFaceDrawNet ? Vec3D{0.0, 0.0, 1.0} : mFoldedNormal;
        int pass = 0;
        // Entries stay in step: rod i has its ends at 2i and 2i + 1 and its normal at i. Skipped
        // edges must therefore add to neither list.
        if (showEdges && batch && !picking)
        {
            for (int k = 0; k < mType->mNumSides; ++k)
            {
                const Edge3D& q = mEdges[size_t(k)];
                const Edge3D* r = q.GetNext();
                if (!r || !drawn(q))
                    continue;
                batch->rodEnds.push_back(rodEnd(q));
                batch->rodEnds.push_back(rodEnd(*r));
                batch->rodNormals.push_back(normal);
            }
        }
        else if (showEdges)
        {
            double inset = 0.0;
            const double radius = poly->GetCylinderRadius(side, mean, inset);
            // All of the facelet's rods are drawn again in each material pass, and pass carries
            // the loop's progress between calls.
            while (drawer.NextElementMaterialPass(false, pass))
                for (int k = 0; k < mType->mNumSides; ++k)
                {
                    const Edge3D& q = mEdges[size_t(k)];
                    const Edge3D* r = q.GetNext();
                    if (!r || !drawn(q))
                        continue;
                    if (picking)
                        drawer.SetGLSelectionItem(23, Edge3D::GetRunningIndex(&q));
                    DrawKitRod(rodEnd(q), rodEnd(*r), radius, inset, &normal, false);
                }
        }
        // Balls are gathered at their final, scaled positions, unlike the rod ends above, which
        // still await the display scale. Whoever draws the batch must treat the two differently.
        if (showVerts && batch && !picking)
        {
            for (int k = 0; k < mType->mNumSides; ++k)
                if (!kit || KitVertexEdge(mEdges[size_t(k)].mVert) == &mEdges[size_t(k)])
                    batch->balls.push_back(at(mEdges[size_t(k)]));
        }
        else if (showVerts)
        {
            // The radius follows the same rule as the positions: scaled in the folding net,
            // unscaled in the flat one.
            const double radius = poly->GetVertexSphereRadius(side, mean) * (mode == kFaceDrawNet ? 1.0 : scale);
            // The rods used the same counter, so it has to start again from 0 or the balls could
            // miss passes.
            pass = 0;
            while (drawer.NextElementMaterialPass(true, pass))
                for (int k = 0; k < mType->mNumSides; ++k)
                {
                    const Edge3D& q = mEdges[size_t(k)];
                    if (kit && KitVertexEdge(q.mVert) != &q)
                        continue;
                    if (picking)
                        drawer.SetGLSelectionItem(32, VertIndex(model, q.mVert));
                    drawer.DrawSphere(at(q), radius);
                }
        }
        if (picking)
            drawer.ClearGLSelectionItem();
        // Rods and balls replace plain lines and points entirely, so the rest of the method is
        // skipped even if a plain batch was passed.
        return;
    }
    const float width = GetRenderSettings().edgeWidth * drawer.LineScale();
    if (plain && !picking)
    {
        // Each facelet overwrites these style fields, so a batch holds one style for all its lines
        // and points. Only facelets drawn under the same settings should share it.
        plain->edgeColor = options.mDefaultEdgeColor;
        plain->vertColor = options.mDefaultVertColor;
        plain->lineWidth = width;
        plain->pointSize = options.mVertSize * drawer.PointScale();
        for (int k = 0; showEdges && k < mType->mNumSides; ++k)
        {
            const Edge3D& q = mEdges[size_t(k)];
            const Edge3D* r = q.GetNext();
            if (!r || !drawn(q))
                continue;
            Vec3D a = at(q), b = at(*r);
            // Neighbouring facelets run along a shared edge in opposite directions. Starting at
            // the lower vertex index makes their dashes fall on each other: an edge met as 3 to 7
            // and as 7 to 3 is stored both times as 3 to 7.
            if (VertIndex(model, r->mVert) < VertIndex(model, q.mVert))
                std::swap(a, b);
            // The first index is 1 for edges that are not convex, which are dashed, and the second
            // is 1 for the user's cuts in cut mode, which are wide.
            std::vector<Vec3D>& list = plain->lines[q.IsConvex() ? 0 : 1][cutMode && (q.mFlags & kEdge3DUserCut) ? 1 : 0];
            list.push_back(a);
            list.push_back(b);
        }
        for (int k = 0; showVerts && k < mType->mNumSides; ++k)
            if (!kit || KitVertexEdge(mEdges[size_t(k)].mVert) == &mEdges[size_t(k)])
                plain->points.push_back(at(mEdges[size_t(k)]));
        return;
    }
    const bool lighting = drawer.SetLighting(false);
    if (showEdges)
    {
        const float oldWidth = drawer.SetLineWidth(width);
        for (int k = 0; k < mType->mNumSides; ++k)
        {
            const Edge3D& q = mEdges[size_t(k)];
            const Edge3D* r = q.GetNext();
            if (!r || !drawn(q))
                continue;
            // Style does not matter to a pick, so the edge gets a selection item in place of
            // dashes and width.
            if (picking)
                drawer.SetGLSelectionItem(23, Edge3D::GetRunningIndex(&q));
            else
            {
                // The pattern 0x0F0F is four on, four off; 0 is passed for a solid line. Both
                // stipple and width are set for each edge, so no edge keeps its neighbour's style.
                drawer.SetLineStipple(q.IsConvex() ? 0 : 0x0F0F);
                drawer.SetLineWidth(cutMode && (q.mFlags & kEdge3DUserCut) ? 3.0f * width : width);
            }
            Vec3D a = at(q), b = at(*r);
            if (VertIndex(model, r->mVert) < VertIndex(model, q.mVert))
                std::swap(a, b);
            DrawOneLine(drawer, a, b, options.mDefaultEdgeColor);
        }
        // Dashes are switched off and the old width returned before the points and before any
        // other caller's lines.
        drawer.SetLineStipple(0);
        drawer.SetLineWidth(oldWidth);
        if (picking)
            drawer.ClearGLSelectionItem();
    }
    if (showVerts)
    {
        const float oldSize = drawer.SetPointSize(options.mVertSize * drawer.PointScale());
        const ColorRGB& c = options.mDefaultVertColor;
        // The points below are sent without a colour of their own, so this current colour applies
        // to them.
        drawer.SetColor3f(c.r, c.g, c.b);
        for (int k = 0; k < mType->mNumSides; ++k)
        {
            const Edge3D& q = mEdges[size_t(k)];
            if (kit && KitVertexEdge(q.mVert) != &q)
                continue;
            if (picking)
                drawer.SetGLSelectionItem(32, VertIndex(model, q.mVert));
            const Vec3D p = at(q);
            drawer.DrawPoints(&p, 1);
        }
        if (picking)
            drawer.ClearGLSelectionItem();
        drawer.SetPointSize(oldSize);
    }
    drawer.SetLighting(lighting);
}

// Sends up to four groups of lines, one call each, then all points in one call. The lists are not
// emptied, so drawing the same batch twice shows everything twice.
void PlainEdgeBatch::Draw() const
{
    // Treats the two by two array as four lists in a row. An empty batch returns before it changes
    // any drawer state, which lets callers draw one without checking it first.
    if (points.empty() && std::all_of(&lines[0][0], &lines[0][0] + 4, [](const auto& l) { return l.empty(); }))
        return;
    SceneDrawer& drawer = CurrentSceneDrawer();
    const bool lighting = drawer.SetLighting(false);
    const float oldWidth = drawer.SetLineWidth(lineWidth);
    const float rgba[4] = {edgeColor.r, edgeColor.g, edgeColor.b, 1.0f};
    std::vector<float> colors;
    for (int dashed = 0; dashed < 2; ++dashed)
        for (int wide = 0; wide < 2; ++wide)
        {
            const std::vector<Vec3D>& ends = lines[dashed][wide];
            if (ends.empty())
                continue;
            // Two ends make a line, and each line has one colour of four floats: 6 ends give 3
            // lines and 12 floats.
            const int count = int(ends.size() / 2);
            colors.clear();
            for (int i = 0; i < count; ++i)
                colors.insert(colors.end(), rgba, rgba + 4);
            drawer.SetLineStipple(dashed ? 0x0F0F : 0);
            drawer.SetLineWidth(wide ? 3.0f * lineWidth : lineWidth);
            drawer.DrawLines(ends.data(), colors.data(), count);
        }
    // Stipple goes back to solid and the width to its earlier value even if no group was drawn, as
    // happens when the batch holds only points.
    drawer.SetLineStipple(0);
    drawer.SetLineWidth(oldWidth);
    if (!points.empty())
    {
        const float oldSize = drawer.SetPointSize(pointSize);
        drawer.SetColor3f(vertColor.r, vertColor.g, vertColor.b);
        drawer.DrawPoints(points.data(), int(points.size()));
        drawer.SetPointSize(oldSize);
    }
    drawer.SetLighting(lighting);
}

// Gathers the distinct corners of all given elements first and then draws them with a single call,
// passing the colour and size along instead of setting them in the drawer.
void Face3D::DrawElementVertices(const std::vector<const Face3D*>& starts, const Vec3D& offset, double scale)
{
    std::vector<Vec3D> points;
    CollectElementVertices(starts, offset, scale, points);
    if (points.empty())
        return;
    const ElementDisplayOptions& options = GetElementDisplayOptions();
    const ColorRGB& c = options.mDefaultVertColor;
    std::vector<float> rgba;
    rgba.reserve(points.size() * 4);
    for (size_t i = 0; i < points.size(); ++i)
        rgba.insert(rgba.end(), {c.r, c.g, c.b, 1.0f});
    SceneDrawer& drawer = CurrentSceneDrawer();
    drawer.DrawPoints(points.data(), rgba.data(), int(points.size()), options.mVertSize * drawer.PointScale());
}

// Adds to points without clearing it. Each start stands for its whole element, since the walk
// follows mNextOnElement until it ends or comes back to the start. Starts must not be null.
void Face3D::CollectElementVertices(const std::vector<const Face3D*>& starts, const Vec3D& offset, double scale,
                                    std::vector<Vec3D>& points)
{
    // Each corner once: a corner is shared by many facelets, and a software driver fills every big point.
    std::vector<const Vert3D*> corners;
    for (const Face3D* f : starts)
    {
        const Face3D* facelet = f;
        do
        {
            // A facelet without a type adds no corners, but the walk still goes on to the next
            // one.
            for (int k = 0; facelet->mType && k < facelet->mType->mNumSides; ++k)
                if (const Vert3D* v = facelet->mEdges[size_t(k)].mVert)
                    corners.push_back(v);
            facelet = facelet->mNextOnElement;
        } while (facelet && facelet != f);
    }
    // Also covers an empty list of starts, so the call to front() below has something to return.
    if (corners.empty())
        return;
    // Many corners lie in the model's array: marked there in one pass, in the order a sort would give;
    // sorting the corners of a whole big model took a frame tens of milliseconds.
    const Model3D* model = starts.front()->mType ? starts.front()->mType->mModel : nullptr;
    const int numVerts = model ? model->GetNumVerts() : 0;
    std::vector<bool> seen;
    // Marking pays only for many corners in a model that is not much larger: 5000 corners qualify
    // if the model has fewer than 20000 vertices. Otherwise clearing and scanning the marks would
    // cost more than it saves.
    if (corners.size() > 4096 && size_t(numVerts) < 4 * corners.size())
    {
        seen.assign(size_t(numVerts), false);
        for (const Vert3D* v : corners)
        {
            const int i = Vert3D::GetIndex(v, model);
            if (i < 0)
            {
                // A negative index means that the vertex is not in the model's array. An empty
                // list of marks then sends all corners to the sort below, which handles any
                // vertex.
                seen.clear();
                break;
            }
            seen[size_t(i)] = true;
        }
    }
    if (!seen.empty())
    {
        corners.clear();
        for (int i = 0; i < numVerts; ++i)
            if (seen[size_t(i)])
                corners.push_back(model->GetVert(i));
    }
    else
    {
        // Sorting by address brings equal pointers together, which std::unique needs, as it
        // removes only neighbours.
        std::sort(corners.begin(), corners.end());
        corners.erase(std::unique(corners.begin(), corners.end()), corners.end());
    }
    points.reserve(points.size() + corners.size());
    for (const Vert3D* v : corners)
    {
        Vec3D p;
        // The offset is in unscaled units and is added first: position 1, offset 2 and scale 3
        // give 9.
        Vec3Add(p, v->mPos, offset);
        points.push_back(Scaled(p, scale));
    }
}

// One call draws either the reflex edges or the others, depending on dashed, so a full picture
// takes two calls. With cutColours, only edges that cannot be joined or that the user has cut
// remain.
void Face3D::DrawElementEdges(const std::vector<const Face3D*>& starts, const Vec3D& offset, double scale,
                              bool dashed, bool cutColours)
{
    SceneDrawer& drawer = CurrentSceneDrawer();
    const float base = GetRenderSettings().edgeWidth * drawer.LineScale();
    const ColorRGB& edgeColor = GetElementDisplayOptions().mDefaultEdgeColor;
    // Cuts the user made are drawn wider than the rest.
    std::vector<Vec3D> ends[2];
    std::vector<float> colors[2];
    for (const Face3D* f : starts)
    {
        const Model3D* model = f->mType ? f->mType->mModel : nullptr;
        const Face3D* facelet = f;
        do
        {
            for (int k = 0; facelet->mType && k < facelet->mType->mNumSides; ++k)
            {
                Edge3D* q = &facelet->mEdges[size_t(k)];
                // Where edges coincide, the search gets the viewing direction to choose one. The
                // chosen edge replaces q for everything below: ends, dihedral and cut flags.
                if (q->mCoincEdge)
                    q = q->FindVisibleCoincEdge(
                        [&drawer](const Vec3D& p, const Vec3D& n) { return drawer.IsFacingViewer(p, n); });
                const Edge3D* next = q->GetNext();
                if (!q->mVert || !next || !next->mVert)
                    continue;
                // A dihedral of 3.5 exceeds kPi and belongs to the dashed call; 2.0 belongs to the
                // solid one. The tolerance keeps flat edges among the solid ones.
                if ((q->mDihedral > kPi + kTol) != dashed)
                    continue;
                if (cutColours && !(q->mFlags & (kEdge3DCannotJoin | kEdge3DUserCut)))
                    continue;
                ColorRGB color = edgeColor;
                size_t batch = 0;
                if (cutColours)
                {
                    const bool user = (q->mFlags & kEdge3DUserCut) != 0;
                    color = user ? ColorRGB{1.0f, 0.9f, 0.9f} : ColorRGB{1.0f, 0.7f, 0.7f};
                    batch = user ? 1 : 0;
                }
                const Vert3D* a = q->mVert;
                const Vert3D* b = next->mVert;
                // The same order by vertex index as in DrawEdgesAndVerts, so both facelets of an
                // edge lay their dashes on the same places.
                if (VertIndex(model, b) < VertIndex(model, a))
                    std::swap(a, b);
                Vec3D pa, pb;
                Vec3Add(pa, a->mPos, offset);
                Vec3Add(pb, b->mPos, offset);
                ends[batch].push_back(Scaled(pa, scale));
                ends[batch].push_back(Scaled(pb, scale));
                colors[batch].insert(colors[batch].end(), {color.r, color.g, color.b, 1.0f});
            }
            facelet = facelet->mNextOnElement;
        } while (facelet && facelet != f);
    }
    if (ends[0].empty() && ends[1].empty())
        return;
    if (dashed)
        drawer.SetLineStipple(0x0F0F);
    // Batch 0 goes out at the line width already set in the drawer; only the user's cuts change
    // it.
    for (size_t batch = 0; batch < 2; ++batch)
    {
        if (ends[batch].empty())
            continue;
        // The extra 2 is added before scaling: an edge width of 1 with a line scale of 2 gives 6,
        // against 2 for base.
        if (batch == 1)
            drawer.SetLineWidth((GetRenderSettings().edgeWidth + 2.0f) * drawer.LineScale());
        drawer.DrawLines(ends[batch].data(), colors[batch].data(), int(ends[batch].size() / 2));
    }
    // The width is set to base, worked out from the settings, rather than to a value read from the
    // drawer.
    if (!ends[1].empty())
        drawer.SetLineWidth(base);
    if (dashed)
        drawer.SetLineStipple(0);
}

// Draws the text first, then edges and vertices, then sphere arcs and cell lines, and last the
// glued tabs. A caller that passes run shares one unlit stretch among many facelets; it must end
// that stretch itself, and the tabs are then not drawn here.
void Face3D::DrawFoldedExtras(Model3D* model, PlainEdgeBatch* plain, ScopedUnlitRun* run)
{
    SceneDrawer& drawer = CurrentSceneDrawer();
    const double scale = model && model->mPoly ? model->mPoly->mDisplayScale : 1.0;
    // Lighting goes off only for what is drawn unlit: a switch at every facelet splits a big net's
    // run of triangles into a draw each and revalidates the driver's state as often.
    ScopedUnlitRun own(drawer);
    bool unlit = false;
    // May be called before each unlit item, as only the first call has an effect. A facelet that
    // draws nothing unlit never touches the lighting.
    const auto beginUnlit = [&] {
        if (unlit)
            return;
        unlit = true;
        (run ? *run : own).Begin();
        drawer.SetColor3f(kLabelColor.r, kLabelColor.g, kLabelColor.b);
    };
    char text[64];
    const int diagnostic = GetDiagnosticLabelFlags();
    if (diagnostic & kDiagnosticFaceletGroup)
    {
        beginUnlit();
        const int number = (diagnostic & kDiagnosticFaceletNumbers) ? GetIndex(this) : Face3DType::GetIndex(mType);
        std::snprintf(text, sizeof text, "%d", number);
        drawer.DrawRasterText(text, Scaled(GetFoldedCentroid(), scale));
    }
    const UnitSettings& units = GetUnitSettings();
    if (units.mNetEdgeData)
    {
        beginUnlit();
        std::string label;
        for (int k = 0; k < mType->mNumSides; ++k)
        {
            const Edge3D& e = mEdges[size_t(k)];
            const Edge3D* p = e.GetPrev();
            const Edge3D* next = e.GetNext();
            if (!p || !next)
                continue;
            // The side that starts at p ends at e, so its label goes to the midpoint of those two
            // corners.
            if (p->GetLabel(label))
            {
                Vec3D mid;
                Vec3Midpoint(mid, p->mFoldedPos, e.mFoldedPos);
                drawer.DrawRasterText(label.c_str(), Scaled(mid, scale));
            }
            if (units.mNetEdgeData & kNetFaceAngles)
            {
                // The angle is measured on the flat net's positions, where it can be taken in two
                // dimensions, while the text is placed at the folded corner.
                units.FormatAngle(text, sizeof text, FaceAngleAt(p->mNetPos, e.mNetPos, next->mNetPos), "\xC2\xB0");
                Vec3D d1, d0, at;
                Vec3Sub(d1, next->mFoldedPos, e.mFoldedPos);
                Vec3Sub(d0, e.mFoldedPos, p->mFoldedPos);
                // The difference of the two sides points into a convex corner. For p (0,0), e
                // (1,0) and next (1,1) it is (-1, 1), and a tenth of it puts the text at (0.9,
                // 0.1).
                Vec3Sub(d1, d1, d0);
                Vec3AddScaled(at, e.mFoldedPos, 0.1, d1);
                drawer.DrawRasterText(text, Scaled(at, scale));
            }
        }
    }
    const ElementDisplayOptions& options = GetElementDisplayOptions();
    if (!(options.mSpheresAndCylinders && GetMouseMode() != kMouseModeCutEdges && !drawer.IsPicking()))
    {
        // Gathered even alone: a line state change at each edge made the driver draw every line
        // on its own, twice a facelet under the stencil.
        PlainEdgeBatch own;
        // With a caller's batch nothing is drawn here, so lighting can stay on. Picking ignores
        // the batch and draws at once, so it needs the unlit state after all.
        if (!plain || drawer.IsPicking())
            beginUnlit();
        DrawEdgesAndVerts(kFaceDrawFolded, model, scale, nullptr, plain ? plain : &own);
        // Stays empty when the caller's batch took the lines or when picking drew them directly;
        // drawing it then does nothing.
        own.Draw();
    }
    // Printing enters regardless of the screen options, since cell lines have a print setting of
    // their own. Both methods check their own options again.
    if (!drawer.IsPicking() &&
        ((GetSphereOptions().showIntersectionsOnNets && FirstIntersectionSphere()) || GetStellationSettings().showCellLines ||
         drawer.IsPrinting()))
    {
        beginUnlit();
        DrawSphereArcs(true, scale);
        DrawCellLines(true, scale);
    }
    if (run)
        return;
    // The glued tabs are lit.
    own.End();
    DrawTabsGluedUnder(*this, scale);
}

// Cuts a sphere about the origin with the element's plane. With radius 5 and the plane at distance
// 3, the circle's radius is the root of 25 - 9, which is 4. Returns the number of circles, 0 or 1,
// and leaves the outputs untouched on 0.
int Face3D::SphereCircle(double radius, Vec3D& centre, double& circleRadius) const
{
    if (!mElement || radius <= 0.0)
        return 0;
    // About the foot of the perpendicular: the centroid of a face that is not regular lies elsewhere.
    const double d = Vec3Length(mElement->mCentre);
    // A sphere that only touches the plane, or misses touching it by less than the tolerance,
    // gives no circle, so callers do not get one of almost no size.
    if (radius * radius - kTol < d * d)
        return 0;
    centre = mElement->mCentre;
    circleRadius = std::sqrt(std::max(0.0, radius * radius - d * d));
    return 1;
}
