#pragma once

#include <memory>
#include <string_view>

#include "console/stream.h"
#include "editor/hints.h"
#include "shell/command_source.h"
#include "shell/completion.h"
#include "windows/console_io.h"

namespace windows {

// Lines typed at a Windows console and edited by the program's own line
// editor (editor/reader.h), as at a Linux terminal: the same keys, history,
// Ctrl-R, kill ring, undo and Tab's list below the line. The console is
// read raw, as key records (ReadConsoleInputW), each turned into the bytes
// that a terminal sends for its key (key_records.h), so that the editor's
// one decoder reads them; the editor's drawing is carried out by the
// console's own calls (console_drawing.h), with kVirtualTerminalProcessing
// and kDisableNewlineAutoReturn on for a wrap that waits at the right
// margin as a terminal's does. The keys that differ from a terminal's: Esc
// empties the line; Ctrl-Z first on a line, then Enter, is the end of the
// input (as for cmd.exe), the ^Z shown on the line; Ctrl-C, as a key or as
// the console's event, drops the line as at a terminal. The window's size
// is read from the window (not from the size records, which give the
// buffer's): as a line begins, and again when a wait for a key sees it
// changed (it looks every kSizePollMs, and at each size record), the line
// then drawn again.
//
// The console's modes and code pages are read before the first line; the
// editor's modes are set as each line begins (a program run meanwhile may
// have changed them) and those read first put back, exactly, once the line
// is read, whatever ends it; and should the window be closed while a line
// is edited. Where the console refuses the editor's output mode (Windows
// before 10), and when asked for (Mode::Cooked), lines are read in the
// console's own line mode instead (console_commands.h), the modes
// untouched. Not thread-safe.
class ConsoleEditor final : public shell::CommandSource {
 public:
  enum class Mode { Edit, Cooked };
  // How often a wait for a key looks at the window's size.
  static constexpr int kSizePollMs = 250;

  // Reads and writes through `io`; writes everything it shows to `out`, the
  // console's output through `io`; Tab asks `complete`. With `hints` the
  // line is coloured and suggested as it is typed. `io`, `out` and `hints`
  // must outlive this. Throws std::bad_alloc.
  ConsoleEditor(RawConsoleIo& io, console::Output& out, shell::Completer complete,
                editor::Hints* hints = nullptr, Mode mode = Mode::Edit);
  ~ConsoleEditor() override;
  ConsoleEditor(const ConsoleEditor&) = delete;
  ConsoleEditor& operator=(const ConsoleEditor&) = delete;

  Status next(std::string_view prompt, std::string_view& line) override;

 private:
  struct Editor;
  std::unique_ptr<Editor> editor_;
};

// The mode asked for by the environment: Cooked where JUKEBOX_COOKED_CONSOLE
// is 1 (a switch for the tests of the console's own line mode), else Edit.
// Portable.
ConsoleEditor::Mode modeAsked();

}  // namespace windows
