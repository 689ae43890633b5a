/*
 * Stored lines sit in one deque, and the edits made while recalling them sit in a separate table
 * indexed by line number. moveTo() first files the text of the line being left, then reads the
 * target, where an edit hides the stored text. enter() empties that table, so recalled lines show
 * their stored text again.
 */
#include "editor/line_history.h"

namespace editor {

void LineHistory::enter(std::string_view line) {
  if (!line.empty() && (lines_.empty() || lines_.front() != line)) {
    lines_.emplace_front(line);
    if (lines_.size() > kLines) lines_.pop_back();
  }
  edits_.clear();
  at_ = 0;
}

std::optional<std::string_view> LineHistory::moveTo(std::size_t to, std::string_view edited) {
  if (to > lines_.size()) return std::nullopt;
  // Slot 0 is for the typed line, so two stored lines need three slots. enter() leaves none, and
  // the next successful move makes them.
  if (edits_.size() <= lines_.size()) edits_.resize(lines_.size() + 1);
  // The edit is kept only when it differs: a line merely passed over stays as stored.
  if (at_ != 0 && edited == stored(at_)) {
    edits_[at_].reset();
  } else {
    edits_[at_].emplace(edited);
  }
  at_ = to;
  if (edits_[to]) return *edits_[to];
  return to == 0 ? std::string_view() : stored(to);
}

std::string_view LineHistory::text(std::size_t line) const {
  if (line < edits_.size() && edits_[line]) return *edits_[line];
  return line == 0 ? std::string_view() : stored(line);
}

std::optional<LineHistory::Match> LineHistory::find(std::string_view pattern,
                                                    std::size_t from) const {
  for (std::size_t line = from == 0 ? 1 : from; line <= lines_.size(); ++line) {
    const std::size_t offset = stored(line).rfind(pattern);
    if (offset != std::string_view::npos) return Match{line, offset};
  }
  return std::nullopt;
}

std::string_view LineHistory::newestStartingWith(std::string_view prefix) const {
  for (const std::string& line : lines_) {
    if (line.size() > prefix.size() && std::string_view(line).starts_with(prefix)) return line;
  }
  return {};
}

}  // namespace editor
