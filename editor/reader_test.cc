/*
 * Runs a Reader over scripted input and checks both the lines it hands out and the bytes it
 * writes. run() calls readLine() until the input ends and keeps each outcome, so a case is a
 * script with the lines expected from it. completeForTests() stands behind Tab as well as behind
 * TestHints, so the word suggested is the one Tab would list first. A pause in a script is where
 * the reader finds no input waiting and draws; what depends on a drawing, such as a suggestion,
 * needs one before it.
 */
#include "editor/reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/memory_stream.h"
#include "editor/frontend_fixture.h"

namespace editor {
namespace {

using fixture::ScriptedFrontend;
using Outcome = Reader::Outcome;

// Tab's words: the command words, or after "play " a few names.
shell::Completion completeForTests(std::string_view typed) {
  const std::vector<std::string> words = typed.starts_with("play ")
                                             ? std::vector<std::string>{"song1", "song2", "solo"}
                                             : std::vector<std::string>{"lib", "play"};
  const std::string_view word =
      typed.substr(typed.rfind(' ') == std::string_view::npos ? 0 : typed.rfind(' ') + 1);
  std::vector<std::string> fitting;
  for (const std::string& w : words) {
    if (w.starts_with(word)) fitting.push_back(w);
  }
  shell::Completion completion;
  // One fitting word is inserted, with a space only for a command word; several come back as
  // candidates, and none leaves the completion empty.
  if (fitting.size() == 1) {
    completion.insert = fitting[0].substr(word.size()) + (typed.starts_with("play ") ? "" : " ");
  } else if (fitting.size() > 1) {
    // Sorted, "so" gives solo, song1, song2: this is the listing's order, and makes solo the word
    // suggested first.
    std::sort(fitting.begin(), fitting.end());
    completion.candidates = fitting;
  }
  return completion;
}

// The lines a reader hands out for `script`, each with its outcome, until
// the input ends; and what it wrote.
struct Session {
  std::vector<std::pair<Outcome, std::string>> lines;
  std::string written;
};

// Hints for the tests: the first word Tab would offer, and "bad" in red.
class TestHints final : public Hints {
 public:
  std::string completion(std::string_view typed) override {
    ++asked;
    const shell::Completion c = completeForTests(typed);
    // The length of the word being typed, to be cut off the candidate: for "play so" it is 7 - 4 -
    // 1 = 2, and solo leaves "lo".
    const std::size_t space = typed.rfind(' ');
    const std::size_t typedWord =
        space == std::string_view::npos ? typed.size() : typed.size() - space - 1;
    if (!c.candidates.empty()) return c.candidates[0].substr(typedWord);
    std::string rest = c.insert;
    // For "pl" Tab inserts "ay "; without its space the suggested line is "play".
    if (rest.ends_with(' ')) rest.pop_back();
    return rest;
  }
  std::vector<Paint> paints(std::string_view line, bool entered) override {
    std::vector<Paint> paints;
    const std::size_t bad = line.find("bad");
    // The colour depends on `entered`, so that the drawing made at Enter can be told from the ones
    // made while typing.
    if (bad != std::string_view::npos)
      paints.push_back({bad, bad + 3, entered ? Style::Yellow : Style::Red});
    return paints;
  }
  // A name's detail, after "play ".
  std::string detail(std::string_view typed, std::string_view word) override {
    return typed.starts_with("play ") ? "by " + std::string(word.substr(0, 2)) : "";
  }
  int asked = 0;
};

Session run(std::deque<ScriptedFrontend::Item> script, std::size_t width = 80,
            Hints* hints = nullptr) {
  ScriptedFrontend frontend(std::move(script), width);
  console::StringOutput out;
  Reader reader(frontend, out, completeForTests, true, hints);
  Session session;
  // The bound ends a run whose reader goes on handing out lines without reaching the end.
  for (int guard = 0; guard < 100; ++guard) {
    const Outcome outcome = reader.readLine("> ");
    // line() is read only for Outcome::Line; with another outcome it would still hold an earlier
    // line, if any.
    session.lines.emplace_back(outcome, outcome == Outcome::Line ? reader.line() : "");
    if (outcome == Outcome::End || outcome == Outcome::Error) break;
  }
  out.flush();
  session.written = out.text();
  return session;
}

using S = ScriptedFrontend;
using Lines = std::vector<std::pair<Outcome, std::string>>;

TEST(Reader, HandsOutTheLinesEnteredAndTheEnd) {
  // Two cases turn on the cursor. In "ab\x02\x04" Ctrl-B steps back before b and Ctrl-D deletes
  // it. In "pla x" Ctrl-A and three Ctrl-F put the cursor behind "pla", where Tab would add "y ",
  // and the space already there makes it "y".
  struct Case {
    std::string_view name;
    std::deque<S::Item> script;
    Lines lines;
  } cases[] = {
      {"lines, then the input's end",
       {S::bytes("lib list\rplay a\n")},
       {{Outcome::Line, "lib list"}, {Outcome::Line, "play a"}, {Outcome::End, ""}}},
      {"Ctrl-D on an empty line ends", {S::bytes("x\x7f\x04")}, {{Outcome::End, ""}}},
      {"Ctrl-D on a line deletes",
       {S::bytes("ab\x02\x04\r")},
       {{Outcome::Line, "a"}, {Outcome::End, ""}}},
      {"a paste's line ends are Enters, CR LF one of them",
       {S::bytes("\x1b[200~play a\r\nplay b\nplay c\x1b[201~!\r")},
       {{Outcome::Line, "play a"},
        {Outcome::Line, "play b"},
        {Outcome::Line, "play c!"},
        {Outcome::End, ""}}},
      {"a CR LF that comes at once outside a paste is one line end",
       {S::bytes("play a\r\nplay b\r\n")},
       {{Outcome::Line, "play a"}, {Outcome::Line, "play b"}, {Outcome::End, ""}}},
      {"a LF after the line was drawn again is an Enter of its own",
       {S::bytes("play a\r"), S::pause(), S::bytes("\nx\r")},
       {{Outcome::Line, "play a"}, {Outcome::Line, ""}, {Outcome::Line, "x"}, {Outcome::End, ""}}},
      {"a paste's tab is text",
       {S::bytes("\x1b[200~a\tb\x1b[201~\r")},
       {{Outcome::Line, "a\tb"}, {Outcome::End, ""}}},
      {"Ctrl-C drops the line typed",
       {S::bytes("abc"), S::interrupt(), S::bytes("de\r")},
       {{Outcome::Line, "de"}, {Outcome::End, ""}}},
      {"a line not UTF-8 is refused and comes back with Up",
       {S::bytes("play \xff\r"), S::bytes("\x1b[A\x7f"
                                          "ok\r")},
       {{Outcome::Line, "play ok"}, {Outcome::End, ""}}},
      {"Tab completes the command word with a space",
       {S::bytes("pl\tsong1\r")},
       {{Outcome::Line, "play song1"}, {Outcome::End, ""}}},
      {"Tab adds no space where one follows",
       {S::bytes("pla x\x01\x06\x06\x06\t\r")},
       {{Outcome::Line, "play x"}, {Outcome::End, ""}}},
  };
  // The refused line yields no outcome of its own: readLine() goes on, Up fetches the line from
  // the history, Backspace removes the byte \xff and "ok" is added. In the pasted case "play c"
  // has no line end, so it stays open and takes the "!" typed after it.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name));
    EXPECT_EQ(run(c.script).lines, c.lines);
  }
}

TEST(Reader, WritesWhatTheLineNeedsAndTheRefusals) {
  // The refusal of a line that is not UTF-8, and Ctrl-C's mark.
  const Session refused = run({S::bytes("play \xff\r")});
  EXPECT_NE(refused.written.find("The line holds bytes that are not UTF-8: it was not run\n"),
            std::string::npos);
  const Session dropped = run({S::bytes("abc"), S::interrupt(), S::bytes("\r")});
  EXPECT_NE(dropped.written.find("\n^C\n"), std::string::npos) << dropped.written;
  // The second Tab lists the names below the line, and the line comes again.
  const Session listed = run({S::bytes("play so\t"), S::pause(), S::bytes("\t"), S::pause()});
  // Columns are as wide as the longest name, 5, plus two spaces, hence three after solo. The
  // \x1b[J clears what is below before the prompt comes again.
  EXPECT_NE(listed.written.find("\r\nsolo   song1  song2\n\x1b[J> play so"), std::string::npos)
      << listed.written;
}

TEST(Reader, DrawsOnceTheWaitingInputIsTaken) {
  // All typed at once: one drawing of the line, no drawing per key.
  const Session burst = run({S::bytes("lib list"), S::pause(), S::bytes("\r")});
  EXPECT_NE(burst.written.find("> lib list"), std::string::npos) << burst.written;
  // This would be a drawing made after the first key alone.
  EXPECT_EQ(burst.written.find("> l\x1b"), std::string::npos) << burst.written;
  // Typed with a pause: drawn as it stands, then what was added.
  const Session typed = run({S::bytes("lib"), S::pause(), S::bytes(" list"), S::pause()});
  EXPECT_NE(typed.written.find("> lib"), std::string::npos) << typed.written;
  EXPECT_NE(typed.written.find("lib list"), std::string::npos) << typed.written;
}

TEST(Reader, SuggestsAndTakesTheRestOfALikelyLine) {
  struct Case {
    std::string_view name;
    std::deque<S::Item> script;
    Lines lines;
  } cases[] = {
      {"Right takes the word Tab offers first",
       {S::bytes("pl"), S::pause(), S::bytes("\x1b[C so"), S::pause(), S::bytes("\x05\r")},
       {{Outcome::Line, "play solo"}, {Outcome::End, ""}}},
      {"End and Ctrl-E take it too",
       {S::bytes("pl"), S::pause(), S::bytes("\x1b[F\r")},
       {{Outcome::Line, "play"}, {Outcome::End, ""}}},
      {"from the history first, newest first",
       {S::bytes("play song1 x\rplay song2 y\rpl"), S::pause(), S::bytes("\x1b[C\r")},
       {{Outcome::Line, "play song1 x"},
        {Outcome::Line, "play song2 y"},
        {Outcome::Line, "play song2 y"},
        {Outcome::End, ""}}},
      {"Alt-F takes a word of it",
       {S::bytes("play song1 x\rp"), S::pause(),
        S::bytes("\x1b"
                 "f"),
        S::pause(),
        S::bytes("\x1b"
                 "f\r")},
       {{Outcome::Line, "play song1 x"}, {Outcome::Line, "play song1"}, {Outcome::End, ""}}},
      {"Enter runs only what was typed",
       {S::bytes("pl"), S::pause(), S::bytes("\r")},
       {{Outcome::Line, "pl"}, {Outcome::End, ""}}},
      {"with the cursor elsewhere Right moves",
       {S::bytes("pl"), S::pause(), S::bytes("\x1b[D"), S::pause(), S::bytes("\x1b[C!\r")},
       {{Outcome::Line, "pl!"}, {Outcome::End, ""}}},
  };
  // With "pl" drawn, Right makes it "play"; once " so" is drawn too, Ctrl-E adds "lo". In the
  // Alt-F case "p" has "play song1 x" suggested from the history: the first Alt-F adds "lay", the
  // second " song1". The script splits "\x1b" "f" because f is a hex digit and would be read as
  // part of the escape.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name));
    TestHints hints;
    EXPECT_EQ(run(c.script, 80, &hints).lines, c.lines);
  }
}

