/*
 * Lets the user edit the texts a model carries: the text on its selected element, its base and
 * dual names, its comments and its link, and moves whole lists of element texts to and from files.
 * Each edit takes the current model, gives up with false when there is none or the user cancels,
 * then stores the new value and refreshes what shows it. Element texts and loaded lists go through
 * the shell's undo, which is told before the model changes; the names, comments and link set the
 * document's modified flag instead. Text lists are refused for 4D models.
 */
#include "document/PolyApp.h"
#include "document/PolyDoc.h"
#include "kernel/FileDialog.h"
#include "kernel/Prompt.h"
#include "kernel/Shell.h"
#include "kernel/UndoKinds.h"
#include "model/Poly.h"
#include "model/PolyElement.h"
#include "model/TextList.h"
#include "platform/CommandIds.h"

#include <wx/event.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{
// The element Ctrl+T puts its text on: the one the user selected, and nothing without a selection.
PolyElement* TextElement()
{
    // The menu's enabling and the edit itself both ask here, so they agree on when there is
    // something to edit. Null means either no model or no selection.
    Poly* poly = GetCurrentPoly();
    return poly ? poly->mSelectedElement : nullptr;
}

std::string ElementTextPrompt(const char* kindWord)
{
    char message[512];
    std::snprintf(message, sizeof message,
                  "<b>Enter text to appear on %s</b>\n\nA few HTML tags are acceptable, including these:\n"
                  "<<b>, <<i>, <<font color>, <<font size>, <<font face>\n"
                  "<<center>, <<right>, <<ul>, <<ol>, <<li>, <<sup>, <<sub>\n"
                  "<<a href=\"shape:Icosahedron\">",
                  kindWord);
    return message;
}

constexpr const char* kTextListFilter = "Text lists (*.txt)|*.txt|All Files (*.*)|*.*||";

// A one-line name prompt of the given length; false on Cancel or when nothing changed hands.
bool PromptName(const char* prompt, const char* current, size_t size, std::string& out)
{
    // The size counts the closing zero, so a size of 128 takes names of up to 127 characters, and
    // a longer current name is cut to fit.
    std::string buffer(size, '\0');
    if (current)
        buffer.assign(current, std::min(std::strlen(current), size - 1));
    // The assignment shrank the string to the name's length. "Cube" leaves 4 characters, and the
    // prompt is told it may write 128, so the buffer must be brought back to full size first.
    buffer.resize(size, '\0');
    if (!PromptText(prompt, buffer.data(), int(size)))
        return false;
    // Going through c_str() stops at the first zero and drops the padding behind the typed name.
    out = buffer.c_str();
    return true;
}

// The preview of the text-list file dialogs: the file's first two lines.
std::string DescribeTextList(const std::string& path)
{
    std::string first, second;
    TextListPreviewText(path.c_str(), first, second);
    // A one-line file gives its line alone, without a trailing line break.
    return second.empty() ? first : first + "\n" + second;
}

const char* KindWord(TextListKind kind)
{
    switch (kind)
    {
    case TextListKind::Faces:
        return "Face";
    case TextListKind::Edges:
        return "Edge";
    case TextListKind::Vertices:
        return "Vertex";
    }
    return "";
}
}  // namespace

void CPolyDoc::BindTextCommands()
{
    Bind(wxEVT_MENU, &CPolyDoc::OnEditElementText, this, kCmdEditElementText);
    Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) { event.Enable(TextElement() != nullptr); },
         kCmdEditElementText);
}

void CPolyDoc::OnEditElementText(wxCommandEvent& /*event*/)
{
    EditElementText();
}

// Returns false when there is nothing to edit or the user cancels. Confirming an unchanged text
// returns true but adds no undo step and redraws nothing.
bool CPolyDoc::EditElementText()
{
    Poly* poly = GetCurrentPoly();
    PolyElement* element = TextElement();
    if (!poly || !element)
        return false;
    // An element without text gives a null pointer, which must not reach std::string.
    std::string text = element->GetText() ? element->GetText() : "";
    const std::string before = text;
    if (!PromptString(ElementTextPrompt(poly->GetSelectedKindWord()).c_str(), text))
        return false;
    if (text == before)
        return true;
    GetShell().AddUndo(kUndoElementText, false);
    PolyElement::SetText(element, text.c_str());
    GetShell().InvalidateAllViews(false, 0);
    return true;
}

