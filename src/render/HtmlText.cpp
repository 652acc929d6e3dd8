/*
 * Lays out and draws marked-up label text by walking it once from left to right and handing each
 * short run to GLFont::DrawStyledRun, which moves a shared pen. DrawHtml builds an HtmlLayout and
 * its Run loop decides at each position whether a line break, tag, entity or plain word comes
 * next. Centred and right-aligned lines are passed over twice: first measured from a saved state,
 * then rewound and drawn from a shifted pen. Links drawn in a matching picking mode are appended
 * to a list shared by all layouts, so a caller runs ClearHtmlLinks before the pass and GetHtmlLink
 * after it.
 */
#include "render/HtmlText.h"

#include "kernel/Messages.h"
#include "kernel/RenderSettings.h"
#include "render/FontCache.h"
#include "render/GLFont.h"
#include "render/OpenGLView.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
// The position in this list is the selection name given to the view, so entries must not be
// removed or reordered between drawing and lookup.
std::vector<HtmlLink> gLinks;
// Zero shares no bit with a selection mode, so no links are named until ClearHtmlLinks sets a
// mask.
int gLinkMask = 0;
int gLinkItemType = 17;

// The largest float; the wrapping tests compare against it, so mWidth must be set to exactly this
// value to mean no limit.
constexpr float kNoWidthLimit = 3.4028235e38f;
constexpr int kIndentLevels = 9;
constexpr int kFontLevels = 20;

// The end of p differs from any character of the prefix, so a text shorter than the prefix fails
// there and the loop reads no further.
bool StartsWithNoCase(const char* p, const char* prefix)
{
    for (; *prefix; ++p, ++prefix)
        if (std::tolower(static_cast<unsigned char>(*p)) != std::tolower(static_cast<unsigned char>(*prefix)))
            return false;
    return true;
}

bool IsSpaceOrTab(char c)
{
    return c == ' ' || c == '\t';
}

const char* SkipBlanks(const char* p)
{
    while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n')
        ++p;
    return p;
}

// The text of an entity name (after the ampersand, up to the semicolon).
const char* EntityText(const char* name, size_t length)
{
    struct Entity
    {
        const char* name;
        const char* text;
    };
    static const Entity kEntities[] = {{"gt", ">"},         {"lt", "<"},           {"ccedil", "c"},
                                       {"amp", "&"},        {"copy", "\xC2\xA9"}, {"deg", "\xC2\xB0"}};
    for (const Entity& e : kEntities)
        if (std::strlen(e.name) <= length && StartsWithNoCase(name, e.name))
            return e.text;
    return " ";
}

// Accepts an optional opening quote, then #rrggbb or a colour name. rgb is written only on
// success, so a caller's colour survives a bad value. For example, #FF8000 gives 1, 0.502 and 0.
bool ParseColor(const char* p, float rgb[3])
{
    if (*p == '"')
        ++p;
    if (*p == '#')
    {
        int v[3];
        for (int i = 0; i < 3; ++i)
        {
            char hex[3] = {p[1 + 2 * i], p[2 + 2 * i], 0};
            if (!std::isxdigit(static_cast<unsigned char>(hex[0])) || !std::isxdigit(static_cast<unsigned char>(hex[1])))
                return false;
            v[i] = int(std::strtol(hex, nullptr, 16));
        }
        for (int i = 0; i < 3; ++i)
            rgb[i] = float(v[i]) / 255.0f;
        return true;
    }
    struct Named
    {
        const char* name;
        float rgb[3];
    };
    static const Named kNames[] = {{"red", {1, 0, 0}},     {"green", {0, 1, 0}}, {"blue", {0, 0, 1}},
                                   {"yellow", {1, 1, 0}},  {"orange", {1, 0.5f, 0}},
                                   {"white", {1, 1, 1}},   {"black", {0, 0, 0}}};
    // Matching by prefix lets the closing quote or the rest of the tag follow the name.
    for (const Named& n : kNames)
        if (StartsWithNoCase(p, n.name))
        {
            std::copy(n.rgb, n.rgb + 3, rgb);
            return true;
        }
    return false;
}

