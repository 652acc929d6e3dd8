// The GL state setters of OpenGLView: the one way drawing code changes colour, material, blending,
// stipple, culling and depth mask, so that the stereo and rainbow colour rules apply everywhere and
// nothing reaches GL when nothing changes.

#include "render/OpenGLView.h"

#include "kernel/RenderSettings.h"
#include "render/FontCache.h"
#include "render/GLContextState.h"
#include "render/GLLight.h"
#include "render/GLSelection.h"
#include "render/ImmediatePrimitives.h"
#include "render/TranslucentQueue.h"

#include <GL/gl.h>

#include <algorithm>

namespace
{
// The screen-door pattern: every other pixel of every other row.
const GLubyte* StipplePattern()
{
    // A polygon stipple is 32 rows of 4 bytes. 0xAA sets every other bit and odd rows stay zero,
    // so one pixel in four is drawn. The table is filled on the first call and must outlive none
    // but that use.
    static GLubyte pattern[128] = {};
    static bool made = false;
    if (!made)
    {
        for (int row = 0; row < 32; row += 2)
            for (int b = 0; b < 4; ++b)
                pattern[row * 4 + b] = 0xAA;
        made = true;
    }
    return pattern;
}
}  // namespace

// Mode 0 turns culling off, 2 culls front faces and other values back faces. The former mode is
// returned so that a caller can put it back. The early return trusts mCullMode to match GL, so
// culling changed directly would go unnoticed here.
int OpenGLView::SetCullMode(int mode)
{
    const int previous = mCullMode;
    if (mode == mCullMode)
        return previous;
    mCullMode = mode;
    if (mode == 0)
        glDisable(GL_CULL_FACE);
    else
    {
        glCullFace(mode == 2 ? GL_FRONT : GL_BACK);
        if (previous <= 0)
            glEnable(GL_CULL_FACE);
    }
    return previous;
}

bool OpenGLView::SetDepthMask(bool on)
{
    const bool previous = mDepthMask;
    if (on != mDepthMask)
    {
        mDepthMask = on;
        glDepthMask(on ? GL_TRUE : GL_FALSE);
    }
    return previous;
}

// Mode 1 is the stipple, 2 ordinary alpha and 3 a screen blend; other values leave both off. While
// picking nothing changes, and the mode returned is the current one, so a set and restore pair
// still works.
int OpenGLView::SetBlendMode(int mode)
{
    const int previous = mBlendMode;
    if (mSelectionMode || mode == mBlendMode)
        return previous;
    // Only what the previous mode switched on has to go off. Modes 2 and 3 share GL_BLEND, and
    // disabling it after mode 0 does no harm.
    glDisable(previous == 1 ? GL_POLYGON_STIPPLE : GL_BLEND);
    switch (mode)
    {
    case 1:
        glPolygonStipple(StipplePattern());
        glEnable(GL_POLYGON_STIPPLE);
        break;
    case 2:
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        break;
    case 3:
        glEnable(GL_BLEND);
        // The result is source + destination * (1 - source): 0.5 over 0.5 gives 0.75. Overlaps
        // brighten towards white without passing 1.
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_COLOR);
        break;
    default:
        break;
    }
    mBlendMode = mode;
    return previous;
}

void OpenGLView::SetLineStipple(int pattern)
{
    if (mSelectionMode || pattern == mLineStipple)
        return;
    mLineStipple = pattern;
    if (pattern == 0)
        glDisable(GL_LINE_STIPPLE);
    else
    {
        glEnable(GL_LINE_STIPPLE);
        // The factor stretches each bit of the pattern over mOverSampling pixels, so dashes keep
        // their proportions in an oversampled picture. Only the pattern's low 16 bits count.
        glLineStipple(mOverSampling, GLushort(pattern));
    }
}

void OpenGLView::SetColor3f(float r, float g, float b)
{
    SetColor4f(r, g, b, 1.0f);
}

void OpenGLView::SetColor4f(float r, float g, float b, float a)
{
    // Inside a primitive OpenGL takes the colour only: the colour material stays as it was.
    if (!IsPrimitiveOpen())
        EndColorMaterial();
    // The anaglyph rule comes first: black on paper, white on screen. Alpha passes through
    // unchanged in both special modes.
    if (mStereoMode == kStereoAnaglyph)
        r = g = b = IsPrinting() ? 0.0f : 1.0f;
    else if (AllWhiteMode())
        r = g = b = 1.0f;
    glColor4f(r, g, b, a);
}

