#include "terminal/terminal_commands.h"

#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <new>
#include <optional>
#include <string>
#include <string_view>

#include "console/interrupt.h"
#include "console/output.h"
#include "editor/frontend.h"
#include "editor/keys.h"
#include "editor/reader.h"

namespace terminal {

namespace {

// A terminal that can move its cursor is asked to mark pastes while a line
// is edited, and is told to stop while a command runs and at the end.
constexpr std::string_view kPasteOn = "\x1b[?2004h";
constexpr std::string_view kPasteOff = "\x1b[?2004l";

volatile std::sig_atomic_t resized = 0;
void recordResize(int) { resized = 1; }
volatile std::sig_atomic_t stopAsked = 0;
void recordStop(int) { stopAsked = 1; }

// The terminal's mode as the program found it, put back by a signal that
// ends the program while the editor has changed it; whether pastes are
// marked now.
termios startMode;
volatile std::sig_atomic_t pastesMarked = 0;

void putModeBack() {
  tcsetattr(STDIN_FILENO, TCSANOW, &startMode);
  if (pastesMarked != 0) {
    [[maybe_unused]] const ssize_t written =
        write(STDOUT_FILENO, kPasteOff.data(), kPasteOff.size());
  }
}

void restoreAndEnd(int signal) {
  const int saved = errno;  // for whatever the signal cut short, should it return
  putModeBack();
  raise(signal);  // the default action, restored on entry (SA_RESETHAND), once this returns
  errno = saved;
}

constexpr std::array kEndingSignals = {SIGTERM, SIGHUP, SIGQUIT};

// The terminal's bytes: read in blocks, waited for with ppoll under a mask
// that lets through the signals the editor handles, so that each one cuts a
// wait short and none comes between a check and the wait.
class TerminalInput final : public editor::ByteSource {
 public:
  void setWaitMask(const sigset_t& mask) { waitMask_ = mask; }

  Got next(unsigned char& byte, int timeoutMs) override {
    if (at_ == held_) {
      const Got got = fill(timeoutMs);
      if (got != Got::Byte) return got;
    }
    byte = static_cast<unsigned char>(buffer_[at_++]);
    return Got::Byte;
  }

  // Whether a byte can be read at once.
  bool ready() {
    if (at_ < held_) return true;
    pollfd input{STDIN_FILENO, POLLIN, 0};
    return poll(&input, 1, 0) > 0;
  }

 private:
  Got fill(int timeoutMs) {
    pollfd input{STDIN_FILENO, POLLIN, 0};
    const timespec timeout{timeoutMs / 1000, static_cast<long>(timeoutMs % 1000) * 1000000L};
    const int ready = ppoll(&input, 1, timeoutMs < 0 ? nullptr : &timeout, &waitMask_);
    if (ready < 0) return errno == EINTR ? Got::Signal : Got::Error;
    if (ready == 0) return Got::Timeout;
    const ssize_t n = read(STDIN_FILENO, buffer_.data(), buffer_.size());
    if (n == 0) return Got::End;
    if (n < 0) return errno == EINTR ? Got::Signal : Got::Error;
    at_ = 0;
    held_ = static_cast<std::size_t>(n);
    return Got::Byte;
  }

  std::array<char, 4096> buffer_;
  std::size_t at_ = 0, held_ = 0;
  sigset_t waitMask_;
};

// TERM=dumb, or no TERM: a terminal that cannot move its cursor.
bool canMoveCursor() {
  const char* term = std::getenv("TERM");
  return term != nullptr && *term != '\0' && std::string_view(term) != "dumb";
}

}  // namespace

// The terminal as the editor sees it, and its mode while a line is edited.
struct TerminalCommands::Editor final : editor::Frontend {
  explicit Editor(console::Output& output) : out(output) {}

  console::Output& out;
  TerminalInput bytes;
  const bool canMove = canMoveCursor();  // and so marks pastes
  termios rawMode{};
  struct sigaction resizeBefore {};
  std::array<struct sigaction, kEndingSignals.size()> endingBefore{};
  std::optional<editor::Reader> reader;

