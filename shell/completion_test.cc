#include "shell/completion.h"

#include <gtest/gtest.h>

#include "mlib/manager.h"

namespace shell {
namespace {

TEST(Complete, CompletesTheWordBeingTyped) {
  // Each row: the text before the cursor, what Tab inserts, what it lists.
  mlib::MusicManager lib = mlib::NewMusicManager();
  for (const char* name : {"song1", "song2", "song1", "solo", "other", ""})
    lib.Add(mlib::MusicEntry{"1", name, "a", "s", "MP3"});
  struct Case {
    std::string_view typed;
    Completion completion;
  } cases[] = {
      {"", {"", {"lib", "play"}}},
      {"p", {"lay ", {}}},
      {"pl", {"ay ", {}}},
      {"li", {"b ", {}}},
      {"lib", {" ", {}}},
      {"x", {}},
      {"lib ", {"", {"add", "list", "remove"}}},
      {"lib l", {"ist ", {}}},
      {"lib r", {"emove ", {}}},
      {"lib list ", {}},
      {"play so", {"", {"solo", "song1", "song2"}}},
      {"play son", {"g", {"song1", "song2"}}},
      {"play song2", {"", {}}},
      {"play song2x", {}},
      {"play o", {"ther", {}}},
      {"play ", {"", {"", "other", "solo", "song1", "song2"}}},
      {"play song1 ", {}},
      {"lib add a b ", {}},
      {"lib add a b c ", {"", {"MP3", "WMA"}}},
      {"lib add a b c M", {"P3", {}}},
      {"lib add a b c W", {"MA", {}}},
      {"lib add a b c d ", {}},
      {"lib add a b c d e ", {}},
      {"lib add  b c ", {"", {"MP3", "WMA"}}},  // an empty name is a word too
      {"LIB a", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(complete(c.typed, lib), c.completion) << "'" << c.typed << "'";
  }
}

TEST(Complete, SharesWholeCharactersOnly) {
  // Each row: the names, the text before the cursor, what Tab inserts and lists.
  struct Case {
    std::vector<std::string_view> names;
    std::string_view typed;
    Completion completion;
  } cases[] = {
      // 日本 and 日曜 begin with the same byte of 本 and 曜 too.
      {{"\xE6\x97\xA5\xE6\x9C\xAC", "\xE6\x97\xA5\xE6\x9B\x9C"},
       "play ",
       {"\xE6\x97\xA5", {"\xE6\x97\xA5\xE6\x9B\x9C", "\xE6\x97\xA5\xE6\x9C\xAC"}}},
      // Ç and É share their first byte, and nothing else.
      {{"\xC3\x87"
        "a",
        "\xC3\x89"
        "a"},
       "play ",
       {"",
        {"\xC3\x87"
         "a",
         "\xC3\x89"
         "a"}}},
      {{"\xC3\x87"
        "a",
        "\xC3\x89"
        "a"},
       "play \xC3",
       {"",
        {"\xC3\x87"
         "a",
         "\xC3\x89"
         "a"}}},
      // A mark that follows the shared letters is a character of its own.
      {{"cafe\xCC\x81", "cafes"}, "play c", {"afe", {"cafes", "cafe\xCC\x81"}}},
      // The names sorted by their bytes, each once, wherever they stand.
      {{"b", "a", "b", "B", "a"}, "play ", {"", {"B", "a", "b"}}},
  };
  for (const Case& c : cases) {
    mlib::MusicManager lib = mlib::NewMusicManager();
    for (const std::string_view name : c.names)
      lib.Add(mlib::MusicEntry{"1", std::string(name), "a", "s", "MP3"});
    EXPECT_EQ(complete(c.typed, lib), c.completion) << c.typed << " " << c.names.size();
  }
}

TEST(CandidateColumns, LaysCandidatesOutDownEachColumnToFitTheWidth) {
  const std::vector<std::string> seven = {"a", "bb", "ccc", "dddd", "e", "f", "g"};
  struct Case {
    std::vector<std::string> candidates;
    std::size_t width;
    std::string_view listing;
  } cases[] = {
      // Columns 6 wide (the widest, 4, and 2 between), the last column of
      // the terminal left free: 3 fit in 17, 2 in 16, 1 in less than 11.
      {seven, 17, "a     dddd  g\nbb    e\nccc   f\n"},
      {seven, 16, "a     e\nbb    f\nccc   g\ndddd\n"},
      {seven, 11, "a     e\nbb    f\nccc   g\ndddd\n"},
      {seven, 10, "a\nbb\nccc\ndddd\ne\nf\ng\n"},
      {seven, 5, "a\nbb\nccc\ndddd\ne\nf\ng\n"},
      {seven, 0, "a\nbb\nccc\ndddd\ne\nf\ng\n"},
      {{"x", "y"}, 80, "x  y\n"},
      // Control bytes are shown, and take the columns they are shown in.
      {{"a\x1b[2J", "b\x7f", "c"}, 80, "a^[[2J  b^?     c\n"},
      // A character of several bytes takes one column, a wide one two, and
      // a combining mark none.
      {{"caf\xC3\xA9", "ab", "c"}, 80, "caf\xC3\xA9  ab    c\n"},
      {{"\xE6\x97\xA5\xE6\x9C\xAC", "ab", "c"}, 80, "\xE6\x97\xA5\xE6\x9C\xAC  ab    c\n"},
      {{"cafe\xCC\x81", "ab", "c"}, 80, "cafe\xCC\x81  ab    c\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(candidateColumns(c.candidates, c.width), c.listing) << c.width;
  }
}

TEST(TabReply, ListsTheCandidatesForTheWidthAndCountsThem) {
  const Completer completer = [](std::string_view typed) {
    return typed == "play s" ? Completion{"", {"s1", "s2", "s3"}} : Completion{"ong", {}};
  };
  EXPECT_EQ(tabReply(completer, "play s", 80), (TabReply{"", 3, "s1  s2  s3\n", {"s1", "s2", "s3"}}));
  EXPECT_EQ(tabReply(completer, "play s", 5), (TabReply{"", 3, "s1\ns2\ns3\n", {"s1", "s2", "s3"}}));
  EXPECT_EQ(tabReply(completer, "play x", 80), (TabReply{"ong", 0, "", {}}));
}

}  // namespace
}  // namespace shell
