#include "windows/windows_console.h"

#include <windows.h>

#include <algorithm>

#include "console/interrupt.h"

namespace windows {

namespace {

// Whether a Ctrl-C is recorded, without taking it.
bool interruptPending() {
  const HANDLE set = static_cast<HANDLE>(console::interruptEvent());
  return set != nullptr && WaitForSingleObject(set, 0) == WAIT_OBJECT_0;
}

}  // namespace

// The console is read and written in UTF-16 (ReadConsoleW, WriteConsoleW)
// rather than switched to the UTF-8 code page: the code pages belong to the
// console, not to the program, and a program ended by force could not put
// them back for the shell that runs in it after.

bool atConsole() {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0 &&
         GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
}

WindowsConsoleIo::WindowsConsoleIo()
    : in_(GetStdHandle(STD_INPUT_HANDLE)), out_(GetStdHandle(STD_OUTPUT_HANDLE)) {}

ConsoleIo::Read WindowsConsoleIo::read(std::u16string& text) {
  static_assert(sizeof(wchar_t) == sizeof(char16_t));
  constexpr std::size_t kChunk = 4096;
  // The first read starts from `text`, its characters shown already; a line
  // longer than the buffer comes in further reads.
  std::size_t start = 0;
  auto initial = static_cast<ULONG>(text.size());
  for (;;) {
    text.resize(std::max(text.size(), start + initial) + kChunk);
    CONSOLE_READCONSOLE_CONTROL control{sizeof control, initial, 1UL << '\t', 0};
    DWORD got = 0;
    const BOOL ok = ReadConsoleW(in_, text.data() + start, static_cast<DWORD>(text.size() - start),
                                 &got, &control);
    const DWORD error = ok ? ERROR_SUCCESS : GetLastError();
    text.resize(start + got);
    if (error == ERROR_OPERATION_ABORTED || (ok && got == 0 && interruptPending()))
      return Read::Interrupted;
    if (!ok) return Read::Error;
    if (got == 0) return Read::End;
    if (text.back() == u'\n') return Read::Line;
    if (text.find(u'\t', start) != std::u16string::npos) return Read::Tab;
    start = text.size();  // the buffer was full: the line goes on
    initial = 0;
  }
}

bool WindowsConsoleIo::write(std::u16string_view text) {
  while (!text.empty()) {
    const auto count = static_cast<DWORD>(std::min<std::size_t>(text.size(), 16384));
    DWORD written = 0;
    if (!WriteConsoleW(out_, text.data(), count, &written, nullptr) || written == 0) return false;
    text.remove_prefix(written);
  }
  return true;
}

bool WindowsConsoleIo::interrupted() { return console::takeInterrupt(); }

std::size_t WindowsConsoleIo::width() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(out_, &info)) return 80;
  return static_cast<std::size_t>(std::max(1, info.srWindow.Right - info.srWindow.Left + 1));
}

}  // namespace windows
