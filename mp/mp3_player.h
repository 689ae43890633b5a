#pragma once

#include "mp/player.h"

namespace mp {

// Plays MP3 music (in simulation), announced as "Playing MP3 music".
class MP3Player final : public PacedPlayer {
 public:
  MP3Player(console::Output& output, Clock& playClock)
      : PacedPlayer("Playing MP3 music", output, playClock) {}
};

}  // namespace mp
