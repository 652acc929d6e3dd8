/*
 * Connects the image menu commands to the image on the current model's face. Each command looks up
 * its target when it runs, and changes to the image go through ChangeImage, which wraps them in
 * one undo step and redraws the views. The enable and tick handlers look up the same target, so
 * the menu follows the selection without any stored state. Fits also depend on the active pane,
 * because a pane showing a stellation supplies a different reach or outline. Snapping to edges and
 * showing the whole image are global switches outside undo.
 */
#include "ui/ImagePlacementCommands.h"

#include "document/ModelRecord.h"
#include "document/PolyApp.h"
#include "kernel/FaceImage.h"
#include "kernel/RenderSettings.h"
#include "kernel/Shell.h"
#include "kernel/UndoKinds.h"
#include "kernel/ViewTypes.h"
#include "model/FaceImagePlacement.h"
#include "model/FaceVert.h"
#include "mesh/Model3D.h"
#include "mesh/StellationMesh.h"
#include "mesh/Vert3D.h"
#include "model/Poly.h"
#include "platform/CommandIds.h"
#include "render/NewView.h"
#include "render/PickColor.h"
#include "render/TextureImage.h"
#include "stellation/PolyStellation.h"
#include "stellation/Stellation.h"
#include "view/PolyView.h"

#include <wx/event.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace
{
// Null without a model, for a 4D model or with no face; the callers rely on this one check to turn
// their commands into no-ops.
FaceVert* TargetFace()
{
    Poly* poly = GetCurrentPoly();
    return poly && !(poly->mFlags & Poly::kIs4D) ? poly->GetStellationFace() : nullptr;
}

// Null covers both no face and a face without an image. The bare pointer is fetched afresh for
// each command and not kept between them.
FaceImage* Target()
{
    FaceVert* face = TargetFace();
    return face ? face->mImage.Get() : nullptr;
}

// One undo step of the kind around a change of the selected face's image.
void ChangeImage(int kind, const std::function<void(FaceImage&, FaceVert&)>& change)
{
    // Checked before the undo step is opened, so a command without a target leaves no empty step
    // behind.
    FaceVert* face = TargetFace();
    FaceImage* image = face ? face->mImage.Get() : nullptr;
    if (!image)
        return;
    Shell& shell = GetShell();
    // The step has to be opened before the image is touched and closed after it, so that the whole
    // change lies inside it.
    shell.AddUndo(kind, false);
    change(*image, *face);
    shell.CloseUndo();
    NewView::InvalidateAll(false, false);
}

void OrientTowardsSelection(bool alignHeight)
{
    // Capturing by reference works because ChangeImage runs the function before it returns.
    ChangeImage(kUndoImageOrientation,
                [&](FaceImage& image, FaceVert&) { OrientImageTowardsSelection(image, alignHeight); });
}

// The border colour now in use: the chosen one, or the image's own.
void CurrentBorderColor(const FaceImage& image, float color[3])
{
    // A negative first component marks the chosen colour as unset, and then all three parts come
    // from the edge colour, with negatives raised to 0. An unset colour with edge {0.2, -1, 0.4}
    // gives {0.2, 0, 0.4}; without a texture the result is black.
    const TextureImage* t = GetFaceImageTexture(&image);
    for (int i = 0; i < 3; ++i)
        color[i] = t ? (t->mBorderColor[0] >= 0.0f ? t->mBorderColor[i] : std::max(t->mEdgeColor[i], 0.0f)) : 0.0f;
}

void PickBorderColor()
{
    FaceImage* image = Target();
    if (!image)
        return;
    float current[3];
    CurrentBorderColor(*image, current);
    ColorRGB color{current[0], current[1], current[2]};
    // Cancelling leaves before ChangeImage, so neither the image nor the undo list changes.
    if (!PickColor(color, true))
        return;
    const float chosen[3] = {color.r, color.g, color.b};
    ChangeImage(kUndoBorderColorChange, [&](FaceImage& i, FaceVert&) { SetFaceImageWrap(&i, i.mWrap, chosen); });
}

void SetWrap(int wrap)
{
    FaceImage* image = Target();
    // Picking the wrap already in use adds no undo step.
    if (!image || image->mWrap == wrap)
        return;
    // Read before the change, so the border colour in use is handed over along with the new wrap.
    float color[3];
    CurrentBorderColor(*image, color);
    ChangeImage(kUndoImageWrap, [&](FaceImage& i, FaceVert&) { SetFaceImageWrap(&i, wrap, color); });
}

void ToggleFlag(int kind, uint32_t flag)
{
    ChangeImage(kind, [flag](FaceImage& image, FaceVert&) {
        // Flips the flag, so running the command twice restores it. For keep upright the placement
        // is reset in both directions, after the flip, so the reset works on the new state.
        image.mFlags ^= flag;
        if (flag == FaceImage::kKeepUpright)
            ResetImagePlacement(image, 0.0);
    });
}

template <class Handler>
void BindMenu(wxEvtHandler* frame, int id, Handler handler)
{
    // The handler is copied into the binding, which outlives this call, so handlers must not refer
    // to the caller's locals.
    frame->Bind(wxEVT_MENU, [handler](wxCommandEvent&) { handler(); }, id);
}

// Without an image the item is greyed and, if it has a tick, unticked. A null check leaves the
// tick alone, for plain commands; a null enable means that having an image is enough.
void EnableWithImage(wxEvtHandler* frame, int id, std::function<bool(const FaceImage&)> check = nullptr,
                     std::function<bool(const FaceImage&)> enable = nullptr)
{
    frame->Bind(
        wxEVT_UPDATE_UI,
        [check, enable](wxUpdateUIEvent& event) {
            const FaceImage* image = Target();
            event.Enable(image && (!enable || enable(*image)));
            if (check)
                event.Check(image && check(*image));
        },
        id);
}

using FitFunction = void (*)(FaceImage&, const FaceVert&);

// The active pane shows a stellation.
bool ActivePaneIsStellated()
{
    // The cast gives null for no active view or one of another kind, and both count as not
    // stellated.
    const auto* view = dynamic_cast<const CPolyView*>(NewView::GetActiveView());
    return view && ViewTypeHasAll(view->GetViewType(), kViewFamilyStellation);
}

// This and the wrappers below share one signature so that the table of fits can hold them. Each
// asks about the pane when the command runs, so the same face may fit differently in another pane.
void FitWithinFaceOfTarget(FaceImage& image, const FaceVert& face)
{
    FitImageWithinFace(image, face, ActivePaneFaceReach());
}

void FitAroundFaceOfTarget(FaceImage& image, const FaceVert& face)
{
    FitImageAroundFace(image, face, ActivePaneIsStellated() ? StellatedFaceReach : nullptr);
}

void FitAroundSameImageOfTarget(FaceImage& image, const FaceVert& face)
{
    FitImageAroundSameImage(image, face, ActivePaneIsStellated() ? StellatedFaceReach : nullptr);
}

void FitAroundFaceCircleOfTarget(FaceImage& image, const FaceVert& face)
{
    FitImageAroundFaceCircle(image, face, ActivePaneIsStellated() ? StellatedFaceReach : nullptr);
}

// The stellation a stellation pane shows on the face's side, when it is no longer the model itself.
Stellation* ChangedStellationShown(const FaceVert& face)
{
    // Null unless the pane shows a stellation that is built and differs from the original; callers
    // then work from the model alone.
    Stellation* stellation = ActivePaneIsStellated() ? GetStellationOf(face) : nullptr;
    return stellation && stellation->IsBuilt() && !stellation->IsOriginal() ? stellation : nullptr;
}

void FitAroundModelOfTarget(FaceImage& image, const FaceVert& face)
{
    const Poly* poly = GetCurrentPoly();
    if (!poly)
        return;
    // Stays empty when there is no changed stellation or it has no mesh. The fit is then given an
    // empty list, not a null pointer, beside the model.
    std::vector<Vec3D> points;
    Stellation* stellation = ChangedStellationShown(face);
    if (const Model3D* mesh = stellation ? GetStellationMesh(*stellation, false) : nullptr)
        for (int i = 0; i < mesh->GetNumVerts(); ++i)
            if (const Vert3D* v = mesh->GetVert(i))
                points.push_back(v->mPos);
    FitImageAroundModel(image, face, *poly, &points);
}

void FitAroundSphereOfTarget(FaceImage& image, const FaceVert& face)
{
    Poly* poly = GetCurrentPoly();
    if (!poly)
        return;
    Stellation* stellation = ChangedStellationShown(face);
    // A radius of 0 is passed when no changed stellation is shown.
    FitImageAroundModelSphere(image, face, *poly, stellation ? GetStellationRadius(*stellation) : 0.0);
}
}  // namespace

