/*
 * Tests decoding, stepping, column widths and caret display, each against an expectation worked
 * out apart from the code under test or by a second route through it. Tables of cases cover the
 * bounds of UTF-8 and of the width ranges, random text compares steps back with steps forward, and
 * the widths are also compared with the Unicode data files when the machine has them in the right
 * version. dataLines and codePoint parse those files for that last comparison, which is skipped
 * otherwise.
 */
#include "console/text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace console {
namespace {

// Walks each text from character to character by the decoded length and compares the code points
// found. A text without stray bytes is also encoded back and must give the same bytes, which tests
// appendUtf8 for lengths one to four.
TEST(Utf8, DecodesCharactersAndTakesEachStrayByteAlone) {
  struct Case {
    const char* name;
    // A text that holds a NUL is given its length, as a view made from a bare literal would stop
    // there. Literals are split where a hex digit follows an escape: "\x80b" would be read as one
    // escape, not as a byte and a letter.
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
      if (d.valid) appendUtf8(again, d.c);
      // Holds because no case encodes U+FFFD itself, which would decode to kReplacement with
      // `valid` true. The search for kReplacement below rests on the same condition, so a case
      // with that character would need both checks changed.
      EXPECT_EQ(d.valid, d.c != kReplacement) << c.name;
      at += d.length;
    }
    EXPECT_EQ(got, c.characters) << c.name;
    const bool valid = std::find(got.begin(), got.end(), kReplacement) == got.end();
    EXPECT_EQ(isUtf8(c.text), valid) << c.name;
    // Stray bytes were left out of `again`, so only a text without them can be compared.
    if (valid) {
      EXPECT_EQ(again, c.text) << c.name;
    }
  }
}

// Steps back over random bytes, mostly pieces of characters, and finds the
// same boundaries as a walk forward from the start.
TEST(Utf8, StepsBackOverTheBoundariesThatAWalkForwardFinds) {
  // Whole characters of one to four bytes, then fragments. Fragments may join into a character by
  // chance: "\xC3" before "\x80" makes U+00C0, and "\xE6\x97" before "\x80" makes U+65C0, so a
  // boundary depends on the neighbours and not on the pieces.
  const std::string pieces[] = {"a",    "\xC3\xA9",    "\xE6\x97\xA5", "\xF0\x9F\x8E\xB5",
                                "\x80", "\xC3",        "\xE6\x97",     "\xF0\x9F",
                                "\xFF", "\xED\xA0\x80"};
  // A fixed seed, with remainders instead of a library distribution, whose results may differ
  // between implementations, gives the same texts at each run.
  std::mt19937 random(7);
  for (int round = 0; round < 2000; ++round) {
    std::string text;
    // From 0 to 11 pieces. An empty text leaves `forward` with the single boundary 0, and the loop
    // back has nothing to do.
    const int count = static_cast<int>(random() % 12);
    for (int i = 0; i < count; ++i) text += pieces[random() % std::size(pieces)];
    std::vector<std::size_t> forward{0};
    while (forward.back() < text.size()) forward.push_back(nextCharacter(text, forward.back()));
    ASSERT_EQ(forward.back(), text.size());
    // Stops before index 0, since previousCharacter requires an offset above 0.
    for (std::size_t i = forward.size() - 1; i > 0; --i)
      ASSERT_EQ(previousCharacter(text, forward[i]), forward[i - 1]) << i << " in " << text;
  }
}

