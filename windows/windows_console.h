#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "windows/console_io.h"

namespace windows {

// Whether standard input and standard output are both a Windows console
// (not a pipe, not a file). Windows only.
bool atConsole();

// The console of standard input and standard output: read with ReadConsoleW
// in the console's line mode (Tab wakes the read), or raw, as input records
// (ReadConsoleInputW); written with WriteConsoleW: UTF-16 both ways,
// whatever the console's code pages; its screen buffer reached with the
// console's calls for the cursor, blanks and colours. Windows only.
class WindowsConsoleIo final : public RawConsoleIo {
 public:
  WindowsConsoleIo();

  Read read(std::u16string& text) override;
  bool write(std::u16string_view text) override;
  bool interrupted() override;
  std::size_t width() override;

  bool getModes(ConsoleModes& modes) override;
  bool setInputMode(std::uint32_t mode) override;
  bool setOutputMode(std::uint32_t mode) override;
  bool setCodePages(std::uint32_t input, std::uint32_t output) override;
  void keepForExit(const ConsoleModes& modes) override;
  Wait wait(int timeoutMs) override;
  bool readEvents(std::vector<ConsoleEvent>& events) override;
  bool screenInfo(ScreenInfo& info) override;
  bool setCursor(std::size_t column, std::size_t row) override;
  bool blank(std::size_t column, std::size_t row, std::size_t count,
             std::uint16_t attributes) override;
  bool setAttributes(std::uint16_t attributes) override;

 private:
  void* in_;
  void* out_;
};

}  // namespace windows
