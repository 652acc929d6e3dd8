#pragma once

#include "document/PolyApp.h"
#include "kernel/MemorySettingsStore.h"
#include "kernel/Registry.h"

#include <memory>
#include <string>

// The program's settings in the form its main window's close stores them, kept aside from the
// installed store: two of these compared tell which setting a test left changed.
inline std::unique_ptr<MemorySettingsStore> StoredProgramSettings()
{
    auto snapshot = std::make_unique<MemorySettingsStore>();
    SettingsStore* previous = SetSettingsStore(snapshot.get());
    // The test program has no company key of its own, and without one nothing is stored.
    const std::string company = CPolyApp::GetRegistryApp().companyKey;
    if (company.empty())
        CPolyApp::SetRegistryKey("OrvaneSoft");
    CPolyApp::SaveSettings();
    CPolyApp::SetRegistryKey(company.c_str());
    SetSettingsStore(previous);
    return snapshot;
}
