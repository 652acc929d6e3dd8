#include "document/TourFile.h"

#include "document/TourEvent.h"
#include "kernel/Messages.h"
#include "kernel/Paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

namespace
{
constexpr char kTourMagic[] = "Orvane Tour\n";
constexpr size_t kMagicLength = sizeof kTourMagic - 1;
constexpr uint16_t kTourMajorVersion = 1;
constexpr uint16_t kTourMinorVersion = 0;
// The least an event takes: three empty texts, flags, hold time, type, nine values, block length.
constexpr size_t kLeastEventSize = 3 * 4 + 4 + 4 + 4 + 9 * 8 + 4;
// Files are read whole; a tour this large is no tour of ours.
constexpr long kLargestTourFile = 0x7fffffffL;

double* TransitionValue(TransitionSettings& t, int i)
{
    double* values[] = {&t.duration,   &t.shrinkSpin, &t.sidewaysAngle, &t.sidewaysSpin, &t.orbitTilt,
                        &t.orbitCount, &t.orbitSpin,  &t.explosionSize, &t.explodeSpin};
    return values[i];
}

void Put32(std::string& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out += char((v >> (8 * i)) & 0xff);
}

void Put64(std::string& out, uint64_t v)
{
    for (int i = 0; i < 8; ++i)
        out += char((v >> (8 * i)) & 0xff);
}

void PutText(std::string& out, const std::string& text)
{
    Put32(out, uint32_t(text.size()));
    out += text;
}

// Reads from a whole file held in memory; every read checks what is left first.
struct Reader
{
    const unsigned char* p;
    size_t left;

    bool Get32(uint32_t& v)
    {
        if (left < 4)
            return false;
        v = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
        p += 4;
        left -= 4;
        return true;
    }
    bool Get64(uint64_t& v)
    {
        uint32_t low = 0;
        uint32_t high = 0;
        if (left < 8 || !Get32(low) || !Get32(high))
            return false;
        v = uint64_t(high) << 32 | low;
        return true;
    }
    bool GetText(std::string& text)
    {
        uint32_t size = 0;
        if (!Get32(size) || size > left)
            return false;
        text.assign(reinterpret_cast<const char*>(p), size);
        p += size;
        left -= size;
        return true;
    }
};

std::string EventBytes(const TourEvent& e)
{
    std::string out;
    PutText(out, e.mName);
    PutText(out, e.mPathName);
    PutText(out, e.mFilePath);
    Put32(out, e.mFlags & ~TourEvent::kMarked);
    uint32_t hold = 0;
    std::memcpy(&hold, &e.mHoldTime, 4);
    Put32(out, hold);
    Put32(out, uint32_t(int32_t(e.mTransition.type)));
    TransitionSettings t = e.mTransition;
    for (int i = 0; i < 9; ++i)
    {
        uint64_t bits = 0;
        std::memcpy(&bits, TransitionValue(t, i), 8);
        Put64(out, bits);
    }
    Put32(out, uint32_t(e.mBlock.mSize));
    return out;
}

bool ReadEvent(Reader& in, TourEvent& e)
{
    uint32_t flags = 0;
    uint32_t hold = 0;
    uint32_t type = 0;
    if (!in.GetText(e.mName) || !in.GetText(e.mPathName) || !in.GetText(e.mFilePath) || !in.Get32(flags) ||
        !in.Get32(hold) || !in.Get32(type))
        return false;
    e.mFlags = flags & (TourEvent::kUserNamed | TourEvent::kModelWas4D | TourEvent::kInheritLayout);
    std::memcpy(&e.mHoldTime, &hold, 4);
    if (!std::isfinite(e.mHoldTime) || e.mHoldTime < 0.0f)
        return false;
    e.mTransition.type = int(int32_t(type));
    if (e.mTransition.type < TransitionSettings::kTypeNone || e.mTransition.type > TransitionSettings::kTypeDefault)
        return false;
    for (int i = 0; i < 9; ++i)
    {
        uint64_t bits = 0;
        if (!in.Get64(bits))
            return false;
        double* value = TransitionValue(e.mTransition, i);
        std::memcpy(value, &bits, 8);
        if (std::isnan(*value) || (i == 0 && *value != TransitionSettings::kUnset && *value < 0.0))
            return false;
    }
    uint32_t size = 0;
    if (!in.Get32(size) || size == 0 || size > in.left || size > uint32_t(std::numeric_limits<int>::max()))
        return false;
    auto* bytes = static_cast<unsigned char*>(std::malloc(size));
    if (!bytes)
        return false;
    std::memcpy(bytes, in.p, size);
    e.mBlock.Clear();
    e.mBlock.mData = bytes;
    e.mBlock.mSize = int(size);
    in.p += size;
    in.left -= size;
    return true;
}

void ReportWriteFailure(const std::string& path, int error)
{
    ErrorMessage("Couldn't save the tour to\n%s\n\n%s", path.c_str(),
                 error ? std::strerror(error) : "The file could not be written.");
}
}  // namespace

