#include "main/completion.h"

#include <unordered_set>

#include "main/tokens.h"

namespace jukebox {

namespace {

std::vector<std::string> namesIn(const mlib::MusicManager& lib, std::string_view prefix) {
  std::vector<std::string> names;
  std::unordered_set<std::string_view> seen;  // views into `lib`, which does not change meanwhile
  lib.ForEach([&](const mlib::MusicEntryView& music) {
    if (music.Name.starts_with(prefix) && seen.insert(music.Name).second)
      names.emplace_back(music.Name);
  });
  return names;
}

std::vector<std::string> wordsFitting(std::initializer_list<std::string_view> words,
                                      std::string_view prefix) {
  std::vector<std::string> fitting;
  for (std::string_view w : words) {
    if (w.starts_with(prefix)) fitting.emplace_back(w);
  }
  return fitting;
}

}  // namespace

Completion complete(std::string_view typed, const mlib::MusicManager& lib) {
  const Tokens words = splitTokens(typed);
  const std::size_t at = words.size() - 1;  // the word being typed
  if (at >= Tokens::kKept) return {};
  const std::string_view word = words[at];
  std::vector<std::string> fitting;
  bool spaceAfter = false;
  if (at == 0) {
    fitting = wordsFitting({"lib", "play"}, word);
    spaceAfter = true;
  } else if (at == 1 && words[0] == "lib") {
    fitting = wordsFitting({"list", "add", "remove"}, word);
    spaceAfter = true;
  } else if (at == 1 && words[0] == "play") {
    fitting = namesIn(lib, word);
  } else if (at == 5 && words[0] == "lib" && words[1] == "add") {
    fitting = wordsFitting({"MP3", "WMA"}, word);
  }
  if (fitting.empty()) return {};
  if (fitting.size() == 1) return {fitting[0].substr(word.size()) + (spaceAfter ? " " : ""), {}};
  // The prefix that every fitting word shares.
  std::size_t shared = fitting[0].size();
  for (const std::string& f : fitting) {
    std::size_t i = 0;
    while (i < shared && i < f.size() && f[i] == fitting[0][i]) ++i;
    shared = i;
  }
  return {fitting[0].substr(word.size(), shared - word.size()), std::move(fitting)};
}

}  // namespace jukebox
