#pragma once

#include <cstddef>
#include <vector>

#include "mlib/system_memory.h"

namespace mlib {

// Hands out byte ranges from a few large blocks, so that many small records
// cost one allocation per block instead of one each. Ranges are given back
// all at once, when the arena is destroyed.
//
// Blocks grow from 256 KiB to one huge page (2 MiB) as the arena fills; see
// resizeBlock.
class Arena {
 public:
  // `size` bytes that stay where they are until the arena is destroyed.
  // REQUIRES: size > 0.
  char* allocate(std::size_t size) {
    if (size > left_) return allocateInNewBlock(size);
    char* range = next_;
    next_ += size;
    left_ -= size;
    return range;
  }

  // The bytes the arena holds from the system.
  std::size_t reserved() const { return reserved_; }

  Arena() = default;
  Arena(Arena&& other) noexcept { swap(other); }
  Arena& operator=(Arena&& other) noexcept {
    swap(other);
    return *this;
  }
  ~Arena();

  void swap(Arena& other) noexcept;

  static constexpr std::size_t kFirstBlock = 256 * 1024;
  static constexpr std::size_t kLargestBlock = kHugePage;
  // A range above this size gets a block of its own.
  static constexpr std::size_t kLargeRange = kFirstBlock / 4;

 private:
  struct Block {
    char* bytes;
    std::size_t size;
  };

  char* allocateInNewBlock(std::size_t size);
  // A new block of `size` bytes, held until the arena is destroyed.
  char* takeBlock(std::size_t size);

  std::vector<Block> blocks_;
  char* next_ = nullptr;  // free space in the current block
  std::size_t left_ = 0;  // bytes left at next_
  std::size_t reserved_ = 0;
  std::size_t nextBlock_ = kFirstBlock;  // the size of the next shared block
};

}  // namespace mlib
