/*
 * Puts pictures on faces, changes or removes them, and sets up the background image, in answer to
 * menu events bound to a frame. ReadImageList is the way in for faces: mode 0 asks for options and
 * goes on to LoadOntoTarget, 3 and 4 go to ChangeImages, and 1 and 2 to ReadImageListFile. The
 * dialog's answers travel in the one ImageOptions object that GetImageOptions returns, so they
 * carry over between commands except where a command resets them. Changes reach the model through
 * Poly::ApplyImageToFaces and ApplyImageChoices, and the views are invalidated afterwards. A model
 * flagged as 4D has no target face here.
 */
#include "ui/ImageCommands.h"

#include "document/ModelRecord.h"
#include "document/PolyApp.h"
#include "kernel/AskQuestion.h"
#include "kernel/FaceImage.h"
#include "kernel/FileDialog.h"
#include "kernel/Messages.h"
#include "kernel/Paths.h"
#include "kernel/Progress.h"
#include "kernel/Prompt.h"
#include "kernel/RenderSettings.h"
#include "kernel/Shell.h"
#include "kernel/Strings.h"
#include "kernel/UndoKinds.h"
#include "model/FaceVert.h"
#include "model/Poly.h"
#include "platform/CommandIds.h"
#include "render/BackgroundImageSettings.h"
#include "render/ImageFile.h"
#include "render/ImageFileTypes.h"
#include "render/NewView.h"
#include "render/PrepareTexture.h"
#include "render/TextureImage.h"
#include "model/FaceImagePlacement.h"
#include "ui/ImageList.h"
#include "ui/ImageOptionsDialog.h"
#include "ui/ImagePlacementCommands.h"
#include "view/BackgroundImage.h"

#include <wx/app.h>
#include <wx/event.h>
#include <wx/window.h>

#include <algorithm>
#include <cmath>

