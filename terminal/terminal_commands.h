#pragma once

#include <memory>
#include <string_view>

#include "console/stream.h"
#include "editor/hints.h"
#include "shell/command_source.h"
#include "shell/completion.h"

namespace terminal {

// Lines typed at a terminal and edited there: the keys of keys.h, carried
// out by the editing core (line_editor.h: the line, the kill ring, undo, Up,
// Down and Ctrl-R through this session's lines) and drawn by renderer.h
// (TERM=dumb or no TERM: on one row). Tab inserts what the fitting words
// share; a second Tab in a row lists them below the line, asking first from
// 100 of them on. A paste is typed as it is, each of its line ends an
// Enter. Ctrl-C drops the line being typed, marks it "^C" below it and shows
// a fresh prompt. A line that holds bytes that are not UTF-8 is refused
// with one line, and kept in the history to be mended; a line to which a
// key could not be added for lack of memory is refused as TooLong. The
// terminal is in the editor's mode (no echo, a key at a time, pastes
// marked) only while a line is edited: it is put back while a command
// runs, at Ctrl-Z until the program goes on, and before SIGTERM, SIGHUP or
// SIGQUIT end the program. A resized window gets the line drawn again.
// Nothing is ever written to standard error, and no terminal database is
// read. Linux only.
//
class TerminalCommands final : public shell::CommandSource {
 public:
  // Writes everything it shows (the line, the candidates of Tab, "^C") to
  // `out`, which is standard output and must outlive this; Tab asks
  // `complete`. With `hints` (which must outlive this too) the line is
  // coloured and suggested as it is typed, unless NO_COLOR is set to
  // anything but nothing or the terminal cannot move its cursor (TERM=dumb
  // or no TERM). Throws std::bad_alloc.
  TerminalCommands(console::Output& out, shell::Completer complete, editor::Hints* hints = nullptr);
  ~TerminalCommands() override;
  TerminalCommands(const TerminalCommands&) = delete;
  TerminalCommands& operator=(const TerminalCommands&) = delete;

  Status next(std::string_view prompt, std::string_view& line) override;

 private:
  struct Editor;
  std::unique_ptr<Editor> editor_;
};

// Whether standard input and standard output are both a terminal.
bool atTerminal();

}  // namespace terminal
