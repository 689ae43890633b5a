#include "mlib/arena.h"

#include <utility>

#include "mlib/system_memory.h"

namespace mlib {

Arena::~Arena() {
  for (const Block& block : blocks_) freeBlock(block.bytes, block.size);
}

char* Arena::takeBlock(std::size_t size) {
  blocks_.reserve(blocks_.size() + 1);  // so that the block is never lost
  char* bytes = static_cast<char*>(allocateBlock(size));
  blocks_.push_back({bytes, size});
  reserved_ += size;
  return bytes;
}

char* Arena::allocateInNewBlock(std::size_t size) {
  // A large range gets a block of its own; the current block stays in use.
  if (size > kLargeRange) return takeBlock(size);
  next_ = takeBlock(nextBlock_);
  left_ = nextBlock_;
  if (nextBlock_ < kLargestBlock) nextBlock_ *= 2;
  return allocate(size);
}

void Arena::swap(Arena& other) noexcept {
  std::swap(blocks_, other.blocks_);
  std::swap(next_, other.next_);
  std::swap(left_, other.left_);
  std::swap(reserved_, other.reserved_);
  std::swap(nextBlock_, other.nextBlock_);
}

}  // namespace mlib
