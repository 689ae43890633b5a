#pragma once

#include <cstddef>
#include <string_view>

namespace console {

// A destination of bytes. Each put() hands its bytes on in one piece, so a line
// written with one put() reaches the reader whole. An output may instead
// gather its bytes and hand them on later, in order, at the latest at the
// next flush().
//
// Once a put() or a flush() has failed, failed() stays true; later puts may
// do nothing.
class Output {
 public:
  virtual ~Output() = default;

  virtual void put(std::string_view bytes) = 0;
  // Hands on every byte gathered so far. An output that gathers nothing has
  // nothing to do.
  virtual void flush() {}
  virtual bool failed() const { return false; }
};

// A source of bytes, read in blocks.
class Input {
 public:
  virtual ~Input() = default;

  // Reads up to `capacity` bytes into `buffer`. Returns the number of bytes
  // read (> 0), 0 at the end of the input, or a negative value when the input
  // cannot be read.
  virtual std::ptrdiff_t read(char* buffer, std::size_t capacity) = 0;
};

}  // namespace console