float OpenGLView::SetLineWidth(float width)
{
    GLfloat previous = 1.0f;
    glGetFloatv(GL_LINE_WIDTH, &previous);
    glLineWidth(width);
    return previous;
}

void OpenGLView::DrawLines(const Vec3D* ends, const float* rgba, int count)
{
    if (count <= 0)
        return;
    BeginPrimitive(GL_LINES);
    for (int i = 0; i < count; ++i)
    {
        // Each line has four floats of colour and two ends. The primitive is open here, so
        // SetColor4f leaves the colour material alone, which could not be changed between glBegin
        // and glEnd.
        SetColor4f(rgba[4 * i], rgba[4 * i + 1], rgba[4 * i + 2], rgba[4 * i + 3]);
        PrimitiveVertex(ends[2 * i].x, ends[2 * i].y, ends[2 * i].z);
        PrimitiveVertex(ends[2 * i + 1].x, ends[2 * i + 1].y, ends[2 * i + 1].z);
    }
    EndPrimitive();
}

void OpenGLView::DrawPoints(const Vec3D* points, const float* rgba, int count, float size)
{
    if (count <= 0)
        return;
    glPointSize(size * mPointScale);
    BeginPrimitive(GL_POINTS);
    for (int i = 0; i < count; ++i)
    {
        SetColor4f(rgba[4 * i], rgba[4 * i + 1], rgba[4 * i + 2], rgba[4 * i + 3]);
        PrimitiveVertex(points[i].x, points[i].y, points[i].z);
    }
    EndPrimitive();
    // The size goes back to mPointScale, that is a size of 1, and not to whatever was set before
    // the call.
    glPointSize(mPointScale);
}

bool OpenGLView::SetPolygonOffsetFill(bool on)
{
    const bool previous = glIsEnabled(GL_POLYGON_OFFSET_FILL) == GL_TRUE;
    if (on)
        glEnable(GL_POLYGON_OFFSET_FILL);
    else
        glDisable(GL_POLYGON_OFFSET_FILL);
    return previous;
}

float OpenGLView::GetPolygonOffsetUnits() const
{
    NoteViewBound();
    GLfloat units = 0.0f;
    glGetFloatv(GL_POLYGON_OFFSET_UNITS, &units);
    return units;
}

void OpenGLView::SetPolygonOffsetUnits(float units)
{
    NoteViewBound();
    // glPolygonOffset sets both values at once, so the current factor is read and handed back to
    // change the units alone.
    GLfloat factor = 0.0f;
    glGetFloatv(GL_POLYGON_OFFSET_FACTOR, &factor);
    glPolygonOffset(factor, units);
}

bool OpenGLView::UsesCoplanarStencil() const
{
    return gUseStencil && !IsPicking();
}

void OpenGLView::PrepareCoplanarStencil(int step)
{
    ::PrepareCoplanarStencil(step);
}

// Pushes do not nest: a second call with the same value does nothing, so the saved state stays
// that of the first. A caller should restore the returned value rather than pass false.
bool OpenGLView::PushFacesBehindLines(bool on)
{
    const bool previous = mFacesPushed;
    if (on == previous)
        return previous;
    // The units follow the camera's distance, which the kept drawing's key holds.
    mFacesPushed = on;
    if (on)
    {
        // The offset and its switch are read from GL before they are overwritten. Units changed
        // between the push and its end are lost, since the saved pair is put back.
        mPushedOffsetFill = glIsEnabled(GL_POLYGON_OFFSET_FILL) == GL_TRUE;
        glGetFloatv(GL_POLYGON_OFFSET_FACTOR, &mPushedOffset[0]);
        glGetFloatv(GL_POLYGON_OFFSET_UNITS, &mPushedOffset[1]);
        glPolygonOffset(1.0f, mFacePushUnits > 0.0f ? mFacePushUnits : gPolygonOffsetUnits);
        glEnable(GL_POLYGON_OFFSET_FILL);
    }
    else
    {
        glPolygonOffset(mPushedOffset[0], mPushedOffset[1]);
        if (!mPushedOffsetFill)
            glDisable(GL_POLYGON_OFFSET_FILL);
    }
    return previous;
}

bool OpenGLView::SetDepthTest(bool on)
{
    const bool previous = glIsEnabled(GL_DEPTH_TEST) == GL_TRUE;
    // A flat view keeps the depth test off even when asked for it, so the later drawing stays on
    // top.
    if (on && m3D)
        glEnable(GL_DEPTH_TEST);
    else
        glDisable(GL_DEPTH_TEST);
    return previous;
}

