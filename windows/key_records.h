#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace windows {

// The Windows console's key records turned into the bytes that a terminal
// (xterm) sends for the same keys, so that the one decoder of terminal
// keys (terminal/keys.h) reads both consoles' keys. Portable: the console
// front end copies each KEY_EVENT_RECORD into a KeyRecord.

// The bits of a key record's control state (dwControlKeyState).
inline constexpr std::uint32_t kRightAltPressed = 0x0001;
inline constexpr std::uint32_t kLeftAltPressed = 0x0002;
inline constexpr std::uint32_t kRightCtrlPressed = 0x0004;
inline constexpr std::uint32_t kLeftCtrlPressed = 0x0008;
inline constexpr std::uint32_t kShiftPressed = 0x0010;
inline constexpr std::uint32_t kEnhancedKey = 0x0100;

// A key record as the console gives it (KEY_EVENT_RECORD): whether the key
// went down or up, how many times it repeats, its virtual-key code, the
// UTF-16 unit it types (0 for none) and the control keys' state.
struct KeyRecord {
  bool keyDown = true;
  std::uint16_t repeatCount = 1;
  std::uint16_t virtualKey = 0;
  char16_t character = 0;
  std::uint32_t controlState = 0;
};

// What Esc gives: at the Windows console Esc is a key of its own (it clears
// the line, as at cmd.exe), and a bare ESC byte would begin a sequence. So
// it is CSI 27 u, the form of the kitty keyboard protocol for Escape, which
// a terminal sends only to a program that asks for that protocol (this one
// never does): ESC [ 2 7 u.
inline constexpr std::string_view kEscapeKey = "\x1b[27u";

// Turns key records into bytes, one record at a time. It keeps the high
// half of a surrogate pair until the record of its low half comes, in a
// later call if need be. Not thread-safe.
//
// The bytes of each key:
// - Only key-down records type, but for the Alt key's key-up (VK_MENU) that
//   carries a character, typed as Alt and digits on the numeric keypad.
// - A character is its UTF-8 bytes. The halves of a surrogate pair, each
//   the character of its key-down record (key-ups between them change
//   nothing), are one character; a half without the other is U+FFFD.
// - A record of no virtual key (0, or VK_PACKET: pasted text, the marks of
//   a bracketed paste ESC [ 2 0 0 ~ among them) gives its character's
//   bytes as they are, ESC first when Alt but not Ctrl is held (Wine gives
//   Alt-é so). Wine 8 gives each mark of a bracketed paste as one record of
//   no key and no character, which gives nothing.
// - Ctrl and Alt together with a printable character are AltGr (as `@` is
//   AltGr+Q on a German layout): the character alone.
// - Ctrl-C (Ctrl with C, or with any key that types 0x03) is
//   Result::Interrupt, not the byte 0x03.
// - Ctrl with a letter gives its control byte, with Space or 2 NUL (as
//   Ctrl-@), with - or / 0x1F (as Ctrl-_), with a key whose character is a
//   control byte (Ctrl-] is 0x1D) that byte. Alt before a key gives ESC and
//   that key's bytes, as a terminal's Alt does: Alt-B is ESC b.
// - Backspace is DEL (0x7F), Ctrl-Backspace BS (0x08), Alt-Backspace ESC
//   DEL; Tab is HT, Shift-Tab ESC [ Z; Enter CR, but LF where its character
//   is LF (Ctrl-Enter, and how Wine gives an LF typed or pasted). Esc, and
//   Ctrl-[ (whose character is ESC), give kEscapeKey.
// - The cursor and editing keys and F1 to F12 are xterm's sequences: Up,
//   Down, Right, Left ESC [ A to D, Home ESC [ H, End ESC [ F, Insert,
//   Delete, Page Up, Page Down ESC [ 2, 3, 5, 6 ~, F1 to F4 ESC O P to S,
//   F5 to F12 ESC [ 15, 17, 18, 19, 20, 21, 23, 24 ~. With Shift, Alt or
//   Ctrl held, xterm's modifier (1 + 1 for Shift, 2 for Alt, 4 for Ctrl)
//   is a parameter: Ctrl-Left ESC [ 1 ; 5 D, Alt-Right ESC [ 1 ; 3 C,
//   Ctrl-Delete ESC [ 3 ; 5 ~.
// - Any other key (Shift, Ctrl, Alt alone, Caps Lock, ...) gives nothing.
// - A record that repeats gives its bytes as many times.
class KeyRecordTranslator {
 public:
  enum class Result {
    Bytes,      // the record's bytes, if any, were appended
    Interrupt,  // Ctrl-C, which the front end takes as the console's Ctrl-C
                // event: no bytes of it appended, once however it repeats
  };

  KeyRecordTranslator() = default;
  KeyRecordTranslator(const KeyRecordTranslator&) = delete;
  KeyRecordTranslator& operator=(const KeyRecordTranslator&) = delete;

  // Appends the bytes of `record` to `out`, after U+FFFD for a high half
  // that was kept and that this record does not complete. Throws
  // std::bad_alloc, `out` and the half kept unchanged.
  Result translate(const KeyRecord& record, std::string& out);

 private:
  char16_t high_ = 0;  // the high half of a pair whose low half is to come, or 0
};

}  // namespace windows
