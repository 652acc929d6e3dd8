// The Color menu commands of the document: element colours, the face colour scheme with its
// modifiers and arrangements, the stellation diagram's scheme and the background colour.

#include "document/ModelRecord.h"
#include "document/PolyDoc.h"
#include "document/PolyDocColors4D.h"
#include "kernel/Messages.h"
#include "kernel/RenderSettings.h"
#include "kernel/Shell.h"
#include "kernel/UserServices.h"
#include "model/ColorSchemes.h"
#include "model/Edge.h"
#include "model/FaceVert.h"
#include "model/Poly.h"
#include "model/PredefinedColorIndex.h"
#include "model/StellationOptions.h"
#include "platform/CommandIds.h"
#include "render/NewView.h"
#include "render/PickColor.h"

#include <wx/event.h>

namespace
{
// The comparison is exact, without tolerance: the smallest difference in one channel counts as a
// new colour.
bool SameColor(const ColorRGB& a, const ColorRGB& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

bool IsModel4D(const Poly* poly)
{
    return (poly->mFlags & Poly::kIs4D) != 0;
}

Poly* Current3D()
{
    Poly* poly = GetCurrentPoly();
    return poly && !IsModel4D(poly) ? poly : nullptr;
}

// The scheme bit each scheme command stands for.
struct SchemeCommand
{
    int command;
    uint32_t bit;
};
// BindColorCommands walks this table and ties each command to ChangeFaceColorScheme with its bit.
// Ticks and greying are derived from the same bit, so a new scheme command needs a row here and no
// binding of its own.
constexpr SchemeCommand kSchemeCommands[] = {
    {kCmdToggleSingleColor, kFaceColorToggleSingleAuto},
    {kCmdSchemeSingleColor, kFaceColorSingle},
    {kCmdSchemeBySides, kFaceColorBySides},
    {kCmdSchemeByFaceType, kFaceColorByType},
    {kCmdSchemeAlongSection, kFaceColorAlongSection},
    {kCmdSchemePerFace, kFaceColorPerFace},
    {kCmdSameColorChiralPairs, kFaceColorChiralAlike},
    {kCmdSameColorCoplanar, kFaceColorCoplanarAlike},
    {kCmdSameColorCoplanarChiral, kFaceColorCoplanarChiralAlike},
    {kCmdSameColorFrontAndBack, kFaceColorFrontBackAlike},
    {kCmdArrangeDodecahedral1, kDodecahedralArrangement1},
    {kCmdArrangeDodecahedral2, kDodecahedralArrangement2},
    {kCmdArrangeIcosahedral1, kIcosahedralArrangement1},
    {kCmdArrangeIcosahedral2, kIcosahedralArrangement2},
    {kCmdArrangeIcosahedral3, kIcosahedralArrangement3},
    {kCmdArrangeTriacontahedral1, kRhombicTriacontahedralArrangement1},
    {kCmdArrangeTriacontahedral2, kRhombicTriacontahedralArrangement2},
    {kCmdArrangeCubic, kCubicArrangement},
    {kCmdArrangeOctahedral, kOctahedralArrangement},
    {kCmdArrangeRhombicDodecahedral1, kRhombicDodecahedralArrangement1},
    {kCmdArrangeRhombicDodecahedral2, kRhombicDodecahedralArrangement2},
    {kCmdArrangeRhombicDodecahedral3, kRhombicDodecahedralArrangement3},
};

// The position in the array is the scheme number handed to SetStellationDiagramColorScheme, so the
// entries must keep the order of those numbers. The size is fixed: with an entry missing, the code
// would still compile and leave a zero command id at the end.
constexpr int kDiagramSchemeCommands[kNumStellationDiagramColorSchemes] = {
    kCmdDiagramPerFrontBackInternal, kCmdDiagramPerFrontBack, kCmdDiagramPerFacet,
    kCmdDiagramPerChiralPair,        kCmdDiagramPer2DLayer,   kCmdDiagramPer3DLayer};

// The modifiers need a 3D model coloured by a scheme they modify.
bool ModifierApplies(uint32_t bit, uint32_t word, bool model3D)
{
    if (!model3D)
        return false;
    // With kFaceColorBySides as the one basic bit in the word, the coplanar and front/back
    // modifiers apply, while the two chiral ones do not, as they ask for kFaceColorByType.
    switch (bit)
    {
    case kFaceColorChiralAlike:
    case kFaceColorCoplanarChiralAlike:
        return (word & kFaceColorByType) != 0;
    case kFaceColorCoplanarAlike:
        return (word & (kFaceColorBySides | kFaceColorByType)) != 0;
    case kFaceColorFrontBackAlike:
        return (word & (kFaceColorSingle | kFaceColorBySides | kFaceColorByType)) != 0;
    default:
        return true;
    }
}

// Auto leaves the basic bits clear; the menu then shows the scheme Auto picks for the model: a
// 4D model's cell types, a polyhedron's face types with the modifiers that go with them, or
// nothing the menu names when a compound's parts are coloured apart.
uint32_t SchemeInForce(uint32_t word)
{
    const Poly* poly = GetCurrentPoly();
    if (!(word & kFaceColorAuto) || !poly || poly->IsCompound())
        return word;
    if (IsModel4D(poly))
        return word | kFaceColorByType;
    // The bits are added to a local copy of the word: the Auto bit stays set in the result, and
    // the caller gets a value for display, not a new setting.
    return word | AutoFaceColorScheme(*poly, false);
}

// Keep this list in step with the cases of ModifierApplies. The menu handler consults that
// function just for the bits named here, so a modifier left out would not be greyed.
bool IsModifier(uint32_t bit)
{
    return bit == kFaceColorChiralAlike || bit == kFaceColorCoplanarAlike || bit == kFaceColorCoplanarChiralAlike ||
           bit == kFaceColorFrontBackAlike;
}

// What a colour command works on in a 3D model: the selected edge, else the selected face or
// vertex (the face of the stellation diagram shown when none is selected).
PolyElement* SelectedElement(Poly& poly)
{
    if (Edge* edge = poly.GetSelectedEdge())
        return edge;
    return poly.GetSelectedFace();
}

void AfterVertexChange(const PolyElement* element)
{
    const FaceVert* fv = element ? element->AsFaceVert() : nullptr;
    if (fv && fv->IsVert())
        GetShell().CheckVertexColorVisible();
}
}  // namespace

// The handlers hold no model pointer. Those that work on a model look up the current one when the
// command runs, so the bindings stay valid when another model becomes current.
void CPolyDoc::BindColorCommands()
{
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { ReplaceColorThroughout(false); }, kCmdReplaceFaceColor);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { ReplaceColorThroughout(true); }, kCmdReplaceBackFaceColor);
    const struct
    {
        int command;
        int scope;
        bool back;
    } kSetCommands[] = {
        {kCmdSetFaceTypeColor, Poly::kColorScopeType, false},
        {kCmdSetSingleFaceColor, Poly::kColorScopeSingle, false},
        {kCmdSetAllFaceColors, Poly::kColorScopeAll, false},
        {kCmdSetBackFaceTypeColor, Poly::kColorScopeType, true},
        {kCmdSetSingleBackFaceColor, Poly::kColorScopeSingle, true},
        {kCmdSetAllBackFaceColors, Poly::kColorScopeAll, true},
    };
    // The row is captured by value because the table is local to this function, while the handlers
    // run after it has returned; a captured reference would dangle.
    for (const auto& c : kSetCommands)
        Bind(wxEVT_MENU, [this, c](wxCommandEvent&) { SetElementColors(c.scope, c.back); }, c.command);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { TakeColorFromNeighbours(); }, kCmdTakeNeighbourColors);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { ColorCompoundPart(); }, kCmdColorCompoundPart);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { SetBackgroundColor(); }, kCmdSetBackgroundColor);

    for (const SchemeCommand& c : kSchemeCommands)
    {
        const uint32_t bit = c.bit;
        Bind(wxEVT_MENU, [this, bit](wxCommandEvent&) { ChangeFaceColorScheme(bit); }, c.command);
        // This command gets no update handler, so its menu entry receives neither tick nor greying
        // here.
        if (c.command == kCmdToggleSingleColor)
            continue;
        Bind(
            wxEVT_UPDATE_UI,
            [bit](wxUpdateUIEvent& event) {
                // Greying goes by the word as stored, the tick by the scheme in force. Under Auto
                // an entry can therefore show a tick although its bit is not in the stored word.
                const uint32_t word = FaceColorScheme();
                if (IsModifier(bit))
                    event.Enable(ModifierApplies(bit, word, Current3D() != nullptr));
                event.Check((SchemeInForce(word) & bit) != 0);
            },
            c.command);
    }
    for (int scheme = 0; scheme < kNumStellationDiagramColorSchemes; ++scheme)
    {
        // The loop number is captured by value. For scheme 2 the command is kCmdDiagramPerFacet,
        // ticked while StellationDiagramColorScheme() returns 2.
        Bind(wxEVT_MENU, [scheme](wxCommandEvent&) { Poly::SetStellationDiagramColorScheme(scheme); },
             kDiagramSchemeCommands[scheme]);
        Bind(
            wxEVT_UPDATE_UI,
            [scheme](wxUpdateUIEvent& event) { event.Check(StellationDiagramColorScheme() == scheme); },
            kDiagramSchemeCommands[scheme]);
    }
}

