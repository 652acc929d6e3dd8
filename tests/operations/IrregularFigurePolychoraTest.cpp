// Polychora grown from the irregular tetrahedra the parametric solids make as vertex figures.

#include "PolychoronCounts.h"

#include "kernel/ScriptedServices.h"
#include "model/CreatePoly.h"
#include "model/Poly.h"
#include "model/SimplePoly.h"
#include "operations/ParametricSolids.h"
#include "polytope4d/Polytope4D.h"
#include "polytope4d/VertexFigurePolychoron.h"

#include <gtest/gtest.h>

#include <memory>

namespace vertex_figure_polychoron_test
{
// Each case runs the whole chain: six polygon sizes give a tetrahedron, the tetrahedron becomes a
// Poly, and the polychoron is grown from that Poly as its vertex figure.
TEST(VertexFigurePolychoronTest, FiguresWithoutSymmetryGrowTheOmnitruncatedPolychora)
{
    // The irregular tetrahedra of the six polygons around a vertex, in the builder's edge order.
    struct Case
    {
        const char* name;
        int polygons[6];
        Counts counts;
    };
    // A tetrahedral figure means four edges at each vertex, so a row has twice as many edges as
    // vertices. The counts also cancel, as in 120 - 240 + 150 - 30 = 0.
    const Case cases[] = {
        {"omnitruncated 5-cell", {4, 6, 6, 4, 4, 6}, {120, 240, 150, 30}},
        {"omnitruncated tesseract", {4, 6, 8, 4, 4, 6}, {384, 768, 464, 80}},
        {"omnitruncated 120-cell", {4, 6, 10, 4, 4, 6}, {14400, 28800, 17040, 2640}},
    };
    const int ones[6] = {1, 1, 1, 1, 1, 1};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Made anew for each case, so the dialog counts below cover that case alone.
        ScopedScriptedServices scripted;
        std::unique_ptr<SimplePoly> tet = CreateIrregularTetFromRatios(c.polygons, ones);
        // A failed build ends the test here, before the pointer is used.
        ASSERT_NE(tet, nullptr);
        Poly figure;
        ASSERT_TRUE(CreatePoly(tet.get(), &figure, true, false));
        std::unique_ptr<Polytope4D> p = CreatePolychoronFromVertexFigure(&figure, "(4;1)", kPolychoronUseNameHint);
        ExpectCounts(p.get(), c.counts);
        EXPECT_EQ(scripted.services.CountCalls("MessageBox"), 0);
        EXPECT_EQ(scripted.services.CountCalls("Question"), 0);
    }
}
}  // namespace vertex_figure_polychoron_test
