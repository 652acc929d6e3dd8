// Naming the model from the Edit menu: the window's and the panes' titles follow.

#include "MainFrameFixture.h"

#include "document/AppShell.h"
#include "kernel/ScriptedServices.h"
#include "kernel/Shell.h"
#include "library/LibraryLookup.h"
#include "model/ModelRecord.h"
#include "model/Poly.h"
#include "platform/CommandIds.h"
#include "support/RecordingShell.h"

namespace model_names_test
{
namespace
{
class ModelNamesTest : public MainFrameFixture
{
protected:
    AppShell mShell;
    ScopedShell mShellScope{&mShell};
    ScopedScriptedServices mServices;
};
}  // namespace

TEST_F(ModelNamesTest, BaseNameRenamesTheModelAndTheTitlesFollow)
{
    ASSERT_TRUE(mDocument->OpenLibraryModel(FindLibraryEntry("Cube", nullptr, false)));
    Pump();
    std::vector<ModelPane*> panes = Panes();
    ASSERT_GE(panes.size(), 2u);
    EXPECT_EQ(panes[0]->GetTitle(), "Cube");
    EXPECT_NE(mFrame->GetTitle().Find("Cube"), wxNOT_FOUND);

    mServices.services.PushText("Paper Box");
    RunCommand(kCmdEditBaseName);
    Pump();
    EXPECT_STREQ(mDocument->GetCurrentRecord()->mPoly.GetBaseName(), "Paper Box");
    panes = Panes();
    EXPECT_EQ(panes[0]->GetTitle(), "Paper Box");
    EXPECT_EQ(panes[1]->GetTitle(), "Unfolded Net for Paper Box");
    EXPECT_NE(mFrame->GetTitle().Find("Paper Box"), wxNOT_FOUND);
    EXPECT_EQ(mFrame->GetTitle().Find("Cube"), wxNOT_FOUND);

    // Cancel keeps the name.
    mServices.services.PushText("Other", false);
    RunCommand(kCmdEditBaseName);
    Pump();
    EXPECT_STREQ(mDocument->GetCurrentRecord()->mPoly.GetBaseName(), "Paper Box");
}
}  // namespace model_names_test
