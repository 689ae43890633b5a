#pragma once

#include "main/session.h"
#include "main/tokens.h"

namespace jukebox {

// The `lib` command: tokens[0] is "lib", tokens[1] the sub-command (`list`,
// `add` with four fields, `remove` with a position). A malformed line is
// answered with one line and changes nothing.
void handleLibCommands(Session& session, const Tokens& tokens);

}  // namespace jukebox
