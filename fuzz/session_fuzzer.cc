// Feeds arbitrary bytes to the console as a session's input, with plays on a
// fake clock so that they cost nothing, and compares its whole output with
// that of the reference console: any difference is a fault, as a crash is.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "console/memory_stream.h"
#include "fuzz/fuzz_input.h"
#include "testing/reference_console.h"
#include "main/console_loop.h"
#include "testing/piped_console.h"
#include "mp/fake_clock.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzz::FuzzedSession session =
      fuzz::decodeFuzzInput(std::string_view(reinterpret_cast<const char*>(data), size));
  console::StringInput in(std::string(session.input), session.blockSize);
  console::StringOutput out;
  mp::FakeClock clock;
  const int status = testing_support::runPiped(in, out, clock);
  if (status != 0 || out.text() != reference::consoleOutput(session.input)) {
    std::fprintf(stderr, "the console's output differs from the reference console's\n");
    __builtin_trap();
  }
  return 0;
}
