#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "shell/tokens.h"

namespace shell {

struct Session;

// The console's command language, said once: the command words, their
// sub-commands, how many words each form takes, what kind of word stands
// where, the reply to a malformed line, and the handler. The loop's dispatch
// (runCommand) and Tab completion both read it.

// What a word of a command line stands for.
enum class Word {
  Command,     // the command word, token 0
  SubCommand,  // the word after a command that has sub-commands
  Name,        // the name of an entry of the library
  NewName,     // the name of a new entry: any text (completion offers the library's names)
  Field,       // the text of a field of a new entry
  MusicType,   // a music type: any text, though only the players' types play
  Position,    // a position in the library, from 0
};

// What a handler made of a line that has its form's number of words.
enum class Handled {
  Done,
  Malformed,  // a word was not of its kind: answered with the form's usage line
};

using Handler = Handled (*)(Session&, const Tokens&);

// The kinds of the words after the command word and sub-command, in order.
class Arguments {
 public:
  static constexpr std::size_t kMost = 4;

  constexpr Arguments() = default;
  template <class... Kinds>
  constexpr Arguments(Kinds... kinds)  // NOLINT(google-explicit-constructor): a row's braces
      : kinds_{kinds...}, count_(sizeof...(Kinds)) {
    static_assert(sizeof...(Kinds) <= kMost);
  }

  constexpr std::size_t size() const { return count_; }
  constexpr Word operator[](std::size_t i) const { return kinds_[i]; }

 private:
  std::array<Word, kMost> kinds_{};
  std::size_t count_ = 0;
};

// One form of a command line.
struct CommandForm {
  std::string_view sub;    // token 1, or empty when the command has no sub-commands
  Arguments arguments;     // the words after the command word and sub-command
  bool moreIgnored;        // further words are ignored; otherwise exactly these are needed
  std::string_view usage;  // the reply to a wrong number of words, or to a Malformed line
  Handler handle;
};

// A command word and its forms: one without a sub-command, or one for each
// sub-command.
struct Command {
  std::string_view word;
  std::string_view unknownSub;  // the reply to an unknown sub-command; empty: none are taken
  std::span<const CommandForm> forms;

  constexpr bool hasSubs() const { return !unknownSub.empty(); }
};

// Every command, in the order completion offers them, and its forms in that
// order too.
std::span<const Command> commands();

// The kind of word `at` (from 0) of a line whose first words are `words`
// (they need to reach `at` - 1 only), or none when no form has such a word.
std::optional<Word> wordAt(const Tokens& words, std::size_t at);

// Carries out one command line split into `tokens`: the handler of its form,
// or one reply line ("Unrecognized command:", an unknown sub-command, or the
// form's usage line) that changes nothing.
void runCommand(Session& session, const Tokens& tokens);

}  // namespace shell
