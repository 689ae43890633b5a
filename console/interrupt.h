#pragma once

namespace console {

// Ctrl-C at a terminal or a Windows console, taken as "stop" rather than
// "end the program". Until catchInterrupts() is called, Ctrl-C keeps its
// default action. Afterwards it only records that it came, and a wait or
// read under way returns early (on POSIX the handler of SIGINT does not
// restart system calls; on Windows interruptEvent() is set, for a wait to
// wait on); whoever waits or reads then asks takeInterrupt(). On Windows,
// Ctrl-Break is taken so too, and closing the console's window ends the
// program as the end of the input does.
void catchInterrupts();

// Whether Ctrl-C came since the last call; clears the record.
// Async-signal-safe.
bool takeInterrupt() noexcept;

// On Windows, the event (a HANDLE) set while a Ctrl-C is recorded, which
// takeInterrupt() resets; nullptr elsewhere.
void* interruptEvent();

}  // namespace console
