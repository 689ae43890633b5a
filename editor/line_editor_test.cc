/*
 * Runs the editor through tables of short cases and through long random edits. A case of the first
 * kind starts from a line marked with its cursor, one of the second from an editor with a history;
 * both apply their steps in order and compare the marked line and the last result. The random test
 * feeds the same actions to the editor and to a second, much simpler implementation that works on
 * code points, and compares the two after every step. The editor counts its cursor in bytes, the
 * simple one in code points, so the editor's line is decoded before they are compared.
 */
#include "editor/line_editor.h"

#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "console/text.h"
#include "editor/line_editor_fixture.h"

namespace editor {
namespace {

using namespace fixture;

// Puts in the line `line` marks (one paste: Undo goes back to the empty
// line at most) and the cursor where its `|` is.
void start(LineEditor& editor, std::string_view line) {
  // The first `|` is taken for the cursor and removed, so a case's text can hold none of its own
  // before it.
  const std::size_t cursor = line.find('|');
  const std::string text =
      std::string(line.substr(0, cursor)) + std::string(line.substr(cursor + 1));
  // An empty Insert rings, so the case "|" starts from the untouched editor and has nothing to
  // undo.
  if (!text.empty()) {
    ASSERT_EQ(editor.apply(A::Insert, text), kDone);
  }
  // The cursor is placed by moves, one character at a time, so `|` has to stand between
  // characters: a mark set between a letter and its accent would be stepped over and the check
  // below would fail. Home also ends a run of typed characters, so a line of one character does
  // not join the first one a case types.
  ASSERT_EQ(editor.apply(A::Home), kDone);
  while (editor.cursor() < cursor) ASSERT_EQ(editor.apply(A::Forward), kDone);
  ASSERT_EQ(marked(editor), line);
}

// One row of the tables that need no history: where it starts, what is done, and what is seen at
// the end.
struct Case {
  std::string_view name;
  std::string_view line;  // `|` marks the cursor
  std::vector<Step> steps;
  std::string_view expected;
  Result result;  // of the last step
};

// Each case gets an editor of its own, with nothing cut and nothing entered before. Results of
// earlier steps are not looked at, so a case that must show a bell has it at its last step.
void check(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LineEditor editor;
    start(editor, c.line);
    Result result = kDone;
    for (const Step& step : c.steps) result = editor.apply(step.action, step.text);
    EXPECT_EQ(marked(editor), c.expected);
    EXPECT_EQ(result, c.result);
    EXPECT_FALSE(editor.searching());
  }
}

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

// An edit can make the cursor's place fall inside a character, and then the cursor goes to that
// character's end. Typing "e" before a mark that was first on the line would leave it at byte 1,
// between letter and mark; it ends at byte 3. Likewise, taking the "a" out of \xE6 a \x97 \xA5
// leaves the three bytes of 日 with the cursor at byte 1, and it moves on to 3.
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
      {"a letter before a mark first on the line takes it",
       "|\u0301b",
       {{A::Insert, "e"}},
       "e\u0301|b",
       kDone},
      {"bytes that join into a character", "\xE6|a\x97\xA5", {{A::DeleteForward}}, "日|", kDone},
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

// Kills in a row make one cut, in the order the text had in the line; a move between them starts a
// new cut. With "a b|" the first kill cuts "b", the move leaves "a| ", and the second cuts "a":
// Yank puts in "a", and YankPop replaces it with "b". ClearLine is no kill, so a Yank after it
// finds nothing.
TEST(LineEditor, KillsAndYanks) {
  check({
      {"to the end", "ab|cd", {{A::KillToEnd}}, "ab|", kDone},
      {"to the end, yanked", "ab|cd", {{A::KillToEnd}, {A::Yank}}, "abcd|", kDone},
      {"to the end at the end", "ab|", {{A::KillToEnd}}, "ab|", kBell},
      {"back to the start", "ab|cd", {{A::KillToStart}}, "|cd", kDone},
      {"back to the start, yanked", "ab|cd", {{A::KillToStart}, {A::Yank}}, "ab|cd", kDone},
      {"back to the start at the start", "|ab", {{A::KillToStart}}, "|ab", kBell},
      {"the line cleared, nothing cut", "ab|cd", {{A::ClearLine}, {A::Yank}}, "|", kBell},
      {"the line cleared, then undone", "ab|cd", {{A::ClearLine}, {A::Undo}}, "ab|cd", kDone},
      {"an empty line cleared", "|", {{A::ClearLine}}, "|", kBell},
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
       {{A::KillToEnd}, {A::KillToStart}, {A::Yank}},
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
      {"yank pop of a single cut",
       "ab|",
       {{A::KillToStart}, {A::Yank}, {A::YankPop}},
       "ab|",
       kDone},
      {"yank pop not after a yank",
       "ab|",
       {{A::KillToStart}, {A::Yank}, {A::Backward}, {A::YankPop}},
       "a|b",
       kBell},
      {"yank pop, nothing yanked", "ab|", {{A::KillToStart}, {A::YankPop}}, "|", kBell},
      {"yank of a wide and a mark",
       "x 日e\u0301|",
       {{A::KillWordBackward}, {A::Home}, {A::Yank}},
       "日e\u0301|x ",
       kDone},
  });
}

// Seventeen separate cuts, k0 to k16, are one more than the ring holds, so the oldest must be
// gone.
TEST(LineEditor, KeepsTheLastSixteenCuts) {
  LineEditor editor;
  for (int i = 0; i < 17; ++i) {
    ASSERT_EQ(editor.apply(A::Insert, "k" + std::to_string(i)), kDone);
    ASSERT_EQ(editor.apply(A::KillToStart), kDone);
    ASSERT_EQ(editor.apply(A::End), kDone);  // parts the kills
  }
  ASSERT_EQ(editor.apply(A::Yank), kDone);
  EXPECT_EQ(editor.text(), "k16");
  // Each pop swaps the text just yanked for the next older cut. Fifteen pops lead from k16 down to
  // k1, which makes sixteen cuts in all, and the next pop comes round to k16 again.
  for (int i = 15; i >= 1; --i) {
    ASSERT_EQ(editor.apply(A::YankPop), kDone);
    EXPECT_EQ(editor.text(), "k" + std::to_string(i));
  }
  ASSERT_EQ(editor.apply(A::YankPop), kDone);
  EXPECT_EQ(editor.text(), "k16");  // k0 forgotten
}

// Transpose swaps the characters on both sides of the cursor and steps past them, so "a|bc" gives
// "ba|c" and then "bca|"; at the end of the line it swaps the last two. The case changes run from
// the cursor to the end of the word and touch ASCII letters only. Capitalizing counts the first
// word character after the cursor as the first, so "he|LLO" becomes "heLlo", and a leading digit
// or é uses up that place: "1ABC" becomes "1abc".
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

// Characters typed one after another share one undo step, until a move, a paste, an Undo or
// another change parts them. Typing "a", pasting "bc" and typing "d" makes three steps, so one
// Undo leaves "abc". The line a case starts from is itself one step: where the case's own actions
// changed nothing, as with Transpose on "aa", Undo goes back to the empty line.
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
       {{A::KillToStart}, {A::Yank}, {A::Undo}, {A::YankPop}},
       "|",
       kBell},
  });
}

