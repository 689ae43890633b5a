/*
 * Answers a line of the wrong shape or an unknown name with one reply, and otherwise plays the
 * entry found, on the session's output and clock.
 */
#include "main/play_command.h"

#include "console/output.h"
#include "mp/play.h"

namespace jukebox {

void handlePlayCommand(Session& session, const Tokens& tokens) {
  if (tokens.size() != 2) {
    console::writeLine(session.out, "USAGE: play <name>");
    return;
  }
  std::string_view name = tokens[1];
  std::optional<mlib::MusicEntry> music = session.lib.Find(name);
  if (!music) {
    console::writeLine(session.out, "The music", name, "does not exist");
    return;
  }
  mp::Play(music->Source, music->Type, session.out, session.clock);
}

}  // namespace jukebox
