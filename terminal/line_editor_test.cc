/*
 * Drives LineEditor through its public calls and compares the line, the cursor, the result and the
 * search state with what tables of cases expect. A case marks the cursor with `|` in the line
 * itself: start() turns such a line into an editor's state by a paste and moves, and marked()
 * turns the state back into that form. One check() runs each case on a new editor, the other on an
 * editor that withHistory() has filled with entered lines. The steps of a case share one editor,
 * because joined kills, runs of typed characters, yank pops and searches depend on the action
 * before. Two tests use no table, as they loop over cuts or call enter() and drop() between
 * checks.
 */
#include "terminal/line_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace terminal {
namespace {

using A = Action;
using Result = LineEditor::Result;
constexpr Result kDone = Result::Done;
constexpr Result kBell = Result::Bell;

// One call of apply(). In the tables the text is a view of a string literal, so it stays valid
// while the steps run.
struct Step {
  Action action;
  // Empty unless given, so an action that takes no text is written {A::Home}.
  std::string_view text = {};
};

// The line with `|` where the cursor is.
std::string marked(const LineEditor& editor) {
  std::string line = editor.text();
  // The cursor is a byte offset, so it serves as the insert position unchanged: in "a日" offset 1
  // gives "a|日" and offset 4 gives "a日|". An offset past the end would make std::string::insert
  // throw.
  line.insert(editor.cursor(), "|");
  return line;
}

// Puts in the line `line` marks (one paste: Undo goes back to the empty
// line at most) and the cursor where its `|` is.
void start(LineEditor& editor, std::string_view line) {
  // `line` must hold a `|`, and the first one counts. Its position is the cursor's byte offset
  // once it is taken out, as the bytes before it stay the same: "a|日" gives the cursor 1 and the
  // text "a日".
  const std::size_t cursor = line.find('|');
  const std::string text =
      std::string(line.substr(0, cursor)) + std::string(line.substr(cursor + 1));
  // Insert of an empty text reports Bell (the case "nothing" below), so for "|" the new editor's
  // empty line is used as it is.
  if (!text.empty()) {
    // A failed ASSERT returns from start() alone; the caller still goes on to its steps, so later
    // failures of the same case may follow from this one.
    ASSERT_EQ(editor.apply(A::Insert, text), kDone);
  }
  // The paste leaves the cursor at the end, and it is brought to its place from the start by whole
  // characters. Home reports Done even when the cursor is at the start already, so this holds for
  // the empty line too.
  ASSERT_EQ(editor.apply(A::Home), kDone);
  while (editor.cursor() < cursor) ASSERT_EQ(editor.apply(A::Forward), kDone);
  ASSERT_EQ(marked(editor), line);
}

struct Case {
  std::string_view name;
  std::string_view line;  // `|` marks the cursor
  // Carried out in order on one editor, so a step sees the kill ring, the undo list and the last
  // action left by the steps before it.
  std::vector<Step> steps;
  std::string_view expected;
  Result result;  // of the last step
};

void check(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    // Names the case in the failures below, those inside start() included, which would otherwise
    // show just the shared lines of this loop.
    SCOPED_TRACE(c.name);
    // A new editor for each case: cuts or undo steps left by one case would change what Yank or
    // Undo does in the next.
    LineEditor editor;
    start(editor, c.line);
    Result result = kDone;
    // Each result overwrites the one before, so a Bell from an earlier step goes unnoticed unless
    // it shows in the line. A case that is about a Bell must end with the step that rings it.
    for (const Step& step : c.steps) result = editor.apply(step.action, step.text);
    EXPECT_EQ(marked(editor), c.expected);
    EXPECT_EQ(result, c.result);
    EXPECT_FALSE(editor.searching());
  }
}

