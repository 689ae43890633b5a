#include "windows/utf16.h"

#include <gtest/gtest.h>

namespace windows {
namespace {

TEST(Utf16, ConvertsCharactersOfEveryLengthBothWays) {
  // The row with a NUL inside passes its length, because a view made from a bare literal ends at
  // the first NUL. The last row sits where the UTF-8 length changes, as from U+07FF (two bytes) to
  // U+0800 (three).
  struct Case {
    std::string_view utf8;
    std::u16string_view utf16;
  } cases[] = {
      {"", u""},
      {"lib add", u"lib add"},
      {"caf\xC3\xA9", u"caf\u00E9"},
      {"\xE6\x97\xA5\xE6\x9C\xAC", u"\u65E5\u672C"},
      {"\xCE\xA9\xCE\xBC\xCE\xAD\xCE\xB3\xCE\xB1", u"\u03A9\u03BC\u03AD\u03B3\u03B1"},
      {"\xF0\x9F\x8E\xB5", u"\U0001F3B5"},
      {std::string_view("a\0b", 3), std::u16string_view(u"a\0b", 3)},
      {"\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF\xF4\x8F\xBF\xBF",
       u"\u007F\u0080\u07FF\u0800\uFFFF\U0010FFFF"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(toUtf16(c.utf8), c.utf16);
    EXPECT_EQ(toUtf8(c.utf16), c.utf8);
  }
}

// Each side of the bounds between one UTF-16 unit and a surrogate pair, and
// of the surrogates' own range, the units spelled out.
TEST(Utf16, CharactersAtTheBoundsOfTheSurrogatesAndOfThePlanes) {
  struct Case {
    const char* name;
    std::string_view utf8;
    std::u16string utf16;
  } cases[] = {
      {"U+D7FF, before the surrogates", "\xED\x9F\xBF", {0xD7FF}},
      {"U+E000, after them", "\xEE\x80\x80", {0xE000}},
      {"U+FFFF, the last of one unit", "\xEF\xBF\xBF", {0xFFFF}},
      {"U+10000, the first of two", "\xF0\x90\x80\x80", {0xD800, 0xDC00}},
      {"U+103FF, the last of the first high half", "\xF0\x90\x8F\xBF", {0xD800, 0xDFFF}},
      {"U+10400, the next high half", "\xF0\x90\x90\x80", {0xD801, 0xDC00}},
      {"U+10FFFF, the last", "\xF4\x8F\xBF\xBF", {0xDBFF, 0xDFFF}},
      {"U+FFFF, U+10000 and U+10FFFF in a row",
       "\xEF\xBF\xBF\xF0\x90\x80\x80\xF4\x8F\xBF\xBF",
       {0xFFFF, 0xD800, 0xDC00, 0xDBFF, 0xDFFF}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(toUtf16(c.utf8), c.utf16) << c.name;
    EXPECT_EQ(toUtf8(c.utf16), c.utf8) << c.name;
  }
}

TEST(Utf16, WhatIsNotACharacterBecomesTheReplacementCharacter) {
  struct Case {
    std::string_view utf8;
    std::u16string_view utf16;
  } cases[] = {
      {"\xE9x", u"\uFFFDx"},  // a byte of Latin-1
      {"\xFF", u"\uFFFD"},
      {"a\xC3", u"a\uFFFD"},                              // cut short at the end
      {"\xE6\x97x", u"\uFFFD\uFFFDx"},                    // cut short, then each byte once
      {"\xC0\xAF", u"\uFFFD\uFFFD"},                      // too long a form
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},            // a surrogate
      {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
      {"\x80", u"\uFFFD"},
  };
  for (const Case& c : cases) EXPECT_EQ(toUtf16(c.utf8), c.utf16);
  // The literals are split because a hex escape takes every hex digit that follows, and b is one.
  EXPECT_EQ(toUtf8(u"a\xD800"
                   u"b"),
            "a\xEF\xBF\xBD"
            "b");  // a lone high surrogate
  EXPECT_EQ(toUtf8(std::u16string(1, u'\xDC00')), "\xEF\xBF\xBD");
}

}  // namespace
}  // namespace windows
