// The built program, run over real pipes: exact bytes, exit status, an empty
// standard error, and output that arrives while the program still waits for
// input.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "testdata/expected_output.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::string_view kP = expected::kPrompt;

// The program as a child process. Standard input is a pipe unless `stdinFd`
// names another descriptor (-1: closed); likewise `stdoutFd` for standard output.
class Child {
 public:
  explicit Child(int stdinFd = -2, int stdoutFd = -2) {
    int in[2], out[2], err[2];
    if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) std::abort();
    pid_ = fork();
    if (pid_ == 0) {
      if (stdinFd == -2) {
        dup2(in[0], 0);
      } else if (stdinFd == -1) {
        close(0);
      } else {
        dup2(stdinFd, 0);
      }
      if (stdoutFd == -2) {
        dup2(out[1], 1);
      } else if (stdoutFd == -1) {
        close(1);
      } else {
        dup2(stdoutFd, 1);
      }
      dup2(err[1], 2);
      for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
      execl(JUKEBOX_PROGRAM, JUKEBOX_PROGRAM, static_cast<char*>(nullptr));
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    close(err[1]);
    in_ = in[1];
    out_ = out[0];
    err_ = err[0];
    if (stdinFd != -2) closeInput();
  }

  ~Child() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    for (int fd : {in_, out_, err_})
      if (fd >= 0) close(fd);
  }

  // Writes all of `bytes` to the program's input, from another thread, so
  // that a large input cannot block against the program's output.
  void feed(std::string bytes) {
    writer_ = std::thread([this, bytes = std::move(bytes)] {
      std::string_view rest = bytes;
      while (!rest.empty()) {
        ssize_t n = write(in_, rest.data(), rest.size());
        if (n <= 0) break;
        rest.remove_prefix(static_cast<std::size_t>(n));
      }
      closeInput();
    });
  }

  void send(std::string_view bytes) {
    ASSERT_EQ(write(in_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }

  void closeInput() {
    if (in_ >= 0) close(in_);
    in_ = -1;
  }

  // Reads standard output until it holds `size` bytes, it ends, or `timeout`
  // passes.
  std::string readOutput(std::size_t size, std::chrono::milliseconds timeout) {
    std::string got;
    auto deadline = Clock::now() + timeout;
    char buffer[65536];
    while (got.size() < size) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      pollfd p{out_, POLLIN, 0};
      if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
      ssize_t n = read(out_, buffer, std::min(sizeof buffer, size - got.size()));
      if (n <= 0) break;
      got.append(buffer, static_cast<std::size_t>(n));
    }
    return got;
  }

  std::string readAllOutput() { return readOutput(std::string::npos, std::chrono::seconds(60)); }

  std::string readAllErrors() {
    std::string got;
    char buffer[4096];
    ssize_t n;
    while ((n = read(err_, buffer, sizeof buffer)) > 0) got.append(buffer, n);
    return got;
  }

  // The exit status, or 128 + the signal that ended the program.
  int wait() {
    if (writer_.joinable()) writer_.join();
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

 private:
  pid_t pid_ = -1;
  int in_ = -1, out_ = -1, err_ = -1;
  std::thread writer_;
};

struct Finished {
  int status;
  std::string output, errors;
};

Finished runWith(std::string input) {
  Child child;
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
  Child child;
  EXPECT_EQ(child.readOutput(expected::start().size(), std::chrono::seconds(10)),
            expected::start());
  child.send("lib add song1 singer1 /music/song1.mp3 MP3\n");
  EXPECT_EQ(child.readOutput(kP.size(), std::chrono::seconds(10)), kP);
  child.send("lib list\n");
  const std::string reply = "1 : song1 singer1 /music/song1.mp3 MP3\n" + std::string(kP);
  EXPECT_EQ(child.readOutput(reply.size(), std::chrono::seconds(10)), reply);
  child.send("q\n");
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
