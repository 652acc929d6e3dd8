// FreeImage and the many image libraries it brings (OpenEXR, raw camera files, JPEG XR, ...) are
// loaded by the first image call, not with the program: a start reads and writes no image. Each
// FreeImage function the program calls is defined here and passes the call on to the library's
// own; one not listed here does not link (the program is not linked to FreeImage itself).

#include <FreeImage.h>

#include <dlfcn.h>
#include <type_traits>

namespace
{
// The operator # quotes its argument as written, so the value goes through a second macro, which
// has it expanded first. A major version of 3 gives "3" and the file name "libfreeimage.so.3"; a
// single macro would put the name FREEIMAGE_MAJOR_VERSION itself in the quotes.
#define ORVANE_STRINGIFY_VALUE(x) #x
#define ORVANE_STRINGIFY(x) ORVANE_STRINGIFY_VALUE(x)

// Null stands both for a library that could not be opened and for one that lacks this symbol. A
// library without one of the functions therefore disables that call alone, and the others keep
// working.
void* LibrarySymbol(const char* name)
{
    // A local static is set once, even when several threads make the first call together, and a
    // failed open is kept as null and not tried again. The handle is never closed, since the
    // wrappers keep addresses inside the library until the program ends. RTLD_NOW resolves the
    // library's functions here, so an unresolved one shows as a null handle instead of ending the
    // program in a later call; RTLD_LOCAL keeps its symbols from serving libraries loaded
    // afterwards.
    static void* const library =
        dlopen("libfreeimage.so." ORVANE_STRINGIFY(FREEIMAGE_MAJOR_VERSION), RTLD_NOW | RTLD_LOCAL);
    // Searching by handle looks in the library and what it depends on, not in the program. That
    // matters because the program defines functions of the same names: a global search could
    // return the wrapper itself, which would then call itself without end.
    return library ? dlsym(library, name) : nullptr;
}

// What a call answers when the library is missing: no image, no format, nothing done.
template <class Result>
Result Missing()
{
    // The format needs a branch of its own because a zeroed FREE_IMAGE_FORMAT is FIF_BMP, a real
    // format. Other results become null, zero or FALSE, and for void neither branch applies, so
    // the function just ends.
    if constexpr (std::is_same_v<Result, FREE_IMAGE_FORMAT>)
        return FIF_UNKNOWN;
    else if constexpr (!std::is_void_v<Result>)
        return Result{};
}
}  // namespace

