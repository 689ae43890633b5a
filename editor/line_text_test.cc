#include "editor/line_text.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace editor {
namespace {

// Every read of the line against the same reads of a plain string.
void expectSame(const LineText& line, const std::string& plain, const std::string& where) {
  ASSERT_EQ(line.size(), plain.size()) << where;
  ASSERT_EQ(line.str(), plain) << where;
  ASSERT_EQ(std::string(line.before()) + std::string(line.after()), plain) << where;
  // The split is at a code point's boundary: decoding from the start reaches it.
  std::size_t at = 0;
  while (at < line.before().size()) at = console::nextCharacter(plain, at);
  ASSERT_EQ(at, line.before().size()) << where << ": the gap splits a code point";
  for (std::size_t i = 0; i < plain.size(); ++i) {
    const console::Decoded got = line.decode(i), want = console::decodeUtf8(plain, i);
    ASSERT_TRUE(got.c == want.c && got.length == want.length && got.valid == want.valid)
        << where << ", decode at " << i;
    ASSERT_EQ(line[i], plain[i]) << where << ", byte " << i;
    ASSERT_EQ(line.previousCodePoint(i + 1), console::previousCharacter(plain, i + 1))
        << where << ", before " << i + 1;
  }
}

TEST(LineText, MatchesAPlainStringOverRandomReplaces) {
  // Pieces that join into characters, or fail to, across the gap.
  const std::string kPieces[] = {
      "a",    " ",    "\xE6",   "\x97",   "\xA5", "日", "\xF0\x9F\x8E\xB5",
      "\xC3", "\xFF", "\u0301", "bcdefgh"};
  for (unsigned seed = 1; seed <= 20; ++seed) {
    std::mt19937 random(seed);
    LineText line;
    std::string plain;
    for (int step = 0; step < 300; ++step) {
      const std::size_t from = random() % (plain.size() + 1);
      const std::size_t to = from + random() % (std::min<std::size_t>(plain.size() - from, 6) + 1);
      std::string with;
      for (unsigned n = random() % 4; n > 0; --n) with += kPieces[random() % std::size(kPieces)];
      if (random() % 50 == 0) with = std::string(500, 'z');  // grows the buffer
      line.replace(from, to, with);
      plain.replace(from, to - from, with);
      expectSame(line, plain, "seed " + std::to_string(seed) + ", step " + std::to_string(step));
      EXPECT_EQ(line.substr(from, from + with.size()), with);
      EXPECT_TRUE(line.holds(from, from + with.size(), with));
    }
  }
}

TEST(LineText, CopiesMovesAndClears) {
  LineText line;
  line.assign("hello world");
  line.replace(5, 5, ",");
  LineText copy(line);
  LineText moved(std::move(line));
  EXPECT_EQ(copy.str(), "hello, world");
  EXPECT_EQ(moved.str(), "hello, world");
  EXPECT_TRUE(line.empty());  // NOLINT: a moved-from line is empty, as its header says
  moved.clear();
  EXPECT_EQ(moved.str(), "");
  EXPECT_EQ(copy.size(), 12u);
}

}  // namespace
}  // namespace editor