// Bell means there was nowhere to go, except that Home and End report Done even without a move.
// WordForward skips what is no word and then the word, so "a|.,; " runs to the end with Done, and
// Bell comes only when the cursor starts at the end. Non-ASCII characters and stray bytes count as
// parts of a word, ASCII punctuation and spaces do not. "\xE6\x97" is the first two of the three
// bytes of 日, so Forward takes them one at a time.
TEST(LineEditor, MovesByCharactersAndWords) {
  check({
      {"left at the start", "|ab", {{A::Backward}}, "|ab", kBell},
      {"left", "ab|", {{A::Backward}}, "a|b", kDone},
      {"left twice", "ab|", {{A::Backward}, {A::Backward}}, "|ab", kDone},
      {"left over a wide character", "a日|", {{A::Backward}}, "a|日", kDone},
      {"left over a combining mark", "ae\u0301|", {{A::Backward}}, "a|e\u0301", kDone},
      {"left over two marks", "xe\u0301\u0302|", {{A::Backward}}, "x|e\u0301\u0302", kDone},
      {"left over a byte of no character", "a\xFF|", {{A::Backward}}, "a|\xFF", kDone},
      {"a mark after such a byte joins it", "a\xFF\u0301|", {{A::Backward}}, "a|\xFF\u0301", kDone},
      {"right at the end", "ab|", {{A::Forward}}, "ab|", kBell},
      {"right on an empty line", "|", {{A::Forward}}, "|", kBell},
      {"right over two bytes", "|é日", {{A::Forward}}, "é|日", kDone},
      {"right over a mark", "|e\u0301x", {{A::Forward}}, "e\u0301|x", kDone},
      {"right over bytes of no character", "|\xFF\xFE", {{A::Forward}}, "\xFF|\xFE", kDone},
      {"a character cut short is bytes", "|\xE6\x97", {{A::Forward}}, "\xE6|\x97", kDone},
      {"a mark first on the line stands alone", "|\u0301a", {{A::Forward}}, "\u0301|a", kDone},
      {"home", "ab|c", {{A::Home}}, "|abc", kDone},
      {"home at the start", "|abc", {{A::Home}}, "|abc", kDone},
      {"end", "a|bc", {{A::End}}, "abc|", kDone},
      {"end on an empty line", "|", {{A::End}}, "|", kDone},
      {"word forward to the end of the word",
       "|  foo bar",
       {{A::WordForward}},
       "  foo| bar",
       kDone},
      {"word forward from inside a word", "f|oo bar", {{A::WordForward}}, "foo| bar", kDone},
      {"word forward twice",
       "|foo bar baz",
       {{A::WordForward}, {A::WordForward}},
       "foo bar| baz",
       kDone},
      {"word forward, no word after", "a|.,; ", {{A::WordForward}}, "a.,; |", kDone},
      {"word forward at the end", "foo|", {{A::WordForward}}, "foo|", kBell},
      {"a word of characters not ASCII", "|日本 x", {{A::WordForward}}, "日本| x", kDone},
      {"punctuation ends a word", "|é-ü", {{A::WordForward}}, "é|-ü", kDone},
      {"word back", "foo bar|", {{A::WordBackward}}, "foo |bar", kDone},
      {"word back from a word's start", "foo |bar", {{A::WordBackward}}, "|foo bar", kDone},
      {"word back twice", "a b c|", {{A::WordBackward}, {A::WordBackward}}, "a |b c", kDone},
      {"word back over punctuation", "foo.bar--|", {{A::WordBackward}}, "foo.|bar--", kDone},
      {"word back at the start", "|foo", {{A::WordBackward}}, "|foo", kBell},
      {"bytes of no character are word", "x \xFF\xFE|", {{A::WordBackward}}, "x |\xFF\xFE", kDone},
      {"a word keeps its marks", "e\u0301 |", {{A::WordBackward}}, "|e\u0301 ", kDone},
  });
}

