// The line editor's core without memory: a program of its own, since it
// replaces operator new with the allocator that fails on request.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/line_editor.h"
#include "editor/line_editor_fixture.h"
#include "testing/failing_allocator.h"

namespace editor {
namespace {

using namespace fixture;

// Whether `a` and `b` show the same and do the same from here on: the kill
// ring, the undo lists, the chain of kills and yanks, the history and the
// search alike. Each probe runs on copies of both.
void expectAlike(const LineEditor& a, const LineEditor& b) {
  // The probes ask for what the line alone does not show. A leading YankPop works or rings by the
  // chain the last action left; Insert of "q" joins a run of typed characters or starts a new undo
  // step; a leading KillWordBackward joins the newest cut or makes one; a leading DeleteBackward
  // shortens the text sought if a search is running.
  const std::vector<std::vector<Step>> probes = {
      {{A::YankPop}, {A::YankPop}, {A::Undo}, {A::Undo}, {A::Undo}, {A::Undo}, {A::Undo}},
      {{A::Insert, "q"}, {A::Undo}, {A::Undo}, {A::Undo}},
      {{A::KillWordBackward}, {A::Yank}, {A::YankPop}, {A::YankPop}, {A::YankPop}},
      {{A::Older},
       {A::Older},
       {A::Older},
       {A::Older},
       {A::Newer},
       {A::Newer},
       {A::Newer},
       {A::Newer},
       {A::Undo},
       {A::Undo}},
      {{A::Search}, {A::Insert, "a"}, {A::Search}, {A::DeleteBackward}, {A::Abort}, {A::Undo}},
      {{A::DeleteBackward}, {A::Abort}, {A::Older}, {A::Undo}},
  };
  for (std::size_t p = 0; p < std::size(probes); ++p) {
    SCOPED_TRACE("probe " + std::to_string(p));
    // Fresh copies for each probe: the steps of one would otherwise change what the next starts
    // from.
    LineEditor x = a, y = b;
    EXPECT_EQ(marked(x), marked(y));
    EXPECT_EQ(x.prompt("> "), y.prompt("> "));
    for (const Step& step : probes[p]) {
      EXPECT_EQ(x.apply(step.action, step.text), y.apply(step.action, step.text));
      EXPECT_EQ(marked(x), marked(y));
      EXPECT_EQ(x.prompt("> "), y.prompt("> "));
    }
  }
}

TEST(LineEditor, AnActionWithoutMemoryChangesNothing) {
  const std::string kLong = "play the long name of a song 日本 e\u0301 \xFF and more";
  const std::string kPaste(100, 'p');
  const std::string kLongWord =
      "averylongwordofletters " + kLong;  // a word past a short string's room
  struct MemoryCase {
    std::string_view name;
    std::vector<Step> before;
    Step step;
    // Whether it must allocate: some keys need no memory while the line
    // has room and what they take out is short.
    bool allocates = true;
  } cases[] = {
      {"a typed character", {{A::Insert, kLong}}, {A::Insert, "y"}, false},
      {"a paste", {{A::Insert, kLong}}, {A::Insert, kPaste}},
      {"backspace", {{A::Insert, kLong}}, {A::DeleteBackward}, false},
      {"the first kill", {{A::Insert, kLong}}, {A::KillWordBackward}},
      {"a kill after a kill", {{A::Insert, kLong}, {A::KillWordBackward}}, {A::KillWordBackward}},
      {"a kill after a move",
       {{A::Insert, kLong}, {A::KillWordBackward}, {A::Backward}},
       {A::KillToStart}},
      {"a yank", {{A::Insert, kLong}, {A::KillWordBackward}, {A::End}}, {A::Yank}},
      {"a yank pop",
       {{A::Insert, kLong}, {A::KillWordBackward}, {A::Backward}, {A::KillWordBackward}, {A::Yank}},
       {A::YankPop},
       false},
      {"transpose", {{A::Insert, kLong}, {A::Backward}}, {A::Transpose}, false},
      {"capitalize", {{A::Insert, kLongWord}, {A::Home}}, {A::CapitalizeWord}},
      {"up from the line typed", {{A::Insert, kLong}}, {A::Older}},
      {"up from an edited line", {{A::Older}, {A::Insert, kLong}}, {A::Older}},
      {"down to the line typed", {{A::Insert, kLong}, {A::Older}, {A::Insert, "!"}}, {A::Newer}},
      {"a search begins", {{A::Insert, kLong}}, {A::Search}},
      {"a search extended",
       {{A::Insert, kLong}, {A::Search}, {A::Insert, "lib add a1 x "}},
       {A::Insert, "y MP"}},
      {"a search for an older line", {{A::Search}, {A::Insert, "a1"}}, {A::Search}, false},
      {"a search shortened", {{A::Search}, {A::Insert, "add"}}, {A::DeleteBackward}, false},
      {"a search shortened to nothing",
       {{A::Insert, kLong}, {A::Search}, {A::Insert, "a"}},
       {A::DeleteBackward},
       false},
      {"a search ended by a move",
       {{A::Older}, {A::Insert, kLong}, {A::Search}, {A::Insert, "o"}},
       {A::Forward}},
  };
  for (const MemoryCase& c : cases) {
    // Once with the k-th allocation alone failing, then with every one from the k-th on: an action
    // that allocates again while it puts things back meets a failure there only in the second way.
    for (const bool onward : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (onward ? ", every allocation failing" : ""));
      std::size_t k = 1;
      // k grows until the action gets through without a failure. One that makes two allocations
      // fails at k = 1 and k = 2 and is done at k = 3.
      for (;; ++k) {
        LineEditor editor = withHistory();
        for (const Step& step : c.before) editor.apply(step.action, step.text);
        // Copied before the allocator is told to fail, so that the count to k begins with the
        // action itself.
        const LineEditor twin = editor;
        onward ? failing_allocator::failFrom(k) : failing_allocator::failAllocation(k);
        const Result result = editor.apply(c.step.action, c.step.text);
        const bool failed = failing_allocator::failed();
        // Failing ends before anything is checked, since the traces, the probes and the plain run
        // below allocate too. The flag is read first, while it still speaks of this action.
        failing_allocator::failAllocation(0);
        if (!failed) {
          // Getting through must mean the whole effect, so the editor is held against the same
          // action done on the twin with memory to spare.
          LineEditor done = twin;
          done.apply(c.step.action, c.step.text);
          expectAlike(editor, done);
          break;
        }
        SCOPED_TRACE("allocation " + std::to_string(k) + " failing");
        EXPECT_EQ(result, kBell);
        expectAlike(editor, twin);
      }
      // k is still 1 when the first round met no failure. Then no failing was tried at all, which
      // is right only for the cases that say so.
      if (c.allocates) {
        EXPECT_GT(k, 1u) << "no allocation to fail";
      }
    }
  }
}

// The recalled "play a1 a1" becomes "play a1 a1!" and is entered. With memory the new line is the
// newest and the unedited one stands below it; without, the history keeps its old lines alone.
// Either way the line is empty afterwards, so each Older goes one line up.
TEST(LineEditor, EnterWithoutMemoryKeepsNoLineAndBeginsAgain) {
  for (std::size_t k = 1;; ++k) {
    LineEditor editor = withHistory();
    editor.apply(A::Older);
    editor.apply(A::Insert, "!");
    failing_allocator::failFrom(k);
    editor.enter();
    const bool failed = failing_allocator::failed();
    failing_allocator::failAllocation(0);
    EXPECT_EQ(marked(editor), "|");
    EXPECT_EQ(editor.apply(A::Older), kDone);
    EXPECT_EQ(editor.text(), failed ? "play a1 a1" : "play a1 a1!");  // the edit dropped
    EXPECT_EQ(editor.apply(A::Older), kDone);
    EXPECT_EQ(editor.text(), failed ? "play other" : "play a1 a1");
    if (!failed) break;
  }
}

}  // namespace
}  // namespace editor
