/*
 * Checks splitTokens against a table of short lines with their words and counts written out, then
 * against a byte-at-a-time reference splitter on generated lines. Both tests copy the kept words
 * into strings through one helper. They compare the total count separately, since it can exceed
 * the number of words kept.
 */
#include "shell/tokens.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/reference_console.h"

namespace shell {
namespace {

// The words of `tokens`: as many as it keeps.
std::vector<std::string> kept(const Tokens& tokens) {
  std::vector<std::string> words;
  // Both bounds are needed: slots past the line's last word are unset, and words past kKept have
  // no slot.
  for (std::size_t i = 0; i < tokens.size() && i < Tokens::kKept; ++i)
    words.emplace_back(tokens[i]);
  return words;
}

TEST(SplitTokens, SplitsAtEverySpaceAndNowhereElse) {
  using Words = std::vector<std::string>;
  struct Case {
    std::string_view line;
    Words words;
    // Counts the words not kept too: the last case has 8 spaces, so 9 words.
    std::size_t count;
  } cases[] = {
      {"", {""}, 1},
      {"lib", {"lib"}, 1},
      {"lib list", {"lib", "list"}, 2},
      {" ", {"", ""}, 2},
      {"q ", {"q", ""}, 2},
      {" q", {"", "q"}, 2},
      {"lib add  a b c", {"lib", "add", "", "a", "b", "c"}, 6},
      {"a\tb\rc", {"a\tb\rc"}, 1},
      {"  ", {"", "", ""}, 3},
      {std::string_view("x\0 y", 4), {std::string("x\0", 2), "y"}, 2},
      {"1 2 3 4 5 6", {"1", "2", "3", "4", "5", "6"}, 6},
      {"1 2 3 4 5 6 7", {"1", "2", "3", "4", "5", "6"}, 7},
      {"1 2 3 4 5 6 7 8 9", {"1", "2", "3", "4", "5", "6"}, 9},
      {"1 2 3 4 5 six   ", {"1", "2", "3", "4", "5", "six"}, 9},
  };
  for (const Case& c : cases) {
    const Tokens tokens = splitTokens(c.line);
    EXPECT_EQ(kept(tokens), c.words) << "'" << c.line << "'";
    EXPECT_EQ(tokens.size(), c.count) << "'" << c.line << "'";
  }
}

TEST(SplitTokens, AgreesWithAPlainSplit) {
  std::vector<std::string> lines;
  for (std::size_t length = 0; length <= 70; ++length) {
    for (std::size_t every : {1, 2, 3, 7, 16, 17}) {
      for (std::size_t offset = 0; offset < 3; ++offset) {
        std::string line(length, 'x');
        // Length 5, every 2 and offset 1 give "x x x"; an offset at or past the length leaves no
        // space.
        for (std::size_t i = offset; i < length; i += every) line[i] = ' ';
        lines.push_back(line);
      }
    }
  }
  lines.push_back(std::string(100000, ' '));
  lines.push_back(std::string(3000, 'y') + " " + std::string(3000, 'z'));
  for (const std::string& line : lines) {
    const Tokens tokens = splitTokens(line);
    std::vector<std::string> plain = reference::splitAtSpaces(line);  // a byte at a time
    ASSERT_EQ(tokens.size(), plain.size()) << "'" << line << "'";
    // The min keeps resize from padding a shorter list with empty words, which would look like
    // real tokens.
    plain.resize(std::min(plain.size(), Tokens::kKept));
    ASSERT_EQ(kept(tokens), plain) << "'" << line << "'";
  }
}

}  // namespace
}  // namespace shell