// Tests the sum over a text. The control case adds up as 2 for ESC, 1 each for "[2J" and 2 for
// DEL, 7 in all; the zero-width space adds nothing between its two letters.
TEST(Columns, WideTakeTwoCombiningNoneControlsTheirCaretForm) {
  struct Case {
    const char* name;
    std::string_view text;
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

// Characters on each side of the bounds of the widths' ranges, with the
// width the Unicode data give them (15.0), and the rules beside them:
// ASCII controls in their caret form, the soft hyphen shown, emoji wide but
// those shown as text by default, the ideograph planes wide where unassigned.
TEST(Columns, CharactersOnEachSideOfTheBoundsOfTheirWidth) {
  struct Case {
    const char* name;
    // Its type selects the columnsOf overload for one character, so that a point can be tested
    // without encoding it.
    char32_t c;
    int columns;
  } cases[] = {
      {"NUL", 0x0, 2},
      {"the last C0 control", 0x1F, 2},
      {"space", 0x20, 1},
      {"tilde", 0x7E, 1},
      {"DEL", 0x7F, 2},
      {"a C1 control", 0x80, 1},
      {"no-break space", 0xA0, 1},
      {"soft hyphen, a format character that shows", 0xAD, 1},
      {"the letter before the first combining mark", 0x2FF, 1},
      {"combining grave accent", 0x300, 0},
      {"the last combining diacritical mark", 0x36F, 0},
      {"Greek Heta", 0x370, 1},
      {"an enclosing mark (Me)", 0x488, 0},
      {"a spacing mark (Mc)", 0x903, 1},
      {"Georgian before the Hangul initials", 0x10FF, 1},
      {"the first Hangul initial", 0x1100, 2},
      {"the Hangul initial filler", 0x115F, 2},
      {"the Hangul vowel filler", 0x1160, 0},
      {"the last Hangul final", 0x11FF, 0},
      {"Ethiopic after them", 0x1200, 1},
      {"hair space", 0x200A, 1},
      {"zero-width space", 0x200B, 0},
      {"zero-width joiner", 0x200D, 0},
      {"right-to-left mark", 0x200F, 0},
      {"hyphen", 0x2010, 1},
      {"line separator", 0x2028, 1},
      {"word joiner", 0x2060, 0},
      {"watch, an emoji shown as one", 0x231A, 2},
      {"right-pointing angle bracket", 0x232A, 2},
      {"erase to the left", 0x232B, 1},
      {"the first CJK radical", 0x2E80, 2},
      {"ideographic space (F)", 0x3000, 2},
      {"a wide numeral", 0x3029, 2},
      {"an ideographic tone mark, wide yet a combining mark", 0x302A, 0},
      {"the last ideographic tone mark", 0x302D, 0},
      {"a Hangul tone mark (Mc, W)", 0x302E, 2},
      {"ideographic half fill space", 0x303F, 1},
      {"the last of Extension A", 0x4DBF, 2},
      {"a hexagram", 0x4DC0, 1},
      {"an ideograph", 0x4E00, 2},
      {"the last Yi radical", 0xA4C6, 2},
      {"the first Hangul syllable", 0xAC00, 2},
      {"the last Hangul syllable", 0xD7A3, 2},
      {"a Hangul vowel of Jamo Extended-B", 0xD7B0, 0},
      {"the last Hangul final of Jamo Extended-B", 0xD7FB, 0},
      {"private use", 0xE000, 1},
      {"a compatibility ideograph", 0xF900, 2},
      {"the compatibility ideographs' last unassigned point", 0xFAFF, 2},
      {"variation selector 16", 0xFE0F, 0},
      {"a vertical form", 0xFE10, 2},
      {"byte order mark", 0xFEFF, 0},
      {"the first full-width form", 0xFF01, 2},
      {"the last full-width form", 0xFF60, 2},
      {"the first half-width form", 0xFF61, 1},
      {"full-width won", 0xFFE6, 2},
      {"a half-width form after it", 0xFFE8, 1},
      {"the replacement character", 0xFFFD, 1},
      {"a mahjong tile, an emoji", 0x1F004, 2},
      {"the next tile", 0x1F005, 1},
      {"a regional indicator", 0x1F1E6, 1},
      {"cyclone", 0x1F300, 2},
      {"shooting star", 0x1F320, 2},
      {"thermometer, shown as text", 0x1F321, 1},
      {"a skin tone", 0x1F3FB, 2},
      {"music note", 0x1F3B5, 2},
      {"the last emoticon", 0x1F64F, 2},
      {"a leaf ornament after them", 0x1F650, 1},
      {"an emoji of Unicode 15", 0x1FAF8, 2},
      {"a point kept for emoji (Extended_Pictographic)", 0x1FAE9, 2},
      {"the last point kept for emoji", 0x1FFFD, 2},
      {"the first of Extension B", 0x20000, 2},
      {"plane 2, unassigned", 0x2FFFD, 2},
      {"plane 3, unassigned", 0x3FFFD, 2},
      {"a noncharacter after it", 0x3FFFE, 1},
      {"a language tag", 0xE0001, 0},
      {"cancel tag", 0xE007F, 0},
      {"variation selector 17", 0xE0100, 0},
      {"variation selector 256", 0xE01EF, 0},
      {"the last code point", 0x10FFFF, 1},
      {"heavy black heart, shown as text", 0x2764, 1},
      {"copyright sign, shown as text", 0xA9, 1},
      {"a musical combining mark", 0x1D167, 0},
      {"a format character outside the BMP", 0x110BD, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(columnsOf(c.c), c.columns) << c.name;
  // Ties the widths above to their version: tables generated from other data fail here, and the
  // cases then have to be checked against that data.
  EXPECT_EQ(unicodeVersion(), "15.0.0");
}

// The fields of each line of a file of the Unicode Character Database that
// holds data, its comment cut; none when the file cannot be read.
std::vector<std::vector<std::string>> dataLines(const std::string& path) {
  std::vector<std::vector<std::string>> lines;
  std::ifstream file(path);
  for (std::string line; std::getline(file, line);) {
    // Without a '#', find gives npos and substr keeps the whole line.
    line = line.substr(0, line.find('#'));
    std::vector<std::string> fields;
    // `<=` lets a separator at the end of the line yield a last, empty field: "A;B;" gives "A",
    // "B" and "". After the last field `at` is size + 1, which ends the loop.
    for (std::size_t at = 0; at <= line.size();) {
      const std::size_t end = std::min(line.find(';', at), line.size());
      std::string field = line.substr(at, end - at);
      // A field of spaces alone becomes empty here, as npos erases everything; the next line then
      // computes npos + 1, which wraps to 0, and erases nothing.
      field.erase(0, field.find_first_not_of(' '));
      field.erase(field.find_last_not_of(' ') + 1);
      fields.push_back(field);
      at = end + 1;
    }
    // A blank line or one that is all comment leaves a single empty field and is dropped. Callers
    // may therefore read fields[1] without a check.
    if (fields.size() > 1) lines.push_back(fields);
  }
  return lines;
}

// Reads hexadecimal digits without a prefix, and gives 0 when there are none. The number goes
// through std::uint32_t because std::from_chars has no overload for char32_t.
char32_t codePoint(std::string_view hex) {
  std::uint32_t c = 0;
  std::from_chars(hex.data(), hex.data() + hex.size(), c, 16);
  return c;
}

// Every assigned character against the Unicode data that Debian's
// unicode-data holds, one at a time as the data give it (the generator
// joins them into ranges): no column for a mark (Mn, Me), a format
// character but the soft hyphen, a Hangul vowel or final; two for East
// Asian Width W or F; one for the rest.
TEST(Columns, EveryAssignedCharacterAsTheUnicodeDataGiveIt) {
  const std::string data = "/usr/share/unicode/";
  const auto characters = dataLines(data + "UnicodeData.txt");
  const auto widths = dataLines(data + "EastAsianWidth.txt");
  // Opened a second time for its first line, a comment that names the version and that dataLines
  // cuts away.
  std::ifstream versioned(data + "EastAsianWidth.txt");
  std::string first;
  std::getline(versioned, first);
  if (characters.empty() || widths.empty()) GTEST_SKIP() << "no Unicode data in " << data;
  // Looks for "-15.0.0.txt" when the tables are of 15.0.0. The dash and the ending make the whole
  // version match, so that 5.0.0 is not found within 15.0.0.
  if (first.find("-" + std::string(unicodeVersion()) + ".txt") == std::string::npos)
    GTEST_SKIP() << "the data in " << data << " are not of Unicode " << unicodeVersion();

  // One flag for each code point from 0 to 0x10FFFF. Points the width file doesn't list as W or F
  // stay false and count as one column.
  std::vector<bool> wide(0x110000);
  for (const auto& fields : widths) {
    if (fields[1] != "W" && fields[1] != "F") continue;
    // The first field is one code point or a range with both ends included: in "1100..115F" the
    // dots are at 4, and the second number starts at 6.
    const std::size_t dots = fields[0].find("..");
    const char32_t from = codePoint(fields[0].substr(0, dots));
    const char32_t to = dots == std::string::npos ? from : codePoint(fields[0].substr(dots + 2));
    for (char32_t c = from; c <= to; ++c) wide[c] = true;
  }
  std::size_t checked = 0, wrong = 0;
  char32_t from = 0;  // the first of a range given by its First and Last lines
  for (const auto& fields : characters) {
    // The name and the category are read by index just below, so a shorter line must end the test
    // first.
    ASSERT_GE(fields.size(), 3u);
    const std::string& name = fields[1];
    const std::string& category = fields[2];
    const char32_t c = codePoint(fields[0]);
    // A large block is given by two lines, whose names end in ", First>" and ", Last>". The first
    // only records where the block starts; the points are checked at the second, with its category
    // for them all. Any other line runs the loop below once, for its own point.
    if (name.ends_with(", First>")) {
      from = c;
      continue;
    }
    for (char32_t point = name.ends_with(", Last>") ? from : c; point <= c; ++point) {
      // Later rules override earlier ones. U+302A is wide but a mark (Mn), so its 2 becomes 0, in
      // line with columnsOf, which searches the zero-width table first. The caret form of the
      // ASCII controls comes last.
      int expected = wide[point] ? 2 : 1;
      if (category == "Mn" || category == "Me" || (category == "Cf" && point != 0xAD) ||
          name.starts_with("HANGUL JUNGSEONG ") || name.starts_with("HANGUL JONGSEONG "))
        expected = 0;
      if (point < 0x20 || point == 0x7F) expected = 2;
      ++checked;
      // `wrong` grows only on a mismatch, as && stops before it otherwise. Each mismatch is
      // counted, but only the first ten are printed, so that a wrong table doesn't flood the
      // output.
      if (columnsOf(point) != expected && ++wrong <= 10)
        ADD_FAILURE() << std::hex << "U+" << static_cast<std::uint32_t>(point) << " " << name
                      << ": " << columnsOf(point) << " columns, the data give " << expected;
    }
  }
  EXPECT_EQ(wrong, 0u) << "of " << checked;
  EXPECT_GT(checked, 100000u);  // the ranges given by their ends were walked
}

// Covers both ends of the control range, 0x00 as "^@" and 0x1F as "^_", and DEL beyond it. The
// last case has a valid character and a stray byte, and both must come through unchanged, since
// visible replaces no invalid UTF-8.
TEST(Visible, ShowsControlBytesInCaretNotation) {
  struct Case {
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
