// The cylinders of OpenGLView: the rods of edges, one alone or many drawn together.

#include "render/OpenGLView.h"

#include "kernel/SineTable.h"
#include "kernel/Tolerance.h"
#include "render/DrawPrimitives.h"
#include "render/ImmediatePrimitives.h"

#include <GL/gl.h>

#include <cmath>
#include <vector>

namespace
{
// Counts the draw calls FlushCylinders makes, at most two a flush: one for the triangles and one
// for the lines.
unsigned gCylinderDraws = 0;
unsigned gCylindersAsLines = 0;

// A unit vector perpendicular to d (unit), from the axis of d's smallest component.
Vec3D PerpendicularTo(const Vec3D& d)
{
    Vec3D p;
    Vec3Perpendicular(p, d);
    Vec3Normalize(p);
    return p;
}

// The frame of a cylinder's side: the unit axis d, the start axis u across it and w = u x d.
bool CylinderFrame(const Vec3D& from, const Vec3D& to, const Vec3D* startAxis, Vec3D& d, double& length, Vec3D& u,
                   Vec3D& w)
{
    // d holds the plain difference until the ends are known to lie apart, since dividing by a zero
    // length would spoil the frame. On false, length, u and w are left unset.
    Vec3Sub(d, to, from);
    if (std::fabs(d.x) <= 1e-5 && std::fabs(d.y) <= 1e-5 && std::fabs(d.z) <= 1e-5)
        return false;
    length = Vec3Length(d);
    Vec3Div(d, d, length);
    if (startAxis)
    {
        // The given axis need be neither unit nor square to d: its part along d is taken off and
        // the rest normalised. With d = (0, 0, 1), an axis of (1, 0, 5) gives (1, 0, 0). One
        // parallel to d leaves nothing, hence the fallback.
        u = *startAxis;
        Vec3AddScaledTo(u, -Vec3Dot(u, d), d);
        if (!Vec3Normalize(u))
            u = PerpendicularTo(d);
    }
    else
        u = PerpendicularTo(d);
    // u and d are unit and at right angles, so w needs no normalising. The side's corners start at
    // w and turn towards u.
    Vec3Cross(w, u, d);
    return true;
}

// The first texture coordinate's range and the second's mapping, projecting a picture onto the side
// as seen along u with square texels.
struct SideTexture
{
    double low = 0.0, high = 1.0;
    double diameter = 0.0, length = 0.0;

    // c is the cosine of the angle from w, from -1 to 1. On a rod longer than wide the picture's
    // middle band is used: diameter 2 and length 8 give 0.375 to 0.625.
    double Second(double c) const
    {
        if (diameter >= length)
            return (c + 1.0) / 2.0;
        return 0.5 + c * diameter / (2.0 * length);
    }
};

// On a rod wider than long it is the first coordinate that narrows: diameter 8 and length 2 give
// 0.375 to 0.625. The test for a positive diameter keeps two zero sizes from dividing by zero.
SideTexture MakeSideTexture(double diameter, double length)
{
    SideTexture t;
    t.diameter = diameter;
    t.length = length;
    if (diameter >= length && diameter > 0.0)
    {
        t.low = 0.5 - length / (2.0 * diameter);
        t.high = 0.5 + length / (2.0 * diameter);
    }
    return t;
}

// Rods narrower than this measure (a pixel across) are drawn as lines along their axes.
constexpr double kLineRodMeasure = 1.0;
}  // namespace

