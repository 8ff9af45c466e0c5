#include "platform/memory.h"

#include <cstdlib>  // defines __GLIBC__ where the C library is glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace gh {

void KeepAllocatorLean() {
#if defined(__GLIBC__)
  // A background texture of a phone-sized window is a few megabytes; a sprite's is a
  // few hundred kilobytes at most. Both go to their own pages.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
  mallopt(M_TRIM_THRESHOLD, 512 * 1024);
  // One arena for every thread: the worker threads allocate little, but an arena of
  // their own keeps each one's high-water mark resident.
  mallopt(M_ARENA_MAX, 1);
#endif
}

void ReturnFreeMemory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

}  // namespace gh
