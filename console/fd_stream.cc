/*
 * Turns puts into write calls and reads into read calls through the SystemCalls table it is given,
 * repeating calls that a signal cut short. On the output side, deliver() fills the block and hands
 * it to flush(), which passes it to writeAll(), the one place that writes and marks failure. On
 * the input side, read() records how much it handed out, and seekAfterLineEnds() relies on that
 * size to find those bytes again.
 */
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
    // With 100 bytes held and 65,536 coming, 65,436 fill the block, which is flushed; the last 100
    // then start the next one.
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
  // The room is reset after a failed write too, so the held bytes are not tried again by a later
  // flush or the destructor.
  setRoom(block_, block_ + kBlock);
}

void FdOutput::writeAll(std::string_view bytes) {
  while (!failed() && !bytes.empty()) {
    const std::ptrdiff_t written = calls_.write(fd_, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    // A write that takes nothing counts as a failure, since repeating it might never end.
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
  // The answer is used up here even if the read fails, but it still holds for repeats after EINTR
  // within this call.
  const bool known = std::exchange(ready_, false);  // no need to wait
  lastRead_ = 0;
  while (!stopping()) {
    if (!known && wakeFd_ >= 0 && calls_.wait != nullptr) {
      const int ready = calls_.wait(fd_, wakeFd_);
      if (ready < 0 && errno == EINTR) continue;
      if (ready == 0) return -1;  // woken: to stop
      // Otherwise there is input, or the read says what went wrong.
    }
    const std::ptrdiff_t got = calls_.read(fd_, buffer, std::min(capacity, kBlock));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return -1;
    lastRead_ = static_cast<std::size_t>(got);
    return got;
  }
  return -1;
}

std::ptrdiff_t FdInput::readOnce(char* buffer, std::size_t capacity) {
  for (;;) {
    const std::ptrdiff_t got = calls_.read(fd_, buffer, capacity);
    if (got >= 0 || errno != EINTR) return got;
  }
}

bool FdInput::seekAfterLineEnds(std::size_t lineEnds) {
  if (calls_.offset == nullptr || calls_.seek == nullptr) return false;
  const std::int64_t end = calls_.offset(fd_);
  if (end < 0) return false;
  // The file stands just past the last read's bytes, so their start is their count back from
  // there.
  const std::int64_t start = end - static_cast<std::int64_t>(lastRead_);
  std::int64_t after = lineEnds == 0 ? start : end;
  if (lineEnds > 0 && lastRead_ > 0) {
    if (!calls_.seek(fd_, start)) return false;
    char chunk[4096];
    std::int64_t at = start;
    while (at < end && lineEnds > 0) {
      const auto want = static_cast<std::size_t>(
          std::min<std::int64_t>(end - at, static_cast<std::int64_t>(sizeof chunk)));
      const std::ptrdiff_t got = readOnce(chunk, want);
      if (got <= 0) {
        calls_.seek(fd_, end);
        return false;
      }
      const char* from = chunk;
      const char* const stop = chunk + got;
      while (lineEnds > 0) {
        const void* lf = std::memchr(from, '\n', static_cast<std::size_t>(stop - from));
        if (lf == nullptr) break;
        from = static_cast<const char*>(lf) + 1;
        // For "a\nb\nc" read from offset 10 and one line end, `from - chunk` is 2 and the place is
        // 12.
        if (--lineEnds == 0) after = at + (from - chunk);
      }
      at += got;
    }
  }
  // Needed after the search as well, which read whole chunks and may have gone past the place.
  return calls_.seek(fd_, after);
}

}  // namespace console