// Only appends to mRodBatch; FlushCylinders does the drawing. The gap is taken off at both ends,
// and a rod it uses up, such as length 3 with gap 1.5, adds nothing. Bit 0 of flags asks for caps.
void OpenGLView::PlaceCylinder(const Vec3D& from, const Vec3D& to, double radius, double gap, const Vec3D* startAxis,
                               int flags, bool asLines)
{
    Vec3D d, u, w;
    double length = 0.0;
    if (!CylinderFrame(from, to, startAxis, d, length, u, w) || 2.0 * gap >= length)
        return;
    Vec3D a, b;
    Vec3AddScaled(a, from, gap, d);
    Vec3AddScaled(b, to, -gap, d);
    const double drawn = length - 2.0 * gap;
    // Offscreen the measure stays at kLineRodMeasure itself, which the strict comparison below
    // does not count as thin, so such rods keep their 32 sides.
    int n = 32;
    double measure = kLineRodMeasure;
    if (!mOffscreen)
    {
        // The end nearer the eye looks the larger, so it sets the detail for the whole rod.
        const Vec3D& nearer = Vec3Distance(a, mCurrentEyePos) <= Vec3Distance(b, mCurrentEyePos) ? a : b;
        measure = ScreenSizeMeasure(nearer, radius);
        n = CylinderSegments(measure);
    }
    const SideTexture tex = MakeSideTexture(2.0 * radius, drawn);
    RodBatch& batch = mRodBatch;
    const auto corner = [](std::vector<float>& out, const Vec3D& p) {
        out.insert(out.end(), {float(p.x), float(p.y), float(p.z)});
    };
    if (asLines && measure < kLineRodMeasure)
    {
        // Lit as the middle of the side that faces the eye, the one pixel such a rod covers.
        Vec3D facing;
        GetDirectionToViewer(facing, a);
        Vec3AddScaledTo(facing, -Vec3Dot(facing, d), d);
        if (!Vec3Normalize(facing))
            facing = w;
        // Angles round the rod are counted from w, so this cosine gives the line the texture
        // coordinate the side has at the same place.
        const double c = Vec3Dot(facing, w);
        const Vec3D* ends[2] = {&b, &a};
        for (int e = 0; e < 2; ++e)
        {
            corner(batch.lineCorners, *ends[e]);
            corner(batch.lineNormals, facing);
            batch.lineTex.insert(batch.lineTex.end(), {float(e == 0 ? tex.high : tex.low), float(tex.Second(c))});
        }
        return;
    }
    // The side as a strip gives it, then each cap as a polygon's fan, all as separate triangles.
    const unsigned first = unsigned(batch.corners.size() / 3);
    for (int i = 0; i <= n; ++i)
    {
        double s, c;
        SineTable::SinCos(i, n, s, c);
        const Vec3D normal{c * w.x + s * u.x, c * w.y + s * u.y, c * w.z + s * u.z};
        const Vec3D* ends[2] = {&b, &a};  // the `to` end first
        for (int e = 0; e < 2; ++e)
        {
            Vec3D p;
            Vec3AddScaled(p, *ends[e], radius, normal);
            corner(batch.corners, p);
            corner(batch.normals, normal);
            batch.tex.insert(batch.tex.end(), {float(e == 0 ? tex.high : tex.low), float(tex.Second(c))});
        }
    }
    // Odd triangles swap their first two corners to keep the strip's winding: from corner 0 they
    // run 0, 1, 2, then 2, 1, 3. The 2n triangles use the n + 1 pairs of corners, the last pair
    // closing the ring.
    for (unsigned k = 0; k < unsigned(2 * n); ++k)
        batch.indices.insert(batch.indices.end(), {first + k + (k & 1), first + k + 1 - (k & 1), first + k + 2});
    if (!(flags & 1))
        return;
    // The caps as DrawCircle3D draws them: corners on a circle a little wider, so that the polygon
    // holds the circle.
    const double r = radius / std::cos(kPi / n);
    for (int end = 0; end < 2; ++end)
    {
        Vec3D normal = d, v;
        if (end == 1)
            Vec3Neg(normal, d);
        // With v = normal x w the corners run anticlockwise as seen from outside at either end, so
        // both caps face outwards under culling.
        Vec3Cross(v, normal, w);
        const Vec3D& centre = end == 0 ? b : a;
        const unsigned capFirst = unsigned(batch.corners.size() / 3);
        for (int i = 0; i < n; ++i)
        {
            double s, c;
            SineTable::SinCos(i, n, s, c);
            corner(batch.corners, Vec3D{centre.x + r * (c * w.x + s * v.x), centre.y + r * (c * w.y + s * v.y),
                                        centre.z + r * (c * w.z + s * v.z)});
            corner(batch.normals, normal);
            batch.tex.insert(batch.tex.end(), {0.0f, 0.0f});
        }
        for (unsigned i = 1; i + 1 < unsigned(n); ++i)
            batch.indices.insert(batch.indices.end(), {capFirst, capFirst + i, capFirst + i + 1});
    }
}

// Draws what PlaceCylinder gathered with the current colour and empties the batch, so that the
// next rods index from zero again.
void OpenGLView::FlushCylinders()
{
    RodBatch& batch = mRodBatch;
    if (!batch.indices.empty())
    {
        TriangleArrays arrays;
        arrays.corners = batch.corners.data();
        arrays.normals = batch.normals.data();
        arrays.tex = batch.tex.data();
        arrays.cornerCount = batch.corners.size() / 3;
        DrawIndexedTriangles(arrays, batch.indices.data(), batch.indices.size());
        ++gCylinderDraws;
    }
    if (!batch.lineCorners.empty())
    {
        DrawPixelMarks(GL_LINES, batch.lineCorners, batch.lineNormals, batch.lineTex);
        ++gCylinderDraws;
        gCylindersAsLines += unsigned(batch.lineCorners.size() / 6);
    }
    batch.Clear();
}

