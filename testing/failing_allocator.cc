/*
 * Replaces the global operator new and delete so that a chosen allocation can be made to fail and
 * the bytes in use can be counted. The new operators go through allocate(), which asks failsNow()
 * before it calls malloc; the delete operators go through release(), which reads the size back
 * from the block's header. The counters are plain globals shared by the whole program.
 */
#include "testing/failing_allocator.h"

#include <cstdlib>
#include <new>

namespace failing_allocator {

namespace {
std::size_t countdown = 0;  // allocations until the first that fails; 0: none fails
bool failing = false;       // every allocation fails (failFrom, once the countdown ran out)
bool keepFailing = false;   // the armed failure is failFrom's
bool hasFailed = false;
bool paused = false;
std::size_t live = 0;
std::size_t peak = 0;

// Each block starts with its size, so that freeing it can be counted.
constexpr std::size_t kHeader = alignof(std::max_align_t);

// Whether this allocation is one that fails.
bool failsNow() {
  // A paused allocation neither fails nor uses up the countdown, but its bytes still count.
  if (paused) return false;
  if (failing) return true;
  if (countdown == 0) return false;
  // With countdown 3, two allocations pass and the third fails. The countdown then rests at 0, so
  // later ones succeed unless keepFailing turned failing on.
  if (--countdown > 0) return false;
  hasFailed = true;
  failing = keepFailing;
  return true;
}

void* allocate(std::size_t size) noexcept {
  if (failsNow()) return nullptr;
  auto* block = static_cast<unsigned char*>(std::malloc(kHeader + size));
  if (block == nullptr) return nullptr;
  *reinterpret_cast<std::size_t*>(block) = size;
  // Counts the size asked for, without the header.
  live += size;
  if (live > peak) peak = live;
  return block + kHeader;
}

void release(void* p) noexcept {
  if (p == nullptr) return;
  unsigned char* block = static_cast<unsigned char*>(p) - kHeader;
  live -= *reinterpret_cast<std::size_t*>(block);
  std::free(block);
}
}  // namespace

void failAllocation(std::size_t k) {
  countdown = k;
  failing = false;
  keepFailing = false;
  hasFailed = false;
}

void failFrom(std::size_t k) {
  // Must come first, as it clears keepFailing.
  failAllocation(k);
  keepFailing = true;
}

void stopFailing() {
  // Kept across failAllocation(), which clears it, so that failed() still answers afterwards.
  const bool had = hasFailed;
  failAllocation(0);
  hasFailed = had;
}

bool failed() { return hasFailed; }

// Remembering the earlier state lets pauses nest: the inner one's end leaves the outer in force.
Pause::Pause() : wasPaused_(paused) { paused = true; }
Pause::~Pause() { paused = wasPaused_; }

std::size_t liveBytes() { return live; }
std::size_t peakBytes() { return peak; }
void resetPeak() { peak = live; }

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
void operator delete(void* p) noexcept { failing_allocator::release(p); }
void operator delete[](void* p) noexcept { failing_allocator::release(p); }
void operator delete(void* p, std::size_t) noexcept { failing_allocator::release(p); }
void operator delete[](void* p, std::size_t) noexcept { failing_allocator::release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { failing_allocator::release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { failing_allocator::release(p); }
