// The tight fit: the camera brought as close as the points the pane shows allow, as they are turned
// now, instead of as far as a sphere round the model in every turn needs.

#include "document/ModelRecord.h"
#include "kernel/FitPointSink.h"
#include "kernel/SceneParameters.h"
#include "kernel/ViewTypes.h"
#include "kernel/WaitCursor.h"
#include "mesh/Model3D.h"
#include "model/ElementDisplayOptions.h"
#include "model/Poly.h"
#include "model/SimplePoly.h"
#include "operations/PolyConversion.h"
#include "polytope4d/Element4D.h"
#include "polytope4d/Polytope4D.h"
#include "polytope4d/Projection4D.h"
#include "view/PaneHelpers.h"
#include "view/PolyView.h"

#include <algorithm>
#include <memory>

namespace
{
// Room at each side of a tight fit for the lines drawn about the outermost points.
constexpr int kTightFitLinePixels = 3;

// A face of a plain model moves out along its normal by its own distance times (explosion - 1), as
// the exploded drawing moves it.
Vec3D ExplodedFaceOffset(const SimpleFace& face, double explosion)
{
    Vec3D normal = face.mNormal;
    if (!Vec3Normalize(normal))
        return Vec3D{};
    const double distance = Vec3Dot(face.GetVert(0)->mPos, normal);
    Vec3D offset;
    Vec3Scale(offset, normal, (explosion - 1.0) * distance);
    return offset;
}
// The folded nets live in model units; the pane draws them at the model's display scale.
class ScaledFitSink : public FitPointSink
{
public:
    ScaledFitSink(const OpenGLView& view, FitBounds& record, double scale) : mView(view), mRecord(record), mScale(scale) {}
    void ExtendFit(const Vec3D& point) override
    {
        Vec3D p;
        Vec3Scale(p, point, mScale);
        mView.ExtendFitBounds(mRecord, p);
        mAny = true;
    }
    bool Any() const { return mAny; }

private:
    const OpenGLView& mView;
    FitBounds& mRecord;
    double mScale;
    bool mAny = false;
};

// The folded nets are drawn at their own model's display scale (an arriving model's: the size it
// comes to), which need not be the pane's model's.
double FoldedNetScale(const Model3D& mesh)
{
    const Poly* poly = mesh.mPoly;
    if (!poly)
        return 1.0;
    return poly->InTransition() && poly->mIncoming ? poly->mScaleTarget : poly->mDisplayScale;
}

// The folded nets' corners, in the pane's units.
class CornerSink : public FitPointSink
{
public:
    explicit CornerSink(double scale) : mScale(scale) {}
    void ExtendFit(const Vec3D& point) override
    {
        Vec3D p;
        Vec3Scale(p, point, mScale);
        mPoints.push_back(p);
    }
    const std::vector<Vec3D>& Points() const { return mPoints; }

private:
    double mScale;
    std::vector<Vec3D> mPoints;
};
}  // namespace

