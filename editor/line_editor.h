#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/actions.h"
#include "editor/line_history.h"
#include "editor/line_text.h"

namespace editor {

// The editing core of the terminal's line editor: the line being edited
// (UTF-8 bytes, which may hold bytes that are no part of a character), the
// cursor, the kill ring, undo, the history of the lines entered and the
// Ctrl-R search through it. It does no I/O: the front end hands it actions
// and draws what text(), cursor() and prompt() say.
//
// A character, for every move and deletion, is one code point with the
// combining marks (characters of no width, console::columnsOf) that follow
// it; a byte that is no part of a UTF-8 character is a character of its
// own (with the marks after it). A word is a run of characters that are
// ASCII letters or digits or not ASCII; the spaces of KillSpaceWordBackward
// are spaces and tabs. The cursor is a byte offset, always at the start of
// a character or at the end: after text put in that joins with what
// follows it into one character (a letter before a mark), the cursor is
// after that character. Not thread-safe.
//
// Costs: an edit costs the bytes it puts in and takes out, and a move the
// bytes it passes, whatever the length of the line (the line keeps its
// gap where the last edit was, so the first edit after a move also pays
// the distance moved); an undo step keeps only what its change took out.
// Home, End, a recall from the history, a search step and text() cost the
// line's length.
//
// The kill ring keeps the last 16 cuts. A kill right after a kill adds to
// the last cut instead, in the order of the line (a cut after the cursor
// after it, a cut before the cursor before it). Undo puts back the line and
// cursor as they were before the last change of the line (a move is none,
// nor is a change that leaves the line as it was); characters typed one
// at a time (an Insert of one character), with nothing between them, are
// one change. Each line of the history has its own undo list while a line
// is edited, empty when the line is first recalled.
//
// Bell with nothing changed: Backward, WordBackward, DeleteBackward,
// Transpose and the kills back at the start of the line; Forward,
// WordForward, DeleteForward, the case changes and the kills forward at the
// end; Transpose with one character; Yank with nothing cut; YankPop but
// right after a Yank or YankPop; ClearLine on an empty line; Undo with
// nothing to undo; Older with no older line that begins as below, Newer at
// the line typed; Abort outside a search; Insert of nothing; a search that
// finds nothing (the line found before stays).
//
// Older and Newer go to the next line, older or newer, that begins with the
// text that stood before the cursor when the first of a run of them came
// (with the cursor at the start, every line; from a line found by a
// search, every line too), and Newer from the newest such line back to the
// line typed.
//
// Memory: an action for which no memory can be had changes nothing (the
// line, the cursor, the kill ring, the undo list and the history are as
// they were) and reports Bell; but an action that ends a search ends it
// before it is carried out.
class LineEditor {
 public:
  enum class Result {
    Done,  // carried out (which may be a move that changed nothing visible)
    Bell,  // nothing to do there (Left at the start, Up at the oldest line,
           // a search that finds nothing), or no memory: rings the bell
  };

  // Carries out `action`, one of the editing core's (actions.h), with
  // `text` for Insert (one character or a pasted text). During a search
  // (searching()), Insert extends the text sought, DeleteBackward shortens
  // it, Search finds an older line, Abort puts the line back as it was
  // before the search; any other action ends the search, leaving the line
  // found, and is then carried out: Older and Newer go on from the line
  // found. Inserting text finds the newest line from the line found on
  // that holds the text sought, the cursor at its last occurrence; Search
  // finds the next older line that holds it. An action of the front end's
  // returns Bell (a search ended).
  Result apply(Action action, std::string_view text = {});

  // The line, a copy of it. Throws std::bad_alloc.
  std::string text() const { return line_.str(); }
  // The line as it is kept, for drawing it without a copy.
  const LineText& line() const { return line_; }
  std::size_t cursor() const { return cursor_; }

