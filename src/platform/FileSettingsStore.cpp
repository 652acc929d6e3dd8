#include "platform/FileSettingsStore.h"

#include <wx/file.h>
#include <wx/fileconf.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include <cstdio>
#include <cstdlib>

namespace
{
const char kDwordPrefix[] = "dword:";
const char kTextPrefix[] = "sz:";

wxString FromUtf8(const std::string& s)
{
    return wxString::FromUTF8(s.data(), s.size());
}

// A damaged file can leave characters outside Unicode in what the toolkit read, and its own
// conversion stops on them with an assertion box: they become U+FFFD here.
std::string ToUtf8(const wxString& s)
{
    std::string out;
    out.reserve(s.length());
    for (const wxUniChar ch : s)
    {
        uint32_t c = ch.GetValue();
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            c = 0xFFFD;
        if (c < 0x80)
            out += char(c);
        else if (c < 0x800)
        {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        }
        else if (c < 0x10000)
        {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
        else
        {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// A key path as a group path; false for a path that a group cannot hold.
bool GroupPath(const std::string& keyPath, wxString& group)
{
    if (keyPath.empty() || keyPath.find('/') != std::string::npos)
        return false;
    std::string path = "/" + keyPath;
    for (char& c : path)
        if (c == '\\')
            c = '/';
    group = FromUtf8(path);
    return !group.empty();
}

bool EntryPath(const std::string& keyPath, const std::string& name, wxString& entry)
{
    wxString group;
    if (!GroupPath(keyPath, group) || name.empty() || name.find('/') != std::string::npos)
        return false;
    entry = group + "/" + FromUtf8(name);
    return true;
}

bool StartsWith(const std::string& s, const char* prefix)
{
    return s.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

std::string Encode(const SettingValue& value)
{
    if (value.kind == SettingKind::Dword)
    {
        char text[32];
        std::snprintf(text, sizeof text, "%s%08x", kDwordPrefix, unsigned(value.dword));
        return text;
    }
    if (StartsWith(value.text, kDwordPrefix) || StartsWith(value.text, kTextPrefix))
        return kTextPrefix + value.text;
    return value.text;
}

void Decode(const std::string& stored, SettingValue& value)
{
    const size_t n = sizeof kDwordPrefix - 1;
    if (StartsWith(stored, kDwordPrefix) && stored.size() == n + 8 &&
        stored.find_first_not_of("0123456789abcdefABCDEF", n) == std::string::npos)
    {
        value.kind = SettingKind::Dword;
        value.dword = uint32_t(std::strtoul(stored.c_str() + n, nullptr, 16));
        value.text.clear();
        return;
    }
    value.kind = SettingKind::Text;
    value.dword = 0;
    value.text = StartsWith(stored, kTextPrefix) ? stored.substr(sizeof kTextPrefix - 1) : stored;
}
// Set when the toolkit's checks fail while it reads a settings file it cannot make sense of.
bool gReadAsserted = false;

void NoteReadAssert(const wxString&, int, const wxString&, const wxString&, const wxString&)
{
    gReadAsserted = true;
}
}  // namespace

FileSettingsStore::FileSettingsStore(const std::string& filePath) : mFilePath(filePath)
{
    // A damaged line is passed over and its setting keeps its default; the toolkit's own report of it would
    // be a message box at start-up about a file the user never edits.
    wxLogNull quiet;
    gReadAsserted = false;
    const wxAssertHandler_t previous = wxSetAssertHandler(NoteReadAssert);
    mConfig = std::make_unique<wxFileConfig>(wxEmptyString, wxEmptyString, FromUtf8(filePath), wxEmptyString,
                                             wxCONFIG_USE_LOCAL_FILE, wxConvUTF8);
    wxSetAssertHandler(previous);
    // Groups the toolkit cannot place (its checks fail on them, which would be an assertion box at start-up):
    // the file is past reading, and the program starts from its defaults, written over it at the next store.
    if (gReadAsserted)
    {
        wxMemoryInputStream empty("", 0);
        mConfig = std::make_unique<wxFileConfig>(empty, wxConvUTF8);
        mChanged = true;
    }
    // Stored texts are paths and names: "$HOME" must stay as typed.
    mConfig->SetExpandEnvVars(false);
}

FileSettingsStore::~FileSettingsStore()
{
    Flush();
}

bool FileSettingsStore::KeyExists(const std::string& keyPath) const
{
    wxString group;
    return GroupPath(keyPath, group) && mConfig->HasGroup(group);
}

bool FileSettingsStore::CreateKey(const std::string& keyPath)
{
    wxString group;
    if (!GroupPath(keyPath, group))
        return false;
    if (mConfig->HasGroup(group))
        return true;
    // Setting the path creates the missing groups.
    const wxString previous = mConfig->GetPath();
    mConfig->SetPath(group);
    mConfig->SetPath(previous.empty() ? wxString("/") : previous);
    mChanged = true;
    return mConfig->HasGroup(group);
}

bool FileSettingsStore::ReadValue(const std::string& keyPath, const std::string& name, SettingValue& value) const
{
    wxString entry;
    wxString stored;
    if (!EntryPath(keyPath, name, entry) || !mConfig->HasEntry(entry) || !mConfig->Read(entry, &stored))
        return false;
    Decode(ToUtf8(stored), value);
    return true;
}

bool FileSettingsStore::WriteValue(const std::string& keyPath, const std::string& name, const SettingValue& value)
{
    wxString entry;
    if (!EntryPath(keyPath, name, entry))
        return false;
    const std::string encoded = Encode(value);
    const wxString text = FromUtf8(encoded);
    // Text that is not UTF-8 would come back empty.
    if (text.empty() && !encoded.empty())
        return false;
    // The settings are stored again and again while the program runs: only a change makes the file
    // be written.
    wxString stored;
    if (mConfig->HasEntry(entry) && mConfig->Read(entry, &stored) && stored == text)
        return true;
    if (!mConfig->Write(entry, text))
        return false;
    mChanged = true;
    return true;
}

bool FileSettingsStore::Flush()
{
    if (!mChanged)
        return true;
    const wxFileName file(FromUtf8(mFilePath));
    if (!file.DirExists() && !wxFileName::Mkdir(file.GetPath(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL))
        return false;
    // The file is written as a new file and renamed over the old one: a program killed at any
    // moment leaves one whole file. The same contents as written last are not written again (the
    // settings are stored every few seconds while the program runs).
    wxMemoryOutputStream out;
    if (!mConfig->Save(out, wxConvUTF8))
        return false;
    const size_t size = size_t(out.GetLength());
    std::string text(size, '\0');
    out.CopyTo(text.data(), size);
    const wxString path = FromUtf8(mFilePath);
    if (text == mWritten && wxFileExists(path))
    {
        mChanged = false;
        return true;
    }
    wxTempFile replacement(path);
    if (!replacement.IsOpened() || !replacement.Write(text.data(), text.size()) || !replacement.Commit())
        return false;
    mWritten = std::move(text);
    mChanged = false;
    return true;
}

std::string SettingsFilePath()
{
    std::string folder;
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && xdg[0] == '/')
        folder = xdg;
    else
    {
        const char* home = std::getenv("HOME");
        folder = home && home[0] ? std::string(home) : std::string(wxGetHomeDir().utf8_str());
        folder += "/.config";
    }
    return folder + "/orvane/orvane.conf";
}

bool FileSettingsStore::ListSubKeys(const std::string& keyPath, std::vector<std::string>& names) const
{
    names.clear();
    wxString group;
    if (!GroupPath(keyPath, group) || !mConfig->HasGroup(group))
        return false;
    const wxString previous = mConfig->GetPath();
    mConfig->SetPath(group);
    wxString name;
    long cookie = 0;
    for (bool more = mConfig->GetFirstGroup(name, cookie); more; more = mConfig->GetNextGroup(name, cookie))
        names.push_back(ToUtf8(name));
    mConfig->SetPath(previous.empty() ? wxString("/") : previous);
    return true;
}

bool FileSettingsStore::DeleteKey(const std::string& keyPath)
{
    wxString group;
    if (!GroupPath(keyPath, group))
        return false;
    if (!mConfig->HasGroup(group))
        return true;
    mChanged = true;
    return mConfig->DeleteGroup(group);
}
