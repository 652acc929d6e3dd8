// The model pane's mouse: the selection modes, the action code of every button and key, what the
// presses, drags and releases of the parameter actions do, their cursors and hints, and the pane's
// throws that a change of view type stops.

#include "kernel/Polygon3D.h"
#include "kernel/RingVert.h"
#include "kernel/SceneParameters.h"
#include "kernel/SceneThrows.h"
#include "kernel/Shell.h"
#include "kernel/StatusText.h"
#include "kernel/ViewTypes.h"
#include "model/ElementDisplayOptions.h"
#include "model/FaceVert.h"
#include "model/Poly.h"
#include "operations/Augmenter.h"
#include "operations/Measurement.h"
#include "stellation/Faceting.h"
#include "view/MouseActions.h"
#include "view/PolyView.h"
#include "view/SectionDisplay.h"

#include <wx/cursor.h>

#include <cstdlib>
#include <memory>

namespace
{
// Applied to dx - dy: a move with dx 10 and dy -5 adds 15 * 0.03 = 0.45 to the explosion.
constexpr double kExplodeRate = 0.03;  // per pixel
// The rest value of the morph, fold and slice toggles; the shrink and explosion toggles of the
// views rest at 1.0, and the augment preview's explosion at 0.0.
constexpr double kHalfWay = 0.5;
// Pixels a hand may shake between press and release and still have clicked.
constexpr int kClickSlop = 3;
// Starts with a line break, so it can be appended straight after the last line of a mode's help.
constexpr const char* kEscLine = "\nEsc --- Return to normal mode";
// Where the measured distance can be read again; the Scale menu names it so.
constexpr const char* kMeasuredDistanceMenuText = "Scale->Measured Distance...";

// What the half-way and unexplode toggles give back: at first the values the program starts with.
double gRememberedMorph = 0.5;
// These values are shared by the panes, whereas the explosion of a pane is remembered in the
// pane's own mRememberedExplosion.
double gRememberedAugmentExplosion = 0.5;
// Differs from the rest value, so the first toggle of a fold that is half-way goes to 0.25.
double gRememberedFold = 0.25;
// Equal to the rest value, as for the morph: toggling at rest changes nothing until another value
// has been remembered.
double gRememberedSlice = 0.5;
double gRememberedShrink4D = 0.3;
double gRememberedNetShrink4D = 1.0;

// The current model holds a 4D polytope.
bool HasPolytope()
{
    // No current model counts as no polytope, so callers need no check of their own.
    const Poly* poly = GetCurrentPoly();
    return poly && poly->mPolytope;
}

// A value other than rest is remembered and becomes rest; rest gets the remembered value back.
double Toggled(double value, double rest, double& remembered)
{
    // With rest 0.5, a value of 0.8 is remembered and 0.5 returned; the next call gets 0.5 and
    // returns 0.8. The exact comparison works because the value at rest was assigned from the same
    // constant, not computed.
    if (value != rest)
    {
        remembered = value;
        return rest;
    }
    return remembered;
}

// The cursors of the actions carried out; the others show the navigation's.
const wxCursor* ActionCursor(int code)
{
    // The order must match that of the stock list below, since these names are the indices into
    // it.
    enum
    {
        kNotPossible,
        kExplode,
        kRestore,
        kSideways,
        kDepth,
        kTurn,
        kRotate4D,
        kSelect,
        kIdentify,
        kPaint,
        kFaceSize,
        kSwap,
        kNumCursors
    };
    // Filled at the first call and not at program start, because wxWidgets must be running before
    // a cursor can be made. The array keeps ownership, so callers must not delete what they get.
    static std::unique_ptr<wxCursor> cursors[kNumCursors];
    if (!cursors[0])
    {
        // A new cursor needs an entry here and in the enumeration, at the same position.
        const wxStockCursor stock[kNumCursors] = {wxCURSOR_NO_ENTRY, wxCURSOR_SIZING,    wxCURSOR_BULLSEYE,
                                                  wxCURSOR_SIZEWE,   wxCURSOR_SIZENS,    wxCURSOR_POINT_RIGHT,
                                                  wxCURSOR_HAND,     wxCURSOR_CROSS,     wxCURSOR_QUESTION_ARROW,
                                                  wxCURSOR_PAINT_BRUSH, wxCURSOR_SIZENWSE, wxCURSOR_RIGHT_ARROW};
        for (int i = 0; i < kNumCursors; ++i)
            cursors[i] = std::make_unique<wxCursor>(stock[i]);
    }
    // The codes come from ComputeMouseAction by way of GetMouseAction. A code missing here is
    // still carried out, but shows the navigation's cursor.
    switch (code)
    {
    case 1:
        return cursors[kNotPossible].get();
    case 14:
    case 15:
        return cursors[kExplode].get();
    case 16:
    case 21:
    case 24:
    case 49:
        return cursors[kRestore].get();
    case 19:
    case 20:
    case 22:
    case 23:
        return cursors[kSideways].get();
    case 47:
    case 48:
        return cursors[kDepth].get();
    case 50:
    case 51:
    case 52:
    case 53:
        return cursors[kTurn].get();
    case 58:
    case 59:
    case 60:
        return cursors[kRotate4D].get();
    case 3:
    case 7:
    case 8:
    case 9:
    case 10:
    case 25:
    case 26:
    case 27:
    case 28:
    case 29:
    case 30:
    case 55:
    case 64:
    case 65:
        return cursors[kSelect].get();
    case 4:
        return cursors[kIdentify].get();
    case 13:
        return cursors[kPaint].get();
    case 17:
    case 18:
    case 37:
        return cursors[kFaceSize].get();
    // Code 35 belongs to image editing, as do 36, 37 and 38; these borrow the cursors of other
    // actions with a similar movement.
    case 34:
    case 35:
        return cursors[kExplode].get();
    case 36:
        return cursors[kTurn].get();
    case 38:
        return cursors[kSideways].get();
    case 39:
    case 40:
        return cursors[kSwap].get();
    default:
        // Null makes GetModeCursor fall back on the cursor of the base class.
        return nullptr;
    }
}

// Modes that leave the switch by break get the Esc line at the end. Measuring returns early
// because it has that line in the middle, and a mode without help returns an empty text.
std::string ModeText(int mode)
{
    const bool model4D = HasPolytope();
    std::string text;
    switch (mode)
    {
    case kMouseModeIdentify:
        text = "IDENTIFICATION MODE\n\nShift+Left-click --- Identify a ";
        text += model4D ? "cell/" : "";
        text += "face/edge/vert\n\nIdentification details will appear in the status bar at the bottom of the "
                "window.";
        break;
    case kMouseModeCutEdges:
        text = std::string("CUTTING MODE\n\nShift+Left-click --- Cut/uncut edges of selected type\n"
                           "Shift+Right-click --- Cut/uncut single edge");
        break;
    case kMouseModeMeasure:
        text = "MEASUREMENT MODE\nMeasure distance and angle between items\nItems can be points, lines";
        text += model4D ? ", planes or hyperplanes" : " or planes";
        text += "\n\nShift+Left-click --- Select new item\nShift+Right-click --- Extend item"
                "\nCtrl+Left-click --- Replace recent item\nCtrl+Right-click --- Extend item";
        text += kEscLine;
        // Sentences run on: the pane wraps them at words.
        text += "\n\nMeasured distance and angle appear on-screen and in the status bar at the bottom of the "
                "window.\nDistance is also available from the menu: \"";
        text += kMeasuredDistanceMenuText;
        text += "\".";
        return text;
    case kMouseModeFaceting:
        text = "FACETING MODE\n";
        // Looked up each time the text is made, so the warning is there just when no preview pane
        // is open at that moment.
        if (!FindViewOfType(kViewTypeFacetPreview, kViewTypeFacetPreview))
            text += "\nWARNING: Faceting mode is very difficult to use without\na Faceting Preview view open.  Select "
                    "a view you'd like to\nchange and use \"View->View Models->Preview Faceting\"\n(or the "
                    "equivalent toolbar button).\n";
        text += "\nShift + Left-click --- Select vertices of facet\n\".\"/\"...\" --- Auto-complete facet\n"
                "Backspace --- Remove last vertex of facet\nShift + Right-click --- Accept facet\n"
                "Enter/Tick --- Accept facet\nDelete/Cross --- Discard facet\n"
                "Ctrl + Right-click --- Select existing face to use as facet\n"
                "Ctrl + Shift + F --- Create faceted polyhedron";
        break;
    case kMouseModeColorFaces:
    {
        const char* upper = model4D ? "CELL" : "FACE";
        const std::string lower = model4D ? "cell" : "face";
        // Appended piece by piece: g++ 12 reports a false out-of-bounds copy for a long chain of operator+.
        text = "COLOR/HIDE ";
        text += upper;
        text += "S MODE\n\nShift + Left-click --- Color/hide all ";
        text += lower;
        text += "s of selected type same as previous\nCtrl + Left-click --- Color/hide selected ";
        text += lower;
        text += " only same as previous\nShift + Right-click --- Select a ";
        text += lower;
        text += " (without changing color)\nCtrl + Right-click --- Select a ";
        text += lower;
        text += " (without changing color)";
        // Hiding and see-through work by example, which the lines above leave unsaid.
        text += "\n\nTo hide: hide the selected ";
        text += lower;
        text += " (Ctrl+H), then click as above";
        if (model4D)
            text += "\nTo make see-through: select a see-through cell, then click as above";
        break;
    }
    case kMouseModeImage:
        text = std::string("IMAGE MODE (See also \"Image\" menu)\n\nShift + Left-drag --- Move image\n"
                           "Shift + Right-drag --- Scale image\nShift + Left+Right-drag --- Rotate image\n"
                           "Ctrl + Left-click --- Select face\nCtrl + Right-drag --- Stretch image\n"
                           "(Use \"Color/Hide Faces\" mode to copy images between faces)");
        break;
    case kMouseModeSectionTumble:
        text = std::string("SLICE TUMBLE MODE\n\nShift + Left-drag --- Rotate slicing plane\n"
                           "Shift + Right-drag --- Rotate slicing plane in 4D\n"
                           "Shift + Left+Right-drag --- Twist slicing plane in 4D (only in Base/Dual view)\n"
                           "Ctrl + Left-drag --- Change slicing depth\nCtrl + Right-click --- Slice half-way");
        break;
    case kMouseMode4DTumble:
        text = std::string("4D TUMBLE MODE\n\nShift + Left-drag --- Rotate in 4D\nShift + Right-drag --- Tunnel in 4D\n"
                           "Ctrl + Left-drag --- Rotate through cell in 4D\n"
                           "Ctrl + Right-drag --- Rotate through vertex in 4D\nSpace + Right-drag --- FOV in 4D");
        break;
    default:
        // ModeHelpText takes the empty text as the sign to clear the message, so the Esc line must
        // not be added here.
        return text;
    }
    // Appended, not concatenated into a temporary: g++ 12 reports a false out-of-bounds copy for the latter.
    text += kEscLine;
    return text;
}
}  // namespace

