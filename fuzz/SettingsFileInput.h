#pragma once

// How the settings file's fuzz target hands bytes to the program, shared with the test that replays its
// seeds: the bytes become the settings file, read as at start-up (the wx application must be running,
// for the window placement asks for the screens).

#include "ReaderInputs.h"

#include "document/PolyApp.h"
#include "document/RecentFileList.h"
#include "kernel/SettingsStore.h"
#include "platform/FileSettingsStore.h"

namespace reader_inputs
{
inline bool ReadSettingsFileInput(const uint8_t* data, size_t size)
{
    CPolyApp::SetRegistryKey("OrvaneSoft");
    const std::string path = ScratchPath(".conf");
    if (!WriteScratch(path, data, size))
        return false;
    {
        FileSettingsStore store(path);
        SettingsStore* previous = SetSettingsStore(&store);
        CPolyApp::LoadSettings();
        GetRecentFileList().Load(CPolyApp::GetRegistryApp());
        SetSettingsStore(previous);
    }
    std::remove(path.c_str());
    return true;
}
}  // namespace reader_inputs
