#pragma once

#include "kernel/ColorRGB.h"
#include "kernel/SceneTextReach.h"
#include "kernel/Vec2D.h"
#include "kernel/Vec3D.h"
#include "kernel/View4D.h"

#include <cstdint>

class FaceImage;
class Poly;
struct FaceTexMapping;

// How the model's drawing code (elements, diagrams, labels) draws into the view that is drawing. The
// view installs itself for the length of its drawing (ScopedSceneDrawer); the rendering layer draws
// with GL, tests install a RecordingSceneDrawer. With none installed nothing is drawn and the
// queries answer as for a plain view that is not picking or printing.
// The shapes a drawer may keep for DrawSharedShape.
enum SharedShape
{
    kSharedKitRodFaceted,
    kSharedKitRodSmooth,
    // Per panel kind (4): its face, its rim, the wall of its middle hole, and the runs of those
    // drawn under one culling (face, rim and wall; rim and wall; face and rim).
    kSharedKitPanel,
    // The rods again, a third as many steps round their ends: for rods a few pixels across, whose
    // full ends cost a small model's frame seconds on a software renderer.
    kSharedKitRodFacetedCoarse = kSharedKitPanel + 24,
    kSharedKitRodSmoothCoarse,
    kSharedShapeCount
};

class SceneDrawer
{
public:
    virtual ~SceneDrawer() = default;

    // The colour of lines and points, through the view's rules (white in the all-white mode).
    virtual void SetColor3f(float r, float g, float b) = 0;
    void SetColor3fv(const float rgb[3]) { SetColor3f(rgb[0], rgb[1], rgb[2]); }
    virtual void SetColor4f(float r, float g, float b, float a) = 0;
    void SetColor4(const ColorRGB& color, float alpha) { SetColor4f(color.r, color.g, color.b, alpha); }

    // Colour and material (ambient and diffuse) of the filled primitives that follow.
    virtual void SetMaterialColor4f(float r, float g, float b, float a) = 0;
    void SetMaterialColor(const ColorRGB& c) { SetMaterialColor4f(c.r, c.g, c.b, 1.0f); }
    void SetMaterialColor3f(float r, float g, float b) { SetMaterialColor4f(r, g, b, 1.0f); }
    void SetMaterialColor4(const float rgba[4]) { SetMaterialColor4f(rgba[0], rgba[1], rgba[2], rgba[3]); }
    // Packed 0x00BBGGRR.
    void SetMaterialColorRGB(uint32_t rgb);

    // 0 none, 1 screen door, 2 alpha blending, 3 additive; returns the previous mode.
    virtual int SetBlendMode(int mode) = 0;
    virtual void SetDepthMode(bool on) = 0;
    virtual bool GetDepthMode() const = 0;
    // Returns the previous wish.
    virtual bool SetLighting(bool on) = 0;
    // With false: lighting off; answers whether it was on.
    virtual bool UseDefaultLights(bool on) = 0;
    // With true: the rainbow light set; with false: lighting back on (the other half of
    // UseDefaultLights(false)).
    virtual void UseRainbowLights(bool on) = 0;
    virtual void DisableTexture() = 0;
    // Texturing on when the current font draws from a texture, off otherwise.
    virtual void ApplyFontTextureState() = 0;