// A case with no line of its own: it starts from "|typed" with the fixture's lines entered. The
// prompt is compared too, since it is where a search shows its text and whether it failed.
struct HistoryCase {
  std::string_view name;
  std::vector<Step> steps;
  std::string_view expected;  // `|` marks the cursor
  std::string_view prompt;    // as prompt("> ") shows it
  Result result;              // of the last step
};

void check(const std::vector<HistoryCase>& cases) {
  for (const HistoryCase& c : cases) {
    SCOPED_TRACE(c.name);
    LineEditor editor = withHistory();
    Result result = kDone;
    for (const Step& step : c.steps) result = editor.apply(step.action, step.text);
    EXPECT_EQ(marked(editor), c.expected);
    EXPECT_EQ(editor.prompt("> "), c.prompt);
    // The prompt comes back unchanged exactly when no search is running, so the expected prompt
    // also says what searching() must be.
    EXPECT_EQ(editor.searching(), c.prompt != "> ");
    EXPECT_EQ(result, c.result);
  }
}

// The text before the cursor at the first Older stays the one looked for while Older and Newer
// follow each other. The first Older puts the cursor at the end of "play a1 a1", yet the second
// still looks for "play " and finds "play other".
TEST(LineEditor, GoesUpAndDownByWhatStandsBeforeTheCursor) {
  // From "play |", with "play a1 a1", "play other", "cafe\u0301 日本" and
  // "lib add a1 x y MP3" entered, newest first.
  const auto from = [](std::string_view typed, std::size_t cursor) {
    // The history starts with the cursor before "typed", so KillToEnd empties the line. The cursor
    // is then set by that many Forwards: from("libxyz", 3) gives "lib|xyz", and only "lib" is
    // looked for. It counts characters, which for these ASCII texts are bytes as well.
    std::vector<Step> steps = {{A::KillToEnd}, {A::Insert, typed}, {A::Home}};
    for (std::size_t i = 0; i < cursor; ++i) steps.push_back({A::Forward});
    return steps;
  };
  // Both lists are taken by value, so the steps from `from` are extended in a copy and returned.
  const auto with = [](std::vector<Step> steps, std::vector<Step> more) {
    steps.insert(steps.end(), more.begin(), more.end());
    return steps;
  };
  check({
      {"up: the newest that begins so", with(from("play ", 5), {{A::Older}}), "play a1 a1|", "> ",
       kDone},
      {"up again, by the same text", with(from("play ", 5), {{A::Older}, {A::Older}}),
       "play other|", "> ", kDone},
      {"none older begins so", with(from("play ", 5), {{A::Older}, {A::Older}, {A::Older}}),
       "play other|", "> ", kBell},
      {"down by the same text, then to the line typed",
       with(from("play ", 5), {{A::Older}, {A::Older}, {A::Newer}, {A::Newer}}), "play |", "> ",
       kDone},
      {"only what stands before the cursor counts", with(from("libxyz", 3), {{A::Older}}),
       "lib add a1 x y MP3|", "> ", kDone},
      {"no line begins so", with(from("zz", 2), {{A::Older}}), "zz|", "> ", kBell},
  });
}

