/*
 * Parses a signed decimal in one pass over its digits, clamping instead of overflowing.
 */
#include "main/position.h"

#include <limits>

namespace jukebox {

std::optional<std::int64_t> parsePosition(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  // Accumulated as a negative number, whose range reaches one further.
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  std::int64_t value = 0;
  bool saturated = false;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    int digit = c - '0';
    // Tested before the multiplication, which could overflow: -922337203685477580 still takes an
    // 8, giving kMin, but not a 9. The loop runs on after saturation because a later non-digit
    // must still give nullopt.
    if (value < (kMin + digit) / 10) saturated = true;
    if (!saturated) value = value * 10 - digit;
  }
  if (saturated) return negative ? kMin : std::numeric_limits<std::int64_t>::max();
  if (!negative) return value == kMin ? std::numeric_limits<std::int64_t>::max() : -value;
  return value;
}

}  // namespace jukebox
