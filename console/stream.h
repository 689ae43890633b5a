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

  // Room for `size` bytes after those the output holds, to be filled and
  // handed on by commit(), as a put() of them would; nullptr when it has no
  // such room (then put() is the way). An output that gathers nothing has
  // none. Writing into the room spares a copy: 55 instructions a listed
  // entry (bench/instructions.sh).
  virtual char* room(std::size_t) { return nullptr; }
  // Hands on the first `size` bytes of the room last given.
  // REQUIRES: room() gave room for at least `size` bytes, and nothing was put since.
  virtual void commit(std::size_t) {}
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
