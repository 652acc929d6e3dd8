// The settings are the program's and outlive its window: what one test changes through the menu must
// not reach the next test, which starts with the settings the program had. A file open under Keep
// Layout on Open, left on by an earlier test, once kept the panes' framing of the model before.

#include "MainFrameFixture.h"

#include "library/SceneFile.h"
#include "model/ElementDisplayOptions.h"
#include "platform/CommandIds.h"

#include <optional>

namespace settings_carry_over_test
{
namespace
{
struct Switches
{
    bool keepLayout = KeepLayoutWhenOpening();
    bool showVerts = GetElementDisplayOptions().mShowVerts;
};

// The switches as the first case found them; empty until it has run.
std::optional<Switches> gBeforeFirst;

class SettingsCarryOverTest : public MainFrameFixture
{
};
}  // namespace

// The cases run in this order in one program.
TEST_F(SettingsCarryOverTest, AFirstCaseTurnsSettingsOverThroughTheMenu)
{
    gBeforeFirst = Switches();
    RunCommand(kCmdKeepLayoutOnOpen);
    RunCommand(kCmdShowVertices);
    Pump();
    EXPECT_NE(KeepLayoutWhenOpening(), gBeforeFirst->keepLayout);
    EXPECT_NE(GetElementDisplayOptions().mShowVerts, gBeforeFirst->showVerts);
}

TEST_F(SettingsCarryOverTest, TheNextCaseFindsThemAsTheProgramHadThem)
{
    if (!gBeforeFirst)
        GTEST_SKIP() << "runs after AFirstCaseTurnsSettingsOverThroughTheMenu";
    EXPECT_EQ(KeepLayoutWhenOpening(), gBeforeFirst->keepLayout);
    EXPECT_EQ(GetElementDisplayOptions().mShowVerts, gBeforeFirst->showVerts);
}
}  // namespace settings_carry_over_test
