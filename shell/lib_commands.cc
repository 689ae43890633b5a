/*
 * Lists, appends and removes library entries for the `lib` sub-commands, keeping the session's Id
 * counter and, when there is one, its index of names in step with the library. The handlers read
 * tokens by fixed index, so the word count must be checked before they are called.
 */
#include "shell/lib_commands.h"

#include "console/decimal_counter.h"
#include "console/output.h"
#include "shell/position.h"

#include <optional>
#include <string>

namespace shell {

Handled listMusic(Session& session, const Tokens&) {
  console::DecimalCounter position;  // counted from 1
  session.lib.ForEach([&](const mlib::MusicEntryView& music) {
    position.increment();
    console::writeLine(session.out, position.text(), ":", music.Name, music.Artist, music.Source,
                       music.Type);
  });
  return Handled::Done;
}

Handled addMusic(Session& session, const Tokens& tokens) {
  // The name goes in before the entry, so a throw here leaves the library untouched, and a throw
  // from Add is undone below.
  if (session.names != nullptr) session.names->add(tokens[2]);
  try {
    session.lib.Add(
        mlib::MusicEntryView(session.nextId.text(), tokens[2], tokens[3], tokens[4], tokens[5]));
  } catch (...) {
    if (session.names != nullptr) session.names->remove(tokens[2]);
    throw;
  }
  session.nextId.increment();  // only now: an add that fails leaves the next entry this Id
  return Handled::Done;
}

Handled removeMusic(Session& session, const Tokens& tokens) {
  const std::optional<std::int64_t> position = parsePosition(tokens[2]);
  if (!position) return Handled::Malformed;
  if (session.names != nullptr) {
    const std::optional<mlib::MusicEntryView> removed = session.lib.Get(*position);
    if (removed) {
      const std::string name(removed->Name);  // the view goes with the entry
      session.lib.Remove(*position);
      session.names->remove(name);
      return Handled::Done;
    }
  }
  // Reached without an index of names, or when Get found no entry.
  session.lib.Remove(*position);
  return Handled::Done;
}

}  // namespace shell
