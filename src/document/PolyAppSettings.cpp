// The program's settings: every value of the "Settings" key, read once at start and written once
// when the main window closes.

#include "document/DocumentSettings.h"
#include "document/ExportSettings.h"
#include "document/InfoItemKeys.h"
#include "document/PolyApp.h"
#include "document/UpdateCheckSettings.h"
#include "kernel/Messages.h"
#include "kernel/NetTabSettings.h"
#include "kernel/Registry.h"
#include "kernel/RenderSettings.h"
#include "kernel/Strings.h"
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

#include <algorithm>
#include <cmath>
#include <string>

namespace
{
// The version these settings are written as; older ones are upgraded on reading.
constexpr int kSettingsVersion = 5004;
// Settings older than this came from the version before the mouse and menu changes.
constexpr int kFirstVersionWithNewMouse = 2004;
// Before this the net spacing was measured between the tabs.
constexpr int kFirstVersionWithTabFreeSpacing = 5000;
// The size applies to every text read through ReadBufferedText: the info item key as well as the
// picture and folder paths. The export texts read with RegReadString do not pass through this
// buffer.
constexpr int kPathBufferSize = 260;

// LoadSettings hands this to InfoMessage as the argument of a "%s" format, so a percent sign added
// to the text would be shown as it stands.
const char kUpgradeNotice[] = "Some things work differently from the version you used before:\n\n"
                              "    - Right-Drag now zooms the view, and\n"
                              "      Left+Right-Drag twists it.\n\n"
                              "    - Some items of the View and Selection menus\n"
                              "      are now in the Options menu.\n\n"
                              "    - Some keyboard shortcuts for colouring and\n"
                              "      hiding have changed: see the Color and\n"
                              "      Display menus.\n\n"
                              "For a complete list of changes, see the web site.";

// A text read into a buffer: empty when missing.
std::string ReadBufferedText(RegKey* key, const char* name)
{
    // The initialiser zeroes the whole array, so there is a terminated, empty string to return
    // even when the read below stores nothing.
    char buffer[kPathBufferSize] = "";
    RegReadStringBuf(key, name, buffer, kPathBufferSize);
    return buffer;
}

// Bridges a plain float triple to the ColorRGB the registry code takes. The triple's present
// values seed the colour and the result is copied back, so a read that leaves the colour alone
// leaves the triple as it was.
void ReadColor(RegKey* key, const char* name, float rgb[3])
{
    ColorRGB color{rgb[0], rgb[1], rgb[2]};
    RegReadColor(key, name, color);
    rgb[0] = color.r;
    rgb[1] = color.g;
    rgb[2] = color.b;
}

// Takes the components in the same order as ReadColor, red first, so that a colour comes back as
// it was stored.
void WriteColor(RegKey* key, const char* name, const float rgb[3])
{
    RegWriteColor(key, name, ColorRGB{rgb[0], rgb[1], rgb[2]});
}

// Index 0 gives "ExportFolder0". Reading and writing both build the name here, which keeps the
// stored places the same for the two.
std::string ExportFolderName(int index)
{
    return "ExportFolder" + std::to_string(index);
}

// Reads straight into the shared settings objects, so what they hold beforehand serves as the
// default for a value the read leaves alone. The version is the stored one, 0 when there was none.
// The unit settings must have been read already, because the net spacing they hold is converted at
// the end.
void ReadDisplayValues(RegKey* key, int version)
{
    DocumentSettings& doc = GetDocumentSettings();
    ElementDisplayOptions& display = GetElementDisplayOptions();
    RenderSettings& render = GetRenderSettings();
    BackgroundImageSettings& background = GetBackgroundImageSettings();
    NetTabSettings& tabs = GetNetTabSettings();
    UnitSettings& units = GetUnitSettings();

    RegReadBool(key, "NewStyleTitleBars", gNewStyleTitleBars);
    RegReadBool(key, "EnableTransitions", doc.enableTransitions);
    RegReadBool(key, "KeepLayoutOnOpen", KeepLayoutWhenOpening());
    RegReadBool(key, "PivotAroundAxis", gPivotAroundAxis);
    RegReadBool(key, "RainbowColors", gRainbowColors);
    RegReadBool(key, "ShowVerts", display.mShowVerts);
    RegReadBool(key, "ShowEdges", display.mShowEdges);
    RegReadBool(key, "ShowStelVerts", display.mShowStelVerts);
    RegReadBool(key, "ShowStelEdges", display.mShowStelEdges);
    RegReadBool(key, "SpheresAndCylinders", display.mSpheresAndCylinders);
    RegReadInt(key, "SphereRadBasedOn", display.mSphereRadBasedOn);
    RegReadFloat(key, "SphereRad", display.mSphereRad);
    RegReadFloat(key, "CylinderRad", display.mCylinderRad);
    RegReadBool(key, "ShareMaterial", display.mShareMaterial);
    RegReadInt(key, "SphereMaterial", display.mSphereMaterial);
    RegReadInt(key, "CylinderMaterial", display.mCylinderMaterial);
    RegReadFloat(key, "VertSize", display.mVertSize);
    RegReadFloat(key, "EdgeWidth", render.edgeWidth);
    RegReadColor(key, "SphereColor", display.mSphereColor);
    RegReadColor(key, "CylinderColor", display.mCylinderColor);
    RegReadColor(key, "VertColor", display.mDefaultVertColor);
    RegReadColor(key, "EdgeColor", display.mDefaultEdgeColor);
    // The panes' background is reached through functions, not a field, so the colour goes through
    // a local. It starts as the present default, and that is what gets set again if the read
    // changes nothing.
    ColorRGB backgroundColor = NewView::GetDefaultBackgroundColor();
    RegReadColor(key, "BGColor", backgroundColor);
    NewView::SetBackgroundColorAll(backgroundColor);
    ReadColor(key, "TitleColor", render.sceneTextColor);
    RegReadColor(key, "MidsphereColor", display.mMidsphereColor);
    // Only the path is noted here, as pending. A blank one is skipped, so it does not replace a
    // path that is already waiting.
    const std::string image = ReadBufferedText(key, "BGImage");
    if (!IsBlank(image))
        background.pendingPath = image;
    RegReadInt(key, "BGImageFit", background.fit);
    RegReadFloat(key, "BGImageAlpha", background.alpha);
    RegReadBool(key, "UndoEnabled", doc.undoEnabled);
    RegReadInt(key, "MaxUndoSize", doc.maxUndoSize);
    RegReadInt(key, "MinNumUndos", doc.minNumUndos);
    RegReadInt(key, "MaxNumUndos", doc.maxNumUndos);
    RegReadBool(key, "SaveModelsAsText", doc.saveModelsAsText);
    RegReadBool(key, "AutoFrameStellation", GetStellationSettings().autoFrame);
    RegReadInt(key, "TabType", tabs.tabType);
    RegReadFloat(key, "TabSize", tabs.tabSize);
    // A size that is too small becomes the default size, not the smallest one. This has to come
    // before the net spacing is upgraded, since that takes two tab sizes off the old spacing: with
    // a tab size of 6 in force, a spacing of 20 becomes 20 - 12 = 8, and one of 10 would give -2
    // and is held at 0.
    if (tabs.tabSize < kSmallestTabSize)
        tabs.tabSize = kDefaultTabSize;
    RegReadBool(key, "Show3DTabs", tabs.show3DTabs);
    // The margins, line widths and net spacing came in with the units.
    if (version < kFirstVersionWithTabFreeSpacing)
        units.mNetSpacing = std::max(0, int(std::lround(units.mNetSpacing - tabs.tabSize * 2.0)));
}

void ReadExportValues(RegKey* key)
{
    ExportSettings& e = GetExportSettings();
    // The folders found are appended, so the list is emptied first; otherwise a second reading
    // would add them again.
    e.folders.clear();
    for (int i = 0; i < ExportSettings::kMaxFolders; ++i)
    {
        // Blank places are left out and the list closes up: folders stored in places 0 and 2
        // become entries 0 and 1, and the next save writes them to places 0 and 1.
        const std::string folder = ReadBufferedText(key, ExportFolderName(i).c_str());
        if (!IsBlank(folder))
            e.folders.push_back(folder);
    }
    RegReadInt(key, "ExportOrientation", e.orientation);
    RegReadInt(key, "ExportSameSizeAsView", e.sameSizeAsView);
    RegReadInt(key, "ExportFit", e.fit);
    RegReadInt(key, "ExportFitLoose", e.fitLoose);
    RegReadFloat(key, "ExportBorders", e.borders);
    RegReadString(key, "ExportAspect", e.aspect);
    RegReadInt(key, "ExportHideText", e.hideText);
    RegReadInt(key, "ExportOpen", e.openAfterExport);
    RegReadInt(key, "ExportWidth", e.width);
    RegReadInt(key, "ExportHeight", e.height);
    RegReadInt(key, "ExportOverSample", e.overSample);
    RegReadFloat(key, "ExportUnitScale", e.unitScale);
    RegReadInt(key, "ExportDPI", e.dpi);
    RegReadInt(key, "ExportJPegQuality", e.jpegQuality);
    RegReadInt(key, "ExportIsAnimation", e.isAnimation);
    RegReadInt(key, "ExportTour", e.tour);
    RegReadInt(key, "ExportEndAfterFinalFrame", e.endAfterFinalFrame);
    RegReadString(key, "ExportNumRotations", e.numRotations);
    RegReadInt(key, "Export4DRot", e.rotate4D);
    RegReadString(key, "ExportTiltAxis", e.tiltAxis);
    RegReadString(key, "ExportStartRatio", e.startRatio);
    RegReadString(key, "ExportEndRatio", e.endRatio);
    RegReadBool(key, "ExportIsPreviewing", e.isPreviewing);
    RegReadInt(key, "ExportFps", e.fps);
    RegReadInt(key, "ExportInterlaceMethod", e.interlaceMethod);
    RegReadInt(key, "ExportNumFrames", e.numFrames);
    RegReadInt(key, "ExportCompression", e.compression);
    RegReadInt(key, "ExportQuality", e.quality);
    RegReadInt(key, "ExportImageType", e.imageType);
}

// The counterpart of ReadExportValues: a value's name and kind must be the same in both, so a new
// export setting needs a line in each. Folders beyond kMaxFolders are not stored.
void WriteExportValues(RegKey* key)
{
    const ExportSettings& e = GetExportSettings();
    // Places past the list are written blank: a shorter list must not bring back older folders.
    for (int i = 0; i < ExportSettings::kMaxFolders; ++i)
    {
        // The range test comes first, because the list may be shorter than the number of places
        // and the entry is looked at only when it exists. A blank entry within the list is stored
        // blank too.
        const bool used = i < int(e.folders.size()) && !IsBlank(e.folders[size_t(i)]);
        // The temporary name lives until the end of the whole statement, so its c_str() stays
        // valid during the call.
        RegWriteString(key, ExportFolderName(i).c_str(), used ? e.folders[size_t(i)].c_str() : "");
    }
    RegWriteInt(key, "ExportOrientation", e.orientation);
    RegWriteInt(key, "ExportSameSizeAsView", e.sameSizeAsView);
    RegWriteInt(key, "ExportFit", e.fit);
    RegWriteInt(key, "ExportFitLoose", e.fitLoose);
    RegWriteFloat(key, "ExportBorders", e.borders);
    RegWriteString(key, "ExportAspect", e.aspect.c_str());
    RegWriteInt(key, "ExportHideText", e.hideText);
    RegWriteInt(key, "ExportOpen", e.openAfterExport);
    RegWriteInt(key, "ExportWidth", e.width);
    RegWriteInt(key, "ExportHeight", e.height);
    RegWriteInt(key, "ExportOverSample", e.overSample);
    RegWriteFloat(key, "ExportUnitScale", e.unitScale);
    RegWriteInt(key, "ExportDPI", e.dpi);
    RegWriteInt(key, "ExportJPegQuality", e.jpegQuality);
    RegWriteInt(key, "ExportIsAnimation", e.isAnimation);
    RegWriteInt(key, "ExportTour", e.tour);
    RegWriteInt(key, "ExportEndAfterFinalFrame", e.endAfterFinalFrame);
    RegWriteString(key, "ExportNumRotations", e.numRotations.c_str());
    RegWriteInt(key, "Export4DRot", e.rotate4D);
    RegWriteString(key, "ExportTiltAxis", e.tiltAxis.c_str());
    RegWriteString(key, "ExportStartRatio", e.startRatio.c_str());
    RegWriteString(key, "ExportEndRatio", e.endRatio.c_str());
    RegWriteBool(key, "ExportIsPreviewing", e.isPreviewing);
    RegWriteInt(key, "ExportFps", e.fps);
    RegWriteInt(key, "ExportInterlaceMethod", e.interlaceMethod);
    RegWriteInt(key, "ExportNumFrames", e.numFrames);
    RegWriteInt(key, "ExportCompression", e.compression);
    RegWriteInt(key, "ExportQuality", e.quality);
    RegWriteInt(key, "ExportImageType", e.imageType);
}

// Ties a value name to the folder object it fills. The pointer refers to a global and owns
// nothing.
struct FolderSetting
{
    const char* name;
    BrowseFolder* folder;
};

// LoadSettings and SaveSettings both walk this table, so a row added here is read and written
// without further code. Changing a name leaves the path stored under the old one unread.
const FolderSetting kFolders[] = {{"BrowseOrva", &gBrowseOrva},
                                  {"BrowseTour", &gBrowseTour},
                                  {"BrowseExport", &gBrowseExport},
                                  {"BrowseImage", &gBrowseImage},
                                  {"BrowseText", &gBrowseText}};
}  // namespace

