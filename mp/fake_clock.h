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
  void sleepUntil(time_point deadline) override {
    deadlines.push_back(deadline);
    if (deadline > now_) now_ = deadline + oversleep_;
  }

  std::vector<time_point> deadlines;

 private:
  time_point now_{std::chrono::hours(1)};
  std::chrono::nanoseconds oversleep_;
};

}  // namespace mp
