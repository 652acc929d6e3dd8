// The Model Info tree's key table, the remembered expanded rows in the settings, and the wrapping
// of the model's comments into rows.

#include "document/InfoItemKeys.h"
#include "document/PolyApp.h"
#include "kernel/MemorySettingsStore.h"
#include "kernel/Registry.h"
#include "kernel/SettingsStore.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace info_item_keys_test
{
namespace
{
class InfoItemKeysTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (int k = 0; k < kNumInfoKeys; ++k)
            mSaved[size_t(k)] = IsInfoExpanded(k);
        mCompany = CPolyApp::GetRegistryApp().companyKey;
        CPolyApp::SetRegistryKey("OrvaneSoft");
    }
    void TearDown() override
    {
        for (int k = 0; k < kNumInfoKeys; ++k)
            SetInfoExpanded(k, mSaved[size_t(k)]);
        CPolyApp::SetRegistryKey(mCompany.c_str());
    }
    std::array<bool, kNumInfoKeys> mSaved{};
    std::string mCompany;
    ScopedMemorySettingsStore mStore;
};
}  // namespace

TEST_F(InfoItemKeysTest, KeyNamesGoBothWays)
{
    for (int k = 0; k < kNumInfoKeys; ++k)
        EXPECT_EQ(FindInfoItemKey(InfoItemKey(k)), k) << InfoItemKey(k);
    EXPECT_STREQ(InfoItemKey(kInfoNumBaseFaces), "NumBaseFaces");
    EXPECT_STREQ(InfoItemKey(kInfoDualVolume), "DualVolume");
    EXPECT_STREQ(InfoItemKey(91), "MemoryVirtual");
    EXPECT_STREQ(InfoItemKey(-1), "Unknown");
    EXPECT_STREQ(InfoItemKey(kNumInfoKeys), "Unknown");
    // Bytes are compared exactly; a text that is no key is Base.
    EXPECT_EQ(FindInfoItemKey("numbasefaces"), kInfoBase);
    EXPECT_EQ(FindInfoItemKey("Nonsense"), kInfoBase);
    EXPECT_EQ(FindInfoItemKey(nullptr), kInfoBase);
}

TEST_F(InfoItemKeysTest, ExpandedRowsSurviveARestart)
{
    ResetInfoExpanded();
    EXPECT_TRUE(IsInfoExpanded(kInfoBase));
    EXPECT_TRUE(IsInfoExpanded(kInfoDual));
    EXPECT_FALSE(IsInfoExpanded(kInfoNumBaseFaces));
    SetInfoExpanded(kInfoNumBaseFaces, true);
    SetInfoExpanded(kInfoDual, false);
    SaveExpandedInfoItems(nullptr);
    SettingValue value;
    ASSERT_TRUE(mStore.store.ReadValue("Software\\OrvaneSoft\\Orvane\\Settings\\ExpandedInfoItems", "NumBaseFaces",
                                       value));
    EXPECT_EQ(value.dword, 1u);

    ResetInfoExpanded();
    LoadExpandedInfoItems(nullptr);
    EXPECT_TRUE(IsInfoExpanded(kInfoNumBaseFaces));
    EXPECT_FALSE(IsInfoExpanded(kInfoDual));
    EXPECT_TRUE(IsInfoExpanded(kInfoBase));
}

TEST_F(InfoItemKeysTest, MissingGroupKeepsTheDefaults)
{
    SetInfoExpanded(kInfoNumBaseFaces, true);
    SetInfoExpanded(kInfoBase, false);
    LoadExpandedInfoItems(nullptr);
    EXPECT_FALSE(IsInfoExpanded(kInfoNumBaseFaces));
    EXPECT_TRUE(IsInfoExpanded(kInfoBase));
}

TEST_F(InfoItemKeysTest, CommentsWrapAtWordsAndLineBreaks)
{
    const std::string word60(60, 'x');
    struct WrapCase
    {
        const char* name;
        std::string text;
        std::vector<std::string> lines;
    };
    const WrapCase cases[] = {
        {"none", "", {}},
        {"short", "A small note", {"A small note"}},
        {"long first word stays whole", word60 + " tail", {word60, "tail"}},
        {"line break ends a line", "one\ntwo\r\nthree", {"one", "two", "three"}},
        {"cut at the last space before 40",
         "The quick brown fox jumps over the lazy dog and runs away",
         {"The quick brown fox jumps over the lazy", "dog and runs away"}},
        {"white space after a line is skipped", "end\n\n  next", {"end", "next"}},
    };
    for (const WrapCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WrapInfoComment(c.text.c_str()), c.lines);
    }
    EXPECT_TRUE(WrapInfoComment(nullptr).empty());
}
}  // namespace info_item_keys_test