    // A circle in the plane through centre perpendicular to normal; startAxis may be null.
    virtual void DrawCircle3D(const Vec3D& centre, const Vec3D& normal, double radius, int segments, bool filled,
                              const Vec3D* startAxis) = 0;
    // One label in the scene, with the label markup; flags 0x800: the selected element.
    virtual void DrawSceneText(uint32_t settings, const Vec3D& anchor, double size, const char* text, int flags,
                               const Vec3D& normal, const Vec3D* direction) = 0;
    // True while the view keeps the model's shapes between frames and draws its labels apart, each
    // frame: labels face the camera, shapes only move with it.
    virtual bool LeavesModelLabels() const { return false; }
    // Which texts of these settings could be read as the view draws now; taken once before a list of
    // labels, so that a big model lays out only the labels that can show.
    virtual SceneTextReach GetSceneTextReach(uint32_t /*settings*/) { return SceneTextReach(); }
    // The same for raster texts, which keep their size in pixels: only their place counts.
    virtual SceneTextReach GetRasterTextReach() { return SceneTextReach(); }
    // Scene texts drawn after it show only where they cover the outline (its corners in order, as
    // drawn) on screen; fewer than three corners lift the limit.
    virtual void SetTextClip(const Vec3D* /*outline*/, int /*count*/) {}
    // The text at the point in the colour (white when null) and the three axes scaled by length.
    virtual void DrawAxisTriad(const char* text, const Vec3D& point, const Vec3D& xAxis, const Vec3D& yAxis,
                               const Vec3D& zAxis, double length, const ColorRGB* color) = 0;
    // A line with an arrow head at each end.
    virtual void DrawDoubleArrow(const Vec3D& from, const Vec3D& to, double headSize) = 0;
    // The dash pattern of the lines drawn after it (16 bits, 0 solid).
    virtual void SetLineStipple(int /*pattern*/) {}
    // Width of the lines drawn after it, in pixels; answers the width it replaces.
    virtual float SetLineWidth(float width) = 0;
    // One batch of separate segments: segment i runs from ends[2i] to ends[2i + 1] in the colour
    // rgba[4i .. 4i + 3], which passes the rules of SetColor4f.
    virtual void DrawLines(const Vec3D* ends, const float* rgba, int count) = 0;
    // One batch of count plain triangles (corners 3i .. 3i + 2) in the current colour.
    virtual void DrawTriangles(const Vec3D* corners, int count) = 0;
    // The normal of the filled primitives that follow.
    virtual void SetNormal(const Vec3D& normal) = 0;
    // One open line strip through the points in the current colour.
    virtual void DrawLineStrip(const Vec3D* points, int count) = 0;
    // Size of the points drawn after it, in pixels; answers the size it replaces.
    virtual float SetPointSize(float size) = 0;
    // One batch of points in the current colour.
    virtual void DrawPoints(const Vec3D* points, int count) = 0;
    // One batch of points of the given size in pixels, point i in the colour rgba[4i .. 4i + 3].
    virtual void DrawPoints(const Vec3D* /*points*/, const float* /*rgba*/, int /*count*/, float /*size*/) {}
    // Empties the depth buffer, so that what follows is drawn over the scene.
    virtual void ClearDepthBuffer() {}
    // Polygon offset of filled faces (off: coplanar lines may fight with the face); the depth test.
    // Both answer the previous state.
    virtual bool SetPolygonOffsetFill(bool on) { return on; }
    virtual bool SetDepthTest(bool on) { return on; }
    // Depth writes; answers the previous state.
    virtual bool SetDepthMask(bool on) { return on; }
    // The depth units by which filled faces are pushed back.
    virtual float GetPolygonOffsetUnits() const { return 0.0f; }
    virtual void SetPolygonOffsetUnits(float /*units*/) {}
    // Whether faces and the lines lying on them go through the coplanar stencil steps, and one of
    // those steps: 1 what is drawn next marks the stencil; 2 what is drawn next shows only where
    // unmarked; 3 the first drawing, repeated, clears the marks without drawing; 4 back to normal.
    virtual bool UsesCoplanarStencil() const { return false; }
    virtual void PrepareCoplanarStencil(int /*step*/) {}
    // Faces drawn while on are pushed back as the polygon offset method pushes them, so that lines
    // on them drawn after stay in front without the stencil; answers the previous state.
    virtual bool PushFacesBehindLines(bool /*on*/) { return false; }
    // Bitmap text at a point of the scene, line under line. The depth test, when on, applies to the
    // point alone: the text shows whole when the point is visible and not at all when it is hidden.
    virtual void DrawRasterText(const char* /*text*/, const Vec3D& /*point*/) {}
    // Bitmap texts drawn between these may wait for the outermost end and then go over what was
    // drawn meanwhile, still each shown or hidden by its point: a drawer that tests each point
    // against the depth buffer then reads it once for all of them.
    virtual void BeginRasterTextBatch() {}
    virtual void EndRasterTextBatch() {}
    // Bitmap text at a point of a 2D diagram; flags 1 centres it.
    virtual void DrawTextAtPoint(const char* text, const Vec2D& point, int flags) = 0;

