#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "console/stream.h"

namespace console {

// Puts standard input and output into binary mode where the platform has a
// text mode, so that the bytes in and out are exactly those of the session.
// Call once, before the first read or write.
void useBinaryStdio();

// The system calls under FdOutput and FdInput, as POSIX has them: the
// bytes moved, or -1 with errno set. Tests put their own in place.
struct SystemCalls {
  std::ptrdiff_t (*write)(int fd, const char* bytes, std::size_t size);
  std::ptrdiff_t (*read)(int fd, char* buffer, std::size_t capacity);
  // Waits until `fd` has input, is at its end or in error (1), or `wakeFd`
  // is readable (0); -1 with errno set (EINTR when a signal came). Where
  // the platform has none, nullptr.
  int (*wait)(int fd, int wakeFd) = nullptr;
  // Whether a read of `fd` now would return at once (see Input::ready):
  // 1 yes, 0 no, -1 with errno set when it cannot tell. Where the platform
  // has none, nullptr.
  int (*ready)(int fd) = nullptr;
  // Where the next read of `fd` begins, when `fd` is a file that can be
  // sought (on Windows, a disk file); -1 for anything else, such as a pipe
  // or a terminal. Where the platform has none, nullptr.
  std::int64_t (*offset)(int fd) = nullptr;
  // Makes the next read of `fd` begin `offset` bytes into it; false when it
  // cannot. Where the platform has none, nullptr.
  bool (*seek)(int fd, std::int64_t offset) = nullptr;
};

// The platform's own calls.
const SystemCalls& platformCalls();

// Whether `fd` is a terminal (on Windows, a console or another character
// device).
bool isTerminal(int fd);

// Output to a file descriptor, written either at once or in blocks.
//
// Immediate: each put() is one write call, repeated for the part that the
// system did not take and after an interruption by a signal (EINTR), so that
// no byte is lost or doubled.
// Blocks: the bytes are gathered into a block of kBlock bytes, written (in
// the same way) when it is full, at flush() and when the output is
// destroyed; a put() that finds the block empty writes whole blocks straight
// from its own bytes. No write call is of more than kBlock bytes. Without
// the memory for the block, it writes at once instead.
//
// A failed write marks the output failed, and the bytes held and every later
// byte are dropped.
class FdOutput final : public Output {
 public:
  enum class Buffering { Immediate, Blocks };
  static constexpr std::size_t kBlock = 64 * 1024;

  explicit FdOutput(int fd, Buffering buffering = Buffering::Immediate,
                    const SystemCalls& calls = platformCalls());
  ~FdOutput() override;
  FdOutput(const FdOutput&) = delete;
  FdOutput& operator=(const FdOutput&) = delete;

  void flush() override;

 private:
  // The bytes that do not fit in what is left of the block, or any bytes when
  // there is none.
  void deliver(std::string_view bytes) override;
  // The bytes gathered and not yet written.
  std::size_t held() const { return block_ == nullptr ? 0 : nextByte() - block_; }
  // Writes all of `bytes`, or marks the output failed.
  void writeAll(std::string_view bytes);

  int fd_;
  const SystemCalls& calls_;
  char* block_;  // the room; nullptr: every put() is written at once (malloc's)
};

// Input from a file descriptor, read with one read call per block of at most
// kBlock bytes, made again
// after an interruption by a signal (EINTR) unless `stopRequested` says to
// stop: then, and when it says so before the call, read() returns a negative
// value, as for an input that cannot be read. With a `wakeFd` (such as
// endSignalFd()), each read first waits until the input has bytes or
// `wakeFd` is readable, and then stops: so that a signal that comes after
// `stopRequested` was asked and before the read would block still stops it.
// A read right after ready() said yes cannot block, and does not wait.
class FdInput final : public Input {
 public:
  using StopRequested = bool (*)() noexcept;
  // The most that one read() hands out: so much of a pipe is taken at a time.
  static constexpr std::size_t kBlock = 64 * 1024;

  explicit FdInput(int fd, StopRequested stopRequested = nullptr,
                   const SystemCalls& calls = platformCalls(), int wakeFd = -1)
      : fd_(fd), stopRequested_(stopRequested), calls_(calls), wakeFd_(wakeFd) {}

  std::ptrdiff_t read(char* buffer, std::size_t capacity) override;
  // The platform's ready call; false where there is none, or it cannot tell.
  bool ready() override;

  // For a file that can be sought: makes its next read begin just after the
  // `lineEnds`-th LF of the bytes that the last read() handed out (at their
  // start for 0; after all of them when they hold fewer), so that whoever
  // reads the same open file next, such as a process that shares it, gets
  // every byte from there on. Finds that place by reading those bytes again,
  // a few KiB at a time, without waiting or asking `stopRequested`. False
  // when the input is no such file or that fails; after a failed read the
  // file is left where it was. REQUIRES: no read() after this.
  bool seekAfterLineEnds(std::size_t lineEnds);

 private:
  bool stopping() const { return stopRequested_ != nullptr && stopRequested_(); }
  // One read call, made again after EINTR.
  std::ptrdiff_t readOnce(char* buffer, std::size_t capacity);

  int fd_;
  StopRequested stopRequested_;
  const SystemCalls& calls_;
  int wakeFd_;
  bool ready_ = false;        // ready() said yes, and nothing was read since
  std::size_t lastRead_ = 0;  // the bytes that the last read() handed out
};

}  // namespace console
