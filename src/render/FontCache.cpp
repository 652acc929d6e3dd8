/*
 * Finds font files by face name through fontconfig and keeps a linked list of loaded GL fonts. A
 * request is looked up by its face list and, if new, appended and loaded by trying each
 * comma-separated face in turn. The first entry has a special role: it is the scene font, takes on
 * changes of the default face and supplies the texture state. Entries remember the resolution they
 * were built for and are rebuilt when it changes. The list is global state, which can be set aside
 * and later restored.
 */
#include "render/FontCache.h"

#include "kernel/FreedMemory.h"
#include "kernel/Messages.h"
#include "kernel/Paths.h"
#include "kernel/Strings.h"

#include <fontconfig/fontconfig.h>

#include <GL/gl.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <tuple>
#include <vector>

namespace
{
// The list owns its entries. They are freed by FreeFontCache, so pointers handed out last until
// then.
FontCacheEntry* gFirst = nullptr;
FontCacheEntry* gLast = nullptr;
std::string gDefaultFace = "Arial";
bool gDropBandsAsked = false;

std::string Lower(std::string s)
{
    // The cast matters because std::tolower is undefined for negative char values, which bytes
    // above 127 can be.
    for (char& c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool EqualNoCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && Lower(a) == Lower(b);
}

std::string Trim(const std::string& s)
{
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b])))
        ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1])))
        --e;
    return s.substr(b, e - b);
}

bool HasFontFileExtension(const std::string& name)
{
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos)
        return false;
    const std::string ext = Lower(name.substr(dot));
    return ext == ".ttf" || ext == ".fon" || ext == ".otf";
}

// One installed outline font as fontconfig lists it.
struct InstalledFont
{
    bool besideProgram = false;
    std::string family;  // lower case, the first family name
    std::string file;
    // These defaults stand when fontconfig gives no value: slant 0 and width 100 are its roman and
    // normal, while weight 0 is its thinnest, so a font without a weight is not taken as a regular
    // one.
    int weight = 0;
    int slant = 0;
    int width = 100;
};

// The Fonts folder beside the program joins fontconfig's fonts once.
std::string ProgramFontFolder()
{
    static std::string folder;
    static bool looked = false;
    if (!looked)
    {
        // Set before the search, so a missing folder is not looked for again; the empty string
        // then tells callers there is none.
        looked = true;
        if (FindProgramFile(folder, "Fonts", true))
            FcConfigAppFontAddDir(nullptr, reinterpret_cast<const FcChar8*>(folder.c_str()));
        else
            folder.clear();
    }
    return folder;
}

// Every scalable font, those beside the program first, then by family and file: a stable order.
std::vector<InstalledFont> ListInstalledFonts()
{
    // Has to come before FcFontList, or the program's own fonts would be missing from the first
    // listing.
    const std::string own = ProgramFontFolder();
    std::vector<InstalledFont> fonts;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_FILE, FC_WEIGHT, FC_SLANT, FC_WIDTH, nullptr);
    FcFontSet* set = FcFontList(nullptr, pattern, objects);
    for (int i = 0; set && i < set->nfont; ++i)
    {
        // The strings belong to the font set, so they are copied into the record before the set is
        // destroyed.
        FcChar8* family = nullptr;
        FcChar8* file = nullptr;
        if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &family) != FcResultMatch ||
            FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) != FcResultMatch)
            continue;
        InstalledFont font;
        font.family = Lower(reinterpret_cast<const char*>(family));
        font.file = reinterpret_cast<const char*>(file);
        font.besideProgram = !own.empty() && font.file.compare(0, own.size(), own) == 0;
        FcPatternGetInteger(set->fonts[i], FC_WEIGHT, 0, &font.weight);
        FcPatternGetInteger(set->fonts[i], FC_SLANT, 0, &font.slant);
        FcPatternGetInteger(set->fonts[i], FC_WIDTH, 0, &font.width);
        fonts.push_back(std::move(font));
    }
    if (set)
        FcFontSetDestroy(set);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    std::sort(fonts.begin(), fonts.end(), [](const InstalledFont& a, const InstalledFont& b) {
        // The first member is compared the other way round because false sorts before true, and
        // fonts beside the program should lead.
        return std::tie(b.besideProgram, a.family, a.file) < std::tie(a.besideProgram, b.family, b.file);
    });
    return fonts;
}

// The family fontconfig gives a name (aliases applied), empty when none.
std::string MatchedFamily(const char* name)
{
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name));
    // FcFontMatch expects both substitutions to have been made: the first applies the configured
    // aliases, the second fills in what the pattern leaves open.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    std::string family;
    FcChar8* value = nullptr;
    if (match && FcPatternGetString(match, FC_FAMILY, 0, &value) == FcResultMatch)
        family = Lower(reinterpret_cast<const char*>(value));
    if (match)
        FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return family;
}

