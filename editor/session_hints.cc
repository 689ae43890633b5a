#include "editor/session_hints.h"

#include "shell/line_marks.h"

namespace editor {

std::string SessionHints::completion(std::string_view typed) {
  return shell::firstCompletion(typed, session_.lib, session_.names);
}

std::vector<Paint> SessionHints::paints(std::string_view line, bool entered) {
  std::vector<Paint> paints;
  for (const shell::Marked& m : shell::markLine(line, entered, session_.lib)) {
    paints.push_back({m.from, m.to, m.mark == shell::Mark::Unknown ? Style::Red : Style::Yellow});
  }
  return paints;
}

}  // namespace editor
