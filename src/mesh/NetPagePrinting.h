#pragma once

#include <cstdint>

class PageItem;
class PaperOutput;

// Bits of the print flags (the print options' size, orientation and printed data).
inline constexpr uint32_t kPrintTestPage = 0x1;
inline constexpr uint32_t kPrintFitToPage = 0x2;
inline constexpr uint32_t kPrintFitSelected = 0x4;
inline constexpr uint32_t kPrintSameAsWindow = 0x8;
inline constexpr uint32_t kPrintActualSize = 0x10;
inline constexpr uint32_t kPrintOrientationAsWindow = 0x20;
inline constexpr uint32_t kPrintConnectionIds = 0x40;
inline constexpr uint32_t kPrintDihedrals = 0x80;
inline constexpr uint32_t kPrintMitres = 0x100;
inline constexpr uint32_t kPrintLengths = 0x200;
inline constexpr uint32_t kPrintFaceAngles = 0x400;
inline constexpr uint32_t kPrintSizeBits = 0x1E;
inline constexpr uint32_t kPrintEdgeDataBits = 0x7C0;

// The program's print flags (not stored; fit to page at start).
uint32_t& PrintFlags();

// What the printing of one page of nets reads besides the unit settings.
struct NetPrintOptions
{
    uint32_t printFlags = 0;
    int shading = 0;         // kPrintShadingNone, Greyscale or Color (already resolved)
    bool kitView = false;    // the kit's panels are drawn, no tabs, no shading
    int textFontHeight = 0;  // the 8-point font's height in page units
    int diagnostic = 0;      // 0x8000 facelet numbers, 0x10000 facelet type numbers
};

// The grey of plane type i of p: white for one type, then evenly darker down to 1 - shadeMax.
uint32_t GreyOfPlaneType(int i, int p, double shadeMax);

// One placed copy of a net as a paper pattern: cell frame, shaded faces, outline and folds (concave
// folds dotted when asked), marks where the outline runs straight through a vertex, glue tabs, and
// the edge data and face angles of the print flags.
void PrintNetItem(PaperOutput& out, const PageItem& item, const NetPrintOptions& options);
