// The piped console over file descriptors whose calls are faked: its input
// is read only once all the output before it has been written, and an output
// that fails ends the session at once, without another read.
#include "shell/stream_commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "console/fd_stream.h"
#include "mp/fake_clock.h"
#include "shell/session.h"
#include "testing/expected_output.h"
#include "testing/reference_console.h"

namespace shell {
namespace {

namespace fs = std::filesystem;
using Buffering = console::FdOutput::Buffering;

// A session's descriptors. A read hands out at most `readTake` bytes of
// `input`, and, unless the input was last said to be ready, checks that the
// output written so far is all the reference console writes for the lines
// before it, prompt included; a write takes at most `writeTake` bytes. Every
// `interruptEvery`-th call fails with EINTR; the write call numbered
// `failAt` (from 1) fails with EIO, and a read after that is a fault, as a
// wait for a line that may never come. The input says, call by call, whether
// it is ready as `readyPattern` does over and over ('1' yes, '0' no; never
// when it is empty).
struct Descriptors {
  static inline std::string input, written, expected, readyPattern;
  static inline std::vector<std::size_t> promptEnds;  // see expectWhileReading
  static inline std::size_t readTake, writeTake, interruptEvery, failAt;
  static inline std::size_t calls, writes, readAt, earlyReads, readsAfterFailure, readyCalls;
  static inline std::vector<std::size_t> writeSizes;
  static inline bool writeFailed, saidReady;
  static inline std::size_t promptsTried;  // prompts written and in the failed write
  static inline bool failedAfterPrompt;    // the failed write ended with a prompt

  static void reset(std::string in, std::size_t readAtMost, std::size_t writeAtMost,
                    std::size_t interrupt = 0, std::size_t fail = 0, std::string ready = "") {
    input = std::move(in);
    written.clear();
    writeSizes.clear();
    readyPattern = std::move(ready);
    readyCalls = 0;
    saidReady = false;
    readTake = readAtMost;
    writeTake = writeAtMost;
    interruptEvery = interrupt;
    failAt = fail;
    calls = writes = readAt = earlyReads = readsAfterFailure = 0;
    writeFailed = false;
    expectWhileReading();
  }

  // promptEnds[k]: how much of the reference's output is written once k
  // lines have been run and the next prompt written.
  static void expectWhileReading() {
    reference::Console console;
    promptEnds.clear();
    for (const std::string& line : reference::linesOf(input)) {
      console.out += expected::kPrompt;
      promptEnds.push_back(console.out.size());
      if (!console.run(line)) {
        expected = console.out;
        return;
      }
    }
    console.out += expected::kPrompt;
    promptEnds.push_back(console.out.size());
    expected = console.out + "\n";  // the end of the input ends the prompt's line
  }

  static bool interrupted() { return interruptEvery != 0 && ++calls % interruptEvery == 0; }

  static std::ptrdiff_t read(int, char* buffer, std::size_t capacity) {
    if (writeFailed) {
      ++readsAfterFailure;
      return 0;
    }
    const auto linesRead =
        static_cast<std::size_t>(std::count(input.begin(), input.begin() + readAt, '\n'));
    const std::size_t end = promptEnds[std::min(linesRead, promptEnds.size() - 1)];
    if (!saidReady && written.compare(0, std::string::npos, expected, 0, end) != 0) ++earlyReads;
    if (interrupted()) return error(EINTR);
    const std::size_t n = std::min({capacity, readTake, input.size() - readAt});
    std::memcpy(buffer, input.data() + readAt, n);
    readAt += n;
    return static_cast<std::ptrdiff_t>(n);
  }

  static std::ptrdiff_t write(int, const char* bytes, std::size_t size) {
    if (interrupted()) return error(EINTR);
    if (++writes == failAt) {
      writeFailed = true;
      const std::string tried = written + std::string(bytes, size);
      promptsTried = 0;
      for (std::size_t at = tried.find(expected::kPrompt); at != std::string::npos;
           at = tried.find(expected::kPrompt, at + 1))
        ++promptsTried;
      failedAfterPrompt = tried.ends_with(expected::kPrompt);
      return error(EIO);
    }
    const std::size_t n = std::min(size, writeTake);
    written.append(bytes, n);
    writeSizes.push_back(n);
    return static_cast<std::ptrdiff_t>(n);
  }

  static int ready(int) {
    saidReady = !readyPattern.empty() && readyPattern[readyCalls++ % readyPattern.size()] == '1';
    return saidReady ? 1 : 0;
  }

