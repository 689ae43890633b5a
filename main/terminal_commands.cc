#include "main/terminal_commands.h"

#include <histedit.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <new>
#include <cwchar>

#include "console/output.h"
#include "main/interrupt.h"

namespace jukebox {

struct TerminalCommands::Editor {
  Editor(console::Output& output, Completer completer)
      : out(output), complete(std::move(completer)) {}

  console::Output& out;
  Completer complete;
  EditLine* el = nullptr;
  History* history = nullptr;
  std::string prompt;
  std::string line;
  sigset_t waitMask;  // the signal mask while waiting for a key: SIGINT let through

  static Editor& of(EditLine* el) {
    void* data = nullptr;
    el_get(el, EL_CLIENTDATA, &data);
    return *static_cast<Editor*>(data);
  }

  static const char* promptOf(EditLine* el) { return of(el).prompt.c_str(); }

  // Reads one character for the editor. Ctrl-C is blocked while the editor
  // runs and let through only while this waits for input, so that it always
  // cuts the wait short and is never lost between a check and a read: the
  // editor then returns no line, with EINTR.
  static int readChar(EditLine* el, wchar_t* c) {
    Editor& editor = of(el);
    std::mbstate_t state{};
    for (;;) {
      if (takeInterrupt()) {
        errno = EINTR;
        return -1;
      }
      pollfd input{0, POLLIN, 0};
      if (ppoll(&input, 1, nullptr, &editor.waitMask) < 0) {
        if (errno == EINTR) continue;
        return -1;
      }
      const LineInfoW* line = el_wline(el);
      editor.checkRoom(static_cast<std::size_t>(line->lastchar - line->buffer));
      char byte = 0;
      const ssize_t got = read(0, &byte, 1);
      if (got == 0) return 0;
      if (got < 0) {
        if (errno == EINTR) continue;
        return -1;
      }
      const std::size_t decoded = std::mbrtowc(c, &byte, 1, &state);
      if (decoded == static_cast<std::size_t>(-2)) continue;  // more bytes of the character to come
      if (decoded == static_cast<std::size_t>(-1)) *c = static_cast<unsigned char>(byte);
      return 1;
    }
  }

  // Ctrl-D: the end of the input on an empty line, else deletes the
  // character under the cursor.
  static unsigned char endOrDelete(EditLine* el, int) {
    const LineInfo* info = el_line(el);
    if (info->buffer == info->lastchar) return CC_EOF;
    if (info->cursor == info->lastchar) return CC_ERROR;
    el_cursor(el, 1);
    el_deletestr(el, 1);
    return CC_REFRESH;
  }

  // Tab: inserts what complete() gives; several candidates are listed on
  // the lines below, and the prompt and the line are shown again. Without
  // the memory for it, Tab only rings the bell.
  static unsigned char completeWord(EditLine* el, int) {
    Editor& editor = of(el);
    const LineInfo* info = el_line(el);
    const std::string_view typed(info->buffer,
                                 static_cast<std::size_t>(info->cursor - info->buffer));
    const std::optional<TabReply> reply = tabReply(editor.complete, typed);
    if (!reply) return CC_ERROR;
    if (!reply->insert.empty() && el_insertstr(el, reply->insert.c_str()) != 0) return CC_ERROR;
    if (reply->listing.empty()) return reply->insert.empty() ? CC_ERROR : CC_REFRESH;
    console::writeText(editor.out, reply->listing);
    return CC_REDISPLAY;
  }

  // The editor grows its line by doubling it (from 1,024 characters, and
  // never shrinks it), and when memory for that cannot be had it drops the
  // key, ringing the bell: the line entered would lack what was typed. So
  // each time a line reaches the length last checked, the memory that the
  // editor would hold for a line four times as long is asked for and given
  // back at once: its line, undo copy, redo copy and cut text, in wide
  // characters, each reallocated while the old one is still held. When it
  // cannot be had, the line is refused once entered, and the next line as
  // long is checked again; else the next check comes at twice the length.
  void checkRoom(std::size_t length) {
    if (lineRefused || length < checkedLength) return;
    constexpr std::size_t kBuffers = 4, kWhileMoved = 2;
    void* room = std::malloc(kBuffers * kWhileMoved * 4 * length * sizeof(wchar_t));
    std::free(room);
    if (room == nullptr) {
      lineRefused = true;
    } else {
      checkedLength = 2 * length;
    }
  }

