/*
 * Answers a line editor's requests for hints by passing the typed text to the shell's parser and
 * the session's library, afresh on each call.
 */
#include "editor/session_hints.h"

#include "shell/commands.h"
#include "shell/line_marks.h"
#include "shell/tokens.h"

namespace editor {

std::string SessionHints::completion(std::string_view typed) {
  return shell::firstCompletion(typed, session_.lib, session_.names);
}

std::vector<Paint> SessionHints::paints(std::string_view line, bool entered) {
  std::vector<Paint> paints;
  for (const shell::Marked& m : shell::markLine(line, entered, session_.lib)) {
    // Any mark other than Unknown comes out yellow, including one added to shell::Mark later.
    paints.push_back({m.from, m.to, m.mark == shell::Mark::Unknown ? Style::Red : Style::Yellow});
  }
  return paints;
}

std::string SessionHints::detail(std::string_view typed, std::string_view word) {
  const shell::Tokens words = shell::splitTokens(typed);
  // The last token's place in the command decides, not what `word` says; lines beyond kKept tokens
  // get no detail.
  if (words.size() > shell::Tokens::kKept ||
      shell::wordAt(words, words.size() - 1) != shell::Word::Name) {
    return {};
  }
  const std::optional<mlib::MusicEntryView> entry = session_.lib.FindStored(word);
  if (!entry) return {};
  std::string detail(entry->Artist);
  detail += ' ';
  detail += entry->Type;
  return detail;
}

}  // namespace editor
