#include "mlib/system_memory.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

// Huge pages and moving pages are Linux matters; elsewhere every block is a
// plain allocation.
#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace mlib {

namespace {

#if defined(__linux__) && defined(MADV_HUGEPAGE) && defined(MREMAP_FIXED)
bool isMapped(std::size_t size) { return size != 0 && size % kHugePage == 0; }

// A fresh mapping of `size` bytes aligned to a huge page: a larger mapping,
// less the parts before and after the aligned range.
void* mapAligned(std::size_t size) {
  void* raw =
      mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) throw std::bad_alloc();
  const auto start = reinterpret_cast<std::uintptr_t>(raw);
  const std::uintptr_t aligned = (start + kHugePage - 1) / kHugePage * kHugePage;
  if (aligned != start) munmap(raw, aligned - start);
  munmap(reinterpret_cast<void*>(aligned + size), start + kHugePage - aligned);
  void* block = reinterpret_cast<void*>(aligned);
  madvise(block, size, MADV_HUGEPAGE);  // advice only: without huge pages it has small ones
  return block;
}

void unmap(void* block, std::size_t size) { munmap(block, size); }

// Moves the pages of a mapped block into a larger aligned mapping, whose
// rest is fresh memory: no byte is copied and no page of it touched.
void* growMapped(void* block, std::size_t oldSize, std::size_t newSize) {
  void* target = mapAligned(newSize);
  void* moved = mremap(block, oldSize, oldSize, MREMAP_MAYMOVE | MREMAP_FIXED, target);
  if (moved == MAP_FAILED) {
    munmap(target, newSize);
    throw std::bad_alloc();
  }
  return moved;
}
#else
// Elsewhere no block is mapped, and the rest is never called.
bool isMapped(std::size_t) { return false; }
void* mapAligned(std::size_t) { return nullptr; }
void unmap(void*, std::size_t) {}
void* growMapped(void*, std::size_t, std::size_t) { return nullptr; }
#endif

void* allocate(std::size_t size) {
  if (isMapped(size)) return mapAligned(size);
  void* block = std::malloc(size);
  if (block == nullptr) throw std::bad_alloc();
  return block;
}

void release(void* block, std::size_t size) {
  if (isMapped(size)) {
    unmap(block, size);
  } else {
    std::free(block);
  }
}

}  // namespace

void* resizeBlock(void* block, std::size_t oldSize, std::size_t newSize) {
  if (block == nullptr) oldSize = 0;
  if (newSize == 0) {
    if (block != nullptr) release(block, oldSize);
    return nullptr;
  }
  if (block != nullptr && newSize == oldSize) return block;
  if (block != nullptr && isMapped(oldSize) && isMapped(newSize)) {
    if (newSize > oldSize) return growMapped(block, oldSize, newSize);
    unmap(static_cast<char*>(block) + newSize, oldSize - newSize);  // shrinks in place
    return block;
  }
  void* fresh = allocate(newSize);
  if (block != nullptr) {
    std::memcpy(fresh, block, std::min(oldSize, newSize));
    release(block, oldSize);
  }
  return fresh;
}

std::size_t arrayBlockSize(std::size_t bytes) {
  if (bytes < kHugePage / 2) return bytes;
  if (bytes > static_cast<std::size_t>(-1) - kHugePage) throw std::bad_alloc();
  return (bytes + kHugePage - 1) / kHugePage * kHugePage;
}

}  // namespace mlib
