// The built program, run over real pipes: exact bytes, exit status, an empty
// standard error, and output that arrives while the program still waits for
// input.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "testing/child_process.h"
#include "testing/expected_output.h"
#include "testing/reference_console.h"

namespace {

using harness::ChildProcess;
using std::chrono::milliseconds;

constexpr std::string_view kP = expected::kPrompt;

struct Finished {
  int status;
  std::string output, errors;
};

Finished runWith(std::string input) {
  ChildProcess child(JUKEBOX_PROGRAM);
  child.feed(std::move(input));
  Finished run;
  run.output = child.readAllOutput();
  run.errors = child.readAllErrors();
  run.status = child.wait();
  return run;
}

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

TEST(Program, PromptAndRepliesArriveWhileTheProgramWaitsForInput) {
  ChildProcess child(JUKEBOX_PROGRAM);
  EXPECT_EQ(child.readOutput(expected::start().size(), milliseconds(10000)), expected::start());
  ASSERT_TRUE(child.send("lib add song1 singer1 /music/song1.mp3 MP3\n"));
  EXPECT_EQ(child.readOutput(kP.size(), milliseconds(10000)), kP);
  ASSERT_TRUE(child.send("lib list\n"));
  const std::string reply = "1 : song1 singer1 /music/song1.mp3 MP3\n" + std::string(kP);
  EXPECT_EQ(child.readOutput(reply.size(), milliseconds(10000)), reply);
  ASSERT_TRUE(child.send("q\n"));
  EXPECT_EQ(child.readAllOutput(), "");
  EXPECT_EQ(child.wait(), 0);
}

TEST(Program, KeepsEveryByteOfLongLinesAndManyLines) {
  const std::string name(4 << 20, '\xff');
  std::string input = "lib add " + name + " a s MP3\n";
  std::string expected = expected::start() + std::string(kP);
  for (int i = 0; i < 20000; ++i) {
    input += "lib add n" + std::to_string(i) + " a s WMA\n";
    expected += kP;
  }
  input += "lib remove 1\nlib list\n";
  expected += std::string(kP) + "1 : " + name + " a s MP3\n";
  for (int i = 1; i < 20000; ++i) {
    expected += std::to_string(i + 1) + " : n" + std::to_string(i) + " a s WMA\n";
  }
  expected += std::string(kP) + "\n";  // the end of input ends the prompt line
  Finished run = runWith(input);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.errors, "");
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
  EXPECT_EQ(got, std::string(kP) + "Playing WMA music /music/song1.wma\n..........\n" + tail);
  // Ten dots 100 ms apart cannot all come in one read unless they were held back.
  std::size_t readsWithDots = 0;
  for (const ChildProcess::Chunk& chunk : chunks) {
    readsWithDots += chunk.bytes.find('.') != std::string::npos;
  }
  EXPECT_GE(readsWithDots, 5u);
  EXPECT_EQ(child.wait(), 0);
  EXPECT_EQ(child.readAllErrors(), "");
}

}  // namespace

