#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace mlib {

// Hands out byte ranges from a few large blocks, so that many small records
// cost one allocation per block instead of one each. Ranges are given back
// all at once, when the arena is cleared or destroyed.
class Arena {
 public:
  // `size` bytes that stay where they are until the arena is cleared.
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

  void swap(Arena& other) noexcept;

 private:
  char* allocateInNewBlock(std::size_t size);

  static constexpr std::size_t kBlockSize = 256 * 1024;

  std::vector<std::unique_ptr<char[]>> blocks_;
  char* next_ = nullptr;  // free space in the current block
  std::size_t left_ = 0;  // bytes left at next_
  std::size_t reserved_ = 0;
};

}  // namespace mlib