// With the cursor at the start nothing stands before it, and Older goes through every line. That
// is why a case that edits a recalled line and goes further up has Home in between: after "!" the
// text before the cursor would be "play a1 a1!", which no older line begins with. Every line, the
// typed one too, keeps its own text and undo list while others are shown, and is shown again with
// the cursor at its end.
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
      {"down at the line typed", {{A::Newer}}, "|typed", "> ", kBell},
      {"up and down", {{A::Older}, {A::Older}, {A::Newer}}, "play a1 a1|", "> ", kDone},
      {"down to the line typed", {{A::Home}, {A::Older}, {A::Newer}}, "typed|", "> ", kDone},
      {"an edit of a recalled line is kept",
       {{A::Older}, {A::Insert, "!"}, {A::Home}, {A::Older}, {A::Newer}},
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

// A search looks from the newest line to older ones and puts the cursor on the last match in a
// line: "a1" gives "play a1 |a1". Search again goes to an older line, not to the earlier match in
// the same one. When nothing is found, the line and the cursor stay and only the prompt and the
// bell tell. An action that is no part of searching ends the search on the line found and is then
// carried out there; Abort goes back to the line and cursor the search began with.
TEST(LineEditor, SearchesBackThroughTheHistory) {
  const std::string_view kA1 = "(reverse-i-search)`a1': ";
  check({
      {"a search begins", {{A::Search}}, "|typed", "(reverse-i-search)`': ", kDone},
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
       "|typed",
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
       {{A::End}, {A::Backward}, {A::Search}, {A::Insert, "o"}, {A::Abort}},
       "type|d",
       "> ",
       kDone},
      {"abort outside a search", {{A::Abort}}, "|typed", "> ", kBell},
      {"another action ends the search and is carried out",
       {{A::Search}, {A::Insert, "o"}, {A::Forward}},
       "play o|ther",
       "> ",
       kDone},
      {"then up goes on from the line found, through every line",
       {{A::Search}, {A::Insert, "o"}, {A::Older}},
       "cafe\u0301 日本|",
       "> ",
       kDone},
      {"once it ended, up recalls by what stands before the cursor",
       {{A::Search}, {A::Insert, "o"}, {A::End}, {A::Older}},
       "play other|",
       "> ",
       kBell},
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
       {{A::Older}, {A::Insert, "!"}, {A::Search}, {A::Insert, "other"}, {A::Home}, {A::Newer}},
       "play a1 a1!|",
       "> ",
       kDone},
  });
}

