#include "document/PolyApp.h"
#include "kernel/FontSetup.h"
#include "kernel/MemorySettingsStore.h"

#include <gtest/gtest.h>

namespace font_setup_settings_test
{
namespace
{
constexpr const char* kGroups = "Software\\OrvaneSoft\\Orvane\\FontSetups";

struct FontSetupStore : ::testing::Test
{
    ScopedMemorySettingsStore scoped;
    FontSetupStore()
    {
        CPolyApp::SetRegistryKey("OrvaneSoft");
        ResetFontSetups();
    }
    ~FontSetupStore() override { ResetFontSetups(); }
};
}  // namespace

TEST_F(FontSetupStore, NamesDifferingInCaseKeepGroupsOfTheirOwn)
{
    for (const char* name : {"Big", "big", "BIG", "a/b\\c [x]=~^"})
    {
        SCOPED_TRACE(name);
        std::string back;
        ASSERT_TRUE(FontSetupNameFromKey(FontSetupKeyName(name), back));
        EXPECT_EQ(back, name);
    }
    EXPECT_NE(FontSetupKeyName("Big"), FontSetupKeyName("big"));
    EXPECT_TRUE(IsBuiltInFontSetup("<Screen>"));
    EXPECT_FALSE(IsBuiltInFontSetup("<screen>"));
    EXPECT_EQ(FindFontSetup("<Screen>")->mEntity[1], 0x703u);
    EXPECT_EQ(FindFontSetup("<screen>"), nullptr);
}

TEST_F(FontSetupStore, SetUpsGoRoundTheSettingsFile)
{
    FontSetup* flat = AppendFontSetup("Flat");
    flat->mAutoColor = false;
    flat->mColor = 0x123456;
    flat->mSize = 2.5;
    flat->mSizeMode = 3;
    flat->mEntity[1] = 0x003;
    AppendFontSetup("flat")->mResolution = 96;
    AppendFontSetup("Gone");
    CPolyApp::SaveFontSetups();
    SettingValue v;
    const std::string flatKey = std::string(kGroups) + "\\" + FontSetupKeyName("Flat");
    ASSERT_TRUE(scoped.store.ReadValue(flatKey, "FontFlat0", v));
    EXPECT_EQ(v.dword, 1u);
    ASSERT_TRUE(scoped.store.ReadValue(flatKey, "FontScreenAlign1", v));
    EXPECT_EQ(v.dword, 1u);
    EXPECT_FALSE(scoped.store.KeyExists(std::string(kGroups) + "\\<default>"));

    DeleteFontSetup(FindFontSetup("Gone"));
    CPolyApp::SaveFontSetups();
    EXPECT_FALSE(scoped.store.KeyExists(std::string(kGroups) + "\\" + FontSetupKeyName("Gone")));

    CPolyApp::LoadFontSetups();
    const FontSetup* back = FindFontSetup("Flat");
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->mAutoColor);
    EXPECT_EQ(back->mColor, 0x123456u);
    EXPECT_EQ(back->mSize, 2.5);
    EXPECT_EQ(back->mSizeMode, 3);
    EXPECT_EQ(back->mEntity[0], 0x601u);
    EXPECT_EQ(back->mEntity[1], 0x003u);
    ASSERT_NE(FindFontSetup("flat"), nullptr);
    EXPECT_EQ(FindFontSetup("flat")->mResolution, 96);
    EXPECT_EQ(FindFontSetup("Gone"), nullptr);
}
}  // namespace font_setup_settings_test
