#include "mp/clock.h"

#ifdef _WIN32
#include <windows.h>  // timeBeginPeriod too, from mmsystem.h
#else
#include <cerrno>
#include <ctime>
#endif

namespace mp {

Clock::time_point SteadyClock::now() { return std::chrono::steady_clock::now(); }

#ifdef _WIN32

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

#else

bool SteadyClock::sleepUntil(time_point deadline) {
  // The steady clock is CLOCK_MONOTONIC on Linux.
  const auto since =
      std::chrono::duration_cast<std::chrono::nanoseconds>(deadline.time_since_epoch());
  timespec until{};
  until.tv_sec = static_cast<time_t>(since.count() / 1000000000);
  until.tv_nsec = static_cast<long>(since.count() % 1000000000);
  // The request to stop may come just before the wait as well as during it.
  while (stopRequested_ == nullptr || !stopRequested_()) {
    if (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) != EINTR) return true;
  }
  return false;
}

#endif

}  // namespace mp
