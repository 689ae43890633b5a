#include "main/lib_commands.h"

#include "console/output.h"

namespace jukebox {

using console::writeLine;

namespace {

constexpr std::string_view kAddUsage = "USAGE: lib add <name><artist><source><type>";
constexpr std::string_view kRemoveUsage = "USAGE: lib remove <name>";

void listMusic(Session& session) {
  DecimalCounter number;  // the position counted from 1
  session.lib.ForEach([&](const mlib::MusicEntryView& music) {
    number.advance();
    writeLine(session.out, number.text(), ":", music.Name, music.Artist, music.Source, music.Type);
  });
}

void addMusic(Session& session, const Tokens& tokens) {
  // The counter is raised only once the entry is in: an add that fails
  // leaves the next entry the Id it would have had.
  DecimalCounter next = session.id;
  next.advance();
  session.lib.Add(mlib::MusicEntryView(next.text(), tokens[2], tokens[3], tokens[4], tokens[5]));
  session.id = next;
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

void handleLibCommands(Session& session, const Tokens& tokens) {
  // A line of the word lib alone is answered like an empty sub-command.
  std::string_view sub = tokens.size() > 1 ? tokens[1] : std::string_view();
  if (sub == "list") {
    listMusic(session);
  } else if (sub == "add") {
    if (tokens.size() != 6) {
      writeLine(session.out, kAddUsage);
      return;
    }
    addMusic(session, tokens);
  } else if (sub == "remove") {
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