TEST(LineEditor, InsertsAndDeletesWholeCharacters) {
  check({
      {"typed", "ab|", {{A::Insert, "c"}}, "abc|", kDone},
      {"typed in the middle", "a|b", {{A::Insert, "日"}}, "a日|b", kDone},
      {"typed twice", "|", {{A::Insert, "é"}, {A::Insert, "x"}}, "éx|", kDone},
      {"pasted, control bytes as they are",
       "a|b",
       {{A::Insert, "x\ty\x1b[A"}},
       "ax\ty\x1b[A|b",
       kDone},
      {"a mark after a letter", "e|", {{A::Insert, "\u0301"}}, "e\u0301|", kDone},
      {"a byte of no character", "a|", {{A::Insert, "\xFF"}}, "a\xFF|", kDone},
      {"nothing", "a|", {{A::Insert, ""}}, "a|", kBell},
      {"backspace", "ab|c", {{A::DeleteBackward}}, "a|c", kDone},
      {"backspace twice", "abc|", {{A::DeleteBackward}, {A::DeleteBackward}}, "a|", kDone},
      {"backspace at the start", "|ab", {{A::DeleteBackward}}, "|ab", kBell},
      {"backspace on a wide character", "a日|", {{A::DeleteBackward}}, "a|", kDone},
      {"backspace on a letter and its mark", "ae\u0301|", {{A::DeleteBackward}}, "a|", kDone},
      {"backspace on a byte of no character", "a\xFF|\xFE", {{A::DeleteBackward}}, "a|\xFE", kDone},
      {"delete", "a|bc", {{A::DeleteForward}}, "a|c", kDone},
      {"delete at the end", "ab|", {{A::DeleteForward}}, "ab|", kBell},
      {"delete on an empty line", "|", {{A::DeleteForward}}, "|", kBell},
      {"delete a letter and its marks", "|e\u0301\u0302x", {{A::DeleteForward}}, "|x", kDone},
  });
}

// KillSpaceWordBackward cuts back to a space or tab, KillWordBackward to punctuation as well: "foo
// bar.c" loses "c" alone. Kills in a row make one cut in the line's order. From "one two three|"
// the first cut is "three", the second puts "two " before it, and one Yank restores the line. From
// "ab|cd" KillToEnd cuts "cd" and KillLine puts "ab" before it. A move in between starts a new
// cut: "a b|" gives the cuts "b" and "a", so Yank writes "a" and YankPop replaces it with "b".
// YankPop needs a yank or a yank pop just before it, else Bell.
TEST(LineEditor, KillsAndYanks) {
  check({
      {"to the end", "ab|cd", {{A::KillToEnd}}, "ab|", kDone},
      {"to the end, yanked", "ab|cd", {{A::KillToEnd}, {A::Yank}}, "abcd|", kDone},
      {"to the end at the end", "ab|", {{A::KillToEnd}}, "ab|", kBell},
      {"the whole line", "ab|cd", {{A::KillLine}}, "|", kDone},
      {"the whole line, yanked", "ab|cd", {{A::KillLine}, {A::Yank}}, "abcd|", kDone},
      {"the whole line, empty", "|", {{A::KillLine}}, "|", kBell},
      {"back to a space", "ls foo/bar.c|", {{A::KillSpaceWordBackward}}, "ls |", kDone},
      {"back over spaces to a space", "a b   |", {{A::KillSpaceWordBackward}}, "a |", kDone},
      {"a tab is a space", "x\tfoo|", {{A::KillSpaceWordBackward}}, "x\t|", kDone},
      {"back to the start", "foo  |bar", {{A::KillSpaceWordBackward}}, "|bar", kDone},
      {"back to a space at the start", "|a", {{A::KillSpaceWordBackward}}, "|a", kBell},
      {"a word forward", "|foo bar", {{A::KillWordForward}}, "| bar", kDone},
      {"a word forward over punctuation", "a|-b c", {{A::KillWordForward}}, "a| c", kDone},
      {"a word forward at the end", "a|", {{A::KillWordForward}}, "a|", kBell},
      {"a word back", "foo bar.c|", {{A::KillWordBackward}}, "foo bar.|", kDone},
      {"a word back with its marks", "x e\u0301|", {{A::KillWordBackward}}, "x |", kDone},
      {"a word back at the start", "|foo", {{A::KillWordBackward}}, "|foo", kBell},
      {"kills back join before",
       "one two three|",
       {{A::KillWordBackward}, {A::KillWordBackward}, {A::Yank}},
       "one two three|",
       kDone},
      {"kills forward join after",
       "|one two",
       {{A::KillWordForward}, {A::KillWordForward}, {A::Yank}},
       "one two|",
       kDone},
      {"kills both ways join in the line's order",
       "ab|cd",
       {{A::KillToEnd}, {A::KillLine}, {A::Yank}},
       "abcd|",
       kDone},
      {"a move between kills parts them",
       "a b|",
       {{A::KillWordBackward}, {A::Backward}, {A::KillWordBackward}, {A::Yank}},
       "a| ",
       kDone},
      {"yank twice", "ab|", {{A::KillWordBackward}, {A::Yank}, {A::Yank}}, "abab|", kDone},
      {"yank, nothing cut", "ab|", {{A::Yank}}, "ab|", kBell},
      {"yank pop",
       "a b|",
       {{A::KillWordBackward}, {A::Backward}, {A::KillWordBackward}, {A::Yank}, {A::YankPop}},
       "b| ",
       kDone},
      {"yank pop goes round",
       "a b c|",
       {{A::KillWordBackward},
        {A::Backward},
        {A::KillWordBackward},
        {A::Backward},
        {A::KillWordBackward},
        {A::Yank},
        {A::YankPop},
        {A::YankPop},
        {A::YankPop}},
       "a|  ",
       kDone},
      {"yank pop twice",
       "a b c|",
       {{A::KillWordBackward},
        {A::Backward},
        {A::KillWordBackward},
        {A::Backward},
        {A::KillWordBackward},
        {A::Insert, "x"},
        {A::Yank},
        {A::YankPop},
        {A::YankPop}},
       "xc|  ",
       kDone},
      {"yank pop of a single cut", "ab|", {{A::KillLine}, {A::Yank}, {A::YankPop}}, "ab|", kDone},
      {"yank pop not after a yank",
       "ab|",
       {{A::KillLine}, {A::Yank}, {A::Backward}, {A::YankPop}},
       "a|b",
       kBell},
      {"yank pop, nothing yanked", "ab|", {{A::KillLine}, {A::YankPop}}, "|", kBell},
      {"yank of a wide and a mark",
       "x 日e\u0301|",
       {{A::KillWordBackward}, {A::Home}, {A::Yank}},
       "日e\u0301|x ",
       kDone},
  });
}

