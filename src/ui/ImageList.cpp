/*
 * Reads and writes text files that name pictures for a model's faces and vertices, and applies the
 * chosen image options to one element's image. A list is read twice: CountList checks it and
 * counts the pictures without touching the model, then ReadImageListFile loads them in one undo
 * group, giving a picture without an index to the next element that takes one. Each loaded picture
 * passes through ApplyImageChoices, which the Image menu's own commands use too. The path of the
 * last list read is remembered, and while the persistent setting is on, ReapplyPersistentImageList
 * reads that list again without the dialog.
 */
#include "ui/ImageList.h"

#include "document/ImageSettingsUndo.h"
#include "document/ModelRecord.h"
#include "document/PersistentLists.h"
#include "document/PolyApp.h"
#include "kernel/FaceImage.h"
#include "kernel/FileDialog.h"
#include "kernel/ImageListLine.h"
#include "kernel/Messages.h"
#include "kernel/Paths.h"
#include "kernel/Progress.h"
#include "kernel/Shell.h"
#include "kernel/StatusText.h"
#include "kernel/UndoKinds.h"
#include "model/ElemList.h"
#include "model/FaceImagePlacement.h"
#include "model/FaceVert.h"
#include "model/Poly.h"
#include "model/PolyElement.h"
#include "platform/CommandIds.h"
#include "render/ImageFileTypes.h"
#include "render/NewView.h"
#include "render/OpenGLView.h"
#include "render/TextureImage.h"
#include "ui/ImagePlacementCommands.h"

#include <wx/app.h>
#include <wx/event.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>