void CPolyApp::LoadSettings()
{
    // The window placement and the fonts are loaded before the "Settings" key is opened, so they
    // do not depend on that key being there.
    LoadWindowPlacement(GetRegistryApp(), 1000, 800);
    LoadFontSetups();
    RegKeyPtr settings = OpenRegKey(GetRegistryApp(), nullptr, "Settings");
    RegKey* key = settings.get();
    // Without the key nothing below runs: the settings keep the values they already have, no
    // upgrade notice appears, and neither the browse folders nor the kit style are set.
    if (!key)
        return;

    ReadUpdateCheckSettings(key);
    UnitSettings& units = GetUnitSettings();
    int storedUnit = 0;
    // Only the answer matters here; the number read is dropped and ReadSettings does the real
    // reading. The answer keeps the upgrade notice from appearing for a key that holds no units,
    // where a missing version would otherwise pass for a very old one.
    const bool hadUnits = RegReadInt(key, "DistUnits", storedUnit);
    // This must run before ReadDisplayValues, which converts the net spacing for older versions;
    // read afterwards, the stored spacing would overwrite the converted one.
    units.ReadSettings(key);
    // A missing version counts as 0, older than every threshold. The thresholds work separately: a
    // stored 4000 is past 2004 and brings no notice, but it is below 5000, so its net spacing is
    // still converted.
    int version = 0;
    RegReadInt(key, "Version", version);
    if (hadUnits && version < kFirstVersionWithNewMouse)
        InfoMessage("%s", kUpgradeNotice);

    ReadDisplayValues(key, version);

    // The setting is unsigned while the registry value is an int, so it passes through a local.
    // SaveSettings casts the other way, and the bits survive both casts: 0xFFFFFFFF is stored as
    // -1 and comes back as 0xFFFFFFFF.
    int shown = int(ShowMessagesSetting());
    RegReadInt(key, "ShowMessages", shown);
    ShowMessagesSetting() = uint32_t(shown);
    // "UseStencil" is read before "AutoStencil" because it decides the latter's fallback: with the
    // stencil off and no "AutoStencil" stored, both end up off.
    RegReadBool(key, "UseStencil", gUseStencil);
    // A stored "AutoStencil" still wins.
    if (!gUseStencil)
        gAutoStencil = false;
    RegReadBool(key, "AutoStencil", gAutoStencil);
    FacetingSettings& faceting = GetFacetingSettings();
    RegReadBool(key, "HideFacetingDiagram", faceting.hideDiagram);
    RegReadBool(key, "HideFacetingVertices", faceting.hideVertices);

    GetDocumentSettings().topInfoItem = ReadBufferedText(key, "TopInfoItem");
    LoadExpandedInfoItems(nullptr);
    ReadExportValues(key);
    // Held in a local until the end, because the style may only be applied once the display values
    // and the rest have been read.
    bool kitStyle = false;
    RegReadBool(key, "Geomag", kitStyle);

    for (const FolderSetting& f : kFolders)
    {
        // SetPath is called for an empty text as well, so a folder with nothing stored is given an
        // empty path. The export folder alone then falls back to the current directory.
        const std::string path = ReadBufferedText(key, f.name);
        f.folder->SetPath(path.c_str());
        if (f.folder == &gBrowseExport && IsBlank(path))
            f.folder->SetToCurrentDir();
    }
    // The kit style takes the display values just read as the user's own.
    SetKitStyle(kitStyle, GetCurrentPoly());
}

