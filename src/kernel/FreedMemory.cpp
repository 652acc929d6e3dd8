#include "kernel/FreedMemory.h"

#include <cstdio>

#include <unistd.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace
{
bool gAsked = false;
size_t gWorkMemoryLimit = 0;
}  // namespace

void AskToHandBackFreedMemory()
{
    gAsked = true;
}

bool HandBackOfFreedMemoryAsked()
{
    return gAsked;
}

bool HandBackFreedMemoryIfAsked()
{
    if (!gAsked)
        return false;
    gAsked = false;
#if defined(__GLIBC__)
    // Free pages inside the heap too, not only its top.
    malloc_trim(0);
#endif
    return true;
}

size_t ResidentBytes()
{
    FILE* file = std::fopen("/proc/self/statm", "r");
    if (!file)
        return 0;
    unsigned long long pages = 0, resident = 0;
    const bool read = std::fscanf(file, "%llu %llu", &pages, &resident) == 2;
    std::fclose(file);
    const long pageSize = sysconf(_SC_PAGESIZE);
    return read && pageSize > 0 ? size_t(resident) * size_t(pageSize) : 0;
}

size_t HeapBytesInUse()
{
#if defined(__GLIBC__)
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#else
    return 0;
#endif
}

size_t PhysicalMemoryBytes()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    return pages > 0 && pageSize > 0 ? size_t(pages) * size_t(pageSize) : 0;
}

size_t WorkMemoryLimit()
{
    if (gWorkMemoryLimit > 0)
        return gWorkMemoryLimit;
    const size_t physical = PhysicalMemoryBytes();
    return physical > 0 ? physical / 2 : size_t(-1);
}

size_t SetWorkMemoryLimit(size_t bytes)
{
    const size_t previous = gWorkMemoryLimit;
    gWorkMemoryLimit = bytes;
    return previous;
}