// ---- Modes ----

void CPolyView::SetMouseMode(int mode)
{
    // A reference to the shared options, so the old mode has to be kept in a copy before the new
    // one is assigned.
    ElementDisplayOptions& options = GetElementDisplayOptions();
    const int old = options.mMouseMode;
    if (mode != old)
    {
        // Throws that belong to the mode being left are stopped, as nothing in the new mode would
        // control them.
        if (old == kMouseMode4DTumble)
            Stop4DRotationThrows();
        if (old == kMouseModeSectionTumble)
            StopSliceThrows();
        // The measured items stay in sight while 4D tumbling goes on from the measurement.
        SetMeasurementDisplay(mode == kMouseModeMeasure || (mode == kMouseMode4DTumble && old == kMouseModeMeasure));
        // Must come before the new mode is assigned: CancelFacetInProgress reads the current mode
        // to decide whether there are facets to discard.
        CancelFacetInProgress();
        options.mMouseMode = mode;
        // Modes beyond identification draw marks of their own in the panes.
        if (old > kMouseModeIdentify || mode > kMouseModeIdentify)
            NewView::InvalidateAll(false, true);
        // Measuring and faceting affect the view buttons, so these are updated on entering either
        // mode and on leaving it.
        if (old == kMouseModeMeasure || old == kMouseModeFaceting || mode == kMouseModeMeasure ||
            mode == kMouseModeFaceting)
            UpdateAllViewButtons();
    }
    // Done even when the mode has not changed, so choosing the same mode again brings its help
    // back.
    ModeHelpText(true);
    NewView::UpdateMouseHints();
}

