#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "windows/console_commands.h"

namespace windows {

// Whether standard input and standard output are both a Windows console
// (not a pipe, not a file). Windows only.
bool atConsole();

// The console of standard input and standard output, read with ReadConsoleW
// in the console's line mode (Tab wakes the read) and written with
// WriteConsoleW: UTF-16 both ways, whatever the console's code pages.
// Windows only.
class WindowsConsoleIo final : public ConsoleIo {
 public:
  WindowsConsoleIo();

  Read read(std::u16string& text) override;
  bool write(std::u16string_view text) override;
  bool interrupted() override;
  std::size_t width() override;

 private:
  void* in_;
  void* out_;
};

}  // namespace windows
