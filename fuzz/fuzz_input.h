#pragma once

#include <cstddef>
#include <string_view>

namespace fuzz {

// How a fuzzer input is read as a session: its first byte chooses how many
// bytes each read hands out (1 to 64), so that lines split across reads are
// explored too; the rest is the session's input. An empty input is an empty
// session read in ordinary blocks.
struct FuzzedSession {
  std::size_t blockSize;
  std::string_view input;
};

inline FuzzedSession decodeFuzzInput(std::string_view bytes) {
  if (bytes.empty()) return {64 * 1024, bytes};
  return {1 + static_cast<unsigned char>(bytes[0]) % 64u, bytes.substr(1)};
}

}  // namespace fuzz
