#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "console/stream.h"
#include "windows/console_io.h"

namespace windows {

// The line editor's output at a Windows console, carried out by the
// console's own calls rather than handed to its escape sequences. Text
// goes to `text` (the console's output, ConsoleOutput) as it is, each LF
// as CR LF, as a terminal's output turns it; of the escape sequences,
// those that the editor writes (editor/renderer.h, the reader's Ctrl-L) are
// done through `io`, inside the window:
// - the cursor moves ESC [ n A, B, C and D (n is 1 when left out), and
//   ESC [ row ; column H from the window's top left cell (1 ; 1);
// - the blanks ESC [ K (to the end of the row; 1: from its start to the
//   cursor; 2: the whole row) and ESC [ J (to the end of the window's last
//   row; 1: from the window's top to the cursor; 2: the whole window);
// - the colours ESC [ ... m, over the attributes found at begin(): 0 those
//   again, 2 (dim) dark grey, 31 red, 33 yellow, 39 the foreground found;
//   others change nothing.
// Any other sequence is dropped, as is one longer than 32 bytes. A sequence
// may come in several puts. Wine 8, for one, accepts
// kVirtualTerminalProcessing and ignores it: it keeps a sequence's
// characters in the cells of its buffer and hands them to its terminal, so
// that its rows wrap early by their length (ESC [ J then 36 characters at
// 20 columns wrap after 17), and moves that it draws later replay them.
// Not thread-safe.
class ConsoleDrawing final : public console::Output {
 public:
  // `io` and `text` must outlive this.
  ConsoleDrawing(RawConsoleIo& io, console::Output& text) : io_(io), text_(text) {}

  // Takes the attributes that text is written in now as those that ESC [ m
  // puts back: as a line begins.
  void begin();
  // Puts back the attributes found at begin(), and drops a sequence cut
  // short: as a line ends.
  void end();

  void flush() override { text_.flush(); }

 private:
  static constexpr std::size_t kLongest = 32;

  void deliver(std::string_view bytes) override;
  void writeText(std::string_view text);
  // Carries out the sequence held (ESC [ parameters final).
  void perform();
  void move(char final, std::size_t n);
  void colour(std::string_view parameters);

  RawConsoleIo& io_;
  console::Output& text_;
  char held_[kLongest];  // the bytes of a sequence that has begun
  std::size_t heldSize_ = 0;
  bool tooLong_ = false;
  std::uint16_t found_ = 0x07, now_ = 0x07;
};

}  // namespace windows
