#pragma once

// Panes whose 3D exports the test drives: no dialog asks for the options (each test sets them), the
// save dialog is answered with the path given, and the export settings, the unit and the scale are
// put back and the files written removed afterwards.

#include "kernel/UnitSettings.h"
#include "library/Export3DOptions.h"
#include "view/PaneFixture.h"
#include "view/PolyView.h"

#include <cstdio>
#include <string>
#include <vector>

class Export3DFixture : public PaneFixture
{
protected:
    void SetUp() override
    {
        PaneFixture::SetUp();
        mOptions = gExport3DOptions;
        mSegments = gExport3DCylinderSegments;
        mSubdivisions = gExport3DSphereSubdivisions;
        mAsker = SetExportOptionsAsker(nullptr);
        mUnit = GetUnitSettings().GetDistanceUnit();
        mScale = GetUnitSettings().GetScale();
    }

    void TearDown() override
    {
        gExport3DOptions = mOptions;
        gExport3DCylinderSegments = mSegments;
        gExport3DSphereSubdivisions = mSubdivisions;
        gExport3DOrientation = 0;
        SetExportOptionsAsker(mAsker);
        if (GetUnitSettings().GetDistanceUnit() != mUnit)
            GetUnitSettings().SetDistanceUnit(mUnit);
        if (GetUnitSettings().GetScale() != mScale)
            GetUnitSettings().SetScale(mScale, false);
        for (const std::string& path : mFiles)
            std::remove(path.c_str());
        PaneFixture::TearDown();
    }

    // A scratch file, removed after the test.
    std::string Scratch(const std::string& name)
    {
        mFiles.push_back(ScratchPath(name));
        std::remove(mFiles.back().c_str());
        return mFiles.back();
    }

    // The export command of the first pane with the scripted save dialog answering path.
    bool Export(int format, const std::string& path)
    {
        mScripted.services.PushText(path);
        return Pane(0)->Export3D(format);
    }

    uint32_t mOptions = 0;
    int mSegments = 0;
    int mSubdivisions = 0;
    ExportOptionsAsker mAsker = nullptr;
    int mUnit = 0;
    double mScale = 1.0;
    std::vector<std::string> mFiles;
};
