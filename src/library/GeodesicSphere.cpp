#include "library/GeodesicSphere.h"

#include "kernel/Messages.h"
#include "library/LibraryEntry.h"
#include "library/LibraryLookup.h"
#include "model/SimplePoly.h"

std::unique_ptr<SimplePoly> CreateGeodesicSphere(int frequency)
{
    // A negative frequency is no power of two, whatever its magnitude.
    if (frequency < 0 || (frequency & (frequency - 1)) != 0)
    {
        InternalError("CreateGeodesicSphere: frequency %d is not a power of 2", frequency);
        return nullptr;
    }
    int steps = 0;
    for (int f = frequency; f > 1; f >>= 1)
        ++steps;
    std::unique_ptr<SimplePoly> sphere = LibraryEntry::CreatePoly(FindLibraryEntry("i", nullptr, false), false);
    for (int i = 0; sphere && i < steps; ++i)
    {
        std::unique_ptr<SimplePoly> finer = SimplePoly::Subdivide(*sphere, SimplePoly::kGeodesic, 2);
        if (!finer)
            break;
        sphere = std::move(finer);
    }
    return sphere;
}
