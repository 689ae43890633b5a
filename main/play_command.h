#pragma once

#include "main/session.h"
#include "main/tokens.h"

namespace jukebox {

// The `play` command: tokens[0] is "play", tokens[1] the name. Plays the
// first entry of that name and returns when the play has ended; a wrong
// number of words, a name no entry bears and an unsupported type are each
// answered with one line.
void handlePlayCommand(Session& session, const Tokens& tokens);

}  // namespace jukebox
