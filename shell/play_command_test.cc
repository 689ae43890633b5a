/*
 * Sends whole lines through runCommand, so the replies to a wrong number of words are checked
 * along with those of the play handler. Each test starts from a fresh library of five entries and
 * compares just the text its own line added to an in-memory output. Tests that remove entries rely
 * on the order of the setup.
 */
#include "shell/play_command.h"

#include <gtest/gtest.h>

#include <string>

#include "console/memory_stream.h"
#include "mp/fake_clock.h"
#include "shell/commands.h"
#include "shell/tokens.h"

namespace shell {
namespace {

// A library of a few entries, two of them sharing a name, one with an empty
// name and one of an unsupported type; and what the play command writes.
class PlayCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    // Positions follow this order: song1 is 0, the twins 1 and 2, the empty name 3, low 4. The two
    // spaces in the fourth add make an empty token, which becomes the name.
    for (const char* line :
         {"lib add song1 singer1 /music/song1.mp3 MP3", "lib add twin first /first.wma WMA",
          "lib add twin second /second.mp3 MP3", "lib add  nobody /empty.mp3 MP3",
          "lib add low x /low.mp3 mp3"}) {
      runCommand(session, splitTokens(line));
    }
  }

  std::string play(std::string_view line) {
    // The output keeps growing over the session, so the reply is what follows this mark.
    const std::size_t before = out.text().size();
    runCommand(session, splitTokens(line));
    return out.text().substr(before);
  }

  static std::string played(std::string_view announcement, std::string_view source) {
    return std::string(announcement) + " " + std::string(source) +
           "\n..........\nFinished playing " + std::string(source) + "\n";
  }

  console::StringOutput out;
  mp::FakeClock clock;
  // Declared last, since it keeps references to the two members above.
  Session session{out, clock};
};

TEST_F(PlayCommand, RepliesToEveryKindOfLine) {
  struct Case {
    std::string_view line;
    std::string reply;
  } cases[] = {
      {"play song1", played("Playing MP3 music", "/music/song1.mp3")},
      {"play twin", played("Playing WMA music", "/first.wma")},
      {"play ", played("Playing MP3 music", "/empty.mp3")},
      {"play low", "Unsupported music type mp3\n"},
      {"play song2", "The music song2 does not exist\n"},
      {"play Song1", "The music Song1 does not exist\n"},
      {"play", "USAGE: play <name>\n"},
      {"play song1 singer1", "USAGE: play <name>\n"},
      {"play  song1", "USAGE: play <name>\n"},
      {"play song1 ", "USAGE: play <name>\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(play(c.line), c.reply) << "'" << c.line << "'";
  EXPECT_EQ(session.lib.Len(), 5);
}

TEST_F(PlayCommand, AfterTheFirstOfTwoNamesakesIsRemovedTheOtherPlays) {
  runCommand(session, splitTokens("lib remove 1"));
  EXPECT_EQ(play("play twin"), played("Playing MP3 music", "/second.mp3"));
  // The second twin moved from position 2 to 1, so the same line removes it.
  runCommand(session, splitTokens("lib remove 1"));
  EXPECT_EQ(play("play twin"), "The music twin does not exist\n");
}

TEST_F(PlayCommand, WithoutAnEntryOfEmptyNameTheReplyHasTwoSpaces) {
  runCommand(session, splitTokens("lib remove 3"));
  EXPECT_EQ(play("play "), "The music  does not exist\n");
}

}  // namespace
}  // namespace shell