namespace
{
// The persistent setting and the remembered path are kept for the program, not per model. Both are
// handed out by reference further down, so other code can change them.
bool gPersistent = false;
std::string gRememberedPath;

struct FileCloser
{
    // unique_ptr calls this only for a non-null pointer, so a failed fopen needs no special care.
    void operator()(FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<FILE, FileCloser>;

// Relative paths are taken from the list's folder.
std::string ImagePath(const std::string& listPath, const std::string& path)
{
    // With the list at "/sets/a.txt", "pics/b.jpg" becomes "/sets/pics/b.jpg", so a list and its
    // pictures can be moved together. An absolute path is left as it is.
    const std::filesystem::path p(path);
    if (p.is_absolute())
        return path;
    return (std::filesystem::path(listPath).parent_path() / p).string();
}

// What CountList hands on; images includes the missing ones, so images - missing is the number
// that can be loaded.
struct ListCount
{
    int images = 0;
    int missing = 0;
    std::string firstMissing;
};

FaceVert* NthElement(ElemList& list, int n);

// The first reading: how many images the list names and how many of them are missing. An index
// that names no element of the model is told here, before any question about the images.
bool CountList(const std::string& path, Poly& poly, ListCount& count)
{
    File file(std::fopen(path.c_str(), "r"));
    if (!file)
    {
        ErrorMessage("Couldn't open file '%s' for reading", path.c_str());
        return false;
    }
    std::string error;
    // The callback returns false to stop the reading and true to go on to the next line. Nothing
    // in this pass changes the model.
    const bool read = ForEachImageListLine(
        file.get(),
        [&](const ImageListLine& line, int lineNumber) {
            // An empty indexText means that the line gives no index. Otherwise the index is looked
            // up among the vertices or the faces as the line says, whichever side is shown.
            if (!line.indexText.empty() &&
                !(line.vertex ? NthElement(poly.mVerts, line.index) : NthElement(poly.mFaces, line.index)))
            {
                error = "Error in " + path + ", line " + std::to_string(lineNumber) + "\nThere is no " +
                        (line.vertex ? "vertex" : "face") + " with index " + line.indexText;
                return false;
            }
            ++count.images;
            const std::string image = ImagePath(path, line.path);
            // The count goes up for each missing file, but the value before the increment is 0
            // only once, so the message keeps the first one.
            if (!PathExists(image.c_str()) && count.missing++ == 0)
            {
                std::string full = image;
                GetFullPath(full, image.c_str());
                count.firstMissing = "First missing image is\n" + full;
            }
            return true;
        },
        error);
    // Both are tested because a bad index is reported through error by the callback itself, and a
    // reading that failed counts as well.
    if (!read || !error.empty())
    {
        ErrorMessage("%s", error.c_str());
        return false;
    }
    if (count.images == 0)
    {
        ErrorMessage("Image list contains no images.");
        return false;
    }
    // Only a list with nothing to load is refused. With some pictures missing the reading goes on,
    // and ReadImageListFile warns about them when it shows its dialog.
    if (count.missing == count.images)
    {
        ErrorMessage("None of the images in the list can be found.\n\n%s", count.firstMissing.c_str());
        return false;
    }
    return true;
}

// Whether the turn may give an unindexed image to the element.
bool TakesImage(const FaceVert* e, const FaceVert* target, const FaceImage* targetImage, int applyTo, bool showDual)
{
    // Hidden elements are passed over first, whatever the scope, so no picture from the list lands
    // where it can't be seen.
    if (PolyElement::IsHidden(e, showDual))
        return false;
    switch (applyTo)
    {
    case 1:
        return !e->mImage.Get();
    case 3:
        return !target || e == target || PolyElement::IsSameType(e, target);
    case 4:
        // Colors must agree exactly in all three components. Without a target there is nothing to
        // compare with, so this scope, like same type and same image, accepts each visible
        // element.
        return !target || (e->mColor.r == target->mColor.r && e->mColor.g == target->mColor.g &&
                           e->mColor.b == target->mColor.b);
    case 5:
        return !target || e->mImage.Get() == targetImage;
    default:
        return true;
    }
}

// Counts from 1: for n = 3 the counter goes 2, 1, 0 and the third element is returned. An n of 0
// or less never comes to 0 and gives null, as does one beyond the end.
FaceVert* NthElement(ElemList& list, int n)
{
    for (FaceVert* e = list.mFirst; e; e = e->mNext)
        if (--n == 0)
            return e;
    return nullptr;
}

// An empty path starts the file dialog at the remembered list. Cancelling empties the path, which
// is how callers learn of it.
void ListFilePath(std::string& path, bool save)
{
    if (path.empty())
        path = gRememberedPath;
    const char* filter = "Image lists (*.txt)|*.txt|All files (*.*)|*.*|";
    const bool ok = save ? AskSaveFile("Save Image List", path, "txt", filter, nullptr)
                         : AskOpenFile("Load Image List", path, "txt", filter, nullptr);
    if (!ok)
        path.clear();
}

void ReapplyPersistentImageList()
{
    if (!gPersistent || gRememberedPath.find_first_not_of(" \t") == std::string::npos)
        return;
    // A copy, because ReadImageListFile takes its path by reference and assigns the remembered
    // path itself.
    const std::string path = gRememberedPath;
    // Mode 2 reads without the options dialog. A list that fails is forgotten, so the next call
    // doesn't report the same error again.
    if (!ReadImageListFile(2, path))
        gRememberedPath.clear();
}

// The list saves the pictures of faces and vertices alike, whichever side is shown.
bool ModelHasImage()
{
    Poly* poly = GetCurrentPoly();
    if (!poly || (poly->mFlags & Poly::kIs4D))
        return false;
    for (const ElemList* list : {static_cast<const ElemList*>(&poly->mFaces), static_cast<const ElemList*>(&poly->mVerts)})
        for (const FaceVert* f = list->mFirst; f; f = f->mNext)
            if (f->mImage.Get())
                return true;
    return false;
}
}  // namespace

Vec3D ViewerUp()
{
    // The cast gives null when no view is active or it is of another kind; then, and for a view
    // that is not 3D, the up direction of the image camera is used.
    const auto* view = dynamic_cast<const OpenGLView*>(NewView::GetActiveView());
    if (!view || !view->Is3D())
        return GetImageCameraUp();
    Transform3D camera;
    view->GetCameraTransform(camera);
    Vec3D up;
    // Column 1 of the camera's matrix, counted from 0, is its y axis, which points up on the
    // screen.
    camera.m.GetColumn(up, 1);
    return up;
}

bool& PersistentImageList()
{
    return gPersistent;
}

std::string& RememberedImageListPath()
{
    return gRememberedPath;
}

// Works on the image, not only the element, so other faces sharing that image change with it.
// Modes 0 to 2 are for a picture just loaded, 3 and 4 for changing existing ones. The steps run in
// a fixed order: turn, boundary and projection, upright flag, coloring, and last the fit, which
// sees the image as the earlier steps left it.
void ApplyImageChoices(FaceVert* element, int mode, const ImageOptions& o, const int chosen[kImageGroupCount])
{
    FaceImage* image = element ? element->mImage.Get() : nullptr;
    if (!image)
        return;
    Shell& shell = GetShell();
    ImageSettingsUndo::ScopedElement scope(element);
    // Recorded before the first change, so that the undo entry holds the old settings; CloseUndo
    // at the end completes it.
    shell.AddUndo(kUndoImageWrap, false);
    // 1 and 2 are the two turns, told apart by the flag passed; 0 or a negative choice leaves the
    // orientation alone.
    if (chosen[kImageGroupOrientation] > 0)
        OrientImageTowardsSelection(*image, chosen[kImageGroupOrientation] == 2);
    if (mode == 3 || mode == 4)
    {
        // A new picture was given its boundary and projection when it was made, so only modes 3
        // and 4 come here. A negative choice means no change.
        if (chosen[kImageGroupBoundary] >= 0)
        {
            static const int kWraps[3] = {FaceImage::kWrapClampToBorder, FaceImage::kWrapClamp,
                                          FaceImage::kWrapRepeat};
            const TextureImage* t = GetFaceImageTexture(image);
            // With the border from the image, its edge color is passed only if its first component
            // is not negative; otherwise null goes in place of a color.
            const float* color = o.borderFromImage ? (t && t->mEdgeColor[0] >= 0.0f ? t->mEdgeColor : nullptr)
                                                   : o.borderColor;
            SetFaceImageWrap(image, kWraps[std::clamp(o.boundary, 0, 2)], color);
        }
        if (chosen[kImageGroupProjection] >= 0)
            SetFaceImageProjection(image, std::clamp(o.projection, 0, 3));
    }
    // The placement is reset only when the upright flag really changes. Without this comparison,
    // changing some other option would throw away a placement made by hand.
    const uint32_t before = image->mFlags;
    if (o.keepUpright)
        image->mFlags |= FaceImage::kKeepUpright;
    else
        image->mFlags &= ~FaceImage::kKeepUpright;
    if (image->mFlags != before)
        ResetImagePlacement(*image, 0.0);
    if (chosen[kImageGroupColoring] == 0)
        image->mFlags |= FaceImage::kUseFaceColor;
    else if (chosen[kImageGroupColoring] == 1)
        image->mFlags &= ~FaceImage::kUseFaceColor;

    // In Options for All Images the fits act on each image's own face.
    FaceVert* face = element;
    if (mode == 4)
        if (FaceVert* owner = ImageOwnerFace(*image))
            face = owner;
    // For modes 0 to 2, a 0 becomes 1 (fit one face) or 2 (fit all faces with the image). A
    // picture projected on each face, or meant for one face, gives 1; a list with scope 2 and
    // another projection gives 2. In modes 3 and 4 the 0 stays and no fit is made.
    int scale = chosen[kImageGroupScale];
    // "No change" leaves the scale when changing images; a new image gets a guess.
    if (scale == 0 && mode <= 2)
        scale = image->mProjection == FaceImage::kProjectEachFace || o.applyTo == 0 ? 1 : 2;
    // Put on in a stellation pane, the picture goes on the face as the stellation shows it: the guess
    // spans the stellated face, whose core the stellation may hide.
    const FaceReach reach = ActivePaneFaceReach();
    // Only the guess is widened to reach around the face; a scale of 1 that the user chose still
    // fits within it, and an empty reach also falls to the plain fit.
    if (chosen[kImageGroupScale] == 0 && scale == 1 && reach && !reach(*face).empty())
        FitImageAroundFace(*image, *face, reach);
    else if (scale == 1)
        FitImageWithinFace(*image, *face, reach);
    else if (scale == 2)
        FitImageAroundSameImage(*image, *face, reach);
    shell.CloseUndo();
}

// Mode 1 shows the options dialog and mode 2 uses the stored options. The model is not changed
// until the list has been checked and the dialog, if shown, accepted.
bool ReadImageListFile(int mode, const std::string& path)
{
    Poly* poly = GetCurrentPoly();
    if (!poly || (poly->mFlags & Poly::kIs4D))
        return false;
    ListCount count;
    if (!CountList(path, *poly, count))
        return false;
    ImageOptions& o = GetImageOptions();
    // Starts at all faces, which is what mode 2 then uses; in mode 1 the dialog may change it.
    o.applyTo = 2;
    FaceVert* target = poly->GetStellationFace();
    FaceImage* targetImage = target ? target->mImage.Get() : nullptr;
    // Pictures without an index go to this list: the target's own, or the shown side's when there
    // is no target.
    ElemList* list = target && target->mList ? target->mList
                     : poly->mShowDual        ? static_cast<ElemList*>(&poly->mVerts)
                                              : &poly->mFaces;
    if (mode == 1)
    {
        const int present = count.images;
        std::string header = "Loading image list \"" + std::string(GetFileNamePart(path.c_str())) +
                             "\"\nList contains " + std::to_string(present) + " image" + (present == 1 ? "" : "s") +
                             ".";
        if (count.missing > 0)
            header += "\n\n<b><font color=#d00000>WARNING:</font> " + std::to_string(count.missing) + " image" +
                      (count.missing == 1 ? "" : "s") + " from list can't be found.\n" + count.firstMissing + "</b>";
        bool anyWithout = false;
        for (const FaceVert* f = list->mFirst; f; f = f->mNext)
            anyWithout |= !f->mImage.Get();
        ImageOptionsDialog dialog(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, ImageOptionsDialog::kModeList,
                                  header, anyWithout, targetImage != nullptr);
        if (!RunImageOptionsDialog(dialog))
            return false;
    }
    File file(std::fopen(path.c_str(), "r"));
    if (!file)
    {
        ErrorMessage("Couldn't open file '%s' for reading", path.c_str());
        return false;
    }
    static const int kWraps[3] = {FaceImage::kWrapClampToBorder, FaceImage::kWrapClamp, FaceImage::kWrapRepeat};
    const int wrap = kWraps[std::clamp(o.boundary, 0, 2)];
    const int projection = std::clamp(o.projection, 0, 3);
    // Filled from the options because in mode 2 there was no dialog to ask.
    const int chosen[kImageGroupCount] = {o.applyTo, o.boundary, o.scale, o.projection, o.orientation, o.coloring};
    const int toLoad = count.images - count.missing;
    // Follows the list being filled and not mShowDual, as the target may have decided which list
    // that is.
    const bool showDual = list == &poly->mVerts;

    Shell& shell = GetShell();
    shell.BeginUndoGroup(kUndoImageOptions);
    BeginProgress();
    // The next element in turn for pictures without an index. It only moves forward, so no element
    // is given two of them.
    FaceVert* next = list->mFirst;
    int loaded = 0;
    int onOtherSide = 0;
    std::string error;
    ForEachImageListLine(
        file.get(),
        [&](const ImageListLine& line, int lineNumber) {
            const std::string imagePath = ImagePath(path, line.path);
            FaceVert* element = nullptr;
            // An index names one element; 0 names none (elements count from 1).
            if (!line.indexText.empty())
            {
                element = line.vertex ? NthElement(poly->mVerts, line.index) : NthElement(poly->mFaces, line.index);
                if (!element)
                {
                    ErrorMessage("Error in %s, line %d\nThere is no %s with index %s", path.c_str(), lineNumber,
                                 line.vertex ? "vertex" : "face", line.indexText.c_str());
                    return false;
                }
            }
            // A missing file is skipped before an element is picked, so it uses up no turn: if the
            // second of three pictures is missing, the third goes on the second face that takes
            // one.
            if (!PathExists(imagePath.c_str()))
                return true;
            if (!element)
            {
                // Elements outside the scope are stepped over for good. When none is left the
                // reading ends, even if more lines follow.
                while (next && !TakesImage(next, target, targetImage, o.applyTo, showDual))
                    next = next->mNext;
                if (!next)
                    return false;
                element = next;
            }
            // Only pictures really loaded are counted, and toLoad leaves out the missing ones, so
            // the two agree at the end. Stopping here keeps the pictures already on the model.
            if (!ShowProgress(double(loaded) / std::max(toLoad, 1), "Loaded %d of %d images", loaded, toLoad))
                return false;
            FaceImage* image = NewFaceImage(imagePath, projection, wrap, element, false,
                                            o.borderFromImage ? nullptr : o.borderColor);
            if (!image)
                return false;
            image->AddUser();
            // The scope is this one element whatever the options say; the chosen scope was already
            // used by TakesImage to pick it.
            poly->ApplyImageToFaces(image, element, Poly::kImageScopeFace);
            FaceImage::Release(image);
            StandImageUpright(*image, *element, ViewerUp());
            ApplyImageChoices(element, mode, o, chosen);
            ++loaded;
            if (element->mList != list)
                ++onOtherSide;
            // An indexed picture moves the turn as well: after one for face 5, the next without an
            // index is tried from face 6. One on the other side leaves the turn where it was.
            if (element->mList == list)
                next = element->mNext;
            return true;
        },
        error);
    EndProgress();
    shell.EndUndoGroup();
    NewView::InvalidateAll(false, false);
    // Pictures on the side not shown would otherwise seem lost.
    if (onOtherSide > 0)
        SetStatusText("%d picture%s went on %s: %s on the faces of the %s.", onOtherSide,
                      onOtherSide == 1 ? "" : "s", showDual ? "faces" : "vertices",
                      onOtherSide == 1 ? "it shows" : "they show",
                      showDual ? "base polyhedron" : "dual polyhedron (View > Dual Polyhedron)");
    // Remembered for the next file dialog and for the persistent reading; a path of blanks only is
    // not kept.
    if (path.find_first_not_of(" \t") != std::string::npos)
        gRememberedPath = path;
    return true;
}

bool SaveImageList(const std::string& path)
{
    Poly* poly = GetCurrentPoly();
    if (!poly)
        return false;
    File file(std::fopen(path.c_str(), "w"));
    if (!file)
    {
        ErrorMessage("Couldn't open file '%s' for writing", path.c_str());
        return false;
    }
    std::fprintf(file.get(), "# Images of the faces (n) and vertices [n]\n");
    for (const bool vertices : {false, true})
    {
        // Counts each element, with or without a picture, from 1, so that the number matches
        // NthElement when the list is read back. If only the third face has a picture, its line
        // begins with "(3)".
        int index = 0;
        const ElemList& list = vertices ? static_cast<const ElemList&>(poly->mVerts) : poly->mFaces;
        for (const FaceVert* e = list.mFirst; e; e = e->mNext)
        {
            ++index;
            const TextureImage* t = GetFaceImageTexture(e->mImage.Get());
            // Images without a texture or a file path have nothing to name and are left out.
            if (t && !t->mPath.empty())
                std::fprintf(file.get(), vertices ? "[%d] %s\n" : "(%d) %s\n", index, t->mPath.c_str());
        }
    }
    if (std::ferror(file.get()))
    {
        ErrorMessage("Couldn't write file '%s'", path.c_str());
        return false;
    }
    return true;
}

void BindImageListCommands(wxEvtHandler* frame)
{
    // Hands the reader over for the persistent lists; it checks the setting itself, so it can stay
    // registered while the setting is off.
    SetPersistentListsReader(ReapplyPersistentImageList);
    frame->Bind(
        wxEVT_MENU,
        [](wxCommandEvent&) {
            // Starts empty so that ListFilePath offers the remembered list; it is empty again
            // after a cancel, and then nothing is read.
            std::string path;
            ListFilePath(path, false);
            if (!path.empty())
                ReadImageListFile(1, path);
        },
        kCmdLoadImageList);
    frame->Bind(
        wxEVT_MENU,
        [](wxCommandEvent&) {
            std::string path;
            ListFilePath(path, true);
            if (!path.empty())
                SaveImageList(path);
        },
        kCmdSaveImageList);
    frame->Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) { event.Enable(ModelHasImage()); },
                kCmdSaveImageList);
    // Flips the setting only. The remembered list is not read at this moment but when the
    // registered reader is next called.
    frame->Bind(wxEVT_MENU, [](wxCommandEvent&) { gPersistent = !gPersistent; }, kCmdPersistentImageList);
    frame->Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) { event.Check(gPersistent); }, kCmdPersistentImageList);
}
