// The built program, run over real pipes: exact bytes, exit status, an empty
// standard error, and output that arrives while the program still waits for
// input.
#include <gtest/gtest.h>

#include <string>

#include "testing/child_process.h"
#include "testing/expected_output.h"

namespace {

using harness::ChildProcess;
using std::chrono::milliseconds;

constexpr std::string_view kP = expected::kPrompt;

struct Finished {
  int status;
  std::string output, errors;
};

// Reads both streams to their end before waiting for the exit: a child blocked on a full pipe
// would never finish.
Finished runWith(std::string input) {
  ChildProcess child(JUKEBOX_PROGRAM);
  child.feed(std::move(input));
  Finished run;
  run.output = child.readAllOutput();
  run.errors = child.readAllErrors();
  run.status = child.wait();
  return run;
}

// A quit word adds nothing after its prompt, with or without a line end, and leaves later lines
// unread. End of input adds one LF instead. Since expected::start() already holds the first
// prompt, "lib list" on an empty library shows just one more prompt before that LF.
TEST(Program, EndsWithStatusZeroOnQuitWordsAndAtEndOfInput) {
  struct Case {
    const char* input;
    std::string output;
  } cases[] = {
      {"q\n", expected::start()},
      {"e\n", expected::start()},
      {"q", expected::start()},
      {"", expected::start() + "\n"},
      {"lib list", expected::start() + std::string(kP) + "\n"},
      {"q\nlib list\n", expected::start()},
  };
  for (const Case& c : cases) {
    Finished run = runWith(c.input);
    EXPECT_EQ(run.status, 0) << "'" << c.input << "'";
    EXPECT_EQ(run.output, c.output) << "'" << c.input << "'";
    EXPECT_EQ(run.errors, "") << "'" << c.input << "'";
  }
}

// Each read asks for exactly the bytes due before the next line is sent, so output held back until
// exit would run into the time limit.
TEST(Program, PromptAndRepliesArriveWhileTheProgramWaitsForInput) {
  ChildProcess child(JUKEBOX_PROGRAM);
  EXPECT_EQ(child.readOutput(expected::start().size(), milliseconds(10000)), expected::start());
  ASSERT_TRUE(child.send("lib add song1 singer1 /music/song1.mp3 MP3\n"));
  EXPECT_EQ(child.readOutput(kP.size(), milliseconds(10000)), kP);
  ASSERT_TRUE(child.send("lib list\n"));
  const std::string reply = "1 : song1 singer1 /music/song1.mp3 MP3\n" + std::string(kP);
  EXPECT_EQ(child.readOutput(reply.size(), milliseconds(10000)), reply);
  ASSERT_TRUE(child.send("q\n"));
  // The prompt was consumed with the last reply, so quitting must leave nothing more to read.
  EXPECT_EQ(child.readAllOutput(), "");
  EXPECT_EQ(child.wait(), 0);
}

// The 20,001 adds are each answered by a bare prompt, so any lost, split or merged line shifts the
// expected text.
TEST(Program, KeepsEveryByteOfLongLinesAndManyLines) {
  // 4 MiB of a byte that never occurs in UTF-8, so the name survives only if bytes pass through
  // undecoded.
  const std::string name(4 << 20, '\xff');
  std::string input = "lib add " + name + " a s MP3\n";
  std::string expected = expected::start() + std::string(kP);
  for (int i = 0; i < 20000; ++i) {
    input += "lib add n" + std::to_string(i) + " a s WMA\n";
    expected += kP;
  }
  // Positions count from 0: the long name is at 0, so this removes n0.
  input += "lib remove 1\nlib list\n";
  expected += std::string(kP) + "1 : " + name + " a s MP3\n";
  // A listing numbers its rows from 1, whatever was removed: the long name is row 1, n1 row 2 and
  // n19999 row 20000.
  for (int i = 1; i < 20000; ++i) {
    expected += std::to_string(i + 1) + " : n" + std::to_string(i) + " a s WMA\n";
  }
  expected += std::string(kP) + "\n";  // the end of input ends the prompt line
  Finished run = runWith(input);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.errors, "");
  // Compared as a bool because EXPECT_EQ would print several MiB on a mismatch.
  EXPECT_TRUE(run.output == expected) << "output of " << run.output.size() << " bytes differs";
}

}  // namespace

namespace {

TEST(Program, PlayWritesTheDotsOneByOneAndPromptsOnlyAfterTheClosingLine) {
  ChildProcess child(JUKEBOX_PROGRAM);
  ASSERT_EQ(child.readOutput(expected::start().size(), milliseconds(10000)), expected::start());
  ASSERT_TRUE(child.send("lib add song1 singer1 /music/song1.wma WMA\nplay song1\nq\n"));
  std::vector<ChildProcess::Chunk> chunks;
  const std::string tail = "Finished playing /music/song1.wma\n" + std::string(kP);
  std::string got = child.readUntil(tail, milliseconds(10000), &chunks);
  // The leading prompt is the whole reply to the add. The text ends with the prompt after the
  // closing line, so a prompt written during the play would break the match.
  EXPECT_EQ(got, std::string(kP) + "Playing WMA music /music/song1.wma\n..........\n" + tail);
  // Ten dots 100 ms apart cannot all come in one read unless they were held back.
  std::size_t readsWithDots = 0;
  for (const ChildProcess::Chunk& chunk : chunks) {
    readsWithDots += chunk.bytes.find('.') != std::string::npos;
  }
  // Half of the ten dots is enough, as a slow reader may find several neighbouring dots in one
  // chunk.
  EXPECT_GE(readsWithDots, 5u);
  EXPECT_EQ(child.wait(), 0);
  EXPECT_EQ(child.readAllErrors(), "");
}

}  // namespace
