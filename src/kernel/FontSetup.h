#pragma once

#include "kernel/LinkNode.h"

#include <cstdint>
#include <string>

// A named copy of the settings of text in the scene (font, glyph resolution, size and what it is
// proportional to, colour, and how face, edge and vertex texts are placed). "<Default>" and
// "<Screen>" always exist; the user's own set-ups are kept in the settings file between runs. The
// program-wide list owns every set-up.
class FontSetup : public LinkNode<FontSetup>
{
public:
    FontSetup() { SetDefaults(); }
    void SetDefaults();
    // Every field but the name and the links.
    void CopyValues(const FontSetup& other);

    std::string mName;  // empty for the Font Options dialog's working copy
    std::string mFontName;
    int32_t mResolution = 48;
    double mSize = 1.0;
    uint32_t mColor = 0xFFFFFF;  // 0x00BBGGRR
    bool mAutoColor = true;
    // 0 "Screen", 1 "Inverse square root of number of edges", 2 "Edge length", 3 "Model radius".
    int32_t mSizeMode = 1;
    // Placement words of face, edge and vertex texts (the low four bits the orientation code, then
    // the keep-size, keep-upright and keep-left-to-right bits).
    uint32_t mEntity[3] = {0x601, 0x602, 0x600};
};

// Empties the list and makes "<Default>" and "<Screen>".
void ResetFontSetups();
// Deletes every set-up (at exit).
void FreeFontSetups();
FontSetup* GetFirstFontSetup();
// The set-up of exactly that name, or null.
FontSetup* FindFontSetup(const std::string& name);
bool IsBuiltInFontSetup(const std::string& name);
// Appends a new set-up of that name with the default values.
FontSetup* AppendFontSetup(const std::string& name);
// Unlinks and deletes it.
void DeleteFontSetup(FontSetup* setup);

// The name of a set-up's group in the settings file: the store compares group names without regard
// to letter case, set-up names compare exactly, so capitals and characters a group name cannot hold
// are escaped ("^" before a capital's small letter, "~" and two hex digits for the others).
std::string FontSetupKeyName(const std::string& name);
// The set-up name of a group; false for a group name that no set-up name gives.
bool FontSetupNameFromKey(const std::string& key, std::string& name);

// The program's current text settings as a set-up (without name), and back. The font name and
// resolution are not among them: the caller adds those from the font cache.
void CaptureTextSettings(FontSetup& setup);
void ApplyTextSettings(const FontSetup& setup);
