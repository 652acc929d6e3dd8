#pragma once

// Panes whose 3D exports the test drives: no dialog asks for the options (each test sets them), the
// save dialog is answered with the path given, and the export settings, the unit and the scale are
// put back and the files written removed afterwards.

#include "kernel/Polygon3D.h"
#include "kernel/RingVert.h"
#include "kernel/UnitSettings.h"
#include "library/Export3DOptions.h"
#include "model/FaceVert.h"
#include "model/Poly.h"
#include "view/PaneFixture.h"
#include "view/PolyView.h"

#include <algorithm>
#include <cmath>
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

    // Draws on the cube one face of a tetrahedron inscribed in it, the three corners a face
    // diagonal away from the first, and closes it: over the cube's group the faceting is the
    // compound of two tetrahedra.
    static void DrawTetrahedronFacetOnCube(Poly* poly)
    {
        const Vec3D& first = poly->mVerts.mFirst->mPoint;
        double edge = 1e300;
        for (const FaceVert* v = poly->mVerts.mFirst->mNext; v; v = v->mNext)
            edge = std::min(edge, Vec3Distance(first, v->mPoint));
        Polygon3D* facet = poly->mCurrentDrawnPolygon;
        ASSERT_NE(facet, nullptr);
        for (const FaceVert* v = poly->mVerts.mFirst; v; v = v->mNext)
            if (std::fabs(Vec3Distance(first, v->mPoint) - edge * std::sqrt(2.0)) < 1e-6)
                AddRingVert(0.0, 0.0, nullptr, &v->mPoint, facet->mRing);
        facet->Prepare();
        poly->CloseDrawnPolygon(false, false);
    }

    uint32_t mOptions = 0;
    int mSegments = 0;
    int mSubdivisions = 0;
    ExportOptionsAsker mAsker = nullptr;
    int mUnit = 0;
    double mScale = 1.0;
    std::vector<std::string> mFiles;
};
