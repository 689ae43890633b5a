// The program: chooses where the command lines come from, and runs the
// console on them.
#include "console/fd_stream.h"
#include "main/completion.h"
#include "main/console_loop.h"
#include "main/session.h"
#include "main/stream_commands.h"
#include "mp/clock.h"

#ifdef JUKEBOX_LINE_EDITING
#include "main/interrupt.h"
#include "main/terminal_commands.h"
#endif
#ifdef _WIN32
#include "main/console_commands.h"
#include "main/interrupt.h"
#include "main/windows_console.h"
#endif

namespace {

// Tab's completion, from the session's library.
jukebox::Completer completerOf(const jukebox::Session& session) {
  return [&session](std::string_view typed) { return jukebox::complete(typed, session.lib); };
}

}  // namespace

int main() {
  console::useBinaryStdio();
#ifdef _WIN32
  // At a console, Ctrl-C stops a play or drops the line being typed.
  if (jukebox::atConsole()) {
    jukebox::catchInterrupts();
    jukebox::WindowsConsoleIo io;
    jukebox::ConsoleOutput out(io);
    mp::SteadyClock clock(&jukebox::takeInterrupt, jukebox::interruptEvent());
    jukebox::Session session(out, clock);
    return jukebox::startConsole(session, [&] {
      jukebox::ConsoleCommands source(io, session.out, completerOf(session));
      return jukebox::runConsole(session, source);
    });
  }
#endif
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
      jukebox::TerminalCommands source(session.out, completerOf(session));
      return jukebox::runConsole(session, source);
    });
  }
#endif
  return jukebox::runStreamConsole(session, in);
}
