// One key of the editing core pressed again and again on a long line, for
// bench/editor_instructions.sh to count its instructions with callgrind: the
// line is made (one paste of its text after the cursor, Home, one paste of
// its text before it), then PRESSES presses of KEY are carried out, each
// through pressKey(), the only function whose instructions the script
// collects. The script runs it with PRESSES = N and 2N and divides the
// difference by N, so that whatever the first presses alone pay cancels out.
//
// The line: LENGTH bytes of words of 5 to 11 lowercase letters, one space
// between words, the same for every run. POSITION `end` puts the cursor at
// the end, or, for the keys that go forward, as far before the end as their
// presses need; `middle` puts it at LENGTH / 2. Undo undoes word kills made
// just before the presses (one step each, 40 of them: PRESSES <= 40), Yank
// puts back a word killed just before them.
//
// Usage: jukebox_editor_instructions KEY POSITION LENGTH PRESSES
//   KEY: insert backward forward word-backward word-forward delete-backward
//        delete-forward kill-word yank undo
// Status 2 when a press rings the bell (the line too short for the
// presses), so that a count never includes a press that did nothing.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>
#include <system_error>

#include "editor/line_editor.h"

namespace {

using editor::Action;
using editor::LineEditor;

constexpr std::size_t kLongestWord = 11;
// The word kills made before the presses of Undo, the same for every count
// of presses, so that the two runs the script compares differ only in
// their presses.
constexpr std::size_t kUndoSteps = 40;

[[gnu::noinline]] LineEditor::Result pressKey(LineEditor& editor, Action action,
                                              std::string_view text) {
  return editor.apply(action, text);
}

std::string wordsLine(std::size_t length) {
  std::mt19937 random(20270101);
  std::uniform_int_distribution<std::size_t> size(5, kLongestWord);
  std::uniform_int_distribution<int> letter('a', 'z');
  std::string line;
  line.reserve(length);
  while (line.size() < length) {
    if (!line.empty()) line += ' ';
    for (std::size_t n = size(random); n > 0 && line.size() < length; --n) {
      line += static_cast<char>(letter(random));
    }
  }
  return line;
}

struct Key {
  std::string_view name;
  Action action;
  bool forward;   // moves or deletes toward the end of the line
  bool wordWise;  // goes a word a press
};

constexpr Key kKeys[] = {
    {"insert", Action::Insert, false, false},
    {"backward", Action::Backward, false, false},
    {"forward", Action::Forward, true, false},
    {"word-backward", Action::WordBackward, false, true},
    {"word-forward", Action::WordForward, true, true},
    {"delete-backward", Action::DeleteBackward, false, false},
    {"delete-forward", Action::DeleteForward, true, false},
    {"kill-word", Action::KillSpaceWordBackward, false, true},
    {"yank", Action::Yank, false, false},
    {"undo", Action::Undo, false, true},
};

bool parseCount(const char* text, std::size_t& value) {
  const std::string_view s(text);
  const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
  return error == std::errc() && end == s.data() + s.size();
}

int usage() {
  std::fputs("usage: jukebox_editor_instructions KEY end|middle LENGTH PRESSES\n", stderr);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) return usage();
  const Key* key = nullptr;
  for (const Key& k : kKeys) {
    if (k.name == argv[1]) key = &k;
  }
  const std::string_view position = argv[2];
  std::size_t length = 0, presses = 0;
  if (key == nullptr || (position != "end" && position != "middle") ||
      !parseCount(argv[3], length) || !parseCount(argv[4], presses))
    return usage();

  // The presses need room on the side they go to: a word a press (a word
  // kill and an undo of one use a word each), or a character.
  if (key->action == Action::Undo && presses > kUndoSteps) return usage();
  const std::size_t steps = key->action == Action::Undo ? kUndoSteps : presses;
  const std::size_t room = key->wordWise ? steps * (kLongestWord + 1) + 1 : steps + 1;
  std::size_t cursor = length / 2;
  if (position == "end") cursor = key->forward ? length - std::min(length, room) : length;
  const std::size_t before = key->forward ? length - cursor : cursor;
  if (before < room) {
    std::fprintf(stderr, "a line of %zu bytes is too short for %zu presses of %s\n", length,
                 presses, argv[1]);
    return 2;
  }

  const std::string line = wordsLine(length);
  LineEditor editor;
  if (cursor < length) editor.apply(Action::Insert, std::string_view(line).substr(cursor));
  editor.apply(Action::Home);
  if (cursor > 0) editor.apply(Action::Insert, std::string_view(line).substr(0, cursor));
  if (editor.text() != line || editor.cursor() != cursor) {
    std::fputs("the line was not made as asked\n", stderr);
    return 3;
  }
  if (key->action == Action::Yank) editor.apply(Action::KillSpaceWordBackward);
  if (key->action == Action::Undo) {
    for (std::size_t i = 0; i < kUndoSteps; ++i) editor.apply(Action::KillSpaceWordBackward);
  }

  const std::string_view typed = key->action == Action::Insert ? "x" : "";
  for (std::size_t i = 0; i < presses; ++i) {
    if (pressKey(editor, key->action, typed) != LineEditor::Result::Done) {
      std::fprintf(stderr, "press %zu of %s rang the bell\n", i + 1, argv[1]);
      return 2;
    }
  }
  return 0;
}
