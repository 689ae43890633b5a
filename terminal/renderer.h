#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace terminal {

// Draws the line being edited: from the prompt, the line, the cursor and
// the terminal's width it makes the bytes that show them, in place of
// what it drew last. No I/O: the front end writes the bytes.
//
// On a terminal that can move its cursor, a line takes as many rows as it
// needs; every draw goes back to the first row of the last drawing,
// clears from there to the end of the screen and draws the prompt and the
// line whole, with the cursor at its cell. It uses only CR, LF, ESC [ J
// and the cursor moves ESC [ n A and ESC [ n C, which every terminal in
// use knows. Characters take console::columnsOf's columns: a wide
// character two, a combining mark none (it stays on the row of the
// character before it), a control byte two, shown as ^X; a byte that is
// no part of a UTF-8 character is shown as U+FFFD, one column. A
// character of two columns never straddles rows: when only one column is
// left it goes to the next row whole and that column stays empty.
//
// Each row ends with CR LF, never with the terminal's own wrap, and a
// text that fills its last row is followed by CR LF too, so the cursor
// is never left waiting at the right margin. A terminal that rejoins
// wrapped rows when it grows wider (tmux) therefore keeps the rows as
// they are, as xterm does. When the terminal grows narrower, xterm cuts
// rows and tmux splits them onto more rows: resized() goes up only the
// rows that a terminal which cuts them keeps, so that no row above the
// line is ever erased; a terminal that splits rows may then keep the head
// of the old drawing above the new one.
//
// On a terminal that cannot (TERM=dumb), the line is kept on one row, as
// bash keeps it there: the part of the prompt and the line around the
// cursor that fits in width - 1 columns, scrolled so that the cursor
// stands in its middle when it leaves it, redrawn with CR, the text and
// spaces over what was longer before, and the cursor placed by a CR and
// the text before it again. No escape sequence.
//
// Memory: every function that builds bytes throws std::bad_alloc when no
// memory can be had, the renderer unchanged. Not thread-safe.
class Renderer {
 public:
  explicit Renderer(bool canMoveCursor) : canMove_(canMoveCursor) {}

  // The bytes that show `prompt` and `line` with the cursor before byte
  // `cursor` of the line (REQUIRES: at a character's start, or the end),
  // on a terminal `width` columns wide (REQUIRES: width >= 1), in place of
  // the last drawing, or from the cursor's place when there is none (at
  // the start of a row). Throws std::bad_alloc, the renderer unchanged.
  std::string draw(std::string_view prompt, std::string_view line, std::size_t cursor,
                   std::size_t width);

  // The width changed to `width`: the bytes that put the cursor at the
  // first row of the last drawing, as the terminal now shows it, and clear
  // from there, so that the next draw() draws the line once, whole; the
  // drawing is then forgotten. On the dumb terminal, no bytes: the next
  // draw() blanks what the row kept of the old text, up to its last
  // column. Throws std::bad_alloc.
  std::string resized(std::size_t width);

  // The bytes that move the cursor from its cell in the last drawing to
  // the start of the row below the whole line (below the last row the line
  // takes), for what is written next: the line end of an entered line,
  // "^C", a list of candidates. On the dumb terminal the row keeps the
  // part of the line it shows. The drawing is then forgotten: the next
  // draw() starts afresh at the cursor's place. No bytes when nothing is
  // drawn. Throws std::bad_alloc.
  std::string moveBelow();

  // Forgets the last drawing: the screen was cleared (Ctrl-L) or written
  // over, and the cursor stands at the start of a row.
  void forget();

 private:
  std::string drawRows(std::string_view prompt, std::string_view line, std::size_t cursor,
                       std::size_t width);
  std::string drawOneRow(std::string_view prompt, std::string_view line, std::size_t cursor,
                         std::size_t width);

  bool canMove_;
  bool drawn_ = false;
  // Rows counted from the first row of the last drawing: the cursor's, and
  // the one below the line's text (where moveBelow() goes).
  std::size_t cursorRow_ = 0;
  std::size_t belowRow_ = 0;
  // The dumb terminal's row: the column of the text where what it shows
  // begins, and the columns it shows.
  std::size_t windowStart_ = 0;
  std::size_t shownColumns_ = 0;
};

}  // namespace terminal