bool IsUpright(const InstalledFont& f)
{
    return f.slant == FC_SLANT_ROMAN && f.width == FC_WIDTH_NORMAL;
}

// The regular and bold files of the first family (in list order) that the test accepts.
template <class Accept>
bool FindInFamilies(const std::vector<InstalledFont>& fonts, Accept accept, std::string& regular,
                    std::string& bold)
{
    for (const InstalledFont& f : fonts)
    {
        // A family is entered only through an upright face of book to medium weight, so families
        // with nothing but italic or bold files are passed over.
        if (!accept(f.family) || !IsUpright(f) || f.weight < FC_WEIGHT_BOOK || f.weight > FC_WEIGHT_MEDIUM)
            continue;
        // The regular style: the weight nearest the regular one.
        const InstalledFont* best = &f;
        // With a medium face (100) and a book face (75) the book one wins, being 5 away from
        // regular (80) rather than 20.
        for (const InstalledFont& g : fonts)
            if (g.family == f.family && IsUpright(g) && g.weight >= FC_WEIGHT_BOOK && g.weight <= FC_WEIGHT_MEDIUM &&
                std::abs(g.weight - FC_WEIGHT_REGULAR) < std::abs(best->weight - FC_WEIGHT_REGULAR))
                best = &g;
        regular = best->file;
        // A family without a heavier upright face uses its regular file for bold too.
        bold = regular;
        const InstalledFont* heavy = nullptr;
        // Nearness to bold (200) decides, not order: black at 210 is preferred to demibold at 180.
        for (const InstalledFont& g : fonts)
            if (g.family == f.family && IsUpright(g) && g.weight >= FC_WEIGHT_DEMIBOLD &&
                (!heavy || std::abs(g.weight - FC_WEIGHT_BOLD) < std::abs(heavy->weight - FC_WEIGHT_BOLD)))
                heavy = &g;
        if (heavy)
            bold = heavy->file;
        return true;
    }
    return false;
}

bool FindFaceFiles(const std::string& name, std::string& regular, std::string& bold)
{
    const std::vector<InstalledFont> fonts = ListInstalledFonts();
    const std::string key = Lower(name);
    // A prefix is enough, so "dejavu sans" also accepts "dejavu sans mono". Within either group of
    // the sorted list the exact name comes first, being shorter.
    if (FindInFamilies(fonts, [&](const std::string& family) { return family.compare(0, key.size(), key) == 0; },
                       regular, bold))
        return true;
    // Through fontconfig's aliases ("Arial" is Liberation Sans), unless all it offers is the
    // family any unknown name gets.
    const std::string family = MatchedFamily(name.c_str());
    // Fontconfig offers some family for almost any name, so the answer is compared with the one
    // for a name no font has. Equal answers mean the name was not really recognised.
    if (family.empty() || family == MatchedFamily("orvane-no-such-face"))
        return false;
    return FindInFamilies(fonts, [&](const std::string& f) { return f == family; }, regular, bold);
}

// The bold sibling of a font file: "bd" or else "b" before the extension, when one exists.
std::string GuessBoldFile(const std::string& file, const char* folder)
{
    // "arial.ttf" is tried as "arialbd.ttf" and then "arialb.ttf". The name must contain a dot,
    // which the caller's extension test ensures. If neither file is found, the last guess is
    // returned without a path.
    const size_t dot = file.rfind('.');
    const std::string stem = file.substr(0, dot), ext = file.substr(dot);
    std::string guess, path;
    for (const char* insert : {"bd", "b"})
    {
        guess = stem + insert + ext;
        if (FindFontPath(path, guess.c_str(), folder))
            return path;
    }
    return guess;
}
}  // namespace

bool FindFontFiles(const char* name, const char* folder, std::string& regular, std::string& bold)
{
    regular.clear();
    bold.clear();
    const std::string trimmed = name ? Trim(name) : std::string();
    if (trimmed.empty())
        return false;
    if (HasFontFileExtension(trimmed))
    {
        // A file name is passed back as given without checking that it exists; ResolveFontPath
        // does that through FindFontPath.
        regular = trimmed;
        bold = GuessBoldFile(trimmed, folder);
        return true;
    }
    return FindFaceFiles(trimmed, regular, bold);
}

