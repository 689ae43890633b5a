#include "windows/key_records.h"

#include <algorithm>

#include "console/text.h"

namespace windows {

namespace {

// The virtual-key codes that the translation looks at.
constexpr std::uint16_t kVkBack = 0x08;
constexpr std::uint16_t kVkTab = 0x09;
constexpr std::uint16_t kVkReturn = 0x0D;
constexpr std::uint16_t kVkMenu = 0x12;  // Alt
constexpr std::uint16_t kVkEscape = 0x1B;
constexpr std::uint16_t kVkSpace = 0x20;
constexpr std::uint16_t kVkPrior = 0x21;  // Page Up
constexpr std::uint16_t kVkNext = 0x22;   // Page Down
constexpr std::uint16_t kVkEnd = 0x23;
constexpr std::uint16_t kVkHome = 0x24;
constexpr std::uint16_t kVkLeft = 0x25;
constexpr std::uint16_t kVkUp = 0x26;
constexpr std::uint16_t kVkRight = 0x27;
constexpr std::uint16_t kVkDown = 0x28;
constexpr std::uint16_t kVkInsert = 0x2D;
constexpr std::uint16_t kVkDelete = 0x2E;
constexpr std::uint16_t kVkF1 = 0x70;
constexpr std::uint16_t kVkOemMinus = 0xBD;  // - and _ on most layouts
constexpr std::uint16_t kVkOem2 = 0xBF;      // / and ? on a US layout
constexpr std::uint16_t kVkPacket = 0xE7;    // a character sent as input, no key

constexpr std::uint32_t kAlt = kLeftAltPressed | kRightAltPressed;
constexpr std::uint32_t kCtrl = kLeftCtrlPressed | kRightCtrlPressed;

// An xterm key: ESC, `introducer`, then `final`, or with a modifier
// ESC [ 1 ; m `final`; or, where `final` is '~', ESC [ `number` ~ and
// ESC [ `number` ; m ~.
struct Sequence {
  std::uint16_t virtualKey;
  char introducer;
  char final;
  int number;
};
constexpr Sequence kSequences[] = {
    {kVkUp, '[', 'A', 1},       {kVkDown, '[', 'B', 1},    {kVkRight, '[', 'C', 1},
    {kVkLeft, '[', 'D', 1},     {kVkHome, '[', 'H', 1},    {kVkEnd, '[', 'F', 1},
    {kVkInsert, '[', '~', 2},   {kVkDelete, '[', '~', 3},  {kVkPrior, '[', '~', 5},
    {kVkNext, '[', '~', 6},     {kVkF1, 'O', 'P', 1},      {kVkF1 + 1, 'O', 'Q', 1},
    {kVkF1 + 2, 'O', 'R', 1},   {kVkF1 + 3, 'O', 'S', 1},  {kVkF1 + 4, '[', '~', 15},
    {kVkF1 + 5, '[', '~', 17},  {kVkF1 + 6, '[', '~', 18}, {kVkF1 + 7, '[', '~', 19},
    {kVkF1 + 8, '[', '~', 20},  {kVkF1 + 9, '[', '~', 21}, {kVkF1 + 10, '[', '~', 23},
    {kVkF1 + 11, '[', '~', 24},
};

bool isHighHalf(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowHalf(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

std::string sequenceOf(const Sequence& key, std::uint32_t state) {
  const int modifier =
      1 + ((state & kShiftPressed) ? 1 : 0) + ((state & kAlt) ? 2 : 0) + ((state & kCtrl) ? 4 : 0);
  std::string bytes = "\x1b";
  if (key.final == '~') {
    bytes += '[' + std::to_string(key.number);
    if (modifier > 1) bytes += ';' + std::to_string(modifier);
  } else if (modifier > 1) {
    bytes += "[1;" + std::to_string(modifier);
  } else {
    bytes += key.introducer;
  }
  return bytes += key.final;
}

// The control byte that Ctrl and the key `virtualKey` give, where the
// record does not carry it as its character, or -1.
int controlByteOf(std::uint16_t virtualKey) {
  if (virtualKey >= 'A' && virtualKey <= 'Z') return virtualKey - 'A' + 1;
  if (virtualKey == kVkSpace || virtualKey == '2') return 0;
  if (virtualKey == kVkOemMinus || virtualKey == kVkOem2) return 0x1F;
  return -1;
}

}  // namespace

KeyRecordTranslator::Result KeyRecordTranslator::translate(const KeyRecord& record,
                                                           std::string& out) {
  const bool altUp = !record.keyDown && record.virtualKey == kVkMenu && record.character != 0;
  if (!record.keyDown && !altUp) return Result::Bytes;

  // The character typed, once the halves of a pair are joined.
  std::string lost;  // U+FFFD for a high half kept that this record does not complete
  char16_t high = high_;
  const char16_t unit = record.character;
  char32_t c = unit;
  if (high != 0 && isLowHalf(unit)) {
    c = 0x10000 + ((char32_t{high} - 0xD800) << 10) + (char32_t{unit} - 0xDC00);
    high = 0;
  } else {
    if (high != 0) lost = console::kReplacementUtf8;
    high = isHighHalf(unit) ? unit : 0;
    if (isLowHalf(unit)) c = console::kReplacement;
  }

  std::string key;  // the bytes of the key once
  Result result = Result::Bytes;
  const std::uint32_t state = record.controlState;
  const bool ctrl = (state & kCtrl) != 0, alt = (state & kAlt) != 0;
  const bool printable = c >= 0x20 && c != 0x7F;
  const auto sequence =
      std::find_if(std::begin(kSequences), std::end(kSequences),
                   [&](const Sequence& s) { return s.virtualKey == record.virtualKey; });
  if (high != 0) {
    // The high half of a pair: nothing until its low half comes.
  } else if (altUp || record.virtualKey == 0 || record.virtualKey == kVkPacket ||
             (ctrl && alt && printable)) {
    // Typed as Alt and digits, not from a key (Alt but not Ctrl held: ESC
    // first), or with AltGr.
    if (c != 0) console::appendUtf8(key, c);
    if (alt && !ctrl && !altUp && !key.empty()) key.insert(0, 1, '\x1b');
  } else if (ctrl && (record.virtualKey == 'C' || c == 0x03)) {
    result = Result::Interrupt;
  } else if (sequence != std::end(kSequences)) {
    key = sequenceOf(*sequence, state);
  } else if (record.virtualKey == kVkEscape) {
    key = kEscapeKey;
  } else {
    if (record.virtualKey == kVkBack) {
      key = ctrl ? "\x08" : "\x7f";
    } else if (record.virtualKey == kVkTab) {
      key = (state & kShiftPressed) ? "\x1b[Z" : "\t";
    } else if (record.virtualKey == kVkReturn) {
      key = c == '\n' ? "\n" : "\r";
    } else if (ctrl && c < 0x20 && c != 0) {
      key.assign(1, static_cast<char>(c));
    } else if (const int control = controlByteOf(record.virtualKey); ctrl && control >= 0) {
      key.assign(1, static_cast<char>(control));
    } else if (alt && c == 0 && record.virtualKey >= 'A' && record.virtualKey <= 'Z') {
      const bool upper = (state & kShiftPressed) != 0;
      key.assign(1, static_cast<char>(upper ? record.virtualKey : record.virtualKey + 0x20));
    } else if (c != 0) {
      console::appendUtf8(key, c);
    }
    if (key == "\x1b") {
      key = kEscapeKey;  // Ctrl-[: a bare ESC would begin a sequence
    } else if (alt && !key.empty()) {
      key.insert(0, 1, '\x1b');
    }
  }

  const std::size_t times =
      result == Result::Interrupt ? 0 : std::max<std::size_t>(record.repeatCount, 1);
  out.reserve(out.size() + lost.size() + key.size() * times);
  high_ = high;
  out += lost;
  for (std::size_t i = 0; i < times; ++i) out += key;
  return result;
}

}  // namespace windows
