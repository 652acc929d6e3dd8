#include "ui/TextCommands.h"

#include "document/PolyDoc.h"
#include "kernel/AskQuestion.h"
#include "kernel/RenderSettings.h"
#include "kernel/Shell.h"
#include "model/ElementDisplayOptions.h"
#include "model/Poly.h"
#include "model/PolyElement.h"
#include "model/TextList.h"
#include "platform/CommandIds.h"
#include "render/OpenGLView.h"
#include "ui/FontOptionsDialog.h"
#include "ui/MenuWording.h"

#include <wx/event.h>

#include <string>

namespace
{
constexpr const char* kVertexAnglesHint =
    "You must select a vertex to see the effect of this option.\nUse Shift+Right-click to select a vertex.";

bool Is3D(const Poly* poly)
{
    return poly && !(poly->mFlags & Poly::kIs4D);
}

PolyElement* TextElement()
{
    Poly* poly = GetCurrentPoly();
    return Is3D(poly) ? poly->GetSelectedEdgeOrFace() : nullptr;
}

void BindDocument(wxEvtHandler* frame, int id, bool (CPolyDoc::*action)())
{
    frame->Bind(
        wxEVT_MENU,
        [action](wxCommandEvent&) {
            if (CPolyDoc* doc = GetPolyDoc())
                (doc->*action)();
        },
        id);
}

void BindTextList(wxEvtHandler* frame, int id, TextListKind kind, bool load)
{
    frame->Bind(
        wxEVT_MENU,
        [kind, load](wxCommandEvent&) {
            if (CPolyDoc* doc = GetPolyDoc())
                load ? doc->LoadTextList(kind) : doc->SaveTextList(kind);
        },
        id);
}

void BindSwitch(wxEvtHandler* frame, int id, bool ElementDisplayOptions::*flag)
{
    frame->Bind(
        wxEVT_MENU,
        [flag](wxCommandEvent&) {
            bool& on = GetElementDisplayOptions().*flag;
            on = !on;
            GetShell().InvalidateAllViews(false, 0);
        },
        id);
    frame->Bind(
        wxEVT_UPDATE_UI, [flag](wxUpdateUIEvent& event) { event.Check(GetElementDisplayOptions().*flag); }, id);
}
}  // namespace

bool RemoveElementTexts()
{
    Poly* poly = GetCurrentPoly();
    PolyElement* element = TextElement();
    if (!poly || !element)
        return false;
    // The first three answers speak of the selected kind of element.
    std::string first = element->HasText() ? "+Selected face only" : "+#Selected face only";
    std::string sameType = "/All faces of same type as selected face";
    std::string sameColor = "/All faces with same color as selected face";
    const WordingModel wording = CurrentWordingModel();
    for (std::string* label : {&first, &sameType, &sameColor})
        UseSelectionWording(*label, true, wording);
    const int answer = AskQuestion(0, "Remove Text from...",
                                   {first.c_str(), sameType.c_str(), sameColor.c_str(), "/All faces", "/All edges",
                                    "/All vertices", "/Everywhere", "/-Cancel"},
                                   "Remove text from what?");
    if (answer < Poly::kTextScopeElement || answer > Poly::kTextScopeEverywhere)
        return false;
    const bool removed = poly->RemoveTexts(element, answer, false);
    GetShell().InvalidateAllViews(false, 0);
    return removed;
}

void BindTextMenuCommands(wxEvtHandler* frame)
{
    BindDocument(frame, kCmdEditBaseName, &CPolyDoc::EditBaseName);
    BindDocument(frame, kCmdEditDualName, &CPolyDoc::EditDualName);
    BindDocument(frame, kCmdEditComments, &CPolyDoc::EditComments);
    BindDocument(frame, kCmdEditLink, &CPolyDoc::EditLink);
    BindTextList(frame, kCmdLoadTextListFaces, TextListKind::Faces, true);
    BindTextList(frame, kCmdLoadTextListEdges, TextListKind::Edges, true);
    BindTextList(frame, kCmdLoadTextListVertices, TextListKind::Vertices, true);
    BindTextList(frame, kCmdSaveTextListFaces, TextListKind::Faces, false);
    BindTextList(frame, kCmdSaveTextListEdges, TextListKind::Edges, false);
    BindTextList(frame, kCmdSaveTextListVertices, TextListKind::Vertices, false);
    frame->Bind(
        wxEVT_MENU, [](wxCommandEvent&) { GetTextListState().persistent = !GetTextListState().persistent; },
        kCmdTextListPersistent);
    frame->Bind(
        wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) { event.Check(GetTextListState().persistent); },
        kCmdTextListPersistent);

    frame->Bind(
        wxEVT_MENU,
        [frame](wxCommandEvent&) { RunFontOptions(dynamic_cast<wxWindow*>(frame)); },
        kCmdEditTextOptions);
    frame->Bind(wxEVT_MENU, [](wxCommandEvent&) { RemoveElementTexts(); }, kCmdEditRemoveText);
    frame->Bind(
        wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) { event.Enable(TextElement() != nullptr); }, kCmdEditRemoveText);


    BindSwitch(frame, kCmdShowElementTexts, &ElementDisplayOptions::mShowText);
    frame->Bind(
        wxEVT_MENU,
        [](wxCommandEvent&) {
            bool& on = GetElementDisplayOptions().mShowVertexAngles;
            on = !on;
            const Poly* poly = GetCurrentPoly();
            // The angles have nothing to show until a vertex is selected.
            if (on && (!poly || !PolyElement::IsVertInView(poly->mSelectedElement, poly->mShowDual)))
                GetShell().SetViewMessage(nullptr, kVertexAnglesHint);
            GetShell().InvalidateAllViews(false, 1);
        },
        kCmdShowVertexAngles);
    frame->Bind(
        wxEVT_UPDATE_UI,
        [](wxUpdateUIEvent& event) { event.Check(GetElementDisplayOptions().mShowVertexAngles); },
        kCmdShowVertexAngles);

    frame->Bind(
        wxEVT_MENU,
        [](wxCommandEvent&) {
            OpenGLView::SetRainbowColorMode(!(GetRenderFlags() & RenderSettings::kRainbowColors));
        },
        kCmdRainbowColorMode);
    frame->Bind(
        wxEVT_UPDATE_UI,
        [](wxUpdateUIEvent& event) { event.Check((GetRenderFlags() & RenderSettings::kRainbowColors) != 0); },
        kCmdRainbowColorMode);
}
