#include "editor/keys.h"

#include <new>
#include <utility>

#include "console/text.h"

namespace editor {

namespace {

constexpr char kEsc = '\x1b';

// Every key the editor knows, in each encoding terminals send it.
constexpr std::pair<std::string_view, Action> kKeys[] = {
    // Control bytes.
    {std::string_view("\x00", 1), Action::Ignore},  // Ctrl-Space
    {"\x01", Action::Home},                         // Ctrl-A
    {"\x02", Action::Backward},                     // Ctrl-B
    {"\x03", Action::Interrupt},                    // Ctrl-C, when it comes as a byte
    {"\x04", Action::EndOrDeleteForward},           // Ctrl-D
    {"\x05", Action::End},                          // Ctrl-E
    {"\x06", Action::Forward},                      // Ctrl-F
    {"\x07", Action::Abort},                        // Ctrl-G
    {"\x08", Action::DeleteBackward},               // Ctrl-H, Backspace on some terminals
    {"\x09", Action::Complete},                     // Tab
    {"\x0a", Action::Enter},                        // LF
    {"\x0b", Action::KillToEnd},                    // Ctrl-K
    {"\x0c", Action::ClearScreen},                  // Ctrl-L
    {"\x0d", Action::Enter},                        // CR
    {"\x0e", Action::Newer},                        // Ctrl-N
    {"\x10", Action::Older},                        // Ctrl-P
    {"\x12", Action::Search},                       // Ctrl-R
    {"\x14", Action::Transpose},                    // Ctrl-T
    {"\x15", Action::KillToStart},                  // Ctrl-U
    {"\x16", Action::QuotedInsert},                 // Ctrl-V
    {"\x17", Action::KillSpaceWordBackward},        // Ctrl-W
    {"\x19", Action::Yank},                         // Ctrl-Y
    {"\x1f", Action::Undo},                         // Ctrl-_
    {"\x7f", Action::DeleteBackward},               // Backspace
    // Cursor keys: normal and application cursor mode.
    {"\x1b[A", Action::Older},
    {"\x1bOA", Action::Older},
    {"\x1b[B", Action::Newer},
    {"\x1bOB", Action::Newer},
    {"\x1b[C", Action::Forward},
    {"\x1bOC", Action::Forward},
    {"\x1b[D", Action::Backward},
    {"\x1bOD", Action::Backward},
    // Home, End and Delete: xterm's two modes, the VT220 forms (the linux
    // console's too) and rxvt's.
    {"\x1b[H", Action::Home},
    {"\x1bOH", Action::Home},
    {"\x1b[1~", Action::Home},
    {"\x1b[7~", Action::Home},
    {"\x1b[F", Action::End},
    {"\x1bOF", Action::End},
    {"\x1b[4~", Action::End},
    {"\x1b[8~", Action::End},
    {"\x1b[3~", Action::DeleteForward},
    // Esc as a key of its own, as the Windows console's front end sends it
    // (the kitty keyboard protocol's form); a terminal sends it only to a
    // program that asks for that protocol.
    {"\x1b[27u", Action::ClearLine},
    // Ctrl-Left and Ctrl-Right: xterm's, older xterms', rxvt's; Alt-Left and
    // Alt-Right in xterm's encoding.
    {"\x1b[1;5D", Action::WordBackward},
    {"\x1b[5D", Action::WordBackward},
    {"\x1bOd", Action::WordBackward},
    {"\x1b[1;3D", Action::WordBackward},
    {"\x1b[1;5C", Action::WordForward},
    {"\x1b[5C", Action::WordForward},
    {"\x1bOc", Action::WordForward},
    {"\x1b[1;3C", Action::WordForward},
    // Enter on the keypad in application mode.
    {"\x1bOM", Action::Enter},
    // Alt keys: ESC, then the key.
    {"\x1b"
     "b",
     Action::WordBackward},
    {"\x1b"
     "f",
     Action::WordForward},
    {"\x1b"
     "d",
     Action::KillWordForward},
    {"\x1b\x7f", Action::KillWordBackward},
    {"\x1b\x08", Action::KillWordBackward},
    {"\x1by", Action::YankPop},
    {"\x1bu", Action::UpcaseWord},
    {"\x1bl", Action::DowncaseWord},
    {"\x1b"
     "c",
     Action::CapitalizeWord},
    // The start of a paste; its end, ESC [ 201 ~, is read as part of it.
    {"\x1b[200~", Action::Paste},
};

constexpr std::string_view kPasteEnd = "\x1b[201~";

// Longer than any key of the table: the bytes of a longer sequence past
// this are not kept (it is Bell all the same).
constexpr std::size_t kLongest = 16;

bool isFinal(unsigned char byte) { return byte >= 0x40 && byte <= 0x7E; }
bool isParameter(unsigned char byte) { return byte >= 0x20 && byte <= 0x3F; }

// Whether some bytes after `bytes` (REQUIRES: not empty) would make them one
// valid UTF-8 character of more bytes, by console::decodeUtf8's rules: each
// byte after a lead byte lies in 0x80 to 0xBF, and a lead byte's limits on
// the next byte (no overlong form, no surrogate, nothing above U+10FFFF)
// always admit 0x80 or 0xBF, so filling with either one tells.
bool mayContinue(std::string_view bytes) {
  constexpr std::size_t kMostBytes = 4;
  if (bytes.size() >= kMostBytes) return false;
  for (const char fill : {'\x80', '\xBF'}) {
    std::string filled(bytes);
    filled.resize(kMostBytes, fill);
    const console::Decoded decoded = console::decodeUtf8(filled, 0);
    if (decoded.valid && decoded.length > bytes.size()) return true;
  }
  return false;
}

// The shape of UTF-8 bytes (REQUIRES: not empty, the first not ASCII).
enum class Utf8 { Whole, Partial, Invalid };
Utf8 utf8Shape(std::string_view bytes) {
  const console::Decoded decoded = console::decodeUtf8(bytes, 0);
  if (decoded.valid && decoded.length == bytes.size()) return Utf8::Whole;
  return mayContinue(bytes) ? Utf8::Partial : Utf8::Invalid;
}

}  // namespace

Action actionOf(std::string_view bytes) {
  for (const auto& [sent, action] : kKeys) {
    if (sent == bytes) return action;
  }
  if (bytes.size() == 1 && bytes[0] >= 0x20 && bytes[0] < 0x7F) return Action::Insert;
  return Action::Bell;
}

KeyDecoder::Shape KeyDecoder::shape() const {
  const std::string_view p = pending_;
  const auto first = static_cast<unsigned char>(p[0]);
  const auto last = static_cast<unsigned char>(p.back());
  if (first >= 0x80) {
    const Utf8 utf8 = utf8Shape(p);
    if (utf8 == Utf8::Partial) return Shape::Partial;
    return utf8 == Utf8::Whole || p.size() == 1 ? Shape::Whole : Shape::Cut;
  }
  if (p[0] != kEsc) return Shape::Whole;
  if (p.size() == 1) return Shape::Partial;
  const char introducer = p[1];
  if (introducer == '[') {
    if (p.size() == 2 || isParameter(last)) return Shape::Partial;
    return isFinal(last) ? Shape::Whole : Shape::Cut;
  }
  if (introducer == 'O') {
    if (p.size() == 2) return Shape::Partial;
    return last >= 0x20 && last <= 0x7E ? Shape::Whole : Shape::Cut;
  }
  if (introducer == kEsc) return Shape::Cut;
  if (static_cast<unsigned char>(introducer) >= 0x80) {
    // Alt and a character of several bytes.
    const Utf8 utf8 = utf8Shape(p.substr(1));
    if (utf8 == Utf8::Partial) return Shape::Partial;
    return utf8 == Utf8::Whole || p.size() == 2 ? Shape::Whole : Shape::Cut;
  }
  return Shape::Whole;
}

void KeyDecoder::drop() {
  pending_.clear();
  tooLong_ = false;
  quoted_ = false;
  pasting_ = false;
  pasteLost_ = false;
  paste_.clear();
  paste_.shrink_to_fit();
}

KeyDecoder::Status KeyDecoder::takeWhole(Key& key) {
  const bool character = static_cast<unsigned char>(pending_[0]) >= 0x80;
  key.action = character ? Action::Insert : tooLong_ ? Action::Bell : actionOf(pending_);
  if (key.action == Action::Insert || key.action == Action::Enter) key.text = pending_;
  pending_.clear();
  tooLong_ = false;
  if (key.action != Action::Paste) return Status::Key;
  pasting_ = true;
  return readPaste(key);
}

KeyDecoder::Status KeyDecoder::takeCut(Key& key, bool byByte) {
  tooLong_ = false;
  if (static_cast<unsigned char>(pending_[0]) >= 0x80) {
    // A character cut short: its first byte alone, the rest read afresh.
    key.action = Action::Insert;
    key.text.assign(1, pending_[0]);
    pending_.erase(0, 1);
    return Status::Key;
  }
  key.action = Action::Bell;
  pending_.erase(0, byByte ? pending_.size() - 1 : pending_.size());
  return Status::Key;
}

KeyDecoder::Status KeyDecoder::readPaste(Key& key) {
  for (;;) {
    unsigned char byte = 0;
    switch (source_.next(byte, kKeyBytesMs)) {
      case ByteSource::Got::Byte:
        break;
      case ByteSource::Got::Signal:
        return Status::Signal;
      case ByteSource::Got::Error:
        return Status::Error;
      case ByteSource::Got::Timeout:
      case ByteSource::Got::End:
        return takePaste(key, false);
    }
    if (!pasteLost_) {
      try {
        paste_.push_back(static_cast<char>(byte));
      } catch (const std::bad_alloc&) {
        pasteLost_ = true;
        paste_.clear();
        paste_.shrink_to_fit();
      }
    }
    if (pasteLost_) {
      // Only the bytes that may be the start of the paste's end are kept.
      if (paste_.size() == kPasteEnd.size()) paste_.erase(0, 1);
      paste_.push_back(static_cast<char>(byte));
    }
    if (paste_.ends_with(kPasteEnd)) return takePaste(key, true);
  }
}

KeyDecoder::Status KeyDecoder::takePaste(Key& key, bool ended) {
  if (pasteLost_) {
    key.action = Action::Bell;
    key.text.clear();
  } else {
    key.action = Action::Paste;
    key.text.swap(paste_);
    if (ended) key.text.resize(key.text.size() - kPasteEnd.size());
  }
  pasting_ = false;
  pasteLost_ = false;
  paste_.clear();
  return Status::Key;
}

KeyDecoder::Status KeyDecoder::next(Key& key) noexcept {
  key.text.clear();
  if (pasting_) return readPaste(key);
  for (;;) {
    if (quoted_ && !pending_.empty()) {
      quoted_ = false;
      key.action = Action::Insert;
      key.text.assign(1, pending_[0]);
      pending_.erase(0, 1);
      return Status::Key;
    }
    if (!quoted_ && !pending_.empty()) {
      const Shape now = shape();
      if (now == Shape::Whole) return takeWhole(key);
      if (now == Shape::Cut) return takeCut(key, true);
    }
    const bool begun = !pending_.empty();
    unsigned char byte = 0;
    switch (source_.next(byte, begun ? kKeyBytesMs : -1)) {
      case ByteSource::Got::Byte:
        break;
      case ByteSource::Got::Timeout:
        if (begun) return takeCut(key, false);
        continue;
      case ByteSource::Got::Signal:
        return Status::Signal;
      case ByteSource::Got::End:
        if (begun) return takeCut(key, false);
        return Status::End;
      case ByteSource::Got::Error:
        return Status::Error;
    }
    if (pending_.size() < kLongest) {
      pending_.push_back(static_cast<char>(byte));
    } else {
      pending_.back() = static_cast<char>(byte);
      tooLong_ = true;
    }
  }
}

KeyDecoder::KeyDecoder(ByteSource& source) : source_(source) { pending_.reserve(kLongest); }

}  // namespace editor