void CPolyApp::SaveSettings()
{
    // When the key cannot be made, nothing is saved by this function, the fonts included.
    RegKeyPtr settings = CreateRegKey(GetRegistryApp(), nullptr, "Settings");
    RegKey* key = settings.get();
    if (!key)
        return;
    SaveFontSetups();

    WriteUpdateCheckSettings(key);
    GetUnitSettings().WriteSettings(key);
    // Marks the values as being in the present form. In particular the net spacing counts as
    // already converted, so the next start does not take the tab sizes off it a second time.
    RegWriteInt(key, "Version", kSettingsVersion);
    RegWriteBool(key, "NewStyleTitleBars", gNewStyleTitleBars);
    // Asked before the style is suspended below, so that what is stored is the state the user left
    // it in.
    RegWriteBool(key, "Geomag", IsKitStyle());

    // The user's own display values are kept, not the kit style's.
    const bool kitSuspended = SuspendKitStyle();
    // From here to ResumeKitStyle the display options hold the user's own values. A display value
    // written outside that stretch could store the kit style's instead, and the next start would
    // take it for the user's.
    const DocumentSettings& doc = GetDocumentSettings();
    const ElementDisplayOptions& display = GetElementDisplayOptions();
    const RenderSettings& render = GetRenderSettings();
    const BackgroundImageSettings& background = GetBackgroundImageSettings();
    const NetTabSettings& tabs = GetNetTabSettings();
    RegWriteBool(key, "EnableTransitions", doc.enableTransitions);
    RegWriteBool(key, "KeepLayoutOnOpen", KeepLayoutWhenOpening());
    RegWriteBool(key, "PivotAroundAxis", gPivotAroundAxis);
    RegWriteBool(key, "RainbowColors", gRainbowColors);
    RegWriteBool(key, "ShowVerts", display.mShowVerts);
    RegWriteBool(key, "ShowEdges", display.mShowEdges);
    RegWriteBool(key, "ShowStelVerts", display.mShowStelVerts);
    RegWriteBool(key, "ShowStelEdges", display.mShowStelEdges);
    RegWriteBool(key, "SpheresAndCylinders", display.mSpheresAndCylinders);
    RegWriteInt(key, "SphereRadBasedOn", display.mSphereRadBasedOn);
    RegWriteFloat(key, "SphereRad", display.mSphereRad);
    RegWriteFloat(key, "CylinderRad", display.mCylinderRad);
    RegWriteBool(key, "ShareMaterial", display.mShareMaterial);
    RegWriteInt(key, "SphereMaterial", display.mSphereMaterial);
    RegWriteInt(key, "CylinderMaterial", display.mCylinderMaterial);
    RegWriteFloat(key, "VertSize", display.mVertSize);
    RegWriteFloat(key, "EdgeWidth", render.edgeWidth);
    RegWriteColor(key, "SphereColor", display.mSphereColor);
    RegWriteColor(key, "CylinderColor", display.mCylinderColor);
    RegWriteColor(key, "VertColor", display.mDefaultVertColor);
    RegWriteColor(key, "EdgeColor", display.mDefaultEdgeColor);
    RegWriteColor(key, "BGColor", NewView::GetDefaultBackgroundColor());
    WriteColor(key, "TitleColor", render.sceneTextColor);
    RegWriteColor(key, "MidsphereColor", display.mMidsphereColor);
    // Written even when the path is empty, which wipes an older stored path; ReadDisplayValues
    // skips the blank text.
    RegWriteString(key, "BGImage", background.PathToKeep().c_str());
    RegWriteInt(key, "BGImageFit", background.fit);
    RegWriteFloat(key, "BGImageAlpha", background.alpha);
    RegWriteBool(key, "UndoEnabled", doc.undoEnabled);
    RegWriteInt(key, "MaxUndoSize", doc.maxUndoSize);
    RegWriteInt(key, "MinNumUndos", doc.minNumUndos);
    RegWriteInt(key, "MaxNumUndos", doc.maxNumUndos);
    RegWriteBool(key, "SaveModelsAsText", doc.saveModelsAsText);
    RegWriteBool(key, "AutoFrameStellation", GetStellationSettings().autoFrame);
    RegWriteInt(key, "TabType", tabs.tabType);
    RegWriteFloat(key, "TabSize", tabs.tabSize);
    RegWriteBool(key, "Show3DTabs", tabs.show3DTabs);
    RegWriteInt(key, "ShowMessages", int(ShowMessagesSetting()));
    // Both stencil values are written each time, so after a save the next start goes by the stored
    // "AutoStencil" and not by the fallback in LoadSettings.
    RegWriteBool(key, "AutoStencil", gAutoStencil);
    RegWriteBool(key, "UseStencil", gUseStencil);
    const FacetingSettings& faceting = GetFacetingSettings();
    RegWriteBool(key, "HideFacetingDiagram", faceting.hideDiagram);
    RegWriteBool(key, "HideFacetingVertices", faceting.hideVertices);
    RegWriteString(key, "TopInfoItem", doc.topInfoItem.c_str());
    SaveExpandedInfoItems(nullptr);
    WriteExportValues(key);
    // Gives back what SuspendKitStyle answered. A return added between the two calls would leave
    // the style suspended.
    ResumeKitStyle(kitSuspended);

    for (const FolderSetting& f : kFolders)
        RegWriteString(key, f.name, f.folder->GetPath());
}
