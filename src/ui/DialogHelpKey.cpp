#include "ui/DialogHelpKey.h"

#include "ui/AugmentDialog.h"
#include "ui/ChooseLayoutDialog.h"
#include "ui/CreateBlockDialog.h"
#include "ui/ExportImageDialog.h"
#include "ui/ExportOptionsDialog.h"
#include "ui/FontOptionsDialog.h"
#include "ui/HelpCommands.h"
#include "ui/ImageOptionsDialog.h"
#include "ui/ManualWindow.h"
#include "ui/PolyhedraDialog.h"
#include "ui/PrintOptionsDialog.h"
#include "ui/PutModelsDialog.h"
#include "ui/StellationPlanesDialog.h"
#include "ui/TorusDialog.h"
#include "ui/TransitionsDialog.h"
#include "ui/UndoSettingsDialog.h"
#include "ui/WatermanDialog.h"
#include "ui/ZonohedrifyDialog.h"

#include <wx/eventfilter.h>
#include <wx/toplevel.h>

namespace
{
template <class Dialog>
bool Is(const wxWindow* window)
{
    return dynamic_cast<const Dialog*>(window) != nullptr;
}

struct SectionRow
{
    bool (*matches)(const wxWindow*);
    const char* page;
};
const SectionRow kSections[] = {
    {Is<PolyhedraDialog>, "start.html#library"},
    {Is<ChooseLayoutDialog>, "start.html#layouts"},
    {Is<UndoSettingsDialog>, "start.html#undo"},
    {Is<StellationPlanesDialog>, "stellating.html#planes"},
    {Is<AugmentDialog>, "building.html#augmenting"},
    {Is<ZonohedrifyDialog>, "building.html#zonohedra"},
    {Is<WatermanDialog>, "building.html#waterman"},
    {Is<TorusDialog>, "building.html#tori"},
    {Is<CreateBlockDialog>, "building.html#blocks"},
    {Is<PutModelsDialog>, "building.html#models-on-faces"},
    {Is<ImageOptionsDialog>, "colours.html#images"},
    {Is<FontOptionsDialog>, "colours.html#texts"},
    {Is<PrintOptionsDialog>, "nets.html#printing"},
    {Is<ExportOptionsDialog>, "exports.html#options"},
    {Is<ExportImageDialog>, "exports.html#pictures"},
    {Is<TransitionsDialog>, "tours.html#transitions"},
};

class HelpKeyFilter : public wxEventFilter
{
public:
    int FilterEvent(wxEvent& event) override
    {
        if (event.GetEventType() != wxEVT_CHAR_HOOK)
            return Event_Skip;
        const auto& key = static_cast<wxKeyEvent&>(event);
        if (key.GetKeyCode() != WXK_F1 || key.HasAnyModifiers())
            return Event_Skip;
        auto* window = dynamic_cast<wxWindow*>(event.GetEventObject());
        wxWindow* top = window ? wxGetTopLevelParent(window) : nullptr;
        // The main window has its own F1, and the manual needs none.
        if (!dynamic_cast<wxDialog*>(top) || dynamic_cast<ManualWindow*>(top))
            return Event_Skip;
        OpenManualHere(ManualSectionOf(top), top);
        return Event_Processed;
    }
};
}  // namespace

std::string ManualSectionOf(const wxWindow* dialog)
{
    for (const SectionRow& row : kSections)
        if (row.matches(dialog))
            return row.page;
    return std::string();
}

std::vector<std::string> DialogManualSections()
{
    std::vector<std::string> sections;
    for (const SectionRow& row : kSections)
        sections.push_back(row.page);
    return sections;
}

void InstallDialogHelpKey(wxWindow* owner)
{
    auto* filter = new HelpKeyFilter;
    wxEvtHandler::AddFilter(filter);
    owner->Bind(wxEVT_DESTROY, [owner, filter](wxWindowDestroyEvent& event) {
        event.Skip();
        if (event.GetWindow() != owner)
            return;
        wxEvtHandler::RemoveFilter(filter);
        delete filter;
    });
}
