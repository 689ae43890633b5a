/*
 * Both conversions go through code points, one character per step, and put U+FFFD in place of
 * ill-formed input rather than reporting it.
 */
#include "windows/utf16.h"

#include "console/text.h"

namespace windows {

std::u16string toUtf16(std::string_view utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  for (std::size_t at = 0; at < utf8.size();) {
    const console::Decoded d = console::decodeUtf8(utf8, at);
    at += d.length;
    if (d.c < 0x10000) {
      out.push_back(static_cast<char16_t>(d.c));
    } else {
      // U+1F3B5 leaves 0xF3B5 after the subtraction: its top bits, 0x3C, give 0xD83C and its low
      // ten, 0x3B5, give 0xDFB5.
      out.push_back(static_cast<char16_t>(0xD800 + ((d.c - 0x10000) >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + ((d.c - 0x10000) & 0x3FF)));
    }
  }
  return out;
}

std::string toUtf8(std::u16string_view utf16) {
  std::string out;
  out.reserve(utf16.size());
  for (std::size_t at = 0; at < utf16.size(); ++at) {
    char32_t c = utf16[at];
    if (c >= 0xD800 && c <= 0xDBFF && at + 1 < utf16.size() && utf16[at + 1] >= 0xDC00 &&
        utf16[at + 1] <= 0xDFFF) {
      // The ++at takes the low half as well, so the loop's own step moves past the pair.
      c = 0x10000 + ((c - 0xD800) << 10) + (utf16[++at] - 0xDC00);
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = console::kReplacement;
    }
    console::appendUtf8(out, c);
  }
  return out;
}

}  // namespace windows