  std::size_t checkedLength = 512;  // half the editor's first line
  bool lineRefused = false;  // the line being typed could not be held whole
};

bool atTerminal() { return isatty(0) == 1 && isatty(1) == 1; }

TerminalCommands::TerminalCommands(console::Output& out, Completer complete)
    : editor_(new Editor(out, std::move(complete))) {
  // Multi-byte characters are edited as characters in a UTF-8 locale.
  if (const char* locale = std::setlocale(LC_CTYPE, "");
      locale == nullptr || std::string_view(locale) == "C" || std::string_view(locale) == "POSIX")
    std::setlocale(LC_CTYPE, "C.UTF-8");
  EditLine* el = el_init("jukebox", stdin, stdout, stderr);
  editor_->el = el;
  editor_->history = history_init();
  if (el == nullptr || editor_->history == nullptr) {
    if (el != nullptr) el_end(el);
    if (editor_->history != nullptr) history_end(editor_->history);
    throw std::bad_alloc();
  }
  HistEvent event;
  history(editor_->history, &event, H_SETSIZE, 1000);
  el_set(el, EL_CLIENTDATA, editor_.get());
  el_set(el, EL_EDITOR, "emacs");
  el_set(el, EL_GETCFN, &Editor::readChar);
  el_set(el, EL_PROMPT, &Editor::promptOf);
  el_set(el, EL_HIST, history, editor_->history);
  el_set(el, EL_ADDFN, "jukebox-complete", "complete the word being typed", &Editor::completeWord);
  el_set(el, EL_BIND, "^I", "jukebox-complete", nullptr);
  el_set(el, EL_ADDFN, "jukebox-end-or-delete", "end of input or delete", &Editor::endOrDelete);
  el_set(el, EL_BIND, "^D", "jukebox-end-or-delete", nullptr);
}

TerminalCommands::~TerminalCommands() {
  el_end(editor_->el);
  history_end(editor_->history);
}

CommandSource::Status TerminalCommands::next(std::string_view prompt, std::string_view& line) {
  editor_->prompt = prompt;
  sigset_t interrupt, before;
  sigemptyset(&interrupt);
  sigaddset(&interrupt, SIGINT);
  sigprocmask(SIG_BLOCK, &interrupt, &before);
  editor_->waitMask = before;
  sigdelset(&editor_->waitMask, SIGINT);
  const Status status = readLine(line);
  sigprocmask(SIG_SETMASK, &before, nullptr);
  return status;
}

CommandSource::Status TerminalCommands::readLine(std::string_view& line) {
  Editor& editor = *editor_;
  for (;;) {
    editor.lineRefused = false;
    int count = 0;
    errno = 0;
    const char* typed = el_gets(editor.el, &count);
    if (typed == nullptr && count < 0 && errno == EINTR) {
      // Ctrl-C: the typed line is dropped, and a fresh prompt follows on a new line.
      takeInterrupt();
      console::writeLine(editor.out);
      if (editor.out.failed()) return Status::Error;
      el_reset(editor.el);
      continue;
    }
    if (typed == nullptr && count == 0) return Status::End;
    // The editor gives no line, with a count of the line's characters, when
    // it has no memory to hand the line out.
    const bool outOfMemory = typed == nullptr && (count > 0 || errno == ENOMEM);
    if (typed == nullptr && !outOfMemory) return Status::Error;
    if (outOfMemory || editor.lineRefused) {
      el_reset(editor.el);
      return Status::TooLong;
    }
    try {
      editor.line.assign(typed, static_cast<std::size_t>(count));
    } catch (const std::bad_alloc&) {
      return Status::TooLong;
    }
    if (!editor.line.empty() && editor.line.back() == '\n') editor.line.pop_back();
    if (!editor.line.empty()) {
      HistEvent event;
      history(editor.history, &event, H_ENTER, editor.line.c_str());  // kept only if memory allows
    }
    line = editor.line;
    return Status::Line;
  }
}

}  // namespace jukebox
