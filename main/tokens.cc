/*
 * Splits a line at spaces into views of its bytes, storing the first few words and counting the
 * rest.
 */
#include "main/tokens.h"

#include <algorithm>
#include <cstring>

namespace jukebox {

Tokens splitTokens(std::string_view line) {
  Tokens tokens;
  const char* start = line.data();
  const char* const end = start + line.size();
  // Stops one short of kKept, leaving a slot for the word stored after the loop; an empty line
  // thus gives one empty word.
  while (tokens.count_ + 1 < Tokens::kKept) {
    const void* space = std::memchr(start, ' ', static_cast<std::size_t>(end - start));
    if (space == nullptr) break;
    const char* at = static_cast<const char*>(space);
    tokens.kept_[tokens.count_++] = std::string_view(start, static_cast<std::size_t>(at - start));
    start = at + 1;
  }
  // The last word kept runs to the next space; the rest are only counted.
  const char* stop = std::find(start, end, ' ');
  tokens.kept_[tokens.count_++] = std::string_view(start, static_cast<std::size_t>(stop - start));
  // One more word per remaining space, so the count may exceed the number of words stored.
  tokens.count_ += static_cast<std::size_t>(std::count(stop, end, ' '));
  return tokens;
}

}  // namespace jukebox
