#include "console/output.h"
#include "main/session.h"
#include "main/tokens.h"

namespace jukebox {

using console::writeLine;

namespace {

constexpr std::string_view kAddUsage = "USAGE: lib add <name><artist><source><type>";
constexpr std::string_view kRemoveUsage = "USAGE: lib remove <name>";

void listMusic(Session& session) {
  const mlib::MusicManager& lib = session.lib;
  DecimalCounter number;  // the position counted from 1
  for (std::int64_t i = 0; i < lib.Len(); ++i) {
    number.advance();
    // The Summary is the Name, Artist, Source and Type, a space apart.
    writeLine(session.out, number.text(), ":", *lib.Summary(i));
  }
}

void addMusic(Session& session, Tokens tokens) {
  session.id.advance();
  session.lib.Add(
      mlib::MusicEntryView(session.id.text(), tokens[2], tokens[3], tokens[4], tokens[5]));
}

void removeMusic(Session& session, std::string_view positionText) {
  std::optional<std::int64_t> position = parsePosition(positionText);
  if (!position) {
    // Not a number: removing nothing beats removing the first entry by mistake.
    writeLine(session.out, kRemoveUsage);
    return;
  }
  session.lib.Remove(*position);
}

}  // namespace

void handleLibCommands(Session& session, Tokens tokens) {
  // A line of the word lib alone is answered like an empty sub-command.
  std::string_view sub = tokens.size() > 1 ? tokens[1] : std::string_view();
  if (isWord(sub, "list")) {
    listMusic(session);
  } else if (isWord(sub, "add")) {
    if (tokens.size() != 6) {
      writeLine(session.out, kAddUsage);
      return;
    }
    addMusic(session, tokens);
  } else if (isWord(sub, "remove")) {
    if (tokens.size() != 3) {
      writeLine(session.out, kRemoveUsage);
      return;
    }
    removeMusic(session, tokens[2]);
  } else {
    writeLine(session.out, "Unrecognized lib command:", sub);
  }
}

}  // namespace jukebox
