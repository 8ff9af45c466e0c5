#pragma once
// Keeping the process's resident memory close to what it really holds.
//
// The C library's allocator keeps freed memory for reuse instead of giving it back, and
// raises the size above which it maps blocks of their own each time such a block is
// freed. A game that makes large short-lived buffers (pictures rasterised at start-up,
// music synthesised on a worker thread) would otherwise keep their peak resident for
// good. Where the allocator offers no such controls these do nothing.

namespace gh {

// Large blocks get pages of their own (returned the moment they are freed), at a fixed
// size, so a freed picture never raises it. Call once, first thing in main.
void KeepAllocatorLean();
// Gives freed pages back to the system (after a scene load has freed the old scene).
void ReturnFreeMemory();

}  // namespace gh
