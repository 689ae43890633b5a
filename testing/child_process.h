#pragma once

// A program run as a child process over pipes, for tests and benchmarks that
// look at the built program from outside: the bytes it writes, when they
// arrive, and how it ends. POSIX only.

#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace harness {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

class ChildProcess {
 public:
  // Descriptors for the child's standard input and output: a pipe to this
  // process (kPipe), none (kClosed), or a descriptor of this process.
  static constexpr int kPipe = -2;
  static constexpr int kClosed = -1;

  // With an `addressSpace` other than 0, the child may map at most that many
  // bytes (RLIMIT_AS). With `sigpipeIgnored`, the child starts with SIGPIPE
  // ignored, so that a write to a pipe whose reader went away fails instead.
  explicit ChildProcess(const char* program, int stdinFd = kPipe, int stdoutFd = kPipe,
                        std::size_t addressSpace = 0, bool sigpipeIgnored = false) {
    // A write to a child that has gone must fail here, not end this process.
    signal(SIGPIPE, SIG_IGN);
    int in[2], out[2], err[2];
    if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) std::abort();
    pid_ = fork();
    if (pid_ < 0) std::abort();
    if (pid_ == 0) {
      signal(SIGPIPE, sigpipeIgnored ? SIG_IGN : SIG_DFL);
      bind(stdinFd, in[0], 0);
      bind(stdoutFd, out[1], 1);
      dup2(err[1], 2);
      for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
      if (addressSpace != 0) {
        const rlimit limit{addressSpace, addressSpace};
        if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(126);
      }
      execl(program, program, static_cast<char*>(nullptr));
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    close(err[1]);
    in_ = in[1];
    out_ = out[0];
    err_ = err[0];
    if (stdinFd != kPipe) closeInput();
  }

  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  ~ChildProcess() {
    if (writer_.joinable()) writer_.join();
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    for (int fd : {in_, out_, err_}) {
      if (fd >= 0) close(fd);
    }
  }

  // Writes all of `bytes` to the child's input and returns whether it could.
  bool send(std::string_view bytes) {
    while (!bytes.empty()) {
      ssize_t n = write(in_, bytes.data(), bytes.size());
      if (n <= 0) return false;
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
  }

  // Writes `bytes` to the child's input from another thread, then closes it,
  // so that a large input cannot block against the child's output.
  void feed(std::string bytes) {
    writer_ = std::thread([this, bytes = std::move(bytes)] {
      send(bytes);
      closeInput();
    });
  }

  void closeInput() {
    if (in_ >= 0) close(in_);
    in_ = -1;
  }

  // Closes this end of the child's output pipe, as a reader that went away.
  void closeOutput() {
    if (out_ >= 0) close(out_);
    out_ = -1;
  }

  // One read's worth of output and when it arrived.
  struct Chunk {
    std::string bytes;
    Clock::time_point at;
  };

  // Reads output until it ends with `suffix` (or holds `limit` bytes), the
  // output ends, or `timeout` passes. Each read is also noted in `chunks`.
  std::string readUntil(std::string_view suffix, milliseconds timeout,
                        std::vector<Chunk>* chunks = nullptr,
                        std::size_t limit = std::string::npos) {
    std::string got;
    const auto deadline = Clock::now() + timeout;
    char buffer[65536];
    while (got.size() < limit && !(suffix.size() && got.ends_with(suffix))) {
      auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now());
      pollfd p{out_, POLLIN, 0};
      if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
      ssize_t n = read(out_, buffer, std::min(sizeof buffer, limit - got.size()));
      if (n <= 0) break;
      got.append(buffer, static_cast<std::size_t>(n));
      if (chunks)
        chunks->push_back({std::string(buffer, static_cast<std::size_t>(n)), Clock::now()});
    }
    return got;
  }

  // Reads `size` bytes of output, or less when it ends or `timeout` passes.
  std::string readOutput(std::size_t size, milliseconds timeout) {
    return readUntil({}, timeout, nullptr, size);
  }

  // Reads the output to its end.
  std::string readAllOutput(milliseconds timeout = milliseconds(60000)) {
    return readUntil({}, timeout);
  }

  // Reads the standard error to its end; call once the child has ended.
  std::string readAllErrors() {
    std::string got;
    char buffer[4096];
    ssize_t n;
    while ((n = read(err_, buffer, sizeof buffer)) > 0)
      got.append(buffer, static_cast<std::size_t>(n));
    return got;
  }

  // Waits for the child to end and gives its exit status, or 128 + the signal
  // that ended it; no value when it is still running after `timeout`.
  std::optional<int> waitFor(milliseconds timeout) {
    if (writer_.joinable()) writer_.join();
    const auto deadline = Clock::now() + timeout;
    for (;;) {
      int status = 0;
      pid_t done = waitpid(pid_, &status, WNOHANG);
      if (done == pid_) {
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      if (Clock::now() >= deadline) return std::nullopt;
      std::this_thread::sleep_for(milliseconds(1));
    }
  }

  int wait() { return waitFor(milliseconds(120000)).value_or(-1); }

  // Sends the child `signal`, as the terminal does for Ctrl-C with SIGINT.
  void sendSignal(int signal) { kill(pid_, signal); }

 private:
  static void bind(int wanted, int pipeEnd, int target) {
    if (wanted == kPipe) {
      dup2(pipeEnd, target);
    } else if (wanted == kClosed) {
      close(target);
    } else {
      dup2(wanted, target);
    }
  }

  pid_t pid_ = -1;
  int in_ = -1, out_ = -1, err_ = -1;
  std::thread writer_;
};

}  // namespace harness
