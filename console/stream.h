#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

namespace console {

// A destination of bytes. Each put() hands its bytes on in one piece, so a line
// written with one put() reaches the reader whole. An output may instead
// gather its bytes in a room of its own and hand them on later, in order, at
// the latest at the next flush(); put(), room() and commit() fill that room
// without a virtual call, and whatever does not fit goes to deliver().
//
// Once a put() or a flush() has failed, failed() stays true; later puts may
// do nothing.
class Output {
 public:
  virtual ~Output() = default;

  void put(std::string_view bytes) {
    if (bytes.size() < static_cast<std::size_t>(end_ - next_)) {
      // The common case, a line that fits: no call but the copy's. With
      // room(), commit() and failed() inline too, 25 instructions of an
      // added line and 10 of a listed entry against virtual ones
      // (bench/instructions.sh).
      std::memcpy(next_, bytes.data(), bytes.size());
      next_ += bytes.size();
      return;
    }
    deliver(bytes);
  }

  // Hands on every byte gathered so far. An output that gathers nothing has
  // nothing to do.
  virtual void flush() {}

  bool failed() const { return failed_; }

  // Room for `size` bytes after those the output holds, to be filled and
  // handed on by commit(), as a put() of them would; nullptr when it has no
  // such room (then put() is the way). An output that gathers nothing has
  // none. Writing into the room spares a copy: 55 instructions a listed
  // entry (bench/instructions.sh).
  char* room(std::size_t size) {
    return size < static_cast<std::size_t>(end_ - next_) ? next_ : nullptr;
  }
  // Hands on the first `size` bytes of the room last given.
  // REQUIRES: room() gave room for at least `size` bytes, and nothing was put since.
  void commit(std::size_t size) { next_ += size; }

 protected:
  // Hands on bytes of a put() that do not fit in the room (all of them, for
  // an output that gathers nothing), in one piece as put() promises.
  virtual void deliver(std::string_view bytes) = 0;

  // The room is the bytes from `next` to `end`; none when they are equal.
  void setRoom(char* next, char* end) {
    next_ = next;
    end_ = end;
  }
  // Where the next byte put goes.
  char* nextByte() const { return next_; }
  // Marks the output failed, for good.
  void fail() { failed_ = true; }

 private:
  char* next_ = nullptr;
  char* end_ = nullptr;
  bool failed_ = false;
};

// A source of bytes, read in blocks.
class Input {
 public:
  virtual ~Input() = default;

  // Reads up to `capacity` bytes into `buffer`. Returns the number of bytes
  // read (> 0), 0 at the end of the input, or a negative value when the input
  // cannot be read.
  virtual std::ptrdiff_t read(char* buffer, std::size_t capacity) = 0;

  // Whether a read() now is known to return at once, without waiting for
  // bytes to come: there are bytes, or the input is at its end or in error.
  // False when the input cannot tell.
  virtual bool ready() { return false; }
};

}  // namespace console
