// Big blocks of memory made ready on a worker thread before a buffer grows
// into them.
//
// Memory fresh from the system costs a page fault the first time each page is
// written, and on some machines that is several microseconds a page: a buffer
// of tens of megabytes that grows (a new block, the old content copied over)
// stalls the thread that grows it for a tenth of a second or more. A worker
// can take those faults ahead of time. Whoever knows the size a buffer will
// grow to asks for it here; the next `new` of exactly that many bytes, from
// any code, is given the ready block, and every other `new` is served as
// usual.
#pragma once
#include <cstddef>

namespace qf {

// Blocks smaller than this are not worth a worker; asking for one does nothing.
inline constexpr std::size_t kLeastReadyBlock = 1024 * 1024;

// Starts making a block of `bytes` ready on a worker thread. Nothing happens
// when a block of that size is ready or on its way already, or when a few
// blocks are.
void PrepareMemoryBlock(std::size_t bytes);

// Gives back the blocks made ready and not taken (a block still on its way is
// given back once it is ready), for when the buffer that would grow is gone.
void DropReadyMemory();

// Whether a block of `bytes` is ready to be taken now. A block smaller than
// kLeastReadyBlock always is: it is served as usual.
bool IsMemoryBlockReady(std::size_t bytes);

}  // namespace qf
