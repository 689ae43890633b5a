#pragma once

#include <string_view>

#include "console/stream.h"
#include "shell/command_source.h"
#include "shell/line_reader.h"
#include "shell/session.h"

namespace shell {

// Lines from a byte stream (a pipe, a file), each read after the prompt is
// written to the output: the piped console's source.
class StreamCommands final : public CommandSource {
 public:
  // Throws std::bad_alloc when there is no memory for the reader's buffer.
  StreamCommands(console::Input& in, console::Output& out) : reader_(in), out_(out) {}

  Status next(std::string_view prompt, std::string_view& line) override;

 private:
  LineReader reader_;
  console::Output& out_;
};

// The console over the lines of `in`, from its start (see startConsole).
int runStreamConsole(Session& session, console::Input& in);

}  // namespace shell
