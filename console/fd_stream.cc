#include "console/fd_stream.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace console {

// malloc, not new (std::nothrow): an output may be made before the program
// knows that it has the memory to throw std::bad_alloc, which the nothrow
// new throws and catches within.
FdOutput::FdOutput(int fd, Buffering buffering, const SystemCalls& calls)
    : fd_(fd),
      calls_(calls),
      block_(buffering == Buffering::Blocks ? static_cast<char*>(std::malloc(kBlock)) : nullptr) {
  if (block_ != nullptr) setRoom(block_, block_ + kBlock);
}

FdOutput::~FdOutput() {
  flush();
  std::free(block_);
}

void FdOutput::deliver(std::string_view bytes) {
  if (block_ == nullptr) {
    writeAll(bytes);
    return;
  }
  while (!failed() && !bytes.empty()) {
    const std::size_t held = this->held();
    if (held == 0 && bytes.size() >= kBlock) {
      writeAll(bytes.substr(0, kBlock));
      bytes.remove_prefix(kBlock);
      continue;
    }
    const std::size_t n = std::min(kBlock - held, bytes.size());
    std::memcpy(nextByte(), bytes.data(), n);
    commit(n);
    bytes.remove_prefix(n);
    if (held + n == kBlock) flush();
  }
}

void FdOutput::flush() {
  const std::size_t held = this->held();
  if (held == 0) return;
  writeAll(std::string_view(block_, held));
  setRoom(block_, block_ + kBlock);
}

void FdOutput::writeAll(std::string_view bytes) {
  while (!failed() && !bytes.empty()) {
    const std::ptrdiff_t written = calls_.write(fd_, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      fail();
      return;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

bool FdInput::ready() {
  ready_ = calls_.ready != nullptr && calls_.ready(fd_) > 0;
  return ready_;
}

std::ptrdiff_t FdInput::read(char* buffer, std::size_t capacity) {
  const bool known = std::exchange(ready_, false);  // no need to wait
  while (!stopping()) {
    if (!known && wakeFd_ >= 0 && calls_.wait != nullptr) {
      const int ready = calls_.wait(fd_, wakeFd_);
      if (ready < 0 && errno == EINTR) continue;
      if (ready == 0) return -1;  // woken: to stop
      // Otherwise there is input, or the read says what went wrong.
    }
    const std::ptrdiff_t got = calls_.read(fd_, buffer, capacity);
    if (got < 0 && errno == EINTR) continue;
    return got < 0 ? -1 : static_cast<std::ptrdiff_t>(got);
  }
  return -1;
}

}  // namespace console
