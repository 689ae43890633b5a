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
// line whole, with the cursor at its cell. It uses only CR, LF, ESC [ K,
// ESC [ J and the cursor moves ESC [ n A, ESC [ n B and ESC [ n C, which
// every terminal in use knows. Characters take console::columnsOf's
// columns: a wide character two (moved whole to the next row when only
// one column is left), a combining mark none, a control byte two, shown
// as ^X; a byte that is no part of a UTF-8 character is shown as U+FFFD.
//
// On a terminal that cannot (TERM=dumb), the line is kept on one row, as
// bash keeps it there: the part around the cursor that fits, redrawn with
// CR and spaces, no escape sequence.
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
  // from there, so that the next draw() draws the line once, whole, and
  // leaves no copy of it. Throws std::bad_alloc.
  std::string resized(std::size_t width);

  // The bytes that move the cursor from its cell in the last drawing to
  // the start of the row below the whole line (below the last row the line
  // takes), for what is written next: the line end of an entered line,
  // "^C", a list of candidates. The drawing is then forgotten: the next
  // draw() starts afresh at the cursor's place. Throws std::bad_alloc.
  std::string moveBelow();

  // Forgets the last drawing: the screen was cleared (Ctrl-L) or written
  // over, and the cursor stands at the start of a row.
  void forget();

 private:
  bool canMove_;
  // The helper who builds this class adds what it remembers of the last
  // drawing here.
};

}  // namespace terminal
