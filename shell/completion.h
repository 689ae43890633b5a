#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mlib {
class MusicManager;
}

namespace shell {

// What Tab does to a command line whose text before the cursor is `typed`.
struct Completion {
  // The text to insert at the cursor: what the one fitting word lacks (a
  // command word or sub-command then gets a space after it), or the whole
  // characters that all the fitting words share beyond the typed part.
  std::string insert;
  // Every fitting word, each once, sorted by their bytes, when more than
  // one fits.
  std::vector<std::string> candidates;

  friend bool operator==(const Completion&, const Completion&) = default;
};

// Completion as a line editor asks for it: from the text before the cursor.
// It throws std::bad_alloc when there is no memory for the answer.
using Completer = std::function<Completion(std::string_view typed)>;

// Completes the word being typed, by the kind of word that the command
// language puts there: a command word, a sub-command, the name of an entry
// (the names in `lib`) or a music type (the players' types). Other words
// have nothing to complete. Throws std::bad_alloc.
Completion complete(std::string_view typed, const mlib::MusicManager& lib);

// What Tab does at a line editor: the text to insert at the cursor, and,
// when several words fit, how many and their listing for a terminal of the
// given width (see candidateColumns).
struct TabReply {
  std::string insert;
  std::size_t candidates = 0;
  std::string listing;
  std::vector<std::string> words;  // the candidates, in the listing's order

  friend bool operator==(const TabReply&, const TabReply&) = default;
};

// The reply to Tab for `typed`, from `complete`, for a terminal `width`
// columns wide; no reply when the memory for it cannot be had (Tab then
// completes nothing and rings the bell, and the session goes on).
std::optional<TabReply> tabReply(const Completer& complete, std::string_view typed,
                                 std::size_t width) noexcept;

// `candidates` laid out in columns that fit `width` (at least one column),
// in order down each column, then across, as consoles list them; each row
// ends in a line end, and no row ends in spaces. Each candidate is shown as
// console::visible() shows it. Throws std::bad_alloc.
std::string candidateColumns(const std::vector<std::string>& candidates, std::size_t width);

}  // namespace shell