void CPolyDoc::ChangeFaceColorScheme(uint32_t bit)
{
    Poly* poly = GetCurrentPoly();
    if (!poly)
        return;
    // The clicked bit is not written directly: GetFaceColorMenuChange turns it, together with the
    // present word, into a code and a mask. The shell is told after the model has taken them.
    const FaceColorSchemeChange change = GetFaceColorMenuChange(bit, FaceColorScheme());
    poly->SetFaceColorScheme(change.code, change.mask);
    GetShell().FaceColorsChanged(poly, false);
}

// Works by colour, where SetElementColors works by scope. In a 3D model the target is a selected
// vertex, else a selected edge, else the stellation face; with back set, the first two are passed
// over.
void CPolyDoc::ReplaceColorThroughout(bool back)
{
    Poly* poly = GetCurrentPoly();
    if (!poly)
        return;
    if (IsModel4D(poly))
    {
        if (!back)
            ReplaceCellColor4D(*poly);
        return;
    }
    if (!back && poly->HasSelectedVert())
    {
        const uint32_t old = poly->GetVertColorRef();
        uint32_t chosen = old;
        if (!PickColorRGB(chosen, true))
            return;
        poly->ReplaceVertexColor(chosen, old);
        GetShell().CheckVertexColorVisible();
        return;
    }
    if (!back && poly->GetSelectedEdge())
    {
        // The kit's panel colours are no rod colours: edges get the full chooser. (The kit's
        // edge-style menu is to take this place while the kit style is on.)
        const uint32_t old = poly->GetSelectedEdgeColorRef();
        uint32_t chosen = old;
        if (!PickColorRGB(chosen, false))
            return;
        poly->ReplaceEdgeColor(chosen, old);
        return;
    }
    const FaceVert* face = poly->GetStellationFace();
    if (!face)
        return;
    const ColorRGB old = back ? face->mBackColor : face->mColor;
    ColorRGB chosen = old;
    // Runs until the user cancels, keeps the old colour, or settles on one that is free or may be
    // merged. Starting from red, picking a blue already in use and answering No puts red back and
    // reopens the chooser.
    for (;;)
    {
        if (!PickColor(chosen, true) || SameColor(chosen, old))
            return;
        // The question matters because a later replace goes by colour: once two groups share one,
        // it can no longer tell them apart.
        if (!poly->HasElementColor(chosen))
            break;
        if (ShowMessage(kMbYesNo | kMbIconExclamation,
                        "There are already other faces of that color.\nWould you like to merge the two sets of "
                        "faces\ninto a single color group?") == kIdYes)
            break;
        chosen = old;
    }
    poly->ReplaceFaceColor(old, chosen, back);
}

