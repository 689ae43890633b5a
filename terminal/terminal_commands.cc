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
#include "console/text.h"
#include "terminal/keys.h"
#include "terminal/line_editor.h"
#include "terminal/renderer.h"

namespace terminal {

namespace {

// Asked before listing at least this many candidates, as readline does.
constexpr std::size_t kQueryCandidates = 100;

const std::string_view kNotUtf8Line = "The line holds bytes that are not UTF-8: it was not run";

// A terminal that can move its cursor is asked to mark pastes while a line
// is edited, and is told to stop while a command runs and at the end.
constexpr std::string_view kPasteOn = "\x1b[?2004h";
constexpr std::string_view kPasteOff = "\x1b[?2004l";
constexpr std::string_view kClearScreen = "\x1b[H\x1b[2J";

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
class TerminalInput final : public ByteSource {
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

// The terminal's columns and rows: 80 columns and no height where it says none.
struct Size {
  std::size_t width = 80;
  std::size_t height = Renderer::kNoHeight;
};

Size terminalSize() {
  winsize size{};
  Size got;
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0) return got;
  if (size.ws_col != 0) got.width = size.ws_col;
  if (size.ws_row != 0) got.height = size.ws_row;
  return got;
}

}  // namespace

// The front end's state: the terminal's bytes and keys, the editing core,
// the renderer and what the line being edited has met so far.
struct TerminalCommands::Editor {
  Editor(console::Output& output, shell::Completer completer)
      : out(output), complete(std::move(completer)), renderer(canMove) {}

  console::Output& out;
  shell::Completer complete;
  TerminalInput input;
  KeyDecoder keys{input};
  LineEditor editor;
  const bool canMove = canMoveCursor();  // and so marks pastes
  Renderer renderer;
  std::size_t width = 80;
  std::size_t height = Renderer::kNoHeight;
  std::string_view prompt;
  std::string line;    // the line handed out last
  std::string pasted;  // what a paste holds after the line end it had, typed next
  std::size_t pastedAt = 0;
  bool lineCut = false;  // a key could not be added for lack of memory
  bool lastTab = false;  // the key before was Tab
  bool dirty = true;     // the line changed since it was last drawn
  termios rawMode{};
  struct sigaction resizeBefore {};
  std::array<struct sigaction, kEndingSignals.size()> endingBefore{};

  void write(std::string_view bytes) { console::writeText(out, bytes); }
  void bell() { write("\a"); }

  // Draws the prompt and the line in place of the last drawing, with the
  // cursor where it is, or at the end.
  void draw(bool atEnd = false) {
    dirty = false;
    const LineText& text = editor.line();
    try {
      write(renderer.draw(editor.prompt(prompt), text.before(), text.after(),
                          atEnd ? text.size() : editor.cursor(), width, height));
    } catch (const std::bad_alloc&) {
      bell();
    }
  }

  // Moves below the whole line, drawn as it is now (its end on the screen),
  // for what is written next.
  void moveBelow() {
    draw(true);
    dirty = true;
    try {
      write(renderer.moveBelow());
    } catch (const std::bad_alloc&) {
      renderer.forget();
      write("\n");
    }
  }

  void takeSize() {
    const Size size = terminalSize();
    width = size.width;
    height = size.height;
  }

  void takeResize() {
    resized = 0;
    dirty = true;
    takeSize();
    try {
      write(renderer.resized(width));
    } catch (const std::bad_alloc&) {
      renderer.forget();
      write("\n");
    }
  }

  // The editor's mode: no echo, a byte at a time, every key but the
  // terminal's signals (Ctrl-C, Ctrl-Z, Ctrl-\) reaching the editor.
  void enterRawMode() {
    tcsetattr(STDIN_FILENO, TCSANOW, &rawMode);
    if (canMove) {
      write(kPasteOn);
      pastesMarked = 1;
    }
  }
  void leaveRawMode() {
    if (canMove) {
      pastesMarked = 0;
      write(kPasteOff);
    }
    tcsetattr(STDIN_FILENO, TCSANOW, &startMode);
  }

  // Ctrl-Z: the terminal as it was while the program is stopped, then the
  // editor's mode and the line again. The stop is SIGTSTP's own, so that a
  // shell reports it as it reports any job's; where no shell controls the
  // program's process group, the system drops it and editing goes on.
  // REQUIRES: SIGTSTP blocked.
  void stopAndContinue() {
    stopAsked = 0;
    moveBelow();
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
    takeSize();
    dirty = true;
  }

  // Ctrl-C: the line dropped, marked "^C" below it.
  void dropLine() {
    console::takeInterrupt();
    moveBelow();
    console::writeLine(out, "^C");
    beginLine(false);
  }