// Everything the markup's layout changes, saved whole at the start of an aligned line.
struct LayoutState
{
    HtmlTextStyle style;
    float pen[3] = {};
    const char* p = nullptr;
    GLFont* font = nullptr;
    // The fallback when a face cannot be loaded: the font passed in at first, later the last face
    // that was valid.
    GLFont* lastValid = nullptr;
    // The x where new lines start; it moves with indentation and also anchors the width limit.
    float left = 0.0f;
    int indentDepth = 0;
    float indents[kIndentLevels] = {};
    struct FontLevel
    {
        GLFont* font = nullptr;
        float size = 1.0f;
        float color[4] = {};
    };
    // May grow past kFontLevels, so test it before using it as an index into fonts.
    int fontDepth = 0;
    FontLevel fonts[kFontLevels];
    int resolution = 48;
    // True until something is drawn on the line; leading blanks are dropped and alignment starts
    // only while it holds.
    bool lineStart = true;
    // Set by the first character that is not blank; it decides whether the last line counts in the
    // returned height.
    bool lineHasContent = false;
    std::string linkTarget;
    int linkId = -1;
};

class HtmlLayout
{
public:
    HtmlLayout(GLFont* font, float pen[3], float scale, float width, const char* text, int flags, float* bbMin,
               float* bbMax, int maxBytes, int linkData)
        : mPenOut(pen), mScale(scale), mText(text), mBBMin(bbMin), mBBMax(bbMax), mLinkData(linkData)
    {
        s.font = s.lastValid = font;
        std::copy(pen, pen + 3, s.pen);
        s.p = text;
        s.left = pen[0];
        mStartLeft = pen[0];
        mStartY = pen[1];
        s.resolution = GetFontResolution();
        mWidth = width;
        // A negative width means no limit and also switches off wrapping inside the runs.
        if (width < 0.0f)
        {
            mWidth = kNoWidthLimit;
            flags |= kRunNoWrap;
        }
        if (flags & kRunNoWrap)
            mWidth = kNoWidthLimit;
        // Alignment is kept in mAlign and measuring is switched on only by BeginMeasuring, so none
        // of these bits may stay in the style.
        s.style.flags = flags & ~(kRunCentre | kRunRight | kRunMeasuringLine);
        s.style.size = scale;
        std::copy(GetRenderSettings().sceneTextColor, GetRenderSettings().sceneTextColor + 4, s.style.color);
        // Centring wins when both alignment flags are given.
        mAlign = (flags & kRunCentre) ? 1 : (flags & kRunRight) ? 2 : 0;
        mEnd = text + std::strlen(text);
        // A negative maxBytes means no byte limit, kept as a null pointer.
        mLimit = maxBytes >= 0 ? text + maxBytes : nullptr;
        OpenGLView* view = OpenGLView::GetCurrentGLView();
        mView = view;
        mNaming = view && view->GetSelectionMode() != 0 && (view->GetSelectionMode() & gLinkMask) != 0;
    }

    float Run();

private:
    bool Measuring() const { return (s.style.flags & kRunMeasuringLine) != 0; }
    void BeginMeasuring();
    void FinishMeasuredLine(const char* lineEnd, bool byWidth);
    bool DrawPiece(const char* text, int len);
    void LineFeed(int count);
    void HandleTag(bool& stop);
    void ReadFontAttributes(const char* q);
    void PushFont();
    void StartLink(const char* q, bool& stop);
    void EndLink();
    const char* SkipToTag(const char* from, const char* tag);

