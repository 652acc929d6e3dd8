/*
 * Checks the colour table, the stepping cursors over it and the search for a colour not yet in
 * use. The cursors keep their position between calls, so the tests reset a cursor with a null
 * colour before relying on where it stands. Expected colours are converted from table entries by
 * the same function as the results, which allows exact comparison.
 */
#include "kernel/Palette.h"

#include <gtest/gtest.h>

namespace palette_test
{
namespace
{
ColorRGB TableColor(int i)
{
    ColorRGB c;
    ColorFromRGB(c, PaletteEntry(i));
    return c;
}

bool Same(const ColorRGB& a, const ColorRGB& b)
{
    // Exact equality of the channels, with no tolerance, so that even a slight difference counts
    // as another colour.
    return a.r == b.r && a.g == b.g && a.b == b.b;
}
}  // namespace

TEST(Palette, TableHasTheDocumentedEnds)
{
    // Red sits in the low byte and blue in the high one: 0x35D0FD is red 0xFD, green 0xD0, blue
    // 0x35.
    EXPECT_EQ(PaletteEntry(0), 0x0000FFu);      // 255, 0, 0
    EXPECT_EQ(PaletteEntry(11), 0x35D0FDu);     // 253, 208, 53
    EXPECT_EQ(PaletteEntry(119), 0x0080FFu);    // 255, 128, 0
    EXPECT_EQ(PaletteEntry(60), 0x8CE6F0u);     // 240, 230, 140
    for (int i = 0; i < kPaletteSize; ++i)
        for (int j = i + 1; j < kPaletteSize; ++j)
            EXPECT_NE(PaletteEntry(i), PaletteEntry(j)) << i << " " << j;
}

TEST(Palette, CursorResetsAndSteps)
{
    // A null colour only resets the cursor and returns its starting entry.
    EXPECT_EQ(NextPaletteColor(nullptr, 1), 119);
    EXPECT_EQ(NextPaletteColor(nullptr, 3), 59);
    EXPECT_EQ(NextPaletteColor(nullptr, 2), 60);
    EXPECT_EQ(NextPaletteColor(nullptr, 0), 0);

    ColorRGB c;
    // Cursor 1 counts down from 119 and wraps below 0, reporting -1 at the wrap.
    EXPECT_EQ(NextPaletteColor(&c, 1), 118);
    // The colour is the entry the cursor stood on, while the returned number is already the next
    // position.
    EXPECT_TRUE(Same(c, TableColor(119)));
    NextPaletteColor(nullptr, 1);
    // These 119 calls hand out entries 119 down to 1, which leaves entry 0 for the next one.
    for (int i = 0; i < 119; ++i)
        NextPaletteColor(&c, 1);
    EXPECT_EQ(NextPaletteColor(&c, 1), -1);
    EXPECT_TRUE(Same(c, TableColor(0)));
    EXPECT_EQ(NextPaletteColor(&c, 1), 118);
    EXPECT_TRUE(Same(c, TableColor(119)));

    // Cursor 2 counts up from 60 and reports 120 at its wrap.
    NextPaletteColor(nullptr, 2);
    // Entries 60 to 118 go out here. The next call gives 119, and the one after it wraps to entry
    // 0.
    for (int i = 0; i < 59; ++i)
        NextPaletteColor(&c, 2);
    EXPECT_EQ(NextPaletteColor(&c, 2), 120);
    EXPECT_TRUE(Same(c, TableColor(119)));
    NextPaletteColor(&c, 2);
    EXPECT_TRUE(Same(c, TableColor(0)));
}

TEST(Palette, GetPaletteColorMapsIndices)
{
    struct Case
    {
        int i, flags, entry;
    };
    // Indices wrap round the 120 entries, so -1 gives 119 and 125 gives 5. Flag 1 counts down from
    // 119, 2 up from 60 (60 + 5 = 65) and 3 down from 59 (59 - 3 = 56).
    const Case cases[] = {{-1, 0, 119}, {0, 1, 119}, {5, 2, 65}, {-120, 0, 0}, {125, 0, 5}, {3, 3, 56}};
    for (const Case& c : cases)
    {
        ColorRGB out;
        EXPECT_TRUE(Same(GetPaletteColor(c.i, out, c.flags), TableColor(c.entry))) << c.i << " " << c.flags;
    }
}

TEST(Palette, NextUnusedSkipsUsedColours)
{
    GrowableArray<ColorRGB> used;
    ColorRGB c;
    NextUnusedPaletteColor(c, used, true);  // an empty list gives the next colour
    EXPECT_TRUE(Same(c, TableColor(0)));

    used.Add(TableColor(0));
    used.Add(TableColor(1));
    // With true as the last argument each search here yields the lowest unused entry, whatever
    // earlier calls returned.
    NextUnusedPaletteColor(c, used, true);
    EXPECT_TRUE(Same(c, TableColor(2)));
    EXPECT_EQ(NextUnusedPaletteColorRef(used, true), PaletteEntry(2));

    // Equal in two channels and 0.01 off in the third is a different colour.
    GrowableArray<ColorRGB> near;
    ColorRGB first = TableColor(0);
    first.g += 0.01f;
    near.Add(first);
    NextUnusedPaletteColor(c, near, true);
    EXPECT_TRUE(Same(c, TableColor(0)));
}

TEST(Palette, AllTableColoursUsedGivesTheFirstGeneratedOne)
{
    GrowableArray<ColorRGB> used;
    for (int i = 0; i < kPaletteSize; ++i)
        used.Add(TableColor(i));
    ColorRGB c;
    NextUnusedPaletteColor(c, used, true);
    ColorRGB expected;
    // Packed, this is 115 + 72 * 256 + 97 * 65536 = 6375539, the stride itself.
    ColorFromRGB(expected, 115 | (72 << 8) | (97 << 16));
    EXPECT_TRUE(Same(c, expected));

    // When that one is taken too, the next candidate steps by the same stride.
    used.Add(expected);
    NextUnusedPaletteColor(c, used, true);
    // Twice the stride is 12751078, still below 2^24, so the remainder changes nothing yet and the
    // channels simply double to 230, 144 and 194.
    ColorFromRGB(expected, (6375539u * 2) % 16777216u);
    EXPECT_TRUE(Same(c, expected));
}
}  // namespace palette_test
