#include "render/SceneText.h"

#include "kernel/RenderSettings.h"
#include "kernel/SceneTextReach.h"
#include "kernel/Tolerance.h"
#include "render/FontCache.h"
#include "render/GLFont.h"
#include "render/OpenGLView.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
constexpr double kParallelTol = 1e-5;

Vec3D Normalized(Vec3D v)
{
    Vec3Normalize(v);
    return v;
}

Vec3D Cross(const Vec3D& a, const Vec3D& b)
{
    Vec3D out;
    Vec3Cross(out, a, b);
    return out;
}

Vec3D Negated(const Vec3D& a)
{
    Vec3D out;
    Vec3Neg(out, a);
    return out;
}
Vec3D ThroughModelview(const double m[16], const Vec3D& p)
{
    return Vec3D{m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
                 m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

// The plane of the eye-space edge a b that keeps what lies on inside's side of it on screen: through
// the eye for a perspective view, along the view direction for a parallel one. False when the edge
// is seen end-on.
bool ScreenEdgePlane(const Vec3D& a, const Vec3D& b, const Vec3D& inside, bool perspective, double plane[4])
{
    Vec3D n;
    double d = 0.0;
    if (perspective)
        Vec3Cross(n, a, b);
    else
    {
        Vec3D along;
        Vec3Sub(along, b, a);
        Vec3Cross(n, along, Vec3D{0.0, 0.0, 1.0});
        d = -Vec3Dot(n, a);
    }
    const double reach = perspective ? Vec3Length(a) * Vec3Length(b) : Vec3Distance(a, b);
    if (!(Vec3Length(n) > 1e-12 * reach))
        return false;
    if (Vec3Dot(n, inside) + d < 0.0)
    {
        Vec3Neg(n, n);
        d = -d;
    }
    plane[0] = n.x;
    plane[1] = n.y;
    plane[2] = n.z;
    plane[3] = d;
    return true;
}

// Where an eye-space point lands on the screen, up to scale.
Vec3D OnScreen(const Vec3D& p, bool perspective)
{
    return perspective ? Vec3D{p.x / -p.z, p.y / -p.z, 0.0} : Vec3D{p.x, p.y, 0.0};
}

bool ConvexOnScreen(const std::vector<Vec3D>& eye, bool perspective)
{
    const size_t n = eye.size();
    int sign = 0;
    for (size_t i = 0; i < n; ++i)
    {
        const Vec3D a = OnScreen(eye[i], perspective), b = OnScreen(eye[(i + 1) % n], perspective),
                    c = OnScreen(eye[(i + 2) % n], perspective);
        const double turn = (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
        const int s = turn > 0.0 ? 1 : turn < 0.0 ? -1 : 0;
        if (s != 0 && sign != 0 && s != sign)
            return false;
        if (s != 0)
            sign = s;
    }
    return sign != 0;
}

// How many pixels an em of em model units at the origin of the current model coordinates covers on
// screen, along x or y whichever is longer; 0 when it cannot be told (a picking pass, a point behind
// the eye).
float ProjectedEmPixels(double em)
{
    GLint mode = GL_RENDER;
    glGetIntegerv(GL_RENDER_MODE, &mode);
    if (mode != GL_RENDER || !(em > 0.0))
        return 0.0f;
    double modelview[16], projection[16];
    GLint viewport[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    double o[3], x[3], y[3];
    if (!gluProject(0.0, 0.0, 0.0, modelview, projection, viewport, &o[0], &o[1], &o[2]) ||
        !gluProject(em, 0.0, 0.0, modelview, projection, viewport, &x[0], &x[1], &x[2]) ||
        !gluProject(0.0, em, 0.0, modelview, projection, viewport, &y[0], &y[1], &y[2]))
        return 0.0f;
    const double along = std::hypot(x[0] - o[0], x[1] - o[1]), up = std::hypot(y[0] - o[0], y[1] - o[1]);
    const double pixels = std::max(along, up);
    return std::isfinite(pixels) ? float(pixels) : 0.0f;
}

// Moves the current origin by less than a pixel onto a corner of the pixel grid, so that glyphs
// made near their size on screen put their texels on its pixels instead of between them.
void SnapOriginToPixel()
{
    double modelview[16], projection[16];
    GLint viewport[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    double wx = 0.0, wy = 0.0, wz = 0.0, x = 0.0, y = 0.0, z = 0.0;
    if (!gluProject(0.0, 0.0, 0.0, modelview, projection, viewport, &wx, &wy, &wz) ||
        !gluUnProject(std::round(wx), std::round(wy), wz, modelview, projection, viewport, &x, &y, &z))
        return;
    if (std::isfinite(x) && std::isfinite(y) && std::isfinite(z))
        glTranslated(x, y, z);
}

// One pass of draw inside the polygon of eye-space corners (convex on screen).
void DrawInsideConvex(const std::vector<Vec3D>& corners, bool perspective, const std::function<void()>& draw)
{
    Vec3D inside;
    for (const Vec3D& p : corners)
        Vec3AddTo(inside, p);
    Vec3Div(inside, inside, double(corners.size()));
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    int used = 0;
    for (size_t i = 0; i < corners.size(); ++i)
    {
        double plane[4];
        if (!ScreenEdgePlane(corners[i], corners[(i + 1) % corners.size()], inside, perspective, plane))
            continue;
        glClipPlane(GLenum(GL_CLIP_PLANE0 + used), plane);
        glEnable(GLenum(GL_CLIP_PLANE0 + used));
        ++used;
    }
    glPopMatrix();
    draw();
    for (int k = 0; k < used; ++k)
        glDisable(GLenum(GL_CLIP_PLANE0 + k));
}
}  // namespace

void DrawWithinOutline(const Vec3D* outline, int count, const std::function<void()>& draw)
{
    if (!outline || count < 3)
    {
        draw();
        return;
    }
    double modelview[16], projection[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    // A perspective projection sends the eye-space depth to w.
    const bool perspective = projection[11] != 0.0;
    std::vector<Vec3D> eye;
    eye.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
    {
        eye.push_back(ThroughModelview(modelview, outline[i]));
        if (perspective && eye.back().z >= 0.0)
        {
            draw();
            return;
        }
    }
    GLint planes = 6;
    glGetIntegerv(GL_MAX_CLIP_PLANES, &planes);
    if (count <= planes && ConvexOnScreen(eye, perspective))
    {
        DrawInsideConvex(eye, perspective, draw);
        return;
    }
    Vec3D centre;
    for (const Vec3D& p : eye)
        Vec3AddTo(centre, p);
    Vec3Div(centre, centre, double(count));
    for (int i = 0; i < count; ++i)
        DrawInsideConvex({centre, eye[size_t(i)], eye[size_t((i + 1) % count)]}, perspective, draw);
}

void AnyPerpendicular(Vec3D& out, const Vec3D& a, double tol)
{
    Vec3D e;
    e[Vec3MinAxisTol(a, tol)] = 1.0;
    Vec3Cross(out, a, e);
}

void PerpendicularOf(Vec3D& out, const Vec3D& a, const Vec3D& b, double tol)
{
    if (Vec3Parallel(a, b, tol))
        AnyPerpendicular(out, a, tol);
    else
        Vec3Cross(out, a, b);
}

SceneTextFrame PlaceSceneText(uint32_t word, const double box[4], const Vec3D& m, const Vec3D& l, const Vec3D* q,
                              const Vec3D* r)
{
    const double x0 = box[0], y0 = box[1], x1 = box[2], y1 = box[3];
    int mode = TextPlacementMode(word);
    if (mode == int(kTextScreenAlign))
    {
        mode = int(kTextFlat);
        q = r = nullptr;
    }
    SceneTextFrame f;
    Vec3D t;
    // The text faces the eye, its x axis across the view's up vector.
    auto facingEye = [&] {
        f.n = Normalized(l);
        PerpendicularOf(t, m, f.n, kParallelTol);
        f.u = Normalized(t);
        f.v = Cross(f.n, f.u);
    };
    switch (mode)
    {
    case int(kTextExtend):
        f.ox = x0;
        f.oy = (y0 + y1) / 2.0;
        if (q)
        {
            f.u = *q;
            if (r)
            {
                f.n = *r;
                f.v = Cross(f.n, f.u);
            }
            else
            {
                PerpendicularOf(t, l, f.u, kParallelTol);
                f.v = Normalized(t);
                f.n = Cross(f.u, f.v);
            }
        }
        else
            facingEye();
        break;
    case int(kTextSitOn):
        f.ox = (x0 + x1) / 2.0;
        f.oy = y0;
        if (q)
        {
            f.v = *q;
            if (r)
                f.u = *r;
            else
            {
                PerpendicularOf(t, f.v, l, kParallelTol);
                f.u = Normalized(t);
            }
            f.n = Cross(f.u, f.v);
        }
        else
        {
            f.n = Normalized(l);
            if (Vec3Parallel(m, f.n, kParallelTol))
                AnyPerpendicular(t, m, kParallelTol);
            else
                Vec3Cross(t, m, f.n);
            f.u = Normalized(t);
            f.v = Cross(f.n, f.u);
        }
        break;
    default:  // flat
        f.ox = (x0 + x1) / 2.0;
        f.oy = (y0 + y1) / 2.0;
        if (q)
        {
            f.n = *q;
            if (r && !(word & kTextKeepUpright))
            {
                f.u = *r;
                f.v = Cross(f.n, f.u);
            }
            else
            {
                PerpendicularOf(t, m, f.n, kParallelTol);
                f.u = Normalized(t);
                f.v = Cross(f.n, f.u);
            }
        }
        else
            facingEye();
        break;
    }
    if ((word & kTextKeepUpright) && Vec3Dot(f.v, m) < 0.0)
    {
        f.u = Negated(f.u);
        f.v = Negated(f.v);
        f.ox = x0 + x1 - f.ox;
        f.oy = y0 + y1 - f.oy;
    }
    if ((word & kTextKeepForward) && Vec3Dot(f.n, l) < 0.0)
    {
        f.u = Negated(f.u);
        f.n = Negated(f.n);
        f.ox = x0 + x1 - f.ox;
    }
    return f;
}

void DrawSceneText(OpenGLView& view, uint32_t word, const Vec3D& anchor, double scale, float width, const char* text,
                   int flags, const Vec3D* q, const Vec3D* r)
{
    if (!text || !*text)
        return;
    GLFont* font = GetSceneFont();
    if (!font)
        return;
    // A model arriving in a transition starts at no size: its thousands of labels were each laid
    // out and drawn as nothing.
    if (!(std::fabs(GetTextScaleMultiplier() * scale) > 0.0))
        return;
    float bbMin[2] = {3.4e38f, 3.4e38f}, bbMax[2] = {-3.4e38f, -3.4e38f};
    DrawHtmlAt(*font, 0.0, 0.0, 0.0, float(scale), width, text, flags | kRunMeasureOnly, bbMin, bbMax, -1, 0);
    if (bbMin[0] > bbMax[0])
        return;
    const double box[4] = {bbMin[0], bbMin[1], bbMax[0], bbMax[1]};

    Vec3D m, l;
    const bool is3D = view.Is3D();
    if (is3D)
    {
        m = view.GetUp();
        if (view.IsOrthogonal())
            l = view.GetBackward();
        else
            Vec3Sub(l, view.GetCurrentEyePosition(), anchor);
    }
    else
    {
        const double a = -view.Get2DAngle() * kPi / 180.0;
        m = Vec3D{-std::sin(a), std::cos(a), 0.0};
        l = Vec3D{0.0, 0.0, 1.0};
    }
    const SceneTextFrame f = PlaceSceneText(word, box, m, l, q, r);

    const double lengthL = Vec3Length(l);
    double lift = GetTextOffset();
    double liftFraction = lift;
    if (GetTextOffsetMode() == 1)
        liftFraction = lengthL > 0.0 ? lift / lengthL : 0.0;
    glPushMatrix();
    if (is3D)
        glTranslated(l.x * liftFraction, l.y * liftFraction, l.z * liftFraction);
    const double frame[16] = {f.u.x, f.u.y, f.u.z, 0.0, f.v.x, f.v.y, f.v.z, 0.0,
                              f.n.x, f.n.y, f.n.z, 0.0, anchor.x, anchor.y, anchor.z, 1.0};
    glMultMatrixd(frame);

    const double height = std::max(1, view.GetHeight());
    const bool keepSize = (word & kTextKeepSize) != 0;
    double k = 1.0;
    if (!is3D)
    {
        if (keepSize)
            k = 0.7 / std::max(1e-9, double(view.Get2DZoom())) / height * 800.0;
    }
    else if (view.IsOrthogonal())
    {
        if (keepSize)
            k = view.GetHalfHeight() / height * 800.0;
    }
    else
    {
        const double shrink = 1.0 - liftFraction;
        k = shrink;
        if (keepSize)
        {
            Vec3D eye = view.GetCurrentEyePosition();
            Vec3Normalize(eye);
            k = std::tan(view.GetVerticalFOV() * kPi / 360.0) * Vec3Dot(eye, l) / height * shrink * 800.0;
        }
    }
    glScaled(k, k, k);
    // Glyphs made near the size the text shows at: small text stays legible, big text sharp.
    const float savedWish = GetGlyphPixelsWanted();
    SetGlyphPixelsWanted(0.0f);
    const double em = double(font->GetScale()) * font->GetResolution() * GetTextScaleMultiplier() * scale;
    const float emPixels = ProjectedEmPixels(em);
    // Text whose em covers a few pixels shows as nothing but a smudge, and thousands of such labels
    // (every face and edge of a big model) made each frame take seconds.
    if (emPixels > 0.0f && emPixels < float(SceneTextReach::kReadableEmPixels))
    {
        SetGlyphPixelsWanted(savedWish);
        glPopMatrix();
        return;
    }
    SetGlyphPixelsWanted(emPixels);
    // Glyphs of another size advance by slightly other amounts: the box is measured with them.
    double ox = f.ox, oy = f.oy;
    if (GetGlyphPixelsWanted() > 0.0f)
    {
        float drawnMin[2] = {3.4e38f, 3.4e38f}, drawnMax[2] = {-3.4e38f, -3.4e38f};
        DrawHtmlAt(*font, 0.0, 0.0, 0.0, float(scale), width, text, flags | kRunMeasureOnly, drawnMin, drawnMax, -1,
                   0);
        if (drawnMin[0] <= drawnMax[0])
        {
            const double drawnBox[4] = {drawnMin[0], drawnMin[1], drawnMax[0], drawnMax[1]};
            const SceneTextFrame g = PlaceSceneText(word, drawnBox, m, l, q, r);
            ox = g.ox;
            oy = g.oy;
        }
    }
    glTranslated(-ox, -oy, 0.0);
    if (GetGlyphPixelsWanted() > 0.0f)
        SnapOriginToPixel();
    DrawHtmlAt(*font, 0.0, 0.0, 0.0, float(scale), width, text, flags, nullptr, nullptr, -1, 0);
    SetGlyphPixelsWanted(savedWish);
    glPopMatrix();
}
