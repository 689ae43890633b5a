#include <windows.h>  // timeBeginPeriod too, from mmsystem.h

#include "mp/clock.h"

namespace mp {

namespace {

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

// A waitable timer that keeps to about a millisecond (Windows 10 1803 and
// later), or nullptr where the system refuses that flag.
HANDLE highResolutionTimer() {
  static const HANDLE timer = CreateWaitableTimerExW(
      nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION, TIMER_ALL_ACCESS);
  return timer;
}

}  // namespace

bool SteadyClock::sleepUntil(time_point deadline) {
  // The request to stop may come just before the wait as well as during it.
  while (stopRequested_ == nullptr || !stopRequested_()) {
    const auto left = deadline - now();
    if (left <= std::chrono::nanoseconds::zero()) return true;
    const HANDLE stop = static_cast<HANDLE>(stopEvent_);
    if (HANDLE timer = highResolutionTimer()) {
      LARGE_INTEGER due;
      due.QuadPart = -static_cast<LONGLONG>(
          std::chrono::duration_cast<std::chrono::nanoseconds>(left).count() / 100);  // relative
      const HANDLE events[] = {timer, stop};
      if (SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE)) {
        const DWORD woke = WaitForMultipleObjects(stop != nullptr ? 2 : 1, events, FALSE, INFINITE);
        if (woke == WAIT_OBJECT_0) return true;
        if (woke == WAIT_OBJECT_0 + 1) continue;  // asked to stop, it seems
      }
    }
    // The system's timer at its finest for the length of this wait.
    timeBeginPeriod(1);
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(deadline - now()).count();
    if (ms > 0) {
      if (stop != nullptr) {
        WaitForSingleObject(stop, static_cast<DWORD>(ms));
      } else {
        Sleep(static_cast<DWORD>(ms));
      }
    }
    timeEndPeriod(1);
  }
  return false;
}

}  // namespace mp
