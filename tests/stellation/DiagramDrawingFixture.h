#pragma once

#include "DiagramChecks.h"

#include "kernel/RecordingSceneDrawer.h"
#include "kernel/ScriptedServices.h"
#include "kernel/Transform3D.h"
#include "model/ColorSchemes.h"
#include "model/StellationSettings.h"
#include "stellation/PolyStellation.h"
#include "stellation/StellationCell.h"
#include "stellation/StellationCellLayer.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// The icosahedron's face stellation built, its one plane type and a recorder to draw its diagram
// on, for the diagram drawing tests.
namespace diagram_drawing_test
{
// The settings and the scheme a test changes come back afterwards.
class DiagramDrawingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mModel = BuildModel("3.3.3.3.3");
        ASSERT_NE(mModel, nullptr);
        mStellation = GetFaceStellation(mModel->poly);
        CreateStellation(mModel->poly, mStellation, kStellationBuilt);
        ASSERT_TRUE(mStellation->IsBuilt());
        const std::vector<FaceType*> types = PlaneTypes(mStellation);
        ASSERT_EQ(types.size(), 1u);
        mType = types[0];
        mFrame.SetFrameToWorld(Vec3D{0, 0, 0}, Vec3D{1, 0, 0}, Vec3D{0, 1, 0}, Vec3D{0, 0, 1});
    }
    void TearDown() override
    {
        GetStellationSettings() = mSettings;
        StellationDiagramColorScheme() = mScheme;
    }

    // The segments of every DrawLines call, by call.
    std::vector<std::vector<RecordingSceneDrawer::Call>> LineBatches() const
    {
        std::vector<std::vector<RecordingSceneDrawer::Call>> batches;
        for (const auto& call : mDrawer.calls)
        {
            if (call.name == "DrawLines")
                batches.emplace_back();
            else if (call.name == "Line" && !batches.empty())
                batches.back().push_back(call);
        }
        return batches;
    }

    void IncludeLayersUpTo(int layer)
    {
        for (StellationCell* c = mStellation->mFirstCell; c; c = c->next)
            if (!c->IsOuter())
                StellationCell::SetIncluded(c, c->mLayer->mNumber <= layer);
    }

    ScopedScriptedServices mScripted;
    StellationSettings mSettings = GetStellationSettings();
    int mScheme = StellationDiagramColorScheme();
    std::unique_ptr<BuiltModel> mModel;
    Stellation* mStellation = nullptr;
    FaceType* mType = nullptr;
    Transform3D mFrame;
    RecordingSceneDrawer mDrawer;
};
}  // namespace diagram_drawing_test