    LayoutState s;
    LayoutState mSaved;
    float* mPenOut;
    float mScale;
    const char* mText;
    float* mBBMin;
    float* mBBMax;
    int mLinkData;
    float mWidth = kNoWidthLimit;
    float mStartLeft = 0.0f;
    float mStartY = 0.0f;
    int mAlign = 0;  // 1 centre, 2 right
    const char* mEnd = nullptr;
    const char* mLimit = nullptr;
    const char* mDrawUntil = nullptr;  // the end of the aligned line being drawn
    bool mEndByWidth = false;
    OpenGLView* mView = nullptr;
    bool mNaming = false;
    bool mLinkNamed = false;
};

// Starts the first pass over an aligned line. The state is saved before the measuring flag is set,
// so that restoring it also ends the measuring.
void HtmlLayout::BeginMeasuring()
{
    mSaved = s;
    s.style.flags |= kRunMeasuringLine | kRunNoWrap;
    while (s.p < mEnd && IsSpaceOrTab(*s.p))
        ++s.p;
    // The saved position skips the leading blanks too; otherwise the drawn line would be wider
    // than the measured one.
    mSaved.p = s.p;
}

// Turns the measured pen position into a shift and rewinds to draw the line. With left 0, width
// 100 and the pen at 60, 40 are free: right alignment shifts by 40, centring by 20. Without a
// width limit the shift is -60 or -30, so the line ends at or is centred on its start point.
void HtmlLayout::FinishMeasuredLine(const char* lineEnd, bool byWidth)
{
    float offset = s.left + (mWidth >= kNoWidthLimit ? 0.0f : mWidth) - s.pen[0];
    if (mAlign == 1)
        offset /= 2.0f;
    const float x = mSaved.pen[0];
    // Undoes all that the tags changed during measuring, such as list counters, fonts and flags,
    // since the same tags are read again when drawing. The offset must be worked out before this,
    // from the measured pen.
    s = mSaved;
    s.pen[0] = x + offset;
    // Kept outside LayoutState so that restoring the state does not wipe it.
    mDrawUntil = lineEnd;
    mEndByWidth = byWidth;
}

// Draws or measures one run with the current style. False means that the byte limit cut the run
// and the caller must stop; an empty run is no reason to stop.
bool HtmlLayout::DrawPiece(const char* text, int len)
{
    if (len <= 0)
        return true;
    bool last = false;
    // The limit is ignored while measuring, so a line cut short is still placed where the whole
    // line would be. A run of 5 bytes with 3 left before the limit is drawn as 3.
    if (mLimit && !Measuring() && text + len > mLimit)
    {
        len = int(mLimit - text);
        last = true;
        if (len <= 0)
            return false;
    }
    HtmlTextStyle style = s.style;
    float width = mWidth;
    // Aligned lines are broken by the measuring pass, so the run itself must not wrap a second
    // time.
    if (mAlign)
    {
        style.flags |= kRunNoWrap;
        width = kNoWidthLimit;
    }
    s.font->DrawStyledRun(s.pen, s.left, width, style, text, len, mBBMin, mBBMax);
    s.lineStart = false;
    for (int i = 0; i < len; ++i)
        if (!IsSpaceOrTab(text[i]) && text[i] != '\n')
            s.lineHasContent = true;
    return !last;
}

// Sends each break through the font as a newline run, so that the pen returns to s.left. No
// bounding box is passed and glow is turned off, as a break has nothing to show.
void HtmlLayout::LineFeed(int count)
{
    for (int i = 0; i < count; ++i)
    {
        HtmlTextStyle style = s.style;
        style.glow = 0.0f;
        s.font->DrawStyledRun(s.pen, s.left, mWidth, style, "\n", 1, nullptr, nullptr);
    }
    s.lineStart = true;
    s.lineHasContent = false;
}

// The tag is given with its opening bracket; null means that it does not occur in the rest of the
// text.
const char* HtmlLayout::SkipToTag(const char* from, const char* tag)
{
    for (const char* q = from; *q; ++q)
        if (*q == '<' && StartsWithNoCase(q, tag))
            return q;
    return nullptr;
}

