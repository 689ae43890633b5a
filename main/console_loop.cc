/*
 * Runs a console session: it writes the banner, then prompts, reads a line, splits it and passes
 * the tokens to the lib or play handler, until a quit word, the end of the input or a failure. One
 * Session lives through the loop, so entries added by one command are there for the next.
 */
#include "main/console_loop.h"

#include "console/output.h"
#include "main/lib_commands.h"
#include "main/line_reader.h"
#include "main/play_command.h"
#include "main/session.h"
#include "main/tokens.h"

namespace jukebox {

using console::writeLine;
using console::writeText;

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

// The whole line must match: "q" with a space after it is dispatched as a command.
bool isQuitWord(std::string_view line) { return line == "q" || line == "e"; }

void dispatch(Session& session, Tokens tokens) {
  std::string_view command = tokens[0];
  if (command == "lib") {
    handleLibCommands(session, tokens);
  } else if (command == "play") {
    handlePlayCommand(session, tokens);
  } else {
    writeLine(session.out, "Unrecognized command:", command);
  }
}

}  // namespace

int runConsole(console::Input& in, console::Output& out, mp::Clock& clock) {
  writeLine(out, kBanner);
  Session session(out, clock);
  LineReader reader(in);
  std::string_view line;
  TokenSplitter splitter;
  while (!out.failed()) {
    writeText(out, kPrompt);
    // Checked again so that no line is read after a prompt that could not be written.
    if (out.failed()) break;
    switch (reader.next(line)) {
      case LineReader::Status::Error:
        return 1;
      case LineReader::Status::End:
        writeLine(out);  // ends the prompt line, as the Enter of a quit word would
        return out.failed() ? 1 : 0;
      case LineReader::Status::Line:
        break;
    }
    if (isQuitWord(line)) return 0;
    dispatch(session, splitter.split(line));
  }
  // Reached only when the output has failed.
  return 1;
}

}  // namespace jukebox
