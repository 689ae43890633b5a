#include "mlib/arena.h"

#include <utility>

namespace mlib {

char* Arena::allocateInNewBlock(std::size_t size) {
  if (size > kBlockSize / 4) {
    // A large range gets a block of its own; the current block stays in use.
    blocks_.emplace_back(new char[size]);
    reserved_ += size;
    return blocks_.back().get();
  }
  blocks_.emplace_back(new char[kBlockSize]);
  reserved_ += kBlockSize;
  next_ = blocks_.back().get();
  left_ = kBlockSize;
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
}

}  // namespace mlib
