// Hostile tour files: the container is refused whole or read whole, and each event's scene is read as
// showing the event would read it.

#include "ReaderInputs.h"

#include "QuietServices.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ScriptedServices& services = QuietServices();
    std::vector<std::unique_ptr<TourEvent>> events;
    int scenes = 0;
    const bool read = reader_inputs::ReadTourInput(data, size, events, scenes);
    if (!reader_inputs::SoundTour(read, events))
        std::abort();
    services.Clear();
    return 0;
}
