#pragma once

#include "main/commands.h"
#include "main/session.h"
#include "main/tokens.h"

namespace jukebox {

// The `play` command, called by runCommand once the line is "play" and a
// name: plays the first entry of that name and returns when the play has
// ended. A name no entry bears and an unsupported type are each answered
// with one line.
Handled handlePlayCommand(Session& session, const Tokens& tokens);

}  // namespace jukebox