void CPolyDoc::SetElementColors(int scope, bool back)
{
    Poly* poly = GetCurrentPoly();
    if (!poly)
        return;
    if (IsModel4D(poly))
    {
        if (!back)
            SetElementColors4D(*poly, scope);
        return;
    }
    // The back commands take the stellation face whatever edge is selected; the front ones follow
    // the selection.
    PolyElement* element = back ? poly->GetStellationFace() : SelectedElement(*poly);
    if (!element)
        return;
    const FaceVert* fv = element->AsFaceVert();
    // Tested before the chooser opens, so the user is not asked for a colour that would then be
    // refused. The type and all scopes are passed on without this test.
    if (back && scope == Poly::kColorScopeSingle && !Poly::MayChangeBackColor(fv))
        return;
    const ColorRGB* start = PolyElement::GetColor(element);
    // The chooser opens on the face's back colour for a back command, else on the element's own
    // colour, else on a default-constructed one when the element yields none.
    ColorRGB color = back && fv ? fv->mBackColor : start ? *start : ColorRGB{};
    if (!PickColor(color, true))
        return;
    // Mirror images join in just for a front colour set by type, and then only while reflexibility
    // is maintained.
    const bool withMirror = scope == Poly::kColorScopeType && !back && IsReflexibilityMaintained();
    if (poly->SetElementColor(element, scope, color, back, withMirror))
        AfterVertexChange(element);
}

