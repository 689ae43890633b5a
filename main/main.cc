#include "console/fd_stream.h"
#include "main/console_loop.h"
#include "mp/clock.h"

int main() {
  console::useBinaryStdio();
  console::FdInput in(0);
  console::FdOutput out(1);
  mp::SteadyClock clock;
  return jukebox::runConsole(in, out, clock);
}
