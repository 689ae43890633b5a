// The program: chooses where the command lines come from, and runs the
// console on them.
#include "console/fd_stream.h"
#include "main/console_loop.h"
#include "main/session.h"
#include "main/stream_commands.h"
#include "mp/clock.h"

#ifdef JUKEBOX_LINE_EDITING
#include "main/completion.h"
#include "main/interrupt.h"
#include "main/terminal_commands.h"
#endif

int main() {
  console::useBinaryStdio();
  console::FdInput in(0);
  console::FdOutput out(1);
#ifdef JUKEBOX_LINE_EDITING
  // At a terminal, Ctrl-C stops a play or drops the line being typed.
  const bool terminal = jukebox::atTerminal();
  if (terminal) jukebox::catchInterrupts();
  mp::SteadyClock clock(terminal ? &jukebox::takeInterrupt : nullptr);
#else
  mp::SteadyClock clock;
#endif
  jukebox::Session session(out, clock);
#ifdef JUKEBOX_LINE_EDITING
  if (terminal) {
    return jukebox::startConsole(session, [&session] {
      jukebox::TerminalCommands source(session.out, [&session](std::string_view typed) {
        return jukebox::complete(typed, session.lib);
      });
      return jukebox::runConsole(session, source);
    });
  }
#endif
  return jukebox::runStreamConsole(session, in);
}
