#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace jukebox {

// The words of one command line: the line split at every space (0x20), and
// only there. A line with k spaces has k+1 tokens; neighbouring, leading and
// trailing spaces give empty tokens, and an empty line gives one empty token.
// The tokens refer to the bytes of `line`; they replace what `tokens` held,
// whose storage is reused from line to line.
void splitTokens(std::string_view line, std::vector<std::string_view>& tokens);
std::vector<std::string_view> splitTokens(std::string_view line);

// Whether `word` is exactly the word `literal`, byte for byte.
template <std::size_t N>
bool isWord(std::string_view word, const char (&literal)[N]) {
  // Spelled out so that the compiler unrolls it into a few compares.
  if (word.size() != N - 1) return false;
  for (std::size_t i = 0; i + 1 < N; ++i) {
    if (word[i] != literal[i]) return false;
  }
  return true;
}

// Reads a position typed by the user: at most one leading "+" or "-", then
// one or more decimal digits, and nothing else. A number beyond the signed
// 64-bit range reads as the nearest bound. Any other text is no position.
std::optional<std::int64_t> parsePosition(std::string_view text);

}  // namespace jukebox
