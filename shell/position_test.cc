/*
 * Checks parsePosition in two ways: against a table of chosen texts with known results, and
 * against the reference parser on 200,000 generated texts. The table pins the edges of the signed
 * 64-bit range and the malformed forms, while the random run covers mixtures that the table does
 * not list.
 */
#include "shell/position.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <string>

#include "testing/reference_console.h"

namespace shell {
namespace {

TEST(ParsePosition, ReadsSignedDecimalsAndSaturates) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  // In the last row the trailing x decides: digits past the range would saturate alone, but with
  // another byte after them the text is no position.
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

TEST(ParsePosition, AgreesWithThePlainParserOnRandomTexts) {
  // Mostly digits, so that numbers past the 64-bit range are common, with
  // signs and other bytes anywhere.
  std::mt19937_64 rng(20261222);
  std::uniform_int_distribution<std::size_t> length(0, 24), pick(0, 19);
  constexpr std::string_view kOthers = "+- x";
  for (int i = 0; i < 200000; ++i) {
    std::string text(length(rng), '0');
    for (char& c : text) {
      const std::size_t p = pick(rng);
      // Picks 0 to 15 give a digit (12 gives '2') and 16 to 19 index the other bytes (18 gives the
      // space), so about four bytes in five are digits.
      c = p < 16 ? static_cast<char>('0' + p % 10) : kOthers[p - 16];
    }
    ASSERT_EQ(parsePosition(text), reference::position(text)) << "'" << text << "'";
  }
}

}  // namespace
}  // namespace shell
