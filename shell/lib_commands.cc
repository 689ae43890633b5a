#include "shell/lib_commands.h"

#include <charconv>

#include "console/output.h"
#include "shell/position.h"

namespace shell {

Handled listMusic(Session& session, const Tokens&) {
  std::int64_t number = 0;  // the position counted from 1
  session.lib.ForEach([&](const mlib::MusicEntryView& music) {
    console::writeLine(session.out, ++number, ":", music.Name, music.Artist, music.Source,
                       music.Type);
  });
  return Handled::Done;
}

Handled addMusic(Session& session, const Tokens& tokens) {
  char digits[20];
  const std::int64_t next = session.id + 1;
  const char* end =
      std::to_chars(digits, digits + sizeof digits, static_cast<std::uint64_t>(next)).ptr;
  const std::string_view id(digits, static_cast<std::size_t>(end - digits));
  session.lib.Add(mlib::MusicEntryView(id, tokens[2], tokens[3], tokens[4], tokens[5]));
  session.id = next;  // only now: an add that fails leaves the next entry this Id
  return Handled::Done;
}

Handled removeMusic(Session& session, const Tokens& tokens) {
  const std::optional<std::int64_t> position = parsePosition(tokens[2]);
  if (!position) return Handled::Malformed;
  session.lib.Remove(*position);
  return Handled::Done;
}

}  // namespace shell
