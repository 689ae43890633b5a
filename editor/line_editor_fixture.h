#pragma once

// What the line editor's tests share: steps of actions, the line shown with
// its cursor, and an editor with a history.

#include <string>
#include <string_view>

#include "editor/line_editor.h"

namespace editor::fixture {

using A = Action;
using Result = LineEditor::Result;
inline constexpr Result kDone = Result::Done;
inline constexpr Result kBell = Result::Bell;

struct Step {
  Action action;
  std::string_view text = {};
};

// The line with `|` where the cursor is.
inline std::string marked(const LineEditor& editor) {
  std::string line = editor.text();
  line.insert(editor.cursor(), "|");
  return line;
}

// The history's cases start from "|typed" after these lines were entered,
// newest last.
inline constexpr std::string_view kEntered[] = {"lib add a1 x y MP3", "cafe\u0301 日本",
                                                "play other", "play a1 a1"};

// An editor after the lines of kEntered, with "typed" in its line and the
// cursor at its start, so that Up goes through every line.
inline LineEditor withHistory() {
  LineEditor editor;
  for (std::string_view line : kEntered) {
    editor.apply(A::Insert, line);
    editor.enter();
  }
  editor.apply(A::Insert, "typed");
  editor.apply(A::Home);
  return editor;
}

}  // namespace editor::fixture
