// Naming the model from the Edit menu: the window's and the panes' titles follow.

#include "MainFrameFixture.h"

#include "document/AppShell.h"
#include "document/ModelRecord.h"
#include "document/UndoList.h"
#include "kernel/ScriptedServices.h"
#include "kernel/Shell.h"
#include "kernel/ViewTypes.h"
#include "library/LibraryLookup.h"
#include "model/Face.h"
#include "model/Poly.h"
#include "model/SimplePoly.h"
#include "operations/MakeFacesRegular.h"
#include "operations/PolyConversion.h"
#include "operations/PolyMenuCommands.h"
#include "operations/StretchModel.h"
#include "platform/CommandIds.h"
#include "support/RecordingShell.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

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

namespace model_names_test
{
// A model made from another by a construction is named for what it became; the old dual's name and
// link go with the old model. A part kept of a compound is "Part of" the compound: which of the
// compound's models it was is not recorded, so it is not guessed.
TEST_F(ModelNamesTest, ConstructionsNameTheModelTheyMake)
{
    const auto open = [&](const char* name) {
        ASSERT_TRUE(mDocument->OpenLibraryModel(FindLibraryEntry(name, nullptr, false)));
        Pump();
    };
    const auto current = [&]() -> Poly& { return mDocument->GetCurrentRecord()->mPoly; };
    struct Case
    {
        const char* name;
        const char* start;
        std::function<bool()> step;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"block", "Cube", [] { return CreateBlockModel(GetCurrentPoly(), 2, 1, 1); }, "2 x 1 x 1 Block"},
        {"stretch", "Cube",
         [&] {
             std::unique_ptr<SimplePoly> model =
                 CreateSimplePoly(current(), Poly::kConvertBase, nullptr, nullptr);
             StretchResult stretch;
             stretch.factor = 2.0;
             stretch.direction = Vec3D{0.0, 0.0, 1.0};
             return StretchModel(&current(), model.get(), stretch, false);
         },
         "Stretched Cube"},
        {"faces made regular", "Pentagonal Prism", [&] { return MakeFacesRegular(&current()); },
         "Regular-faced Pentagonal Prism"},
        {"part kept", "Cube",
         [&] {
             if (!AddBaseAndDualToCurrentModel(&current()))
                 return false;
             current().SelectElement(current().GetNthFace(0), false);
             return RemoveCompoundPart(&current(), true);
         },
         "Part of Compound of Cube and dual"},
        {"part deleted", "Cube",
         [&] {
             if (!AddBaseAndDualToCurrentModel(&current()))
                 return false;
             current().SelectElement(current().GetNthFace(0), false);
             return RemoveCompoundPart(&current(), false);
         },
         "Part of Compound of Cube and dual"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        open(c.start);
        ASSERT_TRUE(c.step());
        Pump();
        EXPECT_STREQ(current().GetBaseName(), c.expected);
        EXPECT_EQ(Panes()[0]->GetTitle(), c.expected);
        // The dual is named after the new model, never the old one's dual.
        EXPECT_TRUE(current().mDualName.empty()) << current().mDualName;
        Panes()[1]->SetViewType(kViewTypeDual, false);
        Pump();
        EXPECT_EQ(Panes()[1]->GetTitle(), std::string("Dual of ") + c.expected);
        Panes()[1]->SetViewType(kViewTypeNet2D, false);
        EXPECT_NE(mFrame->GetTitle().Find(wxString::FromUTF8(c.expected)), wxNOT_FOUND);
    }
    ClearUndoList();
}
}  // namespace model_names_test
