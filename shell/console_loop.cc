#include "shell/console_loop.h"

#include <new>

#include "console/output.h"
#include "shell/commands.h"
#include "shell/tokens.h"

namespace shell {

using console::writeLine;

const std::string_view kBanner =
    "\n"
    "\t\tEnter following command to control the player:\n"
    "\t\tlib list -- View the existing music lib\n"
    "\t\tlib add <name><artist><source><type> -- Add music to the music lib\n"
    "\t\tlib remove <name> -- Remove the specified music from the lib\n"
    "\t\tplay <name> -- Play the specified music\n"
    "\t\t";

const std::string_view kPrompt = "Enter command-> ";

namespace {

bool isQuitWord(std::string_view line) { return line == "q" || line == "e"; }

}  // namespace

const std::string_view kOutOfMemoryLine = "Out of memory\n";
const std::string_view kOutOfMemory = kOutOfMemoryLine.substr(0, kOutOfMemoryLine.size() - 1);

int runConsole(Session& session, CommandSource& source) {
  console::Output& out = session.out;
  writeLine(out, kBanner);
  std::string_view line;
  while (!out.failed()) {
    switch (source.next(kPrompt, line)) {
      case CommandSource::Status::Error:
        return 1;
      case CommandSource::Status::End:
        writeLine(out);  // ends the prompt line, as the Enter of a quit word would
        return out.failed() ? 1 : 0;
      case CommandSource::Status::TooLong:
        writeLine(out, kOutOfMemory);
        continue;
      case CommandSource::Status::Line:
        break;
    }
    if (isQuitWord(line)) return 0;
    try {
      runCommand(session, splitTokens(line));
    } catch (const std::bad_alloc&) {
      // The command changed nothing: every operation on the library either
      // completes or leaves it as it was, and replies are written only once
      // a command's memory has been had.
      writeLine(out, kOutOfMemory);
    }
  }
  return 1;
}

}  // namespace shell
