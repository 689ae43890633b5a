#pragma once

#include "mp/player.h"

namespace mp {

// Plays WMA music (in simulation), announced as "Playing WMA music".
class WMAPlayer final : public PacedPlayer {
 public:
  WMAPlayer(console::Output& output, Clock& playClock)
      : PacedPlayer("Playing WMA music", output, playClock) {}
};

}  // namespace mp
