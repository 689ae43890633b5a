#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace editor {

// How a part of the drawing is shown: in the terminal's own colours, dimmed
// (SGR 2, which reads on dark and light backgrounds alike), red or yellow.
enum class Style : std::uint8_t { Plain, Dim, Red, Yellow };

// Bytes [from, to) of the line shown in `style`.
struct Paint {
  std::size_t from, to;
  Style style;
  friend bool operator==(const Paint&, const Paint&) = default;
};

// What is drawn beside the line itself: its colours (REQUIRES: in order,
// not overlapping, within the line, each at a character's bounds) and a
// suggestion, drawn dimmed after the line, the cursor before it (REQUIRES:
// the cursor at the line's end when there is one). The suggestion is cut
// where it would take the screen's last row beyond the line's.
struct Extras {
  std::vector<Paint> paints;
  std::string_view suggestion;
};

// Draws the line being edited: from the prompt, the line, the cursor and
// the terminal's size it makes the bytes that show them, in place of what
// it drew last. No I/O: the front end writes the bytes.
//
// On a terminal that can move its cursor, the prompt and the line are laid
// out in rows of the terminal's width and the terminal wraps them itself
// (its automatic margins), so that the terminal knows the rows for one
// line: a copy of them off the screen is the line. Characters take
// console::columnsOf's columns: a wide character two, a combining mark none
// (it stays in the cell of the character before it), a control byte two,
// shown as ^X; a byte that is no part of a UTF-8 character is shown as
// U+FFFD, one column. A character of two columns never straddles rows:
// when only one column is left it goes to the next row whole and that
// column stays empty (a control byte's ^X leaves a space there). When the
// cursor is at the end of a text that fills its last row, it stands at the
// start of the row below, which the drawing takes too.
//
// Each part in a style of its own is written between its SGR sequence and
// SGR 0, so that no colour outlasts it.
//
// Each draw writes only what differs from the last drawing: the rows that
// differ, each from its first differing cell. Of a line taller than the
// screen, it draws only the rows that the screen holds, with the cursor's
// row among them; rows of the line that went into the terminal's
// scrollback are never pushed there again (the screen's rows are written
// over instead, when the cursor goes back to rows above the screen and
// down again). It uses only CR, LF, the cursor moves ESC [ n A, B, C, D
// and ESC [ K and ESC [ J, which every terminal in use knows, and never
// leaves a sequence between the wrap of a row and the text after it.
//
// On a terminal that cannot (TERM=dumb), the line is kept on one row, as
// bash keeps it there: the part of the prompt and the line around the
// cursor that fits in width - 1 columns, scrolled so that the cursor
// stands in its middle when it leaves it, redrawn with CR, the text and
// spaces over what was longer before, and the cursor placed by a CR and
// the text before it again. No escape sequence.
//
// Costs: a draw lays out the whole prompt and line (linear in their
// bytes) and builds and compares only the rows on the screen. Memory:
// every function that builds bytes throws std::bad_alloc when no memory
// can be had, the renderer unchanged. Not thread-safe.
class Renderer {
 public:
  // The height of a terminal that says none: no line is taller.
  static constexpr std::size_t kNoHeight = SIZE_MAX / 4;

  explicit Renderer(bool canMoveCursor) : canMove_(canMoveCursor) {}

  // The bytes that show `prompt` and the line, `first` then `second` (two
  // parts, neither splitting a UTF-8 character), with the cursor before
  // byte `cursor` of the line (REQUIRES: at a character's start, or the
  // end), on a terminal `width` columns wide and `height` rows high
  // (REQUIRES: both >= 1), in place of the last drawing, or from the
  // cursor's place when there is none (at the start of a row). Throws
  // std::bad_alloc, the renderer unchanged.
  std::string draw(std::string_view prompt, std::string_view first, std::string_view second,
                   std::size_t cursor, std::size_t width, std::size_t height = kNoHeight,
                   const Extras& extras = {});
  std::string draw(std::string_view prompt, std::string_view line, std::size_t cursor,
                   std::size_t width, std::size_t height = kNoHeight) {
    return draw(prompt, line, {}, cursor, width, height);
  }

  // The width changed to `width`: the bytes that put the cursor at the
  // first row of the last drawing as a terminal that joins and wraps its
  // rows again shows it (tmux, and most terminals in use), or at the
  // screen's top row, and clear from there, so that the next draw() draws
  // the line once, whole; the drawing is then forgotten. On the dumb
  // terminal, no bytes: the next draw() blanks what the row kept of the
  // old text, up to its last column. Throws std::bad_alloc.
  std::string resized(std::size_t width);

  // The bytes that move the cursor to the start of the row below the last
  // row of the line on the screen, for what is written next: the line end
  // of an entered line, "^C", a list of candidates (draw with the cursor at
  // the end first, so that the line's end is on the screen). On the dumb
  // terminal the row keeps the part of the line it shows. The drawing is
  // then forgotten: the next draw() starts afresh at the cursor's place.
  // No bytes when nothing is drawn. Throws std::bad_alloc.
  std::string moveBelow();

  // Forgets the last drawing: the screen was cleared (Ctrl-L) or written
  // over, and the cursor stands at the start of a row.
  void forget();

 private:
  // A row of the drawing: the bytes that draw it from its first column,
  // and where each of its characters (with the marks after it) begins in
  // them and on the screen.
  struct Row {
    struct Glyph {
      std::uint32_t at;      // in `bytes`
      std::uint32_t column;  // its first column
      Style style;
    };
    std::string bytes;
    std::vector<Glyph> glyphs;
    std::size_t columns = 0;
    bool wraps = false;  // the terminal joined it to the row below by its wrap
  };
  struct Layout;

  std::string drawRows(const Layout& layout, std::size_t width, std::size_t height);
  std::string drawRowsOrThrow(const Layout& layout, std::size_t width, std::size_t height);
  std::string drawOneRow(std::string_view prompt, std::string_view first, std::string_view second,
                         std::size_t cursor, std::size_t width);
  // Appends the moves that take the cursor to `column` of physical row
  // `row` (REQUIRES: a row the drawing has).
  void moveTo(std::string& out, std::size_t row, std::size_t column) const;
  // Appends the characters of `row` from its `from`th on, each in its style.
  static void appendRow(std::string& out, const Row& row, std::size_t from);

  bool canMove_;
  bool drawn_ = false;
  std::size_t width_ = 0;  // of the last drawing
  // Physical rows are counted from the first row of the drawing (where the
  // prompt began); the drawing has rows [0, used_), of which those from
  // used_ - height on are on the screen. Row i of the layout stands on
  // physical row i + offset_.
  std::size_t used_ = 0;
  long offset_ = 0;
  // The layout's rows below this one may go into the scrollback: those
  // above went there once.
  std::size_t pushable_ = 0;
  // What the screen shows, from physical row shownFrom_ on.
  std::size_t shownFrom_ = 0;
  std::vector<Row> shown_;
  // The layout's rows, and whether the last of them is the row below a
  // full one that the cursor stands on.
  std::size_t rows_ = 0;
  bool phantom_ = false;
  // Where the terminal's cursor is: a physical row, a column, and whether
  // it waits at the right margin to wrap.
  mutable std::size_t atRow_ = 0, atColumn_ = 0;
  mutable bool pending_ = false;
  // The columns before the cursor in the last drawing, for resized().
  std::size_t cursorCells_ = 0;
  // The dumb terminal's row: the column of the text where what it shows
  // begins, and the columns it shows.
  std::size_t windowStart_ = 0;
  std::size_t shownColumns_ = 0;
};

}  // namespace editor