bool FindFontPath(std::string& out, const char* file, const char* folder)
{
    out.clear();
    if (!file || !*file || Trim(file).empty())
        return false;
    // An absolute path is not searched for elsewhere, and out holds it even when the answer is
    // false.
    if (file[0] == '/')
    {
        out = file;
        return PathExists(file);
    }
    if (folder && *folder)
    {
        const std::string relative = std::string(folder) + "/" + file;
        if (FindProgramFile(out, relative.c_str(), false))
            return true;
    }
    // The system's font folders stand in for the one font folder of other systems.
    for (const char* dir : {"/usr/share/fonts/truetype", "/usr/local/share/fonts", "/usr/share/fonts"})
    {
        const std::string candidate = std::string(dir) + "/" + file;
        if (PathExists(candidate.c_str()))
        {
            out = candidate;
            return true;
        }
    }
    // A bare file name anywhere fontconfig knows.
    for (const InstalledFont& f : ListInstalledFonts())
    {
        const size_t slash = f.file.rfind('/');
        // A path without a slash gives npos, and npos + 1 wraps to 0, so the whole name is
        // compared.
        if (EqualNoCase(f.file.substr(slash + 1), file))
        {
            out = f.file;
            return true;
        }
    }
    return false;
}

bool ResolveFontPath(std::string& out, const char* face, const char* folder)
{
    std::string regular, bold;
    out.clear();
    // For a face name the regular file is the path fontconfig listed, so the second step usually
    // just confirms that it exists; for a file name it does the searching.
    return FindFontFiles(face, folder, regular, bold) && FindFontPath(out, regular.c_str(), folder);
}

// ---- The cache ----

bool FontCacheEntry::Load(bool force)
{
    if (mFlags & kLoaded)
    {
        if (!force)
            return true;
        Unload();
    }
    // A failure is remembered so that repeated calls neither search again nor repeat the message.
    // A forced load or Unload clears it.
    if ((mFlags & kFailed) && !force)
        return false;
    mFlags &= ~kFailed;
    // Recorded even if the load then fails, so that the comparison with the current resolution
    // triggers one retry per change rather than one per call.
    mResolution = GetFontResolution();
    mFont.SetGlyphCapacity(mGlyphCapacity);
    size_t start = 0;
    // An empty list or a trailing comma gives an empty face, which is skipped; the next start then
    // lies past the end and stops the loop.
    while (start <= mFaceList.size())
    {
        size_t end = mFaceList.find(',', start);
        if (end == std::string::npos)
            end = mFaceList.size();
        const std::string face = Trim(mFaceList.substr(start, end - start));
        if (!face.empty() && mFont.CreateFonts(GLFont::kTexture, mSize, 0.0f, mResolution, "Fonts", face.c_str(),
                                               face.c_str(), nullptr, nullptr, DefaultCharacterSet))
        {
            mFlags |= kLoaded;
            // Notes where the successful face stands in the list. If "Foo, Arial" loads its second
            // face, the offset is 5, past the comma and the blank, and the length is 5.
            size_t skip = start;
            while (skip < end && std::isspace(static_cast<unsigned char>(mFaceList[skip])))
                ++skip;
            mLoadedFace = skip;
            mLoadedFaceLength = face.size();
            return true;
        }
        start = end + 1;
    }
    mFlags |= kFailed;
    ErrorMessage("Can't load font \"%s\".  Make sure you have it installed.", mFaceList.c_str());
    return false;
}

void FontCacheEntry::Unload()
{
    mFont.Clear();
    // Dropping the failure flag as well lets the next plain Load try again.
    mFlags &= ~(kLoaded | kFailed);
}

FontCacheEntry* GetCachedFont(const char* name, int len)
{
    // A negative len means the name is zero-terminated, and a null name counts as empty.
    const std::string given = name ? (len < 0 ? std::string(name) : std::string(name, size_t(len))) : std::string();
    for (FontCacheEntry* e = gFirst; e; e = e->next)
    {
        if (EqualNoCase(e->mFaceList, given))
        {
            // The entry is rebuilt in place, so pointers to it stay good across a change of
            // resolution.
            if (e->mResolution != GetFontResolution())
                e->Load(true);
            return e;
        }
    }
    auto* entry = new FontCacheEntry;
    // The caller's list: leading blanks skipped, cut at a double quote, trailing blanks dropped.
    std::string list = given;
    const size_t quote = list.find('"');
    if (quote != std::string::npos)
        list.resize(quote);
    size_t b = 0;
    while (b < list.size() && std::isspace(static_cast<unsigned char>(list[b])))
        ++b;
    list = list.substr(b);
    while (!list.empty() && std::isspace(static_cast<unsigned char>(list.back())))
        list.pop_back();
    entry->mFaceList = list;
    // The size is fixed when the entry is made; a later change of the global size does not reach
    // it from here.
    entry->mSize = GetGlobalFontSize();
    entry->mResolution = GetFontResolution();
    entry->mGlyphCapacity = int(std::strlen(DefaultCharacterSet));
    // Appending leaves the first entry in its role as the scene font.
    ListAppend(entry, gFirst, gLast);
    // The entry is returned even when loading fails, so the result is not null and callers have to
    // check whether its font is valid.
    entry->Load(false);
    return entry;
}

