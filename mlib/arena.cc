#include "mlib/arena.h"

#include <utility>

#include "mlib/system_memory.h"

namespace mlib {

namespace {

char* systemBlock(std::size_t size) { return static_cast<char*>(allocateBlock(size)); }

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
