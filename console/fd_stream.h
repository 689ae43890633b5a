#pragma once

#include "console/stream.h"

namespace console {

// Puts standard input and output into binary mode where the platform has a
// text mode, so that the bytes in and out are exactly those of the session.
// Call once, before the first read or write.
void useBinaryStdio();

// Output to a file descriptor: each put() is one write call (repeated only
// for the part that the system did not take). A failed write marks the output
// failed and the rest of the bytes are dropped.
class FdOutput final : public Output {
 public:
  explicit FdOutput(int fd) : fd_(fd) {}

  void put(std::string_view bytes) override;
  bool failed() const override { return failed_; }

 private:
  int fd_;
  bool failed_ = false;
};

// Input from a file descriptor, read with one read call per block.
class FdInput final : public Input {
 public:
  explicit FdInput(int fd) : fd_(fd) {}

  std::ptrdiff_t read(char* buffer, std::size_t capacity) override;

 private:
  int fd_;
};

}  // namespace console
