// The memory slots of the Edit menu and the stored cameras of View > Camera.

#include "operations/PolyConversion.h"
#include "view/PolyView.h"

#include "document/ModelRecord.h"
#include "kernel/AskQuestion.h"
#include "kernel/FreedMemory.h"
#include "kernel/Messages.h"
#include "kernel/UndoKinds.h"
#include "model/CreatePoly.h"
#include "model/MemorySlots.h"
#include "model/Poly.h"
#include "model/SimplePoly.h"
#include "operations/Augmenter.h"
#include "platform/CommandIds.h"
#include "polytope4d/Polytope4D.h"
#include "render/ViewSnapshot.h"
#include "view/PaneHelpers.h"

#include <memory>
#include <string>
#include <vector>

namespace
{
// The slot text as a menu label: the digit keeps its mnemonic and a name's own '&' shows as itself.
wxString SlotMenuLabel(int slot)
{
    // A text such as "1 A&B" comes out as "&1 A&&B". The bytes can be handled one by one because
    // '&' and the digits are ASCII, which never occurs inside a multi-byte UTF-8 character.
    std::string text = GetMemoryText(slot);
    std::string label;
    for (char c : text)
    {
        if (c == '&')
            label += '&';
        label += c;
    }
    // Searched after the doubling, so that the position is one in label and not in text. A text
    // without a digit gets no mnemonic.
    const size_t digit = label.find_first_of("0123456789");
    if (digit != std::string::npos)
        label.insert(digit, 1, '&');
    return wxString::FromUTF8(label);
}

// Decides whether Clear All is enabled, and stops at the first filled slot.
bool AnySlotFilled()
{
    for (int slot = 0; slot < kNumMemorySlots; ++slot)
        if (GetMemorySlot(slot))
            return true;
    return false;
}

// A pane can put an open surface in memory: it may be added to a model, but no model can be built
// of it. False, having said so after the refusal's first line, when the faces do not close up.
bool FacesCloseUp(SimplePoly& model, const char* refusal, bool several)
{
    // Each fault has its own message, and several picks "their" for a compound or "its" for a
    // single model.
    switch (FindSurfaceFault(model))
    {
    case SurfaceFault::kNone:
        return true;
    case SurfaceFault::kRepeatedCorner:
        ErrorMessage("%s\nSome of %s faces have two corners in the same place.", refusal, several ? "their" : "its");
        return false;
    case SurfaceFault::kOddEdge:
        ErrorMessage("%s\n%s faces don't close up into surfaces: an odd number of faces meet at some edges.", refusal,
                     several ? "Their" : "Its");
        return false;
    }
    // Reached for a value outside the cases above, which counts as a refusal but shows no message.
    return false;
}
}  // namespace

