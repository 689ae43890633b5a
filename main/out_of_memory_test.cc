// Whole sessions in which one allocation fails, for each allocation in turn,
// in the manner of SQLite's out-of-memory tests: the session must give its
// normal transcript, or "Out of memory" in place of the reply of the one
// command whose memory could not be had and, after it, exactly what the
// session would give had that command never been typed.
#include <gtest/gtest.h>

#include <string>

#include "console/memory_stream.h"
#include "main/console_loop.h"
#include "mp/fake_clock.h"
#include "testing/expected_output.h"
#include "testing/failing_allocator.h"
#include "testing/piped_console.h"
#include "testing/reference_console.h"

namespace jukebox {
namespace {

constexpr std::string_view kP = expected::kPrompt;
constexpr std::string_view kRefusal = "Out of memory\n";

// Output into room reserved beforehand, so that writing allocates nothing.
// It arms the allocator's failure once the first prompt is written, after
// the console has started.
class ArmingOutput final : public console::Output {
 public:
  ArmingOutput(std::size_t room, std::size_t failAt) : failAt_(failAt) { text.reserve(room); }

  void put(std::string_view bytes) override {
    if (text.size() + bytes.size() > text.capacity()) {
      overflowed = true;
      return;
    }
    text.append(bytes);
    if (!armed_ && text.ends_with(kP)) {
      armed_ = true;
      failing_allocator::failAllocation(failAt_);
    }
  }

  std::string text;
  bool overflowed = false;

 private:
  std::size_t failAt_;
  bool armed_ = false;
};

// The number of prompts in `text` before `end`: the number of the line the
// prompt at `end` reads.
std::size_t promptsBefore(const std::string& text, std::size_t end) {
  std::size_t count = 0;
  for (std::size_t at = text.find(kP); at < end; at = text.find(kP, at + 1)) ++count;
  return count;
}

struct Tally {
  std::size_t allocations = 0, refused = 0;
};

// Runs `input` once for each allocation it makes, the k-th failing in run k.
Tally failEachAllocationOf(const std::string& input) {
  const std::string normal = reference::consoleOutput(input);
  Tally tally;
  for (std::size_t k = 1;; ++k) {
    SCOPED_TRACE("allocation " + std::to_string(k));
    console::StringInput in(input, 4096);
    ArmingOutput out(2 * normal.size() + 4096, k);
    mp::FakeClock clock;
    clock.deadlines.reserve(1 << 16);  // the clock records its deadlines: no allocation in a play
    const int status = testing_support::runPiped(in, out, clock);
    const bool failed = failing_allocator::failed();
    failing_allocator::failAllocation(0);
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(out.overflowed);
    const std::size_t refusal = out.text.find(std::string(kP) + std::string(kRefusal));
    if (refusal == std::string::npos) {
      EXPECT_EQ(out.text, normal);
    } else {
      ++tally.refused;
      EXPECT_EQ(out.text, reference::consoleOutput(input, {promptsBefore(out.text, refusal)}));
    }
    if (!failed || ::testing::Test::HasFailure()) break;
    tally.allocations = k;
  }
  return tally;
}

TEST(OutOfMemory, EachFailedAllocationCostsOneCommandAtMost) {
  // Growth of every part of the library (arena blocks, blocks of positions,
  // the index of names), a repacking after most entries go, listings, plays
  // of shared names, of types that are not playable and of missing names,
  // and a line of several MiB.
  const std::string artist(2000, 'a');
  std::string input;
  for (int i = 0; i < 700; ++i) {
    const std::string n = std::to_string(i);
    const char* type = i % 3 == 0 ? "MP3" : i % 3 == 1 ? "ogg" : "WMA";
    input += "lib add song" + std::to_string(i % 40) + " " + artist + " /music/song" + n +
             "/in/a/long/path.mp3 " + type + "\n";
    if (i % 50 == 0) input += "play song" + std::to_string(i % 40) + "\nplay missing" + n + "\n";
  }
  input += "lib list\nplay song1\n";
  for (int i = 0; i < 400; ++i) input += "lib remove 0\n";
  for (int i = 0; i < 100; ++i) input += "lib remove " + std::to_string(i * 7 % 150) + "\n";
  input += "play song1\nplay song39\nlib list\n";
  input += "lib add " + std::string(3 << 20, 'n') + " big /music/big.mp3 MP3\n";
  input += "play " + std::string(3 << 20, 'n') + "\nlib list\nlib add last a s WMA\nplay last\nq\n";

  const Tally tally = failEachAllocationOf(input);
  // Enough allocations were failed that some commands were refused and some
  // got by without the memory they first asked for.
  EXPECT_GT(tally.allocations, 20u);
  EXPECT_GT(tally.refused, 0u);
  EXPECT_LT(tally.refused, tally.allocations);
}

TEST(OutOfMemory, LineTooLongToHoldIsReadThroughAndRefused) {
  // The line grows the reader's buffer several times; whichever growth fails,
  // the rest of the line is dropped and the next line is read as usual.
  const std::string input = "lib add a b c MP3\n" + std::string(1 << 20, 'x') +
                            " tail\nlib list\nplay a\n" + std::string(300000, ' ') + "\nq\n";
  const Tally tally = failEachAllocationOf(input);
  EXPECT_GT(tally.refused, 0u);
}

}  // namespace
}  // namespace jukebox
