#pragma once

// A test build's operator new that counts what it hands out and can be told
// to fail. Armed with k, the k-th allocation from then on throws
// std::bad_alloc (the nothrow forms return nullptr): that one alone, or, with
// failFrom, that one and every later one until disarmed. Link
// testing/failing_allocator.cc into the test program to use it.

#include <cstddef>

namespace failing_allocator {

// Makes the `k`-th allocation from now on fail, and only that one (k >= 1);
// 0 disarms.
void failAllocation(std::size_t k);
// Makes the `k`-th allocation from now on fail, and every one after it,
// until failAllocation(0) (k >= 1).
void failFrom(std::size_t k);
// Ends the failures armed, as failAllocation(0) does, but failed() keeps
// its answer.
void stopFailing();
// Whether an armed failure has happened since the last arming.
bool failed();

// While one lives, allocations neither fail nor count towards the armed
// failure: for a test's own work between the steps it checks.
class Pause {
 public:
  Pause();
  ~Pause();
  Pause(const Pause&) = delete;
  Pause& operator=(const Pause&) = delete;

 private:
  bool wasPaused_;
};

// The bytes asked for by the allocations not yet freed.
std::size_t liveBytes();
// The most that liveBytes() has been since the last resetPeak().
std::size_t peakBytes();
void resetPeak();

}  // namespace failing_allocator
