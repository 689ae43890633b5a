/*
 * Checks what a play writes, when it writes it and which deadlines it asks for, without any real
 * waiting. A fake clock jumps to each deadline and records it, while the output either gathers the
 * text, stamps each delivery with the fake time, or fails. Clock and output are handed to the same
 * play, so the recorded times and deadlines can be compared exactly.
 */
#include "mp/play.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "console/memory_stream.h"
#include "mp/fake_clock.h"

namespace mp {
namespace {

using std::chrono::milliseconds;

std::string playOutput(std::string_view source, std::string_view mtype) {
  console::StringOutput out;
  FakeClock clock;
  Play(source, mtype, out, clock);
  return out.text();
}

// Matching goes by length and bytes, so case, a trailing space and a trailing NUL each make a type
// unknown. The NUL row needs explicit lengths, as a plain literal would end at the NUL: its reply
// is 23 bytes up to the type, 4 of type and a line feed, 28 in all.
TEST(Play, ChoosesThePlayerByExactType) {
  const std::string dots(10, '.');
  struct Case {
    std::string_view mtype, source;
    std::string expected;
  } cases[] = {
      {"MP3", "/music/song1.mp3",
       "Playing MP3 music /music/song1.mp3\n" + dots + "\nFinished playing /music/song1.mp3\n"},
      {"WMA", "/music/song2.wma",
       "Playing WMA music /music/song2.wma\n" + dots + "\nFinished playing /music/song2.wma\n"},
      {"MP3", "", "Playing MP3 music \n" + dots + "\nFinished playing \n"},
      {"mp3", "/s", "Unsupported music type mp3\n"},
      {"wma", "/s", "Unsupported music type wma\n"},
      {"", "/s", "Unsupported music type \n"},
      {"MP3 ", "/s", "Unsupported music type MP3 \n"},
      {"OGG", "/s", "Unsupported music type OGG\n"},
      {std::string_view("MP3\0", 4), "/s", std::string("Unsupported music type MP3\0\n", 28)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(playOutput(c.source, c.mtype), c.expected) << "type '" << c.mtype << "'";
  }
}

// Output that notes when, on a clock, each write was made.
class TimedOutput final : public console::Output {
 public:
  // Times count from construction, so it is built right before the play it measures.
  explicit TimedOutput(Clock& clock) : clock_(clock), start_(clock.now()) {}

  // One entry per delivery, so comparing the entries also checks how the output is split.
  void deliver(std::string_view bytes) override {
    auto at = std::chrono::duration_cast<milliseconds>(clock_.now() - start_);
    writes.push_back({at.count(), std::string(bytes)});
  }

  struct Write {
    long long atMs;
    std::string bytes;
    bool operator==(const Write&) const = default;
  };
  std::vector<Write> writes;

 private:
  Clock& clock_;
  Clock::time_point start_;
};

// Lateness shifts everything but the announcement, which comes before the first wait: with lateMs
// 7 the third dot is due at 307. The closing line shares the last dot's time, since no wait lies
// between them.
std::vector<TimedOutput::Write> expectedWrites(std::string_view announcement, long long lateMs) {
  std::vector<TimedOutput::Write> writes{{0, std::string(announcement) + " /s\n"}};
  for (long long k = 1; k <= 10; ++k) writes.push_back({k * 100 + lateMs, "."});
  writes.push_back({1000 + lateMs, "\nFinished playing /s\n"});
  return writes;
}

TEST(Play, WritesEachDotOnItsOwnAtItsDeadline) {
  for (std::string_view mtype : {"MP3", "WMA"}) {
    FakeClock clock;
    TimedOutput out(clock);
    const Clock::time_point start = clock.now();
    Play("/s", mtype, out, clock);
    const std::string announcement = "Playing " + std::string(mtype) + " music";
    EXPECT_EQ(out.writes, expectedWrites(announcement, 0)) << mtype;
    ASSERT_EQ(clock.deadlines.size(), 10u);
    for (std::size_t k = 0; k < 10; ++k) {
      EXPECT_EQ(clock.deadlines[k], start + milliseconds(100) * (k + 1)) << "dot " << k + 1;
    }
  }
}

TEST(Play, LateWakeUpsDoNotAddUp) {
  FakeClock clock(milliseconds(7));
  TimedOutput out(clock);
  const Clock::time_point start = clock.now();
  Play("/s", "MP3", out, clock);
  // Every dot is 7 ms late, none later: each deadline counts from the start.
  EXPECT_EQ(out.writes, expectedWrites("Playing MP3 music", 7));
  // Counting from each wake-up instead would put the tenth dot at 10 * 107 = 1070 ms, not 1007.
  ASSERT_EQ(clock.deadlines.size(), 10u);
  EXPECT_EQ(clock.deadlines.back(), start + milliseconds(1000));
}

TEST(Play, EveryPlayStartsItsCountAfresh) {
  FakeClock clock;
  console::StringOutput out;
  Play("/a", "MP3", out, clock);
  const Clock::time_point secondStart = clock.now();
  Play("/b", "WMA", out, clock);
  EXPECT_EQ(out.text(),
            "Playing MP3 music /a\n..........\nFinished playing /a\n"
            "Playing WMA music /b\n..........\nFinished playing /b\n");
  ASSERT_EQ(clock.deadlines.size(), 20u);
  // Entries 0 to 9 belong to the first play, so the second one's first deadline is entry 10.
  EXPECT_EQ(clock.deadlines[10], secondStart + milliseconds(100));
  EXPECT_EQ(clock.deadlines[19], secondStart + milliseconds(1000));
}

TEST(Play, StoppedWaitEndsTheRowOfDotsAndNothingFollows) {
  struct Case {
    std::size_t stopAt;
    std::string output;
  } cases[] = {
      {1, "Playing MP3 music /s\n\n"},
      {4, "Playing MP3 music /s\n...\n"},
      {10, "Playing MP3 music /s\n.........\n"},
  };
  for (const Case& c : cases) {
    FakeClock clock;
    clock.stopAt = c.stopAt;
    console::StringOutput out;
    Play("/s", "MP3", out, clock);
    EXPECT_EQ(out.text(), c.output) << c.stopAt;
    // The fake clock records the stopped wait too, so stopping the fourth leaves four deadlines
    // but three dots.
    EXPECT_EQ(clock.deadlines.size(), c.stopAt) << "no wait after the stopped one";
  }
}

TEST(Play, StopsOnceTheOutputHasFailed) {
  class FailingOutput final : public console::Output {
   public:
    void deliver(std::string_view) override {
      ++puts;
      fail();
    }
    int puts = 0;
  } out;
  FakeClock clock;
  Play("/s", "MP3", out, clock);
  EXPECT_EQ(out.puts, 1);
  // The failure shows at the check before the first wait, so no deadline is ever asked for.
  EXPECT_TRUE(clock.deadlines.empty());
}

}  // namespace
}  // namespace mp
