// The settings table: every value read once at start and written once at close, with its stored
// form, its default, and the rules applied while reading.

#include "document/DocumentSettings.h"
#include "document/ExportSettings.h"
#include "document/PolyApp.h"
#include "document/UpdateCheckSettings.h"
#include "kernel/MemorySettingsStore.h"
#include "kernel/NetTabSettings.h"
#include "kernel/Registry.h"
#include "kernel/RenderSettings.h"
#include "kernel/ScriptedServices.h"
#include "kernel/UnitSettings.h"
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
#include "support/SavedProgramSettings.h"
#include "support/WxTestApp.h"
#include "SettingsFileInput.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace program_settings_test
{
namespace
{
// Stored looks values up under this literal path in the memory store, not through CPolyApp, so a
// change in how the program builds its key makes the lookups fail. It must match the first path
// expected in KeyPathsNeedTheCompanyWord.
const char kSettingsPath[] = "Software\\OrvaneSoft\\Orvane\\Settings";

// Float settings are stored as a Dword holding the float's bit pattern, so they are compared bit
// for bit: 1.0f gives 0x3F800000 and 0.25f gives 0x3E800000. Expected values must be narrowed to
// float first, since a double has other bits.
uint32_t FloatBits(float f)
{
    uint32_t bits = 0;
    // Copies the representation; a plain conversion would turn 0.4f into 0.
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

// Runs load and save against a store in memory, with scripted services taking the message boxes.
// The settings themselves are program-wide globals, so each test changes shared state and relies
// on the snapshot in mSaved to undo it.
class ProgramSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Reading the settings reads the window placement, which asks for the screen.
        if (!WxTestAppRunning())
            GTEST_SKIP() << "needs a display (the GUI tests run under Xvfb)";
        // The snapshot has to precede the first change a test makes. It also serves as a baseline
        // within tests, as where the upgrade test copies mSaved->units back.
        mSaved = std::make_unique<SavedProgramSettings>();
        // Without a company word there is no key path and SaveSettings writes nothing, so this
        // must come before the first load or save.
        CPolyApp::SetRegistryKey("OrvaneSoft");
    }
    void TearDown() override
    {
        // GoogleTest runs TearDown even after a skip in SetUp, and then no snapshot was made.
        if (mSaved)
            mSaved->Restore();
    }

    // The result owns the key, so tests hold it in an inner block and release it before
    // LoadSettings reads the same key.
    RegKeyPtr Key() { return CreateRegKey(CPolyApp::GetRegistryApp(), nullptr, "Settings"); }

    // Returns false when the name is not stored. Callers assert on the result first, because the
    // content of value means something only after a successful read.
    bool Stored(const char* name, SettingValue& value) const
    {
        return mStore.store.ReadValue(kSettingsPath, name, value);
    }

    // Members outlive TearDown and are destroyed in reverse order, so the snapshot is restored
    // while the memory store and the scripted services are still in place.
    ScopedMemorySettingsStore mStore;
    ScopedScriptedServices mScripted;
    std::unique_ptr<SavedProgramSettings> mSaved;
};

// One expected stored value. The text pointer decides the kind: {"ExportAspect", 0, "1"} must be
// stored as the text 1 and its 0 is not compared, while {"ExportDPI", 96, nullptr} must be a
// Dword.
struct StoredDefault
{
    const char* name;
    // Holds switches as 0 or 1, floats through FloatBits, and colours with red in the lowest byte:
    // 0x00FFB200 is red 0, green 178, blue 255.
    uint32_t dword;
    const char* text;  // non-null for a string value
};

// The settings as the table gives them, in their stored forms.
const StoredDefault kDefaults[] = {
    {"LatestKnownVersion Orvane", 0, ""},
    {"LastCheckDay Orvane", 0xFFFFFFFFu, nullptr},
    {"WebSite Orvane", 0, ""},
    {"DistUnits", 1, nullptr},
    {"AngleUnits", 0, nullptr},
    {"Version", 5004, nullptr},
    {"NewStyleTitleBars", 1, nullptr},
    {"EnableTransitions", 1, nullptr},
    {"PivotAroundAxis", 0, nullptr},
    {"RainbowColors", 0, nullptr},
    {"ShowVerts", 0, nullptr},
    {"ShowEdges", 0, nullptr},
    {"ShowStelVerts", 0, nullptr},
    {"ShowStelEdges", 0, nullptr},
    {"SpheresAndCylinders", 0, nullptr},
    {"SphereRadBasedOn", 0, nullptr},
    {"SphereRad", FloatBits(0.4f), nullptr},
    {"CylinderRad", FloatBits(0.7f), nullptr},
    {"ShareMaterial", 0, nullptr},
    {"SphereMaterial", 2, nullptr},
    {"CylinderMaterial", 3, nullptr},
    {"VertSize", FloatBits(3.0f), nullptr},
    {"EdgeWidth", FloatBits(1.0f), nullptr},
    {"SphereColor", 0x00CCFFFFu, nullptr},
    {"CylinderColor", 0x00CCFFFFu, nullptr},
    {"VertColor", 0x00CCFFFFu, nullptr},
    {"EdgeColor", 0x00CCFFFFu, nullptr},
    {"BGColor", 0x00808080u, nullptr},
    {"TitleColor", 0x00FFFFFFu, nullptr},
    {"MidsphereColor", 0x00FFB200u, nullptr},
    {"BGImage", 0, ""},
    {"BGImageFit", 0, nullptr},
    {"BGImageAlpha", FloatBits(0.0f), nullptr},
    {"UndoEnabled", 1, nullptr},
    {"MaxUndoSize", 33554432, nullptr},
    {"MinNumUndos", 2, nullptr},
    {"MaxNumUndos", 1000, nullptr},
    {"SaveModelsAsText", 0, nullptr},
    {"AutoFrameStellation", 1, nullptr},
    {"TabType", 3, nullptr},
    {"TabSize", FloatBits(283.46456692913387f), nullptr},
    {"Show3DTabs", 1, nullptr},
    {"LeftMargin", 0, nullptr},
    {"RightMargin", 0, nullptr},
    {"TopMargin", 0, nullptr},
    {"BottomMargin", 0, nullptr},
    {"PrintLineWidth", 1, nullptr},
    {"PrintCellLineWidth", 10, nullptr},
    {"NetSpacing", 567, nullptr},
    {"ShowMessages", 0xFFFFFFFFu, nullptr},
    {"UseStencil", 1, nullptr},
    {"AutoStencil", 1, nullptr},
    {"HideFacetingDiagram", 1, nullptr},
    {"HideFacetingVertices", 1, nullptr},
    {"TopInfoItem", 0, ""},
    {"ExportOrientation", 0, nullptr},
    {"ExportSameSizeAsView", 0, nullptr},
    {"ExportFit", 1, nullptr},
    {"ExportFitLoose", 0, nullptr},
    {"ExportBorders", FloatBits(0.0f), nullptr},
    {"ExportAspect", 0, "1"},
    {"ExportHideText", 1, nullptr},
    {"ExportOpen", 0, nullptr},
    {"ExportWidth", 500, nullptr},
    {"ExportHeight", 500, nullptr},
    {"ExportOverSample", 2, nullptr},
    {"ExportUnitScale", FloatBits(2.54f), nullptr},
    {"ExportDPI", 96, nullptr},
    {"ExportJPegQuality", 95, nullptr},
    {"ExportIsAnimation", 0, nullptr},
    {"ExportTour", 0, nullptr},
    {"ExportEndAfterFinalFrame", 1, nullptr},
    {"ExportNumRotations", 0, "1/5"},
    {"Export4DRot", 1, nullptr},
    {"ExportTiltAxis", 0, "0"},
    {"ExportStartRatio", 0, "0"},
    {"ExportEndRatio", 0, "1"},
    {"ExportIsPreviewing", 1, nullptr},
    {"ExportFps", 0, nullptr},
    {"ExportInterlaceMethod", 0, nullptr},
    {"ExportNumFrames", 0, nullptr},
    {"ExportCompression", 0, nullptr},
    {"ExportQuality", 0, nullptr},
    {"ExportImageType", 0, nullptr},
    {"Geomag", 0, nullptr},
};
}  // namespace