TEST(Reader, DrawsTheSuggestionDimmedAndTheColoursAndLeavesNeither) {
  // The drawings of "pl" and "pl bad" ask for a completion; the one at Enter is drawn for what
  // goes below it and does not.
  TestHints hints;
  const Session session =
      run({S::bytes("pl"), S::pause(), S::bytes(" bad"), S::pause(), S::bytes("\r")}, 80, &hints);
  const std::string& w = session.written;
  // "ay" dimmed after "pl", the cursor back before it.
  EXPECT_NE(w.find("> pl\x1b[2may\x1b[0m\x1b[2D"), std::string::npos) << w;
  // "bad" red while typed, yellow as entered (these hints' rule), and the
  // drawing at Enter without a suggestion: the end cleared.
  EXPECT_NE(w.find("\x1b[31mbad\x1b[0m"), std::string::npos) << w;
  EXPECT_NE(w.find("\x1b[33mbad\x1b[0m"), std::string::npos) << w;
  EXPECT_EQ(session.lines[0], std::make_pair(Outcome::Line, std::string("pl bad")));
  // Asked once a drawing, not once a key.
  EXPECT_LE(hints.asked, 3);
  // Drawn for a list below it, the line is drawn as typed, not as entered.
  TestHints listing;
  const Session listed = run(
      {S::bytes("play bad"), S::pause(), S::bytes("\t"), S::pause(), S::bytes("\t")}, 80, &listing);
  EXPECT_EQ(listed.written.find("\x1b[33m"), std::string::npos) << listed.written;
}

TEST(Reader, AResizeDrawsTheLineAgainAtTheNewWidth) {
  // 2 + 30 columns at 20: two rows; at 40, one, drawn again whole.
  const std::string line(30, 'x');
  const Session session =
      run({S::bytes(line), S::pause(), S::resize(40), S::pause(), S::bytes("\r")}, 20);
  EXPECT_EQ(session.lines[0], std::make_pair(Outcome::Line, line));
  // Back to the first column and clear from there down: the mark of the resize. The line is looked
  // for from this point on, so that what was drawn before it does not count.
  const std::size_t resize = session.written.find("\r\x1b[J");
  ASSERT_NE(resize, std::string::npos) << session.written;
  EXPECT_NE(session.written.find("> " + line, resize), std::string::npos) << session.written;
}

}  // namespace
}  // namespace editor