// The commands of a group have consecutive ids, one for each slot, and a handler gets its slot by
// subtracting the group's first id. The id kCmdRetrieveFromMemory1 + 2 therefore means slot 2,
// which the messages to the user call slot 3.
void CPolyView::BindMemoryCommands()
{
    struct SlotCommands
    {
        int first;
        void (*run)(CPolyView&, int);
        bool needsModel;
    };
    // The lambdas capture nothing, so they convert to the plain function pointers of the table.
    // Results of the methods that return bool are dropped here. The last column is false for Put
    // alone, which can fill an empty slot.
    const SlotCommands groups[] = {
        {kCmdPutInMemory1, [](CPolyView& v, int slot) { v.PutInMemory(slot); }, false},
        {kCmdRetrieveFromMemory1, [](CPolyView& v, int slot) { v.RetrieveFromMemory(slot); }, true},
        {kCmdSwapWithMemory1, [](CPolyView& v, int slot) { v.SwapWithMemory(slot); }, true},
        {kCmdClearMemory1, [](CPolyView& v, int slot) { v.ClearMemory(slot); }, true},
        {kCmdAddFromMemory1, [](CPolyView& v, int slot) { v.AddFromMemory(slot); }, true},
    };
    for (const SlotCommands& group : groups)
    {
        // Copied out of the table because the handlers live on after this function returns, when
        // groups is gone. For the same reason they capture by value.
        const auto run = group.run;
        const bool needsModel = group.needsModel;
        Bind(
            wxEVT_MENU, [this, run, first = group.first](wxCommandEvent& event) { run(*this, event.GetId() - first); },
            group.first, group.first + kNumMemorySlots - 1);
        Bind(
            wxEVT_UPDATE_UI,
            [needsModel, first = group.first](wxUpdateUIEvent& event) {
                const int slot = event.GetId() - first;
                // The label is built again at each update, so a menu item follows what its slot
                // holds now.
                event.SetText(SlotMenuLabel(slot));
                event.Enable(!needsModel || GetMemorySlot(slot));
            },
            group.first, group.first + kNumMemorySlots - 1);
    }
    Bind(
        wxEVT_MENU,
        [this](wxCommandEvent&) {
            // Goes through ClearMemory so that a preview made from one of the slots is cancelled
            // too. Empty slots are passed over without harm.
            for (int slot = 0; slot < kNumMemorySlots; ++slot)
                ClearMemory(slot);
        },
        kCmdClearAllMemories);
    Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) { event.Enable(AnySlotFilled()); }, kCmdClearAllMemories);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { AskPutInMemory(); }, kCmdPutInMemoryAsk);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { AskRetrieveFromMemory(); }, kCmdRetrieveFromMemoryAsk);

    Bind(wxEVT_MENU, [this](wxCommandEvent&) { UseDefaultCamera(); }, kCmdUseDefaultCamera);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent& event) { UseCamera(event.GetId() - kCmdUseCamera1); }, kCmdUseCamera1,
        kCmdUseCamera1 + kNumCameraMemories - 1);
    Bind(
        wxEVT_UPDATE_UI,
        [](wxUpdateUIEvent& event) { event.Enable(IsCameraStored(event.GetId() - kCmdUseCamera1)); },
        kCmdUseCamera1, kCmdUseCamera1 + kNumCameraMemories - 1);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent& event) { StoreCamera(event.GetId() - kCmdStoreCamera1); },
        kCmdStoreCamera1, kCmdStoreCamera1 + kNumCameraMemories - 1);
}

// Called before a slot's content is copied over or cleared. The preview goes when three things
// hold: it is in this pane, its source is a memory model, and that model comes from this very
// slot. Other previews stay.
void CPolyView::CancelPreviewOfSlot(int slot)
{
    Poly* poly = GetCurrentPoly();
    if (!poly)
        return;
    Augmenter& augmenter = GetAugmenter(*poly);
    if (augmenter.mPreviewView == static_cast<NewView*>(this) && (augmenter.mFlags & Augmenter::kAddMemoryModel) &&
        augmenter.mMemorySlot == slot)
        augmenter.Clear();
}

// Makes a copy of what this pane shows, ready for StoreInSlot. The slot itself is not changed yet,
// so a null result, from having no model or from a failed conversion, leaves the old content in
// place.
std::unique_ptr<SimplePoly> CPolyView::CopyForSlot(int slot)
{
    CancelPreviewOfSlot(slot);
    Poly* poly = GetCurrentPoly();
    if (!poly)
        return nullptr;
    std::unique_ptr<SimplePoly> copy =
        CreateSimplePolyFromView(*poly, Poly::kConvertKeepPolytope, nullptr, nullptr, static_cast<NewView*>(this));
    if (copy)
        copy->mFlags |= SimplePoly::kKeepOrientation | SimplePoly::kKeepCentre;
    return copy;
}

