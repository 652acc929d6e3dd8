/*
 * Fixes the global unit settings at scale 1 and degrees for each test and puts the earlier values
 * back afterwards, so that report text can be compared with literal numbers. It also gives each
 * test a temporary file path to export to, reads that file back as one string and deletes it at
 * the end.
 */
#pragma once

#include "MeshFixtures.h"

#include "kernel/KitPanelShape.h"
#include "kernel/Palette.h"
#include "kernel/ScriptedServices.h"
#include "kernel/UnitSettings.h"
#include "mesh/StellationMesh.h"
#include "stellation/Stellation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

// What the tests of the mesh's reports share: the settings put back.
namespace model_3d_report_test
{
template <class Base = ::testing::Test>
class Model3DReportTestFixture : public Base
{
protected:
    void SetUp() override
    {
        Base::SetUp();
        mScale = GetUnitSettings().GetScale();
        mAngleMode = GetUnitSettings().GetAngleMode();
        GetUnitSettings().SetScale(1.0, false);
        GetUnitSettings().SetAngleMode(kAngleDegrees);
        // The process id keeps test processes that run at the same time from writing to the same
        // file.
        mPath = (std::filesystem::temp_directory_path() / ("orvane-metric-" + std::to_string(::getpid()) + ".txt"))
                    .string();
    }
    void TearDown() override
    {
        GetUnitSettings().SetScale(mScale, false);
        GetUnitSettings().SetAngleMode(mAngleMode);
        std::remove(mPath.c_str());
        Base::TearDown();
    }

    // A file that was never written or cannot be opened gives an empty string, so the text checks
    // that follow fail instead of crashing.
    std::string ReadReport() const
    {
        std::ifstream in(mPath);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::string mPath;

private:
    double mScale = 1.0;
    int mAngleMode = kAngleDegrees;
};

inline bool Has(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}
}  // namespace model_3d_report_test
