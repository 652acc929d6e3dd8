/*
 * Takes a snapshot of the program's global settings and writes it back on request. The default
 * member initialisers do the copying, so creating an object is what records the state, and it has
 * to happen before the test changes anything. Restore then assigns the copies to the same globals.
 * Going out of scope restores nothing, so the owner has to call Restore itself.
 */
#pragma once

#include "document/DocumentSettings.h"
#include "document/ExportSettings.h"
#include "document/ModelRecord.h"
#include "document/PolyApp.h"
#include "document/RecentFileList.h"
#include "document/UpdateCheckSettings.h"
#include "kernel/Messages.h"
#include "kernel/NetTabSettings.h"
#include "kernel/Registry.h"
#include "kernel/RenderSettings.h"
#include "kernel/UnitSettings.h"
#include "library/SceneFile.h"
#include "model/ElementDisplayOptions.h"
#include "model/FacetingSettings.h"
#include "model/StellationSettings.h"
#include "platform/WindowPlacement.h"
#include "render/BackgroundImageSettings.h"
#include "render/GLContextState.h"
#include "render/GLLight.h"
#include "render/KitStyle.h"
#include "render/NewView.h"
#include "render/OpenGLView.h"

#include <string>

// Every global the program's settings hold, copied as they are and put back exactly: a test that
// changes settings, or sends commands that do, leaves the program as it found it.
struct SavedProgramSettings
{
    // The accessors give references to the live globals, as the assignments in Restore show. The
    // members must therefore stay values: a reference member would follow the test's changes and
    // Restore would assign a global to itself.
    DocumentSettings document = GetDocumentSettings();
    ElementDisplayOptions display = GetElementDisplayOptions();
    RenderSettings render = GetRenderSettings();
    BackgroundImageSettings background = GetBackgroundImageSettings();
    NetTabSettings tabs = GetNetTabSettings();
    UnitSettings units = GetUnitSettings();
    ExportSettings exporting = GetExportSettings();
    UpdateCheckSettings updateCheck = GetUpdateCheckSettings();
    FacetingSettings faceting = GetFacetingSettings();
    StellationSettings stellation = GetStellationSettings();
    bool titleBars = gNewStyleTitleBars;
    bool pivot = gPivotAroundAxis;
    bool rainbow = gRainbowColors;
    bool stencil = gUseStencil;
    bool autoStencil = gAutoStencil;
    uint32_t messages = ShowMessagesSetting();
    ColorRGB backgroundColor = NewView::GetDefaultBackgroundColor();
    // Restore picks these by index, 0 for gBrowseOrva up to 4 for gBrowseText, so the order here
    // and there must match.
    BrowseFolder folders[5] = {gBrowseOrva, gBrowseTour, gBrowseExport, gBrowseImage, gBrowseText};
    WindowPlacement placement = StoredWindowPlacement();
    int showCommand = MainWindowShowCommand();
    std::string companyKey = CPolyApp::GetRegistryApp().companyKey;
    bool keepLayout = KeepLayoutWhenOpening();
    bool kitStyle = IsKitStyle();
    RecentFileList recentFiles = GetRecentFileList();

    // Const, so the copies survive and it can run more than once. A setting added above also needs
    // its line here.
    void Restore() const
    {
        // Kit style goes off before the copies are written, so that anything the switch itself
        // does to these settings is overwritten by them.
        SetKitStyle(false, GetCurrentPoly());
        GetDocumentSettings() = document;
        GetElementDisplayOptions() = display;
        GetRenderSettings() = render;
        GetBackgroundImageSettings() = background;
        GetNetTabSettings() = tabs;
        GetUnitSettings() = units;
        GetExportSettings() = exporting;
        GetUpdateCheckSettings() = updateCheck;
        GetFacetingSettings() = faceting;
        GetStellationSettings() = stellation;
        gNewStyleTitleBars = titleBars;
        gPivotAroundAxis = pivot;
        gRainbowColors = rainbow;
        gUseStencil = stencil;
        gAutoStencil = autoStencil;
        ShowMessagesSetting() = messages;
        NewView::SetBackgroundColorAll(backgroundColor);
        gBrowseOrva = folders[0];
        gBrowseTour = folders[1];
        gBrowseExport = folders[2];
        gBrowseImage = folders[3];
        gBrowseText = folders[4];
        StoredWindowPlacement() = placement;
        MainWindowShowCommand() = showCommand;
        CPolyApp::SetRegistryKey(companyKey.c_str());
        KeepLayoutWhenOpening() = keepLayout;
        GetRecentFileList() = recentFiles;
        // Comes last, so that the style is switched on over the restored values, and only if it
        // was on when the copy was made.
        if (kitStyle)
            SetKitStyle(true, GetCurrentPoly());
    }
};
