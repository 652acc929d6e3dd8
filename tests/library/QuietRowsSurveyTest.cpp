// Every library row opened as a user opens it, with the cells and nets of its own side built, and the scripted services counting what reaches the user: nothing, but for the rows whose
// data this version lacks, which say so once in plain words.

#include "LibraryStateFixture.h"

#include "kernel/ScriptedServices.h"
#include "kernel/UnitSettings.h"
#include "library/LibraryParameter.h"
#include "library/PolyFromLibraryEntry.h"
#include "mesh/Model3D.h"
#include "mesh/StellationMesh.h"
#include "model/Poly.h"
#include "model/PolyTemplate.h"
#include "stellation/PolyStellation.h"
#include "stellation/Stellation.h"

#include <gtest/gtest.h>

#include <string>

namespace quiet_rows_survey_test
{
namespace
{
class QuietRowsSurveyTest : public LibraryStateTest
{
protected:
    void SetUp() override
    {
        LibraryStateTest::SetUp();
        mMaxFaces = GetUnitSettings().mMaxFacesPerNet;
    }
    void TearDown() override
    {
        GetUnitSettings().mMaxFacesPerNet = mMaxFaces;
        LibraryStateTest::TearDown();
    }

    // Opens the rows first..last and reports each message that reached the user.
    void Survey(int first, int last)
    {
        const int size = int(GetLibraryTable().size());
        int opened = 0;
        for (int position = first; position <= last && position < size; ++position)
        {
            LibraryEntry& row = Row(position);
            const std::string name = std::to_string(position) + " " + row.mName;
            SCOPED_TRACE(name);
            ScopedScriptedServices scripted;
            // A family row opens on the value its prompt starts with, as Enter takes it.
            if (!PromptLibraryParameter(&row, nullptr, false))
            {
                ADD_FAILURE() << "the family's first value is refused";
                continue;
            }
            PolyTemplate templ;
            Poly poly;
            if (!CreateFromLibraryEntry(poly, &templ, &row, false))
            {
                // A row this version cannot build says so once, and not as an internal error.
                EXPECT_LE(scripted.services.CountCalls("MessageBox"), 1);
                for (const ScriptedServices::Call& call : scripted.services.calls)
                    EXPECT_NE(call.caption, "Internal Error") << call.text;
                continue;
            }
            ++opened;
            // What the window's first panes need: the model's own cells and the nets made from them.
            Stellation* side = GetFaceStellation(poly);
            if (!(poly.mFlags & Poly::kIs4D) && side)
            {
                CreateStellation(poly, side, kStellationBuilt);
                GetStellationMesh(*side, true);
            }
            for (const ScriptedServices::Call& call : scripted.services.calls)
                if (call.kind == "MessageBox")
                    ADD_FAILURE() << name << ": " << call.caption << ": " << call.text;
        }
        EXPECT_GT(opened, 0);
    }

private:
    int mMaxFaces = 0;
};

TEST_F(QuietRowsSurveyTest, UniformRowsOpenWithNoMessage)
{
    Survey(0, 104);
}

TEST_F(QuietRowsSurveyTest, JohnsonSolidsOpenWithNoMessage)
{
    Survey(105, 196);
}

TEST_F(QuietRowsSurveyTest, NearMissesAndToroidsOpenWithNoMessage)
{
    Survey(197, 240);
}

TEST_F(QuietRowsSurveyTest, FamiliesAndFourDRowsOpenWithNoMessage)
{
    Survey(241, 100000);
}
}  // namespace
}  // namespace quiet_rows_survey_test
