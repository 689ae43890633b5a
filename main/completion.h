#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace mlib {
class MusicManager;
}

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

// Completion as a line editor asks for it: from the text before the cursor.
// It throws std::bad_alloc when there is no memory for the answer.
using Completer = std::function<Completion(std::string_view typed)>;

// Completes the word being typed, by the kind of word that the command
// language puts there: a command word, a sub-command, the name of an entry
// (the names in `lib`, each once, in order of position) or a music type (the
// players' types). Other words have nothing to complete. Throws
// std::bad_alloc.
Completion complete(std::string_view typed, const mlib::MusicManager& lib);

}  // namespace jukebox