GLFont* GetCachedGLFont(const char* name, int len)
{
    return &GetCachedFont(name, len)->mFont;
}

FontCacheEntry* GetFirstFontCacheEntry()
{
    return gFirst;
}

const std::string& GetDefaultFontFace()
{
    return gDefaultFace;
}

void SetDefaultFontFace(const char* name)
{
    const std::string face = name ? name : "";
    if (EqualNoCase(face, gDefaultFace))
        return;
    gDefaultFace = face;
    // The first entry is renamed rather than replaced, keeping pointers to it good. Nothing is
    // loaded here; GetSceneFont does that on its next call. The failure flag is cleared separately
    // because an entry that failed has no valid font and skips Unload.
    if (gFirst)
    {
        gFirst->mFaceList = face;
        if (gFirst->mFont.IsValid())
            gFirst->Unload();
        gFirst->mFlags &= ~FontCacheEntry::kFailed;
    }
}

void FreeFontCache()
{
    while (gFirst)
    {
        FontCacheEntry* entry = gFirst;
        ListRemove(entry, gFirst, gLast);
        delete entry;
    }
}

void AskToDropUnusedFontBands()
{
    gDropBandsAsked = true;
}

int DropUnusedFontBandsIfAsked()
{
    if (!gDropBandsAsked)
        return 0;
    // Cleared first, so one request leads to one pass over the cache.
    gDropBandsAsked = false;
    int dropped = 0;
    for (FontCacheEntry* entry = gFirst; entry; entry = entry->next)
        dropped += entry->mFont.DropUnusedBands();
    // The heap is asked to hand memory back only when some bands really went.
    if (dropped > 0)
        AskToHandBackFreedMemory();
    return dropped;
}

void ApplyFontTextureState()
{
    if (gFirst)
        gFirst->mFont.ApplyTextureState();
    else
        glDisable(GL_TEXTURE_2D);
}

std::vector<std::string> ListFontFamilies(bool trueTypeOnly)
{
    // Called for its effect alone: it makes the program's own fonts known to fontconfig before the
    // listing.
    ProgramFontFolder();
    std::vector<std::string> families;
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_FONTFORMAT, nullptr);
    FcFontSet* set = FcFontList(nullptr, pattern, objects);
    for (int i = 0; set && i < set->nfont; ++i)
    {
        FcChar8* family = nullptr;
        if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &family) != FcResultMatch)
            continue;
        FcChar8* format = nullptr;
        // A font that states no format is left out when only TrueType is wanted, and the
        // comparison runs only once format has been filled in.
        if (trueTypeOnly && (FcPatternGetString(set->fonts[i], FC_FONTFORMAT, 0, &format) != FcResultMatch ||
                             std::strcmp(reinterpret_cast<const char*>(format), "TrueType") != 0))
            continue;
        families.emplace_back(reinterpret_cast<const char*>(family));
    }
    if (set)
        FcFontSetDestroy(set);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    // std::string compares as unsigned bytes.
    std::sort(families.begin(), families.end());
    // std::unique removes neighbouring duplicates only, so it depends on the sort above; a family
    // appears once per style file before this.
    families.erase(std::unique(families.begin(), families.end()), families.end());
    return families;
}

GLFont* GetSceneFont()
{
    // With an empty cache this creates the first entry from the default face.
    FontCacheEntry* entry = gFirst ? gFirst : GetCachedFont(gDefaultFace.c_str());
    // A new glyph resolution rebuilds the glyphs here, where the pane's GL context is current.
    if ((entry->mFlags & (FontCacheEntry::kLoaded | FontCacheEntry::kFailed)) &&
        entry->mResolution != GetFontResolution())
        entry->Load(true);
    // Loads an entry that was unloaded, for instance by a new default face. One that has failed is
    // not tried again, and the caller gets null.
    if (!entry->mFont.IsValid() && !(entry->mFlags & FontCacheEntry::kFailed))
        entry->Load(false);
    return entry->mFont.IsValid() ? &entry->mFont : nullptr;
}

FontCacheSwap SetFontCacheAside()
{
    // The entries are neither freed nor changed; until the restore they are reachable only through
    // the returned value, and new requests build a separate cache.
    FontCacheSwap saved{gFirst, gLast};
    gFirst = gLast = nullptr;
    return saved;
}

void RestoreFontCache(const FontCacheSwap& saved)
{
    // Whatever was cached in the meantime is freed before the saved list returns. Each saved value
    // may be restored once: a second time would free the very entries it then puts back.
    FreeFontCache();
    gFirst = saved.first;
    gLast = saved.last;
}
