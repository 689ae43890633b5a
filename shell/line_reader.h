#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

#include "console/stream.h"

namespace shell {

// Splits an input into lines. Input is read in blocks of at least
// `blockSize` bytes; a line is handed out whole, whatever its length.
class LineReader {
 public:
  enum class Status {
    Line,     // `line` holds the next line
    TooLong,  // there was no memory to hold the next line; it was read and dropped
    End,      // the input is exhausted
    Error,    // the input could not be read
  };

  explicit LineReader(console::Input& in, std::size_t blockSize = 64 * 1024);

  // Reads the next line: the bytes up to the next LF, without the LF and
  // without a CR directly before it. The last line may lack its LF; it is
  // still a line, and a CR at its end is kept. `line` stays valid until the
  // next call. A line takes at most about three times its length in memory
  // while it is read (the buffer is doubled, the old one held meanwhile), and
  // about twice once read; when that cannot be had, it is read through to
  // its LF without being kept and reported as TooLong, and the next call
  // reads the line after it.
  Status next(std::string_view& line);

 private:
  // Throws std::bad_alloc, the buffer unchanged.
  void makeRoom();
  // Drops the bytes of the line begun in the buffer.
  void dropLine();
  // The status of a line just cut out of the buffer: TooLong when it was
  // being dropped.
  Status endOfLine();

  console::Input& in_;
  std::size_t blockSize_;
  std::unique_ptr<char[]> buffer_;
  std::size_t capacity_;
  std::size_t begin_ = 0;    // start of the bytes not yet handed out
  std::size_t scanned_ = 0;  // bytes before this hold no LF
  std::size_t end_ = 0;      // end of the bytes read
  bool exhausted_ = false;
  bool dropping_ = false;  // the line being read is too long to hold
};

}  // namespace shell
