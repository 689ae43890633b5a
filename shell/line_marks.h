#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace mlib {
class MusicManager;
}

namespace shell {

class NameOrder;

// How a word of a command line being typed will fare, by the command
// language and the library as they are.
enum class Mark {
  Unknown,     // begins no word that may stand there, or names no entry or position
  Unplayable,  // a music type that is accepted but that no player plays
};

// Bytes [from, to) of the line: one word and its mark.
struct Marked {
  std::size_t from, to;
  Mark mark;
  friend bool operator==(const Marked&, const Marked&) = default;
};

// The words of `line` that will not do what they seem to, in order: a
// command word or sub-command that no word of the language begins with (or,
// once complete, that is none of them), and once complete (a space after
// it, or the line `entered`) a name the library does not hold, a position
// outside it and a type that no player plays. A word is complete when a
// space follows it or the line is entered. Costs: linear in the line, and
// one look-up of a name. Throws std::bad_alloc.
std::vector<Marked> markLine(std::string_view line, bool entered, mlib::MusicManager& lib);

// The rest of the first word that Tab would list for the word at the end of
// `typed` (the one word that fits, or the first of those that fit, in Tab's
// order); empty when none fits or the word is whole. A name comes from
// `names` (the library's, in order) without a walk of the library; without
// them, from the library. Throws std::bad_alloc.
std::string firstCompletion(std::string_view typed, const mlib::MusicManager& lib,
                            const NameOrder* names = nullptr);

}  // namespace shell
