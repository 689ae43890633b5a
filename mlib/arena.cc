#include "mlib/arena.h"

#include <algorithm>
#include <new>

namespace mlib {

Arena::Range Arena::allocateInNewBlock(std::size_t size) {
  if (size > kBlockSize / 4) {
    std::byte* own = addBlock(size, size);
    return {own, static_cast<std::uint32_t>(blocks_.size() - 1)};
  }
  const std::size_t blockSize = std::max(std::clamp(held_, kFirstBlockSize, kBlockSize), size);
  std::byte* fresh;
  try {
    fresh = addBlock(blockSize, kOpen);
  } catch (const std::bad_alloc&) {
    // No memory for a whole block: one of just this range.
    std::byte* own = addBlock(size, size);
    return {own, static_cast<std::uint32_t>(blocks_.size() - 1)};
  }
  if (next_ != nullptr) {
    // The block carved so far takes no more.
    Block& done = blocks_[current_];
    done.given = done.size - left_;
    freeIfDone(done);
  }
  current_ = static_cast<std::uint32_t>(blocks_.size() - 1);
  next_ = fresh + size;
  left_ = blockSize - size;
  return {fresh, current_};
}

void Arena::release(std::uint32_t block, std::size_t size) noexcept {
  Block& b = blocks_[block];
  b.released += aligned(size);
  freeIfDone(b);
}

void Arena::freeIfDone(Block& block) noexcept {
  if (block.given == kOpen || block.released != block.given || !block.bytes) return;
  block.bytes.reset();
  held_ -= block.size;
}

std::byte* Arena::addBlock(std::size_t size, std::size_t given) {
  if (blocks_.size() == blocks_.capacity())
    blocks_.reserve(std::max<std::size_t>(16, 2 * blocks_.size()));
  // With the room reserved, the push cannot fail: on failure of the new, nothing changed.
  blocks_.push_back(Block{std::unique_ptr<std::byte[]>(new std::byte[size]), size, given, 0});
  held_ += size;
  return blocks_.back().bytes.get();
}

}  // namespace mlib
