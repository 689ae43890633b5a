#pragma once

#include <cstddef>

#include "editor/keys.h"
#include "editor/renderer.h"

namespace editor {

// A console that lines are edited at, as the editor sees it: the bytes that
// a terminal sends for each key, the console's size, and the events that cut
// a wait for a key short. A Linux terminal is one (terminal/), the Windows
// console another (windows/), each turning its own input into these bytes.
// Not thread-safe.
class Frontend {
 public:
  struct Size {
    std::size_t width = 80;
    std::size_t height = Renderer::kNoHeight;
  };

  virtual ~Frontend() = default;

  // Where the keys' bytes come from; a wait that an event cuts short
  // returns ByteSource::Got::Signal.
  virtual ByteSource& input() = 0;
  // Whether a byte can be read at once: drawing waits while one can.
  virtual bool ready() = 0;
  // The console's columns and rows now.
  virtual Size size() = 0;

  // The events, each cleared as it is taken: Ctrl-C, a new size, Ctrl-Z.
  virtual bool takeInterrupt() = 0;
  virtual bool takeResize() = 0;
  virtual bool takeStop() = 0;
  // Ctrl-Z: the console as the program found it until the program goes on,
  // then the editor's mode again. Where a console has no such stop, nothing.
  virtual void suspend() = 0;
};

}  // namespace editor
