#include "kernel/MemorySettingsStore.h"

namespace
{
bool SameValue(const SettingValue& a, const SettingValue& b)
{
    return a.kind == b.kind && (a.kind == SettingKind::Dword ? a.dword == b.dword : a.text == b.text);
}

std::string Folded(const std::string& s)
{
    std::string out = s;
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return out;
}
}  // namespace

bool MemorySettingsStore::KeyExists(const std::string& keyPath) const
{
    return mKeys.count(Folded(keyPath)) != 0;
}

bool MemorySettingsStore::CreateKey(const std::string& keyPath)
{
    const std::string path = Folded(keyPath);
    if (path.empty())
        return false;
    for (size_t sep = path.find('\\'); sep != std::string::npos; sep = path.find('\\', sep + 1))
        mKeys[path.substr(0, sep)];
    mKeys[path];
    return true;
}

bool MemorySettingsStore::ReadValue(const std::string& keyPath, const std::string& name, SettingValue& value) const
{
    const auto key = mKeys.find(Folded(keyPath));
    if (key == mKeys.end())
        return false;
    const auto entry = key->second.find(Folded(name));
    if (entry == key->second.end())
        return false;
    value = entry->second;
    return true;
}

bool MemorySettingsStore::WriteValue(const std::string& keyPath, const std::string& name, const SettingValue& value)
{
    if (!CreateKey(keyPath))
        return false;
    mKeys[Folded(keyPath)][Folded(name)] = value;
    return true;
}

bool MemorySettingsStore::Flush()
{
    ++mNumFlushes;
    return true;
}

bool MemorySettingsStore::ListSubKeys(const std::string& keyPath, std::vector<std::string>& names) const
{
    names.clear();
    const std::string path = Folded(keyPath);
    if (!mKeys.count(path))
        return false;
    const std::string prefix = path + "\\";
    for (auto it = mKeys.lower_bound(prefix); it != mKeys.end() && it->first.compare(0, prefix.size(), prefix) == 0;
         ++it)
        if (it->first.find('\\', prefix.size()) == std::string::npos)
            names.push_back(it->first.substr(prefix.size()));
    return true;
}

bool MemorySettingsStore::DeleteKey(const std::string& keyPath)
{
    const std::string path = Folded(keyPath);
    const std::string prefix = path + "\\";
    mKeys.erase(path);
    for (auto it = mKeys.lower_bound(prefix); it != mKeys.end() && it->first.compare(0, prefix.size(), prefix) == 0;)
        it = mKeys.erase(it);
    return true;
}

std::vector<std::string> MemorySettingsStore::DifferingValues(const MemorySettingsStore& other) const
{
    std::vector<std::string> names;
    for (const auto& [path, values] : mKeys)
        for (const auto& [name, value] : values)
        {
            SettingValue there;
            if (!other.ReadValue(path, name, there) || !SameValue(value, there))
                names.push_back(path + "\\" + name);
        }
    for (const auto& [path, values] : other.mKeys)
        for (const auto& [name, value] : values)
        {
            SettingValue here;
            if (!ReadValue(path, name, here))
                names.push_back(path + "\\" + name);
        }
    return names;
}