// Clears the polygon being drawn and the facet state of the current model, then redraws. Does
// nothing without a model or when FacetsExist finds none, so it can be called at each change of
// mode.
void CPolyView::CancelFacetInProgress()
{
    Poly* poly = GetCurrentPoly();
    if (!poly || !FacetsExist(poly, GetElementDisplayOptions().mMouseMode == kMouseModeFaceting))
        return;
    if (poly->mCurrentDrawnPolygon)
        poly->mCurrentDrawnPolygon->Clear();
    ReleaseRingVertPool();
    GetCurrentFacetingCleared(poly);
    // The index -1 leaves no facet current.
    poly->mCurrentFacet = -1;
    NewView::InvalidateAll(false, true);
}

std::string CPolyView::ModeHelpText(bool show)
{
    // The text is returned whether or not it is shown. The status bar is set in measuring mode in
    // both cases.
    const int mode = ::GetMouseMode();
    const std::string text = ModeText(mode);
    // Passed through "%s" so that a percent sign in the measurement text is not read as a format.
    if (mode == kMouseModeMeasure)
        SetStatusText("%s", MeasurementStatusText().c_str());
    if (show)
    {
        // The help of the mode left goes wherever it is shown, not only from the active pane.
        NewView::ClearModeMessages();
        NewView* active = NewView::GetActiveView();
        if (text.empty())
            NewView::ClearMessage(active);
        else
            NewView::SetModeMessage(active, text);
    }
    return text;
}

