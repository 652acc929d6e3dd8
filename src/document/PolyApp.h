#pragma once

#include "kernel/BrowseFolder.h"

#include <wx/app.h>

#include <memory>
#include <string>

class FontSetup;
class AppShell;
class CPolyDoc;
class FileSettingsStore;
class WxUserServices;
class wxCommandEvent;
class wxFrame;
class wxIdleEvent;
struct RegistryApp;

// The application object: starts the program in a fixed order, owns the one document, and runs the
// idle step, the single place where animation advances and marked views are painted. The program's
// entry point derives from it to supply the main frame.
class CPolyApp : public wxApp
{
public:
    CPolyApp();
    ~CPolyApp() override;

    // The start-up sequence.
    bool OnInit() override;
    int OnExit() override;

    // The one document: null before start-up has made it, after it is gone, and in a program whose
    // application object is not this one.
    static CPolyDoc* GetDocument();

    // One idle step at the time given in seconds; a negative time means now, from the program
    // clock (frozen while frames are exported). True while anything moved or still moves. Loops of
    // ours (progress, live dialogs, export) call it directly; the toolkit's idle events reach it
    // through HandleIdleEvent.
    static bool IdleStep(double time);
    // The time the last idle step worked at; negative before the first.
    static double GetLastIdleStepTime();
    // The idle handler: one idle step, unless a command is running or a step is already under way
    // (modal loops inside either run idle events); asks for more idle events while anything moves.
    static void HandleIdleEvent(wxIdleEvent& event);
    // What the idle step does once the program has settled: hands the heap's freed pages back when
    // a change asked for it, and renews the panes' GL contexts when the driver's share has grown.
    static void HandBackFreedMemory();
    // While frames are exported the idle step works even with the main window minimised.
    static void SetExportRunning(bool running);

    // The settings: the registry company word given at start-up forms every key path.
    static void SetRegistryKey(const char* companyKey);
    static const RegistryApp& GetRegistryApp();
    // "Software\<company>\<section or Orvane>\<subKey or Settings>"; false without a company word.
    static bool GetSettingsKeyPath(std::string& path, const char* subKey, const char* section);
    // Every setting, read once at start, written when the main window closes and, between, a
    // short while after any of them changed (StoreSettingsIfDue).
    static void LoadSettings();
    static void SaveSettings();
    // Every setting and the recent files into the store, and the store to its file when a value
    // changed: the file is replaced whole (a new file renamed over it), so a program killed at any
    // moment leaves the old settings or the new ones. Idle calls it at most every few seconds.
    static void StoreSettings();
    static void StoreSettingsIfDue(double time);
    // One font set-up from and to its group (a sub-key path below the program's key, such as
    // "FontSetups\\name"); and all the user's set-ups, read after the built-in ones at start and
    // written in place of those stored at close.
    static void ReadFontSetup(const char* subKey, FontSetup& setup);
    static void WriteFontSetup(const char* subKey, const FontSetup& setup);
    static void LoadFontSetups();
    static void SaveFontSetups();

    AppShell& GetShell() { return *mShell; }

protected:
    // The main frame showing the document; null when it cannot be made.
    virtual wxFrame* CreateMainFrame(CPolyDoc* document) = 0;
    // Once the first model is open: the frame takes the pane layout the last run left, unless a
    // default scene brought its own.
    virtual void RestoreLayout(wxFrame* /*frame*/) {}

private:
    std::unique_ptr<WxUserServices> mServices;
    std::unique_ptr<FileSettingsStore> mSettings;
    std::unique_ptr<AppShell> mShell;
    std::unique_ptr<CPolyDoc> mDocument;
};

CPolyApp* GetPolyApp();

// Colour commands call this after changing colours: the current model's face diagrams take the new
// colours in the next idle step, and every view is redrawn.
void MarkDiagramColorsChanged();

// A drag that acts again at every idle pass while its button is held (painting faces), run by the
// idle step before it paints; the panes install it.
using IdleDragHook = void (*)();
IdleDragHook SetIdleDragHook(IdleDragHook hook);
// The Model Info tree's rebuild at every idle pass; the main window installs it with the tree.
IdleDragHook SetIdleInfoHook(IdleDragHook hook);
// The main window's own settings (its placement), written with the others by StoreSettings; the
// main window installs it.
IdleDragHook SetWindowSettingsHook(IdleDragHook hook);

// The folders the file dialogs start in, one per kind of file: models, tours, exports, images and
// text lists. Made under the user's documents folder at start-up; the settings keep them.
extern BrowseFolder gBrowseOrva;
extern BrowseFolder gBrowseTour;
extern BrowseFolder gBrowseExport;
extern BrowseFolder gBrowseImage;
extern BrowseFolder gBrowseText;
