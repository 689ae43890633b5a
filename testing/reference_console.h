#pragma once

// The console's whole command language, written the plainest way: the
// reference library, a split at each space, a line at each LF. The fuzz
// target and the transcript tests compare the console's output with this.

#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "testing/expected_output.h"
#include "testing/reference_library.h"

namespace reference {

inline std::vector<std::string> splitAtSpaces(std::string_view line) {
  std::vector<std::string> words(1);
  for (char c : line) {
    if (c == ' ') {
      words.emplace_back();
    } else {
      words.back() += c;
    }
  }
  return words;
}

// An optional sign, then digits only; beyond the 64-bit range, the nearest bound.
inline std::optional<std::int64_t> position(std::string_view text) {
  const bool negative = text.starts_with('-');
  std::string_view digits = text.starts_with('+') || negative ? text.substr(1) : text;
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos)
    return std::nullopt;
  if (negative) digits = text;
  std::int64_t value = 0;
  if (std::from_chars(digits.data(), digits.data() + digits.size(), value).ec != std::errc())
    return negative ? std::numeric_limits<std::int64_t>::min()
                    : std::numeric_limits<std::int64_t>::max();
  return value;
}

// The console in the plainest terms: what it writes, its library and the Id
// of the last entry added, with plays taking no time.
struct Console {
  std::string out{expected::kBanner};
  Library lib;
  std::int64_t id = 0;

  // Answers `text`, a line without its line end, whose prompt has been
  // written; one that is `refused` is answered "Out of memory" and not
  // carried out, as when no memory can be had for it. Returns false for a
  // quit word.
  bool run(const std::string& text, bool refused = false) {
    auto line = [this](const std::string& reply) { out += reply + "\n"; };
    if (refused) {
      line("Out of memory");
      return true;
    }
    if (text == "q" || text == "e") return false;
    const std::vector<std::string> w = splitAtSpaces(text);
    if (w[0] == "lib") {
      const std::string sub = w.size() > 1 ? w[1] : "";
      if (sub == "list") {
        for (std::int64_t i = 0; i < lib.Len(); ++i) {
          const mlib::MusicEntry& m = *lib.Get(i);
          line(std::to_string(i + 1) + " : " + m.Name + " " + m.Artist + " " + m.Source + " " +
               m.Type);
        }
      } else if (sub == "add" && w.size() == 6) {
        lib.Add({std::to_string(++id), w[2], w[3], w[4], w[5]});
      } else if (sub == "add") {
        line("USAGE: lib add <name><artist><source><type>");
      } else if (sub == "remove" && w.size() == 3 && position(w[2])) {
        lib.Remove(*position(w[2]));
      } else if (sub == "remove") {
        line("USAGE: lib remove <name>");
      } else {
        line("Unrecognized lib command: " + sub);
      }
    } else if (w[0] == "play") {
      const mlib::MusicEntry* m = w.size() == 2 ? lib.Find(w[1]) : nullptr;
      if (w.size() != 2) {
        line("USAGE: play <name>");
      } else if (m == nullptr) {
        line("The music " + w[1] + " does not exist");
      } else if (m->Type == "MP3" || m->Type == "WMA") {
        line("Playing " + m->Type + " music " + m->Source);
        out += "..........";
        line("\nFinished playing " + m->Source);
      } else {
        line("Unsupported music type " + m->Type);
      }
    } else {
      line("Unrecognized command: " + w[0]);
    }
    return true;
  }
};

// The lines of `input` as the console reads them: split at each LF, a CR
// before it dropped; a last line without LF is a line too.
inline std::vector<std::string> linesOf(std::string_view input) {
  std::vector<std::string> lines;
  while (!input.empty()) {
    const std::size_t lf = input.find('\n');
    std::string text(input.substr(0, lf));
    input = lf == std::string_view::npos ? std::string_view() : input.substr(lf + 1);
    if (lf != std::string_view::npos && text.ends_with('\r')) text.pop_back();
    lines.push_back(std::move(text));
  }
  return lines;
}

// The console after a whole session over `input`. The lines numbered in
// `refused` (from 0) are answered "Out of memory" and not carried out.
inline Console consoleAfter(std::string_view input, const std::set<std::size_t>& refused = {}) {
  Console console;
  const std::vector<std::string> lines = linesOf(input);
  for (std::size_t number = 0; number < lines.size(); ++number) {
    console.out += expected::kPrompt;
    if (!console.run(lines[number], refused.contains(number))) return console;
  }
  console.out += expected::kPrompt;
  console.out += "\n";  // the end of the input ends the prompt's line
  return console;
}

// The whole output of a session over `input` (see consoleAfter).
inline std::string consoleOutput(std::string_view input,
                                 const std::set<std::size_t>& refused = {}) {
  return consoleAfter(input, refused).out;
}

}  // namespace reference
