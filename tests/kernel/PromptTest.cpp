/*
 * Runs the prompt functions with scripted answers in place of a user and checks the returned flag,
 * the caller's variable and what the dialog showed. Answers are queued with PushText before the
 * prompt that uses them, and a second argument of false makes the answer a Cancel. The services
 * log the calls and keep the text a field opened with in promptStarts, so a refused answer shows
 * up as one more entry. The whole-number table calls the parser directly and needs no services.
 */
#include "kernel/Prompt.h"
#include "kernel/ScriptedServices.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace prompt_test
{
TEST(PromptTest, RealPromptStaysOpenOnABadEquationAndStoresTheValue)
{
    ScopedScriptedServices scope;
    ScriptedServices& s = scope.services;
    double value = 1.5;
    s.PushText("2+");
    s.PushText("2*r2");
    // This one call uses up both answers: "2+" is refused and the field opens again, then "2*r2"
    // is accepted, with r2 read as the square root of 2, giving about 2.828.
    ASSERT_TRUE(PromptReal("Enter tab size", value));
    EXPECT_DOUBLE_EQ(value, 2.0 * std::sqrt(2.0));

    ASSERT_EQ(s.CountCalls("Prompt"), 2);  // opened, refused, still open
    EXPECT_EQ(s.calls[0].caption, "Enter a real number or equation");
    EXPECT_EQ(s.calls[0].text, "Enter tab size");
    ASSERT_EQ(s.promptStarts.size(), 2u);
    EXPECT_EQ(s.promptStarts[0], "1.5");
    EXPECT_EQ(s.promptStarts[1], "2+");  // the refused text is still in the field
    ASSERT_EQ(s.CountCalls("MessageBox"), 1);
    EXPECT_EQ(s.LastCall("MessageBox")->caption, "Error");
    EXPECT_EQ(s.LastCall("MessageBox")->text, "Error in equation:\nEquation ended early");
}

TEST(PromptTest, NumberPromptsStartWithTheValueAndCancelKeepsIt)
{
    ScopedScriptedServices scope;
    ScriptedServices& s = scope.services;

    double third = 1.0 / 3.0;
    s.PushText("", false);
    EXPECT_FALSE(PromptReal("x", third, "Set Duration"));
    EXPECT_EQ(third, 1.0 / 3.0);
    EXPECT_EQ(s.LastCall("Prompt")->caption, "Set Duration");
    // A double is shown with 15 significant digits and the float below with 7, so the start text
    // follows the type of the variable.
    EXPECT_EQ(s.promptStarts.back(), "0.333333333333333");

    float f = 1.0f / 3.0f;
    // Powers group from the right: 2^(3^2) = 2^9 = 512, while grouping from the left would give
    // 8^2 = 64.
    s.PushText("2^3^2");
    EXPECT_TRUE(PromptFloat("Enter line width for edges (in pixels)", f));
    EXPECT_EQ(s.promptStarts.back(), "0.3333333");
    EXPECT_EQ(f, 512.0f);

    // OK on the unchanged text keeps the value itself, not its 15-digit form.
    double sum = 0.1 + 0.2;
    // No answer is queued, which stands for OK with the field untouched. The sum is
    // 0.30000000000000004, so reading the shown "0.3" back would change it and fail the exact
    // comparison below.
    EXPECT_TRUE(PromptReal("x", sum));
    EXPECT_EQ(s.promptStarts.back(), "0.3");
    EXPECT_EQ(sum, 0.1 + 0.2);
    EXPECT_EQ(s.CountCalls("MessageBox"), 0);
}

TEST(PromptTest, TextPromptFillsTheBufferWithinItsSize)
{
    ScopedScriptedServices scope;
    ScriptedServices& s = scope.services;
    struct Case
    {
        const char* name;
        const char* typed;
        // The size counts the terminator, so 8 leaves room for 7 bytes. With size 4, "ab" and a
        // two-byte character would need 5 bytes, so the whole character is dropped, whereas "a"
        // and that character need exactly 4.
        int size;
        const char* stored;
    };
    const Case kCases[] = {
        {"fits", "3 7", 80, "3 7"},
        {"cut to size - 1", "abcdefghij", 8, "abcdefg"},
        {"never inside a character", "ab\xC3\xA9", 4, "ab"},
        {"a whole character that fits", "a\xC3\xA9", 4, "a\xC3\xA9"},
        {"empty", "", 4, ""},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        char buffer[80];
        std::strcpy(buffer, "old");
        s.PushText(c.typed);
        ASSERT_TRUE(PromptText("What two polygons should the duoprism be based on?", buffer, c.size));
        EXPECT_STREQ(buffer, c.stored);
        EXPECT_EQ(s.promptStarts.back(), "old");
        EXPECT_EQ(s.LastCall("Prompt")->caption, "Enter text");
        EXPECT_EQ(s.LastCall("Prompt")->type, 0u);  // one line
    }
    char buffer[8] = "keep";
    s.PushText("typed", false);
    EXPECT_FALSE(PromptText("x", buffer, sizeof buffer, "Base Name"));
    EXPECT_STREQ(buffer, "keep");
    EXPECT_EQ(s.LastCall("Prompt")->caption, "Base Name");
}

TEST(PromptTest, StringPromptIsMultiLineAndReplacesTheText)
{
    ScopedScriptedServices scope;
    ScriptedServices& s = scope.services;
    std::string comments = "first\nsecond";
    int position[2] = {-1, -1};
    int size[2] = {0, 0};
    s.PushText("one\ntwo\nthree");
    EXPECT_TRUE(PromptString("Comments about this model", comments, nullptr, position, size));
    EXPECT_EQ(comments, "one\ntwo\nthree");
    EXPECT_EQ(s.LastCall("Prompt")->caption, "Enter a string");
    EXPECT_EQ(s.LastCall("Prompt")->type, 1u);
    EXPECT_EQ(s.promptStarts.back(), "first\nsecond");

    s.PushText("lost", false);
    EXPECT_FALSE(PromptString("Comments about this model", comments));
    EXPECT_EQ(comments, "one\ntwo\nthree");
}

TEST(PromptTest, WholeNumbersAreReadWithTheirSignAndNothingElse)
{
    struct Case
    {
        const char* text;
        bool ok;
        int value;
    };
    // The lowest int is written as -2147483647 - 1 because 2147483648 does not fit in an int
    // before the minus is applied.
    const Case kCases[] = {
        {"-12", true, -12},        {"  +7 ", true, 7},         {"0", true, 0},
        {"2147483647", true, 2147483647}, {"-2147483648", true, -2147483647 - 1},
        {"2147483648", false, 0},  {"1.5", false, 0},          {"12abc", false, 0},
        {"", false, 0},            {"-", false, 0},            {"- 3", false, 0},
        {"0x10", false, 0},        {"1e3", false, 0},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.text);
        // 99 is the value of no case, so a refused read that touched the output would show.
        int value = 99;
        EXPECT_EQ(ReadWholeNumber(c.text, value), c.ok);
        EXPECT_EQ(value, c.ok ? c.value : 99);
    }
}