namespace {

// A script that would run for ten seconds (it plays), so that a program that
// did not stop at a broken stream would be seen to run on.
std::string longScript() {
  std::string script = "lib add song1 singer1 /music/song1.mp3 MP3\n" + std::string(20000, '\n');
  for (int i = 0; i < 10; ++i) script += "play song1\n";
  return script + "lib list\nq\n";
}

constexpr milliseconds kPromptly{3000};

class Descriptor {
 public:
  explicit Descriptor(const char* path, int flags) : fd_(open(path, flags)) {}
  ~Descriptor() {
    if (fd_ >= 0) close(fd_);
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

TEST(Program, EndsAtOnceWithANonZeroStatusWhenTheOutputCannotBeWritten) {
  Descriptor full("/dev/full", O_WRONLY);
  ASSERT_GE(full.get(), 0);
  struct Case {
    const char* name;
    int stdoutFd;
  } cases[] = {{"/dev/full", full.get()}, {"closed", ChildProcess::kClosed}};
  for (const Case& c : cases) {
    ChildProcess child(JUKEBOX_PROGRAM, ChildProcess::kPipe, c.stdoutFd);
    child.feed(longScript());
    std::optional<int> status = child.waitFor(kPromptly);
    ASSERT_TRUE(status.has_value()) << c.name << ": still running";
    EXPECT_NE(*status, 0) << c.name;
    EXPECT_EQ(child.readAllErrors(), "") << c.name;
  }
}

TEST(Program, EndsWhenTheReaderOfItsOutputGoesAway) {
  for (const char* line : {"lib list\n", "play song1\n"}) {
    ChildProcess child(JUKEBOX_PROGRAM);
    ASSERT_TRUE(child.send("lib add song1 singer1 /music/song1.mp3 MP3\n"));
    child.readUntil(std::string(kP) + std::string(kP), milliseconds(10000));
    child.closeOutput();
    // Killed by SIGPIPE, or ended with status 1: either way not 0, and soon.
    ASSERT_TRUE(child.send(line));
    child.send(longScript());
    std::optional<int> status = child.waitFor(kPromptly);
    ASSERT_TRUE(status.has_value()) << line << ": still running";
    EXPECT_NE(*status, 0) << line;
    EXPECT_EQ(child.readAllErrors(), "") << line;
  }
}

TEST(Program, OverPipesSigintEndsTheProgramAsAlways) {
  // Only at a terminal is Ctrl-C taken as "stop".
  ChildProcess child(JUKEBOX_PROGRAM);
  ASSERT_TRUE(child.send("lib add song1 singer1 /music/song1.mp3 MP3\nplay song1\n"));
  child.readUntil("Playing MP3 music /music/song1.mp3\n", milliseconds(10000));
  child.sendSignal(SIGINT);
  const std::optional<int> status = child.waitFor(kPromptly);
  ASSERT_TRUE(status.has_value()) << "still running";
  EXPECT_EQ(*status, 128 + SIGINT);
}

TEST(Program, EndsAtOnceWithStatusOneWhenTheInputCannotBeRead) {
  Descriptor directory("/", O_RDONLY);
  ASSERT_GE(directory.get(), 0);
  struct Case {
    const char* name;
    int stdinFd;
  } cases[] = {{"a directory", directory.get()}, {"closed", ChildProcess::kClosed}};
  for (const Case& c : cases) {
    ChildProcess child(JUKEBOX_PROGRAM, c.stdinFd);
    EXPECT_EQ(child.readAllOutput(milliseconds(10000)), expected::start()) << c.name;
    std::optional<int> status = child.waitFor(kPromptly);
    ASSERT_TRUE(status.has_value()) << c.name << ": still running";
    EXPECT_EQ(*status, 1) << c.name;
    EXPECT_EQ(child.readAllErrors(), "") << c.name;
  }
}

}  // namespace

namespace {

TEST(Program, ADriverThatWaitsForEachPromptGetsItBeforeTheProgramWaits) {
  // Each line is sent only once everything before its prompt has arrived,
  // through a play whose dots come one by one.
  ChildProcess child(JUKEBOX_PROGRAM);
  const std::string announcement = "Playing WMA music /music/song1.wma\n";
  struct Step {
    std::string line, reply;
  } steps[] = {
      {"lib add song1 singer1 /music/song1.wma WMA", ""},
      {"play song1", announcement + "..........\nFinished playing /music/song1.wma\n"},
      {"lib list", "1 : song1 singer1 /music/song1.wma WMA\n"},
      {"play song2", "The music song2 does not exist\n"},
  };
  ASSERT_EQ(child.readOutput(expected::start().size(), milliseconds(10000)), expected::start());
  for (const Step& step : steps) {
    ASSERT_TRUE(child.send(step.line + "\n"));
    const std::string reply = step.reply + std::string(kP);
    EXPECT_EQ(child.readUntil(reply, milliseconds(10000)), reply) << step.line;
  }
  ASSERT_TRUE(child.send("q\n"));
  EXPECT_EQ(child.readAllOutput(), "");
  EXPECT_EQ(child.wait(), 0);
  EXPECT_EQ(child.readAllErrors(), "");
}

TEST(Program, AnOutputThatFailsEndsTheProgramWhileItsInputStaysOpen) {
  // SIGPIPE ignored, so that a write to a pipe whose reader went away fails:
  // the program must then end with status 1 without waiting for a line.
  Descriptor full("/dev/full", O_WRONLY);
  ASSERT_GE(full.get(), 0);
  struct Case {
    const char* name;
    int stdoutFd;
    std::string before, awaited, after;  // sent, read, then sent once the output is closed
  } cases[] = {
      {"at the first prompt", full.get(), "", "", ""},
      {"at a later prompt", ChildProcess::kPipe, "", expected::start(),
       "lib add song1 singer1 /music/song1.mp3 MP3\n"},
      {"at a play's wait", ChildProcess::kPipe,
       "lib add song1 singer1 /music/song1.mp3 MP3\nplay song1\n",
       "Playing MP3 music /music/song1.mp3\n", ""},
  };
  for (const Case& c : cases) {
    ChildProcess child(JUKEBOX_PROGRAM, ChildProcess::kPipe, c.stdoutFd, 0, true);
    ASSERT_TRUE(child.send(c.before)) << c.name;
    if (!c.awaited.empty()) child.readUntil(c.awaited, milliseconds(10000));
    child.closeOutput();
    ASSERT_TRUE(child.send(c.after)) << c.name;
    const std::optional<int> status = child.waitFor(kPromptly);
    ASSERT_TRUE(status.has_value()) << c.name << ": still running";
    EXPECT_EQ(*status, 1) << c.name;
    EXPECT_EQ(child.readAllErrors(), "") << c.name;
  }
}

// Where the reference's transcript of `input` may end when the session is
// ended between commands: just before or just after each prompt.
std::set<std::size_t> commandBoundaries(const std::string& input) {
  reference::Console console;
  std::set<std::size_t> ends;
  for (const std::string& line : reference::linesOf(input)) {
    ends.insert(console.out.size());
    console.out += expected::kPrompt;
    ends.insert(console.out.size());
    if (!console.run(line)) break;
  }
  return ends;
}

TEST(Program, ASignalThatEndsAPipedRunFirstWritesTheRepliesOfTheCommandsThatRan) {
  // Listings far longer than the pipe holds: the program is in the middle of
  // one, held up by the reader, when the signal comes.
  std::string input;
  for (int i = 0; i < 20000; ++i) input += "lib add song" + std::to_string(i) + " a /s MP3\n";
  for (int i = 0; i < 20; ++i) input += "lib list\nx\n";
  input += "q\n";
  const std::string full = reference::consoleOutput(input);
  const std::set<std::size_t> boundaries = commandBoundaries(input);
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    ChildProcess child(JUKEBOX_PROGRAM);
    child.feed(input);
    // 200,000 bytes into the first listing.
    const std::size_t midListing = full.find("1 : song0 ") + 200000;
    std::string output = child.readOutput(midListing, milliseconds(10000));
    ASSERT_EQ(output.size(), midListing) << "the program wrote too little";
    child.sendSignal(signal);
    output += child.readAllOutput();
    EXPECT_EQ(child.wait(), 128 + signal) << signal;
    EXPECT_EQ(child.readAllErrors(), "") << signal;
    EXPECT_LT(output.size(), full.size()) << signal << ": the run was over before the signal";
    EXPECT_TRUE(full.compare(0, output.size(), output) == 0)
        << signal << ": not the transcript's start";
    EXPECT_TRUE(boundaries.contains(output.size()))
        << signal << ": cut within a command's reply, after " << output.size() << " bytes";
  }
}

TEST(Program, ASignalEndsAPipedRunThatWaitsForInput) {
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    ChildProcess child(JUKEBOX_PROGRAM);
    ASSERT_TRUE(child.send("lib add song1 singer1 /s MP3\nx\n"));
    const std::string replies =
        expected::start() + std::string(kP) + "Unrecognized command: x\n" + std::string(kP);
    ASSERT_EQ(child.readUntil(replies, milliseconds(10000)), replies);
    child.sendSignal(signal);
    const std::optional<int> status = child.waitFor(kPromptly);
    ASSERT_TRUE(status.has_value()) << signal << ": still running";
    EXPECT_EQ(*status, 128 + signal);
    EXPECT_EQ(child.readAllOutput(), "") << signal;
  }
}

}  // namespace

