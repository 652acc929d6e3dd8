#pragma once

// How the scene reader's fuzz target hands bytes to the reader, shared with the test that replays
// the seeds and the findings in the ordinary build: the first byte chooses the form and the
// options, the rest is the scene.

#include "kernel/MemBlock.h"
#include "library/SceneFile.h"
#include "library/SceneReader.h"
#include "model/Poly.h"
#include "model/PolyTemplate.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace scene_reader_input
{
inline const std::string& ScratchPath()
{
    // Memory-backed when the system has it: the reader needs a file.
    static const std::string path = std::string(access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") +
                                    "/orvane-scene-input-" + std::to_string(getpid()) + ".orva";
    return path;
}

inline bool WriteScratch(const std::string& bytes)
{
    FILE* out = std::fopen(ScratchPath().c_str(), "wb");
    if (!out)
        return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    return std::fclose(out) == 0 && written;
}

// The reader's verdict on one input read into a new model: true when it was accepted.
inline bool ReadSceneInput(const uint8_t* data, size_t size, Poly& poly)
{
    if (size < 1)
        return false;
    const int how = data[0] % 3;
    int options = 0;
    if (data[0] & 0x10)
        options |= kSceneHeaderOnly;
    if (data[0] & 0x20)
        options |= kSceneModelOnly;
    if (data[0] & 0x40)
        options |= kSceneNoMessages;
    const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);

    PolyTemplate templ;
    if (how == 0)
    {
        MemBlock block;
        block.mSize = int(rest.size());
        block.mData = static_cast<unsigned char*>(std::malloc(rest.size() ? rest.size() : 1));
        if (!block.mData)
            return false;
        std::memcpy(block.mData, rest.data(), rest.size());
        return ReadSceneFile(nullptr, &poly, &templ, options, nullptr, &block, nullptr);
    }
    if (!WriteScratch((how == 1 ? "Orvane ASCII " : "Orvane BINARY ") + rest))
        return false;
    const bool read = ReadSceneFile(ScratchPath().c_str(), &poly, &templ, options, nullptr, nullptr, nullptr);
    std::remove(ScratchPath().c_str());
    return read;
}
}  // namespace scene_reader_input
