/*
 * Judges a command line while it is being typed. One half returns the byte ranges of words that
 * will not work, the other the text that would finish the last word. Both split the line with
 * splitTokens and ask wordAt what kind of word stands at a place, so their answers follow the
 * command language.
 */
#include "shell/line_marks.h"

#include <optional>
#include <string>

#include "mlib/manager.h"
#include "mp/play.h"
#include "shell/commands.h"
#include "shell/completion.h"
#include "shell/name_order.h"
#include "shell/position.h"
#include "shell/tokens.h"

namespace shell {

namespace {

// Whether `word` is one of `words` (whole), or begins one of them.
template <typename Words, typename WordOf>
bool fits(std::string_view word, bool whole, const Words& words, WordOf wordOf) {
  // An unfinished empty word begins every candidate, so it fits as soon as there is one.
  for (const auto& w : words) {
    const std::string_view candidate = wordOf(w);
    if (whole ? candidate == word : candidate.starts_with(word)) return true;
  }
  return false;
}

}  // namespace

std::vector<Marked> markLine(std::string_view line, bool entered, mlib::MusicManager& lib) {
  std::vector<Marked> marks;
  const Tokens tokens = splitTokens(line);
  // Offsets are rebuilt from the word lengths plus one space each: in "lib lust" the words span
  // [0, 3) and [4, 8).
  std::size_t from = 0;
  for (std::size_t i = 0; i < tokens.size() && i < Tokens::kKept; ++i) {
    const std::string_view word = tokens[i];
    const std::size_t to = from + word.size();
    const bool whole = entered || i + 1 < tokens.size();
    const std::optional<Word> kind = wordAt(tokens, i);
    std::optional<Mark> mark;
    if (kind == Word::Command) {
      if (!fits(word, whole, commands(), [](const Command& c) { return c.word; })) {
        mark = Mark::Unknown;
      }
    } else if (kind == Word::SubCommand) {
      // Only the forms of the command named by the first word count, so after an unknown command
      // the sub-command stays unmarked.
      for (const Command& command : commands()) {
        if (command.word == tokens[0] &&
            !fits(word, whole, command.forms, [](const CommandForm& f) { return f.sub; })) {
          mark = Mark::Unknown;
        }
      }
    } else if (kind == Word::Name && whole) {
      if (!lib.FindStored(word)) mark = Mark::Unknown;
    } else if (kind == Word::Position && whole) {
      const std::optional<std::int64_t> position = parsePosition(word);
      // The test for no value comes first, since the comparisons after it dereference the
      // position.
      if (!position || *position < 0 || *position >= lib.Len()) mark = Mark::Unknown;
    } else if (kind == Word::MusicType && whole) {
      if (!fits(word, true, mp::PlayableTypes(), [](std::string_view t) { return t; })) {
        mark = Mark::Unplayable;
      }
    }
    if (mark && to > from) marks.push_back({from, to, *mark});  // an empty word shows nothing
    from = to + 1;
  }
  return marks;
}

std::string firstCompletion(std::string_view typed, const mlib::MusicManager& lib,
                            const NameOrder* names) {
  const std::size_t space = typed.rfind(' ');
  const std::string_view word = space == std::string_view::npos ? typed : typed.substr(space + 1);
  const Tokens words = splitTokens(typed);
  // Past the kept words there is no kind to ask for, and the index of names is then not used.
  const std::optional<Word> kind =
      words.size() <= Tokens::kKept ? wordAt(words, words.size() - 1) : std::nullopt;
  if (names != nullptr && (kind == Word::Name || kind == Word::NewName)) {
    const std::optional<std::string_view> name = names->first(word);
    return name ? std::string(name->substr(word.size())) : std::string();
  }
  const Completion completion = complete(typed, lib);
  std::string rest;
  // With several candidates the insert holds only what they share. For "play Ti" with Tide and
  // Time that is nothing, while the first candidate gives "de".
  if (!completion.candidates.empty()) {
    rest = completion.candidates.front().substr(word.size());
  } else {
    rest = completion.insert;
    // Not the space that Tab puts after a command word or sub-command.
    if ((kind == Word::Command || kind == Word::SubCommand) && rest.ends_with(' ')) rest.pop_back();
  }
  return rest;
}

}  // namespace shell
