#pragma once

// The console over a byte stream, as the program runs it when its input is
// not a terminal: for tests that run whole sessions in-process.

#include "console/stream.h"
#include "main/session.h"
#include "main/stream_commands.h"
#include "mp/clock.h"

namespace testing_support {

inline int runPiped(console::Input& in, console::Output& out, mp::Clock& clock) {
  jukebox::Session session(out, clock);
  return jukebox::runStreamConsole(session, in);
}

}  // namespace testing_support
