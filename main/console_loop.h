#pragma once

#include <string_view>

#include "main/command_source.h"
#include "main/session.h"

namespace jukebox {

// The text written once at start, before the first prompt.
extern const std::string_view kBanner;
// The text written before each command line is read.
extern const std::string_view kPrompt;

// Runs the console on `session` over lines from `source`: the banner, then
// one command line after another until a line that is exactly "q" or "e",
// or the end of the input (answered with one LF). A command, or a line, for
// which no memory can be had is not carried out, changes nothing and is
// answered with the line "Out of memory".
// Returns the exit status: 0 on a quit word or at the end of the input, 1
// when the input cannot be read or the output cannot be written.
int runConsole(Session& session, CommandSource& source);

}  // namespace jukebox
