#pragma once

#include <cstddef>
#include <new>

namespace mlib {

// The size of a huge page, where the system has them.
inline constexpr std::size_t kHugePage = 2 * 1024 * 1024;

// `size` bytes from the system allocator. A size that is a whole number of
// huge pages is aligned to them and asked for in huge pages where the system
// offers them, so that filling it takes one page fault per 2 MiB instead of
// one per 4 KiB. Throws std::bad_alloc when there is no memory.
void* allocateBlock(std::size_t size);

// Gives back a block of allocateBlock.
void freeBlock(void* block) noexcept;

// An allocator for the library's large arrays: a request of 1 MiB or more is
// rounded up to whole huge pages and taken from allocateBlock.
template <class T>
struct BlockAllocator {
  using value_type = T;

  BlockAllocator() = default;
  template <class U>
  // NOLINTNEXTLINE(google-explicit-constructor): allocators convert between element types.
  BlockAllocator(const BlockAllocator<U>&) noexcept {}

  T* allocate(std::size_t n) {
    if (n > (static_cast<std::size_t>(-1) - kHugePage) / sizeof(T)) throw std::bad_alloc();
    std::size_t size = n * sizeof(T);
    if (size >= kHugePage / 2) size = (size + kHugePage - 1) / kHugePage * kHugePage;
    return static_cast<T*>(allocateBlock(size));
  }
  void deallocate(T* p, std::size_t) noexcept { freeBlock(p); }

  friend bool operator==(const BlockAllocator&, const BlockAllocator&) { return true; }
};

}  // namespace mlib
