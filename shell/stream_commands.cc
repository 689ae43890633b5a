#include "shell/stream_commands.h"

#include "console/output.h"
#include "shell/console_loop.h"

namespace shell {

CommandSource::Status StreamCommands::next(std::string_view prompt, std::string_view& line) {
  console::writeText(out_, prompt);
  if (out_.failed()) return Status::Error;
  return reader_.next(line);
}

int runStreamConsole(Session& session, console::Input& in) {
  return startConsole(session, [&] {
    StreamCommands source(in, session.out);
    return runConsole(session, source);
  });
}

}  // namespace shell
