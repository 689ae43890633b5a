#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "terminal/actions.h"
#include "terminal/line_history.h"

namespace terminal {

// The editing core of the terminal's line editor: the line being edited
// (UTF-8 bytes, which may hold bytes that are no part of a character), the
// cursor, the kill ring, undo, the history of the lines entered and the
// Ctrl-R search through it. It does no I/O: the front end hands it actions
// and draws what text(), cursor() and prompt() say.
//
// A character, for every move and deletion, is one code point with the
// combining marks (characters of no width, console::columnsOf) that follow
// it; a byte that is no part of a UTF-8 character is a character of its
// own. The cursor is a byte offset, always at the start of a character or
// at the end. Not thread-safe.
//
// Memory: an action for which no memory can be had changes nothing (the
// line, the cursor, the kill ring, the undo list and the history are as
// they were) and reports Bell.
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
  // found, and is then carried out. REQUIRES: `action` is the core's.
  Result apply(Action action, std::string_view text = {});

  const std::string& text() const { return text_; }
  std::size_t cursor() const { return cursor_; }

  // What is shown before the line: `prompt`, or during a search the
  // search's own prompt, "(reverse-i-search)`PATTERN': " (with "failed "
  // first when nothing holds the pattern).
  std::string prompt(std::string_view prompt) const;
  bool searching() const;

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
  std::string text_;
  std::size_t cursor_ = 0;
  LineHistory history_;
  // The helper who builds this class adds its kill ring, undo list and
  // search state here.
};

}  // namespace terminal
