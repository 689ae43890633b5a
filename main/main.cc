#include "console/fd_stream.h"
#include "main/session.h"

int main() {
  console::useBinaryStdio();
  console::FdInput in(0);
  console::FdOutput out(1);
  return jukebox::runConsole(in, out);
}
