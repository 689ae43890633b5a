#include "shell/play_command.h"

#include "console/output.h"
#include "mp/play.h"

namespace shell {

Handled handlePlayCommand(Session& session, const Tokens& tokens) {
  const std::string_view name = tokens[1];
  const std::optional<mlib::MusicEntry> music = session.lib.Find(name);
  if (!music) {
    console::writeLine(session.out, "The music", name, "does not exist");
  } else {
    mp::Play(music->Source, music->Type, session.out, session.clock);
  }
  return Handled::Done;
}

}  // namespace shell
