// A stellation build answers the progress window through its last stages, which take seconds for a
// star of many planes: the bar moves while cells are matched with the symmetry axes and with the
// original faces, and a Cancel there ends the build with the model as it was.

#include "MeshFixtures.h"

#include "kernel/Progress.h"
#include "kernel/ScriptedServices.h"
#include "stellation/PolyStellation.h"
#include "stellation/Stellation.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace stellation_build_progress_test
{
namespace
{
// The caption the progress window showed at each pump of a build of the great truncated
// cuboctahedron's stellation (three face types, hundreds of cells); cancelAtPump as for the services.
struct Build
{
    std::vector<std::string> captions;
    bool built = false;
    bool declined = false;
    int faces = 0, verts = 0;
    int opened = 0, closed = 0;
    std::string internal;
};

Build BuildGreatTruncatedCuboctahedron(int cancelAtPump)
{
    // Every reading of the clock is two seconds on: the window is open from the first tick.
    static int64_t now = 0;
    const ProgressClock previous = SetProgressClock([] { return now += 2000; });
    Build build;
    {
        ScopedScriptedServices scripted;
        RowModel model;
        if (!model.templ.Parse("8/3.4.6", false) || !model.poly.PrepareFromTemplate(&model.templ, 0))
        {
            SetProgressClock(previous);
            return build;
        }
        const int faces = model.poly.mFaces.mCount, verts = model.poly.mVerts.mCount;
        scripted.services.cancelAtPump = cancelAtPump;
        scripted.services.onPump = [&] {
            std::string caption;
            const std::vector<ProgressDisplay>& shown = scripted.services.progressUpdates;
            for (auto it = shown.rbegin(); it != shown.rend() && caption.empty(); ++it)
                if (it->setCaption)
                    caption = it->caption;
            build.captions.push_back(caption);
        };
        Stellation* stellation = GetFaceStellation(model.poly);
        CreateStellation(model.poly, stellation, kStellationBuilt);
        build.built = stellation->IsBuilt();
        build.declined = stellation->mBuildDeclined;
        build.faces = model.poly.mFaces.mCount - faces;
        build.verts = model.poly.mVerts.mCount - verts;
        build.opened = scripted.services.progressOpened;
        build.closed = scripted.services.progressClosed;
        for (const ScriptedServices::Call& call : scripted.services.calls)
            if (call.caption == "Internal Error")
                build.internal += call.text + "\n";
    }
    SetProgressClock(previous);
    return build;
}
}  // namespace

TEST(StellationBuildProgress, TheLastStagesMoveTheBarAndAnswerACancel)
{
    const Build whole = BuildGreatTruncatedCuboctahedron(-1);
    ASSERT_TRUE(whole.built);
    EXPECT_EQ(whole.internal, "");
    const char* const kStages[] = {"Identify cells above symmetry axes", "Identify original cells"};
    for (const char* stage : kStages)
    {
        SCOPED_TRACE(stage);
        std::vector<int> pumps;
        for (size_t i = 0; i < whole.captions.size(); ++i)
            if (whole.captions[i].rfind(stage, 0) == 0)
                pumps.push_back(int(i));
        // Once as the stage starts and again as it goes.
        ASSERT_GE(pumps.size(), 2u) << "the stage is silent after it starts";
        const Build cancelled = BuildGreatTruncatedCuboctahedron(pumps.back());
        EXPECT_FALSE(cancelled.built);
        // Not asked again by itself, and the model keeps its faces and vertices.
        EXPECT_TRUE(cancelled.declined);
        EXPECT_EQ(cancelled.faces, 0);
        EXPECT_EQ(cancelled.verts, 0);
        EXPECT_EQ(cancelled.opened, cancelled.closed);
        EXPECT_EQ(cancelled.internal, "");
        // The cancel ended the build where it was asked: no later stage showed.
        EXPECT_EQ(cancelled.captions.size(), size_t(pumps.back() + 1));
    }
}
}  // namespace stellation_build_progress_test