void OpenGLView::ClearDepthBuffer()
{
    glClear(GL_DEPTH_BUFFER_BIT);
}

// Needs mShapeCapture set. Without coordinates a corner takes the last ones given, which
// DrawSharedShapes zeroes before each capture; textured is set only once coordinates really came.
void OpenGLView::CaptureShapeCorner(const Vec3D& p, const Vec3D& n, const Vec2D* tex)
{
    if (tex)
    {
        mCaptureTex = *tex;
        mShapeCapture->textured = true;
    }
    const float corner[6] = {float(p.x), float(p.y), float(p.z), float(n.x), float(n.y), float(n.z)};
    const float st[2] = {float(mCaptureTex.x), float(mCaptureTex.y)};
    std::vector<float>& corners = mShapeCapture->corners;
    std::vector<float>& coords = mShapeCapture->tex;
    // Shared corners once, as a display list keeps them.
    size_t at = 0;
    // The index steps by six floats a corner while the coordinates hold two, hence at / 3: corner
    // 2 is at 12 and its coordinates at 4. Corners merge only when position, normal and
    // coordinates are exactly equal. The search is linear, which suits shapes captured once and
    // then placed many times.
    while (at < corners.size() && !(std::equal(corner, corner + 6, corners.begin() + std::ptrdiff_t(at)) &&
                                     std::equal(st, st + 2, coords.begin() + std::ptrdiff_t(at / 3))))
        at += 6;
    if (at == corners.size())
    {
        corners.insert(corners.end(), corner, corner + 6);
        coords.insert(coords.end(), st, st + 2);
    }
    mShapeCapture->indices.push_back(unsigned(at / 6));
}

void OpenGLView::DrawTriangles(const Vec3D* corners, int count)
{
    if (count <= 0)
        return;
    if (mShapeCapture)
    {
        // count is in triangles, three corners each. They share the normal last given to
        // SetNormal, as they would in GL.
        for (int i = 0; i < 3 * count; ++i)
            CaptureShapeCorner(corners[i], mCaptureNormal);
        return;
    }
    BeginPrimitive(GL_TRIANGLES);
    for (int i = 0; i < 3 * count; ++i)
        PrimitiveVertex(corners[i].x, corners[i].y, corners[i].z);
    EndPrimitive();
}

void OpenGLView::SetNormal(const Vec3D& normal)
{
    // The normal is remembered outside a capture too, since a shape may start with it. During a
    // capture GL is left untouched, and DrawSharedShapes puts mCaptureNormal back afterwards.
    mCaptureNormal = normal;
    if (mShapeCapture)
        return;
    glNormal3d(normal.x, normal.y, normal.z);
}

void OpenGLView::DrawLineStrip(const Vec3D* points, int count)
{
    if (count <= 0)
        return;
    BeginPrimitive(GL_LINE_STRIP);
    for (int i = 0; i < count; ++i)
        PrimitiveVertex(points[i].x, points[i].y, points[i].z);
    EndPrimitive();
}

float OpenGLView::SetPointSize(float size)
{
    GLfloat previous = 1.0f;
    glGetFloatv(GL_POINT_SIZE, &previous);
    glPointSize(size);
    return previous;
}

void OpenGLView::DrawPoints(const Vec3D* points, int count)
{
    if (count <= 0)
        return;
    BeginPrimitive(GL_POINTS);
    for (int i = 0; i < count; ++i)
        PrimitiveVertex(points[i].x, points[i].y, points[i].z);
    EndPrimitive();
}

void OpenGLView::SetMaterialColor4f(float r, float g, float b, float a)
{
    // This must come before glColor4f: it adjusts the colour and turns on the colour material that
    // lets the material follow it.
    PrepareMaterialColor(r, g, b);
    glColor4f(r, g, b, a);
}

