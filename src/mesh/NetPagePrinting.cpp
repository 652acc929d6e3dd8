// Printing the copies of nets that the page layout placed: everything a page of nets shows that
// pens, brushes and fonts can draw. Faces with images or texts come from the renderer.

#include "mesh/NetPagePrinting.h"

#include "kernel/PaperOutput.h"
#include "kernel/Tolerance.h"
#include "kernel/UnitSettings.h"
#include "mesh/Edge3D.h"
#include "mesh/Face3D.h"
#include "mesh/Face3DType.h"
#include "mesh/Net.h"
#include "mesh/NetPages.h"
#include "mesh/NetTab.h"
#include "model/FaceVert.h"
#include "stellation/FaceType.h"
#include "stellation/Stellation.h"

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
    const Stellation* stellation = type ? type->mStellation : nullptr;
    if (!stellation)
        return false;
    index = 0;
    count = stellation->GetNumPlaneTypes();
    for (const FaceType* t = stellation->mFirstFaceType; t && t != type; t = t->mNextFaceType)
        index += t->mCoplanarSource == nullptr;
    return true;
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

void EdgeTexts(PaperOutput& out, const PageItem& item, const Edge3D& b, const Edge3D& e, const Edge3D& copyB,
               const NetPrintOptions& o)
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
        const Vec2D mid = item.ToPage(Vec2D{(b.mNetPos.x + e.mNetPos.x) / 2.0, (b.mNetPos.y + e.mNetPos.y) / 2.0});
        const int stepX = RoundPaper(-h * u.x), stepY = RoundPaper(-h * u.y);
        int x = RoundPaper(mid.x - h * u.x), y = RoundPaper(mid.y - h * u.y);
        auto write = [&](const std::string& text) {
            out.DrawText2D(x, y, text, degrees);
            x += stepX;
            y += stepY;
        };
        char text[96];
        if ((flags & kPrintConnectionIds) && !(b.mFlags & kEdge3DJoined))
        {
            std::snprintf(text, sizeof text, "%d", copyB.mConnectionId);
            write(text);
        }
        if (flags & kPrintDihedrals)
            write(Angle(b.GetEffectiveDihedral()));
        if (flags & kPrintMitres)
            write("Mitre " + Angle(b.GetMitreAngle()));
        if (flags & kPrintLengths)
        {
            std::snprintf(text, sizeof text, "Length %g", length * GetUnitSettings().mScale);
            write(text);
        }
    }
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
        out.DrawText2D(RoundPaper(at.x + back.x * c - back.y * s), RoundPaper(at.y + back.x * s + back.y * c), Angle(a));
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

    // The cell frame.
    double rx = 0.0, ry = 0.0;
    item.GetRadii(rx, ry);
    const int hx = units.ModelToTwipsRounded(rx) + units.mNetSpacing / 2;
    const int hy = units.ModelToTwipsRounded(ry) + units.mNetSpacing / 2;
    device.SelectPen(kPaperPenFrame);
    out.DrawRect2D(Vec2D{double(item.mX - hx), double(item.mY - hy)}, Vec2D{double(item.mX + hx), double(item.mY + hy)});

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
            const std::vector<int32_t>& tri = g->mType->mTriIndices;
            for (size_t t = 0; t + 2 < tri.size(); t += 3)
            {
                Vec2D corners[3];
                for (int c = 0; c < 3; ++c)
                    corners[c] = item.ToPage(g->mEdges[size_t(tri[t + size_t(c)])].mNetPos);
                out.FillPolygon2D(3, corners);
            }
        }
    }
    device.SelectPen(kPaperPenEdge);

    // Outline, folds, straight-run marks and tabs.
    for (const Face3D *g = first->mFirstFace, *s = copy->mFirstFace; g && s; g = g->mNextInNet, s = s->mNextInNet)
        for (int k = 0; k < g->mType->mNumSides; ++k)
        {
            const Edge3D& e = g->mEdges[size_t(k)];
            const Edge3D* f = e.GetNext();
            const Edge3D* gg = f ? f->GetNext() : nullptr;
            if (!f || !gg)
                continue;
            int x1, y1, x2, y2;
            item.ToPageRounded(e.mNetPos, x1, y1);
            item.ToPageRounded(f->mNetPos, x2, y2);
            if (!(e.mFlags & kEdge3DJoinedOtherSide))
            {
                if (units.mPrintDashedLines)
                    device.SelectPen(e.mDihedral > kPi ? kPaperPenDot : kPaperPenEdge);
                out.DrawLine2DCoords(x1, y1, x2, y2);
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
                    out.DrawLine2DCoords(x2, y2, x2 + m.x, y2 + m.y);
                }
            }
            if (e.mTab && !o.kitView)
            {
                device.SelectPen(kPaperPenTab);
                out.MoveTo(x1, y1);
                for (const Vec2D& p : e.mTab->GetOutline())
                {
                    int x, y;
                    item.ToPageRounded(p, x, y);
                    out.LineTo(x, y);
                }
                out.LineTo(x2, y2);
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
        for (const Face3D *g = first->mFirstFace, *s = copy->mFirstFace; g && s; g = g->mNextInNet, s = s->mNextInNet)
            for (int k = 0; k < g->mType->mNumSides; ++k)
            {
                const Edge3D& e = g->mEdges[size_t(k)];
                const Edge3D* b = e.GetPrev();
                if (!b)
                    continue;
                const int bIndex = b->GetIndexInFace();
                EdgeTexts(out, item, *b, e, s->mEdges[size_t(bIndex)], o);
            }
    }
}