// Saves font, size and colour for the matching closing tag. Levels beyond the table are counted
// but not stored, which keeps opening and closing tags paired.
void HtmlLayout::PushFont()
{
    if (s.fontDepth < kFontLevels)
    {
        LayoutState::FontLevel& level = s.fonts[s.fontDepth];
        level.font = s.font;
        level.size = s.style.size;
        std::copy(s.style.color, s.style.color + 4, level.color);
    }
    ++s.fontDepth;
}

// Applies the attributes in the order they stand, up to the closing bracket. Order matters: res
// has to come before face, because the resolution is used at the moment the face is looked up.
void HtmlLayout::ReadFontAttributes(const char* q)
{
    while (*q && *q != '>')
    {
        q = SkipBlanks(q);
        if (StartsWithNoCase(q, "color="))
        {
            float rgb[3];
            if (ParseColor(q + 6, rgb))
                std::copy(rgb, rgb + 3, s.style.color);
        }
        else if (StartsWithNoCase(q, "size="))
        {
            const char* v = q + 5;
            if (*v == '"')
                ++v;
            // Signed sizes are steps of a factor 1.5 on the current size: +2 multiplies by 2.25,
            // -1 divides by 1.5. An unsigned size replaces it and is multiplied by the call's
            // scale.
            if (*v == '+')
                s.style.size *= std::pow(1.5f, float(std::atof(v + 1)));
            else if (*v == '-')
                s.style.size /= std::pow(1.5f, float(std::atof(v + 1)));
            else
                s.style.size = float(std::atof(v)) * mScale;
        }
        else if (StartsWithNoCase(q, "res="))
        {
            const char* v = q + 4;
            if (*v == '"')
                ++v;
            s.resolution = std::atoi(v);
        }
        else if (StartsWithNoCase(q, "face=\""))
        {
            const char* name = q + 6;
            const char* close = std::strchr(name, '"');
            if (!close)
                return;
            const int saved = GetFontResolution();
            // The font resolution is global, so it is changed only for this lookup and put back
            // right after it.
            SetFontResolution(s.resolution > 0 ? s.resolution : saved);
            GLFont* font = GetCachedGLFont(name, int(close - name));
            SetFontResolution(saved);
            if (font && font->IsValid())
            {
                s.font = s.lastValid = font;
                font->ApplyTextureState();
            }
            else
                s.font = s.lastValid;
            // Face names may contain blanks, so reading goes on behind the closing quote instead
            // of at the next blank.
            q = close + 1;
            continue;
        }
        // On to the next attribute.
        while (*q && *q != '>' && !IsSpaceOrTab(*q) && *q != '\n' && *q != '\r')
        {
            if (*q == '"')
            {
                const char* close = std::strchr(q + 1, '"');
                // With no closing quote this lands on the last character, and the step below then
                // reaches the terminator and ends both loops.
                q = close ? close : q + std::strlen(q) - 1;
            }
            ++q;
        }
    }
}

// Reads the attributes, moves s.p behind the tag and turns on the link style. Reading ends at
// href, so id and noColor count only when they stand before it. A tag without href still opens a
// link, with an empty target.
void HtmlLayout::StartLink(const char* q, bool& stop)
{
    // Attributes up to href="...".
    std::string target;
    int id = -1;
    const char* close = std::strchr(q, '>');
    while (*q && *q != '>')
    {
        q = SkipBlanks(q);
        if (StartsWithNoCase(q, "id="))
        {
            const char* v = q + 3;
            if (*v == '"')
                ++v;
            id = std::atoi(v);
        }
        else if (StartsWithNoCase(q, "noColor"))
            s.style.flags |= kRunLinkKeepsColor;
        else if (StartsWithNoCase(q, "href=\""))
        {
            const char* start = q + 6;
            const char* end = std::strchr(start, '"');
            // A target without its closing quote has no end, so the whole layout stops here and no
            // link is opened.
            if (!end)
            {
                stop = true;
                return;
            }
            target.assign(start, size_t(end - start));
            // Searched again from behind the target, so that a bracket inside the quoted target
            // does not end the tag.
            close = std::strchr(end + 1, '>');
            break;
        }
        while (*q && *q != '>' && !IsSpaceOrTab(*q))
            ++q;
    }
    s.p = close ? close + 1 : mEnd;
    s.linkTarget = target;
    s.linkId = id;
    // Naming waits for the drawing pass; an aligned link would otherwise be listed twice, once for
    // measuring and once for drawing.
    if (mNaming && !Measuring() && mView)
    {
        // The name is the index the new entry is about to get, so this must come before the
        // push_back.
        mView->SetGLSelectionItem(gLinkItemType, int(gLinks.size()));
        gLinks.push_back(HtmlLink{target, id, mLinkData});
        mLinkNamed = true;
    }
    s.style.flags |= kRunInLink;
}

