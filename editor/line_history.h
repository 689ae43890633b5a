#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace editor {

// The lines entered at a terminal in this session, newest first, as Up,
// Down and Ctrl-R go through them while a line is edited. A recalled line
// that is edited keeps its edit while the user moves to other lines, until
// a line is entered; the stored lines never change.
//
// Lines are numbered from 0, the line being typed, then 1 for the newest
// entered line, and so on. Not thread-safe. Every member that adds or keeps
// text throws std::bad_alloc, the history unchanged.
class LineHistory {
 public:
  static constexpr std::size_t kLines = 1000;  // the oldest lines are forgotten beyond this

  // Ends the editing of a line: `line` (unless empty, or the same as the
  // newest) becomes the newest entered line, every edit is dropped, and the
  // line being edited is a new one again.
  void enter(std::string_view line);

  // The number of the line being edited (0: the one being typed).
  std::size_t at() const { return at_; }

  // Moves to line `to`, keeping `edited` as the text of the line left.
  // Returns the text of line `to` (its edit, if it has one), or nothing,
  // moving nowhere, when there is no such line.
  std::optional<std::string_view> moveTo(std::size_t to, std::string_view edited);

  // The newest line numbered `from` or above (its stored text; 0 stands for
  // nothing and is skipped) that holds `pattern`, with the offset of the
  // pattern's last occurrence in it; nothing when no line does.
  struct Match {
    std::size_t line;
    std::size_t offset;
  };
  std::optional<Match> find(std::string_view pattern, std::size_t from) const;

  // The newest stored line that begins with `prefix` and is longer; empty
  // when none is. Costs: a look at each stored line's first bytes.
  std::string_view newestStartingWith(std::string_view prefix) const;

  // The text of line `line` as moveTo(line, ...) would return it: its edit,
  // if it has one, else the stored line ("" for line 0). REQUIRES: line <=
  // size().
  std::string_view text(std::size_t line) const;

  // Stored line `line`, from 1. REQUIRES: 1 <= line <= size().
  std::string_view stored(std::size_t line) const { return lines_[line - 1]; }
  std::size_t size() const { return lines_.size(); }

 private:
  std::deque<std::string> lines_;                  // newest first
  std::vector<std::optional<std::string>> edits_;  // by line number, while a line is edited
  std::size_t at_ = 0;
};

}  // namespace editor