TEST(Program, KeepsItsLibraryWhenMemoryRunsOut) {
#ifdef JUKEBOX_SANITIZE
  GTEST_SKIP() << "a sanitizer's runtime cannot start under a limit on its address space";
#endif
  // Ten small entries, then entries of 300 KiB until the 64 MiB the program
  // may map run out; then removals, a play, another add and a listing.
  std::string input;
  for (int i = 0; i < 10; ++i) input += "lib add s" + std::to_string(i) + " a /s ogg\n";
  const std::string artist(300 << 10, 'a');
  for (int i = 10; i < 400; ++i)
    input += "lib add s" + std::to_string(i) + " " + artist + " /s ogg\n";
  input +=
      "lib remove 0\nlib remove 0\nlib remove 0\nplay s3\nlib add tiny a /t MP3\nlib list\nq\n";
  ChildProcess child(JUKEBOX_PROGRAM, ChildProcess::kPipe, ChildProcess::kPipe, 64 << 20);
  child.feed(input);
  const std::string output = child.readAllOutput(milliseconds(60000));
  EXPECT_EQ(child.readAllErrors(), "");
  EXPECT_EQ(child.wait(), 0);
  // Each line's reply is what lies between its prompt and the next.
  std::set<std::size_t> refused;
  std::size_t line = 0;
  for (std::size_t at = output.find(kP); at != std::string::npos; ++line) {
    const std::size_t next = output.find(kP, at + kP.size());
    if (output.compare(at + kP.size(), next - at - kP.size(), "Out of memory\n") == 0)
      refused.insert(line);
    at = next;
  }
  ASSERT_FALSE(refused.empty()) << "memory did not run out";
  EXPECT_LT(*refused.rbegin(), 400u) << "only adds of 300 KiB are refused";
  EXPECT_GT(*refused.begin(), 20u) << "many big entries fit first";
  EXPECT_EQ(output, reference::consoleOutput(input, refused));
}

