#include "shell/stream_commands.h"

#include "console/output.h"
#include "shell/console_loop.h"

namespace shell {

std::ptrdiff_t StreamCommands::InputAfterOutput::read(char* buffer, std::size_t capacity) {
  // Input that is there already is read without the flush: output then goes
  // out in whole blocks while the script streams in.
  if (!out_.failed() && !in_.ready()) out_.flush();
  if (out_.failed()) return -1;
  return in_.read(buffer, capacity);
}

namespace {

CommandSource::Status statusOf(LineReader::Status read) {
  switch (read) {
    case LineReader::Status::Line:
      return CommandSource::Status::Line;
    case LineReader::Status::TooLong:
      return CommandSource::Status::TooLong;
    case LineReader::Status::End:
      return CommandSource::Status::End;
    case LineReader::Status::Error:
      break;
  }
  return CommandSource::Status::Error;
}

}  // namespace

CommandSource::Status StreamCommands::next(std::string_view prompt, std::string_view& line) {
  console::writeText(out_, prompt);
  if (out_.failed()) return Status::Error;
  const Status status = statusOf(reader_.next(line));
  // Asked between commands, once the line is had: when the end was asked for
  // during the last command or while the line was read, the line is not run.
  // A read that waits meanwhile ends only if the input asks too (the
  // program's FdInput does).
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
