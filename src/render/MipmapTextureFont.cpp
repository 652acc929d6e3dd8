/*
 * Places anti-aliased glyph bitmaps in rows on alpha texture pages and draws each glyph as a
 * textured quad. FTGL asks MakeGlyph for a glyph; it opens a page when there is none or the
 * current one is full, and the new glyph writes its bitmap at the place given. While mipmaps are
 * on, bitmaps go to a copy in memory that SetMipmaps(false) turns into the texture; otherwise they
 * go to the texture directly. The bound texture, slant, corner colours and material mode are
 * shared by all fonts, and making or drawing glyphs needs a current GL context.
 */
#include "render/MipmapTextureFont.h"

#include "kernel/Messages.h"
#include "render/GLLight.h"
#include "render/ImmediatePrimitives.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BITMAP_H

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// The texture the glyphs bound last, which spares a bind for each glyph of a run; 0 means unknown.
// Code here that binds or restores textures another way sets it to 0, or the next glyph could draw
// from the wrong page.
unsigned gBoundTexture = 0;
float gGlyphShear = 0.0f;
float gGlyphColors[4][4] = {{1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}};
bool gGlyphMaterial = false;

// Gives the smallest power of two not below v, up to 2^30: 300 gives 512, and zero or less gives
// 1.
int NextPowerOfTwo(int v)
{
    int p = 1;
    while (p < v && p < (1 << 30))
        p <<= 1;
    return p;
}

// The glyph count FreeType gives the face (FTGL keeps its face to itself).
int CountFaceGlyphs(const char* path, const unsigned char* bytes, size_t size)
{
    FT_Library library = nullptr;
    // FreeType answers nonzero on failure; a face that cannot be opened counts as having no
    // glyphs.
    if (FT_Init_FreeType(&library))
        return 0;
    FT_Face face = nullptr;
    const FT_Error error = path ? FT_New_Face(library, path, 0, &face)
                                : FT_New_Memory_Face(library, bytes, FT_Long(size), 0, &face);
    const int count = error ? 0 : int(face->num_glyphs);
    if (!error)
        FT_Done_Face(face);
    FT_Done_FreeType(library);
    return count;
}

// The cell of the face's character size at the current pixel size, as FTGL measures it.
void FaceCellSize(FT_Face face, int& width, int& height)
{
    double w = 0.0, h = 0.0;
    const FT_Size_Metrics& m = face->size->metrics;
    if (FT_IS_SCALABLE(face) && face->units_per_EM)
    {
        // The bounding box is in font units. A box 2400 units wide in a face of 2048 units per em
        // at 20 pixels per em gives 23.4, rounded to 23.
        w = double(face->bbox.xMax - face->bbox.xMin) * m.x_ppem / face->units_per_EM;
        h = double(face->bbox.yMax - face->bbox.yMin) * m.y_ppem / face->units_per_EM;
    }
    else
    {
        // These metrics are in 26.6 fixed point, 64 units to the pixel.
        w = m.max_advance / 64.0;
        h = m.height / 64.0;
    }
    width = std::max(1, int(std::lround(w)));
    height = std::max(1, int(std::lround(h)));
}

