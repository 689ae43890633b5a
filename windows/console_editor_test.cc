#include "windows/console_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "windows/console_output.h"
#include "windows/fake_console.h"

namespace windows {
namespace {

using Status = shell::CommandSource::Status;
using shell::Completion;
constexpr std::string_view kPrompt = "> ";

// The modes a console is found in: quick edit and the extended flags on,
// echo off, the window's size records on, and code pages of their own.
constexpr ConsoleModes kFound{0x01F3 | kWindowInput | kVirtualTerminalInput, 0x0003, 850, 1252};

// What a session at `console` reads: each line, "<end>" or "<error>" last.
struct Session {
  explicit Session(FakeConsole& console, ConsoleEditor::Mode mode = ConsoleEditor::Mode::Edit)
      : out(console),
        source(
            console, out,
            [](std::string_view typed) {
              if (typed == "play s") return Completion{"ong", {}};
              return Completion{};
            },
            nullptr, mode) {}

  std::vector<std::string> read(std::size_t most = 10) {
    std::vector<std::string> lines;
    std::string_view line;
    for (std::size_t i = 0; i < most; ++i) {
      const Status status = source.next(kPrompt, line);
      if (status == Status::End) return lines.push_back("<end>"), lines;
      if (status != Status::Line) return lines.push_back("<error>"), lines;
      lines.emplace_back(line);
    }
    return lines;
  }

