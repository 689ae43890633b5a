#include "console/fd_stream.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace console {

// malloc, not new (std::nothrow): an output may be made before the program
// knows that it has the memory to throw std::bad_alloc, which the nothrow
// new throws and catches within.
FdOutput::FdOutput(int fd, Buffering buffering, const SystemCalls& calls)
    : fd_(fd),
      calls_(calls),
      block_(buffering == Buffering::Blocks ? static_cast<char*>(std::malloc(kBlock)) : nullptr) {}

FdOutput::~FdOutput() {
  flush();
  std::free(block_);
}

void FdOutput::put(std::string_view bytes) {
  if (block_ != nullptr && bytes.size() < kBlock - held_) {
    // The common case, a line that fits: no write, nothing else to check
    // (28 instructions of each prompt, bench/instructions.sh).
    std::memcpy(block_ + held_, bytes.data(), bytes.size());
    held_ += bytes.size();
    return;
  }
  putBeyondBlock(bytes);
}

void FdOutput::putBeyondBlock(std::string_view bytes) {
  if (block_ == nullptr) {
    writeAll(bytes);
    return;
  }
  while (!failed_ && !bytes.empty()) {
    if (held_ == 0 && bytes.size() >= kBlock) {
      writeAll(bytes.substr(0, kBlock));
      bytes.remove_prefix(kBlock);
      continue;
    }
    const std::size_t n = std::min(kBlock - held_, bytes.size());
    std::memcpy(block_ + held_, bytes.data(), n);
    held_ += n;
    bytes.remove_prefix(n);
    if (held_ == kBlock) flush();
  }
}

char* FdOutput::room(std::size_t size) {
  return block_ != nullptr && size < kBlock - held_ ? block_ + held_ : nullptr;
}

void FdOutput::commit(std::size_t size) { held_ += size; }

void FdOutput::flush() {
  if (held_ == 0) return;
  writeAll(std::string_view(block_, held_));
  held_ = 0;
}

void FdOutput::writeAll(std::string_view bytes) {
  while (!failed_ && !bytes.empty()) {
    const std::ptrdiff_t written = calls_.write(fd_, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      failed_ = true;
      return;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

std::ptrdiff_t FdInput::read(char* buffer, std::size_t capacity) {
  while (!stopping()) {
    const std::ptrdiff_t got = calls_.read(fd_, buffer, capacity);
    if (got < 0 && errno == EINTR) continue;
    return got < 0 ? -1 : static_cast<std::ptrdiff_t>(got);
  }
  return -1;
}

}  // namespace console