TEST(Program, WithoutMemoryToStartSaysSoAndEndsWithStatusOne) {
#ifdef JUKEBOX_SANITIZE
  GTEST_SKIP() << "a sanitizer's runtime cannot start under a limit on its address space";
#endif
  // From limits under which the system cannot even load the program, up to
  // one under which it starts: at each, either the system refuses it (it
  // dies before it runs, with no word of its own), or it says it cannot
  // start, or it runs the session; it never aborts.
  const std::string input = "lib add a b c MP3\nlib list\nq\n";
  const std::string normal = reference::consoleOutput(input);
  int refusedToStart = 0, ran = 0;
  for (std::size_t limit = 2 << 20; limit <= 12 << 20 && ran < 8; limit += 32 << 10) {
    SCOPED_TRACE("address space " + std::to_string(limit));
    ChildProcess child(JUKEBOX_PROGRAM, ChildProcess::kPipe, ChildProcess::kPipe, limit);
    child.feed(input);
    const std::string output = child.readAllOutput();
    const std::string errors = child.readAllErrors();
    const int status = child.wait();
    if (output.empty() && (status == 127 || status == 128 + SIGSEGV)) continue;  // not loaded
    if (output == normal) {
      EXPECT_EQ(status, 0);
      EXPECT_EQ(errors, "");
      ++ran;
      continue;
    }
    EXPECT_EQ(output, "Out of memory\n");
    EXPECT_EQ(errors, "");
    EXPECT_EQ(status, 1);
    ++refusedToStart;
    if (::testing::Test::HasFailure()) break;
  }
  EXPECT_GT(refusedToStart, 0);
  EXPECT_EQ(ran, 8);
}

namespace {

// `count` adds of distinct entries of the script benchmark's length (about
// 60 bytes a line).
std::string manyAdds(int count) {
  std::string adds;
  for (int i = 0; i < count; ++i) {
    const std::string n = std::to_string(1000000 + i);
    adds += "lib add name" + n + " artist" + n + "xyzzy /music/" + n + "/song.mp3 MP3\n";
  }
  return adds;
}

// The program over a pipe of this process for its input and another for its
// output, and its process id, to look at it from outside.
class Watched {
 public:
  Watched() {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) std::abort();
    pid_ = fork();
    if (pid_ < 0) std::abort();
    if (pid_ == 0) {
      dup2(in[0], 0);
      dup2(out[1], 1);
      for (int fd : {in[0], in[1], out[0], out[1]}) close(fd);
      execl(JUKEBOX_PROGRAM, JUKEBOX_PROGRAM, static_cast<char*>(nullptr));
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    in_ = in[1];
    out_ = out[0];
  }
  Watched(const Watched&) = delete;
  Watched& operator=(const Watched&) = delete;
  ~Watched() {
    if (writer_.joinable()) writer_.join();
    closeInput();
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    close(out_);
  }

  pid_t pid() const { return pid_; }