// Loading without a key must leave the globals alone, and saving must then write them all out. The
// table therefore checks the initial values and their stored forms together.
TEST_F(ProgramSettingsTest, AFirstRunKeepsAndStoresEveryDefault)
{
    // No "Settings" key: nothing is read, no notice is shown.
    CPolyApp::LoadSettings();
    EXPECT_TRUE(mScripted.services.calls.empty());
    // The upgrade for older versions takes 566.93 twips off the spacing, so applying it by mistake
    // on a first run would show here as 0.
    EXPECT_EQ(GetUnitSettings().mNetSpacing, 567);

    CPolyApp::SaveSettings();
    // The check goes one way: a value that SaveSettings writes but that has no row in the table
    // passes unnoticed, so a new setting needs its own row.
    for (const StoredDefault& d : kDefaults)
    {
        SCOPED_TRACE(d.name);
        SettingValue value;
        ASSERT_TRUE(Stored(d.name, value));
        // An empty string is still a non-null pointer, so BGImage must be present as empty text
        // rather than left out.
        if (d.text)
        {
            ASSERT_EQ(value.kind, SettingKind::Text);
            EXPECT_EQ(value.text, d.text);
        }
        else
        {
            ASSERT_EQ(value.kind, SettingKind::Dword);
            EXPECT_EQ(value.dword, d.dword);
        }
    }
}

