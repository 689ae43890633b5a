#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace console {

// How the program's text, UTF-8 bytes, is cut into characters and how a
// terminal shows it. Every part of the program that steps over characters
// or counts columns does it here.

// Shown in place of bytes that are no part of a UTF-8 character.
inline constexpr char32_t kReplacement = 0xFFFD;
inline constexpr std::string_view kReplacementUtf8 = "\xEF\xBF\xBD";

// A character read from UTF-8: its code point and the bytes it takes. A
// byte that begins no valid character (a stray continuation byte, a
// character cut short, an overlong form, an encoded surrogate, a value
// above U+10FFFF) is read as kReplacement taking one byte, `valid` false.
struct Decoded {
  char32_t c;
  std::size_t length;
  bool valid;
};

// The character that begins at byte `at` of `text`. REQUIRES: at < size.
Decoded decodeUtf8(std::string_view text, std::size_t at);

// Appends `c` in UTF-8. REQUIRES: c is a Unicode scalar value. Throws
// std::bad_alloc, `out` unchanged.
void appendUtf8(std::string& out, char32_t c);

// Whether every byte of `text` belongs to a valid character.
bool isUtf8(std::string_view text);

// The offset of the character after the one that begins at `at`
// (REQUIRES: at < size), and of the one before `at` (REQUIRES: 0 < at <=
// size; `at` a boundary). Boundaries are those of decodeUtf8: a byte that
// is no part of a character is a character of its own.
std::size_t nextCharacter(std::string_view text, std::size_t at);
std::size_t previousCharacter(std::string_view text, std::size_t at);

// The columns a terminal gives `c`: 0 for a combining mark or another
// character of no width, 2 for a wide one (CJK, most emoji), 1 for the
// rest. An ASCII control character (below 0x20, and 0x7F) is given 2,
// the width of its caret form (see visible). One rule on every platform,
// not the C library's, which depends on the locale: tables generated from
// the Unicode Character Database (console/gen_widths.py says which
// character takes which width). O(log n) in the tables' ranges.
int columnsOf(char32_t c);

// The version of the Unicode Character Database that columnsOf follows,
// such as "15.0.0".
std::string_view unicodeVersion();

// The columns of `text` as visible() shows it: the sum over its
// characters, kReplacement's width for each byte that is no part of one.
std::size_t columnsOf(std::string_view text);

// `text` as a terminal shows it without obeying it: each ASCII control
// byte (0x00 to 0x1F, 0x7F) in caret notation ("^[" for ESC, "^?" for
// DEL), everything else as it is. Throws std::bad_alloc.
std::string visible(std::string_view text);

}  // namespace console
