/*
 * Feeds hand-written key records, one at a time, to a KeyRecordTranslator and checks both the
 * bytes it appends and the Ctrl-Cs it reports. down and up build the records, and the translate
 * helper runs a list of them through one translator, adding up bytes and interrupts for the two
 * table tests. The last two tests call the translator directly, since they need two output strings
 * or a check on each result. The high half that a translator keeps makes the order of records
 * matter, so each table row and each random round starts with a new translator.
 */
#include "windows/key_records.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "console/text.h"
#include "windows/utf16.h"

namespace windows {
namespace {

// Virtual-key codes of the records below.
constexpr std::uint16_t kBack = 0x08, kTab = 0x09, kReturn = 0x0D, kShift = 0x10, kControl = 0x11,
                        kMenu = 0x12, kCapital = 0x14, kEscape = 0x1B, kSpace = 0x20, kPrior = 0x21,
                        kNext = 0x22, kEnd = 0x23, kHome = 0x24, kLeft = 0x25, kUp = 0x26,
                        kRight = 0x27, kDown = 0x28, kInsert = 0x2D, kDelete = 0x2E,
                        kNumpad0 = 0x60, kF1 = 0x70, kOemMinus = 0xBD, kOem2 = 0xBF, kOem4 = 0xDB,
                        kOem6 = 0xDD, kPacket = 0xE7;
// Short names for the control-state bits, joined with | where several keys are held. The
// translator never tests kEnhancedKey, so a row with kEnhanced and one without it expect the same
// bytes: Left and Left on the keypad are both ESC [ D.
constexpr std::uint32_t kLeftAlt = kLeftAltPressed, kRightAlt = kRightAltPressed,
                        kLeftCtrl = kLeftCtrlPressed, kRightCtrl = kRightCtrlPressed,
                        kShifted = kShiftPressed, kEnhanced = kEnhancedKey;

// A key going down. With the defaults it types no character, holds no control keys and counts
// once, which suits a cursor key such as down(kUp). A repeat of 0 can be passed on purpose, since
// the translator raises it to 1.
KeyRecord down(std::uint16_t key, char16_t c = 0, std::uint32_t state = 0,
               std::uint16_t repeat = 1) {
  // The values follow the order of KeyRecord's fields, not that of the parameters: the repeat
  // count comes before the key. Both are std::uint16_t, so swapping them would still compile and
  // give records of the wrong key.
  return {true, repeat, key, c, state};
}
KeyRecord up(std::uint16_t key, char16_t c = 0, std::uint32_t state = 0) {
  return {false, 1, key, c, state};
}

// The count stands beside the bytes because an empty string cannot tell a Ctrl-C that was reported
// from one that was dropped: neither appends anything.
struct Translated {
  std::string bytes;
  int interrupts = 0;
};

// The bytes of `records`, each translated in a call of its own by one
// translator, and the Ctrl-Cs among them.
Translated translate(KeyRecordTranslator& translator, const std::vector<KeyRecord>& records) {
  // One string takes the output of all the calls. This relies on the translator appending to it
  // and never clearing it, so the bytes stay in the order of the records.
  Translated got;
  for (const KeyRecord& record : records) {
    // One record adds at most one, whatever its repeat count: Ctrl-C with a count of 3 is still
    // one interrupt. Its key-up adds none, as the translator returns Bytes for it early.
    if (translator.translate(record, got.bytes) == KeyRecordTranslator::Result::Interrupt)
      ++got.interrupts;
  }
  return got;
}

// Several rows hold the order of the translator's tests in place. AltGr-C on a Polish layout has
// the key C with Ctrl and Alt held, and types U+0107: it gives that letter only because AltGr is
// tested before Ctrl-C. Ctrl-Alt-B types no character, so it is not AltGr; B's control byte is 'B'
// - 'A' + 1 = 2, and Alt puts ESC first. A pasted ESC has no key, so it stays a bare byte instead
// of becoming kEscapeKey.
TEST(KeyRecords, EachKeyGivesTheBytesATerminalSends) {
  struct Case {
    const char* name;
    // Many rows include the records of the modifier keys and the key-ups around the key itself, to
    // show that they add nothing. In the Alt-B row only the second of the four records types.
    std::vector<KeyRecord> records;
    // A view, so that a row can expect a NUL byte: Ctrl-Space needs the explicit length of 1, as a
    // plain "\0" literal would convert to an empty view. Some literals are split in two because a
    // hex escape takes every hex digit after it: "\x1b" directly followed by b in one literal
    // would be read as the single escape \x1bb.
    std::string_view bytes;
    // Zero unless a row says otherwise, so the rows without Ctrl-C also check that none is
    // reported.
    int interrupts = 0;
  } cases[] = {
      // Characters.
      {"a letter, down then up", {down('A', u'a'), up('A', u'a')}, "a"},
      {"a capital", {down(kShift, 0, kShifted), down('A', u'A', kShifted)}, "A"},
      {"a key-up alone", {up('A', u'a')}, ""},
      {"a character of two bytes", {down(0xDE, u'\u00E9'), up(0xDE, u'\u00E9')}, "\xC3\xA9"},
      {"a character of three, of no key (as Wine gives an ideograph)",
       {down(0, u'\u65E5'), up(0, u'\u65E5')},
       "\xE6\x97\xA5"},
      {"a character sent as input (VK_PACKET)", {down(kPacket, u'x')}, "x"},
      {"a key that repeats", {down('A', u'a', 0, 3)}, "aaa"},
      {"a repeat count of 0 as 1", {down('A', u'a', 0, 0)}, "a"},
      {"the control keys alone",
       {down(kShift, 0, kShifted), down(kControl, 0, kLeftCtrl), down(kMenu, 0, kLeftAlt),
        down(kCapital), up(kMenu), up(kControl), up(kShift)},
       ""},
      // Surrogate pairs, as Wine sends an emoji: down high, up high, down low, up low.
      {"an emoji in four records",
       {down(0, u'\xD83C'), up(0, u'\xD83C'), down(0, u'\xDFB5'), up(0, u'\xDFB5')},
       "\xF0\x9F\x8E\xB5"},
      {"an emoji in two", {down(0, u'\xD83C'), down(0, u'\xDFB5')}, "\xF0\x9F\x8E\xB5"},
      {"a high half, then a letter",
       {down(0, u'\xD83C'), down('A', u'a')},
       "\xEF\xBF\xBD"
       "a"},
      {"a low half alone", {down(0, u'\xDFB5'), up(0, u'\xDFB5')}, "\xEF\xBF\xBD"},
      {"a low half on its key-up only", {up(0, u'\xDFB5')}, ""},
      {"two high halves, then a low one",
       {down(0, u'\xD83C'), down(0, u'\xD83C'), down(0, u'\xDFB5')},
       "\xEF\xBF\xBD\xF0\x9F\x8E\xB5"},
      {"a high half, then Up", {down(0, u'\xD83C'), down(kUp)}, "\xEF\xBF\xBD\x1b[A"},
      // The cursor and editing keys, as terminal/keys.cc reads them.
      {"Up", {down(kUp, 0, kEnhanced)}, "\x1b[A"},
      {"Down", {down(kDown, 0, kEnhanced)}, "\x1b[B"},
      {"Right", {down(kRight, 0, kEnhanced)}, "\x1b[C"},
      {"Left", {down(kLeft, 0, kEnhanced)}, "\x1b[D"},
      {"Left on the keypad, Num Lock off", {down(kLeft)}, "\x1b[D"},
      {"Home", {down(kHome, 0, kEnhanced)}, "\x1b[H"},
      {"End", {down(kEnd, 0, kEnhanced)}, "\x1b[F"},
      {"Insert", {down(kInsert, 0, kEnhanced)}, "\x1b[2~"},
      {"Delete", {down(kDelete, 0, kEnhanced)}, "\x1b[3~"},
      {"Page Up", {down(kPrior, 0, kEnhanced)}, "\x1b[5~"},
      {"Page Down", {down(kNext, 0, kEnhanced)}, "\x1b[6~"},
      {"Ctrl-Left", {down(kLeft, 0, kLeftCtrl | kEnhanced)}, "\x1b[1;5D"},
      {"Alt-Left (as Wine gives it)", {down(kLeft, 0, kLeftAlt)}, "\x1b[1;3D"},
      {"Ctrl-Right, the right Ctrl", {down(kRight, 0, kRightCtrl | kEnhanced)}, "\x1b[1;5C"},
      {"Alt-Right", {down(kRight, 0, kLeftAlt | kEnhanced)}, "\x1b[1;3C"},
      {"Shift-Right", {down(kRight, 0, kShifted | kEnhanced)}, "\x1b[1;2C"},
      {"Ctrl-Up", {down(kUp, 0, kLeftCtrl | kEnhanced)}, "\x1b[1;5A"},
      {"Ctrl-Shift-Home", {down(kHome, 0, kLeftCtrl | kShifted)}, "\x1b[1;6H"},
      {"Ctrl-Delete", {down(kDelete, 0, kLeftCtrl | kEnhanced)}, "\x1b[3;5~"},
      {"Left that repeats", {down(kLeft, 0, kEnhanced, 2)}, "\x1b[D\x1b[D"},
      {"F1", {down(kF1)}, "\x1bOP"},
      {"F4", {down(kF1 + 3)}, "\x1bOS"},
      {"F5", {down(kF1 + 4)}, "\x1b[15~"},
      {"F6", {down(kF1 + 5)}, "\x1b[17~"},
      {"F10", {down(kF1 + 9)}, "\x1b[21~"},
      {"F11", {down(kF1 + 10)}, "\x1b[23~"},
      {"F12", {down(kF1 + 11)}, "\x1b[24~"},
      {"Shift-F1", {down(kF1, 0, kShifted)}, "\x1b[1;2P"},
      {"Ctrl-F5", {down(kF1 + 4, 0, kLeftCtrl)}, "\x1b[15;5~"},
      {"Backspace", {down(kBack, u'\b'), up(kBack, u'\b')}, "\x7f"},
      {"Ctrl-Backspace", {down(kBack, u'\x7f', kLeftCtrl)}, "\b"},
      {"Alt-Backspace", {down(kBack, u'\b', kLeftAlt)}, "\x1b\x7f"},
      {"Tab", {down(kTab, u'\t')}, "\t"},
      {"Shift-Tab", {down(kTab, u'\t', kShifted)}, "\x1b[Z"},
      {"Enter", {down(kReturn, u'\r'), up(kReturn, u'\r')}, "\r"},
      {"Enter on the keypad", {down(kReturn, u'\r', kEnhanced)}, "\r"},
      {"Ctrl-Enter", {down(kReturn, u'\n', kLeftCtrl)}, "\n"},
      // Esc is a key of its own.
      {"Esc", {down(kEscape, u'\x1b'), up(kEscape, u'\x1b')}, kEscapeKey},
      {"Ctrl-[", {down(kOem4, u'\x1b', kLeftCtrl)}, kEscapeKey},
      // Ctrl.
      {"Ctrl-A", {down('A', u'\x01', kLeftCtrl)}, "\x01"},
      {"Ctrl-R (as Wine gives it)", {down('R', u'\x12', kLeftCtrl)}, "\x12"},
      {"Ctrl-R with no character", {down('R', 0, kLeftCtrl)}, "\x12"},
      {"Ctrl-W, the right Ctrl", {down('W', u'\x17', kRightCtrl)}, "\x17"},
      {"Ctrl-Shift-K", {down('K', u'\x0b', kLeftCtrl | kShifted)}, "\x0b"},
      {"Ctrl-Space", {down(kSpace, u' ', kLeftCtrl)}, std::string_view("\0", 1)},
      {"Ctrl-@", {down('2', 0, kLeftCtrl | kShifted)}, std::string_view("\0", 1)},
      {"Ctrl-_", {down(kOemMinus, u'\x1f', kLeftCtrl | kShifted)}, "\x1f"},
      {"Ctrl-_ with no character", {down(kOemMinus, 0, kLeftCtrl | kShifted)}, "\x1f"},
      {"Ctrl-/", {down(kOem2, 0, kLeftCtrl)}, "\x1f"},
      {"Ctrl-]", {down(kOem6, u'\x1d', kLeftCtrl)}, "\x1d"},
      {"Ctrl and a digit that types nothing", {down('5', 0, kLeftCtrl)}, ""},
      {"Ctrl-C", {down('C', u'\x03', kLeftCtrl), up('C', u'\x03', kLeftCtrl)}, "", 1},
      {"Ctrl-C that repeats", {down('C', u'\x03', kLeftCtrl, 3)}, "", 1},
      {"Ctrl-C between letters",
       {down('A', u'a'), down('C', u'\x03', kRightCtrl), down('B', u'b')},
       "ab",
       1},
      {"Ctrl-C after a high half",
       {down(0, u'\xD83C'), down('C', u'\x03', kLeftCtrl)},
       "\xEF\xBF\xBD",
       1},
      // Alt: ESC and the key.
      {"Alt-B",
       {down(kMenu, 0, kLeftAlt), down('B', u'b', kLeftAlt), up('B', u'b', kLeftAlt), up(kMenu)},
       "\x1b"
       "b"},
      {"Alt-B with no character",
       {down('B', 0, kLeftAlt)},
       "\x1b"
       "b"},
      {"Alt-Shift-B",
       {down('B', u'B', kLeftAlt | kShifted)},
       "\x1b"
       "B"},
      {"Alt-F, the right Alt",
       {down('F', u'f', kRightAlt)},
       "\x1b"
       "f"},
      {"Alt-D that repeats",
       {down('D', u'd', kLeftAlt, 2)},
       "\x1b"
       "d\x1b"
       "d"},
      {"Alt-Ctrl-H", {down('H', 0, kLeftAlt | kLeftCtrl)}, "\x1b\b"},
      {"Alt-\u00E9", {down(0xDE, u'\u00E9', kLeftAlt)}, "\x1b\xC3\xA9"},
      {"Alt-Enter", {down(kReturn, u'\r', kLeftAlt)}, "\x1b\r"},
      // AltGr: Ctrl and Alt with a printable character.
      {"AltGr-Q on a German layout",
       {down(kControl, 0, kLeftCtrl), down(kMenu, 0, kLeftCtrl | kRightAlt | kEnhanced),
        down('Q', u'@', kLeftCtrl | kRightAlt), up('Q', u'@', kLeftCtrl | kRightAlt),
        up(kMenu, 0, kLeftCtrl | kEnhanced), up(kControl)},
       "@"},
      {"AltGr-E, the euro", {down('E', u'\u20AC', kLeftCtrl | kRightAlt)}, "\xE2\x82\xAC"},
      {"AltGr-C, a letter on a Polish layout",
       {down('C', u'\u0107', kLeftCtrl | kRightAlt)},
       "\xC4\x87"},
      {"Ctrl-Alt with a brace", {down('7', u'{', kRightCtrl | kLeftAlt)}, "{"},
      {"Ctrl-Alt-B, which types no character", {down('B', 0, kLeftCtrl | kLeftAlt)}, "\x1b\x02"},
      // Alt and digits on the numeric keypad: the character on Alt's key-up.
      {"Alt+0233",
       {down(kMenu, 0, kLeftAlt), down(kNumpad0, 0, kLeftAlt), up(kNumpad0, 0, kLeftAlt),
        down(kNumpad0 + 2, 0, kLeftAlt), up(kNumpad0 + 2, 0, kLeftAlt),
        down(kNumpad0 + 3, 0, kLeftAlt), up(kNumpad0 + 3, 0, kLeftAlt),
        down(kNumpad0 + 3, 0, kLeftAlt), up(kNumpad0 + 3, 0, kLeftAlt), up(kMenu, u'\u00E9')},
       "\xC3\xA9"},
      {"the key-up of another key with a character", {up('A', u'a', kLeftAlt)}, ""},
      // Text of no key: a paste, with the marks of a bracketed paste.
      {"a bracketed paste",
       {down(0, u'\x1b'), down(0, u'['), down(0, u'2'), down(0, u'0'), down(0, u'0'), down(0, u'~'),
        down(0, u'x'), down(0, u'\t'), down(0, u'\r'), down(0, u'\n'), down(0, u'\x03'),
        down(0, u'\x1b'), down(0, u'['), down(0, u'2'), down(0, u'0'), down(0, u'1'),
        down(0, u'~')},
       "\x1b[200~x\t\r\n\x03\x1b[201~"},
      {"a pasted character under Ctrl and Alt", {down(0, u'b', kLeftCtrl | kLeftAlt)}, "b"},
      {"Alt and a character of no key", {down(0, u'\u00E9', kLeftAlt)}, "\x1b\xC3\xA9"},
      {"no key and no character", {down(0), up(0)}, ""},
  };
  for (const Case& c : cases) {
    // New for each row: a high half left over from one row would otherwise put U+FFFD before the
    // bytes of the next.
    KeyRecordTranslator translator;
    const Translated got = translate(translator, c.records);
    // Both sides go through console::visible, so any change to that function affects the two
    // alike. EXPECT rather than ASSERT lets the later rows run after a failure, and the name tells
    // which row failed.
    EXPECT_EQ(console::visible(got.bytes), console::visible(c.bytes)) << c.name;
    EXPECT_EQ(got.interrupts, c.interrupts) << c.name;
  }
}

// The records that Wine 8's console gives for the bytes of keys typed at
// the terminal it runs in (read with ReadConsoleInputW at a pty), which
// give those bytes back: but Esc, which is a key of its own; DEL after ESC,
// which Wine gives as Ctrl-Alt-Backspace; and a bracketed paste, whose
// marks Wine gives as records of no key and no character.
TEST(KeyRecords, TheRecordsOfWinesConsoleGiveTheBytesTypedAtItsTerminal) {
  struct Case {
    const char* name;
    // The bytes typed at the terminal, which are also the expected output where `bytes` is left
    // empty. It is a view for the sake of Ctrl-Space, whose one byte is NUL.
    std::string_view typed;
    // Keys are given by their numeric codes. Ctrl-Space, for example, arrives as key 0x32 ('2')
    // with Shift and Ctrl and no character; as the character is 0, the translator takes the byte
    // from the key code, which gives one NUL.
    std::vector<KeyRecord> records;
    // An empty optional is not the same as an empty view: {} expects the typed bytes back, while
    // "" would expect no output at all. Alt-Backspace shows why a row may differ: its character
    // 0x7F does not count as printable, so Ctrl and Alt are not taken for AltGr. The Backspace key
    // with Ctrl then gives 0x08, and Alt puts ESC before it.
    std::optional<std::string_view> bytes;  // when not those typed
  } cases[] = {
      {"a", "a", {down(0x41, u'\x61'), up(0x41, u'\x61')}, {}},
      {"Alt-b",
       "\x1b"
       "b",
       {down(0x12, 0, kLeftAlt), down(0x42, u'\x62', kLeftAlt), up(0x42, u'\x62', kLeftAlt),
        up(0x12)},
       {}},
      {"Left", "\x1b[D", {down(0x25), up(0x25)}, {}},
      {"Alt-Left",
       "\x1b[1;3D",
       {down(0x12, 0, kLeftAlt), down(0x25, 0, kLeftAlt), up(0x25, 0, kLeftAlt), up(0x12)},
       {}},
      {"Ctrl-Left",
       "\x1b[1;5D",
       {down(0x11, 0, kLeftCtrl), down(0x25, 0, kLeftCtrl), up(0x25, 0, kLeftCtrl), up(0x11)},
       {}},
      {"Ctrl-R",
       "\x12",
       {down(0x11, 0, kLeftCtrl), down(0x52, u'\x12', kLeftCtrl), up(0x52, u'\x12', kLeftCtrl),
        up(0x11)},
       {}},
      {"Ctrl-A",
       "\x01",
       {down(0x11, 0, kLeftCtrl), down(0x41, u'\x1', kLeftCtrl), up(0x41, u'\x1', kLeftCtrl),
        up(0x11)},
       {}},
      {"Ctrl-Space",
       std::string_view("\0", 1),
       {down(0x10, 0, kShifted), down(0x11, 0, kShifted | kLeftCtrl),
        down(0x32, 0, kShifted | kLeftCtrl), up(0x32, 0, kShifted | kLeftCtrl),
        up(0x11, 0, kShifted), up(0x10)},
       {}},
      {"Ctrl-_",
       "\x1f",
       {down(0x10, 0, kShifted), down(0x11, 0, kShifted | kLeftCtrl),
        down(0xBD, u'\x1F', kShifted | kLeftCtrl), up(0xBD, u'\x1F', kShifted | kLeftCtrl),
        up(0x11, 0, kShifted), up(0x10)},
       {}},
      {"an ideograph", "\xe6\x97\xa5", {down(0x00, u'\x65E5'), up(0x00, u'\x65E5')}, {}},
      {"an emoji, in four records",
       "\xf0\x9f\x8e\xb5",
       {down(0x00, u'\xD83C'), up(0x00, u'\xD83C'), down(0x00, u'\xDFB5'), up(0x00, u'\xDFB5')},
       {}},
      {"Backspace", "\x7f", {down(0x08, u'\x8'), up(0x08, u'\x8')}, {}},
      {"Ctrl-H",
       "\x08",
       {down(0x11, 0, kLeftCtrl), down(0x48, u'\x8', kLeftCtrl), up(0x48, u'\x8', kLeftCtrl),
        up(0x11)},
       {}},
      {"Alt-Backspace",
       "\x1b\x7f",
       {down(0x12, 0, kLeftAlt), down(0x11, 0, kLeftAlt | kLeftCtrl),
        down(0x08, u'\x7F', kLeftAlt | kLeftCtrl), up(0x08, u'\x7F', kLeftAlt | kLeftCtrl),
        up(0x11, 0, kLeftAlt), up(0x12)},
       "\x1b\b"},
      {"Tab", "\x09", {down(0x09, u'\x9'), up(0x09, u'\x9')}, {}},
      {"Enter", "\x0d", {down(0x0D, u'\xD'), up(0x0D, u'\xD')}, {}},
      {"Delete", "\x1b[3~", {down(0x2E), up(0x2E)}, {}},
      {"Home", "\x1b[H", {down(0x24), up(0x24)}, {}},
      {"End", "\x1b[F", {down(0x23), up(0x23)}, {}},
      {"F1", "\x1bOP", {down(0x70), up(0x70)}, {}},
      {"F5", "\x1b[15~", {down(0x74), up(0x74)}, {}},
      {"Shift-Tab",
       "\x1b[Z",
       {down(0x10, 0, kShifted), down(0x09, u'\x9', kShifted), up(0x09, u'\x9', kShifted),
        up(0x10)},
       {}},
      {"Esc", "\x1b", {down(0x1B), up(0x1B)}, kEscapeKey},
      {"a bracketed paste of x, Tab, y, CR LF",
       "\x1b[200~x\x09y\x0d\x0a\x1b[201~",
       {down(0x00), up(0x00), down(0x58, u'\x78'), up(0x58, u'\x78'), down(0x09, u'\x9'),
        up(0x09, u'\x9'), down(0x59, u'\x79'), up(0x59, u'\x79'), down(0x0D, u'\xD'),
        up(0x0D, u'\xD'), down(0x11, 0, kLeftCtrl), down(0x0D, u'\xA', kLeftCtrl),
        up(0x0D, u'\xA', kLeftCtrl), up(0x11), down(0x00), up(0x00)},
       "x\ty\r\n"},
      {"Ctrl-W",
       "\x17",
       {down(0x11, 0, kLeftCtrl), down(0x57, u'\x17', kLeftCtrl), up(0x57, u'\x17', kLeftCtrl),
        up(0x11)},
       {}},
      {"Alt-d",
       "\x1b"
       "d",
       {down(0x12, 0, kLeftAlt), down(0x44, u'\x64', kLeftAlt), up(0x44, u'\x64', kLeftAlt),
        up(0x12)},
       {}},
      {"Alt-f",
       "\x1b"
       "f",
       {down(0x12, 0, kLeftAlt), down(0x46, u'\x66', kLeftAlt), up(0x46, u'\x66', kLeftAlt),
        up(0x12)},
       {}},
      {"Alt-Shift-F",
       "\x1b"
       "F",
       {down(0x10, 0, kShifted), down(0x12, 0, kShifted | kLeftAlt),
        down(0x46, u'\x46', kShifted | kLeftAlt), up(0x46, u'\x46', kShifted | kLeftAlt),
        up(0x12, 0, kShifted), up(0x10)},
       {}},
      {"Ctrl-Right",
       "\x1b[1;5C",
       {down(0x11, 0, kLeftCtrl), down(0x27, 0, kLeftCtrl), up(0x27, 0, kLeftCtrl), up(0x11)},
       {}},
      {"Alt-Right",
       "\x1b[1;3C",
       {down(0x12, 0, kLeftAlt), down(0x27, 0, kLeftAlt), up(0x27, 0, kLeftAlt), up(0x12)},
       {}},
      {"Up", "\x1b[A", {down(0x26), up(0x26)}, {}},
      {"Down", "\x1b[B", {down(0x28), up(0x28)}, {}},
      {"PgUp", "\x1b[5~", {down(0x21), up(0x21)}, {}},
      {"PgDn", "\x1b[6~", {down(0x22), up(0x22)}, {}},
      {"Insert", "\x1b[2~", {down(0x2D), up(0x2D)}, {}},
      {"F12", "\x1b[24~", {down(0x7B), up(0x7B)}, {}},
      {"e acute", "\xc3\xa9", {down(0x00, u'\xE9'), up(0x00, u'\xE9')}, {}},
      {"Ctrl-Up",
       "\x1b[1;5A",
       {down(0x11, 0, kLeftCtrl), down(0x26, 0, kLeftCtrl), up(0x26, 0, kLeftCtrl), up(0x11)},
       {}},
      {"Shift-Right",
       "\x1b[1;2C",
       {down(0x10, 0, kShifted), down(0x27, 0, kShifted), up(0x27, 0, kShifted), up(0x10)},
       {}},
      {"Ctrl-D",
       "\x04",
       {down(0x11, 0, kLeftCtrl), down(0x44, u'\x4', kLeftCtrl), up(0x44, u'\x4', kLeftCtrl),
        up(0x11)},
       {}},
      {"LF",
       "\x0a",
       {down(0x11, 0, kLeftCtrl), down(0x0D, u'\xA', kLeftCtrl), up(0x0D, u'\xA', kLeftCtrl),
        up(0x11)},
       {}},
      {"Ctrl-Delete",
       "\x1b[3;5~",
       {down(0x11, 0, kLeftCtrl), down(0x2E, 0, kLeftCtrl), up(0x2E, 0, kLeftCtrl), up(0x11)},
       {}},
      {"Alt-e acute",
       "\x1b\xc3\xa9",
       {down(0x12, 0, kLeftAlt), down(0x00, u'\xE9', kLeftAlt), up(0x00, u'\xE9', kLeftAlt),
        up(0x12)},
       {}},
      {"A",
       "A",
       {down(0x10, 0, kShifted), down(0x41, u'\x41', kShifted), up(0x41, u'\x41', kShifted),
        up(0x10)},
       {}},
      {"Ctrl-]",
       "\x1d",
       {down(0x11, 0, kLeftCtrl), down(0xDD, u'\x1D', kLeftCtrl), up(0xDD, u'\x1D', kLeftCtrl),
        up(0x11)},
       {}},
  };
  for (const Case& c : cases) {
    KeyRecordTranslator translator;
    const Translated got = translate(translator, c.records);
    // value_or falls back to the typed bytes only when the row gives no others, so most rows are a
    // round trip from terminal bytes to records and back.
    EXPECT_EQ(console::visible(got.bytes), console::visible(c.bytes.value_or(c.typed))) << c.name;
    // No row holds Ctrl-C, so a single interrupt here means that some other key was mistaken for
    // it.
    EXPECT_EQ(got.interrupts, 0) << c.name;
  }
}

// The half is kept in the translator, not in the output string, so a caller may pass a different
// string to each call and still get the pair joined.
TEST(KeyRecords, AHighHalfWaitsForItsLowHalfAcrossReads) {
  // Shared by both loops on purpose: a second translator would see a low half alone and give
  // U+FFFD.
  KeyRecordTranslator translator;
  std::string first, second;
  // One read ends after the high half's records, the next brings the low half's.
  for (const KeyRecord& record : {down(0, u'\xD83C'), up(0, u'\xD83C')})
    translator.translate(record, first);
  // Nothing may come out yet, not even U+FFFD, because the pair can still be completed. The key-up
  // of the high half returns early and leaves the kept half as it is.
  EXPECT_EQ(first, "");
  for (const KeyRecord& record : {down(0, u'\xDFB5'), up(0, u'\xDFB5'), down('A', u'a')})
    translator.translate(record, second);
  // The halves join as 0x10000 + (0x3C << 10) + 0x3B5 = U+1F3B5, the four bytes here. The letter
  // straight after them shows that the low half's key-up added no U+FFFD and that no half is still
  // kept.
  EXPECT_EQ(second,
            "\xF0\x9F\x8E\xB5"
            "a");
}

// Random key-down and key-up records of characters and of surrogate halves,
// of no key and of a letter key, against the characters of the key-down
// records' units converted at once (windows::toUtf8), which joins pairs and
// gives U+FFFD for each lone half in the same way. A letter at the end
// ends a high half still kept.
TEST(KeyRecords, HalvesJoinAsTheUnitsOfTheKeyDownsConvertedAtOnce) {
  // Characters of one, two and three UTF-8 bytes, then three high and three low halves, among them
  // the last high one (0xDBFF) and the first low one (0xDC00), where an error in the range checks
  // would show. U+FFFD itself is there as an ordinary character. None is a control character, so
  // no record can be a Ctrl-C.
  const char16_t units[] = {u'a',      u'\u00E9', u'\u65E5', u'\xD83C', u'\xD83D',
                            u'\xDFB5', u'\xDE00', u'\xDBFF', u'\xDC00', u'\xFFFD'};
  // The fixed seed makes each run draw the same records, so a failing round can be repeated.
  // Adding, removing or reordering a draw below changes all the rounds after it.
  std::mt19937 random(41);
  for (int round = 0; round < 2000; ++round) {
    KeyRecordTranslator translator;
    std::string got;
    std::u16string typed;
    // From 0 to 11 records; with none, the round checks only the closing letter.
    const int count = static_cast<int>(random() % 12);
    for (int i = 0; i < count; ++i) {
      const char16_t unit = units[random() % std::size(units)];
      // The two keys take different paths through the translator: 0 goes through the branch for
      // text of no key, 'K' through the last one for ordinary keys. With no control keys held,
      // both must give the character's plain UTF-8.
      const std::uint16_t key = random() % 2 ? 0 : 'K';
      const bool isDown = random() % 3 != 0;
      // Only key-downs count towards the expected text. If 0xD83C goes down, 0xDE00 goes up and
      // 0xDFB5 goes down, the text is the pair 0xD83C 0xDFB5, and the translator must join those
      // two across the key-up.
      if (isDown) typed += unit;
      ASSERT_EQ(translator.translate(isDown ? down(key, unit) : up(key, unit), got),
                KeyRecordTranslator::Result::Bytes);
    }
    // A translator gives up a kept high half only when another key-down record comes, so without
    // this letter a round ending in a high half would lack the last U+FFFD. The same letter goes
    // into the expected text to keep the two sides equal.
    translator.translate(down('A', u'a'), got);
    typed += u'a';
    // The whole round is compared at once, and the first mismatch ends the test; the round number
    // with the fixed seed is enough to find its records again.
    ASSERT_EQ(console::visible(got), console::visible(toUtf8(typed))) << "round " << round;
  }
}

}  // namespace
}  // namespace windows