// Two rules act separately. The spacing is reduced for a version of 4999 or less or a missing one,
// whether or not units are stored. The notice needs stored units as well as an old or missing
// version, and 4999 is already too recent for it.
TEST_F(ProgramSettingsTest, SettingsOfAnOlderVersionAreUpgradedOnReading)
{
    struct Case
    {
        const char* name;
        // When false, the notice stays away even for version 2003, but the spacing is still
        // reduced.
        bool units;       // "DistUnits" stored
        // A missing version is treated like an old one: 600 becomes 33 and the notice appears.
        int version;      // -1: not stored
        int netSpacing;   // stored
        bool notice;
        // In twips, and held at zero: 1000 - 566.93 gives 433, while 400 - 566.93 would be
        // negative and gives 0. Version 5004 keeps its 400.
        int netSpacingRead;
    };
    // The spacing loses two default tab sizes, 566.93 twips, to the nearest twip.
    const Case kCases[] = {
        {"before the mouse changes", true, 2003, 400, true, 0},
        {"before the mouse changes, wide spacing", true, 2003, 1000, true, 433},
        {"before the spacing change", true, 4999, 1000, false, 433},
        {"no units stored", false, 2003, 1000, false, 433},
        {"no version stored", true, -1, 600, true, 33},
        {"this version", true, 5004, 400, false, 400},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        // The recorded calls add up over the loop, so without this the count of message boxes
        // would include those of earlier cases.
        mScripted.services.Clear();
        // Puts the spacing back to the baseline, so a result left in memory by the previous case
        // cannot pass for one read from the store.
        GetUnitSettings() = mSaved->units;
        {
            RegKeyPtr key = Key();
            if (c.units)
                RegWriteInt(key.get(), "DistUnits", kUnitCm);
            if (c.version >= 0)
                RegWriteInt(key.get(), "Version", c.version);
            RegWriteInt(key.get(), "NetSpacing", c.netSpacing);
        }
        CPolyApp::LoadSettings();
        EXPECT_EQ(GetUnitSettings().mNetSpacing, c.netSpacingRead);
        // A fatal check, because the pointer from LastCall is dereferenced just below.
        ASSERT_EQ(mScripted.services.CountCalls("MessageBox"), c.notice ? 1 : 0);
        if (c.notice)
        {
            const ScriptedServices::Call* call = mScripted.services.LastCall("MessageBox");
            EXPECT_EQ(call->caption, "Information");
            EXPECT_EQ(call->text, "Some things work differently from the version you used before:\n\n"
                                  "    - Right-Drag now zooms the view, and\n"
                                  "      Left+Right-Drag twists it.\n\n"
                                  "    - Some items of the View and Selection menus\n"
                                  "      are now in the Options menu.\n\n"
                                  "    - Some keyboard shortcuts for colouring and\n"
                                  "      hiding have changed: see the Color and\n"
                                  "      Display menus.\n\n"
                                  "For a complete list of changes, see the web site.");
        }
        // Each case needs an empty store. Otherwise "no units stored" would find the DistUnits of
        // the case before it, and "no version stored" would find version 2003.
        mStore.store = MemorySettingsStore();
    }
}

