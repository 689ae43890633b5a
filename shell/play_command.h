#pragma once

#include "shell/commands.h"
#include "shell/session.h"
#include "shell/tokens.h"

namespace shell {

// The `play` command, called by runCommand once the line is "play" and a
// name: plays the first entry of that name and returns when the play has
// ended. A name no entry bears and an unsupported type are each answered
// with one line.
Handled handlePlayCommand(Session& session, const Tokens& tokens);

}  // namespace shell
