/*
 * Turns Faceting menu clicks into changes of the settings behind GetFacetingSettings() or actions
 * on the current polyhedron. Three tables pair command ids with setting values, and
 * BindFacetingCommands loops over them to bind a click handler and a menu-update handler for each
 * row. The update handlers read the settings afresh each time, so check marks and limit texts
 * follow a change wherever it was made. The limit prompts and Delete All Facets are plain
 * functions that can also be called without the menu.
 */
#include "ui/FacetingCommands.h"

#include "kernel/Polygon3D.h"
#include "kernel/Prompt.h"
#include "kernel/Shell.h"
#include "kernel/UndoKinds.h"
#include "kernel/ViewTypes.h"
#include "model/FacetingSettings.h"
#include "model/Poly.h"
#include "model/FacetedPolyhedron.h"
#include "platform/CommandIds.h"
#include "render/NewView.h"
#include "stellation/Faceting.h"
#include "stellation/Stellation.h"
#include "view/PolyView.h"

#include <wx/event.h>
#include <wx/defs.h>

#include <climits>
#include <cstdio>

namespace
{
// One criterion holds at a time: the update handler checks the item whose value equals the stored
// one, so these rows behave like radio items.
const struct
{
    int command;
    int criterion;
} kCriterionCommands[] = {
    {kCmdFacetingIsohedral, kFacetingIsohedral},
    {kCmdFacetingTidyAndDuals, kFacetingDualTidy},
    {kCmdFacetingTidy, kFacetingTidy},
    {kCmdFacetingCoplanar, kFacetingCoplanarVerts},
};

// Unlike the criteria, these are bits of one options word, so each item is switched and checked
// independently of the other.
const struct
{
    int command;
    int bit;
} kOptionCommands[] = {
    {kCmdAcceptPartialFacetings, kFacetingPartialOK},
    {kCmdOnlySpikyFacetings, kFacetingSpikyOnly},
};

const struct
{
    int command;
    int mode;
} kStepModeCommands[] = {
    {kCmdStepFacetings, kFacetingStepFacetings},
    {kCmdStepFacetingEdges, kFacetingStepEdges},
    {kCmdStepFacetingPlanes, kFacetingStepPlanes},
    {kCmdStepFacets, kFacetingStepFacets},
};

// The new text with the item's mnemonic in its first word.
void SetItemText(wxUpdateUIEvent& event, const char* firstWord, const std::string& text)
{
    // Everything from the first space on is kept: "Minimum Facet Types (3)..." gives " Facet Types
    // (3)...", which follows "M&inimum". The text must contain a space, because substr throws when
    // find returns npos.
    const std::string rest = text.substr(text.find(' '));
    event.SetText(wxString::FromUTF8(firstWord + rest));
}
}  // namespace

std::string MinimumFacetTypesText()
{
    char text[64];
    std::snprintf(text, sizeof(text), "Minimum Facet Types (%d)...", GetFacetingSettings().minFacets);
    return text;
}

std::string MaximumFacetTypesText()
{
    const int maxFacets = GetFacetingSettings().maxFacets;
    // INT_MAX is the stored form of "no limit", so it is put into words instead of being printed
    // as a number.
    if (maxFacets == INT_MAX)
        return "Maximum Facet Types (no limit)...";
    char text[64];
    std::snprintf(text, sizeof(text), "Maximum Facet Types (%d)...", maxFacets);
    return text;
}

void RunMinimumFacetTypes()
{
    // The prompt starts from the limit in force, and the setting is written only when
    // PromptInteger returns true.
    int value = GetFacetingSettings().minFacets;
    if (PromptInteger("Enter minimum number of facet types for\nacceptable facetings", value))
        GetFacetingSettings().minFacets = value < 1 ? 1 : value;
}

void RunMaximumFacetTypes()
{
    const int maxFacets = GetFacetingSettings().maxFacets;
    // No limit is shown as 0 and turned back on storing: INT_MAX appears as 0, an entry of 0 or -5
    // stores INT_MAX, and 12 stores 12.
    int value = maxFacets == INT_MAX ? 0 : maxFacets;
    if (PromptInteger("Enter maximum number of facet types for\nacceptable facetings\n(Enter 0 for no limit)", value))
        GetFacetingSettings().maxFacets = value < 1 ? INT_MAX : value;
}

void DeleteAllFacets()
{
    Poly* poly = GetCurrentPoly();
    if (!poly)
        return;
    // The undo step is added before the polygons are cleared, while the state to return to still
    // exists.
    GetShell().AddUndo(kUndoFacetingChange, false);
    poly->ClearDrawnPolygons(true);
    GetShell().InvalidateAllViews(true, 0);
}

