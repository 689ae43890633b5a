#pragma once

#include <cstddef>

namespace mlib {

// Touches the pages of a range of fresh memory on a thread of its own, so
// that the system's first-touch faults for it are taken there, while the
// caller goes on with other work, and not when the caller first writes into
// it. One range at a time, for the whole program.
//
// The thread starts with the first range, with every signal blocked, so
// that signals reach the program's own threads as before. Where no thread
// can be had, nothing is touched and start() says so.
class PageToucher {
 public:
  // Starts touching the `size` bytes at `at`: a zero written every 4 KiB
  // from `at` on, and into the last byte (the memory must hold zeros there,
  // or they must not matter). False when
  // it cannot: a range is being touched already, or there is no thread; then
  // the memory is left as it is. Never throws.
  static bool start(void* at, std::size_t size) noexcept;

  // Waits until the range that start() took at `at` is touched; then the
  // caller may use or free it. REQUIRES: start(at, ...) returned true, and
  // finish(at) was not called since.
  static void finish(void* at) noexcept;
};

}  // namespace mlib