// The copy must not be null, as it is dereferenced at once. Ownership passes to the slot.
void CPolyView::StoreInSlot(int slot, std::unique_ptr<SimplePoly> copy)
{
    const SimplePoly& model = *copy;
    std::string text;
    // The fixed text is under 80 characters and three 32-bit numbers add at most 11 each, so the
    // sentence fits with room to spare.
    char buffer[160];
    if (const Polytope4D* polytope = model.mPolytope4D.get())
        std::snprintf(buffer, sizeof buffer,
                      "The model in this view (%d cells, %d vertices) has been put into memory slot %d.",
                      polytope->mNumCells, polytope->mNumVerts, slot + 1);
    else
        std::snprintf(buffer, sizeof buffer,
                      "The model in this view (%d faces, %d vertices) has been put into memory slot %d.",
                      model.mNumFaces, model.mNumVerts, slot + 1);
    // The sentence has to be complete by now: after the move the model belongs to the slot, and
    // the counts should no longer be read through the local reference.
    SetMemorySlot(slot, std::move(copy));
    // One sentence, wrapped at words by the pane.
    NewView::SetNotice(this, buffer);
}

void CPolyView::PutInMemory(int slot)
{
    if (slot < 0 || slot >= kNumMemorySlots)
        return;
    std::unique_ptr<SimplePoly> copy = CopyForSlot(slot);
    if (copy)
        StoreInSlot(slot, std::move(copy));
}

// Returns false for an empty slot, a refused model or a failed copy. SwapWithMemory depends on
// this result before it overwrites the slot.
bool CPolyView::RetrieveFromMemory(int slot)
{
    SimplePoly* stored = GetMemorySlot(slot);
    if (!stored)
        return false;
    // The check for closed surfaces applies to 3D models; one that stands for a 4D polytope goes
    // straight on to the copy.
    if (!stored->StandsFor4D())
    {
        // The check remakes the vertices' face lists, which the model's analysis reads as they are.
        std::unique_ptr<SimplePoly> checked = SimplePoly::Clone(stored);
        if (!checked || !FacesCloseUp(*checked, "You can't retrieve this model.", false))
            return false;
    }
    // Adopting a model changes it in place; the slot keeps what it holds.
    std::unique_ptr<SimplePoly> model = SimplePoly::Clone(stored);
    // The copy is still owned here and is freed on return, whether or not the model was adopted.
    return model && SetModelFromSimplePoly(model.get(), GetCurrentPoly(), kUndoRetrieveFromMemory, true, true);
}

void CPolyView::SwapWithMemory(int slot)
{
    if (!GetMemorySlot(slot))
        return;
    // The view has to be copied before the retrieval replaces its model, and the slot is written
    // last. If the retrieval is refused, the slot and the current model both stay as they were.
    std::unique_ptr<SimplePoly> copy = CopyForSlot(slot);
    if (!copy || !RetrieveFromMemory(slot))
        return;
    StoreInSlot(slot, std::move(copy));
}

void CPolyView::ClearMemory(int slot)
{
    // Comes before the slot is emptied, while the model that the preview was made from still
    // exists.
    CancelPreviewOfSlot(slot);
    if (GetMemorySlot(slot))
        AskToHandBackFreedMemory();
    SetMemorySlot(slot, nullptr);
}

