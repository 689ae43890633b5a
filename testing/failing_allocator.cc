#include "testing/failing_allocator.h"

#include <cstdlib>
#include <new>

namespace failing_allocator {

namespace {
std::size_t countdown = 0;  // allocations until the one that fails; 0: none fails
bool hasFailed = false;

// Whether this allocation is the one that fails.
bool failsNow() {
  if (countdown == 0) return false;
  if (--countdown > 0) return false;
  hasFailed = true;
  return true;
}

void* allocate(std::size_t size) noexcept {
  if (failsNow()) return nullptr;
  return std::malloc(size == 0 ? 1 : size);
}
}  // namespace

void failAllocation(std::size_t k) {
  countdown = k;
  hasFailed = false;
}

bool failed() { return hasFailed; }

}  // namespace failing_allocator

void* operator new(std::size_t size) {
  if (void* p = failing_allocator::allocate(size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  if (void* p = failing_allocator::allocate(size)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return failing_allocator::allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return failing_allocator::allocate(size);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
