#pragma once

#include "MeshFixtures.h"

#include "kernel/RecordingSceneDrawer.h"
#include "kernel/ScriptedServices.h"
#include "kernel/Tolerance.h"
#include "mesh/Edge3D.h"
#include "mesh/Face3D.h"
#include "mesh/Face3DType.h"
#include "mesh/Model3D.h"
#include "mesh/StellationMesh.h"
#include "mesh/Vert3D.h"
#include "model/ElementDisplayOptions.h"
#include "model/FaceType.h"
#include "model/StellationSettings.h"
#include "stellation/PolyStellation.h"
#include "stellation/Stellation.h"
#include "stellation/StellationCell.h"
#include "stellation/StellationCellLayer.h"
#include "stellation/StellationDiagram.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <set>
#include <vector>

// What the tests of a stellation's faces drawn share: the settings put back, a stellated model and
// the drawing calls read back.
namespace stellation_face_drawing_test
{
using Point = std::array<long, 3>;

// A point rounded to a grid far finer than the model's features, to count distinct ones.
inline Point Key(double x, double y, double z)
{
    return {std::lround(x * 1e6), std::lround(y * 1e6), std::lround(z * 1e6)};
}

template <class Base = ::testing::Test>
class StellationFaceDrawingFixture : public Base
{
protected:
    ElementDisplayOptions savedOptions = GetElementDisplayOptions();
    StellationSettings savedSettings = GetStellationSettings();
    ScopedScriptedServices scripted;
    RecordingSceneDrawer drawer;
    ScopedSceneDrawer scope{&drawer};
    std::unique_ptr<RowModel> model;

    void SetUp() override
    {
        Base::SetUp();
        ElementDisplayOptions& o = GetElementDisplayOptions();
        o.mShowVerts = o.mShowEdges = o.mShowStelVerts = o.mShowStelEdges = false;
        o.mSpheresAndCylinders = o.mShowFaceCoordAxes = false;
        o.mDefaultEdgeColor = ColorRGB{0.0f, 1.0f, 0.0f};
        o.mDefaultVertColor = ColorRGB{0.0f, 0.0f, 1.0f};
        GetStellationSettings().showCellLines = false;
        drawer.coplanarStencil = true;
    }
    void TearDown() override
    {
        Poly::SetSelectedFaceDisplay(0);
        model.reset();
        GetElementDisplayOptions() = savedOptions;
        GetStellationSettings() = savedSettings;
        Base::TearDown();
    }

    // The octahedron with its first stellation, the compound of two tetrahedra, shown.
    Poly& StellaOctangula()
    {
        Poly& poly = Stellated("Octahedron", 1);
        EXPECT_TRUE(GetStellationMesh(*GetFaceStellation(poly), false));
        return poly;
    }

    Poly& Stellated(const char* name, int lastLayer)
    {
        model = OpenNamed(name);
        EXPECT_TRUE(model);
        Stellation* st = GetFaceStellation(model->poly);
        CreateStellation(model->poly, st, kStellationBuilt);
        EXPECT_TRUE(st->IsBuilt());
        for (StellationCell* cell = st->mFirstCell; cell; cell = cell->next)
            StellationCell::SetIncluded(cell, cell->mLayer && cell->mLayer->mNumber <= lastLayer);
        return model->poly;
    }

    // The calls between each ring's first and last stencil step, ring by ring.
    std::vector<std::vector<const RecordingSceneDrawer::Call*>> Rings() const
    {
        std::vector<std::vector<const RecordingSceneDrawer::Call*>> rings;
        bool inside = false;
        for (const auto& c : drawer.calls)
        {
            if (c.name == "PrepareCoplanarStencil" && c.values[0] == 1.0)
            {
                rings.emplace_back();
                inside = true;
            }
            if (inside)
                rings.back().push_back(&c);
            if (c.name == "PrepareCoplanarStencil" && c.values[0] == 4.0)
                inside = false;
        }
        return rings;
    }
};

// Each ring's plane from the first triangle drawn in it; every outline end must lie in it.
inline bool InPlaneOfRing(const std::vector<const RecordingSceneDrawer::Call*>& ring, const double* p)
{
    for (const auto* c : ring)
        if (c->name == "AddTriangle")
        {
            const double* v = c->values.data();
            const double d = (p[0] - v[0]) * v[9] + (p[1] - v[1]) * v[10] + (p[2] - v[2]) * v[11];
            return std::fabs(d) < 1e-9;
        }
    return false;
}
}  // namespace stellation_face_drawing_test