// One editor is used throughout, since the test is about what is carried over from one line to the
// next: the history and the cuts, but neither the undo list nor edits of recalled lines.
TEST(LineEditor, EnterKeepsTheLineAndDropDoesNot) {
  LineEditor editor;
  editor.apply(A::Insert, "play a");
  editor.enter();
  EXPECT_EQ(marked(editor), "|");
  EXPECT_EQ(editor.apply(A::Undo), kBell);  // the undo list ends with the line
  editor.apply(A::Insert, "play b");
  editor.drop();
  EXPECT_EQ(marked(editor), "|");
  // The first Older gives "play a" and the second rings, so "play b" left nothing in the history
  // when it was dropped.
  ASSERT_EQ(editor.apply(A::Older), kDone);
  EXPECT_EQ(editor.text(), "play a");
  EXPECT_EQ(editor.apply(A::Older), kBell);

  // Edits of recalled lines are dropped; the line found by a search is
  // entered; the kill ring stays.
  editor.apply(A::KillWordBackward);
  // The recalled "play a" has lost its "a" to the kill, so "play " is entered as a new line. The
  // older entry shows "play a" again afterwards, as the second Older below finds.
  editor.enter();
  EXPECT_EQ(editor.apply(A::Older), kDone);
  EXPECT_EQ(editor.text(), "play ");
  EXPECT_EQ(editor.apply(A::Older), kDone);
  EXPECT_EQ(editor.text(), "play a");
  editor.drop();
  editor.apply(A::Search);
  // Both entered lines hold an "a"; the search stops at the newer one, "play ", where the letter
  // is at byte 2.
  editor.apply(A::Insert, "a");
  EXPECT_EQ(marked(editor), "pl|ay ");
  editor.enter();
  EXPECT_FALSE(editor.searching());
  EXPECT_EQ(editor.prompt("> "), "> ");
  EXPECT_EQ(editor.apply(A::Older), kDone);
  EXPECT_EQ(editor.text(), "play ");  // the same as the newest: kept once
  EXPECT_EQ(editor.apply(A::Older), kDone);
  EXPECT_EQ(editor.text(), "play a");
  editor.drop();
  // The "a" was cut two enters and two drops ago, and Yank still puts it in.
  EXPECT_EQ(editor.apply(A::Yank), kDone);
  EXPECT_EQ(editor.text(), "a");
}

// The plain twin of the editor's line for the random test: the line as code
// points (a byte of no character as U+DC00 plus the byte, as Python's
// surrogateescape reads it), the cursor an index, the characters found from
// a list of where each starts.
class Reference {
 public:
  // Code points, so an index here is no byte offset: after "é" the cursor is 1, where the editor's
  // is 2.
  std::u32string line;
  std::size_t cursor = 0;

