// Feeds arbitrary bytes to the console as a session's input, with plays on a
// fake clock so that they cost nothing, and compares its whole output, and
// its library entry by entry (the Ids too, which no reply shows), with those
// of the reference console: any difference is a fault, as a crash is.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "console/memory_stream.h"
#include "fuzz/fuzz_input.h"
#include "mp/fake_clock.h"
#include "shell/session.h"
#include "shell/stream_commands.h"
#include "testing/reference_console.h"

namespace {

[[noreturn]] void fault(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzz::FuzzedSession fuzzed =
      fuzz::decodeFuzzInput(std::string_view(reinterpret_cast<const char*>(data), size));
  console::StringInput in(fuzzed.input, fuzzed.blockSize);
  console::StringOutput out;
  mp::FakeClock clock;
  shell::Session session(out, clock);
  const int status = shell::runStreamConsole(session, in);
  const reference::Console want = reference::consoleAfter(fuzzed.input);
  if (status != 0 || out.text() != want.out)
    fault("the console's output differs from the reference console's");
  if (session.nextId.value() != want.id + 1 || session.lib.Len() != want.lib.Len())
    fault("the console's library differs from the reference console's");
  for (std::int64_t i = 0; i < want.lib.Len(); ++i) {
    if (session.lib.Get(i)->copy() != *want.lib.Get(i))
      fault("an entry of the console's library differs from the reference console's");
  }
  return 0;
}