// Three loads share one store, and each block adds to what the earlier ones wrote. UseStencil is
// thus still stored as false during the second load, and the order of the blocks matters.
TEST_F(ProgramSettingsTest, ReadingRules)
{
    {
        RegKeyPtr key = Key();
        RegWriteInt(key.get(), "Version", 5004);
        // Ten twips counts as damaged, while the 30 written further down is accepted, so the
        // smallest allowed size lies above 10 and no higher than 30.
        RegWriteFloat(key.get(), "TabSize", 10.0);
        // AutoStencil is left out on purpose, so that its value must follow from this one instead
        // of from its usual default of 1.
        RegWriteBool(key.get(), "UseStencil", false);
        RegWriteString(key.get(), "BrowseOrva", "/models/here");
        // An empty text and a blank one are separate cases: the empty tour folder ends as a null
        // path, the blank export folder as the working folder.
        RegWriteString(key.get(), "BrowseTour", "");
        RegWriteString(key.get(), "BrowseExport", "  ");
    }
    CPolyApp::LoadSettings();
    // A damaged tab size is replaced by half a centimetre.
    EXPECT_DOUBLE_EQ(GetNetTabSettings().tabSize, kDefaultTabSize);
    // Without stencils, automatic stencilling is off unless stored.
    EXPECT_FALSE(gUseStencil);
    EXPECT_FALSE(gAutoStencil);
    // Colours missing from an existing key still pass through their stored form.
    EXPECT_NEAR(NewView::GetDefaultBackgroundColor().r, 128.0f / 255.0f, 1e-6f);
    // The stored byte for green is 0xB2, or 178. The tolerance is far smaller than one step of
    // 1/255, so a default that skipped the rounding to bytes would show.
    EXPECT_NEAR(GetElementDisplayOptions().mMidsphereColor.g, 178.0f / 255.0f, 1e-6f);
    // A blank export folder is the working folder; the other folders take what is stored.
    std::string cwd = std::filesystem::current_path().string();
    // Building a std::string from a null pointer is undefined, so the test must stop here if no
    // path was set.
    ASSERT_NE(gBrowseExport.GetPath(), nullptr);
    EXPECT_EQ(std::string(gBrowseExport.GetPath()), cwd);
    EXPECT_EQ(gBrowseTour.GetPath(), nullptr);
    ASSERT_NE(gBrowseOrva.GetPath(), nullptr);
    EXPECT_EQ(std::string(gBrowseOrva.GetPath()), "/models/here");

    {
        RegKeyPtr key = Key();
        RegWriteBool(key.get(), "AutoStencil", true);
        RegWriteFloat(key.get(), "TabSize", 30.0);
    }
    // The first load left this false. Starting from true asks whether the rule for missing
    // stencils still switches it off although a true is now stored.
    gAutoStencil = true;
    CPolyApp::LoadSettings();
    EXPECT_TRUE(gAutoStencil);
    EXPECT_DOUBLE_EQ(GetNetTabSettings().tabSize, 30.0);

    // The update site a user set under the program's former name is still used, and the present
    // name wins where both are stored; what is written carries the present name only.
    {
        RegKeyPtr key = Key();
        RegWriteString(key.get(), "WebSite OrvaneMax", "https://old.example.org");
        RegWriteString(key.get(), "LatestKnownVersion OrvaneMax", "5.6");
        // Only the version is stored under both names, so it tests which name wins (5.7 over 5.6),
        // while the site address tests the fall back to the former name.
        RegWriteString(key.get(), "LatestKnownVersion Orvane", "5.7");
    }
    CPolyApp::LoadSettings();
    EXPECT_EQ(GetUpdateCheckSettings().siteAddress, "https://old.example.org");
    EXPECT_EQ(GetUpdateCheckSettings().latestKnownVersion, "5.7");
    CPolyApp::SaveSettings();
    SettingValue site;
    ASSERT_TRUE(Stored("WebSite Orvane", site));
    EXPECT_EQ(site.text, "https://old.example.org");
}