  Result apply(Action action, const std::u32string& text) {
    // The chain is taken down before the action runs, and only the actions that can be continued
    // set it again. So every other action ends a run, and so does one that rings, such as a kill
    // with nothing to cut.
    const Chain last = last_;
    last_ = Chain::None;
    const std::size_t end = line.size();
    switch (action) {
      case A::Insert: {
        if (text.empty()) return kBell;
        // One character counts as typed, whatever its number of code points: "e" with its mark in
        // one Insert is typed, "ab" is a paste. Only a typed character right after another joins
        // its undo step, and only a typed one can be joined by the next.
        const bool typed = starts(text).size() == 1;
        change(cursor, cursor, text, cursor + text.size(), typed && last == Chain::Typed);
        if (typed) last_ = Chain::Typed;
        return kDone;
      }
      case A::Backward:
        if (cursor == 0) return kBell;
        cursor = before(cursor);
        return kDone;
      case A::Forward:
        if (cursor == end) return kBell;
        cursor = after(cursor);
        return kDone;
      case A::WordBackward:
        if (cursor == 0) return kBell;
        cursor = wordStart(cursor);
        return kDone;
      case A::WordForward:
        if (cursor == end) return kBell;
        cursor = wordEnd(cursor);
        return kDone;
      case A::Home:
        // Done even when the cursor is at 0 already, unlike Backward, and the run of typed
        // characters ends as with a real move.
        cursor = 0;
        return kDone;
      case A::End:
        cursor = end;
        return kDone;
      case A::DeleteBackward:
        if (cursor == 0) return kBell;
        // The arguments are worked out on the line as it still is. The character goes as a whole,
        // with its marks, and the cursor lands where it began.
        change(before(cursor), cursor, {}, before(cursor));
        return kDone;
      case A::DeleteForward:
        if (cursor == end) return kBell;
        change(cursor, after(cursor), {}, cursor);
        return kDone;
      case A::KillToEnd:
        return kill(cursor, end, last);
      case A::KillToStart:
        return kill(0, cursor, last);
      case A::KillSpaceWordBackward: {
        // Goes back over spaces first and then over everything up to the next space, a character
        // at a time. In "a b   |" it passes the three spaces and the "b", and cuts "b   ".
        std::size_t from = cursor;
        while (from > 0 && isSpace(line[before(from)])) from = before(from);
        while (from > 0 && !isSpace(line[before(from)])) from = before(from);
        return kill(from, cursor, last);
      }
      case A::KillWordForward:
        return kill(cursor, wordEnd(cursor), last);
      case A::KillWordBackward:
        return kill(wordStart(cursor), cursor, last);
      case A::Yank:
        if (ring_.empty()) return kBell;
        // YankPop needs to know where the yanked text begins; its end is the cursor. Both hold
        // only as long as nothing comes between the two actions, which the chain sees to.
        yankedFrom_ = cursor;
        yanked_ = 0;
        change(cursor, cursor, ring_.back(), cursor + ring_.back().size());
        last_ = Chain::Yank;
        return kDone;
      case A::YankPop: {
        if (last != Chain::Yank) return kBell;
        // Counts cuts back from the newest, which is last in ring_. With three cuts Yank takes
        // index 2, and the pops take 1, 0 and 2 again. The ring cannot be empty here, because the
        // chain is Yank only after a cut was put in. With a single cut the same text replaces
        // itself, which is Done but no undo step.
        yanked_ = (yanked_ + 1) % ring_.size();
        const std::u32string cut = ring_[ring_.size() - 1 - yanked_];
        change(yankedFrom_, cursor, cut, yankedFrom_ + cut.size());
        last_ = Chain::Yank;
        return kDone;
      }
      case A::Transpose: {
        // The characters as a list; the two swapped are the one before the
        // cursor and the one under it, or at the end the last two.
        const std::vector<std::size_t> at = starts(line);
        // Two characters are needed and one of them before the cursor. This also keeps i at 1 or
        // more below, since the first character starts at 0, before any cursor that gets here.
        if (cursor == 0 || at.size() < 2) return kBell;
        std::size_t i = 0;  // the character under the cursor
        while (i < at.size() && at[i] < cursor) ++i;
        // At the end of the line no character is under the cursor, and the last takes its part.
        // For "a|bc" the starts are 0, 1, 2 and i is 1: code points 0 to 2 become "ba" and the
        // cursor goes to 2. For "ab|" i comes down from 2 to 1, and the same two are swapped.
        if (i == at.size()) --i;
        const std::size_t first = at[i - 1], second = at[i];
        // The second character reaches to the start of the next one, so its marks move with it.
        const std::size_t stop = i + 1 < at.size() ? at[i + 1] : end;
        const std::u32string swapped =
            line.substr(second, stop - second) + line.substr(first, second - first);
        change(first, stop, swapped, stop);
        return kDone;
      }
      case A::UpcaseWord:
      case A::DowncaseWord:
      case A::CapitalizeWord: {
        if (cursor == end) return kBell;
        const std::size_t stop = wordEnd(cursor);
        std::u32string changed = line.substr(cursor, stop - cursor);
        bool first = true;  // no word's character yet
        for (std::size_t i = cursor; i < stop; ++i) {
          char32_t& c = changed[i - cursor];
          // When capitalizing, letters are raised until the word's first character has gone by,
          // and lowered from then on. The first is dealt with before the flag below falls, so it
          // still gets its capital.
          const bool up = action == A::UpcaseWord || (action == A::CapitalizeWord && first);
          if (up && c >= 'a' && c <= 'z') c = c - 'a' + 'A';
          if (!up && c >= 'A' && c <= 'Z') c = c - 'A' + 'a';
          if (isWord(c) && (i == 0 || !isMark(c))) first = false;
        }
        change(cursor, stop, changed, stop);
        return kDone;
      }
      case A::Undo:
        // Line and cursor come back together as they were before the change. The entry is gone
        // afterwards, so there is no way forward again.
        if (undo_.empty()) return kBell;
        line = undo_.back().first;
        cursor = undo_.back().second;
        undo_.pop_back();
        return kDone;
      default:
        // Actions the twin does not know, such as ClearLine or the ones for history and search,
        // fail the test instead of passing as a bell.
        ADD_FAILURE() << "no such action in the random test";
        return kBell;
    }
  }

