/*
 * Runs the kit colour chooser against a table dialog that records the request it gets and answers
 * with a preset row. A test sets `answer`, calls ChooseKitColor, then checks the recorded request
 * and the colour left in the argument. The recording object acts as the current services for as
 * long as it lives.
 */
#include "kernel/ChooseKitColor.h"
#include "kernel/KitPalette.h"
#include "kernel/ScriptedServices.h"

#include <gtest/gtest.h>

namespace choose_kit_color_test
{
namespace
{
class KitTableServices : public ScriptedServices
{
    // Installs this object during construction and keeps the services it replaces for the
    // destructor to put back. Objects that overlap must therefore end in reverse order of
    // construction.
    UserServices* mPrevious = SetServices(this);

public:
    ~KitTableServices() override { SetServices(mPrevious); }
    TableRequest seen;
    int answer = -1;
    int ShowTable(TableRequest& request) override
    {
        seen = request;
        return answer;
    }
};
}  // namespace

TEST(ChooseKitColorTest, OffersTheFivePanelColoursWithTheCurrentOneSelected)
{
    KitTableServices s;
    ColorRGB c;
    GetKitColor(kKitBlue, c);
    s.answer = kKitGreen;
    ASSERT_TRUE(ChooseKitColor(c));
    EXPECT_EQ(FindKitColor(c), kKitGreen);
    EXPECT_EQ(s.seen.prompt, "Choose a Geomag color");
    EXPECT_EQ(s.seen.title, "Color chooser");
    ASSERT_EQ(s.seen.headings.size(), 2u);
    EXPECT_EQ(s.seen.headings[0], "Color");
    EXPECT_EQ(s.seen.headings[1], "Name");
    ASSERT_EQ(s.seen.rows, kNumKitColors);
    EXPECT_EQ(s.seen.initialRow, kKitBlue);
    for (int i = 0; i < kNumKitColors; ++i)
    {
        EXPECT_EQ(s.seen.cells[size_t(2 * i)], "");
        EXPECT_EQ(s.seen.cells[size_t(2 * i + 1)], GetKitColorName(i));
        ColorRGB k;
        GetKitColor(i, k);
        EXPECT_EQ(s.seen.rowColors[size_t(i)], ColorToRGB(k));
    }
}

TEST(ChooseKitColorTest, CancelOrANonKitColourLeavesTheColour)
{
    KitTableServices s;
    ColorRGB c{0.5f, 0.25f, 0.125f};
    s.answer = -1;
    EXPECT_FALSE(ChooseKitColor(c));
    EXPECT_EQ(s.seen.initialRow, -1);
    EXPECT_FLOAT_EQ(c.r, 0.5f);
    EXPECT_FLOAT_EQ(c.g, 0.25f);
    EXPECT_FLOAT_EQ(c.b, 0.125f);
}
}  // namespace choose_kit_color_test
