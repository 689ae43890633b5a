#pragma once

#include <chrono>

namespace mp {

// Where a play takes its time from: the steady clock in the program, a fake
// one in tests, so that a play can run in no real time.
class Clock {
 public:
  using time_point = std::chrono::steady_clock::time_point;

  virtual ~Clock() = default;

  virtual time_point now() = 0;
  // Returns at `deadline` or soon after, and at once when it has passed:
  // true. Returns false, possibly earlier, when the user asked to stop
  // (Ctrl-C at a terminal).
  virtual bool sleepUntil(time_point deadline) = 0;
};

// The real steady clock and a real sleep. On Windows a sleep ends within
// about a millisecond of its deadline (a high-resolution timer), not the
// system's default 15.6 ms.
class SteadyClock final : public Clock {
 public:
  // Whether the user asked to stop since it was last asked; it clears the
  // request.
  using StopRequested = bool (*)() noexcept;

  // A sleep ends with false when `stopRequested` says so: checked before it
  // and, on Linux, when a signal cuts it short; on Windows, when
  // `stopEvent` (an event HANDLE) is set. Without it, every sleep runs to
  // its deadline.
  explicit SteadyClock(StopRequested stopRequested = nullptr, void* stopEvent = nullptr)
      : stopRequested_(stopRequested), stopEvent_(stopEvent) {}

  time_point now() override;
  bool sleepUntil(time_point deadline) override;

 private:
  StopRequested stopRequested_;
  [[maybe_unused]] void* stopEvent_;  // Windows only
};

}  // namespace mp
