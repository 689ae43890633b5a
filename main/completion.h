#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "mlib/manager.h"

namespace jukebox {

// What Tab does to a command line whose text before the cursor is `typed`.
struct Completion {
  // The text to insert at the cursor: what the one fitting word lacks (a
  // command word or sub-command then gets a space after it), or what all
  // the fitting words share beyond the typed part.
  std::string insert;
  // Every fitting word, in order, when more than one fits.
  std::vector<std::string> candidates;

  friend bool operator==(const Completion&, const Completion&) = default;
};

// Completes the word being typed: the command word (`lib`, `play`), `lib`'s
// sub-command (`list`, `add`, `remove`), the name after `play` (the names in
// `lib`, each once, in order of position), or the type after `lib add` and
// four words (`MP3`, `WMA`). Anything else has nothing to complete.
Completion complete(std::string_view typed, const mlib::MusicManager& lib);

}  // namespace jukebox
