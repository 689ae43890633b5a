#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace jukebox {

// The words of one command line, token 0 being the command word.
using Tokens = std::span<const std::string_view>;

// Splits command lines into tokens: each line at every space (0x20), and only
// there. A line with k spaces has k+1 tokens; neighbouring, leading and
// trailing spaces give empty tokens, and an empty line gives one empty token.
//
// The room for the tokens is kept from line to line, so that splitting a
// usual line allocates nothing.
class TokenSplitter {
 public:
  // The tokens of `line`. They refer to the bytes of `line`, and the span to
  // this splitter's room: both stay valid until the next split.
  Tokens split(std::string_view line);

 private:
  std::vector<std::string_view> tokens_;
};

// The tokens of `line`, as an owning list of views into `line`.
std::vector<std::string_view> splitTokens(std::string_view line);

// Reads a position typed by the user: at most one leading "+" or "-", then
// one or more decimal digits, and nothing else. A number beyond the signed
// 64-bit range reads as the nearest bound. Any other text is no position.
std::optional<std::int64_t> parsePosition(std::string_view text);

}  // namespace jukebox