// Changes the colour in place by the view's mode and readies the colour material.
// PlaceAndDrawShapes calls it for its own colour arrays, so placed shapes follow the same rules as
// those drawn singly.
void OpenGLView::PrepareMaterialColor(float& r, float& g, float& b)
{
    if (AllWhiteMode())
        r = g = b = 1.0f;
    else if (GetRenderFlags() && m3D)
        r = g = b = std::max(r, std::max(g, b));  // the coloured lights tint the grey
    if (mStereoMode == kStereoAnaglyph)
    {
        if (!m3D)
            return;
        // The anaglyph keeps only brightness: (0.2, 0.6, 0.4) with a tint of (1, 0, 0) becomes
        // (0.6, 0, 0).
        const float m = std::max(r, std::max(g, b));
        r = m * mTint[0];
        g = m * mTint[1];
        b = m * mTint[2];
    }
    if (m3D && mLighting && !AllWhiteMode())
    {
        // The material follows the colour: a colour per triangle is then a vertex attribute and the
        // driver keeps one batch, where each material call would end the batch and start a draw.
        if (!glIsEnabled(GL_COLOR_MATERIAL))
        {
            // Enabling the colour material copies the current colour into the tracked parameters
            // at once, so which ones are tracked is set first.
            glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
            glEnable(GL_COLOR_MATERIAL);
        }
    }
}

void OpenGLView::SetMaterialColorAlpha(const ColorRGB& color, float alpha)
{
    SetMaterialColor4f(color.r, color.g, color.b, alpha);
}

// The emission is GL state that lasts beyond the next drawing, so a caller ends it with
// ClearMaterialEmission while the lighting is still on; with it off that call returns early.
void OpenGLView::SetMaterialEmission(float r, float g, float b, float factor)
{
    SetMaterialColor3f(r, g, b);
    if (!(m3D && mLighting))
        return;
    const GLfloat emission[4] = {r * factor, g * factor, b * factor, 1.0f};
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, emission);
}

void OpenGLView::ClearMaterialEmission()
{
    if (!(m3D && mLighting))
        return;
    const GLfloat none[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, none);
}

void OpenGLView::SetMaterialShininess(float value)
{
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, value);
}

void OpenGLView::SetMaterialSpecularColor(const float rgb[3])
{
    const GLfloat specular[4] = {rgb[0], rgb[1], rgb[2], 1.0f};
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular);
}

void OpenGLView::SetMaterialSpecular(float grey)
{
    const GLfloat specular[4] = {grey, grey, grey, 1.0f};
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular);
}

bool OpenGLView::SetSmoothShading(bool on)
{
    const bool previous = mSmoothShading;
    if (on != mSmoothShading)
    {
        mSmoothShading = on;
        glShadeModel(on ? GL_SMOOTH : GL_FLAT);
    }
    return previous;
}

void OpenGLView::DrawQuadStrip(const Vec3D* points, const Vec3D* normals, const Vec2D* tex, int count)
{
    // count is in corners, two for each step along the strip, and a single quad needs four.
    if (count < 4)
        return;
    if (mShapeCapture)
    {
        // Split as the rasteriser splits a strip's quads, the last corner of each quad in both
        // triangles, so that placed copies look as the strip drawn itself.
        for (int i = 0; i + 3 < count; i += 2)
            for (const int k : {i + 2, i, i + 3, i, i + 1, i + 3})
                CaptureShapeCorner(points[k], normals[k], tex ? &tex[k] : nullptr);
        return;
    }
    BeginPrimitive(GL_QUAD_STRIP);
    for (int i = 0; i < count; ++i)
    {
        glNormal3d(normals[i].x, normals[i].y, normals[i].z);
        if (tex)
            glTexCoord2d(tex[i].x, tex[i].y);
        PrimitiveVertex(points[i].x, points[i].y, points[i].z);
    }
    EndPrimitive();
}

void OpenGLView::DrawTriangleFan(const Vec3D* points, int count)
{
    if (count < 3)
        return;
    BeginPrimitive(GL_TRIANGLE_FAN);
    for (int i = 0; i < count; ++i)
        PrimitiveVertex(points[i].x, points[i].y, points[i].z);
    EndPrimitive();
}

void OpenGLView::DisableTexture()
{
    glDisable(GL_TEXTURE_2D);
}

void OpenGLView::ApplyFontTextureState()
{
    ::ApplyFontTextureState();
}

void OpenGLView::SetGLSelectionItem(int itemType, int index)
{
    // Names mean something only while picking, so ordinary drawing may call this freely.
    if (mSelectionMode)
        ::SetGLSelectionItem(itemType, index);
}

void OpenGLView::ClearGLSelectionItem()
{
    if (mSelectionMode)
        ::ClearGLSelectionItem();
}

bool OpenGLView::AddTriangle(const Vec3D corners[3], const Vec3D& normal, const float rgba[4], unsigned flags,
                             double scale, FaceImage* image, const FaceTexMapping* mapping, const Vec3D* texPoints)
{
    return TranslucentQueue::AddTriangle(corners, normal, rgba, flags, scale, image, mapping, texPoints);
}
