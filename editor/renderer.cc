#include "editor/renderer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <vector>

#include "console/text.h"

namespace editor {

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

constexpr std::string_view kStyleOn[] = {"\x1b[0m", "\x1b[2m", "\x1b[31m", "\x1b[33m"};
constexpr std::string_view kStyleOff = "\x1b[0m";

// ESC [ count letter: a cursor move of `count` rows or columns.
void appendMove(std::string& out, std::size_t count, char letter) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, count).ptr;
  out += "\x1b[";
  out.append(digits, end);
  out += letter;
}

}  // namespace

// The prompt, the line and its suggestion laid out in rows: where each row
// begins, and the cursor's cell.
struct Renderer::Layout {
  // Where a character begins: in which of the texts, at which byte.
  struct Place {
    std::size_t part;
    std::size_t at;
  };
  // The prompt, the line's two parts, the suggestion (as much as is drawn).
  std::array<std::string_view, 4> parts;
  const std::vector<Paint>& paints;
  std::size_t width;
  std::vector<Place> starts;  // of each row
  std::vector<bool> filled;   // whether a row ends with a space for a ^X that went on
  std::size_t rows = 0;       // with the row below a full one that the cursor stands on
  std::size_t textRows = 0;   // without it
  std::size_t cursorRow = 0, cursorColumn = 0;

  // Calls `glyph(place, bytes, columns)` for each code point from `from`
  // up to `to`.
  template <typename Visit>
  void walk(Place from, Place to, Visit&& glyph) const {
    for (std::size_t part = from.part; part < parts.size() && part <= to.part; ++part) {
      const std::string_view text = parts[part];
      std::size_t at = part == from.part ? from.at : 0;
      const std::size_t end = part == to.part ? to.at : text.size();
      while (at < end) {
        const console::Decoded d = console::decodeUtf8(text, at);
        glyph(Place{part, at}, Glyph{text.substr(at, d.length),
                                     static_cast<std::size_t>(console::columnsOf(d.c)), d.valid});
        at += d.length;
      }
    }
  }

  // The style of the code point at `at`.
  Style styleAt(Place at) const {
    if (at.part == 0) return Style::Plain;
    if (at.part == 3) return Style::Dim;
    const std::size_t offset = at.part == 1 ? at.at : parts[1].size() + at.at;
    const auto paint =
        std::upper_bound(paints.begin(), paints.end(), offset,
                         [](std::size_t value, const Paint& p) { return value < p.to; });
    return paint != paints.end() && paint->from <= offset ? paint->style : Style::Plain;
  }

  Layout(std::string_view prompt, std::string_view first, std::string_view second,
         std::size_t cursor, std::size_t columns, std::size_t height, const Extras& extras)
      : parts{prompt, first, second, extras.suggestion}, paints(extras.paints), width(columns) {
    starts.push_back({0, 0});
    filled.push_back(false);
    bool atCursor = false;
    const auto place = [&](std::size_t part, std::size_t at, std::size_t taking) {
      if (atCursor || part == 0) return;
      const std::size_t offset = part == 1 ? at : part == 2 ? first.size() + at : SIZE_MAX;
      if (offset != cursor && !(part == 3 && at == 0)) return;
      // The cell of the character after the cursor, a combining mark's or
      // the end's as if it took one column.
      atCursor = true;
      const bool next = column_ > 0 && column_ + std::max<std::size_t>(taking, 1) > width;
      cursorRow = next ? row_ + 1 : row_;
      cursorColumn = next ? 0 : column_;
    };
    walk({0, 0}, {2, second.size()}, [&](Place at, const Glyph& glyph) {
      place(at.part, at.at, glyph.columns);
      advance(at, glyph);
    });
    // The suggestion, cut where it would take the screen's last row beyond
    // the line's.
    const std::size_t lastRow = row_ + 1 < height ? height - 1 : row_;
    std::size_t shown = 0;
    bool cut = false;
    walk({3, 0}, {3, parts[3].size()}, [&](Place at, const Glyph& glyph) {
      if (cut) return;
      place(at.part, at.at, glyph.columns);
      if (glyph.columns > 0 && column_ > 0 && column_ + glyph.columns > width &&
          row_ + 1 > lastRow) {
        cut = true;
        return;
      }
      shown = at.at + glyph.bytes.size();
      advance(at, glyph);
    });
    parts[3] = parts[3].substr(0, shown);
    place(2, second.size(), 0);
    textRows = starts.size();
    rows = std::max(textRows, cursorRow + 1);
  }