 private:
  // What the next action may go on from: a typed character joins the undo step, a kill joins the
  // cut, and a YankPop is allowed.
  enum class Chain { None, Typed, Kill, Yank };

  // A mark is a code point that takes no column. Those from U+DC80 to U+DCFF are bytes that
  // decoded to nothing; they are left out whatever their width, since each is a character of its
  // own.
  static bool isMark(char32_t c) {
    return (c < 0xDC80 || c > 0xDCFF) && console::columnsOf(c) == 0;
  }
  // Everything outside ASCII belongs to words, bytes of no character included. The word motions
  // ask about the first code point of a character, so a hyphen with a mark on it is still no part
  // of a word.
  static bool isWord(char32_t c) {
    return c >= 0x80 || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  }
  // Fewer characters than those that end a word: from the end of "ls foo/bar.c" a kill back to a
  // space takes "foo/bar.c", a kill of a word only "c".
  static bool isSpace(char32_t c) { return c == ' ' || c == '\t'; }

  // Where each character of `s` starts: at 0, and at each code point that is no mark.
  static std::vector<std::size_t> starts(const std::u32string& s) {
    std::vector<std::size_t> at;
    for (std::size_t i = 0; i < s.size(); ++i) {
      if (i == 0 || !isMark(s[i])) at.push_back(i);
    }
    return at;
  }
  std::size_t after(std::size_t i) const {
    for (std::size_t start : starts(line)) {
      if (start > i) return start;
    }
    return line.size();
  }
  std::size_t before(std::size_t i) const {
    // The starts rise, so the last one below i is the nearest. At 0 there is none and 0 comes
    // back, which is why the loops that walk left test for 0 themselves.
    std::size_t found = 0;
    for (std::size_t start : starts(line)) {
      if (start < i) found = start;
    }
    return found;
  }
  // Skips what is no word and then the word, so it may start before, inside or between words. From
  // 0 in "  foo bar" it stops at 2 and then at 5; with no word ahead the first loop runs to the
  // line's end.
  std::size_t wordEnd(std::size_t i) const {
    while (i < line.size() && !isWord(line[i])) i = after(i);
    while (i < line.size() && isWord(line[i])) i = after(i);
    return i;
  }
  // The same to the left, judging the character before i. From 9 in "foo.bar--" it goes back over
  // the hyphens to 7 and over "bar" to 4, where the dot stops it.
  std::size_t wordStart(std::size_t i) const {
    while (i > 0 && !isWord(line[before(i)])) i = before(i);
    while (i > 0 && isWord(line[before(i)])) i = before(i);
    return i;
  }

  // The cursor has to be within from and to, ends included, as it is for each caller; the joining
  // below splits the text there.
  Result kill(std::size_t from, std::size_t to, Chain last) {
    if (from == to) return kBell;
    const std::u32string cut = line.substr(from, to - from);
    // What was before the cursor goes in front of the last cut and what was after it goes behind,
    // which keeps the line's order. With "ab|cd", KillToEnd cuts "cd"; KillToStart then has "ab"
    // before the cursor and nothing after it, and the cut becomes "abcd".
    if (last == Chain::Kill) {
      ring_.back() =
          line.substr(from, cursor - from) + ring_.back() + line.substr(cursor, to - cursor);
    } else {
      ring_.push_back(cut);
      // At most sixteen cuts are kept and the oldest goes first. A joined kill adds no cut, so
      // only this branch needs the limit.
      if (ring_.size() > 16) ring_.erase(ring_.begin());
    }
    // Comes after the ring is filled, because both branches above read the text from the line.
    change(from, to, {}, from);
    last_ = Chain::Kill;
    return kDone;
  }

  // Replaces the code points from `from` up to but not including `to`; `at` is the cursor's index
  // in the line that results. Every change but Undo goes through here, so the undo step and the
  // cursor's place are settled in one spot.
  void change(std::size_t from, std::size_t to, const std::u32string& with, std::size_t at,
              bool joins = false) {
    std::u32string changed = line.substr(0, from) + with + line.substr(to);
    // The state before the change is kept, with the old cursor. A change that gives the same line,
    // like swapping two equal letters, leaves no step. A joining one leaves none either: for "a",
    // "b", "c" typed in a row only the empty line before "a" is kept, and one Undo takes out all
    // three.
    if (changed != line && !joins) undo_.emplace_back(line, cursor);
    line = std::move(changed);
    // The place asked for may now be in front of a mark that belongs to the character before it,
    // and the loop below moves past such marks. "e" put before a first mark asks for 1 and gets 2.
    // At 0 nothing comes before the mark, so the cursor may stay there.
    cursor = at;
    while (cursor > 0 && cursor < line.size() && isMark(line[cursor])) ++cursor;
  }

