/*
 * Shows the prompt before each read, and reports failed output without consuming any input.
 */
#include "main/stream_commands.h"

#include "console/output.h"

namespace jukebox {

CommandSource::Status StreamCommands::next(std::string_view prompt, std::string_view& line) {
  console::writeText(out_, prompt);
  if (out_.failed()) return Status::Error;
  return reader_.next(line);
}

}  // namespace jukebox
