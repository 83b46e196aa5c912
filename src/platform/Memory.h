#pragma once
// How the process's allocator holds large blocks.

namespace platform {

// glibc gives a block of 128 KiB or more pages of its own, but raises that bar to the size of
// each such block freed (up to 32 MiB): after the first window texture or web frame is freed,
// blocks of megabytes come from the heap, and the small blocks made around them pin the holes
// they leave, so a heap grows with every screen that comes and goes. Blocks of 256 KiB or more
// keep pages of their own, given back as they are freed. Before the app's objects exist; a
// threshold set in the environment stays.
void mapLargeBlocks();

}  // namespace platform
