#include <windows.h>

#include "console/interrupt.h"

namespace console {

namespace {

volatile LONG interruptsCame = 0;
HANDLE interruptSet = nullptr;  // set while a Ctrl-C is recorded

BOOL WINAPI onControl(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      InterlockedExchange(&interruptsCame, 1);
      SetEvent(interruptSet);
      return TRUE;
    case CTRL_CLOSE_EVENT:
      // The window is closing: the end of the input, with nothing to keep.
      ExitProcess(0);
    default:
      return FALSE;
  }
}

}  // namespace

void catchInterrupts() {
  interruptSet = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  SetConsoleCtrlHandler(onControl, TRUE);
}

bool takeInterrupt() noexcept {
  const bool came = InterlockedExchange(&interruptsCame, 0) != 0;
  if (interruptSet != nullptr) ResetEvent(interruptSet);
  return came;
}

void* interruptEvent() { return interruptSet; }

namespace {

volatile LONG endCame = 0;

// How long Ctrl-C waits for the program's own thread to end it: longer
// than any command takes (a play, about a second). A thread that does not
// come back in that time is waiting for input, its output written already,
// and the default handler after this one then ends the program.
constexpr DWORD kEndGraceMs = 2000;

BOOL WINAPI onEnding(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  InterlockedExchange(&endCame, 1);
  Sleep(kEndGraceMs);
  return FALSE;
}

}  // namespace

void catchEndingSignals() { SetConsoleCtrlHandler(onEnding, TRUE); }

bool endRequested() noexcept { return endCame != 0; }

int endSignalFd() { return -1; }

void wakeReads() noexcept {}

void endAsSignalled() {
  // As Ctrl-C ends a program that does not take it.
  if (endCame != 0) ExitProcess(STATUS_CONTROL_C_EXIT);
}

}  // namespace console
