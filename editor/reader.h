#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "console/stream.h"
#include "editor/frontend.h"
#include "editor/hints.h"
#include "editor/keys.h"
#include "editor/line_editor.h"
#include "editor/pager.h"
#include "editor/renderer.h"
#include "shell/completion.h"

namespace editor {

// Reads lines at a console, edited: the keys of keys.h, carried out by the
// editing core (line_editor.h: the line, the kill ring, undo, Up, Down and
// Ctrl-R through this session's lines) and drawn by renderer.h (on one row
// where the console cannot move its cursor). Tab inserts what the fitting
// words share (no space after a word where one follows the cursor); a
// second Tab in a row lists them below the line (pager.h). A paste is typed
// as it is, each of its line ends (CR, LF or CR LF) an Enter; so is a CR LF
// that comes at once outside a paste (a LF after the line was drawn again
// is an Enter of its own). Ctrl-C drops
// the line being typed, marks it "^C" below it and begins a fresh one. A
// line that holds bytes that are not UTF-8 is refused with one line, and
// kept in the history to be mended; a line to which a key could not be
// added for lack of memory is refused as TooLong. Drawing waits while more
// input is waiting. The history and the kill ring last from line to line.
//
// With Hints, the line is drawn in the colours they give, and while the
// cursor is at the end of the line the rest of a likely line is drawn
// after it, dimmed: the newest line entered that begins with the line and
// is longer, else the rest of the word that Tab would offer first. Right
// (Ctrl-F), End and Ctrl-E take the whole suggestion, Alt-F and Ctrl-Right
// its next word; any other key keeps it while the line still begins it, or
// drops it; Up and Down drop it while they go through the history. It is found once a drawing, not
// at each key. Enter and Ctrl-C draw the line once more without it, so that what stays on the
// screen is the line. Not thread-safe.
class Reader {
 public:
  enum class Outcome {
    Line,     // line() holds the line entered
    TooLong,  // a key of the line could not be kept for lack of memory: dropped
    End,      // the input ended (Ctrl-D on an empty line, or its end)
    Error,    // the input cannot be read, or the output written
  };

  // Writes everything it shows to `out`; Tab asks `complete`. All outlive
  // this. Throws std::bad_alloc.
  // `hints`, when given, must outlive this too.
  Reader(Frontend& frontend, console::Output& out, shell::Completer complete, bool canMoveCursor,
         Hints* hints = nullptr);
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;

  // Edits a line after `prompt` until it is entered, or the input ends.
  Outcome readLine(std::string_view prompt);
  // The line entered last; valid until the next readLine().
  const std::string& line() const { return line_; }

 private:
  void write(std::string_view bytes);
  void bell() { write("\a"); }
  // With `atEnd`, the cursor drawn at the line's end, for what goes below
  // it; with `entering`, the line's last word complete too.
  void draw(bool atEnd = false, bool entering = false);
  // What is drawn beside the line: its colours, and the suggestion unless
  // the line is drawn for what goes below it. Empty when there is no memory
  // for it.
  Extras extras(bool below, bool entering);
  // The suggestion drawn with the line last (after the cursor), if any.
  std::string_view suggestion() const;
  void moveBelow(bool entering = false);
  void takeSize();
  void takeResize();
  void takeEvents();
  void dropLine();
  void beginLine(bool keepPaste);
  void clearPasted();
  void edit(Action action, std::string_view text = {});
  enum class Step { Editing, Line, TooLong, End, Error };
  Step typePasted();
  Step act(Key& key);
  Step enter();
  void completeWord(bool secondTab);
  // Right, End: the whole suggestion typed; Alt-F: its next word.
  void takeSuggestion(bool word);

  Frontend& frontend_;
  console::Output& out_;
  shell::Completer complete_;
  KeyDecoder keys_;
  LineEditor editor_;
  Renderer renderer_;
  Pager pager_;
  Frontend::Size size_;
  std::string_view prompt_;
  std::string line_;    // the line handed out last
  std::string pasted_;  // what a paste holds after the line end it had, typed next
  std::size_t pastedAt_ = 0;
  bool lineCut_ = false;  // a key could not be added for lack of memory
  bool lastTab_ = false;  // the key before was Tab
  bool dirty_ = true;     // the line changed since it was last drawn
  bool afterCR_ = false;  // the key before was Enter by CR, with nothing drawn since
  bool canMove_;
  Hints* hints_;
  std::string suggested_;    // the whole line suggested, while the line begins it
  bool suggesting_ = false;  // the last drawing showed the rest of suggested_
};

}  // namespace editor
