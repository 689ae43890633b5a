#include "mp/player.h"

#include <chrono>

#include "console/output.h"

namespace mp {

namespace {
constexpr std::chrono::milliseconds kStep{100};
constexpr std::int64_t kStepShare = 10;  // per cent of the play per step
}  // namespace

void PacedPlayer::Play(std::string_view source) {
  const Clock::time_point start = clock.now();
  console::writeLine(out, announcement, source);
  progress = 0;
  for (std::int64_t step = 1; progress < 100; ++step) {
    out.flush();  // what the play has written is seen before it waits
    if (out.failed()) return;
    if (!clock.sleepUntil(start + step * kStep)) {
      console::writeLine(out);  // stopped: the row of dots ends, and nothing follows it
      out.flush();
      return;
    }
    console::writeText(out, ".");
    progress += kStepShare;
  }
  console::writeLine(out, "\nFinished playing", source);
  out.flush();
}

}  // namespace mp
