/*
 * Loads and stores the update check's settings in one object shared by the whole program. Each
 * value name is a base name, a space and a program name, so reading can try two program names
 * while writing uses only the present one.
 */
#include "document/UpdateCheckSettings.h"

#include "kernel/Registry.h"

namespace
{
std::string ValueName(const char* name, const char* program = kUpdateCheckProgramName)
{
    return std::string(name) + " " + program;
}
}  // namespace

UpdateCheckSettings& GetUpdateCheckSettings()
{
    // Built on the first call; later calls return the same object, so changes through the
    // reference are seen everywhere.
    static UpdateCheckSettings settings;
    return settings;
}

void ReadUpdateCheckSettings(RegKey* key)
{
    UpdateCheckSettings& s = GetUpdateCheckSettings();
    // The former name first, so that a value stored under the present one wins.
    for (const char* program : {kUpdateCheckFormerProgramName, kUpdateCheckProgramName})
    {
        RegReadString(key, ValueName("LatestKnownVersion", program).c_str(), s.latestKnownVersion);
        RegReadInt(key, ValueName("LastCheckDay", program).c_str(), s.lastCheckDay);
        RegReadString(key, ValueName("WebSite", program).c_str(), s.siteAddress);
    }
}

void WriteUpdateCheckSettings(RegKey* key)
{
    const UpdateCheckSettings& s = GetUpdateCheckSettings();
    RegWriteString(key, ValueName("LatestKnownVersion").c_str(), s.latestKnownVersion.c_str());
    RegWriteInt(key, ValueName("LastCheckDay").c_str(), s.lastCheckDay);
    RegWriteString(key, ValueName("WebSite").c_str(), s.siteAddress.c_str());
}
