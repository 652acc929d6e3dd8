// Hostile image lists: every line is read to an element index and a path, never past an int.

#include "ReaderInputs.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<ImageListLine> lines;
    reader_inputs::ReadImageListInput(data, size, lines);
    if (!reader_inputs::SoundImageListLines(lines))
        std::abort();
    return 0;
}
