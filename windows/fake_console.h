#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "console/text.h"
#include "windows/console_io.h"
#include "windows/key_records.h"
#include "windows/utf16.h"

namespace windows {

// A Windows console for the tests. Its screen buffer is a grid of cells,
// one character each, that its calls change as a console does: text
// written at the cursor, the wrap at the right margin waiting for the next
// character (as with kDisableNewlineAutoReturn), CR, LF (a CR with it
// unless the output mode has kDisableNewlineAutoReturn), BS, the buffer
// scrolling up at its last row; the window is the whole buffer. Its input
// is a script: each step is what the next wait finds, records to read, the
// console's Ctrl-C event (set until interrupted() takes it), or a new size
// of the window (at a wait that times out). The script's end is an error. Its line mode
// (ConsoleIo::read) gives the lines of `cookedLines`, then the end.
class FakeConsole : public RawConsoleIo {
 public:
  struct Step {
    std::vector<ConsoleEvent> events;
    bool ctrlC = false;
    std::optional<WindowSize> resize;
  };

  FakeConsole(std::size_t columns, std::size_t rows) { resizeTo({columns, rows}); }

  // Input: records typed, the console's Ctrl-C event, the window's new
  // size, each found by a wait of its own.
  void type(std::vector<ConsoleEvent> events) {
    steps_.push_back({std::move(events), false, std::nullopt});
  }
  void pressCtrlC() { steps_.push_back({{}, true, std::nullopt}); }
  void resizeWindow(WindowSize size) { steps_.push_back({{}, false, size}); }
  std::deque<std::u16string> cookedLines;

  Read read(std::u16string& text) override {
    ++cookedReads;
    if (cookedLines.empty()) return Read::End;
    text += cookedLines.front() + u"\r\n";
    cookedLines.pop_front();
    return Read::Line;
  }
  bool interrupted() override { return std::exchange(interrupt_, false); }
  std::size_t width() override { return columns_; }

  Wait wait(int timeoutMs) override {
    modesAtWaits.push_back(modes);
    // The event stays set until interrupted() takes it, and comes first.
    if (interrupt_) return Wait::Interrupt;
    if (steps_.empty()) return Wait::Error;
    Step& step = steps_.front();
    if (step.ctrlC) {
      steps_.pop_front();
      interrupt_ = true;
      return Wait::Interrupt;
    }
    if (step.resize) {
      if (timeoutMs == 0) return Wait::Timeout;
      resizeTo(*step.resize);
      steps_.pop_front();
      return Wait::Timeout;
    }
    return Wait::Input;
  }
  bool readEvents(std::vector<ConsoleEvent>& events) override {
    if (!steps_.empty() && !steps_.front().ctrlC && !steps_.front().resize) {
      events.insert(events.end(), steps_.front().events.begin(), steps_.front().events.end());
      steps_.pop_front();
    }
    return true;
  }

  // Modes.
  ConsoleModes modes;
  bool refuseEscapes = false;  // an output mode with kVirtualTerminalProcessing fails
  std::vector<ConsoleModes> modesAtWaits;
  std::optional<ConsoleModes> exitModes;
  std::size_t modeCalls = 0, cookedReads = 0;

  bool getModes(ConsoleModes& got) override {
    got = modes;
    return true;
  }
  bool setInputMode(std::uint32_t mode) override {
    ++modeCalls;
    modes.input = mode;
    return true;
  }
  bool setOutputMode(std::uint32_t mode) override {
    ++modeCalls;
    if (refuseEscapes && (mode & kVirtualTerminalProcessing) != 0) return false;
    modes.output = mode;
    return true;
  }
  bool setCodePages(std::uint32_t input, std::uint32_t output) override {
    ++modeCalls;
    modes.inputCodePage = input;
    modes.outputCodePage = output;
    return true;
  }
  void keepForExit(const ConsoleModes& kept) override { exitModes = kept; }

  // The screen.
  std::string written;  // every character written, as UTF-8
  std::vector<std::uint16_t> attributesSet;
  std::size_t bells = 0;

