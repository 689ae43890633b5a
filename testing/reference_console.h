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

// The whole output of a session over `input`, with plays taking no time.
// The lines numbered in `refused` (from 0) are answered "Out of memory" and
// not carried out, as when no memory can be had for them.
inline std::string consoleOutput(std::string_view input,
                                 const std::set<std::size_t>& refused = {}) {
  std::string out(expected::kBanner);
  Library lib;
  std::int64_t id = 0;
  auto line = [&out](const std::string& text) { out += text + "\n"; };
  for (std::size_t number = 0;; ++number) {
    out += expected::kPrompt;
    if (input.empty()) return out + "\n";
    const std::size_t lf = input.find('\n');
    std::string text(input.substr(0, lf));
    input = lf == std::string_view::npos ? std::string_view() : input.substr(lf + 1);
    if (lf != std::string_view::npos && text.ends_with('\r')) text.pop_back();
    if (refused.contains(number)) {
      line("Out of memory");
      continue;
    }
    if (text == "q" || text == "e") return out;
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
  }
}

}  // namespace reference
