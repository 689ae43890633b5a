#pragma once

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace console {

// A count kept as its decimal text. Raising it by one changes the last
// digits of the text in place (one digit, but at a carry), so that the text
// of a count that goes up by one at a time costs a few instructions instead
// of a conversion: 93 instructions of an added line's Id and 17 of a listed
// entry's position against std::to_chars (bench/instructions.sh).
class DecimalCounter {
 public:
  // REQUIRES: start >= 0.
  explicit DecimalCounter(std::int64_t start = 0) {
    digits_.fill('0');
    char text[kDigits];
    char* const end = std::to_chars(text, text + kDigits, start).ptr;
    first_ = kDigits - static_cast<std::size_t>(end - text);
    std::copy(text, end, digits_.data() + first_);
  }

  // The count, read back from its text.
  std::int64_t value() const {
    std::int64_t count = 0;
    std::from_chars(digits_.data() + first_, digits_.data() + kDigits, count);
    return count;
  }

  // The count in decimal, as std::to_chars writes it; valid until the
  // counter next changes.
  std::string_view text() const { return {digits_.data() + first_, kDigits - first_}; }

  // Raises the count by one. REQUIRES: value() < INT64_MAX.
  void increment() {
    std::size_t at = kDigits - 1;
    for (; digits_[at] == '9'; --at) digits_[at] = '0';
    // Every digit before the text is a '0': a carry past the first digit
    // stops there and makes the text one digit longer.
    ++digits_[at];
    if (at < first_) first_ = at;
  }

 private:
  // INT64_MAX has 19 digits; one more keeps the carry loop within bounds.
  static constexpr std::size_t kDigits = 20;

  std::array<char, kDigits> digits_{};
  std::size_t first_ = 0;  // where the text begins in digits_
};

}  // namespace console
