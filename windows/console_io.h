#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "windows/key_records.h"

namespace windows {

// The calls that ConsoleCommands makes to a Windows console: the real one
// (windows_console.h), or a fake in tests.
class ConsoleIo {
 public:
  enum class Read {
    Line,         // `text` holds a line and its line end
    Tab,          // Tab was pressed: `text` holds the line with a Tab at the cursor
    Interrupted,  // Ctrl-C ended the read before a line was entered
    End,          // the console has no more input
    Error,
  };

  virtual ~ConsoleIo() = default;

  // Reads in the console's own line mode, the line starting as `text` (its
  // characters already shown before the cursor), into `text`; it returns at
  // Enter, at Tab, or at Ctrl-C where the console ends the read then.
  virtual Read read(std::u16string& text) = 0;
  // Writes `text` at the cursor.
  virtual bool write(std::u16string_view text) = 0;
  // Whether Ctrl-C or Ctrl-Break came since the last call; clears the record.
  virtual bool interrupted() = 0;
  // The width of the console's window, in columns.
  virtual std::size_t width() = 0;
};

// The bits of the console's modes (GetConsoleMode) that the editor sets or
// clears; the others it keeps as it found them.
inline constexpr std::uint32_t kProcessedInput = 0x0001;        // Ctrl-C as an event
inline constexpr std::uint32_t kLineInput = 0x0002;             // reads return at Enter
inline constexpr std::uint32_t kEchoInput = 0x0004;             // keys shown as typed
inline constexpr std::uint32_t kWindowInput = 0x0008;           // size changes as records
inline constexpr std::uint32_t kVirtualTerminalInput = 0x0200;  // keys as xterm's bytes
inline constexpr std::uint32_t kProcessedOutput = 0x0001;       // control bytes acted on
inline constexpr std::uint32_t kWrapAtEolOutput = 0x0002;       // text wraps at the right margin
inline constexpr std::uint32_t kVirtualTerminalProcessing = 0x0004;  // escape sequences acted on
inline constexpr std::uint32_t kDisableNewlineAutoReturn = 0x0008;   // LF without CR; wrap waits

// The console's input and output modes and its two code pages, as read
// and put back whole.
struct ConsoleModes {
  std::uint32_t input = 0;
  std::uint32_t output = 0;
  std::uint32_t inputCodePage = 0;
  std::uint32_t outputCodePage = 0;
  friend bool operator==(const ConsoleModes&, const ConsoleModes&) = default;
};

// An input record of the console that the editor reads: a key's record
// (KEY_EVENT), or a change of the screen buffer's size (WINDOW_BUFFER_SIZE_EVENT).
struct ConsoleEvent {
  enum class Kind { Key, Resize };
  Kind kind = Kind::Key;
  KeyRecord key;  // for Key
};

// The console's window: its columns and rows (srWindow).
struct WindowSize {
  std::size_t columns = 80;
  std::size_t rows = 24;
  friend bool operator==(const WindowSize&, const WindowSize&) = default;
};

// The console's screen buffer as GetConsoleScreenBufferInfo gives it: its
// size, the cursor's cell, the window's first and last columns and rows
// (cells of the buffer, counted from 0, the last ones inside it), and the
// attributes (colours) that text is written in.
struct ScreenInfo {
  std::size_t columns = 80, rows = 24;
  std::size_t cursorColumn = 0, cursorRow = 0;
  std::size_t left = 0, top = 0, right = 79, bottom = 23;
  std::uint16_t attributes = 0x07;
  WindowSize window() const { return {right - left + 1, bottom - top + 1}; }
};

// The calls that ConsoleEditor makes to a Windows console besides those of
// ConsoleIo (whose line mode it falls back on): its modes, its input
// records and a wait for them, and its screen buffer: the cursor, blanks
// and colours. The real console (windows_console.h), or a fake in tests.
class RawConsoleIo : public ConsoleIo {
 public:
  enum class Wait {
    Input,      // input records wait to be read
    Interrupt,  // the console's Ctrl-C (or Ctrl-Break) event is recorded
    Timeout,
    Error,
  };

  // Reads the console's modes and code pages into `modes`; false when it
  // cannot (no console).
  virtual bool getModes(ConsoleModes& modes) = 0;
  // Sets the input mode, the output mode, the code pages; false when the
  // console refuses (an output mode with kVirtualTerminalProcessing, on a
  // console older than Windows 10).
  virtual bool setInputMode(std::uint32_t mode) = 0;
  virtual bool setOutputMode(std::uint32_t mode) = 0;
  virtual bool setCodePages(std::uint32_t input, std::uint32_t output) = 0;
  // The modes to put back should the program be ended while it has set its
  // own: when the console's window is closed (the system then ends the
  // program from another thread). Replaces those given before.
  virtual void keepForExit(const ConsoleModes& modes) = 0;

  // Waits up to `timeoutMs` milliseconds (REQUIRES: >= 0) for input
  // records or for a Ctrl-C recorded (the event of the console's Ctrl-C,
  // which comes apart from its records, under Wine); the Ctrl-C first
  // when both wait, so that it cuts in ahead of keys not yet read.
  virtual Wait wait(int timeoutMs) = 0;
  // Appends to `events` the key and size records waiting (other records
  // are dropped); appends nothing, at once, when none waits. False when the
  // console cannot be read.
  virtual bool readEvents(std::vector<ConsoleEvent>& events) = 0;
  // The screen buffer now; false when it cannot be had.
  virtual bool screenInfo(ScreenInfo& info) = 0;
  // Puts the cursor at `column` of `row` (REQUIRES: a cell of the buffer).
  virtual bool setCursor(std::size_t column, std::size_t row) = 0;
  // Blanks `count` cells from `column` of `row` on, row after row, in
  // `attributes`; the cursor stays (REQUIRES: cells of the buffer).
  virtual bool blank(std::size_t column, std::size_t row, std::size_t count,
                     std::uint16_t attributes) = 0;
  // The attributes that text is written in from now on.
  virtual bool setAttributes(std::uint16_t attributes) = 0;
};

}  // namespace windows
