#pragma once

#include <cstdint>
#include <string_view>

#include "console/stream.h"
#include "main/tokens.h"
#include "mlib/manager.h"
#include "mp/clock.h"

namespace jukebox {

// A counter from 0 upward with its decimal text kept beside it and raised in
// place, so that a count shown once per line costs no conversion: the Id of
// new entries, the numbers of a listing.
class DecimalCounter {
 public:
  std::int64_t value() const { return value_; }
  // The decimal text of value(): digits only, no sign, no leading zeros.
  std::string_view text() const { return {digits_ + first_, sizeof digits_ - first_}; }
  // Raises the counter by one.
  void advance();

 private:
  std::int64_t value_ = 0;
  char digits_[19] = {'0', '0', '0', '0', '0', '0', '0', '0', '0', '0',
                      '0', '0', '0', '0', '0', '0', '0', '0', '0'};  // right-aligned
  std::size_t first_ = sizeof digits_ - 1;
};

// The state of one console run: the library and the counter behind the Id of
// new entries. Both live as long as the run; nothing is saved.
struct Session {
  Session(console::Output& output, mp::Clock& playClock) : out(output), clock(playClock) {}

  mlib::MusicManager lib = mlib::NewMusicManager();
  DecimalCounter id;  // the Id of the last entry added; only `lib add` raises it
  console::Output& out;
  mp::Clock& clock;  // paces the plays
};

// The `lib` command: tokens[0] is "lib", tokens[1] the sub-command (`list`,
// `add` with four fields, `remove` with a position). A malformed line is
// answered with one line and changes nothing.
void handleLibCommands(Session& session, Tokens tokens);

// The `play` command: tokens[0] is "play", tokens[1] the name. Plays the
// first entry of that name and returns when the play has ended; a wrong
// number of words, a name no entry bears and an unsupported type are each
// answered with one line.
void handlePlayCommand(Session& session, Tokens tokens);

// The text written once at start, before the first prompt.
extern const std::string_view kBanner;
// The text written before each command line is read.
extern const std::string_view kPrompt;

// Runs the console over `in` and `out`: the banner, then prompt, read and
// carry out one command line after another until a line that is exactly "q"
// or "e", or the end of the input (answered with one LF).
// Plays are paced by `clock`.
// Returns the exit status: 0 on a quit word or at the end of the input, 1
// when the input cannot be read or the output cannot be written.
int runConsole(console::Input& in, console::Output& out, mp::Clock& clock);

}  // namespace jukebox
