#pragma once

#include <string_view>

#include "console/stream.h"
#include "main/command_source.h"
#include "main/session.h"
#include "mp/clock.h"

namespace jukebox {

// The text written once at start, before the first prompt.
extern const std::string_view kBanner;
// The text written before each command line is read.
extern const std::string_view kPrompt;

// Runs the console over `in` and `out`: the banner, then prompt, read and
// carry out one command line after another until a line that is exactly "q"
// or "e", or the end of the input (answered with one LF).
// A command, or a line, for which no memory can be had is not carried out,
// changes nothing and is answered with the line "Out of memory".
// Plays are paced by `clock`.
// Returns the exit status: 0 on a quit word or at the end of the input, 1
// when the input cannot be read or the output cannot be written.
int runConsole(console::Input& in, console::Output& out, mp::Clock& clock);

// The loop of runConsole over lines from `source`, on `session`, after the
// banner: the same replies, the same exit status.
int runCommands(Session& session, CommandSource& source);

}  // namespace jukebox
