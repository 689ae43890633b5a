#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "console/stream.h"
#include "main/command_source.h"
#include "main/completion.h"

namespace jukebox {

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

// The program's output at a console: its UTF-8 converted for the console's
// UTF-16 (bytes that are not UTF-8 shown as U+FFFD).
class ConsoleOutput final : public console::Output {
 public:
  explicit ConsoleOutput(ConsoleIo& io) : io_(io) {}
  void put(std::string_view bytes) override;
  bool failed() const override { return failed_; }

 private:
  ConsoleIo& io_;
  bool failed_ = false;
};

// Lines typed at a Windows console, edited in the console's own line mode
// (which keeps its own history for Up and Down): Tab completes the word
// before the cursor, listing the candidates below the line when several
// fit; Ctrl-C drops the line being typed and gives a fresh prompt on a new
// line. Text is UTF-8 for the program, whatever the console's code page.
class ConsoleCommands final : public CommandSource {
 public:
  // `out` is the console's output, through `io`.
  ConsoleCommands(ConsoleIo& io, console::Output& out, Completer complete)
      : io_(io), out_(out), complete_(std::move(complete)) {}

  Status next(std::string_view prompt, std::string_view& line) override;

 private:
  // Tab in `text` (the line with a Tab at the cursor): the completion
  // inserted there and shown, with the candidates listed below the line;
  // `text` becomes the line to read on from.
  bool completeAt(std::u16string& text, std::string_view prompt);

  ConsoleIo& io_;
  console::Output& out_;
  Completer complete_;
  std::string line_;
};

}  // namespace jukebox