  // What is shown before the line: `prompt`, or during a search the
  // search's own prompt, "(reverse-i-search)`PATTERN': " (with "failed "
  // first when nothing holds the pattern). Throws std::bad_alloc.
  std::string prompt(std::string_view prompt) const;
  bool searching() const { return search_.has_value(); }
  // Whether the last action went up or down the history.
  bool recalling() const { return last_ == Chain::Recall; }
  // The newest line entered that begins with `prefix` and is longer
  // (LineHistory::newestStartingWith).
  std::string_view enteredStartingWith(std::string_view prefix) const {
    return history_.newestStartingWith(prefix);
  }

  // Ends the search, if any, leaving the line found; then ends the editing
  // of the line: the line (unless empty, or the same as the newest) is
  // kept as the newest line of the history, every edit of a recalled line
  // is dropped, and editing begins again on an empty line. The kill ring
  // stays. Read text() first for the line entered. Without the memory to
  // keep it, the line is not kept, and editing begins again all the same.
  void enter();
  // Ctrl-C: the line is dropped, not kept in the history, and editing
  // begins again on an empty line (edits of recalled lines dropped too).
  void drop();

 private:
  // A change, for Undo: bytes [at, at + length) of the line were
  // `removed`, and the cursor stood at `cursor`, before it.
  struct Edit {
    std::size_t at;
    std::size_t length;
    std::string removed;
    std::size_t cursor;
  };
  // A cut of the kill ring: `front` (its bytes in reverse order, so that a
  // cut before it is added at the end) then `back`.
  struct Cut {
    std::string front;
    std::string back;
    // Throws std::bad_alloc.
    std::string text() const;
  };
  // Ctrl-R while it lasts.
  struct Search {
    std::string pattern;
    std::size_t line = 0;  // the line found, 0 while none is
    bool failed = false;
    std::string original;  // the line and cursor as they were before the search
    std::size_t originalCursor = 0;
  };
  // What an action was, for the one after it: whether typed characters
  // join the undo step before them, a kill joins the cut before it, and
  // YankPop may follow.
  enum class Chain { None, Typed, Kill, Yank, Recall };

  static constexpr std::size_t kKills = 16;  // the cuts the kill ring keeps

  Result carryOut(Action action, std::string_view text);
  Result searchStep(Action action, std::string_view text);
  Result insert(std::string_view text);
  Result moveTo(std::size_t at);
  Result kill(std::size_t from, std::size_t to);
  Result yank();
  Result yankPop();
  Result transpose();
  Result changeCase(Action action);
  Result undo();
  // Up or Down to the next line that begins with the text that stood before
  // the cursor at the first of a run of them.
  Result recallStartingWith(bool older);
  Result recall(std::size_t line);
  // Replaces bytes [from, to) of the line with `with` and puts the cursor
  // at `at`, an offset in the new line (or after the character that holds
  // it), as one undo step unless the line stays the same or `joins` adds it
  // to the step of the characters typed before; with `cut`, the bytes
  // replaced go to the kill ring. Throws std::bad_alloc, nothing changed.
  void change(std::size_t from, std::size_t to, std::string_view with, std::size_t at,
              bool joins = false, bool cut = false);
  // Shows the line found by the search for `pattern` from line `from`, or
  // marks the search failed. Throws std::bad_alloc, nothing changed.
  Result seek(std::string pattern, std::size_t from);
  // Ends the search, leaving the line found as the line edited. Throws
  // std::bad_alloc, the search going on.
  void endSearch();
  void beginAgain();

  LineText line_;
  std::size_t cursor_ = 0;
  LineHistory history_;
  std::vector<Cut> kills_;  // the kill ring, newest last
  std::vector<Edit> undo_;  // of the line edited, newest last
  // The undo lists of the other lines of the history, by line number, while
  // a line is edited.
  std::vector<std::vector<Edit>> undoOf_;
  std::optional<Search> search_;
  Chain last_ = Chain::None;    // the chain the last action left
  Chain now_ = Chain::None;     // the chain the action being carried out leaves
  std::size_t yankedFrom_ = 0;  // after Yank and YankPop: where the text put in starts
  std::size_t yanked_ = 0;      // and which cut it is, from the newest (0)
  std::string recallPrefix_;    // what the lines that Up and Down go to begin with
};

}  // namespace editor
