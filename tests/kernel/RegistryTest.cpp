/*
 * Checks how settings become registry keys and values and are read back, using a store held in
 * memory. A write turns a bool, number, colour or text into a dword or text value; a read turns it
 * back, or returns false when the value is absent, of another form or too long. Colour and double
 * defaults are rounded to what the store could hold even when nothing is found. Keys come from
 * CreateRegKey or OpenRegKey, which give null without a store or a company name. The last test
 * compares two stores directly.
 */
#include "kernel/MemorySettingsStore.h"
#include "kernel/Registry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace registry_test
{
namespace
{
const RegistryApp kApp{"OrvaneSoft", "Orvane"};

class RegistryTest : public ::testing::Test
{
protected:
    // Creates the key so that values can be written through it; a key from OpenRegKey refuses
    // writes.
    RegKeyPtr Settings() { return CreateRegKey(kApp, nullptr, "Settings"); }

    // The stored form of a value, straight from the store.
    SettingValue Stored(const char* name)
    {
        SettingValue value;
        // EXPECT and not ASSERT, since a fatal assertion needs a function returning void. A
        // missing name is reported and the test goes on with the value as it stands.
        EXPECT_TRUE(mScope.store.ReadValue("Software\\OrvaneSoft\\Orvane\\Settings", name, value)) << name;
        return value;
    }

    // Keeps the memory store installed while the fixture lives. GoogleTest builds a new fixture
    // for each test, so values do not pass from one test to the next.
    ScopedMemorySettingsStore mScope;
};

float Byte(int b)
{
    // Multiplies by the reciprocal instead of dividing by 255: the two can differ in the last bit,
    // and the tests compare these floats exactly.
    return float(b) * (1.0f / 255.0f);
}
}  // namespace

// A section takes the place of the profile name instead of following it, so "FontSetups" sits
// directly under the company key. A null sub key adds nothing, and without a company name the call
// returns false and leaves path alone.
TEST(RegistryPathTest, KeyPathsJoinCompanyProfileSectionAndSubKey)
{
    struct Case
    {
        const char* section;
        const char* subKey;
        const char* path;
    };
    const Case kCases[] = {
        {nullptr, "Settings", "Software\\OrvaneSoft\\Orvane\\Settings"},
        {nullptr, nullptr, "Software\\OrvaneSoft\\Orvane"},
        {"FontSetups", nullptr, "Software\\OrvaneSoft\\FontSetups"},
        {nullptr, "Settings\\ExpandedInfoItems", "Software\\OrvaneSoft\\Orvane\\Settings\\ExpandedInfoItems"},
    };
    for (const Case& c : kCases)
    {
        std::string path = "unchanged";
        EXPECT_TRUE(GetRegKeyPath(kApp, path, c.section, c.subKey));
        EXPECT_EQ(path, c.path);
    }

    std::string path = "unchanged";
    EXPECT_FALSE(GetRegKeyPath(RegistryApp{"", "Orvane"}, path, nullptr, "Settings"));
    EXPECT_EQ(path, "unchanged");
}

TEST(RegistryPathTest, WithoutAStoreOrCompanyKeyEveryReadKeepsItsDefault)
{
    // Has to come before the scope below is created. It also fails if an earlier test left its
    // store installed.
    ASSERT_EQ(GetSettingsStore(), nullptr);
    EXPECT_EQ(OpenRegKey(kApp, nullptr, "Settings"), nullptr);
    EXPECT_EQ(CreateRegKey(kApp, nullptr, "Settings"), nullptr);

    ScopedMemorySettingsStore scope;
    const RegistryApp noCompany{"", "Orvane"};
    EXPECT_EQ(OpenRegKey(noCompany, nullptr, "Settings"), nullptr);
    RegKeyPtr key = CreateRegKey(noCompany, nullptr, "Settings");
    EXPECT_EQ(key, nullptr);

    int i = 7;
    bool b = true;
    std::string s = "keep";
    // A null key is accepted: the reads return false and keep the defaults, and the write returns
    // false, so a caller can go on after a failed open.
    EXPECT_FALSE(RegReadInt(key.get(), "DistUnits", i));
    EXPECT_FALSE(RegReadBool(key.get(), "ShowVerts", b));
    EXPECT_FALSE(RegReadString(key.get(), "BGImage", s));
    EXPECT_EQ(i, 7);
    EXPECT_TRUE(b);
    EXPECT_EQ(s, "keep");
    EXPECT_FALSE(RegWriteInt(key.get(), "DistUnits", 3));
}

TEST_F(RegistryTest, KeysOpenForReadingOnlyOnceCreated)
{
    // Opening does not create, so this check has to come before Settings() makes the key.
    EXPECT_EQ(OpenRegKey(kApp, nullptr, "Settings"), nullptr);
    ASSERT_NE(Settings(), nullptr);
    RegKeyPtr read = OpenRegKey(kApp, nullptr, "Settings");
    ASSERT_NE(read, nullptr);
    EXPECT_NE(OpenRegKey(kApp, nullptr, nullptr), nullptr) << "parents are created too";
    EXPECT_NE(OpenRegKey(RegistryApp{"orvanesoft", "ORVANE"}, nullptr, "settings"), nullptr)
        << "key paths ignore case";

    // A key opened for reading refuses writes.
    EXPECT_FALSE(RegWriteInt(read.get(), "DistUnits", 2));
    int units = 1;
    EXPECT_FALSE(RegReadInt(read.get(), "DistUnits", units));
}

// A default passes through the form it would have in the store. Grey 0.5 becomes 128/255, about
// 0.502, and the double 0.1 becomes the nearest single, while 0.7f is already a single and stays
// exact.
TEST_F(RegistryTest, AbsentValuesKeepTheirDefaultsUpToTheStoredForm)
{
    RegKeyPtr key = Settings();
    bool flag = true;
    int number = -12345;
    ColorRGB grey{0.5f, 0.5f, 0.5f};
    double real = 0.1;
    float realF = 0.7f;
    std::string text = "default text";
    char buffer[8] = "abcdefg";

    EXPECT_FALSE(RegReadBool(key.get(), "ShowVerts", flag));
    EXPECT_FALSE(RegReadInt(key.get(), "DistUnits", number));
    EXPECT_FALSE(RegReadColor(key.get(), "BGColor", grey));
    EXPECT_FALSE(RegReadFloat(key.get(), "SphereRad", real));
    EXPECT_FALSE(RegReadFloat(key.get(), "VertSize", realF));
    EXPECT_FALSE(RegReadString(key.get(), "BrowseOrva", text));
    EXPECT_FALSE(RegReadStringBuf(key.get(), "BGImage", buffer, sizeof buffer));

    EXPECT_TRUE(flag);
    EXPECT_EQ(number, -12345);
    // 0.5 * 255 rounds half away from zero to 128.
    EXPECT_EQ(grey.r, Byte(128));
    EXPECT_EQ(grey.g, Byte(128));
    EXPECT_EQ(grey.b, Byte(128));
    EXPECT_EQ(real, double(0.1f));
    EXPECT_NE(real, 0.1);
    EXPECT_EQ(realF, 0.7f);
    EXPECT_EQ(text, "default text");
    EXPECT_STREQ(buffer, "abcdefg");

    // The same through a null key.
    ColorRGB c{0.5f, 0.25f, 1.0f};
    EXPECT_FALSE(RegReadColor(nullptr, "BGColor", c));
    EXPECT_EQ(c.g, Byte(64));
    EXPECT_EQ(c.b, 1.0f);
}

// Compares the raw stored words, so a write and a read that err in the same way cannot hide each
// other. An int keeps its two's complement bits, a colour is packed as 0x00BBGGRR, and a real
// becomes the bits of a single even when given as a double.
TEST_F(RegistryTest, ValuesAreStoredInTheirRegistryForms)
{
    RegKeyPtr key = Settings();
    ASSERT_TRUE(RegWriteBool(key.get(), "ShowVerts", true));
    ASSERT_TRUE(RegWriteInt(key.get(), "LastCheckDay", -1));
    ASSERT_TRUE(RegWriteColor(key.get(), "EdgeColor", ColorRGB{1.0f, 0.0f, 0.5f}));
    // Each channel keeps only its low byte, so green 306 (0x132) leaves 0x32 and its ninth bit
    // does not spill into blue. Blue is 0.255 after scaling and rounds to 0.
    ASSERT_TRUE(RegWriteColor(key.get(), "Odd", ColorRGB{-0.1f, 1.2f, 0.001f}));
    ASSERT_TRUE(RegWriteFloat(key.get(), "SphereRad", 0.1));
    ASSERT_TRUE(RegWriteString(key.get(), "BGImage", "/tmp/sky.png"));

    struct Case
    {
        const char* name;
        uint32_t dword;
    };
    const Case kWords[] = {
        {"ShowVerts", 1},
        {"LastCheckDay", 0xFFFFFFFFu},
        {"EdgeColor", 0x008000FFu},  // red in the low byte, 127.5 rounds up
        {"Odd", 0x000032E6u},        // -0.1 * 255 rounds to -26 (0xE6), 1.2 * 255 to 306 (0x132): no clamping
        {"SphereRad", 0x3DCCCCCDu},  // the IEEE single nearest 0.1
    };
    for (const Case& c : kWords)
    {
        SCOPED_TRACE(c.name);
        const SettingValue v = Stored(c.name);
        EXPECT_EQ(v.kind, SettingKind::Dword);
        EXPECT_EQ(v.dword, c.dword);
    }
    const SettingValue image = Stored("BGImage");
    EXPECT_EQ(image.kind, SettingKind::Text);
    EXPECT_EQ(image.text, "/tmp/sky.png");
}

TEST_F(RegistryTest, ValuesReadBack)
{
    RegKeyPtr key = Settings();
    struct IntCase
    {
        const char* name;
        int value;
    };
    const IntCase kInts[] = {{"A", 0}, {"B", -1}, {"C", 5004}, {"D", 2147483647}, {"E", -2147483647 - 1}};
    for (const IntCase& c : kInts)
        ASSERT_TRUE(RegWriteInt(key.get(), c.name, c.value));
    for (const IntCase& c : kInts)
    {
        int v = 99;
        EXPECT_TRUE(RegReadInt(key.get(), c.name, v));
        EXPECT_EQ(v, c.value);
    }

    ASSERT_TRUE(RegWriteBool(key.get(), "On", true));
    ASSERT_TRUE(RegWriteBool(key.get(), "Off", false));
    ASSERT_TRUE(RegWriteInt(key.get(), "Five", 5));
    // Each flag starts opposite to the result expected, so a read that did nothing would fail.
    bool on = false, off = true, five = false;
    EXPECT_TRUE(RegReadBool(key.get(), "On", on));
    EXPECT_TRUE(RegReadBool(key.get(), "Off", off));
    EXPECT_TRUE(RegReadBool(key.get(), "Five", five));  // any non-zero word is true
    EXPECT_TRUE(on);
    EXPECT_FALSE(off);
    EXPECT_TRUE(five);

    ASSERT_TRUE(RegWriteColor(key.get(), "Color", ColorRGB{1.0f, 0.2f, 0.0f}));
    ColorRGB color;
    EXPECT_TRUE(RegReadColor(key.get(), "Color", color));
    EXPECT_EQ(color.r, 1.0f);
    EXPECT_EQ(color.g, Byte(51));
    EXPECT_EQ(color.b, 0.0f);

    ASSERT_TRUE(RegWriteFloat(key.get(), "Tab", 283.46456692913387));
    double tab = 0.0;
    EXPECT_TRUE(RegReadFloat(key.get(), "Tab", tab));
    // The value passes through a single, whose steps in this range are 2^-15, about 0.00003, so it
    // comes back slightly changed but well within 1e-4.
    EXPECT_EQ(tab, double(283.46456692913387f));
    EXPECT_NEAR(tab, 283.46456692913387, 1e-4);

    ASSERT_TRUE(RegWriteString(key.get(), "Text", "caf\xc3\xa9 \"quoted\" back\\slash"));
    std::string text;
    EXPECT_TRUE(RegReadString(key.get(), "Text", text));
    EXPECT_EQ(text, "caf\xc3\xa9 \"quoted\" back\\slash");

    // Names ignore case, as registry value names do.
    int c = 0;
    EXPECT_TRUE(RegReadInt(key.get(), "c", c));
    EXPECT_EQ(c, 5004);
}

// A value is not converted to the type asked for: the text "12" is not read as a number, nor the
// number 12 as text. Here a refused buffer read leaves the buffer as it was, unlike the too-long
// case in the next test.
TEST_F(RegistryTest, ValuesOfAnotherFormCountAsMissing)
{
    RegKeyPtr key = Settings();
    ASSERT_TRUE(RegWriteString(key.get(), "Text", "12"));
    ASSERT_TRUE(RegWriteInt(key.get(), "Number", 12));

    int number = 3;
    EXPECT_FALSE(RegReadInt(key.get(), "Text", number));
    EXPECT_EQ(number, 3);
    std::string text = "keep";
    EXPECT_FALSE(RegReadString(key.get(), "Number", text));
    EXPECT_EQ(text, "keep");
    char buffer[4] = "abc";
    EXPECT_FALSE(RegReadStringBuf(key.get(), "Number", buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "abc");
}

// RegReadString takes 259 characters, which with a terminator make 260 bytes. One character more
// counts as missing; the text is not cut to fit.
TEST_F(RegistryTest, TextsLongerThanTheBufferCountAsMissing)
{
    RegKeyPtr key = Settings();
    const std::string fits(259, 'x');
    const std::string tooLong(260, 'y');
    const std::string longer(300, 'z');
    ASSERT_TRUE(RegWriteString(key.get(), "Fits", fits.c_str()));
    ASSERT_TRUE(RegWriteString(key.get(), "TooLong", tooLong.c_str()));
    ASSERT_TRUE(RegWriteString(key.get(), "Longer", longer.c_str()));

    std::string text = "keep";
    EXPECT_TRUE(RegReadString(key.get(), "Fits", text));
    EXPECT_EQ(text, fits);
    text = "keep";
    EXPECT_FALSE(RegReadString(key.get(), "TooLong", text));
    EXPECT_FALSE(RegReadString(key.get(), "Longer", text));
    EXPECT_EQ(text, "keep");

    ASSERT_TRUE(RegWriteString(key.get(), "Short", "abc"));
    char buffer[6];
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_TRUE(RegReadStringBuf(key.get(), "Short", buffer, 4));  // "abc" and its terminator
    EXPECT_STREQ(buffer, "abc");
    std::memset(buffer, '#', sizeof buffer);
    // Size 3 has no room for "abc" and its terminator. The read fails but still sets byte 2, the
    // last one within the size, to zero, and byte 3 beyond it stays '#'.
    EXPECT_FALSE(RegReadStringBuf(key.get(), "Short", buffer, 3));
    EXPECT_EQ(std::string(buffer, 3), std::string("##\0", 3)) << "only the last byte is set";
    EXPECT_EQ(buffer[3], '#');
}

TEST_F(RegistryTest, NullTextsAndNullKeysWriteNothing)
{
    RegKeyPtr key = Settings();
    ASSERT_TRUE(RegWriteString(key.get(), "BGImage", "kept"));
    // A null text is refused and does not clear the value stored before.
    EXPECT_FALSE(RegWriteString(key.get(), "BGImage", nullptr));
    EXPECT_EQ(Stored("BGImage").text, "kept");

    EXPECT_FALSE(RegWriteBool(nullptr, "X", true));
    EXPECT_FALSE(RegWriteInt(nullptr, "X", 1));
    EXPECT_FALSE(RegWriteColor(nullptr, "X", ColorRGB{}));
    EXPECT_FALSE(RegWriteFloat(nullptr, "X", 1.0));
    EXPECT_FALSE(RegWriteString(nullptr, "X", "x"));
}
}  // namespace registry_test

namespace registry_test
{
// Two stores compared value by value: what one holds and the other lacks or holds in another form
// or value, named in either direction; names and keys compare without case.
TEST(MemorySettingsStoreTest, DifferingValuesNameEveryValueNotHeldAlikeByBoth)
{
    const std::string key = "Software\\OrvaneSoft\\Orvane\\Settings";
    // The lambdas in kCases capture key and these helpers by reference, so all of them must
    // outlive the loop that calls change.
    const auto dword = [](uint32_t n) { return SettingValue{SettingKind::Dword, n, ""}; };
    const auto text = [](const char* t) { return SettingValue{SettingKind::Text, 0, t}; };
    struct Case
    {
        const char* name;
        std::function<void(MemorySettingsStore&, MemorySettingsStore&)> change;
        // Full names, with key path and value name joined by a backslash, in lower case however
        // they were written.
        std::vector<std::string> differing;
    };
    const std::string folded = "software\\orvanesoft\\orvane\\settings\\";
    const Case kCases[] = {
        {"alike", [](MemorySettingsStore&, MemorySettingsStore&) {}, {}},
        {"name in another case", [&](MemorySettingsStore& a, MemorySettingsStore&) { a.WriteValue(key, "KEEPLAYOUTONOPEN", dword(0)); }, {}},
        {"other number", [&](MemorySettingsStore& a, MemorySettingsStore&) { a.WriteValue(key, "KeepLayoutOnOpen", dword(1)); },
         {folded + "keeplayoutonopen"}},
        {"other text", [&](MemorySettingsStore&, MemorySettingsStore& b) { b.WriteValue(key, "BGImage", text("b.png")); },
         {folded + "bgimage"}},
        {"other form", [&](MemorySettingsStore& a, MemorySettingsStore&) { a.WriteValue(key, "BGImage", dword(0)); },
         {folded + "bgimage"}},
        {"only in the first", [&](MemorySettingsStore& a, MemorySettingsStore&) { a.WriteValue(key, "Extra", dword(0)); },
         {folded + "extra"}},
        {"only in the second", [&](MemorySettingsStore&, MemorySettingsStore& b) { b.WriteValue(key + "\\Sub", "Extra", text("")); },
         {folded + "sub\\extra"}},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        MemorySettingsStore a;
        MemorySettingsStore b;
        // Both stores start with the same two values, so what change does is the only source of a
        // difference.
        for (MemorySettingsStore* s : {&a, &b})
        {
            s->WriteValue(key, "KeepLayoutOnOpen", dword(0));
            s->WriteValue(key, "BGImage", text("a.png"));
        }
        c.change(a, b);
        EXPECT_EQ(a.DifferingValues(b), c.differing);
        // The same list is expected from the other side: a value held by one store alone is named
        // whichever store is asked.
        EXPECT_EQ(b.DifferingValues(a), c.differing);
    }
}
}  // namespace registry_test
