#include <signal.h>

#include <csignal>

#include "console/interrupt.h"

namespace console {

namespace {
volatile std::sig_atomic_t interrupted = 0;

void recordInterrupt(int) { interrupted = 1; }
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

}  // namespace console