namespace
{
// The face most image commands act on is the model's stellation face, which need not be one the
// user selected. Null without a model and for a 4D model, so callers test it first.
FaceVert* ImageTarget()
{
    Poly* poly = GetCurrentPoly();
    return poly && !(poly->mFlags & Poly::kIs4D) ? poly->GetStellationFace() : nullptr;
}

// The face Load Image puts its picture on: only one the user selected, never a face chosen earlier
// or by default.
FaceVert* SelectedFaceForImage()
{
    // An element that is not in view on the shown side, base or dual, does not count as selected.
    // The view check comes before AsFaceVert, so the conversion is reached only for a face in
    // view.
    Poly* poly = GetCurrentPoly();
    if (!poly || (poly->mFlags & Poly::kIs4D) || !PolyElement::IsFaceInView(poly->mSelectedElement, poly->mShowDual))
        return nullptr;
    return poly->mSelectedElement->AsFaceVert();
}

// Null both when there is no target and when the target has no picture. Callers that need to tell
// the two apart ask ImageTarget as well.
FaceImage* TargetImage()
{
    FaceVert* target = ImageTarget();
    return target ? target->mImage.Get() : nullptr;
}

bool ListHasImage(const ElemList& list)
{
    for (const FaceVert* f = list.mFirst; f; f = f->mNext)
        if (f->mImage.Get())
            return true;
    return false;
}

// True for an empty list too, since no element in it lacks an image. Callers use it to decide
// whether "faces with no image" can be offered.
bool ListAllImages(const ElemList& list)
{
    for (const FaceVert* f = list.mFirst; f; f = f->mNext)
        if (!f->mImage.Get())
            return false;
    return true;
}

// The list the target belongs to: the shown side's faces.
ElemList* TargetList()
{
    Poly* poly = GetCurrentPoly();
    if (!poly || (poly->mFlags & Poly::kIs4D))
        return nullptr;
    // The target's own list comes first, and mShowDual decides only when there is no target.
    // Callers test the result for null.
    if (FaceVert* target = ImageTarget())
        return target->mList;
    return poly->mShowDual ? static_cast<ElemList*>(&poly->mVerts) : &poly->mFaces;
}

// Looks at one side only, the target's, unlike mode 4 of ChangeImages, which walks faces and
// vertices both.
bool SomeElementHasImage()
{
    const ElemList* list = TargetList();
    return list && ListHasImage(*list);
}

wxWindow* DialogParent()
{
    return wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
}

// The dialog's scope for one image as Poly::ApplyImageToFaces names it.
int ScopeOfApplyTo(int applyTo)
{
    // Indexed by the dialog's choice, so the order must match its items: 2 gives all faces, 3 the
    // faces of the same type. A number outside 0 to 5, such as -1, falls back to the one face.
    static const int kScopes[6] = {Poly::kImageScopeFace,        Poly::kImageScopeWithoutImage,
                                   Poly::kImageScopeAllFaces,    Poly::kImageScopeSameType,
                                   Poly::kImageScopeSameColor,   Poly::kImageScopeSameImage};
    return applyTo >= 0 && applyTo < 6 ? kScopes[applyTo] : Poly::kImageScopeFace;
}

// Gives -1 for a number that is none of the three boundary choices, and leaves the default to the
// caller.
int WrapOfBoundary(int boundary)
{
    switch (boundary)
    {
    case 0:
        return FaceImage::kWrapClampToBorder;
    case 1:
        return FaceImage::kWrapClamp;
    case 2:
        return FaceImage::kWrapRepeat;
    default:
        return -1;
    }
}

// The way back from WrapOfBoundary, for filling the dialog: clamp to border is 0, repeat is 2, and
// whatever else the image holds, plain clamp included, shows as 1.
int BoundaryOfWrap(int wrap)
{
    return wrap == FaceImage::kWrapClampToBorder ? 0 : wrap == FaceImage::kWrapRepeat ? 2 : 1;
}

// The flags the dialog sets on one image.
void ApplyFlags(FaceImage* image, const ImageOptions& o, bool withColoring)
{
    if (o.keepUpright)
        image->mFlags |= FaceImage::kKeepUpright;
    else
        image->mFlags &= ~FaceImage::kKeepUpright;
    if (!withColoring)
        return;
    // Two values only are acted on: 0 sets the flag, 1 clears it, and another value leaves the
    // image's coloring as it was.
    if (o.coloring == 0)
        image->mFlags |= FaceImage::kUseFaceColor;
    else if (o.coloring == 1)
        image->mFlags &= ~FaceImage::kUseFaceColor;
}

// Makes the image from the options the dialog has just stored, shares it out over the chosen
// scope, then turns and fits it on the target. A file that can't be loaded ends the work before
// the undo group is opened, so no group is left open.
bool LoadOntoTarget(const std::string& path)
{
    Poly* poly = GetCurrentPoly();
    FaceVert* target = ImageTarget();
    if (!poly || !target)
        return false;
    const ImageOptions& o = GetImageOptions();
    const int projection = std::clamp(o.projection, 0, 3);
    const int wrap = WrapOfBoundary(o.boundary) < 0 ? FaceImage::kWrapClampToBorder : WrapOfBoundary(o.boundary);
    // A null border color tells NewFaceImage that the user gave none and wants it from the image.
    FaceImage* image = NewFaceImage(path, projection, wrap, target, false, o.borderFromImage ? nullptr : o.borderColor);
    if (!image)
    {
        ErrorMessage("Couldn't load image '%s'", path.c_str());
        return false;
    }
    // Set now because ApplyImageChoices below resets the placement when it finds that it has to
    // change the upright flag.
    ApplyFlags(image, o, true);
    Shell& shell = GetShell();
    shell.BeginUndoGroup(kUndoImageOptions);
    // A user of our own keeps the image while the faces take it.
    image->AddUser();
    poly->ApplyImageToFaces(image, target, ScopeOfApplyTo(o.applyTo));
    FaceImage::Release(image);
    // The picture is stood up against the viewer's up direction first, so that the chosen turn and
    // the fit that follow work on the upright picture.
    StandImageUpright(*image, *target, ViewerUp());
    // Mode 0 makes ApplyImageChoices leave boundary and projection alone, as NewFaceImage was
    // already given both. A scale of 0 there means a guessed fit, not "no change".
    const int chosen[kImageGroupCount] = {o.applyTo, o.boundary, o.scale, o.projection, o.orientation, o.coloring};
    ApplyImageChoices(target, 0, o, chosen);
    shell.EndUndoGroup();
    NewView::InvalidateAll(false, false);
    return true;
}

// Mode 3 fills the dialog from the target's image and needs one; mode 4 starts from the stored
// options and reaches the images of both sides. Cancelling returns before the undo group is
// opened, so the model is untouched, though in mode 3 the stored options have been overwritten.
bool ChangeImages(int mode)
{
    Poly* poly = GetCurrentPoly();
    FaceVert* target = ImageTarget();
    FaceImage* image = TargetImage();
    if (!poly || (mode == 3 && !image))
        return false;
    ImageOptions& o = GetImageOptions();
    std::string header;
    if (mode == 3)
    {
        // Scope, turn and scale start at 0, which changes nothing when accepted as it stands; the
        // other options are read back from the image so that accepting keeps them.
        o.applyTo = 0;
        o.orientation = 0;
        o.scale = 0;
        o.boundary = BoundaryOfWrap(image->mWrap);
        o.projection = image->mProjection;
        o.keepUpright = image->mFlags & FaceImage::kKeepUpright;
        o.coloring = (image->mFlags & FaceImage::kUseFaceColor) ? 0 : 1;
        if (const TextureImage* t = GetFaceImageTexture(image))
        {
            // Components below 0 are raised to 0 for the dialog, so a stored -1 arrives as 0.
            for (int i = 0; i < 3; ++i)
                o.borderColor[i] = std::max(t->mBorderColor[i], 0.0f);
            // The border counts as taken from the image when all three components equal the edge
            // color exactly. The raw values are compared, not those raised to 0 above.
            o.borderFromImage = std::equal(t->mBorderColor, t->mBorderColor + 3, t->mEdgeColor);
        }
    }
    else
        header = "Options chosen will be applied to ALL images.\n\nTo leave an option unchanged, do not select any "
                 "item\nfrom that group.";
    const ElemList* list = TargetList();
    ImageOptionsDialog dialog(DialogParent(), mode, header, list && !ListAllImages(*list), image != nullptr);
    if (!RunImageOptionsDialog(dialog))
        return false;
    // Taken from the dialog and not from the options, because in mode 4 a group may have nothing
    // selected. ApplyImageChoices leaves boundary and projection alone when their choice is
    // negative.
    int chosen[kImageGroupCount];
    for (int g = 0; g < kImageGroupCount; ++g)
        chosen[g] = dialog.GetChoice(g);
    Shell& shell = GetShell();
    shell.BeginUndoGroup(kUndoImageOptions);
    if (mode == 3)
    {
        // The image is spread first, and the choices then change it for the faces that share it.
        // Scope 0 is the target alone, which has it already.
        if (o.applyTo != 0 && target)
            poly->ApplyImageToFaces(image, target, ScopeOfApplyTo(o.applyTo));
        ApplyImageChoices(target, 3, o, chosen);
    }
    else
    {
        // Faces may share an image, so the total for the progress counts different images: 20
        // faces carrying 2 pictures between them give 2.
        std::vector<FaceImage*> seen;
        for (ElemList* l : {static_cast<ElemList*>(&poly->mFaces), static_cast<ElemList*>(&poly->mVerts)})
            for (FaceVert* f = l->mFirst; f; f = f->mNext)
                if (FaceImage* each = f->mImage.Get(); each && std::find(seen.begin(), seen.end(), each) == seen.end())
                    seen.push_back(each);
        BeginProgress();
        int done = 0;
        std::vector<FaceImage*> changed;
        for (ElemList* l : {static_cast<ElemList*>(&poly->mFaces), static_cast<ElemList*>(&poly->mVerts)})
            for (FaceVert* f = l->mFirst; f; f = f->mNext)
            {
                FaceImage* each = f->mImage.Get();
                // An image met before is passed over, so a shared one is turned and fitted once
                // and not again for each face that shows it.
                if (!each || std::find(changed.begin(), changed.end(), each) != changed.end())
                    continue;
                changed.push_back(each);
                if (!ShowProgress(double(done) / double(seen.size()), "Done %d of %d images", done,
                                  int(seen.size())))
                    break;
                ApplyImageChoices(f, 4, o, chosen);
                ++done;
            }
        EndProgress();
    }
    shell.EndUndoGroup();
    NewView::InvalidateAll(false, false);
    return true;
}

void LoadImageCommand()
{
    if (!SelectedFaceForImage())
        return;
    // The file dialog is offered the picture the target has now as its starting path, and the same
    // string brings back the user's choice.
    FaceImage* current = TargetImage();
    const TextureImage* texture = GetFaceImageTexture(current);
    std::string path = texture ? texture->mPath : std::string();
    const std::string filter = BuildImageFilter(kImageMaskOpen);
    if (!AskOpenFile("Find an Image", path, "jpg", filter.c_str(), &gBrowseImage))
        return;
    ReadImageList(0, path);
}

void RemoveImagesCommand()
{
    Poly* poly = GetCurrentPoly();
    ElemList* list = TargetList();
    if (!poly || !list || !list->mFirst)
        return;
    // The choices that name the selected face need one the user selected, not the face the image
    // commands fall back on; without it they are greyed and the default passes on to "All faces".
    FaceVert* target = SelectedFaceForImage();
    const bool hasImage = target && target->mImage.Get();
    // The layout mark stays in front and "#" after it greys the choice: without a picture on the
    // selected face the first label becomes "+#Selected face only".
    const auto label = [](const char* layout, bool enabled, const char* text) {
        return std::string(layout) + (enabled ? "" : "#") + text;
    };
    const std::string first = label("+", hasImage, "Selected face only");
    const std::string sameType = label("/", target != nullptr, "All faces of same type as selected face");
    const std::string sameColor = label("/", target != nullptr, "All faces with same color as selected face");
    const std::string sameImage = label("/", hasImage, "All faces with same image as selected face");
    const int answer = AskQuestion(0, "Remove Images from...",
                                   {first.c_str(), sameType.c_str(), sameColor.c_str(), sameImage.c_str(),
                                    "/All faces", "/-Cancel"},
                                   "Remove images from which faces?");
    // Kept in the order of the buttons above, so answer 3 is the same-image scope. Cancel is
    // answer 5 and is turned away below together with negative answers.
    static const int kScopes[5] = {Poly::kImageScopeFace, Poly::kImageScopeSameType, Poly::kImageScopeSameColor,
                                   Poly::kImageScopeSameImage, Poly::kImageScopeAllFaces};
    if (answer < 0 || answer > 4)
        return;
    // Without a selected face only "All faces" has a meaning; any face of the list stands for it.
    if (!target && answer != 4)
        return;
    // A null image takes the pictures off the faces in the scope. The list's first face can stand
    // in because an empty list has already returned.
    poly->ApplyImageToFaces(nullptr, target ? target : list->mFirst, kScopes[answer]);
    NewView::InvalidateAll(false, false);
}

// Gives the target's image to further faces as it is, without the options dialog. It works from
// ImageTarget, so the face need not be one the user selected.
void ApplyImageCommand()
{
    Poly* poly = GetCurrentPoly();
    FaceVert* target = ImageTarget();
    FaceImage* image = TargetImage();
    if (!poly || !image)
        return;
    // When each face of the target's list has a picture, "no image" would match nothing, so that
    // choice is greyed.
    const bool full = target->mList && ListAllImages(*target->mList);
    const std::string noImage = std::string("/") + (full ? "#" : "") + "All faces with no image";
    const int answer = AskQuestion(0, "Apply Image to...",
                                   {"+All faces of same type as selected face",
                                    "/All faces with same color as selected face", noImage.c_str(), "/All faces",
                                    "/-Cancel"},
                                   "Apply image from selected face to which other faces?");
    // Follows the first four buttons; here Cancel is answer 4, so the accepted range is one
    // shorter than in RemoveImagesCommand.
    static const int kScopes[4] = {Poly::kImageScopeSameType, Poly::kImageScopeSameColor,
                                   Poly::kImageScopeWithoutImage, Poly::kImageScopeAllFaces};
    if (answer < 0 || answer > 3)
        return;
    poly->ApplyImageToFaces(image, target, kScopes[answer]);
    NewView::InvalidateAll(false, false);
}

void LoadBackgroundCommand()
{
    std::string path = GetBackgroundImageSettings().currentPath;
    const std::string filter = BuildImageFilter(kImageMaskOpen);
    if (!AskOpenFile("Find a Background Image", path, "jpg", filter.c_str(), &gBrowseImage))
        return;
    if (!SetBackgroundImage(path))
        ErrorMessage("Couldn't load image '%s'", path.c_str());
}

void ShowThroughCommand()
{
    float& alpha = GetBackgroundImageSettings().alpha;
    // The prompt works on a copy, so cancelling leaves the setting alone. alpha is a reference to
    // the setting itself; a typed 2 is stored as 0.95.
    float value = alpha;
    if (!PromptFloat("The background image may show through your model.\nEnter a value between 0.0 and 0.95.\n"
                     "0.0 - Model completely obscures background image.\n"
                     "0.95 - Background image almost completely obscures model.",
                     value))
        return;
    alpha = ClampShowThrough(value);
    NewView::InvalidateAll(false, false);
}

void MaximumImageSizeCommand()
{
    int size = MaximumImageSize();
    if (!PromptInteger("Images can take up a lot of graphics memory, and\nabove 1024x1024, images really won't look "
                       "any better.\n\nEnter the largest width or height of an image, in pixels:",
                       size))
        return;
    // Held to the range before the comparison, so typing 0 while the limit is already 1 counts as
    // no change and spares preparing the textures again.
    size = std::clamp(size, 1, 65536);
    if (size == MaximumImageSize())
        return;
    MaximumImageSize() = size;
    // Textures are prepared again only when one is loaded and a GL view exists; otherwise the new
    // limit is just stored.
    if (TextureImage::GetFirst() && GetAnyGLView())
        TextureImage::PrepareAll(false, true);
    NewView::InvalidateAll(false, false);
}

void ToggleBlockyPixels()
{
    BlockyPixels() = !BlockyPixels();
    // Loaded textures are prepared again before the redraw, on the same two conditions as for a
    // new maximum size.
    if (TextureImage::GetFirst() && GetAnyGLView())
        TextureImage::PrepareAll(false, true);
    NewView::InvalidateAll(false, false);
}

// The position in this array is the value stored as the background's fit, so reordering it changes
// what a stored number means.
const int kFitCommands[6] = {kCmdBackgroundFitWithin, kCmdBackgroundFitAround, kCmdBackgroundFitWidth,
                             kCmdBackgroundFitHeight, kCmdBackgroundStretch,   kCmdBackgroundActualSize};

// The handler is copied into the bound function, so a temporary lambda may be passed, but anything
// it captures by reference must outlive the binding.
template <class Handler>
void OnMenu(wxEvtHandler* frame, int id, Handler handler)
{
    frame->Bind(wxEVT_MENU, [handler](wxCommandEvent&) { handler(); }, id);
}

// wxWidgets sends update events again and again, so the test should be quick and change nothing.
template <class Test>
void EnableWhen(wxEvtHandler* frame, int id, Test test)
{
    frame->Bind(wxEVT_UPDATE_UI, [test](wxUpdateUIEvent& event) { event.Enable(test()); }, id);
}
}  // namespace