// While the kit style is on, the display options hold its values and the user's own are kept
// aside. Saving must write the user's values plus the Geomag mark, and loading must read them
// before the style is applied again.
TEST_F(ProgramSettingsTest, TheKitStyleStoresTheUsersOwnDisplayValues)
{
    // A reference to the global options, so the later reset and load are seen through it as well.
    ElementDisplayOptions& display = GetElementDisplayOptions();
    display.mShowVerts = false;
    display.mShowEdges = true;
    display.mSpheresAndCylinders = false;
    display.mSphereRadBasedOn = 3;
    // 0.25 and 0.5 have exact float forms, so they survive storage as floats and can be compared
    // exactly afterwards. They also differ from the defaults 0.4 and 0.7 and from the kit's sphere
    // radius of 0.17.
    display.mSphereRad = 0.25;
    display.mCylinderRad = 0.5;
    SetKitStyle(true, GetCurrentPoly());
    // Confirms that the style really replaced a user value; otherwise the stored values below
    // would prove nothing about keeping them apart.
    ASSERT_TRUE(display.mSpheresAndCylinders);

    CPolyApp::SaveSettings();
    SettingValue value;
    ASSERT_TRUE(Stored("Geomag", value));
    EXPECT_EQ(value.dword, 1u);
    const std::pair<const char*, uint32_t> kUsers[] = {{"ShowVerts", 0},
                                                       {"ShowEdges", 1},
                                                       {"SpheresAndCylinders", 0},
                                                       {"SphereRadBasedOn", 3},
                                                       {"SphereRad", FloatBits(0.25f)},
                                                       {"CylinderRad", FloatBits(0.5f)}};
    for (const auto& [name, dword] : kUsers)
    {
        ASSERT_TRUE(Stored(name, value)) << name;
        EXPECT_EQ(value.dword, dword) << name;
    }
    // Writing leaves the kit style as it was.
    EXPECT_TRUE(IsKitStyle());
    EXPECT_DOUBLE_EQ(display.mSphereRad, 0.17);

    // The next start reads the user's values and puts the kit style back over them.
    SetKitStyle(false, GetCurrentPoly());
    GetElementDisplayOptions() = ElementDisplayOptions();
    CPolyApp::LoadSettings();
    EXPECT_TRUE(IsKitStyle());
    EXPECT_TRUE(display.mShowVerts);
    EXPECT_DOUBLE_EQ(display.mSphereRad, 0.17);
    // Switching off reveals what the load kept as the user's values: the stored 0, 1, 3 and 0.25,
    // not the kit's values or the defaults.
    SetKitStyle(false, GetCurrentPoly());
    EXPECT_FALSE(display.mShowVerts);
    EXPECT_TRUE(display.mShowEdges);
    EXPECT_EQ(display.mSphereRadBasedOn, 3);
    EXPECT_DOUBLE_EQ(display.mSphereRad, 0.25);
}

