#pragma once

#include <cstddef>
#include <memory>

namespace mlib {

// The system's page work of large blocks, done on a thread of its own while
// the caller goes on with other work: touching the pages of fresh memory, so
// that their first-touch faults are taken there and not when the caller first
// writes into it, and deleting blocks the caller is done with, so that their
// pages are given back there. One range is touched at a time, and a few
// blocks wait at most to be deleted, for the whole program.
//
// The thread starts with the first range or block, with every signal
// blocked, so that signals reach the program's own threads as before. Where
// no thread can be had, nothing is done there, and start() and giveBack()
// say so.
//
// Memory handed to giveBack() is not yet free when it returns. So that no
// allocation fails for want of it, the thread's start installs a new-handler
// (std::set_new_handler): an allocation that fails while blocks wait, or
// after a block was deleted since the handler last ran (perhaps after the
// allocation failed), waits until none waits and is tried again; otherwise
// the handler installed before is called, or std::bad_alloc thrown where
// there was none.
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

  // Takes `bytes` (made by new std::byte[]) and deletes it on the thread,
  // after any range being touched. False when it cannot: as many blocks wait
  // already as are let wait, or there is no thread; then `bytes` is left as
  // it is, for the caller to delete. Never throws.
  static bool giveBack(std::unique_ptr<std::byte[]>& bytes) noexcept;

  // Waits until every block that giveBack() took is deleted.
  static void drain() noexcept;
};

}  // namespace mlib
