#pragma once

// The console over a byte stream, as the program runs it when its input is
// not a terminal: for tests that run whole sessions in-process.

#include "console/stream.h"
#include "mp/clock.h"
#include "shell/session.h"
#include "shell/stream_commands.h"

namespace testing_support {

inline int runPiped(console::Input& in, console::Output& out, mp::Clock& clock) {
  shell::Session session(out, clock);
  return shell::runStreamConsole(session, in);
}

}  // namespace testing_support
