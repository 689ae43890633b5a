#include "shell/stream_commands.h"

#include "console/output.h"
#include "shell/console_loop.h"

namespace shell {

std::ptrdiff_t StreamCommands::InputAfterOutput::read(char* buffer, std::size_t capacity) {
  out_.flush();
  if (out_.failed()) return -1;
  return in_.read(buffer, capacity);
}

CommandSource::Status StreamCommands::next(std::string_view prompt, std::string_view& line) {
  if (ending()) return Status::Error;
  console::writeText(out_, prompt);
  if (out_.failed()) return Status::Error;
  const Status status = reader_.next(line);
  // A line read once the end was asked for is not run.
  return ending() ? Status::Error : status;
}

int runStreamConsole(Session& session, console::Input& in,
                     StreamCommands::EndRequested endRequested) {
  return startConsole(session, [&] {
    StreamCommands source(in, session.out, endRequested);
    return runConsole(session, source);
  });
}

}  // namespace shell
