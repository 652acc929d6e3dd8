// Raster text, text boxes and the sized primitives (spheres, arrows) of OpenGLView.

#include "render/OpenGLView.h"

#include "kernel/RenderSettings.h"
#include "kernel/SineTable.h"
#include "kernel/Tolerance.h"
#include "platform/GLCanvasWindow.h"
#include "render/DrawPrimitives.h"
#include "render/FontCache.h"
#include "render/GLContextState.h"
#include "render/GLFont.h"
#include "render/ImmediatePrimitives.h"
#include "render/RasterText.h"
#include "render/SceneText.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace
{
// Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
int RoundedInt(double v)
{
    return int(std::lround(v));
}

// Moves the raster position by whole pixels.
void MoveRaster(float dx, float dy)
{
    // An empty bitmap draws nothing but still advances the raster position in window pixels.
    // Unlike glRasterPos this keeps the position valid when it moves outside the view, so text
    // partly off the edge still shows.
    glBitmap(0, 0, 0.0f, 0.0f, dx, dy, nullptr);
}

// The lines of the text from the raster position down, each centred on it or starting there.
void DrawLinesFromRaster(const OpenGLView& view, const char* text, bool centred)
{
    const std::vector<std::string> lines = SplitTextLines(ToLatin1(text).c_str());
    // A centred block is raised by half its height less one line: with two lines the first stays
    // at the raster position and the second goes below it.
    const float height = float(view.GetTextHeight());
    // The offsets are whole pixels, whatever the projection: moving the raster position keeps them so.
    if (centred)
        MoveRaster(0.0f, height * float(lines.size()) / 2.0f - height);
    for (const std::string& line : lines)
    {
        // Calling the lists advances the raster by the line's width, so the way back takes off
        // both moves. A width of 21 shifts by -10, the text ends at 11, and moving by -11 returns
        // to the start column, one line lower.
        const float width = float(view.MeasureLine(line));
        const float shift = centred ? -std::floor(width / 2.0f) : 0.0f;
        MoveRaster(shift, 0.0f);
        CallRasterLists(line);
        MoveRaster(-shift - width, -height);
    }
}

// Puts the raster position at pixel (x, y) of a projection of w by h pixels over the viewport, at
// its middle depth, as glRasterPos would but in window coordinates where the driver can. False where
// the pixel lies outside, where a raster position would be invalid and its text not drawn.
bool SetRasterToPanePixel(double x, double y, int w, int h)
{
    // The edges themselves count as inside. Sizes of zero or less are refused here too, as they
    // divide further down.
    if (x < 0.0 || x > w || y < 0.0 || y > h || w <= 0 || h <= 0)
        return false;
    // The viewport may differ from the pane in size or origin: in a pane 400 wide shown on 800
    // pixels, x = 100 lands 200 pixels from the viewport's left edge.
    GLint viewport[4] = {0, 0, w, h};
    glGetIntegerv(GL_VIEWPORT, viewport);
    // The fallback goes through the current matrices, so the caller must already have loaded a
    // pixel projection of w by h, as DrawTextBox does.
    if (!SetWindowRasterPos(viewport[0] + x * viewport[2] / w, viewport[1] + y * viewport[3] / h, 0.5))
        glRasterPos2d(x, y);
    return true;
}
}  // namespace

// ---- Text ----

int OpenGLView::GetTextHeight() const
{
    // Without a font of its own the view takes 13 pixels a line, and GetRasterListBase gives the
    // shared list base.
    return mRasterFont ? mRasterFont->GetTextHeight() : 13;
}

unsigned OpenGLView::GetRasterListBase() const
{
    return mRasterFont ? mRasterFont->GetListBase() : kRasterFontListBase;
}

int OpenGLView::MeasureLine(const std::string& latin1) const
{
    return mRasterFont ? mRasterFont->LineWidth(latin1) : 0;
}

// The width is that of the widest line and the height counts whole lines. Null or empty text
// measures zero by zero. Without a raster font the width is zero as well, since MeasureLine then
// returns 0.
void OpenGLView::MeasureText(const char* text, int& width, int& height) const
{
    width = height = 0;
    if (!text || !*text)
        return;
    const std::vector<std::string> lines = SplitTextLines(ToLatin1(text).c_str());
    for (const std::string& line : lines)
        width = std::max(width, MeasureLine(line));
    height = int(lines.size()) * GetTextHeight();
}

void OpenGLView::DrawTextAt(const char* text, double x, double y, bool centred)
{
    if (!text || !*text || !IsRasterTextEnabled())
        return;
    // The point goes through the current matrices. Where it is clipped the raster position becomes
    // invalid and GL drops the text.
    glRasterPos2d(x, y);
    DrawLinesFromRaster(*this, text, centred);
}

void OpenGLView::DrawTextAtPoint(const char* text, const Vec2D& point, int flags)
{
    NoteViewBound();
    DrawTextAt(text, point.x, point.y, (flags & 1) != 0);
}

// Draws text over a filled box in pane pixels counted from the bottom left. The pixel projection
// and the identity modelview stay loaded and the depth function ends as GL_LEQUAL, whatever it
// was, so a caller that goes on with the scene must load its own matrices. When nothing is drawn a
// default box is returned.
ViewTextBox OpenGLView::DrawTextBox(const char* text, double x, double y, const float color[3], int flags,
                                    float alpha)
{
    ViewTextBox box;
    if (!text || !*text || !IsRasterTextEnabled())
        return box;
    const bool lighting = SetLighting(false);
    const int w = mViewport[2], h = mViewport[3];
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, w, 0, h, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDepthFunc(GL_ALWAYS);
    int width = 0, height = 0;
    MeasureText(text, width, height);
    const int textHeight = GetTextHeight();
    if (flags & 1)
        x -= width / 2;
    if (flags & 2)
        y += (height + 6) / 2 - textHeight;
    // top is the smaller number, since y grows upwards. Two lines of 13 with y = 100 give a top of
    // 81 and a bottom of 113. The sides stand 2 pixels clear of the text.
    box.left = RoundedInt(x) - 2;
    box.top = textHeight + RoundedInt(y) - height - 6;
    box.right = RoundedInt(x) + width + 2;
    box.bottom = textHeight + RoundedInt(y);
    const int blend = SetBlendMode(2);
    // The box takes the complement of the text's colour, so white text stands on black. Only the
    // box uses alpha; the text is opaque.
    SetColor4f(1.0f - color[0], 1.0f - color[1], 1.0f - color[2], alpha);
    PrimitiveRect(box.left, box.top, box.right, box.bottom);
    SetColor3f(color[0], color[1], color[2]);
    // Where the text would start outside the pane the box is still drawn but the text is left out.
    if (SetRasterToPanePixel(x, y, w, h))
        DrawLinesFromRaster(*this, text, false);
    SetBlendMode(blend);
    glDepthFunc(GL_LEQUAL);
    SetLighting(lighting);
    return box;
}