  // A fresh line, after the line entered or dropped; with `keepPaste`, what
  // a paste holds after the line keeps being typed.
  void beginLine(bool keepPaste) {
    editor.drop();
    keys.drop();
    if (!keepPaste) clearPasted();
    lineCut = false;
    lastTab = false;
  }

  void clearPasted() {
    pasted.clear();
    pasted.shrink_to_fit();
    pastedAt = 0;
  }

  // Carries out one of the editing core's actions.
  void edit(Action action, std::string_view text = {}) {
    const bool searching = editor.searching();
    if (editor.apply(action, text) == LineEditor::Result::Done) return;
    // Text that could not be added outside a search: no memory for it.
    if (action == Action::Insert && !searching && !editor.searching()) lineCut = true;
    bell();
  }

  // How the editing of a line ended, or Editing while it goes on.
  enum class Outcome { Editing, Line, TooLong, End, Error };

  Outcome readLine() {
    for (;;) {
      if (out.failed()) return Outcome::Error;
      if (pastedAt < pasted.size()) {
        const Outcome outcome = typePasted();
        if (outcome != Outcome::Editing) return outcome;
        continue;
      }
      if (dirty && !input.ready()) draw();
      out.flush();  // all that shows, before the wait for a key
      Key key;
      switch (keys.next(key)) {
        case KeyDecoder::Status::Key:
          break;
        case KeyDecoder::Status::Signal:
          takeSignals();
          continue;
        case KeyDecoder::Status::End:
          return Outcome::End;
        case KeyDecoder::Status::Error:
          return Outcome::Error;
      }
      const Outcome outcome = act(key);
      if (outcome != Outcome::Editing) return outcome;
    }
  }

  // The signals that cut a wait short: Ctrl-C, a resize, Ctrl-Z.
  void takeSignals() {
    if (console::takeInterrupt()) dropLine();
    if (resized != 0) takeResize();
    if (stopAsked != 0) stopAndContinue();
  }

  // The part of a paste up to its next line end is typed, and that line end
  // is Enter.
  Outcome typePasted() {
    const std::string_view rest = std::string_view(pasted).substr(pastedAt);
    const std::size_t end = rest.find_first_of("\r\n");
    const std::string_view text = rest.substr(0, end);
    if (!text.empty()) edit(Action::Insert, text);
    if (end == std::string_view::npos) {
      clearPasted();
      return Outcome::Editing;
    }
    pastedAt += end + (rest.substr(end).starts_with("\r\n") ? 2 : 1);
    return enter();
  }

  Outcome act(Key& key) {
    dirty = true;
    const bool wasTab = lastTab;
    lastTab = key.action == Action::Complete;
    switch (key.action) {
      case Action::Complete:
        completeWord(wasTab);
        return Outcome::Editing;
      case Action::Enter:
        return enter();
      case Action::EndOrDeleteForward:
        if (editor.line().empty() && !editor.searching()) {
          // The line end follows, from the console's loop.
          return Outcome::End;
        }
        edit(Action::DeleteForward);
        return Outcome::Editing;
      case Action::ClearScreen:
        if (canMove) {
          write(kClearScreen);
          renderer.forget();
        } else {
          moveBelow();
        }
        return Outcome::Editing;
      case Action::Interrupt:
        dropLine();
        return Outcome::Editing;
      case Action::QuotedInsert:
        keys.quoteNext();
        return Outcome::Editing;
      case Action::Ignore:
        return Outcome::Editing;
      case Action::Bell:
        bell();
        return Outcome::Editing;
      case Action::Paste:
        pasted.swap(key.text);
        pastedAt = 0;
        return Outcome::Editing;
      default:
        edit(key.action, key.text);
        return Outcome::Editing;
    }
  }

  // Enter: the line below it is left for what the command writes; a line
  // with bytes that are not UTF-8 is refused and kept in the history, to be
  // mended.
  Outcome enter() {
    if (editor.searching()) {
      // The line found, drawn with the prompt of the line.
      editor.apply(Action::End);
      draw();
    }
    moveBelow();
    if (lineCut) {
      beginLine(true);
      return Outcome::TooLong;
    }
    try {
      line = editor.text();
    } catch (const std::bad_alloc&) {
      beginLine(true);
      return Outcome::TooLong;
    }
    if (!console::isUtf8(line)) {
      editor.enter();
      console::writeLine(out, kNotUtf8Line);
      beginLine(true);
      return Outcome::Editing;
    }
    editor.enter();
    beginLine(true);
    return Outcome::Line;
  }

