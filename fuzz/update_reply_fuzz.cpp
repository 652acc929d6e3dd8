// Hostile replies of an update site: whatever the bytes, a version is a version and no change line
// brings a tag of its own into the window.

#include "ReaderInputs.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!reader_inputs::SoundUpdateReply(reader_inputs::ParseUpdateReplyInput(data, size)))
        std::abort();
    return 0;
}
