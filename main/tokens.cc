#include "main/tokens.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>

#include "main/byte_scan.h"

namespace jukebox {

namespace {

#if defined(__SSE2__)
std::uint64_t spacesIn16(const char* p) { return matchesIn16(p, ' '); }

// A bit per byte of the `size` bytes at `p` (16 <= size <= 64) that is a
// space. Always four loads of 16 bytes, the later ones moved back to end
// within the bytes; overlapping bytes give the same bits again. With no
// branch on the size, lines of every length take the same path.
inline std::uint64_t spacesInWindow(const char* p, std::size_t size) {
  const std::size_t last = size - 16;
  auto at = [&](std::size_t chunk) {
    const std::size_t from = std::min(chunk, last);
    return spacesIn16(p + from) << from;
  };
  return at(0) | at(16) | at(32) | at(48);  // spelled out: the compiler does not unroll it
}
#endif

// Calls found(space) for every space among the `size` bytes at `begin`, in
// order, with a pointer to it.
template <class Found>
void forEachSpace(const char* begin, std::size_t size, Found found) {
  auto each = [&](const char* from, std::uint64_t spaces) {
    for (; spaces != 0; spaces &= spaces - 1) found(from + std::countr_zero(spaces));
  };
  std::size_t at = 0;
#if defined(__SSE2__)
  // Up to 64 bytes at a time: a usual line is one window, whose spaces are
  // then visited in one run.
  if (size >= 16) {
    for (; size - at > 64; at += 64) each(begin + at, spacesInWindow(begin + at, 64));
    if (size - at >= 16) {
      each(begin + at, spacesInWindow(begin + at, size - at));
    } else {
      // The last 16 bytes, less the ones already looked at.
      const std::size_t from = size - 16;
      each(begin + from, spacesIn16(begin + from) >> (at - from) << (at - from));
    }
    return;
  }
#endif
  for (; at < size; ++at) {
    if (begin[at] == ' ') found(begin + at);
  }
}

}  // namespace

Tokens TokenSplitter::split(std::string_view line) {
  const char* const begin = line.data();
  const std::size_t size = line.size();
  // A line of n bytes has at most n+1 tokens: a usual line fits the room as
  // it is, and only a longer one has its spaces counted first.
  if (size >= capacity_) {
    std::size_t count = 1;
    forEachSpace(begin, size, [&count](const char*) { ++count; });
    if (count > capacity_) reserve(count);
  } else if (capacity_ > kUsualRoom && size < kUsualRoom) {
    reserve(0);
  }
  std::string_view* const first = room_.get();
  std::string_view* out = first;
  const char* tokenStart = begin;
  forEachSpace(begin, size, [&](const char* space) {
    *out++ = std::string_view(tokenStart, static_cast<std::size_t>(space - tokenStart));
    tokenStart = space + 1;
  });
  *out++ = std::string_view(tokenStart, static_cast<std::size_t>(begin + size - tokenStart));
  return {first, out};
}

void TokenSplitter::reserve(std::size_t count) {
  const std::size_t capacity = std::max(count, kUsualRoom);
  if (capacity == capacity_) return;
  room_.reset(new std::string_view[capacity]);
  capacity_ = capacity;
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
