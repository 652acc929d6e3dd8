// Printing the copies of nets that the page layout placed: everything a page of nets shows that
// pens, brushes and fonts can draw, and the faces with images or texts that the renderer draws
// into the same page.

#include "mesh/NetPagePrinting.h"

#include "kernel/FaceImage.h"
#include "kernel/PaperOutput.h"
#include "kernel/RenderSettings.h"
#include "kernel/SceneDrawer.h"
#include "kernel/Tolerance.h"
#include "kernel/UnitSettings.h"
#include "mesh/Edge3D.h"
#include "mesh/Face3D.h"
#include "mesh/Face3DType.h"
#include "mesh/Net.h"
#include "mesh/NetPages.h"
#include "mesh/NetTab.h"
#include "model/FaceType.h"
#include "model/FaceVert.h"
#include "model/KitFace.h"
#include "model/Poly.h"
#include "stellation/Stellation.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
constexpr double kMarkLength = 56.69291338582678;  // 0.1 cm in twips, whatever the scale
const char* const kDegreeSign = "\xC2\xB0";

uint32_t Pack(const ColorRGB& c)
{
    auto byte = [](float v) { return uint32_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return byte(c.r) | (byte(c.g) << 8) | (byte(c.b) << 16);
}

// The place of the face's plane among the plane types of its stellation, and their number.
bool PlaneTypeOf(const Face3D& face, int& index, int& count)
{
    const FaceType* type = face.mElement ? face.mElement->mFaceType : nullptr;
    if (type && type->mCoplanarSource)
        type = type->mCoplanarSource;
    const Stellation* stellation = type ? GetStellationOf(type) : nullptr;
    if (!stellation)
        return false;
    index = 0;
    count = stellation->GetNumPlaneTypes();
    for (const FaceType* t = stellation->mSide.mFirstFaceType; t && t != type; t = t->mNextFaceType)
        index += t->mCoplanarSource == nullptr;
    return true;
}

// Positive when the points run counter-clockwise in the page's plane, as the kit's panels want them.
double SignedArea(const std::vector<Vec3D>& p)
{
    double sum = 0.0;
    for (size_t i = 0; i < p.size(); ++i)
    {
        const Vec3D& a = p[i];
        const Vec3D& b = p[(i + 1) % p.size()];
        sum += a.x * b.y - a.y * b.x;
    }
    return sum / 2.0;
}

Vec2D Sub(const Vec2D& a, const Vec2D& b)
{
    return Vec2D{a.x - b.x, a.y - b.y};
}

// The counter-clockwise turn from u1 to u2 in [0, 2 pi), from chords.
double TurnBetween(const Vec2D& u1, const Vec2D& u2)
{
    const double dot = u1.x * u2.x + u1.y * u2.y;
    const double cross = u1.x * u2.y - u1.y * u2.x;
    if (dot >= 0.0)
    {
        const double t = 2.0 * std::asin(std::min(1.0, std::hypot(u2.x - u1.x, u2.y - u1.y) / 2.0));
        return cross < 0.0 ? 2.0 * kPi - t : t;
    }
    const double s = 2.0 * std::asin(std::min(1.0, std::hypot(u1.x + u2.x, u1.y + u2.y) / 2.0));
    return cross < 0.0 ? kPi + s : kPi - s;
}

std::string Angle(double radians)
{
    char text[64];
    GetUnitSettings().FormatAngle(text, sizeof text, radians, kDegreeSign);
    return text;
}

// A printed line of text as it lies on the page: the rectangle about its reference point (the
// baseline's centre), half its width either way along dir, from a quarter of the font height under
// the baseline to the glyphs' top above it.
struct TextBox
{
    Vec2D c[4];
};

TextBox MakeTextBox(const Vec2D& base, const Vec2D& dir, const Vec2D& up, double width, double height)
{
    const double w = width / 2.0, lo = -0.25 * height, hi = 0.85 * height;
    auto at = [&](double s, double t) { return Vec2D{base.x + s * dir.x + t * up.x, base.y + s * dir.y + t * up.y}; };
    return TextBox{{at(-w, lo), at(w, lo), at(w, hi), at(-w, hi)}};
}

// Whether two convex outlines share more than a boundary (separating axes).
bool ConvexShapesOverlap(const Vec2D* a, int na, const Vec2D* b, int nb)
{
    auto separated = [](const Vec2D* p, int np, const Vec2D* q, int nq, const Vec2D* shape, int n) {
        for (int i = 0; i < n; ++i)
        {
            const Vec2D& s = shape[i];
            const Vec2D& t = shape[(i + 1) % n];
            const Vec2D axis{s.y - t.y, t.x - s.x};
            if (axis.x == 0.0 && axis.y == 0.0)
                continue;
            double pLo = 1e300, pHi = -1e300, qLo = 1e300, qHi = -1e300;
            for (int k = 0; k < np; ++k)
            {
                const double v = axis.x * p[k].x + axis.y * p[k].y;
                pLo = std::min(pLo, v), pHi = std::max(pHi, v);
            }
            for (int k = 0; k < nq; ++k)
            {
                const double v = axis.x * q[k].x + axis.y * q[k].y;
                qLo = std::min(qLo, v), qHi = std::max(qHi, v);
            }
            const double slack = 1e-9 * std::hypot(axis.x, axis.y);
            if (pHi <= qLo + slack || qHi <= pLo + slack)
                return true;
        }
        return false;
    };
    return !separated(a, na, b, nb, a, na) && !separated(a, na, b, nb, b, nb);
}

// The texts written on a copy's edges so far, and the sides of its faces on the page: a text is
// placed where it crosses neither.
struct EdgeTextSpace
{
    const PaperOutput& out;
    std::vector<TextBox> placed;
    std::vector<std::pair<Vec2D, Vec2D>> sides;

    bool Free(const TextBox& box) const
    {
        // Whole on the page: a text cut by the page's edge would stand in the header line.
        for (const Vec2D& corner : box.c)
            if (!out.Contains(corner))
                return false;
        for (const TextBox& other : placed)
            if (ConvexShapesOverlap(box.c, 4, other.c, 4))
                return false;
        for (const auto& [p, q] : sides)
        {
            const Vec2D segment[2] = {p, q};
            if (ConvexShapesOverlap(box.c, 4, segment, 2))
                return false;
        }
        return true;
    }
};

void EdgeTexts(PaperOutput& out, const PageItem& item, const Edge3D& b, const Edge3D& e, const Edge3D& copyB,
               const NetPrintOptions& o, EdgeTextSpace& space)
{
    const uint32_t flags = o.printFlags;
    const Vec2D d = Sub(e.mNetPos, b.mNetPos);
    const double length = std::hypot(d.x, d.y);
    const int h = o.textFontHeight;
    if (!(b.mFlags & kEdge3DJoinedOtherSide) && (flags & (kPrintConnectionIds | kPrintDihedrals | kPrintMitres | kPrintLengths)) &&
        length > kTol)
    {
        const double degrees = item.RotateAngle(std::atan2(d.y, d.x) * 57.29577951308232);
        Vec2D u = item.RotateVector(Vec2D{-d.y, d.x});
        u = Vec2D{u.x / length, u.y / length};
        const Vec2D along{-u.y, u.x};
        std::vector<std::string> lines;
        char text[96];
        if ((flags & kPrintConnectionIds) && !(b.mFlags & kEdge3DJoined))
        {
            std::snprintf(text, sizeof text, "%d", copyB.mConnectionId);
            lines.push_back(text);
        }
        if (flags & kPrintDihedrals)
            lines.push_back(Angle(b.GetEffectiveDihedral()));
        if (flags & kPrintMitres)
            lines.push_back("Mitre " + Angle(b.GetMitreAngle()));
        if (flags & kPrintLengths)
        {
            std::snprintf(text, sizeof text, "Length %g", length * GetUnitSettings().mScale);
            lines.push_back(text);
        }
        // Inside the face, a line apart from the edge inwards; else outside, a line apart outwards;
        // along the edge from its middle; in the small font when the text font finds no room. Never
        // over another text or across a side: at a narrow gap the two edges' texts would meet.
        PaperDevice& device = out.Device();
        const Vec2D from = item.ToPage(b.mNetPos), to = item.ToPage(e.mNetPos);
        std::vector<TextBox> boxes(lines.size());
        std::vector<Vec2D> bases(lines.size());
        for (const int font : {kPaperFontText, kPaperFontSmall})
        {
            const double height = font == kPaperFontText ? h : device.FontHeight(font);
            device.SelectFont(font);
            std::vector<double> widths;
            for (const std::string& line : lines)
                widths.push_back(device.TextWidth(line));
            for (const double side : {1.0, -1.0})
                for (const double t : {0.5, 0.35, 0.65, 0.2, 0.8})
                {
                    const Vec2D at{from.x + t * (to.x - from.x), from.y + t * (to.y - from.y)};
                    bool free = true;
                    for (size_t i = 0; i < lines.size() && free; ++i)
                    {
                        const double off = side > 0.0 ? 0.3 * height + double(i) * height : -double(i + 1) * height;
                        bases[i] = Vec2D{at.x + off * u.x, at.y + off * u.y};
                        boxes[i] = MakeTextBox(bases[i], along, u, widths[i], height);
                        free = space.Free(boxes[i]);
                    }
                    if (!free)
                        continue;
                    for (size_t i = 0; i < lines.size(); ++i)
                    {
                        out.DrawText2D(RoundPaper(bases[i].x), RoundPaper(bases[i].y), lines[i], degrees);
                        space.placed.push_back(boxes[i]);
                    }
                    device.SelectFont(kPaperFontText);
                    return;
                }
        }
        device.SelectFont(kPaperFontText);
    }
}

// The face's angle at e's start, inside the face on its bisector; the edge texts keep clear of it.
void FaceAngleTexts(PaperOutput& out, const PageItem& item, const Edge3D& b, const Edge3D& e, const NetPrintOptions& o,
                    EdgeTextSpace& space)
{
    const uint32_t flags = o.printFlags;
    const Vec2D d = Sub(e.mNetPos, b.mNetPos);
    const double length = std::hypot(d.x, d.y);
    const int h = o.textFontHeight;
    if (flags & kPrintFaceAngles)
    {
        const Edge3D* f = e.GetNext();
        if (!f)
            return;
        const Vec2D d2 = Sub(f->mNetPos, e.mNetPos);
        const double l2 = std::hypot(d2.x, d2.y);
        double t = 0.0;
        if (length >= kTol && l2 >= kTol)
            t = TurnBetween(Vec2D{d.x / length, d.y / length}, Vec2D{d2.x / l2, d2.y / l2});
        double a = kPi - t;
        if (a < 0.0)
            a += 2.0 * kPi;
        if (length < kTol)
            return;
        const Vec2D back = item.RotateVector(Vec2D{-2.0 * h * d.x / length, -2.0 * h * d.y / length});
        const double c = std::cos(-a / 2.0), s = std::sin(-a / 2.0);
        const Vec2D at = item.ToPage(e.mNetPos);
        const int x = RoundPaper(at.x + back.x * c - back.y * s), y = RoundPaper(at.y + back.x * s + back.y * c);
        const std::string text = Angle(a);
        const TextBox box = MakeTextBox(Vec2D{double(x), double(y)}, Vec2D{1.0, 0.0}, Vec2D{0.0, 1.0},
                                        out.Device().TextWidth(text), h);
        for (const Vec2D& corner : box.c)
            if (!out.Contains(corner))
                return;
        out.DrawText2D(x, y, text);
        space.placed.push_back(box);
    }
}
}  // namespace

