// Whole sessions, in-process: the input bytes go in, and the exact output
// bytes, banner and prompts included, must come out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "console/fd_stream.h"
#include "console/memory_stream.h"
#include "fuzz/fuzz_input.h"
#include "mp/fake_clock.h"
#include "shell/console_loop.h"
#include "testing/expected_output.h"
#include "testing/piped_console.h"
#include "testing/reference_console.h"

namespace shell {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kP = expected::kPrompt;

struct Outcome {
  int status;
  std::string output;
};

Outcome runSession(std::string input, std::size_t blockSize = 64 * 1024) {
  console::StringInput in(std::move(input), blockSize);
  console::StringOutput out;
  mp::FakeClock clock;
  int status = testing_support::runPiped(in, out, clock);
  return {status, out.text()};
}

std::string readFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

TEST(Transcript, BannerAndPromptAreExact) {
  EXPECT_EQ(kBanner.size(), 268u);
  EXPECT_EQ(kPrompt, kP);
  EXPECT_EQ(runSession("q\n").output, expected::start());
}

TEST(Transcript, FixturesGiveTheirExactOutput) {
  int checked = 0;
  for (const fs::directory_entry& file : fs::directory_iterator(JUKEBOX_TRANSCRIPTS_DIR)) {
    if (file.path().extension() != ".in") continue;
    fs::path expectedPath = file.path();
    expectedPath.replace_extension(".out");
    const std::string input = readFile(file.path());
    const std::string expected = readFile(expectedPath);
    ASSERT_FALSE(expected.empty()) << expectedPath;
    EXPECT_EQ(reference::consoleOutput(input), expected)
        << "the reference console, " << file.path();
    for (std::size_t block : {1, 7, 64 * 1024}) {
      Outcome outcome = runSession(input, block);
      EXPECT_EQ(outcome.status, 0) << file.path();
      EXPECT_EQ(outcome.output, expected) << file.path() << ", read in blocks of " << block;
    }
    ++checked;
  }
  EXPECT_GT(checked, 0) << "no transcripts in " << JUKEBOX_TRANSCRIPTS_DIR;
}

// System calls that move a few bytes at a time and are interrupted by a
// signal every so often: read hands out at most 2 bytes and fails with EINTR
// every third call, write takes at most 3 and fails every fourth.
struct Trickle {
  static inline std::string input, output;
  static inline std::size_t readAt = 0, reads = 0, writes = 0;