// Null when the active pane shows no stellation. The answer holds for the pane active at the call,
// so it should be asked for at each use.
FaceReach ActivePaneFaceReach()
{
    return ActivePaneIsStellated() ? StellatedFaceReach : nullptr;
}

void OrientImageTowardsSelection(FaceImage& image, bool alignHeight)
{
    auto* view = dynamic_cast<CPolyView*>(NewView::GetActiveView());
    Poly* poly = GetCurrentPoly();
    Vec3D direction;
    // The order matters: the view is tested before it is used, and direction is filled by the last
    // test. If any of them fails the image is left untouched.
    if (!view || !poly || !view->GetSelectedItemPoint(direction))
        return;
    OrientImageTowards(image, direction, poly->GetSelectedFace(), alignHeight);
}

// Handlers run long after this function returns, so they capture plain values and never its local
// arrays.
void BindImagePlacementCommands(wxEvtHandler* frame)
{
    const int projections[4] = {kCmdProjectImageEachFace, kCmdProjectImagePlanar, kCmdProjectImageCylindrical,
                                kCmdProjectImageSpherical};
    // The position in the array is also the projection number stored in the image, so the ids must
    // stay in this order.
    for (int p = 0; p < 4; ++p)
    {
        BindMenu(frame, projections[p], [p] {
            FaceImage* image = Target();
            // Choosing the current projection again is ignored and adds no undo step.
            if (image && image->mProjection != p)
                ChangeImage(kUndoImageProjection, [p](FaceImage& i, FaceVert&) { SetFaceImageProjection(&i, p); });
        });
        EnableWithImage(frame, projections[p], [p](const FaceImage& i) { return i.mProjection == p; });
    }

    // Orientation applies only to a projected image, so both commands are greyed for "each face".
    const auto projected = [](const FaceImage& i) { return i.mProjection != FaceImage::kProjectEachFace; };
    BindMenu(frame, kCmdImageTowardsSelected, [] { OrientTowardsSelection(false); });
    EnableWithImage(frame, kCmdImageTowardsSelected, nullptr, projected);
    BindMenu(frame, kCmdImageAlignHeight, [] { OrientTowardsSelection(true); });
    EnableWithImage(frame, kCmdImageAlignHeight, nullptr, projected);

    const std::pair<int, FitFunction> fits[6] = {{kCmdFitImageWithinFace, FitWithinFaceOfTarget},
                                                 {kCmdFitImageAroundFace, FitAroundFaceOfTarget},
                                                 {kCmdFitImageAroundFaceCircle, FitAroundFaceCircleOfTarget},
                                                 {kCmdFitImageAroundSameImage, FitAroundSameImageOfTarget},
                                                 {kCmdFitImageAroundModel, FitAroundModelOfTarget},
                                                 {kCmdFitImageAroundModelSphere, FitAroundSphereOfTarget}};
    for (const auto& [id, fit] : fits)
    {
        // A structured binding cannot be captured by a lambda in C++17, hence the plain copy; the
        // wrap loop below does the same.
        FitFunction f = fit;
        BindMenu(frame, id, [f] { ChangeImage(kUndoImageFit, [f](FaceImage& i, FaceVert& face) { f(i, face); }); });
        EnableWithImage(frame, id);
    }

    BindMenu(frame, kCmdUnstretchImage,
           [] { ChangeImage(kUndoImageUnstretch, [](FaceImage& i, FaceVert&) { i.mStretch = 1.0; }); });
    // The exact comparison works because the command stores exactly 1.0, which greys the item
    // straight afterwards.
    EnableWithImage(frame, kCmdUnstretchImage, nullptr, [](const FaceImage& i) { return i.mStretch != 1.0; });
    BindMenu(frame, kCmdFlipImage, [] { ToggleFlag(kUndoImageFlip, FaceImage::kFlip); });
    EnableWithImage(frame, kCmdFlipImage, [](const FaceImage& i) { return (i.mFlags & FaceImage::kFlip) != 0; });
    BindMenu(frame, kCmdKeepImageUpright, [] { ToggleFlag(kUndoKeepImageUpright, FaceImage::kKeepUpright); });
    EnableWithImage(frame, kCmdKeepImageUpright,
                    [](const FaceImage& i) { return (i.mFlags & FaceImage::kKeepUpright) != 0; });
    // In kit style the item is greyed, but its tick still shows the flag.
    BindMenu(frame, kCmdImageWithFaceColor, [] { ToggleFlag(kUndoUseColorWithImage, FaceImage::kUseFaceColor); });
    EnableWithImage(
        frame, kCmdImageWithFaceColor, [](const FaceImage& i) { return (i.mFlags & FaceImage::kUseFaceColor) != 0; },
        [](const FaceImage&) { return !IsKitStyle(); });

    // Flips the setting through the returned reference. It needs no image, so its update handler
    // sets only the tick.
    BindMenu(frame, kCmdSnapImageToEdges, [] { SnapImageToEdges() = !SnapImageToEdges(); });
    frame->Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) { event.Check(SnapImageToEdges()); },
                kCmdSnapImageToEdges);
    BindMenu(frame, kCmdShowWholeImage, [] {
        ShowWholeImage() = !ShowWholeImage();
        // This switch does not pass through ChangeImage, so it has to ask for the redraw itself.
        NewView::InvalidateAll(false, false);
    });
    frame->Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) { event.Check(ShowWholeImage()); }, kCmdShowWholeImage);

    const std::pair<int, int> wraps[3] = {{kCmdImageBorder, FaceImage::kWrapClampToBorder},
                                          {kCmdImageClamp, FaceImage::kWrapClamp},
                                          {kCmdImageRepeat, FaceImage::kWrapRepeat}};
    for (const auto& [id, wrap] : wraps)
    {
        const int w = wrap;
        BindMenu(frame, id, [w] { SetWrap(w); });
        // Clamp takes every value that is neither border nor repeat, so exactly one of the three
        // items is ticked for any image, even with an unexpected wrap value.
        EnableWithImage(frame, id, [w](const FaceImage& i) {
            return w == FaceImage::kWrapClamp ? i.mWrap != FaceImage::kWrapClampToBorder &&
                                                    i.mWrap != FaceImage::kWrapRepeat
                                              : i.mWrap == w;
        });
    }
    BindMenu(frame, kCmdImageBorderColor, PickBorderColor);
    EnableWithImage(frame, kCmdImageBorderColor);
}
