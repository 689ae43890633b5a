#pragma once

#include <cstdint>
#include <string_view>

#include "console/stream.h"
#include "mp/clock.h"

namespace mp {

// Something that plays a source.
class Player {
 public:
  virtual ~Player() = default;

  // Plays `source` to the end; returns when the play has ended.
  virtual void Play(std::string_view source) = 0;
};

// A simulated play, the same for every music type but for its announcement:
// the announcement and the source on one line, ten dots, one every 100 ms
// counted from the start of the play (so late wake-ups do not add up), then
// "Finished playing" and the source on a new line. Writes go to `out`, which
// is flushed before each wait and at the end of the play, so that each dot
// is seen at its time; a play stops early once `out` has failed. A play whose wait the clock cuts
// short (the user asked to stop) ends its row of dots with a line feed at
// once, and no closing line follows.
class PacedPlayer : public Player {
 public:
  void Play(std::string_view source) final;

 protected:
  PacedPlayer(std::string_view announcementText, console::Output& output, Clock& playClock)
      : announcement(announcementText), out(output), clock(playClock) {}

 private:
  // The player's status, part of every player's state so that a player
  // that reports one has its place; a simulated play keeps it at 0.
  [[maybe_unused]] std::int64_t stat = 0;
  std::int64_t progress = 0;  // per cent of the play done: 0, 10, ... 100
  std::string_view announcement;
  console::Output& out;
  Clock& clock;
};

}  // namespace mp
