#include "main/terminal_commands.h"

#include <histedit.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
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
  // the lines below, and the prompt and the line are shown again.
  static unsigned char completeWord(EditLine* el, int) {
    Editor& editor = of(el);
    const LineInfo* info = el_line(el);
    const std::string_view typed(info->buffer,
                                 static_cast<std::size_t>(info->cursor - info->buffer));
    const Completion completion = editor.complete(typed);
    if (!completion.insert.empty() && el_insertstr(el, completion.insert.c_str()) != 0)
      return CC_ERROR;
    if (completion.candidates.empty()) return completion.insert.empty() ? CC_ERROR : CC_REFRESH;
    std::string list = "\n";
    for (const std::string& candidate : completion.candidates) list += candidate + "\n";
    console::writeText(editor.out, list);
    return CC_REDISPLAY;
  }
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
  for (;;) {
    int count = 0;
    errno = 0;
    const char* typed = el_gets(editor_->el, &count);
    if (typed == nullptr && count < 0 && errno == EINTR) {
      // Ctrl-C: the typed line is dropped, and a fresh prompt follows on a new line.
      takeInterrupt();
      console::writeLine(editor_->out);
      if (editor_->out.failed()) return Status::Error;
      el_reset(editor_->el);
      continue;
    }
    if (typed == nullptr) return count == 0 ? Status::End : Status::Error;
    editor_->line.assign(typed, static_cast<std::size_t>(count));
    if (!editor_->line.empty() && editor_->line.back() == '\n') editor_->line.pop_back();
    if (!editor_->line.empty()) {
      HistEvent event;
      history(editor_->history, &event, H_ENTER, editor_->line.c_str());
    }
    line = editor_->line;
    return Status::Line;
  }
}

}  // namespace jukebox
