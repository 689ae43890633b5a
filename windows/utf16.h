#pragma once

#include <string>
#include <string_view>

namespace windows {

// Conversions between the program's text, UTF-8 bytes, and the UTF-16 of
// the Windows console. What is not valid in the source (a byte that begins
// no UTF-8 character, a character cut short, an encoded surrogate or a
// value above U+10FFFF; a lone surrogate in UTF-16) becomes U+FFFD, once
// for each byte or unit that is no part of a character. Throw
// std::bad_alloc.
std::u16string toUtf16(std::string_view utf8);
std::string toUtf8(std::u16string_view utf16);

}  // namespace windows
