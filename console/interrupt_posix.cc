#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <initializer_list>

#include "console/interrupt.h"

namespace console {

namespace {
volatile std::sig_atomic_t interrupted = 0;

// Atomic: the thread that reads piped input ahead asks it too. Lock-free, so
// that the handler may set it.
std::atomic<int> ending = 0;
static_assert(std::atomic<int>::is_always_lock_free);
// Once ending signals are caught: a pipe, to which each one writes a byte.
int endPipe[2] = {-1, -1};

// Opens endPipe above the standard descriptors: with standard input closed,
// the pipe must not take its number. Leaves it at -1 when it cannot.
void openEndPipe() {
  int fds[2];
  if (pipe(fds) != 0) return;
  for (int i = 0; i < 2; ++i) {
    endPipe[i] = fcntl(fds[i], F_DUPFD_CLOEXEC, 3);
    close(fds[i]);
    if (endPipe[i] >= 0) fcntl(endPipe[i], F_SETFL, fcntl(endPipe[i], F_GETFL) | O_NONBLOCK);
  }
  if (endPipe[0] >= 0 && endPipe[1] >= 0) return;
  for (int& fd : endPipe) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
}

void recordInterrupt(int) { interrupted = 1; }

// Makes endPipe readable.
void wakeEndPipe() noexcept {
  if (endPipe[1] >= 0) {
    const int saved = errno;
    [[maybe_unused]] const ssize_t n = ::write(endPipe[1], "", 1);  // full: a byte is there
    errno = saved;
  }
}

void recordEnding(int signal) {
  int none = 0;
  ending.compare_exchange_strong(none, signal);
  wakeEndPipe();
}
}  // namespace

void catchInterrupts() {
  struct sigaction action {};
  action.sa_handler = recordInterrupt;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a read or a sleep returns with EINTR
  sigaction(SIGINT, &action, nullptr);
}

bool takeInterrupt() noexcept {
  const bool came = interrupted != 0;
  interrupted = 0;
  return came;
}

void* interruptEvent() { return nullptr; }

void catchEndingSignals() {
  if (endPipe[0] < 0) openEndPipe();
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction was {};
    if (sigaction(signal, nullptr, &was) != 0 || was.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = recordEnding;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;  // no SA_RESTART: a read or a write returns with EINTR
    sigaction(signal, &action, nullptr);
  }
}

bool endRequested() noexcept { return ending != 0; }

int endSignalFd() { return endPipe[0]; }

void wakeReads() noexcept { wakeEndPipe(); }

void endAsSignalled() {
  const int signal = ending;
  if (signal == 0) return;
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

}  // namespace console
