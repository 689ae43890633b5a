#include "mlib/arena.h"

#include <new>
#include <utility>

// Huge pages are a Linux matter; elsewhere every block is a plain allocation.
#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace mlib {

namespace {

// A block of `size` bytes from the system.
char* systemBlock(std::size_t size) {
  void* block = nullptr;
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  if (size == Arena::kLargestBlock) {
    block = std::aligned_alloc(Arena::kLargestBlock, size);
    // Advice only: where huge pages are off, the block simply has small ones.
    if (block != nullptr) madvise(block, size, MADV_HUGEPAGE);
  } else {
    block = std::malloc(size);
  }
#else
  block = std::malloc(size);
#endif
  if (block == nullptr) throw std::bad_alloc();
  return static_cast<char*>(block);
}

}  // namespace

char* Arena::allocateInNewBlock(std::size_t size) {
  if (size > kLargeRange) {
    // A large range gets a block of its own; the current block stays in use.
    blocks_.emplace_back(systemBlock(size), Free{});
    reserved_ += size;
    return blocks_.back().get();
  }
  const std::size_t blockSize = nextBlock_;
  blocks_.emplace_back(systemBlock(blockSize), Free{});
  reserved_ += blockSize;
  if (nextBlock_ < kLargestBlock) nextBlock_ *= 2;
  next_ = blocks_.back().get();
  left_ = blockSize;
  char* range = next_;
  next_ += size;
  left_ -= size;
  return range;
}

void Arena::swap(Arena& other) noexcept {
  std::swap(blocks_, other.blocks_);
  std::swap(next_, other.next_);
  std::swap(left_, other.left_);
  std::swap(reserved_, other.reserved_);
  std::swap(nextBlock_, other.nextBlock_);
}

}  // namespace mlib
