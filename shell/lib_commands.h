#pragma once

#include "shell/commands.h"
#include "shell/session.h"
#include "shell/tokens.h"

namespace shell {

// The handlers of the `lib` command's sub-commands, called by runCommand
// with the line's words ("lib" and the sub-command first) once the line has
// its form's number of words.

// `lib list`: one line per entry, its position from 1, ":" and its Name,
// Artist, Source and Type.
Handled listMusic(Session& session, const Tokens& tokens);

// `lib add <name> <artist> <source> <type>`: appends an entry whose Id is
// the next number of the session's counter. The counter is raised only once
// the entry is in.
Handled addMusic(Session& session, const Tokens& tokens);

// `lib remove <position>`: removes the entry at that position (from 0), or
// nothing when no entry is there. A word that is not a position is
// Malformed: removing nothing beats removing the first entry by mistake.
Handled removeMusic(Session& session, const Tokens& tokens);

}  // namespace shell