void OpenGLView::DrawPixelMarks(unsigned mode, const std::vector<float>& corners, const std::vector<float>& normals,
                                const std::vector<float>& tex)
{
    // A pixel wide, whatever the lines and points of the model are set to.
    glPushAttrib(GL_LINE_BIT | GL_POINT_BIT);
    glLineWidth(1.0f);
    glPointSize(1.0f);
    glDisable(GL_LINE_SMOOTH);
    glDisable(GL_LINE_STIPPLE);
    glDisable(GL_POINT_SMOOTH);
    // The array pointers go back with the client state, so none is left pointing into vectors that
    // are cleared soon after.
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, corners.data());
    glNormalPointer(GL_FLOAT, 0, normals.data());
    glTexCoordPointer(2, GL_FLOAT, 0, tex.data());
    glDrawArrays(GLenum(mode), 0, GLsizei(corners.size() / 3));
    glPopClientAttrib();
    glPopAttrib();
}

void OpenGLView::DrawCylinder(const Vec3D& from, const Vec3D& to, double radius, double gap, const Vec3D* startAxis,
                              int flags)
{
    // Alone it is what a pick names: drawn whole.
    PlaceCylinder(from, to, radius, gap, startAxis, flags, false);
    FlushCylinders();
}

void OpenGLView::DrawCylinders(const Vec3D* ends, const Vec3D* startAxes, int count, double radius, double gap,
                               int flags)
{
    if (count <= 0)
        return;
    if (!SharedShapesOn())
    {
        SceneDrawer::DrawCylinders(ends, startAxes, count, radius, gap, flags);
        return;
    }
    // Selection and feedback need the rods' real shape, so lines are allowed only in plain
    // rendering.
    GLint mode = GL_RENDER;
    glGetIntegerv(GL_RENDER_MODE, &mode);
    const bool lines = mode == GL_RENDER && !mSelectionMode;
    // Rod i runs from ends[2 * i] to ends[2 * i + 1]. They share one flush and so one colour.
    for (int i = 0; i < count; ++i)
        PlaceCylinder(ends[2 * i], ends[2 * i + 1], radius, gap, startAxes ? &startAxes[i] : nullptr, flags, lines);
    FlushCylinders();
}

unsigned OpenGLView::CylinderDraws()
{
    return gCylinderDraws;
}

unsigned OpenGLView::CylindersAsLines()
{
    return gCylindersAsLines;
}

// Clearing keeps the vectors' room for the next batch; DropKeptPlacements is what gives it back.
void OpenGLView::RodBatch::Clear()
{
    for (std::vector<float>* v : {&corners, &normals, &tex, &lineCorners, &lineNormals, &lineTex})
        v->clear();
    indices.clear();
}

void OpenGLView::DrawCylinder(const Vec3D& from, const Vec3D& to, double r1, double r2, double inset1,
                              double inset2, const Vec3D* startAxis, bool caps)
{
    Vec3D d, u, w;
    double length = 0.0;
    if (!CylinderFrame(from, to, startAxis, d, length, u, w) || inset1 + inset2 >= length)
        return;
    Vec3D a, b;
    Vec3AddScaled(a, from, inset1, d);
    Vec3AddScaled(b, to, -inset2, d);
    const double drawn = length - inset1 - inset2;
    int n = 32;
    if (!mOffscreen)
    {
        const bool aNearer = Vec3Distance(a, mCurrentEyePos) <= Vec3Distance(b, mCurrentEyePos);
        n = CylinderSegments(ScreenSizeMeasure(aNearer ? a : b, aNearer ? r1 : r2));
    }
    const SideTexture tex = MakeSideTexture(2.0 * std::max(r1, r2), drawn);
    // The normal of a cone leans towards its narrow end. With r1 = 3, r2 = 0 and a drawn length of
    // 4, norm is 5 and the normal is 0.8 out + 0.6 d, already unit. Equal radii give plain out.
    const double slope = r1 - r2;
    const double norm = std::sqrt(drawn * drawn + slope * slope);
    BeginPrimitive(GL_QUAD_STRIP);
    for (int i = 0; i <= n; ++i)
    {
        double s, c;
        SineTable::SinCos(i, n, s, c);
        const Vec3D out{c * w.x + s * u.x, c * w.y + s * u.y, c * w.z + s * u.z};
        Vec3D normal;
        Vec3Scale(normal, out, drawn / norm);
        Vec3AddScaledTo(normal, slope / norm, d);
        glNormal3d(normal.x, normal.y, normal.z);
        glTexCoord2d(tex.low, tex.Second(c));
        PrimitiveVertex(b.x + r2 * out.x, b.y + r2 * out.y, b.z + r2 * out.z);
        glTexCoord2d(tex.high, tex.Second(c));
        PrimitiveVertex(a.x + r1 * out.x, a.y + r1 * out.y, a.z + r1 * out.z);
    }
    EndPrimitive();
    if (caps)
    {
        // The cap at a must face away from the rod, against d. Both caps start at w with the same
        // n, so that their corners line up with the side's.
        Vec3D back;
        Vec3Neg(back, d);
        ::DrawCircle3D(b, d, r2, n, true, &w);
        ::DrawCircle3D(a, back, r1, n, true, &w);
    }
}