  // Tab: inserts what all the fitting words share; when that adds nothing
  // and several fit, a second Tab in a row lists them below the line (after
  // a question from kQueryCandidates on) and draws the line again below.
  void completeWord(bool secondTab) {
    if (editor.searching()) editor.apply(Action::End);
    std::string typed;
    try {
      typed = editor.line().substr(0, editor.cursor());
    } catch (const std::bad_alloc&) {
      bell();
      return;
    }
    const std::size_t replyWidth = width;
    std::optional<shell::TabReply> reply = shell::tabReply(complete, typed, replyWidth);
    if (!reply) {
      bell();
      return;
    }
    // No second space where one follows the cursor.
    const LineText& text = editor.line();
    if (reply->insert.ends_with(' ') && editor.cursor() < text.size() &&
        text[editor.cursor()] == ' ') {
      reply->insert.pop_back();
    }
    if (!reply->insert.empty()) {
      edit(Action::Insert, reply->insert);
      if (reply->candidates > 1) bell();
      return;
    }
    if (reply->candidates <= 1) {
      bell();
      return;
    }
    if (!secondTab) {
      bell();
      return;
    }
    moveBelow();
    if (reply->candidates >= kQueryCandidates) {
      console::writeText(
          out, "Display all " + std::to_string(reply->candidates) + " possibilities? (y or n)");
      const Answer answer = askYesOrNo();
      if (answer == Answer::Interrupted) {
        write("\n");
        console::writeLine(out, "^C");
        beginLine(false);
        return;
      }
      write("\n");
      if (answer == Answer::No) return;
      if (width != replyWidth) {
        // Resized during the question: laid out for the new width.
        std::optional<shell::TabReply> again = shell::tabReply(complete, typed, width);
        if (again) reply = std::move(again);
      }
    }
    write(reply->listing);
  }

  enum class Answer { Yes, No, Interrupted };

  // Reads keys until y or Y or space (yes), or n or N or Backspace or
  // Ctrl-G (no); any other key rings the bell. A resize is taken quietly.
  Answer askYesOrNo() {
    for (;;) {
      out.flush();
      Key key;
      switch (keys.next(key)) {
        case KeyDecoder::Status::Key:
          break;
        case KeyDecoder::Status::Signal:
          if (console::takeInterrupt()) return Answer::Interrupted;
          if (resized != 0) {
            resized = 0;
            takeSize();
          }
          if (stopAsked != 0) stopAndContinue();
          continue;
        case KeyDecoder::Status::End:
        case KeyDecoder::Status::Error:
          return Answer::No;
      }
      if (key.action == Action::Interrupt) return Answer::Interrupted;
      if (key.text == "y" || key.text == "Y" || key.text == " ") return Answer::Yes;
      if (key.text == "n" || key.text == "N" || key.action == Action::DeleteBackward ||
          key.action == Action::Abort)
        return Answer::No;
      bell();
    }
  }
};

bool atTerminal() { return isatty(0) == 1 && isatty(1) == 1; }

TerminalCommands::TerminalCommands(console::Output& out, shell::Completer complete)
    : editor_(new Editor(out, std::move(complete))) {
  tcgetattr(STDIN_FILENO, &startMode);
  termios& raw = editor_->rawMode;
  raw = startMode;
  raw.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | IXON | ISTRIP);
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | IEXTEN);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  editor_->takeSize();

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
  editor.input.setWaitMask(waitMask);
  // Ctrl-Z is the editor's while it has the terminal, unless ignored.
  struct sigaction stop {
  }, stopBefore{};
  sigemptyset(&stop.sa_mask);
  stop.sa_handler = recordStop;
  sigaction(SIGTSTP, nullptr, &stopBefore);
  const bool stopTaken = stopBefore.sa_handler != SIG_IGN;
  if (stopTaken) sigaction(SIGTSTP, &stop, nullptr);

  console::takeInterrupt();  // a Ctrl-C while a command ran is not this line's
  if (resized != 0) {
    resized = 0;
    editor.takeSize();
  }
  editor.prompt = prompt;
  editor.enterRawMode();
  const Editor::Outcome outcome = editor.readLine();
  editor.leaveRawMode();

  if (stopTaken) sigaction(SIGTSTP, &stopBefore, nullptr);
  stopAsked = 0;
  sigprocmask(SIG_SETMASK, &before, nullptr);
  switch (outcome) {
    case Editor::Outcome::Line:
      line = editor.line;
      return Status::Line;
    case Editor::Outcome::TooLong:
      return Status::TooLong;
    case Editor::Outcome::End:
      return Status::End;
    case Editor::Outcome::Editing:
    case Editor::Outcome::Error:
      break;
  }
  return Status::Error;
}

}  // namespace terminal
