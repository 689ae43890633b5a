#include "windows/console_editor.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "editor/frontend.h"
#include "editor/keys.h"
#include "editor/reader.h"
#include "windows/console_commands.h"
#include "windows/console_drawing.h"
#include "windows/key_records.h"

namespace windows {

namespace {

// The console's key records as the bytes that a terminal sends for each
// key, read as the editor asks for them. Records are translated one at a
// time, only once the bytes of those before are taken, so that a Ctrl-C
// among typed keys comes where it was typed: the keys before it first. A
// wait for a key looks at the window's size before it begins, at each size
// record, and every kSizePollMs; a size other than the one last handed out
// (sizeSeen) is a resize, which cuts the wait short.
class RecordBytes final : public editor::ByteSource {
 public:
  explicit RecordBytes(RawConsoleIo& io) : io_(io) {
    bytes_.reserve(64);
    events_.reserve(kEventsKept);
  }

  // The time taken by records that give no bytes (a key's release) is not
  // counted in `timeoutMs`.
  Got next(unsigned char& byte, int timeoutMs) override {
    int left = timeoutMs;
    for (;;) {
      if (take(byte)) return Got::Byte;
      if (interrupt_ || resized_) return Got::Signal;
      if (windowNow() != size_) {
        resized_ = true;
        return Got::Signal;
      }
      if (left == 0) return Got::Timeout;
      const int slice =
          left < 0 ? ConsoleEditor::kSizePollMs : std::min(left, ConsoleEditor::kSizePollMs);
      switch (io_.wait(slice)) {
        case RawConsoleIo::Wait::Input:
          if (!read()) return Got::Error;
          break;
        case RawConsoleIo::Wait::Interrupt:
          return Got::Signal;
        case RawConsoleIo::Wait::Timeout:
          if (left > 0) left -= slice;
          break;
        case RawConsoleIo::Wait::Error:
          return Got::Error;
      }
    }
  }

  // Whether a byte can be taken at once: the records waiting are read and
  // translated until one gives bytes, or a Ctrl-C comes first.
  bool ready() {
    translate();
    if (at_ < bytes_.size()) return true;
    if (interrupt_ || io_.wait(0) != RawConsoleIo::Wait::Input || !read()) return false;
    translate();
    return at_ < bytes_.size();
  }

  // Whether a Ctrl-C came as a key record, or a resize was seen; each
  // cleared as it is taken.
  bool takeInterrupt() { return std::exchange(interrupt_, false); }
  bool takeResize() { return std::exchange(resized_, false); }
  // The size that the editor draws for now.
  void sizeSeen(WindowSize size) { size_ = size; }

 private:
  static constexpr std::size_t kEventsKept = 128;

  WindowSize windowNow() {
    ScreenInfo info;
    return io_.screenInfo(info) ? info.window() : size_;
  }

  bool take(unsigned char& byte) {
    translate();
    if (at_ == bytes_.size()) return false;
    byte = static_cast<unsigned char>(bytes_[at_++]);
    return true;
  }

  // Appends the records waiting; false when the console cannot be read.
  bool read() {
    if (eventAt_ == events_.size()) {
      events_.clear();
      eventAt_ = 0;
      if (events_.capacity() > kEventsKept) events_.shrink_to_fit();
    }
    try {
      return io_.readEvents(events_);
    } catch (const std::bad_alloc&) {
      return true;  // the records wait on in the console, to be read again
    }
  }

  // Translates the records read until one gives bytes or is a Ctrl-C.
  void translate() {
    while (at_ == bytes_.size() && !interrupt_ && eventAt_ < events_.size()) {
      const ConsoleEvent event = events_[eventAt_++];
      if (event.kind == ConsoleEvent::Kind::Resize) {
        if (windowNow() != size_) resized_ = true;
        continue;
      }
      bytes_.clear();
      at_ = 0;
      try {
        if (translator_.translate(event.key, bytes_) == KeyRecordTranslator::Result::Interrupt) {
          interrupt_ = true;
        } else {
          quoteCtrlZ();
        }
      } catch (const std::bad_alloc&) {
        bytes_.clear();  // no memory for the key's bytes: it is lost
      }
    }
  }

  // Ctrl-Z (0x1A, as a terminal gives it) is typed as Ctrl-V and 0x1A, the
  // byte then a character of the line (shown ^Z), for Enter to end the
  // input with it, as cmd.exe ends it.
  void quoteCtrlZ() {
    if (bytes_.empty() || bytes_.find_first_not_of('\x1a') != std::string::npos) return;
    const std::size_t times = bytes_.size();
    bytes_.clear();
    for (std::size_t i = 0; i < times; ++i) bytes_ += "\x16\x1a";
  }