// ---- The throws of a change of view type ----

void CPolyView::StopThrowsOnTypeChange(int oldType, int newType)
{
    // A throw is stopped here if the old type used it, the new one does not, and no other pane
    // still shows something that it moves. Shared throws need that last test, while the pane's own
    // explosion does not.
    if (oldType == newType)
        return;
    // Another pane of the kind still needs the motion.
    auto otherViewIs = [this](auto needs) {
        // Walks the list of views, skipping this pane and those that are not model panes. Skipping
        // this one means the answer does not depend on whether its type has been changed already.
        for (NewView* v = NewView::GetFirstView(); v; v = v->next)
        {
            auto* view = dynamic_cast<CPolyView*>(v);
            if (view && view != this && needs(*view))
                return true;
        }
        return false;
    };
    auto hasType = [](int type) { return [type](const CPolyView& view) { return view.GetViewType() == type; }; };
    // Tests for a whole family of view types, where hasType asks for one exact type.
    auto inFamily = [](int family) {
        return [family](const CPolyView& view) { return ViewTypeHasAll(view.GetViewType(), family); };
    };
    SceneThrows& shared = GetSceneThrows();
    if (oldType == kViewTypeNet3D && !otherViewIs(hasType(kViewTypeNet3D)))
        shared.fold.Stop();
    if (oldType == kViewTypeNet2D && !otherViewIs(hasType(kViewTypeNet2D)))
        shared.netShrink4D.Stop();
    // A change between two types that both need the section throw lets it run on.
    if (NeedsSectionThrow(this, oldType) && !NeedsSectionThrow(this, newType) &&
        !otherViewIs([](const CPolyView& view) { return NeedsSectionThrow(&view, view.GetViewType()); }))
    {
        shared.sliceDepth.Stop();
        StopSliceThrows();
    }
    const bool oldMorph = ViewTypeHasAll(oldType, kViewFamilyMorph);
    if (oldMorph && !ViewTypeHasAll(newType, kViewFamilyMorph) && !otherViewIs(inFamily(kViewFamilyMorph)))
        shared.morph.Stop();
    // True for entering the 3D family as well as for leaving it. A change from a net to a 3D model
    // view thus stops the 4D throws too, unless another 3D pane is open.
    const bool model3DChanges = ViewTypeHasAll(oldType, kViewFamily3D) != ViewTypeHasAll(newType, kViewFamily3D);
    if (HasPolytope() && model3DChanges && !otherViewIs(inFamily(kViewFamily3D)))
    {
        shared.shrink4D.Stop();
        mRotate4DThrow.Stop();
        mTunnel4DThrow.Stop();
        mRotateThrough4DThrow.Stop();
    }
    // The explosion throw belongs to this pane, so no other pane is asked. It also stops on a
    // change to a net, even from another net.
    if (model3DChanges || ViewTypeHasAll(newType, kViewFamilyNet))
        mExplodeThrow.Stop();
}

// ---- Action codes, cursors and hints ----

int CPolyView::GetMouseAction() const
{
    // The overloads fill in what is missing: first the buttons held, then the modifier keys. The
    // hints call them with buttons that are not pressed, to learn what those would do.
    return GetMouseActionFor(GetPressedButtons());
}

int CPolyView::GetMouseActionFor(int buttons) const
{
    return GetMouseActionFor(buttons, GetModifierState());
}

int CPolyView::GetMouseActionFor(int buttons, int keys) const
{
    // Gathers the state of mode, pane, model, selection and augmenter into one plain record;
    // ComputeMouseAction then chooses the code from it. A new condition for an action has to be
    // added to that record. Without a model the remaining fields keep their defaults.
    MouseActionInput in;
    in.buttons = buttons;
    in.keys = keys;
    in.mode = ::GetMouseMode();
    in.viewType = mViewType;
    in.depth = Is3D();
    // With the mode: in slice tumbling every model pane takes the depth, in measuring none but the
    // Cross-Section, as that mode's help promises.
    in.sectionTarget = IsSectionTarget(this, false);
    if (const Poly* poly = GetCurrentPoly())
    {
        in.model4D = poly->mPolytope != nullptr;
        const FaceVert* selected = poly->mSelectedFace;
        // True when the selected element has display 1 and is of the sort this pane shows: a
        // vertex in a pane that shows the dual, a face otherwise.
        in.diagramSelection = selected && poly->GetSelectedFaceDisplay(0) == 1 && selected->IsVert() == ShowsDual();
        const Augmenter& augmenter = GetAugmenter(*poly);
        in.augmentPreview = augmenter.mAddedModel && augmenter.mPreviewView == static_cast<const NewView*>(this);
        // The low four bits of the flags tell the source of the augmenting model; GetMouseHints
        // takes them out in the same way.
        in.augmentSource = int(augmenter.mFlags & 0xF);
        // The projection is read in image mode alone, and only if the selected face has an image.
        if (in.mode == kMouseModeImage && selected && selected->mImage.Get())
            in.imageProjection = selected->mImage.Get()->mProjection;
    }
    return ComputeMouseAction(in);
}