  std::vector<std::u32string> ring_;  // newest last
  // Whole copies of the line with its cursor, each from just before a change, newest last.
  std::vector<std::pair<std::u32string, std::size_t>> undo_;
  Chain last_ = Chain::None;
  // Where the yanked text begins and how many cuts back from the newest it is. Both are set by
  // Yank and mean something only while last_ is Yank.
  std::size_t yankedFrom_ = 0, yanked_ = 0;
};

// The editor's line as the reference holds it, with the cursor's index;
// fails when the cursor is inside a code point.
std::pair<std::u32string, std::size_t> asReference(const LineEditor& editor) {
  std::u32string line;
  // Stays at npos unless the editor's byte offset meets the start of a code point or the end of
  // the text, so a cursor within the bytes of 日 is caught.
  std::size_t cursor = std::u32string::npos;
  const std::string& text = editor.text();
  for (std::size_t at = 0; at < text.size();) {
    if (at == editor.cursor()) cursor = line.size();
    const console::Decoded d = console::decodeUtf8(text, at);
    // The byte \xFF becomes U+DCFF. Without the cast it would be -1 where char is signed, and the
    // sum would be 0xDBFF.
    line.push_back(d.valid ? d.c : 0xDC00 + static_cast<unsigned char>(text[at]));
    at += d.length;
  }
  // The loop ends before it can meet a cursor at the end of the text, the only place there is on
  // an empty line.
  if (editor.cursor() == text.size()) cursor = line.size();
  EXPECT_NE(cursor, std::u32string::npos) << "the cursor inside a code point";
  return {line, cursor};
}

