// Hostile Stellation Planes tables: a table either builds a solid, taken as the model, or is refused with a
// message; every solid built has finite corners and faces of at least three of its own vertices.

#include "ReaderInputs.h"

#include "QuietServices.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ScriptedServices& services = QuietServices();
    Poly model;
    const std::unique_ptr<SimplePoly> solid = reader_inputs::BuildPlanesTableInput(data, size, model);
    if (solid && !reader_inputs::SoundOffModel(*solid))
        std::abort();
    services.Clear();
    return 0;
}