// A closing tag without an open link is ignored. The keep-colour flag goes too, as it belongs to
// one link only.
void HtmlLayout::EndLink()
{
    if (!(s.style.flags & kRunInLink))
        return;
    if (mLinkNamed && mView && !Measuring())
        mView->ClearGLSelectionItem();
    s.linkTarget.clear();
    s.linkId = -1;
    s.style.flags &= ~(kRunInLink | kRunLinkKeepsColor);
}

// The tag at s.p (a '<' that is no doubled one).
void HtmlLayout::HandleTag(bool& stop)
{
    // Most branches only change the state and fall through to the end, where s.p moves behind the
    // tag. Branches that return must have set s.p themselves. An unknown tag changes nothing and
    // is dropped.
    const char* p = s.p;
    const char* close = std::strchr(p, '>');
    const char* after = close ? close + 1 : mEnd;
    auto is = [&](const char* tag) { return StartsWithNoCase(p, tag); };
    HtmlTextStyle& st = s.style;
    const int level = st.listDepth;
    if (is("<b>"))
        st.flags |= kRunBold;
    else if (is("</b>"))
        st.flags &= ~kRunBold;
    else if (is("<i>"))
        st.flags |= kRunItalic;
    else if (is("</i>"))
        st.flags &= ~kRunItalic;
    else if (is("<shadow>"))
        st.flags |= kRunShadow;
    else if (is("</shadow>"))
        st.flags &= ~kRunShadow;
    else if (is("<glow>"))
        st.glow = 1.0f;
    else if (is("<glow "))
        st.glow = float(std::atof(p + 6));
    else if (is("</glow>"))
        st.glow = 0.0f;
    else if (is("<sub>"))
    {
        // The shift uses the size before it shrinks. The closing tag therefore restores the size
        // first and then takes back the same amount: size 3 becomes 2, then 3 again.
        s.pen[1] += s.font->Descender(0) * st.size;
        st.size *= 2.0f / 3.0f;
    }
    else if (is("</sub>"))
    {
        st.size *= 1.5f;
        s.pen[1] -= s.font->Descender(0) * st.size;
    }
    else if (is("<sup>"))
    {
        s.pen[1] += s.font->Ascender(0) * st.size * 0.5f;
        st.size *= 2.0f / 3.0f;
    }
    else if (is("</sup>"))
    {
        st.size *= 1.5f;
        s.pen[1] -= s.font->Ascender(0) * st.size * 0.5f;
    }
    else if (is("<ul>") || is("<ol>"))
    {
        // The depth is raised first, so an outermost list uses counter 1 and counter 0 belongs to
        // text outside lists.
        ++st.listDepth;
        // Lists deeper than the counters count as bulleted.
        if (st.listDepth < kHtmlListLevels)
            st.counters[st.listDepth] = is("<ol>") ? 1 : -1;
    }
    else if (is("</ul>") || is("</ol>"))
    {
        if (level < kHtmlListLevels)
            st.counters[level] = -1;
        if (st.listDepth > 0)
            --st.listDepth;
    }
    else if (is("<li>"))
    {
        // Builds the item's mark: four blanks per level, then its number or a bullet. At level 1
        // with the counter at 3 this gives four blanks and "3. ", and the counter moves on to 4.
        // Odd levels use a star, even ones a dash.
        std::string item = s.lineStart ? "" : "\n";
        item.append(size_t(4 * level), ' ');
        if (level < kHtmlListLevels && st.counters[level] >= 0)
            item += std::to_string(st.counters[level]++) + ". ";
        else
            item += (level % 2) ? "* " : "- ";
        s.p = after;
        // The newline goes through LineFeed rather than into the run, so that the line flags are
        // reset as well.
        if (!item.empty() && item[0] == '\n')
        {
            LineFeed(1);
            item.erase(0, 1);
        }
        if (!DrawPiece(item.c_str(), int(item.size())))
            stop = true;
        return;
    }
    else if (is("<in>"))
    {
        // The margin moves to where the pen stands now, so later lines start below this point.
        s.left = s.pen[0];
        if (s.indentDepth < kIndentLevels)
            s.indents[s.indentDepth++] = s.left;
        else
            DebugTrace("GLFont::DrawHtml(): \nmax indentation depth reached");
    }
    else if (is("</in>"))
    {
        if (s.indentDepth > 0)
        {
            --s.indentDepth;
            // Back to the enclosing indentation, or to the x the call started with when none is
            // left.
            s.left = s.indentDepth > 0 ? s.indents[s.indentDepth - 1] : mStartLeft;
        }
    }
    else if (is("<center>") || is("<right>"))
    {
        if (mAlign)
            DebugTrace("Nested <center> or <right>!");
        else
        {
            // An aligned block starts on a line of its own. With mAlign set and the pen at a line
            // start, Run then begins measuring.
            s.p = after;
            if (!s.lineStart)
                LineFeed(1);
            mAlign = is("<center>") ? 1 : 2;
            return;
        }
    }
    else if (is("</center>") || is("</right>"))
    {
        // While measuring, the tag only marks where the line ends and is not consumed, because the
        // state goes back to the start of the line. Alignment is turned off when the tag is met
        // outside measuring.
        if (Measuring())
        {
            FinishMeasuredLine(p, false);
            return;
        }
        mAlign = 0;
    }
    else if (is("<font "))
    {
        PushFont();
        ReadFontAttributes(p + 6);
    }
    else if (is("<face=") || is("<size=") || is("<color=") || is("<res="))
    {
        PushFont();
        // Skipping only the bracket lets the short form, such as <size=2>, be read as an attribute
        // list.
        ReadFontAttributes(p + 1);
    }
    else if (is("</font>"))
    {
        if (s.fontDepth > 0)
        {
            --s.fontDepth;
            if (s.fontDepth < kFontLevels)
            {
                const LayoutState::FontLevel& lv = s.fonts[s.fontDepth];
                s.font = lv.font ? lv.font : s.font;
                st.size = lv.size;
                std::copy(lv.color, lv.color + 4, st.color);
                s.font->ApplyTextureState();
            }
        }
        // The resolution is not stacked: any closing tag returns it to the global value, even
        // inside another font tag.
        s.resolution = GetFontResolution();
    }
    else if (is("<a ") || is("<a>"))
    {
        StartLink(p + 2, stop);
        return;
    }
    else if (is("</a>"))
        EndLink();
    else if (is("<sel>"))
    {
        // Unselected text jumps behind <else> if that comes before </sel>, otherwise behind
        // </sel>. In <sel>A<else>B</sel> a selected label shows A and an unselected one B. With
        // neither tag, the rest of the text is skipped.
        if (!(st.flags & kRunSelected))
        {
            const char* other = SkipToTag(after, "<else>");
            const char* end = SkipToTag(after, "</sel>");
            if (other && (!end || other < end))
                after = other + 6;
            else
                after = end ? end + 6 : mEnd;
        }
    }
    else if (is("<else>"))
    {
        // Reached while drawing the selected part: the other part is skipped.
        const char* end = SkipToTag(after, "</sel>");
        after = end ? end + 6 : mEnd;
    }
    else if (is("</sel>"))
    {
    }
    s.p = after;
}