  RawConsoleIo& io_;
  KeyRecordTranslator translator_;
  std::vector<ConsoleEvent> events_;  // read; those from eventAt_ on not yet translated
  std::size_t eventAt_ = 0;
  std::string bytes_;  // of the record translated last; those from at_ on not yet taken
  std::size_t at_ = 0;
  bool interrupt_ = false;
  bool resized_ = false;
  WindowSize size_;
};

bool coloursWanted() {
  const char* noColor = std::getenv("NO_COLOR");
  return noColor == nullptr || *noColor == '\0';
}

}  // namespace

ConsoleEditor::Mode modeAsked() {
  const char* cooked = std::getenv("JUKEBOX_COOKED_CONSOLE");
  return cooked != nullptr && std::string_view(cooked) == "1" ? ConsoleEditor::Mode::Cooked
                                                              : ConsoleEditor::Mode::Edit;
}

// The console as the editor sees it, and the modes it sets and puts back.
struct ConsoleEditor::Editor final : editor::Frontend {
  Editor(RawConsoleIo& raw, console::Output& output, shell::Completer complete, Mode asked)
      : io(raw),
        bytes(raw),
        drawing(raw, output),
        cooked(raw, output, std::move(complete)),
        mode(asked) {}

  RawConsoleIo& io;
  RecordBytes bytes;
  ConsoleDrawing drawing;
  ConsoleCommands cooked;
  std::optional<editor::Reader> reader;
  Mode mode;
  std::optional<ConsoleModes> found;  // before the first line

  editor::ByteSource& input() override { return bytes; }
  bool ready() override { return bytes.ready(); }
  Size size() override {
    ScreenInfo info;
    const WindowSize window = io.screenInfo(info) ? info.window() : WindowSize{};
    bytes.sizeSeen(window);
    return {std::max<std::size_t>(window.columns, 1), std::max<std::size_t>(window.rows, 1)};
  }
  bool takeInterrupt() override {
    const bool key = bytes.takeInterrupt();
    const bool event = io.interrupted();
    return key || event;
  }
  bool takeResize() override { return bytes.takeResize(); }
  bool takeStop() override { return false; }
  void suspend() override {}

  // The editor's modes: keys as records, one at a time, none shown or
  // acted on by the console (Ctrl-C a key), no escape sequences for keys,
  // size records; the wrap that waits at the right margin (which comes with
  // escape sequences acted on). False, with the modes as found, where the
  // console refuses them.
  bool setModes() {
    const std::uint32_t output = found->output | kProcessedOutput | kWrapAtEolOutput |
                                 kVirtualTerminalProcessing | kDisableNewlineAutoReturn;
    const std::uint32_t input =
        (found->input & ~(kProcessedInput | kLineInput | kEchoInput | kVirtualTerminalInput)) |
        kWindowInput;
    if (io.setOutputMode(output) && io.setInputMode(input)) return true;
    putModesBack();
    return false;
  }
  void putModesBack() {
    io.setInputMode(found->input);
    io.setOutputMode(found->output);
    io.setCodePages(found->inputCodePage, found->outputCodePage);
  }
};

ConsoleEditor::ConsoleEditor(RawConsoleIo& io, console::Output& out, shell::Completer complete,
                             editor::Hints* hints, Mode mode)
    : editor_(new Editor(io, out, complete, mode)) {
  editor_->reader.emplace(*editor_, editor_->drawing, std::move(complete), true,
                          coloursWanted() ? hints : nullptr);
}

ConsoleEditor::~ConsoleEditor() = default;

shell::CommandSource::Status ConsoleEditor::next(std::string_view prompt, std::string_view& line) {
  Editor& editor = *editor_;
  if (editor.mode == Mode::Edit && !editor.found) {
    ConsoleModes modes;
    if (editor.io.getModes(modes)) {
      editor.found = modes;
      editor.io.keepForExit(modes);
    } else {
      editor.mode = Mode::Cooked;  // no modes to set: not a console the editor knows
    }
  }
  if (editor.mode == Mode::Edit && !editor.setModes()) editor.mode = Mode::Cooked;
  if (editor.mode == Mode::Cooked) return editor.cooked.next(prompt, line);

  // A Ctrl-C while a command ran, and a size seen then, are not this line's.
  editor.takeInterrupt();
  editor.takeResize();
  editor.drawing.begin();
  const editor::Reader::Outcome outcome = editor.reader->readLine(prompt);
  editor.drawing.end();
  editor.drawing.flush();
  editor.putModesBack();
  switch (outcome) {
    case editor::Reader::Outcome::Line:
      line = editor.reader->line();
      // Ctrl-Z first on a line is the console's end of input, as for cmd.exe.
      return line.starts_with('\x1a') ? Status::End : Status::Line;
    case editor::Reader::Outcome::TooLong:
      return Status::TooLong;
    case editor::Reader::Outcome::End:
      return Status::End;
    case editor::Reader::Outcome::Error:
      break;
  }
  return Status::Error;
}

}  // namespace windows
