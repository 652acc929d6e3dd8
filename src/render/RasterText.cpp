#include "render/RasterText.h"

#include "kernel/Messages.h"
#include "kernel/Strings.h"
#include "platform/GLCanvasWindow.h"
#include "render/OpenGLView.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <GL/gl.h>
#include <GL/glext.h>
#include <fontconfig/fontconfig.h>
#include <wx/font.h>
#include <wx/settings.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <iterator>
#include <map>
#include <memory>
#include <unordered_map>

namespace
{
bool gEnabled = true;

// The face file: the GUI font's family, or what fontconfig offers for sans-serif.
std::string FindSansFont()
{
    std::string file;
    if (!FcInit())
        return file;
    const std::string family = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).GetFaceName().utf8_string();
    const std::string name = family.empty() ? "sans-serif" : family + ",sans-serif";
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(name.c_str()));
    if (!pattern)
        return file;
    FcPatternAddBool(pattern, FC_OUTLINE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    if (FcPattern* match = FcFontMatch(nullptr, pattern, &result))
    {
        FcChar8* path = nullptr;
        if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path)
            file = reinterpret_cast<const char*>(path);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return file;
}

// The FreeType library and the font's file, found once per run. A face is opened for each font made
// and closed once its glyphs are read: an open face keeps its file mapped, and the toolkit maps the
// same file for its own text.
class FontFile
{
public:
    FontFile()
    {
        mFile = FindSansFont();
        if (mFile.empty() || FT_Init_FreeType(&mLibrary))
        {
            DebugTrace("No font for raster text\n");
            mLibrary = nullptr;
        }
    }
    ~FontFile()
    {
        if (mLibrary)
            FT_Done_FreeType(mLibrary);
    }
    FontFile(const FontFile&) = delete;
    FontFile& operator=(const FontFile&) = delete;

    // Null when there is no font.
    FT_Face Open() const
    {
        FT_Face face = nullptr;
        if (!mLibrary)
            return nullptr;
        if (FT_New_Face(mLibrary, mFile.c_str(), 0, &face))
        {
            DebugTrace("No font for raster text: %s\n", mFile.c_str());
            return nullptr;
        }
        return face;
    }

private:
    std::string mFile;
    FT_Library mLibrary = nullptr;
};

struct FaceCloser
{
    void operator()(FT_Face face) const { FT_Done_Face(face); }
};
using OpenFace = std::unique_ptr<FT_FaceRec_, FaceCloser>;

OpenFace OpenSansFace()
{
    static FontFile file;
    return OpenFace(file.Open());
}

int GuiPixelHeight()
{
    const wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    const int pixels = font.GetPixelSize().y;
    return pixels > 0 ? pixels : 13;
}

// A glyph's set pixels as rectangles, each a run along a row and the same run in the rows below it,
// in pixels from its origin on the baseline (rows from bottom up to, not including, top), and its
// advance.
struct GlyphRun
{
    short left, right, bottom, top;
};
struct GlyphShape
{
    std::vector<GlyphRun> runs;
    float advance = 0.0f;
};
using GlyphShapes = std::vector<GlyphShape>;

// The shapes of each list base's glyphs, made with the lists.
std::map<unsigned, GlyphShapes>& ShapesByListBase()
{
    static std::map<unsigned, GlyphShapes> shapes;
    return shapes;
}

// One glyph's shape, and its list, which moves the raster position on by the advance. The pixels
// are drawn from the shape, as rectangles, not as a bitmap: a software driver keeps a program and
// buffers of its own for bitmaps in every context that draws one, some megabytes, where the
// rectangles draw in the state the text's box is drawn in.
GlyphShape BuildGlyph(FT_Face face, unsigned base, unsigned code)
{
    GlyphShape shape;
    if (code >= 32 && FT_Load_Char(face, code, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) == 0)
    {
        const FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        const int width = int(bitmap.width), height = int(bitmap.rows);
        // FreeType's rows run top down, the window's bottom up. A run under one of the same span
        // in the row above lengthens that one: a stem is one rectangle, not one a row.
        std::vector<size_t> above, here;
        for (int r = 0; r < height; ++r)
        {
            const unsigned char* bits = bitmap.buffer + std::ptrdiff_t(r) * bitmap.pitch;
            const auto set = [bits](int i) { return (bits[i / 8] >> (7 - i % 8)) & 1; };
            const short row = short(slot->bitmap_top - 1 - r);
            here.clear();
            for (int i = 0; i < width;)
            {
                if (!set(i))
                {
                    ++i;
                    continue;
                }
                const int start = i;
                while (i < width && set(i))
                    ++i;
                const short left = short(slot->bitmap_left + start), right = short(slot->bitmap_left + i);
                const auto same = std::find_if(above.begin(), above.end(), [&](size_t k) {
                    return shape.runs[k].left == left && shape.runs[k].right == right;
                });
                if (same != above.end())
                {
                    shape.runs[*same].bottom = row;
                    here.push_back(*same);
                }
                else
                {
                    shape.runs.push_back({left, right, row, short(row + 1)});
                    here.push_back(shape.runs.size() - 1);
                }
            }
            above.swap(here);
        }
        shape.advance = float(slot->advance.x >> 6);
    }
    // An empty image would lose the whole command in some drivers: one byte stands for none.
    static const GLubyte kNoPixels[1] = {0};
    glNewList(base + code, GL_COMPILE);
    glBitmap(0, 0, 0.0f, 0.0f, shape.advance, 0.0f, kNoPixels);
    glEndList();
    return shape;
}

