#pragma once

#include <cstddef>
#include <string>
#include <string_view>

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

}  // namespace windows
