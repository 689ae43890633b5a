/*
 * Feeds whole command lines through splitTokens and runCommand, then checks what they leave
 * behind: the Ids in the library, the session's counter and the captured writes. Each test gets a
 * fixture of its own, so its library starts empty.
 */
#include "shell/lib_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/memory_stream.h"
#include "mp/fake_clock.h"
#include "shell/commands.h"
#include "shell/tokens.h"

namespace shell {
namespace {

// A fresh console state and the lines its handlers write.
class LibCommands : public ::testing::Test {
 protected:
  void run(std::string_view line) { runCommand(session, splitTokens(line)); }

  std::vector<std::string> ids() const {
    std::vector<std::string> ids;
    for (std::int64_t i = 0; i < session.lib.Len(); ++i) ids.emplace_back(session.lib.Get(i)->Id);
    return ids;
  }

  // Declared before session, since members are built in declaration order and session takes both.
  console::StringOutput out;
  mp::FakeClock clock;
  Session session{out, clock};
};

TEST_F(LibCommands, AddNumbersEntriesFromOneAndNeverReusesANumber) {
  run("lib add a x s MP3");
  run("lib add b x s MP3");
  run("lib add c x s MP3");
  run("lib remove 0");
  run("lib add d x s MP3");
  EXPECT_EQ(ids(), (std::vector<std::string>{"2", "3", "4"}));
  EXPECT_EQ(session.nextId.value(), 5);
  EXPECT_EQ(out.text(), "");
}

TEST_F(LibCommands, RejectedLinesLeaveLibraryAndCounterAlone) {
  run("lib add a x s MP3");
  // Two spaces in a row make an empty word, so the third line has seven words instead of six. With
  // one entry, at position 0, lib remove 1 is well formed and finds nothing to remove.
  const char* rejected[] = {
      "lib add a b c", "lib add a b c d e", "lib add a b  c d",
      "lib remove",    "lib remove 0 1",    "lib remove a",
      "lib remove ",   "lib Add a b c d",   "lib",
      "lib remove 1",  "lib remove -1",     "lib remove 99999999999999999999"};
  for (const char* line : rejected) run(line);
  EXPECT_EQ(ids(), std::vector<std::string>{"1"});
  EXPECT_EQ(session.nextId.value(), 2);
  run("lib add b x s MP3");
  EXPECT_EQ(ids(), (std::vector<std::string>{"1", "2"}));
}

TEST_F(LibCommands, EachReplyLineIsOneWrite) {
  run("lib add a x s MP3");
  run("lib add b y t WMA");
  run("lib list");
  run("lib remove x");
  run("lib");
  // Compares one string per write, so a reply put out in pieces would add elements and fail.
  EXPECT_EQ(out.puts(), (std::vector<std::string>{"1 : a x s MP3\n", "2 : b y t WMA\n",
                                                  "USAGE: lib remove <name>\n",
                                                  "Unrecognized lib command: \n"}));
}

}  // namespace
}  // namespace shell
