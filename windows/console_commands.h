#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "console/stream.h"
#include "shell/command_source.h"
#include "shell/completion.h"
#include "windows/console_io.h"

namespace windows {

// Lines typed at a Windows console, edited in the console's own line mode
// (which keeps its own history for Up and Down): Tab completes the word
// before the cursor, listing the candidates below the line when several
// fit; Ctrl-C drops the line being typed and gives a fresh prompt on a new
// line. Text is UTF-8 for the program, whatever the console's code page.
class ConsoleCommands final : public shell::CommandSource {
 public:
  // `out` is the console's output, through `io`.
  ConsoleCommands(ConsoleIo& io, console::Output& out, shell::Completer complete)
      : io_(io), out_(out), complete_(std::move(complete)) {}

  Status next(std::string_view prompt, std::string_view& line) override;

 private:
  // Tab in `text` (the line with a Tab at the cursor): the completion
  // inserted there and shown, with the candidates listed below the line;
  // `text` becomes the line to read on from.
  bool completeAt(std::u16string& text, std::string_view prompt);

  ConsoleIo& io_;
  console::Output& out_;
  shell::Completer complete_;
  std::string line_;
};

}  // namespace windows
