#pragma once

#include <vector>

#include "mp/clock.h"

namespace mp {

// A clock for tests: time moves only when somebody sleeps, straight to the
// deadline (plus `oversleep`, to act like a late wake-up). Every deadline
// asked for is recorded.
class FakeClock final : public Clock {
 public:
  explicit FakeClock(std::chrono::nanoseconds oversleep = {}) : oversleep_(oversleep) {}

  time_point now() override { return now_; }
  bool sleepUntil(time_point deadline) override {
    deadlines.push_back(deadline);
    if (stopAt != 0 && deadlines.size() == stopAt) return false;
    if (deadline > now_) now_ = deadline + oversleep_;
    return true;
  }

  std::vector<time_point> deadlines;
  std::size_t stopAt = 0;  // the sleep (from 1) that is stopped, as by Ctrl-C; 0: none

 private:
  time_point now_{std::chrono::hours(1)};
  std::chrono::nanoseconds oversleep_;
};

}  // namespace mp
