#include "terminal/renderer.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "console/text.h"

namespace terminal {

namespace {

// A character of the prompt or the line, as the renderer shows it.
struct Glyph {
  std::string_view bytes;  // where it stands in the prompt or the line
  std::size_t columns;
  bool valid;
};

Glyph glyphAt(std::string_view text, std::size_t at) {
  const console::Decoded decoded = console::decodeUtf8(text, at);
  return {text.substr(at, decoded.length), static_cast<std::size_t>(console::columnsOf(decoded.c)),
          decoded.valid};
}

void appendGlyph(std::string& out, const Glyph& glyph) {
  if (glyph.valid) {
    out += console::visible(glyph.bytes);
  } else {
    out += console::kReplacementUtf8;
  }
}

// ESC [ count letter: a cursor move of `count` rows or columns.
void appendMove(std::string& out, std::size_t count, char letter) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, count).ptr;
  out += "\x1b[";
  out.append(digits, end);
  out += letter;
}

}  // namespace

std::string Renderer::draw(std::string_view prompt, std::string_view line, std::size_t cursor,
                           std::size_t width) {
  return canMove_ ? drawRows(prompt, line, cursor, width) : drawOneRow(prompt, line, cursor, width);
}

std::string Renderer::drawRows(std::string_view prompt, std::string_view line, std::size_t cursor,
                               std::size_t width) {
  std::string out;
  if (drawn_) {
    if (cursorRow_ > 0) appendMove(out, cursorRow_, 'A');
    out += '\r';
  }
  out += "\x1b[J";

  std::size_t row = 0, column = 0;
  // Whether a character of `columns` starts the next row: it does not fit
  // in what is left of this one (the first character of a row stays).
  const auto breaks = [&](std::size_t columns) { return column > 0 && column + columns > width; };
  const auto put = [&](const Glyph& glyph) {
    if (glyph.columns > 0 && breaks(glyph.columns)) {
      out += "\r\n";
      ++row;
      column = 0;
    }
    appendGlyph(out, glyph);
    column += glyph.columns;
  };
  for (std::size_t at = 0; at < prompt.size();) {
    const Glyph glyph = glyphAt(prompt, at);
    put(glyph);
    at += glyph.bytes.size();
  }
  std::size_t cursorRow = 0, cursorColumn = 0;
  for (std::size_t at = 0;;) {
    const bool end = at == line.size();
    const Glyph glyph = end ? Glyph{{}, 1, true} : glyphAt(line, at);
    if (at == cursor) {
      // The cell of the character after the cursor, a combining mark's
      // or the end's as if it took one column.
      const bool next = breaks(std::max<std::size_t>(glyph.columns, 1));
      cursorRow = next ? row + 1 : row;
      cursorColumn = next ? 0 : column;
    }
    if (end) break;
    put(glyph);
    at += glyph.bytes.size();
  }
  std::size_t belowRow = row + 1;
  if (column >= width) {
    // The text fills its last row: the cursor leaves the right margin.
    out += "\r\n";
    belowRow = ++row;
    column = 0;
  }

  if (row > cursorRow) appendMove(out, row - cursorRow, 'A');
  if (cursorColumn != column) {
    out += '\r';
    if (cursorColumn > 0) appendMove(out, cursorColumn, 'C');
  }
  drawn_ = true;
  cursorRow_ = cursorRow;
  belowRow_ = belowRow;
  return out;
}

std::string Renderer::drawOneRow(std::string_view prompt, std::string_view line, std::size_t cursor,
                                 std::size_t width) {
  // The characters of the prompt and the line, and the column where each
  // begins (starts[i]), the end's last.
  std::vector<Glyph> glyphs;
  std::vector<std::size_t> starts;
  std::size_t cursorIndex = 0, column = 0;
  const auto collect = [&](std::string_view text, bool isLine) {
    for (std::size_t at = 0; at < text.size();) {
      if (isLine && at == cursor) cursorIndex = glyphs.size();
      const Glyph glyph = glyphAt(text, at);
      glyphs.push_back(glyph);
      starts.push_back(column);
      column += glyph.columns;
      at += glyph.bytes.size();
    }
    if (isLine && cursor == text.size()) cursorIndex = glyphs.size();
  };
  collect(prompt, false);
  collect(line, true);
  starts.push_back(column);

  const std::size_t room = width - 1;
  const std::size_t cursorColumn = starts[cursorIndex];
  // The first character that takes columns and begins at `from` or after
  // (the end when there is none): where what the row shows begins.
  const auto firstFrom = [&](std::size_t from) {
    std::size_t i = 0;
    while (i < glyphs.size() && (starts[i] < from || glyphs[i].columns == 0)) ++i;
    return i;
  };
  std::size_t first = firstFrom(drawn_ ? windowStart_ : 0);
  if (starts[first] > cursorColumn || cursorColumn - starts[first] > room) {
    first = firstFrom(cursorColumn > room / 2 ? cursorColumn - room / 2 : 0);
  }

  std::string out = "\r";
  std::size_t last = first;
  while (last < glyphs.size() && starts[last] + glyphs[last].columns - starts[first] <= room) {
    appendGlyph(out, glyphs[last]);
    ++last;
  }
  const std::size_t shown = starts[last] - starts[first];
  std::size_t at = shown;
  if (shownColumns_ > shown) {
    out.append(shownColumns_ - shown, ' ');
    at = shownColumns_;
  }
  if (at != cursorColumn - starts[first]) {
    // The text before the cursor again, with the marks that follow it (the
    // cell written again would lose them).
    std::size_t end = cursorIndex;
    while (end < last && glyphs[end].columns == 0) ++end;
    out += '\r';
    for (std::size_t i = first; i < end; ++i) appendGlyph(out, glyphs[i]);
  }
  drawn_ = true;
  windowStart_ = starts[first];
  shownColumns_ = shown;
  return out;
}

std::string Renderer::resized(std::size_t width) {
  if (!drawn_) return {};
  if (!canMove_) {
    // A narrower row keeps its first `width` columns: the next draw blanks
    // them all, the last too (a CR then leaves the right margin).
    shownColumns_ = std::min(shownColumns_, width);
    return {};
  }
  std::string out;
  if (cursorRow_ > 0) appendMove(out, cursorRow_, 'A');
  out += "\r\x1b[J";
  forget();
  return out;
}

std::string Renderer::moveBelow() {
  if (!drawn_) return {};
  std::string out = "\r";
  out.append(canMove_ ? belowRow_ - cursorRow_ : 1, '\n');
  forget();
  return out;
}

void Renderer::forget() {
  drawn_ = false;
  cursorRow_ = 0;
  belowRow_ = 0;
  windowStart_ = 0;
  shownColumns_ = 0;
}

}  // namespace terminal
