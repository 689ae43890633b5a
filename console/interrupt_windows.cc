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

void catchEndingSignals() {}

bool endRequested() noexcept { return false; }

void endAsSignalled() {}

}  // namespace console
