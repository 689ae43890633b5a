#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "console/stream.h"
#include "main/command_source.h"
#include "main/completion.h"

namespace jukebox {

// Lines typed at a terminal, read through libedit: the usual editing keys,
// Up and Down through this session's lines (kept in memory only), and Tab
// completing the word being typed. Ctrl-C drops the line being typed and
// shows a fresh prompt on a new line. Linux only.
//
// REQUIRES: standard input and output are a terminal, and Ctrl-C is caught
// (catchInterrupts).
class TerminalCommands final : public CommandSource {
 public:
  // Writes what it shows besides the editor's own line (the candidates of
  // Tab, the line end after Ctrl-C) to `out`, which is standard output and
  // must outlive this; Tab asks `complete`.
  TerminalCommands(console::Output& out, Completer complete);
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

}  // namespace jukebox
