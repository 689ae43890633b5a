#include "terminal/terminal_commands.h"

#include <histedit.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cwchar>
#include <new>
#include <optional>

#include "console/interrupt.h"
#include "console/output.h"
#include "terminal/line_history.h"
#include "terminal/terminal_keys.h"

namespace terminal {

namespace {

// Keys that only this file sends to the editor, in the form of escape
// sequences that no terminal key reaches it as (editorKey drops every
// sequence it does not know).
constexpr std::string_view kSearchStep = "\x1b[#s";  // a key typed during Ctrl-R
constexpr std::string_view kResized = "\x1b[#w";     // the window changed its size

// How long the bytes of one key may take to follow each other: a terminal
// sends them at once.
constexpr int kKeyBytesMs = 50;

// Asked before listing at least this many candidates, as readline does.
constexpr std::size_t kQueryCandidates = 100;

constexpr wchar_t kReplacement = 0xFFFD;  // shown for bytes that are not UTF-8

const std::string_view kNotUtf8Line = "The line holds bytes that are not UTF-8: it was not run";

volatile std::sig_atomic_t resized = 0;
void recordResize(int) { resized = 1; }

// The terminal's mode as the program found it, put back by a signal that
// ends the program while the editor has changed it.
termios startMode;
void restoreAndEnd(int signal) {
  tcsetattr(STDIN_FILENO, TCSANOW, &startMode);
  raise(signal);  // the default action, restored on entry (SA_RESETHAND), once this returns
}

constexpr std::array kEndingSignals = {SIGTERM, SIGHUP, SIGQUIT};

std::wstring widen(std::string_view bytes) {
  std::wstring wide;
  for (const char c : bytes) wide.push_back(static_cast<unsigned char>(c));
  return wide;
}

// Whether the characters of `key` are those of the ASCII key `bound`.
bool isKey(std::wstring_view key, std::string_view bound) {
  return std::equal(key.begin(), key.end(), bound.begin(), bound.end());
}

}  // namespace

struct TerminalCommands::Editor {
  Editor(console::Output& output, shell::Completer completer)
      : out(output), complete(std::move(completer)) {}

  console::Output& out;
  shell::Completer complete;
  EditLine* el = nullptr;
  LineHistory history;
  std::string prompt;       // the prompt of the line
  std::string shownPrompt;  // what the editor shows before the line: the prompt or the search's
  std::string line;
  sigset_t waitMask;  // the signal mask while waiting for a key: SIGINT let through
  struct sigaction resizeBefore {};
  std::array<struct sigaction, kEndingSignals.size()> endingBefore{};

  // Keys read, as the editor is given them one character at a time.
  std::wstring queued;
  std::optional<unsigned char> unread;  // a byte read ahead, the start of the next key
  std::string partial;                  // the first bytes of a UTF-8 character
  bool notUtf8 = false;                 // bytes that are not UTF-8 were typed in this line

  // Ctrl-R: the search of the lines entered, while it lasts.
  struct Search {
    std::string pattern;
    std::size_t line = 0;  // the line found, 0 while none is
    bool failed = false;
    std::string original;  // the line and cursor as they were before the search
    int originalCursor = 0;
  };
  std::optional<Search> search;
  std::wstring searchKey;  // the key to handle at kSearchStep

  static Editor& of(EditLine* el) {
    void* data = nullptr;
    el_get(el, EL_CLIENTDATA, &data);
    return *static_cast<Editor*>(data);
  }

  static const char* promptOf(EditLine* el) { return of(el).shownPrompt.c_str(); }

  // The editor's character source: the characters of whole keys, each key
  // as editorKey encodes it, in turn. During a search every key is handed to
  // it through kSearchStep.
  static int readChar(EditLine* el, wchar_t* c) {
    Editor& editor = of(el);
    while (editor.queued.empty()) {
      std::wstring key;
      const int got = editor.readKey(key);
      if (got <= 0) return got;
      if (editor.search && !isKey(key, kResized)) {
        editor.searchKey = std::move(key);
        key = widen(kSearchStep);
      }
      editor.queued = std::move(key);
    }
    *c = editor.queued.front();
    editor.queued.erase(0, 1);
    return 1;
  }