float ClampShowThrough(float value)
{
    // Written as a negated comparison because NaN fails every comparison and so ends here with the
    // negative values. Of the rest, 0.5 stays and 1.2 becomes 0.95.
    if (!(value >= 0.0f))
        return 0.0f;
    return std::min(value, 0.95f);
}

// Modes 1 to 4 are passed on before the target is looked at, since a list or all images need no
// target face. Only mode 0 uses the rest of the function, and an unknown mode returns false.
bool ReadImageList(int mode, const std::string& path)
{
    if (mode == 3 || mode == 4)
        return ChangeImages(mode);
    if (mode == 1 || mode == 2)
        return ReadImageListFile(mode, path);
    if (mode != 0 || !ImageTarget())
        return false;
    std::string name = GetFileNamePart(path.c_str());
    // A file that is no picture is refused before anything is asked or changed.
    if (!IsReadableImageFile(path))
    {
        ErrorMessage("'%s' is not a picture that can be read.", name.c_str());
        return false;
    }
    ImageOptions& o = GetImageOptions();
    // The scope goes back to the one face for each new picture, so an earlier "all faces" is not
    // repeated unnoticed. The other options keep their last values.
    o.applyTo = 0;
    const std::string header = "Loading image \"" + name + "\"";
    const ElemList* list = TargetList();
    ImageOptionsDialog dialog(DialogParent(), ImageOptionsDialog::kModeNewImage, header,
                              list && !ListAllImages(*list), TargetImage() != nullptr);
    if (!RunImageOptionsDialog(dialog))
        return false;
    return LoadOntoTarget(path);
}

