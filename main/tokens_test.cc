#include "main/tokens.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace jukebox {
namespace {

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
