#pragma once

#include "kernel/Vec3D.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// Bitmap text in the views. The font is the GUI's sans face (found through fontconfig) at the GUI
// font's pixel height; its glyphs for the codes 0..255 (Latin-1) are display lists from list base
// 1000, built once and shared by every context, each moving the raster position on by its glyph's
// advance; an over-sampled picture's larger glyphs get lists of their own, also built once. The
// glyphs' pixels are drawn with them as rectangles, one for each run of a row, lengthened down
// over the rows below with the same run, where the raster position and its colour put them. Without
// a font file text is skipped (and traced) and nothing else changes.

inline constexpr unsigned kRasterFontListBase = 1000;

// The font metrics a view measures and places its text with.
class RasterFont
{
public:
    int GetTextHeight() const { return mHeight; }
    int GetAscent() const { return mAscent; }
    // Width in pixels of one line of Latin-1 text.
    int LineWidth(const std::string& latin1) const;
    bool HasGlyphs() const { return mHasGlyphs; }
    // The display list of code 0; the glyph of code c is list base + c.
    unsigned GetListBase() const { return mListBase; }

private:
    friend std::unique_ptr<RasterFont> CreateRasterFont(int overSampling);
    int mHeight = 13;
    int mAscent = 10;
    int mAdvance[256] = {};
    bool mHasGlyphs = false;
    unsigned mListBase = kRasterFontListBase;
};

// The view's font at the GUI height times overSampling; with a context current, builds the glyph
// lists unless list 1000 already exists.
std::unique_ptr<RasterFont> CreateRasterFont(int overSampling);

// Lines end at LF, CR, or one of the pairs CR LF and LF CR (each pair once).
int CountTextLines(const char* text);
std::vector<std::string> SplitTextLines(const char* text);
// Lines no wider than width by measure, broken at spaces; a word wider than width stands alone on
// its line. A paragraph (a line and the lines after it that start in lower case) keeps its own
// line ends while they all fit, and flows as one when one of them does not. Lines come back joined
// by LF.
std::string WrapTextLines(const char* text, int width, const std::function<int(const std::string&)>& measure);
// UTF-8 to the font's Latin-1 codes; characters beyond it become '?'.
std::string ToLatin1(const char* utf8);

// The text at a 3D point (line under line), in the current view's font.
void DrawRasterText(const char* text, const Vec3D& point);
// Texts drawn while a batch is open wait for its end, then go over what was drawn meanwhile, each
// still shown or not by its anchor's depth: one read of the depth buffer decides them all, where a
// read for each would wait for the drawing so far every time. Batches nest; the outermost end
// draws, with the same view's context current.
void BeginRasterTextBatch();
void EndRasterTextBatch();
// One line of Latin-1 codes at the current raster position, in the current view's font.
void CallRasterLists(const std::string& latin1);

// While off (during picking) no raster text is drawn; returns the previous value.
bool SetRasterTextEnabled(bool on);
bool IsRasterTextEnabled();
