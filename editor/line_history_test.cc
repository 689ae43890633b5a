/*
 * Drives the history the way a line editor would: each moveTo() passes the text shown at the line
 * being left, and the next expectation depends on what that call filed. The steps within a test
 * therefore form one sequence and can't be reordered. Searching is checked from a table of cases
 * against a fixed history.
 */
#include "editor/line_history.h"

#include <gtest/gtest.h>

#include <string>

namespace editor {
namespace {

using Shown = std::optional<std::string_view>;

LineHistory entered(std::initializer_list<std::string_view> lines) {
  LineHistory history;
  for (std::string_view line : lines) history.enter(line);
  return history;
}

TEST(LineHistory, UpAndDownGoThroughTheLinesNewestFirstAndBackToTheTypedOne) {
  LineHistory history = entered({"play one", "play two"});
  EXPECT_EQ(history.moveTo(1, "typed"), Shown("play two"));
  EXPECT_EQ(history.moveTo(2, "play two"), Shown("play one"));
  EXPECT_EQ(history.moveTo(3, "play one"), std::nullopt);  // past the oldest: stays
  EXPECT_EQ(history.at(), 2u);
  EXPECT_EQ(history.moveTo(1, "play one"), Shown("play two"));
  EXPECT_EQ(history.moveTo(0, "play two"), Shown("typed"));
}

TEST(LineHistory, EditsOfRecalledLinesAreKeptUntilALineIsEntered) {
  LineHistory history = entered({"play one", "play two"});
  ASSERT_EQ(history.moveTo(1, "typed"), Shown("play two"));
  ASSERT_EQ(history.moveTo(2, "play X"), Shown("play one"));  // "play two" edited, then left
  EXPECT_EQ(history.text(0), "typed");
  EXPECT_EQ(history.text(1), "play X");
  EXPECT_EQ(history.text(2), "play one");  // not edited yet: as stored
  EXPECT_EQ(history.moveTo(1, "play one, edited"), Shown("play X"));
  EXPECT_EQ(history.moveTo(2, "play X"), Shown("play one, edited"));
  EXPECT_EQ(history.moveTo(0, "play one, edited"), Shown("typed"));
  // The newest stored line is still "play two", since "play X" was only an edit of it. The entered
  // text therefore counts as new and is stored as a third line.
  history.enter("play X");
  // The stored lines never changed; the entered one is the newest.
  EXPECT_EQ(history.moveTo(1, ""), Shown("play X"));
  EXPECT_EQ(history.moveTo(2, "play X"), Shown("play two"));
  EXPECT_EQ(history.moveTo(3, "play two"), Shown("play one"));
  history.enter({});  // as after Ctrl-C: edits dropped, nothing stored
  EXPECT_EQ(history.at(), 0u);
  EXPECT_EQ(history.size(), 3u);
}

TEST(LineHistory, KeepsNoEmptyLineNoRepeatOfTheNewestAndAtMostItsLimit) {
  // The second "a" is dropped because the empty line before it stored nothing, leaving "a" the
  // newest. The last "a" stays, as "b" is the newest by then.
  LineHistory history = entered({"a", "", "a", "b", "a"});
  EXPECT_EQ(history.size(), 3u);  // a, b, a
  // Adds 1005 lines, "0" to "1004", to the three there. The eight oldest go: those three and "0"
  // to "4", so "5" is the last left.
  for (std::size_t i = 0; i < LineHistory::kLines + 5; ++i) history.enter(std::to_string(i));
  EXPECT_EQ(history.size(), LineHistory::kLines);
  EXPECT_EQ(history.stored(1), std::to_string(LineHistory::kLines + 4));
  EXPECT_EQ(history.stored(LineHistory::kLines), "5");
}

TEST(LineHistory, FindsTheNewestLineHoldingTheTextFromALine) {
  const LineHistory history = entered({"lib add a1 x y MP3", "play b", "play a1 a1"});
  struct Case {
    std::string_view pattern;
    std::size_t from;
    std::optional<std::size_t> line, offset;
  } cases[] = {
      {"a1", 0, 1, 8},  // the newest, at the last place it occurs
      {"a1", 1, 1, 8},
      {"a1", 2, 3, 8},
      {"play", 2, 2, 0},
      {"", 1, 1, 10},
      {"MP3", 1, 3, 15},
      {"zz", 1, std::nullopt, std::nullopt},
      {"a1", 4, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    const auto match = history.find(c.pattern, c.from);
    // This has to stop the test on a mismatch: the checks below dereference c.line and c.offset,
    // which are empty in the cases that expect no match.
    ASSERT_EQ(match.has_value(), c.line.has_value()) << c.pattern << " from " << c.from;
    if (match) {
      EXPECT_EQ(match->line, *c.line) << c.pattern << " from " << c.from;
      EXPECT_EQ(match->offset, *c.offset) << c.pattern << " from " << c.from;
    }
  }
}

}  // namespace
}  // namespace editor
