/*
 * Answers which image and video types a dialog offers for a mask, and translates between the
 * numberings built on one table. A row number is a place in the table, a filter index counts the
 * rows matching the mask, and a type index counts only those with a short name. The conversions
 * walk the table in order with the same ImageTypeMatches test that BuildImageFilter uses, which
 * keeps their indices in step with the filter string. The extension functions work on the text of
 * the path and never touch the disk.
 */
#include "render/ImageFileTypes.h"

#include "kernel/Strings.h"

#include <strings.h>

// Row order fixes the filter and type indices, so moving or inserting a row shifts any index kept
// elsewhere. The count must equal the number of rows: spare ones would have null names, which
// IsGathering would pass to strncasecmp.
const ImageFileType kImageFileTypes[kImageFileTypeCount] = {
    {"All Image Files", "",
     "*.dds;*.gif;*.ico;*.jng;*.jpg;*.jpeg;*.jpe;*.jif;*.pcd;*.png;*.psd;*.pbm;*.pgm;*.ppm;*.ras;*.sgi;*.tga;*.targa;"
     "*.tif;*.tiff;*.bmp;*.wbmp;*.xbm;*.xpm;*.pcx",
     0x5},
    {"All Image Files", "",
     "*.gif;*.ico;*.jpg;*.jpeg;*.jpe;*.jif;*.png;*.pbm;*.pgm;*.ppm;*.tga;*.targa;*.tif;*.tiff;*.bmp;*.wbmp;*.xpm", 0x9},
    {"All Video Files", "", "*.avi", 0xA},
    {"All Image/Video Files", "",
     "*.avi;*.dds;*.gif;*.ico;*.jng;*.jpg;*.jpeg;*.jpe;*.jif;*.pcd;*.png;*.psd;*.pbm;*.pgm;*.ppm;*.ras;*.sgi;*.tga;"
     "*.targa;*.tif;*.tiff;*.bmp;*.wbmp;*.xbm;*.xpm;*.pcx",
     0x7},
    {"All Image/Video Files", "",
     "*.avi;*.gif;*.ico;*.jpg;*.jpeg;*.jpe;*.jif;*.png;*.pbm;*.pgm;*.ppm;*.tga;*.targa;*.tif;*.tiff;*.bmp;*.wbmp;*.xpm",
     0xB},
    {"AVI Video (*.avi)", "AVI", "*.avi", 0xA},
    {"DirectDraw Surface (*.dds)", "DDS", "*.dds", 0x5},
    {"GIF (*.gif)", "GIF", "*.gif", 0xD},
    {"Icon (*.ico)", "ICO", "*.ico", 0xD},
    {"JNG (*.jng)", "JNG", "*.jng", 0x5},
    {"JPEG (*.jpg,*.jpeg,*.jpe,*.jif)", "JPEG", "*.jpg;*.jpeg;*.jpe;*.jif", 0xD},
    {"Kodak PhotoCD (*.pcd)", "PCD", "*.pcd", 0x5},
    {"PNG (*.png)", "PNG", "*.png", 0xD},
    {"Photoshop (*.psd)", "PSD", "*.psd", 0x5},
    {"Portable Bitmap (*.pbm)", "PBM", "*.pbm", 0xD},
    {"Portable Greymap (*.pgm)", "PGM", "*.pgm", 0xD},
    {"Portable Pixmap (*.ppm)", "PPM", "*.ppm", 0xD},
    {"Sun Rasterfile (*.ras)", "RAS", "*.ras", 0x5},
    {"Silicon Graphics (*.sgi)", "SGI", "*.sgi", 0x5},
    {"Targa (*.tga,*.targa)", "Targa", "*.tga;*.targa", 0xD},
    {"Tiff (*.tif,*.tiff)", "Tiff", "*.tif;*.tiff", 0xD},
    {"Windows Bitmap (*.bmp)", "BMP", "*.bmp", 0xD},
    {"Wireless Bitmap (*.wbmp)", "WBMP", "*.wbmp", 0xD},
    {"X11 Bitmap (*.xbm)", "XBM", "*.xbm", 0x5},
    {"X11 Pixmap (*.xpm)", "XPM", "*.xpm", 0xD},
    {"ZSoft Paintbrush (*.pcx)", "PCX", "*.pcx", 0x5},
    {"All Files (*.*)", "", "*.*", 0xF},
};

namespace
{
bool HasPrefixNoCase(const char* text, const char* prefix)
{
    return strncasecmp(text, prefix, std::char_traits<char>::length(prefix)) == 0;
}

// This includes "All Files", which ImageTypeMatches then has to exempt by name.
bool IsGathering(int row)
{
    return HasPrefixNoCase(kImageFileTypes[row].name, "All ");
}

bool KindAndAccess(int bits)
{
    // One shared kind bit and one shared access bit are both needed. DDS (0x5) under the save mask
    // (0xB) shares only 0x1, the image bit, so it is not offered for saving.
    return (bits & 0x3) && (bits & 0xC);
}

int MatchingRowAt(int filterIndex, int mask)
{
    if (filterIndex < 0)
        return -1;
    int n = 0;
    // The counter moves only on matching rows, since && skips n++ for the others.
    for (int row = 0; row < kImageFileTypeCount; ++row)
        if (ImageTypeMatches(row, mask) && n++ == filterIndex)
            return row;
    return -1;
}

std::string::size_type ExtensionStart(const std::string& path)
{
    const auto dot = path.rfind('.');
    const auto slash = path.find_last_of('/');
    // A dot before the last slash belongs to a folder: "/a.b/pic" has no extension, so the end of
    // the path is returned.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return path.size();
    return dot;
}
}  // namespace

