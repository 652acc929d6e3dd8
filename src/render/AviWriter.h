#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CDib;

// AVI files of an image export, encoded by the installed libavcodec. A compressor is named by the
// four-character code it stores in the file ("ExportCompression"); 0 is "<No compression>", plain
// 24-bit frames.

inline constexpr uint32_t MakeFourCC(char a, char b, char c, char d)
{
    return uint32_t(uint8_t(a)) | uint32_t(uint8_t(b)) << 8 | uint32_t(uint8_t(c)) << 16 | uint32_t(uint8_t(d)) << 24;
}

struct VideoCompressor
{
    uint32_t fourCC = 0;
    std::string description;
    bool hasQuality = false;  // the quality bar means something to it
    bool lossless = false;
};

// The compressors the library here can encode with, "<No compression>" last.
const std::vector<VideoCompressor>& ListVideoCompressors();
// The compressor of that code; null when the library cannot encode it.
const VideoCompressor* FindVideoCompressor(uint32_t fourCC);
// What keeps the compressor from a video of that size, said to the user; empty when nothing does.
std::string VideoSizeFault(uint32_t fourCC, int width, int height);

class AviWriter
{
public:
    AviWriter();
    ~AviWriter();
    AviWriter(const AviWriter&) = delete;
    AviWriter& operator=(const AviWriter&) = delete;

    // quality: 0..10000 ("ExportQuality"), for compressors that have it. False after telling the
    // user.
    bool Open(const std::string& path, int width, int height, double framesPerSecond, uint32_t fourCC, int quality);
    // Frames of the size given to Open.
    bool AddFrame(const CDib& picture);
    // Flushes the encoder and writes the index; false after telling the user.
    bool Close();

private:
    struct State;
    std::unique_ptr<State> mState;
    std::string mPath;
};