// One glyph on a page: its quad (widened by part of the cell margin so that filtering never cuts
// its edge), the quad's offset from the pen and its texture corners.
class MipmapTextureGlyph : public FTGlyph
{
public:
    // x and y are the bitmap's top left place on the page. A non-null memory is the page copy,
    // pageWidth bytes to a row, and is written instead of the texture; it is used only during
    // construction. If rendering fails the quad keeps zero size and the glyph only advances the
    // pen.
    MipmapTextureGlyph(FT_GlyphSlot slot, unsigned texture, int x, int y, int pageWidth, int pageHeight,
                       int margin, float strength, uint8_t* memory)
        : FTGlyph(slot), mTexture(texture), mAdvance(FTGlyph::Advance(), 0.0f)
    {
        if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) || slot->format != FT_GLYPH_FORMAT_BITMAP)
            return;
        FT_Bitmap bold;
        FT_Bitmap_Init(&bold);
        const FT_Bitmap* bitmap = &slot->bitmap;
        // Pixels to 26.6 fixed point, rounded: 0.5 gives 32. The emboldening works on a copy, and
        // when the copy or the emboldening fails the plain bitmap is used.
        const FT_Pos strength26 = FT_Pos(strength * 64.0f + 0.5f);
        if (strength26 > 0 && bitmap->width > 0 && bitmap->rows > 0 &&
            !FT_Bitmap_Copy(slot->library, bitmap, &bold) && !FT_Bitmap_Embolden(slot->library, &bold, strength26, 0))
            bitmap = &bold;
        // Cut to what is left of the page, so that the copies below stay inside it.
        const int w = std::min(int(bitmap->width), pageWidth - x);
        const int h = std::min(int(bitmap->rows), pageHeight - y);
        if (w > 0 && h > 0 && bitmap->pixel_mode == FT_PIXEL_MODE_GRAY)
        {
            if (memory)
            {
                for (int row = 0; row < h; ++row)
                    std::memcpy(memory + size_t(y + row) * size_t(pageWidth) + size_t(x),
                                bitmap->buffer + std::ptrdiff_t(row) * bitmap->pitch, size_t(w));
            }
            else
            {
                std::vector<uint8_t> packed(size_t(w) * size_t(h));
                // The pitch, the distance between bitmap rows, can differ from the width, so rows
                // are copied one at a time into a packed block.
                for (int row = 0; row < h; ++row)
                    std::memcpy(&packed[size_t(row) * size_t(w)], bitmap->buffer + std::ptrdiff_t(row) * bitmap->pitch,
                                size_t(w));
                glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
                // The packed rows have no padding, while OpenGL expects rows aligned to 4 bytes
                // unless told otherwise.
                glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
                glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
                glBindTexture(GL_TEXTURE_2D, texture);
                glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, GL_ALPHA, GL_UNSIGNED_BYTE, packed.data());
                glPopClientAttrib();
                gBoundTexture = 0;
            }
        }
        if (w > 0 && h > 0)
        {
            const double W = pageWidth, H = pageHeight;
            // With the margin of 8, r is 1.8: a bitmap 10 pixels wide gets a quad 13.6 wide. The
            // texture corners move out by the same r, so the glyph keeps its scale.
            const double r = 0.45 * margin / 2.0;
            mWidth = float(w + 2.0 * r);
            mHeight = float(h + 2.0 * r);
            mCornerX = float(slot->bitmap_left - r);
            mCornerY = float(slot->bitmap_top + r);
            mU0 = float((x - r) / W);
            mV0 = float((y - r) / H);
            mU1 = float((x + w + r) / W);
            mV1 = float((y + h + r) / H);
        }
        // The bitmap was initialised empty, so this is valid even when no copy was made.
        FT_Bitmap_Done(slot->library, &bold);
    }

    const FTPoint& Render(const FTPoint& pen, int /*renderMode*/) override
    {
        // A glyph without ink, such as a space, has no quad and only moves the pen.
        if (mWidth <= 0.0f)
            return mAdvance;
        if (mTexture != gBoundTexture)
        {
            glBindTexture(GL_TEXTURE_2D, mTexture);
            gBoundTexture = mTexture;
        }
        const float s = gGlyphShear;
        const float x0 = pen.Xf() + mCornerX;
        const float y = pen.Yf();
        const float t = mCornerY;
        const float b = t - mHeight;
        // In the order of the glyph colours: top right, top left, bottom left, bottom right. With
        // a shear of 0.2, a top edge 10 above the baseline moves right by 2 and a bottom edge 5
        // below it moves left by 1.
        const float corners[4][4] = {{x0 + mWidth + t * s, y + t, mU1, mV0},
                                     {x0 + t * s, y + t, mU0, mV0},
                                     {x0 + b * s, y + b, mU0, mV1},
                                     {x0 + mWidth + b * s, y + b, mU1, mV1}};
        BeginPrimitive(GL_QUADS);
        for (int i = 0; i < 4; ++i)
        {
            // OpenGL gives a vertex the colour, material and texture coordinate current when it is
            // issued, so these are set before it.
            if (gGlyphMaterial)
            {
                glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, gGlyphColors[i]);
                glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, gGlyphColors[i]);
            }
            else
                glColor4fv(gGlyphColors[i]);
            glTexCoord2f(corners[i][2], corners[i][3]);
            PrimitiveVertex(corners[i][0], corners[i][1]);
        }
        EndPrimitive();
        return mAdvance;
    }