void BindFacetingCommands(wxEvtHandler* frame)
{
    for (const auto& c : kStepModeCommands)
    {
        // The value is copied into both lambdas, which run long after this loop has ended.
        const int mode = c.mode;
        frame->Bind(wxEVT_MENU, [mode](wxCommandEvent&) { SetFacetingStepMode(GetCurrentPoly(), mode); }, c.command);
        frame->Bind(
            wxEVT_UPDATE_UI, [mode](wxUpdateUIEvent& event) { event.Check(GetFacetingSettings().stepMode == mode); },
            c.command);
    }
    frame->Bind(
        wxEVT_MENU, [](wxCommandEvent&) { GetFacetingSettings().hideDiagram = !GetFacetingSettings().hideDiagram;
            GetShell().InvalidateAllViews(false, 0); },
        kCmdHideFacetingDiagram);
    frame->Bind(
        wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) { event.Check(GetFacetingSettings().hideDiagram); },
        kCmdHideFacetingDiagram);
    frame->Bind(
        wxEVT_MENU, [](wxCommandEvent&) { GetFacetingSettings().hideVertices = !GetFacetingSettings().hideVertices;
            GetShell().InvalidateAllViews(false, 0); },
        kCmdHideFacetingVertices);
    frame->Bind(
        wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) { event.Check(GetFacetingSettings().hideVertices); },
        kCmdHideFacetingVertices);
    frame->Bind(
        wxEVT_MENU, [](wxCommandEvent&) { CreateFacetedPolyhedron(GetCurrentPoly()); }, kCmdCreateFacetedPolyhedron);
    frame->Bind(wxEVT_MENU, [](wxCommandEvent&) { DeleteAllFacets(); }, kCmdDeleteAllFacets);
    frame->Bind(
        wxEVT_UPDATE_UI,
        [](wxUpdateUIEvent& event) {
            // Greyed without a polyhedron or a drawn polygon. When the first polygon is also the
            // current one, it counts only once it has a ring, so a lone polygon just begun leaves
            // nothing to delete. mRing is read only when the current pointer equals the non-null
            // first one.
            const Poly* poly = GetCurrentPoly();
            event.Enable(poly && poly->mFirstDrawnPolygon &&
                         (poly->mFirstDrawnPolygon != poly->mCurrentDrawnPolygon ||
                          poly->mCurrentDrawnPolygon->mRing));
        },
        kCmdDeleteAllFacets);
    for (const auto& c : kCriterionCommands)
    {
        const int criterion = c.criterion;
        frame->Bind(
            wxEVT_MENU, [criterion](wxCommandEvent&) { SetFacetingCriteria(GetCurrentPoly(), criterion); }, c.command);
        frame->Bind(
            wxEVT_UPDATE_UI,
            [criterion](wxUpdateUIEvent& event) { event.Check(GetFacetingSettings().criterion == criterion); },
            c.command);
    }
    for (const auto& c : kOptionCommands)
    {
        const int bit = c.bit;
        frame->Bind(wxEVT_MENU, [bit](wxCommandEvent&) { ToggleFacetingOption(GetCurrentPoly(), bit); }, c.command);
        // Tests this row's bit alone, so other bits set in the options word don't affect the check
        // mark.
        frame->Bind(
            wxEVT_UPDATE_UI,
            [bit](wxUpdateUIEvent& event) { event.Check((GetFacetingSettings().options & bit) != 0); }, c.command);
    }
    frame->Bind(wxEVT_MENU, [](wxCommandEvent&) { RunMinimumFacetTypes(); }, kCmdMinimumFacetTypes);
    // The item's text is rebuilt at each menu update, so a newly entered limit shows without the
    // prompt having to touch the menu.
    frame->Bind(
        wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) { SetItemText(event, "M&inimum", MinimumFacetTypesText()); },
        kCmdMinimumFacetTypes);
    frame->Bind(wxEVT_MENU, [](wxCommandEvent&) { RunMaximumFacetTypes(); }, kCmdMaximumFacetTypes);
    frame->Bind(
        wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) { SetItemText(event, "Ma&ximum", MaximumFacetTypesText()); },
        kCmdMaximumFacetTypes);
    // Enumeration takes its faceting from the active pane, whereas the criterion, option and step
    // handlers pass the current polyhedron.
    frame->Bind(wxEVT_MENU, [](wxCommandEvent&) { RunFacetingEnumeration(ActivePaneFaceting()); }, kCmdEnumerateFacetings);
}
