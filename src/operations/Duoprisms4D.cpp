#include "operations/Duoprisms4D.h"

#include "kernel/Messages.h"
#include "model/CreatePoly.h"
#include "model/Poly.h"
#include "model/SimplePoly.h"
#include "operations/ParametricSolids.h"
#include "polytope4d/Polytope4D.h"
#include "polytope4d/Prisms4D.h"
#include "polytope4d/VertexFigurePolychoron.h"

#include <cstdint>
#include <cstdio>
#include <numeric>

namespace
{
// Compound polygons such as {6/2} would give a duoprism of several parts sharing no vertices.
bool CheckPolygon(int n, int d, const char* what)
{
    if (n < 3 || d < 1 || 2 * d >= n || std::gcd(n, d) != 1)
    {
        ErrorMessage("Can't make %s of %d/%d: it needs a polygon n/d with n at least 3, d below n/2 and no "
                     "common factor",
                     what, n, d);
        return false;
    }
    return true;
}

std::string PolygonText(int n, int d)
{
    char text[32];
    if (d == 1)
        std::snprintf(text, sizeof text, "%d", n);
    else
        std::snprintf(text, sizeof text, "%d/%d", n, d);
    return text;
}
}  // namespace

std::string DuoprismHint(int p, int dp, int q, int dq)
{
    // The smallest n/d has the shortest chord, so it names the polygon of the figure's shortest edges.
    int n = 4;
    int d = 1;
    if (int64_t(p) * d < int64_t(n) * dp)
    {
        n = p;
        d = dp;
    }
    if (int64_t(q) * d < int64_t(n) * dq)
    {
        n = q;
        d = dq;
    }
    char text[32];
    std::snprintf(text, sizeof text, "(%d;%d)", n, d);
    return text;
}

std::unique_ptr<Polytope4D> CreateDuoprism(int p, int dp, int q, int dq)
{
    if (!CheckPolygon(p, dp, "a duoprism") || !CheckPolygon(q, dq, "a duoprism"))
        return nullptr;
    // The growth from the vertex figure below knows only these stars; its own refusal would speak of
    // a polyhedron the user never chose.
    for (const int d : {dp, dq})
        if (!IsNameableDenominator(d))
        {
            ErrorMessage("Can't make a duoprism of %s: a star polygon n/d can be used only when d divides 840 "
                         "(every d up to 8 does)",
                         (d == dp ? PolygonText(p, dp) : PolygonText(q, dq)).c_str());
            return nullptr;
        }
    // The vertex figure: a tetrahedron whose opposite edges {p/dp} and {q/dq} stand for the two
    // polygons at a vertex, the other four for its squares. The densities are carried so that a
    // star polygon stays a star.
    const int numerators[6] = {p, 4, 4, q, 4, 4};
    const int denominators[6] = {dp, 1, 1, dq, 1, 1};
    std::unique_ptr<SimplePoly> tet = CreateIrregularTetFromRatios(numerators, denominators);
    if (!tet)
        return nullptr;
    Poly figure;
    if (!CreatePoly(tet.get(), &figure, false, false))
        return nullptr;
    const std::string hint = DuoprismHint(p, dp, q, dq);
    return CreatePolychoronFromVertexFigure(&figure, hint.c_str(), kPolychoronUseNameHint | kPolychoronNoteNameHint);
}

std::unique_ptr<Polytope4D> CreateAntiduoprism(int n, int d)
{
    if (!CheckPolygon(n, d, "an antiduoprism"))
        return nullptr;
    std::unique_ptr<SimplePoly> antiprism = CreateAntiprism(n, d);
    if (!antiprism)
        return nullptr;
    Poly poly;
    if (!CreatePoly(antiprism.get(), &poly, false, false))
        return nullptr;
    return Create4DPrism(&poly, 3);
}

std::string DuoprismName(int p, int dp, int q, int dq)
{
    std::string name = PolygonText(p, dp);
    if (q != p || dq != dp)
        name += "," + PolygonText(q, dq);
    return name + " Duoprism";
}

std::string AntiduoprismName(int n, int d)
{
    return PolygonText(n, d) + " Antiduoprism";
}
