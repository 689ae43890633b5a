#include "windows/console_output.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/output.h"
#include "shell/completion.h"
#include "windows/console_commands.h"
#include "windows/utf16.h"

namespace windows {
namespace {

// A console whose writes fail from the `failFrom`-th on (counting from 0),
// as WriteConsoleW fails once the console is gone. The writes that were
// asked are kept, as UTF-8, whether they failed or not.
class FailingConsole final : public ConsoleIo {
 public:
  explicit FailingConsole(std::size_t failFrom) : failFrom_(failFrom) {}

  Read read(std::u16string& text) override {
    text += u"lib list\r\n";
    return Read::Line;
  }
  bool write(std::u16string_view text) override {
    writes.push_back(toUtf8(text));
    return writes.size() <= failFrom_;
  }
  bool interrupted() override { return false; }
  std::size_t width() override { return 80; }

  std::vector<std::string> writes;

 private:
  std::size_t failFrom_;
};

TEST(ConsoleOutput, AFailedWriteFailsTheOutputForGood) {
  struct Case {
    const char* name;
    std::size_t failFrom;
    bool failedByText;   // once the long text is put
    bool failed;         // at the end
    std::size_t writes;  // asked of the console, the one that failed the last
  } cases[] = {
      {"every write fails", 0, true, true, 1},
      {"the second piece of a long text fails", 1, true, true, 2},
      {"the second line after it fails", 4, false, true, 5},
      {"none fails", 100, false, false, 6},
  };
  std::string long_text;
  for (int i = 0; i < 3000; ++i) long_text += "\xE6\x97\xA5";  // 9,000 bytes: 3 pieces
  for (const Case& c : cases) {
    FailingConsole console(c.failFrom);
    ConsoleOutput out(console);
    out.put(long_text);
    EXPECT_EQ(out.failed(), c.failedByText) << c.name;
    console::writeLine(out, "Enter", "command->");
    console::writeLine(out, "1 :", "song1");
    console::writeText(out, "after");
    EXPECT_EQ(out.failed(), c.failed) << c.name;
    // Nothing is asked of the console once a write has failed.
    EXPECT_EQ(console.writes.size(), c.writes) << c.name;
  }
}

TEST(ConsoleCommands, APromptThatCannotBeWrittenIsAnError) {
  FailingConsole console(0);
  ConsoleOutput out(console);
  ConsoleCommands source(console, out, [](std::string_view) { return shell::Completion{}; });
  std::string_view line;
  EXPECT_EQ(source.next("Enter command-> ", line), shell::CommandSource::Status::Error);
  EXPECT_EQ(console.writes, std::vector<std::string>{"Enter command-> "});
}

}  // namespace
}  // namespace windows