  // Row `row` as the screen shows it. Throws std::bad_alloc.
  Row row(std::size_t row, std::size_t) const {
    Row shown;
    if (row >= textRows) return shown;
    const Place end = row + 1 < textRows ? starts[row + 1] : Place{3, parts[3].size()};
    walk(starts[row], end, [&](Place at, const Glyph& glyph) {
      if (glyph.columns > 0 || shown.glyphs.empty()) {
        shown.glyphs.push_back({static_cast<std::uint32_t>(shown.bytes.size()),
                                static_cast<std::uint32_t>(shown.columns), styleAt(at)});
      }
      appendGlyph(shown.bytes, glyph);
      shown.columns += glyph.columns;
    });
    if (filled[row]) {
      shown.glyphs.push_back({static_cast<std::uint32_t>(shown.bytes.size()),
                              static_cast<std::uint32_t>(shown.columns), Style::Plain});
      shown.bytes += ' ';
      shown.columns = width;
    }
    return shown;
  }

 private:
  // A character of `columns` goes on the row, or begins the next one.
  void advance(Place at, const Glyph& glyph) {
    if (glyph.columns == 0) return;
    if (column_ > 0 && column_ + glyph.columns > width) {
      // A ^X keeps to its row: a space fills the last column.
      filled.back() = glyph.valid && glyph.bytes.size() == 1 && column_ + 1 == width;
      starts.push_back(at);
      filled.push_back(false);
      ++row_;
      column_ = 0;
    }
    column_ += glyph.columns;
  }

  std::size_t row_ = 0, column_ = 0;
};

std::string Renderer::draw(std::string_view prompt, std::string_view first, std::string_view second,
                           std::size_t cursor, std::size_t width, std::size_t height,
                           const Extras& extras) {
  if (!canMove_) return drawOneRow(prompt, first, second, cursor, width);
  return drawRows(Layout(prompt, first, second, cursor, width, height, extras), width, height);
}

void Renderer::appendRow(std::string& out, const Row& row, std::size_t from) {
  Style now = Style::Plain;
  for (std::size_t g = from; g < row.glyphs.size(); ++g) {
    const Row::Glyph& glyph = row.glyphs[g];
    if (glyph.style != now) {
      if (now != Style::Plain) out += kStyleOff;
      if (glyph.style != Style::Plain) out += kStyleOn[static_cast<std::size_t>(glyph.style)];
      now = glyph.style;
    }
    const std::size_t end = g + 1 < row.glyphs.size() ? row.glyphs[g + 1].at : row.bytes.size();
    out.append(row.bytes, glyph.at, end - glyph.at);
  }
  if (now != Style::Plain) out += kStyleOff;
}

void Renderer::moveTo(std::string& out, std::size_t row, std::size_t column) const {
  if (pending_) {
    // Waiting at the margin, terminals differ in where the cursor is.
    out += '\r';
    atColumn_ = 0;
    pending_ = false;
  }
  if (row < atRow_) appendMove(out, atRow_ - row, 'A');
  if (row > atRow_) appendMove(out, row - atRow_, 'B');
  if (column != atColumn_) {
    if (column == 0) {
      out += '\r';
    } else if (column < atColumn_) {
      appendMove(out, atColumn_ - column, 'D');
    } else {
      appendMove(out, column - atColumn_, 'C');
    }
  }
  atRow_ = row;
  atColumn_ = column;
}

std::string Renderer::drawRows(const Layout& layout, std::size_t width, std::size_t height) {
  const std::size_t atRow = atRow_, atColumn = atColumn_;
  const bool pending = pending_;
  try {
    return drawRowsOrThrow(layout, width, height);
  } catch (...) {
    atRow_ = atRow;
    atColumn_ = atColumn;
    pending_ = pending;
    throw;
  }
}

