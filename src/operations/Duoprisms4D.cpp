#include "operations/Duoprisms4D.h"

#include "kernel/Messages.h"
#include "kernel/Tolerance.h"
#include "model/CreatePoly.h"
#include "model/Poly.h"
#include "model/SimplePoly.h"
#include "operations/ParametricSolids.h"
#include "polytope4d/Polytope4D.h"
#include "polytope4d/Prisms4D.h"

#include <cmath>
#include <cstdio>
#include <numeric>
#include <vector>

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

std::unique_ptr<Polytope4D> CreateDuoprism(int p, int dp, int q, int dq)
{
    if (!CheckPolygon(p, dp, "a duoprism") || !CheckPolygon(q, dq, "a duoprism"))
        return nullptr;
    // Circumradii that give unit sides; vertex i of a polygon follows vertex i - 1 along its side.
    const double r1 = 0.5 / std::sin(kPi * dp / p);
    const double r2 = 0.5 / std::sin(kPi * dq / q);
    auto polytope = std::make_unique<Polytope4D>();
    for (int i = 0; i < p; ++i)
    {
        const double a = 2.0 * kPi * double(int64_t(i) * dp % p) / p;
        for (int j = 0; j < q; ++j)
        {
            const double b = 2.0 * kPi * double(int64_t(j) * dq % q) / q;
            const Vec4D pos{r1 * std::cos(a), r1 * std::sin(a), r2 * std::cos(b), r2 * std::sin(b)};
            polytope->NewVert(&pos);
        }
    }
    auto vert = [&](int i, int j) { return polytope->GetVert((i % p) * q + j % q); };
    // Faces: the q copies of {p}, the p copies of {q}, then the square on each pair of sides.
    std::vector<Face4D*> pFaces, qFaces, squares;
    for (int j = 0; j < q; ++j)
    {
        Face4D* face = polytope->NewFace(p);
        for (int i = 0; i < p; ++i)
            face->SetVert(i, vert(i, j));
        pFaces.push_back(face);
    }
    for (int i = 0; i < p; ++i)
    {
        Face4D* face = polytope->NewFace(q);
        for (int j = 0; j < q; ++j)
            face->SetVert(j, vert(i, j));
        qFaces.push_back(face);
    }
    for (int i = 0; i < p; ++i)
        for (int j = 0; j < q; ++j)
        {
            Face4D* square = polytope->NewFace(4);
            square->SetVert(0, vert(i, j));
            square->SetVert(1, vert(i + 1, j));
            square->SetVert(2, vert(i + 1, j + 1));
            square->SetVert(3, vert(i, j + 1));
            squares.push_back(square);
        }
    // Cells: a p-gonal prism on each side of {q}, a q-gonal prism on each side of {p}.
    for (int j = 0; j < q; ++j)
    {
        Cell4D* cell = polytope->NewCell(p + 2);
        cell->SetFace(0, pFaces[size_t(j)]);
        cell->SetFace(1, pFaces[size_t((j + 1) % q)]);
        for (int i = 0; i < p; ++i)
            cell->SetFace(i + 2, squares[size_t(i * q + j)]);
    }
    for (int i = 0; i < p; ++i)
    {
        Cell4D* cell = polytope->NewCell(q + 2);
        cell->SetFace(0, qFaces[size_t(i)]);
        cell->SetFace(1, qFaces[size_t((i + 1) % p)]);
        for (int j = 0; j < q; ++j)
            cell->SetFace(j + 2, squares[size_t(i * q + j)]);
    }
    if (!polytope->FinishPolytope())
        return nullptr;
    return polytope;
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
