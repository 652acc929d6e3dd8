#include "kernel/FontSetup.h"

#include "kernel/RenderSettings.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace
{
FontSetup* gFirstFont = nullptr;
FontSetup* gLastFont = nullptr;

constexpr const char* kDefaultName = "<Default>";
constexpr const char* kScreenName = "<Screen>";

uint32_t ColorByte(float channel)
{
    return uint32_t(std::lround(std::fmin(std::fmax(channel, 0.0f), 1.0f) * 255.0f));
}

bool KeepsAsIs(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ' || c == '<' || c == '>' || c == '-' ||
           c == '_' || c == '.' || c == '(' || c == ')';
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    c = char(std::tolower(static_cast<unsigned char>(c)));
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}
}  // namespace

void FontSetup::SetDefaults()
{
    mFontName = "Arial";
    mResolution = 48;
    mSize = 1.0;
    const float* title = GetRenderSettings().sceneTextColor;
    mColor = ColorByte(title[0]) | ColorByte(title[1]) << 8 | ColorByte(title[2]) << 16;
    mAutoColor = true;
    mSizeMode = 1;
    mEntity[0] = 0x601;
    mEntity[1] = 0x602;
    mEntity[2] = 0x600;
}

void FontSetup::CopyValues(const FontSetup& other)
{
    mFontName = other.mFontName;
    mResolution = other.mResolution;
    mSize = other.mSize;
    mColor = other.mColor;
    mAutoColor = other.mAutoColor;
    mSizeMode = other.mSizeMode;
    for (int i = 0; i < 3; ++i)
        mEntity[i] = other.mEntity[i];
}

void FreeFontSetups()
{
    while (gFirstFont)
        DeleteFontSetup(gFirstFont);
}

void ResetFontSetups()
{
    FreeFontSetups();
    AppendFontSetup(kDefaultName);
    FontSetup* screen = AppendFontSetup(kScreenName);
    screen->mSizeMode = 0;
    for (uint32_t& word : screen->mEntity)
        word = 0x703;
}

FontSetup* GetFirstFontSetup()
{
    return gFirstFont;
}

FontSetup* FindFontSetup(const std::string& name)
{
    for (FontSetup* s = gFirstFont; s; s = s->next)
        if (s->mName == name)
            return s;
    return nullptr;
}

bool IsBuiltInFontSetup(const std::string& name)
{
    return name == kDefaultName || name == kScreenName;
}

FontSetup* AppendFontSetup(const std::string& name)
{
    auto* setup = new FontSetup;
    setup->mName = name;
    ListAppend(setup, gFirstFont, gLastFont);
    return setup;
}

void DeleteFontSetup(FontSetup* setup)
{
    if (!setup)
        return;
    ListRemove(setup, gFirstFont, gLastFont);
    delete setup;
}

std::string FontSetupKeyName(const std::string& name)
{
    std::string key;
    for (char c : name)
    {
        if (c >= 'A' && c <= 'Z')
        {
            key += '^';
            key += char(c - 'A' + 'a');
        }
        else if (KeepsAsIs(c))
            key += c;
        else
        {
            char hex[4];
            std::snprintf(hex, sizeof hex, "~%02x", unsigned(static_cast<unsigned char>(c)));
            key += hex;
        }
    }
    return key;
}

bool FontSetupNameFromKey(const std::string& key, std::string& name)
{
    name.clear();
    for (size_t i = 0; i < key.size(); ++i)
    {
        const char c = key[i];
        if (c == '^')
        {
            if (i + 1 >= key.size())
                return false;
            const char letter = char(std::tolower(static_cast<unsigned char>(key[++i])));
            if (letter < 'a' || letter > 'z')
                return false;
            name += char(letter - 'a' + 'A');
        }
        else if (c == '~')
        {
            if (i + 2 >= key.size() || HexValue(key[i + 1]) < 0 || HexValue(key[i + 2]) < 0)
                return false;
            name += char(HexValue(key[i + 1]) * 16 + HexValue(key[i + 2]));
            i += 2;
        }
        else
            name += char(std::tolower(static_cast<unsigned char>(c)));
    }
    return !name.empty();
}

void CaptureTextSettings(FontSetup& setup)
{
    const RenderSettings& r = GetRenderSettings();
    setup.mColor = ColorByte(r.sceneTextColor[0]) | ColorByte(r.sceneTextColor[1]) << 8 |
                   ColorByte(r.sceneTextColor[2]) << 16;
    setup.mAutoColor = r.textAutoColor;
    setup.mSize = r.textSize;
    setup.mSizeMode = r.textSizeMode;
    setup.mEntity[0] = r.faceTextSettings;
    setup.mEntity[1] = r.edgeTextSettings;
    setup.mEntity[2] = r.vertexTextSettings;
}

void ApplyTextSettings(const FontSetup& setup)
{
    RenderSettings& r = GetRenderSettings();
    for (int i = 0; i < 3; ++i)
        r.sceneTextColor[i] = float((setup.mColor >> (8 * i)) & 0xFF) / 255.0f;
    r.textAutoColor = setup.mAutoColor;
    r.textSize = setup.mSize;
    r.textSizeMode = setup.mSizeMode;
    // A size fixed on the screen keeps every text's size on the screen.
    uint32_t words[3];
    for (int i = 0; i < 3; ++i)
        words[i] = setup.mSizeMode == 0 ? setup.mEntity[i] | 0x100 : setup.mEntity[i] & ~0x100u;
    r.faceTextSettings = words[0];
    r.edgeTextSettings = words[1];
    r.vertexTextSettings = words[2];
}