// Sets values that differ from the defaults, saves, puts the globals back and loads. A setting
// that is missed in either direction then shows its old value.
TEST_F(ProgramSettingsTest, WhatIsWrittenIsReadBack)
{
    GetUnitSettings().SetDistanceUnit(kUnitInches);
    GetUnitSettings().SetAngleMode(kAngleRadians);
    GetUnitSettings().mLeftMargin = 720;
    GetDocumentSettings().enableTransitions = false;
    GetDocumentSettings().maxNumUndos = 77;
    GetDocumentSettings().saveModelsAsText = true;
    GetDocumentSettings().topInfoItem = "Faces/Face Type 2";
    gPivotAroundAxis = true;
    gNewStyleTitleBars = false;
    GetElementDisplayOptions().mShowStelEdges = true;
    GetElementDisplayOptions().mVertSize = 4.5f;
    GetElementDisplayOptions().mCylinderColor = ColorRGB{0.2f, 0.4f, 0.6f};
    NewView::SetBackgroundColorAll(ColorRGB{0.0f, 0.0f, 1.0f});
    GetRenderSettings().sceneTextColor[1] = 0.0f;
    GetBackgroundImageSettings().pendingPath = "/images/sky.png";
    GetBackgroundImageSettings().fit = 4;
    GetNetTabSettings().tabType = kTabTypeSingle;
    GetNetTabSettings().show3DTabs = false;
    GetStellationSettings().autoFrame = false;
    GetFacetingSettings().hideVertices = false;
    ShowMessagesSetting() = 0x5;
    GetUpdateCheckSettings().latestKnownVersion = "5.5";
    GetUpdateCheckSettings().lastCheckDay = 1234;
    GetUpdateCheckSettings().siteAddress = "http://127.0.0.1:8080/site";
    ExportSettings& e = GetExportSettings();
    e.folders = {"/exports/one", "/exports/two"};
    e.width = 640;
    e.aspect = "4/3";
    e.isPreviewing = false;
    e.unitScale = 1.0;
    gBrowseImage.SetPath("/pictures");
    // These are copies, not references, because the restore and the resets below overwrite the
    // globals they are compared with.
    const UnitSettings units = GetUnitSettings();
    const DocumentSettings document = GetDocumentSettings();
    const ElementDisplayOptions display = GetElementDisplayOptions();
    const ExportSettings exporting = GetExportSettings();
    CPolyApp::SaveSettings();

    mSaved->Restore();
    // The load must look under the same company word the save used, or it would not find the key.
    CPolyApp::SetRegistryKey("OrvaneSoft");
    GetElementDisplayOptions() = ElementDisplayOptions();
    GetExportSettings() = ExportSettings();
    CPolyApp::LoadSettings();
    // A file just saved carries the present version, so reading it must not bring up the upgrade
    // notice.
    EXPECT_TRUE(mScripted.services.calls.empty());
    EXPECT_EQ(GetUnitSettings().GetDistanceUnit(), kUnitInches);
    EXPECT_EQ(GetUnitSettings().GetAngleMode(), kAngleRadians);
    EXPECT_EQ(GetUnitSettings().mLeftMargin, units.mLeftMargin);
    // Also shows that the spacing reduction for older versions is not applied to settings written
    // by this one.
    EXPECT_EQ(GetUnitSettings().mNetSpacing, units.mNetSpacing);
    EXPECT_FALSE(GetDocumentSettings().enableTransitions);
    EXPECT_EQ(GetDocumentSettings().maxNumUndos, 77);
    EXPECT_TRUE(GetDocumentSettings().saveModelsAsText);
    EXPECT_EQ(GetDocumentSettings().topInfoItem, document.topInfoItem);
    EXPECT_TRUE(gPivotAroundAxis);
    EXPECT_FALSE(gNewStyleTitleBars);
    EXPECT_TRUE(GetElementDisplayOptions().mShowStelEdges);
    EXPECT_FLOAT_EQ(GetElementDisplayOptions().mVertSize, 4.5f);
    // Colours are stored with one byte per channel, so both sides are compared in that form rather
    // than as floats.
    EXPECT_EQ(ColorToRGB(GetElementDisplayOptions().mCylinderColor), ColorToRGB(display.mCylinderColor));
    // Pure blue puts 255 in the third byte, which would expose swapped red and blue channels.
    EXPECT_EQ(ColorToRGB(NewView::GetDefaultBackgroundColor()), 0x00FF0000u);
    EXPECT_FLOAT_EQ(GetRenderSettings().sceneTextColor[1], 0.0f);
    EXPECT_EQ(GetBackgroundImageSettings().pendingPath, "/images/sky.png");
    EXPECT_EQ(GetBackgroundImageSettings().fit, 4);
    EXPECT_EQ(GetNetTabSettings().tabType, kTabTypeSingle);
    EXPECT_FALSE(GetNetTabSettings().show3DTabs);
    EXPECT_FALSE(GetStellationSettings().autoFrame);
    EXPECT_FALSE(GetFacetingSettings().hideVertices);
    EXPECT_EQ(ShowMessagesSetting(), 0x5u);
    EXPECT_EQ(GetUpdateCheckSettings().latestKnownVersion, "5.5");
    EXPECT_EQ(GetUpdateCheckSettings().lastCheckDay, 1234);
    EXPECT_EQ(GetUpdateCheckSettings().siteAddress, "http://127.0.0.1:8080/site");
    EXPECT_EQ(GetExportSettings().folders, exporting.folders);
    EXPECT_EQ(GetExportSettings().width, 640);
    EXPECT_EQ(GetExportSettings().aspect, "4/3");
    EXPECT_FALSE(GetExportSettings().isPreviewing);
    EXPECT_DOUBLE_EQ(GetExportSettings().unitScale, 1.0);
    ASSERT_NE(gBrowseImage.GetPath(), nullptr);
    EXPECT_EQ(std::string(gBrowseImage.GetPath()), "/pictures");
}

// The second save is shorter than the first. If the second and third folders of the first save
// were still read, the list would come back as /c, /b, /c.
TEST_F(ProgramSettingsTest, AShorterFolderListDoesNotBringBackOlderFolders)
{
    GetExportSettings().folders = {"/a", "/b", "/c"};
    CPolyApp::SaveSettings();
    GetExportSettings().folders = {"/c"};
    CPolyApp::SaveSettings();
    // Emptied so that the folder found afterwards can only come from the store.
    GetExportSettings().folders.clear();
    CPolyApp::LoadSettings();
    EXPECT_EQ(GetExportSettings().folders, std::vector<std::string>{"/c"});
}

