#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace mlib {

// Hands out byte ranges carved from blocks, so that many small records cost
// one allocation per block instead of one each, and no bytes of bookkeeping
// apiece. The blocks grow with the arena, from 4 KiB to 1 MiB (each as big
// as all before it), so that a small arena is small. A range stays where it
// is until the arena is destroyed; ranges are given back all at once, with
// the arena.
//
// Moving an arena keeps its ranges where they are; it cannot be copied.
class Arena {
 public:
  // Every range is aligned to this many bytes.
  static constexpr std::size_t kAlignment = alignof(void*);

  Arena() = default;
  Arena(const Arena&) = delete;
  Arena& operator=(const Arena&) = delete;
  Arena(Arena&&) noexcept = default;
  Arena& operator=(Arena&&) noexcept = default;

  // `size` bytes, aligned to kAlignment. A range above a quarter of the
  // largest block, or one for which no whole block can be had, gets a block
  // of its own.
  // Throws std::bad_alloc, the arena unchanged.
  void* allocate(std::size_t size) {
    size = (size + kAlignment - 1) / kAlignment * kAlignment;
    if (size > left_ || size > kBlockSize / 4) return allocateInNewBlock(size);
    std::byte* range = next_;
    next_ += size;
    left_ -= size;
    return range;
  }

  // The bytes of all blocks held, used or not.
  std::size_t bytesHeld() const { return held_; }

 private:
  static constexpr std::size_t kFirstBlockSize = std::size_t{4} << 10;
  static constexpr std::size_t kBlockSize = std::size_t{1} << 20;

  // allocate() of `size` bytes (aligned) that the current block cannot hold,
  // or that get a block of their own.
  void* allocateInNewBlock(std::size_t size);
  // A new block of `size` bytes, kept until the arena is destroyed.
  std::byte* addBlock(std::size_t size);

  std::vector<std::unique_ptr<std::byte[]>> blocks_;
  std::byte* next_ = nullptr;  // the free bytes of the current block
  std::size_t left_ = 0;
  std::size_t held_ = 0;
};

}  // namespace mlib
