#include "main/tokens.h"

#include <bit>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace jukebox {

void splitTokens(std::string_view line, std::vector<std::string_view>& tokens) {
  tokens.clear();
  const char* const begin = line.data();
  const std::size_t size = line.size();
  std::size_t tokenStart = 0;
  auto cutAt = [&](std::size_t space) {
    tokens.emplace_back(begin + tokenStart, space - tokenStart);
    tokenStart = space + 1;
  };
  std::size_t at = 0;
#if defined(__SSE2__)
  // Sixteen bytes at a time, a bit per byte that is a space; the last block
  // ends at the end of the line and skips the bytes already looked at.
  if (size >= 16) {
    const __m128i spaces = _mm_set1_epi8(' ');
    auto spacesAt = [&](std::size_t from) {
      const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(begin + from));
      return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, spaces)));
    };
    auto cutAll = [&](std::size_t from, unsigned found) {
      for (; found != 0; found &= found - 1) {
        cutAt(from + static_cast<std::size_t>(std::countr_zero(found)));
      }
    };
    for (; at + 16 <= size; at += 16) cutAll(at, spacesAt(at));
    if (at < size) {
      const std::size_t from = size - 16;
      cutAll(from, spacesAt(from) >> (at - from) << (at - from));
    }
    at = size;
  }
#endif
  for (; at < size; ++at) {
    if (begin[at] == ' ') cutAt(at);
  }
  tokens.emplace_back(begin + tokenStart, size - tokenStart);
}

std::vector<std::string_view> splitTokens(std::string_view line) {
  std::vector<std::string_view> tokens;
  splitTokens(line, tokens);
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
