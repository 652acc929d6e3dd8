// Hostile vertex-figure files: a figure either grows a polychoron or is refused with a message; the growth
// stays within its vertex cap and every vertex it places is at a finite place.

#include "ReaderInputs.h"

#include "QuietServices.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ScriptedServices& services = QuietServices();
    const std::unique_ptr<Polytope4D> polytope = reader_inputs::GrowFromVertexFigureInput(data, size);
    if (polytope && !reader_inputs::SoundPolychoron(*polytope))
        std::abort();
    services.Clear();
    return 0;
}