  // Writes `bytes` to the program's input from another thread of this
  // process, so that the program's output cannot fill its pipe meanwhile;
  // the input stays open.
  void feed(std::string bytes) {
    writer_ = std::thread([this, bytes = std::move(bytes)] {
      std::string_view left = bytes;
      while (!left.empty()) {
        const ssize_t n = write(in_, left.data(), left.size());
        if (n <= 0) return;
        left.remove_prefix(static_cast<std::size_t>(n));
      }
    });
  }

  // Reads output until `count` prompts have come, or it ends.
  std::size_t readPrompts(std::size_t count) {
    std::size_t seen = 0;
    std::string tail;
    char buffer[65536];
    while (seen < count) {
      const ssize_t n = read(out_, buffer, sizeof buffer);
      if (n <= 0) break;
      tail.append(buffer, static_cast<std::size_t>(n));
      for (std::size_t at = tail.find(kP); at != std::string::npos; at = tail.find(kP, at + 1))
        ++seen;
      tail.erase(0, tail.size() > kP.size() ? tail.size() - (kP.size() - 1) : 0);
    }
    return seen;
  }

  void closeInput() {
    if (writer_.joinable()) writer_.join();
    if (in_ >= 0) close(in_);
    in_ = -1;
  }

  // Its exit status, or 128 + the signal that ended it.
  int wait() {
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

 private:
  pid_t pid_ = -1;
  int in_ = -1, out_ = -1;
  std::thread writer_;
};

// The threads of process `pid`, as /proc shows them.
std::vector<std::string> threadsOf(pid_t pid) {
  std::vector<std::string> threads;
  const std::string dir = "/proc/" + std::to_string(pid) + "/task";
  if (DIR* d = opendir(dir.c_str())) {
    while (const dirent* entry = readdir(d)) {
      if (entry->d_name[0] != '.') threads.emplace_back(entry->d_name);
    }
    closedir(d);
  }
  return threads;
}

TEST(Program, RunsOnOneThreadWhileItWaitsForPipedInput) {
  // Enough adds for the library's largest blocks, whose pages are had ahead;
  // the program's replies are all out (its prompts) once it waits to read.
  constexpr int kAdds = 100000;
  Watched program;
  program.feed(manyAdds(kAdds));
  ASSERT_EQ(program.readPrompts(kAdds + 1), std::size_t{kAdds + 1});
  const std::vector<std::string> threads = threadsOf(program.pid());
  EXPECT_EQ(threads, std::vector<std::string>{std::to_string(program.pid())});
  program.closeInput();
  EXPECT_EQ(program.wait(), 0);
}

// A file of this test's own, removed at its end.
class ScratchDir {
 public:
  ScratchDir() {
    char name[] = "/tmp/jukebox-input-XXXXXX";
    if (mkdtemp(name) == nullptr) std::abort();
    dir_ = name;
  }
  ~ScratchDir() {
    for (const char* file : {"/in", "/out", "/status"}) std::remove((dir_ + file).c_str());
    rmdir(dir_.c_str());
  }
  std::string path(const char* file) const { return dir_ + "/" + file; }

