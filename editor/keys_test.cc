/*
 * Checks how KeyDecoder splits a stream of terminal bytes into keys, with no terminal and no real
 * waiting. ScriptedBytes plays the input from a queue in simulated time; keysOf runs a new decoder
 * over it until End and returns the keys, which the table tests compare as whole lists, so an
 * extra or missing key fails as much as a wrong one. A source is used up as it is read and serves
 * one run. The last two tests go through ranges of bytes and characters instead of listed cases,
 * and take the rules of UTF-8 from console/text.h.
 */
#include "editor/keys.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <optional>
#include <ostream>
#include <vector>

#include "console/text.h"

namespace editor {

// googletest finds this through the namespace of Key when a comparison fails, and std::vector's ==
// finds the operator below the same way, so both stand in editor and not in the unnamed namespace,
// where that lookup would not see them. The action is printed as its place in the enum, counted
// from 0: Insert is 0, Backward 1.
void PrintTo(const Key& key, std::ostream* out) {
  *out << "{" << static_cast<int>(key.action) << ", \"" << console::visible(key.text) << "\"}";
}
bool operator==(const Key& a, const Key& b) { return a.action == b.action && a.text == b.text; }

namespace {

// Bytes as a terminal sends them, each after a delay in milliseconds, or a
// signal, in simulated time: a wait shorter than the next delay is a
// Timeout that takes its time off the delay. After the last, End.
class ScriptedBytes final : public ByteSource {
 public:
  // One event of the script. Its delay counts from the end of the event before it, less the waits
  // that have already timed out on it.
  struct Step {
    int delayMs;
    std::optional<unsigned char> byte;  // nothing: a signal
  };

  explicit ScriptedBytes(std::string_view bytes, int delayMs = 0) { add(bytes, delayMs); }
  // The delay stands before the first byte alone, and the rest of the string follows at once:
  // add("cd", 501) gives c after 501 ms and d after 0.
  ScriptedBytes& add(std::string_view bytes, int delayMs = 0) {
    for (const char c : bytes) {
      steps_.push_back({delayMs, static_cast<unsigned char>(c)});
      delayMs = 0;
    }
    return *this;
  }
  ScriptedBytes& signal() {
    steps_.push_back({0, std::nullopt});
    return *this;
  }

  Got next(unsigned char& byte, int timeoutMs) override {
    if (steps_.empty()) {
      // Only the first wait is kept. When End cuts a key short, the decoder hands out what it
      // holds and then waits again with -1, which would overwrite the answer: for the lone byte C3
      // the first wait is kKeyBytesMs, the second -1.
      if (!waitAfterLast_) waitAfterLast_ = timeoutMs;
      return Got::End;
    }
    Step& step = steps_.front();
    // A byte due exactly at the timeout still arrives, and a negative timeout waits out any delay.
    // With 501 ms to go, a wait of 500 is a Timeout that leaves 1 ms, so the wait after it gets
    // the byte.
    if (timeoutMs >= 0 && step.delayMs > timeoutMs) {
      step.delayMs -= timeoutMs;
      return Got::Timeout;
    }
    // Copied before pop_front(), which destroys the Step that `step` refers to.
    const std::optional<unsigned char> got = step.byte;
    steps_.pop_front();
    if (!got) return Got::Signal;
    byte = *got;
    return Got::Byte;
  }

  // The timeout of the first wait after the last step.
  std::optional<int> waitAfterLast() const { return waitAfterLast_; }

