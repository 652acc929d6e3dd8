// The diagram's labels where the mesh has measured the face type's radius first.

#include "DiagramDrawingFixture.h"

#include "kernel/RecordingSceneDrawer.h"
#include "mesh/StellationMesh.h"
#include "model/ElementDisplayOptions.h"
#include "stellation/CellDiagram.h"
#include "stellation/SegVert.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace diagram_drawing_test
{
// The diagnostic labels of the icosahedron's diagram: vertex numbers and coordinates at the
// vertices, the diagram's axes, one label per region with the face's own region marked by its
// type, and per facet its cells (the core below the face, the outside above the outermost facets).
TEST_F(DiagramDrawingTest, DiagnosticLabelsNameTheDiagramsPartsWhereTheyLie)
{
    ScopedSceneDrawer scope(&mDrawer);
    IncludeLayersUpTo(0);
    const auto texts = [&](int flags) {
        mDrawer.calls.clear();
        GetStellationDiagram(mType)->DrawDiagramLabels(mFrame, flags);
        std::vector<RecordingSceneDrawer::Call> out;
        for (const auto& call : mDrawer.calls)
            if (call.name == "DrawRasterText")
                out.push_back(call);
        return out;
    };
    int numVerts = 0;
    for (const SegVert* v = GetStellationDiagram(mType)->mVerts; v; v = v->mNext)
        ++numVerts;
    ASSERT_GT(numVerts, 0);

    const auto numbers = texts(kDiagnosticDiagramVertexNumbers);
    ASSERT_EQ(int(numbers.size()), numVerts);
    std::set<std::string> distinct;
    for (const auto& call : numbers)
    {
        distinct.insert(call.text);
        const SegVert* v = GetStellationDiagram(mType)->GetDiagramVert(std::stoi(call.text));
        ASSERT_NE(v, nullptr);
        EXPECT_DOUBLE_EQ(call.values[0], v->mPos.x);
        EXPECT_DOUBLE_EQ(call.values[1], v->mPos.y);
    }
    EXPECT_EQ(int(distinct.size()), numVerts);
    EXPECT_FLOAT_EQ(mDrawer.color[0], 1.0f);
    EXPECT_FLOAT_EQ(mDrawer.color[2], 1.0f);

    // The mesh measures the type's radius, the axes' length, before the labels are drawn.
    const double r = GetDiagramRadius(mType);
    ASSERT_GT(r, 0.0);
    const auto coords = texts(kDiagnosticDiagramVertexCoords);
    ASSERT_EQ(int(coords.size()), numVerts);
    for (const auto& call : coords)
    {
        double x = 0, y = 0;
        ASSERT_EQ(std::sscanf(call.text.c_str(), "%lf,%lf", &x, &y), 2) << call.text;
        EXPECT_NEAR(x, call.values[0], 0.0005);
        EXPECT_NEAR(y, call.values[1], 0.0005);
    }
    // The axes: red along x to the origin, green from it along y, as long as the type's radius.
    std::vector<RecordingSceneDrawer::Call> axes;
    for (const auto& call : mDrawer.calls)
        if (call.name == "Line")
            axes.push_back(call);
    ASSERT_EQ(axes.size(), 2u);
    EXPECT_EQ(axes[0].values, (std::vector<double>{r, 0, 0, 0, 0, 0, 1, 0, 0, 1}));
    EXPECT_EQ(axes[1].values, (std::vector<double>{0, 0, 0, 0, r, 0, 0, 1, 0, 1}));

    const auto regions = texts(kDiagnosticRegionNumbers);
    ASSERT_EQ(int(regions.size()), GetStellationDiagram(mType)->GetNumRegions());
    int marked = 0;
    for (const auto& call : regions)
        if (call.text.rfind("1-", 0) == 0)
        {
            ++marked;
            // The face's own region is the triangle about the diagram's centre.
            EXPECT_NEAR(std::hypot(call.values[0], call.values[1]), 0.0, 1e-9);
        }
    EXPECT_EQ(marked, 1);
    const auto pointers = texts(kDiagnosticRegionPointers);
    ASSERT_EQ(pointers.size(), regions.size());
    for (const auto& call : pointers)
        EXPECT_NE(call.text.find("0x"), std::string::npos) << call.text;

    // Facets: below the face lies the core, above it the first layer's cell; the outermost facets
    // have the outside above them.
    const StellationCell* core = nullptr;
    for (const StellationCell* cell = mStellation->mFirstCell; cell; cell = cell->next)
        if (!cell->IsOuter() && cell->mLayer->mNumber == 0)
            core = cell;
    ASSERT_NE(core, nullptr);
    const auto centreText = [&](const std::vector<RecordingSceneDrawer::Call>& calls) {
        for (const auto& call : calls)
            if (std::hypot(call.values[0], call.values[1]) < 1e-9)
                return call.text;
        return std::string("none");
    };
    EXPECT_EQ(centreText(texts(kDiagnosticCellBelowNumbers)), std::to_string(core->mIndex));
    const auto above = texts(kDiagnosticCellAboveNumbers);
    const StellationCell* layer1 = mStellation->FindCell(std::stoi(centreText(above)));
    ASSERT_NE(layer1, nullptr);
    EXPECT_EQ(layer1->mLayer->mNumber, 1);
    int outside = 0;
    for (const auto& call : above)
        outside += call.text == "-";
    EXPECT_GT(outside, 0);
    EXPECT_EQ(centreText(texts(kDiagnosticRegionTypeNumbers)), "1-0");
}
}  // namespace diagram_drawing_test