TEST(LineEditor, MatchesAPlainTwinOverLongRandomEdits) {
  // Characters that join no other by being next to it: whatever is cut
  // out, the rest reads as the same code points.
  struct Typed {
    // The same character twice: the bytes go to the editor, the code point to the twin.
    std::string_view bytes;
    char32_t c;
  };
  // The space and the combining mark stand here twice and so come up twice as often as the others,
  // which gives more words to move over and more characters of several code points.
  constexpr Typed kAlphabet[] = {
      {"a", 'a'},     {"b", 'b'},        {"Z", 'Z'},        {"7", '7'},       {" ", ' '},
      {" ", ' '},     {"-", '-'},        {"\t", '\t'},      {"\x1b", 0x1b},   {"\xC3\xA9", 0xE9},
      {"日", 0x65E5}, {"\u0301", 0x301}, {"\u0301", 0x301}, {"\xFF", 0xDCFF},
  };
  // Only actions that the twin carries out too. The weights add up to 87, so about a third of the
  // draws insert.
  const std::pair<Action, int> kActions[] = {
      // with their weights
      {A::Insert, 30},
      {A::Backward, 6},
      {A::Forward, 6},
      {A::WordBackward, 3},
      {A::WordForward, 3},
      {A::Home, 2},
      {A::End, 2},
      {A::DeleteBackward, 5},
      {A::DeleteForward, 4},
      {A::KillToEnd, 2},
      {A::KillToStart, 1},
      {A::KillSpaceWordBackward, 2},
      {A::KillWordForward, 2},
      {A::KillWordBackward, 2},
      {A::Yank, 3},
      {A::YankPop, 3},
      {A::Transpose, 3},
      {A::UpcaseWord, 1},
      {A::DowncaseWord, 1},
      {A::CapitalizeWord, 1},
      {A::Undo, 5},
  };
  int total = 0;
  for (const auto& [action, weight] : kActions) total += weight;

  // One counter for each action, indexed by its value, so no action in the table above may have a
  // value greater than Undo's.
  std::vector<int> done(static_cast<std::size_t>(A::Undo) + 1);
  std::size_t longest = 0;
  // Seeds 1 to 6 edit lines that grow from nothing; 7 and 8 begin with a
  // line of 100,000 characters, pasted, and edit it here and there.
  for (unsigned seed = 1; seed <= 8; ++seed) {
    // The generator gives the same numbers for the same seed, so the seed and step in a failure's
    // message lead back to it with the same standard library.
    std::mt19937 random(seed);
    LineEditor editor;
    Reference reference;
    const bool longLine = seed > 6;
    // Two halves pasted, the second at the start: the cursor in the middle.
    for (int half = 0; longLine && half < 2; ++half) {
      // With this "x" each half has 50,000 code points. It also keeps a mark from coming first:
      // the second half goes in before the first one's "x", so the cursor stays at 50,000 and does
      // not move on past marks.
      std::string bytes = "x";
      std::u32string codes = U"x";
      for (int i = 1; i < 50000; ++i) {
        const Typed& t = kAlphabet[random() % std::size(kAlphabet)];
        bytes += t.bytes;
        codes += t.c;
      }
      // The second half needs it, as the first paste left the cursor at the end.
      ASSERT_EQ(reference.apply(A::Home, {}), editor.apply(A::Home));
      ASSERT_EQ(reference.apply(A::Insert, codes), editor.apply(A::Insert, bytes));
    }
    Action last = A::Insert;
    // The twin reads its whole line for every character it steps over, which makes a step on a
    // long line slow, so those seeds take 300 steps instead of 5000.
    for (int step = 0; step < (longLine ? 300 : 5000); ++step) {
      // A number below the sum of the weights; the loop takes weights off until it falls within
      // one. 33 is past Insert's 30, which leaves 3, and that is within Backward's 6.
      int pick = std::uniform_int_distribution<int>(0, total - 1)(random);
      Action action = A::Insert;
      for (const auto& [a, weight] : kActions) {
        if (pick < weight) {
          action = a;
          break;
        }
        pick -= weight;
      }
      // Yank pops in turns of a few.
      if ((last == A::Yank || last == A::YankPop) && random() % 2 == 0) action = A::YankPop;
      // Kept for the line above on the next step: after a Yank or a YankPop, every other time on
      // average the drawn action gives way to another pop. Few pops would otherwise directly
      // follow a yank, and the rest just ring.
      last = action;
      // One character typed, or now and then a few pasted.
      std::string bytes;
      std::u32string codes;
      if (action == A::Insert) {
        // One Insert in ten has two to six code points, the others one. A letter followed by marks
        // alone is still one character and counts as typed, so the edge between typing and pasting
        // is tried as well.
        const int count = std::uniform_int_distribution<int>(0, 9)(random) == 0
                              ? std::uniform_int_distribution<int>(2, 6)(random)
                              : 1;
        for (int i = 0; i < count; ++i) {
          const Typed& t = kAlphabet[std::uniform_int_distribution<std::size_t>(
              0, std::size(kAlphabet) - 1)(random)];
          bytes += t.bytes;
          codes += t.c;
        }
      }
      // Taken before the step, so that a failure can show what the action started from.
      const std::string was = marked(editor);
      const Result expected = reference.apply(action, codes);
      const Result result = editor.apply(action, bytes);
      const auto [line, cursor] = asReference(editor);
      // Result, text and cursor are compared after every step, and the test stops at the first
      // difference, since all later ones could follow from it.
      ASSERT_TRUE(result == expected && line == reference.line && cursor == reference.cursor)
          << "seed " << seed << ", step " << step << ", action " << static_cast<int>(action)
          << ": the editor has " << testing::PrintToString(editor.text()) << " at "
          << editor.cursor() << ", result " << static_cast<int>(result) << ", from "
          << testing::PrintToString(was) << "; the twin has " << reference.line.size()
          << " code points, the cursor at " << reference.cursor;
      // Bells are left out, so the counts tell how often an action took effect and not how often
      // it was drawn.
      if (result == kDone) ++done[static_cast<std::size_t>(action)];
      longest = std::max(longest, line.size());
    }
  }
  // Not a test of empty lines: every action did something many times.
  for (const auto& [action, weight] : kActions) {
    // Counted over all seeds together. There are 30,600 steps, so an action of weight 1 is drawn
    // some 350 times, less what the extra yank pops take and what ends in a bell.
    EXPECT_GE(done[static_cast<std::size_t>(action)], 50) << static_cast<int>(action);
  }
  EXPECT_GE(longest, 40u);
}

}  // namespace
}  // namespace editor
