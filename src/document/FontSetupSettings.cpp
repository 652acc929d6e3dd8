// The user's font set-ups in the settings file: one group under "FontSetups" per set-up.

#include "document/PolyApp.h"
#include "kernel/FontSetup.h"
#include "kernel/Registry.h"
#include "kernel/SettingsStore.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace
{
constexpr const char* kSection = "FontSetups";
// By orientation code 0 to 3.
constexpr const char* kOrientationNames[4] = {"FontExtend", "FontFlat", "FontSitOn", "FontScreenAlign"};
constexpr const char* kKeepNames[3] = {"FontKeepSize", "FontKeepUpright", "FontKeepForward"};
constexpr uint32_t kKeepBits[3] = {0x100, 0x200, 0x400};

std::string EntityValue(const char* name, int entity)
{
    return name + std::to_string(entity);
}

bool ReadWord(RegKey* key, const std::string& name, uint32_t& value)
{
    SettingValue v;
    if (!key || !key->Store().ReadValue(key->Path(), name, v) || v.kind != SettingKind::Dword)
        return false;
    value = v.dword;
    return true;
}

bool WriteWord(RegKey* key, const std::string& name, uint32_t value)
{
    SettingValue v;
    v.dword = value;
    return key && key->Store().WriteValue(key->Path(), name, v);
}
}  // namespace

void CPolyApp::ReadFontSetup(const char* subKey, FontSetup& setup)
{
    RegKeyPtr opened = OpenRegKey(GetRegistryApp(), nullptr, subKey);
    RegKey* key = opened.get();
    if (!key)
        return;
    RegReadString(key, "FontName", setup.mFontName);
    int resolution = setup.mResolution;
    if (RegReadInt(key, "FontRes", resolution))
        setup.mResolution = resolution;
    RegReadFloat(key, "FontSize", setup.mSize);
    uint32_t word = 0;
    if (ReadWord(key, "FontColor", word))
        setup.mColor = word & 0xFFFFFF;
    if (ReadWord(key, "FontPropTo", word))
        setup.mSizeMode = int32_t(word);
    for (int entity = 0; entity < 3; ++entity)
    {
        uint32_t& entityWord = setup.mEntity[entity];
        // The last orientation stored as on wins.
        for (uint32_t code = 0; code < 4; ++code)
            if (ReadWord(key, EntityValue(kOrientationNames[code], entity), word) && word)
                entityWord = (entityWord & ~0xFu) | code;
        for (int k = 0; k < 3; ++k)
            if (ReadWord(key, EntityValue(kKeepNames[k], entity), word))
                entityWord = word ? entityWord | kKeepBits[k] : entityWord & ~kKeepBits[k];
    }
    // Auto colour is not kept: a set-up read back has it on.
    setup.mAutoColor = true;
}

void CPolyApp::WriteFontSetup(const char* subKey, const FontSetup& setup)
{
    RegKeyPtr created = CreateRegKey(GetRegistryApp(), nullptr, subKey);
    RegKey* key = created.get();
    if (!key)
        return;
    RegWriteString(key, "FontName", setup.mFontName.c_str());
    RegWriteInt(key, "FontRes", setup.mResolution);
    RegWriteFloat(key, "FontSize", setup.mSize);
    WriteWord(key, "FontColor", setup.mColor & 0xFFFFFF);
    WriteWord(key, "FontPropTo", uint32_t(setup.mSizeMode));
    for (int entity = 0; entity < 3; ++entity)
    {
        const uint32_t entityWord = setup.mEntity[entity];
        uint32_t code = entityWord & 0xF;
        if (code > 3)
            code = 3;
        for (uint32_t c = 0; c < 4; ++c)
            WriteWord(key, EntityValue(kOrientationNames[c], entity), c == code ? 1 : 0);
        for (int k = 0; k < 3; ++k)
            WriteWord(key, EntityValue(kKeepNames[k], entity), (entityWord & kKeepBits[k]) ? 1 : 0);
    }
}

void CPolyApp::LoadFontSetups()
{
    ResetFontSetups();
    std::string path;
    SettingsStore* store = GetSettingsStore();
    if (!store || !GetSettingsKeyPath(path, kSection, nullptr))
        return;
    std::vector<std::string> keys;
    if (!store->ListSubKeys(path, keys))
        return;
    for (const std::string& groupName : keys)
    {
        std::string name;
        if (!FontSetupNameFromKey(groupName, name) || IsBuiltInFontSetup(name))
            continue;
        FontSetup* setup = FindFontSetup(name);
        if (!setup)
            setup = AppendFontSetup(name);
        ReadFontSetup((std::string(kSection) + "\\" + groupName).c_str(), *setup);
    }
}

void CPolyApp::SaveFontSetups()
{
    std::string path;
    SettingsStore* store = GetSettingsStore();
    if (!store || !GetSettingsKeyPath(path, kSection, nullptr))
        return;
    // Deleted set-ups leave no group behind.
    store->DeleteKey(path);
    store->CreateKey(path);
    for (const FontSetup* s = GetFirstFontSetup(); s; s = s->next)
        if (!IsBuiltInFontSetup(s->mName))
            WriteFontSetup((std::string(kSection) + "\\" + FontSetupKeyName(s->mName)).c_str(), *s);
}