  // The outcome of waiting for a byte.
  enum class Wait { Byte, End, Timeout, Signal, Error };

  // Waits for one byte, for at most `timeoutMs` (forever when negative).
  // Ctrl-C is blocked while the editor runs and let through only while this
  // waits, so that it always cuts the wait short and is never lost between
  // a check and a read.
  Wait waitByte(unsigned char& byte, int timeoutMs) {
    if (unread) {
      byte = *unread;
      unread.reset();
      return Wait::Byte;
    }
    pollfd input{STDIN_FILENO, POLLIN, 0};
    const timespec timeout{0, static_cast<long>(timeoutMs) * 1000000L};
    const int ready = ppoll(&input, 1, timeoutMs < 0 ? nullptr : &timeout, &waitMask);
    if (ready < 0) return errno == EINTR ? Wait::Signal : Wait::Error;
    if (ready == 0) return Wait::Timeout;
    const LineInfoW* info = el_wline(el);
    checkRoom(static_cast<std::size_t>(info->lastchar - info->buffer));
    char got = 0;
    const ssize_t n = read(STDIN_FILENO, &got, 1);
    if (n == 0) return Wait::End;
    if (n < 0) return errno == EINTR ? Wait::Signal : Wait::Error;
    byte = static_cast<unsigned char>(got);
    return Wait::Byte;
  }

  // Reads one whole key: a character, or the bound encoding of a cursor or
  // editing key, or kResized. Returns 1, or 0 at the end of the input, or
  // -1 on an error, with errno EINTR for Ctrl-C.
  int readKey(std::wstring& key) {
    for (;;) {
      if (console::takeInterrupt()) {
        partial.clear();
        unread.reset();
        errno = EINTR;
        return -1;
      }
      if (resized != 0) {
        resized = 0;
        el_resize(el);
        key = widen(kResized);
        return 1;
      }
      unsigned char byte = 0;
      switch (waitByte(byte, -1)) {
        case Wait::Byte:
          break;
        case Wait::End:
          if (partial.empty()) return 0;
          flushPartial(key);
          return 1;
        case Wait::Timeout:
        case Wait::Signal:
          continue;
        case Wait::Error:
          return -1;
      }
      if (byte == 0x1B && !partial.empty()) {
        unread = byte;
        flushPartial(key);
        return 1;
      }
      if (byte == 0x1B) {
        if (readEscape(key)) return 1;
        continue;
      }
      decode(byte, key);
      if (!key.empty()) return 1;
    }
  }

  // After ESC: the rest of its key. ESC with an ordinary key is Alt and that
  // key (the editor gets ESC, then the key); ESC [ or ESC O begin a cursor
  // or editing key. ESC alone waits for the key after it, and is dropped
  // when that is a cursor key. Returns false for a key the editor does not
  // bind, which is dropped whole.
  bool readEscape(std::wstring& key) {
    unsigned char next = 0;
    Wait wait = waitByte(next, kKeyBytesMs);
    if (wait == Wait::Timeout) wait = waitByte(next, -1);
    if (wait == Wait::Signal) {
      unread =
          0x1B;  // the signal first; the ESC then waits again for its key, unless Ctrl-C drops it
      return false;
    }
    if (wait != Wait::Byte) return false;
    if (next == 0x1B) {
      unread = next;  // ESC, then another key that begins with ESC
      return false;
    }
    if (next != '[' && next != 'O') {
      unread = next;
      key = L"\x1b";
      return true;
    }
    std::string bytes = {'\x1b', static_cast<char>(next)};
    while (!keyComplete(bytes)) {
      unsigned char more = 0;
      const Wait got = waitByte(more, kKeyBytesMs);
      if (got == Wait::Signal) continue;
      if (got != Wait::Byte) return false;
      if (more == 0x1B) {
        unread = more;  // a new key: this one was cut short
        return false;
      }
      bytes.push_back(static_cast<char>(more));
    }
    const std::string_view bound = editorKey(bytes);
    if (bound.empty()) return false;
    key = widen(bound);
    return true;
  }