private:
    unsigned mTexture = 0;
    FTPoint mAdvance;
    float mWidth = 0.0f;
    float mHeight = 0.0f;
    float mCornerX = 0.0f;
    float mCornerY = 0.0f;
    float mU0 = 0.0f, mV0 = 0.0f, mU1 = 0.0f, mV1 = 0.0f;
};

// Saves the state a font render changes, and draws glyph alpha blended and alpha tested.
class GlyphRenderState
{
public:
    GlyphRenderState()
    {
        // The colour buffer group holds the blend and alpha functions, the texture group the
        // environment mode and the binding.
        glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_TEXTURE_BIT);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glEnable(GL_ALPHA_TEST);
        glAlphaFunc(GL_GREATER, 0.01f);
        glEnable(GL_TEXTURE_2D);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        gBoundTexture = 0;
    }
    ~GlyphRenderState()
    {
        glPopAttrib();
        // The pop has brought back an earlier binding that the record does not know.
        gBoundTexture = 0;
    }
    GlyphRenderState(const GlyphRenderState&) = delete;
    GlyphRenderState& operator=(const GlyphRenderState&) = delete;
};
}  // namespace

void SetGlyphColor(int corner, const float rgba[4])
{
    if (corner < 0 || corner > 3)
        return;
    std::copy(rgba, rgba + 4, gGlyphColors[corner]);
}

void SetGlyphMaterialMode(bool on)
{
    // The glyphs set the material corner by corner.
    if (on)
        EndColorMaterial();
    gGlyphMaterial = on;
}

bool GetGlyphMaterialMode()
{
    return gGlyphMaterial;
}

void SetGlyphShear(float shear)
{
    gGlyphShear = shear;
}

float GetGlyphShear()
{
    return gGlyphShear;
}

MipmapTextureFont::MipmapTextureFont(const char* fontFilePath) : FTFont(fontFilePath)
{
    Init(CountFaceGlyphs(fontFilePath, nullptr, 0));
}

MipmapTextureFont::MipmapTextureFont(const unsigned char* bytes, size_t size) : FTFont(bytes, size)
{
    Init(CountFaceGlyphs(nullptr, bytes, size));
}

void MipmapTextureFont::Init(int faceGlyphs)
{
    // Texture glyphs want unhinted outlines, never the face's embedded bitmaps.
    GlyphLoadFlags(FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP);
    // mPlanned sets the height of the pages, while mRemaining counts down as glyphs are made and
    // sets the width of the next page.
    mFaceGlyphs = faceGlyphs;
    mPlanned = std::min(mFaceGlyphs, mCapacity);
    mRemaining = mPlanned;
}

MipmapTextureFont::~MipmapTextureFont()
{
    DropPages();
}

void MipmapTextureFont::DropPages()
{
    mMemory.clear();
    mMemory.shrink_to_fit();
    // A font that never made a page makes no deletion call, so it can go without a GL context.
    if (!mTextures.empty())
    {
        glDeleteTextures(GLsizei(mTextures.size()), mTextures.data());
        mTextures.clear();
    }
    gBoundTexture = 0;
}

// The counts are only lowered here: 200 planned glyphs cut to 100 stay at 100 if the capacity is
// then set to 150.
void MipmapTextureFont::SetGlyphCapacity(int n)
{
    mCapacity = std::max(0, n);
    mPlanned = std::min(mPlanned, mCapacity);
    mRemaining = std::min(mRemaining, mCapacity);
}

void MipmapTextureFont::SetMipmaps(bool on)
{
    // Switching on merely sets the flag: the memory copy starts with the next page, and a page
    // already begun without one goes on receiving its glyphs directly.
    if (!on && mMipmaps && !mMemory.empty() && !mTextures.empty())
    {
        glBindTexture(GL_TEXTURE_2D, mTextures.back());
        glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        gluBuild2DMipmaps(GL_TEXTURE_2D, GL_ALPHA, mTexWidth, mTexHeight, GL_ALPHA, GL_UNSIGNED_BYTE, mMemory.data());
        glPopClientAttrib();
        gBoundTexture = 0;
        mMemory.clear();
        mMemory.shrink_to_fit();
    }
    mMipmaps = on;
}

