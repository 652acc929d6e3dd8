// The model's geometry kept between frames: while only the camera moves, a frame replays what the
// model's drawing code drew last instead of walking the model again.

#include "document/ModelRecord.h"
#include "document/PolyDoc.h"
#include "kernel/MouseThrow.h"
#include "kernel/RenderSettings.h"
#include "kernel/SceneParameters.h"
#include "kernel/ViewTypes.h"
#include "mesh/StellationMesh.h"
#include "model/ColorSchemes.h"
#include "model/ElementDisplayOptions.h"
#include "model/Poly.h"
#include "render/GLContextState.h"
#include "render/KeptDrawing.h"
#include "view/PaneHelpers.h"
#include "view/PolyView.h"
#include "view/ViewDisplayOptions.h"

#include <algorithm>
#include <cstdint>

namespace
{
double PointerKey(const void* p)
{
    return double(reinterpret_cast<std::uintptr_t>(p));
}
}  // namespace

bool CPolyView::CanKeepModelDrawing(const Poly& poly) const
{
    if (!KeptDrawing::IsEnabled() || !Is3D() || IsPicking() || IsPrinting() || IsOffscreen())
        return false;
    if (poly.mTransitionProgress < 1.0)
        return false;
    const CPolyDoc* doc = GetPolyDoc();
    const ModelRecord* current = doc ? doc->GetCurrentRecord() : nullptr;
    if (!current || doc->GetFirstRecord() != current || current->next)
        return false;
    if (::GetMouseMode() == kMouseModeCutEdges || (SelectedFaceDisplay() == 1 && poly.mSelectedFace))
        return false;
    // Balls and rods take their detail from their size on screen: never kept, so never recorded.
    if (IsKitStyle() || GetElementDisplayOptions().mSpheresAndCylinders)
        return false;
    return !IsAugmentPreview() && !IsMeasurementDisplayed();
}

void CPolyView::MakeKeptModelKey(std::vector<double>& key) const
{
    key.clear();
    const Poly* poly = GetCurrentPoly();
    const CPolyDoc* doc = GetPolyDoc();
    const ElementDisplayOptions& options = GetElementDisplayOptions();
    const SceneParameters& scene = GetSceneParameters();
    key.assign({double(NewView::GetSceneChangeCount()), double(GetContextGeneration()), PointerKey(poly),
                PointerKey(doc ? doc->GetCurrentRecord() : nullptr), double(mViewType), mExplosion,
                PointerKey(poly ? poly->mSelectedFace : nullptr), poly ? poly->mDisplayScale : 0.0,
                double(gUseStencil), double(AllWhiteMode()), double(GetRenderFlags()), double(IsKitStyle()),
                double(options.mShowVerts), double(options.mShowEdges), double(options.mSpheresAndCylinders),
                double(mShowSymmetryAxes), double(mShowReflectionPlanes), double(mShowReflectionNormals),
                double(LineScale()), double(PointScale()), scene.shrink4D, scene.netShrink4D,
                gUseStencil ? double(GetFacePushUnits()) : 0.0, double(GetStereoMode()),
                double(GetAnaglyphTint()[0]), double(GetAnaglyphTint()[1]), double(GetAnaglyphTint()[2])});
    if (poly)
    {
        // A label takes the part out of keeping (it faces the camera); one put on or taken off
        // changes these counts whichever way it came.
        key.insert(key.end(), {double(poly->mFaces.mCount), double(poly->mVerts.mCount), double(poly->mEdges.count),
                               double(poly->mFaces.mNumTexts), double(poly->mVerts.mNumTexts),
                               double(poly->mNumEdgeTexts)});
    }
    if (poly && IsModel4D(poly))
    {
        // The projection is made as the model draws: it follows the pane's 4D turn.
        const View4D view = MakeView4D();
        for (const double v : view.rotation.m)
            key.push_back(v);
        key.push_back(double(view.orthogonal));
        key.push_back(view.radius);
    }
}

void CPolyView::DrawModelSides(Poly& poly)
{
    const double x = mExplosion;
    if (mViewType != kViewTypeDual)
        DrawModelSide(poly, false, 1.0, x);
    if (mViewType != kViewTypePoly)
        DrawModelSide(poly, true, 1.0, x);
    if (mViewType != kViewTypePolyAndDual)
        DrawAugmentPreview(poly, false);
}

KeptDrawing& CPolyView::KeptModelOfEye()
{
    std::unique_ptr<KeptDrawing>& kept = mKeptModel[std::clamp(GetCurrentEye(), 0, 2)];
    if (!kept)
        kept = std::make_unique<KeptDrawing>();
    return *kept;
}

void CPolyView::DrawKeptModel(Poly& poly)
{
    // Labels face the camera: a part holding them could never be kept. They are drawn each frame
    // over the kept shapes instead.
    SetLeavesModelLabels(true);
    KeptModelOfEye().Draw(
        *this, [this](std::vector<double>& key) { MakeKeptModelKey(key); },
        [this, &poly] {
            if (ViewTypeHasAll(mViewType, kViewFamily3D) && !IsModel4D(&poly))
                DrawModelMarks(poly);
            DrawModelSides(poly);
        });
    SetLeavesModelLabels(false);
    if (mViewType != kViewTypeDual)
        poly.DrawSideLabels(false, 1.0, mExplosion);
    if (mViewType != kViewTypePoly)
        poly.DrawSideLabels(true, 1.0, mExplosion);
}

void CPolyView::ReleaseKeptModel()
{
    for (std::unique_ptr<KeptDrawing>& kept : mKeptModel)
    {
        if (!kept)
            continue;
        if (PreOpenGL())
        {
            kept->Release();
            PostOpenGL();
        }
        kept.reset();
    }
}
