#include <gtest/gtest.h>

#include "windows/console_output.h"
#include "windows/windows_console.h"

namespace windows {
namespace {

// Under the tests standard output is a pipe, not a console: WriteConsoleW
// fails on it, as it does once a console is gone, and that is a failed
// write, which fails the output.
TEST(WindowsConsoleIo, AWriteThatWriteConsoleRefusesFails) {
  if (atConsole()) GTEST_SKIP() << "standard output is a console";
  WindowsConsoleIo io;
  EXPECT_FALSE(io.write(u"lib list\n"));
  ConsoleOutput out(io);
  out.put("lib list\n");
  EXPECT_TRUE(out.failed());
}

}  // namespace
}  // namespace windows