  // Adds `byte` to the UTF-8 character being read; appends the character to
  // `key` once whole. Bytes that are not UTF-8 are shown as U+FFFD, each run
  // of them once, and mark the line.
  void decode(unsigned char byte, std::wstring& key) {
    partial.push_back(static_cast<char>(byte));
    std::mbstate_t state{};
    wchar_t c = 0;
    const std::size_t length = std::mbrtowc(&c, partial.data(), partial.size(), &state);
    if (length == static_cast<std::size_t>(-2)) return;  // more bytes of the character to come
    if (length == static_cast<std::size_t>(-1)) {
      if (partial.size() > 1) {
        // The bytes before this one began no character; this one may begin one.
        partial.pop_back();
        flushPartial(key);
        decode(byte, key);
        return;
      }
      flushPartial(key);
      return;
    }
    partial.clear();
    key.push_back(c);
  }

  void flushPartial(std::wstring& key) {
    partial.clear();
    notUtf8 = true;
    key.push_back(kReplacement);
  }

  // The text of the line being edited, and the cursor's place in it.
  std::string text() const {
    const LineInfo* info = el_line(el);
    return std::string(info->buffer, static_cast<std::size_t>(info->lastchar - info->buffer));
  }
  int cursor() const {
    const LineInfoW* info = el_wline(el);
    return static_cast<int>(info->cursor - info->buffer);
  }

  // Puts `text` in place of the line, with the cursor `fromEnd` characters
  // before its end.
  bool replaceLine(const std::string& text, int fromEnd = 0) {
    const LineInfoW* info = el_wline(el);
    el_cursor(el, static_cast<int>(info->lastchar - info->cursor));
    el_deletestr(el, static_cast<int>(info->lastchar - info->buffer));
    if (!text.empty() && el_insertstr(el, text.c_str()) != 0) return false;
    el_cursor(el, -fromEnd);
    return true;
  }

  // Puts `text` in place of the line, with the cursor after its first
  // `cursor` characters.
  bool restoreLine(const std::string& text, int cursor) {
    return replaceLine(text, charactersFrom(text, 0) - cursor);
  }

  // The number of characters of `text` from byte `offset` on.
  static int charactersFrom(const std::string& text, std::size_t offset) {
    std::mbstate_t state{};
    int count = 0;
    for (std::size_t at = offset; at < text.size();) {
      const std::size_t length = std::mbrlen(text.data() + at, text.size() - at, &state);
      at += length == 0 || length > text.size() - at ? 1 : length;
      ++count;
    }
    return count;
  }

  // Up and Down: the line entered before or after the one shown, with the
  // edits made to lines of the history kept until a line is entered.
  static unsigned char olderLine(EditLine* el, int) { return of(el).recall(1); }
  static unsigned char newerLine(EditLine* el, int) { return of(el).recall(-1); }

  unsigned char recall(int step) {
    const std::size_t at = history.at();
    if (step < 0 && at == 0) return CC_ERROR;
    try {
      const std::optional<std::string_view> shown = history.moveTo(at + step, text());
      if (!shown) return CC_ERROR;
      if (!replaceLine(std::string(*shown))) return CC_ERROR;
    } catch (const std::bad_alloc&) {
      return CC_ERROR;
    }
    return CC_REFRESH;
  }

  // Ctrl-R: a search back through the lines entered, shown in the prompt,
  // as in bash. Typing extends the text sought, Backspace shortens it,
  // Ctrl-R again finds an older line, Ctrl-G puts back the line as it was,
  // Enter runs the line found, and any other key ends the search on the
  // line found and then does its own work.
  static unsigned char startSearch(EditLine* el, int) {
    Editor& editor = of(el);
    try {
      editor.search = Search{{}, 0, false, editor.text(), editor.cursor()};
      editor.showSearch();
    } catch (const std::bad_alloc&) {
      editor.search.reset();
      return CC_ERROR;
    }
    return CC_REFRESH;
  }