// One switch shared by the views. The reference is there to read and to set, and while it is false
// the view texts are neither drawn nor given any height.
bool& OpenGLView::ViewTextsEnabled()
{
    static bool enabled = true;
    return enabled;
}

namespace
{
// The indent grows with the pane without a jump: 1 up to 91 pixels, 10 at 100, 29 at 119 and 30
// from 120 on.
int ViewTextIndent(int width)
{
    return width <= 91 ? 1 : width < 120 ? width - 90 : 30;
}
}  // namespace

// The room is what remains right of the text's left edge, less 4 pixels. In a pane 400 wide, kind
// 3 with dx = 0 starts at 30 and wraps at 366. The indent must match the one DrawViewText uses, or
// the text would run past the edge.
std::string OpenGLView::WrapViewText(int kind, const char* text, int dx, int width) const
{
    // Notes wrap within the pane rather than run past its edge.
    const int room = width - (kind == 1 || kind == 3 ? ViewTextIndent(width) : 1) - dx - 4;
    return WrapTextLines(text, room, [this](const std::string& line) { return MeasureLine(ToLatin1(line.c_str())); });
}

// Counts the lines after wrapping, so it must be given the same dx and width as the drawing. Zero
// means that no text takes up room.
int OpenGLView::ViewTextHeight(int kind, const char* text, int dx, int width) const
{
    if (!text || !*text || !ViewTextsEnabled())
        return 0;
    return CountTextLines(WrapViewText(kind, text, dx, width).c_str()) * GetTextHeight();
}

// Works out how far a note of kind 3 must move down to clear the texts at the top. dy is zero or
// negative. False means that the moved note's box would reach below the pane; dy is set even then.
bool OpenGLView::NoteShiftBelow(const char* text, int topHeight, int& dy) const
{
    dy = 0;
    if (topHeight <= 0 || !text || !*text || !ViewTextsEnabled())
        return true;
    const int h = mViewport[3];
    const int textHeight = GetTextHeight();
    const int lines = CountTextLines(WrapViewText(3, text, 0, mViewport[2]).c_str());
    // As DrawViewText and DrawTextBox place them, in pixels up from the bottom: the note's first
    // line and its box's top edge, and the lower edge of the top texts' box, with a gap.
    const int base = std::min((textHeight * (lines - 2) + h) / 2, h + 1 - textHeight);
    // With h = 400, lines of 13 and a note of two lines, base is 200 and noteTop 213. Top texts
    // 200 high end at 192, so dy is -21, and the note's box ends at 160, still inside the pane.
    const int noteTop = base + textHeight;
    const int topTextsBottom = h - 6 - topHeight - 2;
    if (noteTop <= topTextsBottom)
        return true;
    dy = topTextsBottom - noteTop;
    return noteTop + dy - lines * textHeight - 6 >= 0;
}

ViewTextBox OpenGLView::DrawViewText(int kind, const char* text, const float color[3], int dx, int dy,
                                     float alpha)
{
    if (!ViewTextsEnabled())
        return ViewTextBox();
    // Wrapping comes first, as the places below depend on the number of lines.
    const int w = mViewport[2], h = mViewport[3];
    const int textHeight = GetTextHeight();
    const int indent = ViewTextIndent(w);
    const std::string wrapped = WrapViewText(kind, text, dx, w);
    text = wrapped.c_str();
    const int lines = CountTextLines(text);
    // base is where the first line stands, counted from the bottom of the pane. Kind 0 hangs from
    // the top and kind 1 starts two lines below that. Kind 2 grows upwards: three lines of 13
    // start at 28, so the last stands at 2. Other kinds are centred, but held down so that a long
    // text does not start above the pane.
    int left = 1, base = 0;
    switch (kind)
    {
    case 0:
        base = h + 1 - textHeight;
        break;
    case 1:
        base = h + 1 - 3 * textHeight;
        left = indent;
        break;
    case 2:
        base = textHeight * (lines - 1) + 2;
        break;
    default:
        base = std::min((textHeight * (lines - 2) + h) / 2, h + 1 - textHeight);
        left = indent;
        break;
    }
    return DrawTextBox(text, left + dx, base + dy, color, 0, alpha);
}

// ---- 2D and 3D shapes ----

void OpenGLView::DrawClippedLine2D(const Vec2D& p, const Vec2D& q)
{
    // The ends are copied because clipping moves them in place. A line wholly outside the visible
    // rectangle draws nothing.
    Vec2D a = p, b = q;
    if (!ClipLine2D(a, b, Vec2D{mVisLeft, mVisBottom}, Vec2D{mVisRight, mVisTop}))
        return;
    BeginPrimitive(GL_LINES);
    PrimitiveVertex(a.x, a.y);
    PrimitiveVertex(b.x, b.y);
    EndPrimitive();
}

void OpenGLView::DrawArrowHead3D(const Vec3D& from, const Vec3D& tip, double size)
{
    ::DrawArrowHead3D(from, tip, size, mBackward);
}

void OpenGLView::DrawDoubleArrow3D(const Vec3D& a, const Vec3D& b, double size)
{
    ::DrawDoubleArrow3D(a, b, size, mBackward);
}

// Gives the square of the diameter on screen in pixels: a radius that projects to 5 pixels gives 4
// * 25 = 100, which is 10 squared. The radius is laid along mRight so that it is seen at full
// length. Squares save a root, so thresholds compared with this must be squared too.
double OpenGLView::ScreenSizeMeasure(const Vec3D& centre, double radius)
{
    NoteViewBound();
    Vec3D edge, a, b;
    Vec3AddScaled(edge, centre, radius, mRight);
    ProjectToWindow(a, centre);
    ProjectToWindow(b, edge);
    const double dx = b.x - a.x, dy = b.y - a.y;
    return 4.0 * (dx * dx + dy * dy);
}

// The steps lie at 5, 10, 20 and 60 pixels across. Each value returned must be in kSphereLevels,
// as the loops that look it up have no other end.
int OpenGLView::SphereSubdivisions(double measure) const
{
    if (mOffscreen)
        return 8;
    return measure < 25 ? 2 : measure < 100 ? 3 : measure < 400 ? 4 : measure < 3600 ? 6 : 8;
}

