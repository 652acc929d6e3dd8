#pragma once

// How the fuzz targets of the smaller readers hand bytes to them, shared with the test that replays
// their seeds in the ordinary build. Each entry point takes the bytes exactly as the program's own
// reader gets them (a file for the readers that read files) and reports whether they were accepted;
// the Sound* checks say what an accepted input must be.

#include "kernel/EvaluateExpression.h"
#include "kernel/TransitionSetups.h"
#include "kernel/UpdateReply.h"
#include "library/OffFile.h"
#include "model/Poly.h"
#include "model/SimplePoly.h"
#include "model/TextList.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <iterator>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace reader_inputs
{
inline std::string ScratchPath(const char* extension)
{
    // Memory-backed when the system has it: these readers need a file.
    return std::string(access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") + "/orvane-reader-input-" +
           std::to_string(getpid()) + extension;
}

inline bool WriteScratch(const std::string& path, const uint8_t* data, size_t size)
{
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out)
        return false;
    const bool written = size == 0 || std::fwrite(data, 1, size, out) == size;
    return std::fclose(out) == 0 && written;
}

// Every face names at least three vertices of the model and every position is finite.
inline bool SoundOffModel(const SimplePoly& poly)
{
    if (poly.mNumVerts < 0 || poly.mNumFaces < 0)
        return false;
    for (int v = 0; v < poly.mNumVerts; ++v)
    {
        const Vec3D& p = poly.mVerts[v].mPos;
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
            return false;
    }
    for (int f = 0; f < poly.mNumFaces; ++f)
    {
        const SimpleFace& face = poly.mFaces[f];
        const int n = face.CountOfKind();
        if (n < 3)
            return false;
        for (int k = 0; k < n; ++k)
        {
            const SimpleElem* corner = face.ElementOfKind(k);
            const int index = corner ? corner->GetIndex() : -1;
            if (index < 0 || index >= poly.mNumVerts)
                return false;
        }
    }
    return true;
}

// The OFF reader's verdict; problem gets its reason for a refusal.
inline bool ReadOffInput(const uint8_t* data, size_t size, bool& sound, std::string& problem)
{
    const OffReadResult result = ReadOffText(std::string(reinterpret_cast<const char*>(data), size));
    problem = result.problem;
    sound = !result.poly || SoundOffModel(*result.poly);
    return result.poly != nullptr;
}

// What a user types in a numeric box: true when it evaluated without an error.
inline bool EvaluateInput(const uint8_t* data, size_t size, double& value)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const char* error = nullptr;
    value = EvaluateExpression(text.c_str(), &error);
    return error == nullptr;
}

inline bool ReadTransitionSetupInput(const uint8_t* data, size_t size)
{
    const std::string path = ScratchPath(".setup");
    if (!WriteScratch(path, data, size))
        return false;
    const bool read = ReadTransitionSetup(path);
    std::remove(path.c_str());
    return read;
}

// A table that was read writes out and reads back.
inline bool TransitionSetupRoundTrips()
{
    const std::string path = ScratchPath(".again");
    const bool ok = WriteTransitionSetup(path) && ReadTransitionSetup(path);
    std::remove(path.c_str());
    return ok;
}

// The first byte chooses the element kind, the rest is the file, read onto the model's elements.
inline bool ReadTextListInput(const uint8_t* data, size_t size, Poly& poly)
{
    if (size < 1)
        return false;
    const TextListKind kinds[] = {TextListKind::Faces, TextListKind::Edges, TextListKind::Vertices};
    const TextListKind kind = kinds[data[0] % 3];
    const std::string path = ScratchPath(".txt");
    if (!WriteScratch(path, data + 1, size - 1))
        return false;
    const bool read = ReadTextList(path.c_str(), FirstTextListElement(poly, kind, false), false);
    std::remove(path.c_str());
    return read;
}

inline UpdateReply ParseUpdateReplyInput(const uint8_t* data, size_t size)
{
    return ParseUpdateReply(std::string(reinterpret_cast<const char*>(data), size));
}

// A version is a version, and no change line opens a tag but the kept ones.
inline bool SoundUpdateReply(const UpdateReply& reply)
{
    if (reply.kind != UpdateReply::kVersion)
        return reply.version.empty() && reply.changes.empty();
    if (!IsVersionText(reply.version) || int(reply.changes.size()) > kUpdateReplyMostChanges)
        return false;
    static const std::string kKept[] = {"<ul>", "</ul>", "<li>", "</li>", "<b>", "</b>", "<i>", "</i>", "<br>", "<p>"};
    for (std::string change : reply.changes)
    {
        for (char& c : change)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        for (size_t at = change.find('<'); at != std::string::npos; at = change.find('<', at + 1))
            if (std::none_of(std::begin(kKept), std::end(kKept),
                             [&](const std::string& tag) { return change.compare(at, tag.size(), tag) == 0; }))
                return false;
    }
    return true;
}
}  // namespace reader_inputs