TEST(PromptTest, IntegerPromptTakesAWholeNumberAndCancelKeepsTheValue)
{
    ScopedScriptedServices scope;
    ScriptedServices& s = scope.services;

    int value = 5;
    s.PushText("-12");
    ASSERT_TRUE(PromptInteger("Maximum number of faces allowed per net:", value));
    EXPECT_EQ(value, -12);
    EXPECT_EQ(s.LastCall("Integer")->caption, "Enter a number");
    EXPECT_EQ(s.LastCall("Integer")->text, "Maximum number of faces allowed per net:");
    EXPECT_EQ(s.promptStarts.back(), "5");

    s.PushText("", false);
    EXPECT_FALSE(PromptInteger("x", value));
    EXPECT_EQ(value, -12);

    // Text that is not a whole number keeps the prompt open with that text; Cancel then keeps the
    // value as it was.
    s.Clear();
    s.PushText("1.5");
    // A valid number given with Cancel is still discarded, so value stays -12.
    s.PushText("2", false);
    EXPECT_FALSE(PromptInteger("x", value));
    EXPECT_EQ(value, -12);
    ASSERT_EQ(s.CountCalls("Integer"), 2);
    // Clear has emptied promptStarts too, so entry 0 is "-12" and entry 1 the refused text.
    EXPECT_EQ(s.promptStarts[1], "1.5");

    s.Clear();
    s.PushText("abc");
    s.PushText("40");
    EXPECT_TRUE(PromptInteger("x", value));
    EXPECT_EQ(value, 40);
    EXPECT_EQ(s.CountCalls("Integer"), 2);
}
}  // namespace prompt_test