// Copies the view's model and the stored one, joins them, removes coincident faces, blends
// coplanar ones and adopts the result if its faces close up. Both originals stay untouched until
// that last step, so an early return changes neither the current model nor the slot.
bool CPolyView::AddFromMemory(int slot)
{
    SimplePoly* stored = GetMemorySlot(slot);
    Poly* poly = GetCurrentPoly();
    if (!stored || !poly)
        return false;
    if (IsModel4D(poly) != stored->StandsFor4D())
    {
        ErrorMessage("You can't add these models.\nOne is 3D and the other is 4D.");
        return false;
    }
    std::unique_ptr<SimplePoly> current =
        CreateSimplePolyFromView(*poly, Poly::kConvertKeepPolytope, nullptr, nullptr, static_cast<NewView*>(this));
    if (!current)
        return false;
    // A clone, because dropping the collapsed sides alters the model it works on and the slot must
    // keep its own.
    std::unique_ptr<SimplePoly> added = SimplePoly::Clone(stored);
    if (!added)
        return false;
    // A collapsed surface, as a dual pane of coplanar faces shows, joins as the surface it shows:
    // blending would cut its faces at their corners in one place into loops that close up nowhere.
    current->DropCollapsedSides();
    added->DropCollapsedSides();
    std::unique_ptr<SimplePoly> compound = CombineAtOneScale(*current, *added);
    // Both parts are freed before the work on the compound begins, so the compound must not refer
    // to their data.
    current.reset();
    added.reset();
    // Coincident faces go before the blending. A failure here ends the command without a message,
    // unlike the check for closed surfaces further down.
    if (!compound || !compound->RemoveAllCoincidentFaces(0, true, 4))
        return false;
    compound->BlendCoplanarFaces(SimplePoly::kBlendAsk, nullptr, nullptr);
    if (!FacesCloseUp(*compound, "You can't add these models.", true))
        return false;
    return SetModelFromSimplePoly(compound.get(), GetCurrentPoly(), kUndoAddFromMemory, true, true);
}

void CPolyView::AskPutInMemory()
{
    std::vector<std::string> texts;
    for (int slot = 0; slot < kNumMemorySlots; ++slot)
        texts.push_back("/<=" + std::to_string(slot + 1) + GetMemoryText(slot));
    texts.push_back("/-Cancel");
    // The pointers are taken once texts is complete. Another push_back could move the strings and
    // leave earlier pointers dangling.
    std::vector<const char*> labels;
    for (const std::string& text : texts)
        labels.push_back(text.c_str());
    const int answer = AskQuestionList(0, "Put Model in Memory", int(labels.size()), labels.data(), "%s",
                                       "Which memory slot would you like\nto put the model in?");
    // The answer is the position in the list, so the slots come first and Cancel has the index
    // kNumMemorySlots, which this test turns away.
    if (answer >= 0 && answer < kNumMemorySlots)
        PutInMemory(answer);
}

void CPolyView::AskRetrieveFromMemory()
{
    std::vector<std::string> texts;
    for (int slot = 0; slot < kNumMemorySlots; ++slot)
    {
        // An empty slot gets the '#' mark in its entry. RetrieveFromMemory tests for an empty slot
        // as well, so the mark is not the sole guard.
        const char* disabled = GetMemorySlot(slot) ? "" : "#";
        texts.push_back(std::string("/<") + disabled + "=" + std::to_string(slot + 1) + GetMemoryText(slot));
    }
    texts.push_back("/-Cancel");
    std::vector<const char*> labels;
    for (const std::string& text : texts)
        labels.push_back(text.c_str());
    const int answer = AskQuestionList(0, "Retrieve Model from Memory", int(labels.size()), labels.data(), "%s",
                                       "Which memory slot would you like\nto retrieve a model from?");
    if (answer >= 0 && answer < kNumMemorySlots)
        RetrieveFromMemory(answer);
}

// A null camera memory counts as not stored, which greys the menu item.
bool CPolyView::IsCameraStored(int index)
{
    const ViewSnapshot* memory = GetCameraMemory(index);
    return memory && memory->valid;
}

void CPolyView::StoreCamera(int index)
{
    if (ViewSnapshot* memory = GetCameraMemory(index))
        memory->Save(*this);
}

void CPolyView::UseCamera(int index)
{
    const ViewSnapshot* memory = GetCameraMemory(index);
    if (!memory || !memory->valid)
        return;
    // Rotation throws are stopped first, or a running one would turn the camera away from the view
    // just restored.
    StopRotationThrows(true);
    memory->Restore(*this);
}

void CPolyView::UseDefaultCamera()
{
    // As in UseCamera, running throws must not go on turning the camera that is being reset.
    StopRotationThrows(true);
    ResetCamera(true);
    mAimFoldingNet = true;
    RequestFit(1);
}
