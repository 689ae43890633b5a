#include "main/tokens.h"

#include <cstring>
#include <limits>

namespace jukebox {

Tokens TokenSplitter::split(std::string_view line) {
  // A line of many tokens leaves its room behind only while it is the last.
  if (tokens_.capacity() > 1024 && line.size() < 1024)
    std::vector<std::string_view>().swap(tokens_);
  tokens_.clear();
  const char* start = line.data();
  const char* const end = start + line.size();
  while (const void* space = std::memchr(start, ' ', static_cast<std::size_t>(end - start))) {
    const char* at = static_cast<const char*>(space);
    tokens_.emplace_back(start, static_cast<std::size_t>(at - start));
    start = at + 1;
  }
  tokens_.emplace_back(start, static_cast<std::size_t>(end - start));
  return tokens_;
}

std::vector<std::string_view> splitTokens(std::string_view line) {
  TokenSplitter splitter;
  Tokens tokens = splitter.split(line);
  return {tokens.begin(), tokens.end()};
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