// One cut more than the kill ring holds: k0 to k16 are cut, and k0 must be gone.
TEST(LineEditor, KeepsTheLastSixteenCuts) {
  LineEditor editor;
  for (int i = 0; i < 17; ++i) {
    // KillLine emptied the line in the round before, so the line here, and the cut made from it,
    // is just "k" and the number.
    ASSERT_EQ(editor.apply(A::Insert, "k" + std::to_string(i)), kDone);
    ASSERT_EQ(editor.apply(A::KillLine), kDone);
    // On the empty line End moves nothing but still reports Done, and as an action between two
    // kills it keeps the next cut from joining this one.
    ASSERT_EQ(editor.apply(A::End), kDone);  // parts the kills
  }
  ASSERT_EQ(editor.apply(A::Yank), kDone);
  EXPECT_EQ(editor.text(), "k16");
  // Fifteen pops go from k15 down to k1. The text is compared whole, so a pop that added its cut
  // instead of replacing the last one would give "k16k15" and fail. A ring of fewer cuts would
  // come round to k16 too soon.
  for (int i = 15; i >= 1; --i) {
    ASSERT_EQ(editor.apply(A::YankPop), kDone);
    EXPECT_EQ(editor.text(), "k" + std::to_string(i));
  }
  // The sixteenth pop goes round to the newest cut; a ring of seventeen would show k0 here.
  ASSERT_EQ(editor.apply(A::YankPop), kDone);
  EXPECT_EQ(editor.text(), "k16");  // k0 forgotten
}