// The list bases of the glyphs at over-sampled heights, by factor. The lists live as long as the
// shared contexts, like those of the plain font.
std::map<int, unsigned>& OverSampledListBases()
{
    static std::map<int, unsigned> bases;
    return bases;
}

void BuildGlyphLists(FT_Face face, unsigned base)
{
    GlyphShapes shapes(256);
    for (unsigned c = 0; c < 256; ++c)
        shapes[c] = BuildGlyph(face, base, c);
    ShapesByListBase()[base] = std::move(shapes);
}
}  // namespace

int RasterFont::LineWidth(const std::string& latin1) const
{
    int width = 0;
    for (unsigned char c : latin1)
        width += mAdvance[c];
    return width;
}

std::unique_ptr<RasterFont> CreateRasterFont(int overSampling)
{
    auto font = std::make_unique<RasterFont>();
    const OpenFace opened = OpenSansFace();
    FT_Face face = opened.get();
    const int pixels = GuiPixelHeight() * std::max(overSampling, 1);
    font->mHeight = pixels;
    font->mAscent = pixels * 4 / 5;
    if (!face || FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixels)))
        return font;
    font->mAscent = int(face->size->metrics.ascender >> 6);
    font->mHeight = int((face->size->metrics.ascender - face->size->metrics.descender) >> 6);
    for (unsigned c = 32; c < 256; ++c)
        if (FT_Load_Char(face, c, FT_LOAD_TARGET_MONO) == 0)
            font->mAdvance[c] = int(face->glyph->advance.x >> 6);
    font->mHasGlyphs = true;
    if (!OpenGLView::GetCurrentGLView())
        return font;
    const int factor = std::max(overSampling, 1);
    if (factor == 1)
    {
        if (!glIsList(kRasterFontListBase))
            BuildGlyphLists(face, kRasterFontListBase);
        return font;
    }
    std::map<int, unsigned>& bases = OverSampledListBases();
    auto found = bases.find(factor);
    if (found == bases.end() || !glIsList(found->second))
    {
        const unsigned base = glGenLists(256);
        if (!base)
        {
            // Text then keeps the plain glyphs: smaller, but still there.
            DebugTrace("CreateRasterFont(): no display lists for the glyphs at %d times\n", factor);
            return font;
        }
        BuildGlyphLists(face, base);
        found = bases.insert_or_assign(factor, base).first;
    }
    font->mListBase = found->second;
    return font;
}

std::vector<std::string> SplitTextLines(const char* text)
{
    std::vector<std::string> lines(1);
    if (!text)
        return lines;
    for (const char* p = text; *p; ++p)
    {
        if (*p == '\r' || *p == '\n')
        {
            if ((p[1] == '\r' || p[1] == '\n') && p[1] != *p)
                ++p;
            lines.emplace_back();
        }
        else
            lines.back() += *p;
    }
    if (lines.size() > 1 && lines.back().empty())
        lines.pop_back();  // a final line end starts no new line
    return lines;
}

