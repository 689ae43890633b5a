#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace shell {

// The words of one command line, token 0 being the command word: how many
// there are, and the first kKept of them, which are all that any command
// looks at. The words view the bytes of the line.
class Tokens {
 public:
  static constexpr std::size_t kKept = 6;

  // The number of words; at least 1.
  std::size_t size() const { return count_; }
  // Word `i`. REQUIRES: i < size() and i < kKept.
  std::string_view operator[](std::size_t i) const { return {kept_[i].data, kept_[i].size}; }

 private:
  friend Tokens splitTokens(std::string_view line);

  // Plain pairs, left unset past the words of the line: a string_view's zeroing
  // of all six costs 29 instructions of an added line (bench/instructions.sh).
  struct Word {
    const char* data;
    std::size_t size;
  };
  std::array<Word, kKept> kept_;
  std::size_t count_ = 0;
};

// Splits `line` at every space (0x20), and only there. A line with k spaces
// has k+1 tokens; neighbouring, leading and trailing spaces give empty
// tokens, and an empty line gives one empty token. Allocates nothing,
// however many words the line has.
Tokens splitTokens(std::string_view line);

}  // namespace shell