const wxCursor* CPolyView::GetModeCursor()
{
    // The code follows the buttons and keys held now, so the cursor can change when a key goes
    // down without any movement.
    if (const wxCursor* cursor = ActionCursor(GetMouseAction()))
        return cursor;
    return OpenGLView::GetModeCursor();
}

void CPolyView::GetMouseHints(std::string& left, std::string& right, std::string& both)
{
    // The navigation's hints are filled in first and stay for the buttons whose action code is 0.
    OpenGLView::GetMouseHints(left, right, both);
    MouseHintContext context;
    if (Poly* poly = GetCurrentPoly())
    {
        context.model4D = poly->mPolytope != nullptr;
        const FaceVert* pattern = poly->GetSelectedFace();
        context.patternHidden = pattern && (pattern->mFlags & FaceVert::kHidden);
        context.augmentSource = int(GetAugmenter(*poly).mFlags & 0xF);
    }
    context.cellView = ViewTypeHasAll(mViewType, kViewFamilyStellation) || mViewType == kViewTypeCellDiagram;
    context.facelets = mViewType == kViewTypeUniStellation || mViewType == kViewTypeDualStellation ||
                       mViewType == kViewTypeNet3D;
    const struct
    {
        int buttons;
        std::string* hint;
    } kButtons[] = {{kLeftButton, &left}, {kRightButton, &right}, {kLeftButton | kRightButton, &both}};
    // Each entry is asked as if its buttons were pressed with the keys held now, so the hints
    // match what a press would really do.
    for (const auto& b : kButtons)
    {
        const int code = GetMouseActionFor(b.buttons);
        if (code != 0)
            *b.hint = MouseActionHint(code, context);
    }
    // After the loop, so that it replaces the hint found there. It applies with Ctrl held and
    // Shift not held.
    const int keys = GetModifierState();
    if (::GetMouseMode() == kMouseModeImage && (keys & kCtrl) && !(keys & kShift))
        right = "Stretch image";
}

// ---- Press, drag and release ----

void CPolyView::OnMouseButtonDown(int button, int flags, int x, int y)
{
    // The handler of NewView runs first, as the lines below rely on the pressed buttons including
    // this one. OpenGLView's handler is passed over; navigation begins through BeginMouseAction at
    // the end, if no action takes the press.
    NewView::OnMouseButtonDown(button, flags, x, y);
    // Keys (the space bar, Esc) reach the pane that was clicked.
    if (wxWindow* child = GetClientChild())
        child->SetFocus();
    // The pane losing the focus forgot the keys held: those of the press stand, so that a click in
    // an inactive pane acts as it would in the active one.
    UpdateModifierState(flags, false);
    // Marks a press that may turn out to be a click: the left button alone, no Shift or Ctrl,
    // selection mode, and no action claiming it. OnMouseMove withdraws the mark once the pointer
    // strays, and OnMouseButtonUp uses what is left of it.
    mPlainClick = button == kLeftButton && GetPressedButtons() == kLeftButton && !(flags & (kShift | kCtrl)) &&
                  ::GetMouseMode() == kMouseModeSelect && GetMouseAction() == 0;
    // True from OnMouseDown means the press has been used, and the camera must not start to move
    // as well.
    if (!OnMouseDown(x, y))
        BeginMouseAction(flags, x, y);
}

// Ctrl goes on as it is; without it Shift is added. Either way mPlainClick becomes false, so the
// release does not select a second time.
void CPolyView::OnMouseDoubleClick(int button, int flags, int x, int y)
{
    CloseImageEdit();
    NewView::OnMouseDoubleClick(button, flags, x, y);
    // A double click acts as a Shift-click.
    OnMouseButtonDown(button, (flags & kCtrl) ? flags : flags | kShift, x, y);
}