  void showSearch() {
    shownPrompt =
        std::string(search->failed ? "(failed reverse-i-search)`" : "(reverse-i-search)`") +
        search->pattern + "': ";
  }

  void endSearch() {
    search.reset();
    shownPrompt = prompt;
  }

  // Finds `pattern` from line `from` on, and shows what it finds.
  void seek(std::size_t from) {
    const std::optional<LineHistory::Match> match = history.find(search->pattern, from);
    search->failed = !match;
    if (match) {
      const std::string found(history.stored(match->line));
      replaceLine(found, charactersFrom(found, match->offset));
      search->line = match->line;
    }
    showSearch();
  }

  static unsigned char searchStep(EditLine* el, int) {
    Editor& editor = of(el);
    if (!editor.search) return CC_ERROR;
    const std::wstring key = std::move(editor.searchKey);
    editor.searchKey.clear();
    Search& search = *editor.search;
    const wchar_t c = key.size() == 1 ? key[0] : 0;
    try {
      if (c == L'\x12') {  // Ctrl-R: an older line
        editor.seek(search.line + 1);
        return search.failed ? CC_REFRESH_BEEP : CC_REFRESH;
      }
      if (c == L'\x7f' || c == L'\b') {
        if (!search.pattern.empty()) {
          // The last character, whatever its length in bytes.
          std::size_t start = search.pattern.size() - 1;
          while (start > 0 && (static_cast<unsigned char>(search.pattern[start]) & 0xC0) == 0x80)
            --start;
          search.pattern.erase(start);
        }
        if (search.pattern.empty()) {
          // Nothing sought: the line as it was.
          search.line = 0;
          search.failed = false;
          editor.restoreLine(search.original, search.originalCursor);
          editor.showSearch();
        } else {
          editor.seek(1);
        }
        return CC_REFRESH;
      }
      if (c == L'\x07') {  // Ctrl-G: the line as it was
        const std::string original = std::move(search.original);
        const int cursor = search.originalCursor;
        editor.endSearch();
        editor.restoreLine(original, cursor);
        return CC_REFRESH;
      }
      if (c >= 0x20 && c != kReplacement) {
        char bytes[MB_LEN_MAX];
        std::mbstate_t state{};
        const std::size_t length = std::wcrtomb(bytes, c, &state);
        if (length != static_cast<std::size_t>(-1)) search.pattern.append(bytes, length);
        editor.seek(search.line == 0 ? 1 : search.line);
        return search.failed ? CC_REFRESH_BEEP : CC_REFRESH;
      }
      // Any other key ends the search on the line found; it then does its
      // own work. Up and Down go on from the line found.
      if (search.line != 0) {
        const std::string found = editor.text();
        const int cursor = editor.cursor();
        editor.history.moveTo(search.line, search.original);
        editor.restoreLine(found, cursor);
      }
      editor.endSearch();
      editor.queued = key;
    } catch (const std::bad_alloc&) {
      editor.endSearch();
      return CC_ERROR;
    }
    return CC_REFRESH;
  }

  // The window changed its size: the editor has taken the new size, and the
  // line is drawn again.
  static unsigned char redraw(EditLine*, int) { return CC_REDISPLAY; }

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

  // The columns a character of the line takes: control characters are shown
  // as ^X.
  static int columnsOf(wchar_t c) {
    if (c < 0x20 || c == 0x7F) return 2;
    const int width = wcwidth(c);
    return width < 0 ? 1 : width;
  }

  // The terminal's width in columns.
  int width() const {
    int columns = 0;
    if (el_get(el, EL_GETTC, "co", &columns) != 0 || columns <= 0) return 80;
    return columns;
  }

  // Moves the terminal's cursor to the start of the row below the whole
  // line, which may wrap over several rows.
  void moveBelowLine() {
    const LineInfoW* info = el_wline(el);
    int before = 0, after = 0;
    for (const wchar_t* c = info->buffer; c < info->lastchar; ++c)
      (c < info->cursor ? before : after) += columnsOf(*c);
    int promptColumns = 0;
    for (const wchar_t c : widen(shownPrompt)) promptColumns += columnsOf(c);
    const int columns = width();
    const int rows =
        (promptColumns + before + after) / columns - (promptColumns + before) / columns;
    console::writeText(out, std::string(static_cast<std::size_t>(rows) + 1, '\n'));
  }

