#include "shell/play_command.h"

#include "console/output.h"
#include "mp/play.h"

namespace shell {

Handled handlePlayCommand(Session& session, const Tokens& tokens) {
  const std::string_view name = tokens[1];
  // The stored entry, not a copy: nothing changes the library while it plays.
  const std::optional<mlib::MusicEntryView> music = session.lib.FindStored(name);
  if (!music) {
    console::writeLine(session.out, "The music", name, "does not exist");
  } else {
    mp::Play(music->Source, music->Type, session.out, session.clock);
  }
  return Handled::Done;
}

}  // namespace shell
