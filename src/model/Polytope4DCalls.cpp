#include "model/Polytope4DCalls.h"

namespace
{
Polytope4DCalls& InstalledPolytope4DCalls()
{
    static Polytope4DCalls calls;
    return calls;
}
}  // namespace

void SetPolytope4DCalls(const Polytope4DCalls& calls)
{
    InstalledPolytope4DCalls() = calls;
}

const Polytope4DCalls& GetPolytope4DCalls()
{
    return InstalledPolytope4DCalls();
}
