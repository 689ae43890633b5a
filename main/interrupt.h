#pragma once

namespace jukebox {

// Ctrl-C at a terminal or a Windows console, taken as "stop" rather than
// "end the program". Until catchInterrupts() is called, Ctrl-C keeps its
// default action. Afterwards it only records that it came, and a wait or
// read under way returns early (on POSIX the handler of SIGINT does not
// restart system calls; on Windows interruptEvent() is set, for a wait to
// wait on); whoever waits or reads then asks takeInterrupt(). On Windows,
// Ctrl-Break is taken so too, and closing the console's window ends the
// program as the end of the input does.
void catchInterrupts();

// Whether SIGINT came since the last call; clears the record.
// Async-signal-safe.
bool takeInterrupt() noexcept;

#ifdef _WIN32
// The event (a HANDLE) set while a Ctrl-C is recorded; takeInterrupt()
// resets it.
void* interruptEvent();
#endif

}  // namespace jukebox