// A null section name stands for "Settings", and a given name replaces it as the last part of the
// path.
TEST_F(ProgramSettingsTest, KeyPathsNeedTheCompanyWord)
{
    std::string path;
    ASSERT_TRUE(CPolyApp::GetSettingsKeyPath(path, nullptr, nullptr));
    EXPECT_EQ(path, "Software\\OrvaneSoft\\Orvane\\Settings");
    ASSERT_TRUE(CPolyApp::GetSettingsKeyPath(path, "FontSetups", nullptr));
    EXPECT_EQ(path, "Software\\OrvaneSoft\\Orvane\\FontSetups");

    CPolyApp::SetRegistryKey("");
    // A marker that shows the output string is left alone when the call fails.
    path = "untouched";
    EXPECT_FALSE(CPolyApp::GetSettingsKeyPath(path, nullptr, nullptr));
    EXPECT_EQ(path, "untouched");
    // Without it nothing is written.
    CPolyApp::SaveSettings();
    // The store is new for each test, so the key could exist only if this save had created it.
    EXPECT_FALSE(mStore.store.KeyExists(kSettingsPath));
}
// The settings file's fuzz seeds and findings, whole and cut short, read as at start-up: what is read
// stays within what the program can use, and a file the program wrote gives back its values.
TEST_F(ProgramSettingsTest, SettingsFilesReadSoundlyWholeAndCutShort)
{
    namespace fs = std::filesystem;
    std::vector<fs::path> inputs;
    for (const char* folder : {"settings_file_seeds", "settings_file_findings"})
        if (fs::is_directory(fs::path(ORVANE_FUZZ_DIR) / folder))
            for (const fs::directory_entry& e : fs::directory_iterator(fs::path(ORVANE_FUZZ_DIR) / folder))
                inputs.push_back(e.path());
    // A missing folder is skipped without an error, so this keeps the test from passing with next
    // to nothing to read.
    ASSERT_GE(inputs.size(), 2u);
    for (const fs::path& input : inputs)
    {
        SCOPED_TRACE(input.filename().string());
        std::ifstream in(input, std::ios::binary);
        // The extra parentheses around the first argument keep the line from being parsed as a
        // function declaration.
        const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Gives about ten lengths per file: 100 bytes has step 11 and is read at 100, 89, 78 and
        // so on down to 1. A file shorter than nine bytes is cut one byte at a time.
        const size_t step = std::max<size_t>(1, whole.size() / 9);
        // The unsigned cut would wrap around if a full step were taken from a smaller rest, so the
        // last step is limited to what is left. An empty file is not read at all.
        for (size_t cut = whole.size(); cut > 0; cut -= std::min(cut, step))
        {
            ASSERT_TRUE(reader_inputs::ReadSettingsFileInput(reinterpret_cast<const uint8_t*>(whole.data()), cut));
            const UnitSettings& units = GetUnitSettings();
            // The range checks rely on the order of the unit constants, from kUnitMm to kUnitFeet.
            // A unit added outside that span would need new bounds here.
            EXPECT_GE(units.GetDistanceUnit(), kUnitMm);
            EXPECT_LE(units.GetDistanceUnit(), kUnitFeet);
            EXPECT_GE(units.GetAngleMode(), kAngleDegrees);
            EXPECT_LE(units.GetAngleMode(), kAngleRadians);
            const WindowPlacement& p = StoredWindowPlacement();
            // Strictly less, so a window of no width or height is refused too, even when the cut
            // removed part of the stored placement.
            EXPECT_LT(p.left, p.right);
            EXPECT_LT(p.top, p.bottom);
            // Exact values are asked for only from the uncut file; a shortened one need only give
            // usable values.
            if (cut == whole.size() && input.filename() == "written_by_the_program")
            {
                EXPECT_EQ(units.GetDistanceUnit(), kUnitCm);
                // 567 twips at 566.93 to the centimetre is 1.0001 cm, so the tolerance has to
                // cover the rounding to whole twips.
                EXPECT_NEAR(units.GetNetSpacing(), 1.0, 1e-3);  // 567 twips
                EXPECT_EQ(p.left, 0x8c);
                EXPECT_EQ(p.top, 0x70);
                EXPECT_EQ(p.right, 0x474);
                EXPECT_EQ(p.bottom, 0x390);
            }
        }
    }
}
}  // namespace program_settings_test
