#pragma once

#include <string_view>

#include "console/stream.h"
#include "windows/console_io.h"

namespace windows {

// The program's output at a console: its UTF-8 converted for the console's
// UTF-16 (bytes that are not UTF-8 shown as U+FFFD), written at once by each
// put(), so that flush() has nothing to do.
class ConsoleOutput final : public console::Output {
 public:
  explicit ConsoleOutput(ConsoleIo& io) : io_(io) {}

 private:
  void deliver(std::string_view bytes) override;

  ConsoleIo& io_;
};

}  // namespace windows
