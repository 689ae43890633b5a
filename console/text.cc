/*
 * Cuts UTF-8 text into characters, counts the terminal columns they take and rewrites control
 * bytes for display. decodeUtf8 alone decides where a character ends: validation, steps in both
 * directions and the column count of a text go through it, so they agree on boundaries, while
 * visible works byte by byte. Widths come from two sorted tables of ranges, searched by bisection.
 * Nothing is kept between calls.
 */
#include "console/text.h"

#include <algorithm>

namespace console {

namespace {

struct Range {
  char32_t first, last;
};

// The characters of no width and the wide ones, ranges in order
// (kZeroWidth, kWide), and the version of Unicode they come from.
#include "console/text_widths.inc"

bool within(const Range* begin, const Range* end, char32_t c) {
  // Finds the first range that starts after `c`, so only the one before it can hold `c`. With
  // ranges 10-20 and 30-40 and c = 25 it finds the second, and 25 > 20 gives false. The ranges
  // must be sorted and disjoint.
  const Range* range =
      std::upper_bound(begin, end, c, [](char32_t x, const Range& r) { return x < r.first; });
  return range != begin && c <= (range - 1)->last;
}

}  // namespace

std::string_view unicodeVersion() { return kUnicodeVersion; }

Decoded decodeUtf8(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  if (lead < 0x80) return {lead, 1, true};
  std::size_t count = 0;
  char32_t c = 0, least = 0;
  // 0xC0 and 0xC1 could begin only overlong forms, so they fall to the last branch with the stray
  // continuation bytes.
  if (lead >= 0xC2 && lead <= 0xDF) {
    count = 1, c = lead & 0x1F, least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    count = 2, c = lead & 0x0F, least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    count = 3, c = lead & 0x07, least = 0x10000;
  } else {
    return {kReplacement, 1, false};
  }
  // `count` excludes the lead byte: "\xE6\x97" read at 0 has 2 bytes left and needs 3.
  if (text.size() - at <= count) return {kReplacement, 1, false};
  for (std::size_t i = 1; i <= count; ++i) {
    const auto next = static_cast<unsigned char>(text[at + i]);
    // Takes only the lead byte, so that the byte that broke the character is decoded afresh as a
    // possible start.
    if ((next & 0xC0) != 0x80) return {kReplacement, 1, false};
    c = (c << 6) | (next & 0x3F);
  }
  // `least` catches overlong forms: E0 80 AF gives 0x2F, below 0x800.
  if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return {kReplacement, 1, false};
  return {c, count + 1, true};
}

void appendUtf8(std::string& out, char32_t c) {
  char bytes[4];
  std::size_t n = 0;
  if (c < 0x80) {
    bytes[n++] = static_cast<char>(c);
  } else if (c < 0x800) {
    bytes[n++] = static_cast<char>(0xC0 | (c >> 6));
    bytes[n++] = static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    bytes[n++] = static_cast<char>(0xE0 | (c >> 12));
    bytes[n++] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    bytes[n++] = static_cast<char>(0x80 | (c & 0x3F));
  } else {
    bytes[n++] = static_cast<char>(0xF0 | (c >> 18));
    bytes[n++] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    bytes[n++] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    bytes[n++] = static_cast<char>(0x80 | (c & 0x3F));
  }
  out.append(bytes, n);
}

bool isUtf8(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const Decoded d = decodeUtf8(text, at);
    if (!d.valid) return false;
    at += d.length;
  }
  return true;
}

std::size_t nextCharacter(std::string_view text, std::size_t at) {
  return at + decodeUtf8(text, at).length;
}

std::size_t previousCharacter(std::string_view text, std::size_t at) {
  // A character takes at most four bytes: the nearest start within them
  // whose character ends at `at`; else the byte before stands alone.
  for (std::size_t back = 2; back <= 4 && back <= at; ++back) {
    // The length must match too: before the end of "ab", two bytes back decodes a valid 'a', but
    // of length 1.
    const Decoded d = decodeUtf8(text, at - back);
    if (d.valid && d.length == back) return at - back;
  }
  return at - 1;
}

int columnsOf(char32_t c) {
  if (c < 0x20 || c == 0x7F) return 2;
  // Below the first range of both sorted tables no search is needed.
  if (c < kZeroWidth[0].first && c < kWide[0].first) return 1;
  // Searched before kWide, so that a character in both tables takes no column.
  if (within(std::begin(kZeroWidth), std::end(kZeroWidth), c)) return 0;
  if (within(std::begin(kWide), std::end(kWide), c)) return 2;
  return 1;
}

std::size_t columnsOf(std::string_view text) {
  std::size_t columns = 0;
  for (std::size_t at = 0; at < text.size();) {
    const Decoded d = decodeUtf8(text, at);
    columns += static_cast<std::size_t>(columnsOf(d.c));
    at += d.length;
  }
  return columns;
}

std::string visible(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      shown.push_back('^');
      // Flipping bit 0x40 gives the caret letter: 0x1B becomes '[' (0x5B), 0x7F becomes '?'
      // (0x3F).
      shown.push_back(static_cast<char>(byte ^ 0x40));
    } else {
      shown.push_back(c);
    }
  }
  return shown;
}

}  // namespace console
