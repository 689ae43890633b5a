#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>

#include "console/fd_stream.h"
#include "console/interrupt.h"

namespace console {
namespace {

// Says not to stop, and only then does SIGTERM come: the worst moment for
// it, after the read has asked and before it waits for input.
bool signalAfterAsking() noexcept {
  raise(SIGTERM);
  return false;
}

// In a child process each, since the signals' record lasts as long as the
// process. An input that never comes (a pipe whose writer stays open): a
// read that missed the signal would wait for good, and the alarm would end
// the child with SIGALRM.
TEST(EndingSignalsDeathTest, ASignalJustBeforeTheWaitForInputStillEndsIt) {
  EXPECT_EXIT(
      {
        catchEndingSignals();
        int input[2];
        if (pipe(input) != 0) std::_Exit(2);
        FdInput in(input[0], signalAfterAsking, platformCalls(), endSignalFd());
        alarm(10);
        char buffer[8];
        const bool stopped = in.read(buffer, sizeof buffer) < 0;
        std::_Exit(stopped && endRequested() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(EndingSignalsDeathTest, WithNoSignalTheWaitEndsWithTheInput) {
  EXPECT_EXIT(
      {
        catchEndingSignals();
        int input[2];
        if (pipe(input) != 0 || write(input[1], "ab", 2) != 2) std::_Exit(2);
        FdInput in(input[0], endRequested, platformCalls(), endSignalFd());
        alarm(10);
        char buffer[8];
        std::_Exit(in.read(buffer, sizeof buffer) == 2 && !endRequested() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace console
