// Drives a editor::Renderer from commands on standard input, one a line,
// for renderer_test.py, which draws its bytes on a screen:
//   new move|dumb        a renderer for a terminal that can move its cursor, or not
//   width N              the terminal is N columns wide (no bytes)
//   height N             the terminal is N rows high (no bytes)
//   draw PROMPT LINE N   draw(PROMPT, LINE, N, width)
//   resize N             the width is N: resized(N)
//   below                moveBelow()
//   forget               forget() (no bytes)
//   text BYTES           BYTES as they are, what the front end writes itself
//   paint FROM TO STYLE  later draws show bytes [FROM, TO) of the line in STYLE
//                        (plain, dim, red, yellow); the paints in order
//   suggest TEXT         later draws show TEXT as the suggestion
//   plain                later draws show no paint and no suggestion (no bytes)
// PROMPT, LINE and BYTES are in hexadecimal, "-" when empty. For each
// command a line of the bytes written, in hexadecimal ("-" for none), or,
// with --raw, the bytes themselves.
#include <charconv>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>

#include "editor/renderer.h"

namespace {

std::optional<std::string> fromHex(const std::string& hex) {
  if (hex == "-") return std::string();
  if (hex.size() % 2 != 0) return std::nullopt;
  std::string bytes;
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    unsigned value = 0;
    const char* digits = hex.data() + i;
    if (std::from_chars(digits, digits + 2, value, 16).ptr != digits + 2) return std::nullopt;
    bytes.push_back(static_cast<char>(value));
  }
  return bytes;
}

std::string toHex(const std::string& bytes) {
  if (bytes.empty()) return "-";
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    hex.push_back(kDigits[byte >> 4]);
    hex.push_back(kDigits[byte & 0xF]);
  }
  return hex;
}

}  // namespace

int main(int argc, char** argv) {
  const bool raw = argc > 1 && std::string(argv[1]) == "--raw";
  editor::Renderer renderer(true);
  std::size_t width = 80, height = editor::Renderer::kNoHeight;
  editor::Extras extras;
  std::string suggestion;
  std::string command;
  for (std::size_t number = 1; std::getline(std::cin, command); ++number) {
    std::istringstream words(command);
    std::string verb, first, second;
    std::size_t count = 0;
    words >> verb;
    std::string bytes;
    bool good = true;
    if (verb == "new" && words >> first && (first == "move" || first == "dumb")) {
      renderer = editor::Renderer(first == "move");
    } else if (verb == "width" && words >> count && count > 0) {
      width = count;
    } else if (verb == "height" && words >> count && count > 0) {
      height = count;
    } else if (verb == "draw" && words >> first >> second >> count) {
      const auto prompt = fromHex(first), line = fromHex(second);
      good = prompt && line && count <= line->size();
      // The line in two parts, split at its first half's character, as the
      // editor keeps it.
      std::size_t half = line ? line->size() / 2 : 0;
      while (good && half > 0 && (static_cast<unsigned char>((*line)[half]) & 0xC0) == 0x80) --half;
      if (good) {
        bytes = renderer.draw(*prompt, std::string_view(*line).substr(0, half),
                              std::string_view(*line).substr(half), count, width, height, extras);
      }
    } else if (verb == "resize" && words >> count && count > 0) {
      width = count;
      bytes = renderer.resized(width);
    } else if (verb == "below") {
      bytes = renderer.moveBelow();
    } else if (verb == "forget") {
      renderer.forget();
    } else if (verb == "paint" && words >> count >> second >> first) {
      const std::size_t to = std::stoul(second);
      static constexpr std::string_view kStyles[] = {"plain", "dim", "red", "yellow"};
      good = false;
      for (std::size_t i = 0; i < std::size(kStyles); ++i) {
        if (first == kStyles[i]) {
          extras.paints.push_back({count, to, static_cast<editor::Style>(i)});
          good = true;
        }
      }
    } else if (verb == "suggest" && words >> first) {
      const auto text = fromHex(first);
      good = text.has_value();
      if (good) suggestion = *text;
      extras.suggestion = suggestion;
    } else if (verb == "plain") {
      extras = {};
      suggestion.clear();
    } else if (verb == "text" && words >> first) {
      const auto text = fromHex(first);
      good = text.has_value();
      if (good) bytes = *text;
    } else {
      good = false;
    }
    if (!good) {
      std::cerr << "line " << number << ": not a command: " << command << "\n";
      return 2;
    }
    if (raw) {
      std::cout << bytes << std::flush;
    } else {
      std::cout << toHex(bytes) << "\n" << std::flush;
    }
  }
  return 0;
}
