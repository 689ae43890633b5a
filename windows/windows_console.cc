#include "windows/windows_console.h"

#include <windows.h>

#include <algorithm>

#include "console/interrupt.h"

namespace windows {

static_assert(kProcessedInput == ENABLE_PROCESSED_INPUT && kLineInput == ENABLE_LINE_INPUT &&
              kEchoInput == ENABLE_ECHO_INPUT && kWindowInput == ENABLE_WINDOW_INPUT &&
              kVirtualTerminalInput == ENABLE_VIRTUAL_TERMINAL_INPUT);
static_assert(kProcessedOutput == ENABLE_PROCESSED_OUTPUT &&
              kWrapAtEolOutput == ENABLE_WRAP_AT_EOL_OUTPUT &&
              kVirtualTerminalProcessing == ENABLE_VIRTUAL_TERMINAL_PROCESSING &&
              kDisableNewlineAutoReturn == DISABLE_NEWLINE_AUTO_RETURN);
static_assert(kRightAltPressed == RIGHT_ALT_PRESSED && kLeftAltPressed == LEFT_ALT_PRESSED &&
              kRightCtrlPressed == RIGHT_CTRL_PRESSED && kLeftCtrlPressed == LEFT_CTRL_PRESSED &&
              kShiftPressed == SHIFT_PRESSED && kEnhancedKey == ENHANCED_KEY);

namespace {

// The modes put back when the console's window is closed, set once before
// the first line is edited and read by the handler, on the thread the
// system calls it on.
volatile LONG exitModesKept = 0;
volatile LONG exitModes[4] = {};

BOOL WINAPI putModesBackAtClose(DWORD event) {
  if ((event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT) &&
      exitModesKept != 0) {
    SetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), static_cast<DWORD>(exitModes[0]));
    SetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), static_cast<DWORD>(exitModes[1]));
    SetConsoleCP(static_cast<UINT>(exitModes[2]));
    SetConsoleOutputCP(static_cast<UINT>(exitModes[3]));
  }
  return FALSE;  // the handler registered before this one ends the program
}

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
  ScreenInfo info;
  return screenInfo(info) ? info.window().columns : 80;
}

bool WindowsConsoleIo::getModes(ConsoleModes& modes) {
  DWORD input = 0, output = 0;
  if (!GetConsoleMode(in_, &input) || !GetConsoleMode(out_, &output)) return false;
  modes = {input, output, GetConsoleCP(), GetConsoleOutputCP()};
  return true;
}

bool WindowsConsoleIo::setInputMode(std::uint32_t mode) { return SetConsoleMode(in_, mode) != 0; }

bool WindowsConsoleIo::setOutputMode(std::uint32_t mode) { return SetConsoleMode(out_, mode) != 0; }

bool WindowsConsoleIo::setCodePages(std::uint32_t input, std::uint32_t output) {
  // Only where they differ: at each line, nothing is asked of a console
  // whose code pages stayed as they were.
  bool set = true;
  if (GetConsoleCP() != input) set = SetConsoleCP(input) != 0;
  if (GetConsoleOutputCP() != output) set = SetConsoleOutputCP(output) != 0 && set;
  return set;
}

void WindowsConsoleIo::keepForExit(const ConsoleModes& modes) {
  InterlockedExchange(&exitModes[0], static_cast<LONG>(modes.input));
  InterlockedExchange(&exitModes[1], static_cast<LONG>(modes.output));
  InterlockedExchange(&exitModes[2], static_cast<LONG>(modes.inputCodePage));
  InterlockedExchange(&exitModes[3], static_cast<LONG>(modes.outputCodePage));
  // The system calls the handler registered last first: this one, before
  // catchInterrupts' handler, which ends the program at the window's close.
  if (InterlockedExchange(&exitModesKept, 1) == 0) SetConsoleCtrlHandler(putModesBackAtClose, TRUE);
}

RawConsoleIo::Wait WindowsConsoleIo::wait(int timeoutMs) {
  // Of the handles set, the wait gives the first: the Ctrl-C's event first.
  const auto set = static_cast<HANDLE>(console::interruptEvent());
  HANDLE handles[2];
  DWORD count = 0;
  if (set != nullptr) handles[count++] = set;
  handles[count++] = in_;
  const DWORD got = WaitForMultipleObjects(count, handles, FALSE, static_cast<DWORD>(timeoutMs));
  if (got == WAIT_TIMEOUT) return Wait::Timeout;
  if (got >= WAIT_OBJECT_0 && got < WAIT_OBJECT_0 + count) {
    return handles[got - WAIT_OBJECT_0] == set ? Wait::Interrupt : Wait::Input;
  }
  return Wait::Error;
}

bool WindowsConsoleIo::readEvents(std::vector<ConsoleEvent>& events) {
  DWORD waiting = 0;
  if (!GetNumberOfConsoleInputEvents(in_, &waiting)) return false;
  if (waiting == 0) return true;
  INPUT_RECORD records[128];
  DWORD got = 0;
  if (!ReadConsoleInputW(in_, records, std::min<DWORD>(waiting, std::size(records)), &got))
    return false;
  for (DWORD i = 0; i < got; ++i) {
    const INPUT_RECORD& record = records[i];
    if (record.EventType == KEY_EVENT) {
      const KEY_EVENT_RECORD& key = record.Event.KeyEvent;
      events.push_back({ConsoleEvent::Kind::Key,
                        {key.bKeyDown != 0, key.wRepeatCount, key.wVirtualKeyCode,
                         static_cast<char16_t>(key.uChar.UnicodeChar), key.dwControlKeyState}});
    } else if (record.EventType == WINDOW_BUFFER_SIZE_EVENT) {
      events.push_back({ConsoleEvent::Kind::Resize, {}});
    }
  }
  return true;
}

bool WindowsConsoleIo::screenInfo(ScreenInfo& info) {
  CONSOLE_SCREEN_BUFFER_INFO got{};
  if (!GetConsoleScreenBufferInfo(out_, &got)) return false;
  const auto cells = [](SHORT n) { return static_cast<std::size_t>(std::max<SHORT>(n, 0)); };
  info.columns = std::max<std::size_t>(cells(got.dwSize.X), 1);
  info.rows = std::max<std::size_t>(cells(got.dwSize.Y), 1);
  info.cursorColumn = cells(got.dwCursorPosition.X);
  info.cursorRow = cells(got.dwCursorPosition.Y);
  info.left = cells(got.srWindow.Left);
  info.top = cells(got.srWindow.Top);
  info.right = std::max(info.left, cells(got.srWindow.Right));
  info.bottom = std::max(info.top, cells(got.srWindow.Bottom));
  info.attributes = got.wAttributes;
  return true;
}

bool WindowsConsoleIo::setCursor(std::size_t column, std::size_t row) {
  const COORD at{static_cast<SHORT>(column), static_cast<SHORT>(row)};
  return SetConsoleCursorPosition(out_, at) != 0;
}

bool WindowsConsoleIo::blank(std::size_t column, std::size_t row, std::size_t count,
                             std::uint16_t attributes) {
  const COORD at{static_cast<SHORT>(column), static_cast<SHORT>(row)};
  DWORD done = 0;
  const auto cells = static_cast<DWORD>(count);
  return FillConsoleOutputCharacterW(out_, L' ', cells, at, &done) != 0 &&
         FillConsoleOutputAttribute(out_, attributes, cells, at, &done) != 0;
}

bool WindowsConsoleIo::setAttributes(std::uint16_t attributes) {
  return SetConsoleTextAttribute(out_, attributes) != 0;
}

}  // namespace windows