// Defines one exported function that looks up its namesake on its first call and keeps the
// address, or the null, for later ones. The pointer type comes from the declaration in
// FreeImage.h, so a parameter list that differs from the header does not compile. Both params and
// args bring their own parentheses: they hold the commas together as one macro argument, and args
// then serves directly as the call's argument list. Returning the call's result is valid for void
// functions too.
#define ORVANE_FREEIMAGE_CALL(result, name, params, args)                                                         \
    extern "C" result DLL_CALLCONV name params                                                                    \
    {                                                                                                              \
        static const auto library = reinterpret_cast<decltype(&name)>(LibrarySymbol(#name));                      \
        if (!library)                                                                                              \
            return Missing<result>();                                                                              \
        return library args;                                                                                       \
    }

// In a new entry args must repeat the parameter names in their order: swapping red_mask and
// blue_mask here would still compile and exchange the two. Default values stay in the header, as
// C++ does not let a second declaration repeat them.
ORVANE_FREEIMAGE_CALL(FIBITMAP*, FreeImage_Allocate, (int width, int height, int bpp, unsigned red_mask,
                      unsigned green_mask, unsigned blue_mask),
                      (width, height, bpp, red_mask, green_mask, blue_mask))
ORVANE_FREEIMAGE_CALL(void, FreeImage_AppendPage, (FIMULTIBITMAP* bitmap, FIBITMAP* data), (bitmap, data))
ORVANE_FREEIMAGE_CALL(FIBITMAP*, FreeImage_Clone, (FIBITMAP* dib), (dib))
ORVANE_FREEIMAGE_CALL(BOOL, FreeImage_CloseMultiBitmap, (FIMULTIBITMAP* bitmap, int flags), (bitmap, flags))
ORVANE_FREEIMAGE_CALL(FIBITMAP*, FreeImage_ColorQuantize, (FIBITMAP* dib, FREE_IMAGE_QUANTIZE quantize),
                      (dib, quantize))
ORVANE_FREEIMAGE_CALL(FIBITMAP*, FreeImage_ConvertFromRawBits, (BYTE* bits, int width, int height, int pitch,
                      unsigned bpp, unsigned red_mask, unsigned green_mask, unsigned blue_mask, BOOL topdown),
                      (bits, width, height, pitch, bpp, red_mask, green_mask, blue_mask, topdown))
ORVANE_FREEIMAGE_CALL(FIBITMAP*, FreeImage_ConvertTo24Bits, (FIBITMAP* dib), (dib))
ORVANE_FREEIMAGE_CALL(FIBITMAP*, FreeImage_ConvertTo32Bits, (FIBITMAP* dib), (dib))
ORVANE_FREEIMAGE_CALL(FIBITMAP*, FreeImage_ConvertTo8Bits, (FIBITMAP* dib), (dib))
ORVANE_FREEIMAGE_CALL(FIBITMAP*, FreeImage_ConvertToGreyscale, (FIBITMAP* dib), (dib))
ORVANE_FREEIMAGE_CALL(FIBITMAP*, FreeImage_ConvertToStandardType, (FIBITMAP* src, BOOL scale_linear),
                      (src, scale_linear))
ORVANE_FREEIMAGE_CALL(FITAG*, FreeImage_CreateTag, (void), ())
ORVANE_FREEIMAGE_CALL(void, FreeImage_DeleteTag, (FITAG* tag), (tag))
ORVANE_FREEIMAGE_CALL(BOOL, FreeImage_FIFSupportsReading, (FREE_IMAGE_FORMAT fif), (fif))
ORVANE_FREEIMAGE_CALL(unsigned, FreeImage_GetBPP, (FIBITMAP* dib), (dib))
ORVANE_FREEIMAGE_CALL(unsigned, FreeImage_GetBlueMask, (FIBITMAP* dib), (dib))
ORVANE_FREEIMAGE_CALL(FREE_IMAGE_COLOR_TYPE, FreeImage_GetColorType, (FIBITMAP* dib), (dib))
ORVANE_FREEIMAGE_CALL(unsigned, FreeImage_GetColorsUsed, (FIBITMAP* dib), (dib))
ORVANE_FREEIMAGE_CALL(FREE_IMAGE_FORMAT, FreeImage_GetFIFFromFilename, (const char* filename), (filename))
ORVANE_FREEIMAGE_CALL(FREE_IMAGE_FORMAT, FreeImage_GetFileType, (const char* filename, int size), (filename, size))
ORVANE_FREEIMAGE_CALL(unsigned, FreeImage_GetGreenMask, (FIBITMAP* dib), (dib))
ORVANE_FREEIMAGE_CALL(unsigned, FreeImage_GetHeight, (FIBITMAP* dib), (dib))
ORVANE_FREEIMAGE_CALL(FREE_IMAGE_TYPE, FreeImage_GetImageType, (FIBITMAP* dib), (dib))
ORVANE_FREEIMAGE_CALL(RGBQUAD*, FreeImage_GetPalette, (FIBITMAP* dib), (dib))
ORVANE_FREEIMAGE_CALL(BOOL, FreeImage_GetPixelColor, (FIBITMAP* dib, unsigned x, unsigned y, RGBQUAD* value),
                      (dib, x, y, value))
ORVANE_FREEIMAGE_CALL(BOOL, FreeImage_GetPixelIndex, (FIBITMAP* dib, unsigned x, unsigned y, BYTE* value),
                      (dib, x, y, value))
ORVANE_FREEIMAGE_CALL(unsigned, FreeImage_GetRedMask, (FIBITMAP* dib), (dib))
ORVANE_FREEIMAGE_CALL(BYTE*, FreeImage_GetScanLine, (FIBITMAP* dib, int scanline), (dib, scanline))
ORVANE_FREEIMAGE_CALL(unsigned, FreeImage_GetTransparencyCount, (FIBITMAP* dib), (dib))
ORVANE_FREEIMAGE_CALL(BYTE*, FreeImage_GetTransparencyTable, (FIBITMAP* dib), (dib))
ORVANE_FREEIMAGE_CALL(int, FreeImage_GetTransparentIndex, (FIBITMAP* dib), (dib))
ORVANE_FREEIMAGE_CALL(unsigned, FreeImage_GetWidth, (FIBITMAP* dib), (dib))
ORVANE_FREEIMAGE_CALL(BOOL, FreeImage_IsTransparent, (FIBITMAP* dib), (dib))
ORVANE_FREEIMAGE_CALL(FIBITMAP*, FreeImage_Load, (FREE_IMAGE_FORMAT fif, const char* filename, int flags),
                      (fif, filename, flags))
ORVANE_FREEIMAGE_CALL(FIMULTIBITMAP*, FreeImage_OpenMultiBitmap, (FREE_IMAGE_FORMAT fif, const char* filename,
                      BOOL create_new, BOOL read_only, BOOL keep_cache_in_memory, int flags),
                      (fif, filename, create_new, read_only, keep_cache_in_memory, flags))
ORVANE_FREEIMAGE_CALL(FIBITMAP*, FreeImage_Rescale, (FIBITMAP* dib, int dst_width, int dst_height,
                      FREE_IMAGE_FILTER filter),
                      (dib, dst_width, dst_height, filter))
ORVANE_FREEIMAGE_CALL(BOOL, FreeImage_Save, (FREE_IMAGE_FORMAT fif, FIBITMAP* dib, const char* filename, int flags),
                      (fif, dib, filename, flags))
ORVANE_FREEIMAGE_CALL(void, FreeImage_SetDotsPerMeterX, (FIBITMAP* dib, unsigned res), (dib, res))
ORVANE_FREEIMAGE_CALL(void, FreeImage_SetDotsPerMeterY, (FIBITMAP* dib, unsigned res), (dib, res))
ORVANE_FREEIMAGE_CALL(BOOL, FreeImage_SetMetadata, (FREE_IMAGE_MDMODEL model, FIBITMAP* dib, const char* key,
                      FITAG* tag),
                      (model, dib, key, tag))
ORVANE_FREEIMAGE_CALL(BOOL, FreeImage_SetTagCount, (FITAG* tag, DWORD count), (tag, count))
ORVANE_FREEIMAGE_CALL(BOOL, FreeImage_SetTagKey, (FITAG* tag, const char* key), (tag, key))
ORVANE_FREEIMAGE_CALL(BOOL, FreeImage_SetTagLength, (FITAG* tag, DWORD length), (tag, length))
ORVANE_FREEIMAGE_CALL(BOOL, FreeImage_SetTagType, (FITAG* tag, FREE_IMAGE_MDTYPE type), (tag, type))
ORVANE_FREEIMAGE_CALL(BOOL, FreeImage_SetTagValue, (FITAG* tag, const void* value), (tag, value))
ORVANE_FREEIMAGE_CALL(void, FreeImage_SetTransparencyTable, (FIBITMAP* dib, BYTE* table, int count),
                      (dib, table, count))
ORVANE_FREEIMAGE_CALL(void, FreeImage_SetTransparentIndex, (FIBITMAP* dib, int index), (dib, index))
ORVANE_FREEIMAGE_CALL(FIBITMAP*, FreeImage_Threshold, (FIBITMAP* dib, BYTE T), (dib, T))
ORVANE_FREEIMAGE_CALL(void, FreeImage_Unload, (FIBITMAP* dib), (dib))
