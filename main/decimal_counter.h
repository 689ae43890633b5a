#pragma once

#include <cstdint>
#include <string_view>

namespace jukebox {

// A counter from 0 upward with its decimal text kept beside it and raised in
// place, so that a count shown once per line costs no conversion: the Id of
// new entries, the numbers of a listing. Copies are independent counters.
// Kept over std::to_chars: the list-heavy script benchmark takes 3 to 5 % less
// time with it (bench/README.md).
class DecimalCounter {
 public:
  std::int64_t value() const { return value_; }
  // The decimal text of value(): digits only, no sign, no leading zeros. It
  // stays valid until the counter is next changed.
  std::string_view text() const { return {digits_ + first_, sizeof digits_ - first_}; }
  // Raises the counter by one.
  void advance();

 private:
  std::int64_t value_ = 0;
  char digits_[19] = {'0', '0', '0', '0', '0', '0', '0', '0', '0', '0',
                      '0', '0', '0', '0', '0', '0', '0', '0', '0'};  // right-aligned
  std::size_t first_ = sizeof digits_ - 1;
};

}  // namespace jukebox
