#include "mlib/arena.h"

#include <algorithm>
#include <new>

namespace mlib {

void* Arena::allocateInNewBlock(std::size_t size) {
  if (size > kBlockSize / 4) return addBlock(size);
  const std::size_t blockSize = std::max(std::clamp(held_, kFirstBlockSize, kBlockSize), size);
  try {
    next_ = addBlock(blockSize);
  } catch (const std::bad_alloc&) {
    return addBlock(size);  // no memory for a whole block: one of just this range
  }
  left_ = blockSize;
  std::byte* range = next_;
  next_ += size;
  left_ -= size;
  return range;
}

std::byte* Arena::addBlock(std::size_t size) {
  std::unique_ptr<std::byte[]> block(new std::byte[size]);
  blocks_.push_back(std::move(block));  // on failure the block is freed again
  held_ += size;
  return blocks_.back().get();
}

}  // namespace mlib