 private:
  std::string dir_;
};

std::string contentsOf(const std::string& path) {
  std::string bytes;
  if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
    char buffer[65536];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
    std::fclose(f);
  }
  return bytes;
}

void writeFile(const std::string& path, const std::string& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
  std::fclose(f);
}

// What `cat` gets of the program's input after the program, as a shell runs
// them one after the other on the same input: `{ jukebox; cat; } < in`, or
// from a pipe, `cat in | { jukebox; cat; }`. And the program's exit status.
struct Shared {
  std::string rest;
  int status;
};

Shared runThenCat(const ScratchDir& dir, const std::string& input, bool piped) {
  writeFile(dir.path("in"), input);
  const std::string program = std::string("'") + JUKEBOX_PROGRAM + "' >/dev/null; echo $? >'" +
                              dir.path("status") + "'; cat >'" + dir.path("out") + "'";
  const std::string command = piped ? "cat '" + dir.path("in") + "' | { " + program + "; }"
                                    : "{ " + program + "; } <'" + dir.path("in") + "'";
  if (std::system(command.c_str()) != 0) return {"", -1};
  return {contentsOf(dir.path("out")), std::atoi(contentsOf(dir.path("status")).c_str())};
}

// What follows the program's last line, of every kind of line.
std::string restOfTheInput() {
  std::string rest = "q\nlib list\ne\n\n";
  for (int i = 0; i < 50000; ++i) rest += "rest " + std::to_string(i) + "\r\n";
  return rest + "no line end";
}

struct LastLineCase {
  const char* name;
  std::string used;  // the lines the program uses, its last line with them
  std::string rest;  // what follows
};

std::vector<LastLineCase> lastLineCases() {
  const std::string rest = restOfTheInput();
  constexpr std::size_t kRead = 64 * 1024;  // the most that the program reads at once
  // A line that makes the bytes before the next one `size` long, after `before`.
  auto filler = [](const std::string& before, std::size_t size) {
    return "x" + std::string(size - before.size() - 2, 'y') + "\n";
  };
  const std::string adds = manyAdds(3);
  return {
      {"q", adds + "lib list\nq\n", rest},
      {"e", adds + "e\n", rest},
      {"q with CR LF", adds + "q\r\n", rest},
      {"the first line", "q\n", rest},
      {"nothing after it", adds + "q\n", ""},
      {"q after many reads", manyAdds(40000) + "q\n", rest},
      {"q beginning a read", adds + filler(adds, kRead) + "q\n", rest},
      {"q ending a read", adds + filler(adds, kRead - 2) + "q\n", rest},
      {"q ending a read, then a line of a read", adds + filler(adds, kRead - 2) + "q\n",
       std::string(kRead - 1, 'r') + "\n" + rest},
      {"a line longer than a read before q", adds + std::string(3 * kRead + 5, 'z') + "\nq\n",
       rest},
      {"the end of the input", adds + "lib list\n", ""},
      {"the end, in a last line without LF", adds + "lib list", ""},
      {"q in a last line without LF", adds + "q", ""},
  };
}

TEST(Program, LeavesAFileOfInputJustAfterItsLastLineForTheNextReader) {
  const ScratchDir dir;
  for (const LastLineCase& c : lastLineCases()) {
    const Shared after = runThenCat(dir, c.used + c.rest, false);
    EXPECT_EQ(after.status, 0) << c.name;
    EXPECT_EQ(after.rest.size(), c.rest.size()) << c.name;
    EXPECT_TRUE(after.rest == c.rest) << c.name;
  }
}

TEST(Program, TakesAtMostAReadsWorthPastItsLastLineFromAPipe) {
  const ScratchDir dir;
  for (const LastLineCase& c : lastLineCases()) {
    const Shared after = runThenCat(dir, c.used + c.rest, true);
    EXPECT_EQ(after.status, 0) << c.name;
    // Whatever `cat` gets is the end of the rest: nothing from before the
    // last line, nothing twice.
    ASSERT_LE(after.rest.size(), c.rest.size()) << c.name;
    EXPECT_TRUE(c.rest.ends_with(after.rest)) << c.name;
    EXPECT_LE(c.rest.size() - after.rest.size(), std::size_t{64 * 1024}) << c.name;
  }
}

TEST(Program, RefusesNoAddUnderALimitThatItsOwnMemoryFits) {
#ifdef JUKEBOX_SANITIZE
  GTEST_SKIP() << "a sanitizer's runtime cannot start under a limit on its address space";
#endif
  // 200,000 adds map about 19 MiB in all; a second thread would reserve 8
  // MiB more for its stack alone, and its allocations would try an arena of
  // their own, beyond the limit.
  constexpr int kAdds = 200000;
  ChildProcess child(JUKEBOX_PROGRAM, ChildProcess::kPipe, ChildProcess::kPipe, 24 << 20);
  child.feed(manyAdds(kAdds) + "lib remove 0\nlib list\nq\n");
  const std::string output = child.readAllOutput();
  EXPECT_EQ(child.wait(), 0);
  EXPECT_EQ(child.readAllErrors(), "");
  EXPECT_EQ(output.find("Out of memory"), std::string::npos);
  // Every entry is there, but the first.
  EXPECT_NE(output.find(std::string(kP) +
                        "1 : name1000001 artist1000001xyzzy /music/1000001/song.mp3 MP3\n"),
            std::string::npos);
  const std::string last = std::to_string(1000000 + kAdds - 1);
  EXPECT_NE(output.find("\n" + std::to_string(kAdds - 1) + " : name" + last + " "),
            std::string::npos);
}

}  // namespace
