#pragma once

#include "kernel/ColorRGB.h"

#include <cstdint>

// The panel colours of the magnetic construction kit, in palette order.
inline constexpr int kNumKitColors = 5;
inline constexpr int kKitRed = 0;
inline constexpr int kKitYellow = 1;
inline constexpr int kKitBlue = 2;
inline constexpr int kKitGreen = 3;
inline constexpr int kKitClear = 4;

// The palette index 0..4 of the colour (each channel rounded to a byte, then compared exactly);
// -1 when it is no kit colour.
int FindKitColor(const ColorRGB& color);
// False outside 0..4.
bool GetKitColor(int index, ColorRGB& out);
// Null outside 0..4.
const char* GetKitColorName(int index);

// The rods' colours and finishes, in the order of the edge-style menu.
inline constexpr int kNumKitEdgeStyles = 11;
inline constexpr int kKitEdgeMetallicSilver = 5;
inline constexpr int kKitEdgeGlow = 6;
// Packed 0x00BBGGRR; 0 outside 0..10.
uint32_t GetKitEdgeStyleColor(int style);
// The style whose rod colour is exactly the packed one, or -1.
int FindKitEdgeStyle(uint32_t packed);

// "Triangle" ... "Pentagon" for one panel, the plural for any other count; "Unknown" for a kind
// outside 0..3.
const char* GetKitPanelName(int kind, int count);

// The rods' style (0..10) and whether 8-, 10- and 12-gons are built as cupolas pointing into the
// model; both start at 0 and off in every run.
int GetKitEdgeStyle();
void SetKitEdgeStyle(int style);
bool IsKitSubdivideInwards();
void SetKitSubdivideInwards(bool on);
