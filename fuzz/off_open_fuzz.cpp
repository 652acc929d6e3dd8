// Hostile OFF files down File > Open's whole road: whatever the evening-out, the coincident
// vertices and the build make of them, no crash, no hang, and a refusal before the build says why.

#include "QuietServices.h"
#include "ReaderInputs.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QuietServices().Clear();
    bool sound = true;
    std::string problem;
    const bool opened = reader_inputs::OpenOffInput(data, size, sound, problem);
    if (!sound || (!opened && problem.empty() && size <= reader_inputs::kMostOffOpenBytes))
        std::abort();
    return 0;
}