// Transpose swaps the characters on both sides of the cursor and steps past them, so twice on
// "a|bc" gives "ba|c", then "bca|"; at the end it swaps the last two. The case changes run from
// the cursor to the end of the word and touch ASCII letters alone. CapitalizeWord spends its
// capital on the first word character after the cursor, whatever it is: "he|LLO" gives "heLlo|",
// while "|1ABC" gives "1abc|" and "|éCOLE" gives "école|".
TEST(LineEditor, TransposesAndChangesTheCaseOfWords) {
  check({
      {"transpose at the end", "ab|", {{A::Transpose}}, "ba|", kDone},
      {"transpose in the middle", "a|bc", {{A::Transpose}}, "ba|c", kDone},
      {"transpose twice drags forward", "a|bc", {{A::Transpose}, {A::Transpose}}, "bca|", kDone},
      {"transpose at the start", "|ab", {{A::Transpose}}, "|ab", kBell},
      {"transpose of one character", "a|", {{A::Transpose}}, "a|", kBell},
      {"transpose on an empty line", "|", {{A::Transpose}}, "|", kBell},
      {"transpose of wide and two bytes", "日é|", {{A::Transpose}}, "é日|", kDone},
      {"transpose keeps a mark with its letter", "ae\u0301|", {{A::Transpose}}, "e\u0301a|", kDone},
      {"transpose of a byte of no character", "x\xFF|", {{A::Transpose}}, "\xFFx|", kDone},
      {"upcase", "|foo bar", {{A::UpcaseWord}}, "FOO| bar", kDone},
      {"upcase twice", "|foo bar", {{A::UpcaseWord}, {A::UpcaseWord}}, "FOO BAR|", kDone},
      {"upcase from inside a word", "f|oo", {{A::UpcaseWord}}, "fOO|", kDone},
      {"upcase keeps what is not ASCII", "|  héllo", {{A::UpcaseWord}}, "  HéLLO|", kDone},
      {"upcase, no word after", "a|  ", {{A::UpcaseWord}}, "a  |", kDone},
      {"upcase at the end", "foo|", {{A::UpcaseWord}}, "foo|", kBell},
      {"downcase", "|FOO Bar", {{A::DowncaseWord}}, "foo| Bar", kDone},
      {"downcase of punctuation and a word",
       "|-- MiX3D.",
       {{A::DowncaseWord}},
       "-- mix3d|.",
       kDone},
      {"capitalize", "|hELLO world", {{A::CapitalizeWord}}, "Hello| world", kDone},
      {"capitalize twice",
       "|hELLO world",
       {{A::CapitalizeWord}, {A::CapitalizeWord}},
       "Hello World|",
       kDone},
      {"capitalize from inside a word", "he|LLO", {{A::CapitalizeWord}}, "heLlo|", kDone},
      {"capitalize a word that starts with a digit",
       "|1ABC",
       {{A::CapitalizeWord}},
       "1abc|",
       kDone},
      {"capitalize a word that starts not in ASCII",
       "|éCOLE",
       {{A::CapitalizeWord}},
       "école|",
       kDone},
  });
}

// The paste in start() is an undo step itself, which is why an Undo with no other change to take
// back ends at "|". Characters typed one by one in a row form one step; a move, an Undo or a paste
// of several characters ends the run. Undo restores the cursor of before the change: "ab|cd" after
// KillToEnd and Home comes back as "ab|cd". A yank pop is a step apart from its yank, so undoing
// it shows the first yank again. Transposing "aa" changes nothing and adds no step, though it
// reports Done.
TEST(LineEditor, UndoesChangeByChange) {
  check({
      {"nothing to undo", "|", {{A::Undo}}, "|", kBell},
      {"typed characters undo at once",
       "|",
       {{A::Insert, "a"}, {A::Insert, "日"}, {A::Insert, "c"}, {A::Undo}},
       "|",
       kDone},
      {"a move parts the typed characters",
       "ab|",
       {{A::Insert, "c"}, {A::Insert, "d"}, {A::Backward}, {A::Insert, "x"}, {A::Undo}},
       "abc|d",
       kDone},
      {"undo twice",
       "ab|",
       {{A::Insert, "c"}, {A::Insert, "d"}, {A::Backward}, {A::Insert, "x"}, {A::Undo}, {A::Undo}},
       "ab|",
       kDone},
      {"undo to the empty line, then nothing",
       "ab|",
       {{A::Insert, "c"}, {A::Undo}, {A::Undo}, {A::Undo}},
       "|",
       kBell},
      {"a paste is a step of its own",
       "|",
       {{A::Insert, "a"}, {A::Insert, "bc"}, {A::Insert, "d"}, {A::Undo}},
       "abc|",
       kDone},
      {"a kill, with the cursor", "ab|cd", {{A::KillToEnd}, {A::Home}, {A::Undo}}, "ab|cd", kDone},
      {"each backspace",
       "abc|",
       {{A::DeleteBackward}, {A::DeleteBackward}, {A::Undo}},
       "ab|",
       kDone},
      {"a yank pop",
       "a b|",
       {{A::KillWordBackward},
        {A::Backward},
        {A::KillWordBackward},
        {A::Yank},
        {A::YankPop},
        {A::Undo}},
       "a| ",
       kDone},
      {"a case change", "|ab", {{A::UpcaseWord}, {A::Undo}}, "|ab", kDone},
      {"moves are no change", "ab|c", {{A::Home}, {A::End}, {A::Undo}}, "|", kDone},
      {"a change that leaves the line as it was is none",
       "aa|",
       {{A::Transpose}, {A::Undo}},
       "|",
       kDone},
      {"undo ends a run of typed characters",
       "|",
       {{A::Insert, "a"},
        {A::Insert, "b"},
        {A::Undo},
        {A::Insert, "c"},
        {A::Insert, "d"},
        {A::Undo}},
       "|",
       kDone},
      {"yank pop after undo",
       "ab|",
       {{A::KillLine}, {A::Yank}, {A::Undo}, {A::YankPop}},
       "|",
       kBell},
  });
}

