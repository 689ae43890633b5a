#include <cerrno>
#include <ctime>

#include "mp/clock.h"

namespace mp {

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

}  // namespace mp