bool WriteTourFile(const std::string& path, const TourEvent* first)
{
    std::string head(kTourMagic, kMagicLength);
    head += char(kTourMajorVersion & 0xff);
    head += char(kTourMajorVersion >> 8);
    head += char(kTourMinorVersion & 0xff);
    head += char(kTourMinorVersion >> 8);
    uint32_t count = 0;
    for (const TourEvent* e = first; e; e = e->next)
        ++count;
    Put32(head, count);

    std::string temp = GetFolderPart(path.c_str()) + "." + GetFileNamePart(path.c_str()) + ".XXXXXX";
    const int fd = mkstemp(temp.data());
    if (fd < 0)
    {
        ReportWriteFailure(path, errno);
        return false;
    }
    fchmod(fd, 0644);
    std::FILE* out = fdopen(fd, "wb");
    if (!out)
    {
        const int error = errno;
        close(fd);
        unlink(temp.c_str());
        ReportWriteFailure(path, error);
        return false;
    }
    bool ok = std::fwrite(head.data(), 1, head.size(), out) == head.size();
    for (const TourEvent* e = first; e && ok; e = e->next)
    {
        const std::string bytes = EventBytes(*e);
        ok = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size() &&
             (e->mBlock.mSize == 0 ||
              std::fwrite(e->mBlock.mData, 1, size_t(e->mBlock.mSize), out) == size_t(e->mBlock.mSize));
    }
    int error = ok ? 0 : errno;
    if (ok && (std::fflush(out) != 0 || fsync(fileno(out)) != 0))
    {
        error = errno;
        ok = false;
    }
    if (std::fclose(out) != 0 && ok)
    {
        error = errno;
        ok = false;
    }
    if (ok && std::rename(temp.c_str(), path.c_str()) != 0)
    {
        error = errno;
        ok = false;
    }
    if (!ok)
    {
        unlink(temp.c_str());
        ReportWriteFailure(path, error);
    }
    return ok;
}

bool ReadTourFile(const std::string& path, std::vector<std::unique_ptr<TourEvent>>& events)
{
    events.clear();
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
    {
        ErrorMessage("Couldn't open the tour file\n%s\n\n%s", path.c_str(), std::strerror(errno));
        return false;
    }
    long size = -1;
    if (std::fseek(file, 0, SEEK_END) == 0)
        size = std::ftell(file);
    std::rewind(file);
    if (size < 0 || size > kLargestTourFile)
    {
        std::fclose(file);
        ErrorMessage("The tour file\n%s\nis too large or cannot be read.", path.c_str());
        return false;
    }
    std::unique_ptr<unsigned char[]> bytes(new (std::nothrow) unsigned char[size_t(size) + 1]);
    const bool read = bytes && std::fread(bytes.get(), 1, size_t(size), file) == size_t(size);
    std::fclose(file);
    if (!read)
    {
        ErrorMessage("Couldn't read the tour file\n%s", path.c_str());
        return false;
    }

    Reader in{bytes.get(), size_t(size)};
    if (in.left < kMagicLength + 8 || std::memcmp(in.p, kTourMagic, kMagicLength) != 0)
    {
        ErrorMessage("%s\nis not a tour file.", path.c_str());
        return false;
    }
    in.p += kMagicLength;
    in.left -= kMagicLength;
    const int major = in.p[0] | in.p[1] << 8;
    in.p += 4;
    in.left -= 4;
    if (major != kTourMajorVersion)
    {
        ErrorMessage("The tour file\n%s\nwas written by a %s version of the program (format %d) and cannot be read.",
                     path.c_str(), major > kTourMajorVersion ? "newer" : "different", major);
        return false;
    }
    uint32_t count = 0;
    in.Get32(count);
    if (count > in.left / kLeastEventSize)
    {
        ErrorMessage("The tour file\n%s\nis damaged: it names more events than it holds.", path.c_str());
        return false;
    }
    for (uint32_t i = 0; i < count; ++i)
    {
        auto event = std::make_unique<TourEvent>();
        if (!ReadEvent(in, *event))
        {
            events.clear();
            ErrorMessage("The tour file\n%s\nis damaged or cut short (event %u of %u).", path.c_str(), i + 1, count);
            return false;
        }
        events.push_back(std::move(event));
    }
    if (in.left != 0)
    {
        events.clear();
        ErrorMessage("The tour file\n%s\nis damaged: it holds more than its events.", path.c_str());
        return false;
    }
    return true;
}
