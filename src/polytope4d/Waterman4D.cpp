#include "polytope4d/Waterman4D.h"

#include "kernel/Tolerance.h"
#include "model/WatermanHull.h"
#include "polytope4d/Polytope4D.h"

#include <cmath>

std::unique_ptr<Polytope4D> CreateWatermanPolytope4D(int centre, int root)
{
    if (root < 1 || root > 10 || centre < kWatermanLatticePoint || centre > kWatermanSimpleCubic)
        return nullptr;
    const int r2 = centre == kWatermanSimpleCubic ? root : 2 * root;
    // A point p with |p| + m <= radius, m the shortest lattice vector, is the midpoint of p - v and
    // p + v, both inside: it cannot be a corner, so the hull is only offered the outer shell.
    const double shortest = centre == kWatermanSimpleCubic ? 1.0 : std::sqrt(2.0);
    const double inner = std::sqrt(double(r2)) - shortest;
    const double innerSq = inner > 0.0 ? inner * inner : -1.0;
    const int reach = int(std::floor(std::sqrt(double(r2)) + k4DTol));
    auto polytope = std::make_unique<Polytope4D>();
    for (int x = -reach; x <= reach; ++x)
        for (int y = -reach; y <= reach; ++y)
            for (int z = -reach; z <= reach; ++z)
                for (int w = -reach; w <= reach; ++w)
                {
                    const int odd = (x + y + z + w) & 1;
                    if ((centre == kWatermanLatticePoint && odd) || (centre == kWatermanMidpoint && !odd))
                        continue;
                    const int d2 = x * x + y * y + z * z + w * w;
                    if (d2 > r2 || double(d2) < innerSq - k4DTol)
                        continue;
                    const Vec4D p{double(x), double(y), double(z), double(w)};
                    polytope->NewVert(&p);
                }
    if (!polytope->CreateConvexHull() || !polytope->FinishPolytope())
        return nullptr;
    return polytope;
}