// The steps lie at 1, 2, 10 and 30 pixels across. A picture made offscreen takes the finest count,
// whatever the measure.
int OpenGLView::CylinderSegments(double measure) const
{
    if (mOffscreen)
        return 32;
    return measure < 1 ? 4 : measure < 4 ? 6 : measure < 100 ? 8 : measure < 900 ? 16 : 32;
}

namespace
{
// Turns the sharing of shapes on or off for the views together. Off, spheres are drawn one at a
// time, also those that would be points, and DrawCylinders goes to the base class.
bool gSharedShapes = true;
unsigned gSharedPlacements = 0;
unsigned gSharedDraws = 0;
unsigned gSharedPlacedAnew = 0;
unsigned gSpheresAsPoints = 0;
// Balls narrower than this measure (a pixel across) are drawn as points.
constexpr double kPointBallMeasure = 1.0;
// Kit rods narrower than this measure (20 pixels across) take the coarse shape.
constexpr double kCoarseRodMeasure = 400.0;
// The place in this table, added to kSharedShapeCount, is the sphere's slot among the shared
// shapes. It must hold every value that SphereSubdivisions returns.
constexpr int kSphereLevels[] = {2, 3, 4, 6, 8};

void DrawSphereAt(const Vec3D& centre, double radius, int n, bool immediate)
{
    // The finer grid serves the coarser levels by skipping points, so n must divide it: 3 and 6
    // use the grid of 6, while 2, 4 and 8 use that of 8. For n = 2 the step is 4.
    const int gridN = (n == 3 || n == 6) ? 6 : 8;
    const std::vector<Vec3F>& grid = SphereOctantTable(gridN);
    // Client array state takes effect at once and is not recorded in a display list, so the sphere
    // recorded by DrawUnitSphere is drawn immediately instead.
    if (!immediate)
    {
        glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
        glEnableClientState(GL_NORMAL_ARRAY);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    for (int octant = 0; octant < 8; ++octant)
    {
        // Bits 0, 1 and 2 mirror x, y and z, so one table serves the whole sphere: octant 5 has
        // signs -1, 1, -1.
        const int signs[3] = {(octant & 1) ? -1 : 1, (octant & 2) ? -1 : 1, (octant & 4) ? -1 : 1};
        DrawSphereOctant(centre, radius, grid, gridN, gridN / n, signs, immediate);
    }
    if (!immediate)
        glPopClientAttrib();
}

void DrawUnitSphere(int slot)
{
    DrawSphereAt(Vec3D{0.0, 0.0, 0.0}, 1.0, kSphereLevels[slot - kSharedShapeCount], true);
}

// Kit rods drawn as lines (under a pixel across) since the program started.
unsigned gSharedRodsAsLines = 0;
// The view whose shape capture CaptureUnitSphere fills.
OpenGLView* gSphereCaptureView = nullptr;
}  // namespace

// The unit sphere's strips as DrawSphereAt draws them, split into triangles as the rasteriser
// splits a strip.
void OpenGLView::CaptureUnitSphere(int slot)
{
    // The draw callback receives only a slot, so the view comes through this variable, which
    // DrawSphereBatch sets around its call. Outside a capture there is nothing to fill.
    OpenGLView* view = gSphereCaptureView;
    if (!view || !view->mShapeCapture)
        return;
    const int n = kSphereLevels[slot - kSharedShapeCount];
    const int gridN = (n == 3 || n == 6) ? 6 : 8;
    const int step = gridN / n;
    const std::vector<Vec3F>& grid = SphereOctantTable(gridN);
    std::vector<Vec3D> strip;
    for (int octant = 0; octant < 8; ++octant)
    {
        const int signs[3] = {(octant & 1) ? -1 : 1, (octant & 2) ? -1 : 1, (octant & 4) ? -1 : 1};
        // Mirroring in an odd number of axes turns the winding round, so the other octants are
        // written backwards to make all eight agree. This works because a strip here has an odd
        // number of corners; reversing an even number would leave the winding as it was.
        const bool reverse = signs[0] * signs[1] * signs[2] > 0;
        for (int i = 0; i < n; ++i)
        {
            // Band i of the octant has i + 2 points on one edge and i + 1 on the other, which
            // makes 2i + 3. Even k takes row i + 1 and odd k row i.
            const int count = 2 * i + 3;
            strip.assign(size_t(count), Vec3D{});
            for (int k = 0; k < count; ++k)
            {
                const int row = (k % 2 == 0) ? i + 1 : i;
                const int gi = row * step, gj = (k / 2) * step;
                // The table is a triangle in which row gi starts at gi * (gi + 1) / 2. With a step
                // of 2, row 3 and column 1 become gi = 6 and gj = 2, which is entry 23.
                const Vec3F& g = grid[size_t(gi * (gi + 1) / 2 + gj)];
                strip[size_t(reverse ? count - 1 - k : k)] =
                    Vec3D{g.x * float(signs[0]), g.y * float(signs[1]), g.z * float(signs[2])};
            }
            for (int k = 0; k + 2 < count; ++k)
                for (const int c : {k % 2 ? k + 1 : k, k % 2 ? k : k + 1, k + 2})
                {
                    const Vec3D& p = strip[size_t(c)];
                    // The picture is projected along z, x and y from -1 to 1 becoming 0 to 1. On a
                    // unit sphere the position is also the normal, so p is passed for both.
                    const Vec2D tex{(float(p.x) + 1.0f) / 2.0f, (float(p.y) + 1.0f) / 2.0f};
                    view->CaptureShapeCorner(p, p, &tex);
                }
        }
    }
}

bool OpenGLView::PlacesShapes() const
{
    // Sphere-mapped textures make their own coordinates.
    return !glIsEnabled(GL_TEXTURE_2D) || glIsEnabled(GL_TEXTURE_GEN_S);
}

void OpenGLView::SetSharedShapes(bool on)
{
    gSharedShapes = on;
}

bool OpenGLView::SharedShapesOn()
{
    return gSharedShapes;
}

unsigned OpenGLView::SharedShapePlacements()
{
    return gSharedPlacements;
}

unsigned OpenGLView::SharedShapeDraws()
{
    return gSharedDraws;
}

unsigned OpenGLView::SharedShapesPlacedAnew()
{
    return gSharedPlacedAnew;
}

// Draws one shape from a display list under the given frame, which is column by column as
// glMultMatrixd takes it. False means that nothing was drawn and the caller must draw the shape
// itself.
bool OpenGLView::DrawSharedShape(int shape, uint64_t version, const double frame[16], void (*draw)(int))
{
    if (!gSharedShapes || shape < 0 || shape >= kSharedSlots)
        return false;
    GLint mode = GL_RENDER;
    glGetIntegerv(GL_RENDER_MODE, &mode);
    if (mode != GL_RENDER)
        return false;
    if (mSharedShapeGeneration != mContextGeneration)
    {
        // A fresh context of the lasting share group still has the lists: recorded again under the
        // same names, never new ones beside them. Otherwise they went with the context that held them.
        const bool kept = GLCanvasWindow::SharesForLife();
        for (int i = 0; i < kSharedSlots; ++i)
        {
            if (!kept || !glIsList(mSharedShapeLists[i]))
                mSharedShapeLists[i] = 0;
            mSharedShapeMade[i] = false;
        }
        mSharedShapeGeneration = mContextGeneration;
    }
    // A new version records over the same list name, so a changed shape does not leave its old
    // list behind.
    if (!mSharedShapeMade[shape] || mSharedShapeVersions[shape] != version)
    {
        // No list is made inside another's recording.
        GLint recording = 0;
        glGetIntegerv(GL_LIST_INDEX, &recording);
        if (recording)
            return false;
        if (!mSharedShapeLists[shape])
            mSharedShapeLists[shape] = glGenLists(1);
        if (!mSharedShapeLists[shape])
            return false;
        glNewList(mSharedShapeLists[shape], GL_COMPILE);
        draw(shape);
        glEndList();
        mSharedShapeMade[shape] = true;
        mSharedShapeVersions[shape] = version;
    }
    // The matrix is pushed and popped round the list, so the frame applies to this shape alone.
    glPushMatrix();
    glMultMatrixd(frame);
    glCallList(mSharedShapeLists[shape]);
    glPopMatrix();
    ++gSharedPlacements;
    ++gSharedDraws;
    return true;
}

namespace
{
// Kept placements beyond this many corners, and beyond a few times what a frame draws, are dropped
// (the model changed since they were placed).
constexpr size_t kMostKeptCorners = size_t(1) << 20;
// Kept corners (some 70 bytes each) never worth dropping for being more than a frame draws.
constexpr size_t kKeptCornersSlack = size_t(1) << 12;
// A call of more corners is not kept: it is placed each frame a part of at most this many at a time.
size_t gMostKeptCallCorners = size_t(1) << 21;
}  // namespace

size_t OpenGLView::SetMostKeptCallCorners(size_t corners)
{
    // Hands back the former limit, so that a caller can restore it.
    return std::exchange(gMostKeptCallCorners, corners);
}

void OpenGLView::PlacementStore::DropPlacements()
{
    // Their room too: a store that once held a large kit would keep it for the session.
    decltype(placements)().swap(placements);
    std::vector<float>().swap(corners);
    std::vector<float>().swap(normals);
    std::vector<float>().swap(colors);
    std::vector<float>().swap(tex);
    std::vector<unsigned>().swap(indices);
}

OpenGLView::PlacementStore& OpenGLView::Placements()
{
    // The panes share one store, so a shape placed by one can be drawn by another without being
    // placed again.
    static PlacementStore store;
    return store;
}

size_t OpenGLView::KeptPlacementCorners()
{
    return Placements().corners.size() / 3;
}

size_t OpenGLView::CornersPanesDraw()
{
    size_t corners = 0;
    // The greater of the last frame and the present one is taken for each pane: a frame under way
    // has counted only part of what it will draw, and taken alone would make the store look too
    // full.
    for (NewView* v = NewView::GetFirstView(); v; v = v->next)
        if (auto* view = dynamic_cast<OpenGLView*>(v))
            corners += std::max(view->mCornersDrawnLastFrame, view->mCornersDrawnInFrame);
    return corners;
}

// Frees only what the view holds itself. The store belongs to the panes together and is emptied by
// DropEveryPanesPlacements.
void OpenGLView::DropKeptPlacements()
{
    std::vector<unsigned>().swap(mPlacedIndices);
    std::vector<KeptPlacement>().swap(mPlacedRanges);
    mRodBatch = RodBatch();
}

void OpenGLView::DropEveryPanesPlacements()
{
    Placements().DropPlacements();
    for (NewView* v = NewView::GetFirstView(); v; v = v->next)
        if (auto* view = dynamic_cast<OpenGLView*>(v))
            view->DropKeptPlacements();
}

bool OpenGLView::PlacementKey::operator==(const PlacementKey& other) const
{
    // The words are compared as bits: shape, version, sixteen of matrix and two of colour. A zero
    // and a negative zero differ, which costs only one more placement.
    return std::equal(words, words + 20, other.words);
}

size_t OpenGLView::PlacementKeyHash::operator()(const PlacementKey& key) const
{
    uint64_t h = 0x9e3779b97f4a7c15ull;
    for (const uint64_t w : key.words)
    {
        // The running hash is mixed in with each word, so the order of the words matters. Matrices
        // that hold the same numbers in other places then tend to hash apart.
        h ^= w + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
        h *= 0xff51afd7ed558ccdull;
    }
    return size_t(h ^ (h >> 33));
}

void OpenGLView::StartPlacementFrame()
{
    // A model in motion places its shapes anew every frame; what earlier frames placed is not drawn
    // again.
    PlacementStore& store = Placements();
    // The counts move on before the check below uses them. With 10,000 corners drawn by the panes
    // the store may hold 24,096 before it is dropped. The frame number comes from the shared
    // store, so two panes do not get the same one.
    mCornersDrawnLastFrame = mCornersDrawnInFrame;
    mCornersDrawnInFrame = 0;
    mPlacementFrame = ++store.frames;
    if (KeptPlacementCorners() > 2 * CornersPanesDraw() + kKeptCornersSlack)
        store.DropPlacements();
}

// Draws many placed shapes with one call where it can. Shape i has sixteen doubles in frames and,
// unless rgba is null, four floats of colour. Null means the current colour for the whole call. A
// capture under way is refused, since it would be overwritten by the captures made here.
bool OpenGLView::DrawSharedShapes(const int* shapes, uint64_t version, const double* frames, const float* rgba,
                                  int count, void (*draw)(int))
{
    if (!gSharedShapes || count <= 0 || mShapeCapture)
        return false;
    // Slots index fixed tables further down, so the whole list is checked before one is used.
    for (int i = 0; i < count; ++i)
        if (shapes[i] < 0 || shapes[i] >= kSharedSlots)
            return false;
    GLint mode = GL_RENDER;
    glGetIntegerv(GL_RENDER_MODE, &mode);
    if (mode != GL_RENDER)
        return false;
    // From here on the arrays may be those of mThinRods, with the rods drawn as lines left out and
    // others made coarse. A call with colours does not take this path, as its colours would fall
    // out of step with the shortened list.
    if (!rgba && !mSelectionMode && !mOffscreen && DrawsThinRodsAsLines(shapes, frames, count))
    {
        if (mThinRods.shapes.empty())
            return true;
        shapes = mThinRods.shapes.data();
        frames = mThinRods.frames.data();
        count = int(mThinRods.shapes.size());
    }
    for (int i = 0; i < count; ++i)
    {
        // A shape is captured on first use and again when its version changes. draw runs with
        // mShapeCapture set, so its triangles go into the shape instead of to GL.
        CapturedShape& shape = mCapturedShapes[shapes[i]];
        if (!shape.made || shape.version != version)
        {
            const Vec3D normal = mCaptureNormal;
            shape.corners.clear();
            shape.tex.clear();
            shape.indices.clear();
            shape.textured = false;
            mCaptureTex = Vec2D{0.0, 0.0};
            mShapeCapture = &shape;
            draw(shapes[i]);
            mShapeCapture = nullptr;
            mCaptureNormal = normal;
            // The last version's placements are no longer asked for: the frame-start check drops
            // them with the rest once the store holds far more than the panes draw.
            shape.made = true;
            shape.version = version;
        }
    }
    // A texture that wants coordinates goes only on shapes that all gave them.
    bool textured = true;
    for (int i = 0; i < count; ++i)
        textured = textured && mCapturedShapes[shapes[i]].textured;
    if (!textured && !PlacesShapes())
        return false;
    size_t callCorners = 0;
    // A captured corner is six floats, position and normal, so the sizes are divided by six.
    for (int i = 0; i < count; ++i)
        callCorners += mCapturedShapes[shapes[i]].corners.size() / 6;
    if (callCorners <= gMostKeptCallCorners)
        PlaceAndDrawShapes(shapes, version, frames, rgba, count, textured);
    else
    {
        PlacementStore& store = Placements();
        // Kept whole, a big model's kit took gigabytes: it is placed anew each frame and drawn a
        // part at a time, each part in the store in place of the last.
        for (int first = 0; first < count;)
        {
            // Takes as many shapes as fit the limit. With a limit of 100 and shapes of 40 corners
            // a part holds two. The first is taken whatever its size, or the loop would stand
            // still.
            int n = 0;
            size_t part = 0;
            while (first + n < count)
            {
                const size_t more = mCapturedShapes[shapes[first + n]].corners.size() / 6;
                if (n > 0 && part + more > gMostKeptCallCorners)
                    break;
                part += more;
                ++n;
            }
            // Emptying the map is enough: PlaceAndDrawShapes finds it empty and clears the arrays
            // that go with it.
            store.placements.clear();
            PlaceAndDrawShapes(shapes + first, version, frames + 16 * size_t(first),
                               rgba ? rgba + 4 * size_t(first) : nullptr, n, textured);
            first += n;
        }
    }
    gSharedPlacements += unsigned(count);
    ++gSharedDraws;
    return true;
}

// Transforms the shapes not yet in the store, finds the rest by key, and draws the call's shapes
// together. The shapes must have been captured already, and count must be at least one, as
// ranges.front() is read below.
void OpenGLView::PlaceAndDrawShapes(const int* shapes, uint64_t version, const double* frames, const float* rgba,
                                    int count, bool textured)
{
    PlacementStore& store = Placements();
    // A frame that needs more than the cap keeps it all: several calls a frame (the model's balls,
    // the mesh's, another pane's) would otherwise drop each other's and place everything again
    // every frame.
    if (KeptPlacementCorners() > std::max(kMostKeptCorners, 3 * CornersPanesDraw() + kKeptCornersSlack))
        store.placements.clear();
    // The map and the arrays must go together, as an entry's index range means nothing once the
    // arrays are cleared.
    if (store.placements.empty())
    {
        store.corners.clear();
        store.normals.clear();
        store.colors.clear();
        store.tex.clear();
        store.indices.clear();
        // Room for the whole call at once: grown placement by placement, a big model's arrays
        // were copied and their fresh pages touched several times over.
        size_t corners = 0, indices = 0;
        for (int i = 0; i < count; ++i)
        {
            corners += mCapturedShapes[shapes[i]].corners.size() / 6;
            indices += mCapturedShapes[shapes[i]].indices.size();
        }
        store.corners.reserve(3 * corners);
        store.normals.reserve(3 * corners);
        store.colors.reserve(4 * corners);
        if (textured)
            store.tex.reserve(2 * corners);
        store.indices.reserve(indices);
        store.placements.reserve(size_t(count));
    }
    // given starts below any real colour, so that the first one is prepared. Runs of one colour
    // are then prepared once. Without rgba, prepared stays constant and does not split the keys.
    float given[4] = {-1.0f, -1.0f, -1.0f, -1.0f}, prepared[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    PlacementKey key;
    std::vector<KeptPlacement>& ranges = mPlacedRanges;
    ranges.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
    {
        const double* m = frames + 16 * i;
        if (rgba && !std::equal(given, given + 4, rgba + 4 * i))
        {
            std::copy(rgba + 4 * i, rgba + 4 * i + 4, given);
            std::copy(given, given + 4, prepared);
            PrepareMaterialColor(prepared[0], prepared[1], prepared[2]);
        }
        // The key holds the colour after preparation, so a change of stereo or white mode places
        // the shapes anew in their new colours.
        key.words[0] = uint64_t(uint32_t(shapes[i]));
        key.words[1] = version;
        std::memcpy(&key.words[2], m, 16 * sizeof(double));
        std::memcpy(&key.words[18], prepared, sizeof(prepared));
        // A key already present, even from earlier in this call, reuses its corners and only
        // repeats its indices.
        const auto [kept, added] = store.placements.try_emplace(key);
        if (added)
        {
            ++gSharedPlacedAnew;
            const CapturedShape& shape = mCapturedShapes[shapes[i]];
            // The shape's indices count from its own first corner. Moved by base they count from
            // the store's, so that placements can be drawn together from the same arrays.
            const unsigned base = unsigned(store.corners.size() / 3);
            kept->second.indexFirst = store.indices.size();
            kept->second.indexCount = shape.indices.size();
            for (const unsigned k : shape.indices)
                store.indices.push_back(base + k);
            // Normals go by the inverse transpose: the cofactors over the determinant.
            const double a[3][3] = {{m[0], m[4], m[8]}, {m[1], m[5], m[9]}, {m[2], m[6], m[10]}};
            // Taking the rows and columns in turn round the matrix puts the cofactors' signs in
            // without a separate sign table.
            double cof[3][3];
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c)
                    cof[r][c] = a[(r + 1) % 3][(c + 1) % 3] * a[(r + 2) % 3][(c + 2) % 3] -
                                a[(r + 1) % 3][(c + 2) % 3] * a[(r + 2) % 3][(c + 1) % 3];
            // Only the sign of the determinant matters, because the normals are normalised
            // afterwards; a mirroring frame would otherwise turn them inwards. A frame that scales
            // x by 2 has cofactors 1, 2, 2, so a normal along (1, 1, 0) becomes one along (1, 2,
            // 0).
            const double det = a[0][0] * cof[0][0] + a[0][1] * cof[0][1] + a[0][2] * cof[0][2];
            const double turn = det < 0.0 ? -1.0 : 1.0;
            const std::vector<float>& corners = shape.corners;
            for (size_t k = 0; k + 5 < corners.size(); k += 6)
            {
                const double p[3] = {corners[k], corners[k + 1], corners[k + 2]};
                const double n[3] = {corners[k + 3], corners[k + 4], corners[k + 5]};
                double turned[3];
                for (int r = 0; r < 3; ++r)
                {
                    store.corners.push_back(float(a[r][0] * p[0] + a[r][1] * p[1] + a[r][2] * p[2] + m[12 + r]));
                    turned[r] = turn * (cof[r][0] * n[0] + cof[r][1] * n[1] + cof[r][2] * n[2]);
                }
                const double length =
                    std::sqrt(turned[0] * turned[0] + turned[1] * turned[1] + turned[2] * turned[2]);
                // A frame that flattens the shape may leave a normal without length. It then stays
                // zero instead of dividing by zero.
                const double scale = length > 0.0 ? 1.0 / length : 0.0;
                for (int r = 0; r < 3; ++r)
                    store.normals.push_back(float(turned[r] * scale));
                store.colors.insert(store.colors.end(), prepared, prepared + 4);
            }
            // The coordinates are stored even when this call draws untextured, so that they stay
            // in step with the corners for a later call that uses them.
            store.tex.insert(store.tex.end(), shape.tex.begin(), shape.tex.end());
            kept->second.corners = corners.size() / 6;
        }
        // A placement counts once a frame however often it is drawn, so the total can be compared
        // with the corners the store holds.
        if (kept->second.drawnInFrame != mPlacementFrame)
        {
            kept->second.drawnInFrame = mPlacementFrame;
            mCornersDrawnInFrame += kept->second.corners;
        }
        ranges[size_t(i)] = kept->second;
    }
    size_t first = ranges.front().indexFirst, indices = 0;
    bool inRow = true;
    for (const KeptPlacement& r : ranges)
    {
        // When the ranges follow one another without a gap, as after placing everything new, the
        // store's own indices are drawn directly. Otherwise they are gathered into mPlacedIndices
        // in the order of the call.
        inRow = inRow && r.indexFirst == first + indices;
        indices += r.indexCount;
    }
    const unsigned* indexData = store.indices.data() + first;
    if (!inRow)
    {
        mPlacedIndices.clear();
        for (const KeptPlacement& r : ranges)
            mPlacedIndices.insert(mPlacedIndices.end(), store.indices.begin() + std::ptrdiff_t(r.indexFirst),
                                  store.indices.begin() + std::ptrdiff_t(r.indexFirst + r.indexCount));
        indexData = mPlacedIndices.data();
    }
    if (indices)
    {
        TriangleArrays arrays;
        arrays.corners = store.corners.data();
        arrays.normals = store.normals.data();
        arrays.colors = rgba ? store.colors.data() : nullptr;
        arrays.tex = textured ? store.tex.data() : nullptr;
        arrays.cornerCount = store.corners.size() / 3;
        DrawIndexedTriangles(arrays, indexData, indices);
    }
    // Drawing with a colour array leaves GL's current colour undefined, so the last shape's colour
    // is set, as drawing them one by one would leave it.
    if (rgba)
        glColor4fv(prepared);
}

bool OpenGLView::DrawsThinRodsAsLines(const int* shapes, const double* frames, int count)
{
    // The unit kit rod runs from the frame's origin along its third column, as wide as its first.
    const auto isRod = [](int shape) { return shape == kSharedKitRodFaceted || shape == kSharedKitRodSmooth; };
    // Draws the thinnest rods at once and collects the rest for the caller. True means that the
    // caller must go on with the lists in mThinRods, which may be empty. False means that nothing
    // was drawn or changed and its own lists still hold.
    ThinRods& thin = mThinRods;
    thin.shapes.clear();
    thin.frames.clear();
    thin.corners.clear();
    thin.normals.clear();
    thin.tex.clear();
    bool coarsened = false;
    for (int i = 0; i < count; ++i)
    {
        const double* m = frames + 16 * i;
        bool asLine = false;
        double measure = kPointBallMeasure;
        Vec3D a{m[12], m[13], m[14]}, b{m[12] + m[8], m[13] + m[9], m[14] + m[10]};
        // A frame flat across is no rod of the kit's: it keeps its shape.
        const double radius = std::max(std::sqrt(m[0] * m[0] + m[1] * m[1] + m[2] * m[2]),
                                       std::sqrt(m[4] * m[4] + m[5] * m[5] + m[6] * m[6]));
        if (isRod(shapes[i]) && radius > 0.0)
        {
            // The near end decides, so a rod running away from the eye stays solid as long as its
            // wider looking end needs it.
            const Vec3D& nearer = Vec3Distance(a, mCurrentEyePos) <= Vec3Distance(b, mCurrentEyePos) ? a : b;
            measure = ScreenSizeMeasure(nearer, radius);
            asLine = measure < kPointBallMeasure;
        }
        if (!asLine)
        {
            // A rod a few pixels across shows nothing of the finer steps round its ends.
            int shape = shapes[i];
            if (isRod(shape) && measure < kCoarseRodMeasure)
            {
                shape = shape == kSharedKitRodSmooth ? kSharedKitRodSmoothCoarse : kSharedKitRodFacetedCoarse;
                coarsened = true;
            }
            thin.shapes.push_back(shape);
            thin.frames.insert(thin.frames.end(), m, m + 16);
            continue;
        }
        // Lit as the middle of the side that faces the eye, the one pixel such a rod covers.
        Vec3D d, facing;
        Vec3Sub(d, b, a);
        Vec3Normalize(d);
        GetDirectionToViewer(facing, a);
        Vec3AddScaledTo(facing, -Vec3Dot(facing, d), d);
        // Seen straight along its axis the rod has no side towards the eye; the frame's second
        // column, which lies across it, is used instead.
        if (!Vec3Normalize(facing))
            facing = Vec3D{m[4], m[5], m[6]};
        for (const Vec3D* end : {&a, &b})
        {
            thin.corners.insert(thin.corners.end(), {float(end->x), float(end->y), float(end->z)});
            thin.normals.insert(thin.normals.end(), {float(facing.x), float(facing.y), float(facing.z)});
            thin.tex.insert(thin.tex.end(), {0.5f, 0.5f});
        }
    }
    if (thin.corners.empty())
        return coarsened;
    DrawPixelMarks(GL_LINES, thin.corners, thin.normals, thin.tex);
    gSharedRodsAsLines += unsigned(thin.corners.size() / 6);
    return true;
}

// Tells beforehand whether a rod is thin enough for the coarse shape. It uses the same nearer end
// and the same limit as DrawsThinRodsAsLines, so the two choices agree. A radius of zero or less
// is refused.
bool OpenGLView::DrawsCoarseKitRod(const Vec3D& a, const Vec3D& b, double radius)
{
    if (mSelectionMode || mOffscreen || radius <= 0.0)
        return false;
    // A frame caught in feedback must hold the rods the screen gets; only picking wants them whole.
    GLint mode = GL_RENDER;
    glGetIntegerv(GL_RENDER_MODE, &mode);
    if (mode == GL_SELECT)
        return false;
    const Vec3D& nearer = Vec3Distance(a, mCurrentEyePos) <= Vec3Distance(b, mCurrentEyePos) ? a : b;
    return ScreenSizeMeasure(nearer, radius) < kCoarseRodMeasure;
}

unsigned OpenGLView::SharedRodsAsLines()
{
    return gSharedRodsAsLines;
}

void OpenGLView::DrawSphere(const Vec3D& centre, double radius)
{
    const int n = SphereSubdivisions(mOffscreen ? 0.0 : ScreenSizeMeasure(centre, radius));
    // The search ends because SphereSubdivisions returns only values found in the table. Offscreen
    // the measure is not used, so zero stands in for it.
    int level = 0;
    while (kSphereLevels[level] != n)
        ++level;
    // Column by column: the radius scales the unit sphere and the last column moves it to the
    // centre.
    const double frame[16] = {radius, 0.0, 0.0, 0.0, 0.0, radius, 0.0, 0.0, 0.0, 0.0, radius, 0.0,
                              centre.x, centre.y, centre.z, 1.0};
    // In selection or feedback, inside another list's recording, or with sharing off, the sphere
    // is drawn directly at its place.
    if (!DrawSharedShape(kSharedShapeCount + level, 0, frame, DrawUnitSphere))
        DrawSphereAt(centre, radius, n, false);
}

unsigned OpenGLView::SpheresAsPoints()
{
    return gSpheresAsPoints;
}

void OpenGLView::DrawSpheres(const Vec3D* centres, int count, double radius)
{
    DrawSphereBatch(centres, nullptr, count, radius);
}

void OpenGLView::DrawSpheresOfRadii(const Vec3D* centres, const double* radii, int count)
{
    DrawSphereBatch(centres, radii, count, 0.0);
}

// The radii apply ball by ball, or the single radius where they are null. Points are drawn first,
// the remaining balls through DrawSharedShapes, and one by one if that declines.
void OpenGLView::DrawSphereBatch(const Vec3D* centres, const double* radii, int count, double radius)
{
    if (count <= 0)
        return;
    GLint mode = GL_RENDER;
    glGetIntegerv(GL_RENDER_MODE, &mode);
    // A ball under a pixel across is a point, lit as the middle of its side towards the eye; but
    // in a picture made larger, or a pick.
    const bool points = gSharedShapes && mode == GL_RENDER && !mSelectionMode && !mOffscreen;
    std::vector<int> shapes;
    std::vector<double> frames;
    std::vector<Vec3D> balls;
    std::vector<double> ballRadii;
    std::vector<float> pointCorners, pointNormals, pointTex;
    shapes.reserve(static_cast<size_t>(count));
    frames.reserve(static_cast<size_t>(count) * 16);
    for (int i = 0; i < count; ++i)
    {
        const Vec3D& c = centres[i];
        const double r = radii ? radii[i] : radius;
        const double measure = mOffscreen ? 0.0 : ScreenSizeMeasure(c, r);
        if (points && measure < kPointBallMeasure)
        {
            Vec3D facing;
            GetDirectionToViewer(facing, c);
            // With the eye at the ball's centre there is no direction to it, so the view's
            // backward axis lights the point.
            if (!Vec3Normalize(facing))
                facing = mBackward;
            pointCorners.insert(pointCorners.end(), {float(c.x), float(c.y), float(c.z)});
            pointNormals.insert(pointNormals.end(), {float(facing.x), float(facing.y), float(facing.z)});
            pointTex.insert(pointTex.end(), {0.5f, 0.5f});
            continue;
        }
        const int n = SphereSubdivisions(measure);
        int level = 0;
        while (kSphereLevels[level] != n)
            ++level;
        shapes.push_back(kSharedShapeCount + level);
        const double frame[16] = {r, 0.0, 0.0, 0.0, 0.0, r, 0.0, 0.0, 0.0, 0.0, r, 0.0, c.x, c.y, c.z, 1.0};
        frames.insert(frames.end(), frame, frame + 16);
        // Centres and radii of the balls left over are kept apart from the frames for the
        // fallback, since the input also holds those already drawn as points.
        balls.push_back(c);
        ballRadii.push_back(r);
    }
    if (!pointCorners.empty())
    {
        DrawPixelMarks(GL_POINTS, pointCorners, pointNormals, pointTex);
        gSpheresAsPoints += unsigned(pointCorners.size() / 3);
    }
    if (balls.empty())
        return;
    // CaptureUnitSphere finds the view through this pointer. It is reset straight afterwards so
    // that a later call cannot fill the wrong view. Version 0 never changes, so a sphere level is
    // captured once for each view.
    gSphereCaptureView = this;
    const bool drawn =
        DrawSharedShapes(shapes.data(), 0, frames.data(), nullptr, int(balls.size()), CaptureUnitSphere);
    gSphereCaptureView = nullptr;
    if (!drawn)
        for (size_t i = 0; i < balls.size(); ++i)
            DrawSphere(balls[i], ballRadii[i]);
}

// ---- SceneDrawer ----

void OpenGLView::DrawCircle3D(const Vec3D& centre, const Vec3D& normal, double radius, int segments, bool filled,
                              const Vec3D* startAxis)
{
    if (mShapeCapture)
    {
        // The disc as a fan of the corners ::DrawCircle3D gives it.
        Vec3D n = normal, u;
        if (!filled || segments < 3 || !Vec3Normalize(n))
            return;
        if (startAxis)
            u = *startAxis;
        else
        {
            Vec3D axis;
            // The axis of the smallest component lies furthest from n, so the cross product cannot
            // vanish.
            axis[Vec3MinAxis(n)] = 1.0;
            Vec3Cross(u, n, axis);
        }
        if (!Vec3Normalize(u))
            return;
        Vec3D v;
        Vec3Cross(v, n, u);
        // The corners stand outside the circle so that the middles of the edges touch it: with 8
        // segments r is about 1.082 times the radius.
        const double r = radius / std::cos(kPi / segments);
        const auto corner = [&](int i) {
            double s, c;
            SineTable::SinCos(i, segments, s, c);
            return Vec3D{centre.x + r * (c * u.x + s * v.x), centre.y + r * (c * u.y + s * v.y),
                         centre.z + r * (c * u.z + s * v.z)};
        };
        // A fan from corner 0 gives segments - 2 triangles: 8 segments make 6. CaptureShapeCorner
        // merges the corners they share.
        for (int i = 1; i + 1 < segments; ++i)
            for (const int k : {0, i, i + 1})
                CaptureShapeCorner(corner(k), n);
        return;
    }
    ::DrawCircle3D(centre, normal, radius, segments, filled, startAxis);
}

void OpenGLView::DrawSceneText(uint32_t settings, const Vec3D& anchor, double size, const char* text, int flags,
                               const Vec3D& normal, const Vec3D* direction)
{
    // The text is drawn through DrawWithinOutline with the outline that SetTextClip left, which
    // lasts until the next SetTextClip.
    NoteViewBound();
    DrawWithinOutline(mTextClip.data(), int(mTextClip.size()), [&] {
        ::DrawSceneText(*this, settings, anchor, size, -1.0f, text, flags, &normal, direction);
    });
}

void ReadClipMap(double clip[16], int viewport[4])
{
    double modelview[16], projection[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    // Multiplies projection by modelview, both stored column by column, so that one product takes
    // a model point to clip coordinates. Entry 4 * c + r is row r of column c.
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
        {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k)
                sum += projection[4 * k + r] * modelview[4 * c + k];
            clip[4 * c + r] = sum;
        }
}

namespace
{
// The reach of texts of the em (in model units a text of size 1) as the view draws now; none while
// it picks.
SceneTextReach CurrentTextReach(double emPerSize, bool keepsSize)
{
    GLint mode = GL_RENDER;
    glGetIntegerv(GL_RENDER_MODE, &mode);
    // In selection or feedback no limit is worked out, so texts are not left out for their size or
    // place on screen.
    if (mode != GL_RENDER)
        return SceneTextReach();
    double clip[16];
    int viewport[4];
    ReadClipMap(clip, viewport);
    return SceneTextReach(clip, viewport[2], viewport[3], emPerSize, keepsSize);
}
}  // namespace

SceneTextReach OpenGLView::GetSceneTextReach(uint32_t settings)
{
    GLFont* font = GetSceneFont();
    if (!font)
        return SceneTextReach();
    // The font's scale times its resolution gives the em for a text of size 1, and the view's
    // multiplier is applied here as well.
    const double emPerSize = double(font->GetScale()) * font->GetResolution() * GetTextScaleMultiplier();
    return CurrentTextReach(emPerSize, (settings & kTextKeepSize) != 0);
}

SceneTextReach OpenGLView::GetRasterTextReach()
{
    return CurrentTextReach(1.0, true);
}

void OpenGLView::SetTextClip(const Vec3D* outline, int count)
{
    // An outline needs three corners to enclose an area. Null or fewer corners remove the clip.
    if (outline && count >= 3)
        mTextClip.assign(outline, outline + count);
    else
        mTextClip.clear();
}

void OpenGLView::DrawAxisTriad(const char* text, const Vec3D& point, const Vec3D& xAxis, const Vec3D& yAxis,
                               const Vec3D& zAxis, double length, const ColorRGB* color)
{
    NoteViewBound();
    // The colour is set before the text because a raster position takes the current colour when it
    // is set. The axes then use their own tints, so the colour given affects the text alone.
    if (color)
        SetColor3f(color->r, color->g, color->b);
    else
        SetColor3f(1.0f, 1.0f, 1.0f);
    DrawRasterText(text, point);
    const Vec3D* axes[3] = {&xAxis, &yAxis, &zAxis};
    const float tints[3][3] = {{1.0f, 0.5f, 0.5f}, {0.5f, 1.0f, 0.5f}, {0.5f, 0.5f, 1.0f}};
    for (int i = 0; i < 3; ++i)
    {
        SetColor3f(tints[i][0], tints[i][1], tints[i][2]);
        Vec3D end;
        // The axes are used as given, so one that is not unit is drawn longer or shorter than
        // length.
        Vec3AddScaled(end, point, length, *axes[i]);
        BeginPrimitive(GL_LINES);
        PrimitiveVertex(point.x, point.y, point.z);
        PrimitiveVertex(end.x, end.y, end.z);
        EndPrimitive();
    }
}

void OpenGLView::DrawDoubleArrow(const Vec3D& from, const Vec3D& to, double headSize)
{
    DrawDoubleArrow3D(from, to, headSize);
}

void OpenGLView::DrawRasterText(const char* text, const Vec3D& point)
{
    NoteViewBound();
    ::DrawRasterText(text, point);
}

void OpenGLView::BeginRasterTextBatch()
{
    ::BeginRasterTextBatch();
}

void OpenGLView::EndRasterTextBatch()
{
    ::EndRasterTextBatch();
}
