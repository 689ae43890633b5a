#include "mlib/system_memory.h"

#include <cstdlib>

// Huge pages are a Linux matter; elsewhere every block is a plain allocation.
#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace mlib {

void* allocateBlock(std::size_t size) {
  if (size == 0) size = 1;  // a block of its own all the same
  void* block = nullptr;
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  if (size % kHugePage == 0) {
    block = std::aligned_alloc(kHugePage, size);
    // Advice only: where huge pages are off, the block simply has small ones.
    if (block != nullptr) madvise(block, size, MADV_HUGEPAGE);
  } else {
    block = std::malloc(size);
  }
#else
  block = std::malloc(size);
#endif
  if (block == nullptr) throw std::bad_alloc();
  return block;
}

void freeBlock(void* block) noexcept { std::free(block); }

}  // namespace mlib
