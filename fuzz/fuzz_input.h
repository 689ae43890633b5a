#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace fuzz {

// How a fuzzer input is read as a session. Its first byte chooses how many
// bytes each read hands out (1 to 64), so that lines split across reads are
// explored too; the rest is the session's input, with one addition: a line
// that begins with the byte 0x01 is a run of many commands, so that a few
// bytes reach a library of thousands of entries (where blocks are repacked
// and records compacted):
//   0x01 'a' n s   16 n adds, "lib add x<i % 64> <artist of 16 s bytes> /s MP3"
//   0x01 'r' n p.. 16 n removals, at the positions p.. (each byte times 32,
//                  plus the removal's number modulo 32), taken in turn
//   0x01 'p' n     16 n plays, "play x<i % 64>"
// Any other line, and such a line too short to say its run, is kept as it is.
// An empty input is an empty session read in ordinary blocks.
struct FuzzedSession {
  std::size_t blockSize;
  std::string input;
};

inline std::string expandRuns(std::string_view bytes) {
  std::string input;
  while (!bytes.empty()) {
    const std::size_t lf = bytes.find('\n');
    const std::string_view line = bytes.substr(0, lf);
    bytes = lf == std::string_view::npos ? std::string_view() : bytes.substr(lf + 1);
    const bool run = line.size() >= 3 && line[0] == '\x01' &&
                     (line[1] == 'a' || line[1] == 'r' || line[1] == 'p');
    if (!run) {
      input += line;
      if (lf != std::string_view::npos) input += '\n';
      continue;
    }
    const std::size_t count = 16 * static_cast<unsigned char>(line[2]);
    const std::string_view rest = line.substr(3);
    const std::string artist(
        line[1] == 'a' && !rest.empty() ? 16 * static_cast<unsigned char>(rest[0]) : 1, 'a');
    for (std::size_t i = 0; i < count; ++i) {
      const std::string name = "x" + std::to_string(i % 64);
      if (line[1] == 'a') {
        input += "lib add " + name + " " + artist + " /s MP3\n";
      } else if (line[1] == 'p') {
        input += "play " + name + "\n";
      } else {
        const std::size_t byte = rest.empty() ? 0 : static_cast<unsigned char>(rest[i % rest.size()]);
        input += "lib remove " + std::to_string(byte * 32 + i % 32) + "\n";
      }
    }
  }
  return input;
}

inline FuzzedSession decodeFuzzInput(std::string_view bytes) {
  if (bytes.empty()) return {64 * 1024, {}};
  return {1 + static_cast<unsigned char>(bytes[0]) % 64u, expandRuns(bytes.substr(1))};
}

}  // namespace fuzz