std::string Renderer::drawRowsOrThrow(const Layout& layout, std::size_t width, std::size_t height) {
  std::string out;
  const bool kept = drawn_ && width == width_;
  std::size_t used = used_, pushable = pushable_;
  long offset = offset_;
  if (!kept) {
    if (drawn_) moveTo(out, static_cast<std::size_t>(std::max(0L, offset_)), 0);
    out += "\x1b[J";
    used = 1;
    offset = 0;
    pushable = 0;
    atRow_ = atColumn_ = 0;
    pending_ = false;
  }
  // What the screen showed, by physical row, and whether the terminal
  // joined each row to the next by its wrap.
  const auto before = [&](std::size_t p) -> const Row* {
    if (!kept || p < shownFrom_ || p - shownFrom_ >= shown_.size()) return nullptr;
    return &shown_[p - shownFrom_];
  };

  // The physical rows on the screen are [low, used): the cursor's row goes
  // among them; below them if the rows that then go into the scrollback
  // never went there, else at the bottom row, the rows of the layout
  // written over the screen's; above them, at the top row.
  const std::size_t low = used > height ? used - height : 0;
  const long cursorRow = static_cast<long>(layout.cursorRow);
  if (cursorRow + offset < static_cast<long>(low)) {
    offset = static_cast<long>(low) - cursorRow;
  } else if (cursorRow + offset >= static_cast<long>(low + height) &&
             static_cast<long>(low) - offset < static_cast<long>(pushable)) {
    offset = static_cast<long>(low + height - 1) - cursorRow;
  }
  const auto row = static_cast<std::size_t>(cursorRow + offset);
  // Down to the cursor's row, and the rest of the line while the screen has
  // room for it without scrolling.
  std::size_t grown = std::max(used, row + 1);
  const long end = offset + static_cast<long>(layout.rows);
  if (grown < height && end > static_cast<long>(grown)) {
    grown = std::min(height, static_cast<std::size_t>(end));
  }
  const std::size_t from = grown > height ? grown - height : 0;
  if (from > low) {
    pushable = std::max(pushable, static_cast<std::size_t>(static_cast<long>(from) - offset));
  }
  // The layout's row on physical row `p`, if any.
  const auto indexOf = [&](std::size_t p) { return static_cast<long>(p) - offset; };
  const auto inLayout = [&](long i) { return i >= 0 && i < static_cast<long>(layout.rows); };

  std::vector<Row> shown;
  shown.reserve(grown - from);
  for (std::size_t p = from; p < grown; ++p) {
    const long i = indexOf(p);
    shown.push_back(inLayout(i) ? layout.row(static_cast<std::size_t>(i), width) : Row{});
    const Row* old = p < used ? before(p) : nullptr;
    shown.back().wraps = old != nullptr && old->wraps;
  }
  // Rows that go into the scrollback as the drawing grows are written all
  // the same, for the scrollback: from the screen's first row.
  const std::size_t start = kept ? std::min(low, from) : 0;
  Row passing;
  const auto rowAt = [&](std::size_t p) -> const Row& {
    if (p >= from) return shown[p - from];
    passing = layout.row(static_cast<std::size_t>(indexOf(p)), width);
    return passing;
  };

  const Row empty;
  std::size_t usedNow = used;
  bool joined = false;  // whether the row above is joined to this one
  bool onward = false;  // the cursor stands where the row above ended, to wrap onto this one
  if (start > 0) {
    // The row above is off the screen: joined as it was, which no write
    // can change.
    const Row* above = before(start - 1);
    joined = above == nullptr || above->wraps;
  }
  for (std::size_t p = start; p < grown; ++p) {
    const long i = indexOf(p);
    // Whether the row above must be joined to this one: both are the
    // layout's, this one the line's or the cursor's row below a full one.
    const bool join = p > 0 && i > 0 && inLayout(i);
    const Row* old = p < used ? before(p) : nullptr;
    const Row& was = old != nullptr ? *old : empty;
    const Row& now = rowAt(p);
    if (p >= usedNow || (join && !joined)) {
      // Reached by the wrap of the row above: its last character again, if
      // the cursor is not at its end already.
      if (!onward) {
        const Row& above = p - 1 >= from ? shown[p - 1 - from]
                                         : layout.row(static_cast<std::size_t>(i - 1), width);
        if (above.glyphs.empty()) {
          moveTo(out, p - 1, 0);
          out += "\r\n";
        } else {
          const Row::Glyph last = above.glyphs.back();
          moveTo(out, p - 1, last.column);
          appendRow(out, above, above.glyphs.size() - 1);
        }
      }
      if (now.glyphs.empty()) {
        out += " \r";
      } else {
        appendRow(out, now, 0);
      }
      if (now.columns < was.columns) out += "\x1b[K";
      atRow_ = p;
      atColumn_ = now.columns;
      pending_ = now.columns >= width;
      usedNow = std::max(usedNow, p + 1);
    } else {
      std::size_t g = 0;
      const auto bytesOf = [](const Row& r, std::size_t k) {
        const std::size_t to = k + 1 < r.glyphs.size() ? r.glyphs[k + 1].at : r.bytes.size();
        return std::string_view(r.bytes).substr(r.glyphs[k].at, to - r.glyphs[k].at);
      };
      while (g < now.glyphs.size() && g < was.glyphs.size() &&
             now.glyphs[g].column == was.glyphs[g].column &&
             now.glyphs[g].style == was.glyphs[g].style && bytesOf(now, g) == bytesOf(was, g)) {
        ++g;
      }
      const bool same =
          g == now.glyphs.size() && g == was.glyphs.size() && now.columns == was.columns;
      // A row joined to this one by the terminal that the line now ends on:
      // clearing this row from its first column parts them. A row above the
      // screen stays as it is: it may be the line's own again later.
      const bool part = joined && !join && p > start;
      if (same && !part) {
        joined = was.wraps;
        onward = false;
        continue;
      }
      // The row the cursor stands on below a full one keeps a space in its
      // first column: a terminal that clears a row from its first column
      // parts it from the row above.
      const bool below = now.glyphs.empty() && join;
      const std::size_t column = part || below           ? 0
                                 : g < now.glyphs.size() ? now.glyphs[g].column
                                                         : now.columns;
      const bool writes = below || g < now.glyphs.size();
      if (!(onward && column == 0 && writes)) moveTo(out, p, column);
      if (part) {
        out += "\x1b[K";
        g = 0;
      }
      if (below) {
        out += ' ';
        if (was.columns > 1) out += "\x1b[K";
        out += '\r';
      } else {
        appendRow(out, now, g);
        if (now.columns < was.columns && !part) out += "\x1b[K";
      }
      atRow_ = p;
      atColumn_ = now.columns;
      pending_ = now.columns >= width;
    }
    if (p > from) shown[p - 1 - from].wraps = join;  // as written now
    // The next row goes on from here by the terminal's wrap when this one
    // was written to its end and the line goes on.
    onward = atRow_ == p && atColumn_ == now.columns && now.columns + 2 > width && inLayout(i + 1);
    joined = was.wraps;
  }
  moveTo(out, row, layout.cursorColumn);

  drawn_ = true;
  width_ = width;
  used_ = usedNow;
  offset_ = offset;
  pushable_ = pushable;
  shownFrom_ = from;
  shown_ = std::move(shown);
  rows_ = layout.rows;
  phantom_ = layout.rows > layout.textRows;
  cursorCells_ = layout.cursorRow * width + layout.cursorColumn;
  return out;
}