// The history's cases start from "typed|" after these lines were entered,
// newest last.
constexpr std::string_view kEntered[] = {"lib add a1 x y MP3", "cafe\u0301 日本", "play other",
                                         "play a1 a1"};

// A case that starts from withHistory() instead of a marked line, and also tells what the prompt
// shows.
struct HistoryCase {
  std::string_view name;
  std::vector<Step> steps;
  std::string_view expected;  // `|` marks the cursor
  // "> " stands for no search, and check() relies on that; a search's prompt begins with "("
  // instead.
  std::string_view prompt;    // as prompt("> ") shows it
  Result result;              // of the last step
};

// Returns an editor with the lines of kEntered in its history and "typed" on the line, not
// entered. The tests of moves and searches count on the order: one Older shows "play a1 a1", four
// show "lib add a1 x y MP3".
LineEditor withHistory() {
  LineEditor editor;
  for (std::string_view line : kEntered) {
    editor.apply(A::Insert, line);
    // Keeps the line and empties the editor, so the next Insert begins a line of its own.
    editor.enter();
  }
  // A paste, hence one undo step: a single Undo on this line gives the empty line.
  editor.apply(A::Insert, "typed");
  return editor;
}

void check(const std::vector<HistoryCase>& cases) {
  for (const HistoryCase& c : cases) {
    SCOPED_TRACE(c.name);
    LineEditor editor = withHistory();
    Result result = kDone;
    for (const Step& step : c.steps) result = editor.apply(step.action, step.text);
    EXPECT_EQ(marked(editor), c.expected);
    EXPECT_EQ(editor.prompt("> "), c.prompt);
    // The expected prompt tells whether a search is on, so no case needs a field of its own for
    // it.
    EXPECT_EQ(editor.searching(), c.prompt != "> ");
    EXPECT_EQ(result, c.result);
  }
}

// A recalled line keeps its edit and its own undo list while the cursor is on another line. After
// Older and "!", Newer then Undo empties "typed", whereas Newer, Older and Undo takes the "!"
// away. Undo stops at the line as it was recalled, with Bell. The line typed is the newest place:
// Newer there rings the bell, and Older at the oldest line does too.
TEST(LineEditor, GoesUpAndDownTheHistoryKeepingEdits) {
  check({
      {"up", {{A::Older}}, "play a1 a1|", "> ", kDone},
      {"up to the oldest",
       {{A::Older}, {A::Older}, {A::Older}, {A::Older}},
       "lib add a1 x y MP3|",
       "> ",
       kDone},
      {"up past the oldest",
       {{A::Older}, {A::Older}, {A::Older}, {A::Older}, {A::Older}},
       "lib add a1 x y MP3|",
       "> ",
       kBell},
      {"down at the line typed", {{A::Newer}}, "typed|", "> ", kBell},
      {"up and down", {{A::Older}, {A::Older}, {A::Newer}}, "play a1 a1|", "> ", kDone},
      {"down to the line typed", {{A::Home}, {A::Older}, {A::Newer}}, "typed|", "> ", kDone},
      {"an edit of a recalled line is kept",
       {{A::Older}, {A::Insert, "!"}, {A::Older}, {A::Newer}},
       "play a1 a1!|",
       "> ",
       kDone},
      {"each line undoes its own edits",
       {{A::Older}, {A::Insert, "!"}, {A::Newer}, {A::Undo}},
       "|",
       "> ",
       kDone},
      {"a recalled line's undo list is kept",
       {{A::Older}, {A::Insert, "!"}, {A::Newer}, {A::Older}, {A::Undo}},
       "play a1 a1|",
       "> ",
       kDone},
      {"a recalled line's undo list starts there",
       {{A::Older}, {A::Insert, "!"}, {A::Undo}, {A::Undo}},
       "play a1 a1|",
       "> ",
       kBell},
  });
}