  static std::ptrdiff_t read(int, char* buffer, std::size_t capacity) {
    if (++reads % 3 == 0) return interrupted();
    const std::size_t n = std::min({capacity, std::size_t{2}, input.size() - readAt});
    std::memcpy(buffer, input.data() + readAt, n);
    readAt += n;
    return static_cast<std::ptrdiff_t>(n);
  }
  static std::ptrdiff_t write(int, const char* bytes, std::size_t size) {
    if (++writes % 4 == 0) return interrupted();
    const std::size_t n = std::min(size, std::size_t{3});
    output.append(bytes, n);
    return static_cast<std::ptrdiff_t>(n);
  }
  static std::ptrdiff_t interrupted() {
    errno = EINTR;
    return -1;
  }
};

TEST(Transcript, ShortWritesAndInterruptedCallsLoseAndDoubleNothing) {
  const console::SystemCalls trickle{Trickle::write, Trickle::read};
  using Buffering = console::FdOutput::Buffering;
  for (const Buffering buffering : {Buffering::Immediate, Buffering::Blocks}) {
    for (const fs::directory_entry& file : fs::directory_iterator(JUKEBOX_TRANSCRIPTS_DIR)) {
      if (file.path().extension() != ".in") continue;
      fs::path expectedPath = file.path();
      expectedPath.replace_extension(".out");
      Trickle::input = readFile(file.path());
      Trickle::output.clear();
      Trickle::readAt = 0;
      console::FdInput in(0, nullptr, trickle);
      console::FdOutput out(1, buffering, trickle);
      mp::FakeClock clock;
      EXPECT_EQ(testing_support::runPiped(in, out, clock), 0) << file.path();
      EXPECT_EQ(Trickle::output, readFile(expectedPath)) << file.path();
    }
  }
}

TEST(Transcript, FuzzerRegressionsGiveTheReferenceConsolesOutput) {
  // Every input that once found a fault, read as the fuzzer reads it.
  for (const fs::directory_entry& file : fs::directory_iterator(JUKEBOX_FUZZ_DIR "/regressions")) {
    if (file.path().filename().string().starts_with(".")) continue;
    const std::string bytes = readFile(file.path());
    const fuzz::FuzzedSession session = fuzz::decodeFuzzInput(bytes);
    Outcome outcome = runSession(session.input, session.blockSize);
    EXPECT_EQ(outcome.status, 0) << file.path();
    EXPECT_EQ(outcome.output, reference::consoleOutput(session.input)) << file.path();
  }
}

TEST(Transcript, LineOfSeveralMebibytesIsOneCommand) {
  // Long enough to cross many blocks; a piece of it that is exactly "q" or a
  // command word must not act on its own.
  const std::string name(3 << 20, 'n');
  std::string input = "lib add " + name + " " + std::string(5000, 'a') + " q MP3\r\n";
  input += "lib list\n" + std::string(4096, 'x') + "q\n" + "q\n";
  Outcome outcome = runSession(input);
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.output, expected::start() + std::string(kP) + "1 : " + name + " " +
                                std::string(5000, 'a') + " q MP3\n" + std::string(kP) +
                                "Unrecognized command: " + std::string(4096, 'x') + "q\n" +
                                std::string(kP));
}

TEST(Transcript, MillionsOfLinesLoseNothing) {
  // Keeps the count of writes and the end of the text only.
  class Tally final : public console::Output {
   public:
    void deliver(std::string_view bytes) override {
      ++puts;
      tail.append(bytes);
      if (tail.size() > 4096) tail.erase(0, tail.size() - 256);
    }
    std::size_t puts = 0;
    std::string tail;
  } out;
  constexpr int kAdds = 1000000;
  std::string input;
  for (int i = 0; i < kAdds; ++i) input += "lib add n" + std::to_string(i) + " a s MP3\nx\n";
  input += "lib list\nq\n";
  console::StringInput in(std::move(input));
  mp::FakeClock clock;
  EXPECT_EQ(testing_support::runPiped(in, out, clock), 0);
  // The banner, a prompt per line, a reply per "x" and a listing line per add.
  EXPECT_EQ(out.puts, 1 + (2 * kAdds + 2) + kAdds + kAdds);
  EXPECT_TRUE(out.tail.ends_with("999999 : n999998 a s MP3\n1000000 : n999999 a s MP3\n" +
                                 std::string(kP)));
}

TEST(Transcript, ReadErrorEndsTheSessionWithStatusOne) {
  class BrokenInput : public console::Input {
    std::ptrdiff_t read(char*, std::size_t) override { return -1; }
  } in;
  console::StringOutput out;
  mp::FakeClock clock;
  EXPECT_EQ(testing_support::runPiped(in, out, clock), 1);
  EXPECT_EQ(out.text(), expected::start());
}

TEST(Transcript, FailedOutputStopsTheSessionAtOnce) {
  class FullOutput : public console::Output {
   public:
    FullOutput() { fail(); }
    void deliver(std::string_view) override { ++puts; }
    int puts = 0;
  } out;
  console::StringInput in("lib list\nlib list\nq\n");
  mp::FakeClock clock;
  EXPECT_EQ(testing_support::runPiped(in, out, clock), 1);
  EXPECT_EQ(out.puts, 1);  // the banner; no prompt, no command read
}

}  // namespace
}  // namespace shell
