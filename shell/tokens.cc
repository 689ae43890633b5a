#include "shell/tokens.h"

#include <algorithm>
#include <cstring>

namespace shell {

Tokens splitTokens(std::string_view line) {
  Tokens tokens;
  std::size_t count = 0;
  // memchr is given a real pointer even for an empty line.
  const char* start = line.empty() ? "" : line.data();
  const char* const end = start + line.size();
  for (;;) {
    const auto* space =
        static_cast<const char*>(std::memchr(start, ' ', static_cast<std::size_t>(end - start)));
    const char* const stop = space == nullptr ? end : space;
    tokens.kept_[count++] = {start, static_cast<std::size_t>(stop - start)};
    if (space == nullptr) break;
    start = space + 1;
    if (count == Tokens::kKept) {
      // The words past those kept are only counted: one more than the spaces.
      count += 1 + static_cast<std::size_t>(std::count(start, end, ' '));
      break;
    }
  }
  tokens.count_ = count;
  return tokens;
}

}  // namespace shell