uint32_t& PrintFlags()
{
    static uint32_t flags = kPrintFitToPage;
    return flags;
}

uint32_t GreyOfPlaneType(int i, int p, double shadeMax)
{
    if (p <= 1)
        return 0xFFFFFF;
    const uint32_t g = uint32_t(std::lround((1.0 - double(i) / (p - 1) * shadeMax) * 255.0));
    return g | (g << 8) | (g << 16);
}

void PrintNetItem(PaperOutput& out, const PageItem& item, const NetPrintOptions& o)
{
    const Net* copy = item.mNet;
    const Net* first = copy && copy->mNetType ? copy->mNetType->GetFirstNet() : nullptr;
    if (!first)
        return;
    const UnitSettings& units = GetUnitSettings();
    PaperDevice& device = out.Device();
    const int shading = o.kitView ? kPrintShadingNone : o.shading;

    // The cell frame. A side that lies past the page's edge on the page where it belongs (a cell a
    // little larger than the page, or the outer pages of a net printed across pages) is drawn
    // along that edge: the frame stays whole where it is cut out.
    double rx = 0.0, ry = 0.0;
    item.GetRadii(rx, ry);
    const int hx = units.ModelToTwipsRounded(rx) + units.mNetSpacing / 2;
    const int hy = units.ModelToTwipsRounded(ry) + units.mNetSpacing / 2;
    device.SelectPen(kPaperPenFrame);
    {
        const bool grid = item.mNumRows > 0 && item.mNumCols > 0;
        const Vec2D lo = out.Clamp(Vec2D{double(item.mX - hx), double(item.mY - hy)});
        const Vec2D hi = out.Clamp(Vec2D{double(item.mX + hx), double(item.mY + hy)});
        if (!grid || item.mRow == 0)
            out.DrawLine2DCoords(lo.x, hi.y, hi.x, hi.y);
        if (!grid || item.mRow == item.mNumRows - 1)
            out.DrawLine2DCoords(lo.x, lo.y, hi.x, lo.y);
        if (!grid || item.mCol == 0)
            out.DrawLine2DCoords(lo.x, lo.y, lo.x, hi.y);
        if (!grid || item.mCol == item.mNumCols - 1)
            out.DrawLine2DCoords(hi.x, lo.y, hi.x, hi.y);
    }

    if (shading != kPrintShadingNone)
    {
        device.SelectPen(kPaperPenNull);
        for (const Face3D *g = first->mFirstFace, *s = copy->mFirstFace; g && s; g = g->mNextInNet, s = s->mNextInNet)
        {
            if (s->HasImageOrText())
                continue;
            uint32_t rgb = 0xFFFFFF;
            int index = 0, count = 1;
            if (shading == kPrintShadingColor)
                rgb = Pack(s->GetColor());
            else if (PlaneTypeOf(*s, index, count))
                rgb = GreyOfPlaneType(index, count, units.mPrintShadeMax);
            device.SelectBrush(rgb);
            // The face's triangles as one shape: no seams across it.
            const std::vector<int32_t>& tri = g->mType->mTriIndices;
            std::vector<Vec2D> corners;
            corners.reserve(tri.size());
            for (size_t t = 0; t + 2 < tri.size(); t += 3)
                for (int c = 0; c < 3; ++c)
                    corners.push_back(item.ToPage(g->mEdges[size_t(tri[t + size_t(c)])].mNetPos));
            out.PaintClippedTriangles(corners.data(), int(corners.size() / 3));
        }
    }
    // The copy's own overlays, where its type's first net lies.
    device.SelectPen(kPaperPenCell);
    for (Face3D *g = first->mFirstFace, *s = copy->mFirstFace; g && s; g = g->mNextInNet, s = s->mNextInNet)
    {
        s->PrintSphereArcs(out, item, *g);
        s->PrintCellLines(out, item, *g);
    }
    device.SelectPen(kPaperPenEdge);

    // Outline, folds, straight-run marks and tabs; in a kit net view each face's panel.
    for (const Face3D *g = first->mFirstFace, *s = copy->mFirstFace; g && s; g = g->mNextInNet, s = s->mNextInNet)
    {
        for (int k = 0; k < g->mType->mNumSides; ++k)
        {
            const Edge3D& e = g->mEdges[size_t(k)];
            const Edge3D* f = e.GetNext();
            const Edge3D* gg = f ? f->GetNext() : nullptr;
            if (!f || !gg)
                continue;
            const Vec2D from = item.ToPage(e.mNetPos), to = item.ToPage(f->mNetPos);
            if (!(e.mFlags & kEdge3DJoinedOtherSide))
            {
                if (units.mPrintDashedLines)
                    device.SelectPen(e.mDihedral > kPi ? kPaperPenDot : kPaperPenEdge);
                out.DrawLine2D(from, to);
            }
            const Vec2D a = Sub(f->mNetPos, e.mNetPos), d = Sub(gg->mNetPos, f->mNetPos);
            if (!((e.mFlags | f->mFlags) & kEdge3DJoinBits) && std::fabs(a.x * d.y - a.y * d.x) <= kTol)
            {
                const double length = std::hypot(d.x, d.y);
                if (length > 0.0)
                {
                    if (units.mPrintDashedLines)
                        device.SelectPen(kPaperPenEdge);
                    const Vec2D m = item.RotateVector(Vec2D{d.y / length * kMarkLength, -d.x / length * kMarkLength});
                    out.DrawLine2DCoords(to.x, to.y, to.x + m.x, to.y + m.y);
                }
            }
            // The copy's own tab, on the first net's layout.
            const NetTab* tab = s->CopyEdge(k).mTab;
            if (tab && !o.kitView)
            {
                device.SelectPen(kPaperPenTab);
                Vec2D at = from;
                for (const Vec2D& p : tab->GetOutline())
                {
                    const Vec2D next = item.ToPage(p);
                    out.DrawLine2D(at, next);
                    at = next;
                }
                out.DrawLine2D(at, to);
                device.SelectPen(kPaperPenEdge);
            }
        }
        if (o.kitView && g->mType->IsPanelShape())
        {
            std::vector<Vec3D> corners;
            for (int k = 0; k < g->mType->mNumSides; ++k)
            {
                const Vec2D p = item.ToPage(g->mEdges[size_t(k)].mNetPos);
                corners.push_back(Vec3D{p.x, p.y, 0.0});
            }
            if (SignedArea(corners) < 0.0)
                std::reverse(corners.begin(), corners.end());
            DrawKitFace(int(corners.size()), corners.data(), Vec3D{0.0, 0.0, 1.0},
                        s->mElement && s->mElement->IsVert() ? 1 : 0, s->GetColor(), kKitFaceOutline, &out);
            device.SelectPen(kPaperPenEdge);
        }
    }

    if (o.diagnostic & 0x18000)
    {
        device.SelectFont(kPaperFontText);
        for (const Face3D *g = first->mFirstFace, *s = copy->mFirstFace; g && s; g = g->mNextInNet, s = s->mNextInNet)
        {
            Vec2D mean{0, 0};
            const int n = g->mType->mNumSides;
            for (int k = 0; k < n; ++k)
                mean = Vec2D{mean.x + g->mEdges[size_t(k)].mNetPos.x / n, mean.y + g->mEdges[size_t(k)].mNetPos.y / n};
            char text[32];
            std::snprintf(text, sizeof text, "%d", (o.diagnostic & 0x8000) ? Face3D::GetIndex(s) : Face3DType::GetIndex(s->mType));
            out.DrawText2D(item.ToPage(mean), text);
        }
    }

    if (o.printFlags & kPrintEdgeDataBits)
    {
        device.SelectFont(kPaperFontText);
        EdgeTextSpace space{out, {}, {}};
        for (const Face3D* g = first->mFirstFace; g; g = g->mNextInNet)
            for (int k = 0; k < g->mType->mNumSides; ++k)
            {
                const Edge3D& e = g->mEdges[size_t(k)];
                if (const Edge3D* next = e.GetNext())
                    space.sides.emplace_back(item.ToPage(e.mNetPos), item.ToPage(next->mNetPos));
            }
        // The corners' angles first: they stand where they must, the edge texts where there is room.
        for (const Face3D* g = first->mFirstFace; g; g = g->mNextInNet)
            for (int k = 0; k < g->mType->mNumSides; ++k)
                if (const Edge3D* b = g->mEdges[size_t(k)].GetPrev())
                    FaceAngleTexts(out, item, *b, g->mEdges[size_t(k)], o, space);
        for (const Face3D *g = first->mFirstFace, *s = copy->mFirstFace; g && s; g = g->mNextInNet, s = s->mNextInNet)
            for (int k = 0; k < g->mType->mNumSides; ++k)
            {
                const Edge3D& e = g->mEdges[size_t(k)];
                const Edge3D* b = e.GetPrev();
                if (!b)
                    continue;
                const int bIndex = b->GetIndexInFace();
                EdgeTexts(out, item, *b, e, s->CopyEdge(bIndex), o, space);
            }
    }
}

