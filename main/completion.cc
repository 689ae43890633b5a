#include "main/completion.h"

#include <algorithm>
#include <cwchar>
#include <new>
#include <unordered_set>

#include "main/commands.h"
#include "main/tokens.h"
#include "main/utf16.h"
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

std::optional<TabReply> tabReply(const Completer& complete, std::string_view typed,
                                 std::size_t width) noexcept {
  try {
    Completion completion = complete(typed);
    TabReply reply{std::move(completion.insert), completion.candidates.size(), {}};
    if (!completion.candidates.empty())
      reply.listing = candidateColumns(completion.candidates, width);
    return reply;
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

std::string visible(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      shown.push_back('^');
      shown.push_back(static_cast<char>(byte ^ 0x40));
    } else {
      shown.push_back(c);
    }
  }
  return shown;
}

namespace {

// The columns `shown` takes on a terminal: one per character (each byte
// that is no part of a UTF-8 character counts as one), two for one that
// wcwidth() says is wide, where the C library has it.
std::size_t columnsOf(std::string_view shown) {
  const std::u16string units = toUtf16(shown);
  std::size_t columns = 0;
  for (std::size_t at = 0; at < units.size(); ++at) {
    char32_t c = units[at];
    if (c >= 0xD800 && c <= 0xDBFF && at + 1 < units.size()) {
      c = 0x10000 + ((c - 0xD800) << 10) + (units[++at] - 0xDC00);
    }
#ifdef _WIN32
    columns += 1;
#else
    columns += wcwidth(static_cast<wchar_t>(c)) == 2 ? 2 : 1;
#endif
  }
  return columns;
}

}  // namespace

std::string candidateColumns(const std::vector<std::string>& candidates, std::size_t width) {
  std::vector<std::string> shown;
  shown.reserve(candidates.size());
  std::vector<std::size_t> columns;
  columns.reserve(candidates.size());
  std::size_t widest = 0;
  for (const std::string& candidate : candidates) {
    shown.push_back(visible(candidate));
    columns.push_back(columnsOf(shown.back()));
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

}  // namespace jukebox
