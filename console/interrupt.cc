#include "console/interrupt.h"

#include <csignal>

#ifndef _WIN32
#include <signal.h>
#endif

namespace console {

namespace {
volatile std::sig_atomic_t interrupted = 0;

[[maybe_unused]] void recordInterrupt(int) { interrupted = 1; }
}  // namespace

void catchInterrupts() {
#ifndef _WIN32
  struct sigaction action {};
  action.sa_handler = recordInterrupt;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a read or a sleep returns with EINTR
  sigaction(SIGINT, &action, nullptr);
#endif
}

bool takeInterrupt() noexcept {
  const bool came = interrupted != 0;
  interrupted = 0;
  return came;
}

}  // namespace console
