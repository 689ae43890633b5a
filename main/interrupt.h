#pragma once

namespace jukebox {

// Ctrl-C at a terminal, taken as "stop" rather than "end the program".
// Until catchInterrupts() is called, SIGINT keeps its default action.
// Afterwards it only records that it came, and a wait or read under way
// returns early (the handler does not restart system calls); whoever waits
// or reads then asks takeInterrupt(). POSIX only.
void catchInterrupts();

// Whether SIGINT came since the last call; clears the record.
// Async-signal-safe.
bool takeInterrupt() noexcept;

}  // namespace jukebox