void BindImageCommands(wxEvtHandler* frame)
{
    // The defaults come before the bindings, so no command can open the dialog on options that
    // were never set.
    ImageOptions::SetDefaults();
    BindImagePlacementCommands(frame);
    BindImageListCommands(frame);
    OnMenu(frame, kCmdLoadImage, LoadImageCommand);
    // Loading needs a face the user selected, while applying and changing options are content with
    // the target from ImageTarget.
    EnableWhen(frame, kCmdLoadImage, [] { return SelectedFaceForImage() != nullptr; });
    OnMenu(frame, kCmdRemoveImages, RemoveImagesCommand);
    EnableWhen(frame, kCmdRemoveImages, SomeElementHasImage);
    OnMenu(frame, kCmdApplyImageToFaces, ApplyImageCommand);
    EnableWhen(frame, kCmdApplyImageToFaces, [] { return TargetImage() != nullptr; });
    // The path is not looked at in modes 3 and 4, so an empty one is passed.
    OnMenu(frame, kCmdImageOptions, [] { ReadImageList(3, std::string()); });
    EnableWhen(frame, kCmdImageOptions, [] { return TargetImage() != nullptr; });
    OnMenu(frame, kCmdOptionsForAllImages, [] { ReadImageList(4, std::string()); });
    EnableWhen(frame, kCmdOptionsForAllImages, SomeElementHasImage);
    OnMenu(frame, kCmdBlockyPixels, ToggleBlockyPixels);
    frame->Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) { event.Check(BlockyPixels()); }, kCmdBlockyPixels);
    OnMenu(frame, kCmdMaximumImageSize, MaximumImageSizeCommand);

    OnMenu(frame, kCmdLoadBackgroundImage, LoadBackgroundCommand);
    OnMenu(frame, kCmdRemoveBackgroundImage, [] { SetBackgroundImage(std::string()); });
    EnableWhen(frame, kCmdRemoveBackgroundImage, HasBackgroundImage);
    OnMenu(frame, kCmdBackgroundShowThrough, ShowThroughCommand);
    EnableWhen(frame, kCmdBackgroundShowThrough, HasBackgroundImage);
    for (int fit = 0; fit < 6; ++fit)
    {
        // fit is captured by value because the handler runs long after the loop variable is gone.
        OnMenu(frame, kFitCommands[fit], [fit] {
            GetBackgroundImageSettings().fit = fit;
            NewView::InvalidateAll(false, false);
        });
        // Enabling and ticking share one handler: wxWidgets stops at the first handler that does
        // not skip the event, so a second one for the same id would keep this one from running.
        frame->Bind(
            wxEVT_UPDATE_UI,
            [fit](wxUpdateUIEvent& event) {
                event.Enable(HasBackgroundImage());
                event.Check(GetBackgroundImageSettings().fit == fit);
            },
            kFitCommands[fit]);
    }
    // Coming back to the program: image files changed meanwhile are read again.
    if (wxTheApp)
        wxTheApp->Bind(wxEVT_ACTIVATE_APP, [](wxActivateEvent& event) {
            // Acts on gaining the focus only, not on losing it, and only when there are textures
            // and a GL view to prepare them for.
            if (event.GetActive() && TextureImage::GetFirst() && GetAnyGLView())
                TextureImage::PrepareAll(true, false);
            // Passed on so that other handlers of the activation still run.
            event.Skip();
        });
}
