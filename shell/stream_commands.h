#pragma once

#include <string_view>

#include "console/stream.h"
#include "shell/command_source.h"
#include "shell/line_reader.h"
#include "shell/session.h"

namespace shell {

// Lines from a byte stream (a pipe, a file), each read after the prompt is
// written to the output: the piped console's source. Before a read that may
// wait for input (unless the input is ready()), every byte written to the
// output so far is handed on (flushed), so that a driver that waits for the
// prompt before it sends the next line gets it; once the output has failed,
// the input is not read again.
class StreamCommands final : public CommandSource {
 public:
  // Asked once each line is had, when given: once it says to end, next()
  // returns Error instead of the line, and the session ends.
  using EndRequested = bool (*)() noexcept;

  // Throws std::bad_alloc when there is no memory for the reader's buffer.
  StreamCommands(console::Input& in, console::Output& out, EndRequested endRequested = nullptr)
      : input_(in, out), reader_(input_), out_(out), endRequested_(endRequested) {}

  // Error also when the output has failed, and when the end is requested.
  Status next(std::string_view prompt, std::string_view& line) override;

 private:
  // `in`, read only after `out` has been flushed unless `in` is ready();
  // cannot be read once `out` has failed.
  class InputAfterOutput final : public console::Input {
   public:
    InputAfterOutput(console::Input& in, console::Output& out) : in_(in), out_(out) {}
    std::ptrdiff_t read(char* buffer, std::size_t capacity) override;

   private:
    console::Input& in_;
    console::Output& out_;
  };

  bool ending() const { return endRequested_ != nullptr && endRequested_(); }

  InputAfterOutput input_;
  LineReader reader_;
  console::Output& out_;
  EndRequested endRequested_;
};

// The console over the lines of `in`, from its start (see startConsole),
// ending early once `endRequested` (when given) says so.
int runStreamConsole(Session& session, console::Input& in,
                     StreamCommands::EndRequested endRequested = nullptr);

}  // namespace shell
