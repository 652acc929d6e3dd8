// Hostile OFF files: the reader must refuse what it cannot read with a reason, and a model it accepts
// names only its own vertices at finite places.

#include "ReaderInputs.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    bool sound = true;
    std::string problem;
    const bool read = reader_inputs::ReadOffInput(data, size, sound, problem);
    if (!sound || (!read && problem.empty()))
        std::abort();
    return 0;
}
