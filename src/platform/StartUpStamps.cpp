#include "platform/StartUpStamps.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <unistd.h>

namespace
{
int StampDescriptor()
{
    static const int fd = [] {
        const char* text = std::getenv("ORVANE_STARTUP_STAMPS");
        char* end = nullptr;
        const long value = text ? std::strtol(text, &end, 10) : -1;
        return text && end != text && *end == '\0' && value > 2 ? int(value) : -1;
    }();
    return fd;
}
}  // namespace

bool StartUpStampsWanted()
{
    return StampDescriptor() >= 0;
}

void StampStartUp(const char* phase)
{
    const int fd = StampDescriptor();
    if (fd < 0)
        return;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    char line[128];
    const int length =
        std::snprintf(line, sizeof line, "%s %lld\n", phase, (long long)now.tv_sec * 1000000000LL + now.tv_nsec);
    if (length > 0 && length < int(sizeof line))
        (void)!write(fd, line, size_t(length));
}
