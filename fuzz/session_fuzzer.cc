// Feeds arbitrary bytes to the console as a session's input, with plays on a
// fake clock so that they cost nothing.
#include <cstddef>
#include <cstdint>
#include <string>

#include "console/memory_stream.h"
#include "fuzz/fuzz_input.h"
#include "main/console_loop.h"
#include "mp/fake_clock.h"

namespace {

// Output that keeps only a little, so that long runs stay small.
class DiscardingOutput final : public console::Output {
 public:
  void put(std::string_view bytes) override { written += bytes.size(); }
  std::size_t written = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzz::FuzzedSession session =
      fuzz::decodeFuzzInput(std::string_view(reinterpret_cast<const char*>(data), size));
  console::StringInput in(std::string(session.input), session.blockSize);
  DiscardingOutput out;
  mp::FakeClock clock;
  int status = jukebox::runConsole(in, out, clock);
  if (status != 0 || out.written == 0) __builtin_trap();  // memory input always reads and ends
  return 0;
}
