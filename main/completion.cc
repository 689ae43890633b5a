#include "main/completion.h"

#include <new>
#include <unordered_set>

#include "main/commands.h"
#include "main/tokens.h"
#include "mlib/manager.h"
#include "mp/play.h"

namespace jukebox {

namespace {

// The words that may stand at word `at` of a line beginning with `words`, and
// whether a space follows such a word.
std::vector<std::string> fittingWords(const Tokens& words, std::size_t at,
                                      const mlib::MusicManager& lib, bool& spaceAfter) {
  std::vector<std::string> fitting;
  const std::string_view prefix = words[at];
  auto offer = [&](std::string_view word) {
    if (word.starts_with(prefix)) fitting.emplace_back(word);
  };
  const std::optional<Word> kind = wordAt(words, at);
  spaceAfter = kind == Word::Command || kind == Word::SubCommand;
  if (kind == Word::Command) {
    for (const Command& command : commands()) offer(command.word);
  } else if (kind == Word::SubCommand) {
    for (const Command& command : commands()) {
      if (command.word != words[0]) continue;
      for (const CommandForm& form : command.forms) offer(form.sub);
    }
  } else if (kind == Word::MusicType) {
    for (std::string_view type : mp::PlayableTypes()) offer(type);
  } else if (kind == Word::Name) {
    std::unordered_set<std::string_view> seen;  // views into `lib`, which does not change meanwhile
    lib.ForEach([&](const mlib::MusicEntryView& music) {
      if (music.Name.starts_with(prefix) && seen.insert(music.Name).second)
        fitting.emplace_back(music.Name);
    });
  }
  return fitting;
}

}  // namespace

Completion complete(std::string_view typed, const mlib::MusicManager& lib) {
  const Tokens words = splitTokens(typed);
  const std::size_t at = words.size() - 1;  // the word being typed
  if (at >= Tokens::kKept) return {};
  bool spaceAfter = false;
  std::vector<std::string> fitting = fittingWords(words, at, lib, spaceAfter);
  const std::size_t typedLength = words[at].size();
  if (fitting.empty()) return {};
  if (fitting.size() == 1) return {fitting[0].substr(typedLength) + (spaceAfter ? " " : ""), {}};
  // The prefix that every fitting word shares.
  std::size_t shared = fitting[0].size();
  for (const std::string& f : fitting) {
    std::size_t i = 0;
    while (i < shared && i < f.size() && f[i] == fitting[0][i]) ++i;
    shared = i;
  }
  return {fitting[0].substr(typedLength, shared - typedLength), std::move(fitting)};
}

std::optional<TabReply> tabReply(const Completer& complete, std::string_view typed) noexcept {
  try {
    Completion completion = complete(typed);
    std::string listing;
    if (!completion.candidates.empty()) {
      listing.push_back('\n');
      for (const std::string& candidate : completion.candidates) {
        listing += candidate;
        listing.push_back('\n');
      }
    }
    return TabReply{std::move(completion.insert), std::move(listing)};
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

}  // namespace jukebox
