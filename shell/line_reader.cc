#include "shell/line_reader.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace shell {

LineReader::LineReader(console::Input& in, std::size_t blockSize)
    : in_(in),
      blockSize_(std::max<std::size_t>(blockSize, 1)),
      buffer_(new char[2 * blockSize_]),
      capacity_(2 * blockSize_) {}

LineReader::Status LineReader::next(std::string_view& line) {
  for (;;) {
    const char* base = buffer_.get();
    if (const void* lf = std::memchr(base + scanned_, '\n', end_ - scanned_)) {
      auto stop = static_cast<std::size_t>(static_cast<const char*>(lf) - base);
      std::size_t length = stop - begin_;
      if (length > 0 && base[stop - 1] == '\r') --length;
      line = std::string_view(base + begin_, length);
      begin_ = scanned_ = stop + 1;
      return endOfLine();
    }
    scanned_ = end_;
    if (exhausted_) {
      if (begin_ == end_ && !dropping_) return Status::End;
      line = std::string_view(base + begin_, end_ - begin_);
      begin_ = end_;
      return endOfLine();
    }
    if (dropping_) {
      dropLine();
    } else {
      try {
        makeRoom();
      } catch (const std::bad_alloc&) {
        dropping_ = true;
        dropLine();
      }
    }
    std::ptrdiff_t got = in_.read(buffer_.get() + end_, capacity_ - end_);
    if (got < 0) return Status::Error;
    if (got == 0) exhausted_ = true;
    end_ += static_cast<std::size_t>(got);
  }
}

void LineReader::dropLine() { begin_ = scanned_ = end_ = 0; }

LineReader::Status LineReader::endOfLine() {
  if (!dropping_) return Status::Line;
  dropping_ = false;
  return Status::TooLong;
}

// Leaves at least one block of free space after the unread bytes, moving them
// to the front of the buffer, and growing it only while one line outgrows it.
// After a long line the buffer goes back to its first size.
void LineReader::makeRoom() {
  const std::size_t pending = end_ - begin_;
  const std::size_t needed = pending + blockSize_;
  std::size_t capacity = capacity_;
  if (needed > capacity) {
    capacity = std::max(needed, 2 * capacity);
  } else if (capacity > 2 * blockSize_ && needed <= 2 * blockSize_) {
    capacity = 2 * blockSize_;
  }
  std::unique_ptr<char[]> resized;
  if (capacity > capacity_) {
    resized.reset(new char[capacity]);
  } else if (capacity < capacity_) {
    resized.reset(new (std::nothrow) char[capacity]);  // without it, the big buffer serves on
  }
  if (resized) {
    std::memcpy(resized.get(), buffer_.get() + begin_, pending);
    buffer_ = std::move(resized);
    capacity_ = capacity;
  } else if (capacity_ - end_ < blockSize_) {
    std::memmove(buffer_.get(), buffer_.get() + begin_, pending);
  } else {
    return;
  }
  scanned_ -= begin_;
  begin_ = 0;
  end_ = pending;
}

}  // namespace shell