void CPolyView::OnMouseButtonUp(int button, int flags, int x, int y)
{
    // The release acts with the keys held now and the buttons of the drag.
    UpdateModifierState(flags, false);
    // Has to run before the base class handles the release: it finds the throw to let go by the
    // action code, which needs the released button still counted as pressed.
    EndMouseDrag();
    OpenGLView::OnMouseButtonUp(button, flags, x, y);
    // A release away from the press ends a drag even when no motion reached the pane between them,
    // as when the pane was busy while the pointer flew.
    const wxPoint down = GetButtonDownPoint();
    // The distance is tested for each axis by itself: 3 pixels across and 3 down is still a click,
    // 4 in one direction is not.
    const bool click = mPlainClick && button == kLeftButton && !(flags & (kShift | kCtrl)) &&
                       std::abs(x - down.x) <= kClickSlop && std::abs(y - down.y) <= kClickSlop;
    // Cleared before the selection, so one press gives at most one click.
    mPlainClick = false;
    // Selecting is what a click in this mode is for; a drag still turns the model.
    if (click && GetMouseActionFor(kLeftButton, kShift) == 26)
    {
        // The flag is up for the length of this call alone. Code 26 is the one that Shift with the
        // left button would give here, so a plain click selects just where a Shift-click would.
        mPickingByPlainClick = true;
        PickingPress(26, x, y);
        mPickingByPlainClick = false;
    }
}

void CPolyView::OnMouseMove(int flags, int x, int y)
{
    UpdateModifierState(flags, false);
    if (mPlainClick)
    {
        // Once the pointer has gone beyond the slop the mark stays off, even if it comes back to
        // the starting point, because this block no longer runs.
        const wxPoint down = GetButtonDownPoint();
        mPlainClick = std::abs(x - down.x) <= kClickSlop && std::abs(y - down.y) <= kClickSlop;
    }
    // Read before the base handlers are given the new position, as dx and dy are the step since
    // the previous event.
    const wxPoint last = GetLastMousePoint();
    const float dx = float(x - last.x);
    const float dy = float(y - last.y);
    // An event without movement gives the throws no sample and does not drag.
    if (dx == 0.0f && dy == 0.0f)
    {
        NewView::OnMouseMove(flags, x, y);
        return;
    }
    const int code = GetMouseAction();
    // Code 0 leaves the movement to the navigation. For other codes OpenGLView is passed over, or
    // the same movement would also turn the camera.
    if (code == 0)
    {
        OpenGLView::OnMouseMove(flags, x, y);
        return;
    }
    // A code with no button held comes from hovering, which must not change values.
    if (GetPressedButtons())
        DragAction(code, x, y, dx, dy);
    NewView::OnMouseMove(flags, x, y);
}

