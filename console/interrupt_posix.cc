#include <signal.h>

#include <csignal>
#include <initializer_list>

#include "console/interrupt.h"

namespace console {

namespace {
volatile std::sig_atomic_t interrupted = 0;

volatile std::sig_atomic_t ending = 0;

void recordInterrupt(int) { interrupted = 1; }
void recordEnding(int signal) {
  if (ending == 0) ending = signal;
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

void endAsSignalled() {
  const int signal = ending;
  if (signal == 0) return;
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

}  // namespace console
