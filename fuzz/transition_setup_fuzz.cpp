// Hostile transition set-up files: a table that is read must write out and read back.

#include "ReaderInputs.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (reader_inputs::ReadTransitionSetupInput(data, size) && !reader_inputs::TransitionSetupRoundTrips())
        std::abort();
    return 0;
}