// Carries out the first step of an action and tells whether the press was used. Drags record a
// starting sample for their throw here, toggles do their whole work. Image editing and picking get
// the press first.
bool CPolyView::OnMouseDown(int x, int y)
{
    CloseImageEdit();
    const int code = GetMouseAction();
    if (code == 0)
        return false;
    if ((code >= 35 && code <= 38) || code == 40)
        return ImageModePress(code, x, y);
    if (PickingPress(code, x, y))
        return true;
    SceneThrows& shared = GetSceneThrows();
    SceneParameters& scene = GetSceneParameters();
    const bool model4D = HasPolytope();
    const bool modelView = ViewTypeHasAll(mViewType, kViewFamily3D);
    const bool netView = ViewTypeHasAll(mViewType, kViewFamilyNet);
    // Without a preview in this pane the code goes on to the switch, where it does nothing, but
    // the press still counts as used.
    if (code == 46 && IsAugmentPreview())
    {
        Augmenter& augmenter = GetAugmenter(*GetCurrentPoly());
        augmenter.mExplosion = Toggled(augmenter.mExplosion, 0.0, gRememberedAugmentExplosion);
        NewView::Invalidate(this, false);
        return true;
    }
    switch (code)
    {
    // One code drives three values: the shared 4D shrinking in 3D model views, the shared net
    // shrinking in nets, and otherwise the pane's own explosion. DragAction and EndMouseDrag make
    // the same choice and must agree with this one, or a throw would be sampled and never
    // released.
    case 15:
        if (model4D && modelView)
            shared.shrink4D.AddSample(x, y);
        else if (model4D && netView)
            shared.netShrink4D.AddSample(x, y);
        else
            mExplodeThrow.AddSample(x, y);
        break;
    case 16:
        // The throw is stopped before the toggle, or it would go on moving the value away from
        // where it was just put. The toggles below keep the same order.
        if (model4D && modelView)
        {
            shared.shrink4D.Stop();
            // Rest is 1.0: a shrinking of 0.6 becomes 1.0 and the next press brings 0.6 back.
            // Pressed first at rest, it gives the starting value 0.3.
            scene.shrink4D = Toggled(scene.shrink4D, 1.0, gRememberedShrink4D);
            InvalidateViewsOfType(kViewFamily3D, false);
        }
        else if (model4D && netView)
        {
            shared.netShrink4D.Stop();
            SetNetShrink4D(Toggled(scene.netShrink4D, 1.0, gRememberedNetShrink4D), true);
        }
        else
        {
            mExplodeThrow.Stop();
            mExplosion = Toggled(mExplosion, 1.0, mRememberedExplosion);
            NewView::Invalidate(this, false);
        }
        break;
    case 20:
        shared.morph.AddSample(x, y);
        break;
    case 21:
        shared.morph.Stop();
        SetMorphRatio(Toggled(scene.morphRatio, kHalfWay, gRememberedMorph), true);
        break;
    case 23:
        shared.fold.AddSample(x, y);
        break;
    case 24:
        shared.fold.Stop();
        // The ratio is written directly, so the 3D nets have to be redrawn from here.
        scene.foldRatio = Toggled(scene.foldRatio, kHalfWay, gRememberedFold);
        InvalidateViewsOfType(kViewTypeNet3D, false);
        break;
    case 48:
        shared.sliceDepth.AddSample(x, y);
        break;
    case 49:
        shared.sliceDepth.Stop();
        scene.sliceRatio = Toggled(scene.sliceRatio, kHalfWay, gRememberedSlice);
        // The model's cross-section depends on the ratio as well as the panes that show it, so
        // both are invalidated.
        InvalidateModelCrossSection();
        GetShell().InvalidateCrossSectionViews(0);
        break;
    case 51:
        // Ends the slice throws still running before the new one gets its first sample; the other
        // way round would stop the throw being started.
        StopSliceThrows();
        mSliceRotateThrow.AddSample(x, y);
        break;
    case 52:
        StopSliceThrows();
        // The axis mode is set at the press and holds for the whole drag: on in 3D model views,
        // off elsewhere.
        mSliceRotate4DThrow.SetAxisMode(modelView);
        mSliceRotate4DThrow.AddSample(x, y);
        break;
    case 53:
        StopSliceThrows();
        mSliceTwist4DThrow.AddSample(x, y);
        break;
    case 59:
        // Turning, tunnelling and turning through an element exclude each other, so starting one
        // stops the other two.
        mRotate4DThrow.AddSample(x, y);
        mTunnel4DThrow.Stop();
        mRotateThrough4DThrow.Stop();
        break;
    case 60:
        mTunnel4DThrow.AddSample(x, y);
        mRotate4DThrow.Stop();
        mRotateThrough4DThrow.Stop();
        break;
    case 62:
    case 63:
        StartTurnThrough4D(code, x, y);
        break;
    default:
        break;
    }
    // A code that has no step of its own here, such as 57, still counts as used. Its work is done
    // by DragAction, and false would start the navigation.
    return true;
}