// Each turn handles one item at s.p and moves on; the order of the tests matters. The end of a
// drawn aligned line comes first, then the end of the text, then the start of a new aligned line,
// and only then the characters themselves.
float HtmlLayout::Run()
{
    bool stop = false;
    while (!stop)
    {
        if (mDrawUntil && s.p >= mDrawUntil)
        {
            mDrawUntil = nullptr;
            // A line broken by width has no break in the text, so the pen is moved down here and
            // the blanks at the break are dropped. Otherwise the newline or tag that ended the
            // line is still to be read.
            if (mEndByWidth)
            {
                s.pen[0] = s.left;
                s.pen[1] -= s.font->LineHeight() * s.font->GetScale() * GetTextScaleMultiplier() * mScale;
                s.lineStart = true;
                s.lineHasContent = false;
                while (s.p < mEnd && IsSpaceOrTab(*s.p))
                    ++s.p;
            }
        }
        if (s.p >= mEnd || !*s.p)
        {
            // The text ran out during the first pass, so the last line is rewound and drawn before
            // the loop may end.
            if (Measuring())
            {
                FinishMeasuredLine(mEnd, false);
                continue;
            }
            break;
        }
        if (mAlign && !Measuring() && !mDrawUntil && s.lineStart)
        {
            BeginMeasuring();
            continue;
        }
        const char c = *s.p;
        if (c == '\r')
        {
            ++s.p;
            continue;
        }
        const bool lineBreak = c == '\n' || StartsWithNoCase(s.p, "<br>") || StartsWithNoCase(s.p, "<p>");
        if (lineBreak)
        {
            if (Measuring())
            {
                FinishMeasuredLine(s.p, false);
                continue;
            }
            const bool paragraph = StartsWithNoCase(s.p, "<p>");
            // A newline is 1 byte, <p> is 3 and <br> is 4.
            s.p += c == '\n' ? 1 : paragraph ? 3 : 4;
            LineFeed(paragraph ? 2 : 1);
            continue;
        }
        if (c == '<')
        {
            if (s.p[1] == '<')
            {
                s.p += 2;
                if (!DrawPiece("<", 1))
                    break;
                continue;
            }
            // A bracket with no closing one anywhere after it is no tag and falls through to be
            // drawn as text.
            if (std::strchr(s.p, '>'))
            {
                HandleTag(stop);
                continue;
            }
        }
        if (c == '&')
        {
            const char* semi = s.p + 1;
            while (std::isalnum(static_cast<unsigned char>(*semi)))
                ++semi;
            // Only letters and digits directly followed by a semicolon make an entity; the
            // ampersand in "R&D" stays text.
            if (*semi == ';' && semi > s.p + 1)
            {
                const char* text = EntityText(s.p + 1, size_t(semi - s.p - 1));
                const char* at = s.p;
                s.p = semi + 1;
                // The byte limit counts the entity where it stands in the text.
                if (mLimit && !Measuring() && at >= mLimit)
                    break;
                if (!DrawPiece(text, int(std::strlen(text))))
                    break;
                continue;
            }
        }
        // Plain text up to the next markup, in pieces of blanks and a word.
        if (s.style.listDepth > 0 && s.lineStart)
        {
            const std::string indent(size_t(4 * s.style.listDepth + 3), ' ');
            if (!DrawPiece(indent.c_str(), int(indent.size())))
                break;
            // DrawPiece cleared the flag, but the text's own leading blanks must still be dropped
            // below.
            s.lineStart = true;
        }
        const char* q = s.p;
        const char* first = q;  // a special character that is text stays in the piece
        if (s.lineStart)
            while (IsSpaceOrTab(*q))
                ++q;
        const char* pieceStart = q;
        // Steps over a bracket or ampersand that is plain text; the word loop stops at these
        // characters and would never get past it.
        if (q == first && (*q == '<' || *q == '&'))
            ++q;
        // Blanks belong to the word after them: "one two" gives "one" and " two", so a break can
        // fall before the blank.
        while (IsSpaceOrTab(*q))
            ++q;
        while (*q && !IsSpaceOrTab(*q) && *q != '<' && *q != '&' && *q != '\n' && *q != '\r')
            ++q;
        if (q == pieceStart)
        {
            s.p = q;
            continue;
        }
        if (Measuring())
        {
            const float before = s.pen[0];
            // A line may break only before a piece that starts with a blank, and not at its start,
            // so a word wider than the limit stays whole.
            const bool pendingSpace = IsSpaceOrTab(*pieceStart) && !s.lineStart;
            DrawPiece(pieceStart, int(q - pieceStart));
            if (pendingSpace && mWidth < kNoWidthLimit && s.pen[0] > s.left + mWidth)
            {
                // The piece that did not fit is taken off the measured width again. With width
                // 100, the pen at 80 and a piece of 30, 110 is too far, so the line ends at 80 and
                // 20 are left to share out.
                s.pen[0] = before;
                FinishMeasuredLine(pieceStart, true);
                continue;
            }
            s.p = q;
            continue;
        }
        if (mLimit && pieceStart >= mLimit)
            break;
        s.p = q;
        if (!DrawPiece(pieceStart, int(q - pieceStart)))
            break;
    }
    // A link that the text never closed would otherwise pass its selection name on to whatever is
    // drawn next.
    if (mLinkNamed && mView)
        mView->ClearGLSelectionItem();
    std::copy(s.pen, s.pen + 3, mPenOut);
    // The pen's y falls with each line. Starting at 10 and ending at 6 gives 4, and a last line
    // with visible text adds its own height.
    float height = mStartY - s.pen[1];
    if (s.lineHasContent)
        height += s.font->LineHeight() * s.font->GetScale() * GetTextScaleMultiplier() * mScale;
    return height;
}
}  // namespace

