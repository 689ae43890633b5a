#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "editor/hints.h"
#include "shell/session.h"

namespace editor {

// Hints from the command language and a session's library: the rest of the
// word that Tab offers first (a name from session.names, when the session
// keeps them, without a walk of the library), red for a word that will not
// work, yellow for a type that will not play (shell/line_marks.h). Not
// thread-safe.
class SessionHints final : public Hints {
 public:
  // `session` must outlive this.
  explicit SessionHints(shell::Session& session) : session_(session) {}

  std::string completion(std::string_view typed) override;
  std::vector<Paint> paints(std::string_view line, bool entered) override;
  // A name's artist and type, of the first entry of that name, after
  // "play "; nothing for other words.
  std::string detail(std::string_view typed, std::string_view word) override;

 private:
  shell::Session& session_;
};

}  // namespace editor