// Lines are sought from the newest back, and the cursor goes to the last match in a line: "a1"
// stands twice in "play a1 a1", and the second is found. Another Search goes to an older line, not
// to the other match, so "lib add a1 x y MP3" comes next. A longer pattern may stay on the line
// found: "o", then "t", stays on "play other". When nothing holds the pattern, the line stays and
// Bell is reported. Backspace can lead to a newer line again: "ad" shows the oldest line, "a" the
// newest. Moving to a found line is no change for Undo.
TEST(LineEditor, SearchesBackThroughTheHistory) {
  // A view of a literal, so the cases can hold it without a copy.
  const std::string_view kA1 = "(reverse-i-search)`a1': ";
  check({
      {"a search begins", {{A::Search}}, "typed|", "(reverse-i-search)`': ", kDone},
      {"typed text is sought",
       {{A::Search}, {A::Insert, "a"}, {A::Insert, "1"}},
       "play a1 |a1",
       kA1,
       kDone},
      {"pasted text is sought", {{A::Search}, {A::Insert, "a1"}}, "play a1 |a1", kA1, kDone},
      {"a second search finds an older line",
       {{A::Search}, {A::Insert, "a1"}, {A::Search}},
       "lib add |a1 x y MP3",
       kA1,
       kDone},
      {"a third finds none and keeps the line",
       {{A::Search}, {A::Insert, "a1"}, {A::Search}, {A::Search}},
       "lib add |a1 x y MP3",
       "(failed reverse-i-search)`a1': ",
       kBell},
      {"more text goes on from the line found",
       {{A::Search}, {A::Insert, "o"}, {A::Insert, "t"}},
       "play |other",
       "(reverse-i-search)`ot': ",
       kDone},
      {"more text, older line",
       {{A::Search}, {A::Insert, "a"}, {A::Insert, "d"}},
       "lib |add a1 x y MP3",
       "(reverse-i-search)`ad': ",
       kDone},
      {"text held by none",
       {{A::Search}, {A::Insert, "o"}, {A::Insert, "x"}},
       "play |other",
       "(failed reverse-i-search)`ox': ",
       kBell},
      {"backspace shortens the text sought",
       {{A::Search}, {A::Insert, "a"}, {A::Insert, "d"}, {A::DeleteBackward}},
       "play a1 |a1",
       "(reverse-i-search)`a': ",
       kDone},
      {"backspace to nothing puts the line back",
       {{A::Search}, {A::Insert, "a"}, {A::DeleteBackward}},
       "typed|",
       "(reverse-i-search)`': ",
       kDone},
      {"backspace takes a whole character",
       {{A::Search}, {A::Insert, "日本"}, {A::DeleteBackward}},
       "cafe\u0301 |日本",
       "(reverse-i-search)`日': ",
       kDone},
      {"a mark sought: the cursor on its letter",
       {{A::Search}, {A::Insert, "\u0301"}},
       "caf|e\u0301 日本",
       "(reverse-i-search)`\u0301': ",
       kDone},
      {"a search for nothing goes up line by line",
       {{A::Search}, {A::Search}, {A::Search}},
       "play other|",
       "(reverse-i-search)`': ",
       kDone},
      {"abort puts the line back",
       {{A::Backward}, {A::Search}, {A::Insert, "o"}, {A::Abort}},
       "type|d",
       "> ",
       kDone},
      {"abort outside a search", {{A::Abort}}, "typed|", "> ", kBell},
      {"another action ends the search and is carried out",
       {{A::Search}, {A::Insert, "o"}, {A::Forward}},
       "play o|ther",
       "> ",
       kDone},
      {"then up goes on from the line found",
       {{A::Search}, {A::Insert, "o"}, {A::End}, {A::Older}},
       "cafe\u0301 日本|",
       "> ",
       kDone},
      {"then down too", {{A::Search}, {A::Insert, "o"}, {A::Newer}}, "play a1 a1|", "> ", kDone},
      {"the line typed is kept",
       {{A::Search}, {A::Insert, "o"}, {A::Newer}, {A::Newer}},
       "typed|",
       "> ",
       kDone},
      {"the line found undoes nothing",
       {{A::Search}, {A::Insert, "o"}, {A::Undo}},
       "play |other",
       "> ",
       kBell},
      {"a search ended where none was found",
       {{A::Search}, {A::Insert, "z"}, {A::Insert, "!"}, {A::End}, {A::Undo}},
       "|",
       "> ",
       kDone},
      {"a search from a recalled line, aborted",
       {{A::Older}, {A::Insert, "!"}, {A::Search}, {A::Insert, "other"}, {A::Abort}},
       "play a1 a1!|",
       "> ",
       kDone},
      {"a search from a recalled line keeps its edit",
       {{A::Older}, {A::Insert, "!"}, {A::Search}, {A::Insert, "other"}, {A::End}, {A::Newer}},
       "play a1 a1!|",
       "> ",
       kDone},
  });
}

