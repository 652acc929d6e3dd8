// Clearing a model's selection clears its stellation mesh's selected edge too.

#include "PolySelectionChecks.h"

#include "kernel/ScriptedServices.h"
#include "mesh/Edge3D.h"
#include "mesh/Model3D.h"
#include "mesh/StellationMesh.h"
#include "model/SymGroup.h"

#include <gtest/gtest.h>

#include <memory>

namespace poly_selection_test
{
TEST(PolySelection, ClearingAModelsSelectionEverywhere)
{
    ScopedScriptedServices scope;
    SelectionShell shell;
    ScopedShell installed(&shell);
    Poly poly;
    BuildTypedCube(poly);
    poly.mGroup = SymGroup::Create(SymGroup::kOctahedral);
    Stellation* faces = GetFaceStellation(poly);
    HoldStellationMesh(*faces, std::make_unique<Model3D>(&poly, faces));
    Edge3D meshEdge;
    faces->PeekModel3D()->SelectEdge(&meshEdge);

    // Selecting an axis drops the element selection.
    poly.SelectFace(poly.GetNthFace(1), false);
    poly.SelectAxis(0);
    EXPECT_EQ(poly.mSelectedFace, nullptr);
    EXPECT_EQ(SymGroup::SelectedAxis(), &poly.mGroup->mAxisSets[0].mAxes[0]);
    EXPECT_EQ(faces->PeekModel3D()->mSelectedEdge, nullptr);

    // And selecting a face drops the axis.
    poly.SelectFace(poly.GetNthFace(1), false);
    EXPECT_EQ(SymGroup::SelectedAxis(), nullptr);
    EXPECT_EQ(poly.mSelectedFace, poly.GetNthFace(1));

    faces->PeekModel3D()->SelectEdge(&meshEdge);
    poly.ClearSelection();
    EXPECT_EQ(poly.mSelectedFace, nullptr);
    EXPECT_EQ(faces->PeekModel3D()->mSelectedEdge, nullptr);
}
}  // namespace poly_selection_test
