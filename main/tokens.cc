#include "main/tokens.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace jukebox {

Tokens splitTokens(std::string_view line) {
  Tokens tokens;
  const char* start = line.data();
  const char* const end = start + line.size();
  while (tokens.count_ + 1 < Tokens::kKept) {
    const void* space = std::memchr(start, ' ', static_cast<std::size_t>(end - start));
    if (space == nullptr) break;
    const char* at = static_cast<const char*>(space);
    tokens.kept_[tokens.count_++] = std::string_view(start, static_cast<std::size_t>(at - start));
    start = at + 1;
  }
  // The last word kept runs to the next space; the rest are only counted.
  const char* stop = std::find(start, end, ' ');
  tokens.kept_[tokens.count_++] = std::string_view(start, static_cast<std::size_t>(stop - start));
  tokens.count_ += static_cast<std::size_t>(std::count(stop, end, ' '));
  return tokens;
}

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
    if (value < (kMin + digit) / 10) saturated = true;
    if (!saturated) value = value * 10 - digit;
  }
  if (saturated) return negative ? kMin : std::numeric_limits<std::int64_t>::max();
  if (!negative) return value == kMin ? std::numeric_limits<std::int64_t>::max() : -value;
  return value;
}

}  // namespace jukebox