void ClearHtmlLinks(int mask, int itemType)
{
    gLinks.clear();
    gLinkMask = mask;
    gLinkItemType = itemType;
}

// The pointer goes into the list, so it holds only until the links are cleared or another one is
// added.
const HtmlLink* GetHtmlLink(int index)
{
    return index >= 0 && index < int(gLinks.size()) ? &gLinks[size_t(index)] : nullptr;
}

int CountHtmlLinks()
{
    return int(gLinks.size());
}

float GLFont::DrawHtml(float pen[3], float scale, float width, const char* text, int flags, float* bbMin,
                       float* bbMax, int maxBytes, int linkData)
{
    // Empty text or an invalid font gives height 0 and leaves the pen untouched.
    if (!text || !*text)
        return 0.0f;
    GLFont* font = this;
    if (!font->IsValid())
        return 0.0f;
    // Drops a selection name still set on the view, so that text outside links is not picked under
    // it.
    if (OpenGLView* view = OpenGLView::GetCurrentGLView(); view && view->GetSelectionMode())
        view->ClearGLSelectionItem();
    font->ApplyTextureState();
    HtmlLayout layout(font, pen, scale, width, text, flags, bbMin, bbMax, maxBytes, linkData);
    return layout.Run();
}

// The pen is a local copy, so the caller gets the height and the box but not where the text ended.
float DrawHtmlAt(GLFont& font, double x, double y, double z, float scale, float width, const char* text, int flags,
                 float* bbMin, float* bbMax, int maxBytes, int linkData)
{
    float pen[3] = {float(x), float(y), float(z)};
    return font.DrawHtml(pen, scale, width, text, flags, bbMin, bbMax, maxBytes, linkData);
}