    // ---- Solid elements: spheres, rods and the panels of the construction kit ----
    virtual void DrawSphere(const Vec3D& /*centre*/, double /*radius*/) {}
    // Spheres of one radius, each as DrawSphere draws it; a drawer may draw them together.
    virtual void DrawSpheres(const Vec3D* centres, int count, double radius)
    {
        for (int i = 0; i < count; ++i)
            DrawSphere(centres[i], radius);
    }
    // The view's own cylinder between the two points, each end moved in by gap; startAxis (may be
    // null) turns the seam; flags 1 closes both ends.
    virtual void DrawCylinder(const Vec3D& /*from*/, const Vec3D& /*to*/, double /*radius*/, double /*gap*/,
                              const Vec3D* /*startAxis*/, int /*flags*/)
    {
    }
    // Cylinders of one radius, gap and flags, each as DrawCylinder draws it: cylinder i runs from
    // ends[2i] to ends[2i + 1] with start axis startAxes[i] (startAxes may be null); a drawer may
    // draw them together.
    virtual void DrawCylinders(const Vec3D* ends, const Vec3D* startAxes, int count, double radius, double gap,
                               int flags)
    {
        for (int i = 0; i < count; ++i)
            DrawCylinder(ends[2 * i], ends[2 * i + 1], radius, gap, startAxes ? &startAxes[i] : nullptr, flags);
    }
    // A strip of quads: points 2i and 2i + 1 lie across it, each with its normal; tex (may be null)
    // gives their texture coordinates.
    virtual void DrawQuadStrip(const Vec3D* /*points*/, const Vec3D* /*normals*/, const Vec2D* /*tex*/,
                               int /*count*/)
    {
    }
    // A filled fan around the first point, with the current normal and material.
    virtual void DrawTriangleFan(const Vec3D* /*points*/, int /*count*/) {}
    // A shape drawn once in its own unit frame and placed many times: frame (column-major, 4 x 4)
    // takes the unit frame to the scene, normals as GL takes them (inverse transpose, then made
    // unit). A drawer that keeps shapes calls draw(shape) when it has none of this version yet and
    // places what it drew; false: it keeps none, and the caller draws the shape in place itself.
    virtual bool DrawSharedShape(int /*shape*/, uint64_t /*version*/, const double /*frame*/[16],
                                 void (*/*draw*/)(int))
    {
        return false;
    }
    // Shared shapes placed as DrawSharedShape places them, all in one draw: placement i puts
    // shapes[i] by frames[16i .. 16i + 15] in the colour rgba[4i .. 4i + 3] (null: the current
    // colour, which the colours otherwise leave as the last one's). False: the drawer drew none.
    virtual bool DrawSharedShapes(const int* /*shapes*/, uint64_t /*version*/, const double* /*frames*/,
                                  const float* /*rgba*/, int /*count*/, void (*/*draw*/)(int))
    {
        return false;
    }
    // Both answer the previous state. Cull mode 0 none, 1 back faces, 2 front faces.
    virtual bool SetSmoothShading(bool on) { return on; }
    virtual int SetCullMode(int /*mode*/) { return 0; }
    // Grey specular colour of the filled primitives that follow.
    virtual void SetMaterialSpecular(float /*grey*/) {}
    // The material passes of spheres (sphere true) or rods: start with pass 0 and draw while the
    // answer is true; the last call ends the material.
    virtual bool NextElementMaterialPass(bool /*sphere*/, int& pass) { return pass++ == 0; }
    // Non-zero while a transparency style is pushed for highlight drawing.
    virtual int PushedBlendDepth() const { return 0; }

    virtual bool IsFacingViewer(const Vec3D& point, const Vec3D& normal) = 0;
    // Whether a kit rod from a to b of the radius takes its coarse ends: a few pixels across on
    // the screen. Shared shapes and drawing in place decide alike.
    virtual bool DrawsCoarseKitRod(const Vec3D& /*a*/, const Vec3D& /*b*/, double /*radius*/) { return false; }
    // True while the backs of the faces are drawn in their fronts' colours.
    virtual bool DrawsBacksAsFronts() const { return false; }
    // Where the points land in the window as the view draws now, in pixels; false when the drawer
    // cannot say or a point lies at or behind the eye.
    virtual bool WindowPoints(const Vec3D* /*points*/, int /*count*/, Vec2D* /*window*/) { return false; }
    // Where the eye is, in the model's coordinates.
    virtual Vec3D GetEyePosition() const { return Vec3D{0.0, 0.0, 1e6}; }

    // Names what is drawn next for picking: item type and index come back from a pick.
    virtual void SetGLSelectionItem(int itemType, int index) = 0;
    virtual void ClearGLSelectionItem() = 0;

    // Every filled triangle of the model: drawn at once when opaque, else queued until the end of the
    // scene. flags: 1 draw at once, 2 queue before the sorted ones, 4 after them. Answers true when
    // drawn at once.
    virtual bool AddTriangle(const Vec3D corners[3], const Vec3D& normal, const float rgba[4], unsigned flags,
                             double scale, FaceImage* image, const FaceTexMapping* mapping,
                             const Vec3D* texPoints) = 0;

    // The view's state.
    // The view as the shell names it (kernel/Shell.h); null for a drawer that is no view.
    virtual void* ShellView() const { return nullptr; }
    virtual bool IsPicking() const = 0;
    // What a pick looks for (kPickMask...); 0 when not picking.
    virtual int PickMask() const { return 0; }
    virtual bool FacetsPicked() const = 0;
    // The pick takes the corners of the faceted polyhedron being built.
    virtual bool FacetPointsPicked() const { return false; }
    virtual bool IsPrinting() const = 0;
    // True while a printed net page is drawn in the page's own units (twips): sizes given in model
    // units are turned into them. A model pane printed as its picture draws in model units.
    virtual bool DrawsPageUnits() const { return false; }
    // False while a picture of the model is drawn for a file: the selection is the user's, not the
    // model's.
    virtual bool ShowsSelection() const { return true; }
    virtual int ViewTypeCode() const = 0;
    // The program's all-white switch or the view's own.
    virtual bool AllWhiteMode() const = 0;
    virtual float LineScale() const = 0;
    virtual float PointScale() const = 0;
    // Pixels per unit of a flat 2D pane (0 for a drawer that shows no 2D pane).
    virtual double PixelsPerUnit2D() const { return 0.0; }

