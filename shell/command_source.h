#pragma once

#include <string_view>

namespace shell {

// Where the command loop gets its lines: a byte stream with the prompt
// written before each line, or a terminal's line editor.
class CommandSource {
 public:
  enum class Status {
    Line,     // `line` holds the next line
    TooLong,  // there was no memory to hold the next line; it was read and dropped
    End,      // the input is exhausted
    Error,    // the input could not be read (or, for a CommandSource, the prompt not written)
  };

  virtual ~CommandSource() = default;

  // Shows `prompt`, then reads the next line, without its line end. `line`
  // stays valid until the next call.
  virtual Status next(std::string_view prompt, std::string_view& line) = 0;
};

}  // namespace shell
