#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace mlib {

// Hands out byte ranges carved from blocks, so that many small records cost
// one allocation per block instead of one each, and no bytes of bookkeeping
// apiece. The blocks grow with the arena, from 4 KiB to 1 MiB (each as big
// as all before it), so that a small arena is small. A range stays where it
// is until it is given back (release) or the arena is destroyed; a block's
// memory goes back to the system once it takes no new ranges and all its
// ranges have been given back.
//
// Moving an arena keeps its ranges where they are; it cannot be copied.
class Arena {
 public:
  // Every range is aligned to this many bytes.
  static constexpr std::size_t kAlignment = alignof(void*);

  // A range and the block it was carved from, for release().
  struct Range {
    void* at;
    std::uint32_t block;
  };

  Arena() = default;
  Arena(const Arena&) = delete;
  Arena& operator=(const Arena&) = delete;
  Arena(Arena&&) noexcept = default;
  Arena& operator=(Arena&&) noexcept = default;

  // `size` bytes, aligned to kAlignment. A range above a quarter of the
  // largest block, or one for which no whole block can be had, gets a block
  // of its own.
  // Throws std::bad_alloc, the arena unchanged.
  Range allocate(std::size_t size) {
    size = aligned(size);
    if (size > left_ || size > kBlockSize / 4) return allocateInNewBlock(size);
    std::byte* range = next_;
    next_ += size;
    left_ -= size;
    return {range, current_};
  }

  // Gives back the range of `size` bytes (as allocate() was asked) that
  // `block` holds. REQUIRES: the range is not read again, nor given back twice.
  void release(std::uint32_t block, std::size_t size) noexcept;

  // The bytes of all blocks held, used or not.
  std::size_t bytesHeld() const { return held_; }

 private:
  static constexpr std::size_t kFirstBlockSize = std::size_t{4} << 10;
  static constexpr std::size_t kBlockSize = std::size_t{1} << 20;
  static constexpr std::size_t kOpen = SIZE_MAX;  // Block::given of the block being carved

  struct Block {
    std::unique_ptr<std::byte[]> bytes;  // none once given back to the system
    std::size_t size;
    std::size_t given;     // the bytes handed out, once the block takes no more (else kOpen)
    std::size_t released;  // the bytes given back
  };

  static std::size_t aligned(std::size_t size) {
    return (size + kAlignment - 1) / kAlignment * kAlignment;
  }

  // allocate() of `size` bytes (aligned) that the current block cannot hold,
  // or that get a block of their own.
  Range allocateInNewBlock(std::size_t size);
  // A new block of `size` bytes of which `given` are handed out (kOpen: it
  // is to be carved). Throws std::bad_alloc, the arena unchanged.
  std::byte* addBlock(std::size_t size, std::size_t given);
  // Gives a block's memory back once all it handed out is given back.
  void freeIfDone(Block& block) noexcept;

  std::vector<Block> blocks_;
  std::uint32_t current_ = 0;  // the block being carved, when left_ > 0
  std::byte* next_ = nullptr;  // the free bytes of the current block
  std::size_t left_ = 0;
  std::size_t held_ = 0;
};

}  // namespace mlib
