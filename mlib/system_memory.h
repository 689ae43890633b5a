#pragma once

#include <cstddef>

namespace mlib {

// The size of a huge page, where the system has them.
inline constexpr std::size_t kHugePage = 2 * 1024 * 1024;

// The one way the library takes memory from the system: a block of
// `newSize` bytes that replaces `block`, a block of `oldSize` bytes from
// here (or nullptr with an oldSize of 0), and holds its first
// min(oldSize, newSize) bytes. A newSize of 0 gives the block back and
// returns nullptr. Throws std::bad_alloc when there is no memory; `block`
// is then unchanged.
//
// Where the system offers huge pages (Linux), a size that is a whole number
// of them is aligned to them and asked for in huge pages, so that filling it
// takes one page fault per 2 MiB instead of one per 4 KiB; such a block grows
// by moving its pages, not by copying its bytes.
void* resizeBlock(void* block, std::size_t oldSize, std::size_t newSize);

inline void* allocateBlock(std::size_t size) { return resizeBlock(nullptr, 0, size); }
inline void freeBlock(void* block, std::size_t size) noexcept {
  if (block != nullptr) resizeBlock(block, size, 0);  // giving back never throws
}

// The size to ask for when `bytes` are wanted for a large array: from 1 MiB
// on, rounded up to whole huge pages. Throws std::bad_alloc on overflow.
std::size_t arrayBlockSize(std::size_t bytes);

}  // namespace mlib