 private:
  std::deque<Step> steps_;
  std::optional<int> waitAfterLast_;
};

// Every key until the end, Ctrl-V quoting the next byte as the front end
// has it do; a signal shows as Interrupt with the text "signal".
std::vector<Key> keysOf(ByteSource& source) {
  KeyDecoder decoder(source);
  std::vector<Key> keys;
  for (;;) {
    Key key;
    const KeyDecoder::Status status = decoder.next(key);
    if (status == KeyDecoder::Status::End) return keys;
    if (status == KeyDecoder::Status::Signal) {
      // A Ctrl-C byte is Interrupt too, but with empty text, so the text tells the two apart in
      // the expected lists.
      keys.push_back({Action::Interrupt, "signal"});
      continue;
    }
    // EXPECT only records the failure; the return below it ends a loop that an input staying at
    // Error would keep running. ASSERT would not compile here, as it needs a function that returns
    // void.
    EXPECT_EQ(status, KeyDecoder::Status::Key);
    if (status != KeyDecoder::Status::Key) return keys;
    // Has to come before the next call of next(), since it quotes the byte read after it. The
    // QuotedInsert key itself still goes into the list.
    if (key.action == Action::QuotedInsert) decoder.quoteNext();
    keys.push_back(key);
  }
}

std::vector<Key> keysOf(std::string_view bytes) {
  ScriptedBytes source(bytes);
  return keysOf(source);
}

// Most cases are whole by their own bytes, but ESC alone becomes Bell only through the End that
// follows it. The sequence longer than any key runs past the 16 bytes the decoder keeps: each
// further byte overwrites the last one, so the final D is still seen and ends the sequence, and
// the decoder's too-long flag makes it Bell whatever bytes were kept.
TEST(Keys, EachEncodingIsOneKey) {
  struct Case {
    std::string_view name, bytes;
    Action action;
  } cases[] = {
      {"Ctrl-Space", std::string_view("\0", 1), Action::Ignore},
      {"Ctrl-A", "\x01", Action::Home},
      {"Ctrl-B", "\x02", Action::Backward},
      {"Ctrl-C", "\x03", Action::Interrupt},
      {"Ctrl-D", "\x04", Action::EndOrDeleteForward},
      {"Ctrl-E", "\x05", Action::End},
      {"Ctrl-F", "\x06", Action::Forward},
      {"Ctrl-G", "\x07", Action::Abort},
      {"Ctrl-H", "\x08", Action::DeleteBackward},
      {"Tab", "\t", Action::Complete},
      {"LF", "\n", Action::Enter},
      {"Ctrl-K", "\x0b", Action::KillToEnd},
      {"Ctrl-L", "\x0c", Action::ClearScreen},
      {"CR", "\r", Action::Enter},
      {"Ctrl-N", "\x0e", Action::Newer},
      {"Ctrl-P", "\x10", Action::Older},
      {"Ctrl-R", "\x12", Action::Search},
      {"Ctrl-T", "\x14", Action::Transpose},
      {"Ctrl-U", "\x15", Action::KillToStart},
      {"Esc, as the Windows console's front end sends it", "\x1b[27u", Action::ClearLine},
      {"Ctrl-V", "\x16", Action::QuotedInsert},
      {"Ctrl-W", "\x17", Action::KillSpaceWordBackward},
      {"Ctrl-Y", "\x19", Action::Yank},
      {"Ctrl-_", "\x1f", Action::Undo},
      {"DEL", "\x7f", Action::DeleteBackward},
      {"Up", "\x1b[A", Action::Older},
      {"Up, application mode", "\x1bOA", Action::Older},
      {"Down", "\x1b[B", Action::Newer},
      {"Down, application mode", "\x1bOB", Action::Newer},
      {"Right", "\x1b[C", Action::Forward},
      {"Right, application mode", "\x1bOC", Action::Forward},
      {"Left", "\x1b[D", Action::Backward},
      {"Left, application mode", "\x1bOD", Action::Backward},
      {"Home, xterm", "\x1b[H", Action::Home},
      {"Home, xterm application mode", "\x1bOH", Action::Home},
      {"Home, VT220 and linux", "\x1b[1~", Action::Home},
      {"Home, rxvt", "\x1b[7~", Action::Home},
      {"End, xterm", "\x1b[F", Action::End},
      {"End, xterm application mode", "\x1bOF", Action::End},
      {"End, VT220 and linux", "\x1b[4~", Action::End},
      {"End, rxvt", "\x1b[8~", Action::End},
      {"Delete", "\x1b[3~", Action::DeleteForward},
      {"Ctrl-Left, xterm", "\x1b[1;5D", Action::WordBackward},
      {"Ctrl-Left, older xterm", "\x1b[5D", Action::WordBackward},
      {"Ctrl-Left, rxvt", "\x1bOd", Action::WordBackward},
      {"Alt-Left, xterm", "\x1b[1;3D", Action::WordBackward},
      {"Ctrl-Right, xterm", "\x1b[1;5C", Action::WordForward},
      {"Ctrl-Right, older xterm", "\x1b[5C", Action::WordForward},
      {"Ctrl-Right, rxvt", "\x1bOc", Action::WordForward},
      {"Alt-Right, xterm", "\x1b[1;3C", Action::WordForward},
      {"Enter on the keypad", "\x1bOM", Action::Enter},
      {"Alt-B",
       "\x1b"
       "b",
       Action::WordBackward},
      {"Alt-F",
       "\x1b"
       "f",
       Action::WordForward},
      {"Alt-D",
       "\x1b"
       "d",
       Action::KillWordForward},
      {"Alt-Backspace", "\x1b\x7f", Action::KillWordBackward},
      {"Alt-Ctrl-H", "\x1b\x08", Action::KillWordBackward},
      {"Alt-Y", "\x1by", Action::YankPop},
      {"Alt-U", "\x1bu", Action::UpcaseWord},
      {"Alt-L", "\x1bl", Action::DowncaseWord},
      {"Alt-C",
       "\x1b"
       "c",
       Action::CapitalizeWord},
      // Keys the editor does not know: the bell, and nothing typed.
      {"F1", "\x1bOP", Action::Bell},
      {"F5", "\x1b[15~", Action::Bell},
      {"F12", "\x1b[24~", Action::Bell},
      {"Page Up", "\x1b[5~", Action::Bell},
      {"Page Down", "\x1b[6~", Action::Bell},
      {"Insert", "\x1b[2~", Action::Bell},
      {"Shift-Tab", "\x1b[Z", Action::Bell},
      {"Shift-Right", "\x1b[1;2C", Action::Bell},
      {"Ctrl-Up", "\x1b[1;5A", Action::Bell},
      {"a sequence longer than any key", "\x1b[1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1D", Action::Bell},
      {"the end of a paste alone", "\x1b[201~", Action::Bell},
      {"Alt-X", "\x1bx", Action::Bell},
      {"Alt-Enter", "\x1b\r", Action::Bell},
      {"Alt-é", "\x1b\xC3\xA9", Action::Bell},
      {"Alt-日", "\x1b\xE6\x97\xA5", Action::Bell},
      {"Ctrl-O", "\x0f", Action::Bell},
      {"Ctrl-Q", "\x11", Action::Bell},
      {"Ctrl-S", "\x13", Action::Bell},
      {"Ctrl-X", "\x18", Action::Bell},
      {"Ctrl-Z", "\x1a", Action::Bell},
      {"Ctrl-\\", "\x1c", Action::Bell},
      {"Ctrl-]", "\x1d", Action::Bell},
      {"Ctrl-^", "\x1e", Action::Bell},
      {"ESC alone", "\x1b", Action::Bell},
  };
  for (const Case& c : cases) {
    // Enter keeps its bytes (CR, LF or the keypad's), the rest none.
    const std::string text = c.action == Action::Enter ? std::string(c.bytes) : "";
    EXPECT_EQ(keysOf(c.bytes), (std::vector<Key>{{c.action, text}})) << c.name;
  }
}

// A character that fails gives up its first byte alone, and what remains is judged again. For E6
// 97 z the decoder holds all three bytes when z shows that the character cannot go on: E6 is
// inserted, then 97 as a stray byte, then z. ED A0 fails at its second byte already, since no
// third byte could make it valid.
TEST(Keys, CharactersAreInsertedOneByOne) {
  struct Case {
    std::string_view name, bytes;
    std::vector<Key> keys;
  } cases[] = {
      {"ASCII", "a ~", {{Action::Insert, "a"}, {Action::Insert, " "}, {Action::Insert, "~"}}},
      {"two bytes, three, four",
       "\xC3\xA9\xE6\x97\xA5\xF0\x9F\x8E\xB5",
       {{Action::Insert, "\xC3\xA9"},
        {Action::Insert, "\xE6\x97\xA5"},
        {Action::Insert, "\xF0\x9F\x8E\xB5"}}},
      {"a combining mark after its letter",
       "e\xCC\x81",
       {{Action::Insert, "e"}, {Action::Insert, "\xCC\x81"}}},
      {"a byte that begins no character", "\xFF", {{Action::Insert, "\xFF"}}},
      {"a stray continuation byte", "\x80z", {{Action::Insert, "\x80"}, {Action::Insert, "z"}}},
      {"a character cut short by ASCII",
       "\xE6\x97z",
       {{Action::Insert, "\xE6"}, {Action::Insert, "\x97"}, {Action::Insert, "z"}}},
      {"a character cut short by another",
       "\xE6\xC3\xA9",
       {{Action::Insert, "\xE6"}, {Action::Insert, "\xC3\xA9"}}},
      {"a character cut short by a key",
       "\xC3\x1b[A",
       {{Action::Insert, "\xC3"}, {Action::Older, ""}}},
      {"an overlong form",
       "\xE0\x80\x80",
       {{Action::Insert, "\xE0"}, {Action::Insert, "\x80"}, {Action::Insert, "\x80"}}},
      {"a surrogate",
       "\xED\xA0\x80",
       {{Action::Insert, "\xED"}, {Action::Insert, "\xA0"}, {Action::Insert, "\x80"}}},
      {"above U+10FFFF",
       "\xF4\x90\x80\x80",
       {{Action::Insert, "\xF4"},
        {Action::Insert, "\x90"},
        {Action::Insert, "\x80"},
        {Action::Insert, "\x80"}}},
      {"the end of the input within a character",
       "\xE6\x97",
       {{Action::Insert, "\xE6"}, {Action::Insert, "\x97"}}},
  };
  for (const Case& c : cases) EXPECT_EQ(keysOf(c.bytes), c.keys) << c.name;
}

// Here the whole sequence is one Bell, not one for each byte. ESC [ 1 CR is held as four bytes; CR
// is neither a parameter nor a final byte, so the first three are erased and CR stays to be read
// as Enter. At the end of the input no byte did the cutting, so nothing stays.
TEST(Keys, ASequenceCutShortIsTheBellAndTheByteThatCutItBeginsTheNextKey) {
  struct Case {
    std::string_view name, bytes;
    std::vector<Key> keys;
  } cases[] = {
      {"CSI and a line end", "\x1b[1\r", {{Action::Bell, ""}, {Action::Enter, "\r"}}},
      {"CSI and ESC", "\x1b[1\x1b[B", {{Action::Bell, ""}, {Action::Newer, ""}}},
      {"SS3 and a control byte", "\x1bO\x01", {{Action::Bell, ""}, {Action::Home, ""}}},
      {"ESC ESC", "\x1b\x1b[C", {{Action::Bell, ""}, {Action::Forward, ""}}},
      {"an unknown sequence within a line",
       "a\x1b[15~b",
       {{Action::Insert, "a"}, {Action::Bell, ""}, {Action::Insert, "b"}}},
      {"Page Up within a line",
       "a\x1b[5~b",
       {{Action::Insert, "a"}, {Action::Bell, ""}, {Action::Insert, "b"}}},
      {"CSI at the end of the input", "\x1b[", {{Action::Bell, ""}}},
  };
  for (const Case& c : cases) EXPECT_EQ(keysOf(c.bytes), c.keys) << c.name;
}

// The wait is limited only once a key has begun; between keys it is -1, which is why b may come
// 5000 ms after a. With ESC and then b after 501 ms, the wait of 500 times out, ESC becomes Bell,
// and b arrives 1 ms later as plain text instead of as Alt-B.
TEST(Keys, TheBytesOfAKeyMayComeApartUpToTheWait) {
  using Bytes = ScriptedBytes;
  struct Case {
    std::string_view name;
    Bytes bytes;
    std::vector<Key> keys;
  } cases[] = {
      {"60 ms apart", Bytes("\x1b[").add("A", 60), {{Action::Older, ""}}},
      {"each 60 ms apart",
       Bytes("\x1b").add("[", 60).add("1", 60).add(";", 60).add("5", 60).add("D", 60),
       {{Action::WordBackward, ""}}},
      {"just within the wait", Bytes("\x1b").add("b", kKeyBytesMs), {{Action::WordBackward, ""}}},
      {"past the wait: ESC alone, then the key",
       Bytes("\x1b").add("b", kKeyBytesMs + 1),
       {{Action::Bell, ""}, {Action::Insert, "b"}}},
      {"a sequence cut by the wait",
       Bytes("\x1b[").add("A", kKeyBytesMs + 1),
       {{Action::Bell, ""}, {Action::Insert, "A"}}},
      {"a character 60 ms apart",
       Bytes("\xE6").add("\x97", 60).add("\xA5", 60),
       {{Action::Insert, "\xE6\x97\xA5"}}},
      {"a character cut by the wait",
       Bytes("\xC3").add("\xA9", kKeyBytesMs + 1),
       {{Action::Insert, "\xC3"}, {Action::Insert, "\xA9"}}},
      {"no wait between keys",
       Bytes("a").add("b", 10 * kKeyBytesMs),
       {{Action::Insert, "a"}, {Action::Insert, "b"}}},
  };
  // Not const: reading a case uses up its bytes.
  for (Case& c : cases) EXPECT_EQ(keysOf(c.bytes), c.keys) << c.name;
}

TEST(Keys, ASignalLeavesTheKeyBegunToGoOnOrToBeDropped) {
  ScriptedBytes source("\x1b[");
  // The signal falls between ESC [ and A. Older in the result shows that the two bytes read before
  // it were kept.
  source.signal().add("Ax");
  EXPECT_EQ(keysOf(source),
            (std::vector<Key>{
                {Action::Interrupt, "signal"}, {Action::Older, ""}, {Action::Insert, "x"}}));

  // The same break, but with drop() after it: ESC [ 1 is forgotten, so D is typed as a letter.
  // Without drop() the four bytes would be one unknown sequence, a Bell.
  ScriptedBytes dropped("\x1b[1");
  dropped.signal().add("Dx");
  KeyDecoder decoder(dropped);
  Key key;
  EXPECT_EQ(decoder.next(key), KeyDecoder::Status::Signal);
  decoder.drop();
  EXPECT_EQ(decoder.next(key), KeyDecoder::Status::Key);
  EXPECT_EQ(key, (Key{Action::Insert, "D"}));
}

// Within a paste nothing is looked up in the key table, so CR, 03 and ESC [ A stay text and do not
// act as keys. The end mark is matched against the end of all the bytes so far, so the partial
// mark ESC [ 20 followed by b stays in the text as well.
TEST(Keys, APasteIsOneKeyOfEveryByteBetweenItsMarks) {
  struct Case {
    std::string_view name, bytes;
    std::vector<Key> keys;
  } cases[] = {
      {"text, tabs, line ends and sequences",
       "\x1b[200~lib add tab\tname\r\n\x1b[A\x7f\x03\x1b[201~x",
       {{Action::Paste, "lib add tab\tname\r\n\x1b[A\x7f\x03"}, {Action::Insert, "x"}}},
      {"nothing pasted", "\x1b[200~\x1b[201~", {{Action::Paste, ""}}},
      {"the end of the input within a paste", "\x1b[200~ab", {{Action::Paste, "ab"}}},
      {"part of the end mark", "\x1b[200~a\x1b[20b\x1b[201~", {{Action::Paste, "a\x1b[20b"}}},
  };
  for (const Case& c : cases) EXPECT_EQ(keysOf(c.bytes), c.keys) << c.name;

  // A pause past the wait ends the paste without its end mark: nothing is trimmed from "ab", and
  // what comes later is read as ordinary keys.
  ScriptedBytes slow("\x1b[200~ab");
  slow.add("cd", kKeyBytesMs + 1);
  EXPECT_EQ(
      keysOf(slow),
      (std::vector<Key>{{Action::Paste, "ab"}, {Action::Insert, "c"}, {Action::Insert, "d"}}));
  // A signal does not end the paste; the next call of next() goes on collecting, and the text
  // comes out joined.
  ScriptedBytes interrupted("\x1b[200~ab");
  interrupted.signal().add("c\x1b[201~");
  EXPECT_EQ(keysOf(interrupted),
            (std::vector<Key>{{Action::Interrupt, "signal"}, {Action::Paste, "abc"}}));
}

// Quoting covers one byte, not one key. After the quoted C3 the decoder holds nothing, so A9 is a
// stray byte and a separate Insert, and the second CR is Enter again.
TEST(Keys, CtrlVInsertsTheNextByteAsItIsAndReadsTheRestAfresh) {
  struct Case {
    std::string_view name, bytes;
    std::vector<Key> keys;
  } cases[] = {
      {"ESC, then text",
       "\x16\x1b[2J",
       {{Action::QuotedInsert, ""},
        {Action::Insert, "\x1b"},
        {Action::Insert, "["},
        {Action::Insert, "2"},
        {Action::Insert, "J"}}},
      {"a control byte",
       "\x16\r\r",
       {{Action::QuotedInsert, ""}, {Action::Insert, "\r"}, {Action::Enter, "\r"}}},
      {"Ctrl-V", "\x16\x16", {{Action::QuotedInsert, ""}, {Action::Insert, "\x16"}}},
      {"the first byte of a character",
       "\x16\xC3\xA9",
       {{Action::QuotedInsert, ""}, {Action::Insert, "\xC3"}, {Action::Insert, "\xA9"}}},
  };
  for (const Case& c : cases) EXPECT_EQ(keysOf(c.bytes), c.keys) << c.name;
}

// The decoder waits for more of a character exactly when some bytes after
// those read would make them one valid character; the reference searches
// for such bytes, console::decodeUtf8 deciding what is valid.
bool completesSome(std::string& bytes) {
  // Tries each continuation byte in turn and goes deeper up to four bytes, the longest UTF-8
  // character. E0 succeeds through E0 A0 80; ED A0 fails after every choice, as it could only lead
  // to surrogates.
  for (int next = 0x80; next <= 0xBF; ++next) {
    bytes.push_back(static_cast<char>(next));
    const console::Decoded decoded = console::decodeUtf8(bytes, 0);
    const bool completes = (decoded.valid && decoded.length == bytes.size()) ||
                           (bytes.size() < 4 && completesSome(bytes));
    // Undone before either outcome, so the caller gets its string back unchanged; the test still
    // prints it afterwards.
    bytes.pop_back();
    if (completes) return true;
  }
  return false;
}

TEST(Keys, WaitsForMoreOfACharacterExactlyWhenMoreCouldCompleteIt) {
  std::vector<std::string> prefixes;
  // Prefixes stop at three bytes, since a fourth can only complete a character or fail. The second
  // and third are continuation bytes only: another lead byte would begin a character of its own,
  // and the last wait would then be about that one and not about the prefix.
  for (int lead = 0x80; lead <= 0xFF; ++lead) {
    const std::string one(1, static_cast<char>(lead));
    prefixes.push_back(one);
    for (int second = 0x80; second <= 0xBF; ++second) {
      const std::string two = one + static_cast<char>(second);
      prefixes.push_back(two);
      for (int third = 0x80; third <= 0xBF; ++third)
        prefixes.push_back(two + static_cast<char>(third));
    }
  }
  for (std::string& prefix : prefixes) {
    const console::Decoded decoded = console::decodeUtf8(prefix, 0);
    // C3 A9 80, for example: the wait after it follows the stray 80 and says nothing about C3 A9.
    if (decoded.valid && decoded.length < prefix.size()) continue;  // a whole character, then more
    ScriptedBytes source(prefix);
    KeyDecoder decoder(source);
    Key key;
    // Runs to End only so that the source notes the wait after the last byte; the keys themselves
    // do not matter here.
    while (decoder.next(key) == KeyDecoder::Status::Key) {
    }
    // A limited wait means that the decoder holds an unfinished character; -1 means that it is
    // between keys.
    const bool waited = source.waitAfterLast().value_or(-1) >= 0;
    const bool whole = decoded.valid && decoded.length == prefix.size();
    ASSERT_EQ(waited, !whole && completesSome(prefix)) << console::visible(prefix);
  }
}

TEST(Keys, EveryCharacterIsOneInsertOfItsBytes) {
  for (char32_t c = 0x20; c <= 0x10FFFF; ++c) {
    // DEL is a key, as are the control bytes below 0x20 where the loop starts, and surrogates have
    // no valid UTF-8 form. U+0080 to U+009F are not skipped: their bytes are a two-byte character,
    // so they are inserted.
    if (c == 0x7F || (c >= 0xD800 && c <= 0xDFFF)) continue;
    std::string bytes;
    console::appendUtf8(bytes, c);
    ScriptedBytes source(bytes, 0);
    ASSERT_EQ(keysOf(source), (std::vector<Key>{{Action::Insert, bytes}}))
        << std::hex << static_cast<std::uint32_t>(c);
  }
}

}  // namespace
}  // namespace editor