    // What the model view that draws knows of its scene; a drawer that is no model view answers as
    // one showing the base side of a model of radius 1.
    // The radius of what the view shows (the largest vertex distance of the shown model, with its
    // stellation, dual, morph and 4D cases).
    virtual double GetViewRadius(int /*mode*/) const { return 1.0; }
    virtual bool ShowsDual() const { return false; }
    // The model the view draws, whose display scale and sphere and rod sizes the drawing takes;
    // null for a drawer that shows none (the drawing then uses scale 1 and the global sizes).
    virtual Poly* DrawnModel() const { return nullptr; }
    // The pane's 4D projection; null for a drawer that is no model pane (a 4D model then projects
    // as an unturned perspective pane of the view radius).
    virtual const View4D* GetView4D() const { return nullptr; }
    // The measurement's picked points of a 2D diagram with their numbers; entries whose x is the
    // largest double are unset.
    virtual void Draw2DDiagram(const Vec3D* /*points*/, int /*count*/) {}
};

// Flag of DrawSceneText: the label of the selected element.
inline constexpr int kSceneTextSelected = 0x800;

// Bits of PickMask.
inline constexpr int kPickMaskFaces = 0x1;
inline constexpr int kPickMaskVertices = 0x40;
inline constexpr int kPickMaskFacesToo = 0x400;
inline constexpr int kPickMaskEdges = 0x1000;

// Flags of AddTriangle.
inline constexpr unsigned kTriangleDrawNow = 1;
inline constexpr unsigned kTriangleQueueBefore = 2;
inline constexpr unsigned kTriangleQueueAfter = 4;

// The rule every drawer follows: a triangle is drawn at once when it is opaque (alpha at least 1 and
// no image whose texture has an alpha channel), when asked to, or while the view picks (so picking
// never depends on the queue); otherwise it waits for the end of the scene.
bool DrawsTriangleAtOnce(const float rgba[4], unsigned flags, const FaceImage* image, bool picking);

// The drawer of the view that is drawing; a silent one when none is.
SceneDrawer& CurrentSceneDrawer();
bool IsSceneDrawerInstalled();
// Installs a drawer (null: none); returns the previous one.
SceneDrawer* SetSceneDrawer(SceneDrawer* drawer);

class ScopedSceneDrawer
{
public:
    explicit ScopedSceneDrawer(SceneDrawer* drawer) : mPrevious(SetSceneDrawer(drawer)) {}
    ~ScopedSceneDrawer() { SetSceneDrawer(mPrevious); }
    ScopedSceneDrawer(const ScopedSceneDrawer&) = delete;
    ScopedSceneDrawer& operator=(const ScopedSceneDrawer&) = delete;

private:
    SceneDrawer* mPrevious;
};

// Lighting off from the first Begin to the end of the scope: unlit things drawn as one run switch it
// once, where a switch each splits the lit triangles around them into a draw each.
class ScopedUnlitRun
{
public:
    explicit ScopedUnlitRun(SceneDrawer& drawer) : mDrawer(drawer) {}
    ~ScopedUnlitRun() { End(); }
    ScopedUnlitRun(const ScopedUnlitRun&) = delete;
    ScopedUnlitRun& operator=(const ScopedUnlitRun&) = delete;
    void Begin()
    {
        if (mBegun)
            return;
        mBegun = true;
        mLighting = mDrawer.SetLighting(false);
    }
    void End()
    {
        if (mBegun)
            mDrawer.SetLighting(mLighting);
        mBegun = false;
    }

private:
    SceneDrawer& mDrawer;
    bool mBegun = false;
    bool mLighting = true;
};

// Opens a batch of bitmap texts on the current drawer for its lifetime.
class ScopedRasterTextBatch
{
public:
    ScopedRasterTextBatch() : mDrawer(CurrentSceneDrawer()) { mDrawer.BeginRasterTextBatch(); }
    ~ScopedRasterTextBatch() { mDrawer.EndRasterTextBatch(); }
    ScopedRasterTextBatch(const ScopedRasterTextBatch&) = delete;
    ScopedRasterTextBatch& operator=(const ScopedRasterTextBatch&) = delete;

private:
    SceneDrawer& mDrawer;
};
