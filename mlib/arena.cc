#include "mlib/arena.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <new>
#include <utility>

#include "mlib/pages.h"

namespace mlib {

Arena::Range Arena::allocateInNewBlock(std::size_t size) {
  if (size > kBlockSize / 4) {
    std::byte* own = addBlock(size, size, true);
    return {own, static_cast<std::uint32_t>(blocks_.size() - 1), 0};
  }
  const std::size_t blockSize = std::max(std::clamp(held_, kFirstBlockSize, kBlockSize), size);
  std::byte* fresh;
  try {
    fresh = addBlock(blockSize, kOpen, false);
  } catch (const std::bad_alloc&) {
    // No memory for a whole block: one of just this range.
    std::byte* own = addBlock(size, size, true);
    return {own, static_cast<std::uint32_t>(blocks_.size() - 1), 0};
  }
  if (next_ != nullptr) {
    // The block carved so far takes no more.
    Block& done = blocks_[current_];
    done.given = done.size - left_;
    freeIfDone(done);
  }
  current_ = static_cast<std::uint32_t>(blocks_.size() - 1);
  base_ = fresh;
  next_ = fresh + size;
  left_ = blockSize - size;
  return {fresh, current_, 0};
}

void Arena::release(std::uint32_t block, std::size_t size) noexcept {
  Block& b = blocks_[block];
  b.released += aligned(size);
  freeIfDone(b);
}

void Arena::freeIfDone(Block& block) noexcept {
  if (block.given == kOpen || block.released != block.given || !block.bytes) return;
  giveBack(block);
}

void Arena::giveBack(Block& block) noexcept {
  held_ -= block.size;
  if (held_ == 0) {
    spare_.reset();
  } else if (block.size == kBlockSize && !block.own && !spare_) {
    spare_ = std::move(block.bytes);
    return;
  }
  block.bytes.reset();
}

std::byte* Arena::addBlock(std::size_t size, std::size_t given, bool own) {
  if (blocks_.size() == blocks_.capacity())
    blocks_.reserve(std::max<std::size_t>(16, 2 * blocks_.size()));
  std::unique_ptr<std::byte[]> bytes;
  if (size == kBlockSize && !own) {
    bytes = std::move(spare_);
    if (!bytes) {
      bytes.reset(new std::byte[size]);
      populatePages(bytes.get(), size);
    }
  } else {
    bytes.reset(new std::byte[size]);
  }
  // With the room reserved, the push cannot fail: on failure of the new, nothing changed.
  blocks_.push_back(Block{std::move(bytes), size, given, 0, own, false, 0});
  held_ += size;
  return blocks_.back().bytes.get();
}

std::size_t Arena::blocksHeld() const {
  return static_cast<std::size_t>(std::count_if(
      blocks_.begin(), blocks_.end(), [](const Block& block) { return block.bytes != nullptr; }));
}

std::uint32_t Arena::Slide::nextShared(std::uint32_t block) const noexcept {
  std::uint32_t next = block == kNoBlock ? 0 : block + 1;
  while (next < arena_.blocks_.size() && (arena_.blocks_[next].own || !arena_.blocks_[next].bytes))
    ++next;
  return next;
}

Arena::Range Arena::Slide::move(Range range, std::size_t size) noexcept {
  size = aligned(size);
  Block& from = arena_.blocks_[range.block];
  if (from.own) {
    from.kept = true;
    return range;
  }
  // The blocks that take ranges were made in the order of allocation, so the
  // place found is never past the range itself: in the range's own block at
  // the latest, where it fits since nothing kept lies between.
  if (block_ == kNoBlock) block_ = nextShared(kNoBlock);
  while (filled_ + size > arena_.blocks_[block_].size) {
    arena_.blocks_[block_].given = filled_;
    block_ = nextShared(block_);
    filled_ = 0;
  }
  assert(block_ <= range.block);
  Block& to = arena_.blocks_[block_];
  to.kept = true;
  std::byte* const at = to.bytes.get() + filled_;
  if (at != range.at) std::memmove(at, range.at, size);
  const auto offset = static_cast<std::uint32_t>(filled_);
  filled_ += size;
  return {at, block_, offset};
}

void Arena::Slide::finish() noexcept {
  finished_ = true;
  std::uint32_t number = 0;
  for (Block& block : arena_.blocks_) {
    if (block.kept) {
      block.number = number++;
      block.released = 0;
      continue;
    }
    if (block.bytes) arena_.giveBack(block);
  }
  if (block_ == kNoBlock || !arena_.blocks_[block_].kept) {
    arena_.base_ = nullptr;
    arena_.next_ = nullptr;
    arena_.left_ = 0;
    return;
  }
  // The last block filled is carved on, under its number after the slide.
  Block& last = arena_.blocks_[block_];
  last.given = kOpen;
  arena_.current_ = last.number;
  arena_.base_ = last.bytes.get();
  arena_.next_ = last.bytes.get() + filled_;
  arena_.left_ = last.size - filled_;
}

Arena::Slide::~Slide() {
  if (!finished_) finish();
  // Only the blocks kept stay, in their order; each takes its new number.
  std::vector<Block>& blocks = arena_.blocks_;
  std::size_t into = 0;
  for (std::size_t at = 0; at < blocks.size(); ++at) {
    if (!blocks[at].kept) continue;
    blocks[at].kept = false;
    if (into != at) blocks[into] = std::move(blocks[at]);
    ++into;
  }
  blocks.erase(blocks.begin() + static_cast<std::ptrdiff_t>(into), blocks.end());
}

}  // namespace mlib
