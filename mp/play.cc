#include "mp/play.h"

#include <memory>

#include "console/output.h"
#include "mp/mp3_player.h"
#include "mp/wma_player.h"

namespace mp {

void Play(std::string_view source, std::string_view mtype, console::Output& out, Clock& clock) {
  std::unique_ptr<Player> player;
  if (mtype == "MP3") {
    player = std::make_unique<MP3Player>(out, clock);
  } else if (mtype == "WMA") {
    player = std::make_unique<WMAPlayer>(out, clock);
  } else {
    console::writeLine(out, "Unsupported music type", mtype);
    return;
  }
  player->Play(source);
}

}  // namespace mp