bool CPolyDoc::EditBaseName()
{
    Poly* poly = GetCurrentPoly();
    std::string name;
    if (!poly || !PromptName("Base polyhedron name", poly->GetBaseName(), 128, name))
        return false;
    poly->SetBaseName(name.c_str());
    RefreshDocument(1);
    mModified = true;
    return true;
}

bool CPolyDoc::EditDualName()
{
    Poly* poly = GetCurrentPoly();
    std::string name;
    if (!poly || !PromptName("Dual polyhedron name", poly->GetDualName(), 128, name))
        return false;
    poly->SetDualName(name.c_str());
    // The dual's name can appear in view titles, so every view's title is renewed. NextView starts
    // from null and ends the walk by returning null.
    for (void* v = GetShell().NextView(nullptr); v; v = GetShell().NextView(v))
        GetShell().UpdateViewTitle(v);
    GetShell().InfoNeedsUpdate(15);
    mModified = true;
    return true;
}

bool CPolyDoc::EditComments()
{
    Poly* poly = GetCurrentPoly();
    if (!poly)
        return false;
    // Comments may be null as well, and the prompt then starts empty.
    std::string text = poly->GetComments() ? poly->GetComments() : "";
    if (!PromptString("Comments about this model", text))
        return false;
    poly->SetComments(text.c_str());
    GetShell().InfoNeedsUpdate(15);
    mModified = true;
    return true;
}

bool CPolyDoc::EditLink()
{
    Poly* poly = GetCurrentPoly();
    std::string link;
    // Here the buffer is 260 long, which leaves 259 characters for the link.
    if (!poly || !PromptName("Link to physical model and online info", poly->GetLink(), 260, link))
        return false;
    poly->SetLink(link.c_str());
    GetShell().InfoNeedsUpdate(15);
    mModified = true;
    return true;
}

bool CPolyDoc::LoadTextList(TextListKind kind)
{
    Poly* poly = GetCurrentPoly();
    if (!poly || (poly->mFlags & Poly::kIs4D))
        return false;
    const char* plural = kind == TextListKind::Faces   ? "Faces"
                         : kind == TextListKind::Edges ? "Edges"
                                                       : "Vertices";
    const std::string title = std::string("Load Text List onto ") + plural;
    std::string path;
    {
        // The braces end the preview's scope with the dialog, so that it is not in force while the
        // list is read.
        FileDialogInfoScope preview(DescribeTextList);
        if (!AskOpenFile(title.c_str(), path, "txt", kTextListFilter, &gBrowseText))
            return false;
    }
    // mShowDual picks the starting element and is handed to the reader too. Both calls must get
    // the same value, or the walk would begin on one polyhedron and go on as if on the other.
    PolyElement* first = FirstTextListElement(*poly, kind, poly->mShowDual);
    // The whole list is one step; texts read before a fault stay, and stay undoable.
    GetShell().AddUndo(kUndoTextList, false);
    const bool read = ReadTextList(path.c_str(), first, poly->mShowDual);
    // Closed before the result is looked at, so the step is ended on failure as well.
    GetShell().CloseUndo();
    if (!read)
    {
        // Texts read before the fault are already on the model, so the views are redrawn even
        // though the load failed.
        GetShell().InvalidateAllViews(false, 0);
        return false;
    }
    // Remembered per kind, and just for a list that was read to its end.
    GetTextListState().paths[int(kind)] = path;
    GetShell().InvalidateAllViews(false, 0);
    return true;
}

bool CPolyDoc::SaveTextList(TextListKind kind)
{
    Poly* poly = GetCurrentPoly();
    if (!poly || (poly->mFlags & Poly::kIs4D))
        return false;
    const std::string title = std::string("Save all ") + KindWord(kind) + " Text into Text List";
    std::string path;
    {
        FileDialogInfoScope preview(DescribeTextList);
        if (!AskSaveFile(title.c_str(), path, "txt", kTextListFilter, &gBrowseText))
            return false;
    }
    return WriteTextList(path.c_str(), FirstTextListElement(*poly, kind, poly->mShowDual), poly->mShowDual);
}