// Example with the open mask 0x5: the first "All Image Files" row (0x5) is offered, while the
// first "All Image/Video Files" row (0x7) is dropped because video was not asked for.
bool ImageTypeMatches(int row, int mask)
{
    if (row < 0 || row >= kImageFileTypeCount)
        return false;
    const int flags = kImageFileTypes[row].flags;
    if (!KindAndAccess(mask & flags))
        return false;
    // A gathering row stands for all its kinds at once: offered only where all of them are wanted.
    if (IsGathering(row) && !HasPrefixNoCase(kImageFileTypes[row].name, "All Files"))
        return (flags & mask) == flags;
    return true;
}

std::string BuildImageFilter(int mask)
{
    std::string filter;
    for (int row = 0; row < kImageFileTypeCount; ++row)
        if (ImageTypeMatches(row, mask))
        {
            filter += kImageFileTypes[row].name;
            filter += '|';
            filter += kImageFileTypes[row].patterns;
            filter += '|';
        }
    // The extra bar ends the list; a mask that matches nothing yields just this one.
    filter += '|';
    return filter;
}

bool ImageTypeHasShortName(int row, int mask)
{
    if (row < 0 || row >= kImageFileTypeCount)
        return false;
    return KindAndAccess(mask & kImageFileTypes[row].flags) && !IsBlank(kImageFileTypes[row].shortName);
}

const char* GetImageTypeShortName(int n, int mask)
{
    // n drops only on rows with a short name. Under the save mask, 0 is AVI, 1 is GIF and 2 is
    // ICO; a negative n never reaches zero and ends in null.
    for (int row = 0; row < kImageFileTypeCount; ++row)
        if (ImageTypeHasShortName(row, mask) && n-- == 0)
            return kImageFileTypes[row].shortName;
    return nullptr;
}

int FilterIndexToTypeIndex(int n, int mask)
{
    const int target = MatchingRowAt(n, mask);
    if (target < 0 || !ImageTypeHasShortName(target, mask))
        return -1;
    // Counts the short-named entries ahead of the target. Under the save mask, filter entry 4 is
    // GIF, with three gathering entries and AVI before it, so the type index is 1.
    int index = 0;
    for (int row = 0; row < target; ++row)
        if (ImageTypeMatches(row, mask) && ImageTypeHasShortName(row, mask))
            ++index;
    return index;
}

int TypeIndexToFilterIndex(int n, int mask)
{
    if (n < 0)
        return -1;
    int filter = 0;
    for (int row = 0; row < kImageFileTypeCount; ++row)
    {
        if (!ImageTypeMatches(row, mask))
            continue;
        // This reverses FilterIndexToTypeIndex: under the save mask, type 1 passes three gathering
        // entries and AVI, and returns 4.
        if (ImageTypeHasShortName(row, mask) && n-- == 0)
            return filter;
        ++filter;
    }
    return -1;
}

bool MatchesExtensionList(const std::string& path, const char* patterns)
{
    const std::string ext = path.substr(ExtensionStart(path));
    const char* p = patterns;
    while (p && *p)
    {
        const char* end = p;
        while (*end && *end != ';')
            ++end;
        // Skipping the star leaves ".jpg" to compare with the path's extension, dot included.
        // Comparing lengths as well stops ".jpe" from matching ".jpeg". "*.*" is no wildcard here:
        // it matches only a literal ".*".
        const char* start = *p == '*' ? p + 1 : p;
        if (size_t(end - start) == ext.size() && strncasecmp(start, ext.c_str(), ext.size()) == 0)
            return true;
        p = *end ? end + 1 : end;
    }
    return false;
}

int GetImageFilterIndex(const std::string& path, int mask)
{
    int filter = 0;
    for (int row = 0; row < kImageFileTypeCount; ++row)
    {
        if (!ImageTypeMatches(row, mask))
            continue;
        // Gathering rows cannot be the answer but still take up an index: under the save mask
        // "a.JPEG" gives 6.
        if (!IsGathering(row) && MatchesExtensionList(path, kImageFileTypes[row].patterns))
            return filter;
        ++filter;
    }
    return -1;
}

void AddImageExtension(std::string& path, int filterIndex, int mask)
{
    const int row = MatchingRowAt(filterIndex, mask);
    if (row < 0 || IsGathering(row) || MatchesExtensionList(path, kImageFileTypes[row].patterns))
        return;
    std::string first = kImageFileTypes[row].patterns;
    first = first.substr(0, first.find(';'));
    if (first.rfind("*.", 0) == 0)
        first.erase(0, 2);
    // With the JPEG entry, "pic.bmp" and "pic" both become "pic.jpg", while "pic.jpeg" has already
    // returned above. Whatever follows the last dot counts as the extension, so "shot.v2" becomes
    // "shot.jpg" too.
    path.erase(ExtensionStart(path));
    path += '.';
    path += first;
}