  static std::ptrdiff_t error(int number) {
    errno = number;
    return -1;
  }
};

const console::SystemCalls kCalls{Descriptors::write, Descriptors::read, nullptr,
                                  Descriptors::ready};

struct Outcome {
  int status;
  std::int64_t adds;  // the entries added: the commands run, in a script of adds
};

Outcome runSession(Buffering buffering) {
  console::FdInput in(0, nullptr, kCalls);
  console::FdOutput out(1, buffering, kCalls);
  mp::FakeClock clock;
  shell::Session session(out, clock);
  const int status = runStreamConsole(session, in);
  return {status, session.nextId.value() - 1};
}

std::string readFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

// Scripts whose output crosses blocks: a listing of many entries, plays
// between replies, a long line.
std::vector<std::string> scripts() {
  std::vector<std::string> all;
  for (const fs::directory_entry& file : fs::directory_iterator(JUKEBOX_TRANSCRIPTS_DIR)) {
    if (file.path().extension() == ".in") all.push_back(readFile(file.path()));
  }
  std::string listing;
  for (int i = 0; i < 3000; ++i) listing += "lib add song" + std::to_string(i) + " a /s MP3\n";
  all.push_back(listing + "lib list\nplay song7\nx\nlib list\nplay song2999\n");
  all.push_back("lib add " + std::string(200000, 'n') +
                " a /s WMA\nlib list\nplay nope\nlib list\nq\n");
  return all;
}

TEST(StreamCommands, ReadsOnlyOnceTheOutputBeforeHasBeenWritten) {
  struct Case {
    Buffering buffering;
    std::size_t readTake, writeTake, interruptEvery;
  } cases[] = {
      {Buffering::Blocks, 64 * 1024, SIZE_MAX, 0},
      {Buffering::Blocks, 4096, 4093, 3},
      {Buffering::Blocks, 7, 3, 4},
      {Buffering::Blocks, 1, SIZE_MAX, 0},
      {Buffering::Immediate, 4096, 3, 5},
  };
  for (const std::string& script : scripts()) {
    for (const Case& c : cases) {
      if (c.readTake < 4096 && script.size() > 100000) continue;  // a read per byte of 100 KB
      Descriptors::reset(script, c.readTake, c.writeTake, c.interruptEvery);
      SCOPED_TRACE(script.substr(0, 40) + ", reads of " + std::to_string(c.readTake) +
                   ", writes of " + std::to_string(c.writeTake));
      EXPECT_EQ(runSession(c.buffering).status, 0);
      EXPECT_EQ(Descriptors::earlyReads, 0u) << "reads before the output was written";
      EXPECT_TRUE(Descriptors::written == Descriptors::expected)
          << Descriptors::written.size() << " bytes written, " << Descriptors::expected.size()
          << " expected";
    }
  }
}

TEST(StreamCommands, InputAlreadyThereIsReadWithoutWritingTheOutputFirst) {
  // Only a read that may wait needs the output before it written; so while a
  // script streams in, the output goes out in whole blocks.
  for (const std::string& script : scripts()) {
    for (const char* ready : {"1", "10", "0001"}) {
      Descriptors::reset(script, 4096, SIZE_MAX, 0, 0, ready);
      SCOPED_TRACE(script.substr(0, 40) + ", ready " + ready);
      EXPECT_EQ(runSession(Buffering::Blocks).status, 0);
      EXPECT_EQ(Descriptors::earlyReads, 0u) << "a read that may wait, before the output";
      EXPECT_TRUE(Descriptors::written == Descriptors::expected)
          << Descriptors::written.size() << " bytes written, " << Descriptors::expected.size()
          << " expected";
    }
  }
  std::string adds;
  for (int i = 0; i < 5000; ++i) adds += "lib add song" + std::to_string(i) + " a /s MP3\n";
  Descriptors::reset(adds + "lib list\nq\n", 4096, SIZE_MAX, 0, 0, "1");
  EXPECT_EQ(runSession(Buffering::Blocks).status, 0);
  ASSERT_TRUE(Descriptors::written == Descriptors::expected);
  const std::size_t blocks = Descriptors::expected.size() / console::FdOutput::kBlock + 1;
  EXPECT_EQ(Descriptors::writeSizes.size(), blocks) << "writes of more than whole blocks";
  EXPECT_EQ(std::count(Descriptors::writeSizes.begin(), Descriptors::writeSizes.end(),
                       console::FdOutput::kBlock),
            blocks - 1);
}

TEST(StreamCommands, AnOutputThatFailsEndsTheSessionWithoutAnotherRead) {
  // Each write call of each session fails in turn: at the first prompt, at
  // a later one, at a block filled in a listing, at a play's flush. The
  // input never ends: had the session gone on, it would have waited.
  std::string listing;
  for (int i = 0; i < 2000; ++i) listing += "lib add song" + std::to_string(i) + " a /s MP3\n";
  const std::string inputs[] = {
      "lib add a b c MP3\nlib add d e f WMA\nlib list\nlib add g h i MP3\nx\n",
      "lib add a b /s MP3\nplay a\nlib list\nplay a\n",
      listing + "lib list\nlib list\nx\n",
  };
  // With the input always ready, the blocks are written only when full and
  // at the end, so the failure comes there, commands later than the prompt.
  struct Mode {
    Buffering buffering;
    const char* ready;
  } modes[] = {{Buffering::Immediate, ""}, {Buffering::Blocks, ""}, {Buffering::Blocks, "1"}};
  for (const auto& [buffering, ready] : modes) {
    for (const std::string& input : inputs) {
      // At once, every line is a write: the blocks of a listing are not theirs.
      if (buffering == Buffering::Immediate && input.size() > 1000) continue;
      for (std::size_t failAt = 1;; ++failAt) {
        SCOPED_TRACE((buffering == Buffering::Blocks ? "blocks, " : "at once, ") +
                     std::string(*ready != '\0' ? "input ready, " : "") + input.substr(0, 30) +
                     ", write " + std::to_string(failAt) + " fails");
        Descriptors::reset(input, 4096, SIZE_MAX, 0, failAt, ready);
        const Outcome outcome = runSession(buffering);
        if (!Descriptors::writeFailed) break;  // the session makes fewer writes than that
        EXPECT_EQ(outcome.status, 1);
        // The lines run: those whose prompt went out, less the last when its
        // prompt ended the write that failed.
        const std::vector<std::string> lines = reference::linesOf(input);
        const std::size_t run =
            std::min(lines.size(), Descriptors::promptsTried - Descriptors::failedAfterPrompt);
        EXPECT_LE(outcome.adds, std::count_if(lines.begin(), lines.begin() + run,
                                              [](const std::string& line) {
                                                return line.starts_with("lib add");
                                              }))
            << "a command after the failed write";
        EXPECT_EQ(Descriptors::readsAfterFailure, 0u);
        EXPECT_EQ(Descriptors::writes, failAt) << "a write after the failed one";
      }
    }
  }
}

}  // namespace
}  // namespace shell