void PageItem::DrawGL(bool unshaded, bool kitView) const
{
    const Net* copy = mNet;
    const Net* first = copy && copy->mNetType ? copy->mNetType->GetFirstNet() : nullptr;
    if (!first)
        return;
    SceneDrawer& drawer = CurrentSceneDrawer();
    // Texts lie flat on the paper, unshifted, as on the flat net.
    uint32_t& textSettings = GetRenderSettings().faceTextSettings;
    const uint32_t savedText = textSettings;
    textSettings = (textSettings & ~0x20Eu) | 0x1u;
    const bool lighting = drawer.SetLighting(false);
    const Vec3D up{0.0, 0.0, 1.0};
    const auto onPage = [&](const Vec2D& p) {
        const Vec2D q = ToPage(p);
        return Vec3D{q.x, q.y, 0.0};
    };
    for (const Face3D *g = first->mFirstFace, *s = copy->mFirstFace; g && s; g = g->mNextInNet, s = s->mNextInNet)
    {
        if (!s->HasImageOrText() || !g->mType)
            continue;
        FaceImage* image = s->GetImage();
        if (image || !unshaded)
        {
            const ColorRGB colour = s->GetColor();
            const bool tinted = !image || ((image->mFlags & FaceImage::kUseFaceColor) && !kitView);
            const float rgba[4] = {tinted ? colour.r : 1.0f, tinted ? colour.g : 1.0f, tinted ? colour.b : 1.0f, 1.0f};
            FaceTexMapping mapping;
            if (image && s->mElement)
                image->PrepareTexCoords(mapping, s->mElement->GetLocalFrame(false));
            else
                image = nullptr;
            if (kitView)
            {
                const int n = g->mType->mNumSides;
                std::vector<Vec3D> corners;
                for (int k = 0; k < n; ++k)
                    corners.push_back(onPage(g->mEdges[size_t(k)].mNetPos));
                if (SignedArea(corners) < 0.0)
                    std::reverse(corners.begin(), corners.end());
                // The kit scales its panels by the shown model's display scale; the page is unscaled.
                const Poly* shown = CurrentSceneDrawer().DrawnModel();
                if (shown && shown->mDisplayScale > 0.0 && shown->mDisplayScale != 1.0)
                    for (Vec3D& p : corners)
                        Vec3Scale(p, p, 1.0 / shown->mDisplayScale);
                if (g->mType->IsPanelShape())
                    DrawKitFace(n, corners.data(), up, s->mElement && s->mElement->IsVert() ? 1 : 0,
                                ColorRGB{rgba[0], rgba[1], rgba[2]}, kKitFaceNoBallsOrRods);
            }
            else
            {
                const std::vector<int32_t>& tris = g->mType->mTriIndices;
                for (size_t t = 0; t + 2 < tris.size(); t += 3)
                {
                    Vec3D corners[3], truth[3];
                    for (int c = 0; c < 3; ++c)
                        corners[c] = onPage(g->mEdges[size_t(tris[t + size_t(c)])].mNetPos);
                    // The picture follows the copy's own corners in the model.
                    const bool textured = image && s->GetTriangleCorners(int(t / 3), truth, true);
                    drawer.AddTriangle(corners, up, rgba, kTriangleDrawNow, 1.0, textured ? image : nullptr,
                                       textured ? &mapping : nullptr, textured ? truth : nullptr);
                }
            }
            drawer.DisableTexture();
        }
        if (s->mElement && s->mElement->ShouldDrawText())
        {
            Vec3D centre, xAxis, normal;
            g->GetLabelFrame(kFaceDrawNet, Vec3D{}, 1.0, centre, xAxis, normal);
            const Vec2D x = RotateVector(Vec2D{xAxis.x, xAxis.y});
            // Kept within the facelet's outer outline on the page, as in the net pane.
            const int outer = g->mType->mNumLoops > 0 ? g->mType->mLoopSizes[0] : g->mType->mNumSides;
            std::vector<Vec3D> outline;
            for (int k = 0; k < outer; ++k)
                outline.push_back(onPage(g->mEdges[size_t(k)].mNetPos));
            s->mElement->DrawText(onPage(Vec2D{centre.x, centre.y}), Vec3D{x.x, x.y, 0.0}, up, outline.data(),
                                  int(outline.size()));
        }
    }
    drawer.SetLighting(lighting);
    textSettings = savedText;
}
