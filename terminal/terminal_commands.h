#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "console/stream.h"
#include "shell/command_source.h"
#include "shell/completion.h"

namespace terminal {

// Lines typed at a terminal, read through libedit: the usual editing keys,
// in whichever encoding the terminal sends them (terminal_keys.h); Up, Down
// and Ctrl-R through this session's lines (line_history.h, in memory only);
// Tab completing the word being typed, the candidates listed in columns
// below the line. Ctrl-C drops the line being typed, marks it "^C" and shows
// a fresh prompt on a new line. A line that holds bytes that are not UTF-8
// is refused with one line. While it runs, a resized window gets the line
// drawn again, and SIGTERM, SIGHUP and SIGQUIT put the terminal's mode back
// before they end the program. Linux only.
//
// REQUIRES: standard input and output are a terminal, and Ctrl-C is caught
// (catchInterrupts).
class TerminalCommands final : public shell::CommandSource {
 public:
  // Writes what it shows besides the editor's own line (the candidates of
  // Tab, the line end after Ctrl-C) to `out`, which is standard output and
  // must outlive this; Tab asks `complete`.
  TerminalCommands(console::Output& out, shell::Completer complete);
  ~TerminalCommands() override;
  TerminalCommands(const TerminalCommands&) = delete;
  TerminalCommands& operator=(const TerminalCommands&) = delete;

  Status next(std::string_view prompt, std::string_view& line) override;

 private:
  Status readLine(std::string_view& line);

  struct Editor;
  std::unique_ptr<Editor> editor_;
};

// Whether standard input and standard output are both a terminal.
bool atTerminal();

}  // namespace terminal
