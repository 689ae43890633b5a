#include "windows/console_commands.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "windows/console_output.h"
#include "windows/utf16.h"

namespace windows {
namespace {

// A console that a script types into: each read takes the next step, whose
// keys are added to the line as the console's line mode would, and records
// the line the read started from (its initial characters). Everything
// written is kept, as UTF-8.
class FakeConsole final : public ConsoleIo {
 public:
  struct Step {
    std::u16string typed;  // added to the line; a Tab in it ends the read there
    Read read = Read::Line;
    bool ctrlC = false;  // a Ctrl-C lands during this read
  };

  explicit FakeConsole(std::vector<Step> steps) : steps_(steps.begin(), steps.end()) {}

  Read read(std::u16string& text) override {
    starts.push_back(toUtf8(text));
    if (steps_.empty()) return Read::End;
    const Step step = steps_.front();
    steps_.pop_front();
    interrupted_ = interrupted_ || step.ctrlC;
    if (step.read == Read::Line) text += step.typed + u"\r\n";
    if (step.read == Read::Tab) text += step.typed;
    return step.read;
  }
  bool write(std::u16string_view text) override {
    screen += toUtf8(text);
    return true;
  }
  bool interrupted() override { return std::exchange(interrupted_, false); }
  std::size_t width() override { return 20; }

  std::vector<std::string> starts;  // the line each read began with
  std::string screen;

 private:
  std::deque<Step> steps_;
  bool interrupted_ = false;
};

using Read = ConsoleIo::Read;
using Status = shell::CommandSource::Status;
using shell::Completion;
constexpr std::string_view kPrompt = "> ";

// The lines read from a console that runs `steps`, until the end.
std::vector<std::string> linesOf(FakeConsole& console) {
  ConsoleOutput out(console);
  ConsoleCommands source(console, out, [](std::string_view typed) {
    if (typed == "play so") return Completion{"ng1 ", {}};  // (a space, as after a command word)
    if (typed == "play s") return Completion{"", {"song1", "sun", "\x1b"}};
    return Completion{};
  });
  std::vector<std::string> lines;
  std::string_view line;
  for (Status status; (status = source.next(kPrompt, line)) == Status::Line;)
    lines.emplace_back(line);
  return lines;
}

TEST(ConsoleCommands, TabCompletesTheWordAndTheReadGoesOnFromTheWholeLine) {
  FakeConsole console({{u"play so\t", Read::Tab}, {u"x"}, {u"play so\tend", Read::Tab}, {u""}});
  EXPECT_EQ(linesOf(console), (std::vector<std::string>{"play song1 x", "play song1 end"}));
  // The next read starts from the completed line, the rest after the Tab kept.
  EXPECT_EQ(console.starts,
            (std::vector<std::string>{"", "play song1 ", "", "play song1 end", ""}));
  // The completion and the rest of the line are written where Tab was.
  EXPECT_EQ(console.screen, "> ng1 > ng1 end> ");
}

TEST(ConsoleCommands, TabWithSeveralCandidatesListsThemBelowTheLine) {
  FakeConsole console({{u"play s\t", Read::Tab}, {u"un"}, {u"hello\t", Read::Tab}, {u""}});
  EXPECT_EQ(linesOf(console), (std::vector<std::string>{"play sun", "hello"}));
  EXPECT_EQ(console.screen,
            "> \nsong1  sun    ^[\n> play s"  // listed in columns, then the prompt and the line
            "> \a"                            // nothing fits: the bell
            "> ");
}

TEST(ConsoleCommands, CtrlCDropsTheLineWhetherOrNotTheConsoleEndsTheRead) {
  FakeConsole console({
      {u"lib add half", Read::Line, true},  // the read goes on to Enter (Wine)
      {u"", Read::Interrupted},             // the read ends at once (Windows)
      {u"lib list"},
  });
  EXPECT_EQ(linesOf(console), (std::vector<std::string>{"lib list"}));
  EXPECT_EQ(console.screen, "> > \n> > ");
}

TEST(ConsoleCommands, LinesAreUtf8AndCtrlZOrAnErrorEndsThem) {
  FakeConsole console({{u"play \u65E5\u672C"}, {u"caf\u00E9 \xD800"}, {u"\x1a"}, {u"never"}});
  EXPECT_EQ(linesOf(console), (std::vector<std::string>{"play \xE6\x97\xA5\xE6\x9C\xAC",
                                                        "caf\xC3\xA9 \xEF\xBF\xBD"}));
  FakeConsole failing({{u"", Read::Error}});
  ConsoleOutput out(failing);
  ConsoleCommands source(failing, out, [](std::string_view) { return Completion{}; });
  std::string_view line;
  EXPECT_EQ(source.next(kPrompt, line), Status::Error);
}

TEST(ConsoleOutput, WritesUtf8AsTheConsoleShowsItInAnyLength) {
  FakeConsole console({});
  ConsoleOutput out(console);
  out.put("caf\xC3\xA9 \xFF\n");
  std::string long_text;
  for (int i = 0; i < 5000; ++i) long_text += "\xC3\xA9";  // cut into pieces, never inside one
  out.put(long_text);
  EXPECT_EQ(console.screen, "caf\xC3\xA9 \xEF\xBF\xBD\n" + long_text);
  EXPECT_FALSE(out.failed());
}

}  // namespace
}  // namespace windows