// Follows one editor through several lines, so each check rests on the history and the kill ring
// left by the steps above it.
TEST(LineEditor, EnterKeepsTheLineAndDropDoesNot) {
  LineEditor editor;
  editor.apply(A::Insert, "play a");
  editor.enter();
  EXPECT_EQ(marked(editor), "|");
  // The line is empty after enter() in any case; the Bell shows that Undo cannot bring the entered
  // line back.
  EXPECT_EQ(editor.apply(A::Undo), kBell);  // the undo list ends with the line
  editor.apply(A::Insert, "play b");
  editor.drop();
  EXPECT_EQ(marked(editor), "|");
  ASSERT_EQ(editor.apply(A::Older), kDone);
  EXPECT_EQ(editor.text(), "play a");
  // "play a" is the one line kept. Had drop() kept "play b", the first Older would have shown it,
  // and this one would find "play a".
  EXPECT_EQ(editor.apply(A::Older), kBell);

  // Edits of recalled lines are dropped; the line found by a search is
  // entered; the kill ring stays.
  editor.apply(A::KillWordBackward);
  // The kill cut "a" from the recalled "play a", so "play " is entered as a new line, and the cut
  // stays in the ring for the Yank at the end.
  editor.enter();
  EXPECT_EQ(editor.apply(A::Older), kDone);
  EXPECT_EQ(editor.text(), "play ");
  EXPECT_EQ(editor.apply(A::Older), kDone);
  // The line recalled above has its old text again: the edit went into the new line, not into the
  // older one.
  EXPECT_EQ(editor.text(), "play a");
  // Leaves the recalled line for an empty one, so the search below starts from the newest line.
  editor.drop();
  editor.apply(A::Search);
  editor.apply(A::Insert, "a");
  // The newest line, "play " with its space, holds an "a" at offset 2, so the search stops there
  // and does not reach "play a".
  EXPECT_EQ(marked(editor), "pl|ay ");
  // Called with the search still on: it must end the search and enter the line found, "play ".
  editor.enter();
  EXPECT_FALSE(editor.searching());
  EXPECT_EQ(editor.prompt("> "), "> ");
  EXPECT_EQ(editor.apply(A::Older), kDone);
  EXPECT_EQ(editor.text(), "play ");  // the same as the newest: kept once
  // Tells one copy from two: had "play " been kept a second time, this Older would show it again
  // instead of "play a".
  EXPECT_EQ(editor.apply(A::Older), kDone);
  EXPECT_EQ(editor.text(), "play a");
  editor.drop();
  // The cut was made before two calls of enter() and two of drop(). The line is empty after the
  // last one, so the text is the cut alone.
  EXPECT_EQ(editor.apply(A::Yank), kDone);
  EXPECT_EQ(editor.text(), "a");
}

}  // namespace
}  // namespace terminal
