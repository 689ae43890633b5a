#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "editor/renderer.h"

namespace editor {

// What the editor asks, as a line is typed, of whoever knows what the line
// means: the rest of a likely word, and the colours that say what the line
// will do. The editor's own history comes first for suggestions; this is
// asked when no line of it fits. Not thread-safe.
class Hints {
 public:
  virtual ~Hints() = default;

  // The rest of the word that Tab would offer first for the word at the end
  // of `typed` (the whole line, the cursor at its end); empty for none.
  // Throws std::bad_alloc.
  virtual std::string completion(std::string_view typed) = 0;

  // The colours of `line`, in order and not overlapping; `entered` when the
  // line is being entered, so that its last word is complete. Throws
  // std::bad_alloc.
  virtual std::vector<Paint> paints(std::string_view line, bool entered) = 0;

  // What the candidate `word` of Tab's list is, shown dimmed beside it
  // (for a name: its artist and type); empty for nothing. `typed` is the
  // text before the cursor that the list is for. Throws std::bad_alloc.
  virtual std::string detail(std::string_view typed, std::string_view word) = 0;
};

}  // namespace editor
