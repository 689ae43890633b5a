// The program: chooses where the command lines come from (the terminal, the
// Windows console, or a pipe or a file), and runs the console on them.
#include "console/fd_stream.h"
#include "console/interrupt.h"
#include "editor/session_hints.h"
#include "mp/clock.h"
#include "shell/completion.h"
#include "shell/console_loop.h"
#include "shell/session.h"
#include "shell/stream_commands.h"

#ifdef _WIN32
#include "windows/console_editor.h"
#include "windows/console_output.h"
#include "windows/windows_console.h"
#else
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
  shell::NameOrder names;  // for the suggestions, kept at a console only
  session.names = &names;
  return shell::startConsole(session, [&] {
    editor::SessionHints hints(session);
    windows::ConsoleEditor source(io, session.out, completerOf(session), &hints,
                                  windows::modeAsked());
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
  shell::NameOrder names;  // for the suggestions, kept at a terminal only
  session.names = &names;
  return shell::startConsole(session, [&session] {
    editor::SessionHints hints(session);
    terminal::TerminalCommands source(session.out, completerOf(session), &hints);
    return shell::runConsole(session, source);
  });
}

#endif

// The lines that the piped console has had: it asks whether to end once
// after each line it has (StreamCommands), and so this counts them.
std::size_t linesHad = 0;

bool endAfterLine() noexcept {
  ++linesHad;
  return console::endRequested();
}

// The piped input, with the count of lines had at its last read. The console
// reads only once it has had every line of the bytes read before, so the
// lines it has had since the last read are lines of that read's bytes.
class CountedInput final : public console::Input {
 public:
  explicit CountedInput(console::Input& in) : in_(in) {}
  std::ptrdiff_t read(char* buffer, std::size_t capacity) override {
    linesAtRead = linesHad;
    return in_.read(buffer, capacity);
  }
  bool ready() override { return in_.ready(); }

  std::size_t linesAtRead = 0;

 private:
  console::Input& in_;
};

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
  CountedInput in(fdIn);
  console::FdOutput out(1, console::isTerminal(1) ? console::FdOutput::Buffering::Immediate
                                                  : console::FdOutput::Buffering::Blocks);
  mp::SteadyClock clock;
  shell::Session session(out, clock);
  const int status = shell::runStreamConsole(session, in, &endAfterLine);
  // Input from a file is left just after the last line had, for whoever
  // reads the same open file next; from a pipe, at most a read's worth of
  // what follows is gone.
  fdIn.seekAfterLineEnds(linesHad - in.linesAtRead);
  console::endAsSignalled();
  return status;
}
