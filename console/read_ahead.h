#pragma once

#include <pthread.h>

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>

#include "console/stream.h"

namespace console {

// An input read ahead on a thread of its own, into a ring of kBlocks blocks,
// while the caller works on the bytes read before. A read from a pipe costs
// its reader about 30 microseconds a 64 KiB block on the development machine
// (the copy, the pipe's pages given back, the wake-up of the writer), a fifth
// of the console's time on a script of adds; here the thread pays it, on
// another processor, and read() copies bytes that are there already.
//
// read() hands out the bytes of `in` in order, then its end (0) or its error
// (negative), as `in` gave them, at most a block of them a call; it waits
// while the thread has nothing yet. ready() is true when a read() would
// return at once. The thread reads a block at a time, and once the ring is
// full waits until half of it is free again, so that the caller wakes it
// once for every kBlocks / 2 blocks it takes, not for each.
//
// The thread starts with start(), with every signal blocked but SIGTTIN and
// SIGTTOU, so that signals reach the program's own threads as before; it
// stops at the end or the error of `in`, and at destruction, which calls
// `wake` (when given) to make a read of `in` under way return, and waits for
// it. `in` is read by the thread alone, so its read() must be safe to call
// from another thread.
//
// The object holds its blocks (1 MiB), in room from malloc, and needs no
// other memory.
class ReadAhead final : public Input {
 public:
  static constexpr std::size_t kBlock = 64 * 1024;
  static constexpr std::size_t kBlocks = 16;

  using Wake = void (*)() noexcept;

  // Destroys a read-ahead and gives its room back.
  struct Free {
    void operator()(ReadAhead* ahead) const noexcept;
  };
  using Pointer = std::unique_ptr<ReadAhead, Free>;

  // Starts reading `in` ahead; nullptr when there is no room or no thread
  // for it, and then the caller reads `in` itself. The room is malloc's, not
  // new's: at start, a program may not have the memory to throw
  // std::bad_alloc, which new (std::nothrow) throws and catches within.
  static Pointer start(Input& in, Wake wake = nullptr) noexcept;

  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;

  std::ptrdiff_t read(char* buffer, std::size_t capacity) override;
  bool ready() override;

 private:
  // Starts the thread; started_ says whether it could.
  ReadAhead(Input& in, Wake wake) noexcept;
  // Stops the thread, if it started, and waits for it: for a read of `in`
  // under way to return, after `wake`.
  ~ReadAhead() override;

  struct Block {
    std::size_t size = 0;
    char bytes[kBlock];
  };

  static void* run(void* self) noexcept;
  void work() noexcept;

  Input& in_;
  Wake wake_;
  std::mutex mutex_;
  std::condition_variable filled_;   // a block was filled, or the input ended
  std::condition_variable emptied_;  // half the ring is free, or the thread is to stop
  std::size_t head_ = 0;             // the block read() takes from next
  std::size_t filledBlocks_ = 0;     // blocks filled from head_ on, in ring order
  std::size_t taken_ = 0;            // bytes of the head block that read() handed out
  std::ptrdiff_t last_ = 1;          // once the thread stopped: 0 at the end, negative at an error
  bool readerWaits_ = false;         // the thread waits for room
  bool stopping_ = false;            // the destructor asks the thread to stop
  bool started_ = false;             // the thread runs, or ran
  pthread_t thread_{};
  Block blocks_[kBlocks];
};

}  // namespace console
