/*
 * Checks how text is decoded, stepped over, measured in columns and shown, mostly by tables of
 * byte strings with their expected results. Stepping back is tested on random strings instead,
 * with the forward walk as the reference. A byte that belongs to no character counts as one
 * character throughout, yet visible() passes it on unchanged.
 */
#include "console/text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace console {
namespace {

TEST(Utf8, DecodesCharactersAndTakesEachStrayByteAlone) {
  struct Case {
    const char* name;
    // Text holding a NUL needs its length given, since a view made from a bare literal ends at the
    // first NUL.
    std::string_view text;
    std::vector<char32_t> characters;  // kReplacement for a byte that is no part of one
  } cases[] = {
      {"ASCII and NUL", std::string_view("a\0", 2), {'a', 0}},
      {"every length", "\xC3\xA9\xE6\x97\xA5\xF0\x9F\x8E\xB5", {0xE9, 0x65E5, 0x1F3B5}},
      {"the bounds of each length",
       "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF\xF4\x8F\xBF\xBF",
       {0x7F, 0x80, 0x7FF, 0x800, 0xFFFF, 0x10FFFF}},
      {"a stray continuation byte",
       "a\x80"
       "b",
       {'a', kReplacement, 'b'}},
      {"cut short by the end", "\xE6\x97", {kReplacement, kReplacement}},
      {"cut short by another character",
       "\xE6\x97"
       "a",
       {kReplacement, kReplacement, 'a'}},
      {"overlong",
       "\xC0\xAF\xE0\x80\xAF",
       {kReplacement, kReplacement, kReplacement, kReplacement, kReplacement}},
      {"a surrogate", "\xED\xA0\x80", {kReplacement, kReplacement, kReplacement}},
      {"above U+10FFFF",
       "\xF4\x90\x80\x80",
       {kReplacement, kReplacement, kReplacement, kReplacement}},
  };
  for (const Case& c : cases) {
    std::vector<char32_t> got;
    std::string again;
    for (std::size_t at = 0; at < c.text.size();) {
      const Decoded d = decodeUtf8(c.text, at);
      got.push_back(d.c);
      // Only valid characters are encoded again, so the result can equal the input only when the
      // whole text is valid.
      if (d.valid) appendUtf8(again, d.c);
      // Holds because no case contains a real U+FFFD: its bytes EF BF BD would decode to
      // kReplacement with `valid` true. The search below relies on the same.
      EXPECT_EQ(d.valid, d.c != kReplacement) << c.name;
      at += d.length;
    }
    EXPECT_EQ(got, c.characters) << c.name;
    const bool valid = std::find(got.begin(), got.end(), kReplacement) == got.end();
    EXPECT_EQ(isUtf8(c.text), valid) << c.name;
    if (valid) {
      EXPECT_EQ(again, c.text) << c.name;
    }
  }
}

// Steps back over random bytes, mostly pieces of characters, and finds the
// same boundaries as a walk forward from the start.
TEST(Utf8, StepsBackOverTheBoundariesThatAWalkForwardFinds) {
  // Neighbouring pieces can join into a new character: C3 followed by 80 is U+00C0. The boundaries
  // therefore cannot be taken from the pieces and have to be found by walking.
  const std::string pieces[] = {"a",    "\xC3\xA9",    "\xE6\x97\xA5", "\xF0\x9F\x8E\xB5",
                                "\x80", "\xC3",        "\xE6\x97",     "\xF0\x9F",
                                "\xFF", "\xED\xA0\x80"};
  // The fixed seed gives the same strings on every run, so a failure can be repeated.
  std::mt19937 random(7);
  for (int round = 0; round < 2000; ++round) {
    std::string text;
    const int count = static_cast<int>(random() % 12);
    for (int i = 0; i < count; ++i) text += pieces[random() % std::size(pieces)];
    std::vector<std::size_t> forward{0};
    while (forward.back() < text.size()) forward.push_back(nextCharacter(text, forward.back()));
    // A last step that overshot the end would also finish the walk, and is caught here.
    ASSERT_EQ(forward.back(), text.size());
    // Stops at 1 because previousCharacter() requires an offset above 0; an empty text has the
    // single boundary 0 and is not stepped at all.
    for (std::size_t i = forward.size() - 1; i > 0; --i)
      ASSERT_EQ(previousCharacter(text, forward[i]), forward[i - 1]) << i << " in " << text;
  }
}

TEST(Columns, WideTakeTwoCombiningNoneControlsTheirCaretForm) {
  struct Case {
    const char* name;
    std::string_view text;
    // Columns, not bytes or characters: ESC "[2J" DEL is 2 + 3 + 2 = 7, and "cafe" with a
    // combining accent stays at 4.
    std::size_t columns;
  } cases[] = {
      {"ASCII", "lib add", 7},
      {"Latin", "caf\xC3\xA9", 4},
      {"a combining accent", "cafe\xCC\x81", 4},
      {"CJK", "\xE6\x97\xA5\xE6\x9C\xAC", 4},
      {"full-width", "\xEF\xBC\xA1", 2},
      {"an emoji", "\xF0\x9F\x8E\xB5", 2},
      {"Hangul syllable", "\xEA\xB0\x80", 2},
      {"a zero-width space",
       "a\xE2\x80\x8B"
       "b",
       2},
      {"control bytes in caret form", "\x1b[2J\x7f", 7},
      {"a stray byte as the replacement character", "a\xFF", 2},
  };
  for (const Case& c : cases) EXPECT_EQ(columnsOf(c.text), c.columns) << c.name;
}

TEST(Visible, ShowsControlBytesInCaretNotation) {
  struct Case {
    // The expected letter is the control byte with bit 0x40 flipped: 0x1B gives "[" (0x5B) and
    // 0x7F gives "?" (0x3F).
    std::string_view text, shown;
  } cases[] = {
      {"plain", "plain"},
      {std::string_view("\x00\x01\x1b\x1f\x7f", 5), "^@^A^[^_^?"},
      {"\xC3\xA9 \xFF", "\xC3\xA9 \xFF"},  // bytes above 0x7F as they are
  };
  for (const Case& c : cases) EXPECT_EQ(visible(c.text), c.shown);
}

}  // namespace
}  // namespace console