std::string Renderer::drawOneRow(std::string_view prompt, std::string_view before,
                                 std::string_view after, std::size_t cursor, std::size_t width) {
  std::string joined;
  std::string_view line = before;
  if (!after.empty()) {
    joined.reserve(before.size() + after.size());
    joined.append(before).append(after);
    line = joined;
  }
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
  // The terminal wraps the joined rows again at the new width: the cursor
  // stands as many rows below the first as its cells before it fill.
  std::string out;
  const std::size_t up = cursorCells_ / width;
  if (up > 0) appendMove(out, up, 'A');
  out += "\r\x1b[J";
  forget();
  return out;
}

std::string Renderer::moveBelow() {
  if (!drawn_) return {};
  std::string out;
  if (!canMove_) {
    out = "\r\n";
  } else {
    // Below the line's last row on the screen; the row the cursor stood on
    // below a full one is where the rest goes, parted from the line.
    const long last = std::min(offset_ + static_cast<long>(rows_), static_cast<long>(used_)) - 1;
    const auto below = static_cast<std::size_t>(std::max(last, static_cast<long>(shownFrom_)));
    out += '\r';
    atColumn_ = 0;
    pending_ = false;
    moveTo(out, below, 0);
    out += phantom_ ? "\x1b[K" : "\n";
  }
  forget();
  return out;
}

void Renderer::forget() {
  drawn_ = false;
  used_ = 0;
  offset_ = 0;
  pushable_ = 0;
  shownFrom_ = 0;
  shown_.clear();
  rows_ = 0;
  phantom_ = false;
  atRow_ = atColumn_ = 0;
  pending_ = false;
  cursorCells_ = 0;
  windowStart_ = 0;
  shownColumns_ = 0;
}

}  // namespace editor
