/*
 * Converts between UTF-8 and UTF-16 without ever failing: malformed input turns into U+FFFD. Each
 * direction takes one code point at a time, joining or splitting surrogate pairs above U+FFFF. A
 * bad UTF-8 sequence costs one byte and a lone surrogate one unit, after which conversion resumes.
 */
#include "main/utf16.h"

namespace jukebox {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// The character that starts at `at`, and the bytes it takes; U+FFFD and one
// byte when none starts there.
char32_t decodeUtf8(std::string_view utf8, std::size_t at, std::size_t& length) {
  const auto lead = static_cast<unsigned char>(utf8[at]);
  // Stays 1 on every rejection, so the caller always advances and tries the next byte as a new
  // start.
  length = 1;
  if (lead < 0x80) return lead;
  std::size_t count = 0;
  char32_t c = 0, least = 0;
  // C0 and C1 are left out because they could only begin overlong forms of ASCII; leads above F4
  // would pass U+10FFFF.
  if (lead >= 0xC2 && lead <= 0xDF) {
    count = 1, c = lead & 0x1F, least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    count = 2, c = lead & 0x0F, least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    count = 3, c = lead & 0x07, least = 0x10000;
  } else {
    return kReplacement;
  }
  // The remainder includes the lead, so count + 1 bytes are needed: E2 82 at the end of the text
  // is cut short, and gives two replacements.
  if (utf8.size() - at <= count) return kReplacement;
  for (std::size_t i = 1; i <= count; ++i) {
    const auto next = static_cast<unsigned char>(utf8[at + i]);
    if ((next & 0xC0) != 0x80) return kReplacement;
    c = (c << 6) | (next & 0x3F);
  }
  // Refuses overlong forms (E0 80 80 decodes to 0, below 0x800), values past U+10FFFF and encoded
  // surrogates such as ED A0 80.
  if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return kReplacement;
  length = count + 1;
  return c;
}

void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

}  // namespace

std::u16string toUtf16(std::string_view utf8) {
  std::u16string out;
  // Enough for any input: no sequence yields more units than it has bytes.
  out.reserve(utf8.size());
  for (std::size_t at = 0; at < utf8.size();) {
    std::size_t length = 0;
    const char32_t c = decodeUtf8(utf8, at, length);
    at += length;
    if (c < 0x10000) {
      out.push_back(static_cast<char16_t>(c));
    } else {
      // U+1F600 less 0x10000 is 0xF600, whose upper ten bits give D83D and lower ten DE00.
      out.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    }
  }
  return out;
}

std::string toUtf8(std::u16string_view utf16) {
  std::string out;
  // Just a first guess, as one unit can need three bytes.
  out.reserve(utf16.size());
  for (std::size_t at = 0; at < utf16.size(); ++at) {
    char32_t c = utf16[at];
    if (c >= 0xD800 && c <= 0xDBFF && at + 1 < utf16.size() && utf16[at + 1] >= 0xDC00 &&
        utf16[at + 1] <= 0xDFFF) {
      // The increment consumes the low surrogate, so the loop does not meet it again as a lone
      // one.
      c = 0x10000 + ((c - 0xD800) << 10) + (utf16[++at] - 0xDC00);
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = kReplacement;
    }
    appendUtf8(out, c);
  }
  return out;
}

}  // namespace jukebox
