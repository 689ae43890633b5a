#pragma once

#include <cstddef>
#include <cstdlib>
#include <new>
#include <string_view>

#include "console/output.h"
#include "shell/command_source.h"
#include "shell/session.h"

namespace shell {

// The text written once at start, before the first prompt.
extern const std::string_view kBanner;
// The text written before each command line is read.
extern const std::string_view kPrompt;

// The reply to a command, or a line, for which no memory can be had; and
// the same with its line end, to be written where not even the output's
// line buffer may be had.
extern const std::string_view kOutOfMemory;
extern const std::string_view kOutOfMemoryLine;

// Runs the console on `session` over lines from `source`: the banner, then
// one command line after another until a line that is exactly "q" or "e",
// or the end of the input (answered with one LF). A command, or a line, for
// which no memory can be had is not carried out, changes nothing and is
// answered with the line "Out of memory".
// Returns the exit status: 0 on a quit word or at the end of the input, 1
// when the input cannot be read or the output cannot be written.
int runConsole(Session& session, CommandSource& source);

// The memory that starting takes at most (the reader's first buffer, the
// line editor), asked of the system before start() runs.
inline constexpr std::size_t kStartBytes = 512 * 1024;

// Calls start(), which sets up a command source for `session` and runs the
// console on it, and returns its status; when not even the memory to start
// can be had, writes the line "Out of memory" instead and returns 1. A
// failure to start is seen either as std::bad_alloc leaving start() or,
// first, as kStartBytes not to be had from malloc: below that, even the
// memory to throw std::bad_alloc may be lacking, and the program would abort.
// Either way the output is flushed at the end, and the status is 1 when it
// has failed.
template <class Start>
int startConsole(Session& session, Start start) {
  auto run = [&] {
    void* room = std::malloc(kStartBytes);
    std::free(room);
    if (room == nullptr) {
      console::writeText(session.out, kOutOfMemoryLine);
      return 1;
    }
    try {
      return start();
    } catch (const std::bad_alloc&) {
      console::writeLine(session.out, kOutOfMemory);
      return 1;
    }
  };
  const int status = run();
  session.out.flush();
  return session.out.failed() ? 1 : status;
}

}  // namespace shell