namespace
{
// One line broken at spaces into lines no wider than width.
std::string WrapOneLine(const std::string& line, int width, const std::function<int(const std::string&)>& measure)
{
    std::string out, current;
    bool started = false;
    size_t start = 0;
    while (start <= line.size())
    {
        size_t end = line.find(' ', start);
        if (end == std::string::npos)
            end = line.size();
        const std::string word = line.substr(start, end - start);
        const std::string joined = started ? current + ' ' + word : word;
        if (!word.empty() && !IsBlank(current) && measure(joined) > width)
        {
            out += current + '\n';
            current = word;
        }
        else
            current = joined;
        started = true;
        start = end + 1;
    }
    return out + current;
}

// A line goes on with the sentence of the one before when it starts in lower case; any other line
// (a capital, a figure, a quote, an indent, a blank) is a paragraph or an item of its own.
bool StartsParagraph(const std::string& line)
{
    return line.empty() || !std::islower(static_cast<unsigned char>(line[0]));
}
}  // namespace

std::string WrapTextLines(const char* text, int width, const std::function<int(const std::string&)>& measure)
{
    std::string out;
    if (!text)
        return out;
    const std::vector<std::string> lines = SplitTextLines(text);
    for (size_t first = 0; first < lines.size();)
    {
        size_t last = first + 1;
        while (last < lines.size() && !StartsParagraph(lines[last]) && !lines[last - 1].empty())
            ++last;
        bool fits = true;
        for (size_t i = first; i < last && fits; ++i)
            fits = measure(lines[i]) <= width;
        if (!out.empty() || first > 0)
            out += '\n';
        if (fits)
        {
            // Broken where the writer broke it: that layout is kept while it fits.
            for (size_t i = first; i < last; ++i)
                out += (i > first ? "\n" : "") + lines[i];
        }
        else
        {
            // Too wide somewhere: the writer's breaks would leave stubs after each wrapped line,
            // so the paragraph flows as one.
            std::string joined = lines[first];
            for (size_t i = first + 1; i < last; ++i)
                joined += ' ' + lines[i];
            out += WrapOneLine(joined, width, measure);
        }
        first = last;
    }
    return out;
}

int CountTextLines(const char* text)
{
    if (!text || !*text)
        return 0;
    return int(SplitTextLines(text).size());
}

std::string ToLatin1(const char* utf8)
{
    std::string out;
    if (!utf8)
        return out;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(utf8); *p;)
    {
        unsigned code = *p++;
        int more = 0;
        if (code >= 0xF0)
            more = 3, code &= 0x07;
        else if (code >= 0xE0)
            more = 2, code &= 0x0F;
        else if (code >= 0xC0)
            more = 1, code &= 0x1F;
        else if (code >= 0x80)
            code = '?';  // a stray continuation byte
        for (; more > 0 && (*p & 0xC0) == 0x80; --more)
            code = (code << 6) | (*p++ & 0x3F);
        if (more > 0)
            code = '?';
        out += char(code < 256 ? code : '?');
    }
    return out;
}