bool CPolyView::GetFoldedNetSphere(Vec3D& centre, double& radius) const
{
    Model3D* mesh = GetCurrentPoly() ? GetStellationModel3D(true) : nullptr;
    if (!Model3D::HasNets(mesh))
        return false;
    CornerSink sink(FoldedNetScale(*mesh));
    mesh->ExtendFoldedFitBounds(sink);
    if (sink.Points().empty())
        return false;
    Vec3D lo = sink.Points().front(), hi = lo;
    for (const Vec3D& p : sink.Points())
    {
        lo = Vec3D{std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = Vec3D{std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    centre = Vec3D{(lo.x + hi.x) / 2.0, (lo.y + hi.y) / 2.0, (lo.z + hi.z) / 2.0};
    radius = 0.0;
    for (const Vec3D& p : sink.Points())
        radius = std::max(radius, Vec3Distance(p, centre));
    return radius > 0.0 && std::isfinite(radius);
}

std::vector<Vec3D> CPolyView::ProjectedVerts4D() const
{
    std::vector<Vec3D> points;
    const Poly* poly = GetCurrentPoly();
    if (!poly || !poly->mPolytope || !IsModelType(mViewType))
        return points;
    const View4D view = MakeView4D();
    // An arriving model grows from nothing: fit it at the size it grows to.
    const double scale = poly->mIncoming && poly->InTransition() ? poly->mScaleTarget : poly->mDisplayScale;
    const double m = Calc4DProjectionScale(view.radius) * scale;
    // Cells are drawn shrunk about their centres; vertices and edges, when shown, stand where they are.
    const double shrink = GetSceneParameters().shrink4D;
    const ElementDisplayOptions& options = GetElementDisplayOptions();
    const bool lines = options.mShowVerts || options.mShowEdges || shrink == 0.0;
    const auto collect = [&](const Polytope4D* p) {
        if (!p)
            return;
        // The cells the pane hides (front or back cells) take no room.
        for (Element4D* e = shrink != 0.0 ? p->mFirstCell : nullptr; e; e = e->next)
        {
            const Cell4D* cell = Element4D::AsCell(e);
            if ((cell->mFlags & Element4D::kHidden) || !::IsCellShown4D(view, cell, true))
                continue;
            Vec4D centre;
            p->GetCellCentre3D(centre, cell, m, view);
            for (int i = 0; i < cell->mNumVerts; ++i)
            {
                const Vert4D* vert = cell->mVerts[size_t(i)];
                if (!vert)
                    continue;
                Vec3D q;
                if (shrink == 1.0)
                    ::Project4DPoint(view, q, vert->mPos, m, p);
                else
                    ::Project4DPointScaled(view, q, vert->mPos, m, centre, p);
                points.push_back(q);
            }
        }
        for (Element4D* e = lines ? p->mFirstVert : nullptr; e; e = e->next)
        {
            const Vert4D* vert = Element4D::AsVert(e);
            if (Vert4D::IsHidden(vert))
                continue;
            Vec3D q;
            ::Project4DPoint(view, q, vert->mPos, m, p);
            points.push_back(q);
        }
    };
    if (mViewType != kViewTypeDual)
        collect(poly->mPolytope.get());
    if (mViewType != kViewTypePoly)
        collect(poly->mPolytope->GetDualIfBuilt());
    return points;
}

double CPolyView::GetReach4D() const
{
    const Poly* poly = GetCurrentPoly();
    if (!poly || !poly->mPolytope || !IsModelType(mViewType))
        return -1.0;
    const View4D view = MakeView4D();
    const double scale = poly->mIncoming && poly->InTransition() ? poly->mScaleTarget : poly->mDisplayScale;
    const double m = Calc4DProjectionScale(view.radius) * scale;
    const double shrink = GetSceneParameters().shrink4D;
    const ElementDisplayOptions& options = GetElementDisplayOptions();
    const bool lines = options.mShowVerts || options.mShowEdges || shrink == 0.0;
    double reach = 0.0;
    const auto extend = [&](const Polytope4D* p) {
        if (!p)
            return;
        double corner = 0.0;
        double centre = 0.0;
        for (Element4D* e = p->mFirstVert; e; e = e->next)
            corner = std::max(corner, Vec4Length(Element4D::AsVert(e)->mPos));
        for (Element4D* e = p->mFirstCell; e; e = e->next)
            centre = std::max(centre, Vec4Length(Element4D::AsCell(e)->mCentre));
        const double corners = Reach4DProjection(view, corner, m, p);
        // A shrunk cell's corner lies between its centre and its corner as projected, in any turn.
        if (shrink != 0.0)
            reach = std::max(reach, (1.0 - shrink) * Reach4DProjection(view, centre, m, p) + shrink * corners);
        if (lines)
            reach = std::max(reach, corners);
    };
    if (mViewType != kViewTypeDual)
        extend(poly->mPolytope.get());
    if (mViewType != kViewTypePoly)
        extend(poly->mPolytope->GetDualIfBuilt());
    return reach;
}

bool CPolyView::CollectFitPoints(FitBounds& record) const
{
    Poly* poly = GetCurrentPoly();
    if (!poly)
        return false;
    // A 4D model is drawn as its projection, not as the converter's model.
    if (poly->mPolytope && IsModelType(mViewType))
    {
        const std::vector<Vec3D> points = ProjectedVerts4D();
        for (const Vec3D& p : points)
            ExtendFitBounds(record, p);
        return !points.empty();
    }
    // The Folding Net shows the nets as folded now, not the model.
    if (mViewType == kViewTypeNet3D)
    {
        Model3D* mesh = GetStellationModel3D(true);
        if (!Model3D::HasNets(mesh))
            return false;
        ScaledFitSink sink(*this, record, FoldedNetScale(*mesh));
        mesh->ExtendFoldedFitBounds(sink);
        return sink.Any();
    }
    // The compound pane shows both sides; every other model pane one side as the converter sees it.
    std::unique_ptr<SimplePoly> sides[2];
    if (mViewType == kViewTypePolyAndDual)
    {
        sides[0] = CreateSimplePoly(*poly, Poly::kConvertBase, nullptr, nullptr);
        sides[1] = CreateSimplePoly(*poly, Poly::kConvertDual, nullptr, nullptr);
    }
    else
        sides[0] = CreateSimplePolyFromView(*poly, Poly::kConvertQuiet | Poly::kConvertNoHolesWarning, nullptr,
                                            nullptr, static_cast<NewView*>(const_cast<CPolyView*>(this)));
    const double scale = poly->mDisplayScale;
    const bool exploded = ExplosionApplies();
    bool any = false;
    for (const std::unique_ptr<SimplePoly>& side : sides)
    {
        if (!side)
            continue;
        if (exploded)
        {
            side->SetNormals(true);
            for (int f = 0; f < side->mNumFaces; ++f)
            {
                const SimpleFace& face = *side->GetFace(f);
                if (face.mNum < 3 || (face.mFlags & (SimpleElem::kHidden | SimpleElem::kTemp)))
                    continue;
                const Vec3D offset = ExplodedFaceOffset(face, mExplosion);
                for (int k = 0; k < face.mNum; ++k)
                {
                    const SimpleVert* v = face.GetVert(k);
                    if (v->mFlags & SimpleElem::kInf)
                        continue;
                    Vec3D p;
                    Vec3Add(p, v->mPos, offset);
                    Vec3Scale(p, p, scale);
                    ExtendFitBounds(record, p);
                    any = true;
                }
            }
            continue;
        }
        for (int i = 0; i < side->mNumVerts; ++i)
        {
            const SimpleVert* v = side->GetVert(i);
            if (v->mFlags & (SimpleElem::kInf | SimpleElem::kTemp) || v->IsHidden())
                continue;
            Vec3D p;
            Vec3Scale(p, v->mPos, scale);
            ExtendFitBounds(record, p);
            any = true;
        }
    }
    return any;
}

bool CPolyView::FitTight()
{
    ScopedWaitCursor wait;
    // The edges are lines some pixels wide drawn about the points fitted: fitted to the points
    // alone, the outermost edges lay on the pane's border and half of each line past it.
    const int borderX = GetFitBorderX(), borderY = GetFitBorderY();
    const int lines = kTightFitLinePixels * std::max(GetOverSampling(), 1);
    SetFitBorders(std::max(borderX, lines), std::max(borderY, lines));
    FitBounds record;
    // The margin is what the vertex balls and edge rods add round each point.
    BeginFitBounds(record, GetMarkerMargin(), 0.0);
    const bool any = CollectFitPoints(record);
    if (any)
        ApplyFitBounds(record);
    SetFitBorders(borderX, borderY);
    return any;
}
