#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

#include "console/stream.h"

namespace jukebox {

// Splits an input into lines. Input is read in blocks of at least
// `blockSize` bytes; a line is handed out whole, whatever its length.
class LineReader {
 public:
  enum class Status {
    Line,   // `line` holds the next line
    End,    // the input is exhausted
    Error,  // the input could not be read
  };

  explicit LineReader(console::Input& in, std::size_t blockSize = 64 * 1024);

  // Reads the next line: the bytes up to the next LF, without the LF and
  // without a CR directly before it. The last line may lack its LF; it is
  // still a line, and a CR at its end is kept. `line` stays valid until the
  // next call.
  Status next(std::string_view& line);

 private:
  void makeRoom();

  console::Input& in_;
  std::size_t blockSize_;
  std::unique_ptr<char[]> buffer_;
  std::size_t capacity_;
  std::size_t begin_ = 0;    // start of the bytes not yet handed out
  std::size_t scanned_ = 0;  // bytes before this hold no LF
  std::size_t end_ = 0;      // end of the bytes read
  bool exhausted_ = false;
};

}  // namespace jukebox