void CallRasterLists(const std::string& latin1)
{
    if (latin1.empty())
        return;
    // Text at a position outside the window is neither drawn nor moves the position, as a bitmap.
    GLint valid = GL_FALSE;
    glGetIntegerv(GL_CURRENT_RASTER_POSITION_VALID, &valid);
    if (!valid)
        return;
    const OpenGLView* view = OpenGLView::GetCurrentGLView();
    // The glyphs land where the camera put the raster position: a recording of them holds for
    // this camera alone.
    if (view)
        view->NoteViewBound();
    GLfloat raster[4] = {0.0f, 0.0f, 0.0f, 1.0f}, color[4] = {1.0f, 1.0f, 1.0f, 1.0f}, range[2] = {0.0f, 1.0f};
    GLfloat current[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    GLint viewport[4] = {0, 0, 1, 1};
    glGetFloatv(GL_CURRENT_RASTER_POSITION, raster);
    glGetFloatv(GL_CURRENT_COLOR, current);
    glGetFloatv(GL_CURRENT_RASTER_COLOR, color);
    glGetFloatv(GL_DEPTH_RANGE, range);
    glGetIntegerv(GL_VIEWPORT, viewport);
    // The rectangles take the fragments' way a bitmap's take: the raster colour and depth, the
    // depth, stencil, blend and alpha tests as they stand, no light, texture, culling or clipping.
    // The switches are put back one by one: the attribute stack would cost a driver a copy of the
    // whole state for every context, megabytes.
    static const GLenum kOff[] = {GL_LIGHTING,       GL_COLOR_MATERIAL,     GL_TEXTURE_2D,
                                  GL_CULL_FACE,      GL_POLYGON_OFFSET_FILL, GL_POLYGON_STIPPLE,
                                  GL_CLIP_PLANE0,    GL_CLIP_PLANE1,         GL_CLIP_PLANE2,
                                  GL_CLIP_PLANE3,    GL_CLIP_PLANE4,         GL_CLIP_PLANE5};
    bool wasOn[std::size(kOff)] = {};
    for (size_t i = 0; i < std::size(kOff); ++i)
        if ((wasOn[i] = glIsEnabled(kOff[i]) == GL_TRUE))
            glDisable(kOff[i]);
    GLint polygonModes[2] = {GL_FILL, GL_FILL}, matrixMode = GL_MODELVIEW;
    glGetIntegerv(GL_POLYGON_MODE, polygonModes);
    glGetIntegerv(GL_MATRIX_MODE, &matrixMode);
    if (polygonModes[0] != GL_FILL || polygonModes[1] != GL_FILL)
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // Window pixels; the eye's z in [0, 1] runs through the depth range as the raster depth did.
    glOrtho(viewport[0], viewport[0] + viewport[2], viewport[1], viewport[1] + viewport[3], 0.0, -1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    const float span = range[1] - range[0];
    const float depth = span != 0.0f ? (raster[2] - range[0]) / span : 0.0f;
    glTranslatef(std::floor(raster[0]), std::floor(raster[1]), depth);
    glColor4fv(color);
    const unsigned base = view ? view->GetRasterListBase() : kRasterFontListBase;
    const auto found = ShapesByListBase().find(base);
    if (found != ShapesByListBase().end())
    {
        float x = 0.0f;
        for (unsigned char c : latin1)
        {
            const GlyphShape& shape = found->second[c];
            for (const GlyphRun& run : shape.runs)
                glRectf(x + run.left, run.bottom, x + run.right, run.top);
            x += shape.advance;
        }
    }
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GLenum(matrixMode));
    // Before the colour material is on again, which would take this colour too.
    glColor4fv(current);
    if (polygonModes[0] != GL_FILL || polygonModes[1] != GL_FILL)
    {
        glPolygonMode(GL_FRONT, GLenum(polygonModes[0]));
        glPolygonMode(GL_BACK, GLenum(polygonModes[1]));
    }
    for (size_t i = 0; i < std::size(kOff); ++i)
        if (wasOn[i])
            glEnable(kOff[i]);
    // The lists move the raster position on, glyph by glyph.
    glListBase(base);
    glCallLists(GLsizei(latin1.size()), GL_UNSIGNED_BYTE, latin1.data());
}

namespace
{
enum class AnchorDepth
{
    kHidden,
    kVisible,
    kUnknown
};

// The slack lets an anchor lying on a drawn edge or face count as in front of it.
constexpr float kAnchorSlack = 1.0f / 65536.0f;

// Whether the current raster position passes the depth test against what is drawn at its pixel.
AnchorDepth RasterAnchorDepth()
{
    GLint valid = GL_FALSE;
    glGetIntegerv(GL_CURRENT_RASTER_POSITION_VALID, &valid);
    if (!valid)
        return AnchorDepth::kHidden;
    GLfloat raster[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    glGetFloatv(GL_CURRENT_RASTER_POSITION, raster);
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    const int x = int(std::floor(raster[0])), y = int(std::floor(raster[1]));
    if (x < viewport[0] || y < viewport[1] || x >= viewport[0] + viewport[2] || y >= viewport[1] + viewport[3])
        return AnchorDepth::kUnknown;
    GLfloat depth = 1.0f;
    glReadPixels(x, y, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    return raster[2] <= depth + kAnchorSlack ? AnchorDepth::kVisible : AnchorDepth::kHidden;
}

// The lines of the text from the current raster position down; the depth test, when on, as the
// anchor's depth decided.
void DrawRasterLines(const OpenGLView& view, const std::vector<std::string>& lines)
{
    const float height = float(view.GetTextHeight());
    for (const std::string& line : lines)
    {
        const int width = view.MeasureLine(line);
        CallRasterLists(line);
        // Back to the start of the line, one line lower.
        glBitmap(0, 0, 0.0f, 0.0f, float(-width), -height, nullptr);
    }
}

// A text held back by an open batch: where its anchor landed in the window, the colour it took
// there, and whether the depth test was on.
struct HeldText
{
    float window[3];
    float color[4];
    bool depthTest;
    std::vector<std::string> lines;
};

struct TextBatch
{
    int depth = 0;
    OpenGLView* view = nullptr;
    std::vector<HeldText> held;
};

TextBatch& Batch()
{
    static TextBatch batch;
    return batch;
}

PFNGLWINDOWPOS3FPROC WindowPos()
{
    static const auto call = reinterpret_cast<PFNGLWINDOWPOS3FPROC>(GLCanvasWindow::GetProcAddress("glWindowPos3f"));
    return call;
}

// Holds the text for the batch's end; false when it must be drawn at once.
bool HoldRasterText(OpenGLView* view, const char* text)
{
    TextBatch& batch = Batch();
    if (batch.depth <= 0 || batch.view != view || !WindowPos())
        return false;
    GLint valid = GL_FALSE;
    glGetIntegerv(GL_CURRENT_RASTER_POSITION_VALID, &valid);
    if (!valid)
        return true;
    // The coplanar stencil's clearing pass draws again with colour writes off: a held text
    // leaves no marks to clear.
    GLboolean colorWrites[4] = {GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE};
    glGetBooleanv(GL_COLOR_WRITEMASK, colorWrites);
    if (!colorWrites[0] && !colorWrites[1] && !colorWrites[2] && !colorWrites[3])
        return true;
    HeldText item;
    GLfloat raster[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    glGetFloatv(GL_CURRENT_RASTER_POSITION, raster);
    std::copy(raster, raster + 3, item.window);
    glGetFloatv(GL_CURRENT_RASTER_COLOR, item.color);
    item.depthTest = glIsEnabled(GL_DEPTH_TEST) == GL_TRUE;
    item.lines = SplitTextLines(ToLatin1(text).c_str());
    batch.held.push_back(std::move(item));
    return true;
}

// The window rectangles of the texts shown so far, filed by the square cells they touch.
class ShownTextRects
{
public:
    explicit ShownTextRects(int cell) : mCell(std::max(cell, 8)) {}

    // Takes the rectangle unless it overlaps one taken before.
    bool Take(int x0, int y0, int x1, int y1)
    {
        const int cx0 = Cell(x0), cx1 = Cell(x1), cy0 = Cell(y0), cy1 = Cell(y1);
        for (int cy = cy0; cy <= cy1; ++cy)
            for (int cx = cx0; cx <= cx1; ++cx)
            {
                const auto found = mCells.find(Key(cx, cy));
                if (found == mCells.end())
                    continue;
                for (const int i : found->second)
                {
                    const Rect& r = mRects[size_t(i)];
                    if (x0 <= r.x1 && r.x0 <= x1 && y0 <= r.y1 && r.y0 <= y1)
                        return false;
                }
            }
        const int index = int(mRects.size());
        mRects.push_back({x0, y0, x1, y1});
        for (int cy = cy0; cy <= cy1; ++cy)
            for (int cx = cx0; cx <= cx1; ++cx)
                mCells[Key(cx, cy)].push_back(index);
        return true;
    }

private:
    struct Rect
    {
        int x0, y0, x1, y1;
    };
    int Cell(int v) const { return v >= 0 ? v / mCell : -1 - (-1 - v) / mCell; }
    static int64_t Key(int cx, int cy) { return (int64_t(cx) << 32) ^ int64_t(uint32_t(cy)); }

    int mCell;
    std::vector<Rect> mRects;
    std::unordered_map<int64_t, std::vector<int>> mCells;
};

// The held texts, over everything drawn so far, after one read of the depth buffer under them. A
// text that would fall on one already shown is left out: the labels of thousands of faces on one
// pane make a blot, and draw for seconds.
void DrawHeldTexts(OpenGLView& view, std::vector<HeldText>& held)
{
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    const auto pixel = [&](const HeldText& t, int& x, int& y) {
        x = int(std::floor(t.window[0]));
        y = int(std::floor(t.window[1]));
        return x >= viewport[0] && y >= viewport[1] && x < viewport[0] + viewport[2] && y < viewport[1] + viewport[3];
    };
    int x0 = INT_MAX, y0 = INT_MAX, x1 = INT_MIN, y1 = INT_MIN;
    for (const HeldText& t : held)
    {
        int x, y;
        if (t.depthTest && pixel(t, x, y))
        {
            x0 = std::min(x0, x), y0 = std::min(y0, y);
            x1 = std::max(x1, x), y1 = std::max(y1, y);
        }
    }
    std::vector<GLfloat> depths;
    if (x0 <= x1)
    {
        depths.assign(size_t(x1 - x0 + 1) * size_t(y1 - y0 + 1), 1.0f);
        GLint alignment = 4;
        glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(x0, y0, x1 - x0 + 1, y1 - y0 + 1, GL_DEPTH_COMPONENT, GL_FLOAT, depths.data());
        glPixelStorei(GL_PACK_ALIGNMENT, alignment);
    }
    GLfloat color[4];
    glGetFloatv(GL_CURRENT_COLOR, color);
    GLint depthFunc = GL_LEQUAL;
    glGetIntegerv(GL_DEPTH_FUNC, &depthFunc);
    const bool depthTest = glIsEnabled(GL_DEPTH_TEST) == GL_TRUE;
    const bool stencil = glIsEnabled(GL_STENCIL_TEST) == GL_TRUE;
    glDisable(GL_STENCIL_TEST);
    const PFNGLWINDOWPOS3FPROC windowPos = WindowPos();
    const int height = view.GetTextHeight();
    // About a quarter of a line lies below the base line.
    const int descent = height / 4;
    const int ascent = height - descent - 1;
    ShownTextRects shown(2 * height);
    for (const HeldText& t : held)
    {
        int x, y;
        // Still tested (so depth writes go on as before), but always passing.
        GLenum func = GL_ALWAYS;
        if (t.depthTest && pixel(t, x, y))
        {
            const float under = depths[size_t(y - y0) * size_t(x1 - x0 + 1) + size_t(x - x0)];
            if (t.window[2] > under + kAnchorSlack)
                continue;
        }
        else if (t.depthTest)
            func = GLenum(depthFunc);
        int width = 0;
        for (const std::string& line : t.lines)
            width = std::max(width, view.MeasureLine(line));
        const int left = int(std::floor(t.window[0])), base = int(std::floor(t.window[1]));
        const int lines = std::max(int(t.lines.size()), 1);
        if (!shown.Take(left, base - (lines - 1) * height - descent, left + width, base + ascent))
            continue;
        if (t.depthTest)
        {
            glEnable(GL_DEPTH_TEST);
            glDepthFunc(func);
        }
        else
            glDisable(GL_DEPTH_TEST);
        glColor4fv(t.color);
        windowPos(t.window[0], t.window[1], t.window[2]);
        DrawRasterLines(view, t.lines);
    }
    held.clear();
    glDepthFunc(GLenum(depthFunc));
    if (depthTest)
        glEnable(GL_DEPTH_TEST);
    else
        glDisable(GL_DEPTH_TEST);
    if (stencil)
        glEnable(GL_STENCIL_TEST);
    glColor4fv(color);
}
}  // namespace

void DrawRasterText(const char* text, const Vec3D& point)
{
    OpenGLView* view = OpenGLView::GetCurrentGLView();
    if (!text || !*text || !gEnabled || !view)
        return;
    glRasterPos3d(point.x, point.y, point.z);
    if (HoldRasterText(view, text))
        return;
    // Every pixel of a bitmap takes its anchor's depth, so a label crossing a silhouette would be cut
    // where it lies over a nearer face. The anchor alone decides; the text then goes on top whole.
    GLint depthFunc = GL_LEQUAL;
    const bool depthTest = glIsEnabled(GL_DEPTH_TEST);
    if (depthTest)
    {
        const AnchorDepth anchor = RasterAnchorDepth();
        if (anchor == AnchorDepth::kHidden)
            return;
        if (anchor == AnchorDepth::kVisible)
        {
            glGetIntegerv(GL_DEPTH_FUNC, &depthFunc);
            // Still tested (so depth writes go on as before), but always passing.
            glDepthFunc(GL_ALWAYS);
        }
    }
    DrawRasterLines(*view, SplitTextLines(ToLatin1(text).c_str()));
    if (depthTest)
        glDepthFunc(GLenum(depthFunc));
}

void BeginRasterTextBatch()
{
    TextBatch& batch = Batch();
    if (batch.depth++ == 0)
    {
        batch.view = OpenGLView::GetCurrentGLView();
        batch.held.clear();
    }
}

void EndRasterTextBatch()
{
    TextBatch& batch = Batch();
    if (batch.depth <= 0 || --batch.depth > 0)
        return;
    OpenGLView* view = batch.view;
    batch.view = nullptr;
    if (view && view == OpenGLView::GetCurrentGLView() && !batch.held.empty())
        DrawHeldTexts(*view, batch.held);
    batch.held.clear();
}

bool SetRasterTextEnabled(bool on)
{
    const bool previous = gEnabled;
    gEnabled = on;
    return previous;
}

bool IsRasterTextEnabled()
{
    return gEnabled;
}