  bool write(std::u16string_view text) override {
    const std::string utf8 = toUtf8(text);
    written += utf8;
    for (std::size_t at = 0; at < utf8.size();) {
      const console::Decoded c = console::decodeUtf8(utf8, at);
      at += c.length;
      put(c.valid ? c.c : console::kReplacement);
    }
    return true;
  }
  bool screenInfo(ScreenInfo& info) override {
    info.columns = columns_;
    info.rows = cells_.size();
    info.cursorColumn = column_;
    info.cursorRow = row_;
    info.left = info.top = 0;
    info.right = columns_ - 1;
    info.bottom = cells_.size() - 1;
    info.attributes = attributes_;
    return true;
  }
  bool setCursor(std::size_t column, std::size_t row) override {
    if (column >= columns_ || row >= cells_.size()) return false;
    column_ = column;
    row_ = row;
    pending_ = false;
    return true;
  }
  bool blank(std::size_t column, std::size_t row, std::size_t count, std::uint16_t) override {
    for (std::size_t i = row * columns_ + column; count > 0 && i < columns_ * cells_.size();
         ++i, --count) {
      cells_[i / columns_][i % columns_] = U' ';
    }
    return true;
  }
  bool setAttributes(std::uint16_t attributes) override {
    attributes_ = attributes;
    attributesSet.push_back(attributes);
    return true;
  }

  // The rows shown, each without the blanks at its end; the cursor.
  std::vector<std::string> rows() const {
    std::vector<std::string> shown;
    for (const std::u32string& row : cells_) {
      std::string text;
      for (const char32_t c : row) console::appendUtf8(text, c);
      shown.push_back(text.substr(0, text.find_last_not_of(' ') + 1));
    }
    return shown;
  }
  // The rows from the first that is not blank to the cursor's.
  std::vector<std::string> rowsToCursor() const {
    std::vector<std::string> shown = rows();
    shown.resize(row_ + 1);
    while (!shown.empty() && shown.front().empty()) shown.erase(shown.begin());
    return shown;
  }
  std::pair<std::size_t, std::size_t> cursor() const { return {column_, row_}; }
  // Writes `c` into every cell, the cursor where it was.
  void fill(char32_t c) {
    for (std::u32string& row : cells_) row.assign(columns_, c);
  }

 private:
  void resizeTo(WindowSize size) {
    columns_ = size.columns;
    cells_.resize(size.rows);
    for (std::u32string& row : cells_) row.resize(columns_, U' ');
    column_ = std::min(column_, columns_ - 1);
    row_ = std::min(row_, cells_.size() - 1);
  }
  void lineFeed() {
    if (row_ + 1 < cells_.size()) {
      ++row_;
    } else {
      cells_.erase(cells_.begin());
      cells_.emplace_back(columns_, U' ');
    }
  }
  void put(char32_t c) {
    if (c == U'\r') {
      column_ = 0;
      pending_ = false;
    } else if (c == U'\n') {
      lineFeed();
      if ((modes.output & kDisableNewlineAutoReturn) == 0) column_ = 0;
      pending_ = false;
    } else if (c == U'\a') {
      ++bells;
    } else if (c == U'\b') {
      if (column_ > 0 && !pending_) --column_;
      pending_ = false;
    } else {
      if (pending_) {
        column_ = 0;
        lineFeed();
        pending_ = false;
      }
      cells_[row_][column_] = c;
      if (column_ + 1 < columns_) {
        ++column_;
      } else {
        pending_ = true;
      }
    }
  }

  std::deque<Step> steps_;
  bool interrupt_ = false;
  std::vector<std::u32string> cells_;
  std::size_t columns_ = 0;
  std::size_t column_ = 0, row_ = 0;
  bool pending_ = false;
  std::uint16_t attributes_ = 0x07;
};

// The records of keys typed, for a script: each character's key going
// down, then up (its virtual key that of a letter or digit where it is one).
inline std::vector<ConsoleEvent> keysOf(std::u16string_view text) {
  std::vector<ConsoleEvent> events;
  for (const char16_t c : text) {
    std::uint16_t key = 0;
    if (c >= u'a' && c <= u'z') key = static_cast<std::uint16_t>(c - u'a' + 'A');
    if ((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u' ') key = c;
    if (c == u'\r') key = 0x0D;
    events.push_back({ConsoleEvent::Kind::Key, {true, 1, key, c, 0}});
    events.push_back({ConsoleEvent::Kind::Key, {false, 1, key, c, 0}});
  }
  return events;
}

// The record of a key with Ctrl held: `letter` ('A' to 'Z') going down.
inline ConsoleEvent ctrlKey(char letter) {
  const auto key = static_cast<std::uint16_t>(letter);
  return {ConsoleEvent::Kind::Key,
          {true, 1, key, static_cast<char16_t>(letter - 'A' + 1), kLeftCtrlPressed}};
}

}  // namespace windows