  editor::ByteSource& input() override { return bytes; }
  bool ready() override { return bytes.ready(); }
  Size size() override {
    winsize got{};
    Size size;
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &got) != 0) return size;
    if (got.ws_col != 0) size.width = got.ws_col;
    if (got.ws_row != 0) size.height = got.ws_row;
    return size;
  }
  bool takeInterrupt() override { return console::takeInterrupt(); }
  bool takeResize() override {
    const bool taken = resized != 0;
    resized = 0;
    return taken;
  }
  bool takeStop() override {
    const bool taken = stopAsked != 0;
    stopAsked = 0;
    return taken;
  }

  // The editor's mode: no echo, a byte at a time, every key but the
  // terminal's signals (Ctrl-C, Ctrl-Z, Ctrl-\) reaching the editor.
  void enterRawMode() {
    tcsetattr(STDIN_FILENO, TCSANOW, &rawMode);
    if (canMove) {
      console::writeText(out, kPasteOn);
      pastesMarked = 1;
    }
  }
  void leaveRawMode() {
    if (canMove) {
      pastesMarked = 0;
      console::writeText(out, kPasteOff);
    }
    tcsetattr(STDIN_FILENO, TCSANOW, &startMode);
  }

  // Ctrl-Z: the terminal as it was while the program is stopped, then the
  // editor's mode again. The stop is SIGTSTP's own, so that a shell reports
  // it as it reports any job's; where no shell controls the program's
  // process group, the system drops it and editing goes on. REQUIRES:
  // SIGTSTP blocked.
  void suspend() override {
    leaveRawMode();
    out.flush();
    struct sigaction stop {
    }, taken{};
    sigemptyset(&stop.sa_mask);
    stop.sa_handler = SIG_DFL;
    sigaction(SIGTSTP, &stop, &taken);
    sigset_t tstp;
    sigemptyset(&tstp);
    sigaddset(&tstp, SIGTSTP);
    raise(SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &tstp, nullptr);  // stopped here until SIGCONT
    sigprocmask(SIG_BLOCK, &tstp, nullptr);
    sigaction(SIGTSTP, &taken, nullptr);
    enterRawMode();
  }
};

bool atTerminal() { return isatty(0) == 1 && isatty(1) == 1; }

TerminalCommands::TerminalCommands(console::Output& out, shell::Completer complete,
                                   editor::Hints* hints)
    : editor_(new Editor(out)) {
  const char* noColor = std::getenv("NO_COLOR");
  const bool coloured = editor_->canMove && (noColor == nullptr || *noColor == '\0');
  editor_->reader.emplace(*editor_, out, std::move(complete), editor_->canMove,
                          coloured ? hints : nullptr);
  tcgetattr(STDIN_FILENO, &startMode);
  termios& raw = editor_->rawMode;
  raw = startMode;
  raw.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | IXON | ISTRIP);
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | IEXTEN);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;

  // The window's new size is taken while a line is edited; a signal that
  // ends the program first puts the terminal's mode back.
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  action.sa_handler = recordResize;
  // Writes go on through a resize; the wait for a key ends with it all the
  // same (ppoll is never restarted).
  action.sa_flags = SA_RESTART;
  sigaction(SIGWINCH, &action, &editor_->resizeBefore);
  action.sa_handler = restoreAndEnd;
  action.sa_flags = SA_RESETHAND;
  for (std::size_t i = 0; i < kEndingSignals.size(); ++i)
    sigaction(kEndingSignals[i], &action, &editor_->endingBefore[i]);
}

TerminalCommands::~TerminalCommands() {
  sigaction(SIGWINCH, &editor_->resizeBefore, nullptr);
  for (std::size_t i = 0; i < kEndingSignals.size(); ++i)
    sigaction(kEndingSignals[i], &editor_->endingBefore[i], nullptr);
}

shell::CommandSource::Status TerminalCommands::next(std::string_view prompt,
                                                    std::string_view& line) {
  Editor& editor = *editor_;
  // The signals the editor takes reach it only while it waits for a key.
  sigset_t taken, before;
  sigemptyset(&taken);
  for (const int signal : {SIGINT, SIGWINCH, SIGTSTP}) sigaddset(&taken, signal);
  sigprocmask(SIG_BLOCK, &taken, &before);
  sigset_t waitMask = before;
  for (const int signal : {SIGINT, SIGWINCH, SIGTSTP}) sigdelset(&waitMask, signal);
  editor.bytes.setWaitMask(waitMask);
  // Ctrl-Z is the editor's while it has the terminal, unless ignored.
  struct sigaction stop {
  }, stopBefore{};
  sigemptyset(&stop.sa_mask);
  stop.sa_handler = recordStop;
  sigaction(SIGTSTP, nullptr, &stopBefore);
  const bool stopTaken = stopBefore.sa_handler != SIG_IGN;
  if (stopTaken) sigaction(SIGTSTP, &stop, nullptr);

  console::takeInterrupt();  // a Ctrl-C while a command ran is not this line's
  editor.takeResize();       // the size is read as the line begins
  editor.enterRawMode();
  const editor::Reader::Outcome outcome = editor.reader->readLine(prompt);
  editor.leaveRawMode();

  if (stopTaken) sigaction(SIGTSTP, &stopBefore, nullptr);
  stopAsked = 0;
  sigprocmask(SIG_SETMASK, &before, nullptr);
  switch (outcome) {
    case editor::Reader::Outcome::Line:
      line = editor.reader->line();
      return Status::Line;
    case editor::Reader::Outcome::TooLong:
      return Status::TooLong;
    case editor::Reader::Outcome::End:
      return Status::End;
    case editor::Reader::Outcome::Error:
      break;
  }
  return Status::Error;
}

}  // namespace terminal
