#pragma once

#include <cstddef>

// Memory the program frees stays with the C library's heap, resident, until it is handed back:
// after a model change or an export much of it is free (meshes, nets, pictures of the model before),
// and the system may have those pages again. The hand-back walks the heap, so the roads that free
// much only ask for it, and the program's idle time does it once.

// Marks that much may have been freed.
void AskToHandBackFreedMemory();
// Whether a hand-back has been asked for since the last one.
bool HandBackOfFreedMemoryAsked();
// Hands the heap's free pages back to the system when asked since the last time; answers whether
// it was asked.
bool HandBackFreedMemoryIfAsked();
// The resident size of the process in bytes; 0 where the system does not tell it.
size_t ResidentBytes();
// The bytes the program holds from the heap (every arena, large mapped blocks too); 0 where the C
// library does not tell it.
size_t HeapBytesInUse();
// The heap a long search may hold before it stops rather than fill the computer's memory: half the
// memory the system has (unlimited where it does not tell). A nonzero bytes sets another, 0 the
// default; answers the one before.
size_t WorkMemoryLimit();
size_t SetWorkMemoryLimit(size_t bytes);
// The computer's physical memory in bytes; 0 where the system does not tell it.
size_t PhysicalMemoryBytes();
