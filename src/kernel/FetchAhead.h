#pragma once

// A prefetch the optimiser keeps: a loop of nothing but __builtin_prefetch, or a function called
// for its prefetches alone, counts as one without effects and is dropped whole.
inline void FetchAhead(const void* address)
{
#if defined(__x86_64__)
    asm volatile("prefetcht0 (%0)" : : "r"(address));
#else
    __builtin_prefetch(address);
#endif
}