  // Tab: inserts what complete() gives; several candidates are listed below
  // the line, in columns, after a question when there are many, and the
  // prompt and the line are shown again. Without the memory for it, Tab
  // only rings the bell.
  static unsigned char completeWord(EditLine* el, int) {
    Editor& editor = of(el);
    const LineInfo* info = el_line(el);
    const std::string_view typed(info->buffer,
                                 static_cast<std::size_t>(info->cursor - info->buffer));
    const std::optional<shell::TabReply> reply =
        shell::tabReply(editor.complete, typed, static_cast<std::size_t>(editor.width()));
    if (!reply) return CC_ERROR;
    if (!reply->insert.empty() && el_insertstr(el, reply->insert.c_str()) != 0) return CC_ERROR;
    if (reply->listing.empty()) return reply->insert.empty() ? CC_ERROR : CC_REFRESH;
    editor.moveBelowLine();
    if (reply->candidates >= kQueryCandidates) {
      console::writeText(editor.out, "Display all " + std::to_string(reply->candidates) +
                                         " possibilities? (y or n)");
      const bool yes = editor.askYesOrNo();
      console::writeText(editor.out, "\n");
      if (!yes) return CC_REDISPLAY;
    }
    console::writeText(editor.out, reply->listing);
    return CC_REDISPLAY;
  }

