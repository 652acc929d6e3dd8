/*
 * Builds models for tests from library rows found by name prefix, and 4D polytopes derived from
 * such a row or from the 16-cell's vertices. Failures are passed on as null.
 */
#include "Library4D.h"
#include "RegularPolytopes4D.h"

#include "kernel/Tolerance.h"
#include "library/LibraryEntry.h"
#include "library/PolyFromLibraryEntry.h"
#include "model/PolyTemplate.h"
#include "polytope4d/Polytope4D.h"
#include "polytope4d/Prisms4D.h"

#include <cstring>

std::unique_ptr<Poly> BuildLibraryRow(const char* prefix)
{
    for (const LibraryEntry& row : GetLibraryTable())
    {
        if (!row.mName || std::strncmp(row.mName, prefix, std::strlen(prefix)) != 0)
            continue;
        auto poly = std::make_unique<Poly>();
        PolyTemplate templ;
        // The first matching row decides: if it does not build, later matches are not tried.
        if (!CreateFromLibraryEntry(*poly, &templ, &row, false))
            return nullptr;
        return poly;
    }
    return nullptr;
}

std::unique_ptr<Polytope4D> BuildPrismOfRow(const char* name)
{
    std::unique_ptr<Poly> poly = BuildLibraryRow(name);
    return poly ? Create4DPrism(poly.get(), 3) : nullptr;
}

std::unique_ptr<Polytope4D> BuildExpanded16Cell(int times)
{
    auto p = std::make_unique<Polytope4D>();
    for (const Vec4D& v : CrossPolytopeVerts4D())
        p->NewVert(&v);
    if (!p->CreateConvexHull() || !p->FinishPolytope())
        return nullptr;
    // A failed expansion leaves p null, which ends the loop before the next step would use it, and
    // null is returned.
    for (int i = 0; i < times && p; ++i)
        p = Polytope4D::Expand(p.get(), kUnsetValue);
    return p;
}