void CPolyDoc::TakeColorFromNeighbours()
{
    if (Poly* poly = Current3D())
        poly->TakeColorFromNeighbours(poly->GetStellationFace());
}

void CPolyDoc::ColorCompoundPart()
{
    Poly* poly = GetCurrentPoly();
    if (!poly)
        return;
    if (IsModel4D(poly))
    {
        ColorCompoundPart4D(*poly);
        return;
    }
    FaceVert* face = poly->GetStellationFace();
    if (!face)
        return;
    // The face serves twice: its front colour is the chooser's starting point, and it tells
    // SetPartColor which part is meant.
    ColorRGB color = face->mColor;
    if (!PickColor(color, true))
        return;
    poly->SetPartColor(face, color);
}

void CPolyDoc::SetBackgroundColor()
{
    const NewView* first = NewView::GetFirstView();
    ColorRGB color = first ? first->GetBackgroundColor() : NewView::GetDefaultBackgroundColor();
    if (!PickColor(color, false))
        return;
    NewView::SetBackgroundColorAll(color);
    // Automatic text stays readable: white on a dark background, black on a light one.
    RenderSettings& render = GetRenderSettings();
    if (render.textAutoColor)
    {
        // A value of -1 means neither clearly dark nor clearly light, and the text colour is then
        // left as it is. All three channels must agree: (0.2, 0.3, 0.3) gives white text, (0.7,
        // 0.9, 0.8) gives black, and (0.1, 0.1, 0.9) changes nothing.
        const float value = color.r < 0.4f && color.g < 0.4f && color.b < 0.4f   ? 1.0f
                            : color.r > 0.6f && color.g > 0.6f && color.b > 0.6f ? 0.0f
                                                                                  : -1.0f;
        if (value >= 0.0f)
            render.sceneTextColor[0] = render.sceneTextColor[1] = render.sceneTextColor[2] = value;
    }
    // Comes last, so that the redraw finds both the new background and the new text colour in
    // place.
    NewView::InvalidateAll(false, true);
}
