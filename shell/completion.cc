#include "shell/completion.h"

#include <algorithm>
#include <new>

#include "console/text.h"
#include "mlib/manager.h"
#include "mp/play.h"
#include "shell/commands.h"
#include "shell/tokens.h"

namespace shell {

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
  } else if (kind == Word::Name || kind == Word::NewName) {
    lib.ForEach([&](const mlib::MusicEntryView& music) { offer(music.Name); });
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
  std::sort(fitting.begin(), fitting.end());
  fitting.erase(std::unique(fitting.begin(), fitting.end()), fitting.end());
  if (fitting.size() == 1) return {fitting[0].substr(typedLength) + (spaceAfter ? " " : ""), {}};
  // The characters that every fitting word begins with (sorted, the first
  // and the last differ the most).
  const std::string_view first = fitting.front(), last = fitting.back();
  std::size_t shared = 0;
  while (shared < first.size()) {
    const std::size_t next = console::nextCharacter(first, shared);
    if (first.substr(shared, next - shared) != last.substr(shared, next - shared)) break;
    shared = next;
  }
  // (A word typed with part of a character shares that part all the same.)
  shared = std::max(shared, typedLength);
  return {fitting[0].substr(typedLength, shared - typedLength), std::move(fitting)};
}

std::optional<TabReply> tabReply(const Completer& complete, std::string_view typed,
                                 std::size_t width) noexcept {
  try {
    Completion completion = complete(typed);
    TabReply reply{std::move(completion.insert), completion.candidates.size(), {}, {}};
    if (!completion.candidates.empty()) {
      reply.listing = candidateColumns(completion.candidates, width);
      reply.words = std::move(completion.candidates);
    }
    return reply;
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

std::string candidateColumns(const std::vector<std::string>& candidates, std::size_t width) {
  std::vector<std::string> shown;
  shown.reserve(candidates.size());
  std::vector<std::size_t> columns;
  columns.reserve(candidates.size());
  std::size_t widest = 0;
  for (const std::string& candidate : candidates) {
    shown.push_back(console::visible(candidate));
    columns.push_back(console::columnsOf(shown.back()));
    widest = std::max(widest, columns.back());
  }
  // Two spaces between columns, and the last column of the terminal left
  // free, where a terminal would wrap.
  constexpr std::size_t kGap = 2;
  const std::size_t across = std::max<std::size_t>(1, (width + kGap - 1) / (widest + kGap));
  const std::size_t rows = (shown.size() + across - 1) / across;
  std::string listing;
  for (std::size_t row = 0; row < rows; ++row) {
    for (std::size_t at = row; at < shown.size(); at += rows) {
      if (at != row) listing.append(kGap + widest - columns[at - rows], ' ');
      listing += shown[at];
    }
    listing.push_back('\n');
  }
  return listing;
}

}  // namespace shell