void CPolyView::DragAction(int code, int x, int y, float dx, float dy)
{
    SceneThrows& shared = GetSceneThrows();
    SceneParameters& scene = GetSceneParameters();
    const bool model4D = HasPolytope();
    const bool modelView = ViewTypeHasAll(mViewType, kViewFamily3D);
    const bool netView = ViewTypeHasAll(mViewType, kViewFamilyNet);
    // These three codes change the augmenter's preview. If this pane does not hold it, they reach
    // the switch and do nothing.
    if ((code == 42 || code == 43 || code == 45) && IsAugmentPreview())
    {
        Augmenter& augmenter = GetAugmenter(*GetCurrentPoly());
        // Scaled by the base's radius, so the same drag has the same effect relative to models of
        // different sizes. Radius 2 with dx 10 and dy -5 gives 2 * 15 * 0.01 = 0.3.
        const double step = augmenter.GetBaseRadius() * double(dx - dy) * 0.01;
        if (code == 42)
            augmenter.mHeight += step;
        else if (code == 43)
            augmenter.mTopRatio += step;
        else
            augmenter.mExplosion += step;
        // Height and top ratio change the shape of the top, the explosion does not.
        if (code != 45)
            augmenter.ReshapeTop();
        NewView::Invalidate(this, false);
        return;
    }
    if (code >= 35 && code <= 38)
    {
        ImageModeDrag(code, x, y, dx, dy);
        return;
    }
    switch (code)
    {
    case 13:
        // The idle step paints again where the mouse is now.
        NewView::Invalidate(this, false);
        break;
    case 18:
        SizeInfiniteFaces(dx, dy);
        break;
    case 15:
        if (model4D && (modelView || netView))
        {
            // Both throws are handled through their common base; the cast gives the two sides of
            // the conditional that type, which C++ needs to bind one reference.
            MouseThrow& shrink = modelView ? static_cast<MouseThrow&>(shared.shrink4D) : shared.netShrink4D;
            shrink.AddSample(x, y);
            shrink.ApplyMouseDelta(dx, dy);
            shrink.InvalidateTargets();
        }
        else
        {
            // The drag itself is not held in the range of the last throw.
            mExplodeThrow.AddSample(x, y);
            // Equal dx and dy cancel out, and then nothing needs redrawing.
            const double before = mExplosion;
            mExplosion += (double(dx) - dy) * kExplodeRate;
            if (mExplosion != before)
                NewView::Invalidate(this, false);
        }
        break;
    case 20:
    {
        shared.morph.AddSample(x, y);
        // Compared afterwards so that the morphing panes are redrawn only if the throw really
        // altered the ratio. The fold below does likewise.
        const double before = scene.morphRatio;
        shared.morph.ApplyMouseDelta(dx, dy);
        if (scene.morphRatio != before)
            InvalidateViewsOfType(kViewFamilyMorph, false);
        break;
    }
    case 23:
    {
        shared.fold.AddSample(x, y);
        const double before = scene.foldRatio;
        shared.fold.ApplyMouseDelta(dx, dy);
        if (scene.foldRatio != before)
            InvalidateViewsOfType(kViewTypeNet3D, false);
        break;
    }
    case 48:
        // The section is invalidated at each movement here, without comparing the ratio first.
        shared.sliceDepth.AddSample(x, y);
        shared.sliceDepth.ApplyMouseDelta(dx, dy);
        InvalidateModelCrossSection();
        GetShell().InvalidateCrossSectionViews(0);
        break;
    case 51:
        mSliceRotateThrow.AddSample(x, y);
        // The sample feeds the throw that may follow the release, while ApplyMouseDelta makes the
        // change of this movement. Both are needed at each step.
        mSliceRotateThrow.ApplyMouseDelta(dx, dy);
        mSliceRotateThrow.InvalidateTargets();
        break;
    case 52:
        // Outside 3D model views the throw takes the raw movement (no axis mode).
        mSliceRotate4DThrow.AddSample(x, y);
        mSliceRotate4DThrow.ApplyMouseDelta(dx, dy);
        mSliceRotate4DThrow.InvalidateTargets();
        break;
    case 53:
        mSliceTwist4DThrow.AddSample(x, y);
        mSliceTwist4DThrow.ApplyMouseDelta(dx, dy);
        mSliceTwist4DThrow.InvalidateTargets();
        break;
    case 59:
        mRotate4DThrow.AddSample(x, y);
        mRotate4DThrow.ApplyMouseDelta(dx, dy);
        // The 4D turning belongs to this pane, so no other pane is redrawn.
        NewView::Invalidate(this, false);
        break;
    case 60:
        mTunnel4DThrow.AddSample(x, y);
        mTunnel4DThrow.ApplyMouseDelta(dx, dy);
        NewView::Invalidate(this, false);
        break;
    case 62:
    case 63:
        // The throw was prepared by StartTurnThrough4D at the press; codes 62 and 63 share it from
        // there on.
        mRotateThrough4DThrow.AddSample(x, y);
        mRotateThrough4DThrow.ApplyMouseDelta(dx, dy);
        NewView::Invalidate(this, false);
        break;
    case 57:
        // The field of view has no throw, which is why EndMouseDrag has no case for code 57.
        DragFieldOfView4D(dx, dy);
        break;
    default:
        break;
    }
}

// Lets the throw of the finished drag go. The action is worked out anew from the buttons and keys
// held at this moment and not remembered from the press. Its cases must match the codes that
// DragAction samples.
void CPolyView::EndMouseDrag()
{
    CloseImageEdit();
    SceneThrows& shared = GetSceneThrows();
    const bool model4D = HasPolytope();
    switch (GetMouseAction())
    {
    case 15:
        if (model4D && ViewTypeHasAll(mViewType, kViewFamily3D))
            shared.shrink4D.Release();
        else if (model4D && ViewTypeHasAll(mViewType, kViewFamilyNet))
            shared.netShrink4D.Release();
        else
        {
            // The drag may have taken the explosion beyond the range of the last throw, so the
            // range is set from the present value before the release.
            mExplodeThrow.SetRange(mExplosion);
            mExplodeThrow.Release();
        }
        break;
    case 20:
        shared.morph.Release();
        break;
    case 23:
        shared.fold.Release();
        break;
    case 48:
        shared.sliceDepth.Release();
        break;
    case 51:
        mSliceRotateThrow.Release();
        break;
    case 52:
        mSliceRotate4DThrow.Release();
        break;
    case 53:
        mSliceTwist4DThrow.Release();
        break;
    case 59:
        mRotate4DThrow.Release();
        break;
    case 60:
        mTunnel4DThrow.Release();
        break;
    case 62:
    case 63:
        mRotateThrough4DThrow.Release();
        break;
    // Toggles, picking and the augment preview have finished their work by now and have no throw
    // to release.
    default:
        break;
    }
}