  ConsoleOutput out;
  ConsoleEditor source;
};

std::vector<ConsoleEvent> enter() { return keysOf(u"\r"); }

TEST(ConsoleEditor, LinesAreEditedWithTheConsolesKeysAsATerminalsBytes) {
  FakeConsole console(40, 10);
  // Tab completes; Left, Ctrl-A, Esc (which empties the line), Alt-B.
  console.type(keysOf(u"play s\t"));
  console.type(enter());
  std::vector<ConsoleEvent> keys = keysOf(u"junk");
  keys.push_back({ConsoleEvent::Kind::Key, {true, 1, 0x1B, 0, 0}});  // Esc
  for (const ConsoleEvent& key : keysOf(u"ab cd")) keys.push_back(key);
  keys.push_back({ConsoleEvent::Kind::Key, {true, 1, 'B', u'b', kLeftAltPressed}});  // Alt-B
  for (const ConsoleEvent& key : keysOf(u"X\r")) keys.push_back(key);
  console.type(keys);
  Session session(console);
  EXPECT_EQ(session.read(2), (std::vector<std::string>{"play song", "ab Xcd"}));
  EXPECT_EQ(console.rowsToCursor(), (std::vector<std::string>{"> play song", "> ab Xcd", ""}));
}

TEST(ConsoleEditor, TheModesAreTheEditorsWhileALineIsReadAndThoseFoundAfterItExactly) {
  FakeConsole console(40, 10);
  console.modes = kFound;
  console.type(keysOf(u"lib list\r"));
  console.type(keysOf(u"q\r"));
  Session session(console);
  EXPECT_EQ(session.read(1), (std::vector<std::string>{"lib list"}));
  EXPECT_EQ(console.modes, kFound);
  EXPECT_EQ(console.exitModes, kFound);
  // A program run meanwhile changes them: the editor's are set again, from
  // those found first, and those found first are put back.
  console.modes = {0x0007, 0x0001, 65001, 65001};
  EXPECT_EQ(session.read(1), (std::vector<std::string>{"q"}));
  EXPECT_EQ(console.modes, kFound);
  EXPECT_EQ(console.exitModes, kFound);
  // While reading: no line input, echo, Ctrl-C event or escape sequences of
  // keys; size records; escape sequences written acted on, and the wrap
  // that waits; every other bit and the code pages as found.
  const ConsoleModes editing{
      (kFound.input & ~(kProcessedInput | kLineInput | kEchoInput | kVirtualTerminalInput)) |
          kWindowInput,
      kFound.output | kProcessedOutput | kWrapAtEolOutput | kVirtualTerminalProcessing |
          kDisableNewlineAutoReturn,
      kFound.inputCodePage, kFound.outputCodePage};
  ASSERT_FALSE(console.modesAtWaits.empty());
  for (std::size_t i = 0; i < console.modesAtWaits.size(); ++i) {
    ConsoleModes seen = console.modesAtWaits[i];
    if (i > 0 && seen.inputCodePage == 65001) seen.inputCodePage = seen.outputCodePage = 0;
    EXPECT_EQ(seen.input, editing.input) << "wait " << i;
    EXPECT_EQ(seen.output, editing.output) << "wait " << i;
  }
}

TEST(ConsoleEditor, CtrlZFirstOnALineThenEnterEndsTheInput) {
  FakeConsole console(40, 10);
  // Elsewhere on the line Ctrl-Z is a character of it, shown ^Z.
  std::vector<ConsoleEvent> keys = keysOf(u"a");
  keys.push_back(ctrlKey('Z'));
  for (const ConsoleEvent& key : enter()) keys.push_back(key);
  console.type(keys);
  keys = {ctrlKey('Z')};
  for (const ConsoleEvent& key : keysOf(u"x\r")) keys.push_back(key);
  console.type(keys);
  console.type(keysOf(u"never\r"));
  Session session(console);
  EXPECT_EQ(session.read(), (std::vector<std::string>{"a\x1a", "<end>"}));
  EXPECT_EQ(console.rowsToCursor(), (std::vector<std::string>{"> a^Z", "> ^Zx", ""}));
}

TEST(ConsoleEditor, CtrlCAsAKeyRecordOrAsTheConsolesEventDropsTheLineAlike) {
  // As a record (Windows), among the keys typed: those before it go with
  // the line, those after it begin the next.
  FakeConsole byKey(40, 10);
  std::vector<ConsoleEvent> keys = keysOf(u"abc");
  keys.push_back(ctrlKey('C'));
  for (const ConsoleEvent& key : keysOf(u"x\r")) keys.push_back(key);
  byKey.type(keys);
  // As the console's event (Wine), between reads.
  FakeConsole byEvent(40, 10);
  byEvent.type(keysOf(u"abc"));
  byEvent.pressCtrlC();
  byEvent.type(keysOf(u"x\r"));
  for (FakeConsole* console : {&byKey, &byEvent}) {
    Session session(*console);
    EXPECT_EQ(session.read(1), (std::vector<std::string>{"x"}));
    EXPECT_EQ(console->rowsToCursor(), (std::vector<std::string>{"> abc", "^C", "> x", ""}));
  }
  EXPECT_EQ(byKey.written, byEvent.written);
}

TEST(ConsoleEditor, AResizeSeenWhileWaitingDrawsTheLineAgainAtTheNewWidth) {
  FakeConsole console(20, 10);
  console.type(keysOf(u"lib add abcdefghijklmnopq"));  // 2 + 25 columns: two rows
  console.resizeWindow({30, 10});
  console.type(keysOf(u"r"));
  Session session(console);
  session.read(1);  // to the script's end
  // Drawn again whole, on one row of 30 columns, the cursor at its end.
  const std::string text = "> lib add abcdefghijklmnopqr";
  EXPECT_EQ(console.rows()[console.cursor().second], text);
  EXPECT_EQ(console.cursor().first, text.size());
  EXPECT_NE(console.written.find("> lib add abcdefghijklmnopq", 1), std::string::npos);
}

TEST(ConsoleEditor, ASizeRecordOfAWindowThatKeptItsSizeDrawsNothing) {
  FakeConsole console(20, 10);
  console.type(keysOf(u"lib add abcdefghijklmnopq"));
  console.type({{ConsoleEvent::Kind::Resize, {}}});
  console.type(enter());
  Session session(console);
  EXPECT_EQ(session.read(1), (std::vector<std::string>{"lib add abcdefghijklmnopq"}));
  EXPECT_EQ(console.written, "> lib add abcdefghijklmnopq\r\r\n");
}

TEST(ConsoleEditor, WhereTheConsoleRefusesEscapeSequencesItsLineModeReadsTheLines) {
  FakeConsole console(40, 10);
  console.modes = kFound;
  console.refuseEscapes = true;
  console.cookedLines = {u"lib list", u"q"};
  Session session(console);
  EXPECT_EQ(session.read(), (std::vector<std::string>{"lib list", "q", "<end>"}));
  EXPECT_EQ(console.modes, kFound);
  EXPECT_EQ(console.cookedReads, 3U);
}

TEST(ConsoleEditor, TheLineModeAskedForLeavesTheModesAlone) {
  FakeConsole console(40, 10);
  console.modes = kFound;
  console.cookedLines = {u"lib list"};
  console.type(keysOf(u"never\r"));
  Session session(console, ConsoleEditor::Mode::Cooked);
  EXPECT_EQ(session.read(), (std::vector<std::string>{"lib list", "<end>"}));
  EXPECT_EQ(console.modeCalls, 0U);
  EXPECT_TRUE(console.modesAtWaits.empty());
  EXPECT_FALSE(console.exitModes);
}

}  // namespace
}  // namespace windows