  // Reads keys until y or Y or space (yes), or n or N or Backspace or
  // Ctrl-G (no); the end of the input or Ctrl-C is no.
  bool askYesOrNo() {
    for (;;) {
      wchar_t c = 0;
      if (el_wgetc(el, &c) <= 0) return false;
      if (c == L'y' || c == L'Y' || c == L' ') return true;
      if (c == L'n' || c == L'N' || c == L'\x7f' || c == L'\b' || c == L'\x07') return false;
      console::writeText(out, "\a");
    }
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
  bool lineRefused = false;         // the line being typed could not be held whole
};

bool atTerminal() { return isatty(0) == 1 && isatty(1) == 1; }

TerminalCommands::TerminalCommands(console::Output& out, shell::Completer complete)
    : editor_(new Editor(out, std::move(complete))) {
  // Multi-byte characters are edited as characters in a UTF-8 locale.
  if (const char* locale = std::setlocale(LC_CTYPE, "");
      locale == nullptr || std::string_view(locale) == "C" || std::string_view(locale) == "POSIX")
    std::setlocale(LC_CTYPE, "C.UTF-8");
  EditLine* el = el_init("jukebox", stdin, stdout, stderr);
  if (el == nullptr) throw std::bad_alloc();
  editor_->el = el;
  el_set(el, EL_CLIENTDATA, editor_.get());
  el_set(el, EL_EDITOR, "emacs");
  el_set(el, EL_GETCFN, &Editor::readChar);
  el_set(el, EL_PROMPT, &Editor::promptOf);
  struct Binding {
    const char* name;
    const char* help;
    unsigned char (*function)(EditLine*, int);
    std::array<const char*, 3> keys;  // the keys' constants are literals: data() ends in NUL
  };
  const Binding bindings[] = {
      {"jukebox-complete", "complete the word being typed", &Editor::completeWord, {"^I"}},
      {"jukebox-end-or-delete", "end of input or delete", &Editor::endOrDelete, {"^D"}},
      {"jukebox-older", "the line entered before", &Editor::olderLine, {"^P", keys::kUp.data()}},
      {"jukebox-newer", "the line entered after", &Editor::newerLine, {"^N", keys::kDown.data()}},
      {"jukebox-search", "search the lines entered", &Editor::startSearch, {"^R"}},
      {"jukebox-search-step", "a key of the search", &Editor::searchStep, {kSearchStep.data()}},
      {"jukebox-redraw", "draw the line again", &Editor::redraw, {kResized.data()}},
  };
  for (const Binding& binding : bindings) {
    el_set(el, EL_ADDFN, binding.name, binding.help, binding.function);
    for (const char* key : binding.keys) {
      if (key != nullptr) el_set(el, EL_BIND, key, binding.name, nullptr);
    }
  }
  // The keys that terminals encode in several ways reach the editor in one
  // (editorKey), bound here whatever TERM says.
  const std::pair<std::string_view, const char*> editorKeys[] = {
      {keys::kRight, "ed-next-char"},
      {keys::kLeft, "ed-prev-char"},
      {keys::kHome, "ed-move-to-beg"},
      {keys::kEnd, "ed-move-to-end"},
      {keys::kDelete, "ed-delete-next-char"},
      {keys::kWordLeft, "ed-prev-word"},
      {keys::kWordRight, "em-next-word"},
      {"\x1b"
       "b",
       "ed-prev-word"},
      {"\x1b"
       "f",
       "em-next-word"},
      {"^S", "ed-unassigned"},
  };
  for (const auto& [key, function] : editorKeys)
    el_set(el, EL_BIND, std::string(key).c_str(), function, nullptr);

  // The window's new size is taken while a line is edited; a signal that
  // ends the program first puts the terminal's mode back.
  tcgetattr(STDIN_FILENO, &startMode);
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  action.sa_handler = recordResize;
  // The editor's writes go on through a resize; the wait for a key ends
  // with it all the same (ppoll is never restarted).
  action.sa_flags = SA_RESTART;
  sigaction(SIGWINCH, &action, &editor_->resizeBefore);
  action.sa_handler = restoreAndEnd;
  action.sa_flags = SA_RESETHAND;
  for (std::size_t i = 0; i < kEndingSignals.size(); ++i)
    sigaction(kEndingSignals[i], &action, &editor_->endingBefore[i]);
}

TerminalCommands::~TerminalCommands() {
  el_end(editor_->el);
  sigaction(SIGWINCH, &editor_->resizeBefore, nullptr);
  for (std::size_t i = 0; i < kEndingSignals.size(); ++i)
    sigaction(kEndingSignals[i], &editor_->endingBefore[i], nullptr);
}

shell::CommandSource::Status TerminalCommands::next(std::string_view prompt,
                                                    std::string_view& line) {
  editor_->prompt = prompt;
  editor_->shownPrompt = prompt;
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

shell::CommandSource::Status TerminalCommands::readLine(std::string_view& line) {
  Editor& editor = *editor_;
  for (;;) {
    editor.lineRefused = false;
    editor.notUtf8 = false;
    int count = 0;
    errno = 0;
    const char* typed = el_gets(editor.el, &count);
    editor.endSearch();
    editor.queued.clear();
    if (typed == nullptr && count < 0 && errno == EINTR) {
      // Ctrl-C: the typed line is dropped, marked as such, and a fresh
      // prompt follows on a new line.
      console::takeInterrupt();
      editor.history.enter({});
      console::writeLine(editor.out, "^C");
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
      editor.history.enter({});
      el_reset(editor.el);
      return Status::TooLong;
    }
    try {
      editor.line.assign(typed, static_cast<std::size_t>(count));
    } catch (const std::bad_alloc&) {
      editor.history.enter({});
      return Status::TooLong;
    }
    if (!editor.line.empty() && editor.line.back() == '\n') editor.line.pop_back();
    if (editor.notUtf8 && editor.line.find("\xEF\xBF\xBD") != std::string::npos) {
      // The editor holds characters, and these bytes are none: rather than
      // run the line with other bytes in their place, it is refused.
      editor.history.enter({});
      console::writeLine(editor.out, kNotUtf8Line);
      if (editor.out.failed()) return Status::Error;
      continue;
    }
    try {
      editor.history.enter(editor.line);
    } catch (const std::bad_alloc&) {
      // Not kept in the history; the line runs all the same.
    }
    line = editor.line;
    return Status::Line;
  }
}

}  // namespace terminal
