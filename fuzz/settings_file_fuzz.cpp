// Hostile settings files: the file is read as the program reads it at start, every setting taken from it
// as the program takes them. Nothing may crash, read out of bounds or hang. Run it under a display.

#include "SettingsFileInput.h"

#include "QuietServices.h"

#include <wx/app.h>
#include <wx/init.h>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The window placement is checked against the screens: the harness runs under a display (Xvfb).
    static const bool started = [] {
        int argc = 1;
        static char name[] = "orvane_fuzz_settings_file";
        char* argv[] = {name, nullptr};
        wxApp::SetInstance(new wxApp());
        return wxEntryStart(argc, argv) && wxTheApp->CallOnInit();
    }();
    if (!started)
        std::abort();
    ScriptedServices& services = QuietServices();
    reader_inputs::ReadSettingsFileInput(data, size);
    services.Clear();
    return 0;
}
