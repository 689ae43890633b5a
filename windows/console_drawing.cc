/*
 * Turns a stream of text and escape sequences into console calls. deliver() splits the bytes:
 * plain runs go to text_, while a sequence gathers in held_ until its final byte, when perform()
 * carries it out through io_ or hands it to colour(). What is held lasts from one put to the next.
 * found_ and now_ follow the attributes, so begin() comes before the drawing and end() after it.
 */
#include "windows/console_drawing.h"

#include <algorithm>

namespace windows {

namespace {

constexpr char kEsc = '\x1b';

// The foreground colours of the console's attributes.
constexpr std::uint16_t kForeground = 0x0F;
constexpr std::uint16_t kDarkGrey = 0x08;
constexpr std::uint16_t kRed = 0x0C;
constexpr std::uint16_t kYellow = 0x0E;

bool isFinal(unsigned char byte) { return byte >= 0x40 && byte <= 0x7E; }

// The numbers of `parameters` ("n;m"), each 0 when left out, at most
// `count` of them; false when they hold anything but digits and ';'.
bool numbersOf(std::string_view parameters, std::size_t* numbers, std::size_t count) {
  // A number left out has no digit to set it, so zeros go in first: ";3" gives 0 and 3.
  std::fill(numbers, numbers + count, 0);
  std::size_t at = 0;
  for (const char c : parameters) {
    if (c == ';') {
      ++at;
    } else if (c >= '0' && c <= '9') {
      // Numbers past `count` are checked but not stored. The cap keeps a long run of digits from
      // overflowing.
      if (at < count) numbers[at] = std::min<std::size_t>(numbers[at] * 10 + (c - '0'), 99999);
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

void ConsoleDrawing::begin() {
  ScreenInfo info;
  // If the console gives no answer, the attributes known before stay in force.
  if (io_.screenInfo(info)) found_ = now_ = info.attributes;
  heldSize_ = 0;
  tooLong_ = false;
}

void ConsoleDrawing::end() {
  if (now_ != found_) io_.setAttributes(found_);
  now_ = found_;
  heldSize_ = 0;
  tooLong_ = false;
}

void ConsoleDrawing::writeText(std::string_view text) {
  if (!text.empty()) text_.put(text);
}

void ConsoleDrawing::deliver(std::string_view bytes) {
  std::size_t at = 0;
  while (at < bytes.size() && !text_.failed()) {
    if (heldSize_ > 0) {
      const auto byte = static_cast<unsigned char>(bytes[at]);
      if (byte < 0x20 || byte == 0x7F) {
        // A control byte cuts the sequence short; it is written as text.
        heldSize_ = 0;
        tooLong_ = false;
        // `at` has not moved, so the same byte is taken again outside a sequence: an ESC begins a
        // new one, an LF still becomes CR LF.
        continue;
      }
      ++at;
      if (heldSize_ < kLongest) {
        held_[heldSize_++] = static_cast<char>(byte);
      } else {
        // The byte is not kept, but reading goes on to the final byte, or the rest of the sequence
        // would show as text.
        tooLong_ = true;
      }
      // ESC [ ... final; ESC, bytes 0x20 to 0x2F, then a final byte; ESC and
      // one other byte.
      const bool csi = held_[1] == '[';
      // '[' lies in the range of final bytes itself, so without the size test ESC [ would end at
      // once.
      const bool whole = csi ? heldSize_ > 2 && isFinal(byte) : !(byte >= 0x20 && byte <= 0x2F);
      if (whole) {
        if (csi && !tooLong_) perform();
        heldSize_ = 0;
        tooLong_ = false;
      }
      continue;
    }
    const std::size_t next = bytes.find_first_of("\x1b\n", at);
    writeText(bytes.substr(at, next - at));
    if (next == std::string_view::npos) break;
    at = next + 1;
    if (bytes[next] == '\n') {
      writeText("\r\n");
    } else {
      held_[0] = kEsc;
      heldSize_ = 1;
    }
  }
  if (text_.failed()) fail();
}

void ConsoleDrawing::perform() {
  const char final = held_[heldSize_ - 1];
  // Without ESC, '[' and the final byte: the 6 bytes of ESC [ 2;3H leave "2;3".
  const std::string_view parameters(held_ + 2, heldSize_ - 3);
  if (final == 'm') {
    colour(parameters);
    return;
  }
  std::size_t numbers[2];
  ScreenInfo info;
  if (!numbersOf(parameters, numbers, 2) || !io_.screenInfo(info)) return;
  const std::size_t column = info.cursorColumn, row = info.cursorRow;
  switch (final) {
    case 'A':
    case 'B':
    case 'C':
    case 'D': {
      const std::size_t n = std::max<std::size_t>(numbers[0], 1);
      std::size_t toColumn = column, toRow = row;
      // Each move is tested against its edge first, since the unsigned differences would wrap for
      // a cursor outside the window.
      if (final == 'A' && row > info.top) toRow = row - std::min(n, row - info.top);
      if (final == 'B' && row < info.bottom) toRow = row + std::min(n, info.bottom - row);
      if (final == 'C' && column < info.right) toColumn = column + std::min(n, info.right - column);
      if (final == 'D' && column > info.left) toColumn = column - std::min(n, column - info.left);
      io_.setCursor(toColumn, toRow);
      break;
    }
    case 'H': {
      const std::size_t toRow =
          std::min(info.top + std::max<std::size_t>(numbers[0], 1) - 1, info.bottom);
      const std::size_t toColumn =
          std::min(info.left + std::max<std::size_t>(numbers[1], 1) - 1, info.right);
      io_.setCursor(toColumn, toRow);
      break;
    }
    case 'K':
      if (numbers[0] == 0) io_.blank(column, row, info.columns - column, now_);
      if (numbers[0] == 1) io_.blank(0, row, column + 1, now_);
      if (numbers[0] == 2) io_.blank(0, row, info.columns, now_);
      break;
    case 'J':
      if (numbers[0] == 0) {
        // A cursor below the window still blanks the rest of its own row. At column 4 of row 2,
        // with 10 columns and bottom row 4, the run is 6 + 10 * 2 = 26 cells.
        const std::size_t last = std::max(info.bottom, row);
        io_.blank(column, row, info.columns - column + info.columns * (last - row), now_);
      }
      if (numbers[0] == 1 && row >= info.top) {
        io_.blank(0, info.top, info.columns * (row - info.top) + column + 1, now_);
      }
      if (numbers[0] == 2) {
        io_.blank(0, info.top, info.columns * (info.bottom - info.top + 1), now_);
      }
      break;
    default:
      break;
  }
}

void ConsoleDrawing::colour(std::string_view parameters) {
  std::size_t numbers[8];
  if (!numbersOf(parameters, numbers, 8)) return;
  // One more than the semicolons, so an empty ESC [ m counts as a single 0 and resets the colours.
  // Numbers after the eighth are ignored.
  const std::size_t count = std::min<std::size_t>(
      8, static_cast<std::size_t>(std::count(parameters.begin(), parameters.end(), ';')) + 1);
  std::uint16_t attributes = now_;
  const auto foreground = [&](std::uint16_t colour) {
    // Only the low four bits change, so the background stays: red over 0x1F gives 0x1C.
    attributes = static_cast<std::uint16_t>((attributes & ~kForeground) | colour);
  };
  for (std::size_t i = 0; i < count; ++i) {
    switch (numbers[i]) {
      case 0:
        attributes = found_;
        break;
      case 2:
        foreground(kDarkGrey);
        break;
      case 31:
        foreground(kRed);
        break;
      case 33:
        foreground(kYellow);
        break;
      case 39:
        foreground(found_ & kForeground);
        break;
      default:
        break;
    }
  }
  // One call covers the whole sequence, and none is made when nothing changes. After a failed call
  // now_ keeps its value, so the next colour is tried again.
  if (attributes != now_ && io_.setAttributes(attributes)) now_ = attributes;
}

}  // namespace windows