bool MipmapTextureFont::FaceSize(const unsigned int size, const unsigned int res)
{
    if (!mTextures.empty())
    {
        // The pages go before the base class changes the size. The glyphs still to place are
        // counted afresh; the planned count stays.
        DropPages();
        mRemaining = std::min(mFaceGlyphs, mCapacity);
    }
    return FTFont::FaceSize(size, res);
}

int MipmapTextureFont::MaxTextureSize()
{
    if (mMaxTextureSize == 0)
    {
        // The starting value stands if the query leaves it untouched. The answer is kept, since it
        // is asked for at every new page.
        GLint size = 1024;
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
        mMaxTextureSize = size > 0 ? int(size) : 1024;
    }
    return mMaxTextureSize;
}

void MipmapTextureFont::ComputePageSize()
{
    const int maximum = MaxTextureSize();
    // With 128 glyphs planned and remaining, cells of 30 by 40 and a maximum of 2048, the 3856
    // pixels wanted are cut to 2048. That holds 67 cells in a row, so 2 rows and the margins need
    // 96 pixels, and the height becomes 128.
    mTexWidth = std::min(NextPowerOfTwo(mRemaining * mCellWidth + 2 * kCellMargin), maximum);
    const int perRow = std::max(1, (mTexWidth - 2 * kCellMargin) / mCellWidth);
    mTexHeight = std::min(NextPowerOfTwo((mPlanned / perRow + 1) * mCellHeight + 2 * kCellMargin), maximum);
}

void MipmapTextureFont::NewPage()
{
    ComputePageSize();
    mMemory.clear();
    std::vector<uint8_t> zeros(size_t(mTexWidth) * size_t(mTexHeight), 0);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    gBoundTexture = 0;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // With mipmaps wanted the page has no image yet; SetMipmaps(false) builds every level from
    // memory.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mMipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    if (mMipmaps)
        mMemory = std::move(zeros);
    else
    {
        glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        // The zeros make the space between glyphs transparent, where the widened quads reach
        // beyond their bitmaps.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA, mTexWidth, mTexHeight, 0, GL_ALPHA, GL_UNSIGNED_BYTE, zeros.data());
        glPopClientAttrib();
    }
    mTextures.push_back(texture);
}

FTGlyph* MipmapTextureFont::MakeGlyph(FT_GlyphSlot slot)
{
    FaceCellSize(slot->face, mCellWidth, mCellHeight);
    if (mTextures.empty())
    {
        NewPage();
        mX = mY = kCellMargin;
    }
    // The check uses the full cell, whatever the glyph's own width: on a page of 2048 with cells
    // of 30, a glyph may start at 2018 but not beyond.
    if (mX > mTexWidth - mCellWidth)
    {
        mX = kCellMargin;
        mY += mCellHeight;
        if (mY > mTexHeight - mCellHeight)
        {
            if (mMipmaps)
            {
                // Off builds the mipmaps of the full page while it is still the last texture, and
                // on again makes the next page start with a memory copy.
                SetMipmaps(false);
                SetMipmaps(true);
            }
            NewPage();
            mY = kCellMargin;
        }
    }
    auto* glyph = new MipmapTextureGlyph(slot, mTextures.back(), mX, mY, mTexWidth, mTexHeight, kCellMargin, mEmbolden,
                                         mMemory.empty() ? nullptr : mMemory.data());
    const FTBBox& box = glyph->BBox();
    // The place moves on by the glyph's own box and the margin, so narrow glyphs take less than a
    // cell; rows are still a full cell high.
    mX += int(std::lround(box.Upper().Xf() - box.Lower().Xf() + kCellMargin));
    --mRemaining;
    return glyph;
}

FTPoint MipmapTextureFont::Render(const char* string, const int len, FTPoint position, FTPoint spacing,
                                  int renderMode)
{
    // The state object lives until the base class has drawn the whole string, and then restores
    // what it changed.
    GlyphRenderState state;
    return FTFont::Render(string, len, position, spacing, renderMode);
}

FTPoint MipmapTextureFont::Render(const wchar_t* string, const int len, FTPoint position, FTPoint spacing,
                                  int renderMode)
{
    GlyphRenderState state;
    return FTFont::Render(string, len, position, spacing, renderMode);
}
