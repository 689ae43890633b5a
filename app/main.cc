// The program: chooses where the command lines come from (the terminal, the
// Windows console, or a pipe or a file), and runs the console on them.
#include "console/fd_stream.h"
#include "console/interrupt.h"
#include "mp/clock.h"
#include "shell/completion.h"
#include "shell/console_loop.h"
#include "shell/session.h"
#include "shell/stream_commands.h"

#ifdef _WIN32
#include "windows/console_commands.h"
#include "windows/console_output.h"
#include "windows/windows_console.h"
#else
#include "console/read_ahead.h"
#include "terminal/terminal_commands.h"
#endif

namespace {

// Tab's completion, from the session's library.
shell::Completer completerOf(const shell::Session& session) {
  return [&session](std::string_view typed) { return shell::complete(typed, session.lib); };
}

#ifdef _WIN32

// At a console, Ctrl-C stops a play or drops the line being typed.
bool atFrontEnd() { return windows::atConsole(); }

int runFrontEnd() {
  windows::WindowsConsoleIo io;
  windows::ConsoleOutput out(io);
  mp::SteadyClock clock(&console::takeInterrupt, console::interruptEvent());
  shell::Session session(out, clock);
  return shell::startConsole(session, [&] {
    windows::ConsoleCommands source(io, session.out, completerOf(session));
    return shell::runConsole(session, source);
  });
}

#else

// At a terminal, Ctrl-C stops a play or drops the line being typed.
bool atFrontEnd() { return terminal::atTerminal(); }

int runFrontEnd() {
  console::FdOutput out(1);
  mp::SteadyClock clock(&console::takeInterrupt);
  shell::Session session(out, clock);
  return shell::startConsole(session, [&session] {
    terminal::TerminalCommands source(session.out, completerOf(session));
    return shell::runConsole(session, source);
  });
}

#endif

}  // namespace

int main() {
  console::useBinaryStdio();
  if (atFrontEnd()) {
    console::catchInterrupts();
    return runFrontEnd();
  }
  // Piped: output to a pipe or a file is written in blocks, and a signal
  // that ends the session first lets the replies of the commands that ran
  // be written.
  console::catchEndingSignals();
  console::FdInput fdIn(0, &console::endRequested, console::platformCalls(),
                        console::endSignalFd());
#ifdef _WIN32
  console::Input& in = fdIn;
#else
  // Read ahead on a thread of its own while the commands run, where a read
  // that waits can be woken at the end; not a terminal (with output to a
  // file), whose lines are typed one by one, and whose reads from a job in
  // the background stop the program. Without it, the input is read directly.
  console::ReadAhead::Pointer ahead;
  if (console::endSignalFd() >= 0 && !console::isTerminal(0))
    ahead = console::ReadAhead::start(fdIn, console::wakeReads);
  console::Input& in = ahead ? *ahead : static_cast<console::Input&>(fdIn);
#endif
  console::FdOutput out(1, console::isTerminal(1) ? console::FdOutput::Buffering::Immediate
                                                  : console::FdOutput::Buffering::Blocks);
  mp::SteadyClock clock;
  shell::Session session(out, clock);
  const int status = shell::runStreamConsole(session, in, &console::endRequested);
#ifndef _WIN32
  ahead.reset();
#endif
  console::endAsSignalled();
  return status;
}
