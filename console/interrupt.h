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

// The signals that end a piped session (SIGINT, SIGTERM, SIGHUP), taken so
// that the output held can be written first. Afterwards each of them, unless
// it was ignored when the program started, only records that it came (the
// first one is kept), makes endSignalFd() readable and cuts short a system
// call under way (EINTR: a read then asks endRequested(), a write and a
// play's wait are made again); the next of the same kind takes its default
// action again. The session asks
// endRequested() between commands, writes what it holds and then calls
// endAsSignalled(). On Windows, Ctrl-C and Ctrl-Break are recorded so, on
// the thread the system calls them on, which waits up to two seconds for
// the session to end itself; past that (the session waits for input, with
// its output written), the system's default ends the program.
void catchEndingSignals();

// Whether an ending signal is recorded. Async-signal-safe.
bool endRequested() noexcept;

// A file descriptor that is readable once an ending signal is recorded, for
// a wait for input to wait on too (FdInput's wakeFd): a signal that comes
// just before such a wait still ends it. -1 before catchEndingSignals(), on
// Windows, and when the system had none to give.
int endSignalFd();

// Makes endSignalFd() readable without recording an ending signal, so that a
// read that waits on it returns (FdInput's with -1): at the end of the
// program, to stop a thread that reads ahead. Async-signal-safe. Does
// nothing while endSignalFd() is -1.
void wakeReads() noexcept;

// When an ending signal is recorded, ends the program as that signal ends
// it: its default action restored, the signal raised (on Windows, the exit
// status of a program ended by Ctrl-C). Returns otherwise.
void endAsSignalled();

}  // namespace console
