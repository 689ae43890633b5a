/*
 * Checks the splitting of lines and the reading of positions. The list-returning splitter is held
 * to a table of small lines, while the reusable one is compared with a plain reference on
 * generated lines of many lengths. Positions are tested at and just past both 64-bit bounds.
 */
#include "main/tokens.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace jukebox {
namespace {

// The local Tokens hides the header's span type, so that each case owns its expected list. The
// line with a NUL is given an explicit length, since a view made from the bare literal would end
// at that NUL.
TEST(SplitTokens, SplitsAtEverySpaceAndNowhereElse) {
  using Tokens = std::vector<std::string_view>;
  struct Case {
    std::string_view line;
    Tokens tokens;
  } cases[] = {
      {"", {""}},
      {"lib", {"lib"}},
      {"lib list", {"lib", "list"}},
      {" ", {"", ""}},
      {"q ", {"q", ""}},
      {" q", {"", "q"}},
      {"lib add  a b c", {"lib", "add", "", "a", "b", "c"}},
      {"a\tb\rc", {"a\tb\rc"}},
      {"  ", {"", "", ""}},
      {std::string_view("x\0 y", 4), {std::string_view("x\0", 2), "y"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(splitTokens(c.line), c.tokens) << "'" << c.line << "'";
  }
}

// Splitting one byte at a time, the plainest way: what the splitter must agree
// with, whatever blocks it looks at the line in.
std::vector<std::string> splitBytewise(std::string_view line) {
  // Starts with one empty token and opens another at each space, which yields k+1 tokens for k
  // spaces, even for an empty line.
  std::vector<std::string> tokens(1);
  for (char c : line) {
    if (c == ' ') {
      tokens.emplace_back();
    } else {
      tokens.back() += c;
    }
  }
  return tokens;
}

TEST(TokenSplitter, AgreesWithABytewiseSplitAcrossBlockBoundaries) {
  // One splitter for all lines: its room is reused, grown for the line of
  // 5,000 spaces, and given back for the lines after it.
  TokenSplitter splitter;
  std::vector<std::string> lines;
  // Lengths up to 70 pass 16, 32 and 64 bytes, and the spacings 16 and 17 put spaces on and around
  // such boundaries. Length 5 with a space every 2 from offset 1 gives "x x x".
  for (std::size_t length = 0; length <= 70; ++length) {
    for (std::size_t every : {1, 2, 3, 7, 16, 17}) {
      for (std::size_t offset = 0; offset < 3; ++offset) {
        std::string line(length, 'x');
        for (std::size_t i = offset; i < length; i += every) line[i] = ' ';
        lines.push_back(line);
      }
    }
  }
  // The order matters: short lines follow the long ones, so tokens left over in the reused room
  // would show.
  lines.push_back(std::string(5000, ' '));
  lines.push_back("lib add a b c d");
  lines.push_back(std::string(3000, 'y') + " " + std::string(3000, 'z'));
  lines.push_back("q");
  for (const std::string& line : lines) {
    Tokens tokens = splitter.split(line);
    ASSERT_EQ(std::vector<std::string>(tokens.begin(), tokens.end()), splitBytewise(line))
        << "'" << line << "'";
    // Equal text is not enough: each token, even an empty one, must point into the line itself and
    // not into a copy.
    for (std::string_view t : tokens) {
      ASSERT_TRUE(t.data() >= line.data() && t.data() + t.size() <= line.data() + line.size());
    }
  }
}

// The bounds are tried exactly and one beyond. The overlong number ending in "x" shows that
// saturation does not end the check of the remaining characters.
TEST(ParsePosition, ReadsSignedDecimalsAndSaturates) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  struct Case {
    std::string_view text;
    std::optional<std::int64_t> position;
  } cases[] = {
      {"0", 0},
      {"1", 1},
      {"+1", 1},
      {"-1", -1},
      {"007", 7},
      {"-0", 0},
      {"9223372036854775807", kMax},
      {"9223372036854775808", kMax},
      {"-9223372036854775808", kMin},
      {"-9223372036854775809", kMin},
      {"99999999999999999999999999", kMax},
      {"-99999999999999999999999999", kMin},
      {"", std::nullopt},
      {"+", std::nullopt},
      {"-", std::nullopt},
      {"+-1", std::nullopt},
      {"--1", std::nullopt},
      {"1x", std::nullopt},
      {"x1", std::nullopt},
      {"0x1", std::nullopt},
      {" 1", std::nullopt},
      {"1 ", std::nullopt},
      {"1.0", std::nullopt},
      {"song1", std::nullopt},
      {"99999999999999999999x", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parsePosition(c.text), c.position) << "'" << c.text << "'";
  }
}

}  // namespace
}  // namespace jukebox
