#include "console/fd_stream.h"
#include "console/output.h"
#include "main/console_loop.h"
#include "mp/clock.h"

#ifdef JUKEBOX_LINE_EDITING
#include "console/interrupt.h"
#include "main/terminal_commands.h"
#endif

int main() {
  console::useBinaryStdio();
  console::FdInput in(0);
  console::FdOutput out(1);
  mp::SteadyClock clock;
#ifdef JUKEBOX_LINE_EDITING
  if (jukebox::atTerminal()) {
    // At a terminal, Ctrl-C stops a play or drops the line being typed.
    console::catchInterrupts();
    console::writeLine(out, jukebox::kBanner);
    jukebox::Session session(out, clock);
    jukebox::TerminalCommands source(session.lib);
    return jukebox::runCommands(session, source);
  }
#endif
  return jukebox::runConsole(in, out, clock);
}
