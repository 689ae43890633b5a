/*
 * Adds one to the decimal text in place, carrying through its trailing nines.
 */
#include "main/decimal_counter.h"

#include <algorithm>

namespace jukebox {

void DecimalCounter::advance() {
  ++value_;
  std::size_t at = sizeof digits_;
  while (at > 0 && digits_[at - 1] == '9') digits_[--at] = '0';
  if (at > 0) ++digits_[at - 1];
  // From 99 to 100, first_ moves from 17 to 16.
  first_ = std::min(first_, at > 0 ? at - 1 : std::size_t{0});
}

}  // namespace jukebox
