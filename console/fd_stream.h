#pragma once

#include <cstddef>

#include "console/stream.h"

namespace console {

// Puts standard input and output into binary mode where the platform has a
// text mode, so that the bytes in and out are exactly those of the session.
// Call once, before the first read or write.
void useBinaryStdio();

// The two system calls under FdOutput and FdInput, as POSIX has them: the
// bytes moved, or -1 with errno set. Tests put their own in place.
struct SystemCalls {
  std::ptrdiff_t (*write)(int fd, const char* bytes, std::size_t size);
  std::ptrdiff_t (*read)(int fd, char* buffer, std::size_t capacity);
};

// The platform's own calls.
const SystemCalls& platformCalls();

// Output to a file descriptor: each put() is one write call, repeated for
// the part that the system did not take and after an interruption by a
// signal (EINTR), so that no byte is lost or doubled. A failed write marks
// the output failed and the rest of the bytes are dropped.
class FdOutput final : public Output {
 public:
  explicit FdOutput(int fd, const SystemCalls& calls = platformCalls()) : fd_(fd), calls_(calls) {}

  void put(std::string_view bytes) override;
  bool failed() const override { return failed_; }

 private:
  int fd_;
  const SystemCalls& calls_;
  bool failed_ = false;
};

// Input from a file descriptor, read with one read call per block (another
// after an interruption by a signal).
class FdInput final : public Input {
 public:
  explicit FdInput(int fd, const SystemCalls& calls = platformCalls()) : fd_(fd), calls_(calls) {}

  std::ptrdiff_t read(char* buffer, std::size_t capacity) override;

 private:
  int fd_;
  const SystemCalls& calls_;
};

}  // namespace console
